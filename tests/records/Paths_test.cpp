/*
 * Tests the path and file helpers. These cover existence checks, erasing, renaming without
 * replacing, replacing a file only while it is the one agreed to, and searching with an attribute
 * mask. They also cover date stamps, free disk space, path expansion with its 255-character limit,
 * separators, name splitting, table file extensions, temporary names, and the working directory
 * read from QIR.CFG. PathsTest runs each test in a fresh temporary directory made current, and
 * clears WorkDir and the temporary-name digit source around it, so tests do not see each other's
 * files or settings. Messages the code shows are collected in the fake UI's log, which tests
 * compare.
 */
#include "records/Paths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "base/Cp1250.h"
#include "tests/support/FakeUi.h"

namespace qir {
namespace {

namespace fs = std::filesystem;

// Each test runs in a fresh directory of its own, made current.
class PathsTest : public ::testing::Test {
 protected:
  // The previous current directory is saved so TearDown can step out of the test directory before
  // removing it.
  void SetUp() override {
    previous_ = fs::current_path();
    std::string tmpl = (fs::temp_directory_path() / "qirpathsXXXXXX").string();
    // mkdtemp fills in the XXXXXX in place and creates the directory, so the template must be
    // writable storage; nullptr means nothing was made.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    fs::current_path(dir_);
    // WorkDir is global to the path layer; clearing it keeps a value from an earlier test out of
    // this one.
    WorkDir.clear();
  }
  void TearDown() override {
    // An empty function replaces any digit source a test installed.
    SetTempNameDigits({});
    WorkDir.clear();
    fs::current_path(previous_);
    std::error_code ec;
    // Owner rights on the directory are added back before remove_all. The error_code overloads
    // report into ec instead of throwing out of TearDown.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  static void Touch(const fs::path& p, std::string_view content = "x") {
    // Binary mode keeps content byte for byte, so sizes such as the five bytes of b.TXT hold.
    std::ofstream(p, std::ios::binary) << content;
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The current directory as the path layer writes it.
  std::string Cwd() const { return FromUtf8(dir_.string()); }

  // Messages shown through the UI during a test land in ui_.log, which tests check for emptiness
  // or exact text.
  test::tFakeUi ui_;
  fs::path previous_;
  fs::path dir_;
};

// FileExists is true only for an existing regular file. Backslashes count as separators, a
// directory or a wildcard pattern is false even when something matches, and letter case is not
// folded.
TEST_F(PathsTest, FileExistsOnlyForFiles) {
  fs::create_directory("sub");
  Touch("sub/file.txt");
  struct Row {
    const char* name;
    std::string_view path;
    bool exists;
  } rows[] = {
      {"file", "sub/file.txt", true},
      {"stored with backslashes", "sub\\file.txt", true},
      {"directory", "sub", false},
      {"wildcard", "sub/*.txt", false},
      {"question mark", "sub/file.tx?", false},
      {"empty", "", false},
      {"missing", "sub/none.txt", false},
      {"case is kept", "SUB/file.txt", false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(FileExists(r.path), r.exists);
  }
}

TEST_F(PathsTest, EraseFileErasesReadOnlyAndIgnoresMissing) {
  Touch("ro.txt");
  // replace leaves only owner read, so the file has no write permission when EraseFile is called.
  fs::permissions("ro.txt", fs::perms::owner_read, fs::perm_options::replace);
  EraseFile("ro.txt");
  EXPECT_FALSE(fs::exists("ro.txt"));
  // A missing name, an empty name and a directory are all left alone without any message, as the
  // empty log at the end shows.
  EraseFile("none.txt");
  EraseFile("");
  fs::create_directory("keep");
  EraseFile("keep");
  EXPECT_TRUE(fs::is_directory("keep"));
  EXPECT_TRUE(ui_.log.empty());
}

TEST_F(PathsTest, RenameFileSafeNeverReplaces) {
  Touch("a.txt", "A");
  Touch("b.txt", "B");
  fs::create_directory("d");

  // The same file written once relative and once in full: nothing to do.
  EXPECT_TRUE(RenameFileSafe("a.txt", Cwd() + "/./a.txt"));
  EXPECT_EQ(Read("a.txt"), "A");

  // An existing target is never overwritten: the call fails and both files keep their content.
  EXPECT_FALSE(RenameFileSafe("a.txt", "b.txt"));
  EXPECT_EQ(Read("a.txt"), "A");
  EXPECT_EQ(Read("b.txt"), "B");

  // A directory as target also fails and stays a directory.
  EXPECT_FALSE(RenameFileSafe("a.txt", "d"));
  EXPECT_TRUE(fs::is_directory("d"));

  // The backslash target is read as d/c.txt, and the file moves there.
  EXPECT_TRUE(RenameFileSafe("a.txt", "d\\c.txt"));
  EXPECT_FALSE(fs::exists("a.txt"));
  EXPECT_EQ(Read("d/c.txt"), "A");

  EXPECT_FALSE(RenameFileSafe("none.txt", "e.txt"));
}

// A new file takes the name of the file agreed to be replaced only while
// that file is still the one agreed to; the old file is kept, not erased.
TEST_F(PathsTest, ReplaceAgreedFileOnlyOverTheFileAgreedTo) {
  struct tCase {
    const char* name;
    const char* meanwhile;  // what stands under the name when the new file comes; nullptr: nothing
    bool replaced;
  };
  const tCase cases[] = {
      {"the agreed file", "old", true},
      {"a file written since", "old, written again", false},
      {"another file put in its place", "other", false},
      {"no file any more", nullptr, true},
  };
  // Each case starts from out.txt holding old, records its identity, and writes new.tmp. It then
  // changes out.txt as the case says before ReplaceAgreedFile runs.
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* f : {"new.tmp", "out.txt"}) fs::remove(f);
    Touch("out.txt", "old");
    tFileIdentity agreed;
    ASSERT_TRUE(FileIdentityOf("out.txt", agreed));
    Touch("new.tmp", "new");
    const std::string meanwhile = c.meanwhile ? c.meanwhile : "";
    if (!c.meanwhile) {
      fs::remove("out.txt");
    } else if (meanwhile == "other") {
      Touch("other.tmp", "old");
      fs::rename("other.tmp", "out.txt");
    } else if (meanwhile != "old") {
      // The agreed file gets more content in place, so it no longer matches the identity recorded.
      std::ofstream("out.txt", std::ios::app) << ", written again";
    }
    Str kept;
    EXPECT_EQ(ReplaceAgreedFile("new.tmp", "out.txt", agreed, kept), c.replaced);
    // On refusal, new.tmp stays, out.txt does not hold new, and kept names no file.
    if (!c.replaced) {
      EXPECT_EQ(Read("new.tmp"), "new");
      EXPECT_NE(Read("out.txt"), "new");
      EXPECT_TRUE(kept.empty());
      continue;
    }
    EXPECT_EQ(Read("out.txt"), "new");
    // The old file is kept under the name returned in kept, still holding old; with no file left
    // under the name, there is nothing to keep.
    EXPECT_EQ(kept.empty(), c.meanwhile == nullptr);
    if (!kept.empty()) {
      // kept is in the path layer's encoding, so it is converted with ToUtf8 before reading.
      EXPECT_EQ(Read(ToUtf8(kept)), "old");
    }
  }
}

TEST_F(PathsTest, FindFirstFileHonoursTheAttributeMask) {
  fs::create_directory("Dir");
  Touch("b.TXT", "12345");
  Touch("a.TXT");
  Touch(".hidden.TXT");
  struct Row {
    const char* name;
    std::string_view pattern;
    std::uint8_t attr;
    int result;
    std::string found;
  } rows[] = {
      {"file by name", "b.TXT", faArchive, 0, "b.TXT"},
      {"directory without the bit", "Dir", faArchive | faReadOnly, kFileNotFound, ""},
      {"directory with the bit", "Dir", faDirectory, 0, "Dir"},
      {"wildcard, first by name", "*.TXT", faArchive, 0, "a.TXT"},
      {"hidden only when asked", ".h*", faArchive, kFileNotFound, ""},
      {"hidden asked", ".h*", faAnyFile, 0, ".hidden.TXT"},
      {"no match", "*.DB", faAnyFile, kFileNotFound, ""},
      {"missing folder", "none/b.TXT", faAnyFile, kPathNotFound, ""},
      {"missing folder, wildcard", "none/*", faAnyFile, kPathNotFound, ""},
  };
  // Directories are found only with faDirectory in the mask, and names starting with a dot only
  // with faAnyFile. A wildcard returns the first match by name, a.TXT before b.TXT, and a missing
  // folder gives kPathNotFound rather than kFileNotFound.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    tSearchRec rec;
    EXPECT_EQ(FindFirstFile(r.pattern, r.attr, rec), r.result);
    if (r.result == 0) {
      EXPECT_EQ(rec.Name, r.found);
    }
  }
  tSearchRec rec;
  // A plain file reports its size, five bytes from Touch, and the archive attribute alone.
  ASSERT_EQ(FindFirstFile("b.TXT", faAnyFile, rec), 0);
  EXPECT_EQ(rec.Size, 5);
  EXPECT_EQ(rec.Attr, faArchive);
}

TEST_F(PathsTest, FileDateStampRoundTripsAndSurvivesMissingFiles) {
  Touch("f.txt");
  // 15. 6.2023 10:20:30 packed.
  const std::uint32_t stamp = (2023u - 1980) << 25 | 6u << 21 | 15u << 16 | 10u << 11 | 20u << 5 | 15u;
  SetFileDateStamp("f.txt", stamp);
  std::uint32_t read = 0;
  GetFileDateStamp("f.txt", read);
  EXPECT_EQ(read, stamp);

  std::uint32_t untouched = 12345;
  // A missing file leaves the output untouched at 12345, and setting its stamp does not create it.
  GetFileDateStamp("none.txt", untouched);
  EXPECT_EQ(untouched, 12345u);
  SetFileDateStamp("none.txt", stamp);
  EXPECT_FALSE(fs::exists("none.txt"));
}

TEST_F(PathsTest, DiskFreeOfAMissingDriveIsMinusOne) {
  // Drives 1 and 5 give -1, while drive 0 gives zero or more.
  EXPECT_EQ(DiskFreeSafe(5), -1);
  EXPECT_EQ(DiskFreeSafe(1), -1);
  EXPECT_GE(DiskFreeSafe(0), 0);
}

TEST_F(PathsTest, ExpandOrProgramPathKeepsCaseAndSpaces) {
  struct Row {
    const char* name;
    std::string_view path;
    std::string expected;
  } rows[] = {
      {"relative, outer spaces trimmed", "  Moje Data  ", Cwd() + "/Moje Data"},
      {"stored separators", "a\\b\\..\\C", Cwd() + "/a/C"},
      {"final separator kept", "sub/", Cwd() + "/sub/"},
      {"full path unchanged", "/Tmp/X y", "/Tmp/X y"},
  };
  // Relative paths are joined to the current directory after trimming outer spaces. Backslashes
  // become slashes and a .. step is resolved, so a\b\..\C gives a/C. A final separator is kept,
  // and letter case and inner spaces are never touched.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(ExpandOrProgramPath(r.path), r.expected);
  }
  EXPECT_TRUE(ui_.log.empty());
}

