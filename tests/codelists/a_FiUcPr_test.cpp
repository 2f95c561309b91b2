// Accounting cases: the totals, balancing and the VAT line of the case lines,
// and the picker with its case dialog: copying, renumbering, inserting lines,
// the refusals and the locks.
#include <gtest/gtest.h>

#include <QTableWidget>

#include "base/Dates.h"
#include "base/Vat.h"
#include "codelists/a_FiRozv.h"
#include "codelists/a_FiUcPr.h"
#include "codelists/a_Fi_DPH.h"
#include "records/Files.h"
#include "tests/codelists/CodeListWorld.h"
#include "ui/Prvek.h"

namespace qir {
namespace {

using test::tGuiScript;

// Tests the accounting-case code list in two layers. The free functions CaseTotals,
// BalanceCaseAmount and PrepareVatLine work directly on vectors of case lines. The picker
// SelectAccountingCase opens the case dialog, and that dialog opens the line dialog. The fixture
// sets the domestic currency, the chart of accounts and the processed period as globals, seeds
// five accounts and resets all of them in TearDown. AddCase stores a header followed by lines
// numbered from 1, while StoredCases and StoredLines flatten the stored files into strings.
// Scripted keystrokes and the Type and GridAt hooks drive the dialogs, which are checked through
// the stored records and the messages.
constexpr const char* kPicker = " Vyberte si z číselníku účetních případů";
constexpr const char* kNewCase = " ÚČETNÍ PŘÍPAD - pořízení";
constexpr const char* kEditCase = " ÚČETNÍ PŘÍPAD - oprava";
constexpr const char* kAddLine = "Přidání účetního záznamu";

// SE and AE take su and ae, and the nature is stored in AKT_PAS as its character code. An empty
// currency leaves MENA empty, which is how the domestic accounts below are built.
tVetaRozvrh Account(std::uint16_t su, std::uint16_t ae, std::string_view name, char nature = 'A',
                    std::string_view currency = {}) {
  tVetaRozvrh r{};
  r.SE = su;
  r.AE = ae;
  r.NAZ_UCT = FromUtf8(name);
  r.AKT_PAS = static_cast<std::uint8_t>(nature);
  r.MENA = currency;
  return r;
}

// The case number and row are left zero here, because AddCase fills them in.
TAccountingCaseLineRecord Line(std::uint16_t su, std::uint16_t ae, double md, double dal) {
  TAccountingCaseLineRecord l{};
  l.SU = su;
  l.AE = ae;
  l.MD = md;
  l.DAL = dal;
  return l;
}

// The focused field of the window on top gets the text.
std::function<void(QDialog&)> Type(std::string text) {
  // The lambda sets the displayed text and then pushes it into the field's data with TextToData.
  // The ASSERT fails the step when the focus is not on a TPrvek.
  return [text](QDialog& d) {
    auto* f = qobject_cast<TPrvek*>(d.focusWidget());
    ASSERT_NE(f, nullptr);
    f->setText(QString::fromStdString(text));
    f->TextToData(f->Text());
  };
}

// The case dialog's grid gets the focus at a row.
std::function<void(QDialog&)> GridAt(int row) {
  // Rows are zero-based, so GridAt(1) is the second case line. Column 1 is the column made
  // current.
  return [row](QDialog& d) {
    auto* grid = d.findChild<QTableWidget*>();
    ASSERT_NE(grid, nullptr);
    grid->setFocus();
    grid->setCurrentCell(row, 1);
  };
}

class AccountingCases : public test::tCodeListWorld {
 protected:
  // The chart holds 211 and 501, 221/1 tied to EUR, 343/121 as the VAT account used by the VAT
  // kind, and 799 with nature 'X'. The totals treat 799 as off-balance. The processed period is
  // June 2024.
  void SetUp() override {
    tCodeListWorld::SetUp();
    NationalCurrencyCode = "CZK";
    ChartOfAccountsCode = "Rozp";
    DataInstallRecord = tDataInstallRecord{};
    ProcessedPeriod = {6, 2024};
    Add(kChartList, Account(211, 0, "Pokladna"));
    Add(kChartList, Account(221, 1, "Devizový účet", 'A', "EUR"));
    Add(kChartList, Account(343, 121, "DPH 21 %", 'R'));
    Add(kChartList, Account(501, 0, "Spotřeba", 'N'));
    Add(kChartList, Account(799, 0, "Podrozvaha", 'X'));
  }
  // The shared chart and VAT-kind instances are closed until they report null, and the globals are
  // reset, so nothing carries over into another test.
  void TearDown() override {
    while (ChartOfAccountsFile()) CloseChartOfAccounts();
    while (VatKindFile()) CloseVatKindFile();
    ProcessedPeriod = tProcessedPeriod{};
    DataInstallRecord = tDataInstallRecord{};
    NationalCurrencyCode.clear();
    tCodeListWorld::TearDown();
  }
  // The header is stored first, and then each line with the case number and its position counted
  // from 1. Expectations such as "1/2" depend on this numbering.
  void AddCase(std::int32_t number, std::string_view description,
               std::vector<TAccountingCaseLineRecord> lines, std::string_view currency = {}) {
    TAccountingCaseRecord h{};
    h.Cislo = number;
    h.Popis = FromUtf8(description);
    h.Mena = currency;
    Add(kAccountingCaseList, h);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      lines[i].Cislo = number;
      lines[i].Radek = static_cast<std::int32_t>(i) + 1;
      Add(kAccountingCaseLineList, lines[i]);
    }
  }
  // "case/line SU/AE MD DAL" of every stored line.
  std::vector<std::string> StoredLines() {
    std::vector<std::string> out;
    for (const TAccountingCaseLineRecord& l : Records<TAccountingCaseLineRecord>(kAccountingCaseLineList))
      out.push_back(std::to_string(l.Cislo) + "/" + std::to_string(l.Radek) + " " + std::to_string(l.SU) +
                    "/" + std::to_string(l.AE) + " " + std::to_string(static_cast<int>(l.MD)) + " " +
                    std::to_string(static_cast<int>(l.DAL)));
    return out;
  }
  std::vector<std::string> StoredCases() {
    std::vector<std::string> out;
    for (const TAccountingCaseRecord& h : Records<TAccountingCaseRecord>(kAccountingCaseList))
      out.push_back(std::to_string(h.Cislo) + " " + ToUtf8(h.Popis) + " [" + std::string(h.Mena.view()) +
                    "]");
    return out;
  }
};

// The debit side adds 1000 (501) and 5 (999/9, an account not in the chart), giving 1005. The 300
// on off-balance 799 is skipped, and the zero line adds nothing.
TEST_F(AccountingCases, TotalsAndBalancingLeaveOffBalanceLinesOut) {
  std::vector<TAccountingCaseLineRecord> lines = {Line(501, 0, 1000, 0), Line(211, 0, 0, 400),
                                                  Line(799, 0, 300, 0), Line(211, 0, 0, 0),
                                                  Line(999, 9, 5, 0)};
  double md = 0, dal = 0;
  CaseTotals(lines, -1, md, dal);
  EXPECT_DOUBLE_EQ(md, 1005) << "off-balance left out, a missing account counts";
  EXPECT_DOUBLE_EQ(dal, 400);

  lines[4] = Line(0, 0, 0, 0);
  ASSERT_TRUE(BalanceCaseAmount(lines, 3, false));
  EXPECT_DOUBLE_EQ(lines[3].DAL, 600);
  EXPECT_DOUBLE_EQ(lines[3].MD, 0);
  ASSERT_TRUE(BalanceCaseAmount(lines, 3, true));
  EXPECT_DOUBLE_EQ(lines[3].MD, -600) << "in MD the credit total minus the debit total";
  EXPECT_DOUBLE_EQ(lines[3].DAL, 0);
  EXPECT_TRUE(Messages().empty());

  // An off-balance line is refused with an informational message, and its amounts stay as they
  // were.
  EXPECT_FALSE(BalanceCaseAmount(lines, 2, false));
  EXPECT_DOUBLE_EQ(lines[2].MD, 300) << "an off-balance line is not balanced";
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{
                "INFORMACE: Účet je definován jako podrozvahový.\x0eVyrovnání stran nebude provedeno."}));
}

