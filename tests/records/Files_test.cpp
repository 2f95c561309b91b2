/*
 * Tests the record-file layer against its SQLite storage: structure checks, open modes, key walks,
 * record reads and writes, packed records, table and record locks, changes over several tables,
 * windows kept back inside a change, faults of outside input, and several processes at once. A
 * packed test record tTestRec and the two-key file tTestFile are shared by most tests, and
 * FilesTest gives each test a fresh data directory and a fake window whose log, wait count and
 * report lines the tests inspect. tStation opens a second connection to the same directory and
 * plays another station, writing raw SQL into the table's W_INDEX_*, W_LOCKREC and field columns.
 * For the multi-process tests, the disabled FilesChild test runs as a child process in a named
 * role, and parent and child coordinate through marker files in the data directory.
 */
#include "records/Files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <iostream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "base/Cp1250.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "records/Engine.h"
#include "records/Errors.h"
#include "records/Paths.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FakeUi.h"
#include "tests/support/Station.h"
#include "tests/support/TempWorld.h"
#include "tests/support/TestProgram.h"

namespace qir {
namespace {

namespace fs = std::filesystem;
using test::tFakeUi;
using test::WaitExit;
using test::WaitForFile;
using test::tStation;
using test::tTempWorld;
using test::tTerminated;

// A wait window answered by the other station committing its change at the
// given wait.
struct tReleasingUi : tFakeUi {
  // Holds the station by reference, so the station must outlive this window object; the tests
  // construct it after the station in the same scope.
  tReleasingUi(tStation& station, int atWait) : station(station), atWait(atWait) {}
  bool WaitForFileAccess(std::string_view text, std::string_view line, bool esc) override {
    // The base call counts this wait, so waits here is the number of earlier windows: atWait 0
    // commits at the first window and 1 at the second, which is why the busy-database test expects
    // two waits.
    if (waits == atWait) station.Exec("COMMIT");
    // Delegating keeps the log line, the wait count and any scripted Esc answer exactly as a plain
    // fake window gives them.
    return tFakeUi::WaitForFileAccess(text, line, esc);
  }
  tStation& station;
  int atWait;
};

// Every process of the test runs in its own temporary folder, which is also
// its work directory (error journal, work database).
// A child process works inside its parent's folder, so that one killed on
// purpose leaves nothing behind.
std::string WorldPattern() {
  // Spawn passes this variable to child processes so that their folders nest inside the parent's
  // root; a process started directly falls back to /tmp.
  const char* parent = std::getenv("QIR_TEST_PARENT_ROOT");
  return std::string(parent ? parent : "/tmp") + "/qir-files-XXXXXX";
}
QIR_FILE_ENVIRONMENT(new tTempWorld(WorldPattern()));

// Builds a new directory under the process root, named by prefix, process id and steady-clock tick
// count, so repeated calls in one test (one per loop case) and concurrent child processes get
// distinct folders.
std::string NewDir(const std::string& name) {
  const std::string dir = tTempWorld::root + "/" + name + std::to_string(::getpid()) + "_" +
                          std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
  fs::create_directories(dir);
  // The trailing slash lets callers append file names directly, as in dir + "go" or dir +
  // kDirDatabaseName.
  return dir + "/";
}

#pragma pack(push, 1)
struct tTestRec {
  str10 Code;      // STR10, key 1 (unique)
  ShortStr<20> Nazev;  // STR20, key 2 (duplicates)
  std::int32_t Amount;
  double Price;
  std::uint8_t Flag;
  std::uint16_t Count;
  // Four bytes, because the structure check counts INTEGER as four (see the "integer counts four
  // bytes" row of RefusesBadDefinitions).
  std::int32_t Small;  // INTEGER
  float Rate;
  std::uint8_t Byte;
};
#pragma pack(pop)
// 11 + 21 + 4 + 8 + 1 + 2 + 4 + 4 + 1 = 56 bytes; each text takes one length byte more than its
// room.
static_assert(sizeof(tTestRec) == 11 + 21 + 4 + 8 + 1 + 2 + 4 + 4 + 1);

// Value-initialising zeroes every byte, so the fields a test leaves unset and the bytes after each
// text read as zero.
tTestRec Rec(std::string_view code, std::string_view name, std::int32_t amount = 0) {
  tTestRec r{};
  r.Code = code;
  r.Nazev = name;
  r.Amount = amount;
  return r;
}

// The record file of the tests: two keys over code and name.
class tTestFile : public tSoubor {
 public:
  // The directory and table name are fixed at construction. The public knobs below are read by
  // DefineFile during Init, so tests set them before calling Init.
  explicit tTestFile(std::string dir, std::string name = "TEST2024") : dir_(std::move(dir)), name_(std::move(name)) {}
  // A count above two adds key columns of length 20, whose values come from the base BuildKey; 0
  // gives a keyless file.
  int keyCount = 2;
  int extraFields = 0;  // data fields beyond the record (a different structure)
  bool withNote = false;  // a memo field after them
  bool packed = false;    // PackFields
  std::string fieldPrefix;  // before every field name
  bool keyFieldsKnown = false;  // KeyReadsField names the fields of the keys
  // Becomes key 1's Duplicates value: 0 keeps Code unique, and 1 lets records share a code, as in
  // the DUPS2024 tests.
  std::uint8_t uniqueFirst = 0;

  void DefineFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                  tKeyTable& keys) override {
    // The base definition runs first, so every value assigned after it replaces what it set.
    DefineNoFile(name, description, recordLength, keyCount, keys);
    YearDir = dir_;
    name = name_;
    description = "Zkušební soubor"_w;
    // With 300 extra fields and a memo, as in the packed test, the record length is 56 + 4 * 300 +
    // 4 = 1260 bytes.
    recordLength = static_cast<std::int32_t>(sizeof(tTestRec)) + 4 * extraFields + (withNote ? 4 : 0);
    if (packed) PackFields();
    keyCount = static_cast<std::uint8_t>(this->keyCount);
    // Key 1 covers the 10-character Code and every further key the 20-character name room. The
    // loop stops at 9, the most keys CheckStructure accepts.
    for (int k = 1; k <= this->keyCount && k <= 9; ++k) keys[k].Length = k == 1 ? 10 : 20;
    keys[1].Duplicates = uniqueFirst;
    // Key 2 takes duplicates, so the two "beta" names of WalkTest can both be stored; they are
    // walked by record number.
    keys[2].Duplicates = 1;
    // The field order mirrors tTestRec. fieldPrefix lets a copy table such as COPY2024 hold the
    // same fields as K_Code, K_Nazev and so on.
    AddField(fieldPrefix + "Code", "STR10");
    AddField(fieldPrefix + "Nazev", "STR20");
    AddField(fieldPrefix + "Amount", "LONGINT");
    AddField(fieldPrefix + "Price", "DOUBLE");
    AddField(fieldPrefix + "Flag", "BOOLEAN");
    AddField(fieldPrefix + "Count", "WORD");
    AddField(fieldPrefix + "Small", "INTEGER");
    AddField(fieldPrefix + "Rate", "SINGLE");
    AddField(fieldPrefix + "Byte", "BYTE");
    // Extra fields carry no prefix and follow the nine record fields, matching the 4-byte slots
    // that the packed test appends to its buffer.
    for (int i = 0; i < extraFields; ++i) AddField("Extra" + std::to_string(i), "LONGINT");
    if (withNote) AddField("Note", "ANSISTRING");
  }
  // Key values are collation keys padded to the key length. For example, the name "alfa" under key
  // 2 yields "ALFA" followed by 16 blanks, as NextKeyRunsOffTheEndAndStartsAgain expects.
  Str BuildKey(std::int16_t index, const void* source) override {
    const auto* r = static_cast<const tTestRec*>(source);
    if (index == 1) return CollationKey(r->Code, 10);
    if (index == 2) return CollationKey(r->Nazev, 20);
    return tSoubor::BuildKey(index, source);
  }
  // Without keyFieldsKnown, every field is reported as read by every key. With it, only Code feeds
  // key 1 and only Nazev feeds the other keys, under the same prefix the fields were added with.
  bool KeyReadsField(std::int16_t index, std::string_view field) override {
    return !keyFieldsKnown || field == fieldPrefix + (index == 1 ? "Code" : "Nazev");
  }

 private:
  std::string dir_, name_;
};

// Walks one index from start to end and returns the codes in that order; index 0 is record-number
// order. The walk leaves the end-of-walk error in ErrorNumber.
std::vector<std::string> WalkCodes(tSoubor& f, int index) {
  std::vector<std::string> codes;
  std::int32_t n = 0;
  Str key;
  // Clearing first makes the walk start at the first key, wherever an earlier step left the
  // position.
  f.ClearKey(index);
  tTestRec r{};
  while (f.NextKey(index, n, key)) {
    f.GetRec(n, &r);
    codes.push_back(ToUtf8(r.Code));
  }
  return codes;
}

// Each test of this fixture gets its own data directory and a fake window whose log, wait counts
// and report lines it checks.
class FilesTest : public ::testing::Test {
 protected:
  // Declared before dir, so it is built before any member file opens and destroyed after the files
  // of derived fixtures.
  tFakeUi ui;
  std::string dir = NewDir("data");

  // ASSERT_TRUE inside a helper returns only from the helper: the caller goes on, but the test is
  // already marked failed.
  void Fill(tTestFile& f, const std::vector<std::pair<std::string, std::string>>& rows) {
    for (const auto& [code, name] : rows) {
      tTestRec r = Rec(FromUtf8(code), FromUtf8(name));
      std::int32_t n = 0;
      ASSERT_TRUE(f.AddRec(n, &r));
    }
  }
};

// ---------------------------------------------------------------------------
// Structure

TEST(CheckStructureTest, RefusesBadDefinitions) {
  // One row per refused definition plus one sound row; error 0 with an empty message marks the
  // sound case.
  struct Row {
    const char* name;
    std::vector<std::pair<const char*, const char*>> fields;
    int keyCount;
    int zeroKey;  // a key of length 0
    int recordLength;
    int error;
    const char* message;  // UTF-8
  };
  // In the sound row the length is 11 + 4 + 4 + 16 = 35: STR10 takes 11 bytes, INTEGER 4,
  // ANSISTRING 4 and DIC_STR 16.
  const Row rows[] = {
      {"no fields", {}, 0, 0, 0, 9900, "Není definována struktura."},
      {"unknown type", {{"A", "CHAR"}}, 0, 0, 1, 9901, "Chybný typ [CHAR]."},
      {"length not a number", {{"A", "STRX"}}, 0, 0, 1, 9902,
       "Chybný typ řetězce - délku nelze převést na číslo [STRX]."},
      {"length out of range", {{"A", "STR256"}}, 0, 0, 1, 9903, "Chybný typ řetězce - délka mimo rozsah 1-255 [STR256]."},
      {"ten keys", {{"A", "BYTE"}}, 10, 0, 1, 9904, "Počet klíčů souboru je větší než 9."},
      {"key 3 of length 0", {{"A", "BYTE"}}, 3, 3, 1, 9905, "Délka 3. klíče je mimo povolený rozsah."},
      {"integer counts four bytes", {{"A", "INTEGER"}}, 0, 0, 2, 9906,
       "Nesoulad struktury a datové podpory.\r\n\r\nDélka záznamu (record): 2\r\nDélka záznamu datové podpory (soubor): 4"},
      {"sound", {{"A", "STR10"}, {"B", "INTEGER"}, {"C", "ANSISTRING"}, {"D", "DIC_STR"}}, 1, 0, 11 + 4 + 4 + 16, 0, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    tFieldList fields;
    for (auto [n, t] : row.fields) fields.push_back({n, t});
    tKeyTable keys{};
    // All nine keys get length 5 except the one the row names. zeroKey 0 matches no key, since k
    // starts at 1.
    for (int k = 1; k <= 9; ++k) keys[k].Length = k == row.zeroKey ? 0 : 5;
    // Starting at -1 shows that CheckStructure writes both outputs, even for a sound definition.
    std::int32_t count = -1, error = -1;
    Str message;
    bool ok = false;
    const bool sound = CheckStructure(fields, row.keyCount, count, message, error, ok, row.recordLength, keys);
    // A definition is sound exactly when the row expects error 0, and the ok output must agree
    // with the returned result.
    EXPECT_EQ(sound, row.error == 0);
    EXPECT_EQ(ok, sound);
    EXPECT_EQ(error, row.error);
    EXPECT_EQ(ToUtf8(message), row.message);
  }
}

// 249 BYTE fields plus one STRING. STRING is rewritten to STR255, which takes 256 bytes, hence a
// record length of 249 + 256.
TEST(CheckStructureTest, RewritesAliasesAndWarnsAboutTooManyItems) {
  tFakeUi ui;
  tFieldList fields;
  for (int i = 0; i < 249; ++i) fields.push_back({"F" + std::to_string(i), "BYTE"});
  fields.push_back({"S", "STRING"});
  tKeyTable keys{};
  for (auto& k : keys) k.Length = 5;
  std::int32_t count = 0, error = 0;
  Str message;
  bool ok = false;
  // 250 fields and 4 keys make 254 items, and the warning asks to drop 1. The check still returns
  // true and shows exactly one window.
  EXPECT_TRUE(CheckStructure(fields, 4, count, message, error, ok, 249 + 256, keys));
  EXPECT_EQ(count, 250);
  EXPECT_EQ(fields.back().TypeName, "STR255");
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_NE(ui.log[0].find("Vaše struktura obsahuje 254 položek."), std::string::npos) << ui.log[0];
  EXPECT_NE(ui.log[0].find("Počet prvků snižte o 1 !"), std::string::npos) << ui.log[0];
}

TEST_F(FilesTest, AddFieldCleansNameAndTypeName) {
  tTestFile f(dir);
  // The name has a tab and a blank after it, and the type name has an inner blank and is in lower
  // case.
  f.AddField("Nazev\t ", "str 30");
  ASSERT_EQ(f.Fields.size(), 1u);
  EXPECT_EQ(f.Fields[0].Name, "Nazev");
  EXPECT_EQ(f.Fields[0].TypeName, "STR30");
}

// ---------------------------------------------------------------------------
// Opening

TEST_F(FilesTest, OpenModes) {
  const std::string db = dir + std::string(kDirDatabaseName);
  {
    SCOPED_TRACE("mode 0 defines and touches nothing");
    tTestFile f(dir);
    EXPECT_TRUE(f.Init(0, 0));
    EXPECT_TRUE(f.Defined);
    EXPECT_FALSE(f.Opened);
    // kDirDatabaseName is the one database of the directory; its absence shows that mode 0 touched
    // no storage.
    EXPECT_FALSE(fs::exists(db));
  }
  {
    SCOPED_TRACE("mode 1 on a missing file");
    tTestFile f(dir);
    EXPECT_FALSE(f.Init(1, 0));
    EXPECT_FALSE(f.Opened);
    EXPECT_FALSE(fs::exists(db));
    // A failed mode-1 open leaves nothing behind in the directory and shows no window.
    EXPECT_TRUE(fs::is_empty(dir));
    EXPECT_TRUE(ui.log.empty());
  }
  {
    SCOPED_TRACE("mode 2 creates");
    tTestFile f(dir);
    ASSERT_TRUE(f.Init(2, 0));
    EXPECT_TRUE(f.Opened);
    EXPECT_EQ(f.FieldCount, 9);
    Fill(f, {{"A", "x"}, {"B", "y"}});
  }
  {
    SCOPED_TRACE("mode 1 opens the existing file");
    tTestFile f(dir);
    ASSERT_TRUE(f.Init(1, 0));
    EXPECT_EQ(f.UsedRecs(), 2);
  }
  {
    SCOPED_TRACE("mode 3 empties it");
    tTestFile f(dir);
    ASSERT_TRUE(f.Init(3, 0));
    EXPECT_EQ(f.UsedRecs(), 0);
  }
  // None of the five opens showed a window, including the failed one.
  EXPECT_TRUE(ui.log.empty());
}

TEST_F(FilesTest, StructureMismatchAtOpenIsFatal) {
  {
    // The table is first created with 3 keys and the 9 record fields.
    tTestFile f(dir);
    f.keyCount = 3;
    ASSERT_TRUE(f.Init(2, 0));  // 3 keys, 9 data columns
  }
  tTestFile f(dir);
  f.keyCount = 3;
  // Two extra fields make the definition 3 keys + 11 fields, while the stored table has 3 + 9 = 12
  // columns; the message reports 12 as the actual count.
  f.extraFields = 2;  // the definition says 11
  // The mismatch ends the program through the fatal report, which surfaces here as tTerminated.
  EXPECT_THROW(f.Init(1, 0), tTerminated);
  EXPECT_EQ(f.ErrorNumber, 101);
  EXPECT_EQ(ToUtf8(f.Message), "Nesoulad struktur.\r\n\r\nOčekávaný počet položek: 3+11\r\nSkutečný počet položek: 12");
  ASSERT_GE(ui.fatalLines.size(), 7u);
  EXPECT_EQ(ui.fatalLines[1], "INIT OpenFile");
  EXPECT_EQ(ui.fatalLines[2], ToUtf8(f.GetFileName()));
  EXPECT_EQ(ui.fatalLines[6], ToUtf8(f.Message));
}

TEST_F(FilesTest, ConstructorsAndNames) {
  {
    SCOPED_TRACE("InitInDir with a missing directory");
    tTestFile f("");
    // A directory that does not exist fails without any window, even in create mode.
    EXPECT_FALSE(f.InitInDir(dir + "missing", 2, 0));
    EXPECT_TRUE(ui.log.empty());
  }
  {
    SCOPED_TRACE("InitInDir refuses a directory too long for a path and names it");
    tTestFile f("");
    // A directory of 266 characters; the window shows only the first 100 of them, followed by
    // "...".
    const std::string longDir = "/data/" + std::string(260, 'x');
    EXPECT_FALSE(f.InitInDir(longDir, 2, 0));
    EXPECT_FALSE(f.Ok);
    EXPECT_EQ(ui.log, std::vector<std::string>{"CHYBA: Cesta k datovému souboru je příliš dlouhá: | " +
                                               longDir.substr(0, 100) + "..."});
    ui.log.clear();
  }
  {
    SCOPED_TRACE("InitInDir names the file in the given directory");
    const std::string other = NewDir("other");
    tTestFile f("");
    // The directory is passed without its trailing slash, and the file name is still joined to it
    // with one.
    ASSERT_TRUE(f.InitInDir(other.substr(0, other.size() - 1), 2, 0));
    EXPECT_EQ(ToUtf8(f.GetFileName()), other + "TEST2024.DB");
    EXPECT_TRUE(fs::exists(other + std::string(kDirDatabaseName)));
  }
  {
    SCOPED_TRACE("QIR_PROGRAM_PATH is the program directory");
    tTestFile f("");
    // The marker name stands for the program's own directory; mode 0 lets the name be checked
    // without opening anything there.
    ASSERT_TRUE(f.InitInDir("QIR_PROGRAM_PATH", 0, 0));
    EXPECT_EQ(f.GetFileName(), GetProgramDir() + "TEST2024.DB");
  }
  {
    SCOPED_TRACE("InitInCodeDir restores the fiscal-year name");
    fs::create_directories(dir + "2023");
    // "missing/" names a directory that does not exist, so only the empty suffix opens. The code
    // directory 2023 exists only under dir.
    for (const char* path : {"missing/", ""}) {
      str4 year = "2024";
      // A file whose table name follows the fiscal year: it records the year seen during
      // DefineFile and names itself TEST followed by that year.
      struct tYearFile : tTestFile {
        using tTestFile::tTestFile;
        str4* year = nullptr;
        Str seen;
        void DefineFile(Str& n, Str& d, std::int32_t& l, std::uint8_t& k, tKeyTable& t) override {
          tTestFile::DefineFile(n, d, l, k, t);
          seen = *year;
          n = "TEST" + *year;
        }
      } f("");
      f.year = &year;
      // DefineFile sees 2023, and the caller's variable is back at 2024 afterwards, on success and
      // on failure alike.
      const bool ok = f.InitInCodeDir("2023", year, std::string(dir) + path, 2, 0);
      EXPECT_EQ(ok, *path == 0);
      EXPECT_EQ(year, "2024");
      if (ok) {
        EXPECT_EQ(f.seen, "2023");
        EXPECT_EQ(ToUtf8(f.GetFileName()), dir + "2023/TEST2023.DB");
      }
    }
  }
  {
    // Regression: the path was cut to 255 characters with the code, so the
    // file was opened (and created) in the directory that the cut part named.
    SCOPED_TRACE("InitInCodeDir refuses a path that does not fit with the code");
    std::string cut = dir;
    // Cut to 254 characters, so appending "/deeper/" pushes the path past what fits together with
    // the code directory.
    cut.resize(254, 'c');
    fs::create_directories(cut);
    const std::string path = cut + "/deeper/";
    str4 year = "2024";
    tTestFile f("");
    EXPECT_FALSE(f.InitInCodeDir("2023", year, path, 2, 0));
    EXPECT_FALSE(f.Ok);
    EXPECT_EQ(year, "2024");
    EXPECT_EQ(ui.log, std::vector<std::string>{"CHYBA: Cesta k datovému souboru je příliš dlouhá: | " +
                                               path.substr(0, 100) + "..."});
    // Nothing was created under the cut directory, so no file was opened under the shorter path.
    EXPECT_TRUE(fs::is_empty(cut));
    ui.log.clear();
  }
}

TEST_F(FilesTest, ExclusiveOpens) {
  // Kept open shared through the first two blocks, so the exclusive opens there must fail against
  // it.
  tTestFile shared(dir);
  ASSERT_TRUE(shared.Init(2, 0));
  {
    SCOPED_TRACE("exclusive while open shared, one attempt");
    tTestFile f(dir);
    // Mode 4 asks for exclusive use; wait mode 1 tries once, so no window is shown.
    EXPECT_FALSE(f.Init(4, 1));
    EXPECT_EQ(f.ErrorNumber, 10140);
    EXPECT_EQ(ToUtf8(f.Message), "Soubor je otevřen jiným uživatelem.\r\nTable is busy.");
    EXPECT_EQ(ui.waits, 0);
  }
  {
    SCOPED_TRACE("exclusive with wait mode 0 waits and Esc breaks");
    // The first window is not broken and the second is, hence two waits before mode 5 gives up.
    ui.waitBreaks = {false, true};
    tTestFile f(dir);
    EXPECT_FALSE(f.Init(5, 0));
    EXPECT_EQ(f.ErrorNumber, 10140);
    EXPECT_EQ(ui.waits, 2);
    EXPECT_NE(ui.log.back().find("Čekám na přístup do souboru při jeho otevření (BtOpenFileBlock)."), std::string::npos);
  }
  // Once the shared holder closes, an exclusive open succeeds; a shared open is then refused with
  // its own error.
  shared.Done();
  tTestFile exclusive(dir);
  ASSERT_TRUE(exclusive.Init(4, 1));
  {
    SCOPED_TRACE("shared while open exclusively");
    tTestFile f(dir);
    EXPECT_FALSE(f.Init(1, 1));
    EXPECT_EQ(f.ErrorNumber, 10355);
    EXPECT_EQ(ToUtf8(f.Message), "Soubor je exkluzívně otevřen jiným uživatelem.\r\nTable is busy.");
  }
  exclusive.Done();
  tTestFile again(dir);
  // After the exclusive holder closes, a plain open succeeds again.
  EXPECT_TRUE(again.Init(1, 1));
}

// ---------------------------------------------------------------------------
// Keys and walks

class WalkTest : public FilesTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(f.Init(2, 0));
    Fill(f, {{"C", "beta"}, {"A", "alfa"}, {"E", "delta"}, {"B", "beta"}, {"D", "gama"}});
  }
  tTestFile f{dir};
  std::int32_t n = 0;
  Str key;
};

