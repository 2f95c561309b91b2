/*
 * Moves marked external addresses between this program's address book and the book of another
 * directory, in either direction. AskDirectory asks for the directory, stores the typed path,
 * checks the path's length and that its drive answers, and logs the path in as an extra login.
 * After a successful ask, the export and the import call EndLogin on each path out.
 * ExchangeBookStructureMatches compares the foreign table's columns with this program's definition
 * before either book is opened. CopyMarkedAddresses walks the selection, reads each address from
 * the source by classification and writes it to the target within one tChange. A tOutsideInput
 * watches the foreign directory so that a failing database is reported in place of a generic
 * message.
 */
#include "partners/a_ExAdExIm.h"

#include <sqlite3.h>
#include <sys/statvfs.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "partners/a_ExAdDlg.h"
#include "partners/a_ExAdSel.h"
#include "partners/a_FiExAd.h"
#include "records/Engine.h"
#include "records/Files.h"
#include "records/Paths.h"
#include "shell/ExtraLogins.h"
#include "ui/Dialog.h"
#include "ui/DialogControls.h"
#include "ui/ParamStore.h"
#include "ui/Progress.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"
#include "ui/Screen.h"
#include "ui/SelectionFile.h"
#include "ui/a_Anc_EA.h"

namespace qir {
namespace {

using str250 = ShortStr<250>;

// The source index searched with each mark's KlicSel in CopyMarkedAddresses.
constexpr std::uint16_t kCodeIndex = 3;
// Longest directory of a data file (the record-file layer's limit).
constexpr std::size_t kMaxDirectory = 79;
// The extra login slot for the foreign directory; EndLogin logs out the same number.
constexpr std::uint8_t kExtraLoginNumber = 1;

// What tells the export and the import dialogs apart.
struct tExchangeTexts {
  // The parameter item under which the last typed directory is stored and loaded.
  std::uint16_t Item;
  std::string_view Caption;
  std::string_view Label;
  std::string_view Overwrite;
  std::string_view Confirm;
  std::string_view LoginTitle;
};

constexpr tExchangeTexts kExport = {kExportDirItem,
                                    "Export externích adres"_w,
                                    "Zadejte cestu k cílovému adresáři v konvencích MS-DOS (c:\\adresy\\)"_w,
                                    "Soubor adres v cílovém adresáři nově založit (přepsat)"_w,
                                    "provést export"_w,
                                    "export externích adres přímo do"_w};
constexpr tExchangeTexts kImport = {
    kImportDirItem,
    "Import externích adres"_w,
    "Zadejte cestu k adresáři s externími adresami pro import konvencích MS-DOS (c:\\adresy\\)"_w,
    "Soubor adres v aktuálním adresáři PŘEPSAT importem"_w,
    "provést import"_w,
    "import externích adres přímo do"_w};

// The free space of the file system that holds the directory; negative when
// it does not answer.
std::int64_t DirectoryFreeSpace(std::string_view directory) {
  struct statvfs sv {};
  if (::statvfs(NativePath(directory).c_str(), &sv) != 0) return -1;
  // Blocks free to unprivileged users times the fragment size; for example, 1000 blocks of 4096
  // bytes give 4096000.
  return static_cast<std::int64_t>(sv.f_bavail) * static_cast<std::int64_t>(sv.f_frsize);
}

// One showing of the dialog; true when confirmed.
bool ShowDirectoryDialog(const tExchangeTexts& t, str250& typed, tExtAddressExchange& run) {
  TDialogQIR d;
  d.Setup(0, 0, 78, 6, t.Caption, "");
  d.InsertLabel(2, 1, t.Label, "");
  d.InsertPrvek(2, 2, 250, 70, dtString, "/L70\\", &typed, sizeof typed, "", "");
  TPrvek* field = d.LastField;
  d.InsertButton(73, 1, 0, 1, "...", "nápověda, předplnění dle vybraného adresáře"_w);
  TButtonQIR* browse = d.LastButton;
  // setGeometry overrides the grid placement: the button goes 4 pixels right of the field's right
  // edge, 2 pixels above its top, and is 24 by 22.
  browse->setGeometry(field->geometry().right() + 4, field->y() - 2, 24, 22);
  browse->OnClick = [field](TButtonQIR&) { field->BrowseDirectory(); };
  // Local flags bound to the check boxes; they reach run only on confirm, so a cancelled dialog
  // leaves run as AskDirectory reset it.
  bool newCodes = false;
  bool overwrite = false;
  d.InsertCheckBox(nullptr, nullptr, 2, 3, 40, &newCodes, "Přidělit nové zatřídění"_w, "");
  d.InsertCheckBox(nullptr, nullptr, 2, 4, 60, &overwrite, t.Overwrite, "");
  d.InsertButtons(45, 5, t.Confirm, "", 62, 5, "odchod", "");
  // The confirm captions are longer than a standard button.
  d.ConfirmButton->resize(d.ConfirmButton->width() + 4 * kGridColumn, d.ConfirmButton->height());
  field->setFocus(Qt::OtherFocusReason);
  d.FocusControl = field;
  if (!d.Execute()) return false;
  run.NewCodes = newCodes;
  run.Overwrite = overwrite;
  return true;
}

void EndLogin(const tExtAddressExchange& run) {
  // Only a log-in that actually happened is undone; any other state leaves the extra slot alone.
  if (run.LoginState == kExtraLoggedIn) LogoutExtraPath(kExtraLoginNumber);
}

// The data files of the directory come from outside, unless it is one of the
// installation's own data areas: whatever their database says is reported,
// and nothing of the copy is stored.
void WatchDirectory(tOutsideInput& outside, const tExtAddressExchange& run) {
  if (run.LoginState != kExtraStandardArea) outside.WatchDirectory(run.Directory);
}

// Shows the fault of the directory's database, if there was one, under the
// name of its address book: the user's file there.
bool ShowDamage(const tOutsideInput& outside, std::string_view directory) {
  if (!outside.Failed()) return false;
  tExtAdresy book(directory);
  book.Init(0, 0);  // the definition only
  outside.Report(book.GetFileName());
  return true;
}

bool AskDirectory(const tExchangeTexts& t, tExtAddressExchange& run) {
  // Reset first, so an ask that ends early carries no directory or flags from an earlier run.
  run = tExtAddressExchange{};
  str250 typed;
  // The last typed path is preloaded from the parameter store.
  LoadParams(kExchangeParamGroup, t.Item, &typed, sizeof typed);
  typed = Str(typed.view());  // a block of another length ends at its first zero
  for (;;) {
    if (!ShowDirectoryDialog(t, typed, run)) return false;
    // Saved before validation, so even a rejected path is offered again next time.
    SaveParams(kExchangeParamGroup, t.Item, &typed, sizeof typed);
    const Str path = ExpandOrProgramPath(TrimStr(typed.view()));
    // The length limit applies to this form, with its trailing backslash added.
    const Str directory = AddOrRemoveBackslash(path, true);
    if (directory.size() > kMaxDirectory) {
      // A cut path would name another directory.
      ShowErrorMessage(MessageLines(
          {Str("Cesta je delší než "_w) + std::to_string(kMaxDirectory) + " znaků a nelze ji použít:"_w,
           directory}));
      continue;
    }
    // A negative result means statvfs failed: the drive does not answer. The amount of free space
    // itself is not checked.
    if (DirectoryFreeSpace(path) < 0) {
      const int answer = AskDecision(" Mechanika nepřipravena "_w,
                                     {"         ~Z~novu        ", " <Esc>u~k~ončení funkce "_w}, 1);
      // Answer 1 shows the dialog again; any other answer ends the ask without a directory.
      if (answer == 1) continue;
      return false;
    }
    run.Directory = directory;
    break;
  }
  // The log-in looks into the directory's installation files.
  tOutsideInput outside;
  // Watching starts before the log-in, so ShowDamage catches a database fault met while the log-in
  // reads the directory.
  outside.WatchDirectory(run.Directory);
  run.LoginState = LoginExtraPathChecked(run.Directory, false, false, false, kExtraLoginNumber, t.LoginTitle);
  if (ShowDamage(outside, run.Directory)) {
    EndLogin(run);
    return false;
  }
  // Neither this state nor a failed log-in is kExtraLoggedIn, so there is nothing to log out.
  if (run.LoginState == kExtraDeclined) return false;
  if (run.LoginState == kExtraLoginFailed) {
    ShowInfoMessage(MessageLines({"Není možné přihlásit cestu"_w, "<" + run.Directory + ">"}));
    return false;
  }
  return true;
}

// Callers pass the mark count as the maximum; CopyMarkedAddresses steps once per mark, skipped
// marks included. The bar may be null, and each user checks for that.
std::unique_ptr<TProgressBarPanel> DockedBar(std::int32_t maximum) {
  auto bar = TProgressBarPanel::Init(MainForm(), 0, 0, 200, 18, maximum, "");
  if (bar) bar->Dock(true);
  return bar;
}

void ShowDone(const tAddressCopyCounts& counts) {
  ShowInfoMessage(
      MessageLines({"", "HOTOVO !", "", Str("Přeneseno adres: "_w) + std::to_string(counts.Copied),
                    Str("Přeskočeno adres: "_w) + std::to_string(counts.Skipped)}));
}

void ShowNotOpened(std::string_view directory) {
  ShowErrorMessage(MessageLines({"Soubor externích adres v adresáři"_w, Str(directory), "nelze otevřít."_w}));
}

void ShowCopyFailed() {
  ShowErrorMessage(
      MessageLines({"Přenos externích adres se nezdařil."_w, "Cílový soubor adres zůstal beze změny."_w}));
}

// The exclusive open of the book of a directory (created when missing).
bool OpenExchangeBook(tExtAdresy& book) {
  book.Init(5, 2);
  // Ok carries the result; the caller calls Done on the book whether or not the open succeeded.
  return book.Ok;
}

}  // namespace

bool AskExportDirectory(tExtAddressExchange& run) { return AskDirectory(kExport, run); }
bool AskImportDirectory(tExtAddressExchange& run) { return AskDirectory(kImport, run); }

// The export passes no book and the import the opened foreign one; a null selection means nothing
// is copied.
std::unique_ptr<TSelectionFile> SelectAddressesForExport(const tExtAddressExchange& run) {
  return RunExternalAddressSelection("Externích adresy k exportu do "_w + run.Directory, nullptr);
}

std::unique_ptr<TSelectionFile> SelectAddressesForImport(const tExtAddressExchange& run, tExtAdresy& source) {
  return RunExternalAddressSelection("Externích adresy k importu do "_w + run.Directory, &source);
}

bool ExchangeBookStructureMatches(std::string_view directory) {
  tExtAdresy book(directory);
  book.Init(0, 0);  // the definition only
  // The expected order: W_INDEX_PR, one column per key, W_LOCKREC, then the fields in definition
  // order.
  std::vector<std::string> expected = {"W_INDEX_PR"};
  for (int k = 1; k <= book.KeyCount; ++k) expected.push_back(KeyColumnName(k).str());
  expected.push_back("W_LOCKREC");
  for (const tFieldNode& f : book.Fields) expected.push_back(ToUtf8(f.Name));
  const std::string table = ToUtf8(book.Name);
  book.Done();

  const std::string native = NativePath(AddOrRemoveBackslash(directory, false));
  std::error_code ec;
  // A directory without a database file counts as matching.
  if (!std::filesystem::exists(native + "/" + std::string(kDirDatabaseName), ec)) return true;
  tEngineError err;
  auto db = tEngine::Get().OpenDir(native, false, err);
  std::vector<std::string> columns;
  bool answered = false;
  if (db) {
    sqlite3_stmt* s = db->Statement("SELECT name FROM pragma_table_info(?1, ?2)", err, true);
    if (s) {
      tStatement st(s);
      st.BindText(1, table);
      st.BindText(2, db->Schema().substr(1, db->Schema().size() - 2));
      int rc;
      while ((rc = st.Step(err)) == SQLITE_ROW)
        columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
      // Answered only when stepping ran to SQLITE_DONE; an error midway counts as no answer.
      answered = rc == SQLITE_DONE;
    }
  }
  // A database that cannot be read is a damaged one, not another structure.
  if (!answered && tOutsideInput::Take(native, err)) return false;
  auto same = [](const std::string& a, const std::string& b) {
    // Names must be of equal length and compare without case; for example, w_lockrec matches
    // W_LOCKREC.
    return a.size() == b.size() && ::strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
  };
  // An empty column list matches; otherwise the count and each name, in order, must agree. An
  // unanswered query that Take did not claim falls through to the structure message.
  bool matches = answered && (columns.empty() || columns.size() == expected.size());
  for (std::size_t i = 0; matches && i < columns.size(); ++i) matches = same(columns[i], expected[i]);
  if (matches) return true;
  ShowErrorMessage(MessageLines({"Soubor externích adres v adresáři"_w, Str(directory),
                                 "má jinou strukturu než číselník externích adres tohoto programu."_w,
                                 "Adresy nelze přenést."_w}));
  return false;
}

bool CopyMarkedAddresses(tExtAdresy& source, tExtAdresy& target, TSelectionFile& marks, bool newCodes,
                         bool emptyTarget, TProgressBarPanel* bar, tAddressCopyCounts& counts) {
  counts = {};
  // The deletions and additions belong to this change, committed only when every step succeeded;
  // each early false return skips Commit.
  tChange change;
  if (emptyTarget) {
    // Record numbers are gathered first and deleted afterwards, so deleting does not disturb the
    // walk over key 0.
    std::vector<std::int32_t> old;
    std::int32_t recNo = 0;
    Str key;
    target.ClearKey(0);
    while (target.NextKey(0, recNo, key)) old.push_back(recNo);
    for (const std::int32_t n : old)
      if (!target.DeleteRec(n)) return false;
  }
  std::int32_t markNo = 0;
  Str markKey;
  std::int32_t written = 0;
  marks.ClearKey(2);
  // Marks are walked in key 2 order.
  while (marks.NextKey(2, markNo, markKey)) {
    if (bar) bar->Step();
    TSelectionRec mark;
    tExtAddress address;
    std::int32_t recNo = 0;
    // A mark whose record or address cannot be read is counted as skipped, not as a failure.
    if (!marks.GetRec(markNo, &mark) || !source.FindKey(kCodeIndex, recNo, mark.KlicSel.view()) ||
        !source.ReadAddress(recNo, address)) {
      ++counts.Skipped;
      continue;
    }
    // With new codes, each address gets the target's next classification; for example, after
    // 0000000041 comes 0000000042. An address for which none can be proposed is skipped.
    if (newCodes) {
      str10 code;
      if (!NextClassificationCode(target, code)) {
        ++counts.Skipped;
        continue;
      }
      address.Veta.MATCH_CODE = code;
    }
    // An address whose key duplicates one in the target is skipped, not written.
    if (target.FindDuplicateKey(true, nullptr, &address.Veta) != 0) {
      ++counts.Skipped;
      continue;
    }
    ++written;
    // written counts attempted writes from 1; the optional BeforeAddressCopy hook can stop the
    // whole copy, which then returns false without a commit.
    if (BeforeAddressCopy && !BeforeAddressCopy(written)) return false;
    // The notes travel through NotesToWrite only for this AddRecord and are unset before anything
    // else writes.
    target.NotesToWrite = &address.Notes;
    const bool added = target.AddRecord(&address.Veta);
    target.NotesToWrite = nullptr;
    if (!added) return false;
    ++counts.Copied;
  }
  return change.Commit();
}

void ExportExternalAddresses(tVyberExtAdresy& list) {
  if (!ExternalAddressBookAllowed()) return;
  tExtAddressExchange run;
  if (!AskExportDirectory(run)) return;
  std::unique_ptr<TSelectionFile> marks = SelectAddressesForExport(run);
  tAddressCopyCounts counts;
  bool opened = !marks;  // without marks nothing is opened and nothing failed
  bool copied = true;
  bool refused = false;  // the structure differs: said already
  std::unique_ptr<TProgressBarPanel> bar;
  bool damaged = false;  // the target's database failed: said already
  if (marks) {
    tExtAdresy target(run.Directory);
    tOutsideInput outside;
    WatchDirectory(outside, run);
    if (!ExchangeBookStructureMatches(run.Directory)) {
      // The structure check has already shown its message; setting opened and copied keeps the
      // final messages from adding another.
      opened = copied = refused = true;
    } else if (OpenExchangeBook(target)) {
      opened = true;
      tExtAdresy source;
      // Init is skipped for a refused path; the Ok test then decides whether the copy runs.
      if (!source.PathRefused) source.Init(2, 0);
      if (source.Ok) {
        bar = DockedBar(marks->UsedRecs());
        // The list's controls stay disabled while the copy runs.
        list.EnableControls(false);
        copied = CopyMarkedAddresses(source, target, *marks, run.NewCodes, run.Overwrite, bar.get(), counts);
        list.EnableControls(true);
      } else {
        copied = false;
      }
      source.Done();
    }
    // The target is closed, the selection file deleted and the bar finished before the damage
    // report.
    target.Done();
    marks->DeleteFile();
    if (bar) bar->Done();
    bar.reset();
    damaged = ShowDamage(outside, run.Directory);
  }
  EndLogin(run);
  if (bar) bar->Done();
  if (refused || damaged) return;
  if (!opened)
    ShowNotOpened(run.Directory);
  else if (!copied)
    ShowCopyFailed();
  else
    ShowDone(counts);
}

void ImportExternalAddresses(tVyberExtAdresy& list) {
  // A list opened for viewing only cannot import.
  if (!ExternalAddressBookAllowed() || list.AccessMode == kAccessViewOnly) return;
  tExtAddressExchange run;
  if (!AskImportDirectory(run)) return;
  tExtAdresy source(run.Directory);
  tOutsideInput outside;
  WatchDirectory(outside, run);
  if (!ExchangeBookStructureMatches(run.Directory) || !OpenExchangeBook(source)) {
    // A source never defined means the structure check refused it and has already said so;
    // otherwise a database fault goes to ShowDamage, and only then is the not-opened message
    // shown.
    const bool refused = !source.Defined;
    source.Done();
    EndLogin(run);
    if (!ShowDamage(outside, run.Directory) && !refused) ShowNotOpened(run.Directory);
    return;
  }
  std::unique_ptr<TSelectionFile> marks = SelectAddressesForImport(run, source);
  // The selection reads the foreign book, so a database fault during it ends the import before
  // anything changes.
  if (outside.Failed()) {
    if (marks) marks->DeleteFile();
    source.Done();
    EndLogin(run);
    ShowDamage(outside, run.Directory);
    return;
  }
  tAddressCopyCounts counts;
  bool copied = true;
  bool finish = true;
  std::unique_ptr<TProgressBarPanel> bar;
  if (marks) {
    bool replace = false;
    if (run.Overwrite) {
      const int answer = AskDecision("Aktuální adresář bude přepsán importovanými adresami."_w,
                                     {"ANO", "Ne, přidávat"_w}, 1);
      // Answer 1 replaces; any answer but 0 continues, so answer 0 stops the import with no
      // refresh or message.
      replace = answer == 1;
      finish = answer != 0;
    }
    std::unique_ptr<tExtAdresy> book;
    // For a replacement, the list's book is closed and reopened as a private exclusive book; if
    // that fails, the list reopens its shared book and the import stops.
    if (finish && replace) {
      // The list's book is replaced under an exclusive open; emptying it is
      // part of the copy's change.
      if (list.AddressFile) list.AddressFile->Done();
      book = std::make_unique<tExtAdresy>();
      if (!book->PathRefused) book->Init(5, 2);
      if (book->PathRefused || !book->Ok) {
        book->Done();
        book.reset();
        list.AddressFile.reset();
        list.DataFile = nullptr;
        list.OpenAddressFile();
        finish = false;
      }
    }
    // The private book when replacing, otherwise the list's book, which may be null and then
    // counts as a failed copy.
    tExtAdresy* target = book ? book.get() : list.AddressFile.get();
    if (finish && target) {
      // Additions to the shared book hold its write lock, so no station adds
      // a colliding address between the test and the write.
      const bool locked = book || target->Lock(2);
      if (locked) {
        bar = DockedBar(marks->UsedRecs());
        list.EnableControls(false);
        // replace empties the target within the copy's change.
        copied = CopyMarkedAddresses(source, *target, *marks, run.NewCodes, replace, bar.get(), counts);
        list.EnableControls(true);
        // Only the shared book took the lock, so only it is unlocked.
        if (!book) target->UnLock();
      } else {
        copied = false;
      }
    } else if (finish) {
      copied = false;
    }
    if (book) {
      // The private book, whatever the copy's result, becomes the list's book and data file.
      list.AddressFile = std::move(book);
      list.DataFile = list.AddressFile.get();
    }
    marks->DeleteFile();
  }
  source.Done();
  EndLogin(run);
  if (bar) bar->Done();
  // A stopped import leaves the list unrefreshed and shows nothing.
  if (!finish) return;
  // The list is refreshed before any message, so it already shows the imported addresses.
  list.ButtonRefreshClick();
  if (ShowDamage(outside, run.Directory)) return;
  if (!copied)
    ShowCopyFailed();
  else
    ShowDone(counts);
}

}  // namespace qir
