/*
 * Prints accounting documents, each a header plus its lines, in two ways. For text forms,
 * tAkroOpisUD finds a header by key and walks the lines that share its flag and identification
 * (and, for history files, its version). It fills form acronyms for each line and keeps running
 * debit and credit totals. For templates, TAcctDocPrintJob must be Opened before Fill. Fill writes
 * one work-file row per note line and per document line, with partner and own addresses, VAT band
 * and rate, and invoice data. An optional installed runner, or the job itself, then renders the
 * rows. PrintAcctDocuments picks the forms and sends each key list to one path or the other.
 */
#include "documents/AcctDocPrint.h"

#include <cmath>
#include <cstring>

#include "base/CodePage.h"
#include "base/Cp1250.h"
#include "base/DocIdent.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "base/Vat.h"
#include "codelists/a_FiMena.h"
#include "codelists/a_FiRozv.h"
#include "codelists/a_Fi_DPH.h"
#include "invoices/IssuedInvoices.h"
#include "invoices/ReceivedInvoices.h"
#include "partners/a_FiExAd.h"
#include "partners/a_FiMaAd.h"
#include "records/DataHelpers.h"
#include "records/NoteRecords.h"
#include "reports/NotesFiles.h"
#include "reports/ReportScript.h"
#include "shell/AddressCopy.h"
#include "shell/InstallFiles.h"
#include "shell/InstallRecs.h"
#include "shell/a_QirCfg.h"
#include "ui/ListingPort.h"
#include "ui/Screen.h"
#include "ui/SelectionFile.h"
#include "ui/a_Anc_EA.h"

namespace qir {
namespace {

// Identifications are 15 characters; a key longer than that carries a leading flag digit, which
// IdentOfKey strips.
constexpr std::size_t kIdentLength = 15;
// A header file with this record length is treated as a history file even when it is not a
// TAcctDocHeaderHistFile.
constexpr std::int32_t kHistoryHeaderLength = 1043;
constexpr std::string_view kTemplateCaption = "Opis účetního dokladu"_w;
// Debit/credit total acronyms in three pairs; BeforeReport zeroes them for each document and
// AddToTotals adds to them line by line.
constexpr std::array<std::string_view, 6> kTotals = {"CELKMD",    "CELKDAL", "CELKMDKC",
                                                     "CELKDALKC", "CELKMDD", "CELKDALD"};

// Amounts are 16 wide with 2 decimals; totals are stored in this text form and parsed back when
// added to.
Str Amount16(double v) { return FormatAmount(16, 2, v); }
// Filler character for the marker acronyms whose condition does not hold.
char Rule() { return BoxCharCodes[0]; }
bool Blank(std::string_view s) { return TrimView(s).empty(); }

// The identification of a key: the key without its flag digit.
Str IdentOfKey(std::string_view key, std::size_t keyLength) {
  // Example: with keyLength 16, a key of flag digit plus 15 characters yields those 15 characters;
  // with keyLength 15 the key is taken from its start. A key no longer than the skip yields an
  // empty identification.
  const std::size_t skip = keyLength > kIdentLength ? 1 : 0;
  return Str(key.size() > skip ? key.substr(skip, kIdentLength) : std::string_view());
}

// The band of a line's VAT kind; false without a kind (or when it is not
// listed).
bool BandOfLine(const TAcctDocLineRec& line, std::uint8_t& band) {
  // A zero kind means the line has no VAT, so no lookup is made.
  if (line.TYP_DPH == 0) return false;
  std::uint16_t kind = line.TYP_DPH;
  TVatKindRecord record{};
  if (!GetVatKind(kind, record)) return false;
  band = record.PASMO_DPH;
  return true;
}

// The rate of bands 1 to 3 valid on the date; false when no rates are
// valid then.
bool RateOn(std::string_view date, std::uint8_t band, double& rate) {
  tDPH_Sazba rates{};
  if (!Sazby_DPH_OK(date, false, rates)) return false;
  if (SameReal(2, rates[1], 0) && SameReal(2, rates[2], 0) && SameReal(2, rates[3], 0)) return false;
  // A band beyond the rate array gives rate 0 instead of reading past its end.
  rate = band < rates.size() ? rates[band] : 0;
  return true;
}

// The note lines of an identification and line, in order.
std::vector<Str> NoteLines(tSoubor* notes, std::string_view ident, std::int32_t line) {
  std::vector<Str> out;
  if (!notes) return out;
  TNoteRecord probe{};
  probe.Identifikace = ident.substr(0, 20);
  probe.Radek = static_cast<std::int16_t>(line);
  probe.Poradi = 0;
  const Str start = notes->BuildKey(1, &probe);
  // The first 25 characters of the start key (or the whole key if shorter) are the prefix the loop
  // requires; it stops at the first key that does not share it.
  const std::string_view head = start.view().substr(0, std::min<std::size_t>(25, start.size()));
  Str key = start;
  std::int32_t recNo = 0;
  for (bool found = notes->SearchKey(1, recNo, key); found && key.view().substr(0, head.size()) == head;
       found = notes->NextKey(1, recNo, key)) {
    TNoteRecord note{};
    // An unreadable note ends the list; the lines read so far are still returned.
    if (!notes->GetRec(recNo, &note)) break;
    out.emplace_back(note.Popis.view());
  }
  return out;
}

// The due date of an invoice: its last non-empty instalment among the first
// `instalments` (at most five) when the line names instalments.
template <class Invoice>
Str DueDate(const Invoice& invoice, std::string_view dueDate, std::uint8_t instalments) {
  // Each non-empty instalment date overwrites the result, so the last non-empty one wins. Example:
  // instalments 3 with dates d1, blank, d3 gives d3; instalments 0 keeps the header due date; 7 is
  // capped at 5.
  Str due = dueDate;
  const int count = std::min<int>(instalments, 5);
  for (int i = 0; i < count; ++i)
    if (!Blank(invoice.PS[i].PS_DATUM.view())) due = invoice.PS[i].PS_DATUM.view();
  return due;
}

// One runner for the whole program, built on first use and empty until SetAcctDocJobRunner
// installs one.
tAcctDocJobRunner& Runner() {
  static tAcctDocJobRunner runner;
  return runner;
}

}  // namespace

void DescribeAcctDocPrintFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<tVetaOpisUD_Dunel>(prefix, file);
}

