/*
 * Reads fixed-length bank statement records into statement headers and items, and writes payment
 * orders as fixed-length records. On reading, tSgReader gets each record from
 * tStatementFrame::Run, sorts it by its type code with KindOf, and either starts a statement or
 * adds an item that also raises the header's turnover. When sorting is switched on, items are
 * first numbered from 5001 and SortItemsByAmount renumbers them once reading has ended. On
 * writing, the year's message number is read from a counter file, each order line becomes one
 * SgOrderRecord, and the counter is stored only after every record is written.
 */
#include "bank/formats/B__SG.h"

#include <endian.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "bank/formats/BankParams.h"
#include "bank/formats/CounterFile.h"
#include "bank/formats/CsvItems.h"
#include "bank/formats/StatementReader_internal.h"
#include "bank/formats/Writer_internal.h"
#include "base/Dates.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "records/NoteRecords.h"
#include "reports/NotesFiles.h"

namespace qir {

namespace {

// Written as the SMER_KOD_UCTU of every statement header read here.
constexpr std::uint16_t kStatementBank = 1900;
// Added to each item's RADEK while reading sorted, so the numbers 1, 2, … that SortItemsByAmount
// gives never meet a number still in the file.
constexpr std::uint16_t kSortedItemBase = 5000;
constexpr std::string_view kFunctionFaulty = "Funkce bude chybná."_w;

enum class tKind : std::uint8_t { Header, Credit, Debit, CreditParty, DebitParty, Ignored, Unknown };

// Exact codes are checked before the two lists; any code found nowhere, such as "23", is Unknown.
tKind KindOf(std::string_view type) {
  static constexpr std::string_view kCredit[] = {"22", "31", "32", "33", "41", "42", "43", "44", "48", "49"};
  static constexpr std::string_view kDebit[] = {"52", "61", "62", "63", "71", "72", "73", "74", "78", "79"};
  if (type == "10") return tKind::Header;
  if (type == "90") return tKind::Ignored;
  if (type == "20" || type == "21") return tKind::CreditParty;
  if (type == "50" || type == "51") return tKind::DebitParty;
  if (std::find(std::begin(kCredit), std::end(kCredit), type) != std::end(kCredit)) return tKind::Credit;
  if (std::find(std::begin(kDebit), std::end(kDebit), type) != std::end(kDebit)) return tKind::Debit;
  return tKind::Unknown;
}

// yyyymmdd as dd.mm.yyyy.
str10 Date(std::string_view record, std::size_t pos) {
  // Field positions are 1-based: day from 7-8, month from 5-6 and year from 1-4 of the
  // eight-character date.
  const std::string_view d = reader::Field(record, pos, 8);
  return str10(
      reader::Cat({reader::Field(d, 7, 2), ".", reader::Field(d, 5, 2), ".", reader::Field(d, 1, 4)}));
}

// Maps one record at a time onto the frame, which keeps the current statement header and the line
// number used in messages.
class tSgReader {
 public:
  tSgReader(tStatementFrame& frame, bool sorted) : frame_(frame), sorted_(sorted) {}

  // A false result stops the frame's run. Every other path, including an unknown type, lets
  // reading go on.
  bool MapRecord(std::string_view r) {
    const std::string_view type = reader::Field(r, 22, 2);
    switch (KindOf(type)) {
      case tKind::Header:
        return Header(r);
      case tKind::Ignored:
        return true;
      case tKind::Unknown:
        frame_.Warn(reader::Cat({"Na řádku č."_w, reader::Num(frame_.LineNumber()),
                                 " je neznámý typ věty ["_w, type, "]."}),
                    kFunctionFaulty);
        return true;
      case tKind::Credit:
      case tKind::CreditParty:
      case tKind::Debit:
      case tKind::DebitParty:
        return Item(r, KindOf(type));
    }
    // Reached only for a value outside the enumeration, since the switch handles all seven kinds.
    return true;
  }

 private:
  // Stops reading with a message naming the field and the current line, and passes on Stop's
  // result.
  bool Fault(std::string_view caption) {
    return frame_.Stop(reader::NumberFault(caption, frame_.LineNumber()), reader::kFunctionEnds);
  }

