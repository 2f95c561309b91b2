// The paged list window over a keyed data file.
//
// The browser holds one page of records (12 rows unless the window is
// enlarged) in a page buffer, reads the neighbours through the index of the
// current sort order when the user moves, and finds its place again by key
// and record number after every change. A descendant supplies the file, the
// buffer of records, the text and key of a row, a record filter and the
// actions on Enter, Insert and Delete through the overridable operations.
//
// Creator: new window; Init; when true optionally TypedKey, StartKey,
// CurrentIndex, KeyPrefix, EmptyListText ...; Execute; Done; delete.
//
// Access: a descendant decides in ApplyAccessRights (CheckCodeListRights for
// a code list, or AccessMode set directly); a list without a decision is
// view-only, so that no list is writable by omission.
#pragma once

#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "base/Str.h"
#include "ui/Dial_Anc.h"

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QToolButton;

namespace qir {

class tSoubor;
class TProgressBarPanel;
enum class tPicture : std::uint8_t;
struct tSavedButtons;

// Access modes of a list window.
inline constexpr std::uint8_t kAccessUndecided = 0;
inline constexpr std::uint8_t kAccessFull = 1;
inline constexpr std::uint8_t kAccessViewOnly = 2;

// The rights decision for a code list: when state is still undecided, 1, or
// 2 when the code or one of its parents is forbidden to the user. The shell
// installs the decision; without it the state stays undecided.
using tCodeListRightsCheck = std::function<void(std::string_view code, std::uint8_t& state)>;
void CheckCodeListRights(std::string_view code, std::uint8_t& state);
tCodeListRightsCheck SetCodeListRightsCheck(tCodeListRightsCheck check);

// "Opravdu chcete tuto větu zrušit ?" with yes and back; true when confirmed.
bool ConfirmDeleteRecord();

// A character that bounds a whole word of a search.
bool IsWordSeparator(char c);
// True when the text holds the pattern; with whole words only where it
// stands between word separators or the text's ends.
bool ContainsSearchText(std::string_view text, std::string_view pattern, bool wholeWords);

// The text search of the browser and the line list: the pattern as typed,
// case, whole words and the direction (0 from the start down, 1 from the end
// up, 2 up from the current position, 3 down from it).
struct tTextSearch {
  Str Text;
  bool IgnoreCase = true;
  bool WholeWords = false;
  std::uint8_t Direction = 0;
};
// The search dialog over `parent` (F2 or Enter confirms, Esc goes back); on
// confirmation `search` holds the choices and the result is true.
bool RunTextSearchDialog(QWidget* parent, tTextSearch& search);

// The saved placement block: maximised flag, left, top, width, height.
inline constexpr std::size_t kPlacementBlockSize = 17;
// The stored placement of a window: false when none is stored.
struct tStoredPlacement {
  bool Maximised = false;
  std::int32_t Left = 0, Top = 0, Width = 0, Height = 0;
};
bool LoadPlacement(std::uint16_t group, std::uint16_t item, tStoredPlacement& placement);
// Stores the window's placement; one that lies off the screen (and is not
// maximised) is forgotten instead.
void SavePlacementOf(const QWidget& window, std::uint16_t group, std::uint16_t item);

class TBrowser : public TDialogQIR_Ancestor {
  Q_OBJECT
 public:
  explicit TBrowser(QWidget* parent = nullptr);
  ~TBrowser() override;

  // ---- state -------------------------------------------------------------
  tSoubor* DataFile = nullptr;  // owned by the descendant
  std::uint16_t CurrentIndex = 1;
  std::array<std::uint16_t, 10> IndexOfOrder{};  // [1..9]
  std::int32_t PageSize = 12;
  std::int32_t HalfPage = 7;
  std::int32_t BufferRows = 12;
  std::vector<std::int32_t> BufferOfHash;  // rows 0..BufferRows
  std::int32_t RecordCount = 0;
  int LastRow = 0;
  int CurrentRow = 1;
  int HorizontalOffset = 1;
  std::int32_t CurrentRecNo = 0;
  Str CurrentKey;
  Str RelocateKey;
  Str StartKey;
  Str TypedKey;
  Str KeyPrefix;
  std::uint8_t KeyPrefixIndex = 0;
  bool StopAtFirstRejected = false;
  bool StopOutsidePrefix = false;
  std::int32_t FirstRecNo = 0;
  Str FirstKey;
  std::int32_t LastRecNo = 0;
  Str LastKey;
  bool FirstLoad = true;
  bool JumpToEnd = false;
  bool NothingDone = false;
  bool RecordRead = false;
  Str EmptyListText;
  Str WaitText;
  std::uint8_t AccessMode = kAccessUndecided;
  Str ModeLetters;
  Str HeaderLine;
  std::uint16_t Command = 0;
  std::uint16_t ReceivedCommand = 0;
  std::uint16_t ExtraKey = 0;
  int TextColumns = 80;
  int MinWidth = 0, MinHeight = 0;
  std::uint16_t PlacementGroup = 0;
  std::uint16_t PlacementItem = 0;

