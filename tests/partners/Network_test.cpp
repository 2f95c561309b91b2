/*
 * Drives the network layer against a local loopback server that records every request it gets. A
 * request file holds one URL, and a fetch replaces the file with the answer only when it fully
 * succeeds. On any failure the file keeps its bytes, and LastNetResult carries the HTTP status, a
 * Czech reason and any error body. The tests cover JSON compaction, http against https and the
 * bases the settings name, certificate checks, redirects held to the base's origin, the SOAP payer
 * requests with their VAT numbers, the QIR.CFG settings and the naming of request files. Each test
 * writes QIR.CFG to point the base URLs at the server and removes it afterwards.
 */
#include "partners/Network.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "partners/Partners.h"
#include "records/Paths.h"
#include "tests/support/TempWorld.h"
#include "tests/support/TestProgram.h"
#include "tests/support_net/LoopbackServer.h"

namespace qir {
namespace {

using test::FileBytes;
using test::tHit;
using test::tLoopbackServer;
using test::tServedAnswer;

// Every test in the file runs in one temporary folder made from this template; Path joins names
// onto its root.
QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-net-XXXXXX"));

std::string Path(const std::string& name) { return test::tTempWorld::root + "/" + name; }

// Binary mode keeps the CRLF of request lines exactly as written, so byte comparisons of unchanged
// files hold.
void Write(const std::string& name, const std::string& bytes) {
  std::ofstream(Path(name), std::ios::binary) << bytes;
}

class NetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallPartners();
    // QIR.CFG names the loopback's base URL, and that is what lets plain http to it go out at all.
    test::PointConfigAt(server, "QIR.CFG");
  }
  // Removing QIR.CFG sends the next test back to the default https bases unless its SetUp writes
  // the file again.
  void TearDown() override { std::filesystem::remove("QIR.CFG"); }

  // A request file holding the URL of the path on the server.
  std::string UrlFile(const std::string& name, const std::string& pathAndQuery) {
    Write(name, server.BaseUrl() + pathAndQuery + "\r\n");
    return Path(name);
  }

  tLoopbackServer server;
};

// The UTF-8 rate text spans several lines, so the byte-for-byte check also shows that text/plain
// is not reformatted.
constexpr const char* kRates =
    "04.03.2024 #45\n"
    "země|měna|množství|kód|kurz\n"
    "Austrálie|dolar|1|AUD|15,213\n"
    "Japonsko|jen|100|JPY|15,508\n";

TEST_F(NetworkTest, GetReplacesTheFileWithTheBodyByteForByte) {
  server.ServeGet("/kurzy.txt", {200, "text/plain; charset=utf-8", kRates});
  const std::string file = UrlFile("get.txt", "/kurzy.txt?date=05.03.2024");

  ASSERT_TRUE(FetchUrlIntoFile(FromUtf8(file)));
  EXPECT_EQ(FileBytes(file), kRates);
  EXPECT_TRUE(LastNetResult().Ok);
  EXPECT_EQ(LastNetResult().HttpStatus, 200);
  ASSERT_EQ(server.HitCount(), 1u);
  EXPECT_EQ(server.Hits()[0].method, "GET");
  // The target keeps the query of the request file exactly as sent.
  EXPECT_EQ(server.Hits()[0].target, "/kurzy.txt?date=05.03.2024");
  // Nothing of the temporary answer is left beside it.
  for (const auto& entry : std::filesystem::directory_iterator(test::tTempWorld::root))
    EXPECT_EQ(entry.path().filename().string().rfind("!NT", 0), std::string::npos) << entry.path();
}

// Answers typed as JSON, including problem+json with a charset, are turned into one line with the
// blanks between tokens removed; blanks inside strings such as "Praha 1" and the escaped quote
// stay, and text/plain is left byte for byte.
TEST_F(NetworkTest, JsonAnswerStandsOnOneLineWithoutBlanksBetweenItsTokens) {
  struct tCase {
    const char* name;
    const char* contentType;
    std::string body;
    std::string expected;
  };
  // The pretty body mixes LF and CRLF line ends with uneven indents, and all of them must vanish
  // from the stored line.
  const std::string pretty = "{\n  \"ico\": \"25596641\",\n  \"sidlo\": {\r\n    \"nazevObce\": \"Praha 1\",\n"
                             "    \"psc\": 11000,\n \"text\": \"a \\\" b\"\n  }\n}\n";
  const tCase cases[] = {
      {"pretty JSON", "application/json", pretty,
       R"({"ico":"25596641","sidlo":{"nazevObce":"Praha 1","psc":11000,"text":"a \" b"}})"},
      {"problem JSON of an error", "application/problem+json; charset=utf-8", "{ \"kod\" : \"X\" }", R"({"kod":"X"})"},
      {"text that looks like JSON stays as sent", "text/plain", "{ \"a\" : 1 }\n", "{ \"a\" : 1 }\n"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    server.ServeGet("/subjekt", {200, c.contentType, c.body});
    const std::string file = UrlFile("json.txt", "/subjekt");
    ASSERT_TRUE(FetchUrlIntoFile(FromUtf8(file)));
    EXPECT_EQ(FileBytes(file), c.expected);
  }
}

