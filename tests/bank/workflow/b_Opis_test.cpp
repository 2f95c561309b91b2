// The statement printout: the acronyms of a statement, the end of its data,
// ".SPEC", the form choice, and the menu command on the demo installation.
#include "bank/workflow/b_Opis.h"

#include <gtest/gtest.h>

#include <QListWidget>

#include "bank/formats/BankInput.h"
#include "bank/workflow/B_Rol_BP.h"
#include "bank/workflow/b_Vstup.h"
#include "records/NoteRecords.h"
#include "reports/DemoForms.h"
#include "shell/BANKA.h"
#include "shell/DemoBankFiles.h"
#include "tests/bank/workflow/DemoWorkflowWorld.h"
#include "tests/bank/workflow/WorkflowWorld.h"
#include "tests/reports/FormsWorld.h"
#include "tests/support_gui/GuiScript.h"

namespace qir {
namespace {

using test::tGuiScript;

// Every statement of the fixture uses this account unless a test names another, and Print defaults
// to it.
constexpr const char* kAccount = "000019-2000145399";
// The caption of the form choice dialog. tGuiScript::Expect must match it exactly, including the
// leading and trailing blanks.
constexpr const char* kChoice = " Formulář pro tisk bankovního výpisu ";

// Writes statement headers and items into two data files and prints one statement through
// PrintStatementWithForm with a form the test supplies. The printed lines are collected in
// printed, ending with the "<PRINTED>" hand-over mark.
class StatementPrint : public test::tFormsWorld {
 protected:
  void SetUp() override {
    tFormsWorld::SetUp();
    // The statement files below depend on the folders of the forms world, so a fatal failure there
    // stops this SetUp as well.
    if (HasFatalFailure()) return;
    // The accounting notes lie in the accounting data path.
    ProgramInstallRecord.CA_U_Cesta = ProgramInstallRecord.CA_C_Cesta;
    headers.Init(3, 0);
    lines.Init(3, 0);
    // Both files must be open before any test adds records. The assertion ends SetUp when either
    // file reports it is not Ok.
    ASSERT_TRUE(headers.Ok && lines.Ok);
  }
  void TearDown() override {
    // The two data files are deleted before the base tear down, so no statement written by one
    // test is still there in the next.
    headers.DeleteFile();
    lines.DeleteFile();
    tFormsWorld::TearDown();
  }

  // The balances are chosen to agree: 100000 − 2500 + 15000.5 = 112500.5. The caller gives only
  // the account, the statement number and the item count that the header claims.
  void Header(const char* account, std::uint16_t number, std::uint16_t items) {
    TStatementHeaderRec h{};
    h.CISLO_UCTU = account;
    h.CISLO_VYPISU = number;
    h.POCET_POLOZEK = items;
    h.SMER_KOD_UCTU = 800;
    h.ZKR_NAZ = "DEMO FIRMA";
    h.POC_ZUSTATEK = 100000;
    h.OBR_DEBET = 2500;
    h.OBR_KREDIT = 15000.5;
    h.KON_ZUSTATEK = 112500.5;
    h.DATUM_POSL_ZUST = "31.12.2023";
    h.DATUM_VYPISU = "31.01.2024";
    std::int32_t recNo = 0;
    ASSERT_TRUE(headers.AddRec(recNo, &h));
  }
  // The side of the amount follows the code: 1 prints as debit and 2 as credit, and the next test
  // adds codes 3 to 5. Fields derive from row, so row 2 gives document "D2" and variable symbol
  // "202402". sortPart is stored in DoplnKlic, which orders the items within a statement.
  void Line(const char* account, std::uint16_t number, std::uint16_t row, std::uint8_t code, double amount,
            const char* sortPart = "") {
    TStatementLineRec r{};
    r.CISLO_UCTU_1 = account;
    r.CISLO_VYPISU = number;
    r.RADEK = row;
    r.CISLO_UCTU_2 = "1234567890";
    r.SMER_KOD_UCTU = 100;
    r.ZKR_NAZ = "ODBERATEL";
    r.CISLO_DOKLADU = "D" + std::to_string(row);
    r.CASTKA = amount;
    r.KOD_UCTOVANI = code;
    r.VAR_SYM = "20240" + std::to_string(row);
    r.KONST_SYM = "0308";
    r.SPECIF_SYM = "77";
    r.DATUM_SPLATN = "30.01.2024";
    r.DATUM_POLOZKY = "31.01.2024";
    r.DoplnKlic = sortPart;
    std::int32_t recNo = 0;
    // ASSERT in a void helper returns only from the helper. The test then goes on and fails on its
    // printed output.
    ASSERT_TRUE(lines.AddRec(recNo, &r));
  }

