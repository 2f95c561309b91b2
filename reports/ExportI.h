// The listing exports: a finished listing converted line by line by the
// common output settings (page breaks, box drawing, code page) into a text
// file, a text for the word processor, a spreadsheet, or an HTML page that is
// saved, opened in a viewer or sent by e-mail.
//
// The converted file is written under a temporary name beside the target and
// takes the target's name only when it is complete; an append that fails
// leaves the file as it was. Files opened in other programs stay in the work
// directory until the end of the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/Str.h"
#include "records/AddressRecs.h"
#include "reports/OutputSettings.h"
#include "ui/Dialog.h"

namespace qir {

class TPrvek;

// One listing line by the rules of the settings' output kind; false when the
// line is left out. maxLength cuts a line whose form feed became a blank.
bool ConvertListingLine(std::string& line, std::size_t maxLength, const CommonOutputSettings& settings);

// Copies the listing converted into target (created, or appended to after
// three empty lines). False after the message that says why.
bool ConvertListingFile(std::string_view source, std::string_view target, const CommonOutputSettings& settings,
                        bool append);
// The same as an HTML page in UTF-8.
bool ConvertListingToHtml(std::string_view source, std::string_view target,
                          const CommonOutputSettings& settings, bool append);

// The save dialog of the text-file export (its name and directory from the
// settings) with the overwrite decision; false when the export ends.
bool AskTextFileTarget(const CommonOutputSettings& settings, Str& target, bool& append);
// A new file "!OPnnnnnn.<extension>" of the work directory for another
// program to open; empty after the message when it cannot be made.
Str ExportWorkFile(std::string_view extension);

void ExportListingToTextFile(std::string_view listing, const CommonOutputSettings& settings);
void ExportListingToWordProcessor(std::string_view listing, const CommonOutputSettings& settings);
void ExportListingToSpreadsheet(std::string_view listing, const CommonOutputSettings& settings);
void ExportListingToHtml(std::string_view listing, const CommonOutputSettings& settings,
                         std::string_view partnerCode);

// The HTML page's first and last lines.
std::string HtmlListingHead();
inline constexpr std::string_view kHtmlListingTail = "</BODY></PRE></HTML>";

// The e-mail of an HTML listing, as the mail server of the suite took it.
class tLurPosta {
 public:
  // Empty body, attachment, recipient and subject.
  void Create();
  void SetAttachment(std::string_view path) { Attachment = path; }
  // Sends through MailSender(); a failure is shown ("Poštu se nepodařilo
  // odeslat.") and goes no further.
  void Send();

  Str Attachment;
  std::string Body;  // windows-1250
  Str RecipientName;
  Str RecipientAddress;
  Str Subject;
};

// The e-mail dialog "Zadejte parametry pro E-Mail": recipient (F7: the
// partner's e-mail contacts), address, subject and, in HTML mode 1, a
// message.
class tDialogEA : public TDialogQIR {
  Q_OBJECT
 public:
  // mode: the HTML mode of the settings (1 shows the message field).
  tDialogEA(std::uint8_t mode, std::string_view partnerCode, std::string_view subject);
  ~tDialogEA() override;

  ShortStr<30> RecipientName;
  ShortStr<50> RecipientAddress;
  ShortStr<80> Subject;
  Str Message;
  Str PartnerCode;
  tVetaExtAdresa Address{};

  // The address help of the recipient fields; true when a contact was taken.
  bool AddressHelp(TPrvek* field);

 private:
  TPrvek* nameField_ = nullptr;
  TPrvek* addressField_ = nullptr;
};

// The partner picker of the address help (the external-address picker in
// the order of classification codes); tests replace it. Empty: the real one.
using tPartnerChooser = std::function<bool(std::string_view partnerCode, tVetaExtAdresa& chosen)>;
void SetPartnerChooser(tPartnerChooser chooser);

}  // namespace qir
