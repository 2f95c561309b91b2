/*
 * Tests the invoice view functions in two parts: row-text builders, whose output is compared with
 * strings built from padded columns, and the windows, driven by a tGuiScript. Each script's steps
 * are queued before the call that opens the windows and act on them in turn: inspecting the
 * dialog, pressing keys and recording what opened and with which result. ViewsTest writes order
 * records into the orders file through Orders before each window call. The line tests set the
 * global NationalCurrencyCode to CZK and clear it again at their end.
 */
#include "invoices/InvoiceViews.h"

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
using test::tRealWindows;

QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-views-XXXXXX"));

// Pads through wide text, so the width counts letters, not UTF-8 bytes; "Komerční banka" has
// multibyte letters yet still fills exactly 18 columns.
std::string Pad(std::string_view utf8, int width) { return ToUtf8(PadRight(FromUtf8(utf8), width)); }
// The cast is needed because the std::string count constructor takes a size_t.
std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// A line of order `number` (5 digits) paying invoice `invoice`.
TPaymentOrderRec OrderLine(const char* number, int line, int invoice) {
  // Value-initialized, so every field not set here is zero or empty; each test then changes only
  // the fields its case needs.
  TPaymentOrderRec o{};
  // The full order number is "202403  BP" plus the five digits, while the rows show only the
  // digits, e.g. " 00012".
  o.CISLO_BPU = std::string("202403  BP") + number;
  o.RADEK_BPU = line;
  o.IDENTIFIKACE_FA = Ident(invoice);
  o.DATUM_VYSTAVENI = " 5. 3.2024";
  // 1500 appears in the rows as "1.500,00 CZK".
  o.UHRADA = 1500;
  o.NAZ_BANKY_ODB = "Komerční banka"_w;
  o.BS_ODB = "19-2000145399";
  // Bank code 100 is printed as "/0100", four digits after the account.
  o.KOD_BANKY_ODB = 100;
  return o;
}

std::vector<std::string> Rows(QDialog& d) {
  std::vector<std::string> rows;
  // A dialog with no list widget yields an empty vector.
  if (auto* list = d.findChild<QListWidget*>())
    for (int i = 0; i < list->count(); ++i) rows.push_back(list->item(i)->text().toStdString());
  return rows;
}

void Screenshot(QDialog& d, const char* name) {
  // The expectation fails if the image can't be saved into the test output folder.
  EXPECT_TRUE(d.grab().save(QString::fromStdString(test::TestOutputDir() + "/" + name)));
}

// ---------------------------------------------------------------------------
// Row texts, built from the column rules

