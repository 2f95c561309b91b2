/*
 * Keeps the lines of an accounting document in a work safe (TWorkSafe) and shows a sliding window
 * of them in a fixed set of row panels (TRadek). CurrentLine is the number of a line in the safe,
 * and CurrentRow is the 1-based panel that shows it. RowsInUse counts the panels in use out of
 * CreatedRows. LoadLine and StoreLine move a line between the safe and the buffer the fields are
 * bound to, and a panel's ShowRecord and StoreRecord move it between that buffer and its widgets,
 * so each move stores first and reloads CurrentLine at the end. Create must succeed before any
 * other call, and Done or DoneErase ends the lines. Most slots (LineKeyText, WriteLineOnSave,
 * CheckLine, the notes and prepost hooks) have a neutral base behaviour for derived documents to
 * replace.
 */
#include "documents/DocLines.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <algorithm>

#include "base/Cp1250.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "documents/A_DokOkn.h"
#include "documents/DocNotes.h"
#include "documents/DocWindow.h"
#include "records/Files.h"
#include "ui/Dialog.h"
#include "ui/Progress.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"
#include "ui/Screen.h"
#include "ui/a_Browse.h"

namespace qir {
namespace {

// Height in pixels of each column-heading panel made by CreateColumnHeadings.
constexpr int kHeadingHeight = 21;

// A click on the empty part of the lines panel goes to the lines.
class tPanelClick final : public QObject {
 public:
  // The filter's QObject parent is the panel, so Qt deletes the filter together with the panel.
  tPanelClick(QWidget* panel, TDocLines& lines) : QObject(panel), lines_(lines) {}

 protected:
  // Consumes only left-button presses on the panel itself by returning true, and lets every other
  // event through.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress && watched == parent() &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      lines_.PanelClick();
      return true;
    }
    return false;
  }

 private:
  TDocLines& lines_;
};

// Auto-fill is switched on so that the background colour set by SetWindowColors is actually drawn.
void Paint(QWidget& w, const QColor& background, const QColor& text) {
  w.setAutoFillBackground(true);
  SetWindowColors(w, background, text);
}

// Calls onField for each input field and onCombo for each combo box of the
// panel itself.
template <class FieldFn, class ComboFn>
void ForEachBound(QWidget& panel, FieldFn onField, ComboFn onCombo) {
  // Only direct children are visited, so a field nested in a child container is skipped. The tag
  // picks the kind, and the qobject_cast skips a tagged widget of another class.
  for (QWidget* w : panel.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    const std::int32_t tag = TagOf(w);
    if (tag == tgField) {
      if (auto* field = qobject_cast<TPrvek*>(w)) onField(*field);
    } else if (tag == tgComboBox) {
      if (auto* combo = qobject_cast<TComboBoxQIR*>(w)) onCombo(*combo);
    }
  }
}

// A disabled input gets the disabled colour pair, and an enabled one the normal input pair.
void PaintInput(QWidget& w, bool enabled) {
  if (enabled)
    SetWindowColors(w, ColorTable.InputColor, ColorTable.InputTextColor);
  else
    SetWindowColors(w, ColorTable.DisabledInputColor, ColorTable.DisabledInputTextColor);
}

// The tags FocusFieldFrom accepts as a focus target, including the row's hidden focus edit.
bool IsDataTag(std::int32_t tag) { return tag == tgField || tag == tgComboBox || tag == tgFocusEdit; }

// isHidden checks only the widget's own flag and not its ancestors.
bool IsUsable(const QWidget* w) { return w && !w->isHidden() && w->isEnabled(); }

// The display form of an identification for the bars: series and number.
Str IdentText(const tDocIdentParts& ident) {
  // An identification with zeros everywhere and a blank series counts as none, and the callers
  // then use their captions without an identification.
  if (ident.Year == 0 && ident.Month == 0 && ident.Number == 0 && TrimStr(ident.Series).empty()) return {};
  return FormatDocIdentByMask(FormatDocIdent(ident), "");
}

}  // namespace

// ---------------------------------------------------------------------------
// TDocLines: construction and end

TDocLines::TDocLines() = default;

TDocLines::~TDocLines() {
  // Lines never ended keep their work file; a failed construction erases it.
  if (WorkSafe) created_ ? TWorkSafe::Free(WorkSafe) : TWorkSafe::FreeAndErase(WorkSafe);
  NotesFile.reset();
}

// Resets every field, copies only as many widths as ColumnWidths holds (the rest stay zero) and
// creates the work safe sized for the line record. It then builds the headings, the row panels and
// the totals. On any false return created_ stays false, so the destructor erases the work safe.
bool TDocLines::Create(std::span<const std::uint8_t> columnWidths, TOknoDokladu& window) {
  LineCount = 0;
  CurrentLine = 1;
  CountedLines = 0;
  FailingLine = 0;
  PrepostLimit = 0;
  NewDocument = 1;
  UseVault = 0;
  ColumnWidths = {};
  ColumnLefts = {};
  Flags = 0;
  Owner = nullptr;
  Header = nullptr;
  NotesFile.reset();
  WorkSafe.reset();
  Window = &window;
  std::copy_n(columnWidths.begin(), std::min(columnWidths.size(), ColumnWidths.size()), ColumnWidths.begin());

  const std::int32_t size = LineRecordSize(RecordFields);
  WorkSafe = TWorkSafe::Create(size, RecordFields);
  if (!WorkSafe) {
    Ui().ShowMessage(MessageKind::Error,
                     "Problém při zakládání pracovního souboru pro ukládání řádků dokladu."_w,
                     "Doklad nebude aktivován."_w);
    return false;
  }
  OpenFiles();
  // The filter is owned by the panel, so this allocation needs no delete.
  if (LinesPanel) LinesPanel->installEventFilter(new tPanelClick(LinesPanel, *this));
  HeadingPanels = {};
  CreateColumnHeadings(window);
  const std::int32_t rows = VisibleRowCount();
  // Zero rows come back when LinesPanel is null or lies below the screen's bottom.
  if (rows <= 0) return false;
  // One slot more than rows, because panels are numbered from 1 and Row() never reads slot 0.
  Rows.assign(static_cast<std::size_t>(rows) + 1, nullptr);
  CreatedRows = rows;
  CreateRowPanels(CreatedRows, window);
  CreateTotalsPanel(window);
  if (LinesPanel) {
    // The design size and each row's and the totals' geometry are recorded now, and
    // LinesPanelResized offsets them by the panel's growth.
    panelDesignSize_ = LinesPanel->size();
    rowLayout_.clear();
    for (std::int32_t r = 1; r <= RowPanelCount(); ++r)
      if (TRadek* row = Row(r)) rowLayout_.emplace_back(row, row->geometry());
    if (TotalsPanel && TotalsPanel->parentWidget() == LinesPanel)
      rowLayout_.emplace_back(TotalsPanel, TotalsPanel->geometry());
  }
  created_ = true;
  return true;
}

