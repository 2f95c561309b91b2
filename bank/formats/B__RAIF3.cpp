/*
 * Reads column statements one line at a time. tStatementFrame drives the run, and
 * tColumnReader::MapLine turns each line into one item. MapLine opens a new statement header
 * whenever no statement is open or the account or number columns change. It fills the item from
 * fixed columns and from the byte-4 separated items, and adds its amount to the header's debit or
 * credit turnover; the frame's options have it compute the closing balance from those turnovers.
 * The column-number parsers and the separated-item accessor are also exported.
 */
#include "bank/formats/B__RAIF3.h"

#include <algorithm>
#include <string>

#include "bank/formats/CsvItems.h"
#include "bank/formats/FixedRecordWriter.h"
#include "bank/formats/StatementReader_internal.h"
#include "base/Rounding.h"
#include "base/Text.h"

namespace qir {
namespace {

using namespace reader;

// The longest line a bank file of this format may have.
constexpr std::size_t kLineMax = 9999;
constexpr char kItemSeparator = 4;

// The separated items of a typed item: counter-account, its bank code, name
// and the three symbols.
struct tTypedItems {
  std::string_view Type;
  std::size_t Account, Bank, Name, VarSym, ConstSym, SpecSym;
};
// Tested in this order, after "GE-FT": a type column with both counts as "O".
constexpr tTypedItems kTypedItems[] = {
    {"O-GE-CC", 9, 4, 10, 16, 6, 12},
    {"I-GE-CC", 7, 3, 8, 15, 6, 11},
};
// "GE-FT": the counter-account and name items of a debit and of a credit.
constexpr std::size_t kFtDebit[] = {28, 29};
constexpr std::size_t kFtCredit[] = {20, 21};

// yyyymmdd as dd.mm.yyyy.
str10 Date8(std::string_view d) {
  // Field is 1-based, so "12345678" becomes "78.56.1234".
  return str10(Cat({Field(d, 7, 2), ".", Field(d, 5, 2), ".", Field(d, 1, 4)}));
}

// Item n of the byte-4 separated items, at most 255 characters.
std::string_view Separated(std::string_view line, std::size_t n) {
  // Skips n-1 separators. If the line runs out of separators first, the result is empty; n of 0 or
  // 1 both give the first item.
  std::size_t start = 0;
  for (std::size_t k = 1; k < n; ++k) {
    const std::size_t sep = line.find(kItemSeparator, start);
    if (sep == std::string_view::npos) return {};
    start = sep + 1;
  }
  const std::size_t end = line.find(kItemSeparator, start);
  // For "a", byte 4, "b", byte 4, "c" and n = 2, start becomes 2 and end 3, which gives "b".
  return line.substr(start,
                     std::min<std::size_t>((end == std::string_view::npos ? line.size() : end) - start, 255));
}

bool IsDebit(std::string_view line) {
  const std::string_view mark = Field(line, 73, 2);
  return mark == "D " || mark == "RD";
}

class tColumnReader {
 public:
  tColumnReader(tStatementFrame& frame, std::uint16_t bankCode) : frame_(frame), bankCode_(bankCode) {}

  bool MapLine(std::string_view line) {
    // An over-long line ends the whole run, not just this line.
    if (line.size() > kLineMax) return frame_.Stop("Příliš dlouhý záznam."_w, kFunctionEnds);
    // A blank line carries no item (a file's last line end doubled).
    if (TrimView(line).empty()) return true;
    std::int32_t value = 0;
    std::uint16_t number = 0;
    if (!Int(line, 39, 5, "Číslo výpisu"_w, value) || !StatementNumber(frame_, value, number)) return false;
    const bool debit = IsDebit(line);
    const std::string_view account = Field(line, 1, 35);
    // The comparison uses all 35 account columns, trailing blanks included, while the header keeps
    // only the first 18 trimmed ones.
    if (!frame_.InStatement() || account != account_ || number != number_) {
      // account_ and number_ change only after Start succeeds.
      if (!Start(line, number, debit)) return false;
      account_ = account;
      number_ = number;
    }
    double amount = 0;
    if (!Real(line, 75, 15, "Částka"_w, amount)) return false;
    // The amount is rounded before it is stored and summed, so the item and the turnover agree.
    RoundReal(amount, 2);
    TStatementLineRec* item = frame_.NewItem();
    if (!item) return false;
    item->CASTKA = amount;
    // 1 marks a debit and 2 a credit.
    item->KOD_UCTOVANI = debit ? 1 : 2;
    item->DATUM_POLOZKY = Date8(Field(line, 57, 8));
    item->DATUM_SPLATN = Date8(Field(line, 65, 8));
    Typed(line, debit, *item);
    TStatementHeaderRec& h = frame_.Header();
    double& turnover = debit ? h.OBR_DEBET : h.OBR_KREDIT;
    // Rounding after each addition keeps long runs of floating sums at two decimals.
    turnover = Rounded(2, turnover + amount);
    frame_.AddItem();
    return true;
  }