TEST_F(WalkTest, NextKeyRunsOffTheEndAndStartsAgain) {
  // Key 2 order is A, C, B, E, D: the two BETA records C and B follow their record numbers 1 and
  // 4.
  EXPECT_EQ(WalkCodes(f, 2), (std::vector<std::string>{"A", "C", "B", "E", "D"}));
  EXPECT_EQ(f.ErrorNumber, 10250);
  EXPECT_EQ(ToUtf8(f.Message), "Není další záznam dle klíče.");
  // The walk that ran off the end starts again at the first key, record 2 "ALFA", without a
  // ClearKey.
  ASSERT_TRUE(f.NextKey(2, n, key));
  EXPECT_EQ(n, 2);
  EXPECT_EQ(key, "ALFA                ");
  // Index 0 gives insertion order, the record numbers 1 to 5.
  EXPECT_EQ(WalkCodes(f, 0), (std::vector<std::string>{"C", "A", "E", "B", "D"}));
  EXPECT_TRUE(ui.log.empty());
}

// The steps run in order on one shared position, so each row's expectation depends on where the
// previous step left the walk.
TEST_F(WalkTest, PositioningTable) {
  struct Step {
    const char* name;
    char op;  // c ClearKey, n NextKey, p PrevKey, f FindKey, r FindRec, s SearchKey
    int index;
    const char* key;
    bool ok;
    int error;
    std::int32_t recNo;
    const char* keyOut;
    const char* read = nullptr;  // FindRec: the code of the record read ("-": the buffer untouched)
  };
  // For example, searching "BB" under key 1 lands on C (record 1), the first key greater than it,
  // and returns that key padded to 10. A search for "F" passes every key and leaves n as it was.
  const Step steps[] = {
      {"prev after clear gives the last", 'c', 1, "", true, 0, 0, nullptr},
      {"", 'p', 1, "", true, 0, 3, "E         "},
      {"find then next gives the one after", 'f', 1, "B", true, 0, 4, nullptr},
      {"", 'n', 1, "", true, 0, 1, "C         "},
      {"find of a missing key", 'f', 1, "BB", false, 10200, 1, nullptr},
      {"search between two keys gives the greater, padded", 's', 1, "BB", true, 0, 1, "C         "},
      {"search at an exact key", 's', 2, "GAMA", true, 0, 5, "GAMA                "},
      {"search past every key", 's', 1, "F", false, 10210, 5, nullptr},
      {"after a failed search the walk is past the end", 'n', 1, "", false, 10250, 5, nullptr},
      {"and then starts again", 'n', 1, "", true, 0, 2, "A         "},
      {"before the first", 'p', 1, "", false, 10260, 2, nullptr},
      {"then prev gives the last", 'p', 1, "", true, 0, 3, "E         "},
      {"search past every key again", 's', 1, "F", false, 10210, 3, nullptr},
      {"a step back from there gives the last", 'p', 1, "", true, 0, 3, "E         "},
      {"record-number search past the last", 's', 0, "99", false, 10210, 3, nullptr},
      {"record-number search beyond the range of numbers", 's', 0, "99999999999999999999", false, 10210, 3,
       nullptr},
      {"a step back gives the highest number", 'p', 0, "", true, 0, 5, "5"},
      {"record-number index by text", 'f', 0, "4", true, 0, 4, nullptr},
      {"", 'n', 0, "", true, 0, 5, "5"},
      {"equal keys walk by record number", 'f', 2, "BETA", true, 0, 1, nullptr},
      {"", 'n', 2, "", true, 0, 4, "BETA                "},
      {"find and read", 'r', 1, "D", true, 0, 5, nullptr, "D"},
      {"find and read stands where find would", 'n', 1, "", true, 0, 3, "E         "},
      {"find and read of a missing key", 'r', 1, "DD", false, 10200, 3, nullptr, "-"},
      {"find and read of equal keys takes the first record", 'r', 2, "BETA", true, 0, 1, nullptr, "C"},
      {"", 'n', 2, "", true, 0, 4, "BETA                "},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    bool ok = false;
    // The key variable is reset from the row before each step: SearchKey reads it, and the walk
    // steps overwrite it with the key they reach.
    key = s.key;
    switch (s.op) {
      case 'c':
        ok = f.ClearKey(s.index);
        break;
      case 'n':
        ok = f.NextKey(s.index, n, key);
        break;
      case 'p':
        ok = f.PrevKey(s.index, n, key);
        break;
      case 'f':
        ok = f.FindKey(s.index, n, s.key);
        break;
      case 'r': {
        // The buffer starts with code "-", so a miss that leaves it untouched shows up as "-".
        tTestRec r = Rec("-", "");
        ok = f.FindRec(s.index, n, s.key, &r);
        EXPECT_EQ(ToUtf8(r.Code), s.read);
        break;
      }
      case 's':
        ok = f.SearchKey(s.index, n, key);
        break;
    }
    EXPECT_EQ(ok, s.ok);
    EXPECT_EQ(f.ErrorNumber, s.error);
    // ClearKey reports no position, so n is not checked after it.
    if (s.op != 'c') {
      EXPECT_EQ(n, s.recNo);
    }
    // A null keyOut skips the key check, as for the find steps, which return no key.
    if (s.keyOut) {
      EXPECT_EQ(key, s.keyOut);
    }
  }
  EXPECT_TRUE(ui.log.empty());
}

// Regression: deleting the record a walk stood on sent the next step of the
// walk back to the first record, so the records before it were visited again.
TEST_F(WalkTest, WalkGoesOnAfterDeletingTheCurrentRecord) {
  // Each case deletes the records named in deleted as the walk meets them. visited must still list
  // all five records once, in index order, so a deletion must not move the walk back.
  struct Case {
    const char* name;
    int index;
    bool forward;
    const char* deleted;  // codes deleted when the walk meets them
    const char* visited;  // codes the walk meets, in order
  };
  const Case cases[] = {
      {"forward by code", 1, true, "B", "ABCDE"},
      {"forward by name, equal names", 2, true, "CB", "ACBED"},
      {"backward by code", 1, false, "DC", "EDCBA"},
      {"forward by record number", 0, true, "A", "CAEBD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Mode 3 gives each case an emptied table, so the deletions of one case do not reach the next.
    tTestFile g(dir, "WALK2024");
    ASSERT_TRUE(g.Init(3, 0));
    Fill(g, {{"C", "beta"}, {"A", "alfa"}, {"E", "delta"}, {"B", "beta"}, {"D", "gama"}});
    std::string visited;
    g.ClearKey(c.index);
    // guard caps the walk at 20 steps, so a walk that revisits records ends with a wrong visited
    // string instead of looping.
    for (int guard = 0; guard < 20 && (c.forward ? g.NextKey(c.index, n, key) : g.PrevKey(c.index, n, key));
         ++guard) {
      tTestRec r{};
      ASSERT_TRUE(g.GetRec(n, &r));
      visited += std::string(r.Code);
      if (std::string_view(c.deleted).find(std::string_view(r.Code)) != std::string_view::npos) {
        ASSERT_TRUE(g.DeleteRec(n));
      }
    }
    EXPECT_EQ(visited, c.visited);
    // Every code listed in deleted was met and removed exactly once.
    EXPECT_EQ(g.UsedRecs(), 5 - static_cast<int>(std::string_view(c.deleted).size()));
  }
}

// A walk reads rows ahead; a step must still give what a fresh query gives
// when the file changed after the walk began: changed by another station, by
// another object of this process, or by another object inside the change the
// walk runs in.
TEST_F(FilesTest, WalkStepAfterAChangeGivesWhatAFreshQueryGives) {
  // Each case starts from B, D, F and H with the walk standing on B; rest is what the walk meets
  // from there on.
  struct Case {
    const char* name;
    const char* sql;                     // the other station's change
    std::function<void(tTestFile&)> own;  // the same through another object
    const char* rest;                     // the codes the walk meets after B
  };
  auto add = [](const char* code) {
    return [code](tTestFile& g) {
      tTestRec r = Rec(code, "");
      std::int32_t n = 0;
      ASSERT_TRUE(g.AddRec(n, &r));
    };
  };
  auto find = [](tTestFile& g, const char* code) {
    std::int32_t n = 0;
    EXPECT_TRUE(g.FindKey(1, n, code));
    return n;
  };
  auto recode = [&](const char* from, const char* to) {
    return [=](tTestFile& g) {
      std::int32_t n = find(g, from);
      tTestRec r = Rec(to, "");
      ASSERT_TRUE(g.PutRec(n, &r));
    };
  };
  // The raw rows give key 1 the code's bytes without padding and key 2 an empty blob, as the layer
  // stores a record with an empty name.
  const Case cases[] = {
      {"a record inserted ahead of the position",
       "INSERT INTO TEST2024 (W_INDEX_01, W_INDEX_02, Code) VALUES (CAST('C' AS BLOB), x'', 'C')", add("C"), "CDFH"},
      {"a record inserted behind the position",
       "INSERT INTO TEST2024 (W_INDEX_01, W_INDEX_02, Code) VALUES (CAST('A' AS BLOB), x'', 'A')", add("A"), "DFH"},
      {"the next record deleted", "DELETE FROM TEST2024 WHERE Code='D'",
       [&](tTestFile& g) { ASSERT_TRUE(g.DeleteRec(find(g, "D"))); }, "FH"},
      {"the next record's key rewritten past the others",
       "UPDATE TEST2024 SET Code='Z', W_INDEX_01=CAST('Z' AS BLOB) WHERE Code='D'", recode("D", "Z"), "FHZ"},
      {"the next record's key rewritten behind the position",
       "UPDATE TEST2024 SET Code='A', W_INDEX_01=CAST('A' AS BLOB) WHERE Code='D'", recode("D", "A"), "FH"},
  };
  // The same five changes come from another connection, from another object of this process, or
  // from another object while the walk runs inside an open change.
  enum class tBy { Station, Object, ObjectInTheChange };
  for (const tBy by : {tBy::Station, tBy::Object, tBy::ObjectInTheChange}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (by == tBy::Station  ? ", by another station"
                                          : by == tBy::Object ? ", through another object"
                                                              : ", through another object inside the walk's change"));
      const std::string d = NewDir("walk");
      // f walks and g writes; both objects open the same table.
      tTestFile f(d), g(d);
      ASSERT_TRUE(f.Init(2, 0));
      ASSERT_TRUE(g.Init(2, 0));
      Fill(f, {{"B", ""}, {"D", ""}, {"F", ""}, {"H", ""}});
      std::optional<tChange> change;
      if (by == tBy::ObjectInTheChange) change.emplace();
      std::int32_t n = 0;
      Str key;
      f.ClearKey(1);
      // The first step reads ahead, and the change below comes after it.
      ASSERT_TRUE(f.NextKey(1, n, key));
      EXPECT_EQ(key, "B         ");
      if (by == tBy::Station) {
        tStation other(d);  // waits for the walk's read to end (a bounded time)
        other.Exec(c.sql);
      } else {
        c.own(g);
      }
      std::string rest;
      // guard stops a walk that loops after 10 steps.
      for (int guard = 0; guard < 10 && f.NextKey(1, n, key); ++guard) {
        tTestRec r{};
        ASSERT_TRUE(f.GetRec(n, &r));
        rest += std::string(r.Code);
      }
      EXPECT_EQ(rest, c.rest);
      // The walk must end by running off the end, not with some other error.
      EXPECT_EQ(f.ErrorNumber, kPastLastRecord);
      if (change) {
        EXPECT_TRUE(change->Commit());
      }
    }
  }
  EXPECT_TRUE(ui.log.empty());
}

