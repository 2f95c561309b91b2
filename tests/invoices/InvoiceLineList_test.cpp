// The lines of one issued or received invoice, case by case over both
// sides: only the invoice's lines of posting kind 1 are listed, in line
// order, and a lines file that cannot be opened opens no list. Each case
// names the texts of its side.
#include "invoices/InvoiceLineList.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QListWidget>
#include <string>
#include <vector>

#include "invoices/InvoiceViews.h"
#include "invoices/ReceivedInvoiceLines.h"
#include "tests/invoices/InvoiceWorld.h"
#include "tests/support/TestProgram.h"
#include "tests/support_gui/GuiScript.h"

namespace qir {
namespace {

using test::Ident;
using test::tGuiScript;

QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-invoice-lines-XXXXXX"));

// The issued side: FAPO, its line priced as the received one, its texts.
struct tIssuedLines {
  using File = tFileFAPO;
  static constexpr const char* kShot = "issued_invoice_lines.png";
  static constexpr const char* kOpenError = "Soubor řádky faktur vydaných nelze otevřít, práce končí.";
  static constexpr const char* kFirstRow = "    1. Konzultace ";
  static constexpr const char* kSecondRow = "    3. Školení ";
  static TIssuedInvoiceLineRec Line(int invoice, int row, int kind, const char* text) {
    TIssuedInvoiceLineRec l = test::IssuedLine(invoice, row, kind, text);
    l.CenaSDani = 121 * row;
    l.CenaBezDane = 100 * row;
    l.Dan = 21 * row;
    l.PasmoDPH = 1;
    l.Sazba = 21;
    l.TypDPH = 10;
    return l;
  }
  static void Show(std::string_view ident) { ShowIssuedInvoiceLines(ident); }
};

// The received side: LFPO.
struct tReceivedLines {
  using File = tFileLFPO;
  static constexpr const char* kShot = "received_invoice_lines.png";
  static constexpr const char* kOpenError = "Soubor řádky faktur došlých nelze otevřít, práce končí.";
  static constexpr const char* kFirstRow = "    1 Konzultace ";
  static constexpr const char* kSecondRow = "    3 Školení ";
  static TReceivedInvoiceLineRec Line(int invoice, int row, int kind, const char* text) {
    return test::ReceivedLine(invoice, row, kind, text);
  }
  static void Show(std::string_view ident) { ShowReceivedInvoiceLines(ident); }
};

template <class Side>
class InvoiceLinesTwins : public test::tInvoiceWorld {
 protected:
  test::tRealWindows windows;
};

using Sides = ::testing::Types<tIssuedLines, tReceivedLines>;
TYPED_TEST_SUITE(InvoiceLinesTwins, Sides);

TYPED_TEST(InvoiceLinesTwins, OnlyLinesOfKind1OfTheInvoiceAreListed) {
  using Side = TypeParam;
  typename Side::File lines;
  ASSERT_TRUE(lines.Init(2, 0));
  // Stored out of line order, between the lines of the invoices before and
  // after it, with lines of other posting kinds.
  for (auto l : {Side::Line(8, 1, 1, "Další faktura"), Side::Line(7, 3, 1, "Školení"),
                 Side::Line(7, 2, 4, "Zaokrouhlení"), Side::Line(7, 1, 1, "Konzultace"),
                 Side::Line(6, 1, 1, "Předchozí faktura"), Side::Line(7, 4, 9, "Záloha")}) {
    std::int32_t recNo = 0;
    ASSERT_TRUE(lines.AddRec(recNo, &l));
  }
  lines.Done();
  std::string caption;
  std::vector<std::string> rows;
  tGuiScript script;
  script.Expect("Řádek").Expect("tříděno dle čísla řádku").Inspect([&](QDialog& d) {
    caption = d.windowTitle().toStdString();
    if (auto* list = d.findChild<QListWidget*>())
      for (int i = 0; i < list->count(); ++i) rows.push_back(list->item(i)->text().toStdString());
    EXPECT_TRUE(d.grab().save(QString::fromStdString(test::TestOutputDir() + "/" + Side::kShot)));
  });
  script.Key(Qt::Key_Return).Key(Qt::Key_Escape);  // Enter does nothing in a view
  Side::Show(Ident(7).view());
  EXPECT_EQ(caption, " Prohlížení obsahu řádků faktury 03/2024 12/00007");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].rfind(Side::kFirstRow, 0), 0u) << rows[0];
  EXPECT_EQ(rows[1].rfind(Side::kSecondRow, 0), 0u) << rows[1];
  EXPECT_EQ(script.Opened().size(), 1u);
}

TYPED_TEST(InvoiceLinesTwins, LinesFileThatCannotBeOpenedOpensNoList) {
  using Side = TypeParam;
  typename Side::File holder;
  ASSERT_TRUE(holder.Init(5, 1));
  tGuiScript script;
  script.Expect("MOŽNO přerušit").Key(Qt::Key_Escape);
  script.Expect(Side::kOpenError).Key(Qt::Key_Return);
  Side::Show(Ident(7).view());
  EXPECT_EQ(script.Opened().size(), 2u);
  for (const auto& opened : script.Opened()) EXPECT_EQ(opened.find("Prohlížení"), std::string::npos);
}

}  // namespace
}  // namespace qir
