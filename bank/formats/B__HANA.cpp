/*
 * Reads the fixed-position statements and writes the comma-separated payment orders. Statement
 * reading runs through tStatementFrame::Run, which hands each line to tHanaReader::MapLine. Header
 * lines start a statement through StartStatement; item lines are added to the current statement,
 * and each item's amount is added to that header's debit or credit turnover. Order writing opens a
 * tOrderFrame with kUnitHana, builds the leading fields once per order and appends one record per
 * order line. BuildHanaFileName and AskHanaOutputFile force the part-year-month-day naming before
 * delegating.
 */
#include "bank/formats/B__HANA.h"

#include <cmath>
#include <string>

#include "bank/formats/BankParams.h"
#include "bank/formats/StatementReader_internal.h"
#include "bank/formats/Writer_internal.h"
#include "base/Dates.h"
#include "base/Rounding.h"
#include "base/Text.h"

namespace qir {
namespace {

using reader::Field;

// Every statement header gets this bank code, whatever the file holds.
constexpr std::uint16_t kStatementBank = 2200;
constexpr std::size_t kItemLength = 113;  // longer lines are headers

// ddmmyy as dd.mm.yyyy.
str10 Date(std::string_view d) {
  // Field positions are 1-based; the two-digit year is widened through ExpandYear.
  return str10(reader::Cat({Field(d, 1, 2), ".", Field(d, 3, 2), ".", ExpandYear(Field(d, 5, 2))}));
}

// The account of positions 11-16 (prefix) and 1-10 (number).
Str Account(std::string_view line) {
  // Prefix first, then number; the joined text is trimmed before DashAccount formats it.
  return reader::DashAccount(TrimStr(reader::Cat({Field(line, 11, 6), Field(line, 1, 10)})));
}

// An amount in hellers without its blanks: a sign and digits.
bool ReadHellers(std::string_view field, double& value) {
  std::string text;
  // Blanks anywhere in the field are dropped, so "  -1 50" reads as -150 hellers.
  for (char c : field)
    if (c != ' ') text += c;
  std::string_view v = text;
  const bool negative = !v.empty() && v[0] == '-';
  if (!v.empty() && (v[0] == '-' || v[0] == '+')) v.remove_prefix(1);
  value = 0;
  // An empty field or a lone sign fails, as do more than 15 digits. Up to 15 digits, a double
  // holds every whole number exactly.
  if (v.empty() || v.size() > 15) return false;
  for (char c : v) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  // Hellers become crowns rounded to two places: -150 becomes -1.50.
  value = Rounded(2, (negative ? -value : value) / 100);
  return true;
}

class tHanaReader {
 public:
  explicit tHanaReader(tStatementFrame& frame) : frame_(frame) {}

  bool MapLine(std::string_view line) {
    // Length alone decides the kind of line. Shorter lines are ignored and return true, so reading
    // goes on.
    if (line.size() > kItemLength) return Header(line);
    if (line.size() == kItemLength) return Item(line);
    return true;
  }

 private:
  bool Fault(std::string_view caption) {
    // Reports a field that failed to parse, with the current line number, and stops the run;
    // Header and Item return its result.
    return frame_.Stop(reader::NumberFault(caption, frame_.LineNumber()), reader::kFunctionEnds);
  }

  bool Header(std::string_view line) {
    TStatementHeaderRec h{};
    h.CISLO_UCTU = Account(line);
    h.ZKR_NAZ = TrimStr(Field(line, 19, 20));
    h.DATUM_POSL_ZUST = Date(Field(line, 41, 6));
    if (!ReadHellers(Field(line, 48, 14), h.POC_ZUSTATEK)) return Fault("Počáteční stav výpisu"_w);
    if (!ReadHellers(Field(line, 63, 14), h.KON_ZUSTATEK)) return Fault("Konečný stav výpisu"_w);
    std::int32_t number = 0;
    if (!reader::WholeNumber(Field(line, 108, 4), number)) return Fault("Číslo výpisu"_w);
    // StatementNumber may stop the run itself; its false is passed on without a second fault.
    if (!reader::StatementNumber(frame_, number, h.CISLO_VYPISU)) return false;
    h.DATUM_VYPISU = Date(Field(line, 120, 6));
    h.SMER_KOD_UCTU = kStatementBank;
    return frame_.StartStatement(h);
  }

