/*
 * Tests the SMTP sender, the settings reader, the password-file check and the MIME builder, using
 * a real socket. tLoopbackSmtp is a server on a background thread that accepts a single connection
 * and answers just enough of the SMTP dialogue, including AUTH PLAIN and DATA. It records each
 * command and the message body under a mutex. SmtpTest runs each test in a fresh temporary
 * directory that is made current, writes QIR.CFG and an owner-only password file there, and builds
 * a message with an HTML attachment. Unbase64 lets the tests decode the credentials and the MIME
 * parts that were sent.
 */
#include "reports/SmtpMail.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QMessageBox>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "base/Cp1250.h"
#include "reports/ExportI.h"
#include "tests/support/FakeUi.h"
#include "tests/support_gui/GuiScript.h"

namespace qir {
namespace {

namespace fs = std::filesystem;
using test::tGuiScript;

// Decodes base64 leniently. Characters outside the alphabet, '=' padding and line breaks included,
// are skipped, and a byte is emitted each time 8 bits have gathered. For example, "TWE=": T and W
// give 12 bits and the byte 'M', then E adds 6 more and yields 'a', so the result is "Ma". Bits
// that overflow off the top of value do no harm, because only the lowest bits+8 are ever read.
std::string Unbase64(std::string_view text) {
  static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned value = 0;
  int bits = 0;
  for (const char c : text) {
    const std::size_t v = kAlphabet.find(c);
    if (v == std::string::npos) continue;
    value = (value << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((value >> bits) & 0xFF);
    }
  }
  return out;
}

// A one-connection SMTP server on 127.0.0.1 that records the dialogue.
class tLoopbackSmtp {
 public:
  // Port 0 lets the kernel choose a free port, and getsockname reads it back into port before the
  // serving thread starts.
  explicit tLoopbackSmtp(bool acceptLogin = true) : acceptLogin_(acceptLogin) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    ::listen(listener_, 1);
    thread_ = std::thread([this] { Serve(); });
  }
  // Shutting the listener down lets a still-waiting accept return, so join completes even when no
  // client connected.
  ~tLoopbackSmtp() {
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    thread_.join();
  }

  // Returns a copy under the lock, because Serve appends from its own thread.
  std::vector<std::string> Commands() {
    std::lock_guard lock(mutex_);
    return commands_;
  }
  std::string Data() {
    std::lock_guard lock(mutex_);
    return data_;
  }
  bool Connected() const { return connected_; }

  int port = 0;

 private:
  void Serve() {
    // Exactly one connection is served; if accept fails, the thread simply ends.
    const int c = ::accept(listener_, nullptr, nullptr);
    if (c < 0) return;
    connected_ = true;
    std::string buffer;
    // Write errors are ignored; a vanished client shows up as a failed read.
    auto send = [c](const std::string& s) { (void)::write(c, s.data(), s.size()); };
    // Hands out one CRLF-terminated line from the buffer and reads more as needed. It returns
    // false on end of input or error, and an unfinished last line is dropped.
    auto line = [&](std::string& out) {
      for (;;) {
        const std::size_t e = buffer.find("\r\n");
        if (e != std::string::npos) {
          out = buffer.substr(0, e);
          buffer.erase(0, e + 2);
          return true;
        }
        char chunk[4096];
        const ssize_t n = ::read(c, chunk, sizeof chunk);
        if (n <= 0) return false;
        buffer.append(chunk, static_cast<std::size_t>(n));
      }
    };
    send("220 qir.test ESMTP\r\n");
    std::string l;
    while (line(l)) {
      {
        std::lock_guard lock(mutex_);
        commands_.push_back(l);
      }
      // Lines shorter than four characters give a shorter verb and fall through to 502.
      const std::string verb = l.substr(0, 4);
      if (verb == "EHLO") {
        // Offers AUTH PLAIN but no STARTTLS, so a sender that needs TLS has to stop after EHLO.
        send("250-qir.test\r\n250-AUTH PLAIN\r\n250 OK\r\n");
      } else if (l == "AUTH PLAIN") {
        // An empty challenge; the client's next line carries the credentials.
        send("334 \r\n");
      } else if (verb == "AUTH" || (!commands_.empty() && commands_.size() >= 2 &&
                                    commands_[commands_.size() - 2] == "AUTH PLAIN")) {
        send(acceptLogin_ ? "235 2.7.0 Accepted\r\n" : "535 5.7.8 Authentication failed\r\n");
      } else if (verb == "MAIL" || verb == "RCPT") {
        send("250 OK\r\n");
      } else if (verb == "DATA") {
        send("354 Go ahead\r\n");
        std::string body, d;
        while (line(d) && d != ".") body += d + "\r\n";
        {
          std::lock_guard lock(mutex_);
          data_ = body;
        }
        send("250 Queued\r\n");
      } else if (verb == "QUIT") {
        send("221 Bye\r\n");
        break;
      } else {
        send("502 Unknown\r\n");
      }
    }
    ::close(c);
  }

