// The print providers of the external addresses: the list one address to a
// record block (form type 36, on the code-list print frame of a_CisAkr) and
// the chosen addresses several to a printed row (form type 9, on the
// multi-column reader).
//
// Both read the address with its notes. A form's ".POZNBLOK" block prints
// once for every line of the notes after the address's record lines:
//   POZNBLOKLINE  the line (multi-column: POZNBLOKLINE1 ... of each column)
//   POZNBLOKEND   "ANO" on the last line, else "NE" (no column number)
//   RO            the lines already on the page (single column only)
// The single-column provider skips the addresses that fail the caller's
// filters (every skipped one steps the caller's progress bar) and accepts the
// one-record work file "!EA..." of the single-address print.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/Cp1250.h"
#include "reports/MultiColumnOpis.h"
#include "reports/a_CisAkr.h"
#include "ui/a_Anc_EA.h"

namespace qir {

class TProgressBarPanel;

// The names of the natures of an external address, by POVAHA.
inline constexpr std::array<std::string_view, 4> ExtAddressNatureNames = {"neurčeno"_w, "odběratel"_w,
                                                                          "dodavatel"_w, "ostatní"_w};

// The members (their SetAcronyms takes a tExtAddress: record and notes).
extern const tCodeListPrintDef kExtAddressPrint;         // tAkroOpisExtAdresy, type 36
extern const tCodeListPrintDef kExtAddressColumnsPrint;  // tAkroOpisExtAdr, type 9

// The key of the one-record work file of the single-address print (its
// index 1): the classification over 10 characters.
void ExtAddressWorkKey(const void* record, Str& key);

// The record and notes of record recNo of an address file, a one-record work
// file of the address layout included; false when it cannot be read.
bool ReadExtAddressOf(tSoubor* file, std::int32_t recNo, tExtAddress& out);

// True when the address passes the filters.
bool ExtAddressPassesPrintFilters(const tCodeListFilters& filters, const tExtAddress& address);

class tAkroOpisExtAdresy : public tCodeListAkroOpis {
 public:
  using tCodeListAkroOpis::tCodeListAkroOpis;

  void ReleaseData() override;
  void ReadExtraSections() override;
  void AfterRecordLines() override;
  std::uint16_t LinesKeptWithRecord() override;
  bool NextRecord() override;
  void TakeContext(const tCodeListPrintContext& context) override;

  std::unique_ptr<tFormBlock> NotesBlock;
  tExtAddress Record;
  TProgressBarPanel* ProgressBar = nullptr;
  tCodeListFilters Filters{};
};

class tAkroOpisExtAdr : public tMultiColumnAkroOpis {
 public:
  const std::type_info* GetTypeZahlaviFile() override { return &typeid(tExtAdresy); }
  void OpenFile() override;
  void CloseFile() override;
  void ReleaseData() override;
  void ReadExtraSections() override;
  void AfterRecordLines() override;
  std::uint16_t LinesKeptWithRecord() override;
  bool NextRecord() override;

  // The columns whose notes are printed.
  static constexpr std::size_t kNotesColumns = 6;

  std::unique_ptr<tFormBlock> NotesBlock;
  tExtAddress Record;
  std::array<std::string, kNotesColumns> ColumnNotes;

 private:
  std::unique_ptr<tExtAdresy> own_;
};

}  // namespace qir