// Work-file key: identification padded to 15, then the row order as 5 zero-padded digits, keeping
// each document's rows together in the order WriteRow numbered them.
void AcctDocPrintKey(const void* record, Str& key) {
  const auto& r = *static_cast<const tVetaOpisUD_Dunel*>(record);
  key = PadRight(r.UH.IDENTIFIKACE.view(), 15) + LongToStrZ(r.Poradi, 5);
}

// ---------------------------------------------------------------------------
// tAkroOpisUD

const std::type_info* tAkroOpisUD::GetTypeZahlaviFile() {
  // Besides returning the header type, this sets SubsidyTitles and History; in history mode the
  // file's real dynamic type is returned.
  SubsidyTitles = ConfigSwitchOn("UCTO_PO_DOTACNI_TITUL");
  History = HeaderFile && (dynamic_cast<TAcctDocHeaderHistFile*>(HeaderFile) != nullptr ||
                           HeaderFile->RecordLength == kHistoryHeaderLength);
  if (History) return &typeid(*HeaderFile);
  return &typeid(TAcctDocHeaderFile);
}

void tAkroOpisUD::OpenFile() {
  // The reader's own files are plain ones, so history mode is off; HeaderFile and LinesFile are
  // switched to them only when opening succeeds.
  History = false;
  SubsidyTitles = ConfigSwitchOn("UCTO_PO_DOTACNI_TITUL");
  if (OpenAccountingDocumentFiles(ownHeaders_, ownLines_, false)) {
    HeaderFile = ownHeaders_.get();
    LinesFile = ownLines_.get();
  }
}

void tAkroOpisUD::CloseFile() {
  // The pointers are cleared first so the reader holds nothing into files being closed.
  HeaderFile = nullptr;
  LinesFile = nullptr;
  CloseAccountingDocumentFiles(ownHeaders_, ownLines_);
}

void tAkroOpisUD::ReadLine(std::int32_t recNo) {
  // A record number of 0 or less means there is no further line; HaveLine then stays false and
  // IsEnd stops the walk.
  HaveLine = false;
  LineRecordNo = 0;
  if (recNo <= 0 || !LinesFile) return;
  if (History) {
    TAcctDocLineHistoryRec h{};
    // History line records wrap the plain line together with its version, which IsEnd compares
    // against the header's.
    HaveLine = LinesFile->GetRec(recNo, &h);
    Line = h.UR;
    LineVersion = h.PORADI;
  } else {
    HaveLine = LinesFile->GetRec(recNo, &Line);
  }
  // The record number is kept so NextRecord can continue the key walk from this line.
  if (HaveLine) LineRecordNo = recNo;
}

void tAkroOpisUD::Run(std::string_view key) {
  HaveLine = false;
  if (!HeaderFile || !LinesFile) return;
  HeaderFile->ClearKey(1);
  LinesFile->ClearKey(1);
  std::int32_t recNo = 0;
  // The header must match the key exactly; history headers also carry the version and save date
  // and time.
  bool found = HeaderFile->FindKey(1, recNo, key);
  if (found) {
    if (History) {
      TAcctDocHeaderHistoryRec h{};
      found = HeaderFile->GetRec(recNo, &h);
      Header = h.UH;
      Version = h.PORADI;
      ChangedOn = h.UlozenoDne;
      ChangedAt = h.UlozenoKdy;
    } else {
      found = HeaderFile->GetRec(recNo, &Header);
      Version = 0;
      ChangedOn.clear();
      ChangedAt.clear();
    }
  }
  // A missing or unreadable header is logged with the flag digit removed (key length 16) and
  // counted in NotFound; no report is run for it.
  if (!found) {
    if (Listing) {
      Listing->WriteLine("  Nebyl nalezen účetní doklad : "_w +
                         FormatDocIdentByMask(IdentOfKey(key, 16).view(), "*"));
    }
    ++NotFound;
    return;
  }
  RecordNo = recNo;
  // The first line found from the header key is loaded; IsEnd decides whether it belongs to this
  // document.
  Str lineKey = key;
  std::int32_t lineNo = 0;
  ReadLine(LinesFile->SearchKey(1, lineNo, lineKey) ? lineNo : 0);
  Execute();
}

