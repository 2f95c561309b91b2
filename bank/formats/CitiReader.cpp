// The two comma-separated statement readers of bank 2600 on the reader frame.
#include <cmath>

#include "bank/formats/Citi.h"
#include "bank/formats/CsvItems.h"
#include "bank/formats/StatementReader_internal.h"
#include "base/Dates.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/Text.h"

namespace qir {
namespace {

using namespace reader;

constexpr std::uint16_t kBankCode = 2600;
// The longest line a bank file of these formats may have.
constexpr std::size_t kLineMax = 9999;

class tCitiReader {
 public:
  tCitiReader(tCitiFormat format, tStatementFrame& frame)
      : format_(format),
        frame_(frame),
        items_([this](std::string_view text, std::string_view second) { frame_.Warn(text, second); }) {}

  bool MapLine(std::string_view line) {
    // A line longer than kLineMax stops the whole read; otherwise the line is split first, because
    // every later item read works on the current split.
    if (line.size() > kLineMax) return frame_.Stop("Příliš dlouhý záznam."_w, kFunctionEnds);
    items_.Split(line, frame_.LineNumber());
    // The kind starts at 0, so a line whose item 1 sets no value falls through to the skip at the
    // end, like any kind other than 1 and 2.
    std::int32_t kind = 0;
    items_.GetCsvItemInt(1, kind);
    if (kind == 1) return format_ == tCitiFormat::Csv2 ? Header2(line) : Header(line);
    if (kind == 2) return format_ == tCitiFormat::Csv2 ? Item2() : Item();
    return true;
  }

 private:
  // The fault mode passed to the reads of required items; such a read that fails gives false,
  // which ends the mapping of the line with false.
  static constexpr tCsvFault kEnds = tCsvFault::Ends;

  std::string_view Text(std::size_t n) const { return items_.GetCsvItemView(n); }
  // The item straight from GetCsvItem with its spaces trimmed; only the symbol items 20 to 24 are
  // read this way, the rest through Text.
  std::string_view Raw(std::size_t n) const {
    std::string_view item;
    items_.GetCsvItem(n, item);
    return TrimView(item);
  }

  // dd, mm and yyyy as dd.mm.yyyy.
  static str10 Date(std::string_view day, std::string_view month, std::string_view year) {
    // The parts are joined unchecked, so a short or empty item gives a short date and never a
    // message.
    str10 date(day);
    date += ".";
    date += month;
    date += ".";
    date += year;
    return date;
  }
  // ddmmyyyy as dd.mm.yyyy.
  static str10 Date8(std::string_view d) { return Date(Field(d, 1, 2), Field(d, 3, 2), Field(d, 5, 4)); }
  // dd?mm?yy as dd.mm.yyyy.
  static str10 Date6(std::string_view d) { return Date(Field(d, 1, 2), Field(d, 4, 2), ExpandYear(Field(d, 7, 2))); }

  // The opening balance from its amount and sign items.
  bool Balance(std::size_t amountItem, std::size_t signItem, TStatementHeaderRec& h) const {
    // A "-" in the sign item makes the balance negative whatever the amount's own sign; the
    // closing balance starts equal to it and the turnovers of the items are added later.
    double balance = 0;
    if (!items_.GetCsvItemReal(amountItem, balance, kEnds)) return false;
    if (Text(signItem) == "-") balance = -std::fabs(balance);
    RoundReal(balance, 2);
    h.POC_ZUSTATEK = balance;
    h.KON_ZUSTATEK = balance;
    return true;
  }

  // The statement number stays 0 because the header is zero-initialised and this format carries
  // none.
  bool Header2(std::string_view) {
    TStatementHeaderRec h{};
    h.CISLO_UCTU = DashAccount(Text(2));
    h.ZKR_NAZ = Text(3);
    h.DATUM_POSL_ZUST = Date8(Text(5));
    h.DATUM_VYPISU = Date8(Text(6));
    if (!Balance(7, 8, h)) return false;
    h.SMER_KOD_UCTU = kBankCode;
    return frame_.StartStatement(h);
  }

  bool Header(std::string_view) {
    TStatementHeaderRec h{};
    h.CISLO_UCTU = DashAccount(Text(2));
    h.ZKR_NAZ = Text(3);
    h.DATUM_VYPISU = Date6(Text(4));
    std::int32_t number = 0;
    std::string_view item;
    // The required read of item 5 gives false when the item is absent; only a present item reaches
    // the exact integer conversion.
    if (!items_.GetCsvItem(5, item, kEnds)) return false;
    const Str text = Text(5);
    if (!StrToIntExact(text, number))
      return frame_.Stop(Cat({"Položku č.5 na řádku "_w, Num(frame_.LineNumber()),
                              " nelze převést na celé číslo ["_w, text, "]."}),
                         kFunctionEnds);
    // The number is stored in 16 bits, so 65535 and above, and any negative, stop the read.
    if (number < 0 || number > 65534)
      return frame_.Stop(Cat({"Na řádku č."_w, Num(frame_.LineNumber()),
                              " je číslo výpisu mimo rozsah 0 až 65534."_w}),
                         "Strukturu nelze zpracovat."_w);
    h.CISLO_VYPISU = static_cast<std::uint16_t>(number);
    if (!Balance(6, 7, h)) return false;
    h.SMER_KOD_UCTU = kBankCode;
    return frame_.StartStatement(h);
  }

