/*
 * Writes payment orders as one text: a batch header followed by SWIFT MT100 messages.
 * WritePaymentOrdersMt100Mccfa makes two passes over the selected orders. The first pass checks
 * the counts, sums the amounts in hellers and notes the first order's own-address code. The second
 * writes the header from those figures, then one message per order line, each after the first
 * preceded by "$", and finally a CR LF. tMt100Writer builds the texts; bank code "0800" selects
 * its long layout, "7500" makes EUR the default currency, and it caches payment-title lookups for
 * the run.
 */
#include "bank/formats/B__MCCFA.h"

#include <string>

#include "bank/formats/BankParams.h"
#include "bank/formats/ForeignPayments_internal.h"
#include "bank/formats/PaymentTitles.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/Text.h"

namespace qir {
namespace {

using namespace orders;

constexpr tOrderUnit kUnitMt100{
    tOrderNameOrder::PrefixMonthDay, kParamOutputPrefix, kParamOutputExt, true, &kOrderDialogVolks, 4, 4};

constexpr std::string_view kEnd = "\r\n";

bool IsSwiftChar(char c) {
  // Letters, digits and the listed punctuation, blank included, pass; everything else fails.
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '/':
    case '-':
    case '?':
    case ':':
    case '(':
    case ')':
    case '.':
    case ',':
    case '\'':
    case '+':
    case ' ':
      return true;
    default:
      return false;
  }
}

// The SWIFT character set: any other character becomes a blank.
std::string Swift(std::string_view text) {
  std::string s(text);
  // Characters are replaced, never removed, so padded widths stay intact.
  for (char& c : s)
    if (!IsSwiftChar(c)) c = ' ';
  return s;
}

// A line of its own: a leading ":" would start a tag, a leading "-" end the
// message.
std::string Value(std::string_view text) {
  std::string s = Swift(text);
  // Only the first character changes, so the line keeps its length.
  if (!s.empty() && (s[0] == ':' || s[0] == '-')) s[0] = ' ';
  return s;
}

// A name: without accents and upper-cased (a-z).
std::string Name(std::string_view text) { return Swift(UpperStr(NoAccents(text)).view()); }
// The postal code (accents removed, case kept) and the town as a name.
std::string Place(std::string_view zip, std::string_view town) {
  return Cat({Swift(NoAccents(zip)), " ", Name(town)});
}
std::string Padded(std::string_view text) { return std::string(PadRight(text, 35).view()); }

// 1234,50 of whole hellers.
std::string Amount(std::int64_t hellers) {
  std::string text = HellersText(hellers);
  // The third character from the end becomes the comma, so HellersText must give at least three
  // characters.
  text[text.size() - 3] = ',';
  return text;
}
// Converting to hellers first makes every message round the same way as the total in :02:.
std::string Amount(double value) { return Amount(HellersOf(value)); }

void Line(std::string& text, std::string_view line) {
  text += line;
  text += kEnd;
}

class tMt100Writer {
 public:
  tMt100Writer(tOrderFrame& frame, std::string_view bankCode)
      : frame_(frame), long_(bankCode == "0800"), euro_(bankCode == "7500") {}

  std::string Header(const TOwnAddressRecord& own, std::int64_t total, int orderCount) {
    std::string fileName(frame_.Values().FileName.view());
    // Only the bare file name goes into :07:; everything up to the last "\" or "/" is cut off.
    const std::size_t cut = fileName.find_last_of("\\/");
    if (cut != std::string::npos) fileName.erase(0, cut + 1);
    std::string text;
    // The header begins with an empty line.
    Line(text, "");
    Line(text, ":01:");
    Line(text, Cat({":02:", Amount(total)}));
    // The order count, zero-filled to 5; the caller has already checked it against MostRecords(5).
    Line(text, Cat({":03:", ZeroFill(std::to_string(orderCount), 5)}));
    Line(text, ":04:");
    Line(text, Cat({":05:", Name(own.NAZ_FIRM[0])}));
    OwnAddressLines(text, own);
    Line(text, Cat({":07:", Swift(UpperStr(fileName).view())}));
    return text;
  }

