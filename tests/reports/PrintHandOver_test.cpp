/*
 * Tests how a text listing or a report-data table is handed to an outside print program: how the
 * argument lists are built, which program is started, and when the handed file is kept or erased.
 * The fake starter records each start as a program path and its arguments, and it can be told to
 * report a failed start. Fake UI logs, scripted message answers and fake export targets stand in
 * for the user. HandOverTest sets up a temporary program directory and work directory.
 * HandOverWithBlockTest stores the output block in the demo's parameter vault. RealProgramTest and
 * DemoPrintTest start a recording shell script in place of the print program.
 */
#include "reports/PrintHandOver.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <thread>

#include "base/Cp1250.h"
#include "records/Paths.h"
#include "reports/TextListing.h"
#include "shell/InstallFiles.h"
#include "shell/Trezor.h"
#include "shell/UserLogin.h"
#include "tests/reports/OutputFakes.h"
#include "tests/reports/ReportTestSupport.h"
#include "tests/shell/ShellWorld.h"
#include "tests/support/FakeUi.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/A_RolMem.h"
#include "ui/ListingPort.h"
#include "ui/ParamStore.h"

namespace qir {
namespace {

namespace fs = std::filesystem;
using test::AnswerMessage;
using test::ReadAll;
using test::tGuiScript;

// The parameter text the arguments make when joined with blanks.
std::string Joined(const std::vector<std::string>& args) {
  // Each argument gets a leading blank, so {"/T", "/D78"} gives " /T /D78" and an empty list gives
  // "". This matches the old single parameter text that the expected strings are written in.
  std::string text;
  for (const std::string& a : args) text += " " + a;
  return text;
}

// A program directory and a work directory of their own for each test.
class HandOverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the X's of the local buffer, and the result is copied into root_ at once.
    // The program directory is published through QIR_PROGRAM_DIR, with overwrite set to 1, and the
    // work directory needs its trailing slash because file names are appended to it directly.
    char tmpl[] = "/tmp/qir-handover-XXXXXX";
    root_ = ::mkdtemp(tmpl);
    fs::create_directories(root_ + "/prog");
    fs::create_directories(root_ + "/prace");
    ::setenv("QIR_PROGRAM_DIR", (root_ + "/prog").c_str(), 1);
    WorkDir = root_ + "/prace/";
    ProgramInstallRecord = TProgramInstallRecord{};
    // The page lengths go both into the install record and into the globals. They come back as
    // /P60 and /L40 in every expected listing argument list.
    InstallPageLengthPortrait = ProgramInstallRecord.MaxFPMRadekPortrait = 60;
    InstallPageLengthLandscape = ProgramInstallRecord.MaxFPMRadekLandScape = 40;
    ModuleDataRecord.NazevFirmy = "Firma s.r.o.";
  }
  // Restores the globals and the environment that SetUp changed, so a later test in the same
  // process starts clean, and then deletes the whole temporary tree.
  void TearDown() override {
    ::unsetenv("QIR_PROGRAM_DIR");
    WorkDir.clear();
    ProgramInstallRecord = TProgramInstallRecord{};
    fs::remove_all(root_);
  }

  // An empty file under the program's name in the program directory.
  void PutProgram(std::string_view name) { std::ofstream(root_ + "/prog/" + std::string(name)); }

