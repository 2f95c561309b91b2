/*
 * A modal list dialog shows up to 255 text lines pulled from a source, with a tool panel, an
 * O.K./Zpět button pair, keyboard commands, text search and printing. Init opens the source, sizes
 * and places the window, fills the list, closes the source and resets the texts. Execute then
 * shows any notice, handles an empty list, positions the cursor, runs the modal loop and saves the
 * placement. Keys in the list go through eventFilter to FormKeyDown, which translates them into
 * the commands that DoCommand runs. Every button also reaches DoCommand. resizeEvent lays out the
 * panels and sets PageLines, which page moves rely on.
 */
#include "ui/A_RolMem.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QToolTip>
#include <algorithm>
#include <cstring>
#include <memory>

#include "base/CodePage.h"
#include "base/Cp1250.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "ui/Bmp.h"
#include "ui/Fonts.h"
#include "ui/Keys.h"
#include "ui/ListingPort.h"
#include "ui/ModalRun.h"
#include "ui/ParamStore.h"
#include "ui/QtText.h"
#include "ui/Screen.h"
#include "ui/a_Browse.h"

namespace qir {
namespace {

// Also enters Init's height formula, rows plus one times 21 plus this panel.
constexpr int kToolPanelHeight = 26;
constexpr int kButtonPanelHeight = 26;
// Used both as the item size hint and to derive PageLines from the list height.
constexpr int kItemHeight = 20;
// Init stops filling the list at this many lines, whatever the source holds.
constexpr int kMaxLines = 255;
constexpr int kHintWidth = 75;

// Literals here are UTF-8 Czech text and go through this to reach Qt.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// A long line as a hint: a line break replaces the first space after every
// 75 characters.
QString HintOf(std::string_view line) {
  std::string text(line);
  // run counts characters since the last break; a space becomes a line break only once run has
  // reached 75, e.g. of spaces at positions 50 and 80 only the one at 80 is replaced, and counting
  // starts again.
  int run = 0;
  for (char& c : text) {
    if (run >= kHintWidth && c == ' ') {
      c = '\n';
      run = 0;
      continue;
    }
    ++run;
  }
  return QStr(text);
}

// Pops every override cursor, not just one, so the wait cursor set by Init and any nested ones are
// all gone.
void RestoreCursors() {
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

}  // namespace

TRolMem::TRolMem(QWidget* parent) : TDialogQIR_Ancestor(parent) {
  // Widget geometry is not set here; resizeEvent places everything once the window gets a size.
  setFont(SystemFont("Courier New", PointsToPixels(10), true));
  setModal(true);

  PanelNastroju = new QFrame(this);
  PanelNastroju->setToolTip(U("panel nástrojů k ovládání zobrazených údajů"));
  // Each new button goes after those already in the panel, so creation order is left-to-right
  // order.
  ButtonSipkaDolu = NewToolButton(tPicture::MoveDown, "posun o jednu pozici dolů", vkDown);
  ButtonSipkaNahoru = NewToolButton(tPicture::MoveUp, "posun o jednu pozici nahoru", vkUp);
  ButtonPageDown = NewToolButton(tPicture::PageDown, "posun o stranu dolů <Page Down>", vkNext);
  ButtonPageUp = NewToolButton(tPicture::PageUp, "posun o stranu nahoru <Page Up>", vkPrior);
  ButtonCtrlEnd = NewToolButton(tPicture::LastRecord, "posun na poslední pozici <Ctrl End>", cmCtrlEnd);
  ButtonCtrlHome = NewToolButton(tPicture::FirstRecord, "posun na první pozici <Ctrl Home>", cmCtrlHome);
  ButtonPrint = NewToolButton(tPicture::Print, "tisk vybraného údaje, dokladu (popř. opis číselníku) <F4>", vkF4);
  ButtonInfo = NewToolButton(tPicture::WholeText, "zobrazení celého textu", 0);
  BitBtnF7 = NewToolButton(tPicture::Find, "hledání zadaného řetězce", vkF7);
  // NewToolButton connected the info button to DoCommand(0); this drops that connection so a click
  // only shows the whole line.
  disconnect(ButtonInfo, nullptr, this, nullptr);
  connect(ButtonInfo, &QToolButton::clicked, this, [this] { ButtonInfoClick(); });
  // Held down with the mouse, the moving buttons repeat.
  for (QToolButton* b : {ButtonSipkaDolu, ButtonSipkaNahoru, ButtonPageDown, ButtonPageUp})
    b->setAutoRepeat(true);

  Hlavicka = new QLabel(this);
  Hlavicka->setFont(SystemFont("Courier New", PointsToPixels(10), true));
  ListBox = new QListWidget(this);
  ListBox->setFont(SystemFont("Courier New", PointsToPixels(10), true));
  ListBox->setUniformItemSizes(true);
  ListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Keys pressed in the list reach FormKeyDown before the list widget handles them.
  ListBox->installEventFilter(this);
  connect(ListBox, &QListWidget::itemClicked, this, [this] { ListBoxClick(); });
  // A double click acts like Enter and closes the dialog with mrOk.
  connect(ListBox, &QListWidget::itemDoubleClicked, this, [this] { DoCommand(vkReturn); });

  PanelButtonu = new QFrame(this);
  PanelButtonu->setFont(RoleFont(tFontRole::Message));
  ButtonVyber = new QPushButton(U("O.K."), PanelButtonu);
  ButtonVyber->setToolTip(U("výběr aktuálního údaje ke zpracování <Enter>"));
  ButtonExit = new QPushButton(U("Zpět"), PanelButtonu);
  ButtonExit->setToolTip(U("ukončení práce <Esc>"));
  for (QPushButton* b : {ButtonVyber, ButtonExit}) {
    // Without focus or auto-default, these buttons never take Enter from the list; keys keep going
    // through FormKeyDown.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
  }
  ButtonVyber->setIcon(Picture(tPicture::Confirm));
  ButtonExit->setIcon(Picture(tPicture::Back));
  connect(ButtonVyber, &QPushButton::clicked, this, [this] { DoCommand(vkReturn); });
  connect(ButtonExit, &QPushButton::clicked, this, [this] { DoCommand(vkEscape); });
}

TRolMem::~TRolMem() = default;

QToolButton* TRolMem::NewToolButton(tPicture picture, std::string_view hint, std::uint16_t command) {
  // Counts the tool buttons already in the panel, which gives this button's slot.
  const int n = static_cast<int>(PanelNastroju->findChildren<QToolButton*>().size());
  auto* b = new QToolButton(PanelNastroju);
  b->setToolTip(QString::fromUtf8(hint.data(), static_cast<qsizetype>(hint.size())));
  b->setFocusPolicy(Qt::NoFocus);
  b->setGeometry(2 + n * 26, 1, 26, 24);
  SetPicture(*b, picture);
  // Focus goes back to the list before the command, since tool buttons take no focus.
  connect(b, &QToolButton::clicked, this, [this, command] {
    ListBox->setFocus();
    DoCommand(command);
  });
  return b;
}

// ---------------------------------------------------------------------------
// Init, Execute, Done

bool TRolMem::Init(int width, int rows, std::string_view caption, std::string_view header,
                   std::uint16_t windowNumber) {
  // The wait cursor stays after a successful Init; Execute restores it once the window is about to
  // show.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  PlacementGroup = 0;
  PlacementItem = windowNumber;
  // Init clears the extra key; a caller must set ExtraKey after Init for ExtraKeyAction to fire.
  ExtraKey = 0;
  if (!OpenSource()) {
    CloseSource();
    QApplication::restoreOverrideCursor();
    return false;
  }
  setWindowTitle(QStr(" " + TrimStr(caption)));
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);
  SetColorScheme(ColorSchemeNumber);
  SetWindowColors(*this, ColorTable.ListWindowColor, ColorTable.ListWindowTextColor);
  SetWindowColors(*Hlavicka, ColorTable.ListWindowColor, ColorTable.ListWindowTextColor);
  SetListColors(*ListBox, ColorTable.ListColor, ColorTable.ListTextColor);