void tAkroOpisUD::SetTotal(std::string_view name, double amount) { SetAcronym(name, Amount16(amount)); }

void tAkroOpisUD::BeforeReport() {
  // Totals must start at zero for each document because AddToTotals adds to the current acronym
  // value.
  for (std::string_view total : kTotals) SetTotal(total, 0);
  const TAcctDocHeaderRec& h = Header;
  const std::string_view ident = h.IDENTIFIKACE.view();
  const auto part = [&](std::size_t from, std::size_t n) {
    return Str(ident.size() > from ? ident.substr(from, n) : std::string_view());
  };
  // The last digit of the flag is prefixed, e.g. PRIZNAK 12 gives "2" followed by the
  // identification.
  SetAcronym("IDENTIFIKACE", Str(1, static_cast<char>('0' + h.PRIZNAK % 10)) + ident);
  // Example: identification "ABCDEFGHIJKLMNO" gives IDOB "EF/ABCD" and IDCIS "GHIJ/KLMNO"; missing
  // characters give empty parts, so "AB" gives IDOB "/AB".
  SetAcronym("IDOB", part(4, 2) + "/" + part(0, 4));
  SetAcronym("IDCIS", part(6, 4) + "/" + part(10, 5));
  SetAcronym("DATUM", h.DATUM);
  SetAcronym("OKAM_D", h.OKAMZIK_DATE);
  SetAcronym("OKAM_T", h.OKAMZIK_TIME.view().substr(0, 8));
  SetAcronym("POPIS", h.POPIS);
  SetAcronym("POZNAMKA", h.POZNAMKA);
  SetAcronym("VSH", h.VS);
  SetAcronym("ZAH", h.ZAKAZKA);
  SetAcronym("ME", h.MENA);
  SetAcronym("KURZ", FormatAmount(11, 6, h.KURZ));
  SetAcronym("MNOZK", FormatAmount(9, 0, h.MNOZSTVI));
  SetAcronym("KPOC", FormatAmount(9, 0, h.MNOZSTVI));
  SetAcronym("VYSTAVIL", h.VYSTAVIL);
  SetAcronym("DATUM_DPH", h.DATUM_DPH);
  SetAcronym("DM", WordToStr(h.OBDOBI_DPH_MM, 2));
  SetAcronym("DR", WordToStr(h.OBDOBI_DPH_RRRR, 4));
  SetAcronym("SUBJ_CODE", h.SUBJEKT_DD_MATCH_CODE);
  SetAcronym("SUBJ_DIC", h.SUBJEKT_DD_DIC);
  SetAcronym("SUBJ_NAZ1", h.SUBJEKT_DD_NAZ_FIRM[0]);
  SetAcronym("SUBJ_NAZ2", h.SUBJEKT_DD_NAZ_FIRM[1]);
  SetAcronym("SUBJ_NAZ3", h.SUBJEKT_DD_NAZ_FIRM[2]);
  SetAcronym("SUBJ_ADR", h.SUBJEKT_DD_ADR_FIRM);
  SetAcronym("SUBJ_MESTO", h.SUBJEKT_DD_MESTO_FIRM);
  SetAcronym("SUBJ_PSC", h.SUBJEKT_DD_PSC_FIRM);
  SetAcronym("SUBJ_DD", h.CISLO_DD);
  // Without history, or with version 0, a single space is set rather than an empty value.
  SetAcronym("DATUM_CAS_ZMENY", History ? ChangedOn + " " + ChangedAt : Str(" "));
  SetAcronym("PORADI", Version == 0 ? Str(" ") : LongToStrZ(Version, 10));
}

bool tAkroOpisUD::IsEnd() {
  // The walk ends with no line, on Stop, at a line of another flag or padded identification, or in
  // history mode at a line of another version.
  if (!HaveLine || Stop) return true;
  if (Line.PRIZNAK != Header.PRIZNAK ||
      PadRight(Line.IDENTIFIKACE.view(), 15) != PadRight(Header.IDENTIFIKACE.view(), 15))
    return true;
  return History && LineVersion != Version;
}

// The nature comes from the chart account. Anything but 'X' adds to CELKMD/CELKDAL; 'X' splits
// into foreign-currency and home-currency pairs. Example: CELKMD "100.00" plus 25.5 becomes
// "125.50".
void tAkroOpisUD::AddToTotals(const TAcctDocLineRec& line, std::uint8_t nature) {
  const auto add = [&](std::string_view name, double amount) {
    Str v;
    GetAcronymValue(name, 50, v);
    SetTotal(name, TextToReal(v) + amount);
  };
  if (nature != 'X') {
    add("CELKMD", line.MA_DATI);
    add("CELKDAL", line.DAL);
  } else if (IsForeignCurrency(line.MENA.view())) {
    add("CELKMDD", line.MA_DATI);
    add("CELKDALD", line.DAL);
  } else {
    add("CELKMDKC", line.MA_DATI);
    add("CELKDALKC", line.DAL);
  }
}

