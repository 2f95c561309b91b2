// The books of issued invoices as the code lists read and pick them. They
// belong to the invoicing subsystem (invoices/), which lies above the code
// lists and fills this port at start-up; while an entry is empty it answers
// as for no book.
#pragma once

#include <cstdint>
#include <functional>

#include "records/InvoiceBookRecords.h"

namespace qir {

struct tInvoiceBookPort {
  // The book of that number (the record cleared first); false when none.
  std::function<bool(std::uint16_t book, TIssuedInvoiceBookRecord& record)> ReadIssuedInvoiceBook;
  // The picker of the books of a kind and type; on a choice the number (and
  // the record, when asked for) is handed back.
  std::function<bool(std::uint8_t kind, std::uint8_t type, std::uint16_t& book, TIssuedInvoiceBookRecord* record)>
      SelectIssuedInvoiceBookOfKind;
};
inline tInvoiceBookPort InvoiceBookPort;

// The entries through the port.
bool ReadIssuedBook(std::uint16_t book, TIssuedInvoiceBookRecord& record);
bool SelectIssuedBookOfKind(std::uint8_t kind, std::uint8_t type, std::uint16_t& book,
                            TIssuedInvoiceBookRecord* record);

}  // namespace qir
