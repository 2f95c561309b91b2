// The print of accounting documents: the values the text-form provider gives
// a form (line acronyms, VAT rates, totals by nature and currency, history
// versions, a missing document) and the rows of the print table.
#include "documents/AcctDocPrint.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/Vat.h"
#include "codelists/CodeListFrame.h"
#include "codelists/a_FiRozv.h"
#include "codelists/a_Fi_DPH.h"
#include "invoices/IssuedInvoices.h"
#include "records/WorkFiles.h"
#include "reports/NotesFiles.h"
#include "shell/InstallFiles.h"
#include "shell/Trezor.h"
#include "shell/UserLogin.h"
#include "tests/documents/AcctDocWorld.h"
#include "tests/reports/FormsWorld.h"
#include "tests/support/TestProgram.h"
#include "ui/a_Anc_EA.h"

namespace qir {
namespace {

using test::DocIdentOf;
using test::HeaderOf;
using test::LineOf;

// Checks the printing of accounting documents at three levels, each fixture building on the one
// before. AcctDocPrint stores headers and lines in the document files, runs the text-form reader
// over kForm into an in-memory listing, and cuts the listing into cells with Rows.
// AcctDocPrintTable swaps in a job runner that records each run's caption and path and copies the
// rows of the print table. AcctDocPrintForms adds a forms file, a vault and a listing factory, so
// PrintAcctDocuments can be driven end to end. Each fixture's TearDown undoes its own SetUp before
// calling its parent's.
QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-acctprint-XXXXXX"));

// The form: a header line, one line per record and the totals, each value
// between bars.
const std::vector<Str> kForm = {
    ".HLAVASESTAVY",
    "H|$IDENTIFIKACE:::::::|$PORADI::::|$DATUM_CAS_ZMENY:::::::::::::::::::::|$IDOB::::|$IDCIS:::::|",
    ".KONEC",
    ".RADEK",
    "R|$S:|$A:|$MD:::::::::::::::|$DAL::::::::::::::|$TYP_DPH|$PASMO|$REALPASMO|$SAZBA|$PA:|$ZNDPH|",
    ".KONEC",
    ".PATASESTAVY",
    "T|$CELKMD::::::::::::::::|$CELKDAL:::::::::::::::|$CELKMDKC::::::::::::::|$CELKDALKC:::::::::::::|"
    "$CELKMDD:::::::::::::::|$CELKDALD::::::::::::::|",
    ".KONEC",
};

// The bar-separated values of the listing lines that start with `tag`.
std::vector<std::vector<std::string>> Rows(const std::vector<std::string>& lines, char tag) {
  // Each matching line loses its tag and the next character, then is split at bars with
  // surrounding spaces trimmed. For example, "R| 343|000 |" gives {"343", "000"}: getline yields
  // no empty cell after the final bar.
  std::vector<std::vector<std::string>> out;
  for (const std::string& line : lines) {
    // The empty check keeps line[0] in range. Lines with other tags, such as header and totals
    // lines when 'R' is asked for, are skipped.
    if (line.empty() || line[0] != tag) continue;
    std::vector<std::string> cells;
    std::stringstream in(line.substr(2));
    for (std::string cell; std::getline(in, cell, '|');) {
      const auto b = cell.find_first_not_of(' ');
      const auto e = cell.find_last_not_of(' ');
      // When b is npos the cell held only spaces and becomes empty. Otherwise e is also found, so
      // the substring length is at least one.
      cells.push_back(b == std::string::npos ? "" : cell.substr(b, e - b + 1));
    }
    out.push_back(cells);
  }
  return out;
}

class AcctDocPrint : public test::tAcctDocWorld {
 protected:
  void SetUp() override {
    tAcctDocWorld::SetUp();
    ProgramInstallRecord.MaxFPMRadekPortrait = 60;
    InstallPageLengthPortrait = 60;
    // The table is cleared first so that only slot 0 holds a period. Any tax date outside
    // 2024–2099, like the 2019 date in a test below, then finds no rates.
    VatRateTable = {};
    VatRateTable[0] = {20240101, 20991231, {21, 12, 0}};
    // The chart gives the tests one asset account (311, saldo), one liability (343), one of nature
    // 'N' (501), and 999 with AE 1 and nature 'X', which the totals test uses as off-balance
    // lines.
    Chart(311, 0, 'A', true);
    Chart(343, 0, 'P', false);
    Chart(501, 0, 'N', false);
    Chart(999, 1, 'X', false);
    // VAT kinds 1, 2 and 5 get bands 0, 1 and 5. The printed PASMO and SAZBA values checked below
    // depend on these records.
    VatKind(1, 0);
    VatKind(2, 1);
    VatKind(5, 5);
    ASSERT_TRUE(OpenAccountingDocumentFiles(headers, lines, false));
    ASSERT_TRUE(OpenDocumentHistoryFiles(historyHeaders, historyLines, false));
  }
  void TearDown() override {
    CloseAccountingDocumentFiles(headers, lines);
    CloseDocumentHistoryFiles(historyHeaders, historyLines);
    while (VatKindFile()) CloseVatKindFile();
    VatRateTable = {};
    InstallPageLengthPortrait = 0;
    tAcctDocWorld::TearDown();
  }
  // Each call opens the chart code list, adds one record and calls Done. An ASSERT failure here
  // returns only from this helper, not from the test.
  void Chart(std::uint16_t su, std::uint16_t ae, char nature, bool saldo) {
    auto chart = OpenCodeListFile(kChartList, 2, 0);
    ASSERT_TRUE(chart);
    tVetaRozvrh r{};
    r.SE = su;
    r.AE = ae;
    r.NAZ_UCT = "Účet"_w;
    r.AKT_PAS = static_cast<std::uint8_t>(nature);
    r.SALDO = saldo;
    ASSERT_TRUE(chart->AddRecord(&r));
    chart->Done();
  }
  void VatKind(std::uint16_t number, std::uint8_t band) {
    auto file = OpenCodeListFile(kVatKindList, 2, 0);
    ASSERT_TRUE(file);
    TVatKindRecord k{};
    k.DRUH_ZDPL = number;
    k.NAZEV_ZDPL = "Druh"_w;
    k.PASMO_DPH = band;
    ASSERT_TRUE(file->AddRecord(&k));
    file->Done();
  }
  // Stores the header first, then each line in the given order. An empty vector stores a header
  // alone, as the missing-lines test needs.
  void Store(const TAcctDocHeaderRec& h, const std::vector<TAcctDocLineRec>& ls) {
    ASSERT_TRUE(headers->AddRecord(&h));
    for (const TAcctDocLineRec& l : ls) ASSERT_TRUE(lines->AddRecord(&l));
  }
  // The form printed for a key over the given files.
  std::vector<std::string> PrintText(std::string_view key, tSoubor* h, tSoubor* l,
                                     std::int32_t* notFound = nullptr) {
    test::tMemoryListing listing;
    // The chart is opened for the print and closed afterwards only if this call opened it.
    const bool chart = OpenChartOfAccounts();
    {
      // The reader is owned by holder. The inner block destroys it before the chart closes and
      // before the listing lines are returned. NotFound is read while it is still alive.
      auto* reader = new tAkroOpisUD();
      tAkroOpisPtr holder(reader);
      tFormListEntry entry;
      entry.Typ = kAcctDocFormType;
      reader->InitFromFile(h, l, nullptr, 5, kForm, &listing, nullptr, nullptr, entry);
      reader->Run(key);
      if (notFound) *notFound = reader->NotFound;
    }
    if (chart) CloseChartOfAccounts();
    return listing.lines;
  }

