// The payments of one issued invoice: the list's texts, view and edit mode,
// F10, the over-payment question, the delete rules, the duplicate checks,
// the detail dialog's rules, the header kept in step in one change, and the
// two services of the document lines.
#include "invoices/InvoicePaymentList.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <climits>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Rounding.h"
#include "invoices/IssuedInvoices.h"
#include "invoices/ReceivedInvoices.h"
#include "records/Engine.h"
#include "tests/invoices/InvoiceWorld.h"
#include "tests/support/Station.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/DialogControls.h"
#include "ui/Prvek.h"
#include "ui/Screen.h"

namespace qir {
namespace {

using test::Ident;
using test::IssuedHeader;
using test::tGuiScript;

const auto* const gWorld =
    ::testing::AddGlobalTestEnvironment(new test::tTempWorld("/tmp/qir-v04list-XXXXXX"));

constexpr const char* kDoc = "202403002100001";

TIssuedInvoicePaymentRec Paid(int line, double home, double inCurrency, std::string_view currency = {}) {
  TIssuedInvoicePaymentRec p = test::IssuedPayment(1, line, home, inCurrency);
  p.IdentifikaceUD = kDoc;
  p.MENA = currency;
  p.Datum = "10.03.2024";
  return p;
}

std::string LabelTexts(QDialog& d) {
  std::string all;
  for (QLabel* l : d.findChildren<QLabel*>()) all += l->text().toStdString() + "|";
  return all;
}

// Saves the window on top for people to look at.
std::function<void(QDialog&)> Shot(const char* name) {
  return [name](QDialog& d) {
    const std::string path = test::TestOutputDir() + "/" + name;
    EXPECT_TRUE(d.grab().save(QString::fromStdString(path)));
    std::filesystem::copy_file(path, std::string("/tmp/v04-") + name,
                               std::filesystem::copy_options::overwrite_existing);
  };
}

tDialogUF& Detail(QDialog& d) {
  auto* dialog = dynamic_cast<tDialogUF*>(&d);
  if (!dialog) throw std::runtime_error("not the detail dialog: " + d.windowTitle().toStdString());
  return *dialog;
}

// Sets the entry of the dialog on top and confirms it.
std::function<void(QDialog&)> Enter(std::function<void(tDialogUF::tEntry&)> set) {
  return [set](QDialog& d) {
    tDialogUF& u = Detail(d);
    u.ControlsToData();
    set(u.Entry);
    u.DataToControls();
  };
}
void NewEntry(tDialogUF::tEntry& e, int line, double amount, double inCurrency = 0) {
  e.Month = 3;
  e.Year = 2024;
  e.Series = 21;
  e.Number = 1;
  e.Line = line;
  e.Date = "12.03.2024";
  e.Amount = amount;
  e.AmountInCurrency = inCurrency;
}

class PaymentListTest : public test::tInvoiceWorld {
 protected:
  void SetUp() override {
    tInvoiceWorld::SetUp();
    SetScreenSize({1280, 800});
    ProcessedPeriod = {3, 2024};
    DataInstallRecord = tDataInstallRecord{};
  }
  void TearDown() override {
    headers.reset();
    payments.reset();
    SetScreenSize({});
    DataInstallRecord = tDataInstallRecord{};
    ProcessedPeriod = {};
    tInvoiceWorld::TearDown();
  }
  // A fresh invoice and its payments (the tables of an earlier Store go).
  void Store(const TIssuedInvoiceHeaderRec& h, const std::vector<TIssuedInvoicePaymentRec>& paid) {
    headers.reset();
    payments.reset();
    test::tStation(Dir("F")).Exec("DROP TABLE IF EXISTS \"FaUF2024\"");
    test::tStation(Dir("F")).Exec("DROP TABLE IF EXISTS \"FAHL2024\"");
    payments = std::make_unique<tFileFaUF>();
    ASSERT_TRUE(payments->Init(2, 0));
    for (const auto& p : paid) ASSERT_TRUE(payments->AddRecord(&p));
    headers = std::make_unique<tZahlFakt>();
    ASSERT_TRUE(headers->Init(2, 0));
    headers->FileUF = payments.get();
    ASSERT_TRUE(headers->AddRecord(&h));
    invoice = h;
  }
  TIssuedInvoiceHeaderRec StoredHeader() {
    TIssuedInvoiceHeaderRec h{};
    EXPECT_TRUE(FindIssuedInvoiceHeaderIn(Ident(1).view(), headers.get(), h));
    return h;
  }
  std::vector<TIssuedInvoicePaymentRec> StoredPayments() {
    std::vector<TIssuedInvoicePaymentRec> all;
    Str key;
    std::int32_t recNo = 0;
    for (bool f = payments->SearchKey(1, recNo, key); f; f = payments->NextKey(1, recNo, key)) {
      TIssuedInvoicePaymentRec p{};
      payments->GetRec(recNo, &p);
      all.push_back(p);
    }
    return all;
  }
  // Runs the list; the script's steps are queued by `steps`.
  void Run(bool edit, const std::function<void(tGuiScript&)>& steps) {
    tGuiScript script;
    steps(script);
    ShowIssuedInvoicePayments(invoice, payments.get(), edit, 100, INT_MAX);
    EXPECT_EQ(script.Pending(), 0u);
    opened = script.Opened();
  }
  bool Logged(const std::string& line) const {
    for (const auto& l : ui.log)
      if (l == line) return true;
    return false;
  }

