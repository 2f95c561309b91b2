// The lines of a document under edit, and the row panels that show them.
//
// TDocLines keeps every line of one document in a work safe (records/WorkSafe:
// one record per line, keyed by the line number) and shows a window's worth
// of them in row panels (TRadek), each bound to one line at a time. One line
// is in memory: the descendant's line buffer, which every row panel's fields
// are bound to; an operation that moves to another line stores the current
// one first. TDocLines scrolls the panels over the lines, inserts and deletes
// lines, recalculates totals, checks and saves the lines and keeps the line
// notes.
//
// A line type derives from TDocLines and supplies the record (its size, the
// buffer, its fields), the row-panel type, the columns, the totals and its key
// commands. Its constructor makes the lines panel (the area with headings,
// rows and totals) on the window and then calls Create. The overridable
// operations are declared in the order of their slots; a descendant keeps
// that order and declares its own after them.
//
//   class TMyLines : public TDocLines { ... };
//   auto lines = std::make_unique<TMyLines>();
//   lines->LinesPanel = new TPanelQIR(&window);  ... geometry ...
//   if (!lines->Create({0, 3, 20, 14}, window)) return false;
#pragma once

#include <QPointer>
#include <Qt>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/DocIdent.h"
#include "base/Str.h"
#include "records/AcctDocRecs.h"
#include "records/WorkSafe.h"
#include "ui/DialogControls.h"

class QLineEdit;

namespace qir {

class TDocument;
class TDocHeader;
class TOknoDokladu;
class TRadek;
class TLabelQIR;
class TProgressBarPanel;

// The lines of one document.
class TDocLines {
 public:
  // Column widths in characters, index 0 to 12 (1 is the line-number column).
  using tColumnWidths = std::array<std::uint8_t, 13>;
  // Column headings 1 to 12 (index 0 unused), up to 50 characters each.
  using tColumnHeadings = std::array<ShortStr<50>, 13>;

  TDocLines();
  virtual ~TDocLines();
  TDocLines(const TDocLines&) = delete;
  TDocLines& operator=(const TDocLines&) = delete;

  // Builds the lines on the window: the work safe, the files, the headings,
  // the row panels and the totals. The descendant has made LinesPanel
  // before. False, after its message, when the work safe cannot be made or
  // no row panel fits; the lines are then not to be used.
  bool Create(std::span<const std::uint8_t> columnWidths, TOknoDokladu& window);

  // ---- operations called from outside --------------------------------------
  // Shows the buffer in row `n` as line n (ignored beyond the created rows).
  void GotoLine(std::int32_t n);
  // Makes line `n` current in row `row` and shows the buffer there.
  void SetCurrent(std::int32_t n, std::int32_t row);
  // Leaves the current line forward (Enter at its end).
  void LeaveLine();
  // One row down, or a new line at the end; a line with data found there is
  // pushed down by an empty one.
  void NextLine();
  // Reads every line once into the totals; from 100 lines on with a bar.
  void RecalcTotals();
  // Rows beyond the line count are hidden.
  void FitRowsToCount();
  void ShowRowsFittingWindow();
  std::int32_t RowPanelCount() const;
  void ScrollUp(std::int32_t n, std::int32_t& row);
  void ScrollDown(std::int32_t n, std::int32_t& row);
  void AppendLine(std::int32_t& row);
  // The base of DeleteLine.
  void DeleteCurrentLine(std::int32_t& row);
  // F5: the field of the control named `controlName` takes the value of the
  // same field of the line above.
  void CopyFromLineAbove(std::int32_t row, int tabOrder, std::string_view controlName);
  void ShowAllRows();
  // A click on the empty part of the lines panel.
  void PanelClick();
  // The row panel of index 1 .. RowPanelCount(), or null.
  TRadek* Row(std::int32_t index) const;
  // The end of a load (LoadDocument of the document): the notes are read
  // and line 1 becomes current.
  void EndLoad();
  // The notes of the loaded document into its lines and the window.
  void LoadNotes();

