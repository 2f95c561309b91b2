// Prefills of the accounting document: the copy of a document of this and of
// another fiscal year (Alt F7, Ctrl F7), an accounting case (Shift F7), an
// issued compensation (Shift F9) and a payment order (Shift F5).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <filesystem>

#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/DocIdent.h"
#include "base/Text.h"
#include "codelists/a_FiKurz.h"
#include "codelists/a_FiMena.h"
#include "codelists/a_FiUcPr.h"
#include "documents/Compensations.h"
#include "invoices/InvoiceFiles.h"
#include "invoices/IssuedInvoices.h"
#include "invoices/ReceivedInvoices.h"
#include "records/InvoiceBookRecords.h"
#include "records/InvoiceRecords.h"
#include "records/PaymentOrderRecords.h"
#include "shell/a_QirCfg.h"
#include "tests/documents/AcctDocHost.h"
#include "tests/documents/PrefillBuilders.h"
#include "tests/support/TestProgram.h"
#include "tests/support_gui/GuiScript.h"

namespace qir {
namespace {

QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-prefill-XXXXXX"));

using test::DocIdentOf;
using test::HeaderOf;
using test::LineOf;
using test::tAcctHostDocument;
using test::tGuiScript;

// Stored texts are CP1250, so they are converted before being compared with the UTF-8 literals of
// this file.
std::string U8(std::string_view cp1250) { return ToUtf8(cp1250); }
// Issued and received idents differ only in the series string passed to DocIdentOf, so the same n
// gives two different idents.
str15 Invoice(int n) { return DocIdentOf(n, 2, "0301"); }
str15 Received(int n) { return DocIdentOf(n, 2, "0401"); }

class Prefill : public test::tAcctHostWorld {
 protected:
  void SetUp() override {
    tAcctHostWorld::SetUp();
    previous_ = std::filesystem::current_path();
    // The tests run with the world's root as the current directory. TearDown switches back to the
    // saved path.
    std::filesystem::current_path(root);
    ConfigSwitches = tConfigSwitches{};
    FiscalYearBounds.FirstDay = 1;
    FiscalYearBounds.LastDay = 31;
    FiscalYearBounds.FirstDate = " 1. 1.2024";
    FiscalYearBounds.LastDate = "31.12.2024";
    // The fiscal year is 2024 and the processed period is March 2024. Only 2023 and 2024 are
    // defined at first.
    ProcessedPeriod = {3, 2024};
    DataInstallRecord = tDataInstallRecord{};
    for (auto& d : FiscalYearDef) d = {};
    FiscalYearDef[0] = {"2023", 1, 2023, 12, 2023};
    FiscalYearDef[1] = {"2024", 1, 2024, 12, 2024};
    // Accounts 311 and 321 are the ones the invoice books below name for customers and suppliers.
    // Account 999 is tied to EUR.
    AddAccountOf(311, 0, "Odběratelé"_w, "", true);
    AddAccountOf(321, 0, "Dodavatelé"_w, "", true);
    AddAccountOf(343, 0, "DPH"_w);
    AddAccountOf(501, 0, "Spotřeba"_w);
    AddAccountOf(999, 1, "Podrozvaha EUR"_w, "EUR", false, 'X');
    for (const char* code : {"EUR", "USD"}) AddCurrency(code);
    tFileFKFV fkfv;
    ASSERT_TRUE(fkfv.Init(2, 0));
    TIssuedInvoiceBookRecord book{};
    book.Cislo = 1;
    book.ODB.Su = 311;
    // Issued book 1 names account 311 and received book 1 names 321. The payment-order test
    // expects these accounts on its lines.
    ASSERT_TRUE(fkfv.AddRecord(&book));
    fkfv.Done();
    tFileLKFD lkfd;
    ASSERT_TRUE(lkfd.Init(2, 0));
    TReceivedInvoiceBookRecord received{};
    received.CISLO = 1;
    received.DODAVATELE.Su = 321;
    ASSERT_TRUE(lkfd.AddRecord(&received));
    lkfd.Done();
    for (const char* code : {"FAPO"}) {
      (void)code;
      tFileFAPO fapo;
      ASSERT_TRUE(fapo.Init(2, 0));
      fapo.Done();
    }
  }
  // Globals are reset to their defaults and the working directory is restored, so the next test
  // starts from the same state.
  void TearDown() override {
    for (auto& d : FiscalYearDef) d = {};
    ProcessedPeriod = {};
    DataInstallRecord = tDataInstallRecord{};
    ConfigSwitches = tConfigSwitches{};
    std::filesystem::current_path(previous_);
    tAcctHostWorld::TearDown();
  }
  static void AddCurrency(std::string_view code) {
    auto file = OpenCodeListFile(kCurrencyList, 2, 0);
    ASSERT_TRUE(file);
    TCurrencyRecord r{};
    r.Mena = code;
    r.Nazev = "Měna"_w;
    ASSERT_TRUE(file->AddRecord(&r));
    file->Done();
  }
  static void AddRate(std::string_view code, std::string_view date, double rate) {
    auto file = OpenCodeListFile(kExchangeRateList, 2, 0);
    ASSERT_TRUE(file);
    TExchangeRateRecord r{};
    r.Mena = code;
    r.ZeDne = date;
    // ZeDneL holds the same date as a number from DateToLong. Mnozstvi 1 makes the rate the price
    // of one unit.
    r.ZeDneL = DateToLong(date);
    r.Mnozstvi = 1;
    r.DEVIZY = rate;
    ASSERT_TRUE(file->AddRecord(&r));
    file->Done();
  }
  // A new document with one empty line, home currency or the given one.
  tAcctHostDocument& Doc(std::string_view currency = {}, double rate = 1) {
    auto& doc = NewDoc();
    doc.H().Rec.DATUM = " 5. 3.2024";
    doc.H().Rec.KURZ = doc.H().Rec.MNOZSTVI = 1;
    if (!currency.empty()) {
      doc.H().CurrencyIndex = CheckForeignCurrency(currency);
      doc.H().Rec.MENA = currency;
      doc.H().Rec.KURZ = rate;
    }
    doc.H().OwnAddress.FIN_URAD = 1;
    doc.Fill({LineWith(0, 0, 0, 0)});
    return doc;
  }
  // l.Line is read right after IsLineToSave(n), so the collected record is whatever that call left
  // in Line. Lines that fail the check are skipped.
  static std::vector<tEditUR> Lines(TAcctDocLines& l) {
    std::vector<tEditUR> out;
    for (std::int32_t n = 1; n <= l.LineCount; ++n)
      if (l.IsLineToSave(n)) out.push_back(l.Line);
    return out;
  }
  // Only a log entry equal to the whole text counts.
  bool Logged(const std::string& text) const { return std::count(ui.log.begin(), ui.log.end(), text) > 0; }
  // Issued invoices use book 1 and payment form 3, and their variable symbol is 240000 + n: n=1
  // gives "240001".
  static TIssuedInvoiceHeaderRec Issued(int n, double total, std::string_view currency = {}) {
    TIssuedInvoiceHeaderRec h{};
    h.Identifikace = Invoice(n);
    h.KnihaVF = 1;
    h.TYP = 1;
    h.FORM_UHR = 3;
    h.VAR_SYM = str10(std::to_string(240000 + n));
    h.ODB1a = "Odběratel"_w;
    h.CastkaCelkem = total;
    h.NazevMeny = currency;
    h.Kurz = h.MnozstviKurzu = 1;
    return h;
  }
  // Received invoices use book 1, and their variable symbol is 550000 + n: n=1 gives "550001".
  static TReceivedInvoiceHeaderRec ReceivedOf(int n, double total, std::string_view currency = {}) {
    TReceivedInvoiceHeaderRec h{};
    h.IDENTIFIKACE = Received(n);
    h.KFD = 1;
    h.TYP = 1;
    h.VAR_SYM = str10(std::to_string(550000 + n));
    h.NAZ_FIRM_DOD[0] = "Dodavatel";
    h.CASTKA_CELKEM = total;
    h.NAZEV_MENY = currency;
    h.KURZ = h.MNOZSTVI_KURZU = 1;
    return h;
  }

