/*
 * Serves bank 0100's direct channel in both directions. Statement reading can start the channel
 * program first, then feeds each line to tDirectReader, which maps "51" lines to statement headers
 * and "52" lines to items of the current statement through tStatementFrame. Payment writing runs
 * tDirectWriter over tOrderFrame. It numbers the items from the day counter file, writes the
 * header, one fixed-width item per order line and the trailer, stores the last number, finishes
 * the file, and only then schedules the channel program. gStarter lets tests replace the module
 * runner.
 */
#include "bank/formats/DirectChannel.h"

#include <endian.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#include "bank/formats/BankParams.h"
#include "bank/formats/CounterFile.h"
#include "bank/formats/StatementReader_internal.h"
#include "bank/formats/Writer_internal.h"
#include "base/CodePage.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "records/Paths.h"
#include "shell/SuiteModules.h"

namespace qir {

namespace {

// Empty unless a test set one; Start then falls back to RunModule.
tChannelStarter gStarter;

// ---------------------------------------------------------------------------
// The channel program

struct tChannelCall {
  Str Program;
  std::vector<std::string> Arguments;
};

// The channel program named by the parameters and the arguments of the
// parameter `valueParam`; false when no program is named.
bool ChannelCall(const TBankParamBlock& params, std::string_view valueParam, tChannelCall& call) {
  Str program, value;
  // Taken whole: a cut path would name another program.
  if (!GetBankParam(params, kParamDirectCommand, 0, 0, false, program)) return false;
  // The result is not checked, so a missing value parameter does not stop the call.
  GetBankParam(params, valueParam, 0, 0, false, value);
  call.Program = TrimStr(program);
  call.Arguments = SplitCommandLine(value);
  return true;
}

void Start(const tChannelCall& call) {
  if (gStarter)
    gStarter(call.Program, call.Arguments);
  else
    RunModule(call.Program, call.Arguments);
}

// ---------------------------------------------------------------------------
// The statement reader

using reader::DashAccount;
using reader::Field;
using reader::SignedHellers;

// YYYYMMDD as DD.MM.YYYY.
str10 Date8(std::string_view yyyymmdd) {
  // Field takes 1-based positions: "20240305" becomes "05.03.2024".
  return str10(reader::Cat({Field(yyyymmdd, 7, 2), ".", Field(yyyymmdd, 5, 2), ".", Field(yyyymmdd, 1, 4)}));
}

class tDirectReader {
 public:
  explicit tDirectReader(tStatementFrame& frame) : frame_(frame) {}

  bool MapLine(std::string_view line) {
    const std::string_view kind = line.substr(0, 2);
    if (kind == "51") return Header(line);
    if (kind == "52") return Item(line);
    // Lines of any other kind are skipped without failing the read.
    return true;
  }

 private:
  bool Header(std::string_view line) {
    TStatementHeaderRec h{};
    h.CISLO_UCTU = OwnAccount(Field(line, 3, 16));
    h.DATUM_VYPISU = Date8(Field(line, 19, 8));
    h.CISLO_VYPISU = reader::LeadingWord(Field(line, 27, 3));
    h.DATUM_POSL_ZUST = Date8(Field(line, 30, 8));
    h.POC_ZUSTATEK = SignedHellers(Field(line, 58, 1), Field(line, 43, 15));
    h.KON_ZUSTATEK = SignedHellers(Field(line, 74, 1), Field(line, 59, 15));
    h.OBR_DEBET = SignedHellers(Field(line, 90, 1), Field(line, 75, 15));
    h.OBR_KREDIT = SignedHellers(Field(line, 106, 1), Field(line, 91, 15));
    h.ZKR_NAZ = TrimStr(Field(line, 107, 30));
    h.SMER_KOD_UCTU = 100;
    return frame_.StartStatement(h);
  }

