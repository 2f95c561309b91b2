// The central bank's rates in the rate list: reading the answers, the daily
// and the history update from the loopback server, the deletion of old rates
// and the update at start.
#include "codelists/a_KurzCNB.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "base/CodePage.h"
#include "base/Dates.h"
#include "base/Numbers.h"
#include "base/RunState.h"
#include "codelists/a_FiKurz.h"
#include "codelists/a_FiMena.h"
#include "partners/Partners.h"
#include "shell/a_QirCfg.h"
#include "tests/codelists/CodeListWorld.h"
#include "tests/support_net/LoopbackServer.h"
#include "tests/ui/FakeListing.h"
#include "ui/DialogControls.h"

namespace qir {
namespace {

using test::tGuiScript;
using test::tLoopbackServer;

// These are the paths the loopback server answers. Tests compare the recorded hit targets with
// them plus the query string.
constexpr const char* kDaily = "/cs/financni_trhy/devizovy_trh/kurzy_devizoveho_trhu/denni_kurz.txt";
constexpr const char* kRange = "/cs/financni-trhy/devizovy-trh/kurzy-devizoveho-trhu/kurzy-devizoveho-trhu/vybrane.txt";
// Every download error message starts with this text after "CHYBA: ".
constexpr const char* kNoConnection = "Nepodařilo se spojení se servrem ČNB.";

// A daily list of the date: two listed currencies and one that no list has.
std::string DailyBody(const std::string& date) {
  // The first line is the list's date followed by " #45". RUR is not in the currency list that
  // CnbUpdates sets up, so the plain update skips it, and only the all-currencies check box stores
  // it.
  return date +
         " #45\n"
         "země|měna|množství|kód|kurz\n"
         "Austrálie|dolar|1|AUD|15,213\n"
         "Japonsko|jen|100|JPY|15,508\n"
         "Ruritánie|koruna|1|RUR|3,5\n";
}
// The first line gives the units; the row dates become the stored dates, and the rates are the
// stored values.
constexpr const char* kHistory =
    "Měna: EUR|Množství: 1\n"
    "Datum|Kurz\n"
    "01.03.2024|25,305\n"
    "05.03.2024|25,410\n";

// Formats through FormatAmount at width 20 and trims it, so a rate reads like "15,213" with a
// decimal comma.
std::string Amount(double x, int decimals) { return ToUtf8(TrimStr(FormatAmount(20, decimals, x))); }

// ---------------------------------------------------------------------------
// Reading the answers

TEST(CnbAnswers, RowsOfTheDailyListAreStoredOnlyWhenWhole) {
  struct tCase {
    const char* line;
    bool stored;
    const char* country = "";
    double units = 0, rate = 0;
    const char* code = "";
  };
  // A row is stored only with exactly five fields, a three-letter alphabetic code, and units and a
  // rate above zero. The heading row fails on its rate. The country becomes "country [name]" cut
  // to 30 characters: the long emirates text keeps "Spojené arabské emiráty velmi " with its
  // trailing blank.
  const tCase cases[] = {
      {"Austrálie|dolar|1|AUD|15,213", true, "Austrálie [dolar]", 1, 15.213, "AUD"},
      {"Japonsko|jen|100|JPY|15,508", true, "Japonsko [jen]", 100, 15.508, "JPY"},
      {"Spojené arabské emiráty velmi dlouze|dirham|1|AED|6,3", true, "Spojené arabské emiráty velmi ", 1, 6.3,
       "AED"},
      {"Austrálie|dolar|1|AUD", false},           // four fields
      {"Austrálie|dolar|1|AUD|15,2|x", false},    // six
      {"Austrálie|dolar|1||15,213", false},       // no code
      {"Austrálie|dolar|1|AU|15,213", false},     // two letters
      {"Austrálie|dolar|1|A1D|15,213", false},    // not letters
      {"Austrálie|dolar|0|AUD|15,213", false},    // no units
      {"Austrálie|dolar|1|AUD|0", false},         // no rate
      {"Austrálie|dolar|1|AUD|-15,213", false},   // below zero
      {"Austrálie|dolar|1|AUD|kurz", false},      // the heading
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.line);
    TExchangeRateRecord r{};
    // The date text passed in is stored both as text and as a yyyymmdd number in ZeDneL.
    ASSERT_EQ(CnbDailyRow(FromUtf8(c.line), "04.03.2024", r), c.stored);
    if (!c.stored) continue;
    EXPECT_EQ(ToUtf8(r.Zeme), c.country);
    EXPECT_EQ(r.Mena, c.code);
    EXPECT_DOUBLE_EQ(r.Mnozstvi, c.units);
    EXPECT_DOUBLE_EQ(r.DEVIZY, c.rate);
    EXPECT_DOUBLE_EQ(r.VALUTY, c.rate);
    EXPECT_EQ(r.ZeDne, "04.03.2024");
    EXPECT_EQ(r.ZeDneL, 20240304);
  }
}

TEST(CnbAnswers, FirstLinesAndHistoryRows) {
  str10 date;
  // Only a first line that starts with a real date with two-digit day and month is accepted. Day
  // 32, single-digit parts, HTML and empty lines all fail.
  EXPECT_TRUE(CnbListDate("04.03.2024 #45", date));
  EXPECT_EQ(date, "04.03.2024");
  for (const char* no : {"", "<html>", "32.03.2024 #45", "Chyba: neplatné datum", "4.3.2024 #45"})
    EXPECT_FALSE(CnbListDate(FromUtf8(no), date)) << no;

  Str text;
  double units = 0;
  // The count after "Množství:" comes back both as text and as a number. A missing or zero count,
  // or a line without the bar, fails.
  EXPECT_TRUE(CnbHistoryUnits(FromUtf8("Měna: JPY|Množství: 100"), text, units));
  EXPECT_EQ(text, "100");
  EXPECT_DOUBLE_EQ(units, 100);
  for (const char* no : {"Měna: EUR", "Měna: EUR|Množství: 0", "Měna: EUR|Množství:", "04.03.2024 #45", ""})
    EXPECT_FALSE(CnbHistoryUnits(FromUtf8(no), text, units)) << no;

  TExchangeRateRecord r{};
  // The code, the country text and the units come from the caller. The row must be exactly
  // date|rate, with a real date and a rate above zero.
  ASSERT_TRUE(CnbHistoryRow("05.03.2024|25,410", "EUR", FromUtf8("EMU"), 1, r));
  EXPECT_EQ(r.Mena, "EUR");
  EXPECT_EQ(r.Zeme, "EMU");
  EXPECT_EQ(r.ZeDne, "05.03.2024");
  EXPECT_EQ(r.ZeDneL, 20240305);
  EXPECT_DOUBLE_EQ(r.DEVIZY, 25.41);
  EXPECT_DOUBLE_EQ(r.VALUTY, 25.41);
  for (const char* no : {"Datum|Kurz", "05.03.2024", "05.03.2024|0", "31.02.2024|25,4", "05.03.2024|25,4|1"})
    EXPECT_FALSE(CnbHistoryRow(no, "EUR", "", 1, r)) << no;
}

// Each test gets a fresh directory from mkdtemp, which TearDown removes with everything in it.
class CnbAnswerFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qir-cnbfile-XXXXXX").string();
    dir = ::mkdtemp(tmpl.data());
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Write(const std::string& bytes) {
    const std::string name = dir + "/answer.txt";
    std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
    return name;
  }
  // Writes the bytes to a file and reads it back as an answer, expecting success, then returns the
  // lines in UTF-8. webPage, when given, receives the answer's web-page flag.
  std::vector<std::string> Lines(const std::string& bytes, bool* webPage = nullptr) {
    tCnbAnswer answer;
    int error = 0;
    EXPECT_TRUE(ReadCnbAnswer(FromUtf8(Write(bytes)), answer, error));
    if (webPage) *webPage = answer.WebPage;
    std::vector<std::string> lines;
    for (const Str& l : answer.Lines) lines.push_back(ToUtf8(l));
    return lines;
  }
  std::string dir;
};