void TDocLines::EndWith(bool erase) {
  CloseFiles();
  if (!WorkSafe) return;
  erase ? TWorkSafe::FreeAndErase(WorkSafe) : TWorkSafe::Free(WorkSafe);
}

void TDocLines::Done() { EndWith(false); }
void TDocLines::DoneErase() { EndWith(true); }

void TDocLines::LinesPanelResized() {
  if (!LinesPanel || panelDesignSize_.isEmpty()) return;
  // Example: a panel designed at 600x400 is now 700x450, so a 580-wide row becomes 680 wide and
  // the totals' top at 370 moves to 420.
  const int dx = LinesPanel->width() - panelDesignSize_.width();
  const int dy = LinesPanel->height() - panelDesignSize_.height();
  for (const auto& [control, bounds] : rowLayout_) {
    if (!control) continue;
    QRect g = bounds;
    g.setWidth(std::max(1, g.width() + dx));
    // The totals keep to the bottom; the rows keep their tops.
    if (control == TotalsPanel) g.moveTop(g.top() + dy);
    control->setGeometry(g);
  }
}

// ---------------------------------------------------------------------------
// Rows and geometry

TRadek* TDocLines::Row(std::int32_t index) const {
  // Index 0, negatives and anything past the last panel give null, so callers that check for null
  // stay in bounds.
  if (index < 1 || index >= static_cast<std::int32_t>(Rows.size())) return nullptr;
  return Rows[static_cast<std::size_t>(index)].data();
}

std::int32_t TDocLines::RowPanelCount() const {
  // Excludes the unused slot 0 and is never negative.
  return std::max<std::int32_t>(0, static_cast<std::int32_t>(Rows.size()) - 1);
}

int TDocLines::RowHeight() const { return 21; }

std::int32_t TDocLines::VisibleRowCount() const {
  if (!LinesPanel) return 0;
  // Rows of 21 pixels plus a 3-pixel gap from the panel's top to the screen's bottom, plus one.
  // Example: a screen 1080 high with the panel at y 300 gives 780/24 = 32, so 33 rows.
  return (ScreenSize().height() - LinesPanel->y()) / (RowHeight() + 3) + 1;
}

std::int32_t TDocLines::RowsFittingWindow() const {
  TRadek* first = Row(1);
  if (!Owner || !LinesPanel || !first) return 0;
  // The space ends at the totals' top when the totals sit inside the lines panel, otherwise one
  // pixel above the panel's bottom. Example: first row at y 25 and 21 high, totals at y 300:
  // 275/22 = 12 rows, and never fewer than 1.
  const int available = TotalsPanel && TotalsPanel->parentWidget() == LinesPanel
                            ? TotalsPanel->y() - first->y()
                            : LinesPanel->height() - first->y() - 1;
  return std::max(1, available / (first->height() + 1));
}

void TDocLines::FitRowsToCount() {
  if (LineCount == 0) {
    CurrentRow = 1;
    CurrentLine = 1;
  }
  // Example: 50 lines with 33 panels use all 33. An empty document still keeps one row visible for
  // input.
  RowsInUse = std::clamp<std::int32_t>(LineCount, 1, std::max<std::int32_t>(1, CreatedRows));
  for (std::int32_t r = 1; r <= RowPanelCount(); ++r)
    if (TRadek* row = Row(r)) row->setVisible(r <= RowsInUse);
}

void TDocLines::ShowRowsFittingWindow() {
  const std::int32_t n = RowsFittingWindow();
  for (std::int32_t r = 1; r <= RowPanelCount(); ++r)
    if (TRadek* row = Row(r)) row->setVisible(r <= n);
}

// Loads the line so the panel's fields refresh from it. That line stays loaded afterwards, which
// is why callers reload CurrentLine after binding.
void TDocLines::BindRow(std::int32_t row, std::int32_t line) {
  TRadek* panel = Row(row);
  if (!panel) return;
  panel->LineNumber = line;
  LoadLine(line);
  panel->ShowRecord(false);
  RefreshRowPanel(0, line, row);
  panel->setVisible(true);
  if (row == CurrentRow)
    panel->PaintActive();
  else
    panel->PaintInactive();
}

void TDocLines::FocusRow(std::int32_t row) {
  TRadek* panel = Row(row);
  if (!panel) return;
  // Focus moves only when it is outside this panel, so a field the user is in keeps the focus.
  if (!panel->isAncestorOf(QApplication::focusWidget()) && QApplication::focusWidget() != panel)
    panel->FocusFirstField();
}

// ---------------------------------------------------------------------------
// Operations called from outside

void TDocLines::GotoLine(std::int32_t n) {
  if (n < 1 || n > CreatedRows) return;
  TRadek* panel = Row(n);
  if (!panel) return;
  CurrentRow = n;
  CurrentLine = n;
  panel->LineNumber = n;
  panel->NumberLabel->setToolTip(QStr(LineStatusText()));
  panel->ShowRecord(false);
  panel->setVisible(true);
  if (RowsInUse < n) RowsInUse = n;
}

// Makes line n current in the given panel without loading the line or repainting.
void TDocLines::SetCurrent(std::int32_t n, std::int32_t row) {
  TRadek* panel = Row(row);
  if (!panel) return;
  CurrentRow = row;
  CurrentLine = n;
  panel->LineNumber = n;
  panel->ShowRecord(false);
  panel->NumberLabel->setToolTip(QStr(LineStatusText()));
}

