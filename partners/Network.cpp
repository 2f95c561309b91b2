/*
 * Carries out the register and rate requests of Network.h over libcurl. Each public operation
 * reads its request file, checks what would go out, runs Exchange, and on a 2xx answer rewrites
 * the file through ReplaceFile before calling Succeed. Exchange follows redirects by hand, with
 * one curl handle per hop under a single deadline, and limits schemes through SchemeAllowed and
 * redirect targets through RedirectOrigin. Each failure goes through Fail and each success through
 * Succeed, and both reset the shared gLast that LastNetResult returns, so it describes only the
 * latest call. The two SOAP operations share PostSoap, which wraps the DIČ numbers in an envelope
 * and flattens the answer to one line.
 */
#include "partners/Network.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>
#include <vector>

#include "base/Cp1250.h"
#include "base/Text.h"
#include "records/Paths.h"
#include "shell/a_QirCfg.h"

namespace qir {
namespace {

// An answer larger than this is refused (the whole unreliable-payer list is
// a few megabytes).
constexpr std::size_t kMaxAnswer = 64u << 20;
// A request file larger than this is no request of ours.
constexpr std::size_t kMaxRequestFile = 64u << 10;
// Only the first 4096 bytes of a non-2xx answer body are kept in tNetResult::ErrorBody.
constexpr std::size_t kErrorBodyKept = 4096;

// Redirects followed at most within one request.
constexpr int kMaxRedirects = 5;

// Each action is appended to kVatRegisterNamespace to form the quoted SOAPAction header of its
// request.
constexpr std::string_view kStatusAction = "getStatusNespolehlivyPlatce";
constexpr std::string_view kListAction = "getSeznamNespolehlivyPlatce";

tNetResult gLast;
std::string gTrustedCertificates;  // tests: a PEM file trusted instead of the system's

// Starts from an empty tNetResult, so nothing from an earlier call (Ok, ErrorBody) survives. A
// caller that keeps an error body must set it after calling Fail.
void Fail(std::string_view reason, long status = 0) {
  gLast = tNetResult{};
  gLast.HttpStatus = status;
  gLast.Reason = reason;
}

// Lowers byte by byte through unsigned char, so bytes above 0x7F never reach std::tolower as
// negative values.
std::string Lower(std::string_view s) {
  std::string r(s);
  std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return r;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && Lower(s.substr(0, prefix.size())) == Lower(prefix);
}

Str SettingOr(std::string_view key, std::string_view fallback) {
  Str value = ReadConfigValue(key);
  while (!value.empty() && value.back() == '/') value.pop_back();
  return value.empty() ? Str(fallback) : value;
}

// The lines of the request file without their line ends and outer blanks;
// false when it cannot be read.
bool ReadRequestLines(std::string_view fileName, std::vector<std::string>& lines) {
  std::ifstream in(NativePath(fileName), std::ios::binary);
  if (!in) return false;
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad() || content.size() > kMaxRequestFile) return false;
  std::size_t start = 0;
  // start runs up to the size inclusive, so the text after the last newline becomes a line even
  // when empty. For example, "a\r\nb\n" yields "a", "b", "" and then, after the trailing blanks
  // are dropped, "a", "b".
  while (start <= content.size()) {
    std::size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string_view line(content.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(TrimView(line));
    start = end + 1;
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return true;
}

// Plain http only under a base URL that a setting gives as http.
bool SchemeAllowed(std::string_view url, const tNetSettings& settings, bool& plainHttp) {
  plainHttp = false;
  if (StartsWithNoCase(url, "https://")) return true;
  if (!StartsWithNoCase(url, "http://")) return false;
  // A plain http URL passes only when it starts, case-insensitively, with one of the three
  // configured bases that are themselves http.
  for (const Str* base : {&settings.RatesUrl, &settings.CompanyRegisterUrl, &settings.VatRegisterUrl}) {
    if (!StartsWithNoCase(base->view(), "http://")) continue;
    if (url.size() < base->size() || Lower(url.substr(0, base->size())) != Lower(base->view())) continue;
    // The base must end at a path boundary ("http://h:1" is no base of "http://h:10").
    if (url.size() == base->size() || url[base->size()] == '/' || url[base->size()] == '?') {
      // Tells Exchange to allow the http protocol in curl for this request.
      plainHttp = true;
      return true;
    }
  }
  return false;
}

// The scheme, host and port of a URL in lower case ("https://h:443"); empty
// when it is no absolute URL.
std::string OriginOf(std::string_view url) {
  CURLU* parsed = curl_url();
  std::string origin;
  if (parsed && curl_url_set(parsed, CURLUPART_URL, std::string(url).c_str(), 0) == CURLUE_OK) {
    char* scheme = nullptr;
    char* host = nullptr;
    char* port = nullptr;
    if (curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK)
      origin = Lower(std::string(scheme) + "://" + host + ":" + port);
    // curl_free accepts null, so parts never obtained are freed without checks.
    curl_free(scheme);
    curl_free(host);
    curl_free(port);
  }
  curl_url_cleanup(parsed);
  return origin;
}

// Where a redirect of a request for `url` may lead: the origin of the
// configured base the URL lies under; empty (none) for a URL under no base.
std::string RedirectOrigin(std::string_view url, const tNetSettings& settings) {
  // Only the scheme, host and port are compared, not the path. A URL on a base's origin therefore
  // gets that origin as its redirect target.
  const std::string origin = OriginOf(url);
  if (origin.empty()) return {};
  for (const Str* base : {&settings.RatesUrl, &settings.CompanyRegisterUrl, &settings.VatRegisterUrl})
    if (OriginOf(ToUtf8(*base)) == origin) return origin;
  return {};
}

// Reused for every hop of one Exchange; Body, ContentType and Status are reset before each
// perform, so only the last hop's answer remains.
struct tAnswer {
  CURLcode Code = CURLE_OK;
  long Status = 0;
  std::string ContentType;
  std::string Body;
  bool TooLarge = false;
};

std::size_t CollectBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* answer = static_cast<tAnswer*>(user);
  const std::size_t n = size * count;
  // Returning a count other than n makes curl abort with CURLE_WRITE_ERROR; TooLarge lets
  // CurlReason tell this apart from other write errors.
  if (answer->Body.size() + n > kMaxAnswer) {
    answer->TooLarge = true;
    return 0;  // curl stops with a write error
  }
  answer->Body.append(data, n);
  return n;
}

constexpr std::string_view kRefusedRedirect = "Server přesměroval dotaz na nepovolenou adresu."_w;

Str CurlReason(const tAnswer& answer, const tNetSettings& settings) {
  switch (answer.Code) {
    case CURLE_OPERATION_TIMEDOUT:
      return "Server neodpověděl do "_w + Str(std::to_string(settings.TimeoutSeconds)) + " s."_w;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return "Server nebyl v síti nalezen."_w;
    case CURLE_COULDNT_CONNECT:
      return "Spojení se serverem nelze navázat."_w;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
      return "Certifikát serveru nelze ověřit."_w;
    case CURLE_GOT_NOTHING:
      return "Server neposlal žádnou odpověď."_w;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
      return "Odpověď serveru nepřišla celá."_w;
    case CURLE_WRITE_ERROR:
      // A write error that is not an oversize answer falls through to the generic message with
      // curl's own text.
      if (answer.TooLarge) return "Odpověď serveru je příliš velká."_w;
      break;
    // curl gives this code for a URL whose scheme is outside CURLOPT_PROTOCOLS_STR, which is
    // reported with the refused-redirect text.
    case CURLE_UNSUPPORTED_PROTOCOL:
      return kRefusedRedirect;
    default:
      break;
  }
  return "Chyba sítě: "_w + Str(curl_easy_strerror(answer.Code));
}

// One HTTP exchange: a GET, or a POST of a SOAP body with its action. A GET
// follows a redirect only within the origin of the configured base its URL
// lies under; any other redirect, and every redirect of a POST, fails.
bool Exchange(const std::string& url, const tNetSettings& settings, const std::string* soapBody,
              std::string_view soapAction, tAnswer& answer) {
  bool plainHttp = false;
  if (!SchemeAllowed(url, settings, plainHttp)) {
    Fail("Adresa "_w + Str(url.substr(0, 120)) + " není povolena: jen https, http jen podle nastavení."_w);
    return false;
  }
  // A POST gets no redirect origin, so any 3xx answer to it fails below.
  const std::string redirectOrigin = soapBody ? std::string() : RedirectOrigin(url, settings);
  // One deadline covers the first request and all its redirects. Each hop gets only the
  // milliseconds still left, and at zero the loop fails as a time-out before contacting the
  // server.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(settings.TimeoutSeconds);
  std::string current = url;
  // hop counts the requests already made: hops 0 to 4 may each be redirected, so five redirects
  // are followed and a sixth fails.
  for (int hop = 0;; ++hop) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) {
      answer.Code = CURLE_OPERATION_TIMEDOUT;
      Fail(CurlReason(answer, settings));
      return false;
    }
    // A fresh handle per hop keeps no options or headers from the previous hop.
    CURL* curl = curl_easy_init();
    if (!curl) {
      Fail("Síťové rozhraní nelze připravit."_w);
      return false;
    }
    // https alone unless SchemeAllowed found the URL under an http base.
    const char* protocols = plainHttp ? "http,https" : "https";
    curl_easy_setopt(curl, CURLOPT_URL, current.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!gTrustedCertificates.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, gTrustedCertificates.c_str());
    // Bounds the whole transfer by the time left; the connect time-out alone uses the full
    // setting.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(left));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(settings.TimeoutSeconds));
    // Keeps curl from using signals for its time-outs, which matters when the process has several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // An empty proxy setting means none, whatever the environment says.
    curl_easy_setopt(curl, CURLOPT_PROXY, ToUtf8(settings.Proxy).c_str());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Banka QIR");
    // An empty string asks for every encoding curl supports and has it decode the body, so
    // CollectBody receives plain bytes.
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CollectBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);

