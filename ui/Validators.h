// Validators and sum links of input fields.
//
// A validator restricts what a field accepts: the characters that may be
// typed, a numeric or date range checked when the user leaves the field, or
// the completion of a directory path. A sum link lets the owner of a real
// field keep running totals: the field reports its value on entering and on
// leaving. Both are plain records owned by the code that creates them; a
// field only refers to them, and one validator may serve several fields.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "base/Str.h"

namespace qir {

class TPrvek;

// Bit n stands for the character with code n.
using tCharSet = std::bitset<256>;
// The set of the given (windows-1250) characters.
tCharSet CharSetOf(std::string_view chars);

struct tValidator {
  // Exactly one kind flag is set (0 or 1 each).
  std::uint8_t IsCharSet = 0;
  std::uint8_t IsRange = 0;
  std::uint8_t IsPath = 0;
  // Character set.
  tCharSet Chars;
  // Range: both bounds inclusive; dates as date texts, an empty one counts as 0.
  double MinValue = 0;
  double MaxValue = 0;
  str10 MinDate;
  str10 MaxDate;
  // Directory path.
  std::uint8_t MaxPathLength = 0;
};

struct CharFilterValidator {
  static std::unique_ptr<tValidator> Init(const tCharSet& chars);
};

// Numeric bounds; the date bounds stay empty (a creator that wants them fills
// the record itself).
struct RangeValidator {
  static std::unique_ptr<tValidator> Init(double minimum, double maximum);
};

bool InCharSet(const tValidator& validator, unsigned char c);
// The value of the text (decimal comma or point) against the bounds; a value
// outside shows its error message, with the bound formatted as an amount in
// width characters with the decimals.
bool CheckRange(const tValidator& validator, std::string_view text, std::uint8_t width,
                std::uint8_t decimals);
// The date against the date bounds, as yyyymmdd numbers.
bool CheckDateRange(const tValidator& validator, std::string_view date);
// Trims the path and ends it with "\"; refuses, with a message, a path that
// has no room left for it.
bool CheckPath(const tValidator& validator, Str& text);

struct tSumLink {
  // Called with the field, false on entering / true on leaving, and the value.
  std::function<void(TPrvek& field, bool leaving, double value)> ValueRoutine;
  // Called with the field after the value routine on leaving.
  std::function<void(TPrvek& field)> CompletionRoutine;
  void* Owner = nullptr;  // the object that keeps the totals
  std::int32_t Counter1 = 0;
  std::int32_t Counter2 = 0;
};

struct SumLink {
  static std::unique_ptr<tSumLink> Init(std::function<void(TPrvek&, bool, double)> valueRoutine,
                                        std::function<void(TPrvek&)> completionRoutine, void* owner);
};

}  // namespace qir
