/*
 * Defines the payment-order writers this version cannot write. Each macro expands to a function
 * with the writer's signature; its arguments are ignored, so no dialog opens and no file is
 * touched. NotAvailable builds the error text around the format name, shows it with "Funkce
 * končí." and returns false. Four stubs are defined: two CSV writers, one fixed-record writer and
 * one SWIFT MT100 writer.
 */
#include "bank/workflow/PendingWriters.h"

#include "base/Cp1250.h"
#include "base/UiPort.h"

namespace qir {

namespace {

bool NotAvailable(std::string_view format) {
  Str text = "Výstupní soubor do banky ve formátu "_w;
  text += format;
  text += " tato verze programu nezpracovává."_w;
  Ui().ShowMessage(MessageKind::Error, text, "Funkce končí."_w);
  return false;
}

}  // namespace

// The plain form matches writers called with the chosen orders, both order files, the parameters
// and the creation date. The _CODE form adds the bank code.
#define QIR_PENDING_WRITER(name, format)                                                                    \
  bool name(const tCollection&, TPaymentOrderHeadersFile&, TPaymentOrderLinesFile&, const TBankParamBlock&, \
            str10&) {                                                                                       \
    return NotAvailable(format);                                                                            \
  }
#define QIR_PENDING_WRITER_CODE(name, format)                                                               \
  bool name(const tCollection&, TPaymentOrderHeadersFile&, TPaymentOrderLinesFile&, const TBankParamBlock&, \
            str10&, std::string_view) {                                                                     \
    return NotAvailable(format);                                                                            \
  }

// The two CSV writers show the same message; only the function name tells them apart.
QIR_PENDING_WRITER(WritePaymentOrdersCsvErb1, "CSV")
QIR_PENDING_WRITER(WritePaymentOrdersCsvErb2, "CSV")
QIR_PENDING_WRITER(WritePaymentOrdersFixedGemf, "pevných záznamů"_w)
QIR_PENDING_WRITER_CODE(WritePaymentOrdersMt100Mccfa, "SWIFT MT100")

}  // namespace qir
