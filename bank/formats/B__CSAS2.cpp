#include "bank/formats/B__CSAS2.h"

#include <array>
#include <cmath>

#include "bank/formats/BankParams.h"
#include "bank/formats/StatementReader_internal.h"
#include "base/Dates.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/Text.h"
#include "shell/FiscalYear.h"

namespace qir {
namespace {

using namespace reader;

constexpr int kMaxColumn = 12;
constexpr char kNoBreakSpace = '\xA0';

// Column numbers (from 1) and rules of one variant.
struct tSemicolonVariant {
  int DueDate, ItemDate, Amount, Account, VarSym, KonstSym, SpecifSym;
  int Name, FallbackName;     // the fallback serves when the name is empty
  bool DropNoBreakSpaces;     // thousands separated by character 160
  bool AccountForHiddenName;  // a name "XXXXXX..." shows the counter-account
  bool AccountFromName;       // no counter-account: the name, or the marker
};

const tSemicolonVariant kCsas9S{2, 5, 3, 4, 6, 9, 10, 8, 1, false, true, false};
const tSemicolonVariant kCsas9G{1, 1, 7, 5, 11, 9, 10, 2, 12, true, false, true};

// The installation's values of a variant, from its block.
struct tSemicolonSettings {
  ShortStr<18> OwnAccount;
  str6 Marker;
};

// A date text of the system (" 5. 3.2024") as DD.MM.YYYY.
str10 StatementDate(std::string_view date) {
  int day = 0, month = 0, year = 0;
  DecodeDateStr(date, day, month, year);
  if (day == 0 && month == 0 && year == 0) return {};
  return WordToStrZ(static_cast<std::uint16_t>(day), 2) + "." +
         WordToStrZ(static_cast<std::uint16_t>(month), 2) + "." +
         WordToStrZ(static_cast<std::uint16_t>(year), 4);
}

class tSemicolonReader {
 public:
  tSemicolonReader(const tSemicolonVariant& variant, const tSemicolonSettings& settings, tStatementFrame& frame)
      : v_(variant), settings_(settings), frame_(frame) {}

  bool MapLine(std::string_view line) {
    if (frame_.LineNumber() == 1) return StartStatement();
    // A blank line carries no item.
    if (TrimStr(line).empty()) return true;
    return Item(line);
  }

 private:
  // The heading line opens the one statement of the file.
  bool StartStatement() {
    TStatementHeaderRec h{};
    h.CISLO_UCTU = settings_.OwnAccount;
    h.CISLO_VYPISU = PeriodMonth;
    h.SMER_KOD_UCTU = 800;
    h.DATUM_VYPISU = StatementDate(ProgramDate);
    return frame_.StartStatement(h);
  }

  bool Item(std::string_view line) {
    std::array<Str, kMaxColumn + 1> col;
    for (int n = 1; n <= kMaxColumn && !line.empty(); ++n) col[n] = TakeSemicolonField(line, Str::capacity());

    TStatementLineRec* item = frame_.NewItem();
    if (!item) return false;
    Amount(col[v_.Amount], *item);
    CounterAccount(col[v_.Account], *item);
    item->ZKR_NAZ = Name(col[v_.Name]);
    if (item->ZKR_NAZ.empty()) item->ZKR_NAZ = Name(col[v_.FallbackName]);
    if (v_.AccountForHiddenName && item->ZKR_NAZ.view().substr(0, 6) == "XXXXXX")
      item->ZKR_NAZ = col[v_.Account].view().substr(0, 30);
    if (v_.AccountFromName && item->CISLO_UCTU_2.empty()) {
      item->CISLO_UCTU_2 = item->ZKR_NAZ.view().substr(0, 18);
      const str6& marker = settings_.Marker;
      if (!marker.empty() && item->CISLO_UCTU_2.view().substr(0, marker.size()) == marker.view())
        item->CISLO_UCTU_2 = marker;
    }
    item->DATUM_SPLATN = col[v_.DueDate].view().substr(0, 10);
    item->DATUM_POLOZKY = col[v_.ItemDate].view().substr(0, 10);
    item->VAR_SYM = col[v_.VarSym].view().substr(0, 10);
    item->KONST_SYM = col[v_.KonstSym].view().substr(0, 4);
    item->SPECIF_SYM = TrimLeftChar(col[v_.SpecifSym].view().substr(0, 10), '0');
    frame_.AddItem();
    return true;
  }