  bool Header(std::string_view r) {
    TStatementHeaderRec h{};
    h.CISLO_UCTU = SgRecordText(r, 46, 10);
    std::int32_t number = 0;
    // The number takes positions 24-26. StatementNumber may itself refuse it, and then returns
    // false without a Fault message.
    if (!SgRecordInt(r, 24, 3, number)) return Fault("Číslo výpisu"_w);
    if (!reader::StatementNumber(frame_, number, h.CISLO_VYPISU)) return false;
    h.SMER_KOD_UCTU = kStatementBank;
    // Integer digits 59-71 and decimals 72-73. The closing balance uses 74-86 and 87-88.
    if (!SgRecordReal(r, 59, 13, 2, h.POC_ZUSTATEK)) return Fault("Počáteční stav účtu"_w);
    if (!SgRecordReal(r, 74, 13, 2, h.KON_ZUSTATEK)) return Fault("Konečný stav účtu"_w);
    RoundReal(h.POC_ZUSTATEK, 2);
    RoundReal(h.KON_ZUSTATEK, 2);
    h.DATUM_VYPISU = Date(r, 14);
    // The date of the last balance is always the statement date.
    h.DATUM_POSL_ZUST = h.DATUM_VYPISU;
    return frame_.StartStatement(h);
  }

  // Item positions: the amount's integer part is 128-139 and its decimals are 140-141. The name
  // comes from 167 for credits, 446 for debits, and 365 for both kinds with a counter-party.
  bool Item(std::string_view r, tKind kind) {
    TStatementLineRec* item = frame_.NewItem();
    if (!item) return false;
    double amount = 0;
    if (!SgRecordReal(r, 128, 12, 2, amount)) return Fault("Částka pohybu v položce"_w);
    RoundReal(amount, 2);
    if (sorted_) item->RADEK = static_cast<std::uint16_t>(item->RADEK + kSortedItemBase);
    const bool debit = kind == tKind::Debit || kind == tKind::DebitParty;
    item->CASTKA = amount;
    // 1 marks a debit and 2 a credit, for plain and counter-party items alike.
    item->KOD_UCTOVANI = debit ? 1 : 2;
    item->DATUM_POLOZKY = Date(r, 14);
    item->DATUM_SPLATN = Date(r, 54);
    if (kind == tKind::Credit) item->ZKR_NAZ = SgRecordText(r, 167, 35);
    if (kind == tKind::Debit) item->ZKR_NAZ = SgRecordText(r, 446, 35);
    if (kind == tKind::CreditParty || kind == tKind::DebitParty) {
      item->KONST_SYM = SgRecordText(r, 68, 4);
      // Leading zeros are dropped from the specific and variable symbols but kept in the constant
      // symbol.
      item->SPECIF_SYM = TrimLeftChar(SgRecordText(r, 72, 10), '0');
      item->VAR_SYM = TrimLeftChar(SgRecordText(r, 82, 10), '0');
      item->CISLO_UCTU_2 = reader::Cat({reader::Field(r, 342, 6), "-", reader::Field(r, 348, 10)});
      std::int32_t bank = 0;
      // The bank must fit the 16-bit SMER_KOD_UCTU field. A bad value becomes 0 with a warning,
      // and the item is still added.
      if (!SgRecordInt(r, 358, 7, bank) || bank < 0 || bank > UINT16_MAX) {
        bank = 0;
        frame_.Warn(reader::NumberFault("Směrový kód účtu"_w, frame_.LineNumber()), kFunctionFaulty);
      }
      item->SMER_KOD_UCTU = static_cast<std::uint16_t>(bank);
      item->ZKR_NAZ = SgRecordText(r, 365, 20);
    }
    TStatementHeaderRec& h = frame_.Header();
    double& turnover = debit ? h.OBR_DEBET : h.OBR_KREDIT;
    // Rounding after each sum keeps the turnover at two decimals, so small binary errors don't
    // pile up over many items.
    turnover = Rounded(2, turnover + amount);
    frame_.AddItem();
    return true;
  }

