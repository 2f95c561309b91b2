/*
 * Checks one accounting line against the PAP rules and lets the user settle each finding.
 * tPapCheck::Run runs the steps in a fixed order: the account in the chart, the opening-document
 * path or the path for accounts without a transaction code, the code and its statistical row, the
 * partners, then the statement digit and the sides. Every finding goes through Decide, which uses
 * the decision set by SetPapDecision or else asks and blocks. Finding turns the answer into
 * refusal, a pass that sets the caller's skip flag, or going on. CheckPapLine picks the rule set
 * before or from 2015 from the processed period, and IsValidIco is the modulo 11 test of a
 * partner.
 */
#include "documents/PapChecks.h"

#include <array>
#include <string>
#include <utility>

#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "codelists/a_FiPAP.h"
#include "codelists/a_FiRozv.h"
#include "documents/PapCodes.h"
#include "records/AcctDocRecs.h"
#include "records/CodeListRecords.h"
#include "shell/a_QirCfg.h"
#include "ui/Screen.h"

namespace qir {
namespace {

// Starts the text of every finding that Finding shows.
constexpr std::string_view kPrefix = "Kontrola PAP\rPOMOCNÝ ANALYTICKÝ PŘEHLED\r\r"_w;
constexpr std::string_view kTwoBreaks = "\r\n\r\n";
constexpr std::string_view kPartnerKinds[] = {"transakce", "aktiv/pasiv"};
constexpr std::string_view kNotAllowedCode = "nepřípustný kód transakce pro IV až IX"_w;
constexpr std::string_view kSumRow = "součet stat.analytik \"neúčtovat\""_w;

// Transaction numbers allowed besides 01-20 (debit) and 51-70 (credit) for a
// code whose first digit d is 4 to 9, by d - 4; 0 is no number.
constexpr std::uint8_t kExtraDebit[6][2] = {{33, 0}, {33, 34}, {33, 0}, {33, 0}, {32, 33}, {33, 0}};
// Same layout as kExtraDebit, for the credit side: for example code 583 (d 5, nn 83) is allowed,
// and for d 5 so is 584.
constexpr std::uint8_t kExtraCredit[6][2] = {{83, 0}, {83, 84}, {83, 0}, {83, 0}, {82, 83}, {83, 0}};

// One decision kept in a function-local static for all checks. It stays empty until SetPapDecision
// installs one.
tPapDecision& Decision() {
  static tPapDecision decide;
  return decide;
}

// An installed decision gets the whole finding text and its number is used as the answer. Finding
// reads 1 as refusal, 3 as skip, and any other number as ignore.
int Decide(std::string_view text) {
  if (Decision()) return Decision()(text);
  return AskDecisionBlocking(text, {"~O~pravit", "~I~gnorovat", "~N~ekontrolovat"}, 1);
}

// Both ends count: InRange(20, 1, 20) is true.
bool InRange(int v, int from, int to) { return v >= from && v <= to; }

// What a finding leaves: the check goes on, or ends with the result.
enum class tOutcome { GoOn, Refused, Passed };

// One check of one line under one rule set.
class tPapCheck {
 public:
  // The line number is formatted once for all messages. line_ and skip_ are references, so the
  // caller's line and flag must outlive the check.
  tPapCheck(std::int32_t lineNumber, const TPapCheckLine& line, bool& skip, bool from2015)
      : line_(line), skip_(skip), from2015_(from2015), n_(LongToStr(lineNumber, 1)) {}

  bool Run();

 private:
  // Shows a finding; GoOn when it was ignored.
  tOutcome Finding(std::string_view text);
  // Refused and Passed both stop the remaining tests.
  static bool Ended(tOutcome o) { return o != tOutcome::GoOn; }
  // Only a refusal fails the line; an ignored finding or a skip passes it.
  bool Result(tOutcome o) const { return o != tOutcome::Refused; }