TEST_F(NetworkTest, AFailedGetLeavesTheFileAsTheCallerWroteIt) {
  struct tCase {
    const char* name;
    tServedAnswer answer;
    long status;
    const char* reason;  // UTF-8
    const char* errorBody;
    // Each case rewrites QIR.CFG with its own time-out, 20 seconds unless set; the slow case uses
    // 1.
    int timeout = 20;
  };
  // Error answers keep their HTTP status and their body in ErrorBody; the answer delayed by 4000
  // against a one-second time-out reports status 0, and a cut answer reports 200 yet fails.
  const tCase cases[] = {
      {"server error page", {500, "text/html", "<!doctype html><title>Interní chyba</title>"}, 500,
       "Server odpověděl stavem HTTP 500.", "<!doctype html><title>Interní chyba</title>"},
      {"register's not found",
       {404, "application/json", R"({"kod":"NENALEZENO","subKod":"VYSTUP_SUBJEKT_NENALEZEN"})"}, 404,
       "Server odpověděl stavem HTTP 404.", R"({"kod":"NENALEZENO","subKod":"VYSTUP_SUBJEKT_NENALEZEN"})"},
      {"slower than the time-out", {200, "text/plain", kRates, 4000}, 0, "Server neodpověděl do 1 s.", "", 1},
      {"answer cut short", {200, "text/plain", std::string(100000, 'x'), 0, true}, 200,
       "Odpověď serveru nepřišla celá.", ""},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    server.ServeGet("/kurzy.txt", c.answer);
    test::PointConfigAt(server, "QIR.CFG", c.timeout);
    const std::string file = UrlFile("fail.txt", "/kurzy.txt");
    // The bytes before the fetch are kept so the file can be shown untouched afterwards.
    const std::string before = FileBytes(file);
    EXPECT_FALSE(FetchUrlIntoFile(FromUtf8(file)));
    EXPECT_EQ(FileBytes(file), before);
    EXPECT_FALSE(LastNetResult().Ok);
    EXPECT_EQ(LastNetResult().HttpStatus, c.status);
    EXPECT_EQ(ToUtf8(LastNetResult().Reason), c.reason);
    EXPECT_EQ(LastNetResult().ErrorBody, c.errorBody);
  }
}

TEST_F(NetworkTest, NoServerListening) {
  const std::string file = UrlFile("none.txt", "/kurzy.txt");
  // With the server stopped no connection is made, so the status stays 0.
  server.Stop();
  EXPECT_FALSE(FetchUrlIntoFile(FromUtf8(file)));
  EXPECT_EQ(ToUtf8(LastNetResult().Reason), "Spojení se serverem nelze navázat.");
  EXPECT_EQ(LastNetResult().HttpStatus, 0);
}

TEST_F(NetworkTest, OnlyHttpsGoesOutUnlessASettingNamesHttp) {
  const std::string port = std::to_string(server.Port());
  struct tCase {
    const char* name;
    std::string url;
  };
  // Each URL is refused before any request goes out: a file path, a non-http scheme, http to a
  // host spelling no setting names, a port with an extra digit whose text still begins with the
  // base's text, and an empty line.
  const tCase cases[] = {
      {"a file", "file:///etc/passwd"},
      {"another scheme", "ftp://127.0.0.1:" + port + "/kurzy.txt"},
      {"http to a host no setting names", "http://localhost:" + port + "/kurzy.txt"},
      {"a longer port than the base's", "http://127.0.0.1:" + port + "0/kurzy.txt"},
      {"no URL", ""},
  };
  server.ServeOther({200, "text/plain", "answer"});
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    Write("scheme.txt", c.url + "\r\n");
    EXPECT_FALSE(FetchUrlIntoFile(FromUtf8(Path("scheme.txt"))));
    // A refused URL leaves the request file unchanged, CRLF included.
    EXPECT_EQ(FileBytes(Path("scheme.txt")), c.url + "\r\n");
  }
  EXPECT_EQ(server.HitCount(), 0u);

  // With the base URLs back at their https defaults, the loopback's http is refused too.
  std::filesystem::remove("QIR.CFG");
  const std::string file = UrlFile("https-only.txt", "/kurzy.txt");
  EXPECT_FALSE(FetchUrlIntoFile(FromUtf8(file)));
  EXPECT_EQ(server.HitCount(), 0u);
}

