/*
 * Opens attached document files and shows the five-entry attachment list in a window.
 * OpenAttachment trims the stored path and then takes one of two routes. If a viewer program is
 * set, it starts that program. Otherwise it checks that the file exists and hands it to the
 * desktop's opener. Both routes go through gViewer, which SetDocumentViewer can replace.
 * ShowAttachedDocuments runs tDialogDOKUMENTY on a copy of the list and writes the copy back only
 * when the window is confirmed and editable. InstallInvoiceAttachments hooks the same view-only
 * display into both invoice lists.
 */
#include "documents/Attachments.h"

#include <QDesktopServices>
#include <QUrl>
#include <algorithm>

#include "base/Cp1250.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "invoices/InvoiceListPort.h"
#include "records/Paths.h"
#include "shell/SuiteModules.h"
#include "shell/a_QirCfg.h"
#include "ui/DialogControls.h"
#include "ui/ModalRun.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"

namespace qir {
namespace {

class tRealViewer final : public tDocumentViewer {
 public:
  // Runs the program through RunModule rather than a shell.
  bool Start(std::string_view program, const std::vector<std::string>& arguments) override {
    return RunModule(program, arguments);
  }
  bool OpenFile(std::string_view path) override {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QStr(path)));
  }
};

tRealViewer gRealViewer;
// gViewer is never null, because SetDocumentViewer maps nullptr back to the real viewer.
tDocumentViewer* gViewer = &gRealViewer;

constexpr int kFieldColumn = 4;
// The five path fields sit on rows 3 to 7, and the dialog buttons sit on row 8.
constexpr int kFirstFieldRow = 3;

}  // namespace

tDocumentViewer* SetDocumentViewer(tDocumentViewer* viewer) {
  // Returns nullptr while the real viewer is installed, so passing the result back to this
  // function restores exactly the previous state.
  tDocumentViewer* previous = gViewer == &gRealViewer ? nullptr : gViewer;
  gViewer = viewer ? viewer : &gRealViewer;
  return previous;
}

Str ViewerArgument(std::string_view path) {
  Str native = ReplaceChar(path, '\\', '/');
  // Only a leading '-' is rewritten. For example, "-scan.pdf" becomes its expanded path, or
  // "./-scan.pdf" when the expansion comes back empty.
  if (!native.empty() && native.front() == '-') {
    const Str full = ExpandOrProgramPath(native);
    native = full.empty() ? "./" + native : full;
  }
  return native;
}

void OpenAttachment(std::string_view path) {
  // The path is cut to the capacity of a str100 before trimming, so it matches what a DOKUMENTY
  // field can hold.
  const Str file = TrimStr(path.substr(0, std::min<std::size_t>(path.size(), str100::capacity())));
  if (file.empty()) return;
  const Str viewer = GetDocumentViewer();
  // With a viewer setting, the existence check is skipped, and any missing file is left for the
  // viewer to report.
  if (!viewer.empty()) {
    // The viewer gets the path as one argument; it reports a missing file.
    gViewer->Start(viewer, {std::string(ViewerArgument(file).view())});
    return;
  }
  const Str native = ViewerArgument(file);
  if (!FileExists(native)) {
    ShowErrorMessage("Připojený dokument "_w + native + " nebyl nalezen."_w);
    return;
  }
  gViewer->OpenFile(native);
}

tDialogDOKUMENTY::tDialogDOKUMENTY(tAttachmentList& list, bool viewOnly) {
  Setup(0, 0, 80, 9, "Připojené dokumenty"_w, "");
  InsertLabel(kFieldColumn, 2, "Vyberte dokumenty", "");
  const Str documentPath = GetDocumentPath();
  for (int i = 0; i < 5; ++i) {
    const auto row = static_cast<std::uint16_t>(kFirstFieldRow + i);
    InsertField(nullptr, nullptr, kFieldColumn, row, 100, 65, dtString, "", &list.Paths[i],
                sizeof list.Paths[i], "");
    TPrvek* field = LastField;
    field->setObjectName(QStringLiteral("DOKUMENTY%1").arg(i + 1));
    field->FileExtension = "pdf";
    field->InitialDirectory = documentPath;
    field->AllowReadOnlyFiles = true;
    // View-only disables the fields and hides the browse buttons, but the preview buttons stay
    // usable.
    field->setEnabled(!viewOnly);
    Fields[i] = field;
    // The two buttons are placed from the field's right edge: browse 4 pixels beyond it, preview
    // 32 pixels beyond it (the 24-pixel browse button plus a gap).
    const int right = field->geometry().right();

    InsertButton(0, row, 0, 1, "...", "");
    TButtonQIR* pick = LastButton;
    pick->setGeometry(right + 4, field->y() - 1, 24, 20);
    pick->setToolTip(QStr("nápověda, předplnění dle vybraného adresáře"_w));
    pick->OnClick = [field](TButtonQIR&) { field->BrowseFile(); };
    pick->setVisible(!viewOnly);
    PickButtons[i] = pick;

    InsertButton(0, row, 0, 1, "Náhled"_w, "");
    TButtonQIR* preview = LastButton;
    preview->setGeometry(right + 32, field->y() - 1, 60, 20);
    preview->setToolTip(QStr("Náhled dokumentu"_w));
    // The preview reads the field's current text, so a path that has been edited but not yet saved
    // can also be previewed.
    preview->OnClick = [field](TButtonQIR&) { OpenAttachment(field->Text()); };
    PreviewButtons[i] = preview;
  }
  InsertButtons(kFieldColumn, 8, "uložit"_w, "", 60, 8, "odchod", "");
  FocusFirstEnabled();
  // In view-only mode the fields are disabled, so focus goes to the first preview button instead.
  if (viewOnly && PreviewButtons[0]) PreviewButtons[0]->setFocus();
}

bool ShowAttachedDocuments(tAttachmentList& list, bool viewOnly) {
  if (viewOnly) {
    int filled = 0;
    const str100* only = nullptr;
    for (const str100& path : list.Paths)
      if (!TrimStr(path).empty()) {
        ++filled;
        only = &path;
      }
    // A single non-blank entry opens directly with no window and returns false; zero entries or
    // two or more entries show the window.
    if (filled == 1) {
      OpenAttachment(*only);
      return false;
    }
  }
  // The window edits a copy; the caller's list changes only on "uložit".
  tAttachmentList edited = list;
  tDialogDOKUMENTY window(edited, viewOnly);
  const bool confirmed = window.Execute();
  if (confirmed && !viewOnly) list = edited;
  return confirmed && !viewOnly;
}

void InstallInvoiceAttachments() {
  InvoiceListPort.ShowIssuedInvoiceAttachments = [](const TIssuedInvoiceHeaderRec& header) {
    tAttachmentList list;
    // Each DOKUMENTY path of the header is copied into the list. The result is ignored because
    // view-only display never changes anything.
    for (std::size_t i = 0; i < list.Paths.size(); ++i) list.Paths[i] = header.DOKUMENTY[i];
    ShowAttachedDocuments(list, true);
  };
  InvoiceListPort.ShowReceivedInvoiceAttachments = [](const TReceivedInvoiceHeaderRec& header) {
    tAttachmentList list;
    for (std::size_t i = 0; i < list.Paths.size(); ++i) list.Paths[i] = header.DOKUMENTY[i];
    ShowAttachedDocuments(list, true);
  };
}

}  // namespace qir
