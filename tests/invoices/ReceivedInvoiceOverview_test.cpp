// The overview of a received invoice: its caption, which parts it shows for
// the invoice and the firm, the periodic due dates, the instalment calendar
// loaded and dropped, the payments button that closes it, and the port the
// received-invoice choice opens it through.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "codelists/CodeListFrame.h"
#include "codelists/a_FiMena.h"
#include "invoices/InstalmentCalendar.h"
#include "invoices/InvoiceListPort.h"
#include "invoices/InvoiceOverview.h"
#include "invoices/InvoicePaymentList.h"
#include "invoices/ReceivedInvoices.h"
#include "records/CodeListRecords.h"
#include "tests/invoices/InvoiceWorld.h"
#include "tests/support/TestProgram.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/DialogControls.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {
namespace {

using test::Ident;
using test::ReceivedHeader;
using test::tGuiScript;

// Tests the read-only overview dialog of a received invoice. Its caption, fields, due-date labels
// and buttons follow the header flags and the install record's VAT-payer flag. The fixture points
// the code-list and work paths at a temporary root and stores one EUR currency record. Modal
// dialogs are driven by a tGuiScript whose queued clicks, keys and inspections run as each dialog
// opens, and Pending() at zero shows that every queued step ran. The calendar test counts WK work
// files before, during and after, and the payments test counts opened dialogs to show the overview
// closes after its list.
QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-v05view-XXXXXX"));

using Overview = received::TDialogUhrad;

// Each label's text is followed by '|', so a test can find a label that begins with some text by
// searching for '|' plus that text; the match needs another label before it.
std::string Labels(QWidget& w) {
  std::string all;
  for (QLabel* l : w.findChildren<QLabel*>()) all += l->text().toStdString() + "|";
  return all;
}

// The dialog is shown so that grab() paints it. The copy to /tmp overwrites any existing file, so
// a rerun replaces the older shot.
void Render(QDialog& d, const std::string& name) {
  const std::string path = test::TestOutputDir() + "/v05-overview-" + name + ".png";
  d.show();
  d.grab().save(QString::fromStdString(path));
  std::filesystem::copy_file(path, "/tmp/v05-received-overview-" + name + ".png",
                             std::filesystem::copy_options::overwrite_existing);
  d.hide();
}

// Fixes the screen at 1280x800 and clears the install record before each test, so dialog sizes and
// the VAT-payer flag do not carry over from earlier tests.
class ReceivedOverviewTest : public test::tInvoiceWorld {
 protected:
  void SetUp() override {
    tInvoiceWorld::SetUp();
    SetScreenSize({1280, 800});
    DataInstallRecord = tDataInstallRecord{};
    // The 2024 subfolder exists before the code-list and work paths are set to root; both paths
    // end in a slash.
    std::filesystem::create_directories(root + "/2024");
    CodeListDataPath = FromUtf8(root + "/");
    WorkDir = FromUtf8(root + "/");
    auto currencies = OpenCodeListFile(kCurrencyList, 2, 0);
    ASSERT_TRUE(currencies);
    // The one EUR record lets the currency combo of a foreign invoice show "EUR".
    TCurrencyRecord r{};
    r.Mena = "EUR";
    r.Nazev = "Euro";
    ASSERT_TRUE(currencies->AddRecord(&r));
  }
  // Resets every global that SetUp or a test changed, including the port filled by
  // InstallInvoiceOverviews, before the base world is torn down.
  void TearDown() override {
    SetScreenSize({});
    DataInstallRecord = tDataInstallRecord{};
    InvoiceListPort = tInvoiceListPort{};
    CodeListDataPath.clear();
    WorkDir.clear();
    tInvoiceWorld::TearDown();
  }
  // The work files reserved in the work directory.
  int WorkFiles() const {
    int n = 0;
    // Only the top level of root is searched, and any entry whose name contains "WK" counts.
    for (const auto& e : std::filesystem::directory_iterator(root))
      if (e.path().filename().string().find("WK") != std::string::npos) ++n;
    return n;
  }
};

// The total is printed with a dot for thousands and a comma before two decimals, so 1234.5 becomes
// "1.234,50". An empty currency shows CZK. The flag picks the browse text (false) or the
// supplement text (true), and the padding spaces are part of the caption.
TEST_F(ReceivedOverviewTest, CaptionNamesTheTotalAndItsCurrency) {
  EXPECT_EQ(ToUtf8(ReceivedInvoiceOverviewCaption(ReceivedHeader(1, 1000, "EUR", 25, 1), false)),
            " Prohlížení úhrad faktury došlé (celkem 1.000,00 EUR) ");
  EXPECT_EQ(ToUtf8(ReceivedInvoiceOverviewCaption(ReceivedHeader(1, 1234.5), true)),
            " Doplnění úhrad faktury došlé (celkem 1.234,50 CZK) ");
}

TEST_F(ReceivedOverviewTest, PartsFollowTheInvoiceAndTheFirm) {
  struct tRow {
    const char* name;
    bool vatPayer;
    std::uint8_t typ;
    const char* currency;
    bool calendar, periodic;
    bool dic, taxDate, currencyParts, dueField;
    const char* dueLabel;  // among the labels
    const char* button;    // the calendar button, or nullptr
  };
  // Each row sets the firm's VAT flag, TYP, currency and the two due-date flags, then lists the
  // parts that must exist. For example, the instalment row for a VAT payer replaces the due-date
  // label with the VAT decision-date label and adds the calendar button, and the periodic row
  // drops the due-date field.
  const tRow rows[] = {
      {"home, no VAT payer", false, 1, "", false, false, false, false, false, true, "Datum splatnosti",
       nullptr},
      {"foreign, VAT payer", true, 1, "EUR", false, false, true, true, true, true, "Datum splatnosti",
       nullptr},
      {"advance invoice", true, 2, "", false, false, true, false, false, true, "Datum splatnosti", nullptr},
      {"instalments, VAT payer", true, 1, "", true, false, true, true, false, true,
       "Datum rozhodné pro \nvýpočet DPH", "Splátkový kalendář"},
      {"periodic due dates", false, 1, "EUR", false, true, false, false, true, false, "PRŮBĚŽNÁ SPLATNOST",
       "Průběžná splatnost"},
  };
  for (const tRow& r : rows) {
    SCOPED_TRACE(r.name);
    // Set before the dialog is built, since the dialog decides its parts from this flag and the
    // header.
    DataInstallRecord.PlatceDPH = r.vatPayer;
    TReceivedInvoiceHeaderRec h = ReceivedHeader(1, 1000, r.currency, 25, 1);
    h.TYP = r.typ;
    h.KFD = 4;
    h.SPLATKOVY_KALENDAR = r.calendar;
    h.PRSPLATNOST = r.periodic;
    h.DATUM_SPLATNOSTI = "31.03.2024";
    // Null files and false build the view mode, which has neither a confirm button nor a back
    // button.
    Overview d(h, nullptr, nullptr, false);
    EXPECT_EQ(d.findChild<TPrvek*>(QStringLiteral("DIC")) != nullptr, r.dic);
    EXPECT_EQ(d.findChild<TPrvek*>(QStringLiteral("DATUM_ZDPLNENI")) != nullptr, r.taxDate);
    EXPECT_EQ(d.findChild<TComboBoxQIR*>(QStringLiteral("NAZEV_MENY")) != nullptr, r.currencyParts);
    EXPECT_EQ(d.findChild<TPrvek*>(QStringLiteral("KURZ")) != nullptr, r.currencyParts);
    EXPECT_EQ(d.findChild<TPrvek*>(QStringLiteral("DATUM_SPLATNOSTI")) != nullptr, r.dueField);
    const std::string labels = Labels(d);
    EXPECT_NE(labels.find(std::string("|") + r.dueLabel), std::string::npos) << labels;
    if (r.periodic) {
      auto* periodic = d.findChild<QLabel*>(QStringLiteral("PRSPLATNOST"));
      ASSERT_NE(periodic, nullptr);
      EXPECT_TRUE(periodic->font().underline());
    }
    if (r.button) {
      ASSERT_NE(d.CalendarButton, nullptr);
      EXPECT_EQ(d.CalendarButton->text().toStdString(), r.button);
    } else {
      EXPECT_EQ(d.CalendarButton, nullptr);
    }
    EXPECT_NE(d.OrdersButton, nullptr) << "always present";
    EXPECT_EQ(d.ConfirmButton, nullptr);
    EXPECT_EQ(d.BackButton, nullptr);
    // The window title is the view-mode caption with its trailing spaces cut.
    EXPECT_EQ(d.windowTitle().toStdString(), ToUtf8(TrimRightStr(ReceivedInvoiceOverviewCaption(h, false))));
    if (r.currencyParts)
      EXPECT_EQ(
          d.findChild<TComboBoxQIR*>(QStringLiteral("NAZEV_MENY"))->currentText().trimmed().toStdString(),
          "EUR");
    // Nothing in the panels takes the focus or a typed character.
    for (TPrvek* f : d.findChildren<TPrvek*>()) {
      EXPECT_TRUE(f->isReadOnly());
      EXPECT_EQ(f->focusPolicy(), Qt::NoFocus);
    }
    // The shot is named by the row's index, taken from the pointer difference: 0 for the first row
    // up to 4 for the last.
    Render(d, std::to_string(&r - rows));
  }
}

TEST_F(ReceivedOverviewTest, PeriodicDueDatesListOnlyTheFilledPairs) {
  TReceivedInvoiceHeaderRec h = ReceivedHeader(1, 1000, "EUR", 25, 1);
  h.PRSPLATNOST = true;
  // PS[1] stays empty, so the text has two lines: only pairs with a date are listed.
  h.PS[0].PS_DATUM = "15.04.2024";
  h.PS[0].PS_CASTKA = 400;
  h.PS[2].PS_DATUM = "15.06.2024";
  h.PS[2].PS_CASTKA = 1234.5;
  // The text is the heading, an empty line, and then one "date  -->  amount currency" line per
  // pair, each ended by '\r'; 1234.5 prints as "1.234,50".
  EXPECT_EQ(ToUtf8(PeriodicDueText(h)),
            "PRŮBĚŽNÁ SPLATNOST\r\r15.04.2024  -->  400,00 EUR\r15.06.2024  -->  1.234,50 EUR\r");
  tGuiScript script;
  // Clicking the periodic button shows the text as an information message, and Escape then closes
  // the overview.
  script.Click("Průběžná splatnost").Key(Qt::Key_Escape);
  EXPECT_TRUE(ShowReceivedInvoiceOverview(h, nullptr, nullptr, false));
  EXPECT_EQ(script.Pending(), 0u);
  ASSERT_FALSE(ui.log.empty());
  // The last log entry is that message with the "INFORMACE: " prefix.
  EXPECT_EQ(ui.log.back(), "INFORMACE: " + ToUtf8(PeriodicDueText(h)));
}

TEST_F(ReceivedOverviewTest, TheCalendarShowsTheInvoicesInstalmentsAndDropsItsWorkFile) {
  {
    tFileLSPK instalments;
    ASSERT_TRUE(instalments.Init(2, 0));
    auto add = [&](int invoice, const char* date, double amount) {
      TInstalmentRec r{};
      r.IDENTIFIKACE = Ident(invoice);
      r.DATUM = date;
      r.PLATBA = amount;
      ASSERT_TRUE(instalments.AddRecord(&r));
    };
    add(1, "31.03.2024", 500);
    // This record belongs to invoice 2, so the calendar of invoice 1 lists only the two others.
    add(2, "15.03.2024", 900);
    add(1, "30.04.2024", 500);
  }
  TReceivedInvoiceHeaderRec h = ReceivedHeader(1, 1000);
  h.SPLATKOVY_KALENDAR = true;
  int rows = 0, during = 0;
  tGuiScript script;
  script.Click("Splátkový kalendář")
      .Expect("Splátkový kalendář  (faktura: 03/2024 12/00001  VS: 250001)")
      .Inspect([&](QDialog& d) {
        rows = d.findChild<QListWidget*>()->count();
        during = WorkFiles();
      })
      .Key(Qt::Key_Escape)
      .Key(Qt::Key_Escape);
  // Taken before the overview opens, so that the calendar's work file is the only difference while
  // it is shown.
  const int before = WorkFiles();
  EXPECT_TRUE(ShowReceivedInvoiceOverview(h, nullptr, nullptr, false));
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(during, before + 1);
  EXPECT_EQ(WorkFiles(), before) << "the work file is erased";
}

TEST_F(ReceivedOverviewTest, ThePaymentsButtonRunsTheListInTheOverviewsModeAndCloses) {
  auto payments = std::make_unique<tFileLFUF>();
  ASSERT_TRUE(payments->Init(2, 0));
  TReceivedInvoicePaymentRec p = test::ReceivedPayment(1, 1, 300, 300);
  ASSERT_TRUE(payments->AddRecord(&p));
  auto headers = std::make_unique<tFileLH>();
  ASSERT_TRUE(headers->Init(2, 0));
  const TReceivedInvoiceHeaderRec h = ReceivedHeader(1, 1000);
  ASSERT_TRUE(headers->AddRecord(&h));
  struct tRow {
    bool edit;
    const char* button;
    const char* letters;
  };
  // The button text and the list's mode letters follow the edit flag given to
  // ShowReceivedInvoiceOverview.
  for (const tRow& r : {tRow{false, "Prohlížení úhrad zvolené faktury", "L VYBER"},
                        tRow{true, "Aktualizace úhrad zvolené faktury", "Z_INS_ENTER_DEL"}}) {
    SCOPED_TRACE(r.button);
    std::string listCaption, letters;
    tGuiScript script;
    script.Click(r.button)
        .Inspect([&](QDialog& d) {
          listCaption = d.windowTitle().toStdString();
          // The letters are read only when the top dialog is the received payment list.
          if (auto* l = dynamic_cast<tEditujUhradyLFD*>(&d)) letters = ToUtf8(l->ModeLetters);
        })
        .Key(Qt::Key_Escape);
    EXPECT_TRUE(ShowReceivedInvoiceOverview(h, headers.get(), payments.get(), r.edit));
    EXPECT_EQ(script.Pending(), 0u);
    EXPECT_EQ(listCaption, " CELKEM K ÚHRADĚ 1.000,00 CZK");
    EXPECT_EQ(letters, r.letters);
    // Only one Escape is queued, for the list, yet no step is left pending and only the overview
    // and the list opened; so the overview closed on its own once the list returned.
    EXPECT_EQ(script.Opened().size(), 2u) << "the overview closed after the list";
  }
}

TEST_F(ReceivedOverviewTest, TheReceivedChoiceOpensTheOverviewThroughThePort) {
  // Fills both detail callbacks of the port, so the received one can open the overview without a
  // direct call.
  InstallInvoiceOverviews();
  ASSERT_TRUE(InvoiceListPort.ShowReceivedInvoiceDetail);
  ASSERT_TRUE(InvoiceListPort.ShowIssuedInvoiceDetail);
  tGuiScript script;
  script.Expect(" Prohlížení úhrad faktury došlé (celkem 1.000,00 CZK)").Key(Qt::Key_Escape);
  // Null files give the view mode, so the caption is the browse text for 1000 CZK.
  InvoiceListPort.ShowReceivedInvoiceDetail(ReceivedHeader(1, 1000), nullptr, nullptr);
  EXPECT_EQ(script.Pending(), 0u);
}

}  // namespace
}  // namespace qir