  std::unique_ptr<tFileFaUF> payments;
  std::unique_ptr<tZahlFakt> headers;
  TIssuedInvoiceHeaderRec invoice{};
  std::vector<std::string> opened;
};

// ---------------------------------------------------------------------------
// Texts

TEST_F(PaymentListTest, CaptionWidthHeaderAndLinesFollowTheCurrency) {
  tEditujUhradyFa euro(IssuedHeader(1, 1000, "EUR", 25, 1));
  euro.Invoice = euro.InvoiceView();
  EXPECT_EQ(ToUtf8(euro.Caption()), " CELKEM K ÚHRADĚ 1.000,00 EUR tj. 25.000,00 CZK");
  EXPECT_EQ(euro.WindowColumns(), 70);
  EXPECT_NE(ToUtf8(euro.ColumnHeader(false)).find("Kurz úhrady"), std::string::npos);
  const TIssuedInvoicePaymentRec inEuro = Paid(1, 25500, 1000, "EUR");
  const std::string line = ToUtf8(PaymentListLine(kIssuedPaymentSide, euro.Invoice, euro.ViewOf(&inEuro)));
  EXPECT_EQ(line,
            " 03/2024 0021/00001 10.03.2024       1.000,00 EUR      25.500,00 CZK 25,500000 CZK za 1 EUR");

  tEditujUhradyFa home(IssuedHeader(1, 1000));
  home.Invoice = home.InvoiceView();
  EXPECT_EQ(ToUtf8(home.Caption()), " CELKEM K ÚHRADĚ 1.000,00 CZK");
  EXPECT_EQ(home.WindowColumns(), 52);
  const TIssuedInvoicePaymentRec p = Paid(1, 400, 400);
  EXPECT_EQ(ToUtf8(PaymentListLine(kIssuedPaymentSide, home.Invoice, home.ViewOf(&p))),
            " 03/2024 0021/00001 10.03.2024         400,00 CZK ");

  // Rate differences: each zero amount leaves its place blank.
  struct tRow {
    const char* name;
    double home, inCurrency;
    const char* tail;
  };
  const tRow rows[] = {
      {"both zero", 0, 0, "                                     "},
      {"home only", 150, 0, "                           150,00 CZK"},
      {"currency only", 0, 6, "          6,00 EUR                   "},
  };
  for (const tRow& r : rows) {
    SCOPED_TRACE(r.name);
    TIssuedInvoicePaymentRec d = Paid(1, r.home, r.inCurrency, "EUR");
    d.DRUH_UHRADY = 3;
    const std::string l = ToUtf8(PaymentListLine(kIssuedPaymentSide, euro.Invoice, euro.ViewOf(&d)));
    EXPECT_EQ(l.substr(31, 37), r.tail);
  }
}

// ---------------------------------------------------------------------------
// View mode

TEST_F(PaymentListTest, ViewModeShowsTheDetailReadOnlyWithThePaymentRate) {
  Store(IssuedHeader(1, 1000, "EUR", 25, 1), {Paid(1, 25500, 1000, "EUR")});
  std::vector<bool> enabled;
  Run(false, [&](tGuiScript& s) {
    s.Inspect([](QDialog& d) {
       auto* list = d.findChild<QListWidget*>();
       ASSERT_NE(list, nullptr);
       EXPECT_EQ(list->count(), 1);
       EXPECT_EQ(d.windowTitle().toStdString(), " CELKEM K ÚHRADĚ 1.000,00 EUR tj. 25.000,00 CZK");
     })
        .Inspect(Shot("list-view.png"))
        .Key(Qt::Key_Return)
        .Expect(" Zobrazení detailu úhrady faktury vydané")
        .Inspect(Shot("detail-view.png"))
        .Expect("Kurz úhrady 25,500000 CZK za 1 EUR")
        .Inspect([&](QDialog& d) {
          tDialogUF& u = Detail(d);
          enabled = {u.AmountField->isEnabled(), u.AmountInCurrencyField->isEnabled()};
          EXPECT_EQ(u.ConfirmButton, nullptr);
        })
        .Key(Qt::Key_Escape)
        // Insert and Delete change nothing in view mode.
        .Key(Qt::Key_Insert)
        .Key(Qt::Key_Delete)
        .Key(Qt::Key_Escape);
  });
  EXPECT_EQ(enabled, (std::vector<bool>{false, false}));
  EXPECT_EQ(StoredPayments().size(), 1u);
}

// ---------------------------------------------------------------------------
// Edit mode

TEST_F(PaymentListTest, InsertStoresAHomePaymentAndTheHeaderFollowsAtOnce) {
  Store(IssuedHeader(1, 1000), {});
  Run(true, [&](tGuiScript& s) {
    s.Key(Qt::Key_Insert)
        .Expect("Úhrada faktury vydané")
        .Inspect(Enter([](tDialogUF::tEntry& e) { NewEntry(e, 1, 400); }))
        .Key(Qt::Key_F2)
        .Key(Qt::Key_Escape);
  });
  const auto stored = StoredPayments();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].MENA, "");
  EXPECT_DOUBLE_EQ(stored[0].UHRADA_MENA, 400);
  EXPECT_DOUBLE_EQ(stored[0].Uhrada, 400);
  EXPECT_EQ(stored[0].IdentifikaceUD, "202403002100001");
  EXPECT_EQ(stored[0].DRUH_VSTUPU, 3);
  EXPECT_EQ(stored[0].CisloFa, invoice.VAR_SYM);
  EXPECT_EQ(stored[0].VS, "") << "the symbol is never written";
  EXPECT_DOUBLE_EQ(StoredHeader().NezaplacenaCastka, 600);
}

