/*
 * Selects issued invoices for payment over the header file the caller already has open. Prepare
 * stores the caller's filters and builds the window. ApplyStartOrder picks the start key and key
 * prefix for the current unpaid/all mode. AcceptRecord then filters each record of the key walk by
 * currency and by what the invoice still owes. When a paying document identification is given,
 * FindDocumentPayments first collects from the payments file the invoices that document pays, so
 * their open amounts are recomputed without that document's payments. SelectIssuedInvoicesToPay
 * creates and runs the window and hands it to the caller only when at least one invoice was
 * marked.
 */
#include "invoices/IssuedInvoicesToPay.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <algorithm>

#include "base/AcctValues.h"
#include "base/Cp1250.h"
#include "base/DocIdent.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "codelists/a_FiMena.h"
#include "invoices/InvoiceListPort.h"
#include "invoices/InvoicePayments.h"
#include "shell/a_QirCfg.h"
#include "ui/Bmp.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {
namespace {
using tHeader = TIssuedInvoiceHeaderRec;
}  // namespace

// payments may be null. FindDocumentPayments then collects nothing, and the payment sums get a
// null file.
tSelekceFV_Uhrada::tSelekceFV_Uhrada(tZahlFakt& headers, tSoubor* payments, QWidget* parent)
    : tInvoicesToPayOf(parent), CallerHeaders(headers) {
  Payments = payments;
  LineLayout = kIssuedToPayLine;
}

tSelekceFV_Uhrada::~tSelekceFV_Uhrada() = default;

bool tSelekceFV_Uhrada::OpenInvoiceFiles() {
  // The caller's header object becomes the data file and no file is opened here; this matches the
  // empty CloseDataFiles.
  DataFile = &CallerHeaders;
  IndexOfOrder = KeyOrders(IndexOfOrder[0]);
  return true;
}

bool tSelekceFV_Uhrada::OpenSelectionFile() {
  if (!tSelekceFH::OpenSelectionFile()) return false;
  // Set after the base opening. "***" is the value AcceptRecord treats as no currency filter.
  CurrencyRestriction = "***";
  return true;
}

void tSelekceFV_Uhrada::IndexCaption(Str& caption) {
  caption = IssuedInvoiceSortCaption(CurrentIndex, CurrentIndex == StartOrder);
}

bool tSelekceFV_Uhrada::Prepare(std::string_view partnerName, bool bySymbol, bool allInvoices,
                                std::uint8_t documentKind, std::string_view currency,
                                std::string_view documentIdent) {
  // The cut to 30 and 20 characters matches the fixed widths of PartnerName and DocumentIdent.
  PartnerName = TrimStr(partnerName.substr(0, 30)).view();
  BySymbol = bySymbol;
  AllInvoices = allInvoices;
  // Only UnpaidOnly is switched later by ToggleUnpaidOnly; AllInvoices keeps the caller's choice,
  // which CanExecute reads.
  UnpaidOnly = !allInvoices;
  DocumentKind = documentKind;
  DocumentIdent = TrimStr(documentIdent.substr(0, 20)).view();
  const std::string_view caption = allInvoices ? " Úhrada faktur vydaných - vyberte faktury k úhradě "_w
                                               : " Úhrada faktur vydaných - vyberte neuhrazené faktury "_w;
  const Str heading =
      "   KFV  Úč.obd. Číslo fa   Odběratel                         Nezaplaceno           Uhrazeno "_w +
      NormalizeCurrencyCode(NationalCurrencyCode) +
      " Faktura celkem                     Číslo dokladu  Zatřídění"_w;
  if (!Setup(caption, heading, 1, 0)) return false;
  // An empty currency means no filter; a longer code is cut to its first 3 characters.
  CurrencyRestriction = currency.empty() ? std::string_view("***") : currency.substr(0, 3);
  TextColumns = 95;
  // 95 text columns at 8 pixels plus a 16-pixel margin gives 776 pixels. The window is never made
  // narrower than it already is.
  resize(std::max(width(), 95 * 8 + 16), height());
  EmptyListText =
      MessageLines({"Vámi zadaným parametrům nevyhověly žádné faktury."_w, "Úhradu faktur nelze provést."_w});
  WaitText = "Hledám neuhrazené faktury vydané podle Vámi zadaných parametrů."_w;
  ApplyStartOrder();

  BuildToPayControls("Detail fa");
  return true;
}

