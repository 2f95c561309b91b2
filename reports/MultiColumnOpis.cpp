/*
 * Prints the records chosen in a selection file, several to a printed row, on top of tAkroOpis.
 * Init and InitFromFile pass everything else to the base and keep the selection file and the
 * header key index. ReadColumnSpec takes the column count and the keep-row switch from ".SPEC".
 * Run walks the selection index: NextSelected turns each mark into a header record, NextRecord
 * fills each column, the record lines print once per row, and EndPage runs when the next row would
 * overrun the page. A record that does not fit is stepped back with PrevKey and starts the next
 * row after the page break.
 */
#include "reports/MultiColumnOpis.h"

#include "base/Text.h"
#include "records/Files.h"
#include "shell/InstallFiles.h"
#include "ui/ListingPort.h"
#include "ui/Progress.h"
#include "ui/SelectionFile.h"

namespace qir {
namespace {

constexpr std::string_view kColumnsSwitch = "POCET_SLOUPCU";
constexpr std::string_view kKeepRowSwitch = "SOUVISLYRADEK";

}  // namespace

void tMultiColumnAkroOpis::Init(tSoubor* selectionFile, tNotesFile* notesFile, std::uint8_t notesKind,
                                const std::vector<Str>& formLines, TTextListing* listing,
                                tAcronymCollection* acronyms, std::vector<Str>* scriptLines,
                                const tFormListEntry& formEntry, std::uint16_t headerKeyIndex) {
  tAkroOpis::Init(notesFile, notesKind, formLines, listing, acronyms, scriptLines, formEntry);
  SelectionFile = selectionFile;
  HeaderKeyIndex = headerKeyIndex;
}

void tMultiColumnAkroOpis::InitFromFile(tSoubor* selectionFile, tSoubor* headerFile, tSoubor* linesFile,
                                        tNotesFile* notesFile, std::uint8_t notesKind,
                                        const std::vector<Str>& formLines, TTextListing* listing,
                                        tAcronymCollection* acronyms, std::vector<Str>* scriptLines,
                                        const tFormListEntry& formEntry, std::uint16_t headerKeyIndex) {
  tAkroOpis::InitFromFile(headerFile, linesFile, notesFile, notesKind, formLines, listing, acronyms,
                          scriptLines, formEntry);
  SelectionFile = selectionFile;
  HeaderKeyIndex = headerKeyIndex;
}

void tMultiColumnAkroOpis::ReadColumnSpec() {
  ColumnCount = 1;
  // Without a ".SPEC" section or form lines the report keeps one column and the keep-row switch
  // stays as it was.
  const std::int32_t start = FindSection(".SPEC");
  if (start < 0 || !FormLines) return;
  for (std::size_t i = static_cast<std::size_t>(start); i < FormLines->size(); ++i) {
    const Str& line = (*FormLines)[i];
    const std::string_view t = TrimView(line);
    if (t == ".KONEC" || t == ".KONECFORMULARE") break;
    // The switch is matched as a prefix of the untrimmed line, so a leading blank hides it.
    // "POCET_SLOUPCU=3" puts '3' at position 15 and gives 3 columns; "POCET_SLOUPCU=12" gives 1.
    if (line.view().substr(0, kColumnsSwitch.size()) == kColumnsSwitch) {
      // Only position 15 counts; no digit there, or 0, leaves one column.
      const char c = line.size() >= 15 ? line[14] : ' ';
      ColumnCount = c >= '1' && c <= '9' ? static_cast<std::uint16_t>(c - '0') : 1;
    }
    // This switch must be the whole trimmed line.
    if (t == kKeepRowSwitch) KeepRecordTogether = true;
  }
}

bool tMultiColumnAkroOpis::NextSelected() {
  std::int32_t selRec = 0;
  Str key;
  // Each selection key names a mark record, and the mark's KlicSel is looked up in the header file
  // by HeaderKeyIndex.
  while (SelectionFile->NextKey(kSelectionIndex, selRec, key)) {
    TSelectionRec mark;
    if (!SelectionFile->GetRec(selRec, &mark)) continue;
    std::int32_t found = 0;
    // Without a header file every key is skipped, and the walk ends with false.
    if (HeaderFile && HeaderFile->FindKey(HeaderKeyIndex, found, mark.KlicSel.view())) {
      RecordNo = found;
      return true;
    }
  }
  return false;
}

void tMultiColumnAkroOpis::EndPage() {
  // Without a page footer the listing just starts a new page.
  if (PageFooter)
    OutputSection(PageFooter.get());
  else if (Listing)
    Listing->NewPage();
  // The counters change before the page acronyms and header are output, so the header shows the
  // new page number.
  LineCount = 0;
  ++PageNo;
  SetPageAcronyms();
  OutputSection(PageHeader.get());
}

void tMultiColumnAkroOpis::Run() {
  if (!SelectionFile) return;
  LineCount = 0;
  SetSystemAcronyms();
  // Both acronyms receive the installation's currency sign.
  SetAcronym("ME", ProgramInstallRecord.ZnakMeny);
  SetAcronym("NM", ProgramInstallRecord.ZnakMeny);
  BeforeReport();
  BeforePageHeader();
  OutputSection(ReportHeader.get());
  // A negative count after the report header is treated as a page turn: the count restarts at 0
  // and the page number advances.
  if (LineCount < 0) {
    LineCount = 0;
    ++PageNo;
    SetPageAcronyms();
  }
  PageFull = false;
  // Only page 1 with HeaderPending set skips this page header.
  if (!(HeaderPending && PageNo == 1)) {
    BeforePageHeader();
    OutputSection(PageHeader.get());
  }
  HeaderPending = false;
  // f and r are the footer and record-line counts used to test whether another row fits.
  const std::int32_t f = PageFooter ? static_cast<std::int32_t>(PageFooter->size()) : 0;
  const std::int32_t r = RecordLines ? static_cast<std::int32_t>(RecordLines->size()) : 0;
  std::unique_ptr<TProgressWindow> progress =
      TProgressWindow::InitOnMainForm({}, {}, SelectionFile->UsedRecs(), false);
  SelectionFile->ClearKey(kSelectionIndex);
  RecordNo = 0;
  bool retrying = false;  // the row starts with a record that did not fit the last one
  while (SelectionFile->Ok) {
    bool filled = false;
    bool fits = true;
    std::uint16_t c = 1;
    for (; c <= ColumnCount; ++c) {
      // Once RecordNo is -1 no more keys are read; the later columns get NextRecord with -1 so
      // they are blank.
      if (RecordNo != -1 && NextSelected()) {
        if (progress) progress->Step();
        filled = true;
      } else {
        RecordNo = -1;
        // No record for the first column ends the row loop, and then the whole run at the filled
        // test.
        if (c == 1) break;
      }
      CurrentColumn = c;
      fits = NextRecord();
      // A record that fits no row, not even a fresh one, is printed as it is.
      if (!fits && c == 1 && retrying) fits = true;
      if (!fits) break;
    }
    retrying = false;
    // A row with no record at all ends the report.
    if (RecordNo == -1 && !filled) break;
    bool printed = fits;
    if (!fits && c > 1) {
      // The columns before the record that did not fit are printed; the
      // rest of the row is empty.
      const std::int32_t kept = RecordNo;
      RecordNo = -1;
      for (std::uint16_t e = c; e <= ColumnCount; ++e) {
        CurrentColumn = e;
        NextRecord();
      }
      RecordNo = kept;
      printed = true;
    }
    if (RecordLines && printed) {
      OutputSection(RecordLines);
      AfterRecordLines();
    }
    if (RecordNo == -1) break;
    // The record that did not fit is read again as the first column of the next row. Because
    // retrying is set, it is printed then even if it still does not fit.
    if (!fits) {
      std::int32_t selRec = 0;
      Str key;
      SelectionFile->PrevKey(kSelectionIndex, selRec, key);
      retrying = true;
    }
    // For example, LineCount 50, f 3, r 6 and PageLength 58 give 59 > 58, which ends the page. A
    // record that did not fit also forces the page end, even when only its first column was tried
    // and nothing was printed.
    if (LineCount + f + r > PageLength || !fits) EndPage();
  }
  if (progress) progress->Done();
  AfterData();
  // A report footer takes the place of the last page footer.
  if (ReportFooter)
    OutputSection(ReportFooter.get());
  else
    OutputSection(PageFooter.get());
}

}  // namespace qir
