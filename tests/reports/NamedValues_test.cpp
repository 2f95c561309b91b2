/*
 * Tests three collections filled from "NAME=..." lines: sums, where each source lists its targets
 * with a sign and an ordinal; conditions, evaluated against a set of acronyms; and in-form items,
 * each with a value and a bracketed text. A line without '=' adds nothing to any of them.
 */
#include "reports/NamedValues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "reports/Acronyms.h"

namespace qir {
namespace {

// The entries of a source as "target sign ordinal".
std::vector<std::string> SumsOf(const tSumCollection& sums, std::string_view source) {
  std::vector<std::string> out;
  // Of gives the range of entries stored for one source, as a pair of iterators over (key, entry)
  // pairs.
  const auto [first, last] = sums.Of(source);
  for (auto it = first; it != last; ++it) {
    const tSumEntry& e = it->second;
    out.push_back(e.Target.str() + (e.Sign < 0 ? " -" : " +") + std::to_string(e.Ordinal));
  }
  return out;
}

TEST(NamedValues, SumLines) {
  tSumCollection sums;
  // The ordinal counts the source's appearances across lines. A is 1 in T, 2 in S2 and 3 in U,
  // while X and " B" each start again at 1. Targets are stored upper-cased, as "s2" shows.
  AddSum(sums, "T=A,B,C");
  AddSum(sums, "s2=A,-X,");
  AddSum(sums, "U=A, B,");
  AddSum(sums, "bez rovnitka A,");
  EXPECT_EQ(SumsOf(sums, "A"), (std::vector<std::string>{"T +1", "S2 +2", "U +3"}));
  EXPECT_EQ(SumsOf(sums, "B"), std::vector<std::string>{"T +1"});
  EXPECT_TRUE(SumsOf(sums, "C").empty()) << "a source without its closing comma";
  // A leading '-' gives the source a negative sign and is not part of its name.
  EXPECT_EQ(SumsOf(sums, "X"), std::vector<std::string>{"S2 -1"});
  EXPECT_EQ(SumsOf(sums, " B"), std::vector<std::string>{"U +1"}) << "sources are taken as written";
  // Six entries: A and B from T, A and X from S2, A and " B" from U.
  EXPECT_EQ(sums.Count(), 6u);
}

class ConditionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& [name, value] : std::initializer_list<std::pair<const char*, const char*>>{
             {"CASTKA", "5,00"}, {"NAZEV", "Firma"}, {"PRAZDNY", ""}, {"A", "1"}, {"B", "3"}})
      StoreAcronym(acronyms_, name, value);
    // The conditions resolve operand names through this collection.
    conditions_.Acronyms = &acronyms_;
  }
  // Every call defines P again, and the last definition is the one evaluated.
  bool Holds(std::string_view expression) {
    AddCondition(conditions_, "P=" + std::string(expression));
    return EvaluateCondition(conditions_, "P");
  }
  tAcronymCollection acronyms_;
  tConditionCollection conditions_;
};

// An operand that names an acronym is replaced by its value, so "5,00" equals 5. An unknown name
// is compared as written. Comparisons in parentheses can be joined by OR, and an empty expression
// holds.
TEST_F(ConditionTest, Expressions) {
  struct tCase {
    const char* expression;
    bool holds;
  };
  const tCase cases[] = {
      {"CASTKA>0", true},
      {"CASTKA >0", false},  // "CASTKA " is no acronym: its text is compared
      {"CASTKA<6", true},
      {"CASTKA{5", true},
      {"CASTKA}5,01", false},
      {"CASTKA=5", true},
      {"CASTKA=5,001", false},
      {"CASTKA!5", false},
      {"NAZEV=\"Firma\"", true},
      {"NAZEV!\"Firma\"", false},
      {"NAZEV<\"Z\"", false},
      {"NAZEV>\"A\"", false},
      {"NAZEV{\"A\"", true},
      {"NAZEV}\"Z\"", true},
      {"\"5,00\"=CASTKA", true},
      {"PRAZDNY=\"\"", true},  // an empty value replaces the name too
      {"CHYBI=CHYBI", true},
      {"(A=1)OR(B=2)", true},
      {"(A=2)OR(B=3)", true},
      {"(A=2)OR(B=2)", false},
      {"(A=1) AND (B=2)", false},
      {"(A=1)(B=3)", true},
      {"(A=1)XOR(B=2)", true},  // another word: the second comparison is ignored
      {"(A=2)XOR(B=3)", false},
      {"CASTKA>", true},
      {"CASTKA", false},
      {"", true},
  };
  for (const tCase& c : cases) EXPECT_EQ(Holds(c.expression), c.holds) << c.expression;
}

TEST_F(ConditionTest, TheLastDefinedCountsAndAnUnknownNameHolds) {
  // Both definitions are kept, as Count shows, but the later one, A=2, is the one evaluated.
  AddCondition(conditions_, "X=A=1");
  AddCondition(conditions_, "X=A=2");
  EXPECT_FALSE(EvaluateCondition(conditions_, "X"));
  EXPECT_EQ(conditions_.Count(), 2u);
  // A condition that was never defined holds.
  EXPECT_TRUE(EvaluateCondition(conditions_, "NENI"));
  AddCondition(conditions_, "bez rovnitka");
  EXPECT_EQ(conditions_.Count(), 2u);
  // Without acronyms operands are taken as written.
  tConditionCollection plain;
  AddCondition(plain, "Q=A=A");
  AddCondition(plain, "R=1<2");
  EXPECT_TRUE(EvaluateCondition(plain, "Q"));
  EXPECT_TRUE(EvaluateCondition(plain, "R"));
  // Here the numbers compare under '<' but the letters A and B do not.
  EXPECT_FALSE(EvaluateComparison(plain, "A<B"));
}

TEST(NamedValues, InFormLines) {
  tInFormularCollection items;
  // The name and value are trimmed and so is the bracketed text. Anything after ']' is dropped.
  AddInFormularItem(items, FromUtf8("  NAZEV = hodnota [ text v závorce ] zbytek"));
  // A line with no closing ']', with no brackets at all, or without '=' is not added.
  AddInFormularItem(items, "BEZ=hodnota [neuzavreno");
  AddInFormularItem(items, "BEZ=hodnota");
  AddInFormularItem(items, "bez rovnitka [x]");
  AddInFormularItem(items, "DLOUHY=" + std::string(60, 'v') + "[" + std::string(60, 't') + "]");
  // Only NAZEV and DLOUHY are stored.
  ASSERT_EQ(items.Count(), 2u);
  const tInFormularEntry* e = items.Find("NAZEV");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Value, "hodnota");
  EXPECT_EQ(ToUtf8(e->Bracket), "text v závorce");
  const tInFormularEntry* d = items.Find("DLOUHY");
  ASSERT_NE(d, nullptr);
  // The value and the bracketed text are each cut to 50 characters, from 60.
  EXPECT_EQ(d->Value.size(), 50u);
  EXPECT_EQ(d->Bracket.size(), 50u);
}

}  // namespace
}  // namespace qir