  // Width 79 counts as 80 and becomes 640, width 60 gives 480, and anything wider is capped at
  // 640; 10 rows give 11 * 21 + 26 = 257, capped at 480; zero or less falls back to 640 by 372.
  int w = width > 0 ? std::min((width == 79 ? 80 : width) * 8, 640) : 0;
  int h = rows > 0 ? std::min((rows + 1) * 21 + kToolPanelHeight, 480) : 0;
  if (h == 0) h = 372;
  if (w == 0) w = 640;
  resize(w, h);
  // Centred on the owner's window, or on the main form when there is no parent; with neither, the
  // position is left as it is.
  if (QWidget* owner = parentWidget() ? parentWidget()->window() : MainForm()) {
    const QRect r = owner->geometry();
    move(r.left() + (r.width() - w) / 2, r.top() + (r.height() - h) / 2);
  }
  // A valid stored placement overrides the centred one.
  RestorePlacement();

  HeaderLine = header;
  Hlavicka->setVisible(!header.empty());
  Hlavicka->setText(QStr(header));

  ListBox->clear();
  Count = 0;
  Str line;
  // NextLine numbers lines from 1; the first empty line ends the list, so an empty line inside the
  // source hides everything after it.
  NextLine(1, line);
  while (!line.empty()) {
    ++Count;
    auto* item = new QListWidgetItem(QStr(line), ListBox);
    item->setSizeHint(QSize(0, kItemHeight));
    if (Count == kMaxLines) break;
    NextLine(Count + 1, line);
  }
  // The lines now live in the list widget, so the source is no longer needed.
  CloseSource();

