// Shared by the payment-order work files and the writer families (ABO,
// fixed-record, tagged-line, direct channel); no other unit includes it.
//
// A writer reads its output location, runs the output dialog, asks before
// overwriting, then writes lines through the frame. The frame writes under a
// temporary name beside the output file and gives the file its name only
// when the writer finishes: a writer that stops on the way leaves no file
// that could be sent to the bank. Every way out of the frame without Finish
// erases what was written. While an export holds the naming
// (tOrderFileHold), the finished file stays under its temporary name and
// the export names it together with the stamp of the orders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bank/formats/PaymentOrderFiles.h"
#include "bank/formats/WriterFrame.h"
#include "base/Cp1250.h"
#include "base/Str.h"

namespace qir {

class tCollection;
struct TBankParamBlock;

// The output window (tDialogVstup) run once over the values: the runner of
// RunOrderOutputDialog unless a test replaced it.
bool RunOrderDialogWindow(const tOrderDialogLayout& layout, tOrderOutputValues& values);

namespace orders {

// Control characters of stored texts as blanks: a line break inside a
// partner's name would split a record of the bank file.
std::string PlainText(std::string_view text);

// A field of Hodnota: 1-based position and width.
struct tSpan {
  std::size_t Pos;
  std::size_t Len;
};
inline constexpr tSpan kAccount{3, 18};    // own account (order), counter-account (line)
inline constexpr tSpan kBankCode{22, 4};   // own bank code (order), counter-party's (line)
inline constexpr tSpan kKind{27, 2};       // order
inline constexpr tSpan kDueYear2{32, 2};   // order
inline constexpr tSpan kDueMonth{35, 2};   // order
inline constexpr tSpan kDueDay{38, 2};     // order
inline constexpr tSpan kLineCount{41, 1};  // order: "J" one line, "H" more
inline constexpr tSpan kTotal{43, 12};     // order
inline constexpr tSpan kAmount{27, 12};    // line
inline constexpr tSpan kVarSym{40, 10};    // line
inline constexpr tSpan kConstSym{51, 4};   // line
inline constexpr tSpan kSpecSym{56, 10};   // line

// The characters of the span, as far as the text reaches.
inline std::string_view Part(std::string_view text, tSpan span) {
  return span.Pos >= 1 && span.Pos <= text.size() ? text.substr(span.Pos - 1, span.Len) : std::string_view();
}
inline std::string_view Part(const TPaymentOrderValueRec& rec, tSpan span) {
  return Part(rec.Hodnota.view(), span);
}

// A date text (day and month led by a blank) as DDMMYY and as YYMMDD, its
// blanks as "0".
std::string Ddmmyy(std::string_view date);
std::string Yymmdd(std::string_view date);
// The text left-padded with "0" to width; a longer one keeps its first
// width characters, so no field shifts the ones after it.
std::string ZeroFill(std::string_view text, std::size_t width);
// An amount of Hodnota without its "." and blanks: whole hellers.
std::string Hellers(std::string_view amount);

// The sums and counts a file carries are added in whole hellers (cents) of
// the amounts as the file writes them, never as doubles rounded another way.
// An amount as the files write it: rounded to 2 decimals, in hellers.
std::int64_t HellersOf(double amount);
// Whole hellers as digits, "." and two decimals ("1234.50"), a "-" first
// for a negative number.
std::string HellersText(std::int64_t hellers);
// An amount text of digits, "." and two decimals, blanks around it allowed,
// in hellers; false for anything else.
bool ReadHellers(std::string_view text, std::int64_t& hellers);

// A due date as the orders store it (dd.mm.yyyy, day and month led by a
// blank or a zero) that exists in the calendar.
bool IsDueDate(std::string_view date);
// The due date of an order record (yyyy/mm/dd at 30-39) exists.
bool OrderDateExists(const TPaymentOrderValueRec& order);

// The parts of a message, one after another.
std::string Cat(std::initializer_list<std::string_view> parts);
// The parts appended to a text.
void Append(std::string& text, std::initializer_list<std::string_view> parts);

// Appends text cut or padded with blanks to exactly width characters, its
// control characters blanked: no field of a record shifts the ones after it.
void Put(std::string& record, std::string_view text, std::size_t width);
// The digits 0 to 9 of the text.
std::string DigitsOf(std::string_view text);
// An account of Hodnota in its 16-digit form (prefix 6, number 10).
std::string Account16(std::string_view display);

class tOrderFrame;
// The prefix (numberPart false) or number of an account of Hodnota
// (SplitAccountNumber); an account without number part stops the writer
// after the message "Nesprávné číslo účtu [...]." (false).
bool AccountPart(tOrderFrame& frame, std::string_view account, bool numberPart, Str& part);

// One writer's output location: the parameter names of prefix and
// extension, whether they are required (then a missing path also stops the
// writer, without a message), the file-name order, the dialog and the
// shortest prefix the unit accepts.
struct tOrderUnit {
  tOrderNameOrder NameOrder;
  std::string_view PrefixParam;
  std::string_view ExtParam;
  bool Required;
  const tOrderDialogLayout* Dialog;
  std::uint16_t PrefixMin = 1;
  std::uint16_t PrefixMax = 4;  // the name part may be longer (Values().NamePart)
};

// One chosen order: its order record and its lines.
struct tOrder {
  TPaymentOrderValueRec Header{};
  std::vector<TPaymentOrderValueRec> Lines;
};

class tOrderFrame {
 public:
  // created receives the creation date as soon as the dialog is confirmed.
  tOrderFrame(const tCollection& selected, TPaymentOrderLinesFile& lines, str10& created);
  ~tOrderFrame();
  tOrderFrame(const tOrderFrame&) = delete;
  tOrderFrame& operator=(const tOrderFrame&) = delete;

