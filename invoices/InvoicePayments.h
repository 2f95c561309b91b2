// The payment records of invoices: writing and cancelling one payment of an
// issued (FaUF) or received invoice (LFUF) when an accounting document is
// saved or deleted, the sums of an invoice's payments apart from one
// document, and the tests for the liability and off-balance lines of an
// invoice.
//
// A write or a cancel is one change: the payment record, the header's
// delete and append through the write hook of its file object (which moves
// the stored paid and unpaid amounts by the payment written, replaced or
// removed), CASTKA_PRIKAZU, the advance links and the order totals are saved
// whole or not at all. Inside a change of the caller (a document
// save) they join it, and a failure throws that change away. The invoice
// header, and for a cancel the payment, are locked with one try before the
// first write; a refusal is told in its message and changes nothing. No
// record lock is left behind on any way out.
//
// Payment differences of the two sides:
//   point                 issued (FAHL/FaUF)                 received (LFHL/LFUF)
//   CASTKA_PRIKAZU        - amount when FORM_UHR 2 and flag  + amount when flag
//   VAT bands stored      advance invoice, kind not 3 or 4   always, as passed
//   band 0 without tax    bands cleared, EUR / VcDPH_Kc set  kept; EUR, VcDPH_Kc, BezDPH_EUR set
//   band 0 with tax doc   its date, then "nevystaven" rule   its date
//   advance link          FaZF (same condition as bands),    LFPO, advance invoice
//                         no move onto a taken key
//   order totals          yes                                no
//   incorrect data check  no                                 line 0 of input kind 9
#pragma once

#include <cstdint>
#include <string_view>

#include "records/Groups.h"
#include "records/InvoiceRecords.h"

namespace qir {

class tSoubor;
class tZahlFakt;
class tFileLH;

// Stores the payment of `invoiceKey` by line `line` of document `docIdent`
// and rewrites the header. `amountInCurrency` is stored for an invoice in a
// foreign currency, except for payment kinds 3 and 4 (0 then); a home
// currency invoice stores the home amount in both. `currency` is not used:
// the invoice's own currency is stored. `advanceLinks` (FaZF) may be absent;
// `orderLocked` says that the invoice's order is locked by the caller.
// False when a file object is absent, the invoice is missing, its header is
// locked elsewhere or a write failed; nothing is changed then.
bool WriteIssuedInvoicePayment(tZahlFakt* headers, tSoubor* payments, std::string_view invoiceKey,
                               std::string_view variableSymbol, std::string_view docIdent, std::int32_t line,
                               double amount, double amountInCurrency, std::string_view currency,
                               std::string_view date, std::uint8_t inputKind, std::uint8_t paymentKind,
                               bool paymentOrder, std::string_view taxDocDate, const tPaymentVatGroup& bands,
                               tSoubor* advanceLinks, bool orderLocked);
// The same for a received invoice; `advanceLinks` is LFPO and may be absent.
bool WriteReceivedInvoicePayment(tFileLH* headers, tSoubor* payments, std::string_view invoiceKey,
                                 std::string_view variableSymbol, std::string_view docIdent,
                                 std::int32_t line, double amount, double amountInCurrency,
                                 std::string_view currency, std::string_view date, std::uint8_t inputKind,
                                 std::uint8_t paymentKind, bool paymentOrder, std::string_view taxDocDate,
                                 const tPaymentVatGroup& bands, tSoubor* advanceLinks);

// Removes the payment of `invoiceKey` by line `line` of `docIdent`, takes
// back its CASTKA_PRIKAZU and order totals and rewrites the header. True
// when nothing of the payment is left: removed, or the invoice or the
// payment is missing. False when a file object is absent, a lock was
// refused or a write failed (nothing changed), so that a document delete can
// give up.
bool CancelIssuedInvoicePayment(std::string_view invoiceKey, std::string_view docIdent, std::int32_t line,
                                bool paymentOrder, tSoubor* payments, tZahlFakt* headers);
bool CancelReceivedInvoicePayment(std::string_view invoiceKey, std::string_view docIdent, std::int32_t line,
                                  bool paymentOrder, tSoubor* payments, tFileLH* headers);

// The payments of `invoiceKey` (its first 15 characters) except those of
// document `leaveOut`: the home-currency sum and the sum in the invoice
// currency, each running sum rounded to 2 decimals. 0 and 0 without a file.
double SumIssuedInvoicePayments(tSoubor* payments, std::string_view invoiceKey, std::string_view leaveOut,
                                double& sumInCurrency);
void SumReceivedInvoicePayments(tSoubor* payments, std::string_view invoiceKey, std::string_view leaveOut,
                                double& sum, double& sumInCurrency);

// The first line of the invoice whose posting kind (TypRadku) is 4 (the
// liability account) or 9 (the off-balance evidence; lines with Se 65535
// are passed over). Without a file object the lines file is opened for the
// call. False with a zeroed record when there is none.
bool ReceivedInvoiceHasLineOfKind4(std::string_view invoiceKey, tSoubor* lines,
                                   TReceivedInvoiceLineRec& line);
bool ReceivedInvoiceHasLineOfKind9(std::string_view invoiceKey, tSoubor* lines,
                                   TReceivedInvoiceLineRec& line);
bool IssuedInvoiceHasLineOfKind9(std::string_view invoiceKey, tSoubor* lines, TIssuedInvoiceLineRec& line);

}  // namespace qir