 private:
  bool Int(std::string_view line, std::size_t start, std::size_t length, std::string_view caption,
           std::int32_t& value) const {
    // Returns Stop's result when parsing fails, so the caller sees the frame's verdict, with the
    // caption and the current line number in the message.
    return ColumnToInt(line, start, length, value) ||
           frame_.Stop(NumberFault(caption, frame_.LineNumber()), kFunctionEnds);
  }
  bool Real(std::string_view line, std::size_t start, std::size_t length, std::string_view caption,
            double& value) const {
    return ColumnToReal(line, start, length, value) ||
           frame_.Stop(NumberFault(caption, frame_.LineNumber()), kFunctionEnds);
  }

  // A new statement from its first line: the opening balance is the balance
  // before that line's item.
  bool Start(std::string_view line, std::uint16_t number, bool debit) {
    double amount = 0, balance = 0;
    if (!Real(line, 75, 15, "Počáteční stav výpisu 1"_w, amount) ||
        !Real(line, 90, 15, "Počáteční stav výpisu 2"_w, balance))
      return false;
    TStatementHeaderRec h{};
    h.CISLO_UCTU = TrimRightStr(Field(line, 1, 18));
    h.ZKR_NAZ = Field(line, 36, 3);
    h.CISLO_VYPISU = number;
    h.SMER_KOD_UCTU = bankCode_;
    h.DATUM_VYPISU = Date8(Field(line, 49, 8));
    // The line carries no date for the previous balance, so the all-zero form is stored.
    h.DATUM_POSL_ZUST = "00.00.0000";
    // The balance column is the balance after the item. For example, with a balance of 1000.00 and
    // a debit of 200.00, the opening balance is 1200.00; for a credit it would be 800.00.
    h.POC_ZUSTATEK = Rounded(2, debit ? balance + amount : balance - amount);
    return frame_.StartStatement(h);
  }

  // The counter-party and symbols by the item type.
  static void Typed(std::string_view line, bool debit, TStatementLineRec& item) {
    const std::string_view type = Field(line, 126, 16);
    // "GE-FT" is tested before the table. Its account and name are taken untrimmed from different
    // item numbers for a debit and a credit.
    if (type.find("GE-FT") != std::string_view::npos) {
      const std::size_t* items = debit ? kFtDebit : kFtCredit;
      item.CISLO_UCTU_2 = Separated(line, items[0]);
      item.ZKR_NAZ = Separated(line, items[1]);
      return;
    }
    // The first entry that matches wins.
    for (const tTypedItems& t : kTypedItems) {
      if (type.find(t.Type) == std::string_view::npos) continue;
      item.CISLO_UCTU_2 = DashAccount(TrimView(Separated(line, t.Account)));
      item.SMER_KOD_UCTU = BankCodeOf(Separated(line, t.Bank));
      item.ZKR_NAZ = Separated(line, t.Name);
      // Only the first 10 characters are used, with leading zeros dropped: "0000012345" becomes
      // "12345".
      item.VAR_SYM = TrimLeftChar(Separated(line, t.VarSym).substr(0, 10), '0');
      item.KONST_SYM = Separated(line, t.ConstSym);
      item.SPECIF_SYM = Separated(line, t.SpecSym);
      return;
    }
    // With no known type, the name comes from columns 142-171.
    item.ZKR_NAZ = Field(line, 142, 30);
  }

  tStatementFrame& frame_;
  const std::uint16_t bankCode_;
  // A string copy rather than a view, so the next line's comparison does not depend on the
  // previous line's buffer.
  std::string account_;
  std::uint16_t number_ = 0;
};

}  // namespace

bool ColumnToInt(std::string_view line, std::size_t start, std::size_t length, std::int32_t& value) {
  return WholeNumber(Field(line, start, length), value);
}

bool ColumnToReal(std::string_view line, std::size_t start, std::size_t length, double& value) {
  std::string text;
  for (char c : Field(line, start, length))
    if (c != ' ') text += c;
  // Only the first comma is handled: " 1 234,567" loses its blanks, is cut to "1234,56", and is
  // read as 1234.56.
  const std::size_t comma = text.find(',');
  if (comma != std::string::npos) {
    text.resize(std::min(text.size(), comma + 3));
    text[comma] = '.';
  }
  // "12," and "12." read as 12.
  if (!text.empty() && text.back() == '.') text.pop_back();
  return ParseDecimal(text, value);
}

Str SeparatedItem(std::string_view line, std::size_t n) { return Str(Separated(line, n)); }

bool ReadStatementColumnsRaif3(TStatementHeaderFile& headers, TStatementLineFile& lines,
                               const TBankParamBlock& block, std::string_view bankCode) {
  std::int32_t code = 0;
  // A non-numeric bank code or one outside 0..65535 becomes 0.
  if (!WholeNumber(bankCode, code) || code < 0 || code > UINT16_MAX) code = 0;
  tStatementFrame frame(headers, lines, {.WholeLines = true, .ClosingFromTurnovers = true});
  tColumnReader reader(frame, static_cast<std::uint16_t>(code));
  // Each line goes to MapLine; a false result from MapLine ends the run.
  return frame.Run(block, [&](std::string_view line) { return reader.MapLine(line); });
}

bool WritePaymentOrdersFixedRaif3(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                  TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                  str10& created) {
  // Uses the kFixedRaif3 record layout.
  return WriteFixedPaymentOrders(kFixedRaif3, selected, headers, lines, params, created);
}

}  // namespace qir
