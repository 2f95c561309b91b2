/*
 * Reads printed column statements and writes fixed-record payment orders. For statements,
 * tStatementFrame::Run feeds each line to tVerebReader, which sorts it by length and key words
 * into header, balance or item. A header reads the next line itself as the date line, starts the
 * statement and then maps that line again. For orders, tOrderFrame supplies the location, output
 * file and orders, and Record builds one 181-character record per order line, numbered across the
 * whole file. The month decoder and the file-name and dialog helpers are also used from outside.
 */
#include "bank/formats/B__VEREB.h"

#include <iterator>
#include <string>

#include "bank/formats/BankParams.h"
#include "bank/formats/CsvItems.h"
#include "bank/formats/StatementReader_internal.h"
#include "bank/formats/Writer_internal.h"
#include "base/Dates.h"
#include "base/Rounding.h"
#include "base/Text.h"

namespace qir {
namespace {

// Stored as SMER_KOD_UCTU in each statement header this reader starts.
constexpr std::uint16_t kStatementBank = 3800;
// Compared with the trimmed header line, so blanks around the header do not count.
constexpr std::size_t kHeaderLength = 75;  // after trimming
// Balance and item lines must have exactly this untrimmed length; lines of other lengths are
// skipped.
constexpr std::size_t kLineLength = 76;    // balances and items
// The final Put pads each record to this length.
constexpr std::size_t kRecordLength = 181;

constexpr std::string_view kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                        "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Only ASCII a to z change; accented windows-1250 letters stay as they are.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The text holds the (upper-case) word in any case of a to z.
bool Has(std::string_view text, std::string_view word) {
  // A plain scan from each start position; only the text is upcased, so the word must already be
  // upper case, e.g. Has("b/f balance", "B/F BALANCE") is true.
  for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < word.size() && Upper(text[i + k]) == word[k]) ++k;
    if (k == word.size()) return true;
  }
  return false;
}

// "DR" in positions 75-76, in any case.
bool Debit(std::string_view line) {
  // A mark of any other length counts as a credit.
  const std::string_view mark = reader::Field(line, 75, 2);
  return mark.size() == 2 && Upper(mark[0]) == 'D' && Upper(mark[1]) == 'R';
}

// An amount of 19 characters without its blanks and thousands commas.
bool Amount(std::string_view field, double& value) {
  // E.g. " 1,234.50" becomes "1234.50" and reads as 1234.5, rounded to 2 places.
  std::string text;
  for (char c : field)
    if (c != ' ' && c != ',') text += c;
  if (!ParseDecimal(text, value)) return false;
  RoundReal(value, 2);
  return true;
}

// Holds only the frame; the header, items and line number all live in the frame.
class tVerebReader {
 public:
  explicit tVerebReader(tStatementFrame& frame) : frame_(frame) {}

  // The entry for each line from frame.Run, with headers allowed.
  bool MapLine(std::string_view line) { return Map(line, true); }

 private:
  // The line kinds in their order; the date line is no header.
  bool Map(std::string_view line, bool headerAllowed) {
    // The header test comes first and uses the trimmed length, so a header line may have any raw
    // length. The date line is mapped with headerAllowed false, so it is never taken for another
    // header.
    if (headerAllowed && TrimView(line).size() == kHeaderLength && Has(line, "A/C NO.") &&
        Has(line, "STAT.NO"))
      return Header(line);
    // Blank lines, page texts and other lengths are skipped and reading goes on.
    if (line.size() != kLineLength) return true;
    // Balances are tested before Item, so a 76-character balance line never becomes an item.
    if (Has(line, "B/F BALANCE"))
      return Balance(line, "Počáteční stav výpisu"_w, frame_.Header().POC_ZUSTATEK);
    if (Has(line, "C/F BALANCE")) return Balance(line, "Konečný stav výpisu"_w, frame_.Header().KON_ZUSTATEK);
    return Item(line);
  }

  bool Fault(std::string_view caption) {
    // Reports the caption as a number fault at the current line and stops the frame; Map returns
    // what Stop returns.
    return frame_.Stop(reader::NumberFault(caption, frame_.LineNumber()), reader::kFunctionEnds);
  }

  // ddMMMyy as dd.mm.yyyy; an unknown month shows its message and reads 00.
  str10 Date(std::string_view d) {
    // E.g. "05MAR24" gives day "05", month "03" and the year from ExpandYear("24"). An unknown
    // month only warns, and the date still gets "00".
    const std::string_view month = reader::Field(d, 3, 3);
    str2 number;
    if (!MonthNumberOfName(month, number))
      frame_.Warn(reader::Cat({"Nelze rozkódovat měsíc - \""_w, UpperStr(month), "\"."}), "");
    return str10(reader::Cat({reader::Field(d, 1, 2), ".", number, ".", ExpandYear(reader::Field(d, 6, 2))}));
  }

