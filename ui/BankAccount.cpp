/*
 * Converts account numbers between the typed form and the stored form: the typed form is split at
 * the dash into a prefix and a number, each padded with zeros, and the stored form gets a dash
 * before its last ten characters.
 */
#include "ui/BankAccount.h"

#include <algorithm>
#include <string>

#include "base/Text.h"

namespace qir {

void NormalizeAccountNumber(std::string_view text, ShortStr<16>& result) {
  std::string t(RemoveSpaces(text.substr(0, std::min<std::size_t>(18, text.size()))));
  // "123456-789" is a number split for reading, not a prefix of six digits.
  if (t.size() > 3 && t[t.size() - 4] == '-') t.erase(t.size() - 4, 1);

  std::string number, prefix;
  bool prefixSide = false;
  // Scanning right to left fills the number first, and a dash or an eleventh digit moves the scan
  // to the prefix. "19-2000145399" gives number 2000145399 and prefix 19, which is stored as
  // 0000192000145399.
  for (auto it = t.rbegin(); it != t.rend(); ++it) {
    const char c = *it;
    if (c == '-') {
      prefixSide = true;
    } else if (c >= '0' && c <= '9') {
      if (number.size() == 10) prefixSide = true;
      if (!prefixSide) {
        number.insert(number.begin(), c);
      } else {
        prefix.insert(prefix.begin(), c);
        if (prefix.size() > 6) prefix.resize(6);
      }
    }
  }
  result = std::string(6 - prefix.size(), '0') + prefix + std::string(10 - number.size(), '0') + number;
}

void FormatAccountNumber(std::string_view text, ShortStr<18>& result) {
  std::string t(text.substr(0, std::min<std::size_t>(16, text.size())));
  // "0000192000145399" becomes "000019-2000145399"; a text of ten or fewer characters stays as it
  // is.
  if (t.size() > 10) t.insert(t.size() - 10, "-");
  result = t;
}

}  // namespace qir
