// The ancestor of every dialog, list and selector window.
//
// Minimising such a window takes the whole application with it: the other
// visible windows are hidden and come back when the window is restored. While
// minimised the window refuses to be closed.
#pragma once

#include <QDialog>
#include <cstdint>

namespace qir {

// The tag of a window or control: the role a builder gave it (0 when none).
std::int32_t TagOf(const QObject* object);
void SetTag(QObject* object, std::int32_t tag);

// Marks a window hidden by a minimised one.
inline constexpr std::int32_t kHiddenByMinimize = 2147483647;

class TDialogQIR_Ancestor : public QDialog {
  Q_OBJECT
 public:
  explicit TDialogQIR_Ancestor(QWidget* parent = nullptr);
  ~TDialogQIR_Ancestor() override;

  // True while the window is minimised and has hidden the other windows.
  bool MinimizedAll = false;

  void ClearMinimized();
  // The resize handler: hides or shows the other windows with this one.
  void CheckMinimized();
  // The close-query handler: false (after a message) while minimised.
  bool RefuseCloseWhenMinimized();

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // Shows the windows the minimised one hid.
  void ShowHiddenForms();
};

}  // namespace qir
