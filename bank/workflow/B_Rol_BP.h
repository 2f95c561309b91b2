// The bank cases (file "BaPr" in the fiscal-year directory of CA_B_Cesta):
// standing rules by which a statement item is recognised by its variable
// symbol, specific symbol, counter-account with bank code or constant
// symbol, and posted to the case's account.
//
// The list follows the code-list frame (codelists/CodeListFrame.h); it adds
// its own row text, the dialog's bank-code field, name check box and account
// pair, and the checks that at most one symbol is filled.
//
// MatchBankCase tests the cases in number order; the first case for which
// one of the four tests holds wins. tBankCaseMatcher gives the same answers
// from the cases read once (a whole statement's items against one reading).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bank/formats/StatementFiles.h"
#include "codelists/CodeListFrame.h"
#include "records/PaymentOrderRecords.h"

namespace qir {

extern const tCodeListDef kBankCaseList;

// The file object of the bank cases.
class TBankCaseFile : public tCodeListFile {
 public:
  TBankCaseFile() : tCodeListFile(kBankCaseList) {}
};

// Opens the file shared, created when missing, without a wait window. On
// failure the object is freed and the result is false.
bool OpenBankCaseFile(std::unique_ptr<TBankCaseFile>& file);

// The case of a statement item: true with the matching case of the lowest
// number; false (and a cleared record) when none matches or the file cannot
// be opened, so that the item goes on to invoice pairing.
bool MatchBankCase(const TStatementLineRec& item, TBankCaseRecord& found);

// The cases read once and matched many times, with MatchBankCase's answers.
class tBankCaseMatcher {
 public:
  // Reads the cases in number order; false when the file cannot be opened
  // (nothing then matches).
  bool Load();
  // The cases given in number order (tests, benchmarks).
  void Assign(std::vector<TBankCaseRecord> cases);
  bool Match(const TStatementLineRec& item, TBankCaseRecord& found) const;
  std::size_t Count() const { return cases_.size(); }

 private:
  // Trimmed symbol -> position of the first case that carries it.
  using tFirstOf = std::unordered_map<std::string, std::size_t>;
  std::vector<TBankCaseRecord> cases_;
  tFirstOf byVarSym_, bySpecSym_, byAccount_, byConstSym_;
};

// The maintenance list.
class tEditCisBP : public tCodeListOf<TBankCaseRecord> {
 public:
  explicit tEditCisBP(QWidget* parent = nullptr) : tCodeListOf(kBankCaseList, parent) {}

  void FormatRecord(const void* record, Str& line) override;
  void AddDialogControls(tCodeListDialog& dialog) override;
  bool AcceptDialog(tCodeListDialog& dialog) override;
  int DialogDuplicate(bool insert, const void* work) override;
  void GetTitle(Str& title) override;
  void GetHeaderLine(Str& header) override;
  bool EditDialog(bool insert) override { return EditBankCase(*this, insert); }

  // EditBankCase's dialog.
  friend bool EditBankCase(tEditCisBP& list, bool insert);
};

// The row text of a case, as the list shows and prints it.
Str BankCaseRowText(const TBankCaseRecord& r);

// The dialog tDialogBP on a copy of the list's current record; on
// confirmation the copy becomes the current record (true). Esc gives false.
bool EditBankCase(tEditCisBP& list, bool insert);

// The menu command "Aktualizace číselníku bankovních případů".
void RunBankCaseEditor();

}  // namespace qir
