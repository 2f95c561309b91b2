// The PAP rows for statements: the lookups on the shared instance, the list
// line and the row dialog with its statement rules and exemptions.
#include <gtest/gtest.h>

#include <QCheckBox>

#include "codelists/a_FiPAP.h"
#include "records/Files.h"
#include "tests/codelists/CodeListWorld.h"

namespace qir {
namespace {

using test::tGuiScript;

// Captions the script waits for: the picker's whole title, and for the row dialog only the end of
// its caption, which differs between inserting and editing.
constexpr const char* kPicker = " Vyberte z číselníku pro výkazy PAP (pomocný analytický přehled)";
constexpr const char* kInsert = "PŘEHLED) - pořízení";
constexpr const char* kEdit = "PŘEHLED) - oprava";
// The two statement errors exactly as Messages() returns them, the \x0e byte included.
const std::string kStatementMissing = "CHYBA: Musí být zadána příslušnost do výkazu\x0eI, II, III nebo XV!";
const std::string kOnlyOneStatement = "CHYBA: Smí být zadána příslušnost pouze do jednoho z výkazů\x0eI, II, III nebo XV!";

// Statement 1 to 3 also ticks VYKAZY[statement - 1], so Row("501", 2, 1) ticks VYKAZY[1];
// statement 0 ticks VYKAZY[14], which the list line shows as XV with the number 15. Any other
// statement ticks nothing. The text goes through FromUtf8 into the stored encoding.
TPapRowRecord Row(std::string_view code, std::uint8_t statement, std::uint16_t line, std::string_view text = {}) {
  TPapRowRecord r{};
  r.STAT_ANAL = code;
  r.VYKAZ_I_II_III = statement;
  r.RADEK = line;
  r.POPIS = FromUtf8(text);
  if (statement >= 1 && statement <= 3) r.VYKAZY[statement - 1] = true;
  if (statement == 0) r.VYKAZY[14] = true;
  return r;
}

// Ticks (or unticks) the n-th check box whose trimmed caption is `caption`.
void Tick(QDialog& d, const char* caption, bool on = true, int nth = 0) {
  for (QCheckBox* b : d.findChildren<QCheckBox*>()) {
    const QString text = b->text().trimmed();
    // A caption matches when it equals the text or is followed by a blank and more words, so "I."
    // finds "I. ..." but never "II." or "III.".
    if (text == QString::fromUtf8(caption) || text.startsWith(QString::fromUtf8(caption) + " ")) {
      // nth counts down over the matches in the order findChildren returns them; nth 1 takes the
      // second match.
      if (nth-- == 0) {
        b->setChecked(on);
        return;
      }
    }
  }
  // ADD_FAILURE marks the test failed and lets it run on, so a missing box shows up next to the
  // dialog's later checks.
  ADD_FAILURE() << "no check box " << caption;
}

// The code, the description and the row number of the dialog.
std::function<void(QDialog&)> Fill(std::string code, std::string line) {
  return [code, line](QDialog& d) {
    std::vector<QLineEdit*> edits;
    // The fields are taken in findChildren order: the first gets the code and the third the row
    // number, while the second, the description, keeps what it has.
    for (QLineEdit* e : d.findChildren<QLineEdit*>()) edits.push_back(e);
    // An ASSERT inside the lambda ends only the lambda, not the test.
    ASSERT_GE(edits.size(), 3u);
    edits[0]->setText(QString::fromStdString(code));
    edits[2]->setText(QString::fromStdString(line));
  };
}

class PapRows : public test::tCodeListWorld {
 protected:
  // Every test starts from a fresh install record with PAP on; the exemption test switches it per
  // round.
  void SetUp() override {
    tCodeListWorld::SetUp();
    DataInstallRecord = tDataInstallRecord{};
    DataInstallRecord.PAP = true;
  }
  // TearDown closes the shared PAP row file until PapRowFile() is null, so a test that failed with
  // the file still open does not hand it to the next one.
  void TearDown() override {
    while (PapRowFile()) ClosePapRowFile();
    DataInstallRecord = tDataInstallRecord{};
    tCodeListWorld::TearDown();
  }
  // All records of the PAP row list, read by the world's Records helper.
  std::vector<TPapRowRecord> Stored() { return Records<TPapRowRecord>(kPapRowList); }
};

TEST_F(PapRows, RowWithSubRowsLooksAtTheNextCode) {
  struct tCase {
    const char* name;
    std::vector<std::string> codes;
    const char* asked;
    bool found;
    bool subRows;
  };
  // By these cases a row has sub-rows only when the next code in the list begins with the asked
  // one: "501" before "50101" has, "501" before "502" has not, a last code has not, and a
  // five-character code has not even before a longer one. A missing "501" still reports sub-rows.
  const tCase cases[] = {
      {"a more specific code follows", {"501", "50101", "502"}, "501", true, true},
      {"the next code is another account", {"501", "502"}, "501", true, false},
      {"the last code", {"501"}, "501", true, false},
      {"a code of five characters", {"50101", "5010101"}, "50101", true, false},
      {"missing: sub-rows keep the length test", {"502"}, "501", false, true},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Row numbers run 1, 2, 3 from the count already stored; every case starts from an empty list,
    // because the end of the loop deletes all records.
    for (const std::string& code : c.codes) Add(kPapRowList, Row(code, 2, static_cast<std::uint16_t>(Stored().size() + 1)));
    TPapRowRecord r{};
    // subRows starts as the opposite of the expected answer, so the check below shows that the
    // call wrote it.
    bool subRows = !c.subRows;
    EXPECT_EQ(GetPapRowWithSubRows(c.asked, subRows, r), c.found);
    EXPECT_EQ(subRows, c.subRows);
    if (c.found) EXPECT_EQ(r.STAT_ANAL, c.asked);
    // With no shared file open, the lookup opens and closes a file of its own.
    EXPECT_EQ(PapRowFile(), nullptr);
    // Empties the list through a second file object: key 1 is walked from its start, each record
    // on it is deleted, and then the object is released.
    auto file = Other(kPapRowList);
    file->ClearKey(1);
    std::int32_t recNo = 0;
    Str key;
    while (file->NextKey(1, recNo, key)) file->DeleteRec(recNo);
    file->Done();
  }
}

TEST_F(PapRows, FindPapRowUsesTheOpenListsFileAndLeavesItOpen) {
  Add(kPapRowList, Row("50101", 2, 1, "Spotřeba"));
  TPapRowRecord r{};
  EXPECT_TRUE(FindPapRow("50101", r));
  EXPECT_EQ(ToUtf8(r.POPIS), "Spotřeba");
  EXPECT_EQ(PapRowFile(), nullptr) << "opened and closed for the call";

  TPapRowFile* inList = nullptr;
  bool foundInList = false;
  TPapRowFile* afterLookup = nullptr;
  tGuiScript script;
  // While the picker runs, the shared file is open; a lookup made then must use it and leave the
  // same file open.
  script.Expect(kPicker).Inspect([&](QDialog&) {
    inList = PapRowFile();
    TPapRowRecord found{};
    foundInList = GetPapRow("50101", found);
    afterLookup = PapRowFile();
  });
  script.Key(Qt::Key_Escape);
  // Esc leaves the typed code as it was, here "5".
  str10 code = "5";
  EXPECT_FALSE(SelectPapRow(code));
  EXPECT_NE(inList, nullptr);
  EXPECT_TRUE(foundInList);
  EXPECT_EQ(afterLookup, inList);
  EXPECT_EQ(PapRowFile(), nullptr) << "closing the list closes it";
  EXPECT_EQ(code, "5");
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(PapRows, ListLine) {
  TPapRowRecord r = Row("50101", 2, 15, "Spotřeba");
  r.PARTNER = true;
  r.KOD = true;
  r.Konsolidace = 1;
  r.VYKAZY[9] = true;
  // The fixed part of the line: a blank, the code padded to 10, a blank, the text padded to 150, a
  // blank, the statement as " II" for statement 2, a blank, the row number right-aligned in 5, and
  // a blank.
  const std::string head = " " + test::Pad("50101", 10) + " " + test::Pad("Spotřeba", 150) + " " + " II" + " " + "   15" + " ";
  struct tCase {
    const char* name;
    std::uint8_t kind;
    const char* tail;
  };
  // In the tails the ticked VYKAZY are listed by number, 2 and 10 for indexes 1 and 9; only the
  // partner kind changes between cases, with 0 adding T, 1 adding AP and 7 nothing beside the x.
  const tCase cases[] = {
      {"partner 1 of transactions", 0, "x T     x  x    2 10 "},
      {"partner 1 assets or liabilities", 1, "x AP    x  x    2 10 "},
      {"partner 1 of another kind shows x alone", 7, "x       x  x    2 10 "},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    r.CojePartner = c.kind;
    EXPECT_EQ(ToUtf8(PapRowText(r)), head + c.tail);
  }
  const TPapRowRecord xv = Row("901", 0, 3);
  // 163 is the width before the statement column, 1 + 10 + 1 + 150 + 1; statement 0 shows as XV,
  // followed by the row number 3 and by 15 for VYKAZY[14].
  EXPECT_EQ(ToUtf8(PapRowText(xv)).substr(163), " XV     3                15 ");
}

TEST_F(PapRows, DialogStatementRules) {
  // A stored XV row with row number 7; the third case collides with it by giving another code the
  // same statement and row.
  Add(kPapRowList, Row("90100", 0, 7));
  struct tCase {
    const char* name;
    std::vector<const char*> ticked;
    const char* code;
    std::string message;  // empty: stored
  };
  // II with III is no error: the row is stored under II alone, as the checks after the loop show.
  const tCase cases[] = {
      {"I with XV", {"I.", "XV."}, "10001", kOnlyOneStatement},
      {"none of I, II, III, XV", {"IV."}, "10002", kStatementMissing},
      {"XV with the row of another XV row", {"XV."}, "90200",
       "CHYBA: Nelze zadat již existující kombinaci výkaz (I, II, III nebo XV) plus řádek."},
      {"II and III keep II", {"II.", "III."}, "50101", ""},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.log.clear();
    tGuiScript script;
    // A rejected row keeps the insert dialog open, so it is expected again and closed with Esc
    // before the picker's own Esc.
    script.Expect(kPicker).Key(Qt::Key_Insert);
    script.Expect(kInsert).Inspect(Fill(c.code, "7")).Inspect([&](QDialog& d) {
      for (const char* s : c.ticked) Tick(d, s);
    });
    script.Key(Qt::Key_F2);
    if (!c.message.empty()) script.Expect(kInsert).Key(Qt::Key_Escape);
    script.Expect(kPicker).Key(Qt::Key_Escape);
    str10 code;
    EXPECT_FALSE(SelectPapRow(code));
    // A stored row logs no message; a rejected one logs exactly its error.
    EXPECT_EQ(Messages(), c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    EXPECT_EQ(script.Pending(), 0u);
  }
  // Only the fourth case stored a row, so the list holds the 90100 row and 50101, and 50101 comes
  // first.
  const std::vector<TPapRowRecord> all = Stored();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].STAT_ANAL, "50101");
  EXPECT_EQ(all[0].VYKAZ_I_II_III, 2);
  EXPECT_TRUE(all[0].VYKAZY[1]);
  EXPECT_FALSE(all[0].VYKAZY[2]);
  EXPECT_EQ(all[0].RADEK, 7);
}

TEST_F(PapRows, ExemptionsAreWrittenOnlyWithThePapFlag) {
  for (const bool pap : {false, true}) {
    SCOPED_TRACE(pap ? "PAP on" : "PAP off");
    DataInstallRecord.PAP = pap;
    // Each round stores a row with one debit exemption set; the edit dialog then clears it and
    // sets one on the credit side.
    TPapRowRecord stored = Row("50101", 2, 1);
    stored.MD_NETESTP01[0] = 1;
    Add(kPapRowList, stored);
    tGuiScript script;
    script.Expect(kPicker).Key(Qt::Key_Return, Qt::ControlModifier);
    // The second "n01" is the debit exemption of code 01; "n02" of the credit side's 52.
    script.Expect(kEdit).Inspect([](QDialog& d) {
      Tick(d, "n01", false, 1);
      Tick(d, "n52", true, 1);
      Tick(d, "Konsolidační");
    });
    script.Key(Qt::Key_F2);
    script.Expect(kPicker).Key(Qt::Key_Escape);
    str10 code;
    SelectPapRow(code);
    EXPECT_EQ(script.Pending(), 0u);
    const TPapRowRecord after = Stored().at(0);
    // With PAP off the exemption arrays keep their stored values, while Konsolidace is written
    // either way.
    EXPECT_EQ(after.MD_NETESTP01[0], pap ? 0 : 1);
    EXPECT_EQ(after.DAL_NETESTP51[1], pap ? 1 : 0);
    EXPECT_EQ(after.Konsolidace, 1);
    auto file = Other(kPapRowList);
    // Removes this round's row: record 1 in the first round and record 2 in the second, since the
    // second Add got a new record number.
    file->DeleteRec(1 + (pap ? 1 : 0));
    file->Done();
  }
}

TEST_F(PapRows, EscInTheLockWaitWritesNothing) {
  Add(kPapRowList, Row("50101", 2, 1, "původní"));
  auto other = Other(kPapRowList);
  ASSERT_TRUE(other);
  ui.waitBreaks = {true, true};
  // Another user holds the table when each is confirmed; the user breaks the
  // wait with Esc, and the other user lets go afterwards.
  const auto holdTable = [&](QDialog&) {
    ASSERT_TRUE(other->Lock(1));
    ui.onFirstWait = [&] { other->UnLock(); };
  };
  tGuiScript script;
  script.Expect(kPicker).Key(Qt::Key_Return, Qt::ControlModifier);
  // The edit changes the row number to 9, and the insert adds 60101 on III; each is confirmed
  // while the table is held.
  script.Expect(kEdit).Inspect(Fill("50101", "9")).Inspect(holdTable).Key(Qt::Key_F2);
  script.Expect(kPicker).Key(Qt::Key_Insert);
  script.Expect(kInsert).Inspect(Fill("60101", "2")).Inspect([](QDialog& d) { Tick(d, "III."); });
  script.Inspect(holdTable).Key(Qt::Key_F2);
  script.Expect(kPicker).Key(Qt::Key_Escape);
  str10 code;
  SelectPapRow(code);
  // Whatever lock the other object still holds is released before it is closed.
  other->UnLock();
  other->Done();
  // Both confirmations met the held table and waited; with both waits broken, the list keeps its
  // single row with row number 1.
  EXPECT_EQ(ui.waits, 2);
  const std::vector<TPapRowRecord> all = Stored();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].RADEK, 1);
  EXPECT_EQ(script.Pending(), 0u);
}

}  // namespace
}  // namespace qir
