// The print providers of the code lists: one print-form reader per code
// list, which walks the list's file along a sort order and sets, for every
// record, the acronyms that a form of the list's form type uses.
//
// A member is a table, tCodeListPrintDef: the form type that picks it, the
// table it walks (its file code), how it opens that file itself, the message
// of an empty list and the routine that sets a record's acronyms. The frame,
// tCodeListAkroOpis, does the rest the same way for every member:
//   OpenFile           the member's own file object; SortIndex := 1
//   CloseFile          frees what OpenFile opened
//   MatchesFiles       a caller's file of the member's table is walked as it
//                      is (and stays the caller's)
//   ReadExtraSections  ".SPEC": "SOUVISLYRADEK" keeps a record's lines together
//   Run                first key of SortIndex; Execute, else the empty message
//   NextRecord         the record's acronyms, then the next key
//   IsEnd              no file, no further record, or Stop
// A dispatcher (PrintCodeListByFormType) creates the member of the chosen
// form's type over the caller's file, gives it the caller's sort order, runs
// and frees it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "base/Str.h"
#include "reports/AkroOpis.h"

namespace qir {

class tSoubor;
class TTextListing;
class tAcronymCollection;
class TProgressBarPanel;
struct tCodeListPrintContext;
class tCodeListAkroOpis;

// Receives one acronym of a record: its name and value (windows-1250).
using tAcronymSetter = std::function<void(std::string_view name, std::string_view value)>;

struct tCodeListPrintDef {
  std::uint8_t FormType = 0;    // the type code of the forms it prints
  std::string_view FileCode{};  // the table it walks
  std::size_t RecordSize = 0;
  const std::type_info* FileType = nullptr;  // its own file object's type
  // Opens its own file object (shared, created when missing); Esc may break
  // the wait for a busy file when escBreaks. None when it cannot be opened.
  std::unique_ptr<tSoubor> (*OpenOwnFile)(bool escBreaks) = nullptr;
  bool EscBreaksWait = false;
  std::string_view EmptyMessage{};  // windows-1250
  // The acronyms of one record.
  void (*SetAcronyms)(const void* record, const tAcronymSetter& set) = nullptr;
  // A list read through its shared file object: OpenShared instead of
  // OpenOwnFile (none when it cannot be opened), CloseShared when done.
  tSoubor* (*OpenShared)() = nullptr;
  void (*CloseShared)() = nullptr;
  // Decides which caller's files are walked as they are, instead of the
  // file-code test (a one-record work file, a file type of its own).
  bool (*AcceptsFile)(tSoubor* file) = nullptr;
  // Walked along index 1 whatever the caller's sort order.
  bool FirstIndexOnly = false;
  // ".SPEC": only a line that is exactly "SOUVISLYRADEK" keeps a record's
  // lines together (otherwise the line is trimmed first).
  bool KeepSwitchExact = false;
  // A member whose reader adds to the frame's: creates it (none: the frame).
  tCodeListAkroOpis* (*Create)(const tCodeListPrintDef& def) = nullptr;
  // A member that is no walk of a list (several records to a printed row):
  // prints the form itself instead of the frame.
  void (*PrintOwn)(const tCodeListPrintContext& context, const std::vector<Str>& formLines,
                   tAcronymCollection* acronyms, std::vector<Str>* scriptLines,
                   const tFormListEntry& entry) = nullptr;
};

class tCodeListAkroOpis : public tAkroOpis {
 public:
  explicit tCodeListAkroOpis(const tCodeListPrintDef& def);

  const tCodeListPrintDef& Def;
  std::uint16_t SortIndex = 1;

  const std::type_info* GetTypeZahlaviFile() override { return Def.FileType; }
  bool MatchesFiles(tSoubor* headerFile, tSoubor* linesFile) override;
  void OpenFile() override;
  void CloseFile() override;
  void ReadExtraSections() override;
  void Run(std::string_view rest) override;
  void BeforePageHeader() override {}
  bool NextRecord() override;
  bool IsEnd() override;
  // What a member takes from the caller besides the file and sort order
  // (after Init, before Run).
  virtual void TakeContext(const tCodeListPrintContext& context) { (void)context; }

 protected:
  // Whether the last key step found a record.
  bool LastFound = false;