// Rows a walk read ahead through the writing connection (inside a change that
// has written the directory) stay in use while other tables are written, and
// give way to a fresh query once its own table is written by any object,
// whatever the case of the name it opened the table by.
TEST_F(FilesTest, WalkInsideAWrittenChangeFollowsWritesIntoItsOwnTable) {
  auto add = [](const char* code) {
    return [code](tTestFile& g) {
      tTestRec r = Rec(code, "");
      std::int32_t n = 0;
      ASSERT_TRUE(g.AddRec(n, &r));
    };
  };
  auto del = [](const char* code) {
    return [code](tTestFile& g) {
      std::int32_t n = 0;
      ASSERT_TRUE(g.FindKey(1, n, code));
      ASSERT_TRUE(g.DeleteRec(n));
    };
  };
  struct Case {
    const char* name;
    bool ownTable;  // the write goes into the walked table (else into another one)
    std::function<void(tTestFile&)> write;
    const char* rest;  // the codes the walk meets after B
  };
  const Case cases[] = {
      {"a record inserted ahead of the position", true, add("C"), "CDFH"},
      {"the next record deleted", true, del("D"), "FH"},
      {"a record inserted into another table", false, add("C"), "DFH"},
      {"a record deleted from another table", false, del("D"), "DFH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string d = NewDir("walkw");
    // same opens the walked table under a lower-case name, and other opens a second table of the
    // same directory.
    tTestFile f(d), same(d, "test2024"), other(d, "OTHER2024");
    ASSERT_TRUE(f.Init(2, 0));
    ASSERT_TRUE(other.Init(2, 0));
    ASSERT_TRUE(same.Init(2, 0));
    Fill(f, {{"B", ""}, {"D", ""}, {"F", ""}, {"H", ""}});
    Fill(other, {{"B", ""}, {"D", ""}});
    // The change stays open for the whole case, so nothing written through it is committed.
    tChange change;
    add("Z")(other);  // the change holds the directory: reads go through it
    std::int32_t n = 0;
    Str key;
    f.ClearKey(1);
    ASSERT_TRUE(f.NextKey(1, n, key));
    EXPECT_EQ(key, "B         ");
    // ownTable picks the writer: either the walked table under its other name, or the other table,
    // which must leave the read-ahead rows in use.
    c.write(c.ownTable ? same : other);
    std::string rest;
    for (int guard = 0; guard < 10 && f.NextKey(1, n, key); ++guard) {
      tTestRec r{};
      ASSERT_TRUE(f.GetRec(n, &r));
      rest += std::string(r.Code);
    }
    EXPECT_EQ(rest, c.rest);
    EXPECT_EQ(f.ErrorNumber, kPastLastRecord);
  }
  EXPECT_TRUE(ui.log.empty());
}

// Another station changes a long file again and again while this one walks
// it forward and back, across the rows read ahead: every step gives the row
// that a fresh query of the other station gives at that moment.
TEST_F(FilesTest, LongWalkAmidChangesOfAnotherStationFollowsAFreshQuery) {
  // The 300 records below get the even four-digit codes 0000 to 0598 and are written in one
  // change, so they commit together.
  tTestFile f(dir);
  ASSERT_TRUE(f.Init(2, 0));
  {
    tChange change;
    for (int i = 0; i < 300; ++i) {
      char code[8];
      std::snprintf(code, sizeof code, "%04d", 2 * i);
      tTestRec r = Rec(code, "");
      std::int32_t n = 0;
      ASSERT_TRUE(f.AddRec(n, &r));
    }
    ASSERT_TRUE(change.Commit());
  }
  tStation other(dir);
  // A fixed seed makes the sequence of changes the same on every run.
  std::srand(17);
  for (const bool forward : {true, false}) {
    SCOPED_TRACE(forward ? "forward" : "backward");
    // The reference position starts before every row when walking forward (record number 0) and
    // after every row when walking backward (the largest record number).
    std::int32_t n = 0, lastPr = forward ? 0 : std::numeric_limits<std::int32_t>::max();
    Str key;
    // An empty key sorts before every key and a 0xFF byte after the digit codes, so the first
    // fresh query finds the first or the last row.
    std::string last = forward ? "" : "\xff";
    f.ClearKey(1);
    for (int step = 0; step < 1000; ++step) {
      // The other station acts at steps 4, 13, 22 and every ninth step after that.
      if (step % 9 == 4) {
        // Somewhere near the position or far from it, ahead or behind.
        char code[8];
        // A code from 0000 to 0599, so the odd codes do not exist at first.
        std::snprintf(code, sizeof code, "%04d", std::rand() % 600);
        switch (std::rand() % 3) {
          case 0:
            // OR IGNORE skips an insert of a code that already exists.
            other.Exec(std::string("INSERT OR IGNORE INTO TEST2024 (W_INDEX_01, W_INDEX_02, Code) VALUES (CAST('") +
                       code + "' AS BLOB), x'', '" + code + "')");
            break;
          case 1:
            // Deletes keys from the code up to the code followed by "5". With four-digit keys that
            // is the code alone; for 0120 the range 0120 to 01205 holds only 0120.
            other.Exec(std::string("DELETE FROM TEST2024 WHERE W_INDEX_01 >= CAST('") + code +
                       "' AS BLOB) AND W_INDEX_01 < CAST('" + code + "5' AS BLOB)");
            break;
          default:
            // Moves a record's code and key 7 further modulo 600, so 0596 becomes 0003; OR IGNORE
            // skips the move when the new key is taken.
            other.Exec(std::string("UPDATE OR IGNORE TEST2024 SET W_INDEX_01=CAST(printf('%04d', (CAST(Code AS INTEGER)+7) % 600) AS "
                                   "BLOB), Code=printf('%04d', (CAST(Code AS INTEGER)+7) % 600) WHERE Code='") +
                       code + "'");
        }
      }
      const bool ok = forward ? f.NextKey(1, n, key) : f.PrevKey(1, n, key);
      // The fresh query gives the row just after (forward) or just before (backward) the last one
      // in (key, record number) order, which is what the walk's step must return.
      const std::string next = forward ? "SELECT W_INDEX_PR, W_INDEX_01 FROM TEST2024 WHERE W_INDEX_01 > ?1 OR "
                                         "(W_INDEX_01 = ?1 AND W_INDEX_PR > ?2) ORDER BY W_INDEX_01, W_INDEX_PR LIMIT 1"
                                       : "SELECT W_INDEX_PR, W_INDEX_01 FROM TEST2024 WHERE W_INDEX_01 < ?1 OR "
                                         "(W_INDEX_01 = ?1 AND W_INDEX_PR < ?2) ORDER BY W_INDEX_01 DESC, W_INDEX_PR "
                                         "DESC LIMIT 1";
      sqlite3_stmt* q = nullptr;
      ASSERT_EQ(sqlite3_prepare_v2(other.db, next.c_str(), -1, &q, nullptr), SQLITE_OK);
      sqlite3_bind_blob(q, 1, last.data(), static_cast<int>(last.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int64(q, 2, lastPr);
      const bool found = sqlite3_step(q) == SQLITE_ROW;
      const std::int32_t freshPr = found ? sqlite3_column_int(q, 0) : 0;
      const std::string freshKey =
          found ? std::string(static_cast<const char*>(sqlite3_column_blob(q, 1)), sqlite3_column_bytes(q, 1)) : "";
      sqlite3_finalize(q);
      ASSERT_EQ(ok, found) << "step " << step;
      if (!ok) break;
      ASSERT_EQ(n, freshPr) << "step " << step;
      // Stored keys carry no trailing blanks, so the padded key is trimmed before the comparison.
      ASSERT_EQ(TrimRightStr(key).str(), freshKey) << "step " << step;
      // The reference moves to the row found, so the next fresh query continues from where the
      // walk stands.
      last = freshKey;
      lastPr = freshPr;
    }
  }
  EXPECT_TRUE(ui.log.empty());
}

// Key 1 orders by the windows-1250 bytes of the upper-cased code: Z 0x5A, Š 0x8A, Ž 0x8E, Č 0xC8,
// Ř 0xD8. This is not Czech alphabetical order.
TEST_F(FilesTest, IndexOrderIsWindows1250ByteOrderAndSeenAtOnceByAnotherObject) {
  tTestFile f(dir), g(dir);
  ASSERT_TRUE(f.Init(2, 0));
  ASSERT_TRUE(g.Init(2, 0));
  Fill(f, {{"Č", ""}, {"Z", ""}, {"Ř", ""}, {"Ž", ""}, {"Š", ""}});
  // g walks the records that f wrote, through its own object.
  EXPECT_EQ(WalkCodes(g, 1), (std::vector<std::string>{"Z", "Š", "Ž", "Č", "Ř"}));
  Fill(f, {{"A", ""}});
  // g counts the record that f added after g's walk, and finds it under number 6.
  EXPECT_EQ(g.UsedRecs(), 6);
  std::int32_t n = 0;
  EXPECT_TRUE(g.FindKey(1, n, "A"));
  EXPECT_EQ(n, 6);
}

// ---------------------------------------------------------------------------
// Records

TEST_F(FilesTest, RecordsRoundTripEveryFieldType) {
  tTestFile f(dir);
  ASSERT_TRUE(f.Init(2, 0));
  tTestRec r = Rec("Kód"_w, "Žluťoučký kůň"_w, -123456);
  r.Price = 1234.5;
  r.Flag = 7;  // any non-zero byte is true
  r.Count = 65535;
  r.Small = -32768;
  r.Rate = 0.25f;
  r.Byte = 255;
  std::int32_t n = 0;
  ASSERT_TRUE(f.AddRec(n, &r));
  EXPECT_EQ(n, 1);
  tTestRec back;
  // The 0xAB fill shows that GetRec writes every byte, including the bytes after each text.
  std::memset(static_cast<void*>(&back), 0xAB, sizeof back);
  ASSERT_TRUE(f.GetRec(n, &back));
  EXPECT_EQ(back.Code, r.Code);
  EXPECT_EQ(back.Nazev, r.Nazev);
  // The byte just past the code's text is zero, not the 0xAB fill.
  EXPECT_EQ(back.Code.data()[back.Code.size()], 0) << "bytes after the text are zero";
  EXPECT_EQ(back.Amount, -123456);
  EXPECT_EQ(back.Price, 1234.5);
  // The boolean comes back as 1, not the 7 written.
  EXPECT_EQ(back.Flag, 1);
  EXPECT_EQ(back.Count, 65535);
  EXPECT_EQ(back.Small, -32768);
  EXPECT_EQ(back.Rate, 0.25f);
  EXPECT_EQ(back.Byte, 255);
  tStation other(dir);
  // Texts are UTF-8 columns, keys the windows-1250 bytes of the collation key.
  std::string hex;
  // The hex form of the trimmed windows-1250 collation key, to match the W_INDEX_02 blob in SQL.
  for (unsigned char c : TrimRightStr(CollationKey(r.Nazev, 20))) hex += "0123456789ABCDEF"[c >> 4], hex += "0123456789ABCDEF"[c & 15];
  EXPECT_EQ(other.Value("SELECT COUNT(*) FROM TEST2024 WHERE Nazev='Žluťoučký kůň' AND W_INDEX_02=X'" + hex + "'"), 1);
  // "Kód" has 3 characters; the 7 blanks that pad it to 10 are not stored.
  EXPECT_EQ(other.Value("SELECT length(W_INDEX_01) FROM TEST2024"), 3) << "trailing blanks are not stored";
  // Plain ASCII and a text whose last letter alone is not ASCII go over alike.
  int code = 0;
  for (const char* name : {"Plain text 123", "Plain text ending \xC3\xBD"}) {
    SCOPED_TRACE(name);
    tTestRec plain = Rec("P" + std::to_string(++code), FromUtf8(name));
    std::int32_t at = 0;
    ASSERT_TRUE(f.AddRec(at, &plain));
    std::memset(static_cast<void*>(&back), 0xAB, sizeof back);
    ASSERT_TRUE(f.GetRec(at, &back));
    EXPECT_EQ(ToUtf8(back.Nazev), name);
    // The other station finds the text by its UTF-8 form, so the column holds UTF-8.
    EXPECT_EQ(other.Value("SELECT COUNT(*) FROM TEST2024 WHERE Nazev='" + std::string(name) + "'"), 1);
  }
}

// A packed record reads back byte for byte what the same record reads back
// from a column each: every field kind at its edges, texts of every
// windows-1250 byte, long runs of zeros, a memo left alone.
TEST_F(FilesTest, PackedRecordsReadBackWhatTheirColumnsGive) {
  constexpr int kExtra = 300;
  // Two tables with the same definition: one with a column per field, and one whose fields are
  // packed into a single blob.
  tTestFile columns(dir, "COLS2024"), packed(dir, "PACK2024");
  for (tTestFile* f : {&columns, &packed}) {
    f->extraFields = kExtra;
    f->withNote = true;
  }
  packed.packed = true;
  ASSERT_TRUE(columns.Init(2, 0));
  ASSERT_TRUE(packed.Init(2, 0));
  tStation other(dir);
  // A packed table has only the record-number, key, lock and record columns, with no column per
  // field.
  EXPECT_EQ(other.Rows("SELECT name FROM pragma_table_info('PACK2024')"),
            (std::vector<std::string>{"W_INDEX_PR", "W_INDEX_01", "W_INDEX_02", "W_LOCKREC", "W_RECORD"}));

  // 56 + 4 * 300 + 4 = 1260 bytes, the record length that DefineFile declares with the memo.
  const std::size_t size = sizeof(tTestRec) + 4 * kExtra + 4;
  using tBytes = std::vector<std::uint8_t>;
  auto rec = [](tBytes& b) { return reinterpret_cast<tTestRec*>(b.data()); };
  // Extra field i sits at byte 56 + 4 * i.
  auto extra = [&](tBytes& b, int i, std::int32_t v) { std::memcpy(b.data() + sizeof(tTestRec) + 4 * i, &v, 4); };
  // Writes a length byte and the bytes after it without checking the field's room, so lengths past
  // the room can be tested.
  auto text = [](auto& field, std::string_view bytes) {
    auto* p = reinterpret_cast<std::uint8_t*>(&field);
    p[0] = static_cast<std::uint8_t>(bytes.size());
    std::memcpy(p + 1, bytes.data(), bytes.size());
  };
  struct tCase {
    std::string name;
    std::function<void(tBytes&)> fill;
  };
  std::vector<tCase> cases = {
      {"all zero", [](tBytes&) {}},
      {"every byte 0xFF (lengths past the room, NaNs, a boolean of 255)",
       [](tBytes& b) { std::fill(b.begin(), b.end(), 0xFF); }},
      {"largest values",
       [&](tBytes& b) {
         tTestRec& r = *rec(b);
         r.Code = "ABCDEFGHIJ";
         r.Nazev = std::string(20, 'z');
         r.Amount = std::numeric_limits<std::int32_t>::max();
         r.Price = std::numeric_limits<double>::max();
         r.Count = 65535;
         r.Small = std::numeric_limits<std::int32_t>::min();
         r.Rate = std::numeric_limits<float>::max();
         r.Byte = 255;
         r.Flag = 7;
         for (int i = 0; i < kExtra; ++i) extra(b, i, i % 3 == 0 ? -1 : i % 3 == 1 ? INT32_MIN : INT32_MAX);
       }},
      {"NaN and negative zero",
       [&](tBytes& b) {
         rec(b)->Price = -std::numeric_limits<double>::quiet_NaN();
         rec(b)->Rate = -0.0f;
       }},
      {"negative zero and NaN",
       [&](tBytes& b) {
         rec(b)->Price = -0.0;
         rec(b)->Rate = std::numeric_limits<float>::signaling_NaN();
       }},
      {"infinities and the smallest numbers",
       [&](tBytes& b) {
         rec(b)->Price = -std::numeric_limits<double>::infinity();
         rec(b)->Rate = std::numeric_limits<float>::denorm_min();
         extra(b, 0, std::numeric_limits<std::int32_t>::min());
         rec(b)->Price = std::numeric_limits<double>::denorm_min();
       }},
      {"texts with bytes after them",
       [&](tBytes& b) {
         // Bytes 0x55 fill the record part, then the texts are written over the start of their
         // fields, which leaves 0x55 after each text.
         std::fill(b.begin(), b.begin() + sizeof(tTestRec), 0x55);
         text(rec(b)->Code, "ab");
         text(rec(b)->Nazev, "");
       }},
      {"a text longer than its room", [&](tBytes& b) { text(rec(b)->Nazev, std::string(60, 'q')); }},
      {"control characters",
       [&](tBytes& b) {
         text(rec(b)->Code, std::string("\x01\x02\t\r\n\x1F\x7F", 7));
         text(rec(b)->Nazev, std::string("a\0b\0\0c", 6));
       }},
      {"numbers far apart among zeros",
       [&](tBytes& b) {
         extra(b, 0, 1);
         extra(b, 150, -1);
         extra(b, kExtra - 1, 7);
       }},
      {"a memo reference",
       [&](tBytes& b) { std::memset(b.data() + size - 4, 0x12, 4); }},
  };
  // Groups of 20 high bytes from 0x80 up, with the last group 0xF8 to 0xFF cut to 8 bytes. Each
  // case also writes 10 low bytes starting at from - 0x80, for example 0x00 to 0x09 for the group
  // at 0x80.
  for (int from = 0x80; from < 0x100; from += 20) {
    std::string high, low;
    for (int c = from; c < std::min(from + 20, 0x100); ++c) high += static_cast<char>(c);
    for (int c = from - 0x80; c < from - 0x80 + 10; ++c) low += static_cast<char>(c);
    cases.push_back({"windows-1250 bytes from " + std::to_string(from), [=](tBytes& b) {
                       text(rec(b)->Nazev, high);
                       text(rec(b)->Code, low);
                     }});
  }

  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    tBytes written(size, 0);
    c.fill(written);
    // The record is rewritten over a first one, as the work files rewrite.
    const tBytes first(size, 0);
    std::vector<tBytes> back;
    for (tTestFile* f : {&columns, &packed}) {
      std::int32_t n = 0;
      // A zero record is added first and then rewritten, so PutRec, not AddRec, writes the case's
      // bytes.
      ASSERT_TRUE(f->AddRec(n, first.data()));
      ASSERT_TRUE(f->PutRec(n, written.data()));
      back.emplace_back(size, 0xAB);
      ASSERT_TRUE(f->GetRec(n, back.back().data()));
      back.emplace_back(size, 0xCD);
      std::int32_t found = 0;
      // FindRec by key 1, built from the written bytes, must reach the same record and read it
      // into a second buffer.
      ASSERT_TRUE(f->FindRec(1, found, f->BuildKey(1, written.data()), back.back().data()));
      EXPECT_EQ(found, n);
      // Deleting keeps unique key 1 free for the next case, since most cases share the same code.
      ASSERT_TRUE(f->DeleteRec(n));
    }
    // back holds the GetRec and FindRec results of the column table at 0 and 1, and those of the
    // packed table at 2 and 3.
    for (std::size_t i = 0; i < 2; ++i) {
      const tBytes& byColumns = back[i];
      const tBytes& byPacked = back[i + 2];
      const auto differ = std::mismatch(byColumns.begin(), byColumns.end(), byPacked.begin());
      EXPECT_TRUE(differ.first == byColumns.end())
          << (i ? "FindRec" : "GetRec") << ": first difference at byte " << differ.first - byColumns.begin();
    }
  }

  tBytes zero(size, 0);
  std::int32_t n = 0;
  ASSERT_TRUE(packed.AddRec(n, zero.data()));
  // An all-zero record packs to at most 4 bytes.
  EXPECT_LE(other.Value("SELECT length(W_RECORD) FROM PACK2024"), 4) << "zeros take a few bytes";
  std::string note = "untouched";
  // The memo is the last field; ReadMemo of a packed record sets the text to empty.
  EXPECT_TRUE(packed.ReadMemo(n, static_cast<int>(packed.Fields.size()) - 1, note));
  EXPECT_EQ(note, "") << "a packed record keeps no memo text";
}

// A packed column that another writer cut short or spoiled reads as far as
// it goes, the rest as zeros, like NULL columns.
TEST_F(FilesTest, PackedRecordsReadAShortOrSpoiledColumnAsZeros) {
  // One packed table, whose record blob the other station then overwrites with raw values.
  tTestFile f(dir);
  f.packed = true;
  ASSERT_TRUE(f.Init(2, 0));
  tStation other(dir);
  tTestRec r = Rec("K", "jméno"_w, 5);
  std::int32_t n = 0;
  ASSERT_TRUE(f.AddRec(n, &r));
  struct tCase {
    const char* name;
    const char* value;
    std::int32_t amount;  // what Amount reads
  } const cases[] = {
      {"NULL", "NULL", 0},
      {"empty", "x''", 0},
      {"cut inside a count", "x'80'", 0},
      {"a count past the record", "x'00ffffffff0f'", 0},
      {"bytes promised but missing", "x'0020414243'", 0},
      {"the whole record, then more", "", 5},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string value = c.value;
    // In the case with an empty value, a valid record's blob is read back as hex and followed by
    // extra bytes, which must not disturb the record.
    if (value.empty()) {
      ASSERT_TRUE(f.PutRec(n, &r));
      value = "x'" + other.Rows("SELECT hex(W_RECORD) FROM TEST2024").front() + "0005414243'";
    } else {
      // Each case starts from the record as freshly written.
      ASSERT_TRUE(f.PutRec(n, &r));
    }
    other.Exec("UPDATE TEST2024 SET W_RECORD=" + value);
    tTestRec back;
    std::memset(static_cast<void*>(&back), 0xAB, sizeof back);
    ASSERT_TRUE(f.GetRec(n, &back));
    // Only the full record gives back Amount 5; every short or spoiled blob reads Amount, Flag and
    // Byte as zero.
    EXPECT_EQ(back.Amount, c.amount);
    EXPECT_EQ(back.Flag, 0);
    EXPECT_EQ(back.Byte, 0);
  }
}

// PutFields on packed records: the fields named go into the record as it is
// stored; the checked update refuses a record changed, held elsewhere or gone.
TEST_F(FilesTest, PackedPutFieldsWritesItsFieldsIntoTheStoredRecord) {
  // f and g open the same packed table, and g reads what f wrote.
  tTestFile f(dir), g(dir);
  f.packed = g.packed = true;
  ASSERT_TRUE(f.Init(2, 0));
  ASSERT_TRUE(g.Init(2, 0));
  Fill(f, {{"A", "alfa"}, {"B", "beta"}, {"C", "gama"}});
  tTestRec before{};
  ASSERT_TRUE(f.GetRec(1, &before));
  // stale differs from the stored record only in Amount. PutFields writes just the named fields,
  // so the 99 never reaches the store.
  tTestRec stale = before;
  stale.Amount = 99;
  tTestRec after = stale;
  after.Nazev = FromUtf8("žlutá");
  after.Price = 2.5;
  ASSERT_TRUE(f.PutFields(1, &stale, &after, {"Nazev", "Price"}));
  tTestRec back{};
  ASSERT_TRUE(g.GetRec(1, &back));
  EXPECT_EQ(ToUtf8(back.Nazev), "žlutá");
  EXPECT_EQ(back.Price, 2.5);
  EXPECT_EQ(back.Amount, 0) << "a field not named stays as stored";
  // The names become žlutá, beta and gama. Ž sorts after G by windows-1250 bytes, so A moves to
  // the end.
  EXPECT_EQ(WalkCodes(f, 2), (std::vector<std::string>{"B", "C", "A"})) << "key 2 follows the new name";

  struct tCase {
    const char* name;
    std::function<void()> meanwhile;
    bool written;
    int error;
    bool remains = true;
  };
  // written tells whether the checked update wrote Flag, error gives what ErrorNumber must hold,
  // and remains is false when the row is gone and cannot be read back.
  const tCase cases[] = {
      {"as read", [] {}, true, 0},
      {"changed",
       [&] {
         tTestRec r{};
         ASSERT_TRUE(g.GetRec(2, &r));
         r.Price = 0.5;
         std::int32_t n = 2;
         ASSERT_TRUE(g.PutRec(n, &r));
       },
       false, kNoSuchRecord},
      {"held by another object", [&] { ASSERT_TRUE(g.LockRec(1, 2)); }, false, kRecordLocked},
      {"held by the object itself", [&] { ASSERT_TRUE(f.LockRec(1, 2)); }, true, 0},
      {"gone", [&] { ASSERT_TRUE(g.DeleteRec(2)); }, false, kNoSuchRecord, false},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // All record locks are released first, so one case's lock does not decide the next case.
    g.UnLockAllRecs();
    f.UnLockAllRecs();
    tTestRec r = Rec("B", "beta", 3);
    r.Price = std::numeric_limits<double>::quiet_NaN();  // reads back as 0 and compares so
    std::int32_t n = 2;
    // Record B is added again when the previous case deleted it; otherwise it is rewritten with
    // Amount 3 and a NaN price.
    if (!f.FindKey(1, n, f.BuildKey(1, &r))) {
      ASSERT_TRUE(f.AddRec(n, &r));
    } else {
      ASSERT_TRUE(f.PutRec(n, &r));
    }
    // meanwhile changes, locks or deletes record 2 between the write of r and the checked update.
    c.meanwhile();
    tTestRec changed = r;
    changed.Flag = 1;
    {
      tChange change;
      // The trailing true asks for the checked update: the row must still match r and carry no
      // other object's lock.
      EXPECT_EQ(f.PutFields(n, &r, &changed, {"Flag"}, true), c.written);
      EXPECT_EQ(f.ErrorNumber, c.error);
      EXPECT_TRUE(change.Commit());
    }
    // Every refusal is quiet, so no warning window appears.
    EXPECT_TRUE(ui.warningLines.empty());
    tTestRec now{};
    if (c.remains && g.GetRec(n, &now)) {
      EXPECT_EQ(now.Flag, c.written ? 1 : 0);
    }
  }
}

TEST_F(FilesTest, AppendNumbersAndRewrite) {
  tTestFile f(dir);
  ASSERT_TRUE(f.Init(2, 0));
  Fill(f, {{"A", "a"}, {"B", "b"}, {"C", "c"}});
  // Deleting record 3, the highest, and then appending gives number 3 again, one above the highest
  // remaining number 2.
  ASSERT_TRUE(f.DeleteRec(3));
  tTestRec r = Rec("D", "d");
  std::int32_t n = 0;
  ASSERT_TRUE(f.AddRec(n, &r));
  EXPECT_EQ(n, 3) << "the number of a deleted last record is given again";

  tStation other(dir);
  // The other station sets row 2's lock flag directly.
  other.Exec("UPDATE TEST2024 SET W_LOCKREC=1 WHERE W_INDEX_PR=2");
  r = Rec("X", "x");
  n = 2;
  ASSERT_TRUE(f.PutRec(n, &r));
  EXPECT_EQ(other.Value("SELECT W_LOCKREC FROM TEST2024 WHERE W_INDEX_PR=2"), 1) << "a rewrite keeps the lock";
  // Rewriting code B to X moves the row in key 1: B is no longer found, and X is found under the
  // same number.
  EXPECT_FALSE(f.FindKey(1, n, "B"));
  ASSERT_TRUE(f.FindKey(1, n, "X"));
  EXPECT_EQ(n, 2) << "key columns are rebuilt";
}

TEST_F(FilesTest, UniqueKeyClashEndsTheProgramNamingTheKeys) {
  tTestFile f(dir);
  ASSERT_TRUE(f.Init(2, 0));
  Fill(f, {{"A", "a"}});
  tTestRec r = Rec("A", "b");
  std::int32_t n = 0;
  // A second A breaks unique key 1 and ends the program through the fatal report, whose message
  // lists both key values of the record, padded to 10 and 20.
  EXPECT_THROW(f.AddRec(n, &r), tTerminated);
  ASSERT_GE(ui.fatalLines.size(), 7u);
  EXPECT_EQ(ui.fatalLines[1], "ADDREC");
  EXPECT_NE(ui.fatalLines[6].find("Hash: 2\r\n"), std::string::npos) << ui.fatalLines[6];
  EXPECT_NE(ui.fatalLines[6].find("\"A         \"\r\n\"B                   \"\r\n"), std::string::npos);
}

// Regression: an append after a row numbered 2147483647 gave the record number
// -2147483648 as a success, while the row was stored under 2147483648.
TEST_F(FilesTest, AppendPastTheLastRecordNumberEndsTheProgramAndStoresNothing) {
  tTestFile f(dir);
  ASSERT_TRUE(f.Init(2, 0));
  Fill(f, {{"A", "a"}});
  tStation other(dir);
  // The other station renumbers the only row to 2147483647, the largest 32-bit record number, so
  // the next number does not fit.
  other.Exec("UPDATE TEST2024 SET W_INDEX_PR=2147483647");
  tTestRec r = Rec("B", "b");
  std::int32_t n = 0;
  EXPECT_THROW(f.AddRec(n, &r), tTerminated);
  // The failed append leaves n at 0 and stores nothing.
  EXPECT_EQ(n, 0);
  ASSERT_GE(ui.fatalLines.size(), 7u);
  EXPECT_EQ(ui.fatalLines[1], "ADDREC");
  EXPECT_EQ(other.Rows("SELECT W_INDEX_PR FROM TEST2024"), std::vector<std::string>{"2147483647"});
}

// Regression: a record deleted by another station between NextKey and GetRec
// (or while it was edited) ended the program with error 0.
TEST_F(FilesTest, VanishedRecordIsAQuietMissWithAWarning) {
  tTestFile f(dir);
  ASSERT_TRUE(f.Init(2, 0));
  Fill(f, {{"A", "a"}, {"B", "b"}});
  tStation other(dir);
  struct Row {
    const char* name;
    std::function<bool(std::int32_t)> op;
  };
  tTestRec r = Rec("B", "b");
  // Each operation is tried on the row that NextKey just reached, after the other station has
  // deleted it.
  const Row rows[] = {
      {"GetRec", [&](std::int32_t n) { return f.GetRec(n, &r); }},
      {"PutRec", [&](std::int32_t n) { return f.PutRec(n, &r); }},
      {"DeleteRec", [&](std::int32_t n) { return f.DeleteRec(n); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ui.warningLines.clear();
    std::int32_t n = 0;
    Str key;
    f.ClearKey(1);
    ASSERT_TRUE(f.NextKey(1, n, key));
    other.Exec("DELETE FROM TEST2024 WHERE W_INDEX_PR=" + std::to_string(n));
    // The miss returns false without ending the program; ErrorNumber stays 0 and a warning window
    // explains the miss.
    EXPECT_NO_THROW(EXPECT_FALSE(row.op(n)));
    EXPECT_EQ(f.ErrorNumber, 0);
    ASSERT_FALSE(ui.warningLines.empty());
    EXPECT_NE(ui.warningLines.back().find("Věta byla patrně zrušena jinou stanicí."), std::string::npos);
    // A row is put back under the same number, so the next case again has two rows to walk.
    other.Exec("INSERT INTO TEST2024 (W_INDEX_PR, W_INDEX_01, W_INDEX_02, Code) VALUES (" + std::to_string(n) +
               ", CAST('A' AS BLOB), CAST('A' AS BLOB), 'A')");
  }
  EXPECT_TRUE(ui.fatalLines.empty());
}

// Regression: DeleteRec removed a record that another station had locked for
// editing.
TEST_F(FilesTest, DeleteRecRefusesARecordLockedElsewhere) {
  tTestFile f(dir);
  ASSERT_TRUE(f.Init(2, 0));
  Fill(f, {{"A", "a"}, {"B", "b"}});
  tStation other(dir);
  // The other station sets the lock flag of both rows.
  other.Exec("UPDATE TEST2024 SET W_LOCKREC=1");
  EXPECT_FALSE(f.DeleteRec(1));
  EXPECT_EQ(f.ErrorNumber, 10335);
  EXPECT_EQ(ToUtf8(f.Message), "Záznam je zamčen jiným uživatelem");
  EXPECT_EQ(f.UsedRecs(), 2);
  // Listing row 2 as held by this object makes its flag count as f's own, so DeleteRec may remove
  // the row, which also leaves the held list.
  f.HeldLocks = {2};  // locked by this object
  EXPECT_TRUE(f.DeleteRec(2));
  EXPECT_TRUE(f.HeldLocks.empty());
  EXPECT_EQ(f.UsedRecs(), 1);
}

TEST_F(FilesTest, StoreDeleteAndDuplicateByKey) {
  tTestFile f(dir);
  ASSERT_TRUE(f.Init(2, 0));
  tTestRec a = Rec("A", "first", 1);
  // StoreByKey appends when no record has the key and rewrites the one that has it, so the second
  // call updates Amount in place.
  ASSERT_TRUE(f.StoreByKey(&a, &a));
  a.Amount = 2;
  ASSERT_TRUE(f.StoreByKey(&a, &a));
  EXPECT_EQ(f.UsedRecs(), 1);
  tTestRec back{};
  ASSERT_TRUE(f.GetRec(1, &back));
  EXPECT_EQ(back.Amount, 2);

  tTestRec b = Rec("B", "first");
  // With true, FindDuplicateKey checks a new record's key against the file: B is free and A is
  // taken.
  EXPECT_EQ(f.FindDuplicateKey(true, nullptr, &b), 0);
  EXPECT_EQ(f.FindDuplicateKey(true, nullptr, &a), 1);
  EXPECT_EQ(f.FindDuplicateKey(false, &a, &a), 0) << "an unchanged key is not a duplicate";
  // With false, the first record is the one before the edit, so a key moved from B to A clashes
  // with the stored A.
  EXPECT_EQ(f.FindDuplicateKey(false, &b, &a), 1);

  // B was never stored, so deleting it by key fails.
  EXPECT_FALSE(f.DeleteByKey(&b));
  EXPECT_TRUE(f.DeleteByKey(&a));
  EXPECT_EQ(f.UsedRecs(), 0);

  tTestFile dups(dir, "DUPS2024");
  dups.uniqueFirst = 1;
  ASSERT_TRUE(dups.Init(2, 0));
  // Without a unique key StoreByKey refuses, and FindDuplicateKey reports nothing.
  EXPECT_FALSE(dups.StoreByKey(&a, &a));
  EXPECT_EQ(dups.UsedRecs(), 0);
  EXPECT_EQ(dups.FindDuplicateKey(true, nullptr, &a), 0);
}

TEST_F(FilesTest, DeleteFileDropsTheTable) {
  {
    tTestFile never(dir, "NEVER");
    // A file that was only defined, never opened, can be dropped without any window.
    never.Init(0, 0);
    never.DeleteFile();
    EXPECT_TRUE(ui.log.empty());
  }
  tTestFile f(dir);
  ASSERT_TRUE(f.Init(2, 0));
  Fill(f, {{"A", "a"}});
  f.DeleteFile();
  tTestFile g(dir);
  // After the drop the table no longer exists, so a mode-1 open fails.
  EXPECT_FALSE(g.Init(1, 0));
}

// A busy file is waited for behind the wait window and the step repeated.
TEST_F(FilesTest, BusyDatabaseWaitsBehindTheWindow) {
  tTestFile f(dir);
  ASSERT_TRUE(f.Init(2, 0));
  Fill(f, {{"A", "a"}});
  // A 20 ms busy timeout makes the wait window appear quickly; the 2000 ms value is restored at
  // the end.
  tEngine::Get().SetBusyTimeout(20);
  tStation other(dir);
  other.Exec("BEGIN EXCLUSIVE");
  // Commits at the second window, so NextKey waits twice and then succeeds.
  tReleasingUi waiting(other, 1);
  std::int32_t n = 0;
  Str key;
  f.ClearKey(1);
  EXPECT_TRUE(f.NextKey(1, n, key));
  EXPECT_EQ(waiting.waits, 2);
  ASSERT_FALSE(waiting.log.empty());
  EXPECT_EQ(waiting.log[0], "ČEKÁNÍ: Čekám na přístup do souboru (BtNextKey). | Jedná se o soubor [" +
                                ToUtf8(f.GetFileName()) + "].");
  tEngine::Get().SetBusyTimeout(2000);
}

// Regression: the first open of a file in a directory whose database another
// station was committing to ended the program ("database is locked"): the
// database is attached by reading its schema, which waits like any read.
TEST_F(FilesTest, FirstOpenInADirectoryWaitsForAnotherStationsCommit) {
  // A directory whose database another station has already created, so the first open reads an
  // existing schema.
  const std::string other = NewDir("busy");
  {
    tStation station(other);
    station.Exec("CREATE TABLE X (a)");
  }
  tEngine::Get().SetBusyTimeout(20);
  tStation station(other);
  station.Exec("BEGIN EXCLUSIVE");
  tReleasingUi waiting(station, 1);
  // Mode 1 fails because the table does not exist there, while mode 2 creates it. Both wait for
  // the other station's commit instead of ending the program.
  for (std::uint8_t mode : {1, 2}) {
    SCOPED_TRACE(static_cast<int>(mode));
    tTestFile f(other);
    EXPECT_EQ(f.Init(mode, 0), mode == 2);
    f.Done();
  }
  tEngine::Get().SetBusyTimeout(2000);
  EXPECT_GE(waiting.waits, 1);
  EXPECT_TRUE(waiting.fatalLines.empty());
}

// Whatever the window reports, a wait that Esc may not break is never broken.
TEST_F(FilesTest, WaitForFileAccessIsBrokenOnlyWhereEscIsAllowed) {
  tTestFile f(dir);
  ASSERT_TRUE(f.Init(0, 0));
  // Reports Esc on every window.
  struct tEscUi : tFakeUi {
    bool WaitForFileAccess(std::string_view text, std::string_view line, bool esc) override {
      tFakeUi::WaitForFileAccess(text, line, esc);
      return true;  // the user pressed Esc
    }
  } pressing;
  const struct {
    const char* name;
    bool escAllowed;
    bool broken;
  } rows[] = {{"Esc not allowed", false, false}, {"Esc allowed", true, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // With Esc allowed the wait is broken; without it the same answer is ignored. Each call shows
    // the window once.
    EXPECT_EQ(WaitForFileAccess(f, "Čekám na přístup do souboru (BtGetRec)."_w, row.escAllowed), row.broken);
    EXPECT_EQ(pressing.log.back(), "ČEKÁNÍ: Čekám na přístup do souboru (BtGetRec). | Jedná se o soubor [" +
                                       ToUtf8(f.GetFileName()) + "].");
  }
  EXPECT_EQ(pressing.waits, 2);
}

// ---------------------------------------------------------------------------
// Table and record locks

// A wait window that, at its first round, lets the other object give way.
struct tGivingWayUi : tFakeUi {
  std::function<void()> giveWay;
  // The holder gives way at the first window, before the base records it, so the next attempt of
  // the waiting object succeeds.
  bool WaitForFileAccess(std::string_view text, std::string_view line, bool esc) override {
    if (waits == 0 && giveWay) giveWay();
    return tFakeUi::WaitForFileAccess(text, line, esc);
  }
};

// Table locks behave alike for a table of a data directory and for a work
// table (locked within the process only).
class TableLockTest : public FilesTest, public ::testing::WithParamInterface<bool> {
 protected:
  // The work variant puts a "!LK" table in the process root, named with the process id modulo
  // 100000. Both variants open the table through two objects.
  void SetUp() override {
    const bool work = GetParam();
    const std::string where = work ? tTempWorld::root + "/" : dir;
    const std::string name = work ? "!LK" + std::to_string(::getpid() % 100000) : "TEST2024";
    f = std::make_unique<tTestFile>(where, name);
    g = std::make_unique<tTestFile>(where, name);
    ASSERT_TRUE(f->Init(2, 0));
    ASSERT_TRUE(g->Init(2, 0));
    if (work) {
      EXPECT_FALSE(fs::exists(where + std::string(kDirDatabaseName))) << "kept in the work database";
    }
  }
  std::unique_ptr<tTestFile> f, g;
};

INSTANTIATE_TEST_SUITE_P(DataAndWork, TableLockTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WorkTable" : "DataTable"; });

TEST_P(TableLockTest, ConflictsAndOneAttemptRefusals) {
  struct Row {
    const char* name;
    char held;    // what g holds: 'r' read, 'w' write
    char wanted;  // what f asks for with one attempt
    bool granted;
    const char* message;  // UTF-8, when refused
  };
  // Only two read locks can be held together; any pairing with a write lock is refused with error
  // 10330.
  const Row rows[] = {
      {"write over write", 'w', 'w', false, "Soubor je zamčen jiným uživatelem.\r\nFile is locked."},
      {"read over write", 'w', 'r', false, "Soubor je zamčen jiným uživatelem.\r\nFile is locked."},
      {"write over read", 'r', 'w', false, "Soubor je zamčen jiným uživatelem.\r\nFile is locked."},
      {"read beside read", 'r', 'r', true, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // g takes its lock first, then f asks with one attempt.
    ASSERT_TRUE(row.held == 'w' ? g->Lock(1) : g->ReadLock(1));
    const bool granted = row.wanted == 'w' ? f->Lock(1) : f->ReadLock(1);
    EXPECT_EQ(granted, row.granted);
    EXPECT_EQ(f->ErrorNumber, row.granted ? 0 : 10330);
    EXPECT_EQ(ToUtf8(f->Message), row.message);
    EXPECT_EQ(row.wanted == 'w' ? f->WriteLocked : f->ReadLocked, row.granted);
    // Both unlocks return true, and g holds nothing after its unlock.
    EXPECT_TRUE(f->UnLock());
    EXPECT_TRUE(g->UnLock());
    EXPECT_FALSE(g->ReadLocked || g->WriteLocked);
  }
  EXPECT_EQ(ui.waits, 0) << "one attempt shows no window";
  EXPECT_TRUE(ui.log.empty());
}

TEST_P(TableLockTest, OwnReadLockTurnsIntoTheWriteLock) {
  ASSERT_TRUE(f->ReadLock(1));
  // A read lock the object holds does not block its own write lock, and the object then holds
  // both.
  ASSERT_TRUE(f->Lock(1));
  EXPECT_TRUE(f->ReadLocked && f->WriteLocked);
  EXPECT_FALSE(g->ReadLock(1));
  EXPECT_TRUE(f->UnLock());
  EXPECT_TRUE(g->Lock(1));
  // Once g holds the write lock, f's read lock is refused and ReadLocked stays false.
  EXPECT_FALSE(f->ReadLock(1)) << "a refused read lock leaves nothing held";
  EXPECT_FALSE(f->ReadLocked);
}

TEST_P(TableLockTest, WaitsBehindTheWindow) {
  ASSERT_TRUE(g->Lock(1));
  {
    SCOPED_TRACE("mode 2: Esc ends the wait with a refusal");
    // Esc breaks at the second window, hence two waits.
    ui.waitBreaks = {false, true};
    EXPECT_FALSE(f->Lock(2));
    EXPECT_EQ(f->ErrorNumber, 10330);
    EXPECT_EQ(ui.waits, 2);
    EXPECT_EQ(ui.log.back(),
              "ČEKÁNÍ: Čekám na zamčení souboru pro čtení a zápis (BtLockFileBlock). | Jedná se o soubor [" +
                  ToUtf8(f->GetFileName()) + "].");
  }
  {
    SCOPED_TRACE("mode 0: Esc does not break; granted once the holder gives way");
    tGivingWayUi waiting;
    // In mode 0 the scripted Esc is ignored, and the holder unlocks at the first window.
    waiting.waitBreaks = {true};
    waiting.giveWay = [&] { g->UnLock(); };
    EXPECT_TRUE(f->ReadLock(0));
    EXPECT_EQ(waiting.waits, 1);
    EXPECT_NE(waiting.log[0].find("Čekám na zamčení souboru pro čtení (BtReadLockFileBlock)."),
              std::string::npos);
  }
}

TEST_P(TableLockTest, ClosingTheTableReleasesItsLocks) {
  ASSERT_TRUE(f->Lock(1));
  // Done releases the write lock, so g can take it.
  f->Done();
  EXPECT_FALSE(f->WriteLocked);
  EXPECT_TRUE(g->Lock(1));
}

class RecordLockTest : public FilesTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(f.Init(2, 0));
    ASSERT_TRUE(g.Init(2, 0));
    // Three rows, 1 A, 2 B and 3 C, opened through both f and g.
    Fill(f, {{"A", "alfa"}, {"B", "beta"}, {"C", "gama"}});
  }
  // Reads a row's lock flag through the other station, outside the file layer.
  long long Flag(int n) {
    return other.Value("SELECT W_LOCKREC FROM TEST2024 WHERE W_INDEX_PR=" + std::to_string(n));
  }
  // The whole row as text, columns separated by "|" and NULLs as empty, so the test can show that
  // a refused lock leaves the row as it was.
  std::string Row(int n) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(other.db, ("SELECT * FROM TEST2024 WHERE W_INDEX_PR=" + std::to_string(n)).c_str(), -1,
                       &s, nullptr);
    std::string row;
    if (sqlite3_step(s) == SQLITE_ROW)
      for (int c = 0; c < sqlite3_column_count(s); ++c)
        row += std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, c)
                                                             ? sqlite3_column_text(s, c)
                                                             : reinterpret_cast<const unsigned char*>(""))) +
               "|";
    sqlite3_finalize(s);
    return row;
  }
  tTestFile f{dir}, g{dir};
  // Declared after f and g, so it is destroyed first.
  tStation other{dir};
  // A conditional write after what another station did meanwhile.
  struct tWriteCase {
    const char* name;
    std::function<void()> meanwhile;
    bool written;
    int error;
  };
};

TEST_F(RecordLockTest, LockRecRefusals) {
  // The lock sets the row's flag to 1 and lists row 2 in g's held locks.
  ASSERT_TRUE(g.LockRec(1, 2));
  EXPECT_EQ(g.HeldLocks, (std::vector<std::int32_t>{2}));
  EXPECT_EQ(Flag(2), 1);
  const std::string before = Row(2);
  struct Case {
    const char* name;
    tTestFile* who;
  };
  // A second lock on the same row is refused both for another object and for the holder itself.
  for (const Case& c : {Case{"another object's lock", &f}, Case{"the object's own lock, taken again", &g}}) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.who->LockRec(1, 2));
    EXPECT_EQ(c.who->ErrorNumber, 10335);
    EXPECT_EQ(ToUtf8(c.who->Message), "Záznam je zamčen jiným uživatelem");
    EXPECT_EQ(Row(2), before);
  }
  EXPECT_TRUE(f.HeldLocks.empty());
  EXPECT_EQ(g.HeldLocks, (std::vector<std::int32_t>{2}));
  EXPECT_TRUE(ui.log.empty());
}

