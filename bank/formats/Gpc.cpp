/*
 * Reads a GPC statement file line by line into statement headers and items. ReadGpcStatement wraps
 * the two record files in a tStatementFrame and lets frame.Run feed each line to
 * tGpcReader::MapLine. MapLine checks the length, then sends "074" lines to Header, which starts a
 * statement, and "075" lines to Item, which adds an item to the current one. The member row
 * decides the header's bank code, the account digit order, counter-account trimming, year
 * expansion and which lines must be 128 long.
 */
#include "bank/formats/Gpc.h"

#include <algorithm>
#include <string>

#include "bank/formats/StatementReader_internal.h"
#include "base/Dates.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/RunState.h"
#include "base/Text.h"

namespace qir {
namespace {

using namespace reader;

constexpr std::size_t kGpcLineLength = 128;

class tGpcReader {
 public:
  // A fixed bank code in the member row wins; only a row with 0 takes the leading number of the
  // argument. For a fiscal year starting in 2024, 2024 / 100 % 100 gives the century 20.
  tGpcReader(const tGpcMember& member, tStatementFrame& frame, std::string_view bankCode)
      : member_(member),
        frame_(frame),
        bankCode_(member.BankCode != 0 ? member.BankCode : LeadingWord(bankCode)),
        // The century of the fiscal year's first year: a fiscal-year code is
        // any four characters and says nothing about the century.
        century_(WordToStrZ(static_cast<std::uint16_t>(FiscalYearBounds.FirstYear / 100 % 100), 2)) {}

  bool MapLine(std::string_view line) {
    const std::string_view kind = line.substr(0, 3);
    const bool statementLine = kind == "074" || kind == "075";
    if (line.size() != kGpcLineLength) {
      // With LengthOfStatementLinesOnly a wrong-length line of another kind is passed over, but a
      // wrong-length "074" or "075" line still stops the run.
      if (member_.LengthOfStatementLinesOnly && !statementLine) return true;
      return frame_.Stop(
          Cat({"Na řádku č."_w, Num(frame_.LineNumber()), " se vyskytla věta s neznámou délkou (<> 128)."_w}),
          kFunctionEnds);
    }
    if (kind == "074") return Header(line);
    if (kind == "075") return Item(line);
    return true;
  }

 private:
  bool Header(std::string_view line) {
    TStatementHeaderRec h{};
    const std::string_view account = Field(line, 4, 16);
    h.CISLO_UCTU =
        DashAccount(TrimStr(member_.InternalOrder ? Str(ConvertGpcInternalAccount(account)) : Str(account)));
    h.CISLO_VYPISU = LeadingWord(Field(line, 106, 3));
    h.SMER_KOD_UCTU = bankCode_;
    h.ZKR_NAZ = TrimStr(Field(line, 20, 20));
    h.POC_ZUSTATEK = SignedHellers(Field(line, 60, 1), Field(line, 46, 14));
    h.KON_ZUSTATEK = SignedHellers(Field(line, 75, 1), Field(line, 61, 14));
    h.OBR_DEBET = SignedHellers(Field(line, 90, 1), Field(line, 76, 14));
    h.OBR_KREDIT = SignedHellers(Field(line, 105, 1), Field(line, 91, 14));
    h.DATUM_POSL_ZUST = Date(Field(line, 40, 6));
    h.DATUM_VYPISU = Date(Field(line, 109, 6));
    return frame_.StartStatement(h);
  }

  bool Item(std::string_view line) {
    TStatementLineRec* item = frame_.NewItem();
    if (!item) return false;
    const std::string_view counter = Field(line, 20, 16);
    if (member_.InternalOrder)
      item->CISLO_UCTU_2 = DashAccount(ConvertGpcInternalAccount(counter));
    else
      item->CISLO_UCTU_2 = DashAccount(member_.TrimCounterAccount ? TrimStr(counter) : Str(counter));
    item->SMER_KOD_UCTU = LeadingWord(Field(line, 74, 4));
    item->ZKR_NAZ = TrimStr(Field(line, 98, 20));
    item->CISLO_DOKLADU = TrimStr(Field(line, 36, 13));
    double amount = LeadingNumber(RemoveSpaces(Field(line, 49, 12))) / 100;
    item->KOD_UCTOVANI = static_cast<std::uint8_t>(LeadingWord(Field(line, 61, 1)));
    // Posting codes 4 and 5 turn the unsigned amount negative; the rounding to two places comes
    // after the sign.
    if (item->KOD_UCTOVANI == 4 || item->KOD_UCTOVANI == 5) amount = -amount;
    RoundReal(amount, 2);
    item->CASTKA = amount;
    // Leading zeros go from the variable and specific symbols, but the constant symbol keeps them.
    item->VAR_SYM = TrimLeftChar(RemoveSpaces(Field(line, 62, 10)), '0');
    item->KONST_SYM = RemoveSpaces(Field(line, 78, 4));
    item->SPECIF_SYM = TrimLeftChar(TrimStr(Field(line, 82, 10)), '0');
    item->DATUM_SPLATN = Date(Field(line, 123, 6));
    item->DATUM_POLOZKY = frame_.Header().DATUM_VYPISU;
    frame_.AddItem();
    return true;
  }

  // DDMMYY as DD.MM.YYYY.
  str10 Date(std::string_view ddmmyy) const {
    // Without ExpandYears, "150324" with century "20" gives "15.03.2024".
    const std::string_view year = Field(ddmmyy, 5, 2);
    str10 date = Field(ddmmyy, 1, 2);
    date += '.';
    date += Field(ddmmyy, 3, 2);
    date += '.';
    if (member_.ExpandYears) {
      date += ExpandYear(year);
    } else {
      date += century_;
      date += year;
    }
    return date;
  }

  const tGpcMember& member_;
  tStatementFrame& frame_;
  const std::uint16_t bankCode_;
  const str2 century_;
};

}  // namespace

bool ReadGpcStatement(const tGpcMember& member, TStatementHeaderFile& headers, TStatementLineFile& lines,
                      const TBankParamBlock& block, std::string_view bankCode) {
  tStatementFrame frame(headers, lines);
  tGpcReader reader(member, frame, bankCode);
  return frame.Run(block, [&](std::string_view line) { return reader.MapLine(line); });
}

// Example: "1234567890123456" becomes "123456" + "56789" + "4" + "0" + "23" + "1", that is
// "1234565678940231"; a shorter text such as "123" is first padded to "0000000000000123".
ShortStr<16> ConvertGpcInternalAccount(std::string_view account) {
  const std::string c = account.size() >= 16 ? std::string(account.substr(0, 16))
                                             : std::string(16 - account.size(), '0') + std::string(account);
  // c[k - 1] is the k-th character.
  return ShortStr<16>(c.substr(10, 6) + c.substr(4, 5) + c[3] + c[9] + c.substr(1, 2) + c[0]);
}

}  // namespace qir
