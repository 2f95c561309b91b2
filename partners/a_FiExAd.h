// The external-address book (EXAD, "Číselník externích adres"): the list
// window in its two uses, maintenance from the menu and picking a partner
// for other windows, and the entry points other subsystems call.
//
// The list can show a column layout of the user's own, configured by
// EXTADRESY_F7 as tokens of a column letter and a width ("B30 A10 J11 U24"),
// and filters the book by the notes block, validity, nature and kind.
// The add/edit dialog and its tools are partners/a_ExAdDlg; the report
// printout partners/a_ExAdOpis.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "ui/a_Anc_EA.h"

class QToolButton;

namespace qir {

class TButtonQIR;
class TDialogQIR;
class TSelectionFile;
enum class tPicture : std::uint8_t;

// One column definition: the letter, the alignment ('R': text left-aligned
// and padded on the right, 'L': right-aligned) and the title.
struct tExtAddressColumnDef {
  char Letter;
  char Alignment;
  std::string_view Title;
};
extern const std::array<tExtAddressColumnDef, 30> ExtAddressColumnTable;

// A configured column: the letter of its definition and its width.
struct tExtAddressColumn {
  char Letter = 0;
  std::uint8_t Width = 0;
  bool operator==(const tExtAddressColumn&) const = default;
};
inline constexpr std::size_t kMaxExtAddressColumns = 30;

// The columns of an EXTADRESY_F7 value: one per token whose first character
// is the letter of a definition (compared case-sensitively), its width the
// number in characters 2 and 3; other tokens and empty ones between two
// spaces are dropped, and tokens beyond the 30th valid one are ignored.
std::vector<tExtAddressColumn> ParseExtAddressColumns(std::string_view value);
// The header of the columns: " ", then each title cut and aligned to its
// width, followed by one space.
Str ExtAddressColumnsHeader(const std::vector<tExtAddressColumn>& columns);
// The row of an address in the columns; "!" first when it has notes.
Str ExtAddressColumnsLine(const std::vector<tExtAddressColumn>& columns, const tExtAddress& address);
// The text a column shows of a record (before cutting and aligning).
Str ExtAddressColumnText(char letter, const tVetaExtAdresa& record);

// True when the user may work with the book: level 2 and above, or a user
// whose record grants OpravneniGDPR.
bool ExternalAddressBookAllowed();

class tVyberExtAdresy : public Ancestor_tVyberExtAdresy {
  Q_OBJECT
 public:
  explicit tVyberExtAdresy(QWidget* parent = nullptr);
  ~tVyberExtAdresy() override;

  // Filter state.
  bool NotesFilter = false;
  std::uint8_t ValidityFilter = 0;  // 0 all, 1 valid only, 2 invalid only
  std::array<bool, 4> NatureFilter{true, true, true, true};
  std::uint8_t KindFilter = 2;  // 0 "běžná" only, 1 "kmenová" only, 2 all
  std::vector<tExtAddressColumn> Columns;
  std::vector<QToolButton*> ToolButtons;  // from the right edge leftwards

  void ApplyAccessRights() override;
  bool AcceptRecord() override;
  void LoadRow(int n) override;
  void FormatLine(int row, Str& line) override;
  void ZpracujRadek(int row, Str& key, std::int32_t& recNo) override;
  void PridejVetu(Str& key, std::int32_t& recNo) override;
  void ZrusVetu(int row) override;
  void PrintList() override;
  bool OpenAddressFile() override;

  // The filter commands.
  void ToggleNotesFilter();
  void ShowValidityFilterMenu();
  void SetValidityFilter(std::uint8_t value);
  bool AskNatureFilter();
  void ShowKindFilterMenu();
  void SetKindFilter(std::uint8_t value);

  // True when the record passes the filter.
  bool PassesFilter(const tExtAddress& address) const;
  bool FilterActive() const;
  // The addresses the filter passes, in the current sort order, as a
  // selection work file (a running number, the record number and the key-3
  // key of each); none when it cannot be created.
  std::unique_ptr<TSelectionFile> SelectFiltered();
  // A tool button at the next place from the right edge.
  QToolButton* AddListTool(tPicture picture, std::string_view hint, std::function<void()> action);

 private:
  // After a filter change: the busy window, the list again, the message.
  void FilterChanged(std::string_view busyText);

  tExtAddress accepted_;  // read by the last filter test
  std::int32_t acceptedRecNo_ = 0;
};

// Prepares the list: the columns from EXTADRESY_F7, the ancestor with the
// caption, the header (the columns' header when columns are configured),
// the window number and the mode letters, the filters and the tool buttons.
// False when the file does not open.
bool SetupExternalAddressList(tVyberExtAdresy& list, std::string_view caption, std::string_view header,
                              std::uint16_t layout, std::string_view mode);

// The menu command.
void EditExternalAddresses();
// The picker in the order of names, opened at the name. A record whose
// RizeniEditace is kPresetMark is the preset of a new address (Insert). On a
// choice the record, or without one the name, comes back.
bool SelectExternalAddress(str30& name, tVetaExtAdresa* record);
// The same in the order of classifications, opened at the code.
bool ChooseExternalAddressByCode(str10& code, tVetaExtAdresa* record);
// The picker in the order of key `sortItem` (1 to 9), opened at the text
// without its "?".
bool SelectExternalAddressBySortKey(std::uint8_t sortItem, std::string_view text, tVetaExtAdresa& record);
// As above; on a choice `text` gets the chosen record's field of that key.
bool SelectExternalAddressField(Str& text, std::uint8_t sortItem, tVetaExtAdresa* record);
// The address of a classification in an open file (notes in file->Notes).
bool FindExternalAddressIn(std::string_view code, tExtAdresy* file, tVetaExtAdresa& record);
// The same with the file opened for the call.
bool FindExternalAddress(std::string_view code, tVetaExtAdresa& record);
// A hidden square button with the partner-info glyph for a document dialog;
// none without a dialog.
TButtonQIR* CreatePartnerInfoButton(TDialogQIR* dialog, QWidget* parent, std::uint16_t col,
                                    std::uint16_t row);

// Fills the partner port of the code lists and the menu command.
void InstallExternalAddressBook();

}  // namespace qir
