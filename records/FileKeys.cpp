/*
 * Builds the index key string of a record of a shared data file from the file's four-letter code
 * and an index number. A table made once maps each code to a composition per index: a list of
 * parts applied in order to fields of the record buffer, or a custom routine where the record or
 * the installation decides the form. Fields given by name are placed when the table is built: the
 * file's description routine is run into a collector, and the widths of the preceding fields are
 * summed. Fields of other modules' files are given by byte position. BuildFileKey chooses the
 * composition, appends its parts and cuts the result. FileKeyReadsField tells whether a field can
 * take part in a key, and tKeyedFile exposes both for a code and directory.
 */
#include "records/FileKeys.h"

#include <array>
#include <cstring>
#include <vector>

#include "base/AcctValues.h"
#include "base/Dates.h"
#include "base/DocIdent.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "records/AcctDocRecs.h"
#include "records/AddressRecs.h"
#include "records/CashDeskRecords.h"
#include "records/CodeListRecords.h"
#include "records/CodeListRecs.h"
#include "records/InvoiceBookRecords.h"
#include "records/InvoicePaymentRecords.h"
#include "records/InvoiceRecords.h"
#include "records/KeyCatalog.h"
#include "records/PapRecords.h"
#include "records/Paths.h"
#include "records/PaymentOrderRecords.h"
#include "records/RecordIndex.h"

namespace qir {

namespace {

// The record units whose fields the compositions name. Listing them here
// also links them wherever keys are built.
const tRecordIndexRows* const kKeyedRecordUnits[] = {
    &kAcctDocRecordRows,      &kAddressRecordRows,     &kCodeListRecordRows,
    &kBankRecordRows,         &kPapRecordRows,         &kCashDeskRecordRows,
    &kInvoiceRecordRows,      &kInvoiceBookRecordRows, &kInvoicePaymentRecordRows,
    &kPaymentOrderRecordRows,
};

// --- fields -----------------------------------------------------------------

enum class tKind : std::uint8_t { None, Text, Byte, Word, Long, Real, Single, Bool };

// A field of a composition: named (resolved in the code's field list on
// first use) or at a byte position with its type (files of other modules).
struct tField {
  // Empty for a field given by position. Pos stays -1 until resolution finds the name, and an
  // unresolved field reads as empty text or zero.
  std::string_view Name;
  int Pos = -1;
  tKind Kind = tKind::None;
  // Resolution sets the declared string length here. A field given by position keeps 255, so only
  // its own length byte limits what is read.
  int Capacity = 255;  // of a text

  tField() = default;
  // Not explicit, so the table can write a plain field name wherever a tField is expected.
  tField(const char* name) : Name(name) {}
  tField(int pos, tKind kind) : Pos(pos), Kind(kind) {}
};

// Helpers for fields of other modules' files: a byte position and a type, with no name to resolve.
// DoubleAt reads an 8-byte double.
tField TextAt(int pos) { return {pos, tKind::Text}; }
tField ByteAt(int pos) { return {pos, tKind::Byte}; }
tField WordAt(int pos) { return {pos, tKind::Word}; }
tField LongAt(int pos) { return {pos, tKind::Long}; }
tField DoubleAt(int pos) { return {pos, tKind::Real}; }

// Reads the fields of one record buffer.
class tReader {
 public:
  explicit tReader(const void* record) : rec_(static_cast<const std::uint8_t*>(record)) {}

  // A text field is a length byte followed by its characters, and the length is capped by the
  // capacity. A field that is not text, or is unresolved, gives an empty view.
  std::string_view Text(const tField& f) const {
    if (f.Kind != tKind::Text || f.Pos < 0) return {};
    const std::uint8_t* p = rec_ + f.Pos;
    return {reinterpret_cast<const char*>(p + 1),
            std::min<std::size_t>(p[0], static_cast<std::size_t>(f.Capacity))};
  }

  // Only byte, boolean, word and 32-bit fields give a value; text and real fields give 0. memcpy
  // reads the packed bytes without an alignment requirement.
  std::int64_t Integer(const tField& f) const {
    if (f.Pos < 0) return 0;
    const std::uint8_t* p = rec_ + f.Pos;
    switch (f.Kind) {
      case tKind::Byte:
        return p[0];
      case tKind::Bool:
        return p[0] != 0 ? 1 : 0;
      case tKind::Word: {
        std::uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
      }
      case tKind::Long: {
        std::int32_t v;
        std::memcpy(&v, p, 4);
        return v;
      }
      default:
        return 0;
    }
  }

  // Integer kinds fall through to Integer, so an integer field can also feed a real-valued part
  // such as Descending.
  double Real(const tField& f) const {
    if (f.Pos < 0) return 0;
    const std::uint8_t* p = rec_ + f.Pos;
    if (f.Kind == tKind::Real) {
      double v;
      std::memcpy(&v, p, 8);
      return v;
    }
    if (f.Kind == tKind::Single) {
      float v;
      std::memcpy(&v, p, 4);
      return v;
    }
    return static_cast<double>(Integer(f));
  }

  // The number with leading zeros to at least n digits, by the field's type.
  Str Digits(const tField& f, int n) const {
    // The width of the zero-padded text follows the field's type: a word 42 with n 4 gives "0042".
    const std::int64_t v = Integer(f);
    switch (f.Kind) {
      case tKind::Byte:
      case tKind::Bool:
        return ByteToStrZ(static_cast<std::uint8_t>(v), n);
      case tKind::Word:
        return WordToStrZ(static_cast<std::uint16_t>(v), n);
      default:
        return LongToStrZ(static_cast<std::int32_t>(v), n);
    }
  }

