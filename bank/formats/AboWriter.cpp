/*
 * Writes one ABO payment-order file for the bank unit described by one row of kAboMembers.
 * WriteAboPaymentOrders reads the output location and the code, opens the file and builds the file
 * header from bank parameters. It then splits the chosen orders into accounting files, one per run
 * of orders whose order keys share their first two characters. Each accounting file gets a header,
 * one group per order written by WriteGroup, and a "5 +" end line. Every helper reports a failure
 * through the tOrderFrame and returns false, and each caller stops at the first false, so Finish
 * is reached only after every line was written.
 */
#include "bank/formats/AboWriter.h"

#include <algorithm>
#include <string>

#include "bank/formats/BankParams.h"
#include "bank/formats/Writer_internal.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "ui/BankAccount.h"

namespace qir {

// The rows follow the order of tAboMemberIndex. Only the third row sets FixedFileNumber and
// PartnerNameInLines. A row with an empty code preset takes its code from the bank identification
// code, and only when its dialog has a code field.
const tAboMember kAboMembers[7] = {
    {"WritePaymentOrdersAboKb", tOrderNameOrder::DayMonthPrefix, &kOrderDialogKb, tAboHeader::KeyAndCode,
     kAboCodePresetKb},
    {"WritePaymentOrdersAboIpb",
     tOrderNameOrder::MonthDayPrefix,
     &kOrderDialogIpb,
     tAboHeader::KeyAndCode,
     {}},
    {"WritePaymentOrdersAboEbank", tOrderNameOrder::DayMonthPrefix, &kOrderDialogKb, tAboHeader::KeyAndCode,
     kAboCodePresetEbank, true, true},
    {"WritePaymentOrdersAboFio", tOrderNameOrder::DayMonthPrefix, &kOrderDialogFio, tAboHeader::Interval, {}},
    {"WritePaymentOrdersAboWspk",
     tOrderNameOrder::DayMonthPrefix,
     &kOrderDialogFio,
     tAboHeader::Interval,
     {}},
    {"WritePaymentOrdersAboCsas",
     tOrderNameOrder::DayMonthPrefix,
     &kOrderDialogCsas,
     tAboHeader::ClientOnly,
     {}},
    {"WritePaymentOrdersAboUnion",
     tOrderNameOrder::DayMonthPrefix,
     &kOrderDialogCsas,
     tAboHeader::ClientOnly,
     {}},
};

namespace {

using namespace orders;

// A required parameter of exactly `length` characters.
bool Exact(const TBankParamBlock& params, std::string_view name, std::uint16_t length, Str& value) {
  // The same length is given as the lower and the upper bound, and the parameter is marked
  // required.
  return GetBankParam(params, name, length, length, true, value);
}

// A required three-digit number of the interval of accounting-file numbers.
// A sign is no digit: "-01" would number the files "0-1".
bool IntervalBound(tOrderFrame& frame, const TBankParamBlock& params, std::string_view name, Str& text,
                   std::int32_t& number) {
  if (!Exact(params, name, 3, text)) return false;
  // Example: "007" passes the digit test and gives 7. "-01" fails the digit test whatever
  // StrToIntExact would make of it. With three digits, the bound always lies in 0..999.
  if (std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }) && StrToIntExact(text, number)) return true;
  return frame.Fail("Chyba při převodu povinného parametru na číslo "_w, Cat({"[", name, "]."}));
}

// The ABO form of an account of Hodnota: prefix and number without their
// leading zeros. An account whose number is all zeros cannot be paid to or
// from; the file is not written.
bool AboAccount(tOrderFrame& frame, std::string_view text, std::string& account) {
  ShortStr<16> digits;
  NormalizeAccountNumber(text, digits);
  // The first six normalized digits are the prefix and the rest the number, each without leading
  // zeros. Example: "0000190000123457" gives prefix "19", number "123457" and account "19-123457".
  // A prefix of "000000" trims to empty, so only "123457" is written.
  const Str prefix = TrimLeftChar(digits.view().substr(0, 6), '0');
  const Str number = TrimLeftChar(digits.view().substr(6), '0');
  if (number.empty())
    return frame.Fail(Cat({"Nesprávné číslo účtu ["_w, text.substr(0, 17), "]."}), "Funkce končí."_w);
  account = prefix.empty() ? number.str() : Cat({prefix, "-", number});
  return true;
}

// One payment order: its group header, its lines and the group end.
bool WriteGroup(const tAboMember& member, tOrderFrame& frame, const tOrder& order) {
  const TPaymentOrderValueRec& head = order.Header;
  // A "J" order carries the own account in each line instead of in the group header; kind "02"
  // marks a collection, which swaps the order of the two accounts in those lines.
  const bool single = Part(head, kLineCount) == "J";
  const bool collection = Part(head, kKind) == "02";
  std::string own;
  if (!AboAccount(frame, Part(head, kAccount), own)) return false;
  const std::string total = Hellers(Part(head, kTotal));
  const std::string due = Cat({Part(head, kDueDay), Part(head, kDueMonth), Part(head, kDueYear2)});
  // The group header of a "J" order has no own account, so two blanks follow the "2".
  if (!frame.WriteLine(single ? Cat({"2  ", total, " ", due}) : Cat({"2 ", own, " ", total, " ", due})))
    return false;

  for (const TPaymentOrderValueRec& line : order.Lines) {
    std::string counter;
    if (!AboAccount(frame, Part(line, kAccount), counter)) return false;
    const Str specific = TrimStr(Part(line, kSpecSym));
    std::string tail = Cat({" ", Hellers(Part(line, kAmount)), " ", TrimStr(Part(line, kVarSym)), " ",
                            Part(line, kBankCode), Part(line, kConstSym)});
    // The specific symbol is appended only when it is not blank.
    if (!specific.empty()) tail += Cat({" ", specific});
    if (member.PartnerNameInLines && !TrimStr(line.B.NAZ_FIRM1_DOD).empty()) {
      // With a partner name but no specific symbol, ten zeros are written first, so the " AV:"
      // part always comes after a specific-symbol field.
      if (specific.empty()) tail += " 0000000000";
      tail += Cat({" AV:", PlainText(line.B.NAZ_FIRM1_DOD)});
    }
    std::string record;
    // The three line layouts: "H" orders give the counter-account only, "J" collections put the
    // counter-account before the own account, and "J" payments put the own account first.
    if (!single)
      record = counter + tail;
    else if (collection)
      record = Cat({counter, " ", own, tail});
    else
      record = Cat({own, " ", counter, tail});
    if (!frame.WriteLine(record)) return false;
  }
  return frame.WriteLine("3 +");
}

}  // namespace

