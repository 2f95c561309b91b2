/*
 * Checks tCsvLine, which splits one line into items and hands them out by 1-based number as text,
 * integer or real. Each fault goes to the callback given at construction, with a second text
 * saying whether reading goes on or ends (tCsvFault::Ends). Split must come before any getter and
 * records the line number the messages quote. The character-set helpers and SplitAccountNumber are
 * checked as well.
 */
#include "bank/formats/CsvItems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Cp1250.h"

namespace qir {
namespace {

struct tItems {
  std::vector<std::string> log;
  // The callback turns both texts back to UTF-8 and joins them with " | ", so expected messages
  // can be written as plain literals.
  tCsvLine line{[this](std::string_view text, std::string_view second) {
    log.push_back(ToUtf8(text) + " | " + ToUtf8(second));
  }};
  std::string Text(const std::string& l, std::size_t n) {
    // 7 serves only as the line number quoted in messages.
    line.Split(l, 7);
    return GetText(n);
  }
  std::string GetText(std::size_t n) { return line.GetCsvItemText(n).str(); }
};

TEST(CsvItems, ItemsOfALine) {
  struct tCase {
    std::string line;
    std::size_t n;
    std::string text;
    std::size_t count;
  } cases[] = {
      {"1,123", 2, "123", 2},                           // the last character belongs to the item
      {"1,\"ABC\"", 2, "ABC", 2},                       // quotes taken off
      {"1,123,", 2, "123", 2},                          // a trailing comma ends the last item only
      {"1,,x", 2, "", 3},                               // an empty item
      {"2,\"Novák, s.r.o.\",5", 2, "Novák, s.r.o.", 3},  // a quoted comma separates nothing
      {"2,  \"a b\"  ,5", 2, "a b", 3},                 // blanks around, then the quotes
      {"x", 1, "x", 1},
      {"", 1, "", 1},
      {"1,\"open,2,3", 2, "open,2,3", 2},  // an unclosed quote runs to the end
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.line);
    tItems items;
    // Both sides go through FromUtf8, so accented items compare in the windows-1250 form the
    // reader works in.
    EXPECT_EQ(items.Text(FromUtf8(c.line), c.n), FromUtf8(c.text));
    EXPECT_EQ(items.line.Count(), c.count);
    EXPECT_TRUE(items.log.empty());
  }
}

TEST(CsvItems, LongItemsAreCutTo255) {
  tItems items;
  // An item of 300 characters comes back as 255.
  EXPECT_EQ(items.Text("1," + std::string(300, 'a') + ",2", 2).size(), 255u);
}

TEST(CsvItems, MissingAndUnreadableItems) {
  tItems items;
  items.line.Split("2,A,B", 7);
  // A missing item reads as empty text and logs the first message, whose second text lets reading
  // go on.
  EXPECT_EQ(items.GetText(5), "");
  std::int32_t n = 5;
  double r = 5;
  // Under Ends the same kind of missing item ends reading, and n is set to 0 instead of keeping 5.
  EXPECT_FALSE(items.line.GetCsvItemInt(4, n, tCsvFault::Ends));
  EXPECT_EQ(n, 0);
  EXPECT_FALSE(items.line.GetCsvItemInt(2, n));
  // The second line, numbered 8 for messages: a quoted real, a good real, a negative, an empty
  // item, an exponent and a trailing point.
  items.line.Split("2,\"12.5\",12.50,-3,,1e3,1.", 8);
  EXPECT_FALSE(items.line.GetCsvItemReal(2, r));
  EXPECT_EQ(r, 0);
  EXPECT_TRUE(items.line.GetCsvItemReal(3, r));
  EXPECT_EQ(r, 12.5);
  EXPECT_TRUE(items.line.GetCsvItemReal(4, r));
  EXPECT_EQ(r, -3);
  EXPECT_TRUE(items.line.GetCsvItemReal(5, r));  // empty: 0 while reading goes on
  EXPECT_EQ(r, 0);
  // The empty item under Ends fails and logs [] with the ending second text.
  EXPECT_FALSE(items.line.GetCsvItemReal(5, r, tCsvFault::Ends));
  // Only plain decimals are taken: 1e3 and 1. fail and log, as the quoted "12.5" did.
  EXPECT_FALSE(items.line.GetCsvItemReal(6, r));
  EXPECT_FALSE(items.line.GetCsvItemReal(7, r));
  EXPECT_EQ(items.log, (std::vector<std::string>{
                           "Neexistuje položka č.5 na řádku 7. | Výpis bude zpracován chybně.",
                           "Neexistuje položka č.4 na řádku 7. | Funkce končí.",
                           "Položku č.2 na řádku 7 nelze převést na celé číslo [A]. | Výpis bude zpracován chybně.",
                           "Položku č.2 na řádku 8 nelze převést na reálné číslo [\"12.5\"]. | Výpis bude "
                           "zpracován chybně.",
                           "Položku č.5 na řádku 8 nelze převést na reálné číslo []. | Funkce končí.",
                           "Položku č.6 na řádku 8 nelze převést na reálné číslo [1e3]. | Výpis bude zpracován "
                           "chybně.",
                           "Položku č.7 na řádku 8 nelze převést na reálné číslo [1.]. | Výpis bude zpracován "
                           "chybně.",
                       }));
}

TEST(CsvItems, CharacterSetsAndAccountParts) {
  // An empty text counts as digits only.
  EXPECT_TRUE(IsDigitsOnly(""));
  EXPECT_TRUE(IsDigitsOnly("0123"));
  EXPECT_FALSE(IsDigitsOnly("12a"));
  // Characters outside the set are dropped, so removing the ampersand leaves two adjacent blanks.
  EXPECT_EQ(KeepCharsInSet("NOVAK & SYN", " ABCDKNOSVY").str(), "NOVAK  SYN");
  struct tCase {
    std::string account;
    bool ok;
    std::string prefix, number;
  } cases[] = {
      {"000019-2000145399", true, "19", "2000145399"},
      {"19-2000145399", true, "19", "2000145399"},
      {"000000-0000001234", true, "", "1234"},
      {"2000145399", true, "", "2000145399"},
      {"19-", false, "19-", "19-"},
      {"", false, "", ""},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.account);
    Str prefix, number;
    // false asks for the prefix and true for the number. Leading zeros are stripped, an all-zero
    // prefix becomes empty, and a number without a dash has no prefix. On failure the output keeps
    // the input unchanged, as 19- shows.
    EXPECT_EQ(SplitAccountNumber(c.account, false, prefix), c.ok);
    EXPECT_EQ(SplitAccountNumber(c.account, true, number), c.ok);
    EXPECT_EQ(prefix.str(), c.prefix);
    EXPECT_EQ(number.str(), c.number);
  }
}

}  // namespace
}  // namespace qir
