// The instalment calendar of a received invoice: the due dates of a regular
// payment, the loading from LSPK and the window driven as a user would.
#include "invoices/InstalmentCalendar.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "tests/invoices/InvoiceWorld.h"
#include "tests/support/TestProgram.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"

namespace qir {
namespace {

using test::Ident;
using test::tGuiScript;

QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-instalments-XXXXXX"));

// Renders a date as DateToLong's number, so the spaced and zero-padded forms of the same day give
// the same yyyymmdd text.
std::string Iso(std::string_view date) { return std::to_string(DateToLong(date)); }

TEST(RegularPaymentDates, DaysKeptOrCutToTheMonth) {
  struct tCase {
    const char* first;
    int count, apart;
    std::vector<std::string> expected;  // yyyymmdd
  };
  // Each date is the first date moved on by a whole multiple of the interval, not by one step from
  // the previous date. The first date's day is kept where the month has it and cut to the month's
  // last day where it does not. So a day 31 becomes 30 in November and 31 again in December, and a
  // count of 0 gives no dates.
  const tCase cases[] = {
      {"31.01.2024", 3, 1, {"20240131", "20240229", "20240331"}},
      {"31.01.2025", 3, 1, {"20250131", "20250228", "20250331"}},
      {"15.11.2024", 3, 3, {"20241115", "20250215", "20250515"}},
      {"31.10.2024", 4, 1, {"20241031", "20241130", "20241231", "20250131"}},
      {"29.02.2024", 2, 12, {"20240229", "20250228"}},
      {"30.11.2024", 2, 3, {"20241130", "20250228"}},
      {"01.01.2024", 0, 1, {}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.first);
    std::vector<std::string> got;
    for (const str10& d : RegularPaymentDates(c.first, c.count, c.apart)) got.push_back(Iso(d.view()));
    EXPECT_EQ(got, c.expected);
  }
}

// IDENTIFIKACE is set only for a nonzero invoice, so work-file instalments stay without one unless
// they stand for stored LSPK rows.
TInstalmentRec Instalment(std::string_view date, double amount, double orders = 0, std::string_view vs = {},
                          int invoice = 0) {
  TInstalmentRec r{};
  if (invoice != 0) r.IDENTIFIKACE = Ident(invoice);
  r.DATUM = str10(date);
  r.PLATBA = amount;
  r.PRIKAZY_K_UHRADE_KC = orders;
  r.VS = str10(vs);
  return r;
}

TEST(InstalmentListText, LinesOfNationalAndForeignInvoices) {
  // NationalCurrencyCode is global; the test sets it for the line texts and clears it at the end.
  NationalCurrencyCode = "CZK";
  const auto home = test::ReceivedHeader(7, 3000);
  const auto euro = test::ReceivedHeader(7, 300, "EUR", 25, 1);
  // For the foreign invoice at 25 per 1, 100 EUR is followed by 100 × 25 = 2.500,00 CZK. The date
  // column moves left to make room for it.
  auto i = Instalment("31. 1.2024", 1000, 400, "777");
  EXPECT_EQ(ToUtf8(InstalmentListLine(i, home).view()),
            "         31. 1.2024       1.000,00 CZK         400,00 CZK 777       ");
  i.MENA = "EUR";
  i.PLATBA = 100;
  EXPECT_EQ(ToUtf8(InstalmentListLine(i, euro).view()),
            " 31. 1.2024         100,00 EUR       2.500,00 CZK         400,00 CZK 777       ");
  EXPECT_EQ(ToUtf8(InstalmentListHeader(false).view()),
            "         Datum splatnosti  Splátka   Příkazy k úhradě     VS        ");
  NationalCurrencyCode.clear();
}

class Calendar : public test::tInvoiceWorld {
 protected:
  void SetUp() override {
    tInvoiceWorld::SetUp();
    WorkDir = FromUtf8(root + "/");
    // Fixes the working date that the Insert test expects as the new instalment's date.
    ProgramDate = "15.03.2024";
    UseProgramDate = true;
    ProcessedPeriod = {3, 2024};
  }
  void TearDown() override {
    UseProgramDate = false;
    WorkDir.clear();
    tInvoiceWorld::TearDown();
  }
  // Returns a work file holding these instalments, in the form ShowInstalmentCalendar receives it.
  static std::unique_ptr<tWorkFile> Work(const std::vector<TInstalmentRec>& instalments) {
    auto work = CreateInstalmentWorkFile();
    EXPECT_NE(work, nullptr);
    for (const auto& i : instalments) EXPECT_TRUE(work->AddRecord(&i));
    return work;
  }
  static std::vector<TInstalmentRec> Contents(tWorkFile& work) {
    std::vector<TInstalmentRec> all;
    Str key;
    std::int32_t recNo = 0;
    // Walks key 1 from the start. The tests read that order as due-date order, which is why the
    // Dates expectations ascend.
    bool found = work.SearchKey(1, recNo, key);
    while (found) {
      TInstalmentRec r{};
      work.GetRec(recNo, &r);
      all.push_back(r);
      found = work.NextKey(1, recNo, key);
    }
    return all;
  }
  static std::vector<std::string> Dates(tWorkFile& work) {
    std::vector<std::string> dates;
    for (const auto& r : Contents(work)) dates.push_back(Iso(r.DATUM.view()));
    return dates;
  }
  static std::vector<std::string> Rows(QDialog& d) {
    std::vector<std::string> rows;
    if (auto* list = d.findChild<QListWidget*>())
      for (int i = 0; i < list->count(); ++i) rows.push_back(list->item(i)->text().toStdString());
    return rows;
  }
  static std::function<void(QDialog&)> Put(const char* name, std::string text) {
    return [name, text](QDialog& d) {
      // A missing field fails only this step and reports the field name. The field gets focus
      // before its text is set.
      auto* f = d.findChild<TPrvek*>(name);
      ASSERT_NE(f, nullptr) << name;
      f->setFocus(Qt::OtherFocusReason);
      f->setText(QString::fromStdString(text));
    };
  }
  // The regular payment dialog filled in and confirmed.
  static void Generate(tGuiScript& script, const char* first, const char* count, const char* amount) {
    script.Expect("Pravidelná platba")
        .Inspect(Put("DATUM", first))
        .Inspect(Put("POCET", count))
        .Inspect(Put("CASTKA", amount))
        .Key(Qt::Key_F2);
  }
  // The default invoice is received header 7 with a national total of 3000. Some tests replace it.
  TReceivedInvoiceHeaderRec invoice = test::ReceivedHeader(7, 3000);
};

TEST_F(Calendar, LoadingTakesTheInvoicesInstalmentsByDueDate) {
  {
    tFileLSPK file;
    ASSERT_TRUE(file.Init(2, 0));
    // Four LSPK rows for invoices 8, 7, 7 and 6 are added out of date order. Loading for invoice 7
    // must take just its two rows and sort them by date.
    for (const auto& r : {Instalment("10. 4.2024", 1, 0, "", 8), Instalment("20. 3.2024", 2, 0, "", 7),
                          Instalment("10. 2.2024", 3, 0, "", 7), Instalment("01. 1.2024", 4, 0, "", 6)})
      ASSERT_TRUE(file.AddRecord(&r));
    file.Done();
  }
  tFileLSPK file;
  ASSERT_TRUE(file.Init(2, 0));
  auto work = LoadInstalmentWorkFile(Ident(7).view(), &file);
  ASSERT_NE(work, nullptr);
  EXPECT_EQ(Dates(*work), (std::vector<std::string>{"20240210", "20240320"}));
  // Loading with no identification still returns a work file, only an empty one.
  auto empty = LoadInstalmentWorkFile("", &file);
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(Contents(*empty).empty());
  // With no LSPK file there is nothing to load from, and the result is null.
  EXPECT_EQ(LoadInstalmentWorkFile(Ident(7).view(), nullptr), nullptr);
  file.Done();
}

// Ctrl+Enter in an empty calendar generates; the window's total and changed flag.
TEST_F(Calendar, AnEmptyCalendarGeneratesOnCtrlEnter) {
  std::unique_ptr<tWorkFile> work;  // missing: created empty
  std::vector<std::string> rows;
  std::string title;
  tGuiScript script(std::chrono::seconds(10));
  // The expectation matches part of the title; the whole captured title is checked after the run.
  script.Expect("tříděno dle data splatnosti").Inspect([&](QDialog& d) {
    title = d.windowTitle().toStdString();
  });
  // Ctrl+Return on an empty calendar opens the regular payment dialog.
  script.Key(Qt::Key_Return, Qt::ControlModifier);
  script.Expect("Pravidelná platba").Inspect([](QDialog& d) {
    d.grab().save("/tmp/v03v05-regular_payment.png");
  });
  // Each instalment of 1000,005 is shown and stored as 1.000,01, so the total is 3 × 1000,01 =
  // 3000,03.
  Generate(script, "31.01.2024", "3", "1000,005");
  script.Expect("Splátkový kalendář").Inspect([&](QDialog& d) {
    rows = Rows(d);
    EXPECT_TRUE(d.grab().save(QString::fromStdString(test::TestOutputDir() + "/instalment_calendar.png")));
    d.grab().save("/tmp/v03v05-instalment_calendar.png");
  });
  script.Key(Qt::Key_Escape);
  double total = 0;
  bool changed = false;
  // work is passed by reference: it starts null, and the call returns a work file that the
  // assertion after it checks.
  ShowInstalmentCalendar(invoice, false, work, total, changed);
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_EQ(title, " Splátkový kalendář");
  ASSERT_NE(work, nullptr);
  EXPECT_EQ(Dates(*work), (std::vector<std::string>{"20240131", "20240229", "20240331"}));
  ASSERT_EQ(rows.size(), 3u);
  // Uses rfind at 0 as a prefix test: the second row must start with its date and its rounded
  // amount.
  EXPECT_EQ(rows[1].rfind("         29. 2.2024       1.000,01", 0), 0u) << rows[1];
  EXPECT_TRUE(changed);
  EXPECT_DOUBLE_EQ(total, 3000.03);
  // Generated instalments carry no invoice identification.
  for (const auto& r : Contents(*work)) EXPECT_TRUE(r.IDENTIFIKACE.empty());
}

// An existing due date asks; "<Esc>ne, pokračovat" skips that date, "ANO" ends.
TEST_F(Calendar, AnExistingDueDateAsksWhetherToGoOn) {
  struct tCase {
    int answer;
    std::vector<std::string> dates;
  };
  const tCase cases[] = {{2, {"20240131", "20240229", "20240331"}},
                         {0, {"20240131", "20240229", "20240331"}},
                         {1, {"20240131", "20240229"}}};
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.answer);
    ui.log.clear();
    ui.decisions = {c.answer};
    // One instalment already sits on the second generated date, with an amount of 50.
    auto work = Work({Instalment("29. 2.2024", 50)});
    tGuiScript script(std::chrono::seconds(10));
    script.Expect("Splátkový kalendář").Key(Qt::Key_Return, Qt::ControlModifier);
    Generate(script, "31.01.2024", "3", "1000");
    script.Expect("Splátkový kalendář").Key(Qt::Key_Escape);
    double total = 0;
    bool changed = false;
    ShowInstalmentCalendar(invoice, false, work, total, changed);
    EXPECT_EQ(script.Pending(), 0u);
    // Answers 2 and 0 both skip only the clashing date. Answer 1 stops generating there, so the
    // third date is never added.
    EXPECT_EQ(Dates(*work), c.dates);
    // Index 1 is the instalment that existed before; it keeps 50 instead of taking the generated
    // 1000.
    EXPECT_DOUBLE_EQ(Contents(*work)[1].PLATBA, 50) << "the existing instalment stays";
    ASSERT_EQ(ui.log.size(), 1u);
    EXPECT_EQ(ui.log[0],
              "ROZHODNUTÍ: Splátka k datu 29. 2.2024 už existuje.\x0e\x0eUkončit generování splátkového "
              "kalendáře ?");
  }
}