TEST_F(CnbAnswerFiles, LinesAreSplitAtLineFeedsDecodedTrimmedAndEndAtAnEmptyOne) {
  using tLines = std::vector<std::string>;
  // CR is dropped with LF, outer blanks are trimmed, "&amp;" is decoded, and a last line without
  // LF is kept. Reading stops at the first empty line, and a 150-character line keeps 100.
  EXPECT_EQ(Lines("04.03.2024 #45\r\nzemě|měna\r\nAustrálie|dolar|1|AUD|15,213\r\n"),
            (tLines{"04.03.2024 #45", "země|měna", "Austrálie|dolar|1|AUD|15,213"}))
      << "CR LF";
  EXPECT_EQ(Lines("  a &amp; b  \nlast without its end"), (tLines{"a & b", "last without its end"}));
  EXPECT_EQ(Lines("one\n\nafter the empty line\n"), (tLines{"one"}));
  EXPECT_EQ(Lines(std::string(150, 'x') + "\n"), (tLines{std::string(100, 'x')}));
  bool page = false;
  // A doctype line in either letter case marks a web page, even when it is not the first line.
  Lines("<!doctype html>\n<html>", &page);
  EXPECT_TRUE(page);
  Lines("x\n<!DOCTYPE HTML>", &page);
  EXPECT_TRUE(page);
  Lines(DailyBody("04.03.2024"), &page);
  EXPECT_FALSE(page);

  tCnbAnswer answer;
  int error = 0;
  // A missing file returns false and leaves a nonzero error code.
  EXPECT_FALSE(ReadCnbAnswer(FromUtf8(dir + "/missing.txt"), answer, error));
  EXPECT_NE(error, 0);
}

