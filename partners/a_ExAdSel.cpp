/*
 * A marking list of external addresses built on TSelector. OpenSelectionFile takes the caller's
 * book or opens its own, and loads the nine sort orders. CanExecute shows the filter dialog before
 * the list appears, and AcceptRecord tests each walked record against Filter. LoadRow, CopyRow and
 * FormatLine keep each buffered row's address in BufferOfRecord and its record number in
 * BufferOfHash. ReadCurrent caches the last address read by record number, so AcceptRecord and
 * LoadRow on the same record read it only once.
 */
#include "partners/a_ExAdSel.h"

#include "base/Cp1250.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "records/Files.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {
namespace {

struct tSortEntry {
  std::uint16_t Index;
  std::string_view Caption;
};
// Ctrl+F1..F9 and the sort-order menu.
constexpr tSortEntry kSortTable[9] = {
    {2, "tříděno dle názvu firmy"_w},
    {5, "tříděno dle IČO"_w},
    {6, "tříděno dle DIČ"_w},
    {3, "tříděno dle interního čísla firmy"_w},
    {1, "tříděno dle města"_w},
    {4, "tříděno dle PSČ"_w},
    {7, "tříděno dle příjemce"_w},
    {8, "tříděno dle značky vozu"_w},
    {9, "tříděno dle volitelného klíče"_w},
};

constexpr std::uint16_t kNameIndex = 2;
constexpr std::uint16_t kSelectionPlacement = 1;

Str Column(std::string_view text, int width) { return AlignStr(text, width, ' ', 0); }

}  // namespace

Str ExtAddressSelectionHeader() {
  return Str("  ") + Column("Název firmy"_w, 31) + Column("Zatřídění"_w, 11) + Column("IČO"_w, 11) +
         Column("DIČ"_w, 16) + Column("Město"_w, 25);
}

Str ExtAddressSelectionColumns(const tExtAddress& a) {
  const tVetaExtAdresa& r = a.Veta;
  return Str(a.Notes.empty() ? " " : "!") + Column(r.NAZ_FIRM[0], 31) + Column(r.MATCH_CODE, 11) +
         Column(r.ICO, 11) + Column(r.DIC_FIRM, 16) + Column(r.MESTO_FIRM, 25);
}

std::string_view ExtAddressSelectionCaption(std::uint16_t index) {
  for (const tSortEntry& e : kSortTable)
    if (e.Index == index) return e.Caption;
  return {};
}

tSelekceExtAdres::tSelekceExtAdres(QWidget* parent) : TSelector(parent) {}

tSelekceExtAdres::~tSelekceExtAdres() { CloseOwnFile(); }

void tSelekceExtAdres::CloseOwnFile() {
  // The pointers are cleared together with the object, so nothing keeps pointing at a closed book;
  // the destructor also runs this.
  if (OwnFile) OwnFile->Done();
  OwnFile.reset();
  AddressFile = nullptr;
  DataFile = nullptr;
}

void tSelekceExtAdres::ReleaseSelection() {
  // The caller's file object is only forgotten.
  if (CallerFile) {
    CallerFile = nullptr;
    AddressFile = nullptr;
    DataFile = nullptr;
  } else {
    CloseOwnFile();
  }
  TSelector::ReleaseSelection();
}

void tSelekceExtAdres::CloseDataFiles() {
  // The list closes only what it opened; the caller's object stays open.
  if (!CallerFile) CloseOwnFile();
}

bool tSelekceExtAdres::OpenSelectionFile() {
  // The base part opens first; when it fails, no book is opened.
  if (!TSelector::OpenSelectionFile()) return false;
  if (CallerFile) {
    AddressFile = CallerFile;
  } else {
    OwnFile = std::make_unique<tExtAdresy>();
    if (!OwnFile->PathRefused) OwnFile->Init(2, 0);
    if (OwnFile->PathRefused || !OwnFile->Ok) {
      OwnFile->Done();
      OwnFile.reset();
      return false;
    }
    AddressFile = OwnFile.get();
  }
  DataFile = AddressFile;
  // Fresh buffers and CurrentRead 0, so no address cached from an earlier run is shown.
  BufferOfRecord.clear();
  BufferOfHash.clear();
  CurrentRead = 0;
  for (std::size_t n = 0; n < 9; ++n) IndexOfOrder[n + 1] = kSortTable[n].Index;
  CurrentIndex = kNameIndex;
  return true;
}

