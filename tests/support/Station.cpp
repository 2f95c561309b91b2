/*
 * Opens a second SQLite connection on a directory's database so tests can run SQL beside the
 * record layer. DamageDatabase edits the raw file instead, reading the page size from its header
 * to choose where to overwrite or cut.
 */
#include "tests/support/Station.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "records/Engine.h"

namespace qir::test {

tStation::tStation(const std::string& dir) {
  sqlite3_open((dir + std::string(kDirDatabaseName)).c_str(), &db);
  // Waits up to 5 s for a lock held by another connection instead of failing at once with
  // SQLITE_BUSY.
  sqlite3_busy_timeout(db, 5000);
}

tStation::~tStation() { sqlite3_close(db); }

void tStation::Exec(const std::string& sql) {
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
}

long long tStation::Value(const std::string& sql) {
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
  long long v = -1;
  // A statement that does not prepare leaves s null, so it gives -1 just as an empty result does.
  if (s && sqlite3_step(s) == SQLITE_ROW) v = sqlite3_column_int64(s, 0);
  sqlite3_finalize(s);
  return v;
}

std::vector<std::string> tStation::Rows(const std::string& sql) {
  std::vector<std::string> rows;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
    return {"error: " + std::string(sqlite3_errmsg(db))};
  while (sqlite3_step(s) == SQLITE_ROW) {
    std::string row;
    for (int c = 0; c < sqlite3_column_count(s); ++c) {
      if (c) row += "|";
      const unsigned char* t = sqlite3_column_text(s, c);
      row += t ? reinterpret_cast<const char*>(t) : "NULL";
    }
    rows.push_back(row);
  }
  sqlite3_finalize(s);
  return rows;
}

void DamageDatabase(const std::string& dir, tDamage damage) {
  const std::string file = dir + std::string(kDirDatabaseName);
  std::fstream db(file, std::ios::in | std::ios::out | std::ios::binary);
  ASSERT_TRUE(db) << file;
  unsigned char header[18] = {};
  db.read(reinterpret_cast<char*>(header), sizeof header);
  // Bytes 16 and 17 of the SQLite header hold the page size big-endian, the value 1 meaning 65536;
  // for example, 0x10 0x00 gives 4096.
  const std::size_t pageSize = header[16] == 0 && header[17] == 1 ? 65536 : header[16] << 8 | header[17];
  const std::size_t size = std::filesystem::file_size(file);
  const std::size_t pages = size / pageSize;
  ASSERT_GE(pages, 4u) << "too small a database to damage";
  // Schema starts after page one and the others at the middle page: with 4096-byte pages and a
  // 40960-byte file, pages is 10 and from is 20480.
  const std::size_t from = (damage == tDamage::Schema ? 1 : pages / 2) * pageSize;
  if (damage == tDamage::Truncated) {
    db.close();
    std::filesystem::resize_file(file, from);
    return;
  }
  db.seekp(static_cast<std::streamoff>(from));
  const std::string garbage(size - from, '\xA5');
  db.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
}

}  // namespace qir::test