TEST_F(PaymentListTest, EditAndDeleteKeepTheHeaderInStep) {
  TIssuedInvoiceHeaderRec h = IssuedHeader(1, 1000, "EUR", 25, 1);
  Store(h, {Paid(1, 7500, 300, "EUR"), Paid(2, 5000, 200, "EUR")});
  Run(true, [&](tGuiScript& s) {
    s.Inspect(Shot("list-edit.png"))
        .Key(Qt::Key_Return)
        .Inspect(Shot("detail-edit.png"))
        .Inspect([](QDialog& d) {
          auto* vs = d.findChild<TPrvek*>(QStringLiteral("VS"));
          ASSERT_NE(vs, nullptr);
          EXPECT_FALSE(vs->isEnabled()) << "the symbol is shown only";
          EXPECT_TRUE(Detail(d).AmountField->isEnabled());
        })
        .Inspect(Enter([](tDialogUF::tEntry& e) {
          e.Amount = 10000;
          e.AmountInCurrency = 400;
        }))
        .Key(Qt::Key_F2)
        .Inspect([&](QDialog&) {
          EXPECT_DOUBLE_EQ(StoredHeader().NEZAPLACENO_CIZI_MENA, 400);
          EXPECT_DOUBLE_EQ(StoredHeader().NezaplacenaCastka, 10000);
        })
        .Key(Qt::Key_Down)
        .Key(Qt::Key_Delete)
        .Expect("Opravdu chcete tuto větu zrušit ?")
        .Key(Qt::Key_Return)
        .Key(Qt::Key_Escape);
  });
  const auto stored = StoredPayments();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_DOUBLE_EQ(stored[0].UHRADA_MENA, 400);
  EXPECT_EQ(stored[0].MENA, "EUR");
  EXPECT_DOUBLE_EQ(StoredHeader().NEZAPLACENO_CIZI_MENA, 600);
  EXPECT_DOUBLE_EQ(StoredHeader().NezaplacenaCastka, 15000);
}

