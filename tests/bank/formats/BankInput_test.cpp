/*
 * Checks the low-level bank input routines on files written by WriteFixture: ReadBankFileLine into
 * a fixed tBankLineBuffer, CopyBS slices of that buffer, ReadTextLine with its 255-character
 * lines, ReadWholeLine paired with AtTextEnd, and AskBankInputFile through a replaced file
 * chooser. Line ends, character 26, overlong lines and buffer bounds are pinned down case by case,
 * with messages collected by tFakeUi.
 */
#include "bank/formats/BankInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bank/formats/BankParams.h"
#include "tests/bank/formats/ReaderFixture.h"

QIR_FILE_ENVIRONMENT(qir::test::NewReaderWorld());

namespace qir {
namespace {

using test::tFakeUi;
using test::WriteFixture;

// First n bytes of the buffer as a string, n being the length ReadBankFileLine returned.
std::string Text(const tBankLineBuffer& b, int n) {
  return std::string(reinterpret_cast<const char*>(b.data()), n);
}

// Every line ReadBankFileLine gives for the file, until its end.
std::vector<std::string> LongLines(const std::string& bytes) {
  tBankInputFile file;
  EXPECT_TRUE(file.Open(WriteFixture("long.txt", bytes)));
  auto buffer = std::make_unique<tBankLineBuffer>();
  std::vector<std::string> lines;
  while (!file.Eof()) lines.push_back(Text(*buffer, ReadBankFileLine(file, *buffer)));
  return lines;
}

// A lone CR vanishes ("a\rb" becomes "ab"), yet in CR CR LF one CR stays; character 26 ends a line
// without being stored, and a last line with no end is still returned.
TEST(ReadBankFileLine, LineEnds) {
  struct tCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const tCase cases[] = {
      {"CR LF", "ab\r\ncd\r\n", {"ab", "cd"}},
      // A bare LF was kept in the line, so LF-only files came as one line.
      {"LF only", "ab\ncd\n", {"ab", "cd"}},
      {"no end after the last line", "ab\r\ncd", {"ab", "cd"}},
      {"a lone CR is dropped", "a\rb\r\n", {"ab"}},
      {"CR CR LF keeps the second CR", "a\r\r\n", {"a\r"}},
      {"character 26 ends the line unstored",
       "ab\x1a"
       "cd\r\n",
       {"ab", "cd"}},
      {"an empty line", "\r\n\r\nx", {"", "", "x"}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // tFakeUi collects messages, and none of these inputs may log one.
    tFakeUi ui;
    EXPECT_EQ(LongLines(c.bytes), c.lines);
    EXPECT_TRUE(ui.log.empty());
  }
}

// A line of exactly kBankLineSize characters is read whole and logs nothing.
TEST(ReadBankFileLine, LongLines) {
  tFakeUi ui;
  const std::string full(kBankLineSize, 'x');
  EXPECT_EQ(LongLines(full + "\r\nab\r\n"), (std::vector<std::string>{full, "ab"}));
  EXPECT_TRUE(ui.log.empty());

  // One character more: reported, dropped, and the rest of the line follows.
  EXPECT_EQ(LongLines(full + "yz\r\nab\r\n"), (std::vector<std::string>{full, "z", "ab"}));
  // With one character too many, 'y' is the dropped one and 'z' comes back as a line of its own.
  EXPECT_EQ(ui.log, std::vector<std::string>{"CHYBA: Příliš dlouhý záznam. | Funcke bude chybná."});
}

// After a 3-character line every later buffer position reads as 255, even those the 'q' fill had
// set; CopyBS counts from 1, so start 2 with length 4 gives "bc" and two 255s.
TEST(ReadBankFileLine, PositionsAfterTheLineHoldCharacter255) {
  tFakeUi ui;
  tBankInputFile file;
  ASSERT_TRUE(file.Open(WriteFixture("short.txt", "abc\r\n")));
  auto buffer = std::make_unique<tBankLineBuffer>();
  buffer->fill('q');
  EXPECT_EQ(ReadBankFileLine(file, *buffer), 3);
  EXPECT_EQ(CopyBS(*buffer, 2, 4), "bc\xff\xff");
  EXPECT_EQ(CopyBS(*buffer, 9000, 3), "\xff\xff\xff");
}

// CopyBS takes a 1-based start and caps the length at 255. These cases assume kBankLineSize is
// 10000: start 9998 with length 3 ends on the last byte and a zero length at 10000 is allowed, but
// start 0, start 10001 or an end past 10000 return an empty string and log one message.
TEST(CopyBS, Bounds) {
  auto buffer = std::make_unique<tBankLineBuffer>();
  for (int i = 0; i < kBankLineSize; ++i) (*buffer)[i] = static_cast<unsigned char>('0' + i % 10);
  const std::string start =
      "CHYBA: Chyba při použití funkce CopyBS - počátek řetězce mimo buffer; | Výsledek může být chybný.";
  const std::string end =
      "CHYBA: Chyba při použití funkce CopyBS - konec řetězce mimo buffer; | Výsledek může být chybný.";
  struct tCase {
    const char* name;
    std::uint16_t start, length;
    std::string result, message;
  };
  const tCase cases[] = {
      {"inside", 1, 3, "012", ""},
      {"the last characters", 9998, 3, "789", ""},
      {"nothing", 10000, 0, "", ""},
      {"at most 255", 1, 300, std::string(Text(*buffer, 255)), ""},
      {"start 0", 0, 3, "", start},
      {"start 10001", 10001, 1, "", start},
      {"end past the buffer", 9995, 10, "", end},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    tFakeUi ui;
    EXPECT_EQ(CopyBS(*buffer, c.start, c.length).str(), c.result);
    EXPECT_EQ(ui.log, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
  }
}

// ReadTextLine keeps 255 characters of a longer line and skips the rest, even far past the
// read-ahead buffer; a lone CR stays as data, character 26 ends the whole file, an empty file
// gives no line, and the file must not end in a failed state.
TEST(ReadTextLine, Lines) {
  const std::string long300(300, 'x');
  struct tCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const tCase cases[] = {
      {"CR LF and LF", "a\r\nb\nc", {"a", "b", "c"}},
      {"empty lines count", "\r\n\na\r\n\r\n", {"", "", "a", ""}},
      {"a lone CR is data", "a\rb\n", {"a\rb"}},
      {"a long line is cut, the next one intact", long300 + "\r\nb\r\n", {std::string(255, 'x'), "b"}},
      {"a full line and its CR", std::string(255, 'x') + "\r\n", {std::string(255, 'x')}},
      {"a line past the read-ahead buffer", std::string(70000, 'x') + "\r\nb", {std::string(255, 'x'), "b"}},
      {"character 26 ends the file",
       "a\r\n\x1a"
       "b\r\n",
       {"a"}},
      {"character 26 at the end of a line", "a\x1a", {"a"}},
      {"empty file", "", {}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    tBankInputFile file;
    ASSERT_TRUE(file.Open(WriteFixture("text.txt", c.bytes)));
    std::vector<std::string> lines;
    Str line;
    while (ReadTextLine(file, line)) lines.push_back(line.str());
    EXPECT_EQ(lines, c.lines);
    EXPECT_FALSE(file.Failed());
  }
}

// ReadWholeLine has no length limit. Without dropEofMarks character 26 ends the file; with it
// every character 26 is removed, so "b\r\x1a\n" still ends on CR LF and a line of only character
// 26 becomes blank. NUL and 255 pass through as data.
TEST(ReadWholeLine, Lines) {
  struct tCase {
    const char* name;
    std::string bytes;
    bool dropEofMarks;
    std::vector<std::string> lines;
  };
  const tCase cases[] = {
      {"CR LF, LF and a last line without an end", "a\r\nb\nc", false, {"a", "b", "c"}},
      {"a line past the read-ahead buffer is whole", std::string(70000, 'x') + "\r\nb", false,
       {std::string(70000, 'x'), "b"}},
      {"a lone CR is data: CR-only ends make one line", "a\rb\r", false, {"a\rb"}},
      {"character 26 ends the file", "a\r\nb\x1a" "c\r\nd", false, {"a", "b"}},
      {"character 26 first", "\x1a" "a", false, {}},
      {"characters 26 dropped", "\x1a" "a\x1a\r\n\x1a\x1a" "b\r\x1a\n\x1a", true, {"a", "b"}},
      {"a line of characters 26 only is blank", "a\n\x1a\nb", true, {"a", "", "b"}},
      {"NUL and 255 are data", std::string("a\0\xff", 3), false, {std::string("a\0\xff", 3)}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    tBankInputFile file;
    ASSERT_TRUE(file.Open(WriteFixture("whole.txt", c.bytes)));
    std::vector<std::string> lines;
    std::string line;
    // AtTextEnd decides whether another line exists; once it reports the end, ReadWholeLine must
    // return false.
    while (!AtTextEnd(file, c.dropEofMarks)) {
      ASSERT_TRUE(ReadWholeLine(file, line, c.dropEofMarks));
      lines.push_back(line);
    }
    EXPECT_FALSE(ReadWholeLine(file, line, c.dropEofMarks));
    EXPECT_EQ(lines, c.lines);
  }
}

// Replaces the file chooser so the dialog request is captured and answer is returned, an empty
// answer meaning cancel; TearDown installs an empty chooser again.
class AskBankInputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetBankFileChooser([this](const tBankFileRequest& r, std::string& chosen) {
      request = r;
      chosen = answer;
      return !answer.empty();
    });
  }
  void TearDown() override { SetBankFileChooser({}); }
  // The block holds the input-file parameter only when a preset is given.
  bool Ask(const std::string& preset) {
    TBankParamBlock block;
    if (!preset.empty()) block.Lines.push_back("\"" + std::string(kParamInputFile) + "\" \"" + preset + "\"");
    return AskBankInputFile(fileName, block, kParamInputFile);
  }
  tFakeUi ui;
  std::string answer;
  tBankFileRequest request;
  ShortStr<79> fileName;
};

// The preset splits into directory and file name, the directory's backslashes becoming slashes; a
// name with wildcards also becomes the filter.
TEST_F(AskBankInputFileTest, PresetShapesTheDialog) {
  struct tCase {
    const char* name;
    std::string preset, dir, file, filter;
  };
  const tCase cases[] = {
      {"no parameter", "", "", "", ""},
      {"directory and name", "C:\\BANKA\\vypis.gpc", "C:/BANKA/", "vypis.gpc", ""},
      {"a mask filters", "/data/banka/*.gp?", "/data/banka/", "*.gp?", "*.gp?"},
      {"a name alone", "vypis.txt", "", "vypis.txt", ""},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(Ask(c.preset));
    EXPECT_EQ(request.Title, "Zadejte vstupní soubor z banky"_w);
    EXPECT_EQ(request.Directory, c.dir);
    EXPECT_EQ(request.FileName, c.file);
    EXPECT_EQ(request.Filter, c.filter);
    // Cancelled: the preset stays in the name.
    EXPECT_EQ(fileName, c.preset);
  }
  EXPECT_TRUE(ui.log.empty());
}

TEST_F(AskBankInputFileTest, ChosenFileComesBackAsAFullPath) {
  // A relative answer comes back joined to tTempWorld::root.
  answer = "relativni.gpc";
  ASSERT_TRUE(Ask("*.gpc"));
  EXPECT_EQ(fileName, test::tTempWorld::root + "/relativni.gpc");
}

// A path longer than the name's 79 characters was cut into another path.
TEST_F(AskBankInputFileTest, TooLongPathIsRefused) {
  // A 90-character directory makes the path longer than the 79-character name, so it is refused
  // with one message quoting it.
  answer = "/" + std::string(90, 'a') + "/vypis.gpc";
  EXPECT_FALSE(Ask(""));
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_EQ(ui.log[0], "CHYBA: Cesta je delší než 79 znaků a nelze ji použít: | " + answer);
}

}  // namespace
}  // namespace qir
