// Another station: its own SQLite connection on a directory's database, for
// tests that change or read the tables behind the record layer's back.
#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

namespace qir::test {

struct tStation {
  // `dir` ends with the path separator.
  explicit tStation(const std::string& dir);
  ~tStation();
  tStation(const tStation&) = delete;
  tStation& operator=(const tStation&) = delete;

  // Runs the statements; a failure fails the test.
  void Exec(const std::string& sql);
  // The first column of the first row; -1 when there is none.
  long long Value(const std::string& sql);
  // The rows of a query, one text per row, columns separated by "|".
  std::vector<std::string> Rows(const std::string& sql);

  sqlite3* db = nullptr;
};

// A directory's database damaged as a disk or a broken copy leaves it: the
// pages of its second half overwritten, the file cut to its first half (the
// schema, written first, stays readable), or every page after the first
// overwritten (the schema too). `dir` ends with the path separator; nothing
// may have the database open.
enum class tDamage { Pages, Truncated, Schema };
void DamageDatabase(const std::string& dir, tDamage damage);

}  // namespace qir::test
