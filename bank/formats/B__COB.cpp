/*
 * Reads KV statements and writes two kinds of order file. tKvReader takes fixed-position lines
 * from tStatementFrame::Run. It starts a new statement whenever the own-account field changes and
 * adds each item's amount to the header's turnovers. WritePaymentOrdersKvCob writes fixed-width
 * lines built by KvOrderLine and, unless the control-record parameter says otherwise, a closing KV
 * record with counts and totals per kind. WritePaymentOrdersPipeCob3 writes one "|"-ended line per
 * order line built by PipeOrderLine.
 */
#include "bank/formats/B__COB.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "bank/formats/BankParams.h"
#include "bank/formats/CsvItems.h"
#include "bank/formats/StatementReader_internal.h"
#include "bank/formats/Writer_internal.h"
#include "base/CodePage.h"
#include "base/Dates.h"
#include "base/Rounding.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "ui/BankAccount.h"

namespace qir {

namespace {

// Every KV statement header gets this bank code.
constexpr std::uint16_t kStatementBank = 300;

// Only ASCII letters are raised; any other byte is returned unchanged.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

Str Account(std::string_view sixteen) {
  ShortStr<18> account;
  FormatAccountNumber(TrimView(sixteen), account);
  return Str(account.view());
}

class tKvReader {
 public:
  explicit tKvReader(tStatementFrame& frame) : frame_(frame) {}

  bool MapLine(std::string_view line) {
    // Lines beginning "KV" in either case carry no item and are skipped.
    if (line.size() >= 2 && Upper(line[0]) == 'K' && Upper(line[1]) == 'V') return true;
    const std::string_view own = reader::Field(line, 83, 16);
    // A new statement starts whenever the own account differs from the previous line's. Example:
    // accounts A, A, B, A give three statements numbered 1, 2 and 3.
    if (!frame_.InStatement() || own != own_) {
      own_.assign(own);
      // statement_ is 16-bit, so one more statement after 65535 is refused, not wrapped.
      if (statement_ == UINT16_MAX)
        return frame_.Stop("Vstupní soubor obsahuje více než 65535 bankovních výpisů."_w,
                           "Strukturu nelze zpracovat."_w);
      TStatementHeaderRec h{};
      h.CISLO_UCTU = Account(own);
      h.CISLO_VYPISU = ++statement_;
      h.SMER_KOD_UCTU = kStatementBank;
      h.ZKR_NAZ = TrimStr(reader::Field(line, 99, 20));
      h.DATUM_VYPISU = Date(reader::Field(line, 3, 6));
      // The format carries no date of the previous balance, so a zero date is stored.
      h.DATUM_POSL_ZUST = "00.00.0000";
      if (!frame_.StartStatement(h)) return false;
    }
    TStatementLineRec* item = frame_.NewItem();
    if (!item) return false;
    double amount = 0;
    char hellers[15];
    std::size_t n = 0;
    // Blanks inside positions 30-44 are dropped. At most 15 characters remain, which fits the
    // buffer.
    for (char c : reader::Field(line, 30, 15))
      if (c != ' ') hellers[n++] = c;
    if (!ParseDecimal({hellers, n}, amount))
      return frame_.Stop(reader::NumberFault("Částka"_w, frame_.LineNumber()), reader::kFunctionEnds);
    amount = Rounded(2, amount / 100);
    const std::string_view type = reader::Field(line, 1, 2);
    // The side is the 16th character; a line shorter than that is read as a blank side.
    const char side = Upper(reader::Field(line, 16, 1).empty() ? ' ' : line[15]);
    const bool reversal = type == "13" || type == "14";
    std::uint8_t code = 1;
    // A or C credits and D or N debits; any other side stays code 1. Types "13" and "14" turn code
    // 2 into 5 and code 1 into 4.
    if (side == 'A' || side == 'C') code = reversal ? 5 : 2;
    if (side == 'D' || side == 'N') code = reversal ? 4 : 1;
    TStatementHeaderRec& h = frame_.Header();
    // Codes 1 and 4 add to the debit turnover and codes 2 and 5 to the credit turnover, always as
    // positive amounts. Example: type "13", side "C", 12.50 gives code 5, adds 12.50 to credit and
    // stores -12.50.
    double& turnover = code == 1 || code == 4 ? h.OBR_DEBET : h.OBR_KREDIT;
    turnover = Rounded(2, turnover + amount);
    item->CASTKA = code >= 4 ? -amount : amount;
    item->KOD_UCTOVANI = code;
    item->DATUM_POLOZKY = Date(reader::Field(line, 3, 6));
    item->SMER_KOD_UCTU = reader::BankCodeOf(reader::Field(line, 9, 4));
    // The document number joins positions 18-29 and 60-68 with "/".
    item->CISLO_DOKLADU =
        reader::Cat({TrimView(reader::Field(line, 18, 12)), "/", TrimView(reader::Field(line, 60, 9))});
    item->DATUM_SPLATN = Date(reader::Field(line, 45, 6));
    item->KONST_SYM = RemoveChar(reader::Field(line, 79, 4), ' ');
    // Blanks and leading zeros are removed from the variable symbol.
    item->VAR_SYM = TrimLeftChar(RemoveChar(reader::Field(line, 129, 10), ' '), '0');
    item->CISLO_UCTU_2 = Account(reader::Field(line, 139, 16));
    item->ZKR_NAZ = TrimStr(reader::Field(line, 155, 20));
    item->SPECIF_SYM = TrimLeftChar(TrimView(reader::Field(line, 175, 10)), '0');
    frame_.AddItem();
    return true;
  }