  // CojePartner 0 or 1 picks the partner kind named in messages; any other value leaves the kind
  // empty.
  std::string_view Kind() const {
    return account_.CojePartner < 2 ? kPartnerKinds[account_.CojePartner] : std::string_view();
  }
  // Partners are not tested for this number on the row.
  bool PartnerExempt() const;
  bool CodeNeedsPartner() const { return code_.PARTNER2; }
  bool Partner1Required() const;
  bool Partner2Required() const;
  // The test of a required partner (first or second); codeLess picks the
  // message of an empty first partner on the code-less path.
  tOutcome TestPartner(bool second, bool codeLess);
  tOutcome CodeAgainstRow();
  tOutcome StatementAndSides();
  bool CodeLessPath();
  bool IsExtra(const std::uint8_t (&table)[6][2]) const;
  std::string ExtraList(const std::uint8_t (&table)[6][2], char e) const;

  // account_, row_, code_, d_ and nn_ are filled by Run as it goes, so the helpers are valid only
  // after Run has read them.
  const TPapCheckLine& line_;
  bool& skip_;
  const bool from2015_;
  const Str n_;
  tVetaRozvrh account_{};
  TPapRowRecord row_{};
  TPapCodeRecord code_{};
  int d_ = 0, nn_ = 0;
};

// Answer 3 also sets the caller's skip flag, which stays set after this line.
tOutcome tPapCheck::Finding(std::string_view text) {
  switch (Decide(Str(kPrefix) + text)) {
    case 1:
      return tOutcome::Refused;
    case 3:
      skip_ = true;
      return tOutcome::Passed;
    default:
      return tOutcome::GoOn;
  }
}

// The two row arrays are indexed from the range start: nn 53 reads DAL_NETESTP51[2]. Codes outside
// 01-20 and 51-70 are never exempt.
bool tPapCheck::PartnerExempt() const {
  if (InRange(nn_, 1, 20)) return row_.MD_NETESTP01[nn_ - 1] != 0;
  if (InRange(nn_, 51, 70)) return row_.DAL_NETESTP51[nn_ - 51] != 0;
  return false;
}

// Nothing is required unless the account asks for partners. Before 2015, a row flagged for a
// partner and not consolidated requires one; otherwise the code must need a partner and the row
// must not exempt it. From 2015, on an unconsolidated row an account with CojePartner 0 follows
// the code, and otherwise only CojePartner 1 requires one. On a consolidated row a partner is
// required unless SE is under 60 or 70-99 and the code needs none, and never for SE 551.
bool tPapCheck::Partner1Required() const {
  if (!account_.PARTNER) return false;
  if (!from2015_) {
    if (row_.CojePartner == 1 && row_.Konsolidace == 0) return true;
    return CodeNeedsPartner() && !PartnerExempt();
  }
  if (row_.Konsolidace == 0) {
    if (account_.CojePartner == 0) return CodeNeedsPartner();
    return account_.CojePartner == 1;
  }
  const int se = account_.SE;
  if ((se < 60 || InRange(se, 70, 99)) && !CodeNeedsPartner()) return false;
  return se != 551;
}

// The second partner is needed when the account or the code asks for two, and then only under the
// same code and exemption condition as the first.
bool tPapCheck::Partner2Required() const {
  if (!account_.PARTNER2 && !PapCodeNeedsTwoPartners(code_)) return false;
  return CodeNeedsPartner() && !PartnerExempt();
}

// An empty partner is a finding. A filled one longer than 8 characters is always a finding; one
// shorter than 3 passes; one of 3 to 8 characters must pass IsValidIco. For example "12345" is not
// listed and is under 8 characters, so the modulo 11 message appears. The wording depends on the
// rule set and on which partner is tested.
tOutcome tPapCheck::TestPartner(bool second, bool codeLess) {
  const std::string_view partner = second ? line_.PARTNER2.view() : line_.PARTNER.view();
  const std::string_view p = TrimView(partner);
  const Str head = "Na řádku "_w + n_;
  const Str kind(Kind());
  if (p.empty()) {
    if (second) return Finding(head + "\rnení zadán povinný P2, partner transakce !"_w);
    const bool spaced = !from2015_ || codeLess;
    return Finding(head + "\rnení zadán P1, povinný partner "_w + kind + (spaced ? " !" : "!"));
  }
  const bool tooLong = p.size() > 8;
  if (!tooLong && (p.size() < 3 || IsValidIco(p))) return tOutcome::GoOn;
  const std::string_view tail = tooLong ? "\rdelší než 8 znaků !"_w : "\rnesedí na modulo 11 !"_w;
  if (!second) {
    const Str what = from2015_ ? "\rje zadán P1, partner "_w : "\rje zadán P1, povinný partner "_w;
    return Finding(head + what + kind + " " + partner + tail);
  }
  if (from2015_) return Finding(head + "\rje zadán P2, partner transakce "_w + partner + tail);
  if (tooLong) return Finding(head + "\rje povinný P2, partner transakce "_w + partner + tail);
  return Finding(head + "\rje zadán P2, povinný partner "_w + kind + " " + partner + tail);
}

// Applies only when the first digit is 4 to 9; zero entries never match.
bool tPapCheck::IsExtra(const std::uint8_t (&table)[6][2]) const {
  if (!InRange(d_, 4, 9)) return false;
  for (const std::uint8_t extra : table[d_ - 4])
    if (extra != 0 && extra == nn_) return true;
  return false;
}

// For d 5 and the debit table with e '5', the list reads "533, 534"; it is empty outside 4-9.
std::string tPapCheck::ExtraList(const std::uint8_t (&table)[6][2], char e) const {
  std::string list;
  if (!InRange(d_, 4, 9)) return list;
  for (const std::uint8_t extra : table[d_ - 4]) {
    if (extra == 0) continue;
    if (!list.empty()) list += ", ";
    list += e;
    list += WordToStrZ(extra, 2).view();
  }
  return list;
}

// Numbers 01-20 and 51-70 follow the row's flags, for example nn 07 reads MD01[6]. Other numbers
// under a first digit 4-9 are allowed only as an extra of either side, so code 433 passes and 440
// does not. Everything else passes.
tOutcome tPapCheck::CodeAgainstRow() {
  bool allowed = true;
  if (InRange(nn_, 1, 20))
    allowed = row_.MD01[nn_ - 1];
  else if (InRange(nn_, 51, 70))
    allowed = row_.DAL51[nn_ - 51];
  else if (InRange(d_, 4, 9))
    allowed = IsExtra(kExtraDebit) || IsExtra(kExtraCredit);
  if (allowed) return tOutcome::GoOn;
  return Finding(line_.KOD + "\r" + kNotAllowedCode + "\rna řádku "_w + n_ + ".");
}

// Only the first statement 4-9 marked on the account is checked: the code must begin with its
// digit. That digit then becomes the prefix of the ranges in the side message, even when the code
// begins with another digit.
tOutcome tPapCheck::StatementAndSides() {
  const Str& kod = line_.KOD;
  // With no marked statement, the range message uses the code's own first character.
  char e = kod.empty() ? ' ' : kod[0];
  for (int s = 4; s <= 9; ++s) {
    if (!account_.VYKAZY[s - 1]) continue;
    const char digit = static_cast<char>('0' + s);
    if (kod.empty() || kod[0] != digit) {
      const tOutcome o =
          Finding("Kód transakce "_w + kod + " na řádku "_w + n_ + "\rmá začínat číslem "_w + Str(1, digit) +
                  " !" + kTwoBreaks + "důvod: výkaz číslo "_w + RomanNumeral(s));
      if (Ended(o)) return o;
    }
    e = digit;
    break;
  }
  const auto side = [&](bool debit) {
    const bool ok =
        debit ? InRange(nn_, 1, 20) || IsExtra(kExtraDebit) : InRange(nn_, 51, 70) || IsExtra(kExtraCredit);
    if (ok) return tOutcome::GoOn;
    const std::string list = ExtraList(debit ? kExtraDebit : kExtraCredit, e);
    const Str es(1, e);
    return Finding("Kód transakce "_w + kod + " na řádku "_w + n_ + "\rmusí být v rozsahu "_w + es +
                   (debit ? "01 až "_w : "51 až "_w) + es + (debit ? "20, " : "70, ") + list + " !" +
                   kTwoBreaks + (debit ? "důvod: strana MÁ DÁTI"_w : "důvod: strana DAL"_w));
  };
  // A line with both sides non-zero is tested on both. The credit side is tested only when the
  // debit finding was ignored.
  if (!SameReal(2, line_.MA_DATI, 0)) {
    const tOutcome o = side(true);
    if (Ended(o)) return o;
  }
  if (!SameReal(2, line_.DAL, 0)) return side(false);
  return tOutcome::GoOn;
}

// An account without a transaction code gets only the first-partner test. Before 2015 it needs the
// account's partner flag, and a consolidated row exempts it when the configuration switch is on.
// From 2015 a consolidated row exempts SE under 60, SE 70-99 and SE 551.
bool tPapCheck::CodeLessPath() {
  bool required = account_.PARTNER;
  if (!from2015_) {
    if (!required) return true;
    TPapRowRecord row{};
    if (ConfigSwitches.PapConsolidation && FindPapRow(account_.STAT_ANAL, row) && row.Konsolidace != 0)
      return true;
  } else {
    bool hasSubRows = false;
    TPapRowRecord row{};
    const int se = account_.SE;
    if (GetPapRowWithSubRows(account_.STAT_ANAL, hasSubRows, row) && row.Konsolidace != 0 &&
        (se < 60 || InRange(se, 70, 99) || se == 551))
      required = false;
    if (!required) return true;
  }
  return Result(TestPartner(false, true));
}

// Account 0/0 is an empty line and passes unchecked.
bool tPapCheck::Run() {
  if (line_.SU == 0 && line_.AE == 0) return true;
  const int found = GetAccount(line_.SU, line_.AE, account_);
  if (found == kChartMissing || found == kAccountMissing) {
    const tOutcome o = Finding("Účet "_w + WordToStrZ(line_.SU, 3) + " " + WordToStrZ(line_.AE, 3) +
                               " na řádku "_w + n_ + "\rneexistuje v účtovém rozvrhu !"_w);
    return Result(o);
  }
  if (line_.Opening == kPapOpeningDocument) {
    const int se = account_.SE;
    // The opening document tests only the first partner, of accounts with CojePartner 1. From 2015
    // it also needs SE 100 or more, or 60-69.
    const bool tested =
        account_.PARTNER && account_.CojePartner == 1 && (!from2015_ || se >= 100 || InRange(se, 60, 69));
    return !tested || Result(TestPartner(false, false));
  }
  if (!account_.KOD) return CodeLessPath();
  if (TrimView(line_.KOD).empty())
    return Result(Finding("Na řádku "_w + n_ + " není zadán povinný kód transakce !"_w));
  // Code "533" gives d_ 5 and nn_ 33; the first digit picks the statement and nn_ the side.
  d_ = StrToWordInt(line_.KOD.view().substr(0, 1));
  nn_ = StrToWordInt(line_.KOD.view().substr(1, 2));
  bool partnerTests = true;
  if (!ReadPapCode(line_.KOD, code_)) {
    const tOutcome o = Finding("Kód transakce "_w + line_.KOD + " na řádku "_w + n_ +
                               "\rneexistuje v příslušném číselníku !"_w);
    if (Ended(o)) return Result(o);
    // An unknown code that was ignored skips the row and partner tests, but the statement and side
    // tests still run.
    partnerTests = false;
  }
  if (partnerTests) {
    if (!account_.STAT_ANAL.empty()) {
      bool hasSubRows = false;
      if (!GetPapRowWithSubRows(account_.STAT_ANAL, hasSubRows, row_)) {
        // The row is cleared so that the partner rules that follow read an empty row instead of
        // stale data.
        row_ = TPapRowRecord{};
        const tOutcome o = Finding("Statistická analytika "_w + account_.STAT_ANAL + " na řádku "_w + n_ +
                                   "\rneexistuje v příslušném číselníku !"_w);
        if (Ended(o)) return Result(o);
      } else if (hasSubRows) {
        const tOutcome o = Finding("statistická analytika "_w + account_.STAT_ANAL + " je " + "\r" + kSumRow +
                                   "\rna řádku "_w + n_ + ".");
        if (Ended(o)) return Result(o);
      } else if (const tOutcome o = CodeAgainstRow(); Ended(o)) {
        return Result(o);
      }
    }
    if (Partner1Required())
      if (const tOutcome o = TestPartner(false, false); Ended(o)) return Result(o);
    if (Partner2Required())
      if (const tOutcome o = TestPartner(true, false); Ended(o)) return Result(o);
  }
  return Result(StatementAndSides());
}

}  // namespace

// Everything is reset except Note, which is saved first and put back, so fields not copied here
// keep their defaults.
void BuildPapCheckLine(const TAcctDocLineRec& line, TPapCheckLine& check) {
  const ShortStr<60> note = check.Note;
  check = TPapCheckLine{};
  check.Note = note;
  check.SU = line.SU;
  check.AE = line.AE;
  check.STREDISKO = line.STREDISKO;
  check.ZAKAZKA = line.ZAKAZKA;
  check.MA_DATI = line.MA_DATI;
  check.DAL = line.DAL;
  check.ZAKLAD_MD = line.ZAKLAD_MD;
  check.ZAKLAD_DAL = line.ZAKLAD_DAL;
  check.VS1 = line.VS1;
  check.POZNAMKA = line.POZNAMKA;
  check.TYP_DPH = line.TYP_DPH;
  check.MENA = line.MENA;
  check.KURZ = line.KURZ;
  check.MNOZSTVI = line.MNOZSTVI;
  check.PARTNER = line.PARTNER;
  check.PARTNER2 = line.PARTNER2;
  check.KOD = line.KOD;
  check.PDP_VYK = line.PDP_VYK;
}

bool CheckPapLine(std::int32_t lineNumber, const TPapCheckLine& check, bool& skip) {
  // December 2014 gives 201412, which is below 201501, so the pre-2015 rules apply.
  const int period = ProcessedPeriod.Year * 100 + ProcessedPeriod.Month;
  return period < 201501 ? CheckPapLineUntil2014(lineNumber, check, skip)
                         : CheckPapLineFrom2015(lineNumber, check, skip);
}

bool CheckPapLineUntil2014(std::int32_t lineNumber, const TPapCheckLine& check, bool& skip) {
  return tPapCheck(lineNumber, check, skip, false).Run();
}

bool CheckPapLineFrom2015(std::int32_t lineNumber, const TPapCheckLine& check, bool& skip) {
  return tPapCheck(lineNumber, check, skip, true).Run();
}

// Only the first 8 characters count. The listed short codes pass outright; anything else under 8
// characters fails. The first 7 characters are weighted 8 down to 2, and non-digits add nothing.
// Example "12345679": 8+14+18+20+20+18+14 = 112, 112 % 11 = 2, so the check digit must be 11-2 =
// 9, and it is. A remainder of 0 expects '1' and a remainder of 1 expects '0'.
bool IsValidIco(std::string_view s) {
  s = s.substr(0, std::min<std::size_t>(s.size(), 8));
  for (const std::string_view listed :
       {"111", "222", "333", "444", "00000111", "00000222", "00000333", "00000444"})
    if (s == listed) return true;
  if (s.size() < 8) return false;
  int sum = 0;
  for (int i = 0; i < 7; ++i) {
    const char c = s[static_cast<std::size_t>(i)];
    if (c >= '0' && c <= '9') sum += (c - '0') * (8 - i);
  }
  const int r = sum % 11;
  const char expected = r == 0 ? '1' : r == 1 ? '0' : static_cast<char>('0' + 11 - r);
  return s[7] == expected;
}

// Returns the previous decision so a caller can put it back; an empty decision brings back the
// blocking question.
tPapDecision SetPapDecision(tPapDecision decide) { return std::exchange(Decision(), std::move(decide)); }

}  // namespace qir
