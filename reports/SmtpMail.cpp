/*
 * Sends one e-mail over SMTP with libcurl. Send reads and checks the settings, checks the
 * recipient and builds the whole MIME message in memory with BuildMailMessage. It reads the
 * password only when a user is configured, then uploads the message through ReadUpload. CP1250
 * texts become UTF-8, header values outside ASCII become RFC 2047 encoded words, and body and
 * attachment go as base64 in 76-character lines. Once read, the password is wiped on each way out
 * of Send and masked in any error text. MailSender returns the sender installed by SetMailSender,
 * or the SMTP sender when none is installed.
 */
#include "reports/SmtpMail.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <utility>

#include "base/Cp1250.h"
#include "base/Text.h"
#include "records/Paths.h"
#include "shell/a_QirCfg.h"

namespace qir {
namespace {

// The standard base64 alphabet. Boundary draws only from its first 62 characters, the letters and
// digits.
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each group of three bytes gives four characters. A tail of one byte gives two characters and
// "==", a tail of two bytes gives three characters and "=". Example: "Ma" is 0x4D6100, whose 6-bit
// groups 19, 22, 4 give "TWE" and then "=".
std::string Base64(std::string_view data) {
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // i + 2 < size stops before an incomplete group and leaves it to the tail below; empty data
  // gives an empty result.
  for (; i + 2 < data.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(data[i]) << 16) | (static_cast<unsigned char>(data[i + 1]) << 8) |
                       static_cast<unsigned char>(data[i + 2]);
    out += kBase64[(v >> 18) & 63];
    out += kBase64[(v >> 12) & 63];
    out += kBase64[(v >> 6) & 63];
    out += kBase64[v & 63];
  }
  if (i < data.size()) {
    unsigned v = static_cast<unsigned char>(data[i]) << 16;
    if (i + 1 < data.size()) v |= static_cast<unsigned char>(data[i + 1]) << 8;
    out += kBase64[(v >> 18) & 63];
    out += kBase64[(v >> 12) & 63];
    out += i + 1 < data.size() ? kBase64[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Base64 in lines of 76 characters, each ended by CR LF.
std::string Base64Lines(std::string_view data) {
  const std::string flat = Base64(data);
  std::string out;
  // Room for the encoded text plus CR LF after each full 76-character line and one more for the
  // last line.
  out.reserve(flat.size() + flat.size() / 76 * 2 + 2);
  // The last line may be shorter than 76 characters. Empty data gives an empty string with no CR
  // LF.
  for (std::size_t i = 0; i < flat.size(); i += 76) {
    out.append(flat, i, 76);
    out += "\r\n";
  }
  return out;
}

std::string Utf8Of(std::string_view cp1250) { return ToUtf8(cp1250); }

bool ReadWholeFile(const std::string& native, std::string& data) {
  std::ifstream in(native, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  data = all.str();
  // Only a read error (badbit) counts as failure; an empty file gives empty data and true.
  return !in.bad();
}

// The password never stays in memory longer than the sending.
void Wipe(std::string& s) {
  // Writing through a volatile pointer keeps the compiler from dropping the zeroing as a dead
  // store before clear.
  volatile char* p = s.data();
  for (std::size_t i = 0; i < s.size(); ++i) p[i] = 0;
  s.clear();
}

// Local time in the Date header form, with English day and month names that do not depend on the
// locale.
std::string RfcDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Minutes east of UTC. Example: tm_gmtoff 3600 gives 60 and prints "+0100"; -16200 gives -270
  // and prints "-0430".
  const long offset = local.tm_gmtoff / 60;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld", kDays[local.tm_wday], local.tm_mday,
                kMonths[local.tm_mon], local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                offset < 0 ? '-' : '+', std::labs(offset) / 60, std::labs(offset) % 60);
  return buf;
}

// 24 random letters or digits after a fixed prefix. The "_" in the prefix never occurs in base64
// output, so no line of an encoded part can equal the boundary.
std::string Boundary() {
  std::random_device device;
  std::string b = "=_qir_";
  // % 62 keeps to the letters and digits of the alphabet.
  for (int i = 0; i < 24; ++i) b += kBase64[device() % 62];
  return b;
}

// The message being uploaded and how many of its bytes libcurl has already taken.
struct tUpload {
  std::string_view data;
  std::size_t offset = 0;
};

std::size_t ReadUpload(char* buffer, std::size_t size, std::size_t count, void* user) {
  auto* upload = static_cast<tUpload*>(user);
  // Hands libcurl at most size*count bytes. Once offset reaches the end it returns 0, which
  // libcurl takes as the end of the upload.
  const std::size_t n = std::min(size * count, upload->data.size() - upload->offset);
  std::memcpy(buffer, upload->data.data() + upload->offset, n);
  upload->offset += n;
  return n;
}

// curl_global_init runs once per process, however many mails are sent or from how many threads.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// Accepts at most 254 characters with exactly one "@" that has text on both sides. Only printable
// ASCII without blanks and without the characters that delimit addresses or header fields is
// allowed. The address therefore cannot add a header line or a second envelope recipient. Example:
// "a@b" passes, "a@b>x" and "a b@c" do not.
bool IsPlainMailAddress(std::string_view address) {
  if (address.empty() || address.size() > 254) return false;
  const std::size_t at = address.find('@');
  if (at == 0 || at == std::string_view::npos || at + 1 >= address.size()) return false;
  if (address.find('@', at + 1) != std::string_view::npos) return false;
  for (const char c : address) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 32 || u >= 127) return false;
    if (std::strchr("<>()[]\\,;:\"", c) != nullptr) return false;
  }
  return true;
}

// Control bytes below 32 and 127 are dropped first, so a CR LF in a subject cannot start a new
// header. The ASCII test then runs on the cleaned text.
std::string MailHeaderText(std::string_view utf8) {
  std::string clean;
  for (const char c : utf8)
    if (static_cast<unsigned char>(c) >= 32 && c != 127) clean += c;
  const bool ascii = std::all_of(clean.begin(), clean.end(), [](char c) { return static_cast<unsigned char>(c) < 128; });
  if (ascii) return clean;
  // The whole value becomes a single encoded word, however long it is.
  return "=?UTF-8?B?" + Base64(clean) + "?=";
}

// Fails with a reason only when a named attachment cannot be read; an empty Attachment means no
// attachment part.
bool BuildMailMessage(const tMailMessage& message, std::string_view sender, std::string_view date,
                      std::string& mime, std::string& reason) {
  std::string attachment;
  // Computed even without an attachment; when there is one, the attachment part's file name is
  // taken from it.
  const std::string native = NativePath(message.Attachment);
  if (!message.Attachment.empty() && !ReadWholeFile(native, attachment)) {
    reason = Str("Přílohu ["_w + message.Attachment + "] nelze přečíst."_w).str();
    return false;
  }
  const std::string name = TrimStr(message.RecipientName).str();
  std::string to;
  if (!name.empty()) {
    // A display name in quotes may not hold a quote or a backslash of its own.
    std::string quoted = Utf8Of(name);
    std::erase_if(quoted, [](char c) { return c == '"' || c == '\\'; });
    const std::string text = MailHeaderText(quoted);
    // A plain ASCII name is put in quotes. An encoded word is left unquoted, because encoded words
    // inside quotes are not decoded by mail readers.
    to = (text == quoted ? "\"" + text + "\"" : text) + " ";
  }
  // The address is not checked here; Send checks the same trimmed address with IsPlainMailAddress
  // before building.
  to += "<" + TrimStr(message.RecipientAddress).str() + ">";

  const std::string boundary = Boundary();
  std::string m;
  m += "Date: " + std::string(date) + "\r\n";
  m += "From: <" + std::string(sender) + ">\r\n";
  m += "To: " + to + "\r\n";
  m += "Subject: " + MailHeaderText(Utf8Of(message.Subject)) + "\r\n";
  m += "MIME-Version: 1.0\r\n";
  // Each part begins with "--" and the boundary. A message with an empty body and no attachment
  // holds only the closing delimiter.
  m += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
  if (!message.Body.empty()) {
    m += "--" + boundary + "\r\n";
    m += "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    m += Base64Lines(Utf8Of(message.Body));
  }
  if (!message.Attachment.empty()) {
    const std::size_t slash = native.find_last_of('/');
    // Only the last path component names the file. Quotes and backslashes are removed after
    // encoding, so the quoted parameters below stay closed.
    std::string file = MailHeaderText(slash == std::string::npos ? native : native.substr(slash + 1));
    std::erase_if(file, [](char c) { return c == '"' || c == '\\'; });
    m += "--" + boundary + "\r\n";
    m += "Content-Type: text/html; charset=utf-8; name=\"" + file + "\"\r\n";
    m += "Content-Disposition: attachment; filename=\"" + file + "\"\r\n";
    m += "Content-Transfer-Encoding: base64\r\n\r\n";
    m += Base64Lines(attachment);
  }
  // The closing delimiter ends the multipart body.
  m += "--" + boundary + "--\r\n";
  mime = std::move(m);
  return true;
}

// settings is reset first, so a failure leaves no value from an earlier call. The checks run in
// this order: server, port, sender, then user and password file. The first one that fails gives
// the reason.
bool ReadSmtpSettings(tSmtpSettings& settings, std::string& reason) {
  settings = tSmtpSettings{};
  const Str server = ReadConfigValue("QIR_POSTA_SMTP_SERVER");
  if (server.empty()) {
    reason = Str("V konfiguraci [QIR.CFG] není zadán server pro odesílání pošty (QIR_POSTA_SMTP_SERVER)."_w).str();
    return false;
  }
  // A host name only: anything else would change what the address means.
  for (const char c : server.view()) {
    // Only letters, digits, ".", "-" and "_" pass, so a ":", "/" or "@" can never reshape the URL
    // built below.
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_') continue;
    reason = Str("Server pro odesílání pošty ["_w + server + "] není platné jméno počítače."_w).str();
    return false;
  }
  settings.RequireTls = !ConfigSwitchOn("QIR_POSTA_BEZ_TLS");
  std::uint16_t port = settings.RequireTls ? 587 : 25;
  // A value that ReadConfigNumber rejects sets port to 0, and an explicit 0 is refused too. An
  // empty value keeps 587 with TLS or 25 without.
  if (!ReadConfigValue("QIR_POSTA_SMTP_PORT").empty() && !ReadConfigNumber("QIR_POSTA_SMTP_PORT", 2, port)) port = 0;
  if (port == 0) {
    reason = Str("Port serveru pro odesílání pošty (QIR_POSTA_SMTP_PORT) není platné číslo."_w).str();
    return false;
  }
  const bool implicitTls = settings.RequireTls && port == 465;
  settings.Url = std::string(implicitTls ? "smtps://" : "smtp://") + server.str() + ":" + std::to_string(port);
  settings.Sender = ReadConfigValue("QIR_POSTA_ODESILATEL");
  if (!IsPlainMailAddress(settings.Sender)) {
    reason = Str("Adresa odesílatele pošty (QIR_POSTA_ODESILATEL) ["_w + settings.Sender +
                    "] není platná e-mailová adresa."_w).str();
    return false;
  }
  settings.User = ReadConfigValue("QIR_POSTA_UZIVATEL");
  settings.PasswordFile = ReadConfigValue("QIR_POSTA_HESLO_SOUBOR");
  // A user without a password file is refused. A password file without a user is never read,
  // because Send reads it only when User is set.
  if (!settings.User.empty() && settings.PasswordFile.empty()) {
    reason = Str("V konfiguraci [QIR.CFG] chybí soubor s heslem pro odesílání pošty (QIR_POSTA_HESLO_SOUBOR)."_w).str();
    return false;
  }
  return true;
}

// O_NOFOLLOW refuses a symbolic link as the last path component. The checks below use fstat on the
// opened descriptor, so the file checked is the file read.
bool ReadPasswordFile(std::string_view file, std::string& password, std::string& reason) {
  password.clear();
  const std::string native = NativePath(file);
  const int fd = ::open(native.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    if (fd >= 0) ::close(fd);
    reason = Str("Soubor s heslem pro odesílání pošty ["_w + Str(file) + "] nelze otevřít."_w).str();
    return false;
  }
  // The file must be a regular file owned by the effective user, with no group or other permission
  // bits: mode 0600 passes, 0640 fails.
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    ::close(fd);
    reason = Str("Soubor s heslem pro odesílání pošty ["_w + Str(file) +
                    "] smí číst a měnit jen jeho vlastník; heslo nebylo použito."_w).str();
    return false;
  }
  char buf[512];
  // One read of at most 512 bytes. The password is the text before the first CR or LF, a file
  // without a line end gives all it read, and an empty file gives an empty password.
  const ssize_t n = ::read(fd, buf, sizeof buf);
  ::close(fd);
  if (n < 0) {
    reason = Str("Soubor s heslem pro odesílání pošty ["_w + Str(file) + "] nelze přečíst."_w).str();
    return false;
  }
  std::string_view text(buf, static_cast<std::size_t>(n));
  text = text.substr(0, text.find_first_of("\r\n"));
  password.assign(text);
  // The stack copy is zeroed once password holds the text.
  std::memset(buf, 0, sizeof buf);
  return true;
}

