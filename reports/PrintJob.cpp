/*
 * Copies an open record file into a fresh SQLite table file in the work directory, so the print
 * program can read the report data after this program goes on. CopyRecords builds one CREATE and
 * one prepared INSERT from the record columns and key count, then walks index 0 and inserts one
 * row per readable record inside a single transaction. WriteTableFile picks the name, opens the
 * file, and on any failure erases the table and shows a message. TPrintJob holds its work tables
 * in LinesFile and HeaderFile. Run writes the printed one and always erases both, while Done and
 * the destructor erase whatever is still held.
 */
#include "reports/PrintJob.h"

#include <sqlite3.h>

#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "base/UiPort.h"
#include "records/Engine.h"
#include "records/Paths.h"
#include "reports/PrintHandOver.h"
#include "reports/RecordColumns.h"
#include "reports/g_Editor.h"
#include "shell/a_QirCfg.h"

namespace qir {
namespace {

// One connection to a new table file, closed on every way out.
struct tTableFile {
  // sqlite3_open_v2 may set a handle even when it fails, and the destructor closes it in both
  // cases.
  sqlite3* db = nullptr;
  ~tTableFile() {
    if (db) sqlite3_close(db);
  }
  bool Exec(const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  }
};

struct tFinalizer {
  sqlite3_stmt* st = nullptr;
  // Finalizing a null statement does nothing, so an unprepared statement is harmless here.
  ~tFinalizer() { sqlite3_finalize(st); }
};

bool CopyRecords(tSoubor& file, tTableFile& target, const std::string& table) {
  const std::vector<tRecordColumn> columns = RecordColumnsOf(file.Fields);
  // A field list that yields no columns counts as a failure; a file without fields gets only the
  // key columns and W_LOCKREC.
  if (columns.empty() && !file.Fields.empty()) return false;
  // With two keys and columns A and B, the table gets W_INDEX_PR, two key BLOBs, W_LOCKREC and A,
  // B, and the insert becomes VALUES (?,?,?,0,?,?).
  std::string create =
      "CREATE TABLE " + QuoteIdent(table) + " (" + QuoteIdent("W_INDEX_PR") + " INTEGER PRIMARY KEY";
  std::string insert = "INSERT INTO " + QuoteIdent(table) + " VALUES (?";
  for (int k = 1; k <= file.KeyCount; ++k) {
    create += "," + QuoteIdent(KeyColumnName(k).str()) + " BLOB";
    insert += ",?";
  }
  create += "," + QuoteIdent("W_LOCKREC") + " INTEGER";
  insert += ",0";
  for (const tRecordColumn& c : columns) {
    create += "," + QuoteIdent(c.Name) + " " + SqlTypeOf(c);
    insert += ",?";
  }
  create += ")";
  insert += ")";
  // On any failure after BEGIN there is no COMMIT, and closing the connection drops the open
  // transaction.
  if (!target.Exec("BEGIN") || !target.Exec(create)) return false;
  tFinalizer st;
  if (sqlite3_prepare_v2(target.db, insert.c_str(), -1, &st.st, nullptr) != SQLITE_OK) return false;

  // At least one byte, so data() is usable even for a record length of 0.
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::max(file.RecordLength, 1)));
  std::int32_t recNo = 0;
  Str key;
  file.ClearKey(0);
  // Walks index 0 from its start; each record number becomes the row's primary key.
  while (file.NextKey(0, recNo, key)) {
    // Zeroed so that no bytes of the previous record remain in the buffer.
    std::fill(buffer.begin(), buffer.end(), 0);
    if (!file.GetRec(recNo, buffer.data())) continue;  // gone meanwhile
    // Parameters count from 1 in column order; W_LOCKREC is a literal 0 and takes none.
    int p = 1;
    sqlite3_bind_int64(st.st, p++, recNo);
    for (int k = 1; k <= file.KeyCount; ++k) {
      const Str built = file.BuildKey(static_cast<std::int16_t>(k), buffer.data());
      std::string_view stored = built.view();
      // Cut to the key's declared length and stripped of trailing blanks: "AB  " of length 4 is
      // stored as "AB".
      stored = stored.substr(0, file.Keys[static_cast<std::size_t>(k)].Length);
      while (!stored.empty() && stored.back() == ' ') stored.remove_suffix(1);
      sqlite3_bind_blob(st.st, p++, stored.data(), static_cast<int>(stored.size()), SQLITE_TRANSIENT);
    }
    for (const tRecordColumn& c : columns) {
      // A memo that cannot be read is stored as NULL rather than failing the copy.
      if (c.Type == tColumnType::Memo) {
        std::string text;
        if (file.ReadMemo(recNo, c.Field, text))
          sqlite3_bind_text(st.st, p, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        else
          sqlite3_bind_null(st.st, p);
      } else {
        BindRecordValue(st.st, p, c, buffer.data());
      }
      ++p;
    }
    if (sqlite3_step(st.st) != SQLITE_DONE) return false;
    // Reset so the one prepared statement serves every record.
    sqlite3_reset(st.st);
  }
  return target.Exec("COMMIT");
}

}  // namespace