// Stores the current panel, with the focused real field reformatted. Only a line that is to be
// saved moves the cursor on, and an empty line stays current.
void TDocLines::LeaveLine() {
  TRadek* panel = CurrentPanel();
  if (!panel) return;
  panel->StoreRecord(true);
  StoreLine(CurrentLine);
  panel->ShowRecord(false);
  if (IsLineToSave(CurrentLine)) {
    // One row down at a time (a new line at the end) until a line that may be
    // entered; a line with data there gets an empty line in its place.
    std::int32_t row = CurrentRow;
    // The guard bounds the walk to the largest line number the work safe allows, even if no line
    // is ever enterable.
    for (std::int32_t guard = 0; guard <= TWorkSafe::kMaxNumber; ++guard) {
      if (row < RowsInUse) {
        ++row;
        CurrentRow = row;
        CurrentLine = Row(row)->LineNumber;
      } else {
        AppendLine(row);
      }
      if (IsLineEnterable(CurrentLine)) break;
    }
    // The landed line holds data, so an empty line is inserted in its place and that data moves
    // one line down.
    if (IsLineToSave(CurrentLine)) InsertLine(CurrentRow);
    LoadLine(CurrentLine);
  }
  FocusRow(CurrentRow);
}

// Like LeaveLine, but it always moves one row down (appending at the last row in use) whether or
// not the current line holds data.
void TDocLines::NextLine() {
  TRadek* panel = CurrentPanel();
  if (!panel) return;
  panel->StoreRecord(true);
  StoreLine(CurrentLine);
  panel->ShowRecord(false);
  std::int32_t row = CurrentRow;
  if (row < RowsInUse) {
    CurrentRow = row + 1;
    CurrentLine = Row(CurrentRow)->LineNumber;
  } else {
    AppendLine(row);
  }
  if (IsLineToSave(CurrentLine)) InsertLine(CurrentRow);
  LoadLine(CurrentLine);
  FocusRow(CurrentRow);
}

std::unique_ptr<TProgressBarPanel> TDocLines::DocumentBar(std::int32_t maximum, std::string_view caption) {
  // The owner's bar comes first, then the window's. With neither the result is null, and every
  // caller checks before stepping.
  if (Owner) return Owner->CreateProgressBar(maximum, caption);
  if (Window) return Window->CreateProgressBar(maximum);
  return nullptr;
}

void TDocLines::RecalcTotals() {
  TRadek* first = Row(1);
  if (!first) return;
  std::unique_ptr<TProgressBarPanel> bar;
  // A bar appears only above 99 lines.
  if (LineCount > 99) bar = DocumentBar(LineCount, "obnova součtů"_w);
  ClearTotals();
  for (std::int32_t n = 1; n <= LineCount; ++n) {
    if (bar) bar->Step();
    LoadLine(n);
    // Row 1 serves only as the object whose CountInTotals is called once for each loaded line.
    first->CountInTotals(true);
  }
  ShowTotals();
  LoadLine(CurrentLine);
  if (bar) bar->Done();
}

void TDocLines::ScrollBy(std::int32_t n) {
  std::int32_t row = CurrentRow;
  // The sign picks the direction, and zero moves nothing.
  if (n < 0)
    ScrollUp(-n, row);
  else if (n > 0)
    ScrollDown(n, row);
}

void TDocLines::ScrollDown(std::int32_t n, std::int32_t& row) {
  TRadek* panel = Row(row);
  if (!panel) return;
  panel->StoreRecord(false);
  StoreLine(CurrentLine);
  std::int32_t target = CurrentLine + std::max<std::int32_t>(n, 0);
  while (target > CurrentLine && !LoadLine(target)) --target;
  // No line below the current one exists, so the view stays as it was and the current line is
  // reloaded.
  if (target <= CurrentLine) {
    LoadLine(CurrentLine);
    return;
  }
  const std::int32_t newRow = std::min(row + (target - CurrentLine), CreatedRows);
  CurrentLine = target;
  CurrentRow = newRow;
  for (std::int32_t r = newRow; r >= 1; --r) BindRow(r, target - (newRow - r));
  RowsInUse = std::max(RowsInUse, newRow);
  LoadLine(CurrentLine);
  row = newRow;
  Row(row)->setFocus(Qt::OtherFocusReason);
  if (Window) Window->SyncFocus();
}

void TDocLines::ScrollUp(std::int32_t n, std::int32_t& row) {
  TRadek* panel = Row(row);
  if (!panel) return;
  panel->StoreRecord(false);
  StoreLine(CurrentLine);
  if (CurrentLine <= 1) return;
  const std::int32_t newLine = std::max<std::int32_t>(1, CurrentLine - std::max<std::int32_t>(n, 0));
  const std::int32_t newRow = std::max<std::int32_t>(1, row - (CurrentLine - newLine));
  CurrentLine = newLine;
  CurrentRow = newRow;
  std::int32_t line = newLine;
  for (std::int32_t r = newRow; r <= CreatedRows; ++r, ++line) {
    if (!LoadLine(line)) break;
    BindRow(r, line);
    RowsInUse = std::max(RowsInUse, r);
  }
  LoadLine(CurrentLine);
  row = newRow;
  Row(row)->setFocus(Qt::OtherFocusReason);
  if (Window) Window->SyncFocus();
}

