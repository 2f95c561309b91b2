/*
 * Supports the record tests by building field lists from description routines, measuring field
 * widths and offsets, and checking index rows end to end. ExpectRecordsSound brings the pieces
 * together in order. It compares each row with the key catalogue and initialises a tIndexRowFile
 * to get its fields, then runs CheckStructure. It then creates the table in a numbered folder
 * under CheckDir, writes a SampleRecord and reads it back, comparing after ClearUnusedBytes, and
 * finally lists the table's columns with TableColumns. The temporary folder and the engine are
 * shared by all calls and torn down at process exit.
 */
#include "tests/support/RecordCheck.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>

#include "base/Cp1250.h"
#include "base/Text.h"
#include "records/Engine.h"
#include "records/KeyCatalog.h"
#include "records/Paths.h"
#include "tests/support/FakeUi.h"

namespace qir::test {

namespace {

// A file that only collects the fields of a routine.
class tFieldCollector : public tSoubor {
 public:
  // Keeps the routine and its own copy of the prefix, so the caller's prefix storage need not
  // outlive the constructor.
  tFieldCollector(tDescribeRoutine describe, std::string_view prefix)
      : describe_(describe), prefix_(prefix) {}
  void DefineFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                  tKeyTable& keys) override {
    // Every output is cleared, so the file gets no name, no length and no keys; only what the
    // description routine registers on this object remains, which is what DescribedFields reads
    // back.
    name.clear();
    description.clear();
    recordLength = 0;
    keyCount = 0;
    keys = tKeyTable{};
    describe_(prefix_, *this);
  }

 private:
  tDescribeRoutine describe_;
  std::string prefix_;
};

// A temporary data folder for the created tables, also the work directory
// when the test has not set one; removed at the end of the process.
// Kept apart from the folder's name below, which is gone when exit runs the
// clean-up.
std::string* gCheckRoot = nullptr;

const std::string& CheckDir() {
  // The lambda runs once, on the first call; every later call returns the same path.
  static const std::string dir = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qir-records-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place and creates the folder; the heap string is never freed,
    // so the exit handler can still read it after the static dir is destroyed.
    gCheckRoot = new std::string(::mkdtemp(tmpl.data()));
    // Only an empty WorkDir is replaced, and the value set here ends with a slash.
    if (WorkDir.empty()) WorkDir = *gCheckRoot + "/";
    // Not the work directory itself: that one holds the run's own database.
    std::filesystem::create_directory(*gCheckRoot + "/data");
    tEngine::Get();  // built before the clean-up below is registered, so destroyed after it
    // Registered while dir is still being built, so this handler runs after dir's destructor; it
    // shuts the engine down before removing the whole temporary tree, and removal errors are
    // swallowed through ec.
    std::atexit([] {
      tEngine::Get().Shutdown();
      std::error_code ec;
      std::filesystem::remove_all(*gCheckRoot, ec);
    });
    return *gCheckRoot + "/data";
  }();
  return dir;
}

// Opens the folder's database read-only and lists a table's column names in declaration order; a
// database that does not open or an unknown table gives an empty list, which then fails the
// comparison in ExpectRecordsSound.
std::vector<std::string> TableColumns(const std::string& dir, const std::string& table) {
  std::vector<std::string> columns;
  sqlite3* db = nullptr;
  const std::string path = dir + "/" + std::string(kDirDatabaseName);
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?1)", -1, &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
      while (sqlite3_step(st) == SQLITE_ROW)
        columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    // sqlite3_finalize and sqlite3_close accept null handles, so both run on every path, including
    // a failed prepare or open.
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return columns;
}

// A record whose every field holds a value of its own (the field's number).
std::vector<unsigned char> SampleRecord(const tFieldList& fields, int length) {
  // The buffer starts zeroed, so bytes no branch below writes (ANSISTRING fields, upper bytes of
  // integers) stay 0.
  std::vector<unsigned char> rec(static_cast<std::size_t>(length), 0);
  std::size_t at = 0;
  int n = 0;
  for (const tFieldNode& f : fields) {
    ++n;
    const int width = FieldWidthOfTypeName(f.TypeName);
    const std::string_view type = f.TypeName;
    unsigned char* p = rec.data() + at;
    // Length-prefixed text: byte 0 holds the length and the text follows, cut to width − 1 bytes;
    // e.g. a width of 6 leaves room for at most 5 bytes.
    if (StringLengthOfTypeName(type) > 0) {
      const std::string text = "Ž" + std::to_string(n);  // a non-ASCII byte too
      const std::string bytes = FromUtf8(text);
      const std::size_t len = std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(width - 1));
      p[0] = static_cast<unsigned char>(len);
      std::memcpy(p + 1, bytes.data(), len);
    } else if (type == "DOUBLE" || type == "REAL") {
      // n + 0.25 and n + 0.5 are exact binary fractions, so the read-back value can be compared
      // byte for byte.
      const double v = n + 0.25;
      std::memcpy(p, &v, sizeof v);
    } else if (type == "SINGLE") {
      const float v = static_cast<float>(n) + 0.5f;
      std::memcpy(p, &v, sizeof v);
    } else if (type == "BOOLEAN") {
      p[0] = 1;
    } else if (type != "ANSISTRING") {
      // Only byte 0 is set, so a field number above 255 wraps.
      p[0] = static_cast<unsigned char>(n);  // low byte of BYTE, WORD, INTEGER, LONGINT
    }
    // The offset advances by each field's width whatever its type, the same sum RecordWidth and
    // PlaceOf use.
    at += static_cast<std::size_t>(width);
  }
  return rec;
}

