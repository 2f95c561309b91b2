/*
 * Gives the print code access to the forms file and lets it pick and run a form. One tFormsFile is
 * opened from the fiscal year's data directory when it is first needed and is kept in Shared(). It
 * is closed by CloseReportFiles, which is registered once to run at the end. TFormFile::Init opens
 * it, and opens a notes file of its own unless one is given. BuildFormList collects into Entries
 * the forms of a type from that file and the Windows templates from the template list, and the
 * choice window shows them. The chosen entry is run as a one-line script, except a Windows
 * template, whose name is only left in WindowsFormName for the caller.
 */
#include "reports/r_ForFil.h"

#include <utility>

#include "base/Cp1250.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "records/KeyCatalog.h"
#include "records/NoteRecords.h"
#include "records/WorkFiles.h"
#include "reports/AkroOpis.h"
#include "reports/FormKinds.h"
#include "reports/NotesFiles.h"
#include "reports/ReportScript.h"
#include "reports/TemplateList.h"
#include "shell/FiscalYear.h"
#include "shell/InstallFiles.h"
#include "shell/SuiteModules.h"
#include "shell/Trezor.h"
#include "shell/a_Start.h"
#include "ui/A_RolMem.h"
#include "ui/ListingPort.h"
#include "ui/ModalRun.h"
#include "ui/Screen.h"

namespace qir {
namespace {

constexpr std::string_view kFormsFileCode = "FORM";
constexpr std::uint16_t kFormListWindow = 61;
const std::string_view kTemplateLead = " formulář Windows     "_w;

std::unique_ptr<tFormsFile>& Shared() {
  static std::unique_ptr<tFormsFile> file;
  return file;
}

void CloseAtEnd() {
  // Registers CloseReportFiles only when no end-of-run closer is set yet, so a closer set
  // elsewhere is kept.
  if (!CloseReportFilesAtEnd) CloseReportFilesAtEnd = CloseReportFiles;
}

// Looks for a field by its exact name among the file's fields and gives its position, or -1 when
// no field has that name.
int FieldIndex(const tSoubor& file, std::string_view name) {
  for (std::size_t i = 0; i < file.Fields.size(); ++i)
    if (file.Fields[i].Name == name) return static_cast<int>(i);
  return -1;
}

tFormListEntry EntryOf(const tVetaFormular& r) {
  tFormListEntry e;
  e.Typ = r.Typ;
  e.Druh = r.Druh;
  e.Nazev = r.Nazev;
  e.Popis1 = r.Popis1;
  e.Popis2 = r.Popis2;
  return e;
}

// The form's text as lines: trailing blanks removed, an empty line one blank.
std::vector<Str> FormTextLines(std::string_view text) {
  std::vector<Str> lines;
  std::size_t start = 0;
  // The loop runs while start <= size, so text without a final newline still yields its last line;
  // for example "A\r\n\nB" gives "A", " ", "B".
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const bool last = end >= text.size();
    // A trailing newline leaves one more empty piece at the end. It is skipped unless it would be
    // the only line, so "A\n" gives just "A" and empty text gives one " ".
    if (!(last && line.empty() && !lines.empty())) {
      // A line longer than a Str can hold is cut to its capacity before its trailing blanks are
      // trimmed.
      Str l = TrimRightStr(line.substr(0, std::min<std::size_t>(line.size(), Str::capacity())));
      if (l.empty()) l = " ";
      lines.push_back(l);
    }
    if (last) break;
    start = end + 1;
  }
  return lines;
}

// The list of the choice: the lines of the entries.
class tFormListWindow final : public TRolMem {
 public:
  tFormListWindow(const std::vector<tFormListEntry>& entries, QWidget* parent)
      : TRolMem(parent), entries_(entries) {}
  bool OpenSource() override { return true; }
  // Rows are numbered from 1, and a row outside the entries gives an empty line.
  void NextLine(int n, Str& line) override {
    line.clear();
    if (n >= 1 && static_cast<std::size_t>(n) <= entries_.size()) line = FormListLine(entries_[n - 1]);
  }