void tSelekceFV_Uhrada::ApplyStartOrder() {
  const Str name = CollationKey(PartnerName, static_cast<int>(TrimStr(PartnerName).size()));
  // With unpaid by symbol, key 5 is used with prefix "0" when there is no document, so only
  // records keyed as unpaid are walked. With a document there is no prefix until
  // FindDocumentPayments may set "0". With unpaid by name and no document, key 3 is used with "0"
  // followed by the name's collation key.
  if (UnpaidOnly) {
    if (BySymbol) {
      StartOrder = 5;
      KeyPrefix = DocumentIdent.empty() ? Str("0") : Str();
    } else if (DocumentIdent.empty()) {
      StartOrder = 3;
      KeyPrefix = "0" + name;
    } else {
      // Key 3 puts the paid flag before the name: without the flag as
      // prefix the name bounds the walk in key 6 only.
      StartOrder = 6;
      KeyPrefix = name;
    }
  } else {
    StartOrder = BySymbol ? 4 : 6;
    KeyPrefix = BySymbol ? Str() : name;
  }
  CurrentIndex = StartOrder;
  KeyPrefixIndex = static_cast<std::uint8_t>(StartOrder);
  // An empty prefix lets the walk run over the whole key.
  StopOutsidePrefix = !KeyPrefix.empty();
}

void tSelekceFV_Uhrada::ToggleUnpaidOnly() {
  UnpaidOnly = !UnpaidOnly;
  ApplyStartOrder();
  // The invoices paid by the document are collected again each time the mode returns to unpaid,
  // before the list is refilled.
  if (UnpaidOnly && !DocumentIdent.empty()) FindDocumentPayments();
  RefillList();
}

bool tSelekceFV_Uhrada::CanExecute() {
  bool ask = false;
  // OpenYear is set only on the unpaid-by-name path; the other two paths leave it false.
  Selection.OpenYear = false;
  if (AllInvoices) {
    ask = DocumentKind == 5 && !BySymbol;
  } else if (BySymbol) {
    ask = ConfigSwitches.AcctDocInvoiceFilters;
  } else {
    Selection.OpenYear = true;
    ask = DocumentKind == 5 && ConfigSwitches.CashDocInvoiceFilters;
  }
  Selection.AskParameters = ask;
  if (UnpaidOnly && !DocumentIdent.empty()) FindDocumentPayments();
  return AskSelectionParametersWithCurrency();
}

void tSelekceFV_Uhrada::FindDocumentPayments() {
  paidByDocument_.clear();
  documentPaidInFull_ = false;
  // With no payments file or no document, the set stays empty and the flag stays false, so
  // AcceptRecord judges every invoice by its stored amounts.
  if (!Payments || DocumentIdent.empty()) return;
  // Key 1 of FaUF: invoice (15), paying document (15), line.
  const Str doc = PadRight(DocumentIdent.view().substr(0, 15), 15);
  std::int32_t recNo = 0;
  Str key;
  Payments->ClearKey(1);
  // Walks every key-1 entry of FaUF. The set keeps each invoice once, even when the document pays
  // it on several lines.
  while (Payments->NextKey(1, recNo, key))
    if (key.size() >= 30 && key.view().substr(15, 15) == doc.view())
      paidByDocument_.emplace(key.view().substr(0, 15));
  for (const std::string& ident : paidByDocument_) {
    tHeader h{};
    // The flag is set by the first paid invoice found, either by its flag or by both unpaid
    // amounts being zero, and the search stops there.
    if (FindIssuedInvoiceHeaderIn(ident, &CallerHeaders, h) &&
        (h.PLNE_UHRAZENO || AmountIsZero(h.NazevMeny, 0, h.NEZAPLACENO_CIZI_MENA, h.NezaplacenaCastka))) {
      documentPaidInFull_ = true;
      break;
    }
  }
  // No invoice the document pays is marked paid: the unpaid keys hold the
  // whole list.
  if (BySymbol && StartOrder == 5 && !documentPaidInFull_) KeyPrefix = "0";
  StopOutsidePrefix = !KeyPrefix.empty();
}

bool tSelekceFV_Uhrada::OpenApartFromDocument(const TIssuedInvoiceHeaderRec& h) {
  // The paid flag decides before any amount is looked at.
  if (h.PLNE_UHRAZENO) return false;
  if (DocumentIdent.empty())
    return !AmountIsZero(h.NazevMeny, 0, h.NEZAPLACENO_CIZI_MENA, h.NezaplacenaCastka);
  double paidInCurrency = 0;
  // DocumentIdent is passed so that, as the header describes, that document's payments are left
  // out of the sum.
  const double paid = SumIssuedInvoicePayments(Payments, Ident15(h), DocumentIdent, paidInCurrency);
  const double unpaid = Rounded(2, ConvertByRate(h.CastkaCelkem, h.MnozstviKurzu, h.Kurz) - paid);
  // For example, a total of 100.00 with 40.004 paid in currency gives Rounded(2, 59.996) = 60.00.
  const double unpaidInCurrency = Rounded(2, h.CastkaCelkem - paidInCurrency);
  return !AmountIsZero(h.NazevMeny, 0, unpaidInCurrency, unpaid);
}