  bool Amount(std::size_t n, double& amount) const {
    if (!items_.GetCsvItemReal(n, amount, kEnds)) return false;
    RoundReal(amount, 2);
    return true;
  }
  // A value outside 0 to 255 would not fit the 8-bit posting code; it warns and gives false,
  // ending the line.
  bool Code(std::size_t n, std::uint8_t& code) const {
    std::int32_t value = 0;
    std::string_view item;
    if (!items_.GetCsvItemInt(n, value, kEnds)) return false;
    if (value < 0 || value > 255) {
      items_.GetCsvItem(n, item);
      frame_.Warn(Cat({"Položku č."_w, Num(n), " na řádku "_w, Num(frame_.LineNumber()),
                       " nelze převést na celé číslo ["_w, TrimStr(item), "]."}),
                  kFunctionEnds);
      return false;
    }
    code = static_cast<std::uint8_t>(value);
    return true;
  }
  // The sum is rounded after every addition, so it stays at two decimals; an item that is neither
  // debit nor credit leaves both turnovers unchanged.
  void Turnover(double amount, bool debit, bool credit) {
    if (!debit && !credit) return;
    TStatementHeaderRec& h = frame_.Header();
    double& sum = debit ? h.OBR_DEBET : h.OBR_KREDIT;
    sum += amount;
    RoundReal(sum, 2);
  }

  bool Item2() {
    TStatementLineRec* item = frame_.NewItem();
    // No free item from the frame ends the read with false.
    if (!item) return false;
    item->CISLO_DOKLADU = Text(5);
    item->DATUM_SPLATN = Date8(Text(6));
    // CSV2 carries a single date, so the item date copies the due date.
    item->DATUM_POLOZKY = item->DATUM_SPLATN;
    double amount = 0;
    std::uint8_t code = 0;
    if (!Amount(7, amount) || !Code(8, code)) return false;
    item->CASTKA = amount;
    item->KOD_UCTOVANI = code;
    item->CISLO_UCTU_2 = DashAccount(Cat({Text(9), Text(10)}));
    const std::string_view bank = Text(11);
    // Up to four digits are taken as the bank code, anything else gives 0; the CSV item needs
    // exactly four.
    item->SMER_KOD_UCTU =
        bank.size() <= 4 && IsDigitsOnly(bank) ? static_cast<std::uint16_t>(LeadingWord(bank)) : 0;
    item->KONST_SYM = Text(12);
    item->VAR_SYM = TrimLeftChar(Text(13), '0');
    item->SPECIF_SYM = TrimLeftChar(Text(14), '0');
    item->ZKR_NAZ = Text(15);
    // Only codes 1 and 2 move a turnover; an item with another code is still added, without one.
    Turnover(amount, code == 1, code == 2);
    frame_.AddItem();
    return true;
  }

  bool Item() {
    TStatementLineRec* item = frame_.NewItem();
    if (!item) return false;
    item->ZKR_NAZ = Text(3);
    item->CISLO_UCTU_2 = DashAccount(Text(5));
    const std::string_view bank = Text(6);
    item->SMER_KOD_UCTU =
        bank.size() == 4 && IsDigitsOnly(bank) ? static_cast<std::uint16_t>(LeadingWord(bank)) : 0;
    std::string_view document;
    // The document number is read raw and untrimmed, unlike the other text items.
    items_.GetCsvItem(7, document);
    item->CISLO_DOKLADU = document;
    double amount = 0;
    if (!Amount(8, amount)) return false;
    item->DATUM_POLOZKY = Date6(Text(13));
    item->DATUM_SPLATN = Date6(Text(14));
    std::uint8_t code = 0;
    if (!Code(15, code)) return false;
    item->KOD_UCTOVANI = code;
    // A reversal negates the amount, so it lowers the turnover of its side: code 3 with amount 100
    // adds -100 to the debit turnover.
    if (code == 3 || code == 4) amount = -amount;
    item->CASTKA = amount;
    // With a code outside 1 to 4 the item keeps no symbols, keeps the name from item 3 and moves
    // no turnover.
    if (code >= 1 && code <= 4) {
      const bool credit = code == 2 || code == 4;
      const std::string_view s20 = Raw(20), s21 = Raw(21), s22 = Raw(22), s24 = Raw(24);
      // A credit takes its variable symbol from item 22 and falls back to 20; a debit prefers 20
      // and falls back to 22; the specific symbol uses 24 and 21 the same way.
      const std::string_view vs = credit ? (s22.empty() ? s20 : s22) : (s20.empty() ? s22 : s20);
      const std::string_view ss = credit ? (s24.empty() ? s21 : s24) : (s21.empty() ? s24 : s21);
      item->VAR_SYM = TrimLeftChar(vs, '0');
      item->SPECIF_SYM = TrimLeftChar(ss, '0');
      item->KONST_SYM = Raw(23);
      const std::string_view name = Text(25);
      if (!name.empty()) item->ZKR_NAZ = name;
      Turnover(amount, !credit, credit);
    }
    frame_.AddItem();
    return true;
  }

  const tCitiFormat format_;
  tStatementFrame& frame_;
  tCsvLine items_;
};

}  // namespace

bool ReadCitiStatement(tCitiFormat format, TStatementHeaderFile& headers, TStatementLineFile& lines,
                       const TBankParamBlock& block) {
  tStatementFrame frame(headers, lines, {.WholeLines = true, .ClosingFromTurnovers = true});
  tCitiReader reader(format, frame);
  // Every line of the file goes through MapLine; a false from it ends the run.
  return frame.Run(block, [&](std::string_view line) { return reader.MapLine(line); });
}

}  // namespace qir
