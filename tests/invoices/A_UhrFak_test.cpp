/*
 * Tests the dialog that confirms an invoice payment, the dialog for a hand-entered exchange-rate
 * difference and the overpayment notice. Each test queues its dialog steps in a tGuiScript
 * (expected caption, checks on the open dialog, keys or clicks), then makes one call, then checks
 * that no step is left over, what the arguments now hold and which messages were logged. The
 * Confirmation fixture sets up a chart of accounts with a USD and an EUR account, and writes the
 * rate-difference rule into QIR.CFG before each run.
 */
#include "invoices/A_UhrFak.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "codelists/a_FiRozv.h"
#include "shell/a_QirCfg.h"
#include "tests/codelists/CodeListWorld.h"
#include "tests/support/TempWorld.h"
#include "tests/support/TestProgram.h"
#include "tests/support_gui/GuiScript.h"

namespace qir {
namespace {

using test::tGuiScript;

// Each run of the file works in a fresh temporary directory made from this template, so the
// QIR.CFG that the tests write stays inside it.
QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-uhrfak-XXXXXX"));

// The leading space is part of the caption that the script matches.
constexpr const char* kIssuedCaption = " Potvrďte výši úhrady faktury  vydané";

// Builds an active ('A') chart row for account su/ae, kept in the given currency.
tVetaRozvrh Account(std::uint16_t su, std::uint16_t ae, std::string_view currency) {
  tVetaRozvrh r{};
  r.SE = su;
  r.AE = ae;
  r.NAZ_UCT = "Devizový účet"_w;
  r.AKT_PAS = 'A';
  r.MENA = currency;
  return r;
}

// The arguments of a confirmation, as the line editor passes them: an EUR
// invoice of 1 000,00 issued at 25,00 per 1, 400,00 EUR paid for 10 000,00,
// paid from an EUR document at 26,00; the rest proposed.
struct tArgs {
  bool advance = false, nothingPaid = false, cash = false, issued = true;
  double docRate = 26, docUnits = 1, invoiceRate = 25, invoiceUnits = 1;
  std::string docCurrency = "EUR", invoiceCurrency = "EUR";
  double total = 1000, otherInCurrency = 400, otherHome = 10000;
  bool homeEntry = false;
  std::string bank;
  double inDoc = 0, home = 15000, difference = 0;
  tVetaRozvrh docAccount = Account(315, 200, "EUR");
  bool foreign = false;
  double rate = 0, inCurrency = 600;
  tVetaRozvrh invoiceAccount = Account(315, 200, "EUR");
  std::uint16_t kind = 65535;
  bool offBalance = false;
  std::uint8_t instalments = 0;