TEST_F(NetworkTest, CertificatesAreVerified) {
  // The TLS loopback uses a certificate the fetch does not trust, so the connection fails before
  // the server counts a request and the file stays as written.
  tLoopbackServer tls(true);
  tls.ServeOther({200, "text/plain", "answer"});
  std::ofstream("QIR.CFG", std::ios::binary) << "QIR_URL_KURZY_CNB=" << tls.BaseUrl() << "\r\nQIR_SIT_TIMEOUT=20\r\n";
  Write("tls.txt", tls.BaseUrl() + "/kurzy.txt\r\n");
  EXPECT_FALSE(FetchUrlIntoFile(FromUtf8(Path("tls.txt"))));
  EXPECT_EQ(ToUtf8(LastNetResult().Reason), "Certifikát serveru nelze ověřit.");
  EXPECT_EQ(tls.HitCount(), 0u);
  EXPECT_EQ(FileBytes(Path("tls.txt")), tls.BaseUrl() + "/kurzy.txt\r\n");
}

TEST_F(NetworkTest, ARedirectIsFollowedOnlyWithinTheOriginOfItsBase) {
  tLoopbackServer other;
  other.ServeOther({200, "text/plain", "cizi"});
  const std::string port = std::to_string(server.Port());
  struct tCase {
    const char* name;
    std::string location;
    bool followed;
  };
  // A redirect is followed only to the base's own scheme, host spelling and port, or to a bare
  // path on it; another port, the name localhost, https, file and ftp are refused with status 302
  // and the file unchanged.
  const tCase cases[] = {
      {"another path of the base's server", server.BaseUrl() + "/nove/kurzy.txt", true},
      {"a path without the server", "/nove/kurzy.txt", true},
      {"another port of the same address", other.BaseUrl() + "/nove/kurzy.txt", false},
      {"another name of the same server", "http://localhost:" + port + "/nove/kurzy.txt", false},
      {"https of the same server", "https://127.0.0.1:" + port + "/nove/kurzy.txt", false},
      {"a file", "file:///etc/passwd", false},
      {"ftp", "ftp://127.0.0.1:" + port + "/nove/kurzy.txt", false},
  };
  server.ServeGet("/nove/kurzy.txt", {200, "text/plain", kRates});
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    server.ClearHits();
    server.ServeGet("/kurzy.txt", {302, "text/html", "<a>jinam</a>", 0, false, c.location});
    const std::string file = UrlFile("redirect.txt", "/kurzy.txt");
    const std::string before = FileBytes(file);
    EXPECT_EQ(FetchUrlIntoFile(FromUtf8(file)), c.followed);
    // A followed redirect costs two hits on the server: the first request and the request for the
    // new path.
    EXPECT_EQ(server.HitCount(), c.followed ? 2u : 1u);
    if (c.followed) {
      EXPECT_EQ(FileBytes(file), kRates);
    } else {
      EXPECT_EQ(FileBytes(file), before);
      EXPECT_EQ(ToUtf8(LastNetResult().Reason), "Server přesměroval dotaz na nepovolenou adresu.");
      EXPECT_EQ(LastNetResult().HttpStatus, 302);
    }
  }
  // The other server is never reached, since its port differs from the base's.
  EXPECT_EQ(other.HitCount(), 0u);

  // A redirect without end stops; a SOAP request follows none.
  server.ClearHits();
  // The answer redirects to itself; the fetch gives up after six requests, the first one and five
  // follows, with its own reason.
  server.ServeGet("/kurzy.txt", {301, "text/plain", "", 0, false, "/kurzy.txt"});
  const std::string file = UrlFile("loop.txt", "/kurzy.txt");
  EXPECT_FALSE(FetchUrlIntoFile(FromUtf8(file)));
  EXPECT_EQ(ToUtf8(LastNetResult().Reason), "Server přesměroval dotaz příliš mnohokrát.");
  EXPECT_EQ(server.HitCount(), 6u);
  server.ClearHits();
  // A SOAP request does not follow even a 307 to the same server: one hit, the redirect reason,
  // and no list file created.
  server.ServeSoap("SeznamNespolehlivyPlatceRequest", {307, "text/xml", "", 0, false, server.BaseUrl() + "/jinam"});
  EXPECT_FALSE(FetchPayerListIntoFile(FromUtf8(Path("!NP5678.XML"))));
  EXPECT_EQ(ToUtf8(LastNetResult().Reason), "Server přesměroval dotaz na nepovolenou adresu.");
  EXPECT_FALSE(std::filesystem::exists(Path("!NP5678.XML")));
  EXPECT_EQ(server.HitCount(), 1u);
}