  std::string Message(const TPaymentOrderValueRec& head, const TPaymentOrderValueRec& rec,
                      std::int64_t number, tOwnAddresses& owns) {
    const TPaymentOrderRec& b = rec.B;
    const TOwnAddressRecord& own = owns.Of(b.MATCH_CODE_ODB);
    const std::string ownAccount = Account16(Part(head, kAccount));
    const std::string swift(TrimStr(b.SWIFT).view());
    // The SWIFT code, or the zero-filled bank code when there is none; either is padded with X or
    // cut to 11, e.g. bank code 800 gives "0800XXXXXXX".
    std::string receiver = swift.empty() ? ZeroFill(TrimStr(Part(rec, kBankCode)), 4) : Swift(swift);
    receiver.resize(11, 'X');
    std::string currency(TrimStr(own.MENA).view());
    // An own address without a currency gets EUR for bank 7500 and CZK otherwise.
    if (currency.empty()) currency = euro_ ? "EUR" : "CZK";

    std::string text;
    // Block 1 holds the own bank code and the 6-digit message number, block 2 marks an MT100 input
    // to the receiver, and block 4 is left open here until "-}" closes it.
    Line(text, Cat({"{1:F01", Swift(ZeroFill(TrimStr(Part(head, kBankCode)), 4)), "XXXXAXXX0001",
                    ZeroFill(std::to_string(number), 6), "}{2:I100", receiver, "AN1}{4:"}));
    // The long layout pads the :20: field with blanks.
    Line(text, long_ ? ":20:                " : ":20:");
    // The value date is the creation date; the amount is in the foreign currency with a decimal
    // comma.
    Line(text, Cat({":32A:", Yymmdd(frame_.Values().Created), Swift(b.MENA), Amount(b.UHRADA_CIZI_MENA)}));
    Line(text, Cat({":50:", Name(own.NAZ_FIRM[0])}));
    if (long_) OwnAddressLines(text, own);
    Line(text, Cat({":52D:", ownAccount}));
    // The own account is written twice: in :52D: and again on the next line.
    Line(text, ownAccount);
    Line(text, Value(Cat({currency, " ", currency})));
    Line(text, Value(Cat({b.STATISTICKY_KOD, " ", b.ISO_KOD_DOD, " ", b.ISO_KOD_BANKA})));
    // :57A: appears only with a SWIFT code; :57D: with the bank's name and address is always
    // written.
    if (!swift.empty()) Line(text, Cat({":57A:", Swift(b.SWIFT)}));
    Line(text, Cat({":57D:", Name(b.ADRESA_BANKY[0])}));
    for (int i = 1; i < 4; ++i) Line(text, Value(Padded(Name(b.ADRESA_BANKY[i]))));
    const std::string iban(RemoveSpaces(b.IBAN).view());
    // The IBAN takes precedence. Otherwise the 16-digit payee account is used, its prefix left out
    // when it is all zeros, e.g. 0000001234567890 gives "/1234567890".
    if (!iban.empty()) {
      Line(text, Cat({":59:/", Swift(iban)}));
    } else {
      const std::string payee = Account16(Part(rec, kAccount));
      const std::string_view prefix = std::string_view(payee).substr(0, 6);
      Line(text, Cat({":59:/", prefix == "000000" ? std::string_view() : prefix,
                      std::string_view(payee).substr(6)}));
    }
    Line(text, Value(Name(b.NAZ_FIRM1_DOD)));
    Line(text, Value(Padded(Name(b.NAZ_FIRM2_DOD))));
    Line(text, Value(Name(b.ADR_FIRM_DOD)));
    Line(text, Value(Place(b.PSC_FIRM_DOD, b.MESTO_FIRM_DOD)));
    Line(text, Cat({":70:", Swift(ZeroFill(TrimStr(Part(rec, kVarSym)), 10))}));
    // The long layout uses ChargeCodeBnOur; the other layout uses SHA, OUR or BEN.
    Line(text, Cat({":71A:", long_ ? ChargeCodeBnOur(b.UHRADA_VYLOH) : ChargeCodeShaOurBen(b.UHRADA_VYLOH)}));
    Line(text, ":72:01 00 00 00");
    // The long layout upper-cases and pads the contact person; the other layout only removes
    // accents and keeps the case.
    Line(text, long_ ? Value(Padded(Name(b.KONTAKTNI_OSOBA))) : Value(NoAccents(b.KONTAKTNI_OSOBA)));
    // The statistical code's title, upper-cased and cut to 35 characters.
    std::string title = Name(Title(b.STATISTICKY_KOD)).substr(0, 35);
    Line(text, Value(long_ ? Padded(title) : title));
    // Block 4 is closed without CR LF; the caller adds "$" before the next message and the final
    // CR LF.
    text += "-}";
    return text;
  }

