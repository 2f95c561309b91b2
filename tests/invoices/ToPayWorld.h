// The choices of invoices to pay under test, on either side: the side's
// entry, files and texts, and a fixture that stores invoices with their
// payments and runs the choice with a script.
#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "invoices/InvoiceListPort.h"
#include "invoices/IssuedInvoicesToPay.h"
#include "invoices/ReceivedInvoicesToPay.h"
#include "shell/a_QirCfg.h"
#include "tests/invoices/InvoiceSides.h"
#include "tests/invoices/InvoiceWorld.h"
#include "tests/support/Station.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Screen.h"
#include "ui/SelectionFile.h"

namespace qir::test {

inline constexpr std::string_view kThisDocument =
    "2024030221"
    "00007";
inline constexpr std::string_view kOtherDocument =
    "2024030211"
    "00001";

// What a case runs: by symbol (else by the partner's name), all invoices
// (else the unpaid ones), the document being written, the currency the
// caller passes.
struct tRunArgs {
  tRunArgs(bool bySymbol = true, bool all = false, std::string_view doc = {}, std::string_view currency = "***")
      : bySymbol(bySymbol), all(all), doc(doc), currency(currency) {}
  bool bySymbol;
  bool all;
  std::string_view doc;
  std::string_view currency;
  std::string_view partner;
  bool single = false;  // received: one invoice is chosen, into `chosen`
  str15* chosen = nullptr;
};

// The issued side: the entry, its files and texts.
struct tIssuedToPay : tIssuedFiles {
  using Window = tSelekceFV_Uhrada;
  static constexpr const char* kMissingFile =
      "INFORMACE: Soubor faktur vydaných neexistuje nebo neobsahuje jediný záznam.";
  static constexpr const char* kNothing = "Vámi zadaným parametrům nevyhověly žádné faktury.";
  static constexpr const char* kUnpaidCaption = " Úhrada faktur vydaných - vyberte neuhrazené faktury";
  static constexpr const char* kAllCaption = " Úhrada faktur vydaných - vyberte faktury k úhradě";
  static constexpr const char* kByNameCaption = "tříděno dle názvu odběratele";
  static constexpr int kSymbolOrder = 5;
  static constexpr std::size_t kSymbolColumn = 15;  // where VAR_SYM stands in a row
  static constexpr std::string_view kSymbolPrefix = "24000";
  // What the line shows for 700,00 owed and nothing paid by other documents.
  static constexpr const char* kOwedThenPaid = "     700,00 CZK              0,00 ";
  // The end of the line of a TYP 1 invoice of the partner ALFA.
  static constexpr const char* kPartnerTail = "12/00001      ALFA";
  // The order of the offer by name with the document being written.
  static constexpr int kByNameWithDocument[] = {1, 4, 5, 6};
  // A currency the caller passes: it limits the issued list.
  static constexpr std::string_view kCurrency = "***";
  static Header MakeHeader(int n, double total, std::string_view currency = {}, double rate = 1) {
    return test::IssuedHeader(n, total, currency, rate, 1);
  }
  static Payment PaidBy(std::string_view doc, int n, double amount, double inCurrency) {
    Payment p = test::IssuedPayment(n, 1, amount, inCurrency);
    p.IdentifikaceFa = Ident(n);
    p.IdentifikaceUD = doc;
    return p;
  }
  static bool Select(HeaderFile* headers, PaymentFile* payments, const tRunArgs& a, std::uint8_t instalments,
                     std::uint8_t& order, std::unique_ptr<TSelector>& selector, TSelectionFile*& selection) {
    std::unique_ptr<tSelekceFV_Uhrada> window;
    const bool result = SelectIssuedInvoicesToPay(a.partner, headers, payments, order, instalments, window,
                                                  selection, a.bySymbol, a.all, 0, a.currency, a.doc);
    selector = std::move(window);
    return result;
  }
  static void Ports(std::string& detail, std::string& attached, tSoubor* expectedHeaders,
                    tSoubor* expectedPayments) {
    InvoiceListPort.ShowIssuedInvoiceDetail = [&detail, expectedPayments](const Header& r, tSoubor* p) {
      detail = std::string(r.VAR_SYM.view());
      EXPECT_EQ(p, expectedPayments);
    };
    InvoiceListPort.ShowIssuedInvoiceAttachments = [&attached](const Header& r) {
      attached = std::string(r.DOKUMENTY[0].view());
    };
  }
};

// The received side.
struct tReceivedToPay : tReceivedFiles {
  using Window = tSelekceFD_Uhrada;
  static constexpr const char* kMissingFile =
      "INFORMACE: Soubor faktur došlých neexistuje nebo neobsahuje žádný záznam.";
  static constexpr const char* kNothing = "Vámi zadaným parametrům nevyhověla žádná data.";
  static constexpr const char* kUnpaidCaption = " Úhrada faktur došlých - vyberte neuhrazené faktury";
  static constexpr const char* kAllCaption = " Úhrada faktur došlých - vyberte faktury k úhradě";
  static constexpr const char* kByNameCaption = "tříděno dle názvu dodavatele";
  static constexpr int kSymbolOrder = 6;
  static constexpr std::size_t kSymbolColumn = 17;
  static constexpr std::string_view kSymbolPrefix = "25000";
  static constexpr const char* kOwedThenPaid = "     700,00 CZK             0,00 ";
  static constexpr const char* kPartnerTail = "12/00001    ALFA";
  static constexpr int kByNameWithDocument[] = {1, 4, 6, 5};
  // The received list is never limited by the caller's currency.
  static constexpr std::string_view kCurrency = "USD";
  static Header MakeHeader(int n, double total, std::string_view currency = {}, double rate = 1) {
    return test::ReceivedHeader(n, total, currency, rate, 1);
  }
  static Payment PaidBy(std::string_view doc, int n, double amount, double inCurrency) {
    Payment p = test::ReceivedPayment(n, 1, amount, inCurrency);
    p.IDENTIFIKACE_UD = doc;
    return p;
  }
  static bool Select(HeaderFile* headers, PaymentFile* payments, const tRunArgs& a, std::uint8_t instalments,
                     std::uint8_t& order, std::unique_ptr<TSelector>& selector, TSelectionFile*& selection) {
    str15 chosen;
    const bool result =
        SelectReceivedInvoicesToPay(a.partner, a.single, headers, payments, a.doc, a.currency, 0, 3, a.all,
                                    a.bySymbol, chosen, selection, selector, instalments, order);
    if (a.chosen) *a.chosen = chosen;
    return result;
  }
  static void Ports(std::string& detail, std::string& attached, tSoubor* expectedHeaders,
                    tSoubor* expectedPayments) {
    InvoiceListPort.ShowReceivedInvoiceDetail = [&detail, expectedHeaders, expectedPayments](
                                                    const Header& r, tSoubor* f, tSoubor* p) {
      detail = std::string(r.VAR_SYM.view());
      EXPECT_EQ(f, expectedHeaders);
      EXPECT_EQ(p, expectedPayments);
    };
    InvoiceListPort.ShowReceivedInvoiceAttachments = [&attached](const Header& r) {
      attached = std::string(r.DOKUMENTY[0].view());
    };
  }
};

template <class Side>
class tToPayWorld : public tSideFilesWorld<Side> {
 protected:
  using Header = typename Side::Header;
  using Payment = typename Side::Payment;
  using tSideFilesWorld<Side>::headers;
  using tSideFilesWorld<Side>::payments;

