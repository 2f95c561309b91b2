// Rebuilding the postal codes from a text file.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <fstream>

#include "codelists/a_FiPSC.h"
#include "codelists/a_GenPSC.h"
#include "records/Files.h"
#include "tests/codelists/CodeListWorld.h"

namespace qir {
namespace {

using test::tGuiScript;
using test::tTerminated;

// The captions kList and kAskFile are the texts the GUI script waits for. kHeader is the first
// line of every written file, and the rebuild skips it, so each case's text starts on the second
// line.
constexpr const char* kList = "Aktualizace číselníku poštovních směrovacích čísel";
constexpr const char* kAskFile = " Zadejte soubor se vstupními daty";
constexpr const char* kHeader = "PSČ\tObec\tOkres\r\n";

// Builds a stored record from UTF-8 test text. The town goes through FromUtf8 into the list's
// encoding, but the code is assigned as given, so the codes in these tests stay ASCII.
TPostalCodeRecord Pair(std::string_view psc, std::string_view town) {
  TPostalCodeRecord r{};
  r.PSC = psc;
  r.Mesto = FromUtf8(town);
  return r;
}

// Each test writes an input file into the world's root folder and runs the rebuild, either
// directly or through the scripted dialogs. It then compares the stored list, read back as
// "code|town" strings.
class PostalRebuild : public test::tCodeListWorld {
 protected:
  // A windows-1250 file of the folder from UTF-8 text; its path.
  std::string Write(const std::string& name, std::string_view utf8) {
    // The stream is opened with trunc, so cases that reuse the name "psc.txt" never see the bytes
    // of an earlier, longer file.
    const std::string path = root + "/" + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << FromUtf8(utf8);
    return path;
  }
  // Converts each stored pair back to UTF-8 so expectations can be plain literals; an empty list
  // gives an empty vector, which is how the emptying cases are checked.
  std::vector<std::string> Pairs() {
    std::vector<std::string> out;
    for (const TPostalCodeRecord& r : Records<TPostalCodeRecord>(kPostalCodeList))
      out.push_back(ToUtf8(r.PSC) + "|" + ToUtf8(r.Mesto));
    return out;
  }
  // The rebuild's writing part on a file; the number of lines stepped.
  int Rebuild(const std::string& path, bool wipe) {
    // Failures here are EXPECTs, so a missing file or handle is reported and the test carries on.
    // The handle is closed with Done only after the input file is closed.
    auto file = OpenPostalCodeFile();
    EXPECT_TRUE(file);
    std::FILE* in = std::fopen(path.c_str(), "rb");
    EXPECT_NE(in, nullptr);
    int steps = 0;
    TPostalCodeRecord work{};
    // The lambda counts the callback's calls, and the caller gets that count back;
    // EveryLineAfterTheHeaderSteps relies on it being one call per line read after the header.
    EXPECT_TRUE(RebuildPostalCodes(in, *file, wipe, work, [&] { ++steps; }));
    std::fclose(in);
    file->Done();
    return steps;
  }
  // The script of the button, the file dialog and the question.
  void ScriptRebuild(tGuiScript& script, const std::string& path, const char* answer) {
    // The focused line edit is cleared before the path is typed, so the typed text replaces
    // whatever path the prompt starts with; F2 then confirms the prompt.
    script.Expect(kList).Click("PSČ").Expect(kAskFile).Inspect([](QDialog& d) {
      if (auto* edit = qobject_cast<QLineEdit*>(d.focusWidget())) edit->clear();
    });
    script.Type(path).Key(Qt::Key_F2);
    // A null answer means no deletion question is expected; the missing-file and held-list cases
    // pass null because the flow stops before that question.
    if (answer) script.Expect("Smazat stávající soubor ?").Click(answer);
    // Esc closes the list window again, so the EditPostalCodes call that runs this script returns.
    script.Expect(kList).Key(Qt::Key_Escape);
  }
};

TEST_F(PostalRebuild, LinesGivePairsOnce) {
  struct tCase {
    const char* name;
    std::string text;  // UTF-8, after the header line
    std::vector<std::string> pairs;
  };
  // Traced from the expectations: text after the second TAB is dropped, so the three Brno lines
  // give one record. Towns are cut to 25 characters, and "Dlouhé jméno obce nad řek" is exactly
  // 25, so the Vltavou and Labem lines collapse. Eleven digits of code keep their first ten.
  const tCase cases[] = {
      {"the header line is not read", "110 00\tPraha 1\t\r\n", {"110 00|Praha 1"}},
      {"no second TAB", "110 00\tPraha 1\r\n", {}},
      {"text after the second TAB is ignored, a repeated pair comes once",
       "602 00\tBrno\tBrno-město\r\n602 00\tBrno\tjinak\r\n602 00\tBrno\t\r\n",
       {"602 00|Brno"}},
      {"one code, two towns",
       "252 42\tJesenice\t\r\n252 42\tOsnice\t\r\n",
       {"252 42|Jesenice", "252 42|Osnice"}},
      {"an empty code or town is skipped", "\tPraha\t\r\n110 00\t\t\r\n", {}},
      {"towns cut to 25: those differing after it give one record",
       "100 00\tDlouhé jméno obce nad řekou Vltavou\t\r\n100 00\tDlouhé jméno obce nad řekou Labem\t\r\n",
       {"100 00|Dlouhé jméno obce nad řek"}},
      {"codes cut to 10", "12345678901\tX\t\r\n", {"1234567890|X"}},
      {"LF alone, a last line without its end",
       "370 01\tČeské Budějovice\t\n739 61\tTřinec\t",
       {"370 01|České Budějovice", "739 61|Třinec"}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The list is emptied under a file lock before each case, so pairs left by an earlier case
    // never join the comparison.
    auto file = OpenPostalCodeFile();
    file->Lock(0);
    for (const TPostalCodeRecord& r : Records<TPostalCodeRecord>(kPostalCodeList)) file->DeleteByKey(&r);
    file->UnLock();
    file->Done();
    // kHeader is a const char*, but c.text is a std::string, so the + builds a string.
    const std::string path = Write("psc.txt", kHeader + c.text);
    Rebuild(path, false);
    EXPECT_EQ(Pairs(), c.pairs);
  }
}

TEST_F(PostalRebuild, EveryLineAfterTheHeaderSteps) {
  // After the header come a pair, a line without TABs, an empty line and another pair. All four
  // count, so the count is lines read, not records written.
  const std::string path = Write("psc.txt", std::string(kHeader) + "a\tb\t\r\nzlý řádek\r\n\r\nc\td\t\r\n");
  EXPECT_EQ(Rebuild(path, false), 4);
}

TEST_F(PostalRebuild, QuestionDecidesBetweenAnEmptiedAndAMergedList) {
  struct tCase {
    const char* name;
    const char* answer;
    std::string text;
    std::vector<std::string> pairs;
  };
  // The list starts with Brno and Třinec. With NE the file's Brno equals the stored pair and stays
  // once, which gives three pairs. With ANO the list is emptied first, so only the file's pairs
  // remain, or none for a header-only file.
  const tCase cases[] = {
      {"ANO with a header-only file empties the list", "ANO", "", {}},
      {"NE merges the file into the list",
       "NE",
       "110 00\tPraha 1\t\r\n602 00\tBrno\t\r\n",
       {"110 00|Praha 1", "602 00|Brno", "739 61|Třinec"}},
      {"ANO replaces the list", "ANO", "110 00\tPraha 1\t\r\n", {"110 00|Praha 1"}},
  };
  // Only level 3 gets the PSČ button, as OnlyTheHighestLevelGetsTheButton checks, and the script
  // clicks it.
  UserAccessLevel = 3;
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // The inner block closes this handle with Done before Add opens the list again for the two
      // starting records.
      auto file = OpenPostalCodeFile();
      for (const TPostalCodeRecord& r : Records<TPostalCodeRecord>(kPostalCodeList)) file->DeleteByKey(&r);
      file->Done();
    }
    Add(kPostalCodeList, Pair("602 00", "Brno"));
    Add(kPostalCodeList, Pair("739 61", "Třinec"));
    const std::string path = Write("psc.txt", kHeader + c.text);
    tGuiScript script;
    ScriptRebuild(script, path, c.answer);
    EditPostalCodes();
    EXPECT_EQ(Pairs(), c.pairs);
    // No message may appear on success, so a warning raised during the merge or the deletion fails
    // the case.
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(script.Pending(), 0u);
  }
}

TEST_F(PostalRebuild, MissingFileOrHeldListChangesNothing) {
  UserAccessLevel = 3;
  Add(kPostalCodeList, Pair("602 00", "Brno"));
  const std::string present = Write("psc.txt", std::string(kHeader) + "110 00\tPraha 1\t\r\n");
  const std::string missing = root + "/chybi.txt";
  struct tCase {
    const char* name;
    std::string path;
    bool held;
    std::string message;
  };
  // The missing-file message carries the full path, and the two control bytes sit between its two
  // parts exactly as written here.
  const tCase cases[] = {
      {"missing file", missing, false,
       "INFORMACE: Soubor " + missing + " neexistuje.\x0e\x0e" + "Číselník PSČ nelze založit."},
      {"the list held by another user, the wait broken", present, true,
       "INFORMACE: Číselník PSČ nelze zamčít, jeho naplnění nebude provedeno."},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.log.clear();
    // A second handle plays the other user. Its lock is held, and waitBreaks {true} ends the
    // rebuild's wait for that lock as if the user broke it.
    auto other = Other(kPostalCodeList);
    if (c.held) {
      ASSERT_TRUE(other->Lock(1));
      ui.waitBreaks = {true};
    }
    tGuiScript script;
    ScriptRebuild(script, c.path, nullptr);
    EditPostalCodes();
    // The other handle is closed only after EditPostalCodes returns, so its lock lasts through the
    // whole attempt.
    other->Done();
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back(), c.message);
    // Both cases leave the single stored Brno pair as it was; Praha 1 from the present file is
    // never written.
    EXPECT_EQ(Pairs(), std::vector<std::string>{"602 00|Brno"});
    EXPECT_EQ(script.Pending(), 0u);
  }
}