void TDocLines::AppendLine(std::int32_t& row) {
  if (TRadek* panel = Row(row)) {
    panel->StoreRecord(false);
    StoreLine(CurrentLine);
  }
  // A number past LineCount starts as a cleared line, and an existing one is loaded.
  const auto takeLine = [this](std::int32_t n) {
    if (n > LineCount)
      ClearLine(n);
    else
      LoadLine(n);
  };
  // A free panel is left: the next line goes into it without scrolling.
  if (RowsInUse < CreatedRows) {
    const std::int32_t next = RowsInUse + 1;
    ++CurrentLine;
    takeLine(CurrentLine);
    CurrentRow = next;
    RowsInUse = next;
    BindRow(next, CurrentLine);
    row = next;
    Row(next)->setFocus(Qt::OtherFocusReason);
    if (Window) Window->SyncFocus();
    return;
  }
  // All panels are in use: the window's entry check may refuse, and then nothing moves.
  if (Window && !Window->EnterCheck(true, false)) return;
  const std::int32_t oldLine = CurrentLine;
  const std::int32_t first = Row(1)->LineNumber + 1;
  const std::int32_t newLast = first + CreatedRows - 1;
  takeLine(newLast);
  const bool wasLast = row == CreatedRows;
  CurrentRow = CreatedRows;
  CurrentLine = newLast;
  for (std::int32_t r = 1; r <= CreatedRows; ++r) BindRow(r, first + r - 1);
  RowsInUse = CreatedRows;
  if (!wasLast) LoadLine(oldLine);
  LoadLine(CurrentLine);
  row = CreatedRows;
  Row(row)->setFocus(Qt::OtherFocusReason);
  if (Window) Window->SyncFocus();
}

void TDocLines::InsertLine(std::int32_t row) {
  TRadek* panel = Row(row);
  if (!panel) return;
  // Stores the row's edits before shifting. LineCount itself is not changed here.
  const std::int32_t at = panel->LineNumber;
  LoadLine(at);
  panel->StoreRecord(false);
  StoreLine(at);
  for (std::int32_t n = LineCount; n >= at; --n) {
    LoadLine(n);
    StoreLine(n + 1);
  }
  ClearLine(at);
  if (RowsInUse < CreatedRows) ++RowsInUse;
  CurrentLine = at;
  CurrentRow = row;
  for (std::int32_t r = row; r <= RowsInUse; ++r) BindRow(r, at + (r - row));
  LoadLine(CurrentLine);
}

bool TDocLines::IsLineEnterable(std::int32_t) { return true; }

void TDocLines::DeleteLine(std::int32_t& row) { DeleteCurrentLine(row); }

void TDocLines::DeleteCurrentLine(std::int32_t& row) {
  TRadek* panel = Row(row);
  if (!panel) return;
  LoadLine(CurrentLine);
  panel->StoreRecord(false);
  StoreLine(CurrentLine);
  const std::int32_t deleted = CurrentLine;
  const std::int32_t firstShown = Row(1)->LineNumber;
  // Every line after the deleted one moves down one number, and the now-spare last number is
  // handed to TWorkSafe::Reset.
  for (std::int32_t n = deleted + 1; n <= LineCount; ++n) {
    LoadLine(n);
    StoreLine(n - 1);
  }
  TWorkSafe::Reset(WorkSafe, LineCount);
  LineCount = std::max<std::int32_t>(0, LineCount - 1);

  CurrentLine = std::clamp<std::int32_t>(deleted, 1, std::max<std::int32_t>(1, LineCount));
  if (RowsInUse <= 1) {
    RowsInUse = 1;
    row = 1;
    Row(1)->LineNumber = CurrentLine;
  } else {
    // The rows keep showing lines from the first shown on; the row left
    // without a line is hidden.
    if (firstShown + RowsInUse - 1 > LineCount) {
      if (TRadek* freed = Row(RowsInUse)) freed->hide();
      --RowsInUse;
    }
    row = std::clamp<std::int32_t>(CurrentLine - firstShown + 1, 1, RowsInUse);
    for (std::int32_t r = 1; r <= RowsInUse; ++r) Row(r)->LineNumber = firstShown + r - 1;
  }
  CurrentRow = row;
  LoadLine(CurrentLine);
  if (TRadek* current = Row(row)) {
    // The row shows the line that moved up before the focus leaves its
    // field: a field that stores on leaving stores that line, not the
    // deleted one.
    current->ShowRecord(false);
    current->setFocus(Qt::OtherFocusReason);
    if (Window) Window->SyncFocus();
  }
  ShowAllRows();
  // The totals are rebuilt from all lines instead of subtracting the deleted one.
  RecalcTotals();
}

// The base takes over nothing, so CopyFromLineAbove copies the control itself.
bool TDocLines::TakeOverFromRow(std::int32_t, int) { return false; }

void TDocLines::CopyLineAbove(std::int32_t row) {
  TRadek* panel = Row(row);
  if (!panel) return;
  const std::int32_t line = panel->LineNumber;
  if (line < 2) return;
  LoadLine(line);
  panel->StoreRecord(false);
  // The old content must leave the totals while it is still in the buffer, before line − 1
  // replaces it.
  panel->CountInTotals(false);
  CurrentLine = line;
  LoadLine(line - 1);
  ClearLineState();
  // Line − 1's data is stored under this line's number, replacing all of its content.
  StoreLine(line);
  panel->ShowRecord(true);
  RefreshRowPanel(0, line, row);
  panel->PaintActive();
  panel->CountInTotals(true);
  ShowTotals();
}

void TDocLines::ClearLineState() {}

void TDocLines::CopyFromLineAbove(std::int32_t row, int tabOrder, std::string_view controlName) {
  TRadek* panel = Row(row);
  if (!panel || panel->LineNumber < 2) return;
  const std::int32_t line = panel->LineNumber;
  LoadLine(line);
  panel->StoreRecord(false);
  StoreLine(line);
  // A derived class that handled the copy returns true, and nothing else is done.
  if (TakeOverFromRow(row, tabOrder)) return;
  const QString name = QStr(controlName);
  QWidget* target = panel->findChild<QWidget*>(name);
  if (!target) return;
  // The row above shows line − 1, so the value is copied from its widget as displayed.
  if (row > 1) {
    QWidget* source = Row(row - 1) ? Row(row - 1)->findChild<QWidget*>(name) : nullptr;
    if (auto* field = qobject_cast<TPrvek*>(target); field && qobject_cast<TPrvek*>(source)) {
      field->ShowText(qobject_cast<TPrvek*>(source)->Text());
      field->Normalize();
    } else if (auto* combo = qobject_cast<QComboBox*>(target); combo && qobject_cast<QComboBox*>(source)) {
      combo->setCurrentIndex(qobject_cast<QComboBox*>(source)->currentIndex());
    }
    return;
  }
  // The first row: the line above comes from the work safe through the
  // buffer the control is bound to.
  LoadLine(line - 1);
  if (auto* field = qobject_cast<TPrvek*>(target)) {
    field->Refresh();
    field->Normalize();
  } else if (auto* combo = qobject_cast<TComboBoxQIR*>(target)) {
    combo->SetDataDoItemIndex();
  }
  LoadLine(line);
}