bool tSelekceFV_Uhrada::AcceptRecord() {
  if (!tSelekceFH::AcceptRecord()) return false;
  // Only a restricted currency costs a record read here.
  if (CurrencyRestriction != "***") {
    const tHeader* h = ReadCurrent();
    if (!h || !SameCurrencyCode(h->NazevMeny, CurrencyRestriction)) return false;
  }
  if (!UnpaidOnly) return true;
  // Only keys 3 and 5 begin with the paid flag, and an empty key has no flag to read.
  const bool keyFlag = (CurrentIndex == 3 || CurrentIndex == 5) && !CurrentKey.empty();
  if (DocumentIdent.empty()) {
    // On the start key the flag in the key decides without reading the record. Under any other
    // order the record's amounts decide.
    if (keyFlag && CurrentIndex == StartOrder) return CurrentKey[0] == '0';
    const tHeader* h = ReadCurrent();
    return h && OpenApartFromDocument(*h);
  }
  // An invoice the document does not pay is open exactly as its stored
  // amounts (and its key's paid flag) say.
  if (keyFlag && !paidByDocument_.contains(IdentOfKey(CurrentKey.view()))) return CurrentKey[0] == '0';
  const tHeader* h = ReadCurrent();
  if (!h) return false;
  // An invoice the document does not pay is judged by its stored paid flag and amounts.
  if (!paidByDocument_.contains(Ident15(*h).view())) {
    return !h->PLNE_UHRAZENO &&
           !AmountIsZero(h->NazevMeny, 0, h->NEZAPLACENO_CIZI_MENA, h->NezaplacenaCastka);
  }
  return OpenApartFromDocument(*h);
}

Str tSelekceFV_Uhrada::InvoiceLine(const TIssuedInvoiceHeaderRec& h) {
  // A configured column layout takes the base class's line. Otherwise the line shows the paid sums
  // without this document's payments.
  if (!Columns.empty()) return tSelekceFH::InvoiceLine(h);
  double paidInCurrency = 0;
  const double paid = SumIssuedInvoicePayments(Payments, Ident15(h), DocumentIdent, paidInCurrency);
  return ToPayLine("", h, paid, paidInCurrency);
}

void tSelekceFV_Uhrada::ShowAttachments(const TIssuedInvoiceHeaderRec& h) {
  if (InvoiceListPort.ShowIssuedInvoiceAttachments) InvoiceListPort.ShowIssuedInvoiceAttachments(h);
}

void tSelekceFV_Uhrada::ShowInvoiceDetail() {
  if (RecordCount > 0 && InvoiceListPort.ShowIssuedInvoiceDetail)
    InvoiceListPort.ShowIssuedInvoiceDetail(BufferOfRecord[static_cast<std::size_t>(CurrentRow)], Payments);
  // Focus returns to the list whether or not a detail was shown.
  if (ListBox) ListBox->setFocus();
}

// ---------------------------------------------------------------------------
// The entry

bool SelectIssuedInvoicesToPay(std::string_view partnerName, tZahlFakt* headers, tSoubor* payments,
                               std::uint8_t& sortOrder, std::uint8_t instalmentsDue,
                               std::unique_ptr<tSelekceFV_Uhrada>& selector, TSelectionFile*& selection,
                               bool bySymbol, bool allInvoices, std::uint8_t documentKind,
                               std::string_view currency, std::string_view documentIdent) {
  // The outputs are cleared first, so every false return leaves them empty.
  selector.reset();
  selection = nullptr;
  if (!headers) {
    ShowInfoMessage("Soubor faktur vydaných neexistuje nebo neobsahuje jediný záznam."_w);
    return false;
  }
  auto window = std::make_unique<tSelekceFV_Uhrada>(*headers, payments, MainForm());
  if (!window->Prepare(partnerName, bySymbol, allInvoices, documentKind, currency, documentIdent))
    return false;
  window->InstalmentsDue = instalmentsDue;
  // A saved order from the caller replaces the start order chosen by Prepare; the prefix and
  // KeyPrefixIndex stay as Prepare set them.
  if (sortOrder != 0) window->CurrentIndex = window->StartOrder = sortOrder;
  const bool confirmed = window->Execute();
  // A confirmation without any mark is handled like a cancel.
  if (confirmed && window->SelectionFile && window->SelectionFile->UsedRecs() > 0) {
    sortOrder = static_cast<std::uint8_t>(window->CurrentIndex);
    // The raw pointer is taken before the move. The window keeps owning the selection file and the
    // unique_ptr move does not relocate it, so the pointer stays valid.
    selection = window->SelectionFile.get();
    selector = std::move(window);
    return true;
  }
  // Releases the selection on every failure after Execute; the window itself is freed when the
  // function returns.
  window->ReleaseSelection();
  return false;
}

}  // namespace qir