  bool Item(std::string_view line) {
    TStatementLineRec* item = frame_.NewItem();
    // A null item from the frame ends the read with false.
    if (!item) return false;
    // The record's own account, written as the statement's: the item stays
    // under its statement in the line file's key.
    item->CISLO_UCTU_1 = OwnAccount(Field(line, 8, 16));
    item->CISLO_UCTU_2 = DashAccount(Field(line, 24, 16));
    item->SMER_KOD_UCTU = reader::LeadingWord(Field(line, 43, 4));
    const std::string_view code = Field(line, 47, 1);
    std::uint8_t kind = 0;
    if (code.size() == 1 && code[0] >= '0' && code[0] <= '9') {
      static constexpr std::uint8_t kMapped[] = {1, 2, 4, 5};
      const int digit = code[0] - '0';
      // Codes 0 to 3 become 1, 2, 4 and 5, codes 4 to 9 stay as they are, and a non-digit gives 0.
      kind = digit < 4 ? kMapped[digit] : static_cast<std::uint8_t>(digit);
    }
    item->KOD_UCTOVANI = kind;
    double amount = reader::LeadingNumber(RemoveSpaces(Field(line, 51, 15))) / 100;
    // Kinds 4 and 5 are stored negative: "000000000012345" of kind 4 becomes -123.45.
    if (kind == 4 || kind == 5) amount = -amount;
    RoundReal(amount, 2);
    item->CASTKA = amount;
    item->CISLO_DOKLADU = TrimStr(Field(line, 87, 31)).view().substr(0, 20);
    item->VAR_SYM = TrimLeftChar(RemoveSpaces(Field(line, 118, 10)), '0');
    item->KONST_SYM = RemoveSpaces(Field(line, 144, 4));
    item->SPECIF_SYM = TrimLeftChar(TrimStr(Field(line, 148, 10)), '0');
    item->DATUM_POLOZKY = Date8(Field(line, 176, 8));
    item->DATUM_SPLATN = Date8(Field(line, 184, 8));
    Str name = TrimStr(Field(line, 440, 30));
    // The counter-party name comes first. When it is blank, kinds 2 and 5 take the payer field and
    // kinds 1 and 4 take the payee field.
    if (name.empty() && (kind == 2 || kind == 5)) name = TrimStr(Field(line, 210, 30));
    if (name.empty() && (kind == 1 || kind == 4)) name = TrimStr(Field(line, 240, 30));
    item->ZKR_NAZ = name;
    frame_.AddItem();
    return true;
  }

  static Str OwnAccount(std::string_view field) { return DashAccount(TrimStr(field)); }