TEST_F(PostalRebuild, OnlyTheHighestLevelGetsTheButton) {
  for (const std::uint8_t level : {1, 2, 3}) {
    SCOPED_TRACE(static_cast<int>(level));
    UserAccessLevel = level;
    bool button = false;
    tGuiScript script;
    // button stays false when no PSČ button exists. It becomes true only when both the text and
    // the tooltip match.
    script.Expect(kList).Inspect([&](QDialog& w) {
      for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == QString::fromUtf8("PSČ"))
          button = b->toolTip() == QString::fromUtf8("vygenerování číselníku PSČ");
    });
    script.Key(Qt::Key_Escape);
    EditPostalCodes();
    EXPECT_EQ(button, level == 3);
  }
}

TEST_F(PostalRebuild, FileDialogStartsInTheProgramDirectory) {
  ::setenv("QIR_PROGRAM_DIR", root.c_str(), 1);
  // name starts with some other text, so the expected start path root + "/" cannot come from it.
  ShortStr<70> name = "něco jiného";
  std::string shown;
  tGuiScript script;
  script.Expect(kAskFile).Inspect([&](QDialog& d) {
    if (auto* edit = qobject_cast<QLineEdit*>(d.focusWidget())) shown = edit->text().toStdString();
  });
  script.Key(Qt::Key_Escape);
  // Esc cancels the prompt, so the ask returns false even though the path was shown.
  EXPECT_FALSE(AskPostalCodeImportFile(name));
  ::unsetenv("QIR_PROGRAM_DIR");
  EXPECT_EQ(shown, root + "/");
}