  tAcctDocHeaders headers;
  tAcctDocLines lines;
  tAcctDocHeaderHistory historyHeaders;
  tAcctDocLineHistory historyLines;
};

TEST_F(AcctDocPrint, LineAcronymsAndVatRates) {
  TAcctDocHeaderRec h = HeaderOf(0, DocIdentOf(1).view(), 5);
  h.DATUM_DPH = " 5. 3.2024";
  TAcctDocLineRec standard = LineOf(0, h.IDENTIFIKACE.view(), 1, 343, 0, 210, 0);
  standard.TYP_DPH = 2;
  TAcctDocLineRec exempt = LineOf(0, h.IDENTIFIKACE.view(), 2, 343, 0, 0, 0);
  exempt.TYP_DPH = 1;
  TAcctDocLineRec reverse = LineOf(0, h.IDENTIFIKACE.view(), 3, 343, 0, 5, 0);
  reverse.TYP_DPH = 5;
  TAcctDocLineRec plain = LineOf(0, h.IDENTIFIKACE.view(), 4, 311, 0, 0, 215);
  Store(h, {standard, exempt, reverse, plain});

  // The key is formatted from the same document number 1 that DocIdentOf used for the stored
  // header.
  const auto rows = Rows(
      PrintText(FormatDocumentIdentifier({0, 2024, 3, "0012", 1}).view(), headers.get(), lines.get()), 'R');
  ASSERT_EQ(rows.size(), 4u);
  struct tRow {
    const char* name;
    std::vector<std::string> cells;  // S, A, MD, DAL, TYP_DPH, PASMO, REALPASMO, SAZBA, PA
  } expected[] = {
      {"standard rate of the tax date", {"343", "000", "210,00", "0,00", "002", "3", "1", "21", "21%"}},
      {"exempt band: NED without %", {"343", "000", "0,00", "0,00", "001", "0", "0", "NED", "NED"}},
      {"reverse charge", {"343", "000", "5,00", "0,00", "005", "4", "5", "PDP", "PDP"}},
      {"no VAT kind after VAT lines: all empty", {"311", "000", "0,00", "215,00", "", "", "", "", ""}},
  };
  // Only the nine listed cells are compared, so the ZNDPH column is not checked. A failure shows
  // the case name and the cell index.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    for (std::size_t c = 0; c < expected[i].cells.size(); ++c)
      EXPECT_EQ(rows[i][c], expected[i].cells[c]) << c;
  }
}

TEST_F(AcctDocPrint, NoRatesOnTheTaxDateGiveQuestionMarks) {
  TAcctDocHeaderRec h = HeaderOf(0, DocIdentOf(2).view(), 1);
  h.DATUM_DPH = " 5. 3.2019";
  TAcctDocLineRec l = LineOf(0, h.IDENTIFIKACE.view(), 1, 343, 0, 10, 0);
  l.TYP_DPH = 2;
  Store(h, {l});
  const auto rows = Rows(
      PrintText(FormatDocumentIdentifier({0, 2024, 3, "0012", 2}).view(), headers.get(), lines.get()), 'R');
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][7], "??");
  EXPECT_EQ(rows[0][8], "??%");
}

