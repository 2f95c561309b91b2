// What the record-file units share: the table holder behind a tSoubor.
// Included only by records/Files.cpp and records/Rebuild.cpp.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "records/Engine.h"
#include "records/Files.h"

namespace qir {
namespace files_internal {

inline std::string Num(long long v) { return std::to_string(v); }

// Field kinds of the record buffer.
enum class tKind : std::uint8_t { Str, Byte, Integer, Word, LongInt, Real, Single, Double, Boolean, Memo };

}  // namespace files_internal

// The table holder: the table's database, its locks and its statements.
struct tSoubor::tHolder {
  using tKind = files_internal::tKind;
  static std::string Num(long long v) { return files_internal::Num(v); }

  struct tSlot {
    tKind kind;
    int width;
    int strLen;
    int offset;
  };
  enum Stmt { sCount, sRead, sInsert, sUpdate, sDelete, sLockFlag, sLockSet, sUnlock, sMaxPr, kFixed };
  // The four walks come twice: one row, and up to ?3 rows read ahead;
  // iRunRows: up to ?3 whole rows from the key ?1 on.
  enum PerIndex {
    iKeyOf, iFirst, iLast, iNext, iPrev, iFind, iFindRow, iSearch, iFirstN, iLastN, iNextN, iPrevN, iRunRows,
    kPerIndex
  };

  std::shared_ptr<tDirDb> dir;
  std::string table;  // "schema"."name"
  std::string name;   // the bare table name, UTF-8
  std::string nativeDir;
  tLockFile lock;                    // the open
  tTableLock tableLock;              // Lock / ReadLock
  std::vector<std::string> columns;  // quoted names of the table's columns
  std::vector<tSlot> layout;
  // A packed record (tSoubor::PackFields): the non-memo fields lie in one
  // column, as the byte runs `spans` (offset, length) of the buffer, the
  // fields' runs joined, read back as their own columns would give them and
  // with their runs of zeros cut short.
  bool packed = false;
  std::vector<std::pair<int, int>> spans;
  int packedSize = 0;  // bytes of the spans
  mutable std::vector<std::uint8_t> image;
  mutable std::string packedText;
  // The packed column of a buffer (in packedText).
  std::string_view Pack(const void* buffer) const;
  void Unpack(std::string_view stored, void* buffer) const;
  int keyCount = 0;
  // Statements by connection: [0] reading, [1] writing.
  sqlite3_stmt* fixed[2][kFixed]{};
  sqlite3_stmt* perIndex[2][10][kPerIndex]{};

  // The row the object stands on: its record number and, for curIndex >= 1,
  // its key bytes in that index. curPr 0: no row.
  std::int32_t curPr = 0;
  int curIndex = 0;
  std::string curKey;

  // The rows of an index that a walk read ahead, after the position it stood
  // on (tSoubor::StepWalk). They serve the next steps while they are sure to
  // be what a fresh query would give: read through the reading connection in
  // a read lease that is still open, or whose database's data version has not
  // changed since; read through the writing connection while its count of
  // rows written into this table and its change are the same.
  struct tBatch {
    std::vector<std::pair<std::int32_t, std::string>> rows;  // record number, stored key
    std::size_t next = 0;
    bool atEnd = false;  // the index ends after the last row
    int index = -1;
    bool forward = true;
    std::int32_t fromPr = 0;  // the position the next row follows
    std::string fromKey;
    bool viaWriter = false;
    std::uint64_t lease = 0;
    std::int64_t dataVersion = -1;
    std::int64_t tableWrites = 0;
    std::uint64_t change = 0;
    int size = 0;  // rows asked for by the last read

    // The position the next row follows: the row served last, or the one
    // the rows were read from.
    std::int32_t AnchorPr() const { return next > 0 ? rows[next - 1].first : fromPr; }
    const std::string& AnchorKey() const { return next > 0 ? rows[next - 1].second : fromKey; }
    // Empty again, keeping the room of its rows.
    void Clear() {
      rows.clear();
      next = 0;
      atEnd = false;
      index = -1;
      lease = 0;
      dataVersion = -1;
    }
  };
  tBatch batch;

  // The updates of tSoubor::PutFields by their shape (the fields and the
  // check of the row): the fields' places, the keys that may be built from
  // them, and a statement for each set of keys written (a bit per index);
  // the database keeps the statements.
  struct tFieldUpdate {
    std::vector<int> Fields;
    std::vector<int> Keys;
    std::unordered_map<unsigned, sqlite3_stmt*> Statements;
  };
  std::unordered_map<std::string, tFieldUpdate> fieldUpdates;

  std::string Col(int n) const { return QuoteIdent(KeyColumnName(n).str()); }
  int FirstField() const { return keyCount + 2; }

