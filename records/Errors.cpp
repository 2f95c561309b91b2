/*
 * Reports data failures and program errors. A report first throws away any open change, then shows
 * the port's window, appends an entry to the error journal, and ends the program through the port.
 * The one exception is a failing task file in QIR or QIRINI, where the caller goes on. Each
 * journal line is opened, appended in one write and closed by AppendErrorJournal. The same window
 * lines also feed a dated report file that the print button writes and opens in a viewer, and that
 * FormDestroy erases. The log-out and viewer hooks are set by the program; when unset, log-out
 * does nothing and the viewer is xdg-open.
 */
#include "records/Errors.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "base/Cp1250.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "records/Engine.h"
#include "records/Paths.h"

extern char** environ;

namespace qir {
namespace {

constexpr std::string_view kFatalCaption = "CHYBA DATOVÉ PODPORY - program končí"_w;
constexpr int kFatalExitCode = 1;

// Captions of the window's value labels, in tReportLine order.
constexpr std::string_view kLabelCaptions[] = {"Procedura:", "Jméno souboru:"_w, "Číslo indexu:"_w, "Klíč:"_w,
                                               "Číslo věty:"_w};

struct tNow {
  int day, month, year, hour, minute, second, millisecond;
};

// Local time fields plus the millisecond part of the system clock, with the month as 1–12 and the
// full year.
tNow Now() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm lt{};
  localtime_r(&t, &lt);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  return {lt.tm_mday, lt.tm_mon + 1, lt.tm_year + 1900,   lt.tm_hour,
          lt.tm_min,  lt.tm_sec,     static_cast<int>(ms)};
}

// " 5. 3.2024"
std::string DateText(const tNow& n) {
  char buf[16];
  // %2d pads the day and month with a space, not a zero, so 5 March 2024 gives " 5. 3.2024";
  // ErrorReportFileName turns those spaces into zeros.
  std::snprintf(buf, sizeof buf, "%2d.%2d.%04d", n.day, n.month, n.year);
  return buf;
}

// "hh:mm:ss", or with milliseconds "hh:mm:ss:mm(m)".
std::string TimeText(const tNow& n, bool milliseconds) {
  char buf[24];
  // The milliseconds are printed as %02d, so 7 gives "07" and 123 gives "123", which makes the
  // text two or three digits wide.
  if (milliseconds)
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d:%02d", n.hour, n.minute, n.second, n.millisecond);
  else
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", n.hour, n.minute, n.second);
  return buf;
}

bool Blank(std::string_view s) { return TrimStr(s).empty(); }

// The three header lines of a journal entry.
void JournalHeader(std::string_view caption) {
  const tNow now = Now();
  // The header is the date, the time, two spaces and the caption; the star lines above and below
  // take its length.
  const Str header = Str(DateText(now) + " " + TimeText(now, false) + "  ") + caption;
  const Str stars(header.size(), '*');
  AppendErrorJournal(stars);
  AppendErrorJournal(header);
  AppendErrorJournal(stars);
}

// The programs of the suite that go on after an error in their task file.
bool TaskFileCase(std::string_view fileName) {
  // Drops everything up to the last backslash, slash or colon, so "C:\DATA\qir_task.db" leaves
  // "qir_task.db", which is then compared upper-cased.
  const std::size_t sep = fileName.find_last_of("\\/:");
  const std::string_view name = sep == std::string_view::npos ? fileName : fileName.substr(sep + 1);
  if (UpperStrCz(name) != "QIR_TASK.DB") return false;
  const Str program = UpperStr(GetProgramFileName());
  // The suite's Linux builds carry no ".EXE".
  for (std::string_view p : {"QIR.EXE", "QIRINI.EXE", "QIR", "QIRINI"})
    if (program == p) return true;
  return false;
}

std::function<void()> gLogOutAllPaths;
tFileViewer gFileViewer;

bool SpawnViewer(const std::string& nativePath) {
  std::string program = "xdg-open";
  std::string file = nativePath;
  char* argv[] = {program.data(), file.data(), nullptr};
  pid_t pid = 0;
  // posix_spawnp searches PATH. Only a failure to start gives false; the viewer's exit status is
  // never looked at.
  if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) return false;
  // The viewer may run for long; reap it without holding up the window.
  std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
  return true;
}

