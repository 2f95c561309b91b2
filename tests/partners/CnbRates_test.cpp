/*
 * Drives DownloadCnbRates against a loopback HTTP server that QIR.CFG points the program at,
 * serving the daily list and the range list. Each call checks the dates and currency, sends one
 * request and saves the answer to a KL- file in the work directory. The tests check the request
 * target, the file name and its bytes, and that bad input sends nothing. They also check that
 * failures leave no file and that an existing file makes the next download take a numbered name.
 */
#include "partners/CnbRates.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <filesystem>
#include <string>

#include "base/Cp1250.h"
#include "partners/Partners.h"
#include "records/Paths.h"
#include "tests/support/TempWorld.h"
#include "tests/support/TestProgram.h"
#include "tests/support_net/LoopbackServer.h"

namespace qir {
namespace {

using test::FileBytes;
using test::tLoopbackServer;

QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-cnb-XXXXXX"));

// The daily list takes a date; the range list takes currency, start, end and format, as the
// expected targets below show.
constexpr const char* kDaily = "/cs/financni_trhy/devizovy_trh/kurzy_devizoveho_trhu/denni_kurz.txt";
constexpr const char* kRange = "/cs/financni-trhy/devizovy-trh/kurzy-devizoveho-trhu/kurzy-devizoveho-trhu/vybrane.txt";

constexpr const char* kDailyAnswer =
    "04.03.2024 #45\n"
    "země|měna|množství|kód|kurz\n"
    "Austrálie|dolar|1|AUD|15,213\n"
    "Japonsko|jen|100|JPY|15,508\n";
constexpr const char* kRangeAnswer =
    "Měna: EUR|Množství: 1\n"
    "Datum|Kurz\n"
    "05.03.2024|25,305\n";

// Counts visible top-level windows, so a test can see that the wait window shown during a download
// has closed again.
int VisibleWindows() {
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) ++n;
  return n;
}

class CnbRatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallPartners();
    // Writes QIR.CFG so that downloads go to the loopback server.
    test::PointConfigAt(server, "QIR.CFG");
    server.ServeGet(kDaily, {200, "text/plain; charset=utf-8", kDailyAnswer});
    server.ServeGet(kRange, {200, "text/plain; charset=utf-8", kRangeAnswer});
  }
  void TearDown() override {
    // Removes the config and every KL- file, since a file left behind would make the next download
    // pick a numbered name.
    std::filesystem::remove("QIR.CFG");
    for (const auto& entry : std::filesystem::directory_iterator(test::tTempWorld::root))
      if (entry.path().filename().string().rfind("KL-", 0) == 0) std::filesystem::remove(entry.path());
  }

  tLoopbackServer server;
};

TEST_F(CnbRatesTest, RequestsAndFileNames) {
  struct tCase {
    const char* name;
    const char* from;
    const char* to;
    const char* currency;
    std::string target;
    const char* file;  // in the work directory
    const char* answer;
  };
  // Dates may be space-led, as in " 5. 3.2024": the request gets them zero-padded as 05.03.2024,
  // while the file name keeps them as given. An end before the start becomes the start, and a
  // currency longer than three letters is cut to three.
  const tCase cases[] = {
      {"one day, space-led", " 5. 3.2024", "", "", std::string(kDaily) + "?date=05.03.2024", "KL- 5. 3.2024.txt",
       kDailyAnswer},
      {"one day ignores the currency", "05.03.2024", "", "E&R", std::string(kDaily) + "?date=05.03.2024",
       "KL-05.03.2024.txt", kDailyAnswer},
      {"range", " 1. 3.2024", " 5. 3.2024", "EUR",
       std::string(kRange) + "?mena=EUR&od=01.03.2024&do=05.03.2024&format=txt", "KL-EUR- 1. 3.2024- 5. 3.2024.txt",
       kRangeAnswer},
      {"range whose end precedes its start", " 5. 3.2024", " 1. 3.2024", "EUR",
       std::string(kRange) + "?mena=EUR&od=05.03.2024&do=05.03.2024&format=txt", "KL-EUR- 5. 3.2024- 5. 3.2024.txt",
       kRangeAnswer},
      {"range without a currency", " 1. 3.2024", " 5. 3.2024", "",
       std::string(kRange) + "?mena=&od=01.03.2024&do=05.03.2024&format=txt", "KL-- 1. 3.2024- 5. 3.2024.txt",
       kRangeAnswer},
      {"currency cut to three letters", " 1. 3.2024", " 5. 3.2024", "USDX",
       std::string(kRange) + "?mena=USD&od=01.03.2024&do=05.03.2024&format=txt", "KL-USD- 1. 3.2024- 5. 3.2024.txt",
       kRangeAnswer},
  };
  const int windowsBefore = VisibleWindows();
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    server.ClearHits();
    Str fileName, reason;
    // FromUtf8 turns the literal dates into the program's Str text.
    ASSERT_TRUE(DownloadCnbRates(FromUtf8(c.from), FromUtf8(c.to), c.currency, true, fileName, reason));
    EXPECT_TRUE(reason.empty());
    ASSERT_EQ(server.HitCount(), 1u);
    EXPECT_EQ(server.Hits()[0].target, c.target);
    EXPECT_EQ(ToUtf8(fileName), test::tTempWorld::root + "/" + c.file);
    EXPECT_EQ(FileBytes(NativePath(fileName)), c.answer);
    EXPECT_EQ(VisibleWindows(), windowsBefore);  // the wait window is gone
    // Erasing the file keeps the next case on the plain name.
    EraseFile(fileName);
  }
}

