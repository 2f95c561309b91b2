// What the lists of issued and received invoices share: the configurable
// column catalogue, the selection masks and the page buffer of whole header
// records.
//
// A column layout is a configuration value of entries "ccsww" separated by
// spaces: two digits of the column code, one separator character and two
// digits of the width ("09_30"). Entries are cut to 5 characters and kept in
// order when the catalogue knows their code; at most kMaxInvoiceColumns are
// kept and further entries are ignored. An empty layout means the list's
// fixed default line.
//
// Each column is cut or padded to its width on the side its alignment gives
// (left-aligned: padded on the right; right-aligned: padded on the left) and
// followed by one space; the heading line is built the same way from the
// headings.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/Cp1250.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/RunState.h"
#include "base/Str.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "codelists/a_FiMena.h"
#include "invoices/InvoiceRoles.h"
#include "invoices/ListBuffers.h"
#include "ui/QtText.h"
#include "ui/a_Browse.h"
#include "ui/a_Select.h"

namespace qir {

inline constexpr std::size_t kMaxInvoiceColumns = 54;

// What the marked invoices of a choice to pay still owe, per currency:
// entry 0 the home currency, then up to five foreign currencies in the order
// they first appear (a sixth is not summed).
struct tMarkedTotal {
  str3 Code;
  double Amount = 0;
  bool Used = false;
};
struct tMarkedTotals {
  std::array<tMarkedTotal, 6> Entries{};

  void Clear() {
    Entries = {};
    Entries[0].Code = NationalCurrencyCode;
    Entries[0].Used = true;
  }
  void Add(bool home, std::string_view code, double amount) {
    tMarkedTotal* entry = home ? &Entries[0] : nullptr;
    for (std::size_t i = 1; i < Entries.size() && !entry; ++i)
      if (Entries[i].Used && SameCurrencyCode(Entries[i].Code, code)) entry = &Entries[i];
    for (std::size_t i = 1; i < Entries.size() && !entry; ++i)
      if (!Entries[i].Used) {
        entry = &Entries[i];
        entry->Code = TrimStr(code).view();
        entry->Used = true;
      }
    if (entry) entry->Amount = Rounded(2, entry->Amount + amount);
  }
  // " Nezaplaceno: " and each amount with its code.
  Str Text() const {
    Str text = " Nezaplaceno: ";
    for (const tMarkedTotal& t : Entries)
      if (t.Used)
        text += TrimLeftStr(FormatAmount(14, 2, t.Amount)) + " " + NormalizeCurrencyCode(t.Code).view() + " ";
    return text;
  }
};

// One configured column: its code and width.
struct tInvoiceColumnEntry {
  std::uint8_t Code = 0;
  std::uint8_t Width = 0;
};
using tInvoiceColumnLayout = std::vector<tInvoiceColumnEntry>;

// One column of a catalogue over records of type Rec.
template <class Rec>
struct tInvoiceColumn {
  std::uint8_t Code;
  std::uint8_t Width;        // the default width
  std::string_view Heading;  // windows-1250
  bool Right;                // heading and content right-aligned
  Str (*Content)(const Rec& record, int width);
};

// The entries of a layout value whose codes `known` accepts, in order, at
// most `limit`. A width that does not read as a number takes the column's
// default (`defaultWidth` of the code).
template <class Known, class DefaultWidth>
tInvoiceColumnLayout ParseInvoiceColumnLayout(std::string_view value, Known known, DefaultWidth defaultWidth,
                                              std::size_t limit = kMaxInvoiceColumns) {
  tInvoiceColumnLayout layout;
  std::size_t p = 0;
  while (p < value.size() && layout.size() < limit) {
    while (p < value.size() && value[p] == ' ') ++p;
    const std::size_t end = std::min(value.find(' ', p), value.size());
    if (end == p) break;
    const std::string_view entry = value.substr(p, std::min<std::size_t>(end - p, 5));
    p = end;
    if (entry.size() < 2) continue;
    const std::int32_t code = StrToLongInt(entry.substr(0, 2));
    if (entry[0] < '0' || entry[0] > '9' || code <= 0 || code > 255 || !known(code)) continue;
    std::int32_t width = entry.size() > 3 ? StrToLongInt(entry.substr(3)) : 0;
    if (width <= 0) width = defaultWidth(code);
    layout.push_back({static_cast<std::uint8_t>(code),
                      static_cast<std::uint8_t>(std::clamp<std::int32_t>(width, 0, 255))});
  }
  return layout;
}

// A text fitted to a column and its trailing space.
inline Str FitInvoiceColumn(std::string_view text, int width, bool right) {
  return (right ? PadLeft(text, width) : PadRight(text, width)) + " ";
}

// The catalogue entry of a code; null for an unknown code.
template <class Rec>
const tInvoiceColumn<Rec>* FindInvoiceColumn(std::span<const tInvoiceColumn<Rec>> catalogue, int code) {
  for (const auto& c : catalogue)
    if (c.Code == code) return &c;
  return nullptr;
}

template <class Rec>
tInvoiceColumnLayout ParseInvoiceColumns(std::span<const tInvoiceColumn<Rec>> catalogue,
                                         std::string_view value) {
  return ParseInvoiceColumnLayout(
      value, [&](int code) { return FindInvoiceColumn(catalogue, code) != nullptr; },
      [&](int code) { return FindInvoiceColumn(catalogue, code)->Width; });
}

// The columns of a record by the layout.
template <class Rec>
Str InvoiceColumnsLine(std::span<const tInvoiceColumn<Rec>> catalogue, const tInvoiceColumnLayout& layout,
                       const Rec& record) {
  Str line;
  for (const tInvoiceColumnEntry& e : layout) {
    const tInvoiceColumn<Rec>* c = FindInvoiceColumn(catalogue, e.Code);
    if (!c) continue;
    line += FitInvoiceColumn(c->Content(record, e.Width), e.Width, c->Right);
  }
  return line;
}

// The heading line; `heading` gives a column's heading (some are completed
// at run time).
template <class Rec, class Heading>
Str InvoiceColumnsHeading(std::span<const tInvoiceColumn<Rec>> catalogue, const tInvoiceColumnLayout& layout,
                          Heading heading) {
  Str line;
  for (const tInvoiceColumnEntry& e : layout) {
    const tInvoiceColumn<Rec>* c = FindInvoiceColumn(catalogue, e.Code);
    if (!c) continue;
    line += FitInvoiceColumn(heading(*c), e.Width, c->Right);
  }
  return line;
}

// A mask of "?" only restricts nothing.
inline bool MaskIsOpen(std::string_view mask) {
  return mask.find_first_not_of('?') == std::string_view::npos;
}

// The part of the masks before the first "?", as a start key.
inline Str MaskPrefix(std::initializer_list<std::string_view> masks, std::size_t limit) {
  Str prefix;
  for (std::string_view m : masks) {
    const std::size_t q = m.find('?');
    prefix += m.substr(0, q);
    if (q != std::string_view::npos) break;
  }
  return prefix.size() > limit ? Str(prefix.view().substr(0, limit)) : prefix;
}

// What a side's list unit tells the frame about its windows, one
// specialisation a side: KeyCount (the header keys its windows sort by),
// and for a window w of the side OpenFiles(w) and CloseFiles(w) (the
// document files beside the headers), Notes(w) (the list's notes file),
// Columns(w) and ReadColumns(w) (the column layout, read from the setting
// into w, giving " " and the headings, or nothing without columns),
// ResetFilters(w), PaidModeSet(w) (the paid-flag orders read shorter),
// SortCaption(index, paidModeSet) and SelectorLine(w, header) (the line
// after the mark).
template <class Role>
struct tInvoiceListSide;

// The header records of a side's list or selector (Window: TBrowser or
// TSelector; Self: the side's window class): the side's header file, the
// page buffer of whole records and the current record, read once per record.
template <class Role, class Window, class Self>
class tInvoiceRowsOf : public Window {
 public:
  using Header = typename Role::Header;
  using Side = tInvoiceListSide<Role>;
  using Window::Window;