  bool Header(std::string_view line) {
    TStatementHeaderRec h{};
    h.ZKR_NAZ = TrimStr(reader::Field(line, 1, 30));
    h.CISLO_UCTU = reader::DashAccount(TrimStr(reader::Field(line, 54, 10)));
    std::int32_t value = 0;
    // Positions 72-75 must hold a whole number, or the statement number is reported as a fault.
    if (!reader::WholeNumber(reader::Field(line, 72, 4), value)) return Fault("Číslo výpisu"_w);
    // StatementNumber may refuse the value itself; false is returned then without a further fault
    // here.
    if (!reader::StatementNumber(frame_, value, h.CISLO_VYPISU)) return false;
    h.SMER_KOD_UCTU = kStatementBank;
    // This format has no date of the last balance, so the field is ten blanks.
    h.DATUM_POSL_ZUST = "          ";
    // The line after the header is read here, ahead of frame.Run. On End no line is mapped after
    // the statement starts.
    const tStatementFrame::tRead read = frame_.ReadLine();
    if (read == tStatementFrame::tRead::Failed) return false;
    // The date line is kept as its own copy, both for Date and for the Map call after
    // StartStatement.
    const std::string dateLine(frame_.Line());
    h.DATUM_VYPISU = Date(reader::Field(dateLine, 68, 7));
    if (!frame_.StartStatement(h)) return false;
    // Mapped without header permission: a 76-character date line may still be a balance or an
    // item.
    return read == tStatementFrame::tRead::End || Map(dateLine, false);
  }

  bool Balance(std::string_view line, std::string_view caption, double& balance) {
    double value = 0;
    if (!Amount(reader::Field(line, 56, 19), value)) return Fault(caption);
    // E.g. "1,000.00" with "DR" stores -1000.
    balance = Debit(line) ? -value : value;
    return true;
  }

  bool Item(std::string_view line) {
    // A null item stops the reading without a fault of its own.
    TStatementLineRec* item = frame_.NewItem();
    if (!item) return false;
    double amount = 0;
    // When the amount fails, AddItem is never reached for the new item.
    if (!Amount(reader::Field(line, 56, 19), amount)) return Fault("Částka"_w);
    const bool debit = Debit(line);
    item->DATUM_POLOZKY = Date(reader::Field(line, 1, 7));
    item->DATUM_SPLATN = Date(reader::Field(line, 9, 7));
    // Trailing digits of the description, also when blanks part them, are
    // the variable symbol (its first ten); the words before them the name.
    std::string_view description = TrimView(reader::Field(line, 26, 30));
    std::string digits;
    // E.g. "RENT 0012 345": the loop takes 5, 4 and 3, drops the blank, takes 2, 1, 0 and 0, and
    // drops the blank again, leaving digits "0012345" and name "RENT".
    while (!description.empty() && description.back() >= '0' && description.back() <= '9') {
      digits.insert(digits.begin(), description.back());
      description.remove_suffix(1);
      while (!description.empty() && description.back() == ' ') description.remove_suffix(1);
    }
    // Cut to ten digits first, then leading zeros go: "0012345" becomes "12345".
    item->VAR_SYM = TrimLeftChar(std::string_view(digits).substr(0, 10), '0');
    item->ZKR_NAZ = description;
    if (debit) {
      // For debits the counter-account overlaps the start of the description field.
      item->CISLO_UCTU_2 = reader::DashAccount(TrimStr(reader::Field(line, 26, 10)));
      item->SMER_KOD_UCTU = reader::BankCodeOf(reader::Field(line, 37, 4));
    }
    item->CASTKA = amount;
    // 1 marks a debit, 2 a credit.
    item->KOD_UCTOVANI = debit ? 1 : 2;
    TStatementHeaderRec& h = frame_.Header();
    double& turnover = debit ? h.OBR_DEBET : h.OBR_KREDIT;
    // Turnovers add up the unsigned amounts; the balances that were read are not checked against
    // them.
    turnover = Rounded(2, turnover + amount);
    // Added only after every field is set, so an item that fails is never counted.
    frame_.AddItem();
    return true;
  }

  tStatementFrame& frame_;
};

using namespace orders;

// The output unit: file names follow part, year, month, day, and the Volks order dialog is reused.
constexpr tOrderUnit kUnitVereb{tOrderNameOrder::PartYearMonthDay,
                                kParamDataFilePart2,
                                kParamDataFileExt,
                                true,
                                &kOrderDialogVolks,
                                1,
                                2};

// Exactly four characters and required, so a missing parameter is reported by GetBankParam.
bool BankId(const TBankParamBlock& params, Str& id) {
  return GetBankParam(params, kParamBankIdCode, 4, 4, true, id);
}