bool tSelekceExtAdres::SetLength_BufferOfRecord_BufferOfHash() {
  // Rows 0..BufferRows. A bad_alloc is swallowed here and then caught by the size check, which
  // reports the failure with the window title.
  const auto rows = static_cast<std::size_t>(BufferRows) + 1;
  try {
    BufferOfRecord.assign(rows, tExtAddress{});
    BufferOfHash.assign(rows, 0);
  } catch (const std::bad_alloc&) {
  }
  if (BufferOfRecord.size() != rows || BufferOfHash.size() != rows) {
    ShowErrorMessage(Str("Problém při inicializaci bufferu údajů.\r\r"_w) + StrOf(windowTitle()));
    return false;
  }
  return true;
}

void tSelekceExtAdres::IndexCaption(Str& caption) { caption = ExtAddressSelectionCaption(CurrentIndex); }

bool tSelekceExtAdres::CanExecute() {
  if (!AskFilter) return true;
  // The filter dialog resets the sort item to 2 itself; only a confirmed dialog changes the list's
  // order, and a cancel returns false.
  std::uint8_t sortItem = static_cast<std::uint8_t>(CurrentIndex);
  if (!AskExternalAddressFilter(Filter, sortItem)) return false;
  CurrentIndex = sortItem;
  return true;
}

const tExtAddress& tSelekceExtAdres::ReadCurrent() {
  // The read happens only when the number differs from the cached one; a record number of 0 or
  // less yields an empty address.
  if (CurrentRead != CurrentRecNo) {
    Current = tExtAddress{};
    if (AddressFile && CurrentRecNo > 0) AddressFile->ReadAddress(CurrentRecNo, Current);
    CurrentRead = CurrentRecNo;
  }
  return Current;
}

bool tSelekceExtAdres::AcceptRecord() {
  RecordRead = false;
  CurrentRead = 0;  // the file may have changed since the last walk
  if (!AddressFile || CurrentRecNo <= 0) return false;
  return ExtAddressPassesFilter(Filter, ReadCurrent());
}

void tSelekceExtAdres::LoadRow(int n) {
  if (CurrentRecNo <= 0) return;
  // ReadCurrent returns the address AcceptRecord has just read for the same record, so loading the
  // row costs no second read.
  BufferOfRecord[static_cast<std::size_t>(n)] = ReadCurrent();
  BufferOfHash[static_cast<std::size_t>(n)] = CurrentRecNo;
}

void tSelekceExtAdres::CopyRow(int from, int to) {
  // The address and its record number move together, so the pair stays matched when the base
  // shifts rows.
  BufferOfRecord[static_cast<std::size_t>(to)] = BufferOfRecord[static_cast<std::size_t>(from)];
  BufferOfHash[static_cast<std::size_t>(to)] = BufferOfHash[static_cast<std::size_t>(from)];
}

void tSelekceExtAdres::FormatLine(int row, Str& line) {
  // Restores the row's address as the cached current one before the base formats the mark part,
  // then appends the address columns.
  Current = BufferOfRecord[static_cast<std::size_t>(row)];
  CurrentRead = BufferOfHash[static_cast<std::size_t>(row)];
  TSelector::FormatLine(row, line);
  line += ExtAddressSelectionColumns(Current);
}

void tSelekceExtAdres::KeyOfRow(int row, std::uint16_t index, Str& key) {
  // The key comes from the buffered row, not from the file, in the asked order; it is empty when
  // there is no book.
  key = AddressFile ? AddressFile->BuildKey(static_cast<std::int16_t>(index),
                                            &BufferOfRecord[static_cast<std::size_t>(row)].Veta)
                    : Str();
}

bool SetupExternalAddressSelection(tSelekceExtAdres& list, std::string_view title, tExtAdresy* file,
                                   std::uint16_t markKey) {
  // A null file makes OpenSelectionFile open the book of the current data area.
  list.CallerFile = file;
  if (!list.Setup(title, ExtAddressSelectionHeader(), markKey, kSelectionPlacement)) return false;
  list.Filter = TExtAddressFilter{};
  return true;
}

std::unique_ptr<TSelectionFile> RunExternalAddressSelection(std::string_view title, tExtAdresy* file) {
  constexpr std::uint16_t kCodeIndex = 3;
  auto list = std::make_unique<tSelekceExtAdres>(MainForm());
  if (!SetupExternalAddressSelection(*list, title, file, kCodeIndex)) return nullptr;
  std::unique_ptr<TSelectionFile> marks;
  // Marks are kept only when the user confirmed and marked at least one address; they are moved
  // out of the list before it is released, and the list itself is freed on return.
  if (list->Execute() && list->SelectionFile && list->SelectionFile->UsedRecs() > 0)
    marks = std::move(list->SelectionFile);
  list->ReleaseSelection();
  list->Done();
  return marks;
}

}  // namespace qir