    curl_slist* headers = nullptr;
    std::string action;
    if (soapBody) {
      action = "SOAPAction: \"" + std::string(kVatRegisterNamespace) + std::string(soapAction) + "\"";
      headers = curl_slist_append(headers, "Content-Type: text/xml; charset=utf-8");
      headers = curl_slist_append(headers, action.c_str());
      curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
      // curl does not copy POSTFIELDS, so soapBody must stay alive until perform returns, which
      // the caller ensures.
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, soapBody->data());
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(soapBody->size()));
    }

    answer.Body.clear();
    answer.ContentType.clear();
    answer.Status = 0;
    answer.Code = curl_easy_perform(curl);
    // The status is read even after a failed perform, so Fail can report it; it stays 0 when no
    // answer came.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.Status);
    char* contentType = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType)
      answer.ContentType = contentType;
    char* location = nullptr;
    std::string next;
    // A redirect target is taken only from a completed exchange.
    if (answer.Code == CURLE_OK && curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location) == CURLE_OK &&
        location)
      next = location;
    // Headers and handle are released on every hop before any return below.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);

    if (answer.Code != CURLE_OK) {
      Fail(CurlReason(answer, settings), answer.Status);
      return false;
    }
    // A 3xx without a Location leaves next empty and falls through to the status check, where it
    // fails as a non-2xx answer.
    if (!next.empty() && answer.Status >= 300 && answer.Status <= 399) {
      if (redirectOrigin.empty() || OriginOf(next) != redirectOrigin) {
        Fail(kRefusedRedirect, answer.Status);
        return false;
      }
      if (hop >= kMaxRedirects) {
        Fail("Server přesměroval dotaz příliš mnohokrát."_w, answer.Status);
        return false;
      }
      current = next;
      continue;
    }
    break;
  }
  if (answer.Status < 200 || answer.Status > 299) {
    Fail("Server odpověděl stavem HTTP "_w + Str(std::to_string(answer.Status)) + "."_w, answer.Status);
    // Set after Fail, which would otherwise clear it.
    gLast.ErrorBody = answer.Body.substr(0, kErrorBodyKept);
    return false;
  }
  return true;
}