  // The call writes its results back into these members, and the tests read them afterwards; a
  // tArgs copied beforehand lets a test check that nothing changed.
  bool Run() {
    return ConfirmInvoicePayment("240001", "Odběratel"_w, advance, nothingPaid, cash, issued, docRate,
                                 docUnits, invoiceRate, invoiceUnits, docCurrency, invoiceCurrency, total,
                                 otherInCurrency, otherHome, homeEntry, bank, inDoc, home, difference,
                                 docAccount, foreign, rate, inCurrency, invoiceAccount, kind, offBalance,
                                 instalments);
  }
};

// The field that has the focus gets the text.
std::function<void(QDialog&)> Retype(std::string text) {
  // Acts on whichever line edit has the focus, so the order of steps decides which field is
  // filled; if the focus is not on a line edit, nothing happens.
  return [text](QDialog& d) {
    if (auto* edit = qobject_cast<QLineEdit*>(d.focusWidget())) edit->setText(QString::fromStdString(text));
  };
}

// Collects only visible labels, so rows that the dialog hides do not count as shown.
std::vector<std::string> Labels(QDialog& d) {
  std::vector<std::string> texts;
  for (QLabel* l : d.findChildren<QLabel*>())
    if (!l->isHidden()) texts.push_back(l->text().toStdString());
  return texts;
}

// Matches substrings, because the labels hold a value together with its surrounding text.
bool HasText(const std::vector<std::string>& texts, const std::string& wanted) {
  for (const std::string& t : texts)
    if (t.find(wanted) != std::string::npos) return true;
  return false;
}

// The fixture account 315 100 is kept in USD and 315 200 in EUR; the refusal test relies on this
// mismatch.
class Confirmation : public test::tCodeListWorld {
 protected:
  void SetUp() override {
    tCodeListWorld::SetUp();
    NationalCurrencyCode = "CZK";
    ConfigFileName = "QIR.CFG";
    Add(kChartList, Account(315, 100, "USD"));
    Add(kChartList, Account(315, 200, "EUR"));
    ASSERT_TRUE(OpenChartOfAccounts());
  }
  void TearDown() override {
    while (ChartOfAccountsFile()) CloseChartOfAccounts();
    std::filesystem::remove("QIR.CFG");
    NationalCurrencyCode.clear();
    tCodeListWorld::TearDown();
  }
  // Binary mode keeps the \r\n line end byte for byte; Rule("") writes the key with an empty
  // value.
  static void Rule(const char* value) {
    std::ofstream("QIR.CFG", std::ios::binary)
        << "UCTO_UHRADA_FA_GENEROVANI_KURZ_ROZDILU=" << value << "\r\n";
  }
};

TEST_F(Confirmation, ExchangeRateDifferenceFollowsTheRule) {
  struct tCase {
    const char* name;
    const char* rule;
    bool advance;
    const char* typed;  // into the payment in document currency; empty: as proposed
    double difference, inCurrency, home;
    bool row;
  };
  // Worked example: the remaining 600 EUR paid at 26 gives 15600, while the invoice rate of 25
  // gives 15000, so the difference is -600; a typed part of 300 gives 7800 and, under VZDY, -300.
  const tCase cases[] = {
      {"VZDY, part", "VZDY", false, "300", -300, 300, 7800, true},
      {"VZDY, the closing payment", "VZDY", false, "", -600, 600, 15600, true},
      {"KONEC, part", "KONEC", false, "300", 0, 300, 7800, true},
      {"KONEC, the closing payment", "KONEC", false, "", -600, 600, 15600, true},
      {"advance invoice", "VZDY", true, "300", 0, 300, 7800, false},
      {"no rule", "NE", false, "300", 0, 300, 7800, false},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    Rule(c.rule);
    tArgs a;
    a.advance = c.advance;
    std::vector<std::string> labels;
    tGuiScript script;
    script.Expect(kIssuedCaption);
    // An empty typed value keeps the proposed payment of 600.
    if (*c.typed) script.Inspect(Retype(c.typed));
    script.Inspect([&](QDialog& d) {
      labels = Labels(d);
      if (std::string(c.name) == "VZDY, part")
        EXPECT_TRUE(
            d.grab().save(QString::fromStdString(test::TestOutputDir() + "/payment_confirmation.png")));
    });
    // F2 confirms the dialog.
    script.Key(Qt::Key_F2);
    ASSERT_TRUE(a.Run());
    EXPECT_EQ(script.Pending(), 0u);
    EXPECT_DOUBLE_EQ(a.difference, c.difference);
    EXPECT_DOUBLE_EQ(a.inCurrency, c.inCurrency);
    EXPECT_DOUBLE_EQ(a.inDoc, c.inCurrency);
    EXPECT_DOUBLE_EQ(a.home, c.home);
    // rate starts at 0, and after the call it holds the invoice rate of 25.
    EXPECT_DOUBLE_EQ(a.rate, 25) << "the invoice rate when none is passed";
    EXPECT_FALSE(a.foreign);
    EXPECT_EQ(HasText(labels, "Kurzový rozdíl"), c.row);
    EXPECT_TRUE(HasText(labels, "Odběratel"));
    EXPECT_TRUE(HasText(labels, "25,000000 CZK za 1 EUR"));
    EXPECT_TRUE(Messages().empty());
  }
}

// The dialog shows 100 EUR for 2500 CZK at 25. Typing 2510 gives 2510 / 25 = 100.4, which is
// taken, while 2501 and 2498.75 leave the 100 that was shown.
TEST_F(Confirmation, AHomePaymentRetypedWithinFiveHellersKeepsTheShownCurrencyPayment) {
  Rule("");
  struct tCase {
    const char* typed;
    double inCurrency;
  };
  for (const tCase& c : {tCase{"2501", 100}, tCase{"2498.75", 100}, tCase{"2510", 100.4}}) {
    SCOPED_TRACE(c.typed);
    tArgs a;
    a.homeEntry = true;
    a.docCurrency = "";
    a.docRate = 1;
    a.home = 2500;
    a.inCurrency = 100;
    tGuiScript script;
    script.Expect(kIssuedCaption).Inspect(Retype(c.typed)).Key(Qt::Key_F2);
    ASSERT_TRUE(a.Run());
    EXPECT_DOUBLE_EQ(a.home, std::stod(c.typed));
    EXPECT_DOUBLE_EQ(a.inCurrency, c.inCurrency);
    EXPECT_EQ(script.Pending(), 0u);
  }
}

// A refused check brings the dialog back (after the account picker for a wrong-currency account),
// and Esc then returns false with every output argument as it was before the call.
TEST_F(Confirmation, RefusedChecksKeepTheDialogAndEscLeavesEveryArgument) {
  Rule("VZDY");
  struct tCase {
    const char* name;
    std::uint16_t invoiceSu, invoiceAe;
    std::uint16_t kind;
    const char* message;
    bool picker;
  };
  const tCase cases[] = {
      {"document kind 0", 315, 200, 0,
       "INFORMACE: Druh dokladu 0000 není v příslušném číselníku nebo je nulový !\r\rDoplňte číselník nebo "
       "volte "
       "jinak.",
       false},
      {"a USD account for an EUR invoice", 315, 100, 65535,
       "INFORMACE: Účet 315 100 není v účetním rozvrhu nebo není určen k evidenci záznamů v EUR !\r\rDoplňte "
       "účetní "
       "rozvrh nebo změňte kontaci.",
       true},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.log.clear();
    tArgs a;
    a.docCurrency = "USD";
    a.docRate = 22;
    a.docUnits = 1;
    a.invoiceAccount = Account(c.invoiceSu, c.invoiceAe, "");
    a.kind = c.kind;
    const tArgs before = a;
    tGuiScript script;
    script.Expect(kIssuedCaption);
    if (std::string(c.name) == "document kind 0")
      script.Inspect([](QDialog& d) {
        EXPECT_TRUE(
            d.grab().save(QString::fromStdString(test::TestOutputDir() + "/payment_confirmation_usd.png")));
      });
    script.Key(Qt::Key_F2);
    // Only the wrong-currency account case opens the account picker for EUR, and Esc closes it
    // before the confirmation dialog reappears.
    if (c.picker) script.Expect(" Vyberte si z číselníku účtů (pro měnu EUR) ").Key(Qt::Key_Escape);
    script.Expect(kIssuedCaption).Key(Qt::Key_Escape);
    EXPECT_FALSE(a.Run());
    EXPECT_EQ(script.Pending(), 0u);
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(a.docRate, before.docRate);
    EXPECT_EQ(a.docUnits, before.docUnits);
    EXPECT_EQ(a.inDoc, before.inDoc);
    EXPECT_EQ(a.home, before.home);
    EXPECT_EQ(a.difference, before.difference);
    EXPECT_EQ(a.rate, before.rate);
    EXPECT_EQ(a.inCurrency, before.inCurrency);
    EXPECT_EQ(a.kind, before.kind);
    EXPECT_EQ(a.foreign, before.foreign);
    EXPECT_EQ(a.invoiceAccount.SE, before.invoiceAccount.SE);
    EXPECT_EQ(a.invoiceAccount.AE, before.invoiceAccount.AE);
  }
}

// The document is in USD while the invoice is in EUR, so the call sets foreign and keeps the EUR
// account 315 200.
TEST_F(Confirmation, ForeignDocumentCurrencyIsReportedAfterConfirmation) {
  Rule("");
  tArgs a;
  a.docCurrency = "USD";
  a.docRate = 20;
  a.kind = 65535;
  tGuiScript script;
  script.Expect(kIssuedCaption).Key(Qt::Key_F2);
  ASSERT_TRUE(a.Run());
  EXPECT_TRUE(a.foreign);
  EXPECT_EQ(a.invoiceAccount.SE, 315);
  EXPECT_EQ(a.invoiceAccount.AE, 200);
  EXPECT_EQ(ToUtf8(a.invoiceAccount.MENA), "EUR");
}

// Zero counts as no entry, so the call gives an information message and returns false; both zero
// and Esc leave difference at -1.
TEST_F(Confirmation, ExchangeRateDifferenceByHand) {
  TAcctDocLineRec line{};
  line.IDENTIFIKACE = "202403  1200007";
  line.VS1 = "250007";
  line.POZNAMKA = "Dodavatel"_w;
  struct tCase {
    const char* name;
    bool issued;
    const char* typed;
    bool esc;
    bool result;
    double difference;
    std::vector<std::string> messages;
  };
  const tCase cases[] = {
      {"0 entered", false, "0", false, false, -1, {"INFORMACE: Kurzový rozdíl nebyl zadán.\r\rAkce končí."}},
      {"a difference", true, "150.25", false, true, 150.25, {}},
      {"Esc", false, "150", true, false, -1, {}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.log.clear();
    double difference = -1;
    std::vector<std::string> labels;
    tGuiScript script;
    script.Expect(" Potvrzení výše kurzového rozdílu").Inspect(Retype(c.typed)).Inspect([&](QDialog& d) {
      labels = Labels(d);
      if (!c.issued)
        EXPECT_TRUE(d.grab().save(QString::fromStdString(test::TestOutputDir() + "/rate_difference.png")));
    });
    script.Key(c.esc ? Qt::Key_Escape : Qt::Key_F2);
    EXPECT_EQ(ConfirmExchangeRateDifference(line, c.issued, "EUR", difference, 100, 2550), c.result);
    EXPECT_EQ(difference, c.difference);
    EXPECT_EQ(Messages(), c.messages);
    EXPECT_TRUE(HasText(labels, "03/2024 12/00007"));
    // The <Alt F9> hint appears only for a received invoice (issued false).
    EXPECT_EQ(HasText(labels, "<Alt F9>"), !c.issued);
    EXPECT_TRUE(HasText(labels, "Faktura vystavená v EUR nebyla dosud zcela uhrazena"));
    EXPECT_EQ(script.Pending(), 0u);
  }
}

// Only the received header is filled, so the notice is for a received invoice: paying 120 EUR for
// 3000 CZK against 100 EUR at 25 (2500) shows overpayments of 20,00 EUR and 500,00 CZK.
TEST_F(Confirmation, OverpaymentShowsTheDifferences) {
  TIssuedInvoiceHeaderRec issued{};
  TReceivedInvoiceHeaderRec received{};
  received.IDENTIFIKACE = "202403  1200007";
  received.VAR_SYM = "250007";
  received.NAZ_FIRM_DOD[0] = "Dodavatel"_w;
  received.CASTKA_CELKEM = 100;
  received.NAZEV_MENY = "EUR";
  received.KURZ = 25;
  received.MNOZSTVI_KURZU = 1;
  std::vector<std::string> labels;
  tGuiScript script;
  script.Expect("INFORMACE   [Blokujete ostatní uživatele !]").Inspect([&](QDialog& d) {
    labels = Labels(d);
    EXPECT_TRUE(d.grab().save(QString::fromStdString(test::TestOutputDir() + "/overpayment.png")));
  });
  // The notice stays open until its O.K. button is clicked.
  script.Click("O.K.");
  ShowInvoiceOverpayment(issued, received, 120, 3000, 100, 2500);
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_TRUE(HasText(labels, "Úhrada faktury došlé"));
  EXPECT_TRUE(HasText(labels, "Dodavatel"));
  EXPECT_TRUE(HasText(labels, "20,00 EUR"));
  EXPECT_TRUE(HasText(labels, "500,00 CZK"));
  EXPECT_TRUE(HasText(labels, "Faktura je hrazena vyšší částkou"));
}

}  // namespace
}  // namespace qir
