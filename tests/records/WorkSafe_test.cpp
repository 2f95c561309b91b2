/*
 * Tests TWorkSafe, a record store kept as a table in the engine's work database and keyed by a
 * line number written as five zero-padded digits. Each test gets a new empty safe whose records
 * hold a 32-bit line number and a 20-character text. The Put, TextUnder and Keys helpers go
 * through the record layer. InWorkDatabase and StoredRows query the engine's SQLite connection
 * directly, to check what that layer leaves in the tables. The tests cover creation, replacing
 * puts, key order, read-ahead during forward walks, held-back writes, refused numbers, resets, and
 * closing with or without erasing the table.
 */
#include "records/WorkSafe.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "base/Numbers.h"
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

// Every test here runs inside a temporary world made from this template; tTempWorld::root is used
// below to look for a safe's file on disk.
QIR_FILE_ENVIRONMENT(new tTempWorld("/tmp/qir-worksafe-XXXXXX"));

// Returns true when the main schema of the engine's connection has a table with exactly this name.
// The name is bound as ?1 instead of being spliced into the SQL, so names starting with '!' need
// no quoting.
bool InWorkDatabase(const std::string& name) {
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(tEngine::Get().Db(), "SELECT 1 FROM main.sqlite_master WHERE type='table' AND name=?1",
                     -1, &s, nullptr);
  sqlite3_bind_text(s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
  const bool found = sqlite3_step(s) == SQLITE_ROW;
  sqlite3_finalize(s);
  return found;
}

#pragma pack(push, 1)
// Packed so that sizeof(tLine), which is passed to Create and ResetAll as the record size, has no
// padding between the number and the text.
struct tLine {
  std::int32_t Line;
  ShortStr<20> Text;
};
#pragma pack(pop)

// The field routine handed to Create and ResetAll; it declares the two fields in the same order as
// tLine's members.
void LineFields(tSoubor& safe) {
  safe.AddField("Line", "LONGINT");
  safe.AddField("Text", "STR20");
}

// The record is value-initialised first, so no member is left indeterminate before the two
// assignments.
tLine L(std::int32_t line, std::string_view text) {
  tLine l{};
  l.Line = line;
  l.Text = text;
  return l;
}

class WorkSafeTest : public ::testing::Test {
 protected:
  // Each test starts from a newly created, empty safe; the ASSERT ends the test at once if Create
  // gives none.
  void SetUp() override {
    safe = TWorkSafe::Create(sizeof(tLine), LineFields);
    ASSERT_TRUE(safe);
  }
  // ClearKey(1) comes before the NextKey loop, so the keys are listed from the first one, as
  // strings such as "00007" for 7.
  std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    std::int32_t n = 0;
    Str key;
    safe->ClearKey(1);
    while (safe->NextKey(1, n, key)) keys.push_back(key.str());
    return keys;
  }
  // The text is converted with FromUtf8 before it is stored, and TextUnder converts it back with
  // ToUtf8, so the tests compare plain UTF-8. Put's result is returned because some tests expect a
  // refusal.
  bool Put(std::int32_t number, std::string_view utf8) {
    const tLine l = L(number, FromUtf8(utf8));
    return safe->Put(number, &l);
  }
  // The text stored under number, as GetByKey leaves the buffer (UTF-8).
  std::string TextUnder(std::int32_t number) {
    // The sentinel "untouched" survives a lookup that finds nothing; that is how the tests tell a
    // missing number from a stored one.
    tLine l = L(-1, "untouched");
    safe->GetByKey(number, &l);
    return ToUtf8(l.Text);
  }
  // Messages shown through the UI land in ui.log; several tests require it to stay empty.
  tFakeUi ui;
  std::unique_ptr<TWorkSafe> safe;
};

TEST_F(WorkSafeTest, CreateMakesAnEmptyLockedSafeInTheWorkDatabase) {
  EXPECT_TRUE(std::regex_match(safe->Name.str(), std::regex(R"(!TR[0-9]{5})"))) << safe->Name.str();
  EXPECT_EQ(ToUtf8(safe->Description), "Pracovní trezor pro editaci dokladu");
  EXPECT_EQ(safe->YearDir, WorkDir);
  EXPECT_EQ(safe->KeyCount, 1);
  // The key is the number in five zero-padded digits, so 7 becomes "00007". With no duplicates
  // allowed, a second Put of the same number replaces the first.
  EXPECT_EQ(safe->Keys[1].Length, 5);
  EXPECT_EQ(safe->Keys[1].Duplicates, 0);
  EXPECT_EQ(safe->Fields.size(), 2u);
  EXPECT_TRUE(safe->WriteLocked);
  EXPECT_EQ(safe->UsedRecs(), 0);
  EXPECT_TRUE(InWorkDatabase(safe->Name.str()));
  // A null field routine makes Create give none.
  EXPECT_FALSE(TWorkSafe::Create(sizeof(tLine), nullptr)) << "no field routine";
}

