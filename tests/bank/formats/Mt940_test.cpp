/*
 * Tests MT940 statement reading at two levels. The date and detail-subfield helpers are called
 * directly on literal lines. The statement readers are gathered in kReaders and run through the
 * tReaderTest fixture: a file is copied or fed in, Fresh() is called before each reader, and the
 * outcome is read back from headers, lines and the fake UI log. The file tests cover a directory
 * of sample files, one sample compared with an expected-transactions file, and randomly damaged
 * good statements.
 */
#include "bank/formats/Mt940.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "bank/formats/B__COB2.h"
#include "bank/formats/B__COMM.h"
#include "bank/formats/B__COMM2.h"
#include "bank/formats/B__CRED.h"
#include "bank/formats/B__CSAS3.h"
#include "bank/formats/B__HVB2.h"
#include "bank/formats/B__HVB4.h"
#include "bank/formats/B__HVB5.h"
#include "bank/formats/B__ING.h"
#include "bank/formats/B__KB5.h"
#include "bank/formats/B__OberMC.h"
#include "bank/formats/B__RAIF2.h"
#include "bank/formats/B__RAIFF.h"
#include "bank/formats/B__VOLK4.h"
#include "bank/formats/B__VOLKS.h"
#include "tests/bank/formats/ReaderFixture.h"

QIR_FILE_ENVIRONMENT(qir::test::NewReaderWorld());

