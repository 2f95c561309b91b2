// The print of saved accounting documents.
//
// Two ways, both chosen through the forms file (form type 16):
// - a text form, filled by the provider tAkroOpisUD: the header acronyms,
//   those of every line and six totals;
// - a report-library template: the document is written into a print table of
//   tVetaOpisUD_Dunel rows by TAcctDocPrintJob, one row per line and per
//   note line, and the table is handed to the report program.
// PrintAcctDocuments is the one entry of the accounting document: F4 and
// the print after F2 give it the keys of the documents.
//
// Header acronyms: IDENTIFIKACE (flag digit + identification), IDOB
// ("MM/RRRR"), IDCIS ("SSSS/CCCCC"), DATUM, OKAM_D, OKAM_T, POPIS, POZNAMKA,
// VSH, ZAH, ME, KURZ, MNOZK, KPOC, VYSTAVIL, DATUM_DPH, DM, DR, SUBJ_CODE,
// SUBJ_DIC, SUBJ_NAZ1..3, SUBJ_ADR, SUBJ_MESTO, SUBJ_PSC, SUBJ_DD,
// DATUM_CAS_ZMENY, PORADI (history versions).
// Line acronyms: IDENTIFIKACE, RAD, R, S, A, US, UZ, UPARTNER, UPARTNER2, UK,
// MD, DAL, UVARSY, UPOZNAMKA, ZAKLAD_MD, ZAKLAD_DAL, DT, TYP_DPH, PASMO,
// REALPASMO, SAZBA, PA, ZNSLD, ZNDPH, ZNPDU.
// Totals: CELKMD, CELKDAL (accounts of a nature other than "X"), CELKMDKC,
// CELKDALKC (nature "X", domestic currency), CELKMDD, CELKDALD (nature "X",
// foreign currency).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "base/Str.h"
#include "documents/AcctDocFiles.h"
#include "records/AcctDocRecs.h"
#include "records/AddressRecs.h"
#include "records/CodeListRecords.h"
#include "records/Groups.h"
#include "reports/AkroOpis.h"
#include "reports/PrintJob.h"
#include "reports/r_ForFil.h"

