/*
 * Drives the external-address dialog (TOknoEA) through EditExternalAddressRecord with scripted GUI
 * steps. A tGuiScript waits for a window title, inspects or edits the dialog, then presses F2 to
 * save or Esc to cancel, and the tests check what lands in the address file. The cases cover the
 * proposal of the next classification code; how discounts, debt limit, notes and further bank
 * connections are stored and shown again; and duplicate codes on insert and edit. They also cover
 * postal-code and bank-code lookups, an unreliable payer's published account, filling from the
 * company register served by a loopback server, notes saved through a temporary file, screenshots
 * of every page and the single-address print.
 */
#include "partners/a_ExAdDlg.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QPixmap>
#include <QTabWidget>
#include <filesystem>
#include <fstream>

#include "base/Dates.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "codelists/CodeListFrame.h"
#include "codelists/a_FiBank.h"
#include "codelists/a_FiPSC.h"
#include "partners/a_ARES_Payer.h"
#include "records/CodeListRecs.h"
#include "tests/partners/ExAdWorld.h"
#include "tests/reports/CodeListPrintCheck.h"
#include "tests/support_gui/GuiScript.h"
#include "tests/support_net/LoopbackServer.h"
#include "ui/DialogControls.h"
#include "ui/Prvek.h"

namespace qir {
namespace {

using test::Address;
using test::tGuiScript;

// These are the window titles for insert and edit; scripts wait on them to know which mode the
// dialog opened in.
constexpr const char* kInsert = "ČÍSELNÍK EXTERNÍCH ADRES - přidání nové adresy";
constexpr const char* kEdit = "ČÍSELNÍK EXTERNÍCH ADRES - oprava adresy";

// The script hands over a QDialog; the static_cast relies on the window opened by
// EditExternalAddressRecord being a TOknoEA.
TOknoEA& Dialog(QDialog& w) { return static_cast<TOknoEA&>(w); }

class ExAdDialog : public test::tExAdWorld {
 protected:
  // Runs the add (or edit) cycle with a script step on the dialog, then F2.
  bool Run(bool insert, std::int32_t& recNo, tExtAddress& record, const std::function<void(TOknoEA&)>& look) {
    tExtAdresy file;
    file.Init(2, 0);
    tGuiScript script;
    // The inspect step runs while the dialog is open, so whatever look changes is what the
    // following F2 saves.
    script.Expect(insert ? kInsert : kEdit).Inspect([&](QDialog& w) {
      if (look) look(Dialog(w));
    });
    script.Key(Qt::Key_F2);
    const bool ok = EditExternalAddressRecord(file, insert, recNo, record);
    // Every scripted step must have been consumed; a pending step means the dialog closed before
    // the script expected.
    EXPECT_EQ(script.Pending(), 0u);
    file.Done();
    return ok;
  }
  // Finds the stored address whose trimmed MATCH_CODE equals code. When there is none, it records
  // a non-fatal failure and returns an empty record.
  tExtAddress Saved(std::string_view code) {
    for (const tExtAddress& a : All())
      if (TrimStr(a.Veta.MATCH_CODE) == code) return a;
    ADD_FAILURE() << "no address " << code;
    return {};
  }
};

TEST_F(ExAdDialog, ClassificationProposal) {
  struct tCase {
    const char* name;
    std::vector<const char*> codes;
    const char* proposal;
    bool free;
  };
  // The proposal is the highest key plus one, keeping width and leading zeros (0000000099 gives
  // 0000000100); underscores are dropped (12_5 gives 125, then 126), and a key that does not start
  // with a digit gives no proposal. Keys compare as text, so with 5 and 10 the highest is 5. With
  // 10 and 9 it is 9, whose proposal 10 is taken, so the call returns false.
  const tCase cases[] = {
      {"empty file", {}, "0000000001", true},
      {"zeros kept", {"0000000099"}, "0000000100", true},
      {"no leading digit", {"A-17"}, "", false},
      {"underscores removed", {"12_5"}, "126", true},
      {"the highest key counts", {"5", "10"}, "6", true},
      {"proposal taken", {"10", "9"}, "10", false},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the file before each case by deleting every stored address through its key.
    for (const tExtAddress& a : All()) {
      tExtAdresy file;
      file.Init(2, 0);
      file.DeleteByKey(&a.Veta);
      file.Done();
    }
    for (const char* code : c.codes) Add(Address(code, "x"));
    tExtAdresy file;
    file.Init(2, 0);
    // The junk seed shows that the code is always overwritten, down to empty when there is no
    // proposal.
    str10 code = "junk";
    EXPECT_EQ(NextClassificationCode(file, code), c.free);
    EXPECT_EQ(code, c.proposal);
    file.Done();
  }
}

TEST_F(ExAdDialog, SavingStoresWhatTheDialogShows) {
  ModuleDataRecord.Strediska_v_UcDok = true;
  ConfigSwitches.SalesDebtLimit = true;
  Add(Address("0000000001", "Alfa"));
  std::int32_t recNo = 0;
  tExtAddress record;
  std::string caption;
  // ControlsToData first captures the screen into the buffer, the edits go into the buffer, and
  // DataToControls puts them back on screen so that F2 saves them rather than the old contents.
  ASSERT_TRUE(Run(true, recNo, record, [&](TOknoEA& d) {
    caption = d.windowTitle().toStdString();
    d.ControlsToData();
    d.File.EditBuffer.Veta.NAZ_FIRM[0] = "Beta";
    d.Percent[5] = 5;
    d.Discount[5] = false;
    d.Percent[0] = 3;
    d.File.MaxDebt = 1234.5;
    d.DataToControls();
  }));
  EXPECT_EQ(caption, kInsert);
  // The insert takes the proposal after 0000000001, which is 0000000002, and gets record number 2.
  const tExtAddress saved = Saved("0000000002");
  const tVetaExtAdresa& r = saved.Veta;
  EXPECT_EQ(recNo, 2);
  EXPECT_EQ(ToUtf8(r.NAZ_FIRM[0]), "Beta");
  EXPECT_DOUBLE_EQ(r.SLEVY[5].PROCENTO, -5) << "an unchecked discount is a surcharge";
  EXPECT_DOUBLE_EQ(r.SLEVY[0].PROCENTO, 3);
  EXPECT_TRUE(r.EX_LINE_SLEVA);
  // The save stamps the working date as the last change.
  EXPECT_EQ(r.POSL_ZMENA, WorkingDate());
  EXPECT_EQ(r.FORMA_UHRADY, 9);
  // The maximum debt is kept as text right-aligned in the first 20 characters of FILLER: 1234.5
  // becomes 13 blanks followed by 1234.50.
  EXPECT_EQ(r.FILLER.view().substr(0, 20), "             1234.50");
  const std::string connection(r.Spojeni.Spojeni[0].BANK_SPOJENI.view());
  // The primary connection is a fixed 152-character field; with nothing entered it is all blanks
  // apart from a 0 at offset 29.
  EXPECT_EQ(connection, std::string(20, ' ') + std::string(9, ' ') + "0" + std::string(122, ' '));
  EXPECT_EQ(connection.size(), 152u);
  // A non-zero global discount brings the warning that it disables discounts on goods categories.
  EXPECT_NE(std::find(ui.log.begin(), ui.log.end(),
                      "INFORMACE: UPOZORNĚNÍ!\x0e\x0eZadání globální slevy/přirážky vyřazuje funkci slevy na "
                      "kategorii zboží!"),
            ui.log.end());

  // Shown again: 5 and unchecked, the maximum debt read back.
  bool discount = true;
  double percent = 0, debt = 0;
  std::int32_t editNo = recNo;
  tExtAddress edited = saved;
  // Editing shows the stored -5 as percent 5 with its box unchecked, and saving without changes
  // keeps -5.
  ASSERT_TRUE(Run(false, editNo, edited, [&](TOknoEA& d) {
    caption = d.windowTitle().toStdString();
    discount = d.Discount[5];
    percent = d.Percent[5];
    debt = d.File.MaxDebt;
  }));
  EXPECT_EQ(caption, kEdit);
  EXPECT_FALSE(discount);
  EXPECT_DOUBLE_EQ(percent, 5);
  EXPECT_DOUBLE_EQ(debt, 1234.5);
  EXPECT_DOUBLE_EQ(Saved("0000000002").Veta.SLEVY[5].PROCENTO, -5);
}

TEST_F(ExAdDialog, NotesAndFurtherConnectionsTravelWithTheRecord) {
  tExtAddress a = Address("A1", "Alfa", "první řádek");
  BankConnection c{};
  c.Account = "123456";
  c.BankCode = 800;
  c.Iban = "CZ650800";
  tBankConnections all{};
  all[2] = c;
  // Further connections are packed into the record before it is stored, so the dialog must unpack
  // slot 2 into Further[2].
  PackFurtherConnections(a.Veta, all);
  const std::int32_t recNo = Add(a);
  std::int32_t editNo = recNo;
  tExtAddress edited = a;
  ASSERT_TRUE(Run(false, editNo, edited, [&](TOknoEA& d) {
    EXPECT_EQ(d.Further[2], c);
    // Memo lines end in CR LF, and the saved Notes must keep them exactly.
    d.SetMemoText("první řádek\r\ndruhý"_w);
  }));
  const tExtAddress saved = Saved("A1");
  EXPECT_EQ(ToUtf8(saved.Notes), "první řádek\r\ndruhý");
  tBankConnections back{};
  tVetaExtAdresa copy = saved.Veta;
  // Unpacking the saved record gives back every slot, with the untouched ones still empty.
  UnpackFurtherConnections(copy, back);
  EXPECT_EQ(back, all);
}

TEST_F(ExAdDialog, DuplicateOnEditIsRefusedAndTheDialogShownAgain) {
  Add(Address("A1", "Alfa"));
  const std::int32_t recNo = Add(Address("B1", "Beta"));
  tExtAdresy file;
  file.Init(2, 0);
  tGuiScript script;
  // The first pass changes B1's code to A1, which already exists. F2 is refused and the same
  // dialog comes back holding the typed code, then Esc cancels.
  script.Expect(kEdit).Inspect([](QDialog& w) { Dialog(w).CodeField->ShowText("A1"); }).Key(Qt::Key_F2);
  std::string shownAgain;
  script.Expect(kEdit).Inspect([&](QDialog& w) { shownAgain = Dialog(w).CodeField->Text().str(); });
  script.Key(Qt::Key_Escape);
  std::int32_t editNo = recNo;
  tExtAddress record = Address("B1", "Beta");
  EXPECT_FALSE(EditExternalAddressRecord(file, false, editNo, record));
  file.Done();
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_EQ(shownAgain, "A1") << "the user's data";
  EXPECT_EQ(ui.log, std::vector<std::string>{"CHYBA: Pokoušíte se zadat již existující zatřídění externí "
                                             "adresy.\x0e\x0eOpravte prosím."});
  // The file is unchanged, and LockRec succeeding shows the edit's record lock was released even
  // though the dialog ended with a cancel.
  EXPECT_EQ(Codes(), (std::vector<std::string>{"A1", "B1"}));
  tExtAdresy check;
  check.Init(2, 0);
  EXPECT_TRUE(check.LockRec(1, recNo)) << "no lock left behind";
  check.Done();
}

// A collision on insert replaced any code silently, also one the user had
// typed over the proposal; only the system's own proposal is replaced.
TEST_F(ExAdDialog, OnlyTheProposedCodeIsReplacedSilently) {
  Add(Address("0000000001", "Alfa"));
  std::int32_t recNo = 0;
  tExtAddress record;
  // Another station takes the proposal while the dialog is open.
  ASSERT_TRUE(Run(true, recNo, record, [&](TOknoEA&) { Add(Address("0000000002", "Jinde")); }));
  // The taken proposal 0000000002 is replaced, without a message, by the next free code.
  EXPECT_EQ(record.Veta.MATCH_CODE, "0000000003");
  EXPECT_TRUE(ui.log.empty());

  tExtAdresy file;
  file.Init(2, 0);
  tGuiScript script;
  // A typed code that collides gets the duplicate error instead and the dialog reopens; Esc then
  // leaves the file with its three codes.
  script.Expect(kInsert)
      .Inspect([](QDialog& w) { Dialog(w).CodeField->ShowText("0000000001"); })
      .Key(Qt::Key_F2);
  script.Expect(kInsert).Key(Qt::Key_Escape);
  tExtAddress typed;
  std::int32_t typedNo = 0;
  EXPECT_FALSE(EditExternalAddressRecord(file, true, typedNo, typed));
  file.Done();
  EXPECT_EQ(ui.log, std::vector<std::string>{"CHYBA: Pokoušíte se zadat již existující zatřídění externí "
                                             "adresy.\x0e\x0eOpravte prosím."});
  EXPECT_EQ(Codes(), (std::vector<std::string>{"0000000001", "0000000002", "0000000003"}));
}

TEST_F(ExAdDialog, PostalCodesFillTheTown) {
  {
    auto psc = OpenPostalCodeFile();
    ASSERT_TRUE(psc);
    // Four postal codes are stored, three of them starting with 60.
    for (auto [code, town] : std::vector<std::pair<const char*, const char*>>{
             {"602 00", "Brno 2"}, {"603 00", "Brno 3"}, {"604 00", "Brno 4"}, {"702 00", "Ostrava 2"}}) {
      TPostalCodeRecord r{};
      r.PSC = code;
      r.Mesto = town;
      ASSERT_TRUE(psc->AddRecord(&r));
    }
    psc->Done();
  }
  std::vector<std::string> items;
  std::pair<std::string, std::string> chosen, single;
  std::int32_t recNo = 0;
  tExtAddress record;
  Run(true, recNo, record, [&](TOknoEA& d) {
    d.TownField->ShowText("");
    // A prefix that matches several codes opens a menu; triggering the second entry writes that
    // entry's code and town.
    d.PscField->ShowText("60");
    d.PostalCodeFieldExit(d.PscField);
    ASSERT_TRUE(d.PostalCodeMenu);
    for (QAction* a : d.PostalCodeMenu->actions()) items.push_back(a->text().toStdString());
    d.PostalCodeMenu->actions()[1]->trigger();
    chosen = {d.PscField->Text().str(), d.TownField->Text().str()};
    d.TownField->ShowText("");
    // A prefix matching a single code fills only the town and leaves the typed 702 as it is.
    d.PscField->ShowText("702");
    d.PostalCodeFieldExit(d.PscField);
    single = {d.PscField->Text().str(), d.TownField->Text().str()};
  });
  // Each menu entry shows the code, four blanks, then the town.
  EXPECT_EQ(items, (std::vector<std::string>{"602 00    Brno 2", "603 00    Brno 3", "604 00    Brno 4"}));
  EXPECT_EQ(chosen, (std::pair<std::string, std::string>{"603 00", "Brno 3"}));
  EXPECT_EQ(single, (std::pair<std::string, std::string>{"702", "Ostrava 2"}));
}

TEST_F(ExAdDialog, BankCodeFillsOnlyWhatIsEmpty) {
  {
    auto banks = OpenCodeListFile(kBankList);
    ASSERT_TRUE(banks);
    TBankRecord b{};
    b.KOD = 800;
    b.NAZEV = "Ceska sporitelna";
    b.SWIFT = "GIBACZPX";
    ASSERT_TRUE(banks->AddRecord(&b));
    banks->Done();
  }
  std::vector<std::string> got;
  std::int32_t recNo = 0;
  tExtAddress record;
  Run(true, recNo, record, [&](TOknoEA& d) {
    // Slot 0 has a name typed and slot 3 has none; the code 0800 matches bank 800 in both.
    for (int n : {0, 3}) {
      d.Banks[n].Code->ShowText("0800");
      d.Banks[n].Name->ShowText(n == 0 ? "Moje banka" : "");
      d.BankCodeFieldExit(n);
      got.push_back(d.Banks[n].Name->Text().str() + "|" + d.Banks[n].Swift->Text().str());
    }
  });
  // The typed name stays and the empty one takes the list's name; SWIFT was empty in both, so both
  // get it.
  EXPECT_EQ(got, (std::vector<std::string>{"Moje banka|GIBACZPX", "Ceska sporitelna|GIBACZPX"}));
}

TEST_F(ExAdDialog, PublishedAccountGoesIntoTheConnection) {
  struct tCase {
    const char* name;
    int target;
    const char* prefix;
    const char* number;
    std::string account;
    std::string specSym;
    bool refused;
  };
  // Prefix and number are joined with a dash. The too-long case logs one message and leaves the
  // account at old, which ControlsToData stored beforehand.
  const tCase cases[] = {
      {"prefix joined in the primary", 0, "19", "123457", "19-123457", "", false},
      {"prefix joined in a further one", 2, "19", "123457", "19-123457", "", false},
      {"too long: refused, connection unchanged", 0, "123456", "12345678901234", "old", "", true},
      {"no prefix", 0, "", "2000145399", "2000145399", "", false},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.log.clear();
    std::string account, specSym;
    std::int32_t recNo = 0;
    tExtAddress record;
    Run(true, recNo, record, [&](TOknoEA& d) {
      d.Banks[c.target].Account->ShowText("old");
      d.ControlsToData();
      TUnreliablePayerRecord p{};
      p.Prefix = c.prefix;
      p.AccountNumber = c.number;
      p.BankCode = "0800";
      d.WritePublishedAccount(c.target, p);
      account = d.Banks[c.target].Account->Text().str();
      // Only slots that have a specific-symbol field are read, and every case expects it empty.
      if (d.Banks[c.target].SpecSym) specSym = d.Banks[c.target].SpecSym->Text().str();
    });
    EXPECT_EQ(account, c.account);
    EXPECT_EQ(specSym, c.specSym);
    EXPECT_EQ(ui.log.size(), c.refused ? 1u : 0u);
  }
}

TEST_F(ExAdDialog, FurtherConnectionWantedButNoneFreeTakesThePrimary) {
  tExtAddress a = Address("A1", "Alfa");
  a.Veta.BS = "111";
  tBankConnections all{};
  // The primary is filled and every further slot holds an account, so no further slot is free.
  for (auto& c : all) c.Account = "222";
  PackFurtherConnections(a.Veta, all);
  const std::int32_t recNo = Add(a);
  tExtAdresy file;
  file.Init(2, 0);
  tGuiScript script;
  int target = -1, targetWithFree = -1;
  // With no free further slot, AccountTarget falls back to 0, the primary.
  script.Expect(kEdit).Inspect([&](QDialog& w) { target = Dialog(w).AccountTarget(); });
  // The question whose title contains this text is answered with the button for writing a further
  // connection.
  script.Expect("Při zápisu zvoleného účtu").Click("<Esc>zapsat jako DALŠÍ B.S.");
  script.Inspect([&](QDialog& w) {
    // Clearing Further[3] makes the target 4, so targets count the primary as 0 and further slots
    // from 1.
    Dialog(w).Further[3] = BankConnection{};
    Dialog(w).DataToControls();
    targetWithFree = Dialog(w).AccountTarget();
  });
  script.Expect("Při zápisu zvoleného účtu").Click("<Esc>zapsat jako DALŠÍ B.S.");
  script.Key(Qt::Key_Escape);
  std::int32_t editNo = recNo;
  EditExternalAddressRecord(file, false, editNo, a);
  file.Done();
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_EQ(target, 0);
  EXPECT_EQ(targetWithFree, 4);
}

TEST_F(ExAdDialog, CompanyRegisterFillsTheAddress) {
  test::tLoopbackServer server;
  // The lookup reads the server address from QIR.CFG, so the config is pointed at this local
  // server.
  test::PointConfigAt(server, "QIR.CFG");
  ConfigSwitches.AresCompanyDataOff = false;
  server.ServeGet("/ekonomicke-subjekty-v-be/rest/ekonomicke-subjekty/25596641",
                  {200, "application/json",
                   R"({"ico":"25596641","obchodniJmeno":"Stavební společnost Jankovcova s.r.o.",)"
                   R"("sidlo":{"kodStatu":"CZ","nazevStatu":"Česká republika","nazevObce":"Praha",)"
                   R"("nazevUlice":"Jankovcova","cisloDomovni":1522,"cisloOrientacni":53,"psc":17000},)"
                   R"("dic":"CZ25596641"})"});
  std::vector<std::string> got;
  std::int32_t recNo = 0;
  tExtAddress record;
  ASSERT_TRUE(Run(true, recNo, record, [&](TOknoEA& d) {
    d.IcoField->ShowText("25596641");
    // Filling writes into the dialog's fields and F2 saves them; with no orientation letter the
    // street ends in 1522/53.
    d.FillFromCompanyRegister();
  }));
  const tVetaExtAdresa& r = record.Veta;
  EXPECT_EQ(ToUtf8(r.NAZ_FIRM[0]), "Stavební společnost Jankovcova");
  EXPECT_EQ(ToUtf8(r.NAZ_FIRM[1]), "s.r.o.");
  EXPECT_EQ(ToUtf8(r.ADR_FIRM), "Jankovcova 1522/53");
  EXPECT_EQ(ToUtf8(r.MESTO_FIRM), "Praha");
  EXPECT_EQ(ToUtf8(r.PSC_FIRM), "170 00");
  EXPECT_EQ(ToUtf8(r.Stat), "Česká republika");
  EXPECT_EQ(r.STAT_ZKRATKA, "CZ");
  EXPECT_EQ(r.DIC_FIRM, "CZ25596641");
}

TEST_F(ExAdDialog, NotesTools) {
  const std::string path = dir_ + "poznamky.txt";
  // The file-name question is replaced so that saving and loading use path without asking; it is
  // reset afterwards so other tests ask again.
  SetNotesFileNameAsk([&](std::string_view, bool, str79& name) {
    name = path;
    return true;
  });
  // An existing file makes the second save ask before overwriting, and the script confirms it.
  std::ofstream(path) << "stary obsah";
  std::string loaded;
  std::int32_t recNo = 0;
  tExtAddress record;
  tGuiScript script;
  tExtAdresy file;
  file.Init(2, 0);
  script.Expect(kInsert).Inspect([&](QDialog& w) {
    TOknoEA& d = Dialog(w);
    // Saving and printing an empty memo are each refused with their own message, before the real
    // save.
    d.SetMemoText("");
    d.SaveNotesToFile();
    d.PrintNotes();
    d.SetMemoText("řádek 1\r\nřádek 2"_w);
    d.SaveNotesToFile();
  });
  script.Expect("bude přepsán.").Click("Ano, pokračovat");
  script.Inspect([&](QDialog& w) {
    TOknoEA& d = Dialog(w);
    d.SetMemoText("");
    d.LoadNotesFromFile();
    loaded = d.MemoText();
  });
  script.Key(Qt::Key_Escape);
  EditExternalAddressRecord(file, true, recNo, record);
  file.Done();
  SetNotesFileNameAsk(nullptr);
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_EQ(loaded, "řádek 1\r\nřádek 2"_w) << "saved and loaded back";
  ASSERT_GE(ui.log.size(), 3u);
  EXPECT_EQ(ui.log[0], "CHYBA: Poznámkový blok je prázdný.\x0e\x0eJeho uložení by nemělo smysl.");
  EXPECT_EQ(ui.log[1], "CHYBA: Poznámkový blok je prázdný.\x0e\x0eJeho opis by neměl smysl.");
  EXPECT_EQ(ui.log[2], "INFORMACE: Obsah poznámkového bloku byl uložen do souboru\x0e" + path);
}

// The notes were written straight over the chosen file: a write that failed
// half-way lost the old content. They go through a temporary file now.
TEST_F(ExAdDialog, FailedNotesSaveKeepsTheOldFile) {
  const std::string path = dir_ + "stare.txt";
  std::ofstream(path) << "stary obsah";
  // The temporary file cannot come into being.
  std::filesystem::create_directory(path + ".tmp" + std::to_string(::getpid()));
  // With the temporary name blocked by a directory, the save fails and the old content stays; once
  // the directory is removed, the same call succeeds.
  EXPECT_FALSE(SaveTextFileSafely(path, "novy"));
  std::ifstream in(path);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "stary obsah");
  std::filesystem::remove(path + ".tmp" + std::to_string(::getpid()));
  EXPECT_TRUE(SaveTextFileSafely(path, "novy"));
  std::ifstream again(path);
  std::string fresh((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
  EXPECT_EQ(fresh, "novy");
}

TEST_F(ExAdDialog, EveryPageOnScreen) {
  ConfigSwitches.UnreliablePayerCheckOff = false;
  ConfigSwitches.AresCompanyDataOff = false;
  ConfigSwitches.AutoUnreliablePayerCheck = true;
  ConfigSwitches.SalesDebtLimit = true;
  ModuleDataRecord.Strediska_v_UcDok = true;
  tExtAddress a = Address("0000000007", "Alfa stavby s.r.o.", "Platí zálohou.");
  // A fixed last-change date keeps the screenshots showing the same value on every run.
  a.Veta.POSL_ZMENA = " 3. 5.2024";
  const std::int32_t recNo = Add(a);
  int pages = 0;
  std::int32_t editNo = recNo;
  Run(false, editNo, a, [&](TOknoEA& d) {
    pages = d.Pages->count();
    // Each page is grabbed as a PNG numbered from 1 in the test output directory; the first page
    // is selected again before F2.
    for (int i = 0; i < pages; ++i) {
      d.Pages->setCurrentIndex(i);
      d.grab().save(
          QString::fromStdString(test::TestOutputDir() + "/extaddr-page" + std::to_string(i + 1) + ".png"));
    }
    d.Pages->setCurrentIndex(0);
  });
  // With the switches set above, the dialog has 13 pages.
  EXPECT_EQ(pages, 13);
}

// The name reserved for the one-record work file of the single-address
// print stayed in the work directory after every print.
TEST_F(ExAdDialog, SingleAddressPrintLeavesNoWorkFileBehind) {
  const std::int32_t recNo = Add(Address("A1", "Alfa"));
  std::vector<std::string> lines;
  // Listings are captured instead of printed: the factory returns one whose Print copies its lines
  // into lines, and the previous factory is restored after the print.
  const tTextListingFactory previous = SetTextListingFactory([&](int) {
    struct tKept final : test::tLines {
      std::vector<std::string>* out = nullptr;
      void Print() override { *out = lines; }
    };
    auto listing = std::make_unique<tKept>();
    listing->out = &lines;
    return listing;
  });
  tExtAdresy file;
  file.Init(2, 0);
  PrintExternalAddress(file, recNo);
  file.Done();
  SetTextListingFactory(previous);
  // No form of the type: the plain listing of the address is printed.
  EXPECT_FALSE(lines.empty());
  // Work files of this print have names starting with !EA, and none may remain in the directory.
  for (const auto& entry : std::filesystem::directory_iterator(dir_))
    EXPECT_FALSE(entry.path().filename().string().starts_with("!EA")) << entry.path();
}

}  // namespace
}  // namespace qir
