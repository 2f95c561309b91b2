// The page buffer of the list browser: loading, counting, the boundary
// records, page filling, relocation after a change and the navigation.
#include "ui/a_Browse.h"

#include <QListWidget>
#include <cstring>
#include <utility>

#include "base/Cp1250.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "records/Files.h"
#include "ui/Keys.h"
#include "ui/ParamStore.h"
#include "ui/Screen.h"

namespace qir {
namespace {

// Empty until SetCodeListRightsCheck installs a check.
tCodeListRightsCheck& RightsCheck() {
  static tCodeListRightsCheck check;
  return check;
}

// The smallest key above every key that begins with prefix: the prefix with
// its last character increased by one. Trailing FFh characters have no
// successor and are dropped first; none at all (empty or only FFh) means no
// key lies above the prefix range.
bool KeyAfterPrefix(std::string_view prefix, Str& key) {
  // For prefix "AB" the result is "AC"; for "AB" followed by an FFh byte, the FFh is dropped and
  // the result is again "AC".
  std::string_view p = prefix;
  while (!p.empty() && static_cast<unsigned char>(p.back()) == 0xFF) p.remove_suffix(1);
  if (p.empty()) return false;
  key = p;
  key[key.size() - 1] = static_cast<char>(static_cast<unsigned char>(key[key.size() - 1]) + 1);
  return true;
}

}  // namespace

void CheckCodeListRights(std::string_view code, std::uint8_t& state) {
  // A state already decided is left alone, and with no check installed the state stays undecided.
  if (state != kAccessUndecided) return;
  if (RightsCheck()) RightsCheck()(code, state);
}

tCodeListRightsCheck SetCodeListRightsCheck(tCodeListRightsCheck check) {
  // The previous check is returned so a caller can put it back.
  return std::exchange(RightsCheck(), std::move(check));
}

bool ConfirmDeleteRecord() {
  return AskYesNo("Opravdu chcete tuto větu zrušit ?"_w, " ~A~no ", " <Esc> ~z~pět "_w, 1);
}

// The characters that bound a word for the whole-word search of ContainsSearchText.
bool IsWordSeparator(char c) {
  switch (c) {
    case ' ':
    case '%':
    case '(':
    case ')':
    case '-':
    case '/':
    case ':':
      return true;
    default:
      return false;
  }
}

bool LoadPlacement(std::uint16_t group, std::uint16_t item, tStoredPlacement& placement) {
  unsigned char block[kPlacementBlockSize];
  if (!LoadParams(group, item, block, sizeof block)) return false;
  std::int32_t v[4];
  // The block holds the maximised flag in byte 0, then left, top, width and height as four 32-bit
  // values.
  std::memcpy(v, block + 1, sizeof v);  // little-endian, as the block is stored
  // Any flag byte other than 1 reads as not maximised.
  placement = {block[0] == 1, v[0], v[1], v[2], v[3]};
  return true;
}

void SavePlacementOf(const QWidget& window, std::uint16_t group, std::uint16_t item) {
  const bool maximised = window.isMaximized();
  const QRect r = window.geometry();
  const QSize screen = ScreenSize();
  // A window that is not maximised and reaches outside the screen has its entry deleted, so
  // LoadPlacement later finds none; a 400-wide window at x 1600 on a 1920-wide screen ends at 2000
  // and is dropped.
  if (!maximised &&
      (r.left() < 0 || r.top() < 0 || r.right() + 1 > screen.width() || r.bottom() + 1 > screen.height())) {
    DeleteParams(group, item);
    return;
  }
  unsigned char block[kPlacementBlockSize];
  block[0] = maximised ? 1 : 0;
  const std::int32_t v[4] = {r.left(), r.top(), r.width(), r.height()};
  std::memcpy(block + 1, v, sizeof v);
  SaveParams(group, item, block, sizeof block);
}

bool ContainsSearchText(std::string_view text, std::string_view pattern, bool wholeWords) {
  // Every occurrence is tried: in "cats cat" with whole words, the hit at 0 is followed by 's' and
  // fails, while the hit at 5 has a space before it and the end of text after it, so it matches.
  for (std::size_t p = text.find(pattern); p != std::string_view::npos; p = text.find(pattern, p + 1)) {
    // Without whole words the first occurrence settles the result.
    if (!wholeWords) return true;
    const std::size_t after = p + pattern.size();
    if ((p == 0 || IsWordSeparator(text[p - 1])) && (after >= text.size() || IsWordSeparator(text[after])))
      return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// The walk

bool TBrowser::Next() { return DataFile->NextKey(CurrentIndex, CurrentRecNo, CurrentKey); }
bool TBrowser::Prev() { return DataFile->PrevKey(CurrentIndex, CurrentRecNo, CurrentKey); }

// An exact key is tried first and kept as given; otherwise the key that SearchKey returns becomes
// CurrentKey, and on failure both stay as they were.
bool TBrowser::SeekKey(const Str& key) {
  std::int32_t recNo = 0;
  if (DataFile->FindKey(CurrentIndex, recNo, key)) {
    CurrentRecNo = recNo;
    CurrentKey = key;
    return true;
  }
  Str found = key;
  if (!DataFile->SearchKey(CurrentIndex, recNo, found)) return false;
  CurrentRecNo = recNo;
  CurrentKey = found;
  return true;
}

// Rereads the page from the list's start and selects the row holding recNo, or row 1 when the page
// does not hold it.
void TBrowser::ReloadWithCurrent(std::int32_t recNo) {
  DataFile->ClearKey(CurrentIndex);
  PrvniNacteni();
  CurrentRow = RowOfRecord(recNo);
  RedrawList();
}

// The candidate already read by StartAtFirstCandidate is handed out once, as accepted; after that
// each call moves on with Next and tests the record, and false means the index has no next key.
bool TBrowser::NextCandidate(bool& haveFirst, bool& accepted) {
  if (haveFirst) {
    haveFirst = false;
    accepted = true;
    return true;
  }
  if (!Next()) return false;
  accepted = AcceptRecord();
  return true;
}

bool TBrowser::SkipNextAccepted() {
  while (Next())
    if (AcceptRecord()) return true;
  return false;
}

bool TBrowser::SkipPrevAccepted() {
  while (Prev())
    if (AcceptRecord()) return true;
  return false;
}

// The restriction applies only while the list walks the index that KeyPrefixIndex names, and 0
// names none.
bool TBrowser::RestrictedIndexCurrent() const { return KeyPrefixIndex != 0 && KeyPrefixIndex == CurrentIndex; }
bool TBrowser::RestrictionInForce() const { return RestrictedIndexCurrent() && !KeyPrefix.empty(); }

// Only as many characters as the prefix has are compared: with prefix "AB", "ABX" is inside and
// "AC" outside, while an empty prefix leaves every key inside.
bool TBrowser::OutsidePrefix(std::string_view key) const {
  return key.substr(0, KeyPrefix.size()) != KeyPrefix.view();
}

// True when the first candidate is already read and accepted.
bool TBrowser::StartAtFirstCandidate() {
  // The index is reset even without a restriction, so a following Next starts at the index's first
  // key.
  DataFile->ClearKey(CurrentIndex);
  if (!RestrictionInForce()) return false;
  CurrentKey = KeyPrefix;
  Str key = KeyPrefix;
  std::int32_t recNo = 0;
  // A rejected first record returns false, so the caller's first Next moves past it.
  if (!DataFile->SearchKey(CurrentIndex, recNo, key)) return false;
  CurrentRecNo = recNo;
  CurrentKey = key;
  return AcceptRecord();
}

std::int32_t TBrowser::RecordOfRow(int row) const {
  // A row outside the buffer gives 0.
  return row >= 0 && row < static_cast<int>(BufferOfHash.size()) ? BufferOfHash[static_cast<std::size_t>(row)] : 0;
}

int TBrowser::RowOfRecord(std::int32_t recNo) const {
  for (int row = 1; row <= PageSize; ++row)
    if (RecordOfRow(row) == recNo) return row;
  return 1;
}

// Both compare with the boundaries from FindBoundaryKeys, which stay 0 when it found no record.
bool TBrowser::IsFirstRecord() const { return RecordOfRow(CurrentRow) == FirstRecNo; }
bool TBrowser::IsLastRecord() const { return RecordOfRow(CurrentRow) == LastRecNo; }

// ---------------------------------------------------------------------------
// Loading

void TBrowser::PrvniNacteni() {
  if (ListBox) ListBox->clear();
  // A count of zero or less leaves the list cleared and the buffer untouched; otherwise the count
  // is rebuilt from the rows loaded.
  if (RecordCount <= 0) return;
  LastRow = 0;
  RecordCount = 0;
  if (!DataFile) {
    ShowErrorMessage("Soubor není otevřen pro rolování.\rAkce končí.\rtBrowser.PrvniNacteni"_w);
    return;
  }
  bool haveFirst = StartAtFirstCandidate();
  int row = 1;
  while (row <= PageSize) {
    bool accepted;
    if (!NextCandidate(haveFirst, accepted)) break;
    // On the restricted index the page can end at the first rejected record instead of skipping
    // it, or at the first key outside the prefix.
    if (RestrictedIndexCurrent() && StopAtFirstRejected && !accepted) break;
    if (RestrictionInForce() && StopOutsidePrefix && OutsidePrefix(CurrentKey)) break;
    if (!accepted) continue;
    LoadRow(row);
    ++RecordCount;
    LastRow = row;
    ++row;
  }
  // Rows after the last loaded one repeat the loaded rows, so that every
  // buffer row holds a valid record.
  int s = 1;
  for (int r = LastRow + 1; r <= PageSize; ++r) {
    CopyRow(s, r);
    // With 3 loaded rows and PageSize 5, rows 4 and 5 get copies of rows 1 and 2, and s wraps to 1
    // after LastRow.
    s = s + 1 > LastRow ? 1 : s + 1;
  }
}

// Counts accepted records under the first load's stopping rules but stops once past PageSize, so
// it returns at most PageSize + 1; callers only compare the result with PageSize.
std::int32_t TBrowser::CountRecords() {
  std::int32_t count = 0;
  bool haveFirst = StartAtFirstCandidate();
  while (count <= PageSize) {
    bool accepted;
    if (!NextCandidate(haveFirst, accepted)) break;
    if (accepted) {
      ++count;
      continue;
    }
    if (RestrictedIndexCurrent() && StopAtFirstRejected) break;
    if (RestrictionInForce() && StopOutsidePrefix && OutsidePrefix(CurrentKey)) break;
  }
  // The index is reset so the count leaves no position behind.
  DataFile->ClearKey(CurrentIndex);
  return count;
}

// The first record is found by the same start as the first load. The last is found by walking back
// from the index end, or, on a restricted index that stops early, by walking forward from the
// first record or back from the key after the prefix.
void TBrowser::FindBoundaryKeys() {
  FirstRecNo = 0;
  FirstKey.clear();
  LastRecNo = 0;
  LastKey.clear();
  if (RecordCount <= 0 || !DataFile) return;
  // Without any accepted record both boundaries stay 0 and empty.
  if (!StartAtFirstCandidate() && !SkipNextAccepted()) return;
  FirstRecNo = CurrentRecNo;
  FirstKey = CurrentKey;

  const bool stopping = RestrictedIndexCurrent() && (StopAtFirstRejected || StopOutsidePrefix);
  if (!stopping) {
    DataFile->ClearKey(CurrentIndex);
    if (SkipPrevAccepted()) {
      LastRecNo = CurrentRecNo;
      LastKey = CurrentKey;
    }
    return;
  }
  LastRecNo = FirstRecNo;
  LastKey = FirstKey;
  Str after;
  // A false result means no key lies above the prefix, so the walk back starts at the index end.
  const bool bounded = KeyAfterPrefix(KeyPrefix, after);
  // With a key exactly as long as the prefix, or no prefix, and only StopAtFirstRejected set, the
  // last record is the one before the first rejected record.
  if ((KeyPrefix.size() == FirstKey.size() || KeyPrefix.empty()) && !StopOutsidePrefix) {
    // The list ends at the first rejected record: walk to it.
    while (Next() && AcceptRecord()) {
      LastRecNo = CurrentRecNo;
      LastKey = CurrentKey;
    }
    return;
  }
  if (bounded) {
    std::int32_t recNo = 0;
    // This places the index at the first key above the prefix range, so the following Prev lands
    // on the last key inside it; for prefix "AB" the search starts at "AC".
    DataFile->SearchKey(CurrentIndex, recNo, after);
    // Not found leaves the position before the first key: back from the end.
  } else {
    DataFile->ClearKey(CurrentIndex);
  }
  if (SkipPrevAccepted()) {
    LastRecNo = CurrentRecNo;
    LastKey = CurrentKey;
  }
}

void TBrowser::FillPage(bool forward) {
  if (RecordCount <= 0) return;
  // When the file reports not Ok the position is reset first, so the walk starts from an index
  // end.
  if (!DataFile->Ok) DataFile->ClearKey(CurrentIndex);
  if (forward) {
    for (int row = 1; row <= PageSize; ++row) {
      SkipNextAccepted();
      LoadRow(row);
      LastRow = row;
    }
  } else {
    LastRow = PageSize;
    // The backward fill loads from the bottom row up, so the first record read backward lands on
    // row PageSize.
    for (int row = PageSize; row >= 1; --row) {
      SkipPrevAccepted();
      LoadRow(row);
    }
  }
}

// With a valid position, rows HalfPage..1 get the records before it, read backward; the entry
// record is then found again by key and number, and the rest of the page follows it. Without a
// valid position the page is filled backward from the index end and stops there.
void TBrowser::FillPageAround() {
  if (ListBox) ListBox->clear();
  if (RecordCount <= 0) return;
  int m;
  bool haveEntry = DataFile->Ok;
  const std::int32_t entryNo = CurrentRecNo;
  const Str entryKey = CurrentKey;
  if (haveEntry) {
    m = HalfPage;
  } else {
    m = PageSize;
    DataFile->ClearKey(CurrentIndex);
  }
  for (int row = m; row >= 1; --row) {
    SkipPrevAccepted();
    LoadRow(row);
  }
  LastRow = m;
  if (!haveEntry) return;
  CurrentKey = entryKey;
  std::int32_t recNo = 0;
  if (DataFile->FindKey(CurrentIndex, recNo, entryKey)) {
    CurrentRecNo = recNo;
  } else {
    Str key = entryKey;
    if (DataFile->SearchKey(CurrentIndex, recNo, key)) {
      CurrentRecNo = recNo;
      CurrentKey = key;
    }
  }
  // Among duplicate keys the walk goes on until the entry's record number is reached or the key
  // changes.
  while (CurrentRecNo != entryNo && CurrentKey == entryKey.view() && Next()) {
  }
  // The fill ends with the list's last record; a list restricted to a key
  // prefix goes on in the index.
  for (int row = m + 1; row <= PageSize; ++row) {
    // Row m+1 takes the entry record without moving; each later row moves to the next accepted
    // record, and the fill stops after LastRecNo or at the index end.
    if (row > m + 1 && (CurrentRecNo == LastRecNo || !SkipNextAccepted())) break;
    LoadRow(row);
    LastRow = row;
  }
}

void TBrowser::RelocateRecord(bool redraw) {
  // The target is the record in CurrentRecNo, whose key is expected in RelocateKey.
  const std::int32_t target = CurrentRecNo;
  // The first page is walked as the first load reads it, so that it ends
  // where the list ends.
  bool haveFirst = StartAtFirstCandidate();
  int foundRow = 0;
  int row = 1;
  while (row <= PageSize && foundRow == 0) {
    bool accepted;
    if (!NextCandidate(haveFirst, accepted)) break;
    if (RestrictedIndexCurrent() && StopAtFirstRejected && !accepted) break;
    if (RestrictionInForce() && StopOutsidePrefix && OutsidePrefix(CurrentKey)) break;
    if (!accepted) continue;
    if (CurrentRecNo == target) foundRow = row;
    ++row;
  }
  // A record that the list does not hold (a list shorter than a page, or a
  // key outside the prefix) leaves the list at its first record.
  const bool beforeOrPastPrefix =
      OutsidePrefix(RelocateKey) && (StopOutsidePrefix || RelocateKey.view() < KeyPrefix.view());
  // Outside when the first page ran out before PageSize rows without meeting the target, or when
  // the key lies outside an active prefix.
  const bool outside = (foundRow == 0 && row <= PageSize) || (RestrictionInForce() && beforeOrPastPrefix);
  if (foundRow != 0 || outside) {
    CurrentRow = foundRow != 0 ? foundRow : 1;
    PrvniNacteni();
  } else {
    CurrentRecNo = target;
    CurrentKey = RelocateKey;
    std::int32_t recNo = 0;
    // FindKey lands on a record with the key, and the loop walks the duplicates until it reaches
    // the target.
    if (DataFile->FindKey(CurrentIndex, recNo, RelocateKey)) CurrentRecNo = recNo;
    while (CurrentKey == RelocateKey.view() && CurrentRecNo != target && Next()) {
    }
    if (CurrentRecNo == target && target == LastRecNo) {
      // R ends the list, which may go on in the index (a key prefix): the
      // page ends with R.
      CurrentRow = PageSize;
      // Next steps past R so that the backward fill's first Prev reads R into row PageSize; at the
      // index end ClearKey gives the same start.
      if (!Next()) DataFile->ClearKey(CurrentIndex);
      if (ListBox) ListBox->clear();
      FillPage(false);
    } else {
      // When a record follows R, FillPageAround's backward read starts with R, which so lands on
      // row HalfPage; otherwise R is taken to end the page.
      if (SkipNextAccepted()) {
        CurrentRow = HalfPage;
      } else {
        CurrentRow = PageSize;
      }
      FillPageAround();
    }
  }
  if (redraw) {
    RedrawList();
    SetSelection();
  }
}

// Finds the current row's record again by its key and number; a full list then relocates it within
// the page, and a shorter one reloads from the start.
void TBrowser::ResyncCurrentRecord() {
  const std::int32_t target = RecordOfRow(CurrentRow);
  Str key;
  KeyOfRow(CurrentRow, key);
  SeekKey(key);
  while (DataFile->Ok && CurrentRecNo != target && Next()) {
  }
  if (RecordCount >= PageSize) {
    RelocateKey = key;
    RelocateRecord(true);
  } else {
    ReloadWithCurrent(target);
    SetSelection();
  }
}

// Opens the list at the first accepted record from TypedKey, turned into a key by BuildKey(-1), or
// from StartKey. A failed search, or no accepted record from there, resets the index and clears
// CurrentKey, but keeps the text for a later try.
void TBrowser::ApplyStartKey(bool typed) {
  DataFile->ClearKey(CurrentIndex);
  Str key = typed ? DataFile->BuildKey(-1, &TypedKey) : StartKey;
  RelocateKey = key;
  std::int32_t recNo = 0;
  if (!DataFile->SearchKey(CurrentIndex, recNo, key)) {
    DataFile->ClearKey(CurrentIndex);
    CurrentKey.clear();
    return;
  }
  CurrentRecNo = recNo;
  CurrentKey = key;
  if (!AcceptRecord() && !SkipNextAccepted()) {
    DataFile->ClearKey(CurrentIndex);
    CurrentKey.clear();
    return;
  }
  // RelocateKey is set again to the key actually reached, which may differ from the text searched.
  RelocateKey = CurrentKey;
  RelocateRecord(false);
  if (typed)
    TypedKey.clear();
  else
    StartKey.clear();
}

// Recomputes the boundaries after an action on the file, then looks up key and, among duplicates,
// recNo; an empty key only refills the page forward from the current position.
void TBrowser::RelocateAfterAction(Str key, std::int32_t recNo) {
  FindBoundaryKeys();
  if (key.empty()) {
    FillPage(true);
    RedrawList();
    SetSelection();
    return;
  }
  // Counting stops past one page, which is enough for the full-page test below.
  RecordCount = CountRecords();
  CurrentKey = key;
  std::int32_t found = 0;
  bool located = false;
  if (DataFile->FindKey(CurrentIndex, found, key)) {
    CurrentRecNo = found;
    CurrentKey = key;
    if (AcceptRecord()) {
      located = true;
      // Duplicates are walked by right-trimmed key, so keys differing only in trailing spaces
      // count as equal.
      if (DataFile->Keys[CurrentIndex].Duplicates != 0) {
        const Str trimmed = TrimRightStr(key);
        while (CurrentRecNo != recNo && Next() && TrimRightStr(CurrentKey) == trimmed.view()) {
        }
      }
    }
  }
  // When the key is gone or rejected, the first accepted record at or after the trimmed key is
  // taken, failing that the first accepted record of the index, and failing that the last.
  if (!located && RecordCount > 0) {
    Str k = TrimRightStr(key);
    if (DataFile->SearchKey(CurrentIndex, found, k)) {
      CurrentRecNo = found;
      CurrentKey = k;
      if (!AcceptRecord() && !SkipNextAccepted()) {
        k.clear();
        DataFile->ClearKey(CurrentIndex);
      } else {
        k = CurrentKey;
      }
    } else {
      DataFile->ClearKey(CurrentIndex);
      if (Next() && (AcceptRecord() || SkipNextAccepted())) {
        k = CurrentKey;
      } else {
        k.clear();
        DataFile->ClearKey(CurrentIndex);
      }
    }
    if (!k.empty()) {
      // The chosen key is searched once more so the position sits on it before the page is built;
      // if it is not found, the last accepted record is used.
      Str again = k;
      if (DataFile->SearchKey(CurrentIndex, found, again)) {
        CurrentRecNo = found;
        CurrentKey = again;
      } else {
        DataFile->ClearKey(CurrentIndex);
        SkipPrevAccepted();
      }
    } else {
      DataFile->ClearKey(CurrentIndex);
      SkipPrevAccepted();
    }
    key = CurrentKey;
  }
  // A list of a full page or more relocates within the page, and a shorter one reloads from the
  // start with the found record selected.
  if (RecordCount >= PageSize) {
    RelocateKey = key;
    RelocateRecord(true);
  } else {
    ReloadWithCurrent(CurrentRecNo);
  }
  SetSelection();
}

// ---------------------------------------------------------------------------
// Navigation

bool TBrowser::FindRowRecord(int row, bool stopOnOtherKey) {
  // The row's key is found and the index walked forward to the row's record number; with
  // stopOnOtherKey the walk gives up once the trimmed key changes.
  const std::int32_t target = RecordOfRow(row);
  Str key;
  KeyOfRow(row, key);
  DataFile->ClearKey(CurrentIndex);
  std::int32_t recNo = 0;
  if (!DataFile->FindKey(CurrentIndex, recNo, key)) return false;
  CurrentRecNo = recNo;
  CurrentKey = key;
  const Str trimmed = TrimRightStr(key);
  while (CurrentRecNo != target) {
    if (!Next()) return false;
    if (stopOnOtherKey && TrimRightStr(CurrentKey) != trimmed.view()) return false;
  }
  return true;
}

void TBrowser::ShiftRowsDown() {
  // LastRow grows up to PageSize; on a full page the bottom row's record falls off, and row 1 is
  // left for the caller to load.
  if (LastRow < PageSize) ++LastRow;
  for (int r = LastRow; r >= 2; --r) CopyRow(r - 1, r);
}

void TBrowser::ShiftRowsUp() {
  // The bottom row keeps its old copy until the caller loads it.
  for (int r = 2; r <= PageSize; ++r) CopyRow(r, r - 1);
}

void TBrowser::Navigate(std::uint16_t command) {
  // A list of at least a page scrolls by rereading the file; a shorter one only moves the cursor.
  const bool full = RecordCount >= PageSize;
  switch (command) {
    case vkUp:
      if (CurrentRow > 1) {
        --CurrentRow;
        break;
      }
      // At row 1 a full page scrolls, unless row 1 already holds the first record.
      if (!full || RecordOfRow(1) == FirstRecNo) break;
      // If the top row's record cannot be found again, the page is refilled forward from the index
      // start and the user is told.
      if (!FindRowRecord(1, false)) {
        DataFile->ClearKey(CurrentIndex);
        FillPage(true);
        RedrawList();
        ShowErrorMessage("Nebyla nalezena předcházející věta souboru !"_w);
        break;
      }
      if (SkipPrevAccepted()) {
        ShiftRowsDown();
        LoadRow(1);
      }
      RedrawList();
      break;
    case vkDown:
      if (CurrentRow != PageSize && CurrentRow != LastRow) {
        ++CurrentRow;
        break;
      }
      // A page that ends before its last row (filled around a record near
      // the end) already shows the end; the rows after it are stale.
      if (RecordOfRow(CurrentRow) == LastRecNo || !full || LastRow < PageSize) break;
      if (!FindRowRecord(PageSize, true)) {
        DataFile->ClearKey(CurrentIndex);
        FillPage(false);
        RedrawList();
        ShowErrorMessage("Nebyla nalezena následující věta souboru !"_w);
        break;
      }
      if (SkipNextAccepted()) {
        ShiftRowsUp();
        LoadRow(PageSize);
      }
      RedrawList();
      break;
    case vkPrior:
      if (!full) {
        CurrentRow = 1;
        break;
      }
      if (FindRowRecord(1, true)) {
        // Scrolls back one record at a time as far as the cursor was from the bottom: with
        // PageSize 20 and the cursor on row 5, up to 15 records come in at the top, stopping at
        // the first record.
        for (int i = PageSize - CurrentRow; i > 0; --i) {
          if (CurrentRecNo == FirstRecNo) break;
          if (!SkipPrevAccepted()) break;
          ShiftRowsDown();
          LoadRow(1);
        }
      }
      CurrentRow = 1;
      RedrawList();
      break;
    case vkNext:
      if (!full) {
        CurrentRow = RecordCount;
        break;
      }
      if (LastRow == PageSize && FindRowRecord(PageSize, true)) {
        // Forward the count is the cursor row less one: from row 5, up to 4 records come in at the
        // bottom, stopping at the last record.
        for (int i = CurrentRow - 1; i > 0; --i) {
          if (CurrentRecNo == LastRecNo) break;
          if (!SkipNextAccepted()) break;
          ShiftRowsUp();
          LoadRow(PageSize);
        }
      }
      CurrentRow = LastRow;
      RedrawList();
      break;
    case cmCtrlPageUp:
      CurrentRow = 1;
      break;
    case cmCtrlPageDown:
      // The row of the last shown record: the smaller of PageSize and RecordCount, but no later
      // than LastRow.
      CurrentRow = std::min<std::int32_t>(PageSize, RecordCount);
      if (LastRow > 0 && CurrentRow > LastRow) CurrentRow = LastRow;
      break;
    case cmCtrlHome:
      if (!full) {
        CurrentRow = 1;
        break;
      }
      if (FirstKey.empty()) {
        PrvniNacteni();
      } else {
        std::int32_t recNo = 0;
        bool found = DataFile->FindKey(CurrentIndex, recNo, FirstKey);
        if (found) {
          CurrentRecNo = recNo;
          CurrentKey = FirstKey;
          // Duplicates of FirstKey are walked to FirstRecNo, and found turns false if the index
          // runs out first.
          while (CurrentRecNo != FirstRecNo && (found = Next())) {
          }
        }
        if (found) {
          // Prev steps back before the first record, so the forward fill's first Next reads it
          // into row 1.
          Prev();
          FillPage(true);
        } else {
          DataFile->ClearKey(CurrentIndex);
          PrvniNacteni();
        }
      }
      RedrawList();
      CurrentRow = 1;
      break;
    case cmCtrlEnd:
      if (!full) {
        CurrentRow = RecordCount;
        break;
      }
      CurrentRow = PageSize;
      if (LastKey.empty()) {
        DataFile->ClearKey(CurrentIndex);
      } else {
        std::int32_t recNo = 0;
        bool found = DataFile->FindKey(CurrentIndex, recNo, LastKey);
        if (found) {
          CurrentRecNo = recNo;
          CurrentKey = LastKey;
          while (CurrentRecNo != LastRecNo && (found = Next())) {
          }
        }
        // Next steps past the last record, so the backward fill's first Prev reads it into row
        // PageSize.
        if (found)
          Next();
        else
          DataFile->ClearKey(CurrentIndex);
      }
      FillPage(false);
      RedrawList();
      break;
    default:
      return;
  }
  SetSelection();
}

// ---------------------------------------------------------------------------
// Drawing

void TBrowser::RowText(int row, Str& text) {
  Str line;
  FormatLine(row, line);
  text = line + "   ";
}

void TBrowser::DrawLine(int row) {
  if (!ListBox) return;
  Str text;
  // Rows past the end of a short list are drawn empty instead of showing the repeated copies that
  // fill the buffer.
  if (!(RecordCount < PageSize && row > RecordCount)) RowText(row, text);
  // HorizontalOffset counts from 1: an offset of 1 or less shows the text from its start, and 4
  // hides its first 3 characters.
  const std::size_t skip = static_cast<std::size_t>(std::max(HorizontalOffset - 1, 0));
  const std::string_view shown = skip < text.size() ? text.view().substr(skip) : std::string_view();
  while (ListBox->count() < row) ListBox->addItem(QString());
  // Items are added until row n exists as item n - 1; the windows-1250 text is shown after
  // conversion to UTF-8.
  ListBox->item(row - 1)->setText(QString::fromStdString(ToUtf8(shown)));
}

}  // namespace qir