  // Search state.
  Str SearchText;
  std::uint8_t SearchDirection = 0;  // 0 start down, 1 end up, 2 current up, 3 current down
  bool SearchWholeWords = false;
  bool SearchIgnoreCase = true;
  Str DirectSearchText;
  Str DirectSearchPrefix;

  // ---- controls ----------------------------------------------------------
  QFrame* PanelNastroju = nullptr;
  QLabel* Hlavicka = nullptr;
  QListWidget* ListBox = nullptr;
  QLabel* AktualniIndex = nullptr;
  QFrame* SearchOkno = nullptr;
  QLineEdit* SearchEdit = nullptr;
  QFrame* PanelButtonu = nullptr;
  QToolButton *ButtonSipkaVlevo = nullptr, *ButtonSipkaNahoru = nullptr, *ButtonSipkaDolu = nullptr,
              *ButtonSipkaVpravo = nullptr, *ButtonHome = nullptr, *ButtonPageUp = nullptr,
              *ButtonPageDown = nullptr, *ButtonEnd = nullptr, *ButtonCtrlEnd = nullptr,
              *ButtonCtrlHome = nullptr, *ButtonSort = nullptr, *ButtonFind = nullptr, *ButtonShift = nullptr,
              *ButtonPrint = nullptr, *ButtonPrintScreen = nullptr, *ButtonRefresh = nullptr;
  QPushButton *ButtonExit = nullptr, *ButtonVyber = nullptr, *ButtonPridani = nullptr, *ButtonOprava = nullptr,
              *ButtonZruseni = nullptr, *ButtonView = nullptr, *ButtonStorno = nullptr, *ButtonKopie = nullptr;

  // ---- overridable operations, in this order -----------------------------
  virtual bool Init(int width, int rows, std::string_view caption, std::string_view header, std::string_view mode,
                    std::uint16_t windowNumber);
  virtual void Done();
  virtual void SetPageSize() { PageSize = 12; }
  virtual bool OpenFile() { return false; }
  virtual bool SetLength_BufferOfRecord_BufferOfHash();
  virtual void CloseFile() {}
  virtual void ApplyAccessRights();
  virtual bool CanExecute() { return true; }
  virtual void PrvniNacteni();
  virtual void FindBoundaryKeys();
  virtual bool AcceptRecord() {
    RecordRead = false;
    return true;
  }
  virtual std::int32_t CountRecords();
  virtual void FillPage(bool forward);
  virtual void IndexCaption(Str& caption) { caption.clear(); }
  virtual void LoadRow(int n) {}
  virtual void CopyRow(int from, int to) {}
  virtual void FormatLine(int row, Str& line) { line.clear(); }
  virtual void KeyOfRow(int row, Str& key) { key.clear(); }
  virtual void ZpracujRadek(int row, Str& key, std::int32_t& recNo);
  virtual void PridejVetu(Str& key, std::int32_t& recNo);
  virtual void ZrusVetu(int row) { NothingDone = true; }
  virtual void ExtraKeyAction() { Command = 0; }
  virtual void PrintList();
  virtual void GetTitle(Str& title);
  virtual void GetHeaderLine(Str& header) { header = HeaderLine; }
  virtual void LineOfRecord(std::int32_t recNo, Str& line);
  virtual void OtherKey(std::uint16_t command) {}
  virtual std::uint16_t TranslateKey(int key, Qt::KeyboardModifiers shift) { return 0; }
  virtual void EnableControls(bool enable);

