/*
 * Checks how data errors are reported. A fatal report shows a window, appends an entry to the
 * error journal, logs out and ends the program. A warning shows and journals but returns. The
 * tests also cover the method-misuse halt, the record-lock notice and the printed error report
 * with its viewer. Each test runs in a fresh temporary current directory, where the journal file
 * is created, with the log-out and viewer hooks replaced by recorders that push into events_, so
 * the order of side effects can be compared. A program end surfaces as a thrown test::tTerminated
 * from the fake UI, and TearDown puts every global setting back.
 */
#include "records/Errors.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "records/Paths.h"
#include "tests/support/FakeUi.h"

namespace qir {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::MatchesRegex;

// Both the first window line and the journal header's caption are compared against this UTF-8
// text.
const std::string kFatal = "CHYBA DATOVÉ PODPORY - program končí";

// Runs in a fresh current directory (the journal's place) with a fake window
// port, a recording log-out hook and a recording viewer.
class ErrorsTest : public ::testing::Test {
 protected:
  // Remembers the old directory so TearDown can return to it before deleting the temporary one.
  void SetUp() override {
    previous_ = fs::current_path();
    std::string tmpl = (fs::temp_directory_path() / "qirerrorsXXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in the buffer itself, so tmpl holds the created
    // directory's real name afterwards; on failure the test stops here.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    // kErrorJournalName is relative, so switching into dir_ makes every journal write land in this
    // test's own directory.
    fs::current_path(dir_);
    // An empty WorkDir means report files are not placed in a work directory unless a test sets
    // one.
    WorkDir.clear();
    // The recorder notes whether the journal file already exists when log-out runs, so the event
    // text alone shows that journalling came first.
    SetLogOutAllPaths([this] {
      // The entry must be journalled before the log-out.
      events_.push_back("logout, journal " +
                        std::string(fs::exists(kErrorJournalName) ? "written" : "missing"));
    });
    // Records the path and reports the viewer as started without launching anything.
    SetFileViewer([this](const std::string& path) {
      events_.push_back("view " + path);
      return true;
    });
  }
  // Empty hooks restore the default behaviour for later tests in the same process, and the program
  // name goes back to the value the task-file rows overwrite.
  void TearDown() override {
    SetLogOutAllPaths({});
    SetFileViewer({});
    SetProgramFileName("QIR_BANK");
    WorkDir.clear();
    // Leaves dir_ before deleting it so the process is not left in a removed directory; the
    // error_code overload keeps a failed removal from throwing in TearDown.
    fs::current_path(previous_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // The journal's lines in UTF-8; every line must end with CR LF.
  std::vector<std::string> Journal() const { return LinesOf(kErrorJournalName); }
  // Reads raw bytes so CR LF pairs survive, cuts at each CR LF and converts each windows-1250 line
  // to UTF-8. For "a\r\nb\r\n" the loop yields {"a","b"} and ends with start at 6, the file size.
  // A missing or empty file gives no lines.
  static std::vector<std::string> LinesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    const std::string all(std::istreambuf_iterator<char>(in), {});
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = all.find("\r\n", start)) != std::string::npos; start = end + 2)
      lines.push_back(ToUtf8(all.substr(start, end - start)));
    // Any bytes after the last CR LF leave start short of the size, flagging a line that was not
    // terminated.
    EXPECT_EQ(start, all.size()) << "text after the last CR LF";
    return lines;
  }

  // Runs a fatal report; true when it ended the program.
  bool Fatal(int number, std::string_view procedure, std::string_view file, std::string_view index,
             std::string_view key, std::string_view record, std::string_view extra) {
    // Arguments arrive in UTF-8 and are converted to windows-1250 for the reporter. When the fake
    // UI ends the program it throws tTerminated, and "terminated" is pushed after the log-out
    // recorder's event, so events_ keeps their order.
    try {
      ReportFatalDataError(number, FromUtf8(procedure), FromUtf8(file), FromUtf8(index), FromUtf8(key),
                           FromUtf8(record), FromUtf8(extra));
    } catch (const test::tTerminated& t) {
      EXPECT_EQ(t.exitCode, 1);
      events_.push_back("terminated");
      return true;
    }
    // Reached when the reporter returns normally, as for the suite's task file.
    return false;
  }

