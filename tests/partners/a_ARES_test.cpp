/*
 * Exercises the company-register lookup by ID number: the modulo-11 check on the ID, the wrapping
 * of the company name into four 30-character lines, the reading of the register's JSON answer into
 * a TAresCompanyRecord, and the two lookups LookUpAresByIco and LookUpAresForUnreliablePayer. The
 * lookups run against a tLoopbackServer whose address is written into QIR.CFG. The fixture
 * installs partners and points the config at the server before each test, and it resets the
 * configuration switches and access level both before and after, so each case starts from the
 * defaults. A lookup keeps the register's answer in an ICO-* file in the temp root, and the tests
 * check that none stays unless the user declines its deletion.
 */
#include "partners/a_ARES.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "base/RunState.h"
#include "partners/Partners.h"
#include "records/Paths.h"
#include "shell/a_QirCfg.h"
#include "tests/support/FakeUi.h"
#include "tests/support/TempWorld.h"
#include "tests/support/TestProgram.h"
#include "tests/support_net/LoopbackServer.h"

namespace qir {
namespace {

using test::tLoopbackServer;

// The environment's temporary directory, tTempWorld::root, is where the lookups write their
// request files and where RequestFiles scans.
QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-ares-XXXXXX"));

// This is the request target a lookup of 25596641 must send; tests serve their answers on this
// path and compare the server's recorded hit against it.
constexpr const char* kSubject = "/ekonomicke-subjekty-v-be/rest/ekonomicke-subjekty/25596641";

// An answer of the register's shape (its published API description): the
// seat's address object with the state, town, street and numbers, then
// further objects that repeat some keys.
const std::string kAnswer = R"({
  "ico": "25596641",
  "obchodniJmeno": "Stavební společnost Jankovcova s.r.o.",
  "sidlo": {
    "kodStatu": "CZ",
    "nazevStatu": "Česká republika",
    "kodKraje": 19,
    "nazevKraje": "Hlavní město Praha",
    "kodObce": 554782,
    "nazevObce": "Praha",
    "nazevMestskehoObvodu": "Praha 7",
    "nazevUlice": "Jankovcova",
    "cisloDomovni": 1522,
    "cisloOrientacni": 53,
    "cisloOrientacniPismeno": "a",
    "psc": 17000,
    "textovaAdresa": "Jankovcova 1522/53a, Holešovice, 17000 Praha 7"
  },
  "pravniForma": "112",
  "financniUrad": "007",
  "dic": "CZ25596641",
  "adresaDorucovaci": {"radekAdresy1": "Jankovcova 1522/53a", "psc": 99999}
}
)";

// Converts a fixed 30-character field back to UTF-8 so that expectations can be written as plain
// literals.
std::string Line(const str30& s) { return ToUtf8(s); }

// Turns the four name lines of a record into a vector, so a whole wrapped name compares in one
// EXPECT_EQ.
std::vector<std::string> Lines(const str30 (&lines)[4]) { return {Line(lines[0]), Line(lines[1]), Line(lines[2]), Line(lines[3])}; }

// Lists the names in the temp root that start with ICO-, which is the prefix of the files a lookup
// keeps its answer in; rfind(prefix, 0) == 0 is a starts-with test.
std::vector<std::string> RequestFiles() {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(test::tTempWorld::root))
    if (e.path().filename().string().rfind("ICO-", 0) == 0) files.push_back(e.path().filename().string());
  return files;
}

class AresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallPartners();
    // Every lookup reads the server address from this config file, so it is rewritten before each
    // test; NotFoundAndUnreachable rewrites it per case with its own time-out.
    test::PointConfigAt(server, "QIR.CFG");
    ConfigSwitches = tConfigSwitches{};
    UserAccessLevel = 1;
  }
  // Removes the config and any request files that were kept, for example by the level-three test
  // that declines deletion, so the next test's RequestFiles check starts empty.
  void TearDown() override {
    std::filesystem::remove("QIR.CFG");
    for (const std::string& f : RequestFiles()) std::filesystem::remove(test::tTempWorld::root + "/" + f);
    ConfigSwitches = tConfigSwitches{};
    UserAccessLevel = 1;
  }

  // The server lives as long as the test; ui records every message shown and hands out the
  // scripted decisions.
  tLoopbackServer server;
  test::tFakeUi ui;
};