TEST_F(AccountingCases, VatLineFromTheDebitOrTheCreditSide) {
  TVatKindRecord kind{};
  kind.DRUH_ZDPL = 101;
  kind.SE_DPH = 343;
  kind.AE_DPH = 121;
  kind.PASMO_DPH = 1;
  struct tCase {
    const char* name;
    TAccountingCaseLineRecord line;
    double md, dal, zakladMd, zakladDal;
    double lineDal;
  };
  // At 21 %, a debit of 1000 gives a VAT MD of 210 with the base in ZakladMD, and a credit of 1000
  // gives a DAL of 210 with the base in ZakladDAL. With 0 decimals, 33.33 × 0.21 = 6.9993 rounds
  // to 7.
  const tCase cases[] = {
      {"debit", Line(501, 0, 1000, 0), 210, 0, 1000, 0, 0},
      {"credit", Line(604, 0, 0, 1000), 0, 210, 0, 1000, 1000},
      {"rounded to the decimals", Line(501, 0, 33.33, 0), 7, 0, 33.33, 0, 0},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    TAccountingCaseLineRecord line = c.line;
    // The source line is given VAT data, a VS and a note. This checks that the VAT line copies VS
    // and the note, while the source line loses DPH and ZakladMD but keeps its amounts.
    line.DPH = 5;
    line.ZakladMD = 1;
    line.VS = "12345";
    line.Poznamka = "pozn";
    const TAccountingCaseLineRecord vat =
        PrepareVatLine(line, kind, 21, std::string_view(c.name) == "rounded to the decimals" ? 0 : 2);
    EXPECT_EQ(vat.DPH, 101);
    EXPECT_EQ(vat.SU, 343);
    EXPECT_EQ(vat.AE, 121);
    EXPECT_DOUBLE_EQ(vat.MD, c.md);
    EXPECT_DOUBLE_EQ(vat.DAL, c.dal);
    EXPECT_DOUBLE_EQ(vat.ZakladMD, c.zakladMd);
    EXPECT_DOUBLE_EQ(vat.ZakladDAL, c.zakladDal);
    EXPECT_EQ(vat.VS, "12345");
    EXPECT_EQ(vat.Poznamka, "pozn");
    EXPECT_EQ(line.DPH, 0) << "the line loses its VAT data";
    EXPECT_DOUBLE_EQ(line.ZakladMD, 0);
    EXPECT_DOUBLE_EQ(line.DAL, c.lineDal);
  }
}

