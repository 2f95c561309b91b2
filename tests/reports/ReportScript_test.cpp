/*
 * Tests the script runner, which reads lines of the form "TYPE [name] rest", prints the named
 * forms through a forms file, keeps acronyms and carries out PRIKAZ commands. tAcronymFormFile
 * replaces real printing with one listing line that names the form, its rest text and the values
 * of acronyms A and B. It then calls an optional hook, so a test can look at the heap or the open
 * windows in the middle of a run. ScriptTest registers two forms and binds the runner to them
 * under a name, and RunLines feeds script lines and returns what reached the listing.
 */
#include "reports/ReportScript.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <fstream>
#include <malloc.h>
#include <stdexcept>
#include <tuple>

#include "reports/Acronyms.h"
#include "tests/reports/FormsWorld.h"
#include "ui/QtText.h"

namespace qir {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A forms-file object whose forms write the acronyms they see.
class tAcronymFormFile : public TFormFile {
 public:
  // Only acronyms A and B are reported, so the expected lines name just those two. A null listing
  // or a null acronym collection is skipped, not dereferenced.
  void PrintForm(std::string_view rest, const std::vector<Str>& formLines, const tFormListEntry& entry,
                 TTextListing* listing, tAcronymCollection* acronyms, std::vector<Str>*) override {
    std::string line = "form " + ToUtf8(entry.Nazev) + " rest=" + ToUtf8(rest);
    if (acronyms)
      for (const auto& [name, e] : acronyms->Entries())
        if (name == "A" || name == "B") line += " " + name + "=[" + ToUtf8(e.Value) + "]";
    if (listing) listing->WriteLine(FromUtf8(line));
    // The hook runs after the line is written, so anything it inspects already sees this print.
    if (onPrint) onPrint();
  }
  // Called once per printed form; empty unless a test sets it.
  std::function<void()> onPrint;
};

class ScriptTest : public test::tFormsWorld {
 protected:
  void SetUp() override {
    tFormsWorld::SetUp();
    // After a fatal failure in the base setup there is no world to add forms to.
    if (HasFatalFailure()) return;
    // The cases reach both forms with BANKA and fail to reach them with FAKTURA, so the type given
    // here is the one BANKA names.
    AddForm(10, "VYPIS", 0, "x");
    AddForm(10, "DRUHY", 0, "x");
    // All four arguments are null; the runner is bound only after Init has succeeded.
    ASSERT_TRUE(forms.Init(nullptr, nullptr, nullptr, nullptr));
    // This name replaces a rest of "%", as one case below shows.
    runner.Init(&forms, "jmeno");
  }
  // Appends to runner.Lines rather than replacing them, so a second call in one test must clear
  // them first.
  std::vector<std::string> RunLines(std::initializer_list<std::string_view> lines) {
    for (const std::string_view l : lines) runner.Lines.push_back(FromUtf8(std::string(l)));
    test::tMemoryListing listing;
    // RunInto writes into the caller's listing, with no wait window and no printing.
    runner.RunInto(&listing);
    return listing.lines;
  }
  test::tFakeUi ui;
  tAcronymFormFile forms;
  TScriptRunner runner;
};

TEST_F(ScriptTest, LinesPrintFormsAndSetAcronyms) {
  struct tCase {
    const char* what;
    std::vector<std::string> script;
    std::vector<std::string> listing;
  } const cases[] = {
      {"a form with its text", {"BANKA [vypis] text navic"}, {"form VYPIS rest=text navic"}},
      {"the type name in any case, blanks around the parts",
       {"  banka[ Vypis ]   text  "},
       {"form VYPIS rest=text"}},
      {"a type name not in the table", {"BANKY [vypis] x"}, {"Nebyl nalezen formulář :VYPIS"}},
      {"a form not of the type", {"FAKTURA [vypis] x"}, {"Nebyl nalezen formulář :VYPIS"}},
      {"a line without [ is ignored", {"BANKA vypis", "AKRONYM A] x"}, {}},
      {"the rest % is the runner's name", {"BANKA [vypis] %"}, {"form VYPIS rest=jmeno"}},
      {"an acronym keeps its leading blanks",
       {"AKRONYM [A]   hodnota  ", "BANKA [vypis]"},
       {"form VYPIS rest= A=[   hodnota]"}},
      {"an acronym value is cut to 50",
       {"AKRONYM [A]" + std::string(60, 'x'), "BANKA [vypis]"},
       {"form VYPIS rest= A=[" + std::string(50, 'x') + "]"}},
      {"NULUJAKRONYM hides the values set before",
       {"AKRONYM [A]1", "BANKA [vypis]", "PRIKAZ [NULUJAKRONYM]", "AKRONYM [B]2", "BANKA [druhy]"},
       {"form VYPIS rest= A=[1]", "form DRUHY rest= B=[2]"}},
      {"NOVASTRANA", {"PRIKAZ [NOVASTRANA]", "PRIKAZ [NEZNAMY]"}, {"<FF>"}},
      {"OPISTEXTSOUBOR without a file name", {"PRIKAZ [OPISTEXTSOUBOR]"}, {}},
  };
  // One runner serves every case: Lines are cleared each time, and the two null checks show that
  // the listing and acronyms of one run are dropped before the next.
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    runner.Lines.clear();
    for (const std::string& l : c.script) runner.Lines.push_back(FromUtf8(l));
    test::tMemoryListing listing;
    runner.RunInto(&listing);
    EXPECT_EQ(listing.lines, c.listing);
    EXPECT_EQ(runner.Listing, nullptr);
    EXPECT_EQ(runner.Acronyms, nullptr);
  }
}