 private:
  // Refers to the caller's entries, which must outlive the window.
  const std::vector<tFormListEntry>& entries_;
};

}  // namespace

// ---------------------------------------------------------------------------
// The file

tFormsFile::tFormsFile(std::string_view directory) : directory_(directory) {}

void tFormsFile::DefineFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                            tKeyTable& keys) {
  // Starts from the defaults of DefineNoFile, then overrides the name, description and record
  // length, and also the keys when the catalog has the file code.
  DefineNoFile(name, description, recordLength, keyCount, keys);
  YearDir = directory_;
  // The name is the code followed by the fiscal year's directory name, cut to 8 characters.
  name = (Str(kFormsFileCode) + FiscalYearDirName).view().substr(0, 8);
  description = "Soubor tiskových formulářů systému QIR"_w;
  recordLength = sizeof(tVetaFormular);
  if (const tFileCatalogEntry* entry = FindFileCatalogEntry(kFormsFileCode, true)) {
    keys = KeyTableOf(*entry);
    keyCount = KeyCountOf(*entry);
  }
  DescribeRecordFields<tVetaFormular>("", *this);
}

Str tFormsFile::BuildKey(std::int16_t index, const void* source) {
  const auto& r = *static_cast<const tVetaFormular*>(source);
  switch (index) {
    case 1:
      // Key 1 orders by type text and then name, key 2 by name only, and key 3 by the type number
      // of width 5 and then name; key 4 puts the kind between those two. Any other index goes to
      // the base class.
      return CollationKey(r.TypStr, 20) + CollationKey(r.Nazev, 30);
    case 2:
      return CollationKey(r.Nazev, 30);
    case 3:
      return IntToStrZ(r.Typ, 5) + CollationKey(r.Nazev, 30);
    case 4:
      return IntToStrZ(r.Typ, 5) + WordToStrZ(r.Druh, 5) + CollationKey(r.Nazev, 30);
    default:
      return tSoubor::BuildKey(index, source);
  }
}

bool tFormsFile::GetRec(std::int32_t recNo, void* buffer) {
  // The memo texts are cleared first, so a failed read leaves no text from the previous record.
  Obsah.clear();
  Kompilace.clear();
  if (!tSoubor::GetRec(recNo, buffer)) return false;
  std::string utf8;
  // Each memo is read only when the file has a field of that name, and its UTF-8 content is
  // converted with FromUtf8. A missing field or a failed read leaves the text empty.
  if (const int f = FieldIndex(*this, "OBSAH"); f >= 0 && ReadMemo(recNo, f, utf8)) Obsah = FromUtf8(utf8);
  utf8.clear();
  if (const int f = FieldIndex(*this, "KOMPILACE"); f >= 0 && ReadMemo(recNo, f, utf8))
    Kompilace = FromUtf8(utf8);
  return true;
}

// Gives the memo text for OBSAH or KOMPILACE from the members, not from the record buffer. Any
// other field, and any index out of range, gives false.
bool tFormsFile::MemoText(int field, const void*, std::string& utf8Text) {
  if (field < 0 || static_cast<std::size_t>(field) >= Fields.size()) return false;
  const auto& name = Fields[static_cast<std::size_t>(field)].Name;
  if (name == "OBSAH") {
    utf8Text = ToUtf8(Obsah);
    return true;
  }
  if (name == "KOMPILACE") {
    utf8Text = ToUtf8(Kompilace);
    return true;
  }
  return false;
}

// Builds the same key as index 3, so FindKey(3, ...) finds a form by its type and name.
Str FormKeyOfName(int type, std::string_view name) { return IntToStrZ(type, 5) + CollationKey(name, 30); }