  // These are cleared on every Init, so NoticeText and EmptyListText must be set between Init and
  // Execute.
  NoticeText.clear();
  EmptyListText.clear();
  SearchText.clear();
  JumpToEnd = false;
  SearchDirection = 0;
  SearchWholeWords = false;
  SearchIgnoreCase = true;
  return true;  // the hourglass stays until the window shows
}

bool TRolMem::RestorePlacement() {
  // The group is set even when there is no item number, but SavePlacement still skips saving while
  // PlacementItem is 0.
  PlacementGroup = static_cast<std::uint16_t>(RunningModuleNumber + 300);
  if (PlacementItem == 0) return false;
  tStoredPlacement stored;
  if (!LoadPlacement(PlacementGroup, PlacementItem, stored)) return false;
  const QSize screen = ScreenSize();
  const bool maximised = stored.Maximised;
  // A normal placement is used only when left and top are positive and the size fits the screen;
  // otherwise the centred position from Init stays.
  if (!maximised && !(stored.Left > 0 && stored.Top > 0 && stored.Width <= screen.width() &&
                      stored.Height <= screen.height()))
    return false;
  if (maximised) {
    // A maximised window is first centred on the main form, which gives it a sensible position
    // when it is restored from maximised.
    if (QWidget* main = MainForm()) {
      const QRect r = main->geometry();
      move(r.left() + (r.width() - width()) / 2, r.top() + (r.height() - height()) / 2);
    }
    setWindowState(windowState() | Qt::WindowMaximized);
  } else {
    setGeometry(stored.Left, stored.Top, stored.Width, stored.Height);
  }
  return true;
}

void TRolMem::SavePlacement() {
  if (PlacementGroup == 0 || PlacementItem == 0) return;
  SavePlacementOf(*this, PlacementGroup, PlacementItem);
}

int TRolMem::Execute() {
  std::unique_ptr<TMessageWindow> notice;
  if (!NoticeText.empty()) notice = ShowNoticeWindow(NoticeText);
  // Only an empty list with EmptyListText set ends here with result 0 and no window; an empty list
  // without that text still opens the dialog.
  if (Count == 0 && !EmptyListText.empty()) {
    RestoreCursors();
    ShowInfoMessage(EmptyListText);
    if (notice) notice->Done();
    return 0;
  }
  // Select clamps the index, so InitialIndex may return anything in range or beyond it.
  Select(InitialIndex());
  // JumpToEnd works once: it moves to the last line and is cleared.
  if (JumpToEnd) {
    DoCommand(cmCtrlEnd);
    JumpToEnd = false;
  }
  if (notice) notice->Done();
  notice.reset();
  RestoreCursors();
  ListBox->setFocus();
  // The result is the code passed to done(): mrOk for Enter or Ctrl+Enter, mrBack for Escape or
  // F2.
  const int result = RunModal(*this);
  ProcessMessages();
  SavePlacement();
  return result;
}

void TRolMem::Done() {
  RestoreCursors();
  ProcessMessages();
}

// ---------------------------------------------------------------------------
// Lines and selection

int TRolMem::Selected() const { return ListBox->currentRow(); }

Str TRolMem::Line(int index) const {
  const QListWidgetItem* item = ListBox->item(index);
  // An index outside the list, such as -1 when no line is current, gives an empty line.
  return item ? StrOf(item->text()) : Str();
}

Str TRolMem::SelectedLine() const { return Line(Selected()); }

void TRolMem::Select(int index) {
  if (Count == 0) return;
  ListBox->setCurrentRow(std::clamp(index, 0, Count - 1));
}

// Long lines are wrapped by HintOf so the tooltip can show the whole text.
void TRolMem::ListBoxClick() { ListBox->setToolTip(HintOf(SelectedLine())); }

void TRolMem::ButtonInfoClick() {
  ShowVclMessage(SelectedLine());
  ListBox->setFocus();
}

// ---------------------------------------------------------------------------
// Keys

bool TRolMem::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ListBox && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // The result says whether the key was consumed; a consumed key never reaches the list widget's
    // own handling.
    return FormKeyDown(key->key(), key->modifiers());
  }
  return TDialogQIR_Ancestor::eventFilter(watched, event);
}

