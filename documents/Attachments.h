// Attached documents: the up to five files (as a rule scans in PDF) that a
// document record names in its fields DOKUMENTY1..5, the window that shows
// and edits the list, and the opening of a file in the document viewer.
//
// The viewer is the program the setting ProhlizecDokumentu names, started
// without a shell with the path as its one argument; without that setting
// the file opens through the desktop's opener. Both go through a small
// interface that tests replace with a recording fake.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/Str.h"
#include "ui/Dialog.h"

namespace qir {

class TPrvek;

// The five DOKUMENTY fields in a row (505 bytes); an empty path is a free
// entry.
struct tAttachmentList {
  std::array<str100, 5> Paths{};
};
static_assert(sizeof(tAttachmentList) == 505);

// How a file reaches the viewer.
class tDocumentViewer {
 public:
  virtual ~tDocumentViewer() = default;
  // The viewer program with its arguments (windows-1250), without waiting.
  virtual bool Start(std::string_view program, const std::vector<std::string>& arguments) = 0;
  // The desktop's opener for the file (a native path, windows-1250).
  virtual bool OpenFile(std::string_view path) = 0;
};
// Installs a viewer starter (nullptr: the real one); returns the previous.
tDocumentViewer* SetDocumentViewer(tDocumentViewer* viewer);

// The viewer's argument for a stored path: native separators, and a path
// that begins with "-" made absolute, so that no viewer reads it as an
// option.
Str ViewerArgument(std::string_view path);

// Opens the file in the viewer: nothing for an empty path; without a viewer
// setting a path naming no file is reported.
void OpenAttachment(std::string_view path);

// The list in its window. View-only with exactly one entry opens that file
// at once. Confirmed ("uložit"), the edited list is the caller's; true then.
bool ShowAttachedDocuments(tAttachmentList& list, bool viewOnly);
// Fills the invoice lists' port (invoices/InvoiceListPort.h) with the
// view-only attachments of an invoice.
void InstallInvoiceAttachments();

class tDialogDOKUMENTY : public TDialogQIR {
  Q_OBJECT
 public:
  tDialogDOKUMENTY(tAttachmentList& list, bool viewOnly);
  std::array<TPrvek*, 5> Fields{};
  std::array<TButtonQIR*, 5> PickButtons{};
  std::array<TButtonQIR*, 5> PreviewButtons{};
};

}  // namespace qir