  tStatementFrame& frame_;
};

// ---------------------------------------------------------------------------
// The payment file

using namespace orders;

// The item number field holds five digits.
constexpr std::int64_t kLastItemNumber = 99999;

// The creation date as YYYYMMDD, its blanks as "0".
std::string Yyyymmdd(std::string_view date) {
  const Str d = ReplaceChar(PadRight(date, 10), ' ', '0');
  // " 5. 3.2024" becomes "05.03.2024" and then "20240305"; a shorter date is padded with blanks
  // that turn into zeros.
  return Cat({d.view().substr(6, 4), d.view().substr(3, 2), d.view().substr(0, 2)});
}

// What the item lines of one order line take from the order and the run.
struct tItem {
  std::int64_t Number;
  std::string_view Created;  // YYYYMMDD
  std::string_view Org;
  const TPaymentOrderValueRec& Head;
  const TPaymentOrderValueRec& Line;
};

std::string DueDate(const TPaymentOrderValueRec& head) {
  // Joins four, two and two characters of the order head, in that order, into the 8-character due
  // date.
  return Cat({Part(head, {30, 4}), Part(head, {35, 2}), Part(head, {38, 2})});
}

std::string VarSym(const TPaymentOrderValueRec& line) {
  return ZeroFill(TrimStr(PlainText(Part(line, kVarSym))), 10);
}

//   1-2 "01"          27-41 amount in hellers   204-219 own account (16)
//   3-7 number        42    0 payment, 1 coll.  220-229 VS, 230-239 SS
//   8-15 created      47-56 constant symbol     240-269 payee
//  16-23 due date     57-196 organisation       273-276 counter bank, 277-292 account
//  24-26 "CZK"       200-203 "0100"             293-302 VS, 303-312 SS
std::string DomesticItem(const tItem& i, std::int64_t hellers) {
  const std::string vs = VarSym(i.Line);
  // The specific symbol keeps only its digits before it is zero-filled to 10.
  const std::string ss = ZeroFill(DigitsOf(Part(i.Line, kSpecSym)), 10);
  std::string r;
  r.reserve(kDirectLineLength[kDirectDomestic]);
  Put(r, "01", 2);
  Put(r, ZeroFill(std::to_string(i.Number), 5), 5);
  Put(r, i.Created, 8);
  Put(r, DueDate(i.Head), 8);
  Put(r, "CZK", 3);
  Put(r, ZeroFill(std::to_string(hellers), 15), 15);
  // Order kind "02" writes 1, and any other kind writes 0.
  Put(r, Part(i.Head, kKind) == "02" ? "1" : "0", 1);
  Put(r, "", 4);
  Put(r, ZeroFill(TrimStr(Part(i.Line, kConstSym)), 10), 10);
  Put(r, i.Org, 140);
  Put(r, "", 3);
  Put(r, "0100", 4);
  Put(r, Account16(Part(i.Head, kAccount)), 16);
  Put(r, vs, 10);
  Put(r, ss, 10);
  Put(r, i.Line.B.NAZ_FIRM1_DOD, 30);
  Put(r, "", 3);
  Put(r, ZeroFill(TrimStr(Part(i.Line, kBankCode)), 4), 4);
  Put(r, Account16(Part(i.Line, kAccount)), 16);
  Put(r, vs, 10);
  Put(r, ss, 10);
  Put(r, "", 39);
  return r;
}

//   1-2 "02"           70 "E"                  565-598 IBAN or the account (16)
//   9-13 number        71-80 statistical code  599-878 payee, street, postal code,
//  14-21 created      121-124 "0100"                   town, country, bank address
//  22-29 due date     125-140 own account              1, 3, 4, bank country
//  30-32 currency     141-143 further currency         (without accents)
//  33-47 amount       249-283 SWIFT
//  48-50 charges      424-437 "/VS/" and VS
std::string ForeignItem(const tItem& i, std::int64_t hundredths) {
  const TPaymentOrderRec& b = i.Line.B;
  const auto plain = [](std::string_view text) { return ConvertCodePageStr(text, 4); };
  const Str iban = RemoveSpaces(b.IBAN);
  std::string r;
  r.reserve(kDirectLineLength[kDirectForeign]);
  Put(r, "02", 2);
  Put(r, "", 6);
  Put(r, ZeroFill(std::to_string(i.Number), 5), 5);
  Put(r, i.Created, 8);
  Put(r, DueDate(i.Head), 8);
  Put(r, b.MENA, 3);
  Put(r, ZeroFill(std::to_string(hundredths), 15), 15);
  Put(r, ChargeCodeShaOurBen(b.UHRADA_VYLOH), 3);
  Put(r, "", 19);
  Put(r, "E", 1);
  Put(r, PadLeft(TrimStr(b.STATISTICKY_KOD), 10), 10);
  Put(r, "", 40);
  Put(r, "0100", 4);
  Put(r, Account16(Part(i.Head, kAccount)), 16);
  Put(r, b.VA_MENA, 3);
  Put(r, "", 105);
  Put(r, b.SWIFT, 35);
  Put(r, "", 140);
  Put(r, "/VS/", 4);
  Put(r, VarSym(i.Line), 10);
  Put(r, "", 127);
  // Uses the IBAN without spaces when one is given, else the counter-account in its 16-character
  // form.
  Put(r, iban.empty() ? Account16(Part(i.Line, kAccount)) : iban.str(), 34);
  // Payee and bank texts pass through ConvertCodePageStr first, as the layout wants them without
  // accents.
  Put(r, plain(b.NAZ_FIRM1_DOD), 35);
  Put(r, plain(b.ADR_FIRM_DOD), 35);
  Put(r, plain(b.PSC_FIRM_DOD), 10);
  Put(r, plain(b.MESTO_FIRM_DOD), 25);
  Put(r, plain(b.ISO_KOD_DOD), 35);
  Put(r, plain(b.ADRESA_BANKY[0]), 35);
  Put(r, plain(b.ADRESA_BANKY[2]), 35);
  Put(r, plain(b.ADRESA_BANKY[3]), 35);
  Put(r, plain(b.ISO_KOD_BANKA), 35);
  Put(r, "", 4);
  return r;
}

// An amount of the order line in hundredths; false when it is no
// non-negative number of at most 15 digits.
bool Hundredths(double amount, std::int64_t& value) {
  if (!std::isfinite(amount) || amount < 0) return false;
  // The amount is rounded to two places, then scaled: 12.34 gives 1234. Values of 10^15 and above
  // would not fit the 15-digit amount field.
  const double rounded = std::round(Rounded(2, amount) * 100);
  if (rounded >= 1e15) return false;
  value = static_cast<std::int64_t>(rounded);
  return true;
}

class tDirectWriter {
 public:
  tDirectWriter(tDirectKind kind, tOrderFrame& frame) : kind_(kind), frame_(frame) {}