void TRolMem::keyPressEvent(QKeyEvent* event) {
  // Unhandled keys are ignored so they go on to the parent.
  if (!FormKeyDown(event->key(), event->modifiers())) event->ignore();
}

bool TRolMem::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  const int vk = VirtualKeyOf(key, modifiers);
  // Cleared first so a rejected key leaves no stale command behind.
  Command = 0;
  switch (ShiftStateOf(modifiers)) {
    case tShiftState::Alt:
      Command = TranslateKey(vk, Qt::AltModifier);
      // Alt keys without a translation are not consumed.
      if (Command == 0) return false;
      break;
    case tShiftState::Ctrl:
      switch (vk) {
        case vkReturn:
          Command = cmCtrlEnter;
          break;
        case vkEnd:
          Command = cmCtrlEnd;
          break;
        case vkHome:
          Command = cmCtrlHome;
          break;
        case vkPrior:
          Command = cmCtrlPageUp;
          break;
        case vkNext:
          Command = cmCtrlPageDown;
          break;
        case vkF7:
          Command = cmCtrlF7;
          break;
        default:
          Command = TranslateKey(vk, Qt::ControlModifier);
          break;
      }
      if (Command == 0) return false;
      break;
    case tShiftState::None:
      // AltGr is swallowed so it cannot act as a plain key.
      if (modifiers & Qt::GroupSwitchModifier) return true;  // AltGr
      // F2 closes like Escape; every other plain key goes to DoCommand, which ignores codes it
      // does not know.
      Command = static_cast<std::uint16_t>(vk == vkF2 ? vkEscape : vk);
      break;
    default:
      return true;  // Shift and other combinations: consumed, nothing done
  }
  // The extra action runs before the command, and the command still runs afterwards.
  if (ExtraKey != 0 && Command == ExtraKey) ExtraKeyAction();
  DoCommand(Command);
  return true;
}

void TRolMem::DoCommand(std::uint16_t command) {
  Command = command;
  const int last = Count - 1;
  const int sel = Selected();
  switch (command) {
    case vkReturn:
    case cmCtrlEnter:
      done(mrOk);
      return;
    case vkEscape:
      done(mrBack);
      return;
    case vkPrior:
      if (PageLines >= 1 && Count >= PageLines)
        Select(std::max(sel - (PageLines - 1), 0));
      else
        Select(0);
      break;
    case vkNext:
      // A list lower than one line has no page to move by: "down by -1"
      // went up.
      if (PageLines < 1 || Count < PageLines)
        Select(last);
      else if (sel < Count - PageLines - 1)
        Select(sel + PageLines - 1);
      else
        Select(last);
      break;
    case vkEnd:
    case cmCtrlEnd:
    case cmCtrlPageDown:
      Select(last);
      break;
    case vkHome:
    case cmCtrlPageUp:
    case cmCtrlHome:
      Select(0);
      break;
    case vkUp:
      if (sel > 0) Select(sel - 1);
      break;
    case vkDown:
      if (sel < last) Select(sel + 1);
      break;
    case vkF4:
      PrintList();
      break;
    case vkF7:
      Search(false);
      break;
    case cmCtrlF7:
      Search(true);
      break;
    default:
      break;
  }
  // Focus is restored only on a visible, enabled list; a command run before showing does not grab
  // focus.
  if (isVisible() && ListBox->isEnabled()) ListBox->setFocus();
  Command = 0;
}

void TRolMem::resizeEvent(QResizeEvent* event) {
  TDialogQIR_Ancestor::resizeEvent(event);
  CheckMinimized();
  const int w = width(), h = height();
  PanelNastroju->setGeometry(0, 0, w, kToolPanelHeight);
  Hlavicka->setGeometry(6, 30, w - 12, 20);
  // The list spans from y 50 down to the button panel, 76 pixels less than the window, and never
  // gets a negative height.
  ListBox->setGeometry(2, 50, w - 4, std::max(h - 76, 0));  // down to the button panel
  PanelButtonu->setGeometry(0, h - kButtonPanelHeight, w, kButtonPanelHeight);
  ButtonExit->setGeometry(w - 91, 1, 90, 24);
  ButtonVyber->setGeometry(w - 181, 1, 90, 24);
  // E.g. a 372-pixel window gives a 296-pixel list and 14 page lines.
  PageLines = ListBox->height() / kItemHeight;
}

