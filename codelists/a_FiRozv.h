// The chart of accounts (file "Roz" + the letter of the kind of accounting,
// ChartOfAccountsCode): the accounts every document posts to, a synthetic account
// SU and an analytic part AE of three digits each. Each kind of accounting
// keeps its own chart in the same directory.
//
// Other subsystems read accounts through the shared chart (OpenChartOfAccounts,
// CloseChartOfAccounts; counted, the last Close frees it) and the lookups
// GetAccount and its companions, which open it for the call when it is closed.
// SU/AE field pairs of every dialog get AccountPairHelpRoutine() as their F7.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "codelists/CodeListFrame.h"
#include "records/CodeListRecords.h"
#include "ui/PairFields.h"

class QTabWidget;

namespace qir {

class TComboBoxQIR;
class TCheckBoxQIR;
class TMemoQIR;
class TLabelQIR;

extern const tCodeListDef kChartList;

// The chart's file object: the code of the kind of accounting, and the note
// block NOTES read with the record and written from NotesToWrite.
class TChartOfAccountsFile : public tCodeListFile {
 public:
  explicit TChartOfAccountsFile(const tCodeListDef& def);
  // Clears the record (373 bytes), reads it and its note into Notes.
  bool GetRec(std::int32_t recNo, void* buffer) override;

  std::string Notes;  // windows-1250, of the record read last
  // The note the next write stores; none: a rewrite keeps the stored note
  // and an append stores none.
  std::optional<std::string> NotesToWrite;

 protected:
  bool MemoText(int field, const void* buffer, std::string& utf8Text) override;
};

// ---- natures (AKT_PAS)
// The letters in the order of the dialog's combo box (NatureIndex 0..8).
inline constexpr std::string_view kNatureLetters = "APRNMVWZX";
// The index of a stored letter: a space counts as A, an unknown letter as X.
std::uint8_t NatureIndex(std::uint8_t letter);
// "Aktivní" ... ; empty for a letter outside the table.
std::string_view GetAccountNatureText(std::uint8_t letter);

// Corrects a nature index that does not fit the account SU in the kind of
// accounting and fiscal year: true when it fits (unchanged); false with the
// class's default. SU 500..699 in kinds 3 and 4 get the activity 1 for 0.
// SU above 999: false, nothing changed.
bool CheckAccountNature(std::uint16_t su, std::uint8_t& nature, std::uint8_t& activity, std::uint16_t kind,
                        std::uint16_t year);

// ---- the shared chart and the lookups
bool OpenChartOfAccounts();
void CloseChartOfAccounts();
// The open shared chart, or none.
TChartOfAccountsFile* ChartOfAccountsFile();

inline constexpr int kAccountFound = 0;
inline constexpr int kChartMissing = 1;
inline constexpr int kAccountMissing = 2;   // the record comes back zeroed
inline constexpr int kAccountHasAnalytics = 3;  // found, AE 0 and analytics follow
int GetAccount(std::uint16_t su, std::uint16_t ae, tVetaRozvrh& record);
// The name left-aligned in 30 characters; 30 blanks when there is none.
Str GetAccountName(std::uint16_t su, std::uint16_t ae);
// AKT_PAS; "_" when there is no such account.
std::uint8_t GetAccountNature(std::uint16_t su, std::uint16_t ae);
bool GetAccountSaldoFlag(std::uint16_t su, std::uint16_t ae);
bool IsSaldoAccount(const tVetaRozvrh& record);

// The account packed in a longint: SU the high word, AE the low word.
inline std::uint32_t PackAccount(std::uint16_t su, std::uint16_t ae) {
  return (static_cast<std::uint32_t>(su) << 16) | ae;
}

// ---- the list
// The list line of an account and its note, and the header above it; both
// follow the kind of accounting, the PAP flag and the foreign-name language.
Str ChartRowText(const tVetaRozvrh& record, std::string_view notes);
Str ChartHeaderLine();

class tAktualizaceUcRozvrhu : public tCodeListOf<tVetaRozvrh> {
 public:
  explicit tAktualizaceUcRozvrhu(QWidget* parent = nullptr);
  ~tAktualizaceUcRozvrhu() override;

