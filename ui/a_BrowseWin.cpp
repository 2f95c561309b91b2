// The window of the list browser: layout, action buttons by mode letters,
// keys and commands, horizontal scrolling, sort orders, refresh, resizing and
// the saved window placement.
#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QShowEvent>
#include <QHideEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cstring>

#include "base/Cp1250.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "records/Files.h"
#include "ui/Bmp.h"
#include "ui/Dialog.h"
#include "ui/Fonts.h"
#include "ui/Keys.h"
#include "ui/ModalRun.h"
#include "ui/ParamStore.h"
#include "ui/Progress.h"
#include "ui/QtText.h"
#include "ui/Screen.h"
#include "ui/a_Browse.h"

namespace qir {
namespace {

// A modal list browser dialog built from a tool panel of picture buttons, a header label, a list
// with no scroll bars, an index caption, a hidden direct-search box and a bottom panel of action
// buttons chosen by the mode letters. Init opens the file, sizes the buffers, sets colours, lays
// out the window and may restore a saved placement. Execute then loads and draws the first page
// and runs the dialog modally, and Done closes the file. Keys, wheel turns and button clicks
// become commands in DoCommand, which dispatches to actions, paging, horizontal scrolling,
// printing, search or sort-order changes. Resizing turns the window height into a new page size in
// rows and refreshes the page around CurrentRow, which is 1-based.
constexpr int kToolPanelHeight = 26;
constexpr int kButtonPanelHeight = 26;
constexpr int kRowHeight = 20;
// Given to each button NewToolButton creates; AddToolButton does not set it.
constexpr int kToolTag = 10;

// One entry per action button; kActions[i] becomes the button with tag i + 2, in the constructor's
// order, and its command goes to DoCommand when clicked.
struct tActionButton {
  const char* caption;  // UTF-8
  const char* hint;
  std::uint16_t command;
  tPicture picture;
};

// Button codes 2..8.
const tActionButton kActions[] = {
    {"Přidání", "vložení další položky <Insert>", vkInsert, tPicture::Add},
    {"Oprava", "oprava vybraného údaje, dokladu, popř. položky číselníku <Enter>", cmCtrlEnter, tPicture::Edit},
    {"Zrušení", "zrušení vybraného údaje, dokladu, popř. položky číselníku <Delete>", vkDelete, tPicture::Delete},
    {"O.K.", "výběr údaje, dokladu, popř. položky číselníku pro další zpracování <Enter>", vkReturn,
     tPicture::Confirm},
    {"Prohlížení", "prohlížení vybraného dokladu <Enter>", cmCtrlEnter, tPicture::View},
    {"STORNO", "STORNO vybraného dokladu <Enter>", cmCtrlEnter, tPicture::Storno},
    {"Kopie", "kopie vybrané položky <AltF7>", cmAltF7, tPicture::Copy},
};

// Captions and hints are written as UTF-8 literals, so they go through fromUtf8 rather than the
// local code page.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The button codes of a mode text, at most 10.
std::vector<int> ModeCodes(std::string_view mode) {
  // The order of codes is the placement order from the right: LayoutActionButtons puts the first
  // code next to the Exit button and moves left for each next one; for "A", Přidání sits beside
  // Zpět and Kopie is leftmost.
  std::vector<int> codes;
  if (mode.empty()) return codes;
  // Only the first character picks the set. For 'L' and 'Z' the words may stand anywhere in the
  // text, and codes come in kWords order, not text order: "L DEL INS" gives {2, 4}.
  switch (mode.front()) {
    case 'A':
      codes = {2, 3, 4, 8};
      break;
    case 'B':
    case 'V':
      codes = {5};
      break;
    case 'C':
    case 'I':
      codes = {5, 2, 3, 4, 8};
      break;
    case 'L':
    case 'Z': {
      static const std::pair<std::string_view, int> kWords[] = {{"VYBER", 5}, {"INS", 2},    {"ENTER", 3},
                                                                {"VIEW", 6},  {"STORNO", 7}, {"DEL", 4},
                                                                {"KOPIE", 8}};
      for (const auto& [word, code] : kWords)
        if (mode.find(word) != std::string_view::npos) codes.push_back(code);
      break;
    }
    default:
      break;
  }
  // The shown cases give at most seven codes, so the cap of ten does not cut them.
  if (codes.size() > 10) codes.resize(10);
  return codes;
}

// The "MAXSIRKABUTTON" width of a mode text; 0 when not given.
int ModeButtonWidth(std::string_view mode) {
  // The keyword is 14 characters long, so one character after it is skipped and digits are read
  // from p + 15. For "MAXSIRKABUTTON=075" the result is 75. At most three digits are read,
  // stopping at the first non-digit, and a non-digit right there gives 0.
  const std::size_t p = mode.find("MAXSIRKABUTTON");
  if (p == std::string_view::npos || p + 15 >= mode.size()) return 0;
  int value = 0;
  for (const char c : mode.substr(p + 15, 3)) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

// Builds every child widget. The panels get their real geometry only in resizeEvent and the action
// buttons only in LayoutActionButtons, so the order of the NewToolButton calls here fixes the
// left-to-right order of the tools.
TBrowser::TBrowser(QWidget* parent) : TDialogQIR_Ancestor(parent) {
  setFont(SystemFont("Courier New", PointsToPixels(10), true));
  setModal(true);

  PanelNastroju = new QFrame(this);
  PanelNastroju->setToolTip(U("panel nástrojů k ovládání zobrazených údajů"));
  ButtonSipkaVlevo = NewToolButton(tPicture::MoveLeft, "posun o jednu pozici vlevo", [this] { DoCommand(vkLeft); });
  ButtonSipkaNahoru = NewToolButton(tPicture::MoveUp, "posun o jednu pozici nahoru", [this] { DoCommand(vkUp); });
  ButtonSipkaDolu = NewToolButton(tPicture::MoveDown, "posun o jednu pozici dolů", [this] { DoCommand(vkDown); });
  ButtonSipkaVpravo = NewToolButton(tPicture::MoveRight, "posun o jednu pozici vpravo", [this] { DoCommand(vkRight); });
  ButtonHome = NewToolButton(tPicture::LeftEnd, "zobrazení levé strany údajů <Home>", [this] { DoCommand(vkHome); });
  ButtonPageUp = NewToolButton(tPicture::PageUp, "posun o stranu nahoru <Page Up>", [this] { DoCommand(vkPrior); });
  ButtonPageDown = NewToolButton(tPicture::PageDown, "posun o stranu dolů <Page Down>", [this] { DoCommand(vkNext); });
  ButtonEnd = NewToolButton(tPicture::RightEnd, "zobrazení pravé strany údajů <End>", [this] { DoCommand(vkEnd); });
  ButtonCtrlEnd = NewToolButton(tPicture::LastRecord, "posun na poslední pozici <Ctrl End>", [this] { DoCommand(cmCtrlEnd); });
  ButtonCtrlHome = NewToolButton(tPicture::FirstRecord, "posun na první pozici <Ctrl Home>", [this] { DoCommand(cmCtrlHome); });
  ButtonSort = NewToolButton(tPicture::SortOrder, "změna třídění údajů <Ctrl Fn>", [this] { ButtonSortClick(); });
  // The hint is left empty here; Init sets the two-line hint later.
  ButtonFind = NewToolButton(tPicture::Find, "", [this] { DoCommand(vkF7); });
  ButtonShift = NewToolButton(
      tPicture::DirectSearch, "nastavení režimu přímého vyhledávání údajů dle aktuálního třídění <Shift>", [this] { ShowDirectSearch(); });
  ButtonPrint = NewToolButton(tPicture::Print, "opis vybraného údaje, dokladu (popř. opis číselníku) <F4>",
                              [this] { DoCommand(vkF4); });
  ButtonPrintScreen = NewToolButton(tPicture::PrintScreen, "opis obrazovky", [this] { ButtonPrintScreenClick(); });
  ButtonRefresh = NewToolButton(tPicture::Refresh, "refresh - aktualizace zobrazených údajů", [this] { ButtonRefreshClick(); });
  // Held down with the mouse, the moving buttons repeat.
  for (QToolButton* b : {ButtonSipkaDolu, ButtonSipkaNahoru, ButtonPageDown, ButtonPageUp}) b->setAutoRepeat(true);

  Hlavicka = new QLabel(this);
  Hlavicka->setFont(SystemFont("Courier New", PointsToPixels(10), true));
  ListBox = new QListWidget(this);
  ListBox->setFont(SystemFont("Courier New", PointsToPixels(10), true));
  // With no scroll bars, vertical paging and horizontal shifting are done only by commands. The
  // filters on the list and its viewport send its keys to FormKeyDown and its wheel turns to
  // wheelEvent.
  ListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ListBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ListBox->setUniformItemSizes(true);
  ListBox->installEventFilter(this);
  ListBox->viewport()->installEventFilter(this);
  // Qt rows count from 0 and CurrentRow from 1, so the first row is CurrentRow 1.
  connect(ListBox, &QListWidget::clicked, this, [this] { CurrentRow = ListBox->currentRow() + 1; });
  // A double click first selects the row, then acts exactly like Enter.
  connect(ListBox, &QListWidget::doubleClicked, this, [this] {
    CurrentRow = ListBox->currentRow() + 1;
    DoCommand(vkReturn);
  });

  AktualniIndex = new QLabel(this);
  AktualniIndex->setFont(RoleFont(tFontRole::Message));
  AktualniIndex->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Shown only by ShowDirectSearch; losing focus hides it again through eventFilter.
  SearchOkno = new QFrame(this);
  SearchOkno->setFont(RoleFont(tFontRole::Message));
  auto* searchCaption = new QLabel(U(" Hledá"), SearchOkno);
  searchCaption->setGeometry(2, 2, 44, 17);
  SearchEdit = new QLineEdit(SearchOkno);
  SearchEdit->installEventFilter(this);
  connect(SearchEdit, &QLineEdit::textChanged, this, [this] { SearchEditChange(); });
  SearchOkno->hide();

  PanelButtonu = new QFrame(this);
  PanelButtonu->setFont(RoleFont(tFontRole::Message));
  // Action buttons start hidden and take no focus, so the list keeps the keyboard. Their tag is
  // the button code, and a click sends the stored command through DoCommand.
  auto makeButton = [this](const char* caption, const char* hint, std::uint16_t command, int tag,
                           tPicture picture) {
    auto* b = new QPushButton(U(caption), PanelButtonu);
    b->setIcon(Picture(picture));
    b->setToolTip(U(hint));
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    b->hide();
    SetTag(b, tag);
    connect(b, &QPushButton::clicked, this, [this, command] { DoCommand(command); });
    return b;
  };
  // Tags 2 to 8 are the codes ModeCodes returns, and LayoutActionButtons maps them back to these
  // buttons.
  ButtonPridani = makeButton(kActions[0].caption, kActions[0].hint, kActions[0].command, 2,
                             kActions[0].picture);
  ButtonOprava = makeButton(kActions[1].caption, kActions[1].hint, kActions[1].command, 3,
                             kActions[1].picture);
  ButtonZruseni = makeButton(kActions[2].caption, kActions[2].hint, kActions[2].command, 4,
                             kActions[2].picture);
  ButtonVyber = makeButton(kActions[3].caption, kActions[3].hint, kActions[3].command, 5,
                             kActions[3].picture);
  ButtonView = makeButton(kActions[4].caption, kActions[4].hint, kActions[4].command, 6,
                             kActions[4].picture);
  ButtonStorno = makeButton(kActions[5].caption, kActions[5].hint, kActions[5].command, 7,
                             kActions[5].picture);
  ButtonKopie = makeButton(kActions[6].caption, kActions[6].hint, kActions[6].command, 8,
                             kActions[6].picture);
  // Tag 1 and the only button shown from the start; every mode keeps it at the right edge of the
  // button panel.
  ButtonExit = makeButton("Zpět", "ukončení práce <Esc>", vkEscape, 1, tPicture::Back);
  ButtonExit->show();
  // Maps a sort-order number n (1 to 9) to an index number, starting as the identity. A zero entry
  // ends the list in SortOrderCaptions and is refused by ChangeSortOrder.
  IndexOfOrder = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
}

TBrowser::~TBrowser() = default;

// Each button is put 26 px after the ones made before it, starting at x = 2: the first at 2, the
// second at 28. A hidden button keeps its slot. A click first returns focus to the list, so the
// command acts on the list.
QToolButton* TBrowser::NewToolButton(tPicture picture, std::string_view hint, std::function<void()> action) {
  auto* b = new QToolButton(PanelNastroju);
  b->setToolTip(QString::fromUtf8(hint.data(), static_cast<qsizetype>(hint.size())));
  b->setFocusPolicy(Qt::NoFocus);
  b->setGeometry(2 + static_cast<int>(toolButtons_.size()) * 26, 1, 26, 24);
  SetPicture(*b, picture);
  SetTag(b, kToolTag);
  connect(b, &QToolButton::clicked, this, [this, action = std::move(action)] {
    if (ListBox) ListBox->setFocus();
    action();
  });
  toolButtons_.push_back(b);
  return b;
}

namespace {
// An added tool's place, counted from the right edge of the tool panel.
constexpr const char* kFromRight = "qirToolFromRight";
}  // namespace

// n counts slots from the right edge: n = 1 puts the button at width - 27. The stored property
// lets resizeEvent keep it at the right and lets WidenToContent count it.
QToolButton* TBrowser::AddToolButton(int n) {
  // The panel's height, whether or not it has been laid out yet.
  const int side = kToolPanelHeight;
  auto* b = new QToolButton(PanelNastroju);
  b->setProperty(kFromRight, n);
  b->setGeometry(PanelNastroju->width() - n * side - 1, 0, side, side);
  b->setFocusPolicy(Qt::NoFocus);
  b->show();
  return b;
}

// Only ever widens the window, never narrows it. It takes the rightmost visible left tool, plus
// the right-hand tools and a gap, or the header text width, whichever is larger. Sixteen visible
// tools end at 418, and one added tool with n = 1 makes 418 + 4 + 26 + 1 = 449.
void TBrowser::WidenToContent() {
  int left = 0;
  for (const QToolButton* b : toolButtons_)
    if (!b->isHidden()) left = std::max(left, b->geometry().right() + 1);
  int fromRight = 0;
  for (const QToolButton* b : PanelNastroju->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
    if (const QVariant n = b->property(kFromRight); n.isValid() && !b->isHidden())
      fromRight = std::max(fromRight, n.toInt());
  int needed = left + (fromRight > 0 ? 4 + fromRight * kToolPanelHeight + 1 : 0);
  if (!HeaderLine.empty() && !Hlavicka->isHidden()) {
    // Trailing padding spaces of the header are dropped so they do not widen the window.
    QString header = QStr(HeaderLine);
    while (header.endsWith(QLatin1Char(' '))) header.chop(1);
    needed = std::max(needed, Hlavicka->x() + QFontMetrics(Hlavicka->font()).horizontalAdvance(header) + 4);
  }
  needed = std::min(needed, ScreenSize().width());
  if (needed <= width()) return;
  // Raising MinWidth makes showEvent hold the window at this width from then on.
  MinWidth = needed;
  resize(needed, height());
  // The left edge stays where the caller placed the list, unless the wider
  // list would run past the screen.
  move(std::clamp(x(), 0, std::max(0, ScreenSize().width() - needed)), y());
}

// ---------------------------------------------------------------------------
// Init, Execute, Done

bool TBrowser::SetLength_BufferOfRecord_BufferOfHash() {
  // This version shows an error naming the window and returns false, which Init treats as a
  // failure: it closes the file and returns false.
  ShowErrorMessage("Chybí definice metody SetLength_BufferOfRecord_BufferOfHash !\r\r"_w + StrOf(windowTitle()));
  return false;
}

// The wait cursor set here is restored on each failure path. On success it stays until Execute
// removes all override cursors.
bool TBrowser::Init(int width, int rows, std::string_view caption, std::string_view header, std::string_view mode,
                    std::uint16_t windowNumber) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  SetPageSize();
  // With PageSize 15, HalfPage is 15 / 2 + 1 = 8.
  HalfPage = PageSize / 2 + 1;
  // Rows that fit on the screen less 140 px, never fewer than PageSize. A 1080 px screen gives
  // (1080 - 140) / 20 = 47, and FitRows never exceeds it.
  BufferRows = std::max<std::int32_t>((ScreenSize().height() - 140) / kRowHeight, PageSize);
  if (!OpenFile()) {
    CloseFile();
    QApplication::restoreOverrideCursor();
    return false;
  }
  setWindowTitle(QStr(" " + TrimStr(caption)));
  BufferOfHash.clear();
  if (!SetLength_BufferOfRecord_BufferOfHash()) {
    CloseFile();
    QApplication::restoreOverrideCursor();
    return false;
  }
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  setSizeGripEnabled(true);

  HeaderLine = header;
  Hlavicka->setVisible(!header.empty());
  Hlavicka->setText(QStr(header));
  // Must be stored before LayoutWindow, whose LayoutActionButtons reads the mode letters.
  ModeLetters = mode;
  initWidth_ = width;
  initRows_ = rows;
  SetColorScheme(ColorSchemeNumber);
  SetWindowColors(*this, ColorTable.ListWindowColor, ColorTable.ListWindowTextColor);
  SetWindowColors(*Hlavicka, ColorTable.ListWindowColor, ColorTable.ListWindowTextColor);
  SetWindowColors(*AktualniIndex, ColorTable.ListWindowColor, ColorTable.ListWindowTextColor);
  SetListColors(*ListBox, ColorTable.ListColor, ColorTable.ListTextColor);
  SetWindowColors(*SearchOkno, ColorTable.PanelColor, ColorTable.PanelTextColor);
  SetListColors(*SearchEdit, ColorTable.InputColor, ColorTable.InputTextColor);
  LayoutWindow(width, rows);

  PlacementItem = windowNumber;
  // False means the stored size leaves no room for a row; the stored entry was deleted, so the
  // designed page size and layout are computed again.
  if (!RestorePlacement()) {
    SetPageSize();
    HalfPage = PageSize / 2 + 1;
    LayoutWindow(width, rows);
  }
  // The text separates the two lines with \r, which a tooltip does not break on, so it becomes \n.
  ButtonFind->setToolTip(
      QStr("vyhledání zadaného údaje <F7> nebo <Ctrl F>\rvyhledání dalšího výskytu <Ctrl F7> nebo <Ctrl L>")
          .replace(QLatin1Char('\r'), QLatin1Char('\n')));
  return true;
}

// width counts text columns of 8 px, capped at 640 px, and 79 is treated as 80. rows gives (rows +
// 1) * 21 + 26, capped at 480: 15 rows give 362. Zero or negative values fall back to 640 × 372.
void TBrowser::LayoutWindow(int width, int rows) {
  int w = 0;
  if (width > 0) {
    w = std::min((width == 79 ? 80 : width) * 8, 640);
    if ((ModeLetters.view().starts_with('C') || ModeLetters.view().starts_with('I')) && width == 70) w = 550;
  }
  int h = 0;
  if (rows > 0) h = std::min((rows + 1) * 21 + kToolPanelHeight, 480);
  if (h == 0) h = 372;
  if (w == 0) w = 640;
  MinWidth = w;
  MinHeight = h;
  // A 640 px window holds 80 columns, which is also the upper bound.
  TextColumns = std::min(w / 8, 80);
  resize(w, h);
  if (QWidget* owner = parentWidget() ? parentWidget()->window() : MainForm()) {
    const QRect r = owner->geometry();
    move(r.left() + (r.width() - w) / 2, r.top() + (r.height() - h) / 2);
  }
  // The list keeps its designed height until FitRows runs on a resize.
  ListBox->setGeometry(1, kToolPanelHeight + 23, w - 2, h - 121);
  LayoutActionButtons();
}

// Every resize puts the panels at the edges of the current size. Only a shown window also
// recomputes the rows and refreshes the page.
void TBrowser::resizeEvent(QResizeEvent* event) {
  TDialogQIR_Ancestor::resizeEvent(event);
  const int w = width(), h = height();
  PanelNastroju->setGeometry(0, 0, w, kToolPanelHeight);
  // The added tools stay at the right edge.
  for (QToolButton* b : PanelNastroju->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
    if (const QVariant n = b->property(kFromRight); n.isValid())
      b->move(w - n.toInt() * kToolPanelHeight - 1, b->y());
  // Down to the list's top and inside the window on the right.
  Hlavicka->setGeometry(5, kToolPanelHeight + 6, w - 6, 17);
  PanelButtonu->setGeometry(0, h - kButtonPanelHeight, w, kButtonPanelHeight);
  // The index caption sits right above the button panel; the search box overlaps its left half on
  // the same line when shown.
  AktualniIndex->setGeometry(0, PanelButtonu->y() - 21, w - 4, 21);
  SearchOkno->setGeometry(0, PanelButtonu->y() - 22, w / 2, 21);
  SearchEdit->setGeometry(48, 1, w / 2 - 50, 19);
  LayoutActionButtons();
  // Before showing, only the list width follows; the page size stays as Init or RestorePlacement
  // set it.
  if (!isVisible()) {
    ListBox->setGeometry(1, kToolPanelHeight + 23, w - 2, ListBox->height());
    return;
  }
  CheckMinimized();
  int listHeight = ListBox->height();
  const int rows = FitRows(listHeight);
  // The refresh runs only when the row count really changes, reloading the page around the current
  // record for the new PageSize.
  if (rows > 0 && rows != PageSize) {
    PageSize = rows;
    HalfPage = rows / 2 + 1;
    ButtonRefreshClick();
  }
  TextColumns = std::min(w / 8, 80);
  ListBox->setGeometry(1, kToolPanelHeight + 23, w - 2, listHeight);
}

// Only a shown window is held between its designed size and the screen; the
// layout and a restored placement size it freely before.
void TBrowser::showEvent(QShowEvent* event) {
  // MinWidth and MinHeight come from LayoutWindow or WidenToContent.
  setMinimumSize(MinWidth, MinHeight);
  setMaximumSize(ScreenSize());
  TDialogQIR_Ancestor::showEvent(event);
}

// The limits are lifted so that the next layout or restored placement can size a hidden window
// freely.
void TBrowser::hideEvent(QHideEvent* event) {
  TDialogQIR_Ancestor::hideEvent(event);
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

// Returns the rows that fit the current window height and writes their list height, or returns 0
// and leaves listHeight as it was. Callers treat 0 as no change (resizeEvent) or as a failed
// placement (RestorePlacement).
int TBrowser::FitRows(int& listHeight) {
  const int h = height();
  int available;
  // The height lost to other parts depends on which are shown: 121 px with the index caption, 116
  // with only the tool panel, 90 otherwise.
  if (!AktualniIndex->isHidden())
    available = h - 121;
  else if (!PanelNastroju->isHidden())
    available = h - 116;
  else
    available = h - 90;
  int rows = available / kRowHeight;
  // More than 255 rows counts as not fitting, as does a negative count.
  if (rows < 0 || rows > 255) return 0;
  rows = std::min(rows, BufferRows);
  const int listTop = kToolPanelHeight + 23;
  // The list bottom must stay above the index caption when shown, otherwise above the button
  // panel. At 372 px with the caption: 251 / 20 = 12 rows, and 49 + 240 + 6 = 295 is within 325,
  // so 12 rows at 246 px.
  const int limit = !AktualniIndex->isHidden() ? h - kButtonPanelHeight - 21 : h - kButtonPanelHeight;
  while (rows > 0 && listTop + rows * kRowHeight + 6 > limit) --rows;
  if (rows <= 0) return 0;
  listHeight = rows * kRowHeight + 6;
  return rows;
}

// Shows only the buttons named by the mode letters and lays them right to left from the Exit
// button. At 640 px with mode "A" the width is min(640 / 4 - 3, 90) = 90: Zpět at 549, then 459,
// 369, 279 and 189.
void TBrowser::LayoutActionButtons() {
  const std::vector<int> codes = ModeCodes(ModeLetters);
  const int clientWidth = width();
  for (QPushButton* b : {ButtonPridani, ButtonOprava, ButtonZruseni, ButtonVyber, ButtonView, ButtonStorno,
                         ButtonKopie})
    b->hide();
  // With no codes only the Exit button shows, at a fixed 90 px.
  if (codes.empty()) {
    ButtonExit->setGeometry(clientWidth - 90 - 1, 1, 90, 24);
    FitPicture(*ButtonExit);
    return;
  }
  int b = ModeButtonWidth(ModeLetters);
  // A MAXSIRKABUTTON value overrides the computed width even if the buttons then run past the left
  // edge.
  if (b == 0) b = std::min(clientWidth / static_cast<int>(codes.size()) - 3, 90);
  ButtonExit->setGeometry(clientWidth - b - 1, 1, b, 24);
  FitPicture(*ButtonExit);
  int x = ButtonExit->x() - b;
  for (const int code : codes) {
    QPushButton* button = nullptr;
    switch (code) {
      case 2: button = ButtonPridani; break;
      case 3: button = ButtonOprava; break;
      case 4: button = ButtonZruseni; break;
      case 5: button = ButtonVyber; break;
      case 6: button = ButtonView; break;
      case 7: button = ButtonStorno; break;
      case 8: button = ButtonKopie; break;
      default: continue;
    }
    // The hint reads ButtonVyber's visibility as set in this same pass. Code 5 comes before code 3
    // in every list that has both, so it is already shown when code 3 is placed.
    if (code == 3)
      button->setToolTip(!ButtonVyber->isHidden()
                             ? U("oprava vybraného údaje, dokladu, popř. položky číselníku <Ctrl Enter>")
                             : U("oprava vybraného údaje, dokladu, popř. položky číselníku <Enter>"));
    int left = x, bw = b;
    // A button crossing the left edge is cut to start at 1: x = -30 with b = 90 gives width 59.
    // Buttons further left collapse to width 0.
    if (left <= 0) {
      bw = b + left - 1;
      left = 1;
    }
    button->setGeometry(left, 1, std::max(bw, 0), 24);
    FitPicture(*button);
    button->show();
    x -= bw;
  }
}

// Item 0 means the window keeps no placement. True also when nothing was stored, so that only a
// placement too small for any row makes Init redo the designed layout.
bool TBrowser::RestorePlacement() {
  if (PlacementItem == 0) return true;
  // The group depends on the running module, so each module keeps its own placements.
  PlacementGroup = static_cast<std::uint16_t>(RunningModuleNumber + 200);
  tStoredPlacement stored;
  if (!LoadPlacement(PlacementGroup, PlacementItem, stored)) return true;
  setGeometry(stored.Left, stored.Top, stored.Width, stored.Height);
  TextColumns = std::min(stored.Width / 8, 80);
  int listHeight = ListBox->height();
  const int rows = FitRows(listHeight);
  // The stored entry is removed so the same unusable size is not loaded again next time.
  if (rows == 0) {
    DeleteParams(PlacementGroup, PlacementItem);
    return false;
  }
  ApplyRestoredPage(stored, rows, listHeight);
  return true;
}

void TBrowser::ApplyRestoredPage(const tStoredPlacement& stored, int rows, int listHeight) {
  PageSize = rows;
  HalfPage = PageSize / 2 + 1;
  ListBox->setGeometry(1, kToolPanelHeight + 23, stored.Width - 2, listHeight);
  // A maximised window is first moved onto the main form, 25 px down, so it maximises there.
  if (stored.Maximised) {
    if (QWidget* main = MainForm()) move(main->x(), main->y() + 25);
    setWindowState(windowState() | Qt::WindowMaximized);
  }
}

// Runs only after RestorePlacement set the group, so a window with item 0 is never saved.
void TBrowser::SavePlacement() {
  if (PlacementGroup == 0 || PlacementItem == 0) return;
  SavePlacementOf(*this, PlacementGroup, PlacementItem);
}

void TBrowser::ApplyAccessRights() {
  // Without a decision from the descendant the list is view-only.
  if (AccessMode == kAccessUndecided) AccessMode = kAccessViewOnly;
  // A view-only list disables the buttons that change data; EnableControls later restores this off
  // state rather than turning them on.
  if (AccessMode == kAccessViewOnly)
    for (QPushButton* b : {ButtonPridani, ButtonOprava, ButtonZruseni, ButtonKopie}) b->setEnabled(false);
}

// The call order matters: rights first, then the first load, boundary keys, start keys and
// drawing, then the modal run, and the placement is saved only after it ends. It returns 0 without
// showing when the list cannot run or is empty with a message set.
int TBrowser::Execute() {
  ApplyAccessRights();
  SearchEdit->clear();
  // The cursor loop clears every wait cursor pushed so far, Init's included.
  if (!CanExecute()) {
    RecordCount = 0;
    ProcessMessages();
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    return 0;
  }
  std::unique_ptr<TMessageWindow> busy;
  if (!WaitText.empty()) busy = ShowBusyWindow(WaitText);
  ShowIndexCaption();
  // Only with a key prefix: the two flags are set opposite to each other.
  if (!KeyPrefix.empty()) StopOutsidePrefix = !StopAtFirstRejected;
  if (FirstLoad) {
    RecordCount = 2147483647;
    PrvniNacteni();
  }
  // A typed key is applied before the start key, so when both are set the start key decides the
  // final position.
  if (RecordCount > 0) {
    FindBoundaryKeys();
    if (!TypedKey.empty()) ApplyStartKey(true);
    if (!StartKey.empty()) ApplyStartKey(false);
    RedrawList();
    SetSelection();
  } else if (!EmptyListText.empty()) {
    if (busy) busy->Done();
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    ShowInfoMessage(EmptyListText);
    return 0;
  }
  // The jump to the last record happens once, then the flag is cleared.
  if (JumpToEnd) {
    Navigate(cmCtrlEnd);
    JumpToEnd = false;
  }
  HideDirectSearch();
  if (busy) busy->Done();
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  // With one key or none there is no other order to switch to.
  if (DataFile && DataFile->KeyCount <= 1) ButtonSort->setEnabled(false);
  WidenToContent();
  ListBox->setFocus();
  // DoCommand checks closing_ to skip its clean-up once done() has been called, so it must be
  // reset before each run.
  closing_ = false;
  const int result = RunModal(*this);
  ProcessMessages();
  SavePlacement();
  return result;
}

// Closes the file and clears any wait cursor an action left behind.
void TBrowser::Done() {
  CloseFile();
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  ProcessMessages();
}

// ---------------------------------------------------------------------------
// Drawing and captions

void TBrowser::SetSelection() {
  // CurrentRow outside the drawn rows leaves the list's selection as it is.
  if (ListBox && CurrentRow >= 1 && CurrentRow <= ListBox->count()) ListBox->setCurrentRow(CurrentRow - 1);
}

void TBrowser::ShowHeader() {
  // HorizontalOffset is 1-based, and 1 means no shift: an offset of 5 skips the first four header
  // characters.
  const std::size_t skip = static_cast<std::size_t>(std::max(HorizontalOffset - 1, 0));
  Hlavicka->setText(QStr(skip < HeaderLine.size() ? HeaderLine.view().substr(skip) : std::string_view()));
}

// Draws rows 1 to LastRow, drops list items past that, and enables the horizontal buttons from the
// current row's length. At 80 columns, 77 are visible, so a 100-character row at offset 1 enables
// right and End, and left and Home only above 1.
void TBrowser::RedrawList() {
  ShowHeader();
  for (int row = 1; row <= LastRow; ++row) DrawLine(row);
  while (ListBox->count() > std::max(LastRow, 0)) delete ListBox->takeItem(ListBox->count() - 1);
  if (ListBox->currentRow() < 0 && ListBox->count() > 0) ListBox->setCurrentRow(0);
  Str text;
  RowText(CurrentRow, text);
  const int visible = TextColumns - 3;
  const int length = static_cast<int>(text.size());
  ButtonSipkaVpravo->setEnabled(HorizontalOffset + visible < length);
  ButtonEnd->setEnabled(HorizontalOffset + visible < length);
  ButtonSipkaVlevo->setEnabled(HorizontalOffset > 1);
  ButtonHome->setEnabled(HorizontalOffset > 1);
}

void TBrowser::ShowIndexCaption() {
  Str caption;
  IndexCaption(caption);
  AktualniIndex->setText(QStr(caption));
  // A blank caption hides the label, which changes the height FitRows takes off.
  AktualniIndex->setVisible(!TrimStr(caption).empty());
}

// Calls must pair, false then true. Each control's state before disabling is stored on it and
// restored on enabling, and a control never disabled here is simply enabled.
void TBrowser::EnableControls(bool enable) {
  static const char* kSaved = "qirEnabledBefore";
  for (QWidget* w : std::initializer_list<QWidget*>{PanelNastroju, ButtonExit, ButtonVyber, ButtonPridani,
                                                   ButtonOprava, ButtonZruseni, ButtonView, ButtonStorno,
                                                   ButtonKopie, PanelButtonu}) {
    // A control disabled before (view-only buttons) stays so.
    if (!enable) {
      w->setProperty(kSaved, w->isEnabled());
      w->setEnabled(false);
    } else {
      const QVariant before = w->property(kSaved);
      w->setEnabled(before.isValid() ? before.toBool() : true);
    }
  }
  // The tool buttons themselves too, so that one a descendant placed on the
  // window is off as well and one that was off before stays off.
  if (!savedWindowButtons_) savedWindowButtons_ = std::make_unique<tSavedButtons>();
  // The saved sets are created on first use and kept, so the enable call finds what the disable
  // call stored.
  if (!savedPanelButtons_) savedPanelButtons_ = std::make_unique<tSavedButtons>();
  EnableTaggedButtons(*this, *savedWindowButtons_, enable);
  EnableTaggedButtons(*PanelNastroju, *savedPanelButtons_, enable);
}

// ---------------------------------------------------------------------------
// Keys

bool TBrowser::eventFilter(QObject* watched, QEvent* event) {
  // Direct-search keys go to SearchEditKey, and the box hides itself when it loses focus. List
  // keys go to FormKeyDown, and a wheel turn over the list is taken over so that it pages instead
  // of scrolling.
  if (watched == SearchEdit) {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      return SearchEditKey(key->key(), key->modifiers());
    }
    if (event->type() == QEvent::FocusOut) HideDirectSearch();
    return false;
  }
  if (watched == ListBox && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    return FormKeyDown(key->key(), key->modifiers());
  }
  if (ListBox && watched == ListBox->viewport() && event->type() == QEvent::Wheel) {
    wheelEvent(static_cast<QWheelEvent*>(event));
    return true;
  }
  return TDialogQIR_Ancestor::eventFilter(watched, event);
}

void TBrowser::keyPressEvent(QKeyEvent* event) {
  // An unhandled key is ignored so that it passes on to the parent widget.
  if (!FormKeyDown(event->key(), event->modifiers())) event->ignore();
}

void TBrowser::wheelEvent(QWheelEvent* event) {
  // A turn away from the user pages up; any other turn, zero included, pages down.
  DoCommand(event->angleDelta().y() > 0 ? vkPrior : vkNext);
  event->accept();
}

// Returns true when the key was used. Shift opens direct search, Ctrl or Alt alone pass through,
// and other keys become a command in Command. DoCommand then runs it even when ExtraKeyAction
// handled it first.
bool TBrowser::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  if (SearchEdit->hasFocus()) return false;
  // The hash buffer must have more entries than PageSize rows; otherwise the window reports an
  // error and closes with mrBack.
  if (static_cast<std::int32_t>(BufferOfHash.size()) - 1 < PageSize) {
    ShowErrorMessage("Problém v rozsahu bufferu objectu !\r\r"_w + StrOf(windowTitle()));
    done(mrBack);
    return true;
  }
  const int vk = VirtualKeyOf(key, modifiers);
  const tShiftState shift = ShiftStateOf(modifiers);
  bool translated = false;
  Command = 0;
  // Shift, alone or held with another key, only opens direct search.
  if (key == Qt::Key_Shift || shift == tShiftState::Shift) {
    ShowDirectSearch();
    return true;
  }
  if (key == Qt::Key_Control || key == Qt::Key_Alt) return false;
  switch (shift) {
    case tShiftState::Alt:
      // Alt+F7 copies only while the Kopie button is shown; otherwise the key goes through
      // TranslateKey.
      if (vk == vkF7 && !ButtonKopie->isHidden())
        Command = cmAltF7;
      else {
        Command = TranslateKey(vk, Qt::AltModifier);
        translated = Command != 0;
      }
      if (Command == 0) return false;
      break;
    case tShiftState::Ctrl: {
      // A Ctrl code other than Ctrl F or Ctrl L is used directly. For Ctrl F and Ctrl L the
      // translated command is kept only if it is itself Ctrl F or Ctrl L; otherwise the raw code
      // is used and counts as untranslated.
      const std::uint16_t code = CommandCode(vk, tShiftState::Ctrl);
      if (code != 0 && code != cmCtrlF && code != cmCtrlL) {
        Command = code;
      } else {
        Command = TranslateKey(vk, Qt::ControlModifier);
        translated = Command != 0;
        if (Command != cmCtrlF && Command != cmCtrlL && (code == cmCtrlF || code == cmCtrlL)) {
          Command = code;
          translated = false;
        }
      }
      if (Command == 0) return false;
      break;
    }
    case tShiftState::None:
      Command = static_cast<std::uint16_t>(vk);
      if (Command == 0) return false;
      break;
    default:
      return false;
  }
  ReceivedCommand = Command;
  // An unmodified F2 acts as Escape, while ReceivedCommand keeps the key's own command.
  if (shift == tShiftState::None && vk == vkF2) Command = vkEscape;
  // In an empty list every key but Escape becomes Insert, so F2 and Escape still close it.
  if (RecordCount <= 0 && Command != vkEscape) Command = vkInsert;
  if (ExtraKey != 0 && Command == ExtraKey) {
    ExtraKeyAction();
  } else if (!translated) {
    // An untranslated Ctrl F becomes F7 (search) and Ctrl L becomes Ctrl F7 (search again), as the
    // Find button's hint lists.
    if (Command == cmCtrlF) Command = vkF7;
    if (Command == cmCtrlL) Command = cmCtrlF7;
  }
  DoCommand(Command);
  return true;
}

// Stores the command, dispatches it, then clears direct search and returns focus to the list,
// unless the command closed the window or set mrOk.
void TBrowser::DoCommand(std::uint16_t command) {
  Command = command;
  switch (command) {
    case 0:
      break;
    case vkReturn:
    case cmCtrlEnter:
    case vkInsert:
    case cmAltF7:
    case vkDelete:
      DoAction(command);
      break;
    case vkEscape:
      closing_ = true;
      done(mrBack);
      return;
    case vkPrior:
    case vkNext:
    case vkUp:
    case vkDown:
    case cmCtrlEnd:
    case cmCtrlPageUp:
    case cmCtrlPageDown:
    case cmCtrlHome:
      Navigate(command);
      break;
    case vkEnd:
    case vkHome:
    case vkLeft:
    case vkRight:
    case cmCtrlRight:
    case cmCtrlLeft:
      ScrollHorizontally(command);
      break;
    case vkF4:
      if (!ButtonPrint->isHidden() && ButtonPrint->isEnabled()) PrintList();
      break;
    case vkF7:
    case cmCtrlF7:
      // A search that fails goes back to the first record.
      if (!Search(command == vkF7)) Navigate(cmCtrlHome);
      break;
    default:
      // Ctrl F1 to Ctrl F6 change the sort order; every other code goes to OtherKey. Ctrl F7 is
      // taken above as search, so order 7 is reached only through the sort menu or
      // ButtonSortClick.
      if (command >= cmCtrlF1 && command <= cmCtrlF1 + 5)
        ChangeSortOrder(command);
      else
        OtherKey(command);
      break;
  }
  // After done() the window is closing, so focus and the search box are left alone.
  if (closing_ || result() == mrOk) return;
  DirectSearchText.clear();
  HideDirectSearch();
  if (isVisible() && ListBox->isEnabled()) ListBox->setFocus();
}

// This version does nothing and sets NothingDone, so DoAction neither closes nor relocates.
void TBrowser::ZpracujRadek(int row, Str& key, std::int32_t& recNo) {
  key.clear();
  recNo = 0;
  NothingDone = true;
}

// Same as ZpracujRadek: no record added and NothingDone set.
void TBrowser::PridejVetu(Str& key, std::int32_t& recNo) {
  key.clear();
  recNo = 0;
  NothingDone = true;
}

// Runs Insert, Copy, Enter, Ctrl Enter or Delete with the controls disabled for its duration, then
// relocates the list to the key and record number the action returned.
void TBrowser::DoAction(std::uint16_t command) {
  NothingDone = false;
  // A view-only list lets only Enter through, and only while the O.K. button is shown and enabled.
  if (AccessMode == kAccessViewOnly) {
    if (command == vkReturn)
      NothingDone = ButtonVyber->isHidden() || !ButtonVyber->isEnabled();
    else
      NothingDone = true;
  }
  if (NothingDone) return;
  EnableControls(false);
  Str key;
  std::int32_t recNo = 0;
  // Insert and Alt+F7 both use PridejVetu; if it sets mrOk the browser closes with mrOk.
  if (command == vkInsert || command == cmAltF7) {
    PridejVetu(key, recNo);
    if (result() == mrOk) {
      EnableControls(true);
      closing_ = true;
      done(mrOk);
      return;
    }
  } else if (command == vkReturn || command == cmCtrlEnter) {
    ZpracujRadek(CurrentRow, key, recNo);
    // A row processed with no key left to return to closes the browser with mrOk.
    if (!NothingDone && key.empty()) {
      EnableControls(true);
      closing_ = true;
      done(mrOk);
      return;
    }
  } else {
    // The row's key is read before ZrusVetu, so the relocation can use it after the row is gone.
    KeyOfRow(CurrentRow, key);
    ZrusVetu(CurrentRow);
  }
  if (!NothingDone) RelocateAfterAction(key, recNo);
  EnableControls(true);
}

// Shifts the text by the current row's length. With 100 characters and 77 visible, End gives 23.
// Ctrl Right from 1 gives 21 (100 > 98), and from 21 it goes to the end, 23. Ctrl Left from 23
// gives 3, and from 15 gives 1.
void TBrowser::ScrollHorizontally(std::uint16_t command) {
  Str text;
  RowText(CurrentRow, text);
  const int length = static_cast<int>(text.size());
  const int visible = TextColumns - 3;
  // A row no wider than the view goes back to offset 1.
  auto toEnd = [&] { HorizontalOffset = visible < length ? length - visible : 1; };
  switch (command) {
    case vkHome: HorizontalOffset = 1; break;
    case vkEnd: toEnd(); break;
    case vkLeft:
      if (HorizontalOffset > 1) --HorizontalOffset;
      break;
    case vkRight:
      if (length > HorizontalOffset + visible) ++HorizontalOffset;
      break;
    case cmCtrlLeft: HorizontalOffset = HorizontalOffset >= 21 ? HorizontalOffset - 20 : 1; break;
    case cmCtrlRight:
      if (length > HorizontalOffset + 20 + visible)
        HorizontalOffset += 20;
      else
        toEnd();
      break;
    default: break;
  }
  RedrawList();
  SetSelection();
}

// ---------------------------------------------------------------------------
// Sort orders and refresh

void TBrowser::ChangeSortOrder(std::uint16_t command) {
  // Turns the command into an order number: Ctrl F1 to F6 give 1 to 6, cmCtrlF7 gives 7, 25856
  // gives 8 and 26112 gives 9. Any other command is ignored.
  int n;
  if (command >= cmCtrlF1 && command <= cmCtrlF1 + 5)
    n = command - cmCtrlF1 + 1;
  else if (command == cmCtrlF7)
    n = 7;
  else if (command == 25856)
    n = 8;
  else if (command == 26112)
    n = 9;
  else
    return;
  const std::uint16_t old = CurrentIndex;
  const std::uint16_t index = IndexOfOrder[static_cast<std::size_t>(n)];
  // A zero entry or an index beyond the file's key count leaves the order unchanged.
  if (index != 0 && DataFile && DataFile->KeyCount >= index) CurrentIndex = index;
  // Choosing the current order again reloads nothing.
  if (CurrentIndex == old) return;
  ShowIndexCaption();
  // The new order may list other records (a key prefix holds for one index).
  RecordCount = CountRecords();
  FindBoundaryKeys();
  ResyncCurrentRecord();
}

// Collects one caption per order from 1 while IndexOfOrder is non-zero, by switching CurrentIndex
// briefly and restoring it. It stops at the first blank caption and returns nothing when fewer
// than two remain, so ButtonSortClick then cycles instead of showing a menu.
std::vector<Str> TBrowser::SortOrderCaptions() {
  std::vector<Str> captions;
  if (ButtonSort->isHidden() || !ButtonSort->isEnabled()) return captions;
  for (int n = 1; n <= 9 && IndexOfOrder[static_cast<std::size_t>(n)] != 0; ++n) {
    const std::uint16_t saved = CurrentIndex;
    CurrentIndex = IndexOfOrder[static_cast<std::size_t>(n)];
    Str caption;
    IndexCaption(caption);
    CurrentIndex = saved;
    caption = TrimStr(caption);
    if (caption.empty()) break;
    // Only orders 1 to 6 have a Ctrl key to show.
    if (n <= 6) caption += " [Ctrl F" + Str(std::to_string(n)) + "]";
    captions.push_back(caption);
  }
  if (captions.size() < 2) captions.clear();
  return captions;
}

void TBrowser::ShowSortMenu() {
  const std::vector<Str> captions = SortOrderCaptions();
  // The menu is built once from the first call's captions; later calls only update which entry is
  // checked.
  if (!sortMenu_) {
    sortMenu_ = new QMenu(this);
    for (std::size_t i = 0; i < captions.size(); ++i) {
      QAction* a = sortMenu_->addAction(QStr(captions[i]));
      const int n = static_cast<int>(i) + 1;
      a->setCheckable(true);
      connect(a, &QAction::triggered, this, [this, n] {
        if (n <= 6)
          DoCommand(static_cast<std::uint16_t>(cmCtrlF1 + n - 1));
        else
          ChangeSortOrder(n == 7 ? cmCtrlF7 : n == 8 ? 25856 : 26112);
        ListBox->setFocus();
      });
    }
  }
  const QList<QAction*> actions = sortMenu_->actions();
  for (int i = 0; i < actions.size(); ++i)
    actions[i]->setChecked(IndexOfOrder[static_cast<std::size_t>(i + 1)] == CurrentIndex);
  // Opens below the button's right edge, shifted by the window's position.
  sortMenu_->popup(QPoint(ButtonSort->x() + x() + ButtonSort->width(), ButtonSort->y() + y() + ButtonSort->height()));
}

// With a menu of two or more orders it shows the menu; otherwise it steps to the order after the
// current one.
void TBrowser::ButtonSortClick() {
  if (SortOrderCaptions().size() >= 2) {
    ShowSortMenu();
    return;
  }
  // n is the order of the current index; n + 1 is the next. An index not found among orders 1 to 8
  // gives order 1.
  int order = 1;
  for (int n = 1; n <= 8; ++n)
    if (IndexOfOrder[static_cast<std::size_t>(n)] == CurrentIndex) {
      order = n + 1;
      break;
    }
  // It wraps to order 1 past 9, at a zero entry, or beyond the file's key count. For example, the
  // current index being IndexOfOrder[2] selects order 3, sent as Ctrl F3.
  if (order > 9 || IndexOfOrder[static_cast<std::size_t>(order)] == 0 || !DataFile || order > DataFile->KeyCount)
    order = 1;
  if (order <= 6)
    DoCommand(static_cast<std::uint16_t>(cmCtrlF1 + order - 1));
  else
    ChangeSortOrder(order == 7 ? cmCtrlF7 : order == 8 ? 25856 : 26112);
}

// Re-reads the page around the current row. An empty key refills the page in place. Otherwise the
// record count is taken again, the row's record is found again by key, and the page is rebuilt on
// it or on the next record that passes the filter.
void TBrowser::ButtonRefreshClick() {
  if (!DataFile) return;
  FindBoundaryKeys();
  Str key;
  KeyOfRow(CurrentRow, key);
  const std::int32_t target = RecordOfRow(CurrentRow);
  if (key.empty()) {
    FillPage(true);
    RedrawList();
  } else {
    RecordCount = CountRecords();
    std::int32_t recNo = 0;
    // With duplicate keys allowed, Next walks from the first match on to the row's own record
    // number.
    if (DataFile->FindKey(CurrentIndex, recNo, key)) {
      CurrentRecNo = recNo;
      CurrentKey = key;
      if (DataFile->Keys[CurrentIndex].Duplicates != 0)
        while (CurrentRecNo != target && Next()) {
        }
    } else {
      // No exact match: the nearest key to the trimmed key is searched instead.
      Str k = TrimRightStr(key);
      if (DataFile->SearchKey(CurrentIndex, recNo, k)) {
        CurrentRecNo = recNo;
        CurrentKey = k;
      }
    }
    // If the lookups did not leave DataFile->Ok set, the index is cleared and reading starts again
    // with Next.
    bool onRecord = DataFile->Ok;
    if (!onRecord) {
      DataFile->ClearKey(CurrentIndex);
      onRecord = Next();
    }
    // A record that is not accepted, with no accepted record after it, leaves no key, and the page
    // is rebuilt from CurrentRecNo.
    if (onRecord && !AcceptRecord() && !SkipNextAccepted()) {
      key.clear();
      DataFile->ClearKey(CurrentIndex);
    } else if (onRecord) {
      // The record reached (the row's own, or the one after it when the
      // row's record is gone) is found again by its own key.
      key = CurrentKey;
    }
    // Relocating by key needs at least a full page of records; a shorter list is reloaded whole.
    if (RecordCount >= PageSize && !key.empty()) {
      RelocateKey = key;
      RelocateRecord(true);
    } else {
      ReloadWithCurrent(CurrentRecNo);
    }
  }
  SetSelection();
  ListBox->setFocus();
}

// ---------------------------------------------------------------------------
// Progress bars

std::unique_ptr<TProgressBarPanel> TBrowser::CreateProgressBarInButtons(std::int32_t maximum,
                                                                        std::string_view hint) {
  // With colour scheme 0 the bar is moved onto the button panel at (4, 5), to the left of the
  // action buttons.
  auto bar = TProgressBarPanel::Init(this, 4, height() - 47, width() - 294, 18, maximum, hint);
  if (bar && ColorSchemeNumber == 0 && bar->Bar) {
    bar->Bar->setParent(PanelButtonu);
    bar->Bar->move(4, 5);
    bar->Bar->show();
  }
  return bar;
}

std::unique_ptr<TProgressBarPanel> TBrowser::CreateProgressBarAbove(std::int32_t maximum, std::string_view hint) {
  // Placed 20 px above the button panel, 384 px narrower than the window.
  auto bar = TProgressBarPanel::Init(this, 1, PanelButtonu->y() - 20, width() - 384, 18, maximum, hint);
  if (bar) bar->Dock(false);
  return bar;
}

}  // namespace qir