// ---------------------------------------------------------------------------
// The world of the updates: the code-list world with the loopback server,
// the currencies AUD, JPY and EUR, the working date 5 March 2024 in the
// fiscal year 2024; the folder is the current one (it holds QIR.CFG).

class CnbUpdates : public test::tCodeListWorld {
 protected:
  // The current directory moves to root, so QIR.CFG and the downloaded answer files land there.
  // PointConfigAt aims the downloads at the loopback server. AUD, JPY and EUR are listed, but RUR
  // is not.
  void SetUp() override {
    tCodeListWorld::SetUp();
    NationalCurrencyCode = "CZK";
    ProgramDate = " 5. 3.2024";
    FiscalYearBounds = {1, 1, 2024, 31, 12, 2024, " 1. 1.2024", "31.12.2024"};
    previousDir_ = std::filesystem::current_path();
    std::filesystem::current_path(root);
    InstallPartners();
    test::PointConfigAt(server, "QIR.CFG");
    server.ServeGet(kDaily, {200, "text/plain; charset=utf-8", DailyBody("04.03.2024")});
    server.ServeGet(kRange, {200, "text/plain; charset=utf-8", kHistory});
    for (const auto& [code, name, country] : {std::tuple{"AUD", "dolar", "Austrálie"}, {"JPY", "jen", "Japonsko"},
                                              {"EUR", "euro", "EMU"}}) {
      TCurrencyRecord c{};
      c.Mena = code;
      c.Nazev = FromUtf8(name);
      c.Zeme = FromUtf8(country);
      Add(kCurrencyList, c);
    }
  }
  void TearDown() override {
    // SetClock({}) drops the clock set by the start-update test before the directory and the
    // globals are put back.
    SetClock({});
    std::filesystem::current_path(previousDir_);
    FiscalYearBounds = {};
    ProgramDate.clear();
    NationalCurrencyCode.clear();
    tCodeListWorld::TearDown();
  }

  static TExchangeRateRecord Rate(std::string_view currency, std::string_view date, double rate) {
    TExchangeRateRecord r{};
    r.Mena = currency;
    r.ZeDne = date;
    r.ZeDneL = DateToLong(date);
    r.Mnozstvi = 1;
    r.DEVIZY = r.VALUTY = rate;
    return r;
  }
  // "code|date text|rate|units|country" in the order of key 2.
  std::vector<std::string> Stored() {
    std::vector<std::string> all;
    for (const TExchangeRateRecord& r : Records<TExchangeRateRecord>(kExchangeRateList, 2))
      all.push_back(ToUtf8(r.Mena) + "|" + ToUtf8(r.ZeDne) + "|" + Amount(r.DEVIZY, 3) + "|" +
                    Amount(r.Mnozstvi, 0) + "|" + ToUtf8(r.Zeme));
    return all;
  }
  // Every record of a list gone.
  static void Wipe(const tCodeListDef& def) {
    auto file = Other(def);
    while (file->UsedRecs() > 0) {
      file->ClearKey(1);
      std::int32_t recNo = 0;
      Str key;
      ASSERT_TRUE(file->NextKey(1, recNo, key));
      ASSERT_TRUE(file->DeleteRec(recNo));
    }
    file->Done();
  }
  // The answer files left in the work directory.
  std::vector<std::string> AnswerFiles() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(root))
      if (e.path().filename().string().rfind("KL-", 0) == 0) names.push_back(e.path().filename().string());
    return names;
  }
  // The query dates the server was asked for, in order.
  std::vector<std::string> AskedDates(const tLoopbackServer& s) const {
    std::vector<std::string> dates;
    for (const test::tHit& h : s.Hits()) {
      const std::size_t at = h.target.find("date=");
      dates.push_back(at == std::string::npos ? h.target : h.target.substr(at + 5));
    }
    return dates;
  }

  tLoopbackServer server;

 private:
  std::filesystem::path previousDir_;
};

// The rate list window with the buttons, opened but not run: its buttons are
// clicked by the test.
class tRateWindow {
 public:
  // The window is only initialised, never run. The buttons are added only when Init succeeds, and
  // ok tells the test whether it did.
  tRateWindow() {
    ok = list.Init(list.Def.EditorWidth, 0, list.Def.EditorCaption, list.HeaderText(), "A",
                   list.Def.EditorPlacement);
    if (ok) AddRateListButtons(list, true, true, true);
  }
  ~tRateWindow() { list.Done(); }
  // The button whose hint begins with the text.
  QPushButton* Button(const char* hint) {
    for (QPushButton* b : list.findChildren<QPushButton*>())
      if (b->toolTip().startsWith(QString::fromUtf8(hint))) return b;
    return nullptr;
  }
  void Click(const char* hint) {
    QPushButton* b = Button(hint);
    ASSERT_TRUE(b) << hint;
    b->click();
  }
  tEditKurzListek list;
  bool ok = false;
};

