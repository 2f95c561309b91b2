/*
 * Tests the frame shared by the payment-order writers: building the output name, reading the name
 * parameters, the output dialog, overwriting through tOrderFileHold, line checks, write and create
 * errors, and order lookup. Most runs go through the RAIF2 fixed-record writer. COMM covers
 * required parameters and the KB ABO writer covers the security code. The fixture records each
 * dialog run in layouts and proposedNames, feeds scripted answers and decisions, and collects UI
 * messages in ui.log, which the tests compare exactly.
 */
#include "bank/formats/WriterFrame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bank/formats/B__COMM.h"
#include "bank/formats/B__KB.h"
#include "bank/formats/B__RAIF2.h"
#include "tests/bank/formats/OrderFixture.h"

QIR_FILE_ENVIRONMENT(new qir::test::tOrderWorld);

namespace qir {
namespace {

using test::tDialogAnswer;

// The frame seen through the fixed-record writer of RAIF2 (optional name
// parameters) and COMM (required ones).
class WriterFrameTest : public test::tOrderTest {
 protected:
  void Raif2Params(const std::string& path) {
    // An empty path leaves the path parameter unset, so the frame proposes a bare file name.
    if (!path.empty()) SetParam(kParamOutputPath, path);
    SetParam(kParamOutputPrefixCz, "PRIK");
    SetParam(kParamOutputExtCz, "TXT");
  }
  // Two one-line orders in the work files, both chosen.
  void TwoOrders() {
    Add({.order = 1, .line = 1, .amount = 1});
    Add({.order = 2, .line = 1, .amount = 2});
    ASSERT_TRUE(Fill());
    Choose("010000100000");
    Choose("010000200000");
  }
  bool Raif2() { return WritePaymentOrdersFixedRaif2(selected, headers, lines, params, created); }
  std::string OutName() const { return outDir + "PRIK0305.TXT"; }
};

TEST(BuildOrderFileName, PartsJoinedInTheUnitsOrder) {
  struct tCase {
    const char* name;
    tOrderNameOrder order;
    const char* path;
    const char* created;
    const char* expected;
  };
  // Day and month come from the creation date; a day or month written with a leading blank gets a
  // leading zero. They are placed before or after the prefix as NameOrder says, and the dot and
  // extension follow. A given path is put in front unchanged.
  const tCase cases[] = {
      {"prefix, month, day", tOrderNameOrder::PrefixMonthDay, "", " 5. 3.2024", "PRIK0305.TXT"},
      {"day, month, prefix", tOrderNameOrder::DayMonthPrefix, "", " 5. 3.2024", "0503PRIK.TXT"},
      {"month, day, prefix", tOrderNameOrder::MonthDayPrefix, "", " 5. 3.2024", "0305PRIK.TXT"},
      {"path in front", tOrderNameOrder::DayMonthPrefix, "C:\\BANKA\\", "24.12.2024",
       "C:\\BANKA\\2412PRIK.TXT"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    tOrderOutputValues v;
    v.NameOrder = c.order;
    v.Path = c.path;
    v.Prefix = "PRIK";
    v.Extension = "TXT";
    v.Created = c.created;
    EXPECT_EQ(BuildOrderFileName(v).view(), c.expected);
  }
  // The path is 78 characters, so only one more character fits: the result is cut to 79 in total.
  tOrderOutputValues v;
  v.Path = std::string(77, 'x') + "\\";
  v.Prefix = "PRIK";
  v.Extension = "TXT";
  v.Created = " 5. 3.2024";
  EXPECT_EQ(BuildOrderFileName(v).view(), std::string(77, 'x') + "\\0");
}

TEST(OrderDateFieldExit, NewDateReplacesATypedName) {
  tOrderOutputValues v;
  v.NameOrder = tOrderNameOrder::PrefixMonthDay;
  v.Prefix = "PRIK";
  v.Extension = "TXT";
  v.FileName = "vlastni.txt";
  // Leaving the date field stores the date and rebuilds FileName from it, discarding the name the
  // user typed.
  OrderDateFieldExit(v, "31.12.2024");
  EXPECT_EQ(v.Created.view(), "31.12.2024");
  EXPECT_EQ(v.FileName.view(), "PRIK1231.TXT");
}

TEST_F(WriterFrameTest, OutputPathGetsOneSeparator) {
  struct tCase {
    const char* name;
    std::string path;
    const char* proposed;
  };
  // The frame adds a separator only when the path lacks one, and takes either a backslash or a
  // slash as one; with no path the bare name is proposed.
  const tCase cases[] = {
      {"separator added", "C:\\BANKA", "C:\\BANKA\\PRIK0305.TXT"},
      {"separator kept", "C:\\BANKA\\", "C:\\BANKA\\PRIK0305.TXT"},
      {"a slash is a separator too", "/data/banka/", "/data/banka/PRIK0305.TXT"},
      {"no path: the current directory", "", "PRIK0305.TXT"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    params.Lines.clear();
    proposedNames.clear();
    Raif2Params(c.path);
    // Refusing the dialog makes the writer return false after the proposed name has been recorded.
    answers = {{.confirm = false}};
    EXPECT_FALSE(Raif2());
    EXPECT_EQ(proposedNames, std::vector<std::string>{c.proposed});
  }
  EXPECT_TRUE(ui.log.empty());
}

TEST_F(WriterFrameTest, NameParametersOptionalOrRequiredByUnit) {
  struct tCase {
    const char* name;
    bool comm;
    std::vector<std::pair<std::string_view, std::string>> params;
    std::vector<std::string> proposed;  // the dialog's runs
    std::vector<std::string> log;
  };
  // RAIF2's name parameters are optional: a missing one is empty, and one that is too long (PRIKAZ
  // exceeds 4) is logged and used as empty, with the dialog still shown. COMM's are required: a
  // missing prefix is logged and stops the writer before the dialog, while a missing path stops it
  // without a message.
  const tCase cases[] = {
      {"optional ones missing are empty", false, {}, {"0305."}, {}},
      {"an optional one refused is empty",
       false,
       {{kParamOutputPrefixCz, "PRIKAZ"}, {kParamOutputExtCz, "TXT"}},
       {"0305.TXT"},
       {"CHYBA: Parametr musí mít délku 1-4[Prefix jména výstupního souboru [c4]]."}},
      {"a required prefix missing stops the writer",
       true,
       {{kParamOutputPath, "C:\\BANKA"}, {kParamOutputExt, "TXT"}},
       {},
       {"CHYBA: Povinný parametr nenalezen [Prefix jmena vystupniho souboru [c4]]."}},
      {"a missing path stops it quietly",
       true,
       {{kParamOutputPrefix, "PRIK"}, {kParamOutputExt, "TXT"}},
       {},
       {}},
      {"all three given",
       true,
       {{kParamOutputPath, "C:\\BANKA"}, {kParamOutputPrefix, "PRIK"}, {kParamOutputExt, "TXT"}},
       {"C:\\BANKA\\PRIK0305.TXT"},
       {}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    params.Lines.clear();
    proposedNames.clear();
    ui.log.clear();
    for (const auto& [name, value] : c.params) SetParam(name, value);
    answers = {{.confirm = false}};
    EXPECT_FALSE(c.comm ? WritePaymentOrdersFixedComm(selected, headers, lines, params, created) : Raif2());
    EXPECT_EQ(proposedNames, c.proposed);
    EXPECT_EQ(ui.log, c.log);
  }
}

TEST_F(WriterFrameTest, DialogShownAgainUntilCodeAndNameAreGiven) {
  struct tCase {
    const char* name;
    const tOrderDialogLayout* layout;
    std::vector<tDialogAnswer> answers;
    bool result;
    int runs;
    std::vector<std::string> log;
  };
  // The KB layout has a code field that must hold 6 characters. A shorter code is logged and the
  // dialog shown again, and Esc then ends it with false. The RAIF2 layout has no code field, and a
  // blank file name is logged and asked for again.
  const tCase cases[] = {
      {"code of 6 at once", &kOrderDialogKb, {{.code = "123456"}}, true, 1, {}},
      {"short code, then a good one",
       &kOrderDialogKb,
       {{.code = "12345"}, {.code = "123456"}},
       true,
       2,
       {"CHYBA: Položka tajný kód musí být vyplněna na 6 znaků."}},
      {"empty code, then Esc",
       &kOrderDialogKb,
       {{.code = ""}, {.confirm = false}},
       false,
       2,
       {"CHYBA: Položka tajný kód musí být vyplněna na 6 znaků."}},
      {"no code field: the code is not checked", &kOrderDialogRaif2, {{.code = ""}}, true, 1, {}},
      {"empty file name, then a name",
       &kOrderDialogRaif2,
       {{.fileName = " "}, {.fileName = "x.txt"}},
       true,
       2,
       {"CHYBA: Položka jméno výstupního souboru musí být vyplněna."}},
      {"Esc", &kOrderDialogRaif2, {{.confirm = false}}, false, 1, {}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.log.clear();
    layouts.clear();
    answers.assign(c.answers.begin(), c.answers.end());
    tOrderOutputValues v;
    v.Prefix = "PRIK";
    v.Extension = "TXT";
    v.Code = "000000";
    EXPECT_EQ(RunOrderOutputDialog(*c.layout, v), c.result);
    // Each answer consumed is one dialog run, counted by its recorded layout.
    EXPECT_EQ(static_cast<int>(layouts.size()), c.runs);
    EXPECT_EQ(ui.log, c.log);
    // Every case confirms the fixture's creation date into v, whatever the outcome.
    EXPECT_EQ(v.Created.view(), " 5. 3.2024");
  }
}

TEST_F(WriterFrameTest, DeclinedOverwriteKeepsTheOldFile) {
  TwoOrders();
  Raif2Params(outDir);
  std::ofstream(OutName()) << "old";
  // Decisions 2 and 0 both decline the overwrite: the writer returns false, the question is logged
  // and the old file stays. Decision 1 then agrees, and the two orders replace it.
  for (int answer : {2, 0}) {
    SCOPED_TRACE(answer);
    ui.log.clear();
    ui.decisions = {answer};
    EXPECT_FALSE(Raif2());
    EXPECT_EQ(ui.log, std::vector<std::string>{"ROZHODNUTÍ: Výstupní soubor " + OutName() + " existuje"});
    EXPECT_EQ(Read("PRIK0305.TXT"), "old");
    EXPECT_EQ(OutFiles(), std::vector<std::string>{"PRIK0305.TXT"});
  }
  ui.decisions = {1};
  EXPECT_TRUE(Raif2());
  EXPECT_EQ(ReadLines("PRIK0305.TXT").size(), 2u);
  EXPECT_EQ(OutFiles(), std::vector<std::string>{"PRIK0305.TXT"});
}

// The old file was erased as soon as the user answered " ~p~řepsat ": a
// writer or a stamp that failed afterwards left no file at all, though the
// old one could carry orders stamped as sent.
TEST_F(WriterFrameTest, AnAgreedOverwriteKeepsTheOldFileUntilTheNewOneIsNamed) {
  TwoOrders();
  Raif2Params(outDir);
  const auto old = [this] {
    std::filesystem::remove(OutName());
    std::ofstream(OutName()) << "old";
  };
  const auto only = [this](const std::string& text) {
    EXPECT_EQ(Read("PRIK0305.TXT"), text);
    EXPECT_EQ(OutFiles(), std::vector<std::string>{"PRIK0305.TXT"});
  };
  // Each case gets the hold after the writer has written into it. Name puts the new file in place
  // of the old, and RunAfterNamed keeps it; Unname brings the old one back, and Drop discards the
  // new one.
  struct tCase {
    const char* name;
    // After the writer finished into the hold: the naming the export does,
    // and whether the new file stands.
    std::function<bool(tOrderFileHold&)> naming;
    bool named;
  };
  const tCase cases[] = {
      {"named and kept",
       [](tOrderFileHold& hold) {
         if (!hold.Name()) return false;
         hold.RunAfterNamed();
         return true;
       },
       true},
      {"named, then the stamp not saved",
       [](tOrderFileHold& hold) {
         if (!hold.Name()) return false;
         hold.Unname();
         return true;
       },
       false},
      {"dropped (a refused stamp)",
       [](tOrderFileHold& hold) {
         hold.Drop();
         return true;
       },
       false},
      {"the old file replaced by another station meanwhile",
       [this](tOrderFileHold& hold) {
         // Another file renamed over the old name makes Name refuse and leave that file. The case
         // then drops the hold and restores the old file so the shared check below holds.
         const std::string other = outDir + "other";
         std::ofstream(other) << "other";
         std::filesystem::rename(other, OutName());
         EXPECT_FALSE(hold.Name());
         EXPECT_EQ(Read("PRIK0305.TXT"), "other");
         hold.Drop();
         std::filesystem::remove(OutName());
         std::ofstream(OutName()) << "old";
         return true;
       },
       false},
      {"the old file removed meanwhile",
       [this](tOrderFileHold& hold) {
         // With the old file gone, Name still puts the new file in place.
         std::filesystem::remove(OutName());
         if (!hold.Name()) return false;
         hold.RunAfterNamed();
         return true;
       },
       true},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    old();
    ui.decisions = {1};
    {
      tOrderFileHold hold;
      ASSERT_TRUE(Raif2());
      // While the hold lives, the old file still stands even though the writer succeeded.
      EXPECT_EQ(Read("PRIK0305.TXT"), "old");
      ASSERT_TRUE(c.naming(hold));
    }
    // Checked after the hold has gone out of scope.
    if (c.named) {
      EXPECT_EQ(ReadLines("PRIK0305.TXT").size(), 2u);
      EXPECT_EQ(OutFiles(), std::vector<std::string>{"PRIK0305.TXT"});
    } else {
      only("old");
    }
  }
  // A writer that fails after the question keeps the old file too.
  old();
  ui.decisions = {1};
  SetOrderWriteFault(2);
  EXPECT_FALSE(Raif2());
  only("old");
}

// Dates that do not exist and amounts that are no payment went into the
// files as they stood (an ABO date 310224, a SEPA date 2024-02-31).
TEST_F(WriterFrameTest, LinesNoBankAcceptsStopTheFile) {
  struct tCase {
    const char* name;
    test::tLine line;
    std::string message;  // empty: written
  };
  const std::string stop = " | Funkce končí.";
  // Due dates must exist in the calendar and sit in their fixed columns; the message quotes the
  // date without its leading blank. Amounts must round to at least 0.01, so 0.004 shows as 0.00
  // and fails while 0.005 passes. Each failure names the order and line and leaves no file.
  const tCase cases[] = {
      {"29 February of a leap year", {.due = "29. 2.2024"}, ""},
      {"31 February", {.due = "31. 2.2024"},
       "CHYBA: Příkaz č.1, řádek č.2 nelze zapsat do souboru pro banku: datum splatnosti [31. 2.2024] "
       "neexistuje." + stop},
      {"29 February of a common year", {.due = "29. 2.2023"},
       "CHYBA: Příkaz č.1, řádek č.2 nelze zapsat do souboru pro banku: datum splatnosti [29. 2.2023] "
       "neexistuje." + stop},
      {"31 April", {.due = "31. 4.2024"},
       "CHYBA: Příkaz č.1, řádek č.2 nelze zapsat do souboru pro banku: datum splatnosti [31. 4.2024] "
       "neexistuje." + stop},
      {"month 13", {.due = " 1.13.2024"},
       "CHYBA: Příkaz č.1, řádek č.2 nelze zapsat do souboru pro banku: datum splatnosti [1.13.2024] "
       "neexistuje." + stop},
      {"not in its columns", {.due = "5.3.2024"},
       "CHYBA: Příkaz č.1, řádek č.2 nelze zapsat do souboru pro banku: datum splatnosti [5.3.2024] "
       "neexistuje." + stop},
      {"no date", {.due = ""},
       "CHYBA: Příkaz č.1, řádek č.2 nelze zapsat do souboru pro banku: chybí datum splatnosti." + stop},
      {"zero", {.amount = 0},
       "CHYBA: Příkaz č.1, řádek č.2 nelze zapsat do souboru pro banku: částka 0.00 není větší než nula." +
           stop},
      {"below half a heller", {.amount = 0.004},
       "CHYBA: Příkaz č.1, řádek č.2 nelze zapsat do souboru pro banku: částka 0.00 není větší než nula." +
           stop},
      {"half a heller", {.amount = 0.005}, ""},
  };
  Raif2Params(outDir);
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh work files and an emptied output folder for each case.
    FreshFiles();
    std::filesystem::remove_all(outDir);
    std::filesystem::create_directory(outDir);
    Add({.order = 1, .line = 1});
    test::tLine bad = c.line;
    bad.line = 2;
    Add(bad);
    ASSERT_TRUE(Fill());
    Choose("010000100000");
    EXPECT_EQ(Raif2(), c.message.empty());
    EXPECT_EQ(ui.log, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    EXPECT_EQ(OutFiles().size(), c.message.empty() ? 1u : 0u);
  }
}

// A write error used to leave the records written before it in the file,
// under the name the bank expects.
TEST_F(WriterFrameTest, WriteErrorLeavesNoFile) {
  TwoOrders();
  Raif2Params(outDir);
  // The fault is set on each write in turn; both must log the write error and leave no file.
  for (int fault : {1, 2}) {
    SCOPED_TRACE(fault);
    ui.log.clear();
    // Cleared so its value after the run can only come from the dialog.
    created.clear();
    SetOrderWriteFault(fault);
    EXPECT_FALSE(Raif2());
    EXPECT_EQ(ui.log, std::vector<std::string>{"CHYBA: Chyba při zápisu do souboru | [" + OutName() + "]."});
    EXPECT_TRUE(OutFiles().empty());
    // The creation date was confirmed before the writing failed.
    EXPECT_EQ(created.view(), " 5. 3.2024");
  }
}

TEST_F(WriterFrameTest, FileThatCannotBeCreated) {
  TwoOrders();
  // A folder that does not exist makes creating the file fail; the message names the full path.
  Raif2Params(outDir + "chybi/");
  EXPECT_FALSE(Raif2());
  EXPECT_EQ(ui.log, std::vector<std::string>{"CHYBA: Chyba při zakládání souboru | [" + outDir +
                                             "chybi/PRIK0305.TXT]."});
  EXPECT_TRUE(OutFiles().empty());
}

TEST_F(WriterFrameTest, ChosenOrderMissingOrWithoutLines) {
  Add({.order = 1, .line = 1});
  Add({.order = 3, .line = 1});
  ASSERT_TRUE(Fill());
  // Order records with no line after them: one at the end of the file, one
  // followed by another order.
  for (int order : {2, 9}) {
    TPaymentOrderValueRec head{};
    head.UhradaInkaso = "01";
    head.CisloPrikazu = order;
    ASSERT_TRUE(lines.AddRecord(&head));
  }
  Raif2Params(outDir);
  struct tCase {
    const char* name;
    const char* key;
    std::string message;
  };
  // A key absent from the lines file and an order with no item line give different messages. Each
  // case chooses the good order 1 first, so its output must not survive the failure either.
  const tCase cases[] = {
      {"not in the lines file", "010000500000",
       "CHYBA: CHYBA - Nelze najít příkaz. | Volejte distributora programu."},
      {"next record is another order", "010000200000",
       "CHYBA: CHYBA - Příkaz s klíčem 010000200000 neobsahuje | jedinou položku. Funkce končí."},
      {"no record after it", "010000900000",
       "CHYBA: CHYBA - Příkaz s klíčem 010000900000 neobsahuje | jedinou položku. Funkce končí."},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.log.clear();
    // FreeAll empties the choice before each case.
    selected.FreeAll();
    Choose("010000100000");
    Choose(c.key);
    EXPECT_FALSE(Raif2());
    EXPECT_EQ(ui.log, std::vector<std::string>{c.message});
    EXPECT_TRUE(OutFiles().empty());
  }
}

TEST_F(WriterFrameTest, OrdersWrittenInTheOrderChosen) {
  Add({.order = 1, .line = 1, .amount = 1});
  Add({.order = 2, .line = 1, .amount = 2});
  Add({.order = 3, .line = 1, .amount = 3});
  ASSERT_TRUE(Fill());
  Choose("010000300000");
  Choose("010000100000");
  Choose("010000200000");
  Raif2Params(outDir);
  ASSERT_TRUE(Raif2());
  std::vector<std::string> amounts;
  // Columns 28 to 42 of each RAIF2 record hold the amount in hundredths. The order is that of the
  // choice, 3, 1, 2, not that of the keys.
  for (const std::string& line : ReadLines("PRIK0305.TXT")) amounts.push_back(line.substr(28, 15));
  EXPECT_EQ(amounts, (std::vector<std::string>{"000000000000300", "000000000000100", "000000000000200"}));
}

TEST_F(WriterFrameTest, NoTemporaryFileIsLeftBehind) {
  TwoOrders();
  Raif2Params(outDir);
  // A name typed in the dialog is used as given.
  answers = {{.fileName = outDir + "vlastni.txt"}};
  ASSERT_TRUE(Raif2());
  EXPECT_EQ(OutFiles(), std::vector<std::string>{"vlastni.txt"});
}

// The code of the day goes into the bank file and nowhere else: not into a
// message, a log, a vault or any other file of the run.
TEST_F(WriterFrameTest, SecurityCodeOnlyInTheBankFile) {
  TwoOrders();
  // The parameters the KB writer reads; its file name puts the day and month before the prefix.
  SetParam(kParamOutputPath, outDir);
  SetParam(kParamDataFilePart, "PRIK");
  SetParam(kParamDataFileExt, "TXT");
  SetParam(kParamUserLabel, "UHL1");
  SetParam(kParamShortOrgName, "FIRMA S.R.O.        ");
  SetParam(kParamCommitentNumber, "1234567890");
  SetParam(kParamFileNumberFirst, "001");
  SetParam(kParamFileNumberLast, "999");
  SetParam(kParamFixedKeyPart, "ABCDEF");
  SetParam(kParamBranchCode, "123");
  SetParam(kParamBankIdCode, "0100");
  const std::string code = "739154";
  // The code is given as the dialog answer, the only place it enters the run.
  answers = {{.code = code}};
  ASSERT_TRUE(WritePaymentOrdersAboKb(selected, headers, lines, params, created));
  EXPECT_NE(Read("0503PRIK.TXT").find(code), std::string::npos);
  for (const auto& line : ui.log) EXPECT_EQ(line.find(code), std::string::npos) << line;
  // Every other regular file under the fixture root is read as bytes and must not contain the
  // code.
  for (const auto& e : std::filesystem::recursive_directory_iterator(test::tOrderWorld::root)) {
    if (!e.is_regular_file() || e.path() == outDir + "0503PRIK.TXT") continue;
    std::ifstream in(e.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes.find(code), std::string::npos) << e.path();
  }
}

}  // namespace
}  // namespace qir