  // Writes a listing at a fixed name in the work directory. Binary mode keeps the CRLF line ends
  // byte for byte.
  std::string Listing(std::string_view text = "obsah\r\n") {
    const std::string path = root_ + "/prace/!OP00000001";
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  std::string root_;
  // Both fakes are members, so they live for the whole test. RealProgramTest puts &starter_ back
  // as the starter in its TearDown.
  test::tFakeUi ui_;
  test::tFakeStarter starter_;
};

TEST_F(HandOverTest, ArgumentListsReadAsTheParameterTexts) {
  // The default listing block gives /Z100 and a trailing /M. The second block, with AddMaximize 0
  // and Zoom 75, gives /Z75 and no /M, so its list has 8 entries instead of 9.
  const CommonOutputSettings none = DefaultListingSettings();
  CommonOutputSettings block;
  block.AddMaximize = 0;
  block.Zoom = 75;
  const std::string longCaption(255, 'c');
  const std::string longFile = "/w/" + std::string(250, 'f');
  struct tCase {
    const char* name;
    std::vector<std::string> args;
    std::string text;
    std::size_t count;
  };
  // The cases show several rules. Values are trimmed. A report directory has backslashes turned
  // into slashes and gets one trailing slash, while an empty one stays "". For the print manager,
  // code page 3 gives "L", 2 gives "K" and any other value gives "0".
  const tCase cases[] = {
      {"no block", PrintProgramArguments(78, 60, 40, "/w/!OP1", "/rep", "", none),
       " /T /D78 /P60 /L40 /N/w/!OP1 /C\"\" /K\"/rep/\" /Z100 /M", 9},
      {"values trimmed, separator kept",
       PrintProgramArguments(132, 0, 0, " /w/!OP1 ", " /rep/ ", " Opis ", none),
       " /T /D132 /P0 /L0 /N/w/!OP1 /C\"Opis\" /K\"/rep/\" /Z100 /M", 9},
      {"empty report directory", PrintProgramArguments(78, 60, 40, "/w/!OP1", "", "", none),
       " /T /D78 /P60 /L40 /N/w/!OP1 /C\"\" /K\"\" /Z100 /M", 9},
      {"stored directory with backslashes", PrintProgramArguments(78, 60, 40, "/w/!OP1", "C:\\QIR\\SESTAVY", "", none),
       " /T /D78 /P60 /L40 /N/w/!OP1 /C\"\" /K\"C:/QIR/SESTAVY/\" /Z100 /M", 9},
      {"block without /M", PrintProgramArguments(78, 60, 40, "/w/!OP1", "", "", block),
       " /T /D78 /P60 /L40 /N/w/!OP1 /C\"\" /K\"\" /Z75", 8},
      {"print manager, 852", PrintManagerArguments(" /w/!OP1 ", 3, 132), " /w/!OP1 L 132 /WIN", 4},
      {"print manager, Kamenický", PrintManagerArguments("/w/!OP1", 2, 78), " /w/!OP1 K 78 /WIN", 4},
      {"print manager, other code page", PrintManagerArguments("/w/!OP1", 7, 78), " /w/!OP1 0 78 /WIN", 4},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Joined(c.args), c.text);
    // The count shows that each switch is a separate argument, not one text with blanks inside.
    EXPECT_EQ(c.args.size(), c.count);
  }

  // The old parameter text was cut at 255 characters, and a quote in a value
  // made the rest of the line into switches of its own.
  const auto longArgs = PrintProgramArguments(78, 60, 40, longFile, "", longCaption, none);
  // A 250-character file name and a 255-character caption come back whole, and /M still ends the
  // list.
  EXPECT_EQ(longArgs[4], "/N" + longFile);
  EXPECT_EQ(longArgs[5], "/C\"" + longCaption + "\"");
  EXPECT_EQ(longArgs.back(), "/M");
  // A caption with quotes and an embedded "/Nsoubor" stays inside its own /C argument. The list
  // keeps 9 entries, and /N at index 4 still names the real file.
  const auto quoted = PrintProgramArguments(78, 60, 40, "/w/!OP1", "", "a\" /Nsoubor \"b", none);
  ASSERT_EQ(quoted.size(), 9u);
  EXPECT_EQ(quoted[4], "/N/w/!OP1");
  EXPECT_EQ(quoted[5], "/C\"a\" /Nsoubor \"b\"");
}