  // ---- overridable operations, in slot order --------------------------------
  // 1, 2: the end; the work file is kept (a document left as work in
  // progress) or erased.
  virtual void Done();
  virtual void DoneErase();
  // 3: makes the row panels 1 .. RowPanelCount() on the lines panel and sets
  // the rows the lines may use.
  virtual void CreateRowPanels(std::int32_t& createdRows, TOknoDokladu& window) = 0;
  // 4: pixels of a row panel (21).
  virtual int RowHeight() const;
  // 5: rows for the whole screen height: (screen − lines panel top) div
  // (RowHeight + 3) + 1; 0 without a lines panel.
  virtual std::int32_t VisibleRowCount() const;
  // 6: rows that fit the window now (at least 1; 0 without owner or panel).
  virtual std::int32_t RowsFittingWindow() const;
  // 7, 8
  virtual void SetFlags(std::uint16_t flags);
  virtual bool IsReadOnly() const;
  // 9: the record's size; installs the field routine of the work safe.
  virtual std::int32_t LineRecordSize(tWorkSafeFields& fields) = 0;
  // 10 - 13: the buffer and the work safe. StoreLine grows the count to n;
  // ClearLine empties the buffer with the record's defaults and stores it as
  // line n; LoadLine gives the empty buffer and false for an absent line;
  // IsLineToSave loads line n and tells whether it holds data.
  virtual bool StoreLine(std::int32_t n) = 0;
  virtual bool ClearLine(std::int32_t n) = 0;
  virtual bool LoadLine(std::int32_t n) = 0;
  virtual bool IsLineToSave(std::int32_t n) = 0;
  // (14, 15: an operation giving 0 and one giving an empty text, which the
  // base never calls, are left to the line types.)
  // 16: n < 0 scrolls up by −n rows, n > 0 down.
  virtual void ScrollBy(std::int32_t n);
  // 17: an empty line at the row; the lines below move one number up.
  virtual void InsertLine(std::int32_t row);
  // 18
  virtual bool IsLineEnterable(std::int32_t n);
  // 19: the line type decides, then calls DeleteCurrentLine.
  virtual void DeleteLine(std::int32_t& row);
  // 20: takes the field of the tab order over from the line of the row;
  // true when it did (F5).
  virtual bool TakeOverFromRow(std::int32_t row, int tabOrder);
  // 21: the whole line above into the line of the row (Ctrl F5).
  virtual void CopyLineAbove(std::int32_t row);
  // 22
  virtual void ClearLineState();
  // 23: the 12 headings (index 1..12).
  virtual void ColumnHeadings(tColumnHeadings& headings);
  // 24: the key of line n in the lines file; line 0 gives the document's
  // prefix.
  virtual Str LineKeyText(std::int32_t n);
  // 25: writes the loaded line into the stored document as line n. False
  // when the write failed: the save is then undone.
  virtual bool WriteLineOnSave(std::int32_t n);
  // 26: a stored line of the lines file into the buffer; false skips it.
  virtual bool LoadStoredLine(std::int32_t recNo);
  // 27: the stored lines of a document (identifier up to 20 characters).
  virtual bool LoadDocument(std::string_view identifier);
  // 28
  virtual tSoubor* LinesFile();
  // 29: the check before the save.
  virtual bool CheckDocument();
  // 30: false stops the check at line n; counts the lines with data.
  virtual bool CheckLine(std::int32_t n);
  // 31: the lines into the stored document, numbered 1..k without gaps
  // (empty lines are dropped); CountedLines becomes k. False when a write
  // failed.
  virtual bool SaveLines();
  // 32, 33
  virtual void BeforeCheck();
  virtual bool BalanceCheck();
  // 34, 35: the kind of notes file (OpenNotesFile) and the identification
  // under which the document's notes are stored (up to 20 characters).
  virtual std::uint8_t NotesKind();
  virtual str20 NotesKey();
  // 36, 37, 38: the note of the current line in the notes editor.
  virtual void EditLineNotes();
  virtual void AfterEditNotes();
  virtual bool NotesReadOnly() const;
  // 39: the notes of every line and of the document, after the lines; false
  // when a write failed.
  virtual bool SaveNotes();
  // 40
  virtual str2 NotesEditorOptions();
  // 41, 42: the note text of line n (the base loads the line and gives an
  // empty text; it stores the line).
  virtual void GetLineNoteText(std::int32_t n, std::string& text);
  virtual void SetLineNoteText(std::int32_t n, const std::string& text);
  // 43: the copy of an existing document into the lines (Alt F7).
  virtual void CopyDocument();
  // 44, 45: the base opens and closes the notes file.
  virtual bool OpenFiles();
  virtual void CloseFiles();
  // 46: repaints what the row shows of line `line` beyond its fields.
  virtual void RefreshRowPanel(int flag, std::int32_t line, std::int32_t row);
  // (47, 48: an operation giving 0 and an empty one, left to the line types.)
  // 49, 50
  virtual void CreateColumnHeadings(TOknoDokladu& window);
  virtual void CreateTotalsPanel(TOknoDokladu& window);
  // 51: the hint of the line-number label of the current line.
  virtual Str LineStatusText();
  // 52, 53: the window's keys, first to the lines: KeyFilter sees every key
  // (in a read-only window before the window lets only the viewing keys
  // through), then KeyDispatcher; true when taken. They may change row, key
  // and shift in place (key 0: consumed, Down: the window moves down).
  virtual bool KeyDispatcher(std::int32_t& row, int& key, Qt::KeyboardModifiers& shift);
  virtual bool KeyFilter(std::int32_t& row, int& key, Qt::KeyboardModifiers& shift);
  // 54, 55
  virtual void ClearTotals();
  virtual void ShowTotals();
  // 56 - 61: the pre-posting of the document (TDocument::GeneratePrepostLines).
  // PrepostLine turns the loaded line into an accounting line with its debit,
  // credit and the count of VAT rows it produced; false ends the walk.
  virtual bool PrepostLine(TAcctDocLineRec& line, double& debit, std::int16_t& vatRows, double& credit);
  virtual void PrepostTotals(double debit, double credit);
  virtual void PrepostClosingLines(TAcctDocLineRec& first, TAcctDocLineRec& second);
  virtual bool HasPrepostExtras();
  virtual void WritePrepostLine(std::int32_t n, const TAcctDocLineRec& line, std::uint16_t kind);
  virtual void WritePrepostLineExtra(std::int32_t n, const TAcctDocLineRec& line);
  // ---- after the slots ------------------------------------------------------
  // 62: line n of a pre-posting document as an accounting line and its kind,
  // for TDocument::TakePrepostLines; false skips it (base: false).
  virtual bool ReadPrepostLine(std::int32_t n, TAcctDocLineRec& line, std::uint16_t& kind);
  // 63: the identification under which the notes of the stored version lie
  // (base: the document's stored key).
  virtual str20 StoredNotesKey();

