/*
 * Builds and runs the text-entry dialog, and tracks Caps Lock for its password mode. An
 * application-wide event filter feeds every key press and release into a tCapsLockTracker.
 * CapsLockOn reads that tracker unless SetCapsLockState has injected a replacement.
 * InputTextDialog sizes the dialog with InputTextLayout, places the labels, field and buttons, and
 * in password mode starts a timer whose ticks call CapsLockTick, so the warning follows the lock
 * while the dialog runs modally. The dialog is freed before its modal result is returned.
 */
#include "ui/InputText.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>

#include "base/Cp1250.h"
#include "ui/DialogControls.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {
namespace {

using namespace std::chrono_literals;

// Read when a password dialog makes its timer, so a change affects only dialogs opened afterwards.
std::chrono::milliseconds gInterval = 50ms;
tCapsLockState gCapsLockState;

class tKeyboardWatch final : public QObject {
 public:
  tCapsLockTracker state;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
      const auto* e = static_cast<QKeyEvent*>(event);
      std::optional<bool> lockBefore;
      // Only the X platform (xcb) supplies lockBefore, taken as the bit with value 2 of the native
      // modifier state. Elsewhere it stays empty and the tracker toggles on its own.
      if (QGuiApplication::platformName() == QLatin1String("xcb")) lockBefore = (e->nativeModifiers() & 2) != 0;
      state.KeyEvent(event->type() == QEvent::KeyPress, e->key() == Qt::Key_CapsLock, e->isAutoRepeat(),
                     lockBefore);
    }
    // The filter only watches: every event still goes on to its target.
    return QObject::eventFilter(watched, event);
  }
};

tKeyboardWatch& KeyboardWatch() {
  // Made on first use and never deleted. The filter goes onto the application object that exists
  // at that first call, so the call must come after the application is created for any keys to be
  // seen.
  static tKeyboardWatch* watch = [] {
    auto* w = new tKeyboardWatch;
    if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(w);
    return w;
  }();
  return *watch;
}

}  // namespace

void SetCapsLockState(tCapsLockState state) { gCapsLockState = std::move(state); }

bool CapsLockOn() {
  // An injected state replaces the keyboard entirely, so tests do not depend on the real key.
  if (gCapsLockState) return gCapsLockState();
  return KeyboardWatch().state.On();
}

void tCapsLockTracker::KeyEvent(bool press, bool capsLockKey, bool autoRepeat, std::optional<bool> lockBefore) {
  // Auto-repeated presses while the key is held would otherwise flip the lock once per repeat.
  if (autoRepeat) return;
  if (!capsLockKey) {
    // For any other key the reported bit is the current lock state, which corrects a state that
    // was only guessed by toggling.
    if (lockBefore) locked_ = *lockBefore;
    return;
  }
  held_ = press;
  // The release that switches the lock off still reports it on: only the
  // press tells which way the lock goes.
  if (press) locked_ = lockBefore ? !*lockBefore : !locked_;
}

void SetCapsLockInterval(std::chrono::milliseconds interval) { gInterval = interval; }

TDialogTimer::TDialogTimer(QWidget* parent) : TDialogQIR(parent) {
  // Creates the watch before the dialog runs, so key events from its first moment reach the
  // tracker.
  if (!gCapsLockState) KeyboardWatch();
}

void TDialogTimer::CapsLockTick() {
  if (CapsLockLabel) CapsLockLabel->setVisible(CapsLockOn());
}

tInputTextLayout InputTextLayout(int captionLength, int promptLength, int maxLength, bool password) {
  // Worked example: caption 20, prompt 50, maxLength 60 gives 44 + 20 = 64 columns. The field
  // needs 60 + 8 = 68, which does not fit, so it shows 64 - 8 = 56 characters.
  int cols = 44;
  if (maxLength > 40) cols = 44 + maxLength - 40;
  if (promptLength > maxLength) cols += promptLength - 40;
  cols = std::max(cols, captionLength + 10);
  cols = std::min(cols, 80);
  int field = maxLength;
  // A password field always shows 10 characters, whatever maxLength allows.
  if (password)
    field = 10;
  else if (maxLength + 8 > cols)
    field = cols - 8;
  return {cols, field};
}

int InputTextDialog(std::string_view caption, std::string_view prompt, void* text, int capacity,
                    std::uint16_t maxLength, bool password, bool centreOnDesktop) {
  auto* dialog = new TDialogTimer(nullptr);
  const tInputTextLayout layout =
      InputTextLayout(static_cast<int>(caption.size()), static_cast<int>(prompt.size()), maxLength, password);

  if (password) {
    // Parented to the dialog, so it is freed along with the dialog.
    dialog->Timer = new QTimer(dialog);
    dialog->Timer->setInterval(static_cast<int>(gInterval.count()));
    QObject::connect(dialog->Timer, &QTimer::timeout, dialog, [dialog] { dialog->CapsLockTick(); });
  }
  dialog->Setup(0, 0, layout.Columns, 6, caption, "");
  if (centreOnDesktop) {
    const QSize screen = ScreenSize();
    dialog->move((screen.width() - dialog->width()) / 2, (screen.height() - dialog->height()) / 2);
  }
  const int width = dialog->width();

  if (password) {
    dialog->InsertLabel(4, 2, " *** CAPS LOCK ***", "");
    TLabelQIR* warning = dialog->LastLabel;
    dialog->CapsLockLabel = warning;
    // Along the top edge of the dialog, across its width.
    warning->setGeometry(0, 0, width, warning->height());
    warning->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette pal = warning->palette();
    pal.setColor(QPalette::WindowText, Qt::red);
    warning->setPalette(pal);
    // Stays hidden until a timer tick finds Caps Lock on.
    warning->hide();
  }

  dialog->InsertLabel(4, 2, prompt, "");
  TLabelQIR* promptLabel = dialog->LastLabel;
  promptLabel->adjustSize();
  promptLabel->setGeometry(0, promptLabel->y(), width, promptLabel->height());
  promptLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

  dialog->InsertField(nullptr, nullptr, 4, 4, maxLength, static_cast<std::uint16_t>(layout.FieldLength), dtString,
                      "", text, capacity + 1, "");
  TPrvek* field = dialog->LastField;
  if (password) {
    field->setEchoMode(QLineEdit::Password);
    // 42 is the character code of the '*' shown for each typed character.
    field->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    QFont f = field->font();
    f.setPixelSize(22);
    field->setFont(f);
  }
  // Centred only when maxLength is below the dialog's columns; otherwise the field keeps the place
  // InsertField gave it.
  if (maxLength < layout.Columns) field->move((width - field->width()) / 2, field->y());

  dialog->InsertButtons(0, 5, "&O.K.", "potvrzení"_w, 0, 5, "", "odchod");
  // A short field leaves room beside it, so the buttons flank it: confirm on its left, back on its
  // right.
  if (maxLength < 10) {
    if (TButtonQIR* confirm = dialog->ConfirmButton) confirm->move(field->x() - confirm->width(), confirm->y());
    if (TButtonQIR* back = dialog->BackButton) back->move(field->x() + field->width(), back->y());
  }
  // Enter in the field then confirms.
  if (dialog->ConfirmButton) dialog->ConfirmButton->setDefault(true);

  dialog->FocusFirstEnabled();
  if (dialog->Timer) dialog->Timer->start();
  dialog->Execute();
  // Read before FreeDialog, since the dialog object does not outlive that call.
  const int result = dialog->LastModalResult;
  TDialogQIR* freed = dialog;
  FreeDialog(freed);
  return result;
}

}  // namespace qir
