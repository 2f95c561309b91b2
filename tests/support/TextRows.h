// A table of calls that return text, each row with its expected result.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "base/Str.h"

namespace qir::test {

inline std::string S(std::string_view v) { return std::string(v); }

struct TextRow {
  const char* name;
  std::function<Str()> call;
  std::string expected;
};

// Every row's call gives its expected text, one SCOPED_TRACE per row.
inline void CheckRows(std::initializer_list<TextRow> rows) {
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(S(r.call()), r.expected);
  }
}

}  // namespace qir::test
