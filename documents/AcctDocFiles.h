// The accounting-document files: headers (UDHL), lines (UDPO) and their
// history copies (UDHH, UDPH); the document key and its identifier text, the
// numbering, opening and closing (also of another data area or fiscal year),
// reading one line, deleting a document with the invoice payments of its
// lines and the job-sheet items they made, and the history snapshot written
// before a stored document is replaced.
//
// Every key begins with the document prefix: the flag digit followed by the
// 15-character identification. All records of one document are found by it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "base/DocIdent.h"
#include "base/Str.h"
#include "records/AcctDocRecs.h"
#include "records/FileKeys.h"
#include "shell/InstallRecs.h"

namespace qir {

class TJobSheetFile;
class TProgressBarPanel;
class tFileLH;
class tZahlFakt;

// The fiscal-year directory of the accounting data path, where the four
// files lie unless a directory is given.
str79 AcctDocDirectory();

// UDHL. AreaLoginResult is the result of the extended log-in that
// OpenAccountingDocumentFilesOfArea made for this object (0 after the
// definition); 2 makes the close log the area out again.
class TAcctDocHeaderFile : public tKeyedFile {
 public:
  TAcctDocHeaderFile() : TAcctDocHeaderFile(AcctDocDirectory().view()) {}
  explicit TAcctDocHeaderFile(std::string_view directory) : tKeyedFile("UDHL", directory) {}
  void DefineFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                  tKeyTable& keys) override;

  std::uint8_t AreaLoginResult = 0;
};

class TAcctDocLineFile : public tKeyedFile {
 public:
  TAcctDocLineFile() : TAcctDocLineFile(AcctDocDirectory().view()) {}
  explicit TAcctDocLineFile(std::string_view directory) : tKeyedFile("UDPO", directory) {}
};

class TAcctDocHeaderHistFile : public tKeyedFile {
 public:
  TAcctDocHeaderHistFile() : TAcctDocHeaderHistFile(AcctDocDirectory().view()) {}
  explicit TAcctDocHeaderHistFile(std::string_view directory) : tKeyedFile("UDHH", directory) {}
};

class TAcctDocLineHistFile : public tKeyedFile {
 public:
  TAcctDocLineHistFile() : TAcctDocLineHistFile(AcctDocDirectory().view()) {}
  explicit TAcctDocLineHistFile(std::string_view directory) : tKeyedFile("UDPH", directory) {}
};

using tAcctDocHeaders = std::unique_ptr<TAcctDocHeaderFile>;
using tAcctDocLines = std::unique_ptr<TAcctDocLineFile>;
using tAcctDocHeaderHistory = std::unique_ptr<TAcctDocHeaderHistFile>;
using tAcctDocLineHistory = std::unique_ptr<TAcctDocLineHistFile>;

// The key of one accounting document in memory. The series is the document
// kind in 4 digits; a month of 100 or more holds the two characters of a
// special period (low byte first); number 0 = not numbered yet.
struct TDocumentKey {
  std::uint8_t Flag = 0;
  std::uint16_t Year = 0;
  std::uint16_t Month = 0;
  str4 Series;
  std::int32_t Number = 0;
};

// The 16-character identifier: key 1 of UDHL (flag digit + identification).
str20 FormatDocumentIdentifier(const TDocumentKey& key);
// Year, month, series and number into the key (toKey) or into the parts;
// the flag is left alone.
void CopyDocumentKeyParts(tDocIdentParts& parts, TDocumentKey& key, bool toKey);
// The document prefix of a flag and an identification (padded to 15).
str20 DocumentPrefix(std::uint8_t flag, std::string_view ident);

// The pair of the current fiscal year: both open (true) or both empty.
// Exclusive: created when missing, one try, then the question whether to
// try again; shared: created when missing, waiting behind the wait window.
bool OpenAccountingDocumentFiles(tAcctDocHeaders& headers, tAcctDocLines& lines, bool exclusive);
// Frees both (empty is allowed) and logs the area out when the open logged
// it in.
void CloseAccountingDocumentFiles(tAcctDocHeaders& headers, tAcctDocLines& lines);
// The pair in the fiscal-year directory of another data area (`code` empty
// or the current fiscal year's) or another fiscal year of `areaPath`. The
// current year's area is logged in first (extended log-in 1). A code that is
// not empty and not four letters or digits, or a path that does not fit, is
// refused with a message.
bool OpenAccountingDocumentFilesOfArea(std::string_view areaPath, std::string_view code,
                                       tAcctDocHeaders& headers, tAcctDocLines& lines, bool exclusive,
                                       bool create);
bool OpenDocumentHistoryFiles(tAcctDocHeaderHistory& headers, tAcctDocLineHistory& lines, bool exclusive);
void CloseDocumentHistoryFiles(tAcctDocHeaderHistory& headers, tAcctDocLineHistory& lines);

// The extended log-in of an area path and its end; empty functions use the
// shell's (LoginExtraPathChecked without questions, LogoutExtraPath 1).
// Tests replace them.
struct tAreaLogin {
  std::function<std::uint8_t(std::string_view path)> Login;
  std::function<void()> Logout;
};
tAreaLogin SetAreaLogin(tAreaLogin login);

// Fills the number of the key: a proposed number is kept when free (within
// the month only when the date's period is the working date's), else the
// next one of its scope (the month: key 1 of index monthIndex; the year:
// key 2 of index yearIndex). True when the number is 1 to 99999 and no
// header of its scope has it.
bool NextDocumentNumber(bool withinMonth, std::string_view dateText, tSoubor& headers,
                        std::uint16_t yearIndex, std::uint16_t monthIndex, TDocumentKey& key);

// The line named by PRIZNAK, IDENTIFIKACE and RADEK of `record`, read into
// it. Without a file UDPO is opened shared for the call (it must exist).
bool ReadDocumentLine(tSoubor* lines, TAcctDocLineRec& record);
// Fills the invoice lists' port (invoices/InvoiceListPort.h) with the read
// of a payment line's off-balance evidence.
void InstallOffBalanceLineLookup();

// The invoice files the cancels of a document delete work on.
struct tDocInvoiceFiles {
  tZahlFakt* IssuedHeaders = nullptr;
  tSoubor* IssuedPayments = nullptr;
  tFileLH* ReceivedHeaders = nullptr;
  tSoubor* ReceivedPayments = nullptr;
};

// Deletes the header and every line of the document, cancelling the invoice
// payment of each payment line first. One change: when a payment cannot be
// cancelled (locked elsewhere) the delete stops, nothing of it is kept, the
// caller's change fails with it, and the result is false. True (nothing
// done) without a header or line file.
bool DeleteAccountingDocument(std::string_view ident, std::uint8_t flag, tSoubor* headers, tSoubor* lines,
                              const tDocInvoiceFiles& invoices);
// The job-sheet items of the document's lines with an order and item type
// 3 or 4.
void DeleteJobSheetItemsOfDocument(std::string_view ident, std::uint8_t flag, tSoubor* lines,
                                   TJobSheetFile* jobSheets);
// One history snapshot of the stored document under a new sequence number:
// its header (or the flag and identification when there is none) to UDHH
// and each stored line to UDPH. Nothing without all four files.
void WriteDocumentHistory(std::uint8_t flag, std::string_view ident, std::uint8_t kind, tSoubor* lineHistory,
                          tSoubor* headerHistory, TProgressBarPanel* bar, tSoubor* lines, tSoubor* headers);

}  // namespace qir
