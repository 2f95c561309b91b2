// The print-form reader: construction, the sections of a form and the end.
// The output (pages, lines, acronyms, notes) is in AkroOpisOutput.cpp.
#include "reports/AkroOpis.h"

#include "base/Numbers.h"
#include "base/Text.h"
#include "records/Errors.h"
#include "records/Files.h"
#include "reports/NotesFiles.h"
#include "reports/ReportScript.h"
#include "shell/InstallFiles.h"
#include "shell/Trezor.h"

namespace qir {
namespace {

// The two end markers. IsEndLine compares them against the trimmed line, so leading and trailing
// blanks around ".KONEC" do not stop it from ending a section.
constexpr std::string_view kEnd = ".KONEC";
constexpr std::string_view kFormEnd = ".KONECFORMULARE";
// AddDefaultFormats adds this format entry before any line of the form's .FORMAT section, so it
// exists even when the form has no .FORMAT section.
constexpr std::string_view kDefaultFormat = "KONECSTRANY=~T~A,~D~3,";
constexpr std::string_view kContinuousPaper = "NEKONECNY_PAPIR";

// With formEndToo false only ".KONEC" ends the scan. ReadSpecialLine and ReadFormats read this
// way; the other readers also stop at ".KONECFORMULARE".
bool IsEndLine(std::string_view line, bool formEndToo) {
  const std::string_view t = TrimView(line);
  return t == kEnd || (formEndToo && t == kFormEnd);
}

// The text before the first "=" and after it; false without "=".
bool SplitAtEquals(std::string_view line, std::string_view& before, std::string_view& after) {
  // Only the first "=" splits the line, so "A=B=C" gives before "A" and after "B=C". Neither side
  // is trimmed here.
  const std::size_t p = line.find('=');
  if (p == std::string_view::npos) return false;
  before = line.substr(0, p);
  after = line.substr(p + 1);
  return true;
}

}  // namespace

tAkroOpis::~tAkroOpis() = default;

// Shared start of Init and InitFromFile. InitFields clears OwnAcronyms and FilesGiven, so it must
// run before the acronym choice below and before InitFromFile sets FilesGiven.
void tAkroOpis::Begin(tNotesFile* notesFile, std::uint8_t notesKind, const std::vector<Str>& formLines,
                      TTextListing* listing, tAcronymCollection* acronyms, std::vector<Str>* scriptLines,
                      const tFormListEntry& formEntry) {
  NotesFile = notesFile;
  NotesKind = notesKind;
  FooterOnNewPage = false;
  DataExhausted = false;
  FormName = formEntry.Nazev;
  FormEntry = formEntry;
  ScriptLines = scriptLines;
  InitFields();
  // Every note kind prints until a descendant marks a kind as skipped.
  SkippedNoteKinds.fill(false);
  // Without a given collection the reader makes its own, and Done frees it. A given collection
  // stays its owner's.
  if (acronyms) {
    Acronyms = acronyms;
  } else {
    ownAcronyms_ = std::make_unique<tAcronymCollection>();
    Acronyms = ownAcronyms_.get();
    OwnAcronyms = true;
  }
  // Only a pointer is kept. FindSection reads the caller's vector on every call, so that vector
  // must stay alive while sections are looked up.
  FormLines = &formLines;
  // ReadForm may replace NotesFile at its end (ExchangeNotesFile), so NotesFile is final only
  // after this call.
  ReadForm();
  Listing = listing;
}

void tAkroOpis::Init(tNotesFile* notesFile, std::uint8_t notesKind, const std::vector<Str>& formLines,
                     TTextListing* listing, tAcronymCollection* acronyms, std::vector<Str>* scriptLines,
                     const tFormListEntry& formEntry) {
  Begin(notesFile, notesKind, formLines, listing, acronyms, scriptLines, formEntry);
  // For a plain reader OpenFile does nothing; a descendant must override it.
  OpenFile();
  LineLimit = kNoLineLimit;
}

void tAkroOpis::InitFromFile(tSoubor* headerFile, tSoubor* linesFile, tNotesFile* notesFile,
                             std::uint8_t notesKind, const std::vector<Str>& formLines, TTextListing* listing,
                             tAcronymCollection* acronyms, std::vector<Str>* scriptLines,
                             const tFormListEntry& formEntry) {
  Begin(notesFile, notesKind, formLines, listing, acronyms, scriptLines, formEntry);
  HeaderFile = headerFile;
  LinesFile = linesFile;
  // A plain reader never matches, because its GetTypeZahlaviFile gives no type. It then opens its
  // own files through OpenFile.
  if (MatchesFiles(headerFile, linesFile)) {
    // FilesGiven makes Done skip CloseFile, so borrowed files are never closed by this reader.
    FilesGiven = true;
  } else {
    // Files of another type stay their owner's.
    HeaderFile = nullptr;
    LinesFile = nullptr;
    OpenFile();
  }
  LineLimit = kNoLineLimit;
}

// done_ makes a second call do nothing. The tAkroOpisDone deleter calls Done even when the creator
// already has.
void tAkroOpis::Done() {
  if (done_) return;
  done_ = true;
  if (!FilesGiven) CloseFile();
  // The descendant's data is released before the form's blocks and collections.
  ReleaseData();
  ReleaseForm();
  // Only what the reader created itself is freed. Borrowed acronyms and notes files are left to
  // their owners.
  if (OwnAcronyms) {
    ownAcronyms_.reset();
    Acronyms = nullptr;
  }
  if (OwnNotesFile) {
    ownNotesFile_.reset();
    NotesFile = nullptr;
  }
}

// RecordLines is only a pointer into SavedRecordLines or a descendant's block, so it is cleared
// and not freed.
void tAkroOpis::ReleaseForm() {
  ReportHeader.reset();
  ReportFooter.reset();
  PageHeader.reset();
  RecordLines = nullptr;
  SavedRecordLines.reset();
  SpecialLine.reset();
  SpecialHeader.reset();
  SpecialFooter.reset();
  NotesLines.reset();
  PageFooter.reset();
  Formats.reset();
  Sums.reset();
  Conditions.reset();
  InFormular.reset();
}

// PageLength is taken only after ApplySavedPageLengths has run. CheckWideListing later switches it
// to the landscape length.
void tAkroOpis::InitFields() {
  ApplySavedPageLengths();
  PageLength = ProgramInstallRecord.MaxFPMRadekPortrait;
  FilesGiven = false;
  HeaderPending = false;
  PageFull = false;
  ReleaseForm();
  PageEndsWithData = true;
  HeaderFile = nullptr;
  LinesFile = nullptr;
  OwnAcronyms = false;
  OutputActive = true;
  Stop = false;
  PageNo = 1;
  KeepRecordTogether = false;
  OwnNotesFile = false;
  ContinuousPaper = false;
}

// A descendant that does not override this stops with a message; a plain reader returns no type.
const std::type_info* tAkroOpis::GetTypeZahlaviFile() {
  if (!IsPlain()) Message_Halt("tAkroOpis.GetTypeZahlaviFile");
  return nullptr;
}

// Only the header file is compared; linesFile plays no part.
bool tAkroOpis::MatchesFiles(tSoubor* headerFile, tSoubor* linesFile) {
  (void)linesFile;
  if (!headerFile) return false;
  const std::type_info* type = GetTypeZahlaviFile();
  // typeid on the dereferenced pointer gives the dynamic type. A class derived from the wanted
  // type therefore does not match.
  return type && typeid(*headerFile) == *type;
}

void tAkroOpis::OpenFile() {
  if (!IsPlain()) Message_Halt("tAkroOpis.OpenFile");
}

void tAkroOpis::CloseFile() {
  if (!IsPlain()) Message_Halt("tAkroOpis.CloseFile");
}

void tAkroOpis::AddDefaultFormats() { AddFormat(*Formats, kDefaultFormat); }

// A header line matches when it has the name's length and equal text from the second character on.
// For example, with lines {".SPEC", "NEKONECNY_PAPIR", ".KONEC"}, ".SPEC" gives 1. Lines are not
// trimmed here, so a header with a trailing blank is not found.
std::int32_t tAkroOpis::FindSection(std::string_view name) const {
  // The empty-name check keeps substr(1) from throwing.
  if (!FormLines || name.empty()) return -1;
  const std::string_view key = name.substr(1);
  const auto& lines = *FormLines;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i].view();
    if (line.size() == name.size() && line.substr(1) == key) return static_cast<std::int32_t>(i + 1);
  }
  return -1;
}

