// Named values of a print form: running sums (".SOUCTY"), conditions that
// show or hide a value (".PODMINKY") and in-form items (".INFORMULAR").
//
//   sum line        TARGET=SOURCE1,-SOURCE2,   ("-" subtracts; text after
//                                               the last "," is ignored)
//   condition line  NAME=(A>0)OR(B="X")        operators = ! < > { }
//   in-form line    NAME=value[text]
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Str.h"

namespace qir {

class tAcronymCollection;

struct tSumEntry {
  Str Source;  // the acronym whose values are added; empty kept as one blank
  std::int32_t Ordinal = 0;  // 1, 2 ... per source, in definition order
  Str Target;  // the sum acronym, upper-cased
  std::int32_t Sign = 1;     // +1, or -1 for a source written with "-"
};

// The sum entries by source (exact bytes), then by ordinal: the entries of
// one source stand together in the order the form defines them.
class tSumCollection {
 public:
  using tRange = std::pair<std::multimap<std::string, tSumEntry, std::less<>>::const_iterator,
                           std::multimap<std::string, tSumEntry, std::less<>>::const_iterator>;
  // The entries of a source, in order.
  tRange Of(std::string_view source) const;
  void Add(tSumEntry entry);
  std::size_t Count() const { return entries_.size(); }

 private:
  std::multimap<std::string, tSumEntry, std::less<>> entries_;
};

struct tConditionEntry {
  Str Name;        // as written; empty kept as one blank
  Str Expression;  // trimmed; empty kept as one blank
};

// The conditions by name (exact bytes); of equal names the last defined
// stands first and is the one evaluated.
class tConditionCollection {
 public:
  const tConditionEntry* Find(std::string_view name) const;
  void Add(tConditionEntry entry);
  std::size_t Count() const { return entries_.size(); }

  // The reader's acronyms that operands name; none: operands as written.
  tAcronymCollection* Acronyms = nullptr;

 private:
  std::multimap<std::string, tConditionEntry, std::less<>> entries_;
};

struct tInFormularEntry {
  Str Name;     // trimmed, at most 50 characters; empty kept as one blank
  Str Value;
  Str Bracket;
};

// The in-form items by name; of equal names the newest first.
class tInFormularCollection {
 public:
  const tInFormularEntry* Find(std::string_view name) const;
  void Add(tInFormularEntry entry);
  std::size_t Count() const { return entries_.size(); }
  const std::multimap<std::string, tInFormularEntry, std::less<>>& Entries() const { return entries_; }

 private:
  std::multimap<std::string, tInFormularEntry, std::less<>> entries_;
};

// One entry per source of a sum line.
void AddSum(tSumCollection& sums, std::string_view line);
void AddCondition(tConditionCollection& conditions, std::string_view line);
// True when no condition has the name; otherwise the value of its expression.
bool EvaluateCondition(const tConditionCollection& conditions, std::string_view name);
// One comparison: true when empty or when its operator is its last character,
// false without an operator.
bool EvaluateComparison(const tConditionCollection& conditions, std::string_view text);
// A line without "=", "[" or the closing "]" is skipped.
void AddInFormularItem(tInFormularCollection& items, std::string_view line);

}  // namespace qir