  void SetUp() override {
    tSideFilesWorld<Side>::SetUp();
    ConfigSwitches = tConfigSwitches{};
  }
  void TearDown() override {
    if (selector) {
      selector->ReleaseSelection();
      selector.reset();
    }
    InvoiceListPort = tInvoiceListPort{};
    tSideFilesWorld<Side>::TearDown();
  }
  // Fresh files with the payments first, so that the headers' unpaid
  // amounts count them.
  void Store(const std::vector<Payment>& paid, const std::vector<Header>& invoices) {
    this->StoreFiles(paid, invoices, false);
  }
  // Runs the choice; `inList` acts in the list, after which the script
  // presses `end`. The variable symbols of the rows come back.
  std::vector<std::string> Run(const tRunArgs& a, std::function<void(QDialog&)> inList = {},
                               Qt::Key end = Qt::Key_Escape) {
    std::vector<std::string> symbols;
    rows.clear();
    tGuiScript script;
    script.Inspect([&](QDialog& d) {
      caption = d.windowTitle().toStdString();
      auto* list = d.findChild<QListWidget*>();
      for (int i = 0; list && i < list->count(); ++i) {
        rows.push_back(list->item(i)->text().toStdString());
        symbols.push_back(Trim(rows.back().substr(Side::kSymbolColumn, 10)));
      }
      if (inList) inList(d);
    });
    if (end != Qt::Key_unknown) script.Key(end);
    selection = nullptr;
    std::uint8_t order = 0;
    result = Side::Select(headers.get(), payments.get(), a, instalments, order, selector, selection);
    sortOrder = order;
    EXPECT_EQ(script.Pending(), 0u);
    return symbols;
  }
  static std::string Trim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    return s;
  }
  static std::string Totals(QDialog& d) {
    for (QLabel* l : d.findChildren<QLabel*>())
      if (l->text().startsWith(" Nezaplaceno:")) return l->text().toStdString();
    return {};
  }
  static std::string Symbol(int n) { return std::string(Side::kSymbolPrefix) + std::to_string(n); }

  std::unique_ptr<TSelector> selector;
  TSelectionFile* selection = nullptr;
  std::uint8_t instalments = 0;
  std::uint8_t sortOrder = 0;
  bool result = false;
  std::string caption;
  std::vector<std::string> rows;
};

}  // namespace qir::test
