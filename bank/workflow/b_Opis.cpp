/*
 * Prints one bank statement through a print form of type 10 that the user chooses, reading the
 * work files and posting nothing. PrintStatement finds the header by its key and the first item at
 * or after the statement's account and number, then hands control to the report engine's Execute.
 * The engine calls BeforeReport for the header acronyms and then NextRecord for each record line.
 * Each NextRecord call fills the item acronyms and reads the next item ahead. IsEnd ends the data
 * once that read-ahead item is missing or belongs to another account or statement.
 */
#include "bank/workflow/b_Opis.h"

#include <string>
#include <typeinfo>

#include "bank/workflow/b_Vstup.h"
#include "bank/workflow/b_Vybery.h"
#include "base/Cp1250.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "records/NoteRecords.h"

namespace qir {
namespace {

// The acronym of a page-completion switch-off and the section's end lines.
constexpr std::string_view kWholePage = "CELASTRANA";
// The ".SPEC" section ends at either of these lines, compared after trimming.
constexpr std::string_view kSectionEnd = ".KONEC";
constexpr std::string_view kFormEnd = ".KONECFORMULARE";

// Every printed amount is 14 characters wide with 2 decimals, so the debit and credit columns line
// up.
Str Amount(double value) { return FormatAmount(14, 2, value); }

// The account with blanks trimmed, a slash, then the bank code zero-padded to 4 digits:
// "123456789" and 800 give "123456789/0800".
Str AccountWithBank(std::string_view account, std::uint16_t bank) {
  return TrimStr(account) + "/" + WordToStrZ(bank, 4);
}

}  // namespace

// The account padded to 18 characters, followed by the 4-digit number. Statement 7 of account
// "12345" gives "12345", 13 blanks and "0007", 22 characters in all.
Str StatementPrintKey(std::string_view account, std::uint16_t statementNo) {
  return PadRight(account, 18) + WordToStrZ(statementNo, 4);
}

// ---------------------------------------------------------------------------
// The report output

const std::type_info* TStatementReportOutput::GetTypeZahlaviFile() { return &typeid(TStatementHeaderFile); }

std::int32_t TStatementReportOutput::ReadStatementSpec() {
  // Scanning starts at the ".SPEC" line and stops at the first end line. A line reading CELASTRANA
  // switches off page completion, so the last page is not filled with blank record lines.
  const std::int32_t start = FindSection(".SPEC");
  if (start < 0) return -1;
  const auto& lines = *FormLines;
  for (std::size_t i = static_cast<std::size_t>(start); i < lines.size(); ++i) {
    const std::string_view line = TrimView(lines[i]);
    if (line == kSectionEnd || line == kFormEnd) return 1;
    if (lines[i] == kWholePage) PageEndsWithData = false;
  }
  return static_cast<std::int32_t>(lines.size());
}

void TStatementReportOutput::BeforeReport() {
  const TStatementHeaderRec& h = Header;
  // Filled once, from the header that PrintStatement read; the statement number, item count and
  // bank code are shown as 4 digits.
  SetAcronym("CIS", WordToStrZ(h.CISLO_VYPISU, 4));
  SetAcronym("POL", WordToStrZ(h.POCET_POLOZEK, 4));
  SetAcronym("CISUCTU_VYPIS", h.CISLO_UCTU);
  SetAcronym("SME_VYPIS", WordToStrZ(h.SMER_KOD_UCTU, 4));
  SetAcronym("CISUCTU_SME_VYPIS", AccountWithBank(h.CISLO_UCTU, h.SMER_KOD_UCTU));
  SetAcronym("ZKRNAZEV_VYPIS", h.ZKR_NAZ);
  SetAcronym("POCZUST", Amount(h.POC_ZUSTATEK));
  SetAcronym("DEBET", Amount(h.OBR_DEBET));
  SetAcronym("KREDIT", Amount(h.OBR_KREDIT));
  SetAcronym("KONZUST", Amount(h.KON_ZUSTATEK));
  SetAcronym("DATPZUST", h.DATUM_POSL_ZUST);
  SetAcronym("DATVYPISU", h.DATUM_VYPISU);
}

void TStatementReportOutput::ReadItem(std::int32_t recNo) {
  // A record number of 0 or a failed read leaves no item, which IsEnd treats as the end.
  // LineRecordNo keeps the position that NextRecord continues from.
  haveItem_ = recNo > 0 && LinesFile->GetRec(recNo, &Item);
  LineRecordNo = haveItem_ ? recNo : 0;
}

bool TStatementReportOutput::IsEnd() {
  // Both accounts are padded to 18 before they are compared, so a difference only in trailing
  // blanks does not end the statement.
  return !haveItem_ || PadRight(Item.CISLO_UCTU_1, 18) != PadRight(Header.CISLO_UCTU, 18) ||
         Item.CISLO_VYPISU != Header.CISLO_VYPISU;
}

bool TStatementReportOutput::NextRecord() {
  // Past the data the record lines only fill the page; they show blanks.
  if (IsEnd()) return true;
  const TStatementLineRec& r = Item;
  const Str rad = PadLeft(std::to_string(r.RADEK), 4);
  SetAcronym("RAD", rad);
  SetAcronym("RADT", rad + ".");
  SetAcronym("CISUCTU_DODODB", r.CISLO_UCTU_2);
  SetAcronym("SME_DODODB", WordToStrZ(r.SMER_KOD_UCTU, 4));
  SetAcronym("CISUCTU_SME_DODODB", AccountWithBank(r.CISLO_UCTU_2, r.SMER_KOD_UCTU));
  SetAcronym("ZKRNAZEV_DODODB", r.ZKR_NAZ);
  SetAcronym("DOKLAD", r.CISLO_DOKLADU);
  const Str amount = Amount(r.CASTKA);
  const Str zero = Amount(0);
  constexpr std::string_view six = "      ";
  // Codes 1 and 4 put the amount in DEBET, codes 2 and 5 in KREDIT. DEBETKREDIT20 is 20 characters
  // either way: the 14-wide amount with six blanks on its right for a debit or on its left for a
  // credit.
  switch (r.KOD_UCTOVANI) {
    case 1:
    case 4:
      SetAcronym("DEBET", amount);
      SetAcronym("KREDIT", zero);
      SetAcronym("DEBETKREDIT20", amount + six);
      break;
    case 2:
    case 5:
      SetAcronym("DEBET", zero);
      SetAcronym("KREDIT", amount);
      SetAcronym("DEBETKREDIT20", six + amount);
      break;
    default:
      // Neither side: the previous item's amounts must not show.
      SetAcronym("DEBET", zero);
      SetAcronym("KREDIT", zero);
      SetAcronym("DEBETKREDIT20", std::string(20, ' '));
      break;
  }
  SetAcronym("VARSYM", r.VAR_SYM);
  SetAcronym("KS", r.KONST_SYM);
  SetAcronym("SPECSYM", r.SPECIF_SYM);
  SetAcronym("DATSPLAT", r.DATUM_SPLATN);
  SetAcronym("DATPOL", r.DATUM_POLOZKY);
  // Reads ahead: the key that follows this item's key in index 1 becomes the current item, or
  // there is none at the end of the file. The next IsEnd call therefore already knows whether the
  // statement goes on.
  std::int32_t recNo = LineRecordNo;
  Str key = StatementLineKey(r);
  ReadItem(LinesFile->NextKey(1, recNo, key) ? recNo : 0);
  return true;
}

void TStatementReportOutput::PrintStatement(std::string_view key) {
  // Cleared first, so a missing file or header leaves no item from an earlier statement behind.
  haveItem_ = false;
  if (!HeaderFile || !LinesFile) return;
  std::int32_t recNo = 0;
  if (!HeaderFile->FindKey(1, recNo, key) || !HeaderFile->GetRec(recNo, &Header)) return;
  // The first item at or after the account and number; the items' sort
  // parts follow these in the key.
  Str start = StatementPrintKey(Header.CISLO_UCTU, Header.CISLO_VYPISU);
  std::int32_t lineNo = 0;
  ReadItem(LinesFile->SearchKey(1, lineNo, start) ? lineNo : 0);
  Execute();
}

// ---------------------------------------------------------------------------
// The forms file

void TStatementFormFile::PrintForm(std::string_view rest, const std::vector<Str>& formLines,
                                   const tFormListEntry& entry, TTextListing* listing,
                                   tAcronymCollection* acronyms, std::vector<Str>* scriptLines) {
  // Forms of any other type print nothing here.
  if (entry.Typ != kStatementFormType) return;
  auto* output = new TStatementReportOutput();
  tAkroOpisPtr reader(output);
  output->InitFromFile(HeaderFile, LinesFile, NotesFile, NotesKind(), formLines, listing, acronyms,
                       scriptLines, entry);
  output->Run(rest);
}

// Kind 1 is used only when a notes file is given and it is of kind 1; in every other case,
// including no notes file, kind 5 is used.
std::uint8_t TStatementFormFile::NotesKind() { return NotesFile && NotesFile->Kind == 1 ? 1 : 5; }

void PrintStatementWithForm(TStatementHeaderFile& headers, TStatementLineFile& lines,
                            std::string_view account, std::uint16_t statementNo) {
  TStatementFormFile forms;
  // The form choice opens only after a successful Init, while Done runs in either case.
  if (forms.Init(&headers, &lines, nullptr, nullptr))
    forms.ChooseForm(" Formulář pro tisk bankovního výpisu "_w, kStatementFormType,
                     StatementPrintKey(account, statementNo), 2);
  forms.Done();
}

void RunStatementPrint() {
  tStatementRun run;
  Str formatId;
  // Returns quietly when the start or the statement reader fails; only a statement that was read
  // reaches the form choice.
  if (!StartBankRun("Opis bankovního výpisu"_w, formatId, run.block)) return;
  ShortStr<18> account;
  std::uint16_t statementNo = 0;
  if (!DispatchStatementReader(formatId, *run.block, run.headers, run.lines, account, statementNo, true))
    return;
  PrintStatementWithForm(run.headers, run.lines, account, statementNo);
}

}  // namespace qir