  bool SetLength_BufferOfRecord_BufferOfHash() override { return SizeListBuffers(*this, BufferOfRecord); }
  // The walk's current record into row n; a record that cannot be read
  // leaves the row as it was.
  void LoadRow(int n) override {
    if (this->CurrentRecNo <= 0) return;
    const auto row = static_cast<std::size_t>(n);
    if (const Header* h = ReadCurrent()) BufferOfRecord[row] = *h;
    this->BufferOfHash[row] = this->CurrentRecNo;
  }
  void CopyRow(int from, int to) override { CopyListRow(*this, BufferOfRecord, from, to); }
  void IndexCaption(Str& caption) override {
    caption = Side::SortCaption(this->CurrentIndex, Side::PaidModeSet(self()));
  }
  // The side's header file (and what belongs with it) as DataFile, its keys
  // as orders 1.. (a selector keeps its order 0).
  virtual bool OpenInvoiceFiles() {
    if (!Side::OpenFiles(self())) return false;
    this->DataFile = Headers.get();
    this->IndexOfOrder = KeyOrders(std::is_same_v<Window, TSelector> ? this->IndexOfOrder[0] : 0);
    return true;
  }

  std::unique_ptr<typename Role::HeaderFile> Headers;
  std::vector<Header> BufferOfRecord;
  Header CurrentRecord{};

