// The frame of the payment-order writers: the output dialog "Zadání hodnot
// pro výstup do banky", the output file name, and the test hooks of the
// frame. The writing itself (overwrite question, the file written under a
// temporary name and renamed when whole, the walk over the chosen orders and
// the frame's messages) is shared by the writer families only.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "base/Cp1250.h"
#include "base/Str.h"
#include "records/Paths.h"

namespace qir {

// How the parts of the output file name follow the path.
enum class tOrderNameOrder : std::uint8_t {
  PrefixMonthDay,    // path + prefix + MM + DD + "." + extension
  DayMonthPrefix,    // path + DD + MM + prefix + "." + extension
  MonthDayPrefix,    // path + MM + DD + prefix + "." + extension
  PartYearMonthDay,  // path + name part + YY + MM + DD + "." + extension
};

// What the output dialog holds. The security code of the day is typed for
// each export and lives only here and in the file being written.
struct tOrderOutputValues {
  str10 Created;  // the creation date, a date text
  ShortStr<6> Code;
  std::int32_t FirstNumber = 0;  // the direct channel's first item number; 0 keeps the count
  ShortStr<79> FileName;
  Str Path;  // empty, or ending with "\"
  str4 Prefix;
  str3 Extension;
  tOrderNameOrder NameOrder = tOrderNameOrder::DayMonthPrefix;
  // Units whose names are built otherwise: the name part as the parameter
  // gives it (a card part, an assigned part), the number of the file within
  // its creation date, the time stamp taken when the dialog opened, and the
  // two names of a unit that writes two files.
  Str NamePart;
  std::int32_t FileNumber = 1;
  Str Stamp;
  ShortStr<255> Names[2];
};

// The output file name from the path, prefix, extension and creation date
// (spaces of day and month read as "0"), cut to 79 characters.
ShortStr<79> BuildOrderFileName(const tOrderOutputValues& dialog);

// The date field was left with an accepted date: it becomes the creation
// date and the file name is built anew (a typed name is replaced).
void OrderDateFieldExit(tOrderOutputValues& dialog, std::string_view date);

// The layout of one unit's output dialog: grid size, the column of the
// labels, the date label on row 2, the code label on row 4 (empty: the unit
// asks for no code), the file-name label and field, the buttons' row; the
// direct channel's dialog has the first-number field on row 4 and its note
// on row 5 instead of the code.
struct tOrderDialogLayout {
  std::uint8_t Cols = 0;
  std::uint8_t Rows = 0;
  std::uint8_t LabelCol = 0;
  std::string_view DateLabel;
  std::string_view CodeLabel;
  std::string_view NameLabel;
  std::uint8_t NameLabelRow = 0;
  std::uint8_t NameFieldRow = 0;
  std::uint8_t NameVisible = 0;
  std::uint8_t ButtonRow = 0;
  bool NameLabelFocusesField = false;
  std::string_view FirstNumberLabel{};
  std::string_view FirstNumberNote{};
  // Units whose dialog differs: no date field (the time stamp is taken when
  // the dialog opens), the file-number field on row 3 (3 digits), two name
  // fields of 255 characters on NameFieldRow and the row after it, and the
  // unit's own naming (null: BuildOrderFileName).
  bool NoDate = false;
  bool Stamped = false;
  std::string_view FileNumberLabel{};
  bool TwoNames = false;
  void (*BuildNames)(tOrderOutputValues& values) = nullptr;
  // The length of the security code (digits only), the row, digits and
  // note (on the row after it) of the file-number field.
  std::uint8_t CodeLength = 6;
  std::uint8_t FileNumberRow = 3;
  std::uint8_t FileNumberDigits = 3;
  std::string_view FileNumberNote{};

