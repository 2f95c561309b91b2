/*
 * Guards a book's code-list record by its block of ten passwords. CheckCodeListAccess decides
 * whether the current user may work with the record. EditCodeListPasswords first asks
 * CheckCodeListAccess, then lets an admitted user retype the entries in a masked dialog.
 * CreateAccessRightsButton places the button that a caller wires to that editor. The dialog edits
 * a copy, so the caller's block changes only when the dialog is confirmed.
 */
#include "codelists/a_Hesla.h"

#include <QIcon>
#include <QLineEdit>
#include <algorithm>

#include "base/Numbers.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "shell/UserLogin.h"
#include "shell/a_QirCfg.h"
#include "ui/Bmp.h"
#include "ui/Dialog.h"
#include "ui/DialogControls.h"
#include "ui/Prvek.h"

namespace qir {
namespace {

constexpr int kEntries = 10;
constexpr int kButtonWidth = 145;

// An entry's text as stored, never past its capacity.
std::string_view EntryText(const str7& entry) {
  // The view never runs past the entry's storage, even when the stored length claims more
  // characters than the entry can hold.
  return {entry.data(), std::min(entry.size(), entry.capacity())};
}

}  // namespace

TButtonQIR* CreateAccessRightsButton(TDialogQIR& dialog, int left, int top) {
  dialog.InsertButton(0, 0, 0, 0, "&Přístupová práva"_w, "definice uživatelských hesel"_w);
  TButtonQIR* button = dialog.LastButton;
  if (!button) return nullptr;
  button->setGeometry(left, top, kButtonWidth, button->height());
  const QPixmap glyph = TBmp_QIR::Glyph(BmpStore().BitBtn[23]);
  if (!glyph.isNull()) button->setIcon(QIcon(glyph));
  return button;
}

bool EditCodeListPasswords(TCodeListPasswords& block) {
  if (!CheckCodeListAccess(block)) {
    ShowErrorMessage("Přístupová práva může měnit jen uživatel, jehož heslo mezi nimi je."_w);
    return false;
  }
  // The fields bind to the copy's entries, so Esc drops everything typed and only a confirmed
  // Execute writes the copy back into block.
  TCodeListPasswords work = block;
  TDialogQIR dialog;
  dialog.Setup(0, 0, 26, 13, " Přístupová práva "_w, "");
  for (int i = 1; i <= kEntries; ++i) {
    const Str label = LongToStr(i, 2) + ". ";
    str7& entry = work.Heslo[i - 1];
    // Entry i goes on dialog row i + 1, so the ten fields fill rows 2 to 11 and the buttons sit
    // below them on row 12.
    dialog.InsertPrvek(4, static_cast<std::uint16_t>(i + 1), 7, 7, dtString, "", &entry,
                       static_cast<std::int32_t>(sizeof entry), label, "");
    dialog.LastField->setEchoMode(QLineEdit::Password);
    if (i == 1) dialog.SetFocusControl(dialog.LastField);
  }
  dialog.InsertButtons(0, 12, "", "", 0, 12, "", "");
  if (dialog.ConfirmButton) dialog.ConfirmButton->move(2, dialog.ConfirmButton->y());
  if (dialog.BackButton) dialog.BackButton->move(110, dialog.BackButton->y());
  if (!dialog.Execute()) return false;
  block = work;
  return true;
}

bool CheckCodeListAccess(const TCodeListPasswords& block) {
  if (!ConfigSwitches.CodeListPasswords || UserAccessLevel != 1) return true;
  // Set only by an entry that is not blank. A block whose entries are all empty or blank therefore
  // admits everyone, while a single set entry shuts out every other password.
  bool used = false;
  for (const str7& entry : block.Heslo) {
    const Str password = TrimStr(EntryText(entry));
    if (password.empty()) continue;
    used = true;
    if (password.view() == EnteredPassword.view()) return true;
  }
  return !used;
}

}  // namespace qir