  void Amount(std::string_view text, TStatementLineRec& item) {
    Str digits = ReplaceChar(text, ',', '.');
    if (v_.DropNoBreakSpaces) digits = RemoveChar(digits, kNoBreakSpace);
    double amount = StrToRealVal(RemoveSpaces(digits));
    if (amount < 0) {
      amount = -amount;
      item.KOD_UCTOVANI = 1;
      debit_ += amount;
    } else {
      item.KOD_UCTOVANI = 2;
      credit_ += amount;
    }
    RoundReal(amount, 2);
    item.CASTKA = amount;
    // The turnovers are the sums rounded once, when the statement is written.
    frame_.Header().OBR_DEBET = Rounded(2, debit_);
    frame_.Header().OBR_KREDIT = Rounded(2, credit_);
  }

  // "number/bank": the last four characters are the bank code, the ones
  // before the "/" the account.
  static void CounterAccount(std::string_view text, TStatementLineRec& item) {
    const Str account = RemoveSpaces(text);
    const std::size_t n = account.size();
    item.SMER_KOD_UCTU = LeadingWord(account.view().substr(n > 4 ? n - 4 : 0));
    if (n >= 5) item.CISLO_UCTU_2 = account.view().substr(0, n - 5);
  }

  static ShortStr<30> Name(std::string_view text) { return TrimStr(text.substr(0, 30)); }

  const tSemicolonVariant& v_;
  const tSemicolonSettings& settings_;
  tStatementFrame& frame_;
  double debit_ = 0;
  double credit_ = 0;
};

bool ReadSemicolonStatement(const tSemicolonVariant& variant, TStatementHeaderFile& headers,
                            TStatementLineFile& lines, const TBankParamBlock& block) {
  // A missing or bad setting is reported before the file is asked for.
  tSemicolonSettings settings;
  Str value;
  if (!GetBankParam(block, kParamOwnAccount, 1, 18, true, value)) return false;
  settings.OwnAccount = TrimStr(value);
  // The marker is optional, but one given too long stops the reading.
  if (variant.AccountFromName && GetBankParam(block, kParamCounterMarker, 0, 0, false, value)) {
    if (!GetBankParam(block, kParamCounterMarker, 1, 6, false, value)) return false;
    settings.Marker = value;
  }
  tStatementFrame frame(headers, lines);
  tSemicolonReader reader(variant, settings, frame);
  return frame.Run(block, [&](std::string_view line) { return reader.MapLine(line); });
}

}  // namespace

Str TakeSemicolonField(std::string_view& rest, std::size_t capacity) {
  const std::size_t end = rest.find(';');
  if (end == std::string_view::npos) {
    const Str last = rest.substr(0, capacity);
    rest = {};
    return last;
  }
  const Str field = TrimStr(rest.substr(0, end));
  rest.remove_prefix(end + 1);
  return field.view().substr(0, capacity);
}

bool ReadStatementCsvCsas9S(TStatementHeaderFile& headers, TStatementLineFile& lines,
                            const TBankParamBlock& block) {
  return ReadSemicolonStatement(kCsas9S, headers, lines, block);
}

bool ReadStatementCsvCsas9G(TStatementHeaderFile& headers, TStatementLineFile& lines,
                            const TBankParamBlock& block) {
  return ReadSemicolonStatement(kCsas9G, headers, lines, block);
}

}  // namespace qir
