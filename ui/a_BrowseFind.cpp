// Searching and printing of the list browser: the text search with its
// dialog, the direct search by typing, and the listing of the whole list or
// of the screen.
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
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
#include "ui/Fonts.h"
#include "ui/Keys.h"
#include "ui/ListingPort.h"
#include "ui/ModalRun.h"
#include "ui/Progress.h"
#include "ui/QtText.h"
#include "ui/Screen.h"
#include "ui/a_Browse.h"

namespace qir {
namespace {

constexpr std::size_t kPrintWidth = 150;

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The search dialog: F2 or Enter confirms, Esc goes back.
class tSearchDialog final : public TDialogQIR_Ancestor {
 public:
  tSearchDialog(QWidget* parent, const Str& text, bool ignoreCase, bool wholeWords, std::uint8_t direction)
      : TDialogQIR_Ancestor(parent) {
    setWindowTitle(U("Hledání zadaného textu"));
    setFont(SystemFont("MS Sans Serif", PointsToPixels(8), true));
    resize(50 * 8, 9 * 21 + 20);
    Edit = new QLineEdit(QStr(text), this);
    Edit->setFont(SystemFont("Courier New", PointsToPixels(10), true));
    Edit->setMaxLength(255);
    Edit->setGeometry(16, 8, 42 * 8, 21);
    auto* options = new QGroupBox(this);
    options->setGeometry(8, 36, 22 * 8, 5 * 21);
    CaseBox = new QCheckBox(U(" &Rozlišovat velká a malá písmena "), options);
    CaseBox->setGeometry(6, 10, 22 * 8 - 10, 40);
    CaseBox->setChecked(!ignoreCase);
    WordsBox = new QCheckBox(U(" &Celá slova "), options);
    WordsBox->setGeometry(6, 55, 22 * 8 - 10, 21);
    WordsBox->setChecked(wholeWords);
    auto* where = new QGroupBox(U(" Hledat "), this);
    where->setGeometry(24 * 8, 36, 25 * 8, 5 * 21);
    Directions = new QButtonGroup(this);
    const struct {
      const char* caption;
      int direction;
    } radios[] = {{"od &začátku dolů", 0}, {"od &konce nahoru", 1}, {"od akt.pozice &dolů", 3},
                  {"od akt.pozice &nahoru", 2}};
    int y = 18;
    for (const auto& r : radios) {
      auto* b = new QRadioButton(U(r.caption), where);
      b->setGeometry(8, y, 25 * 8 - 16, 20);
      Directions->addButton(b, r.direction);
      if (r.direction == direction) b->setChecked(true);
      y += 20;
    }
    auto* start = new QPushButton(U("start hledání"), this);
    start->setGeometry(8, 8 * 21, 120, 24);
    start->setAutoDefault(false);
    connect(start, &QPushButton::clicked, this, [this] { Confirm(); });
    auto* back = new QPushButton(U("zpět"), this);
    back->setGeometry(50 * 8 - 128, 8 * 21, 120, 24);
    back->setAutoDefault(false);
    connect(back, &QPushButton::clicked, this, [this] { done(mrBack); });
    Edit->setFocus();
  }

  void Confirm() {
    if (TrimStr(StrOf(Edit->text())).empty()) {
      ShowErrorMessage("Nezadali jste hledaný text !"_w);
      Edit->setFocus();
      return;
    }
    done(mrOk);
  }

  QLineEdit* Edit;
  QCheckBox* CaseBox;
  QCheckBox* WordsBox;
  QButtonGroup* Directions;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    const int vk = VirtualKeyOf(*event);
    if (vk == vkF2 || vk == vkReturn) {
      Confirm();
      return;
    }
    if (vk == vkEscape) {
      done(mrBack);
      return;
    }
    TDialogQIR_Ancestor::keyPressEvent(event);
  }
};

}  // namespace

