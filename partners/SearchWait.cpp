/*
 * A wait window that lives as long as a tSearchWait: the constructor shows it, SetText replaces it
 * with a new one, and the destructor closes it with Done. Show sets the caption and picture and
 * forces painting before the caller's blocking call starts.
 */
#include "partners/SearchWait.h"

#include <QLabel>

#include "ui/ModalRun.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {

tSearchWait::tSearchWait(bool show, std::string_view text, const QPixmap& picture, std::string_view caption)
    : picture_(picture), caption_(caption) {
  if (show) Show(text);
}

tSearchWait::~tSearchWait() {
  if (window_) window_->Done();
}

void tSearchWait::SetText(std::string_view text) {
  if (!window_) return;
  // The old window is closed and a new one is built, so the new window is sized to the new text.
  window_->Done();
  Show(text);
}

void tSearchWait::Show(std::string_view text) {
  window_ = ShowBusyWindow(text);
  if (!window_ || !window_->Window()) return;
  window_->Window()->setWindowTitle(QStr(caption_));
  if (window_->Icon && !picture_.isNull()) {
    window_->Icon->setPixmap(picture_);
    // The icon grows to at least the picture's size and never shrinks below its current size.
    window_->Icon->resize(picture_.size().expandedTo(window_->Icon->size()));
  }
  // The call that follows blocks: the window must be on the screen first.
  window_->Window()->repaint();
  ProcessMessages();
}

}  // namespace qir
