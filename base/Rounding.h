// Rounding, comparison and number words.
//
// Rounding goes through the decimal text of FixedPointText, so that a rounded
// amount and its printed text agree; equality of amounts is decided on those
// texts too. Decimals d may be negative: -1 rounds to tens, -2 to hundreds.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/Str.h"

namespace qir {

// Rounding codes beside the decimals 0..6 and the negative ones.
inline constexpr int kRoundHalves = 50;       // to multiples of 0.50
inline constexpr int kRoundConfigured = 'X';  // DataInstallRecord.SKLAD_CenaMJ_PocetDM

// Rounding kinds.
inline constexpr int kRoundKindUp = 0;
inline constexpr int kRoundKindMath = 1;
inline constexpr int kRoundKindDown = 2;

// Half away from zero at d decimals (0..6); a value less than 5e-11 below a
// half also rounds away, so 1.005 becomes 1.01. Other d: RoundByMode kind 1.
void RoundReal(double& x, int d);
double Rounded(int d, double x);
double RoundedExt(int d, double x);

// The magnitude rounded up at d decimals, but an excess below 0.01 (d = 0),
// 0.001 (d = 1) or 0.0001 (d = 2) is dropped. d >= 3 rounds mathematically;
// negative d rounds up by RoundByMode.
void RoundUp(double& x, int d);

// To a multiple of 0.50 by kind (0 up, 1 mathematical, 2 down); another kind
// leaves x.
double RoundToHalf(double& x, int kind);

// 10 to the power n (1 / 10^-n for negative n).
double Pow10(int n);

// x rounded by code (decimals, kRoundHalves or kRoundConfigured) and kind;
// kind 0 rounds towards plus infinity and kind 2 towards minus infinity
// outside the codes 0..6 of RoundUp.
double RoundByMode(double& x, int code, int kind);

// True when the divisor is zero at 20 decimals (out = 0); otherwise out is
// the quotient rounded by RoundReal with d (not rounded when d is 99).
bool SafeDivide(int d, double& out, double dividend, double divisor);
// a * b / 100, rounded at d decimals.
double PercentOf(int d, double a, double b);
// part / base * 100, rounded at d decimals; 0 when the base is zero at 2.
double PercentShare(int d, double part, double base);
double PercentShare2(double part, double base);

// x and y are the same amount at d decimals; values of strictly opposite
// signs never are. SameReal(d, 0, x) is the test whether x is zero.
bool SameReal(int d, double x, double y);

// Not empty, and only digits, "-", "." and ",".
bool IsNumericText(std::string_view s);

// The amount in Czech words for a payment document ("Tisícdvěstětřicetčtyři
// Kč padesát "): whole units, the unit (cut to 3 characters), the hellers
// without unit, each followed by a space. Empty for a negative amount.
Str AmountInWords(std::string_view unit, double amount);
// A whole number 0..999 999 999 in Czech words without spaces; the feminine
// form says "dvě", multipliers always "dva". Empty outside the range.
Str NumberInWords(bool masculine, std::int64_t n);

// The Roman numeral of the numbers in the table, right-aligned in 5
// ("DCLXVI" is 6); other numbers give their decimal digits.
Str RomanNumeral(std::int32_t n);

}  // namespace qir
