// The smaller tools of the accounting-document lines: the turnover of the
// bank account, the balancing of the compulsory off-balance accounts, the
// re-posting of a reduced VAT deduction, the PAP partner and state order of a
// line, its subsidy title, finding a value in the lines, the rate calculator
// and the tool-bar buttons that stand for keys. The tools are members of
// TAcctDocLines (declared in U_Radky.h); what they compute and their dialogs
// are here.
//
// Marks Rozpocet_343_koef of the re-posting lines: 1/2 the minus/plus line
// of the settlement coefficient, 3/4 those of an entered or proportional
// coefficient (the minus line carries the VAT data).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/Str.h"

namespace qir {

struct TAcctDocLineRec;
struct TSearchParameters;

// The dialog "Stav účtu SSS/AAA name": the MD and DAL sums with the currency
// of the bank account.
void ShowAccountState(std::uint16_t su, std::uint16_t ae, double md, double dal, std::string_view currency);

// The settlement coefficient of the data installation: percent for a year
// after 2010 (divided by 100), the fraction itself before.
double SettlementCoefficient(double stored, std::uint16_t year);
// The refusal of the settlement coefficient ks in mode 0, by the year.
Str SettlementRefusal(double ks, std::uint16_t year);
// ks admits mode 0: 0 <= ks < 0.95 at 2 decimals.
bool SettlementCoefficientUsable(double ks);

// The dialog " Zadejte poměrný koeficient pro krácení DPH " (mode 1 entered,
// mode 2 proportional); the coefficient, or nothing after Esc or a value
// out of its range (after the message).
std::optional<double> AskVatReductionCoefficient(std::uint8_t mode);
// The out-of-range message of a coefficient, or empty when it is admitted.
Str VatCoefficientRefusal(std::uint8_t mode, double k);

// The dialog " Zadejte státní zakázku pro PAP "; true on F2.
bool AskStateOrder(str15& order);

// A line matches the criteria of the search in the lines: 0 no, 1..3 the text
// fields VS1, POZNAMKA, ZAKAZKA, 4..7 the amounts MA_DATI, DAL, ZAKLAD_MD,
// ZAKLAD_DAL (the field that matched first).
int LineSearchMatch(const TSearchParameters& p, const TAcctDocLineRec& line);

// A tool-bar button that stands for a key: its hint (exact text), the key
// (a virtual-key number or a letter) with Ctrl or not, and where it goes.
enum class tKeyTarget : std::uint8_t { RowPanel, LineKeys, Window };
struct tKeyButton {
  std::string_view Hint;  // windows-1250
  int Key;
  bool Ctrl;
  tKeyTarget Target;
};
// The button of a hint, or null.
const tKeyButton* KeyButtonOfHint(std::string_view hint);

class TAcctDocHeader;
// A button of the header's tool bar that runs a line tool or stands for a
// key (by its hint); false when the hint is none of them or the document has
// no accounting lines.
bool HeaderToolButton(TAcctDocHeader& header, std::string_view hint);

}  // namespace qir
