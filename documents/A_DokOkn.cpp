/*
 * Runs a document window from creation to its end and saves its header and lines. Create builds
 * the window, the end buttons, the header and the lines, then links them, and Run shows the window
 * modally. Each end button goes to EndAction, which saves, prints, leaves or runs the pre-posting.
 * Save copies the header controls into the vault, checks that the files are open, locks them in
 * order, checks the document, generates the pre-posting when needed and then calls SaveCore. Flags
 * are copied to the header, the lines and the window through SetFlags. TDocHeader supplies default
 * hooks and keeps its record in the document vault under its own group.
 */
#include "documents/A_DokOkn.h"

#include <QLineEdit>
#include <QPixmap>
#include <algorithm>
#include <cstring>

#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "documents/DocLines.h"
#include "documents/DocWindow.h"
#include "records/Engine.h"
#include "records/Files.h"
#include "records/WorkSafe.h"
#include "shell/Trezor.h"
#include "ui/Bmp.h"
#include "ui/DataDialogs.h"
#include "ui/DialogControls.h"
#include "ui/ModalRun.h"
#include "ui/Progress.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {
namespace {

// The width of each end button except the pre-posting one; CreateEndButtons places the buttons
// leftwards from the window's right edge using these widths.
constexpr int kEndButtonWidth = 90;
constexpr int kPrepostButtonWidth = 106;
constexpr int kEndButtonHeight = 25;

// Documents-vault groups of the pre-posting.
constexpr std::uint16_t kVaultHeaderGroup = 24;
constexpr std::uint16_t kVaultVatRowGroup = 5;
constexpr std::uint16_t kVaultExtraLineGroup = 40;
constexpr std::size_t kExtraLineBlock = 333;  // kind word, 328-byte line, two words
// Only these bytes, taken from offset 2 just after the kind word, are copied into the line record.
constexpr std::size_t kExtraLineBytes = 328;

// Shown when a write of the save failed and no step said why.
constexpr std::string_view kSaveFailed =
    "Doklad se nepodařilo uložit, v souborech nebylo nic změněno. Doklad zůstává otevřen."_w;

// A function-local static, so the factory exists on first use. While it is empty,
// GeneratePrepost(true) has no document to show and returns kKeyEsc.
TDocument::tPrepostFactory& PrepostFactory() {
  static TDocument::tPrepostFactory factory;
  return factory;
}

// One end button: the token looked up in HotkeySet, the caption, the tooltips, the tag whose
// thousands digit EndAction reads as the action, and a member pointer to its glyph in the bitmap
// store.
struct tEndButtonRow {
  std::string_view token;
  std::string_view caption;
  std::string_view hint;
  std::string_view viewOnlyHint;
  std::int32_t tag;
  QPushButton* TBmp_QIR::*glyph;
};

// In the order they are created.
const tEndButtonRow kEndButtonRows[] = {
    {"F2", "O.K.", "uložení dokladu bez následného tisku <F2>"_w, {}, 1000, &TBmp_QIR::OkBmp},
    {"F4", "O.K.", "uložení dokladu a jeho následný tisk <F4>"_w, "tisk dokladu <F4>", 3000,
     &TBmp_QIR::PrintBmp},
    {"F6",
     "Předkontace"_w,
     "zobrazení účetního dokladu tj. předkontace věcného dokladu <F6>"_w,
     {},
     4000,
     &TBmp_QIR::F6_Bmp},
    {"F3",
     "Zpět"_w,
     "okamžité ukončení práce s dokladem bez uložení změn <F3>"_w,
     {},
     2000,
     &TBmp_QIR::ZpetBmp},
};

// A plain substring test, so the set "F2_F4_F3" contains the tokens "F2", "F4" and "F3".
bool Contains(std::string_view text, std::string_view token) {
  return text.find(token) != std::string_view::npos;
}

}  // namespace

// ---------------------------------------------------------------------------
// TDocument: construction and end

TDocument::TDocument() = default;

TDocument::~TDocument() {
  // A document freed without Done keeps its lines' work file, as a plain end.
  if (!done_) {
    // Clearing Lines->Header stops the lines from pointing at the header that this document owns.
    Window.reset();
    if (Lines) Lines->Header = nullptr;
  }
}

void TDocument::SetPrepostFactory(tPrepostFactory factory) { PrepostFactory() = std::move(factory); }

