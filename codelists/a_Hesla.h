// Passwords of a book: a cash desk or a book of issued or received invoices
// is a code-list record that can carry up to ten passwords. When the switch
// QIR_CISELNIKY_DLE_HESLA is on (it binds only users of the lowest level),
// only a user whose password is one of them may work with the book.
//
// The block, 90 bytes inside the record (tRightsPasswordGroup):
//   0..79   ten entries of up to 7 characters (a length byte and 7 bytes);
//           an entry that is empty or only blanks is not in use
//   80..89  carried along unchanged
// The entries are typed and shown masked, and never shown or written in
// clear anywhere else.
#pragma once

#include "records/Groups.h"

namespace qir {

class TDialogQIR;
class TButtonQIR;

using TCodeListPasswords = tRightsPasswordGroup;

// The button "&Přístupová práva" at a pixel position of a dialog, 145 pixels
// wide; the caller attaches its click (usually EditCodeListPasswords on the
// record's block).
TButtonQIR* CreateAccessRightsButton(TDialogQIR& dialog, int left, int top);

// The dialog " Přístupová práva " on the block; true when confirmed, and the
// block then holds the entries as typed. Esc leaves the block as it was. A
// user who may not work with the book (CheckCodeListAccess) is refused
// before the dialog opens, so nobody shut out can add his own password.
bool EditCodeListPasswords(TCodeListPasswords& block);

// True when the current user may work with the record of the block: the
// switch is off (or the user is above the lowest level), no entry is in
// use, or an entry, without its outer blanks, is the user's password
// exactly (letter case counts).
bool CheckCodeListAccess(const TCodeListPasswords& block);

}  // namespace qir