  // ---- the rest ----------------------------------------------------------
  // 1 a row was chosen, 2 closed, 0 not shown.
  int Execute();
  void RelocateRecord(bool redraw);
  void FillPageAround();
  void ResyncCurrentRecord();
  void RedrawList();
  void DrawLine(int row);
  void RowText(int row, Str& text);
  std::int32_t RecordOfRow(int row) const;
  int RowOfRecord(std::int32_t recNo) const;
  bool IsFirstRecord() const;
  bool IsLastRecord() const;

  // One command of the list as the keys issue it (navigation, actions,
  // search, sort, print); the window's own key handling ends here.
  void DoCommand(std::uint16_t command);
  void Navigate(std::uint16_t command);
  void ScrollHorizontally(std::uint16_t command);
  void ChangeSortOrder(std::uint16_t command);
  void ButtonRefreshClick();
  int FitRows(int& listHeight);
  std::unique_ptr<TProgressBarPanel> CreateProgressBarInButtons(std::int32_t maximum, std::string_view hint);
  std::unique_ptr<TProgressBarPanel> CreateProgressBarAbove(std::int32_t maximum, std::string_view hint);
  QToolButton* AddToolButton(int n);
  // Widens the window (within the screen) when the tool row or the column
  // header needs more than its designed width: the tools from the left and
  // those added from the right must not overlap, nor the header be cut.
  void WidenToContent();
  // The captions of the sort orders, 1-based in order; empty without a menu.
  std::vector<Str> SortOrderCaptions();

  bool Search(bool fromStart);
  // The search dialog; false when cancelled.
  virtual bool SearchDialog();
  void ShowDirectSearch();
  void HideDirectSearch();
  void ButtonPrintScreenClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

  // Handles a key of the form; false when the key is not consumed.
  bool FormKeyDown(int key, Qt::KeyboardModifiers shift);

  // The file walk of the current index.
  bool Next();
  // The next candidate of a walk begun where the first candidate was found
  // (`haveFirst`, already accepted) or not; false at the end.
  bool NextCandidate(bool& haveFirst, bool& accepted);
  // The key prefix applies to the current index (and is set).
  bool RestrictedIndexCurrent() const;
  bool RestrictionInForce() const;
  // A restored placement with room for `rows` rows: the page size, the
  // list's size and the maximised state.
  void ApplyRestoredPage(const tStoredPlacement& stored, int rows, int listHeight);
  // Finds the place again after a change: on the record of the key (and
  // number, for equal keys), or the next one the list shows.
  void RelocateAfterAction(Str key, std::int32_t recNo);

 private:
  bool Prev();
  bool SkipNextAccepted();
  bool SkipPrevAccepted();
  bool OutsidePrefix(std::string_view key) const;
  bool StartAtFirstCandidate();
  // Positions on the key, or else on the first key after it; false when
  // there is none.
  bool SeekKey(const Str& key);
  // Reloads a list shorter than a page from its start with `recNo` current.
  void ReloadWithCurrent(std::int32_t recNo);
  bool FindRowRecord(int row, bool stopOnOtherKey);
  void ShiftRowsDown();
  void ShiftRowsUp();
  void ApplyStartKey(bool typed);
  void DoAction(std::uint16_t command);
  void LayoutActionButtons();
  void LayoutWindow(int width, int rows);
  bool RestorePlacement();
  void SavePlacement();
  void SetSelection();
  void ShowIndexCaption();
  void ShowHeader();
  void ShowSortMenu();
  void ButtonSortClick();
  void SearchEditChange();
  bool SearchEditKey(int key, Qt::KeyboardModifiers shift);
  bool TestSearchRecord(std::string_view text);
  void PrintRecords(bool screen);
  QToolButton* NewToolButton(tPicture picture, std::string_view hint, std::function<void()> action);

  int initWidth_ = 0, initRows_ = 0;
  bool closing_ = false;
  bool searchBusy_ = false;
  QMenu* sortMenu_ = nullptr;
  std::vector<QToolButton*> toolButtons_;
  // Tool buttons switched off while an action runs, of the window and of the
  // tool panel.
  std::unique_ptr<tSavedButtons> savedWindowButtons_;
  std::unique_ptr<tSavedButtons> savedPanelButtons_;
};

}  // namespace qir
