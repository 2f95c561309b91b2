// Currencies: the comparison of codes, the pick list, the check of a foreign
// currency, and the maintenance list, its dialog and picker.
#include <gtest/gtest.h>

#include "base/RunState.h"
#include "codelists/a_FiMena.h"
#include "codelists/a_FiStat.h"
#include "tests/codelists/CodeListWorld.h"

namespace qir {
namespace {

using test::Pad;
using test::tGuiScript;

// Tests the currency code list. SameCurrencyCode, IsForeignCurrency and NormalizeCurrencyCode are
// checked on edge codes, and BuildCurrencyList and CheckForeignCurrency with and without a
// currency file. FindCurrency is checked for opening and releasing its own file, and
// EditCurrencies and SelectCurrency through scripted windows. The Currencies fixture sets the
// national currency code, which decides what counts as foreign and what an empty code is
// normalized to, and clears it in TearDown.
constexpr const char* kList = "Aktualizace číselníku cizích měn";
constexpr const char* kPicker = " Vyberte měnu";

TCurrencyRecord Currency(std::string_view code, std::string_view name, std::string_view country = {}) {
  TCurrencyRecord r{};
  r.Mena = code;
  r.Nazev = FromUtf8(name);
  r.Zeme = FromUtf8(country);
  return r;
}

class Currencies : public test::tCodeListWorld {
 protected:
  void SetUp() override {
    tCodeListWorld::SetUp();
    NationalCurrencyCode = "CZK";
  }
  void TearDown() override {
    NationalCurrencyCode.clear();
    tCodeListWorld::TearDown();
  }
  // Added out of code order, so the tests show that lists and positions follow the codes: CHF,
  // EUR, USD.
  void AddThree() {
    Add(kCurrencyList, Currency("USD", "dolar", "USA"));
    Add(kCurrencyList, Currency("EUR", "euro", "EMU"));
    Add(kCurrencyList, Currency("CHF", "frank", "Švýcarsko"));
  }
  std::vector<std::string> Stored() {
    std::vector<std::string> all;
    for (const TCurrencyRecord& r : Records<TCurrencyRecord>(kCurrencyList))
      all.push_back(ToUtf8(r.Mena) + "|" + ToUtf8(r.Nazev) + "|" + ToUtf8(r.Zeme));
    return all;
  }
};

TEST_F(Currencies, CodesCompareCutToThreeAsCollationKeysTrimmed) {
  struct tCase {
    const char* a;
    const char* b;
    bool same;
  };
  // Codes are cut to three characters and compared without regard to case or trailing blanks. A
  // leading blank shifts the letters, so " EUR" is not "EUR".
  const tCase same[] = {
      {"eur", "EUR", true},   {"", "   ", true},      {" EUR", "EUR", false},
      {"EURO", "EUR", true},  {"EUR ", "EUR", true},  {"USD", "EUR", false},
  };
  for (const tCase& c : same) {
    SCOPED_TRACE(std::string(c.a) + "|" + c.b);
    EXPECT_EQ(SameCurrencyCode(c.a, c.b), c.same);
  }

  AddThree();  // listed or not makes no difference
  struct tForeign {
    const char* code;
    bool foreign;
  };
  // Empty and blank codes count as national, like the national code in either case. " CZ" is
  // foreign because of its leading blank.
  const tForeign foreign[] = {
      {"", false}, {"   ", false}, {"czk", false}, {"CZK", false},
      {"EUR", true}, {"XYZ", true}, {" CZ", true},
  };
  for (const tForeign& c : foreign) {
    SCOPED_TRACE(std::string("[") + c.code + "]");
    EXPECT_EQ(IsForeignCurrency(c.code), c.foreign);
  }

  struct tNormal {
    const char* code;
    const char* normal;
  };
  // Empty or blank codes become the national code, lower case is kept, and longer codes are cut to
  // three. " US" comes out as "US ", trimmed and then padded.
  const tNormal normal[] = {{" US", "US "}, {"", "CZK"}, {"   ", "CZK"}, {"usd", "usd"}, {"EURO", "EUR"}};
  for (const tNormal& c : normal) {
    SCOPED_TRACE(std::string("[") + c.code + "]");
    EXPECT_EQ(NormalizeCurrencyCode(c.code), c.normal);
  }
  EXPECT_TRUE(Messages().empty());
}

std::vector<std::string> Items(const tComboItems& items) {
  std::vector<std::string> texts;
  for (const Str& item : items) texts.push_back(ToUtf8(item));
  return texts;
}

TEST_F(Currencies, PickListGivesTheFirstItemThenTheCodesInOrder) {
  // Without a currency file, the list holds only the first item, led by a blank like the codes.
  EXPECT_EQ(Items(BuildCurrencyList("---")), std::vector<std::string>{" ---"}) << "no currency file";
  EXPECT_EQ(OpenCodeListFile(kCurrencyList, 1, 0), nullptr) << "the pick list creates no file";
  AddThree();
  EXPECT_EQ(Items(BuildCurrencyList("---")), (std::vector<std::string>{" ---", " CHF", " EUR", " USD"}));
}

TEST_F(Currencies, CheckOfAForeignCurrencyGivesItsPositionOrWarns) {
  const std::string missing =
      "CHYBA: Cizí měna XYZ neexistuje v číselníku \x0e"
      "cizích měn.\x0e"
      "Bude dále reprezentována jako národní měna.\x0e\x0e"
      "UKONČETE PRÁCI A DOPLŇTE ČÍSELNÍK !";
  // Without a currency file, the check returns 0 and raises one message.
  EXPECT_EQ(CheckForeignCurrency("EUR"), 0) << "no currency file";
  EXPECT_EQ(Messages().size(), 1u);
  ui.log.clear();
  AddThree();
  struct tCase {
    const char* code;
    int position;
    bool warned;
  };
  // Positions follow code order, so CHF is 1 and "usd" is 3. The national code and an empty code
  // give 0 silently, while an unknown code gives 0 with the warning.
  const tCase cases[] = {
      {"CZK", 0, false}, {"", 0, false}, {"CHF", 1, false}, {"usd", 3, false}, {"XYZ", 0, true},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(std::string("[") + c.code + "]");
    ui.log.clear();
    EXPECT_EQ(CheckForeignCurrency(c.code), c.position);
    EXPECT_EQ(Messages(), c.warned ? std::vector<std::string>{missing} : std::vector<std::string>{});
  }
}

TEST_F(Currencies, LookupsOpenTheirOwnFileAndLeaveNoneOpen) {
  AddThree();
  TCurrencyRecord r{};
  EXPECT_TRUE(FindCurrency("eur", r));
  EXPECT_EQ(r.Mena, "EUR");
  EXPECT_EQ(r.Nazev, "euro");
  EXPECT_FALSE(FindCurrency("GBP", r));
  // A failed lookup still leaves the asked code in the record and clears the name.
  EXPECT_EQ(r.Mena, "GBP");
  EXPECT_TRUE(r.Nazev.empty());
  EXPECT_FALSE(FindCurrencyInFile("EUR", nullptr, r));
  EXPECT_EQ(r.Mena, "EUR");
  // Nothing holds the table: another station may open it exclusively.
  tCodeListFile exclusive(kCurrencyList);
  // The exclusive open succeeds only if no lookup above has left the table open.
  EXPECT_TRUE(exclusive.Init(5, 1));
}

TEST_F(Currencies, DialogRefusesATakenCodeAndSavesANameSilently) {
  Add(kCurrencyList, Currency("EUR", "euro", "EMU"));
  tGuiScript script;
  script.Expect(kList).Key(Qt::Key_Insert);
  // The lower-case "eur" is refused as a code that is already taken. Escape leaves the insert
  // dialog, and Enter then opens the stored EUR for editing, where the name is extended and saved
  // without any message.
  script.Expect(" Pořízení nové měny").Type("eur").Key(Qt::Key_Return).Type("jiné").Key(Qt::Key_F2);
  script.Expect(" Pořízení nové měny").Key(Qt::Key_Escape);
  script.Expect(kList).Key(Qt::Key_Return);
  script.Expect(" Oprava existující měny").Key(Qt::Key_Return).Key(Qt::Key_End).Type(" evropské").Key(Qt::Key_F2);
  script.Expect(kList).Key(Qt::Key_Escape);
  EditCurrencies();
  EXPECT_EQ(Messages(), std::vector<std::string>{"CHYBA: Pokoušíte se zadat již existující zkratku pro měnu."});
  EXPECT_EQ(Stored(), std::vector<std::string>{"EUR|euro evropské|EMU"});
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(Currencies, CodeStoredByAnotherUserMeanwhileIsRefusedUnderTheLock) {
  auto other = Other(kCurrencyList);
  ASSERT_TRUE(other);
  // As in the rate test, the other user holds the lock when F2 is pressed. During our wait they
  // store USD and unlock, so our insert is refused and only their record is kept.
  ui.onFirstWait = [&] {
    const TCurrencyRecord theirs = Currency("USD", "dolar");
    other->AddRecord(&theirs);
    other->UnLock();
  };
  tGuiScript script;
  script.Expect(kList).Key(Qt::Key_Insert);
  script.Expect(" Pořízení nové měny").Type("usd");
  script.Inspect([&](QDialog&) { ASSERT_TRUE(other->Lock(1)); }).Key(Qt::Key_F2);
  script.Expect(" Pořízení nové měny").Key(Qt::Key_Escape);
  script.Expect(kList).Key(Qt::Key_Escape);
  EditCurrencies();
  other->Done();
  ASSERT_FALSE(Messages().empty());
  EXPECT_EQ(Messages().back(), "CHYBA: Nelze zadat již existující zkratku pro měnu.");
  EXPECT_EQ(Stored(), std::vector<std::string>{"USD|dolar|"});
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(Currencies, ListShowsCodeNameAndCountryUnderItsHeader) {
  AddThree();
  std::vector<std::string> rows;
  std::string header, status;
  tGuiScript script;
  script.Expect(kList).Inspect([&](QDialog& w) {
    rows = Rows(w);
    for (QLabel* l : w.findChildren<QLabel*>())
      if (l->text().startsWith(" Zkratka")) header = l->text().toStdString();
    status = StatusText();
  });
  script.Key(Qt::Key_Escape);
  EditCurrencies();
  // Rows come in code order: the code, the name padded to 30, a blank and the country padded to
  // 30.
  EXPECT_EQ(rows, (std::vector<std::string>{Shown(" CHF " + Pad("frank", 30) + " " + Pad("Švýcarsko", 30)),
                                           Shown(" EUR " + Pad("euro", 30) + " " + Pad("EMU", 30)),
                                           Shown(" USD " + Pad("dolar", 30) + " " + Pad("USA", 30))}));
  EXPECT_EQ(header, Pad(" Zkratka a název měny", 36) + "Země");
  EXPECT_NE(status.find("ČÍSELNÍKY - Číselník cizích měn"), std::string::npos) << status;
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(Currencies, PickerOpensAtTheTypedCodeAndDeletesNothing) {
  AddThree();
  // The picker opens at the first code from the typed "EU". Delete changes nothing, and Enter
  // copies the code and fills the chosen record.
  str3 code = "EU";
  TCurrencyRecord chosen{};
  std::string current, header;
  tGuiScript script;
  script.Expect(kPicker).Inspect([&](QDialog& w) {
    current = CurrentRowText(w);
    for (QLabel* l : w.findChildren<QLabel*>())
      if (l->text().startsWith(" Zkratka")) header = l->text().toStdString();
  });
  script.Key(Qt::Key_Delete).Expect(kPicker).Key(Qt::Key_Return);
  EXPECT_TRUE(SelectCurrency(code, &chosen));
  EXPECT_EQ(current.substr(0, 4), " EUR");
  EXPECT_EQ(header, " Zkratka a název měny");
  EXPECT_EQ(code, "EUR");
  EXPECT_EQ(chosen.Zeme, "EMU");
  EXPECT_EQ(Stored().size(), 3u) << "Delete in the picker does nothing";
  EXPECT_EQ(script.Pending(), 0u);

  code = "CHF";
  // Escape returns false and leaves the code as it was.
  script.Expect(kPicker).Key(Qt::Key_Escape);
  EXPECT_FALSE(SelectCurrency(code));
  EXPECT_EQ(code, "CHF");
}

TEST_F(Currencies, F7OnTheCountryPicksAState) {
  TStateRecord state{};
  state.Nazev = FromUtf8("Švýcarsko");
  Add(kStateList, state);
  tGuiScript script;
  script.Expect(kList).Key(Qt::Key_Insert);
  script.Expect(" Pořízení nové měny").Type("CHF").Key(Qt::Key_Return).Type("frank").Key(Qt::Key_Return);
  // F7 on the country field opens the list of states, and Enter takes the state's name into the
  // country.
  script.Key(Qt::Key_F7).Expect(" Vyberte si z číselníku států").Key(Qt::Key_Return);
  script.Expect(" Pořízení nové měny").Key(Qt::Key_F2);
  script.Expect(kList).Key(Qt::Key_Escape);
  EditCurrencies();
  EXPECT_EQ(Stored(), std::vector<std::string>{"CHF|frank|Švýcarsko"});
  EXPECT_EQ(script.Pending(), 0u);
}

}  // namespace
}  // namespace qir
