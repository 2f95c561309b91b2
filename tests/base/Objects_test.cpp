/*
 * Tests the linked collections: tCollection keeps items at the index they were put in, and
 * tSortedCollection puts each new item before the first item whose key compares equal or greater.
 * Descendants override FreeItem, KeyOf and Compare to own and order their items, and they call
 * FreeAll in their own destructor so their FreeItem runs instead of the base one. The helpers
 * Texts and Ints read a whole list through At, so each test can compare the full order at once. A
 * tFakeUi logs the program-error message for a wrong index, and tIntList records every freed value
 * so a double or missing release shows.
 */
#include "base/Objects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "tests/support/FakeUi.h"

namespace qir {
namespace {

// Items are ints; every release is recorded, so double and missing frees show.
class tIntList : public tSortedCollection {
 public:
  // The vector is not owned; it must outlive the list, since the destructor still writes to it.
  explicit tIntList(std::vector<int>* freed) : freed_(freed) {}
  // FreeAll is called here because a base destructor would reach only the base FreeItem, not this
  // override.
  ~tIntList() override { FreeAll(); }

  // The value is recorded before the delete, so tests can check how many items were released and
  // in what order: FreeAll on 5, 4, 6 records 4, 5, 6.
  void FreeItem(Item item) override {
    freed_->push_back(*static_cast<int*>(item));
    delete static_cast<int*>(item);
  }
  // Uses a three-way comparison rather than x - y, so INT_MIN against a positive value cannot
  // overflow.
  int Compare(Key a, Key b) const override {
    const int x = *static_cast<const int*>(a), y = *static_cast<const int*>(b);
    return x < y ? -1 : x > y ? 1 : 0;
  }

 private:
  std::vector<int>* freed_;
};

// Assumes every item is a Str; At is only asked for indexes 0 to Count - 1.
std::vector<std::string> Texts(const tCollection& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(static_cast<Str*>(list.At(i))->str());
  return out;
}

std::vector<int> Ints(const tCollection& list) {
  std::vector<int> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(*static_cast<int*>(list.At(i)));
  return out;
}

// The fake UI logs this prefix before each usage message, so the tests append only the part that
// names the call and the index.
const std::string kProgramError = "CHYBA: CHYBA PROGRAMU - budou vykázány chybné výsledky. | ";

TEST(Collection, AtInsertLinksFrontMiddleAndEnd) {
  test::tFakeUi ui;
  tCollection list;
  list.AtInsert(0, NewStr("B"));  // the only item of an empty list
  list.AtInsert(1, NewStr("D"));  // at count: appended
  list.AtInsert(0, NewStr("A"));
  list.AtInsert(2, NewStr("C"));
  // On a plain tCollection, Insert appends, so E follows D.
  list.Insert(NewStr("E"));
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
  // At outside 0..Count-1 gives nullptr, and the empty log shows that this is not reported as an
  // error.
  EXPECT_EQ(list.At(list.Count()), nullptr);
  EXPECT_EQ(list.At(-1), nullptr);
  EXPECT_TRUE(ui.log.empty());
}

// The list holds 2 items, so -1 and 3 are both outside 0..2; the message for a high index carries
// the index that was passed.
TEST(Collection, WrongInsertIndexIsShownAndChangesNothing) {
  struct Row {
    const char* name;
    int index;
    std::string message;
  } rows[] = {
      {"below zero", -1, "Chyba použití kolekce tCollection.AtInsert - Index < 0."},
      {"above count", 3, "Chyba použití kolekce tCollection.AtInsert - Index > Count (3)."},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    test::tFakeUi ui;
    tCollection list;
    list.Insert(NewStr("A"));
    list.Insert(NewStr("B"));
    Str* item = NewStr("X");
    list.AtInsert(r.index, item);
    // A rejected item is not taken over by the list, so the test deletes it itself.
    delete item;  // not taken over
    EXPECT_EQ(ui.log, std::vector<std::string>{kProgramError + r.message});
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"A", "B"}));
  }
}

