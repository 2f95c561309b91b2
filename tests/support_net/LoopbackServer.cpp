#include "tests/support_net/LoopbackServer.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <pugixml.hpp>
#include <sstream>
#include <thread>

namespace qir::test {

namespace {

// A key and a certificate for 127.0.0.1 that nobody has signed.
struct tSelfSigned {
  // Both are owned here and freed in the destructor.
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
  tSelfSigned() {
    key = EVP_EC_gen("P-256");
    cert = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from now for 3600 seconds, so a certificate made at the start of a run stays valid for
    // an hour of tests.
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                               -1, 0);
    // Issuer and subject are the same name, so the certificate issues itself and is signed below
    // with its own key.
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The certificate is both issuer and subject in the context the extension is built in.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    // The address goes in as an IP entry of subjectAltName next to the CN. X509_add_ext adds a
    // copy, so the built extension is freed here. If building it fails, the certificate is made
    // without it.
    if (X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1")) {
      X509_add_ext(cert, san, -1);
      X509_EXTENSION_free(san);
    }
    X509_sign(cert, key, EVP_sha256());
  }
  // Removes the PEM file only if File wrote one, then frees the certificate and the key.
  ~tSelfSigned() {
    if (!file.empty()) ::unlink(file.c_str());
    X509_free(cert);
    EVP_PKEY_free(key);
  }
  // The certificate written once into a file of its own.
  const std::string& File() {
    // The name is cached after the first successful write. A failed attempt leaves it empty, so
    // the next call tries again.
    if (!file.empty()) return file;
    // mkstemp creates the file and replaces the XXXXXX in this buffer with its unique name.
    char name[] = "/tmp/qir-loopback-XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0) return file;
    // Once fdopen succeeds, the FILE owns the descriptor and fclose closes it. If fdopen fails,
    // the descriptor is closed by hand and the empty file removed.
    FILE* out = ::fdopen(fd, "w");
    if (out) {
      PEM_write_X509(out, cert);
      std::fclose(out);
      file = name;
    } else {
      ::close(fd);
      ::unlink(name);
    }
    return file;
  }
  std::string file;
};

}  // namespace

// The state shared by the test thread and the server's threads. It lives on the heap, so the
// handler lambdas can capture a reference to it.
struct tLoopbackServer::tState {
  explicit tState(bool tls) : tls(tls) {
    if (tls) {
      certificate = std::make_unique<tSelfSigned>();
      // `certificate` is declared before `server`, so it is destroyed after the server that was
      // built on its key and certificate.
      server = std::make_unique<httplib::SSLServer>(certificate->cert, certificate->key);
    } else {
      server = std::make_unique<httplib::Server>();
    }
  }
  bool tls;
  std::unique_ptr<tSelfSigned> certificate;
  std::unique_ptr<httplib::Server> server;
  std::thread thread;
  int port = 0;
  mutable std::mutex mutex;
  std::condition_variable stopping;
  bool stopped = false;
  // gets are keyed by a target with its query or by a bare path; soaps are keyed by the local name
  // of the request element.
  std::map<std::string, tServedAnswer> gets, soaps;
  tServedAnswer other{404, "text/plain", "", 0, false};
  std::vector<tHit> hits;

  // Called after the handler has dropped the lock. The delay waits on the condition variable,
  // which releases the mutex while it waits, so other requests and Serve calls go on, and Stop
  // ends the wait at once.
  void Answer(const tServedAnswer& answer, httplib::Response& res) {
    if (answer.delayMs > 0) {
      std::unique_lock lock(mutex);
      stopping.wait_for(lock, std::chrono::milliseconds(answer.delayMs), [this] { return stopped; });
    }
    res.status = answer.status;
    // The content provider announces the whole length but writes only half the body, then returns
    // false to end the connection. Example: a 10-byte body is announced as 10 bytes and 5 are
    // sent. The body is held by a shared_ptr because the provider runs after Answer returns. This
    // path skips contentType and location.
    if (answer.cutShort) {
      const auto body = std::make_shared<std::string>(answer.body);
      res.set_content_provider(body->size(), "application/octet-stream",
                               [body](std::size_t, std::size_t, httplib::DataSink& sink) {
                                 sink.write(body->data(), body->size() / 2);
                                 return false;  // the connection ends here
                               });
      return;
    }
    if (!answer.location.empty()) res.set_header("Location", answer.location);
    res.set_content(answer.body, answer.contentType.c_str());
  }
};

