// The payments of one invoice under test, on either side: the side's list,
// files and texts, the dialog's entry, and a fixture that stores an invoice
// with its payments and runs the list with a script.
#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "invoices/InvoicePaymentList.h"
#include "invoices/IssuedInvoices.h"
#include "invoices/ReceivedInvoices.h"
#include "tests/invoices/InvoiceSides.h"
#include "tests/invoices/InvoiceWorld.h"
#include "tests/support/Station.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Screen.h"

namespace qir::test {

// The paying document of the payments.
inline constexpr const char* kDoc = "202403002100001";

// The detail dialog on top, of type Dialog.
template <class Dialog = tDialogUF>
Dialog& DetailOf(QDialog& d) {
  auto* dialog = dynamic_cast<Dialog*>(&d);
  if (!dialog) throw std::runtime_error("not the detail dialog: " + d.windowTitle().toStdString());
  return *dialog;
}

// Sets the entry of the detail dialog on top (of type Dialog) and confirms it.
template <class Dialog = tDialogUF>
std::function<void(QDialog&)> Enter(std::function<void(tDialogUF::tEntry&)> set) {
  return [set](QDialog& d) {
    Dialog& u = DetailOf<Dialog>(d);
    u.ControlsToData();
    set(u.Entry);
    u.DataToControls();
  };
}

// Saves the window on top for people to look at, in the test output and as
// `copy`.
inline std::function<void(QDialog&)> SaveShotAs(const std::string& name, const std::string& copy) {
  return [name, copy](QDialog& d) {
    const std::string path = TestOutputDir() + "/" + name;
    EXPECT_TRUE(d.grab().save(QString::fromStdString(path)));
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
  };
}

inline void NewEntry(tDialogUF::tEntry& e, int line, double amount, double inCurrency = 0) {
  e.Month = 3;
  e.Year = 2024;
  e.Series = 21;
  e.Number = 1;
  e.Line = line;
  e.Date = "12.03.2024";
  e.Amount = amount;
  e.AmountInCurrency = inCurrency;
}

// The issued side: its list, files and texts.
struct tIssuedList : tIssuedFiles {
  using List = tEditujUhradyFa;
  using Dialog = tDialogUF;
  static constexpr const char* kDialog = "Úhrada faktury vydané";
  static constexpr const char* kDuplicate = "CHYBA: Nelze zadat již existující číslo dokladu úhrady. ^C";
  static constexpr const char* kLockedInvoice = "Fakturu vydanou (";
  static constexpr const char* kViewDialog = " Zobrazení detailu úhrady faktury vydané";
  static constexpr const char* kOverpayment = "Celková úhrada v CZK přesahuje celkovou částku k úhradě.";
  static constexpr std::uint8_t kNewInputKind = 3;
  static constexpr bool kVsRow = true;  // the dialog shows the variable symbol
  static constexpr bool kTopUpInYear = false;  // F10 tops up from the year field
  static Header MakeHeader(double total, std::string_view currency = {}, double rate = 1) {
    return IssuedHeader(1, total, currency, rate, 1);
  }
  static Payment MakePaid(int line, double home, double inCurrency, std::string_view currency = {}) {
    Payment p = IssuedPayment(1, line, home, inCurrency);
    p.IdentifikaceUD = kDoc;
    p.MENA = currency;
    p.Datum = "10.03.2024";
    return p;
  }
  static double Unpaid(const Header& h) { return h.NezaplacenaCastka; }
  static double Amount(const Payment& p) { return p.Uhrada; }
  static void SetAmount(Payment& p, double amount) { p.Uhrada = amount; }
  static void Run(List& list, HeaderFile*, PaymentFile* payments, bool edit) {
    list.Run(list.InvoiceView(), payments, edit, 100, INT_MAX);
  }
};

// The received side.
struct tReceivedList : tReceivedFiles {
  using List = tEditujUhradyLFD;
  using Dialog = tDialogUFD;
  static constexpr const char* kDialog = "Úhrada faktury došlé";
  static constexpr const char* kDuplicate = "CHYBA: Nelze zadat již existující číslo dokladu úhrady.";
  static constexpr const char* kLockedInvoice = "Fakturu došlou (";
  static constexpr const char* kViewDialog = " Zobrazení detailu úhrady faktury došlé";
  static constexpr const char* kOverpayment = "Celková úhrada přesahuje celkovou částku k úhradě.";
  static constexpr std::uint8_t kNewInputKind = 4;
  static constexpr bool kVsRow = false;
  static constexpr bool kTopUpInYear = true;
  static Header MakeHeader(double total, std::string_view currency = {}, double rate = 1) {
    return ReceivedHeader(1, total, currency, rate, 1);
  }
  static Payment MakePaid(int line, double home, double inCurrency, std::string_view currency = {}) {
    Payment p = ReceivedPayment(1, line, home, inCurrency);
    p.IDENTIFIKACE_UD = kDoc;
    p.MENA = currency;
    p.DATUM = "10.03.2024";
    return p;
  }
  static double Unpaid(const Header& h) { return h.CASTKA_NEZAPL; }
  static double Amount(const Payment& p) { return p.UHRADA; }
  static void SetAmount(Payment& p, double amount) { p.UHRADA = amount; }
  // Edit mode opens its own LFUF; view mode runs over the given one.
  // A test may run it with its own files closed.
  static void Run(List& list, HeaderFile* headers, PaymentFile* payments, bool edit) {
    if (edit)
      list.RunEdit(headers, 700, 100);
    else
      list.RunView(payments, 100, INT_MAX);
  }
};

template <class Side>
class tPaymentListWorld : public tSideFilesWorld<Side> {
 protected:
  using Header = typename Side::Header;
  using Payment = typename Side::Payment;

  using tSideFilesWorld<Side>::headers;
  using tSideFilesWorld<Side>::payments;

  void SetUp() override {
    tSideFilesWorld<Side>::SetUp();
    ProcessedPeriod = {3, 2024};
    DataInstallRecord = tDataInstallRecord{};
  }
  void TearDown() override {
    list.reset();
    DataInstallRecord = tDataInstallRecord{};
    ProcessedPeriod = {};
    tSideFilesWorld<Side>::TearDown();
  }
  // A fresh invoice and its payments.
  void Store(const Header& h, const std::vector<Payment>& paid) {
    list.reset();
    this->StoreFiles(paid, {h}, true);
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
  // Runs the list in `list` (kept for a look afterwards); the script's
  // steps are queued by `steps`.
  void Run(bool edit, const std::function<void(tGuiScript&)>& steps) {
    tGuiScript script;
    steps(script);
    list = std::make_unique<typename Side::List>(invoice);
    Side::Run(*list, headers.get(), payments.get(), edit);
    EXPECT_EQ(script.Pending(), 0u);
    opened = script.Opened();
  }
  bool Logged(const std::string& line) const {
    for (const auto& l : this->ui.log)
      if (l == line) return true;
    return false;
  }

  std::unique_ptr<typename Side::List> list;
  Header invoice{};
  std::vector<std::string> opened;
};

}  // namespace qir::test
