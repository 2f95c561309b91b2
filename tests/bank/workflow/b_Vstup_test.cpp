/*
 * Tests for reading bank statement files into work files. They cover the table that maps an input
 * identifier to its statement reader, the dispatcher that runs a reader and lets the user choose
 * one statement, the text of one statement-list row, and the menu command end to end. Fixtures
 * write input files and script the dialogs through tGuiScript before each run. The menu command's
 * document step is replaced with a recorder, so the tests can see the account, bank code,
 * statement number and item count that reach it, and can check that the work files are gone
 * afterwards.
 */
#include "bank/workflow/b_Vstup.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QDialog>
#include <QListWidget>
#include <functional>
#include <set>

#include "bank/workflow/BankWorkflow.h"
#include "shell/BANKA.h"
#include "shell/DemoBankFiles.h"
#include "shell/DemoInstall.h"
#include "shell/Trezor.h"
#include "tests/bank/workflow/DemoWorkflowWorld.h"
#include "tests/bank/workflow/WorkflowWorld.h"
#include "tests/shell/ShellWorld.h"
#include "tests/support_gui/GuiScript.h"

namespace qir {
namespace {

using test::tGuiScript;

// Cuts s to width characters, then pads it with spaces to exactly width, so each GPC field lands
// at a fixed column. For example, Fit("DEMO", 20) gives DEMO followed by 16 blanks.
std::string Fit(const std::string& s, std::size_t width) {
  std::string r = s.substr(0, width);
  r.resize(width, ' ');
  return r;
}

// A GPC "074" header of account 000019-2000145399 and one "075" credit item.
std::string Gpc074(const std::string& number, const std::string& date, const std::string& prev,
                   const std::string& next, const std::string& debit, const std::string& credit) {
  // Fields are joined with no separators except the "+" signs between the four amounts, so each
  // argument must already have the width its column expects. The two TwoStatements calls pass
  // 14-digit amounts and 3-digit numbers.
  return "074" + Fit("0000192000145399", 16) + Fit("DEMO", 20) + "311223" + prev + "+" + next + "+" + debit +
         "+" + credit + "+" + number + date + Fit("", 14);
}
std::string Gpc075(const std::string& document, const std::string& amount) {
  // The document number is the only variable text field and is padded to 13. The amount is passed
  // as already zero-filled, 12 digits in TwoStatements.
  return "075" + Fit("0000192000145399", 16) + Fit("0000001234567890", 16) + Fit(document, 13) + amount +
         "2" + Fit("2024001", 10) + "00" + "0100" + "0308" + Fit("", 10) + Fit("", 6) + Fit("ODBERATEL", 20) +
         Fit("", 5) + "310124";
}

// Statement 2 stands before statement 1 in the file.
std::string TwoStatements() {
  // Statement 2's previous balance equals statement 1's next balance, and each statement has one
  // 075 item, so each list row later shows an item count of 0001. Records end in CRLF.
  return Gpc074("002", "290224", "00000011250000", "00000012050000", "00000000000000", "00000000800000") +
         "\r\n" + Gpc075("3", "000000800000") + "\r\n" +
         Gpc074("001", "310124", "00000010000000", "00000011250000", "00000000250000", "00000001500000") +
         "\r\n" + Gpc075("1", "000001500000") + "\r\n";
}

// ---------------------------------------------------------------------------
// The reader table

TEST(StatementReaderTable, EveryRowIsReachedByItsOwnIdentifiers) {
  // Collects each identifier, so insert(...).second turns false on a duplicate row.
  std::set<std::string> identifiers;
  for (const tStatementReaderRow& row : StatementReaders()) {
    SCOPED_TRACE(std::string(row.Identifier));
    EXPECT_TRUE(identifiers.insert(std::string(row.Identifier)).second);
    EXPECT_EQ(row.Identifier.size(), row.Length);
    EXPECT_NE(row.Read, nullptr);
    // A variant that no longer row names still belongs to the row.
    const std::string id =
        row.Length == 4 ? std::string(row.Identifier) + "/Q " : std::string(row.Identifier) + "Q";
    // Lookup matches on the row's own prefix. For "0300/3" (Length 6) the probe is "0300/3Q", cut
    // to 7, and it must still find that row. A four-character row such as "8080" gets the
    // 7-character probe "8080/Q ".
    EXPECT_EQ(FindStatementReader(id.substr(0, std::max<std::size_t>(row.Length, 7))), &row);
  }
}

TEST(StatementReaderTable, IdentifiersGoToTheirReaders) {
  struct tCase {
    const char* id;
    const char* reader;  // empty: no reader
    tReaderExtra extra;
  };
  // An empty reader name means the lookup must return null. "0800/9X" and "080" show that neither
  // an unknown suffix nor a too-short identifier falls back to a neighbouring row.
  const tCase cases[] = {
      {"0300/0", "ReadStatementKvCob", tReaderExtra::None},
      {"0300/7", "ReadStatementKvCob", tReaderExtra::None},
      {"0300/3", "ReadStatementMt940Cob2", tReaderExtra::BankCode},
      {"0300/4", "ReadStatementGpcIpb", tReaderExtra::BankCode},
      {"8080/x", "ReadStatementMt940Cred", tReaderExtra::BankCode},
      {"0800/9S", "ReadStatementCsvCsas9S", tReaderExtra::None},
      {"0800/9G", "ReadStatementCsvCsas9G", tReaderExtra::None},
      {"0800/9X", "", tReaderExtra::None},
      {"0800/0 ", "ReadStatementGpcCsas", tReaderExtra::None},
      {"0100/9", "", tReaderExtra::None},
      {"0100/3", "ReadStatementDirectKb2", tReaderExtra::PrintFlag},
      {"0710/0", "ReadStatementFv5Cnb", tReaderExtra::PrintFlag},
      {"7500/1", "ReadStatementMt940Cob2", tReaderExtra::BankCode},
      {"2600/3", "ReadStatementCsvCiti2", tReaderExtra::None},
      {"2600/0", "ReadStatementCsvCiti", tReaderExtra::None},
      {"3500/0", "ReadStatementMt940Ing", tReaderExtra::None},
      {"080", "", tReaderExtra::None},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.id);
    const tStatementReaderRow* row = FindStatementReader(c.id);
    // Compares against the first character, so an empty reader string ends the case after the null
    // check.
    if (*c.reader == '\0') {
      EXPECT_EQ(row, nullptr);
      continue;
    }
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Reader, c.reader);
    EXPECT_EQ(row->Extra, c.extra);
  }
}

