// The programs outside this one that outputs are handed to, each behind a
// small interface: starting a program of the suite or a viewer, opening a
// file in the desktop's program for it, the save dialog, the spreadsheet
// writer and the mail sender. The real ones are installed by default; tests
// put recording fakes in their place.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/Str.h"

namespace qir {

class tProgramStarter {
 public:
  virtual ~tProgramStarter() = default;
  // Starts a program file (a full path) with its arguments, without a shell
  // and without waiting; false after the failure was shown.
  virtual bool RunModule(std::string_view program, const std::vector<std::string>& arguments) = 0;
  // Starts a viewer (a full path or a name on the search path) with the file
  // as its one argument; false after the failure was shown.
  virtual bool OpenWith(std::string_view program, std::string_view file) = 0;
};

class tFileOpener {
 public:
  virtual ~tFileOpener() = default;
  // Opens the file in the desktop's program for its kind; false when none
  // took it: the user is told so and where the file stays (it is then not
  // erased at the end of the run).
  virtual bool OpenFile(std::string_view file) = 0;
};

struct tSaveRequest {
  Str Title;
  Str Directory;   // initial directory (empty: the current one)
  Str FileName;    // proposed name
  Str DefaultExt;  // without the point; empty: none
  Str Filter;      // "Soubory HTML|*.htm"; empty: none
};

class tSaveDialog {
 public:
  virtual ~tSaveDialog() = default;
  // The chosen file (windows-1250); false when cancelled.
  virtual bool Ask(const tSaveRequest& request, Str& chosen) = 0;
};

// One cell of a sheet: a number, or a text (UTF-8) that is never read as a
// formula.
struct tSheetCell {
  std::string Text;
  bool IsNumber = false;
  double Number = 0;
};

class tSheetWriter {
 public:
  virtual ~tSheetWriter() = default;
  // Writes a workbook of one sheet: row n holds rows[n] (UTF-8) as text in
  // column A. False after the failure was shown; no file is left then.
  virtual bool WriteSheet(std::string_view file, const std::vector<std::string>& rows) = 0;
  // Writes a workbook of one sheet of typed cells, row by row; the first row
  // in bold. False after the failure was shown; no file is left then.
  virtual bool WriteCells(std::string_view file, const std::vector<std::vector<tSheetCell>>& rows) = 0;
};

struct tMailMessage {
  Str Attachment;  // path of the file attached (windows-1250)
  Str Subject;
  std::string Body;  // may be empty
  Str RecipientName;
  Str RecipientAddress;
};

class tMailSender {
 public:
  virtual ~tMailSender() = default;
  // Sends the message; false with the reason (windows-1250, never holding
  // a password).
  virtual bool Send(const tMailMessage& message, std::string& reason) = 0;
};

// The installed ones; Set... returns the previous one (nullptr: the real one).
tProgramStarter& ProgramStarter();
tProgramStarter* SetProgramStarter(tProgramStarter* starter);
tFileOpener& FileOpener();
tFileOpener* SetFileOpener(tFileOpener* opener);
tSaveDialog& SaveDialog();
tSaveDialog* SetSaveDialog(tSaveDialog* dialog);
tSheetWriter& SheetWriter();
tSheetWriter* SetSheetWriter(tSheetWriter* writer);
tMailSender& MailSender();
tMailSender* SetMailSender(tMailSender* sender);

// Files opened in other programs stay until the end of the run: they are
// erased when the program ends (or when this is called).
void KeepUntilRunEnd(std::string_view file);
void EraseFilesKeptForRun();

// The program through which the real opener opens files ("xdg-open", looked
// up on the search path); returns the previous one.
std::string SetDesktopOpener(std::string program);

}  // namespace qir
