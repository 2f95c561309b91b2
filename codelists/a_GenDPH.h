// Loading the VAT kinds from the text file of a VAT regime, and the analytic
// accounts of 343 that record VAT, built in the chart of accounts from the
// kinds. The tool buttons of the VAT-kind maintenance list run them
// (tAktualizaceDPH::GenerujDph, GenerujRozvrh343).
//
// A source file: windows-1250 text, one kind a line (the first 255
// characters count), fields separated by ";" and trimmed:
//   1 kind  2 name  3 band in file order  4 SU and 5 AE of the tax
//   6 base equals accounting (".T." in regimes 0 and 1, "ano" later)
//   7 VAT-return row  8 "E" record only, "OO" fictitious supply
//   9 kind of the deduction  10 SU and 11 AE of advance-payment VAT
//   12 nature of the supply  13 description  14 EU supply code
//   15 control-statement chapter  16 One Stop Shop
// Deleting and loading, of the kinds as of the accounts, is one change:
// saved whole or not at all.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "base/Str.h"
#include "records/CodeListRecords.h"

namespace qir {

class tCodeListFile;
class TChartOfAccountsFile;

// The source file of a regime (taken modulo 128) at user level 3 or 2;
// empty when the regime has none.
Str VatSourceFileName(std::uint8_t regime, std::uint8_t level);

// A source line as a VAT kind; false for an empty line.
bool VatKindFromLine(std::string_view line, std::uint8_t regime, TVatKindRecord& record);

// A level-2 load takes only the kinds of the regime's range.
bool VatKindLoadedAtLevel2(std::uint16_t kind, std::uint8_t regime);

struct tVatKindLoad {
  std::uint8_t Regime = 0;
  std::uint8_t Level = 3;
  bool DeleteAll = false;  // level 3: every kind first
  // The locked chart that gets 343/kind for every line taken; none: no chart.
  TChartOfAccountsFile* Chart = nullptr;
  std::function<void()> Step;  // once a line
};

// Deletes (level 3: everything when asked; level 2: the regime's range) and
// adds the kinds of the lines that are not there yet, with their accounts,
// as one change. The VAT-kind file is locked by the caller.
bool LoadVatKinds(const std::vector<Str>& lines, tCodeListFile& kinds, const tVatKindLoad& load);

// The account SU/AE named after a kind (nature R, the name cut to 30 and the
// whole name in the note), added when its keys are free.
void AddVatAccount(TChartOfAccountsFile& chart, std::uint16_t su, std::uint16_t ae, std::string_view name);

// The accounts of the tax of every kind, after deleting 343/001 and above
// when asked, as one change. The chart is locked by the caller.
bool FillVatAccounts(tCodeListFile& kinds, TChartOfAccountsFile& chart, bool deleteFirst,
                     const std::function<void()>& step);

}  // namespace qir
