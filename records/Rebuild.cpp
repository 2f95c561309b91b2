/*
 * Rebuilds a table's rows and key indexes in the SQLite database of its directory by setting the
 * old table aside under another name and copying every row into a newly created one. RebuildTable
 * checks the record length, whether the table exists and its structure. Outside the work database
 * it takes the exclusive lock file, then calls RebuildCopy again while the failure text matches
 * kRepeatTexts. RebuildCopy renames the table, drops its indexes, creates and opens the new table
 * through CreateTable and OpenTable, and appends each decoded row. It then carries memo texts by
 * UPDATE, drops the aside table and commits. tOwnStatement and tProgress finalize statements and
 * close the progress window on early returns.
 */
#include "records/Rebuild.h"

#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "records/Engine.h"
#include "records/Errors.h"
#include "records/Files_internal.h"

namespace qir {
using files_internal::Num;
using files_internal::tKind;

namespace {

// Engine texts after which the whole rebuild is tried again.
constexpr std::string_view kRepeatTexts[] = {"NO MORE FILES.",        "INVALID FILE NAME.",
                                             "NOT EXACT READ/WRITE.", "CANNOT ACCESS DIRECTORY.",
                                             "TABLE IS NOT INDEXED.", "CORRUPT"};
// The counter is checked only after a failure, so RebuildCopy runs at most 11 times: the first try
// plus 10 repeats.
constexpr int kMaxRepeats = 10;

// The message is uppercased and searched for each text anywhere inside it, so "table is corrupt"
// matches "CORRUPT".
bool WorthRepeating(std::string_view message) {
  const Str upper = UpperStr(message);
  return std::any_of(std::begin(kRepeatTexts), std::end(kRepeatTexts),
                     [&](std::string_view t) { return upper.view().find(t) != std::string_view::npos; });
}

// A statement of the rebuild alone: its tables come and go with the change.
class tOwnStatement {
 public:
  tOwnStatement() = default;
  ~tOwnStatement() { Finalize(); }
  tOwnStatement(const tOwnStatement&) = delete;
  tOwnStatement& operator=(const tOwnStatement&) = delete;
  // Finalizes any earlier statement first, so one object can be prepared again; on failure err is
  // marked not busy.
  bool Prepare(const std::string& sql, tEngineError& err) {
    Finalize();
    sqlite3* db = tEngine::Get().Db();
    if (db && sqlite3_prepare_v2(db, sql.c_str(), -1, &s_, nullptr) == SQLITE_OK) return true;
    err = {false, db ? sqlite3_errmsg(db) : "The database engine is not available."};
    Finalize();
    return false;
  }
  // sqlite3_finalize on a null handle does nothing, so Finalize may run twice, as it does in the
  // destructor after an explicit call.
  void Finalize() {
    sqlite3_finalize(s_);
    s_ = nullptr;
  }
  sqlite3_stmt* get() const { return s_; }

 private:
  sqlite3_stmt* s_ = nullptr;
};

// Closes the progress window on every way out.
class tProgress {
 public:
  tProgress(bool shown, std::int32_t maximum, std::string_view text) : shown_(shown) {
    if (shown_) Ui().ProgressBegin(maximum, text, {});
  }
  ~tProgress() {
    if (shown_) Ui().ProgressEnd();
  }
  tProgress(const tProgress&) = delete;
  tProgress& operator=(const tProgress&) = delete;
  void Step() {
    if (shown_) Ui().ProgressStep();
  }