TEST_F(RecordLockTest, LockRecModes) {
  ASSERT_TRUE(g.LockRec(1, 1));
  {
    SCOPED_TRACE("mode 0 waits until the holder gives way");
    tGivingWayUi waiting;
    waiting.giveWay = [&] { g.UnLockRec(1); };
    // Mode 0 waits behind the window until g unlocks record 1.
    EXPECT_TRUE(f.LockRec(0, 1));
    ASSERT_EQ(waiting.waits, 1);
    EXPECT_EQ(waiting.log[0],
              "ČEKÁNÍ: Čekám na zamčení věty č.1 pro čtení a zápis (BtLockRec). | Jedná se o soubor [" +
                  ToUtf8(f.GetFileName()) + "].");
  }
  {
    SCOPED_TRACE("mode 2 is refused as a method and tried once");
    // Mode 2 is no lock method. The call shows an error window naming it, tries once and is
    // refused, since f now holds record 1; on the free record 2 it succeeds.
    EXPECT_FALSE(g.LockRec(2, 1));
    EXPECT_EQ(g.ErrorNumber, 10335);
    ASSERT_EQ(ui.log.size(), 1u);
    EXPECT_EQ(ui.log[0], "CHYBA: Nepřípustná metoda zamčení věty\rtSoubor.LockRec: _WaitQuestione");
    EXPECT_TRUE(g.LockRec(2, 2));
  }
}