bool tAkroOpisUD::NextRecord() {
  // At the end the acronyms are left untouched and true is still returned.
  if (IsEnd()) return true;
  const TAcctDocLineRec& l = Line;
  tVetaRozvrh account{};
  // Without an open chart of accounts the account stays zeroed; its nature is then not 'X' and the
  // saldo mark is not set.
  if (ChartOfAccountsFile()) GetAccount(l.SU, l.AE, account);
  SetAcronym("IDENTIFIKACE", Str(1, static_cast<char>('0' + l.PRIZNAK % 10)) + l.IDENTIFIKACE);
  SetAcronym("RAD", LongToStr(l.RADEK, 8));
  SetAcronym("R", LongToStr(l.RADEK, 8));
  SetAcronym("S", IntToStrZ(l.SU, 3));
  SetAcronym("A", IntToStrZ(l.AE, 3));
  SetAcronym("US", LongToStrZ(l.STREDISKO, 5));
  SetAcronym("UZ", l.ZAKAZKA);
  SetAcronym("UPARTNER", l.PARTNER);
  SetAcronym("UPARTNER2", l.PARTNER2);
  SetAcronym("UK", l.KOD);
  SetAcronym("MD", Amount16(l.MA_DATI));
  SetAcronym("DAL", Amount16(l.DAL));
  SetAcronym("UVARSY", l.VS1);
  SetAcronym("UPOZNAMKA", l.POZNAMKA);
  SetAcronym("ZAKLAD_MD", Amount16(l.ZAKLAD_MD));
  SetAcronym("ZAKLAD_DAL", Amount16(l.ZAKLAD_DAL));
  // DT is filled only when the company character is 3 and subsidy titles are switched on.
  SetAcronym(
      "DT", DataInstallRecord.CharakterFirmy == 3 && SubsidyTitles ? LongToStrZ(l.UcPripad_Cislo, 3) : Str());
  std::uint8_t band = 0;
  const bool vat = l.TYP_DPH != 0;
  const bool banded = vat && BandOfLine(l, band);
  Str sazba;
  if (banded) {
    if (band == 0) {
      sazba = "NED";
    } else if (band == 5) {
      sazba = "PDP";
    } else {
      double rate = 0;
      sazba = RateOn(Header.DATUM_DPH.view(), band, rate)
                  ? Str(LongToStr(static_cast<std::int32_t>(std::lround(rate)), 1).view().substr(0, 3))
                  : Str("??");
    }
  }
  SetAcronym("TYP_DPH", vat ? IntToStrZ(l.TYP_DPH, 3) : Str());
  SetAcronym("PASMO", banded ? ByteToStr(VatBandOrder(band), 1) : Str());
  SetAcronym("REALPASMO", banded ? ByteToStr(band, 1) : Str());
  SetAcronym("SAZBA", sazba);
  SetAcronym("PA", banded && band != 0 && band != 5 ? sazba + "%" : sazba);
  SetAcronym("ZNSLD", Str(1, IsSaldoAccount(account) ? '*' : Rule()));
  SetAcronym("ZNDPH", Str(1, vat ? '!' : Rule()));
  SetAcronym("ZNPDU", Str(1, IsForeignCurrency(l.MENA.view()) ? '\xFE' : Rule()));
  // The account nature read above decides which total pair the line's amounts go to.
  AddToTotals(l, account.AKT_PAS);
  std::int32_t recNo = LineRecordNo;
  Str key;
  // Advances from the current line's record; if there is no next key, ReadLine(0) clears HaveLine
  // and the next IsEnd ends the walk.
  ReadLine(LinesFile->NextKey(1, recNo, key) ? recNo : 0);
  return true;
}

// ---------------------------------------------------------------------------
// The forms file

std::uint8_t AcctDocFormFileType(const tSoubor* headerFile) {
  // Uses the same history test as GetTypeZahlaviFile: type 1 for history header files, 5
  // otherwise.
  const bool history = headerFile && (dynamic_cast<const TAcctDocHeaderHistFile*>(headerFile) != nullptr ||
                                      headerFile->RecordLength == kHistoryHeaderLength);
  return history ? 1 : 5;
}

void PrintAcctDocTextForm(TFormFile& forms, std::string_view key, const std::vector<Str>& formLines,
                          const tFormListEntry& entry, TTextListing* listing, tAcronymCollection* acronyms,
                          std::vector<Str>* scriptLines) {
  // Only accounting-document forms that have lines are printed.
  if (entry.Typ != kAcctDocFormType || formLines.empty()) return;
  // The chart is opened only when it is not open yet, and closed at the end only if opened here.
  const bool chartOpened = !ChartOfAccountsFile() && OpenChartOfAccounts();
  auto* reader = new tAkroOpisUD();
  // The holder owns the reader; it is reset before the chart is closed, so the reader is gone by
  // then.
  tAkroOpisPtr holder(reader);
  // The form file's own header and line files are used when it has both; otherwise the reader is
  // initialised without them.
  if (forms.HeaderFile && forms.LinesFile)
    reader->InitFromFile(forms.HeaderFile, forms.LinesFile, forms.NotesFile, forms.NotesKind(), formLines,
                         listing, acronyms, scriptLines, entry);
  else
    reader->Init(forms.NotesFile, forms.NotesKind(), formLines, listing, acronyms, scriptLines, entry);
  reader->Run(TrimView(key));
  holder.reset();
  if (chartOpened) CloseChartOfAccounts();
}