bool WriteTableFile(tSoubor& file, Str& base) {
  base.clear();
  // The name ends in ".DB", and dropping 3 characters leaves the stem; "/w/abc.DB" gives stem
  // "/w/abc" and table "abc".
  const Str name = RandomNotExistKomplName(WorkDir, "TJ", "DB");
  if (name.empty()) return false;  // shown
  const Str stem(name.view().substr(0, name.size() - 3));
  const std::size_t slash = stem.view().find_last_of('/');
  const std::string table =
      ToUtf8(slash == std::string_view::npos ? stem.view() : stem.view().substr(slash + 1));
  bool ok = false;
  {
    tTableFile target;
    // Without SQLITE_OPEN_CREATE, the open succeeds only if a file already exists at that name.
    ok = sqlite3_open_v2(NativePath(name).c_str(), &target.db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
         CopyRecords(file, target, table);
  }
  if (!ok) {
    EraseReportTable(stem);
    ShowErrorMessage("Tabulku dat sestavy nelze zapsat ["_w + name + "]."_w);
    return false;
  }
  // base is set only on success; it was cleared at the start, so a failure leaves it empty.
  base = stem;
  return true;
}

TPrintJob::TPrintJob() = default;

// Erases the tables the job still holds, with all their files.
static void EraseHeldTables(TPrintJob& job) {
  // Each table's files are deleted before its object is freed.
  if (job.LinesFile) job.LinesFile->DeleteFile();
  if (job.HeaderFile) job.HeaderFile->DeleteFile();
  job.LinesFile.reset();
  job.HeaderFile.reset();
}

TPrintJob::~TPrintJob() { EraseHeldTables(*this); }

void TPrintJob::Init() {
  // Only the slots are emptied, and no files are deleted here.
  LinesFile.reset();
  HeaderFile.reset();
  PrintedTable.clear();
}

void TPrintJob::Done() {
  CloseSources();
  EraseHeldTables(*this);
}

bool TPrintJob::Run(std::string_view templateName, std::string_view caption, std::string_view index) {
  PrintedTable.clear();
  // The header table wins when both exist.
  tSoubor* printed = HeaderFile ? HeaderFile.get() : static_cast<tSoubor*>(LinesFile.get());
  Str table;
  const bool written = printed && WriteTableFile(*printed, table);
  // Both tables are erased whether or not the write succeeded, so a failed Run leaves nothing for
  // Done to do.
  EraseHeldTables(*this);
  if (!written) return false;
  PrintedTable = table;
  // The configuration switch chooses between showing the report in this program and handing it to
  // the print program.
  if (ConfigSwitches.ModalPrint)
    RunReportInProcess(templateName, caption, table, index);
  else
    HandOverReportData(table, templateName, caption, index);
  return true;
}

bool CreateJobWorkFile(TPrintJob& job, std::string_view name, std::int32_t recordSize,
                       WorkFileStructureRoutine structure, tWorkFileKeyRoutine keyRoutine,
                       std::uint8_t keyLength) {
  // A LinesFile already held is erased before the new one replaces it.
  if (job.LinesFile) job.LinesFile->DeleteFile();
  job.LinesFile.reset();
  // Report records may share a key: index 1 takes duplicates.
  job.LinesFile = OpenWorkFile(name, recordSize, keyLength, 1, std::move(keyRoutine), std::move(structure));
  return job.LinesFile != nullptr;
}

}  // namespace qir