TEST_F(PathsTest, EmptyPathGivesTheProgramDirectory) {
  const char* saved = std::getenv("QIR_PROGRAM_DIR");
  const std::string keep = saved ? saved : "";
  ::setenv("QIR_PROGRAM_DIR", dir_.c_str(), 1);
  EXPECT_EQ(ExpandOrProgramPath("   "), Cwd() + "/");
  EXPECT_EQ(GetProgramDir(), Cwd() + "/");
  // The old value is put back, or the variable removed, so the check below and later tests see the
  // environment as it was.
  if (saved)
    ::setenv("QIR_PROGRAM_DIR", keep.c_str(), 1);
  else
    ::unsetenv("QIR_PROGRAM_DIR");
  // Without the setting: the folder of the test executable.
  EXPECT_EQ(GetProgramDir(), FromUtf8(fs::read_symlink("/proc/self/exe").parent_path().string()) + "/");
}

TEST_F(PathsTest, PathsThatDoNotFitATextAreRefusedNotCut) {
  const std::string deep(250, 'd');
  // A 250-character relative name joined to the current directory passes 255 characters. The
  // result is empty and one error is shown.
  EXPECT_EQ(ExpandOrProgramPath(deep), "");
  ASSERT_EQ(ui_.log.size(), 1u);
  EXPECT_THAT(ui_.log[0], ::testing::StartsWith("CHYBA: Cesta je delší než 255 znaků a nelze ji použít:"));
  // Regression: a full path longer than a text came back cut to its first
  // 255 characters, another path.
  const std::string full = "/" + std::string(300, 'f');
  // A 301-character full path is refused by both functions, with one message each, rather than
  // returned cut.
  EXPECT_EQ(ExpandOrProgramPath(full), "");
  EXPECT_EQ(AddOrRemoveBackslash(full, false), "");
  ASSERT_EQ(ui_.log.size(), 3u);
  EXPECT_THAT(ui_.log[1], ::testing::StartsWith("CHYBA: Cesta je delší než 255 znaků a nelze ji použít:"));
  EXPECT_THAT(ui_.log[2], ::testing::StartsWith("CHYBA: Cesta je delší než 255 znaků a nelze ji použít:"));
  // The two messages just checked are dropped, so the next message is found at log index 1.
  ui_.log.erase(ui_.log.begin() + 1, ui_.log.end());

  fs::create_directory("中");
  fs::current_path("中");
  // A current directory whose name has a character outside windows-1250 makes expansion fail with
  // its own message.
  EXPECT_EQ(ExpandOrProgramPath("x"), "");
  ASSERT_EQ(ui_.log.size(), 2u);
  EXPECT_THAT(ui_.log[1],
              ::testing::StartsWith("CHYBA: Cesta obsahuje znak mimo kódovou stránku windows-1250"));
}

