/*
 * A modal list in which the user marks records of a data file, keeping each mark as a record in a
 * separate selection file. The list, paging, search and placement come from TBrowser, and the
 * selector replaces its choice of a row with toggling marks. Setup must run before Execute: it
 * resets the browser state, opens the files through Init and restores the saved window placement.
 * Execute loads the first page and runs the dialog, returning true only on O.K. The bulk runs
 * (mark all, unmark all, invert) share a running_ counter that blocks other commands and closing
 * while one of them is still walking the files.
 */
#include "ui/a_Select.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <cstring>

#include "base/Cp1250.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "records/Engine.h"
#include "records/Files.h"
#include "ui/Bmp.h"
#include "ui/Keys.h"
#include "ui/ModalRun.h"
#include "ui/ParamStore.h"
#include "ui/Progress.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {
namespace {

// Used when the placement is dropped: the list is put back at y = 26 + 23 = 49 below the tool
// panel.
constexpr int kToolPanelHeight = 26;
// Both codes are taken from vkF1 by offset, so they assume the function-key codes follow each
// other.
constexpr int vkF3 = vkF1 + 2;
constexpr int vkF5 = vkF1 + 4;
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 372;

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Qt keeps override cursors on a stack, so this pops until none is left, however many were set.
void RestoreCursors() {
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

// The Ctrl keys of the selector; any other Ctrl key is ignored.
bool SelectorCtrlCode(std::uint16_t code) {
  // Each code accepted here reaches DoSelectorCommand. Ctrl F and Ctrl L are rewritten there to
  // the two search commands.
  switch (code) {
    case cmCtrlEnter:
    case cmCtrlF7:
    case cmCtrlEnd:
    case cmCtrlHome:
    case cmCtrlPageUp:
    case cmCtrlPageDown:
    case cmCtrlLeft:
    case cmCtrlRight:
    case cmCtrlF:
    case cmCtrlL:
      return true;
    default:
      // Six codes, cmCtrlF1 to cmCtrlF1 + 5; DoSelectorCommand turns them into sort orders 1 to 6.
      return code >= cmCtrlF1 && code <= cmCtrlF1 + 5;
  }
}

// The marks of a whole run are saved in short batches: one write per mark
// makes a long list slow, one write for the whole run would hold the data
// file read-locked for all of it.
class tBatch {
 public:
  // A change is open from construction on, so the first Written already counts into it.
  tBatch() : change_(std::make_unique<tChange>()) {}
  void Written() {
    // With kSize 200, the 200th call commits and opens a new change. A run of 450 writes therefore
    // commits at 200 and 400, and Done commits the last 50.
    if (++count_ < kSize) return;
    change_->Commit();
    change_ = std::make_unique<tChange>();
    count_ = 0;
  }
  // After Done change_ is null, so a second call commits nothing.
  void Done() {
    if (change_) change_->Commit();
    change_.reset();
  }

 private:
  static constexpr int kSize = 200;
  std::unique_ptr<tChange> change_;
  int count_ = 0;
};

}  // namespace

TSelector::TSelector(QWidget* parent) : TBrowser(parent) {
  // Each selector button gives the focus back to the list before running its command. This lets
  // keys keep working after a click.
  auto tool = [this](tPicture picture, const char* hint, std::uint16_t command) {
    auto* b = new QToolButton(PanelNastroju);
    b->resize(26, 24);
    SetPicture(*b, picture);
    b->setToolTip(U(hint));
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QToolButton::clicked, this, [this, command] {
      ListBox->setFocus();
      DoSelectorCommand(command);
    });
    return b;
  };
  ButtonEnter = tool(tPicture::ToggleMark, "označení / zrušení označení aktuální věty <Enter>", vkReturn);
  ButtonVyberVse = tool(tPicture::MarkAll, "označení všech vět <F3>", vkF3);
  ButtonZrusVyber = tool(tPicture::UnmarkAll, "zrušení označení všech vět <F4>", vkF4);
  ButtonInvertujVyber = tool(tPicture::InvertMarks, "inverze označení vět <F5>", vkF5);
  ButtonPrintScreen->hide();

