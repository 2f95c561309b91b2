/*
 * Opens and reads the issued-invoice files for the payments. Each open operation fills a
 * unique_ptr the caller owns through OpenInto. Each read operation works either in a file the
 * caller passes or in one it opens itself, which its local unique_ptr frees when the call returns.
 * The lookups clear the output record first, so a failed search never leaves fields from an
 * earlier record. Only the advance-settlements open and the document-files open show messages; the
 * other operations report failure by their result alone.
 */
#include "invoices/IssuedInvoices.h"

#include "base/AcctValues.h"
#include "base/Cp1250.h"
#include "base/Rounding.h"
#include "base/UiPort.h"
#include "invoices/InvoiceFiles_internal.h"

namespace qir {

tZahlFakt::tZahlFakt() : tInvoiceHeaderFileOf("FAHL", "FaUF", "tZahlFakt") {}

bool OpenAdvanceSettlementsFile(std::unique_ptr<tFileFaZF>& file) {
  if (OpenInto(file, 2)) return true;
  ShowErrorMessage("Soubor zápočtů záloh do běžných faktur vydaných není k dispozici."_w);
  return false;
}

bool OpenIssuedInvoicePaymentsFile(std::unique_ptr<tFileFaUF>& file) { return OpenInto(file, 2); }

// paidInCurrency is zeroed before anything else. When no file is given and FaUF cannot be opened,
// sums stays as constructed and both results are the ones the header describes for that case.
double TotalIssuedInvoicePayments(tSoubor* payments, std::string_view ident, double& paidInCurrency) {
  paidInCurrency = 0;
  tPaymentSums sums;
  if (payments) {
    sums = SumIssuedInvoicePaymentsIn(*payments, ident);
  } else {
    // The file opened here lives only for this call and is freed on return.
    std::unique_ptr<tFileFaUF> own;
    if (OpenInto(own, 1)) sums = SumIssuedInvoicePaymentsIn(*own, ident);
  }
  paidInCurrency = sums.PaidInCurrency;
  return sums.Paid;
}

bool OpenIssuedInvoiceBooksFile(std::unique_ptr<tFileFKFV>& file) { return OpenInto(file, 2); }

bool ReadIssuedInvoiceBookIn(tSoubor& books, std::uint16_t number, TIssuedInvoiceBookRecord& book) {
  // Clearing the record and then setting Cislo makes the record its own search key. FindByKey1
  // reads into the same record, so on a miss the caller gets an empty record that still carries
  // the number.
  book = TIssuedInvoiceBookRecord{};
  book.Cislo = number;
  return FindByKey1(books, &book, &book);
}

bool ReadIssuedInvoiceBook(std::uint16_t number, TIssuedInvoiceBookRecord& book) {
  std::unique_ptr<tFileFKFV> books;
  if (!OpenInto(books, 1)) {
    // This gives the same record state as a miss in ReadIssuedInvoiceBookIn, so callers cannot
    // tell an unopened file from a missing book by the record.
    book = TIssuedInvoiceBookRecord{};
    book.Cislo = number;
    return false;
  }
  return ReadIssuedInvoiceBookIn(*books, number, book);
}

bool OpenInvoiceItemsFile(std::unique_ptr<tFileFCFP>& file) { return OpenInto(file, 2); }

bool OpenIssuedInvoiceDocumentFiles(std::unique_ptr<tZahlFakt>& headers, std::unique_ptr<tFileFAPO>& lines,
                                    std::unique_ptr<tFileFAFP>& itemLines) {
  // The files open in a fixed order and the function returns at the first failure. The ones opened
  // before it stay in the caller's pointers.
  if (!OpenInto(headers, 2)) {
    ShowErrorMessage("Soubor záhlaví faktur vydaných nelze otevřít, práce končí. ^C"_w);
    return false;
  }
  if (!OpenInto(lines, 2)) {
    ShowErrorMessage("Soubor řádky faktur vydaných nelze otevřít, práce končí. ^C"_w);
    return false;
  }
  if (!OpenInto(itemLines, 2)) {
    ShowErrorMessage("Soubor fakturační položky na řádcích vydaných faktur nelze otevřít, práce končí. ^C"_w);
    return false;
  }
  return true;
}

void CloseIssuedInvoiceDocumentFiles(std::unique_ptr<tZahlFakt>& headers, std::unique_ptr<tFileFAPO>& lines,
                                     std::unique_ptr<tFileFAFP>& itemLines) {
  // The pointers are reset in opening order. Any of them may already be empty after a failed open,
  // and reset on an empty pointer does nothing.
  headers.reset();
  lines.reset();
  itemLines.reset();
}

bool FindIssuedInvoiceHeaderIn(std::string_view ident, tSoubor* headers, TIssuedInvoiceHeaderRec& header) {
  header = TIssuedInvoiceHeaderRec{};
  if (!headers) return false;
  return FindHeaderByIdent(*headers, ident, header);
}

bool ReadIssuedInvoiceHeader(std::string_view ident, tSoubor* headers, TIssuedInvoiceHeaderRec& header) {
  if (headers) return FindIssuedInvoiceHeaderIn(ident, headers, header);
  std::unique_ptr<tZahlFakt> own;
  if (!OpenInto(own, 1, 1)) {
    header = TIssuedInvoiceHeaderRec{};
    return false;
  }
  return FindIssuedInvoiceHeaderIn(ident, own.get(), header);
}

bool ReadIssuedInvoiceLine(std::string_view ident, tSoubor* lines, TIssuedInvoiceLineRec& line) {
  line = TIssuedInvoiceLineRec{};
  std::unique_ptr<tFileFAPO> own;
  // GivenOrOpened returns the caller's file, or opens one into own, which is freed when the
  // function returns.
  lines = GivenOrOpened(lines, own);
  if (!lines) return false;
  // Only lines with TypRadku 4 qualify; FirstLineOf stops at the first one for the identification.
  const bool found = FirstLineOf(*lines, ident, line, [](const TIssuedInvoiceLineRec& l) { return l.UR.TypRadku == 4; });
  // Cleared again on a miss, so nothing FirstLineOf may have written while searching is left in
  // the record.
  if (!found) line = TIssuedInvoiceLineRec{};
  return found;
}

char IssuedInvoiceStatusMark(const TIssuedInvoiceHeaderRec& header) {
  // The trailing false is fixed for issued invoices; the other arguments come straight from the
  // header.
  return InvoiceStatusMark(header.TYP, header.PRIZNAK_ZAPOCTU, header.ExportOut, header.Nenabizet_k_zapoctu, false);
}

}  // namespace qir