tFormsFile* OpenSharedFormsFile() {
  // Once opened, the file is reused. A failure is not remembered, so the next call tries to open
  // it again.
  if (Shared()) return Shared().get();
  str79 dir;
  if (!YearDataDir(ProgramInstallRecord.CA_C_Cesta, dir, true)) return nullptr;
  auto file = std::make_unique<tFormsFile>(dir);
  // A file that fails Init, or is not both Ok and Opened, is freed by the unique_ptr and nullptr
  // is returned.
  if (!file->Init(2, 2) || !file->Ok || !file->Opened) return nullptr;
  Shared() = std::move(file);
  FormsFileOpen = true;
  CloseAtEnd();
  return Shared().get();
}

// Closes the shared file if it is open, and closes the template list. When nothing is open, a call
// only clears the flag and closes the template list.
void CloseReportFiles() {
  if (Shared()) {
    Shared()->Done();
    Shared().reset();
  }
  FormsFileOpen = false;
  CloseTemplateList();
}

// Words are separated by a blank or a dot and are counted from 1; for example n=2 in "abc def.x"
// gives "DEF". A text with fewer words gives an empty Str.
Str NthWord(int n, std::string_view text) {
  std::size_t start = 0;
  for (int i = 1; i < n; ++i) {
    while (start < text.size() && text[start] != ' ' && text[start] != '.') ++start;
    if (start >= text.size()) return Str();
    ++start;
  }
  std::size_t end = start;
  while (end < text.size() && text[end] != ' ' && text[end] != '.') ++end;
  if (start > text.size()) return Str();
  return TrimStr(UpperStr(text.substr(start, end - start)));
}

Str FormListLine(const tFormListEntry& entry) {
  // A Windows template shows under a fixed lead with its template line. Any other entry shows its
  // type name padded to 20, then its name in upper case, then both descriptions.
  if (entry.Typ == kWindowsFormType) return Str(kTemplateLead) + entry.WinName;
  return " " + PadRight(TypeName(entry.Typ), 20) + " " + UpperStrCz(entry.Nazev) + " " + entry.Popis1 + " " +
         entry.Popis2;
}

// ---------------------------------------------------------------------------
// TFormFile

TFormFile::TFormFile() = default;
TFormFile::~TFormFile() = default;

// The fields are reset to their defaults before the forms file is opened. If it cannot be opened,
// an error is shown and false is returned before AfterOpen runs.
bool TFormFile::Init(tSoubor* headerFile, tSoubor* linesFile, void* extra, tNotesFile* notesFile) {
  HeaderFile = headerFile;
  LinesFile = linesFile;
  Extra = extra;
  NotesFile = notesFile;
  OwnNotesFile = false;
  HeaderKeyIndex = 1;
  TextFileName.clear();
  WindowsFormName.clear();
  ListForms = true;
  ListTemplates = true;
  if (!OpenSharedFormsFile()) {
    ShowErrorMessage("Nelze otevřít soubor formulářů. Funkce tisku nebude provedena"_w);
    return false;
  }
  AfterOpen();
  // When no notes file is given, one of NotesKind() is opened and owned, so Done closes it. If
  // that open fails, NotesFile stays null.
  if (!notesFile) {
    ownNotesFile_ = OpenNotesFile(NotesKind());
    if (ownNotesFile_) {
      NotesFile = ownNotesFile_.get();
      OwnNotesFile = true;
    }
  }
  return true;
}

void TFormFile::Done() {
  // Only a notes file opened by Init is closed; one passed in by the caller is left open.
  if (OwnNotesFile && ownNotesFile_) {
    ownNotesFile_->Done();
    ownNotesFile_.reset();
    NotesFile = nullptr;
    OwnNotesFile = false;
  }
}