TEST_F(PaymentListTest, F10RefusesAPaidInvoiceAndOtherwiseOffersTheRest) {
  Store(IssuedHeader(1, 1000, "EUR", 25, 1), {Paid(1, 25000, 1000, "EUR")});
  Run(true, [](tGuiScript& s) { s.Key(Qt::Key_F10).Key(Qt::Key_Escape); });
  EXPECT_TRUE(Logged("INFORMACE: Faktura již byla plně uhrazena."));
  EXPECT_EQ(opened.size(), 1u) << "no dialog";

  Store(IssuedHeader(1, 1000, "EUR", 25, 1), {Paid(1, 7500, 300, "EUR")});
  double home = 0, foreign = 0;
  Run(true, [&](tGuiScript& s) {
    s.Key(Qt::Key_F10)
        .Inspect([&](QDialog& d) {
          home = Detail(d).Entry.Amount;
          foreign = Detail(d).Entry.AmountInCurrency;
        })
        .Key(Qt::Key_Escape)
        .Key(Qt::Key_Escape);
  });
  EXPECT_DOUBLE_EQ(home, 17500);
  EXPECT_DOUBLE_EQ(foreign, 700);
}

// F10 in the amount of an existing payment counted that payment as paid and
// so shrank it to the rest beyond itself.
TEST_F(PaymentListTest, F10InAnExistingPaymentLeavesThatPaymentOutOfTheSums) {
  Store(IssuedHeader(1, 1000), {Paid(1, 300, 300), Paid(2, 500, 500)});
  double amount = 0;
  Run(true, [&](tGuiScript& s) {
    s.Key(Qt::Key_Return)
        .Inspect([](QDialog& d) { Detail(d).AmountField->setFocus(); })
        .Key(Qt::Key_F10)
        .Inspect([&](QDialog& d) {
          Detail(d).ControlsToData();
          amount = Detail(d).Entry.Amount;
        })
        .Key(Qt::Key_F2)
        .Key(Qt::Key_Escape);
  });
  EXPECT_DOUBLE_EQ(amount, 500);
  EXPECT_DOUBLE_EQ(StoredHeader().NezaplacenaCastka, 0);
}

TEST_F(PaymentListTest, AnOverpaymentAsksAndCorrectingRunsTheListAgain) {
  struct tRow {
    const char* name;
    double total, paid;
  };
  for (const tRow& r :
       {tRow{"positive total", 1000, 1200}, tRow{"negative total, paid below it", -1000, -1500}}) {
    SCOPED_TRACE(r.name);
    Store(IssuedHeader(1, r.total), {Paid(1, r.paid, r.paid)});
    Run(true, [](tGuiScript& s) {
      s.Key(Qt::Key_Escape)
          .Expect("Celková úhrada v CZK přesahuje celkovou částku k úhradě.")
          .Key(Qt::Key_Return)  // " Opravit ": the list again
          .Key(Qt::Key_Escape)
          .Expect("Celková úhrada v CZK přesahuje celkovou částku k úhradě.")
          .Key(Qt::Key_Escape);
    });
  }
  Store(IssuedHeader(1, -1000), {Paid(1, -500, -500)});
  Run(true, [](tGuiScript& s) { s.Key(Qt::Key_Escape); });
  EXPECT_EQ(opened.size(), 1u) << "paid less than a negative total: no question";
}

TEST_F(PaymentListTest, DeletingRateDifferencesAndSettledAdvancesNeedsLevel3) {
  TIssuedInvoicePaymentRec rate = Paid(1, 100, 0);
  rate.DRUH_UHRADY = 3;
  TIssuedInvoicePaymentRec settled = Paid(1, 100, 100);
  settled.TYP = 2;
  settled.DD_ZFa.Pasmo[2].Zapocet_EUR = 50;
  struct tRow {
    const char* name;
    TIssuedInvoicePaymentRec payment;
    int level;
    const char* message;  // nullptr: deleted
  };
  const tRow rows[] = {
      {"rate difference", rate, 1,
       "INFORMACE: Rušení kurzového rozdílu k rozvahovému dni je v tomto režimu nepřípustné. \r\rK tomuto "
       "účelu "
       "slouží speciální chod: Ostatní funkce.Kurzové rozdíly.Revokace !"},
      {"settled advance", settled, 2,
       "INFORMACE: Rušení platby zálohové faktury, která již byla započtena do faktury běžné je nepřípustné "
       "!"},
      {"rate difference at level 3", rate, 3, nullptr},
      {"settled advance at level 3", settled, 3, nullptr},
  };
  for (const tRow& r : rows) {
    SCOPED_TRACE(r.name);
    ui.log.clear();
    UserAccessLevel = static_cast<std::uint8_t>(r.level);
    Store(IssuedHeader(1, 1000), {r.payment});
    Run(true, [&](tGuiScript& s) {
      s.Key(Qt::Key_Delete);
      if (!r.message) s.Expect("Opravdu chcete tuto větu zrušit ?").Key(Qt::Key_Return);
      s.Key(Qt::Key_Escape);
    });
    if (r.message) {
      EXPECT_TRUE(Logged(r.message));
      EXPECT_EQ(StoredPayments().size(), 1u);
    } else {
      EXPECT_TRUE(StoredPayments().empty());
      EXPECT_DOUBLE_EQ(StoredHeader().NezaplacenaCastka, 1000);
    }
  }
}

