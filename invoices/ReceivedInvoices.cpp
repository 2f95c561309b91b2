/*
 * Opens, reads and sums over the received-invoice files for the payment code. The openers free
 * what they opened when they fail. The single-record readers use the caller's file, or open one
 * only for the call. The rest is the payment total over LFUF and the list status mark. Each reader
 * clears its outputs before searching, so a failed lookup leaves them empty.
 */
#include "invoices/ReceivedInvoices.h"

#include <string>

#include "base/AcctValues.h"
#include "base/Cp1250.h"
#include "base/Rounding.h"
#include "base/UiPort.h"
#include "invoices/InvoiceFiles_internal.h"

namespace qir {

tFileLH::tFileLH() : tInvoiceHeaderFileOf("LFHL", "LFUF", "tFileLH") {}

bool OpenReceivedInvoiceDocumentFiles(std::unique_ptr<tFileLH>& headers, std::unique_ptr<tFileLFPO>& lines,
                                      bool exclusive) {
  for (;;) {
    // Exclusive opens do not wait: another station keeps the files until it
    // is done with them, and the user decides whether to try again.
    const std::uint8_t openMode = exclusive ? 5 : 2;
    const std::uint8_t waitMode = exclusive ? 1 : 2;
    // Headers are opened first; when that fails, the lines file is not tried.
    if (OpenInto(headers, openMode, waitMode) && OpenInto(lines, openMode, waitMode)) return true;
    // Both are freed before a retry or a return, so a half-open pair never survives.
    CloseReceivedInvoiceDocumentFiles(headers, lines);
    if (!exclusive) {
      Ui().ShowMessage(MessageKind::Error, "Soubory dokladu likvidace faktur došlých nelze otevřít."_w,
                       "Akce končí."_w);
      return false;
    }
    // Only answer 1, the first choice, loops to a new attempt; any other answer returns false with
    // both files freed.
    if (Ui().AskDecision("Soubory LFD nelze otevřít pro exkluzivní přístup."_w,
                         {std::string("~P~okusit se o nové otevření"_w), std::string("~Z~pět"_w)}, 1) != 1)
      return false;
  }
}

void CloseReceivedInvoiceDocumentFiles(std::unique_ptr<tFileLH>& headers, std::unique_ptr<tFileLFPO>& lines) {
  headers.reset();
  lines.reset();
}

bool OpenReceivedInvoicePaymentFiles(std::unique_ptr<tFileLH>& headers, std::unique_ptr<tFileLFUF>& payments) {
  // Cleared first, so every early return leaves the payment file empty unless it was opened below.
  payments.reset();
  if (!OpenInto(headers, 1)) return true;
  // An open but empty LFHL counts as nothing to pay, the same as a missing one.
  if (headers->UsedRecs() <= 0) {
    headers.reset();
    return true;
  }
  if (OpenInto(payments, 1)) return true;
  ShowInfoMessage("Nelze otevřít soubor úhrad faktur došlých."_w);
  headers.reset();
  return false;
}

bool ReadReceivedInvoiceBook(tSoubor* books, std::uint16_t number, TReceivedInvoiceBookRecord& book) {
  book = TReceivedInvoiceBookRecord{};
  book.CISLO = number;
  std::unique_ptr<tFileLKFD> own;
  // A null file is replaced by one opened into `own`, which closes it when the function returns.
  books = GivenOrOpened(books, own);
  if (!books) return false;
  // The cleared record with CISLO set is the key-1 search value and also receives the found book.
  return FindByKey1(*books, &book, &book);
}

bool ReadReceivedInvoiceHeader(std::string_view ident, tSoubor* headers, TReceivedInvoiceHeaderRec& header) {
  header = TReceivedInvoiceHeaderRec{};
  std::unique_ptr<tFileLH> own;
  headers = GivenOrOpened(headers, own);
  if (!headers) return false;
  return FindHeaderByIdent(*headers, ident, header);
}

bool ReadReceivedInvoiceUnpaid(std::string_view ident, tSoubor* headers, double& unpaid, str10& variableSymbol,
                               str3& currency, double& unpaidInCurrency) {
  unpaid = unpaidInCurrency = 0;
  variableSymbol.clear();
  currency.clear();
  if (!headers) return false;
  TReceivedInvoiceHeaderRec header{};
  // Searched by key 1 on the first 15 characters; unlike the other readers, this one never opens
  // LFHL itself.
  if (!FindByKey(*headers, 1, ident.substr(0, 15), &header)) return false;
  unpaid = header.CASTKA_NEZAPL;
  variableSymbol = header.VAR_SYM;
  currency = header.NAZEV_MENY;
  unpaidInCurrency = header.NEZAPLACENO_CIZI_MENA;
  return true;
}

double TotalReceivedInvoicePayments(tFileLFUF& payments, std::string_view ident, double& paidInCurrency) {
  payments.PaymentCount = 0;
  const tPaymentSums sums = SumReceivedInvoicePaymentsIn(payments, ident);
  payments.PaymentCount = sums.Count;
  paidInCurrency = sums.PaidInCurrency;
  return sums.Paid;
}

char ReceivedInvoiceStatusMark(const TReceivedInvoiceHeaderRec& header) {
  return InvoiceStatusMark(header.TYP, header.PRIZNAK_ZAPOCTU, header.EXPORT_OUT, header.Nenabizet_k_zapoctu, true);
}

}  // namespace qir
