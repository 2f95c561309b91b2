#include "invoices/ReceivedInvoiceLines.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QListWidget>
#include <string>
#include <vector>

#include "base/Text.h"
#include "tests/invoices/InvoiceWorld.h"
#include "tests/support/TestProgram.h"
#include "tests/support_gui/GuiScript.h"

namespace qir {
namespace {

using test::Ident;
using test::tGuiScript;
using test::tInvoiceWorld;

const auto* const gWorld =
    test::AddFileEnvironment(new test::tTempWorld("/tmp/qir-received-lines-XXXXXX"));

std::vector<std::string> Rows(QDialog& d) {
  std::vector<std::string> rows;
  if (auto* list = d.findChild<QListWidget*>())
    for (int i = 0; i < list->count(); ++i) rows.push_back(list->item(i)->text().toStdString());
  return rows;
}

TReceivedInvoiceLineRec Line(int invoice, int row, int kind, std::string_view utf8Text) {
  TReceivedInvoiceLineRec l{};
  l.IDENTIFIKACE = Ident(invoice);
  l.RADEK = row;
  l.VETA_UR.TypRadku = static_cast<std::uint16_t>(kind);
  l.TEXT_RADKU = FromUtf8(utf8Text);
  l.CENA_S_DPH = 121 * row;
  l.CENA_BEZ_DPH = 100 * row;
  l.DPH = 21 * row;
  l.PASMO_DPH = 1;
  l.TYP_DPH = 21;
  return l;
}

std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

TEST(ReceivedInvoiceLineText, ColumnsOfALineAndTheHeading) {
  NationalCurrencyCode = "CZK";
  struct tCase {
    const char* what;
    TReceivedInvoiceLineRec line;
    std::string expected;
  };
  auto euro = Line(1, 12, 1, "Licence");
  euro.NAZEV_MENY = "EUR";
  euro.PASMO_DPH = 0;
  euro.TYP_DPH = 7;
  auto reverse = Line(1, 3, 1, "Stavební práce");
  reverse.PASMO_DPH = 5;
  reverse.TYP_DPH = 321;
  const std::string text50 = std::string("Konzultace") + Blanks(40);
  const tCase cases[] = {
      {"national currency shows the national code, band 1 its short name, kind in 3 digits",
       Line(1, 1, 1, "Konzultace"),
       "    1 " + text50 + "         121,00 CZK         100,00          21,00 ZÁKLAD.S. 021" + Blanks(20)},
      {"foreign currency", euro,
       "   12 Licence" + Blanks(43) + "       1.452,00 EUR       1.200,00         252,00 NEDAŇOVÉ  007" +
           Blanks(20)},
      {"reverse charge", reverse,
       "    3 Stavební práce" + Blanks(36) +
           "         363,00 CZK         300,00          63,00 PŘENES.DP 321" + Blanks(20)},
  };
  for (const auto& c : cases) EXPECT_EQ(ToUtf8(ReceivedInvoiceLineListLine(c.line)), c.expected) << c.what;
  EXPECT_EQ(ToUtf8(ReceivedInvoiceLineListHeading()),
            "Řádek Text" + Blanks(46) +
                "   Částka s DPH     Částka bez DPH     Částka DPH Pásmo     Druh zd.plnění");
}

class ReceivedLinesTest : public tInvoiceWorld {
 protected:
  test::tRealWindows windows;
};

TEST_F(ReceivedLinesTest, OnlyLinesOfKind1OfTheInvoiceAreListed) {
  tFileLFPO lines;
  ASSERT_TRUE(lines.Init(2, 0));
  auto add = [&](int invoice, int row, int kind, const char* text) {
    TReceivedInvoiceLineRec l = Line(invoice, row, kind, text);
    std::int32_t recNo = 0;
    ASSERT_TRUE(lines.AddRec(recNo, &l));
  };
  add(8, 1, 1, "Další faktura");
  add(7, 3, 1, "Školení");
  add(7, 2, 4, "Zaokrouhlení");
  add(7, 1, 1, "Konzultace");
  add(6, 1, 1, "Předchozí faktura");
  add(7, 4, 9, "Záloha");
  lines.Done();
  std::string caption, index;
  std::vector<std::string> rows;
  tGuiScript script;
  script.Expect("Řádek").Expect("tříděno dle čísla řádku").Inspect([&](QDialog& d) {
    caption = d.windowTitle().toStdString();
    rows = Rows(d);
    EXPECT_TRUE(d.grab().save(QString::fromStdString(test::TestOutputDir() + "/received_invoice_lines.png")));
  });
  script.Key(Qt::Key_Return).Key(Qt::Key_Escape);  // Enter does nothing in a view
  ShowReceivedInvoiceLines(Ident(7).view());
  EXPECT_EQ(caption, " Prohlížení obsahu řádků faktury 03/2024 12/00007");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].rfind("    1 Konzultace ", 0), 0u) << rows[0];
  EXPECT_EQ(rows[1].rfind("    3 Školení ", 0), 0u) << rows[1];
  EXPECT_EQ(script.Opened().size(), 1u);
}

TEST_F(ReceivedLinesTest, LinesFileThatCannotBeOpenedOpensNoList) {
  tFileLFPO holder;
  ASSERT_TRUE(holder.Init(5, 1));
  tGuiScript script;
  script.Expect("MOŽNO přerušit").Key(Qt::Key_Escape);
  script.Expect("Soubor řádky faktur došlých nelze otevřít, práce končí.").Key(Qt::Key_Return);
  ShowReceivedInvoiceLines(Ident(7).view());
  EXPECT_EQ(script.Opened().size(), 2u);
  for (const auto& opened : script.Opened()) EXPECT_EQ(opened.find("Prohlížení"), std::string::npos);
}

}  // namespace
}  // namespace qir