// A missing section gives an empty vector. A section without an end marker runs to the form's last
// line.
std::vector<Str> tAkroOpis::SectionLines(std::string_view name) const {
  std::vector<Str> out;
  const std::int32_t start = FindSection(name);
  if (start < 0) return out;
  for (std::size_t i = static_cast<std::size_t>(start); i < FormLines->size(); ++i) {
    if (IsEndLine((*FormLines)[i], true)) break;
    out.push_back((*FormLines)[i]);
  }
  return out;
}

// A section that exists but holds no lines gives an empty block, not a null one. Callers that test
// the pointer, such as ReadReportHeader, treat it as present.
std::unique_ptr<tFormBlock> tAkroOpis::ReadBlock(std::string_view name) const {
  if (FindSection(name) < 0) return nullptr;
  return std::make_unique<tFormBlock>(SectionLines(name));
}

// The order matters. ReadExternals runs while Sums is still null (ReleaseForm cleared it), so
// external values feed no sums. Conditions are read after sums. ExchangeNotesFile comes last.
void tAkroOpis::ReadForm() {
  ReadSpec();
  ReadExtraSections();
  ReadReportHeader();
  ReadPageHeader();
  ReadLineSection();
  ReadSpecialLine();
  ReadNotesSection();
  ReadPageFooter();
  ReadReportFooter();
  ReadFormats();
  ReadExternals();
  ReadSums();
  ReadConditions();
  ReadInFormular();
  ReadScript();
  ExchangeNotesFile();
}