constexpr const char* kDailyHint = "doplnění údajů z kurzovního lístku ČNB k datu [";
constexpr const char* kRangeHint = "doplnění údajů z kurzovního lístku ČNB\nk datu [";
constexpr const char* kDeleteHint = "vymazání kurzovního lístku do zadaného data";

// Dialog steps.
std::function<void(QDialog&)> Check(bool on) {
  return [on](QDialog& d) {
    for (QCheckBox* c : d.findChildren<QCheckBox*>()) c->setChecked(on);
  };
}
// Clicks the first TButtonQIR whose ModalResult is 6, and records a test failure when none exists.
std::function<void(QDialog&)> PrintButton() {
  return [](QDialog& d) {
    for (TButtonQIR* b : d.findChildren<TButtonQIR*>())
      if (b->ModalResult == 6) {
        b->click();
        return;
      }
    ADD_FAILURE() << "no print button";
  };
}
// The combo's items are "---", AUD, EUR and JPY, so index 2 picks EUR.
std::function<void(QDialog&)> ChooseItem(int item) {
  return [item](QDialog& d) {
    if (auto* combo = d.findChild<TComboBoxQIR*>()) combo->setCurrentIndex(item);
  };
}

TEST_F(CnbUpdates, ButtonsStandRightToLeftWithTheirPicturesAndHints) {
  tRateWindow w;
  ASSERT_TRUE(w.ok);
  QPushButton* remove = w.Button(kDeleteHint);
  QPushButton* range = w.Button(kRangeHint);
  QPushButton* daily = w.Button(kDailyHint);
  ASSERT_TRUE(remove && range && daily);
  // The buttons stand right to left: the deletion button furthest right, then the range button,
  // then the daily one.
  EXPECT_GT(remove->x(), range->x());
  EXPECT_GT(range->x(), daily->x());
  EXPECT_TRUE(range->toolTip().endsWith("]\npro vybranou měnu a to za období"));
  EXPECT_TRUE(daily->toolTip().endsWith("]"));
  for (QPushButton* b : {remove, range, daily}) EXPECT_FALSE(b->icon().isNull());
}

TEST_F(CnbUpdates, DailyListIsStoredUnderItsOwnDateForListedCurrenciesAndOverwrittenNextTime) {
  // EUR is stored beforehand under the list's date. The list stores AUD and JPY under its own date
  // text, while the query carries the working date, and it leaves EUR as it was.
  Add(kExchangeRateList, Rate("EUR", " 4. 3.2024", 25.3));
  tRateWindow w;
  ASSERT_TRUE(w.ok);
  {
    tGuiScript script;
    script.Expect(" Aktualizovat podle ČNB").Expect("Kurz k datu").Expect("Doplnit kurzy všech dostupných měn")
        .Key(Qt::Key_F2);
    w.Click(kDailyHint);
    EXPECT_EQ(script.Pending(), 0u);
  }
  ASSERT_EQ(server.HitCount(), 1u);
  EXPECT_EQ(server.Hits()[0].target, std::string(kDaily) + "?date=05.03.2024");
  const std::vector<std::string> listed = {"AUD|04.03.2024|15,213|1|Austrálie [dolar]",
                                           "EUR| 4. 3.2024|25,300|1|",
                                           "JPY|04.03.2024|15,508|100|Japonsko [jen]"};
  EXPECT_EQ(Stored(), listed);
  EXPECT_TRUE(AnswerFiles().empty()) << "the answer is erased";
  EXPECT_TRUE(Messages().empty());

  // Every currency of the answer, and the rates of that day overwritten.
  server.ServeGet(kDaily, {200, "text/plain", "04.03.2024 #45\nzemě|měna|množství|kód|kurz\n"
                                              "Austrálie|dolar|1|AUD|15,3\nRuritánie|koruna|1|RUR|3,5\n"});
  {
    tGuiScript script;
    script.Expect(" Aktualizovat podle ČNB").Inspect(Check(true)).Key(Qt::Key_F2);
    w.Click(kDailyHint);
  }
  EXPECT_EQ(Stored(), (std::vector<std::string>{"AUD|04.03.2024|15,300|1|Austrálie [dolar]",
                                                "EUR| 4. 3.2024|25,300|1|", "JPY|04.03.2024|15,508|100|Japonsko [jen]",
                                                "RUR|04.03.2024|3,500|1|Ruritánie [koruna]"}));

  // Esc in the dialog asks nothing.
  {
    tGuiScript script;
    script.Expect(" Aktualizovat podle ČNB").Key(Qt::Key_Escape);
    w.Click(kDailyHint);
  }
  // Esc makes no request, so only the two earlier hits remain.
  EXPECT_EQ(server.HitCount(), 2u);
}

