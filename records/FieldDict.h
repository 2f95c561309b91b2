// The field dictionary: every record of the shared data files, field by field.
//
// A record is declared once, as a list of entries in field order. From that
// one list come the packed C++ struct (the record buffer), a constexpr field
// table (column name, type name, width, offset), the compile-time layout
// check and the description routine that registers the fields, in order, into
// a tSoubor's field list (and so the table's columns). The shared groups are
// declared the same way, in records/Groups.h.
//
// Entries of a list macro LIST(X), each X(kind, ...):
//   X(FIELD,  Member, "NAME",  TYPE)                one field
//   X(FIELDS, Member, "NAME#", TYPE, first, count)  numbered run, Member[count]
//   X(GROUP,  Member, "TAG",   GroupRecord)         a group (or a whole record)
//   X(GROUPS, Member, "TAG#",  GroupRecord, first, count)
//   X(BLOCKS, Member, BlockRecord, first, count)    repeated block of fields
// TYPE is a type name of fd:: below: STR<10>, SECRET_STR<7>, STRING, DIC_STR,
// BYTE, WORD, INTEGER, LONGINT, REAL, SINGLE, DOUBLE, BOOLEAN, ANSISTRING,
// ISAMKEYSTR. In a name "#" stands for the number without leading zeros and
// "##" for two digits. A block's names carry "#" where the repetition number
// goes ("SLEVY#PROCENTO"); its entries are fields and groups only.
//
//   #define QIR_TBankRecord(X)  X(FIELD, KOD, "KOD", WORD)  X(FIELD, NAZEV, "NAZEV", STR<50>) ...
//   QIR_RECORD(TBankRecord, QIR_TBankRecord);
//
// A description routine keeps the first 10 characters of its prefix; a record
// declared with QIR_RECORD_LIMIT(T, LIST, 20) keeps 20.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Str.h"

