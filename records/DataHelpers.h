// Small data services shared by the document, code-list and report units:
// freeing a file object whose opening failed, the report-template name test
// and the test whether a VAT number belongs to a member state of the EU.
// (The dialogs of this family, EditIssueTime and AskLockAllFiles, are in
// ui/DataDialogs.h.)
#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <type_traits>

namespace qir {

class tSoubor;

// When the object exists and its open failed (Ok false), Done runs, the
// object is freed and the variable becomes empty; otherwise nothing changes.
void FreeFailedFile(tSoubor*& file);
void FreeFailedFile(std::unique_ptr<tSoubor>& file);
template <class T>
  requires std::is_base_of_v<tSoubor, T>
void FreeFailedFile(std::unique_ptr<T>& file) {
  if (!file) return;
  std::unique_ptr<tSoubor> base(file.release());
  FreeFailedFile(base);
  file.reset(static_cast<T*>(base.release()));
}

// A report-template file name: at least 5 characters ending with ".PTS" in
// any letter case.
bool IsPtsFileName(std::string_view name);

// The prefixes of VAT numbers of the member states; "CZ" and "SK" are the
// home countries.
inline constexpr std::array<std::string_view, 30> kEuVatPrefixes = {
    "CZ", "AT", "BE", "CY", "DE", "DK", "EE", "ES", "FI", "FR", "GB", "GR", "EL", "HU", "IE",
    "IT", "LT", "LU", "LV", "MT", "NL", "PL", "PT", "SE", "SI", "SK", "BG", "RO", "HR", "XI"};

// The VAT number (its first 15 characters, trimmed) begins with a member
// state's prefix, written in capitals. With foreignOnly the home country's
// prefix does not count: "SK" under the Slovak rules, else "CZ".
bool IsEuVatNumber(std::string_view vatNumber, bool foreignOnly);

}  // namespace qir