  bool Run(const TBankParamBlock& params) {
    const tOrderUnit unit{tOrderNameOrder::DayMonthPrefix, kParamDataFilePart, kParamDataFileExt, true,
                          &kOrderDialogDirect};
    if (!frame_.ReadLocation(params, unit)) return false;
    Str counterName;
    if (!GetBankParam(params, kParamCounterFile, 0, 0, true, counterName)) return false;
    if (!counter_.CreateWhenMissing(counterName)) return false;
    Str first;
    // A first number of 1 to 5 characters, all digits, is taken; anything else is ignored and
    // FirstNumber keeps its value.
    if (GetBankParam(params, kParamFirstPaymentNumber, 1, 5, false, first) && DigitsOf(first) == first.view())
      frame_.Values().FirstNumber = std::stoi(first.str());
    if (!frame_.AskValues(unit)) return false;

    const std::string_view created = frame_.Values().Created;
    // Locks the counter file until Close; number_ becomes the last number used for the creation
    // date, or 0 for a new date.
    if (!OpenDayCounter(counter_, counterName, created, number_)) return false;
    // A first number given overrides the counter: with 120 the first item gets 120, since number_
    // is raised before each use.
    if (frame_.Values().FirstNumber != 0) number_ = frame_.Values().FirstNumber - 1;
    Str org, station, client;
    GetBankParam(params, kParamOrgName, 1, 30, false, org, 30);
    // Checked, as the channel needs them, but not written into the file.
    if (!GetBankParam(params, kParamStationNumber, 6, 6, true, station, 6) ||
        !GetBankParam(params, kParamKbClientNumber, 10, 10, true, client, 10))
      return false;
    tChannelCall call;
    // Looked up before the file is created; with no program named, nothing is started later.
    const bool channel = ChannelCall(params, kParamDirectOutput, call);
    if (!frame_.Create()) return false;

    const std::string date = Yymmdd(created);
    const std::string date8 = Yyyymmdd(created);
    // Writes "HI" at 1, nine blanks, YYMMDD at 12, then blanks to the line length.
    if (!Frame(Cat({"HI", std::string(9, ' '), date}))) return false;
    std::int64_t count = 0, total = 0;
    tOrder order;  // its lines' room kept from order to order
    for (int i = 0; i < frame_.OrderCount(); ++i) {
      if (!frame_.ReadOrder(i, order)) return false;
      for (const TPaymentOrderValueRec& line : order.Lines) {
        // Each kind reads its own amount field of the order line.
        const double stored = kind_ == kDirectDomestic ? line.B.UHRADA : line.B.UHRADA_CIZI_MENA;
        std::int64_t amount = 0;
        if (!Hundredths(stored, amount))
          return frame_.Fail(Cat({"Nesprávná částka ["_w, TrimStr(RealToStr(1, 2, stored)), "]."}),
                             "Funkce končí."_w);
        // Incremented before the check, so a failure returns before the counter is stored and the
        // numbers stay unused; 99999 is the last number that fits.
        if (++number_ < 1 || number_ > kLastItemNumber)
          return frame_.Fail(Cat({"Pořadové číslo položky v rámci dne ("_w, std::to_string(number_),
                                  ") leží mimo rozsah 1 až 99999."_w}),
                             "Funkce končí."_w);
        ++count;
        total += amount;  // at most 99,999 items below 10^15: no overflow
        const tItem item{number_, date8, org, order.Header, line};
        if (!frame_.WriteLine(kind_ == kDirectDomestic ? DomesticItem(item, amount)
                                                       : ForeignItem(item, amount)))
          return false;
      }
    }
    const std::string totalText = std::to_string(total);
    // The trailer holds the total in 18 characters, so a longer total stops the run.
    if (totalText.size() > 18)
      return frame_.Fail("Součet částek výstupního souboru má více než 18 číslic."_w, "Funkce končí."_w);
    // Writes "TI", nine blanks, the date at 12, the item count in six digits at 18 and the total
    // right-aligned in 18 characters at 24.
    if (!Frame(Cat({"TI", std::string(9, ' '), date, ZeroFill(std::to_string(count), 6),
                    std::string(18 - totalText.size(), ' '), totalText})))
      return false;

    // The numbers are taken before the file can be sent: a file under its
    // name always has numbers that no later export repeats.
    if (!StoreDayCounter(counter_, number_))
      return frame_.Fail("Nepodařilo se aktualizovat číslo zprávy v rámci roku."_w, {});
    if (!frame_.Finish()) return false;
    counter_.Close();
    // The call is copied into the callback, which runs once the file stands under its name.
    if (channel) frame_.WhenNamed([call] { Start(call); });
    return true;
  }

