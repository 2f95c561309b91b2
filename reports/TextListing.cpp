/*
 * Writes a report listing into a temporary file in the work directory, each line ended by CR LF
 * and each page break a line holding one form feed. Init creates the file and takes the page
 * lengths. InitFields and SetColumns set the width, titles and box-drawn rules that PageHeader and
 * WriteLineFitting write when a page fills. PrintFile closes the file and hands it over for
 * printing. Unless released_ is set, the destructor erases a file that was never handed over. Any
 * write error, including one first reported by fclose, sets WriteFailed, and a listing with lost
 * lines is erased instead of handed over.
 */
#include "reports/TextListing.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "base/CodePage.h"
#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "records/Paths.h"
#include "reports/PrintHandOver.h"
#include "shell/InstallFiles.h"
#include "shell/a_QirCfg.h"
#include "shell/Trezor.h"
#include "ui/Progress.h"
#include "ui/Screen.h"

namespace qir {
namespace {

constexpr char kFormFeed = '\x0C';
// WriteLine clamps LineCount to this before counting, so the increment that follows stays inside a
// 32-bit count.
constexpr std::int32_t kMaxLineCount = 2147483642;

// Single-line box characters by their place in BoxCharCodes.
char Box(int n) { return BoxCharCodes[static_cast<std::size_t>(n)]; }
char Horizontal() { return Box(0); }
char Vertical() { return Box(1); }
char Cross() { return Box(2); }
char TopLeft() { return Box(3); }
char TopRight() { return Box(4); }
char BottomLeft() { return Box(5); }
char BottomRight() { return Box(6); }
char LeftTee() { return Box(7); }
char RightTee() { return Box(8); }
char TopTee() { return Box(9); }
char BottomTee() { return Box(10); }

std::string Native(std::string_view name) { return NativePath(name); }

// s cut or padded with blanks to exactly n characters.
Str Fit(std::string_view s, int n) {
  // Example: Fit("abc", 5) is "abc  ", Fit("abcdef", 3) is "abc", and n of 0 or less gives an
  // empty text.
  if (n <= 0) return Str();
  Str r(s.substr(0, static_cast<std::size_t>(n)));
  r.resize(static_cast<std::size_t>(n), ' ');
  return r;
}

// A header line: the left text in what R leaves of the width, then R.
Str HeaderLine(std::string_view left, std::string_view right, int width) {
  // Example: width 78 and a right part of 18 characters leave 60 for the left text. A right part
  // as wide as the line leaves no left text at all.
  return Fit(left, width - static_cast<int>(right.size())) + right;
}

// The lines of a text file without their line ends.
bool ReadLines(const std::string& native, std::vector<std::string>& lines) {
  // Splits at LF and drops a CR before it. A last line without LF is kept, but a final LF adds no
  // empty line after it.
  std::FILE* in = std::fopen(native.c_str(), "rb");
  if (!in) return false;
  std::string line;
  int c;
  bool any = false;
  while ((c = std::fgetc(in)) != EOF) {
    any = true;
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      line.clear();
      any = false;
    } else {
      line.push_back(static_cast<char>(c));
    }
  }
  if (any) lines.push_back(line);
  // Lines read before an error stay in lines; the result only reports the error.
  const bool ok = !std::ferror(in);
  std::fclose(in);
  return ok;
}

}  // namespace

// Returns null after showing an error when the work directory cannot take a file or the listing
// file cannot be opened. The code shown is errno, or 3 when errno was not set.
std::unique_ptr<TTextListingFile> TTextListingFile::Init(int listingType) {
  std::unique_ptr<TTextListingFile> listing(new TTextListingFile);
  listing->ListingType = listingType;
  listing->HandedOver = false;
  // The output settings of the parameter vault, or else the installation's.
  ApplySavedPageLengths();
  listing->PortraitLines = ProgramInstallRecord.MaxFPMRadekPortrait;
  listing->LandscapeLines = ProgramInstallRecord.MaxFPMRadekLandScape;
  listing->PartnerCode.clear();

  auto fail = [](int code) {
    ShowErrorMessage("Chyba "_w + Str(std::to_string(code)) + " při zakládání textového souboru pro výstup."_w);
    return nullptr;
  };
  // The work directory must take a file at all before the listing is made.
  errno = 0;
  // A throwaway file proves the directory can take a file at all; it is erased at once.
  const Str probe = MakeTempFileName(WorkDir, "PS");
  if (probe.empty() || !FileExists(probe)) return fail(errno != 0 ? errno : 3);
  EraseFile(probe);

  errno = 0;
  listing->FileName = MakeTempFileName(WorkDir, "OP");
  if (listing->FileName.empty()) return fail(errno != 0 ? errno : 3);
  // Binary mode writes CR LF and form feeds exactly as given.
  listing->output_ = std::fopen(Native(listing->FileName).c_str(), "wb");
  if (!listing->output_) {
    const int code = errno;
    EraseFile(listing->FileName);
    return fail(code);
  }
  listing->ProgressCaption.clear();
  listing->ProgressText.clear();
  listing->DateLabel = "Datum  : ";
  listing->PageLabel = "Strana : ";
  return listing;
}