// The rebuild deleted the list and imported it in separate writes, so a
// failure part-way left the list emptied.
TEST_F(PostalRebuild, FailurePartWayLeavesTheListAsItWas) {
  Add(kPostalCodeList, Pair("602 00", "Brno"));
  Add(kPostalCodeList, Pair("739 61", "Třinec"));
  Add(kPostalCodeList, Pair("110 00", "Praha 1"));
  // The third new pair cannot be written (a full disk, as far as we know).
  sqlite3* db = nullptr;
  // The trigger aborts any insert once the table holds two rows. The rebuild with deletion removes
  // three pairs, inserts A and B, and fails on C.
  ASSERT_EQ(sqlite3_open((root + "/2024/qir.sqlite").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(
                db,
                "CREATE TRIGGER full_disk BEFORE INSERT ON \"PSC_2024\" "
                "WHEN (SELECT count(*) FROM \"PSC_2024\") >= 2 BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  const std::string path =
      Write("psc.txt", std::string(kHeader) + "100 00\tA\t\r\n200 00\tB\t\r\n300 00\tC\t\r\n400 00\tD\t\r\n");

  auto file = OpenPostalCodeFile();
  std::FILE* in = std::fopen(path.c_str(), "rb");
  TPostalCodeRecord work{};
  // An empty callback is passed because steps are not counted here. The failed insert surfaces as
  // tTerminated, not as a false return.
  EXPECT_THROW(RebuildPostalCodes(in, *file, true, work, {}), tTerminated);
  std::fclose(in);
  file->Done();
  // All three starting pairs are back after the throw, so the deletion and the inserts are undone
  // together.
  EXPECT_EQ(Pairs(), (std::vector<std::string>{"110 00|Praha 1", "602 00|Brno", "739 61|Třinec"}));
}

// A record that another user edits cannot be deleted: the rebuild with
// deletion stops instead of trying again for ever, and changes nothing.
TEST_F(PostalRebuild, RecordHeldByAnotherUserStopsTheDeletion) {
  const std::int32_t held = Add(kPostalCodeList, Pair("110 00", "Praha 1"));
  Add(kPostalCodeList, Pair("602 00", "Brno"));
  auto other = Other(kPostalCodeList);
  // LockRec holds just the Praha 1 record. The rebuild with deletion returns false, and Třinec
  // from the file is not added.
  ASSERT_TRUE(other->LockRec(1, held));
  const std::string path = Write("psc.txt", std::string(kHeader) + "739 61\tTřinec\t\r\n");
  auto file = OpenPostalCodeFile();
  std::FILE* in = std::fopen(path.c_str(), "rb");
  TPostalCodeRecord work{};
  EXPECT_FALSE(RebuildPostalCodes(in, *file, true, work, {}));
  std::fclose(in);
  file->Done();
  other->Done();
  EXPECT_EQ(Pairs(), (std::vector<std::string>{"110 00|Praha 1", "602 00|Brno"}));
  ASSERT_FALSE(Messages().empty());
  // rfind with position 0 is a prefix test: the first message must begin with VAROVÁNÍ.
  EXPECT_EQ(Messages().front().rfind("VAROVÁNÍ", 0), 0u) << Messages().front();
}

}  // namespace
}  // namespace qir