bool tSmtpMailSender::Send(const tMailMessage& message, std::string& reason) {
  reason.clear();
  tSmtpSettings settings;
  if (!ReadSmtpSettings(settings, reason)) return false;
  const Str recipient = TrimStr(message.RecipientAddress);
  if (!IsPlainMailAddress(recipient)) {
    reason = Str("Adresa příjemce ["_w + recipient + "] není platná e-mailová adresa."_w).str();
    return false;
  }
  std::string mime;
  // The message is built before the password is read, so a failed build never loads the password.
  if (!BuildMailMessage(message, settings.Sender.view(), RfcDate(), mime, reason)) return false;
  std::string password;
  // A configured user makes the password file required.
  if (!settings.User.empty() && !ReadPasswordFile(settings.PasswordFile, password, reason)) return false;

  InitCurlOnce();
  CURL* curl = curl_easy_init();
  if (!curl) {
    Wipe(password);
    reason = "libcurl";
    return false;
  }
  char error[CURL_ERROR_SIZE] = {};
  const std::string from = "<" + settings.Sender.str() + ">";
  // Freed with curl_slist_free_all right after the transfer.
  curl_slist* recipients = curl_slist_append(nullptr, ("<" + recipient.str() + ">").c_str());
  // upload refers to mime, which lives until Send returns and so outlasts curl_easy_perform.
  tUpload upload{mime, 0};
  curl_easy_setopt(curl, CURLOPT_URL, settings.Url.c_str());
  // CURLUSESSL_ALL makes the transfer fail unless TLS is in use; CURLUSESSL_NONE applies only with
  // QIR_POSTA_BEZ_TLS.
  curl_easy_setopt(curl, CURLOPT_USE_SSL, settings.RequireTls ? static_cast<long>(CURLUSESSL_ALL)
                                                              : static_cast<long>(CURLUSESSL_NONE));
  // Restricts libcurl to SMTP and SMTPS whatever the URL holds.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  if (!settings.User.empty()) {
    // libcurl copies string options, so the temporary UTF-8 user name may end with this statement.
    curl_easy_setopt(curl, CURLOPT_USERNAME, ToUtf8(settings.User).c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.c_str());
  }
  curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadUpload);
  curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  // The exact size of the upload is given in advance.
  curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(mime.size()));
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  // 30 seconds to connect, 300 seconds for the whole sending.
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 300L);
  // Keeps libcurl from using signals for its timeouts, which matters outside the main thread.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  const CURLcode result = curl_easy_perform(curl);
  curl_slist_free_all(recipients);
  curl_easy_cleanup(curl);
  if (result == CURLE_OK) {
    Wipe(password);
    return true;
  }
  // The detailed text from the error buffer is preferred; when it is empty, the generic text for
  // the result code is used.
  reason = error[0] != 0 ? std::string(error) : std::string(curl_easy_strerror(result));
  // Whatever the server or the library said, the password is not repeated.
  if (!password.empty())
    for (std::size_t p; (p = reason.find(password)) != std::string::npos;) reason.replace(p, password.size(), "***");
  Wipe(password);
  return false;
}

namespace {
// Replacement sender, or null for the SMTP sender.
tMailSender* gMailSender = nullptr;
}  // namespace

// The SMTP sender is created on first use and lives until the process ends.
tMailSender& MailSender() {
  static tSmtpMailSender real;
  return gMailSender ? *gMailSender : real;
}

// Returns the previous replacement so a caller can put it back; passing null brings back the SMTP
// sender.
tMailSender* SetMailSender(tMailSender* sender) { return std::exchange(gMailSender, sender); }

}  // namespace qir