TEST_F(CnbUpdates, DailyProtocolListsTheStoredRates) {
  test::tFakeListings listings;
  tRateWindow w;
  ASSERT_TRUE(w.ok);
  tGuiScript script;
  script.Expect(" Aktualizovat podle ČNB").Inspect(PrintButton());
  w.Click(kDailyHint);
  EXPECT_EQ(listings.log.title, "Protokol o doplnění kurzu pro datum 04.03.2024");
  const std::string rule(78, '-');
  const std::vector<std::string> golden = {
      "<header>",
      listings.log.lines.size() > 1 ? listings.log.lines[1] : "",
      "     AUD Austrálie [dolar]                      15,21 CZK za      1 AUD",
      "     JPY Japonsko [jen]                         15,51 CZK za    100 JPY",
      listings.log.lines.size() > 4 ? listings.log.lines[4] : "",
  };
  EXPECT_EQ(listings.log.lines, golden);
  ASSERT_EQ(listings.log.lines.size(), 5u);
  EXPECT_EQ(listings.log.lines[1], listings.log.lines[4]) << "ruling lines";
  EXPECT_EQ(ToUtf8(FromUtf8(listings.log.lines[1])).size(), listings.log.lines[1].size());
  EXPECT_TRUE(listings.log.printed);
  EXPECT_EQ(Stored().size(), 2u);
}

TEST_F(CnbUpdates, ErrorPagesAndFailedDownloadsStoreNothing) {
  struct tCase {
    const char* name;
    test::tServedAnswer answer;
    bool fileKept;
  };
  // The three answers with status 200 that cannot be read are kept as a file that the message
  // names. The status 500 leaves no file, and its message carries a reason after the two control
  // bytes.
  const tCase cases[] = {
      {"a page in capitals", {200, "text/plain", "x\n<!DOCTYPE html>\n<html></html>"}, true},
      {"a page in small letters", {200, "text/plain", "<!doctype html>\n<html lang=\"cs\"></html>"}, true},
      {"line 1 is no date", {200, "text/plain", "Chyba: datum\nzemě|měna|množství|kód|kurz\nA|b|1|AUD|1\n"}, true},
      {"the server fails", {500, "text/html", "<html>chyba</html>"}, false},
  };
  tRateWindow w;
  ASSERT_TRUE(w.ok);
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.log.clear();
    server.ServeGet(kDaily, c.answer);
    tGuiScript script;
    script.Expect(" Aktualizovat podle ČNB").Key(Qt::Key_F2);
    w.Click(kDailyHint);
    EXPECT_TRUE(Stored().empty());
    const std::vector<std::string> files = AnswerFiles();
    ASSERT_EQ(files.size(), c.fileKept ? 1u : 0u);
    ASSERT_EQ(Messages().size(), 1u);
    const std::string m = Messages()[0];
    EXPECT_EQ(m.rfind(std::string("CHYBA: ") + kNoConnection + "\x0e\x0e", 0), 0u) << m;
    if (c.fileKept) {
      EXPECT_EQ(m, std::string("CHYBA: ") + kNoConnection + "\x0e\x0e" + "Důvod v souboru " + root + "/" + files[0]);
      // The kept file is removed so the next case's AnswerFiles count starts at zero.
      std::filesystem::remove(std::filesystem::path(root) / files[0]);
    } else {
      EXPECT_GT(m.size(), std::string("CHYBA: ").size() + std::string(kNoConnection).size() + 2) << "the reason";
    }
  }
  // The range update reads pages alike; a history without its unit count is one.
  for (const char* body : {"<!doctype html>\n<html></html>", "Datum|Kurz\n05.03.2024|25,4\n"}) {
    SCOPED_TRACE(body);
    ui.log.clear();
    server.ServeGet(kRange, {200, "text/plain", body});
    tGuiScript script;
    script.Expect(" Aktualizovat kurzy podle ČNB").Inspect(ChooseItem(2)).Key(Qt::Key_F2);
    w.Click(kRangeHint);
    EXPECT_TRUE(Stored().empty());
    ASSERT_EQ(AnswerFiles().size(), 1u);
    std::filesystem::remove(std::filesystem::path(root) / AnswerFiles()[0]);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("Důvod v souboru "), std::string::npos);
  }
}