TEST_F(HandOverTest, ReportDataArgumentsCarryTheHeadingValuesAndTheIndex) {
  std::array<Str, 15> headings;
  // Each heading is padded with blanks to show that it is trimmed. The third heading is an encoded
  // non-ASCII value, which is compared byte for byte.
  for (std::size_t n = 0; n < headings.size(); ++n) headings[n] = " h" + std::to_string(n + 1) + " ";
  headings[2] = "Kč"_w;
  // For report data, /K carries the trimmed template name, with no slash added. Heading n is sent
  // as /n"value" in order from /1 to /15.
  std::string expected = " /N/w/!PJ1 /C\"Kniha\" /K\"tpl.pts\" /Z64";
  for (int n = 1; n <= 15; ++n) expected += " /" + std::to_string(n) + "\"" + (n == 3 ? std::string("Kč"_w) : "h" + std::to_string(n)) + "\"";
  const CommonOutputSettings none = DefaultReportDataSettings();
  struct tCase {
    const char* name;
    std::string index;
    std::string tail;
  };
  // An empty index leaves out /I. An index made only of blanks trims to "", but it still produces
  // /I"".
  const tCase cases[] = {
      {"no index", "", ""},
      {"an index", " KLIC ", " /I\"KLIC\""},
      {"an index of blanks still names the switch", "   ", " /I\"\""},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Joined(ReportDataArguments("/w/!PJ1", " tpl.pts ", "Kniha", c.index, none, headings)), expected + c.tail);
  }
  CommonOutputSettings block;
  block.AddMaximize = 1;
  block.Zoom = 90;
  // With AddMaximize 1, /M comes right after /Z90 and before the headings. That gives /N, /C, /K,
  // /Z, /M and 15 headings, 20 arguments, because the empty index adds nothing.
  const auto args = ReportDataArguments("/w/!PJ1", "", "", "", block, headings);
  EXPECT_EQ(args[3], "/Z90");
  EXPECT_EQ(args[4], "/M");
  EXPECT_EQ(args.size(), 20u);
}

TEST_F(HandOverTest, HeadingValuesComeFromTheInstallationAndTheUser) {
  ModuleDataRecord.AdresaFirmy = "Hlavní 1"_w;
  ModuleDataRecord.Text_Preview = "NÁHLED"_w;
  ProgramInstallRecord.ZnakMeny = "Kč"_w;
  CurrentUserRecord.Vystavil = "Jan Novák"_w;
  CurrentUserRecord.Mail = "jan@firma.cz";
  // The checked slots are 0 (company name), 1 (address), 2 (currency sign), 3 (user's issuer
  // name), 13 (user's mail) and 14 (preview text).
  const auto h = ReportHeadingValues();
  EXPECT_EQ(ToUtf8(h[0]), "Firma s.r.o.");
  EXPECT_EQ(ToUtf8(h[1]), "Hlavní 1");
  EXPECT_EQ(ToUtf8(h[2]), "Kč");
  EXPECT_EQ(ToUtf8(h[3]), "Jan Novák");
  EXPECT_EQ(ToUtf8(h[13]), "jan@firma.cz");
  EXPECT_EQ(ToUtf8(h[14]), "NÁHLED");
  // TearDown does not reset these records, so this test resets them itself.
  CurrentUserRecord = TUserInstallRecord{};
  ModuleDataRecord = TDataInstallRecord{};
}

