/*
 * Implements the owning lists over one vector of untyped pointers. An index error in AtInsert or
 * AtFree is shown through the UI port and the list is left unchanged; nothing is thrown. The
 * sorted list finds every insertion point with Search, so the list stays in key order only while
 * items enter through Insert. Default items are NewStr texts, released by FreeItem and ordered
 * byte by byte by Compare.
 */
#include "base/Objects.h"

#include <cassert>
#include <string>

#include "base/Cp1250.h"
#include "base/UiPort.h"

namespace qir {
namespace {

// The message is shown for every index error; callers return right after it, so no item is
// inserted or released.
void ShowUsageError(std::string_view message) {
  Ui().ShowMessage(MessageKind::Error, "CHYBA PROGRAMU - budou vykázány chybné výsledky."_w, message);
}

std::string IndexAboveCount(std::string_view operation, int index) {
  return std::string("Chyba použití kolekce "_w) + std::string(operation) + " - Index > Count (" +
         std::to_string(index) + ").";
}

std::string IndexBelowZero(std::string_view operation) {
  return std::string("Chyba použití kolekce "_w) + std::string(operation) + " - Index < 0.";
}

}  // namespace

Str* NewStr(std::string_view s) { return new Str(s); }

tCollection::tCollection(int, int) {}

tCollection::~tCollection() { FreeAll(); }

tCollection::Item tCollection::At(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<std::size_t>(index)];
}

void tCollection::Insert(Item item) { AtInsert(Count(), item); }

void tCollection::AtInsert(int index, Item item) {
  if (index < 0) {
    ShowUsageError(IndexBelowZero("tCollection.AtInsert"));
    return;
  }
  if (index > Count()) {
    ShowUsageError(IndexAboveCount("tCollection.AtInsert", index));
    return;
  }
  items_.insert(items_.begin() + index, item);
}

tCollection::Item tCollection::Remove(int index) {
  // Only an assert guards the index here, so callers check it first, as AtFree does.
  assert(index >= 0 && index < Count());
  const auto at = items_.begin() + index;
  Item item = *at;
  items_.erase(at);
  return item;
}

void tCollection::FreeAll() {
  // Emptied first, so that a FreeItem that looks at the list sees it empty.
  std::vector<Item> items;
  items.swap(items_);
  for (Item item : items) FreeItem(item);
}

void tCollection::FreeItem(Item item) { delete static_cast<Str*>(item); }

bool tSortedCollection::Search(Key key, int& index) const {
  // The first item whose key is not below key; the list is in key order.
  int low = 0;
  int high = Count();
  while (low < high) {
    // Bisection over keys a, b, b, c when searching b: mid 2 (b) gives high 2, mid 1 (b) gives
    // high 1, mid 0 (a) gives low 1, so index 1 and true.
    const int mid = low + (high - low) / 2;
    if (Compare(key, KeyOf(At(mid))) > 0)
      low = mid + 1;
    else
      high = mid;
  }
  index = low;
  return low < Count() && Compare(key, KeyOf(At(low))) == 0;
}

void tSortedCollection::Insert(Item item) {
  int index = 0;
  // The found flag is ignored because either way the index is the first item not below the key,
  // which puts a new equal key before the old ones.
  Search(KeyOf(item), index);
  AtInsert(index, item);
}

void tSortedCollection::AtFree(int index) {
  if (index < 0) {
    ShowUsageError(IndexBelowZero("tSortedCollection.AtFree"));
    return;
  }
  if (index >= Count()) {
    ShowUsageError(IndexAboveCount("tSortedCollection.AtFree", index));
    return;
  }
  FreeItem(Remove(index));
}

tSortedCollection::Key tSortedCollection::KeyOf(Item item) const { return item; }

int tSortedCollection::Compare(Key key1, Key key2) const {
  const std::string_view a = *static_cast<const Str*>(key1);
  const std::string_view b = *static_cast<const Str*>(key2);
  const int order = a.compare(b);
  // The three-way result of compare is reduced to -1, 0 or 1.
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

}  // namespace qir
