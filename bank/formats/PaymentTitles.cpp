/*
 * Looks up a payment title by its numeric code in the LBPT file of the bank data's fiscal-year
 * directory.
 */
#include "bank/formats/PaymentTitles.h"

#include "base/Numbers.h"
#include "base/Text.h"
#include "shell/InstallFiles.h"
#include "shell/SuiteModules.h"

namespace qir {

namespace {

// The fiscal-year directory of the bank data path, where LBPU lies too.
str79 TitleDirectory() {
  str79 dir;
  YearDataDir(ProgramInstallRecord.CA_B_Cesta.view(), dir, true);
  return dir;
}

}  // namespace

TPaymentTitleFile::TPaymentTitleFile() : tKeyedFile("LBPT", TitleDirectory().view()) {}

bool FindPaymentTitle(std::string_view code, TPaymentTitleRecord& title) {
  title = TPaymentTitleRecord{};
  TPaymentTitleFile file;
  // When the file does not open, it is still closed and the title stays empty.
  if (!file.Init(2, 0)) {
    file.Done();
    return false;
  }
  std::int32_t number = 0;
  // A code that is not an exact integer, or lies outside 0..65535 (" 70000"), searches for number
  // 0.
  if (!StrToIntExact(TrimStr(code), number)) number = 0;
  title.CISLO = static_cast<std::uint16_t>(number >= 0 && number <= 0xFFFF ? number : 0);
  const Str key = file.BuildKey(1, &title);
  std::int32_t recNo = 0;
  bool found = file.FindKey(1, recNo, key) && file.GetRec(recNo, &title);
  // On failure the record is cleared but keeps CISLO, so the caller sees the number searched for.
  if (!found) {
    const std::uint16_t cislo = title.CISLO;
    title = TPaymentTitleRecord{};
    title.CISLO = cislo;
  }
  file.Done();
  return found;
}

}  // namespace qir