  // The selector's own order of the tool buttons.
  int x = 2;
  // Each of the 19 buttons is 26 pixels wide and starts at x = 2. The last one, ButtonPrint, sits
  // at 2 + 18·26 = 470.
  for (QToolButton* b :
       {ButtonSipkaDolu, ButtonSipkaNahoru, ButtonSipkaVpravo, ButtonSipkaVlevo, ButtonPageDown, ButtonPageUp,
        ButtonEnd, ButtonHome, ButtonCtrlEnd, ButtonCtrlHome, ButtonFind, ButtonEnter, ButtonVyberVse,
        ButtonZrusVyber, ButtonInvertujVyber, ButtonShift, ButtonSort, ButtonRefresh, ButtonPrint}) {
    b->setGeometry(x, 1, 26, 24);
    x += 26;
  }
  for (QToolButton* b : {ButtonSipkaDolu, ButtonSipkaNahoru, ButtonPageDown, ButtonPageUp})
    b->setAutoRepeat(true);

  // Enter, a double click, O.K. and the sort button act on the marks here,
  // not as the browser's choice of a row.
  disconnect(ButtonSort, &QToolButton::clicked, this, nullptr);
  // The sort button opens the order menu instead of the browser's own handler.
  connect(ButtonSort, &QToolButton::clicked, this, [this] {
    ListBox->setFocus();
    ShowOrderMenu();
  });
  disconnect(ButtonVyber, &QPushButton::clicked, this, nullptr);
  // O.K. goes through the F2 command, which may mark the current row before closing with mrOk.
  connect(ButtonVyber, &QPushButton::clicked, this, [this] { DoSelectorCommand(vkF2); });
  disconnect(ListBox, &QListWidget::doubleClicked, this, nullptr);
  connect(ListBox, &QListWidget::doubleClicked, this, [this] {
    // CurrentRow counts from 1, while the list widget counts from 0.
    CurrentRow = ListBox->currentRow() + 1;
    DoSelectorCommand(vkReturn);
  });
}

TSelector::~TSelector() = default;

// ---------------------------------------------------------------------------
// Setup, Execute and the selection file