TEST(PaymentOrderLines, ColumnsOfBothModes) {
  // Amounts with no currency of their own are shown with this code; it is cleared at the end so
  // that later tests don't see it.
  NationalCurrencyCode = "CZK";
  const std::string front = " 00012      3  5. 3.2024       1.500,00 CZK " + Pad("Komerční banka", 18) + " " +
                            Pad("19-2000145399", 18) + "/0100 ";
  const std::string cumulatedFront = " 00020*     1  5. 3.2024       1.500,00 CZK " + Pad("Komerční banka", 18) + " " +
                                     Pad("19-2000145399", 18) + "/0100 ";
  // Pick mode has no line number and no amount, and joins account and bank code into one 23-wide
  // column.
  const std::string pickFront = " 00012  5. 3.2024 " + Pad("Komerční banka", 18) + " " + Pad("19-2000145399/0100", 23) + " ";

  auto own = OrderLine("00012", 3, 1);
  auto sent = own;
  sent.IMPORT_BANKA = 1;
  sent.DATUM_BANKA = " 6. 3.2024";
  sent.PLATBA_PROVEDENA = 1;
  sent.MENA = "EUR";
  sent.UHRADA_CIZI_MENA = 60;
  // MENA equal to the national code shows no foreign-currency column, though UHRADA_CIZI_MENA is
  // set: its row matches "not sent".
  auto home = own;
  home.MENA = "CZK";
  home.UHRADA_CIZI_MENA = 1500;
  auto cumulated = own;
  cumulated.CISLO_BPU_KUMULACE = "202403  BP00020";
  auto first = OrderLine("00020", 1, 1);
  first.IMPORT_BANKA = 1;
  first.DATUM_BANKA = " 7. 3.2024";
  auto unsentFirst = first;
  unsentFirst.IMPORT_BANKA = 0;

  struct tRow {
    const char* name;
    TPaymentOrderRec line;
    const TPaymentOrderRec* cumulating;
    bool pick;
    std::string expected;
  };
  // The sent column is "DOSUD NEODESLÁN" or the bank date padded to 18; a following "<" marks
  // PLATBA_PROVEDENA. Cumulated rows end with "detail:" and their own number and line, and a null
  // cumulating order shows "NEEXISTUJE".
  const tRow rows[] = {
      {"not sent", own, nullptr, false, front + "DOSUD NEODESLÁN     " + Blanks(19) + Blanks(24)},
      {"sent, paid, in a foreign currency", sent, nullptr, false,
       front + Pad(" 6. 3.2024", 18) + "< " + "         60,00 EUR " + Blanks(24)},
      {"in the home currency", home, nullptr, false, front + "DOSUD NEODESLÁN     " + Blanks(19) + Blanks(24)},
      {"cumulated into a sent order", cumulated, &first, false,
       cumulatedFront + Pad(" 7. 3.2024", 18) + "  " + Blanks(19) + "detail: 00012 ř.3 "},
      {"cumulated into an order not sent", cumulated, &unsentFirst, false,
       cumulatedFront + "DOSUD NEODESLÁN     " + Blanks(19) + "detail: 00012 ř.3 "},
      {"cumulated into an order that is gone", cumulated, nullptr, false,
       cumulatedFront + Pad("NEEXISTUJE", 20) + "  " + Blanks(19) + "detail: 00012 ř.3 "},
      {"pick: not sent", own, nullptr, true, pickFront + "DOSUD NEODESLÁN    " + Blanks(25)},
      {"pick: sent and paid", sent, nullptr, true, pickFront + Pad(" 6. 3.2024", 18) + "<" + Blanks(25)},
      {"pick: cumulated", cumulated, &first, true, pickFront + "detail kumulované platby příkazem: 00020"},
  };
  for (const tRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row is built from the line, the order it is cumulated into (or null), and the pick
    // flag.
    EXPECT_EQ(ToUtf8(PaymentOrderListLine(row.line, row.cumulating, row.pick)), row.expected);
  }
  // The heading's widths match the rows': bank 18, account 23, sent 18.
  EXPECT_EQ(ToUtf8(PaymentOrderListHeading(false)),
            " Příkaz řádek     ze dne         Úhrada     " + Pad("Bankovní ústav", 18) + " " + Pad("Účet", 23) + " " +
                Pad("Odesláno", 18) + "  Úhrada cizí měnou ");
  NationalCurrencyCode.clear();
}

TEST(IssuedInvoiceLines, ColumnsOfALine) {
  NationalCurrencyCode = "CZK";
  // Every line costs 1210 with tax, 1000 without and 210 tax; only the band, rate and currency
  // vary.
  auto line = [](int band, double rate, const char* currency) {
    TIssuedInvoiceLineRec l{};
    l.Radek = 2;
    l.TextRadku = "Konzultace";
    l.CenaSDani = 1210;
    l.NazevMeny = currency;
    l.CenaBezDane = 1000;
    l.Dan = 210;
    l.PasmoDPH = static_cast<std::uint8_t>(band);
    l.Sazba = rate;
    l.TypDPH = 3;
    return l;
  };
  const std::string front = "    2. " + Pad("Konzultace", 50) + "       1.210,00 ";
  const std::string amounts = "      1.000,00         210,00 ";
  struct tRow {
    const char* name;
    TIssuedInvoiceLineRec line;
    std::string expected;
  };
  // Band 0 prints "NED" and band 5 "PDP" in place of a rate; 12.5 keeps its decimals and widens
  // the column; an empty currency becomes CZK while "usd" stays as given; TypDPH 3 prints "003".
  const tRow rows[] = {
      {"standard rate", line(1, 21, ""), front + "CZK " + amounts + "ZÁKLAD.S. 21%  003" + Blanks(21)},
      {"non-taxable", line(0, 0, "CZK"), front + "CZK " + amounts + "NEDAŇOVÉ  NED  003" + Blanks(21)},
      {"reverse charge", line(5, 21, "EUR"), front + "EUR " + amounts + "PŘENES.DP PDP  003" + Blanks(21)},
      {"exempt", line(4, 0, ""), front + "CZK " + amounts + "OSVOBOZ.   0%  003" + Blanks(21)},
      {"a rate with decimals", line(2, 12.5, "usd"), front + "usd " + amounts + "1.SNÍŽ.S. 12.5%  003" + Blanks(21)},
  };
  for (const tRow& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ToUtf8(IssuedInvoiceLineListLine(row.line)), row.expected);
  }
  NationalCurrencyCode.clear();
}

