/*
 * Writes into a freshly made demo installation the records a bank statement needs to end in a
 * saved document. A tDemoState object points the global run state (program install record, data
 * paths, fiscal year, code-list path, chart code) at the demo, and its destructor puts every saved
 * value back, so all writes land in the demo's files. With it in scope, WriteStatementDocumentDemo
 * runs three writers, each opening, writing and closing its own files, and the && chain stops at
 * the first that returns false.
 */
#include "bank/workflow/StatementDemo.h"

#include <algorithm>
#include <iterator>

#include "base/Cp1250.h"
#include "base/DocIdent.h"
#include "base/RunState.h"
#include "codelists/CodeListFrame.h"
#include "codelists/a_FiRozv.h"
#include "invoices/InvoiceFiles.h"
#include "invoices/IssuedInvoices.h"
#include "invoices/ReceivedInvoices.h"
#include "partners/a_FiMaAd.h"
#include "records/InvoiceBookRecords.h"
#include "records/InvoiceRecords.h"
#include "shell/FiscalYear.h"
#include "shell/InstallFiles.h"
#include "shell/InstallRecs.h"

namespace qir {

namespace {

// The run state pointing at the demo while its files are written, and back
// afterwards: its data paths and its fiscal year with the bounds the demo's
// program file defines, so that every key is the one the program gives.
class tDemoState {
 public:
  explicit tDemoState(const tDemoInstallation& made)
      : program_(ProgramInstallRecord),
        yearDir_(FiscalYearDirName),
        year_(CurrentFiscalYear),
        bounds_(FiscalYearBounds),
        codeLists_(CodeListDataPath),
        chart_(ChartOfAccountsCode) {
    // The definitions are saved before anything else, so the destructor can restore them whether
    // or not the demo's program file is read.
    std::copy(std::begin(FiscalYearDef), std::end(FiscalYearDef), std::begin(definitions_));
    tProgramInstallFile file;
    TProgramInstallRecord demo{};
    // Only when the file opens and its record 1 reads are the definitions replaced; otherwise the
    // running installation's definitions stay in force.
    if (file.InitInDir(made.ProgramDir, 1, 0) && file.GetRec(1, &demo)) {
      for (int i = 0; i < kFiscalYearDefCount; ++i) {
        const tFiscalYearInstallBlock& b = demo.OBD[i];
        FiscalYearDef[i] = tFiscalYearDef{b.Cesta, b.PocMes, b.PocRok, b.KoncMes, b.KoncRok};
      }
    }
    file.Done();
    // The bound is inclusive, so kDataPathCount + 1 paths are redirected to the demo data path.
    for (int i = 0; i <= kDataPathCount; ++i) DataPath(ProgramInstallRecord, i) = made.DataPath.view();
    FiscalYearDirName = kDemoFiscalYear;
    // Must follow the FiscalYearDef overwrite above, because the year's index is looked up in
    // those freshly loaded definitions.
    FillFiscalYear(FiscalYearIndexByCode(kDemoFiscalYear));
    CurrentFiscalYear.Dir = kDemoFiscalYear;
    CodeListDataPath = made.DataPath.view();
    ChartOfAccountsCode = "Rozp";
  }
  ~tDemoState() {
    ProgramInstallRecord = program_;
    FiscalYearDirName = yearDir_;
    CurrentFiscalYear = year_;
    FiscalYearBounds = bounds_;
    std::copy(std::begin(definitions_), std::end(definitions_), std::begin(FiscalYearDef));
    CodeListDataPath = codeLists_;
    ChartOfAccountsCode = chart_;
  }

