// Searching and printing of the list browser: the text search with its
// dialog, the direct search by typing, and the listing of the whole list or
// of the screen.
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "base/CodePage.h"
#include "base/Cp1250.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "records/Files.h"
#include "ui/Dialog.h"
#include "ui/DialogControls.h"
#include "ui/Fonts.h"
#include "ui/Keys.h"
#include "ui/ListingPort.h"
#include "ui/ModalRun.h"
#include "ui/Progress.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"
#include "ui/Screen.h"
#include "ui/a_Browse.h"

namespace qir {
namespace {

// The widest printed line: longer rows are cut here, or on the screen print split into a second
// line of the next 150 characters.
constexpr std::size_t kPrintWidth = 150;

// The search dialog: F2, Enter or the confirm button confirm, Esc goes back.
// An empty text is refused and the dialog runs again.
class tSearchDialog final : public TDialogQIR {
 public:
  explicit tSearchDialog(QWidget* parent) : TDialogQIR(parent) {}

  Str Text;
  // Bound to the check box; it is the inverse of tTextSearch::IgnoreCase and is converted on the
  // way into and out of the dialog.
  bool CaseSensitive = false;
  bool WholeWords = false;
  // One flag per radio button, in the order of kDirections.
  bool Chosen[4] = {};

  // Enter clicks the confirm button, so it takes the same path as a click, including the
  // blank-text check in ExecuteDone.
  bool HandleEnter() override {
    if (ConfirmButton) ConfirmButton->click();
    return true;
  }

