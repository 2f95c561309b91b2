// The text listing as the list windows see it.
//
// The listing itself (a work file with page headers, rulings and a form feed
// per page) lives in the reports layer, which sits above this one; it
// installs its factory at program start (tests install one too). The list
// windows print through NewTextListing and the operations below.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "base/Str.h"

namespace qir {

class TTextListing {
 public:
  virtual ~TTextListing() = default;  // Done: the file is erased unless handed over

  // Header labels: before the date of line 2 and the page number of line 1.
  ShortStr<20> DateLabel;
  ShortStr<20> PageLabel;
  Str HeaderRightText;  // right part of line 1 of an unnumbered header
  Str SubHeading1, SubHeading2, SubHeading3;
  Str Title4, Title3, Title2, Title1;  // printed Title1 first
  std::int32_t LineCount = 0;          // lines on the current page
  std::int32_t PageNumber = 1;
  std::uint16_t Width = 78;  // characters, at most 255
  bool Stopped = false;      // the caller gave the listing up: no Print
  bool IsEmpty = true;       // no line written yet
  Str ProgressCaption, ProgressText;
  // Column widths left to right; 0 ends the list, 255 marks a skipped column.
  std::array<std::uint8_t, 25> ColumnWidths{};
  Str HeadingLine1, HeadingLine2, HeadingLine3, HeadingLine4, HeadingLine5;
  Str EmptyRow;
  Str TopRule, HeaderRule, BottomRule;
  std::uint8_t PortraitLines = 0;   // lines per page up to 80 characters wide
  std::uint8_t LandscapeLines = 0;  // lines per page of wider listings
  bool HandedOver = false;          // the output owns the file
  Str PartnerCode;                  // addressee of an e-mail output
  Str FileName;                     // full path of the listing file

  // The overridable operations, in this order.
  virtual void WriteLine(std::string_view line) = 0;
  virtual void WriteLineFitting(std::string_view line, std::uint8_t reserve) = 0;
  virtual void PrintFile(std::string_view fileName) = 0;
  virtual bool StartProgress(std::int32_t total, std::uint8_t step) = 0;
  virtual void InitFields() = 0;
  virtual void ClearTitles() = 0;
  virtual void PageHeader(bool numbered) = 0;
  virtual void BeforeTitles() = 0;
  virtual void BeforeColumnHeading() = 0;
  virtual void GetTopRule(Str& s) = 0;
  virtual void GetHeaderRule(Str& s) = 0;
  virtual void ReleaseResources() = 0;

  virtual void CloseFile() = 0;
  virtual void NewPage() = 0;
  virtual bool LineFits(std::int32_t lines) = 0;
  virtual void Print() = 0;
  virtual void SetColumns() = 0;
  virtual void Condense() = 0;
  // Ends the object and leaves the file as it is.
  virtual void Release() = 0;
};

// Creates a listing with its file; none when the file cannot be created (the
// listing has reported that itself) or when no factory is installed.
using tTextListingFactory = std::function<std::unique_ptr<TTextListing>(int listingType)>;
std::unique_ptr<TTextListing> NewTextListing(int listingType = 0);
// Installs the factory; returns the previous one.
tTextListingFactory SetTextListingFactory(tTextListingFactory factory);

}  // namespace qir