 private:
  // Each field holds the value its global had at construction; the destructor writes them all
  // back.
  TProgramInstallRecord program_;
  str4 yearDir_;
  tCurrentFiscalYear year_;
  tFiscalYearBounds bounds_;
  tFiscalYearDef definitions_[kFiscalYearDefCount];
  ShortStr<79> codeLists_;
  str4 chart_;
};

// The invoice headers and the book records written in OpenInvoices both use these numbers, so
// every invoice falls into a book that exists.
constexpr std::uint16_t kIssuedBook = 1, kReceivedBook = 1;

// The identifier is the fixed prefix, four zeros and the number, so number 2 gives the prefix
// followed by "00002". The whole total is left unpaid, at rate 1 per 1 unit.
TIssuedInvoiceHeaderRec DemoIssued(int number, std::string_view vs, double total) {
  TIssuedInvoiceHeaderRec h{};
  h.Identifikace = str15("202401  31" + std::string(4, '0') + std::to_string(number));
  h.TYP = 1;
  h.KnihaVF = kIssuedBook;
  h.VAR_SYM = vs;
  h.ICO_ODB = "12345678";
  h.ODB1a = "Odběratel a.s."_w;
  h.CastkaCelkem = total;
  h.NezaplacenaCastka = total;
  h.Kurz = 1;
  h.MnozstviKurzu = 1;
  return h;
}

// Same shape as DemoIssued, with its own identifier prefix and the supplier's fields.
TReceivedInvoiceHeaderRec DemoReceived(int number, std::string_view vs, double total) {
  TReceivedInvoiceHeaderRec h{};
  h.IDENTIFIKACE = str15("202401  41" + std::string(4, '0') + std::to_string(number));
  h.TYP = 1;
  h.KFD = kReceivedBook;
  h.VAR_SYM = vs;
  h.ICO_DOD = "87654321";
  h.NAZ_FIRM_DOD[0] = "Dodavatel s.r.o.";
  h.CASTKA_CELKEM = total;
  h.CASTKA_NEZAPL = total;
  h.KURZ = 1;
  h.MNOZSTVI_KURZU = 1;
  return h;
}

// Returns false when the file cannot be opened, when no readable record lacks FIN_URAD, or when
// the write fails. Only the first such record is changed.
bool OwnAddressOfTheBank() {
  auto file = OpenOwnAddressFile(1);
  if (!file) return false;
  bool ok = false;
  for (std::int32_t recNo = 1; recNo <= file->UsedRecs(); ++recNo) {
    TOwnAddressRecord own{};
    if (!file->GetRec(recNo, &own) || own.FIN_URAD) continue;
    own.SE_UCTU_BANKA = 221;
    own.AE_UCTU_BANKA = 1;
    own.DRUH_DOK_UCTU_BANKA = kDemoBankDocumentKind;
    std::int32_t at = recNo;
    ok = file->PutRec(at, &own);
    break;
  }
  file->Done();
  return ok;
}

// The accumulation runs AddRecord before testing ok, so the second account is still added when the
// first fails; the result is false if either add failed.
bool PredefinedAccounts() {
  auto chart = OpenCodeListFile(kChartList, 2, 0);
  if (!chart) return false;
  bool ok = true;
  for (auto [su, name, nature] :
       {std::tuple{311, "Nespárované příjmy", 'A'}, {321, "Nespárované výdaje", 'P'}}) {
    tVetaRozvrh r{};
    r.SE = static_cast<std::uint16_t>(su);
    r.AE = 999;
    r.NAZ_UCT = FromUtf8(name);
    r.AKT_PAS = static_cast<std::uint8_t>(nature);
    r.SALDO = true;
    ok = chart->AddRecord(&r) && ok;
  }
  chart->Done();
  return ok;
}

// Returns false as soon as one of the eight files fails to open; nothing is written then.
bool OpenInvoices() {
  tFileFKFV issuedBooks;
  tFileLKFD receivedBooks;
  tZahlFakt issued;
  tFileFaUF issuedPayments;
  tFileLH received;
  tFileLFUF receivedPayments;
  tFileFAPO issuedLines;
  tFileLFPO receivedLines;
  for (tSoubor* f :
       std::initializer_list<tSoubor*>{&issuedBooks, &receivedBooks, &issued, &issuedPayments, &received,
                                       &receivedPayments, &issuedLines, &receivedLines})
    if (!f->Init(2, 0)) return false;
  // The issued book posts customers on 311/1 and the received book suppliers on 321/1, the same
  // accounts as the invoice lines below.
  TIssuedInvoiceBookRecord ib{};
  ib.Cislo = kIssuedBook;
  ib.TYP = 1;
  ib.ODB.Su = 311;
  ib.ODB.Ae = 1;
  TReceivedInvoiceBookRecord rb{};
  rb.CISLO = kReceivedBook;
  rb.DODAVATELE.Su = 321;
  rb.DODAVATELE.Ae = 1;
  // The symbols of the demo's GPC statements of January and February.
  const TIssuedInvoiceHeaderRec i1 = DemoIssued(1, "2024001", 15000);
  const TIssuedInvoiceHeaderRec i2 = DemoIssued(2, "2024002", 8000);
  const TReceivedInvoiceHeaderRec r1 = DemoReceived(1, "555", 2500);
  // Each invoice posts its receivable or payable on a row of kind 4.
  bool ok = issuedBooks.AddRecord(&ib) && receivedBooks.AddRecord(&rb) && issued.AddRecord(&i1) &&
            issued.AddRecord(&i2) && received.AddRecord(&r1);
  // Each line is tied to its invoice by copying the header's identifier, and takes row 1.
  for (const TIssuedInvoiceHeaderRec* h : {&i1, &i2}) {
    TIssuedInvoiceLineRec l{};
    l.Identifikace = h->Identifikace;
    l.Radek = 1;
    l.UR.TypRadku = 4;
    l.UR.Se = 311;
    l.UR.Ae = 1;
    ok = ok && issuedLines.AddRecord(&l);
  }
  TReceivedInvoiceLineRec l{};
  l.IDENTIFIKACE = r1.IDENTIFIKACE;
  l.RADEK = 1;
  l.VETA_UR.TypRadku = 4;
  l.VETA_UR.Se = 321;
  l.VETA_UR.Ae = 1;
  // Because of the short-circuit, once any write has failed the received invoice's line is not
  // added.
  return ok && receivedLines.AddRecord(&l);
}

}  // namespace

// The state lives for the whole call, so all three writers see the demo's paths and year, and the
// run state is restored on every return.
bool WriteStatementDocumentDemo(const tDemoInstallation& made) {
  const tDemoState state(made);
  return OwnAddressOfTheBank() && PredefinedAccounts() && OpenInvoices();
}

}  // namespace qir