void TAcctDocFormFile::PrintForm(std::string_view rest, const std::vector<Str>& formLines,
                                 const tFormListEntry& entry, TTextListing* listing,
                                 tAcronymCollection* acronyms, std::vector<Str>* scriptLines) {
  PrintAcctDocTextForm(*this, rest, formLines, entry, listing, acronyms, scriptLines);
}

// ---------------------------------------------------------------------------
// The print job

TAcctDocPrintJob::TAcctDocPrintJob(tSoubor* headers, tSoubor* lines, tSoubor* notes)
    : Headers(headers), Lines(lines), Notes(notes) {
  // Init runs on construction and Close on destruction; callers also call Close and Done
  // explicitly.
  Init();
}

TAcctDocPrintJob::~TAcctDocPrintJob() { Close(); }

// Only missing sources are created and owned; files passed in by the caller are only borrowed and
// never closed here.
bool TAcctDocPrintJob::OpenSources() {
  if (!Headers) {
    ownHeaders_ = std::make_unique<TAcctDocHeaderFile>();
    ownHeaders_->Init(2, 0);
    // A null pointer after FreeFailedFile counts as an open failure; a header file created earlier
    // stays owned until Close.
    FreeFailedFile(ownHeaders_);
    if (!ownHeaders_) return false;
    Headers = ownHeaders_.get();
  }
  if (!Lines) {
    ownLines_ = std::make_unique<TAcctDocLineFile>();
    ownLines_->Init(2, 0);
    FreeFailedFile(ownLines_);
    if (!ownLines_) return false;
    Lines = ownLines_.get();
  }
  return true;
}

void TAcctDocPrintJob::CloseOwnSources() {
  // Only pointers that refer to the job's own files are cleared, so borrowed files stay in place.
  if (ownHeaders_) Headers = nullptr;
  if (ownLines_) Lines = nullptr;
  ownHeaders_.reset();
  ownLines_.reset();
}

bool TAcctDocPrintJob::SameDocument(std::string_view a, std::string_view b) const {
  // Compares only the first KeyLength() characters; a string shorter than that never matches.
  const std::size_t n = KeyLength();
  return a.size() >= n && b.size() >= n && a.substr(0, n) == b.substr(0, n);
}

bool TAcctDocPrintJob::Open() {
  if (!OpenSources()) return false;
  if (!Notes) {
    // Without a caller-supplied notes file one is opened with kind 5 and owned by the job.
    ownNotes_ = OpenNotesFile(5);
    if (!ownNotes_) return false;
    Notes = ownNotes_.get();
  }
  addresses_ = std::make_unique<tExtAdresy>();
  // When the path is refused, Init is skipped; both that and a failed Init release the address
  // file and fail Open.
  if (!addresses_->PathRefused) addresses_->Init(2, 0);
  if (addresses_->PathRefused || !addresses_->Ok) {
    addresses_->Done();
    addresses_.reset();
    return false;
  }
  OwnAddress = TOwnAddressRecord{};
  // If no own address is found, only the firm name and address come from the module data; city,
  // postcode and country stay empty.
  if (!FindOwnAddressOfKind(false, OwnAddress)) {
    OwnAddress = TOwnAddressRecord{};
    OwnAddress.NAZ_FIRM[0] = ModuleDataRecord.NazevFirmy;
    OwnAddress.ADR_FIRM = ModuleDataRecord.AdresaFirmy;
  }
  if (!CreateJobWorkFile(*this, "", static_cast<std::int32_t>(sizeof(tVetaOpisUD_Dunel)),
                         DescribeAcctDocPrintFields, AcctDocPrintKey, 20))
    return false;
  // Row numbering restarts for each Open, so every row written afterwards gets a distinct order.
  RowCount = 0;
  return true;
}

void TAcctDocPrintJob::Close() {
  CloseOwnSources();
  if (ownNotes_) Notes = nullptr;
  ownNotes_.reset();
  if (addresses_) addresses_->Done();
  addresses_.reset();
}

void TAcctDocPrintJob::WriteRow(tVetaOpisUD_Dunel& row) {
  // The first row gets 1; this number completes the work-file key.
  row.Poradi = ++RowCount;
  LinesFile->AddRecord(&row);
}

void TAcctDocPrintJob::WriteNotes(tVetaOpisUD_Dunel& row, std::string_view key, std::int32_t line) {
  for (const Str& text : NoteLines(Notes, Str("D") + key, line)) {
    row.POZN = text.view();
    WriteRow(row);
  }
  // Cleared so that the next line's row does not carry the last note.
  row.POZN.clear();
}

