/*
 * Imports a bank statement file. A table maps each format identifier to the reader of its bank,
 * and the chosen reader fills the header and line work files. A browser over the headers then lets
 * the user choose one statement, whose account and number go on to the document step. Readers take
 * different arguments, so small templates adapt each one to a single calling form, which the table
 * stores with the reader's name and its kind of extra argument. RunStatementImport holds the
 * parameter block and both work files in a tStatementRun, whose destructor erases them on every
 * return path.
 */
#include "bank/workflow/b_Vstup.h"

#include <new>
#include <string>

#include "bank/formats/B__CNB.h"
#include "bank/formats/B__COB.h"
#include "bank/formats/B__COB2.h"
#include "bank/formats/B__COMM.h"
#include "bank/formats/B__COMM2.h"
#include "bank/formats/B__CRED.h"
#include "bank/formats/B__CSAS.h"
#include "bank/formats/B__CSAS2.h"
#include "bank/formats/B__CITI.h"
#include "bank/formats/B__CITI2.h"
#include "bank/formats/B__CSAS3.h"
#include "bank/formats/B__HVB2.h"
#include "bank/formats/B__HVB4.h"
#include "bank/formats/B__HVB5.h"
#include "bank/formats/B__ING.h"
#include "bank/formats/B__IPB.h"
#include "bank/formats/B__KB.h"
#include "bank/formats/B__KB2.h"
#include "bank/formats/B__KB5.h"
#include "bank/formats/B__OberMC.h"
#include "bank/formats/B__HANA.h"
#include "bank/formats/B__RAIF2.h"
#include "bank/formats/B__RAIF3.h"
#include "bank/formats/B__RAIFF.h"
#include "bank/formats/B__SG.h"
#include "bank/formats/B__UNION.h"
#include "bank/formats/B__VEREB.h"
#include "bank/formats/B__VOLK4.h"
#include "bank/formats/B__VOLKS.h"
#include "bank/formats/B__eBank.h"
#include "bank/workflow/StatementDocument.h"
#include "bank/workflow/b_Vybery.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "shell/a_QirCfg.h"
#include "ui/ModalRun.h"
#include "ui/Screen.h"