TEST_F(WorkSafeTest, PutReplacesAndKeysWalkInNumberOrder) {
  ASSERT_TRUE(Put(70, "sedmdesát"));
  ASSERT_TRUE(Put(7, "první"));
  // The second Put of 7 replaces the first, so only two records are used. Zero padding makes
  // string order equal number order, which puts 7 before 70.
  ASSERT_TRUE(Put(7, "druhý"));
  EXPECT_EQ(Keys(), (std::vector<std::string>{"00007", "00070"}));
  EXPECT_EQ(safe->UsedRecs(), 2);
  EXPECT_EQ(TextUnder(7), "druhý");
  EXPECT_EQ(TextUnder(70), "sedmdesát");
  EXPECT_EQ(TextUnder(8), "untouched") << "a number never put leaves the buffer alone";
  tLine l{};
  EXPECT_FALSE(safe->GetByKey(8, &l));
}

// A forward walk reads ahead; what it reads must be what a lookup of each
// number alone gives, across gaps in the numbers and past the last one.
TEST_F(WorkSafeTest, AForwardWalkGivesWhatEachLookupAloneGives) {
  // Stored: 2 to 300 without the multiples of 7 and without 40 to 130, so 6 and 8 are stored but 7
  // is not, and 39 and 131 are stored. 99999, the largest five-digit number, is stored as well.
  std::vector<std::int32_t> stored;
  for (std::int32_t n = 2; n <= 300; ++n)
    if (n % 7 != 0 && (n < 40 || n > 130)) stored.push_back(n);  // single gaps and a long one
  stored.push_back(99999);
  for (std::int32_t n : stored) ASSERT_TRUE(Put(n, "řádek " + std::to_string(n)));
  const auto expected = [&](std::int32_t n) {
    return std::find(stored.begin(), stored.end(), n) != stored.end() ? "řádek " + std::to_string(n)
                                                                       : std::string("untouched");
  };
  // The walks start before the first stored number (1), on it (2), on a single gap (7), inside the
  // long gap (41) and near the end (299). Each runs to 320, past 300, and then jumps to 99998
  // (missing) and 99999.
  for (std::int32_t from : {1, 2, 7, 41, 299}) {
    SCOPED_TRACE(from);
    for (std::int32_t n = from; n <= 320; ++n) ASSERT_EQ(TextUnder(n), expected(n)) << n;
    EXPECT_EQ(TextUnder(99998), "untouched");
    EXPECT_EQ(TextUnder(99999), expected(99999));
  }
  // Back and forth: a step back, then forward again from there.
  for (std::int32_t n : {20, 21, 22, 10, 11, 12, 13, 300, 301, 5, 6}) EXPECT_EQ(TextUnder(n), expected(n)) << n;
}