  void ApplyAccessRights() override;
  void LoadRow(int n) override;
  void CopyRow(int from, int to) override;
  void FormatLine(int row, Str& line) override;
  // Edit and insertion carry the note of the account through the dialog.
  void ZpracujRadek(int row, Str& key, std::int32_t& recNo) override;
  void PridejVetu(Str& key, std::int32_t& recNo) override;
  void PrintList() override;
  bool EditDialog(bool insert) override;

  TChartOfAccountsFile* Chart() const;
  // The note of a page row.
  const std::string& RowNotes(int row) const;

 private:
  std::string copiedNotes_;  // the note an insertion starts from
  std::vector<std::string> notes_;  // per page row
};

// The picker that opens the shared chart itself when it is closed.
using tVyberRozvrh = tCodeListPicker<tAktualizaceUcRozvrhu>;

// The picker over the open shared chart, limited to one currency when given.
class tVyberOpenRozvrh : public tVyberRozvrh {
 public:
  str3 Currency;  // empty: every account
  bool AcceptRecord() override;
};

// The pickers: on a choice SU, AE and, when asked for, the record.
bool SelectAccount(std::uint16_t& su, std::uint16_t& ae, tVetaRozvrh* chosen = nullptr);
bool SelectAccountForCurrency(std::uint16_t& su, std::uint16_t& ae, std::string_view currency,
                              tVetaRozvrh* chosen = nullptr);
bool SelectAccountFromChart(std::uint16_t& su, std::uint16_t& ae, tVetaRozvrh* chosen = nullptr);
bool PickAccountPair(tAccountPair& account, tVetaRozvrh* chosen = nullptr);
// The F7 of SU/AE field pairs: SelectAccount over the open shared chart,
// else PickAccountPair.
bool AccountPairHelp(tAccountPair& account, tVetaRozvrh* chosen = nullptr);
// The same as the help routine that InsertSUAE takes (its data a tAccountPair).
tHelpRoutine AccountPairHelpRoutine();

// The menu command "Účtový rozvrh".
void EditChartOfAccounts();

// ---- the edit dialog
class tDialogRozv : public TDialogQIR {
 public:
  // Works on `record` and `notes`, which it writes only on confirmation.
  tDialogRozv(tAktualizaceUcRozvrhu* list, bool insert, tVetaRozvrh& record, std::string& notes);
  ~tDialogRozv() override;

  bool ExecuteDone() override;
  void KeyDownHook(QObject* sender, int& key, Qt::KeyboardModifiers shift) override;
  void FocusPassing(QWidget* from, QWidget* to) override;

  // The account number of the PAP page: SU, a blank, AE, a blank.
  void RefreshAccountLabel();
  // Leaving "Statistický analytický účet": the PAP row picker, whose chosen
  // row's flags replace the account's.
  void TakeOverPapRow();

  QTabWidget* Pages = nullptr;
  tVetaRozvrh Work{};

 private:
  void CheckNature();
  void Refresh();

  tAktualizaceUcRozvrhu* list_;
  const bool insert_;
  tVetaRozvrh& record_;
  std::string& notes_;
  std::uint8_t nature_ = 0;
  std::int32_t currency_ = 0;
  TPrvek* su_ = nullptr;
  TPrvek* ae_ = nullptr;
  TPrvek* statAnal_ = nullptr;
  TComboBoxQIR* natureCombo_ = nullptr;
  TComboBoxQIR* activityCombo_ = nullptr;
  TComboBoxQIR* currencyCombo_ = nullptr;
  TCheckBoxQIR* saldo_ = nullptr;
  TMemoQIR* memo_ = nullptr;
  TLabelQIR* accountLabel_ = nullptr;
};

}  // namespace qir