TEST_F(PaymentListTest, AnotherPaymentsDocumentAndLineAreRefusedAndUnchangedOnesAccepted) {
  Store(IssuedHeader(1, 1000), {Paid(1, 300, 300), Paid(2, 200, 200)});
  Run(true, [&](tGuiScript& s) {
    s.Key(Qt::Key_Return)
        .Inspect(Enter([](tDialogUF::tEntry& e) { e.Line = 2; }))
        .Key(Qt::Key_F2)
        .Inspect([&](QDialog& d) {
          EXPECT_TRUE(Logged("INFORMACE: Pokoušíte se zadat již existující číslo a řádek účetního dokladu."));
          EXPECT_NE(dynamic_cast<tDialogUF*>(&d), nullptr) << "the dialog stays";
        })
        .Inspect(Enter([](tDialogUF::tEntry& e) {
          e.Line = 1;
          e.Amount = 250;
        }))
        .Key(Qt::Key_F2)
        .Key(Qt::Key_Escape);
  });
  const auto stored = StoredPayments();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_DOUBLE_EQ(stored[0].Uhrada, 250);
  EXPECT_DOUBLE_EQ(StoredHeader().NezaplacenaCastka, 550);
}

// ---------------------------------------------------------------------------
// The detail dialog's rules

TEST_F(PaymentListTest, TheVatBreakdownIsOfferedFrom1May2004WithoutLinesOrSettlements) {
  DataInstallRecord.PlatceDPH = true;
  TIssuedInvoiceHeaderRec h = IssuedHeader(1, 1000);
  h.TYP = 2;
  tEditujUhradyFa list(h);
  list.Invoice = list.InvoiceView();
  list.EditAllowed = true;
  struct tRow {
    const char* name;
    const char* date;
    int line;
    double settled;
    bool edit;
    bool offered;
  };
  const tRow rows[] = {
      {"1 May 2004", " 1.05.2004", 0, 0, true, true},
      {"30 April 2004", "30.04.2004", 0, 0, true, false},
      {"a band with a line", " 1.05.2004", 3, 0, true, false},
      {"a settled band", " 1.05.2004", 0, 5, true, false},
      {"view mode", " 1.05.2004", 0, 0, false, false},
  };
  for (const tRow& r : rows) {
    SCOPED_TRACE(r.name);
    list.EditAllowed = r.edit;
    tDialogUF d(list, false);
    d.Entry.Date = r.date;
    d.VatBands.Pasmo[1].Radek = r.line;
    d.VatBands.Pasmo[4].Zapocet_EUR = r.settled;
    EXPECT_EQ(list.OffersVatBreakdown(d), r.offered);
  }
}

TEST_F(PaymentListTest, BandsThatDoNotAddUpToThePaymentAreRefused) {
  DataInstallRecord.PlatceDPH = true;
  TIssuedInvoiceHeaderRec h = IssuedHeader(1, 1000);
  h.TYP = 2;
  TIssuedInvoicePaymentRec p = Paid(1, 300, 300);
  p.TYP = 2;
  p.DD_ZFa.Pasmo[0].Identifikace = "202403  DD00001";
  p.DD_ZFa.Pasmo[0].Uhrada_EUR = 100;
  p.DD_ZFa.Pasmo[1].Uhrada_EUR = 150;
  Store(h, {p});
  Run(true, [&](tGuiScript& s) {
    s.Key(Qt::Key_Return)
        .Key(Qt::Key_F2)
        .Inspect([&](QDialog& d) {
          EXPECT_TRUE(Logged("INFORMACE: Nesoulad mezi částkou platby a součtem dílčích daňových plateb"));
          Detail(d);
        })
        .Key(Qt::Key_Escape)
        .Key(Qt::Key_Escape);
  });
}

