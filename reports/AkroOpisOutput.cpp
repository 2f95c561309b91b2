// The print-form reader's output: the run, pages, the expansion of template
// lines, sums, conditions, the system acronyms and the notes.
#include <algorithm>

#include "base/CodePage.h"
#include "base/Dates.h"
#include "base/Numbers.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/Vat.h"
#include "records/Files.h"
#include "reports/AkroOpis.h"
#include "shell/InstallFiles.h"
#include "shell/Trezor.h"
#include "shell/UserLogin.h"
#include "ui/ListingPort.h"

namespace qir {
namespace {

// A report-footer line that is exactly this (after trimming) is not printed. OutputSection calls
// InsideReportFooter in its place.
constexpr std::string_view kInsideReportFooter = "$_IN_PATASESTAVY";
constexpr std::string_view kHeaderNotes = "$POZNAMKYZAHLAVI";
constexpr std::string_view kHeaderNotesCondition = "POZNAMKYZAHLAVI";
// Looking this name up marks a pending page end, which is how "$KONECSTRANY" in a template ends a
// page.
constexpr std::string_view kPageEndName = "KONECSTRANY";
// Sums that feed each other in a circle stop here.
constexpr int kMaxSumDepth = 32;
// Of a note key: 20 characters of the document, 5 of its line.
constexpr std::size_t kNoteLineKeyLength = 25;

// Only a text that is exactly one mark counts as hidden. For example, ApplyCondition turns "ABC"
// into the mark and two blanks, and TrimRightStr leaves the mark alone, so the line is dropped.
bool IsHiddenLine(std::string_view text) { return text.size() == 1 && text[0] == kHiddenMark; }

// Characters that end an acronym name after "$". "$" is one, so "$A$B" holds two references. ":"
// is not, so "$NAME:::" is one reference eight characters wide.
std::array<bool, 256> Terminators() {
  std::array<bool, 256> t{};
  for (const char c : std::string_view("\t #$&()*,./;<>[]\\|")) t[static_cast<unsigned char>(c)] = true;
  for (const char c : BoxCharCodes) t[static_cast<unsigned char>(c)] = true;
  return t;
}

}  // namespace

void tAkroOpis::SetAcronym(std::string_view name, std::string_view value) {
  // The name is stored trimmed, and every store goes on to the sums through UpdateSums.
  StoreAcronym(*Acronyms, TrimView(name), value);
  UpdateSums(name, value);
}

void tAkroOpis::GetAcronymValue(std::string_view name, std::uint16_t width, Str& out) {
  // The page end is marked before the line is written. OutputSection sees the mark right after
  // writing the line and starts the new page there.
  if (name == kPageEndName) LineCount = kPageEndPending;
  LookupAcronym(*Acronyms, name, width, out, Formats.get(), this);
}

void tAkroOpis::AddToAcronym(std::string_view name, double amount) {
  // Blank fill lines add nothing. The current value is read 200 wide, the amount is added, and the
  // result is stored with five decimals.
  if (!OutputActive) return;
  Str v;
  GetAcronymValue(name, 200, v);
  SetAcronym(name, FormatAmount(16, 5, TextToReal(v) + amount));
}

// For each entry Sums->Of returns for the name, the target gets Sign times the value. For example,
// a source value "10" with Sign -1 turns a target of 5 into -5. Storing the target runs UpdateSums
// again, so chained sums follow, up to kMaxSumDepth levels.
void tAkroOpis::UpdateSums(std::string_view name, std::string_view value) {
  if (!OutputActive || !Sums || sumDepth_ >= kMaxSumDepth) return;
  ++sumDepth_;
  const auto [first, last] = Sums->Of(name);
  for (auto it = first; it != last; ++it) {
    const tSumEntry& sum = it->second;
    Str current;
    GetAcronymValue(sum.Target, 50, current);
    SetAcronym(sum.Target, FormatAmount(16, 5, TextToReal(current) + sum.Sign * TextToReal(value)));
  }
  --sumDepth_;
}

Str tAkroOpis::ApplyCondition(std::string_view name, std::string_view value) {
  // A hidden value keeps its width: "12345" becomes the mark and four blanks. An empty or
  // one-character value becomes the mark alone.
  if (!Conditions || EvaluateCondition(*Conditions, name)) return Str(value);
  Str hidden(1, kHiddenMark);
  if (value.size() > 1) hidden.append(Spaces(static_cast<int>(value.size() - 1)));
  return hidden;
}

// The reference includes the "$". Colons are dropped from the name, and the whole reference's
// length is the width, so "$SUMA::" looks up "SUMA" seven wide.
Str tAkroOpis::ExpandReference(std::string_view ref) {
  Str name;
  for (const char c : ref.substr(1))
    if (c != ':') name.push_back(c);
  Str v;
  GetAcronymValue(name, static_cast<std::uint16_t>(ref.size()), v);
  return ApplyCondition(name, v);
}

Str tAkroOpis::SubstituteAcronyms(std::string_view line) {
  // The blank is always a terminator, so a false entry means the table was never built.
  if (!terminators_[' ']) terminators_ = Terminators();
  std::string text(line);
  // The appended blank is cut off again by TrimRightStr at the end.
  text += ' ';
  // The text before the first "$" holds none, so the scan goes on from the
  // inserted value, which is expanded in its turn.
  std::size_t p = text.find('$');
  // After kMaxSubstitutionsPerLine references the rest of the line keeps its "$" text unchanged.
  for (int n = 0; p != std::string::npos && n < kMaxSubstitutionsPerLine; ++n) {
    std::size_t t = p + 1;
    while (t < text.size() && !terminators_[static_cast<unsigned char>(text[t])]) ++t;
    // The lookup runs even while output is inactive, so a page end or other lookup effect still
    // happens. Only the inserted text turns into blanks of the value's length.
    const Str v = ExpandReference(std::string_view(text).substr(p, t - p));
    if (OutputActive)
      text.replace(p, t - p, v.view());
    else
      text.replace(p, t - p, v.size(), ' ');
    // The expanded line is capped at 255 characters; whatever goes past is lost.
    if (text.size() > 255) text.resize(255);
    p = text.find('$', p);
  }
  return TrimRightStr(text);
}

Str tAkroOpis::ExpandLine(std::string_view line) {
  // Lines without "$" skip expansion and the header-notes check.
  if (line.find('$') == std::string_view::npos) return Str(line);
  // A header-notes line is never written itself: it returns the hidden mark. Its notes print only
  // when the POZNAMKYZAHLAVI condition lets the line through unhidden.
  if (line.substr(0, kHeaderNotes.size()) == kHeaderNotes) {
    const Str c = ApplyCondition(kHeaderNotesCondition, line);
    if (c.view().find(kHiddenMark) == std::string_view::npos) PrintHeaderNotes(line);
    return Str(1, kHiddenMark);
  }
  return SubstituteAcronyms(line);
}

void tAkroOpis::WriteText(std::string_view text) {
  std::string shown(text);
  // Hidden marks inside a longer line print as blanks, so a hidden field keeps the columns after
  // it in place.
  std::replace(shown.begin(), shown.end(), kHiddenMark, ' ');
  Listing->WriteLine(shown);
}

void tAkroOpis::TrackWidth(std::string_view text) {
  if (!Listing || text.size() <= Listing->Width) return;
  std::size_t width = text.size();
  // A trailing page-end value does not count toward the width. For example, a listing 80 wide and
  // an 85-character line ending in CR LF FF widen it to 82.
  if (width > 3 && text.substr(width - 3) == kPageEndValue) width -= 3;
  if (width > Listing->Width) Listing->Width = static_cast<std::uint16_t>(width);
  CheckWideListing();
}

void tAkroOpis::CheckWideListing() {
  // The saved page lengths are read once: the listing never narrows again.
  if (!Listing || Listing->Width <= 80 || landscape_) return;
  landscape_ = true;
  ApplySavedPageLengths();
  PageLength = ProgramInstallRecord.MaxFPMRadekLandScape;
}

void tAkroOpis::SetPageAcronyms() {
  const Str page = LongToStr(PageNo, 8);
  // Both names hold the same 8-wide page number.
  SetAcronym("STRANA", page);
  SetAcronym("STR", page);
}

void tAkroOpis::BreakPage() {
  // The footer is written under the old page number; the header under the new one.
  OutputSection(PageFooter.get());
  LineCount = 0;
  ++PageNo;
  SetPageAcronyms();
  OutputSection(PageHeader.get());
}

void tAkroOpis::SetSystemAcronyms() {
  SetAcronym(kPageEndName, kPageEndValue);
  SetAcronym("DNES", WorkingDate());
  SetAcronym("CAS", NowTimeStr(3));
  SetPageAcronyms();
  SetAcronym("UR", FiscalYearDirName);
  const TDataInstallRecord& data = ModuleDataRecord;
  SetAcronym("SETUPNAZEV", data.NazevFirmy);
  SetAcronym("SETUPADRESA", data.AdresaFirmy);
  SetAcronym("SETUPICO", data.IcoFirmy);
  SetAcronym("SETUPDIC", data.DIC);
  SetAcronym("SETUPTEL", data.TelefonFirmy);
  SetAcronym("SETUPFAX", data.FaxFirmy);
  SetAcronym("SETUPOBREJ1", data.OBCH_REJ1);
  SetAcronym("SETUPOBREJ2", data.OBCH_REJ2);
  for (std::uint8_t kind = 0; kind < kVatBandCount; ++kind) {
    const char name[3] = {'P', static_cast<char>('0' + VatBandOrder(kind)), 0};
    Str value;
    // Band 0 and band 5 get fixed texts; the other bands get the working date's rate with "%".
    if (kind == 0)
      value = "NED";
    else if (kind == 5)
      value = "PDP";
    else
      value = RealToStrShort(WorkingDateVatRates[kind]) + "%";
    SetAcronym(name, value);
  }
  SetAcronym("GLOBVYSTAVIL", CurrentUserRecord.Vystavil);
  SetAcronym("NM", ProgramInstallRecord.ZnakMeny);
  SetAcronym("MOBIL", CurrentUserRecord.Mobil);
  SetAcronym("MAIL", CurrentUserRecord.Mail);
  SetAcronym("SETUPTVARMJ", ByteToStr(DataInstallRecord.SKLAD_CenaMJ_PocetDM, 1));
}

void tAkroOpis::Execute() {
  // The terminator table is rebuilt at the start of every run.
  terminators_ = Terminators();
  LineCount = 0;
  SetSystemAcronyms();
  BeforeReport();
  BeforePageHeader();
  OutputSection(ReportHeader.get());
  // The existing note covers this case; when the line was written, OutputSection has already moved
  // to the next page.
  if (LineCount < 0) {
    // A page end in a report-header line that was not written.
    LineCount = 0;
    ++PageNo;
    SetPageAcronyms();
  }
  std::int32_t lastLineCount = 0;
  // Pages follow until a page fills after the data has ended. PageNo rises after every page, the
  // last one included.
  do {
    SetPageAcronyms();
    PrintPage();
    lastLineCount = LineCount;
    LineCount = 0;
    ++PageNo;
  } while (!(PageFull && IsEnd()));
  // The footer check below uses the lines of the last page printed.
  LineCount = lastLineCount;
  AfterData();
  if (!ReportFooter) return;
  // A footer that does not fit moves to a new page. For example, 55 lines plus an 8-line footer on
  // a 60-line page gives 63 > 60. Continuous paper never moves it.
  if (!ContinuousPaper && LineCount + ReportFooterLineCount() > PageLength) {
    FooterOnNewPage = true;
    FillPage();
    // FillPage leaves output inactive, so it must be turned back on before the page footer.
    OutputActive = true;
    OutputSection(PageFooter.get());
    LineCount = 0;
    SetPageAcronyms();
    PrintPage();
  }
  OutputSection(ReportFooter.get());
}

void tAkroOpis::PrintPage() {
  PageFull = false;
  // On page 1 a pending report header takes the page header's place.
  if (!(HeaderPending && PageNo == 1)) {
    BeforePageHeader();
    OutputSection(PageHeader.get());
  }
  HeaderPending = false;
  const std::int32_t f = static_cast<std::int32_t>(FooterLines());
  for (;;) {
    const std::int32_t r = RecordLines ? static_cast<std::int32_t>(RecordLines->size()) : 0;
    if (IsEnd()) {
      // After the data, record lines only fill space: references become blanks and sums are not
      // touched.
      OutputActive = false;
      if (r == 0) {
        PageFull = true;
        break;
      }
      // By default the page ends with the data. A last record that ran past the page length gets
      // one real page break first.
      if (PageEndsWithData) {
        PageFull = true;
        if (LineCount <= PageLength) break;
        // The last record ran past the page.
        OutputActive = true;
        BreakPage();
        OutputActive = false;
        break;
      }
      // Otherwise blank record lines fill the page until the footers would not fit. For example,
      // 60 lines, 3 footer lines and 2 record lines stop at 55, since 55+3+2 reaches 60.
      if (ReportFooter && ReportFooterLineCount() + LineCount + r >= PageLength) {
        PageFull = true;
        break;
      }
      if (LineCount + f + r >= PageLength) {
        PageFull = true;
        break;
      }
      // Record lines repeat to the page's end; NextRecord decides what they show.
    }
    if (NextRecord()) {
      if (r == 0) break;
      // After the footer has moved to a new page, each record prints only one line.
      if (FooterOnNewPage) LineLimit = 1;
      OutputSection(RecordLines);
      AfterRecordLines();
    }
    // A descendant may point RecordLines at another block for one record; this puts the form's
    // block back.
    if (SavedRecordLines) RecordLines = SavedRecordLines.get();
    if (NotesLines) PrintRecordNotes();
  }
  OutputActive = true;
  // Here the page footer is written only when the page did not fill and the form has a report
  // footer.
  if (!PageFull && ReportFooter) OutputSection(PageFooter.get());
}

void tAkroOpis::FillPage() {
  // Blank single lines are written until the footer would fit. A pass that adds no line (hidden or
  // "@" lines) ends the loop, which could otherwise run forever.
  while (LineCount + static_cast<std::int32_t>(FooterLines()) < PageLength) {
    const std::int32_t before = LineCount;
    OutputActive = false;
    LineLimit = 1;
    OutputSection(RecordLines);
    if (LineCount == before) break;
  }
}

void tAkroOpis::OutputSection(const tFormBlock* block) {
  if (!block || block->empty()) return;
  std::size_t n = block->size();
  // LineLimit is reset at once, so it limits only this call and not the nested OutputSection calls
  // inside BreakPage.
  if (LineLimit != kNoLineLimit && LineLimit < n) n = LineLimit;
  LineLimit = kNoLineLimit;
  const bool isRecord = block == RecordLines;
  const bool isFrame = block == ReportHeader.get() || block == PageHeader.get() || block == PageFooter.get() ||
                       block == ReportFooter.get();
  const std::int32_t footerLines = static_cast<std::int32_t>(FooterLines());
  // A record that, with the footer and LinesKeptWithRecord, would reach the page's end starts a
  // new page first. For example, 50+6+4 reaches 60. LineCount > 0 keeps an empty page from
  // breaking again.
  if (isRecord && KeepRecordTogether && LineCount > 0 &&
      LineCount + static_cast<std::int32_t>(n) + footerLines + LinesKeptWithRecord() >= PageLength)
    BreakPage();

  for (std::size_t i = 0; i < n; ++i) {
    Str line = (*block)[i];
    // The fill line is the first line of the block that does not start with "@"; if every line
    // does, it is the last line with its "@" removed.
    if (isRecord && n == 1 && FooterOnNewPage) {
      // A blank fill line is the first line of the block that is no "@" line.
      std::size_t j = i;
      while (j < block->size() && !(*block)[j].empty() && (*block)[j].front() == '@') ++j;
      if (j < block->size()) {
        line = (*block)[j];
      } else {
        line = RemoveChar(block->back(), '@');
      }
    }
    if (block == ReportFooter.get() && TrimView(line) == kInsideReportFooter) {
      InsideReportFooter();
      continue;
    }
    const Str text = TrimRightStr(ExpandLine(line));
    // Hidden lines and lines starting with "@" are not written and not counted.
    if (Listing && !IsHiddenLine(text) && !(!text.empty() && text.front() == '@')) {
      WriteText(text);
      if (LineCount == kPageEndPending) {
        // Inside a footer a pending page end is left as it is, and the line is not counted. A
        // report header's page end gets no page header, because PrintPage supplies it.
        if (block != PageFooter.get() && block != ReportFooter.get()) {
          LineCount = 0;
          ++PageNo;
          SetPageAcronyms();
          if (block != ReportHeader.get()) OutputSection(PageHeader.get());
        }
      } else {
        ++LineCount;
      }
      // Only body lines with output active break the page; frame blocks and blank fill lines never
      // do.
      if (!isFrame && OutputActive && LineCount + footerLines >= PageLength) BreakPage();
    }
    // The width follows every expanded line, including lines that were not written.
    if (Listing) TrackWidth(text);
  }
}

void tAkroOpis::WalkNotes(std::int32_t line, bool headerNotes, std::string_view headerTemplate) {
  Str prefix;
  NotesKeyPrefix(prefix);
  Str ident;
  GetAcronymValue("IDENTIFIKACE", 20, ident);
  TNoteRecord wantedNote{};
  // The key holds the descendant's prefix and the trimmed IDENTIFIKACE value, cut to 20
  // characters, plus the document line and the first serial number.
  wantedNote.Identifikace = Str(prefix + TrimView(ident)).view().substr(0, 20);
  wantedNote.Radek = line;
  wantedNote.Poradi = 1;
  const Str wanted = NotesFile->BuildKey(1, &wantedNote);
  // The head is cut shorter when the built key is shorter than 25 characters.
  const std::string_view head = wanted.view().substr(0, std::min(kNoteLineKeyLength, wanted.size()));
  Str key = wanted;
  std::int32_t recNo = 0;
  const std::int32_t notesBlockLines = NotesLines ? static_cast<std::int32_t>(NotesLines->size()) : 0;
  for (bool found = NotesFile->SearchKey(1, recNo, key); found && key.view().substr(0, head.size()) == head;
       found = NotesFile->NextKey(1, recNo, key)) {
    TNoteRecord note{};
    if (!NotesFile->GetRec(recNo, &note)) break;
    if (!headerNotes) {
      // Kinds past the table are never skipped.
      if (note.Typ < kNotesKinds && SkippedNoteKinds[note.Typ]) continue;
      SetAcronym("RADEKPOZNAMKY", note.Popis);
      SetAcronym("RP", IntToStrZ(note.Poradi, 3));
      OutputSection(NotesLines.get());
      continue;
    }
    SetAcronym("POZNAMKAZAHLAVI", note.Popis);
    // A header note starts a new page when the note lines would not fit above the footer.
    if (LineCount + static_cast<std::int32_t>(FooterLines()) >= PageLength - notesBlockLines) BreakPage();
    const Str text = TrimRightStr(ExpandLine(headerTemplate));
    if (Listing && !IsHiddenLine(text)) {
      WriteText(text);
      ++LineCount;
      TrackWidth(text);
    }
  }
  // The walk ends on the file's report that no further key exists.
  NotesFile->Ok = true;
  NotesFile->ErrorNumber = 0;
  NotesFile->Message.clear();
}

void tAkroOpis::PrintRecordNotes() {
  // Notes print only for lines with output active, so blank fill lines get none.
  if (!NotesLines || !NotesFile || !OutputActive) return;
  Str rad;
  GetAcronymValue("RAD", 5, rad);
  // The RAD acronym's value, read 5 wide, names the document line whose notes print.
  WalkNotes(StrToLongInt(TrimView(rad)), false, {});
}

void tAkroOpis::PrintHeaderNotes(std::string_view line) {
  const std::size_t eq = line.find('=');
  if (!NotesFile || !OutputActive || eq == std::string_view::npos) return;
  // The template is the text after the first "=". For example, "$POZNAMKYZAHLAVI=
  // $POZNAMKAZAHLAVI" prints each header note indented two blanks. A line without "=" prints
  // nothing.
  WalkNotes(0, true, line.substr(eq + 1));
}

}  // namespace qir