std::string Record(long number, std::string_view bankId, const TPaymentOrderValueRec& head,
                   const TPaymentOrderValueRec& line) {
  // An order whose header kind is "02" is a collection; any other kind is a payment.
  const bool collection = Part(head, kKind) == "02";
  // The header's raw value; three 2-character parts of it form the issue date at positions 9-14.
  const std::string_view h = head.Hodnota.view();
  // Padded on the left to four digits, e.g. "30" becomes "0030".
  const std::string payeeBank = ZeroFill(TrimStr(Part(line, kBankCode)), 4);
  Str specific = TrimStr(Part(line, kSpecSym));
  // A specific symbol that is not all digits is dropped and so written as ten zeros.
  if (!IsDigitsOnly(specific)) specific.clear();
  const std::string own = Account16(Part(head, kAccount));
  const std::string payee = Account16(Part(line, kAccount));
  std::string r;
  r.reserve(kRecordLength);
  // The widths add up to 111; the last Put adds 70 blanks to reach 181.
  Put(r, ZeroFill(std::to_string(number), 6), 6);
  Put(r, collection ? "32" : "11", 2);
  Put(r, Cat({Part(h, {58, 2}), Part(h, {61, 2}), Part(h, {64, 2})}), 6);
  // A collection puts the payee's bank code at 15-18 and the bank identification at 22-25; a
  // payment does the reverse.
  Put(r, collection ? std::string_view(payeeBank) : bankId, 4);
  Put(r, "", 3);
  Put(r, collection ? bankId : std::string_view(payeeBank), 4);
  Put(r, "", 3);
  Put(r, ZeroFill(Hellers(Part(line, kAmount)), 15), 15);
  Put(r, Cat({Part(head, kDueYear2), Part(head, kDueMonth), Part(head, kDueDay)}), 6);
  Put(r, ZeroFill(TrimStr(Part(line, kConstSym)), 10), 10);
  Put(r, ZeroFill(TrimStr(Part(line, kVarSym)), 10), 10);
  Put(r, ZeroFill(specific, 10), 10);
  // The accounts swap the same way as the bank codes.
  Put(r, collection ? payee : own, 16);
  Put(r, collection ? own : payee, 16);
  Put(r, "", kRecordLength - r.size());
  return r;
}

}  // namespace

// Has on a 3-character name amounts to case-blind equality. E.g. "mar" is m = 2 and gives "0" +
// "3" = "03"; "OCT" is m = 9 and gives "10" with no zero.
bool MonthNumberOfName(std::string_view name, str2& number) {
  for (std::size_t m = 0; m < std::size(kMonths); ++m) {
    if (name.size() == 3 && Has(name, kMonths[m])) {
      number = str2(reader::Cat({m < 9 ? "0" : "", reader::Num(static_cast<long long>(m + 1))}));
      return true;
    }
  }
  number = "00";
  return false;
}

ShortStr<79> BuildVerebFileName(const tOrderOutputValues& dialog) {
  // Works on a copy, so the caller's values keep their own name order.
  tOrderOutputValues values = dialog;
  values.NameOrder = tOrderNameOrder::PartYearMonthDay;
  return BuildOrderFileName(values);
}

bool AskVerebOutputFile(tOrderOutputValues& values) {
  // The order is set before the dialog, so its proposed name follows this unit's order.
  values.NameOrder = tOrderNameOrder::PartYearMonthDay;
  return RunOrderOutputDialog(kOrderDialogVolks, values);
}

bool ReadStatementTextVereb(TStatementHeaderFile& headers, TStatementLineFile& lines,
                            const TBankParamBlock& block) {
  // The frame does the file reading; the reader lives as long as Run.
  tStatementFrame frame(headers, lines);
  tVerebReader reader(frame);
  return frame.Run(block, [&](std::string_view line) { return reader.MapLine(line); });
}

bool WritePaymentOrdersFixedVereb(const tCollection& selected, TPaymentOrderHeadersFile&,
                                  TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                  str10& created) {
  tOrderFrame frame(selected, lines, created);
  Str bankId;
  // The location, then the bank identification, then the file: any failure returns before a record
  // is written.
  if (!frame.ReadLocation(params, kUnitVereb) || !BankId(params, bankId) || !frame.Open(kUnitVereb))
    return false;
  // Counts across all orders, so records run 1 to N over the whole file, not per order.
  long number = 0;
  tOrder order;  // its lines' room kept from order to order
  for (int i = 0; i < frame.OrderCount(); ++i) {
    if (!frame.ReadOrder(i, order)) return false;
    for (const TPaymentOrderValueRec& line : order.Lines) {
      // Looked up for every line; a refusal drops the file.
      if (!BankId(params, bankId)) return false;
      // Pre-increment: the first record gets number 1.
      if (!frame.WriteLine(Record(++number, bankId, order.Header, line))) return false;
    }
  }
  return frame.Finish();
}

}  // namespace qir