void TAcctDocPrintJob::FindPartner(tVetaOpisUD_Dunel& row, bool& partnerFound) {
  partnerFound = false;
  // The address code comes from the order field or from the subject match code, depending on
  // PartnerFromOrder.
  const std::string_view code =
      PartnerFromOrder() ? row.UH.ZAKAZKA.view() : row.UH.SUBJEKT_DD_MATCH_CODE.view();
  tVetaExtAdresa a{};
  // A blank code, a missing address file or an unknown code leaves partnerFound false and the row
  // unchanged.
  if (Blank(code) || !addresses_ || !FindExternalAddressIn(TrimView(code), addresses_.get(), a)) return;
  partnerFound = true;
  row.EAICO = a.ICO;
  row.EANAZ_FIRM4 = a.NAZ_FIRM4;
  row.EAStat = a.Stat;
  // Recipient lines are cut to 20 characters; the fourth comes from PRIJEM4.
  for (int i = 0; i < 3; ++i) row.EAPRIJEM[i] = a.PRIJEM[i].view().substr(0, 20);
  row.EAPRIJEM[3] = a.PRIJEM4.view().substr(0, 20);
  row.EAKON_PRIJM[0] = a.KON_PRIJM1;
  row.EAKON_PRIJM[1] = a.KON_PRIJM2;
  row.EAKON_PRIJM[2] = a.KON_PRIJM3;
  row.EAObalka = a.Obalka;
  row.EASKUP_DIC_FIRM = a.SKUP_DIC_FIRM;
  // With an order-based partner, the found address also replaces the subject address in the row's
  // header.
  if (PartnerFromOrder()) CopyAddressToHeader(a, row.UH);
}

// Takes the address of the first non-VAT line of input kind 1 or 2 (issued invoice) or 3 or 4
// (received invoice) whose invoice header reads, then stops.
void TAcctDocPrintJob::TakeInvoicePartner(tVetaOpisUD_Dunel& row, std::string_view key) {
  Str lineKey = key;
  std::int32_t recNo = 0;
  for (bool found = Lines->SearchKey(1, recNo, lineKey); found && SameDocument(lineKey.view(), key);
       found = Lines->NextKey(1, recNo, lineKey)) {
    TAcctDocLineRec l{};
    if (!Lines->GetRec(recNo, &l) || l.TYP_DPH != 0) continue;
    if (l.DRUH_VSTUPU == 1 || l.DRUH_VSTUPU == 2) {
      TIssuedInvoiceHeaderRec invoice{};
      if (ReadIssuedInvoiceHeader(l.KLICVSTUPU.view(), nullptr, invoice)) {
        CopyAddressToHeader(invoice, row.UH);
        return;
      }
    } else if (l.DRUH_VSTUPU == 3 || l.DRUH_VSTUPU == 4) {
      TReceivedInvoiceHeaderRec invoice{};
      if (ReadReceivedInvoiceHeader(l.KLICVSTUPU.view(), nullptr, invoice)) {
        CopyAddressToHeader(invoice, row.UH);
        return;
      }
    }
  }
}

void TAcctDocPrintJob::FillLine(tVetaOpisUD_Dunel& row, const TAcctDocLineRec& l) {
  // The same row is reused for every line, so each derived field is reset here; otherwise one
  // line's invoice or VAT data would carry into the next.
  row.UR = l;
  row.CO = 0;
  row.Fa = false;
  row.CelkemFa = 0;
  row.NezaplacenoFa = 0;
  row.MenaFa.clear();
  row.Splatnost.clear();
  row.PasmoDPH = 0;
  row.SazbaDPH = 0;
  row.Rozvrh = tVetaRozvrh{};
  GetAccount(l.SU, l.AE, row.Rozvrh);
  // A VAT line gets CO 1 and its band order; bands 1 to 3 also get the rate, or 99 when no rates
  // are valid. VAT lines never get invoice data.
  if (l.TYP_DPH != 0) {
    row.CO = 1;
    std::uint8_t band = 0;
    if (BandOfLine(l, band)) {
      row.PasmoDPH = VatBandOrder(band);
      if (band >= 1 && band <= 3) {
        double rate = 0;
        row.SazbaDPH = RateOn(row.UH.DATUM_DPH.view(), band, rate) ? rate : 99.0;
      }
    }
    return;
  }
  // CO by input kind: 1 and 2 give 3, 3 and 4 give 4, 12 gives 5, 13 gives 6, and any other kind
  // leaves 0.
  switch (l.DRUH_VSTUPU) {
    case 1:
    case 2:
      row.CO = 3;
      break;
    case 3:
    case 4:
      row.CO = 4;
      break;
    case 12:
      row.CO = 5;
      break;
    case 13:
      row.CO = 6;
      break;
    default:
      break;
  }
  const std::uint8_t input = l.DRUH_VSTUPU;
  // Kinds 12 and 13 also read an issued or received invoice, although their CO differs from kinds
  // 1 to 4.
  if (input == 1 || input == 2 || input == 12) {
    TIssuedInvoiceHeaderRec invoice{};
    if (ReadIssuedInvoiceHeader(l.KLICVSTUPU.view(), nullptr, invoice)) {
      row.Fa = true;
      row.CelkemFa = invoice.CastkaCelkem;
      row.NezaplacenoFa = invoice.NezaplacenaCastka;
      row.MenaFa = invoice.NazevMeny;
      // DOPLNEK_CHAR gives how many instalments to scan for the due date.
      row.Splatnost = DueDate(invoice, invoice.DatumSplatnosti.view(), l.DOPLNEK_CHAR).view();
    }
  } else if (input == 3 || input == 4 || input == 13) {
    TReceivedInvoiceHeaderRec invoice{};
    if (ReadReceivedInvoiceHeader(l.KLICVSTUPU.view(), nullptr, invoice)) {
      row.Fa = true;
      row.CelkemFa = invoice.CASTKA_CELKEM;
      row.NezaplacenoFa = invoice.CASTKA_NEZAPL;
      row.MenaFa = invoice.NAZEV_MENY;
      row.Splatnost = DueDate(invoice, invoice.DATUM_SPLATNOSTI.view(), l.DOPLNEK_CHAR).view();
    }
  }
}

