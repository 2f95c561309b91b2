/*
 * Turns the constexpr field tables of the record declarations into registered fields of a tSoubor,
 * expands "#" names into numbers, and dumps record buffers as text. DescribeFields cuts the prefix
 * to the table's limit and hands it to DescribeEntries. That routine walks the entries in order:
 * plain fields go to AddOneField, groups recurse through DescribeFields with their tag appended,
 * and blocks recurse with their repetition number. Names from SECRET_STR entries go into one
 * process-wide set as they are registered. RecordDumpLines then checks that set, so a dump hides a
 * password field only once some description routine has registered it.
 */
#include "records/FieldDict.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <mutex>
#include <set>

#include "base/Cp1250.h"
#include "base/Numbers.h"
#include "records/Files.h"

namespace qir {

namespace {

// Full names (prefix included) registered from SECRET_STR entries.
struct tSecretNames {
  // Guards the set, because description routines and dumps may run on different threads.
  std::mutex lock;
  // std::less<> lets IsSecretField search with a string_view without building a std::string.
  std::set<std::string, std::less<>> names;
};
// A function-local static, so the set exists before the first registration whatever the order of
// static initialisation.
tSecretNames& SecretNames() {
  static tSecretNames s;
  return s;
}

void AddOneField(tSoubor& file, std::string_view prefix, std::string_view name, std::string_view typeName,
                 bool secret) {
  std::string full(prefix);
  full += name;
  file.AddField(full, typeName);
  if (secret) {
    tSecretNames& s = SecretNames();
    const std::lock_guard guard(s.lock);
    // Stores the name as the file's field list holds it after AddField, the same form
    // RecordDumpLines later passes to IsSecretField.
    s.names.insert(file.Fields.back().Name.str());
  }
}

// `number` is the repetition of the enclosing block, -1 outside blocks.
void DescribeEntries(std::span<const tFieldDef> fields, std::string_view prefix, int number, tSoubor& file) {
  for (const tFieldDef& f : fields) {
    // An entry with Count 0 is one item and inherits the enclosing block's number. A FIELDS entry
    // "CENA#" with First 1 and Count 3 gives CENA1, CENA2 and CENA3.
    const int items = f.Count == 0 ? 1 : f.Count;
    for (int i = 0; i < items; ++i) {
      const int n = f.Count == 0 ? number : f.First + i;
      const std::string name = NumberedName(f.Name, n);
      switch (f.Kind) {
        case tFieldDef::kField:
          AddOneField(file, prefix, name, f.TypeName, f.Secret);
          break;
        case tFieldDef::kGroup:
          // The group's fields get the prefix plus the group's numbered tag, then DescribeFields
          // cuts that to the group's own limit.
          DescribeFields({f.Sub, f.SubSize}, std::string(prefix) + name, f.SubLimit, file);
          break;
        case tFieldDef::kBlock:
          // A block adds no prefix: only the repetition number n reaches the "#" in its entries'
          // names.
          DescribeEntries({f.Sub, f.SubSize}, prefix, n, file);
          break;
      }
    }
  }
}

}  // namespace

void DescribeFields(std::span<const tFieldDef> fields, std::string_view prefix, std::size_t limit,
                    tSoubor& file) {
  // Starts with -1, so a "#" name outside any numbered entry trips the assertion in NumberedName.
  DescribeEntries(fields, prefix.substr(0, limit), -1, file);
}

std::string NumberedName(std::string_view pattern, int number) {
  const std::size_t at = pattern.find('#');
  if (at == std::string_view::npos) return std::string(pattern);
  assert(number >= 0 && "a numbered name outside a numbered entry");
  // "##" pads to two digits but never cuts. "CENA##" with 5 gives "CENA05", with 123 gives
  // "CENA123", and "CENA#" with 5 gives "CENA5".
  const bool twoDigits = pattern.substr(at, 2) == "##";
  std::string digits = std::to_string(number);
  if (twoDigits && digits.size() < 2) digits.insert(0, 1, '0');
  std::string out(pattern.substr(0, at));
  out += digits;
  out += pattern.substr(at + (twoDigits ? 2 : 1));
  return out;
}

bool IsSecretField(std::string_view fieldName) {
  tSecretNames& s = SecretNames();
  const std::lock_guard guard(s.lock);
  return s.names.find(fieldName) != s.names.end();
}

std::vector<std::string> RecordDumpLines(const std::vector<tFieldNode>& fields, const void* buffer) {
  std::vector<std::string> lines;
  const auto* at = static_cast<const unsigned char*>(buffer);
  for (const tFieldNode& f : fields) {
    const int width = FieldWidthOfTypeName(f.TypeName);
    if (width <= 0) break;  // an unknown type: the rest cannot be placed
    const std::string_view type = f.TypeName;
    std::string value;
    if (StringLengthOfTypeName(type) > 0) {
      // The first byte is the length and the width includes that byte. For STR10 the width is 11,
      // so a length byte of 200 is capped to 10 characters.
      const std::size_t len = std::min<std::size_t>(at[0], static_cast<std::size_t>(width - 1));
      value = ToUtf8(std::string_view(reinterpret_cast<const char*>(at + 1), len));
    } else if (type == "BYTE") {
      value = std::to_string(at[0]);
    } else if (type == "BOOLEAN") {
      value = at[0] != 0 ? "1" : "0";
    } else if (type == "WORD") {
      // memcpy reads the value from a packed buffer without an unaligned access.
      std::uint16_t v;
      std::memcpy(&v, at, sizeof v);
      value = std::to_string(v);
    } else if (type == "INTEGER" || type == "LONGINT") {
      std::int32_t v;
      std::memcpy(&v, at, sizeof v);
      value = std::to_string(v);
    } else if (type == "REAL" || type == "DOUBLE") {
      double v;
      std::memcpy(&v, at, sizeof v);
      value = RealToStrShort(v).str();
    } else if (type == "SINGLE") {
      float v;
      std::memcpy(&v, at, sizeof v);
      value = RealToStrShort(v).str();
    } else {
      // Any other known type with a width shows no value from the buffer.
      value = "(memo)";
    }
    // A secret field is skipped in the output, but `at` still advances past it so the following
    // fields keep their places.
    if (!IsSecretField(f.Name)) lines.push_back(ToUtf8(f.Name) + "=" + value);
    at += width;
  }
  return lines;
}

}  // namespace qir