void TDocLines::ShowAllRows() {
  RowsInUse = std::min(RowsInUse, CreatedRows);
  // Hidden rows are skipped. The current row also gets ZakazEditaciPolozek(true), which moves
  // focus onto an editable field when it is not on one.
  for (std::int32_t r = 1; r <= RowsInUse; ++r) {
    TRadek* panel = Row(r);
    if (!panel || panel->isHidden()) continue;
    LoadLine(panel->LineNumber);
    panel->ShowRecord(false);
    panel->ZakazEditaciPolozek(r == CurrentRow);
    r == CurrentRow ? panel->PaintActive() : panel->PaintInactive();
  }
  LoadLine(CurrentLine);
}

void TDocLines::PanelClick() {
  // The row is clamped into the rows in use before it is used, so a stale CurrentRow is pulled
  // back into range.
  CurrentRow = std::clamp<std::int32_t>(CurrentRow, 1, std::max<std::int32_t>(1, RowsInUse));
  TRadek* panel = CurrentPanel();
  if (!panel) return;
  panel->setFocus(Qt::MouseFocusReason);
  if (Window) Window->SyncFocus();
  // Editing focus goes into the first field only for a writable document in a valid window.
  if (!IsReadOnly() && Window && Window->Valid) {
    ScrollBy(0);
    panel->FocusFirstField();
  }
}

void TDocLines::EndLoad() {
  const std::int32_t shown = std::min(LineCount, CreatedRows);
  CurrentRow = 1;
  for (std::int32_t r = 1; r <= shown; ++r) BindRow(r, r);
  LoadNotes();
  FitRowsToCount();
  LoadLine(1);
  SetCurrent(1, 1);
}

// ---------------------------------------------------------------------------
// Slots with a base behaviour

void TDocLines::SetFlags(std::uint16_t flags) { Flags = flags; }
// Either of the two flags makes the lines read-only.
bool TDocLines::IsReadOnly() const { return (Flags & (dfViewOnly | dfReadOnlySavable)) != 0; }

void TDocLines::ColumnHeadings(tColumnHeadings& headings) { headings = {}; }
// Also the start key of LoadDocument's walk (called with 0).
Str TDocLines::LineKeyText(std::int32_t) { return {}; }
bool TDocLines::WriteLineOnSave(std::int32_t) { return false; }
bool TDocLines::LoadStoredLine(std::int32_t) { return false; }
tSoubor* TDocLines::LinesFile() { return LinesFileRef; }

bool TDocLines::LoadDocument(std::string_view identifier) {
  NewDocument = 0;
  tSoubor* file = LinesFile();
  // Fails only when the lines file is missing or not open. A document with no matching records
  // loads with zero lines and gives true.
  if (!file || !file->Opened) return false;
  CurrentLine = 0;
  const Str id(identifier.substr(0, 20));
  Str shown = id;
  // A 15-character identifier is shown through the identification mask, a 16-character one without
  // its first character, and anything else as it is.
  if (id.size() == 15)
    shown = FormatDocIdentByMask(id, "");
  else if (id.size() == 16)
    shown = Str(id.view().substr(1));
  const Str caption = "Probíhá načtení dokladu "_w + shown;

  // The progress: in the buttons of the list that opened the document, on
  // the window, or in a wait window with STOP.
  std::unique_ptr<TProgressBarPanel> bar;
  std::unique_ptr<TProgressWindow> wait;
  QWidget* owner = Window ? Window->OwnerWindow.data() : nullptr;
  if (auto* list = qobject_cast<TBrowser*>(owner))
    bar = list->CreateProgressBarInButtons(LineCount, caption);
  else if (qobject_cast<TOknoDokladu*>(owner))
    bar = static_cast<TOknoDokladu*>(owner)->CreateProgressBar(LineCount);
  else
    wait = TProgressWindow::InitWait(LineCount, caption, {}, true);

  // The walk starts at the document's prefix and keeps to the records whose
  // key, less the line number, is the identifier's.
  const Str head = TrimRightStr(CollationKey(id, 20));
  Str key = LineKeyText(0);
  std::int32_t recNo = 0;
  std::int32_t loaded = 0;
  bool found = file->SearchKey(LoadKeyIndex, recNo, key);
  while (found) {
    const std::string_view k = key.view();
    if (k.size() < 5 || TrimRightStr(k.substr(0, k.size() - 5)) != head) break;
    // Only records that the derived LoadStoredLine accepts become lines, and they are numbered 1,
    // 2, … in key order.
    if (LoadStoredLine(recNo)) {
      ++loaded;
      CurrentLine = loaded;
      if (bar) bar->Step();
      if (wait) wait->Step();
      StoreLine(loaded);
    }
    found = file->NextKey(LoadKeyIndex, recNo, key);
  }
  LineCount = loaded;
  RecalcTotals();
  if (bar) bar->Done();
  if (wait) wait->Done();
  CurrentLine = 1;
  if (Window) Window->update();
  NewDocument = 1;
  return true;
}