TEST_F(AcctDocPrint, TotalsSplitByNatureAndCurrency) {
  struct tCase {
    const char* name;
    std::vector<TAcctDocLineRec> lines;
    std::vector<std::string> totals;  // CELKMD, CELKDAL, CELKMDKC, CELKDALKC, CELKMDD, CELKDALD
  };
  const str15 ident = DocIdentOf(3);
  auto line = [&](int row, std::uint16_t su, std::uint16_t ae, double md, double dal, const char* currency) {
    TAcctDocLineRec l = LineOf(0, ident.view(), row, su, ae, md, dal);
    l.MENA = currency;
    return l;
  };
  // In the first case every line is on 999/1: the balance totals stay 0,00. The lines with no
  // currency (100) and CZK (7,5) add up to 107,50 in CELKMDKC, and the EUR line's 40 goes to
  // CELKDALD. In the second case 1234,5 prints as "1.234,50", and the EUR on a balance line adds
  // nothing to the currency totals.
  const tCase cases[] = {
      {"all off-balance lines leave the balance totals at zero",
       {line(1, 999, 1, 100, 0, ""), line(2, 999, 1, 0, 40, "EUR"), line(3, 999, 1, 7.5, 0, "CZK")},
       {"0,00", "0,00", "107,50", "0,00", "0,00", "40,00"}},
      {"balance lines",
       {line(1, 311, 0, 1234.5, 0, ""), line(2, 501, 0, 0, 1234.5, "EUR")},
       {"1.234,50", "1.234,50", "0,00", "0,00", "0,00", "0,00"}},
  };
  int number = 10;
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new document numbered from 11, so no case reads lines stored by another.
    // The pre-increment keeps the stored identifier and the printed key on the same number.
    const str15 id = DocIdentOf(++number);
    std::vector<TAcctDocLineRec> ls = c.lines;
    // The lambda filled in DocIdentOf(3); the identifier is replaced here so the lines belong to
    // this case's header.
    for (TAcctDocLineRec& l : ls) l.IDENTIFIKACE = id;
    Store(HeaderOf(0, id.view(), static_cast<std::int32_t>(ls.size())), ls);
    const auto totals = Rows(
        PrintText(FormatDocumentIdentifier({0, 2024, 3, "0012", number}).view(), headers.get(), lines.get()),
        'T');
    ASSERT_EQ(totals.size(), 1u);
    for (std::size_t i = 0; i < c.totals.size(); ++i) EXPECT_EQ(totals[0][i], c.totals[i]) << i;
  }
}

