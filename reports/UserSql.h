// The connection that runs the statements of a user query.
//
// It is a SQLite connection of its own (the record layer's connection is not
// touched) whose main database is in memory. Tables are named by path in the
// statements, as the query language of the suite always did: a quoted path
// ("<data path>/2024/BANK2024.DB", with or without ".DB") is found by a
// pre-pass, the directory's database is attached under a generated name and
// the reference rewritten to that schema. Only directories under the module
// data paths (CA_U_Cesta .. CA_C_Cesta, fiscal-year folders included) and
// the work directory can be attached; never the program directory, whose
// installation tables hold users and passwords.
//
// An authorizer refuses a statement's own ATTACH, DETACH and PRAGMA, and
// in the data directories any statement that would change a table's
// structure (the record layer relies on it); extension loading stays off.
//
// Each statement text runs as one change, the only one: a text that would
// begin, end or nest a transaction (BEGIN, COMMIT, END, ROLLBACK, SAVEPOINT,
// RELEASE) is refused before anything of it runs, and the authorizer refuses
// such a statement however it is written. Every row the text inserts or
// updates in a table of a data directory is noted; before the change
// commits, the row's key columns are built again from the record through
// its file code's key builder, so the indexes agree with the data. A row
// that another station holds locked (W_LOCKREC), a table without a record
// declaration, or any failure rolls the whole change back.
//
// A run is bounded: a progress handler lets the window events run while the
// engine works (the pulse) and ends the statement once Interrupt was called;
// each database (the result table, the work directory, the data, the
// in-memory main database) may grow by at most the limit of
// QIR_SQL_VYSLEDEK_MB during one statement, and so may the engine's
// temporary files together (a sort or a DISTINCT of endless rows).
//
// A SELECT's rows are copied into a result table of the work directory (a
// table file of its own, "!SRnnnnnn.DB", holding one table of the same name)
// and the statement is finalized before anything is shown, so no read
// transaction stays open while the user looks at the result.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "base/Cp1250.h"
#include "base/Str.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qir {

// The limit of what one statement may add to a database, in megabytes.
inline constexpr std::string_view kSqlLimitKey = "QIR_SQL_VYSLEDEK_MB";
inline constexpr std::int32_t kDefaultSqlLimitMb = 100;
inline constexpr std::int32_t kMaxSqlLimitMb = 1 << 20;
// QIR_SQL_VYSLEDEK_MB of QIR.CFG; the default when missing or outside
// 1 .. kMaxSqlLimitMb.
std::int32_t SqlLimitMb();

// The type of a result column, as the exports treat it.
enum class tResultType {
  String,
  SmallInt,
  Integer,
  Word,
  LargeInt,
  Boolean,
  Float,
  Date,
  Time,
  DateTime,
  Memo,
  Blob,
};

struct tResultColumn {
  std::string Name;  // UTF-8, as the statement named it
  tResultType Type = tResultType::String;
  int Size = 0;  // strings: the declared length, else the longest value (characters)
};

// The rows of one SELECT, copied. The table file is erased by Erase (or by
// the destructor).
class tSqlResult {
 public:
  tSqlResult() = default;
  ~tSqlResult();
  tSqlResult(const tSqlResult&) = delete;
  tSqlResult& operator=(const tSqlResult&) = delete;

  Str Table;  // the table file without ".DB" (a full path); its table has the file's name
  std::vector<tResultColumn> Columns;
  std::int64_t Rows = 0;

  // The table file's path and the table's name (UTF-8, native).
  std::string FilePath() const;
  std::string TableName() const;
  void Erase();
};

class tSqlSession {
 public:
  tSqlSession();
  ~tSqlSession();
  tSqlSession(const tSqlSession&) = delete;
  tSqlSession& operator=(const tSqlSession&) = delete;

  // Runs one statement text (windows-1250, as the query holds it). With
  // select, the rows of its first statement are copied into result (Rows 0:
  // no row, and no table file left). False with the reason (windows-1250):
  // the engine's message or the refusal; nothing the statement did stays.
  // After Interrupt, false with kSqlInterrupted and nothing run.
  bool Execute(std::string_view text, bool select, tSqlResult* result, std::string& reason);

  // Called about every kPulseInterval while the engine works on a statement
  // or waits for another station's lock: the caller lets its window events
  // run there. It must not use this session.
  void SetPulse(std::function<void()> pulse) { pulse_ = std::move(pulse); }
  static constexpr std::chrono::milliseconds kPulseInterval{20};
  // Breaks the run off: the statement being run stops at the engine's next
  // step and its change is rolled back; later statements are refused. It may
  // be called from the pulse or from another thread.
  void Interrupt() { interrupted_ = true; }
  bool Interrupted() const { return interrupted_; }
  // The limit of each database's growth during one statement, in bytes.
  std::int64_t LimitBytes;

  // The raw connection (tests).
  sqlite3* Db() const { return db_; }

  // Internal state shared with the engine's callbacks.
  struct tSchema;
  struct tNoted {
    std::string schema;
    std::string table;
    std::int64_t rowid;
    bool operator<(const tNoted& o) const {
      return std::tie(schema, table, rowid) < std::tie(o.schema, o.table, o.rowid);
    }
  };
  bool allowOwn_ = false;    // our own ATTACH, PRAGMA and transaction
  bool quiet_ = false;       // our own ending of the change: no pulse, no interrupt
  bool noting_ = false;      // rows of data tables are being noted
  std::set<tNoted> noted_;
  std::string refusal_;      // why the authorizer or a hook refused (windows-1250)
  std::map<std::string, std::unique_ptr<tSchema>> schemas_;  // by schema name
  std::function<void()> pulse_;
  std::atomic<bool> interrupted_ = false;
  std::chrono::steady_clock::time_point lastPulse_{};
  bool inPulse_ = false;
  std::int64_t tempBytes_ = 0;  // what the engine's temporary files of the run hold

 private:
  bool Open(std::string& reason);
  // Our own statement (transaction, ATTACH, PRAGMA), run past the
  // authorizer's refusals and the interrupt.
  bool Own(const std::string& sql);
  void RollBack();
  // Sets the growth limit of a schema from its present size.
  void Limit(const std::string& schema);
  // The engine's last error for the user: the interrupt and the limit in
  // words of their own.
  std::string EngineReason() const;
  // The statement text with every path reference rewritten; false with the
  // reason when a path may not be attached or its database is missing.
  bool RewritePaths(const std::string& utf8, std::string& out, std::string& reason);
  bool Attach(const std::string& directory, bool work, std::string& schema, std::string& reason);
  bool RebuildKeys(std::string& reason);
  bool CopyRows(sqlite3_stmt* st, tSqlResult& result, std::string& reason);

  sqlite3* db_ = nullptr;
  int nextSchema_ = 1;
};

// The reason of a run broken off by Interrupt.
inline constexpr std::string_view kSqlInterrupted = "Zpracování dotazu bylo přerušeno."_w;
// The reason when a database would grow past the limit (windows-1250).
std::string SqlLimitReason(std::int64_t limitBytes);

// The first statement of the text (UTF-8) that would begin, end or nest a
// transaction, as its first word in upper case; empty when none. Comments
// and the BEGIN ... END of a trigger do not count.
std::string TransactionStatementOf(std::string_view sql);

// Where a directory (native, UTF-8) may be attached: 1 a data directory, 2
// the work directory, 0 never.
int AttachableDirectory(const std::string& nativeDir);

}  // namespace qir
