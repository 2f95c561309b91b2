// The coded-subfield readers: one body, one row of kMt940SubfieldMembers
// per reader.
//
//   ":20:"   opens a statement (its text is not used); a statement open
//            before is finished
//   ":25:"   the next line: the own account, 18 characters after the
//            first "/" (without one, after the tag)
//   ":28:"   the next line (the member's tag): the number text at the
//            member's position, 8 characters, cut before its "/", its last
//            four digits
//   ":60F:"  the next line: opening balance, dates and the bank code;
//            ":60M:" continues and changes nothing
//   ":61:"   an item; the line after it must be ":86:" (a line beginning
//            with the member's mark is read over first)
//   ":86:"   the detail, with its continuation lines up to the next ":6"
//   ":62F:"  its date is the statement date
//
// A statement met again with the same account and number continues: its
// header is read back, its items are numbered on and its header replaced.
//
// The envelope readers read whole SWIFT messages ("{1:" ... "{4:" text block
// ... "-}"): ":20:", ":61:" and ":62F:" count only inside a text block; the
// lines a statement or an item needs next count wherever they stand. Byte 26
// is dropped wherever it stands. Their details are free text:
//
//   "NA " or "Z "      counter-account ("account/bank", Hvb5 also the name),
//                      up to ":"
//   "REF: " or ":REF " a reference, up to " "; with one, Hvb2 names the item
//                      from after the first two spaces up to ":", less two
//                      characters; without one the name is the detail's text
//   "VS: ", "KS: ", "SS: "  the symbols, up to " "
#include <string>

#include "bank/formats/Mt940_internal.h"
#include "base/CodePage.h"
#include "base/Rounding.h"
#include "base/Text.h"

namespace qir {
namespace {

using namespace reader;

class tSubfieldReader {
 public:
  tSubfieldReader(const tMt940SubfieldMember& member, tStatementFrame& frame, std::string_view bankCode)
      : member_(member),
        frame_(frame),
        lines_(frame, true),
        bankCode_(MemberBankCode(member.BankCode, bankCode)) {
    if (!member.ConfiguredNameCode.empty()) configured_.Load();
  }

  bool MapLine(std::string_view line) {
    Track(line);
    // Outside a message's text block these lines are passed over.
    if (envelope_ && !inTextBlock_) return true;
    if (StartsWith(line, ":20:")) return Statement();
    // Lines before the first statement are not read.
    if (!frame_.InStatement()) return true;
    if (StartsWith(line, ":62F:")) frame_.Header().DATUM_VYPISU = Mt940Date(line, 7);
    if (StartsWith(line, ":61:")) return Item(line);
    return true;
  }

 private:
  std::string_view Line() const { return lines_.Line(); }

  // The next line the reader itself needs, tracked for the text block.
  bool ReadLine() {
    if (!lines_.ReadSwiftLine()) return false;
    Track(Line());
    return true;
  }

  // Whether the lines read lie inside a text block: "{4:" opens it, then
  // "-}" closes it.
  void Track(std::string_view line) {
    if (!envelope_) return;
    if (line.find("{4:") != std::string_view::npos) inTextBlock_ = true;
    if (line.find("-}") != std::string_view::npos) inTextBlock_ = false;
  }

