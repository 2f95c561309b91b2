#include "ui/Dial_Anc.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHideEvent>
#include <QVariant>

#include "base/Cp1250.h"
#include "ui/Screen.h"

namespace qir {
namespace {

constexpr const char* kTagProperty = "qirTag";

// The windows of the application that take part in minimising: shown
// top-level windows, not menus or tool tips.
bool IsApplicationForm(const QWidget* w) {
  if (!w->isWindow()) return false;
  const Qt::WindowType type = w->windowType();
  return type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet || type == Qt::Tool;
}

}  // namespace

std::int32_t TagOf(const QObject* object) {
  if (!object) return 0;
  const QVariant tag = object->property(kTagProperty);
  return tag.isValid() ? tag.toInt() : 0;
}

void SetTag(QObject* object, std::int32_t tag) {
  if (object) object->setProperty(kTagProperty, tag);
}

TDialogQIR_Ancestor::TDialogQIR_Ancestor(QWidget* parent) : QDialog(parent) { ClearMinimized(); }

// Ended from code while minimised (no close query asked): the windows it hid
// must not stay hidden.
TDialogQIR_Ancestor::~TDialogQIR_Ancestor() {
  if (MinimizedAll) ShowHiddenForms();
}

void TDialogQIR_Ancestor::ShowHiddenForms() {
  for (QWidget* form : QApplication::topLevelWidgets()) {
    if (form == this || TagOf(form) != kHiddenByMinimize) continue;
    form->show();
    SetTag(form, 0);
  }
  MinimizedAll = false;
}

void TDialogQIR_Ancestor::ClearMinimized() { MinimizedAll = false; }

void TDialogQIR_Ancestor::CheckMinimized() {
  if (!isVisible()) return;
  if (isMinimized()) {
    MinimizedAll = true;
    for (QWidget* form : QApplication::topLevelWidgets()) {
      if (form == this || !IsApplicationForm(form) || !form->isVisible()) continue;
      // Not QDialog's hide: that would end the modal run of a dialog below this one.
      form->QWidget::setVisible(false);
      SetTag(form, kHiddenByMinimize);
    }
  } else if (MinimizedAll) {
    if (windowState() & Qt::WindowMinimized) setWindowState(windowState() & ~Qt::WindowMinimized);
    ShowHiddenForms();
  }
}

bool TDialogQIR_Ancestor::RefuseCloseWhenMinimized() {
  if (!MinimizedAll) return true;
  ShowVclMessage("Ukončení práce při minimalizovaném stavu systému je nepřípustné."_w);
  return false;
}

void TDialogQIR_Ancestor::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) CheckMinimized();
}

void TDialogQIR_Ancestor::closeEvent(QCloseEvent* event) {
  if (!RefuseCloseWhenMinimized()) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void TDialogQIR_Ancestor::hideEvent(QHideEvent* event) {
  // The window system hides a window it minimises; only a real hide counts.
  if (!event->spontaneous() && MinimizedAll) ShowHiddenForms();
  QDialog::hideEvent(event);
}

}  // namespace qir