TEST_F(PathsTest, AddOrRemoveBackslash) {
  struct Row {
    std::string_view path;
    bool add;
    std::string expected;
  } rows[] = {
      {"", true, ""},
      {"", false, ""},
      {"data", true, "data/"},
      {"data/", true, "data/"},
      {"data\\", true, "data\\"},
      {"data\\", false, "data"},
      {"data/", false, "data"},
      {"data", false, "data"},
  };
  // Empty stays empty either way. Adding keeps a separator already there, of either kind, and
  // appends a slash when there is none; removing drops one final slash or backslash.
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.path) + (r.add ? " add" : " remove"));
    EXPECT_EQ(AddOrRemoveBackslash(r.path, r.add), r.expected);
  }
}

TEST_F(PathsTest, SplitFileNameCutsEachPartToItsText) {
  struct Row {
    std::string_view full, dir, name, ext;
  } rows[] = {
      {"C:\\QIR\\DATA\\UDHL2024.DB", "C:\\QIR\\DATA\\", "UDHL2024", ".DB"},
      {"/home/u/.qir/x.tar.gz", "/home/u/.qir/", "x", ".gz"},
      {"C:FILE.TXT", "C:", "FILE", ".TXT"},
      {"NOEXT", "", "NOEXT", ""},
      {"dir/LONGNAME123.HTML", "dir/", "LONGNAME", ".HTM"},
  };
  // The outputs are fixed-size texts of 80, 8 and 4 characters, so LONGNAME123 keeps LONGNAME and
  // .HTML keeps .HTM. x.tar.gz gives name x and extension .gz, and a drive prefix such as C:
  // counts as the directory.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.full);
    str80 dir;
    str8 name;
    str4 ext;
    SplitFileName(r.full, dir, name, ext);
    EXPECT_EQ(dir, r.dir);
    EXPECT_EQ(name, r.name);
    EXPECT_EQ(ext, r.ext);
  }
}