// Builds the window, the buttons, the header and the lines in that order. Any failure frees all
// three parts and returns false; on success the parts are linked to this owner, to the two files
// and to each other.
bool TDocument::Create(tSoubor* headerFile, tSoubor* linesFile, std::string_view hint,
                       std::string_view caption) {
  Window = std::make_unique<TOknoDokladu>();
  Window->Setup(0, 0, 0, 0, caption, hint);
  Window->Init(0);
  Header.reset();
  Lines.reset();
  ShowPrepost = false;
  PrepostDocument = nullptr;
  PendingMessage.clear();
  headerFile_ = headerFile;
  linesFile_ = linesFile;

  const auto fail = [this] {
    Lines.reset();
    Header.reset();
    Window.reset();
    return false;
  };
  if (!CreateEndButtons()) return fail();
  // CreateHeader must set Header: returning true without one still counts as a failure.
  if (!CreateHeader(*Window) || !Header) return fail();
  if (!CreateLines(*Window)) return fail();

  Header->Owner = this;
  Header->HeaderFileRef = headerFile;
  if (Lines) {
    Lines->Owner = this;
    Lines->Header = Header.get();
    Lines->LinesFileRef = linesFile;
  }
  Window->Attach(this, Header.get(), Lines.get());
  Identification = {};
  // An empty identification is pushed to the header and the lines so that all three copies agree.
  SetIdentification(Identification);
  // The header's own Create leaves UseVault at 0; from here on KeepHeader stores the header in the
  // vault.
  Header->UseVault = 1;
  if (Lines) Lines->UseVault = 1;
  IsNew = 1;
  StoredKey.clear();
  FocusFirstOnRun = 0;
  FailedOnIdentification = false;
  AfterCreate();
  return true;
}

// With no hotkeys no buttons are made and the call succeeds. Any button left over from an earlier
// call makes it return false.
bool TDocument::CreateEndButtons() {
  const Str keys = HotkeySet();
  if (keys.empty()) return true;
  if (F2Button || F3Button || F4Button || F6Button) return false;
  const bool prepost = Contains(keys, "F6");
  int count = 0;
  for (const auto& row : kEndButtonRows) count += Contains(keys, row.token) ? 1 : 0;
  // Example, non-view-only "F2_F4_F3": count is 3 and left is width - 270 - 7, giving buttons at
  // left, left+90 and left+180. With F6 added, left is width - 383, because the pre-posting button
  // is 16 pixels wider.
  int left = Window->width() - kEndButtonWidth * count - 7 - (prepost ? 16 : 0);
  // The buttons' bottom edge is the window's.
  const int top = Window->height() - kEndButtonHeight;
  TBmp_QIR& store = BmpStore();
  for (const auto& row : kEndButtonRows) {
    if (!Contains(keys, row.token)) continue;
    auto* button = new TButtonQIR(Window.get());
    const int width = row.tag == 4000 ? kPrepostButtonWidth : kEndButtonWidth;
    button->setGeometry(left, top, width, kEndButtonHeight);
    button->setText(QStr(row.caption));
    // Only the F4 row has a view-only tooltip, so a view-only document describes F4 as printing
    // alone.
    const bool viewOnlyHint = !row.viewOnlyHint.empty() && IsViewOnly();
    button->setToolTip(QStr(viewOnlyHint ? row.viewOnlyHint : row.hint));
    const QPixmap glyph = TBmp_QIR::Glyph(store.*row.glyph);
    button->setIcon(QIcon(glyph));
    button->setIconSize(glyph.size());
    SetTag(button, row.tag);
    // Every button goes to EndAction, which picks the action from the button's tag.
    button->OnClick = [this](TButtonQIR& b) { EndAction(&b); };
    Window->AddComponent(button);
    Window->SetAnchors(button, akRight | akBottom);
    // Ends up as the last button created, which is F3 whenever its token is present.
    Window->LastButton = button;
    (row.tag == 1000   ? F2Button
     : row.tag == 3000 ? F4Button
     : row.tag == 4000 ? F6Button
                       : F3Button) = button;
    // Each button starts where the previous one ends, so the row has no gaps.
    left += width;
  }
  return true;
}

// Runs only once. While dfRunning is still set, the header and the lines end with DoneErase.
// AskQuit's third answer clears that flag, so they end with plain Done instead.
void TDocument::Done() {
  if (done_) return;
  done_ = true;
  BeforeDone();
  Window.reset();
  if (Lines) Lines->Header = nullptr;
  const bool erase = (Flags & dfRunning) != 0;
  if (Header) erase ? Header->DoneErase() : Header->Done();
  if (Lines) erase ? Lines->DoneErase() : Lines->Done();
}

void TDocument::BeforeDone() {}
bool TDocument::CreateLines(TOknoDokladu&) { return true; }
void TDocument::AfterCreate() {}

// View-only documents get no save key; the separators do not matter, because only substring tests
// read the set.
Str TDocument::HotkeySet() { return IsViewOnly() ? Str("F4_F3") : Str("F2_F4_F3"); }

bool TDocument::CanEndWith(int) { return true; }
void TDocument::AfterEndAction() {}

