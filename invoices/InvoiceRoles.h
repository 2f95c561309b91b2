// The two sides of an invoice as one shape: the issued invoices of the
// invoicing module (FAHL, FaUF, FAPO) and the received invoices of the
// liquidation module (LFHL, LFUF, LFPO). A step that both sides take is
// written once over a role; the role names the side's records, file objects
// and the fields whose names differ (h.*Role::Total is CastkaCelkem on the
// issued side, CASTKA_CELKEM on the received one). Fields both records name
// alike (VAR_SYM, TYP, FORM_UHR, CASTKA_PRIKAZU, NEZAPLACENO_CIZI_MENA,
// PLNE_UHRAZENO, PRSPLATNOST, PS, UHRADA_MENA, MENA, DD_ZFa, ...) are read
// by their names.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/Cp1250.h"
#include "base/DocIdent.h"
#include "base/Text.h"
#include "records/InvoicePaymentRecords.h"
#include "records/InvoiceRecords.h"

namespace qir {

class tZahlFakt;
class tFileLH;
class tFileFaUF;
class tFileLFUF;
class tFileFAPO;
class tFileLFPO;

// What a role names, one row each: kind, name, issued side, received side.
// TYPE rows are the side's records and file objects, HEADER and PAYMENT rows
// the fields of the header and payment records whose names differ.
#define QIR_INVOICE_ROLE(X)                                              \
  X(TYPE, Header, TIssuedInvoiceHeaderRec, TReceivedInvoiceHeaderRec)    \
  X(TYPE, Payment, TIssuedInvoicePaymentRec, TReceivedInvoicePaymentRec) \
  X(TYPE, Line, TIssuedInvoiceLineRec, TReceivedInvoiceLineRec)          \
  X(TYPE, HeaderFile, tZahlFakt, tFileLH)                                \
  X(TYPE, PaymentFile, tFileFaUF, tFileLFUF)                             \
  X(TYPE, LineFile, tFileFAPO, tFileLFPO)                                \
  X(HEADER, Ident, Identifikace, IDENTIFIKACE)                           \
  X(HEADER, Book, KnihaVF, KFD)                                          \
  X(HEADER, Currency, NazevMeny, NAZEV_MENY)                             \
  X(HEADER, Total, CastkaCelkem, CASTKA_CELKEM)                          \
  X(HEADER, Rate, Kurz, KURZ)                                            \
  X(HEADER, Units, MnozstviKurzu, MNOZSTVI_KURZU)                        \
  X(HEADER, Unpaid, NezaplacenaCastka, CASTKA_NEZAPL)                    \
  X(HEADER, Storno, Storno, STORNO)                                      \
  X(HEADER, StornoIdent, IdStorno, STORNO_IDENTIFIKACE)                  \
  X(HEADER, PartnerCode, Partner, MATCH_DODAV)                           \
  X(HEADER, Integrated, ImportUcto, IMPORT_UCTO)                         \
  X(PAYMENT, PaidInvoice, IdentifikaceFa, IDENTIFIKACE_FA)               \
  X(PAYMENT, InvoiceNumber, CisloFa, CISLO_FA)                           \
  X(PAYMENT, PayingDoc, IdentifikaceUD, IDENTIFIKACE_UD)                 \
  X(PAYMENT, PayingLine, RadekUD, RADEK_UD)                              \
  X(PAYMENT, Paid, Uhrada, UHRADA)                                       \
  X(PAYMENT, PaidOn, Datum, DATUM)                                       \
  X(PAYMENT, PayerCode, ODBERATEL_MATCH_CODE, DODAVATEL_MATCH_CODE)      \
  X(PAYMENT, PayerName, ODBERATEL_NAZ_FIRM1, DODAVATEL_NAZ_FIRM1)

#define QIR_ROLE_TYPE(name, type) using name = type;
#define QIR_ROLE_HEADER(name, field) static constexpr auto name = &Header::field;
#define QIR_ROLE_PAYMENT(name, field) static constexpr auto name = &Payment::field;
#define QIR_ISSUED_SIDE(kind, name, issued, received) QIR_ROLE_##kind(name, issued)
#define QIR_RECEIVED_SIDE(kind, name, issued, received) QIR_ROLE_##kind(name, received)

struct tIssuedInvoiceRole {
  static constexpr bool Issued = true;
  QIR_INVOICE_ROLE(QIR_ISSUED_SIDE)
  // The partner's name lines 1 to 3.
  static const str30& PartnerName(const Header& h, int line = 1) {
    return line == 1 ? h.ODB1a : line == 2 ? h.ODB1b : h.ODB1c;
  }
  // The invoice and its payment in the lock messages.
  static constexpr std::string_view LockedInvoice = "Fakturu vydanou ("_w;
  static constexpr std::string_view LockedPayment = "Úhradu faktury vydané ("_w;
};

struct tReceivedInvoiceRole {
  static constexpr bool Issued = false;
  QIR_INVOICE_ROLE(QIR_RECEIVED_SIDE)
  static const str30& PartnerName(const Header& h, int line = 1) { return h.NAZ_FIRM_DOD[line - 1]; }
  static constexpr std::string_view LockedInvoice = "Fakturu došlou ("_w;
  static constexpr std::string_view LockedPayment = "Úhradu faktury došlé ("_w;
};

// The information that the invoice `ident` is locked elsewhere and its payment
// will not be made (or, for a cancel, not undone).
template <class Role>
std::string InvoiceLockedMessage(std::string_view ident, bool cancel) {
  return JoinText("UPOZORNĚNÍ !\x0e"_w, Role::LockedInvoice, FormatDocIdentByMask(ident, "*"),
                  ") nelze zamknout !\r"_w,
                  cancel ? "Úhrada faktury nebude zrušena."_w : "Úhrada faktury nebude provedena."_w);
}

#undef QIR_ROLE_TYPE
#undef QIR_ROLE_HEADER
#undef QIR_ROLE_PAYMENT
#undef QIR_ISSUED_SIDE
#undef QIR_RECEIVED_SIDE

}  // namespace qir
