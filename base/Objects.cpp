#include "base/Objects.h"

#include <string>

#include "base/Cp1250.h"
#include "base/UiPort.h"

namespace qir {
namespace {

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

tCollection::tNode* tCollection::NodeAt(int index) const {
  if (index < 0 || index >= count_) return nullptr;
  tNode* node = head_;
  for (int i = 0; i < index; ++i) node = node->next;
  return node;
}

tCollection::Item tCollection::At(int index) const {
  const tNode* node = NodeAt(index);
  return node ? node->item : nullptr;
}

void tCollection::Insert(Item item) { AtInsert(count_, item); }

void tCollection::AtInsert(int index, Item item) {
  if (index < 0) {
    ShowUsageError(IndexBelowZero("tCollection.AtInsert"));
    return;
  }
  if (index > count_) {
    ShowUsageError(IndexAboveCount("tCollection.AtInsert", index));
    return;
  }
  auto* node = new tNode{item, nullptr, nullptr};
  if (index < count_) {
    tNode* at = NodeAt(index);
    node->prev = at->prev;
    node->next = at;
    if (at->prev)
      at->prev->next = node;
    else
      head_ = node;
    at->prev = node;
  } else if (head_) {
    tNode* last = NodeAt(count_ - 1);
    last->next = node;
    node->prev = last;
  } else {
    head_ = node;
  }
  ++count_;
}

void tCollection::Unlink(tNode* node) {
  if (node->prev)
    node->prev->next = node->next;
  else
    head_ = node->next;
  if (node->next) node->next->prev = node->prev;
  --count_;
}

void tCollection::FreeAll() {
  tNode* node = head_;
  // Unlink first, so that a FreeItem that looks at the list sees it empty.
  head_ = nullptr;
  count_ = 0;
  while (node) {
    tNode* next = node->next;
    FreeItem(node->item);
    delete node;
    node = next;
  }
}

void tCollection::FreeItem(Item item) { delete static_cast<Str*>(item); }

bool tSortedCollection::Search(Key key, int& index) const {
  index = 0;
  for (const tNode* node = head_; node; node = node->next, ++index) {
    const int order = Compare(key, KeyOf(node->item));
    if (order == 0) return true;
    if (order < 0) return false;
  }
  return false;
}

void tSortedCollection::Insert(Item item) {
  int index = 0;
  Search(KeyOf(item), index);
  AtInsert(index, item);
}

void tSortedCollection::AtFree(int index) {
  if (index < 0) {
    ShowUsageError(IndexBelowZero("tSortedCollection.AtFree"));
    return;
  }
  if (index >= count_) {
    ShowUsageError(IndexAboveCount("tSortedCollection.AtFree", index));
    return;
  }
  tNode* node = NodeAt(index);
  Unlink(node);
  FreeItem(node->item);
  delete node;
}

tSortedCollection::Key tSortedCollection::KeyOf(Item item) const { return item; }

int tSortedCollection::Compare(Key key1, Key key2) const {
  const std::string_view a = *static_cast<const Str*>(key1);
  const std::string_view b = *static_cast<const Str*>(key2);
  const int order = a.compare(b);
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

}  // namespace qir