namespace {

// The first element inside the SOAP body and its dic children.
void ReadSoapRequest(const std::string& body, tHit& hit) {
  // A body that does not parse leaves element and dics empty. Namespace prefixes are dropped, so
  // "soap:Body" matches "Body".
  pugi::xml_document doc;
  if (!doc.load_string(body.c_str())) return;
  const auto localName = [](const pugi::xml_node& node) {
    const std::string name = node.name();
    const std::size_t colon = name.find(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
  };
  pugi::xml_node envelope = doc.document_element();
  for (pugi::xml_node part : envelope.children()) {
    if (localName(part) != "Body") continue;
    // Text and comment nodes before the request element are skipped.
    pugi::xml_node request = part.first_child();
    while (request && request.type() != pugi::node_element) request = request.next_sibling();
    if (!request) return;
    hit.element = localName(request);
    for (pugi::xml_node child : request.children())
      if (localName(child) == "dic") hit.dics.emplace_back(child.text().get());
  }
}

}  // namespace

tLoopbackServer::tLoopbackServer(bool tls) : state_(std::make_unique<tState>(tls)) {
  tState& s = *state_;
  // The handler captures the state by reference. The state outlives the server thread, because
  // Stop joins that thread before state_ goes.
  const auto handle = [&s](const httplib::Request& req, httplib::Response& res) {
    tHit hit;
    hit.method = req.method;
    hit.target = req.target;
    hit.path = req.path;
    hit.contentType = req.get_header_value("Content-Type");
    hit.soapAction = req.get_header_value("SOAPAction");
    hit.body = req.body;
    // Every POST is parsed as SOAP. A POST body that is not SOAP just leaves element empty.
    if (req.method == "POST") ReadSoapRequest(req.body, hit);
    tServedAnswer answer;
    {
      std::lock_guard lock(s.mutex);
      // The hit is recorded before any lookup, so requests without a matching answer are counted
      // too.
      s.hits.push_back(hit);
      const auto& table = req.method == "POST" ? s.soaps : s.gets;
      // For a GET of "/p?date=05.03.2024", an entry for the full target wins; otherwise the entry
      // for "/p" answers. The answer is copied so that it is served without the lock.
      auto found = table.find(req.method == "POST" ? hit.element : hit.target);
      if (found == table.end() && req.method != "POST") found = table.find(hit.path);
      answer = found != table.end() ? found->second : s.other;
    }
    s.Answer(answer, res);
  };
  // The ".*" pattern sends every path to the same handler.
  s.server->Get(".*", handle);
  s.server->Post(".*", handle);
  // The system picks a free port on the loopback address, and the port is kept for BaseUrl.
  s.port = s.server->bind_to_any_port("127.0.0.1");
  // The socket listens from here on; requests wait until the loop takes them.
  s.thread = std::thread([&s] { s.server->listen_after_bind(); });
  // A stop before the loop runs would be lost, and the join would wait forever.
  while (!s.server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Stop does nothing when it has already run, so an earlier explicit Stop is fine.
tLoopbackServer::~tLoopbackServer() { Stop(); }

int tLoopbackServer::Port() const { return state_->port; }

std::string tLoopbackServer::CertificateFile() const {
  // The first call writes the PEM file; later calls return the same name.
  return state_->certificate ? state_->certificate->File() : std::string();
}

std::string tLoopbackServer::BaseUrl() const {
  return (state_->tls ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(state_->port);
}

void tLoopbackServer::ServeGet(const std::string& path, tServedAnswer answer) {
  std::lock_guard lock(state_->mutex);
  state_->gets[path] = std::move(answer);
}

void tLoopbackServer::ServeSoap(const std::string& element, tServedAnswer answer) {
  std::lock_guard lock(state_->mutex);
  state_->soaps[element] = std::move(answer);
}

void tLoopbackServer::ServeOther(tServedAnswer answer) {
  std::lock_guard lock(state_->mutex);
  state_->other = std::move(answer);
}

std::vector<tHit> tLoopbackServer::Hits() const {
  std::lock_guard lock(state_->mutex);
  return state_->hits;
}

std::size_t tLoopbackServer::HitCount() const {
  std::lock_guard lock(state_->mutex);
  return state_->hits.size();
}

void tLoopbackServer::ClearHits() {
  std::lock_guard lock(state_->mutex);
  state_->hits.clear();
}

void tLoopbackServer::Stop() {
  {
    std::lock_guard lock(state_->mutex);
    // The flag is set under the lock, so a second Stop returns here and the join happens once.
    if (state_->stopped) return;
    state_->stopped = true;
  }
  // Wakes answers that are waiting out their delayMs, so stopping never waits for them.
  state_->stopping.notify_all();
  state_->server->stop();
  if (state_->thread.joinable()) state_->thread.join();
}

// Keeps every line that does not start with one of the keys followed by '=' or ' '.
// "QIR_URL_ARES=x" is dropped. "QIR_URL_REGISTR_DPH_STRANKA=y" is not taken for the key
// QIR_URL_REGISTR_DPH, because '_' follows that prefix; its own key drops it. A missing file reads
// as no lines.
void PointConfigAt(const tLoopbackServer& server, const std::string& configFile, int timeoutSeconds) {
  static const char* const kKeys[] = {"QIR_URL_KURZY_CNB", "QIR_URL_ARES", "QIR_URL_REGISTR_DPH",
                                      "QIR_URL_REGISTR_DPH_STRANKA", "QIR_SIT_TIMEOUT", "QIR_SIT_PROXY"};
  std::string kept;
  {
    std::ifstream in(configFile, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      bool ours = false;
      for (const char* key : kKeys)
        if (line.rfind(key, 0) == 0 && line.size() > std::string(key).size() &&
            (line[std::string(key).size()] == '=' || line[std::string(key).size()] == ' '))
          ours = true;
      // getline leaves the '\r' on lines of a CRLF file, so kept lines still end in "\r\n" once
      // "\n" is added.
      if (!ours) kept += line + "\n";
    }
  }
  const std::string base = server.BaseUrl();
  std::ofstream out(configFile, std::ios::binary | std::ios::trunc);
  // The truncating write puts the kept lines first, then the six settings with CRLF endings.
  out << kept << "QIR_URL_KURZY_CNB=" << base << "\r\n"
      << "QIR_URL_ARES=" << base << "\r\n"
      << "QIR_URL_REGISTR_DPH=" << base << "/dpr/rozhraniCRPDPH\r\n"
      << "QIR_URL_REGISTR_DPH_STRANKA=" << base << "\r\n"
      << "QIR_SIT_TIMEOUT=" << timeoutSeconds << "\r\n"
      << "QIR_SIT_PROXY=\r\n";
}

std::string SampleFile(const std::string& relative) {
  const char* dir = std::getenv("QIR_SAMPLES_DIR");
  // An unset or empty QIR_SAMPLES_DIR gives empty.
  if (!dir || !*dir) return {};
  const std::string path = std::string(dir) + "/" + relative;
  std::ifstream probe(path, std::ios::binary);
  // A file counts as present only if it can be opened for reading.
  return probe ? path : std::string();
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace qir::test
