// The received invoices of the liquidation module as the payments see them:
// the header object tFileLH with its paid-amount recomputation, and the open,
// read, sum and mark operations over LFHL, LFPO, LFUF and LKFD (file types in
// invoices/InvoiceFiles.h, with LCFP and the payment orders LBPU).
#pragma once

#include <memory>
#include <string_view>

#include "invoices/InvoiceFiles.h"
#include "records/InvoiceBookRecords.h"
#include "records/InvoiceRecords.h"

namespace qir {

// LFHL. Amounts written by AddRecord:
//   CASTKA_UHRAD          = paid
//   CASTKA_NEZAPL         = round2(ConvertByRate(CASTKA_CELKEM, MNOZSTVI_KURZU, KURZ) - paid)
//   NEZAPLACENO_CIZI_MENA = round2(CASTKA_CELKEM - paid in currency)
// and an invoice of TYP 0 loses its currency code (after the amounts, which
// use its rate and units as stored). A rewrite told what moved adds it to
// CASTKA_UHRAD and takes it from both unpaid amounts instead.
class tFileLH : public tInvoiceHeaderFileOf<tReceivedInvoiceRole> {
 public:
  tFileLH();
};

// LFHL (as tFileLH) and LFPO. Shared: created when missing, waiting while
// busy; a failure shows "Soubory dokladu likvidace faktur došlých nelze
// otevřít." / "Akce končí.". Exclusive: created when missing, no wait; a
// refusal asks "Soubory LFD nelze otevřít pro exkluzivní přístup." whether to
// try again, until the user gives up ("~Z~pět" or Esc). On failure both are
// freed.
bool OpenReceivedInvoiceDocumentFiles(std::unique_ptr<tFileLH>& headers, std::unique_ptr<tFileLFPO>& lines,
                                      bool exclusive);
void CloseReceivedInvoiceDocumentFiles(std::unique_ptr<tFileLH>& headers, std::unique_ptr<tFileLFPO>& lines);

// The files of paying received invoices: LFHL and LFUF shared (both must
// exist). No LFHL, or an empty one, is nothing to pay: true with both empty.
// LFUF that cannot be opened: the information "Nelze otevřít soubor úhrad
// faktur došlých.", false with both empty.
bool OpenReceivedInvoicePaymentFiles(std::unique_ptr<tFileLH>& headers, std::unique_ptr<tFileLFUF>& payments);

// The book of the number; without a file LKFD is opened for the call (it
// must exist). The record is cleared first and keeps the number.
bool ReadReceivedInvoiceBook(tSoubor* books, std::uint16_t number, TReceivedInvoiceBookRecord& book);
// The header of the identification (its first 15 characters); without a file
// LFHL is opened for the call (it must exist). The record is cleared first.
bool ReadReceivedInvoiceHeader(std::string_view ident, tSoubor* headers, TReceivedInvoiceHeaderRec& header);
// What a received invoice still owes, from an open LFHL: CASTKA_NEZAPL,
// VAR_SYM, NAZEV_MENY and NEZAPLACENO_CIZI_MENA, all cleared first; false
// without a file or invoice.
bool ReadReceivedInvoiceUnpaid(std::string_view ident, tSoubor* headers, double& unpaid, str10& variableSymbol,
                               str3& currency, double& unpaidInCurrency);

// The sum of UHRADA over the invoice's payments in an open LFUF, and of
// UHRADA_MENA in `paidInCurrency`; PaymentCount becomes the number summed.
double TotalReceivedInvoicePayments(tFileLFUF& payments, std::string_view ident, double& paidInCurrency);

// The one-character mark of a received invoice in lists: by EXPORT_OUT 1..4
// "e", "k", "i", "x"; for an advance invoice (TYP 2) PRIZNAK_ZAPOCTU 2 gives
// "p" and 3 "e"; otherwise a space, or for an advance invoice "z" or, when it
// is not to be offered for settlement, "n".
char ReceivedInvoiceStatusMark(const TReceivedInvoiceHeaderRec& header);

}  // namespace qir