// Closes the gap left by the hidden F6 button by moving each button to its left one slot
// rightwards, plus the 16 extra pixels. Example: F2 at L, F4 at L+90 and F6 at L+180 end up as F4
// at L+196 and F2 at L+106, so F4 again touches F3 at L+286.
void TDocument::HidePrepostButton() {
  if (!F6Button || !F6Button->isVisible()) return;
  const int prepostLeft = F6Button->x();
  F6Button->hide();
  if (F2Button) {
    if (F4Button) {
      const int printLeft = F4Button->x();
      F2Button->move(printLeft + 16, F2Button->y());
      F4Button->move(prepostLeft + 16, F4Button->y());
    } else {
      F2Button->move(prepostLeft + 16, F2Button->y());
    }
  }
  for (TButtonQIR* b : {F2Button.data(), F4Button.data()})
    if (b) Window->SetAnchors(b, akRight | akBottom);
}

// Opens nothing: it only reports whether the header file and, when there are lines, the lines file
// are present and open.
bool TDocument::OpenFiles() {
  tSoubor* header = Header ? Header->HeaderFile() : nullptr;
  if (!header || !header->Opened) return false;
  if (Lines) {
    tSoubor* lines = Lines->LinesFile();
    if (!lines || !lines->Opened) return false;
  }
  return true;
}

void TDocument::CloseFiles() {}
void TDocument::BeforeCheck() {}
void TDocument::AfterCheck() {}
void TDocument::BeforeLock() {}
void TDocument::AfterSaveAttempt() {}

// The order here is the locking order: header, then lines, then notes. Null entries are skipped
// when locking.
std::vector<tSoubor*> TDocument::SaveFiles() {
  std::vector<tSoubor*> files;
  if (Header) files.push_back(Header->HeaderFile());
  if (Lines) {
    files.push_back(Lines->LinesFile());
    files.push_back(Lines->NotesFile.get());
  }
  return files;
}

bool TDocument::LockFilesBeforeSave(bool retry) { return LockFilesInOrder(SaveFiles(), retry); }

// Locks every open file not already held, in list order. On the first refusal it releases all
// locks, so a failed attempt holds none. With retry it waits on the refused file and loops;
// otherwise it asks the user and returns false when the user declines. A file listed twice is
// locked once.
bool TDocument::LockFilesInOrder(const std::vector<tSoubor*>& files, bool retry) {
  for (;;) {
    BeforeLock();
    tSoubor* refused = nullptr;
    for (tSoubor* file : files) {
      if (!file || !file->Opened) continue;
      if (std::find(locked_.begin(), locked_.end(), file) != locked_.end()) continue;
      if (!file->Lock(1)) {
        refused = file;
        break;
      }
      locked_.push_back(file);
    }
    if (!refused) return true;
    UnlockFiles();
    AfterSaveAttempt();
    if (retry) {
      WaitForFileAccess(*refused, "Čekám na zamčení souborů před uložením dokladu."_w, false);
    } else if (!AskLockAllFiles("Před uložením dokladu"_w, "Návrat\rdo dokladu", QPixmap(), refused)) {
      return false;
    }
  }
}

void TDocument::UnlockFiles() {
  for (tSoubor* file : locked_) file->UnLock();
  locked_.clear();
}

// ---------------------------------------------------------------------------
// Identification

void TDocument::SetIdentificationFromKey(std::string_view key) {
  // The key's first character is skipped and the next up to 15 characters are parsed; a key of one
  // character or none gives an empty identification.
  const std::string_view ident = key.size() > 1 ? key.substr(1, 15) : std::string_view{};
  SetIdentification(ParseDocIdent(ident));
}

bool TDocument::BuildIdentification() { return true; }
bool TDocument::CheckIdentification() { return true; }
void TDocument::FocusIdentification() {}
void TDocument::ReportDuplicateIdentification() {}

// Keeps the document's, the header's and the lines' copies of the identification equal.
void TDocument::SetIdentification(const tDocIdentParts& ident) {
  Identification = ident;
  if (Header) Header->Identification = ident;
  if (Lines) Lines->Identification = ident;
}

// The default has no taxable period: it fills in the identification's month and year, tells the
// user which ones (month in two digits) and returns false.
bool TDocument::TaxablePeriod(std::int16_t& month, std::int16_t& year) {
  month = static_cast<std::int16_t>(Identification.Month);
  year = static_cast<std::int16_t>(Identification.Year);
  ShowInfoMessage(
      "Nebylo definováno období zdanitelného plnění. Zpracování proběhne s pravidly pro období "_w +
      WordToStrZ(Identification.Month, 2) + "/" + Str(std::to_string(Identification.Year)) + ".");
  return false;
}

void TDocument::TaxableDay(str10& date) { date = WorkingDate(); }

void TDocument::SetFlags(std::uint16_t flags) {
  Flags = flags;
  if (Lines) Lines->SetFlags(flags);
  if (Header) Header->SetFlags(flags);
  // The window is read-only for view-only documents and for read-only-savable ones.
  if (Window) Window->SetReadOnly((flags & (dfViewOnly | dfReadOnlySavable)) != 0);
}

bool TDocument::IsViewOnly() const { return (Flags & dfViewOnly) != 0; }
void TDocument::ShowIdentification() {}
bool TDocument::ConfirmQuit() { return true; }