// A line turns on continuous paper only when it equals the switch exactly, untrimmed.
void tAkroOpis::ReadSpec() {
  const std::int32_t start = FindSection(".SPEC");
  if (start < 0) return;
  for (std::size_t i = static_cast<std::size_t>(start); i < FormLines->size(); ++i) {
    const Str& line = (*FormLines)[i];
    if (line == kContinuousPaper) ContinuousPaper = true;
    if (IsEndLine(line, true)) break;
  }
}

void tAkroOpis::ReadReportHeader() {
  ReportHeader = ReadBlock(".HLAVASESTAVY");
  // HeaderPending makes PrintPage skip the page header on page 1, so the report header opens the
  // first page.
  if (ReportHeader) HeaderPending = true;
}

void tAkroOpis::ReadPageHeader() { PageHeader = ReadBlock(".HLAVASTRANY"); }

void tAkroOpis::ReadLineSection() {
  // RecordLines starts at the form's block. PrintPage points it back here after a descendant swaps
  // it for one record.
  SavedRecordLines = ReadBlock(".RADEK");
  RecordLines = SavedRecordLines.get();
}

// Sub-blocks end at their own ".KONEC", and the next bare ".KONEC" ends the section. For example,
// ".SPCRADEK","A",".SPCHLAVA","H",".KONEC","B",".KONEC" gives SpecialLine {A,B} and SpecialHeader
// {H}. SpecialLine is created even when the section is empty.
void tAkroOpis::ReadSpecialLine() {
  const std::int32_t start = FindSection(".SPCRADEK");
  if (start < 0) return;
  SpecialLine = std::make_unique<tFormBlock>();
  const auto& lines = *FormLines;
  std::size_t i = static_cast<std::size_t>(start);
  while (i < lines.size() && !IsEndLine(lines[i], false)) {
    const std::string_view t = TrimView(lines[i]);
    std::unique_ptr<tFormBlock>* sub =
        t == ".SPCHLAVA" ? &SpecialHeader : t == ".SPCPATA" ? &SpecialFooter : nullptr;
    if (!sub) {
      SpecialLine->push_back(lines[i++]);
      continue;
    }
    // A second .SPCHLAVA or .SPCPATA appends to the block the first one made.
    if (!*sub) *sub = std::make_unique<tFormBlock>();
    for (++i; i < lines.size() && !IsEndLine(lines[i], false); ++i) (*sub)->push_back(lines[i]);
    // When a sub-block runs to the form's end, i passes lines.size() and the while test ends the
    // loop.
    ++i;  // the sub-block's .KONEC
  }
}

