// Cost centres: the shared instance, the lookup by number, the dialog's test
// of the number and the print through a form or the text listing.
#include <gtest/gtest.h>

#include "codelists/CodeListPrint.h"
#include "codelists/a_FiStre.h"
#include "records/Files.h"
#include "tests/codelists/CodeListWorld.h"
#include "tests/ui/FakeListing.h"

namespace qir {
namespace {

using test::tGuiScript;

// Drives the cost-centre code list through a test world that stores records and scripts the
// dialogs. Each test seeds the list with Add, then calls the lookup, the shared-instance open and
// close pair, the editor or the picker, and checks the returned status, the stored records and the
// messages. Opens of the shared instance are counted, so every open needs its own close. GUI tests
// queue the expected window captions and keystrokes in a tGuiScript before the call, and
// afterwards check that none is left pending.
constexpr const char* kList = "Aktualizace číselníku středisek";

// Only the number and the name are set; value initialisation zeroes the rest, so records differ
// only in what the tests compare.
TCostCentreRecord Centre(std::int32_t number, std::string_view name) {
  TCostCentreRecord r{};
  r.STRED = number;
  r.NAZ_STRED = FromUtf8(name);
  return r;
}

class CostCentres : public test::tCodeListWorld {
 protected:
  // Looping until the instance reports null undoes any opens that an assertion failing mid-test
  // left behind, before the base tear-down runs.
  void TearDown() override {
    while (CostCentreFile()) CloseCostCentreFile();
    tCodeListWorld::TearDown();
  }
};

TEST_F(CostCentres, LookupOpensTheSharedInstanceOnlyForItselfWhenClosed) {
  TCostCentreRecord r{};
  EXPECT_EQ(GetCostCentre(5, r), kCostCentreFileMissing) << "the lookup never creates the file";
  EXPECT_EQ(CostCentreFile(), nullptr);

  Add(kCostCentreList, Centre(5, "Výroba"));
  struct tCase {
    const char* name;
    bool openBefore;
    std::int32_t number;
    std::uint8_t status;
    const char* found;
  };
  // After the call the instance is open exactly when it was open before: a lookup on a closed
  // instance closes it again. The miss rows expect an empty name although r still holds the
  // previous row's record, so they also prove that a miss clears it.
  const tCase cases[] = {
      {"closed: opened for the call", false, 5, kCostCentreRead, "Výroba"},
      {"closed, no such centre", false, 6, kCostCentreMissing, ""},
      {"open: used and left open", true, 5, kCostCentreRead, "Výroba"},
      {"open, no such centre", true, 7, kCostCentreMissing, ""},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.openBefore) {
      ASSERT_TRUE(OpenCostCentreFile());
    }
    EXPECT_EQ(GetCostCentre(c.number, r), c.status);
    EXPECT_EQ(ToUtf8(r.NAZ_STRED), c.found);
    EXPECT_EQ(CostCentreFile() != nullptr, c.openBefore);
    if (c.openBefore) CloseCostCentreFile();
    EXPECT_EQ(CostCentreFile(), nullptr);
  }
}

// A print provider closing the shared instance under the open list freed the
// object the list still held: every Open counts and the last Close frees it.
TEST_F(CostCentres, CloseOfASharedInstanceFreesItOnlyWithTheLastClose) {
  Add(kCostCentreList, Centre(1, "Vedení"));
  ASSERT_TRUE(OpenCostCentreFile());  // the list
  tCodeListFile* held = CostCentreFile();
  // The second open hands back the same object and raises the count to two, matching a list and a
  // print provider sharing one file.
  ASSERT_TRUE(OpenCostCentreFile());  // the print provider
  EXPECT_EQ(CostCentreFile(), held);
  CloseCostCentreFile();  // the print provider is done
  // This is an ASSERT because the next lines dereference held, which must still be alive after the
  // first of the two closes.
  ASSERT_EQ(CostCentreFile(), held);
  TCostCentreRecord r{};
  EXPECT_EQ(GetCostCentre(1, r), kCostCentreRead);
  // If the early close had freed the object, held would point at freed memory here. The one record
  // is the single centre added above.
  EXPECT_EQ(held->UsedRecs(), 1);
  CloseCostCentreFile();
  EXPECT_EQ(CostCentreFile(), nullptr);
}

TEST_F(CostCentres, DialogTestsTheNumberAlone) {
  Add(kCostCentreList, Centre(1, "Vedení"));
  Add(kCostCentreList, Centre(2, "Výroba"));
  struct tCase {
    const char* name;
    Qt::Key key;
    std::string fieldToChange;  // "number" or "name"
    const char* typed;
    std::vector<std::string> messages;
  };
  // Insert opens the new-record dialog, and Return opens the edit dialog on the first row, centre
  // 1. Typing 2 as the number collides with centre 2 and is refused. In the name row one Return
  // moves on to the name and the number stays 1, so a record must not count as a clash with
  // itself.
  const tCase cases[] = {
      {"insert of a taken number",
       Qt::Key_Insert,
       "number",
       "2",
       {"CHYBA: Pokoušíte se zadat již existující číslo střediska."}},
      {"edit to a taken number",
       Qt::Key_Return,
       "number",
       "2",
       {"CHYBA: Pokoušíte se zadat již existující číslo střediska."}},
      {"edit of the name alone", Qt::Key_Return, "name", "Ředitelství", {}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Messages() reads this log, so clearing it keeps each row's expected messages separate.
    ui.log.clear();
    const char* caption = c.key == Qt::Key_Insert ? " STŘEDISKO - pořízení" : " STŘEDISKO - oprava";
    tGuiScript script;
    script.Expect(kList).Key(c.key).Expect(caption);
    if (c.fieldToChange == "name") script.Key(Qt::Key_Return);
    script.Type(c.typed).Key(Qt::Key_F2);
    // A refused save leaves the same dialog on screen, and Escape cancels it so the script returns
    // to the list.
    if (!c.messages.empty()) script.Expect(caption).Key(Qt::Key_Escape);
    script.Expect(kList).Key(Qt::Key_Escape);
    EditCostCentres();
    EXPECT_EQ(Messages(), c.messages);
    EXPECT_EQ(script.Pending(), 0u);
  }
  // There are still two records because the refused insert and edit stored nothing. The name edit
  // rewrote centre 1 in place as the first record.
  const std::vector<TCostCentreRecord> all = Records<TCostCentreRecord>(kCostCentreList);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(ToUtf8(all[0].NAZ_STRED), "Ředitelství");
}

TEST_F(CostCentres, PrintOffersTheFormsAndFallsBackToTheTextListing) {
  Add(kCostCentreList, Centre(1, "Vedení"));
  Add(kCostCentreList, Centre(2, "Výroba"));
  test::tListingLog log;
  // The previous factory is kept and put back at the end, so later tests are not left with the
  // fake listing that writes into log.
  const tTextListingFactory previousFactory =
      SetTextListingFactory([&](int) { return std::make_unique<test::tFakeListing>(log, 60); });
  struct tCase {
    const char* name;
    int formChosen;  // what the form choice answers; -1: none installed
    bool listingPrinted;
  };
  // Only a positive answer from the form choice suppresses the text listing. A missing choice (-1,
  // turned into an empty tFormChoice below) or an answer of 0 falls back to it.
  const tCase cases[] = {
      {"no form choice installed", -1, true},
      {"cancelled or a form of the report library", 0, true},
      {"a text form chosen and printed", 1, false},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The factory lambda captures log by reference, so each row starts from a fresh log.
    log = {};
    tFormRequest asked;
    std::int32_t askedRecord = 0;
    tFormChoice previous = SetCodeListFormChoice(
        c.formChosen < 0 ? tFormChoice{} : tFormChoice([&](const tFormRequest& request) {
          asked = request;
          askedRecord = static_cast<const TCostCentreRecord*>(request.Record)->STRED;
          return c.formChosen;
        }));
    tGuiScript script;
    // Down moves from centre 1 to centre 2 before F4, which is why the request's record is
    // expected to be centre 2.
    script.Expect(kList).Key(Qt::Key_Down).Key(Qt::Key_F4).Key(Qt::Key_Escape);
    EditCostCentres();
    // The hook captures this row's locals by reference, so it is removed as soon as the list
    // closes.
    SetCodeListFormChoice(previous);

    EXPECT_EQ(log.printed, c.listingPrinted);
    if (c.listingPrinted) {
      EXPECT_EQ(log.title, " Aktualizace číselníku středisek");
      // The row of centre 2 is a leading space, the number zero-padded to five digits, the name
      // padded to 30, and 50 blanks of an empty column.
      EXPECT_NE(std::find(log.lines.begin(), log.lines.end(),
                          " 00002 " + test::Pad("Výroba", 30) + " " + test::Pad("", 50)),
                log.lines.end());
    }
    if (c.formChosen >= 0) {
      EXPECT_EQ(ToUtf8(asked.Title), " Formulář pro opis číselníku středisek ");
      EXPECT_EQ(asked.FormType, 32);
      EXPECT_EQ(asked.SortOrder, 1);
      EXPECT_NE(asked.File, nullptr);
      EXPECT_EQ(askedRecord, 2) << "the current row's record";
    }
    EXPECT_EQ(script.Pending(), 0u);
  }
  SetTextListingFactory(previousFactory);
}

TEST_F(CostCentres, PickerOpensAtTheNumber) {
  for (std::int32_t n : {3, 15, 120}) Add(kCostCentreList, Centre(n, "S" + std::to_string(n)));
  std::int32_t number = 10;
  TCostCentreRecord chosen{};
  tGuiScript script;
  // Asked for 10 among 3, 15 and 120, the picker lands on 15, the next number above it. Return
  // takes that row, so number is overwritten with 15 and chosen receives its record.
  script.Expect(" Vyberte si z číselníku středisek").Key(Qt::Key_Return);
  EXPECT_TRUE(SelectCostCentre(number, &chosen));
  EXPECT_EQ(number, 15);
  EXPECT_EQ(ToUtf8(chosen.NAZ_STRED), "S15");
}

}  // namespace
}  // namespace qir