// ---------------------------------------------------------------------------
// The run and its ending

int TDocument::Run() {
  // The result is 0 until the modal run ends. A new document whose identification cannot be built
  // returns 0 without showing the window.
  EndResult = 0;
  SetFlags(Flags | dfRunning);
  if (Lines) Lines->FailingLine = 0;
  if (IsNew) {
    if (!BuildIdentification()) return 0;
    if (Header) Header->InitNewHeader();
  } else {
    if (Header) Header->Initialised = 0;
    if (Lines) Lines->NewDocument = 0;
  }
  if (!Window) return 0;
  // Dropping dfChecked makes the first save of this run check the document again.
  SetFlags(Flags & ~dfChecked);
  if (Lines) Lines->FitRowsToCount();
  ShowIdentification();
  Window->DataToControls();
  // In read-only mode the first row gets the focus when the lines panel shows and has a line.
  // FocusFirstOnRun 1 instead leaves the choice to the window.
  const bool readOnly = (Flags & (dfViewOnly | dfReadOnlySavable)) != 0 || IsViewMode();
  if (readOnly) {
    if (Lines && Lines->LineCount >= 1 && Lines->LinesPanel && !Lines->LinesPanel->isHidden())
      Window->SetInitialFocus(Lines->Row(1));
  } else if (FocusFirstOnRun == 1) {
    Window->SetInitialFocus(nullptr);
  }
  // RunModal returns the code passed to Window->EndWith: 1 after a save, 2 after leaving, 6 after
  // printing.
  EndResult = RunModal(*Window);
  ProcessMessages();
  AfterRun();
  return EndResult;
}

void TDocument::AfterRun() {}

std::vector<QPointer<TButtonQIR>> TDocument::EndButtons() const {
  return {F2Button, F3Button, F4Button, F6Button};
}

// A focused field or combo box that fails validation stops the action. The action is the tag
// divided by 1000; for example, F4's tag 3000 gives 3.
void TDocument::EndAction(TButtonQIR* button) {
  if (!button || !Window) return;
  QWidget* active = Window->focusWidget();
  if (active && active != button) {
    const std::int32_t tag = TagOf(active);
    if ((tag == tgField || tag == tgComboBox) && !TOknoDokladu::ValidateControl(*Window, active)) return;
  }
  const int action = TagOf(button) / 1000;
  if (action < kEndSave || action > kEndPrepost) return;
  // The row left for the button stores its line, as a click on it would.
  if (Window->isVisible() && Window->focusWidget() != button) {
    button->setFocus(Qt::OtherFocusReason);
    Window->SyncFocus();
  }

  // The end buttons are disabled while the action runs. Afterwards only those that were visible
  // are enabled again, whatever their earlier enabled state was.
  const auto buttons = EndButtons();
  std::vector<bool> wasVisible;
  for (const auto& b : buttons) {
    wasVisible.push_back(b && b->isVisible());
    if (b) b->setEnabled(false);
  }
  Window->ClearFocusControl();

  // The CanEndWith hook can veto any action before it runs.
  if (CanEndWith(action)) {
    switch (action) {
      case kEndSave:
        if (Save()) {
          PrintAfterSave();
          EndResult = 1;
          Window->EndWith(1);
        }
        break;
      case kEndLeave:
        // EndResult is already 2 while ConfirmQuit runs and goes back to 0 when it refuses.
        EndResult = 2;
        if (ConfirmQuit())
          Window->EndWith(2);
        else
          EndResult = 0;
        break;
      case kEndSavePrint:
        // A view-only document prints without saving but still ends with 6.
        if (IsViewOnly()) {
          Print();
          EndResult = 6;
          Window->EndWith(6);
        } else if (Save()) {
          Print();
          EndResult = 6;
          Window->EndWith(6);
        }
        break;
      case kEndPrepost: {
        // When the pre-posting window ends with F2 or F4, this document runs the matching button's
        // action. That save skips a new pre-posting because GeneratePrepost set dfPrepostDone.
        const int r = GeneratePrepost(true);
        if (r == kKeyF2 && F2Button)
          EndAction(F2Button);
        else if (r == kKeyF4 && F4Button)
          EndAction(F4Button);
        break;
      }
      default:
        break;
    }
  }
  // A window that closed or ended keeps its buttons disabled.
  if (!Window || Window->Ended()) return;
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i] && wasVisible[i]) buttons[i]->setEnabled(true);
  // The focus stays where a failed save put it (the identification, the
  // failing line); otherwise it goes back to the control that had it.
  QWidget* focus = Window->focusWidget();
  if ((!focus || focus == button || !focus->isEnabled()) && active && active->isVisible() &&
      active->isEnabled()) {
    active->setFocus(Qt::OtherFocusReason);
    Window->SyncFocus();
  }
  AfterEndAction();
  // Repaints the current row as active, because the focus changes above may have left it painted
  // inactive.
  if (Lines)
    if (TRadek* row = Lines->Row(Lines->CurrentRow)) row->PaintActive();
}