  std::filesystem::path previous_;
};

// ---------------------------------------------------------------------------
// Copies

TEST_F(Prefill, CtrlF7OnTheCurrentYearOnlyHintsAtAltF7) {
  auto& doc = Doc();
  int logins = 0;
  doc.L().YearLogin = [&](std::string_view) { return ++logins, true; };
  doc.L().YearLogout = [&] { ++logins; };
  std::vector<std::string> items;
  int current = -1;
  tGuiScript script;
  script.Expect("Zadejte rok z nějž má být provedena kopie účetního dokladu").Inspect([&](QDialog& d) {
    d.grab().save(QString::fromStdString(test::TestOutputDir() + "/d11-copy-year.png"));
    auto* combo = d.findChild<QComboBox*>();
    ASSERT_TRUE(combo);
    for (int i = 0; i < combo->count(); ++i) items.push_back(combo->itemText(i).trimmed().toStdString());
    current = combo->currentIndex();
  });
  script.Key(Qt::Key_F2);
  doc.L().CopyDocumentFromYear();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].substr(0, 4), "2024") << "the last year first";
  EXPECT_EQ(items[1].substr(0, 4), "2023");
  EXPECT_EQ(current, 0) << "the current year preselected";
  EXPECT_TRUE(
      Logged("INFORMACE: Zadali jste aktuální účetní období. \rKe kopii v rámci aktuálního roku "
             "použijte funkci <Alt F7>."));
  EXPECT_EQ(logins, 0);
  EXPECT_TRUE(Lines(doc.L()).empty());
}

