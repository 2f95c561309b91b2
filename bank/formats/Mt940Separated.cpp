// The separated-field readers: one body, one row of kMt940SeparatedMembers
// per reader.
//
//   ":20:"   opens a statement: the statement date at the member's position;
//            each of the next three lines must be there, in this order
//   ":25:"   the own account at the member's positions
//   ":28:"   the statement number (the member's rule)
//   ":60F:"  6 "C" or not, 7-12 date, 13-15 currency, 16-30 amount
//   ":61:"   5-10 value date, 11 "C" or "D", 12-26 amount; a marker text
//            anywhere in the line chooses the kind of its detail
//   ":86:"   the detail: numbered fields between separators, gathered over
//            as many lines as the kind needs
//
// Every line before the first ":20:" is refused, and so is a statement of
// an account and number read before.
#include <string>

#include "bank/formats/Mt940_internal.h"
#include "base/CodePage.h"
#include "base/Rounding.h"
#include "base/Text.h"
#include "ui/BankAccount.h"

namespace qir {
namespace {

using namespace reader;

// "00" or a number from 21 to 33: two digits, not merely two characters
// that sort between them.
bool IsTwoDigitCode(std::string_view field) {
  // Only two decimal digits pass, so "2", "3A" or a field shorter than two characters is refused
  // before the string comparison; "00" and "21" to "33" pass, "01" to "20" and "34" upward do not.
  const std::string_view code = field.substr(0, 2);
  if (code.size() != 2 || !IsDigitChar(code[0]) || !IsDigitChar(code[1])) return false;
  return code == "00" || (code >= "21" && code <= "33");
}

// Reads one separated-field statement file: frame.Run hands it each line through MapLine, and
// Statement and Item pull the lines they need next through lines_; positions, markers and rules
// all come from the member row.
class tSeparatedReader {
 public:
  // The configured symbol list is loaded only when the member names a configured name field,
  // because Fields consults configured_ only in that case.
  tSeparatedReader(const tMt940SeparatedMember& member, tStatementFrame& frame, std::string_view bankCode)
      : member_(member),
        frame_(frame),
        lines_(frame, member.Skipping),
        bankCode_(MemberBankCode(member.BankCode, bankCode)) {
    if (member.ConfiguredNameField != 0) configured_.Load();
  }

  bool MapLine(std::string_view line) {
    // Without Skipping, blank and ":21:" lines are not passed over here: before the first
    // statement they reach NewItem and are refused, and inside one they fall through to the final
    // return.
    if (member_.Skipping && (TrimView(line).empty() || StartsWith(line, ":21:"))) return true;
    if (StartsWith(line, ":20:")) return Statement(line);
    // Before the first statement NewItem refuses the line with the
    // item-before-header message.
    if (!frame_.InStatement()) return frame_.NewItem() != nullptr;
    if (StartsWith(line, ":61:")) return Item(line);
    return true;
  }

 private:
  std::string_view Line() const { return lines_.Line(); }

  // Every amount this reader parses, both opening balance and item, goes through the member's
  // amount rule.
  double Amount(std::string_view text, std::string_view name) {
    return lines_.ParseMt940Amount(text, name, member_.Amount);
  }

  bool Statement(std::string_view line) {
    // The previous statement is ended first; the new header stays local until StartStatement, so a
    // missing ":25:", ":28:" or ":60F:" line returns before any statement is opened.
    frame_.EndStatement();
    TStatementHeaderRec h{};
    // The statement date comes from the ":20:" line itself, at the member's date position.
    h.DATUM_VYPISU = Mt940Date(line, member_.DatePos);

    if (!lines_.ReadSwiftLine()) return false;
    if (!StartsWith(Line(), ":25:")) return lines_.Expected(kExpectedAccount);
    h.CISLO_UCTU = Field(Line(), member_.AccountPos, member_.AccountLength);

    if (!lines_.ReadSwiftLine()) return false;
    if (!StartsWith(Line(), ":28:")) return lines_.Expected(kExpectedNumber);
    std::string_view number;
    switch (member_.Number) {
      // Positions 5-7 are the three characters after the tag, e.g. ":28:123/1" gives "123".
      case tMt940NumberRule::Positions5To7:
        number = Field(Line(), 5, 3);
        break;
      // From after the tag up to the first "/", e.g. ":28:00045/001" gives "00045"; with no slash
      // the number stays empty.
      case tMt940NumberRule::BeforeSlash: {
        const std::size_t slash = Line().find('/');
        if (slash != std::string_view::npos)
          number = Line().substr(4, slash - std::min<std::size_t>(slash, 4));
        break;
      }
      // The leading digits after the tag, e.g. ":28:12 /1" gives "12".
      case tMt940NumberRule::DigitRun:
        number = Line().substr(4);
        number = number.substr(0, number.find_first_not_of("0123456789"));
        break;
    }
    if (!lines_.StatementNumber(lines_.ParseMt940Integer(number, kNameStatementNo), h.CISLO_VYPISU))
      return false;

    if (!lines_.ReadSwiftLine()) return false;
    const std::string_view opening = Line();
    if (!StartsWith(opening, ":60F:")) return lines_.Expected(kExpectedOpening);
    const double balance = Amount(Field(opening, 16, 15), kNameOpening);
    // A "C" mark, in either case, keeps the balance positive; any other character negates it.
    h.POC_ZUSTATEK = Rounded(2, UpperStr(Field(opening, 6, 1)) == "C" ? balance : Negated(balance));
    h.ZKR_NAZ = TrimStr(Field(opening, 13, 3));
    h.SMER_KOD_UCTU = bankCode_;
    h.DATUM_POSL_ZUST = Mt940Date(opening, 7);
    return frame_.StartStatement(h);
  }