std::size_t TFormFile::BuildFormList(std::uint8_t type, std::uint16_t kindMask, bool listForms,
                                     bool listTemplates) {
  // The vault copy of the list is rewritten: all earlier items of the group are deleted, then each
  // entry is written under its position in Entries.
  tVaultFile* vault = DocumentVault.get();
  if (vault) VaultDelete(vault, MakeVaultKey(kFormListGroup, kAllItems));
  Entries.clear();
  auto add = [&](const tFormListEntry& e) {
    if (vault)
      VaultWrite(vault, MakeVaultKey(kFormListGroup, static_cast<std::uint16_t>(Entries.size())), &e,
                 sizeof e);
    Entries.push_back(e);
  };
  const Str prefix = IntToStrZ(type, 5);
  tFormsFile* file = Shared().get();
  if (listForms && file) {
    std::int32_t recNo = 0;
    Str key = prefix;
    // Walks index 3 from the first key with the type prefix for as long as keys still start with
    // it. A form of kind 0 matches every mask; any other form needs a bit in common with kindMask.
    bool found = file->SearchKey(3, recNo, key);
    while (found && key.view().substr(0, prefix.size()) == prefix.view()) {
      tVetaFormular r{};
      if (file->GetRec(recNo, &r) && (r.Druh == 0 || (r.Druh & kindMask) != 0)) add(EntryOf(r));
      found = file->NextKey(3, recNo, key);
    }
  }
  if (listTemplates && BuildTemplateList()) {
    tWorkFile* list = TemplateList();
    std::int32_t recNo = 0;
    Str key = prefix;
    bool found = list && list->UsedRecs() > 0 && list->SearchKey(1, recNo, key);
    while (found && key.view().substr(0, prefix.size()) == prefix.view()) {
      tTemplateRecord t;
      if (list->GetRec(recNo, &t)) {
        // A template's kind is the second word of its line. A line with no second word is listed
        // under any mask.
        const Str kindName = NthWord(2, t.Radek);
        const std::uint16_t d = KindNumber(type, kindName);
        if ((d & kindMask) != 0 || kindName.empty()) {
          tFormListEntry e;
          e.Typ = kWindowsFormType;
          e.Druh = d;
          e.WinName = t.Radek;
          add(e);
        }
      }
      found = list->NextKey(1, recNo, key);
    }
  }
  return Entries.size();
}

std::uint16_t TFormFile::ChooseFromList(std::string_view title, std::uint8_t type, std::uint16_t kindMask) {
  BuildFormList(type, kindMask, ListForms, ListTemplates);
  // A single entry is taken as chosen, at index 0, without showing the window. An empty list still
  // opens the window with its empty-list text.
  if (Entries.size() == 1) return 0;
  tFormListWindow list(Entries, MainForm());
  if (!list.Init(70, 10, title, " Formulář             název, popř. popis"_w, kFormListWindow)) {
    list.Done();
    return kNoFormChosen;
  }
  list.EmptyListText = "Požadovaný typ tiskového formuláře dosud neexistuje"_w;
  const int result = list.Execute();
  // Any result other than OK, or a selection outside the entries, counts as no choice and is
  // returned as kNoFormChosen.
  const int chosen = result == mrOk ? list.Selected() : -1;
  list.Done();
  if (chosen < 0 || static_cast<std::size_t>(chosen) >= Entries.size()) return kNoFormChosen;
  return static_cast<std::uint16_t>(chosen);
}

bool TFormFile::Choose(std::string_view title, std::uint8_t type, std::uint16_t kindMask) {
  const std::uint16_t index = ChooseFromList(title, type, kindMask);
  if (index == kNoFormChosen) return false;
  ChosenEntry = Entries[index];
  return true;
}

void TFormFile::PrintEntry(const tFormListEntry& entry, std::string_view rest) {
  // Builds the script line "type [name] rest" that RunFormLine runs.
  RunFormLine(TypeName(entry.Typ) + " [" + entry.Nazev + "] " + rest);
}

bool TFormFile::ChooseForm(std::string_view title, std::uint8_t type, std::string_view rest,
                           std::uint16_t kindMask) {
  WindowsFormName.clear();
  if (!Choose(title, type, kindMask)) return false;
  // A Windows template is not run here. Its name is left in WindowsFormName and false is returned,
  // so the caller prints it itself.
  if (ChosenEntry.Typ == kWindowsFormType) {
    WindowsFormName = TrimStr(ChosenEntry.WinName);
    return false;
  }
  PrintEntry(ChosenEntry, rest);
  return true;
}