  bool Item(std::string_view line) {
    TStatementLineRec* item = frame_.NewItem();
    if (!item) return false;
    double amount = 0;
    if (!ReadHellers(Field(line, 36, 13), amount)) return Fault("Částka"_w);
    // The sign decides the direction; the stored amount is its absolute value.
    const bool debit = amount < 0;
    item->CISLO_UCTU_2 = Account(line);
    item->DATUM_SPLATN = Date(Field(line, 18, 6));
    item->CISLO_DOKLADU =
        RemoveSpaces(reader::Cat({Field(line, 25, 3), Field(line, 29, 6), "/", Field(line, 53, 10)}));
    item->CASTKA = std::fabs(amount);  // a credit of -0 too
    // 1 for a debit, 2 for a credit.
    item->KOD_UCTOVANI = debit ? 1 : 2;
    // The same positions 53-62 that end the document number, here with leading zeros dropped.
    item->SPECIF_SYM = TrimLeftChar(TrimStr(Field(line, 53, 10)), '0');
    item->SMER_KOD_UCTU = reader::BankCodeOf(Field(line, 64, 4));
    item->KONST_SYM = RemoveSpaces(Field(line, 69, 4));
    item->VAR_SYM = TrimLeftChar(RemoveSpaces(Field(line, 74, 10)), '0');
    item->DATUM_POLOZKY = Date(Field(line, 85, 6));
    item->ZKR_NAZ = TrimStr(Field(line, 93, 20));
    TStatementHeaderRec& h = frame_.Header();
    double& turnover = debit ? h.OBR_DEBET : h.OBR_KREDIT;
    // Rounded after each addition, so the turnover stays at two decimals however many items there
    // are.
    turnover = Rounded(2, turnover + item->CASTKA);
    // Called only after the item and the turnover are filled in.
    frame_.AddItem();
    return true;
  }

  tStatementFrame& frame_;
};

using namespace orders;

constexpr tOrderUnit kUnitHana{tOrderNameOrder::PartYearMonthDay,
                               kParamDataFilePart2,
                               kParamDataFileExt,
                               true,
                               &kOrderDialogVolks,
                               1,
                               2};

// A field after the one before it: ", " and its value, or "," alone when it
// is empty. A comma or a control character of the value becomes a blank, so
// that no field moves.
std::string Next(std::string_view value) {
  if (value.empty()) return ",";
  std::string field = ", " + PlainText(value);
  // Starts at 2, so the separator's own comma is kept and only commas inside the value become
  // blanks.
  for (std::size_t i = 2; i < field.size(); ++i)
    if (field[i] == ',') field[i] = ' ';
  return field;
}

}  // namespace

ShortStr<79> BuildHanaFileName(const tOrderOutputValues& dialog) {
  // A copy, so the caller's NameOrder is left unchanged.
  tOrderOutputValues values = dialog;
  values.NameOrder = tOrderNameOrder::PartYearMonthDay;
  return BuildOrderFileName(values);
}

bool AskHanaOutputFile(tOrderOutputValues& values) {
  // Unlike BuildHanaFileName, this changes the caller's values.
  values.NameOrder = tOrderNameOrder::PartYearMonthDay;
  return RunOrderOutputDialog(kOrderDialogVolks, values);
}

bool ReadStatementFixedHana(TStatementHeaderFile& headers, TStatementLineFile& lines,
                            const TBankParamBlock& block) {
  tStatementFrame frame(headers, lines);
  tHanaReader reader(frame);
  // Each line goes to the reader; a false from MapLine ends the run.
  return frame.Run(block, [&](std::string_view line) { return reader.MapLine(line); });
}

bool WritePaymentOrdersCsvHana(const tCollection& selected, TPaymentOrderHeadersFile&,
                               TPaymentOrderLinesFile& lines, const TBankParamBlock& params, str10& created) {
  tOrderFrame frame(selected, lines, created);
  if (!frame.ReadLocation(params, kUnitHana) || !frame.Open(kUnitHana)) return false;
  tOrder order;  // its lines' room kept from order to order
  for (int i = 0; i < frame.OrderCount(); ++i) {
    if (!frame.ReadOrder(i, order)) return false;
    const TPaymentOrderValueRec& head = order.Header;
    Str ownPrefix, ownNumber;
    // The own prefix (false) and number (true) are split from the header account; a failure ends
    // the whole write.
    if (!AccountPart(frame, Part(head, kAccount), false, ownPrefix) ||
        !AccountPart(frame, Part(head, kAccount), true, ownNumber))
      return false;
    // Kind "02" writes INKASO; every other kind writes UHRADA. Built once per order.
    const std::string start =
        Cat({Part(head, kKind) == "02" ? "\"INKASO\"" : "\"UHRADA\"", Next(ownPrefix), Next(ownNumber)});
    // Due date as yymmdd, shared by every line of the order.
    const std::string due = Cat({", ", Part(head, kDueYear2), Part(head, kDueMonth), Part(head, kDueDay)});
    for (const TPaymentOrderValueRec& line : order.Lines) {
      Str prefix, number;
      if (!AccountPart(frame, Part(line, kAccount), false, prefix) ||
          !AccountPart(frame, Part(line, kAccount), true, number))
        return false;
      const std::string record =
          Cat({start, Next(number), Next(prefix), Next(ZeroFill(TrimStr(Part(line, kBankCode)), 4)),
               Next(DigitsOf(Part(line, kSpecSym)).substr(0, 10)),
               Next(TrimLeftChar(TrimStr(Part(line, kVarSym)), '0')), ",",
               Next(ZeroFill(TrimStr(Part(line, kConstSym)), 4)), Next(Hellers(Part(line, kAmount))), due});
      if (!frame.WriteLine(record)) return false;
    }
  }
  return frame.Finish();
}

}  // namespace qir