 private:
  bool shown_;
};

// 1 the table exists, 0 it does not, -1 an engine error (in err).
int TableState(tSoubor& file, const tDirDb& dir, const std::string& utf8Name, tEngineError& err) {
  // A busy result waits through WaitForFileAccess and then prepares the query anew; any other
  // error ends with -1.
  for (;;) {
    tOwnStatement st;
    // COLLATE NOCASE lets a stored table whose name differs only in ASCII case count as existing.
    if (st.Prepare(
            "SELECT 1 FROM " + dir.Schema() + ".sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE",
            err)) {
      sqlite3_bind_text(st.get(), 1, utf8Name.c_str(), -1, SQLITE_TRANSIENT);
      const int rc = sqlite3_step(st.get());
      if (rc == SQLITE_ROW) return 1;
      if (rc == SQLITE_DONE) return 0;
      // Masking with 0xff reduces extended result codes to the primary one, so every busy variant
      // is retried.
      err = {(rc & 0xff) == SQLITE_BUSY, sqlite3_errmsg(sqlite3_db_handle(st.get()))};
    }
    if (!err.busy) return -1;
    WaitForFileAccess(file, "Čekám na přístup do souboru při jeho otevření (BtOpenFileBlock)."_w, false);
  }
}

std::string BareSchema(const tDirDb& dir) { return dir.Schema().substr(1, dir.Schema().size() - 2); }

}  // namespace

bool tSoubor::RebuildTable(bool showProgress) {
  const Str name = GetFileName();
  // An overlong record is refused before the table is closed or the database is touched.
  if (RecordLength > kRebuildRecordLimit) {
    Ui().ShowMessage(MessageKind::Error, "Při rekonstrukci indexů souboru "_w + name,
                     "došlo k přetečení pole pro čtení záznamu (příliš velká délka věty)"_w);
    Ok = false;
    return false;
  }
  // fatal abandons the pending engine change and reports the ErrorNumber and Message set just
  // before.
  auto fatal = [&] {
    tEngine::Get().AbandonChange();
    ReportFatalDataError(ErrorNumber, "Rekonstrukce indexů"_w, name, "", "", "", Message);
    return false;
  };
  CloseTable();
  std::string nativeDir;
  ResolveDirectory(nativeDir);
  tEngineError err;
  const std::shared_ptr<tDirDb> dir = tEngine::Get().OpenTableDir(nativeDir, Name, false, err);
  // A null directory with no error text means there is no database there, which counts as success.
  if (!dir) {
    if (!err.text.empty()) {
      SetStatus(kEngineError, err.text);
      return fatal();
    }
    ResetStatus();  // no database in the directory: nothing to rebuild
    return true;
  }
  const int state = TableState(*this, *dir, ToUtf8(Name), err);
  if (state < 0) {
    SetStatus(kEngineError, err.text);
    return fatal();
  }
  if (state == 0) {
    ResetStatus();
    return true;
  }
  std::int32_t fields = 0;
  bool sound = true;
  // FieldCount is stored even on failure, so the report sees the count CheckStructure found.
  if (!CheckStructure(Fields, KeyCount, fields, Message, ErrorNumber, sound, RecordLength, Keys)) {
    Ok = false;
    FieldCount = fields;
    return fatal();
  }
  FieldCount = fields;

  // Rows are renumbered: no other object or station may have the table open
  // meanwhile, as for an exclusive open.
  tLockFile exclusive;
  if (!dir->IsWorkDatabase()) {
    for (;;) {
      // 0 means locked, below 0 an engine error, and above 0 held by another user; the loop tries
      // again until it gets the lock. A true result from WaitForFileAccess gives up without the
      // fatal report, and the status stays kOpenExclusiveRefused.
      const int r = exclusive.TryLock(LockFileName(), true, err);
      if (r == 0) break;
      if (r < 0) {
        SetStatus(kEngineError, err.text);
        return fatal();
      }
      SetStatus(kOpenExclusiveRefused, std::string("Soubor je otevřen jiným uživatelem.\r\n"_w) + err.text);
      if (WaitForFileAccess(*this, "Čekám na přístup do souboru při jeho otevření (BtOpenFileBlock)."_w,
                            true))
        return false;
    }
  }

  // exclusive stays in scope across every attempt, so the lock file is kept through the repeats.
  for (int repeats = 0;; ++repeats) {
    if (RebuildCopy(dir, showProgress)) return true;
    if (!WorthRepeating(Message) || repeats >= kMaxRepeats) return fatal();
    // The repeat notice is shown only at access level 3; other users repeat silently.
    if (UserAccessLevel == 3) {
      const std::string breakLine = "\x03\x0e";
      ShowInfoMessage(std::string("Došlo k problému při zakládání souboru"_w) + breakLine + name.str() +
                      breakLine + Message.str() + breakLine + "\x0e" +
                      std::string("Založení bude opakováno."_w));
    }
  }
}

bool tSoubor::RebuildCopy(const std::shared_ptr<tDirDb>& dir, bool showProgress) {
  ResetStatus();
  CloseTable();
  // A fresh holder replaces whatever the closed table left behind.
  holder_ = std::make_unique<tHolder>();
  tHolder& h = *holder_;
  ResolveDirectory(h.nativeDir);
  h.dir = dir;
  h.name = ToUtf8(Name);
  h.table = dir->Schema() + "." + QuoteIdent(h.name);
  // The set-aside table is named after the whole table name, so no other
  // file's rows can ever stand in for this one's.
  const std::string asideName = "!RE_" + h.name;
  const std::string aside = dir->Schema() + "." + QuoteIdent(asideName);
  tEngine& engine = tEngine::Get();
  tEngineError err;
  auto failed = [&](const tEngineError& e) {
    SetStatus(kEngineError, e.text);
    CloseTable();
    return false;
  };

  tChange change;
  if (!engine.PrepareWrite(*dir, false, err)) return failed(err);
  // An aside table of the same name is dropped first. RENAME TO takes no schema prefix, so the
  // bare name keeps the table in its schema.
  if (!engine.Exec(
          "DROP TABLE IF EXISTS " + aside + ";ALTER TABLE " + h.table + " RENAME TO " + QuoteIdent(asideName),
          err))
    return failed(err);
  // The key indexes go with the old table: their names are the new table's.
  std::vector<std::string> indexes;
  {
    tOwnStatement st;
    // After the rename the indexes belong to the aside name. Indexes with NULL sql are SQLite's
    // automatic ones, which cannot be dropped and are skipped.
    if (!st.Prepare(
            "SELECT name FROM " + dir->Schema() +
                ".sqlite_master WHERE type='index' AND tbl_name=?1 COLLATE NOCASE AND sql IS NOT NULL",
            err))
      return failed(err);
    sqlite3_bind_text(st.get(), 1, asideName.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(st.get()) == SQLITE_ROW)
      indexes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)));
  }
  // Dropping them frees their names for the indexes CreateTable builds on the new table.
  for (const auto& index : indexes)
    if (!engine.Exec("DROP INDEX " + dir->Schema() + "." + QuoteIdent(index), err)) return failed(err);
  int oldColumns = 0;
  {
    tOwnStatement st;
    if (!st.Prepare("SELECT COUNT(*) FROM pragma_table_info(?1, ?2)", err)) return failed(err);
    const std::string schema = BareSchema(*dir);
    sqlite3_bind_text(st.get(), 1, asideName.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st.get(), 2, schema.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st.get()) == SQLITE_ROW) oldColumns = sqlite3_column_int(st.get(), 0);
  }

  const Str fullName = GetFileName();
  const std::uint8_t openMode = OpenMode;
  OpenMode = 2;  // the name is free now; nothing is to be dropped first
  const bool created = CreateTable(fullName);
  OpenMode = openMode;
  if (!created || !OpenTable(fullName, false)) {
    CloseTable();
    return false;
  }
  Opened = true;
  // For example, with KeyCount 2 and FieldCount 8 the text expects "2+8", and 12 old columns show
  // as 10.
  if (oldColumns != static_cast<int>(h.columns.size())) {
    SetStatus(kStructureMismatch, "Nesoulad struktur.\r\n\r\nOčekávaný počet položek: "_w +
                                      Str(Num(KeyCount)) + "+" + Num(FieldCount) + "\r\n" +
                                      "Skutečný počet položek: "_w + Num(oldColumns - 2));
    CloseTable();
    return false;
  }

  std::int32_t count = 0;
  {
    tOwnStatement st;
    if (!st.Prepare("SELECT COUNT(*) FROM " + aside, err)) return failed(err);
    if (sqlite3_step(st.get()) == SQLITE_ROW) count = sqlite3_column_int(st.get(), 0);
  }
  // The row count of the aside table is the progress maximum, with one step per copied row.
  tProgress progress(showProgress, count, "Rekonstrukce indexů "_w + fullName);

  // Memo columns are not in the record buffer: their texts are carried from
  // the old row's column at the same position.
  std::vector<int> memoColumns;
  // No memo columns are collected when the holder is packed; positions count from FirstField().
  for (std::size_t i = 0; i < h.layout.size() && !h.packed; ++i)
    if (h.layout[i].kind == tKind::Memo) memoColumns.push_back(h.FirstField() + static_cast<int>(i));
  tOwnStatement memo;
  if (!memoColumns.empty()) {
    std::string sets;
    // Two memo columns give "a=?1,b=?2" and a WHERE on column 0 with ?3, which receives the new
    // record number.
    for (std::size_t i = 0; i < memoColumns.size(); ++i)
      sets += (i ? "," : "") + h.columns[static_cast<std::size_t>(memoColumns[i])] + "=?" +
              Num(static_cast<long long>(i) + 1);
    if (!memo.Prepare("UPDATE " + h.table + " SET " + sets + " WHERE " + h.Col(0) + "=?" +
                          Num(static_cast<long long>(memoColumns.size()) + 1),
                      err))
      return failed(err);
  }

  // At least one byte, so data() stays valid for a record length of 0.
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::max<std::int32_t>(RecordLength, 1)));
  tOwnStatement rows;
  // Ordering by column 0 keeps the old row order while StepAppend numbers the rows anew.
  if (!rows.Prepare("SELECT * FROM " + aside + " ORDER BY " + h.Col(0), err)) return failed(err);
  int rc;
  while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
    // Zeroing keeps bytes that DecodeRow leaves unwritten from carrying the previous row.
    std::fill(buffer.begin(), buffer.end(), 0);
    h.DecodeRow(rows.get(), buffer.data());
    std::int32_t recNo = 0;
    StepAppend(recNo, buffer.data());
    if (!Ok) {
      CloseTable();
      return false;
    }
    if (!memoColumns.empty()) {
      sqlite3_stmt* m = memo.get();
      // Resetting lets the one UPDATE run for each row; new bindings replace the old ones.
      sqlite3_reset(m);
      for (std::size_t i = 0; i < memoColumns.size(); ++i) {
        const int col = memoColumns[i], p = static_cast<int>(i) + 1;
        // A NULL memo stays NULL. SQLITE_TRANSIENT copies the text, since the next step of rows
        // invalidates it.
        if (sqlite3_column_type(rows.get(), col) == SQLITE_NULL)
          sqlite3_bind_null(m, p);
        else
          sqlite3_bind_text(m, p, reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), col)),
                            sqlite3_column_bytes(rows.get(), col), SQLITE_TRANSIENT);
      }
      sqlite3_bind_int64(m, static_cast<int>(memoColumns.size()) + 1, recNo);
      if (sqlite3_step(m) != SQLITE_DONE) return failed({false, sqlite3_errmsg(sqlite3_db_handle(m))});
    }
    progress.Step();
  }
  // The loop ends on any result other than a row; only SQLITE_DONE means every row was read.
  if (rc != SQLITE_DONE) return failed({false, sqlite3_errmsg(sqlite3_db_handle(rows.get()))});
  // Both statements are finished before the drop, since an unfinished statement on the aside table
  // would hold it open.
  rows.Finalize();
  memo.Finalize();
  if (!engine.Exec("DROP TABLE " + aside, err)) return failed(err);
  CloseTable();
  // The table is closed before the commit; a failed commit leaves the engine status as the only
  // trace.
  if (!change.Commit()) {
    SetStatus(kEngineError, "The rebuilt table could not be saved.");
    return false;
  }
  ResetStatus();
  return true;
}

}  // namespace qir
