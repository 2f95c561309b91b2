// The SIPO import of the accounting document: the payments of the post's
// collection file become payment lines of issued invoices (the member
// TAcctDocLines::ImportSipo of documents/U_Radky.h runs it).
//
// A line of the file, by column: 1-6 the first field (an empty one skips the
// line), 7-16 the payer's SIPO number, 17-22 the period MMRRRR, 23-25 unused,
// 26-34 the amount with a decimal comma ("-" anywhere: negative), 35-44 the
// payment date; the rest is ignored. The payments of the chosen date range
// are processed in the order of date, SIPO number and amount text.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/Str.h"
#include "records/FieldDict.h"

namespace qir {

class TAcctDocLines;

// One payment of the file, the 58-byte record of the work file.
#define QIR_tSipoPaymentRec(X)       \
  X(FIELD, f6, "f6", STR<6>)         \
  X(FIELD, SIPO, "SIPO", STR<10>)    \
  X(FIELD, MMRRRR, "MMRRRR", STR<6>) \
  X(FIELD, f1, "f1", STR<3>)         \
  X(FIELD, f9, "f9", STR<9>)         \
  X(FIELD, Castka, "Castka", DOUBLE) \
  X(FIELD, Datum, "Datum", STR<10>)
QIR_RECORD(tSipoPaymentRec, QIR_tSipoPaymentRec);

// The fields of one line; false for a line whose first field is blank. A
// short line gives empty fields and the amount 0.
bool ReadSipoLine(std::string_view line, tSipoPaymentRec& payment);
// yyyymmdd of the payment date, spaces read as zeros; 0 when unreadable.
std::int32_t SipoPaymentDate(const tSipoPaymentRec& payment);
// The 29-character key of the work file: the date in 10 digits, the SIPO
// number padded to 10, the amount text.
Str SipoWorkKey(const tSipoPaymentRec& payment);
// The note of every line a payment makes.
Str SipoPaymentNote(const tSipoPaymentRec& payment);
// The note's end when the payment differs from the unpaid amount.
Str SipoDifferenceNote(double unpaid, double paid);

// The dialog "Zadejte soubor se vstupními daty [SIPO.txt]": the date range
// (the working date's month by default, as yyyymmdd) and the file. False on
// Esc and, after its message, for a file that does not exist.
bool AskSipoImport(Str& fileName, std::int32_t& from, std::int32_t& to);

// The import of the file's payments from `from` to `to` (both included)
// into the lines; every refusal is shown and writes nothing.
void ImportSipoFile(TAcctDocLines& lines, std::string_view fileName, std::int32_t from, std::int32_t to);

}  // namespace qir