// Another year: its folder is logged in as extended path 1 and logged out on
// every way out: a copy, Esc in the list, files that don't open.
TEST_F(Prefill, CtrlF7LogsTheOtherYearOutOnEveryWayOut) {
  // The 2023 folder gets its own header and line files holding one document (November 2023, one
  // line of 70 on account 501) for the copy to find.
  const std::string area = root + "/U";
  std::filesystem::create_directories(area + "/2023");
  {
    tAcctDocHeaders h23;
    tAcctDocLines l23;
    ASSERT_TRUE(OpenAccountingDocumentFilesOfArea(FromUtf8(area), "2023", h23, l23, false, true));
    tDocIdentParts p;
    p.Year = 2023;
    p.Month = 11;
    p.Series = "0012";
    p.Number = 4;
    const str15 id = FormatDocIdent(p).view();
    TAcctDocHeaderRec h = HeaderOf(0, id, 1);
    h.POPIS = "loňský"_w;
    ASSERT_TRUE(h23->AddRecord(&h));
    const TAcctDocLineRec line = LineOf(0, id, 1, 501, 0, 70, 0);
    ASSERT_TRUE(l23->AddRecord(&line));
    CloseAccountingDocumentFiles(h23, l23);
  }
  struct Row {
    const char* name;
    const char* year;  // the combo item chosen
    bool enter;        // Enter in the list, else Esc
    std::size_t copied;
  };
  const Row rows[] = {{"copy", "2023", true, 1},
                      {"Esc in the list", "2023", false, 0},
                      {"files that don't open", "2022", false, 0}};
  // 2022 is offered in the list, but its folder is never created, so opening its files fails.
  FiscalYearDef[2] = {"2022", 1, 2022, 12, 2022};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto& doc = Doc();
    std::vector<std::string> paths;
    int logouts = 0;
    doc.L().YearLogin = [&](std::string_view path) { return paths.push_back(ToUtf8(path)), true; };
    doc.L().YearLogout = [&] { ++logouts; };
    tGuiScript script;
    script.Expect("Zadejte rok z nějž má být provedena kopie účetního dokladu").Inspect([&](QDialog& d) {
      auto* combo = d.findChild<QComboBox*>();
      ASSERT_TRUE(combo);
      for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).trimmed().startsWith(QString::fromLatin1(r.year))) combo->setCurrentIndex(i);
    });
    script.Key(Qt::Key_F2);
    // Only 2023 reaches the document list. There Enter copies and Escape cancels.
    if (std::string(r.year) == "2023") {
      script.Expect("Vyberte doklad pro kopírování");
      script.Key(r.enter ? Qt::Key_Return : Qt::Key_Escape);
    }
    doc.L().CopyDocumentFromYear();
    // Every way out logs in once with area/year and logs out exactly once, whether a line was
    // copied or not.
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0], area + "/" + r.year);
    EXPECT_EQ(logouts, 1);
    const auto copied = Lines(doc.L());
    ASSERT_EQ(copied.size(), r.copied);
    if (r.copied) {
      EXPECT_EQ(copied[0].UR_.SU, 501);
      EXPECT_EQ(copied[0].UR_.MA_DATI, 70);
      EXPECT_EQ(U8(doc.H().Rec.POPIS), "loňský") << "an empty document takes the texts";
    }
  }
}