// ---------------------------------------------------------------------------
// The dispatcher

class Dispatch : public test::tWorkflowWorld {
 protected:
  // Deletes the files of the last Run, so no work files survive into the next test.
  void TearDown() override {
    Erase();
    test::tWorkflowWorld::TearDown();
  }
  // One run on new work files, as each import has.
  bool Run(std::string_view id) {
    // Deletes the previous run's files before making new ones. Without this, each loop iteration
    // would leave two more files behind.
    Erase();
    headers = std::make_unique<TStatementHeaderFile>();
    lines = std::make_unique<TStatementLineFile>();
    // account and number are passed by reference and start as "stary" and 99, so the tests can see
    // the dispatcher overwrite them even when it refuses.
    return DispatchStatementReader(id, block, *headers, *lines, account, number, false);
  }
  void Erase() {
    if (headers) headers->DeleteFile();
    if (lines) lines->DeleteFile();
  }
  TBankParamBlock block;
  std::unique_ptr<TStatementHeaderFile> headers;
  std::unique_ptr<TStatementLineFile> lines;
  ShortStr<18> account = "stary";
  std::uint16_t number = 99;
};

TEST_F(Dispatch, RefusalsEndWithTheirMessageAndLeaveTheFilesToTheCaller) {
  struct tCase {
    const char* name;
    const char* id;
    std::string message;
  };
  // The "0100/9 " case expects the message without the trailing blank, so the identifier is
  // trimmed before it is reported.
  const tCase cases[] = {
      {"no reader for the identifier", "0100/9",
       "CHYBA: Není algoritmus pro zpracování vstupu 0100/9. | Funkce končí."},
      {"no reader for a six-character identifier and its blank", "0100/9 ",
       "CHYBA: Není algoritmus pro zpracování vstupu 0100/9. | Funkce končí."},
      {"a reader refusing the file", "0710/0",
       "CHYBA: Soubor s výpisem není v požadovaném formátu FV5. | Funkce končí."},
      {"a file without any statement", "0800/0",
       "CHYBA: Vstupní soubor z banky neobsahuje jediný bankovní výpis. | Funkce končí."},
      {"an MT940 file without any statement", "0800/3",
       "CHYBA: Vstupní soubor z banky neobsahuje jediný bankovní výpis. | Funkce končí."},
  };
  // An empty input file makes the readers that get as far as reading find no statement.
  input = Write("prazdny.gpc", "");
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.log.clear();
    tGuiScript script;  // no list opens
    EXPECT_FALSE(Run(c.id));
    EXPECT_EQ(ui.log, std::vector<std::string>{c.message});
    // Even a refusal clears the output account and sets the number to 0, replacing the fixture's
    // "stary" and 99.
    EXPECT_TRUE(account.empty());
    EXPECT_EQ(number, 0);
    // The dispatcher leaves both work files in place on failure. Deleting them is the caller's
    // job, and Erase then leaves none.
    EXPECT_EQ(WorkFiles().size(), 2u);
    Erase();
    EXPECT_TRUE(WorkFiles().empty());
  }
}

