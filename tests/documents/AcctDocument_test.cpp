/*
 * Tests the saving of accounting documents end to end. The fixture chain runs tAcctDocWorld, then
 * AcctDocument, then GeneratedDocuments or FilledDocuments. Each SetUp seeds the chart of
 * accounts, document kinds, invoices and orders, then opens the header and line files that every
 * document shares. A test builds a document with DocWith, or reopens a stored one with Edit, and
 * calls Save. It then compares whole-database snapshots, invoice and history states, and vault
 * records against what the save must leave. Write faults from tEngine and killed child processes
 * check that a failed save changes no table at all.
 */
#include "documents/AcctDocument.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <tuple>

#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/Text.h"
#include "codelists/a_FiDrDo.h"
#include "codelists/a_FiUcPr.h"
#include "codelists/a_FiZaka.h"
#include "codelists/a_Fi_DPH.h"
#include "codelists/a_ZakList.h"
#include "documents/Compensations.h"
#include "documents/DocWindow.h"
#include "documents/Prepayments.h"
#include "documents/SipoImport.h"
#include "documents/U_Radky.h"
#include "documents/U_Zahlav.h"
#include "invoices/InvoiceFiles.h"
#include "invoices/IssuedInvoices.h"
#include "invoices/ReceivedInvoices.h"
#include "records/Engine.h"
#include "records/InvoicePaymentRecords.h"
#include "shell/InstallFiles.h"
#include "shell/Trezor.h"
#include "shell/UserLogin.h"
#include "shell/a_QirCfg.h"
#include "tests/documents/AcctDocWorld.h"
#include "tests/documents/PrefillBuilders.h"
#include "tests/invoices/InvoiceWorld.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SaveInvariants.h"
#include "tests/support/Station.h"
#include "tests/support/TestProgram.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Screen.h"