bool TSelector::Setup(std::string_view caption, std::string_view header, std::uint16_t markKeyIndex,
                      std::uint16_t placementItem) {
  // All search, prefix and position state is reset, so a reused selector starts like a new one.
  SearchText.clear();
  SearchDirection = 0;
  SearchWholeWords = false;
  SearchIgnoreCase = true;
  TypedKey.clear();
  DirectSearchText.clear();
  DirectSearchPrefix.clear();
  KeyPrefix.clear();
  KeyPrefixIndex = 0;
  // Entry 0 holds the key index given for marks. Sort orders 1 to 9 read entries 1 to 9 and by
  // default use indexes 1 to 9.
  IndexOfOrder = {markKeyIndex, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  CurrentIndex = 1;
  CurrentRow = 1;
  HorizontalOffset = 1;
  LastRow = 0;
  FirstRecNo = LastRecNo = 0;
  FirstKey.clear();
  LastKey.clear();
  WaitText.clear();
  EmptyListText.clear();
  MarkCounter = 0;
  ExtraKey = 0;
  CloseFilesOnClose = true;
  PlacementGroup = 0;
  // PlacementItem stays zero through Init and is set only afterwards, so the placement is restored
  // exactly once, below.
  PlacementItem = 0;

  // The browser's Init sizes the page and the buffer, opens the selection
  // file and the data file (OpenFile) and lays the window out.
  if (!Init(0, 0, caption, header, "V", 0)) {
    // A failed Init deletes the selection file and drops it, so no empty working file is left
    // behind.
    ReleaseSelection();
    return false;
  }
  PlacementItem = placementItem;
  RestoreSelectorPlacement();
  ButtonFind->setToolTip(
      QStr("vyhledání zadaného řetězce (od počátku souboru) <F7>\nvyhledání dalšího výskytu <Ctrl F7>"_w));
  return true;
}

void TSelector::RestoreSelectorPlacement() {
  // The group is always set, even when no item is given, so saving can later test both numbers.
  PlacementGroup = static_cast<std::uint16_t>(RunningModuleNumber + 100);
  if (PlacementItem == 0) return;
  tStoredPlacement stored;
  if (!LoadPlacement(PlacementGroup, PlacementItem, stored)) return;
  const QRect designed = geometry();
  const int designedListHeight = ListBox->height();
  setGeometry(stored.Left, stored.Top, stored.Width, stored.Height);
  int listHeight = ListBox->height();
  // The stored size is applied first, and then the rows that fit the list's resulting height are
  // counted.
  const int rows = FitRows(listHeight);
  if (rows == 0) {
    // A placement without a single row: forgotten, the designed layout stays.
    DeleteParams(PlacementGroup, PlacementItem);
    setGeometry(designed);
    ListBox->setGeometry(1, kToolPanelHeight + 23, designed.width() - 2, designedListHeight);
    return;
  }
  // One text column per 8 pixels, at most 80. A width of 500 gives 62 columns; 800 or more gives
  // 80.
  TextColumns = std::min(stored.Width / 8, 80);
  ApplyRestoredPage(stored, rows, listHeight);
}

void TSelector::SaveSelectorPlacement() {
  if (PlacementGroup == 0 || PlacementItem == 0) return;
  SavePlacementOf(*this, PlacementGroup, PlacementItem);
}

bool TSelector::CreateSelectionFile() {
  // A null result means the file could not be created, and the callers treat it as failure.
  SelectionFile = TSelectionFile::Create(3, 0);
  return SelectionFile != nullptr;
}

// Unlike CloseSelection, this also deletes the selection file, so the marks are lost.
void TSelector::ReleaseSelection() {
  if (SelectionFile) SelectionFile->DeleteFile();
  SelectionFile.reset();
  RestoreCursors();
  ProcessMessages();
}

// Only drops the object. The marks file itself is not deleted here.
void TSelector::CloseSelection() {
  SelectionFile.reset();
  RestoreCursor();
}

void TSelector::RestoreCursor() {
  RestoreCursors();
  if (QWidget* main = MainForm()) main->repaint();
  ProcessMessages();
}

void TSelector::ShowCaption() {
  Str caption;
  IndexCaption(caption);
  AktualniIndex->setText(QStr(caption));
  // A blank caption hides the label entirely.
  AktualniIndex->setVisible(!TrimStr(caption).empty());
}

void TSelector::Select() {
  if (CurrentRow >= 1 && CurrentRow <= ListBox->count()) ListBox->setCurrentRow(CurrentRow - 1);
}

bool TSelector::Execute() {
  // Sorting is offered only when order 2 has an index and the data file has at least two keys.
  ButtonSort->setEnabled(IndexOfOrder[2] != 0 && DataFile && DataFile->KeyCount >= 2);
  ListWasEmpty = false;
  SearchEdit->clear();
  if (CanExecute()) {
    if (!WaitText.empty()) NoticeWindow = ShowNoticeWindow(WaitText);
    ShowCaption();
    AfterIndexChange();
    // With a key prefix, stopping outside the prefix is the opposite of stopping at the first
    // rejected record.
    if (!KeyPrefix.empty()) StopOutsidePrefix = !StopAtFirstRejected;
    RecordCount = 2147483647;
    PrvniNacteni();
  } else {
    RecordCount = 0;
    EmptyListText.clear();
  }
  // The boundary keys and the typed key are applied only when the first load found records.
  if (RecordCount > 0) {
    FindBoundaryKeys();
    if (!TypedKey.empty()) ApplyTypedKey();
  }
  if (NoticeWindow) NoticeWindow->Done();
  NoticeWindow.reset();
  RestoreCursors();

  bool confirmed = false;
  // An empty list closes the data files, shows the empty-list text if there is one and never opens
  // the dialog, so Execute returns false.
  if (RecordCount <= 0) {
    CloseDataFiles();
    if (!EmptyListText.empty()) ShowInfoMessage(EmptyListText);
    ListWasEmpty = true;
  } else {
    BeforeShow();
    RedrawList();
    Select();
    if (JumpToEnd) {
      Navigate(cmCtrlEnd);
      JumpToEnd = false;
    }
    HideDirectSearch();
    ListBox->setFocus();
    // Only O.K. counts as confirmed. The placement is saved after every shown run, whatever the
    // result.
    confirmed = RunModal(*this) == mrOk;
    SaveSelectorPlacement();
  }
  ProcessMessages();
  AfterShow();
  return confirmed;
}

void TSelector::done(int result) {
  // Closing is refused while a bulk run is going, because the close would shut the data files
  // under it.
  if (running_ > 0) return;  // the run still reads the data file
  if (!RefuseCloseWhenMinimized()) return;
  TBrowser::done(result);
  if (CloseFilesOnClose) CloseDataFiles();
  RestoreCursors();
}

// ---------------------------------------------------------------------------
// The walk

// True when the first candidate is already read and accepted.
bool TSelector::StartAtFirstCandidate() {
  // The key is cleared first. Without a restriction this returns false with the key still cleared,
  // and the walk begins from there.
  DataFile->ClearKey(CurrentIndex);
  if (!RestrictionInForce()) return false;
  Str key = KeyPrefix;
  std::int32_t recNo = 0;
  if (!DataFile->SearchKey(CurrentIndex, recNo, key)) return false;
  CurrentRecNo = recNo;
  CurrentKey = key;
  // The first key found at or after the prefix is only the first candidate; the filter still has
  // to accept it.
  return AcceptRecord();
}

void TSelector::ApplyTypedKey() {
  DataFile->ClearKey(CurrentIndex);
  // The typed key is built into an index key, and the first accepted record at or after it becomes
  // the current one.
  Str key = DataFile->BuildKey(-1, &TypedKey);
  std::int32_t recNo = 0;
  if (!DataFile->SearchKey(CurrentIndex, recNo, key)) {
    DataFile->ClearKey(CurrentIndex);
    CurrentKey.clear();
    return;
  }
  CurrentRecNo = recNo;
  CurrentKey = key;
  bool accepted = AcceptRecord();
  while (!accepted && Next()) accepted = AcceptRecord();
  // On failure the key is cleared and TypedKey is kept. Only a successful jump consumes it.
  if (!accepted) {
    DataFile->ClearKey(CurrentIndex);
    CurrentKey.clear();
    return;
  }
  RelocateKey = CurrentKey;
  RelocateRecord(false);
  // Cleared only on success, so a failed jump leaves the typed key in place.
  TypedKey.clear();
}

// ---------------------------------------------------------------------------
// Marks

void TSelector::GetMark(int row, Str& mark) {
  // "?" stands in for the mark column when there is no selection file, and the error is shown.
  if (!SelectionFile) {
    mark = "?";
    ShowErrorMessage("Pracovní soubor selekce není dispozici !"_w);
    return;
  }
  std::int32_t recNo = 0;
  // Marks are looked up by the data record number, not by key, so records sharing a key are marked
  // separately.
  mark = SelectionFile->FindMark(RecordOfRow(row), recNo) ? "x" : " ";
}

// The selector's line text is only the mark column.
void TSelector::FormatLine(int row, Str& line) { GetMark(row, line); }

void TSelector::ToggleMark(int row) {
  if (!SelectionFile) return;
  const std::int32_t marked = RecordOfRow(row);
  std::int32_t recNo = 0;
  if (SelectionFile->FindMark(marked, recNo)) {
    SelectionFile->DeleteRec(recNo);
  } else {
    TSelectionRec mark;
    // Each new mark gets the next counter value. The counter restarts at 0 only when all marks are
    // cleared or rebuilt.
    mark.Poradi = ++MarkCounter;
    mark.Hash = marked;
    KeyOfRow(row, MarkKeyIndex(), mark.KlicSel);  // the key of the toggled row itself
    SelectionFile->AddRecord(&mark);
  }
  // Passing the record number lets RecountMarks adjust totals for this one record instead of
  // recounting everything.
  AfterMarkChanged(marked);
}

void TSelector::DeleteAllMarks(TProgressBarPanel* bar) {
  tBatch batch;
  std::int32_t recNo = 0;
  Str key;
  for (;;) {
    // The key is cleared on every pass, so each step takes the first remaining entry of index 2
    // after the previous one was deleted.
    SelectionFile->ClearKey(2);
    if (!SelectionFile->NextKey(2, recNo, key)) break;
    SelectionFile->DeleteRec(recNo);
    batch.Written();
    if (bar) bar->Step();
  }
  batch.Done();
}

// Walks the marks in index 2 order and loads each marked data record into buffer before calling
// take. A mark whose record cannot be read is skipped.
void TSelector::ForEachMarkedRecord(void* buffer, const std::function<void()>& take) {
  if (!SelectionFile || !DataFile) return;
  std::int32_t markNo = 0;
  Str key;
  SelectionFile->ClearKey(2);
  while (SelectionFile->NextKey(2, markNo, key)) {
    TSelectionRec mark;
    if (SelectionFile->GetRec(markNo, &mark) && DataFile->GetRec(mark.Hash, buffer)) take();
  }
}

void TSelector::RecountMarks(std::int32_t recNo, void* buffer, const std::function<void()>& reset,
                             const std::function<void(double sign)>& add) {
  if (!SelectionFile || !DataFile) return;
  // For a full change the totals are reset and rebuilt with +1 per marked record.
  if (recNo == kAllMarksChanged) {
    reset();
    ForEachMarkedRecord(buffer, [&] { add(1); });
  } else if (DataFile->GetRec(recNo, buffer)) {
    std::int32_t markNo = 0;
    // For one record the sign follows its new state. Toggling a record on adds it once (+1);
    // toggling it off subtracts it (−1).
    add(SelectionFile->FindMark(recNo, markNo) ? 1 : -1);
  }
}

void TSelector::MarkAll() {
  if (!SelectionFile || !DataFile) return;
  // The tEnd guard lowers running_ when the scope ends, so the count is restored on every exit.
  ++running_;
  struct tEnd {
    int& n;
    ~tEnd() { --n; }
  } end{running_};
  std::unique_ptr<TMessageWindow> busy;
  // The busy window is skipped when InvertMarks already shows a notice.
  if (!NoticeWindow) busy = ShowBusyWindow("Čekejte, probíhá zaselektování všech vět."_w);
  std::unique_ptr<TProgressBarPanel> bar;
  const std::int32_t marks = SelectionFile->UsedRecs();
  // Old marks are deleted first, with the bar sized to their count. The same bar is then reused
  // for the walk, with its maximum reset to the data record count.
  if (marks > 0) {
    bar = CreateProgressBarAbove(marks, "");
    DeleteAllMarks(bar.get());
  }
  MarkCounter = 0;
  if (bar)
    bar->SetMax(DataFile->UsedRecs());
  else
    bar = CreateProgressBarAbove(DataFile->UsedRecs(), "");

  tBatch batch;
  bool haveFirst = StartAtFirstCandidate();
  for (;;) {
    bool accepted;
    if (!NextCandidate(haveFirst, accepted)) break;
    if (bar) bar->Step();
    // A restricted list ends where the keys leave the prefix, whether the
    // descendant's filter looks at the prefix or not.
    if (RestrictionInForce() && CurrentKey.view().substr(0, KeyPrefix.size()) != KeyPrefix.view()) break;
    if (!accepted) {
      // On the restricted index the first rejected record can end the run, as it ends the list.
      if (RestrictedIndexCurrent() && StopAtFirstRejected) break;
      continue;
    }
    const std::int32_t marked = CurrentRecNo;
    std::int32_t found = 0;
    // While inverting, the records marked before are compared by record
    // number: records that share a key are still different records.
    if (PreviousSelection && PreviousSelection->FindMark(marked, found)) continue;
    TSelectionRec mark;
    mark.Poradi = ++MarkCounter;
    mark.Hash = marked;
    // The walk record is loaded into row 0 so that its key can be taken like a list row's.
    LoadRow(0);
    KeyOfRow(0, MarkKeyIndex(), mark.KlicSel);
    SelectionFile->AddRecord(&mark);
    batch.Written();
  }
  batch.Done();
  if (busy) busy->Done();
  busy.reset();
  // The walk moved the data file's current record, so the list's own position is restored.
  ResyncCurrentRecord();
  AfterMarkChanged(kAllMarksChanged);
  if (bar) bar->Done();
  bar.reset();
  ProcessMessages();
}

void TSelector::UnmarkAll() {
  if (!SelectionFile) return;
  ++running_;
  struct tEnd {
    int& n;
    ~tEnd() { --n; }
  } end{running_};
  std::unique_ptr<TMessageWindow> notice = ShowNoticeWindow("Čekejte, probíhá odselektování všech vět."_w);
  auto bar = CreateProgressBarAbove(SelectionFile->UsedRecs(), "");
  DeleteAllMarks(bar.get());
  MarkCounter = 0;
  if (bar) bar->Done();
  bar.reset();
  if (notice) notice->Done();
  notice.reset();
  if (DataFile) ResyncCurrentRecord();
  AfterMarkChanged(kAllMarksChanged);
}

void TSelector::InvertMarks() {
  if (!SelectionFile) return;
  bool failed = false;
  {
    ++running_;
    struct tEnd {
      int& n;
      ~tEnd() { --n; }
    } end{running_};
    NoticeWindow = ShowNoticeWindow("Čekejte, probíhá inverze výběru."_w);
    // With no marks the inversion is simply marking all.
    if (SelectionFile->UsedRecs() == 0) {
      MarkAll();
    } else {
      // The current marks move aside and a fresh file receives every accepted record not found in
      // them. Marks on 2 and 4 of records 1–5 become marks on 1, 3 and 5.
      PreviousSelection = std::move(SelectionFile);
      failed = !CreateSelectionFile();
      if (!failed) MarkAll();
      // The old file is deleted even when the new one could not be created.
      PreviousSelection->DeleteFile();
      PreviousSelection.reset();
    }
    if (NoticeWindow) NoticeWindow->Done();
    // The block ends here, so running_ is back to its old value before done is called; done
    // refuses while it is above zero.
    NoticeWindow.reset();
  }
  // DoSelectorCommand checks result() for mrBack to learn that the window was closed.
  if (failed) done(mrBack);  // the old marks are gone: nothing to confirm
}

// ---------------------------------------------------------------------------
// Keys and commands

bool TSelector::eventFilter(QObject* watched, QEvent* event) {
  if (watched == SearchEdit && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const int vk = VirtualKeyOf(key->key(), key->modifiers());
    // Escape in the search field only returns to the list, without closing the window.
    if (vk == vkEscape) {
      ListBox->setFocus();
      return true;
    }
    // Up, Down and unshifted Enter leave the field and act on the list as if it had the key.
    if (vk == vkUp || vk == vkDown ||
        (vk == vkReturn && ShiftStateOf(key->modifiers()) == tShiftState::None)) {
      ListBox->setFocus();
      FormKeyDown(key->key(), key->modifiers());
      Select();
      return true;
    }
  }
  if (watched == ListBox && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    return FormKeyDown(key->key(), key->modifiers());
  }
  if (watched == ListBox->viewport() && event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // A right click toggles the clicked row's mark. Clicks below the last filled row are swallowed
    // without effect.
    if (mouse->button() == Qt::RightButton) {
      const int row = ListBox->indexAt(mouse->position().toPoint()).row();
      if (row >= 0 && row < LastRow) {
        CurrentRow = row + 1;
        ToggleMark(CurrentRow);
        DrawLine(CurrentRow);
        Select();
      }
      return true;
    }
  }
  return TBrowser::eventFilter(watched, event);
}

void TSelector::keyPressEvent(QKeyEvent* event) {
  if (!FormKeyDown(event->key(), event->modifiers())) event->ignore();
}

bool TSelector::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  // Keys typed into the search field are left to the field.
  if (SearchEdit->hasFocus()) return false;
  const tShiftState shift = ShiftStateOf(modifiers);
  // Shift alone, or Shift with any key, opens the direct search field.
  if (key == Qt::Key_Shift || shift == tShiftState::Shift) {
    ShowDirectSearch();
    return true;
  }
  if (HandleKey(key, modifiers)) return true;
  // A lone modifier key returns false, so the event passes on.
  if (key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_AltGr) return false;
  const int vk = VirtualKeyOf(key, modifiers);
  std::uint16_t code = 0;
  switch (shift) {
    // With Alt only F7 is handled; other Alt keys return false.
    case tShiftState::Alt:
      if (vk != vkF7) return false;
      code = cmAltF7;
      break;
    case tShiftState::Ctrl:
      code = CommandCode(vk, tShiftState::Ctrl);
      if (!SelectorCtrlCode(code)) return false;
      break;
    case tShiftState::None:
      // AltGr produces a character modifier and is swallowed without a command.
      if (modifiers & Qt::GroupSwitchModifier) return true;  // AltGr
      code = static_cast<std::uint16_t>(vk);
      break;
    default:
      // Returning true swallows combinations such as Ctrl+Shift, so they reach no other handler.
      return true;  // other combinations do nothing
  }
  Command = code;
  if (ExtraKey != 0 && Command == ExtraKey) {
    ExtraKeyAction();
  } else if (Command == cmCtrlF) {
    Command = vkF7;
  } else if (Command == cmCtrlL) {
    Command = cmCtrlF7;
  }
  BeforeKey(Command);
  DoSelectorCommand(Command);
  return true;
}