// The stored document has rate 24, yet the copy takes 25.5, the rate stored for the new document's
// date 5. 3.2024. An empty home document also takes the copied currency, texts, symbol and company
// name, and logs that the currency was added.
TEST_F(Prefill, AltF7OfAEuroDocumentIntoAnEmptyHomeDocumentTakesEuroAndItsRate) {
  AddRate("EUR", " 5. 3.2024", 25.5);
  const str15 id = DocIdentOf(7);
  TAcctDocHeaderRec h = HeaderOf(0, id, 1);
  h.MENA = "EUR";
  h.KURZ = 24;
  h.MNOZSTVI = 1;
  h.POPIS = "eurový"_w;
  h.VS = "77";
  h.SUBJEKT_DD_NAZ_FIRM[0] = "Firma";
  ASSERT_TRUE(headers->AddRecord(&h));
  TAcctDocLineRec line = LineOf(0, id, 1, 999, 1, 10, 0);
  line.MENA = "EUR";
  ASSERT_TRUE(lines->AddRecord(&line));
  auto& doc = Doc();
  tGuiScript script;
  script.Expect("Zadejte parametry výběru účetních dokladů ke zpracování").Key(Qt::Key_F2);
  script.Expect("Vyberte doklad pro kopírování").Key(Qt::Key_Return);
  doc.L().CopyDocument();
  EXPECT_EQ(doc.L().LineCount, 1);
  EXPECT_EQ(Lines(doc.L()).size(), 1u);
  EXPECT_EQ(U8(doc.H().Rec.MENA), "EUR");
  EXPECT_EQ(doc.H().Rec.KURZ, 25.5) << "the rate of the document date";
  EXPECT_TRUE(doc.H().HasForeignCurrency());
  EXPECT_EQ(U8(doc.H().Rec.POPIS), "eurový");
  EXPECT_EQ(U8(doc.H().Rec.VS), "77");
  EXPECT_EQ(U8(doc.H().Rec.SUBJEKT_DD_NAZ_FIRM[0]), "Firma");
  EXPECT_TRUE(
      Logged("INFORMACE: Účetní doklad zkopírovaný do dokladu právě vystavovaného může obsahovat "
             "záznamy v cizí měně EUR. \x0e\x0eTato byla doplněna do záhlaví dokladu včetně kurzu."))
      << ::testing::PrintToString(ui.log);
}

// A document that already has its own description keeps its header. Its currency stays empty
// although the copied document is in EUR, and only the line is taken.
TEST_F(Prefill, AltF7IntoADocumentWithTextsKeepsItsHeader) {
  const str15 id = DocIdentOf(7);
  TAcctDocHeaderRec h = HeaderOf(0, id, 1);
  h.MENA = "EUR";
  h.POPIS = "eurový"_w;
  ASSERT_TRUE(headers->AddRecord(&h));
  ASSERT_TRUE(lines->AddRecord(&static_cast<const TAcctDocLineRec&>(LineOf(0, id, 1, 501, 0, 10, 0))));
  auto& doc = Doc();
  doc.H().Rec.POPIS = "můj"_w;
  tGuiScript script;
  script.Expect("Zadejte parametry výběru účetních dokladů ke zpracování").Key(Qt::Key_F2);
  script.Expect("Vyberte doklad pro kopírování").Key(Qt::Key_Return);
  doc.L().CopyDocument();
  EXPECT_EQ(Lines(doc.L()).size(), 1u);
  EXPECT_EQ(U8(doc.H().Rec.POPIS), "můj");
  EXPECT_TRUE(doc.H().Rec.MENA.empty());
}