namespace qir {

namespace {

// Second line of each error message shown here, under the reason.
constexpr std::string_view kFunctionEnds = "Funkce končí."_w;
// Window number under which the statement list is initialised.
constexpr std::uint16_t kStatementListWindow = 61;

// The readers under one calling form.
template <auto Reader>
bool Plain(TStatementHeaderFile& h, TStatementLineFile& l, const TBankParamBlock& b, std::string_view, bool) {
  // For readers that take neither the bank code nor the print flag; both are dropped here.
  return Reader(h, l, b);
}
// Passes the bank code (the first four characters of the identifier) as the reader's fourth
// argument and drops the print flag.
template <auto Reader>
bool WithCode(TStatementHeaderFile& h, TStatementLineFile& l, const TBankParamBlock& b, std::string_view code,
              bool) {
  return Reader(h, l, b, code);
}
// Passes only the print flag and drops the bank code.
template <auto Reader>
bool WithPrintFlag(TStatementHeaderFile& h, TStatementLineFile& l, const TBankParamBlock& b, std::string_view,
                   bool printOnly) {
  return Reader(h, l, b, printOnly);
}

// Each macro gives the last three fields of a row: the reader's name as text, the kind of extra
// argument, and the adapter instantiated for that reader.
#define QIR_PLAIN(f) #f, tReaderExtra::None, &Plain < f>
#define QIR_CODE(f) #f, tReaderExtra::BankCode, &WithCode < f>
#define QIR_PRINT(f) #f, tReaderExtra::PrintFlag, &WithPrintFlag < f>

// Identifiers of "3500" once went to a GPC reader and then to an MT940
// reader, both into the same work files, and only the second result
// counted. The MT940 reader, whose result always decided, serves them alone.
const std::vector<tStatementReaderRow> kReaders = {
    {4, "5100", false, QIR_CODE(ReadStatementGpcIpb)},
    {6, "0100/0", false, QIR_CODE(ReadStatementGpcKb)},
    {4, "3500", false, QIR_PLAIN(ReadStatementMt940Ing)},
    {6, "0100/3", false, QIR_PRINT(ReadStatementDirectKb2)},
    {6, "0100/5", false, QIR_CODE(ReadStatementMt940Kb5)},
    {4, "2200", false, QIR_PLAIN(ReadStatementFixedHana)},
    {6, "0300/3", false, QIR_CODE(ReadStatementMt940Cob2)},
    {6, "0300/4", false, QIR_CODE(ReadStatementGpcIpb)},
    {4, "0300", true, QIR_PLAIN(ReadStatementKvCob)},
    {6, "7500/4", false, QIR_CODE(ReadStatementGpcIpb)},
    {4, "7500", true, QIR_CODE(ReadStatementMt940Cob2)},
    {6, "0600/0", false, QIR_CODE(ReadStatementGpcKb)},
    {6, "0600/3", false, QIR_CODE(ReadStatementMt940Cob2)},
    {4, "0710", false, QIR_PRINT(ReadStatementFv5Cnb)},
    {4, "2010", false, QIR_CODE(ReadStatementGpcIpb)},
    {4, "3800", false, QIR_PLAIN(ReadStatementTextVereb)},
    {4, "1900", false, QIR_PLAIN(ReadStatementRecordsSg)},
    {6, "2700/3", false, QIR_PLAIN(ReadStatementMt940Hvb2)},
    {6, "2700/4", false, QIR_PLAIN(ReadStatementMt940Hvb4)},
    {6, "2700/0", false, QIR_CODE(ReadStatementMt940Cred)},
    {6, "2700/5", false, QIR_PLAIN(ReadStatementMt940Hvb5)},
    {4, "8080", false, QIR_CODE(ReadStatementMt940Cred)},
    {4, "3400", false, QIR_PLAIN(ReadStatementGpcUnion)},
    {6, "5500/3", false, QIR_PLAIN(ReadStatementMt940Raif2)},
    {6, "5500/0", false, QIR_PLAIN(ReadStatementMt940Raiff)},
    {6, "5500/4", false, QIR_CODE(ReadStatementColumnsRaif3)},
    {6, "5500/7", false, QIR_CODE(ReadStatementGpcEbank)},
    {4, "6000", false, QIR_CODE(ReadStatementGpcIpb)},
    {6, "2600/3", false, QIR_PLAIN(ReadStatementCsvCiti2)},
    {4, "2600", true, QIR_PLAIN(ReadStatementCsvCiti)},
    {6, "6200/0", false, QIR_PLAIN(ReadStatementMt940Comm)},
    {6, "6200/3", false, QIR_CODE(ReadStatementColumnsRaif3)},
    {6, "6200/5", false, QIR_CODE(ReadStatementMt940Comm2)},
    {7, "0800/9S", false, QIR_PLAIN(ReadStatementCsvCsas9S)},
    {7, "0800/9G", false, QIR_PLAIN(ReadStatementCsvCsas9G)},
    {6, "0800/0", false, QIR_PLAIN(ReadStatementGpcCsas)},
    {6, "0800/3", false, QIR_PLAIN(ReadStatementMt940Csas3)},
    {6, "6800/3", false, QIR_CODE(ReadStatementColumnsRaif3)},
    {6, "6800/0", false, QIR_PLAIN(ReadStatementMt940Volks)},
    {6, "6800/4", false, QIR_CODE(ReadStatementMt940Volk4)},
    {6, "6800/7", false, QIR_CODE(ReadStatementGpcKb)},
    {4, "3100", false, QIR_CODE(ReadStatementMt940Volk4)},
    {4, "7940", false, QIR_CODE(ReadStatementGpcIpb)},
    {6, "8040/0", false, QIR_CODE(ReadStatementColumnsRaif3)},
    {6, "8040/4", false, QIR_CODE(ReadStatementMt940OberMc)},
};

#undef QIR_PLAIN
#undef QIR_CODE
#undef QIR_PRINT

// True when formatId has at least Length characters and begins with Identifier. For example,
// "7500/9" matches the row "7500" but not "7500/4", and a bare "0800" matches no row of "0800/0".
bool Matches(const tStatementReaderRow& row, std::string_view formatId) {
  return formatId.size() >= row.Length && formatId.substr(0, row.Length) == row.Identifier;
}

// The own rows of a bank code's variants (6 or 7 characters) that match.
bool VariantRowMatches(std::string_view formatId) {
  // Rows of length 4 are skipped, so a row marked OtherVariants never rules itself out.
  for (const tStatementReaderRow& row : kReaders)
    if (row.Length > 4 && Matches(row, formatId)) return true;
  return false;
}

// Creates a work file and locks it for the run; false when the file layer
// refused (it has reported why).
bool CreateWorkFile(tSoubor& file) { return file.Init(3, 0) && file.Lock(0); }

}  // namespace

// Read-only access to the table, in the order the rows are tested.
const std::vector<tStatementReaderRow>& StatementReaders() { return kReaders; }

// The first matching row in table order wins, so "2600/3" stops at its own row, which comes before
// the "2600" row. A row marked OtherVariants is passed over whenever any variant row matches,
// wherever that row stands: "7500/4" never goes to the "7500" row, but "7500/9" does. An
// identifier no row matches, such as "0100/9", gives nullptr.
const tStatementReaderRow* FindStatementReader(std::string_view formatId) {
  for (const tStatementReaderRow& row : kReaders) {
    if (!Matches(row, formatId)) continue;
    if (row.OtherVariants && VariantRowMatches(formatId)) continue;
    return &row;
  }
  return nullptr;
}

bool DispatchStatementReader(std::string_view formatId, const TBankParamBlock& block,
                             TStatementHeaderFile& headers, TStatementLineFile& lines, ShortStr<18>& account,
                             std::uint16_t& statementNo, bool printOnly) {
  // Cleared first, so every false return leaves an empty account and statement number 0.
  account.clear();
  statementNo = 0;
  // Both files are created and locked before any reader runs. When the headers fail, the
  // short-circuit leaves lines uncreated.
  if (!CreateWorkFile(headers) || !CreateWorkFile(lines)) return false;

  const tStatementReaderRow* row = FindStatementReader(formatId);
  if (!row) {
    Str text = "Není algoritmus pro zpracování vstupu "_w;
    text += TrimStr(formatId);  // a six-character identifier comes with a blank
    text += ".";
    Ui().ShowMessage(MessageKind::Error, text, kFunctionEnds);
    return false;
  }
  // Every reader gets the first four characters of formatId as its bank code, whatever its adapter
  // forwards. A false result ends here without a further message.
  if (!row->Read(headers, lines, block, formatId.substr(0, 4), printOnly)) return false;
  // A reader can succeed and still add no statement; that case is reported as a bank file without
  // statements.
  if (headers.UsedRecs() <= 0) {
    Ui().ShowMessage(MessageKind::Error, "Vstupní soubor z banky neobsahuje jediný bankovní výpis."_w,
                     kFunctionEnds);
    return false;
  }

  tVyberVypis list(headers, MainForm());
  // Done releases the browser even when Init fails.
  if (!list.Init(130, 0, "VÝBĚR bankovního výpisu"_w, kStatementListHeader, "B", kStatementListWindow)) {
    list.Done();
    return false;
  }
  // Both conditions are needed: ChosenRecNo stays 0 unless ZpracujRadek ran for a row.
  const bool chosen = list.Execute() == mrOk && list.ChosenRecNo > 0;
  list.Done();
  if (!chosen) return false;
  TStatementHeaderRec header{};
  // The chosen header is read back by its record number to give the account and statement number.
  if (!headers.GetRec(list.ChosenRecNo, &header)) return false;
  account = header.CISLO_UCTU;
  statementNo = header.CISLO_VYPISU;
  return true;
}

// The parameter block is released first, then both work files are erased. This runs on every
// return from RunStatementImport.
tStatementRun::~tStatementRun() {
  block.reset();
  headers.DeleteFile();
  lines.DeleteFile();
}

void RunStatementImport() {
  // Read at each import, so a changed setting applies from the next run.
  InvoiceSelectionMode = ConfigSwitchOn("BANKA_SELEKCE_FAKTUR");
  tStatementRun run;
  Str formatId;
  // StartBankRun supplies the format identifier and fills run.block. A false answer ends the run
  // before anything is read.
  if (!StartBankRun("Vstup bankovních výpisů"_w, formatId, run.block)) return;
  ShortStr<18> account;
  std::uint16_t statementNo = 0;
  if (!DispatchStatementReader(formatId, *run.block, run.headers, run.lines, account, statementNo, false))
    return;
  // The same four characters the reader got as its bank code.
  const std::string_view bankCode = formatId.view().substr(0, 4);
  // A step set by a test replaces the document build entirely, and the return skips
  // BuildStatementDocument.
  if (StatementDocumentStep) {
    StatementDocumentStep(run.headers, run.lines, account, bankCode, statementNo, *run.block);
    return;
  }
  BuildStatementDocument(run.headers, run.lines, account, bankCode, statementNo, *run.block);
}

// ---------------------------------------------------------------------------
// The statement list

tVyberVypis::tVyberVypis(TStatementHeaderFile& headers, QWidget* parent)
    : TBrowser(parent), headers_(headers) {}

// No file is opened here: the list works on the caller's header work file, which is already filled
// and locked.
bool tVyberVypis::OpenFile() {
  DataFile = &headers_;
  return true;
}

// Records and record numbers each get BufferRows + 1 slots. On bad_alloc the user is told, and the
// list does not start.
bool tVyberVypis::SetLength_BufferOfRecord_BufferOfHash() {
  try {
    BufferOfRecord.assign(static_cast<std::size_t>(BufferRows) + 1, TStatementHeaderRec{});
    BufferOfHash.assign(static_cast<std::size_t>(BufferRows) + 1, 0);
  } catch (const std::bad_alloc&) {
    ShowErrorMessage(Str("Problém při inicializaci bufferu údajů.\r\r"_w) + "VÝBĚR bankovního výpisu"_w);
    return false;
  }
  return true;
}

// Slot n gets the record at CurrentRecNo, and the same slot of BufferOfHash gets its record
// number, which ZpracujRadek later returns.
void tVyberVypis::LoadRow(int n) {
  DataFile->GetRec(CurrentRecNo, &BufferOfRecord[static_cast<std::size_t>(n)]);
  BufferOfHash[static_cast<std::size_t>(n)] = CurrentRecNo;
}

// Record and record number move together, so a slot's number always belongs to the record shown in
// it.
void tVyberVypis::CopyRow(int from, int to) {
  BufferOfRecord[static_cast<std::size_t>(to)] = BufferOfRecord[static_cast<std::size_t>(from)];
  BufferOfHash[static_cast<std::size_t>(to)] = BufferOfHash[static_cast<std::size_t>(from)];
}

void tVyberVypis::FormatLine(int row, Str& line) {
  line = StatementListLine(BufferOfRecord[static_cast<std::size_t>(row)]);
}

void tVyberVypis::KeyOfRow(int row, Str& key) {
  key = StatementHeaderKey(BufferOfRecord[static_cast<std::size_t>(row)]);
}

void tVyberVypis::ZpracujRadek(int row, Str& key, std::int32_t& recNo) {
  key.clear();  // the row is chosen
  // The number is taken from the row's slot, not from the browser's current position, so it is the
  // statement shown in that row; DispatchStatementReader reads the header back by it.
  recNo = BufferOfHash[static_cast<std::size_t>(row)];
  ChosenRecNo = recNo;
}

// Fixed-width row under kStatementListHeader: statement number and item count, account and bank
// code, date and closing balance, opening balance and date of the last balance, then debit and
// credit turnovers. Amounts take 14 characters with 2 decimals.
Str StatementListLine(const TStatementHeaderRec& h) {
  const auto amount = [](double value) { return FormatAmount(14, 2, value); };
  return " " + WordToStrZ(h.CISLO_VYPISU, 4) + "/" + WordToStrZ(h.POCET_POLOZEK, 4) + " " +
         PadLeft(h.CISLO_UCTU, 18) + "/" + WordToStrZ(h.SMER_KOD_UCTU, 4) + " " + h.DATUM_VYPISU + "/" +
         amount(h.KON_ZUSTATEK) + " " + amount(h.POC_ZUSTATEK) + "/" + h.DATUM_POSL_ZUST + " " +
         amount(h.OBR_DEBET) + " " + amount(h.OBR_KREDIT) + " ";
}

}  // namespace qir