// Answer 2 returns to the document. Answer 3, offered only with dfWorkInProgress, clears
// dfRunning, so Done keeps the work instead of erasing it.
bool TDocument::AskQuit() {
  std::vector<std::string_view> answers{" Ano, &konec práce "_w, " &Návrat do dokladu "_w};
  if (Flags & dfWorkInProgress) answers.push_back(" &Rozpracovaný doklad "_w);
  const int answer = AskDecision("Opravdu chcete ukončit práci s dokladem ?"_w, answers, 1);
  if (answer == 2) return false;
  if (answer == 3) SetFlags(Flags & ~dfRunning);
  return true;
}

std::unique_ptr<TProgressBarPanel> TDocument::CreateProgressBar(std::int32_t maximum,
                                                                std::string_view caption) {
  if (!Window) return nullptr;
  if (!F3Button) return Window->CreateProgressBar(maximum);
  // The bar sits on F3's row, 4 pixels inside it at top and bottom, and starts 2 pixels from the
  // left edge. Without F3 the window places its own bar; without a window there is none.
  return TProgressBarPanel::Init(Window.get(), 2, F3Button->y() + 4, Window->width() - 390,
                                 F3Button->height() - 8, maximum, caption);
}

void TDocument::ShowHotkeys() {
  if (Window) HotkeyHelpList(*Window, 0);
}

void TDocument::HotkeyHelpList(TOknoDokladu&, int) {}
void TDocument::PrintAfterSave() {}
void TDocument::Print() {}
bool TDocument::IsViewMode() const { return false; }
bool TDocument::CanEditNotes() { return true; }
void TDocument::UpdateNotesMark() {}

// ---------------------------------------------------------------------------
// The save

void TDocument::ShowPendingMessage() {
  if (PendingMessage.empty()) return;
  // The message is cleared before it is shown, so each pending message appears once.
  const Str text = PendingMessage;
  PendingMessage.clear();
  ShowInfoMessage(text);
}

bool TDocument::Save() {
  PendingMessage.clear();
  // Copies the controls into the header record, and into the vault, before any check reads it.
  if (Header) Header->KeepHeader();
  if (!OpenFiles()) {
    CloseFiles();
    return false;
  }
  // A refused lock has already been released inside LockFilesInOrder, so only the files are closed
  // here.
  if (!LockFilesBeforeSave(false)) {
    CloseFiles();
    ShowPendingMessage();
    return false;
  }
  const auto refuse = [this] {
    UnlockFiles();
    AfterSaveAttempt();
    CloseFiles();
    ShowPendingMessage();
    return false;
  };
  if (!CheckDocument()) return refuse();
  // The pre-posting is generated silently only while the F6 button shows and no pre-posting has
  // been done. A result of -1 refuses the save.
  if (F6Button && F6Button->isVisible() && !(Flags & dfPrepostDone))
    if (GeneratePrepost(false) == -1) return refuse();
  const bool ok = SaveCore();
  ShowPendingMessage();
  return ok;
}

// Cached through dfChecked. A failing header check returns before the hooks run. The header's
// identification is copied to all parts before the lines are checked. AfterCheck runs whether the
// check passed or not.
bool TDocument::CheckDocument() {
  if (Flags & dfChecked) return true;
  if (Header && !Header->CheckHeader()) return false;
  BeforeCheck();
  if (Header) SetIdentification(Header->Identification);
  const bool ok = !Lines || Lines->CheckDocument();
  if (ok) SetFlags(Flags | dfChecked);
  AfterCheck();
  return ok;
}

bool TDocument::SaveCore() {
  SetFlags(Flags | dfSaving);
  if (Lines && Lines->CurrentLine > Lines->LineCount) {
    Lines->LineCount = Lines->CurrentLine;
    Lines->StoreLine(Lines->CurrentLine);
  }
  // The header's line count is kept so that a failed save can restore it.
  const std::int32_t headerCount = Header ? Header->LineCount : 0;
  bool refused = false;
  bool ok = false;
  {
    // Everything from the identification check on is one change; a step
    // that fails leaves it uncommitted, and the files stay as they were.
    tChange change;
    if (!CheckIdentification()) {
      refused = true;
    } else if (CanSave()) {
      // Only a document that was loaded deletes its stored copy before it is written again.
      ok = IsNew || DeleteStoredDocument();
      if (ok) {
        ShowIdentification();
        ok = !Header || Header->WriteHeader();
      }
      if (ok && Lines) ok = Lines->SaveLines() && Lines->SaveNotes();
      if (ok) ok = AfterLinesSaved();
      if (ok) {
        ShowIdentification();
        // The header takes the lines' counted total before AfterWriteHeader; with no lines it
        // takes 0.
        if (Header) Header->LineCount = Lines ? Lines->CountedLines : 0;
        ok = !Header || Header->AfterWriteHeader();
      }
      if (ok) ok = AfterSave();
      if (ok) ok = change.Commit();
      if (!ok && PendingMessage.empty()) PendingMessage = kSaveFailed;
    }
  }
  if (!ok && Header) Header->LineCount = headerCount;
  UnlockFiles();
  AfterSaveAttempt();
  CloseFiles();
  // A failed identification check reports the duplicate and puts the focus on the identification.
  // FailedOnIdentification keeps this outcome until the next save.
  if (refused) {
    ReportDuplicateIdentification();
    FocusIdentification();
  }
  SetFlags(Flags & ~dfSaving);
  FailedOnIdentification = refused;
  return ok;
}

