// The list window over lines that a descendant supplies one by one: the
// bank formats of the format definition file, the print forms, the lines of
// an export preview. All lines (at most 255) are read at Init; the window
// then lets the user move, search, print and choose a line. It looks like
// the list browser and keeps its placement the same way.
//
// Creator: new window; Init; when true optionally EmptyListText, NoticeText,
// JumpToEnd, ExtraKey; Execute; read the selection from ListBox; Done; delete.
#pragma once

#include <QPoint>
#include <cstdint>
#include <string_view>

#include "base/Str.h"
#include "ui/Dial_Anc.h"

class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

namespace qir {

enum class tPicture : std::uint8_t;

class TRolMem : public TDialogQIR_Ancestor {
  Q_OBJECT
 public:
  explicit TRolMem(QWidget* parent = nullptr);
  ~TRolMem() override;

  // ---- state -------------------------------------------------------------
  std::uint16_t Count = 0;     // lines in the list, at most 255
  std::int32_t PageLines = 0;  // lines that fit in the list
  Str HeaderLine;
  Str EmptyListText;  // shown instead of an empty window
  Str NoticeText;     // shown while Execute prepares the window
  bool JumpToEnd = false;
  std::uint16_t ExtraKey = 0;
  std::uint16_t Command = 0;
  Str SearchText;
  std::uint8_t SearchDirection = 0;  // 0 start down, 1 end up, 2 current up, 3 current down
  bool SearchWholeWords = false;
  bool SearchIgnoreCase = true;
  std::uint16_t PlacementGroup = 0;
  std::uint16_t PlacementItem = 0;

  // ---- controls ----------------------------------------------------------
  QFrame* PanelNastroju = nullptr;
  QLabel* Hlavicka = nullptr;
  QListWidget* ListBox = nullptr;
  QFrame* PanelButtonu = nullptr;
  QPushButton* ButtonExit = nullptr;
  QPushButton* ButtonVyber = nullptr;
  QToolButton *ButtonSipkaDolu = nullptr, *ButtonSipkaNahoru = nullptr, *ButtonPageDown = nullptr,
              *ButtonPageUp = nullptr, *ButtonCtrlEnd = nullptr, *ButtonCtrlHome = nullptr,
              *ButtonPrint = nullptr, *ButtonInfo = nullptr, *BitBtnF7 = nullptr;

  // ---- overridable operations, in this order -----------------------------
  virtual bool Init(int width, int rows, std::string_view caption, std::string_view header,
                    std::uint16_t windowNumber);
  virtual void Done();
  // The descendant opens its source; false after it reported why.
  virtual bool OpenSource() { return false; }
  virtual void CloseSource() {}
  // Line n (1, 2, 3 ...); an empty line ends the list.
  virtual void NextLine(int n, Str& line) { line.clear(); }
  // The 0-based line selected first.
  virtual int InitialIndex() { return 0; }
  virtual void PrintList();
  // A command for an Alt or Ctrl key; 0 ignores the key.
  virtual std::uint16_t TranslateKey(int key, Qt::KeyboardModifiers shift) { return 0; }
  virtual void ExtraKeyAction() { Command = 0; }
  virtual void Search(bool next);

  // ---- the rest ----------------------------------------------------------
  // 1 a line was chosen, 2 closed, 0 not shown (empty list with its text).
  int Execute();
  // The selected line, 0-based; -1 when none.
  int Selected() const;
  Str SelectedLine() const;
  Str Line(int index) const;
  void DoCommand(std::uint16_t command);
  // The search dialog on this window's search state; false when cancelled.
  // raw: the text as typed, spaces kept.
  bool SearchDialog(Str& raw);
  void ListBoxClick();
  void ButtonInfoClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // False when the key is not consumed.
  bool FormKeyDown(int key, Qt::KeyboardModifiers shift);

 private:
  void Select(int index);
  bool RestorePlacement();
  void SavePlacement();
  QToolButton* NewToolButton(tPicture picture, std::string_view hint, std::uint16_t command);
  void SearchFor(const Str& pattern);
};

}  // namespace qir