// A line changed after it was read ahead is read as it stands now.
TEST_F(WorkSafeTest, AWalkSeesWhatChangedAfterItsReadAhead) {
  // Each case first reads 1 to 3 so that a forward walk is under way, then makes its change and
  // reads 4 to 10. Number 7 starts missing.
  struct tCase {
    const char* name;
    std::function<void()> change;
    std::vector<std::string> from4;  // texts under 4..10 afterwards
  };
  const std::string u = "untouched";
  const std::vector<tCase> cases = {
      {"replaced", [this] { Put(5, "nový"); }, {"4", "nový", "6", u, "8", "9", "10"}},
      {"put into a gap", [this] { Put(7, "sedm"); }, {"4", "5", "6", "sedm", "8", "9", "10"}},
      {"reset", [this] { TWorkSafe::Reset(safe, 6); }, {"4", "5", u, u, "8", "9", "10"}},
      {"written through the record layer",
       [this] {
         std::int32_t recNo = 0;
         // PutRec writes by record position, so the position of key "00009" is looked up first. A
         // failed ASSERT inside this lambda returns only from the lambda.
         ASSERT_TRUE(safe->FindKey(1, recNo, "00009"));
         const tLine l = L(9, FromUtf8("přímo"));
         safe->Number = 9;  // the key of what is written
         ASSERT_TRUE(safe->PutRec(recNo, &l));
       },
       {"4", "5", "6", u, "8", "přímo", "10"}},
      {"read ahead inside a change thrown away",
       [this] {
         // The change is never committed, so its Put of 8 is thrown away when it leaves scope. The
         // reads made inside it must not keep the discarded text.
         tChange change;
         Put(8, "zahozený");
         for (std::int32_t n = 4; n <= 10; ++n) TextUnder(n);
       },
       {"4", "5", "6", u, "8", "9", "10"}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an emptied safe, so no case's changes reach the next.
    TWorkSafe::ResetAll(safe, sizeof(tLine), LineFields);
    ASSERT_TRUE(safe);
    // 1 to 12 are stored except 7, which leaves a gap for the "put into a gap" and "written
    // through the record layer" cases.
    for (std::int32_t n = 1; n <= 12; ++n)
      if (n != 7) {
        ASSERT_TRUE(Put(n, std::to_string(n)));
      }
    for (std::int32_t n = 1; n <= 3; ++n) ASSERT_EQ(TextUnder(n), std::to_string(n));
    c.change();
    std::vector<std::string> texts;
    for (std::int32_t n = 4; n <= 10; ++n) texts.push_back(TextUnder(n));
    EXPECT_EQ(texts, c.from4);
  }
}

// The rows of a safe's table in key order, "key:text", read past the record
// layer; empty when the table is gone.
std::vector<std::string> StoredRows(const std::string& table) {
  std::vector<std::string> rows;
  sqlite3_stmt* s = nullptr;
  // The table name is double-quoted because safe names start with '!'. W_INDEX_01 holds the key;
  // it is read as a blob with its byte count and joined to the text, for example "00001:A".
  const std::string sql = "SELECT W_INDEX_01, Text FROM main.\"" + table + "\" ORDER BY W_INDEX_01";
  // A prepare that fails, as it does once the table has been erased, gives the empty list.
  if (sqlite3_prepare_v2(tEngine::Get().Db(), sql.c_str(), -1, &s, nullptr) != SQLITE_OK) return rows;
  while (sqlite3_step(s) == SQLITE_ROW)
    rows.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_blob(s, 0)),
                               static_cast<std::size_t>(sqlite3_column_bytes(s, 0))) +
                   ":" + reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
  sqlite3_finalize(s);
  return rows;
}

// Held-back records end in the table as direct writes would leave them,
// whatever comes between: reads, resets, changes saved or thrown away, runs
// longer than one write, the safe closing.
TEST_F(WorkSafeTest, HeldBackRecordsEndAsDirectWritesWould) {
  struct tCase {
    const char* name;
    std::function<void()> then;
    std::vector<std::string> stored;  // after HoldBack(false), in key order
  };
  // Number 1 is written directly as "a", and then the held puts are 3 c, 2 b, 1 A, 3 C. The last
  // put of each number wins, giving A, b and C.
  const std::vector<std::string> held = {"00001:A", "00002:b", "00003:C"};
  // Adds the case's extra rows and sorts them; zero-padded keys make string order equal key order.
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> all = held;
    all.insert(all.end(), more.begin(), more.end());
    std::sort(all.begin(), all.end());
    return all;
  };
  std::vector<std::string> longRun;
  // The 600 rows for the numbers 10 to 609, such as "00010:r".
  for (std::int32_t n = 10; n < 610; ++n) longRun.push_back(std::string(LongToStrZ(n, 5).view()) + ":r");
  const std::vector<tCase> cases = {
      {"nothing else", [] {}, held},
      {"read back",
       [this] {
         EXPECT_EQ(TextUnder(3), "C");
         EXPECT_EQ(TextUnder(2), "b");
         Put(5, "e");
         Put(2, "B");
       },
       {"00001:A", "00002:B", "00003:C", "00005:e"}},
      {"a change thrown away",
       [this] {
         tChange change;
         Put(4, "d");
         EXPECT_EQ(TextUnder(2), "b");
       },
       held},
      {"a change saved",
       [this] {
         tChange change;
         Put(4, "d");
         change.Commit();
       },
       with({"00004:d"})},
      {"reset of a held number", [this] { TWorkSafe::Reset(safe, 2); }, {"00001:A", "00003:C"}},
      {"a run longer than one write",
       [this] {
         for (std::int32_t n = 10; n < 610; ++n) Put(n, "r");
       },
       with(longRun)},
      {"closed keeping its file", [this] { TWorkSafe::Free(safe); }, held},
      {"closed and erased", [this] { TWorkSafe::FreeAndErase(safe); }, {}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    TWorkSafe::ResetAll(safe, sizeof(tLine), LineFields);
    ASSERT_TRUE(safe);
    const std::string table = safe->Name.str();
    ASSERT_TRUE(Put(1, "a"));
    // Holding back starts after 1 has been written directly, so a held put of 1 must replace a row
    // that is already in the table.
    safe->HoldBack(true);
    for (auto [n, text] : {std::pair{3, "c"}, {2, "b"}, {1, "A"}, {3, "C"}}) ASSERT_TRUE(Put(n, text));
    c.then();
    // The closing cases leave safe empty, so HoldBack(false) is called only on a safe that still
    // exists.
    if (safe) safe->HoldBack(false);
    EXPECT_EQ(StoredRows(table), c.stored);
    // A closed safe is created again here so that ResetAll at the start of the next case has a
    // safe to replace.
    if (!safe) safe = TWorkSafe::Create(sizeof(tLine), LineFields);
  }
  EXPECT_TRUE(ui.log.empty());
}