TEST(AresIco, CheckDigit) {
  struct tCase {
    const char* ico;
    bool ok;
  };
  // IDs shorter than eight digits pass when their check digit fits (111, 444 but not 555), and
  // surrounding blanks are trimmed. Nine or ten digits, a letter, an inner blank, a path or the
  // empty string fail.
  const tCase cases[] = {
      {"25596641", true},   {"27082440", true},  {"00000111", true},  {"111", true},
      {"444", true},        {" 25596641 ", true}, {"49240901", true},  {"2559664", false},
      {"25596642", false},  {"555", false},      {"", false},         {"../00001", false},
      {"2559664a", false},  {"255966410", false}, {"2559664100", false}, {"25 96641", false},
      // r = 0 needs "1", r = 1 needs "0"; 00000019: sum 2*1... r = 2 -> 9.
      {"00000019", true},   {"00000027", true},  {"00000035", true},
  };
  // The ID is printed in quotes on failure so that leading or trailing blanks in a case are
  // visible.
  for (const tCase& c : cases) EXPECT_EQ(CheckIcoModulo11(c.ico), c.ok) << '"' << c.ico << '"';
}

TEST(AresName, WrapsWordByWordIntoFourLinesOfThirty) {
  struct tCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  };
  const std::string w12 = "AAAAAAAAAAAA";
  const std::string w70(70, 'x');
  // Words go whole onto a line while the line stays within 30. In the five-word case, line one
  // holds 12+1+12+1 = 26 characters; the next 12-letter word would make 38, so it starts line two
  // and the blank before it stays on line one. A word longer than a line is cut across lines.
  const tCase cases[] = {
      {"short", "Alza.cz a.s.", {"Alza.cz a.s.", "", "", ""}},
      {"five words of twelve: the blank before a word that did not fit stays",
       w12 + " B" + w12.substr(1) + " C" + w12.substr(1) + " D" + w12.substr(1) + " E" + w12.substr(1),
       {w12 + " B" + w12.substr(1) + " ", "C" + w12.substr(1) + " D" + w12.substr(1) + " ", "E" + w12.substr(1), ""}},
      {"a word of 70", w70, {std::string(30, 'x'), std::string(30, 'x'), std::string(10, 'x'), ""}},
      {"exactly 30", std::string(30, 'y'), {std::string(30, 'y'), "", "", ""}},
      {"past line 4 the fourth line is cut",
       std::string(30, 'a') + " " + std::string(30, 'b') + " " + std::string(30, 'c') + " " + std::string(20, 'd') +
           " eeeeeeeeeeeee",
       {std::string(30, 'a'), std::string(30, 'b'), std::string(30, 'c'), std::string(20, 'd') + " eeeeeeeee"}},
      {"two blanks in a row end it", "Firma  s.r.o.", {"Firma", "", "", ""}},
      {"trailing blanks do not count", "Firma s.r.o.   ", {"Firma s.r.o.", "", "", ""}},
      {"empty", "", {"", "", "", ""}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    str30 lines[4];
    // A stale value is seeded so the case shows WrapCompanyName clears every line it does not
    // fill; the empty case expects all four lines blank.
    lines[2] = "left over";
    WrapCompanyName(c.text, lines);
    EXPECT_EQ(Lines(lines), c.lines);
  }
}

