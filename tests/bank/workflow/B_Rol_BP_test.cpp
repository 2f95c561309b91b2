// The bank cases: matching statement items, the list's rows and rights, and
// the dialog's checks.
#include "bank/workflow/B_Rol_BP.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include "shell/InstallFiles.h"
#include "tests/codelists/CodeListWorld.h"
#include "tests/reports/FormsWorld.h"
#include "ui/Prvek.h"

namespace qir {
namespace {

using test::tGuiScript;

// Caption of the case list window, leading space included; the menu test only requires the window
// title to begin with it.
constexpr const char* kList = " Aktualizace číselníku bankovních případů";
// Caption of the dialog for a new case; the insert test compares the dialog title with it exactly.
constexpr const char* kInsert = " BANOVNÍ PŘÍPAD  - pořízení";
constexpr const char* kEdit = " BANOVNÍ PŘÍPAD  - oprava";
// The single message for every pair of filled symbols; each multi-symbol row of the refusal test
// expects this same text.
constexpr const char* kOneSymbol = "CHYBA: U jednoho případu lze vyplnit jen VS, SS, protiúčet nebo KS.";

// The dialog's fields in the order they are made.
enum tField { fCislo, fNazev, fVS, fSS, fProtiucet, fKS, fBanka, fSU, fAE };

// A case as the tests write it with designated initializers: empty strings and zeros are unfilled
// fields, so each test names only what it sets.
struct tCase {
  std::uint16_t Cislo = 0;
  const char* Nazev = "";
  const char* VS = "";
  const char* SS = "";
  const char* Protiucet = "";
  std::uint16_t Banka = 0;
  const char* KS = "";
  std::uint16_t SU = 0, AE = 0;
};

// Copies a tCase into the stored record; only the name goes through FromUtf8, the symbols are
// assigned as they are.
TBankCaseRecord Case(const tCase& c) {
  TBankCaseRecord r{};
  r.Cislo = c.Cislo;
  r.Nazev = FromUtf8(c.Nazev);
  r.VAR_SYM = c.VS;
  r.SPEC_SYM = c.SS;
  r.PROTIUCET = c.Protiucet;
  r.KOD_BANKY = c.Banka;
  r.KONST_S = c.KS;
  r.SE_PRIPADU = c.SU;
  r.AE_PRIPADU = c.AE;
  return r;
}

// Builds a statement item with just the five fields matching looks at: VS, SS, counter-account,
// the counter-account's bank code and KS.
TStatementLineRec Item(const char* vs, const char* ss, const char* account, std::uint16_t bank,
                       const char* ks) {
  TStatementLineRec r{};
  r.VAR_SYM = vs;
  r.SPECIF_SYM = ss;
  r.CISLO_UCTU_2 = account;
  r.SMER_KOD_UCTU = bank;
  r.KONST_SYM = ks;
  return r;
}

// Code-list world whose install record points the case file at the test's root directory; TearDown
// resets the record so the next test starts from defaults.
class BankCases : public test::tCodeListWorld {
 protected:
  void SetUp() override {
    tCodeListWorld::SetUp();
    ProgramInstallRecord.CA_B_Cesta = FromUtf8(root + "/");
  }
  void TearDown() override {
    ProgramInstallRecord = TProgramInstallRecord{};
    tCodeListWorld::TearDown();
  }
  void AddCases(std::initializer_list<tCase> cases) {
    for (const tCase& c : cases) Add(kBankCaseList, Case(c));
  }
  // Each stored case as its list row text, in the file's order; tests compare these with the
  // window's rows and with printouts.
  std::vector<std::string> Stored() {
    std::vector<std::string> rows;
    for (const TBankCaseRecord& r : Records<TBankCaseRecord>(kBankCaseList))
      rows.push_back(ToUtf8(BankCaseRowText(r)));
    return rows;
  }
};

// ---------------------------------------------------------------------------
// Matching

TEST_F(BankCases, MatchTakesTheLowestNumberOfTheFourTests) {
  // Added out of number order, so a lowest-number win cannot come from insertion order; cases 3
  // and 5 share VS "100", case 4's VS is padded with blanks and case 2 has no symbol.
  AddCases({
      {.Cislo = 9, .Nazev = "KS", .KS = "0558"},
      {.Cislo = 5, .Nazev = "VS pozdější", .VS = "100"},
      {.Cislo = 3, .Nazev = "VS", .VS = "100"},
      {.Cislo = 7, .Nazev = "SS", .SS = "ab"},
      {.Cislo = 8, .Nazev = "Protiúčet", .Protiucet = "123456", .Banka = 800},
      {.Cislo = 1, .Nazev = "KS nejnižší", .KS = "0001"},
      {.Cislo = 2, .Nazev = "Bez symbolu"},
      {.Cislo = 4, .Nazev = "Mezery", .VS = "  42  "},
  });
  struct tRow {
    const char* name;
    TStatementLineRec item;
    std::uint16_t case_;  // 0: none
  };
  // Each row pairs an item with the case number it must find; e.g. VS "100" plus KS "0001" hits
  // case 3 by VS and case 1 by KS, and 1 wins.
  const tRow rows[] = {
      {"VS: of two cases the lower number wins", Item("100", "", "", 0, ""), 3},
      {"VS compared trimmed", Item(" 100  ", "", "", 0, ""), 3},
      {"VS of the case compared trimmed", Item("42", "", "", 0, ""), 4},
      {"SS", Item("", "ab", "", 0, ""), 7},
      {"SS: letter case counts", Item("", "AB", "", 0, ""), 0},
      {"counter-account with its bank code", Item("", "", "123456", 800, ""), 8},
      {"counter-account with another bank code", Item("", "", "123456", 100, ""), 0},
      {"KS", Item("", "", "", 0, "0558"), 9},
      {"the lowest number wins across the tests", Item("100", "", "", 0, "0001"), 1},
      {"a symbol of no case", Item("999", "zz", "1", 100, "0308"), 0},
      {"an item without symbols", Item("", "", "", 0, ""), 0},
      {"blank symbols never reach the case without one", Item("   ", "  ", "    ", 0, " "), 0},
  };
  tBankCaseMatcher matcher;
  ASSERT_TRUE(matcher.Load());
  for (const tRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Starts filled with 77 and a name, so a miss must visibly reset the number to 0 and the name
    // to empty.
    TBankCaseRecord found = Case({.Cislo = 77, .Nazev = "zbytek"});
    // The result is true exactly when some case was found.
    EXPECT_EQ(MatchBankCase(row.item, found), row.case_ != 0);
    EXPECT_EQ(found.Cislo, row.case_);
    if (row.case_ == 0) {
      EXPECT_EQ(found.Nazev, "");
    }
    // The matcher loaded once from the file must give the same answer as MatchBankCase for every
    // item.
    TBankCaseRecord again{};
    EXPECT_EQ(matcher.Match(row.item, again), row.case_ != 0);
    EXPECT_EQ(again.Cislo, row.case_);
  }
  // No lookup, hit or miss, may report anything to the user.
  EXPECT_TRUE(Messages().empty());
}

TEST_F(BankCases, FileThatCannotBeOpenedMatchesNothing) {
  // Stored before the path is broken, so the miss comes from the unreadable file and not from an
  // empty list.
  AddCases({{.Cislo = 1, .VS = "100"}});
  // A data path too long for its fiscal-year directory is never opened.
  ProgramInstallRecord.CA_B_Cesta = "/" + std::string(74, 'b') + "/";
  // Number 77 again, so the failed open is seen to clear the output record as well.
  TBankCaseRecord found = Case({.Cislo = 77});
  EXPECT_FALSE(MatchBankCase(Item("100", "", "", 0, ""), found));
  EXPECT_EQ(found.Cislo, 0);
  ASSERT_EQ(Messages().size(), 1u);
  // rfind with position 0 checks that the message begins with this text; whatever follows it is
  // not checked.
  EXPECT_EQ(Messages()[0].rfind("CHYBA: Cesta k datům hospodářského roku je delší než 79 znaků", 0), 0u);
}

// The matcher answers as the walk over the cases in number order does.
TEST_F(BankCases, MatcherAnswersAsTheWalkInNumberOrder) {
  // Sixty cases: n % 5 picks the field (0 VS, 1 SS, 2 counter-account with bank n % 3, 3 KS, 4
  // none) and n % 7 its value, so many cases share symbols; e.g. n = 7 gives counter-account "0"
  // at bank 1.
  std::vector<TBankCaseRecord> cases;
  for (std::uint16_t n = 1; n <= 60; ++n) {
    // v dies at the end of each pass, so the pointers stored in c are valid only until Case(c)
    // copies them into the record.
    const std::string v = std::to_string(n % 7);
    tCase c{.Cislo = n};
    switch (n % 5) {
      case 0:
        c.VS = v.c_str();
        break;
      case 1:
        c.SS = v.c_str();
        break;
      case 2:
        c.Protiucet = v.c_str(), c.Banka = static_cast<std::uint16_t>(n % 3);
        break;
      case 3:
        c.KS = v.c_str();
        break;
      default:
        break;
    }
    cases.push_back(Case(c));
  }
  // Reference answer: the first case in vector order, which is number order, for which any of the
  // four tests holds; a symbol counts only when its trimmed text is non-empty and equal, and the
  // counter-account also needs the same bank code.
  const auto walk = [&cases](const TStatementLineRec& item) -> std::uint16_t {
    const auto same = [](std::string_view a, std::string_view b) {
      return !TrimStr(a).empty() && TrimStr(a) == TrimStr(b);
    };
    for (const TBankCaseRecord& c : cases)
      if (same(item.VAR_SYM, c.VAR_SYM) || same(item.SPECIF_SYM, c.SPEC_SYM) ||
          (same(item.CISLO_UCTU_2, c.PROTIUCET) && item.SMER_KOD_UCTU == c.KOD_BANKY) ||
          same(item.KONST_SYM, c.KONST_S))
        return c.Cislo;
    return 0;
  };
  tBankCaseMatcher matcher;
  // Gives the matcher the cases directly, without reading the file as Load does.
  matcher.Assign(cases);
  int matched = 0;
  // Each field is filled on its own period, e.g. item 0 has all five symbols "0" at bank 0 and
  // item 1 only KS-free, VS-free blanks except the account-less fields, giving a mix of hits and
  // misses.
  for (int i = 0; i < 400; ++i) {
    const std::string a = std::to_string(i % 9), b = std::to_string(i % 8), c = std::to_string(i % 10);
    const TStatementLineRec item =
        Item(i % 4 == 0 ? a.c_str() : "", i % 3 == 0 ? b.c_str() : "", i % 2 == 0 ? c.c_str() : "",
             static_cast<std::uint16_t>(i % 3), i % 5 == 0 ? a.c_str() : "");
    TBankCaseRecord found{};
    const bool hit = matcher.Match(item, found);
    ASSERT_EQ(found.Cislo, walk(item)) << "item " << i;
    EXPECT_EQ(hit, found.Cislo != 0);
    matched += hit;
  }
  // Both bounds make sure the generated items neither all miss nor all hit, so the comparison
  // exercises both outcomes.
  EXPECT_GT(matched, 100);
  EXPECT_LT(matched, 400);
}

// ---------------------------------------------------------------------------
// The list

TEST_F(BankCases, RowTextLaysOutEveryField) {
  struct tRow {
    const char* name;
    tCase c;
    std::string row;
  };
  // Layout traced on the first row: number "007", name padded to 30, VS and SS ten blanks each,
  // counter-account with "/0800" right-aligned in 23, KS four blanks, then SU 518 and AE "003";
  // without a counter-account its slash and bank code become six blanks.
  const tRow rows[] = {
      {"a counter-account with its bank code",
       {.Cislo = 7, .Nazev = "Nájem", .Protiucet = "19-123456", .Banka = 800, .SU = 518, .AE = 3},
       "007 " + test::Pad("Nájem", 30) + " " + std::string(10, ' ') + " " + std::string(10, ' ') + " " +
           "         19-123456/0800 " + "     518 003"},
      {"symbols right-aligned, no counter-account: six blanks",
       {.Cislo = 12, .Nazev = "Poplatky", .VS = "555", .SS = "12", .KS = "8", .SU = 568},
       "012 " + test::Pad("Poplatky", 30) + "        555         12 " + std::string(18, ' ') + "      " +
           "   8 568 000"},
  };
  for (const tRow& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ToUtf8(BankCaseRowText(Case(row.c))), row.row);
  }
}

// "Poplatek bance" and "Popelnice" share "Pop"; by whole name "Popelnice" sorts first, so name
// order is the reverse of number order only if more than three letters are compared.
TEST_F(BankCases, MenuCommandShowsTheCasesSortedByNumberAndByWholeName) {
  // The names differ past their first three letters only.
  AddCases(
      {{.Cislo = 1, .Nazev = "Poplatek bance", .KS = "0008"}, {.Cislo = 2, .Nazev = "Popelnice", .VS = "9"}});
  std::string status, caption;
  std::vector<std::string> byNumber, byName;
  tGuiScript script;
  script.Expect(kList).Inspect([&](QDialog& w) {
    status = StatusText();
    caption = w.windowTitle().toStdString();
    byNumber = Rows(w);
  });
  script.Inspect(test::SaveShot("b08-bank-cases"));
  // Ctrl+F2 switches the list to name order.
  script.Key(Qt::Key_F2, Qt::ControlModifier).Inspect([&](QDialog& w) { byName = Rows(w); });
  script.Key(Qt::Key_Escape);
  RunBankCaseEditor();
  EXPECT_NE(status.find("Aktualizace číselníku bankovních případů"), std::string::npos) << status;
  EXPECT_EQ(caption.rfind(kList, 0), 0u) << caption;
  const std::vector<std::string> stored = Stored();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(byNumber, (std::vector<std::string>{Shown(stored[0]), Shown(stored[1])}));
  EXPECT_EQ(byName, (std::vector<std::string>{Shown(stored[1]), Shown(stored[0])}));
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(BankCases, ViewOnlyListShowsTheCasesAndChangesNothing) {
  // With "BaPr" forbidden the list opens for viewing only.
  forbidden = {"BaPr"};
  AddCases({{.Cislo = 1, .Nazev = "Jediný", .VS = "1"}});
  const std::vector<std::string> before = Stored();
  tGuiScript script;
  std::vector<std::string> rows;
  std::vector<bool> enabled;
  script.Expect(kList).Inspect([&](QDialog& w) {
    rows = Rows(w);
    for (const char* caption : {"Přidání", "Oprava", "Zrušení", "Kopie"})
      enabled.push_back(ButtonEnabled(w, caption));
  });
  // The keys that otherwise edit, insert, copy and delete; none may open a window, so the next
  // step expects the list again.
  script.Key(Qt::Key_Return).Key(Qt::Key_Insert).Key(Qt::Key_F7, Qt::AltModifier).Key(Qt::Key_Delete);
  script.Expect(kList).Key(Qt::Key_Escape);
  RunBankCaseEditor();
  EXPECT_EQ(rows.size(), 1u);
  EXPECT_EQ(enabled, (std::vector<bool>{false, false, false, false}));
  EXPECT_EQ(Stored(), before);
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(BankCases, ListPrintoutHoldsTheRowTexts) {
  AddCases({{.Cislo = 2, .Nazev = "Poplatky", .KS = "0008", .SU = 568},
            {.Cislo = 1, .Nazev = "Nájem", .VS = "9"}});
  std::vector<std::string> printed;
  // Printed lines are collected in memory; the previous factory is put back once the editor
  // returns.
  const tTextListingFactory previous =
      SetTextListingFactory([&](int) { return std::make_unique<test::tMemoryListing>(&printed); });
  tGuiScript script;
  script.Expect(kList).Key(Qt::Key_F4).Expect(kList).Key(Qt::Key_Escape);
  RunBankCaseEditor();
  SetTextListingFactory(previous);
  const std::vector<std::string> stored = Stored();
  ASSERT_EQ(stored.size(), 2u);
  // The rows, then the bottom ruling line.
  ASSERT_EQ(printed.size(), 4u);
  EXPECT_EQ(printed[0], stored[0]);
  EXPECT_EQ(printed[1], stored[1]);
  EXPECT_EQ(printed[3], "<PRINTED>");
  EXPECT_EQ(script.Pending(), 0u);
}

// ---------------------------------------------------------------------------
// The dialog

// Puts texts into the dialog's fields (by their order).
std::function<void(QDialog&)> Fill(std::vector<std::pair<tField, const char*>> values) {
  // Fields are taken in findChildren order, which the tests rely on matching tField; the ASSERT
  // stops the step when the dialog has fewer fields than named.
  return [values](QDialog& d) {
    const auto fields = d.findChildren<TPrvek*>();
    for (const auto& [field, text] : values) {
      ASSERT_LT(static_cast<int>(field), fields.size());
      fields[field]->setText(QString::fromUtf8(text));
    }
  };
}

// The field that has the focus, by its order; -1 for another control.
int FocusedField(QDialog& d) {
  // Same field order as Fill, so the result compares directly with a tField.
  const auto fields = d.findChildren<TPrvek*>();
  for (int i = 0; i < fields.size(); ++i)
    if (fields[i] == d.focusWidget()) return i;
  return -1;
}

TEST_F(BankCases, DialogRefusesANumberOfZeroAndMoreThanOneSymbol) {
  struct tRow {
    const char* name;
    std::vector<std::pair<tField, const char*>> typed;
    std::string message;
    tField cursor;
  };
  // The cursor must land on the first filled field of the conflicting pair, e.g. SS with a
  // counter-account leaves it on SS.
  const tRow rows[] = {
      {"number 0",
       {{fCislo, "0"}, {fVS, "1"}},
       "CHYBA: Zadejte číslo bankovního případu (1 až 999).",
       fCislo},
      {"VS with SS", {{fCislo, "4"}, {fVS, "1"}, {fSS, "2"}}, kOneSymbol, fVS},
      {"VS with KS", {{fCislo, "4"}, {fVS, "1"}, {fKS, "8"}}, kOneSymbol, fVS},
      {"SS with a counter-account", {{fCislo, "4"}, {fSS, "2"}, {fProtiucet, "123"}}, kOneSymbol, fSS},
      {"a counter-account with KS", {{fCislo, "4"}, {fProtiucet, "123"}, {fKS, "8"}}, kOneSymbol, fProtiucet},
  };
  for (const tRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Cleared per row, so Messages() holds only this row's refusal.
    ui.log.clear();
    // -2 tells an inspect step that never ran apart from -1, focus on another control.
    int cursor = -2;
    tGuiScript script;
    script.Expect(kList).Key(Qt::Key_Insert);
    script.Expect(kInsert).Inspect(Fill(row.typed)).Key(Qt::Key_F2);
    script.Expect(kInsert).Inspect([&](QDialog& d) { cursor = FocusedField(d); }).Key(Qt::Key_Escape);
    script.Expect(kList).Key(Qt::Key_Escape);
    RunBankCaseEditor();
    EXPECT_EQ(Messages(), std::vector<std::string>{row.message});
    EXPECT_EQ(cursor, row.cursor);
    // After the refusal and Esc nothing may have been stored.
    EXPECT_TRUE(Stored().empty());
    EXPECT_EQ(script.Pending(), 0u);
  }
}

// Number 3 is taken: F2 reports it and reopens the dialog with the typed values kept; the number
// is then changed to 7 and saved.
TEST_F(BankCases, InsertStoresEveryFieldAndATakenNumberReopensTheDialog) {
  AddCases({{.Cislo = 3, .Nazev = "Tři", .VS = "3"}});
  std::string title;
  std::vector<std::string> reopened;
  tGuiScript script;
  script.Expect(kList).Key(Qt::Key_Insert);
  script.Expect(kInsert)
      .Inspect([&](QDialog& d) { title = d.windowTitle().toStdString(); })
      .Inspect(Fill({{fCislo, "3"},
                     {fNazev, "Nájem"},
                     {fProtiucet, "19-123456"},
                     {fBanka, "800"},
                     {fSU, "518"},
                     {fAE, "2"}}))
      .Inspect(test::SaveShot("b08-bank-case-dialog"))
      .Key(Qt::Key_F2);
  script.Expect(kInsert)
      .Inspect([&](QDialog& d) {
        for (TPrvek* f : d.findChildren<TPrvek*>()) reopened.push_back(f->text().toStdString());
      })
      .Inspect(Fill({{fCislo, "7"}}))
      .Key(Qt::Key_F2);
  script.Expect(kList).Key(Qt::Key_Escape);
  RunBankCaseEditor();
  EXPECT_EQ(title, kInsert);
  EXPECT_EQ(Messages(), std::vector<std::string>{"CHYBA: Pokoušíte se zadat již existující banovní případ."});
  // At least five fields, since the counter-account is the fifth.
  ASSERT_GE(reopened.size(), 5u);
  EXPECT_EQ(reopened[fNazev], "Nájem");
  EXPECT_EQ(reopened[fProtiucet], "19-123456");
  const auto stored = Records<TBankCaseRecord>(kBankCaseList);
  ASSERT_EQ(stored.size(), 2u);
  // The new case comes after the existing one, and its row text must equal that of a case built
  // from the typed values.
  EXPECT_EQ(
      ToUtf8(BankCaseRowText(stored[1])),
      ToUtf8(BankCaseRowText(
          Case({.Cislo = 7, .Nazev = "Nájem", .Protiucet = "19-123456", .Banka = 800, .SU = 518, .AE = 2}))));
  EXPECT_EQ(script.Pending(), 0u);
}

// The first save renames case 1 keeping its number; the second moves it to the taken number 2, is
// refused, and Esc keeps the renamed record.
TEST_F(BankCases, EditLooksTheNumberUpOnlyWhenItChanged) {
  AddCases({{.Cislo = 1, .Nazev = "Jedna", .VS = "1"}, {.Cislo = 2, .Nazev = "Dva", .VS = "2"}});
  std::string title;
  tGuiScript script;
  // The first row keeps its number: stored without a look-up.
  script.Expect(kList).Key(Qt::Key_Return);
  script.Expect(kEdit)
      .Inspect([&](QDialog& d) { title = d.windowTitle().toStdString(); })
      .Inspect(Fill({{fNazev, "Jednička"}}))
      .Key(Qt::Key_F2);
  // Then its number changed to the second one's.
  script.Expect(kList).Key(Qt::Key_Return);
  script.Expect(kEdit).Inspect(Fill({{fCislo, "2"}})).Key(Qt::Key_F2);
  script.Expect(kEdit).Key(Qt::Key_Escape);
  script.Expect(kList).Key(Qt::Key_Escape);
  RunBankCaseEditor();
  EXPECT_EQ(title, kEdit);
  EXPECT_EQ(Messages(), std::vector<std::string>{"CHYBA: Pokoušíte se zadat již existující banovní případ."});
  const auto stored = Records<TBankCaseRecord>(kBankCaseList);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(ToUtf8(stored[0].Nazev), "Jednička");
  EXPECT_EQ(stored[0].Cislo, 1);
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(BankCases, NumberStoredByAnotherUserMeanwhileIsRefusedUnderTheLock) {
  // A second handle on the same case file acts as another user.
  auto other = Other(kBankCaseList);
  ASSERT_TRUE(other);
  // Runs when the editor first waits for the lock held below: the other user stores case 5 and
  // unlocks, so the editor's check under the lock sees a number its earlier check did not.
  ui.onFirstWait = [&] {
    const TBankCaseRecord theirs = Case({.Cislo = 5, .Nazev = "Cizí", .KS = "1"});
    other->AddRecord(&theirs);
    other->UnLock();
  };
  std::vector<std::string> reopened;
  tGuiScript script;
  script.Expect(kList).Key(Qt::Key_Insert);
  script.Expect(kInsert).Inspect(Fill({{fCislo, "5"}, {fNazev, "Můj"}}));
  // Taken just before F2, so the editor's save has to wait and onFirstWait gets to run.
  script.Inspect([&](QDialog&) { ASSERT_TRUE(other->Lock(1)); }).Key(Qt::Key_F2);
  script.Expect(kInsert)
      .Inspect([&](QDialog& d) {
        for (TPrvek* f : d.findChildren<TPrvek*>()) reopened.push_back(f->text().toStdString());
      })
      .Key(Qt::Key_Escape);
  script.Expect(kList).Key(Qt::Key_Escape);
  RunBankCaseEditor();
  // Called only after the run, since onFirstWait still uses the other handle.
  other->Done();
  ASSERT_FALSE(Messages().empty());
  // The refusal under the lock has its own text, different from the taken-number message the
  // dialog gives before locking.
  EXPECT_EQ(Messages().back(), "CHYBA: Nelze zadat již existující bankovní případ.");
  ASSERT_GE(reopened.size(), 2u);
  EXPECT_EQ(reopened[fNazev], "Můj");
  const auto stored = Records<TBankCaseRecord>(kBankCaseList);
  ASSERT_EQ(stored.size(), 1u);
  // The only stored case is the other user's, so the refused insert wrote nothing.
  EXPECT_EQ(ToUtf8(stored[0].Nazev), "Cizí");
  EXPECT_EQ(script.Pending(), 0u);
}

}  // namespace
}  // namespace qir