TEST_F(HandOverTest, ListingGoesToThePrintProgramOfTheProgramDirectory) {
  PutProgram(kPrintProgramName);
  const std::string file = Listing();
  // With the program file present, the start goes to the program directory's print program, with
  // the default block's /Z100 /M.
  HandOverListing(78, 60, 40, file, "", "", "");
  ASSERT_EQ(starter_.calls.size(), 1u);
  EXPECT_EQ(starter_.calls[0].program, root_ + "/prog/Qir_Tisk.exe");
  EXPECT_EQ(Joined(starter_.calls[0].args), " /T /D78 /P60 /L40 /N" + file + " /C\"\" /K\"\" /Z100 /M");
  // After a successful start the listing is left in place, because the started program still has
  // to read it.
  EXPECT_TRUE(fs::exists(file)) << "the listing is the print program's now";

  // A program that does not start leaves the listing to nobody.
  starter_.result = false;
  HandOverListing(78, 60, 40, file, "", "", "");
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(HandOverTest, MissingProgramsAreNamedAndTheFilesErased) {
  {
    // No program file is put in place here. The listing message is one line, while the report-data
    // message below splits its text with two carriage returns.
    const std::string file = Listing();
    tGuiScript script;
    AnswerMessage(script, "Neexistuje tiskový modul [Qir_Tisk.exe]. Funkci tisku nelze provést.");
    HandOverListing(78, 60, 40, file, "", "", "");
    EXPECT_EQ(script.Pending(), 0u);
    EXPECT_FALSE(fs::exists(file));
  }
  {
    // The table of report data: its data file, index files and memo.
    const std::string table = root_ + "/prace/!PJ00000001";
    // A report-data table is made of its data file, its index files and its memo. All five are
    // erased when the print program is missing.
    for (const char* ext : {".DB", ".PX", ".XG0", ".YG8", ".MB"}) std::ofstream(table + ext);
    tGuiScript script;
    AnswerMessage(script, "Neexistuje tiskový modul [Qir_Tisk.exe].\r\rFunkci tisku nelze provést.");
    HandOverReportData(table, "", "", "");
    EXPECT_EQ(script.Pending(), 0u);
    for (const char* ext : {".DB", ".PX", ".XG0", ".YG8", ".MB"}) EXPECT_FALSE(fs::exists(table + ext)) << ext;
  }
  // Neither case reaches the starter, because the missing program is noticed first.
  EXPECT_TRUE(starter_.calls.empty());
}

class HandOverWithBlockTest : public test::tShellWorld {
 protected:
  void SetUp() override {
    tShellWorld::SetUp();
    CurrentUserName = "SPRAVCE";
    // The parameter vault must open, because Store and LoadCommonOutputSettings read and write the
    // output block in it.
    ASSERT_TRUE(OpenVault(ParameterVault, kParameterVault));
  }
  void TearDown() override {
    CurrentUserName.clear();
    tShellWorld::TearDown();
  }
  void Store(const CommonOutputSettings& settings) {
    // Saves block 20/2 with StationNumber set to 0 for the length of the call, then restores the
    // caller's station number.
    const std::uint16_t station = StationNumber;
    StationNumber = 0;
    VaultSaveParams(20, 2, &settings, sizeof settings);
    StationNumber = station;
  }
  std::string Listing() {
    // Uses a different name from HandOverTest::Listing and places it in the demo's work directory.
    const std::string path = NativePath(demo_.WorkDir) + "!OP00000002";
    std::ofstream(path, std::ios::binary) << "x\r\n";
    return path;
  }
  test::tFakeStarter starter_;
};

TEST_F(HandOverWithBlockTest, TheDemoSendsListingsToThePrintProgram) {
  CommonOutputSettings settings;
  // The demo's stored block sends output to the print program, maximized, at 100 %.
  ASSERT_TRUE(LoadCommonOutputSettings(settings));
  EXPECT_EQ(settings.OutputKind, kOutputPrintProgram);
  EXPECT_EQ(settings.AddMaximize, 1);
  EXPECT_EQ(settings.Zoom, 100);
}

TEST_F(HandOverWithBlockTest, TheBlockChoosesTheManagerAndItsProgramMustExist) {
  CommonOutputSettings settings;
  settings.OutputKind = kOutputPrintManager;
  Store(settings);
  // Code page 3 is the one that the argument test maps to "L".
  ProgramInstallRecord.CsKod_PrManDos = 3;
  std::ofstream(NativePath(demo_.ProgramDir) + "Qir_PrMa.exe");
  const std::string file = Listing();
  HandOverListing(132, 0, 0, file, "", "", "");
  ASSERT_EQ(starter_.calls.size(), 1u);
  // The manager's argument list starts with the listing path itself, not with /N.
  EXPECT_EQ(Joined(starter_.calls[0].args), " " + file + " L 132 /WIN");
  EXPECT_TRUE(fs::exists(file));

  // Without the manager program, an error is logged in place of a start. The listing is erased and
  // the start count stays at 1.
  fs::remove(NativePath(demo_.ProgramDir) + "Qir_PrMa.exe");
  HandOverListing(132, 0, 0, file, "", "", "");
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_EQ(ui.log[0], "CHYBA: Neexistuje program Qir_PrMa.exe.\x0E\x0E" "Funkce nebude provedena.");
  EXPECT_FALSE(fs::exists(file)) << "left open by the old rules: erased as in the print program's branch";
  EXPECT_EQ(starter_.calls.size(), 1u);
}

TEST_F(HandOverWithBlockTest, EveryExportKindTakesTheListingAndErasesIt) {
  const std::string out = NativePath(demo_.WorkDir);
  test::tFakeSaveDialog dialog;
  test::tFakeOpener opener;
  test::tFakeSheetWriter sheet;
  struct tCase {
    const char* name;
    std::uint8_t kind;
    std::string saveAs;  // the save dialog's answer
    std::string message;  // a plain message to answer
    std::function<void()> check;
  };
  // Each export kind reads the listing itself instead of starting a program. Only the HTML kind
  // raises a confirmation that must be answered. Kind 9 matches no output and only erases the
  // file.
  const tCase cases[] = {
      {"text file", kOutputTextFile, out + "vystup.txt", "",
       [&] { EXPECT_EQ(ReadAll(out + "vystup.txt"), "x\r\n"); }},
      {"word processor", kOutputWordProcessor, "", "",
       [&] {
         ASSERT_EQ(opener.opened.size(), 1u);
         EXPECT_TRUE(opener.opened[0].ends_with(".txt"));
       }},
      {"spreadsheet", kOutputSpreadsheet, "", "",
       [&] { EXPECT_EQ(sheet.rows, std::vector<std::string>{"x"}); }},
      {"HTML saved", kOutputHtml, out + "vystup.htm", "Soubor byl uložen.",
       [&] { EXPECT_NE(ReadAll(out + "vystup.htm").find("<HTML>"), std::string::npos); }},
      {"a kind no output has", 9, "", "", [] {}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    CommonOutputSettings settings;
    settings.OutputKind = c.kind;
    // The same code page and HTML mode go into every case's block, so only OutputKind differs
    // between cases.
    settings.TextCodePage = 9;
    settings.HtmlMode = 2;
    Store(settings);
    // One save-dialog answer per case. An empty answer is given where the kind does not ask for a
    // file name.
    dialog.answers = {c.saveAs};
    const std::string file = Listing();
    tGuiScript script;
    // The script expects the message and answers it with Return, and Pending() == 0 confirms the
    // message was shown.
    if (!c.message.empty()) script.Expect(c.message).Key(Qt::Key_Return);
    HandOverListing(78, 60, 40, file, "", "", "");
    EXPECT_EQ(script.Pending(), 0u);
    c.check();
    EXPECT_FALSE(fs::exists(file)) << "the listing goes once exported";
  }
  EXPECT_TRUE(starter_.calls.empty());
  // Cleans up files that the exports kept for the run, after all cases are done.
  EraseFilesKeptForRun();
}

TEST_F(HandOverWithBlockTest, ReportDataTakeZoomAndMaximizeOfTheBlock) {
  std::ofstream(NativePath(demo_.ProgramDir) + "Qir_Tisk.exe");
  // The demo block's zoom and maximize show up as arguments 3 and 4, right after /N, /C and /K.
  HandOverReportData("/w/!PJ1", "", "", "");  // the demo's block: /Z 100 and /M
  ASSERT_EQ(starter_.calls.size(), 1u);
  EXPECT_EQ(starter_.calls[0].args[3], "/Z100");
  EXPECT_EQ(starter_.calls[0].args[4], "/M");
}

// ---------------------------------------------------------------------------
// Through a real program

// A print program of the test: it writes its arguments, one a line, and a
// copy of the listing it was given, beside itself.
void WriteRecordingProgram(const std::string& path) {
  // The script copies the listing named by its fifth argument, with /N stripped from the front,
  // before it writes args.txt. The argument lines go to a temporary file that is then renamed, so
  // args.txt only appears complete, and the copy already exists when it does.
  std::ofstream out(path);
  out << "#!/bin/sh\n"
         "dir=$(dirname \"$0\")\n"
         "f=$5\n"
         "cp \"${f#/N}\" \"$dir/listing.copy\"\n"
         "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$dir/args.tmp\"\n"
         "mv \"$dir/args.tmp\" \"$dir/args.txt\"\n";
  out.close();
  // owner_all includes execute permission, so the script can be started as a program.
  fs::permissions(path, fs::perms::owner_all);
}

// Polls every 20 ms for up to 10 seconds and returns whether the file exists at the end. The
// started program runs on its own, so the test has to wait for it.
bool WaitForFile(const std::string& path) {
  QElapsedTimer timer;
  timer.start();
  while (!fs::exists(path) && timer.elapsed() < 10000) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return fs::exists(path);
}

// getline splits on '\n'. A last line without a newline is still kept, and no empty entry is added
// after a final newline.
std::vector<std::string> LinesOfFile(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream in(ReadAll(path));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class RealProgramTest : public HandOverTest {
 protected:
  void SetUp() override {
    HandOverTest::SetUp();
    // Puts back the starter that the fake replaced, so the script is really started. TearDown
    // reinstates the fake before the base teardown.
    SetProgramStarter(starter_.previous);  // the real start
    WriteRecordingProgram(root_ + "/prog/Qir_Tisk.exe");
  }
  void TearDown() override {
    SetProgramStarter(&starter_);
    HandOverTest::TearDown();
  }
};

TEST_F(RealProgramTest, ThePrintProgramGetsExactlyTheListAndTheWholeListing) {
  Str file;
  {
    auto listing = TTextListingFile::Init();
    ASSERT_TRUE(listing);
    listing->InitFields();
    listing->Title1 = "Seznam \"A\" & <B>"_w;
    listing->PageHeader(true);
    // 2000 lines and a title with quotes, an ampersand and angle brackets check that the whole
    // listing, special characters included, is handed over.
    for (int i = 0; i < 2000; ++i) listing->WriteLine("řádek "_w + Str(std::to_string(i)));
    file = listing->FileName;
    // HandedOver becomes true once the start has been made.
    listing->Print();  // closes the file before it leaves
    EXPECT_TRUE(listing->HandedOver);
  }  // Done
  ASSERT_TRUE(WaitForFile(root_ + "/prog/args.txt"));
  const std::string native = NativePath(file);
  EXPECT_EQ(LinesOfFile(root_ + "/prog/args.txt"),
            (std::vector<std::string>{"/T", "/D78", "/P60", "/L40", "/N" + native, "/C\"\"", "/K\"\"", "/Z100", "/M"}));
  EXPECT_TRUE(fs::exists(native)) << "the listing stays for the print program";
  // The script's copy matches the file byte for byte, and the last line is present. So the listing
  // was fully written before the program read it.
  EXPECT_EQ(ReadAll(root_ + "/prog/listing.copy"), ReadAll(native));
  EXPECT_NE(ReadAll(native).find(std::string("řádek 1999\r\n"_w)), std::string::npos);
}

// A listing that lost lines to a full disk printed as if it were whole.
TEST_F(HandOverTest, ListingThatLostLinesIsNotHandedOver) {
  PutProgram(kPrintProgramName);
  auto listing = TTextListingFile::Init();
  ASSERT_TRUE(listing);
  listing->InitFields();
  {
    // 400 lines of 70 characters are well over 28 000 bytes, far past the 4096-byte limit held
    // while `full` is in scope, so the later writes fail.
    test::tFileSizeLimit full(4096);
    for (int i = 0; i < 400; ++i) listing->WriteLine(std::string(70, 'x'));
    listing->CloseFile();
  }
  const Str file = listing->FileName;
  // Print refuses a listing with missing lines. It starts nothing, logs one error naming the file
  // and erases the file.
  listing->Print();
  EXPECT_FALSE(listing->HandedOver);
  EXPECT_TRUE(starter_.calls.empty());
  ASSERT_EQ(ui_.log.size(), 1u);
  EXPECT_EQ(ui_.log[0], "CHYBA: Sestavu nelze předat k tisku: při zápisu do souboru [" + ToUtf8(file) +
                            "] došlo k chybě a část řádků chybí.");
  EXPECT_FALSE(FileExists(file));
}

// ---------------------------------------------------------------------------
// End to end on the demo installation

class DemoPrintTest : public test::tShellWorld {
 protected:
  void SetUp() override {
    tShellWorld::SetUp();
    CurrentUserName = "SPRAVCE";
    // The vault, page lengths and company name set the values that the recorded arguments and the
    // listing header are checked against.
    ASSERT_TRUE(OpenVault(ParameterVault, kParameterVault));
    ProgramInstallRecord.MaxFPMRadekPortrait = InstallPageLengthPortrait = 60;
    ProgramInstallRecord.MaxFPMRadekLandScape = InstallPageLengthLandscape = 40;
    ModuleDataRecord.NazevFirmy = "Demo firma s.r.o.";
    // Installs the text-listing factory. TearDown clears it again with an empty factory.
    InstallTextListing();
  }
  void TearDown() override {
    SetTextListingFactory({});
    CurrentUserName.clear();
    tShellWorld::TearDown();
  }
};

class tFormatLines : public TRolMem {
 public:
  bool OpenSource() override { return true; }
  void NextLine(int n, Str& line) override {
    static const char* kLines[] = {" 0800/0 Česká spořitelna - výpisy GPC", " 0800/9S Česká spořitelna - středník"};
    line = n <= 2 ? Str(FromUtf8(kLines[n - 1])) : Str();
  }
};

TEST_F(DemoPrintTest, F4OfAListWindowHandsItsListingToThePrintProgram) {
  const std::string programDir = NativePath(demo_.ProgramDir);
  WriteRecordingProgram(programDir + "Qir_Tisk.exe");
  tFormatLines list;
  ASSERT_TRUE(list.Init(70, 11, " Výběr bankovního ústavu "_w, " Banka    Název bankovního ústavu"_w, 0));
  tGuiScript script;
  // F4 prints the list window, and Escape then closes it.
  script.Key(Qt::Key_F4).Key(Qt::Key_Escape);
  list.Execute();
  list.Done();
  EXPECT_EQ(script.Pending(), 0u);
  ASSERT_TRUE(WaitForFile(programDir + "args.txt"));
  const auto args = LinesOfFile(programDir + "args.txt");
  ASSERT_EQ(args.size(), 9u);
  EXPECT_EQ(args[0], "/T");
  EXPECT_EQ(args[1], "/D78");
  EXPECT_EQ(args[2], "/P60");
  EXPECT_EQ(args[3], "/L40");
  // rfind(..., 0) == 0 is a prefix test. The file name is generated, so only its directory and the
  // "!OP" start can be checked.
  EXPECT_EQ(args[4].rfind("/N" + NativePath(demo_.WorkDir) + "!OP", 0), 0u) << args[4];
  EXPECT_EQ(args[5], "/C\"\"");
  EXPECT_EQ(args[6], "/K\"\"");
  EXPECT_EQ(args[7], "/Z100");
  EXPECT_EQ(args[8], "/M");
  const std::string copy = ReadAll(programDir + "listing.copy");
  // The copy contains the header's company name and the list's second line, so the list window's
  // whole contents went into the listing.
  EXPECT_NE(copy.find(FromUtf8("Demo firma s.r.o.")), std::string::npos);
  EXPECT_NE(copy.find(FromUtf8(" 0800/9S Česká spořitelna - středník")), std::string::npos);
  EXPECT_TRUE(ui.log.empty()) << ui.log.front();
}

}  // namespace
}  // namespace qir