TEST_F(ScriptTest, ATextFileIsCopiedAfterAPageBreak) {
  // Mixes CRLF and LF endings and includes an empty line; the expected output has both endings
  // stripped and the empty line kept.
  std::ofstream(root_ + "/opis.txt", std::ios::binary) << "prvni\r\n\r\ntreti\n";
  runner.TextFileName = root_ + "/opis.txt";
  EXPECT_THAT(RunLines({"PRIKAZ [OPISTEXTSOUBOR]"}), ElementsAre("<FF>", "prvni", "", "treti"));
  runner.Lines.clear();
  // A missing file yields nothing at all, not even the page break.
  runner.TextFileName = root_ + "/neni.txt";
  EXPECT_THAT(RunLines({"PRIKAZ [OPISTEXTSOUBOR]"}), IsEmpty());
}

TEST_F(ScriptTest, AFormsScriptRunsAfterTheLineThatPrintedIt) {
  // When UVOD prints, A is not set yet, and the expected line shows its field as "####".
  AddForm(4, "UVOD", 0,
          ".RADEK\r\nuvod $A::\r\n.KONEC\r\n.SCRIPT\r\nAKRONYM [A] 1\r\nAKRONYM [B] 2\r\nBANKA [vypis] ze "
          "skriptu\r\n"
          ".KONEC");
  const auto lines = RunLines({"OSTATNI [uvod]", "BANKA [druhy] potom"});
  // The three lines join the end of the script: the line after the form
  // runs first. The values keep the blank after "]".
  EXPECT_THAT(lines, ElementsAre("uvod ####", "form UVOD rest=", "form DRUHY rest=potom",
                                 "form VYPIS rest=ze skriptu A=[ 1] B=[ 2]"));
  // Two given lines plus the three taken from the form's script.
  EXPECT_EQ(runner.Lines.size(), 5u);
}

TEST_F(ScriptTest, AFormThatPrintsItselfStopsWithAMessage) {
  // The form's script prints the form itself, so each print queues one more print.
  AddForm(4, "SMYCKA", 0, ".RADEK\r\nkolo\r\n.KONEC\r\n.SCRIPT\r\nOSTATNI [smycka]\r\n.KONEC");
  const auto lines = RunLines({"OSTATNI [smycka]"});
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(),
            "Tisk přerušen: skript tiskových formulářů překročil 10000 řádků (formulář tiskne sám sebe?).");
  // The run ends after exactly as many prints as the line bound.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "kolo"), static_cast<long>(kMaxScriptLines));
}

// The heap in use: small blocks and mapped large ones.
std::int64_t HeapInUse() {
  // mallinfo2 is glibc's; uordblks plus hblkhd counts both allocated small blocks and mapped
  // blocks, and only the difference from a start value is used.
  const struct mallinfo2 m = mallinfo2();
  return static_cast<std::int64_t>(m.uordblks + m.hblkhd);
}