  // Six consecutive words from the field on (a time stamp).
  bool AllZeroFrom(const tField& f) const {
    // An unresolved field counts as empty, so PairingMark then writes "N".
    if (f.Pos < 0) return true;
    tPairingMark mark{};
    std::memcpy(mark.data(), rec_ + f.Pos, sizeof mark);
    return RecordIsEmpty(mark);
  }

  // An unchecked raw byte of the record, read by the custom compositions at fixed positions.
  std::uint8_t ByteOf(int pos) const { return rec_[pos]; }

 private:
  const std::uint8_t* rec_;
};

// --- parts --------------------------------------------------------------------

enum class tOp : std::uint8_t {
  Key,             // CollationKey(F, n)
  Digits,          // F with leading zeros to at least n digits
  DigitsCut,       // the same through CollationKey at width n
  Left,            // AlignStr(F, n, space, left)
  Pad,             // PadRight(F, n)
  Stored,          // F unchanged
  Char,            // the n-th character of F
  DocNumber,       // characters 11 to 15 of F
  DocNumberOrGap,  // the same, or 5 spaces when F is empty
  Date,            // DateToLong(F) in n digits
  OrderKey,        // DocIdentOrderKey(F)
  KindOrderKey,    // KindDocIdentOrderKey(F0 1 digit + F1)
  SeriesNumber,    // DocIdentSeriesNumber(F)
  Descending,      // 2147483647 - F at 2 decimals, right-aligned in 20
  Account,         // (F0 3 digits + F1 3 digits) key 6
  IssuedPaid,      // issued invoice: paid flag
  ReceivedPaid,    // received invoice: paid flag
  PairingMark,     // "S" paired, "N" not (six words from F0)
  Spaces,          // n spaces
};

// Up to four fields per part. Unused slots keep the default: no name and Pos -1.
struct tPart {
  tOp Op;
  int N = 0;
  std::array<tField, 4> F{};
};

// Builders for table rows; N is the width, digit count or character number, depending on the
// operation.
tPart Key(tField f, int n) { return {tOp::Key, n, {f}}; }
tPart Digits(tField f, int n) { return {tOp::Digits, n, {f}}; }
tPart DigitsCut(tField f, int n) { return {tOp::DigitsCut, n, {f}}; }
tPart Left(tField f, int n) { return {tOp::Left, n, {f}}; }
tPart Pad(tField f, int n) { return {tOp::Pad, n, {f}}; }
tPart Stored(tField f) { return {tOp::Stored, 0, {f}}; }
tPart CharOf(tField f, int k) { return {tOp::Char, k, {f}}; }
tPart DocNumber(tField f) { return {tOp::DocNumber, 0, {f}}; }
tPart DocNumberOrGap(tField f) { return {tOp::DocNumberOrGap, 0, {f}}; }
tPart Date(tField f, int n) { return {tOp::Date, n, {f}}; }
tPart OrderKey(tField f) { return {tOp::OrderKey, 0, {f}}; }
tPart KindOrderKey(tField kind, tField ident) { return {tOp::KindOrderKey, 0, {kind, ident}}; }
tPart SeriesNumber(tField f) { return {tOp::SeriesNumber, 0, {f}}; }
tPart Descending(tField f) { return {tOp::Descending, 0, {f}}; }
tPart Account(tField se, tField ae) { return {tOp::Account, 0, {se, ae}}; }
tPart IssuedPaid() {
  // The field order matters to Append: F0 is the paid flag, F1 the currency name, F2 the unpaid
  // amount and F3 the unpaid amount in foreign currency.
  return {tOp::IssuedPaid, 0, {"PLNE_UHRAZENO", "NazevMeny", "NezaplacenaCastka", "NEZAPLACENO_CIZI_MENA"}};
}
tPart ReceivedPaid() {
  // F0 is the currency name, F1 the unpaid amount and F2 the unpaid amount in foreign currency, as
  // Append reads them for ReceivedPaid.
  return {tOp::ReceivedPaid, 0, {"NAZEV_MENY", "CASTKA_NEZAPL", "NEZAPLACENO_CIZI_MENA"}};
}
tPart PairingMark(tField first) { return {tOp::PairingMark, 0, {first}}; }
tPart Spaces(int n) { return {tOp::Spaces, n, {}}; }

// Appends one part's text to the key being built. Missing fields read as empty or zero, so a
// padded part still fills its width.
void Append(const tReader& r, const tPart& p, std::string& out) {
  const tField& f = p.F[0];
  switch (p.Op) {
    case tOp::Key:
      out += CollationKey(r.Text(f), p.N).view();
      break;
    case tOp::Digits:
      out += r.Digits(f, p.N).view();
      break;
    case tOp::DigitsCut:
      // The zero-padded digits are passed through CollationKey at width n, the same treatment a
      // text key gets.
      out += CollationKey(r.Digits(f, p.N), p.N).view();
      break;
    case tOp::Left:
      out += AlignStr(r.Text(f), p.N, ' ', 0).view();
      break;
    case tOp::Pad:
      out += PadRight(r.Text(f), p.N).view();
      break;
    case tOp::Stored:
      out += r.Text(f);
      break;
    case tOp::Char: {
      // A text too short for the character gives a space, so that the parts
      // after it keep their columns.
      const std::string_view t = r.Text(f);
      // N counts from 1: CharOf(ident, 7) takes the seventh character.
      out +=
          static_cast<std::size_t>(p.N) <= t.size() && p.N >= 1 ? t[static_cast<std::size_t>(p.N - 1)] : ' ';
      break;
    }
    case tOp::DocNumber: {
      const std::string_view t = r.Text(f);
      // A text of 10 characters or fewer adds nothing. A 15-character text adds its last five.
      if (t.size() > 10) out += t.substr(10, 5);
      break;
    }
    case tOp::DocNumberOrGap: {
      const std::string_view t = r.Text(f);
      // An empty text gives five spaces. A text of 1 to 10 characters adds nothing, as in
      // DocNumber.
      if (t.empty())
        out += "     ";
      else if (t.size() > 10)
        out += t.substr(10, 5);
      break;
    }
    case tOp::Date:
      // The date text becomes a number through DateToLong and is zero-padded to n digits.
      out += LongToStrZ(DateToLong(r.Text(f)), p.N).view();
      break;
    case tOp::OrderKey:
      out += DocIdentOrderKey(r.Text(f)).view();
      break;
    case tOp::KindOrderKey: {
      // The kind's digits come first and the identification follows: kind 2 and identification "X"
      // form "2X" before DocIdentOrderKey-style ordering is applied.
      Str ident = r.Digits(f, 1);
      ident += r.Text(p.F[1]);
      out += KindDocIdentOrderKey(ident).view();
      break;
    }
    case tOp::SeriesNumber:
      out += DocIdentSeriesNumber(r.Text(f)).view();
      break;
    case tOp::Descending:
      // A larger amount gives a smaller value, so the index runs from the largest amount down. An
      // amount of 1000.00 is written as 2147482647.00, right-aligned in 20 characters.
      out += RealToStr(20, 2, Rounded(2, 2147483647.0 - r.Real(f))).view();
      break;
    case tOp::Account: {
      // Each half is padded to three digits: 321 and 5 form "321005", which then goes through
      // CollationKey at width 6.
      Str acct = r.Digits(f, 3);
      acct += r.Digits(p.F[1], 3).view();
      out += CollationKey(acct, 6).view();
      break;
    }
    case tOp::IssuedPaid: {
      // Paid when the flag is set, or when AmountIsZero judges the unpaid amounts to be zero for
      // the currency.
      const bool paid =
          r.Integer(p.F[0]) != 0 || AmountIsZero(r.Text(p.F[1]), 0, r.Real(p.F[3]), r.Real(p.F[2]));
      out += paid ? '1' : '0';
      break;
    }
    case tOp::ReceivedPaid:
      out += AmountIsZero(r.Text(f), 0, r.Real(p.F[2]), r.Real(p.F[1])) ? '1' : '0';
      break;
    case tOp::PairingMark:
      // "N" when all six words from the field on are zero, "S" otherwise.
      out += r.AllZeroFrom(f) ? 'N' : 'S';
      break;
    case tOp::Spaces:
      out.append(static_cast<std::size_t>(p.N), ' ');
      break;
  }
}

// Lets the custom compositions reuse the same parts as the table rows.
void AppendAll(const tReader& r, std::initializer_list<tPart> parts, std::string& out) {
  for (const tPart& p : parts) Append(r, p, out);
}

// --- compositions whose choice depends on the record or the installation ----

// Warehouse document header, index 3: the date of taxable supply for a VAT
// payer's document with the flag at 22, else the document date.
void WarehouseHeaderKey3(const tReader& r, std::string& out) {
  // Depends on the installation record as well as the record, so the same record can give a
  // different key under another installation.
  const bool taxDate = DataInstallRecord.PlatceDPH && r.ByteOf(22) == 1;
  AppendAll(r, {Key(TextAt(189), 30), Key(TextAt(178), 10), Date(TextAt(taxDate ? 722 : 367), 1)}, out);
}

// Warehouse document line, index 3: a space for a line of kind 1..255, else
// "P" when the difference at the line's decimals is not positive, "C" when it is.
void WarehouseLineKey3(const tReader& r, std::string& out) {
  // The byte at 482 is written as two digits before it decides the last character. Only a zero
  // there leads on to the P/C test.
  AppendAll(r, {Digits(WordAt(421), 4), Digits(ByteAt(482), 2)}, out);
  if (r.ByteOf(482) != 0) {
    out += ' ';
    return;
  }
  // The difference is rounded to the number of decimals held in the byte at 425.
  const double diff = Rounded(r.ByteOf(425), r.Real(DoubleAt(335)) - r.Real(DoubleAt(383)));
  out += diff <= 0 ? 'P' : 'C';
}

// Stock card, index 4: by bar code when the installation keeps bar codes.
void StockCardKey4(const tReader& r, std::string& out) {
  // The first character of the installation's bar-code setting chooses between the two orders.
  if (DataInstallRecord.SKLAD_CarovyKod.At(1) == '1')
    AppendAll(r, {Digits(WordAt(36), 4), Key(TextAt(321), 30), Key(TextAt(0), 14), Key(TextAt(15), 20)}, out);
  else
    AppendAll(r, {Digits(WordAt(36), 4), Key(TextAt(158), 30), Key(TextAt(15), 20), Key(TextAt(0), 14)}, out);
}

// Sales document header, index 5: dated when the byte at 8 is "R".
void SalesHeaderKey5(const tReader& r, std::string& out) {
  // Any other value of the byte at 8 gives only the name part, with no date.
  if (r.ByteOf(8) == 'R')
    AppendAll(r, {Date(TextAt(605), 8), Key(TextAt(162), 30)}, out);
  else
    AppendAll(r, {Key(TextAt(162), 30)}, out);
}

// --- the table ------------------------------------------------------------------

using tCustom = void (*)(const tReader&, std::string&);

// A row with this index serves every index number that has no row of its own.
inline constexpr int kAnyIndex = -32768;  // every index (but -1) without its own row

// Either Parts or Custom is used. AtMost cuts the finished key, for example to 55 for the rows
// whose identification is followed by a line number.
struct tIndexKey {
  int Index = 0;
  std::vector<tPart> Parts;
  std::size_t AtMost = 255;
  tCustom Custom = nullptr;