namespace qir {

class TTextListing;
class tExtAdresy;
class tNotesFile;

// The form type of accounting documents.
inline constexpr std::uint8_t kAcctDocFormType = 16;
// The kind mask of the advance tax documents.
inline constexpr std::uint16_t kAdvanceTaxDocumentKind = 64;

// A row of the print table (2501 bytes). CO: 0 an ordinary line (and the
// note rows of the header), 1 a line with a VAT kind, 3 a line paying an
// issued invoice, 4 a received one, 5 input kind 12, 6 input kind 13.
#define QIR_tVetaOpisUD_Dunel(X)                        \
  X(FIELD, Poradi, "Poradi", LONGINT)                   \
  X(FIELD, CO, "CO", BYTE)                              \
  X(GROUP, UH, "UH", TAcctDocHeaderRec)                 \
  X(GROUP, UR, "UR", TAcctDocLineRec)                   \
  X(FIELD, PasmoDPH, "PasmoDPH", BYTE)                  \
  X(FIELD, SazbaDPH, "SazbaDPH", DOUBLE)                \
  X(GROUP, Rozvrh, "Rozvrh", tVetaRozvrh)               \
  X(FIELD, POZN, "POZN", STR<80>)                       \
  X(FIELD, EAICO, "EAICO", STR<10>)                     \
  X(FIELD, EANAZ_FIRM4, "EANAZ_FIRM4", STR<30>)         \
  X(FIELD, EAStat, "EAStat", STR<30>)                   \
  X(FIELDS, EAPRIJEM, "EAPRIJEM#", STR<20>, 1, 4)       \
  X(FIELDS, EAKON_PRIJM, "EAKON_PRIJM#", STR<20>, 1, 3) \
  X(GROUP, EAObalka, "EA", tEnvelopeAddressGroup)       \
  X(FIELD, EASKUP_DIC_FIRM, "EASKUP_DIC_FIRM", DIC_STR) \
  X(FIELDS, VANAZ_FIRM, "VANAZ_FIRM#", STR<30>, 1, 3)   \
  X(FIELD, VAADR_FIRM, "VAADR_FIRM", STR<30>)           \
  X(FIELD, VAMESTO_FIRM, "VAMESTO_FIRM", STR<25>)       \
  X(FIELD, VAPSC_FIRM, "VAPSC_FIRM", STR<10>)           \
  X(FIELD, VASTAT_FIRM, "VASTAT_FIRM", STR<30>)         \
  X(FIELD, Fa, "Fa", BOOLEAN)                           \
  X(FIELD, CelkemFa, "CelkemFa", DOUBLE)                \
  X(FIELD, NezaplacenoFa, "NezaplacenoFa", DOUBLE)      \
  X(FIELD, MenaFa, "MenaFa", STR<3>)                    \
  X(FIELD, Splatnost, "Splatnost", STR<10>)
QIR_RECORD_LIMIT(tVetaOpisUD_Dunel, QIR_tVetaOpisUD_Dunel, 20);
static_assert(sizeof(tVetaOpisUD_Dunel) == 2501);

void DescribeAcctDocPrintFields(std::string_view prefix, tSoubor& file);
// The table's key: the header's identification (15) and Poradi (5 digits).
void AcctDocPrintKey(const void* record, Str& key);

// ---------------------------------------------------------------------------
// The text form

class tAkroOpisUD : public tAkroOpis {
 public:
  // Reads UCTO_PO_DOTACNI_TITUL; the history files when the header file
  // given is UDHH.
  const std::type_info* GetTypeZahlaviFile() override;
  void OpenFile() override;
  void CloseFile() override;
  // key: the flag digit and the identification (history: and the version).
  void Run(std::string_view key) override;
  // The totals to zero and the header acronyms.
  void BeforeReport() override;
  void NotesKeyPrefix(Str& s) override { s = "D"; }
  bool NextRecord() override;
  bool IsEnd() override;
  // The line's amounts into the totals of its account's nature.
  void AddToTotals(const TAcctDocLineRec& line, std::uint8_t nature);

  bool History = false;
  bool SubsidyTitles = false;
  TAcctDocHeaderRec Header{};
  std::int32_t Version = 0;
  str10 ChangedOn;
  str12 ChangedAt;
  TAcctDocLineRec Line{};
  std::int32_t LineVersion = 0;
  bool HaveLine = false;
  std::int32_t NotFound = 0;

 private:
  void ReadLine(std::int32_t recNo);
  void SetTotal(std::string_view name, double amount);
  tAcctDocHeaders ownHeaders_;
  tAcctDocLines ownLines_;
};

// The forms file of the accounting documents: prints a text form of type 16.
class TAcctDocFormFile : public TFormFile {
 public:
  void PrintForm(std::string_view rest, const std::vector<Str>& formLines, const tFormListEntry& entry,
                 TTextListing* listing, tAcronymCollection* acronyms, std::vector<Str>* scriptLines) override;
  std::uint8_t NotesKind() override { return 5; }
};

// The file-type code of a header file for the forms file: 1 for the history
// header file, 5 otherwise.
std::uint8_t AcctDocFormFileType(const tSoubor* headerFile);
// A text form of type 16 for a document key, over the forms file's files.
void PrintAcctDocTextForm(TFormFile& forms, std::string_view key, const std::vector<Str>& formLines,
                          const tFormListEntry& entry, TTextListing* listing, tAcronymCollection* acronyms,
                          std::vector<Str>* scriptLines);

// ---------------------------------------------------------------------------
// The print table

class TAcctDocPrintJob : public TPrintJob {
 public:
  // Files given as null are opened by the job.
  TAcctDocPrintJob(tSoubor* headers, tSoubor* lines, tSoubor* notes);
  ~TAcctDocPrintJob() override;

  // The files, the own address and the table; false when a file cannot be
  // opened (the job then does not run).
  bool Open();
  // One document into the table; key: the flag digit and the
  // identification (a compensation: the identification).
  void Fill(std::string_view key);
  void Close();