TEST_F(Calendar, EscACountOf0OrAnAmountOf0GenerateNothing) {
  struct tCase {
    const char* what;
    const char* count;
    const char* amount;
    bool esc;
  };
  // An amount of 0,004 rounds to 0,00 at two decimals, just as 1000,005 rounded up to 1000,01
  // above. It therefore counts as an amount of 0.
  const tCase cases[] = {
      {"Esc", "3", "100", true}, {"count 0", "0", "100", false}, {"amount 0", "3", "0,004", false}};
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto work = Work({});
    tGuiScript script(std::chrono::seconds(10));
    script.Expect("Splátkový kalendář").Key(Qt::Key_Return, Qt::ControlModifier);
    script.Expect("Pravidelná platba").Inspect(Put("POCET", c.count)).Inspect(Put("CASTKA", c.amount));
    script.Key(c.esc ? Qt::Key_Escape : Qt::Key_F2);
    script.Expect("Splátkový kalendář").Key(Qt::Key_Escape);
    // total and changed start at values the window must overwrite: 0 for an empty calendar, and
    // false when nothing was added.
    double total = 1;
    bool changed = true;
    ShowInstalmentCalendar(invoice, false, work, total, changed);
    EXPECT_EQ(script.Pending(), 0u);
    EXPECT_TRUE(Contents(*work).empty());
    EXPECT_FALSE(changed);
    EXPECT_DOUBLE_EQ(total, 0);
  }
}