  tIndexKey(int index, std::vector<tPart> parts, std::size_t atMost = 255)
      : Index(index), Parts(std::move(parts)), AtMost(atMost) {}
  tIndexKey(int index, tCustom custom) : Index(index), Custom(custom) {}
};

struct tFileKeys {
  std::string_view Code;
  std::vector<tIndexKey> Keys;
  // Filled once in Table(), so lookups do not normalise the table's codes again on every call.
  Str Normal{};  // the code as lookups compare it
};

// The first group names its fields; resolution compares names upper-cased with UpperStrCz, so
// "Identifikace" and "IDENTIFIKACE" find the same column. The second group gives byte positions.
std::vector<tFileKeys> MakeTable() {
  const tField ident = "Identifikace";
  const tField IDENT = "IDENTIFIKACE";
  return {
      // Files whose records the field dictionary describes.
      {"Roz",
       {{1, {Account("SE", "AE")}},
        {2, {Key("NAZ_UCT", 30), Account("SE", "AE")}},
        {3, {Key("STAT_ANAL", 10), Account("SE", "AE")}}}},
      {"DPH_", {{1, {Digits("DRUH_ZDPL", 3)}}, {2, {Key("NAZEV_ZDPL", 70), Digits("DRUH_ZDPL", 3)}}}},
      {"Stre", {{1, {DigitsCut("STRED", 5)}}, {2, {Key("NAZ_STRED", 30), DigitsCut("STRED", 5)}}}},
      {"DrDo",
       {{1, {DigitsCut("CIS_DR_DOKL", 4)}}, {2, {Key("POPIS_DR_DOKL", 30), DigitsCut("CIS_DR_DOKL", 4)}}}},
      {"MENY", {{kAnyIndex, {Key("Mena", 3)}}}},
      {"KURZ", {{1, {Key("Mena", 3), Digits("ZeDneL", 10)}}, {2, {Digits("ZeDneL", 8), Key("Mena", 3)}}}},
      {"EXAD",
       {{1, {Key("MESTO_FIRM", 25)}},
        {2, {Key("NAZ_FIRM1", 30)}},
        {3, {Key("MATCH_CODE", 10)}},
        {4, {Key("PSC_FIRM", 10)}},
        {5, {Key("ICO", 10)}},
        {6, {Key("DIC_FIRM", 15)}},
        {7, {Key("PRIJEM1", 30), Key("PRIJEM2", 30), Key("PRIJEM3", 30), Key("PRIJEM4", 30)}},
        {8, {Key("SPZvozu", 10), Key("MATCH_CODE", 10)}},
        {9, {Key("SIPO", 20), Key("MATCH_CODE", 10)}}}},
      {"VLAD", {{1, {Key("MATCH_CODE", 10)}}, {2, {Key("NAZ_FIRM1", 30)}}}},
      {"POKL", {{kAnyIndex, {Digits("Pokladna", 4)}}}},
      {"POPr", {{1, {Digits("Cislo", 6)}}, {2, {Key("Nazev", 3)}}}},
      {"PCUP", {{1, {Digits("Cislo", 6)}}, {2, {Key("UCEL_PLATBY", 50)}}}},
      {"PDHl",
       {{1, {Stored(ident)}},
        {2, {SeriesNumber(ident)}},
        {3, {Key("Firma", 30), Key("Adresa", 30), Key("Mesto", 25), Key("Ucel_Platby", 50), Stored(ident)}},
        {4, {Key("Ucel_Platby", 50), Key("Firma", 30), Key("Adresa", 30), Key("Mesto", 25), Stored(ident)}}}},
      {"PDPo", {{kAnyIndex, {Stored(ident), Digits("Radek", 5)}, 55}}},
      {"FAHL",
       {{1, {Stored(ident)}},
        {2, {OrderKey(ident)}},
        {3, {IssuedPaid(), Key("ODB1a", 30), Key("VAR_SYM", 10), CharOf(ident, 7), Stored(ident)}},
        {4, {Key("VAR_SYM", 10)}},
        {5, {IssuedPaid(), Key("VAR_SYM", 10), CharOf(ident, 7), Stored(ident)}},
        {6, {Key("ODB1a", 30), Key("Partner", 10), Stored(ident)}},
        {7, {Descending("NezaplacenaCastka"), Stored(ident)}, 55}}},
      {"FAPO", {{kAnyIndex, {Stored(ident), Digits("Radek", 5)}, 55}}},
      {"FAFP", {{kAnyIndex, {Stored(ident), Digits("Radek", 5)}, 55}}},
      {"FKFV", {{kAnyIndex, {Digits("Cislo", 4)}}}},
      {"FCFP", {{1, {Digits("CisloFP", 6)}}, {2, {Key("Nazev", 50), Digits("CisloFP", 6)}}}},
      {"FaUF",
       {{1, {Left("IdentifikaceFa", 15), Left("IdentifikaceUD", 15), Digits("RadekUD", 5)}},
        {2,
         {Digits("TYP", 1), Key("MENA", 3), Key("ODBERATEL_NAZ_FIRM1", 30), Key("ODBERATEL_MATCH_CODE", 10),
          Key("CisloFa", 10)}}}},
      {"FaZF",
       {{1,
         {Left("IdentifikaceFa", 15), Left("IdentifikaceZFa", 15), Left("DokladUhrady", 15),
          Digits("RadekUhrady", 5)}},
        {2, {Key("HS", 18), Key("Partner", 10)}},
        {3,
         {Left("IdentifikaceZFa", 15), Left("IdentifikaceFa", 15), Left("DokladUhrady", 15),
          Digits("RadekUhrady", 5)}}}},
      {"LFHL",
       {{1, {Stored(IDENT)}},
        {2, {OrderKey(IDENT)}},
        {3, {ReceivedPaid(), Key("NAZ_FIRM1_DOD", 30), Key("VAR_SYM", 10), Spaces(5), Stored(IDENT)}},
        {4, {Key("VAR_SYM", 10)}},
        {5, {Date("DATUM_SPLATNOSTI", 10), Stored(IDENT)}, 55},
        {6, {ReceivedPaid(), Key("VAR_SYM", 10), Stored(IDENT)}},
        {7, {Key("NAZ_FIRM1_DOD", 30), Key("MATCH_DODAV", 10), Stored(IDENT)}},
        {8, {Descending("CASTKA_NEZAPL"), Stored(IDENT)}, 55}}},
      {"LFPO",
       {{1, {Stored(IDENT), Digits("RADEK", 5)}, 55},
        {2,
         {Pad("ZALOHA_IDENTIFIKACE", 15), Pad(IDENT, 15), Digits("RADEK", 5), Pad("ZALOHA_DOKLADUHRADY", 15),
          Digits("ZALOHA_RADEKUHRADY", 5)}}}},
      {"LKFD", {{kAnyIndex, {Digits("CISLO", 4)}}}},
      {"LCFP", {{1, {Digits("CISLO_LP", 6)}}, {2, {Key("NAZEV", 30), Digits("CISLO_LP", 6)}}}},
      {"LBPU",
       {{1, {DocNumber("CISLO_BPU"), Digits("RADEK_BPU", 5)}},
        {2, {Left("IDENTIFIKACE_FA", 15), DocNumber("CISLO_BPU"), Digits("RADEK_BPU", 5)}},
        {3, {Left("CISLO_FA", 15), DocNumber("CISLO_BPU"), Digits("RADEK_BPU", 5)}},
        {4, {DocNumberOrGap("CISLO_BPU_KUMULACE"), DocNumber("CISLO_BPU"), Digits("RADEK_BPU", 5)}}}},
      {"LFUF",
       {{1, {Left("IDENTIFIKACE_FA", 15), Left("IDENTIFIKACE_UD", 15), Digits("RADEK_UD", 5)}},
        {2,
         {Digits("TYP", 1), Key("MENA", 3), Key("DODAVATEL_NAZ_FIRM1", 30), Key("DODAVATEL_MATCH_CODE", 10),
          Key("CISLO_FA", 10), Date("DATUM", 10)}}}},
      {"LBPT", {{kAnyIndex, {Digits("CISLO", 3)}}}},
      {"LSPK", {{1, {Left(IDENT, 15), Date("DATUM", 10)}}}},
      {"UDHL", {{1, {Digits("PRIZNAK", 1), Stored(IDENT)}, 55}, {2, {KindOrderKey("PRIZNAK", IDENT)}}}},
      {"UDPO",
       {{1, {Digits("PRIZNAK", 1), Left(IDENT, 15), Digits("RADEK", 5)}},
        {2, {Digits("SU", 3), Digits("AE", 3), Key("VS1", 15), PairingMark("SALDO_PAR_Year")}},
        {3,
         {Key("ZAKAZKA", 10), Digits("SU", 3), Digits("AE", 3), Digits("STREDISKO", 5), Key("VS1", 15),
          Key("POZNAMKA", 30)}}}},
      {"UPLP",
       {{1, {Digits("PrijataPlatba", 1), Pad("Rok", 4), Digits("Cislo", 10)}},
        {2,
         {Digits("PrijataPlatba", 1), Pad("SUBJEKT_DD_NAZ_FIRM1", 30), Pad("SUBJEKT_DD_MATCH_CODE", 10),
          Pad("VS", 15), Pad("Rok", 4), Digits("Cislo", 10)}},
        {3, {Pad(IDENT, 15), Digits("RADEK", 5), Pad("VS", 15)}}}},
      {"UDHH", {{kAnyIndex, {Digits("UH_PRIZNAK", 1), Pad("UH_IDENTIFIKACE", 15), Digits("PORADI", 10)}}}},
      {"UDPH",
       {{kAnyIndex,
         {Digits("UR_PRIZNAK", 1), Pad("UR_IDENTIFIKACE", 15), Digits("PORADI", 10),
          Digits("UR_RADEK", 5)}}}},
      {"BaPr", {{1, {Digits("Cislo", 3)}}, {2, {Key("Nazev", 30)}}}},
      {"UPRH", {{1, {Digits(LongAt(0), 5)}}, {2, {Key(TextAt(4), 50), Digits(LongAt(0), 5)}}}},
      {"UPRR", {{1, {Digits(LongAt(0), 5), Digits(LongAt(4), 5)}}}},
      {"PSC_", {{1, {Key("PSC", 10), Key("Mesto", 25)}}, {2, {Key("Mesto", 25), Key("PSC", 10)}}}},
      {"Reg_", {{1, {Key("Region", 8)}}, {2, {Key("Nazev", 30), Key("Region", 8)}}}},
      {"Stat", {{1, {Key("Nazev", 30)}}, {2, {Key("ZkratkaDoDIC", 2), Key("Nazev", 30)}}}},
      {"UDoT", {{1, {Digits("Cislo", 3)}}, {2, {Key("Nazev", 30), Digits("Cislo", 3)}}}},
      {"BANK",
       {{1, {Digits("KOD", 4)}},
        {2, {Key("NAZEV", 50), Digits("KOD", 4)}},
        {3, {Key("SWIFT", 30), Digits("KOD", 4)}}}},
      {"PrDP", {{1, {Key("Zbozi", 20)}}, {2, {Key("Nazev", 100), Key("Zbozi", 20)}}}},
      {"SPZ_",
       {{1, {Key("SPZ", 10), Key("MATCH_CODE_EA", 10)}}, {2, {Key("MATCH_CODE_EA", 10), Key("SPZ", 10)}}}},
      {"UKoH",
       {{1, {Stored(IDENT)}},
        {2, {OrderKey(IDENT)}},
        {3, {Key("POZNAMKA", 30), Key("ZAKAZKA", 10), Pad(IDENT, 15)}}}},
      {"UKoP",
       {{1, {Pad(IDENT, 15), Digits("RADEK", 5)}},
        {2, {Pad("KLICVSTUPU", 15), Key("VS1", 15), Key("POZNAMKA", 30), Pad(IDENT, 15), Digits("RADEK", 5)}},
        {3,
         {Key("VS1", 15), Key("POZNAMKA", 30), Pad("KLICVSTUPU", 15), Pad(IDENT, 15), Digits("RADEK", 5)}}}},
      {"UKod", {{1, {Key("Kod", 3)}}, {2, {Key("Nazev", 100), Key("Kod", 3)}}}},
      {"UAPV",
       {{1, {Key("STAT_ANAL", 10)}},
        {2, {Digits("VYKAZ_I_II_III", 1), Digits("RADEK", 4)}},
        {3, {Key("POPIS", 50), Key("STAT_ANAL", 10)}}}},

      // Files of the suite's other modules, by byte position.
      {"MUDH",
       {{1, {Digits(ByteAt(0), 1), Stored(TextAt(1))}, 55}, {2, {KindOrderKey(ByteAt(0), TextAt(1))}}}},
      {"MUDP",
       {{1, {Digits(ByteAt(0), 1), Left(TextAt(1), 15), Digits(LongAt(17), 5)}},
        {2, {Digits(WordAt(42), 3), Digits(WordAt(44), 3), Key(TextAt(93), 15), PairingMark(WordAt(171))}},
        {3,
         {Key(TextAt(50), 10), Digits(WordAt(42), 3), Digits(WordAt(44), 3), Digits(LongAt(46), 5),
          Key(TextAt(93), 15), Key(TextAt(109), 30)}}}},
      {"UZPP",
       {{1, {Left(TextAt(0), 15), Left(TextAt(68), 15), Left(TextAt(110), 15), Digits(LongAt(126), 5)}},
        {2, {Left(TextAt(68), 15), Left(TextAt(0), 15), Left(TextAt(110), 15), Digits(LongAt(126), 5)}}}},
      {"SKMJ", {{1, {Key(TextAt(4), 3)}}, {kAnyIndex, {Key(TextAt(8), 30)}}}},
      {"SKSK",
       {{1, {Key(TextAt(0), 14)}},
        {2, {Key(TextAt(17), 30), Key(TextAt(0), 14)}},
        {3, {Key(TextAt(737), 30)}},
        {4, {Key(TextAt(1353), 10), Key(TextAt(0), 14)}}}},
      {"SKZA",
       {{1, {Digits(WordAt(36), 4), Key(TextAt(0), 14), Key(TextAt(15), 20)}},
        {2, {Key(TextAt(0), 14), Key(TextAt(15), 20), Digits(WordAt(36), 4)}},
        {3, {Key(TextAt(95), 30), Key(TextAt(0), 14), Key(TextAt(15), 20), Digits(WordAt(36), 4)}},
        {4, StockCardKey4},
        {5, {Key(TextAt(15), 20), Key(TextAt(0), 14), Digits(WordAt(36), 4)}}}},
      {"SKLA", {{kAnyIndex, {Digits(WordAt(4), 4)}}}},
      {"STPO", {{kAnyIndex, {Digits(WordAt(4), 2)}}}},
      {"STPS", {{kAnyIndex, {Digits(WordAt(4), 4), Digits(WordAt(37), 2)}}}},
      {"SDHl", {{1, {Stored(TextAt(4))}}, {2, {OrderKey(TextAt(4))}}, {3, WarehouseHeaderKey3}}},
      {"SDPo",
       {{1, {Stored(TextAt(4)), Digits(LongAt(20), 5)}, 55},
        {2, {Digits(WordAt(421), 4), Key(TextAt(264), 14), Key(TextAt(279), 20), Digits(LongAt(26), 10)}},
        {3, WarehouseLineKey3}}},
      {"SVDH",
       {{1, {Stored(TextAt(0))}},
        {2, {OrderKey(TextAt(0))}},
        {3, {Key(TextAt(151), 10)}},
        {4, {Digits(WordAt(26), 2), Key(TextAt(151), 10)}},
        {5, SalesHeaderKey5}}},
      {"SVDP",
       {{1, {Stored(TextAt(4)), Digits(LongAt(20), 5)}, 55},
        {2,
         {Key(TextAt(230), 10), Key(TextAt(33), 14), Date(TextAt(241), 8), Stored(TextAt(4)),
          Digits(LongAt(20), 5)}},
        {3,
         {Key(TextAt(33), 14), Digits(WordAt(190), 4), Key(TextAt(230), 10), Date(TextAt(241), 8),
          Stored(TextAt(4)), Digits(LongAt(20), 5)}}}},
      {"SObH", {{1, {Stored(TextAt(0))}}, {2, {Key(TextAt(422), 4), DocNumber(TextAt(0))}}}},
      {"SObR", {{kAnyIndex, {Stored(TextAt(4)), Digits(LongAt(25), 5)}, 60}}},
      {"LFFP", {{1, {Stored(TextAt(0)), Digits(LongAt(16), 5)}, 55}}},
      {"SKCD", {{kAnyIndex, {Digits(LongAt(4), 10)}}}},
      {"SKDA", {{kAnyIndex, {Digits(LongAt(0), 10), Key(TextAt(4), 14)}}}},
      {"MKAR",
       {{1, {Digits(ByteAt(490), 1), Digits(WordAt(62), 2), Key(TextAt(0), 14), Key(TextAt(15), 4)}},
        {2, {Key(TextAt(0), 14), Key(TextAt(15), 4)}},
        {3, {Key(TextAt(15), 4), Digits(ByteAt(490), 1), Digits(WordAt(62), 2), Key(TextAt(0), 14)}}}},
      {"MPOH",
       {{kAnyIndex,
         {Digits(WordAt(0), 2), Key(TextAt(2), 14), Key(TextAt(17), 4), Digits(LongAt(156), 10)}}}},
      {"UPAP", {{1, {Key(TextAt(0), 10)}}, {2, {Key(TextAt(14), 50), Key(TextAt(0), 10)}}}},
  };
}

// --- field resolution -----------------------------------------------------------

// A code as lookups compare it: its first 4 characters through CollationKey;
// every chart code ("Roz" + letter) is one.
Str NormalCode(std::string_view code) {
  // Two records whose codes both begin "ROZ" after CollationKey normalise the same, so a single
  // "Roz" row serves every chart code.
  Str normal = CollationKey(code.substr(0, 4), 4);
  if (normal.view().substr(0, 3) == "ROZ") normal = "ROZ ";
  return normal;
}

// Collects the fields that a description routine registers.
class tFieldCollector : public tSoubor {
 public:
  // Registers no data file: DefineFile only sets the defaults and runs the description routine, so
  // the collector's field list can be read for offsets.
  explicit tFieldCollector(tDescribeRoutine describe) : describe_(describe) {}
  void DefineFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                  tKeyTable& keys) override {
    DefineNoFile(name, description, recordLength, keyCount, keys);
    describe_("", *this);
  }