bool TDocument::DeleteStoredDocument() { return true; }
bool TDocument::CanSave() { return true; }
bool TDocument::AfterLinesSaved() { return true; }
bool TDocument::AfterSave() { return true; }

bool TDocument::LoadDocument(std::string_view identifier) {
  // At most 20 characters are used, both as the header key and, on success, as StoredKey.
  const Str id(identifier.substr(0, 20));
  if (!OpenFiles()) {
    CloseFiles();
    return false;
  }
  std::int32_t count = 0;
  bool ok = Header && Header->LoadHeader(id, count);
  if (ok && Lines) {
    // The lines find their stored lines by the identification's prefix.
    const tDocIdentParts previous = Identification;
    // An id longer than 15 characters is parsed from its second character on, as in
    // SetIdentificationFromKey; a shorter id is parsed whole.
    const std::string_view text = id.size() > 15 ? id.view().substr(1, 15) : id.view();
    SetIdentification(ParseDocIdent(text));
    Lines->LineCount = count;
    ok = Lines->LoadDocument(id);
    // When the lines fail to load, the earlier identification comes back. EndLoad still runs
    // either way.
    if (!ok) SetIdentification(previous);
    Lines->EndLoad();
  }
  CloseFiles();
  if (ok) {
    // Only a successful load turns the document into a stored one, which a later save deletes
    // before rewriting.
    IsNew = 0;
    StoredKey = id;
  }
  return ok;
}

// ---------------------------------------------------------------------------
// Pre-posting

int TDocument::GeneratePrepost(bool show) {
  // With show false the lines are generated into this document and the result is kEnter. With show
  // true a separate document from the factory is filled, run and, on F2 or F4, copied back. A
  // failed check or a cancel returns kKeyEsc, and only success sets dfPrepostDone.
  int result = kKeyEsc;
  ShowPrepost = show;
  PrepostDocument = nullptr;
  // dfPrepostRunning is set only while the check runs, so the header and the lines see it through
  // SetFlags.
  SetFlags(Flags | dfPrepostRunning);
  if (!CheckDocument()) {
    SetFlags(Flags & ~dfPrepostRunning);
    return kKeyEsc;
  }
  // dfChecked is cleared again, so the save that follows checks the document anew.
  SetFlags(Flags & ~(dfPrepostRunning | dfChecked));
  if (!show) {
    GeneratePrepostLines(*this);
    result = kKeyEnter;
  } else {
    std::unique_ptr<TDocument> prepost;
    if (PrepostFactory()) prepost = PrepostFactory()(PrepostKind(), headerFile_, linesFile_);
    if (!prepost) return kKeyEsc;
    PrepostDocument = prepost.get();
    GeneratePrepostLines(*prepost);
    // The limit is the number of lines just generated into the pre-posting document.
    if (prepost->Lines) prepost->Lines->PrepostLimit = prepost->Lines->LineCount;
    const int key =
        prepost->RunAsPrepost(PrepostKind(), headerFile_, linesFile_, FormatDocIdent(Identification).view());
    // On a cancel the pre-posting is dropped and dfPrepostDone is cleared, so the next save
    // generates it again. The current line, the focus, the totals and the header view are
    // restored.
    if (key != kKeyF2 && key != kKeyF4) {
      prepost->Done();
      PrepostDocument = nullptr;
      SetFlags(Flags & ~dfPrepostDone);
      if (Lines) {
        Lines->LoadLine(Lines->CurrentLine);
        if (Lines->LinesPanel && Lines->LinesPanel->isVisible())
          if (TRadek* row = Lines->Row(1)) {
            row->setFocus(Qt::OtherFocusReason);
            row->FocusFirstField();
          }
        Lines->RecalcTotals();
      }
      if (Header) Header->RefreshWindow();
      return kKeyEsc;
    }
    TakePrepostLines(*prepost);
    prepost->Done();
    PrepostDocument = nullptr;
    result = key;
  }
  SetFlags(Flags | dfPrepostDone);
  return result;
}

