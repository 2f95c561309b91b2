#include "bank/formats/TaggedWriter.h"

#include <cstdint>
#include <string>

#include "bank/formats/BankParams.h"
#include "bank/formats/Writer_internal.h"
#include "base/CodePage.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "shell/InstallFiles.h"

namespace qir {

namespace {

using namespace orders;

// The form of the "DI:" and "KI:" texts.
enum class tText : std::uint8_t {
  Plain,           // padded to 35
  Upper,           // padded to 35, Czech upper case
  NoAccentsUpper,  // without accents, padded to 35, upper case
  Upper852,        // upper case, code page 852, padded to 35
  Upper852Trim,    // padded to 35, upper case, code page 852, trimmed again
};

// The currency word of the "KC:" line.
enum class tCurrency : std::uint8_t {
  Czk,
  ByBankCode,  // "EUR" for the bank code "7500", else "CZK"
  ByOwnBank,   // "EUR" for an own account at bank "3100", else "CZK"
};

// What sets one tagged-line writer apart from the others.
struct tTaggedMember {
  std::string_view Writer;
  tOrderUnit Unit;
  bool BankLabels;     // "UD:" and "UK:" end with the bank's name
  bool OwnSymbolLine;  // "AD:" is written
  bool OwnVarSymLine;  // "ZD:" is written
  tCurrency Currency;
  tText Text;
  bool ZeroSymbolsAsZero;  // a symbol of zeros only is written "0"
};

// The dialog of ING and RAIFF is the 68-column one labelled "Jméno
// výstupního souboru :", that of the others the one without the colon.
constexpr tOrderUnit kUnitIng{tOrderNameOrder::PrefixMonthDay, kParamOutputPrefix, kParamOutputExt, true,
                              &kOrderDialogComm};
constexpr tOrderUnit kUnitRaiff{tOrderNameOrder::PrefixMonthDay, kParamOutputPrefixCz, kParamOutputExtCz,
                                false, &kOrderDialogComm};
constexpr tOrderUnit kUnitFour{
    tOrderNameOrder::PrefixMonthDay, kParamOutputPrefix, kParamOutputExt, true, &kOrderDialogVolks, 4};

constexpr tTaggedMember kMembers[] = {
    {"WritePaymentOrdersTaggedIng", kUnitIng, true, true, true, tCurrency::Czk, tText::Plain, false},
    {"WritePaymentOrdersTaggedCsas3", kUnitFour, false, false, false, tCurrency::Czk, tText::Upper852Trim,
     false},
    {"WritePaymentOrdersTaggedRaiff", kUnitRaiff, true, true, true, tCurrency::Czk, tText::Plain, false},
    {"WritePaymentOrdersTaggedCob2", kUnitFour, false, true, false, tCurrency::ByBankCode,
     tText::NoAccentsUpper, true},
    {"WritePaymentOrdersTaggedHvb2", kUnitFour, false, false, true, tCurrency::Czk, tText::NoAccentsUpper,
     false},
    {"WritePaymentOrdersTaggedKb5", kUnitFour, false, false, false, tCurrency::Czk, tText::Upper, false},
    {"WritePaymentOrdersTaggedComm2", kUnitFour, false, true, true, tCurrency::ByBankCode, tText::Upper,
     false},
    {"WritePaymentOrdersTaggedVolk4", kUnitFour, false, true, true, tCurrency::ByOwnBank, tText::Upper852,
     false},
    {"WritePaymentOrdersTaggedOberMc", kUnitFour, false, false, false, tCurrency::Czk, tText::Upper, false},
};

constexpr std::size_t kNameWidth = 35;
constexpr std::size_t kLabelWidth = 20;
constexpr std::size_t kTotalWidth = 15;

// The text in the member's form.
std::string Form(tText form, std::string_view text) {
  switch (form) {
    case tText::Plain:
      return PadRight(text, kNameWidth).str();
    case tText::Upper:
      return UpperStrCz(PadRight(text, kNameWidth)).str();
    case tText::NoAccentsUpper:
      return UpperStrCz(PadRight(ConvertCodePageStr(text, 4), kNameWidth)).str();
    case tText::Upper852:
      return PadRight(ConvertCodePageFor(UpperStrCz(text), 3, false), kNameWidth).str();
    case tText::Upper852Trim:
      return TrimStr(ConvertCodePageFor(UpperStrCz(PadRight(text, kNameWidth)), 3, false)).str();
  }
  return {};
}

// A stored text trimmed, its control characters blanked.
Str Stored(std::string_view text) { return TrimStr(PlainText(text)); }

// The bank's name, or "KOD BANKY " and its code, in 20 characters.
std::string BankLabel(std::string_view name, std::uint16_t code) {
  Str label = Stored(name);
  if (label.empty()) label = Str("KOD BANKY ") + WordToStrZ(code, 4);
  return PadRight(label, kLabelWidth).str();
}

// An account of Hodnota as prefix (empty when it is all zeros) and number.
struct tAccount {
  std::string Prefix;
  std::string Number;
};
tAccount Account(std::string_view display) {
  const std::string d = Account16(display);
  const std::string prefix = d.substr(0, 6);
  return {prefix == "000000" ? std::string() : prefix, d.substr(6)};
}

// A bank code of Hodnota: its characters trimmed, "0"-filled to 4.
std::string BankCode(std::string_view text) { return ZeroFill(TrimStr(text), 4); }

class tTaggedWriter {
 public:
  tTaggedWriter(const tTaggedMember& member, tOrderFrame& frame, std::string_view bankCode)
      : m_(member), frame_(frame), date_(Yymmdd(frame.Values().Created)) {
    if (m_.Currency == tCurrency::ByBankCode) currency_ = bankCode.substr(0, 4) == "7500" ? "EUR" : "CZK";
    firm_ = Form(m_.Text, Stored(ModuleDataRecord.NazevFirmy));
  }