TEST_F(Dispatch, ReaderThatCancelsEndsSilently) {
  // An empty input path makes the file dialog report a cancel. The reader then returns false
  // without writing any message.
  input.clear();  // the file dialog is cancelled
  tGuiScript script;
  EXPECT_FALSE(Run("0800/0"));
  EXPECT_TRUE(ui.log.empty());
}

TEST_F(Dispatch, StatementsOfOneAccountAreListedInNumberOrder) {
  input = Write("vypis.gpc", TwoStatements());
  struct tCase {
    const char* name;
    std::function<void(tGuiScript&)> user;
    bool ok;
    std::uint16_t number;
  };
  // The list is sorted by statement number even though the file holds statement 2 first, so Return
  // picks number 1 and Down then Return picks number 2. Esc returns false and leaves account and
  // number cleared.
  const tCase cases[] = {
      {"the first row", [](tGuiScript& s) { s.Key(Qt::Key_Return); }, true, 1},
      {"the second row", [](tGuiScript& s) { s.Key(Qt::Key_Down).Key(Qt::Key_Return); }, true, 2},
      {"Esc", [](tGuiScript& s) { s.Key(Qt::Key_Escape); }, false, 0},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> rows;
    tGuiScript script;
    // Inspect copies the list rows while the dialog is open, before the scripted keys close it.
    script.Expect("VÝBĚR bankovního výpisu").Expect("Č.výp/Počet pol.").Inspect([&](QDialog& d) {
      auto* list = d.findChild<QListWidget*>();
      ASSERT_NE(list, nullptr);
      for (int i = 0; i < list->count(); ++i) rows.push_back(list->item(i)->text().toStdString());
    });
    c.user(script);
    EXPECT_EQ(Run("0800/0"), c.ok);
    ASSERT_EQ(rows.size(), 2u);
    // rfind(prefix, 0) == 0 is a starts-with test on the row text.
    EXPECT_EQ(rows[0].rfind(" 0001/0001 ", 0), 0u) << rows[0];
    EXPECT_EQ(rows[1].rfind(" 0002/0001 ", 0), 0u) << rows[1];
    EXPECT_EQ(ToUtf8(account), c.ok ? "000019-2000145399" : "");
    EXPECT_EQ(number, c.number);
    EXPECT_TRUE(ui.log.empty());
  }
}