// Maps the run's result to a key: 1 gives F2, 6 gives F4 and anything else gives F3. The base
// ignores the kind and the files.
int TDocument::RunAsPrepost(std::int32_t, tSoubor*, tSoubor*, std::string_view ident) {
  SetIdentification(ParseDocIdent(ident));
  const int result = Run();
  return result == 1 ? kKeyF2 : result == 6 ? kKeyF4 : kKeyF3;
}

std::int32_t TDocument::PrepostKind() { return 0; }
void TDocument::BeforeGeneratePrepost() {}

// An empty document is refused with a message. Without a saved header nothing is written, but the
// call still returns true.
bool TDocument::GeneratePrepostLines(TDocument& target) {
  if (!Lines || Lines->LineCount == 0) {
    ShowInfoMessage("Generování předkontace pro prázdný doklad je nepřípustné."_w);
    return false;
  }
  auto bar = CreateProgressBar(Lines->LineCount, "Probíhá generování dokladu předkontace."_w);
  tVaultFile* vault = DocumentVault.get();
  // The vault groups of a previous pre-posting are cleared before anything is written.
  for (std::uint16_t group : {kVaultHeaderGroup, kVaultVatRowGroup, kVaultExtraLineGroup})
    VaultDelete(vault, MakeVaultKey(group, kAllItems));
  BeforeGeneratePrepost();
  PrepostTarget = &target;
  PrepostLineCount = 0;
  PrepostVatRows = 0;
  TAcctDocHeaderRec saved{};
  std::int32_t savedCount = 0;
  str10 date;
  if (Header && Header->GetSavedHeader(saved, savedCount, date)) {
    VaultWrite(vault, MakeVaultKey(kVaultHeaderGroup, 1), &saved, sizeof saved);
    PrepostDate = date;
    double debitSum = 0;
    double creditSum = 0;
    std::int32_t k = 0;
    // Stops at the first line that cannot be loaded or that PrepostLine refuses, and never goes
    // past TWorkSafe::kMaxNumber.
    for (std::int32_t n = 1; n <= TWorkSafe::kMaxNumber && Lines->LoadLine(n); ++n) {
      if (bar) bar->Step();
      PrepostLineRecord = {};
      double debit = 0;
      double credit = 0;
      std::int16_t vatRows = 0;
      if (!Lines->PrepostLine(PrepostLineRecord, debit, vatRows, credit)) break;
      // Rounding at every step keeps the sums at two decimals; for example, 0.10 plus 0.20 stays
      // 0.30.
      debitSum = Rounded(2, debitSum + debit);
      creditSum = Rounded(2, creditSum + credit);
      if (vatRows > 0) PrepostVatRows = static_cast<std::int16_t>(PrepostVatRows + vatRows);
      if (target.Lines) target.Lines->WritePrepostLine(++k, PrepostLineRecord, 1);
    }
    // The two closing lines, of kinds 4 and 9, follow the written lines. With three lines they
    // take numbers 4 and 5, and any extra lines start at 6.
    if (k > 0 && target.Lines) {
      Lines->PrepostTotals(debitSum, creditSum);
      TAcctDocLineRec first{};
      TAcctDocLineRec second{};
      Lines->PrepostClosingLines(first, second);
      target.Lines->WritePrepostLine(++k, first, 4);
      target.Lines->WritePrepostLine(++k, second, 9);
    }
    // Each extra line's kind comes from the first word of its vault block. Blocks that cannot be
    // read are skipped without taking a number.
    if (Lines->HasPrepostExtras() && target.Lines) {
      const std::uint16_t count = VaultCountBlobs(vault, MakeVaultKey(kVaultExtraLineGroup, kAllItems));
      for (std::uint16_t item = 1; item <= count; ++item) {
        std::uint8_t block[kExtraLineBlock]{};
        if (!VaultRead(vault, MakeVaultKey(kVaultExtraLineGroup, item), block, sizeof block)) continue;
        std::uint16_t kind = 0;
        std::memcpy(&kind, block, sizeof kind);
        TAcctDocLineRec line{};
        std::memcpy(reinterpret_cast<unsigned char*>(&line), block + 2, kExtraLineBytes);
        target.Lines->WritePrepostLine(++k, line, kind);
      }
    }
    PrepostLineCount = k;
  }
  PrepostTarget = nullptr;
  if (bar) bar->Done();
  // The loop replaced the loaded line, so the current one is loaded again.
  if (Lines) Lines->LoadLine(Lines->CurrentLine);
  return true;
}

void TDocument::TakePrepostLines(TDocument& prepost) {
  if (!Lines || !prepost.Lines) return;
  auto bar = CreateProgressBar(prepost.Lines->LineCount, "Probíhá ukládání účetní předkontace."_w);
  std::int32_t k = 0;
  for (std::int32_t n = 1; n <= prepost.Lines->LineCount; ++n) {
    if (bar) bar->Step();
    TAcctDocLineRec line{};
    std::uint16_t kind = 0;
    if (!prepost.Lines->ReadPrepostLine(n, line, kind)) continue;
    Lines->WritePrepostLine(++k, line, kind);
  }
  if (bar) bar->Done();
}