// A document file's identification in the key, as the lock window shows it.
Str LockedDocIdent(std::string_view fileName, std::string_view key) {
  // The first four characters of the file name, upper-cased, choose the key layout. With UDHL and
  // a 16-byte key, or with UDHH, the identification is the 15 bytes after the first. The other
  // codes need a key of exactly 15 bytes. Any other case gives an empty text, and the notice
  // leaves the row out.
  const Str code = UpperStrCz(fileName.substr(0, 4));
  std::string_view ident;
  if ((code == "UDHL" && key.size() == 16) || code == "UDHH")
    ident = key.substr(std::min<std::size_t>(1, key.size()), 15);
  else if ((code == "SDHL" || code == "SVDH" || code == "PDHL" || code == "FAHL" || code == "LFHL") &&
           key.size() == 15)
    ident = key;
  if (ident.size() != 15) return Str();
  // month/year, one space, series/number; no other spaces.
  const Str prefix = RemoveSpaces(Str(ident.substr(4, 2)) + "/" + ident.substr(0, 4));
  const Str rest = RemoveSpaces(TrimStr(ident.substr(6, 4)) + "/" + ident.substr(10, 5));
  return ShortStr<20>(prefix + " " + rest);
}

}  // namespace

int AppendErrorJournal(std::string_view line) {
  const Str text(line);
  std::string data = text.str() + "\r\n";
  // The file is opened anew for each line in append mode. An open failure returns its errno, and
  // success returns 0.
  const int fd =
      ::open(std::string(kErrorJournalName).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  int result = 0;
  // One write, so that entries of several processes do not interleave.
  if (::write(fd, data.data(), data.size()) != static_cast<ssize_t>(data.size()))
    result = errno ? errno : EIO;
  // A close failure is reported only when the write itself succeeded.
  if (::close(fd) != 0 && result == 0) result = errno;
  return result;
}

void LogOutAllPaths() {
  if (gLogOutAllPaths) gLogOutAllPaths();
}

void SetLogOutAllPaths(std::function<void()> logOut) { gLogOutAllPaths = std::move(logOut); }

// The order is: abandon the change, show the window, write the journal, then end. The error-number
// line is skipped for kEngineErrorNumber, blank values are skipped, extra is cut to 255 bytes, and
// an empty line closes the entry.
void ReportFatalDataError(int errorNumber, std::string_view procedure, std::string_view fileName,
                          std::string_view index, std::string_view key, std::string_view recordNumber,
                          std::string_view extra) {
  // No transaction may stay open behind the report window.
  tEngine::Get().AbandonChange();
  Ui().ShowFatalReport({std::string(kFatalCaption), std::string(procedure), std::string(fileName),
                        std::string(index), std::string(key), std::string(recordNumber), std::string(extra)});

  JournalHeader(kFatalCaption);
  if (errorNumber != kEngineErrorNumber)
    AppendErrorJournal(std::string("Číslo chyby    = "_w) + std::to_string(errorNumber));
  const auto valueLine = [](std::string_view label, std::string_view value, std::string_view tail = {}) {
    if (!Blank(value)) AppendErrorJournal(std::string(label) + std::string(value) + std::string(tail));
  };
  valueLine("Procedura      = ", procedure);
  valueLine("Jméno souboru  = "_w, fileName);
  valueLine("číslo indexu   = "_w, index);
  valueLine("Klíč           = <"_w, key, ">");
  valueLine("+Číslo věty    = "_w, recordNumber);
  if (!Blank(extra)) AppendErrorJournal(extra.substr(0, 255));
  AppendErrorJournal("");

  // For QIR_TASK.DB in QIR or QIRINI the report returns and the caller goes on; every other case
  // logs out all paths and terminates with exit code 1.
  if (TaskFileCase(fileName)) return;
  LogOutAllPaths();
  Ui().Terminate(kFatalExitCode);
}

void ReportDataWarning(std::string_view title, std::string_view text) {
  const Str caption(title);
  // Only the caption and extra slots are filled; the other slots of kReportLineCount stay empty.
  // The warning does not end the program.
  std::vector<std::string> lines(kReportLineCount);
  lines[kReportCaption] = caption.str();
  lines[kReportExtra] = std::string(text);
  Ui().ShowDataWarning(lines);

  JournalHeader(caption);
  if (!Blank(text)) AppendErrorJournal(text.substr(0, 255));
  AppendErrorJournal("");
}

void Message_Halt(std::string_view operationName) {
  tEngine::Get().AbandonChange();
  Ui().ShowMessage(MessageKind::Error, "CHYBA PROGRAMU - budou vykázány chybné výsledky."_w,
                   std::string("Chyba použití metody ["_w) + std::string(Str(operationName)) +
                       std::string("] - nutno předefinovat z Message_Halt."_w));
  LogOutAllPaths();
  Ui().Terminate(kFatalExitCode);
  std::abort();  // a port's Terminate never returns
}

void ShowRecordLockFailure(std::string_view key, std::string_view fileName, std::string_view fullFileName,
                           std::string_view description) {
  // The rows are the key, the identification when LockedDocIdent can derive one, the file name,
  // then the full name and the description under empty labels. The explanation is one text joined
  // from pieces with \r line breaks.
  std::vector<tUiPort::tNoticeRow> rows;
  rows.push_back({std::string("Klíč"_w), Str(key).str()});
  if (const Str ident = LockedDocIdent(fileName, key); !ident.empty())
    rows.push_back({"Identifikace", ident.str()});
  rows.push_back({"Soubor", Str(fileName).str()});
  rows.push_back({"", Str(fullFileName).str()});
  rows.push_back({"", Str(description).str()});
  std::string explanation;
  for (std::string_view part :
       {" Před zahájením Vámi požadované činnosti je nutné zamknout větu, aby bylo možné zabránit souběžně "
        "prováděným úpravám týchž dat (dokladů, číselníků atd.).\r"_w,
        "Zámek se nepodařilo nastavit. Důvody mohou být následující: \r"_w,
        "1. Stejnou činnost současně provádí jiný uživatel (síťové prostředí).\r"_w,
        "2. Program máte již jednou spuštěn a věta je zamčena Vámi (viz. dolní lišta).\r\r"_w,
        "3. V minulosti došlo při této činnosti k havárii, program nebyl korektně ukončen\r"_w,
        "a věta zůstala zamčena.\r"_w,
        "V tomto případě proveďte rekonstrukci indexních souborů (modul SPRÁVCE SOUBORŮ).\r\r"_w,
        "V případě nejasností kontaktujte distributora programu QIR. "_w})
    explanation += part;
  Ui().ShowNotice("Upozornění: VĚTU NELZE ZAMKNOUT"_w, rows, explanation);
}

Str ErrorReportFileName() {
  const tNow now = Now();
  // " 5. 3.2024" loses its dots to give " 5 32024", and the spaces become zeros to give
  // "05032024", so the name is "ERR_05032024_QIR.TXT": one name per day.
  Str date = RemoveChar(DateText(now), '.');
  date = ReplaceChar(date, ' ', '0');
  // The directory is joined to the name with no separator added.
  Str dir = WorkDir.empty() ? GetProgramDir() : Str(WorkDir);
  return dir + "ERR_" + date + "_QIR.TXT";
}

Str WriteErrorReport(const std::vector<std::string>& windowLines) {
  // The copy is resized so that a shorter input still has every slot the loop and the lines below
  // index; missing slots are empty.
  std::vector<std::string> lines(windowLines);
  lines.resize(kReportLineCount);
  const Str name = ErrorReportFileName();
  const std::string& caption = lines[kReportCaption];
  // The rule is at least 30 characters wide, and wider for a longer caption.
  const Str rule(std::max<std::size_t>(caption.size(), 30), '-');
  const tNow now = Now();

  CreateTextFile(name);
  AppendLogLine(name, rule);
  AppendLogLine(name, Str(caption));
  AppendLogLine(
      name, AlignStrConst(DateText(now) + " " + TimeText(now, true), static_cast<int>(rule.size()), ' ', 2));
  AppendLogLine(name, rule);
  // kLabelCaptions is indexed from kReportProcedure, so it follows tReportLine order. Each label
  // is padded to 15, and empty values are left out.
  for (std::size_t i = kReportProcedure; i <= kReportRecord; ++i)
    if (!lines[i].empty()) AppendLogLine(name, PadRight(kLabelCaptions[i - kReportProcedure], 15) + lines[i]);
  AppendLogLine(name, rule);
  AppendLogLine(name, Str(lines[kReportExtra]));
  AppendLogLine(name, rule);
  return name;
}

bool OpenInViewer(const std::string& nativePath) {
  // A viewer set by SetFileViewer replaces xdg-open, and its result is returned.
  return gFileViewer ? gFileViewer(nativePath) : SpawnViewer(nativePath);
}

void SetFileViewer(tFileViewer viewer) { gFileViewer = std::move(viewer); }

void tErrorReportPrint::BitBtn_TiskClick(const std::vector<std::string>& windowLines) {
  // The name is kept so that FormDestroy can erase the file.
  fileName_ = WriteErrorReport(windowLines);
  OpenInViewer(NativePath(fileName_));
}

void tErrorReportPrint::FormDestroy() {
  // When nothing was printed there is no file to erase.
  if (fileName_.empty()) return;
  EraseFile(fileName_);
  fileName_.clear();
}

}  // namespace qir