TEST_F(Dispatch, BankCodeOfTheIdentifierReachesTheReader) {
  input = Write("vypis.gpc", TwoStatements());
  tGuiScript script;
  script.Key(Qt::Key_Return);
  // "5100/0" is not a row in the identifier table above, yet it reads the GPC file. The check
  // below shows that its first four digits become the header's bank code.
  ASSERT_TRUE(Run("5100/0"));
  TStatementHeaderRec h{};
  // Record 1 holds the statement the user picked with Return.
  ASSERT_TRUE(headers->GetRec(1, &h));
  EXPECT_EQ(h.SMER_KOD_UCTU, 5100);
}

TEST_F(Dispatch, DemoSamplesAreReadByTheirFormats) {
  tDemoInstallation demo;
  demo.DataPath = FromUtf8(root + "/");
  // Puts the demo statement samples and QIR_BANK.INI under root. Each case then loads its own
  // parameter block from that INI.
  ASSERT_TRUE(WriteDemoBankFiles(demo));
  struct tCase {
    const char* id;
    std::string_view file;
    std::size_t statements, items;
    std::string account;
  };
  // The expected counts are for the whole file: the GPC sample holds two statements with three
  // items in total. The text format of 3800/0 stores the account without its prefix.
  const tCase cases[] = {
      {"0800/0 ", kDemoGpcStatements, 2, 3, "000019-2000145399"},
      {"0800/9S", kDemoCsvStatements, 1, 3, "000019-2000145399"},
      {"0800/3", kDemoMt940Statements, 1, 3, "000019-2000145399"},
      {"2600/3", kDemoCitiStatements, 1, 2, "000019-2000145399"},
      {"5500/4", kDemoColumnStatements, 1, 2, "000019-2000145399"},
      {"3800/0", kDemoTextStatements, 1, 2, "2000145399"},
      {"2200/0", kDemoFixedStatements, 1, 2, "000019-2000145399"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.id);
    input = root + "/" + std::string(kDemoStatementFolder) + std::string(c.file);
    // Parameters are loaded per identifier, so each reader gets the block configured for its own
    // format.
    ASSERT_TRUE(LoadBankParametersFile(root + "/QIR_BANK.INI", c.id, block));
    tGuiScript script;
    script.Expect("VÝBĚR bankovního výpisu").Key(Qt::Key_Return);
    EXPECT_TRUE(Run(c.id));
    EXPECT_EQ(headers->UsedRecs(), static_cast<std::int32_t>(c.statements));
    EXPECT_EQ(lines->UsedRecs(), static_cast<std::int32_t>(c.items));
    TStatementHeaderRec h{};
    ASSERT_TRUE(headers->GetRec(1, &h));
    EXPECT_EQ(ToUtf8(h.CISLO_UCTU), c.account);
    EXPECT_TRUE(ui.log.empty()) << ui.log.front();
  }
}

TEST(StatementList, RowShowsNumbersAccountDatesAndAmountsAtWidth14) {
  TStatementHeaderRec h{};
  h.CISLO_UCTU = "19-2000145399";
  h.CISLO_VYPISU = 2;
  h.POCET_POLOZEK = 12;
  h.SMER_KOD_UCTU = 800;
  h.DATUM_VYPISU = "29.02.2024";
  h.KON_ZUSTATEK = 1234567.891;
  h.POC_ZUSTATEK = -112500;
  h.DATUM_POSL_ZUST = "31.01.2024";
  h.OBR_DEBET = 0;
  h.OBR_KREDIT = 8000.5;
  // The expected row has the number and item count as 0002/0012 and the bank code zero-padded to
  // 0800. Each amount is right-aligned in 14 characters with dot thousands and a comma decimal, so
  // 1234567.891 becomes "  1.234.567,89" and -112500 becomes "   -112.500,00".
  EXPECT_EQ(
      StatementListLine(h),
      " 0002/0012      19-2000145399/0800 29.02.2024/  1.234.567,89    -112.500,00/31.01.2024           "
      "0,00       8.000,50 ");
}

// ---------------------------------------------------------------------------
// The menu command