void TAcctDocPrintJob::Fill(std::string_view key) {
  // LinesFile is the work file Open created; without it, or without sources, nothing is written.
  if (!Headers || !Lines || !LinesFile) return;
  tVetaOpisUD_Dunel row{};
  std::int32_t recNo = 0;
  Headers->ClearKey(1);
  // A missing or unreadable header shows a message with the flag digit removed and writes no rows.
  if (!Headers->FindKey(1, recNo, key) || !Headers->GetRec(recNo, &row.UH)) {
    ShowInfoMessage("Doklad "_w + FormatDocIdentByMask(IdentOfKey(key, KeyLength()).view(), "*") +
                    " neexistuje.");
    return;
  }
  bool partnerFound = false;
  FindPartner(row, partnerFound);
  // The own address is copied into the row and so repeats in every row of the document.
  for (int i = 0; i < 3; ++i) row.VANAZ_FIRM[i] = OwnAddress.NAZ_FIRM[i];
  row.VAADR_FIRM = OwnAddress.ADR_FIRM;
  row.VAMESTO_FIRM = OwnAddress.MESTO_FIRM;
  row.VAPSC_FIRM = OwnAddress.PSC_FIRM;
  row.VASTAT_FIRM = OwnAddress.STAT_FIRM;
  const bool noSubject = Blank(row.UH.SUBJEKT_DD_NAZ_FIRM[0].view());
  // With an order-based partner, an empty subject name alone triggers the invoice lookup;
  // otherwise the VAT date must be empty as well.
  if (PartnerFromOrder() ? noSubject : noSubject && Blank(row.UH.DATUM_DPH.view()))
    TakeInvoicePartner(row, key);

  // Rows come out as header notes first, then each line followed by its own notes.
  WriteNotes(row, key, 0);
  // Closed at the end only when this call reports that it opened the chart.
  const bool chartOpened = OpenChartOfAccounts();
  Str lineKey = key;
  std::int32_t lineNo = 0;
  for (bool found = Lines->SearchKey(1, lineNo, lineKey); found && SameDocument(lineKey.view(), key);
       found = Lines->NextKey(1, lineNo, lineKey)) {
    TAcctDocLineRec l{};
    // An unreadable line ends the document's rows.
    if (!Lines->GetRec(lineNo, &l)) break;
    FillLine(row, l);
    WriteRow(row);
    WriteNotes(row, key, l.RADEK);
  }
  if (chartOpened) CloseChartOfAccounts();
}

// ---------------------------------------------------------------------------
// The entries

tAcctDocJobRunner SetAcctDocJobRunner(tAcctDocJobRunner runner) {
  // Swaps in the new runner and returns the old one, so a caller can restore it later.
  tAcctDocJobRunner previous = std::move(Runner());
  Runner() = std::move(runner);
  return previous;
}

Str AcctDocTemplatePath(std::string_view templateName) {
  return Str(ProgramInstallRecord.CA_T_Cesta) + TrimStr(templateName);
}

bool RunAcctDocJob(TPrintJob& job, std::string_view templateName, std::string_view caption) {
  const Str path = AcctDocTemplatePath(templateName);
  // An installed runner replaces the job's own Run with the same template path and caption.
  if (Runner()) return Runner()(job, path, caption);
  return job.Run(path, caption, "");
}

void PrintAcctDocWithTemplate(std::string_view identification, std::uint8_t flag,
                              std::string_view templateName, tSoubor* headers, tSoubor* lines,
                              tSoubor* notes) {
  // Close and Done run whether or not Open succeeded.
  TAcctDocPrintJob job(headers, lines, notes);
  if (job.Open()) {
    TAcctDocHeaderRec probe{};
    probe.PRIZNAK = flag;
    probe.IDENTIFIKACE = identification.substr(0, kIdentLength);
    // The header file builds the search key from the flag and the identification, cut to 15
    // characters.
    job.Fill(job.Headers->BuildKey(1, &probe));
    // The template is run only when the work file exists.
    if (job.LinesFile) RunAcctDocJob(job, templateName, kTemplateCaption);
  }
  job.Close();
  job.Done();
}

void PrintAcctDocsWithTemplate(tSoubor* selection, std::uint8_t mode, std::string_view templateName,
                               tSoubor* headers, tSoubor* lines, tSoubor* notes, Str& tableName) {
  tableName.clear();
  // The table name is cleared first, so an empty selection or a failed write leaves it empty.
  if (!selection || selection->UsedRecs() <= 0) return;
  TAcctDocPrintJob job(headers, lines, notes);
  if (job.Open()) {
    selection->ClearKey(1);
    std::int32_t recNo = 0;
    Str key;
    while (selection->NextKey(1, recNo, key)) {
      TSelectionRec s;
      // Documents are filled in the selection's key order, each key with its trailing blanks
      // trimmed.
      if (selection->GetRec(recNo, &s)) job.Fill(TrimRightStr(s.KlicSel));
    }
    // Modes 1 and 3 render the template; any other mode writes the rows to a table file and
    // returns its name.
    if (mode == 1 || mode == 3) {
      RunAcctDocJob(job, templateName, kTemplateCaption);
    } else {
      Str base;
      if (WriteTableFile(*job.LinesFile, base)) tableName = base;
    }
  }
  job.Close();
  job.Done();
}