  // Path, prefix and extension from the parameters. False when the writer
  // stops (a required one missing, after its message; a missing path).
  bool ReadLocation(const TBankParamBlock& params, const tOrderUnit& unit);
  // The dialog (Values().Code holds the code preset), the overwrite
  // question and the new file. False when the user stopped or the file
  // cannot be created (after the message).
  bool Open(const tOrderUnit& unit) { return AskValues(unit) && Create(); }
  // A writer without dialog: the working date is the creation date, and
  // the file of that name is asked about and created.
  bool OpenWithoutDialog(std::string_view fileName);
  // The two steps of Open, for a writer that has work between them.
  bool AskValues(const tOrderUnit& unit);
  bool Create();
  // A writer of several files: each file's name and the beginning of its
  // overwrite question (+ name + " existuje"). Every question is asked
  // before any file is touched; then all files are created, numbered from 0
  // in this order.
  struct tOutputFile {
    std::string_view Name;
    std::string_view Question;
  };
  bool CreateFiles(std::initializer_list<tOutputFile> files);

  tOrderOutputValues& Values() { return values_; }
  int OrderCount() const;
  // The lines-file key of the i-th chosen order (0-based).
  std::string_view OrderKey(int i) const;
  // The i-th chosen order from the lines file. False after the message when
  // it is missing, has no line, its due date does not exist, or a line's
  // amount is not above zero.
  bool ReadOrder(int i, tOrder& order);

  // One record and CR LF to the (first) file, or to file k. False after the
  // message on a write error.
  bool WriteLine(std::string_view record) { return WriteLineTo(0, record); }
  bool WriteLineTo(std::size_t k, std::string_view record);
  // WriteLine whose write error shows failText (with the file name) instead
  // of the frame's "Chyba při zápisu do souboru".
  bool WriteLineAs(std::string_view record, std::string_view failText);
  // Text whose lines already end with CR LF, to file k.
  bool WriteText(std::size_t k, std::string_view text);
  // File k will not be written: it is closed, erased and never named.
  void Discard(std::size_t k);
  // Shows the message of a writer's fault (text, then second); the file
  // is dropped. Always false.
  bool Fail(std::string_view text, std::string_view second);
  // Fail naming the order and line that cannot go into the file (of the
  // kind FileKind) and why.
  bool FailLine(const TPaymentOrderValueRec& line, std::string_view why);
  // FailLine for a due date that does not exist (or is missing).
  bool FailDueDate(const TPaymentOrderValueRec& line);
  std::string_view FileKind = "pro banku";
  // Closes the files and gives them their names, or hands them to the
  // export that holds the naming. False after the message.
  bool Finish();
  // What the writer does once its finished file stands under its name: at
  // once when Finish named it, else when the export names it.
  void WhenNamed(std::function<void()> action);

 private:
  void Drop();
  bool WriteRecord(std::size_t k, std::string_view record, std::string_view failText);

  const tCollection& selected_;
  TPaymentOrderLinesFile& lines_;
  str10& created_;
  struct tOutput {
    Str Name;
    Str Temp;
    std::FILE* File = nullptr;
    std::unique_ptr<char[]> Buffer;  // the file's buffer, closed with it
    int Written = 0;
    bool Replaces = false;  // the user agreed to overwrite the file under Name
    tFileIdentity Agreed{};
  };
  static constexpr std::size_t kOutputBuffer = 1 << 16;
  tOrderOutputValues values_;
  std::vector<tOutput> outputs_;
  bool named_ = false;
};

}  // namespace orders
}  // namespace qir
