/*
 * Tests the single-payer check against the VAT payer register. CheckUnreliablePayer validates the
 * DIČ and sends one SOAP status request to the loopback server. ParseUnreliablePayerAnswer then
 * fills a store with one item per published account, read back through UnreliablePayerItemCount
 * and ReadUnreliablePayerItem. ShowUnreliablePayerResult shows the stored items in a dialog driven
 * by tGuiScript and can return a chosen account, WriteUnreliablePayerText renders them as text,
 * and OpenVatPayerRegistryPage starts a browser. The fixture extends the shell world with open
 * vaults, the configuration pointed at the server, default switches and a starter that records the
 * program and its arguments.
 */
#include "partners/a_ARES_Payer.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "base/RunState.h"
#include "partners/OuterPrograms.h"
#include "partners/Partners.h"
#include "records/Paths.h"
#include "shell/Trezor.h"
#include "shell/UserLogin.h"
#include "shell/a_QirCfg.h"
#include "tests/shell/ShellWorld.h"
#include "tests/support_gui/GuiScript.h"
#include "tests/support_net/LoopbackServer.h"

namespace qir {
namespace {

using test::tGuiScript;
using test::tLoopbackServer;

constexpr const char* kStatusRequest = "StatusNespolehlivyPlatceRequest";

std::string Envelope(const std::string& response) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soapenv:Envelope "
         "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Header/><soapenv:Body>" +
         response + "</soapenv:Body></soapenv:Envelope>";
}

// Wraps a status element and payer elements in the plain status response element, in the
// register's namespace, inside the SOAP envelope.
std::string Response(const std::string& status, const std::string& payers) {
  return Envelope("<StatusNespolehlivyPlatceResponse xmlns=\"http://adis.mfcr.cz/rozhraniCRPDPH/\">" + status +
                  payers + "</StatusNespolehlivyPlatceResponse>");
}

// A successful status with code "0", used by the answers that should parse.
const std::string kOk = R"(<status odpovedGenerovana="2024-03-05" statusCode="0" statusText="OK"/>)";

// An unreliable payer with a prefixed account, a plain one and an IBAN.
const std::string kUnreliable = Response(
    kOk, R"(<statusPlatceDPH dic="12345679" nespolehlivyPlatce="ANO" datumZverejneniNespolehlivosti="2023-11-02" cisloFu="451"><zverejneneUcty>)"
         R"(<ucet datumZverejneni="2013-04-09"><standardniUcet predcisli=" 35 " cislo="3355550267" kodBanky="0100"/></ucet>)"
         R"(<ucet datumZverejneni="2020-01-31"><standardniUcet cislo="2171532" kodBanky="0800"/></ucet>)"
         R"(<ucet datumZverejneni="2022-11-05"><nestandardniUcet cislo="DE94502109000217523001"/></ucet>)"
         R"(</zverejneneUcty></statusPlatceDPH>)");

// A reliable payer without published accounts.
const std::string kReliable =
    Response(kOk, R"(<statusPlatceDPH dic="8612301071" nespolehlivyPlatce="NE" cisloFu="13"/>)");

class PayerTest : public test::tShellWorld {
 protected:
  void SetUp() override {
    tShellWorld::SetUp();
    // A fatal failure in the base setup stops here, so nothing runs against a half-built world.
    if (HasFatalFailure()) return;
    InstallPartners();
    CurrentUserName = "SPRAVCE";
    ASSERT_TRUE(OpenVault(DocumentVault, kDocumentVault));
    ASSERT_TRUE(OpenVault(ParameterVault, kParameterVault));
    test::PointConfigAt(server, "QIR.CFG");
    // Switches are reset so that one test's settings do not leak into the next.
    ConfigSwitches = tConfigSwitches{};
    UserAccessLevel = 1;
    SetOuterProgramStarter([this](const std::string& program, const std::vector<std::string>& args) {
      started.push_back(program);
      for (const std::string& a : args) started.push_back(a);
      return true;
    });
  }
  void TearDown() override {
    SetOuterProgramStarter({});
    ConfigSwitches = tConfigSwitches{};
    UserAccessLevel = 1;
    tShellWorld::TearDown();
  }

