// States: the EU states added from the built-in table, the lookups by name
// and by code, the pickers and the name field of the dialog.
#include <gtest/gtest.h>

#include "codelists/a_FiStat.h"
#include "records/Files.h"
#include "tests/codelists/CodeListWorld.h"

namespace qir {
namespace {

using test::tGuiScript;

// Dialog titles that the script waits for before acting.
constexpr const char* kList = "Aktualizace číselníku států";
constexpr const char* kQuestion = "Doplnit číselník o státy Evropské unie?";

// The name and description go through FromUtf8, while the code is stored as given.
TStateRecord State(std::string_view name, std::string_view code, std::string_view description = {}) {
  TStateRecord r{};
  r.Nazev = FromUtf8(name);
  r.ZkratkaDoDIC = code;
  r.Popis = FromUtf8(description);
  return r;
}

class States : public test::tCodeListWorld {
 protected:
  // "code|name|description" of every state in the order of names.
  std::vector<std::string> Stored() {
    std::vector<std::string> out;
    for (const TStateRecord& r : Records<TStateRecord>(kStateList))
      out.push_back(ToUtf8(r.ZkratkaDoDIC) + "|" + ToUtf8(r.Nazev) + "|" + ToUtf8(r.Popis));
    return out;
  }
  // Exact match on the code, first hit wins; the pointer is only valid while the vector passed in
  // lives.
  const TStateRecord* Find(const std::vector<TStateRecord>& all, std::string_view code) {
    for (const TStateRecord& r : all)
      if (r.ZkratkaDoDIC == code) return &r;
    return nullptr;
  }
};

TEST_F(States, EuStatesAreAddedOnceAndAHandTypedStateKeepsItsCode) {
  // A hand-typed Německo with its own code XX and description, plus Japonsko with no code, which
  // the EU fill must leave alone.
  Add(kStateList, State("Německo", "XX", "ručně"));
  Add(kStateList, State("Japonsko", "", ""));
  tGuiScript script;
  std::size_t rowsAfterFirst = 0;
  script.Expect(kList).Click("EU").Expect(kQuestion).Click("ANO");
  script.Expect(kList).Inspect([&](QDialog& w) { rowsAfterFirst = Rows(w).size(); });
  // A second EU fill with the same answer must add nothing, as the count below shows.
  script.Click("EU").Expect(kQuestion).Click("ANO");
  script.Expect(kList).Key(Qt::Key_Escape);
  EditStates();

  const std::vector<TStateRecord> all = Records<TStateRecord>(kStateList);
  EXPECT_EQ(all.size(), 31u) << "29 of the table, the hand-typed Německo and Japonsko";
  EXPECT_GT(rowsAfterFirst, 0u);
  const TStateRecord* de = Find(all, "DE");
  // The table's Německo is recognised as already present, so no DE record appears and XX keeps its
  // description.
  EXPECT_EQ(de, nullptr) << "the table's Německo was not added beside the hand-typed one";
  const TStateRecord* xx = Find(all, "XX");
  ASSERT_NE(xx, nullptr);
  EXPECT_EQ(ToUtf8(xx->Popis), "ručně");
  for (const tEuState& s : EuStateTable) {
    if (s.Code == "DE") continue;
    SCOPED_TRACE(std::string(s.Code));
    const TStateRecord* r = Find(all, s.Code);
    ASSERT_NE(r, nullptr);
    // Names longer than 30 are cut into Nazev and kept whole in Popis: "Spojené království Velká
    // Británie" becomes "Spojené království Velká Britá", its first 30 characters.
    if (s.Name.size() > 30) {
      EXPECT_EQ(r->Nazev, s.Name.substr(0, 30));
      EXPECT_EQ(r->Popis, s.Name);
    } else {
      EXPECT_EQ(r->Nazev, s.Name);
      EXPECT_TRUE(r->Popis.empty());
    }
  }
  const TStateRecord* gb = Find(all, "GB");
  ASSERT_NE(gb, nullptr);
  EXPECT_EQ(ToUtf8(gb->Nazev), "Spojené království Velká Britá");
  EXPECT_EQ(ToUtf8(gb->Popis), "Spojené království Velká Británie");
  // A successful fill shows no message at all.
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(States, EuStatesWaitForTheQuestionAndTheTableLock) {
  struct tCase {
    const char* name;
    bool answerYes;
    bool otherHoldsTheTable;
    std::vector<std::string> messages;
  };
  const tCase cases[] = {
      {"the question answered back", false, false, {}},
      {"the table held by another user, the wait broken",
       true,
       true,
       {"INFORMACE: Číselník států nelze zamčít, jeho naplnění státy Evropské unie nebude provedeno."}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The log is cleared per case so one case's messages do not reach the next.
    ui.log.clear();
    // A second handle on the state list plays another user; when it holds the lock, the only wait
    // is broken.
    auto other = Other(kStateList);
    if (c.otherHoldsTheTable) {
      ASSERT_TRUE(other->Lock(1));
      ui.waitBreaks = {true};
    }
    tGuiScript script;
    script.Expect(kList).Click("EU").Expect(kQuestion).Click(c.answerYes ? "ANO" : "<Esc>zpět");
    script.Expect(kList).Key(Qt::Key_Escape);
    EditStates();
    // The other handle is released so the next case starts with a free table.
    other->Done();

    // Neither refusing the question nor failing the lock stores any state.
    EXPECT_TRUE(Stored().empty());
    std::vector<std::string> shown;
    for (const std::string& m : Messages())
      if (m.rfind("ČEKÁNÍ", 0) != 0) shown.push_back(m);
    EXPECT_EQ(shown, c.messages);
    EXPECT_EQ(script.Pending(), 0u);
  }
}

// The dialog's name field once took 50 characters that the record cut to 30.
TEST_F(States, NameFieldTakesWhatTheRecordKeeps) {
  tGuiScript script;
  // Insert opens the new-record dialog; the name field accepts only 30 characters, so the rest of
  // the typing is lost.
  script.Expect(kList).Key(Qt::Key_Insert);
  script.Expect(" STÁT - pořízení")
      .Type("Velmi dlouhý název státu, delší než třicet znaků")
      .Key(Qt::Key_Return);
  // Return moved the focus to the code field, and F2 saves the record.
  script.Type("QQ").Key(Qt::Key_F2);
  script.Expect(kList).Key(Qt::Key_Escape);
  EditStates();
  // The kept name is the first 30 characters, "Velmi dlouhý název státu, delš", and Popis stays
  // empty.
  EXPECT_EQ(Stored(), std::vector<std::string>{"QQ|Velmi dlouhý název státu, delš|"});
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(States, LookupsByNameAndByCode) {
  Add(kStateList, State("Německo", "DE"));
  Add(kStateList, State("Slovensko", "SK"));
  struct tCase {
    const char* name;
    bool byCode;
    const char* asked;
    bool found;
    const char* nazev;  // of the record handed back
  };
  const tCase cases[] = {
      {"name found", false, "Slovensko", true, "Slovensko"},
      {"name missing: the record holds the name", false, "Francie", false, "Francie"},
      {"code found", true, "DE", true, "Německo"},
      {"code missing with a later code: an empty record", true, "FR", false, ""},
      {"code missing after every code", true, "ZZ", false, ""},
      {"code of another letter case", true, "de", false, ""},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The record starts filled with junk so the test shows which fields a lookup overwrites.
    TStateRecord r = State("smetí", "QQ", "smetí");
    const bool found = c.byCode ? GetStateByCode(c.asked, r) : GetStateByName(FromUtf8(c.asked), r);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(ToUtf8(r.Nazev), c.nazev);
    if (!found) {
      // Every miss clears the description, whatever the lookup kind.
      EXPECT_TRUE(r.Popis.empty());
    }
  }
}

TEST_F(States, PickersOpenByNameOrByCode) {
  Add(kStateList, State("Německo", "DE"));
  Add(kStateList, State("Rakousko", "AT"));
  Add(kStateList, State("Slovensko", "SK"));
  {
    // The prefix "R" opens the picker on Rakousko, and Return writes the full name back.
    str30 name = "R";
    std::string current;
    tGuiScript script;
    script.Expect(" Vyberte si z číselníku států").Inspect([&](QDialog& w) { current = CurrentRowText(w); });
    script.Key(Qt::Key_Return);
    EXPECT_TRUE(SelectStateByName(name));
    EXPECT_EQ(ToUtf8(name), "Rakousko");
    // The current row shows the code before the name.
    EXPECT_EQ(current.substr(0, 12), " AT Rakousko");
  }
  {
    str2 code = "SK";
    TStateRecord chosen{};
    tGuiScript script;
    // The code picker's title mentions sorting by code and name; Return takes SK and fills the
    // chosen record.
    script.Expect("tříděno dle zkratky a názvu").Key(Qt::Key_Return);
    EXPECT_TRUE(SelectStateByCode(code, &chosen));
    EXPECT_EQ(code, "SK");
    EXPECT_EQ(ToUtf8(chosen.Nazev), "Slovensko");
  }
}

}  // namespace
}  // namespace qir