// ---------------------------------------------------------------------------
// Accounting case

TEST_F(Prefill, AccountingCaseFillsHeaderAndMarkedLinesAndGoesOnWithoutARate) {
  // VAT kind 10 exists so the first line can show its name.
  TVatKindRecord vat{};
  vat.DRUH_ZDPL = 10;
  vat.NAZEV_ZDPL = "DPH 21";
  AddVatKind(vat);
  // Case 12 has two lines. The line of case 13 must not be taken. The case is in EUR and has the
  // DD flag set.
  TAccountingCaseRecord c{};
  c.Cislo = 12;
  c.Popis = "Nájem"_w;
  c.Poznamka = "měsíčně"_w;
  c.Mena = "EUR";
  c.DD = true;
  {
    std::unique_ptr<tCodeListFile> ch, cl;
    ASSERT_TRUE(OpenAccountingCaseFiles(ch, cl));
    ASSERT_TRUE(ch->AddRecord(&c));
    TAccountingCaseLineRecord a{};
    a.Cislo = 12;
    a.Radek = 1;
    a.SU = 501;
    a.MD = 100;
    a.VS = "VS1";
    a.Poznamka = "náklad"_w;
    a.DPH = 10;
    a.ZakladMD = 100;
    TAccountingCaseLineRecord b{};
    b.Cislo = 12;
    b.Radek = 2;
    b.SU = 999;
    b.AE = 1;
    b.DAL = 4;
    b.Mena = "EUR";
    TAccountingCaseLineRecord other{};
    other.Cislo = 13;
    other.Radek = 1;
    other.SU = 343;
    other.MD = 1;
    for (const auto* r : {&a, &b, &other}) ASSERT_TRUE(cl->AddRecord(r));
    CloseAccountingCaseFiles(ch, cl);
  }
  auto& doc = Doc();
  tGuiScript script;
  // The rate dialog is dismissed with Escape. The prefill still goes on, logs that no rate is
  // available and leaves the EUR line at rate 0.
  script.Expect("Zadání kurzu pro měnu").Key(Qt::Key_Escape);
  doc.L().PrefillFromAccountingCase(c);
  EXPECT_EQ(U8(doc.H().Rec.POPIS), "Nájem");
  EXPECT_EQ(U8(doc.H().Rec.POZNAMKA), "měsíčně");
  EXPECT_EQ(U8(doc.H().Rec.MENA), "EUR");
  // The DD flag puts the working date into DATUM_DPH and fills the VAT period with month 3 and
  // year 2024.
  EXPECT_EQ(doc.H().Rec.DATUM_DPH, WorkingDate());
  EXPECT_EQ(doc.H().Rec.OBDOBI_DPH_MM, 3);
  EXPECT_EQ(doc.H().Rec.OBDOBI_DPH_RRRR, 2024);
  EXPECT_TRUE(
      Logged("INFORMACE: Není k dispozici kurz cizí měny.\rZpracujte si podrozvahovou evidenci manuálně."));
  const auto made = Lines(doc.L());
  // Each line records which side of the case it came from: MD for the first line, DAL for the
  // second. It also carries the line's symbol, note and VAT kind with that kind's name. Only the
  // first line's 100 reaches the MD total.
  ASSERT_EQ(made.size(), 2u) << "only the case's own lines";
  EXPECT_EQ(made[0].UR_.UcPripad_Cislo, 12);
  EXPECT_TRUE(made[0].UR_.UcPripad_MD);
  EXPECT_FALSE(made[0].UR_.UcPripad_Dal);
  EXPECT_EQ(made[0].UR_.MA_DATI, 100);
  EXPECT_EQ(made[0].UR_.KURZ, 1);
  EXPECT_EQ(U8(made[0].UR_.VS1), "VS1");
  EXPECT_EQ(U8(made[0].UR_.POZNAMKA), "náklad");
  EXPECT_EQ(made[0].UR_.TYP_DPH, 10);
  EXPECT_EQ(made[0].UR_.ZAKLAD_MD, 100);
  EXPECT_EQ(U8(made[0].DPH_.NAZEV_ZDPL), "DPH 21");
  EXPECT_EQ(made[1].UR_.SU, 999);
  EXPECT_EQ(U8(made[1].UR_.MENA), "EUR");
  EXPECT_FALSE(made[1].UR_.UcPripad_MD);
  EXPECT_TRUE(made[1].UR_.UcPripad_Dal);
  EXPECT_EQ(made[1].UR_.KURZ, 0) << "no rate: the line goes on without one";
  EXPECT_EQ(doc.L().Totals.MD[0], 100);
}