// Orders were issued for the first instalment: no delete, date and symbol
// fixed, the amount not below the orders; another's date is refused.
TEST_F(Calendar, AnInstalmentWithOrdersIssued) {
  invoice = test::ReceivedHeader(7, 300, "EUR", 25, 1);
  // The first instalment has orders worth 2000 in national currency and VS 555; the second has
  // neither.
  auto work = Work({Instalment("31. 1.2024", 100, 2000, "555"), Instalment("29. 2.2024", 200)});
  std::vector<bool> fields;
  tGuiScript script(std::chrono::seconds(10));
  // Delete on the first instalment is refused, and Return dismisses the message.
  script.Expect("Splátkový kalendář").Key(Qt::Key_Delete);
  script.Expect("Splátku nelze zrušit.").Key(Qt::Key_Return);
  script.Expect("Splátkový kalendář").Key(Qt::Key_Return);
  script.Expect("SPLÁTKOVÝ KALENDÁŘ - oprava").Inspect([&](QDialog& d) {
    // For the instalment with orders, the edit dialog has no DATUM or VS field, only PLATBA.
    fields = {d.findChild<TPrvek*>("DATUM") != nullptr, d.findChild<TPrvek*>("VS") != nullptr,
              d.findChild<TPrvek*>("PLATBA") != nullptr};
    d.grab().save("/tmp/v03v05-instalment_edit.png");
  });
  // The orders of 2000 CZK at 25 per 1 are worth 80,00 EUR, so 79,99 is refused and the message
  // shows that value.
  script.Inspect(Put("PLATBA", "79,99")).Key(Qt::Key_F2);
  script.Expect("Splátka nesmí být nižší než hodnota vystavených příkazů k úhradě.").Expect("80,00 EUR");
  script.Key(Qt::Key_Return);
  // 80 equals the orders' value and is accepted.
  script.Expect("SPLÁTKOVÝ KALENDÁŘ - oprava").Inspect(Put("PLATBA", "80")).Key(Qt::Key_F2);
  // The second instalment moved onto the first one's date.
  script.Expect("Splátkový kalendář").Key(Qt::Key_Down).Key(Qt::Key_Return);
  // The date already belongs to the first instalment, so F2 logs the duplicate-date error and the
  // dialog stays open until Escape. The second instalment keeps its own date.
  script.Expect("SPLÁTKOVÝ KALENDÁŘ - oprava").Inspect(Put("DATUM", "31.01.2024")).Key(Qt::Key_F2);
  script.Expect("SPLÁTKOVÝ KALENDÁŘ - oprava").Key(Qt::Key_Escape);
  script.Expect("Splátkový kalendář").Key(Qt::Key_Escape);
  double total = 0;
  bool changed = false;
  ShowInstalmentCalendar(invoice, false, work, total, changed);
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_EQ(fields, (std::vector<bool>{false, false, true}));
  const auto all = Contents(*work);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_DOUBLE_EQ(all[0].PLATBA, 80);
  EXPECT_EQ(std::string(all[0].VS.view()), "555");
  EXPECT_EQ(Iso(all[1].DATUM.view()), "20240229");
  EXPECT_TRUE(changed);
  // The total is 80 + 200 = 280 in the invoice's currency.
  EXPECT_DOUBLE_EQ(total, 280);
  bool duplicate = false;
  for (const auto& m : ui.log) duplicate |= m == "CHYBA: Pokoušíte se zadat již existující datum splatnosti.";
  EXPECT_TRUE(duplicate);
}

