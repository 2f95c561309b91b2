// The print-form reader: reads a print form (its sections of template lines,
// formats, sums, conditions and script), holds the values of its acronyms and
// writes the finished report into a text listing.
//
// A form is made of sections; a header line names a section and ".KONEC"
// ends it, ".KONECFORMULARE" ends the form. The first character of a header
// line is not compared ("#RADEK" opens ".RADEK"); of two sections of one name
// the first counts.
//   .SPEC          switches ("NEKONECNY_PAPIR": continuous paper)
//   .HLAVASESTAVY  report header       .HLAVASTRANY  page header
//   .RADEK         record lines        .POZNRADEK    lines per record note
//   .SPCRADEK      special lines, with .SPCHLAVA / .SPCPATA sub-blocks
//   .PATASTRANY    page footer         .PATASESTAVY  report footer
//   .FORMAT  .EXTERNI (NAME=value)  .SOUCTY  .PODMINKY  .INFORMULAR  .SCRIPT
// In a template line "$NAME" stands for the acronym's value; the reference's
// length is the field width, ":" after the name widens it.
//
// Every printable data source derives from tAkroOpis: it opens its files
// (OpenFile / CloseFile), names the type of its header file
// (GetTypeZahlaviFile), sets the acronyms of each record in NextRecord and
// ends its data with IsEnd. A plain tAkroOpis prints forms that need no data.
//
// Life: construct, Init or InitFromFile, Execute (or PrintPage for a plain
// reader), Done. The virtual operations work only after construction, so the
// creator holds the reader in a tAkroOpisPtr, which calls Done.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "base/Str.h"
#include "records/NoteRecords.h"
#include "reports/AcronymFormats.h"
#include "reports/Acronyms.h"
#include "reports/NamedValues.h"
#include "reports/r_ForFil.h"

namespace qir {

class TTextListing;
class tSoubor;

// The lines of a template block, in the form's order.
using tFormBlock = std::vector<Str>;

// "KONECSTRANY": CR LF FF, ends the page after the line that holds it.
inline constexpr std::string_view kPageEndValue = "\r\n\f";
// A value hidden by a false condition begins with this character; a line of
// nothing else is not written.
inline constexpr char kHiddenMark = '\xFF';
// LineCount while a page end is pending.
inline constexpr std::int32_t kPageEndPending = -10;
// LineLimit when no limit is set.
inline constexpr std::uint16_t kNoLineLimit = 65535;
// Substitutions of acronym references in one line; past it the rest of the
// line is written as it stands (a value naming itself would never end).
inline constexpr int kMaxSubstitutionsPerLine = 255;

class tAkroOpis : public tAcronymReader {
 public:
  tAkroOpis() = default;
  ~tAkroOpis() override;
  tAkroOpis(const tAkroOpis&) = delete;
  tAkroOpis& operator=(const tAkroOpis&) = delete;

  // Reads the form and opens the data files. Only formLines must be given;
  // without acronyms the reader keeps its own.
  void Init(tNotesFile* notesFile, std::uint8_t notesKind, const std::vector<Str>& formLines,
            TTextListing* listing, tAcronymCollection* acronyms, std::vector<Str>* scriptLines,
            const tFormListEntry& formEntry);
  // As Init for a creator whose data files are open: files of the type this
  // reader prints are used as they are (and not closed); others are left to
  // their owner and the reader opens its own.
  void InitFromFile(tSoubor* headerFile, tSoubor* linesFile, tNotesFile* notesFile, std::uint8_t notesKind,
                    const std::vector<Str>& formLines, TTextListing* listing, tAcronymCollection* acronyms,
                    std::vector<Str>* scriptLines, const tFormListEntry& formEntry);

  // The index in FormLines of the line after the section's header line; -1
  // when there is none.
  std::int32_t FindSection(std::string_view name) const;
  void ReadForm();

  // The output.
  void Execute();
  // One page: the page header (unless the report header opens page 1), the
  // records that fit, and the page footer when the page did not fill.
  void PrintPage();
  // Blank record lines up to the page footer.
  void FillPage();
  // The line with its acronyms substituted; the single character 255 for a
  // line that prints the header notes.
  Str ExpandLine(std::string_view line);
  Str SubstituteAcronyms(std::string_view line);
  Str ExpandReference(std::string_view ref);
  // The value, or the hidden mark and blanks when the name's condition fails.
  Str ApplyCondition(std::string_view name, std::string_view value);
  void SetAcronym(std::string_view name, std::string_view value);
  void AddToAcronym(std::string_view name, double amount);
  // The value of the name in a field `width` wide (formatted; "#" across
  // the field when it does not exist); the width of its format may change it.
  void GetAcronymValue(std::string_view name, std::uint16_t width, Str& out);
  void UpdateSums(std::string_view name, std::string_view value) override;
  void PrintRecordNotes();
  void PrintHeaderNotes(std::string_view line);
  // Widens the listing to the text and switches to landscape pages past 80.
  void TrackWidth(std::string_view text);
  void CheckWideListing();