  bool Statement() {
    frame_.EndStatement();
    TStatementHeaderRec h{};
    if (!ReadLine()) return false;
    if (!StartsWith(Line(), ":25:")) return lines_.Expected(kExpectedAccount);
    const std::size_t slash = Line().find('/');
    h.CISLO_UCTU = Line().substr(slash == std::string_view::npos ? 4 : slash + 1, 18);

    if (!ReadLine()) return false;
    if (!StartsWith(Line(), member_.NumberTag)) return lines_.Expected(kExpectedNumber);
    std::string_view number = Field(Line(), member_.NumberPos, 8);
    number = number.substr(0, number.find('/'));
    if (number.size() > 4) number.remove_prefix(number.size() - 4);
    if (!lines_.StatementNumber(lines_.ParseMt940Integer(number, kNameStatementNo), h.CISLO_VYPISU))
      return false;
    if (!frame_.StartStatement(h)) return false;

    if (!ReadLine()) return false;
    const std::string_view line = Line();
    const bool opening = StartsWith(line, ":60F:");
    if (!opening && !StartsWith(line, ":60M:")) return lines_.Expected(kExpectedOpening);
    if (opening) {
      TStatementHeaderRec& header = frame_.Header();
      header.DATUM_VYPISU = header.DATUM_POSL_ZUST = Mt940Date(line, 7);
      const double balance = lines_.ParseMt940Amount(Field(line, 16, 15), kNameOpening);
      header.POC_ZUSTATEK = Rounded(2, UpperStr(Field(line, 6, 1)) == "C" ? balance : Negated(balance));
      header.SMER_KOD_UCTU = bankCode_;
    }
    return true;
  }

  bool Item(std::string_view line) {
    TStatementLineRec* item = frame_.NewItem();
    if (!item) return false;
    item->DATUM_SPLATN = Mt940Date(line, 5);

    // The mark after the dates, taken once, then the amount.
    std::string_view rest = line.substr(4);
    rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of("0123456789,.")));
    std::uint8_t mark = 0;
    if (StartsWith(rest, "C")) {
      mark = 2;
      rest.remove_prefix(1);
    } else if (StartsWith(rest, "RC")) {
      mark = 5;
      rest.remove_prefix(2);
    } else if (StartsWith(rest, "D")) {
      mark = 1;
      rest.remove_prefix(1);
    } else if (StartsWith(rest, "RD")) {
      mark = 4;
      rest.remove_prefix(2);
    }
    rest.remove_prefix(std::min(rest.size(), rest.find_first_of("0123456789,.")));
    rest = rest.substr(0, rest.find_first_not_of("0123456789,."));
    const double amount = Rounded(2, lines_.ParseMt940Amount(rest, kNameAmount));

    TStatementHeaderRec& header = frame_.Header();
    item->KOD_UCTOVANI = mark;
    item->CASTKA = mark == 4 || mark == 5 ? Negated(amount) : amount;
    if (mark == 1 || mark == 4) header.OBR_DEBET = Rounded(2, header.OBR_DEBET + item->CASTKA);
    if (mark == 2 || mark == 5) header.OBR_KREDIT = Rounded(2, header.OBR_KREDIT + item->CASTKA);

    if (!ReadLine()) return false;
    if (!member_.SkipAfterItem.empty() && StartsWith(Line(), member_.SkipAfterItem) && !ReadLine())
      return false;
    if (!StartsWith(Line(), ":86:")) {
      lines_.MissingDetail(item->RADEK);
      frame_.KeepPending();
    } else {
      if (!lines_.CollectTransactionDetails(member_.Envelope == tMt940Envelope::Hvb2 ? " " : ""))
        return false;
      if (envelope_)
        EnvelopeDetails(*item, lines_.Detail());
      else
        Details(*item, lines_.Detail());
    }
    frame_.AddItem();
    return true;
  }

  Str Subfield(std::string_view detail, std::string_view code) const {
    return FindDetailSubfield(detail, code, member_.Terminator);
  }