  // Items are numbered from 1 up to the count.
  std::vector<TUnreliablePayerRecord> Items() {
    std::vector<TUnreliablePayerRecord> items;
    for (std::uint16_t i = 1; i <= UnreliablePayerItemCount(); ++i) {
      TUnreliablePayerRecord r;
      EXPECT_TRUE(ReadUnreliablePayerItem(i, r));
      items.push_back(r);
    }
    return items;
  }

  // The request files of the work directory.
  std::vector<std::string> RequestFiles() {
    std::vector<std::string> files;
    // Request files start with "!DC", and every test expects none to be left.
    for (const auto& e : std::filesystem::directory_iterator(NativePath(WorkDir)))
      if (e.path().filename().string().rfind("!DC", 0) == 0) files.push_back(e.path().filename().string());
    return files;
  }

  // The sample answer of a payer with 19 published accounts, under the root
  // of the plain status answer and without the second subject; empty
  // without the samples.
  static std::string SamplePayerAnswer() {
    const std::string path = test::SampleFile("adis-crpdph/responses/nanofaktura_status_rozsireny_CZ27082440_and_NENALEZEN.xml");
    if (path.empty()) return {};
    std::string text = test::FileBytes(path);
    // 41 is the length of the extended element name, so every occurrence, in opening and closing
    // tags alike, becomes the plain name.
    for (std::size_t at; (at = text.find("StatusNespolehlivyPlatceRozsirenyResponse")) != std::string::npos;)
      text.replace(at, 41, "StatusNespolehlivyPlatceResponse");
    const std::string second = R"(<statusPlatceDPH dic="12345678" nespolehlivyPlatce="NENALEZEN"/>)";
    // The sample is expected to contain this element. Removing it leaves only the payer with 19
    // accounts.
    text.erase(text.find(second), second.size());
    return text;
  }