// ---------------------------------------------------------------------------
// The windows

class ViewsTest : public tInvoiceWorld {
 protected:
  // Each record goes in as a raw row through AddRec, for the view functions to read back.
  void Orders(const std::vector<TPaymentOrderRec>& lines) {
    tFileLBPU file;
    ASSERT_TRUE(file.Init(2, 0));
    for (const auto& l : lines) {
      std::int32_t recNo = 0;
      ASSERT_TRUE(file.AddRec(recNo, &l));
    }
  }
  tRealWindows windows;
};

TEST_F(ViewsTest, OrdersOfOneInvoice) {
  auto other = OrderLine("00012", 2, 2);
  auto cumulated = OrderLine("00013", 1, 1);
  cumulated.CISLO_BPU_KUMULACE = "202403  BP00012";
  Orders({OrderLine("00012", 1, 1), other, OrderLine("00012", 3, 1), cumulated, OrderLine("00014", 1, 3)});
  struct tRow {
    double amount;
    std::string caption;
  };
  // An amount of 0 leaves the caption without an amount; 1500 adds "(1.500,00 CZK)".
  const tRow rows[] = {
      {0, " Prohlížení vystavených příkazů k úhradě faktury 03/2024 12/00001"},
      {1500, " Prohlížení vystavených příkazů k úhradě faktury 03/2024 12/00001 (1.500,00 CZK)"},
  };
  for (const tRow& row : rows) {
    SCOPED_TRACE(row.amount);
    std::string caption;
    std::vector<std::string> shown;
    tGuiScript script;
    script.Inspect([&](QDialog& d) {
             caption = d.windowTitle().toStdString();
             shown = Rows(d);
             // The first inspection runs before any key, so "shown" holds the list as opened.
             if (row.amount == 0) Screenshot(d, "payment_orders_of_invoice.png");
           })
        .Key(Qt::Key_End)
        .Inspect([&](QDialog& d) {
          if (row.amount == 0) Screenshot(d, "payment_orders_of_invoice_right.png");
        })
        .Key(Qt::Key_Escape);
    ShowInvoicePaymentOrders(Ident(1).view(), row.amount);
    EXPECT_EQ(caption, row.caption);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].substr(0, 14), " 00012      1 ");
    EXPECT_EQ(shown[1].substr(0, 14), " 00012      3 ");
    EXPECT_EQ(shown[2].substr(0, 14), " 00012*     1 ");
  }
}

TEST_F(ViewsTest, InvoiceWithoutOrdersSaysSo) {
  Orders({OrderLine("00012", 1, 1)});
  struct tRow {
    double amount;
    bool amountPart;
  };
  // 0.004 adds no amount sentence, just as 0 does; only 1500 adds it.
  for (const tRow row : {tRow{0, false}, tRow{0.004, false}, tRow{1500, true}}) {
    SCOPED_TRACE(row.amount);
    bool amountShown = false;
    tGuiScript script;
    script.Expect("Na fakturu 03/2024 12/00009 nebyl v roce 2024 vystaven žádný příkaz k úhradě.")
        .Inspect([&](QDialog& d) {
          amountShown = test::DescribeWindow(d).find("Na faktuře jsou evidovány příkazy k úhradě na 1.500,00 CZK.") !=
                        std::string::npos;
        })
        .Key(Qt::Key_Return);
    ShowInvoicePaymentOrders(Ident(9).view(), row.amount);
    EXPECT_EQ(amountShown, row.amountPart);
    EXPECT_EQ(script.Opened().size(), 1u);  // the message only, no list
  }
}

TEST_F(ViewsTest, ALineCumulatedIntoAnOrderThatIsGoneClosesTheList) {
  auto cumulated = OrderLine("00013", 1, 1);
  cumulated.CISLO_BPU_KUMULACE = "202403  BP00099";
  // 00013 is cumulated into 00099, which no record has.
  Orders({OrderLine("00012", 1, 1), cumulated});
  tGuiScript script;
  ShowInvoicePaymentOrders(Ident(1).view(), 0);
  ASSERT_EQ(script.Opened().size(), 1u);
  // No key is scripted: the list opens once and ends by itself with result 2.
  EXPECT_EQ(script.Results(), std::vector<int>{2});
}