TEST_F(PaymentListTest, APaymentByTheCancellingDocumentShowsTheBanner) {
  TIssuedInvoiceHeaderRec h = IssuedHeader(1, 1000);
  h.Storno = 1;
  h.IdStorno = Ident(8);
  TIssuedInvoicePaymentRec p = Paid(1, 300, 300);
  p.IdentifikaceUD = Ident(8);
  Store(h, {p});
  std::string labels;
  Run(false, [&](tGuiScript& s) {
    s.Key(Qt::Key_Return)
        .Inspect([&](QDialog& d) { labels = LabelTexts(d); })
        .Key(Qt::Key_Escape)
        .Key(Qt::Key_Escape);
  });
  EXPECT_NE(labels.find("FAKTURA JE STORNOVÁNA FAKTUROU 03/2024 12/00008 !"), std::string::npos) << labels;
}

// ---------------------------------------------------------------------------
// One change

// ---------------------------------------------------------------------------
// Both sides, case by case

// The issued side: its list, files and texts.
struct tIssuedList {
  using Header = TIssuedInvoiceHeaderRec;
  using Payment = TIssuedInvoicePaymentRec;
  using HeaderFile = tZahlFakt;
  using PaymentFile = tFileFaUF;
  using List = tEditujUhradyFa;
  static constexpr const char* kArea = "F";
  static constexpr const char* kTables[] = {"FaUF2024", "FAHL2024"};
  static constexpr const char* kDialog = "Úhrada faktury vydané";
  static constexpr const char* kDuplicate = "CHYBA: Nelze zadat již existující číslo dokladu úhrady. ^C";
  static constexpr const char* kLockedInvoice = "Fakturu vydanou (";
  static Header MakeHeader(double total) { return IssuedHeader(1, total); }
  static Payment MakePaid(int line, double home) { return Paid(line, home, home); }
  static double Unpaid(const Header& h) { return h.NezaplacenaCastka; }
  static double Amount(const Payment& p) { return p.Uhrada; }
  static void SetAmount(Payment& p, double amount) { p.Uhrada = amount; }
  static void Run(List& list, HeaderFile&, PaymentFile& payments, bool edit) {
    list.Run(list.InvoiceView(), &payments, edit, 100, INT_MAX);
  }
};

// The received side.
struct tReceivedList {
  using Header = TReceivedInvoiceHeaderRec;
  using Payment = TReceivedInvoicePaymentRec;
  using HeaderFile = tFileLH;
  using PaymentFile = tFileLFUF;
  using List = tEditujUhradyLFD;
  static constexpr const char* kArea = "L";
  static constexpr const char* kTables[] = {"LFUF2024", "LFHL2024"};
  static constexpr const char* kDialog = "Úhrada faktury došlé";
  static constexpr const char* kDuplicate = "CHYBA: Nelze zadat již existující číslo dokladu úhrady.";
  static constexpr const char* kLockedInvoice = "Fakturu došlou (";
  static Header MakeHeader(double total) { return test::ReceivedHeader(1, total); }
  static Payment MakePaid(int line, double home) {
    Payment p = test::ReceivedPayment(1, line, home, home);
    p.IDENTIFIKACE_UD = kDoc;
    p.DATUM = "10.03.2024";
    return p;
  }
  static double Unpaid(const Header& h) { return h.CASTKA_NEZAPL; }
  static double Amount(const Payment& p) { return p.UHRADA; }
  static void SetAmount(Payment& p, double amount) { p.UHRADA = amount; }
  // Edit mode opens its own LFUF; view mode runs over the given one.
  static void Run(List& list, HeaderFile& headers, PaymentFile& payments, bool edit) {
    if (edit)
      list.RunEdit(&headers, 700, 100);
    else
      list.RunView(&payments, 100, INT_MAX);
  }
};

template <class Side>
class PaymentListTwins : public test::tInvoiceWorld {
 protected:
  using Header = typename Side::Header;
  using Payment = typename Side::Payment;