 private:
  tDescribeRoutine describe_;
};

// The units linked through kKeyedRecordUnits are searched first. Only when none of them has the
// code does FindRecordIndexRow decide.
const tRecordIndexRow* IndexRowOf(std::string_view code) {
  const Str normal = NormalCode(code);
  for (const tRecordIndexRows* unit : kKeyedRecordUnits)
    for (const tRecordIndexRow& row : unit->Rows())
      if (NormalCode(row.Code) == normal.view()) return &row;
  return FindRecordIndexRow(code);
}

// Text types are recognised by a non-zero string length. An unknown type gives None, which reads
// as empty or zero.
tKind KindOfType(std::string_view typeName) {
  if (StringLengthOfTypeName(typeName) > 0) return tKind::Text;
  if (typeName == "BYTE") return tKind::Byte;
  if (typeName == "WORD") return tKind::Word;
  if (typeName == "INTEGER" || typeName == "LONGINT") return tKind::Long;
  if (typeName == "REAL" || typeName == "DOUBLE") return tKind::Real;
  if (typeName == "SINGLE") return tKind::Single;
  if (typeName == "BOOLEAN") return tKind::Bool;
  return tKind::None;
}

// Gives the named fields of a file's keys their places in its record; a name
// the record lacks stays unresolved and reads as empty.
void Resolve(tFileKeys& file) {
  // Without a row or a description routine, every named field of the file stays unresolved.
  const tRecordIndexRow* row = IndexRowOf(file.Code);
  if (!row || !row->Describe) return;
  tFieldCollector collector(row->Describe);
  // The collector is initialised before its field list is read.
  collector.Init(0, 0);
  for (tIndexKey& key : file.Keys)
    for (tPart& part : key.Parts)
      for (tField& f : part.F) {
        if (f.Name.empty()) continue;
        const Str wanted = UpperStrCz(f.Name);
        // Offsets are the sums of the preceding widths, so the fields are taken as packed end to
        // end. After WORD KOD (2 bytes) the next field lies at 2.
        int offset = 0;
        for (const tFieldNode& node : collector.Fields) {
          const std::string_view type = node.TypeName;
          if (UpperStrCz(node.Name) == wanted.view()) {
            f.Pos = offset;
            f.Kind = KindOfType(type);
            // Text capacity comes from the type, for example 10 for STR10. Other kinds keep 255,
            // which Text never uses for them.
            f.Capacity = StringLengthOfTypeName(type) > 0 ? StringLengthOfTypeName(type) : 255;
            // The first field with the name wins.
            break;
          }
          offset += FieldWidthOfTypeName(type);
        }
      }
}

const std::vector<tFileKeys>& Table() {
  // Built and resolved once, on the first call; a function-local static is initialised only once
  // even when the first calls run concurrently.
  static const std::vector<tFileKeys> table = [] {
    std::vector<tFileKeys> t = MakeTable();
    for (tFileKeys& file : t) {
      file.Normal = NormalCode(file.Code);
      Resolve(file);
    }
    return t;
  }();
  return table;
}

// Returns null for a code that the table does not list.
const tFileKeys* FileKeysOf(std::string_view code) {
  const Str normal = NormalCode(code);
  for (const tFileKeys& file : Table())
    if (file.Normal == normal.view()) return &file;
  return nullptr;
}

// The composition of an index: its own row, else the one for every index.
const tIndexKey* KeyOfIndex(const tFileKeys& file, int index) {
  // An exact row wins wherever it lies; otherwise the last kAnyIndex row is used. SKMJ index 1
  // takes its own row, and index 2 takes the other.
  const tIndexKey* chosen = nullptr;
  for (const tIndexKey& key : file.Keys) {
    if (key.Index == index) return &key;
    if (key.Index == kAnyIndex) chosen = &key;
  }
  return chosen;
}

}  // namespace

