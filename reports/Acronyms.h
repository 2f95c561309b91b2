// The acronyms of a print form: named text values, the lookup that turns one
// into the text of a field, and the report functions.
//
// A value that begins with "@" is a function: "@", its name, "(", up to ten
// arguments separated by ";" and ")". An argument is a number, an acronym
// name or, where texts are taken, a text in double quotes.
//   NAS x;y[;code;kind]   x * y        DEL  x;y[..]  x / y, 0 when y is 0
//   SUM x;y[..]           x + y        DEL1 x;y[..]  x / y, 1 when y is 0
//   MIN x;y[..]           x - y        SUMWA x;y;code;kind;target
//                                      x + y, also stored under target
//   CDT x                 x in words   COP source;start;count  a substring
//   IFPLN else;left;operator;right;then
// Numeric results are written as amounts 20 wide with 6 decimals; code and
// kind round them (kind "D" down, "N" up, otherwise mathematically).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "base/Str.h"

namespace qir {

class tFormatCollection;

struct tAcronymEntry {
  Str Name;   // an empty name or value is kept as one blank
  Str Value;
};

// The acronyms by name (exact bytes), one value per name.
class tAcronymCollection {
 public:
  // The entry of the name; none when there is none.
  const tAcronymEntry* Find(std::string_view name) const;
  void Store(std::string_view name, std::string_view value);
  void Clear() { entries_.clear(); }
  std::size_t Count() const { return entries_.size(); }
  const std::map<std::string, tAcronymEntry, std::less<>>& Entries() const { return entries_; }

 private:
  std::map<std::string, tAcronymEntry, std::less<>> entries_;
};

// The print-form reader whose running sums follow the values printed.
class tAcronymReader {
 public:
  virtual ~tAcronymReader() = default;
  virtual void UpdateSums(std::string_view name, std::string_view value) = 0;
};

// Replaces the value of the name (or adds the name).
void StoreAcronym(tAcronymCollection& acronyms, std::string_view name, std::string_view value);

// The text of the acronym for a field `width` wide: "#" across the field
// when the acronym does not exist; a function evaluated (and the reader's
// sums updated); the format applied (which may change the width); then
// padded, or cut, or for a number too wide its last characters when they
// read as the same number, else "*" across the field.
void LookupAcronym(tAcronymCollection& acronyms, std::string_view name, std::uint16_t& width, Str& out,
                   tFormatCollection* formats, tAcronymReader* reader);

// The result of a function value; the value itself when it is no function.
void EvaluateFunction(tAcronymCollection& acronyms, std::string_view value, Str& out);

}  // namespace qir
