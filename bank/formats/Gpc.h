// GPC statements: text lines of exactly 128 characters; a "074" line opens a
// statement and each following "075" line is one item of it. The five
// readers (B__CSAS, B__UNION, B__eBank, B__IPB, B__KB) share one body and
// differ only in their row of kGpcMembers.
//
// "074" statement header              "075" statement item
//   1-3    "074"                        1-3    "075"
//   4-19   own account (16 digits)      4-19   own account (not read)
//  20-39   account name                20-35   counter-account
//  40-45   previous balance date DDMMYY 36-48   document number
//  46-59   previous balance, hellers   49-60   amount, hellers, no sign
//  60      its sign                    61      posting code 1, 2, 4, 5
//  61-74   new balance, hellers        62-71   variable symbol
//  75      its sign                    72-73   not read
//  76-89   debit turnover, hellers     74-77   counter-account bank code
//  90      its sign                    78-81   constant symbol
//  91-104  credit turnover, hellers    82-91   specific symbol
// 105      its sign                    92-97   not read
// 106-108  statement number            98-117  counter-party name
// 109-114  statement date DDMMYY      118-122  not read
// 115-128  not read                   123-128  due date DDMMYY
#pragma once

#include <cstdint>
#include <string_view>

#include "base/Str.h"

namespace qir {

struct TBankParamBlock;
class TStatementHeaderFile;
class TStatementLineFile;

// What sets one GPC reader apart from the others.
struct tGpcMember {
  std::string_view Reader;
  // SMER_KOD_UCTU of the header; 0: the bank-code argument.
  std::uint16_t BankCode = 0;
  // Account numbers come in the GPC internal digit order.
  bool InternalOrder = false;
  // The counter-account field is trimmed (unless converted).
  bool TrimCounterAccount = false;
  // Two-digit years are expanded; otherwise the century of the fiscal year.
  bool ExpandYears = false;
  // Only "074" and "075" lines must be 128 long; others are skipped.
  bool LengthOfStatementLinesOnly = false;
};

enum tGpcMemberIndex { kGpcCsas, kGpcUnion, kGpcEbank, kGpcIpb, kGpcKb };

inline constexpr tGpcMember kGpcMembers[] = {
    {"ReadStatementGpcCsas", 800, false, true, false, false},
    {"ReadStatementGpcUnion", 3400, true, false, false, false},
    {"ReadStatementGpcEbank", 0, true, false, true, true},
    {"ReadStatementGpcIpb", 0, false, false, true, false},
    {"ReadStatementGpcKb", 0, true, false, true, true},
};

// The body of the five readers. bankCode (its digits) is the header's bank
// code for the members that take it.
bool ReadGpcStatement(const tGpcMember& member, TStatementHeaderFile& headers, TStatementLineFile& lines,
                      const TBankParamBlock& block, std::string_view bankCode);

// The standard order of an account in the GPC internal order: padded with
// "0" on the left to 16 (a longer text cut to 16), then c11-c16, c5-c9, c4,
// c10, c2, c3, c1.
ShortStr<16> ConvertGpcInternalAccount(std::string_view account);

}  // namespace qir