Str BuildFileKey(std::string_view code, std::int16_t index, const void* record) {
  // Index -1 keys by the record's leading length-prefixed text, taken whole through CollationKey.
  // A null record gives an empty key.
  if (index == -1) {
    if (!record) return {};
    const auto* p = static_cast<const std::uint8_t*>(record);
    return CollationKey(std::string_view(reinterpret_cast<const char*>(p + 1), p[0]), p[0]);
  }
  // One kNoIndexKey character stands for "no key": an unlisted code, a null record, or an index
  // that has no row.
  const Str none(1, kNoIndexKey);
  const tFileKeys* file = FileKeysOf(code);
  if (!file || !record) return none;
  const tIndexKey* chosen = KeyOfIndex(*file, index);
  if (!chosen) return none;
  const tReader reader(record);
  std::string out;
  if (chosen->Custom)
    chosen->Custom(reader, out);
  else
    for (const tPart& part : chosen->Parts) Append(reader, part, out);
  // The cut comes after all parts, so the last parts may be shortened or dropped: an FAPO key is
  // cut to 55 characters.
  if (out.size() > chosen->AtMost) out.resize(chosen->AtMost);
  return Str(out);
}

// An unlisted code and a custom composition both answer true, since the fields they read are not
// known here.
bool FileKeyReadsField(std::string_view code, std::int16_t index, std::string_view field) {
  const tFileKeys* file = FileKeysOf(code);
  if (!file) return true;
  const tIndexKey* chosen = KeyOfIndex(*file, index);
  if (!chosen) return false;  // no such index: no key to keep
  if (chosen->Custom) return true;
  const Str wanted = UpperStrCz(field);
  for (const tPart& part : chosen->Parts)
    for (const tField& f : part.F) {
      if (!f.Name.empty() && UpperStrCz(f.Name) == wanted.view()) return true;
      if (f.Name.empty() && f.Pos >= 0) return true;  // read by position: any field may lie there
    }
  return false;
}