TEST_F(AcctDocPrint, HistoryVersionPrintsItsOrderAndStopsAtTheNextVersion) {
  const str15 ident = DocIdentOf(4);
  // Versions 1 and 2 share one identifier. Each has two lines on 311 whose debit is version × 10,
  // so the printed amount shows which version was read.
  for (std::int32_t version : {1, 2}) {
    TAcctDocHeaderHistoryRec h{};
    h.UH = HeaderOf(0, ident.view(), 2);
    h.PORADI = version;
    h.UlozenoDne = " 6. 3.2024";
    h.UlozenoKdy = "10:15:00";
    ASSERT_TRUE(historyHeaders->AddRecord(&h));
    for (int row = 1; row <= 2; ++row) {
      TAcctDocLineHistoryRec l{};
      l.UR = LineOf(0, ident.view(), row, 311, 0, version * 10, 0);
      l.PORADI = version;
      ASSERT_TRUE(historyLines->AddRecord(&l));
    }
  }
  TAcctDocHeaderHistoryRec probe{};
  probe.UH = HeaderOf(0, ident.view());
  probe.PORADI = 1;
  // The key is built with key 1 of the history header file from a probe that sets only the
  // identifier and PORADI 1.
  const Str key = historyHeaders->BuildKey(1, &probe);
  const auto printed = PrintText(key.view(), historyHeaders.get(), historyLines.get());
  const auto head = Rows(printed, 'H');
  ASSERT_EQ(head.size(), 1u);
  // The identification cell is the stored identifier with a leading "0", and the order is padded
  // to ten digits. The saved date's leading space is trimmed, so the time follows as "6. 3.2024
  // 10:15:00".
  EXPECT_EQ(head[0][0], "0" + ToUtf8(ident));
  EXPECT_EQ(head[0][1], "0000000001");
  EXPECT_EQ(head[0][2], "6. 3.2024 10:15:00");
  EXPECT_EQ(head[0][3], "03/2024");
  EXPECT_EQ(head[0][4], "0012/00004");
  const auto rows = Rows(printed, 'R');
  // Exactly two rows, with the first version's 10,00, show that the print stops before version 2's
  // lines.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1][2], "10,00");
}

TEST_F(AcctDocPrint, CurrentVersionHasNoOrderAndAMissingDocumentIsListed) {
  // A header with zero lines, read from the current-version files, prints an empty order and
  // change time.
  Store(HeaderOf(0, DocIdentOf(5).view(), 0), {});
  const auto head = Rows(
      PrintText(FormatDocumentIdentifier({0, 2024, 3, "0012", 5}).view(), headers.get(), lines.get()), 'H');
  ASSERT_EQ(head.size(), 1u);
  EXPECT_EQ(head[0][1], "");
  EXPECT_EQ(head[0][2], "");

  std::int32_t notFound = 0;
  // Number 77 was never stored: the listing holds only the not-found message and NotFound reports
  // 1.
  const auto printed = PrintText(FormatDocumentIdentifier({0, 2024, 3, "0012", 77}).view(), headers.get(),
                                 lines.get(), &notFound);
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0], "  Nebyl nalezen účetní doklad : 03/2024 0012/00077");
  EXPECT_EQ(notFound, 1);
}

// ---------------------------------------------------------------------------
// The print table

