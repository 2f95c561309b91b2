/*
 * Frees a file object whose open failed, in raw-pointer and unique_ptr forms that both call Done
 * before freeing it. Also tests for the .PTS name, and tests EU VAT numbers, taking the home
 * prefix from NationalCurrencyIsSKorEUR.
 */
#include "records/DataHelpers.h"

#include <algorithm>

#include "base/RunState.h"
#include "base/Text.h"
#include "records/Files.h"

namespace qir {

void FreeFailedFile(tSoubor*& file) {
  if (file == nullptr || file->Ok) return;
  file->Done();
  delete file;
  file = nullptr;
}

void FreeFailedFile(std::unique_ptr<tSoubor>& file) {
  if (!file || file->Ok) return;
  file->Done();
  file.reset();
}

bool IsPtsFileName(std::string_view name) {
  if (name.size() < 5) return false;
  return UpperStrCz(name.substr(name.size() - 4)).view() == ".PTS";
}

bool IsEuVatNumber(std::string_view vatNumber, bool foreignOnly) {
  const Str number = TrimStr(vatNumber.substr(0, std::min<std::size_t>(15, vatNumber.size())));
  // After trimming, fewer than 2 characters cannot hold a prefix.
  if (number.size() < 2) return false;
  const std::string_view prefix = number.view().substr(0, 2);
  const std::string_view home = NationalCurrencyIsSKorEUR() ? "SK" : "CZ";
  for (std::string_view p : kEuVatPrefixes) {
    if (p != prefix) continue;
    // With foreignOnly, a match on the home prefix returns false.
    return !(foreignOnly && p == home);
  }
  return false;
}

}  // namespace qir