  // commands_ and data_ are guarded by mutex_, and connected_ is atomic because the test thread
  // reads it.
  bool acceptLogin_;
  int listener_ = -1;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> commands_;
  std::string data_;
  std::atomic<bool> connected_{false};
};

class SmtpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the XXXXXX, so each test gets a new directory that TearDown removes.
    char tmpl[] = "/tmp/qir-smtp-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    previous_ = fs::current_path();
    fs::current_path(dir_);
    PasswordFile("tajne-heslo-123", 0600);
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(dir_);
  }
  void Config(const std::string& lines) { std::ofstream(dir_ + "/QIR.CFG", std::ios::binary) << lines; }
  std::string Plain(int port) {
    // No TLS setting is included; tests that talk to the plain loopback server append
    // QIR_POSTA_BEZ_TLS=ANO themselves.
    return "QIR_POSTA_SMTP_SERVER=127.0.0.1\r\nQIR_POSTA_SMTP_PORT=" + std::to_string(port) +
           "\r\nQIR_POSTA_ODESILATEL=uctarna@firma.cz\r\nQIR_POSTA_UZIVATEL=uctarna\r\n"
           "QIR_POSTA_HESLO_SOUBOR=" + dir_ + "/heslo\r\n";
  }
  void PasswordFile(const std::string& password, fs::perms perms) {
    // Removed first, because an earlier 0400 file could not be reopened for writing.
    fs::remove(dir_ + "/heslo");
    std::ofstream(dir_ + "/heslo") << password << "\n";
    fs::permissions(dir_ + "/heslo", perms);
  }
  void PasswordFile(const std::string& password, int mode) {
    // Lets the tests pass octal modes such as 0600 directly.
    PasswordFile(password, static_cast<fs::perms>(mode));
  }
  tMailMessage Message() {
    // UTF-8 text and an HTML entity, which must arrive byte for byte.
    std::ofstream(dir_ + "/prehled.htm", std::ios::binary) << "<HTML>Přehled &#9484;</HTML>\r\n";
    tMailMessage m;
    m.Attachment = dir_ + "/prehled.htm";
    m.Subject = "Přehled plateb"_w;
    m.RecipientName = "Jan Novák"_w;
    // The blanks around the address must not reach RCPT TO.
    m.RecipientAddress = " jan@firma.cz ";
    return m;
  }

  std::string dir_;
  fs::path previous_;
  test::tFakeUi ui_;
};

TEST_F(SmtpTest, RecipientSubjectAndAttachmentArrive) {
  tLoopbackSmtp server;
  Config(Plain(server.port) + "QIR_POSTA_BEZ_TLS=ANO\r\n");
  tMailMessage m = Message();
  m.Body = "Dobrý den"_w;
  std::string reason;
  ASSERT_TRUE(tSmtpMailSender().Send(m, reason)) << reason;
  const auto commands = server.Commands();
  EXPECT_NE(std::find(commands.begin(), commands.end(), "MAIL FROM:<uctarna@firma.cz>"), commands.end());
  EXPECT_NE(std::find(commands.begin(), commands.end(), "RCPT TO:<jan@firma.cz>"), commands.end());
  // PLAIN: authorisation, user and password separated by zero bytes.
  std::string credentials;
  // Handles both forms of AUTH PLAIN: credentials after the 11-character "AUTH PLAIN " prefix, or
  // on the following line.
  for (std::size_t i = 0; i + 1 < commands.size(); ++i)
    if (commands[i].rfind("AUTH PLAIN", 0) == 0)
      credentials = Unbase64(commands[i] == "AUTH PLAIN" ? commands[i + 1] : commands[i].substr(11));
  // The explicit length of 24 keeps the embedded zero bytes.
  EXPECT_EQ(credentials, std::string("\0uctarna\0tajne-heslo-123", 24));

  const std::string data = server.Data();
  // The subject must arrive as a UTF-8 base64 encoded-word.
  EXPECT_NE(data.find("Subject: =?UTF-8?B?" + std::string("UMWZZWhsZWQgcGxhdGVi") + "?="), std::string::npos) << data;
  EXPECT_NE(data.find("To: =?UTF-8?B?"), std::string::npos);
  EXPECT_NE(data.find("From: <uctarna@firma.cz>"), std::string::npos);
  EXPECT_NE(data.find("Content-Disposition: attachment; filename=\"prehled.htm\""), std::string::npos);
  // The attachment and the body, decoded, are what was given.
  const std::size_t at = data.find("filename=\"prehled.htm\"");
  // The attachment's content starts after the blank line ending its part headers and runs up to
  // the next "--" boundary.
  const std::size_t start = data.find("\r\n\r\n", at) + 4;
  const std::size_t end = data.find("--", start);
  EXPECT_EQ(Unbase64(data.substr(start, end - start)), "<HTML>Přehled &#9484;</HTML>\r\n");
  const std::size_t text = data.find("text/plain; charset=utf-8");
  ASSERT_NE(text, std::string::npos);
  const std::size_t bodyStart = data.find("\r\n\r\n", text) + 4;
  EXPECT_EQ(Unbase64(data.substr(bodyStart, data.find("--", bodyStart) - bodyStart)), "Dobrý den");
}

