/*
 * Drives export and import of external address books between the current data area and another
 * directory, and checks the target book, the log and the dialogs. Each test queues its dialog
 * answers with tGuiScript before the call that shows them. Afterwards, Pending() of zero proves
 * every queued dialog appeared in that order. Book and CodesOf read a directory's book through key
 * 3, AddTo seeds one, and Directory and MarkAll queue the usual dialog sequence. The later tests
 * call CopyMarkedAddresses directly through ReplaceTarget. They use the BeforeAddressCopy hook,
 * which TearDown resets, to show that a failed or killed copy leaves the old target book whole.
 */
#include "partners/a_ExAdExIm.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>

#include "base/Text.h"
#include "partners/a_ExAdSel.h"
#include "records/Engine.h"
#include "shell/FiscalYear.h"
#include "shell/InstallRecs.h"
#include "tests/partners/ExAdWorld.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Station.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/ParamStore.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"
#include "ui/SelectionFile.h"

namespace qir {
namespace {

using test::Address;
using test::tGuiScript;

// Captions that script.Expect waits for; kNotReady is the message shown when the chosen directory
// does not answer.
constexpr const char* kExportDialog = "Export externích adres";
constexpr const char* kImportDialog = "Import externích adres";
constexpr const char* kFilterDialog = "nastavení filtrů pro následné zpracování";
constexpr const char* kNotReady = "Mechanika nepřipravena";

// Every address of the book in a directory (empty: the current one), in the
// order of classifications.
std::vector<tExtAddress> Book(const std::string& directory) {
  // If the book cannot be opened, the empty vector is returned, so a folder without a book reads
  // as having no addresses.
  std::vector<tExtAddress> all;
  tExtAdresy file(directory);
  if (!file.Init(1, 0)) return all;
  // The key is cleared first so the walk over key 3 starts at its beginning; each NextKey yields
  // the record number that ReadAddress then loads.
  file.ClearKey(3);
  std::int32_t recNo = 0;
  Str key;
  while (file.NextKey(3, recNo, key)) {
    tExtAddress a;
    file.ReadAddress(recNo, a);
    all.push_back(a);
  }
  file.Done();
  return all;
}

std::vector<std::string> CodesOf(const std::vector<tExtAddress>& book) {
  std::vector<std::string> codes;
  // Codes are turned into UTF-8 so they compare directly with the string literals in the
  // expectations.
  for (const tExtAddress& a : book) codes.push_back(ToUtf8(a.Veta.MATCH_CODE));
  return codes;
}

void AddTo(const std::string& directory, const tExtAddress& a) {
  tExtAdresy file(directory);
  ASSERT_TRUE(file.Init(2, 0));
  // The notes pointer must be set before AddRecord so the notes are stored with the record; it
  // points into `a`, which outlives the call.
  file.NotesToWrite = &a.Notes;
  ASSERT_TRUE(file.AddRecord(&a.Veta));
  file.Done();
}

// The dialog of a directory: the text into the field, the options ticked, confirmed.
void Directory(tGuiScript& script, const char* caption, const std::string& dir, bool newCodes = false,
               bool overwrite = false) {
  // Inspect runs when the dialog opens: the first check box is the new-codes option, the second
  // the overwrite option, and at() throws if the dialog has fewer than two; F2 then confirms.
  script.Expect(caption)
      .Inspect([=](QDialog& w) {
        w.findChild<TPrvek*>()->ShowText(dir);
        const auto boxes = w.findChildren<QCheckBox*>();
        boxes.at(0)->setChecked(newCodes);
        boxes.at(1)->setChecked(overwrite);
      })
      .Key(Qt::Key_F2);
}

// The filter confirmed, every address marked, the list confirmed.
void MarkAll(tGuiScript& script, const char* title) {
  script.Expect(kFilterDialog).Key(Qt::Key_F2);
  script.Expect(title).Key(Qt::Key_F3).Key(Qt::Key_F2);
}

class ExAdExchange : public test::tExAdWorld {
 protected:
  void SetUp() override {
    tExAdWorld::SetUp();
    // The target folder "ven/" lies inside the world's directory and is created here, so tests
    // that export into it find an existing folder.
    out_ = dir_ + "ven/";
    std::filesystem::create_directories(out_);
    list_ = std::make_unique<tVyberExtAdresy>();
    ASSERT_TRUE(SetupExternalAddressList(*list_, "Číselník externích adres - aktualizace"_w,
                                         kExtAddressHeader, 17, "A"));
  }
  void TearDown() override {
    // The copy hook is cleared before the list and world are torn down so a hook set by one test
    // never reaches the next.
    BeforeAddressCopy = nullptr;
    if (list_) list_->Done();
    list_.reset();
    tExAdWorld::TearDown();
  }
  // A substring match over every logged line, so expectations can check a fragment such as a count
  // without the rest of the message.
  bool Said(const std::string& text) const {
    for (const std::string& line : ui.log)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  // Joins the log with newlines for the failure text of an expectation.
  std::string Log() const {
    std::string all;
    for (const std::string& line : ui.log) all += line + "\n";
    return all;
  }
  void Export() { ExportExternalAddresses(*list_); }
  void Import() { ImportExternalAddresses(*list_); }
  std::string out_;
  std::unique_ptr<tVyberExtAdresy> list_;
};

TEST_F(ExAdExchange, ExportIntoAnEmptyFolderAndAgain) {
  Add(Address("0000000001", "Alfa", "první řádek"));
  Add(Address("0000000002", "Beta"));
  // The list dialog's title ends with the target path, so it is built from out_ for MarkAll to
  // wait for.
  const std::string title = "Externích adresy k exportu do " + out_;
  tGuiScript script;
  Directory(script, kExportDialog, out_);
  MarkAll(script, title.c_str());
  Export();
  EXPECT_EQ(script.Pending(), 0u);
  const auto book = Book(out_);
  EXPECT_EQ(CodesOf(book), (std::vector<std::string>{"0000000001", "0000000002"}));
  ASSERT_EQ(book.size(), 2u);
  EXPECT_EQ(ToUtf8(book[0].Notes), "první řádek");
  EXPECT_TRUE(Said("HOTOVO !")) << Log();
  EXPECT_TRUE(Said("Přeneseno adres: 2")) << Log();

  // Again without options: every address collides on its classification.
  ui.log.clear();
  Directory(script, kExportDialog, out_);
  MarkAll(script, title.c_str());
  Export();
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_EQ(Book(out_).size(), 2u);
  EXPECT_TRUE(Said("Přeneseno adres: 0")) << Log();
  EXPECT_TRUE(Said("Přeskočeno adres: 2")) << Log();
}

TEST_F(ExAdExchange, NewClassificationsFollowTheTargetsHighest) {
  Add(Address("A", "Alfa"));
  Add(Address("B", "Beta"));
  Add(Address("C", "Gama"));
  // The target's highest code is 0000000050, so with the new-codes option the three marked
  // addresses A, B and C become 51, 52 and 53.
  AddTo(out_, Address("0000000050", "Stará"));
  tGuiScript script;
  Directory(script, kExportDialog, out_, true, false);
  MarkAll(script, ("Externích adresy k exportu do " + out_).c_str());
  Export();
  EXPECT_EQ(script.Pending(), 0u);
  const auto book = Book(out_);
  EXPECT_EQ(CodesOf(book),
            (std::vector<std::string>{"0000000050", "0000000051", "0000000052", "0000000053"}));
  ASSERT_EQ(book.size(), 4u);
  // In the order of the marked addresses' record numbers.
  EXPECT_EQ(ToUtf8(TrimRightStr(book[1].Veta.NAZ_FIRM[0])), "Alfa");
  EXPECT_EQ(ToUtf8(TrimRightStr(book[3].Veta.NAZ_FIRM[0])), "Gama");
}

TEST_F(ExAdExchange, ExportWithOverwriteReplacesTheTargetBook) {
  Add(Address("0000000001", "Alfa"));
  AddTo(out_, Address("0000000009", "Stará"));
  tGuiScript script;
  // Overwrite ticked: the target's own 0000000009 is expected gone, leaving only the exported
  // address.
  Directory(script, kExportDialog, out_, false, true);
  MarkAll(script, ("Externích adresy k exportu do " + out_).c_str());
  Export();
  EXPECT_EQ(CodesOf(Book(out_)), std::vector<std::string>{"0000000001"});
}

TEST_F(ExAdExchange, ImportFromAFolderWithoutABook) {
  Add(Address("0000000001", "Alfa"));
  tGuiScript script;
  Directory(script, kImportDialog, out_);
  // Only the filter dialog is scripted: with no book in the folder no list is expected, yet the
  // book file is created there and the current book keeps its one address.
  script.Expect(kFilterDialog).Key(Qt::Key_F2);
  Import();
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_TRUE(std::filesystem::exists(out_ + "qir.sqlite"));
  tExtAdresy created(out_);
  // Init(1, 1) succeeding confirms the created file holds an openable book.
  EXPECT_TRUE(created.Init(1, 1)) << "the book is created in the folder";
  created.Done();
  EXPECT_TRUE(Said("HOTOVO !")) << Log();
  EXPECT_EQ(Codes(), std::vector<std::string>{"0000000001"});
}

TEST_F(ExAdExchange, ImportOverwritesOrAdds) {
  struct tCase {
    const char* name;
    const char* answer;
    std::vector<std::string> codes;
  };
  // Each case answers the overwrite question differently: "ANO" leaves just the two imported
  // codes, "Ne, přidávat" keeps 0000000001 and adds them.
  const tCase cases[] = {
      {"ANO", "ANO", {"0000000005", "0000000006"}},
      {"Ne, přidávat", "Ne, přidávat", {"0000000001", "0000000005", "0000000006"}},
  };
  AddTo(out_, Address("0000000005", "Pátá"));
  AddTo(out_, Address("0000000006", "Šestá"));
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The current book is emptied by deleting every address by key, so each case starts from the
    // same single address added below.
    for (const tExtAddress& a : All()) {
      tExtAdresy book;
      book.Init(2, 0);
      book.DeleteByKey(&a.Veta);
      book.Done();
    }
    Add(Address("0000000001", "Alfa"));
    // The list is refreshed so it sees the book as reset for this case before the import runs.
    list_->ButtonRefreshClick();
    tGuiScript script;
    Directory(script, kImportDialog, out_, false, true);
    MarkAll(script, ("Externích adresy k importu do " + out_).c_str());
    script.Expect("Aktuální adresář bude přepsán importovanými adresami.").Click(c.answer);
    Import();
    EXPECT_EQ(script.Pending(), 0u);
    // The list's file is closed before reading the book and reopened after, so RecordCount can
    // then be checked against the expected codes.
    list_->AddressFile->Done();  // the list may hold the book exclusively
    EXPECT_EQ(Codes(), c.codes);
    list_->AddressFile->Init(2, 0);
    EXPECT_EQ(list_->RecordCount, static_cast<std::int32_t>(c.codes.size())) << "the list shows them";
  }
}

TEST_F(ExAdExchange, DirectoryThatDoesNotAnswer) {
  // The directory is never created, so the export dialog's path leads to the not-ready message.
  const std::string missing = dir_ + "nikde/";
  tGuiScript script;
  bool focusOnField = false;
  Directory(script, kExportDialog, missing);
  // Return picks the retry button, so the export dialog must show again with focus on its path
  // field; the second not-ready message is escaped, which makes AskExportDirectory give false.
  script.Expect(kNotReady).Key(Qt::Key_Return);  // "Znovu"
  script.Expect(kExportDialog)
      .Inspect([&](QDialog& w) {
        focusOnField = qobject_cast<TPrvek*>(w.focusWidget()) != nullptr;
        if (!focusOnField && w.focusWidget()) ADD_FAILURE() << w.focusWidget()->metaObject()->className();
      })
      .Key(Qt::Key_F2);
  script.Expect(kNotReady).Key(Qt::Key_Escape);
  tExtAddressExchange run;
  EXPECT_FALSE(AskExportDirectory(run));
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_TRUE(focusOnField);
}

TEST_F(ExAdExchange, TooLongPathIsRefusedNotCut) {
  // Ninety characters appended to dir_ push the path past the 79-character limit; the dialog is
  // expected to open again with the message logged rather than the path being shortened.
  const std::string longDir = dir_ + std::string(90, 'd') + "/";
  tGuiScript script;
  Directory(script, kExportDialog, longDir);
  script.Expect(kExportDialog).Key(Qt::Key_Escape);
  tExtAddressExchange run;
  EXPECT_FALSE(AskExportDirectory(run));
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_TRUE(Said("Cesta je delší než 79 znaků")) << Log();
}

TEST_F(ExAdExchange, LogInFailedOrDeclined) {
  // Installation files that give no log-in: state 3.
  const std::string area = dir_ + "oblast/";
  // Empty data and user installation files are written into the area so logging in there fails;
  // the log must name the area in angle brackets and no nonempty book may be left.
  std::filesystem::create_directories(area);
  {
    tDataInstallFile data;
    data.InitInDir(area, 2, 0);
    data.Done();
    tUserInstallFile user;
    user.InitInDir(area, 2, 0);
    user.Done();
  }
  Add(Address("0000000001", "Alfa"));
  tGuiScript script;
  Directory(script, kExportDialog, area);
  Export();
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_TRUE(Said("Není možné přihlásit cestu")) << Log();
  EXPECT_TRUE(Said("<" + area + ">")) << Log();
  EXPECT_FALSE(Said("HOTOVO")) << Log();
  // Passes when the file is absent or its book is empty.
  EXPECT_FALSE(std::filesystem::exists(area + "qir.sqlite") && !Book(area).empty());

  // The data area of the module itself, declined: state 4, nothing said.
  ui.log.clear();
  // The module's data path and fiscal year directory point the chosen folder at the module's own
  // data area; ui.decisions holds the declining answer, and both globals are cleared afterwards
  // for later tests.
  DataPath(ProgramInstallRecord, 0) = FromUtf8(dir_);
  CurrentFiscalYear.Dir = "2024";
  ui.decisions = {0};
  Directory(script, kExportDialog, dir_ + "2024/");
  Export();
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_FALSE(Said("HOTOVO")) << Log();
  DataPath(ProgramInstallRecord, 0).clear();
  CurrentFiscalYear.Dir.clear();
}

TEST_F(ExAdExchange, RememberedDirectoriesComeBack) {
  std::string shownExport, shownImport;
  tGuiScript script;
  Directory(script, kExportDialog, out_);
  // The export stops at the filter dialog and the import at the not-ready message, yet both typed
  // paths must be offered again by the next two directory dialogs.
  script.Expect(kFilterDialog).Key(Qt::Key_Escape);
  Export();
  Directory(script, kImportDialog, dir_ + "dovoz/");
  script.Expect(kNotReady).Key(Qt::Key_Escape);
  Import();
  script.Expect(kExportDialog)
      .Inspect([&](QDialog& w) {
        shownExport = ToUtf8(w.findChild<TPrvek*>()->Text());
        // A screenshot of each dialog is saved to the test output directory.
        w.grab().save(QString::fromStdString(test::TestOutputDir() + "/p04-export.png"));
      })
      .Key(Qt::Key_Escape);
  script.Expect(kImportDialog)
      .Inspect([&](QDialog& w) {
        shownImport = ToUtf8(w.findChild<TPrvek*>()->Text());
        w.grab().save(QString::fromStdString(test::TestOutputDir() + "/p04-import.png"));
      })
      .Key(Qt::Key_Escape);
  tExtAddressExchange run;
  EXPECT_FALSE(AskExportDirectory(run));
  EXPECT_FALSE(AskImportDirectory(run));
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_EQ(shownExport, out_);
  EXPECT_EQ(shownImport, dir_ + "dovoz/");
}

// A book of another structure used to end the program through the fatal
// structure report.
TEST_F(ExAdExchange, BookOfAnotherStructureIsRefused) {
  Add(Address("0000000001", "Alfa"));
  {
    sqlite3* db = nullptr;
    // A table with a different set of columns is written into the target's database before any
    // export or import touches it.
    ASSERT_EQ(sqlite3_open((out_ + "qir.sqlite").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE \"EXAD2024\" (W_INDEX_PR INTEGER PRIMARY KEY, JINE TEXT)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  tGuiScript script;
  // The export is scripted through the filter and list and the import only through its directory
  // dialog, so Pending() of zero shows how far each gets before the structure message; the current
  // book stays unchanged.
  Directory(script, kExportDialog, out_);
  MarkAll(script, ("Externích adresy k exportu do " + out_).c_str());
  Export();
  Directory(script, kImportDialog, out_);
  Import();
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_TRUE(Said("má jinou strukturu")) << Log();
  EXPECT_FALSE(Said("HOTOVO")) << Log();
  EXPECT_EQ(Codes(), std::vector<std::string>{"0000000001"});
}

// Regression: a damaged book of the directory that passed the structure check
// ended the program at its first record read ("CHYBA DATOVÉ PODPORY ...
// database disk image is malformed").
TEST_F(ExAdExchange, DamagedBookOfTheDirectoryEndsInAMessage) {
  Add(Address("0000000001", "Alfa"));
  const std::string sound = dir_ + "zdravy/";
  std::filesystem::create_directories(sound);
  // Eighty addresses with 400-character notes give the sound book enough data to fill many
  // database pages, so page damage can stay outside the schema.
  for (int i = 10; i < 90; ++i)
    AddTo(sound, Address("00000000" + std::to_string(i), "Firma", std::string(400, 'p')));
  struct tCase {
    const char* name;
    test::tDamage damage;
    bool import;
    bool listed;  // the damage shows only in the book's pages: the selection runs
  };
  const tCase cases[] = {
      {"import from a book with damaged pages", test::tDamage::Pages, true, true},
      {"import from a truncated book", test::tDamage::Truncated, true, false},
      {"import from a book whose schema is damaged", test::tDamage::Schema, true, false},
      {"export into a book with damaged pages", test::tDamage::Pages, false, true},
      {"export into a truncated book", test::tDamage::Truncated, false, false},
      {"export into a book whose schema is damaged", test::tDamage::Schema, false, false},
  };
  // Each case gets its own numbered copy folder so one case's damage never reaches the next.
  int n = 0;
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.log.clear();
    // A copy that the engine never had open, damaged.
    const std::string damaged = dir_ + "poskozeny" + std::to_string(++n) + "/";
    std::filesystem::create_directories(damaged);
    std::filesystem::copy_file(sound + "qir.sqlite", damaged + "qir.sqlite");
    test::DamageDatabase(damaged, c.damage);
    tGuiScript script;
    if (c.import) {
      Directory(script, kImportDialog, damaged);
      if (c.listed) MarkAll(script, ("Externích adresy k importu do " + damaged).c_str());
      Import();
    } else {
      Directory(script, kExportDialog, damaged);
      if (c.listed) MarkAll(script, ("Externích adresy k exportu do " + damaged).c_str());
      Export();
    }
    EXPECT_EQ(script.Pending(), 0u);
    // The book's file name is taken from an unopened definition for the expected message.
    tExtAdresy definition(damaged);
    definition.Init(0, 0);
    const std::string book = ToUtf8(definition.GetFileName());
    EXPECT_TRUE(Said("CHYBA: Chyba při zpracování souboru [" + book +
                     "].\x0e"
                     "Databázový soubor je poškozen."))
        << Log();
    EXPECT_FALSE(Said("HOTOVO")) << Log();
    // The error must be the only logged line, with no fatal lines and the current book unchanged,
    // for every kind of damage and both directions.
    EXPECT_EQ(ui.log.size(), 1u) << Log();
    EXPECT_TRUE(ui.fatalLines.empty());
    EXPECT_EQ(Codes(), std::vector<std::string>{"0000000001"});
  }
  // The program goes on: the sound book is read.
  tGuiScript script;
  // After all the damaged cases the sound book still imports: the filter and its list are shown,
  // and escaping the list ends the run.
  Directory(script, kImportDialog, sound);
  script.Expect(kFilterDialog).Key(Qt::Key_F2);
  script.Expect(("Externích adresy k importu do " + sound).c_str()).Key(Qt::Key_Escape);
  Import();
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(ExAdExchange, ForeignDatabasesAreOpenedDefensively) {
  // A value of -1 queries each setting without changing it: defensive mode must be on, the trusted
  // schema off and extension loading off on the engine's connection.
  sqlite3* db = tEngine::Get().Db();
  ASSERT_NE(db, nullptr);
  int defensive = -1, trusted = -1, extensions = -1;
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, -1, &defensive);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, -1, &trusted);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, -1, &extensions);
  EXPECT_EQ(defensive, 1);
  EXPECT_EQ(trusted, 0);
  EXPECT_EQ(extensions, 0);
}

// ---- a failed copy leaves the target whole ---------------------------------

// Marks of every address of the current book.
std::unique_ptr<TSelectionFile> MarkEvery() {
  // Marks are numbered 1, 2, … in key order, with the record number as Hash and the key-3 value as
  // KlicSel.
  auto marks = TSelectionFile::Create();
  tExtAdresy book;
  book.Init(2, 0);
  std::int32_t recNo = 0, n = 0;
  Str key;
  book.ClearKey(3);
  while (book.NextKey(3, recNo, key)) {
    TSelectionRec mark;
    mark.Poradi = ++n;
    mark.Hash = recNo;
    mark.KlicSel = key;
    marks->AddRecord(&mark);
  }
  book.Done();
  return marks;
}

// Copies every address into `target` over its old contents.
bool ReplaceTarget(const std::string& target) {
  auto marks = MarkEvery();
  tExtAdresy source;
  source.Init(2, 0);
  tExtAdresy book(target);
  book.Init(5, 2);
  tAddressCopyCounts counts;
  // The copy's result is returned while the target, the source and the marks file are closed and
  // deleted whether it succeeded or not.
  const bool copied = CopyMarkedAddresses(source, book, *marks, false, true, nullptr, counts);
  book.Done();
  source.Done();
  marks->DeleteFile();
  return copied;
}

TEST_F(ExAdExchange, WriteFaultMidCopyKeepsTheOldBook) {
  for (int i = 1; i <= 3; ++i) Add(Address("000000000" + std::to_string(i), "Firma"));
  AddTo(out_, Address("0000000009", "Stará", "poznámka"));
  // The hook returns false for the second address, failing the copy midway; the target must still
  // hold only its old address with its notes, and with the hook cleared the same copy succeeds.
  BeforeAddressCopy = [](std::int32_t n) { return n != 2; };
  EXPECT_FALSE(ReplaceTarget(out_));
  auto book = Book(out_);
  EXPECT_EQ(CodesOf(book), std::vector<std::string>{"0000000009"});
  ASSERT_EQ(book.size(), 1u);
  EXPECT_EQ(ToUtf8(book[0].Notes), "poznámka");
  BeforeAddressCopy = nullptr;
  EXPECT_TRUE(ReplaceTarget(out_));
  EXPECT_EQ(CodesOf(Book(out_)), (std::vector<std::string>{"0000000001", "0000000002", "0000000003"}));
}

std::string Env(const char* name) {
  // An unset variable gives an empty string.
  const char* v = std::getenv(name);
  return v ? v : "";
}

// The child: replaces the book of QIR_TEST_ROOT/ven/ and dies at the second address.
TEST(ExAdExchangeChild, DISABLED_KilledInsideTheCopy) {
  test::tFakeUi ui;
  const std::string root = Env("QIR_TEST_ROOT");
  std::filesystem::current_path(root);
  WorkDir = root;
  FiscalYearDirName = "2024";
  CodeListDataPath = root;
  BeforeAddressCopy = [](std::int32_t n) {
    if (n == 2) ::kill(::getpid(), SIGKILL);
    return true;
  };
  ReplaceTarget(root + "ven/");
}

TEST_F(ExAdExchange, KilledProcessLeavesTheOldBook) {
  for (int i = 1; i <= 3; ++i) Add(Address("000000000" + std::to_string(i), "Firma"));
  AddTo(out_, Address("0000000009", "Stará"));
  // The list and engine are closed first so the child opens the books itself; the killed child
  // must report -1, the old book must remain, and an Init(5, 1) must still succeed afterwards.
  list_->Done();
  list_.reset();
  tEngine::Get().Shutdown();
  const pid_t child =
      test::SpawnTest("ExAdExchangeChild.DISABLED_KilledInsideTheCopy", {"QIR_TEST_ROOT=" + dir_});
  ASSERT_GT(child, 0);
  EXPECT_EQ(test::WaitExit(child), -1);
  EXPECT_EQ(CodesOf(Book(out_)), std::vector<std::string>{"0000000009"});
  tExtAdresy book(out_);
  EXPECT_TRUE(book.Init(5, 1)) << "no open of the dead process is left";
  book.Done();
}

}  // namespace
}  // namespace qir