// ---------------------------------------------------------------------------
// Issued compensation

class CompensationPrefill : public Prefill {
 protected:
  // The compensation files are opened for each test and closed in TearDown, so each test starts
  // from an empty proposal store.
  void SetUp() override {
    Prefill::SetUp();
    ASSERT_TRUE(OpenCompensationFiles(cHeaders, cLines, false));
  }
  void TearDown() override {
    CloseCompensationFiles(cHeaders, cLines);
    Prefill::TearDown();
  }
  void Proposal(std::string_view currency, const std::vector<TAcctDocLineRec>& rows) {
    // The proposal has rate 26 and note "Partner", which the tests expect in the document header.
    TAcctDocHeaderRec h{};
    h.IDENTIFIKACE = kIdent;
    h.MENA = currency;
    h.KURZ = 26;
    h.MNOZSTVI = 1;
    h.POZNAMKA = "Partner";
    ASSERT_TRUE(cHeaders->AddRecord(&h));
    for (const auto& r : rows) ASSERT_TRUE(cLines->AddRecord(&r));
  }
  static TAcctDocLineRec Row(int n, std::uint8_t kind, std::string_view key, double md, double dal) {
    // Kinds 1 and 2 get account 311 and higher kinds get 321: kind 1 books to 311, kind 3 to 321.
    TAcctDocLineRec r = LineOf(0, kIdent, n, kind <= 2 ? 311 : 321, 0, md, dal);
    r.DRUH_VSTUPU = kind;
    r.KLICVSTUPU = key;
    return r;
  }
  // Enter takes the first proposal in the list.
  bool Run(TAcctDocLines& l) {
    tGuiScript script;
    script.Expect("Návrhy kompenzací").Key(Qt::Key_Return);
    return l.PrefillFromCompensation();
  }
  static constexpr std::string_view kIdent = "2024030Komp0001";
  tCompensationHeaders cHeaders;
  tCompensationLines cLines;
};

// A USD proposal into a EUR document is refused with an error. No line is made and the header
// keeps EUR.
TEST_F(CompensationPrefill, ForeignProposalIntoADocumentOfAnotherCurrencyIsRefused) {
  Proposal("USD", {Row(1, 1, Invoice(1).view(), 0, 10)});
  auto& doc = Doc("EUR", 25);
  EXPECT_FALSE(Run(doc.L()));
  EXPECT_TRUE(
      Logged("CHYBA: Účetní doklad, který je vystaven v cizí měně [EUR] lze předplnit pouze kompenzací "
             "v národní měně nebo ve stejné cizí měně."));
  EXPECT_TRUE(Lines(doc.L()).empty());
  EXPECT_EQ(U8(doc.H().Rec.MENA), "EUR");
}

