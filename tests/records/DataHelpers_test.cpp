/*
 * Checks small record helpers. FreeFailedFile disposes only of file objects whose Ok is false, and
 * IsPtsFileName matches a .pts extension. IsEuVatNumber recognises member-state prefixes relative
 * to the home country, which NationalCurrencyCode selects.
 */
#include "records/DataHelpers.h"

#include <gtest/gtest.h>

#include "base/RunState.h"
#include "records/Files.h"

namespace qir {
namespace {

// A file object that never touches a table; the test sets its status.
class tProbeFile : public tSoubor {
 public:
  explicit tProbeFile(bool* destroyed) : destroyed_(destroyed) {}
  // Setting the caller's flag lets the test see whether FreeFailedFile destroyed the object.
  ~tProbeFile() override { *destroyed_ = true; }
  void DefineFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                  tKeyTable& keys) override {
    // Delegating to DefineNoFile lets the probe exist without defining a real file.
    DefineNoFile(name, description, recordLength, keyCount, keys);
  }

 private:
  bool* destroyed_;
};

// An opened object stays, and the test deletes it at the end. A failed one is destroyed and the
// pointer set to null, so the final delete does nothing. A null pointer is left as it is.
TEST(FreeFailedFile, FreesOnlyAFailedObject) {
  for (bool opened : {true, false}) {
    SCOPED_TRACE(opened ? "opened" : "failed");
    bool destroyed = false;
    tSoubor* file = new tProbeFile(&destroyed);
    file->Ok = opened;
    FreeFailedFile(file);
    EXPECT_EQ(file == nullptr, !opened);
    EXPECT_EQ(destroyed, !opened);
    delete file;
  }
  tSoubor* none = nullptr;
  FreeFailedFile(none);
  EXPECT_EQ(none, nullptr);
}

// The helper also takes a std::unique_ptr to a derived type. With Ok true it keeps the object;
// with Ok false it resets the pointer, and the destructor runs.
TEST(FreeFailedFile, OwningPointerOfADerivedType) {
  bool destroyed = false;
  auto file = std::make_unique<tProbeFile>(&destroyed);
  file->Ok = true;
  FreeFailedFile(file);
  ASSERT_NE(file, nullptr);
  file->Ok = false;
  FreeFailedFile(file);
  EXPECT_EQ(file, nullptr);
  EXPECT_TRUE(destroyed);
}

// The extension matches in any case but needs at least one character before the dot. A longer or
// missing extension fails.
TEST(IsPtsFileName, Names) {
  const struct {
    const char* name;
    bool expected;
  } cases[] = {
      {"x.pts", true}, {"SESTAVA.PTS", true}, {"a.Pts", true}, {".PTS", false},
      {"", false},     {"x.ptsx", false},     {"xpts", false}, {"x.txt", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsPtsFileName(c.name), c.expected);
  }
}

class IsEuVatNumberTest : public ::testing::Test {
 protected:
  // NationalCurrencyCode is global, so it is reset after each test to keep the last case's
  // currency from leaking into other tests.
  void TearDown() override { NationalCurrencyCode = ""; }
};

// The home country follows the currency: CZK makes CZ home, while both "SK " and EUR make SK home.
// A home-country number counts only when foreignOnly is false, and lowercase prefixes are
// rejected.
TEST_F(IsEuVatNumberTest, PrefixesAndHomeCountry) {
  const struct {
    const char* name;
    const char* currency;
    const char* number;
    bool foreignOnly;
    bool expected;
  } cases[] = {
      {"home CZ counts without the flag", "CZK", "CZ12345678", false, true},
      {"home CZ foreign only", "CZK", "CZ12345678", true, false},
      {"SK abroad from CZ", "CZK", "SK2020123456", true, true},
      {"SK is home under SK", "SK ", "SK2020123456", true, false},
      {"SK is home under EUR", "EUR", "SK2020123456", true, false},
      {"CZ abroad from SK", "EUR", "CZ12345678", true, true},
      {"small letters", "CZK", "cz12345678", false, false},
      {"GB", "CZK", "GB123456789", true, true},
      {"XI", "CZK", "XI123456789", true, true},
      {"EL", "CZK", "EL123456789", true, true},
      {"leading spaces trimmed", "CZK", "   DE123456789", true, true},
      {"not a member state", "CZK", "US123456789", false, false},
      {"one letter", "CZK", "C", false, false},
      {"empty", "CZK", "", false, false},
      // Only the first 15 characters count, so the prefix must stand in them.
      {"prefix after 15 characters", "CZK", "               DE1", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NationalCurrencyCode = c.currency;
    EXPECT_EQ(IsEuVatNumber(c.number, c.foreignOnly), c.expected);
  }
}

}  // namespace
}  // namespace qir
