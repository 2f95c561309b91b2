/*
 * Stores and numbers the UPLP payment-in-advance records of accounting lines. A line without
 * PLATBA_PREDEM gets the next number of its series (direction plus year code), found by a key
 * search. Afterwards it receives the stored record's key 1, so saving the same line later rewrites
 * that record instead of adding one.
 */
#include "documents/Prepayments.h"

#include <cstdint>

#include "base/Cp1250.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "documents/AcctDocFiles.h"
#include "records/Engine.h"

namespace qir {

namespace {

// Reads up to 10 characters from `from` as a number, with non-digits counting as 0. For example,
// "12024" followed by "0000000007" gives 7.
std::int64_t DigitsAt(std::string_view key, std::size_t from) {
  std::int64_t n = 0;
  if (key.size() <= from) return 0;
  for (char c : key.substr(from, 10)) n = n * 10 + (c >= '0' && c <= '9' ? c - '0' : 0);
  return n;
}

bool SameFirst(std::string_view a, std::string_view b, std::size_t n) {
  return a.size() >= n && b.size() >= n && a.substr(0, n) == b.substr(0, n);
}

// The next number of the series of `rec` (direction and year): past the
// highest stored one.
std::int64_t NextPrepaymentNumber(tSoubor& file, TPrepaymentRec& rec) {
  // The search key uses the highest possible number. It either lands on that number, so the result
  // exceeds the limit, or lands past the series, where the previous key is the highest stored one.
  // For example, a series holding 1 to 7 yields 8. An empty series yields 1.
  rec.Cislo = kLastPrepaymentNumber;
  const Str start = file.BuildKey(1, &rec);
  Str key = start;
  std::int32_t recNo = 0;
  if (file.SearchKey(1, recNo, key) && SameFirst(key.view(), start.view(), 5))
    return DigitsAt(key.view(), 5) + 1;
  if (file.PrevKey(1, recNo, key) && SameFirst(key.view(), start.view(), 5))
    return DigitsAt(key.view(), 5) + 1;
  return 1;
}

}  // namespace

TPrepaymentFile::TPrepaymentFile() : tKeyedFile("UPLP", AcctDocDirectory().view()) {}

bool StorePrepaymentOfLine(tSoubor& file, std::string_view docDate, tEditUR& line) {
  const TAcctDocLineRec& ur = line.UR_;
  TPrepaymentRec rec{};
  // A non-zero credit amount at 2 decimals marks a received payment. The amount then comes from
  // DAL, otherwise from MA_DATI.
  rec.PrijataPlatba = !SameReal(2, ur.DAL, 0);
  rec.Rok = PadRight(FiscalYearDirName.view(), 4).view();
  if (!TrimView(ur.PLATBA_PREDEM.view()).empty()) {
    rec.Cislo = static_cast<std::int32_t>(DigitsAt(ur.PLATBA_PREDEM.view(), 5));
  } else {
    const std::int64_t next = NextPrepaymentNumber(file, rec);
    if (next > kLastPrepaymentNumber) {
      ShowErrorMessage("Byla vyčerpána číselná řada plateb předem.\rPlatba nebude přijata."_w);
      return false;
    }
    rec.Cislo = static_cast<std::int32_t>(next);
  }
  rec.VS = ur.VS1;
  rec.SUBJEKT_DD_MATCH_CODE = line.SUBJEKT_DD_MATCH_CODE;
  rec.SUBJEKT_DD_DIC = line.SUBJEKT_DD_DIC.view();
  for (int i = 0; i < 3; ++i) rec.SUBJEKT_DD_NAZ_FIRM[i] = line.SUBJEKT_DD_NAZ_FIRM[i];
  rec.SUBJEKT_DD_ADR_FIRM = line.SUBJEKT_DD_ADR_FIRM;
  rec.SUBJEKT_DD_MESTO_FIRM = line.SUBJEKT_DD_MESTO_FIRM;
  rec.SUBJEKT_DD_PSC_FIRM = line.SUBJEKT_DD_PSC_FIRM;
  rec.DRUH_VSTUPU = 0;
  rec.IDENTIFIKACE = ur.IDENTIFIKACE.view();
  rec.RADEK = ur.RADEK;
  rec.DATUM = docDate;
  rec.SU = ur.SU;
  rec.AE = ur.AE;
  rec.Platba = rec.PrijataPlatba ? ur.DAL : ur.MA_DATI;
  rec.DATUM_VYSTAVENI_DD = line.DATUM_VYSTAVENI_DD;
  rec.Dph = line.DD_ZFa_;
  if (!file.StoreByKey(&rec, &rec)) return false;
  // Set only after a successful store, so a line keeps a blank PLATBA_PREDEM when the store fails.
  line.UR_.PLATBA_PREDEM = file.BuildKey(1, &rec).view();
  return true;
}

void DeletePrepaymentsOfDocument(tSoubor& file, std::string_view ident) {
  // Each round searches key 3 again from the padded identification and deletes the first match. A
  // failed deletion returns before Commit.
  const Str prefix = PadRight(ident, 15);
  tChange change;
  for (;;) {
    Str key = prefix;
    std::int32_t recNo = 0;
    if (!file.SearchKey(3, recNo, key) || !SameFirst(key.view(), prefix.view(), 15)) break;
    if (!file.DeleteRec(recNo)) return;
  }
  change.Commit();
}

Str PrepaymentNumberText(std::string_view key) {
  const std::string_view year = key.size() > 1 ? key.substr(1, 4) : std::string_view();
  // The year code is taken from characters 1 to 4. For a year "2024" and number 1, the result is
  // "2024/    1".
  return Str(year) + "/" + LongToStr(static_cast<std::int32_t>(DigitsAt(key, 5)), 5).view();
}

}  // namespace qir