  bool CreateTables() override { return Open(); }
  void CloseSources() override { Close(); }

  // The overridable operations.
  virtual bool OpenSources();
  virtual void CloseOwnSources();
  // On: the partner is the external address of the header's ZAKAZKA and
  // replaces the tax subject.
  virtual bool PartnerFromOrder() const { return false; }
  // Two keys of one document.
  virtual bool SameDocument(std::string_view a, std::string_view b) const;
  virtual std::size_t KeyLength() const { return 16; }

  tSoubor* Headers = nullptr;
  tSoubor* Lines = nullptr;
  tSoubor* Notes = nullptr;
  TOwnAddressRecord OwnAddress{};
  std::int32_t RowCount = 0;

 protected:
  std::unique_ptr<tSoubor> ownHeaders_;
  std::unique_ptr<tSoubor> ownLines_;

 private:
  void FindPartner(tVetaOpisUD_Dunel& row, bool& partnerFound);
  void TakeInvoicePartner(tVetaOpisUD_Dunel& row, std::string_view key);
  void WriteNotes(tVetaOpisUD_Dunel& row, std::string_view key, std::int32_t line);
  void WriteRow(tVetaOpisUD_Dunel& row);
  void FillLine(tVetaOpisUD_Dunel& row, const TAcctDocLineRec& line);

  std::unique_ptr<tNotesFile> ownNotes_;
  std::unique_ptr<tExtAdresy> addresses_;
};

// Runs a filled job with the template path and caption; the print program
// by default. Tests install a recorder. Returns the runner installed before.
using tAcctDocJobRunner =
    std::function<bool(TPrintJob& job, std::string_view templatePath, std::string_view caption)>;
tAcctDocJobRunner SetAcctDocJobRunner(tAcctDocJobRunner runner);
// Runs the job through the installed runner.
bool RunAcctDocJob(TPrintJob& job, std::string_view templateName, std::string_view caption);

// The template path: the forms path of the installation followed by the
// trimmed template name.
Str AcctDocTemplatePath(std::string_view templateName);

// One document with a report-library template.
void PrintAcctDocWithTemplate(std::string_view identification, std::uint8_t flag,
                              std::string_view templateName, tSoubor* headers, tSoubor* lines,
                              tSoubor* notes);
// Every document whose key stands in the selection work file (records of
// TSelectionRec in index 1) into one table: mode 1 or 3 prints it; another
// mode writes it into a table file of the work directory whose full name
// (without extension) goes to tableName.
void PrintAcctDocsWithTemplate(tSoubor* selection, std::uint8_t mode, std::string_view templateName,
                               tSoubor* headers, tSoubor* lines, tSoubor* notes, Str& tableName);

// ---------------------------------------------------------------------------
// The entry of the accounting document

// What the accounting document prints. Keys: the flag digit followed by the
// identification.
struct tAcctDocPrintSet {
  // F4: the document, then the off-balance documents its save generated.
  std::vector<str20> Documents;
  // The advance tax documents of its lines (a VAT payer's).
  std::vector<str20> TaxDocuments;
  // The kind mask of the documents' form choice (the print-mode flag).
  std::uint16_t PrintMode = 0x10;
  // The print after F2: the tax documents only.
  bool AfterSave = false;
};

// The print-mode flag from the firm's two accounting switches: 2 both, 4
// the first only, 8 the second only, 0x10 neither.
std::uint16_t AcctDocPrintMode(bool first, bool second);

// F4 of the accounting document and its print after F2. A single document
// without tax documents: the form choice " Vyberte formulář pro tisk
// účetního dokladu " prints it (a template through the print table).
// Otherwise a form is asked for the documents and one for the tax
// documents; a template collects its documents into one print table, a text
// form prints each document on its own page of one listing, and the user is
// asked whether to put several documents on one page.
void PrintAcctDocuments(const tAcctDocPrintSet& set, tSoubor* headers, tSoubor* lines, tSoubor* notes);

}  // namespace qir