  void SetUp() override {
    tInvoiceWorld::SetUp();
    SetScreenSize({1280, 800});
    ProcessedPeriod = {3, 2024};
    DataInstallRecord = tDataInstallRecord{};
  }
  void TearDown() override {
    headers.reset();
    payments.reset();
    SetScreenSize({});
    DataInstallRecord = tDataInstallRecord{};
    ProcessedPeriod = {};
    tInvoiceWorld::TearDown();
  }
  // A fresh invoice and its payments.
  void Store(const Header& h, const std::vector<Payment>& paid) {
    headers.reset();
    payments.reset();
    for (const char* table : Side::kTables)
      test::tStation(this->Dir(Side::kArea)).Exec(std::string("DROP TABLE IF EXISTS \"") + table + "\"");
    payments = std::make_unique<typename Side::PaymentFile>();
    ASSERT_TRUE(payments->Init(2, 0));
    for (const auto& p : paid) ASSERT_TRUE(payments->AddRecord(&p));
    headers = std::make_unique<typename Side::HeaderFile>();
    ASSERT_TRUE(headers->Init(2, 0));
    headers->FileUF = payments.get();
    ASSERT_TRUE(headers->AddRecord(&h));
    invoice = h;
  }
  Header StoredHeader() {
    Header h{};
    std::int32_t recNo = 0;
    EXPECT_TRUE(headers->FindKey(1, recNo, Ident(1).view()) && headers->GetRec(recNo, &h));
    return h;
  }
  std::vector<Payment> StoredPayments() {
    std::vector<Payment> all;
    Str key;
    std::int32_t recNo = 0;
    for (bool f = payments->SearchKey(1, recNo, key); f; f = payments->NextKey(1, recNo, key)) {
      Payment p{};
      payments->GetRec(recNo, &p);
      all.push_back(p);
    }
    return all;
  }
  bool Logged(const std::string& line) const {
    for (const auto& l : this->ui.log)
      if (l == line) return true;
    return false;
  }

  std::unique_ptr<typename Side::PaymentFile> payments;
  std::unique_ptr<typename Side::HeaderFile> headers;
  Header invoice{};
};

using Sides = ::testing::Types<tIssuedList, tReceivedList>;
TYPED_TEST_SUITE(PaymentListTwins, Sides);

TYPED_TEST(PaymentListTwins, ViewModeWithoutPaymentsOnlySaysSo) {
  using Side = TypeParam;
  this->Store(Side::MakeHeader(1000), {});
  tGuiScript script;
  typename Side::List list(this->invoice);
  Side::Run(list, *this->headers, *this->payments, false);
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_TRUE(this->Logged("INFORMACE: Tato faktura dosud nebyla hrazena."));
  EXPECT_TRUE(script.Opened().empty());
}

// A second object stores the same key between the dialog and the write.
template <class Side>
class tRacedList : public Side::List {
 public:
  using Side::List::List;
  bool EditPayment(bool newPayment) override {
    if (!Side::List::EditPayment(newPayment)) return false;
    if (raced++ == 0) {
      typename Side::PaymentFile other;
      other.Init(2, 0);
      auto copy = this->Work;
      Side::SetAmount(copy, 1);
      other.AddRecord(&copy);
    }
    return true;
  }
  int raced = 0;
};

TYPED_TEST(PaymentListTwins, AKeyStoredElsewhereBeforeTheWriteIsRefused) {
  using Side = TypeParam;
  this->Store(Side::MakeHeader(1000), {});
  tGuiScript script;
  script.Key(Qt::Key_Insert)
      .Inspect(Enter([](tDialogUF::tEntry& e) { NewEntry(e, 4, 100); }))
      .Key(Qt::Key_F2)
      .Expect(Side::kDialog)  // the dialog again
      .Key(Qt::Key_Escape)
      .Key(Qt::Key_Escape);
  tRacedList<Side> list(this->invoice);
  Side::Run(list, *this->headers, *this->payments, true);
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_TRUE(this->Logged(Side::kDuplicate));
  const auto stored = this->StoredPayments();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_DOUBLE_EQ(Side::Amount(stored[0]), 1) << "the other object's payment stays";
}

// The list wrote the payment file alone and left the header's paid and
// unpaid amounts stale; each change now rewrites the header with it, and a
// failure or a header locked elsewhere leaves both as they were.
template <class List>
class tWriter : public List {
 public:
  using List::List;
  using List::WriteWithHeader;
};

