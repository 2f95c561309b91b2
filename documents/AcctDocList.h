// The list of saved accounting documents (tRolovaniUD) over the headers of
// UDHL, and its copy variant (tRolUDForKopie), which copies the lines of the
// chosen document into the lines of the document being written.
//
// The caller owns the data files: it opens UDHL and UDPO, sets the list up
// (StartDocumentCopyList), sets the switches and the search prefix, runs the
// list (Execute) and reads ChosenHeader: a non-empty identification there
// means that lines were copied.
//
// Default line (without UCTO_ROLOVANI_UD), by column:
//   2  month/year of the identification    1  "*" STORNO 1, "#" STORNO 2
//  10  series/number                       10  DATUM
//  11  module of PRIJEM_ADR                50  POPIS        30  POZNAMKA
//  15  VS    21  VYSTAVIL                  30  OKAMZIK_DATE OKAMZIK_TIME
//  15  CELKEM_MD   15  CELKEM_DAL (amounts, 2 decimals)
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/Str.h"
#include "documents/AcctHelpers.h"
#include "records/AcctDocRecs.h"
#include "ui/a_Browse.h"

class QToolButton;

namespace qir {

class tSoubor;
class TAcctDocLines;

// The selection of the list: masks of "?" restrict nothing.
struct tAcctDocSelection {
  str2 Month{"??"};
  str4 Year{"????"};
  str4 Kind{"????"};
  str5 Number{"?????"};
  str4 PresetYear;  // the year of another data area, fixed by the caller
  bool TestDate = false;
  str10 DateFrom, DateTo;
  std::int32_t DateFromValue = 0, DateToValue = 0;  // DateToLong of the bounds

  // Every mask back to its wildcards, the date condition off.
  void ClearMasks();
  // The date bounds of the working date: the first of its month to itself.
  void StartDates();
  // Any of the four masks restricts.
  bool MasksRestrict() const;
};

// The identification masks against a flag digit and identification
// (16 characters, as key 1 of UDHL begins).
bool AcctDocIdentPasses(const tAcctDocSelection& s, std::string_view flagAndIdent);
// The date condition against DATUM (both ends included).
bool AcctDocDatePasses(const tAcctDocSelection& s, std::string_view datum);

// The heading and the line of a document when no columns are configured.
Str AcctDocListDefaultHeading();
Str AcctDocListDefaultLine(const TAcctDocHeaderRec& header);
// The caption of a sort order; `searchPrefix` is the incremental-search
// prefix of key order 1.
Str AcctDocListSortCaption(std::uint16_t index, std::string_view searchPrefix);
// The information window's text of the creation time of a document.
Str CreationTimeText(const TAcctDocHeaderRec& header);
// The key prefix the confirmed selection gives: "0" and the masks, cut to 20
// characters and then at the first "?".
Str AcctDocSelectionPrefix(const tAcctDocSelection& s);

// The selection dialog " Zadejte parametry výběru účetních dokladů ke
// zpracování " over the masks; the year is shown as a label unless it is
// editable. True on F2 (the date bounds then converted).
bool RunAcctDocSelectionDialog(tAcctDocSelection& s, bool yearEditable);

// What the search by identification (Ctrl+I) asks.
struct tAcctDocIdentQuery {
  std::uint16_t Month = 0, Year = 0;
  std::uint16_t Kind = 0;
  std::int32_t Number = 0;
};
// The dialog "Vyhledání dokladu": the period only in key order 1, the year as
// a label in a calendar fiscal year. True on F2.
bool AskDocumentIdentification(tAcctDocIdentQuery& q, bool withPeriod);

// The command of Ctrl+I in the list.
inline constexpr std::uint16_t kCmdFindDocument = 9481;

class tRolovaniUD : public TBrowser {
  Q_OBJECT
 public:
  explicit tRolovaniUD(QWidget* parent = nullptr);
  ~tRolovaniUD() override;

  // Heading (configured columns or the default one), the window, the masks
  // and dates at their start, the search prefix of key order 1 and the tool
  // buttons. HeaderFile and LinesFile are set before.
  bool Setup(int width, std::string_view caption, std::string_view mode);

  bool OpenFile() override;
  bool SetLength_BufferOfRecord_BufferOfHash() override;
  void CloseFile() override {}
  bool CanExecute() override;
  bool AcceptRecord() override;
  void IndexCaption(Str& caption) override;
  void LoadRow(int n) override;
  void CopyRow(int from, int to) override;
  void FormatLine(int row, Str& line) override;
  void KeyOfRow(int row, Str& key) override;
  void PrintList() override {}
  void OtherKey(std::uint16_t command) override;
  std::uint16_t TranslateKey(int key, Qt::KeyboardModifiers shift) override;

  // Ctrl+I: asks the identification and moves the list to it, or to the next
  // document the list shows.
  void FindDocument();
  // Moves the list to the document of `ident` (key order 1: its flag digit
  // and identification); false, after the error, when there is none.
  bool GoToDocument(std::string_view ident);
  void ShowCreationTime();
  void ShowAttachments();

  tSoubor* HeaderFile = nullptr;  // UDHL, the caller's
  tSoubor* LinesFile = nullptr;   // UDPO, the caller's
  std::vector<TAcctDocHeaderRec> BufferOfRecord;
  TAcctDocHeaderRec CurrentRecord{};
  tAcctDocSelection Selection;
  TDocumentListLayout Columns{};
  bool AskParameters = false;
  bool YearEditable = false;
  bool CreationTimeViewOnly = true;
  QToolButton *FindButton = nullptr, *TimeButton = nullptr, *AttachmentsButton = nullptr;

 protected:
  // The header of CurrentRecNo, read once per record.
  const TAcctDocHeaderRec& ReadCurrent();
  // The header of the selected row, or null on an empty list.
  const TAcctDocHeaderRec* SelectedHeader() const;

 private:
  std::int32_t readRecNo_ = -1;
};

class tRolUDForKopie : public tRolovaniUD {
  Q_OBJECT
 public:
  explicit tRolUDForKopie(QWidget* parent = nullptr);
  ~tRolUDForKopie() override;

  bool OpenFile() override { return tRolovaniUD::OpenFile(); }
  void CloseFile() override {}
  // Enter: locks and re-reads the row's header and copies its lines; the
  // list ends confirmed when a line was copied, else as with Esc.
  void ZpracujRadek(int row, Str& key, std::int32_t& recNo) override;
  void PrintList() override {}

  TAcctDocLines* Target = nullptr;
  str3 TargetCurrency{"???"};
  str10 TargetTaxDate;
  std::uint16_t TargetTaxMonth = 0, TargetTaxYear = 0;
  TAcctDocHeaderRec ChosenHeader{};
};

// Sets the list up over the caller's open files for the copy into `lines`:
// caption " Vyberte doklad pro kopírování ", mode "V", the width in
// characters; taxPeriod holds the month in the low and the year in the high
// word; currency "???" when the target has no fixed currency.
bool StartDocumentCopyList(tRolUDForKopie& list, tSoubor& headerFile, tSoubor& linesFile,
                           TAcctDocLines& lines, std::string_view taxDate, std::int32_t taxPeriod,
                           std::string_view currency, std::int16_t width);
// Copies the lines of the list's CurrentRecord into the target lines; true
// when at least one line was copied.
bool CopyDocumentLines(tRolUDForKopie& list);
// Appends one copied line (with its note) to the target document.
void CopyLineIntoDocument(tRolUDForKopie& list, const TAcctDocLineRec& line);

}  // namespace qir
