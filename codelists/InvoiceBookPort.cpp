/*
 * Forwards invoice-book reads and picks to the port's entries, answering false while an entry is
 * empty.
 */
#include "codelists/InvoiceBookPort.h"

namespace qir {

bool ReadIssuedBook(std::uint16_t book, TIssuedInvoiceBookRecord& record) {
  // Cleared before the call, so an empty port or a failed read leaves no values from earlier.
  record = TIssuedInvoiceBookRecord{};
  return InvoiceBookPort.ReadIssuedInvoiceBook && InvoiceBookPort.ReadIssuedInvoiceBook(book, record);
}

bool SelectIssuedBookOfKind(std::uint8_t kind, std::uint8_t type, std::uint16_t& book,
                            TIssuedInvoiceBookRecord* record) {
  return InvoiceBookPort.SelectIssuedInvoiceBookOfKind &&
         InvoiceBookPort.SelectIssuedInvoiceBookOfKind(kind, type, book, record);
}

}  // namespace qir