bool TDocLines::CheckDocument() {
  if (LineCount == 0) {
    ShowErrorBlocking("Ukládání prázdného dokladu není povoleno !"_w);
    return false;
  }
  CountedLines = 0;
  FailingLine = 0;
  if (Owner)
    Owner->SetFlags(Owner->Flags & ~dfLineChecksOff);
  else
    Flags &= ~dfLineChecksOff;
  BeforeCheck();
  const Str ident = IdentText(Identification);
  auto bar =
      DocumentBar(LineCount, ident.empty() ? Str("Probíhá kontrola") : "Probíhá kontrola dokladu "_w + ident);
  bool ok = true;
  for (std::int32_t n = 1; n <= LineCount; ++n) {
    if (bar) bar->Step();
    // Stops at the first failing line. BalanceCheck runs only when every line passed.
    if (!CheckLine(n)) {
      FailingLine = n;
      ok = false;
      break;
    }
  }
  if (ok) ok = BalanceCheck();
  if (bar) bar->Done();
  // No failing line and no line counted means nothing would be saved. A failed BalanceCheck with
  // counted lines is not reported here.
  if (FailingLine == 0 && CountedLines == 0) {
    ShowErrorBlocking("Ukládání prázdného dokladu není povoleno !"_w);
    return false;
  }
  LoadLine(CurrentLine);
  if (Window) Window->update();
  if (FailingLine != 0) {
    ScrollBy(FailingLine - CurrentLine);
    if (TRadek* panel = CurrentPanel()) panel->FocusFirstField();
  }
  CountedLines = 0;
  return ok;
}

bool TDocLines::CheckLine(std::int32_t n) {
  // The base counts the lines to be saved and never fails.
  if (IsLineToSave(n)) ++CountedLines;
  return true;
}

bool TDocLines::SaveLines() {
  const Str ident = IdentText(Identification);
  auto bar = DocumentBar(LineCount,
                         ident.empty() ? Str("Probíhá ukládání ") : "Probíhá ukládání dokladu "_w + ident);
  CountedLines = 0;
  std::int32_t k = 0;
  bool ok = true;
  for (std::int32_t n = 1; n <= LineCount && ok; ++n) {
    if (bar) bar->Step();
    if (!IsLineToSave(n)) continue;
    SavingLine = n;
    ok = WriteLineOnSave(++k);
  }
  if (bar) bar->Done();
  SavingLine = 0;
  // Gives the number of written lines, or 0 after a failure.
  CountedLines = ok ? k : 0;
  LoadLine(CurrentLine);
  return ok;
}

void TDocLines::BeforeCheck() {}
bool TDocLines::BalanceCheck() { return true; }

std::uint8_t TDocLines::NotesKind() { return 0x7F; }
str20 TDocLines::NotesKey() { return {}; }
// The key the document was stored under; empty without an owner.
str20 TDocLines::StoredNotesKey() { return Owner ? str20(Owner->StoredKey) : str20(); }

void TDocLines::EditLineNotes() {
  std::string text;
  GetLineNoteText(CurrentLine, text);
  double discount = 0;
  // The text is written back only when the editor reports a change, and AfterEditNotes runs in
  // both cases.
  if (EditNotes(text, discount, "00000000000000000000", CurrentLine, NotesEditorOptions(), NotesReadOnly()))
    SetLineNoteText(CurrentLine, text);
  AfterEditNotes();
}

void TDocLines::AfterEditNotes() {}
bool TDocLines::NotesReadOnly() const {
  return (Flags & (dfReadOnlySavable | dfViewOnly)) != 0 || IsReadOnly();
}

bool TDocLines::SaveNotes() {
  // No notes file means there is nothing to save, which counts as success.
  if (!NotesFile) return true;
  auto bar = DocumentBar(LineCount, "Probíhá ukládání poznámek "_w);
  const str20 key = NotesKey();
  // The old notes go inside the save's change: a failure keeps them.
  bool ok = true;
  // Notes under the stored key are removed only for a stored document that is not
  // dfReadOnlySavable, then those under the current key. Every step stops at the first failure.
  if (Owner && !Owner->StoredKey.empty() && !(Flags & dfReadOnlySavable))
    ok = DeleteNotesOfIdent(*NotesFile, StoredNotesKey());
  if (ok) ok = DeleteNotesOfIdent(*NotesFile, key);
  std::int32_t k = 0;
  for (std::int32_t n = 1; n <= LineCount && ok; ++n) {
    if (bar) bar->Step();
    if (!IsLineToSave(n)) continue;
    // Notes take the same consecutive numbers SaveLines gives the lines, and the document note is
    // written as number 0.
    ++k;
    std::string text;
    GetLineNoteText(n, text);
    ok = WriteNoteRecords(*NotesFile, key, k, text);
  }
  if (ok && Window) ok = WriteNoteRecords(*NotesFile, key, 0, Window->DocumentNote());
  if (bar) bar->Done();
  LoadLine(CurrentLine);
  return ok;
}

void TDocLines::LoadNotes() {
  if (!NotesFile) return;
  const str20 key = NotesKey();
  const Str head = CollationKey(key, 20);
  // Notes of invoices shown read-only number their lines from 0.
  const std::uint8_t kind = NotesKind() & 0x7F;
  const std::int32_t shift = IsReadOnly() && (kind == 4 || kind == 6) ? 1 : 0;
  std::int32_t group = -1;
  std::string text;
  // Number 0 is the document note, and any other number is a line note placed on that line.
  const auto flush = [&] {
    if (group < 0) return;
    const std::int32_t n = group + shift;
    if (n == 0) {
      if (Window) Window->SetDocumentNote(text);
    } else {
      LoadLine(n);
      SetLineNoteText(n, text);
      GotoLine(n);
    }
  };
  Str found = head;
  std::int32_t recNo = 0;
  for (bool more = NotesFile->SearchKey(1, recNo, found); more && found.view().substr(0, 20) == head.view();
       more = NotesFile->NextKey(1, recNo, found)) {
    TNoteRecord note{};
    // An unreadable record ends the walk, and the group gathered so far is still applied by the
    // flush after the loop.
    if (!NotesFile->GetRec(recNo, &note)) break;
    // Consecutive records with the same line number form one text joined by CRLF, and an empty
    // description adds a single space.
    if (note.Radek != group) {
      flush();
      group = note.Radek;
      text.clear();
    } else {
      text += "\r\n";
    }
    text += note.Popis.empty() ? std::string_view(" ") : note.Popis.view();
  }
  flush();
}

str2 TDocLines::NotesEditorOptions() { return str2("\x01"); }

// The base keeps no note text of its own: it loads the line and returns nothing, and
// SetLineNoteText only stores the line.
void TDocLines::GetLineNoteText(std::int32_t n, std::string& text) {
  text.clear();
  LoadLine(n);
}

