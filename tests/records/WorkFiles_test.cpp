/*
 * Tests the work files made by CreateWorkFile and OpenWorkFile. The checks cover generated names
 * and placement in the work database rather than a directory database. They cover byte fields when
 * no structure routine is given, keys with and without duplicates, MakeKey for each index kind,
 * and reopening by name. They also cover the owner's table lock and the removal of tables and name
 * reservations on erase and at engine shutdown. InWorkDatabase queries the engine's own SQLite
 * connection directly to see where a table lives.
 */
#include "records/WorkFiles.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>

#include "base/Cp1250.h"
#include "base/Text.h"
#include "records/Engine.h"
#include "records/Paths.h"
#include "tests/support/FakeUi.h"
#include "tests/support/TempWorld.h"
#include "tests/support/TestProgram.h"

namespace qir {
namespace {

namespace fs = std::filesystem;
using test::tFakeUi;
using test::tTempWorld;

QIR_FILE_ENVIRONMENT(new tTempWorld("/tmp/qir-workfiles-XXXXXX"));

// True when the work database holds the table.
bool InWorkDatabase(std::string_view name) {
  sqlite3_stmt* s = nullptr;
  // The query runs on the engine's own connection, so a table in the work database is seen. The
  // name is bound as UTF-8, and SQLITE_TRANSIENT makes SQLite copy it. A row comes back only when
  // a table of that name exists.
  sqlite3_prepare_v2(tEngine::Get().Db(), "SELECT 1 FROM main.sqlite_master WHERE type='table' AND name=?1",
                     -1, &s, nullptr);
  const std::string utf8 = ToUtf8(name);
  sqlite3_bind_text(s, 1, utf8.c_str(), -1, SQLITE_TRANSIENT);
  const bool found = sqlite3_step(s) == SQLITE_ROW;
  sqlite3_finalize(s);
  return found;
}

#pragma pack(push, 1)
struct tLine {
  str10 Code;
  std::int32_t Amount;
};
#pragma pack(pop)

// Key routine: the collation key of Code, 10 characters.
void CodeKey(const void* record, Str& key) {
  key = CollationKey(static_cast<const tLine*>(record)->Code, 10);
}

// Structure routine: the two fields, each name behind the given prefix.
void LineFields(std::string_view prefix, tSoubor& file) {
  file.AddField(std::string(prefix) + "Code", "STR10");
  file.AddField(std::string(prefix) + "Amount", "LONGINT");
}

class WorkFilesTest : public ::testing::Test {
 protected:
  tFakeUi ui;
};

TEST_F(WorkFilesTest, CreateWorkFileWithoutAStructureRoutine) {
  // Record size 58, key length 10, no duplicates, no structure routine.
  auto f = CreateWorkFile(58, 10, 0, CodeKey, nullptr);
  ASSERT_TRUE(f);
  EXPECT_TRUE(std::regex_match(f->Name.str(), std::regex(R"(!WK[0-9]{5})"))) << f->Name.str();
  EXPECT_EQ(f->YearDir, WorkDir);
  EXPECT_EQ(ToUtf8(f->Description), "Pomocný soubor");
  EXPECT_EQ(f->RecordLength, 58);
  // Without a structure routine every byte becomes its own BYTE field, named S00000001 to
  // S00000058.
  ASSERT_EQ(f->Fields.size(), 58u);
  for (int i = 0; i < 58; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "S%08d", i + 1);
    EXPECT_EQ(f->Fields[static_cast<std::size_t>(i)].Name, name);
    EXPECT_EQ(f->Fields[static_cast<std::size_t>(i)].TypeName, "BYTE");
  }
  EXPECT_EQ(f->KeyCount, 1);
  EXPECT_EQ(f->Keys[1].Length, 10);
  EXPECT_EQ(f->Keys[1].Duplicates, 0);
  EXPECT_TRUE(f->WriteLocked);
  EXPECT_TRUE(InWorkDatabase(f->Name));
  // The work file lives in the work database; no directory database appears in the root.
  EXPECT_FALSE(fs::exists(tTempWorld::root + "/" + std::string(kDirDatabaseName)));