TEST_F(CompensationPrefill, CurrencyPairsGetTheirMarksAndHomeLinesThePayment) {
  auto& doc = Doc();
  auto& l = doc.L();
  ASSERT_TRUE(
      l.IssuedHeaders->AddRecord(&static_cast<const TIssuedInvoiceHeaderRec&>(Issued(1, 1000, "EUR"))));
  ASSERT_TRUE(l.IssuedHeaders->AddRecord(&static_cast<const TIssuedInvoiceHeaderRec&>(Issued(2, 500))));
  ASSERT_TRUE(
      l.ReceivedHeaders->AddRecord(&static_cast<const TReceivedInvoiceHeaderRec&>(ReceivedOf(1, 80, "EUR"))));
  // Invoice 1 (EUR) has rows of 260 and 10, home invoice 2 has MD 20 and DAL 520, and received
  // invoice 1 (EUR) has 130 and 5.
  Proposal("EUR", {Row(1, 1, Invoice(1).view(), 0, 260), Row(2, 1, Invoice(1).view(), 0, 10),
                   Row(3, 1, Invoice(2).view(), 20, 520), Row(4, 3, Received(1).view(), 130, 0),
                   Row(5, 3, Received(1).view(), 5, 0)});
  EXPECT_TRUE(Run(l));
  EXPECT_EQ(U8(doc.H().Rec.MENA), "EUR") << "a home document takes the proposal's currency";
  EXPECT_EQ(doc.H().Rec.KURZ, 26);
  EXPECT_EQ(U8(doc.H().Rec.POZNAMKA), "Partner");
  const auto made = Lines(l);
  ASSERT_EQ(made.size(), 5u);
  struct Expect {
    std::uint8_t mark;
    double uhrada;
    const char* menaFa;
  };
  // Each EUR invoice's two rows become a pair: marks 1 and 2 for the issued one, 4 and 5 for the
  // received one. The line carrying the invoice currency comes first (10, then 5), and its partner
  // follows with no currency (260, 130). The home invoice gets mark 0 and a payment of 520 - 20 =
  // 500.
  const Expect expected[] = {{1, 10, "EUR"}, {2, 260, ""}, {0, 500, ""}, {4, 5, "EUR"}, {5, 130, ""}};
  for (std::size_t i = 0; i < made.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(made[i].JeUhradou, expected[i].mark);
    EXPECT_EQ(made[i].UhradaFa, expected[i].uhrada);
    EXPECT_EQ(U8(TrimStr(made[i].MenaFa)), expected[i].menaFa);
    EXPECT_EQ(made[i].DruhUhrady, 5);
    EXPECT_EQ(made[i].Kompenzace.view(), kIdent);
    // Lines are renumbered 1..5 in output order. Each has payment kind 5 and the proposal's ident.
    EXPECT_EQ(made[i].UR_.RADEK, static_cast<std::int32_t>(i + 1));
  }
  EXPECT_EQ(made[0].FormaUhradyFa, 3);
}

// ---------------------------------------------------------------------------
// Payment order

class OrderPrefill : public Prefill {
 protected:
  static void AddItem(int line, std::uint8_t kind, std::string_view invoice, double amount,
                      std::string_view mena = {}) {
    test::AddPaymentOrderItem(line, kind, invoice, amount, mena);
  }
  bool Run(TAcctDocLines& l) {
    tGuiScript script;
    script.Expect("Vyberte PŘÍKAZ K ÚHRADĚ k dalšímu zpracování").Key(Qt::Key_Return);
    return l.PrefillFromPaymentOrder();
  }
};