bool WriteAboPaymentOrders(const tAboMember& member, const tCollection& selected,
                           TPaymentOrderHeadersFile& headers, TPaymentOrderLinesFile& lines,
                           const TBankParamBlock& params, str10& created) {
  const tOrderUnit unit{member.NameOrder, kParamDataFilePart, kParamDataFileExt, true, member.Dialog};
  tOrderFrame frame(selected, lines, created);
  if (!frame.ReadLocation(params, unit)) return false;
  // The code is set before Open, so it is already in place when the dialog and the header use it.
  frame.Values().Code = member.CodePreset;
  if (member.Dialog->HasCode() && member.CodePreset.empty()) {
    Str bankId;
    if (!Exact(params, kParamBankIdCode, 4, bankId)) return false;
    // Bank identification code "6000" selects the Ebank preset; any other code selects the Kb
    // preset.
    frame.Values().Code = bankId == "6000" ? kAboCodePresetEbank : kAboCodePresetKb;
  }
  if (!frame.Open(unit)) return false;

  // The file header; each parameter is checked as the line is built.
  Str label, text;
  if (!Exact(params, kParamUserLabel, 4, label)) return false;
  // The label is followed by the creation date as DDMMYY, taken from created as Open left it.
  std::string header = Cat({label, Ddmmyy(created)});
  std::int32_t first = 0, last = 0;
  if (member.Header == tAboHeader::ClientOnly) {
    if (!Exact(params, kParamClientName, 20, text)) return false;
    // Zeros take the places of the commitent number (10), the two interval bounds (3 and 3) and
    // the six-digit key and code fields.
    header += Cat({text, "0000000000", "000", "000", "000000", "000000"});
  } else {
    if (!Exact(params, kParamShortOrgName, 20, text)) return false;
    header += text;
    if (!Exact(params, kParamCommitentNumber, 10, text)) return false;
    header += text;
    // Both bounds are parsed into first and last; the numbering of the accounting files below
    // depends on them.
    if (!IntervalBound(frame, params, kParamFileNumberFirst, text, first)) return false;
    header += text;
    if (!IntervalBound(frame, params, kParamFileNumberLast, text, last)) return false;
    header += text;
    if (member.Header == tAboHeader::KeyAndCode) {
      if (!Exact(params, kParamFixedKeyPart, 6, text)) return false;
      // Only KeyAndCode units append the six-character fixed key and the code held in the frame
      // values.
      header += Cat({text, frame.Values().Code});
    }
  }
  if (!frame.WriteLine(header)) return false;

  // One accounting file per run of orders of one kind, in the order chosen.
  std::int32_t number = first;
  // The index i is advanced only by the inner loop, so each pass of this loop consumes one whole
  // run of equal kinds. Example: keys beginning "01", "01", "02", "01" give three accounting
  // files, numbered first, first+1 and first+2.
  for (int i = 0; i < frame.OrderCount();) {
    const std::string kind(frame.OrderKey(i).substr(0, 2));
    std::string fileHeader = Cat({"1 15", kind, " "});
    if (member.Header == tAboHeader::ClientOnly) {
      fileHeader += "000000 ";
    } else {
      // The number is checked against the interval even when FixedFileNumber writes "111" instead.
      // Example: with first 5 and last 6, a third run gets number 7 and fails. A first bound above
      // the last fails at the first run.
      if (number < first || number > last)
        return frame.Fail(Cat({"CHYBA - pořadové číslo souboru ("_w, std::to_string(number), ") neleží"_w}),
                          "v zadaném intervalu. Funkce končí."_w);
      // The branch code is read again for every accounting-file header.
      if (!Exact(params, kParamBranchCode, 3, text)) return false;
      fileHeader +=
          Cat({member.FixedFileNumber ? std::string("111") : ZeroFill(std::to_string(number), 3), text, " "});
    }
    if (!Exact(params, kParamBankIdCode, 4, text)) return false;
    fileHeader += text;
    if (!frame.WriteLine(fileHeader)) return false;

    tOrder order;  // its lines' room kept from order to order
    // The run ends at the last order or at the first order whose key begins with a different kind.
    for (; i < frame.OrderCount() && frame.OrderKey(i).substr(0, 2) == kind; ++i) {
      if (!frame.ReadOrder(i, order) || !WriteGroup(member, frame, order)) return false;
    }
    if (!frame.WriteLine("5 +")) return false;
    // ClientOnly units still count here, but no number is written and no range is checked for
    // them.
    ++number;
  }
  return frame.Finish();
}

}  // namespace qir