TEST_F(PathsTest, TableFileExtensions) {
  struct Row {
    int type, n;
    std::string_view ext;
  } rows[] = {
      {1, 1, "PX"},   {1, 2, "XG0"}, {1, 3, "YG0"}, {1, 18, "XG8"}, {1, 19, "YG8"}, {1, 20, "XG9"},
      {1, 21, "YG9"}, {1, 22, "PX"}, {1, 0, "PX"},  {2, 1, "MDX"},  {2, 7, "MDX"},  {3, 1, ""},
  };
  // Type 1 gives PX for index 1 and for numbers outside 2 to 21. In between it gives XGn for even
  // and YGn for odd indexes with n = (index - 2) / 2, so 18 gives XG8 and 19 gives YG8. Type 2
  // gives MDX for any index, and other types give nothing.
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.type) + "/" + std::to_string(r.n));
    EXPECT_EQ(IndexFileExt(r.type, r.n), r.ext);
  }
  EXPECT_EQ(TableTypeExt(1), "DB");
  EXPECT_EQ(TableTypeExt(2), "DBF");
  EXPECT_EQ(TableTypeExt(0), "");
  EXPECT_EQ(IndexFileCount(1), 19);
  EXPECT_EQ(IndexFileCount(2), 1);
  EXPECT_EQ(IndexFileCount(9), 0);
}