TEST_F(NetworkTest, ARedirectFromAnHttpsBaseStaysOnHttps) {
  tLoopbackServer tls(true);
  // The test trusts the loopback's own certificate, for this test only.
  SetTrustedCertificates(tls.CertificateFile());
  struct tTrust {
    ~tTrust() { SetTrustedCertificates({}); }
  } trust;
  std::ofstream("QIR.CFG", std::ios::binary) << "QIR_URL_KURZY_CNB=" << tls.BaseUrl()
                                                << "\r\nQIR_URL_ARES=" << server.BaseUrl() << "\r\nQIR_SIT_TIMEOUT=20\r\n";
  tls.ServeGet("/nove/kurzy.txt", {200, "text/plain", kRates});
  server.ServeOther({200, "text/plain", "z http"});
  const std::string tlsPort = std::to_string(tls.Port());
  struct tCase {
    const char* name;
    std::string location;
    bool followed;
  };
  // From an https base only https of the same server is followed; http of the same address and
  // port is refused, and so is an http base that QIR.CFG names, so a redirect never drops to plain
  // http.
  const tCase cases[] = {
      {"https of the same server", tls.BaseUrl() + "/nove/kurzy.txt", true},
      {"http of the same address and port", "http://127.0.0.1:" + tlsPort + "/nove/kurzy.txt", false},
      {"http of a base that a setting names", server.BaseUrl() + "/nove/kurzy.txt", false},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    tls.ClearHits();
    tls.ServeGet("/kurzy.txt", {302, "text/html", "", 0, false, c.location});
    Write("tls.txt", tls.BaseUrl() + "/kurzy.txt\r\n");
    EXPECT_EQ(FetchUrlIntoFile(FromUtf8(Path("tls.txt"))), c.followed) << ToUtf8(LastNetResult().Reason);
    EXPECT_EQ(tls.HitCount(), c.followed ? 2u : 1u);
    EXPECT_EQ(FileBytes(Path("tls.txt")), c.followed ? std::string(kRates) : tls.BaseUrl() + "/kurzy.txt\r\n");
    if (!c.followed) EXPECT_EQ(ToUtf8(LastNetResult().Reason), "Server přesměroval dotaz na nepovolenou adresu.");
  }
  // The http server is never hit, even though a setting names it.
  EXPECT_EQ(server.HitCount(), 0u);
}

// The envelope mixes LF and CRLF, so the check below shows that line ends are removed when the
// answer is stored.
constexpr const char* kStatusAnswer =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<soapenv:Envelope "
    "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\">\r\n<soapenv:Body>\n"
    "<StatusNespolehlivyPlatceResponse xmlns=\"http://adis.mfcr.cz/rozhraniCRPDPH/\">"
    "<status odpovedGenerovana=\"2024-03-05\" statusCode=\"0\" statusText=\"OK\"/>\n"
    "</StatusNespolehlivyPlatceResponse></soapenv:Body></soapenv:Envelope>\n";

