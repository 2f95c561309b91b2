/*
 * Shows a modal three-column table of a document's hot keys and prints it as a boxed listing.
 * ShowDocumentHotKeys builds and centres the window with one empty row. The caller fills rows with
 * AddKey, which always leaves a fresh empty row after the filled one. RemoveLastRow then drops
 * that trailing row, styles the first row as a heading, runs the window modally and destroys it.
 * While the window is shown, Escape and F4 are handled both on the window itself and, through an
 * event filter, on the grid.
 */
#include "ui/HotKeys.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>

#include "base/CodePage.h"
#include "base/Cp1250.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "ui/Bmp.h"
#include "ui/Fonts.h"
#include "ui/Keys.h"
#include "ui/ListingPort.h"
#include "ui/ModalRun.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 372;
constexpr int kRowHeight = 16;
constexpr int kButtonSide = 28;
constexpr int kColumnWidths[3] = {100, 400, 300};
// Up to this many rows the grid needs no vertical scroll bar.
constexpr int kRowsWithoutScrollBar = 20;

}  // namespace

TOknoHotKeys::TOknoHotKeys(QWidget* parent) : TDialogQIR_Ancestor(parent) {
  setModal(true);
  // The 8 passed here is replaced by 11 pixels, the same as PointsToPixels(8).
  QFont font = SystemFont("MS Sans Serif", 8, false);
  font.setPixelSize(11);
  setFont(font);
  QPalette window = palette();
  window.setColor(QPalette::Window, window.color(QPalette::Button));
  window.setColor(QPalette::WindowText, window.color(QPalette::ToolTipText));
  setPalette(window);

  StringGrid = new QTableWidget(0, 3, this);
  StringGrid->horizontalHeader()->hide();
  StringGrid->verticalHeader()->hide();
  StringGrid->verticalHeader()->setMinimumSectionSize(kRowHeight);
  StringGrid->verticalHeader()->setDefaultSectionSize(kRowHeight);
  StringGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  StringGrid->setSelectionMode(QAbstractItemView::ContiguousSelection);
  StringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  QPalette grid = StringGrid->palette();
  grid.setColor(QPalette::Base, grid.color(QPalette::ToolTipBase));
  grid.setColor(QPalette::Text, grid.color(QPalette::ToolTipText));
  StringGrid->setPalette(grid);
  // Key presses on the grid go to FormKeyDown first, so Escape and F4 work while the grid has the
  // focus.
  StringGrid->installEventFilter(this);

  BtnPrint = new QToolButton(this);
  BtnPrint->setToolTip(QString::fromUtf8("opis obsahu <F4>"));
  // Clicking the button leaves the focus in the grid.
  BtnPrint->setFocusPolicy(Qt::NoFocus);
  BtnPrint->resize(kButtonSide, kButtonSide);
  SetPicture(*BtnPrint, tPicture::Print);
  connect(BtnPrint, &QToolButton::clicked, this, [this] { BtnPrintClick(); });
}

void TOknoHotKeys::resizeEvent(QResizeEvent* event) {
  TDialogQIR_Ancestor::resizeEvent(event);
  CheckMinimized();
  // The grid fills the whole window, and the print button is laid over its top right corner,
  // PrintButtonGap from the right edge; raise keeps it above the grid.
  StringGrid->setGeometry(0, 0, width(), height());
  BtnPrint->move(width() - BtnPrint->width() - PrintButtonGap, 4);
  BtnPrint->raise();
}

void TOknoHotKeys::AddKey(std::string_view key, std::string_view description, std::string_view whereActive) {
  // Fills the last row and then adds an empty one. Starting from one empty row, the first call
  // fills row 0 and leaves 2 rows; three calls leave 4 rows, 3 filled plus 1 empty.
  if (StringGrid->rowCount() == 0) StringGrid->setRowCount(1);
  const int row = StringGrid->rowCount() - 1;
  const std::string_view texts[3] = {key, description, whereActive};
  for (int c = 0; c < 3; ++c) StringGrid->setItem(row, c, new QTableWidgetItem(QStr(texts[c])));
  StringGrid->setRowCount(row + 2);
}

Str TOknoHotKeys::Cell(int row, int column) const {
  const QTableWidgetItem* item = StringGrid->item(row, column);
  // A cell with no item reads as empty.
  return item ? StrOf(item->text()) : Str();
}

bool TOknoHotKeys::eventFilter(QObject* watched, QEvent* event) {
  if (watched == StringGrid && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Returning FormKeyDown's result stops the keys it used from reaching the grid; all other
    // events go on as usual.
    return FormKeyDown(key->key(), key->modifiers());
  }
  return TDialogQIR_Ancestor::eventFilter(watched, event);
}

void TOknoHotKeys::keyPressEvent(QKeyEvent* event) {
  if (!FormKeyDown(event->key(), event->modifiers())) TDialogQIR_Ancestor::keyPressEvent(event);
}

