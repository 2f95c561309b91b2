/*
 * Tests the selection helper table: its definition, how each of its three keys is built from a
 * record, the order in which each index returns marked records, lookup of a mark by hash, and that
 * every Create yields a new, empty table that DeleteFile erases. Each test runs in a fresh
 * temporary directory that SetUp makes the WorkDir. TearDown shuts the record engine down before
 * it removes that directory. The helpers Add and Walk are shared: Add stores one record and
 * returns its number, and Walk reads the hashes back along one index.
 */
#include "ui/SelectionFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "records/Engine.h"
#include "records/Paths.h"
#include "tests/support/FakeUi.h"

namespace qir {
namespace {

class SelectionFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X's in place, so the buffer must be writable; the trailing slash
    // lets a table name be appended directly, as dir_ + Name does further down.
    char tmpl[] = "/tmp/qir-sel-XXXXXX";
    dir_ = std::string(::mkdtemp(tmpl)) + "/";
    WorkDir = dir_;
  }
  void TearDown() override {
    // The engine is shut down before its files under dir_ are removed; any error from remove_all
    // lands in ec and is ignored.
    tEngine::Get().Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  static std::int32_t Add(TSelectionFile& f, std::int32_t poradi, std::int32_t hash, std::string_view key) {
    TSelectionRec r;
    r.Poradi = poradi;
    r.Hash = hash;
    r.KlicSel = key;
    // The record is added through a pointer, and the file's RecNo afterwards is the number it was
    // stored under.
    EXPECT_TRUE(f.AddRecord(&r));
    return f.RecNo;
  }
  // Hash of each record in the order of an index.
  static std::vector<std::int32_t> Walk(TSelectionFile& f, int index) {
    std::vector<std::int32_t> hashes;
    // ClearKey resets the index position, so the first NextKey yields the index's first entry and
    // the loop ends when NextKey returns false.
    f.ClearKey(index);
    std::int32_t recNo = 0;
    Str key;
    while (f.NextKey(index, recNo, key)) {
      TSelectionRec r;
      EXPECT_TRUE(f.GetRec(recNo, &r));
      hashes.push_back(r.Hash);
    }
    return hashes;
  }

  test::tFakeUi ui_;
  std::string dir_;
};

TEST_F(SelectionFileTest, DefinitionGivesThreeKeysOverA268ByteRecord) {
  auto f = TSelectionFile::Create();
  ASSERT_TRUE(f);
  // 268 bytes hold the two 32-bit numbers and the 100-character selection key with the table's own
  // overhead; only the total is fixed here.
  EXPECT_EQ(f->RecordLength, 268);
  EXPECT_EQ(f->Description, "Pomocný soubor pro selekci vět souboru"_w);
  // The name starts with "!SE" and has 8 characters in all; the rest differs per table, as
  // EveryRunTakesANewEmptyFile shows.
  EXPECT_EQ(f->Name.view().substr(0, 3), "!SE");
  EXPECT_EQ(f->Name.size(), 8u);
  ASSERT_EQ(f->KeyCount, 3);
  // Keys 1 and 2 are the 10-digit Poradi and Hash keys and must be unique; key 3 is KlicSel at 100
  // characters and allows duplicates, which the marking-order test relies on.
  EXPECT_EQ(f->Keys[1].Length, 10);
  EXPECT_EQ(f->Keys[1].Duplicates, 0);
  EXPECT_EQ(f->Keys[2].Length, 10);
  EXPECT_EQ(f->Keys[2].Duplicates, 0);
  EXPECT_EQ(f->Keys[3].Length, 100);
  EXPECT_NE(f->Keys[3].Duplicates, 0);
  EXPECT_TRUE(f->WriteLocked);
  f->DeleteFile();
}

TEST_F(SelectionFileTest, KeysOfARecord) {
  auto f = TSelectionFile::Create();
  ASSERT_TRUE(f);
  TSelectionRec r;
  r.Poradi = 7;
  r.Hash = 1234567;
  r.KlicSel = "Čáp  01"_w;
  const Str text = "  volný text";
  struct Row {
    const char* name;
    std::int16_t index;
    const void* source;
    std::string expected;
  };
  // Index -1 treats source as a ready key and returns it unchanged, even its leading blanks; index
  // 0 and index 4, outside 1..3, give an empty key. For example, Poradi 7 zero-pads to
  // "0000000007".
  const Row rows[] = {
      {"Poradi, 10 digits", 1, &r, "0000000007"},
      {"Hash, 10 digits", 2, &r, "0001234567"},
      {"KlicSel unchanged", 3, &r, std::string("Čáp  01"_w)},
      {"a text given stays as it is", -1, &text, "  volný text"},
      {"no such index", 4, &r, ""},
      {"index 0", 0, &r, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(f->BuildKey(row.index, row.source).str(), row.expected);
  }
  EXPECT_EQ(SelectionHashKey(42), "0000000042");
  Str key;
  SelectionKeyOf(&r, key);
  EXPECT_EQ(key, r.KlicSel);
  f->DeleteFile();
}

TEST_F(SelectionFileTest, MarksComeBackInMarkingOrderByRecordNumberAndByKey) {
  auto f = TSelectionFile::Create();
  ASSERT_TRUE(f);
  Add(*f, 1, 30, "B");
  Add(*f, 2, 10, "C");
  Add(*f, 3, 20, "A");
  // Index 1 sorts by Poradi, so the hashes come back in marking order: 30, 10, 20, 40.
  Add(*f, 4, 40, "A");  // an equal key of another record is kept
  EXPECT_EQ(f->UsedRecs(), 4);
  EXPECT_EQ(Walk(*f, 1), (std::vector<std::int32_t>{30, 10, 20, 40}));
  // Index 2 sorts by the zero-padded hash, and index 3 by KlicSel: "A" (20, then 40 in record
  // order), "B" (30), "C" (10).
  EXPECT_EQ(Walk(*f, 2), (std::vector<std::int32_t>{10, 20, 30, 40}));
  EXPECT_EQ(Walk(*f, 3), (std::vector<std::int32_t>{20, 40, 30, 10}));
  std::int32_t recNo = 0;
  // FindMark searches on the hash key and returns the record number; hash 20 belongs to Poradi 3,
  // and 21 matches nothing.
  EXPECT_TRUE(f->FindMark(20, recNo));
  TSelectionRec r;
  ASSERT_TRUE(f->GetRec(recNo, &r));
  EXPECT_EQ(r.Poradi, 3);
  EXPECT_FALSE(f->FindMark(21, recNo));
  f->DeleteFile();
}

TEST_F(SelectionFileTest, EveryRunTakesANewEmptyFile) {
  // A file left behind (closed, not erased) is never taken over.
  auto left = TSelectionFile::Create();
  ASSERT_TRUE(left);
  Add(*left, 1, 5, "X");
  const Str leftName = left->Name;
  // reset closes the table without DeleteFile, so its file stays on disk under leftName.
  left.reset();

  auto next = TSelectionFile::Create();
  ASSERT_TRUE(next);
  EXPECT_NE(next->Name, leftName);
  EXPECT_EQ(next->UsedRecs(), 0);
  next->DeleteFile();
}

TEST_F(SelectionFileTest, DeleteFileErasesTheTableAndItsReservedName) {
  auto f = TSelectionFile::Create();
  ASSERT_TRUE(f);
  Add(*f, 1, 5, "X");
  const std::string reserved = dir_ + ToUtf8(f->Name);
  // The table's name is reserved as a file in WorkDir for as long as the table exists.
  EXPECT_TRUE(std::filesystem::exists(reserved));
  f->DeleteFile();
  f.reset();
  EXPECT_FALSE(std::filesystem::exists(reserved));
}

}  // namespace
}  // namespace qir