// Both B items have equal keys, so the newer b2 must sit at index 1, ahead of b1.
TEST(SortedCollection, EqualKeysKeepTheNewestFirst) {
  tSortedCollection list;
  Str* b1 = NewStr("B");
  Str* b2 = NewStr("B");
  list.Insert(b1);
  list.Insert(NewStr("A"));
  list.Insert(NewStr("C"));
  list.Insert(b2);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"A", "B", "B", "C"}));
  EXPECT_EQ(list.At(1), b2);
  EXPECT_EQ(list.At(2), b1);
}

// Search writes the index of the first equal item, or the place the key would be inserted: "BB"
// falls between B and C, so 2 and false; "" sorts before A, so 0. Starting at -7 shows that index
// is written on every path.
TEST(SortedCollection, SearchGivesTheFirstEqualOrTheInsertPlace) {
  tSortedCollection list;
  for (const char* s : {"A", "B", "C"}) list.Insert(NewStr(s));
  struct Row {
    const char* key;
    bool found;
    int index;
  } rows[] = {
      {"BB", false, 2}, {"D", false, 3}, {"A", true, 0}, {"", false, 0}, {"C", true, 2},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.key);
    const Str key(r.key);
    int index = -7;
    EXPECT_EQ(list.Search(&key, index), r.found);
    EXPECT_EQ(index, r.index);
  }
}

// Range 1 makes every key equal, and range 1000 makes most keys distinct, so the search covers
// both long and short runs of equal keys.
TEST(SortedCollection, LongListsWithRunsOfEqualKeysKeepTheNewestFirst) {
  // Keys from a small range, so each key recurs in a long run; the expected
  // order puts every new item before the first equal one already there.
  struct tTagged {
    int key;
    int serial;
  };
  struct tTaggedList : tSortedCollection {
    ~tTaggedList() override { FreeAll(); }
    void FreeItem(Item item) override { delete static_cast<tTagged*>(item); }
    // KeyOf hands Compare the address of the key field, so Compare sees int pointers rather than
    // items.
    Key KeyOf(Item item) const override { return &static_cast<tTagged*>(item)->key; }
    int Compare(Key a, Key b) const override {
      const int x = *static_cast<const int*>(a), y = *static_cast<const int*>(b);
      return x < y ? -1 : x > y ? 1 : 0;
    }
  };
  for (const int range : {1, 3, 17, 1000}) {
    SCOPED_TRACE(range);
    tTaggedList list;
    std::vector<std::pair<int, int>> expected;
    unsigned seed = 12345;
    for (int serial = 0; serial < 600; ++serial) {
      // A linear congruential step with a fixed seed gives the same 600 keys on every run;
      // unsigned arithmetic wraps by definition.
      seed = seed * 1103515245u + 12345u;
      const int key = static_cast<int>((seed >> 8) % static_cast<unsigned>(range));
      list.Insert(new tTagged{key, serial});
      // The model list inserts before the first entry whose key is not smaller, which is the
      // newest-first rule for equal keys.
      auto at = expected.begin();
      while (at != expected.end() && at->first < key) ++at;
      expected.insert(at, {key, serial});
    }
    std::vector<std::pair<int, int>> got;
    for (int i = 0; i < list.Count(); ++i) {
      const auto* item = static_cast<const tTagged*>(list.At(i));
      got.emplace_back(item->key, item->serial);
    }
    ASSERT_EQ(got, expected);
    // Probes a key below all keys, the two ends, a middle key and range itself, which lies above
    // all keys and so must give Count and false.
    for (const int key : {-1, 0, range / 2, range - 1, range}) {
      int index = -7;
      const bool found = list.Search(&key, index);
      auto first = expected.begin();
      while (first != expected.end() && first->first < key) ++first;
      EXPECT_EQ(index, first - expected.begin()) << key;
      EXPECT_EQ(found, first != expected.end() && first->first == key) << key;
    }
  }
}

TEST(SortedCollection, DefaultCompareIsByteWiseUnsigned) {
  // "Č" (C8h) must sort after "Z"; a signed compare would put it first.
  tSortedCollection list;
  for (std::string_view s : {"Z"_w, "Č"_w, "a"_w, "A"_w}) list.Insert(NewStr(s));
  // The order follows byte values, so capitals come before lowercase letters.
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"A", "Z", "a", std::string("Č"_w)}));
}

