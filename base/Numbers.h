// Numbers as text: integers and reals in fixed-width columns, amounts in the
// grouped Czech form (1.234.567,89), and the number readers.
//
// Every function here that produces text returns at most 40 characters: a
// longer text is cut to its first 40. Widths are 0..255 (larger count as
// 255, negative as 0). None of the readers reports an error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/Str.h"

namespace qir {

// Fixed constants of the system, independent of the regional settings.
inline constexpr char ThousandsSeparator = '.';
inline constexpr char DecimalSeparator = ',';

// Texts of this unit are cut to this many characters.
inline constexpr std::size_t kNumberTextMax = 40;

// The fixed-point writing under every real formatter and the rounding:
// |x| to 18 decimal digits rounded to nearest (below 10: one integer digit
// and 17 decimals; else 18 significant digits; every further digit is 0),
// that decimal form rounded half away from zero to `decimals` places, "-"
// for negative x (also when it rounds to zero), "." before the decimals;
// right-aligned with spaces in `width`, never cut. Decimals below 0 count as
// 0, above 255 as 255. Infinity and NaN give "INF", "-INF", "NAN".
std::string FixedPointText(double x, int width, int decimals);

// Integers, right-aligned with spaces in at least width characters.
Str ByteToStr(std::uint8_t value, int width);
Str WordToStr(std::uint16_t value, int width);
Str IntToStrW(std::int32_t value, int width);
Str LongToStr(std::int32_t value, int width);
// The same with leading zeros; the signed ones put the "-" in front first
// (-12 in width 5 gives "-0012").
Str ByteToStrZ(std::uint8_t value, int width);
Str WordToStrZ(std::uint16_t value, int width);
Str IntToStrZ(std::int32_t value, int width);
Str LongToStrZ(std::int32_t value, int width);
// The first "-" of the text moved to the front.
Str MinusToFront(std::string_view s);

// Reals with "." as decimal point. Decimals 99: every decimal the 18 digits
// give, then the trailing zeros removed (12 gives "12.").
Str RealToStr(int width, int decimals, double value);
// The shortest text at up to 9 decimals: "100", "0.1", "-2.5".
Str RealToStrShort(double value);
// RealToStr with the "-" in front and leading zeros.
Str RealToStrZ(int width, int decimals, double value);
// RealToStr with a decimal comma.
Str RealToStrComma(int width, int decimals, double value);

// The amount in the grouped form in exactly width characters. When the width
// is too small the thousands separators go first, then the decimals (cut,
// not rounded), then the whole text becomes "*". A value that rounds to zero
// carries no "-".
Str FormatAmount(int width, int decimals, double value);
// FormatAmount with the integer parts of 0, 1 and 2 decimals ending in the
// same column: the trimmed amount, 4 / 2 / 1 spaces, right-aligned in width.
Str FormatAmountAligned(int width, int decimals, double value);
// A typed amount in canonical form: '1234,5' -> '1.234,50', '-12' ->
// '-12,00', ',5' -> '0,50', '1 234 567' -> '1.234.567,00'.
Str NormalizeAmountStr(std::string_view s);

// FitNumberStr flags.
inline constexpr int kFitZeros = 1;   // spaces inside become 0, zero-filled
inline constexpr int kFitSpaces = 2;  // space-filled
inline constexpr int kFitAmount = 4;  // NormalizeAmountStr first
// A number text brought to width: trimmed and prepared by the flags; a text
// that is too long loses its ".", then its decimals, then becomes "*"s.
Str FitNumberStr(std::string_view s, int flags, int width);

// True when the text holds a digit 1 to 9, and also when it is empty.
bool HasNonZeroDigit(std::string_view s);

// The integer reader: leading spaces, an optional sign, decimal digits ("$"
// or "0x" in front: hexadecimal). Reading stops at the first character that
// cannot continue the number and returns what was read, with its sign; an
// empty text gives 0.
std::int32_t StrToWordInt(std::string_view s);
std::int32_t StrToLongInt(std::string_view s);
std::int32_t StrToLongStr(std::string_view s);
// Spaces become "0" first (right-aligned fields).
std::int32_t StrToLongSp(std::string_view s);
// The whole text as one integer (leading spaces allowed); false, and value 0,
// when anything else is left or no digit was read.
bool StrToIntExact(std::string_view s, std::int32_t& value);

// The real reader: leading spaces, sign, digits, "." and digits, exponent.
// A text that stops early gives the value of what was read.
double StrToRealVal(std::string_view s);
// From a decimal-comma text; any "-" anywhere makes it negative ('1234,5-').
double StrToRealCz(std::string_view s);
// From an amount text: spaces and "." dropped, "," is the decimal point.
double StrToAmount(std::string_view s);

}  // namespace qir