namespace qir {
namespace {

using test::CrLf;
using test::tReaderTest;

// Positions count from 1: in ":61:240305" position 5 is the first year digit. Years up to 80 fall
// in the 2000s and 81 and above in the 1900s, so "80" gives 2080 and "81" gives 1981. A date cut
// short keeps only the parts present, and a start past the end gives an empty string.
TEST(Mt940Routines, TwoDigitYearsAndDates) {
  struct tCase {
    std::string line;
    std::size_t pos;
    const char* date;
  };
  const tCase cases[] = {
      {":61:240305C1,00", 5, "05.03.2024"},
      {":61:991231C1,00", 5, "31.12.1999"},
      {":61:800101", 5, "01.01.2080"},
      {":61:810101", 5, "01.01.1981"},
      {":61:000229", 5, "29.02.2000"},
      // Digits that are no number count as 0; the date keeps them.
      {":61:AB0101", 5, "01.01.20AB"},
      {":60F:C2403", 7, ".03.2024"},
      {":60F:C", 7, ""},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Mt940Date(c.line, c.pos), c.date);
  }
  EXPECT_EQ(Mt940TwoDigitYear("80"), "2080");
  EXPECT_EQ(Mt940TwoDigitYear("81"), "1981");
}

// A subfield runs from just after its tag to the next separator or the end of the detail, capped
// at 255 characters. A tag that is a prefix of a longer one still matches, so "?2" finds "?20".
// Separated fields count from 1, two separators in a row give an empty field, and a number past
// the last field also gives an empty string.
TEST(Mt940Routines, SubfieldsAndSeparatedFields) {
  const std::string detail = ":86:?20KS:0308?21VS: 00 1234?32FIRMA";
  EXPECT_EQ(FindDetailSubfield(detail, "?21VS:", '?'), " 00 1234");
  EXPECT_EQ(FindDetailSubfield(detail, "?32", '?'), "FIRMA");  // ends with the detail
  EXPECT_EQ(FindDetailSubfield(detail, "?33", '?'), "");
  EXPECT_EQ(FindDetailSubfield(detail, "?2", '?'), "0KS:0308");  // the first occurrence
  EXPECT_EQ(FindDetailSubfield(":86:~25 0308~27", "~25", '~'), " 0308");
  EXPECT_EQ(FindDetailSubfield(":86:?32" + std::string(300, 'x'), "?32", '?').size(), 255u);

  const std::string fields =
      ":86:A\x04"
      "B\x04\x04"
      "D";
  EXPECT_EQ(GetSeparatedField(fields, 1, '\x04'), ":86:A");
  EXPECT_EQ(GetSeparatedField(fields, 2, '\x04'), "B");
  EXPECT_EQ(GetSeparatedField(fields, 3, '\x04'), "");
  EXPECT_EQ(GetSeparatedField(fields, 4, '\x04'), "D");
  EXPECT_EQ(GetSeparatedField(fields, 5, '\x04'), "");
}

// Every MT940 reader, as the dispatcher calls it.
using tReader = std::function<bool(TStatementHeaderFile&, TStatementLineFile&, const TBankParamBlock&)>;
struct tMemberCall {
  const char* name;
  tReader read;
};
// Each entry wraps its reader in one three-argument signature, so the tests can loop over all
// fifteen. Readers that take a fourth argument get a fixed four-character string here.
const tMemberCall kReaders[] = {
    {"Csas3", [](auto& h, auto& l, auto& b) { return ReadStatementMt940Csas3(h, l, b); }},
    {"Cob2", [](auto& h, auto& l, auto& b) { return ReadStatementMt940Cob2(h, l, b, "0300"); }},
    {"Raif2", [](auto& h, auto& l, auto& b) { return ReadStatementMt940Raif2(h, l, b); }},
    {"Volks", [](auto& h, auto& l, auto& b) { return ReadStatementMt940Volks(h, l, b); }},
    {"Cred", [](auto& h, auto& l, auto& b) { return ReadStatementMt940Cred(h, l, b, "2700"); }},
    {"Raiff", [](auto& h, auto& l, auto& b) { return ReadStatementMt940Raiff(h, l, b); }},
    {"Comm", [](auto& h, auto& l, auto& b) { return ReadStatementMt940Comm(h, l, b); }},
    {"Ing", [](auto& h, auto& l, auto& b) { return ReadStatementMt940Ing(h, l, b); }},
    {"Kb5", [](auto& h, auto& l, auto& b) { return ReadStatementMt940Kb5(h, l, b, "0100"); }},
    {"Comm2", [](auto& h, auto& l, auto& b) { return ReadStatementMt940Comm2(h, l, b, "6200"); }},
    {"Volk4", [](auto& h, auto& l, auto& b) { return ReadStatementMt940Volk4(h, l, b, "6800"); }},
    {"OberMc", [](auto& h, auto& l, auto& b) { return ReadStatementMt940OberMc(h, l, b, "8040"); }},
    {"Hvb4", [](auto& h, auto& l, auto& b) { return ReadStatementMt940Hvb4(h, l, b); }},
    {"Hvb2", [](auto& h, auto& l, auto& b) { return ReadStatementMt940Hvb2(h, l, b); }},
    {"Hvb5", [](auto& h, auto& l, auto& b) { return ReadStatementMt940Hvb5(h, l, b); }},
};
// The lookup is linear by name. An unknown name throws std::logic_error, and gtest reports that as
// a failure of the calling test.
const tMemberCall& Reader(std::string_view name) {
  for (const auto& r : kReaders)
    if (name == r.name) return r;
  throw std::logic_error("no such reader");
}

// The files of the work directory besides the work database.
std::set<std::string> WorkDirFiles() {
  std::set<std::string> names;
  // Only entries directly under the root are listed, by file name, and a subdirectory counts as
  // one entry.
  for (const auto& e : std::filesystem::directory_iterator(test::tTempWorld::root))
    names.insert(e.path().filename().string());
  return names;
}

class Mt940Files : public tReaderTest {
 protected:
  // The reading ends with true, or with false after at least one message.
  void ExpectCleanEnd(const tMemberCall& reader) {
    // The listing is taken before the read, so a file the reader leaves behind or removes in the
    // work directory fails the second check.
    const std::set<std::string> before = WorkDirFiles();
    const bool ok = reader.read(headers, lines, block);
    // A false result counts as a clean end only if the reader also wrote at least one message
    // through the fake UI.
    EXPECT_TRUE(ok || !ui.log.empty()) << "false without a word";
    EXPECT_EQ(WorkDirFiles(), before);
  }
};

TEST_F(Mt940Files, EverySampleThroughEveryReaderEndsCleanly) {
  const std::string dir = test::SamplesDir("mt940");
  if (dir.empty()) GTEST_SKIP() << "no sample files";
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    const std::string ext = e.path().extension().string();
    if (e.is_regular_file() && (ext == ".sta" || ext == ".txt")) files.push_back(e.path());
  }
  // At least 41 files must be found, so a samples directory that exists but is nearly empty fails
  // instead of passing with nothing checked.
  ASSERT_GT(files.size(), 40u);
  for (const auto& file : files) {
    // Read from a copy: the reader refuses paths over 79 characters.
    chosenPath = test::tTempWorld::root + "/sample.sta";
    // Every sample goes to the same name and overwrites the one before. The copy is already in
    // place before ExpectCleanEnd takes its listing, so it never counts as a file the reader left
    // behind.
    std::filesystem::copy_file(file, chosenPath, std::filesystem::copy_options::overwrite_existing);
    for (const auto& reader : kReaders) {
      SCOPED_TRACE(file.string() + " / " + reader.name);
      Fresh();
      ExpectCleanEnd(reader);
    }
  }
  std::filesystem::remove(chosenPath);
}

