#include "ui/ModalRun.h"

#include <QCoreApplication>
#include <QDialog>

namespace qir {
namespace {

std::vector<QDialog*> gModal;
tModalObserver* gObserver = nullptr;

}  // namespace

int RunModal(QDialog& dialog) {
  gModal.push_back(&dialog);
  if (gObserver) gObserver->ModalOpened(dialog);
  int result = dialog.exec();
  // Qt reports Esc and the close box as "rejected"; the system knows them as back.
  if (result == QDialog::Rejected) result = mrBack;
  // A nested window always closes before the one it was opened from.
  if (!gModal.empty() && gModal.back() == &dialog) gModal.pop_back();
  if (gObserver) gObserver->ModalClosed(dialog, result);
  return result;
}

const std::vector<QDialog*>& ModalWindows() { return gModal; }

void ProcessMessages() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

tModalObserver* SetModalObserver(tModalObserver* observer) {
  tModalObserver* previous = gObserver;
  gObserver = observer;
  return previous;
}

}  // namespace qir
