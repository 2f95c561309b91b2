/*
 * Builds validators and sum links for input fields and runs the validators' checks. The Init
 * factories each set one kind flag and its data on a fresh record that the caller owns. InCharSet
 * tests a typed character against the bitset. CheckRange and CheckDateRange compare a value with
 * inclusive bounds and show a message naming the bound that was broken, and CheckPath trims and
 * completes a directory path. Messages are assembled with kLineBreak between parts and kEndOfText
 * at the end.
 */
#include "ui/Validators.h"

#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "base/UiPort.h"

namespace qir {
namespace {

constexpr char kLineBreak = 14;
constexpr char kEndOfText = 3;
// Paths are cut to 79 characters before any test, so a longer input never reaches the length
// check.
constexpr std::size_t kMaxPath = 79;

constexpr std::string_view kMinimumText = "Minimální přípustná hodnota údaje je "_w;
constexpr std::string_view kMaximumText = "Maximální přípustná hodnota údaje je "_w;

// Assembles head, an optional kLineBreak, the bound text, " !" and kEndOfText; with bound text B
// the maximum message reads kMaximumText, a break, then "B !".
void ShowBoundMessage(std::string_view head, bool lineBreak, std::string_view bound) {
  Str text(head);
  if (lineBreak) text += kLineBreak;
  text += bound;
  text += " !";
  text += kEndOfText;
  ShowErrorMessage(text);
}

}  // namespace

tCharSet CharSetOf(std::string_view chars) {
  tCharSet set;
  // The cast maps characters above 127, which are negative as char, to bits 128..255; a negative
  // value converted to size_t would be out of range for bitset::set, which then throws.
  for (char c : chars) set.set(static_cast<unsigned char>(c));
  return set;
}

std::unique_ptr<tValidator> CharFilterValidator::Init(const tCharSet& chars) {
  auto v = std::make_unique<tValidator>();
  v->IsCharSet = 1;
  v->Chars = chars;
  return v;
}

std::unique_ptr<tValidator> RangeValidator::Init(double minimum, double maximum) {
  auto v = std::make_unique<tValidator>();
  v->IsRange = 1;
  v->MinValue = minimum;
  v->MaxValue = maximum;
  return v;
}

bool InCharSet(const tValidator& validator, unsigned char c) { return validator.Chars.test(c); }

bool CheckRange(const tValidator& validator, std::string_view text, std::uint8_t width,
                std::uint8_t decimals) {
  const double x = StrToRealCz(text);
  // The minimum message stays on one line, while the maximum one breaks before its bound.
  if (x < validator.MinValue) {
    ShowBoundMessage(kMinimumText, false, FormatAmount(width, decimals, validator.MinValue));
    return false;
  }
  if (x > validator.MaxValue) {
    ShowBoundMessage(kMaximumText, true, FormatAmount(width, decimals, validator.MaxValue));
    return false;
  }
  return true;
}

bool CheckDateRange(const tValidator& validator, std::string_view date) {
  const std::int32_t value = DateToLong(date);
  // Both bounds are converted on each call, and the strict comparisons keep the bound dates
  // themselves valid.
  if (value < DateToLong(validator.MinDate)) {
    ShowBoundMessage(kMinimumText, true, validator.MinDate);
    return false;
  }
  if (value > DateToLong(validator.MaxDate)) {
    ShowBoundMessage(kMaximumText, true, validator.MaxDate);
    return false;
  }
  return true;
}

bool CheckPath(const tValidator& validator, Str& text) {
  // The trim and the cut change the caller's text even when the check then fails.
  text = TrimStr(text);
  if (text.size() > kMaxPath) text.resize(kMaxPath);
  // An empty path, or one already ending in a backslash, needs nothing added.
  if (text.empty() || text.back() == '\\') return true;
  // Adding the backslash needs one free place: with MaxPathLength 20 a 19-character path gets it,
  // while a 20-character one is refused.
  if (text.size() >= validator.MaxPathLength) {
    Str message("Poslední znak musí být \"\\\"."_w);
    message += kLineBreak;
    message += "Položka je plná - nelze automaticky doplnit."_w;
    message += kEndOfText;
    ShowErrorMessage(message);
    return false;
  }
  text += '\\';
  return true;
}

std::unique_ptr<tSumLink> SumLink::Init(std::function<void(TPrvek&, bool, double)> valueRoutine,
                                        std::function<void(TPrvek&)> completionRoutine, void* owner) {
  // Counter1 and Counter2 start at zero; the owner is only stored as a pointer.
  auto link = std::make_unique<tSumLink>();
  link->ValueRoutine = std::move(valueRoutine);
  link->CompletionRoutine = std::move(completionRoutine);
  link->Owner = owner;
  return link;
}

}  // namespace qir