// Only items of existing home invoices make lines. The foreign invoice, the missing one and the
// item naming no invoice are skipped.
TEST_F(OrderPrefill, ItemsOfHomeInvoicesBecomePaymentLines) {
  auto& doc = Doc();
  auto& l = doc.L();
  ASSERT_TRUE(l.IssuedHeaders->AddRecord(&static_cast<const TIssuedInvoiceHeaderRec&>(Issued(1, 300))));
  ASSERT_TRUE(
      l.ReceivedHeaders->AddRecord(&static_cast<const TReceivedInvoiceHeaderRec&>(ReceivedOf(1, 800))));
  ASSERT_TRUE(
      l.ReceivedHeaders->AddRecord(&static_cast<const TReceivedInvoiceHeaderRec&>(ReceivedOf(2, 90, "EUR"))));
  AddItem(1, 4, Received(1).view(), 800);
  AddItem(2, 3, Invoice(1).view(), -300);
  AddItem(3, 4, Received(2).view(), 90);  // foreign: no line
  AddItem(4, 4, Received(9).view(), 10);  // missing invoice: no line
  AddItem(5, 4, "", 15);                  // no invoice named
  EXPECT_TRUE(Run(l));
  const auto made = Lines(l);
  ASSERT_EQ(made.size(), 2u);
  // The received invoice's item becomes an MD line of 800 on supplier account 321. The issued
  // invoice's item of -300 becomes a DAL line of 300 on 311 with the invoice's payment form 3. The
  // totals are therefore MD 800 and DAL 300.
  EXPECT_EQ(made[0].UR_.DRUH_VSTUPU, 3);
  EXPECT_EQ(made[0].UR_.SU, 321) << "the book's supplier account";
  EXPECT_EQ(made[0].UR_.MA_DATI, 800);
  EXPECT_EQ(made[0].UhradaFa, 800);
  EXPECT_EQ(made[0].UR_.KLICVSTUPU.view(), Received(1).view());
  EXPECT_EQ(made[1].UR_.DRUH_VSTUPU, 1);
  EXPECT_EQ(made[1].UR_.SU, 311);
  EXPECT_EQ(made[1].UR_.DAL, 300) << "DAL = −UHRADA";
  EXPECT_EQ(made[1].UhradaFa, 300);
  EXPECT_EQ(made[1].FormaUhradyFa, 3);
  EXPECT_EQ(l.Totals.MD[0], 800);
  EXPECT_EQ(l.Totals.DAL[0], 300);
}

// An order whose only item is a foreign invoice gives no line and logs an information message. An
// order in a foreign currency is refused with an error before any line is made.
TEST_F(OrderPrefill, ForeignOrderAndOrderOfForeignInvoicesAreRefused) {
  {
    SCOPED_TRACE("only foreign invoices");
    auto& doc = Doc();
    ASSERT_TRUE(doc.L().ReceivedHeaders->AddRecord(
        &static_cast<const TReceivedInvoiceHeaderRec&>(ReceivedOf(2, 90, "EUR"))));
    AddItem(1, 4, Received(2).view(), 90);
    EXPECT_FALSE(Run(doc.L()));
    EXPECT_TRUE(
        Logged("INFORMACE: Vámi vybraný příkaz k úhradě neobsahuje žádné úhrady existujících faktur v "
               "národní měně CZK."));
    EXPECT_TRUE(Lines(doc.L()).empty());
  }
  {
    SCOPED_TRACE("an order in a currency");
    tFileLBPU orders;
    ASSERT_TRUE(orders.Init(2, 0));
    TPaymentOrderRec r{};
    r.CISLO_BPU = "20240001";
    r.RADEK_BPU = 1;
    std::int32_t recNo = 0;
    // The item is looked up by its key, then deleted and added again with MENA set to EUR, so the
    // stored order now carries a currency.
    Str key = orders.BuildKey(1, &r);
    ASSERT_TRUE(orders.FindKey(1, recNo, key.view()));
    ASSERT_TRUE(orders.GetRec(recNo, &r));
    r.MENA = "EUR";
    ASSERT_TRUE(orders.DeleteRec(recNo));
    ASSERT_TRUE(orders.AddRecord(&r));
    orders.Done();
    auto& doc = Doc();
    EXPECT_FALSE(Run(doc.L()));
    EXPECT_TRUE(
        Logged("CHYBA: Předplnění účetního dokladu úhradami faktur hrazenými příkazem v cizí měně není "
               "přípustné."));
    EXPECT_TRUE(Lines(doc.L()).empty());
  }
}

}  // namespace
}  // namespace qir
