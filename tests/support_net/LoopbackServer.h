// A loopback HTTP server inside the test process, for the network tests: it
// listens on 127.0.0.1 on a port of the system's choosing, answers what the
// test tells it to, and records every request, so that a test can also check
// that none was made. Nothing a test does reaches the internet.
//
//   tLoopbackServer server;
//   server.ServeGet("/path", {200, "text/plain", "body"});
//   PointConfigAt(server, "QIR.CFG");
//   ... the code under test ...
//   EXPECT_EQ(server.HitCount(), 1u);
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace qir::test {

struct tServedAnswer {
  int status = 200;
  std::string contentType = "text/plain; charset=utf-8";
  std::string body;
  int delayMs = 0;        // waits this long before answering (a stop ends the wait)
  bool cutShort = false;  // announces the whole body, sends its first half and hangs up
  std::string location;   // sent as the Location header (a redirect with a 3xx status)
};

struct tHit {
  std::string method;       // "GET" or "POST"
  std::string target;       // path and query as sent
  std::string path;         // without the query
  std::string contentType;  // of the request
  std::string soapAction;
  std::string body;
  std::string element;            // a SOAP request's element in the body (local name)
  std::vector<std::string> dics;  // the texts of its dic elements
};

class tLoopbackServer {
 public:
  // tls: https with a self-signed certificate for 127.0.0.1 made for the
  // run, which no client that verifies certificates accepts unless it trusts
  // CertificateFile.
  explicit tLoopbackServer(bool tls = false);
  ~tLoopbackServer();
  tLoopbackServer(const tLoopbackServer&) = delete;
  tLoopbackServer& operator=(const tLoopbackServer&) = delete;

  int Port() const;
  // The certificate as a PEM file (tls only; empty otherwise), removed with
  // the server.
  std::string CertificateFile() const;
  // "http://127.0.0.1:<port>" ("https://" with tls).
  std::string BaseUrl() const;

  // The answer to a GET of the path (the query does not count); a path given
  // with its query ("/p?date=05.03.2024") answers that request alone, first.
  void ServeGet(const std::string& path, tServedAnswer answer);
  // The answer to a POST whose SOAP body holds the request element.
  void ServeSoap(const std::string& element, tServedAnswer answer);
  // The answer to any other request (404 with an empty body until set).
  void ServeOther(tServedAnswer answer);

  std::vector<tHit> Hits() const;
  std::size_t HitCount() const;
  void ClearHits();

  // No one listens any more: a request finds the port closed.
  void Stop();

 private:
  struct tState;
  std::unique_ptr<tState> state_;
};

// Sets the network settings of the configuration file `configFile` (created
// when missing; its other lines kept): every base URL at the server, the
// time-out in seconds, no proxy. The default time-out is long enough for a
// loaded machine running sanitized builds; a test of the time-out sets a
// short one and an answer slower than that.
void PointConfigAt(const tLoopbackServer& server, const std::string& configFile, int timeoutSeconds = 20);

// A file of the shared samples (QIR_SAMPLES_DIR) by its path below them;
// empty when the samples or the file are not there.
std::string SampleFile(const std::string& relative);

// The whole file as bytes; empty when it cannot be read.
std::string FileBytes(const std::string& path);

}  // namespace qir::test