TEST(AresAnswer, ValuesAndTheStreet) {
  struct tCase {
    const char* name;
    std::string sidlo;  // inside {"ico":"1","sidlo":{...}}
    const char* street;
    const char* psc;
  };
  // The street is the street name (or, when absent, the town) followed by the house number, then a
  // slash, the orientation number and its letter. A five-digit postal code gets a blank after its
  // third digit (60200 gives 602 00), while other lengths pass unchanged.
  const tCase cases[] = {
      {"no street: the town, house and orientation numbers",
       R"("nazevObce":"Praha","cisloDomovni":12,"cisloOrientacni":3)", "Praha 12/3", ""},
      {"a number last in its object ends at the brace", R"("nazevUlice":"Dlouhá","cisloDomovni":7})", "Dlouhá 7", ""},
      {"letter of the orientation number", R"("nazevUlice":"Na Poříčí","cisloDomovni":1041,"cisloOrientacni":12,"cisloOrientacniPismeno":"b")",
       "Na Poříčí 1041/12b", ""},
      {"five-digit postal code", R"("nazevObce":"Brno","psc":60200)", "Brno", "602 00"},
      {"other lengths unchanged", R"("nazevObce":"Brno","psc":6020)", "Brno", "6020"},
      {"street cut to 30", R"("nazevUlice":"Náměstí Bratří Mrštíků a Jana Palacha","cisloDomovni":1)",
       "Náměstí Bratří Mrštíků a Jana ", ""},
      {"an unended text is empty", R"("nazevObce":"Praha","nazevUlice":"Dlou)", "", ""},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    TAresCompanyRecord rec{};
    // The register answers in UTF-8.
    ASSERT_TRUE(ReadAresAnswer(R"({"ico":"1","sidlo":{)" + c.sidlo + "}}", rec));
    EXPECT_EQ(ToUtf8(rec.Ulice), c.street);
    EXPECT_EQ(ToUtf8(rec.PSC), c.psc);
  }
  // Answers that are not a company document are refused: the not-found error object, a spaced-out
  // JSON and a bare URL.
  TAresCompanyRecord rec{};
  EXPECT_FALSE(ReadAresAnswer(R"({"kod":"NENALEZENO"})", rec));
  EXPECT_FALSE(ReadAresAnswer(R"({ "ico": "1"})", rec));  // only the one-line form is a document
  EXPECT_FALSE(ReadAresAnswer("https://ares.gov.cz/ekonomicke-subjekty-v-be/rest/ekonomicke-subjekty/1", rec));
}

TEST_F(AresTest, LookUpFillsTheRecordFromTheRegistersAnswer) {
  server.ServeGet(kSubject, {200, "application/json", kAnswer});
  TAresCompanyRecord rec{};
  // Trailing blanks in the ID stay in rec.ICO but are not sent, because the recorded target
  // carries the bare number.
  ASSERT_TRUE(LookUpAresByIco("25596641  ", rec));
  ASSERT_EQ(server.HitCount(), 1u);
  EXPECT_EQ(server.Hits()[0].target, kSubject);
  EXPECT_EQ(ToUtf8(rec.ICO), "25596641  ");
  EXPECT_EQ(ToUtf8(rec.DIC), "CZ25596641");
  // The name is wrapped word by word, so the legal form moves to line two.
  EXPECT_EQ(Lines(rec.Nazev),
            (std::vector<std::string>{"Stavební společnost Jankovcova", "s.r.o.", "", ""}));
  EXPECT_EQ(ToUtf8(rec.Ulice), "Jankovcova 1522/53a");
  EXPECT_EQ(ToUtf8(rec.Mesto), "Praha");
  EXPECT_EQ(ToUtf8(rec.PSC), "170 00");
  EXPECT_EQ(ToUtf8(rec.StatNazev), "Česká republika");
  EXPECT_EQ(ToUtf8(rec.StatKod), "CZ");
  // At the default access level nothing is shown and no request file is left behind.
  EXPECT_TRUE(ui.log.empty()) << ui.log.front();
  EXPECT_TRUE(RequestFiles().empty());
}