  tStatementFrame& frame_;
  const bool sorted_;
};

// The items of every statement in the order of their amounts, rising, ties
// in the order of the file, numbered from 1. They were numbered from 5001
// while reading, so no new number meets an old one.
void SortItemsByAmount(TStatementLineFile& lines) {
  // Keeps each record number so the renumbered record is written back in place.
  struct tEntry {
    std::int32_t RecNo;
    TStatementLineRec Rec;
  };
  std::vector<tEntry> all;
  std::int32_t recNo = 0;
  Str key;
  lines.ClearKey(1);
  // Reads in key 1 order. A group is a run of adjacent entries with the same statement number and
  // account, so a statement whose items are not adjacent in that order is sorted as several
  // groups.
  while (lines.NextKey(1, recNo, key)) {
    tEntry e{recNo, {}};
    lines.GetRec(recNo, &e.Rec);
    all.push_back(e);
  }
  // Every PutRec below happens between creating this change and its Commit.
  tChange change;
  for (std::size_t first = 0; first < all.size();) {
    std::size_t end = first + 1;
    while (end < all.size() && all[end].Rec.CISLO_VYPISU == all[first].Rec.CISLO_VYPISU &&
           all[end].Rec.CISLO_UCTU_1 == all[first].Rec.CISLO_UCTU_1)
      ++end;
    // The stable sort keeps key 1 order among equal amounts.
    std::stable_sort(all.begin() + static_cast<std::ptrdiff_t>(first),
                     all.begin() + static_cast<std::ptrdiff_t>(end),
                     [](const tEntry& a, const tEntry& b) { return a.Rec.CASTKA < b.Rec.CASTKA; });
    // Numbering restarts at 1 for each group.
    std::uint16_t number = 0;
    for (std::size_t i = first; i < end; ++i) {
      all[i].Rec.RADEK = ++number;
      lines.PutRec(all[i].RecNo, &all[i].Rec);
    }
    first = end;
  }
  change.Commit();
}

// ---------------------------------------------------------------------------
// Orders

using namespace orders;

constexpr tCounterTexts kYearCounterTexts{"Nelze založit soubor nápočtu zpráv v rámci roku ["_w,
                                          "Nelze otevřít soubor nápočtu zpráv v rámci roku ["_w,
                                          "Nelze číst soubor nápočtu zpráv v rámci roku ["_w,
                                          "Čekám na přístup do souboru nápočtu zpráv v rámci roku."_w};
// A counter record is 4 bytes: the year at offset 0 and the message number at offset 2.
constexpr std::size_t kYearCounterRecord = 4;
// The message number is written with three digits, and the record number below with four.
constexpr std::int32_t kLastMessage = 999;
constexpr std::int32_t kLastRecord = 9999;

// memcpy reads the two bytes without needing alignment, and le16toh turns them into the host's
// byte order.
std::uint16_t Word(const unsigned char* p) {
  std::uint16_t v = 0;
  std::memcpy(&v, p, 2);
  return le16toh(v);
}
void PutWord(unsigned char* p, std::uint16_t value) {
  const std::uint16_t v = htole16(value);
  std::memcpy(p, &v, 2);
}

// The code is one of the comma-separated groups of the list.
bool IsSlovakBank(std::string_view code, std::string_view list) {
  const std::string_view wanted = TrimView(code);
  if (wanted.empty()) return false;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    if (TrimView(list.substr(0, comma)) == wanted) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

// A text that is a whole number of at most 9 digits, or 0.
std::int32_t NumberOr0(std::string_view text) {
  text = TrimView(text);
  // Nine digits always fit in int32 (at most 999999999). With " 00123 " the result is 123; with
  // "12a" or "" it is 0.
  if (text.empty() || text.size() > 9 || !IsDigitsOnly(text)) return 0;
  return static_cast<std::int32_t>(std::stol(std::string(text)));
}

}  // namespace

Str SgRecordText(std::string_view record, std::size_t pos, std::size_t width) {
  return TrimStr(reader::Field(record, pos, width));
}

bool SgRecordInt(std::string_view record, std::size_t pos, std::size_t width, std::int32_t& value) {
  return reader::WholeNumber(reader::Field(record, pos, width), value);
}

// Builds "integer.decimals" with the blanks removed, the decimals being the field just after the
// integer part. For "   123" and "45" the text is "123.45". Each part is capped at 30 characters,
// so at most 62 characters go into the 64-byte buffer.
bool SgRecordReal(std::string_view record, std::size_t pos, std::size_t width, std::size_t decimals,
                  double& value) {
  value = 0;
  char buffer[64];
  std::size_t n = 0;
  for (char c : reader::Field(record, pos, std::min<std::size_t>(width, 30)))
    if (c != ' ') buffer[n++] = c;
  buffer[n++] = '.';
  for (char c : reader::Field(record, pos + width, std::min<std::size_t>(decimals, 30)))
    if (c != ' ') buffer[n++] = c;
  // With no decimal digits, "123." becomes "123.0" before parsing.
  if (buffer[n - 1] == '.') buffer[n++] = '0';
  if (!ParseDecimal({buffer, n}, value)) {
    value = 0;
    return false;
  }
  return true;
}

Str GetPaymentOrderNote(const TPaymentOrderRec& order, std::int32_t line) {
  // A note is looked up only when POZNAMKA is 2 and RADEK_BPU lies between 0 and kMaxNoteNumber.
  // The key is the invoice number, its line, and the requested note line as Poradi.
  if (order.POZNAMKA != 2 || order.RADEK_BPU < 0 || order.RADEK_BPU > kMaxNoteNumber) return {};
  const std::unique_ptr<tNotesFile> notes = OpenNotesFile(6);
  if (!notes) return {};
  TNoteRecord wanted{};
  wanted.Identifikace = order.CISLO_BPU;
  wanted.Radek = static_cast<std::int16_t>(order.RADEK_BPU);
  wanted.Poradi = static_cast<std::int16_t>(line);
  std::int32_t recNo = 0;
  TNoteRecord note{};
  if (!notes->FindKey(1, recNo, NoteKey(wanted)) || !notes->GetRec(recNo, &note)) return {};
  return TrimStr(note.Popis);
}

// The fields before the branch take 129 characters. Either branch adds 307 more, and the final "0"
// makes 437, which equals kSgOrderLength.
std::string SgOrderRecord(std::int32_t message, std::int32_t number, std::string_view slovakBanks,
                          const TPaymentOrderValueRec& head, const TPaymentOrderValueRec& line) {
  const TPaymentOrderRec& b = line.B;
  const std::string_view h = head.Hodnota.view();
  const std::string_view bank = Part(line, kBankCode);
  const bool slovak = IsSlovakBank(bank, slovakBanks);
  const Str identification = TrimStr(b.IDENTIFIKACE_FA);
  const std::int32_t reference = identification.size() == 15 ? NumberOr0(identification.view().substr(10, 5))
                                                             : NumberOr0(GetPaymentOrderNote(b, 1));
  Str name = TrimStr(b.NAZ_FIRM1_DOD);
  if (name.empty()) name = TrimStr(GetPaymentOrderNote(b, 2));
  Str specific = TrimStr(Part(line, kSpecSym));
  // A specific symbol that contains any non-digit is left empty rather than written.
  if (!IsDigitsOnly(specific)) specific.clear();

  std::string r;
  r.reserve(kSgOrderLength);
  Put(r, "SGB_PO", 6);
  Put(r, "CZ", 2);
  // The three parts of the header's value text are joined, dropping the single character between
  // each part and the next.
  Put(r, Cat({Part(h, {56, 4}), Part(h, {61, 2}), Part(h, {64, 2})}), 8);
  Put(r, ZeroFill(std::to_string(message), 3), 3);
  Put(r, ZeroFill(std::to_string(number), 4), 4);
  Put(r, ZeroFill(TrimStr(Hellers(Part(line, kAmount))), 14), 14);
  Put(r, "CZK", 3);
  Put(r, Cat({Part(h, {30, 4}), Part(h, {35, 2}), Part(h, {38, 2})}), 8);
  Put(r, ZeroFill(TrimStr(Part(line, kConstSym)), 10), 10);
  Put(r, ZeroFill(specific, 10), 10);
  Put(r, ZeroFill(TrimStr(Part(line, kVarSym)), 10), 10);
  // Kind "01" is written as "11"; every other kind is written as "32".
  Put(r, Part(head, kKind) == "01" ? "11" : "32", 2);
  Put(r, Account16(Part(head, kAccount)), 16);
  Put(r, "0001900", 7);
  Put(r, LongToStr(reference, 10), 10);
  Put(r, Account16(Part(line, kAccount)), 16);
  // Slovak banks put the bank into a 20-character field after "0009900", and the name 35
  // characters wide further on. Other banks use a 7-character bank field with the name right after
  // it, 20 wide.
  if (slovak) {
    Put(r, "0009900", 7);
    Put(r, Cat({"000", bank}), 20);
    Put(r, "", 140);
    Put(r, name, 35);
    Put(r, "", 105);
  } else {
    Put(r, Cat({"000", bank}), 7);
    Put(r, name, 20);
    Put(r, "", 280);
  }
  Put(r, "0", 1);
  return r;
}

bool ReadStatementRecordsSg(TStatementHeaderFile& headers, TStatementLineFile& lines,
                            const TBankParamBlock& block) {
  tFrameRules rules;
  rules.RecordLength = kSgRecordLength;
  Str sort;
  // Only the value "ano", in any letter case, turns on sorting. A missing parameter leaves the
  // items unsorted.
  const bool sorted = GetBankParam(block, kParamSortByAmount, 2, 3, false, sort) && UpperStr(sort) == "ANO";
  bool ok = false;
  {
    tStatementFrame frame(headers, lines, rules);
    tSgReader reader(frame, sorted);
    ok = frame.Run(block, [&](std::string_view record) { return reader.MapRecord(record); });
  }
  if (ok && sorted) SortItemsByAmount(lines);
  return ok;
}

bool WritePaymentOrdersRecordsSg(const tCollection& selected, TPaymentOrderHeadersFile&,
                                 TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                 str10& created) {
  Str path, stem, counterName, slovak;
  if (!GetBankParam(params, kParamOutputPath, 0, 0, false, path)) return false;
  // A separator is added only to a path that isn't empty and doesn't already end in one.
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
  if (!GetBankParam(params, kParamAccountStem, 5, 5, true, stem)) return false;
  if (!GetBankParam(params, kParamYearCounterFile, 0, 0, true, counterName)) return false;

  tCounterFile counter(kYearCounterRecord, kYearCounterTexts);
  if (!counter.CreateWhenMissing(counterName)) return false;
  const str10 today = ProgramDate;
  const std::uint16_t year =
      static_cast<std::uint16_t>(NumberOr0(today.view().substr(std::min<std::size_t>(6, today.size()))));
  if (!counter.Open(counterName, [year](const unsigned char* r) { return Word(r) == year; })) return false;
  // The counter value is the stored number plus one, or 1 when the file has no record for this
  // year.
  const std::int32_t message = counter.Found() ? Word(counter.Record() + 2) + 1 : 1;
  if (message > kLastMessage) {
    ShowErrorMessage("Číslo zprávy v rámci roku je větší než 999. Nelze pokračovat."_w);
    return false;
  }
  // Stem "12345" with message 7 gives path + "PO12345.007". ShortStr<79> cuts longer names.
  const ShortStr<79> fileName(Cat({path, "PO", stem, ".", ZeroFill(std::to_string(message), 3)}));
  ShowInfoMessage(Cat({"Výstupní soubor bude uložen v ["_w, fileName, "]."}));

  tOrderFrame frame(selected, lines, created);
  // The Slovak list is optional. When it is absent the list stays empty, so no bank counts as
  // Slovak.
  GetBankParam(params, kParamSlovakBanks, 0, 0, false, slovak);
  if (!frame.OpenWithoutDialog(fileName)) return false;
  std::int32_t number = 0;
  tOrder order;  // its lines' room kept from order to order
  for (int i = 0; i < frame.OrderCount(); ++i) {
    if (!frame.ReadOrder(i, order)) return false;
    for (const TPaymentOrderValueRec& line : order.Lines) {
      // The record number has four digits: a fifth would repeat numbers.
      if (++number > kLastRecord)
        return frame.Fail("Výstupní soubor může obsahovat nejvýše 9999 záznamů."_w, reader::kFunctionEnds);
      if (!frame.WriteLine(SgOrderRecord(message, number, slovak, order.Header, line))) return false;
    }
  }
  // The number is taken before the file can be sent: a file under its name
  // always has a number that no later export repeats.
  PutWord(counter.Record(), year);
  PutWord(counter.Record() + 2, static_cast<std::uint16_t>(message));
  // If storing the counter fails, the export fails even though every record has been written.
  if (!counter.Store()) return frame.Fail("Nepodařilo se aktualizovat číslo zprávy v rámci roku."_w, {});
  return frame.Finish();
}

}  // namespace qir