  std::string FixedSql(int which) const {
    const std::string pr = Col(0);
    switch (which) {
      case sCount:
        return "SELECT COUNT(*) FROM " + table;
      case sRead:
        return "SELECT * FROM " + table + " WHERE " + pr + "=?1";
      case sInsert: {
        std::string cols, vals;
        for (std::size_t i = 0; i < columns.size(); ++i) {
          if (i) cols += ",", vals += ",";
          cols += columns[i];
          if (i == 0)
            vals += "NULL";  // the engine gives the highest number + 1 in the same write
          else if (static_cast<int>(i) == keyCount + 1)
            vals += "0";
          else
            vals += "?" + Num(static_cast<int>(i) - (static_cast<int>(i) > keyCount + 1 ? 1 : 0));
        }
        return "INSERT INTO " + table + " (" + cols + ") VALUES (" + vals + ")";
      }
      case sUpdate: {
        std::string sets;
        int p = 0;
        for (std::size_t i = 1; i < columns.size(); ++i) {
          if (static_cast<int>(i) == keyCount + 1) continue;  // W_LOCKREC stays as it is
          if (!sets.empty()) sets += ",";
          ++p;
          const bool memo = !packed && static_cast<int>(i) >= FirstField() &&
                            layout[i - static_cast<std::size_t>(FirstField())].kind == tKind::Memo;
          sets += columns[i] + "=" + (memo ? "COALESCE(?" + Num(p) + "," + columns[i] + ")" : "?" + Num(p));
        }
        return "UPDATE " + table + " SET " + sets + " WHERE " + pr + "=?" + Num(p + 1);
      }
      case sDelete:
        return "DELETE FROM " + table + " WHERE " + pr + "=?1 AND (" + columns[keyCount + 1] + "=0 OR ?2)";
      case sLockFlag:
        return "SELECT " + columns[keyCount + 1] + " FROM " + table + " WHERE " + pr + "=?1";
      case sLockSet:
        // Tested and set in one step, so two stations cannot both set it.
        return "UPDATE " + table + " SET " + columns[keyCount + 1] + "=1 WHERE " + pr + "=?1 AND " +
               columns[keyCount + 1] + "=0";
      case sUnlock:
        return "UPDATE " + table + " SET " + columns[keyCount + 1] + "=0 WHERE " + pr + "=?1";
      case sMaxPr:
        return "SELECT COALESCE(MAX(" + pr + "),0)+1 FROM " + table;
    }
    return {};
  }

  // Every walk orders by the key and then the record number (the rowid that
  // each index carries), so equal keys walk in a defined order.
  std::string IndexSql(int n, int which) const {
    const std::string pr = Col(0);
    const std::string k = n == 0 ? pr : Col(n);
    const std::string head = "SELECT " + pr + "," + k + " FROM " + table;
    const std::string limit = which >= iFirstN ? " LIMIT ?3" : " LIMIT 1";
    const std::string asc = " ORDER BY " + k + (n ? "," + pr : "") + limit;
    const std::string desc = " ORDER BY " + k + " DESC" + (n ? "," + pr + " DESC" : "") + limit;
    switch (which) {
      case iKeyOf:
        return "SELECT " + k + " FROM " + table + " WHERE " + pr + "=?1";
      case iFirst:
      case iFirstN:
        return head + asc;
      case iLast:
      case iLastN:
        return head + desc;
      case iNext:
      case iNextN:
        return head +
               (n ? " WHERE " + k + ">=?1 AND (" + k + ">?1 OR " + pr + ">?2)" : " WHERE " + pr + ">?2") +
               asc;
      case iPrev:
      case iPrevN:
        return head +
               (n ? " WHERE " + k + "<=?1 AND (" + k + "<?1 OR " + pr + "<?2)" : " WHERE " + pr + "<?2") +
               desc;
      case iFind:
        return head + " WHERE " + k + "=?1" + asc;
      case iFindRow:
        // The whole row, its columns in table order as sRead gives them.
        return "SELECT * FROM " + table + " WHERE " + k + "=?1" + asc;
      case iSearch:
        return head + " WHERE " + k + ">=?1" + asc;
      case iRunRows:
        return "SELECT * FROM " + table + " WHERE " + k + ">=?1" + asc;
    }
    return {};
  }

  // Reads the data fields of the row `s` stands on (its columns in table
  // order) into a record buffer; memo fields are left as they are.
  void DecodeRow(sqlite3_stmt* s, void* buffer) const;

  static bool Writes(int which) {
    return which == sInsert || which == sUpdate || which == sDelete || which == sLockSet || which == sUnlock;
  }
  // Writes go through the writing connection, reads where the engine says.
  bool ViaWriter() const { return tEngine::Get().ReadsThroughWriter(*dir); }
  // The engine's count of rows written into this table.
  const std::int64_t* writes = nullptr;
  const std::int64_t* Writes() {
    if (!writes) writes = tEngine::Get().TableWrites(*dir, name);
    return writes;
  }
  sqlite3_stmt* Get(int which, tEngineError& err) {
    const int w = Writes(which) || ViaWriter() ? 1 : 0;
    if (!fixed[w][which]) fixed[w][which] = dir->Statement(FixedSql(which), err, w == 1);
    return fixed[w][which];
  }
  sqlite3_stmt* GetIndex(int n, int which, tEngineError& err) {
    const int w = ViaWriter() ? 1 : 0;
    if (!perIndex[w][n][which]) perIndex[w][n][which] = dir->Statement(IndexSql(n, which), err, w == 1);
    return perIndex[w][n][which];
  }
};

}  // namespace qir