TEST_F(AresTest, RefusedLookUpsSendNothing) {
  struct tCase {
    const char* name;
    const char* ico;
    bool switchedOff;
    std::string message;
  };
  // br is the separator byte these messages place between their parts.
  const std::string br = "\x0e";
  // Every refusal leaves a single message, no request and no file. Blanks alone count as an empty
  // ID and get their own message. A valid ID is refused too when AresCompanyDataOff is set.
  const tCase cases[] = {
      {"wrong check digit", "25596642", false,
       "CHYBA: Zadané IČO : 25596642 nesedí na modulo 11." + br + br + "Zkontrolujte správnost zadání."},
      {"seven digits", "2559664", false,
       "CHYBA: Zadané IČO : 2559664 nesedí na modulo 11." + br + br + "Zkontrolujte správnost zadání."},
      {"a path in the IČO", "../00001", false,
       "CHYBA: Zadané IČO : ../00001 nesedí na modulo 11." + br + br + "Zkontrolujte správnost zadání."},
      {"empty", "   ", false,
       "CHYBA: K vyhledání údajů v OBCHODNÍM REJSTŘÍKU \"ARES\" je nutné znát IČO." + br + br + "Zadejte, prosím."},
      {"switched off", "25596641", true,
       "INFORMACE: předplnění evidenčních údajů organizace z Obchodního rejstříku ARES" + br + "podle IČO" + br + br +
           "je ve Vaší konfiguraci zakázáno"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.log.clear();
    ConfigSwitches.AresCompanyDataOff = c.switchedOff;
    TAresCompanyRecord rec{};
    // This is seeded to show that a refused lookup clears the fields, while rec.ICO keeps the
    // input as typed.
    rec.Mesto = "left over";
    EXPECT_FALSE(LookUpAresByIco(c.ico, rec));
    EXPECT_EQ(ui.log, std::vector<std::string>{c.message});
    EXPECT_EQ(ToUtf8(rec.ICO), c.ico);
    EXPECT_TRUE(rec.Mesto.empty());
  }
  EXPECT_EQ(server.HitCount(), 0u);
  EXPECT_TRUE(RequestFiles().empty());
}

TEST_F(AresTest, NotFoundAndUnreachable) {
  struct tCase {
    const char* name;
    test::tServedAnswer answer;
    bool stopped;
    bool result;
    std::string message;
    // The time-out in seconds is written into the config; only the slow case lowers it to 1.
    int timeout = 20;
  };
  const std::string br = "\x0e";
  // A 404 and a 200 that holds no company document both return true with the not-found message. An
  // HTTP error status, a time-out or a refused connection return false and name the reason.
  const tCase cases[] = {
      {"the register's not found",
       {404, "application/json", R"({"kod":"NENALEZENO","subKod":"VYSTUP_SUBJEKT_NENALEZEN","popis":"Subjekt nenalezen"})"},
       false, true, "CHYBA: Pro ICO 25596641 nebyl nalezen žádný záznam."},
      {"an answer that is no company document", {200, "text/html", "<!doctype html><p>Údržba</p>"}, false, true,
       "CHYBA: Pro ICO 25596641 nebyl nalezen žádný záznam."},
      {"a server error", {500, "text/html", "<!doctype html>"}, false, false,
       "CHYBA: Rejstřík ekonomických subjektů \"ARES\" se nepodařilo zastihnout." + br + br +
           "Důvod: Server odpověděl stavem HTTP 500."},
      {"a bad request", {400, "application/json", R"({"kod":"CHYBA_VSTUPU"})"}, false, false,
       "CHYBA: Rejstřík ekonomických subjektů \"ARES\" se nepodařilo zastihnout." + br + br +
           "Důvod: Server odpověděl stavem HTTP 400."},
      {"slower than the time-out", {200, "application/json", kAnswer, 4000}, false, false,
       "CHYBA: Rejstřík ekonomických subjektů \"ARES\" se nepodařilo zastihnout." + br + br +
           "Důvod: Server neodpověděl do 1 s.",
       1},
      {"nobody listening", {}, true, false,
       "CHYBA: Rejstřík ekonomických subjektů \"ARES\" se nepodařilo zastihnout." + br + br +
           "Důvod: Spojení se serverem nelze navázat."},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.log.clear();
    server.ServeGet(kSubject, c.answer);
    test::PointConfigAt(server, "QIR.CFG", c.timeout);
    // The server is stopped after the config is written, so the address is valid but nothing
    // listens on it.
    if (c.stopped) server.Stop();
    TAresCompanyRecord rec{};
    EXPECT_EQ(LookUpAresByIco("25596641", rec), c.result);
    EXPECT_EQ(ui.log, std::vector<std::string>{c.message});
    EXPECT_EQ(ToUtf8(rec.ICO), "25596641");
    // Every outcome leaves the name empty and keeps no request file.
    EXPECT_TRUE(rec.Nazev[0].empty());
    EXPECT_TRUE(RequestFiles().empty());
  }
}

TEST_F(AresTest, AtLevelThreeTheFileIsErasedOnlyOnYes) {
  server.ServeGet(kSubject, {200, "application/json", kAnswer});
  UserAccessLevel = 3;
  // At access level three the user is asked whether to erase the kept answer file; decision 2
  // keeps it, as the existence check below shows.
  ui.decisions = {2};
  TAresCompanyRecord rec{};
  ASSERT_TRUE(LookUpAresByIco("25596641", rec));
  const std::string file = test::tTempWorld::root + "/ICO-25596641.json";
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_EQ(ui.log[0], "ROZHODNUTÍ: Zrušit soubor ?\x0e\x0e" + file);
  EXPECT_TRUE(std::filesystem::exists(file));
  // The kept answer is the compact one-line form of the JSON.
  EXPECT_EQ(test::FileBytes(file).substr(0, 30), R"({"ico":"25596641","obchodniJme)");

  // The kept file is another request's: the next one takes a name of its own.
  ui.decisions = {1};
  ASSERT_TRUE(LookUpAresByIco("25596641", rec));
  EXPECT_EQ(ui.log.back(), "ROZHODNUTÍ: Zrušit soubor ?\x0e\x0e" + test::tTempWorld::root + "/ICO-25596641-2.json");
  // The second request finds the first file still present and writes ICO-25596641-2.json. Decision
  // 1 erases that one, so only the first remains.
  EXPECT_EQ(RequestFiles(), std::vector<std::string>{"ICO-25596641.json"});
  EXPECT_EQ(ToUtf8(rec.Ulice), "Jankovcova 1522/53a");
}

TEST_F(AresTest, TheSilentLookUpForTheUnreliablePayerList) {
  server.ServeGet(kSubject, {200, "application/json", kAnswer});
  UserAccessLevel = 3;  // no question either
  TAresCompanyRecord rec{};
  // This variant shows no message and asks no deletion question, even at level three.
  ASSERT_TRUE(LookUpAresForUnreliablePayer("25596641", rec));
  EXPECT_EQ(ToUtf8(rec.Mesto), "Praha");

  // A bad or empty ID is refused without a request, so the hit count stays at one.
  EXPECT_FALSE(LookUpAresForUnreliablePayer("25596642", rec));
  EXPECT_FALSE(LookUpAresForUnreliablePayer("", rec));
  EXPECT_EQ(server.HitCount(), 1u);

  // With the server gone the lookup still returns true but clears every field apart from ICO, and
  // nothing is logged.
  server.Stop();
  ASSERT_TRUE(LookUpAresForUnreliablePayer("25596641", rec));
  EXPECT_EQ(ToUtf8(rec.ICO), "25596641");
  EXPECT_TRUE(rec.Mesto.empty());
  EXPECT_TRUE(ui.log.empty());
  EXPECT_TRUE(RequestFiles().empty());
}

}  // namespace
}  // namespace qir