// Regression: numbers of more than 5 digits were cut to the key of another
// number, so storing line 100000 replaced line 10000.
TEST_F(WorkSafeTest, NumbersOutsideTheKeyWidthAreRefused) {
  ASSERT_TRUE(Put(10000, "deset tisíc"));
  ASSERT_TRUE(Put(99999, "poslední"));
  // Only numbers that fit in five digits without a sign are taken: 99999 was stored, while 100000,
  // -1 and -10000 are refused and change nothing.
  for (std::int32_t number : {100000, -1, -10000}) {
    SCOPED_TRACE(number);
    EXPECT_FALSE(Put(number, "cizí"));
    EXPECT_EQ(TextUnder(number), "untouched");
  }
  EXPECT_EQ(TextUnder(10000), "deset tisíc");
  EXPECT_EQ(safe->UsedRecs(), 2);
}

TEST_F(WorkSafeTest, ResetDeletesOneNumberAndResetAllEmptiesTheSafe) {
  // 65535 and 65534 both fit in the five-digit key.
  for (std::int32_t n : {7, 65535, 65534}) ASSERT_TRUE(Put(n, "x"));
  TWorkSafe::Reset(safe, 8);
  EXPECT_EQ(safe->UsedRecs(), 3) << "a number not stored: nothing happens";
  // Regression: 65535 threw the whole safe away although it is a valid
  // line number.
  TWorkSafe::Reset(safe, 65535);
  ASSERT_TRUE(safe);
  EXPECT_EQ(Keys(), (std::vector<std::string>{"00007", "65534"}));

  const std::string oldName = safe->Name.str();
  // ResetAll replaces the safe with a new, empty one and erases the old table.
  TWorkSafe::ResetAll(safe, sizeof(tLine), LineFields);
  ASSERT_TRUE(safe);
  EXPECT_EQ(safe->UsedRecs(), 0);
  EXPECT_FALSE(InWorkDatabase(oldName)) << "the old safe is erased";

  std::unique_ptr<TWorkSafe> none;
  // Reset of an empty pointer does nothing, while ResetAll of one creates a safe.
  TWorkSafe::Reset(none, 7);
  EXPECT_FALSE(none);
  TWorkSafe::ResetAll(none, sizeof(tLine), LineFields);
  ASSERT_TRUE(none) << "a safe that was none is created";
  EXPECT_EQ(none->UsedRecs(), 0);
}

TEST_F(WorkSafeTest, FreeKeepsTheFileAndFreeAndEraseErasesIt) {
  const std::string name = safe->Name.str();
  ASSERT_TRUE(Put(1, "x"));
  // Free empties the pointer but keeps the table; a second Free of the empty pointer does nothing.
  TWorkSafe::Free(safe);
  EXPECT_FALSE(safe);
  EXPECT_TRUE(InWorkDatabase(name));
  TWorkSafe::Free(safe);
  EXPECT_FALSE(safe);

  safe = TWorkSafe::Create(sizeof(tLine), LineFields);
  ASSERT_TRUE(safe);
  const std::string erased = safe->Name.str();
  // FreeAndErase removes both the table and any file named after the safe under the world root; a
  // second call does nothing.
  TWorkSafe::FreeAndErase(safe);
  EXPECT_FALSE(safe);
  EXPECT_FALSE(InWorkDatabase(erased));
  EXPECT_FALSE(fs::exists(tTempWorld::root + "/" + erased));
  TWorkSafe::FreeAndErase(safe);
  EXPECT_FALSE(safe);
  EXPECT_TRUE(ui.log.empty());
}

}  // namespace
}  // namespace qir