void TDocLines::SetLineNoteText(std::int32_t n, const std::string&) { StoreLine(n); }

void TDocLines::CopyDocument() {}
bool TDocLines::OpenFiles() {
  // OpenNotesFile's result is kept as it is. SaveNotes and LoadNotes check NotesFile for null, and
  // the call gives true in every case.
  NotesFile = OpenNotesFile(NotesKind());
  return true;
}
void TDocLines::CloseFiles() { NotesFile.reset(); }
void TDocLines::RefreshRowPanel(int, std::int32_t, std::int32_t) {}

void TDocLines::CreateColumnHeadings(TOknoDokladu&) {
  if (!LinesPanel) return;
  tColumnHeadings headings{};
  ColumnHeadings(headings);
  int left = 2;
  TPanelQIR* last = nullptr;
  // Columns from 1 up to 12 stop at the first zero width. Each heading is ColumnWidths[i] grid
  // steps plus 8 pixels wide, the next one starts a pixel further, and ColumnLefts keeps the left
  // edge less 3.
  for (std::size_t i = 1; i <= 12 && ColumnWidths[i] != 0; ++i) {
    auto* panel = new TPanelQIR(LinesPanel);
    const int width = ColumnWidths[i] * kGridColumn + 8;
    panel->setGeometry(left, 2, width, kHeadingHeight);
    panel->setText(QStr(headings[i]));
    Paint(*panel, ColorTable.PanelColor, ColorTable.PanelTextColor);
    panel->show();
    HeadingPanels[i] = panel;
    ColumnLefts[i] = left - 3;
    left += width + 1;
    last = panel;
  }
  // Only the last heading is trimmed to fit the panel, to at least 1 pixel wide.
  if (last && last->x() + last->width() > LinesPanel->width())
    last->resize(std::max(1, LinesPanel->width() - last->x()), last->height());
}

void TDocLines::CreateTotalsPanel(TOknoDokladu&) {}
Str TDocLines::LineStatusText() { return {}; }
bool TDocLines::KeyDispatcher(std::int32_t&, int&, Qt::KeyboardModifiers&) { return false; }
bool TDocLines::KeyFilter(std::int32_t&, int&, Qt::KeyboardModifiers&) { return false; }
void TDocLines::ClearTotals() {}
void TDocLines::ShowTotals() {}

bool TDocLines::PrepostLine(TAcctDocLineRec& line, double& debit, std::int16_t& vatRows, double& credit) {
  // The base has no prepost line: every output is cleared, vatRows is −1 and the result is false.
  line = {};
  debit = 0;
  credit = 0;
  vatRows = -1;
  return false;
}

void TDocLines::PrepostTotals(double, double) {}

void TDocLines::PrepostClosingLines(TAcctDocLineRec& first, TAcctDocLineRec& second) {
  first = {};
  second = {};
}

bool TDocLines::HasPrepostExtras() { return false; }
void TDocLines::WritePrepostLine(std::int32_t, const TAcctDocLineRec&, std::uint16_t) {}
void TDocLines::WritePrepostLineExtra(std::int32_t, const TAcctDocLineRec&) {}
bool TDocLines::ReadPrepostLine(std::int32_t, TAcctDocLineRec&, std::uint16_t&) { return false; }

// ---------------------------------------------------------------------------
// TRadek

TRadek::TRadek(QWidget* parent) : TPanelQIR(parent) {
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  SetBevelOuter(0);
}

TRadek::~TRadek() = default;

// LineNumber and RowIndex both start as the row index. LineNumber later follows the bound line,
// while RowIndex stays the panel's position.
void TRadek::Init(std::int32_t row, TDocLines& lines, TOknoDokladu& form) {
  Form = &form;
  Lines = &lines;
  LineNumber = row;
  RowIndex = row;
  // The name carries the row index, and the tag is row × 10.
  setObjectName(QStringLiteral("LINE%1").arg(row));
  SetTag(this, row * 10);
  setText(QString());
  setToolTip(QString());

  NumberLabel = new TLabelQIR(this);
  NumberLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  NumberLabel->setGeometry(1, 3, lines.ColumnWidths[1] * kGridColumn + 4, 18);
  NumberLabel->setToolTip(QStr("řádek dokladu"_w));
  UseDialogFont(*NumberLabel);

  // A 1×1 disabled, read-only edit tagged tgFocusEdit. Click focuses it only once something
  // enables it.
  FocusEdit = new QLineEdit(this);
  FocusEdit->setObjectName(QStringLiteral("KLEP%1").arg(row));
  FocusEdit->setFrame(false);
  FocusEdit->setGeometry(0, 0, 1, 1);
  FocusEdit->setEnabled(false);
  FocusEdit->setReadOnly(true);
  SetTag(FocusEdit, tgFocusEdit);

  ActiveColor = ColorTable.ActiveLineColor;
  ActiveTextColor = ColorTable.ActiveLineTextColor;
  LineColor = ColorTable.LineColor;
  LineTextColor = ColorTable.LineTextColor;
  PaintInactive();
}

void TRadek::AkcePredVstupemDoRadku() {}
void TRadek::BeforeLeave() {}
void TRadek::CountInTotals(bool) {}

// Works only for true. When the form's focus is not on a visible enabled field, a combo or a
// control tagged above 1000, focus goes to the first usable field from the active control's place
// in TabControls, or from 0 when that control is not one of them.
void TRadek::ZakazEditaciPolozek(bool flag) {
  if (!flag || !Form) return;
  QWidget* active = Form->focusWidget();
  const std::int32_t tag = TagOf(active);
  const bool usable = active && active->isVisible() && active->isEnabled() &&
                      (tag == tgField || tag == tgComboBox || tag > 1000);
  if (usable) return;
  FocusFieldFrom(std::max(0, TabOrderOf(active)));
}

void TRadek::Enter() {
  if (!Lines) return;
  // The line is made current and loaded before the hook and the redisplay run, so both see this
  // row's line.
  Lines->CurrentLine = LineNumber;
  Lines->LoadLine(LineNumber);
  AkcePredVstupemDoRadku();
  NumberLabel->setToolTip(QStr(Lines->LineStatusText()));
  Lines->CurrentRow = RowIndex;
  ShowRecord(false);
  ZakazEditaciPolozek(true);
  PaintActive();
}

