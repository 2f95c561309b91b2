// A text listing that keeps its lines in memory, for the tests of the
// windows that print through the listing interface.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/CodePage.h"
#include "base/Cp1250.h"
#include "base/Text.h"
#include "ui/ListingPort.h"

namespace qir::test {

// What the last listing wrote: lines in UTF-8; "<header>" for a page header,
// "<page>" for a page break.
struct tListingLog {
  // Each written line in UTF-8, plus the markers; the factory in tFakeListings clears it for each
  // new listing, so it holds only the last one.
  std::vector<std::string> lines;
  bool printed = false;
  bool closed = false;
  // Counts every listing the factory made; unlike lines, it is never reset.
  int created = 0;
  // Copied from Width at each page header and again on close.
  std::uint16_t width = 0;
  std::string title, heading1, heading2;
};

class tFakeListing final : public TTextListing {
 public:
  // The same length goes to both orientations, so LineFits gives one page length whatever the
  // width; 0 means pages never end.
  tFakeListing(tListingLog& log, std::uint8_t pageLines) : log_(log) {
    PortraitLines = LandscapeLines = pageLines;
  }

  void WriteLine(std::string_view line) override {
    // A line that starts with a form feed becomes a page break and is not logged; the rest of that
    // line is dropped.
    if (!line.empty() && line[0] == '\f') {
      NewPage();
      return;
    }
    log_.lines.push_back(ToUtf8(line));
    ++LineCount;
  }
  void WriteLineFitting(std::string_view line, std::uint8_t reserve) override {
    // Asks about the count after the reserved lines: with 5 page lines, LineCount 3 and reserve 2,
    // 5 < 5 fails, so a bottom rule, a page break and a header come first.
    if (!LineFits(LineCount + reserve)) {
      WriteLine(BottomRule);
      NewPage();
      PageHeader(true);
    }
    WriteLine(line);
  }
  void PrintFile(std::string_view) override { log_.printed = true; }
  bool StartProgress(std::int32_t, std::uint8_t) override { return true; }
  void InitFields() override {
    LineCount = 0;
    PageNumber = 1;
    Width = 78;
    ColumnWidths.fill(0);
  }
  void ClearTitles() override {}
  void PageHeader(bool) override {
    log_.lines.push_back("<header>");
    log_.title = ToUtf8(Title1);
    log_.heading1 = ToUtf8(HeadingLine1);
    log_.heading2 = ToUtf8(HeadingLine2);
    log_.width = Width;
    // A header logs one marker but counts as four lines, which moves later page breaks earlier.
    LineCount += 4;
  }
  void BeforeTitles() override {}
  void BeforeColumnHeading() override {}
  void GetTopRule(Str& s) override { s = TopRule; }
  void GetHeaderRule(Str& s) override { s = HeaderRule; }
  void ReleaseResources() override {}
  void CloseFile() override {
    log_.closed = true;
    log_.width = Width;
  }
  void NewPage() override {
    log_.lines.push_back("<page>");
    LineCount = 0;
    ++PageNumber;
  }
  bool LineFits(std::int32_t lines) override {
    // Widths over 80 pick the landscape length; both lengths are equal here, so the choice only
    // matters if code changes them.
    const int length = Width > 80 ? LandscapeLines : PortraitLines;
    // A length of 0 means no limit; otherwise a count fits only while strictly below the page
    // length.
    return length == 0 || lines < length;
  }
  void Print() override { log_.printed = true; }
  // Width adds each column plus one separator up to the first zero: widths 20, 60, 60 give 21 + 61
  // + 61 = 143, the rule width the hot-key tests expect.
  void SetColumns() override {
    int sum = 0;
    for (const std::uint8_t w : ColumnWidths) {
      if (w == 0) break;
      sum += w + 1;
    }
    Width = static_cast<std::uint16_t>(sum);
    TopRule = RepeatChar(BoxCharCodes[0], Width);
    HeaderRule = TopRule;
    BottomRule = TopRule;
    // EmptyRow opens with a separator, then adds spaces and one separator for each column.
    EmptyRow = Str(1, BoxCharCodes[1]);
    for (const std::uint8_t w : ColumnWidths) {
      if (w == 0) break;
      EmptyRow += Spaces(w);
      EmptyRow += BoxCharCodes[1];
    }
  }
  void Condense() override {}
  void Release() override {}

 private:
  tListingLog& log_;
};

// Installs the fake for its lifetime; pageLines 0: pages without an end.
class tFakeListings {
 public:
  explicit tFakeListings(std::uint8_t pageLines = 0) {
    // The lambda captures this, so the installer must outlive every listing it makes; the int
    // argument is ignored.
    previous_ = SetTextListingFactory([this, pageLines](int) -> std::unique_ptr<TTextListing> {
      ++log.created;
      log.lines.clear();
      return std::make_unique<tFakeListing>(log, pageLines);
    });
  }
  // Restores the factory found at construction, so the fake does not outlive the test.
  ~tFakeListings() { SetTextListingFactory(previous_); }
  tListingLog log;

 private:
  tTextListingFactory previous_;
};

}  // namespace qir::test