  // Captures what the windows and the log received: fatalLines, warningLines, log, noticeRows and
  // noticeExplanation.
  test::tFakeUi ui_;
  std::vector<std::string> events_;
  fs::path previous_;
  fs::path dir_;
};

// The header line: date, time, two spaces, caption.
const char* kHeader = R"([ 0-9]{2}\.[ 0-9]{2}\.[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}  )";

// One full report: the window gets the caption plus the seven values as given, then log-out
// happens after the journal is written, then the program ends.
TEST_F(ErrorsTest, FatalReportShowsJournalsLogsOutAndEnds) {
  EXPECT_TRUE(Fatal(101, "tSoubor.PutRec", "UDHL2024", "2", "2024 3", "17", "Disk je plný."));

  EXPECT_THAT(ui_.fatalLines,
              ElementsAre(kFatal, "tSoubor.PutRec", "UDHL2024", "2", "2024 3", "17", "Disk je plný."));
  EXPECT_EQ(events_, (std::vector<std::string>{"logout, journal written", "terminated"}));

  const auto j = Journal();
  // Eleven lines: a star rule, the header, a star rule, six labelled values, the extra text and a
  // closing empty line.
  ASSERT_EQ(j.size(), 11u);
  EXPECT_THAT(j[1], MatchesRegex(std::string(kHeader) + kFatal));
  // The rule is as long as the header in windows-1250 bytes; converting back is needed because
  // letters such as É and č take two bytes in UTF-8.
  EXPECT_EQ(j[0], std::string(FromUtf8(j[1]).size(), '*'));
  EXPECT_EQ(j[2], j[0]);
  // Labels are padded to one column before "= ". The key is wrapped in angle brackets, and the
  // record-number label begins with a plus.
  EXPECT_THAT(std::vector<std::string>(j.begin() + 3, j.end()),
              ElementsAre("Číslo chyby    = 101", "Procedura      = tSoubor.PutRec",
                          "Jméno souboru  = UDHL2024", "číslo indexu   = 2", "Klíč           = <2024 3>",
                          "+Číslo věty    = 17", "Disk je plný.", ""));
}

// Each row gives inputs and the journal body expected after the three header lines.
TEST_F(ErrorsTest, FatalJournalLeavesOutEmptyValues) {
  // A 300-character extra text, to show the cut to 255.
  const std::string longExtra(300, 'e');
  struct Row {
    const char* name;
    int number;
    std::string procedure, file, index, key, record, extra;
    std::vector<std::string> body;  // journal lines after the header
  } rows[] = {
      {"engine error has no number line",
       9999,
       "Open",
       "QIR.DB",
       "",
       "",
       "",
       "database is locked",
       {"Procedura      = Open", "Jméno souboru  = QIR.DB", "database is locked", ""}},
      {"blank values get no line", 5, "  ", "", " ", "   ", "", "", {"Číslo chyby    = 5", ""}},
      {"values are written unchanged",
       -3,
       " Get ",
       "",
       "",
       " K ",
       "",
       "",
       {"Číslo chyby    = -3", "Procedura      =  Get ", "Klíč           = < K >", ""}},
      {"extra text cut to 255",
       7,
       "",
       "",
       "",
       "",
       "",
       longExtra,
       {"Číslo chyby    = 7", std::string(255, 'e'), ""}},
  };
  // Removing the journal per row lets j[3] always be the first body line of this row's entry.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    fs::remove(kErrorJournalName);
    ui_.fatalLines.clear();
    EXPECT_TRUE(Fatal(r.number, r.procedure, r.file, r.index, r.key, r.record, r.extra));
    const auto j = Journal();
    // The two rules and the header must be there before the body is sliced off.
    ASSERT_GE(j.size(), 3u);
    EXPECT_THAT(std::vector<std::string>(j.begin() + 3, j.end()), ElementsAreArray(r.body));
    // The window shows the values as given; it decides by emptiness alone.
    EXPECT_THAT(ui_.fatalLines, ElementsAre(kFatal, r.procedure, r.file, r.index, r.key, r.record, r.extra));
  }
}

// A line written earlier stays at the top, and each later report is appended after it.
TEST_F(ErrorsTest, JournalIsAppendedNeverShortened) {
  AppendErrorJournal("earlier line");
  EXPECT_TRUE(Fatal(1, "A", "", "", "", "", ""));
  EXPECT_TRUE(Fatal(2, "B", "", "", "", "", ""));
  const auto j = Journal();
  // One earlier line plus two entries of six lines each: rule, header, rule, number, procedure and
  // the closing blank; the empty values add nothing.
  ASSERT_EQ(j.size(), 1u + 2 * 6);
  EXPECT_EQ(j[0], "earlier line");
  // j[4] is 1 + 3, the first entry's number line; j[10] is 1 + 6 + 3, the second's.
  EXPECT_EQ(j[4], "Číslo chyby    = 1");
  EXPECT_EQ(j[10], "Číslo chyby    = 2");
}

