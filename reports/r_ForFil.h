// The print-forms file and the choice of a form.
//
// The forms of a fiscal year are records of the file "FORM" + the year's
// code in the fiscal-year directory of CA_C_Cesta; one object of it is shared
// by every print command of the run, opened by the first TFormFile.Init and
// closed at the end of the run (CloseReportFilesAtEnd).
//
// A print command creates a TFormFile (a descendant for its data source),
// lets the user choose a form of the right type and has it printed through a
// one-line report script: the runner loads the form's text (PrintNamedForm)
// and hands it to PrintForm, where the descendant creates its reader. The
// list also offers the report-library templates of the type ("*.pts" of
// CA_T_Cesta) as Windows forms; a chosen one is returned by name.
//
// The entries of a choice are kept in the documents vault as blocks of group
// 11 (items 0, 1, 2 ...), the group deleted before every list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Str.h"
#include "records/FieldDict.h"
#include "records/Files.h"

namespace qir {

class TTextListing;
class tAcronymCollection;
class tNotesFile;

// An entry of a form list (stored in the documents vault, 453 bytes) and the
// form reference that a print-form reader gets.
#pragma pack(push, 1)
struct tFormListEntry {
  std::uint16_t Typ = 0;   // form type; 255 a report-library template
  std::uint16_t Druh = 0;  // kind mask
  str30 Nazev;
  str80 Popis1;
  str80 Popis2;
  Str WinName;  // the template's file (report-library templates only)
};
#pragma pack(pop)
static_assert(sizeof(tFormListEntry) == 453);
static_assert(offsetof(tFormListEntry, Nazev) == 4 && offsetof(tFormListEntry, Popis1) == 35 &&
              offsetof(tFormListEntry, Popis2) == 116 && offsetof(tFormListEntry, WinName) == 197);

// Typ of an entry that is a report-library template.
inline constexpr std::uint16_t kWindowsFormType = 255;
// The vault group of the form list.
inline constexpr std::uint16_t kFormListGroup = 11;
// ChooseFromList when the user cancelled.
inline constexpr std::uint16_t kNoFormChosen = 65535;

// A record of the forms file. The form's text and its compiled form live in
// the memo columns OBSAH and KOMPILACE.
#define QIR_tVetaFormular(X)            \
  X(FIELD, STATUS, "STATUS", LONGINT)   \
  X(FIELD, Typ, "Typ", BYTE)            \
  X(FIELD, TypStr, "TypStr", STR<20>)   \
  X(FIELD, Druh, "Druh", WORD)          \
  X(FIELD, DruhStr, "DruhStr", STR<20>) \
  X(FIELD, Nazev, "Nazev", STR<30>)     \
  X(FIELD, Popis1, "Popis1", STR<80>)   \
  X(FIELD, Popis2, "Popis2", STR<80>)   \
  X(FIELD, Obsah, "OBSAH", ANSISTRING)  \
  X(FIELD, Kompilace, "KOMPILACE", ANSISTRING)
QIR_RECORD(tVetaFormular, QIR_tVetaFormular);
static_assert(sizeof(tVetaFormular) == 250);

// The forms file of the processed fiscal year, in `directory` (the
// fiscal-year directory of CA_C_Cesta). Keys:
//   1  CollationKey(TypStr, 20) + CollationKey(Nazev, 30)      unique
//   2  CollationKey(Nazev, 30)                                 duplicates
//   3  IntToStrZ(Typ, 5) + CollationKey(Nazev, 30)             unique
//   4  IntToStrZ(Typ, 5) + WordToStrZ(Druh, 5) + Nazev as in 3 unique
class tFormsFile final : public tSoubor {
 public:
  explicit tFormsFile(std::string_view directory);

  void DefineFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                  tKeyTable& keys) override;
  Str BuildKey(std::int16_t index, const void* source) override;
  // Reads the fixed fields, then both memo fields into Obsah and Kompilace.
  bool GetRec(std::int32_t recNo, void* buffer) override;

  // The memo texts (windows-1250) of the record last read, and the ones an
  // AddRec or PutRec writes.
  std::string Obsah, Kompilace;

 protected:
  bool MemoText(int field, const void* buffer, std::string& utf8Text) override;

 private:
  Str directory_;
};

