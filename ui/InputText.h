// The text-entry dialog: a caption, a centred prompt, one input field and the
// standard buttons. In password mode the typed characters show as "*" and a
// warning shows while Caps Lock is on.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "base/Str.h"
#include "ui/Dialog.h"

class QTimer;

namespace qir {

class TLabelQIR;

// The Caps Lock state: true while the lock is on or the key is held down.
// The default follows the keyboard as the window system reports it; tests
// inject their own.
using tCapsLockState = std::function<bool()>;
void SetCapsLockState(tCapsLockState state);  // empty: the keyboard's
bool CapsLockOn();
// The Caps Lock state as the key events tell it. `lockBefore` is the lock
// bit of the event's modifier state where the window system reports it (X
// gives the state before the event takes effect), empty where it does not.
class tCapsLockTracker {
 public:
  void KeyEvent(bool press, bool capsLockKey, bool autoRepeat, std::optional<bool> lockBefore);
  bool On() const { return locked_ || held_; }

 private:
  bool locked_ = false;
  bool held_ = false;
};

// How often the password dialog looks at the state (50 ms).
void SetCapsLockInterval(std::chrono::milliseconds interval);

class TDialogTimer : public TDialogQIR {
  Q_OBJECT
 public:
  explicit TDialogTimer(QWidget* parent = nullptr);

  QTimer* Timer = nullptr;  // none outside password mode
  TLabelQIR* CapsLockLabel = nullptr;

  // Shows the Caps Lock label while the lock is on, hides it otherwise.
  void CapsLockTick();
};

// Columns of the dialog and the shown length of its field.
struct tInputTextLayout {
  int Columns = 0;
  int FieldLength = 0;
};
tInputTextLayout InputTextLayout(int captionLength, int promptLength, int maxLength, bool password);

// Asks for one line of text into `text` (a ShortStr of `capacity`). Returns
// the dialog's result: 1 confirmed, another value when not.
int InputTextDialog(std::string_view caption, std::string_view prompt, void* text, int capacity,
                    std::uint16_t maxLength, bool password, bool centreOnDesktop);
template <std::size_t N>
int InputTextDialog(std::string_view caption, std::string_view prompt, ShortStr<N>& text, std::uint16_t maxLength,
                    bool password, bool centreOnDesktop) {
  return InputTextDialog(caption, prompt, &text, static_cast<int>(N), maxLength, password, centreOnDesktop);
}

}  // namespace qir