TEST_F(NetworkTest, StatusRequestPostsTheDicNumbersOfTheFileInOneRequest) {
  server.ServeSoap("StatusNespolehlivyPlatceRequest", {200, "text/xml; charset=utf-8", kStatusAnswer});
  // The blank line between the two numbers is skipped, and each CZ prefix is dropped from what
  // goes out.
  Write("dic.txt", "CZ12345679\r\n\r\nCZ8612301071\r\n");

  ASSERT_TRUE(QueryPayerStatusIntoFile(FromUtf8(Path("dic.txt"))));
  ASSERT_EQ(server.HitCount(), 1u);
  const tHit hit = server.Hits()[0];
  EXPECT_EQ(hit.method, "POST");
  EXPECT_EQ(hit.path, "/dpr/rozhraniCRPDPH");
  EXPECT_EQ(hit.element, "StatusNespolehlivyPlatceRequest");
  // Both numbers travel in the one request without their CZ prefix: 12345679 and 8612301071.
  EXPECT_EQ(hit.dics, (std::vector<std::string>{"12345679", "8612301071"}));
  EXPECT_NE(hit.body.find("xmlns=\"http://adis.mfcr.cz/rozhraniCRPDPH/\""), std::string::npos);
  EXPECT_EQ(hit.soapAction, "\"http://adis.mfcr.cz/rozhraniCRPDPH/getStatusNespolehlivyPlatce\"");
  EXPECT_EQ(hit.contentType, "text/xml; charset=utf-8");
  // The multi-line answer lands on line 1.
  const std::string answer = FileBytes(Path("dic.txt"));
  // The stored answer holds no CR or LF, so the whole reply sits on the first line of the file.
  EXPECT_EQ(answer.find_first_of("\r\n"), std::string::npos);
  EXPECT_NE(answer.find("<status odpovedGenerovana=\"2024-03-05\" statusCode=\"0\""), std::string::npos);
}

TEST_F(NetworkTest, StatusRequestWithABadLineSendsNothing) {
  server.ServeSoap("StatusNespolehlivyPlatceRequest", {200, "text/xml", kStatusAnswer});
  // Each file has at least one bad line or no number at all: a stray character, a lower-case
  // prefix, 7 or 11 digits, a blank inside, no prefix, an empty file, or blank lines only; any of
  // these stops the request.
  const char* const files[] = {
      "CZ12345679\r\nCZ123<4>\r\n", "cz12345679\r\n", "CZ1234567\r\n",  "CZ12345678901\r\n",
      "CZ 12345679\r\n",           "12345679\r\n",   "",               "\r\n\r\n",
  };
  for (const char* content : files) {
    SCOPED_TRACE(content);
    Write("bad.txt", content);
    EXPECT_FALSE(QueryPayerStatusIntoFile(FromUtf8(Path("bad.txt"))));
    // The file keeps its bytes and a reason is set, and across all cases the server sees no
    // request.
    EXPECT_EQ(FileBytes(Path("bad.txt")), content);
    EXPECT_FALSE(LastNetResult().Reason.empty());
  }
  EXPECT_EQ(server.HitCount(), 0u);
}

TEST_F(NetworkTest, ListFileExistsOnlyAfterACompleteAnswer) {
  const std::string list =
      "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>\n"
      "<SeznamNespolehlivyPlatceResponse xmlns=\"http://adis.mfcr.cz/rozhraniCRPDPH/\">\n"
      "<status odpovedGenerovana=\"2024-03-05\" statusCode=\"0\" statusText=\"OK\"/>\n"
      "<statusPlatceDPH dic=\"12345679\" nespolehlivyPlatce=\"ANO\" cisloFu=\"451\"/>\n"
      "</SeznamNespolehlivyPlatceResponse></soapenv:Body></soapenv:Envelope>";
  const std::string fault =
      "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>"
      "<soapenv:Fault><faultcode>soapenv:Server</faultcode><faultstring>Internal Error</faultstring>"
      "</soapenv:Fault></soapenv:Body></soapenv:Envelope>";
  struct tCase {
    const char* name;
    tServedAnswer answer;
    bool ok;
  };
  const tCase cases[] = {
      {"fault", {500, "text/xml", fault}, false},
      {"cut short", {200, "text/xml", list, 0, true}, false},
      {"whole list", {200, "text/xml", list}, true},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    server.ClearHits();
    server.ServeSoap("SeznamNespolehlivyPlatceRequest", c.answer);
    const std::string file = Path("!NP1234.XML");
    // The file is removed before each case, so whether it exists afterwards shows what this fetch
    // did.
    std::filesystem::remove(file);
    EXPECT_EQ(FetchPayerListIntoFile(FromUtf8(file)), c.ok);
    EXPECT_EQ(std::filesystem::exists(file), c.ok);
    ASSERT_EQ(server.HitCount(), 1u);
    EXPECT_EQ(server.Hits()[0].element, "SeznamNespolehlivyPlatceRequest");
    // The list request carries no VAT numbers, unlike the status request.
    EXPECT_TRUE(server.Hits()[0].dics.empty());
    EXPECT_EQ(server.Hits()[0].soapAction, "\"http://adis.mfcr.cz/rozhraniCRPDPH/getSeznamNespolehlivyPlatce\"");
    if (c.ok) {
      const std::string got = FileBytes(file);
      // The stored list is one line without CR or LF, like the status answer.
      EXPECT_EQ(got.find_first_of("\r\n"), std::string::npos);
      EXPECT_NE(got.find("<statusPlatceDPH dic=\"12345679\""), std::string::npos);
    }
  }
}

