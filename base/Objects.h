// The list container of the system: an ordered, owning list of untyped items
// addressed by a zero-based index, and its sorted variant.
//
// The items sit in one contiguous array: At is constant time, appending is
// amortised constant and a sorted list searches by bisection, so walking a
// list by index stays linear however long it grows. Descendants supply their
// own item disposal (FreeItem) and, for sorted lists, their own key (KeyOf)
// and order (Compare). By default an item is a text made by NewStr.
#pragma once

#include <string_view>
#include <vector>

#include "base/Str.h"

namespace qir {

// A heap text for the default item of a collection; released by the default
// FreeItem.
Str* NewStr(std::string_view s);

class tCollection {
 public:
  using Item = void*;

  // Capacity and growth step are accepted for the callers' sake only.
  explicit tCollection(int capacity = 10, int delta = 10);
  // Releases every remaining item (FreeAll) through the default FreeItem: by
  // then a descendant is already gone, so one that overrides FreeItem calls
  // FreeAll() in its own destructor.
  virtual ~tCollection();
  tCollection(const tCollection&) = delete;
  tCollection& operator=(const tCollection&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  // The item at index, or nullptr outside 0..Count()-1.
  Item At(int index) const;
  // Appends at the end (a sorted list inserts in key order instead).
  virtual void Insert(Item item);
  // Inserts before the item at index (0 = front, Count() = end). A wrong
  // index is a program error: it is shown and nothing changes.
  void AtInsert(int index, Item item);
  // Releases every item through FreeItem and empties the list.
  void FreeAll();

  // Releases one item; nullptr items are passed too. Default: a NewStr text.
  virtual void FreeItem(Item item);

 protected:
  // Takes the item at a valid index out of the list without releasing it.
  Item Remove(int index);

 private:
  std::vector<Item> items_;
};

class tSortedCollection : public tCollection {
 public:
  using Key = const void*;
  using tCollection::tCollection;

  // True and the index of the first item whose key equals key; otherwise
  // false and the index of the first item with a greater key (Count() when
  // none). The list must be in key order.
  bool Search(Key key, int& index) const;
  // Inserts before the first item of an equal or greater key: equal keys are
  // kept, the newest first among them.
  void Insert(Item item) override;
  // Removes the item at index and releases it through FreeItem. A wrong
  // index is a program error: it is shown and nothing changes.
  void AtFree(int index);

  // The key of an item. Default: the item itself.
  virtual Key KeyOf(Item item) const;
  // -1, 0 or 1. Default: both keys are Str, compared byte by byte (a shorter
  // text before a longer one that begins with it).
  virtual int Compare(Key key1, Key key2) const;
};

}  // namespace qir
