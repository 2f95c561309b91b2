// The one way by which the base and record layers reach windows.
//
// The window layer installs its implementation at start-up (SetUiPort); tests
// install a recording fake. Until one is installed, a plain port writes the
// messages to standard error and gives the default answers.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace qir {

// Message kinds, numbered as the message windows number them.
enum class MessageKind : int {
  Info = 1,    // " INFORMACE"
  Error = 2,   // " CHYBA"
  Prompt = 6,  // " VÝZVA"
};

class tUiPort {
 public:
  virtual ~tUiPort() = default;

  // A modal message window; returns its modal result (2 for O.K. and Esc).
  // Texts are windows-1250; `second` goes on its own line after `text`.
  virtual int ShowMessage(MessageKind kind, std::string_view text, std::string_view second) = 0;

  // A decision window with 1 to 10 answers ("~" marks a hot key); returns the
  // answer number 1..n, or 0 for Esc. `defaultAnswer` is 1-based.
  virtual int AskDecision(std::string_view text, const std::vector<std::string>& answers,
                          int defaultAnswer) = 0;

  // One round of the file-busy wait window (closes itself after its time);
  // returns true when the user broke the wait and `breakable` allows it.
  virtual bool WaitForFileAccess(std::string_view waitText, std::string_view fileLine,
                                 bool breakable) = 0;

  // The fatal data-error report: "CHYBA DATOVÉ PODPORY - program končí" with
  // its lines. Returns when the user has read it.
  virtual void ShowFatalReport(const std::vector<std::string>& lines) = 0;

  // The data warning in the same report window: its title as the caption and
  // its text, no labels. `lines` are laid out as for ShowFatalReport (see
  // records/Errors.h). Returns when the user has closed it. The default shows
  // an information message.
  virtual void ShowDataWarning(const std::vector<std::string>& lines);

  // A notice dialog: title, rows of caption (may be empty) and value, and a
  // word-wrapped explanation ("\r" breaks lines) under them, with one O.K.
  // button. Returns when the user has confirmed it. The default shows an
  // information message.
  struct tNoticeRow {
    std::string caption;
    std::string value;
  };
  virtual void ShowNotice(std::string_view title, const std::vector<tNoticeRow>& rows,
                          std::string_view explanation);

  // The progress window of a long run in the lower layers (a table rebuild):
  // Begin opens it with the number of steps and its two texts, Step moves it
  // one step on, End closes it. The run cannot be stopped from it. The
  // defaults show nothing.
  virtual void ProgressBegin(std::int32_t maximum, std::string_view text, std::string_view second) {}
  virtual void ProgressStep() {}
  virtual void ProgressEnd() {}

  // Ends the program after a fatal error. Never returns (the test fake throws).
  [[noreturn]] virtual void Terminate(int exitCode) = 0;
};

// The installed port (the plain one when none is installed).
tUiPort& Ui();
// Installs `port` (nullptr: back to the plain port); returns the previous one.
tUiPort* SetUiPort(tUiPort* port);

// Holding the windows that only inform: while any hold is on, Ui() keeps
// plain messages, data warnings and notices (they return as if confirmed) and
// shows them in order when the last hold ends. Decisions, waits, progress and
// the fatal report still go to the port; the fatal report and Terminate show
// the kept windows first. The record layer holds them while a transaction is
// open, so that no window waits for the user behind the write locks.
void HoldInfoWindows();
void ReleaseInfoWindows();

// A hook that runs before the next window: while it is armed, Ui() runs it
// (disarming it) before a message, a decision, the wait window, a report, a
// notice or the start of a progress window, also one kept by a hold. The
// record layer ends its read transaction there, so no read lock stays while
// a window waits for the user.
void SetWindowHook(void (*hook)());
void ArmWindowHook();

// Character 14 breaks a line of a message text.
inline constexpr char kMessageLineBreak = '\x0e';

// Message lines joined by `separator` (the message line break, or a carriage
// return where a window breaks on that).
std::string MessageLines(std::initializer_list<std::string_view> lines, char separator = kMessageLineBreak);

// Short forms used all over the lower layers.
inline void ShowErrorMessage(std::string_view text) { Ui().ShowMessage(MessageKind::Error, text, {}); }
inline int ShowInfoMessage(std::string_view text) { return Ui().ShowMessage(MessageKind::Info, text, {}); }

}  // namespace qir
