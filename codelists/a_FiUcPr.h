// Accounting cases (files "UPRH" and "UPRR"): stored templates of
// accounting-document lines. A header (number, description, document kind,
// currency, tax document) and its lines, numbered 1, 2, 3 ... without gaps,
// keyed by the case number and the line number.
//
// The picker is also where cases are created, copied, edited and deleted.
// The case dialog keeps the lines of the case under edit in a work safe until
// the case is saved; saving writes the header and all its lines as one
// change, saved whole or not at all.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "codelists/CodeListFrame.h"
#include "records/CodeListRecords.h"
#include "ui/Dialog.h"

class QTableWidget;

namespace qir {

class TComboBoxQIR;
class TLabelQIR;
class TPrvek;
class TWorkSafe;

extern const tCodeListDef kAccountingCaseList;
extern const tCodeListDef kAccountingCaseLineList;

// Opens both files (shared, created when missing); when either fails both
// are closed and the result is false.
bool OpenAccountingCaseFiles(std::unique_ptr<tCodeListFile>& header, std::unique_ptr<tCodeListFile>& lines);
void CloseAccountingCaseFiles(std::unique_ptr<tCodeListFile>& header, std::unique_ptr<tCodeListFile>& lines);
// Deletes every line of the case.
void DeleteCaseLines(tSoubor& lines, std::int32_t number);
// Locks the header file, then the line file, one try each; when one fails
// both are unlocked and AskLockAllFiles asks to retry ("Před uložením
// účetního případu"); false when the user gives up.
bool LockCaseFiles(tSoubor& header, tSoubor& lines);

// The line record of the case dialog's work safe.
std::unique_ptr<TWorkSafe> CreateCaseLineSafe();

// ---- amounts of the lines
// The sums of MD and DAL (each rounded to 2 decimals after every addition),
// leaving out the lines on an off-balance account (nature X) and the line of
// index `skip` (none: -1).
void CaseTotals(const std::vector<TAccountingCaseLineRecord>& lines, int skip, double& md, double& dal);
// The amount that balances the case in line `index` on the debit side (MD)
// or the credit side; false, and nothing changed, for an off-balance account.
bool BalanceCaseAmount(std::vector<TAccountingCaseLineRecord>& lines, int index, bool debit);
// The VAT line of a line in the VAT kind: the kind's tax account, the line's
// variable symbol and note, and the VAT of its MD (else of its DAL) at the
// rate of the kind's band with the base beside it. The line loses its VAT
// data (and its DAL when the VAT is taken from MD).
TAccountingCaseLineRecord PrepareVatLine(TAccountingCaseLineRecord& line, const TVatKindRecord& kind,
                                         double rate, std::uint8_t decimals);

// ---- the list
class tAktualizaceCisUcPripadu : public tCodeListOf<TAccountingCaseRecord> {
 public:
  explicit tAktualizaceCisUcPripadu(QWidget* parent = nullptr);
  ~tAktualizaceCisUcPripadu() override;

  bool OpenFile() override;
  void CloseFile() override;
  void FormatRecord(const void* record, Str& line) override;
  void ZpracujRadek(int row, Str& key, std::int32_t& recNo) override;
  void PridejVetu(Str& key, std::int32_t& recNo) override;
  void ZrusVetu(int row) override;

  std::unique_ptr<tCodeListFile> LineFile;
};

// Runs the case dialog on a new case (a copy of `source` with its lines when
// copying; source null: empty) or on the list's current case. On a save the
// list's current record is the saved header and the result is true.
bool EditAccountingCase(tAktualizaceCisUcPripadu& list, bool isNew, const TAccountingCaseRecord* source);

// The picker " Vyberte si z číselníku účetních případů" at the number.
bool SelectAccountingCase(std::int32_t& number, TAccountingCaseRecord* chosen = nullptr);

// ---- the case dialog
class TDialogUcPripady : public TDialogQIR {
 public:
  // Builds the dialog on a copy of the header; the lines of `source` (its
  // number) are read into the grid and the work safe. Valid is false when
  // the work safe cannot be made.
  TDialogUcPripady(tCodeListFile& lineFile, const TAccountingCaseRecord& header, bool isNew,
                   std::int32_t source);
  ~TDialogUcPripady() override;

  bool ExecuteDone() override;

  // The case's currency: the combo box's text, trimmed.
  Str CaseCurrency() const;
  // Edits line `index` (index == count: a new line at the end; insertBefore:
  // a new line before it); true when the lines changed.
  bool EditCaseLine(int index, bool insertBefore, int column = 0);
  void DeleteCaseLine(int index);
  void ShowCaseTotals();

  TAccountingCaseRecord Header{};
  std::vector<TAccountingCaseLineRecord> Lines;
  std::unique_ptr<TWorkSafe> Safe;
  QTableWidget* Grid = nullptr;
  TComboBoxQIR* CurrencyCombo = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowCaseLine(int index);
  void ShowGrid();
  void SyncSafe(int removed);
  void GridKey(int key, Qt::KeyboardModifiers shift);
  std::int32_t currency_ = 0;
  bool dd_ = false;
};

}  // namespace qir