TYPED_TEST(PaymentListTwins, AFailedWriteOrALockedHeaderChangesNothing) {
  using Side = TypeParam;
  const std::string payments = Side::kTables[0], headers = Side::kTables[1];
  struct tRow {
    const char* name;
    std::string trigger;  // empty: the header locked elsewhere
    int op;               // 0 insert, 1 edit, 2 delete
  };
  const tRow rows[] = {
      {"insert, payment fails", "BEFORE INSERT ON \"" + payments + "\"", 0},
      {"insert, header append fails", "BEFORE INSERT ON \"" + headers + "\"", 0},
      {"edit, header delete fails", "BEFORE DELETE ON \"" + headers + "\"", 1},
      {"delete, header append fails", "BEFORE INSERT ON \"" + headers + "\"", 2},
      {"insert, header locked", "", 0},
      {"edit, header locked", "", 1},
      {"delete, header locked", "", 2},
  };
  for (const tRow& r : rows) {
    SCOPED_TRACE(r.name);
    this->ui.log.clear();
    this->Store(Side::MakeHeader(1000), {Side::MakePaid(1, 300)});
    const auto old = Side::MakePaid(1, 300);
    auto changed = r.op == 0 ? Side::MakePaid(5, 100) : Side::MakePaid(1, 50);
    std::unique_ptr<typename Side::HeaderFile> other;
    if (!r.trigger.empty()) {
      test::tStation(this->Dir(Side::kArea))
          .Exec("CREATE TRIGGER fail " + r.trigger + " BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    } else {
      other = std::make_unique<typename Side::HeaderFile>();
      ASSERT_TRUE(other->Init(2, 0));
      std::int32_t recNo = 0;
      ASSERT_TRUE(other->FindKey(1, recNo, Ident(1).view()));
      ASSERT_TRUE(other->LockRec(1, recNo));
    }
    tWriter<typename Side::List> writer(this->invoice);
    writer.Invoice = writer.InvoiceView();
    writer.DataFile = this->payments.get();
    bool result = true;
    try {
      result = writer.WriteWithHeader(r.op, r.op == 0 ? nullptr : &old, r.op == 2 ? nullptr : &changed);
    } catch (const test::tTerminated&) {
      result = false;
    }
    writer.DataFile = nullptr;
    EXPECT_FALSE(result);
    if (!r.trigger.empty()) test::tStation(this->Dir(Side::kArea)).Exec("DROP TRIGGER fail");
    if (r.trigger.empty())
      EXPECT_TRUE(this->Logged(
          "INFORMACE: UPOZORNĚNÍ !\x0e" + std::string(Side::kLockedInvoice) +
          "03/2024 12/00001) nelze zamknout !\r" +
          std::string(r.op == 2 ? "Úhrada faktury nebude zrušena." : "Úhrada faktury nebude provedena.")))
          << (this->ui.log.empty() ? "" : this->ui.log.back());
    other.reset();
    const auto after = this->StoredPayments();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_DOUBLE_EQ(Side::Amount(after[0]), 300);
    EXPECT_DOUBLE_EQ(Side::Unpaid(this->StoredHeader()), 700);
  }
}

// ---------------------------------------------------------------------------
// Services of the document lines

TEST_F(PaymentListTest, OpenPaymentFilesAndReadUnpaid) {
  std::unique_ptr<tZahlFakt> h;
  std::unique_ptr<tFileFaUF> p;
  EXPECT_TRUE(OpenIssuedInvoicePaymentFiles(h, p)) << "an empty FAHL";
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(p, nullptr);

  TIssuedInvoiceHeaderRec inv = IssuedHeader(1, 1000, "EUR", 25, 1);
  Store(inv, {Paid(1, 5000, 200, "EUR")});
  double unpaid = 1, unpaidInCurrency = 1;
  str10 vs = "x";
  str3 currency = "x";
  EXPECT_TRUE(
      ReadIssuedInvoiceUnpaid(Ident(1).view(), headers.get(), unpaid, vs, currency, unpaidInCurrency));
  EXPECT_DOUBLE_EQ(unpaid, 20000);
  EXPECT_DOUBLE_EQ(unpaidInCurrency, 800);
  EXPECT_EQ(vs, inv.VAR_SYM);
  EXPECT_EQ(currency, "EUR");
  EXPECT_FALSE(
      ReadIssuedInvoiceUnpaid(Ident(2).view(), headers.get(), unpaid, vs, currency, unpaidInCurrency));
  EXPECT_EQ(unpaid, 0);
  EXPECT_EQ(vs, "");
  EXPECT_FALSE(ReadIssuedInvoiceUnpaid(Ident(1).view(), nullptr, unpaid, vs, currency, unpaidInCurrency));

  EXPECT_TRUE(OpenIssuedInvoicePaymentFiles(h, p));
  EXPECT_NE(h, nullptr);
  EXPECT_NE(p, nullptr);
  h.reset();
  p.reset();
  payments.reset();
  headers.reset();
  auto holder = std::make_unique<tFileFaUF>();  // another station's exclusive open
  ASSERT_TRUE(holder->Init(5, 1));
  ui.log.clear();
  ui.waitBreaks = {true};
  EXPECT_FALSE(OpenIssuedInvoicePaymentFiles(h, p));
  EXPECT_TRUE(Logged("INFORMACE: Nelze otevřít soubor úhrad faktur vydaných."));
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(p, nullptr);
}

}  // namespace
}  // namespace qir
