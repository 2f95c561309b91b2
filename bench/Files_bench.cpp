// The record-file object against plain SQLite with prepared statements, on
// the same data in the same run. Each pair reads as a ratio: Soubor / Plain
// (a look-up scope against plain look-ups in one held read transaction, the
// key walk against one plain statement stepped through the index).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "base/Text.h"
#include "records/Engine.h"
#include "records/Files.h"
#include "records/Paths.h"

namespace qir {
namespace {

constexpr int kRecords = 100000;

#pragma pack(push, 1)
struct tBenchRec {
  str10 Code;
  ShortStr<20> Nazev;
  std::int32_t Amount;
  double Price;
};
#pragma pack(pop)

class tBenchFile : public tSoubor {
 public:
  // Every instance reads and writes the table named by name inside dir. Benchmarks that open the
  // same name share one table, as the readers of "READ" do.
  explicit tBenchFile(std::string dir, std::string name) : dir_(std::move(dir)), name_(std::move(name)) {}
  // The assignments after DefineNoFile replace what it set. This gives a record of
  // sizeof(tBenchRec) bytes with two keys: a unique 10-character key on Code and a 20-character
  // key on Nazev that allows duplicates.
  void DefineFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                  tKeyTable& keys) override {
    DefineNoFile(name, description, recordLength, keyCount, keys);
    YearDir = dir_;
    name = name_;
    recordLength = sizeof(tBenchRec);
    keyCount = 2;
    keys[1].Length = 10;
    keys[2].Length = 20;
    keys[2].Duplicates = 1;
    AddField("Code", "STR10");
    AddField("Nazev", "STR20");
    AddField("Amount", "LONGINT");
    AddField("Price", "DOUBLE");
  }
  // The index numbers follow DefineFile: 1 builds the Code key and 2 builds the Nazev key. Any
  // other index gets an empty key.
  Str BuildKey(std::int16_t index, const void* source) override {
    const auto* r = static_cast<const tBenchRec*>(source);
    if (index == 1) return CollationKey(r->Code, 10);
    if (index == 2) return CollationKey(r->Nazev, 20);
    return {};
  }

 private:
  std::string dir_, name_;
};

// The format gives an eight-character code that fits the 10-character key, e.g. 42 gives
// "C0000042".
std::string CodeOf(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "C%07d", i);
  return buf;
}

// Nazev repeats every 977 records, so index 2 holds about 102 records per name. Record i holds
// Amount i and Price i/2, e.g. 10 gives Price 5.0.
tBenchRec RecOf(int i) {
  tBenchRec r{};
  r.Code = CodeOf(i);
  r.Nazev = "NAZEV " + std::to_string(i % 977);
  r.Amount = i;
  r.Price = i * 0.5;
  return r;
}

// One folder for the run: the record file and a plain database beside it.
struct tWorld {
  std::string dir;
  std::string data;  // a shared data directory, not the work directory
  // The plain side keeps its own database file next to the data folder, so neither side reads the
  // other's pages.
  sqlite3* plain = nullptr;
  // This statement is reused for every plain append. BM_AddRecInOneChange_Plain swaps it to point
  // at another table for a while.
  sqlite3_stmt* plainInsert = nullptr;

