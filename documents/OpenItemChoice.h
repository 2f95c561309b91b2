// The open-item choice: the saved lines of saldo accounts (UDPO in the order
// of its key 2: SU, AE, variable symbol 1 and the pairing mark "N"/"S"),
// narrowed by a filter dialog and marked in a selector. The marked lines are
// the records of the chooser's selection work file; the choice writes
// nothing.
//
// The acceptance test decides from the key alone (saldo flag cached per
// account, masks, pairing mark) and reads the line only for the name and
// amount conditions; the start prefix limits the walk to the account's keys.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/Str.h"
#include "records/AcctDocRecs.h"
#include "ui/a_Select.h"

class QLabel;
class QResizeEvent;

namespace qir {

class tSoubor;

// What the user narrows the open items by.
struct tOpenItemFilter {
  str3 SU;  // digits and "?"
  str3 AE;
  str15 VS1;   // mask over the CollationKey of VS1
  str30 Name;  // a part of POZNAMKA, any case
  double AmountFrom = 0;
  double AmountTo = 0;            // both 0: no amount condition
  std::int16_t PairingState = 1;  // 1 unpaired, 2 paired, 3 both
};

class tVyberSaldoUD : public TSelector {
 public:
  // layout 1: the account first in the rows; 0: the identification first.
  tVyberSaldoUD(tSoubor& lines, const tOpenItemFilter& filter, std::uint8_t layout,
                QWidget* parent = nullptr);
  ~tVyberSaldoUD() override;

  bool OpenSelectionFile() override;
  bool SetLength_BufferOfRecord_BufferOfHash() override;
  void IndexCaption(Str& caption) override { caption.clear(); }
  void AfterShow() override;
  bool AcceptRecord() override;
  void LoadRow(int n) override;
  void CopyRow(int from, int to) override;
  void FormatLine(int row, Str& line) override;
  using TSelector::KeyOfRow;
  void KeyOfRow(int row, std::uint16_t index, Str& key) override;
  void AfterMarkChanged(std::int32_t recNo) override;
  // Writes the sums of the marked lines into the sums label.
  void ShowStatus();

  // The chart is opened for the run when it is not open; closed after it.
  void PrepareRun();
  // The sums label above the button panel.
  void CreateSumsLabel();

  std::vector<TAcctDocLineRec> BufferOfRecord;
  TAcctDocLineRec Current{};
  double SumMD = 0;
  double SumDAL = 0;
  QLabel* SumsLabel = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PlaceSumsLabel();

  tSoubor& lines_;
  tOpenItemFilter filter_;
  Str upperName_;
  std::uint8_t layout_;
  str3 cachedSU_ = "***";
  str3 cachedAE_ = "***";
  bool cachedSaldo_ = false;
  bool suAny_ = true, aeAny_ = true, vsAny_ = true;  // masks of "?" only
  bool noAmounts_ = true;
  bool chartOpened_ = false;
};

// The display text of a pairing state, padded to 12; empty for another one.
Str PairingStateText(std::int16_t state);

// The filter dialog; true when confirmed with F2 (the masks filled with "?"
// to 3, VS1 and the name trimmed, the amounts made non-negative).
bool AskOpenItemFilter(str3& su, str3& ae, str15& vs1, str30& name, double& amountFrom, double& amountTo,
                       std::int16_t& pairingState);

// The start prefix of key 2 of a filter: the SU mask up to its first "?",
// then the AE mask the same way, then at most 3 leading characters of the VS1
// mask up to its first "?".
Str OpenItemKeyPrefix(const tOpenItemFilter& filter);

// Pre-fills the filter from the current line, runs the dialog and the
// chooser. `chooser` receives the chooser (freed by the caller in every
// case); with no lines file UDPO is opened for the call. True when the user
// confirmed the selector: the marks are the records of its selection file.
bool ChooseOpenItems(std::int16_t su, std::int16_t ae, std::string_view vs1, std::string_view name, double md,
                     double dal, std::uint8_t layout, std::unique_ptr<tVyberSaldoUD>& chooser, tSoubor* lines,
                     QWidget* window);

}  // namespace qir
