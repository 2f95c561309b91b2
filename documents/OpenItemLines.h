// Lines from the open items of saldo accounts: what F8 asks when an item's
// variable symbol is not its invoice's, and the off-balance account of
// Alt F8. The operations themselves are members of TAcctDocLines
// (documents/U_Radky.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "records/AcctDocRecs.h"

namespace qir {

// The question of an item whose variable symbol differs from the invoice
// found by its identification (issued: "faktuře vydané", else "došlé").
std::string OpenItemSymbolQuestion(const TAcctDocLineRec& item, bool issued, std::string_view invoiceSymbol);

// The information that the chosen invoice is paid in full.
std::string OpenItemPaidMessage(std::string_view invoiceSymbol, std::string_view note,
                                std::string_view currency);

// The account dialog of Alt F8 (" Zadejte podrozvahový účet "), starting
// empty; every confirmation is checked by CheckOffBalanceAccount and the
// dialog stays open after a refusal. True with the account when one passed;
// false after Esc, su and ae unchanged.
bool SelectOffBalanceAccount(std::uint16_t& su, std::uint16_t& ae, std::string_view currency);

// The account exists in the chart, is off-balance (nature "X") and is kept
// in the currency; otherwise the error window says which and the result is
// false.
bool CheckOffBalanceAccount(std::uint16_t su, std::uint16_t ae, std::string_view currency);

}  // namespace qir