// Frees the head, a middle item and the last item in turn, then inserts 0 and 9 to check that both
// ends are still linked correctly.
TEST(SortedCollection, AtFreeUnlinksAndReleasesOnce) {
  struct Row {
    const char* name;
    int index;
    std::vector<int> left;
  } rows[] = {
      {"head", 0, {2, 3}},
      {"middle", 1, {1, 3}},
      {"last", 2, {1, 2}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<int> freed;
    {
      tIntList list(&freed);
      for (int v : {3, 1, 2}) list.Insert(new int(v));
      list.AtFree(r.index);
      EXPECT_EQ(Ints(list), r.left);
      EXPECT_EQ(freed.size(), 1u);
      // The links stay sound for a later insert at both ends.
      list.Insert(new int(0));
      list.Insert(new int(9));
      std::vector<int> expected = r.left;
      expected.insert(expected.begin(), 0);
      expected.push_back(9);
      EXPECT_EQ(Ints(list), expected);
    }
    // Five releases: the one from AtFree, the two that were left, and the two inserted afterwards,
    // which the destructor frees.
    EXPECT_EQ(freed.size(), 5u);
  }
}

// Removing the only item must leave both ends empty, so a later Insert starts a fresh list.
TEST(SortedCollection, AtFreeOfTheOnlyItemLeavesAnEmptyList) {
  std::vector<int> freed;
  tIntList list(&freed);
  list.Insert(new int(4));
  list.AtFree(0);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.At(0), nullptr);
  list.Insert(new int(5));
  EXPECT_EQ(Ints(list), std::vector<int>{5});
}

// An index equal to Count is rejected with the same message wording as larger indexes.
TEST(SortedCollection, WrongFreeIndexIsShownAndChangesNothing) {
  struct Row {
    const char* name;
    int index;
    std::string message;
  } rows[] = {
      {"count", 3, "Chyba použití kolekce tSortedCollection.AtFree - Index > Count (3)."},
      {"above count", 7, "Chyba použití kolekce tSortedCollection.AtFree - Index > Count (7)."},
      {"below zero", -1, "Chyba použití kolekce tSortedCollection.AtFree - Index < 0."},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    test::tFakeUi ui;
    std::vector<int> freed;
    tIntList list(&freed);
    for (int v : {1, 2, 3}) list.Insert(new int(v));
    list.AtFree(r.index);
    EXPECT_EQ(ui.log, std::vector<std::string>{kProgramError + r.message});
    EXPECT_EQ(Ints(list), (std::vector<int>{1, 2, 3}));
    // A rejected AtFree releases nothing.
    EXPECT_TRUE(freed.empty());
  }
}

// FreeAll empties the list but leaves it usable; the 7 inserted afterwards is released by the
// destructor.
TEST(Collection, FreeingReleasesEveryItemOnceThroughTheDescendant) {
  std::vector<int> freed;
  {
    tIntList list(&freed);
    for (int v : {5, 4, 6}) list.Insert(new int(v));
    list.FreeAll();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(freed, (std::vector<int>{4, 5, 6}));
    list.Insert(new int(7));
  }
  EXPECT_EQ(freed, (std::vector<int>{4, 5, 6, 7}));
}

// A nullptr item is stored and counted like any other, and FreeAll still passes it to FreeItem;
// this override sends only non-null items to the base FreeItem.
TEST(Collection, NilItemsAreKeptAndPassedToFreeItem) {
  struct tNilAware : tCollection {
    int nils = 0;
    ~tNilAware() override { FreeAll(); }
    void FreeItem(Item item) override {
      if (item)
        tCollection::FreeItem(item);
      else
        ++nils;
    }
  } list;
  list.Insert(nullptr);
  list.Insert(NewStr("A"));
  EXPECT_EQ(list.Count(), 2);
  // Insert appends, so the nullptr inserted first stays at index 0.
  EXPECT_EQ(list.At(0), nullptr);
  list.FreeAll();
  EXPECT_EQ(list.nils, 1);
}

}  // namespace
}  // namespace qir