// A JSON text without the white space between its tokens: one line that the
// readers search for "key":"value".
std::string CompactJson(std::string_view json) {
  // Removes white space outside strings only, honouring backslash escapes. For example, { "a" : "b
  // \"c\" d" } becomes {"a":"b \"c\" d"}.
  std::string out;
  out.reserve(json.size());
  bool inString = false;
  bool escaped = false;
  for (const char c : json) {
    if (inString) {
      out.push_back(c);
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    if (c == '"') inString = true;
    out.push_back(c);
  }
  return out;
}

// Every run of line ends becomes one blank: the answer stands on line 1.
std::string OneLine(std::string_view text) {
  // For example, "a\r\n\r\nb" becomes "a b".
  std::string out;
  out.reserve(text.size());
  bool inBreak = false;
  for (const char c : text) {
    if (c == '\r' || c == '\n') {
      if (!inBreak) out.push_back(' ');
      inBreak = true;
      continue;
    }
    inBreak = false;
    out.push_back(c);
  }
  return out;
}

// The answer written beside the file under a name of its own and renamed
// over it, so that the file is either as before or the whole answer.
bool ReplaceFile(std::string_view fileName, std::string_view content) {
  // The temporary file goes into the target's own directory, so the rename below stays within one
  // file system.
  const std::size_t sep = fileName.find_last_of("\\/");
  const std::string_view dir = sep == std::string_view::npos ? std::string_view() : fileName.substr(0, sep + 1);
  const Str temp = RandomNotExistKomplName(dir, "NT", "TMP");
  const auto writeFailed = [&] {
    if (!temp.empty()) EraseFile(temp);
    Fail("Odpověď nelze zapsat do souboru "_w + Str(fileName) + "."_w);
    return false;
  };
  if (temp.empty()) return writeFailed();
  const std::string nativeTemp = NativePath(temp);
  // There is no O_CREAT, so this succeeds only for a name that already exists as a file; O_TRUNC
  // empties it.
  const int fd = ::open(nativeTemp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return writeFailed();
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    // An interrupted write is retried; a zero or failed write ends with the temporary file erased.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      return writeFailed();
    }
    done += static_cast<std::size_t>(n);
  }
  // fsync runs before the rename, so the new name never points at content not yet on disk.
  if (::fsync(fd) != 0 || ::close(fd) != 0) return writeFailed();
  // rename replaces the target in one step; on failure the old file is kept and the temporary one
  // erased.
  if (std::rename(nativeTemp.c_str(), NativePath(fileName).c_str()) != 0) return writeFailed();
  return true;
}