void TSelector::DoSelectorCommand(std::uint16_t command) {
  // The progress bar of a run lets window events through; a second command
  // must not start inside it.
  if (running_ > 0) return;
  Command = command;
  switch (command) {
    case 0:
      break;
    case vkReturn:
      // Enter toggles the current row's mark, redraws it and moves down, so repeated Enter marks
      // rows one after another.
      if (RecordCount <= 0) break;
      ToggleMark(CurrentRow);
      DrawLine(CurrentRow);
      Navigate(vkDown);
      break;
    case vkEscape:
      done(mrBack);
      return;
    case vkUp:
    case vkDown:
    case vkPrior:
    case vkNext:
    case cmCtrlPageUp:
    case cmCtrlPageDown:
    case cmCtrlHome:
    case cmCtrlEnd:
      Navigate(command);
      break;
    case vkHome:
    case vkEnd:
    case vkLeft:
    case vkRight:
    case cmCtrlLeft:
    case cmCtrlRight:
      ScrollHorizontally(command);
      break;
    case vkF2:
      // When nothing is marked, O.K. marks the current row first, so confirming always leaves at
      // least one mark if the list has records.
      if (CurrentRow <= PageSize && SelectionFile && SelectionFile->UsedRecs() == 0 && RecordCount > 0 &&
          DataFile)
        ToggleMark(CurrentRow);
      done(mrOk);
      return;
    case vkF3:
      MarkAll();
      break;
    case vkF4:
      UnmarkAll();
      break;
    case vkF5:
      InvertMarks();
      // A failed inversion has already closed the window, so the focus steps below are skipped.
      if (result() == mrBack) return;
      break;
    case vkF7:
    case cmCtrlF7:
      // When the search fails, the list jumps to the top.
      if (!Search(command == vkF7)) Navigate(cmCtrlHome);
      break;
    case cmCtrlEnter:
      CtrlEnterAction();
      break;
    default:
      if (command >= cmCtrlF1 && command <= cmCtrlF1 + 5) ChangeOrder(command - cmCtrlF1 + 1);
      break;
  }
  // Every command that keeps the window open ends with the direct search cleared and the focus on
  // the list.
  DirectSearchText.clear();
  HideDirectSearch();
  if (isVisible() && ListBox->isEnabled()) ListBox->setFocus();
}