  void Details(TStatementLineRec& item, std::string_view detail) const {
    const Str account = TrimStr(Subfield(detail, member_.AccountCode));
    if (member_.CounterAccount == tMt940CounterAccount::SlashSplit) {
      SplitAccountAndBank(account, item.CISLO_UCTU_2, item.SMER_KOD_UCTU);
    } else {
      const std::string_view text = account.view();
      item.CISLO_UCTU_2 =
          member_.CounterAccount == tMt940CounterAccount::BeforeSlash ? text.substr(0, text.find('/')) : text;
      item.SMER_KOD_UCTU = Mt940BankCode(TrimStr(Subfield(detail, member_.BankOfAccountCode)));
    }

    str30 name = TrimStr(Subfield(detail, member_.NameCode));
    if (member_.DotNameIsEmpty && name == ".") name.clear();
    if (member_.NameFrom852) name = ConvertCodePageFor(name, 3, true);
    item.ZKR_NAZ = name;

    const str10 varSym = RemoveSpaces(Subfield(detail, member_.VarSymCode));
    item.VAR_SYM = NoLeadingZeros(varSym);
    const str10 konstSym = RemoveSpaces(Subfield(detail, member_.KonstSymCode));
    item.KONST_SYM = Field(konstSym, member_.KonstSymFrom, 4);
    const str10 specifSym = TrimStr(Subfield(detail, member_.SpecifSymCode));
    item.SPECIF_SYM = NoLeadingZeros(specifSym);

    if (!member_.ConfiguredNameCode.empty() && item.ZKR_NAZ.empty() && configured_.Matches(item.VAR_SYM))
      item.ZKR_NAZ = TrimStr(Subfield(detail, member_.ConfiguredNameCode));
  }

  void EnvelopeDetails(TStatementLineRec& item, std::string_view detail) const {
    const bool hvb5 = member_.Envelope == tMt940Envelope::Hvb5;
    Str counter = TrimStr(FindDetailSubfield(detail, "NA ", ':'));
    if (counter.empty()) counter = TrimStr(FindDetailSubfield(detail, "Z ", ':'));
    // Hvb5 names the item from the counter-account text: after its first
    // space, in code page 852, less its last two characters.
    if (hvb5) {
      const std::size_t space = counter.view().find(' ');
      Str name = ConvertCodePageFor(
          space == std::string_view::npos ? counter.view() : counter.view().substr(space + 1), 3, true);
      name.resize(name.size() - std::min<std::size_t>(name.size(), 2));
      item.ZKR_NAZ = name;
    }
    const std::size_t slash = counter.view().find('/');
    item.SMER_KOD_UCTU =
        slash == std::string_view::npos ? 0 : Mt940BankCode(counter.view().substr(slash + 1, 4));
    item.CISLO_UCTU_2 = counter.view().substr(0, slash);

    Str reference = TrimStr(FindDetailSubfield(detail, "REF: ", ' '));
    if (reference.empty()) reference = TrimStr(FindDetailSubfield(detail, ":REF ", ' '));
    if (reference.empty()) {
      item.ZKR_NAZ = TrimStr(detail.substr(std::min<std::size_t>(detail.size(), 4)));
    } else if (!hvb5) {
      str30 name = TrimStr(FindDetailSubfield(detail, "  ", ':'));
      name.resize(name.size() - std::min<std::size_t>(name.size(), 2));
      item.ZKR_NAZ = name;
    }

    const str10 varSym = RemoveSpaces(FindDetailSubfield(detail, "VS: ", ' '));
    item.VAR_SYM = NoLeadingZeros(varSym);
    item.KONST_SYM = RemoveSpaces(FindDetailSubfield(detail, "KS: ", ' '));
    const str10 specifSym = TrimStr(FindDetailSubfield(detail, "SS: ", ' '));
    item.SPECIF_SYM = NoLeadingZeros(specifSym);
  }

  const tMt940SubfieldMember& member_;
  tStatementFrame& frame_;
  tMt940Lines lines_;
  const std::uint16_t bankCode_;
  const bool envelope_ = member_.Envelope != tMt940Envelope::None;
  bool inTextBlock_ = false;
  tConfiguredSymbol configured_;
};

}  // namespace

bool ReadMt940Subfields(const tMt940SubfieldMember& member, TStatementHeaderFile& headers,
                        TStatementLineFile& lines, const TBankParamBlock& block, std::string_view bankCode) {
  tStatementFrame frame(headers, lines, Mt940FrameRules(true, member.Envelope != tMt940Envelope::None));
  tSubfieldReader reader(member, frame, bankCode);
  return frame.Run(block, [&](std::string_view line) { return reader.MapLine(line); });
}

}  // namespace qir