  bool Item(std::string_view line) {
    TStatementLineRec* item = frame_.NewItem();
    if (!item) return false;
    TStatementHeaderRec& header = frame_.Header();
    const double amount = Rounded(2, Amount(Field(line, 12, 15), kNameAmount));
    const Str mark = UpperStr(Field(line, 11, 1));
    // A mark other than "C" or "D" leaves KOD_UCTOVANI and both totals untouched and gives no
    // warning, yet CASTKA and the date are still set.
    if (mark == "C") {
      item->KOD_UCTOVANI = 2;
      header.OBR_KREDIT = Rounded(2, header.OBR_KREDIT + amount);
    } else if (mark == "D") {
      item->KOD_UCTOVANI = 1;
      header.OBR_DEBET = Rounded(2, header.OBR_DEBET + amount);
    }
    item->CASTKA = amount;
    item->DATUM_POLOZKY = Mt940Date(line, 5);

    // Each non-empty marker found in the line overwrites kind, so the last matching marker wins:
    // with markers {"A","B"} and both present, kind is 2; with none, kind stays 0.
    int kind = 0;
    for (std::size_t k = 0; k < member_.Markers.size(); ++k)
      if (!member_.Markers[k].empty() && line.find(member_.Markers[k]) != std::string_view::npos)
        kind = static_cast<int>(k) + 1;

    // The lines after ":61:"; the last must be ":86:".
    Str firstAfter;
    // The member fixes how many lines follow ":61:"; only the last one read is tested for ":86:",
    // and the first supplies characters 1-30 as a possible name.
    for (int n = 0; n < member_.LinesAfterItem; ++n) {
      if (!lines_.ReadSwiftLine()) return false;
      if (n == 0) firstAfter = Field(Line(), 1, 30);
    }
    // When kind 0 takes its name from the next line, the detail is never gathered and no
    // missing-detail message is given, whether or not ":86:" follows.
    const bool nameFromNextLine = kind == 0 && member_.Plain == tMt940PlainItem::NameFromNextLine;
    if (nameFromNextLine) item->ZKR_NAZ = firstAfter;
    if (!StartsWith(Line(), ":86:")) {
      if (!nameFromNextLine) lines_.MissingDetail(item->RADEK);
      frame_.KeepPending();
    } else if (!nameFromNextLine && !Details(*item, kind)) {
      return false;
    }
    // The code-page conversion applies to whatever name the item holds by now, from any kind,
    // including an empty one.
    if (member_.NameFrom852) item->ZKR_NAZ = ConvertCodePageFor(item->ZKR_NAZ, 3, true);
    frame_.AddItem();
    return true;
  }

  bool Details(TStatementLineRec& item, int kind) {
    switch (kind) {
      // Kinds 0 and 3 only gather the detail lines (5 or the member's count of separators) and set
      // no item field here, except kind 0's name taken from positions 5-34.
      case 0:
        if (member_.Plain == tMt940PlainItem::NameFromDetail) {
          item.ZKR_NAZ = Field(Line(), 5, 30);
          return true;
        }
        return lines_.CollectSeparatedFields(5, member_.Separator);
      case 1:
      case 2:
        if (!lines_.CollectSeparatedFields(member_.SeparatorsOfKinds12, member_.Separator)) return false;
        Fields(item, kind == 1 ? member_.Kind1 : member_.Kind2, kind);
        return true;
      case 3:
        return lines_.CollectSeparatedFields(member_.SeparatorsOfKind3, member_.Separator);
      // Any kind above 3 is read as coded "?" subfields.
      default:
        if (!lines_.CollectTransactionDetails()) return false;
        Subfields(item);
        return true;
    }
  }