  // ---- data ----------------------------------------------------------------
  TDocument* Owner = nullptr;
  TDocHeader* Header = nullptr;
  TOknoDokladu* Window = nullptr;
  QPointer<TPanelQIR> LinesPanel;
  std::array<QPointer<TPanelQIR>, 13> HeadingPanels{};  // 1..12
  std::vector<QPointer<TRadek>> Rows;                   // Rows[0] unused
  QPointer<QWidget> TotalsPanel;
  tDocIdentParts Identification;
  std::unique_ptr<TWorkSafe> WorkSafe;
  tSoubor* LinesFileRef = nullptr;  // the stored lines; the document's
  tWorkSafeFields RecordFields;
  std::int16_t LoadKeyIndex = 1;
  std::unique_ptr<tSoubor> NotesFile;
  tColumnWidths ColumnWidths{};
  std::array<std::int32_t, 13> ColumnLefts{};
  std::uint16_t Flags = 0;
  std::int32_t LineCount = 0;
  std::int32_t CurrentLine = 1;
  std::int32_t PrepostLimit = 0;
  std::int32_t CreatedRows = 0;
  std::int32_t CountedLines = 0;
  // While SaveLines writes a line: its number in the work file (the
  // written line is renumbered without gaps).
  std::int32_t SavingLine = 0;
  std::int32_t FailingLine = 0;
  std::uint8_t UseVault = 0;
  std::uint8_t NewDocument = 1;
  std::int32_t CurrentRow = 1;
  std::int32_t RowsInUse = 1;