// Like Fail, it resets every field, so no Reason or ErrorBody of an earlier call remains.
void Succeed(long status) {
  gLast = tNetResult{};
  gLast.Ok = true;
  gLast.HttpStatus = status;
}

// The SOAP 1.1 envelope around the request element; the DIČ numbers go in
// without "CZ".
std::string SoapEnvelope(std::string_view element, const std::vector<std::string>& dics) {
  pugi::xml_document doc;
  pugi::xml_node envelope = doc.append_child("soapenv:Envelope");
  envelope.append_attribute("xmlns:soapenv") = "http://schemas.xmlsoap.org/soap/envelope/";
  envelope.append_child("soapenv:Header");
  pugi::xml_node request = envelope.append_child("soapenv:Body").append_child(std::string(element).c_str());
  request.append_attribute("xmlns") = std::string(kVatRegisterNamespace).c_str();
  for (const std::string& dic : dics) request.append_child("dic").text() = dic.substr(2).c_str();
  std::ostringstream out;
  // format_raw writes no indentation or line breaks, so the body is one line.
  doc.save(out, "", pugi::format_raw);
  return out.str();
}

bool PostSoap(std::string_view fileName, std::string_view element, std::string_view action,
              const std::vector<std::string>& dics) {
  // The settings are read afresh on each call, so a change to QIR.CFG applies to the next request.
  const tNetSettings settings = ReadNetSettings();
  const std::string body = SoapEnvelope(element, dics);
  tAnswer answer;
  if (!Exchange(ToUtf8(settings.VatRegisterUrl), settings, &body, action, answer)) return false;
  if (!ReplaceFile(fileName, OneLine(answer.Body))) return false;
  Succeed(answer.Status);
  return true;
}

}  // namespace

tNetSettings ReadNetSettings() {
  tNetSettings s;
  s.RatesUrl = SettingOr(kRatesUrlKey, kDefaultRatesUrl);
  s.CompanyRegisterUrl = SettingOr(kCompanyRegisterUrlKey, kDefaultCompanyRegisterUrl);
  s.VatRegisterUrl = SettingOr(kVatRegisterUrlKey, kDefaultVatRegisterUrl);
  s.VatRegisterPageUrl = SettingOr(kVatRegisterPageUrlKey, kDefaultVatRegisterPageUrl);
  std::uint16_t timeout = 0;
  // Only a readable value between 1 and 600 replaces the default; 0 or 601 leaves 30 seconds.
  if (ReadConfigNumber(kNetTimeoutKey, 2, timeout) && timeout >= 1 && timeout <= kMaxNetTimeout)
    s.TimeoutSeconds = timeout;
  s.Proxy = ReadConfigValue(kNetProxyKey);
  return s;
}