void tAkroOpis::ReadNotesSection() { NotesLines = ReadBlock(".POZNRADEK"); }

void tAkroOpis::ReadPageFooter() { PageFooter = ReadBlock(".PATASTRANY"); }

void tAkroOpis::ReadReportFooter() { ReportFooter = ReadBlock(".PATASESTAVY"); }

void tAkroOpis::ReadFormats() {
  Formats = std::make_unique<tFormatCollection>();
  AddDefaultFormats();
  const std::int32_t start = FindSection(".FORMAT");
  if (start < 0) return;
  for (std::size_t i = static_cast<std::size_t>(start); i < FormLines->size(); ++i) {
    if (IsEndLine((*FormLines)[i], false)) break;
    AddFormat(*Formats, TrimView((*FormLines)[i]));
  }
}

void tAkroOpis::ReadExternals() {
  for (const Str& line : SectionLines(".EXTERNI")) {
    std::string_view name, value;
    // Lines without "=" are ignored. SetAcronym trims the name, but the value keeps its blanks.
    if (SplitAtEquals(line, name, value)) SetAcronym(name, value);
  }
}

void tAkroOpis::ReadSums() {
  Sums = std::make_unique<tSumCollection>();
  for (const Str& line : SectionLines(".SOUCTY")) {
    std::string_view target, sources;
    if (!SplitAtEquals(line, target, sources)) continue;
    // Each target starts at a formatted zero, so it exists before any source adds to it. The whole
    // line, not the split parts, goes to AddSum.
    SetAcronym(target, FormatAmount(16, 2, 0));
    AddSum(*Sums, line);
  }
}

void tAkroOpis::ReadConditions() {
  Conditions = std::make_unique<tConditionCollection>();
  // The conditions share the reader's acronym collection, not a copy.
  Conditions->Acronyms = Acronyms;
  for (const Str& line : SectionLines(".PODMINKY")) AddCondition(*Conditions, line);
}

void tAkroOpis::ReadInFormular() {
  InFormular = std::make_unique<tInFormularCollection>();
  for (const Str& line : SectionLines(".INFORMULAR")) AddInFormularItem(*InFormular, line);
}

// The running script holds at most one line past its bound: the runner stops
// when it sees that line, so a form that prints itself cannot grow it further.
void tAkroOpis::ReadScript() {
  // With no script vector the .SCRIPT section is skipped.
  if (!ScriptLines) return;
  for (const Str& line : SectionLines(".SCRIPT")) {
    if (ScriptLines->size() > kMaxScriptLines) break;
    ScriptLines->push_back(line);
  }
}

// A notes file of another kind than the form wants: the reader opens its
// own. The given file stays its owner's.
void tAkroOpis::ExchangeNotesFile() {
  // Nothing happens without a notes file, when the kinds agree, or when NotesKind is 8 (any kind).
  if (!NotesFile || NotesFile->Kind == NotesKind || NotesKind == 8) return;
  ownNotesFile_ = OpenNotesFile(NotesKind);
  NotesFile = ownNotesFile_.get();
  OwnNotesFile = true;
}

// The first call sets the flag, and IsEnd then reports the end, so a plain reader's record lines
// run once.
bool tAkroOpis::NextRecord() {
  plainRecordGiven_ = true;
  return true;
}

// For a descendant this gives false, so a descendant must override IsEnd or its data never ends.
bool tAkroOpis::IsEnd() { return IsPlain() && plainRecordGiven_; }

void tAkroOpis::FormatValue(std::string_view name, std::string_view value, Str& out) {
  // The raw value stands when there are no formats yet. The width passed in is zero and is not
  // read back.
  out = value;
  if (!Formats) return;
  std::uint16_t width = 0;
  FormatAcronymValue(*Formats, name, value, out, width);
}

std::uint16_t tAkroOpis::ReportFooterLineCount() {
  // Execute adds this to the last page's line count to decide whether the report footer fits.
  return ReportFooter ? static_cast<std::uint16_t>(ReportFooter->size()) : 0;
}

void tAkroOpis::PrintSpecialLine() { OutputSection(SpecialLine.get()); }

}  // namespace qir