  // The overridable operations, in this order.
  virtual void Done();
  virtual void ReleaseData() {}
  virtual void InitFields();
  // The type of header file this reader prints; none for a plain reader.
  virtual const std::type_info* GetTypeZahlaviFile();
  virtual bool MatchesFiles(tSoubor* headerFile, tSoubor* linesFile);
  virtual void OpenFile();
  virtual void CloseFile();
  virtual void AddDefaultFormats();
  virtual void ReadReportHeader();
  virtual void ReadPageHeader();
  virtual void ReadLineSection();
  virtual void ReadSpecialLine();
  virtual void ReadPageFooter();
  virtual void ReadReportFooter();
  virtual void ReadExtraSections() {}
  virtual void Run(std::string_view rest) { (void)rest; }
  virtual void BeforeReport() {}
  virtual void PrintSpecialLine();
  virtual void NotesKeyPrefix(Str& s) { s.clear(); }
  virtual void OutputSection(const tFormBlock* block);
  virtual void AfterRecordLines() {}
  virtual void InsideReportFooter() {}
  virtual std::uint16_t LinesKeptWithRecord() { return 0; }
  virtual void BeforePageHeader() {}
  // A plain reader's data is one record that shows nothing.
  virtual bool NextRecord();
  virtual void AfterData() {}
  virtual void FormatValue(std::string_view name, std::string_view value, Str& out);
  virtual bool IsEnd();
  virtual std::uint16_t ReportFooterLineCount();

  // The fields.
  str30 FormName;
  tFormListEntry FormEntry;
  tSoubor* HeaderFile = nullptr;
  tSoubor* LinesFile = nullptr;
  tNotesFile* NotesFile = nullptr;
  bool OwnNotesFile = false;
  bool FilesGiven = false;
  std::uint8_t NotesKind = 0;  // 0..7 as OpenNotesFile takes it; 8 any kind
  std::int32_t RecordNo = 0;
  std::int32_t LineRecordNo = 0;
  std::int32_t PageLength = 0;
  std::int32_t LineCount = 0;  // kPageEndPending: a new page after this line
  std::unique_ptr<tFormBlock> ReportHeader, ReportFooter, PageHeader;
  tFormBlock* RecordLines = nullptr;  // SavedRecordLines, or a descendant's block for one record
  std::unique_ptr<tFormBlock> SpecialLine, SpecialHeader, SpecialFooter, NotesLines, PageFooter;
  std::unique_ptr<tFormBlock> SavedRecordLines;
  TTextListing* Listing = nullptr;
  bool HeaderPending = false;
  bool OwnAcronyms = false;
  bool PageFull = false;
  tAcronymCollection* Acronyms = nullptr;
  std::unique_ptr<tFormatCollection> Formats;
  std::unique_ptr<tSumCollection> Sums;
  std::unique_ptr<tConditionCollection> Conditions;
  std::unique_ptr<tInFormularCollection> InFormular;
  std::int32_t PageNo = 1;
  bool OutputActive = true;  // false while blank record lines fill a page
  const std::vector<Str>* FormLines = nullptr;
  bool Stop = false;
  std::vector<Str>* ScriptLines = nullptr;
  bool PageEndsWithData = true;
  bool FooterOnNewPage = false;
  bool DataExhausted = false;
  std::uint16_t LineLimit = kNoLineLimit;
  bool KeepRecordTogether = false;
  bool ContinuousPaper = false;
  std::array<bool, kNotesKinds> SkippedNoteKinds{};

 protected:
  // True for a reader of this class itself, not of a descendant.
  bool IsPlain() const { return typeid(*this) == typeid(tAkroOpis); }
  // A template section into a new block; none when the form lacks it.
  std::unique_ptr<tFormBlock> ReadBlock(std::string_view name) const;
  // The lines of a section up to .KONEC, .KONECFORMULARE or the form's end.
  std::vector<Str> SectionLines(std::string_view name) const;
  // The page footer, a new page number and the page header.
  void BreakPage();
  void SetPageAcronyms();
  void SetSystemAcronyms();
  void WriteText(std::string_view text);

 private:
  void Begin(tNotesFile* notesFile, std::uint8_t notesKind, const std::vector<Str>& formLines,
             TTextListing* listing, tAcronymCollection* acronyms, std::vector<Str>* scriptLines,
             const tFormListEntry& formEntry);
  // Frees the template blocks, formats, sums, conditions and in-form items.
  void ReleaseForm();
  void ReadSpec();
  void ReadNotesSection();
  void ReadFormats();
  void ReadExternals();
  void ReadSums();
  void ReadConditions();
  void ReadInFormular();
  void ReadScript();
  void ExchangeNotesFile();
  void WalkNotes(std::int32_t line, bool headerNotes, std::string_view headerTemplate);
  std::size_t FooterLines() const { return PageFooter ? PageFooter->size() : 0; }

  std::unique_ptr<tAcronymCollection> ownAcronyms_;
  std::unique_ptr<tNotesFile> ownNotesFile_;
  std::array<bool, 256> terminators_{};
  bool done_ = false;
  bool landscape_ = false;
  bool plainRecordGiven_ = false;
  int sumDepth_ = 0;
};

// Holds a reader and ends it with Done.
struct tAkroOpisDone {
  void operator()(tAkroOpis* reader) const {
    if (!reader) return;
    reader->Done();
    delete reader;
  }
};
using tAkroOpisPtr = std::unique_ptr<tAkroOpis, tAkroOpisDone>;

}  // namespace qir