const tNetResult& LastNetResult() { return gLast; }

void SetTrustedCertificates(std::string pemFile) { gTrustedCertificates = std::move(pemFile); }

bool FetchUrlIntoFile(std::string_view fileName) {
  std::vector<std::string> lines;
  // An unreadable file, an empty one and one whose first line is blank are all refused before
  // anything is sent.
  if (!ReadRequestLines(fileName, lines) || lines.empty() || lines.front().empty()) {
    Fail("Soubor "_w + Str(fileName) + " neobsahuje adresu dotazu."_w);
    return false;
  }
  const tNetSettings settings = ReadNetSettings();
  tAnswer answer;
  if (!Exchange(ToUtf8(lines.front()), settings, nullptr, {}, answer)) return false;
  // Matches content types such as "application/json; charset=utf-8" in any case.
  const bool json = Lower(answer.ContentType).find("json") != std::string::npos;
  if (!ReplaceFile(fileName, json ? CompactJson(answer.Body) : answer.Body)) return false;
  Succeed(answer.Status);
  return true;
}

bool QueryPayerStatusIntoFile(std::string_view fileName) {
  std::vector<std::string> lines;
  if (!ReadRequestLines(fileName, lines)) {
    Fail("Soubor "_w + Str(fileName) + " nelze přečíst."_w);
    return false;
  }
  std::vector<std::string> dics;
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    // Any single invalid line refuses the whole request before any network use, and only its first
    // 20 characters are quoted.
    if (!IsCzVatNumber(line)) {
      Fail("Dotaz obsahuje neplatné DIČ "_w + Str(line.substr(0, 20)) + "."_w);
      return false;
    }
    dics.push_back(line);
  }
  if (dics.empty()) {
    Fail("Dotaz neobsahuje žádné DIČ."_w);
    return false;
  }
  return PostSoap(fileName, "StatusNespolehlivyPlatceRequest", kStatusAction, dics);
}

bool FetchPayerListIntoFile(std::string_view fileName) {
  // The list request carries no DIČ, so the request file is only the target of ReplaceFile.
  return PostSoap(fileName, "SeznamNespolehlivyPlatceRequest", kListAction, {});
}

bool IsCzVatNumber(std::string_view dic) {
  // Lengths 10 to 12 mean "CZ" plus 8 to 10 digits: "CZ12345678" passes, while "CZ1234567" and
  // "cz12345678" fail.
  if (dic.size() < 10 || dic.size() > 12 || dic.substr(0, 2) != "CZ") return false;
  return std::all_of(dic.begin() + 2, dic.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string PercentEncode(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : value) {
    const auto c = static_cast<unsigned char>(ch);
    // The check c < 0x80 keeps a locale from passing bytes above 0x7F as letters. For example, a
    // space becomes "%20" and the byte 0xC4 becomes "%C4".
    if (std::isalnum(c) && c < 0x80) {
      out.push_back(ch);
    } else if (ch == '-' || ch == '.' || ch == '_' || ch == '~') {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

Str CreateRequestFile(std::string_view stem, std::string_view ext, std::string_view line) {
  // Tries stem+ext, then stem-2+ext up to stem-999+ext in the work directory, and returns empty
  // when all are taken.
  for (int n = 1; n <= 999; ++n) {
    const Str name = Str(WorkDir) + stem + (n == 1 ? std::string() : "-" + std::to_string(n)) + ext;
    // A name that would not fit in Str gives an empty result instead of a cut name.
    if (name.size() >= Str::capacity()) return Str();  // it would not fit: refused, never cut
    // O_EXCL means an existing file is never opened or overwritten.
    const int fd = ::open(NativePath(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      // A taken name or an interrupted open moves on to the next number; any other error gives up.
      if (errno == EEXIST || errno == EINTR) continue;
      return Str();
    }
    const std::string content = std::string(line) + "\r\n";
    std::size_t done = 0;
    while (done < content.size()) {
      const ssize_t written = ::write(fd, content.data() + done, content.size() - done);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) break;
      done += static_cast<std::size_t>(written);
    }
    ::close(fd);
    return name;
  }
  return Str();
}

std::string JoinUrl(std::string_view base, std::string_view path) {
  while (!base.empty() && base.back() == '/') base.remove_suffix(1);
  return std::string(base) + std::string(path);
}

}  // namespace qir