TEST_F(PathsTest, DeleteParadoxTableFilesErasesOnlyThatTable) {
  fs::create_directory("data");
  for (const char* f : {"X.DB", "X.PX", "X.XG0", "X.YG8", "X.MB", "X.TXT", "X.XG9", "Y.DB"})
    Touch(fs::path("data") / f);
  // X.DB is made read-only, so the erase has to work without write permission on the file.
  fs::permissions("data/X.DB", fs::perms::owner_read, fs::perm_options::replace);
  // Given a backslash path, X.DB, X.PX, X.XG0, X.YG8 and X.MB are erased. X.XG9, the unrelated
  // X.TXT and the other table's Y.DB stay.
  DeleteParadoxTableFiles("data\\X");
  std::set<std::string> left;
  for (const auto& e : fs::directory_iterator("data")) left.insert(e.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{"X.TXT", "X.XG9", "Y.DB"}));
}

TEST_F(PathsTest, TemporaryNameKeepsTheDirectoryAsWritten) {
  fs::create_directory("moje Data");
  // The name is the directory as given, a slash, then eight characters: !, the prefix cut to two,
  // and digits filling the rest. The extension is cut to three, so WKX and tmpl give !WK, five
  // digits and .tmp.
  const Str name = RandomNotExistKomplName("moje Data", "WKX", "tmpl");
  EXPECT_TRUE(std::regex_match(name.str(), std::regex(R"(moje Data/!WK[0-9]{5}\.tmp)"))) << name.str();
  // Created empty at once, so nobody else gets the name.
  EXPECT_TRUE(fs::is_regular_file(NativePath(name)));
  EXPECT_EQ(fs::file_size(NativePath(name)), 0u);

  // A directory given with backslashes and a final separator comes back with slashes, and prefix S
  // leaves six digits to fill the eight characters.
  const Str one = MakeTempFileName(Cwd() + "\\moje Data\\", "S");
  EXPECT_TRUE(std::regex_match(one.str(), std::regex(Cwd() + R"(/moje Data/!S[0-9]{6})"))) << one.str();
  EXPECT_TRUE(ui_.log.empty());
}

TEST_F(PathsTest, TemporaryNameWithoutPrefixShowsTheErrorOnce) {
  // An empty prefix is reported in exactly one message and XY is used instead, giving !XY and five
  // digits.
  const Str name = MakeTempFileName("", "");
  EXPECT_TRUE(std::regex_match(name.str(), std::regex(R"(!XY[0-9]{5})"))) << name.str();
  EXPECT_EQ(ui_.log, std::vector<std::string>{
                         "CHYBA: Chyba programu - nutno zadat prefix funkce \"RandomNotExistKomplName\" !"});
}

TEST_F(PathsTest, TemporaryNameOnlyIsEightCharacters) {
  // Only the eight-character name is returned, and the file exists in the current directory
  // afterwards.
  const Str name = MakeTempFileNameOnly("", "SE");
  EXPECT_TRUE(std::regex_match(name.str(), std::regex(R"(!SE[0-9]{5})"))) << name.str();
  EXPECT_TRUE(fs::exists(name.str()));
}

// Two stations drew the same number: the second must not get (and later
// erase) the first one's file.
TEST_F(PathsTest, TemporaryNameTakenByAnotherIsSkipped) {
  // Twenty digits are queued. The first call uses five, and the second uses the other fifteen,
  // drawing 12345 twice before 67890 is free; digits.empty() proves every draw happened.
  std::deque<int> digits = {1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0};
  SetTempNameDigits([&digits] {
    const int d = digits.front();
    digits.pop_front();
    return d;
  });
  const Str first = MakeTempFileName("", "WK");
  EXPECT_EQ(first, "!WK12345");
  // The name is now taken by a file with content, which must survive the second call unchanged.
  std::ofstream("!WK12345") << "station 1";
  fs::create_directory("!WK12346");  // a directory counts as taken too
  const Str second = MakeTempFileName("", "WK");
  EXPECT_EQ(second, "!WK67890");
  EXPECT_EQ(Read("!WK12345"), "station 1");
  EXPECT_TRUE(digits.empty());
}

TEST_F(PathsTest, TemporaryNameThatWouldNotFitIsRefused) {
  // 250 characters of directory plus a separator, eight name characters and four of extension make
  // 263, over 255, so the name is refused as empty.
  const std::string dir(250, 'd');
  EXPECT_EQ(RandomNotExistKomplName(dir, "WK", "TXT"), "");
  ASSERT_EQ(ui_.log.size(), 1u);
  EXPECT_THAT(ui_.log[0], ::testing::StartsWith("CHYBA: Cesta je delší než 255 znaků"));
}