// ---------------------------------------------------------------------------
// Sort orders and printing

void TSelector::ChangeOrder(int n) {
  // Order n is a position 1 to 9 in IndexOfOrder, not an index number.
  if (n < 1 || n > 9 || !DataFile) return;
  const std::uint16_t index = IndexOfOrder[static_cast<std::size_t>(n)];
  // Nothing happens for an unused order, an index beyond the file's key count or the index already
  // in use.
  if (index == 0 || DataFile->KeyCount < index || index == CurrentIndex) return;
  if (IndexRefused(index, true)) return;
  CurrentIndex = index;
  ShowCaption();
  AfterIndexChange();
  // The new order may list other records (a key prefix holds for one index).
  RecordCount = CountRecords();
  FindBoundaryKeys();
  ResyncCurrentRecord();
}

void TSelector::ShowOrderMenu() {
  if (!DataFile) return;
  struct tItem {
    int order;
    Str caption;
  };
  std::vector<tItem> items;
  for (int n = 1; n <= 9; ++n) {
    const std::uint16_t index = IndexOfOrder[static_cast<std::size_t>(n)];
    if (index == 0 || index > DataFile->KeyCount) break;
    // CurrentIndex is switched only for the caption call and restored right after, so the caption
    // describes that order.
    const std::uint16_t saved = CurrentIndex;
    CurrentIndex = index;
    Str caption;
    MenuIndexCaption(caption);
    CurrentIndex = saved;
    caption = TrimStr(caption);
    // The list of orders ends at the first unused entry or the first blank caption.
    if (caption.empty()) break;
    // Only orders 1 to 6 have a Ctrl key, matching SelectorCtrlCode.
    if (n <= 6) caption += " [Ctrl F" + Str(std::to_string(n)) + "]";
    items.push_back({n, caption});
  }
  if (items.size() < 2) {
    // Without captions the button steps to the next order.
    int current = 1;
    for (int n = 1; n <= 9; ++n)
      if (IndexOfOrder[static_cast<std::size_t>(n)] == CurrentIndex) current = n;
    for (int step = 1; step <= 9; ++step) {
      // Steps cyclically through 1 to 9. From order 3 the first try is 4; from order 9 it is (8 +
      // 1) % 9 + 1 = 1.
      const int n = (current - 1 + step) % 9 + 1;
      const std::uint16_t index = IndexOfOrder[static_cast<std::size_t>(n)];
      if (index != 0 && index <= DataFile->KeyCount && !IndexRefused(static_cast<std::uint16_t>(n), false)) {
        ChangeOrder(n);
        break;
      }
    }
    return;
  }
  auto* menu = new QMenu(this);
  // The menu deletes itself when closed, so each click builds a new one.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (const tItem& item : items) {
    QAction* a = menu->addAction(QStr(item.caption));
    a->setCheckable(true);
    a->setChecked(IndexOfOrder[static_cast<std::size_t>(item.order)] == CurrentIndex);
    a->setEnabled(!IndexRefused(static_cast<std::uint16_t>(item.order), false));
    const int n = item.order;
    connect(a, &QAction::triggered, this, [this, n] {
      ChangeOrder(n);
      ListBox->setFocus();
    });
  }
  // The menu opens at the sort button's lower right corner.
  menu->popup(
      mapToGlobal(QPoint(ButtonSort->x() + ButtonSort->width(), ButtonSort->y() + ButtonSort->height())));
}

// Printing goes through the browser's print-screen handler even though that button is hidden here.
void TSelector::PrintList() { ButtonPrintScreenClick(); }

}  // namespace qir