TEST_F(Calendar, InsertAddsAtTheWorkingDateAndDeleteRemoves) {
  auto work = Work({Instalment("31. 1.2024", 100), Instalment("29. 2.2024", 200, 0, "9")});
  std::string date;
  tGuiScript script(std::chrono::seconds(10));
  script.Expect("Splátkový kalendář").Key(Qt::Key_Insert);
  script.Expect("SPLÁTKOVÝ KALENDÁŘ - pořízení").Inspect([&](QDialog& d) {
    // Records the date the insert dialog proposes, trimmed of padding.
    date = TrimStr(StrOf(d.findChild<TPrvek*>("DATUM")->text())).str();
  });
  script.Inspect(Put("PLATBA", "300")).Key(Qt::Key_F2);
  // Ctrl+Home moves to the first row, so Delete removes the earliest instalment.
  script.Expect("Splátkový kalendář").Key(Qt::Key_Home, Qt::ControlModifier).Key(Qt::Key_Delete);
  script.Expect("Opravdu chcete tuto větu zrušit ?").Key(Qt::Key_Return);
  script.Expect("Splátkový kalendář").Key(Qt::Key_Escape);
  double total = 0;
  bool changed = false;
  ShowInstalmentCalendar(invoice, false, work, total, changed);
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_EQ(Iso(date), "20240315");
  EXPECT_EQ(Dates(*work), (std::vector<std::string>{"20240229", "20240315"}));
  EXPECT_TRUE(changed);
  // The inserted 300 plus the remaining 200 gives 500.
  EXPECT_DOUBLE_EQ(total, 500);
}