void TFormFile::OpenNamedForm(std::string_view name, std::uint8_t type, std::uint16_t kindMask,
                              std::string_view title, std::string_view rest) {
  WindowsFormName.clear();
  tFormListEntry entry;
  // A non-blank name that is found among the forms of the type is run without asking; otherwise
  // the user chooses from the list.
  if (!TrimStr(name).empty() && FindFormEntry(type, name, entry)) {
    PrintEntry(entry, rest);
    return;
  }
  if (!Choose(title, type, kindMask)) return;
  if (ChosenEntry.Typ == kWindowsFormType) {
    WindowsFormName = TrimStr(ChosenEntry.WinName);
    return;
  }
  PrintEntry(ChosenEntry, rest);
}

void TFormFile::GetFormTitle(std::string_view title, std::uint8_t type, Str& out, std::uint16_t kindMask) {
  out.clear();
  WindowsFormName.clear();
  if (!Choose(title, type, kindMask)) return;
  if (ChosenEntry.Typ == kWindowsFormType) {
    WindowsFormName = TrimStr(ChosenEntry.WinName);
    out = WindowsFormName;
  } else {
    out = ChosenEntry.Nazev;
  }
}

bool TFormFile::FindFormEntry(std::uint8_t type, std::string_view name, tFormListEntry& entry) {
  tFormsFile* file = Shared().get();
  if (!file) return false;
  std::int32_t recNo = 0;
  if (!file->FindKey(3, recNo, FormKeyOfName(type, name).view())) return false;
  tVetaFormular r{};
  if (!file->GetRec(recNo, &r)) return false;
  entry = EntryOf(r);
  return true;
}

void TFormFile::RunFormLine(std::string_view line) {
  std::string_view name;
  // The text after the last "]" is left-trimmed and passed to the runner along with the line. A
  // line without "]" passes an empty text.
  if (const std::size_t at = line.rfind(']'); at != std::string_view::npos) name = line.substr(at + 1);
  TScriptRunner runner;
  runner.Init(this, TrimLeftStr(name));
  runner.TextFileName = TextFileName;
  // The line is cut to a Str's capacity before it becomes the runner's only line.
  runner.Lines.emplace_back(line.substr(0, std::min<std::size_t>(line.size(), Str::capacity())));
  runner.Run();
}

void TFormFile::PrintNamedForm(int type, std::string_view name, std::string_view rest, TTextListing* listing,
                               tAcronymCollection* acronyms, std::vector<Str>* scriptLines) {
  auto fail = [&](std::string_view text) {
    if (listing) listing->WriteLine(Str(text) + name);
  };
  tFormsFile* file = Shared().get();
  std::int32_t recNo = 0;
  // A missing file, a negative type or an unknown name is reported on the listing, when one is
  // given, followed by the name.
  if (!file || type < 0 || !file->FindKey(3, recNo, FormKeyOfName(type, name).view())) {
    fail("Nebyl nalezen formulář :"_w);
    return;
  }
  tVetaFormular r{};
  if (!file->GetRec(recNo, &r)) {
    fail("Nelze přečíst (GetRec) formulář :"_w);
    return;
  }
  const tFormListEntry entry = EntryOf(r);
  const std::vector<Str> lines = FormTextLines(file->Obsah);
  // For a type 4 form, tAkroOpis first prints a page using the notes file; PrintForm then runs for
  // every type.
  if (type == 4) {
    tAkroOpisPtr reader(new tAkroOpis());
    reader->Init(NotesFile, NotesKind(), lines, listing, acronyms, scriptLines, entry);
    reader->PrintPage();
  }
  PrintForm(rest, lines, entry, listing, acronyms, scriptLines);
}

}  // namespace qir