// Key 3 of a type and a name: the form searched by name.
Str FormKeyOfName(int type, std::string_view name);

// The shared forms file: opened (mode 2, wait mode 2) when not open yet; none
// when it cannot be opened. FormsFileOpen says whether it is.
tFormsFile* OpenSharedFormsFile();
inline bool FormsFileOpen = false;
// Closes the shared forms file and erases the template list's work file; the
// end of the run calls it (installed in CloseReportFilesAtEnd on first use).
void CloseReportFiles();

// The n-th word (1-based) of a text whose words are separated by a space or
// a period, upper-cased (letters a-z) and trimmed; empty when there is none.
Str NthWord(int n, std::string_view text);

// A line of the form list: a template " formulář Windows     " + its file
// name; a form a blank, its type name in 20, a blank, its upper-cased name, a
// blank and both descriptions separated by a blank.
Str FormListLine(const tFormListEntry& entry);

class TFormFile {
 public:
  TFormFile();
  virtual ~TFormFile();
  TFormFile(const TFormFile&) = delete;
  TFormFile& operator=(const TFormFile&) = delete;

  // Stores the values and opens the shared forms file when it is not open.
  // False (after "Nelze otevřít soubor formulářů. Funkce tisku nebude
  // provedena") when it cannot be opened: the object is then unusable.
  bool Init(tSoubor* headerFile, tSoubor* linesFile, void* extra, tNotesFile* notesFile);

  // The user chooses; a print form is printed (true). A template sets
  // WindowsFormName and, like Esc, gives false.
  bool ChooseForm(std::string_view title, std::uint8_t type, std::string_view rest, std::uint16_t kindMask);
  // Prints the form of the name without asking when it exists, else lets the
  // user choose as ChooseForm.
  void OpenNamedForm(std::string_view name, std::uint8_t type, std::uint16_t kindMask, std::string_view title,
                     std::string_view rest);
  // The user chooses; out is the form's name or the template's file (which
  // WindowsFormName then holds too); empty after Esc.
  void GetFormTitle(std::string_view title, std::uint8_t type, Str& out, std::uint16_t kindMask);
  bool FindFormEntry(std::uint8_t type, std::string_view name, tFormListEntry& entry);
  // Prints through a script of this one line.
  void RunFormLine(std::string_view line);
  // The form's text into the listing through PrintForm (a plain page first
  // for type 4); a missing form is one error line in the listing.
  // scriptLines receives the form's .SCRIPT lines.
  void PrintNamedForm(int type, std::string_view name, std::string_view rest, TTextListing* listing,
                      tAcronymCollection* acronyms, std::vector<Str>* scriptLines);
  // The entries of a choice into the vault (and Entries); their count.
  std::size_t BuildFormList(std::uint8_t type, std::uint16_t kindMask, bool listForms, bool listTemplates);
  // The chosen entry's index; kNoFormChosen after Esc or with no entry.
  std::uint16_t ChooseFromList(std::string_view title, std::uint8_t type, std::uint16_t kindMask);

  // The overridable operations, in this order.
  virtual void Done();
  virtual void PrintForm(std::string_view rest, const std::vector<Str>& formLines,
                         const tFormListEntry& entry, TTextListing* listing, tAcronymCollection* acronyms,
                         std::vector<Str>* scriptLines) {}
  virtual std::uint8_t NotesKind() { return 8; }
  virtual void AfterOpen() {}

  // The fields.
  tSoubor* HeaderFile = nullptr;
  tSoubor* LinesFile = nullptr;
  void* Extra = nullptr;
  tNotesFile* NotesFile = nullptr;
  bool OwnNotesFile = false;
  tFormListEntry ChosenEntry;
  ShortStr<79> TextFileName;
  Str WindowsFormName;
  bool ListForms = true;
  bool ListTemplates = true;
  std::uint16_t HeaderKeyIndex = 1;

  // The entries of the last list, as written to the vault.
  std::vector<tFormListEntry> Entries;

 private:
  // The chosen entry into ChosenEntry; false after Esc.
  bool Choose(std::string_view title, std::uint8_t type, std::uint16_t kindMask);
  void PrintEntry(const tFormListEntry& entry, std::string_view rest);
  std::unique_ptr<tNotesFile> ownNotesFile_;
};

}  // namespace qir