// What broke: every print of a form appended all its script lines to the
// running script again, and only the lines run were counted, so a form that
// prints itself from a long script filled the memory.
TEST_F(ScriptTest, ALongFormThatPrintsItselfStaysWithinTheBound) {
  // Repeats the line until the script passes 64 KiB, which gives each form thousands of script
  // lines.
  const auto form = [](const std::string& line) {
    std::string text = ".RADEK\r\nkolo\r\n.KONEC\r\n.SCRIPT\r\n";
    while (text.size() < (64 << 10)) text += line + "\r\n";
    return text + ".KONEC";
  };
  // The baseline: an unknown command does nothing, so this form prints once and its peak is the
  // cost of one long script.
  AddForm(4, "PROSTY", 0, form("PRIKAZ [NIC] "));
  AddForm(4, "SAM", 0, form("OSTATNI [sam]"));
  AddForm(4, "PRV", 0, form("OSTATNI [dru]"));
  AddForm(4, "DRU", 0, form("OSTATNI [prv]"));
  // The most heap in use at any print against the start; a run that grows
  // past 256 MB is stopped by an exception.
  const auto run = [&](const char* line) {
    const std::int64_t start = HeapInUse();
    std::int64_t peak = 0;
    forms.onPrint = [&] {
      peak = std::max(peak, HeapInUse() - start);
      if (peak > (256 << 20)) throw std::runtime_error("the run holds more than 256 MB");
    };
    const std::vector<std::string> lines = RunLines({line});
    // One more sample after the run, while runner.Lines still holds every queued line.
    forms.onPrint();  // the script is still held
    forms.onPrint = nullptr;
    EXPECT_LE(runner.Lines.size(), kMaxScriptLines + 1);
    runner.Lines.clear();
    // The last listing line, the number of prints and the peak growth in bytes.
    return std::make_tuple(lines.empty() ? std::string() : lines.back(),
                           std::count(lines.begin(), lines.end(), "kolo"), peak);
  };
  const auto [plainLast, plainRounds, plainPeak] = run("OSTATNI [prosty]");
  EXPECT_EQ(plainLast, "form PROSTY rest=");
  EXPECT_EQ(plainRounds, 1);
  struct tCase {
    const char* what;
    const char* line;
  };
  const tCase cases[] = {
      {"a form that prints itself", "OSTATNI [sam]"},
      {"two forms that print each other", "OSTATNI [prv]"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [last, rounds, peak] = run(c.line);
    EXPECT_EQ(last, "Tisk přerušen: skript tiskových formulářů překročil 10000 řádků (formulář tiskne sám sebe?).");
    // Each print adds some 4400 lines: the third reaches the bound.
    EXPECT_EQ(rounds, 3);
    // A self-printing run may use at most 4 MiB more than the single plain print.
    EXPECT_LT(peak - plainPeak, 4 << 20) << peak << " bytes against " << plainPeak;
  }
}

TEST_F(ScriptTest, RunShowsAWaitWindowAndHandsTheListingOver) {
  std::vector<std::string> seen;
  forms.onPrint = [&] {
    // The hook runs in the middle of Run, so any visible dialog seen here is open while forms
    // print.
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* d = qobject_cast<QDialog*>(w);
      if (!d || !d->isVisible()) continue;
      seen.push_back(d->windowTitle().toStdString());
      for (QLabel* l : d->findChildren<QLabel*>())
        if (!l->text().isEmpty()) seen.push_back(l->text().toStdString());
    }
  };
  runner.Lines.push_back("BANKA [vypis] a");
  runner.Lines.push_back("BANKA [druhy] b");
  runner.Run();
  EXPECT_THAT(seen, ::testing::Contains(" Č E K E J T E"));
  EXPECT_THAT(seen, ::testing::Contains(::testing::HasSubstr("Probíhá příprava výstupu na obrazovku.")));
  // "<PRINTED>" is the world's record that Run printed the listing once the script was done.
  EXPECT_EQ(printed, (std::vector<std::string>{"form VYPIS rest=a", "form DRUHY rest=b", "<PRINTED>"}));
  EXPECT_EQ(runner.Listing, nullptr);
  // Without the wait window; a run into no listing does nothing.
  seen.clear();
  runner.ShowWait = false;
  runner.Run();
  EXPECT_THAT(seen, ::testing::Not(::testing::Contains(" Č E K E J T E")));
  // Must return without writing anything or failing.
  runner.RunInto(nullptr);
}

TEST_F(ScriptTest, RunIntoWritesIntoTheCallersListingWithoutAWaitWindow) {
  bool waitShown = false;
  forms.onPrint = [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->windowTitle().toStdString() == " Č E K E J T E") waitShown = true;
  };
  test::tMemoryListing listing;
  // A line already in the listing stays first: the runner appends after it.
  listing.WriteLine("predtim");
  runner.Lines.push_back("BANKA [vypis] a");
  runner.RunInto(&listing);
  EXPECT_FALSE(waitShown);
  EXPECT_THAT(listing.lines, ElementsAre("predtim", "form VYPIS rest=a"));
  // The caller's listing is neither printed nor closed; both are left to the caller.
  EXPECT_EQ(listing.printedCount, 0);
  EXPECT_EQ(listing.closed, 0);
  EXPECT_THAT(printed, IsEmpty());
}

TEST_F(ScriptTest, InitSetsTheFields) {
  TScriptRunner r;
  r.Lines.push_back("x");
  // The 60-character name is cut to 50, and Lines left over from before are cleared.
  r.Init(&forms, std::string(60, 'n'));
  EXPECT_TRUE(r.Lines.empty());
  EXPECT_EQ(r.Name.size(), 50u);
  EXPECT_TRUE(r.ShowWait);
  EXPECT_TRUE(r.TextFileName.empty());
  EXPECT_EQ(r.FormFile, &forms);
}

}  // namespace
}  // namespace qir