TEST_F(CnbUpdates, SampleAnswersOfTheServer) {
  const std::string page = test::FileBytes(test::SampleFile("cnb-denni-kurz/2025-05-06_server_error_500_html_instead_of_txt.html"));
  const std::string list = test::FileBytes(test::SampleFile("cnb-denni-kurz/2025-05-30_no103_latest.txt"));
  // The samples come from a shared folder, and the test is skipped when they are missing.
  if (page.empty() || list.empty()) GTEST_SKIP() << "no shared samples";
  tRateWindow w;
  ASSERT_TRUE(w.ok);
  server.ServeGet(kDaily, {200, "text/html", page});
  {
    tGuiScript script;
    script.Expect(" Aktualizovat podle ČNB").Key(Qt::Key_F2);
    w.Click(kDailyHint);
  }
  EXPECT_TRUE(Stored().empty());
  ASSERT_EQ(AnswerFiles().size(), 1u) << "the page is kept";
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("Důvod v souboru "), std::string::npos);

  server.ServeGet(kDaily, {200, "text/plain; charset=utf-8", list});
  {
    tGuiScript script;
    script.Expect(" Aktualizovat podle ČNB").Inspect(Check(true)).Key(Qt::Key_F2);
    w.Click(kDailyHint);
  }
  const std::vector<std::string> stored = Stored();
  // With the check box on, all 31 rows of the sample list are stored.
  EXPECT_EQ(stored.size(), 31u) << "every row of the list";
  EXPECT_NE(std::find(stored.begin(), stored.end(), "AUD|30.05.2025|14,104|1|Austrálie [dolar]"), stored.end());
}

TEST_F(CnbUpdates, EmptyCurrencyListAndHeldRateFileAreTold) {
  tRateWindow w;
  ASSERT_TRUE(w.ok);
  {
    auto other = Other(kExchangeRateList);
    // The other handle holds the lock, and waitBreaks {true} breaks the first wait. ui.waits then
    // counts exactly one wait.
    ASSERT_TRUE(other->Lock(1));
    ui.waitBreaks = {true};
    tGuiScript script;
    script.Expect(" Aktualizovat podle ČNB").Key(Qt::Key_F2);
    w.Click(kDailyHint);
    other->UnLock();
    other->Done();
  }
  EXPECT_EQ(ui.waits, 1) << "the wait that Esc broke";
  ASSERT_FALSE(Messages().empty());
  EXPECT_EQ(Messages().back(),
            "INFORMACE: Kurzovní lístek nelze zamčít, jeho doplnění o údaje pro  5. 3.2024 nebude provedeno.");
  EXPECT_TRUE(Stored().empty());

  ui.log.clear();
  // With the currency list emptied, the update only reports the empty list and stores nothing.
  Wipe(kCurrencyList);
  tGuiScript script;
  script.Expect(" Aktualizovat podle ČNB").Key(Qt::Key_F2);
  w.Click(kDailyHint);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"INFORMACE: Číselník měn je prázdný!"}));
  EXPECT_TRUE(Stored().empty());
}

TEST_F(CnbUpdates, HistoryOfACurrencyIsStoredWithItsUnitsAndOverwritesItsDays) {
  // This EUR rate for the working date is replaced by the history's 25,410 for the same day.
  Add(kExchangeRateList, Rate("EUR", " 5. 3.2024", 25.0));
  tRateWindow w;
  ASSERT_TRUE(w.ok);
  {
    tGuiScript script;
    // Confirming with "---" still selected makes no request.
    script.Expect(" Aktualizovat kurzy podle ČNB").Key(Qt::Key_F2);  // "---" left
    w.Click(kRangeHint);
  }
  EXPECT_EQ(server.HitCount(), 0u);
  test::tFakeListings listings;
  {
    // AUD, EUR, JPY: EUR is the second item after "---".
    tGuiScript script;
    script.Expect(" Aktualizovat kurzy podle ČNB").Expect("Doplnit kurzy od data").Inspect(ChooseItem(2))
        .Inspect(PrintButton());
    w.Click(kRangeHint);
  }
  ASSERT_EQ(server.HitCount(), 1u);
  // The range ends at the working date. The currency, both dates and format=txt go in the query.
  EXPECT_EQ(server.Hits()[0].target, std::string(kRange) + "?mena=EUR&od=01.03.2024&do=05.03.2024&format=txt");
  EXPECT_EQ(Stored(), (std::vector<std::string>{"EUR|01.03.2024|25,305|1|EMU", "EUR|05.03.2024|25,410|1|EMU"}));
  // The expected title is two adjacent literals, so it ends in "1" right after the date.
  EXPECT_EQ(listings.log.title, "Protokol o doplnění kurzu EUR od  1. 3.2024 do  5. 3.2024" "1");
  ASSERT_EQ(listings.log.lines.size(), 5u);
  EXPECT_EQ(listings.log.lines[3], "   EMU                            05.03.2024         25,41 CZK za      1 EUR");
  // The window remembers the chosen currency, and the next dialog opens with the combo already at
  // index 2.
  EXPECT_EQ(w.list.RangeCurrency, "EUR");
  EXPECT_TRUE(AnswerFiles().empty());

  // The window keeps the currency for the next update.
  tGuiScript script;
  script.Expect(" Aktualizovat kurzy podle ČNB").Inspect([](QDialog& d) {
    auto* combo = d.findChild<TComboBoxQIR*>();
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->currentIndex(), 2);
  }).Key(Qt::Key_Escape);
  w.Click(kRangeHint);
}