TEST_F(SmtpTest, ThePasswordIsInNoMessage) {
  tLoopbackSmtp server(false);
  Config(Plain(server.port) + "QIR_POSTA_BEZ_TLS=ANO\r\n");
  test::tFakeUi ui;
  // Removes the installed sender for the test and puts it back after Send.
  tMailSender* real = SetMailSender(nullptr);
  tLurPosta mail;
  mail.Create();
  const tMailMessage m = Message();
  mail.SetAttachment(m.Attachment);
  mail.RecipientAddress = m.RecipientAddress;
  mail.Subject = m.Subject;
  std::string shown;
  tGuiScript script;
  // The script answers the box and keeps its text for the checks below.
  script.Inspect([&](QDialog& d) {
    auto* box = qobject_cast<QMessageBox*>(&d);
    ASSERT_NE(box, nullptr);
    shown = box->text().toStdString();
  });
  script.Key(Qt::Key_Return);
  mail.Send();
  SetMailSender(real);
  EXPECT_EQ(shown.rfind("Poštu se nepodařilo odeslat. Odešlete ji jako přílohu.", 0), 0u) << shown;
  EXPECT_EQ(shown.find("tajne-heslo-123"), std::string::npos) << shown;
  // The password must appear neither in the box nor anywhere in the UI log.
  for (const std::string& line : ui.log) EXPECT_EQ(line.find("tajne-heslo-123"), std::string::npos) << line;
}

// Without the setting for a local relay, nothing goes out unencrypted: a
// server that offers no TLS never sees the sender, let alone the password.
TEST_F(SmtpTest, WithoutTlsNothingIsSent) {
  tLoopbackSmtp server;
  Config(Plain(server.port));
  std::string reason;
  // The settings lack the no-TLS switch, and the server offers no STARTTLS.
  EXPECT_FALSE(tSmtpMailSender().Send(Message(), reason));
  for (const std::string& c : server.Commands()) {
    EXPECT_EQ(c.rfind("AUTH", 0), std::string::npos) << c;
    EXPECT_EQ(c.rfind("MAIL", 0), std::string::npos) << c;
  }
  EXPECT_EQ(reason.find("tajne-heslo-123"), std::string::npos);
}

