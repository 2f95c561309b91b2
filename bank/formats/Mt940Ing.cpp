// The page-joining reader of "3500": a statement may come as several
// consecutive pages, each with its own ":20:", ":25:", ":28C:" and balance
// line; consecutive pages of one account and number are one statement.
//
//   ":25:"   14-39 the own account (18 kept)
//   ":28C:"  6-10 the statement number
//   ":60F:"  ":60M:" on later pages; 6 "C" or not, 7-12 date, 13-15
//            currency, 16-30 amount (read from the statement's first page)
//   ":61:"   5-10 value date; the first "C", "D" or "R" starts the mark; the
//            amount around the first ","
//   ":86:"   its text is not used; the detail is the lines after it, up to
//            ":61:", ":62F:", ":62M:", ":64:", ":20:" or ":25:", with "~"
//            subfields: ~25 symbols, ~26 and ~27 the name
//
// Each item's sort part puts the credits of a statement before its debits,
// then orders by value date and amount. A statement met again after another
// one is refused.
#include <string>

#include "bank/formats/Mt940_internal.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/Text.h"

namespace qir {
namespace {

using namespace reader;

constexpr std::uint16_t kIngBankCode = 3500;

bool EndsIngDetail(std::string_view line) {
  for (std::string_view tag : {":61:", ":62F:", ":62M:", ":64:", ":20:", ":25:"})
    if (StartsWith(line, tag)) return true;
  return false;
}

// The next word of a text: up to its first space; the text goes on after it.
std::string_view NextWord(std::string_view& text) {
  text = TrimView(text);
  const std::size_t space = text.find(' ');
  const std::string_view word = text.substr(0, space);
  text = space == std::string_view::npos ? std::string_view() : text.substr(space);
  return word;
}

class tIngReader {
 public:
  explicit tIngReader(tStatementFrame& frame) : frame_(frame), lines_(frame, true) {}

  bool MapLine(std::string_view line) {
    if (TrimView(line).empty() || StartsWith(line, ":21:")) return true;
    if (StartsWith(line, ":20:")) return Page();
    // Before the first statement NewItem refuses the line with the
    // item-before-header message.
    if (!frame_.InStatement()) return frame_.NewItem() != nullptr;
    if (StartsWith(line, ":61:")) return Item(line);
    return true;
  }

 private:
  std::string_view Line() const { return lines_.Line(); }

  bool Page() {
    if (!lines_.ReadSwiftLine()) return false;
    if (!StartsWith(Line(), ":25:")) return lines_.Expected(kExpectedAccount);
    const ShortStr<18> account = Field(Line(), 14, 26);
    if (!lines_.ReadSwiftLine()) return false;
    if (!StartsWith(Line(), ":28C:")) return lines_.Expected(kExpectedNumber);
    std::uint16_t number = 0;
    if (!lines_.StatementNumber(lines_.ParseMt940Integer(Field(Line(), 6, 5), kNameStatementNo), number))
      return false;

    TStatementHeaderRec& open = frame_.Header();
    const bool continues = frame_.InStatement() && open.CISLO_VYPISU == number && open.CISLO_UCTU == account;
    if (!continues) {
      TStatementHeaderRec h{};
      h.CISLO_UCTU = account;
      h.CISLO_VYPISU = number;
      if (!frame_.StartStatement(h)) return false;
    }

    if (!lines_.ReadSwiftLine()) return false;
    const std::string_view line = Line();
    if (!StartsWith(line, ":60F:") && !StartsWith(line, ":60M:")) return lines_.Expected(kExpectedOpening);
    TStatementHeaderRec& header = frame_.Header();
    if (!continues) {
      const double balance = lines_.ParseMt940Amount(Field(line, 16, 15), kNameOpening);
      header.POC_ZUSTATEK =
          Rounded(2, UpperStr(Field(line, 6, 1)) == "C" ? balance : (balance == 0 ? 0 : -balance));
    }
    header.ZKR_NAZ = TrimStr(Field(line, 13, 3));
    header.SMER_KOD_UCTU = kIngBankCode;
    header.DATUM_VYPISU = header.DATUM_POSL_ZUST = Mt940Date(line, 7);
    return true;
  }