TEST_F(CnbUpdates, DeletingUpToADateKeepsTheYearEndsWhenAsked) {
  tRateWindow w;
  ASSERT_TRUE(w.ok);
  {
    tGuiScript script;
    w.Click(kDeleteHint);
  }
  // With an empty list the deletion opens no dialog and only reports it; the script here has no
  // steps.
  EXPECT_EQ(Messages(), (std::vector<std::string>{"INFORMACE: Kurzovní lístek je prázdný."}));
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep);
    Wipe(kExchangeRateList);
    // Two codes on each of five dates. The dialog offers the end of the year before the working
    // date. With keeping ticked, 31.12 rates of earlier years stay; unticked, every rate up to and
    // including the date goes.
    for (const char* date : {"31.12.2022", "15. 6.2023", "31.12.2023", " 2. 1.2024", " 5. 3.2024"})
      for (const char* code : {"EUR", "USD"}) Add(kExchangeRateList, Rate(code, date, 20));
    tGuiScript script;
    script.Expect("Zrušit kurzovní lístek do data").Expect("Kurzy pro 31.12. ponechat").Inspect([](QDialog& d) {
      auto* date = qobject_cast<QLineEdit*>(d.focusWidget());
      ASSERT_TRUE(date);
      EXPECT_EQ(date->text().toStdString(), "31.12.2023");
    });
    if (!keep) script.Inspect(Check(false));
    script.Key(Qt::Key_F2);
    w.Click(kDeleteHint);
    std::vector<std::string> dates;
    for (const std::string& s : Stored()) dates.push_back(s.substr(0, 14));
    if (keep)
      EXPECT_EQ(dates, (std::vector<std::string>{"EUR|31.12.2022", "USD|31.12.2022", "EUR|31.12.2023", "USD|31.12.2023",
                                                 "EUR| 2. 1.2024", "USD| 2. 1.2024", "EUR| 5. 3.2024",
                                                 "USD| 5. 3.2024"}));
    else
      EXPECT_EQ(dates, (std::vector<std::string>{"EUR| 2. 1.2024", "USD| 2. 1.2024", "EUR| 5. 3.2024",
                                                 "USD| 5. 3.2024"}));
  }
}