// Both flags give 2, only the first 4, only the second 8, and neither 0x10.
std::uint16_t AcctDocPrintMode(bool first, bool second) {
  if (first && second) return 2;
  if (first) return 4;
  if (second) return 8;
  return 0x10;
}

namespace {

// The documents of one form: a template collects them into one table; a text
// form prints each on its own page of the listing (created on first use).
void PrintWithTitle(TAcctDocFormFile& forms, const std::vector<str20>& keys, const Str& title,
                    std::string_view listingTitle, std::unique_ptr<TTextListing>& listing, bool& pageUsed,
                    tSoubor* headers, tSoubor* lines, tSoubor* notes) {
  // An empty key list or a blank form title prints nothing.
  if (keys.empty() || TrimStr(title).empty()) return;
  // A template title sends the keys through a temporary selection whose order and hash are both
  // the key's position; mode 3 makes the template run.
  if (IsPtsFileName(TrimView(title))) {
    std::unique_ptr<TSelectionFile> selection = TSelectionFile::Create();
    if (!selection) return;
    std::int32_t order = 0;
    for (const str20& key : keys) {
      TSelectionRec s;
      s.Poradi = ++order;
      s.Hash = order;
      s.KlicSel = key.view();
      selection->AddRecord(&s);
    }
    Str tableName;
    PrintAcctDocsWithTemplate(selection.get(), 3, title, headers, lines, notes, tableName);
    return;
  }
  // The listing is created on first use and shared through the reference, so both key lists print
  // into one listing.
  if (!listing) {
    listing = NewTextListing();
    if (!listing) return;
    listing->InitFields();
    listing->Title1 = listingTitle;
    listing->ProgressCaption = listingTitle;
  }
  for (const str20& key : keys) {
    // pageUsed starts a new page before every document except the first one printed into the
    // listing.
    if (pageUsed) listing->NewPage();
    pageUsed = true;
    TScriptRunner runner;
    runner.Init(&forms, key.view());
    runner.Lines.emplace_back("UCTO [" + TrimStr(title) + "] " + key);
    runner.RunInto(listing.get());
  }
}

}  // namespace

void PrintAcctDocuments(const tAcctDocPrintSet& set, tSoubor* headers, tSoubor* lines, tSoubor* notes) {
  TAcctDocFormFile forms;
  if (!forms.Init(headers, lines, nullptr, dynamic_cast<tNotesFile*>(notes))) {
    forms.Done();
    return;
  }
  // A single document, not after saving and without tax documents, gets the interactive chooser; a
  // false result with a Windows form name prints that template.
  if (!set.AfterSave && set.Documents.size() == 1 && set.TaxDocuments.empty()) {
    const str20& key = set.Documents.front();
    if (!forms.ChooseForm(" Vyberte formulář pro tisk účetního dokladu "_w, kAcctDocFormType, key.view(),
                          set.PrintMode) &&
        !forms.WindowsFormName.empty()) {
      // The flag is the key's first digit, e.g. '3' gives 3; an empty key gives 0.
      const std::uint8_t flag = static_cast<std::uint8_t>(key.empty() ? 0 : key[0] - '0');
      PrintAcctDocWithTemplate(IdentOfKey(key.view(), 16).view(), flag, forms.WindowsFormName, headers, lines,
                               notes);
    }
    forms.Done();
    return;
  }
  Str documentTitle, taxTitle;
  // After saving, ordinary documents are skipped and only tax documents are printed.
  if (!set.AfterSave && !set.Documents.empty())
    forms.GetFormTitle(" Vyberte formulář pro tisk účetních dokladů "_w, kAcctDocFormType, documentTitle,
                       set.PrintMode);
  if (!set.TaxDocuments.empty())
    forms.GetFormTitle(" Vyberte formulář pro tisk daňových dokladů k úhradám záloh "_w, kAcctDocFormType,
                       taxTitle, kAdvanceTaxDocumentKind);
  const std::string_view listingTitle = set.AfterSave
                                            ? " Opis daňových účetních dokladů k přijatým platbám záloh"_w
                                            : " Opis účetních dokladů"_w;
  std::unique_ptr<TTextListing> listing;
  bool pageUsed = false;
  if (!set.AfterSave)
    PrintWithTitle(forms, set.Documents, documentTitle, listingTitle, listing, pageUsed, headers, lines,
                   notes);
  PrintWithTitle(forms, set.TaxDocuments, taxTitle, listingTitle, listing, pageUsed, headers, lines, notes);
  forms.Done();
  // Without a listing there is nothing more to show; templates, if any, were already run.
  if (!listing) return;
  const Str yes = PadRight("A N O", 25);
  // An answer of 1 condenses the listing so that several documents share a page.
  if (Ui().AskDecision("Zobrazit více dokladů na jedné straně ?"_w,
                       {std::string(yes.view()), std::string("<Esc>ne, každý doklad na novou stranu"_w)},
                       1) == 1)
    listing->Condense();
  listing->CloseFile();
  listing->ReleaseResources();
  // The listing is printed unless it was stopped.
  if (!listing->Stopped) listing->Print();
}

}  // namespace qir
