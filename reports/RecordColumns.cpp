/*
 * Lays a record's fields end to end in one byte buffer and moves single values between that buffer
 * and SQLite statements. RecordColumnsOf gives each field its offset, width and type; SqlTypeOf
 * picks the SQLite column type. BindRecordValue reads a field from the buffer into a statement
 * parameter, and ReadRecordValue writes a result column back. Strings are stored as a length byte
 * followed by their bytes and converted to and from UTF-8 at each crossing.
 */
#include "reports/RecordColumns.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/Cp1250.h"

namespace qir {

// Offsets add up the widths: fields of widths 11, 2 and 8 sit at 0, 11 and 13. Any field of
// unknown type or non-positive width gives an empty list, never a partial one.
std::vector<tRecordColumn> RecordColumnsOf(const tFieldList& fields) {
  std::vector<tRecordColumn> columns;
  int offset = 0;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    ShortStr<15> typeName = fields[i].TypeName;
    const tColumnType type = FieldTypeOfTypeName(typeName);
    const int width = FieldWidthOfTypeName(typeName);
    if (type == tColumnType::None || width <= 0) return {};
    columns.push_back({ToUtf8(fields[i].Name), type, offset, width, static_cast<int>(i)});
    offset += width;
  }
  return columns;
}

// String and Memo map to TEXT, Float to REAL, and every other type to INTEGER.
const char* SqlTypeOf(const tRecordColumn& column) {
  switch (column.Type) {
    case tColumnType::String:
    case tColumnType::Memo:
      return "TEXT";
    case tColumnType::Float:
      return "REAL";
    default:
      return "INTEGER";
  }
}

void BindRecordValue(sqlite3_stmt* statement, int param, const tRecordColumn& column, const void* buffer) {
  const auto* p = static_cast<const std::uint8_t*>(buffer) + column.Offset;
  switch (column.Type) {
    case tColumnType::String: {
      // The length byte is capped at Width - 1, so an 11-byte field yields at most 10 characters
      // and the read stays inside the field.
      const std::size_t n = std::min<std::size_t>(p[0], static_cast<std::size_t>(column.Width - 1));
      const std::string text = ToUtf8(std::string_view(reinterpret_cast<const char*>(p + 1), n));
      sqlite3_bind_text(statement, param, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
      break;
    }
    case tColumnType::SmallInt:
    case tColumnType::Integer:
    case tColumnType::Logical:
      // The width picks the size: 1 byte (a Logical becomes 0 or 1), 2 bytes unsigned, otherwise 4
      // bytes signed. memcpy reads in native byte order without needing alignment.
      if (column.Width == 1) {
        sqlite3_bind_int64(statement, param, column.Type == tColumnType::Logical ? (p[0] != 0) : p[0]);
      } else if (column.Width == 2) {
        std::uint16_t v;
        std::memcpy(&v, p, 2);
        sqlite3_bind_int64(statement, param, v);
      } else {
        std::int32_t v;
        std::memcpy(&v, p, 4);
        sqlite3_bind_int64(statement, param, v);
      }
      break;
    case tColumnType::Float:
      if (column.Width == 4) {
        float v;
        std::memcpy(&v, p, 4);
        sqlite3_bind_double(statement, param, v);
      } else {
        double v;
        std::memcpy(&v, p, 8);
        sqlite3_bind_double(statement, param, v);
      }
      break;
    // Any other type is bound as NULL.
    default:
      sqlite3_bind_null(statement, param);
      break;
  }
}

void ReadRecordValue(sqlite3_stmt* statement, int col, const tRecordColumn& column, void* buffer) {
  auto* p = static_cast<std::uint8_t*>(buffer) + column.Offset;
  switch (column.Type) {
    case tColumnType::String: {
      const auto* utf8 = reinterpret_cast<const char*>(sqlite3_column_text(statement, col));
      const std::string text = utf8 ? FromUtf8(utf8) : std::string();
      // The whole field is zeroed and longer text is cut to Width - 1 bytes after the length byte.
      const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(column.Width - 1));
      std::memset(p, 0, static_cast<std::size_t>(column.Width));
      p[0] = static_cast<std::uint8_t>(n);
      std::memcpy(p + 1, text.data(), n);
      break;
    }
    case tColumnType::SmallInt:
    case tColumnType::Integer:
    case tColumnType::Logical: {
      const sqlite3_int64 v = sqlite3_column_int64(statement, col);
      if (column.Width == 1) {
        // The casts keep the low bits: 300 stored in a 1-byte field becomes 44.
        p[0] = column.Type == tColumnType::Logical ? (v != 0) : static_cast<std::uint8_t>(v);
      } else if (column.Width == 2) {
        const auto w = static_cast<std::uint16_t>(v);
        std::memcpy(p, &w, 2);
      } else {
        const auto w = static_cast<std::int32_t>(v);
        std::memcpy(p, &w, 4);
      }
      break;
    }
    case tColumnType::Float: {
      const double v = sqlite3_column_double(statement, col);
      if (column.Width == 4) {
        const auto f = static_cast<float>(v);
        std::memcpy(p, &f, 4);
      } else {
        std::memcpy(p, &v, 8);
      }
      break;
    }
    // Other types leave the buffer as it was.
    default:
      break;
  }
}

}  // namespace qir