 private:
  // A header or trailer line, filled with blanks to the line's length.
  bool Frame(std::string line) {
    // Also cuts a longer line down to the length.
    line.resize(kDirectLineLength[kind_], ' ');
    return frame_.WriteLine(line);
  }

  const tDirectKind kind_;
  tOrderFrame& frame_;
  // On an early return the counter is closed by its destructor when the writer goes away, which
  // releases the lock.
  tCounterFile counter_{kDayCounterRecord, kDayCounterTexts};
  std::int64_t number_ = 0;
};

}  // namespace

bool ReadDirectStatement(TStatementHeaderFile& headers, TStatementLineFile& lines,
                         const TBankParamBlock& block, bool printOnly) {
  tChannelCall call;
  // The program is started so it can fetch the statement file; the message holds the reading back
  // until the user confirms.
  if (!printOnly && ChannelCall(block, kParamDirectInput, call)) {
    Start(call);
    ShowInfoMessage("Po ukončení přímého kanálu stiskněte OK pro pokračování programu."_w);
  }
  tStatementFrame frame(headers, lines, {.WholeLines = true});
  tDirectReader reader(frame);
  return frame.Run(block, [&](std::string_view line) { return reader.MapLine(line); });
}

bool WriteDirectPaymentOrders(tDirectKind kind, const tCollection& selected,
                              TPaymentOrderHeadersFile& headers, TPaymentOrderLinesFile& lines,
                              const TBankParamBlock& params, str10& created) {
  tOrderFrame frame(selected, lines, created);
  tDirectWriter writer(kind, frame);
  return writer.Run(params);
}

std::vector<std::string> SplitCommandLine(std::string_view text) {
  std::vector<std::string> arguments;
  std::string current;
  bool inWord = false;
  char quote = 0;  // the quote that opened the group, 0 outside one
  for (char c : text) {
    // Only the quote that opened a group closes it, so inside double quotes the apostrophe of it's
    // is kept.
    if ((c == '"' || c == '\'') && (quote == 0 || quote == c)) {
      quote = quote == 0 ? c : 0;
      // An empty pair of quotes still makes an argument: '' gives one empty string.
      inWord = true;
    } else if ((c == ' ' || c == '\t') && quote == 0) {
      // A run of blanks outside quotes only ends the current word and never makes empty arguments.
      if (inWord) arguments.push_back(std::move(current));
      current.clear();
      inWord = false;
    } else {
      current += c;
      inWord = true;
    }
  }
  if (inWord) arguments.push_back(std::move(current));
  return arguments;
}

// An empty function makes Start use RunModule again.
void SetDirectChannelStarter(tChannelStarter starter) { gStarter = std::move(starter); }

void SetDirectCounterWriteFault(bool fail) { SetCounterWriteFault(fail); }

}  // namespace qir