TEST_F(CnbRatesTest, BadDatesAndCurrenciesMakeNoRequest) {
  struct tCase {
    const char* from;
    const char* to;
    const char* currency;
  };
  // Each case has one bad part: a currency with a symbol, too short or starting with a digit, an
  // empty or impossible date, an unpadded or slash-separated date, or day 32.
  const tCase cases[] = {
      {" 5. 3.2024", " 6. 3.2024", "E&R"}, {" 5. 3.2024", " 6. 3.2024", "E"},  {" 5. 3.2024", " 6. 3.2024", "1AB"},
      {"", "", ""},                         {"31. 2.2024", "", ""},              {"5.3.2024", "", ""},
      {" 5. 3.2024", "32. 3.2024", "EUR"},  {"05/03/2024", "", ""},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(std::string(c.from) + "|" + c.to + "|" + c.currency);
    Str fileName, reason;
    EXPECT_FALSE(DownloadCnbRates(c.from, c.to, c.currency, false, fileName, reason));
    EXPECT_TRUE(fileName.empty());
    EXPECT_FALSE(reason.empty());
  }
  // No case reached the server, and none left a KL- file.
  EXPECT_EQ(server.HitCount(), 0u);
  for (const auto& entry : std::filesystem::directory_iterator(test::tTempWorld::root))
    EXPECT_NE(entry.path().filename().string().rfind("KL-", 0), 0u) << entry.path();
}

TEST_F(CnbRatesTest, AFailedDownloadIsFalseWithTheReasonAndLeavesNoFile) {
  // A 503 answer fails with the status reason; a file name still comes back, but the file is gone.
  server.ServeGet(kDaily, {503, "text/html", "<!doctype html><title>Chyba</title>"});
  Str fileName, reason;
  EXPECT_FALSE(DownloadCnbRates(" 5. 3.2024", "", "", true, fileName, reason));
  EXPECT_EQ(ToUtf8(reason), "Server odpověděl stavem HTTP 503.");
  EXPECT_FALSE(fileName.empty());
  EXPECT_FALSE(FileExists(fileName));

  // With the server stopped, the connection reason is reported and again no file remains.
  server.Stop();
  EXPECT_FALSE(DownloadCnbRates(" 5. 3.2024", "", "", true, fileName, reason));
  EXPECT_EQ(ToUtf8(reason), "Spojení se serverem nelze navázat.");
  EXPECT_FALSE(FileExists(fileName));
}

// Two stations sharing the work directory, or a file kept with an error
// page, must not have one answer overwrite the other.
TEST_F(CnbRatesTest, AFileLeftFromAnEarlierRequestIsNotOverwritten) {
  Str first, second, reason;
  ASSERT_TRUE(DownloadCnbRates(" 5. 3.2024", "", "", false, first, reason));
  // Cutting the first file to three bytes lets the checks show that the second download went
  // elsewhere and left it untouched.
  std::filesystem::resize_file(NativePath(first), 3);
  ASSERT_TRUE(DownloadCnbRates(" 5. 3.2024", "", "", false, second, reason));
  // The second request gets -2 before the extension.
  EXPECT_EQ(ToUtf8(second), test::tTempWorld::root + "/KL- 5. 3.2024-2.txt");
  EXPECT_EQ(FileBytes(NativePath(first)), "04.");
  EXPECT_EQ(FileBytes(NativePath(second)), kDailyAnswer);

  // Once the first is erased, the plain name serves again.
  EraseFile(first);
  EraseFile(second);
  ASSERT_TRUE(DownloadCnbRates(" 5. 3.2024", "", "", false, first, reason));
  EXPECT_EQ(ToUtf8(first), test::tTempWorld::root + "/KL- 5. 3.2024.txt");
}

TEST_F(CnbRatesTest, TheSampleDailyListArrivesWhole) {
  const std::string sample = test::SampleFile("cnb-denni-kurz/2025-05-30_no103_latest.txt");
  // Without the sample files the test is skipped, not failed.
  if (sample.empty()) GTEST_SKIP() << "samples not present";
  server.ServeGet(kDaily, {200, "text/plain; charset=UTF-8", FileBytes(sample)});
  Str fileName, reason;
  ASSERT_TRUE(DownloadCnbRates("30.05.2025", "", "", false, fileName, reason));
  // The whole sample arrives unchanged, byte for byte.
  EXPECT_EQ(FileBytes(NativePath(fileName)), FileBytes(sample));
}

}  // namespace
}  // namespace qir