class AcctDocPrintTable : public AcctDocPrint {
 protected:
  void SetUp() override {
    AcctDocPrint::SetUp();
    // The runner records "caption | path", empties rows, and walks the job's LinesFile by key 1,
    // copying each record. Returning true reports a successful run. The previous runner is put
    // back in TearDown.
    previous = SetAcctDocJobRunner([this](TPrintJob& job, std::string_view path, std::string_view caption) {
      runs.push_back(ToUtf8(caption) + " | " + ToUtf8(path));
      rows.clear();
      job.LinesFile->ClearKey(1);
      std::int32_t recNo = 0;
      Str key;
      while (job.LinesFile->NextKey(1, recNo, key)) {
        auto r = std::make_unique<tVetaOpisUD_Dunel>();
        EXPECT_TRUE(job.LinesFile->GetRec(recNo, r.get()));
        rows.push_back(*r);
      }
      return true;
    });
  }
  void TearDown() override {
    SetAcctDocJobRunner(previous);
    AcctDocPrint::TearDown();
  }
  tAcctDocJobRunner previous;
  std::vector<std::string> runs;
  std::vector<tVetaOpisUD_Dunel> rows;
};

TEST_F(AcctDocPrintTable, RowsOfLinesNotesRatesAndThePaidInvoicesPartner) {
  ProgramInstallRecord.CA_T_Cesta = "/sablony/";
  const str15 ident = DocIdentOf(6);
  TAcctDocHeaderRec h = HeaderOf(0, ident.view(), 3);
  TAcctDocLineRec vat = LineOf(0, ident.view(), 1, 343, 0, 21, 0);
  vat.TYP_DPH = 2;
  TAcctDocLineRec pays = LineOf(0, ident.view(), 2, 311, 0, 0, 121);
  pays.DRUH_VSTUPU = 1;
  // The paying line points, through DRUH_VSTUPU 1 and KLICVSTUPU, to this issued invoice. The
  // invoice's customer and amount then show up in the table rows.
  const str15 invoice = DocIdentOf(9, 2, "0101");
  pays.KLICVSTUPU = invoice;
  TAcctDocLineRec other = LineOf(0, ident.view(), 3, 501, 0, 100, 0);
  Store(h, {vat, pays, other});
  {
    // The invoice file is scoped to this block, so it is closed before the print reads it.
    tZahlFakt issued;
    ASSERT_TRUE(issued.Init(2, 0));
    TIssuedInvoiceHeaderRec f{};
    f.Identifikace = invoice;
    f.MATCH_CODE_DOD = "ODB1";
    f.ODB1a = "Odběratel a.s."_w;
    f.ODB2 = "Dlouhá 5"_w;
    f.ODB_MESTO = "Brno";
    f.CastkaCelkem = 121;
    f.NazevMeny = "CZK";
    f.DatumSplatnosti = "20. 3.2024";
    ASSERT_TRUE(issued.AddRecord(&f));
  }
  {
    auto notes = OpenNotesFile(5);
    ASSERT_TRUE(notes);
    for (auto [line, text] : {std::pair{0, "Poznámka dokladu"}, {2, "Poznámka řádku"}}) {
      TNoteRecord n{};
      n.Identifikace = Str("D0") + ident;
      n.Radek = static_cast<std::int16_t>(line);
      n.Poradi = 1;
      n.Typ = 1;
      n.Popis = FromUtf8(text);
      ASSERT_TRUE(notes->AddRecord(&n));
    }
  }
  // The spaces around " UD.PTS " are dropped before it is joined to CA_T_Cesta, giving
  // "/sablony/UD.PTS".
  PrintAcctDocWithTemplate(ident.view(), 0, " UD.PTS ", headers.get(), lines.get(), nullptr);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], "Opis účetního dokladu | /sablony/UD.PTS");
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(ToUtf8(rows[0].POZN), "Poznámka dokladu");
  EXPECT_EQ(rows[0].CO, 0);
  // The document has no tax data: the paid invoice's customer stands in.
  EXPECT_EQ(ToUtf8(rows[0].UH.SUBJEKT_DD_NAZ_FIRM[0]), "Odběratel a.s.");
  EXPECT_EQ(rows[1].CO, 1);
  EXPECT_EQ(rows[1].PasmoDPH, 3);
  // With no tax date on the header, no rate is looked up and SazbaDPH stays 99.
  EXPECT_EQ(rows[1].SazbaDPH, 99.0);  // no tax date: no rates
  EXPECT_EQ(rows[2].CO, 3);
  EXPECT_TRUE(rows[2].Fa);
  EXPECT_EQ(rows[2].CelkemFa, 121);
  EXPECT_EQ(ToUtf8(rows[2].Splatnost), "20. 3.2024");
  EXPECT_EQ(ToUtf8(rows[3].POZN), "Poznámka řádku");
  EXPECT_EQ(rows[3].UR.RADEK, 2);
  EXPECT_EQ(rows[4].CO, 0);
  EXPECT_FALSE(rows[4].Fa);
  EXPECT_EQ(rows[4].Rozvrh.SE, 501);
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].Poradi, static_cast<std::int32_t>(i + 1));
}