// Any progress window is closed first. With released_ set, only the stream is closed and the file
// stays. Otherwise the file is closed and then erased unless it was handed over.
TTextListingFile::~TTextListingFile() {
  ReleaseResources();
  if (released_) {
    if (output_) std::fclose(output_);
    return;
  }
  if (!HandedOver) {
    CloseFile();
    EraseFile(FileName);
  } else {
    CloseFile();
  }
}

// Writes the line and then CR LF; an empty line writes only CR LF. A missing stream or a short
// write sets WriteFailed, which nothing here clears.
bool TTextListingFile::WriteRaw(std::string_view line) {
  const bool written = output_ && (line.empty() || std::fwrite(line.data(), 1, line.size(), output_) == line.size()) &&
                       std::fwrite("\r\n", 1, 2, output_) == 2;
  if (!written) WriteFailed = true;
  return written;
}

void TTextListingFile::WriteLine(std::string_view line) {
  if (LineCount < 0) LineCount = 0;
  if (LineCount > kMaxLineCount) LineCount = kMaxLineCount;
  // A line that starts with a form feed, or is exactly CR LF FF, becomes a page break, and the
  // rest of such a line is not written.
  if ((!line.empty() && line.front() == kFormFeed) || line == std::string_view("\r\n\x0C", 3)) {
    NewPage();
    return;
  }
  if (!WriteRaw(line)) return;  // a failed write loses the line, as the file does
  ++LineCount;
  IsEmpty = false;
}

// The page break is a line of its own, which Condense later splits on. The counters change only if
// it was written.
void TTextListingFile::NewPage() {
  if (!WriteRaw(std::string_view(&kFormFeed, 1))) return;
  LineCount = 0;
  ++PageNumber;
}

// With both lengths 0, pages never break. A width over 80 uses the landscape length. Example:
// portrait 60 with 58 lines and a reserve of 2 gives 60, which does not fit.
bool TTextListingFile::LineFits(std::int32_t lines) {
  if (PortraitLines == 0 && LandscapeLines == 0) return true;
  return Width > 80 ? lines < LandscapeLines : lines < PortraitLines;
}

// When the line and its reserve would not fit, the page gets BottomRule, a new page begins and the
// numbered header is written before the line.
void TTextListingFile::WriteLineFitting(std::string_view line, std::uint8_t reserve) {
  // A count near the top of its range must not overflow with the reserve.
  const std::int64_t needed = std::int64_t{LineCount} + reserve;
  if (!LineFits(static_cast<std::int32_t>(std::min<std::int64_t>(needed, INT32_MAX)))) {
    WriteLine(BottomRule);
    NewPage();
    PageHeader(true);
  }
  WriteLine(line);
}

void TTextListingFile::PrintFile(std::string_view fileName) {
  if (!FileExists(fileName)) return;
  // Only the listing's own file is closed and checked for lost lines; another file is handed over
  // as it is.
  const bool own = fileName == FileName.view();
  // Whatever is still buffered belongs in the file before it leaves.
  if (own) CloseFile();
  if (own && WriteFailed) {
    // Lines were lost: an incomplete listing is printed nowhere.
    ShowErrorMessage("Sestavu nelze předat k tisku: při zápisu do souboru ["_w + FileName +
                     "] došlo k chybě a část řádků chybí."_w);
    EraseFile(FileName);
    return;
  }
  // Set before the hand-over so that the destructor keeps the file.
  HandedOver = true;
  const Str name(fileName);
  // Widths over 255 are passed as 255.
  HandOverListing(static_cast<std::uint8_t>(std::min<int>(Width, 255)), PortraitLines, LandscapeLines, name,
                  ProgramInstallRecord.CA_T_Cesta, "", PartnerCode);
}

