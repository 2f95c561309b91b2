// Banks (file "BANK"): the domestic banks by their 4-digit bank code, with
// name, SWIFT (BIC) and a description. Three sort orders: code, name, SWIFT.
// Supervisors (levels 2 and 3) can reload the list from "kody_bank_CR.csv"
// in the program directory.
//
// "kody_bank_CR.csv": UTF-8 text lines; the first is a header and is not
// read. Every other line holds the bank code (decimal, leading zeros
// allowed, anything after the digits ignored), ";", the name, ";", the SWIFT
// code and ";", optionally followed by further text; names and SWIFT codes
// may hold "&quot;" and "&amp;". A line without its three ";" or with a code
// outside 0 to 9999 is skipped. A bank of the file is rewritten whole (its
// description becomes the file's, normally empty); banks the file does not
// name stay as they are.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "codelists/CodeListFrame.h"
#include "records/CodeListRecs.h"

namespace qir {

extern const tCodeListDef kBankList;

// The file object of the banks.
using TBankFile = tCodeListFile;

// The name of the bank list in the program directory.
inline constexpr std::string_view kBankListFileName = "kody_bank_CR.csv";

class tAktualizaceCisBanky : public tCodeListOf<TBankRecord> {
 public:
  explicit tAktualizaceCisBanky(QWidget* parent = nullptr) : tCodeListOf(kBankList, parent) {}
  // Adds the reload button for a user above the lowest level.
  bool OpenFile() override;
  // The reload button's click: after the question, the file's banks are
  // written under the table lock (Esc breaks the wait), as one change.
  void ReloadBanksFromCsv();

  QPushButton* ReloadButton = nullptr;
};
using tVyberBanku = tCodeListPicker<tAktualizaceCisBanky>;

// The bank of one line of the file (a line read from it: UTF-8); false for a
// line to skip.
bool ParseBankListLine(std::string_view line, TBankRecord& bank);
// The writing part of the reload, one change saved whole or not at all: the
// header line of `in` is skipped, every bank of the other lines is added or
// rewritten. False (nothing changed) when a write failed.
bool LoadBanksFromCsv(std::FILE* in, tSoubor& file);

// The pickers in the order of code, name and SWIFT; each opens at the value
// (at the next one in that order when no bank has it) and on a choice hands
// back the chosen bank's value (and the record, when asked for).
bool SelectBankByCode(std::uint16_t& code, TBankRecord* chosen = nullptr);
bool SelectBankByName(str50& name, TBankRecord* chosen = nullptr);
bool SelectBankBySwift(str30& swift, TBankRecord* chosen = nullptr);

// The bank of a code, read through a file object of the call's own; false
// when the file cannot be opened or there is no such bank, and the record
// is then zero but for KOD.
bool GetBank(std::uint16_t code, TBankRecord& bank);

// The menu command.
void EditBanks();

}  // namespace qir
