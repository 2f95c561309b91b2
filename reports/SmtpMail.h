// E-mail through an SMTP server (libcurl). The settings are keys of QIR.CFG:
//
//   QIR_POSTA_SMTP_SERVER    the server's host name
//   QIR_POSTA_SMTP_PORT      its port (465 TLS from the start; otherwise
//                            STARTTLS; default 587, or 25 without TLS)
//   QIR_POSTA_ODESILATEL     the sender's address
//   QIR_POSTA_UZIVATEL       the user name for the server (empty: none)
//   QIR_POSTA_HESLO_SOUBOR   the file that holds the password on its first
//                            line; only its owner may read or write it
//   QIR_POSTA_BEZ_TLS        ANO: a local relay spoken to without TLS
//
// The password is read for one sending and never logged, shown or kept.
#pragma once

#include <string>
#include <string_view>

#include "base/Str.h"
#include "reports/OutsidePrograms.h"

namespace qir {

struct tSmtpSettings {
  std::string Url;  // smtp://host:port or smtps://host:port
  bool RequireTls = true;
  Str Sender;
  Str User;
  Str PasswordFile;
};

// The settings of QIR.CFG; false with the reason when they do not suffice.
bool ReadSmtpSettings(tSmtpSettings& settings, std::string& reason);

// The password of the file: false with the reason when the file is missing,
// not a plain file, not the user's own or open to others.
bool ReadPasswordFile(std::string_view file, std::string& password, std::string& reason);

// True for a plain address "local@domain" that cannot change the mail's
// headers or envelope.
bool IsPlainMailAddress(std::string_view address);

// The header text of a UTF-8 value: as it is when plain ASCII, otherwise one
// RFC 2047 encoded word; line breaks and other control characters removed.
std::string MailHeaderText(std::string_view utf8);

// The message as it goes to the server: headers, a text part (when the body
// is not empty) and the HTML attachment, in UTF-8 and base64. `date` is the
// Date header's value.
bool BuildMailMessage(const tMailMessage& message, std::string_view sender, std::string_view date,
                      std::string& mime, std::string& reason);

class tSmtpMailSender final : public tMailSender {
 public:
  bool Send(const tMailMessage& message, std::string& reason) override;
};

}  // namespace qir
