/*
 * Lists the SQL queries of the report directory and runs, edits, copies, renames and deletes them.
 * OpenFile reserves a temporary work file, tSouborDotazu, and fills it with one record per ".SQL"
 * file. Each record is keyed by the name upper-cased over ASCII and padded to 255. The browser
 * tRolovaniDotazu shows that file through its row buffers. Each action changes the query files in
 * the directory first and updates the work file only afterwards. CloseFile deletes the work file.
 * ShowUserSqlOutputs runs the list as Init, Execute and Done.
 */
#include "reports/a_SQL.h"

#include <QFileDialog>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <cstring>
#include <filesystem>

#include "base/Cp1250.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "records/Paths.h"
#include "reports/A_SQL_ed.h"
#include "shell/BANKA.h"
#include "shell/InstallFiles.h"
#include "shell/SuiteModules.h"
#include "ui/Bmp.h"
#include "ui/Dialog.h"
#include "ui/Fonts.h"
#include "ui/Keys.h"
#include "ui/ModalRun.h"
#include "ui/Progress.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {

// The work file's record length and its two-field description both rely on this layout.
static_assert(sizeof(tVetaDotazu) == 267 && kFieldCount<tVetaDotazu> == 2);

namespace {

constexpr std::string_view kCaption = "Editace uživatelsky definovaných výstupů (pomocí jazyka SQL) "_w;
constexpr std::string_view kHeader = " Dotazy SQL";
constexpr std::string_view kMode = "ZINS_ENTER_DEL_KOPIE_ESC_";
// The files that belong to a query; deleting the query erases all three.
constexpr std::string_view kSuffixes[] = {".SQL", " SQL.pts", " SQL.bak"};
// Extra width, beyond the text and icon, of the run button that PlaceOwnButtons sets.
constexpr int kRunButtonMargin = 24;

std::string UpperAscii(std::string_view s) {
  std::string u(s);
  // Only a to z are raised. Czech letters keep their case, so "čaj" and "Čaj" give different keys.
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return u;
}

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

void ShowError2(std::string_view text, std::string_view second) {
  Ui().ShowMessage(MessageKind::Error, text, second);
}

bool QueryExists(std::string_view name) {
  // The search ignores letter case, so "abc" finds "ABC.SQL".
  return !FindFileNoCase(ReportDirectory(), std::string(name) + ".SQL").empty();
}

// The failure text of a copy (CopyFileWithProgress's code).
Str CopyFailure(std::int32_t code) {
  // The two codes with texts of their own get those texts; any other code goes to strerror.
  if (code == 20) return "Kopie není úplná."_w;
  if (code == 8) return "Nedostatek paměti."_w;
  return FromUtf8(std::strerror(code));
}

enum class tNameAsk { Insert, Copy, Rename };

// The name dialogs of insert, copy and rename. Asks again after a refused
// name; false on Esc, and for a rename to the same name.
bool AskQueryName(tNameAsk ask, std::string_view current, Str& name) {
  // Declared outside the loop, so after a refused name the dialog opens again showing what was
  // typed.
  ShortStr<200> typed;
  for (;;) {
    TDialogQIR dialog;
    const bool insert = ask == tNameAsk::Insert;
    // Copy and rename add a label with the current name, which takes two more rows.
    const int rows = insert ? 5 : 7;
    const std::string_view caption = insert                  ? "Zadejte název dotazu SQL"_w
                                     : ask == tNameAsk::Copy ? "Zadejte název nového dotazu SQL"_w
                                                             : "Zadejte nový název dotazu SQL"_w;
    const std::string_view prompt = insert                  ? "&Název dotazu SQL : "_w
                                    : ask == tNameAsk::Copy ? "&Zkopírovat s názvem : "_w
                                                            : "&Přejmenovat na : "_w;
    dialog.Setup(0, 0, 70, rows, caption, "");
    int row = 2;
    if (!insert) {
      dialog.InsertLabel(2, 2, "Dotaz SQL [" + Str(current) + "]", "");
      row = 4;
    }
    dialog.InsertPrvek(2, static_cast<std::uint16_t>(row), 200, 0, dtString, "/L40", &typed, sizeof typed,
                       prompt, "");
    dialog.InsertButtons(0, rows - 1, "  &O.K.  ", "potvrzení"_w, 0, rows - 1, "", "odchod"_w);
    if (!dialog.Execute()) return false;
    name = TrimStr(typed);
    // The comparison ignores ASCII case, so renaming "abc" to "ABC" counts as no change. It stops
    // here before QueryExists would refuse the name as taken.
    if (ask == tNameAsk::Rename && UpperAscii(name) == UpperAscii(current)) {
      ShowInfoMessage("Název dotazu SQL nebyl změněn."_w);
      return false;
    }
    // CheckQueryName has already shown why the name was refused, so the dialog simply asks again.
    if (!CheckQueryName(name)) continue;
    if (QueryExists(name)) {
      ShowError2("Daný dotaz SQL existuje !"_w, "Zadejte nové jméno."_w);
      continue;
    }
    return true;
  }
}

}  // namespace

