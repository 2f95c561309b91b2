// The code-list frame, shown on the regions list, and the nine simple lists
// that stand on it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <cstring>
#include <functional>

#include "base/Text.h"
#include "codelists/a_FiDeal.h"
#include "codelists/a_FiDoTi.h"
#include "codelists/a_FiKtg.h"
#include "codelists/a_FiPSC.h"
#include "codelists/a_FiPrDP.h"
#include "codelists/a_FiRegi.h"
#include "codelists/a_FiSPZ.h"
#include "codelists/a_FiStat.h"
#include "codelists/a_FiStre.h"
#include "records/Files.h"
#include "shell/AccessRights.h"
#include "tests/codelists/CodeListWorld.h"
#include "ui/Keys.h"
#include "ui/Prvek.h"

namespace qir {
namespace {

using test::Pad;
using test::tGuiScript;

// The list window's caption and the captions of its dialog in insert and edit mode, which the
// script waits for.
constexpr const char* kList = "Aktualizace číselníku regionů";
constexpr const char* kInsert = " REGION - pořízení";
constexpr const char* kEdit = " REGION - oprava";
// The dialog's own duplicate test and the test made under the write lock when storing give
// different texts, so the tests can tell which one refused.
constexpr const char* kTakenInDialog = "CHYBA: Pokoušíte se zadat již existující region.";
constexpr const char* kTakenUnderLock = "CHYBA: Nelze zadat již existující region.";

// Any field not set here stays zeroed.
TRegionRecord Region(std::string_view code, std::string_view name, std::string_view description = {}) {
  TRegionRecord r{};
  r.Region = FromUtf8(code);
  r.Nazev = FromUtf8(name);
  r.Popis = FromUtf8(description);
  return r;
}

// The widths 8, 30 and 50, each after one space, match the region list's header in the nine-list
// test below.
std::string RegionRow(std::string_view code, std::string_view name, std::string_view description = {}) {
  return " " + Pad(code, 8) + " " + Pad(name, 30) + " " + Pad(description, 50);
}

// The texts of the dialog's fields, in order (UTF-8).
std::vector<std::string> FieldTexts(QDialog& dialog) {
  std::vector<std::string> texts;
  for (TPrvek* f : dialog.findChildren<TPrvek*>()) texts.push_back(f->text().toStdString());
  return texts;
}

// Empties the field that has the focus, so that what is typed next replaces it.
void ClearFocusedField(QDialog& dialog) {
  // Does nothing when the focus is not in a QLineEdit.
  if (auto* edit = qobject_cast<QLineEdit*>(dialog.focusWidget())) edit->clear();
}

class RegionFrame : public test::tCodeListWorld {
 protected:
  // Reads the stored records as code|name|description, so the file's contents can be checked apart
  // from what the screen shows.
  std::vector<std::string> Codes() {
    std::vector<std::string> codes;
    for (const TRegionRecord& r : Records<TRegionRecord>(kRegionList))
      codes.push_back(ToUtf8(r.Region) + "|" + ToUtf8(r.Nazev) + "|" + ToUtf8(r.Popis));
    return codes;
  }
};

// Each Expect waits for a window with that caption and runs the steps after it there. EditRegions
// runs the list until the script closes it with Escape. Return moves to the next field and F2
// confirms the dialog.
TEST_F(RegionFrame, EmptyListOpensAndInsertAddsItsFirstRecord) {
  tGuiScript script;
  std::vector<std::string> before, after;
  script.Expect(kList).Inspect([&](QDialog& w) { before = Rows(w); }).Key(Qt::Key_Insert);
  script.Expect(kInsert)
      .Type("0100")
      .Key(Qt::Key_Return)
      .Type("Praha")
      .Key(Qt::Key_Return)
      .Type("Hlavní město");
  // F2 stores the record and returns to the list, whose rows are read once more.
  script.Key(Qt::Key_F2);
  script.Expect(kList).Inspect([&](QDialog& w) { after = Rows(w); }).Key(Qt::Key_Escape);
  EditRegions();

  EXPECT_TRUE(before.empty());
  EXPECT_EQ(after, std::vector<std::string>{Shown(RegionRow("0100", "Praha", "Hlavní město"))});
  EXPECT_EQ(Codes(), std::vector<std::string>{"0100|Praha|Hlavní město"});
  EXPECT_TRUE(Messages().empty());
  // Zero pending steps means every scripted window appeared and every key was used.
  EXPECT_EQ(script.Pending(), 0u);
}

// Entering a code that is already stored must keep the dialog open with what was typed and store
// nothing.
TEST_F(RegionFrame, DialogRefusesATakenCodeAndStaysOpenWithTheTypedValues) {
  Add(kRegionList, Region("0100", "Praha"));
  tGuiScript script;
  std::vector<std::string> reopened;
  script.Expect(kList).Key(Qt::Key_Insert);
  // 0100 is already stored, so F2 is refused by the dialog's own test.
  script.Expect(kInsert).Type("0100").Key(Qt::Key_Return).Type("Jiná").Key(Qt::Key_F2);
  script.Expect(kInsert).Inspect([&](QDialog& d) { reopened = FieldTexts(d); }).Key(Qt::Key_Escape);
  script.Expect(kList).Key(Qt::Key_Escape);
  EditRegions();

  EXPECT_EQ(Messages(), std::vector<std::string>{kTakenInDialog});
  ASSERT_GE(reopened.size(), 2u);
  EXPECT_EQ(reopened[0], "0100");
  EXPECT_EQ(reopened[1], "Jiná");
  // The existing record keeps its empty description; the typed name Jiná went nowhere.
  EXPECT_EQ(Codes(), std::vector<std::string>{"0100|Praha|"});
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(RegionFrame, CodeStoredByAnotherUserMeanwhileIsRefusedUnderTheLock) {
  // The other user holds the table while our dialog is confirmed, and stores
  // the same code before letting go: the dialog's own test saw nothing.
  auto other = Other(kRegionList);
  ASSERT_TRUE(other);
  // Runs the first time the program waits, which is while the other user holds the table; the
  // other user then stores 0500 and lets go, so the insert that goes on under the lock finds the
  // code already taken.
  ui.onFirstWait = [&] {
    const TRegionRecord theirs = Region("0500", "Cizí");
    other->AddRecord(&theirs);
    other->UnLock();
  };
  tGuiScript script;
  std::vector<std::string> reopened;
  script.Expect(kList).Key(Qt::Key_Insert);
  script.Expect(kInsert).Type("0500").Key(Qt::Key_Return).Type("Moje");
  // Taking the table lock just before F2 makes the program's own write wait, which is what fires
  // the hook above.
  script.Inspect([&](QDialog&) { ASSERT_TRUE(other->Lock(1)); }).Key(Qt::Key_F2);
  script.Expect(kInsert).Inspect([&](QDialog& d) { reopened = FieldTexts(d); }).Key(Qt::Key_Escape);
  script.Expect(kList).Key(Qt::Key_Escape);
  EditRegions();
  other->Done();

  ASSERT_FALSE(Messages().empty());
  EXPECT_EQ(Messages().back(), kTakenUnderLock);
  ASSERT_GE(reopened.size(), 2u);
  EXPECT_EQ(reopened[0], "0500");
  EXPECT_EQ(reopened[1], "Moje");
  // Only the other user's record exists; ours was refused.
  EXPECT_EQ(Codes(), std::vector<std::string>{"0500|Cizí|"});
  EXPECT_EQ(script.Pending(), 0u);
}

// Alt+F7 opens the insert dialog filled from the current record. Its key equals a stored one, so
// the first F2 is refused and the second, with a new code, stores the copy.
TEST_F(RegionFrame, CopyIsRefusedUntilItsKeyChanges) {
  Add(kRegionList, Region("0100", "Praha", "hlavní"));
  tGuiScript script;
  std::vector<std::string> copied;
  script.Expect(kList).Key(Qt::Key_F7, Qt::AltModifier);
  script.Expect(kInsert).Inspect([&](QDialog& d) { copied = FieldTexts(d); }).Key(Qt::Key_F2);
  // The code field is cleared first so that 0200 replaces 0100 and is not added to it.
  script.Expect(kInsert).Inspect(ClearFocusedField).Type("0200").Key(Qt::Key_F2);
  script.Expect(kList).Key(Qt::Key_Escape);
  EditRegions();

  EXPECT_EQ(copied, (std::vector<std::string>{"0100", "Praha", "hlavní"}));
  EXPECT_EQ(Messages(), std::vector<std::string>{kTakenInDialog});
  EXPECT_EQ(Codes(), (std::vector<std::string>{"0100|Praha|hlavní", "0200|Praha|hlavní"}));
  EXPECT_EQ(script.Pending(), 0u);
}

// While the edit dialog is open, the record lock belongs to the program, so the other user cannot
// take it; after the refusal, Escape must free it and leave both records as they were.
TEST_F(RegionFrame, EditHoldsTheRecordLockAndEscAfterARefusalWritesNothingAndFreesIt) {
  const std::int32_t first = Add(kRegionList, Region("0100", "Praha"));
  Add(kRegionList, Region("0200", "Brno"));
  auto other = Other(kRegionList);
  ASSERT_TRUE(other);
  bool lockedDuringEdit = false;
  tGuiScript script;
  // Return on the list opens the current row, 0100, for editing.
  script.Expect(kList).Key(Qt::Key_Return);
  // The other user's lock is released at once when it was granted, so the check does not leave a
  // lock behind.
  script.Expect(kEdit).Inspect([&](QDialog&) {
    lockedDuringEdit = !other->LockRec(1, first);
    other->UnLockRec(first);
  });
  // Changing the code to 0200, which is already stored, must be refused in the dialog.
  script.Inspect(ClearFocusedField).Type("0200").Key(Qt::Key_F2);
  script.Expect(kEdit).Key(Qt::Key_Escape);
  script.Expect(kList).Key(Qt::Key_Escape);
  EditRegions();

  EXPECT_TRUE(lockedDuringEdit);
  EXPECT_EQ(Messages(), std::vector<std::string>{kTakenInDialog});
  EXPECT_EQ(Codes(), (std::vector<std::string>{"0100|Praha|", "0200|Brno|"}));
  // The lock is free again, since the dialog has been left and the program no longer holds it.
  EXPECT_TRUE(other->LockRec(1, first)) << "the record lock is free again";
  other->Done();
  EXPECT_EQ(script.Pending(), 0u);
}

// Only the description changes; the code stays the record's own, so the duplicate test must not
// refuse it.
TEST_F(RegionFrame, ChangingOnlyTheDescriptionRaisesNoMessage) {
  Add(kRegionList, Region("0100", "Praha"));
  tGuiScript script;
  std::vector<std::string> rows;
  script.Expect(kList).Key(Qt::Key_Return);
  // Two Returns move from the code past the name to the description.
  script.Expect(kEdit).Key(Qt::Key_Return).Key(Qt::Key_Return).Type("nový popis").Key(Qt::Key_F2);
  script.Expect(kList).Inspect([&](QDialog& w) { rows = Rows(w); }).Key(Qt::Key_Escape);
  EditRegions();

  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Codes(), std::vector<std::string>{"0100|Praha|nový popis"});
  EXPECT_EQ(rows, std::vector<std::string>{Shown(RegionRow("0100", "Praha", "nový popis"))});
  EXPECT_EQ(script.Pending(), 0u);
}

// A deletion needs the record lock; when another user holds it, a warning ends the deletion and
// the record stays.
TEST_F(RegionFrame, DeleteRemovesTheRecordOnlyWhenNobodyEditsIt) {
  struct tCase {
    const char* name;
    bool otherEdits;
    std::vector<std::string> left;
  };
  const tCase cases[] = {
      {"nobody else edits it", false, {"0200|Brno|"}},
      {"another user edits it: the lock report ends the deletion", true, {"0100|Praha|", "0200|Brno|"}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty file, so the first case's deletion does not carry over into
    // the second.
    auto cleaner = Other(kRegionList);
    for (const TRegionRecord& r : Records<TRegionRecord>(kRegionList)) cleaner->DeleteByKey(&r);
    cleaner->Done();
    ui.log.clear();
    const std::int32_t first = Add(kRegionList, Region("0100", "Praha"));
    Add(kRegionList, Region("0200", "Brno"));
    auto other = Other(kRegionList);
    if (c.otherEdits) {
      // The other user keeps this lock through the deletion and frees it only in Done.
      ASSERT_TRUE(other->LockRec(1, first));
    }

    tGuiScript script;
    script.Expect(kList).Key(Qt::Key_Delete);
    script.Expect("Opravdu chcete tuto větu zrušit ?").Key(Qt::Key_Return);
    script.Expect(kList).Key(Qt::Key_Escape);
    EditRegions();

    other->Done();
    EXPECT_EQ(Codes(), c.left);
    if (c.otherEdits) {
      ASSERT_EQ(Messages().size(), 1u);
      EXPECT_EQ(Messages()[0], "UPOZORNĚNÍ: Upozornění: VĚTU NELZE ZAMKNOUT");
    } else {
      EXPECT_TRUE(Messages().empty());
    }
    EXPECT_EQ(script.Pending(), 0u);
  }
}

// With the list's rights name forbidden, the list opens only for viewing: the four editing buttons
// are disabled, and neither Return nor Insert opens a dialog, so the next window is the list
// again.
TEST_F(RegionFrame, ViewOnlyListShowsNoEditingButtonsAndEnterDoesNothing) {
  forbidden = {"Reg_"};
  Add(kRegionList, Region("0100", "Praha"));
  tGuiScript script;
  std::vector<bool> enabled;
  script.Expect(kList).Inspect([&](QDialog& w) {
    for (const char* caption : {"Přidání", "Oprava", "Zrušení", "Kopie"})
      enabled.push_back(ButtonEnabled(w, caption));
  });
  script.Key(Qt::Key_Return).Key(Qt::Key_Insert).Expect(kList).Key(Qt::Key_Escape);
  EditRegions();

  EXPECT_EQ(enabled, (std::vector<bool>{false, false, false, false}));
  EXPECT_EQ(Codes(), std::vector<std::string>{"0100|Praha|"});
  EXPECT_EQ(script.Pending(), 0u);
}

// The rights state of a rights name is asked for once and then kept for the run, so two openings
// of the list call the check only once.
TEST_F(RegionFrame, RightsStateIsDecidedOnceForTheRun) {
  // Keeps the check that was installed before, and puts it back at the end of the test.
  tCodeListRightsCheck check = SetCodeListRightsCheck({});
  int asked = 0;
  // Sets state 2 only when it is still 0, so a state that is already decided is left alone.
  SetCodeListRightsCheck([&](std::string_view name, std::uint8_t& state) {
    ++asked;
    if (state == 0) state = 2;
  });
  for (int run = 0; run < 2; ++run) {
    tAktualizaceCisRegion list;
    ASSERT_TRUE(list.Init(70, 0, "x", list.HeaderText(), "A", 0));
    list.ApplyAccessRights();
    EXPECT_EQ(list.AccessMode, 2);
    list.Done();
  }
  // The state kept for "Reg_" is the one the check set.
  EXPECT_EQ(CodeListRightsState("Reg_"), 2);
  EXPECT_EQ(asked, 1) << "looked up once for the run";
  SetCodeListRightsCheck(check);
}

// The shell's rights: a user forbidden the whole bank module still edits the
// lists whose rights names have no menu code.
TEST_F(RegionFrame, ListsWithoutAMenuCodeAreNeverViewOnly) {
  // Clears any check set before, then installs the shell's own check.
  SetCodeListRightsCheck({});
  InstallCodeListRights();
  PathLoginTable = tPathLoginTable{};
  // Login 1 is forbidden menu line B.
  PathLoginTable[1].ForbiddenLines[0] = "B";
  SetRightsContext(1, PathLoginTable);
  struct tCase {
    const tCodeListDef* def;
    std::uint8_t mode;
  };
  const tCase cases[] = {
      {&kRegionList, 2}, {&kVehiclePlateList, 1}, {&kReverseChargeGoodsList, 1}, {&kSubsidyTitleList, 1}};
  for (const tCase& c : cases) {
    SCOPED_TRACE(std::string(c.def->RightsName));
    tCodeListBrowser list(*c.def);
    ASSERT_TRUE(list.Init(70, 0, "x", list.HeaderText(), "A", 0));
    list.ApplyAccessRights();
    EXPECT_EQ(list.AccessMode, c.mode);
    list.Done();
  }
  // Resets the rights context and table so that later tests start with no forbidden lines.
  SetRightsContext(0, tPathLoginTable{});
  PathLoginTable = tPathLoginTable{};
}

// ---------------------------------------------------------------------------
// The nine lists on the frame

// A list whose dialog test can be switched off, to reach the test under the
// write lock.
struct tDialogTestSwitch {
  virtual ~tDialogTestSwitch() = default;
  // When false, the dialog's own duplicate test is skipped, so a refusal can come only from the
  // test under the write lock.
  bool DialogTest = true;
};
template <class List>
class tLockTestReachable : public List, public tDialogTestSwitch {
 public:
  // Returning 0 lets the insertion go on to the write lock, where the list's own test still
  // applies.
  int DialogDuplicate(bool insert, const void* work) override {
    return DialogTest ? List::DialogDuplicate(insert, work) : 0;
  }
};

// One list on the frame: its file's title, record length and two key lengths, whether key 2 allows
// duplicates, its sort captions, header, the row of its fixture record, its insert caption, and
// the two refusal texts without the "CHYBA: " prefix.
struct tListCase {
  const char* name;
  const tCodeListDef& def;
  std::function<std::unique_ptr<tCodeListBrowser>()> make;
  std::function<void(void*)> fixture;
  const char* title;
  int length;
  int key1, key2;
  bool key2Duplicates;
  const char* sort1;
  const char* sort2;
  std::string header;
  std::string row;
  const char* caption;
  const char* inDialog;
  const char* underLock;  // on insertion
};

// Every list is wrapped, so each case can switch its dialog test off through tDialogTestSwitch.
template <class List>
std::function<std::unique_ptr<tCodeListBrowser>()> Maker() {
  return [] { return std::make_unique<tLockTestReachable<List>>(); };
}
// Fills a raw buffer of RecordSize bytes as the list's own record type.
template <class Rec>
std::function<void(void*)> Fixture(std::function<void(Rec&)> fill) {
  return [fill](void* record) { fill(*static_cast<Rec*>(record)); };
}

class NineLists : public test::tCodeListWorld {};

// For each list: one record is stored, then the file's title, name, length and keys, both index
// captions, the header and that record's row are checked. Copying the record into an insert must
// then be refused twice: first in the dialog, then under the write lock.
TEST_F(NineLists, EachListStandsOnTheFrameWithItsTexts) {
  const std::string blank30(30, ' ');
  const tListCase cases[] = {
      {"states", kStateList, Maker<tAktualizaceCisStatu>(), Fixture<TStateRecord>([](TStateRecord& r) {
         r.Nazev = FromUtf8("Německo");
         r.ZkratkaDoDIC = "DE";
         r.Popis = FromUtf8("Spolková republika");
       }),
       "Číselník států", 135, 30, 32, false, "tříděno dle názvu", "tříděno dle zkratky a názvu",
       "    " + Pad("Název", 50) + " " + Pad("Popis", 100),
       " DE " + Pad("Německo", 50) + " " + Pad("Spolková republika", 100), " STÁT - pořízení",
       "Pokoušíte se zadat již existující stát.", "Nelze zadat již existující stát."},
      {"cost centres", kCostCentreList, Maker<tAktualizaceCisStredisek>(),
       Fixture<TCostCentreRecord>([](TCostCentreRecord& r) {
         // Shows in the row zero-padded to five digits, as 00042.
         r.STRED = 42;
         r.NAZ_STRED = "Sklad";
         r.POPIS = FromUtf8("hlavní");
       }),
       "Číselník středisek", 86, 5, 35, false, "tříděno dle čísla střediska",
       "tříděno dle názvu a čísla střediska", " Číslo " + Pad("Název střediska", 30) + " " + Pad("Popis", 50),
       " 00042 " + Pad("Sklad", 30) + " " + Pad("hlavní", 50), " STŘEDISKO - pořízení",
       "Pokoušíte se zadat již existující číslo střediska.", "Nelze zadat již existující číslo střediska."},
      {"regions", kRegionList, Maker<tAktualizaceCisRegion>(),
       Fixture<TRegionRecord>([](TRegionRecord& r) { r = Region("0100", "Praha", "hlavní město"); }),
       "Číselník Region", 91, 8, 38, false, "tříděno dle regionu", "tříděno dle názvu a regionu",
       " " + Pad("Region", 8) + " " + Pad("Název", 30) + " " + Pad("Popis", 50),
       RegionRow("0100", "Praha", "hlavní město"), " REGION - pořízení",
       "Pokoušíte se zadat již existující region.", "Nelze zadat již existující region."},
      {"postal codes", kPostalCodeList, Maker<tAktualizaceCisPSC>(),
       Fixture<TPostalCodeRecord>([](TPostalCodeRecord& r) {
         r.PSC = "110 00";
         r.Mesto = "Praha 1";
       }),
       "Číselník PSČ", 37, 35, 35, false, "tříděno dle PSČ a města", "tříděno dle města a PSČ",
       " PSČ        Město ", " " + Pad("110 00", 10) + " " + Pad("Praha 1", 25),
       " POŠTOVNÍ SMĚROVACÍ ČÍSLO - pořízení", "Pokoušíte se zadat již existující kombinaci PSČ plus město.",
       "Nelze zadat již existující PSČ plus město."},
      {"vehicle plates", kVehiclePlateList, Maker<tAktualizaceCisSPZ>(),
       Fixture<TVehiclePlateRecord>([](TVehiclePlateRecord& r) {
         r.SPZ = "1A2 3456";
         r.MATCH_CODE_EA = "0000000007";
         r.RIDIC = FromUtf8("Jan Novák");
         r.POPIS = FromUtf8("dodávka");
       }),
       "Číselník SPZ vozů", 104, 20, 20, false, "tříděno dle značky a zatřídění externí adresy",
       "tříděno dle zatřídění externí adresy a značky",
       " " + Pad("Značka", 10) + " " + Pad("Zatřídění", 10) + " " + Pad("Název firmy", 30) + " " +
           Pad("Řidič", 30) + " " + Pad("Popis", 50) + " ",
       " " + Pad("1A2 3456", 10) + " 0000000007 " + blank30 + " " + Pad("Jan Novák", 30) + " " +
           Pad("dodávka", 50) + " ",
       " REGISTRAČNÍ ZNAČKA VOZIDLA - pořízení",
       "Pokoušíte se zadat již existující kombinaci SPZ plus zatřídění externí adresy.",
       "Nelze zadat již existující SPZ plus zatřídění."},
      {"goods categories", kGoodsCategoryList, Maker<tEditujKtg>(),
       Fixture<TGoodsCategoryRecord>([](TGoodsCategoryRecord& r) {
         r.Kategorie = "A01";
         r.Nazev = FromUtf8("Nářadí");
       }),
       "Číselník kategorií zboží", 39, 3, 30, true, "tříděno dle označení katagorie",
       "tříděno dle názvu kategorie", " Označení a název kategorie zboží", " A01 " + Pad("Nářadí", 30),
       " KATEGORIE ZBOŽÍ - pořízení", "Pokoušíte se zadat již existující kategorii.",
       "Nelze zadat již existující položku kategorie zboží."},
      {"dealers", kDealerList, Maker<tEditujDealer>(), Fixture<TDealerRecord>([](TDealerRecord& r) {
         r.Dealer = "D1";
         r.Jmeno = "Alfa";
         r.Popis = "velkoobchod";
         r.KtgZbozi[0] = "A01";
         r.KtgZbozi[2] = "B7";
       }),
       "Číselník dealerů", 171, 4, 34, true, "tříděno dle označení dealera",
       "tříděno dle jména a označení dealera",
       Pad(" Označení a jméno dealera", 37) + Pad("Popis", 50) + " Kategorie zboží",
       " " + Pad("D1", 4) + " " + Pad("Alfa", 30) + " " + Pad("velkoobchod", 50) + " A01 B7  ",
       " DEALER - pořízení", "Pokoušíte se zadat již existujícího dealera.",
       "Pokoušíte se zadat již existujícího dealera."},
      {"reverse-charge goods", kReverseChargeGoodsList, Maker<tAktualizaceCisPrDP>(),
       Fixture<TReverseChargeGoodsRecord>([](TReverseChargeGoodsRecord& r) {
         r.Zbozi = "ODPAD-01";
         r.Nazev = FromUtf8("Kovový odpad");
         r.MJ = "kg";
         r.Kod = "72";
       }),
       "Číselník zboží režimu přenesení daňové povinnosti", 154, 20, 120, false, "tříděno dle označení zboží",
       "tříděno dle názvu a označení zboží",
       " " + Pad("Označení zboží", 20) + " " + Pad("Název", 100) + " " + Pad("MJ", 10) + " Kód",
       " " + Pad("ODPAD-01", 20) + " " + Pad("Kovový odpad", 100) + " " + Pad("kg", 10) + " 72",
       " SEZNAM ZBOŽÍ, U KTERÉHO SE PŘI DODÁNÍ POUŽIJE REŽIM PŘENESENÍ DAŇOVÉ POVINNOSTI - pořízení",
       "Pokoušíte se zadat již existující označení zboží.", "Nelze zadat již existující PrDP."},
      {"subsidy titles", kSubsidyTitleList, Maker<tAktualizaceCisDotacniTituly>(),
       Fixture<TSubsidyTitleRecord>([](TSubsidyTitleRecord& r) {
         // Shows right-aligned in three places after the leading space, as "   7".
         r.Cislo = 7;
         r.Nazev = "Investice";
         r.Popis = "program";
       }),
       "Číselník dotačních titulů (PO)", 136, 3, 33, false, "tříděno dle čísla", "tříděno dle názvu a čísla",
       " " + Pad("Číslo", 3) + " " + Pad("Název", 30) + " " + Pad("Popis", 100),
       "   7 " + Pad("Investice", 30) + " " + Pad("program", 100), " DOTAČNÍ TITUL - pořízení",
       "Pokoušíte se zadat již existující dotační titul.", "Nelze zadat již existující dotační titul."},
  };
  for (const tListCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.log.clear();
    // A zeroed buffer of the list's record size, so fields the fixture leaves alone are empty.
    std::vector<std::uint8_t> fixture(c.def.RecordSize, 0);
    c.fixture(fixture.data());
    const std::int32_t recNo = AddBytes(c.def, fixture.data());
    std::unique_ptr<tCodeListBrowser> list = c.make();
    ASSERT_TRUE(list->Init(70, 0, "x", list->HeaderText(), "A", 0));

    const tCodeListFile& file = *list->File;
    EXPECT_EQ(ToUtf8(file.Description), c.title);
    // The file's name is the list's file code with 2024 after it.
    EXPECT_EQ(file.Name, std::string(c.def.FileCode) + "2024");
    EXPECT_EQ(file.RecordLength, c.length);
    EXPECT_EQ(file.KeyCount, 2);
    EXPECT_EQ(file.Keys[1].Length, c.key1);
    EXPECT_EQ(file.Keys[1].Duplicates, 0);
    EXPECT_EQ(file.Keys[2].Length, c.key2);
    EXPECT_EQ(file.Keys[2].Duplicates != 0, c.key2Duplicates);

    Str title;
    list->CurrentIndex = 1;
    list->IndexCaption(title);
    EXPECT_EQ(ToUtf8(title), c.sort1);
    list->CurrentIndex = 2;
    list->IndexCaption(title);
    EXPECT_EQ(ToUtf8(title), c.sort2);
    list->CurrentIndex = 1;
    EXPECT_EQ(ToUtf8(list->HeaderText()), c.header);
    Str row;
    list->FormatRecord(fixture.data(), row);
    EXPECT_EQ(ToUtf8(row), c.row);

    // A copy of the stored record: refused in the dialog, then under the
    // write lock once the dialog's own test is out of the way.
    std::memcpy(list->RowRecord(1), fixture.data(), fixture.size());
    list->BufferOfHash[1] = recNo;
    list->CurrentRow = 1;
    // With the command set to Alt+F7, PridejVetu opens the insert dialog as a copy of the current
    // row.
    list->Command = cmAltF7;
    tGuiScript script;
    script.Expect(c.caption).Key(Qt::Key_F2);
    // After the first refusal the dialog test is switched off, so the second F2 reaches the test
    // under the write lock, which refuses as well.
    script.Expect(c.caption)
        .Inspect([&](QDialog&) { dynamic_cast<tDialogTestSwitch&>(*list).DialogTest = false; })
        .Key(Qt::Key_F2);
    script.Expect(c.caption).Key(Qt::Key_Escape);
    Str key;
    std::int32_t at = 0;
    list->PridejVetu(key, at);
    EXPECT_EQ(Messages(), (std::vector<std::string>{std::string("CHYBA: ") + c.inDialog,
                                                    std::string("CHYBA: ") + c.underLock}));
    // One record means neither refusal stored anything.
    EXPECT_EQ(list->File->UsedRecs(), 1);
    EXPECT_EQ(script.Pending(), 0u);
    list->Done();
  }
}

}  // namespace
}  // namespace qir

namespace qir {
namespace {

// The windows of the lists, saved for people to look at.
class Screenshots : public test::tCodeListWorld {};

// Stores three regions, then opens several lists, dialogs and pick lists and saves a picture of
// each window into the test output directory.
TEST_F(Screenshots, ListsAndDialogs) {
  for (const char* code : {"PHA", "STC", "JHM"})
    Add(kRegionList, Region(code, std::string("Kraj ") + code, "popis"));
  UserAccessLevel = 3;
  // Returns an inspector that grabs the window and saves it as a PNG under the given name; a
  // failed save fails the test.
  const auto shot = [](const char* name) {
    return [name](QDialog& w) {
      EXPECT_TRUE(w.grab().save(QString::fromStdString(test::TestOutputDir() + "/" + name + ".png")));
    };
  };
  tGuiScript script;
  script.Expect("Aktualizace číselníku regionů").Inspect(shot("regions_list")).Key(Qt::Key_Return);
  script.Expect(" REGION - oprava").Inspect(shot("regions_dialog")).Key(Qt::Key_Escape);
  // A shorter caption is enough to wait for the list again after the dialog closes.
  script.Expect("Aktualizace").Key(Qt::Key_Escape);
  EditRegions();
  script.Expect("Aktualizace číselníku států").Inspect(shot("states_list")).Key(Qt::Key_Insert);
  script.Expect(" STÁT - pořízení").Inspect(shot("states_dialog")).Key(Qt::Key_Escape);
  script.Expect("Aktualizace").Key(Qt::Key_Escape);
  EditStates();
  // Clicking the PSČ button opens the dialog for choosing the file to import.
  script.Expect("Aktualizace číselníku poštovních").Inspect(shot("postal_list")).Click("PSČ");
  script.Expect(" Zadejte soubor").Inspect(shot("postal_import_file")).Key(Qt::Key_Escape);
  script.Expect("Aktualizace").Key(Qt::Key_Escape);
  EditPostalCodes();
  str4 dealer;
  // The pick lists let Insert open their insert dialog; Escape in the pick list ends the selection
  // with nothing chosen.
  script.Expect(" Vyberte dealera").Key(Qt::Key_Insert);
  script.Expect(" DEALER - pořízení").Inspect(shot("dealer_dialog")).Key(Qt::Key_Escape);
  script.Expect(" Vyberte dealera").Key(Qt::Key_Escape);
  SelectDealer(dealer);
  str10 plate;
  script.Expect(" Vyberte si z číselníku registračních").Key(Qt::Key_Insert);
  script.Expect(" REGISTRAČNÍ ZNAČKA VOZIDLA - pořízení").Inspect(shot("vehicle_dialog")).Key(Qt::Key_Escape);
  script.Expect(" Vyberte si").Key(Qt::Key_Escape);
  SelectVehiclePlate(plate);
  str20 goods;
  script.Expect(" Vyberte si z číselníku zboží").Key(Qt::Key_Insert);
  script.Expect(" SEZNAM ZBOŽÍ").Inspect(shot("reverse_charge_dialog")).Key(Qt::Key_Escape);
  script.Expect(" Vyberte si").Key(Qt::Key_Escape);
  SelectReverseChargeGoods(goods);
  EXPECT_EQ(script.Pending(), 0u);
}

}  // namespace
}  // namespace qir
