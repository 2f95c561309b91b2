/*
 * Prints code lists through forms. tCodeListAkroOpis walks a keyed file along one index and turns
 * each record into acronyms through the callbacks of a tCodeListPrintDef. PrintCodeListByFormType
 * picks the definition for a form's type and runs either that definition's own printing or such an
 * opis. The two form-file classes pack their state into a tCodeListPrintContext for it, and
 * PrintCodeListWithForm lets a form be chosen for a given file and index.
 */
#include "reports/a_CisAkr.h"

#include <algorithm>

#include "base/Text.h"
#include "base/UiPort.h"
#include "records/FileKeys.h"
#include "records/Files.h"
#include "records/Paths.h"

namespace qir {
namespace {

// A .SPEC line equal to this sets KeepRecordTogether; it is compared trimmed unless the definition
// asks for the exact text.
constexpr std::string_view kKeepRecordSwitch = "SOUVISLYRADEK";

}  // namespace

std::string_view YesNoText(bool yes) { return yes ? "ANO" : "NE"; }

// True only when the file's name, without directory or extension, begins with prefix; a null file
// never matches.
bool IsAddressWorkFile(tSoubor* file, std::string_view prefix) {
  if (!file) return false;
  ShortStr<255> dir;
  ShortStr<255> name;
  ShortStr<255> ext;
  SplitFileName(file->GetFileName(), dir, name, ext);
  return name.view().starts_with(prefix);
}

// Breaks at CR, LF or CRLF, a CRLF counting once, so "a\n\nb" gives "a", "" and "b". A trailing
// break adds no empty line, empty notes give no lines, and each line is cut to Str's capacity.
std::vector<Str> SplitNotesLines(std::string_view notes) {
  std::vector<Str> lines;
  std::size_t start = 0;
  while (start < notes.size()) {
    std::size_t end = notes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = notes.size();
    lines.emplace_back(notes.substr(start, std::min<std::size_t>(end - start, Str::capacity())));
    if (end < notes.size() && notes[end] == '\r' && end + 1 < notes.size() && notes[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return lines;
}

// The record buffer holds RecordSize bytes and is refilled for every record.
tCodeListAkroOpis::tCodeListAkroOpis(const tCodeListPrintDef& def) : Def(def), record_(def.RecordSize, 0) {}

// The definition's own test decides when it has one; otherwise a keyed file matches by its file
// code and any other file falls back to the base test.
bool tCodeListAkroOpis::MatchesFiles(tSoubor* headerFile, tSoubor* linesFile) {
  (void)linesFile;
  if (Def.AcceptsFile) return headerFile && Def.AcceptsFile(headerFile);
  const auto* keyed = dynamic_cast<const tKeyedFile*>(headerFile);
  if (keyed) return keyed->Code() == Def.FileCode;
  return tAkroOpis::MatchesFiles(headerFile, linesFile);
}

// A shared file is only borrowed and is given back through CloseShared. Otherwise the definition
// opens a file the opis owns, which may be null.
void tCodeListAkroOpis::OpenFile() {
  SortIndex = 1;
  if (Def.OpenShared) {
    HeaderFile = Def.OpenShared();
    sharedOpen_ = HeaderFile != nullptr;
    return;
  }
  own_ = Def.OpenOwnFile ? Def.OpenOwnFile(Def.EscBreaksWait) : nullptr;
  HeaderFile = own_.get();
}

// Gives back what OpenFile took. HeaderFile stays set when the caller gave the files, since it
// belongs to the caller.
void tCodeListAkroOpis::CloseFile() {
  if (own_) own_->Done();
  own_.reset();
  if (sharedOpen_ && Def.CloseShared) Def.CloseShared();
  sharedOpen_ = false;
  if (!FilesGiven) HeaderFile = nullptr;
}

void tCodeListAkroOpis::ReadExtraSections() {
  for (const Str& line : SectionLines(".SPEC"))
    if ((Def.KeepSwitchExact ? line.view() : TrimView(line)) == kKeepRecordSwitch) KeepRecordTogether = true;
}

void tCodeListAkroOpis::Run(std::string_view rest) {
  (void)rest;
  // A file without that index (a work file of another layout) has nothing
  // to walk.
  if (!HeaderFile || SortIndex < 1 || SortIndex > HeaderFile->KeyCount) return;
  HeaderFile->ClearKey(SortIndex);
  Str key;
  // The first record number lands in RecordNo; LastFound chooses between running the form and the
  // empty message.
  LastFound = HeaderFile->NextKey(SortIndex, RecordNo, key);
  if (LastFound)
    Execute();
  else
    ShowInfoMessage(Def.EmptyMessage);
}

// The buffer is zeroed before each read, so bytes a short record leaves stay zero. Acronyms are
// set only when the read succeeds. The next key is fetched at once so that IsEnd can see
// LastFound.
bool tCodeListAkroOpis::NextRecord() {
  if (!HeaderFile) return true;
  std::fill(record_.begin(), record_.end(), 0);
  if (HeaderFile->GetRec(RecordNo, record_.data()) && Def.SetAcronyms)
    Def.SetAcronyms(record_.data(),
                    [this](std::string_view name, std::string_view value) { SetAcronym(name, value); });
  Str key;
  LastFound = HeaderFile->NextKey(SortIndex, RecordNo, key);
  return true;
}

// Stops when there is no file, after the last key, or on Stop.
bool tCodeListAkroOpis::IsEnd() { return !HeaderFile || !LastFound || Stop; }

void PrintCodeListByFormType(std::span<const tCodeListPrintDef* const> members,
                             const tCodeListPrintContext& context, std::string_view caption,
                             const std::vector<Str>& formLines, tAcronymCollection* acronyms,
                             std::vector<Str>* scriptLines, const tFormListEntry& entry) {
  // The last member whose FormType equals entry.Typ is used, so a later duplicate wins over an
  // earlier one.
  if (formLines.empty()) return;
  const tCodeListPrintDef* def = nullptr;
  for (const tCodeListPrintDef* m : members)
    if (m && m->FormType == entry.Typ) def = m;
  if (!def) return;
  if (def->PrintOwn) {
    def->PrintOwn(context, formLines, acronyms, scriptLines, entry);
    return;
  }
  // The definition's Create may build a subclass; the cast below relies on it being a
  // tCodeListAkroOpis.
  tAkroOpisPtr holder(def->Create ? def->Create(*def) : new tCodeListAkroOpis(*def));
  if (!holder) return;
  auto& opis = static_cast<tCodeListAkroOpis&>(*holder);
  // With a file in the context the opis walks that file; without one it gets only the notes and
  // opens its own file.
  if (context.File)
    opis.InitFromFile(context.File, nullptr, context.NotesFile, context.NotesKind, formLines, context.Listing,
                      acronyms, scriptLines, entry);
  else
    opis.Init(context.NotesFile, context.NotesKind, formLines, context.Listing, acronyms, scriptLines, entry);
  // The caller's sort order belongs to the caller's file.
  if (opis.FilesGiven) opis.SortIndex = def->FirstIndexOnly ? 1 : context.SortIndex;
  opis.TakeContext(context);
  opis.Run(caption);
}

}  // namespace qir

namespace qir {

void tCodeListFormFile::PrintForm(std::string_view rest, const std::vector<Str>& formLines,
                                  const tFormListEntry& entry, TTextListing* listing,
                                  tAcronymCollection* acronyms, std::vector<Str>* scriptLines) {
  // Only the file, listing and sort index pass here; there are no filters or progress bar.
  PrintCodeListByFormType(Members, {.File = HeaderFile, .Listing = listing, .SortIndex = HeaderKeyIndex},
                          rest, formLines, acronyms, scriptLines, entry);
}

void TCodeListFormFile::PrintForm(std::string_view rest, const std::vector<Str>& formLines,
                                  const tFormListEntry& entry, TTextListing* listing,
                                  tAcronymCollection* acronyms, std::vector<Str>* scriptLines) {
  const tCodeListPrintContext context{.File = HeaderFile,
                                      .Listing = listing,
                                      .SortIndex = SortIndex,
                                      .ProgressBar = ProgressBar,
                                      .Filters = {.ValidityFilter = ValidityFilter,
                                                  .NotesOnlyFilter = NotesOnlyFilter,
                                                  .NatureFilter = NatureFilter,
                                                  .TypeFilter = TypeFilter},
                                      .Extra = static_cast<tSoubor*>(Extra),
                                      .HeaderKeyIndex = HeaderKeyIndex,
                                      .NotesFile = NotesFile,
                                      .NotesKind = NotesKind()};
  PrintCodeListByFormType(Members, context, rest, formLines, acronyms, scriptLines, entry);
}

// Each opening starts at the first index and with no progress bar.
void TCodeListFormFile::AfterOpen() {
  SortIndex = 1;
  ProgressBar = nullptr;
}

// False when Init fails; otherwise ChooseForm's result, with the form file closed by Done either
// way after a successful Init.
bool PrintCodeListWithForm(std::span<const tCodeListPrintDef* const> members, tSoubor* file,
                           std::uint16_t sortIndex, std::string_view title, std::uint8_t formType,
                           std::uint16_t kindMask) {
  tCodeListFormFile forms(members);
  if (!forms.Init(file, nullptr, nullptr, nullptr)) return false;
  forms.HeaderKeyIndex = sortIndex;
  const bool printed = forms.ChooseForm(title, formType, "", kindMask);
  forms.Done();
  return printed;
}

}  // namespace qir