bool TOknoHotKeys::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  const int vk = VirtualKeyOf(key, modifiers);
  if (vk == vkEscape) {
    done(mrBack);
    return true;
  }
  if (vk == vkF4) {
    // F4 is consumed even with modifiers, but prints only when none is held.
    if (ShiftStateOf(modifiers) == tShiftState::None) BtnPrintClick();
    return true;
  }
  return false;
}

void TOknoHotKeys::BtnPrintClick() {
  std::unique_ptr<TTextListing> listing = NewTextListing();
  // Nothing is printed when no listing can be made.
  if (!listing) return;
  listing->InitFields();
  // The widths must be set before SetColumns, which derives Width and the rules used below.
  listing->ColumnWidths = PrintWidths;
  listing->SetColumns();
  const int width = listing->Width;
  if (!Title.empty()) listing->WriteLine(AlignStr(Title, width, ' ', 2));
  listing->WriteLine(listing->TopRule);
  // The vertical line between columns.
  const char separator = BoxCharCodes[1];
  for (int row = 0; row < StringGrid->rowCount(); ++row) {
    Str line(std::string_view(&separator, 1));
    for (int c = 0; c < 3; ++c) {
      const Str cell = Cell(row, c);
      // Hot-key marks take no column on the screen; printed, the cell is
      // still exactly as wide as its column, also when it is cut with marks
      // beyond the cut.
      const int width = PrintWidths[static_cast<std::size_t>(c)];
      const int marks = static_cast<int>(std::count(cell.begin(), cell.end(), '~'));
      // The cell is aligned to its column width minus its '~' count. Whenever that result is not
      // exactly the column width, the raw cell is cut to the width and padded with spaces instead.
      Str part = AlignStr(cell, width - marks, ' ', 0);
      if (static_cast<int>(part.size()) != width) {
        part = cell.view().substr(0, static_cast<std::size_t>(width));
        part.resize(static_cast<std::size_t>(width), ' ');
      }
      line += part;
      line.push_back(separator);
    }
    // Checks for room for the row plus the closing bottom rule. When there is none, the page is
    // closed and the next one opens with the title and its page number in parentheses, such as
    // "Title (2)", and a new top rule.
    if (!listing->LineFits(listing->LineCount + 2)) {
      listing->WriteLine(listing->BottomRule);
      listing->NewPage();
      listing->WriteLine(AlignStr(Title + " (" + LongToStr(listing->PageNumber, 0) + ")", width, ' ', 2));
      listing->WriteLine(listing->TopRule);
    }
    listing->WriteLine(line);
  }
  listing->WriteLine(listing->BottomRule);
  listing->CloseFile();
  listing->Print();
}

std::unique_ptr<TOknoHotKeys> ShowDocumentHotKeys() {
  auto window = std::make_unique<TOknoHotKeys>(MainForm());
  window->setWindowTitle(QString::fromUtf8(" Seznam \"horkých kláves\" dokladu"));
  window->resize(kWidth, kHeight);
  if (QWidget* owner = MainForm()) {
    const QRect r = owner->geometry();
    // Centres on the main form: a form at x 100 and 1000 wide gives x = 100 + (1000 - 640) / 2 =
    // 280.
    window->move(r.left() + (r.width() - kWidth) / 2, r.top() + (r.height() - kHeight) / 2);
  }
  for (int c = 0; c < 3; ++c) window->StringGrid->setColumnWidth(c, kColumnWidths[c]);
  window->StringGrid->setRowCount(1);
  // Print widths count characters, whereas the column widths above are screen pixels.
  window->PrintWidths = {20, 60, 60};
  return window;
}

void RemoveLastRow(std::unique_ptr<TOknoHotKeys>& window) {
  if (!window) return;
  TOknoHotKeys& w = *window;
  QTableWidget& grid = *w.StringGrid;
  if (grid.rowCount() > 0) grid.setRowCount(grid.rowCount() - 1);
  // With 20 rows or fewer there is no scroll bar, so the button moves 15 pixels from the right
  // edge.
  if (grid.rowCount() <= kRowsWithoutScrollBar) {
    w.PrintButtonGap = 15;
    w.BtnPrint->move(w.width() - w.BtnPrint->width() - w.PrintButtonGap, 4);
  }
  // The first row is the heading: it stays in place and looks fixed.
  if (grid.rowCount() > 0) {
    const QColor fixed = grid.palette().color(QPalette::Light);
    for (int c = 0; c < 3; ++c) {
      QTableWidgetItem* item = grid.item(0, c);
      if (!item) grid.setItem(0, c, item = new QTableWidgetItem());
      item->setBackground(fixed);
      // The heading cells are created when missing, so all three are styled and made unselectable.
      item->setFlags(item->flags() & ~Qt::ItemIsSelectable);
    }
  }
  RunModal(w);
  // The window is destroyed after its modal run, leaving the caller's pointer null.
  window.reset();
}

}  // namespace qir
