/*
 * Reads FV5 statements and writes FS5 payment files. tFv5Reader receives each whole line from
 * tStatementFrame::Run: it checks the first line, opens a statement at each HVY line and adds one
 * item per PVY line to the statement in progress. WriteFs5 drives both FS5 writers. It reads the
 * location and offers the next file number of the day from a counter file for the dialog to
 * confirm. It then writes the FS5 head, one record per order line through the given builder, and a
 * KON trailer, and it stores the counter before Finish.
 */
#include "bank/formats/B__CNB.h"

#include <cstdio>
#include <map>
#include <string>

#include "bank/formats/BankParams.h"
#include "bank/formats/CounterFile.h"
#include "bank/formats/CsvItems.h"
#include "bank/formats/StatementReader_internal.h"
#include "bank/formats/Writer_internal.h"
#include "base/Dates.h"
#include "base/Rounding.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "partners/a_FiMaAd.h"
#include "records/AddressRecs.h"
#include "ui/BankAccount.h"

namespace qir {

namespace {

// Every FV5 statement header gets this bank code.
constexpr std::uint16_t kStatementBank = 710;
// Split fills exactly this many fields, the record type included; fields a line lacks are left
// empty.
constexpr std::size_t kHeaderFields = 22;
constexpr std::size_t kItemFields = 16;

// ddmmyy as dd.mm.20yy.
str10 Date(std::string_view d) {
  // Field positions are 1-based. Example: "050324" gives "05.03.2024".
  str10 date(reader::Field(d, 1, 2));
  date += ".";
  date += reader::Field(d, 3, 2);
  date += ".20";
  date += reader::Field(d, 5, 2);
  return date;
}

Str Account(std::string_view sixteen) {
  ShortStr<18> account;
  FormatAccountNumber(sixteen, account);
  return Str(account.view());
}

// The next field of a line as TakeFv5Field gives it, as a view into the line.
std::string_view TakeField(std::string_view& line) {
  const std::size_t cut = line.find(';');
  // The field is cut to Str::capacity() characters before trimming. Without a further ";", the
  // rest of the line is the field and the line is left empty, so every later field comes out
  // empty.
  const std::string_view field = TrimView(line.substr(0, std::min(cut, Str::capacity())));
  line = cut == std::string_view::npos ? std::string_view() : line.substr(cut + 1);
  return field;
}

// The fields of a line, 1-based (fields[0] is the record type).
template <std::size_t N>
void Split(std::string_view line, std::string_view (&fields)[N]) {
  for (std::string_view& f : fields) f = TakeField(line);
}

class tFv5Reader {
 public:
  explicit tFv5Reader(tStatementFrame& frame) : frame_(frame) {}

  // True until MapLine has seen a first line.
  bool Empty() const { return first_; }

  bool MapLine(std::string_view line) {
    if (first_) {
      first_ = false;
      // The first line only identifies the format; none of its data is stored.
      if (line.substr(0, 3) != "FV5")
        return frame_.Stop("Soubor s výpisem není v požadovaném formátu FV5."_w, reader::kFunctionEnds);
      return true;
    }
    // The record type is the first field, trimmed.
    const std::string_view type = TrimView(line.substr(0, line.find(';')));
    if (type == "HVY") return Header(line);
    if (type == "PVY") return Item(line);
    // Lines of any other type are skipped without error.
    return true;
  }

 private:
  // The number of the line, the first line being 0.
  std::int64_t LineNumber() const { return frame_.LineNumber() - 1; }

  // Hundredths without commas as a value of 2 decimals; an empty field is 0.
  bool Amount(std::string_view field, std::string_view caption, double& value) {
    value = 0;
    // Commas are dropped, and the digits are read as hundredths. Example: "12,345" becomes 12345
    // and then 123.45.
    const Str text = RemoveChar(field, ',');
    if (text.empty()) return true;
    if (!ParseDecimal(text, value))
      return frame_.Stop(reader::NumberFault(caption, LineNumber()), reader::kFunctionEnds);
    value = Rounded(2, value / 100);
    return true;
  }