TEST_F(AccountingCases, CopyIsRefusedUnderTheOldNumberAndSavedUnderANewOne) {
  AddCase(1, "Nákup", {Line(501, 0, 1000, 0), Line(211, 0, 0, 1000)}, "EUR");
  tGuiScript script;
  // Alt+F7 copies the current case into a new-case dialog that still shows number 1, so the first
  // F2 is refused. Number 2 is then typed and saved. The copy's lines repeat case 1's under number
  // 2, and Escape in the picker makes the call return false.
  script.Expect(kPicker).Key(Qt::Key_F7, Qt::AltModifier);
  script.Expect(kNewCase).Key(Qt::Key_F2);  // number 1 is taken
  script.Expect(kNewCase).Inspect(Type("2")).Key(Qt::Key_F2);
  script.Expect(kPicker).Key(Qt::Key_Escape);
  std::int32_t number = 0;
  EXPECT_FALSE(SelectAccountingCase(number));
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{"CHYBA: Pokoušíte se zadat již existující číslo úč.případu."}));
  EXPECT_EQ(StoredCases(), (std::vector<std::string>{"1 Nákup [EUR]", "2 Nákup []"}))
      << "the copy has the domestic currency";
  EXPECT_EQ(StoredLines(), (std::vector<std::string>{"1/1 501/0 1000 0", "1/2 211/0 0 1000",
                                                     "2/1 501/0 1000 0", "2/2 211/0 0 1000"}));
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(AccountingCases, ConfirmingRefusesALineOfAnotherCurrency) {
  AddCase(1, "Devizy", {Line(501, 0, 1000, 0), Line(221, 1, 0, 1000)}, "EUR");
  tGuiScript script;
  script.Expect(kPicker).Key(Qt::Key_F7, Qt::AltModifier);
  script.Expect(kNewCase).Inspect(Type("2")).Key(Qt::Key_F2);
  script.Expect(kNewCase).Key(Qt::Key_Escape);
  script.Expect(kPicker).Key(Qt::Key_Escape);
  std::int32_t number = 0;
  EXPECT_FALSE(SelectAccountingCase(number));
  EXPECT_EQ(
      Messages(),
      (std::vector<std::string>{
          "CHYBA: Účet na řádku 2 je definován pro jinou cizí měnu, než je pro účetní případ určena."}));
  EXPECT_EQ(StoredCases(), (std::vector<std::string>{"1 Devizy [EUR]"}));
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(AccountingCases, RenumberingMovesTheLines) {
  AddCase(1, "Nákup", {Line(501, 0, 1000, 0), Line(211, 0, 0, 1000)});
  AddCase(3, "Jiný", {Line(211, 0, 5, 0)});
  tGuiScript script;
  // Ctrl+Return edits the row the picker opened at, case 1. Saving it as 5 moves both of its lines
  // to 5/1 and 5/2 and leaves case 3 alone. Return in the picker then takes the edited row.
  script.Expect(kPicker).Key(Qt::Key_Return, Qt::ControlModifier);
  script.Expect(kEditCase).Inspect(Type("5")).Key(Qt::Key_F2);
  script.Expect(kPicker).Key(Qt::Key_Return);
  std::int32_t number = 1;
  TAccountingCaseRecord chosen{};
  EXPECT_TRUE(SelectAccountingCase(number, &chosen));
  EXPECT_EQ(number, 5) << "the list row took the new header";
  EXPECT_EQ(StoredCases(), (std::vector<std::string>{"3 Jiný []", "5 Nákup []"}));
  EXPECT_EQ(StoredLines(),
            (std::vector<std::string>{"3/1 211/0 5 0", "5/1 501/0 1000 0", "5/2 211/0 0 1000"}));
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(AccountingCases, LineInsertedBeforeLine2AndTheLineRefusals) {
  AddCase(1, "Tři", {Line(501, 0, 1, 0), Line(501, 0, 2, 0), Line(501, 0, 3, 0)});
  tGuiScript script;
  script.Expect(kPicker).Key(Qt::Key_Return, Qt::ControlModifier);
  // Ctrl+Insert on the second row inserts a new line before it. After the save, the inserted line
  // is row 2 and the former rows 2 and 3 become 3 and 4.
  script.Expect(kEditCase).Inspect(GridAt(1)).Key(Qt::Key_Insert, Qt::ControlModifier);
  script.Expect(kAddLine).Inspect(Type("999")).Key(Qt::Key_F2);  // no such account
  // Two Tabs from the account field reach MD and one more reaches DAL. Filling both sides is
  // refused, and after the refusal three Tabs are needed to get back to DAL and clear it.
  script.Expect(kAddLine).Inspect(Type("211")).Key(Qt::Key_Tab).Key(Qt::Key_Tab);
  script.Inspect(Type("7")).Key(Qt::Key_Tab).Inspect(Type("8")).Key(Qt::Key_F2);  // MD and DAL
  // The refusal puts the focus back on the first field.
  script.Expect(kAddLine)
      .Key(Qt::Key_Tab)
      .Key(Qt::Key_Tab)
      .Key(Qt::Key_Tab)
      .Inspect(Type("0"))
      .Key(Qt::Key_F2);
  script.Expect(kEditCase).Key(Qt::Key_F2);
  script.Expect(kPicker).Key(Qt::Key_Escape);
  std::int32_t number = 1;
  SelectAccountingCase(number);
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "CHYBA: Účet není v účetním rozvrhu.",
                            "CHYBA: Účtovat současně na stranu MÁ DÁTI i DAL je nepřípustné.",
                        }));
  EXPECT_EQ(StoredLines(),
            (std::vector<std::string>{"1/1 501/0 1 0", "1/2 211/0 7 0", "1/3 501/0 2 0", "1/4 501/0 3 0"}));
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(AccountingCases, BalancingKeyAndTheTotalRow) {
  AddCase(1, "Úhrada", {Line(501, 0, 1000, 0), Line(211, 0, 0, 400), Line(799, 0, 50, 0)});
  std::string totals;
  tGuiScript script;
  script.Expect(kPicker).Key(Qt::Key_Return, Qt::ControlModifier);
  // GridAt(3) is just past the three lines, and the new line is stored as row 4. Three Tabs move
  // focus to DAL, where F10 balances: 1000 − 400 = 600.
  script.Expect(kEditCase).Inspect(GridAt(3)).Key(Qt::Key_Insert);
  script.Expect(kAddLine).Inspect(Type("211")).Key(Qt::Key_Tab).Key(Qt::Key_Tab).Key(Qt::Key_Tab);
  script.Key(Qt::Key_F10).Key(Qt::Key_F2);
  // Row 4 is the total row: the label in column 1, then the MD and DAL totals in columns 3 and 4.
  // Both are 1000, because 799's 50 is left out and the new 600 is added to DAL. Amounts use a dot
  // for thousands and a comma for decimals.
  script.Expect(kEditCase).Inspect([&](QDialog& d) {
    auto* grid = d.findChild<QTableWidget*>();
    ASSERT_EQ(grid->rowCount(), 5);
    totals = (grid->item(4, 1)->text() + "|" + grid->item(4, 3)->text().trimmed() + "|" +
              grid->item(4, 4)->text().trimmed())
                 .toStdString();
  });
  script.Key(Qt::Key_F2);
  script.Expect(kPicker).Key(Qt::Key_Escape);
  std::int32_t number = 1;
  SelectAccountingCase(number);
  // The streamed front() is only evaluated when the expectation fails, and that happens only when
  // the list is not empty.
  EXPECT_TRUE(Messages().empty()) << Messages().front();
  EXPECT_EQ(StoredLines().back(), "1/4 211/0 0 600");
  EXPECT_EQ(totals, "Celkem|1.000,00|1.000,00") << "the off-balance line stays out of the totals";
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(AccountingCases, VatButtonAppendsTheVatLineOfATaxDocument) {
  // The program date falls inside the single rate-table entry, whose first rate is 21. The 210
  // checked below on a 1000 base shows that this is the rate the kind's band 1 yields.
  UseProgramDate = true;
  ProgramDate = "15. 6.2024";
  VatRateTable = {};
  VatRateTable[0] = {20240101, 20991231, {21, 12, 0}};
  TVatKindRecord kind{};
  kind.DRUH_ZDPL = 101;
  kind.NAZEV_ZDPL = "Tuzemsko";
  kind.PASMO_DPH = 1;
  kind.SE_DPH = 343;
  kind.AE_DPH = 121;
  kind.RADEK_FORM = kVatRowRecordOnly;
  Add(kVatKindList, kind);
  TAccountingCaseRecord h{};
  h.Cislo = 1;
  h.Popis = "Nákup"_w;
  // DD marks the case as the kind the VAT button acts on. The case starts with no lines, so the
  // grid's first row is where the line is added.
  h.DD = true;
  Add(kAccountingCaseList, h);
  tGuiScript script;
  script.Expect(kPicker).Key(Qt::Key_Return, Qt::ControlModifier);
  script.Expect(kEditCase).Inspect(GridAt(0)).Key(Qt::Key_Insert);
  script.Expect(kAddLine).Inspect(Type("501")).Key(Qt::Key_Tab).Key(Qt::Key_Tab).Inspect(Type("1000"));
  // Clicking DPH and picking kind 101 closes the line dialog without an F2. The case then holds
  // the 501 line stripped of VAT data, followed by the VAT line on 343/121.
  script.Click("DPH");
  script.Expect(" Vyberte si z číselníku druhů zdanitelného plnění ").Key(Qt::Key_Return);
  script.Expect(kEditCase).Key(Qt::Key_F2);
  script.Expect(kPicker).Key(Qt::Key_Escape);
  std::int32_t number = 1;
  SelectAccountingCase(number);
  // The globals are reset before the checks, because the ASSERT below would otherwise return with
  // them still set.
  UseProgramDate = false;
  VatRateTable = {};
  EXPECT_TRUE(Messages().empty()) << Messages().front();
  const std::vector<TAccountingCaseLineRecord> lines =
      Records<TAccountingCaseLineRecord>(kAccountingCaseLineList);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].SU, 501);
  EXPECT_DOUBLE_EQ(lines[0].MD, 1000);
  EXPECT_EQ(lines[0].DPH, 0);
  EXPECT_EQ(lines[1].SU, 343);
  EXPECT_EQ(lines[1].AE, 121);
  EXPECT_EQ(lines[1].DPH, 101);
  EXPECT_DOUBLE_EQ(lines[1].MD, 210);
  EXPECT_DOUBLE_EQ(lines[1].ZakladMD, 1000);
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(AccountingCases, HeldFilesAskBeforeTheCaseIsSaved) {
  AddCase(1, "Nákup", {Line(501, 0, 1, 0)});
  // A second handle locks record 1 of the line file, so saving the renumbered case meets a held
  // record and opens the question dialog.
  auto other = OpenCodeListFile(kAccountingCaseLineList, 2, 0);
  ASSERT_TRUE(other);
  ASSERT_TRUE(other->Lock(1));
  tGuiScript script;
  script.Expect(kPicker).Key(Qt::Key_Return, Qt::ControlModifier);
  script.Expect(kEditCase).Inspect(Type("7")).Key(Qt::Key_F2);
  // The Inspect step releases the lock while the question is showing, so the retry button's new
  // attempt succeeds and the case is stored as 7 with its line.
  script.Expect("Před uložením účetního případu").Inspect([&](QDialog&) { other->UnLock(); });
  script.Click("Pokusit se\no nové uzamčení");
  script.Expect(kPicker).Key(Qt::Key_Escape);
  std::int32_t number = 1;
  SelectAccountingCase(number);
  other->Done();
  EXPECT_EQ(StoredCases(), (std::vector<std::string>{"7 Nákup []"}));
  EXPECT_EQ(StoredLines(), (std::vector<std::string>{"7/1 501/0 1 0"}));
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(AccountingCases, DeletingACaseDeletesItsLines) {
  AddCase(1, "Jedna", {Line(501, 0, 1, 0), Line(211, 0, 0, 1)});
  AddCase(2, "Dva", {Line(501, 0, 2, 0)});
  tGuiScript script;
  // Delete on the current row removes case 1 after the confirmation, together with both of its
  // lines. Case 2 and its line stay.
  script.Expect(kPicker).Key(Qt::Key_Delete);
  script.Expect("Opravdu chcete tuto větu zrušit").Key(Qt::Key_Return);
  script.Expect(kPicker).Key(Qt::Key_Escape);
  std::int32_t number = 1;
  SelectAccountingCase(number);
  EXPECT_EQ(StoredCases(), (std::vector<std::string>{"2 Dva []"}));
  EXPECT_EQ(StoredLines(), (std::vector<std::string>{"2/1 501/0 2 0"}));
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(AccountingCases, DialogsRenderedOffscreen) {
  AddCase(1, "Nákup materiálu", {Line(501, 0, 1000, 0), Line(343, 121, 210, 0), Line(211, 0, 0, 1210)});
  tGuiScript script;
  // Each window is saved as an image before its keys are sent. Every dialog is then left with
  // Escape, so nothing is stored and the picker returns false.
  script.Expect(kPicker).Inspect(test::SaveShot("case-picker")).Key(Qt::Key_Return, Qt::ControlModifier);
  script.Expect(kEditCase).Inspect(test::SaveShot("case-dialog")).Inspect(GridAt(0)).Key(Qt::Key_Return);
  script.Expect("Oprava účetního záznamu").Inspect(test::SaveShot("case-line")).Key(Qt::Key_Escape);
  script.Expect(kEditCase).Key(Qt::Key_Escape);
  script.Expect(kPicker).Key(Qt::Key_Escape);
  std::int32_t number = 1;
  EXPECT_FALSE(SelectAccountingCase(number));
  EXPECT_EQ(script.Pending(), 0u);
}

}  // namespace
}  // namespace qir