TEST_F(Calendar, TheOrderValueStaysBetween0AndTheInstalment) {
  auto work = Work({Instalment("31. 1.2024", 1000)});
  tGuiScript script(std::chrono::seconds(10));
  script.Expect("Splátkový kalendář").Inspect([](QDialog& d) {
    // The tool button opens a window that warns the user they are responsible for the value.
    d.findChild<QToolButton*>("PRIKAZY_K_UHRADE")->click();
  });
  // 1000,01 is above the 1000 instalment. After F2, a window whose title contains "Úprava hodnoty"
  // is expected and takes the value 400.
  script.Expect("Úprava hodnoty je v zodpovědnosti uživatele !").Inspect(Put("PRIKAZY", "1000,01"));
  script.Key(Qt::Key_F2);
  // 400 lies between 0 and 1000 and is stored.
  script.Expect("Úprava hodnoty").Inspect(Put("PRIKAZY", "400")).Key(Qt::Key_F2);
  script.Expect("Splátkový kalendář").Key(Qt::Key_Escape);
  double total = 0;
  bool changed = false;
  ShowInstalmentCalendar(invoice, false, work, total, changed);
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_DOUBLE_EQ(Contents(*work)[0].PRIKAZY_K_UHRADE_KC, 400);
  EXPECT_TRUE(changed);
}

