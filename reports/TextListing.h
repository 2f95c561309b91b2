// The plain-text listing: a work file written line by line, with a page
// header on every page, box-drawn column rulings and a form-feed line
// between pages.
//
// The file: windows-1250 lines of at most 255 characters, each ended by
// CR LF; a page break is a line holding the single character 12. Rulings use
// the single-line codes of BoxCharCodes.
//
// Calling order: Init; InitFields; titles, column widths, heading lines;
// SetColumns (or Width, at least 78); PageHeader(true); the lines through
// WriteLineFitting (or LineFits / NewPage / PageHeader before WriteLine); a
// closing rule; optionally Condense; CloseFile; ReleaseResources; Print
// unless Stopped; then the object is released (Done).
#pragma once

#include <cstdio>
#include <memory>
#include <string_view>

#include "ui/ListingPort.h"

namespace qir {

class TProgressWindow;

class TTextListingFile final : public TTextListing {
 public:
  // Creates the listing file "!OP..." in the work directory; none after the
  // error message when the work directory or the file cannot be written.
  static std::unique_ptr<TTextListingFile> Init(int listingType = 0);
  // Done: closes the file and erases it unless it was handed over.
  ~TTextListingFile() override;

  void WriteLine(std::string_view line) override;
  void WriteLineFitting(std::string_view line, std::uint8_t reserve) override;
  // Hands the file to the output of the common output settings
  // (HandOverListing), which owns it from then on. A listing that lost lines
  // to a write error is shown as such and erased instead.
  void PrintFile(std::string_view fileName) override;
  bool StartProgress(std::int32_t total, std::uint8_t step) override;
  void InitFields() override;
  void ClearTitles() override;
  void PageHeader(bool numbered) override;
  void BeforeTitles() override {}
  void BeforeColumnHeading() override {}
  void GetTopRule(Str& s) override { s = TopRule; }
  void GetHeaderRule(Str& s) override { s = HeaderRule; }
  void ReleaseResources() override;

  void CloseFile() override;
  void NewPage() override;
  bool LineFits(std::int32_t lines) override;
  void Print() override { PrintFile(FileName); }
  void SetColumns() override;
  // Packs the logical pages onto physical pages; a page block is never split.
  void Condense() override;
  void Release() override { released_ = true; }

  std::unique_ptr<TProgressWindow> Progress;
  int ListingType = 0;
  // A line or a page break could not be written: the file lacks it.
  bool WriteFailed = false;

 private:
  TTextListingFile() = default;
  bool WriteRaw(std::string_view line);

  std::FILE* output_ = nullptr;
  bool released_ = false;
};

// Makes NewTextListing create these listings (program start).
void InstallTextListing();

}  // namespace qir
