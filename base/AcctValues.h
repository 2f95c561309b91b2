// Small accounting rules shared by documents, invoices, payments and code
// lists: conversion by an exchange rate, the texts and pick lists of rounding
// modes, payment forms and settlement kinds, the zero test of a document
// amount, the pairing mark of a ledger line, off-balance accounts by chart
// kind, and the built-in list of domestic bank codes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/ComboItems.h"
#include "base/Str.h"

namespace qir {

// Decimals that mean "not rounded".
inline constexpr std::uint8_t kNotRounded = 99;

// A rate is the price of `quantity` units of the foreign currency (25.50 for
// 1 EUR, 16.20 for 100 JPY). The national amount of a foreign one; quantity
// and rate both 1 or both 0 leave the amount as it is, a quantity of 0 gives
// 0.
double ConvertByRateExt(std::uint8_t decimals, double amount, double quantity, double rate);
double ConvertByRate(double amount, double quantity, double rate);
// The foreign amount of a national one; a rate of 0 gives 0.
double ConvertByRateInvExt(std::uint8_t decimals, double amount, double quantity, double rate);
double ConvertByRateInv(double amount, double quantity, double rate);

// Rounding modes: items 0..3 "na haléře", "na desetníky", "na padesátníky",
// "na koruny" for the rounding codes 2, 1, 50 and 0.
tComboItems RoundingModeItems();
std::uint16_t RoundingCodeToItem(std::uint8_t code);
std::uint8_t RoundingItemToCode(std::uint16_t item);

// Payment forms 0..11 ("příkaz k úhradě" ...); other codes a single space.
Str PaymentFormText(std::uint8_t code);
// The twelve forms put in front of `list`.
tComboItems PaymentFormItems(tComboItems list);
// Settlement kinds 0..6 ("úhrada faktury" ...); other codes "neznámý druh
// úhrady".
Str SettlementKindText(std::uint8_t code);
tComboItems SettlementKindItems();

// A document amount is zero in its own currency: the national amount (third)
// when no currency code is given, else the foreign amount (second). The first
// amount is not read.
bool AmountIsZero(std::string_view currency, double first, double second, double third);

// The pairing mark of a ledger line; all zero means not paired.
using tPairingMark = std::array<std::uint16_t, 6>;
bool RecordIsEmpty(const tPairingMark& mark);
bool RecordIsNotEmpty(const tPairingMark& mark);

// The account lies in the off-balance classes and groups of the firm's chart
// kind (DataInstallRecord.CharakterFirmy), or it is the empty account 000/0
// with a code.
bool IsOffBalanceAccount(std::uint16_t synthetic, std::uint16_t analytic, std::string_view code);

// The 40 domestic banks, "code name" lines separated by a carriage return.
std::string BankCodeListText();

}  // namespace qir
