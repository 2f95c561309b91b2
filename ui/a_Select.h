// The record selector: a list window over a keyed data file in which the
// user marks any number of records. It pages, sorts and searches like the
// list browser; instead of acting on one row it keeps the marks in a
// selection work file (ui/SelectionFile.h), which the caller reads after the
// window closed with O.K.
//
// Keys: Enter marks or unmarks the row and moves down, F2 confirms (marking
// the current row when nothing is marked), F3 marks all, F4 unmarks all, F5
// inverts the marks, Esc goes back.
//
// Creator: new window; Setup (false: delete the window); optionally
// EmptyListText, WaitText, KeyPrefix, KeyPrefixIndex, StopAtFirstRejected,
// TypedKey, JumpToEnd, ExtraKey; DataFile must be set (by the descendant's
// OpenSelectionFile or by the creator); Execute; when true and the selection
// file holds records, read the marks; ReleaseSelection (or CloseSelection to
// keep the file); delete the window.
//
// A descendant that overrides KeyOfRow(row, index, key) adds
// "using TSelector::KeyOfRow;" to keep the browser's form visible.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "ui/SelectionFile.h"
#include "ui/a_Browse.h"

namespace qir {

class TMessageWindow;

// AfterMarkChanged after a change of all marks.
inline constexpr std::int32_t kAllMarksChanged = 2147483647;

class TSelector : public TBrowser {
  Q_OBJECT
 public:
  explicit TSelector(QWidget* parent = nullptr);
  ~TSelector() override;

  // ---- state -------------------------------------------------------------
  // IndexOfOrder[0]: the index whose key is stored with every mark.
  std::uint16_t MarkKeyIndex() const { return IndexOfOrder[0]; }
  std::unique_ptr<TSelectionFile> SelectionFile;
  std::unique_ptr<TSelectionFile> PreviousSelection;  // the old marks while inverting
  std::int32_t MarkCounter = 0;                       // Poradi of the last mark
  std::unique_ptr<TMessageWindow> NoticeWindow;
  bool CloseFilesOnClose = false;
  bool ListWasEmpty = false;

  QToolButton *ButtonEnter = nullptr, *ButtonVyberVse = nullptr, *ButtonZrusVyber = nullptr,
              *ButtonInvertujVyber = nullptr;
  // The sort button (ButtonIndex) is the browser's ButtonSort, O.K. its ButtonVyber.

  // ---- overridable operations, in this order -----------------------------
  // The command dispatcher of the window's keys; false when not consumed.
  virtual bool FormKeyDown(int key, Qt::KeyboardModifiers shift);
  virtual bool Setup(std::string_view caption, std::string_view header, std::uint16_t markKeyIndex,
                     std::uint16_t placementItem);
  // Frees the selection file and erases it.
  virtual void ReleaseSelection();
  // Frees the selection file object and keeps the file.
  virtual void CloseSelection();
  virtual void RestoreCursor();
  virtual void FreeSelection() { ReleaseSelection(); }
  // Creates the selection file; descendants call it first, then open their
  // data file and set DataFile, IndexOfOrder and CurrentIndex.
  virtual bool OpenSelectionFile() { return CreateSelectionFile(); }
  virtual void CloseDataFiles() {}
  // SetPageSize, SetLength_BufferOfRecord_BufferOfHash and IndexCaption: the browser's.
  virtual void MenuIndexCaption(Str& caption) { IndexCaption(caption); }
  // ExtraKeyAction: the browser's.
  // True consumes the key before any other handling.
  virtual bool HandleKey(int key, Qt::KeyboardModifiers shift) { return false; }
  virtual void BeforeShow() {}
  virtual void AfterShow() {}
  // FindBoundaryKeys: the browser's.
  // True refuses a sort order (asking: a change was asked for; otherwise the
  // menu is built and the order number is passed).
  virtual bool IndexRefused(std::uint16_t index, bool asking) { return false; }
  // CanExecute, AcceptRecord, LoadRow and CopyRow: the browser's.
  // The mark of the row; descendants call it first and append their columns.
  void FormatLine(int row, Str& line) override;
  // The key of the buffered record of the row in an index of its file.
  virtual void KeyOfRow(int row, std::uint16_t index, Str& key) { key.clear(); }
  void KeyOfRow(int row, Str& key) final { KeyOfRow(row, CurrentIndex, key); }
  virtual void ToggleMark(int row);
  // recNo: the record whose mark changed; kAllMarksChanged after all.
  virtual void AfterMarkChanged(std::int32_t recNo) {}
  virtual void AfterIndexChange() {}
  virtual void CtrlEnterAction() {}
  virtual void BeforeKey(std::uint16_t& command) {}

  // ---- the rest ----------------------------------------------------------
  // True when the window closed with O.K. (or F2); false for Esc, "Zpět" and
  // an empty list (then the window is never shown).
  bool Execute();
  bool CreateSelectionFile();
  // "x" for a marked row, " " for another, "?" without a selection file.
  void GetMark(int row, Str& mark);
  void MarkAll();
  void UnmarkAll();
  void InvertMarks();
  // Reads the data record of every mark, in mark order, into `buffer` and
  // hands it on; marks whose record is gone are passed over.
  void ForEachMarkedRecord(void* buffer, const std::function<void()>& take);
  // Running sums over the marked records, for AfterMarkChanged(recNo): after
  // all marks changed, reset() and then add(+1) for each marked record; after
  // one mark changed, add(+1) when the record is now marked, else add(-1).
  // The record is read into `buffer` before each add.
  void RecountMarks(std::int32_t recNo, void* buffer, const std::function<void()>& reset,
                    const std::function<void(double sign)>& add);
  void DoSelectorCommand(std::uint16_t command);
  // Sort order n (1..9); a refused index keeps the old one.
  void ChangeOrder(int n);
  void PrintList() override;

 protected:
  bool OpenFile() override { return OpenSelectionFile(); }
  void ApplyAccessRights() override {}
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;

 private:
  bool StartAtFirstCandidate();
  void ApplyTypedKey();
  void DeleteAllMarks(TProgressBarPanel* bar);
  void ShowCaption();
  void RestoreSelectorPlacement();
  void SaveSelectorPlacement();
  void ShowOrderMenu();
  void Select();

  int running_ = 0;  // a run over all marks is going on: keys wait
};

}  // namespace qir