  tWorld() {
    char tmpl[] = "/tmp/qir-bench-XXXXXX";
    dir = std::string(::mkdtemp(tmpl)) + "/";
    WorkDir = dir;
    data = dir + "data/";
    std::filesystem::create_directories(data);
    sqlite3_open((dir + "plain.sqlite").c_str(), &plain);
    // pr plays the record number and k1 and k2 hold the two keys. These keys are the collation
    // keys trimmed on the right, the same ones PlainAdd binds.
    Exec("CREATE TABLE t (pr INTEGER PRIMARY KEY, k1 BLOB, k2 BLOB, lock INTEGER, Code TEXT, Nazev TEXT, Amount INTEGER, "
         "Price REAL)");
    Exec("CREATE UNIQUE INDEX t1 ON t (k1)");
    Exec("CREATE INDEX t2 ON t (k2)");
    sqlite3_prepare_v2(plain, "INSERT INTO t VALUES (NULL, ?1, ?2, 0, ?3, ?4, ?5, ?6)", -1, &plainInsert, nullptr);
  }
  ~tWorld() {
    sqlite3_finalize(plainInsert);
    sqlite3_close(plain);
    tEngine::Get().Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void Exec(const char* sql) { sqlite3_exec(plain, sql, nullptr, nullptr, nullptr); }

  // SQLITE_TRANSIENT makes SQLite copy k1 and k2, which die at return. sqlite3_reset keeps the
  // bindings, but the next call overwrites every one of them. The NULL first value lets SQLite
  // assign the rowid, so on a fresh table record i gets rowid i+1.
  void PlainAdd(const tBenchRec& r) {
    const Str k1 = TrimRightStr(CollationKey(r.Code, 10));
    const Str k2 = TrimRightStr(CollationKey(r.Nazev, 20));
    sqlite3_bind_blob(plainInsert, 1, k1.data(), static_cast<int>(k1.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(plainInsert, 2, k2.data(), static_cast<int>(k2.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(plainInsert, 3, r.Code.data(), static_cast<int>(r.Code.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(plainInsert, 4, r.Nazev.data(), static_cast<int>(r.Nazev.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(plainInsert, 5, r.Amount);
    sqlite3_bind_double(plainInsert, 6, r.Price);
    sqlite3_step(plainInsert);
    sqlite3_reset(plainInsert);
  }

  // The 100,000-record tables both sides read.
  void Fill() {
    // Both sides are filled with the same records, each in a single transaction. This keeps the
    // read tables identical and the fill costs comparable.
    tBenchFile f(data, "READ");
    f.Init(3, 0);
    tChange change;
    for (int i = 0; i < kRecords; ++i) {
      const tBenchRec r = RecOf(i);
      std::int32_t n = 0;
      f.AddRec(n, &r);
    }
    change.Commit();
    Exec("BEGIN");
    for (int i = 0; i < kRecords; ++i) PlainAdd(RecOf(i));
    Exec("COMMIT");
  }
};

tWorld& World() {
  // The world is built and filled on the first call, so every benchmark finds both tables ready
  // before its timed loop starts.
  static tWorld* world = [] {
    auto* w = new tWorld();
    w->Fill();
    return w;
  }();
  return *world;
}

// Look-ups by the unique key, each a transaction of its own or all inside
// one read scope.
void FindKeySoubor(benchmark::State& state, bool inScope) {
  tBenchFile f(World().data, "READ");
  f.Init(1, 0);
  // When the scope is made, it lasts until the function returns and so wraps every timed look-up.
  std::optional<tReadScope> scope;
  if (inScope) scope.emplace();
  int i = 0;
  std::int32_t n = 0;
  for (auto _ : state) {
    // 7919 shares no factor with 100,000, so the keys jump around the table without repeating. For
    // example, i = 0, 1, 2 gives C0000000, C0007919 and C0015838.
    const Str key = CodeOf((i++ * 7919) % kRecords);
    benchmark::DoNotOptimize(f.FindKey(1, n, key));
  }
}

// The same plain, each in a transaction of its own or all inside one held
// read transaction.
void FindKeyPlain(benchmark::State& state, bool inTransaction) {
  sqlite3_stmt* s = nullptr;
  // LIMIT 1 stops at the first match, which is what FindKey needs.
  sqlite3_prepare_v2(World().plain, "SELECT pr, k1 FROM t WHERE k1=?1 ORDER BY pr LIMIT 1", -1, &s, nullptr);
  // Without BEGIN, each sqlite3_step runs as a transaction of its own.
  if (inTransaction) World().Exec("BEGIN");
  int i = 0;
  for (auto _ : state) {
    const std::string key = CodeOf((i++ * 7919) % kRecords);
    sqlite3_bind_blob(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    benchmark::DoNotOptimize(sqlite3_step(s));
    sqlite3_reset(s);
  }
  if (inTransaction) World().Exec("COMMIT");
  sqlite3_finalize(s);
}

void BM_FindKey_Soubor(benchmark::State& state) { FindKeySoubor(state, false); }
void BM_FindKey_Plain(benchmark::State& state) { FindKeyPlain(state, false); }
void BM_FindKey_Scope(benchmark::State& state) { FindKeySoubor(state, true); }
void BM_FindKey_PlainInTransaction(benchmark::State& state) { FindKeyPlain(state, true); }

void BM_NextKeyWalk_Soubor(benchmark::State& state) {
  tBenchFile f(World().data, "READ");
  f.Init(1, 0);
  for (auto _ : state) {
    std::int32_t n = 0;
    Str key;
    int count = 0;
    // The key is cleared first so that NextKey starts from the first entry of index 2. The count
    // ends at kRecords.
    f.ClearKey(2);
    while (f.NextKey(2, n, key)) ++count;
    benchmark::DoNotOptimize(count);
  }
}

// The same walk as separate positioned reads, each a transaction of its own.
void BM_NextKeyWalk_PlainPerStep(benchmark::State& state) {
  sqlite3_stmt* first = nullptr;
  sqlite3_stmt* next = nullptr;
  sqlite3_prepare_v2(World().plain, "SELECT pr, k2 FROM t ORDER BY k2, pr LIMIT 1", -1, &first, nullptr);
  // Each step finds the row just after the previous one in (k2, pr) order. This is needed because
  // k2 repeats. For example, after key "X" with pr 5, it returns the next row with key "X" and pr
  // > 5, or the first row with a greater key.
  sqlite3_prepare_v2(World().plain,
                     "SELECT pr, k2 FROM t WHERE k2>=?1 AND (k2>?1 OR pr>?2) ORDER BY k2, pr LIMIT 1", -1, &next,
                     nullptr);
  for (auto _ : state) {
    int count = 0;
    sqlite3_stmt* s = first;
    std::string key;
    long long pr = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
      pr = sqlite3_column_int64(s, 0);
      key.assign(static_cast<const char*>(sqlite3_column_blob(s, 1)), sqlite3_column_bytes(s, 1));
      sqlite3_reset(s);
      ++count;
      // From the second row on, the keyed statement is used, bound with the key and pr of the row
      // just read.
      s = next;
      sqlite3_bind_blob(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int64(s, 2, pr);
    }
    // The loop ends without resetting the statement that ran out of rows. This reset rewinds it
    // for the next iteration.
    sqlite3_reset(s);
    benchmark::DoNotOptimize(count);
  }
  sqlite3_finalize(first);
  sqlite3_finalize(next);
}

// One statement stepped through the whole index (holds a read lock throughout):
// the walk's honest baseline.
void BM_NextKeyWalk_PlainCursor(benchmark::State& state) {
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(World().plain, "SELECT pr, k2 FROM t ORDER BY k2, pr", -1, &s, nullptr);
  for (auto _ : state) {
    int count = 0;
    while (sqlite3_step(s) == SQLITE_ROW) ++count;
    // The reset rewinds the statement that has run to the end, so the next iteration walks from
    // the start again.
    sqlite3_reset(s);
    benchmark::DoNotOptimize(count);
  }
  sqlite3_finalize(s);
}

void BM_AddRecInOneChange_Soubor(benchmark::State& state) {
  for (auto _ : state) {
    // Making the file object and calling Init happen inside the timed loop, so they count toward
    // each iteration.
    tBenchFile f(World().data, "ADD");
    f.Init(3, 0);
    tChange change;
    for (int i = 0; i < kRecords; ++i) {
      const tBenchRec r = RecOf(i);
      std::int32_t n = 0;
      f.AddRec(n, &r);
    }
    change.Commit();
  }
}

void BM_AddRecInOneChange_Plain(benchmark::State& state) {
  tWorld& w = World();
  for (auto _ : state) {
    // The table is dropped and made again, so each iteration appends into an empty table with both
    // indexes in place. sqlite3_exec runs all four statements in order.
    w.Exec("DROP TABLE IF EXISTS a; CREATE TABLE a (pr INTEGER PRIMARY KEY, k1 BLOB, k2 BLOB, lock INTEGER, Code TEXT, "
           "Nazev TEXT, Amount INTEGER, Price REAL); CREATE UNIQUE INDEX a1 ON a (k1); CREATE INDEX a2 ON a (k2);");
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(w.plain, "INSERT INTO a VALUES (NULL, ?1, ?2, 0, ?3, ?4, ?5, ?6)", -1, &ins, nullptr);
    // PlainAdd always uses plainInsert, so its statement is swapped for the one on table a. The
    // second swap puts the world's statement back, and then the one on table a is finalized.
    std::swap(ins, w.plainInsert);
    w.Exec("BEGIN");
    for (int i = 0; i < kRecords; ++i) w.PlainAdd(RecOf(i));
    w.Exec("COMMIT");
    std::swap(ins, w.plainInsert);
    sqlite3_finalize(ins);
  }
}

// Rewrites of existing records, 1,000 per change.
void BM_PutRec_Soubor(benchmark::State& state) {
  tBenchFile f(World().data, "READ");
  f.Init(1, 0);
  int i = 0;
  for (auto _ : state) {
    tChange change;
    for (int j = 0; j < 1000; ++j, ++i) {
      // Record numbers start at 1 and record n holds RecOf(n-1). For example, i = 1 rewrites
      // record 7920 with RecOf(7919), and only Amount changes.
      std::int32_t n = (i * 7919) % kRecords + 1;
      tBenchRec r = RecOf(n - 1);
      r.Amount = i;
      f.PutRec(n, &r);
    }
    change.Commit();
  }
}

void BM_PutRec_Plain(benchmark::State& state) {
  sqlite3_stmt* s = nullptr;
  // Every column is rewritten, keys included, to match PutRec rewriting the whole record. pr
  // equals the record number because the fill assigned rowids 1 to kRecords in order.
  sqlite3_prepare_v2(World().plain, "UPDATE t SET k1=?1, k2=?2, Code=?3, Nazev=?4, Amount=?5, Price=?6 WHERE pr=?7", -1,
                     &s, nullptr);
  int i = 0;
  for (auto _ : state) {
    World().Exec("BEGIN");
    for (int j = 0; j < 1000; ++j, ++i) {
      const int n = (i * 7919) % kRecords + 1;
      tBenchRec r = RecOf(n - 1);
      r.Amount = i;
      const Str k1 = TrimRightStr(CollationKey(r.Code, 10));
      const Str k2 = TrimRightStr(CollationKey(r.Nazev, 20));
      sqlite3_bind_blob(s, 1, k1.data(), static_cast<int>(k1.size()), SQLITE_TRANSIENT);
      sqlite3_bind_blob(s, 2, k2.data(), static_cast<int>(k2.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(s, 3, r.Code.data(), static_cast<int>(r.Code.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(s, 4, r.Nazev.data(), static_cast<int>(r.Nazev.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int(s, 5, r.Amount);
      sqlite3_bind_double(s, 6, r.Price);
      sqlite3_bind_int(s, 7, n);
      sqlite3_step(s);
      sqlite3_reset(s);
    }
    World().Exec("COMMIT");
  }
  sqlite3_finalize(s);
}

// One change of n appends (a document of n lines), all in a table of one
// directory or half in a table of each of two directories: the second commits
// through a super-journal beside the commit name.
void ChangeOver(benchmark::State& state, bool twoDirectories) {
  const int n = static_cast<int>(state.range(0));
  const std::string second = World().dir + "data2/";
  std::filesystem::create_directories(second);
  // Each mode uses its own table names, so a run of one benchmark does not add to the other's
  // tables. b is only initialised when it is used.
  tBenchFile a(World().data, twoDirectories ? "TWO1" : "ONE1"), b(second, "TWO2");
  a.Init(3, 0);
  if (twoDirectories) b.Init(3, 0);
  int i = 0;
  for (auto _ : state) {
    tChange change;
    // i keeps counting across iterations, so each appended record gets a Code that is not already
    // in the table, as the unique index 1 needs. With two directories, odd j go to b: n = 2 puts
    // one record in each directory.
    for (int j = 0; j < n; ++j, ++i) {
      const tBenchRec r = RecOf(i);
      std::int32_t recNo = 0;
      (twoDirectories && j % 2 ? b : a).AddRec(recNo, &r);
    }
    change.Commit();
  }
}
void BM_ChangeOneDirectory(benchmark::State& state) { ChangeOver(state, false); }
void BM_ChangeTwoDirectories(benchmark::State& state) { ChangeOver(state, true); }

BENCHMARK(BM_FindKey_Soubor);
BENCHMARK(BM_FindKey_Plain);
BENCHMARK(BM_FindKey_Scope);
BENCHMARK(BM_FindKey_PlainInTransaction);
BENCHMARK(BM_NextKeyWalk_Soubor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextKeyWalk_PlainPerStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextKeyWalk_PlainCursor)->Unit(benchmark::kMillisecond);
// Each iteration appends 100,000 records, so three iterations are set instead of letting the
// library pick the count.
BENCHMARK(BM_AddRecInOneChange_Soubor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AddRecInOneChange_Plain)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PutRec_Soubor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PutRec_Plain)->Unit(benchmark::kMillisecond);
// The argument is n, the number of appends in one change.
BENCHMARK(BM_ChangeOneDirectory)->Arg(2)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChangeTwoDirectories)->Arg(2)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qir
