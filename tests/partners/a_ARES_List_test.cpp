/*
 * Tests ListUnreliablePayers, which fetches the list of unreliable VAT payers with a SOAP request
 * to a loopback server, compares it with an address book of partners and writes the result to a
 * listing. The fixture runs each test in a fresh temporary work directory with a pinned clock and
 * installed partners. It also points the configuration at the server and records outer programs
 * instead of starting them. Book fills the address book that is then passed in. Fake UI decisions
 * pick among the dialog's choices, and the fake listing records the title, heading and lines for
 * comparison.
 */
#include "partners/a_ARES_List.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/CodePage.h"
#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/RunState.h"
#include "partners/OuterPrograms.h"
#include "partners/Partners.h"
#include "records/Engine.h"
#include "records/Paths.h"
#include "tests/reports/OutputFakes.h"
#include "tests/support/FakeUi.h"
#include "tests/support_net/LoopbackServer.h"
#include "reports/TextListing.h"
#include "tests/ui/FakeListing.h"
#include "ui/a_Anc_EA.h"

namespace qir {
namespace {

using test::tLoopbackServer;

constexpr const char* kListRequest = "SeznamNespolehlivyPlatceRequest";

// Builds the list answer. code goes into statusCode, which tests set to something other than "0"
// to make the answer a failure.
std::string List(const std::string& generated, const std::string& payers, const std::string& code = "0") {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<soapenv:Envelope "
         "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>\n"
         "<SeznamNespolehlivyPlatceResponse xmlns=\"http://adis.mfcr.cz/rozhraniCRPDPH/\">\n"
         "<status odpovedGenerovana=\"" +
         generated + "\" statusCode=\"" + code + "\" statusText=\"OK\"/>\n" + payers +
         "</SeznamNespolehlivyPlatceResponse></soapenv:Body></soapenv:Envelope>\n";
}

// Builds one listed payer element. An empty since leaves out the publication date attribute
// entirely.
std::string Payer(const std::string& dic, const std::string& since, const std::string& office) {
  std::string e = "<statusPlatceDPH dic=\"" + dic + "\" nespolehlivyPlatce=\"ANO\"";
  if (!since.empty()) e += " datumZverejneniNespolehlivosti=\"" + since + "\"";
  return e + " cisloFu=\"" + office + "\"/>\n";
}

// A listing line written with "|" for the ruling character.
std::string Ruled(std::string line) {
  // The ruling character comes from the box-drawing code table and is converted to UTF-8, because
  // the recorded listing lines are compared as UTF-8.
  const std::string bar = ToUtf8(std::string(1, BoxCharCodes[1]));
  std::string out;
  for (const char c : line) out += c == '|' ? bar : std::string(1, c);
  return out;
}

class PayerListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the X's in place, so each test gets its own directory. The 2024
    // subdirectory matches FiscalYearDirName below.
    char tmpl[] = "/tmp/qir-nplist-XXXXXX";
    dir_ = std::string(::mkdtemp(tmpl)) + "/";
    std::filesystem::create_directories(dir_ + "2024");
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    WorkDir = dir_;
    FiscalYearDirName = "2024";
    CodeListDataPath = dir_;
    // A fixed clock keeps the date and time in the listing title predictable.
    SetClock([] { return tLocalDateTime{2024, 3, 5, 10, 11, 12, 0}; });
    UserAccessLevel = 1;
    InstallPartners();
    test::PointConfigAt(server, "QIR.CFG");
    // The starter records "program firstArgument" and reports success, so nothing is launched.
    SetOuterProgramStarter([this](const std::string& program, const std::vector<std::string>& args) {
      started.push_back(program + " " + (args.empty() ? std::string() : args.front()));
      return true;
    });
  }
  void TearDown() override {
    // Global state is put back so the next test starts from the defaults. The previous working
    // directory is restored before the temporary tree is removed, and removal errors are ignored.
    SetOuterProgramStarter({});
    SetClock({});
    UserAccessLevel = 1;
    CodeListDataPath.clear();
    addresses_.reset();
    tEngine::Get().Shutdown();
    std::filesystem::current_path(previous_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // The address book with the partners (code, name, DIČ).
  tExtAdresy* Book(const std::vector<std::array<const char*, 3>>& partners) {
    // Each call replaces the previous book. Ok is expected to be true after Init, before records
    // are added.
    addresses_ = std::make_unique<tExtAdresy>();
    addresses_->Init(2, 0);
    EXPECT_TRUE(addresses_->Ok);
    for (const auto& [code, name, dic] : partners) {
      tVetaExtAdresa a{};
      a.MATCH_CODE = code;
      // The name goes into the first name part in the single-byte code page. The second part
      // "a.s." is why the rows read "Alfa a.s.".
      a.NAZ_FIRM[0] = FromUtf8(name);
      a.NAZ_FIRM[1] = "a.s.";
      a.DIC_FIRM = dic;
      std::int32_t recNo = 0;
      EXPECT_TRUE(addresses_->AddRec(recNo, &a));
    }
    return addresses_.get();
  }

  // Answer files start with "!NP". Most tests expect none to remain; only the XML view at level
  // three keeps one.
  std::vector<std::string> AnswerFiles() {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      if (e.path().filename().string().rfind("!NP", 0) == 0) files.push_back(e.path().string());
    return files;
  }

  tLoopbackServer server;
  test::tFakeUi ui;
  test::tFakeListings listings;
  std::vector<std::string> started;
  std::string dir_;
  std::filesystem::path previous_;
  std::unique_ptr<tExtAdresy> addresses_;
};

// An ISO date becomes day.month.year, anything after the date part is ignored, and an empty string
// yields only the two dots.
TEST(PayerListDates, IsoDateToDate) {
  EXPECT_EQ(IsoDateToDate("2023-11-02"), "02.11.2023");
  EXPECT_EQ(IsoDateToDate("2024-03-05T10"), "05.03.2024");
  EXPECT_EQ(IsoDateToDate(""), "..");
}

// With onlyListed set and no book partner on the list, the listing has the header, one unchecked
// line, a blank line and the two summary lines with a count of 0. No message appears and no answer
// file remains.
TEST_F(PayerListTest, OnlyListedWithNoneOfTheBookPrintsTheHeadingAndTheSummary) {
  server.ServeSoap(kListRequest, {200, "text/xml", List("2024-03-05", Payer("12345679", "2023-11-02", "451"))});
  ListUnreliablePayers(true, Book({{"ALFA", "Alfa", "CZ25596641"}}));

  EXPECT_TRUE(ui.log.empty()) << ui.log.front();
  ASSERT_EQ(server.HitCount(), 1u);
  EXPECT_EQ(server.Hits()[0].element, kListRequest);
  EXPECT_EQ(listings.log.created, 1);
  EXPECT_TRUE(listings.log.closed);
  EXPECT_TRUE(listings.log.printed);
  EXPECT_EQ(listings.log.title, "Seznam nespolehlivých plátců DPH platný  5. 3.2024 10:11");
  // The heading is compared in full, which fixes the column widths at 15, 3, 10, 10 and 37
  // characters.
  EXPECT_EQ(listings.log.heading1, Ruled("|      DIČ      |FÚ | od data  |Zatřídění |                Firma                |"));
  ASSERT_EQ(listings.log.lines.size(), 5u);
  EXPECT_EQ(listings.log.lines[0], "<header>");
  EXPECT_EQ(listings.log.lines[2], "");
  EXPECT_EQ(listings.log.lines[3], "Stávající číselník externích adres obsahuje 0 nespolehlivých plátců DPH!");
  EXPECT_EQ(listings.log.lines[4], "(viz. zatřídění a firma)");
  EXPECT_TRUE(AnswerFiles().empty());
}

// Every listed payer whose DIČ is in the book counts, so ALFA listed twice counts twice and the
// total is 3. A payer that is not in the book leaves the code and firm columns blank.
TEST_F(PayerListTest, DicOnlyLinesCountEveryListedPayer) {
  const std::string payers = Payer("25596641", "2023-11-02", "451") +
                             // A payer without a date must not take the next one's.
                             Payer("12345679", "", "7") + Payer("25596641", "2024-01-31", "451") +
                             Payer("8612301071", "2022-06-30", "13");
  server.ServeSoap(kListRequest, {200, "text/xml", List("2024-03-04", payers)});
  ui.decisions = {2};  // "Pouze DIČ"
  ListUnreliablePayers(false, Book({{"ALFA", "Alfa", "CZ25596641"}, {"BETA", "Beta", "CZ8612301071"}}));

  // The first message is the decision about the time-consuming full list. The second reports the
  // count, with the \x0e separators the messages use between their parts.
  EXPECT_EQ(ui.log, (std::vector<std::string>{
                        "ROZHODNUTÍ: Zobrazení kompletního seznamu NESPOLEHLIVÝCH PLÁTCŮ K DPH \x0e"
                        "včetně evidenčních údajů o plátci\x0eje poměrně časově náročné (několik minut).",
                        "INFORMACE: Stávající adresář externích adres obsahuje\x0e" "3\x0enespolehlivých plátců DPH!"}));
  EXPECT_EQ(listings.log.width, 80);
  const std::vector<std::string> expected = {
      "<header>",
      Ruled("|CZ25596641     |451|02.11.2023|ALFA      |Alfa a.s.                            |"),
      Ruled("|CZ12345679     |7  |          |          |                                     |"),
      Ruled("|CZ25596641     |451|31.01.2024|ALFA      |Alfa a.s.                            |"),
      Ruled("|CZ8612301071   |13 |30.06.2022|BETA      |Beta a.s.                            |"),
      "",  // the bottom rule
      "",
      "Stávající číselník externích adres obsahuje 3 nespolehlivých plátců DPH!",
      "(viz. zatřídění a firma)",
  };
  std::vector<std::string> lines = listings.log.lines;
  // The content of the bottom rule is not checked, so that line is blanked before the comparison.
  lines[5] = "";
  EXPECT_EQ(lines, expected);
}

// The answer was generated before the clock's day, so the printed listing adds a line naming the
// answer's date. The listing file starting with "!OP" is read back and converted to UTF-8 for the
// checks.
TEST_F(PayerListTest, AnAnswerOfAnEarlierDayNamesItsDate) {
  // The real listing, whose page heading shows the titles; the print
  // program only records it, so it stays to be read.
  InstallTextListing();
  test::tFakePrintProgram printProgram;
  server.ServeSoap(kListRequest, {200, "text/xml", List("2024-03-01", Payer("25596641", "2023-11-02", "451"))});
  ListUnreliablePayers(true, Book({{"ALFA", "Alfa", "CZ25596641"}}));
  EXPECT_TRUE(ui.log.empty());
  std::string listing;
  for (const auto& e : std::filesystem::directory_iterator(dir_))
    if (e.path().filename().string().rfind("!OP", 0) == 0) listing = ToUtf8(test::FileBytes(e.path().string()));
  EXPECT_NE(listing.find("Seznam nespolehlivých plátců DPH platný  5. 3.2024 10:11"), std::string::npos) << listing;
  EXPECT_NE(listing.find("odpověď generována: 01.03.2024"), std::string::npos) << listing;
  // In this run the phrase about partners contained in the address book must not appear in the
  // listing.
  EXPECT_EQ(listing.find("obsažených v číselníku externích adres"), std::string::npos) << listing;
  EXPECT_NE(listing.find(Ruled("|CZ25596641     |451|02.11.2023|ALFA      |Alfa a.s.")), std::string::npos) << listing;
}

// A refused HTTP request gives no message and no listing. An answer with a status code other than
// "0" reports an error and still prints a listing of only the summary. Neither case leaves an
// answer file.
TEST_F(PayerListTest, FailuresOfTheAnswer) {
  struct tCase {
    const char* name;
    test::tServedAnswer answer;
    int listings;
    std::vector<std::string> messages;
    std::vector<std::string> lines;
  };
  const tCase cases[] = {
      {"the register refused", {500, "text/xml", "<soapenv:Fault/>"}, 0, {}, {}},
      {"no success code", {200, "text/xml", List("2024-03-05", Payer("25596641", "", "451"), "2")}, 1,
       {"CHYBA: Zjištění seznamu nespolehlivých plátců se nezdařilo."},
       {"", "Stávající číselník externích adres obsahuje 0 nespolehlivých plátců DPH!", "(viz. zatřídění a firma)"}},
  };
  // One book serves every case. The logs are reset for each case, so each case's expectations
  // stand on their own.
  Book({{"ALFA", "Alfa", "CZ25596641"}});
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.log.clear();
    listings.log = test::tListingLog{};
    server.ServeSoap(kListRequest, c.answer);
    ListUnreliablePayers(true, addresses_.get());
    EXPECT_EQ(ui.log, c.messages);
    EXPECT_EQ(listings.log.created, c.listings);
    EXPECT_EQ(listings.log.lines, c.lines);
    EXPECT_EQ(listings.log.printed, c.listings == 1);
    EXPECT_TRUE(AnswerFiles().empty());
  }
}

// Without a book nothing is asked, and an empty book only informs. Leaving the mode question with
// Esc asks once, then sends no request and creates no listing.
TEST_F(PayerListTest, NothingToCompareWithAsksNothing) {
  ListUnreliablePayers(true, nullptr);
  EXPECT_TRUE(ui.log.empty());
  ListUnreliablePayers(true, Book({}));
  EXPECT_EQ(ui.log, std::vector<std::string>{"INFORMACE: Číselník externích adres je prázdný."});
  ui.log.clear();
  ui.decisions = {3};  // "<Esc> zpět"
  ListUnreliablePayers(false, addresses_.get());
  EXPECT_EQ(ui.log.size(), 1u);
  EXPECT_EQ(server.HitCount(), 0u);
  EXPECT_EQ(listings.log.created, 0);
}

// In full mode each listed payer is followed by its company register lookup. Only the two
// eight-digit DIČs are requested; the nine-digit one shows "--- nenalezeno ---" without a request,
// and one with no served answer leaves the text empty. A book partner with a matching DIČ adds a
// row marked "!!!" with its code and name, and the summary counts it.
TEST_F(PayerListTest, FullModeAsksTheCompanyRegisterPerPayer) {
  const std::string payers = Payer("25596641", "2023-11-02", "451") + Payer("123456789", "2023-12-01", "7") +
                             Payer("27082440", "2024-01-02", "13");
  server.ServeSoap(kListRequest, {200, "text/xml", List("2024-03-05", payers)});
  server.ServeGet("/ekonomicke-subjekty-v-be/rest/ekonomicke-subjekty/25596641",
                  {200, "application/json",
                   R"({"ico":"25596641","obchodniJmeno":"Stavby Jih s.r.o.","sidlo":{"nazevObce":"Brno",)"
                   R"("nazevUlice":"Dlouhá","cisloDomovni":7,"psc":60200}})"});
  ui.decisions = {1};  // "Pokračovat"
  ListUnreliablePayers(false, Book({{"ALFA", "Alfa", "CZ25596641"}}));

  std::vector<std::string> targets;
  for (const test::tHit& hit : server.Hits()) targets.push_back(hit.target);
  EXPECT_EQ(targets, (std::vector<std::string>{"/dpr/rozhraniCRPDPH",
                                               "/ekonomicke-subjekty-v-be/rest/ekonomicke-subjekty/25596641",
                                               "/ekonomicke-subjekty-v-be/rest/ekonomicke-subjekty/27082440"}));
  const int last = 150 - 33;  // the fake listing's width of the first four columns
  const auto row = [last](std::string start, std::string text) {
    // Padding is counted in the single-byte code page, so each accented letter takes one column
    // before the closing rule.
    text += std::string(static_cast<std::size_t>(last) - FromUtf8(text).size(), ' ');
    return Ruled(start + text + "|");
  };
  std::vector<std::string> expected = {
      "<header>",
      row("|CZ25596641     |451|02.11.2023|", "Stavby Jih s.r.o. Dlouhá 7 Brno 602 00"),
      row("|               |!!!|ALFA      |", "Alfa a.s."),
      row("|CZ123456789    |7  |01.12.2023|", "--- nenalezeno ---"),
      row("|CZ27082440     |13 |02.01.2024|", ""),
      "",
      "",
      "Stávající číselník externích adres obsahuje 1 nespolehlivých plátců DPH! (viz. !!!: zatřídění a firma)",
  };
  std::vector<std::string> lines = listings.log.lines;
  ASSERT_EQ(lines.size(), expected.size());
  lines[5] = "";
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(ui.log.back(), "INFORMACE: Stávající adresář externích adres obsahuje\x0e" "1\x0enespolehlivých plátců DPH!");
}

// At level three, answering "ANO" keeps the raw answer in one "!NP" file and hands it to the outer
// program three times with an empty program name. A second, status request is sent for the one
// book DIČ found on the list, and each view after the first is followed by a "pokračovat" message.
TEST_F(PayerListTest, TheXmlViewAtLevelThree) {
  server.ServeSoap(kListRequest, {200, "text/xml",
                                  List("2024-03-05", Payer("25596641", "2023-11-02", "451") +
                                                         Payer("12345679", "2023-11-02", "451"))});
  server.ServeSoap("StatusNespolehlivyPlatceRequest", {200, "text/xml", "<StatusNespolehlivyPlatceResponse/>"});
  UserAccessLevel = 3;
  ui.decisions = {1};  // "ANO": the XML view
  ListUnreliablePayers(true, Book({{"ALFA", "Alfa", "CZ25596641"}}));

  const std::vector<std::string> files = AnswerFiles();
  ASSERT_EQ(files.size(), 1u);  // kept for the user
  EXPECT_EQ(started, (std::vector<std::string>{" " + files[0], " " + files[0], " " + files[0]}));
  ASSERT_EQ(server.HitCount(), 2u);
  EXPECT_EQ(server.Hits()[1].dics, std::vector<std::string>{"25596641"});
  EXPECT_EQ(ui.log, (std::vector<std::string>{"ROZHODNUTÍ: Zobrazit XML formát odpovědi?", "INFORMACE: pokračovat",
                                               "INFORMACE: pokračovat"}));
}

}  // namespace
}  // namespace qir