 private:
  // yymmdd as dd.mm.yyyy.
  static str10 Date(std::string_view d) {
    // Example: "240305" gives day "05", month "03" and the year that ExpandYear makes of "24".
    const str4 year = ExpandYear(reader::Field(d, 1, 2));
    char text[10];
    std::size_t n = 0;
    for (std::string_view part : {reader::Field(d, 5, 2), std::string_view("."), reader::Field(d, 3, 2),
                                  std::string_view("."), year.view()})
      for (char c : part) text[n++] = c;
    return str10(std::string_view(text, n));
  }

  tStatementFrame& frame_;
  std::uint16_t statement_ = 0;
  std::string own_;  // the own-account field of the statement in progress
};

// ---------------------------------------------------------------------------
// Orders

using namespace orders;

// Line numbers are written with four digits, which sets this limit.
constexpr long kLastLine = 9999;

void BuildKvNames(tOrderOutputValues& values) { values.FileName = BuildKvFileName(values); }

constexpr tOrderDialogLayout kOrderDialogKv = [] {
  tOrderDialogLayout l{68, 10, 4,   kDateLabelNarrow, kCodeLabel, "Jméno výstupního souboru :"_w, 7, 8,
                       61, 9,  true};
  l.BuildNames = &BuildKvNames;
  // The code field takes three characters, the width of the code in the control record.
  l.CodeLength = 3;
  return l;
}();

constexpr tOrderUnit kUnitKv{
    tOrderNameOrder::PartYearMonthDay, kParamDataFilePart7, kParamDataFileExt, true, &kOrderDialogKv, 1, 7};
constexpr tOrderUnit kUnitPipe{tOrderNameOrder::PrefixMonthDay, kParamOutputPrefix, kParamOutputExt, true,
                               &kOrderDialogVolks};

// The date of the order, dd.mm.yyyy of Hodnota's yyyy.mm.dd at 30-39.
std::string DueYymmdd(const TPaymentOrderValueRec& head) {
  // The result is yymmdd, with blanks as zeros. Example: year "24", month "03", day " 5" give
  // "240305".
  return ReplaceChar(Cat({Part(head, kDueYear2), Part(head, kDueMonth), Part(head, kDueDay)}), ' ', '0')
      .str();
}

// Hundredths of a total, zero-filled to 17 with the sign first.
std::string Total17(std::int64_t hundredths) {
  // Example: -1234 gives "-" and 16 digits, "-0000000000001234"; 1234 gives 17 digits. Either way
  // the result is 17 characters.
  const std::string digits =
      ZeroFill(std::to_string(hundredths < 0 ? -hundredths : hundredths), hundredths < 0 ? 16 : 17);
  return hundredths < 0 ? "-" + digits : digits;
}

// A value of the pipe file: control characters as blanks, "|" as "_".
std::string PipeValue(std::string_view text) {
  std::string v = PlainText(text);
  for (char& c : v)
    if (c == '|') c = '_';
  return v;
}
// The first n characters without accents, trimmed.
std::string Plain(std::string_view text, std::size_t n) {
  // The first n characters are taken before ConvertCodePageStr converts them; the result is then
  // trimmed.
  return TrimStr(ConvertCodePageStr(text.substr(0, std::min(n, text.size())), 4)).str();
}

}  // namespace

ShortStr<79> BuildKvFileName(const tOrderOutputValues& dialog) {
  // The name has no date: path, name part, "." and extension.
  return ShortStr<79>(Cat({dialog.Path, dialog.NamePart, ".", dialog.Extension}));
}

bool AskKvOutputFile(tOrderOutputValues& values) { return RunOrderOutputDialog(kOrderDialogKv, values); }

// The widths add up to 119, the same as the control record's. The variable symbol is written
// twice.
std::string KvOrderLine(long number, const TPaymentOrderValueRec& head, const TPaymentOrderValueRec& line) {
  const std::string vs = ZeroFill(TrimStr(Part(line, kVarSym)), 10);
  std::string r;
  r.reserve(kKvLineLength);
  // Kind "02" (collection) is written "32", and any other kind "11".
  Put(r, Part(head, kKind) == "02" ? "32" : "11", 2);
  Put(r, ZeroFill(TrimStr(Hellers(Part(line, kAmount))), 15), 15);
  Put(r, DueYymmdd(head), 6);
  Put(r, "CZK", 3);
  // The order number takes four digits, matching kLastLine.
  Put(r, ZeroFill(std::to_string(number), 4), 4);
  Put(r, ZeroFill(TrimStr(Part(line, kConstSym)), 10), 10);
  Put(r, Account16(Part(head, kAccount)), 16);
  Put(r, "0000000000", 10);
  Put(r, vs, 10);
  Put(r, Part(line, kBankCode), 4);
  Put(r, "", 3);
  Put(r, Account16(Part(line, kAccount)), 16);
  Put(r, ZeroFill(DigitsOf(Part(line, kSpecSym)), 10), 10);
  Put(r, vs, 10);
  return r;
}

std::string PipeOrderLine(const TPaymentOrderValueRec& head, const TPaymentOrderValueRec& line) {
  const TPaymentOrderRec& b = line.B;
  char amount[64];
  // Leading zeros are trimmed after any sign. Example: 0.50 gives ".50", and -0.50 gives "-.50".
  std::snprintf(amount, sizeof amount, "%.2f", Rounded(2, b.UHRADA_CIZI_MENA));
  std::string amountText = amount;
  const bool negative = !amountText.empty() && amountText[0] == '-';
  amountText = TrimLeftChar(negative ? amountText.substr(1) : amountText, '0').str();
  if (negative) amountText = "-" + amountText;
  // Without an IBAN, the 16-digit counter-account is written, cut to 34 characters and trimmed.
  const Str iban = RemoveChar(b.IBAN, ' ');
  const Str bank2 = Plain(b.ADRESA_BANKY[1], 35);
  const std::string fields[kPipeFieldCount] = {
      TrimLeftChar(Account16(Part(head, kAccount)), '0').str(),
      amountText,
      PadRight(b.MENA, 3).str(),
      "",
      ChargeCodeShaOurBen(b.UHRADA_VYLOH).str(),
      PadLeft(TrimView(b.STATISTICKY_KOD), 3).str(),
      Plain(b.NAZ_FIRM1_DOD, 35),
      Plain(b.NAZ_FIRM2_DOD, 35),
      Plain(b.ADR_FIRM_DOD, 35),
      PadRight(ConvertCodePageStr(b.PSC_FIRM_DOD, 4), 10).str() + Plain(b.MESTO_FIRM_DOD, 25),
      TrimStr((iban.empty() ? Str(Account16(Part(line, kAccount))) : iban).view().substr(0, 34)).str(),
      Plain(b.ADRESA_BANKY[0], 35),
      bank2.empty() ? " " : bank2.str(),
      Plain(b.ADRESA_BANKY[2], 35),
      Plain(b.ADRESA_BANKY[3], 35),
      Cat({"VS:", TrimView(Part(line, kVarSym))}),
      "",
      "",
      "",
      "",
      "",
      ReplaceChar(Cat({Part(head, kDueDay), Part(head, kDueMonth), Part(head, {30, 4})}), ' ', '0').str(),
      TrimStr(b.SWIFT.view().substr(0, std::min<std::size_t>(11, b.SWIFT.size()))).str(),
      "",
      "",
      "0",
      "",
      ""};
  std::string r;
  // Every field is followed by "|", the last one too, so each line ends in "|".
  for (const std::string& f : fields) {
    r += PipeValue(f);
    r += '|';
  }
  return r;
}

bool ReadStatementKvCob(TStatementHeaderFile& headers, TStatementLineFile& lines,
                        const TBankParamBlock& block) {
  tStatementFrame frame(headers, lines);
  tKvReader reader(frame);
  return frame.Run(block, [&](std::string_view line) { return reader.MapLine(line); });
}

bool WritePaymentOrdersKvCob(const tCollection& selected, TPaymentOrderHeadersFile&,
                             TPaymentOrderLinesFile& lines, const TBankParamBlock& params, str10& created) {
  tOrderFrame frame(selected, lines, created);
  if (!frame.ReadLocation(params, kUnitKv)) return false;
  // The "I" is appended before Open, so it is part of the file name.
  frame.Values().NamePart += "I";
  if (!frame.Open(kUnitKv)) return false;
  long number = 0;
  long count[2] = {0, 0};
  std::int64_t total[2] = {0, 0};  // hellers of the amounts as the lines write them
  tOrder order;  // its lines' room kept from order to order
  for (int i = 0; i < frame.OrderCount(); ++i) {
    if (!frame.ReadOrder(i, order)) return false;
    // Totals and counts are kept apart: index 1 for collections (kind "02"), 0 for all others.
    const int k = Part(order.Header, kKind) == "02" ? 1 : 0;
    for (const TPaymentOrderValueRec& line : order.Lines) {
      // The limit is checked before the line is written, so the file never holds a line numbered
      // above 9999.
      if (++number > kLastLine)
        return frame.Fail("Výstupní soubor může obsahovat nejvýše 9999 položek."_w, reader::kFunctionEnds);
      std::int64_t amount = 0;
      const std::string_view text = Part(line, kAmount);
      if (!ReadHellers(text, amount))
        return frame.Fail(Cat({"Nesprávná částka ["_w, text, "]."}), reader::kFunctionEnds);
      ++count[k];
      total[k] += amount;
      if (!frame.WriteLine(KvOrderLine(number, order.Header, line))) return false;
    }
  }
  Str control;
  // Without the parameter, "ANO" is assumed; any other value, case aside, leaves out the control
  // record.
  if (!GetBankParam(params, kParamControlRecord, 2, 3, false, control)) control = "ANO";
  if (UpperStr(control) == "ANO") {
    Str branch, client, map;
    // All three parameters are required only when the control record is written.
    if (!GetBankParam(params, kParamBranchNumber, 2, 2, true, branch) ||
        !GetBankParam(params, kParamAssignedClient, 7, 7, true, client) ||
        !GetBankParam(params, kParamClientMap, 4, 4, true, map))
      return false;
    std::string r;
    r.reserve(kKvLineLength);
    Put(r, "KV", 2);
    Put(r, branch, 2);
    Put(r, client, 7);
    Put(r, Yymmdd(frame.Values().Created), 6);
    Put(r, map, 4);
    // The three-character code confirmed in the dialog goes into the record.
    Put(r, frame.Values().Code, 3);
    Put(r, ZeroFill(std::to_string(count[0]), 5), 5);
    Put(r, Total17(total[0]), 17);
    Put(r, ZeroFill(std::to_string(count[1]), 5), 5);
    Put(r, Total17(total[1]), 17);
    Put(r, "", 51);
    const bool written = frame.WriteLine(r);
    std::fill(r.begin(), r.end(), ' ');  // the code lives no longer than the record
    if (!written) return false;
  }
  return frame.Finish();
}

bool WritePaymentOrdersPipeCob3(const tCollection& selected, TPaymentOrderHeadersFile&,
                                TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                str10& created) {
  tOrderFrame frame(selected, lines, created);
  // The pipe file is opened straight after the location is read, and it has no control record.
  if (!frame.ReadLocation(params, kUnitPipe) || !frame.Open(kUnitPipe)) return false;
  tOrder order;  // its lines' room kept from order to order
  for (int i = 0; i < frame.OrderCount(); ++i) {
    if (!frame.ReadOrder(i, order)) return false;
    for (const TPaymentOrderValueRec& line : order.Lines)
      if (!frame.WriteLine(PipeOrderLine(order.Header, line))) return false;
  }
  return frame.Finish();
}

}  // namespace qir