  // Prints the statement with the one form of the text; the printed lines.
  std::vector<std::string> Print(const std::string& form, std::uint16_t number,
                                 const char* account = kAccount) {
    // The form of the text in place of the one before.
    tFormsFile* file = OpenSharedFormsFile();
    std::int32_t recNo = 0;
    // The earlier VYPIS form is found and deleted, so the one AddForm writes next is the only
    // VYPIS form. That makes each Print use exactly the text passed to it.
    if (file && file->FindKey(3, recNo, FormKeyOfName(10, "VYPIS").view())) file->DeleteRec(recNo);
    AddForm(10, "VYPIS", 2, form);
    // printed collects the lines of this print only. An empty result means nothing, not even the
    // hand-over mark, was printed.
    printed.clear();
    PrintStatementWithForm(headers, lines, FromUtf8(account), number);
    return printed;
  }

  test::tFakeUi ui;
  TStatementHeaderFile headers;
  TStatementLineFile lines;
};

std::string Form(std::initializer_list<std::string_view> lines) {
  std::string text;
  // Every line, the last one included, ends with CRLF: {".RADEK", "x"} gives ".RADEK\r\nx\r\n".
  for (const std::string_view l : lines) (text += l) += "\r\n";
  return text;
}

// Right- and left-aligned in a width.
std::string R(const std::string& s, std::size_t w) {
  // A string longer than the width is returned whole: R("12345", 4) is "12345".
  return std::string(w > s.size() ? w - s.size() : 0, ' ') + s;
}
std::string L(std::string s, std::size_t w) {
  // resize also truncates: L("ODBERATEL", 4) gives "ODBE".
  s.resize(w, ' ');
  return s;
}
// A line of kItemsForm.
std::string ItemLine(int row, const std::string& debit, const std::string& credit) {
  // Mirrors kItemsForm, where a field is as wide as its placeholder with its colons. "$VARSYM:::"
  // is 10 characters, "$DEBET::::::::" is 14 and $RAD is 4. So row 1 gives "   1 202401     "
  // followed by the two amounts.
  return R(std::to_string(row), 4) + " " + L("20240" + std::to_string(row), 10) + " " + R(debit, 14) + "|" +
         R(credit, 14) + "|";
}

// The form has only a .RADEK section, so it prints one line per item and no header lines.
const std::string kItemsForm = Form({".RADEK", "$RAD $VARSYM::: $DEBET::::::::|$KREDIT:::::::|", ".KONEC"});

TEST_F(StatementPrint, HeaderAndLineAcronymsAreFilledAsTheFormExpects) {
  Header(kAccount, 5, 2);
  Line(kAccount, 5, 1, 2, 1500);
  Line(kAccount, 5, 2, 1, 250.4);
  const std::string form = Form({
      ".HLAVASESTAVY",
      "CIS=$CIS POL=$POL UCET=$CISUCTU_SME_VYPIS::::: SME=$SME_VYPIS",
      "UCET2=[$CISUCTU_VYPIS::::] NAZ=[$ZKRNAZEV_VYPIS:::::::::::::::] DAT=$DATPZUST:/$DATVYPISU",
      "POC=[$POCZUST::::::] DEB=[$DEBET::::::::] KRED=[$KREDIT:::::::] KON=[$KONZUST::::::]",
      ".KONEC",
      ".RADEK",
      "[$RAD][$RADT][$DEBET::::::::][$KREDIT:::::::][$DEBETKREDIT20::::::]",
      "[$CISUCTU_SME_DODODB::::] [$CISUCTU_DODODB:::] $SME_DODODB [$ZKRNAZEV_DODODB::::::::::::::] "
      "$DOKLAD $VARSYM::: $KS: $SPECSYM:: $DATSPLAT: $DATPOL:::",
      ".KONEC",
  });
  // Amounts print with dot thousands and comma decimals, right-aligned in the placeholder's width:
  // 15000.5 in 14 gives "     15.000,50". In $DEBETKREDIT20 a credit amount is right-aligned in
  // 20, while a debit amount sits left in 20 as its 14-wide form. $RADT adds a dot after the row
  // number.
  const std::vector<std::string> out = Print(form, 5);
  const auto item = [](int row) {
    return "[1234567890/0100        ] [1234567890        ] " + L("0100", 11) + " [" + L("ODBERATEL", 30) +
           "] " + L("D" + std::to_string(row), 7) + " " + L("20240" + std::to_string(row), 10) + " 0308 " +
           L("77", 10) + " 30.01.2024 31.01.2024";
  };
  const std::vector<std::string> expected = {
      "CIS=0005 POL=0002 UCET=000019-2000145399/0800  SME=0800",
      "UCET2=[000019-2000145399 ] NAZ=[" + L("DEMO FIRMA", 30) + "] DAT=31.12.2023/31.01.2024",
      "POC=[" + R("100.000,00", 14) + "] DEB=[" + R("2.500,00", 14) + "] KRED=[" + R("15.000,50", 14) +
          "] KON=[" + R("112.500,50", 14) + "]",
      "[   1][   1.][" + R("0,00", 14) + "][" + R("1.500,00", 14) + "][" + R("1.500,00", 20) + "]",
      item(1),
      "[   2][   2.][" + R("250,40", 14) + "][" + R("0,00", 14) + "][" + L(R("250,40", 14), 20) + "]",
      item(2),
      "<PRINTED>",
  };
  EXPECT_EQ(out, expected);
  // Nothing was reported to the user while printing.
  EXPECT_TRUE(ui.log.empty());
}

// An item with a code of neither side printed the amounts of the item before it.
TEST_F(StatementPrint, ItemOfAnotherCodeShowsNoAmounts) {
  Header(kAccount, 1, 3);
  Line(kAccount, 1, 1, 4, 10);
  Line(kAccount, 1, 2, 3, 20);
  Line(kAccount, 1, 3, 5, 30);
  const std::vector<std::string> out =
      Print(Form({".RADEK", "$RAD|$DEBET::::::::|$KREDIT:::::::|$DEBETKREDIT20::::::|", ".KONEC"}), 1);
  EXPECT_EQ(out,
            (std::vector<std::string>{
                "   1|" + R("10,00", 14) + "|" + R("0,00", 14) + "|" + L(R("10,00", 14), 20) + "|",
                "   2|" + R("0,00", 14) + "|" + R("0,00", 14) + "|" + L("", 20) + "|",
                "   3|" + R("0,00", 14) + "|" + R("30,00", 14) + "|" + R("30,00", 20) + "|", "<PRINTED>"}));
}

TEST_F(StatementPrint, DataEndWithTheStatementInKeyOrder) {
  // Another statement of the same account and a statement with the same number on another account
  // must both stay out of the print of statement 5.
  Header(kAccount, 5, 3);
  Header(kAccount, 6, 1);
  Header("000019-9999999999", 5, 1);
  // Items sorted by amount: the sort part stands before the item number.
  Line(kAccount, 5, 1, 2, 300, "C");
  Line(kAccount, 5, 2, 2, 100, "A");
  Line(kAccount, 5, 3, 2, 200, "B");
  Line(kAccount, 6, 1, 2, 999);
  Line("000019-9999999999", 5, 1, 2, 888);
  // The sort parts C, A and B order statement 5 as rows 2, 3 and 1 (amounts 100, 200, 300), ahead
  // of the item numbers.
  EXPECT_EQ(Print(kItemsForm, 5),
            (std::vector<std::string>{ItemLine(2, "0,00", "100,00"), ItemLine(3, "0,00", "200,00"),
                                      ItemLine(1, "0,00", "300,00"), "<PRINTED>"}));
  // The first statement of the account: none of the next one's items.
  EXPECT_EQ(Print(kItemsForm, 6), (std::vector<std::string>{ItemLine(1, "0,00", "999,00"), "<PRINTED>"}));
}

// One item per statement: every count below includes the item line and the "<PRINTED>" mark. With
// CELASTRANA the 60 printed lines are therefore the item, 58 blank lines and the mark.
TEST_F(StatementPrint, SpecLineWholePageFillsTheLastPage) {
  Header(kAccount, 1, 1);
  Line(kAccount, 1, 1, 1, 5);
  struct tRow {
    const char* name;
    std::string section;
    std::size_t lines;  // printed, the hand-over mark included
  };
  const tRow rows[] = {
      {"no .SPEC: the page ends with the data", "", 2},
      {".SPEC without CELASTRANA", Form({".SPEC", "NEZNAMY", ".KONEC"}), 2},
      {"CELASTRANA: blank record lines to the page's end", Form({".SPEC", "CELASTRANA", ".KONEC"}), 60},
  };
  for (const tRow& row : rows) {
    SCOPED_TRACE(row.name);
    // The .SPEC section stands before the items section in the form text.
    const std::vector<std::string> out = Print(row.section + kItemsForm, 1);
    EXPECT_EQ(out.size(), row.lines);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.front(), ItemLine(1, "5,00", "0,00"));
  }
}

// ReadStatementSpec returns -1 without a .SPEC section and the form's line count when the section
// has no end line. PageEndsWithData stays true for an indented CELASTRANA followed by a
// blank-padded .KONEC, and for a form without .SPEC. It turns false for CELASTRANA ended by
// .KONECFORMULARE or by no end line.
TEST_F(StatementPrint, SpecSectionReadsToItsEnd) {
  struct tRow {
    const char* name;
    std::vector<Str> form;
    std::int32_t result;
    bool pageEndsWithData;
  };
  const tRow rows[] = {
      {"none", {".RADEK", "x", ".KONEC"}, -1, true},
      {"ended", {".SPEC", "  CELASTRANA", " .KONEC ", "CELASTRANA"}, 1, true},
      {"whole page", {".SPEC", "CELASTRANA", ".KONECFORMULARE"}, 1, false},
      {"no end line: the form's lines", {".RADEK", ".KONEC", ".SPEC", "CELASTRANA"}, 4, false},
  };
  for (const tRow& row : rows) {
    SCOPED_TRACE(row.name);
    tAkroOpisPtr holder(new TStatementReportOutput());
    // holder owns the object, and the cast reaches ReadStatementSpec and PageEndsWithData of the
    // derived type. Only the form lines are passed to Init; the other arguments are null or empty.
    auto& reader = static_cast<TStatementReportOutput&>(*holder);
    reader.Init(nullptr, 8, row.form, nullptr, nullptr, nullptr, tFormListEntry{});
    EXPECT_EQ(reader.ReadStatementSpec(), row.result);
    EXPECT_EQ(reader.PageEndsWithData, row.pageEndsWithData);
  }
}

TEST_F(StatementPrint, EscInTheChoiceOrAMissingHeaderPrintsNothing) {
  Header(kAccount, 1, 1);
  Line(kAccount, 1, 1, 1, 5);
  // The script expects the form choice in both blocks, and Pending() == 0 confirms it was shown.
  // Esc prints nothing at all. With Return a form is used, but statement 2 has no header, so only
  // the hand-over mark comes out.
  AddForm(10, "DRUHY", 2, kItemsForm);
  {
    tGuiScript script;
    script.Expect(kChoice).Key(Qt::Key_Escape);
    EXPECT_TRUE(Print(kItemsForm, 1).empty());
    EXPECT_EQ(script.Pending(), 0u);
  }
  {
    tGuiScript script;
    script.Expect(kChoice).Key(Qt::Key_Return);
    EXPECT_EQ(Print(kItemsForm, 2), std::vector<std::string>{"<PRINTED>"});
    EXPECT_EQ(script.Pending(), 0u);
  }
}

TEST_F(StatementPrint, FormsTakeTheAccountingNotesUnlessKindOneIsGiven) {
  TStatementFormFile forms;
  // NotesKind is 5 without a notes file or with a notes file of kind 3. Only a notes file of kind
  // 1 gives 1.
  EXPECT_EQ(forms.NotesKind(), 5);
  tNotesFile general(1, "");
  forms.NotesFile = &general;
  EXPECT_EQ(forms.NotesKind(), 1);
  tNotesFile other(3, "");
  forms.NotesFile = &other;
  EXPECT_EQ(forms.NotesKind(), 5);
  // Cleared before general and other go out of scope, so forms keeps no pointer to a destroyed
  // notes file.
  forms.NotesFile = nullptr;
}

// ---------------------------------------------------------------------------
// The menu command's run

class StatementPrintRun : public test::tWorkflowWorld {};

// Each row writes a one-line definition naming a format. "0100/9" has no algorithm and ends with
// an error message. "0800/0" reaches the file dialog, which the world's empty input answers as
// cancelled, with no message. Either way the status level must carry the command's text, and no
// !BH or !BR work file may remain.
TEST_F(StatementPrintRun, EveryWayOutEndsWithItsStatusAndNoWorkFiles) {
  struct tRow {
    const char* name;
    const char* format;
    std::vector<std::string> log;
  };
  const tRow rows[] = {
      {"no algorithm for the format",
       "0100/9",
       {"CHYBA: Není algoritmus pro zpracování vstupu 0100/9. | Funkce končí."}},
      {"the input file not chosen", "0800/0", {}},
  };
  for (const tRow& row : rows) {
    SCOPED_TRACE(row.name);
    ui.log.clear();
    Definition(std::string("# > ") + row.format +
               " banka\r\n\"Jmeno vstupniho souboru z banky [c]\" \"*.gpc\"\r\n");
    RunStatementPrint();
    EXPECT_EQ(ui.log, row.log);
    EXPECT_NE(StatusText().find("Opis bankovního výpisu"), std::string::npos) << StatusText();
    EXPECT_TRUE(WorkFiles().empty());
  }
}

// ---------------------------------------------------------------------------
// End to end: the program on the demo installation

class DemoStatementPrint : public test::tDemoWorkflowWorld {
 protected:
  void TearDown() override {
    // The chooser and the listing factory are restored before the base tear down, and the report
    // files are closed, so the next test prints through the default listing.
    SetBankFileChooser({});
    SetTextListingFactory(previous_);
    CloseReportFiles();
    CloseReportFilesAtEnd = nullptr;
    tDemoWorkflowWorld::TearDown();
  }
  tTextListingFactory previous_;
};

// The chooser answers with the demo GPC file, and the listing factory collects the printed lines
// in printed. The menu trigger runs the command to the end before returning. Return accepts the
// first bank format offered, and Down then Return picks the second statement.
TEST_F(DemoStatementPrint, MenuCommandPrintsTheChosenStatementWithTheDemoForm) {
  SetCommandLineParams({"spravce", "/U202403202405.03.2024"});
  ASSERT_TRUE(WriteDemoForms(demo_));
  const std::string folder = NativePath(demo_.DataPath + kDemoStatementFolder);
  SetBankFileChooser([&](const tBankFileRequest&, std::string& chosen) {
    chosen = folder + std::string(kDemoGpcStatements);
    return true;
  });
  std::vector<std::string> printed;
  previous_ = SetTextListingFactory([&](int) { return std::make_unique<test::tMemoryListing>(&printed); });

  TBanka_Form form;
  Open(form);
  ASSERT_TRUE(form.StartupDone);
  tGuiScript script;
  script.Expect(" Výběr bankovního ústavu").Key(Qt::Key_Return);                   // the GPC format
  script.Expect("VÝBĚR bankovního výpisu").Key(Qt::Key_Down).Key(Qt::Key_Return);  // statement 2
  form.MenuItem("BankVypisy_Opis")->trigger();

  // At least 7 lines are required before printed[6] is indexed. The exact total of 8, the mark
  // included, is checked after the contents.
  ASSERT_GE(printed.size(), 7u);
  EXPECT_EQ(printed[0], "BANKOVNÍ VÝPIS č. 0002  položek: 0001  ze dne 29.02.2024");
  EXPECT_EQ(printed[1].rfind("Účet: 000019-2000145399  banka 0800        (000019-2000145399/0800", 0), 0u)
      << printed[1];
  EXPECT_EQ(printed[5].substr(0, 5), "=====");
  EXPECT_EQ(printed[6].rfind("   1|   1.|", 0), 0u) << printed[6];
  EXPECT_NE(printed[6].find("|ODBERATEL A.S."), std::string::npos) << printed[6];
  EXPECT_NE(printed[6].find("|2024002   |0308|"), std::string::npos) << printed[6];
  EXPECT_EQ(printed.back(), "<PRINTED>");
  EXPECT_EQ(printed.size(), 8u);
  EXPECT_TRUE(ui.log.empty()) << ui.log.front();
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_TRUE(form.close());
}

// The bank case list of the demo data shows cases 001 and 002. MatchBankCase then finds case 2 for
// an item whose counter account is 1234567890 with bank code 0100.
TEST_F(DemoStatementPrint, BankCaseMenuOpensTheDemoCases) {
  SetCommandLineParams({"spravce", "/U202403202405.03.2024"});
  TBanka_Form form;
  Open(form);
  ASSERT_TRUE(form.StartupDone);
  std::vector<std::string> rows;
  tGuiScript script;
  script.Expect(" Aktualizace číselníku bankovních případů").Inspect([&](QDialog& w) {
    if (auto* list = w.findChild<QListWidget*>())
      for (int i = 0; i < list->count(); ++i) rows.push_back(list->item(i)->text().toStdString());
  });
  script.Key(Qt::Key_Escape);
  form.MenuItem("Ciselnik_Bankovni_Pripady")->trigger();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].rfind("001 Nákup materiálu", 0), 0u) << rows[0];
  EXPECT_EQ(rows[1].rfind("002 Úhrady odběratele", 0), 0u) << rows[1];
  TStatementLineRec item{};
  item.CISLO_UCTU_2 = "1234567890";
  item.SMER_KOD_UCTU = 100;
  TBankCaseRecord found{};
  EXPECT_TRUE(MatchBankCase(item, found));
  EXPECT_EQ(found.Cislo, 2);
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_TRUE(form.close());
}

}  // namespace
}  // namespace qir