// What the sample's authors read from it: per transaction the amount (debits
// negative) and the value date.
std::vector<std::pair<double, std::string>> ExpectedTransactions(const std::string& expectedFile,
                                                                 const std::string& name) {
  std::vector<std::pair<double, std::string>> out;
  QFile f(QString::fromStdString(expectedFile));
  // A missing or unreadable file gives an empty list, which the caller's size check then rejects.
  if (!f.open(QIODevice::ReadOnly)) return out;
  // The file holds one JSON object per line. A line that does not parse, including a trailing
  // empty one, gives an empty object; its "file" matches no name, so it is skipped.
  for (const QByteArray& line : f.readAll().split('\n')) {
    const QJsonObject o = QJsonDocument::fromJson(line).object();
    if (o.value("file").toString().toStdString() != name) continue;
    for (const auto& t : o.value("transactions").toArray()) {
      const QJsonObject tr = t.toObject();
      const std::string date = tr.value("date").toString().toStdString();  // YYYY-MM-DD
      // The amount is stored as a string and converted here. The date is reordered from YYYY-MM-DD
      // to DD.MM.YYYY, so "2024-03-05" becomes "05.03.2024", the form compared with the reader's
      // value date.
      out.emplace_back(tr.value("amount").toString().toDouble(),
                       date.substr(8, 2) + "." + date.substr(5, 2) + "." + date.substr(0, 4));
    }
  }
  return out;
}