// ---------------------------------------------------------------------------
// TDocHeader

TDocHeader::TDocHeader() = default;
TDocHeader::~TDocHeader() = default;

// Clears the header's vault group and leaves UseVault at 0, so KeepHeader stores nothing until
// TDocument::Create sets it.
bool TDocHeader::Create(TOknoDokladu* window) {
  if (!window) return false;
  Window = window;
  HeaderFileRef = nullptr;
  UseVault = 1;
  if (const std::uint16_t group = VaultGroup(); group != 0)
    VaultDelete(DocumentVault.get(), MakeVaultKey(group, kAllItems));
  UseVault = 0;
  Initialised = 1;
  KeyIndex = 0;
  Flags = 0;
  Owner = nullptr;
  BuildPanel(*window);
  window->SetDocumentNote({});
  return true;
}

// Runs only once. The base clears the vault group in the same way for Done and for DoneErase.
void TDocHeader::EndWith(bool) {
  if (ended_) return;
  ended_ = true;
  BeforeDone();
  if (const std::uint16_t group = VaultGroup(); group != 0)
    VaultDelete(DocumentVault.get(), MakeVaultKey(group, kAllItems));
  Window = nullptr;
}

void TDocHeader::Done() { EndWith(false); }
void TDocHeader::DoneErase() { EndWith(true); }
void TDocHeader::BuildPanel(TOknoDokladu&) {}
void TDocHeader::BeforeDone() {}
void TDocHeader::SetFlags(std::uint16_t flags) { Flags = flags; }

void TDocHeader::RefreshWindow() {
  if (Window) Window->update();
}

std::uint16_t TDocHeader::VaultGroup() { return 0; }
void TDocHeader::InitNewHeader() {}

// The controls are always copied to the record. A vault copy is made only with UseVault, a nonzero
// group and record bytes, and item 1 is deleted first so the vault holds a single copy.
void TDocHeader::KeepHeader() {
  if (Window) Window->ControlsToData();
  const std::uint16_t group = VaultGroup();
  const std::span<std::uint8_t> bytes = RecordBytes();
  if (!UseVault || group == 0 || bytes.empty()) return;
  VaultDelete(DocumentVault.get(), MakeVaultKey(group, 1));
  VaultWrite(DocumentVault.get(), MakeVaultKey(group, 1), bytes.data(), bytes.size());
}

bool TDocHeader::ReadRecord(std::int32_t) { return false; }
bool TDocHeader::CheckField(int) { return true; }
str20 TDocHeader::SeriesNumberText(std::string_view ident) { return DocIdentSeriesNumber(ident); }
bool TDocHeader::CheckHeader() { return true; }

// The base cannot write a header, so SaveCore fails at WriteHeader unless a derived class
// overrides it.
bool TDocHeader::SaveHeaderBase() {
  ShowErrorMessage("Nedefinovány metody pro uložení záhlaví dokladu."_w);
  return false;
}

bool TDocHeader::WriteHeader() { return SaveHeaderBase(); }
bool TDocHeader::AfterWriteHeader() { return true; }
tSoubor* TDocHeader::HeaderFile() { return HeaderFileRef; }

// Initialised and the count are zeroed first, so any failure leaves both at 0. On success the
// record is also kept in the vault.
bool TDocHeader::LoadHeader(std::string_view key, std::int32_t& lineCount) {
  Initialised = 0;
  lineCount = 0;
  tSoubor* file = HeaderFile();
  if (!file) return false;
  KeyText = Str(key);
  std::int32_t recNo = 0;
  if (!file->FindKey(KeyIndex, recNo, KeyText)) return false;
  if (!ReadRecord(recNo)) return false;
  KeepHeader();
  lineCount = StoredLineCount();
  Initialised = 1;
  return true;
}

std::int32_t TDocHeader::StoredLineCount() { return LineCount; }

// The base has no saved header: the outputs are cleared and false makes GeneratePrepostLines write
// nothing.
bool TDocHeader::GetSavedHeader(TAcctDocHeaderRec& record, std::int32_t& lineCount, str10& date) {
  record = {};
  lineCount = 0;
  date.clear();
  return false;
}

void TDocHeader::ShowTaxFields() {}
std::span<std::uint8_t> TDocHeader::RecordBytes() { return {}; }
void TDocHeader::AdaptToWindow() {}

// Field line edits become read-only but stay focusable, combo boxes are disabled, and widgets with
// other tags are left alone.
void TDocHeader::SetFieldsReadOnly() {
  if (!Window) return;
  for (QWidget* w : Window->findChildren<QWidget*>()) {
    const std::int32_t tag = TagOf(w);
    if (tag == tgField) {
      if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->setReadOnly(true);
    } else if (tag == tgComboBox) {
      w->setEnabled(false);
    }
  }
}

}  // namespace qir