// --- the file type of a code ----------------------------------------------------

tKeyedFile::tKeyedFile(std::string_view code, std::string_view directory)
    : code_(code.substr(0, 4)), directory_(directory) {}

// The file name is the code followed by the fiscal-year directory name, cut to 8 characters.
// Without an index row, only the name and the directories are set.
void tKeyedFile::DefineFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                            tKeyTable& keys) {
  DefineNoFile(name, description, recordLength, keyCount, keys);
  // The data and year directories are the same given directory, with a trailing backslash.
  DataDir = AddOrRemoveBackslash(directory_, true);
  YearDir = DataDir;
  name = code_;
  name += FiscalYearDirName.view();
  name = name.view().substr(0, 8);
  const tRecordIndexRow* row = IndexRowOf(code_);
  if (!row) return;
  description = row->Title;
  recordLength = row->Length;
  // The key table and key count come from the file catalog; without a catalog entry they keep the
  // DefineNoFile defaults.
  if (const tFileCatalogEntry* entry = FindFileCatalogEntry(code_, true)) {
    keys = KeyTableOf(*entry);
    keyCount = KeyCountOf(*entry);
  }
  // Registers the record's fields, in order, as this file's field list.
  if (row->Describe) row->Describe("", *this);
}

// Uses the code cut to four characters in the constructor, the same form that FileKeysOf
// normalises.
Str tKeyedFile::BuildKey(std::int16_t index, const void* source) {
  return BuildFileKey(code_, index, source);
}

bool tKeyedFile::KeyReadsField(std::int16_t index, std::string_view field) {
  return FileKeyReadsField(code_, index, field);
}

}  // namespace qir