 protected:
  Self& self() { return static_cast<Self&>(*this); }
  // Order 0 as `first`, then the side's header keys 1.. in order.
  static std::array<std::uint16_t, 10> KeyOrders(std::uint16_t first) {
    std::array<std::uint16_t, 10> orders{first};
    for (std::uint16_t k = 1; k <= Side::KeyCount; ++k) orders[k] = k;
    return orders;
  }
  // The side's document files closed.
  void CloseSideFiles() {
    this->DataFile = nullptr;
    Side::CloseFiles(self());
  }
  // The header of CurrentRecNo, read once per record; null when it cannot be
  // read. A row may be loaded for a record that no filter read (the entry
  // record of a page filled around it).
  const Header* ReadCurrent() {
    if (!this->RecordRead || readRecNo_ != this->CurrentRecNo) {
      this->RecordRead = this->DataFile && this->DataFile->GetRec(this->CurrentRecNo, &CurrentRecord);
      readRecNo_ = this->CurrentRecNo;
    }
    return this->RecordRead ? &CurrentRecord : nullptr;
  }
  // The side's files opened and the buffers emptied.
  bool OpenRows() {
    if (!OpenInvoiceFiles()) return false;
    BufferOfRecord.clear();
    this->BufferOfHash.clear();
    return true;
  }
  // The key of the buffered record of `row` in index `index`.
  Str KeyOfBufferedRow(int row, std::uint16_t index) {
    return this->DataFile ? this->DataFile->BuildKey(static_cast<std::int16_t>(index),
                                                     &BufferOfRecord[static_cast<std::size_t>(row)])
                          : Str();
  }
  // Enter in a list: the row's invoice becomes CurrentRecord, the row chosen.
  void ChooseRow(int row, Str& key, std::int32_t& recNo) {
    key.clear();
    recNo = this->BufferOfHash[static_cast<std::size_t>(row)];
    CurrentRecord = BufferOfRecord[static_cast<std::size_t>(row)];
    this->CurrentRecNo = recNo;
    this->NothingDone = false;
  }

 private:
  std::int32_t readRecNo_ = -1;
};

// A side's list (Window TBrowser: Enter picks the row's invoice into
// CurrentRecord) or selector (Window TSelector: marks under the key of
// Setup, the selection dialog before the list opens).
template <class Role, class Window, class Self>
class tInvoiceWindowOf;

template <class Role, class Self>
class tInvoiceWindowOf<Role, TBrowser, Self> : public tInvoiceRowsOf<Role, TBrowser, Self> {
 public:
  using tInvoiceRowsOf<Role, TBrowser, Self>::tInvoiceRowsOf;
  using Side = tInvoiceListSide<Role>;
  bool OpenFile() override { return this->OpenRows(); }
  // The document files and the notes closed.
  void CloseFile() override {
    this->CloseSideFiles();
    Side::Notes(this->self()).reset();
  }
  void KeyOfRow(int row, Str& key) override { key = this->KeyOfBufferedRow(row, this->CurrentIndex); }
  void ZpracujRadek(int row, Str& key, std::int32_t& recNo) override { this->ChooseRow(row, key, recNo); }
};

template <class Role, class Self>
class tInvoiceWindowOf<Role, TSelector, Self> : public tInvoiceRowsOf<Role, TSelector, Self> {
 public:
  using tInvoiceRowsOf<Role, TSelector, Self>::tInvoiceRowsOf;
  using Side = tInvoiceListSide<Role>;
  using Header = typename Role::Header;
  // The heading becomes "x" and the configured headings when columns are
  // configured; every filter back to its start.
  bool Setup(std::string_view caption, std::string_view header, std::uint16_t markKeyIndex,
             std::uint16_t placementItem) override {
    const Str columns = Side::ReadColumns(this->self());
    const Str heading = Side::Columns(this->self()).empty() ? Str(header) : "x" + columns;
    if (!TSelector::Setup(caption, heading, markKeyIndex, placementItem)) return false;
    Side::ResetFilters(this->self());
    return true;
  }
  bool OpenSelectionFile() override { return TSelector::OpenSelectionFile() && this->OpenRows(); }
  // The document files closed (the selector's ListEmpty).
  void CloseDataFiles() override { this->CloseSideFiles(); }
  using TSelector::KeyOfRow;
  void KeyOfRow(int row, std::uint16_t index, Str& key) override { key = this->KeyOfBufferedRow(row, index); }
  // The mark, then the invoice's line.
  void FormatLine(int row, Str& line) override {
    TSelector::FormatLine(row, line);
    line += InvoiceLine(this->BufferOfRecord[static_cast<std::size_t>(row)]);
  }
  bool CanExecute() override { return AskSelectionParameters(); }
  // The selection dialog, and its form with "Měna faktury".
  virtual bool AskSelectionParameters() = 0;
  virtual bool AskSelectionParametersWithCurrency() = 0;

 protected:
  // The invoice line of a buffered header, after the mark.
  virtual Str InvoiceLine(const Header& header) { return Side::SelectorLine(this->self(), header); }
};

}  // namespace qir