// Regression: a record deleted by another station between reading and
// locking ended the program with error 0.
TEST_F(RecordLockTest, LockRecOfAVanishedRowIsAQuietMissWithAWarning) {
  other.Exec("DELETE FROM TEST2024 WHERE W_INDEX_PR=3");
  // Locking a row that is already deleted is a quiet miss with a warning, and nothing is added to
  // the held list.
  EXPECT_NO_THROW(EXPECT_FALSE(f.LockRec(1, 3)));
  EXPECT_EQ(f.ErrorNumber, 0);
  ASSERT_FALSE(ui.warningLines.empty());
  EXPECT_NE(ui.warningLines.back().find("Věta byla patrně zrušena jinou stanicí."), std::string::npos);
  EXPECT_TRUE(f.HeldLocks.empty());
}

// Regression: UnLockRec cleared a lock whoever had set it, so a second
// station could take a record another station was editing.
TEST_F(RecordLockTest, UnLockRecReleasesOnlyTheObjectsOwnLocks) {
  ASSERT_TRUE(g.LockRec(1, 1));
  // f's unlock of g's lock returns true but leaves the flag set.
  EXPECT_TRUE(f.UnLockRec(1));
  EXPECT_EQ(Flag(1), 1);
  EXPECT_FALSE(f.LockRec(1, 1));
  EXPECT_TRUE(f.HeldLocks.empty());
  EXPECT_TRUE(g.UnLockRec(1));
  EXPECT_EQ(Flag(1), 0);
  EXPECT_TRUE(g.HeldLocks.empty());
  EXPECT_TRUE(f.LockRec(1, 1));
}