// Text bytes past a text's length carry no value; memos are not in the buffer.
void ClearUnusedBytes(const tFieldList& fields, std::vector<unsigned char>& rec) {
  // Example: a text of width 11 at offset 20 with length byte 3 keeps bytes 20..23 and zeroes
  // 24..30; a length byte above width − 1 is capped, so the fill never starts past the field.
  std::size_t at = 0;
  for (const tFieldNode& f : fields) {
    const int width = FieldWidthOfTypeName(f.TypeName);
    if (StringLengthOfTypeName(f.TypeName) > 0)
      std::fill(rec.begin() + static_cast<std::ptrdiff_t>(at + 1 + std::min<int>(rec[at], width - 1)),
                rec.begin() + static_cast<std::ptrdiff_t>(at) + width, 0);
    else if (std::string_view(f.TypeName) == "ANSISTRING")
      std::fill_n(rec.begin() + static_cast<std::ptrdiff_t>(at), width, 0);
    at += static_cast<std::size_t>(width);
  }
}

// The code "Roz" gives the file name "Rozp", and any other code is the file name itself;
// DefineFile and the column check both use this, so they name the same table.
std::string FileNameOf(const tRecordIndexRow& row) {
  return row.Code == "Roz" ? "Rozp" : std::string(row.Code);
}

}  // namespace

void tIndexRowFile::DefineFile(Str& name, Str& description, std::int32_t& recordLength,
                               std::uint8_t& keyCount, tKeyTable& keys) {
  // Name, title and length come from the row and the key table from the catalogue entry for the
  // code; with no entry the key table is empty while keyCount still comes from the row.
  name = FileNameOf(row_);
  description = row_.Title;
  recordLength = row_.Length;
  keyCount = static_cast<std::uint8_t>(row_.Keys);
  const tFileCatalogEntry* entry = FindFileCatalogEntry(row_.Code, true);
  keys = entry ? KeyTableOf(*entry) : tKeyTable{};
  row_.Describe(prefix_, *this);
}

tFieldList DescribedFields(tDescribeRoutine describe, std::string_view prefix) {
  // A throwaway collector; the returned list is whatever Init(0, 0) left in its Fields.
  tFieldCollector file(describe, prefix);
  file.Init(0, 0);
  return file.Fields;
}

std::vector<std::string> DescribedNames(tDescribeRoutine describe, std::string_view prefix) {
  std::vector<std::string> names;
  for (const tFieldNode& f : DescribedFields(describe, prefix)) names.push_back(ToUtf8(f.Name));
  return names;
}

// The buffer length a field list needs; ExpectRecordsSound requires it to equal the row's length.
int RecordWidth(const tFieldList& fields) {
  int width = 0;
  for (const tFieldNode& f : fields) width += FieldWidthOfTypeName(f.TypeName);
  return width;
}

// Walks the list, summing the widths of earlier fields; e.g. widths 4 and 11 put the third field
// at index 2, offset 15. Names are compared after ToUtf8, the first match wins, and no match
// returns {-1, -1}.
tFieldPlace PlaceOf(const tFieldList& fields, std::string_view name) {
  int offset = 0;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (ToUtf8(fields[i].Name) == name) return {static_cast<int>(i), offset};
    offset += FieldWidthOfTypeName(fields[i].TypeName);
  }
  return {};
}

void ExpectFieldOffsets(std::span<const tFieldOffset> cases) {
  for (const tFieldOffset& c : cases) {
    SCOPED_TRACE(std::string(c.record) + " " + c.field);
    const tFieldList fields = DescribedFields(c.describe);
    const tFieldPlace place = PlaceOf(fields, c.field);
    // A failed ASSERT returns from the whole function, so the cases after a missing field are not
    // checked either.
    ASSERT_GE(place.index, 0) << "not registered";
    EXPECT_EQ(place.offset, c.offset);
    EXPECT_EQ(fields[static_cast<std::size_t>(place.index)].TypeName.view(), c.type);
  }
}

