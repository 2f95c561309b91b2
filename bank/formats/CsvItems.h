// Items of comma-separated bank lines and the account parts that the
// comma-separated and tag-and-value order writers write.
//
// Item n (from 1) is the text between the (n-1)th and the nth separating
// comma; item 1 starts at the line's first character and the last item runs
// to the line's end. A comma inside double quotes separates nothing; the
// quotes stay part of the item. A comma that ends the line only ends the
// last item. Items are at most 255 characters.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Str.h"

namespace qir {

// What a missing or unreadable item does: the reading goes on with an empty
// text or 0, or the reading ends (the message says "Funkce končí.").
enum class tCsvFault : std::uint8_t { GoOn, Ends };

// One line split into its items once; the item readers show their messages
// through the warning given (text, then second).
class tCsvLine {
 public:
  using tWarn = std::function<void(std::string_view text, std::string_view second)>;
  explicit tCsvLine(tWarn warn) : warn_(std::move(warn)) {}

  void Split(std::string_view line, std::int64_t lineNumber);
  std::size_t Count() const { return items_.size(); }

  // The item as it stands. False after the message when the line has fewer
  // than n items; the text is then empty.
  bool GetCsvItem(std::size_t n, std::string_view& text, tCsvFault fault = tCsvFault::GoOn) const;
  // The item trimmed, then one leading and one trailing double quote taken
  // off; the view lives as long as the line.
  Str GetCsvItemText(std::size_t n) const;
  std::string_view GetCsvItemView(std::size_t n) const;
  // The trimmed item (quotes kept) as a whole number and as a number with a
  // decimal point. An empty item gives 0 when the reading goes on; false
  // after the message when the item is missing or no such number.
  bool GetCsvItemInt(std::size_t n, std::int32_t& value, tCsvFault fault = tCsvFault::GoOn) const;
  bool GetCsvItemReal(std::size_t n, double& value, tCsvFault fault = tCsvFault::GoOn) const;

 private:
  bool Unreadable(std::size_t n, std::string_view kind, std::string_view text, tCsvFault fault) const;

  tWarn warn_;
  std::string_view line_;
  std::int64_t lineNumber_ = 0;
  struct tItem {
    std::size_t Pos, Len;
  };
  std::vector<tItem> items_;
};

// True when every character is a digit 0-9 (also for an empty text).
bool IsDigitsOnly(std::string_view text);
// The characters of the text that are in the set, in their order.
Str KeepCharsInSet(std::string_view text, std::string_view set);

// A number with an optional sign, digits and at most one decimal point with
// digits after it; false for anything else.
bool ParseDecimal(std::string_view text, double& value);

// The prefix (numberPart false) or number of an account of up to 18
// characters: its 16-digit form split 6 + 10, each without leading zeros.
// False when the number part is empty; part is then the account as given.
bool SplitAccountNumber(std::string_view account, bool numberPart, Str& part);

}  // namespace qir