bool TTextListingFile::StartProgress(std::int32_t total, std::uint8_t step) {
  // Any earlier progress window is closed first. A total of 0 or less leaves none and returns
  // false.
  ReleaseResources();
  if (total > 0) Progress = TProgressWindow::InitWait(total, ProgressCaption, ProgressText, true);
  return Progress != nullptr;
}

// Resets the layout for a new listing: page 1, width 78, and empty titles, headings, rules and
// column widths. The file and its name stay.
void TTextListingFile::InitFields() {
  LineCount = 0;
  PageNumber = 1;
  Title1.clear();
  Title2.clear();
  Title3.clear();
  Title4.clear();
  SubHeading1.clear();
  SubHeading2.clear();
  SubHeading3.clear();
  HeadingLine1.clear();
  HeadingLine2.clear();
  HeadingLine3.clear();
  HeadingLine4.clear();
  HeadingLine5.clear();
  TopRule.clear();
  HeaderRule.clear();
  BottomRule.clear();
  EmptyRow.clear();
  ColumnWidths.fill(0);
  Width = 78;
  IsEmpty = true;
  Stopped = false;
  ReleaseResources();
}

void TTextListingFile::ClearTitles() {
  Title1.clear();
  Title2.clear();
  Title3.clear();
  Title4.clear();
  SubHeading1.clear();
  SubHeading2.clear();
  SubHeading3.clear();
}

// Writes, in order: the company name with the page number or HeaderRightText, the address with the
// date, a blank line, the centred titles, a blank line, the column heading between rules, and the
// subheadings. BeforeTitles and BeforeColumnHeading run at their fixed points in this sequence.
void TTextListingFile::PageHeader(bool numbered) {
  const int width = Width;
  Str right;
  if (numbered)
    right = PageLabel + PadLeft(std::to_string(PageNumber), 10);
  else
    right = HeaderRightText;
  WriteLine(HeaderLine(ModuleDataRecord.NazevFirmy, right, width));

  Str right2;
  // The switch prints the system date and time; otherwise DateLabel is followed by ProgramDate, or
  // by today's date when ProgramDate is empty.
  if (ConfigSwitchOn("QIR_SESTAVY_SYSTEMOVE_DATUM_CAS")) {
    right2 = TodayStr() + " " + NowTimeStr(3);
  } else {
    right2 = DateLabel;
    right2 += ProgramDate.empty() ? TodayStr().view() : ProgramDate.view();
  }
  WriteLine(HeaderLine(ModuleDataRecord.AdresaFirmy, right2, width));
  WriteLine("");

  BeforeTitles();
  for (const Str* title : {&Title1, &Title2, &Title3, &Title4}) {
    if (title->empty()) continue;
    const Str cut(title->view().substr(0, static_cast<std::size_t>(width)));
    // Example: a 40-character title in width 78 gets 19 leading blanks, and Fit pads it to the
    // full width.
    const int pad = (width - static_cast<int>(cut.size())) / 2;
    WriteLine(Fit(Spaces(pad) + cut, width));
  }
  WriteLine("");

  BeforeColumnHeading();
  if (!HeadingLine1.empty()) {
    Str rule;
    GetTopRule(rule);
    WriteLine(rule);
    WriteLine(HeadingLine1);
    for (const Str* line : {&HeadingLine2, &HeadingLine3, &HeadingLine4, &HeadingLine5})
      if (!line->empty()) WriteLine(*line);
    GetHeaderRule(rule);
    WriteLine(rule);
  }
  // Without a third subheading, a horizontal line closes the subheadings.
  if (!SubHeading1.empty()) {
    WriteLine(SubHeading1);
    if (!SubHeading2.empty()) WriteLine(SubHeading2);
    if (!SubHeading3.empty())
      WriteLine(SubHeading3);
    else
      WriteLine(RepeatChar(Horizontal(), width));
  }
}