TEST_F(NetworkTest, SettingsTakeTheirDefaultsWhenMissingOrOutOfRange) {
  // Blanks around the key and the value are trimmed and the URL's trailing slash is dropped; a
  // time-out of 0 is out of range and keeps the default 30, while the proxy passes as written.
  std::ofstream("QIR.CFG", std::ios::binary) << "QIR_URL_ARES = https://example.test/ares/ \r\n"
                                                << "QIR_SIT_TIMEOUT=0\r\nQIR_SIT_PROXY=http://proxy:3128\r\n";
  tNetSettings s = ReadNetSettings();
  // The rates URL is not set here, so it keeps its default.
  EXPECT_EQ(s.RatesUrl, "https://www.cnb.cz");
  EXPECT_EQ(s.CompanyRegisterUrl, "https://example.test/ares");
  EXPECT_EQ(s.VatRegisterUrl, kDefaultVatRegisterUrl);
  EXPECT_EQ(s.TimeoutSeconds, 30);
  EXPECT_EQ(s.Proxy, "http://proxy:3128");

  // 601 is out of range and gives 30, while 600 is kept as written.
  std::ofstream("QIR.CFG", std::ios::binary) << "QIR_SIT_TIMEOUT=601\r\n";
  EXPECT_EQ(ReadNetSettings().TimeoutSeconds, 30);
  std::ofstream("QIR.CFG", std::ios::binary) << "QIR_SIT_TIMEOUT=600\r\n";
  EXPECT_EQ(ReadNetSettings().TimeoutSeconds, 600);
}

TEST_F(NetworkTest, RequestFilesAreCreatedExclusivelyInTheWorkDirectory) {
  const Str first = CreateRequestFile("KL- 5. 3.2024", ".txt", "https://a/b");
  // A second file of the same name does not overwrite the first: it gets "-2" before the
  // extension, and each file holds its own URL and CRLF.
  const Str second = CreateRequestFile("KL- 5. 3.2024", ".txt", "https://a/c");
  EXPECT_EQ(first, Str(WorkDir) + "KL- 5. 3.2024.txt");
  EXPECT_EQ(second, Str(WorkDir) + "KL- 5. 3.2024-2.txt");
  EXPECT_EQ(FileBytes(NativePath(first)), "https://a/b\r\n");
  EXPECT_EQ(FileBytes(NativePath(second)), "https://a/c\r\n");
  // Both files are erased so the work directory holds neither for the next test.
  EraseFile(first);
  EraseFile(second);
}

TEST(NetworkValues, WhatGoesOutIsCheckedAndEncoded) {
  struct tDic {
    const char* dic;
    bool ok;
  };
  // A VAT number passes only as upper-case CZ followed by 8 to 10 digits; 7 or 11 digits, a
  // lower-case or other prefix, a letter among the digits, or the prefix alone are refused.
  for (const tDic& c : {tDic{"CZ12345679", true}, tDic{"CZ8612301071", true}, tDic{"CZ123456789", true},
                        tDic{"CZ1234567", false}, tDic{"CZ12345678901", false}, tDic{"cz12345679", false},
                        tDic{"SK12345679", false}, tDic{"CZ1234567A", false}, tDic{"CZ", false}}) {
    EXPECT_EQ(IsCzVatNumber(c.dic), c.ok) << c.dic;
  }
  // Letters, digits and dots pass unchanged; &, blank, slash, ?, = and # become upper-case hex
  // escapes, and a byte above 127 is escaped as its hex value.
  EXPECT_EQ(PercentEncode("05.03.2024"), "05.03.2024");
  EXPECT_EQ(PercentEncode("E&R"), "E%26R");
  EXPECT_EQ(PercentEncode("a b/c?d=e#"), "a%20b%2Fc%3Fd%3De%23");
  EXPECT_EQ(PercentEncode("\x9a"), "%9A");
  // JoinUrl leaves a single slash where the base's trailing slashes meet the path's leading one.
  EXPECT_EQ(JoinUrl("https://www.cnb.cz//", "/cs/x"), "https://www.cnb.cz/cs/x");
}

}  // namespace
}  // namespace qir