TEST_F(AcctDocPrintTable, RateOfTheTaxDateAndAMissingDocument) {
  const str15 ident = DocIdentOf(7);
  TAcctDocHeaderRec h = HeaderOf(0, ident.view(), 1);
  h.DATUM_DPH = " 5. 3.2024";
  h.SUBJEKT_DD_NAZ_FIRM[0] = "Daňový subjekt"_w;
  TAcctDocLineRec vat = LineOf(0, ident.view(), 1, 343, 0, 21, 0);
  vat.TYP_DPH = 2;
  Store(h, {vat});
  // The 2024 tax date falls in the rate period, so kind 2 gets 21. The header's own subject name
  // is kept because it is not empty.
  PrintAcctDocWithTemplate(ident.view(), 0, "UD.PTS", headers.get(), lines.get(), nullptr);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].SazbaDPH, 21.0);
  EXPECT_EQ(ToUtf8(rows[0].UH.SUBJEKT_DD_NAZ_FIRM[0]), "Daňový subjekt");

  ui.log.clear();
  runs.clear();
  // A missing document logs one information message, yet the runner is still called once, with no
  // rows.
  PrintAcctDocWithTemplate(DocIdentOf(78).view(), 0, "UD.PTS", headers.get(), lines.get(), nullptr);
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_EQ(ui.log[0], "INFORMACE: Doklad 03/2024 0012/00078 neexistuje.");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_TRUE(rows.empty());
}

// ---------------------------------------------------------------------------
// The entry of the accounting document, over a forms file

class AcctDocPrintForms : public AcctDocPrintTable {
 protected:
  void SetUp() override {
    AcctDocPrintTable::SetUp();
    // The program and template directories live under the temporary root. Document 21's line has
    // debit 21 and document 22's has debit 22.
    std::filesystem::create_directories(root + "/prog");
    std::filesystem::create_directories(root + "/tpl");
    ::setenv("QIR_PROGRAM_DIR", (root + "/prog").c_str(), 1);
    ProgramInstallRecord.CA_C_Cesta = FromUtf8(root + "/C/");
    ProgramInstallRecord.CA_T_Cesta = FromUtf8(root + "/tpl/");
    CurrentUserName = "SPRAVCE";
    StationNumber = 1;
    ASSERT_TRUE(OpenVault(DocumentVault, kDocumentVault));
    previousFactory =
        SetTextListingFactory([this](int) { return std::make_unique<test::tMemoryListing>(&printed); });
    for (int number : {21, 22}) {
      const str15 id = DocIdentOf(number);
      Store(HeaderOf(0, id.view(), 1), {LineOf(0, id.view(), 1, 311, 0, number, 0)});
    }
  }
  void TearDown() override {
    CloseReportFiles();
    CloseReportFilesAtEnd = nullptr;
    CloseVault(DocumentVault);
    SetTextListingFactory(previousFactory);
    ::unsetenv("QIR_PROGRAM_DIR");
    StationNumber = 0;
    AcctDocPrintTable::TearDown();
  }
  // The form text goes on the file's Obsah, and Kompilace is emptied, before AddRec stores a
  // record named `name` of the accounting-document form type.
  void AddForm(std::string_view name, const std::string& text) {
    tFormsFile* file = OpenSharedFormsFile();
    ASSERT_NE(file, nullptr);
    tVetaFormular r{};
    r.Typ = kAcctDocFormType;
    r.TypStr = TypeName(kAcctDocFormType);
    r.Nazev = name;
    file->Obsah = FromUtf8(text);
    file->Kompilace.clear();
    std::int32_t recNo = 0;
    ASSERT_TRUE(file->AddRec(recNo, &r));
  }
  static str20 Key(int number) { return FormatDocumentIdentifier({0, 2024, 3, "0012", number}); }

