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
//   ":60F:"  the next line: opening balance and dates; ":60M:" continues
//   ":61:"   an item; the line after it must be ":86:" (a line beginning
//            with the member's mark is read over first)
//   ":86:"   the detail, with its continuation lines up to the next ":6"
//   ":62F:"  its date is the statement date
//
// A statement met again with the same account and number continues: its
// header is read back, its items are numbered on and its header replaced.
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
    if (StartsWith(line, ":20:")) return Statement();
    // Lines before the first statement are not read.
    if (!frame_.InStatement()) return true;
    if (StartsWith(line, ":62F:")) frame_.Header().DATUM_VYPISU = Mt940Date(line, 7);
    if (StartsWith(line, ":61:")) return Item(line);
    return true;
  }

 private:
  std::string_view Line() const { return lines_.Line(); }

  bool Statement() {
    frame_.EndStatement();
    TStatementHeaderRec h{};
    if (!lines_.ReadSwiftLine()) return false;
    if (!StartsWith(Line(), ":25:")) return lines_.Expected(kExpectedAccount);
    const std::size_t slash = Line().find('/');
    h.CISLO_UCTU = Line().substr(slash == std::string_view::npos ? 4 : slash + 1, 18);

    if (!lines_.ReadSwiftLine()) return false;
    if (!StartsWith(Line(), member_.NumberTag)) return lines_.Expected(kExpectedNumber);
    std::string_view number = Field(Line(), member_.NumberPos, 8);
    number = number.substr(0, number.find('/'));
    if (number.size() > 4) number.remove_prefix(number.size() - 4);
    if (!lines_.StatementNumber(lines_.ParseMt940Integer(number, kNameStatementNo), h.CISLO_VYPISU))
      return false;
    // The bank code is the reader's: also a statement whose blocks all
    // continue (":60M:") names it.
    h.SMER_KOD_UCTU = bankCode_;
    if (!frame_.StartStatement(h)) return false;

    if (!lines_.ReadSwiftLine()) return false;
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

    if (!lines_.ReadSwiftLine()) return false;
    if (!member_.SkipAfterItem.empty() && StartsWith(Line(), member_.SkipAfterItem) &&
        !lines_.ReadSwiftLine())
      return false;
    if (!StartsWith(Line(), ":86:")) {
      lines_.MissingDetail(item->RADEK);
      frame_.KeepPending();
    } else {
      if (!lines_.CollectTransactionDetails()) return false;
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

  const tMt940SubfieldMember& member_;
  tStatementFrame& frame_;
  tMt940Lines lines_;
  const std::uint16_t bankCode_;
  tConfiguredSymbol configured_;
};

}  // namespace

bool ReadMt940Subfields(const tMt940SubfieldMember& member, TStatementHeaderFile& headers,
                        TStatementLineFile& lines, const TBankParamBlock& block, std::string_view bankCode) {
  tStatementFrame frame(headers, lines, Mt940FrameRules(true));
  tSubfieldReader reader(member, frame, bankCode);
  return frame.Run(block, [&](std::string_view line) { return reader.MapLine(line); });
}

}  // namespace qir