// Widths are read up to the first 0, and a width of 255 skips its column in both the sum and the
// rules. Each column takes its width plus one border, plus one for the left edge: widths 10 and 20
// give 1 + 11 + 21 = 33.
void TTextListingFile::SetColumns() {
  int width = 1;
  for (const std::uint8_t w : ColumnWidths) {
    if (w == 0) break;
    if (w == 255) continue;
    width += w + 1;
  }
  // A listing line holds 255 characters; wider columns are cut at the edge.
  Width = static_cast<std::uint16_t>(std::min(width, 255));
  if (UserAccessLevel > 2 && Width > 150) ShowVclMessage("Šířka opisu "_w + Str(std::to_string(Width)));

  Str top(1, TopLeft()), header(1, LeftTee()), empty(1, Vertical()), bottom(1, BottomLeft());
  for (const std::uint8_t w : ColumnWidths) {
    if (w == 0) break;
    if (w == 255) continue;
    top += RepeatChar(Horizontal(), w);
    top += TopTee();
    header += RepeatChar(Horizontal(), w);
    header += Cross();
    empty += Spaces(w);
    empty += Vertical();
    bottom += RepeatChar(Horizontal(), w);
    bottom += BottomTee();
  }
  // Each rule is filled or cut to Width and its last character replaced. The last column's tee
  // thus becomes the right corner or right tee, and a rule cut at 255 ends with that edge.
  auto close = [this](Str& rule, char last) {
    rule.resize(Width, Horizontal());
    if (rule.size() > 1) rule[rule.size() - 1] = last;
  };
  close(top, TopRight());
  close(header, RightTee());
  close(bottom, BottomRight());
  empty.resize(Width, ' ');
  if (empty.size() > 1) empty[empty.size() - 1] = Vertical();
  TopRule = top;
  HeaderRule = header;
  BottomRule = bottom;
  EmptyRow = empty;
}

void TTextListingFile::CloseFile() {
  // A buffered write that fails shows only now.
  if (output_ && std::fclose(output_) != 0) WriteFailed = true;
  output_ = nullptr;
}

void TTextListingFile::ReleaseResources() {
  if (Progress) Progress->Done();
  Progress.reset();
}

// Re-pages the listing. Blocks between form-feed lines each stay together, and a form feed goes
// before a block only when the block would overflow the current page. Only after the copy is
// complete is the old file erased and FileName switched. On any failure the old file remains.
void TTextListingFile::Condense() {
  CloseFile();
  std::vector<std::string> lines;
  const bool readOk = ReadLines(Native(FileName), lines);
  output_ = std::fopen(Native(FileName).c_str(), "rb");
  if (!readOk) {
    ShowErrorMessage("Chyba při čtení souboru "_w + FileName);
    return;
  }
  const Str newName = MakeTempFileName(WorkDir, "OP");
  if (newName.empty()) return;
  std::FILE* out = std::fopen(Native(newName).c_str(), "wb");
  if (!out) {
    EraseFile(newName);
    return;
  }

  const int pageLength = Width > 80 ? LandscapeLines : PortraitLines;
  bool writeOk = true;
  auto put = [&](std::string_view line) {
    writeOk = writeOk && (line.empty() || std::fwrite(line.data(), 1, line.size(), out) == line.size()) &&
              std::fwrite("\r\n", 1, 2, out) == 2;
  };
  std::int32_t count = 0;
  std::size_t i = 0;
  while (i < lines.size()) {
    std::vector<std::string_view> block;
    for (; i < lines.size(); ++i) {
      if (lines[i] == std::string_view(&kFormFeed, 1)) {
        ++i;
        break;
      }
      // An empty line becomes one blank, so it still counts and is written as a line.
      block.push_back(lines[i].empty() ? std::string_view(" ") : std::string_view(lines[i]));
    }
    // No page length means no paging: the blocks simply follow each other.
    if (pageLength > 0 && count + static_cast<std::int32_t>(block.size()) > pageLength) {
      // Example: page length 60, 50 lines used and a block of 15 give 65 > 60, so a form feed goes
      // first and the count restarts at 15. A block longer than a page still goes whole onto a
      // fresh page.
      put(std::string_view(&kFormFeed, 1));
      count = 0;
    }
    for (const auto line : block) put(line);
    count += static_cast<std::int32_t>(block.size());
  }
  writeOk = (std::fclose(out) == 0) && writeOk;
  if (!writeOk) {
    // The listing stays as it was; the half-written copy goes.
    EraseFile(newName);
    ShowErrorMessage("Chyba při zápisu souboru "_w + newName);
    return;
  }
  if (output_) std::fclose(output_);
  output_ = nullptr;
  EraseFile(FileName);
  FileName = newName;
  // output_ ends as a read stream on the new file.
  output_ = std::fopen(Native(FileName).c_str(), "rb");
  if (!output_) ShowErrorMessage("Soubor "_w + FileName + " nelze po zahuštění otevřít."_w);
}

void InstallTextListing() {
  // Registers TTextListingFile::Init as the text-listing factory, passing the listing type
  // through.
  SetTextListingFactory([](int listingType) -> std::unique_ptr<TTextListing> {
    return TTextListingFile::Init(listingType);
  });
}

}  // namespace qir