TEST_F(Mt940Files, SepaSampleGivesTheAuthorsAmountsAndDates) {
  const std::string dir = test::SamplesDir("mt940");
  if (dir.empty()) GTEST_SKIP() << "no sample files";
  const auto expected = ExpectedTransactions(dir + "wolph-mt940/EXPECTED_from_upstream_yml.jsonl",
                                             "betterplace/sepa_mt9401.yml");
  // The expected list must hold exactly the 97 transactions the readers are then held to. A
  // missing expectations file stops the test here.
  ASSERT_EQ(expected.size(), 97u);
  chosenPath = test::tTempWorld::root + "/sepa.sta";
  std::filesystem::copy_file(dir + "wolph-mt940/betterplace/sepa_mt9401.sta", chosenPath,
                             std::filesystem::copy_options::overwrite_existing);
  // Only these two readers are compared with the expected values, and each must accept the file
  // without logging anything.
  for (const char* reader : {"Cob2", "Kb5"}) {
    SCOPED_TRACE(reader);
    Fresh();
    ASSERT_TRUE(Reader(reader).read(headers, lines, block));
    // gtest streams the message only when the check fails, so front() is only read from a log that
    // is non-empty.
    EXPECT_TRUE(ui.log.empty()) << ui.log.front();
    ASSERT_EQ(lines.UsedRecs(), 97);
    // Records in the order the file gives them.
    for (std::int32_t n = 1; n <= 97; ++n) {
      TStatementLineRec r{};
      ASSERT_TRUE(lines.GetRec(n, &r));
      // Records count from 1 and the expected list from 0.
      const auto& [amount, date] = expected[static_cast<std::size_t>(n - 1)];
      SCOPED_TRACE("item " + std::to_string(n));
      // The authors sign the amounts; here the posting code tells debits
      // from credits and a reversal is negative.
      EXPECT_NEAR(r.CASTKA < 0 ? -r.CASTKA : r.CASTKA, amount < 0 ? -amount : amount, 0.001);
      // Posting code 1 must go with a negative expected amount and code 2 with a positive one. Any
      // other code leaves the sign unchecked.
      if (r.KOD_UCTOVANI == 1 || r.KOD_UCTOVANI == 2) {
        EXPECT_EQ(r.KOD_UCTOVANI == 1, amount < 0);
      }
      EXPECT_EQ(ToUtf8(r.DATUM_SPLATN), date);
    }
    // The pages of one account and statement number make one statement.
    EXPECT_EQ(headers.UsedRecs(), 20);
  }
}

// Its ":28C:" is not the ":28:" the envelope readers want.
TEST_F(Mt940Files, EnvelopeSampleStopsAtItsNumberLine) {
  const std::string dir = test::SamplesDir("mt940");
  if (dir.empty()) GTEST_SKIP() << "no sample files";
  chosenPath = test::tTempWorld::root + "/asnb.txt";
  std::filesystem::copy_file(dir + "wolph-mt940/ASNB/mt940.txt", chosenPath,
                             std::filesystem::copy_options::overwrite_existing);
  EXPECT_FALSE(ReadStatementMt940Hvb2(headers, lines, block));
  EXPECT_EQ(ui.log, std::vector<std::string>{
                        "CHYBA: Na řádku č.4 je očekáváno číslo výpisu. | Strukturu nelze zpracovat."});
}

// Damaged variants of a good statement, the same for every seed.
std::string Damaged(const std::vector<std::string>& good, std::mt19937& random) {
  // Works on a copy of the good lines. The result depends only on the generator's state, so a
  // fixed seed always gives the same sequence of files.
  std::vector<std::string> file = good;
  // pick(n) gives a value in [0, n), and n must not be 0. Every call passes a size plus one, or
  // the size of a file the loop has just checked is non-empty.
  const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  // One to four changes, since pick(4) is 0 to 3.
  const int changes = 1 + static_cast<int>(pick(4));
  for (int c = 0; c < changes && !file.empty(); ++c) {
    // The line is chosen before the kind of change. Cases 2 and 3 change the vector instead, and
    // nothing uses the reference after them.
    std::string& line = file[pick(file.size())];
    // There are eleven outcomes: cases 0 to 9, and the default, which empties the line.
    switch (pick(11)) {
      case 0:  // cut
        // Keeps a prefix of anything from 0 characters up to the whole line.
        line.resize(pick(line.size() + 1));
        break;
      case 1:  // joined with the next
        line += file[pick(file.size())];
        break;
      case 2:  // missing
        file.erase(file.begin() + static_cast<std::ptrdiff_t>(pick(file.size())));
        break;
      case 3:  // repeated
        file.insert(file.begin() + static_cast<std::ptrdiff_t>(pick(file.size())), file[pick(file.size())]);
        break;
      case 4: {  // a stray byte
        static const char kBytes[] = {'\0', '\x1a', '\xff', '\x04', '?', '/', '\r'};
        line.insert(pick(line.size() + 1), 1, kBytes[pick(sizeof kBytes)]);
        break;
      }
      case 5:  // a very long line
        // Appends 1 << 20 = 1,048,576 copies of the line's last character, or of 'x' if the line
        // is empty.
        line += std::string(1 << 20, line.empty() ? 'x' : line.back());
        break;
      case 6:  // a 30-digit number
        // The nines go in at position 4 to 11, or at the end of a line shorter than that.
        line.insert(std::min<std::size_t>(line.size(), 4 + pick(8)), std::string(30, '9'));
        break;
      case 7:  // many separators or subfield marks
        line += std::string(pick(60), pick(2) ? '\x04' : '?');
        break;
      case 8:  // a tag of another line
        // Up to the first five characters are replaced by the first five of some line, possibly
        // the same one. A line shorter than five characters has all of it replaced.
        line.replace(0, std::min<std::size_t>(line.size(), 5), file[pick(file.size())].substr(0, 5));
        break;
      case 9: {  // an envelope block opened, closed or nested anywhere
        static const char* const kMarks[] = {"{4:", "-}", "{1:X}{4:{4:", "-}-}", "\x1a"};
        line.insert(pick(line.size() + 1), kMarks[pick(std::size(kMarks))]);
        break;
      }
      default:  // an empty line
        line.clear();
    }
  }
  std::string text;
  // One file in eight ends its lines with CR alone; the others use CR LF.
  const bool crOnly = pick(8) == 0;
  for (const auto& l : file) text += l + (crOnly ? "\r" : "\r\n");
  return text;
}

