/*
 * Defines the statement readers this version cannot read. Each macro expands to a function with a
 * reader's signature whose parameters are unnamed and ignored. NotAvailable shows an error naming
 * the format, followed by "Funkce končí.", and returns false. The three stubs here are
 * ReadStatementRecordsSg, ReadStatementKvCob and ReadStatementFv5Cnb.
 */
#include "bank/workflow/PendingReaders.h"

#include "base/Cp1250.h"
#include "base/Str.h"
#include "base/UiPort.h"

namespace qir {

namespace {

bool NotAvailable(std::string_view format) {
  Str text = "Vstupní soubor z banky ve formátu "_w;
  text += format;
  text += " tato verze programu nezpracovává."_w;
  Ui().ShowMessage(MessageKind::Error, text, "Funkce končí."_w);
  return false;
}

}  // namespace

// The three forms differ only in their last parameter: none, a bank code, or a print-only flag.
// They match the one-argument declarations of the same names.
#define QIR_PENDING_READER(name, format)                                          \
  bool name(TStatementHeaderFile&, TStatementLineFile&, const TBankParamBlock&) { \
    return NotAvailable(format);                                                  \
  }
#define QIR_PENDING_READER_CODE(name, format)                                                       \
  bool name(TStatementHeaderFile&, TStatementLineFile&, const TBankParamBlock&, std::string_view) { \
    return NotAvailable(format);                                                                    \
  }
#define QIR_PENDING_READER_PRINT(name, format)                                          \
  bool name(TStatementHeaderFile&, TStatementLineFile&, const TBankParamBlock&, bool) { \
    return NotAvailable(format);                                                        \
  }

// The format text goes into the middle of the message, e.g. "... ve formátu KV tato verze ...".
QIR_PENDING_READER(ReadStatementRecordsSg, "číslovaných záznamů"_w)
QIR_PENDING_READER(ReadStatementKvCob, "KV")
QIR_PENDING_READER_PRINT(ReadStatementFv5Cnb, "FV5")

}  // namespace qir
