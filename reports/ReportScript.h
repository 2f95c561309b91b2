// Report scripts: command lines that set acronyms, print named print forms
// one after another into one listing, start new pages and copy a text file
// into the listing. Every print through the forms file runs as a script of
// one line; a printed form's ".SCRIPT" section appends its lines to the
// running script, which executes them after the current line.
//
// A line: command "[" argument "]" rest; a line without "[" is ignored.
// Command and argument are trimmed, each at most 50 characters; the rest is
// at most 50 characters, trimmed at both ends except for AKRONYM (only its
// trailing blanks go); a rest of exactly "%" stands for the runner's Name.
//   AKRONYM [name] value           stores the value
//   PRIKAZ [NULUJAKRONYM]          removes every acronym
//   PRIKAZ [NOVASTRANA]            a new page of the listing
//   PRIKAZ [OPISTEXTSOUBOR]        a new page, then the lines of TextFileName
//   <form type name> [form] text   prints the form, handing it the text
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "base/Str.h"

namespace qir {

class TFormFile;
class TTextListing;
class tAcronymCollection;

// Lines one run holds and executes at most: a form whose script prints
// forms (itself too) would otherwise run without end, and every print of it
// would add its script lines again.
inline constexpr std::size_t kMaxScriptLines = 10000;

class TScriptRunner {
 public:
  TScriptRunner() = default;
  TScriptRunner(const TScriptRunner&) = delete;
  TScriptRunner& operator=(const TScriptRunner&) = delete;
  ~TScriptRunner();

  void Init(TFormFile* formFile, std::string_view name);
  // Executes the script into a new listing behind a wait window and hands
  // the listing to the output of the common output settings.
  void Run();
  // Executes the script into the caller's listing, with new acronyms and
  // without a wait window; nothing without a listing.
  void RunInto(TTextListing* listing);
  void ExecuteLine(std::string_view line);

  // The script; lines appended while it runs execute in their turn.
  std::vector<Str> Lines;
  TFormFile* FormFile = nullptr;
  std::uint16_t LineIndex = 0;
  tAcronymCollection* Acronyms = nullptr;  // during a run
  TTextListing* Listing = nullptr;         // during a run
  str50 Name;
  ShortStr<79> TextFileName;
  bool ShowWait = true;

 private:
  void Execute();
  void CopyTextFile();
};

}  // namespace qir
