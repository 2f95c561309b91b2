// The frame of the statement readers; included by the reader families only.
//
// The frame asks for the input file, opens it, reads it line by line (lines
// end at LF or CR LF, windows-1250 kept as bytes), keeps the statement in
// progress, writes headers and items to the work files and shows the
// messages that all readers share. A member maps the fields of one line and
// reports its own faults through Stop, which adds nothing but the message:
// the frame closes the file on every way out.
//
// A statement's header reaches "BH" when the next statement begins or the
// file ends. A repeated statement is refused when it begins, before any of
// its items could collide with those of its first copy in "BR"; a family
// that joins repeated statements reads the first copy's header back and
// numbers the items on instead.
//
// Whatever the engine says while the work files are filled (an item whose
// key another item has, a full disk) is the file's fault, not the
// installation's: the reading ends with a message naming the file and the
// line, and the work files are left empty.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "bank/formats/BankInput.h"
#include "bank/formats/StatementFiles.h"
#include "base/Cp1250.h"
#include "base/Str.h"
#include "records/Engine.h"

namespace qir {

struct TBankParamBlock;

// How a family reads its file and treats a statement met again.
struct tFrameRules {
  // A statement of an account and number read before continues: its header
  // is read back from "BH" with its item count and turnovers, its items are
  // numbered on, and the header is replaced when the statement is finished
  // again. Otherwise it is refused when it begins.
  bool JoinRepeated = false;
  // Lines are read whole; otherwise they are cut to 255 characters.
  bool WholeLines = false;
  // Character 26 is dropped wherever it stands; otherwise it ends the file.
  bool DropEofMarks = false;
  // The closing balance of a finished statement is its opening balance less
  // the debit and plus the credit turnover.
  bool ClosingFromTurnovers = false;
  // Records of this many characters instead of lines: CR, LF and character
  // 26 are skipped wherever they stand and do not count. A record cut short
  // by the end of the file ends the reading with its message.
  std::size_t RecordLength = 0;
};

class tStatementFrame {
 public:
  tStatementFrame(TStatementHeaderFile& headers, TStatementLineFile& lines, tFrameRules rules = {});
  ~tStatementFrame();
  tStatementFrame(const tStatementFrame&) = delete;
  tStatementFrame& operator=(const tStatementFrame&) = delete;

  // Called with every line; false stops the reading (after a message).
  using tLineMapper = std::function<bool(std::string_view line)>;
  // The whole reading. True when the file was read to its end; false when
  // the user cancelled the dialog or after a message.
  bool Run(const TBankParamBlock& block, const tLineMapper& mapLine);

  // The number of the line last read, from 1; every line counts.
  std::int64_t LineNumber() const { return lineNumber_; }

  // A member that reads on by itself: the line last read (valid until the
  // next reading), the next line, and whether any line is left. At the end
  // of the file ReadLine still counts a line and gives it empty.
  enum class tRead : std::uint8_t { Line, End, Failed };
  std::string_view Line() const { return line_; }
  tRead ReadLine();
  bool AtEnd();
  // The line last read is mapped again as the next line instead of reading.
  void KeepPending() { pending_ = true; }

  // A record that opens a statement: the statement in progress is finished
  // and `header` becomes the new one. False after the message when a
  // statement of the same account and number was read before.
  bool StartStatement(const TStatementHeaderRec& header);
  // Finishes the statement in progress, if there is one.
  void EndStatement();
  bool InStatement() const { return inStatement_; }
  // The header of the statement in progress (written when it is finished).
  TStatementHeaderRec& Header() { return header_; }

  // A record that carries an item: the cleared item buffer with the
  // statement's account and number and the next item number, for the member
  // to fill and pass to AddItem. nullptr after the message when no statement
  // is in progress.
  TStatementLineRec* NewItem();
  void AddItem();

  // Shows a member's message (text, then second on a new line); false.
  bool Stop(std::string_view text, std::string_view second);
  // Shows a warning; the reading goes on.
  void Warn(std::string_view text, std::string_view second);

  // The longest a change stays open: half the engine's busy timeout, so that
  // another process writing into a database that happens to be attached
  // waits inside the engine and never meets the wait window.
  static std::chrono::milliseconds ChangeSpan();

 private:
  void FinishStatement();
  void Write(tSoubor& file, const void* record, bool replace);
  void Flush();
  // After a fault of the work files: the message, and nothing left in them.
  void GiveUp();

  TStatementHeaderFile& headers_;
  TStatementLineFile& lines_;
  const tFrameRules rules_;
  tBankInputFile file_;
  std::int64_t lineNumber_ = 0;
  std::string line_;
  bool pending_ = false;
  bool inStatement_ = false;
  bool joined_ = false;
  std::uint32_t itemCount_ = 0;
  TStatementHeaderRec header_{};
  TStatementLineRec item_{};
  std::optional<tChange> change_;
  std::chrono::steady_clock::time_point changeBegan_;
  Str inputName_;
  tOutsideInput outside_;
};

// Helpers of the readers' field mapping and messages.
namespace reader {

// The record source: the next record of `length` characters without CR, LF
// and character 26, and the breaks after it skipped. Short: the file ended
// inside the record; BreakFailed: the record was read, the breaks after it
// were not.
enum class tRecordRead : std::uint8_t { Record, End, Short, Failed, BreakFailed };
tRecordRead ReadBreaklessRecord(tBankInputFile& file, std::size_t length, std::string& record);

inline constexpr std::string_view kFunctionEnds = "Funkce končí."_w;

// Decimal digits without leading spaces, as every message writes numbers.
inline std::string Num(long long n) { return std::to_string(n); }
// The parts of a message, one after another.
inline std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view p : parts) text += p;
  return text;
}

// The characters at 1-based positions pos .. pos + length - 1 of a line, as
// far as the line reaches.
inline std::string_view Field(std::string_view line, std::size_t pos, std::size_t length) {
  return pos >= 1 && pos <= line.size() ? line.substr(pos - 1, length) : std::string_view();
}

// The number at the start of a text: spaces skipped, an optional sign, then
// the digits up to the first character that is not one (0 without digits).
double LeadingNumber(std::string_view text);
// The same for a word-sized field, kept within 0 .. 65535.
std::uint16_t LeadingWord(std::string_view text);

// An amount in hellers after its sign character as a value with 2
// decimals; blanks inside are dropped.
double SignedHellers(std::string_view sign, std::string_view hellers);
// The account with "-" before its last ten characters; ten or fewer stay.
Str DashAccount(std::string_view account);

// The message of a number field that cannot be read; the reading ends with
// it and "Funkce končí.".
std::string NumberFault(std::string_view caption, std::int64_t lineNumber);
// A statement number within the word range of the work files; false after
// the message otherwise.
bool StatementNumber(tStatementFrame& frame, std::int32_t value, std::uint16_t& number);
// A whole number of a text with every blank removed: an optional sign and
// digits; false for anything else.
bool WholeNumber(std::string_view text, std::int32_t& value);
// A bank code field: its blanks removed, a number of 0 to 65535, or 0.
std::uint16_t BankCodeOf(std::string_view text);

}  // namespace reader
}  // namespace qir