namespace qir {
namespace {

// Each fixture's SetUp makes its own numbered folder below tTempWorld::root, which this file-wide
// world supplies.
QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-acctdoc-XXXXXX"));

using test::tGuiScript;

// The rows of every table of a directory's database, in the order of the
// rows, each without its record number (the first column).
std::vector<std::string> RowsWithoutNumbers(const std::string& dir) {
  // Each table contributes a heading line "<dir> <table>", then one line per row. Because the
  // directory path is part of the output, comparisons between two different worlds must strip it
  // first.
  std::vector<std::string> all;
  test::tStation s(dir);
  std::vector<std::string> tables;
  sqlite3_stmt* st = nullptr;
  // Tables are listed by name so that two snapshots of equal databases produce their lines in the
  // same order.
  sqlite3_prepare_v2(s.db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name", -1, &st, nullptr);
  // The st check stops the loop when prepare failed and left no statement.
  while (st && sqlite3_step(st) == SQLITE_ROW)
    tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  for (const std::string& table : tables) {
    all.push_back(dir + " " + table);
    // Rows are read in rowid order, so the output also depends on the order in which records were
    // written, not only on their content.
    sqlite3_prepare_v2(s.db, ("SELECT * FROM \"" + table + "\" ORDER BY rowid").c_str(), -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW) {
      std::string row;
      // Column 0, the record number, is skipped, so two worlds that wrote the same records under
      // different numbers still compare equal.
      for (int c = 1; c < sqlite3_column_count(st); ++c) {
        const void* blob = sqlite3_column_blob(st, c);
        // Each value becomes its sqlite type code followed by its raw bytes. NULL and zero-length
        // values give no blob pointer and so add only the type code.
        row += '|' + std::to_string(sqlite3_column_type(st, c)) + ':';
        if (blob) row.append(static_cast<const char*>(blob), static_cast<std::size_t>(sqlite3_column_bytes(st, c)));
      }
      all.push_back(row);
    }
    sqlite3_finalize(st);
  }
  return all;
}

// Seed stores this kind with NAPOCET 1 and the year kind with NAPOCET 0.
// IdentificationsAreUniqueWithinTheirScope relies on that difference.
constexpr std::uint16_t kMonthKind = 12;  // numbered within the month
constexpr std::uint16_t kYearKind = 13;   // numbered within the year
// Date of every March document DocWith builds, ten characters with a leading space; April
// documents get " 6. 4.2024" instead.
constexpr const char* kDate = " 6. 3.2024";

// Fixture for a single accounting document. The documents it creates live until TearDown, and the
// header and line files stay open for the whole test.
class AcctDocument : public test::tAcctDocWorld {
 protected:
  void SetUp() override {
    tAcctDocWorld::SetUp();
    // A spawned child (see DISABLED_KillRole) gets the parent's root through the environment and
    // re-points every data path there, replacing the fresh folders the base SetUp just made.
    if (const char* parent = std::getenv("QIR_TEST_ACCT_ROOT")) {
      // A child process works in its parent's folders.
      root = parent;
      ProgramInstallRecord.CA_U_Cesta = FromUtf8(root + "/U");
      ProgramInstallRecord.CA_F_Cesta = FromUtf8(root + "/F");
      ProgramInstallRecord.CA_L_Cesta = FromUtf8(root + "/L");
      ProgramInstallRecord.CA_B_Cesta = FromUtf8(root + "/B");
      CodeListDataPath = FromUtf8(root + "/C/");
    }
    SetScreenSize({1024, 768});
    // Two decimals of VAT.
    DataInstallRecord.VatDecimals = 2;
    // Order activity is switched on so that lines carrying a ZAKAZKA are checked against the order
    // file and locked in it.
    ProgramInstallRecord.prZakazkovaCinnost = true;
    // Only the parent seeds: the child works on data its parent already seeded and saved, and
    // seeding again would add duplicate records.
    if (!std::getenv("QIR_TEST_ACCT_ROOT")) Seed();
    // Headers and lines stay open for all tests; AKilledSaveLeavesEverythingAsBefore closes and
    // reopens them itself around its children.
    ASSERT_TRUE(OpenAccountingDocumentFiles(headers, lines, false));
  }
  void TearDown() override {
    // A test that stopped inside a fault loop would otherwise leave the engine failing writes in
    // the next test.
    tEngine::Get().SetWriteFault(0);
    // Documents are finished before the files they point into are closed below.
    for (auto& d : docs) d->Done();
    docs.clear();
    while (OrderFile()) CloseOrderFile();
    CloseAccountingDocumentFiles(headers, lines);
    ProgramInstallRecord.prZakazkovaCinnost = false;
    DataInstallRecord = tDataInstallRecord{};
    SetScreenSize({});
    tAcctDocWorld::TearDown();
  }

  // Works like the base AddAccount, but also stores the account's AKT_PAS character, and it does
  // not call Done on the code-list file.
  void AddAccountOf(std::uint16_t su, std::uint16_t ae, char nature, bool saldo = false) {
    auto chart = OpenCodeListFile(kChartList, 2, 0);
    ASSERT_TRUE(chart);
    tVetaRozvrh r{};
    r.SE = su;
    r.AE = ae;
    r.NAZ_UCT = "Účet"_w;
    r.SALDO = saldo;
    r.AKT_PAS = static_cast<std::uint8_t>(nature);
    ASSERT_TRUE(chart->AddRecord(&r));
  }
  // Seed data: accounts 221, 311 (saldo), 321 (saldo), 324, 518 and 999; the month and year kinds;
  // issued invoices 1 to 3 built with 1000; received invoice 1 built with 500; empty payment files
  // for both sides; order Z1; and the job-sheet file.
  void Seed() {
    AddAccountOf(221, 0, 'A');
    AddAccountOf(311, 0, 'A', true);
    AddAccountOf(321, 0, 'P', true);
    AddAccountOf(324, 0, 'P');
    AddAccountOf(518, 0, 'N');
    AddAccountOf(999, 0, 'X');
    {
      auto kinds = OpenCodeListFile(kDocumentKindList, 2, 0);
      ASSERT_TRUE(kinds);
      for (std::uint16_t k : {kMonthKind, kYearKind}) {
        TDocumentKindRecord r{};
        r.CIS_DR_DOKL = k;
        r.POPIS_DR_DOKL = "Banka";
        // 1 for the month kind, 0 for the year kind.
        r.NAPOCET = k == kMonthKind ? 1 : 0;
        ASSERT_TRUE(kinds->AddRecord(&r));
      }
    }
    {
      tZahlFakt issued;
      ASSERT_TRUE(issued.Init(2, 0));
      for (int i = 1; i <= 3; ++i) {
        const auto h = test::IssuedHeader(i, 1000);
        ASSERT_TRUE(issued.AddRecord(&h));
      }
      // The payment files are only initialised here, so each of them exists, empty, before any
      // save writes payments.
      tFileFaUF payments;
      ASSERT_TRUE(payments.Init(2, 0));
      tFileLH received;
      ASSERT_TRUE(received.Init(2, 0));
      auto r = test::ReceivedHeader(1, 500);
      ASSERT_TRUE(received.AddRecord(&r));
      tFileLFUF receivedPayments;
      ASSERT_TRUE(receivedPayments.Init(2, 0));
    }
    ASSERT_TRUE(OpenOrderFile());
    TOrderRecord o{};
    o.ZAKAZKA = "Z1";
    ASSERT_TRUE(OrderFile()->AddRecord(&o));
    CloseOrderFile();
    auto jobSheets = OpenJobSheetFile(2, 0);
    ASSERT_TRUE(jobSheets);
  }

  // Only the kind number is set in the kind record. The document is owned by docs; the unique_ptr
  // keeps the object in place when the vector grows, so the returned reference stays valid until
  // TearDown.
  TAcctDocument& NewDoc() {
    TDocumentKindRecord kind{};
    kind.CIS_DR_DOKL = kMonthKind;
    auto d = TAcctDocument::New(0, headers.get(), lines.get(), nullptr, nullptr, "", kind, 0, 0, 0);
    EXPECT_TRUE(d);
    docs.push_back(std::move(d));
    return *docs.back();
  }
  static TAcctDocLines& L(TAcctDocument& d) { return *d.AcctLines(); }
  static TAcctDocHeader& H(TAcctDocument& d) { return *d.AcctHeader(); }

  // A new document 2024/03 of the kind with the lines.
  TAcctDocument& DocWith(const std::vector<tEditUR>& ls, int number = 1, std::uint16_t kind = kMonthKind,
                         int month = 3) {
    TAcctDocument& d = NewDoc();
    tDocIdentParts p;
    p.Year = 2024;
    p.Month = static_cast<std::uint16_t>(month);
    p.Series = Str(WordToStrZ(kind, 4)).view();
    p.Number = number;
    d.SetIdentification(p);
    TAcctDocHeader& h = H(d);
    h.Rec.DATUM = month == 3 ? kDate : " 6. 4.2024";
    h.Rec.KURZ = 1;
    h.Rec.MNOZSTVI = 1;
    CopyDocumentKeyParts(p, h.Key, true);
    h.Kind = kind;
    // Header values are pushed into the window's controls only when there is a window, so that a
    // later read back from the controls does not overwrite them.
    if (d.Window) d.Window->DataToControls();
    std::int32_t n = 0;
    for (const tEditUR& l : ls) {
      L(d).Line = l;
      // The note of the previous line would otherwise be stored with this one.
      L(d).NoteText.clear();
      L(d).LoadLineAccount();
      // Lines are numbered from 1 in the order given. An empty tEditUR still takes its number, so
      // later lines keep their positions.
      L(d).StoreLine(++n);
      L(d).GotoLine(n);
    }
    L(d).RecalcTotals();
    L(d).LoadLine(1);
    L(d).SetCurrent(1, 1);
    return d;
  }
  // The stored document, opened for editing.
  TAcctDocument& Edit(const Str& key) {
    TAcctDocument& d = NewDoc();
    EXPECT_TRUE(d.LoadDocument(key.view()));
    d.IsNew = 0;
    d.StoredKey = key;
    L(d).LoadLine(1);
    L(d).SetCurrent(1, 1);
    return d;
  }
  // A home-currency line with rate 1 and quantity 1; md is the debit side, dal the credit side.
  static tEditUR Plain(std::uint16_t su, double md, double dal) {
    tEditUR l{};
    l.UR_.SU = su;
    l.UR_.MA_DATI = md;
    l.UR_.DAL = dal;
    l.UR_.KURZ = 1;
    l.UR_.MNOZSTVI = 1;
    return l;
  }
  // A credit on 311 that pays issued invoice number invoice (DRUH_VSTUPU 1). JeUhradou 1 marks it
  // as a payment and UhradaFa holds the amount paid in the invoice's currency. VS1 is 240000 plus
  // the number, e.g. 240007 for invoice 7, which the tax-document test expects back as VS.
  static tEditUR PaysIssued(int invoice, double amount) {
    tEditUR l = Plain(311, 0, amount);
    l.UR_.DRUH_VSTUPU = 1;
    l.UR_.KLICVSTUPU = test::Ident(invoice).view();
    l.UR_.VS1 = str15(std::to_string(240000 + invoice));
    l.JeUhradou = 1;
    l.UhradaFa = amount;
    return l;
  }
  // A debit on 321 that pays a received invoice (DRUH_VSTUPU 3). With order set, PRIZNAK_FDsPU is
  // 1, and SaveAndUnchangedResaveKeepTheInvariants shows that such a payment raises the invoice's
  // CASTKA_PRIKAZU.
  static tEditUR PaysReceived(int invoice, double amount, bool order = false) {
    tEditUR l = Plain(321, amount, 0);
    l.UR_.DRUH_VSTUPU = 3;
    l.UR_.KLICVSTUPU = test::Ident(invoice).view();
    l.UR_.PRIZNAK_FDsPU = order ? 1 : 0;
    l.JeUhradou = 1;
    l.UhradaFa = amount;
    return l;
  }

  // Folders and chart table that ExpectSaveInvariants checks. Series "0013", the year kind, is
  // numbered within the year; every other series is numbered within the month.
  test::tSaveTables Tables() const {
    test::tSaveTables t{Dir("U"), Dir("F"), Dir("L"), "2024"};
    t.chartDir = root + "/C/2024/";
    t.chartTable = "Rozp2024";
    t.yearNumberedSeries = {"0013"};
    return t;
  }
  // Covers the accounting, issued and received folders plus both code-list folders, so that
  // changes to orders, proposals and kinds are caught as well.
  std::vector<std::string> Snapshot() const {
    return test::TableSnapshot({Dir("U"), Dir("F"), Dir("L"), root + "/C/2024/", root + "/C/"});
  }
  static std::string IdentOf(int number, std::uint16_t kind = kMonthKind, int month = 3) {
    return ToUtf8(test::DocIdentOf(number, month, Str(WordToStrZ(kind, 4)).view()).view());
  }
  // The stored key is "0" followed by the identification; 0 is also the flag passed beside
  // identifications to the invariant checks and to DeleteAccountingDocument.
  static Str KeyOf(int number, std::uint16_t kind = kMonthKind, int month = 3) {
    return Str("0") + test::DocIdentOf(number, month, Str(WordToStrZ(kind, 4)).view()).view();
  }

  // The document that the fault and kill tests save again: issued and
  // received payments, a prepayment, a job-sheet item, notes and a line
  // that settles a proposal.
  std::vector<tEditUR> FullLines() {
    std::vector<tEditUR> ls{PaysIssued(1, 400), PaysIssued(2, 1000), PaysReceived(1, 200, true)};
    tEditUR pre = Plain(324, 0, 100);
    pre.BEZ_ZALOHY = 1;
    ls.push_back(pre);
    tEditUR job = Plain(518, 50, 0);
    job.UR_.ZAKAZKA = "Z1";
    ls.push_back(job);
    tEditUR comp = Plain(999, 10, 0);
    comp.Kompenzace = "K1";
    ls.push_back(comp);
    // The last line's debit is 400 + 1000 + 100 - 200 - 50 = 1250.
    ls.push_back(Plain(221, Rounded(2, 400 + 1000 + 100 - 200 - 50), 0));
    return ls;
  }
  void SaveFullDocument() {
    TAcctDocument& d = DocWith(FullLines());
    L(d).NoteText = "Poznámka řádku"_w;
    L(d).StoreLine(1);
    d.Window->SetDocumentNote(std::string("Poznámka dokladu"_w));
    ASSERT_TRUE(d.Save());
    test::ExpectSaveInvariants(Tables(), 0, IdentOf(1));
    // The proposal is written after the first save, so a later resave of this document still finds
    // a K1 for its compensation line to settle.
    WriteProposal();
  }
  // A proposal K1 with one line, written as the proposal module would.
  void WriteProposal() {
    TCompensationHeaderFile ch;
    ASSERT_TRUE(ch.Init(2, 0));
    TAcctDocHeaderRec h{};
    h.IDENTIFIKACE = "K1";
    ASSERT_TRUE(ch.AddRecord(&h));
    TCompensationLineFile cl;
    ASSERT_TRUE(cl.Init(2, 0));
    TAcctDocLineRec l{};
    l.IDENTIFIKACE = "K1";
    l.RADEK = 1;
    ASSERT_TRUE(cl.AddRecord(&l));
  }

  tAcctDocHeaders headers;
  tAcctDocLines lines;
  std::vector<std::unique_ptr<TAcctDocument>> docs;
  std::unique_ptr<test::tStation> station;
};

// ---------------------------------------------------------------------------
// Saving

TEST_F(AcctDocument, SaveAndUnchangedResaveKeepTheInvariants) {
  ASSERT_NO_FATAL_FAILURE(SaveFullDocument());
  const auto t = Tables();
  const auto invoices = test::InvoiceState(t, 0, IdentOf(1));
  // Three invoices are touched: issued 1 and 2, and received 1.
  EXPECT_EQ(invoices.size(), 3u);
  // A received payment with the payment-order mark raises CASTKA_PRIKAZU.
  TReceivedInvoiceHeaderRec rh{};
  ASSERT_TRUE(ReadReceivedInvoiceHeader(test::Ident(1).view(), nullptr, rh));
  EXPECT_DOUBLE_EQ(rh.CASTKA_PRIKAZU, 200);
  const auto history = test::HistoryState(t, 0, IdentOf(1));

  // An unchanged resave must leave every invoice exactly as it was and add one history entry of
  // seven lines.
  TAcctDocument& d = Edit(KeyOf(1));
  EXPECT_EQ(L(d).LineCount, 7);
  ASSERT_TRUE(d.Save());
  test::ExpectSaveInvariants(t, 0, IdentOf(1));
  EXPECT_EQ(test::InvoiceState(t, 0, IdentOf(1)), invoices);
  test::ExpectOneMoreHistory(history, test::HistoryState(t, 0, IdentOf(1)), 7);
  {
    test::tStation c(root + "/C/2024/");
    // Orders locked during the save must all be released again afterwards.
    EXPECT_EQ(c.Value("SELECT count(*) FROM \"Zaka2024\" WHERE W_LOCKREC<>0"), 0) << "no order lock left";
  }

  // Deleting the document takes the payment order back.
  L(d).OpenFiles();
  {
    // The delete writes inside a change that is committed explicitly; without the commit nothing
    // of it would remain.
    tChange change;
    const tDocInvoiceFiles files{L(d).IssuedHeaders.get(), L(d).IssuedPayments.get(),
                                 L(d).ReceivedHeaders.get(), L(d).ReceivedPayments.get()};
    ASSERT_TRUE(DeleteAccountingDocument(test::DocIdentOf(1, 3, "0012").view(), 0, headers.get(), lines.get(),
                                         files));
    ASSERT_TRUE(change.Commit());
  }
  ASSERT_TRUE(ReadReceivedInvoiceHeader(test::Ident(1).view(), nullptr, rh));
  // Back to 0 from the 200 of the ordered payment.
  EXPECT_DOUBLE_EQ(rh.CASTKA_PRIKAZU, 0);
}

// Saved again, a document cancels the payments of its stored version and
// writes those of its lines in one change, each invoice header rewritten
// once. The invoice files end as when the stored version is deleted with
// its payments first and the lines are then saved as a new document.
TEST_F(AcctDocument, AResaveStoresWhatCancellingThenWritingStores) {
  const std::vector<tEditUR> stored{PaysIssued(1, 400), PaysIssued(2, 300), PaysReceived(1, 200, true),
                                    Plain(221, 500, 0)};
  // Every case is run twice: as a resave in one world, and as a delete followed by a new save in a
  // fresh world. The invoice rows of both worlds must end equal.
  struct tCase {
    const char* name;
    std::vector<tEditUR> lines;
  };
  // In "other amounts" the 221 debit is 250.55 + 300 - 120.10 = 430.45; in "a line added" it is
  // 400 + 300 + 99.99 - 200 = 599.99.
  const tCase cases[] = {
      {"the same amounts", stored},
      {"other amounts",
       {PaysIssued(1, 250.55), PaysIssued(2, 300), PaysReceived(1, 120.10, true), Plain(221, 430.45, 0)}},
      {"another invoice",
       {PaysIssued(1, 400), PaysIssued(3, 300), PaysReceived(1, 200, true), Plain(221, 500, 0)}},
      {"a line removed", {PaysIssued(1, 400), PaysReceived(1, 200, true), Plain(221, 200, 0)}},
      {"a line added",
       {PaysIssued(1, 400), PaysIssued(2, 300), PaysReceived(1, 200, true), PaysIssued(3, 99.99),
        Plain(221, 599.99, 0)}},
  };
  // Only the heading lines of RowsWithoutNumbers start with a folder path. Cutting root off them
  // lets two worlds with different numbered roots compare.
  const auto invoiceFiles = [this] {
    auto rows = RowsWithoutNumbers(Dir("F"));
    const auto received = RowsWithoutNumbers(Dir("L"));
    rows.insert(rows.end(), received.begin(), received.end());
    // The worlds of the two ways lie in different folders.
    for (std::string& row : rows)
      if (row.rfind(root, 0) == 0) row.erase(0, root.size());
    return rows;
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from the same four-line stored document number 1.
    ASSERT_TRUE(DocWith(stored).Save());
    const auto start = invoiceFiles();
    {
      TAcctDocument& d = Edit(KeyOf(1));
      std::int32_t n = 0;
      for (const tEditUR& l : c.lines) {
        L(d).Line = l;
        L(d).LoadLineAccount();
        L(d).StoreLine(++n);
      }
      // Setting the count drops the stored lines beyond the new ones; "a line removed" goes from 4
      // lines to 3.
      L(d).LineCount = n;
      L(d).RecalcTotals();
      L(d).LoadLine(1);
      L(d).SetCurrent(1, 1);
      ASSERT_TRUE(d.Save());
    }
    test::ExpectSaveInvariants(Tables(), 0, IdentOf(1));
    const auto resaved = invoiceFiles();

    // The same start in a fresh world, then the two steps one by one.
    TearDown();
    SetUp();
    ASSERT_TRUE(DocWith(stored).Save());
    // The fresh world must start where the first one started; otherwise the comparison at the end
    // would prove nothing.
    test::ExpectSameTables(start, invoiceFiles());
    {
      tZahlFakt issued;
      tFileFaUF issuedPayments;
      tFileLH received;
      tFileLFUF receivedPayments;
      for (tSoubor* f : std::initializer_list<tSoubor*>{&issued, &issuedPayments, &received, &receivedPayments})
        ASSERT_TRUE(f->Init(2, 0));
      tChange change;
      // Deleting with the invoice files removes the stored document's payments from the invoices,
      // as the resave must cancel them.
      ASSERT_TRUE(DeleteAccountingDocument(test::DocIdentOf(1, 3, "0012").view(), 0, headers.get(), lines.get(),
                                           {&issued, &issuedPayments, &received, &receivedPayments}));
      ASSERT_TRUE(change.Commit());
    }
    ASSERT_TRUE(DocWith(c.lines).Save());
    test::ExpectSameTables(invoiceFiles(), resaved);
    // A fresh world again, so the next case starts from a clean stored document.
    TearDown();
    SetUp();
  }
}

// Write n of the save is made to fail, for n = 1, 2, … until a save passes because it makes fewer
// than n writes. Every failed attempt must leave all snapshot tables unchanged.
TEST_F(AcctDocument, AWriteFaultAnywhereLeavesEveryTableAsItWas) {
  ASSERT_NO_FATAL_FAILURE(SaveFullDocument());
  const auto t = Tables();
  int n = 1;
  for (;; ++n) {
    SCOPED_TRACE("write " + std::to_string(n));
    const auto before = Snapshot();
    // Each attempt opens a new document, because a failed save may have left the previous one in
    // any state.
    TAcctDocument& d = Edit(KeyOf(1));
    tEngine::Get().SetWriteFault(n);
    bool ok = false, fatal = false;
    // A fault may end the save by returning false or by throwing tTerminated. After a throw, the
    // test releases the document's locks and files itself.
    try {
      ok = d.Save();
    } catch (const test::tTerminated&) {
      fatal = true;
      d.UnlockFiles();
      d.CloseFiles();
    }
    tEngine::Get().SetWriteFault(0);
    if (ok) break;
    EXPECT_TRUE(fatal || !ok);
    test::ExpectSameTables(before, Snapshot());
    test::ExpectSaveInvariants(t, 0, IdentOf(1));
    // Bounds the loop if a save never passes.
    ASSERT_LT(n, 500);
  }
  // A save that passed within 20 writes would have skipped parts of the work this test is meant to
  // cover.
  EXPECT_GT(n, 20) << "the save writes history, cancels, payments, lines and notes";
  test::ExpectSaveInvariants(t, 0, IdentOf(1));
}

// Saving a line that settles proposal K1 must delete the proposal's header and line in the same
// change. Under any write fault, both must stay.
TEST_F(AcctDocument, ALineThatSettlesAProposalDeletesItWithTheSaveOrNotAtAll) {
  ASSERT_NO_FATAL_FAILURE(WriteProposal());
  tEditUR comp = Plain(999, 10, 0);
  comp.Kompenzace = "K1";
  const std::vector<tEditUR> ls{comp, Plain(999, 0, 10)};
  const auto proposals = [&] {
    test::tStation u(Dir("U"));
    // One header plus one line, so 2 while the proposal stands.
    return u.Value("SELECT count(*) FROM \"UKoH2024\"") + u.Value("SELECT count(*) FROM \"UKoP2024\"");
  };
  for (int n = 1;; ++n) {
    SCOPED_TRACE("write " + std::to_string(n));
    // Number 5 is free on every attempt because a failed save leaves nothing of the document
    // behind.
    TAcctDocument& d = DocWith(ls, 5);
    tEngine::Get().SetWriteFault(n);
    bool ok = false;
    try {
      ok = d.Save();
    } catch (const test::tTerminated&) {
      d.UnlockFiles();
      d.CloseFiles();
    }
    tEngine::Get().SetWriteFault(0);
    if (ok) break;
    EXPECT_EQ(proposals(), 2) << "a failed save keeps the proposal";
    ASSERT_LT(n, 100);
  }
  EXPECT_EQ(proposals(), 0);
}

// Each case makes one part of the resave refuse, after which the save returns false, changes no
// table, names the cause in the UI log and keeps the window open. undo then restores the world for
// the next case.
TEST_F(AcctDocument, ARefusedPartRollsBackAndKeepsTheDocumentOpen) {
  ASSERT_NO_FATAL_FAILURE(SaveFullDocument());
  const auto t = Tables();
  const struct {
    const char* name;
    std::function<void()> arrange;
    std::function<void()> undo;
    const char* message;
  } cases[] = {
      {"invoice header locked by another station",
       [this] {
         // The lock is taken directly in the database, as another station would hold it, on
         // invoice 2's header.
         station = std::make_unique<test::tStation>(Dir("F"));
         station->Exec("UPDATE \"FAHL2024\" SET W_LOCKREC=1 WHERE rtrim(Identifikace)='" +
                       ToUtf8(test::Ident(2).view()) + "'");
       },
       [this] {
         station->Exec("UPDATE \"FAHL2024\" SET W_LOCKREC=0");
         station.reset();
       },
       "nelze zamknout"},
      {"exhausted prepayment series",
       [this] {
         // A record of another document holds the last number of the series.
         TPrepaymentFile f;
         ASSERT_TRUE(f.Init(2, 0));
         TPrepaymentRec r{};
         ASSERT_TRUE(f.GetRec(1, &r));
         r.Cislo = kLastPrepaymentNumber;
         r.IDENTIFIKACE = "jiny";
         ASSERT_TRUE(f.AddRecord(&r));
       },
       [this] {
         station = std::make_unique<test::tStation>(Dir("U"));
         station->Exec("DELETE FROM \"UPLP2024\" WHERE rtrim(IDENTIFIKACE)='jiny'");
         station.reset();
       },
       "platbu předem"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    const auto before = Snapshot();
    TAcctDocument& d = Edit(KeyOf(1));
    // The exhausted series: the stored prepayment is a new one to the save.
    if (std::string(c.name).find("prepayment") != std::string::npos) {
      for (std::int32_t k = 1; k <= L(d).LineCount; ++k) {
        L(d).LoadLine(k);
        if (L(d).Line.BEZ_ZALOHY) {
          L(d).Line.UR_.PLATBA_PREDEM.clear();
          L(d).StoreLine(k);
        }
      }
    }
    ui.log.clear();
    EXPECT_FALSE(d.Save());
    test::ExpectSameTables(before, Snapshot());
    bool named = false;
    for (const std::string& entry : ui.log) named = named || entry.find(c.message) != std::string::npos;
    EXPECT_TRUE(named) << ::testing::PrintToString(ui.log);
    // The window still exists, so the user can correct the document and save again.
    EXPECT_TRUE(d.Window != nullptr);
    c.undo();
    test::ExpectSaveInvariants(t, 0, IdentOf(1));
  }
}

// The line was built while invoice 3 existed; its header is then deleted behind the document's
// back. The check prompts twice and the save fails without writing.
TEST_F(AcctDocument, AVanishedInvoiceFailsTheSaveAfterTheCheckWarned) {
  TAcctDocument& d = DocWith({PaysIssued(3, 300), Plain(221, 300, 0)});
  {
    test::tStation f(Dir("F"));
    f.Exec("DELETE FROM \"FAHL2024\" WHERE rtrim(Identifikace)='" + ToUtf8(test::Ident(3).view()) + "'");
  }
  const auto before = Snapshot();
  tGuiScript script;
  script.Expect("nebyla nalezena").Key(Qt::Key_Return);
  script.Expect("V účetní dokladu byly při kontrole indikovány chyby !").Key(Qt::Key_Return);
  EXPECT_FALSE(d.Save());
  test::ExpectSameTables(before, Snapshot());
  // Still new: a failed save does not turn the document into a stored one.
  EXPECT_EQ(d.IsNew, 1);
}

// ---------------------------------------------------------------------------
// Locks and identification

TEST_F(AcctDocument, ALockRefusalNamesTheFileAndAbortLeavesNothingLocked) {
  const auto before = Snapshot();
  TAcctDocument& d = DocWith({Plain(221, 10, 0), Plain(324, 0, 10)});
  const struct {
    const char* name;
    std::function<std::unique_ptr<tSoubor>()> open;
  } cases[] = {
      {"UDPO", [] { return std::unique_ptr<tSoubor>(new TAcctDocLineFile()); }},
      {"FaUF", [] { return std::unique_ptr<tSoubor>(new tFileFaUF()); }},
      {"LFHL", [] { return std::unique_ptr<tSoubor>(new tFileLH()); }},
      {"UPLP", [] { return std::unique_ptr<tSoubor>(new TPrepaymentFile()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto other = c.open();
    ASSERT_TRUE(other->Init(2, 0));
    ASSERT_TRUE(other->Lock(1));
    tGuiScript script;
    script.Expect("Před uložením dokladu").Expect(ToUtf8(other->Description.view())).Key(Qt::Key_Escape);
    EXPECT_FALSE(d.Save());
    other->UnLock();
    test::ExpectSameTables(before, Snapshot());
    // No lock of the document is left: every file locks at once.
    for (tSoubor* f : d.SaveFiles())
      if (f && f->Opened) {
        EXPECT_TRUE(f->Lock(1)) << ToUtf8(f->Name.view());
        f->UnLock();
      }
  }
}

// Kind 12 is numbered within the month, kind 13 within the year, so the same number may repeat
// across months only for kind 12.
TEST_F(AcctDocument, IdentificationsAreUniqueWithinTheirScope) {
  // Stored: number 5 of both kinds in April.
  ASSERT_TRUE(DocWith({Plain(221, 10, 0), Plain(324, 0, 10)}, 5, kMonthKind, 4).Save());
  ASSERT_TRUE(DocWith({Plain(221, 10, 0), Plain(324, 0, 10)}, 5, kYearKind, 4).Save());
  // Within the month: number 5 of March is free.
  EXPECT_TRUE(DocWith({Plain(221, 10, 0), Plain(324, 0, 10)}, 5, kMonthKind, 3).Save());
  // Within the year: refused, identification field visible.
  const auto before = Snapshot();
  TAcctDocument& d = DocWith({Plain(221, 10, 0), Plain(324, 0, 10)}, 5, kYearKind, 3);
  // With the window shown, the message asks the user to correct the identification; the hidden
  // case below gets a different last sentence.
  d.Window->show();
  ui.log.clear();
  EXPECT_FALSE(d.Save());
  EXPECT_TRUE(d.FailedOnIdentification);
  test::ExpectSameTables(before, Snapshot());
  ASSERT_FALSE(ui.log.empty());
  EXPECT_NE(ui.log.back().find("Identifikace Vámi ukládaného účetního dokladu v souboru již existuje."),
            std::string::npos);
  EXPECT_NE(ui.log.back().find("O P R A V T E  !"), std::string::npos) << ui.log.back();
  // Hidden field (a window not shown): "Bude opravena !".
  TAcctDocument& hidden = DocWith({Plain(221, 10, 0), Plain(324, 0, 10)}, 5, kYearKind, 3);
  ui.log.clear();
  EXPECT_FALSE(hidden.Save());
  ASSERT_FALSE(ui.log.empty());
  EXPECT_NE(ui.log.front().find("Bude opravena !"), std::string::npos) << ui.log.front();
  // An edited document under its own stored key passes.
  TAcctDocument& e = Edit(KeyOf(5, kYearKind, 4));
  EXPECT_TRUE(e.Save());
  test::ExpectSaveInvariants(Tables(), 0, IdentOf(5, kYearKind, 4));
}

// The header showed the kind read one place off: kind 21 as "210" (the
// identification was taken as if a kind digit stood in front of it).
TEST_F(AcctDocument, TheHeaderShowsTheKindAsStored) {
  const struct {
    std::uint16_t kind;
    const char* shown;
  } rows[] = {{kMonthKind, "  12"}, {21, "  21"}, {221, " 221"}, {1, "   1"}, {9999, "9999"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.kind);
    TAcctDocument& d = DocWith({Plain(221, 10, 0), Plain(324, 0, 10)}, 7, r.kind);
    d.ShowIdentification();
    d.Window->DataToControls();
    EXPECT_EQ(H(d).Kind, r.kind);
    ASSERT_NE(H(d).KindField, nullptr);
    EXPECT_EQ(H(d).KindField->text().toStdString(), r.shown);
    EXPECT_EQ(std::string(H(d).Key.Series.view()), std::string(WordToStrZ(r.kind, 4).view()));
  }
}

// ---------------------------------------------------------------------------
// Line checks

TEST_F(AcctDocument, LineChecksStopOrWarnBeforeAnythingIsWritten) {
  const auto before = Snapshot();
  const struct {
    const char* name;
    std::vector<tEditUR> lines;
    std::function<void(tGuiScript&)> answers;
    bool saved;
  } cases[] = {
      {"sides differ",
       {Plain(221, 10, 0), Plain(324, 0, 9)},
       [](tGuiScript& s) { s.Expect("Nesoulad stran MÁ DÁTI a DAL !").Key(Qt::Key_Return); },
       false},
      {"both sides on one line",
       {Plain(221, 10, 10)},
       [](tGuiScript& s) { s.Expect("Nelze souběžně účtovat na stranu MD i DAL.").Key(Qt::Key_Return); },
       false},
      {"unknown account, mend",
       {Plain(222, 10, 0), Plain(324, 0, 10)},
       [](tGuiScript& s) { s.Expect("na řádku 1 nelze účtovat !").Click("Opravit"); },
       false},
      {"payment one hundredth above the remaining amount",
       {PaysIssued(1, 1000.01), Plain(221, 1000.01, 0)},
       [](tGuiScript& s) {
         // Invoice 1's 1000 is exceeded by 0.01; Escape declines to go on, and the summary prompt
         // follows.
         s.Expect("Faktura je hrazena vyšší částkou, než je částka, která zbývá k úhradě.")
             .Key(Qt::Key_Escape);
         s.Expect("V účetní dokladu byly při kontrole indikovány chyby !").Key(Qt::Key_Escape);
       },
       false},
      {"two lines that together pay more than the remaining amount",
       {PaysIssued(1, 600), PaysIssued(1, 600), Plain(221, 1200, 0)},
       [](tGuiScript& s) {
         s.Expect("Faktura je hrazena vyšší částkou").Key(Qt::Key_Escape);
         s.Expect("V účetní dokladu byly při kontrole indikovány chyby !").Key(Qt::Key_Escape);
       },
       false},
      {"exactly the remaining amount", {PaysIssued(1, 1000), Plain(221, 1000, 0)}, [](tGuiScript&) {}, true},
  };
  // Each case gets its own number from 11 on, so no case clashes with another's identification.
  int number = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TAcctDocument& d = DocWith(c.lines, ++number);
    tGuiScript script;
    c.answers(script);
    EXPECT_EQ(d.Save(), c.saved);
    if (!c.saved) test::ExpectSameTables(before, Snapshot());
  }
}

TEST_F(AcctDocument, NoMoreChecksSkipsOnlyTheAccountQuestionsOfLaterLines) {
  // Debits 10 + 5 + 1 = 16 equal credits 15 + 1 = 16, so no side-mismatch prompt appears. Accounts
  // 222 and 223 are not in the chart.
  TAcctDocument& d = DocWith({Plain(222, 10, 0), Plain(223, 5, 0), Plain(324, 0, 15), Plain(221, 1, 1)});
  tGuiScript script;
  script.Expect("Na účet 222 000 na řádku 1 nelze účtovat !").Click("Nekontrolovat");
  // Line 2's account is not asked; line 4 still meets the one-side check.
  script.Expect("Nelze souběžně účtovat na stranu MD i DAL.").Key(Qt::Key_Return);
  EXPECT_FALSE(d.Save());
  // Every prompt expected by the script has appeared.
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(AcctDocument, ABusyOrderStopsTheSave) {
  ASSERT_TRUE(OpenOrderFile());
  auto other = std::make_unique<tCodeListFile>(kOrderList);
  ASSERT_TRUE(other->Init(2, 0));
  TOrderRecord o{};
  o.ZAKAZKA = "Z1";
  std::int32_t recNo = 0;
  // Finds Z1's record number through key 1 so that just that record can be locked.
  ASSERT_TRUE(other->FindKey(1, recNo, other->BuildKey(1, &o).view()));
  ASSERT_TRUE(other->LockRec(1, recNo));
  tEditUR job = Plain(518, 50, 0);
  job.UR_.ZAKAZKA = "Z1";
  // Z1 is locked by the other handle, so the save cannot lock the order and must refuse.
  TAcctDocument& d = DocWith({job, Plain(221, 0, 50)});
  tGuiScript script;
  script.Expect("K uložení účetního dokladu je nutné zamčít všechny použité zakázkové listy.")
      .Expect("Tato akce se nezdařila.")
      .Expect("Doklad není možné uložit.")
      .Key(Qt::Key_Return);
  EXPECT_FALSE(d.Save());
  other->UnLockRec(recNo);
  CloseOrderFile();
}

TEST_F(AcctDocument, DeletingAPaymentLineDeletesEveryAdjacentLineOfThatInvoice) {
  tEditUR first = PaysIssued(1, 300), second = PaysIssued(1, 0);
  second.UR_.SU = 999;  // the equivalent line in the invoice currency
  TAcctDocument& d = DocWith({Plain(221, 300, 0), first, second, Plain(324, 0, 1), Plain(221, 1, 0)});
  // The cursor stands on the equivalent line, not on the payment itself; the delete still finds
  // both neighbours.
  L(d).SetCurrent(3, 3);
  tGuiScript script;
  script.Expect("je úhradou faktury")
      .Expect("Opravdu chcete zrušit všechny řádky úhrady ?")
      .Click("ANO, zrušit");
  EXPECT_TRUE(L(d).ConfirmDeleteInvoiceLines());
  ASSERT_EQ(L(d).LineCount, 3);
  const std::uint16_t left[] = {221, 324, 221};
  for (std::int32_t k = 1; k <= 3; ++k) {
    L(d).LoadLine(k);
    EXPECT_EQ(L(d).Line.UR_.SU, left[k - 1]) << k;
  }
  // An ordinary line is left to the ordinary delete.
  L(d).SetCurrent(1, 1);
  // Returns false for a line that pays no invoice, leaving it to the ordinary delete.
  EXPECT_FALSE(L(d).ConfirmDeleteInvoiceLines());
}

TEST_F(AcctDocument, AMissingLinesFileIsNamed) {
  TDocumentKindRecord kind{};
  // The lines file is null.
  auto d = TAcctDocument::New(0, headers.get(), nullptr, nullptr, nullptr, "", kind, 0, 0, 0);
  ASSERT_TRUE(d);
  ui.log.clear();
  EXPECT_FALSE(d->Save());
  ASSERT_FALSE(ui.log.empty());
  EXPECT_NE(ui.log.back().find("Soubor UDPO není k dispozici, doklad nelze uložit."), std::string::npos)
      << ui.log.back();
  d->Done();
}

// ---------------------------------------------------------------------------
// Hot keys and view-only

TEST_F(AcctDocument, HotKeysOfAFirmThatIsNoVatPayerHaveNoVatRows) {
  const auto keys = [](bool vat) {
    std::vector<std::string> k;
    for (const auto& row : AcctDocumentHotkeyRows(vat, false, false)) k.push_back(ToUtf8(row.Key.view()));
    return k;
  };
  const auto plain = keys(false), vat = keys(true);
  for (const char* key : {"<Ctrl C>", "<Ctrl D>", "<Ctrl G>", "<Ctrl J>", "<Ctrl Z>"}) {
    EXPECT_EQ(std::count(plain.begin(), plain.end(), key), 0) << key;
    EXPECT_GE(std::count(vat.begin(), vat.end(), key), 1) << key;
  }
  // The first row is the same heading row in the table without VAT.
  EXPECT_EQ(plain.front(), "Klávesa");
}

TEST_F(AcctDocument, AViewOnlyDocumentShowsF4AndF3Only) {
  TDocumentKindRecord kind{};
  auto d = std::make_unique<TAcctDocument>();
  // The flag is set before CreateAcct, which builds the buttons from it.
  d->Flags = dfViewOnly;
  ASSERT_TRUE(d->CreateAcct(0, headers.get(), lines.get(), nullptr, nullptr, "", kind, 0, 0, 0));
  EXPECT_EQ(d->HotkeySet(), Str("F4_F3"));
  EXPECT_TRUE(d->F4Button);
  EXPECT_TRUE(d->F3Button);
  EXPECT_FALSE(d->F2Button);
  // Of the header's tools only the account state, the off-balance totals and
  // the attached documents stay usable.
  std::vector<std::string> usable;
  for (const auto& b : d->AcctHeader()->ToolButtons)
    if (b && b->isEnabled()) usable.push_back(b->toolTip().toStdString());
  ASSERT_EQ(usable.size(), 3u);
  EXPECT_TRUE(usable[0].ends_with("<Ctrl P>")) << usable[0];
  EXPECT_TRUE(usable[1].ends_with("<F6>")) << usable[1];
  EXPECT_EQ(usable[2], "připojené dokumenty");
  d->Done();
}

// ---------------------------------------------------------------------------
// Documents generated on save

constexpr std::uint16_t kOffBalanceKind = 77;  // numbered within the month
constexpr std::uint16_t kTaxKind = 78;

// Invoices in USD (4, 5) and EUR (6), advance invoices at home (7) and in
// EUR (8); off-balance accounts 999/1 (EUR), 999/2 (USD) and 998/5 for
// released lines; VAT kind 7 on 343 with the advance account 324; the
// user's documents vault open.
class GeneratedDocuments : public AcctDocument {
 protected:
  void SetUp() override {
    AcctDocument::SetUp();
    AddAccountOf(999, 1, 'X');
    AddAccountOf(999, 2, 'X');
    AddAccountOf(998, 5, 'X');
    AddAccountOf(343, 0, 'P');
    {
      auto kinds = OpenCodeListFile(kDocumentKindList, 2, 0);
      ASSERT_TRUE(kinds);
      for (std::uint16_t k : {kOffBalanceKind, kTaxKind}) {
        TDocumentKindRecord r{};
        r.CIS_DR_DOKL = k;
        r.NAPOCET = 1;
        ASSERT_TRUE(kinds->AddRecord(&r));
      }
      auto vat = OpenCodeListFile(kVatKindList, 2, 0);
      ASSERT_TRUE(vat);
      TVatKindRecord v{};
      v.DRUH_ZDPL = 7;
      v.SE_DPH = 343;
      v.UCET_ZALOH_SU = 324;
      ASSERT_TRUE(vat->AddRecord(&v));
    }
    tZahlFakt issued;
    ASSERT_TRUE(issued.Init(2, 0));
    const TIssuedInvoiceHeaderRec invoices[] = {
        test::IssuedHeader(4, 100, "USD", 23), test::IssuedHeader(5, 100, "USD", 23),
        test::IssuedHeader(6, 40, "EUR", 24), test::IssuedHeader(7, 10000),
        test::IssuedHeader(8, 1000, "EUR", 25)};
    for (TIssuedInvoiceHeaderRec h : invoices) {
      // Only invoices 7 and 8 get TYP 2, the advance invoices.
      if (h.Identifikace == test::Ident(7) || h.Identifikace == test::Ident(8)) h.TYP = 2;
      ASSERT_TRUE(issued.AddRecord(&h));
    }
    CurrentUserName = "SPRAVCE";
    StationNumber = 1;
    ASSERT_TRUE(OpenVault(DocumentVault, kDocumentVault));
    // The setting file is a fresh QIR.CFG in the working folder, removed first, so every setting
    // is absent unless a test writes one.
    savedConfig = ConfigFileName;
    ConfigFileName = "QIR.CFG";
    std::filesystem::remove("QIR.CFG");
  }
  void TearDown() override {
    CloseVault(DocumentVault);
    std::filesystem::remove("QIR.CFG");
    ConfigFileName = savedConfig;
    while (VatKindFile()) CloseVatKindFile();
    AcctDocument::TearDown();
  }

  // home is the line's credit in home currency, and inCurrency is what the invoice receives in its
  // own currency. For example, invoice 4 at rate 23 gets 100 USD for 2300.
  static tEditUR PaysInCurrency(int invoice, double home, double inCurrency, const char* currency) {
    tEditUR l = PaysIssued(invoice, home);
    l.UhradaFa = inCurrency;
    l.MenaFa = currency;
    return l;
  }
  // The off-balance evidence in EUR of a payment, in the document.
  static tEditUR Evidence(int invoice, double amount) {
    tEditUR l = Plain(999, 0, amount);
    l.UR_.AE = 1;
    l.UR_.MENA = "EUR";
    l.UR_.DRUH_VSTUPU = 12;
    l.UR_.KLICVSTUPU = test::Ident(invoice).view();
    // Mark 2: this line is the evidence line that belongs to a EUR payment.
    l.JeUhradou = 2;
    return l;
  }
  static tEditUR Marked(tEditUR l, std::uint8_t mark, const char* key) {
    l.JeUhradou = mark;
    l.UR_.KLICVSTUPU = key;
    return l;
  }
  // An advance payment with VAT bands of kind 7: {payment in currency,
  // payment with VAT, VAT} each.
  static tEditUR Advance(tEditUR l, std::vector<std::array<double, 3>> bands) {
    for (std::size_t b = 0; b < bands.size(); ++b) {
      auto& band = l.DD_ZFa_.Pasmo[b];
      band.DruhDPH = 7;
      band.Uhrada_EUR = bands[b][0];
      band.Uhrada_VcDPH_Kc = bands[b][1];
      band.Uhrada_DPH_Kc = bands[b][2];
      band.Identifikace = Str(WordToStrZ(kTaxKind, 4)).view();
    }
    l.DatumDPH = kDate;
    l.ObdobiDPH_Mesic = 3;
    l.ObdobiDPH_Rok = 2024;
    return l;
  }
  // The deferred off-balance record of a USD payment (vault group 44).
  static void Defer(int invoice, double usd, double home) {
    TAcctDocLineRec d{};
    d.MENA = "USD";
    d.KURZ = 23;
    d.MNOZSTVI = 1;
    d.SU = 999;
    d.AE = 2;
    d.DAL = usd;
    d.VS1 = str15(std::to_string(240000 + invoice));
    d.KLICVSTUPU = test::Ident(invoice).view();
    d.DRUH_VSTUPU = 12;
    d.KomplUhr_Uhr = home;
    // The line amounts are in USD: DAL is the USD amount, while KomplUhr_Uhr carries the home
    // amount.
    tVaultFile* vault = DocumentVault.get();
    ASSERT_TRUE(
        VaultWrite(vault,
                   MakeVaultKey(kDeferredOffBalanceGroup,
                                VaultCountBlobs(vault, MakeVaultKey(kDeferredOffBalanceGroup, kAllItems))),
                   &d, sizeof d));
  }
  static void UsdEntry(TAcctDocument& d) {
    tPaymentCurrency& e = L(d).PaymentCurrencies.Entries[0];
    e.Mena = "USD";
    e.Kurz = 23;
    e.Mnozstvi = 1;
    // USD payments get an off-balance document of kind 77. No entry is set for EUR, which keeps
    // its evidence line inside the document.
    e.DruhDokladu = kOffBalanceKind;
  }
  static TAcctDocHeaderRec StoredHeader(TAcctDocument& d, const str15& ident) {
    TAcctDocHeaderRec h{};
    // Fills h from the stored header of ident through the document; a missing header fails the
    // expectation and leaves h zeroed.
    EXPECT_TRUE(d.UpdateStoredHeader(ident.view(), h, true)) << ToUtf8(ident.view());
    return h;
  }
  static TAcctDocLineRec StoredLine(TAcctDocument& d, const str15& ident, std::int32_t n) {
    TAcctDocLineRec r{};
    EXPECT_TRUE(d.UpdateStoredLine(ident.view(), n, r, true)) << ToUtf8(ident.view()) << " line " << n;
    return r;
  }
  // The four link fields tie two lines together: the document, the line, the amount and, on the
  // payment side only, the invoice currency. The off-balance or evidence side expects an empty
  // currency.
  static void ExpectLink(const TAcctDocLineRec& r, const str15& ud, std::int32_t line, double amount,
                         const char* currency) {
    EXPECT_EQ(TrimStr(r.KomplUhr_UD), TrimStr(ud));
    EXPECT_EQ(r.KomplUhr_Rad, line);
    EXPECT_DOUBLE_EQ(r.KomplUhr_Uhr, amount);
    EXPECT_EQ(ToUtf8(TrimStr(r.KomplUhr_MFa)), currency);
  }
  long long HeadersOfKind(std::uint16_t kind) {
    test::tStation u(Dir("U"));
    // Characters 7 to 10 of the identification hold the kind's series, e.g. "0077".
    return u.Value("SELECT count(*) FROM \"UDHL2024\" WHERE substr(IDENTIFIKACE,7,4)='" +
                   ToUtf8(WordToStrZ(kind, 4)) + "'");
  }
  // Two USD payments, a EUR payment with its evidence line, an empty line
  // and a pair of equivalent lines. Saved numbers: USD 1 and 4, EUR 2 with
  // evidence 3, the pair 5 and 6.
  std::vector<tEditUR> CurrencyLines() {
    return {PaysInCurrency(4, 2300, 100, "USD"),
            tEditUR{},
            PaysInCurrency(6, 960, 40, "EUR"),
            Evidence(6, 40),
            PaysInCurrency(5, 1150, 50, "USD"),
            Marked(Plain(221, 250, 0), 7, "EUR1"),
            [] {
              tEditUR l = Marked(Plain(999, 10, 0), 8, "EUR1");
              l.UR_.AE = 1;
              l.UR_.MENA = "EUR";
              return l;
            }(),
            Plain(221, 4410, 0),
            Plain(324, 0, 250)};
  }
  TAcctDocument& SaveCurrencyDocument() {
    TAcctDocument& d = DocWith(CurrencyLines());
    UsdEntry(d);
    // Deferred home amounts 2300 and 1150 match the USD payments of invoices 4 and 5.
    Defer(4, 100, 2300);
    Defer(5, 50, 1150);
    EXPECT_TRUE(d.Save());
    return d;
  }

  // Restored in TearDown, because ConfigFileName is changed for each test.
  str20 savedConfig;
};

// The first kind-77 document of March: the one that the USD payments of CurrencyLines get.
const str15 kOffBalanceDoc = test::DocIdentOf(1, 3, "0077");

TEST_F(GeneratedDocuments, PaymentsInAnotherCurrencyShareOneOffBalanceDocumentAndPairsAreLinked) {
  TAcctDocument& d = SaveCurrencyDocument();
  const str15 ident = test::DocIdentOf(1, 3, "0012");
  EXPECT_EQ(HeadersOfKind(kOffBalanceKind), 1) << "one document for USD, none for EUR";
  // The currency entry is given the identification of the document generated for it.
  EXPECT_EQ(TrimStr(L(d).PaymentCurrencies.Entries[0].Identifikace), TrimStr(kOffBalanceDoc));

  const TAcctDocHeaderRec off = StoredHeader(d, kOffBalanceDoc);
  EXPECT_EQ(ToUtf8(off.POPIS), "Podrozvahová evidence k úhradám faktur [USD]");
  EXPECT_EQ(off.POZNAMKA.view(),
            (Str("na dokladu "_w) + FormatDocIdentByMask(ident.view(), "*").view()).view());
  EXPECT_EQ(TrimStr(off.VS), TrimStr(ident));
  EXPECT_EQ(ToUtf8(off.MENA), "USD");
  EXPECT_EQ(off.KURZ, 23);
  EXPECT_EQ(off.DATUM.view(), std::string_view(kDate));
  // Two USD payments, so two lines; the EUR payment adds none here.
  EXPECT_EQ(off.POCET_RADKU, 2);

  // The off-balance lines and the payment lines name each other.
  const struct {
    std::int32_t offLine, paymentLine;
    int invoice;
    double usd, home;
  } links[] = {{1, 1, 4, 100, 2300}, {2, 4, 5, 50, 1150}};
  for (const auto& c : links) {
    SCOPED_TRACE("off-balance line " + std::to_string(c.offLine));
    const TAcctDocLineRec o = StoredLine(d, kOffBalanceDoc, c.offLine);
    EXPECT_EQ(o.DAL, c.usd);
    EXPECT_EQ(o.KLICVSTUPU.view(), test::Ident(c.invoice).view());
    ExpectLink(o, ident, c.paymentLine, c.home, "");
    ExpectLink(StoredLine(d, ident, c.paymentLine), kOffBalanceDoc, c.offLine, c.usd, "USD");
  }
  // The EUR payment and its evidence; the equivalent pair.
  ExpectLink(StoredLine(d, ident, 2), ident, 3, 40, "EUR");
  ExpectLink(StoredLine(d, ident, 3), ident, 2, 40, "");
  // The pair marked 7 and 8 links both ways: the 221 line holds 10 EUR of its partner, and the 999
  // line holds 250 of its partner.
  ExpectLink(StoredLine(d, ident, 5), ident, 6, 10, "EUR");
  ExpectLink(StoredLine(d, ident, 6), ident, 5, 250, "");
  test::ExpectSaveInvariants(Tables(), 0, IdentOf(1));
}

TEST_F(GeneratedDocuments, AFullSeriesLeavesOnlyThatPaymentWithoutRecord) {
  {
    // Number 99999 of kind 77 in March is stored first, so the series can give no further number.
    const TAcctDocHeaderRec last = test::HeaderOf(0, test::DocIdentOf(99999, 3, "0077"));
    ASSERT_TRUE(headers->AddRecord(&last));
  }
  TAcctDocument& d = DocWith({PaysInCurrency(4, 2300, 100, "USD"), PaysInCurrency(6, 960, 40, "EUR"),
                              Evidence(6, 40), Plain(221, 3260, 0)});
  UsdEntry(d);
  Defer(4, 100, 2300);
  ui.log.clear();
  // The save still passes; only the off-balance record of the USD payment is skipped, with one
  // message.
  ASSERT_TRUE(d.Save());
  const std::string wanted =
      "CHYBA: V číselné řadě druhu dokladu 0077 není možné přidělit další číslo dokladu.\r\r"
      "K úhradě faktury " +
      ToUtf8(test::Ident(4).view()) + " nebude automaticky vygenerována podrozvahová evidence úhrady.";
  EXPECT_EQ(std::count(ui.log.begin(), ui.log.end(), wanted), 1) << ::testing::PrintToString(ui.log);
  EXPECT_EQ(HeadersOfKind(kOffBalanceKind), 1) << "only the one that filled the series";
  const str15 ident = test::DocIdentOf(1, 3, "0012");
  EXPECT_TRUE(TrimStr(StoredLine(d, ident, 1).KomplUhr_UD).empty());
  ExpectLink(StoredLine(d, ident, 2), ident, 3, 40, "EUR");
  test::ExpectSaveInvariants(Tables(), 0, IdentOf(1));
}

// Deleting a payment whose evidence lies in the off-balance document: the
// link goes to vault group 45, the payment's deferred record is zeroed, and
// the save releases the off-balance line to UCTO_ZRUSENA_PODROZVAHA_UCET.
TEST_F(GeneratedDocuments, ADeletedPaymentReleasesItsOffBalanceLine) {
  SaveCurrencyDocument();
  // Setting that names account 998 005 for released off-balance lines.
  std::ofstream("QIR.CFG", std::ios::binary) << "UCTO_ZRUSENA_PODROZVAHA_UCET=998 005\r\n";
  const auto t = Tables();
  const std::string offIdent = ToUtf8(kOffBalanceDoc.view());
  const auto offHistory = test::HistoryState(t, 0, offIdent);

  TAcctDocument& d = Edit(KeyOf(1));
  // Records for payments of 1 and 2 USD at rate 23, that is 23 and 46 at home, stand as if entered
  // during this edit.
  Defer(4, 1, 23);  // records of payments made in this edit
  Defer(5, 2, 46);
  L(d).SetCurrent(1, 1);
  {
    tGuiScript script;
    script.Expect("je úhradou faktury").Click("ANO, zrušit");
    EXPECT_TRUE(L(d).ConfirmDeleteInvoiceLines());
  }
  tVaultFile* vault = DocumentVault.get();
  // Deleting the USD payment of invoice 4 stores exactly one cancelled link.
  ASSERT_EQ(VaultCountBlobs(vault, MakeVaultKey(kCancelledLinkGroup, kAllItems)), 1);
  tCancelledLink link{};
  ASSERT_TRUE(VaultRead(vault, MakeVaultKey(kCancelledLinkGroup, 0), &link, sizeof link));
  EXPECT_EQ(TrimStr(link.KomplUhr_UD), TrimStr(kOffBalanceDoc));
  EXPECT_EQ(link.KomplUhr_Rad, 1);
  EXPECT_EQ(link.KomplUhr_Uhr, 100);
  EXPECT_EQ(ToUtf8(link.KomplUhr_MFa), "USD");
  TAcctDocLineRec deferred[2]{};
  for (std::uint16_t i = 0; i < 2; ++i)
    ASSERT_TRUE(
        VaultRead(vault, MakeVaultKey(kDeferredOffBalanceGroup, i), &deferred[i], sizeof deferred[i]));
  EXPECT_TRUE(TrimStr(deferred[0].KLICVSTUPU).empty()) << "the deleted payment's record is zeroed";
  EXPECT_EQ(deferred[0].DAL, 0);
  EXPECT_EQ(deferred[1].KLICVSTUPU.view(), test::Ident(5).view()) << "the other stays";

  // The balancing line follows the deleted payment.
  for (std::int32_t k = 1; k <= L(d).LineCount; ++k) {
    L(d).LoadLine(k);
    if (L(d).Line.UR_.MA_DATI == 4410) {
      L(d).Line.UR_.MA_DATI = 2110;
      L(d).StoreLine(k);
    }
  }
  L(d).RecalcTotals();
  L(d).LoadLine(1);
  ASSERT_TRUE(d.Save());

  // The off-balance line of the deleted payment is kept at its place with zero amounts, moved to
  // 998/5 and emptied of every reference.
  const TAcctDocLineRec released = StoredLine(d, kOffBalanceDoc, 1);
  EXPECT_EQ(released.SU, 998);
  EXPECT_EQ(released.AE, 5);
  EXPECT_EQ(released.MA_DATI, 0);
  EXPECT_EQ(released.DAL, 0);
  EXPECT_EQ(released.DRUH_VSTUPU, 0);
  EXPECT_TRUE(TrimStr(released.VS1).empty());
  EXPECT_TRUE(TrimStr(released.POZNAMKA).empty());
  EXPECT_TRUE(TrimStr(released.KomplUhr_UD).empty()) << "no link to a payment that is gone";
  // The other USD payment is now line 3 of the document: its off-balance
  // line follows.
  const str15 ident = test::DocIdentOf(1, 3, "0012");
  ExpectLink(StoredLine(d, kOffBalanceDoc, 2), ident, 3, 1150, "");
  ExpectLink(StoredLine(d, ident, 3), kOffBalanceDoc, 2, 50, "USD");
  // The off-balance document is rewritten once, with its two lines, in the same save.
  test::ExpectOneMoreHistory(offHistory, test::HistoryState(t, 0, offIdent), 2);
  test::ExpectSaveInvariants(t, 0, IdentOf(1));
}

TEST_F(GeneratedDocuments, AVatPayerGetsATaxDocumentPerPaidAdvance) {
  DataInstallRecord.PlatceDPH = true;
  // A tax document issued earlier, in April.
  const str15 earlier = test::DocIdentOf(500, 4, "0078");
  {
    const TAcctDocHeaderRec h = test::HeaderOf(0, earlier);
    ASSERT_TRUE(headers->AddRecord(&h));
  }
  // This advance already names a tax document from April, so the save must not create another one
  // for it.
  tEditUR issuedBefore = Advance(PaysIssued(7, 100), {{100, 100, 17.36}});
  issuedBefore.UR_.DAN_DOK_PL_ZAL = earlier.view();
  TAcctDocument& d = DocWith({Advance(PaysIssued(7, 2330), {{1210, 1210, 210}, {1120, 1120, 120}}),
                              Advance(PaysInCurrency(8, 2500, 70, "EUR"), {{70, 2500, 433.88}}), issuedBefore,
                              PaysIssued(1, 100), Plain(221, 5030, 0)});
  ASSERT_TRUE(d.Save());
  const str15 ident = test::DocIdentOf(1, 3, "0012");
  const str15 home = test::DocIdentOf(1, 3, "0078"), euro = test::DocIdentOf(2, 3, "0078");
  // The April document plus two new ones: home for invoice 7 and euro for invoice 8.
  EXPECT_EQ(HeadersOfKind(kTaxKind), 3) << "two new ones";

  const TAcctDocHeaderRec h1 = StoredHeader(d, home);
  EXPECT_EQ(h1.POPIS.view(), (Str("DD k platbě zál. "_w) +
                              FormatDocIdentByMask(test::Ident(7).view(), "*").view() + " VS 240007")
                                 .view());
  EXPECT_EQ(h1.POZNAMKA.view(), "Odběratel"_w);
  EXPECT_EQ(TrimStr(h1.VS), Str("240007"));
  EXPECT_EQ(h1.KURZ, 1);
  // The VAT of both bands: 210 + 120 = 330.
  EXPECT_EQ(h1.CELKEM_MD, 330);
  EXPECT_EQ(h1.CELKEM_DAL, 330);
  // Two lines per band: a VAT line on 343 and its counterpart on advance account 324.
  EXPECT_EQ(h1.POCET_RADKU, 4);
  EXPECT_EQ(TrimStr(h1.CISLO_DD), TrimStr(home));
  EXPECT_EQ(h1.OBDOBI_DPH_MM, 3);
  const TAcctDocHeaderRec h2 = StoredHeader(d, euro);
  EXPECT_EQ(ToUtf8(h2.MENA), "EUR");
  // The rate is home over currency: 2500 / 70 = 35.7142857…, rounded to six decimals by default.
  EXPECT_DOUBLE_EQ(h2.KURZ, 35.714286) << "2500 / 70 to 6 decimals";
  EXPECT_EQ(h2.CELKEM_MD, 433.88);

  const struct {
    str15 doc;
    std::int32_t line;
    std::uint16_t su;
    double md, dal, base;
    std::uint16_t vatKind;
  } lines[] = {
      {home, 1, 343, 0, 210, 1000, 7},       {home, 2, 324, 210, 0, 0, 0},
      {home, 3, 343, 0, 120, 1000, 7},       {home, 4, 324, 120, 0, 0, 0},
      {euro, 1, 343, 0, 433.88, 2066.12, 7}, {euro, 2, 324, 433.88, 0, 70, 0},
  };
  for (const auto& c : lines) {
    SCOPED_TRACE(ToUtf8(c.doc.view()) + " line " + std::to_string(c.line));
    const TAcctDocLineRec r = StoredLine(d, c.doc, c.line);
    EXPECT_EQ(r.SU, c.su);
    EXPECT_DOUBLE_EQ(r.MA_DATI, c.md);
    EXPECT_DOUBLE_EQ(r.DAL, c.dal);
    EXPECT_DOUBLE_EQ(r.ZAKLAD_DAL, c.base);
    EXPECT_EQ(r.TYP_DPH, c.vatKind);
    EXPECT_EQ(r.KURZ, 1);
  }
  // The lines and their payment records name the tax documents.
  EXPECT_EQ(StoredLine(d, ident, 1).DAN_DOK_PL_ZAL.view(), home.view());
  EXPECT_EQ(StoredLine(d, ident, 2).DAN_DOK_PL_ZAL.view(), euro.view());
  EXPECT_EQ(StoredLine(d, ident, 3).DAN_DOK_PL_ZAL.view(), earlier.view()) << "no second one";
  EXPECT_TRUE(TrimStr(StoredLine(d, ident, 4).DAN_DOK_PL_ZAL).empty()) << "no advance";
  TIssuedInvoicePaymentRec p{};
  p.IdentifikaceFa = test::Ident(7).view();
  p.IdentifikaceUD = ident.view();
  p.RadekUD = 1;
  std::int32_t recNo = 0;
  ASSERT_TRUE(L(d).IssuedPayments->FindKey(1, recNo, L(d).IssuedPayments->BuildKey(1, &p)));
  ASSERT_TRUE(L(d).IssuedPayments->GetRec(recNo, &p));
  EXPECT_EQ(p.DD_ZFa.Pasmo[0].Identifikace.view(), home.view());
  EXPECT_EQ(p.DD_ZFa.Pasmo[0].Radek, 1);
  EXPECT_EQ(p.DD_ZFa.Pasmo[1].Identifikace.view(), home.view());
  EXPECT_EQ(p.DD_ZFa.Pasmo[1].Radek, 3);
  EXPECT_EQ(p.DD_ZFa.Pasmo[0].DatumDPH.view(), std::string_view(kDate));
  test::ExpectSaveInvariants(Tables(), 0, IdentOf(1));

  // The rate's decimals from the setting.
  std::ofstream("QIR.CFG", std::ios::binary) << "UCTO_PLATBAZALOHY_DANDOKLAD_ZAOKURZU=2\r\n";
  TAcctDocument& e =
      DocWith({Advance(PaysInCurrency(8, 2500, 70, "EUR"), {{70, 2500, 433.88}}), Plain(221, 2500, 0)}, 2);
  ASSERT_TRUE(e.Save());
  // The third kind-78 document of March, after home and euro.
  EXPECT_DOUBLE_EQ(StoredHeader(e, test::DocIdentOf(3, 3, "0078")).KURZ, 35.71);
}

// A payment in advance without an invoice: its tax document takes the payer
// from the payment's record, which names the tax document in its band.
TEST_F(GeneratedDocuments, APaymentInAdvanceGetsItsTaxDocument) {
  DataInstallRecord.PlatceDPH = true;
  tEditUR pre = Advance(Plain(324, 0, 121), {{121, 121, 21}});
  pre.BEZ_ZALOHY = 1;
  pre.UR_.VS1 = "777";
  // The payer's name and match code come from the line itself, since no invoice names the payer
  // here.
  pre.SUBJEKT_DD_NAZ_FIRM[0] = "Plátce"_w;
  pre.SUBJEKT_DD_MATCH_CODE = "PLATCE";
  TAcctDocument& d = DocWith({pre, Plain(221, 121, 0)});
  ASSERT_TRUE(d.Save());
  const str15 ident = test::DocIdentOf(1, 3, "0012"), tax = test::DocIdentOf(1, 3, "0078");
  const TAcctDocLineRec line = StoredLine(d, ident, 1);
  EXPECT_EQ(line.DAN_DOK_PL_ZAL.view(), tax.view());
  const TAcctDocHeaderRec h = StoredHeader(d, tax);
  EXPECT_EQ(
      h.POPIS.view(),
      (Str("Daňový doklad k platbě předem "_w) + PrepaymentNumberText(line.PLATBA_PREDEM.view())).view());
  EXPECT_EQ(h.POZNAMKA.view(), "Plátce"_w);
  EXPECT_EQ(TrimStr(h.SUBJEKT_DD_MATCH_CODE), Str("PLATCE"));
  EXPECT_EQ(TrimStr(h.VS), Str("777"));
  // 21 is the VAT of the single band.
  EXPECT_EQ(h.CELKEM_MD, 21);
  TPrepaymentFile f;
  ASSERT_TRUE(f.Init(2, 0));
  TPrepaymentRec p{};
  std::int32_t recNo = 0;
  // The prepayment record is found by the number that the save gave the line.
  ASSERT_TRUE(f.FindKey(1, recNo, TrimRightStr(line.PLATBA_PREDEM)));
  ASSERT_TRUE(f.GetRec(recNo, &p));
  EXPECT_EQ(p.Dph.Pasmo[0].Identifikace.view(), tax.view());
  EXPECT_EQ(p.Dph.Pasmo[0].Radek, 1);
  test::ExpectSaveInvariants(Tables(), 0, IdentOf(1));
}

// A reversal (0x0020) of the USD payment: its off-balance line comes from the
// stored off-balance document, reversed in sign, into a new document that
// reverses that one; each payment stays linked with its own off-balance line.
TEST_F(GeneratedDocuments, AReversalReversesTheOffBalanceDocumentAndKeepsBothLinks) {
  TAcctDocument& original = SaveCurrencyDocument();
  const str15 ident = test::DocIdentOf(1, 3, "0012"), reversalIdent = test::DocIdentOf(2, 3, "0012");
  tEditUR payment = PaysInCurrency(4, -2300, -100, "USD");
  payment.UR_.KomplUhr_UD = kOffBalanceDoc.view();
  payment.UR_.KomplUhr_Rad = 1;
  payment.UR_.KomplUhr_Uhr = 100;
  payment.UR_.KomplUhr_MFa = "USD";
  TAcctDocument& d = DocWith({payment, Plain(221, -2300, 0)}, 2);
  // The reversal is saved with dfReadOnlySavable added to the flags it already had.
  d.SetFlags(d.Flags | dfReadOnlySavable);
  // As a loaded document enters it: the currency with its document.
  ASSERT_TRUE(L(d).PaymentCurrencies.Enter("USD", kOffBalanceDoc.view()));
  ASSERT_TRUE(d.Save());

  const str15 reversedOff = test::DocIdentOf(2, 3, "0077");
  const TAcctDocHeaderRec oldHeader = StoredHeader(d, kOffBalanceDoc),
                          newHeader = StoredHeader(d, reversedOff);
  // STORNO 1 marks the reversed document and 2 the reversing one; each names the other.
  EXPECT_EQ(oldHeader.STORNO, 1);
  EXPECT_EQ(TrimStr(oldHeader.STORNO_IDENTIFIKACE), TrimStr(reversedOff));
  EXPECT_EQ(newHeader.STORNO, 2);
  EXPECT_EQ(TrimStr(newHeader.STORNO_IDENTIFIKACE), TrimStr(kOffBalanceDoc));
  EXPECT_EQ(newHeader.KURZ, 23);
  EXPECT_EQ(newHeader.POCET_RADKU, 1);
  const TAcctDocLineRec reversed = StoredLine(d, reversedOff, 1);
  EXPECT_EQ(reversed.DAL, -100);
  ExpectLink(reversed, reversalIdent, 1, -2300, "");
  ExpectLink(StoredLine(d, reversalIdent, 1), reversedOff, 1, -100, "USD");
  // The original pair is untouched.
  ExpectLink(StoredLine(original, kOffBalanceDoc, 1), ident, 1, 2300, "");
  ExpectLink(StoredLine(original, ident, 1), kOffBalanceDoc, 1, 100, "USD");
  test::ExpectSaveInvariants(Tables(), 0, IdentOf(2));
  test::ExpectSaveInvariants(Tables(), 0, IdentOf(1));
}

// The saved document opened again: its window with the USD payment linked
// to the off-balance document, the EUR payment with its evidence and the
// equivalent pair, rendered for a look.
TEST_F(GeneratedDocuments, TheReopenedDocumentShowsItsLinkedLines) {
  {
    // The new document at its own size, before the save.
    TAcctDocument& n = DocWith(CurrencyLines());
    // The new window is grabbed before the save, with every line shown at its own size.
    L(n).ShowAllRows();
    n.Window->show();
    QApplication::processEvents();
    n.Window->grab().save(QString::fromStdString(test::TestOutputDir() + "/acctdoc-new-lines.png"));
    n.Window->hide();
    UsdEntry(n);
    Defer(4, 100, 2300);
    Defer(5, 50, 1150);
    ASSERT_TRUE(n.Save());
  }
  TAcctDocument& d = Edit(KeyOf(1));
  // Eight lines: the empty one of CurrencyLines was dropped.
  ASSERT_EQ(L(d).LineCount, 8);
  // 1 marks payments, 2 the EUR evidence line, 7 and 8 the equivalent pair, and 0 plain lines.
  const std::uint8_t marks[] = {1, 1, 2, 1, 7, 8, 0, 0};
  for (std::int32_t k = 1; k <= 8; ++k) {
    L(d).LoadLine(k);
    EXPECT_EQ(L(d).Line.JeUhradou, marks[k - 1]) << "line " << k;
  }
  EXPECT_EQ(TrimStr(L(d).PaymentCurrencies.Entries[0].Identifikace), TrimStr(kOffBalanceDoc));
  L(d).LoadLine(1);
  L(d).SetCurrent(1, 1);
  L(d).ShowAllRows();
  L(d).ShowTotals();
  d.Window->resize(1000, 520);
  d.Window->show();
  QApplication::processEvents();
  EXPECT_NE(ToUtf8(L(d).LineStatusText()).find("Podrozvahová evidence úhrady [USD]"), std::string::npos)
      << ToUtf8(L(d).LineStatusText());
  d.Window->grab().save(QString::fromStdString(test::TestOutputDir() + "/acctdoc-linked-lines.png"));
  d.Window->hide();
}

// A write fault anywhere in the save of a document that generates an
// off-balance document, links pairs and issues advance tax documents: every
// table as before; the save that passes generates them all.
TEST_F(GeneratedDocuments, AWriteFaultAnywhereInTheGenerationLeavesNothingOfTheSave) {
  DataInstallRecord.PlatceDPH = true;
  std::vector<tEditUR> ls = CurrencyLines();
  for (tEditUR& l : ls)
    if (l.UR_.MA_DATI == 4410) l.UR_.MA_DATI += 2330;
  ls.insert(ls.begin() + 2, Advance(PaysIssued(7, 2330), {{1210, 1210, 210}, {1120, 1120, 120}}));
  const auto before = Snapshot();
  int n = 1;
  for (;; ++n) {
    SCOPED_TRACE("write " + std::to_string(n));
    TAcctDocument& d = DocWith(ls);
    UsdEntry(d);
    // The deferred group is emptied on every attempt, so Defer writes indexes 0 and 1 again
    // instead of adding after a failed attempt's records.
    VaultDelete(DocumentVault.get(), MakeVaultKey(kDeferredOffBalanceGroup, kAllItems));
    Defer(4, 100, 2300);
    Defer(5, 50, 1150);
    tEngine::Get().SetWriteFault(n);
    bool ok = false;
    try {
      ok = d.Save();
    } catch (const test::tTerminated&) {
      d.UnlockFiles();
      d.CloseFiles();
    }
    tEngine::Get().SetWriteFault(0);
    if (ok) break;
    test::ExpectSameTables(before, Snapshot());
    ASSERT_LT(n, 500);
  }
  // The successful save generates exactly one of each.
  EXPECT_EQ(HeadersOfKind(kOffBalanceKind), 1);
  EXPECT_EQ(HeadersOfKind(kTaxKind), 1);
  test::ExpectSaveInvariants(Tables(), 0, IdentOf(1));
}

// ---------------------------------------------------------------------------
// Documents filled by the prefills and the SIPO import, saved

class FilledDocuments : public AcctDocument {
 protected:
  void SetUp() override {
    AcctDocument::SetUp();
    {
      tFileFKFV books;
      ASSERT_TRUE(books.Init(2, 0));
      TIssuedInvoiceBookRecord b{};
      b.Cislo = 1;
      b.ODB.Su = 311;
      ASSERT_TRUE(books.AddRecord(&b));
      tFileLKFD receivedBooks;
      ASSERT_TRUE(receivedBooks.Init(2, 0));
      TReceivedInvoiceBookRecord r{};
      r.CISLO = 1;
      r.DODAVATELE.Su = 321;
      ASSERT_TRUE(receivedBooks.AddRecord(&r));
    }
    {
      tZahlFakt issued;
      ASSERT_TRUE(issued.Init(2, 0));
      const struct {
        int n;
        double total;
        const char* partner;
        const char* name;
      } invoices[] = {{11, 480, "P1", "Odběratel Jedna"},
                      {12, 300, "P2", "Odběratel Dva"},
                      {13, 300, "", "Odběratel"},
                      {14, 1000, "", "Odběratel"}};
      for (const auto& i : invoices) {
        TIssuedInvoiceHeaderRec h = test::IssuedHeader(i.n, i.total);
        // Each invoice is put in book 1, whose customer account is 311.
        h.KnihaVF = 1;
        h.Partner = i.partner;
        h.ODB1a = FromUtf8(i.name);
        h.NezaplacenaCastka = i.total;
        ASSERT_TRUE(issued.AddRecord(&h));
      }
      tFileLH received;
      ASSERT_TRUE(received.Init(2, 0));
      for (const auto& [n, total] : {std::pair{11, 800.0}, std::pair{12, 500.0}}) {
        TReceivedInvoiceHeaderRec h = test::ReceivedHeader(n, total);
        h.KFD = 1;
        h.CASTKA_NEZAPL = total;
        ASSERT_TRUE(received.AddRecord(&h));
      }
    }
    // The SIPO import wants invoice lines and partners to exist.
    ASSERT_NO_FATAL_FAILURE(test::AddIssuedInvoiceLine(test::Ident(99).view(), 1, 0, 0, 0));
    ASSERT_NO_FATAL_FAILURE(test::AddSipoPartner("P1", "Odběratel Jedna"_w, "1111"));
    ASSERT_NO_FATAL_FAILURE(test::AddSipoPartner("P2", "Odběratel Dva"_w, "2222"));
  }

  // A home-currency proposal of an issued payment against a received one.
  static void WriteHomeProposal() {
    TCompensationHeaderFile ch;
    ASSERT_TRUE(ch.Init(2, 0));
    TAcctDocHeaderRec h{};
    h.IDENTIFIKACE = kProposal;
    h.KURZ = h.MNOZSTVI = 1;
    h.POZNAMKA = "Partner";
    ASSERT_TRUE(ch.AddRecord(&h));
    ch.Done();
    TCompensationLineFile cl;
    ASSERT_TRUE(cl.Init(2, 0));
    TAcctDocLineRec issued = test::LineOf(0, kProposal, 1, 311, 0, 0, 100);
    issued.DRUH_VSTUPU = 1;
    issued.KLICVSTUPU = test::Ident(14).view();
    issued.KURZ = issued.MNOZSTVI = 1;
    TAcctDocLineRec received = test::LineOf(0, kProposal, 2, 321, 0, 100, 0);
    received.DRUH_VSTUPU = 3;
    received.KLICVSTUPU = test::Ident(12).view();
    received.KURZ = received.MNOZSTVI = 1;
    ASSERT_TRUE(cl.AddRecord(&issued));
    ASSERT_TRUE(cl.AddRecord(&received));
    cl.Done();
  }
  static bool ProposalStored() {
    TCompensationHeaderFile proposals;
    EXPECT_TRUE(proposals.Init(2, 0));
    // The key is the identification padded to 15 characters.
    const Str key = PadRight(kProposal, 15);
    std::int32_t recNo = 0;
    const bool found = proposals.FindKey(1, recNo, key.view());
    proposals.Done();
    return found;
  }
  // The balancing line after the filled ones.
  static void Append(TAcctDocument& d, const tEditUR& line) {
    TAcctDocLines& l = L(d);
    std::int32_t n = l.LineCount;
    if (n == 0 || l.IsLineToSave(n)) ++n;
    l.Line = line;
    l.Line.UR_.RADEK = n;
    l.NoteText.clear();
    l.LoadLineAccount();
    l.StoreLine(n);
    l.RecalcTotals();
    l.LoadLine(1);
    l.SetCurrent(1, 1);
  }
  // Counts only the lines with something to save; the empty line DocWith leaves may still be among
  // them.
  static std::int32_t FilledLines(TAcctDocLines& l) {
    std::int32_t count = 0;
    for (std::int32_t n = 1; n <= l.LineCount; ++n) count += l.IsLineToSave(n) ? 1 : 0;
    return count;
  }
  static double Unpaid(bool issued, int n) {
    if (issued) {
      TIssuedInvoiceHeaderRec h{};
      EXPECT_TRUE(ReadIssuedInvoiceHeader(test::Ident(n).view(), nullptr, h)) << n;
      return h.NezaplacenaCastka;
    }
    TReceivedInvoiceHeaderRec h{};
    EXPECT_TRUE(ReadReceivedInvoiceHeader(test::Ident(n).view(), nullptr, h)) << n;
    return h.CASTKA_NEZAPL;
  }
  // Writes the lines with CRLF endings into SIPO.txt under root and returns its path.
  std::string SipoFile(const std::vector<std::string>& lines) const {
    const std::string name = root + "/SIPO.txt";
    std::ofstream out(name, std::ios::binary);
    for (const auto& line : lines) out << line << "\r\n";
    return name;
  }

  // The identification of the home-currency proposal, 15 characters long.
  static constexpr std::string_view kProposal = "2024030Komp0001";
};

// Each operation fills a new document, a bank line balances it where needed,
// and the save leaves what another station reads whole: one payment record per
// payment line and the invoices' unpaid amounts lowered by the lines.
TEST_F(FilledDocuments, TheSavedResultKeepsTheInvariants) {
  struct Owed {
    bool issued;
    int invoice;
    double after;
  };
  struct Row {
    const char* name;
    std::function<void(TAcctDocument&)> fill;
    std::int32_t filled;  // lines written by the operation
    tEditUR bank;         // the balancing line
    std::vector<Owed> unpaid;
  };
  const Row rows[] = {
      {"copy (Alt F7)",
       [this](TAcctDocument& d) {
         // Document 9 is saved first, to be the one that the copy picks.
         ASSERT_TRUE(DocWith({Plain(518, 60, 0), Plain(221, 0, 60)}, 9).Save());
         ui.log.clear();
         tGuiScript script;
         script.Expect("Zadejte parametry výběru účetních dokladů ke zpracování").Key(Qt::Key_F2);
         script.Expect("Vyberte doklad pro kopírování").Key(Qt::Key_Return);
         L(d).CopyDocument();
       },
       2,
       {},
       {}},
      {"accounting case (Shift F7)",
       [](TAcctDocument& d) {
         TAccountingCaseRecord c{};
         c.Cislo = 12;
         c.Popis = "Nájem"_w;
         std::unique_ptr<tCodeListFile> ch, cl;
         ASSERT_TRUE(OpenAccountingCaseFiles(ch, cl));
         ASSERT_TRUE(ch->AddRecord(&c));
         for (const auto& [n, su, md, dal] :
              {std::tuple{1, 518, 100.0, 0.0}, std::tuple{2, 221, 0.0, 100.0}}) {
           TAccountingCaseLineRecord line{};
           line.Cislo = 12;
           line.Radek = n;
           line.SU = static_cast<std::uint16_t>(su);
           line.MD = md;
           line.DAL = dal;
           ASSERT_TRUE(cl->AddRecord(&line));
         }
         CloseAccountingCaseFiles(ch, cl);
         L(d).PrefillFromAccountingCase(c);
       },
       2,
       {},
       {}},
      {"SIPO import",
       [this](TAcctDocument& d) {
         // Two SIPO payments of 300 and 480 for invoices 12 and 11; the bank debit is 300 + 480 =
         // 780.
         ImportSipoFile(L(d),
                        FromUtf8(SipoFile({test::SipoLine("000002", "2222", "300,00", "05.03.2024"),
                                           test::SipoLine("000001", "1111", "480,00", "05.03.2024")})),
                        20240301, 20240331);
       },
       2,
       Plain(221, 780, 0),
       {{true, 11, 0}, {true, 12, 0}}},
      {"payment order (Shift F5)",
       [](TAcctDocument& d) {
         // Received invoice 11 gets 500 and issued invoice 13 gets -200. The bank credit is 500 -
         // 200 = 300, leaving 800 - 500 = 300 and 300 - 200 = 100 unpaid.
         ASSERT_NO_FATAL_FAILURE(test::AddPaymentOrderItem(1, 4, test::Ident(11).view(), 500));
         ASSERT_NO_FATAL_FAILURE(test::AddPaymentOrderItem(2, 3, test::Ident(13).view(), -200));
         tGuiScript script;
         script.Expect("Vyberte PŘÍKAZ K ÚHRADĚ k dalšímu zpracování").Key(Qt::Key_Return);
         EXPECT_TRUE(L(d).PrefillFromPaymentOrder());
       },
       2,
       Plain(221, 0, 300),
       {{false, 11, 300}, {true, 13, 100}}},
      {"compensation (Shift F9)",
       [](TAcctDocument& d) {
         // The proposal moves 100 from each side: issued 14 goes from 1000 to 900 and received 12
         // from 500 to 400.
         ASSERT_NO_FATAL_FAILURE(WriteHomeProposal());
         ASSERT_TRUE(ProposalStored());
         tGuiScript script;
         script.Expect("Návrhy kompenzací").Key(Qt::Key_Return);
         EXPECT_TRUE(L(d).PrefillFromCompensation());
       },
       2,
       {},
       {{true, 14, 900}, {false, 12, 400}}},
  };
  int number = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // A single empty line for the operation to fill.
    TAcctDocument& d = DocWith({tEditUR{}}, ++number);
    ASSERT_NO_FATAL_FAILURE(r.fill(d));
    ASSERT_EQ(FilledLines(L(d)), r.filled);
    // A bank line with account 0 means the row needs no balancing.
    if (r.bank.UR_.SU != 0) Append(d, r.bank);
    ASSERT_TRUE(d.Save()) << ::testing::PrintToString(ui.log);
    test::ExpectSaveInvariants(Tables(), 0, IdentOf(number));
    for (const Owed& u : r.unpaid) EXPECT_DOUBLE_EQ(Unpaid(u.issued, u.invoice), u.after) << u.invoice;
  }
  EXPECT_FALSE(ProposalStored()) << "the settled proposal is deleted with the save";
}

// ---------------------------------------------------------------------------
// A killed save

// A document that dies in AfterSave, after every write of the save.
class tDyingDocument : public TAcctDocument {
 public:
  bool AfterSave() override {
    ::raise(SIGKILL);
    return true;
  }
};

// Runs only in a child spawned by AKilledSaveLeavesEverythingAsBefore, which sets the environment.
// SetUp then points root at the parent's data. Kill point 0 uses tDyingDocument; any other n kills
// the process at write n.
TEST_F(AcctDocument, DISABLED_KillRole) {
  const int n = std::atoi(std::getenv("QIR_TEST_KILL_AT"));
  std::unique_ptr<TAcctDocument> d;
  if (n == 0) {
    d = std::make_unique<tDyingDocument>();
    TDocumentKindRecord kind{};
    ASSERT_TRUE(d->CreateAcct(0, headers.get(), lines.get(), nullptr, nullptr, "", kind, 0, 0, 0));
  } else {
    d = std::make_unique<TAcctDocument>();
    TDocumentKindRecord kind{};
    ASSERT_TRUE(d->CreateAcct(0, headers.get(), lines.get(), nullptr, nullptr, "", kind, 0, 0, 0));
    // The callback kills the process at write n, in place of a plain write failure.
    tEngine::Get().SetWriteFault(n, [] { ::raise(SIGKILL); });
  }
  ASSERT_TRUE(d->LoadDocument(KeyOf(1).view()));
  d->IsNew = 0;
  d->StoredKey = KeyOf(1);
  d->Save();
  // This marker exists only if the save returned, so the parent can tell that the kill happened
  // inside the save.
  std::ofstream(root + "/saved") << "x";  // the save ended without the kill
  d->Done();
}

TEST_F(AcctDocument, AKilledSaveLeavesEverythingAsBefore) {
  ASSERT_NO_FATAL_FAILURE(SaveFullDocument());
  const auto t = Tables();
  // The parent closes its own files before snapshotting and spawning the children.
  CloseAccountingDocumentFiles(headers, lines);
  const auto before = Snapshot();
  const auto invoices = test::InvoiceState(t, 0, IdentOf(1));
  // 3 falls into the history copy, 15 into the removal of the stored
  // version, 35 among the line writes, 44 into the rewrites of the invoice
  // headers, 46 near the end; 0 dies in AfterSave.
  for (int n : {3, 15, 35, 44, 46, 0}) {
    SCOPED_TRACE("killed at write " + std::to_string(n));
    const pid_t child =
        test::SpawnTest("AcctDocument.DISABLED_KillRole",
                        {"QIR_TEST_ACCT_ROOT=" + root, "QIR_TEST_KILL_AT=" + std::to_string(n)});
    ASSERT_GT(child, 0);
    // -1 from WaitExit means the child died by a signal.
    EXPECT_EQ(test::WaitExit(child), -1) << "the child was killed";
    EXPECT_FALSE(std::filesystem::exists(root + "/saved"));
    // The next opener rolls the dead change back.
    ASSERT_TRUE(OpenAccountingDocumentFiles(headers, lines, false));
    CloseAccountingDocumentFiles(headers, lines);
    test::ExpectSameTables(before, Snapshot());
    EXPECT_EQ(test::InvoiceState(t, 0, IdentOf(1)), invoices);
    test::ExpectSaveInvariants(t, 0, IdentOf(1));
    test::tStation f(Dir("F"));
    EXPECT_EQ(f.Value("SELECT count(*) FROM \"FAHL2024\" WHERE W_LOCKREC<>0"), 0) << "no lock on a header";
  }
  // Reopened so that TearDown has files to close.
  ASSERT_TRUE(OpenAccountingDocumentFiles(headers, lines, false));
}

}  // namespace
}  // namespace qir