class StatementImport : public test::tWorkflowWorld {
 protected:
  void SetUp() override {
    test::tWorkflowWorld::SetUp();
    // Replaces the accounting document step with a recorder. It writes account|code|number|item
    // count|parameter line count, and the number of work files that exist while the step runs.
    StatementDocumentStep = [this](TStatementHeaderFile&, TStatementLineFile& lines,
                                    const ShortStr<18>& account, std::string_view code, std::uint16_t number,
                                    const TBankParamBlock& block) {
      document = ToUtf8(account) + "|" + std::string(code) + "|" + std::to_string(number) + "|" +
                 std::to_string(lines.UsedRecs()) + "|" + std::to_string(block.Lines.size());
      filesDuringRun = WorkFiles().size();
    };
  }
  void TearDown() override {
    // Removes the recorder so later tests do not call into a fixture that no longer exists.
    StatementDocumentStep = nullptr;
    test::tWorkflowWorld::TearDown();
  }
  std::string document;
  std::size_t filesDuringRun = 0;
};

TEST_F(StatementImport, EveryWayOutErasesTheWorkFiles) {
  struct tCase {
    const char* name;
    const char* format;
    std::function<void(tGuiScript&)> user;
    std::string log, document;
    bool documentStep = true;
  };
  // In the first case the line file holds both statements' items (2) though only statement 2 was
  // chosen. The block has the single line that Definition writes. Without a document step, the
  // command shows the own-address message instead.
  const tCase cases[] = {
      {"a statement chosen", "0800/0", [](tGuiScript& s) { s.Key(Qt::Key_Down).Key(Qt::Key_Return); }, "",
       "000019-2000145399|0800|2|2|1"},
      {"a statement chosen while no document step is installed: the accounting document, here without an "
       "own address",
       "0800/0", [](tGuiScript& s) { s.Key(Qt::Key_Down).Key(Qt::Key_Return); },
       "INFORMACE: Pro práci s dokladem potřebujete aspoň jednu vlastní adresu k danému bankovnímu ústavu.\r\r"
       "Doplňte/opravte číselník vlastních adres !",
       "", false},
      {"Esc in the list", "0800/0", [](tGuiScript& s) { s.Key(Qt::Key_Escape); }, "", ""},
      {"a reader returning false", "0710/0", [](tGuiScript&) {},
       "CHYBA: Soubor s výpisem není v požadovaném formátu FV5. | Funkce končí.", ""},
      {"an unknown identifier", "0100/9", [](tGuiScript&) {},
       "CHYBA: Není algoritmus pro zpracování vstupu 0100/9. | Funkce končí.", ""},
  };
  input = Write("vypis.gpc", TwoStatements());
  // Saves the recorder so each case can either reinstall it or clear it.
  const tStatementDocumentBuilder documentStep = StatementDocumentStep;
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    StatementDocumentStep = c.documentStep ? documentStep : nullptr;
    ui.log.clear();
    document.clear();
    filesDuringRun = 0;
    // Each case writes a one-line bank definition for its format with a "*.gpc" file filter.
    Definition(std::string("# > ") + c.format +
               " banka\r\n\"Jmeno vstupniho souboru z banky [c]\" \"*.gpc\"\r\n");
    std::size_t filesInList = 0;
    tGuiScript script;
    if (std::string_view(c.format) == "0800/0")
      script.Expect("VÝBĚR bankovního výpisu").Inspect([&](QDialog&) { filesInList = WorkFiles().size(); });
    c.user(script);
    RunStatementImport();
    EXPECT_EQ(ui.log, c.log.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.log});
    EXPECT_EQ(document, c.document);
    if (!c.document.empty()) {
      EXPECT_EQ(filesDuringRun, 2u);
    }
    if (std::string_view(c.format) == "0800/0") {
      EXPECT_EQ(filesInList, 2u);
    }
    // Whether the run chooses, escapes, fails or finds no reader, the command deletes both work
    // files. The script must also have used up every scripted step.
    EXPECT_TRUE(WorkFiles().empty());
    EXPECT_EQ(script.Pending(), 0u);
  }
}