 private:
  // NAZ_FIRM2 padded, the street, the postal code and the town.
  void OwnAddressLines(std::string& text, const TOwnAddressRecord& own) {
    Line(text, Value(Padded(Name(own.NAZ_FIRM[1]))));
    Line(text, Value(Name(own.ADR_FIRM)));
    Line(text, Value(Place(own.PSC_FIRM, own.MESTO_FIRM)));
  }

  // The title of a payment-title code; each code is looked up once a run.
  const std::string& Title(std::string_view code) {
    // std::less<> lets a string_view key find an entry without building a string.
    auto it = titles_.find(code);
    if (it == titles_.end()) {
      // The record starts value-initialised and the lookup's result is not checked, so a code that
      // isn't found is cached with whatever POPIS then holds.
      TPaymentTitleRecord title{};
      FindPaymentTitle(code, title);
      it = titles_.emplace(std::string(code), std::string(TrimStr(title.POPIS).view())).first;
    }
    return it->second;
  }

  tOrderFrame& frame_;
  const bool long_;
  const bool euro_;
  // Payment-title cache keyed by code, filled by Title and kept for the writer's life.
  std::map<std::string, std::string, std::less<>> titles_;
};

}  // namespace

ShortStr<79> BuildMt100FileName(const tOrderOutputValues& dialog) {
  // A copy, so the caller's NameOrder is left unchanged.
  tOrderOutputValues values = dialog;
  values.NameOrder = tOrderNameOrder::PrefixMonthDay;
  return BuildOrderFileName(values);
}

bool AskMt100OutputFile(tOrderOutputValues& values) {
  // Unlike BuildMt100FileName, this changes the caller's values.
  values.NameOrder = tOrderNameOrder::PrefixMonthDay;
  return RunOrderOutputDialog(*kUnitMt100.Dialog, values);
}

bool WritePaymentOrdersMt100Mccfa(const tCollection& selected, TPaymentOrderHeadersFile&,
                                  TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                  str10& created, std::string_view bankCode) {
  tOrderFrame frame(selected, lines, created);
  if (!frame.ReadLocation(params, kUnitMt100) || !frame.Open(kUnitMt100)) return false;
  // First pass: the orders, their total and the counts, all known before
  // anything is written.
  // Orders are counted in 5 digits, messages in 6.
  if (frame.OrderCount() > MostRecords(5))
    return TooManyRecords(frame, frame.OrderCount(), MostRecords(5), "příkazů"_w);
  const std::int64_t messages = CountOrderLines(frame, lines);
  if (messages > MostRecords(6)) return TooManyRecords(frame, messages, MostRecords(6), "zpráv"_w);
  std::int64_t total = 0;  // hellers of the amounts as the messages write them
  Str firstOwn;
  tOrder order;
  for (int i = 0; i < frame.OrderCount(); ++i) {
    if (!frame.ReadOrder(i, order)) return false;
    // The header's own address comes from the first line of the first order, so that order must
    // have at least one line.
    if (i == 0) firstOwn = order.Lines.front().B.MATCH_CODE_ODB;
    // Summed per line in hellers, the same conversion Amount uses, so :02: equals the sum of the
    // message amounts.
    for (const TPaymentOrderValueRec& line : order.Lines) total += HellersOf(line.B.UHRADA_CIZI_MENA);
  }
  tOwnAddresses owns;
  tMt100Writer writer(frame, bankCode);
  // The header is written first, which is why the total and counts must be complete before this
  // line.
  if (!frame.WriteText(0, writer.Header(owns.Of(firstOwn), total, frame.OrderCount()))) return false;
  std::int64_t number = 0;
  for (int i = 0; i < frame.OrderCount(); ++i) {
    // The second pass reads each order again.
    if (!frame.ReadOrder(i, order)) return false;
    for (const TPaymentOrderValueRec& line : order.Lines) {
      // "$" separates messages, so none goes before the first.
      std::string text = number == 0 ? std::string() : std::string("$");
      text += writer.Message(order.Header, line, ++number, owns);
      if (!frame.WriteText(0, text)) return false;
    }
  }
  // A closing CR LF after the last message's "-}".
  if (!frame.WriteText(0, kEnd)) return false;
  return frame.Finish();
}

}  // namespace qir