void TRadek::Leave() {
  if (!Lines) return;
  // Loading first makes StoreRecord write into this row's line rather than whatever the buffer
  // held. BeforeLeave may still adjust the data before it is stored.
  Lines->LoadLine(LineNumber);
  StoreRecord(false);
  BeforeLeave();
  Lines->StoreLine(LineNumber);
  ShowRecord(false);
  NumberLabel->setToolTip(QStr(Lines->LineStatusText()));
  ZakazEditaciPolozek(false);
  PaintInactive();
}

void TRadek::Kliknuti() { Click(); }

void TRadek::Click() {
  // An enabled focus edit takes the click's focus; otherwise the panel does and the first usable
  // field gets the focus.
  if (FocusEdit && FocusEdit->isEnabled()) {
    FocusEdit->setFocus(Qt::MouseFocusReason);
  } else {
    setFocus(Qt::MouseFocusReason);
    FocusFirstField();
  }
  if (auto* dialog = qobject_cast<TDialogQIR*>(Form)) dialog->SyncFocus();
}

void TRadek::PaintActive() {
  Paint(*this, ActiveColor, ActiveTextColor);
  ForEachBound(
      *this,
      [](TPrvek& field) {
        // Fields named with the POZN prefix show in the info colours; other fields and combos show
        // enabled or disabled colours.
        if (field.objectName().startsWith(QStringLiteral("POZN")))
          SetWindowColors(field, ColorTable.InfoColor, ColorTable.InfoTextColor);
        else
          PaintInput(field, field.isEnabled());
      },
      [](TComboBoxQIR& combo) { PaintInput(combo, combo.isEnabled()); });
}

void TRadek::PaintInactive() {
  Paint(*this, LineColor, LineTextColor);
  // The inactive row paints every input in the enabled colours, whatever their state.
  ForEachBound(
      *this, [](TPrvek& field) { PaintInput(field, true); },
      [](TComboBoxQIR& combo) { PaintInput(combo, true); });
}

void TRadek::ShowRecord(bool reformat) {
  NumberLabel->setText(QString::number(LineNumber));
  QWidget* active = Form ? Form->focusWidget() : nullptr;
  ForEachBound(
      *this,
      [&](TPrvek& field) {
        field.Refresh();
        // With reformat, only the focused real field is normalised.
        if (reformat && field.DataType == dtReal && &field == active) field.Normalize();
      },
      [](TComboBoxQIR& combo) { combo.SetDataDoItemIndex(); });
  if (Lines) {
    const QString hint = QStr(Lines->LineStatusText());
    NumberLabel->setToolTip(hint);
    // The panel's own tooltip follows the status text only when it already has one.
    if (!toolTip().isEmpty()) setToolTip(hint);
  }
}

void TRadek::StoreRecord(bool reformat) {
  NumberLabel->setText(QString::number(LineNumber));
  QWidget* active = Form ? Form->focusWidget() : nullptr;
  ForEachBound(
      *this,
      [&](TPrvek& field) {
        // The focused real field is rewritten as its parsed Czech number formatted to the field's
        // length and decimals before TextToData takes its text.
        if (reformat && field.DataType == dtReal && &field == active)
          field.ShowText(TrimStr(FormatAmount(field.Length, field.Decimals, StrToRealCz(field.Text()))));
        field.TextToData(field.Text());
      },
      [](TComboBoxQIR& combo) { combo.SetItemIndexDoData(); });
  if (Lines) NumberLabel->setToolTip(QStr(Lines->LineStatusText()));
}

std::vector<QWidget*> TRadek::TabControls() const {
  std::vector<QWidget*> out;
  // Direct children that are line edits, combo boxes or buttons, in findChildren order. Their
  // indices are the tab positions used by TabOrderOf and FocusFieldFrom.
  for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractButton*>(w))
      out.push_back(w);
  return out;
}

int TRadek::TabOrderOf(const QWidget* control) const {
  const auto controls = TabControls();
  const auto it = std::find(controls.begin(), controls.end(), control);
  return it == controls.end() ? -1 : static_cast<int>(it - controls.begin());
}

void TRadek::FocusFirstField() { FocusFieldFrom(0); }

void TRadek::FocusFieldFrom(int tabIndex) {
  const auto controls = TabControls();
  const auto pick = [&](int from) -> QWidget* {
    for (int i = std::max(0, from); i < static_cast<int>(controls.size()); ++i)
      if (IsDataTag(TagOf(controls[i])) && IsUsable(controls[i])) return controls[i];
    return nullptr;
  };
  // The search runs from the given position and then wraps to 0; with no usable data control the
  // focus stays where it is.
  QWidget* target = pick(tabIndex);
  if (!target) target = pick(0);
  if (!target) return;
  target->setFocus(Qt::OtherFocusReason);
  if (auto* dialog = qobject_cast<TDialogQIR*>(Form)) dialog->SyncFocus();
}

bool TRadek::ActivateDefaultControl() {
  // False without a default control or a form, or when the default already has focus; otherwise
  // the form moves focus on and the result is true.
  if (!DefaultControl || !Form || Form->focusWidget() == DefaultControl) return false;
  FocusNextControl(*Form);
  return true;
}

void TRadek::SetControlEnabled(QWidget* control, bool enabled) {
  if (!control) return;
  // Before a focused control is disabled, focus goes to the default control.
  if (!enabled && Form && Form->focusWidget() == control && DefaultControl) DefaultControl->setFocus();
  control->setEnabled(enabled);
  // The message appears when the widget's disabled attribute did not come out as requested. An
  // enabled control is also made visible.
  if (control->testAttribute(Qt::WA_Disabled) == enabled) {
    Str text = "Neprovedlo se \"Nastav\" v metode ZakazEditaciPolozek."_w;
    if (DefaultControl) text += " " + StrOf(DefaultControl->objectName());
    ShowErrorMessage(text);
  }
  if (enabled) control->setVisible(true);
}

}  // namespace qir