  bool Header(std::string_view line) {
    std::string_view f[kHeaderFields];
    Split(line, f);
    TStatementHeaderRec h{};
    // f[2] is the third field of the line, the own account in the 1-based numbering of the header.
    h.CISLO_UCTU = Account(f[2]);
    h.ZKR_NAZ = f[7].substr(0, 30);
    h.DATUM_POSL_ZUST = Date(f[11]);
    if (!Amount(f[12], "Počáteční stav účtu"_w, h.POC_ZUSTATEK) ||
        !Amount(f[13], "Konečný stav účtu"_w, h.KON_ZUSTATEK) ||
        !Amount(f[17], "Obrat debet"_w, h.OBR_DEBET) || !Amount(f[18], "Obrat kredit"_w, h.OBR_KREDIT))
      return false;
    std::int32_t number = 0;
    if (!reader::WholeNumber(f[20], number))
      return frame_.Stop(reader::NumberFault("Číslo výpisu"_w, LineNumber()), reader::kFunctionEnds);
    // A number that is not whole fails first; StatementNumber then checks the value further and
    // stores it in the header.
    if (!reader::StatementNumber(frame_, number, h.CISLO_VYPISU)) return false;
    h.SMER_KOD_UCTU = kStatementBank;
    h.DATUM_VYPISU = Date(f[21]);
    return frame_.StartStatement(h);
  }

  bool Item(std::string_view line) {
    // An item before any HVY line fails the whole read.
    if (!frame_.InStatement())
      return frame_.Stop(reader::Cat({"Na řádku č."_w, reader::Num(LineNumber()),
                                      " byla indikována položka výpisu, přičemž"_w,
                                      " nebyla uvedena hlavička bankovního výpisu."_w}),
                         reader::kFunctionEnds);
    std::string_view f[kItemFields];
    Split(line, f);
    double amount = 0;
    if (!Amount(f[11], "Částka"_w, amount)) return false;
    TStatementLineRec* item = frame_.NewItem();
    if (!item) return false;
    // For account kind "D", the counter-account is formatted and field 8 gives its bank code. For
    // any other kind, the first 18 characters are kept unchanged and no bank code is set.
    if (f[5] == "D") {
      item->CISLO_UCTU_2 = Account(f[6]);
      item->SMER_KOD_UCTU = reader::BankCodeOf(f[7]);
    } else {
      item->CISLO_UCTU_2 = f[6].substr(0, 18);
    }
    item->ZKR_NAZ = TrimStr(f[8].substr(0, 30));
    const std::string_view kind = f[10];
    std::uint8_t code = 0;
    // UH and IN store a positive amount: negative gives code 1, otherwise code 2. SU and SI store
    // a non-positive amount: negative gives code 5, otherwise code 4 with the sign turned.
    // Example: UH -150.00 gives code 1 and 150.00; SI 20.00 gives code 4 and -20.00. Other kinds
    // keep code 0 and the signed amount.
    if (kind == "UH" || kind == "IN") {
      code = amount < 0 ? 1 : 2;
      if (amount < 0) amount = -amount;
    } else if (kind == "SU" || kind == "SI") {
      code = amount < 0 ? 5 : 4;
      if (amount >= 0) amount = -amount;
    }
    item->KOD_UCTOVANI = code;
    item->CASTKA = amount;
    // Leading zeros are trimmed from the variable and specific symbols, but the constant symbol is
    // kept as it stands.
    item->VAR_SYM = TrimLeftChar(f[12].substr(0, 10), '0');
    item->KONST_SYM = f[13].substr(0, 4);
    item->SPECIF_SYM = TrimLeftChar(f[14].substr(0, 10), '0');
    item->DATUM_POLOZKY = Date(f[15]);
    // Every item's due date is the date of its statement.
    item->DATUM_SPLATN = frame_.Header().DATUM_VYPISU;
    frame_.AddItem();
    return true;
  }