// Fills the 255-character key that DefineFile declares. For example, "abc" gives "ABC" followed by
// 252 spaces.
Str QueryListKey(std::string_view name) { return PadRight(UpperAscii(name.substr(0, 255)), 255); }

bool CheckQueryName(std::string_view name) {
  if (name.empty()) {
    ShowError2("Název dotazu SQL není zadán."_w, "Opravte jméno."_w);
    return false;
  }
  // "." first: the name would end there. "/" and "\" would put the files
  // into another directory, where the list never shows them.
  std::size_t bad = name.find('.');
  // Control characters and slashes are looked for only when the name has no dot. For "a/b.c", the
  // dot is the character reported.
  if (bad == std::string_view::npos)
    for (std::size_t i = 0; i < name.size() && bad == std::string_view::npos; ++i) {
      const auto c = static_cast<unsigned char>(name[i]);
      if (c == '/' || c == '\\' || c < 32 || c == 127) bad = i;
    }
  if (bad != std::string_view::npos) {
    const auto c = static_cast<unsigned char>(name[bad]);
    // A control character is shown by its code; a tab, for example, shows as "#9".
    const Str shown = c < 32 || c == 127 ? Str("#" + std::to_string(c)) : Str(name.substr(bad, 1));
    ShowError2("V názvu dotazu SQL se nesmí vyskytovat znak \""_w + shown + "\" !", "Opravte jméno."_w);
    return false;
  }
  // The longest file of the query must keep its whole path.
  if (ReportDirectory().size() + name.size() + std::string_view(" SQL.pts").size() > Str::capacity()) {
    ShowError2("Název dotazu SQL je pro adresář výstupů příliš dlouhý."_w, "Opravte jméno."_w);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// The work file

tSouborDotazu::~tSouborDotazu() = default;

bool tSouborDotazu::Reserve() {
  // The reserving file must exist: an empty name, or a name with no file, means the work file
  // cannot be placed.
  reserved_ = MakeTempFileName(WorkDir, "SQ");
  // The name is reserved by a file of its own; none means the directory
  // takes no file.
  return !reserved_.empty() && FileExists(reserved_);
}

void tSouborDotazu::DefineFile(Str& name, Str& description, std::int32_t& recordLength,
                               std::uint8_t& keyCount, tKeyTable& keys) {
  // The base definition comes first, and the lines below override its directory, name, record and
  // key.
  DefineNoFile(name, description, recordLength, keyCount, keys);
  YearDir = WorkDir;
  const std::size_t cut = reserved_.view().find_last_of("\\/");
  // Only the file-name part of the reserved path is kept, because YearDir supplies the directory.
  name = cut == std::string_view::npos ? reserved_ : Str(reserved_.view().substr(cut + 1));
  description = "Pracovní soubor pro rolovaní dotazů SQL"_w;
  recordLength = sizeof(tVetaDotazu);
  keyCount = 1;
  // A single key, 255 long, with no duplicates. AddQuery therefore finds a name that differs only
  // in case instead of adding it a second time.
  keys[1].Length = 255;
  keys[1].Duplicates = 0;
  DescribeRecordFields<tVetaDotazu>({}, *this);
}

Str tSouborDotazu::BuildKey(std::int16_t index, const void* source) {
  if (index == 1) return QueryListKey(static_cast<const tVetaDotazu*>(source)->JMENO);
  // Index -1 is left to the base class, and any other index gets an empty key.
  return index == -1 ? tSoubor::BuildKey(index, source) : Str();
}

// ---------------------------------------------------------------------------
// The list

tRolovaniDotazu::tRolovaniDotazu(QWidget* parent) : TBrowser(parent) {
  ModuleLetter = RunningModuleLetter();
  ReportDir = ReportDirectory();
  ExtraKey = vkReturn;
  // A double click runs the query as Enter does, in every access mode.
  disconnect(ListBox, &QListWidget::doubleClicked, this, nullptr);
  connect(ListBox, &QListWidget::doubleClicked, this, [this] {
    CurrentRow = ListBox->currentRow() + 1;
    RunQuery();
  });
}

tRolovaniDotazu::~tRolovaniDotazu() = default;

bool tRolovaniDotazu::OpenFile() {
  // Lock(1) is taken on the work file before anything is added to it; CloseFile releases it and
  // deletes the file.
  if (!File.Reserve() || !File.Init(3, 1) || !File.Lock(1)) {
    ShowError2("Nelze založit pomocný soubor."_w, " Funkci nelze provést."_w);
    return false;
  }
  DataFile = &File;
  FillFromDirectory();

  // Each tool button returns focus to the list before its action, so the list's keys keep working
  // after a click.
  const auto tool = [this](int n, tPicture picture, const char* hint, void (tRolovaniDotazu::*action)()) {
    QToolButton* b = AddToolButton(n);
    SetPicture(*b, picture);
    b->setToolTip(U(hint));
    connect(b, &QToolButton::clicked, this, [this, action] {
      ListBox->setFocus();
      (this->*action)();
    });
    return b;
  };
  ButtonFiltr = tool(4, tPicture::Filter, "zrušení/nastavení filtru dotazů pro moduly <Ctrl F>",
                     &tRolovaniDotazu::ToggleFilter);
  ButtonKopieZeSouboru =
      tool(3, tPicture::Import, "kopie ze zadaného dotazu SQL <Ctrl V>", &tRolovaniDotazu::CopyFromFile);
  ButtonPrejmenovani =
      tool(2, tPicture::Rename, "přejmenování dotazu SQL <Ctrl R>", &tRolovaniDotazu::RenameQuery);
  ButtonSpustit = new QPushButton(QStr("Spustit dotaz SQL"), PanelNastroju);
  QFont bold = RoleFont(tFontRole::Message);
  bold.setBold(true);
  ButtonSpustit->setFont(bold);
  ButtonSpustit->setIcon(Picture(tPicture::RunQuery));
  ButtonSpustit->setToolTip(U("spuštění dotazu SQL (vygenerování dat do tabulky) <Enter>"));
  ButtonSpustit->setFocusPolicy(Qt::NoFocus);
  // Without auto-default, the run button does not take Enter from the list, where Enter runs
  // through ExtraKey.
  ButtonSpustit->setAutoDefault(false);
  connect(ButtonSpustit, &QPushButton::clicked, this, [this] {
    ListBox->setFocus();
    RunQuery();
  });
  return true;
}

void tRolovaniDotazu::FillFromDirectory() {
  std::error_code ec;
  const std::string native = NativePath(ReportDir.empty() ? Str(".") : ReportDir);
  // Errors are read through codes rather than exceptions, and an unreadable directory just leaves
  // the list empty.
  for (std::filesystem::directory_iterator it(native, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code e;
    if (it->is_directory(e)) continue;
    const std::string utf8 = it->path().filename().string();
    const std::string file = FromUtf8(utf8);
    // A name that does not convert to windows-1250 and back unchanged is skipped, and so is any
    // name that is not something followed by ".SQL" in any case.
    if (ToUtf8(file) != utf8 || file.size() <= 4 || UpperAscii(file.substr(file.size() - 4)) != ".SQL")
      continue;
    // A name whose path would be cut cannot be opened by it.
    if (ReportDir.size() + file.size() + 4 > Str::capacity()) continue;
    std::int32_t recNo = 0;
    AddQuery(file.substr(0, file.size() - 4), recNo);
  }
}

Str tRolovaniDotazu::AddQuery(std::string_view name, std::int32_t& recNo) {
  recNo = 0;
  // An empty key, with recNo 0, means no record was added: either the ".SQL" file is missing or
  // AddRec failed.
  if (!QueryExists(name)) return Str();
  tVetaDotazu r{};
  r.JMENO = name;
  std::string modules;
  ReadQueryModules(name, modules);
  r.MODULY = modules;
  const Str key = QueryListKey(name);
  std::int32_t found = 0;
  // Names that differ only in letter case share one key: the first one stays.
  if (File.FindKey(1, found, key)) {
    recNo = found;
    return key;
  }
  if (!File.AddRec(recNo, &r)) return Str();
  return key;
}

bool tRolovaniDotazu::SetLength_BufferOfRecord_BufferOfHash() {
  try {
    // One entry more than BufferRows, since rows are counted from 1, as in CurrentName.
    BufferOfRecord.assign(static_cast<std::size_t>(BufferRows) + 1, tVetaDotazu{});
    BufferOfHash.assign(static_cast<std::size_t>(BufferRows) + 1, 0);
  } catch (const std::bad_alloc&) {
    ShowErrorMessage(Str("Problém při inicializaci bufferu údajů.\r\r"_w) + kCaption);
    return false;
  }
  return true;
}

void tRolovaniDotazu::CloseFile() {
  DataFile = nullptr;
  File.UnLock();
  // The work file is deleted once the list closes, so it is rebuilt from the directory on every
  // opening.
  File.DeleteFile();
}

void tRolovaniDotazu::ApplyAccessRights() {
  CheckCodeListRights(kQueryListRightsCode, AccessMode);
  TBrowser::ApplyAccessRights();
  // View-only: the queries run, nothing changes them.
  const bool full = AccessMode != kAccessViewOnly;
  if (ButtonKopieZeSouboru) ButtonKopieZeSouboru->setEnabled(full);
  if (ButtonPrejmenovani) ButtonPrejmenovani->setEnabled(full);
}

bool tRolovaniDotazu::AcceptRecord() {
  RecordRead = false;
  // With the filter off, or with the module letter '#', every query is shown.
  if (!ModuleFilter || ModuleLetter == '#') return true;
  if (!File.GetRec(CurrentRecNo, &scratch_)) return false;
  // A record that cannot be read is hidden. Otherwise the query is shown when its MODULY,
  // upper-cased over ASCII, contains the module letter.
  return UpperAscii(scratch_.MODULY).find(ModuleLetter) != std::string::npos;
}

void tRolovaniDotazu::LoadRow(int n) {
  File.GetRec(CurrentRecNo, &BufferOfRecord[static_cast<std::size_t>(n)]);
  // BufferOfHash holds each row's record number, which editing and deleting use to reach the
  // record.
  BufferOfHash[static_cast<std::size_t>(n)] = CurrentRecNo;
}

void tRolovaniDotazu::CopyRow(int from, int to) {
  BufferOfRecord[static_cast<std::size_t>(to)] = BufferOfRecord[static_cast<std::size_t>(from)];
  BufferOfHash[static_cast<std::size_t>(to)] = BufferOfHash[static_cast<std::size_t>(from)];
}

void tRolovaniDotazu::FormatLine(int row, Str& line) {
  line = " " + BufferOfRecord[static_cast<std::size_t>(row)].JMENO;
}

void tRolovaniDotazu::KeyOfRow(int row, Str& key) {
  key = QueryListKey(BufferOfRecord[static_cast<std::size_t>(row)].JMENO);
}

Str tRolovaniDotazu::CurrentName() {
  // Returns an empty name when the list is empty or CurrentRow falls outside the filled buffer
  // rows.
  if (RecordCount <= 0 || CurrentRow < 1 || CurrentRow >= static_cast<int>(BufferOfRecord.size()))
    return Str();
  return BufferOfRecord[static_cast<std::size_t>(CurrentRow)].JMENO;
}

namespace {

void RunQueryFile(std::string_view name) {
  std::string modules;
  std::vector<std::string> lines;
  // The query runs only when it has been loaded.
  if (NactiDotaz(modules, name, lines)) SpustDotaz(lines, name);
}

}  // namespace

void tRolovaniDotazu::RunQuery() {
  const Str name = CurrentName();
  if (name.empty()) return;
  // Controls stay off while the query runs, so no second action can start until it finishes.
  EnableControls(false);
  RunQueryFile(name);
  EnableControls(true);
  if (isVisible()) ListBox->setFocus();
}

void tRolovaniDotazu::ExtraKeyAction() {
  Command = 0;
  RunQuery();
}

void tRolovaniDotazu::ZpracujRadek(int row, Str& key, std::int32_t& recNo) {
  if (Command != cmCtrlEnter) {
    // The browser has switched the controls off for the action.
    RunQueryFile(CurrentName());
    key = QueryListKey(CurrentName());
    NothingDone = true;
    return;
  }
  // A copy is taken before EditQuery, which keeps the name and record number this edit started
  // from.
  const tVetaDotazu current = BufferOfRecord[static_cast<std::size_t>(row)];
  recNo = BufferOfHash[static_cast<std::size_t>(row)];
  EditQuery(current.JMENO, false);
  tVetaDotazu r = current;
  std::string modules;
  // Modules are read again after editing, so the record holds what the edited file now says.
  ReadQueryModules(current.JMENO, modules);
  r.MODULY = modules;
  File.PutRec(recNo, &r);
  key = QueryListKey(current.JMENO);
}

void tRolovaniDotazu::PridejVetu(Str& key, std::int32_t& recNo) {
  key.clear();
  recNo = 0;
  Str name;
  if (Command == cmAltF7) {
    const Str source = CurrentName();
    if (source.empty() || !AskQueryName(tNameAsk::Copy, source, name)) {
      NothingDone = true;
      return;
    }
    const Str target = ReportDir + name + ".SQL";
    // Copies from the current query's own ".SQL" file to the new name in the report directory.
    const std::int32_t code = CopyFileWithProgress(QueryFile(source, ".SQL"), target);
    if (code != 0) {
      ShowError2("Dotaz SQL nelze zkopírovat ["_w + target + "].", CopyFailure(code));
      NothingDone = true;
      return;
    }
    const Str layout = FindFileNoCase(ReportDir, source + " SQL.pts");
    // A failed copy of the layout file is not reported.
    if (!layout.empty()) CopyFileWithProgress(layout, ReportDir + name + " SQL.pts");
    EditQuery(name, false);
  } else {
    if (!AskQueryName(tNameAsk::Insert, "", name)) {
      NothingDone = true;
      return;
    }
    EditQuery(name, true);
  }
  // If no ".SQL" file of the new name exists after the editor closes, the key is empty and nothing
  // is added.
  key = AddQuery(name, recNo);
  if (key.empty()) NothingDone = true;
}

void tRolovaniDotazu::ZrusVetu(int row) {
  if (RecordCount <= 0 || !ConfirmDeleteRecord()) {
    NothingDone = true;
    return;
  }
  const Str name = BufferOfRecord[static_cast<std::size_t>(row)].JMENO;
  std::int32_t recNo = BufferOfHash[static_cast<std::size_t>(row)];
  // Each file is searched case-insensitively, and a failed erase shows up only through the check
  // that follows.
  for (const std::string_view suffix : kSuffixes) {
    const Str file = FindFileNoCase(ReportDir, name + suffix);
    if (!file.empty()) EraseFile(file);
  }
  // A query whose file stays is not taken off the list.
  const Str left = FindFileNoCase(ReportDir, name + ".SQL");
  if (!left.empty()) {
    ShowError2("Dotaz SQL nelze zrušit ["_w + left + "].", "");
    NothingDone = true;
    return;
  }
  // The record is deleted only while it is locked; if the lock fails, the files are already gone
  // but the record stays.
  if (!File.LockRec(1, recNo)) {
    NothingDone = true;
    return;
  }
  File.DeleteRec(recNo);
  File.UnLockRec(recNo);
}

void tRolovaniDotazu::ShowAgainAt(std::string_view name) {
  // Counts again because actions outside the browser's own steps may have added records or changed
  // their names.
  RecordCount = CountRecords();
  if (RecordCount <= 0) {
    LastRow = 0;
    CurrentRow = 1;
    ListBox->clear();
    RedrawList();
    return;
  }
  RelocateAfterAction(QueryListKey(name), 0);
}

void tRolovaniDotazu::ToggleFilter() {
  const Str name = CurrentName();
  // The name is taken before the toggle, so the same query stays current whenever it is still
  // shown.
  ModuleFilter = !ModuleFilter;
  ShowAgainAt(name);
}

void tRolovaniDotazu::CopyFromFile() {
  if (AccessMode == kAccessViewOnly) return;
  const Str current = CurrentName();
  EnableControls(false);
  QFileDialog dialog(this, QStr("Vyberte zdrojový dotaz pro kopii"_w), QStr(ReportDir));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  // Character classes make the filter match ".sql" in any letter case.
  dialog.setNameFilter(QStr("Dotazy SQL (*.[Ss][Qq][Ll])"));
  Str chosen;
  const bool picked = RunModal(dialog) == mrOk && !dialog.selectedFiles().isEmpty() &&
                      PathText(dialog.selectedFiles().front().toStdString(), chosen) && chosen.size() > 4;
  Str name;
  if (picked) {
    // Removes the 4-character extension and splits what remains into directory and name. The
    // layout file is then looked for beside the source.
    const Str source = chosen.view().substr(0, chosen.size() - 4);
    const std::size_t cut = source.view().find_last_of("\\/");
    const Str sourceDir = cut == std::string_view::npos ? Str() : Str(source.view().substr(0, cut + 1));
    const Str sourceName = cut == std::string_view::npos ? source : Str(source.view().substr(cut + 1));
    if (AskQueryName(tNameAsk::Copy, sourceName, name)) {
      const Str target = ReportDir + name + ".SQL";
      const std::int32_t code = CopyFileWithProgress(chosen, target);
      if (code != 0) {
        ShowError2("Dotaz SQL nelze zkopírovat ["_w + target + "].", CopyFailure(code));
      } else {
        const Str layout = FindFileNoCase(sourceDir, sourceName + " SQL.PTS");
        if (!layout.empty()) CopyFileWithProgress(layout, ReportDir + name + " SQL.pts");
        std::int32_t recNo = 0;
        AddQuery(name, recNo);
      }
    }
  }
  EnableControls(true);
  // Returns to the query that was current before the copy, not to the new one.
  ShowAgainAt(current);
}

void tRolovaniDotazu::RenameQuery() {
  if (AccessMode == kAccessViewOnly) return;
  const Str old = CurrentName();
  if (old.empty()) return;
  EnableControls(false);
  Str name;
  Str shown = old;
  if (AskQueryName(tNameAsk::Rename, old, name)) {
    const Str from = QueryFile(old, ".SQL");
    const Str to = ReportDir + name + ".SQL";
    if (!RenameFileSafe(from, to)) {
      ShowError2("Dotaz SQL nelze přejmenovat ["_w + from + "].", "");
    } else {
      const Str layout = FindFileNoCase(ReportDir, old + " SQL.pts");
      if (!layout.empty()) RenameFileSafe(layout, ReportDir + name + " SQL.pts");
      std::int32_t recNo = 0;
      // The record is found by the old name's key and rewritten with the new name and the new
      // name's modules.
      if (File.FindKey(1, recNo, QueryListKey(old))) {
        tVetaDotazu r{};
        r.JMENO = name;
        std::string modules;
        ReadQueryModules(name, modules);
        r.MODULY = modules;
        File.PutRec(recNo, &r);
      }
      shown = name;
    }
  }
  EnableControls(true);
  ShowAgainAt(shown);
}

bool tRolovaniDotazu::OwnKey(int key, Qt::KeyboardModifiers modifiers) {
  // Only Ctrl alone counts; Ctrl+Shift+F, for example, goes to the browser.
  if (modifiers != Qt::ControlModifier) return false;
  switch (key) {
    case Qt::Key_F:
      ToggleFilter();
      break;
    case Qt::Key_V:
      CopyFromFile();
      break;
    case Qt::Key_R:
      RenameQuery();
      break;
    default:
      return false;
  }
  if (isVisible() && ListBox->isEnabled()) ListBox->setFocus();
  return true;
}

bool tRolovaniDotazu::eventFilter(QObject* watched, QEvent* event) {
  // The list's own keys come first: the browser turns every key of an empty
  // list into Insert, and Ctrl+F would search.
  if (watched == ListBox && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (OwnKey(key->key(), key->modifiers())) return true;
  }
  return TBrowser::eventFilter(watched, event);
}

void tRolovaniDotazu::keyPressEvent(QKeyEvent* event) {
  if (OwnKey(event->key(), event->modifiers())) return;
  TBrowser::keyPressEvent(event);
}

void tRolovaniDotazu::resizeEvent(QResizeEvent* event) {
  TBrowser::resizeEvent(event);
  PlaceOwnButtons();
}

void tRolovaniDotazu::PlaceOwnButtons() {
  // Set again on every placement.
  ButtonOprava->setToolTip(QStr("oprava aktuálního záznamu"_w));
  if (!ButtonSpustit) return;
  const int side = PanelNastroju->height();
  const int runWidth = ButtonSpustit->fontMetrics().horizontalAdvance(ButtonSpustit->text()) +
                       ButtonSpustit->iconSize().width() + kRunButtonMargin;
  // Lays buttons out from the right edge. With a panel 800 wide and 30 high and a run button 150
  // wide, the run button sits at x 649, then rename at 619, copy at 589 and filter at 559.
  int x = PanelNastroju->width() - runWidth - 1;
  ButtonSpustit->setGeometry(x, 0, runWidth, side);
  for (QToolButton* b : {ButtonPrejmenovani, ButtonKopieZeSouboru, ButtonFiltr}) {
    x -= side;
    b->setGeometry(x, 0, side, side);
  }
}

// ---------------------------------------------------------------------------
// The menu command

void ShowUserSqlOutputs() {
  SetStatusBarText("Uživatelsky definované výstupy na cestě "_w + TrimStr(ProgramInstallRecord.CA_T_Cesta));
  auto* list = new tRolovaniDotazu(MainForm());
  // Execute runs only after a successful Init, while Done and delete run in either case.
  if (list->Init(82, 0, kCaption, kHeader, kMode, 0)) list->Execute();
  list->Done();
  delete list;
}

// Hooks the command into the main commands.
void InstallUserSqlOutputs() { MainCommands.ShowUserSqlOutputs = ShowUserSqlOutputs; }

}  // namespace qir