TEST_F(Mt940Files, DamagedFilesEndCleanly) {
  // Seventeen 0x04 bytes; joined into the detail lines below, they make runs of empty separated
  // fields.
  const std::string sep(17, '\x04');
  // Three good statements. The first uses '?' subfields and a continuation line. The second has
  // 0x04-separated details. The third is an envelope holding two statements, the second with
  // ":28C:", ":60M:" and '~' subfields.
  const std::vector<std::vector<std::string>> goods = {
      {":20:240305", ":25:0800/1234567890", ":28:00012/001", ":60F:C240301CZK1000,00",
       ":61:2403050305C1234,56NTRF//I-GE-CC", "/REF", ":86:?20KS:0308?21VS:1234?23 19-1/0800?32A" + sep,
       "?33X?00B?24VS 5?25KS1", ":61:240305RD5,00", ":86:?32B", ":62F:C240306CZK0,00", "-"},
      {":20:240305XXXX240305", ":25:1234567890", ":28:007/1", ":60F:D240301CZK5,00",
       ":61:240305D100,00NTRF//O-GE-CC", "REF", ":86:A" + sep + "B" + sep + sep + sep, ":61:240305C1,00RC100",
       "REF", ":86:?00N?24VS1", ":62F:C240306CZK0,00"},
      {"{1:F01X}{2:O940X}{4:", ":20:M", ":25:2700/1", ":28:00012/001", ":60F:C240301CZK1,00",
       ":61:240305C1,00", "//REF", ":86:NA 19-1/0800 FIRMA:REF: 1  JMENO VS: 1", "KS: 0308",
       ":62F:C240305CZK2,00", "-}{5:}", ":20:P", ":25:INGBCZPP/1234567890", ":28C:00012/001",
       ":60M:C240301CZK1,00", ":61:240305RD1.000,00", ":86:X", "~25 0308 1 2~26N", ":62F:C240305CZK2,00"},
  };
  // The fixed seed damages the statements the same way on every run, so a failing round can be
  // found again by its number.
  std::mt19937 random(20240305);
  for (int round = 0; round < 120; ++round) {
    // Rounds cycle through the three good statements: rounds 0, 3, 6 and so on damage the first
    // one.
    const std::string file = Damaged(goods[static_cast<std::size_t>(round) % goods.size()], random);
    Input(file);
    for (const auto& reader : kReaders) {
      SCOPED_TRACE("round " + std::to_string(round) + " / " + reader.name);
      Fresh();
      ExpectCleanEnd(reader);
    }
  }
}

}  // namespace
}  // namespace qir
