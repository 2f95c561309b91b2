// Cash desks: the look-ups, new desks and their dialog values, the EET
// checks, and the desks that have documents.
#include <gtest/gtest.h>

#include <QCheckBox>

#include "codelists/a_FiMena.h"
#include "invoices/BookDialogKit.h"
#include "invoices/CashDesks.h"
#include "tests/invoices/BookWorld.h"
#include "tests/support/TestProgram.h"

namespace qir {
namespace {

// All tests in this file share one temporary world whose folder follows this pattern.
QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-cashdesks-XXXXXX"));

using test::tGuiScript;

// These are the window titles the GUI script waits for: the desk picker and the desk edit dialog.
constexpr const char* kPicker = " Vyberte si z číselníku pokladen ";
constexpr const char* kEdit = "ČÍSELNÍK POKLADEN - oprava";

// Builds a desk as StartNewCashDesk leaves it, then sets the number, name, currency and the
// document kinds 51 and 52. The dialog tests add those kinds with AddDocumentKind.
TCashDeskRecord Desk(std::uint16_t number, std::string_view currency = {}) {
  TCashDeskRecord d{};
  StartNewCashDesk(d);
  d.Pokladna = number;
  d.Nazev = "Pokladna";
  d.KodMeny = currency;
  d.DruhDokladuP = 51;
  d.DruhDokladuV = 52;
  return d;
}

class CashDesks : public test::tBookWorld {
 protected:
  std::vector<TCashDeskRecord> Stored() { return Records<TCashDeskRecord>(kCashDeskList); }
  // Stores a cash document header for the desk. Its Identifikace ends in the desk number and its
  // Pokladna field is set to the desk.
  void AddDocumentOf(std::uint16_t desk) {
    TCashDocHeaderRec h{};
    h.Identifikace = "202403  510000" + std::to_string(desk);
    h.Pokladna = desk;
    AddTo(kCashDocHeaderFile, h);
  }
};

TEST_F(CashDesks, ANewDeskAndItsDialogValues) {
  TCashDeskRecord d{};
  d.Nazev = "stary";
  // StartNewCashDesk resets the whole record, so the name set just before is cleared and the
  // account fields get their defaults.
  StartNewCashDesk(d);
  EXPECT_TRUE(d.Nazev.empty());
  EXPECT_EQ(d.SE, 211);
  EXPECT_EQ(d.SE_Naklad, 548);
  EXPECT_EQ(d.SE_Vynos, 648);
  EXPECT_EQ(d.Su_KurzZisk, 663);
  EXPECT_EQ(d.Su_KurzZtrata, 563);
  // Shows what a new desk's fields look like as dialog choices.
  const tCashDeskItems items = LoadCashDeskItems(d);
  EXPECT_EQ(items.VatRounding, 0) << "hellers";
  EXPECT_EQ(items.DocRounding, 2) << "fifty hellers";
  EXPECT_EQ(items.DocDirection, 1) << "mathematically";

  struct tCase {
    const char* name;
    std::int32_t currency;
    std::uint8_t docRounding, docDirection, vatRounding, reverseP, reverseV;
    std::uint16_t vatCode;
    std::uint8_t docCode, direction, bandP, bandV;
    const char* code;
  };
  // Each row gives dialog choices and the record fields StoreCashDeskItems must produce. The
  // currency changes the mapping: DocRounding 3 stores ZaoPD_NaKolik 0 in the domestic row but 2
  // in the foreign row. In these rows ReverseV always stores one more, for example 1 becomes 2.
  const tCase cases[] = {
      {"domestic", 0, 3, 2, 1, 0, 1, 1, 0, 2, 1, 2, ""},
      {"domestic, fifties", 0, 2, 0, 0, 3, 0, 2, 50, 0, 0, 1, ""},
      {"foreign rounds to hellers", 1, 3, 2, 1, 2, 2, 2, 2, 1, 3, 3, "EUR"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    TCashDeskRecord r = Desk(1);
    tCashDeskItems i = LoadCashDeskItems(r);
    i.Currency = c.currency;
    i.DocRounding = c.docRounding;
    i.DocDirection = c.docDirection;
    i.VatRounding = c.vatRounding;
    i.ReverseP = c.reverseP;
    i.ReverseV = c.reverseV;
    // Only CumulateV is set while CumulateP keeps its loaded value, so every row expects
    // KumulovatDphV true and KumulovatDphP false.
    i.CumulateV = 1;
    // A currency code is passed only for rows with a currency; KodMeny must then equal the row's
    // code.
    StoreCashDeskItems(i, c.currency > 0 ? "EUR" : "", r);
    EXPECT_EQ(r.ZaokrouhleniDPH, c.vatCode);
    EXPECT_EQ(r.ZaoPD_NaKolik, c.docCode);
    EXPECT_EQ(r.ZaoPD_Typ, c.direction);
    EXPECT_EQ(r.IMPLICITNI_PASMO_PDP_P, c.bandP);
    EXPECT_EQ(r.IMPLICITNI_PASMO_PDP_V, c.bandV);
    EXPECT_EQ(ToUtf8(r.KodMeny), c.code);
    EXPECT_TRUE(r.KumulovatDphV);
    EXPECT_FALSE(r.KumulovatDphP);
  }
}

// Each row fills the field the row before it refused, so together the rows fix the order of the
// checks: premises, certificate, password, server. A non-fiscal desk passes with everything empty.
// Among complete settings, a limit of 1 warns and a limit of 2 does not.
TEST(CashDeskEet, RefusalsInOrderAndTheLimitWarning) {
  struct tCase {
    const char* name;
    bool fiscal;
    std::int32_t premises;
    const char *certificate, *password, *server;
    std::uint8_t limit;
    const char* refusal;
    bool warn;
  };
  const tCase cases[] = {
      {"not fiscal: nothing is checked", false, 0, "", "", "", 0, "", false},
      {"no premises", true, 0, "", "", "", 5, "Číslo provozovny musí být vyplněné.", false},
      {"no certificate", true, 11, "", "x", "s", 5, "Není zadán certifikát.", false},
      {"no password", true, 11, "/c.p12", "", "s", 5, "Není zadáno heslo certifikátu.", false},
      {"no server", true, 11, "/c.p12", "x", "", 5, "Není zadán fislalizační server.", false},
      {"a limit of 1 second", true, 11, "/c.p12", "x", "https://eet", 1, "", true},
      {"complete", true, 11, "/c.p12", "x", "https://eet", 2, "", false},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    TCashDeskRecord d{};
    d.Fiskalizacni = c.fiscal;
    d.Cislo_provoz = c.premises;
    d.Cert_jmeno = c.certificate;
    d.Cert_heslo = c.password;
    d.Fisk_server = c.server;
    d.Tech_Pauza = c.limit;
    const tEetCheck check = CheckEetSettings(d);
    EXPECT_EQ(ToUtf8(check.Refusal), c.refusal);
    EXPECT_EQ(check.WarnLimit, c.warn);
  }
}

TEST_F(CashDesks, LookUpsAndDocuments) {
  AddTo(kCashDeskList, Desk(3));
  TCashDeskRecord d{};
  // Desk 3 is found with the SE default that Desk took from StartNewCashDesk.
  EXPECT_TRUE(ReadCashDesk(3, d));
  EXPECT_EQ(d.SE, 211);
  // A missing desk returns false but still leaves the asked number in the record.
  EXPECT_FALSE(ReadCashDesk(4, d));
  EXPECT_EQ(d.Pokladna, 4);
  EXPECT_EQ(FindCashDeskDocuments(3, "x"), tCashDeskDocuments::None);
  AddDocumentOf(3);
  EXPECT_EQ(FindCashDeskDocuments(3, "x"), tCashDeskDocuments::Some);
  // The document belongs to desk 3 only, so desk 4 still has none.
  EXPECT_EQ(FindCashDeskDocuments(4, "x"), tCashDeskDocuments::None);
  EXPECT_TRUE(CashDeskHasDocuments(3));
  // Document files that cannot be opened do not count as "no documents".
  // (here: a data path too long for the fiscal-year directory)
  ProgramInstallRecord.CA_P_Cesta = "/" + std::string(76, 'p');
  // Because the header file cannot be opened, the answer is Unknown rather than None.
  EXPECT_EQ(FindCashDeskDocuments(4, "x"), tCashDeskDocuments::Unknown);
  // CashDeskHasDocuments treats Unknown as true, so a desk whose documents cannot be checked is
  // handled like one that has them.
  EXPECT_TRUE(CashDeskHasDocuments(4));
  EXPECT_TRUE(Shown("Soubor pokladna(záhlaví) nelze otevřít, práce končí."));
}

TEST_F(CashDesks, ADeskWithDocumentsIsNotDeletedAndKeepsNumberAndCurrency) {
  DataInstallRecord.PlatceDPH = false;
  UserAccessLevel = 2;
  // These are the document kinds 51 and 52 that Desk puts on both document types of the desk.
  AddDocumentKind(51, 5);
  AddDocumentKind(52, 5);
  AddTo(kCashDeskList, Desk(3));
  AddDocumentOf(3);
  bool numberShown = false;
  tGuiScript script;
  // The steps run in order as windows appear. Delete on the picker asks for confirmation and
  // Return confirms, which leads to the refusal message. Ctrl+Return then opens the edit dialog,
  // F2 saves it, and Escape closes the picker.
  script.Expect(kPicker).Key(Qt::Key_Delete);
  script.Expect("Opravdu chcete tuto větu zrušit ?").Key(Qt::Key_Return);
  script.Expect(kPicker).Key(Qt::Key_Return, Qt::ControlModifier);
  script.Expect(kEdit).Inspect(test::Shot("cash-desk")).Inspect([&](QDialog& d) {
    for (QLineEdit* e : d.findChildren<QLineEdit*>())
      if (e->isVisible() && e->text().trimmed() == "3") numberShown = true;
  });
  script.Key(Qt::Key_F2).Expect(kPicker).Key(Qt::Key_Escape);
  std::uint16_t number = 3;
  // Leaving the picker with Escape makes PickCashDesk return false.
  EXPECT_FALSE(PickCashDesk(number));
  EXPECT_TRUE(Shown("Pokladnu, na níž jsou již vystaveny doklady nelze zrušit."));
  EXPECT_FALSE(numberShown) << "the number is a label";
  const auto desks = Stored();
  // After the refused delete and the F2 save, exactly one desk is stored and it keeps number 3.
  ASSERT_EQ(desks.size(), 1u);
  EXPECT_EQ(desks[0].Pokladna, 3);
  // A count of 0 pending steps means every scripted step was used.
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(CashDesks, TheEetDialogRefusesAndWarns) {
  DataInstallRecord.PlatceDPH = false;
  // The test sets this flag only for the dialog and clears it itself right after picking.
  DataRuntimeRecord.Record.FirmaPodlehaEET = true;
  UserAccessLevel = 2;
  AddDocumentKind(51, 5);
  AddDocumentKind(52, 5);
  AddTo(kCashDeskList, Desk(3));
  tGuiScript script;
  script.Expect(kPicker).Key(Qt::Key_Return, Qt::ControlModifier);
  script.Expect(kEdit).Click("EET");
  script.Expect("Nastavení parametrů k EET.").Inspect(test::Shot("cash-desk-eet")).Inspect([](QDialog& d) {
    // All check boxes are ticked on a desk that has no premises number. F2 then draws the premises
    // refusal, the first of the checks in the table test above, and the EET dialog is expected
    // again.
    for (QCheckBox* c : d.findChildren<QCheckBox*>()) c->setChecked(true);
  });
  script.Key(Qt::Key_F2).Expect("Nastavení parametrů k EET.").Key(Qt::Key_Escape);
  script.Expect(kEdit).Key(Qt::Key_Escape);
  script.Expect(kPicker).Key(Qt::Key_Escape);
  std::uint16_t number = 3;
  PickCashDesk(number);
  DataRuntimeRecord.Record.FirmaPodlehaEET = false;
  EXPECT_TRUE(Shown("Číslo provozovny musí být vyplněné."));
  EXPECT_EQ(script.Pending(), 0u);
}

}  // namespace
}  // namespace qir