  bool ExecuteDone() override {
    // Returning true lets the dialog close. A cancel always closes it, and a confirm closes it
    // only when the text is not blank after trimming, so "   " is refused like "".
    if (LastModalResult != mrOk || !TrimStr(Text).empty()) return true;
    ShowErrorMessage("Nezadali jste hledaný text !"_w);
    if (LastField) {
      SetFocusControl(LastField);
      LastField->setFocus(Qt::OtherFocusReason);
    }
    // False keeps the dialog running, with focus back on LastField.
    return false;
  }
};

// The radio buttons top down and the direction each one stands for.
constexpr struct {
  std::string_view caption;
  // The table lists the directions in button order (0, 1, 3, 2), so a flag index is mapped through
  // it and is never used as a direction itself.
  std::uint8_t direction;
} kDirections[] = {{"od &začátku dolů"_w, 0},
                   {"od &konce nahoru"_w, 1},
                   {"od akt.pozice &dolů"_w, 3},
                   {"od akt.pozice &nahoru"_w, 2}};

// A frame drawn behind a group of the dialog's own controls; the controls
// stay the dialog's components so that their values are transferred.
void AddGroupFrame(TDialogQIR& dialog, int col, int row, int cols, int rows, std::string_view title) {
  auto* frame = new QGroupBox(QStr(title), &dialog);
  frame->setGeometry(col * kGridColumn, row * kGridRow, cols * kGridColumn, rows * kGridRow);
  frame->setFocusPolicy(Qt::NoFocus);
  frame->show();
  // Lowered behind the controls already inserted over it. It takes no focus, so tabbing skips it.
  frame->lower();
}

}  // namespace

// Copies the choices into the dialog's bound fields, builds the controls, runs the dialog and
// copies the choices back only when it is confirmed; on cancel `search` is left untouched.
bool RunTextSearchDialog(QWidget* parent, tTextSearch& search) {
  tSearchDialog dialog(parent);
  dialog.Setup(0, 0, 50, 9, "Hledání zadaného textu"_w, "");
  dialog.Text = search.Text;
  dialog.CaseSensitive = !search.IgnoreCase;
  dialog.WholeWords = search.WholeWords;
  // Checks the button whose direction matches. For example, Direction 2 sets Chosen[3], and a
  // direction outside 0..3 checks none.
  for (std::size_t i = 0; i < std::size(kDirections); ++i)
    dialog.Chosen[i] = kDirections[i].direction == search.Direction;

  dialog.InsertField(nullptr, nullptr, 3, 2, 255, 42, dtString, "/C", &dialog.Text, sizeof(dialog.Text), "");
  // Kept so that focus can be put on the text after the frames, check boxes and buttons are
  // inserted.
  TPrvek* text = dialog.LastField;
  AddGroupFrame(dialog, 1, 2, 28, 5, "");
  AddGroupFrame(dialog, 30, 2, 19, 5, " Hledat ");
  dialog.InsertCheckBox(nullptr, nullptr, 3, 4, 23, &dialog.CaseSensitive,
                        " &Rozlišovat velká a malá písmena "_w, "");
  dialog.InsertCheckBox(nullptr, nullptr, 3, 6, 23, &dialog.WholeWords, " &Celá slova "_w, "");
  // The dialog's radio buttons are independent; the directions exclude each other.
  auto* directions = new QButtonGroup(&dialog);
  // Exclusive, so checking one direction unchecks the others.
  directions->setExclusive(true);
  for (std::size_t i = 0; i < std::size(kDirections); ++i) {
    dialog.InsertRadioButton(nullptr, nullptr, 32, static_cast<std::uint16_t>(4 + i), 13, &dialog.Chosen[i],
                             kDirections[i].caption, "");
    directions->addButton(dialog.LastRadioButton);
  }
  dialog.InsertButtons(0, 8, "start hledání"_w, "", 0, 8, "zpět"_w, "");
  // The dialog opens in the text.
  dialog.SetFocusControl(text);
  text->setFocus(Qt::OtherFocusReason);

  if (!dialog.Execute()) return false;
  search.Text = dialog.Text;
  search.IgnoreCase = !dialog.CaseSensitive;
  search.WholeWords = dialog.WholeWords;
  for (std::size_t i = 0; i < std::size(kDirections); ++i)
    if (dialog.Chosen[i]) search.Direction = kDirections[i].direction;
  return true;
}

// ---------------------------------------------------------------------------
// Text search

bool TBrowser::SearchDialog() {
  // The brace order follows tTextSearch: text, ignore case, whole words, direction.
  tTextSearch search{SearchText, SearchIgnoreCase, SearchWholeWords, SearchDirection};
  if (!RunTextSearchDialog(this, search)) return false;
  // Stored trimmed, so Search's empty test and the pattern carry no surrounding blanks.
  SearchText = TrimStr(search.Text);
  SearchIgnoreCase = search.IgnoreCase;
  SearchWholeWords = search.WholeWords;
  SearchDirection = search.Direction;
  return true;
}

bool TBrowser::TestSearchRecord(std::string_view wanted) {
  // The walk has positioned the file on a record; the descendant's filter rejects it before any
  // text is built.
  if (!AcceptRecord()) return false;
  // The tested record overwrites row 1 of the page buffer, which is why Search puts row 1 back
  // when nothing is found.
  LoadRow(1);
  Str text;
  RowText(1, text);
  // Only the row text is upper-cased here; Search upper-cases the pattern once before the walk.
  if (SearchIgnoreCase) text = UpperStrCz(text);
  return ContainsSearchText(text, wanted, SearchWholeWords);
}

// Returns true when the record was found, when the dialog was cancelled, with no file, or when a
// search is already running. After a failed search it returns true only if row 1's own record
// could be read back.
bool TBrowser::Search(bool fromStart) {
  if (!DataFile || searchBusy_) return true;
  // Row 1's record and key are saved before the walk because every tested record is loaded into
  // row 1.
  const std::int32_t r1 = RecordOfRow(1);
  Str k1;
  KeyOfRow(1, k1);
  // A search from the start, or a first search, asks for the text. Otherwise the stored search is
  // repeated from the current row.
  bool withDialog = fromStart || SearchText.empty();
  if (withDialog && !SearchDialog()) return true;

  searchBusy_ = true;
  auto bar = CreateProgressBarAbove(DataFile->UsedRecs(), "");
  const Str wanted = SearchIgnoreCase ? UpperStrCz(SearchText) : SearchText;
  const bool forward = SearchDirection == 0 || SearchDirection == 3;

  // The start position.
  bool positioned = false;
  // FindKey lands on the first record with the key, and Next then steps over equal keys until the
  // record number matches. It fails on an empty key, an unknown key or the end of the walk.
  auto findBoundary = [&](const Str& key, std::int32_t recNo) {
    std::int32_t found = 0;
    if (key.empty() || !DataFile->FindKey(CurrentIndex, found, key)) return false;
    CurrentRecNo = found;
    CurrentKey = key;
    while (CurrentRecNo != recNo)
      if (!Next()) return false;
    return true;
  };
  if (withDialog && SearchDirection == 0) {
    // The boundary record itself is tested first, because the loop tests before it moves.
    positioned = findBoundary(FirstKey, FirstRecNo);
    if (!positioned) {
      // Clearing the key restarts the walk, so Next gives the index's first record.
      DataFile->ClearKey(CurrentIndex);
      positioned = Next();
    }
  } else if (withDialog && SearchDirection == 1) {
    positioned = findBoundary(LastKey, LastRecNo);
    if (!positioned) {
      DataFile->ClearKey(CurrentIndex);
      positioned = Prev();
    }
  } else if (FindRowRecord(CurrentRow, false)) {
    // Starts one record past the current row, so a repeated search does not find the same record
    // again.
    positioned = forward ? Next() : Prev();
  } else {
    DataFile->ClearKey(CurrentIndex);
    positioned = forward ? Next() : Prev();
  }

  // A list restricted to a key prefix ends where the keys leave it.
  const auto outside = [&] { return RestrictionInForce() && StopOutsidePrefix && OutsidePrefix(CurrentKey); };
  bool found = false;
  while (positioned && !outside()) {
    if (bar) bar->StepWrap();
    if (TestSearchRecord(wanted)) {
      found = true;
      break;
    }
    positioned = forward ? Next() : Prev();
  }
  if (bar) bar->Done();
  bar.reset();
  // Cleared only after the walk; while it is set, a second call to Search returns at once.
  searchBusy_ = false;

  if (found) {
    // The found record is already in row 1, loaded by TestSearchRecord.
    CurrentRow = 1;
    LoadRow(1);
    ResyncCurrentRecord();
    return true;
  }
  // Row 1 gets its own record back.
  bool back = false;
  std::int32_t recNo = 0;
  if (DataFile->FindKey(CurrentIndex, recNo, k1)) {
    CurrentRecNo = recNo;
    CurrentKey = k1;
    back = true;
    // The condition does all the work: it steps over records with key k1 until it reaches r1. back
    // turns false when the walk runs out.
    while (CurrentRecNo != r1 && (back = Next())) {
    }
  }
  if (back) {
    // Reloads row 1 with its own record, undoing the overwrite of the last test.
    LoadRow(1);
  } else {
    // Row 1 holds the last record tested: the first page replaces it.
    DataFile->ClearKey(CurrentIndex);
    // Row 1 could not be restored, so the whole page is reloaded from the start with row 1
    // current.
    PrvniNacteni();
    CurrentRow = 1;
  }
  RedrawList();
  SetSelection();
  ShowInfoMessage("Hledaný řetězec\r["_w + SearchText + "]\rnebyl nalezen.");
  return back;
}

// ---------------------------------------------------------------------------
// Direct search

void TBrowser::ShowDirectSearch() {
  // Direct search is available only while ButtonShift is enabled; SearchEditChange checks the same
  // thing.
  if (!ButtonShift->isEnabled()) return;
  SearchOkno->show();
  SearchOkno->raise();
  SearchEdit->setFocus();
}

void TBrowser::HideDirectSearch() {
  // Does nothing before the panel exists or when it is already hidden.
  if (!SearchOkno || SearchOkno->isHidden()) return;
  SearchOkno->hide();
  // Blocks the edit's signals, so clearing the text does not start a direct search.
  const QSignalBlocker quiet(SearchEdit);
  SearchEdit->clear();
}

void TBrowser::SearchEditChange() {
  // Every edit seeks again. A list of one record or fewer, or an empty edit, needs no seek.
  if (!DataFile || RecordCount <= 1 || SearchEdit->text().isEmpty() || !ButtonShift->isEnabled()) return;
  const Str typed = StrOf(SearchEdit->text());
  // On a restricted index the typed text is appended to the prefix: prefix "AB" and typed "C" seek
  // "ABC".
  DirectSearchText = RestrictedIndexCurrent() ? DirectSearchPrefix + typed : typed;
  if (!SeekKey(DataFile->BuildKey(-1, &DirectSearchText))) return;
  // A rejected record moves on to the next accepted one. When there is none, the list stays where
  // it was.
  if (!AcceptRecord() && !SkipNextAccepted()) return;
  // Nothing of a list restricted to a key prefix lies there.
  if (RestrictionInForce() && StopOutsidePrefix && OutsidePrefix(CurrentKey)) return;
  // A full page is rebuilt around the key. A shorter list is reloaded from its start with the
  // record made current.
  if (RecordCount >= PageSize) {
    RelocateKey = CurrentKey;
    RelocateRecord(true);
  } else {
    ReloadWithCurrent(CurrentRecNo);
    SetSelection();
  }
}

bool TBrowser::SearchEditKey(int key, Qt::KeyboardModifiers modifiers) {
  const int vk = VirtualKeyOf(key, modifiers);
  const tShiftState shift = ShiftStateOf(modifiers);
  if (vk == vkEscape) {
    ListBox->setFocus();
    return true;
  }
  // Up and Down go to the list's own key handling, so the arrows move the list while the typed
  // text stays.
  if (vk == vkUp || vk == vkDown) {
    ListBox->setFocus();
    FormKeyDown(key, modifiers);
    SetSelection();
    return true;
  }
  // Only a plain Enter acts on the row. Other keys return false and reach the edit as typing.
  if (vk == vkReturn && shift == tShiftState::None) {
    ListBox->setFocus();
    FormKeyDown(key, modifiers);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Printing

void TBrowser::GetTitle(Str& title) { title = StrOf(windowTitle()); }

// The printing path for one record. The record is loaded into row 0, outside the shown rows 1 and
// up, so the page on screen is left alone. A rejected record gives an empty line, which printing
// skips.
void TBrowser::LineOfRecord(std::int32_t recNo, Str& line) {
  line.clear();
  CurrentRecNo = recNo;
  CurrentKey = DataFile->Key;
  if (AcceptRecord()) {
    LoadRow(0);
    FormatLine(0, line);
  }
}

void TBrowser::PrintList() { PrintRecords(false); }

void TBrowser::ButtonPrintScreenClick() { PrintRecords(true); }

// The screen print takes the window title, the header and the row text as shown. The list print
// takes them from the overridable GetTitle, GetHeaderLine and LineOfRecord. Both walk the whole
// current index from its start, and an empty title prints nothing.
void TBrowser::PrintRecords(bool screen) {
  if (!DataFile) return;
  std::unique_ptr<TTextListing> listing = NewTextListing();
  if (!listing) return;
  listing->InitFields();
  if (screen) {
    listing->Title1 = StrOf(windowTitle());
    listing->HeadingLine1 = HeaderLine.view().substr(0, kPrintWidth);
  } else {
    GetTitle(listing->Title1);
    GetHeaderLine(listing->HeadingLine1);
  }
  if (listing->Title1.empty()) return;

  auto bar = CreateProgressBarAbove(DataFile->UsedRecs(), "");
  const char rule = BoxCharCodes[0];
  bool started = false;
  bool twoLines = false;
  auto start = [&](std::size_t firstLength) {
    // The width follows the first printed line, but is never under 78. For example, a first line
    // of 120 characters gives 120, and a screen row of 200 gives min(200, 150) = 150.
    listing->Width = static_cast<std::uint16_t>(std::max<std::size_t>(firstLength, 78));
    // The heading block stands between rulings of the listing's width.
    listing->TopRule = RepeatChar(rule, listing->Width);
    listing->HeaderRule = listing->TopRule;
    listing->BottomRule = listing->TopRule;
    listing->PageHeader(true);
    started = true;
  };

  const std::uint16_t index = CurrentIndex;
  DataFile->ClearKey(index);
  std::int32_t recNo = 0;
  Str key;
  while (DataFile->NextKey(index, recNo, key)) {
    if (bar) bar->StepWrap();
    Str line;
    if (screen) {
      line.clear();
      CurrentRecNo = recNo;
      CurrentKey = key;
      if (AcceptRecord()) {
        LoadRow(0);
        RowText(0, line);
        line = TrimRightStr(line);
      }
    } else {
      LineOfRecord(recNo, line);
    }
    if (line.empty()) continue;
    if (!started) {
      if (screen && line.size() > kPrintWidth) {
        // Asked once, at the first line. The answer then holds for every line, and the header's
        // characters 150 to 299 become the second heading line.
        twoLines = AskYesNo("Řádek je delší, než umožňuje šířka papíru.\rTisknout jako dvouřádek?"_w, "ANO",
                            "<Esc>ne", 1);
        if (twoLines && HeaderLine.size() > kPrintWidth)
          listing->HeadingLine2 = HeaderLine.view().substr(kPrintWidth, kPrintWidth);
      }
      start(std::min(line.size(), kPrintWidth));
    }
    const Str first(line.view().substr(0, kPrintWidth));
    if (screen) {
      listing->WriteLineFitting(first, 3);
      if (twoLines)
        listing->WriteLineFitting(line.size() > kPrintWidth ? line.view().substr(kPrintWidth) : std::string_view(),
                                  2);
    } else {
      // A new page with its heading starts when two more lines would not fit.
      if (!listing->LineFits(listing->LineCount + 2)) {
        listing->NewPage();
        listing->PageHeader(true);
      }
      listing->WriteLine(first);
    }
  }
  // With no line printed, the listing still gets its heading at width 78 and the closing rule.
  if (!started) start(0);
  listing->WriteLine(RepeatChar(rule, listing->Width));
  listing->CloseFile();
  listing->ReleaseResources();
  if (bar) bar->Done();
  if (!listing->Stopped) listing->Print();
  // The page buffer is untouched; only the walk position moved.
  DataFile->ClearKey(index);
}

}  // namespace qir