  tStatementFrame& frame_;
  bool first_ = true;
};

// ---------------------------------------------------------------------------
// Payment files

using namespace orders;

constexpr std::string_view kFs5CounterFailed =
    "Nepodařilo se aktualizovat pořadové číslo souboru v rámci datumu vytvoření."_w;

void BuildFs5Names(tOrderOutputValues& values) { values.FileName = BuildFs5FileName(values); }

constexpr tOrderDialogLayout kOrderDialogFs5 = [] {
  tOrderDialogLayout l{75,   12,
                       2,    "&Datum vytvoření výstupního souboru :                 "_w,
                       {},   "Jméno výstupního souboru :"_w,
                       7,    8,
                       62,   10,
                       false};
  // The file-number field takes up to five digits, and names are rebuilt through BuildFs5Names
  // when its fields change.
  l.FileNumberLabel = "&Pořadové číslo platby v rámci dne :                  "_w;
  l.FileNumberRow = 4;
  l.FileNumberDigits = 5;
  l.FileNumberNote = "(změna doporučena pouze ve speciálních případech!)"_w;
  l.BuildNames = &BuildFs5Names;
  return l;
}();

constexpr tOrderUnit kUnitFs5{
    tOrderNameOrder::DayMonthPrefix, kParamCnbClientNumber, kParamDataFileExt, true, &kOrderDialogFs5, 4, 4};

// A value of the file: control characters as blanks, ";" as "_".
std::string Value(std::string_view text) {
  // ";" is replaced so that no value can split a record into extra fields.
  std::string v = PlainText(text);
  for (char& c : v)
    if (c == ';') c = '_';
  return v;
}

// Separators go only between fields, and each field passes through Value. Example: {"A", "b;c"}
// gives "A;b_c".
std::string Join(std::initializer_list<std::string_view> fields) {
  std::string r;
  bool first = true;
  for (std::string_view f : fields) {
    if (!first) r += ';';
    first = false;
    r += Value(f);
  }
  return r;
}

std::string Money(double value) { return HellersText(HellersOf(value)); }

// At least two digits are written. Example: 7 gives "07", and 123 gives "123".
std::string TwoDigits(std::int32_t n) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

using tRecordBuilder = std::string (*)(long, std::string_view, std::string_view, const TPaymentOrderValueRec&,
                                       const TPaymentOrderValueRec&);

bool WriteFs5(const tCollection& selected, TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
              str10& created, tRecordBuilder record) {
  tOrderFrame frame(selected, lines, created);
  if (!frame.ReadLocation(params, kUnitFs5)) return false;
  Str counterName, ignored;
  if (!GetBankParam(params, kParamCounterFile, 0, 0, true, counterName)) return false;
  tCounterFile counter(kDayCounterRecord, kDayCounterTexts);
  // A missing counter file is created before it is read, so the first export of a day finds a
  // count.
  if (!counter.CreateWhenMissing(counterName)) return false;
  GetBankParam(params, kParamFirstPaymentNumber, 1, 5, false, ignored);
  std::int64_t count = 0;
  // count is the number of files already recorded for ProgramDate. proposed is the value
  // StoreDayCounter saves later, whatever number the dialog confirms.
  if (!OpenDayCounter(counter, counterName, ProgramDate, count)) return false;
  const std::int64_t proposed = count + 1;
  frame.Values().FileNumber = static_cast<std::int32_t>(proposed);
  if (!frame.AskValues(kUnitFs5)) return false;
  GetBankParam(params, kParamOrgName, 1, 30, false, ignored, 30);
  if (!frame.Create()) return false;

  const tOrderOutputValues& v = frame.Values();
  const std::string date = Ddmmyy(v.Created);
  // The head holds the name part (the client number), the creation date, the file number of the
  // day and three fixed values.
  if (!frame.WriteLine(Join({"FS5", v.NamePart, date, TwoDigits(v.FileNumber), "K", "0", "B"}))) return false;
  std::map<std::string, Str> payers;
  long number = 0;
  std::int64_t total = 0;  // hellers of the amounts of UHRADA as Money writes them
  tOrder order;  // its lines' room kept from order to order
  for (int i = 0; i < frame.OrderCount(); ++i) {
    if (!frame.ReadOrder(i, order)) return false;
    for (const TPaymentOrderValueRec& line : order.Lines) {
      const std::string code(line.B.MATCH_CODE_ODB.view());
      // Names are looked up once per match code and kept in the map. A code without an own address
      // gets an empty name.
      auto payer = payers.find(code);
      if (payer == payers.end()) {
        TOwnAddressRecord own{};
        payer = payers.emplace(code, GetOwnAddress(code, own) ? Str(own.NAZ_FIRM[0].view()) : Str()).first;
      }
      // number is raised before each record, so records are numbered from 1 and the final value is
      // the record count.
      if (!frame.WriteLine(record(++number, v.Created, payer->second, order.Header, line))) return false;
      // The total adds the hellers of each line's domestic amount, even for PRZ records, which
      // write the foreign amount.
      total += HellersOf(line.B.UHRADA);
    }
  }
  if (!frame.WriteLine(Join({"KON", std::to_string(number), HellersText(total)}))) return false;
  // The count is taken before the file can be sent: a file under its name
  // always has a number that no later export of the day repeats.
  if (!StoreDayCounter(counter, proposed)) return frame.Fail(kFs5CounterFailed, {});
  return frame.Finish();
}

}  // namespace

Str TakeFv5Field(std::string_view& line) { return Str(TakeField(line)); }

ShortStr<79> BuildFs5FileName(const tOrderOutputValues& dialog) {
  // The date is padded to 10 and blanks become zeros; the separators at positions 2 and 5 are
  // skipped. Example: path "out/", name part "12345", date "05.03.2024", number 7, extension "txt"
  // give "out/12345_05032024_07.txt".
  const Str date = ReplaceChar(PadRight(dialog.Created, 10), ' ', '0');
  const std::string_view d = date.view();
  return ShortStr<79>(Cat({dialog.Path, dialog.NamePart, "_", d.substr(0, 2), d.substr(3, 2), d.substr(6, 4),
                           "_", TwoDigits(dialog.FileNumber), ".", dialog.Extension}));
}

void Fs5DialogFieldExit(tOrderOutputValues& dialog, std::string_view date, std::int32_t number) {
  dialog.Created = date;
  dialog.FileNumber = number;
  // The name is rebuilt from the stored values, so it always matches the date and the number just
  // accepted.
  dialog.FileName = BuildFs5FileName(dialog);
}

bool AskFs5OutputFile(tOrderOutputValues& values) { return RunOrderOutputDialog(kOrderDialogFs5, values); }

std::string PrtRecord(long number, std::string_view created, std::string_view payer,
                      const TPaymentOrderValueRec& head, const TPaymentOrderValueRec& line) {
  const TPaymentOrderRec& b = line.B;
  // At most 18 characters of the name are kept, and blanks, ";" and '"' become "_".
  std::string name(b.NAZ_FIRM1_DOD.view().substr(0, std::min<std::size_t>(18, b.NAZ_FIRM1_DOD.size())));
  for (char& c : name)
    if (c == ' ' || c == ';' || c == '"') c = '_';
  // The 14 fields match kPrtFieldCount. Kind "01" is written "U" and any other kind "I"; the
  // constant and specific symbols are zero-filled to 4 and 10 digits.
  return Join({"PRT", std::to_string(number), name, Part(head, kKind) == "01" ? "U" : "I",
               Account16(Part(head, kAccount)), Account16(Part(line, kAccount)),
               ZeroFill(TrimStr(Part(line, kBankCode)), 4), Money(b.UHRADA), "CZK", Ddmmyy(created),
               RemoveChar(b.CISLO_FA, ' '), ZeroFill(RemoveChar(b.KONST_S, ' '), 4),
               ZeroFill(DigitsOf(b.SPEC_SYM_DOD), 10), payer});
}

std::string PrzRecord(long number, std::string_view created, std::string_view payer,
                      const TPaymentOrderValueRec& head, const TPaymentOrderValueRec& line) {
  const TPaymentOrderRec& b = line.B;
  // The 25 fields match kPrzFieldCount. The foreign amount and its currency are written, the
  // currency twice; the second bank-address line is not used.
  return Join({"PRZ",
               std::to_string(number),
               "",
               "N",
               "U",
               Account16(Part(head, kAccount)),
               b.IBAN,
               b.NAZ_FIRM1_DOD,
               b.ADR_FIRM_DOD,
               b.MESTO_FIRM_DOD,
               b.ISO_KOD_DOD,
               "",
               "",
               b.SWIFT,
               b.ADRESA_BANKY[0],
               b.ADRESA_BANKY[2],
               b.ADRESA_BANKY[3],
               b.ISO_KOD_BANKA,
               Money(b.UHRADA_CIZI_MENA),
               b.MENA,
               b.MENA,
               Ddmmyy(created),
               RemoveChar(b.CISLO_FA, ' '),
               ChargeCodeShaOurBen(b.UHRADA_VYLOH),
               payer});
}

bool ReadStatementFv5Cnb(TStatementHeaderFile& headers, TStatementLineFile& lines,
                         const TBankParamBlock& block, bool) {
  tFrameRules rules;
  // The reader gets whole lines from the frame.
  rules.WholeLines = true;
  tStatementFrame frame(headers, lines, rules);
  tFv5Reader reader(frame);
  // Run hands every line to MapLine and stops at the first false.
  if (!frame.Run(block, [&](std::string_view line) { return reader.MapLine(line); })) return false;
  // A file without any line has no first line "FV5" either.
  if (reader.Empty())
    return frame.Stop("Soubor s výpisem není v požadovaném formátu FV5."_w, reader::kFunctionEnds);
  return true;
}

bool WritePaymentOrdersFs5CnbDomestic(const tCollection& selected, TPaymentOrderHeadersFile&,
                                      TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                      str10& created) {
  // Domestic files build each record with PrtRecord; foreign files below use PrzRecord.
  return WriteFs5(selected, lines, params, created, &PrtRecord);
}

bool WritePaymentOrdersFs5CnbForeign(const tCollection& selected, TPaymentOrderHeadersFile&,
                                     TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                     str10& created) {
  return WriteFs5(selected, lines, params, created, &PrzRecord);
}

}  // namespace qir