TEST_F(ViewsTest, PickingAnOrder) {
  // Every EUR order pays invoice 5 with 60 EUR.
  auto euro = [](const char* number, int line) {
    auto o = OrderLine(number, line, 5);
    o.MENA = "EUR";
    o.UHRADA_CIZI_MENA = 60;
    return o;
  };
  auto chosen = euro("00014", 1);
  chosen.POZNAMKA = 7;
  Orders({OrderLine("00012", 1, 1), OrderLine("00012", 2, 1), euro("00013", 1), euro("00013", 2), chosen});
  struct tRow {
    const char* currency;
    std::vector<std::string> numbers;
  };
  const tRow rows[] = {{"EUR", {" 00013", " 00014"}}, {"???", {" 00012", " 00013", " 00014"}}, {"USD", {}}};
  for (const tRow& row : rows) {
    SCOPED_TRACE(row.currency);
    std::vector<std::string> shown;
    tGuiScript script;
    if (row.numbers.empty()) {
      script.Expect("Dosud nebyl vystaven žádný příkaz k úhradě.").Key(Qt::Key_Return);
    } else {
      script.Expect("Vyberte PŘÍKAZ K ÚHRADĚ k dalšímu zpracování")
          .Expect(" Příkaz ze dne    do banky")
          .Inspect([&](QDialog& d) {
            for (const std::string& r : Rows(d)) shown.push_back(r.substr(0, 6));
            if (std::string(row.currency) != "???") return;
            Screenshot(d, "pick_payment_order.png");
            // The heading's columns over the line's.
            const std::string heading = ToUtf8(PaymentOrderListHeading(true));
            const std::string line = Rows(d)[0];
            // QString positions count UTF-16 units rather than UTF-8 bytes, so the multibyte
            // letters before a column don't shift it.
            EXPECT_EQ(QString::fromStdString(heading).indexOf("do banky"), QString::fromStdString(line).indexOf("Komer"));
            EXPECT_EQ(QString::fromStdString(heading).indexOf("na vrub"), QString::fromStdString(line).indexOf("19-2"));
            EXPECT_EQ(QString::fromStdString(heading).indexOf("Odeslán"), QString::fromStdString(line).indexOf("DOSUD"));
          })
          .Key(Qt::Key_Escape);
    }
    TPaymentOrderRec order{};
    EXPECT_FALSE(PickPaymentOrder(row.currency, order));
    EXPECT_EQ(shown, row.numbers);
    // Escape or the no-orders message returns false and leaves the order untouched.
    EXPECT_EQ(order.RADEK_BPU, 0);
  }
  SCOPED_TRACE("chosen with Enter");
  tGuiScript script;
  // Down moves from 00013 to 00014 and Return picks it.
  script.Key(Qt::Key_Down).Key(Qt::Key_Return);
  TPaymentOrderRec order{};
  ASSERT_TRUE(PickPaymentOrder("EUR", order));
  EXPECT_EQ(order.CISLO_BPU, chosen.CISLO_BPU);
  EXPECT_EQ(order.RADEK_BPU, 1);
  // The picked record carries the chosen line's fields, its note 7 included.
  EXPECT_EQ(order.POZNAMKA, 7);
  EXPECT_EQ(order.MENA, "EUR");
  EXPECT_DOUBLE_EQ(order.UHRADA_CIZI_MENA, 60);
}

TEST_F(ViewsTest, OrdersFileThatCannotBeOpenedOpensNoList) {
  tFileLBPU holder;
  // The holder keeps this orders file initialized while PickPaymentOrder runs.
  ASSERT_TRUE(holder.Init(5, 1));
  tGuiScript script;
  script.Expect("MOŽNO přerušit").Key(Qt::Key_Escape);
  script.Expect("Soubor příkazů k úhradě faktur nelze otevřít, práce končí.").Key(Qt::Key_Return);
  TPaymentOrderRec order{};
  EXPECT_FALSE(PickPaymentOrder("???", order));
  // Only the prompt and the failure message open; no list does.
  EXPECT_EQ(script.Opened().size(), 2u);
}

}  // namespace
}  // namespace qir