  bool Order(const tOrder& order) {
    const TPaymentOrderValueRec& head = order.Header;
    const bool collection = Part(head, kKind) == "02";
    const std::string ownBank = BankCode(Part(head, kBankCode));
    const tAccount own = Account(Part(head, kAccount));
    const std::string currency =
        m_.Currency == tCurrency::ByOwnBank ? (ownBank == "3100" ? "EUR" : "CZK") : currency_;
    for (const TPaymentOrderValueRec& item : order.Lines) {
      std::int64_t hellers = 0;
      if (!ReadHellers(Part(item, kAmount), hellers))
        return frame_.Fail(Cat({"Nesprávná částka ["_w, Part(item, kAmount), "]."}), "Funkce končí."_w);
      ++sequence_;
      tSum& sum = collection ? collections_ : payments_;
      ++sum.Count;
      sum.Hellers += hellers;

      const tAccount counter = Account(Part(item, kAccount));
      const std::string specific = Symbol(ZeroFill(DigitsOf(Part(item, kSpecSym)), 10));
      const std::string constant = Symbol(ZeroFill(TrimStr(Part(item, kConstSym)), 4));
      const std::string variable = Symbol(ZeroFill(TrimStr(PlainText(Part(item, kVarSym))), 10));
      std::string ud = Cat({"UD:", own.Prefix, " ", own.Number});
      std::string uk = Cat({"UK:", counter.Prefix, " ", counter.Number});
      if (m_.BankLabels) {
        ud += Cat({" ", BankLabel(head.B.NAZ_BANKY_ODB, item.B.KOD_BANKY_ODB)});
        uk += Cat({" ", BankLabel(item.B.NAZ_BANKY_DOD, item.B.KOD_BANKY_DOD)});
      }
      Str payee = Stored(item.B.NAZ_FIRM1_DOD);
      if (payee.empty()) payee = Str("UCET ") + counter.Number;

      if (!Line(Cat({"HD:", collection ? "32" : "11", " ", date_, " ", ownBank, " ",
                     std::to_string(sequence_), " ", BankCode(Part(item, kBankCode))})) ||
          !Line(Cat({"KC:", ZeroFill(std::to_string(hellers), 15), " 000000 ", currency})) || !Line(ud) ||
          (m_.OwnSymbolLine && !Line(Cat({"AD:", specific}))) || !Line(Cat({"DI:", firm_})) || !Line(uk) ||
          !Line(Cat({"AK:", specific})) || !Line(Cat({"KI:", Form(m_.Text, payee)})) ||
          !Line(Cat({"EC:", constant})) || (m_.OwnVarSymLine && !Line(Cat({"ZD:", variable}))) ||
          !Line(Cat({"ZK:", variable})) || !Line(Cat({"AV:", std::string(kNameWidth, ' ')})))
        return false;
    }
    return true;
  }

  bool Close() { return Summary("S1:", payments_) && Summary("S3:", collections_) && frame_.Finish(); }

 private:
  struct tSum {
    std::uint64_t Count = 0;
    std::int64_t Hellers = 0;
  };

  bool Line(std::string_view text) { return frame_.WriteLine(text); }

  std::string Symbol(std::string text) const {
    if (m_.ZeroSymbolsAsZero && text.find_first_not_of('0') == std::string::npos) return "0";
    return text;
  }

  bool Summary(std::string_view tag, const tSum& sum) {
    const std::string total = std::to_string(sum.Hellers);
    if (total.size() > kTotalWidth)
      return frame_.Fail("Součet částek výstupního souboru má více než 15 číslic."_w, "Funkce končí."_w);
    return Line(Cat({tag, ZeroFill(std::to_string(sum.Count), 9), " ", ZeroFill(total, kTotalWidth)}));
  }

  const tTaggedMember& m_;
  tOrderFrame& frame_;
  const std::string date_;
  std::string currency_ = "CZK";
  std::string firm_;
  // Counted wide: a file of more than 65,535 items keeps its numbers.
  std::uint64_t sequence_ = 0;
  tSum payments_;
  tSum collections_;
};

}  // namespace

bool WriteTaggedPaymentOrders(tTaggedMemberIndex index, const tCollection& selected,
                              TPaymentOrderHeadersFile& headers, TPaymentOrderLinesFile& lines,
                              const TBankParamBlock& params, str10& created, std::string_view bankCode) {
  const tTaggedMember& member = kMembers[index];
  tOrderFrame frame(selected, lines, created);
  if (!frame.ReadLocation(params, member.Unit) || !frame.Open(member.Unit)) return false;
  tTaggedWriter writer(member, frame, bankCode);
  tOrder order;  // its lines' room kept from order to order
  for (int i = 0; i < frame.OrderCount(); ++i) {
    if (!frame.ReadOrder(i, order) || !writer.Order(order)) return false;
  }
  return writer.Close();
}

}  // namespace qir
