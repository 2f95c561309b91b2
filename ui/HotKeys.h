// The list of a document window's hot keys: key, what it does and where it
// is active, in a three-column grid that the document window fills row by
// row, shown modally and printable with F4.
//
//   auto w = ShowDocumentHotKeys();
//   w->AddKey("Klávesa", "HLAVIČKA", "aktivní kde"); w->AddKey("<F2>", ...);
//   RemoveLastRow(w);  // shows the window and frees it
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "base/Str.h"
#include "ui/Dial_Anc.h"

class QTableWidget;
class QToolButton;

namespace qir {

class TOknoHotKeys : public TDialogQIR_Ancestor {
  Q_OBJECT
 public:
  explicit TOknoHotKeys(QWidget* parent = nullptr);

  QTableWidget* StringGrid = nullptr;
  QToolButton* BtnPrint = nullptr;
  Str Title;  // printed above the list when not empty
  // Printed column widths in characters; 0 ends the list.
  std::array<std::uint8_t, 25> PrintWidths{20, 60, 60};
  // BtnPrint's distance from the right edge: room for the vertical scroll
  // bar while the rows do not fit.
  int PrintButtonGap = 30;

  // Writes the three texts (windows-1250) into the last row and adds an
  // empty row below it.
  void AddKey(std::string_view key, std::string_view description, std::string_view whereActive);
  // The grid as a text listing.
  void BtnPrintClick();
  // The texts of a row (windows-1250).
  Str Cell(int row, int column) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
};

// A new hot-key window: 640 x 372, one empty row; none when it cannot be made.
std::unique_ptr<TOknoHotKeys> ShowDocumentHotKeys();

// Drops the trailing empty row, makes the first row the heading, shows the
// window modally and frees it. Nothing without a window.
void RemoveLastRow(std::unique_ptr<TOknoHotKeys>& window);

}  // namespace qir
