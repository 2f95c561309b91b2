// What the tests of the code-list print providers share: a provider's
// acronyms as a table of values, a check of the listed ones, a listing that
// keeps its lines and a form given line by line.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/Cp1250.h"
#include "base/Str.h"
#include "reports/a_CisAkr.h"
#include "ui/ListingPort.h"

namespace qir::test {

using tValues = std::map<std::string, std::string>;

inline tValues AcronymsOf(const tCodeListPrintDef& def, const void* record) {
  tValues values;
  def.SetAcronyms(record, [&](std::string_view name, std::string_view value) {
    values[std::string(name)] = ToUtf8(value);
  });
  return values;
}

// Checks the listed acronyms; the others are not looked at.
inline void ExpectValues(const tValues& actual, const tValues& expected) {
  for (const auto& [name, value] : expected) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(actual.contains(name));
    EXPECT_EQ(actual.at(name), value);
  }
}

// A listing that keeps its lines (UTF-8).
class tLines : public TTextListing {
 public:
  void WriteLine(std::string_view line) override { lines.push_back(ToUtf8(line)); }
  void WriteLineFitting(std::string_view line, std::uint8_t) override { WriteLine(line); }
  void PrintFile(std::string_view) override {}
  bool StartProgress(std::int32_t, std::uint8_t) override { return true; }
  void InitFields() override {}
  void ClearTitles() override {}
  void PageHeader(bool) override {}
  void BeforeTitles() override {}
  void BeforeColumnHeading() override {}
  void GetTopRule(Str&) override {}
  void GetHeaderRule(Str&) override {}
  void ReleaseResources() override {}
  void CloseFile() override {}
  void NewPage() override {}
  bool LineFits(std::int32_t) override { return true; }
  void Print() override {}
  void SetColumns() override {}
  void Condense() override {}
  void Release() override {}
  std::vector<std::string> lines;
};

inline std::vector<Str> Form(std::initializer_list<std::string_view> lines) {
  std::vector<Str> form;
  for (std::string_view l : lines) form.emplace_back(l);
  return form;
}

}  // namespace qir::test
