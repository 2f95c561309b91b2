// The PAP transaction codes: the list line, the lookups, the generation from
// a text file, the maintenance window with its dialog and rights, the picker
// and the start-up flags of the configured codes.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCheckBox>
#include <QListWidget>
#include <cstdio>
#include <fstream>

#include "documents/PapCodes.h"
#include "records/Files.h"
#include "shell/BANKA.h"
#include "shell/DemoInstall.h"
#include "shell/InstallFiles.h"
#include "tests/codelists/CodeListWorld.h"
#include "tests/shell/ShellWorld.h"
#include "ui/Keys.h"

namespace qir {
namespace {

using test::tGuiScript;
using test::tTerminated;

// The captions, prompts and hints below are what the script's Expect steps and the button and
// check box lookups compare with, character for character; kList and kPicker keep their leading
// space.
constexpr const char* kList = " Aktualizace číselníku kódů transakce pro PAP (pomocný analytický přehled)";
constexpr const char* kPicker = " Vyberte z číselníku kódů transakce pro PAP (pomocný analytický přehled)";
constexpr const char* kInsert = "PAP (POMOCNÝ ANALYTICKÝ PŘEHLED) - KÓDY TRANSAKCE - pořízení";
constexpr const char* kEdit = "PAP (POMOCNÝ ANALYTICKÝ PŘEHLED) - KÓDY TRANSAKCE - oprava";
constexpr const char* kAskFile = "Zadejte soubor se vstupními daty [PAP.txt]";
constexpr const char* kGenerateHint = "vygenerování číselníku z textového souboru";
constexpr const char* kTwoPartners = "Povinné uvedení dvou partnerů transakce";

// Kod takes the code, Nazev the UTF-8 name converted by FromUtf8, PARTNER2 the partner mark and
// FILLER_STR the two-partner flag, so Code("503", "Zisk", true, "1") is described by Described
// below as "503|Zisk|P|1".
TPapCodeRecord Code(std::string_view code, std::string_view name, bool partner = false,
                    std::string_view two = {}) {
  TPapCodeRecord r{};
  r.Kod = code;
  r.Nazev = FromUtf8(name);
  r.PARTNER2 = partner;
  r.FILLER_STR = two;
  return r;
}

// "code|name|P|flag" of a record (P when a partner is required).
std::string Described(const TPapCodeRecord& r) {
  return ToUtf8(r.Kod) + "|" + ToUtf8(r.Nazev) + "|" + (r.PARTNER2 ? "P" : "") + "|" + ToUtf8(r.FILLER_STR);
}

// Clicks the window's button with that hint.
void ClickHinted(QDialog& w, const char* hint) {
  // Only a visible button is clicked, unlike HasButton below, which also counts hidden ones; when
  // none matches, a non-fatal failure is recorded and nothing is clicked.
  for (QPushButton* b : w.findChildren<QPushButton*>())
    if (b->toolTip() == QString::fromUtf8(hint) && b->isVisible()) {
      b->click();
      return;
    }
  ADD_FAILURE() << "no button " << hint;
}

// A hidden button with the hint also counts, so a false result means the window has no such button
// at all.
bool HasButton(QDialog& w, const char* hint) {
  for (QPushButton* b : w.findChildren<QPushButton*>())
    if (b->toolTip() == QString::fromUtf8(hint)) return true;
  return false;
}

// The caption is trimmed before comparing, so padding around a box's text does not matter; null
// means no box has that caption, which TwoPartnerBoxOnlyAtLevelThree reads as no box shown.
QCheckBox* Box(QDialog& d, const char* caption) {
  for (QCheckBox* b : d.findChildren<QCheckBox*>())
    if (b->text().trimmed() == QString::fromUtf8(caption)) return b;
  return nullptr;
}

// Types the code and the name into the dialog's two fields.
std::function<void(QDialog&)> Fill(std::string code, std::string name) {
  // Code and name are captured by value because the lambda runs later, when the script reaches the
  // dialog; the first two line edits in findChildren order get the code and the name, and with
  // fewer than two the assertion ends the lambda before typing.
  return [code, name](QDialog& d) {
    std::vector<QLineEdit*> edits;
    for (QLineEdit* e : d.findChildren<QLineEdit*>()) edits.push_back(e);
    ASSERT_GE(edits.size(), 2u);
    edits[0]->setText(QString::fromStdString(code));
    edits[1]->setText(QString::fromStdString(name));
  };
}

// Every test starts with the installation's PAP flag set; TearDown closes the shared code file as
// often as it is still open, so a test failing between OpenPapCodes and ClosePapCodes does not
// hand an open file to the next test, and it clears the program directory that the import tests
// set.
class PapCodes : public test::tCodeListWorld {
 protected:
  void SetUp() override {
    tCodeListWorld::SetUp();
    // The whole install record is reset before PAP is set, so no other field from an earlier test
    // carries over.
    DataInstallRecord = tDataInstallRecord{};
    DataInstallRecord.PAP = true;
  }
  void TearDown() override {
    while (PapCodesFile()) ClosePapCodes();
    DataInstallRecord = tDataInstallRecord{};
    ::unsetenv("QIR_PROGRAM_DIR");
    tCodeListWorld::TearDown();
  }
  // Each stored record of the list is rendered through Described, in the order Records yields
  // them.
  std::vector<std::string> Stored() {
    std::vector<std::string> out;
    for (const TPapCodeRecord& r : Records<TPapCodeRecord>(kPapCodeList)) out.push_back(Described(r));
    return out;
  }
  // A windows-1250 file of the folder from UTF-8 text; its path.
  std::string Write(const std::string& name, std::string_view utf8) {
    const std::string path = root + "/" + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << FromUtf8(utf8);
    return path;
  }
};

// Each expected line is a space, the code, a space, the name padded to 100, a space, an
// 8-character partner column ("Partner " or blanks) and a 3-character column that shows "2PT" for
// any flag other than "" or "0", whatever PARTNER2 says.
TEST_F(PapCodes, ListLine) {
  struct tCase {
    const char* name;
    TPapCodeRecord record;
    std::string tail;
  };
  const tCase cases[] = {
      {"neither partner", Code("501", "Vznik"),
       "        "
       "   "},
      {"a partner", Code("502", "Úhrada", true),
       "Partner "
       "   "},
      {"two partners", Code("503", "Zisk", true, "1"),
       "Partner "
       "2PT"},
      {"two partners without one", Code("504", "Ztráta", false, "1"),
       "        "
       "2PT"},
      {"flag 0", Code("505", "X", false, "0"),
       "        "
       "   "},
      {"any other digit counts", Code("506", "Y", false, "7"),
       "        "
       "2PT"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // E.g. for 502 "Úhrada" with a partner: " 502 " + the name padded to 100 + " " + "Partner " +
    // "   ".
    const std::string expected =
        " " + ToUtf8(c.record.Kod) + " " + test::Pad(ToUtf8(c.record.Nazev), 100) + " " + c.tail;
    EXPECT_EQ(ToUtf8(PapCodeText(c.record)), expected);
  }
}

TEST_F(PapCodes, ReadPapCodeOpensForTheCallOrUsesTheSharedFile) {
  Add(kPapCodeList, Code("501", "Vznik pohledávky", true));
  // The record starts out with a junk code and name, so the check after the read shows that the
  // found record replaced them.
  TPapCodeRecord r = Code("999", "smetí");
  EXPECT_TRUE(ReadPapCode("501", r));
  EXPECT_EQ(Described(r), "501|Vznik pohledávky|P|");
  // No shared file was open, so the read opened its own and closed it again before returning.
  EXPECT_EQ(PapCodesFile(), nullptr) << "opened and closed for the call";
  EXPECT_FALSE(ReadPapCode("502", r));
  EXPECT_EQ(Described(r), "|||") << "a missing code clears the record";

  OpenPapCodes();
  TPapCodeFile* open = PapCodesFile();
  ASSERT_NE(open, nullptr);
  EXPECT_TRUE(ReadPapCode("501", r));
  EXPECT_EQ(PapCodesFile(), open);
  // A picker run meanwhile leaves the documents' file open.
  tGuiScript script;
  script.Expect(kPicker).Key(Qt::Key_Escape);
  // A partial code is given; the picker is left with Escape, so nothing is chosen and false comes
  // back.
  str3 code = "5";
  EXPECT_FALSE(ChoosePapCode(code));
  EXPECT_EQ(PapCodesFile(), open);
  ClosePapCodes();
  EXPECT_EQ(PapCodesFile(), nullptr);
  EXPECT_EQ(script.Pending(), 0u);
}

// Fields are tab-separated: brackets anywhere in the code are removed, the code is trimmed and cut
// to 3 characters, the name is trimmed, a non-blank third field sets the partner mark, and later
// fields are ignored; e.g. "5[0]5]" becomes 505 and "6012" becomes 601, and a blank line is
// refused and clears the record.
TEST_F(PapCodes, ImportLines) {
  struct tCase {
    const char* name;
    const char* line;  // UTF-8
    bool taken;
    const char* record;  // Described()
  };
  const tCase cases[] = {
      {"code in brackets, name, partner mark", "[501]\tNázev\tx", true, "501|Název|P|"},
      {"code alone", "502", true, "502|||"},
      {"a longer code is cut to 3", "6012\tDlouhý", true, "601|Dlouhý||"},
      {"fields are trimmed; a blank partner field is empty", " 503 \t  Zisk  \t   ", true, "503|Zisk||"},
      {"further fields are ignored", "504\tZtráta\t\tx\ty", true, "504|Ztráta||"},
      {"brackets anywhere go", "5[0]5]\tA", true, "505|A||"},
      {"a line of spaces", "     ", false, "|||"},
      {"an empty line", "", false, "|||"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The record is prefilled in all four fields, so each case shows that the parse overwrites
    // every one, the flag "1" included.
    TPapCodeRecord r = Code("999", "smetí", true, "1");
    EXPECT_EQ(ParsePapCodeLine(FromUtf8(c.line), r), c.taken);
    EXPECT_EQ(Described(r), c.record);
  }
}

// The five input lines give five progress calls, the blank one included; the existing 101 is gone,
// the second 501 line is dropped because the first line of a code wins, and the last line, ending
// in a bare "\n", is read as well.
TEST_F(PapCodes, ImportReplacesTheListAndTheFirstLineOfACodeWins) {
  Add(kPapCodeList, Code("101", "Stará", true, "1"));
  const std::string path = Write("UKod.txt",
                                 "[501]\tNázev\tx\r\n"
                                 "501\tJiný název\r\n"
                                 "     \r\n"
                                 "6012\tDlouhý kód\r\n"
                                 "502\n");
  auto file = OpenCodeListFile(kPapCodeList);
  ASSERT_TRUE(file);
  std::FILE* in = std::fopen(path.c_str(), "rb");
  int steps = 0;
  EXPECT_TRUE(ReplacePapCodes(in, *file, [&] { ++steps; }));
  std::fclose(in);
  file->Done();
  EXPECT_EQ(steps, 5);
  EXPECT_EQ(Stored(), (std::vector<std::string>{"501|Název|P|", "502|||", "601|Dlouhý kód||"}));
}

// The generation deleted the list first and filled it in separate writes, so
// a failure part-way left it empty or half filled.
TEST_F(PapCodes, ImportFailurePartWayKeepsTheOldList) {
  Add(kPapCodeList, Code("101", "Stará"));
  Add(kPapCodeList, Code("102", "Starší"));
  sqlite3* db = nullptr;
  // The database is opened directly, behind the code list file, to add a trigger that aborts any
  // insert once the table has a row; after the import clears the list, 501 goes in and 502 aborts,
  // so getting both old rows back shows that the clearing and the inserts are undone together.
  ASSERT_EQ(sqlite3_open((root + "/2024/qir.sqlite").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(
                db,
                "CREATE TRIGGER full_disk BEFORE INSERT ON \"UKod2024\" "
                "WHEN (SELECT count(*) FROM \"UKod2024\") >= 1 BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  const std::string path = Write("UKod.txt", "501\tA\r\n502\tB\r\n");
  auto file = OpenCodeListFile(kPapCodeList);
  std::FILE* in = std::fopen(path.c_str(), "rb");
  // The failed write comes out as a tTerminated exception, not as a false result.
  EXPECT_THROW(ReplacePapCodes(in, *file, {}), tTerminated);
  std::fclose(in);
  file->Done();
  EXPECT_EQ(Stored(), (std::vector<std::string>{"101|Stará||", "102|Starší||"}));
}

// Level 2 makes the generate button present, and the program directory points at the test folder;
// each case empties the list through a second handle, stores 101, then clicks generate, clears the
// offered file name, types a path and confirms with F2.
TEST_F(PapCodes, ImportFromTheWindow) {
  UserAccessLevel = 2;
  ::setenv("QIR_PROGRAM_DIR", root.c_str(), 1);
  const std::string present = Write("kody.txt", "[501]\tNázev\tx\r\n");
  const std::string missing = root + "/chybi.txt";
  const std::string question = "Číselník bude smazán a předplněn obsahem souboru " + present + " !";
  struct tCase {
    const char* name;
    std::string path;
    const char* answer;  // of the question; null: not asked
    bool held;           // another user holds the list, the wait is broken
    std::vector<std::string> messages;
    std::vector<std::string> after;
  };
  const tCase cases[] = {
      {"missing file",
       missing,
       nullptr,
       false,
       {"INFORMACE: Soubor " + missing + " neexistuje.\x0e\x0e" + "Číselník nelze založit."},
       {"101|Stará||"}},
      {"the question answered back", present, "<Esc>zpět", false, {}, {"101|Stará||"}},
      {"the list held by another user",
       present,
       "Pokračovat",
       true,
       {"INFORMACE: Číselník nelze zamčít, jeho naplnění nebude provedeno."},
       {"101|Stará||"}},
      {"done", present, "Pokračovat", false, {"INFORMACE: HOTOVO!"}, {"501|Název|P|"}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.log.clear();
    {
      auto file = Other(kPapCodeList);
      file->ClearKey(1);
      std::int32_t recNo = 0;
      Str key;
      while (file->NextKey(1, recNo, key)) file->DeleteRec(recNo);
      file->Done();
    }
    Add(kPapCodeList, Code("101", "Stará"));
    auto other = Other(kPapCodeList);
    if (c.held) {
      ASSERT_TRUE(other->Lock(1));
      // A second handle holds the lock and the wait is set to break, so the window cannot lock the
      // list and gives up before changing it.
      ui.waitBreaks = {true};
    }
    std::size_t rowsAfter = 0;
    tGuiScript script;
    script.Expect(kList).Inspect([](QDialog& w) { ClickHinted(w, kGenerateHint); });
    script.Expect(kAskFile).Inspect([](QDialog& d) {
      // The file prompt comes with a proposed name, see the next test, so the field is emptied
      // before the case's path is typed.
      if (auto* edit = qobject_cast<QLineEdit*>(d.focusWidget())) edit->clear();
    });
    script.Type(c.path).Key(Qt::Key_F2);
    // The question is asked only for an existing file; the missing file goes straight to its
    // message.
    if (c.answer) script.Expect(question).Click(c.answer);
    // The rows are counted when the list shows again, so matching them with the stored records
    // shows that the list window reloads after the import.
    script.Expect(kList).Inspect([&](QDialog& w) { rowsAfter = Rows(w).size(); }).Key(Qt::Key_Escape);
    EditPapCodes();
    other->Done();
    std::vector<std::string> shown;
    for (const std::string& m : Messages())
      if (m.rfind("ČEKÁNÍ", 0) != 0) shown.push_back(m);
    EXPECT_EQ(shown, c.messages);
    EXPECT_EQ(Stored(), c.after);
    EXPECT_EQ(rowsAfter, c.after.size());
    EXPECT_EQ(script.Pending(), 0u);
  }
}

TEST_F(PapCodes, ImportFileDialogOffersTheProgramDirectorysFile) {
  ::setenv("QIR_PROGRAM_DIR", root.c_str(), 1);
  // The dialog writes the accepted file name into this 79-character buffer.
  ShortStr<79> name;
  std::string shown;
  tGuiScript script;
  script.Expect(kAskFile).Inspect([&](QDialog& d) {
    if (auto* edit = qobject_cast<QLineEdit*>(d.focusWidget())) shown = edit->text().toStdString();
  });
  script.Inspect(test::SaveShot("papcodes-file"));
  // F2 accepts the proposed name unchanged, so the result equals the program directory followed by
  // "/UKod.txt".
  script.Key(Qt::Key_F2);
  EXPECT_TRUE(AskPapImportFile(name));
  EXPECT_EQ(shown, root + "/UKod.txt");
  EXPECT_EQ(ToUtf8(name), root + "/UKod.txt");
  EXPECT_EQ(script.Pending(), 0u);
}

// Only a hidden button kept an ordinary user from the generation.
TEST_F(PapCodes, GenerationIsForUsersAboveLevelOne) {
  for (const std::uint8_t level : {1, 2, 3}) {
    SCOPED_TRACE(static_cast<int>(level));
    UserAccessLevel = level;
    bool button = false;
    tGuiScript script;
    script.Expect(kList).Inspect([&](QDialog& w) {
      if (level == 3) test::SaveShot("papcodes-list-level3")(w);
      button = HasButton(w, kGenerateHint);
      if (level == 1) {
        // Called all the same, it opens nothing.
        auto* list = dynamic_cast<tAktualizaceFilePAP_Kody*>(&w);
        ASSERT_NE(list, nullptr);
        // No dialog beyond the list is scripted, so a file prompt opened by this direct call would
        // not match the script.
        ImportPapCodes(*list);
      }
    });
    script.Key(Qt::Key_Escape);
    EditPapCodes();
    EXPECT_EQ(button, level > 1);
    EXPECT_EQ(script.Pending(), 0u);
  }
}

TEST_F(PapCodes, DialogDuplicates) {
  Add(kPapCodeList, Code("501", "Vznik", true));
  Add(kPapCodeList, Code("502", "Úhrada"));
  tGuiScript script;
  // Editing 501 without changing its code is no duplicate.
  script.Expect(kList).Key(Qt::Key_Return);
  script.Expect(kEdit).Inspect(Fill("501", "Vznik pohledávky")).Key(Qt::Key_F2);
  // A new code that exists: the dialog stays open.
  script.Expect(kList).Key(Qt::Key_Insert);
  // 502 already exists, so F2 shows one error and the insert dialog comes up again, where Escape
  // drops the new record.
  script.Expect(kInsert).Inspect(Fill("502", "Jiná")).Key(Qt::Key_F2);
  script.Expect(kInsert).Key(Qt::Key_Escape);
  script.Expect(kList).Key(Qt::Key_Escape);
  EditPapCodes();
  EXPECT_EQ(Messages(),
            std::vector<std::string>{"CHYBA: Pokoušíte se zadat již existující číslo kód transakce."});
  EXPECT_EQ(Stored(), (std::vector<std::string>{"501|Vznik pohledávky|P|", "502|Úhrada||"}));
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(PapCodes, CodeStoredMeanwhileByAnotherStationReopensTheDialog) {
  Add(kPapCodeList, Code("501", "Vznik"));
  auto other = Other(kPapCodeList);
  ASSERT_TRUE(other);
  // The other station holds the table when the dialog is confirmed and
  // stores 777 before it lets go.
  const auto storeMeanwhile = [&](QDialog&) {
    ASSERT_TRUE(other->Lock(1));
    ui.onFirstWait = [&] {
      const TPapCodeRecord r = Code("777", "Cizí");
      other->AddRecord(&r);
      other->UnLock();
    };
  };
  tGuiScript script;
  script.Expect(kList).Key(Qt::Key_Insert);
  script.Expect(kInsert).Inspect(Fill("777", "Moje")).Inspect(storeMeanwhile).Key(Qt::Key_F2);
  script.Expect(kInsert).Key(Qt::Key_Escape);
  script.Expect(kList).Key(Qt::Key_Escape);
  EditPapCodes();
  other->Done();
  std::vector<std::string> shown;
  for (const std::string& m : Messages())
    if (m.rfind("ČEKÁNÍ", 0) != 0) shown.push_back(m);
  EXPECT_EQ(shown, std::vector<std::string>{"CHYBA: Nelze zadat již existující kód transakce."});
  EXPECT_EQ(Stored(), (std::vector<std::string>{"501|Vznik||", "777|Cizí||"}));
  EXPECT_EQ(script.Pending(), 0u);
}

// The two-partner box is shown only at level 3 with the installation's PAP flag; otherwise the
// stored flag is kept as it was, while a shown box is ticked only for "1" and is saved as "1" or
// "0", so an empty flag becomes "0".
TEST_F(PapCodes, TwoPartnerBoxOnlyAtLevelThree) {
  struct tCase {
    const char* name;
    std::uint8_t level;
    bool pap;
    const char* stored;  // FILLER_STR before
    bool untick;
    bool box;
    const char* after;
  };
  const tCase cases[] = {
      {"level 2 keeps the flag", 2, true, "1", false, false, "1"},
      {"level 2 keeps an empty flag", 2, true, "", false, false, ""},
      {"level 3 without PAP keeps it", 3, false, "1", false, false, "1"},
      {"level 3 shows it ticked and writes 1", 3, true, "1", false, true, "1"},
      {"level 3 unticked writes 0", 3, true, "1", true, true, "0"},
      {"level 3 writes 0 for an empty flag", 3, true, "", false, true, "0"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    UserAccessLevel = c.level;
    DataInstallRecord.PAP = c.pap;
    {
      auto file = Other(kPapCodeList);
      file->ClearKey(1);
      std::int32_t recNo = 0;
      Str key;
      while (file->NextKey(1, recNo, key)) file->DeleteRec(recNo);
      file->Done();
    }
    Add(kPapCodeList, Code("501", "Vznik", false, c.stored));
    bool box = false, ticked = false;
    tGuiScript script;
    script.Expect(kList).Key(Qt::Key_Return);
    script.Expect(kEdit).Inspect([&](QDialog& d) {
      // Only the ticked, unchanged case saves a screenshot.
      if (c.box && !c.untick && std::string(c.stored) == "1") test::SaveShot("papcodes-dialog")(d);
      QCheckBox* b = Box(d, kTwoPartners);
      box = b && b->isVisible();
      ticked = b && b->isChecked();
      if (b && c.untick) b->setChecked(false);
    });
    script.Key(Qt::Key_F2);
    script.Expect(kList).Key(Qt::Key_Escape);
    EditPapCodes();
    EXPECT_EQ(box, c.box);
    if (c.box) {
      EXPECT_EQ(ticked, std::string(c.stored) == "1");
    }
    EXPECT_EQ(Stored(), std::vector<std::string>{"501|Vznik||" + std::string(c.after)});
    EXPECT_EQ(script.Pending(), 0u);
  }
}

TEST_F(PapCodes, PartnerBoxAndDeleteAndCopy) {
  Add(kPapCodeList, Code("501", "Vznik"));
  tGuiScript script;
  script.Expect(kList).Key(Qt::Key_Return);
  // Ticking the partner box on 501 and saving with F2 stores the P mark; Alt+F7 then opens an
  // insert dialog, filled as 502 "Kopie", and the confirmed Delete removes it, leaving only 501.
  script.Expect(kEdit).Inspect([](QDialog& d) { Box(d, "Povinné uvedení partnera")->setChecked(true); });
  script.Key(Qt::Key_F2);
  script.Expect(kList).Key(Qt::Key_F7, Qt::AltModifier);
  script.Expect(kInsert).Inspect(Fill("502", "Kopie")).Key(Qt::Key_F2);
  script.Expect(kList).Key(Qt::Key_Delete);
  script.Expect("Opravdu chcete tuto větu zrušit ?").Key(Qt::Key_Return);
  script.Expect(kList).Key(Qt::Key_Escape);
  EditPapCodes();
  EXPECT_EQ(Stored(), std::vector<std::string>{"501|Vznik|P|"});
  EXPECT_EQ(script.Pending(), 0u);
}

// The rights were kept only by disabled buttons: the operations themselves
// refuse in a list that the "UKod" rights make view-only.
TEST_F(PapCodes, ViewOnlyListRefusesEveryChange) {
  Add(kPapCodeList, Code("501", "Vznik"));
  // Forbidding "UKod" makes the list view-only; the direct calls below stand for Insert, Alt+F7,
  // Return and Delete, and each must set NothingDone.
  forbidden = {"UKod"};
  tGuiScript script;
  script.Expect(kList).Inspect([](QDialog& w) {
    auto* list = dynamic_cast<tAktualizaceFilePAP_Kody*>(&w);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->ViewOnly());
    for (const std::uint16_t command : {std::uint16_t{vkInsert}, std::uint16_t{cmAltF7}}) {
      list->Command = command;
      // NothingDone is reset before each call, so a true value afterwards comes from that call.
      list->NothingDone = false;
      Str key;
      std::int32_t recNo = 0;
      list->PridejVetu(key, recNo);
      EXPECT_TRUE(list->NothingDone);
    }
    list->Command = vkReturn;
    list->NothingDone = false;
    Str key;
    std::int32_t recNo = 0;
    list->ZpracujRadek(1, key, recNo);
    EXPECT_TRUE(list->NothingDone);
    list->NothingDone = false;
    list->ZrusVetu(1);
    EXPECT_TRUE(list->NothingDone);
  });
  // The real Insert and Delete keys follow; no dialog is scripted for them, so the list stays as
  // it was.
  script.Key(Qt::Key_Insert).Key(Qt::Key_Delete).Key(Qt::Key_Escape);
  EditPapCodes();
  EXPECT_EQ(Stored(), std::vector<std::string>{"501|Vznik||"});
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(PapCodes, PickerEditsWithCtrlEnterAndDeletes) {
  Add(kPapCodeList, Code("501", "Vznik"));
  Add(kPapCodeList, Code("502", "Úhrada"));
  tGuiScript script;
  // In the picker, Ctrl+Return edits the current row, 501; Down then Delete with confirmation
  // removes 502, and Escape returns false and leaves the given code as it was.
  script.Expect(kPicker).Key(Qt::Key_Return, Qt::ControlModifier);
  script.Expect(kEdit).Inspect(Fill("501", "Vznik pohledávky")).Key(Qt::Key_F2);
  script.Expect(kPicker).Key(Qt::Key_Down).Key(Qt::Key_Delete);
  script.Expect("Opravdu chcete tuto větu zrušit ?").Key(Qt::Key_Return);
  script.Expect(kPicker).Key(Qt::Key_Escape);
  str3 code = "501";
  EXPECT_FALSE(ChoosePapCode(code));
  EXPECT_EQ(code, "501");
  EXPECT_EQ(Stored(), std::vector<std::string>{"501|Vznik pohledávky||"});
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(PapCodes, PickerChoosesEvenWhenViewOnly) {
  Add(kPapCodeList, Code("501", "Vznik", true));
  Add(kPapCodeList, Code("502", "Úhrada"));
  for (const bool viewOnly : {false, true}) {
    SCOPED_TRACE(viewOnly ? "view only" : "full");
    // The rights are forgotten before each pass, so the changed forbidden set is taken into
    // account.
    ForgetCodeListRights();
    forbidden.clear();
    if (viewOnly) forbidden = {"UKod"};
    std::string current;
    tGuiScript script;
    script.Expect(kPicker).Inspect([&](QDialog& w) { current = CurrentRowText(w); }).Key(Qt::Key_Return);
    str3 code = "502";
    TPapCodeRecord r{};
    EXPECT_TRUE(ChoosePapCode(code, &r));
    // The picker opens on the given code, and Return chooses it, filling both the code and the
    // record even in a view-only list.
    EXPECT_EQ(current.substr(0, 4), " 502");
    EXPECT_EQ(code, "502");
    EXPECT_EQ(Described(r), "502|Úhrada||");
    EXPECT_EQ(script.Pending(), 0u);
  }
}

TEST_F(PapCodes, LoadPapCodeKinds) {
  Add(kPapCodeList, Code("501", "Vznik", true));
  Add(kPapCodeList, Code("502", "Úhrada", false));
  Add(kPapCodeList, Code("551", "Závazek", true));
  struct tCase {
    const char* name;
    bool pap;
    std::vector<std::pair<std::size_t, std::size_t>> ones;  // group, place
  };
  // A flag is 1 only where the configured code's record requires a partner; an unknown code,
  // blanks and empty slots give 0, and with PAP off every flag is 0; the 7s prefilled below show
  // that every slot is written, e.g. 551 at group 3, place 5 gives a 1.
  const tCase cases[] = {
      {"PAP off: all zero", false, {}},
      {"PAP on: the codes needing a partner", true, {{0, 0}, {0, 4}, {1, 1}, {3, 5}}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    tDataRuntimeRecord rt{};
    rt.Record.PAP = c.pap;
    rt.OperationCodes[0] = {"501", "502", "999", "   ", "551", ""};
    rt.OperationCodes[1] = {"502", "551", "", "", "", ""};
    rt.OperationCodes[3][5] = "551";
    for (auto& g : rt.PapPartnerFlags) g.fill(7);
    LoadPapCodeKinds(rt);
    std::array<std::array<std::uint8_t, 6>, 4> expected{};
    for (const auto& [g, i] : c.ones) expected[g][i] = 1;
    EXPECT_EQ(rt.PapPartnerFlags, expected);
    // The code file was opened only for the load and is closed again.
    EXPECT_EQ(PapCodesFile(), nullptr);
  }
}

// The demo installation with its PAP flag set: the start-up fills the
// partner flags of the configured codes, and the menu opens the list.
class DemoPapCodes : public test::tMainWindowWorld {
 protected:
  void SetUp() override {
    tMainWindowWorld::SetUp();
    ForgetCodeListRights();
    InstallPapCodes();
  }
  void TearDown() override {
    while (PapCodesFile()) ClosePapCodes();
    ForgetCodeListRights();
    DataRuntimeRecord = tDataRuntimeRecord{};
    tMainWindowWorld::TearDown();
  }
};

TEST_F(DemoPapCodes, StartUpFillsTheFlagsAndTheMenuOpensTheList) {
  ChangeData([](TDataInstallRecord& r) { r.PAP = true; });
  SetCommandLineParams({"spravce", "/U202403202405.03.2024"});
  TBanka_Form form;
  Open(form);
  ASSERT_TRUE(form.StartupDone);
  // The first two groups of configured codes get 1, 1, 0, 0, 1, 1; the last two groups stay zero.
  const std::array<std::array<std::uint8_t, 6>, 4> flags{{{1, 1, 0, 0, 1, 1}, {1, 1, 0, 0, 1, 1}, {}, {}}};
  EXPECT_EQ(DataRuntimeRecord.PapPartnerFlags, flags);
  std::size_t rows = 0;
  bool editable = false;
  tGuiScript script;
  script.Expect(kList).Inspect([&](QDialog& w) {
    if (auto* list = w.findChild<QListWidget*>()) rows = static_cast<std::size_t>(list->count());
    for (QPushButton* b : w.findChildren<QPushButton*>())
      if (b->text() == QString::fromUtf8("Přidání")) editable = b->isEnabled();
    EXPECT_TRUE(w.grab().save(QString::fromStdString(test::TestOutputDir() + "/papcodes-list.png")));
  });
  script.Key(Qt::Key_Escape);
  QAction* item = form.MenuItem("Ciselniky_Ucetnictvi_PAPkody");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isVisible());
  item->trigger();
  // The demo list holds 8 codes, and the Add button is enabled for this user.
  EXPECT_EQ(rows, 8u);
  EXPECT_TRUE(editable);
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_TRUE(form.close());
}

TEST_F(DemoPapCodes, StartUpWithoutThePapFlagLeavesTheFlagsZero) {
  SetCommandLineParams({"spravce", "/U202403202405.03.2024"});
  TBanka_Form form;
  Open(form);
  ASSERT_TRUE(form.StartupDone);
  // The codes are configured even without the flag, so the zero flags come from the flag being
  // off, not from missing codes.
  EXPECT_EQ(DataRuntimeRecord.OperationCodes[0][0], "501") << "the codes are configured";
  EXPECT_EQ(DataRuntimeRecord.PapPartnerFlags, (std::array<std::array<std::uint8_t, 6>, 4>{}));
  EXPECT_TRUE(form.close());
}

// The demo's code file is one the generation reads.
TEST_F(DemoPapCodes, SampleFileGeneratesTheList) {
  CodeListDataPath = demo_.DataPath;
  FiscalYearDirName = kDemoFiscalYear;
  auto file = OpenCodeListFile(kPapCodeList);
  ASSERT_TRUE(file);
  std::FILE* in = std::fopen(NativePath(demo_.ProgramDir + kDemoPapCodeFile).c_str(), "rb");
  ASSERT_NE(in, nullptr);
  EXPECT_TRUE(ReplacePapCodes(in, *file, {}));
  std::fclose(in);
  EXPECT_EQ(file->UsedRecs(), 8);
  file->Done();
  TPapCodeRecord r{};
  EXPECT_TRUE(ReadPapCode("501", r));
  EXPECT_TRUE(r.PARTNER2);
  // The data path and the year directory are cleared so that later tests do not use the demo's
  // data.
  CodeListDataPath.clear();
  FiscalYearDirName.clear();
}

}  // namespace
}  // namespace qir
