// The issued invoices of the invoicing module as the payments see them: the
// header object tZahlFakt with its paid-amount recomputation, and the open,
// read, sum and mark operations over FAHL, FAPO, FAFP, FaUF, FaZF, FKFV and
// FCFP (file types in invoices/InvoiceFiles.h).
//
// Open operations leave the caller a file object (or nothing) and report a
// failure themselves where a message is given; read operations fail quietly.
// A wait for a file held elsewhere may be broken with Esc, which counts as a
// failure to open.
#pragma once

#include <memory>
#include <string_view>

#include "invoices/InvoiceFiles.h"
#include "records/InvoiceBookRecords.h"
#include "records/InvoiceRecords.h"

namespace qir {

// FAHL. Unpaid amounts written by AddRecord:
//   NezaplacenaCastka     = round2(ConvertByRate(CastkaCelkem, MnozstviKurzu, Kurz) - paid)
//   NEZAPLACENO_CIZI_MENA = round2(CastkaCelkem - paid in currency)
// and a DRUH 3 invoice loses ZAKAZKOVY_LIST. PLNE_UHRAZENO and CASTKA_PRIKAZU
// are the caller's; PutRec recomputes nothing. A rewrite told what moved
// takes both unpaid amounts down by it instead.
class tZahlFakt : public tInvoiceHeaderFileOf<tIssuedInvoiceRole> {
 public:
  tZahlFakt();
};

// FaZF shared, created when missing. False with nothing, after the message
// "Soubor zápočtů záloh do běžných faktur vydaných není k dispozici.".
bool OpenAdvanceSettlementsFile(std::unique_ptr<tFileFaZF>& file);
// FaUF shared, created when missing; false with nothing, no message.
bool OpenIssuedInvoicePaymentsFile(std::unique_ptr<tFileFaUF>& file);

// The sum of Uhrada over the invoice's payments, and of UHRADA_MENA in
// `paidInCurrency`. With no file FaUF is opened for the call (it must
// exist); when it cannot be, both are 0.
double TotalIssuedInvoicePayments(tSoubor* payments, std::string_view ident, double& paidInCurrency);

// FKFV shared, created when missing.
bool OpenIssuedInvoiceBooksFile(std::unique_ptr<tFileFKFV>& file);
// The book of the number in an open FKFV; the record is cleared first and
// keeps the number when the book is missing.
bool ReadIssuedInvoiceBookIn(tSoubor& books, std::uint16_t number, TIssuedInvoiceBookRecord& book);
// The same with FKFV opened for the call; false also when it cannot be.
bool ReadIssuedInvoiceBook(std::uint16_t number, TIssuedInvoiceBookRecord& book);

// FCFP shared, created when missing.
bool OpenInvoiceItemsFile(std::unique_ptr<tFileFCFP>& file);

// FAHL (as tZahlFakt), FAPO and FAFP shared, created when missing, in this
// order. The first that fails shows its message ("... nelze otevřít, práce
// končí.") and is freed, the result is false, and those opened before it
// stay with the caller for CloseIssuedInvoiceDocumentFiles.
bool OpenIssuedInvoiceDocumentFiles(std::unique_ptr<tZahlFakt>& headers, std::unique_ptr<tFileFAPO>& lines,
                                    std::unique_ptr<tFileFAFP>& itemLines);
void CloseIssuedInvoiceDocumentFiles(std::unique_ptr<tZahlFakt>& headers, std::unique_ptr<tFileFAPO>& lines,
                                     std::unique_ptr<tFileFAFP>& itemLines);

// The header of the identification (its first 15 characters) in an open
// FAHL; the record is cleared first. False without a file.
bool FindIssuedInvoiceHeaderIn(std::string_view ident, tSoubor* headers, TIssuedInvoiceHeaderRec& header);
// The same; without a file FAHL is opened for the call (it must exist, one
// attempt).
bool ReadIssuedInvoiceHeader(std::string_view ident, tSoubor* headers, TIssuedInvoiceHeaderRec& header);
// The invoice's first line with URTypRadku 4 (receivable account, cost
// centre and order of the invoice); without a file FAPO is opened for the
// call (it must exist). False with a cleared record when there is none.
bool ReadIssuedInvoiceLine(std::string_view ident, tSoubor* lines, TIssuedInvoiceLineRec& line);

// The one-character mark of an invoice in lists: by ExportOut 1..4 "e", "k",
// "i", "x"; "p" for an advance invoice (TYP 2) with PRIZNAK_ZAPOCTU 2;
// otherwise a space, or for an advance invoice "z" or, when it is not to be
// offered for settlement (Nenabizet_k_zapoctu), "n".
char IssuedInvoiceStatusMark(const TIssuedInvoiceHeaderRec& header);

}  // namespace qir