// A row found free inside a change can be rewritten without its flag: no
// other station can set it until the change ends.
TEST_F(RecordLockTest, CheckRecFreeInsideAChange) {
  ASSERT_TRUE(g.LockRec(1, 2));
  ASSERT_TRUE(f.LockRec(1, 3));
  struct Case {
    const char* name;
    std::int32_t row;
    bool free;
  };
  // CheckRecFree counts a row free when its flag is clear or the lock is the object's own.
  const Case cases[] = {{"a row nobody holds", 1, true},
                        {"a row another object holds", 2, false},
                        {"a row the object holds itself", 3, true}};
  {
    tChange change;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(f.CheckRecFree(c.row), c.free);
      EXPECT_EQ(f.ErrorNumber, c.free ? 0 : 10335);
    }
    EXPECT_EQ(Flag(1), 0) << "the check sets no flag";
    // f's held list is unchanged by the checks.
    EXPECT_EQ(f.HeldLocks, (std::vector<std::int32_t>{3}));
    EXPECT_TRUE(change.Commit());
  }
  {
    SCOPED_TRACE("a directory busy with another station's change");
    // With a 20 ms timeout and another station holding the write lock, the check fails quickly
    // with the lock error and the locked-file message.
    tEngine::Get().SetBusyTimeout(20);
    other.Exec("BEGIN IMMEDIATE");
    tChange change;
    EXPECT_FALSE(f.CheckRecFree(1));
    EXPECT_EQ(f.ErrorNumber, 10335);
    EXPECT_NE(ToUtf8(f.Message).find("Soubor je zamčen jiným uživatelem."), std::string::npos);
    other.Exec("COMMIT");
    tEngine::Get().SetBusyTimeout(2000);
  }
  {
    SCOPED_TRACE("a row gone meanwhile");
    other.Exec("DELETE FROM TEST2024 WHERE W_INDEX_PR=1");
    {
      tChange change;
      // The warning about the vanished row is held back while the change is open.
      EXPECT_FALSE(f.CheckRecFree(1));
    }
    ASSERT_FALSE(ui.warningLines.empty()) << "shown once the change has ended";
    EXPECT_NE(ui.warningLines.back().find("Věta byla patrně zrušena jinou stanicí."), std::string::npos);
  }
}

// A field update writes its columns and the keys built from them, and
// leaves every other column and index as it stands.
TEST_F(RecordLockTest, PutFieldsWritesOnlyItsFieldsAndTheKeysThatUseThem) {
  tTestRec before{};
  ASSERT_TRUE(f.GetRec(1, &before));
  // A key column another station scribbled on shows whether it was rewritten.
  other.Exec("UPDATE TEST2024 SET W_INDEX_02=x'7a' WHERE W_INDEX_PR=1");
  tTestRec after = before;
  after.Amount = 5;
  after.Price = 2.5;
  // The scribbled 7A survives, so updating Amount and Price rewrote no W_INDEX_02 column.
  ASSERT_TRUE(f.PutFields(1, &before, &after, {"Amount", "Price"}));
  EXPECT_EQ(other.Rows("SELECT Code, Nazev, Amount, Price, hex(W_INDEX_02) FROM TEST2024 WHERE W_INDEX_PR=1"),
            std::vector<std::string>{"A|alfa|5|2.5|7A"});
  before = after;
  after.Nazev = FromUtf8("žlutá");
  // The name goes into Nazev and into key 2, so the walk by key 2 puts A last.
  ASSERT_TRUE(f.PutFields(1, &before, &after, {"Nazev"}));
  EXPECT_EQ(other.Rows("SELECT Nazev, Amount FROM TEST2024 WHERE W_INDEX_PR=1"),
            std::vector<std::string>{"žlutá|5"});
  EXPECT_EQ(WalkCodes(f, 2), (std::vector<std::string>{"B", "C", "A"})) << "key 2 follows the new name";
}

// The checked update writes only a row still as the caller read it and free
// of other stations' locks; every refusal is quiet.
TEST_F(RecordLockTest, PutFieldsWhileSameRefusesARowChangedLockedOrGone) {
  const tWriteCase cases[] = {
      {"as read", [] {}, true, 0},
      {"a text field changed", [this] { other.Exec("UPDATE TEST2024 SET Nazev='alfA' WHERE W_INDEX_PR=1"); },
       false, kNoSuchRecord},
      {"a number changed", [this] { other.Exec("UPDATE TEST2024 SET Price=0.5 WHERE W_INDEX_PR=1"); }, false,
       kNoSuchRecord},
      {"held by another object", [this] { ASSERT_TRUE(g.LockRec(1, 1)); }, false, kRecordLocked},
      {"held by the object itself", [this] { ASSERT_TRUE(f.LockRec(1, 1)); }, true, 0},
      {"gone", [this] { other.Exec("DELETE FROM TEST2024 WHERE W_INDEX_PR=1"); }, false, kNoSuchRecord},
  };
  for (const tWriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with an empty table and no locks, then adds A as record 1.
    other.Exec("DELETE FROM TEST2024");
    g.UnLockAllRecs();
    f.UnLockAllRecs();
    tTestRec before = Rec("A", FromUtf8("žluť"), 3);
    before.Price = std::numeric_limits<double>::quiet_NaN();  // stored as NULL, compared as one
    std::int32_t n = 0;
    ASSERT_TRUE(f.AddRec(n, &before));
    ASSERT_EQ(n, 1);
    // Rereading makes before exactly what the store gives back.
    ASSERT_TRUE(f.GetRec(1, &before));
    c.meanwhile();
    tTestRec after = before;
    after.Flag = 1;
    {
      tChange change;
      EXPECT_EQ(f.PutFields(1, &before, &after, {"Flag"}, true), c.written);
      EXPECT_EQ(f.ErrorNumber, c.error);
      EXPECT_TRUE(change.Commit());
    }
    // One row carries Flag 1 when the update wrote and none when it was refused.
    EXPECT_EQ(other.Value("SELECT count(*) FROM TEST2024 WHERE Flag=1"), c.written ? 1 : 0);
    EXPECT_TRUE(ui.warningLines.empty());
  }
}

// The row is compared with its copy in another table, field by field under
// the copy's prefix, as PutFields compares it with a buffer.
TEST_F(RecordLockTest, PutFieldsWhileAsCopyWritesOnlyARowStillAsCopied) {
  // With keyFieldsKnown, KeyReadsField names Code as the only field of key 1.
  f.keyFieldsKnown = true;
  tTestFile copies{dir, "COPY2024"};
  copies.fieldPrefix = "K_";
  copies.keyCount = 1;
  // copies holds the same fields under K_ with one key; mode 3 starts it empty.
  ASSERT_TRUE(copies.Init(3, 0));
  const tWriteCase cases[] = {
      {"as copied", [] {}, true, 0},
      {"a NULL number now 0 reads the same", [this] { other.Exec("UPDATE TEST2024 SET Price=0 WHERE W_INDEX_PR=1"); },
       true, 0},
      {"a text field changed", [this] { other.Exec("UPDATE TEST2024 SET Nazev='zluť' WHERE W_INDEX_PR=1"); }, false,
       kNoSuchRecord},
      {"a number changed", [this] { other.Exec("UPDATE TEST2024 SET Rate=0.5 WHERE W_INDEX_PR=1"); }, false,
       kNoSuchRecord},
      {"a number now NULL", [this] { other.Exec("UPDATE TEST2024 SET Amount=NULL WHERE W_INDEX_PR=1"); }, false,
       kNoSuchRecord},
      {"the copy changed", [this] { other.Exec("UPDATE COPY2024 SET K_Byte=4"); }, false, kNoSuchRecord},
      {"held by another object", [this] { ASSERT_TRUE(g.LockRec(1, 1)); }, false, kRecordLocked},
      {"held by the object itself", [this] { ASSERT_TRUE(f.LockRec(1, 1)); }, true, 0},
      {"gone", [this] { other.Exec("DELETE FROM TEST2024 WHERE W_INDEX_PR=1"); }, false, kKeyNotFound},
  };
  for (const tWriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    other.Exec("DELETE FROM TEST2024");
    other.Exec("DELETE FROM COPY2024");
    g.UnLockAllRecs();
    f.UnLockAllRecs();
    tTestRec row = Rec("A", FromUtf8("žluť"), 3);
    row.Price = std::numeric_limits<double>::quiet_NaN();  // stored as NULL
    row.Rate = 0.25F;
    std::int32_t n = 0;
    ASSERT_TRUE(f.AddRec(n, &row));
    // A second row B shows that no other row is written.
    ASSERT_TRUE(f.AddRec(n, &(row = Rec("B", "beta", 4))));
    ASSERT_TRUE(f.GetRec(1, &row));
    // The copy of row A goes into COPY2024, and n becomes the copy's own record number, which is
    // passed below.
    ASSERT_TRUE(copies.AddRec(n, &row));
    c.meanwhile();
    tTestRec after{};
    after.Flag = 1;
    after.Count = 7;
    {
      tChange change;
      // The row is found by A's key 1 and compared with copy n field by field under K_ before Flag
      // and Count are written.
      EXPECT_EQ(f.PutFieldsWhileAsCopy(1, f.BuildKey(1, &row), &after, {"Flag", "Count"}, copies, n, "K_"),
                c.written);
      EXPECT_EQ(f.ErrorNumber, c.error);
      EXPECT_TRUE(change.Commit());
    }
    EXPECT_EQ(other.Value("SELECT count(*) FROM TEST2024 WHERE Flag=1 AND Count=7 AND Code='A' AND Amount=3"),
              c.written ? 1 : 0);
    EXPECT_EQ(other.Value("SELECT count(*) FROM TEST2024 WHERE Flag=1 OR Count=7"), c.written ? 1 : 0)
        << "no other row is written";
    EXPECT_TRUE(ui.warningLines.empty());
  }
}