bool RunTextSearchDialog(QWidget* parent, tTextSearch& search) {
  tSearchDialog dialog(parent, search.Text, search.IgnoreCase, search.WholeWords, search.Direction);
  if (RunModal(dialog) != mrOk) return false;
  search.Text = StrOf(dialog.Edit->text());
  search.IgnoreCase = !dialog.CaseBox->isChecked();
  search.WholeWords = dialog.WordsBox->isChecked();
  search.Direction = static_cast<std::uint8_t>(std::max(dialog.Directions->checkedId(), 0));
  return true;
}

// ---------------------------------------------------------------------------
// Text search

bool TBrowser::SearchDialog() {
  tTextSearch search{SearchText, SearchIgnoreCase, SearchWholeWords, SearchDirection};
  if (!RunTextSearchDialog(this, search)) return false;
  SearchText = TrimStr(search.Text);
  SearchIgnoreCase = search.IgnoreCase;
  SearchWholeWords = search.WholeWords;
  SearchDirection = search.Direction;
  return true;
}

bool TBrowser::TestSearchRecord(std::string_view wanted) {
  if (!AcceptRecord()) return false;
  LoadRow(1);
  Str text;
  RowText(1, text);
  if (SearchIgnoreCase) text = UpperStrCz(text);
  return ContainsSearchText(text, wanted, SearchWholeWords);
}

bool TBrowser::Search(bool fromStart) {
  if (!DataFile || searchBusy_) return true;
  const std::int32_t r1 = RecordOfRow(1);
  Str k1;
  KeyOfRow(1, k1);
  bool withDialog = fromStart || SearchText.empty();
  if (withDialog && !SearchDialog()) return true;

  searchBusy_ = true;
  auto bar = CreateProgressBarAbove(DataFile->UsedRecs(), "");
  const Str wanted = SearchIgnoreCase ? UpperStrCz(SearchText) : SearchText;
  const bool forward = SearchDirection == 0 || SearchDirection == 3;

  // The start position.
  bool positioned = false;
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
    positioned = findBoundary(FirstKey, FirstRecNo);
    if (!positioned) {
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
    positioned = forward ? Next() : Prev();
  } else {
    DataFile->ClearKey(CurrentIndex);
    positioned = forward ? Next() : Prev();
  }

  bool found = false;
  while (positioned) {
    if (bar) bar->StepWrap();
    if (TestSearchRecord(wanted)) {
      found = true;
      break;
    }
    positioned = forward ? Next() : Prev();
  }
  if (bar) bar->Done();
  bar.reset();
  searchBusy_ = false;

  if (found) {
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
    while (CurrentRecNo != r1 && (back = Next())) {
    }
  }
  if (back) LoadRow(1);
  RedrawList();
  SetSelection();
  ShowInfoMessage("Hledaný řetězec\r["_w + SearchText + "]\rnebyl nalezen.");
  return back;
}

// ---------------------------------------------------------------------------
// Direct search

void TBrowser::ShowDirectSearch() {
  if (!ButtonShift->isEnabled()) return;
  SearchOkno->show();
  SearchOkno->raise();
  SearchEdit->setFocus();
}

void TBrowser::HideDirectSearch() {
  if (!SearchOkno || SearchOkno->isHidden()) return;
  SearchOkno->hide();
  const QSignalBlocker quiet(SearchEdit);
  SearchEdit->clear();
}

void TBrowser::SearchEditChange() {
  if (!DataFile || RecordCount <= 1 || SearchEdit->text().isEmpty() || !ButtonShift->isEnabled()) return;
  const Str typed = StrOf(SearchEdit->text());
  DirectSearchText = RestrictedIndexCurrent() ? DirectSearchPrefix + typed : typed;
  if (!SeekKey(DataFile->BuildKey(-1, &DirectSearchText))) return;
  if (!AcceptRecord() && !SkipNextAccepted()) return;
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
  if (vk == vkUp || vk == vkDown) {
    ListBox->setFocus();
    FormKeyDown(key, modifiers);
    SetSelection();
    return true;
  }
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
      if (!listing->LineFits(listing->LineCount + 2)) {
        listing->NewPage();
        listing->PageHeader(true);
      }
      listing->WriteLine(first);
    }
  }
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
