// The data-error report and the error journal.
//
// A failed data-file operation that is not an ordinary result ends the
// program through ReportFatalDataError: the report window, the journal entry
// in "Qir-Zurn.Err", the log-out of every module data path, and termination
// through the window port (Ui().Terminate; the test fake throws).
// ReportDataWarning shows and journals a warning and the program goes on.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Str.h"

namespace qir {

// The report window's content as Ui().ShowFatalReport and
// Ui().ShowDataWarning receive it: one line per position. A label is shown
// only beside a non-empty value; an empty extra text hides the memo.
enum tReportLine : std::size_t {
  kReportCaption,
  kReportProcedure,  // "Procedura:"
  kReportFileName,   // "Jméno souboru:"
  kReportIndex,      // "Číslo indexu:"
  kReportKey,        // "Klíč:"
  kReportRecord,     // "Číslo věty:"
  kReportExtra,      // the memo
  kReportLineCount
};

inline constexpr std::string_view kErrorJournalName = "Qir-Zurn.Err";

// The engine's own error: its text comes in the extra text, and the journal
// gets no error number line.
inline constexpr int kEngineErrorNumber = 9999;

// Shows the report, journals it, logs the user out and ends the program.
// Returns only for the task file "QIR_TASK.DB" in the programs QIR and
// QIRini, which go on after it.
void ReportFatalDataError(int errorNumber, std::string_view procedure, std::string_view fileName,
                          std::string_view index, std::string_view key, std::string_view recordNumber,
                          std::string_view extra);

// Shows a title and a text in the report window and journals them; returns
// after the user has closed the window.
void ReportDataWarning(std::string_view title, std::string_view text);

// Ends the program from an operation that a descendant had to supply.
[[noreturn]] void Message_Halt(std::string_view operationName);

// Tells the user why a record that an edit needs cannot be locked.
void ShowRecordLockFailure(std::string_view key, std::string_view fileName, std::string_view fullFileName,
                           std::string_view description);

// Appends one line and CR LF to the journal in the current directory; 0 when
// written, else the system's error code.
int AppendErrorJournal(std::string_view line);

// Logs the current user out of every module data path, marking the log-in as
// ended by a crash. The shell supplies the work; until then it does nothing.
void LogOutAllPaths();
void SetLogOutAllPaths(std::function<void()> logOut);

// The printed report: "ERR_" + ddmmyyyy + "_QIR.TXT" in the work directory,
// or in the program directory when no work directory is set.
Str ErrorReportFileName();
// Writes the printed report of the window content (tReportLine layout) into
// ErrorReportFileName(), replacing an earlier one of the day; returns its name.
Str WriteErrorReport(const std::vector<std::string>& windowLines);

// Opens a file for the user to read and print: the program is started with an
// argument list, never through a shell. Returns false when it cannot start.
// Replaceable by the window layer and by tests.
using tFileViewer = std::function<bool(const std::string& nativePath)>;
bool OpenInViewer(const std::string& nativePath);
void SetFileViewer(tFileViewer viewer);  // empty: the default viewer

// The print state of one report window: the report file it wrote lives until
// the window is destroyed.
class tErrorReportPrint {
 public:
  tErrorReportPrint() = default;
  tErrorReportPrint(const tErrorReportPrint&) = delete;
  tErrorReportPrint& operator=(const tErrorReportPrint&) = delete;
  ~tErrorReportPrint() { FormDestroy(); }

  // Forgets a report file of an earlier showing.
  void FormShow() { fileName_.clear(); }
  // Writes the printed report and opens it; the window stays open.
  void BitBtn_TiskClick(const std::vector<std::string>& windowLines);
  // Erases the report file this window wrote, if any.
  void FormDestroy();

  const Str& FileName() const { return fileName_; }

 private:
  Str fileName_;
};

}  // namespace qir