// A run of copies is written in one statement: only the copies inside the
// range, each row only while as copied, and a refusal names the first copy
// in key order whose row was left, with the reason the single write gives.
TEST_F(RecordLockTest, PutFieldsWhileAsCopiesWritesTheRunsRowsStillAsCopied) {
  // The copies' key is a mark before the row's own key.
  class tMarkedCopies : public tTestFile {
   public:
    using tTestFile::tTestFile;
    // Key 1 of a copy is "#" followed by the row's key, so ranges of copies are given as bounds
    // starting with "#".
    Str BuildKey(std::int16_t index, const void* source) override {
      return index == 1 ? Str("#") + tTestFile::BuildKey(1, source) : tTestFile::BuildKey(index, source);
    }
  };
  f.keyFieldsKnown = true;
  tMarkedCopies copies{dir, "COPY2024"};
  copies.fieldPrefix = "K_";
  copies.keyCount = 1;
  ASSERT_TRUE(copies.Init(3, 0));
  struct tCase {
    const char* name;
    std::string after, before;  // the range of copies
    std::function<void()> meanwhile;
    bool whole;
    int error;
    std::string refused;  // the code of the copy named
    std::string stamped;  // the codes written
  };
  // Builds a WHERE clause that selects a row by its code.
  const auto row = [](const char* code) { return " WHERE Code='" + std::string(code) + "'"; };
  // Both bounds of the range are left out: between "#A" and "#C" only B's copy falls, while "#" to
  // "#\xFF" takes all three copies.
  const tCase cases[] = {
      {"all as copied", "#", "#\xFF", [] {}, true, 0, "", "ABC"},
      {"the bounds are left out", "#A", "#C", [] {}, true, 0, "", "B"},
      {"an empty range", "#D", "#\xFF", [] {}, true, 0, "", ""},
      {"a row changed", "#", "#\xFF", [&] { other.Exec("UPDATE TEST2024 SET Amount=9" + row("B")); }, false,
       kNoSuchRecord, "B", "AC"},
      {"a NULL number now 0 reads the same", "#", "#\xFF",
       [&] { other.Exec("UPDATE TEST2024 SET Price=0" + row("B")); }, true, 0, "", "ABC"},
      {"a row gone", "#", "#\xFF", [&] { other.Exec("DELETE FROM TEST2024" + row("B")); }, false, kKeyNotFound, "B",
       "AC"},
      {"a row held by another object", "#", "#\xFF", [&] { ASSERT_TRUE(g.LockRec(1, 3)); }, false, kRecordLocked,
       "C", "AB"},
      {"a row held by the object itself", "#", "#\xFF", [&] { ASSERT_TRUE(f.LockRec(1, 3)); }, true, 0, "", "ABC"},
      {"the first of two refused rows is named", "#", "#\xFF",
       [&] {
         ASSERT_TRUE(g.LockRec(1, 3));
         other.Exec("UPDATE TEST2024 SET Nazev='x'" + row("A"));
       },
       false, kNoSuchRecord, "A", "B"},
      {"a row outside the range changed", "#A", "#C",
       [&] { other.Exec("UPDATE TEST2024 SET Amount=9" + row("C")); }, true, 0, "", "B"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    other.Exec("DELETE FROM TEST2024");
    other.Exec("DELETE FROM COPY2024");
    g.UnLockAllRecs();
    f.UnLockAllRecs();
    std::int32_t n = 0;
    for (const char* code : {"A", "B", "C"}) {
      tTestRec r = Rec(code, FromUtf8("žluť"), 3);
      // B's price is stored as NULL, so a later 0 must read the same.
      if (code[0] == 'B') r.Price = std::numeric_limits<double>::quiet_NaN();  // stored as NULL
      ASSERT_TRUE(f.AddRec(n, &r));
      ASSERT_TRUE(f.GetRec(n, &r));
      std::int32_t copy = 0;
      ASSERT_TRUE(copies.AddRec(copy, &r));
    }
    c.meanwhile();
    tTestRec after{};
    after.Flag = 1;
    after.Count = 7;
    std::int32_t written = -1;
    // "stale" shows that refused is written even when nothing is refused.
    Str refused = "stale";
    {
      tChange change;
      EXPECT_EQ(f.PutFieldsWhileAsCopies(1, &after, {"Flag", "Count"}, copies, c.after, c.before, 1, "K_", written,
                                         refused),
                c.whole);
      EXPECT_EQ(f.ErrorNumber, c.error);
      EXPECT_TRUE(change.Commit());
    }
    // The refused copy is named by its key, "#" followed by the code's collation key.
    EXPECT_EQ(ToUtf8(TrimStr(refused)), c.refused.empty() ? "" : "#" + ToUtf8(TrimStr(CollationKey(c.refused, 10))));
    // written counts the rows stamped with Flag and Count.
    EXPECT_EQ(written, static_cast<std::int32_t>(c.stamped.size()));
    std::string stamped;
    for (const std::string& code : other.Rows("SELECT Code FROM TEST2024 WHERE Flag=1 AND Count=7 ORDER BY Code"))
      stamped += code;
    EXPECT_EQ(stamped, c.stamped);
    EXPECT_EQ(other.Value("SELECT count(*) FROM TEST2024 WHERE Flag=1 OR Count=7"),
              static_cast<long long>(c.stamped.size()))
        << "no field is written alone";
    EXPECT_TRUE(ui.warningLines.empty());
  }
}

TEST_F(RecordLockTest, UnLockAllRecs) {
  {
    // g holds the table lock and f has no record locks, so f's call returns at once without
    // waiting.
    SCOPED_TRACE("an empty list takes no table lock");
    ASSERT_TRUE(g.Lock(1));
    EXPECT_TRUE(f.UnLockAllRecs());
    EXPECT_EQ(ui.waits, 0);
    g.UnLock();
  }
  ASSERT_TRUE(f.LockRec(1, 3));
  ASSERT_TRUE(f.LockRec(1, 1));
  ASSERT_TRUE(g.LockRec(1, 2));
  // f's two locks are released and g's stays. The table lock taken for the release is given back
  // afterwards.
  EXPECT_TRUE(f.UnLockAllRecs());
  EXPECT_TRUE(f.HeldLocks.empty());
  EXPECT_EQ(Flag(1), 0);
  EXPECT_EQ(Flag(3), 0);
  EXPECT_EQ(Flag(2), 1) << "another object's lock stays";
  EXPECT_FALSE(f.WriteLocked);
  EXPECT_TRUE(g.Lock(1)) << "the table lock taken for the walk is released";
  g.UnLock();
  {
    SCOPED_TRACE("a table lock the caller holds stays held");
    ASSERT_TRUE(f.LockRec(1, 1));
    ASSERT_TRUE(f.Lock(1));
    EXPECT_TRUE(f.UnLockAllRecs());
    EXPECT_TRUE(f.WriteLocked);
  }
  {
    SCOPED_TRACE("Done releases the held locks");
    // Done of g releases record 3 and its earlier lock on record 2.
    ASSERT_TRUE(g.LockRec(1, 3));
    g.Done();
    EXPECT_EQ(Flag(3), 0);
    EXPECT_EQ(Flag(2), 0);
  }
}

// Regression: Done gave up at once on a busy database, so the record locks it
// held stayed set for every station until the table was rebuilt.
TEST_F(RecordLockTest, DoneWaitsForABusyFileToReleaseItsRecordLocks) {
  ASSERT_TRUE(g.LockRec(1, 3));
  tEngine::Get().SetBusyTimeout(20);
  // The other station holds the directory's write lock and commits at the first window, which lets
  // Done clear the flag.
  other.Exec("BEGIN IMMEDIATE");
  tReleasingUi waiting(other, 0);
  g.Done();
  tEngine::Get().SetBusyTimeout(2000);
  EXPECT_EQ(waiting.waits, 1);
  ASSERT_FALSE(waiting.log.empty());
  EXPECT_EQ(waiting.log[0], "ČEKÁNÍ: Čekám na přístup do souboru (BtUnLockRec). | Jedná se o soubor [" +
                                ToUtf8(g.GetFileName()) + "].");
  EXPECT_EQ(Flag(3), 0);
  EXPECT_TRUE(g.HeldLocks.empty());
}

TEST_F(RecordLockTest, LockRecForEditFindsLocksAndRereadsTheStoredRecord) {
  tTestRec r = Rec("B", "stale");
  std::int32_t n = 99;  // a number the record no longer has: the unique key finds it
  // The unique key finds B under number 2, and the lock rereads the stored name over "stale".
  ASSERT_TRUE(f.LockRecForEdit(n, &r));
  EXPECT_EQ(n, 2);
  EXPECT_EQ(ToUtf8(r.Nazev), "beta");
  EXPECT_EQ(f.HeldLocks, (std::vector<std::int32_t>{2}));
  EXPECT_FALSE(f.WriteLocked);
  EXPECT_TRUE(g.Lock(1)) << "the table lock is released";
  g.UnLock();
  EXPECT_TRUE(ui.log.empty());

  // f holds the table lock itself before the second call.
  ASSERT_TRUE(f.Lock(1));
  r = Rec("C", "");
  n = 3;
  ASSERT_TRUE(f.LockRecForEdit(n, &r));
  EXPECT_TRUE(f.WriteLocked) << "a table lock the caller holds stays held";
}

TEST_F(RecordLockTest, LockRecForEditOfARecordGoneOrChangedWarnsAndGoesOn) {
  struct Case {
    const char* name;
    const char* sql;  // what another station did to record 1 ("A")
  };
  const Case cases[] = {
      {"deleted", "DELETE FROM TEST2024 WHERE W_INDEX_PR=1"},
      {"unique key changed", "UPDATE TEST2024 SET Code='X', W_INDEX_01=CAST('X' AS BLOB) WHERE W_INDEX_PR=1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui.warningLines.clear();
    // The journal file in the work directory is removed, so the check below sees only this case's
    // entry.
    fs::remove("Qir-Zurn.Err");
    other.Exec(c.sql);
    tTestRec r = Rec("A", "alfa");
    std::int32_t n = 1;
    EXPECT_NO_THROW(EXPECT_FALSE(f.LockRecForEdit(n, &r)));
    ASSERT_GE(ui.warningLines.size(), 7u);
    // In the warning report, kReportCaption holds the caption and kReportExtra the explanation
    // with the key sought.
    EXPECT_EQ(ui.warningLines[kReportCaption], " UPOZORNĚNÍ :");
    EXPECT_EQ(ui.warningLines[kReportExtra],
              " Hledaný klíč nebyl nalezen. [A         ]\r\n"
              " Věta byla patrně zrušena jinou stanicí.\r\n"
              " Akce nebude provedena.\r\n\r\n"
              " Jedná se o soubor " +
                  ToUtf8(f.GetFileName()) + ".");
    std::ifstream journal("Qir-Zurn.Err", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(journal)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(std::string(" Hledaný klíč nebyl nalezen. [A         ]"_w)), std::string::npos);
    EXPECT_FALSE(f.WriteLocked);
    EXPECT_TRUE(f.HeldLocks.empty());
    // Row A is restored for the next case.
    other.Exec("DELETE FROM TEST2024 WHERE W_INDEX_PR=1");
    other.Exec(
        "INSERT INTO TEST2024 (W_INDEX_PR, W_INDEX_01, W_INDEX_02, Code, Nazev) VALUES "
        "(1, CAST('A' AS BLOB), CAST('ALFA' AS BLOB), 'A', 'alfa')");
  }
  EXPECT_TRUE(ui.fatalLines.empty());
}

TEST_F(RecordLockTest, LockRecForEditOfARecordLockedElsewhereExplainsTheRefusal) {
  ASSERT_TRUE(g.LockRec(1, 1));
  tTestRec r = Rec("A", "");
  std::int32_t n = 1;
  EXPECT_FALSE(f.LockRecForEdit(n, &r));
  EXPECT_EQ(f.ErrorNumber, 10335);
  ASSERT_FALSE(ui.log.empty());
  // The window title says the record cannot be locked, and one notice row shows its key.
  EXPECT_EQ(ui.log.back(), "UPOZORNĚNÍ: Upozornění: VĚTU NELZE ZAMKNOUT");
  EXPECT_NE(std::find(ui.noticeRows.begin(), ui.noticeRows.end(), "Klíč | A         "), ui.noticeRows.end());
  EXPECT_FALSE(f.WriteLocked);
  ui.log.clear();
  // LockRecByKeys with both flags false refuses the same way without windows.
  EXPECT_FALSE(f.LockRecByKeys(false, false, &r, n)) << "without warnings";
  EXPECT_TRUE(ui.log.empty());
}

TEST_F(FilesTest, LockRecByKeysWithoutAUniqueKeyWalksTheEqualKeys) {
  tTestFile f(dir, "DUPS2024");
  f.uniqueFirst = 1;  // no unique key: key 1 and the record number find the record
  ASSERT_TRUE(f.Init(2, 0));
  // Records 1 and 2 share code A; record 3 has B.
  Fill(f, {{"A", "x"}, {"A", "y"}, {"B", "z"}});
  struct Case {
    const char* name;
    std::int32_t recNo;
    const char* code;
    bool found;
  };
  // Regression: the record that SearchKey stood on was never tested, so the
  // first record of a key could not be locked for editing.
  const Case cases[] = {
      {"the first of equal keys", 1, "A", true},
      {"the second of equal keys", 2, "A", true},
      {"the only one of its key", 3, "B", true},
      {"a number of another key", 3, "A", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui.warningLines.clear();
    tTestRec r = Rec(c.code, "");
    std::int32_t n = c.recNo;
    // The number stays as given. When the record under it has another key, the lock fails with a
    // changed-by-another-station warning.
    EXPECT_EQ(f.LockRecForEdit(n, &r), c.found);
    EXPECT_EQ(n, c.recNo);
    if (c.found) {
      EXPECT_EQ(f.HeldLocks, (std::vector<std::int32_t>{c.recNo}));
      EXPECT_TRUE(ui.warningLines.empty());
    } else {
      ASSERT_GE(ui.warningLines.size(), 7u);
      EXPECT_EQ(ui.warningLines[kReportExtra],
                " Věta byla změněna jinou stanicí.\r\n Akce nebude provedena.\r\n\r\n"
                " Jedná se o soubor " +
                    ToUtf8(f.GetFileName()) + ".");
    }
    f.UnLockAllRecs();
  }
  tTestFile keyless(dir, "NOKEY");
  keyless.keyCount = 0;
  ASSERT_TRUE(keyless.Init(2, 0));
  tTestRec r = Rec("A", "");
  std::int32_t n = 1;
  // A file without keys cannot lock a record for editing.
  EXPECT_FALSE(keyless.LockRecForEdit(n, &r));
}

// ---------------------------------------------------------------------------
// Changes over several tables

struct tThreeTables {
  // Tables a and b share one directory and c lives in a second one, so a change spans two
  // databases.
  explicit tThreeTables(const std::string& d1, const std::string& d2)
      : a(d1, "AAAA2024"), b(d1, "BBBB2024"), c(d2, "CCCC2024") {}
  tTestFile a, b, c;
  bool Open() { return a.Init(2, 0) && b.Init(2, 0) && c.Init(2, 0); }
  // Each table's codes in record-number order, joined with commas.
  std::vector<std::string> Contents() {
    return {Join(WalkCodes(a, 0)), Join(WalkCodes(b, 0)), Join(WalkCodes(c, 0))};
  }
  static std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += x + ",";
    return s;
  }
  // Three writes: an append to a, a rewrite in b, an append to c.
  void Change(std::string_view firstCode, std::string_view thirdCode) {
    // a's append returns its new number in n; n is then set to 1 so that b rewrites record 1, and
    // c's append reuses n.
    tTestRec r = Rec(firstCode, "new");
    std::int32_t n = 0;
    a.AddRec(n, &r);
    n = 1;
    b.PutRec(n, &r);
    r = Rec(thirdCode, "new");
    // When thirdCode already exists in c, this append breaks the unique key and ends the program.
    c.AddRec(n, &r);
  }
};

TEST_F(FilesTest, ChangeOverTwoDirectoriesIsSavedWholeOrNotAtAll) {
  const std::string dir2 = NewDir("second");
  tThreeTables t(dir, dir2);
  ASSERT_TRUE(t.Open());
  for (tTestFile* f : {&t.a, &t.b, &t.c}) Fill(*f, {{"K", "k"}});
  const auto before = t.Contents();
  {
    tChange change;
    // The third write fails after two have been made; the change ends without a commit, and all
    // three tables keep their contents.
    EXPECT_THROW(t.Change("N", "K"), tTerminated);  // the third write fails
  }
  EXPECT_EQ(t.Contents(), before);
  ASSERT_GE(ui.fatalLines.size(), 2u);
  EXPECT_EQ(ui.fatalLines[1], "ADDREC");
  {
    tChange change;
    // Committed: a gains N, b's record 1 becomes N and c gains M.
    t.Change("N", "M");
    EXPECT_TRUE(change.Commit());
  }

  EXPECT_EQ(t.Contents(), (std::vector<std::string>{"K,N,", "N,", "K,M,"}));
  {
    tChange change;
    // Without Commit the change is thrown away when the scope ends.
    t.Change("P", "Q");
  }  // ended without Commit
  EXPECT_EQ(t.Contents(), (std::vector<std::string>{"K,N,", "N,", "K,M,"}));
}

// Regression: a directory first opened inside a change was read before its
// write lock was taken. That lock could then not be waited for, and another
// station's change on the directory could not commit while this change had
// read it: each waited for the other for ever.
TEST_F(FilesTest, DirectoryFirstOpenedInsideAChangeWaitsForAnotherStationsChange) {
  const std::string dir2 = NewDir("second");
  tTestFile a(dir, "AAAA2024");
  ASSERT_TRUE(a.Init(2, 0));
  tStation other(dir2);
  // The other station gives up at once on a busy database instead of waiting.
  sqlite3_busy_timeout(other.db, 0);
  // The other station holds dir2's write lock with an uncommitted row in X.
  other.Exec("CREATE TABLE X (a); BEGIN IMMEDIATE; INSERT INTO X VALUES (1)");
  struct tCommittingUi : tFakeUi {
    tStation* other = nullptr;
    int commit = -1;  // the other station's COMMIT at the first wait
    bool WaitForFileAccess(std::string_view text, std::string_view line, bool esc) override {
      // At the first window it tries to commit; if that fails, the rollback frees the lock.
      if (commit == -1) {
        commit = sqlite3_exec(other->db, "COMMIT", nullptr, nullptr, nullptr);
        if (commit != SQLITE_OK) sqlite3_exec(other->db, "ROLLBACK", nullptr, nullptr, nullptr);
      }
      return tFakeUi::WaitForFileAccess(text, line, esc);
    }
  } waiting;
  waiting.other = &other;
  // A short timeout makes the first busy wait show its window quickly.
  tEngine::Get().SetBusyTimeout(20);
  {
    tChange change;
    Fill(a, {{"A", "a"}});
    tTestFile c(dir2, "CCCC2024");
    // c is first opened inside the change, so its directory must be waited for and locked while
    // the change runs.
    ASSERT_TRUE(c.Init(2, 0));
    Fill(c, {{"C", "c"}});
    EXPECT_TRUE(change.Commit());
  }
  tEngine::Get().SetBusyTimeout(2000);
  EXPECT_EQ(waiting.commit, SQLITE_OK) << "the other station's change was kept from its commit";
  EXPECT_EQ(other.Value("SELECT COUNT(*) FROM X"), 1);
  EXPECT_EQ(other.Value("SELECT COUNT(*) FROM CCCC2024"), 1);
}

// Regression: the directories of files already closed stayed attached, and
// none can be detached while a change runs, so a change that opened a file
// in one more directory than the engine holds ended the program.
TEST_F(FilesTest, ChangeOpensAFileInADirectoryBeyondThoseVisitedBefore) {
  // First opens and closes files in kMaxAttached distinct directories.
  for (int i = 0; i < kMaxAttached; ++i) {
    tTestFile f(NewDir("visited"));
    ASSERT_TRUE(f.Init(2, 0));
  }
  // The change then needs one directory more than the engine can hold attached.
  tChange change;
  tTestFile f(dir);
  ASSERT_TRUE(f.Init(2, 0));
  Fill(f, {{"A", "a"}});
  EXPECT_TRUE(change.Commit());
  EXPECT_TRUE(ui.log.empty());
}

// Regression: a change took the directories' write locks in the order this
// process had attached them, waiting for a busy one while holding those taken
// before it. Two stations that had attached two directories in opposite
// orders then held one each and waited for the other's until one gave up,
// again at every change.
TEST_F(FilesTest, ChangeTakesTheDirectoryLocksInTheSameOrderInEveryProcess) {
  const std::string dir2 = NewDir("second");  // its path sorts after dir's
  // c is attached before a, the opposite of path order.
  tTestFile c(dir2, "CCCC2024"), a(dir, "AAAA2024");
  ASSERT_TRUE(c.Init(2, 0));  // attached first
  ASSERT_TRUE(a.Init(2, 0));
  tStation first(dir), second(dir2);
  // second's connection gives up at once, so the probe can test whether dir2 is free.
  sqlite3_busy_timeout(second.db, 0);
  first.Exec("BEGIN IMMEDIATE");  // another station's change holds dir
  struct tProbe {
    tStation* second;
    int secondFree = -1;  // at the first busy wait: 1 when dir2 was still free
  } probe{&second};
  // Replaces the engine's busy handler. At each busy wait it checks whether dir2 is free, then
  // returns 0 so that the engine gives up and shows the wait window.
  sqlite3_busy_handler(
      tEngine::Get().Db(),
      [](void* p, int) -> int {
        auto* probe = static_cast<tProbe*>(p);
        const int rc = sqlite3_exec(probe->second->db, "BEGIN IMMEDIATE; COMMIT", nullptr, nullptr, nullptr);
        if (probe->secondFree == -1) probe->secondFree = rc == SQLITE_OK;
        return 0;
      },
      &probe);
  // The first station commits at the first window, which lets the change take dir.
  tReleasingUi waiting(first, 0);
  {
    tChange change;
    Fill(a, {{"A", "a"}});
    Fill(c, {{"C", "c"}});
    EXPECT_TRUE(change.Commit());
  }
  tEngine::Get().SetBusyTimeout(2000);  // the ordinary busy handler again
  EXPECT_EQ(probe.secondFree, 1) << "the change held dir2 while it waited for dir";
  EXPECT_EQ(waiting.waits, 1);
  EXPECT_EQ(first.Value("SELECT COUNT(*) FROM AAAA2024"), 1);
}

// ---------------------------------------------------------------------------
// Windows inside a change

// A station that writes while this process shows a window: the change must
// have ended, else its write locks refuse the write at once.
class WindowInChangeTest : public FilesTest {
 protected:
  // Fills A and B and sets the other station's busy timeout to zero, so its writes fail at once
  // while this process holds a lock. It also hooks every window.
  void SetUp() override {
    ASSERT_TRUE(f.Init(2, 0));
    Fill(f, {{"A", "a"}, {"B", "b"}});
    sqlite3_busy_timeout(other.db, 0);
    // Each window is recorded as blocked when the other station's update fails, and as held when
    // the engine still holds a transaction.
    ui.onWindow = [this] {
      ++shown;
      const int rc = sqlite3_exec(other.db, "UPDATE TEST2024 SET Amount=Amount+1", nullptr, nullptr, nullptr);
      if (rc != SQLITE_OK) blocked.push_back(ui.log.back());
      if (tEngine::Get().HoldsTransaction()) held.push_back(ui.log.back());
    };
  }
  // Finds record B and lets the other station delete it, as happens between
  // a walk and the change that acts on its row.
  std::int32_t VanishB() {
    // The search stands on B, then the other station deletes that row.
    std::int32_t n = 0;
    Str key = "B";
    EXPECT_TRUE(f.SearchKey(1, n, key));
    other.Exec("DELETE FROM TEST2024 WHERE W_INDEX_PR=" + std::to_string(n));
    return n;
  }
  tTestFile f{dir};
  tStation other{dir};
  int shown = 0;
  std::vector<std::string> blocked;  // windows shown while the other station could not write
  std::vector<std::string> held;     // windows shown while a transaction was open
};

TEST_F(WindowInChangeTest, VanishedRowWarnsOnlyAfterTheChangeEnds) {
  tTestRec r = Rec("B", "b");
  // Each operation meets the vanished row inside a change that also appends C; the warning must
  // wait until the change ends, whether committed or not.
  struct Row {
    const char* name;
    std::function<bool(std::int32_t)> op;
    bool commit;
  };
  const Row rows[] = {
      {"GetRec, saved", [&](std::int32_t n) { return f.GetRec(n, &r); }, true},
      {"PutRec, thrown away", [&](std::int32_t n) { return f.PutRec(n, &r); }, false},
      {"DeleteRec, saved", [&](std::int32_t n) { return f.DeleteRec(n); }, true},
      {"LockRec, thrown away", [&](std::int32_t n) { return f.LockRec(1, n); }, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ui.log.clear();
    ui.warningLines.clear();
    const std::int32_t n = VanishB();
    {
      tChange change;
      EXPECT_FALSE(row.op(n));
      tTestRec added = Rec("C", "c");
      std::int32_t addedNo = 0;
      ASSERT_TRUE(f.AddRec(addedNo, &added));
      // No window shows while the change runs.
      EXPECT_TRUE(ui.log.empty()) << ui.log.front();
      if (row.commit) { EXPECT_TRUE(change.Commit()); }
    }
    // Seven warning report lines, the seventh carrying the explanation.
    ASSERT_EQ(ui.warningLines.size(), 7u);
    EXPECT_NE(ui.warningLines[6].find("Věta byla patrně zrušena jinou stanicí."), std::string::npos);
    // C remains only when the change was committed.
    EXPECT_EQ(other.Value("SELECT COUNT(*) FROM TEST2024 WHERE Code='C'"), row.commit ? 1 : 0);
    other.Exec("DELETE FROM TEST2024 WHERE Code='C'");
    // Row B is put back for the next case.
    other.Exec("INSERT INTO TEST2024 (W_INDEX_PR, W_INDEX_01, W_INDEX_02, Code) VALUES (" + std::to_string(n) +
               ", CAST('B' AS BLOB), CAST('b' AS BLOB), 'B')");
  }
  // Four warnings were shown, none of them while the other station was blocked or a transaction
  // was held.
  EXPECT_EQ(shown, 4);
  EXPECT_TRUE(blocked.empty()) << blocked.front();
  EXPECT_TRUE(held.empty()) << held.front();
  EXPECT_TRUE(ui.fatalLines.empty());
}

TEST_F(WindowInChangeTest, KeptWindowsShowInOrderWhenTheOutermostChangeEnds) {
  const std::int32_t n = VanishB();
  {
    tChange outer;
    // An error window inside the outer change is kept back, not shown.
    ShowErrorMessage("první"_w);
    {
      tChange inner;
      EXPECT_FALSE(f.DeleteRec(n));
      EXPECT_TRUE(inner.Commit());
    }
    EXPECT_TRUE(ui.log.empty()) << "an inner scope keeps the transaction open";
    EXPECT_EQ(ShowInfoMessage("třetí"_w), 2);
    EXPECT_TRUE(outer.Commit());
  }
  // The kept windows show in the order they were raised, once the outer change commits.
  EXPECT_EQ(ui.log, (std::vector<std::string>{"CHYBA: první", "VAROVÁNÍ:  UPOZORNĚNÍ :", "INFORMACE: třetí"}));
  ShowInfoMessage("hned"_w);  // outside a change: at once
  EXPECT_EQ(ui.log.back(), "INFORMACE: hned");
  EXPECT_TRUE(blocked.empty()) << blocked.front();
  EXPECT_TRUE(held.empty()) << held.front();
}

TEST_F(WindowInChangeTest, FatalReportShowsKeptWindowsFirstWithTheChangeThrownAway) {
  const std::int32_t n = VanishB();
  {
    tChange change;
    tTestRec r{};
    EXPECT_FALSE(f.GetRec(n, &r));
    r = Rec("C", "c");
    std::int32_t no = 0;
    ASSERT_TRUE(f.AddRec(no, &r));
    r = Rec("A", "x");  // a duplicate of the unique key: a fatal error
    EXPECT_THROW(f.AddRec(no, &r), tTerminated);
  }
  // The kept warning shows before the fatal report, and the change holding C is thrown away.
  EXPECT_EQ(ui.log, (std::vector<std::string>{"VAROVÁNÍ:  UPOZORNĚNÍ :", "FATÁLNÍ CHYBA"}));
  EXPECT_EQ(other.Value("SELECT COUNT(*) FROM TEST2024 WHERE Code='C'"), 0);
  EXPECT_TRUE(blocked.empty()) << blocked.front();
  EXPECT_TRUE(held.empty()) << held.front();
}

// The file-busy wait window closes by itself: it does not wait for the user,
// so it shows inside a change as outside one, and Esc breaks it there too.
TEST_F(WindowInChangeTest, BusyWaitShowsItsWindowAlsoInsideAChange) {
  tTestFile g(dir);
  ASSERT_TRUE(g.Init(2, 0));
  // g holds the table lock, so f must wait.
  ASSERT_TRUE(g.Lock(1));
  struct Row {
    const char* name;
    bool inChange;
    int waits;
  };
  // One window in both cases; Esc at that window breaks the wait.
  const Row rows[] = {{"outside a change", false, 1}, {"inside a change", true, 1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ui.waits = 0;
    ui.waitBreaks = {true};
    std::optional<tChange> change;
    if (row.inChange) change.emplace();
    EXPECT_FALSE(f.Lock(2));
    EXPECT_FALSE(f.WriteLocked);
    EXPECT_EQ(ui.waits, row.waits);
  }
}

// ---------------------------------------------------------------------------
// Input from outside

// Regression: a key that the records of an import collide on, a disk fault
// while a work file is filled and a damaged book of another directory all
// ended the program through the fatal report.
TEST_F(FilesTest, FaultOfAFileFromOutsideThrowsTheChangeAwayAndIsReported) {
  // A book in another directory with 300 records, so its table and indexes span many pages.
  const std::string from = NewDir("outside");
  {
    tTestFile book(from, "EXAD2024");
    ASSERT_TRUE(book.Init(2, 0));
    tChange change;
    for (int i = 0; i < 300; ++i) Fill(book, {{"R" + std::to_string(i), "firma"}});
    ASSERT_TRUE(change.Commit());
  }
  struct tCase {
    const char* name;
    int writeFault;  // the row write of the change that fails, 0: none
    bool damaged;
    std::function<bool(tTestFile&)> fault;
    std::string reason;
  };
  // Appends a record with the given code and returns AddRec's result instead of asserting it.
  const auto add = [](std::string code) {
    return [code](tTestFile& f) {
      tTestRec r = Rec(code, "nová");
      std::int32_t n = 0;
      return f.AddRec(n, &r);
    };
  };
  // "R1" clashes with a book record, the write fault fails the second row write, and damaged pages
  // fail a read.
  const tCase cases[] = {
      {"a key another record has", 0, false, add("R1"),
       "Záznam se stejným klíčem je již zapsán. (UNIQUE constraint failed: EXAD2024.W_INDEX_01)"},
      {"a disk that fails under a write", 2, false, add("NEW"),
       "Chyba při čtení nebo zápisu na disk. (disk I/O error (injected write fault))"},
      {"a damaged database under a read", 0, true,
       [](tTestFile& f) {
         // Every page of the table and of its indexes.
         for (int index = 1; index <= 2; ++index) {
           std::int32_t n = 0;
           Str key;
           tTestRec r{};
           f.ClearKey(index);
           while (f.NextKey(index, n, key))
             if (!f.GetRec(n, &r)) return false;
           // The walk must end past the last record; any other end counts as the fault.
           if (f.ErrorNumber != kPastLastRecord) return false;
         }
         return true;
       },
       "Databázový soubor je poškozen. (database disk image is malformed)"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.log.clear();
    if (c.damaged) {
      // Shuts the engine down before the database on disk is damaged.
      tEngine::Get().Shutdown();
      test::DamageDatabase(from, test::tDamage::Pages);
    }
    tTestFile own(dir, "OWN_2024");
    ASSERT_TRUE(own.Init(2, 0));
    // own's count before the change, to show that the change adds nothing.
    const std::int32_t before = own.UsedRecs();
    tTestFile book(from, "EXAD2024");
    ASSERT_TRUE(book.Init(2, 0));
    tOutsideInput outside;
    // Watching the book turns its faults into a failure of this scope instead of the fatal report.
    outside.Watch(book);
    // Makes the given row write of what follows fail; 0 turns the fault off.
    tEngine::Get().SetWriteFault(c.writeFault);
    {
      tChange change;
      Fill(own, {{"A" + std::to_string(before), "před"}});
      EXPECT_FALSE(c.fault(book));
      tEngine::Get().SetWriteFault(0);
      // Written on its own it would be saved while the rest is not.
      tTestRec later = Rec("Z" + std::to_string(before), "po");
      std::int32_t n = 0;
      // After the fault, a further write of the change is refused with kChangeThrownAway, so it
      // cannot be saved on its own.
      EXPECT_FALSE(own.AddRec(n, &later));
      EXPECT_EQ(own.ErrorNumber, kChangeThrownAway);
      EXPECT_FALSE(change.Commit());
    }
    EXPECT_EQ(own.UsedRecs(), before) << "nothing of the change stays";
    EXPECT_TRUE(outside.Failed());
    EXPECT_TRUE(ui.fatalLines.empty());
    EXPECT_TRUE(ui.log.empty()) << ui.log.front();
    outside.Report("vstup.txt", 3);
    EXPECT_EQ(ui.log,
              std::vector<std::string>{"CHYBA: Chyba při zpracování souboru [vstup.txt] na řádku č.3.\x0e" +
                                       c.reason + " | Funkce končí."});
  }
  // A file the scope does not watch keeps its fatal report.
  tTestFile own(dir, "OWN_2024");
  ASSERT_TRUE(own.Init(2, 0));
  Fill(own, {{"K", "k"}});
  tOutsideInput outside;
  tTestRec clash = Rec("K", "x");
  std::int32_t n = 0;
  // own is not watched, so its clash ends the program and the scope does not fail.
  EXPECT_THROW(own.AddRec(n, &clash), tTerminated);
  EXPECT_FALSE(outside.Failed());
}

// ---------------------------------------------------------------------------
// Several processes

// Runs one role of this test program in a process of its own.
pid_t Spawn(const std::string& role, const std::string& d1, const std::string& d2) {
  // Runs the disabled child test by name in a new process, passing the role and the directories
  // through the environment.
  return test::SpawnTest("FilesChild.DISABLED_Role", {"QIR_TEST_ROLE=" + role, "QIR_TEST_DIR1=" + d1,
                                                      "QIR_TEST_DIR2=" + d2,
                                                      "QIR_TEST_PARENT_ROOT=" + tTempWorld::root});
}

// The number of appends each child process makes in the concurrency test.
constexpr int kAppends = 150;

// Disabled, so a normal run skips it; it runs only in a spawned process that names it.
TEST(FilesChild, DISABLED_Role) {
  tFakeUi ui;
  const std::string role = std::getenv("QIR_TEST_ROLE");
  const std::string d1 = std::getenv("QIR_TEST_DIR1"), d2 = std::getenv("QIR_TEST_DIR2");
  // P and Q wait for the go file, then each appends kAppends records with codes P0 to P149 or Q0
  // to Q149.
  if (role == "P" || role == "Q") {
    tTestFile f(d1);
    ASSERT_TRUE(f.Init(2, 0));
    WaitForFile(d1 + "go");
    for (int i = 0; i < kAppends; ++i) {
      tTestRec r = Rec(role + std::to_string(i), role);
      std::int32_t n = 0;
      ASSERT_TRUE(f.AddRec(n, &r));
    }
  } else if (role == "lock") {
    tTestFile f(d1);
    ASSERT_TRUE(f.Init(2, 0));
    ASSERT_TRUE(f.Lock(1));
    // The ready file tells the parent the lock is held, and the sleep keeps it held until the
    // parent kills the process.
    std::ofstream(d1 + "ready") << "x";
    std::this_thread::sleep_for(std::chrono::seconds(60));
  } else if (role == "reclock") {
    tTestFile f(d1);
    ASSERT_TRUE(f.Init(2, 0));
    ASSERT_TRUE(f.LockRec(1, 1));
    std::ofstream(d1 + "ready") << "x";
    std::this_thread::sleep_for(std::chrono::seconds(60));
  } else if (role == "kill") {
    tThreeTables t(d1, d2);
    ASSERT_TRUE(t.Open());
    tChange change;
    // The change stays open and uncommitted when the child is killed.
    t.Change("N", "M");
    // Push the change into the database files, as a large change would.
    sqlite3_db_cacheflush(tEngine::Get().Db());
    std::ofstream(d1 + "ready") << "x";
    std::this_thread::sleep_for(std::chrono::seconds(60));
  }
}

TEST_F(FilesTest, TwoProcessesAppendingAtOnceGetDistinctNumbers) {
  {
    tTestFile f(dir);
    ASSERT_TRUE(f.Init(2, 0));
  }
  const pid_t p = Spawn("P", dir, dir), q = Spawn("Q", dir, dir);
  ASSERT_GT(p, 0);
  ASSERT_GT(q, 0);
  // Gives both children time to open the table before the go file releases them together.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  std::ofstream(dir + "go") << "x";
  EXPECT_EQ(WaitExit(p), 0);
  EXPECT_EQ(WaitExit(q), 0);
  tTestFile f(dir);
  ASSERT_TRUE(f.Init(1, 0));
  // 300 records, one of them numbered 300, and the last code of each child found.
  EXPECT_EQ(f.UsedRecs(), 2 * kAppends);
  std::int32_t n = 0;
  EXPECT_TRUE(f.FindKey(0, n, std::to_string(2 * kAppends)));
  for (const char* role : {"P", "Q"}) {
    tTestRec r = Rec(std::string(role) + std::to_string(kAppends - 1), "");
    EXPECT_TRUE(f.FindKey(1, n, f.BuildKey(1, &r))) << role;
  }
}

TEST_F(FilesTest, KilledProcessLeavesTheChangeUnsaved) {
  const std::string dir2 = NewDir("second");
  std::vector<std::string> before;
  {
    tThreeTables t(dir, dir2);
    ASSERT_TRUE(t.Open());
    for (tTestFile* f : {&t.a, &t.b, &t.c}) Fill(*f, {{"K", "k"}});
    before = t.Contents();
  }
  const pid_t child = Spawn("kill", dir, dir2);
  ASSERT_GT(child, 0);
  WaitForFile(dir + "ready");
  ASSERT_TRUE(fs::exists(dir + "ready"));
  EXPECT_TRUE(fs::exists(dir + std::string(kDirDatabaseName) + "-journal")) << "the change reached the file";
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // After the kill the change is rolled back, so the contents match those from before.
  tThreeTables t(dir, dir2);
  ASSERT_TRUE(t.Open());
  EXPECT_EQ(t.Contents(), before);
}

TEST_F(FilesTest, TableLockOfAKilledProcessIsFreeAtOnce) {
  {
    tTestFile f(dir);
    ASSERT_TRUE(f.Init(2, 0));
  }
  const pid_t child = Spawn("lock", dir, dir);
  ASSERT_GT(child, 0);
  WaitForFile(dir + "ready");
  ASSERT_TRUE(fs::exists(dir + "ready"));
  tTestFile f(dir);
  ASSERT_TRUE(f.Init(2, 0));
  // While the child lives, its table lock refuses f's one attempt.
  EXPECT_FALSE(f.Lock(1));
  EXPECT_EQ(f.ErrorNumber, 10330);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // Killing the child frees the lock at once.
  EXPECT_TRUE(f.Lock(1));
}

// The record lock is a flag in the row: a program ended by force leaves it set
// for every station until the table is rebuilt.
TEST_F(FilesTest, RecordLockOfAKilledProcessStaysUntilTheTableIsRebuilt) {
  {
    tTestFile f(dir);
    ASSERT_TRUE(f.Init(2, 0));
    Fill(f, {{"A", "a"}, {"B", "b"}});
  }
  const pid_t child = Spawn("reclock", dir, dir);
  ASSERT_GT(child, 0);
  WaitForFile(dir + "ready");
  ASSERT_TRUE(fs::exists(dir + "ready"));
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  {
    tTestFile f(dir);
    ASSERT_TRUE(f.Init(2, 0));
    // Record 1's flag stays set after the kill; record 2 was never locked.
    EXPECT_FALSE(f.LockRec(1, 1));
    EXPECT_EQ(f.ErrorNumber, 10335);
    EXPECT_TRUE(f.LockRec(1, 2)) << "only the record the program held";
  }
  tTestFile rebuilt(dir);
  ASSERT_TRUE(rebuilt.Init(0, 0));
  // Rebuilding the table clears the flag left behind, so record 1 can be locked again.
  ASSERT_TRUE(rebuilt.RebuildTable(false));
  tTestFile f(dir);
  ASSERT_TRUE(f.Init(2, 0));
  EXPECT_TRUE(f.LockRec(1, 1));
  EXPECT_TRUE(ui.log.empty());
}

}  // namespace
}  // namespace qir