  // Bytes are set at both ends so the comparison below shows that all 58 come back unchanged.
  std::uint8_t record[58] = {};
  record[0] = 3;
  std::memcpy(record + 1, "KEY", 3);
  record[57] = 255;
  std::int32_t n = 0;
  ASSERT_TRUE(f->AddRec(n, record));  // the first 11 bytes read as a code make the key
  std::uint8_t back[58] = {};
  ASSERT_TRUE(f->FindKey(1, n, "KEY"));
  ASSERT_TRUE(f->GetRec(n, back));
  EXPECT_EQ(std::memcmp(back, record, 58), 0);
  EXPECT_TRUE(ui.log.empty());
}

TEST_F(WorkFilesTest, StructureRoutineAndKeys) {
  // The third argument, 1, allows duplicates on key 1.
  auto f = CreateWorkFile(sizeof(tLine), 10, 1, CodeKey, LineFields);
  ASSERT_TRUE(f);
  ASSERT_EQ(f->Fields.size(), 2u);
  EXPECT_EQ(f->Fields[0].Name, "Code");
  EXPECT_EQ(f->Keys[1].Duplicates, 1);
  for (const char* code : {"B", "A", "B"}) {
    tLine l{code, 1};
    std::int32_t n = 0;
    ASSERT_TRUE(f->AddRec(n, &l));
  }
  std::vector<std::int32_t> order;
  std::int32_t n = 0;
  Str key;
  // ClearKey(1) starts the walk of key 1 from the beginning.
  f->ClearKey(1);
  while (f->NextKey(1, n, key)) order.push_back(n);
  // A comes first, then the two B rows in the order they were added: 2, 1, 3.
  EXPECT_EQ(order, (std::vector<std::int32_t>{2, 1, 3}));

  const tLine l{"abc", 0};
  const ShortStr<20> text = "Hledaný text"_w;
  struct Case {
    const char* name;
    std::int16_t index;
    const void* source;
    std::string key;  // UTF-8
  };
  // Index 1 runs the key routine, which upper-cases "abc" and pads it to 10 characters. Index -1
  // takes the source as the text itself. Index 2, with no such key, gives an empty key.
  const Case cases[] = {
      {"index 1: the key routine", 1, &l, "ABC       "},
      {"index -1: the text as given", -1, &text, "Hledaný text"},
      {"index 2: empty", 2, &l, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToUtf8(f->MakeKey(c.index, c.source)), c.key);
  }
}

TEST_F(WorkFilesTest, WithoutAKeyTheKeyRoutineIsNeverCalled) {
  int calls = 0;
  // Key length 0 gives no key at all, so neither AddRec nor PutRec calls the routine.
  auto f = CreateWorkFile(
      sizeof(tLine), 0, 0, [&](const void*, Str&) { ++calls; }, LineFields);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->KeyCount, 0);
  tLine l{"A", 1};
  std::int32_t n = 0;
  ASSERT_TRUE(f->AddRec(n, &l));
  ASSERT_TRUE(f->PutRec(n, &l));
  EXPECT_EQ(f->UsedRecs(), 1);
  EXPECT_EQ(calls, 0);
}

TEST_F(WorkFilesTest, OpenWorkFileCreatesTheNamedTableAnew) {
  auto f = CreateWorkFile(sizeof(tLine), 10, 0, CodeKey, LineFields);
  ASSERT_TRUE(f);
  const Str full = f->GetFileName();
  tLine l{"A", 1};
  std::int32_t n = 0;
  ASSERT_TRUE(f->AddRec(n, &l));
  f.reset();  // closed, the table kept
  // The file name ends in the eight-character name and ".DB", so the name starts 11 characters
  // from the end: "!WK12345.DB" gives "!WK12345".
  EXPECT_TRUE(InWorkDatabase(full.view().substr(full.size() - 11, 8)));

  Str name = full;
  name.resize(name.size() - 3);  // without ".DB"
  // Opening by that name makes the table anew: same file name, no rows.
  auto g = OpenWorkFile(name, sizeof(tLine), 10, 0, CodeKey, LineFields);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->GetFileName(), full);
  EXPECT_EQ(g->UsedRecs(), 0);

  // An empty name gets a generated one.
  auto unnamed = OpenWorkFile("", sizeof(tLine), 10, 0, CodeKey, LineFields);
  ASSERT_TRUE(unnamed);
  EXPECT_TRUE(std::regex_match(unnamed->Name.str(), std::regex(R"(!WK[0-9]{5})")));

  EXPECT_FALSE(OpenWorkFile(std::string(300, 'x'), sizeof(tLine), 10, 0, CodeKey, LineFields))
      << "a name too long is refused, never cut";
}

TEST_F(WorkFilesTest, TheOwnerHoldsTheTableLock) {
  auto f = CreateWorkFile(sizeof(tLine), 10, 0, CodeKey, LineFields);
  ASSERT_TRUE(f);
  tWorkFile::tDefinition same;
  same.Directory = f->YearDir;
  same.Name = f->Name;
  same.RecordSize = sizeof(tLine);
  same.KeyLength = 10;
  same.Structure = LineFields;
  tWorkFile other(same);
  // The tSoubor Init is called directly on a second object for the same table. Its Lock fails with
  // error 10330 while f is open and succeeds after f->Done.
  ASSERT_TRUE(other.tSoubor::Init(1, 1));
  EXPECT_FALSE(other.Lock(1));
  EXPECT_EQ(other.ErrorNumber, 10330);
  f->Done();
  EXPECT_TRUE(other.Lock(1));
}

TEST_F(WorkFilesTest, ErasingAndTheEndOfTheRunTakeTheNameReservationsAlong) {
  auto erased = CreateWorkFile(sizeof(tLine), 10, 0, CodeKey, LineFields);
  auto kept = CreateWorkFile(sizeof(tLine), 10, 0, CodeKey, LineFields);
  ASSERT_TRUE(erased && kept);
  const std::string erasedName = erased->Name.str(), keptName = kept->Name.str();
  const std::string dir = tTempWorld::root + "/";
  ASSERT_TRUE(fs::exists(dir + erasedName));
  // DeleteFile takes away both the table and the root file of the same name. A file that is only
  // reset keeps both until the engine shuts down.
  erased->DeleteFile();
  erased.reset();
  EXPECT_FALSE(InWorkDatabase(erasedName));
  EXPECT_FALSE(fs::exists(dir + erasedName));
  kept.reset();
  EXPECT_TRUE(InWorkDatabase(keptName));
  EXPECT_TRUE(fs::exists(dir + keptName));
  tEngine::Get().Shutdown();
  EXPECT_FALSE(fs::exists(dir + keptName));
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_FALSE(e.path().filename().string().rfind("!DB", 0) == 0) << "the work database is erased";
}

}  // namespace
}  // namespace qir