  tLoopbackServer server;
  std::vector<std::string> started;
};

// Stored fields are in the single-byte code page; this converts them for comparison with UTF-8
// literals.
std::string Utf8(std::string_view cp1250) { return ToUtf8(cp1250); }

// One request carries the DIČ without its "CZ". The three accounts make three items that repeat
// the payer's fields. Dates come back with a space-padded day and month, and the prefix loses its
// surrounding blanks.
TEST_F(PayerTest, ACheckSendsOneRequestAndStoresOneItemPerAccount) {
  server.ServeSoap(kStatusRequest, {200, "text/xml; charset=utf-8", kUnreliable});
  ASSERT_TRUE(CheckUnreliablePayer("CZ12345679", true));
  ASSERT_EQ(server.HitCount(), 1u);
  EXPECT_EQ(server.Hits()[0].dics, std::vector<std::string>{"12345679"});
  EXPECT_NE(server.Hits()[0].body.find("<dic>12345679</dic>"), std::string::npos);
  EXPECT_TRUE(RequestFiles().empty());
  EXPECT_TRUE(ui.log.empty());

  const auto items = Items();
  ASSERT_EQ(items.size(), 3u);
  for (const auto& item : items) {
    EXPECT_EQ(Utf8(item.StatusText), "OK");
    EXPECT_EQ(Utf8(item.StatusCode), "0");
    EXPECT_EQ(item.Status, 1);
    EXPECT_EQ(Utf8(item.AnswerDate), " 5. 3.2024");
    EXPECT_EQ(Utf8(item.Dic), "12345679");
    EXPECT_EQ(Utf8(item.TaxOffice), "451");
    EXPECT_EQ(Utf8(item.UnreliableText), "ANO");
    EXPECT_EQ(item.Unreliable, 2);
    EXPECT_EQ(Utf8(item.UnreliableSince), " 2.11.2023");
    EXPECT_TRUE(item.HasAccount());
  }
  EXPECT_EQ(Utf8(items[0].Prefix), "35");
  EXPECT_EQ(Utf8(items[0].AccountNumber), "3355550267");
  EXPECT_EQ(Utf8(items[0].BankCode), "0100");
  EXPECT_EQ(Utf8(items[0].PublishedOn), " 9. 4.2013");
  // AccountText leaves out the prefix and its separator when there is no prefix, and returns a
  // non-standard account unchanged.
  EXPECT_EQ(Utf8(items[1].AccountText("-", "/")), "2171532/0800");
  EXPECT_TRUE(items[2].AccountNumber.empty());
  EXPECT_EQ(Utf8(items[2].NonStandardAccount), "DE94502109000217523001");
  EXPECT_EQ(Utf8(items[2].AccountText("-", "/")), "DE94502109000217523001");

  // F2 confirms the dialog without taking an account, so chosen is cleared and the record equals
  // the first item byte for byte.
  tGuiScript script;
  script.Expect("NESPOLEHLIVÝ PLÁTCE: ANO")
      .Expect(" 2.11.2023")
      .Inspect([](QDialog& window) {
        EXPECT_TRUE(window.grab().save(QString::fromStdString(test::TestOutputDir() + "/unreliable_payer.png")));
      })
      .Key(Qt::Key_F2);
  TUnreliablePayerRecord record;
  bool chosen = true, notes = true;
  EXPECT_TRUE(ShowUnreliablePayerResult("CZ12345679", "Firma s.r.o.", true, true, record, chosen, notes));
  EXPECT_FALSE(chosen);
  EXPECT_EQ(std::memcmp(&record, &items[0], sizeof record), 0);
}

// Before each case, a good check fills the store with three items. The refused check then returns
// false with exactly one message and no request. A DIČ must start with upper-case "CZ", have
// something after it and then 8 to 10 digits, and blanks alone ask for a DIČ.
TEST_F(PayerTest, RefusedChecksSendNothingAndLeaveTheStoreEmpty) {
  server.ServeSoap(kStatusRequest, {200, "text/xml", kUnreliable});
  const std::string br = "\x0e";
  struct tCase {
    const char* name;
    const char* dic;
    bool switchedOff;
    std::string message;
  };
  const tCase cases[] = {
      {"lower-case cz", "cz12345679", false, "CHYBA: Zadané DIČ musí začínat \"CZ\"!"},
      {"CZ alone", "CZ", false, "CHYBA: Nezadán kmenový kód DIČ!"},
      {"CZ and blanks", "CZ   ", false, "CHYBA: Nezadán kmenový kód DIČ!"},
      {"empty at level 1", "  ", false,
       "CHYBA: K vyhledání údajů o případné NESPOLEHLIVOSTI PLÁTCE je nutné znát DIČ." + br + br + "Zadejte, prosím."},
      {"markup in the DIČ", "CZ123<4>", false,
       "CHYBA: Zadané DIČ : CZ123<4> není platné." + br + br + "Za \"CZ\" musí následovat 8 až 10 číslic."},
      {"seven digits", "CZ1234567", false,
       "CHYBA: Zadané DIČ : CZ1234567 není platné." + br + br + "Za \"CZ\" musí následovat 8 až 10 číslic."},
      {"switched off", "CZ12345679", true,
       "INFORMACE: ověření NESPOLEHLIVOSTI PLÁTCE DPH" + br + "(viz. Novela zákona 235/2004 Sb. o DPH §106a)" + br +
           "a informace o zveřejněných účtech v Registru plátců DPH" + br + "podle DIČ" + br + br +
           "je ve Vaší konfiguraci zakázáno"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // An earlier answer is in the store.
    ConfigSwitches.UnreliablePayerCheckOff = false;
    ASSERT_TRUE(CheckUnreliablePayer("CZ12345679", false));
    server.ClearHits();
    ui.log.clear();
    ConfigSwitches.UnreliablePayerCheckOff = c.switchedOff;
    EXPECT_FALSE(CheckUnreliablePayer(FromUtf8(c.dic), true));
    EXPECT_EQ(ui.log, std::vector<std::string>{c.message});
    EXPECT_EQ(server.HitCount(), 0u);
    // A refused DIČ leaves no answer of the earlier check behind; switched
    // off, the check touches nothing.
    EXPECT_EQ(UnreliablePayerItemCount(), c.switchedOff ? 3 : 0);
  }
  EXPECT_TRUE(RequestFiles().empty());
}

// Only a well-formed status that carries its date counts. A status-only answer with code "3" is
// stored as one item and returns true, and a not-found payer informs and stores nothing. An
// unknown code, a missing date or status, a misplaced closing tag and an HTTP 500 all return false
// without a message.
TEST_F(PayerTest, AnswersThatAreNoStatusOrTellNothing) {
  const std::string br = "\x0e";
  struct tCase {
    const char* name;
    test::tServedAnswer answer;
    bool result;
    int items;
    std::vector<std::string> messages;
  };
  const tCase cases[] = {
      {"not found",
       {200, "text/xml", Response(kOk, R"(<statusPlatceDPH dic="12345679" nespolehlivyPlatce="NENALEZEN"/>)")}, false,
       0, {"INFORMACE: CZ12345679" + br + br + "NENALEZEN"}},
      {"status only, service down",
       {200, "text/xml",
        Response(R"(<status odpovedGenerovana="2024-03-05" statusCode="3" statusText="Služba nedostupná"/>)", "")},
       true, 1, {}},
      {"an unknown status without a payer",
       {200, "text/xml", Response(R"(<status odpovedGenerovana="2024-03-05" statusCode="7" statusText="?"/>)", "")},
       false, 0, {}},
      {"status without its date", {200, "text/xml", Response(R"(<status statusCode="0" statusText="OK"/>)", "")},
       false, 0, {}},
      {"no status", {200, "text/xml", Response("", R"(<statusPlatceDPH dic="12345679" nespolehlivyPlatce="NE"/>)")},
       false, 0, {}},
      {"closing tag first",
       {200, "text/xml", "</StatusNespolehlivyPlatceResponse><StatusNespolehlivyPlatceResponse>" + kOk}, false, 0, {}},
      {"a server error: the request line is no answer", {500, "text/xml", kUnreliable}, false, 0, {}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.log.clear();
    server.ServeSoap(kStatusRequest, c.answer);
    EXPECT_EQ(CheckUnreliablePayer("CZ12345679", false), c.result);
    EXPECT_EQ(UnreliablePayerItemCount(), c.items);
    EXPECT_EQ(ui.log, c.messages);
  }
  EXPECT_TRUE(RequestFiles().empty());
}

// A payer without accounts after one with accounts showed the other's last
// account.
TEST_F(PayerTest, APayerWithoutAccountsCarriesNoAccountOfThePayerBefore) {
  const std::string answer =
      Response(kOk, R"(<statusPlatceDPH dic="12345679" nespolehlivyPlatce="NE" cisloFu="451"><zverejneneUcty>)"
                    R"(<ucet datumZverejneni="2013-04-09"><standardniUcet cislo="2171532" kodBanky="0800"/></ucet>)"
                    R"(</zverejneneUcty></statusPlatceDPH><statusPlatceDPH dic="8612301071" nespolehlivyPlatce="NE"/>)");
  // The second payer's item must not inherit the first payer's account or tax office.
  ASSERT_TRUE(ParseUnreliablePayerAnswer(answer, "CZ12345679"));
  const auto items = Items();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(Utf8(items[1].Dic), "8612301071");
  EXPECT_FALSE(items[1].HasAccount());
  EXPECT_TRUE(items[1].TaxOffice.empty());
}

// Samples are optional, so the test is skipped without them. The renamed answer stores all 19
// accounts. The raw extended answer and a fault both fail. The maintenance answer stores one item
// without an account, and its dialog closed with Esc returns false.
TEST_F(PayerTest, TheSampleAnswers) {
  const std::string payer = SamplePayerAnswer();
  if (payer.empty()) GTEST_SKIP() << "samples not present";
  const auto sample = [](const char* name) {
    return test::FileBytes(test::SampleFile(std::string("adis-crpdph/responses/") + name));
  };

  ASSERT_TRUE(ParseUnreliablePayerAnswer(payer, "CZ27082440"));
  EXPECT_EQ(UnreliablePayerItemCount(), 19);

  // The extended answer as it came is another operation's and says nothing here.
  EXPECT_FALSE(ParseUnreliablePayerAnswer(sample("nanofaktura_status_rozsireny_CZ27082440_and_NENALEZEN.xml"), "CZ27082440"));
  EXPECT_FALSE(ParseUnreliablePayerAnswer(sample("nanofaktura_fault.xml"), "CZ27082440"));
  // A failed parse empties the store rather than keeping the earlier 19 items.
  EXPECT_EQ(UnreliablePayerItemCount(), 0);

  std::string maintenance = sample("nanofaktura_status_odstavka_rozsireny.xml");
  for (std::size_t at; (at = maintenance.find("StatusNespolehlivyPlatceRozsirenyResponse")) != std::string::npos;)
    maintenance.replace(at, 41, "StatusNespolehlivyPlatceResponse");
  ASSERT_TRUE(ParseUnreliablePayerAnswer(maintenance, "CZ27082440"));
  const auto items = Items();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].Status, 3);
  EXPECT_EQ(Utf8(items[0].StatusText), "Technologická odstávka služby - 0:00-0:10");
  EXPECT_EQ(Utf8(items[0].AnswerDate), "26. 9.2026");
  EXPECT_FALSE(items[0].HasAccount());

  tGuiScript script;
  script.Expect("Technologická odstávka služby - 0:00-0:10").Key(Qt::Key_Escape);
  TUnreliablePayerRecord record;
  bool chosen = true, notes = true;
  EXPECT_FALSE(ShowUnreliablePayerResult("CZ27082440", "", true, true, record, chosen, notes));
}

// For each account, the dialog button UCETnn, numbered from 01, ends the dialog with 10000 plus
// the account's number, sets chosen, clears notes and copies that item into the record. For
// example, i = 3 clicks UCET03, the result is 10003 and the record equals item 3.
TEST_F(PayerTest, EveryPublishedAccountCanBeTakenOver) {
  const std::string payer = SamplePayerAnswer();
  if (payer.empty()) GTEST_SKIP() << "samples not present";
  server.ServeSoap(kStatusRequest, {200, "text/xml", payer});
  ASSERT_TRUE(CheckUnreliablePayer("CZ27082440", false));
  ASSERT_EQ(UnreliablePayerItemCount(), 19);

  for (int i = 1; i <= 19; ++i) {
    SCOPED_TRACE(i);
    tGuiScript script;
    script.Expect("35 - 3355550267 / 0100").Expect("SK2909000000005033845424").Inspect([i](QDialog& window) {
      if (i == 1) {
        EXPECT_TRUE(window.grab().save(QString::fromStdString(test::TestOutputDir() + "/unreliable_payer_accounts.png")));
      }
      auto* button = window.findChild<QPushButton*>(QString::asprintf("UCET%02d", i));
      ASSERT_NE(button, nullptr);
      button->click();
    });
    TUnreliablePayerRecord record, expected;
    bool chosen = false, notes = true;
    ASSERT_TRUE(ShowUnreliablePayerResult("CZ27082440", "Alza.cz a.s.", true, false, record, chosen, notes));
    EXPECT_EQ(script.Results().back(), 10000 + i);
    EXPECT_TRUE(chosen);
    EXPECT_FALSE(notes);
    ASSERT_TRUE(ReadUnreliablePayerItem(static_cast<std::uint16_t>(i), expected));
    EXPECT_EQ(std::memcmp(&record, &expected, sizeof record), 0);
  }
}

// On a screen 300 pixels high, the window opens maximized with its content in the scroll area
// named Posuv, which is taller than the screen. UCET03 still takes the third account, the IBAN.
TEST_F(PayerTest, AWindowTallerThanTheScreenScrolls) {
  ASSERT_TRUE(ParseUnreliablePayerAnswer(kUnreliable, "CZ12345679"));
  SetScreenSize({800, 300});
  tGuiScript script;
  script.Inspect([](QDialog& window) {
    EXPECT_TRUE(window.isMaximized() || window.windowState() & Qt::WindowMaximized);
    auto* scroll = window.findChild<QScrollArea*>(QStringLiteral("Posuv"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_GT(scroll->widget()->height(), 300);
    EXPECT_TRUE(window.grab().save(QString::fromStdString(test::TestOutputDir() + "/unreliable_payer_scrolling.png")));
    auto* button = window.findChild<QPushButton*>(QStringLiteral("UCET03"));
    ASSERT_NE(button, nullptr);
    button->click();
  });
  TUnreliablePayerRecord record;
  bool chosen = false, notes = false;
  ASSERT_TRUE(ShowUnreliablePayerResult("CZ12345679", "Firma s.r.o.", true, true, record, chosen, notes));
  EXPECT_TRUE(chosen);
  EXPECT_EQ(Utf8(record.NonStandardAccount), "DE94502109000217523001");
}

TEST_F(PayerTest, ResultWindowWithoutAccountsAndItsAnswers) {
  // The tax office list is written in the code page with CRLF line ends, one "number|name" per
  // line. Blanks around both parts are trimmed, so " 12 | ..." is found under "12".
  std::ofstream(NativePath(GetProgramDir() + "Finu_001.txt"), std::ios::binary)
      << FromUtf8("\r\n 12 | Finanční úřad pro Plzeňský kraj\r\n13|Finanční úřad pro Jihomoravský kraj\r\n");
  ASSERT_TRUE(ParseUnreliablePayerAnswer(kReliable, "CZ8612301071"));

  struct tCase {
    const char* name;
    std::function<void(tGuiScript&)> act;
    bool notesSwitch;
    bool result;
    bool notes;
  };
  // The notes box starts ticked when WritePayerReliability is on, and the user can tick it. Esc
  // returns false with notes cleared. chosen stays false in every case because this payer has no
  // accounts.
  const tCase cases[] = {
      {"confirmed with the notes ticked by the switch", [](tGuiScript& s) { s.Key(Qt::Key_F2); }, true, true, true},
      {"confirmed without", [](tGuiScript& s) { s.Key(Qt::Key_F2); }, false, true, false},
      {"ticked by the user", [](tGuiScript& s) { s.Click("Zjištěné údaje zapsat do poznámkového bloku.").Key(Qt::Key_F2); },
       false, true, true},
      {"left with Esc", [](tGuiScript& s) { s.Key(Qt::Key_Escape); }, true, false, false},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ConfigSwitches.WritePayerReliability = c.notesSwitch;
    tGuiScript script;
    script.Expect("NESPOLEHLIVOST PLÁTCE DPH (Novela zákona 235/2004 Sb. o DPH §106a)")
        .Expect("Firma s.r.o.")
        .Expect("13 Finanční úřad pro Jihomoravský kraj")
        .Expect("NESPOLEHLIVÝ PLÁTCE: NE")
        .Expect("Bankovní účty určené ke zveřejnění v Registru plátců DPH")
        .Expect("Žádné číslo účtu ve smyslu §96 odst. 1 zákona o DPH nebylo ke zveřejnění určeno.")
        .Inspect([](QDialog& window) { EXPECT_TRUE(window.findChildren<QPushButton*>(QStringLiteral("UCET01")).isEmpty()); });
    c.act(script);
    TUnreliablePayerRecord record;
    // notes starts as the opposite of the expected value, which proves the function writes it.
    bool chosen = true, notes = !c.notes;
    EXPECT_EQ(ShowUnreliablePayerResult("CZ8612301071", "Firma s.r.o.", true, true, record, chosen, notes), c.result);
    EXPECT_FALSE(chosen);
    EXPECT_EQ(notes, c.notes);
    EXPECT_EQ(Utf8(record.Dic), "8612301071");
  }
  EXPECT_EQ(Utf8(GetTaxOfficeName("12")), "Finanční úřad pro Plzeňský kraj");
  // A lookup matches the whole office number, so "1" finds neither 12 nor 13.
  EXPECT_TRUE(GetTaxOfficeName("1").empty());
}

// With an empty store, no dialog is shown: the call returns false, clears both flags and informs.
// The text writer also informs, returns false and empties its output.
TEST_F(PayerTest, NothingStoredNothingShown) {
  ClearUnreliablePayerStore();
  TUnreliablePayerRecord record;
  bool chosen = true, notes = true;
  EXPECT_FALSE(ShowUnreliablePayerResult("CZ1", "Firma", true, true, record, chosen, notes));
  EXPECT_FALSE(chosen);
  EXPECT_FALSE(notes);
  std::string text = "old";
  EXPECT_FALSE(WriteUnreliablePayerText(text));
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(ui.log, (std::vector<std::string>{"INFORMACE: Údaje pro [Firma]\x0e" "DIČ [CZ1]\x0enejsou k dispozici.",
                                               "INFORMACE: Žádné údaje spolehlivosti plátců DPH nejsou k dispozici."}));
}

// Labels are padded to column 30, lines end with CRLF, and the office name comes from the list
// file.
TEST_F(PayerTest, TheAnswerAsText) {
  std::ofstream(NativePath(GetProgramDir() + "Finu_001.txt"), std::ios::binary)
      << FromUtf8("451|Finanční úřad pro hlavní město Prahu\r\n");
  ASSERT_TRUE(ParseUnreliablePayerAnswer(kUnreliable, "CZ12345679"));
  std::string text;
  ASSERT_TRUE(WriteUnreliablePayerText(text));
  const std::string expected =
      "NESPOLEHLIVOST PLÁTCE DPH (Novela zákona 235/2004 Sb. o DPH §106a)\r\n"
      "------------------------------------------------------------------\r\n"
      "DIČ                           CZ12345679\r\n"
      "Okamžik ověření                5. 3.2024 10:11\r\n"
      "Datum odpovědi                 5. 3.2024\r\n"
      "Finanční úřad                 451 Finanční úřad pro hlavní město Prahu\r\n"
      "\r\n"
      "NESPOLEHLIVÝ PLÁTCE           ANO\r\n"
      "Datum zveřejnění\r\n"
      "nespolehlivosti                2.11.2023\r\n"
      "\r\n"
      "Bankovní účty určené ke zveřejnění v Registru plátců DPH\r\n"
      "--------------------------------------------------------\r\n"
      "35-3355550267/0100             9. 4.2013\r\n"
      "2171532/0800                  31. 1.2020\r\n"
      "DE94502109000217523001         5.11.2022\r\n";
  EXPECT_EQ(Utf8(text), expected);

  // Office 13 is not in this list file, so only "13 " with its trailing blank is written. Without
  // accounts, one sentence replaces the account lines.
  ASSERT_TRUE(ParseUnreliablePayerAnswer(kReliable, "CZ8612301071"));
  ASSERT_TRUE(WriteUnreliablePayerText(text));
  EXPECT_EQ(Utf8(text),
            "NESPOLEHLIVOST PLÁTCE DPH (Novela zákona 235/2004 Sb. o DPH §106a)\r\n"
            "------------------------------------------------------------------\r\n"
            "DIČ                           CZ8612301071\r\n"
            "Okamžik ověření                5. 3.2024 10:11\r\n"
            "Datum odpovědi                 5. 3.2024\r\n"
            "Finanční úřad                 13 \r\n"
            "\r\n"
            "NESPOLEHLIVÝ PLÁTCE           NE\r\n"
            "\r\n"
            "Bankovní účty určené ke zveřejnění v Registru plátců DPH\r\n"
            "--------------------------------------------------------\r\n"
            "Žádné číslo účtu ve smyslu §96 odst. 1 zákona o DPH nebylo ke zveřejnění určeno.\r\n");
}

// At level three, an empty DIČ is refused with a hint naming !TEST.TXT. Once that file exists in
// the working directory, confirming the demonstration dialog parses it instead of asking the
// server.
TEST_F(PayerTest, TheDemonstrationAtLevelThreeShowsTheKeptAnswer) {
  UserAccessLevel = 3;
  tGuiScript script;
  EXPECT_FALSE(CheckUnreliablePayer("", false));
  EXPECT_EQ(ui.log, std::vector<std::string>{"CHYBA: K vyhledání údajů o případné NESPOLEHLIVOSTI PLÁTCE je nutné znát "
                                             "DIČ.\x0e[popř. !TEST.TXT]\x0e\x0eZadejte, prosím."});
  std::ofstream("!TEST.TXT", std::ios::binary) << kReliable << "\r\n";
  script.Expect("DEMONSTRACE NA " + std::filesystem::current_path().string() + "/!TEST.TXT").Key(Qt::Key_Return);
  EXPECT_TRUE(CheckUnreliablePayer("", false));
  EXPECT_EQ(UnreliablePayerItemCount(), 1);
  EXPECT_EQ(server.HitCount(), 0u);
}

// Without a browser in the settings, the program is empty and the page address is the only
// argument.
TEST_F(PayerTest, TheRegistersPageOpensInTheBrowserOfTheSettings) {
  const std::string page = server.BaseUrl() + std::string(kVatRegistryPagePath);
  OpenVatPayerRegistryPage();
  EXPECT_EQ(started, (std::vector<std::string>{"", page}));

  // The common block names a browser: it starts with the address as one argument.
  started.clear();
  // The common parameter block keeps the browser command in its last 256 bytes as a length byte
  // followed by the text. The whole command, options included, becomes the program. Here the
  // 29-character command puts 29 at kCommonParamsSize - 256.
  std::uint8_t block[kCommonParamsSize] = {};
  const std::string browser = "/usr/bin/firefox --new-window";
  block[kCommonParamsSize - 256] = static_cast<std::uint8_t>(browser.size());
  std::memcpy(block + kCommonParamsSize - 255, browser.data(), browser.size());
  // The block is written with StationNumber 0, and the test's station is restored right after the
  // write.
  const std::uint16_t station = StationNumber;
  StationNumber = 0;
  ASSERT_TRUE(VaultWrite(ParameterVault.get(), MakeVaultKey(20, 2), block, sizeof block));
  StationNumber = station;
  OpenVatPayerRegistryPage();
  EXPECT_EQ(started, (std::vector<std::string>{browser, page}));

  started.clear();
  // With the check switched off, nothing is started and one message says it is disabled.
  ConfigSwitches.UnreliablePayerCheckOff = true;
  OpenVatPayerRegistryPage();
  EXPECT_TRUE(started.empty());
  EXPECT_EQ(ui.log, std::vector<std::string>{"INFORMACE: vyhledání a zobrazení údajů evidovaných v Registru plátců "
                                             "DPH\x0e\x0eje ve vaší konfiguraci zakázáno"});
}

// FindUnreliableVatPayer finds nothing and clears the date it was given. Both glyphs load.
TEST_F(PayerTest, NoLocalListIsKept) {
  str10 date = "x";
  EXPECT_FALSE(FindUnreliableVatPayer("CZ12345679", date));
  EXPECT_TRUE(date.empty());
  EXPECT_FALSE(GetCzFlagGlyph().isNull());
  EXPECT_FALSE(GetBitBtn102Glyph().isNull());
}

}  // namespace
}  // namespace qir