  bool HasCode() const { return !CodeLabel.empty(); }
  bool HasFirstNumber() const { return !FirstNumberLabel.empty(); }
  bool HasFileNumber() const { return !FileNumberLabel.empty(); }
};

// The names of the dialog built anew from its values.
void BuildOrderNames(const tOrderDialogLayout& layout, tOrderOutputValues& values);

inline constexpr std::string_view kOrderDialogCaption = "Zadání hodnot pro výstup do banky"_w;

inline constexpr std::string_view kDateLabelWide = "&Datum vytvoření výstupního souboru :               "_w;
inline constexpr std::string_view kDateLabelNarrow = "&Datum vytvoření výstupního souboru                "_w;
inline constexpr std::string_view kCodeLabel = "&Tajný kód z tabulky denních zabezpečovacích kódů  "_w;

inline constexpr tOrderDialogLayout kOrderDialogRaif2{
    65, 12, 2, kDateLabelWide, {}, "Jméno výstupního souboru :"_w, 7, 8, 62, 10, false};
inline constexpr tOrderDialogLayout kOrderDialogComm{
    68, 10, 4, kDateLabelNarrow, {}, "Jméno výstupního souboru :"_w, 7, 8, 61, 9, true};
inline constexpr tOrderDialogLayout kOrderDialogVolks{
    68, 10, 4, kDateLabelNarrow, {}, "Jméno výstupního souboru "_w, 7, 8, 61, 9, true};
inline constexpr tOrderDialogLayout kOrderDialogCsas{
    65, 9, 2, kDateLabelWide, {}, "Jméno výstupního souboru :"_w, 4, 5, 62, 7, false};
inline constexpr tOrderDialogLayout kOrderDialogKb{
    68, 10, 4, kDateLabelNarrow, kCodeLabel, "Jméno výstupního souboru"_w, 7, 8, 61, 9, true};
inline constexpr tOrderDialogLayout kOrderDialogIpb{
    68, 10, 4, kDateLabelNarrow, kCodeLabel, "Jméno výstupního souboru "_w, 7, 8, 61, 9, true};
// The files of these units carry no security code, so their dialog asks
// for none.
inline constexpr tOrderDialogLayout kOrderDialogFio{
    68, 10, 4, kDateLabelNarrow, {}, "Jméno výstupního souboru"_w, 7, 8, 61, 9, true};
// The direct channel: the first item number of the day may be changed.
inline constexpr tOrderDialogLayout kOrderDialogDirect{
    75,
    12,
    2,
    "&Datum vytvoření výstupního souboru :                 "_w,
    {},
    "Jméno výstupního souboru :"_w,
    7,
    8,
    62,
    10,
    false,
    "&Změna pořadového čísla první platby v rámci dne na : "_w,
    "0 = neměnit; změna doporučena pouze ve speciálních případech."_w};

// Shows the output dialog over the values once: true when it was confirmed
// (the values then hold what the user confirmed), false after Esc.
using tOrderDialogRunner = std::function<bool(const tOrderDialogLayout& layout, tOrderOutputValues& values)>;
// Replaces the dialog (tests); an empty function restores the window.
void SetOrderDialogRunner(tOrderDialogRunner runner);

// The output dialog of a writer. values brings the path, prefix, extension,
// name order and the preset of the code; the creation date is preset with
// the program's working date and the file name built from it. The dialog
// is shown again after a message while the code (when asked for) is not of
// its length or the file name is empty. True with the confirmed values;
// false when the user left with Esc.
bool RunOrderOutputDialog(const tOrderDialogLayout& layout, tOrderOutputValues& values);

// Tests: the n-th line written by the next writers fails as a write error
// (counted from 1 in every file; 0: none).
void SetOrderWriteFault(int n);

// The naming of the bank file held by an export: while a hold lives, a
// writer that finishes leaves its file under its temporary name beside the
// final one, and what it would do once the file is named (the direct
// channel's start) waits too. The export names the file together with the
// stamp of its orders, or drops it. A file the user agreed to overwrite
// stays whole under its name until the naming, and is given back when the
// stamp is not saved. A file still held when the hold ends is erased. Holds
// nest (the innermost is in force).
class tOrderFileHold {
 public:
  tOrderFileHold();
  ~tOrderFileHold();
  tOrderFileHold(const tOrderFileHold&) = delete;
  tOrderFileHold& operator=(const tOrderFileHold&) = delete;

  // A finished file waits for its name.
  bool Holds() const { return !files_.empty(); }
  // The name the (first) file is to take.
  std::string_view FileName() const { return files_.empty() ? std::string_view() : files_[0].Final.view(); }
  // Gives the files their names: never over a file that appeared since the
  // overwrite question or replaced the one the user agreed to overwrite;
  // all or none. False when a name was refused: the files named so far are
  // taken back and the old files stand as they were; what is still held is
  // for Drop.
  bool Name();
  // Takes the names away again (a stamp that was not saved): the new files
  // are erased and the files they replaced stand under their names again.
  void Unname();
  // The naming stands: the replaced files go, and what the writer left for
  // after the naming runs, once.
  void RunAfterNamed();
  // Erases the held file and forgets what was to follow.
  void Drop();

  // The hold in force, or nullptr (the frame).
  static tOrderFileHold* Current();
  // The frame: the finished files of one writer (temporary and final
  // names; the identity of the file under the final name that the user
  // agreed to overwrite) and what follows their naming.
  struct tHeldFile {
    Str Temp;
    Str Final;
    bool Replaces = false;
    tFileIdentity Agreed{};
  };
  void Keep(std::string_view temp, std::string_view final) {
    Keep(std::vector<tHeldFile>{{Str(temp), Str(final)}});
  }
  void Keep(std::vector<tHeldFile> files);
  void AfterNamed(std::function<void()> action);

  // A file given its name: where the file it replaced stands meanwhile
  // (empty: it replaced none).
  struct tNamedFile {
    Str Final;
    Str Kept;
  };

 private:
  std::vector<tHeldFile> files_;
  std::vector<tNamedFile> named_;  // the files named by Name(), until the run goes on
  std::vector<std::function<void()>> afterNamed_;
  tOrderFileHold* outer_;
};

}  // namespace qir