// For an invoice the window only shows: the keys do nothing and the order
// value cannot be corrected in a work file that is thrown away.
TEST_F(Calendar, ForAnInvoiceTheWindowOnlyShows) {
  invoice.VAR_SYM = "555";
  // Both instalments belong to invoice 7; their total is 1000,25 + 500,5 = 1500,75.
  auto work = Work({Instalment("31. 1.2024", 1000.25, 0, "", 7), Instalment("29. 2.2024", 500.5, 0, "", 7)});
  std::string title;
  bool toolEnabled = true;
  int buttons = -1;
  tGuiScript script(std::chrono::seconds(10));
  script.Expect("Splátkový kalendář").Inspect([&](QDialog& d) {
    title = d.windowTitle().toStdString();
    toolEnabled = d.findChild<QToolButton*>("PRIKAZY_K_UHRADE")->isEnabled();
    d.grab().save("/tmp/v03v05-instalment_view.png");
    buttons = 0;
    for (auto* b : d.findChildren<QPushButton*>())
      if (!b->isHidden()) ++buttons;
  });
  // Enter, Ctrl+Enter, Insert and Delete each leave the window as it is, so the same title is
  // expected next.
  script.Key(Qt::Key_Return).Key(Qt::Key_Return, Qt::ControlModifier).Key(Qt::Key_Insert).Key(Qt::Key_Delete);
  script.Expect("Splátkový kalendář").Key(Qt::Key_Escape);
  double total = 0;
  // changed starts true to show that the view-only call sets it back to false.
  bool changed = true;
  ShowInstalmentCalendar(invoice, true, work, total, changed);
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_EQ(title, " Splátkový kalendář  (faktura: 03/2024 12/00007  VS: 555)");
  EXPECT_FALSE(toolEnabled);
  EXPECT_EQ(buttons, 1) << "only Zpět";
  EXPECT_EQ(Contents(*work).size(), 2u);
  EXPECT_FALSE(changed);
  EXPECT_DOUBLE_EQ(total, 1500.75);
}

// An invoice of a period outside the fiscal year offers editing only.
TEST_F(Calendar, OutsideTheFiscalYearOnlyEnterIsOffered) {
  invoice.IDENTIFIKACE = "202311  1200007";
  auto work = Work({Instalment("31. 1.2024", 1000)});
  std::vector<std::string> shown;
  tGuiScript script(std::chrono::seconds(10));
  script.Expect("Splátkový kalendář").Inspect([&](QDialog& d) {
    for (auto* b : d.findChildren<QPushButton*>())
      if (!b->isHidden()) shown.push_back(b->text().toStdString());
  });
  // Insert does nothing here, so the one instalment remains.
  script.Key(Qt::Key_Insert).Key(Qt::Key_Escape);
  double total = 0;
  bool changed = false;
  ShowInstalmentCalendar(invoice, false, work, total, changed);
  EXPECT_EQ(script.Pending(), 0u);
  // The buttons are sorted because the test checks only which are shown, not their order.
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<std::string>{"Oprava", "Zpět"}));
  EXPECT_EQ(Contents(*work).size(), 1u);
}

}  // namespace
}  // namespace qir