// ---------------------------------------------------------------------------
// End to end: the program on the demo installation

class DemoStatementImport : public test::tDemoWorkflowWorld {
 protected:
  void TearDown() override {
    // Restores the default file chooser and document step for the tests that follow.
    SetBankFileChooser({});
    StatementDocumentStep = nullptr;
    tDemoWorkflowWorld::TearDown();
  }
};

TEST_F(DemoStatementImport, MenuCommandReadsTheSampleGpcFileAndChoosesAStatement) {
  SetCommandLineParams({"spravce", "/U202403202405.03.2024"});
  const std::string folder = NativePath(demo_.DataPath + kDemoStatementFolder);
  tBankFileRequest asked;
  // Stands in for the file dialog. It records the directory and filter it was asked for and
  // answers with the GPC sample's path.
  SetBankFileChooser([&](const tBankFileRequest& request, std::string& chosen) {
    asked = request;
    chosen = folder + std::string(kDemoGpcStatements);
    return true;
  });
  std::string document;
  StatementDocumentStep = [&](TStatementHeaderFile&, TStatementLineFile& lines, const ShortStr<18>& account,
                               std::string_view code, std::uint16_t number, const TBankParamBlock&) {
    document = ToUtf8(account) + "|" + std::string(code) + "|" + std::to_string(number) + "|" +
               std::to_string(lines.UsedRecs());
  };

  TBanka_Form form;
  Open(form);
  ASSERT_TRUE(form.StartupDone);
  tGuiScript script;
  std::vector<std::string> formats;
  script.Expect(" Výběr bankovního ústavu").Inspect([&](QDialog& d) {
    auto* list = d.findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < list->count(); ++i) formats.push_back(list->item(i)->text().toStdString());
  });
  // Return takes the first format in the list, which is the GPC one.
  script.Key(Qt::Key_Return);  // the GPC format
  std::vector<std::string> statements;
  script.Expect("VÝBĚR bankovního výpisu").Inspect([&](QDialog& d) {
    auto* list = d.findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < list->count(); ++i) statements.push_back(list->item(i)->text().toStdString());
  });
  script.Key(Qt::Key_Down).Key(Qt::Key_Return);  // the February statement
  form.MenuItem("BankVypisy")->trigger();

  EXPECT_EQ(formats,
            (std::vector<std::string>{" 0800/0 Česká spořitelna - výpisy GPC",
                                      " 0800/9S Česká spořitelna - export historie účtu (středník)",
                                      " 0800/3 Česká spořitelna - výpisy MT940",
                                      " 2600/3 Citibank - výpisy a příkazy CSV",
                                      " 2700/S UniCredit Bank - převody SEPA",
                                      " 0300/S ČSOB - převody SEPA",
                                      " 5500/4 Banka 5500 - sloupcové výpisy a příkazy",
                                      " 3800/0 Banka 3800 - anglické výpisy a příkazy",
                                      " 2200/0 Banka 2200 - výpisy a příkazy CSV"}));
  EXPECT_EQ(ToUtf8(asked.Directory), ToUtf8(demo_.DataPath + kDemoStatementFolder));
  EXPECT_EQ(ToUtf8(asked.Filter), "*.gpc");
  ASSERT_EQ(statements.size(), 2u);
  // The first statement has two items, the account with its prefix, and its balances and dates as
  // the list formats them.
  EXPECT_EQ(statements[0].rfind(
                " 0001/0002  000019-2000145399/0800 31.01.2024/    112.500,00     100.000,00/31.12.2023", 0),
            0u)
      << statements[0];
  EXPECT_EQ(statements[1].rfind(" 0002/0001 ", 0), 0u) << statements[1];
  // The document step gets statement 2 and all three items of the sample, matching the GPC counts
  // in DemoSamplesAreReadByTheirFormats.
  EXPECT_EQ(document, std::string(kDemoGpcAccount) + "|0800|2|3");
  EXPECT_TRUE(ui.log.empty()) << ui.log.front();
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_TRUE(form.close());
}

}  // namespace
}  // namespace qir