 protected:
  // The current row panel, or null.
  TRadek* CurrentPanel() const { return Row(CurrentRow); }
  // Binds panel `row` to line `line`: loaded (an absent line beyond the
  // count is made empty), shown and refreshed.
  void BindRow(std::int32_t row, std::int32_t line);
  // A progress bar of the document's window, or none.
  std::unique_ptr<TProgressBarPanel> DocumentBar(std::int32_t maximum, std::string_view caption);

 private:
  bool created_ = false;
  void EndWith(bool erase);
  void FocusRow(std::int32_t row);
  // Lays the rows and the totals out on the resized lines panel.
  friend class TOknoDokladu;
  void LinesPanelResized();
  std::vector<std::pair<QPointer<QWidget>, QRect>> rowLayout_;
  QSize panelDesignSize_;
};

// One row panel: named "LINE" + row number, Tag row × 10.
class TRadek : public TPanelQIR {
  Q_OBJECT
 public:
  explicit TRadek(QWidget* parent = nullptr);
  ~TRadek() override;

  // ---- overridable operations, in slot order --------------------------------
  // Builds the panel at row `row` of the lines: number label, focus edit,
  // handlers, colours. The line type's panel adds its fields after it.
  virtual void Init(std::int32_t row, TDocLines& lines, TOknoDokladu& form);
  virtual void AkcePredVstupemDoRadku();
  virtual void BeforeLeave();
  // With the flag on, a panel whose window has no usable field focused
  // focuses its first usable control; the accounting panel also switches
  // its fields on and off by the line.
  virtual void ZakazEditaciPolozek(bool flag);
  // Counts the buffer into the lines' totals, or takes it out.
  virtual void CountInTotals(bool add);

  // ---- operations --------------------------------------------------------
  void Enter();  // the panel gets the focus
  void Leave();  // the panel loses it
  void Click();
  void PaintActive();
  void PaintInactive();
  void ShowRecord(bool reformat);
  void StoreRecord(bool reformat);
  void FocusFirstField();
  void FocusFieldFrom(int tabIndex);
  bool ActivateDefaultControl();
  void SetControlEnabled(QWidget* control, bool enabled);
  // The tab order of a control of the panel: its place among the panel's
  // focusable controls (the focus edit is 0, the fields follow); −1 for a
  // control that is not the panel's.
  int TabOrderOf(const QWidget* control) const;
  // The focusable controls in tab order.
  std::vector<QWidget*> TabControls() const;

  // ---- data ----------------------------------------------------------------
  QWidget* Form = nullptr;
  TLabelQIR* NumberLabel = nullptr;
  QLineEdit* FocusEdit = nullptr;
  TDocLines* Lines = nullptr;
  QPointer<QWidget> DefaultControl;
  std::int32_t LineNumber = 0;
  std::int32_t RowIndex = 0;
  QColor ActiveColor, ActiveTextColor, LineColor, LineTextColor;

  // A left click on the panel.
  void Kliknuti() override;
};

// The tag of a row panel's focus edit.
inline constexpr std::int32_t tgFocusEdit = 6;

}  // namespace qir