TEST_F(CnbUpdates, UpdateAtStartTakesTheFirstListThatCarriesItsOwnDate) {
  struct tCase {
    const char* name;
    const char* value;       // QIR_KURZOVNI_LISTEK_CNB; null: none
    std::int32_t today;
    std::vector<TExchangeRateRecord> stored;
    std::map<std::string, std::string> answers;  // query date -> date of the list
    std::vector<std::string> asked;
    std::vector<std::string> after;  // code|date text
  };
  const TExchangeRateRecord mondayEur = Rate("EUR", " 4. 3.2024", 25.3);
  // Traced from the cases: values 0 and 6, no value, and a today outside the fiscal year ask
  // nothing. Rates already stored for the wanted day ask nothing either. An answer whose list date
  // differs from its query date is not stored, and for values 2 and 4 the next query date is
  // asked.
  const tCase cases[] = {
      {"2: Monday's rates stored", "2", 20240306, {mondayEur}, {}, {}, {"EUR| 4. 3.2024"}},
      {"2: Monday answered with Friday",
       "2",
       20240306,
       {},
       {{"04.03.2024", "01.03.2024"}, {"05.03.2024", "05.03.2024"}},
       {"04.03.2024", "05.03.2024"},
       {"AUD| 5. 3.2024", "JPY| 5. 3.2024"}},
      {"3: the 1st of the month",
       "3",
       20240306,
       {},
       {{"01.03.2024", "01.03.2024"}},
       {"01.03.2024"},
       {"AUD| 1. 3.2024", "JPY| 1. 3.2024"}},
      {"4 on a Monday: Friday answered with Thursday",
       "4",
       20240311,
       {},
       {{"08.03.2024", "07.03.2024"}, {"07.03.2024", "07.03.2024"}},
       {"08.03.2024", "07.03.2024"},
       {"AUD| 7. 3.2024", "JPY| 7. 3.2024"}},
      {"5: the last day of February", "5", 20240306, {}, {{"29.02.2024", "29.02.2024"}}, {"29.02.2024"},
       {"AUD|29. 2.2024", "JPY|29. 2.2024"}},
      {"1 answered with yesterday", "1", 20240305, {}, {{"05.03.2024", "04.03.2024"}}, {"05.03.2024"}, {}},
      {"1: the server fails", "1", 20240305, {}, {}, {"05.03.2024"}, {}},
      {"today outside the fiscal year", "1", 20250106, {}, {{"06.01.2025", "06.01.2025"}}, {}, {}},
      {"value 0", "0", 20240305, {}, {{"05.03.2024", "05.03.2024"}}, {}, {}},
      {"value 6", "6", 20240305, {}, {{"05.03.2024", "05.03.2024"}}, {}, {}},
      {"no value", nullptr, 20240305, {}, {{"05.03.2024", "05.03.2024"}}, {}, {}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    Wipe(kExchangeRateList);
    for (const TExchangeRateRecord& r : c.stored) Add(kExchangeRateList, r);
    // Each case gets a fresh server and QIR.CFG, and the file is removed first, so the no-value
    // case has no file at all.
    tLoopbackServer s;
    std::filesystem::remove("QIR.CFG");
    if (c.value) std::ofstream("QIR.CFG", std::ios::binary) << "QIR_KURZOVNI_LISTEK_CNB=" << c.value << "\r\n";
    test::PointConfigAt(s, "QIR.CFG");
    for (const auto& [query, date] : c.answers)
      s.ServeGet(std::string(kDaily) + "?date=" + query, {200, "text/plain", DailyBody(date)});
    // The yyyymmdd number is split into parts, so 20240306 gives year 2024, month 3, day 6, at 8
    // o'clock.
    SetClock([today = c.today] {
      tLocalDateTime t;
      t.Year = today / 10000;
      t.Month = today / 100 % 100;
      t.Day = today % 100;
      t.Hour = 8;
      return t;
    });
    UpdateRatesFromCnbAtStart();
    EXPECT_EQ(AskedDates(s), c.asked);
    std::vector<std::string> after;
    // The code takes three characters and a bar, so searching from index 4 finds the bar after the
    // date text and keeps "code|date".
    for (const std::string& r : Stored()) after.push_back(r.substr(0, r.find('|', 4)));
    EXPECT_EQ(after, c.after);
    EXPECT_TRUE(AnswerFiles().empty());
    EXPECT_TRUE(Messages().empty());
  }
}

TEST_F(CnbUpdates, Screenshots) {
  Add(kExchangeRateList, Rate("EUR", " 4. 3.2024", 25.3));
  const auto shot = [](const char* name) {
    return [name](QDialog& w) {
      // Each shot is saved as a PNG in the test output directory, and a failed save fails the
      // test.
      EXPECT_TRUE(w.grab().save(QString::fromStdString(test::TestOutputDir() + "/" + name + ".png")));
    };
  };
  UserAccessLevel = 2;
  {
    tGuiScript script;
    script.Expect("Aktualizace kurzovního lístku").Inspect(shot("rate_list_cnb_buttons")).Key(Qt::Key_Escape);
    EditExchangeRates();
  }
  tRateWindow w;
  ASSERT_TRUE(w.ok);
  tGuiScript script;
  script.Expect(" Aktualizovat podle ČNB").Inspect(shot("cnb_daily_dialog")).Key(Qt::Key_Escape);
  w.Click(kDailyHint);
  script.Expect(" Aktualizovat kurzy podle ČNB").Inspect(shot("cnb_range_dialog")).Key(Qt::Key_Escape);
  w.Click(kRangeHint);
  script.Expect("Zrušit kurzovní lístek do data").Inspect(shot("cnb_delete_dialog")).Key(Qt::Key_Escape);
  w.Click(kDeleteHint);
  EXPECT_EQ(script.Pending(), 0u);
  // Every dialog is closed with Esc, so no request reaches the server.
  EXPECT_EQ(server.HitCount(), 0u);
}

TEST_F(CnbUpdates, RatesPresentInRangeLooksFromTheFirstDayOn) {
  Add(kExchangeRateList, Rate("EUR", " 6. 3.2024", 25));
  auto file = Other(kExchangeRateList);
  // A range finds a rate dated anywhere from its first day to its last, both included. A range
  // ending before it starts finds nothing.
  EXPECT_TRUE(RatesPresentInRange(*file, 20240306, 20240306));
  EXPECT_TRUE(RatesPresentInRange(*file, 20240304, 20240310));
  EXPECT_FALSE(RatesPresentInRange(*file, 20240304, 20240305));
  EXPECT_FALSE(RatesPresentInRange(*file, 20240307, 20240310));
  EXPECT_FALSE(RatesPresentInRange(*file, 20240308, 20240301)) << "backward";
  file->Done();
}

}  // namespace
}  // namespace qir
