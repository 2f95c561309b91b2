/*
 * Runs report scripts line by line. Init resets the runner, and Run or RunInto provide a fresh
 * acronym collection and a listing for one Execute. Execute hands each line to ExecuteLine, which
 * splits it into command, bracketed argument and rest. ExecuteLine then stores an acronym, carries
 * out a PRIKAZ order or has the form file print a named form. Acronyms and Listing point at
 * objects that live only inside Run or RunInto and are set back to null before those return. Lines
 * may grow while Execute walks it, because each form print receives a pointer to it.
 */
#include "reports/ReportScript.h"

#include <QDialog>
#include <QString>
#include <fstream>
#include <string>

#include "base/Cp1250.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "records/Paths.h"
#include "reports/Acronyms.h"
#include "reports/FormKinds.h"
#include "reports/r_ForFil.h"
#include "ui/ListingPort.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {
namespace {

// Cut applies this bound to the name, command, argument and rest; longer text is shortened, not
// rejected.
constexpr std::size_t kPartLength = 50;

// Keeps at most the first n characters, so a shorter s comes back whole: Cut("AB", 50) is "AB".
Str Cut(std::string_view s, std::size_t n) { return Str(s.substr(0, std::min(n, s.size()))); }

// The wait window of Run, closed on every way out.
class tScriptWait {
 public:
  // The title is set only when both the busy window and its widget exist; with no window, window_
  // stays empty and Close does nothing.
  tScriptWait() {
    window_ = ShowBusyWindow("Probíhá příprava výstupu na obrazovku."_w);
    if (window_ && window_->Window()) window_->Window()->setWindowTitle(QStr(" Č E K E J T E"_w));
  }
  ~tScriptWait() { Close(); }
  // May run more than once, because after the first call window_ is empty. Run reaches it through
  // wait.reset(), so the window is gone before the listing prints.
  void Close() {
    if (window_) window_->Done();
    window_.reset();
  }

 private:
  std::unique_ptr<TMessageWindow> window_;
};

}  // namespace

TScriptRunner::~TScriptRunner() = default;

// Clears the script and every run pointer. Name is cut to 50 characters and is what a rest of
// exactly "%" becomes in ExecuteLine.
void TScriptRunner::Init(TFormFile* formFile, std::string_view name) {
  Lines.clear();
  FormFile = formFile;
  Acronyms = nullptr;
  Listing = nullptr;
  Name = Cut(name, kPartLength);
  TextFileName.clear();
  ShowWait = true;
}

void TScriptRunner::Run() {
  std::unique_ptr<tScriptWait> wait;
  // The wait window is released on every return, including the early one when no listing can be
  // made.
  if (ShowWait) wait = std::make_unique<tScriptWait>();
  tAcronymCollection acronyms;
  std::unique_ptr<TTextListing> listing = NewTextListing();
  // Without a listing the run ends before any line executes.
  if (!listing) return;
  listing->InitFields();
  // These point at locals of this method, so both are cleared before it returns.
  Acronyms = &acronyms;
  Listing = listing.get();
  Execute();
  // The file is closed before the window goes and the listing prints, so Print works on a complete
  // file.
  listing->CloseFile();
  wait.reset();
  listing->Print();
  listing.reset();
  Listing = nullptr;
  Acronyms = nullptr;
}

void TScriptRunner::RunInto(TTextListing* listing) {
  if (!listing) return;
  tAcronymCollection acronyms;
  Acronyms = &acronyms;
  Listing = listing;
  Execute();
  Listing = nullptr;
  Acronyms = nullptr;
}

// The count is read again before every line: the forms printed append theirs.
// A script that holds more lines than the bound (a form's script added past
// it) stops at once, before it runs them.
void TScriptRunner::Execute() {
  LineIndex = 0;
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    // The second test stops a script that is already over the bound, e.g. 10,001 lines at i = 0,
    // so none of its lines runs.
    if (i >= kMaxScriptLines || Lines.size() > kMaxScriptLines) {
      if (Listing)
        Listing->WriteLine("Tisk přerušen: skript tiskových formulářů překročil "_w +
                           LongToStr(static_cast<std::int32_t>(kMaxScriptLines), 0) +
                           " řádků (formulář tiskne sám sebe?)."_w);
      break;
    }
    LineIndex = static_cast<std::uint16_t>(std::min<std::size_t>(i, 65535));
    const Str line = Lines[i];  // the collection may grow under the line
    ExecuteLine(line);
  }
}

// Example: "AKRONYM [X]  ab  " gives command "AKRONYM", argument "X" and rest "  ab", because only
// trailing blanks leave an acronym's value.
void TScriptRunner::ExecuteLine(std::string_view line) {
  const std::size_t open = line.find('[');
  if (open == std::string_view::npos) return;
  const Str command = Cut(TrimStr(line.substr(0, open)), kPartLength);
  std::size_t close = line.find(']', open + 1);
  // Without a closing bracket the argument runs to the end of the line and the rest is empty.
  const std::string_view inner =
      close == std::string_view::npos ? line.substr(open + 1) : line.substr(open + 1, close - open - 1);
  const Str argument = Cut(TrimStr(inner), kPartLength);
  const std::string_view after =
      close == std::string_view::npos ? std::string_view{} : line.substr(close + 1);
  const Str upperCommand = UpperStr(command);
  Str rest = Cut(after, kPartLength);
  rest = upperCommand == "AKRONYM" ? TrimRightStr(rest) : TrimStr(rest);
  if (rest == "%") rest = Name;

  if (upperCommand == "AKRONYM") {
    if (Acronyms) StoreAcronym(*Acronyms, argument, rest);
    return;
  }
  if (upperCommand == "PRIKAZ") {
    const Str order = UpperStr(argument);
    if (order == "NULUJAKRONYM") {
      if (Acronyms) Acronyms->Clear();
    } else if (order == "NOVASTRANA") {
      if (Listing) Listing->NewPage();
    } else if (order == "OPISTEXTSOUBOR") {
      CopyTextFile();
    }
    return;
  }
  // Any other command is taken as a form type name and turned into a type number for the form
  // file.
  const int type = TypeNumber(command);
  if (FormFile) {
    // &Lines lets the printed form append its own script lines, which Execute runs after this one.
    FormFile->PrintNamedForm(type, UpperStrCz(argument), rest, Listing, Acronyms, &Lines);
  } else if (Listing) {
    Listing->WriteLine("Nebyl nalezen formulář :"_w + UpperStrCz(argument));
  }
}

// Does nothing without a listing, with a blank TextFileName or when the file cannot be opened. The
// new page is written only once the file is open.
void TScriptRunner::CopyTextFile() {
  if (!Listing || TrimStr(TextFileName).empty()) return;
  std::ifstream in(NativePath(TextFileName), std::ios::binary);
  if (!in) return;
  Listing->NewPage();
  std::string line;
  while (std::getline(in, line)) {
    // A CR before the LF is dropped, so a file with CR LF ends gives the same lines as one with LF
    // ends.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Each line is cut to what one Str holds.
    Listing->WriteLine(Cut(line, Str::capacity()));
  }
}

}  // namespace qir