 private:
  std::unique_ptr<tSoubor> own_;
  bool sharedOpen_ = false;
  std::vector<std::uint8_t> record_;
};

// The record filters of a list of addresses. The defaults let every address
// pass.
struct tCodeListFilters {
  std::uint8_t ValidityFilter = 0;  // 0 all; 1 PLATNOST 0 only; 2 PLATNOST 1 only; others all
  bool NotesOnlyFilter = false;     // only records with notes
  std::array<bool, 4> NatureFilter{true, true, true, true};  // by POVAHA 0..3
  std::uint8_t TypeFilter = 2;                               // 2 all; otherwise TYP equal to it
};

// What the caller of a print hands over: its open code-list file (or none),
// the listing the form prints into and its current sort order; for lists of
// addresses also a progress bar (the caller's) and the filters; a selection
// work file (Extra) with the key index its keys belong to; the notes file.
struct tCodeListPrintContext {
  tSoubor* File = nullptr;
  TTextListing* Listing = nullptr;
  std::uint16_t SortIndex = 1;
  TProgressBarPanel* ProgressBar = nullptr;
  tCodeListFilters Filters{};
  tSoubor* Extra = nullptr;
  std::uint16_t HeaderKeyIndex = 1;
  tNotesFile* NotesFile = nullptr;
  std::uint8_t NotesKind = 8;
};

// Prints the form with the member of its type (entry.Typ); nothing without
// form lines or without a member of that type. The caller's file is used when
// it is the member's table, else the member opens its own.
void PrintCodeListByFormType(std::span<const tCodeListPrintDef* const> members,
                             const tCodeListPrintContext& context, std::string_view caption,
                             const std::vector<Str>& formLines, tAcronymCollection* acronyms,
                             std::vector<Str>* scriptLines, const tFormListEntry& entry);

// Texts of the providers: "ANO" / "NE".
std::string_view YesNoText(bool yes);

// The one-record work files of the single-address print begin with these.
inline constexpr std::string_view kExtAddressWorkPrefix = "!EA";
inline constexpr std::string_view kOwnAddressWorkPrefix = "!VA";
// True when the name part of the file's name begins with prefix.
bool IsAddressWorkFile(tSoubor* file, std::string_view prefix);

// A notes text split into its lines at CR LF, LF or CR; a break at the very
// end opens no further line.
std::vector<Str> SplitNotesLines(std::string_view notes);

}  // namespace qir

namespace qir {

// The forms object of a code-list window: a chosen text form is printed by
// the member of its type (PrintCodeListByFormType) over the window's file in
// its sort order (HeaderKeyIndex).
class tCodeListFormFile : public TFormFile {
 public:
  explicit tCodeListFormFile(std::span<const tCodeListPrintDef* const> members) : Members(members) {}
  void PrintForm(std::string_view rest, const std::vector<Str>& formLines, const tFormListEntry& entry,
                 TTextListing* listing, tAcronymCollection* acronyms, std::vector<Str>* scriptLines) override;

  std::span<const tCodeListPrintDef* const> Members;
};

// The forms object of the print commands of the code-list and address
// windows: as tCodeListFormFile with notes of kind 0, its own sort order, and
// the progress bar and filters that the address providers take; Extra is the
// selection work file of a multi-column address form.
class TCodeListFormFile : public tCodeListFormFile {
 public:
  using tCodeListFormFile::tCodeListFormFile;
  void PrintForm(std::string_view rest, const std::vector<Str>& formLines, const tFormListEntry& entry,
                 TTextListing* listing, tAcronymCollection* acronyms, std::vector<Str>* scriptLines) override;
  std::uint8_t NotesKind() override { return 0; }
  void AfterOpen() override;

  std::uint16_t SortIndex = 1;
  TProgressBarPanel* ProgressBar = nullptr;
  // Until a creator sets them, every address passes.
  std::uint8_t ValidityFilter = 0;
  bool NotesOnlyFilter = false;
  std::array<bool, 4> NatureFilter{true, true, true, true};
  std::uint8_t TypeFilter = 2;
};

// F4 of a code-list window: the forms of the type and kind mask are offered;
// true when a text form was printed. False when the forms file cannot be
// opened, the user went back or chose a report-library template: the window
// then prints its plain listing.
bool PrintCodeListWithForm(std::span<const tCodeListPrintDef* const> members, tSoubor* file,
                           std::uint16_t sortIndex, std::string_view title, std::uint8_t formType,
                           std::uint16_t kindMask);

}  // namespace qir
