// The printout of external addresses with a template of the report
// library: one address from the address dialog, or the addresses of a
// selection from the address list. The addresses are copied into the print
// job's work table ("Pomocný soubor", the address fields named with the
// prefix "EA", one key: the classification at width 10) and the job hands
// the table and the template to the report library.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "reports/PrintJob.h"
#include "ui/a_Anc_EA.h"

namespace qir {

class TProgressBarPanel;

// The key of the work table: CollationKey(MATCH_CODE, 10).
void ExternalAddressPrintKey(const void* record, Str& key);
// The fields of the work table: those of the address, prefixed "EA".
void DescribeExternalAddressPrintFields(std::string_view prefix, tSoubor& file);

class TExternalAddressPrintJob : public TPrintJob {
 public:
  // file: the caller's open address file, or none (the job opens its own).
  explicit TExternalAddressPrintJob(tExtAdresy* file);
  ~TExternalAddressPrintJob() override;

  tExtAdresy* File = nullptr;
  bool OwnFile = false;

  // The work table (and without a file object an own one, shared, created
  // when missing); true when a file object is in use.
  bool Prepare();
  // The address of a key-3 key into the work table; an information when
  // it is no longer in the book.
  void AddAddress(std::string_view key);
  // Closes the file the job opened itself.
  void Close();

  bool CreateTables() override { return Prepare(); }
  void CloseSources() override { Close(); }

 private:
  std::unique_ptr<tExtAdresy> own_;
};

// Runs a prepared job with the template and caption; the print program by
// default. Tests install a recorder. Returns the runner installed before.
using tExternalAddressJobRunner = std::function<bool(
    TExternalAddressPrintJob& job, std::string_view templateName, std::string_view caption)>;
tExternalAddressJobRunner SetExternalAddressJobRunner(tExternalAddressJobRunner runner);

// The template path: the print module's directory followed by the trimmed
// template name.
Str ExternalAddressTemplatePath(std::string_view templateName);

// One address by its classification.
void PrintExternalAddressReport(std::string_view code, std::string_view templateName, tExtAdresy* file);
// The addresses of a selection work file in the order of its key 1.
void PrintExternalAddressesReport(tSoubor* selection, tExtAdresy* file, TProgressBarPanel* progress,
                                  std::string_view templateName);

}  // namespace qir