namespace qir {

class tSoubor;
struct tFieldNode;

// The signature of every description routine.
using tDescribeRoutine = void (*)(std::string_view prefix, tSoubor& file);

// BOOLEAN in a record buffer: one byte, 0 false, any other value true.
struct tBoolean {
  std::uint8_t Value = 0;
  constexpr tBoolean() = default;
  constexpr tBoolean(bool b) : Value(b ? 1 : 0) {}
  constexpr operator bool() const { return Value != 0; }
};

// ANSISTRING in a record buffer: the 4-byte reference of a memo; the text
// lives in the table's memo column.
#pragma pack(push, 1)
struct tMemoRef {
  std::uint32_t Ref = 0;
};
#pragma pack(pop)

// The field types: the C++ type of the buffer and the dictionary's type name.
namespace fd {

struct tTypeName {
  char Text[8]{};
  std::size_t Size = 0;
};
constexpr tTypeName StrTypeName(std::size_t n) {
  tTypeName t{{'S', 'T', 'R'}, 3};
  char digits[3]{};
  std::size_t k = 0;
  do {
    digits[k++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  while (k > 0) t.Text[t.Size++] = digits[--k];
  return t;
}
template <std::size_t N>
inline constexpr tTypeName kStrTypeName = StrTypeName(N);

template <class T, bool Secret = false>
struct tFieldType {
  using type = T;
  static constexpr bool kSecret = Secret;
};

template <std::size_t N>
struct STR : tFieldType<ShortStr<N>> {
  static constexpr std::string_view kName{kStrTypeName<N>.Text, kStrTypeName<N>.Size};
};
// A password: stored like STRn, never shown, logged or journalled.
template <std::size_t N>
struct SECRET_STR : tFieldType<ShortStr<N>, true> {
  static constexpr std::string_view kName = STR<N>::kName;
};
struct STRING : tFieldType<Str> {
  static constexpr std::string_view kName = "STRING";
};
struct ISAMKEYSTR : tFieldType<Str> {
  static constexpr std::string_view kName = "ISAMKEYSTR";
};
struct DIC_STR : tFieldType<ShortStr<15>> {
  static constexpr std::string_view kName = "DIC_STR";
};
struct BYTE : tFieldType<std::uint8_t> {
  static constexpr std::string_view kName = "BYTE";
};
struct WORD : tFieldType<std::uint16_t> {
  static constexpr std::string_view kName = "WORD";
};
struct INTEGER : tFieldType<std::int32_t> {
  static constexpr std::string_view kName = "INTEGER";
};
struct LONGINT : tFieldType<std::int32_t> {
  static constexpr std::string_view kName = "LONGINT";
};
struct REAL : tFieldType<double> {
  static constexpr std::string_view kName = "REAL";
};
struct SINGLE : tFieldType<float> {
  static constexpr std::string_view kName = "SINGLE";
};
struct DOUBLE : tFieldType<double> {
  static constexpr std::string_view kName = "DOUBLE";
};
struct BOOLEAN : tFieldType<tBoolean> {
  static constexpr std::string_view kName = "BOOLEAN";
};
struct ANSISTRING : tFieldType<tMemoRef> {
  static constexpr std::string_view kName = "ANSISTRING";
};

}  // namespace fd

// One entry of a record's field table.
struct tFieldDef {
  enum tKind : std::uint8_t { kField, kGroup, kBlock };
  tKind Kind = kField;
  std::string_view Name;      // column name, or a group's tag; "#" numbered
  std::string_view TypeName;  // fields only
  std::uint32_t Width = 0;    // of one item
  std::uint32_t Offset = 0;   // of the first item in the record
  std::uint16_t First = 0;    // number of the first item
  std::uint16_t Count = 0;    // 0: one item without a number
  bool Secret = false;
  const tFieldDef* Sub = nullptr;  // a group's or block's own table
  std::uint16_t SubSize = 0;
  std::uint16_t SubLimit = 0;  // a group's prefix limit
};

// The field table of record type T; QIR_RECORD specialises it.
template <class T>
struct tRecordDef;

// Registers the fields of a table under a prefix cut to `limit` characters.
void DescribeFields(std::span<const tFieldDef> fields, std::string_view prefix, std::size_t limit,
                    tSoubor& file);

template <class T>
void DescribeRecordFields(std::string_view prefix, tSoubor& file) {
  DescribeFields(tRecordDef<T>::kFields, prefix, tRecordDef<T>::kPrefixLimit, file);
}

// Number of fields a table registers, groups and repetitions counted out.
constexpr std::size_t CountFields(std::span<const tFieldDef> fields) {
  std::size_t n = 0;
  for (const tFieldDef& f : fields) {
    const std::size_t items = f.Count == 0 ? 1 : f.Count;
    n += items * (f.Kind == tFieldDef::kField ? 1 : CountFields({f.Sub, f.SubSize}));
  }
  return n;
}

// True when the entries lie end to end from offset 0 and fill `size` bytes.
constexpr bool IsContiguous(std::span<const tFieldDef> fields, std::size_t size) {
  std::size_t at = 0;
  for (const tFieldDef& f : fields) {
    if (f.Offset != at) return false;
    if (f.Kind == tFieldDef::kBlock && f.Count == 0) return false;
    for (std::size_t i = 0; i < f.SubSize; ++i) {
      const tFieldDef& s = f.Sub[i];
      if (f.Kind == tFieldDef::kBlock && (s.Kind == tFieldDef::kBlock || s.Count != 0)) return false;
    }
    at += static_cast<std::size_t>(f.Width) * (f.Count == 0 ? 1 : f.Count);
  }
  return at == size;
}

template <class T>
inline constexpr std::size_t kFieldCount = CountFields(tRecordDef<T>::kFields);

// The name with "#" (or "##") replaced by the number.
std::string NumberedName(std::string_view pattern, int number);

// Password fields: the description routines mark the names they register
// from SECRET_STR entries; record dumps and reports leave those fields out.
bool IsSecretField(std::string_view fieldName);

// One "NAME=value" line (UTF-8) per field of a record buffer laid out by the
// field list, secret fields left out; memos show as "(memo)".
std::vector<std::string> RecordDumpLines(const std::vector<tFieldNode>& fields, const void* buffer);

}  // namespace qir

// --- declaration macros ------------------------------------------------------

#define QIR_FD_MEMBER(kind, ...) QIR_FD_MEMBER_##kind(__VA_ARGS__)
#define QIR_FD_MEMBER_FIELD(m, name, ty) ::qir::fd::ty::type m;
#define QIR_FD_MEMBER_FIELDS(m, name, ty, first, count) ::qir::fd::ty::type m[count];
#define QIR_FD_MEMBER_GROUP(m, tag, group) group m;
#define QIR_FD_MEMBER_GROUPS(m, tag, group, first, count) group m[count];
#define QIR_FD_MEMBER_BLOCKS(m, block, first, count) block m[count];

#define QIR_FD_ENTRY(kind, ...) QIR_FD_ENTRY_##kind(__VA_ARGS__)
#define QIR_FD_ENTRY_FIELD(m, name, ty)         \
  ::qir::tFieldDef{::qir::tFieldDef::kField,    \
                   name,                        \
                   ::qir::fd::ty::kName,        \
                   sizeof(::qir::fd::ty::type), \
                   offsetof(tRec, m),           \
                   0,                           \
                   0,                           \
                   ::qir::fd::ty::kSecret},
#define QIR_FD_ENTRY_FIELDS(m, name, ty, first, count) \
  ::qir::tFieldDef{::qir::tFieldDef::kField,           \
                   name,                               \
                   ::qir::fd::ty::kName,               \
                   sizeof(::qir::fd::ty::type),        \
                   offsetof(tRec, m),                  \
                   first,                              \
                   count,                              \
                   ::qir::fd::ty::kSecret},
#define QIR_FD_ENTRY_GROUP(m, tag, group) QIR_FD_ENTRY_GROUPS_(m, tag, group, 0, 0)
#define QIR_FD_ENTRY_GROUPS(m, tag, group, first, count) QIR_FD_ENTRY_GROUPS_(m, tag, group, first, count)
#define QIR_FD_ENTRY_GROUPS_(m, tag, group, first, count)                                    \
  ::qir::tFieldDef{::qir::tFieldDef::kGroup,                                                 \
                   tag,                                                                      \
                   {},                                                                       \
                   sizeof(group),                                                            \
                   offsetof(tRec, m),                                                        \
                   first,                                                                    \
                   count,                                                                    \
                   false,                                                                    \
                   ::qir::tRecordDef<group>::kFields,                                        \
                   static_cast<std::uint16_t>(std::size(::qir::tRecordDef<group>::kFields)), \
                   ::qir::tRecordDef<group>::kPrefixLimit},
#define QIR_FD_ENTRY_BLOCKS(m, block, first, count)                                          \
  ::qir::tFieldDef{::qir::tFieldDef::kBlock,                                                 \
                   {},                                                                       \
                   {},                                                                       \
                   sizeof(block),                                                            \
                   offsetof(tRec, m),                                                        \
                   first,                                                                    \
                   count,                                                                    \
                   false,                                                                    \
                   ::qir::tRecordDef<block>::kFields,                                        \
                   static_cast<std::uint16_t>(std::size(::qir::tRecordDef<block>::kFields)), \
                   0},

// Declares record T from LIST in namespace qir: the packed struct, its field
// table, and the checks that the fields lie end to end.
#define QIR_RECORD_LIMIT(T, LIST, LIMIT)                                                   \
  _Pragma("pack(push, 1)") struct T { LIST(QIR_FD_MEMBER) };                               \
  _Pragma("pack(pop)") template <>                                                         \
  struct tRecordDef<T> {                                                                   \
    using tRec = T;                                                                        \
    static constexpr std::size_t kPrefixLimit = LIMIT;                                     \
    static constexpr ::qir::tFieldDef kFields[] = {LIST(QIR_FD_ENTRY)};                    \
  };                                                                                       \
  static_assert(alignof(T) == 1 && ::qir::IsContiguous(tRecordDef<T>::kFields, sizeof(T)), \
                #T ": the fields must lie end to end")
#define QIR_RECORD(T, LIST) QIR_RECORD_LIMIT(T, LIST, 10)
// A block of fields repeated inside a record (BLOCKS entries).
#define QIR_BLOCK(T, LIST) QIR_RECORD_LIMIT(T, LIST, 0)

// Compile-time check of a field's offset in a record.
#define QIR_FIELD_AT(T, member, offset) \
  static_assert(offsetof(T, member) == (offset), #T "." #member " must lie at " #offset)
