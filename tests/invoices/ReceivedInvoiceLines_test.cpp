// The line text and heading of a received invoice's lines.
#include "invoices/ReceivedInvoiceLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Text.h"
#include "tests/invoices/InvoiceWorld.h"

namespace qir {
namespace {

// Builds a received line record for invoice, row, kind and text through the shared test world
// helper.
TReceivedInvoiceLineRec Line(int invoice, int row, int kind, std::string_view utf8Text) {
  return test::ReceivedLine(invoice, row, kind, utf8Text);
}

// Padding helper for the fixed-width columns of the expected lines.
std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// A line is the row number right-aligned in 5 columns and a blank, the text padded to 50, gross
// amount and currency code, net, VAT, the band's short name, the kind as three digits and 20
// trailing blanks.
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
  // 10 characters of text plus 40 blanks fill the 50-column text field; the other cases pad 7+43
  // and 14+36 the same way.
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
  // The heading lines up with those columns: "Řádek" over the row number, then "Text" padded to
  // the 50-column field.
  EXPECT_EQ(ToUtf8(ReceivedInvoiceLineListHeading()),
            "Řádek Text" + Blanks(46) +
                "   Částka s DPH     Částka bez DPH     Částka DPH Pásmo     Druh zd.plnění");
}

}  // namespace
}  // namespace qir
