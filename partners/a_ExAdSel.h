// The marking list of external addresses (tSelekceExtAdres): the record
// selector over an address book, with the filter dialog of
// partners/a_ExAdFiltr as the last check before it shows. The export and
// import of addresses take its selection work file; the code-list printouts
// may run it the same way.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "partners/a_ExAdFiltr.h"
#include "ui/a_Anc_EA.h"
#include "ui/a_Select.h"

namespace qir {

// The column header of the list: two blanks, then "Název firmy" (31),
// "Zatřídění" (11), "IČO" (11), "DIČ" (16) and "Město" (25).
Str ExtAddressSelectionHeader();
// The columns of an address after the mark: "!" with notes or a blank, then
// NAZ_FIRM1 (31), MATCH_CODE (11), ICO (11), DIC_FIRM (16), MESTO_FIRM (25).
Str ExtAddressSelectionColumns(const tExtAddress& address);
// The caption of a sort index of the list (empty outside the table).
std::string_view ExtAddressSelectionCaption(std::uint16_t index);

class tSelekceExtAdres : public TSelector {
  Q_OBJECT
 public:
  explicit tSelekceExtAdres(QWidget* parent = nullptr);
  ~tSelekceExtAdres() override;

  tExtAdresy* CallerFile = nullptr;         // the caller's, never closed here
  std::unique_ptr<tExtAdresy> OwnFile;      // opened here when the caller gave none
  tExtAdresy* AddressFile = nullptr;        // the one in use
  std::vector<tExtAddress> BufferOfRecord;  // rows 0..BufferRows
  tExtAddress Current;                      // read last
  std::int32_t CurrentRead = 0;             // its record number
  TExtAddressFilter Filter;
  // Tests and callers that set the filter themselves: no dialog.
  bool AskFilter = true;

  void ReleaseSelection() override;
  bool OpenSelectionFile() override;
  void CloseDataFiles() override;
  bool SetLength_BufferOfRecord_BufferOfHash() override;
  void IndexCaption(Str& caption) override;
  bool CanExecute() override;
  bool AcceptRecord() override;
  void LoadRow(int n) override;
  void CopyRow(int from, int to) override;
  void FormatLine(int row, Str& line) override;
  using TSelector::KeyOfRow;
  void KeyOfRow(int row, std::uint16_t index, Str& key) override;

 private:
  // The address of the current record number, read once per number.
  const tExtAddress& ReadCurrent();
  void CloseOwnFile();
};

// Sets the list up over `file` (none: the book of the current data area,
// opened by the list) with the title and the marks under key `markKey`; the
// filter starts cleared. False when the list cannot be built.
bool SetupExternalAddressSelection(tSelekceExtAdres& list, std::string_view title, tExtAdresy* file,
                                   std::uint16_t markKey);

// Runs the list and hands over its selection work file when the user
// confirmed with at least one mark; none otherwise. The window is released.
std::unique_ptr<TSelectionFile> RunExternalAddressSelection(std::string_view title, tExtAdresy* file);

}  // namespace qir