TEST_F(SmtpTest, SettingsAndPasswordFilesThatDoNotDoAreRefused) {
  // Only the server and the sender, the least a valid configuration needs.
  const std::string base = "QIR_POSTA_SMTP_SERVER=smtp.firma.cz\r\nQIR_POSTA_ODESILATEL=uctarna@firma.cz\r\n";
  struct tCase {
    const char* name;
    std::string config;
    std::string reason;  // UTF-8, its beginning
  };
  const tCase cases[] = {
      {"no server", "", "V konfiguraci [QIR.CFG] není zadán server pro odesílání pošty"},
      {"a server that is no host name", "QIR_POSTA_SMTP_SERVER=a/b@c\r\n", "Server pro odesílání pošty [a/b@c]"},
      {"no sender", "QIR_POSTA_SMTP_SERVER=smtp.firma.cz\r\n", "Adresa odesílatele pošty"},
      {"a port that is no number", base + "QIR_POSTA_SMTP_PORT=x\r\n", "Port serveru pro odesílání pošty"},
      {"a user without a password file", base + "QIR_POSTA_UZIVATEL=u\r\n", "V konfiguraci [QIR.CFG] chybí soubor s heslem"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    Config(c.config);
    tSmtpSettings settings;
    std::string reason;
    EXPECT_FALSE(ReadSmtpSettings(settings, reason));
    // Only the start of each reason is compared, after conversion to UTF-8.
    EXPECT_EQ(ToUtf8(reason).rfind(c.reason, 0), 0u) << ToUtf8(reason);
  }
  struct tUrlCase {
    const char* name;
    std::string config;
    std::string url;
    bool tls;
  };
  // The default port is 587 with STARTTLS; 465 switches to smtps, and the no-TLS setting defaults
  // to port 25.
  const tUrlCase urls[] = {
      {"STARTTLS by default", base, "smtp://smtp.firma.cz:587", true},
      {"TLS from the start on 465", base + "QIR_POSTA_SMTP_PORT=465\r\n", "smtps://smtp.firma.cz:465", true},
      {"a local relay", base + "QIR_POSTA_BEZ_TLS=ANO\r\n", "smtp://smtp.firma.cz:25", false},
  };
  for (const tUrlCase& c : urls) {
    SCOPED_TRACE(c.name);
    Config(c.config);
    tSmtpSettings settings;
    std::string reason;
    ASSERT_TRUE(ReadSmtpSettings(settings, reason)) << reason;
    EXPECT_EQ(settings.Url, c.url);
    EXPECT_EQ(settings.RequireTls, c.tls);
  }

  struct tFileCase {
    const char* name;
    int mode;
    bool ok;
  };
  // Only owner bits pass; 0602 fails even though others cannot read the file.
  const tFileCase files[] = {
      {"the owner's alone", 0600, true},
      {"read-only for the owner", 0400, true},
      {"readable by the group", 0640, false},
      {"readable by all", 0644, false},
      {"writable by others", 0602, false},
  };
  for (const tFileCase& c : files) {
    SCOPED_TRACE(c.name);
    PasswordFile("tajne-heslo-123", c.mode);
    std::string password, reason;
    EXPECT_EQ(ReadPasswordFile(dir_ + "/heslo", password, reason), c.ok);
    // A refused file leaves the password empty.
    EXPECT_EQ(password, c.ok ? "tajne-heslo-123" : "");
    if (!c.ok) {
      EXPECT_NE(ToUtf8(reason).find("smí číst a měnit jen jeho vlastník"), std::string::npos);
    }
    EXPECT_EQ(reason.find("tajne-heslo-123"), std::string::npos);
  }
  // A link to the file would let its name point anywhere: not followed.
  PasswordFile("tajne-heslo-123", 0600);
  // The link points to a valid owner-only file and is still refused; a missing file is refused
  // too.
  fs::create_symlink(dir_ + "/heslo", dir_ + "/odkaz");
  std::string password, reason;
  EXPECT_FALSE(ReadPasswordFile(dir_ + "/odkaz", password, reason));
  EXPECT_FALSE(ReadPasswordFile(dir_ + "/chybi", password, reason));
}

TEST_F(SmtpTest, NothingTypedCanAddHeadersOrRecipients) {
  struct tCase {
    const char* address;
    bool plain;
  };
  const tCase cases[] = {
      {"jan@firma.cz", true},  {"jan.novak+sestavy@firma.co.uk", true},
      {"", false},             {"jan", false},
      {"@firma.cz", false},    {"jan@", false},
      {"a@b@c", false},        {"jan@firma.cz\r\nRCPT TO:<x@y.cz>", false},
      {"jan @firma.cz", false}, {"<jan@firma.cz>", false},
      {"jan@firma.cz,x@y.cz", false}, {"j\xE1n@firma.cz", false},
  };
  // Rejected cases include line breaks, blanks, angle brackets, commas, a second '@' and a
  // non-ASCII byte.
  for (const tCase& c : cases) EXPECT_EQ(IsPlainMailAddress(c.address), c.plain) << c.address;

  tMailMessage m = Message();
  // The line break is removed, so the injected Bcc stays inside the Subject line instead of
  // becoming a header.
  m.Subject = "Sestava\r\nBcc: x@y.cz";
  m.RecipientName = "Jan\" <x@y.cz>, \"Eva";
  std::string mime, reason;
  // The date string is passed in, so the built headers can be compared exactly.
  ASSERT_TRUE(BuildMailMessage(m, "uctarna@firma.cz", "Tue, 05 Mar 2024 10:11:12 +0100", mime, reason));
  const std::string headers = mime.substr(0, mime.find("\r\n\r\n"));
  EXPECT_NE(headers.find("Subject: SestavaBcc: x@y.cz\r\n"), std::string::npos) << headers;
  EXPECT_EQ(headers.find("\r\nBcc:"), std::string::npos);
  // The quotes inside the name are dropped and the whole name is quoted once, so it cannot add a
  // recipient.
  EXPECT_NE(headers.find("To: \"Jan <x@y.cz>, Eva\" <jan@firma.cz>\r\n"), std::string::npos) << headers;
  EXPECT_NE(headers.find("Date: Tue, 05 Mar 2024 10:11:12 +0100\r\n"), std::string::npos);
  // A message without a body carries the attachment alone.
  EXPECT_EQ(mime.find("text/plain"), std::string::npos);
}

}  // namespace
}  // namespace qir