// An error on the task file lets QIR and QIRini go on, whatever the letter case, extension or
// directory. Any other program or file name ends the program.
TEST_F(ErrorsTest, TaskFileErrorLetsTheSuiteProgramsGoOn) {
  struct Row {
    const char* name;
    std::string program;
    std::string file;
    bool ends;
  } rows[] = {
      {"QIRini in capitals, task file in small letters", "QIRINI.EXE", "C:\\QIR\\qir_task.db", false},
      {"QIR", "qir.exe", "QIR_TASK.DB", false},
      {"QIR without extension", "QIR", "data/Qir_Task.DB", false},
      {"this module", "QIR_BANK", "QIR_TASK.DB", true},
      {"another file", "QIR.EXE", "QIR_TASK.DBF", true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    events_.clear();
    fs::remove(kErrorJournalName);
    // The program name is global; TearDown restores it.
    SetProgramFileName(r.program);
    EXPECT_EQ(Fatal(10, "Put", r.file, "", "", "", ""), r.ends);
    // Two events means log-out plus end; none means neither happened.
    EXPECT_EQ(events_.size(), r.ends ? 2u : 0u);
    // Either way the journal gets seven lines: three header lines, number, procedure, file and the
    // closing blank.
    EXPECT_EQ(Journal().size(), 7u);
  }
}

// A warning shows its title with five empty value slots and its text, journals under the title,
// and returns. A blank or empty text leaves only the closing empty line.
TEST_F(ErrorsTest, WarningIsShownJournalledAndReturns) {
  struct Row {
    const char* name;
    std::string title, text;
    std::vector<std::string> body;
  } rows[] = {
      {"with text",
       "Změna věty",
       "Věta byla změněna jiným uživatelem.\r\nOpakujte akci.",
       {"Věta byla změněna jiným uživatelem.\r\nOpakujte akci.", ""}},
      {"empty text", "Tabulku nelze vytvořit", "", {""}},
      {"blank text", "Tabulku nelze vytvořit", "   ", {""}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    fs::remove(kErrorJournalName);
    ui_.warningLines.clear();
    // Both title and text are passed in windows-1250.
    ReportDataWarning(FromUtf8(r.title), FromUtf8(r.text));
    EXPECT_THAT(ui_.warningLines, ElementsAre(r.title, "", "", "", "", "", r.text));
    // The CR LF inside the text is read back as a line break of its own.
    std::string joined;
    // At least the header block and the closing empty line must be present.
    const auto j = Journal();
    ASSERT_GE(j.size(), 4u);
    EXPECT_THAT(j[1], MatchesRegex(std::string(kHeader) + r.title));
    EXPECT_EQ(j[0], std::string(FromUtf8(j[1]).size(), '*'));
    // LinesOf splits at the CR LF inside the text too, so the body lines are rejoined with CR LF
    // before comparing with the expected body.
    for (std::size_t i = 3; i < j.size(); ++i) joined += (i > 3 ? "\r\n" : "") + j[i];
    std::string expected;
    for (std::size_t i = 0; i < r.body.size(); ++i) expected += (i ? "\r\n" : "") + r.body[i];
    EXPECT_EQ(joined, expected);
  }
  // No row triggered log-out or the viewer.
  EXPECT_TRUE(events_.empty());
}

// The halt logs one error line naming the method, throws tTerminated and runs log-out once.
// "terminated" is not added because the Fatal helper is not used here.
TEST_F(ErrorsTest, MessageHaltShowsLogsOutAndEnds) {
  EXPECT_THROW(Message_Halt("tSoubor.Define"), test::tTerminated);
  EXPECT_EQ(ui_.log, std::vector<std::string>{"CHYBA: CHYBA PROGRAMU - budou vykázány chybné výsledky. | "
                                              "Chyba použití metody [tSoubor.Define] - nutno předefinovat z "
                                              "Message_Halt."});
  EXPECT_EQ(events_.size(), 1u);
}

// A successful append returns 0. With a directory in the journal's place the file cannot be
// opened, and the result is non-zero.
TEST_F(ErrorsTest, AppendErrorJournalReportsItsResult) {
  EXPECT_EQ(AppendErrorJournal(FromUtf8("řádek")), 0);
  EXPECT_EQ(Journal(), std::vector<std::string>{"řádek"});
  fs::remove(kErrorJournalName);
  fs::create_directory(kErrorJournalName);
  EXPECT_NE(AppendErrorJournal("lost"), 0);
}

// The identification row appears only for document files whose key layout is known: UDHL keys with
// a leading kind digit, UDHH keys of any length past the kind, SDHl and FAHL. File names match
// regardless of case. For "202403  FV00012" the row is month/year, then the series without
// padding, then the number: "03/2024 FV/00012".
TEST_F(ErrorsTest, RecordLockFailureNamesTheDocument) {
  const std::string ident = "202403  FV00012";
  struct Row {
    const char* name;
    std::string file, key;
    std::string shown;  // the identification row, empty when none
  } rows[] = {
      {"UDHL with kind", "UDHL2024", "1" + ident, "03/2024 FV/00012"},
      {"UDHL without kind", "UDHL2024", ident, ""},
      {"UDHH any key", "udhh2024", "5" + ident + "XYZ", "03/2024 FV/00012"},
      {"UDHH short key", "UDHH2024", "5202403", ""},
      {"SDHl", "SDHl2024", ident, "03/2024 FV/00012"},
      {"FAHL", "FAHL2024", "202412   112345", "12/2024 1/12345"},
      {"FAHL short key", "FAHL2024", "20241", ""},
      {"code list", "ROZP2024", ident, ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // The notice rows and log are cleared per row; the explanation is the same each time and is
    // checked once after the loop.
    ui_.noticeRows.clear();
    ui_.log.clear();
    // The second argument is the bare file name, the third its full path, the fourth the
    // description in windows-1250.
    ShowRecordLockFailure(r.key, r.file, "/data/2024/" + r.file, FromUtf8("Účetní doklady"));
    std::vector<std::string> expected = {"Klíč | " + r.key};
    // Rows without a shown identification expect no Identifikace line at all.
    if (!r.shown.empty()) expected.push_back("Identifikace | " + r.shown);
    expected.insert(expected.end(), {"Soubor | " + r.file, " | /data/2024/" + r.file, " | Účetní doklady"});
    EXPECT_EQ(ui_.noticeRows, expected);
    EXPECT_EQ(ui_.log, std::vector<std::string>{"UPOZORNĚNÍ: Upozornění: VĚTU NELZE ZAMKNOUT"});
  }
  // The paragraphs of the explanation are separated by CR characters alone.
  EXPECT_THAT(ui_.noticeExplanation,
              MatchesRegex(" Před zahájením Vámi požadované činnosti je nutné zamknout větu,.*\r"
                           "Zámek se nepodařilo nastavit\\..*\r\r3\\. V minulosti.*\r\r"
                           "V případě nejasností kontaktujte distributora programu QIR\\. "));
}

// The printed report goes to WorkDir under a name of ERR_, the day as DDMMYYYY, and _QIR.TXT, and
// is handed to the viewer. Printing again the same day rewrites that file. The object removes the
// file when it is destroyed.
TEST_F(ErrorsTest, PrintedReportLivesWhileTheWindowDoes) {
  fs::create_directory("work");
  // The trailing slash matters: the name is built by appending to WorkDir, as the regex below
  // expects.
  WorkDir = FromUtf8((dir_ / "work").string() + "/");
  // Index and record are empty and the key is blank, which shows that only truly empty values are
  // left out of the printout.
  const std::vector<std::string> window = {FromUtf8(kFatal), "Open", "QIR.DB", "", "   ", "",
                                           "no such table"};
  std::string name;
  {
    tErrorReportPrint print;
    print.FormShow();
    print.BitBtn_TiskClick(window);
    name = print.FileName().str();
    EXPECT_TRUE(
        std::regex_match(name, std::regex(WorkDir.str() + R"(ERR_[0-3][0-9][01][0-9][0-9]{4}_QIR\.TXT)")))
        << name;
    EXPECT_EQ(events_, std::vector<std::string>{"view " + name});

    const auto lines = LinesOf(name);
    const std::string rule(36, '-');
    // Ten lines: rule, title, time stamp, rule, three labelled values, rule, extra text, rule.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], rule);
    EXPECT_EQ(lines[1], kFatal);
    // The time stamp is centred in the 36-character width with six or seven spaces on each side
    // and carries hundredths or thousandths after the seconds.
    EXPECT_THAT(
        lines[2],
        MatchesRegex(R"( {6,7}[ 0-9]{2}\.[ 0-9]{2}\.[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}:[0-9]{2,3} {6,7})"));
    EXPECT_EQ(lines[2].size(), 36u);
    EXPECT_EQ(lines[3], rule);
    EXPECT_EQ(lines[4], "Procedura:     Open");
    EXPECT_EQ(lines[5], "Jméno souboru: QIR.DB");
    EXPECT_EQ(lines[6], "Klíč:             ");  // a blank value still shows its label
    EXPECT_EQ(lines[7], rule);
    EXPECT_EQ(lines[8], "no such table");
    EXPECT_EQ(lines[9], rule);

    // A second print of the day replaces the first.
    print.BitBtn_TiskClick({FromUtf8("Krátký titul"), "", "", "", "", "", ""});
    EXPECT_EQ(print.FileName(), name);
    const auto again = LinesOf(name);
    ASSERT_EQ(again.size(), 7u);
    EXPECT_EQ(again[0], std::string(30, '-'));
    EXPECT_EQ(again[1], "Krátký titul");
    EXPECT_EQ(again[5], "");
  }
  // The object's destruction at the end of the block has deleted the file.
  EXPECT_FALSE(fs::exists(name));
}

// A file printed before FormShow is no longer the object's to remove: FormShow drops the
// remembered name, so FormDestroy leaves the file in place. A one-element window is accepted.
TEST_F(ErrorsTest, ReportFileOfAnEarlierShowingIsForgottenNotErased) {
  tErrorReportPrint print;
  WorkDir = FromUtf8(dir_.string() + "/");
  print.BitBtn_TiskClick({"Titul"});
  const std::string name = print.FileName().str();
  print.FormShow();
  print.FormDestroy();
  EXPECT_TRUE(fs::exists(name));
}

// The report's name once went through a shell: a name with shell characters
// must reach the viewer as one argument and run nothing.
TEST_F(ErrorsTest, ViewerGetsTheFileAsOneArgument) {
  // The empty hook brings back the real viewer start, which is what runs the program below.
  SetFileViewer({});
  fs::create_directory("bin");
  {
    std::ofstream script("bin/xdg-open");
    script << "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" > \"" << (dir_ / "args.tmp").string() << "\"\n"
           << "mv \"" << (dir_ / "args.tmp").string() << "\" \"" << (dir_ / "args.txt").string() << "\"\n";
  }
  // The script must be executable to be found and run through PATH.
  fs::permissions("bin/xdg-open", fs::perms::owner_all);
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", ((dir_ / "bin").string() + ":" + path).c_str(), 1);
  const std::string name = (dir_ / "ERR x; touch pwned $(id).TXT").string();
  const bool started = OpenInViewer(name);
  ::setenv("PATH", path.c_str(), 1);
  // PATH has already been restored, so a failed assertion cannot leave it changed.
  ASSERT_TRUE(started);
  // The viewer runs on its own; this waits up to 500 × 10 ms, five seconds, for its output.
  for (int i = 0; i < 500 && !fs::exists(dir_ / "args.txt"); ++i) ::usleep(10000);
  std::ifstream in(dir_ / "args.txt");
  std::string args;
  std::getline(in, args);
  // Exactly one argument equal to the whole name means the semicolon, $(...) and spaces were not
  // interpreted.
  EXPECT_EQ(args, "1|" + name);
  EXPECT_FALSE(fs::exists("pwned"));
}

// Without a work directory the report name starts with the running executable's directory, read
// from /proc/self/exe. The check is skipped when QIR_PROGRAM_DIR is set, as the skip message says.
TEST_F(ErrorsTest, ReportGoesToTheProgramDirectoryWithoutAWorkDirectory) {
  const std::string program = FromUtf8(fs::read_symlink("/proc/self/exe").parent_path().string()) + "/";
  if (std::getenv("QIR_PROGRAM_DIR")) GTEST_SKIP() << "program directory set from outside";
  EXPECT_EQ(ErrorReportFileName().view().substr(0, program.size()), program);
}

}  // namespace
}  // namespace qir