  bool Item(std::string_view line) {
    TStatementLineRec* item = frame_.NewItem();
    if (!item) return false;
    const double amount = Rounded(2, lines_.ParseMt940AmountAtComma(line, kNameAmount));

    const std::size_t at = line.find_first_of("CDRcdr");
    const Str mark = UpperStr(line.substr(at == std::string_view::npos ? line.size() : at, 2));
    TStatementHeaderRec& header = frame_.Header();
    if (StartsWith(mark, "C") || mark == "RD") {
      item->KOD_UCTOVANI = 2;
      header.OBR_KREDIT = Rounded(2, header.OBR_KREDIT + amount);
    } else if (StartsWith(mark, "D") || mark == "RC") {
      item->KOD_UCTOVANI = 1;
      header.OBR_DEBET = Rounded(2, header.OBR_DEBET + amount);
    } else {
      frame_.Warn(Cat({"Na řádku č."_w, Num(frame_.LineNumber()), " není identifikace debet/kreditu."_w}),
                  "Funkce bude chybná."_w);
    }
    item->CASTKA = amount;
    item->DATUM_POLOZKY = Mt940Date(line, 5);
    item->DoplnKlic =
        Str(item->KOD_UCTOVANI == 2 ? "A" : "B") + Field(line, 5, 6) + RealToStrZ(15, 2, amount);

    if (!lines_.ReadSwiftLine()) return false;
    if (!StartsWith(Line(), ":86:")) {
      lines_.MissingDetail(item->RADEK);
      frame_.KeepPending();
    } else {
      if (!lines_.CollectDetail(false, {}, EndsIngDetail)) return false;
      // A ":86:" line followed at once by the next item or statement has no
      // detail: the item stays, as an item without its ":86:" line does.
      if (lines_.Detail().empty())
        lines_.MissingDetail(item->RADEK);
      else
        Details(*item, lines_.Detail());
    }
    frame_.AddItem();
    return true;
  }

  static void Details(TStatementLineRec& item, std::string_view detail) {
    item.ZKR_NAZ = TrimStr(FindDetailSubfield(detail, "~27", '~'));
    if (item.ZKR_NAZ.empty()) item.ZKR_NAZ = TrimStr(FindDetailSubfield(detail, "~26", '~'));
    const Str symbols = TrimStr(FindDetailSubfield(detail, "~25", '~'));
    std::string_view rest = symbols.view();
    const std::string_view first = NextWord(rest);
    item.KONST_SYM = first.substr(first.size() - std::min<std::size_t>(first.size(), 4));
    item.VAR_SYM = NoLeadingZeros(NextWord(rest));
    item.SPECIF_SYM = NextWord(rest);
  }

  tStatementFrame& frame_;
  tMt940Lines lines_;
};

}  // namespace

double tMt940Lines::ParseMt940AmountAtComma(std::string_view line, std::string_view name) {
  const std::size_t comma = line.find(',');
  if (comma == std::string_view::npos) {
    frame_.Warn(Cat({"Chyba při převodu položky ["_w, name,
                     "] na číslo - CHYBÍ DESETINNÁ ČÁRKA - na řádku č."_w, Num(frame_.LineNumber()), "."}),
                "Funkce bude chybná."_w);
    return 0;
  }
  // The whole amount before the comma, thousands points included.
  std::size_t start = comma;
  while (start > 0 && (IsDigitChar(line[start - 1]) || line[start - 1] == '.')) --start;
  std::size_t end = comma + 1;
  while (end < line.size() && end < comma + 3 && IsDigitChar(line[end])) ++end;
  std::string text(line.substr(start, comma - start));
  std::erase(text, '.');
  text += ',';
  text += line.substr(comma + 1, end - comma - 1);
  return ParseMt940Amount(text, name);
}

bool ReadMt940Ing(TStatementHeaderFile& headers, TStatementLineFile& lines, const TBankParamBlock& block) {
  tStatementFrame frame(headers, lines, Mt940FrameRules(false));
  tIngReader reader(frame);
  return frame.Run(block, [&](std::string_view line) { return reader.MapLine(line); });
}

}  // namespace qir