void ExpectFieldsAt(std::span<const tFieldAt> rows) {
  for (const tFieldAt& row : rows) {
    SCOPED_TRACE(row.name);
    const tFieldList fields = DescribedFields(row.describe);
    // Guards the indexing below; as above, a failure also ends the remaining rows.
    ASSERT_LT(row.index, static_cast<int>(fields.size()));
    EXPECT_EQ(ToUtf8(fields[row.index].Name), row.field);
    EXPECT_EQ(fields[row.index].TypeName.view(), row.typeName);
    // The expected offset is the total width of every field before the index.
    const tFieldList before(fields.begin(), fields.begin() + row.index);
    EXPECT_EQ(RecordWidth(before), row.offset);
  }
}

void ExpectRecordsSound(std::span<const tRecordIndexRow> rows) {
  // The fake installs itself as the window port for this call, so a fatal report while creating a
  // table lands in ui.fatalLines, and Terminate throws tTerminated instead of ending the process.
  tFakeUi ui;
  // A folder of its own for each call: a row checked earlier under the same
  // file code must not stand in the way of this one's table.
  static int calls = 0;
  // Folders are numbered 1, 2, ... under the data folder, one per call.
  const std::string dir = CheckDir() + "/" + std::to_string(++calls);
  std::filesystem::create_directory(dir);
  ASSERT_FALSE(rows.empty());
  for (const tRecordIndexRow& row : rows) {
    SCOPED_TRACE(std::string(row.Code) + " " + std::string(row.Record));
    ASSERT_NE(row.Describe, nullptr);

    // The index row against the key catalogue.
    const tFileCatalogEntry* entry = FindFileCatalogEntry(row.Code, true);
    ASSERT_NE(entry, nullptr) << "no catalogue entry";
    EXPECT_EQ(ToUtf8(entry->Title), ToUtf8(row.Title));
    EXPECT_EQ(entry->RecordLength, row.Length);
    EXPECT_EQ(KeyCountOf(*entry), row.Keys);

    // The field list.
    tIndexRowFile file(row);
    // This object only supplies the field list and the structure check; the table is created
    // through a second object below.
    ASSERT_TRUE(file.Init(0, 0));
    EXPECT_EQ(static_cast<int>(file.Fields.size()), row.Fields);
    EXPECT_EQ(RecordWidth(file.Fields), row.Length);
    std::set<std::string> upper;
    for (const tFieldNode& f : file.Fields)
      EXPECT_TRUE(upper.insert(UpperStrCz(f.Name).str()).second) << "duplicate name " << ToUtf8(f.Name);

    std::int32_t count = 0, error = 0;
    Str message;
    bool ok = true;
    // CheckStructure reports through its reference arguments; its field count must match the row
    // as well.
    EXPECT_TRUE(
        CheckStructure(file.Fields, file.KeyCount, count, message, error, ok, file.RecordLength, file.Keys))
        << error << " " << ToUtf8(message);
    EXPECT_EQ(count, row.Fields);

    // The created table.
    tIndexRowFile created(row);
    bool opened = false;
    try {
      opened = created.InitInDir(dir, 3, 1);
    } catch (const tTerminated&) {
      ADD_FAILURE() << "the table cannot be created: " << (ui.fatalLines.empty() ? "" : ui.fatalLines.back());
      // A terminated creation fails only this row, and the loop goes on to the next.
      continue;
    }
    ASSERT_TRUE(opened) << created.ErrorNumber << " " << ToUtf8(created.Message);
    // Every field goes into its own column and comes back unchanged.
    std::vector<unsigned char> written = SampleRecord(file.Fields, row.Length);
    std::int32_t recNo = 0;
    ASSERT_TRUE(created.AddRec(recNo, written.data()));
    // Filled with 0xEE, so any byte GetRec leaves unwritten differs from the written record.
    std::vector<unsigned char> read(written.size(), 0xEE);
    ASSERT_TRUE(created.GetRec(recNo, read.data()));
    // Both buffers are cleared alike, so bytes past a text's length and ANSISTRING fields do not
    // take part in the comparison.
    ClearUnusedBytes(file.Fields, written);
    ClearUnusedBytes(file.Fields, read);
    EXPECT_TRUE(read == written) << "the record does not come back as written";
    // The table is closed before its columns are read through a separate read-only connection.
    created.Done();
    // Expected order: W_INDEX_PR, key columns 1..Keys, W_LOCKREC, then every field name in
    // registration order.
    std::vector<std::string> expected{"W_INDEX_PR"};
    for (int k = 1; k <= row.Keys; ++k) expected.push_back(ToUtf8(KeyColumnName(k)));
    expected.push_back("W_LOCKREC");
    for (const tFieldNode& f : file.Fields) expected.push_back(ToUtf8(f.Name));
    EXPECT_EQ(TableColumns(dir, FileNameOf(row)), expected);
  }
}

}  // namespace qir::test