class WorkDirTest : public PathsTest {
 protected:
  // The UTF-8 text is converted with FromUtf8, so QIR.CFG holds the same encoding the path layer
  // reads.
  void WriteCfg(std::string_view utf8) { std::ofstream("QIR.CFG", std::ios::binary) << FromUtf8(utf8); }
  // Builds the message shown for a bad QIR_TEMP setting. fault is the reason text placed after the
  // quoted setting, and it ends with its own carriage return.
  static std::string Message(const std::string& dir, const std::string& fault) {
    return "INFORMACE: Chyba nastavení v konfiguračním souboru QIR.CFG !\rPracovní knihovna [" + dir +
           "] zadaná příkazem \"QIR_TEMP=\" " + fault +
           "Pracovní soubory budou ukládány do aktuálního adresáře.";
  }
};

TEST_F(WorkDirTest, SettingFromTheConfigurationFile) {
  fs::create_directory("sub");
  fs::create_directory("other");
  Touch("plain");
  struct Row {
    const char* name;
    std::string cfg;  // UTF-8
    std::string workDir;
    std::string message;
  } rows[] = {
      {"small key, spaces, relative", "X=1\n  qir_temp  =  sub  \n", Cwd() + "/sub/", ""},
      {"later duplicate ignored", "QIR_TEMP=sub\nQIR_TEMP=other\n", Cwd() + "/sub/", ""},
      {"line without = skipped", "QIR_TEMP other\nQIR_TEMP=sub\r\n", Cwd() + "/sub/", ""},
      {"value with its own =", "QIR_TEMP=sub\\=x\n", "", Message(Cwd() + "/sub/=x/", "neexistuje. \r")},
      {"full path", "QIR_TEMP=" + Cwd() + "/other/\n", Cwd() + "/other/", ""},
      {"no key", "QIR_TEMPX=sub\n", "", ""},
      {"missing directory", "QIR_TEMP=none\n", "", Message(Cwd() + "/none/", "neexistuje. \r")},
      {"a file is no directory", "QIR_TEMP=plain\n", "", Message(Cwd() + "/plain/", "neexistuje. \r")},
  };
  // The key matches without regard to case, with spaces around key and value trimmed. The first
  // QIR_TEMP line wins, lines without = are skipped, and everything after the first = is the
  // value. A missing directory or a plain file leaves WorkDir empty with one message naming the
  // expanded directory.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    ui_.log.clear();
    WriteCfg(r.cfg);
    SettleWorkDir();
    EXPECT_EQ(WorkDir, r.workDir);
    EXPECT_EQ(ui_.log, r.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{r.message});
  }
}

TEST_F(WorkDirTest, NoConfigurationFileMeansTheCurrentDirectory) {
  // A stale WorkDir is cleared when there is no QIR.CFG, and no message is shown.
  WorkDir = "/left/over/";
  SettleWorkDir();
  EXPECT_EQ(WorkDir, "");
  EXPECT_EQ(ReadWorkDirSetting(), "");
  EXPECT_TRUE(ui_.log.empty());
}

TEST_F(WorkDirTest, SeventyFiveCharactersAreTheLimit) {
  // Lengths count the current directory, a slash, the leaf and a final slash, so the leaf takes
  // total - base - 1 characters.
  const std::size_t base = Cwd().size() + 1;  // the folder and its separator
  ASSERT_LT(base + 2, 75u);
  for (std::size_t total : {75u, 76u}) {
    SCOPED_TRACE(total);
    ui_.log.clear();
    // Different letters make the two leaves separate directories side by side.
    const std::string leaf(total - base - 1, total == 75 ? 'a' : 'b');
    fs::create_directory(leaf);
    WriteCfg("QIR_TEMP=" + leaf);
    SettleWorkDir();
    const std::string full = Cwd() + "/" + leaf + "/";
    ASSERT_EQ(full.size(), total);
    // 75 characters are accepted, while 76 leave WorkDir empty and show the too-long message.
    if (total == 75) {
      EXPECT_EQ(WorkDir, full);
      EXPECT_TRUE(ui_.log.empty());
    } else {
      EXPECT_EQ(WorkDir, "");
      EXPECT_EQ(ui_.log, std::vector<std::string>{Message(full, "je delší než 75 znaků.\r")});
    }
  }
}

}  // namespace
}  // namespace qir