  std::vector<std::string> printed;
  tTextListingFactory previousFactory;
};

// One row section prints IDOB, IDCIS and MD after the word DOKLAD. Lines end in CRLF.
const char* const kDocumentForm = ".RADEK\r\nDOKLAD $IDOB:::: $IDCIS::::: $MD::::::::::::::\r\n.KONEC\r\n";

TEST_F(AcctDocPrintForms, OneDocumentPrintsThroughTheOneTextForm) {
  AddForm("DOKLAD", kDocumentForm);
  tAcctDocPrintSet set;
  set.Documents = {Key(21)};
  PrintAcctDocuments(set, headers.get(), lines.get(), nullptr);
  std::vector<std::string> documents;
  for (const std::string& l : printed)
    if (l.rfind("DOKLAD", 0) == 0 || l == "<FF>" || l == "<PRINTED>") documents.push_back(l);
  ASSERT_EQ(documents.size(), 2u) << ::testing::PrintToString(printed);
  // The first 27 characters hold the period and the padded document number.
  EXPECT_EQ(documents[0].substr(0, 27), "DOKLAD 03/2024   0012/00021");
  EXPECT_EQ(documents[1], "<PRINTED>");
  // With a single document there is no form feed and the table runner is never used.
  EXPECT_TRUE(runs.empty());
}

TEST_F(AcctDocPrintForms, SeveralDocumentsShareOneListingAfterTheQuestion) {
  AddForm("DOKLAD", kDocumentForm);
  tAcctDocPrintSet set;
  set.Documents = {Key(21), Key(22)};
  // Decision 2 answers the question about several documents per page. The two documents then share
  // one listing, separated by a form feed.
  ui.decisions = {2};
  PrintAcctDocuments(set, headers.get(), lines.get(), nullptr);
  std::vector<std::string> documents;
  for (const std::string& l : printed)
    if (l.rfind("DOKLAD", 0) == 0 || l == "<FF>" || l == "<PRINTED>") documents.push_back(l.substr(0, 27));
  EXPECT_EQ(documents, (std::vector<std::string>{"DOKLAD 03/2024   0012/00021", "<FF>",
                                                 "DOKLAD 03/2024   0012/00022", "<PRINTED>"}))
      << ::testing::PrintToString(printed);
  ASSERT_FALSE(ui.log.empty());
  EXPECT_EQ(ui.log.back(), "ROZHODNUTÍ: Zobrazit více dokladů na jedné straně ?");
}

TEST_F(AcctDocPrintForms, ATemplateCollectsTheDocumentsIntoOneTable) {
  // Once these two template files exist in the template directory, printing goes through the table
  // runner and not the text form.
  std::ofstream(root + "/tpl/UCTO UCDOKLAD.pts") << "x";
  std::ofstream(root + "/tpl/UCTO UCDOKLAD_DPH.pts") << "x";
  tAcctDocPrintSet set;
  set.Documents = {Key(21)};
  set.TaxDocuments = {Key(22)};
  PrintAcctDocuments(set, headers.get(), lines.get(), nullptr);
  // The documents' form and the tax documents' form: one table each.
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_NE(runs[0].find("UCTO UCDOKLAD.pts"), std::string::npos) << runs[0];
  EXPECT_NE(runs[1].find("UCTO UCDOKLAD_DPH.pts"), std::string::npos) << runs[1];
  // rows is cleared at the start of each run, so it holds only the last run: the tax document 22.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].UH.IDENTIFIKACE, DocIdentOf(22));
  // No text listing is written when the templates are used.
  EXPECT_TRUE(printed.empty());

  runs.clear();
  // With AfterSave set, only one run happens, and it prints the tax document 22.
  set.AfterSave = true;
  PrintAcctDocuments(set, headers.get(), lines.get(), nullptr);
  ASSERT_EQ(runs.size(), 1u);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].UH.IDENTIFIKACE, DocIdentOf(22));
}

}  // namespace
}  // namespace qir