  // Field k of the gathered detail. With "?" as the separator a field
  // begins with its subfield code, which goes.
  Str FieldText(std::size_t k) const {
    // Field 1 is always returned whole. With "?", "22VS123" becomes "123" and "30ABC" becomes
    // "ABC", while "40ABC" has no known code and gets its "?" back as "?40ABC".
    const Str field = GetSeparatedField(lines_.Detail(), k, member_.Separator);
    if (member_.Separator != '?' || k == 1) return field;
    const std::string_view text = field.view();
    if (StartsWith(text, "21KS") || StartsWith(text, "22VS") || StartsWith(text, "23SS"))
      return Str(text.substr(4));
    if (IsTwoDigitCode(text)) return Str(text.substr(2));
    return "?" + field;
  }

  Str Symbol(Str text) const { return member_.HyphensDropped ? Without(text, '-') : text; }

  void Fields(TStatementLineRec& item, const tMt940Fields& f, int kind) const {
    FormatAccountNumber(TrimStr(FieldText(f.Account)), item.CISLO_UCTU_2);
    item.SMER_KOD_UCTU = Mt940BankCode(RemoveSpaces(FieldText(f.Bank)));
    item.ZKR_NAZ = TrimStr(FieldText(f.Name));
    const str10 varSym = RemoveSpaces(FieldText(f.VarSym));
    item.VAR_SYM = NoLeadingZeros(Symbol(varSym));
    const Str konstSym = RemoveSpaces(FieldText(f.KonstSym));
    // Of10From7 fits the text into ten characters and keeps characters 7-10; Last4NoHyphen keeps
    // the last four and then drops hyphens, so "123-0558" gives "0558".
    switch (member_.KonstSym) {
      case tMt940KonstSymRule::First4:
        item.KONST_SYM = konstSym;
        break;
      case tMt940KonstSymRule::Of10From7:
        item.KONST_SYM = Field(str10(konstSym), 7, 4);
        break;
      case tMt940KonstSymRule::Last4NoHyphen:
        item.KONST_SYM =
            Without(konstSym.view().substr(konstSym.size() - std::min<std::size_t>(konstSym.size(), 4)), '-');
        break;
    }
    const str10 specifSym = TrimStr(FieldText(f.SpecifSym));
    item.SPECIF_SYM = NoLeadingZeros(Symbol(specifSym));
    // The configured field fills the name only for kind 2, only when the name is still empty, and
    // only when the variable symbol matches the loaded list.
    if (kind == 2 && member_.ConfiguredNameField != 0 && item.ZKR_NAZ.empty() &&
        configured_.Matches(item.VAR_SYM))
      item.ZKR_NAZ = TrimStr(FieldText(member_.ConfiguredNameField));
  }

  // Kind 4: coded subfields.
  void Subfields(TStatementLineRec& item) const {
    // Hyphens are dropped from all three symbols here whatever HyphensDropped says, and the name
    // comes from the "?00" subfield.
    const std::string& detail = lines_.Detail();
    item.ZKR_NAZ = TrimStr(FindDetailSubfield(detail, "?00", '?'));
    const str10 varSym = RemoveSpaces(FindDetailSubfield(detail, "?24VS", '?'));
    item.VAR_SYM = NoLeadingZeros(Without(varSym, '-'));
    const str4 konstSym = RemoveSpaces(FindDetailSubfield(detail, "?25KS", '?'));
    item.KONST_SYM = Without(konstSym, '-');
    const str10 specifSym = TrimStr(FindDetailSubfield(detail, "?26SS", '?'));
    item.SPECIF_SYM = NoLeadingZeros(Without(specifSym, '-'));
  }

  // member_ and frame_ are references, so the member row and the frame must outlive the reader.
  const tMt940SeparatedMember& member_;
  tStatementFrame& frame_;
  tMt940Lines lines_;
  const std::uint16_t bankCode_;
  tConfiguredSymbol configured_;
};

}  // namespace

// Each call builds its own frame and reader; the result is whatever frame.Run returns after
// feeding every line to MapLine.
bool ReadMt940Separated(const tMt940SeparatedMember& member, TStatementHeaderFile& headers,
                        TStatementLineFile& lines, const TBankParamBlock& block, std::string_view bankCode) {
  tStatementFrame frame(headers, lines, Mt940FrameRules(false));
  tSeparatedReader reader(member, frame, bankCode);
  return frame.Run(block, [&](std::string_view line) { return reader.MapLine(line); });
}

}  // namespace qir