// ---------------------------------------------------------------------------
// Search

bool TRolMem::SearchDialog(Str& raw) {
  // The dialog starts from the last search; on cancel nothing changes.
  tTextSearch search{SearchText, SearchIgnoreCase, SearchWholeWords, SearchDirection};
  if (!RunTextSearchDialog(this, search)) return false;
  // SearchText keeps the trimmed text, while raw hands the untrimmed input back to Search.
  raw = search.Text;
  SearchText = TrimStr(raw);
  SearchIgnoreCase = search.IgnoreCase;
  SearchWholeWords = search.WholeWords;
  SearchDirection = search.Direction;
  return true;
}

void TRolMem::Search(bool next) {
  Str pattern;
  if (next && !SearchText.empty()) {
    // Find next goes on from the selected line.
    if (SearchDirection == 0) SearchDirection = 3;
    if (SearchDirection == 1) SearchDirection = 2;
    pattern = SearchIgnoreCase ? UpperStrCz(SearchText) : SearchText;
  } else {
    Str raw;
    if (!SearchDialog(raw)) return;
    // When case is ignored the trimmed text is upper-cased; otherwise the untrimmed input is the
    // pattern.
    pattern = SearchIgnoreCase ? UpperStrCz(SearchText) : raw;
  }
  SearchFor(pattern);
}

void TRolMem::SearchFor(const Str& pattern) {
  const int sel = Selected();
  // Direction 3 starts below the selected line, 2 starts above it, 1 runs from the last line up,
  // and anything else runs from the first line down.
  int from = 0, to = Count - 1, step = 1;
  switch (SearchDirection) {
    case 1:
      from = Count - 1;
      to = 0;
      step = -1;
      break;
    case 2:
      // Searching upwards from the first line returns without any message.
      if (sel <= 0) return;  // nothing above the first line
      from = sel - 1;
      to = 0;
      step = -1;
      break;
    case 3:
      from = sel + 1;
      break;
    default:
      break;
  }
  // An empty range, e.g. direction 3 from the last line, skips the loop and reports that nothing
  // was found.
  if (Count > 0 && (step > 0 ? from <= to : from >= to)) {
    for (int i = from; step > 0 ? i <= to : i >= to; i += step) {
      // Each line is upper-cased like the pattern, so case-insensitive matching compares like with
      // like.
      const Str line = SearchIgnoreCase ? UpperStrCz(Line(i)) : Line(i);
      if (ContainsSearchText(line, pattern, SearchWholeWords)) {
        Select(i);
        return;
      }
    }
  }
  ShowInfoMessage("Hledaný řetězec nebyl nalezen."_w);
}

// ---------------------------------------------------------------------------
// Printing

void TRolMem::PrintList() {
  std::unique_ptr<TTextListing> listing = NewTextListing();
  // Without a listing object nothing is printed.
  if (!listing) return;
  listing->InitFields();
  listing->Title1.clear();
  listing->HeadingLine1 = HeaderLine;
  const char rule = BoxCharCodes[0];
  bool started = false;
  for (int i = 0; i < Count; ++i) {
    const Str line = Line(i);
    if (line.empty()) continue;
    if (!started) {
      // The width comes from the first non-empty line and is at least 78, e.g. a 90-character line
      // gives 90, and all three rules use it.
      listing->Width = static_cast<std::uint16_t>(std::max<std::size_t>(line.size(), 78));
      listing->TopRule = RepeatChar(rule, listing->Width);
      listing->HeaderRule = listing->TopRule;
      listing->BottomRule = listing->TopRule;
      listing->PageHeader(true);
      started = true;
    } else if (!listing->LineFits(listing->LineCount + 2)) {
      listing->NewPage();
      listing->PageHeader(true);
    }
    listing->WriteLine(line);
  }
  // The closing rule is written even when no line was printed, at the width the listing already
  // had.
  listing->WriteLine(RepeatChar(rule, listing->Width));
  listing->CloseFile();
  listing->ReleaseResources();
  // A stopped listing is closed and released but not printed.
  if (!listing->Stopped) listing->Print();
}

}  // namespace qir
