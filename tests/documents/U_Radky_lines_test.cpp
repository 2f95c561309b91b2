// The lines object of the accounting document in a test document: the lines
// area with headings, rows and totals, loading a stored document with its
// invoice payments, the line's information text, the refused delete of a
// paired line, F5 of the account, F6 of the off-balance totals and the notes.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstring>

#include "base/Cp1250.h"
#include "base/DocIdent.h"
#include "base/Text.h"
#include "documents/Prepayments.h"
#include "invoices/InvoiceFiles.h"
#include "invoices/IssuedInvoices.h"
#include "records/InvoicePaymentRecords.h"
#include "shell/InstallFiles.h"
#include "tests/documents/AcctDocHost.h"
#include "tests/support/TestProgram.h"
#include "ui/DialogControls.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"

namespace qir {
namespace {

// One test environment serves the whole file; it is built from the given temporary path pattern.
QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-udlines-XXXXXX"));

using test::tAcctHostDocument;

// All tests below share the host world's helpers: NewDoc, AddAccountOf, LineWith, the rows of the
// document and the log of messages in ui.log.
class AcctLines : public test::tAcctHostWorld {};

// Gives the text of a label and an empty string for any other widget; qobject_cast also yields
// null for a null widget, so a missing label reads as "".
std::string Text(QWidget* w) {
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text().toStdString();
  return {};
}

// Splits the line's information text at each '\r' into separate lines, so tests can look for one
// line regardless of its position. Example: "a\rb\r" gives {"a", "b", ""}; a text without '\r'
// gives one element.
std::vector<std::string> StatusLines(TAcctDocLines& l) {
  std::vector<std::string> out;
  const std::string t = ToUtf8(l.LineStatusText());
  std::size_t from = 0;
  for (;;) {
    // When no further '\r' is found, substr takes the rest of the text and the loop ends after
    // that last piece.
    const auto at = t.find('\r', from);
    out.push_back(t.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + 1;
  }
  return out;
}

// Matches a whole status line exactly, not a part of one.
bool Has(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

TEST_F(AcctLines, AreaHeadingsRowsAndTotalsOfBothLayouts) {
  {
    SCOPED_TRACE("all settings off");
    auto& doc = NewDoc();
    auto& l = doc.L();
    EXPECT_EQ(ToUtf8(StrOf(l.HeadingPanels[6]->text())), "Variabilní symbol 1");
    EXPECT_EQ(ToUtf8(StrOf(l.HeadingPanels[7]->text())), " Poznámka (VS2)");
    // The rightmost heading is left-justified and tells itself.
    EXPECT_EQ(l.HeadingPanels[7]->toolTip(), l.HeadingPanels[7]->text());
    EXPECT_TRUE(l.HeadingPanels[7]->alignment() & Qt::AlignLeft);
    // Rows are 22 px high on a 23 px pitch, starting 25 px below the panel's top; row 3, for
    // example, lies at y = 25 + 23 * 2 = 71. Row j is tagged j * 10.
    for (int j = 1; j <= 3; ++j) {
      tRadekUD& row = doc.Row(j);
      EXPECT_EQ(row.geometry(), QRect(2, 25 + 23 * (j - 1), l.LinesPanel->width() - 4, 22)) << j;
      EXPECT_EQ(TagOf(&row), j * 10);
      EXPECT_EQ(row.Md->objectName(), QStringLiteral("MD%1").arg(j));
      // With every setting off, no cost-centre or partner field is made in any row.
      EXPECT_EQ(row.Stredisko, nullptr);
      EXPECT_EQ(row.Partner, nullptr);
    }
    EXPECT_EQ(ToUtf8(StrOf(static_cast<TPanelQIR*>(l.TotalsPanel.data())->text())), "  Celkem");
    // The ordinary total is right-aligned in 14 characters; in the wider layout below, the
    // difference shows in 12.
    EXPECT_EQ(Text(l.OrdinaryMD), "          0,00");
    EXPECT_EQ(Text(l.HomeLabel), "[ CZK ]");
    // MD and DAL totals stand under the MD and DAL fields of the rows.
    EXPECT_EQ(l.OrdinaryMD->x(), doc.Row(1).Md->x());
    EXPECT_EQ(l.OrdinaryDAL->x(), doc.Row(1).Dal->x());
  }
  {
    SCOPED_TRACE("cost centres, orders and PAP on a fixed window");
    // The first three settings are on and the fourth is off; the window then has a fixed width and
    // shorter headings.
    auto& doc = NewDoc({true, true, true, false});
    auto& l = doc.L();
    EXPECT_EQ(doc.Window->width(), 726);
    EXPECT_EQ(ToUtf8(StrOf(l.HeadingPanels[10]->text())), "Var.symbol 1");
    EXPECT_EQ(ToUtf8(StrOf(l.HeadingPanels[11]->text())), " Pozn.");
    tRadekUD& row = doc.Row(1);
    ASSERT_TRUE(row.Stredisko && row.Zakazka && row.Partner && row.Kod);
    // A row's cost-centre field sits 2 px left of its heading.
    EXPECT_EQ(row.Stredisko->x(), l.HeadingPanels[4]->x() - 2);
    EXPECT_EQ(Text(l.OrdinaryDiff), "        0,00");
  }
}

TEST_F(AcctLines, TotalsByGroupAndF6OnlyWithAForeignCurrency) {
  AddAccountOf(311, 0, "Odběratelé"_w);
  AddAccountOf(999, 1, "Podrozvaha"_w, "", false, 'X');
  AddAccountOf(999, 2, "Podrozvaha EUR"_w, "EUR", false, 'X');
  auto& doc = NewDoc();
  doc.Fill({LineWith(311, 0, 100, 0), LineWith(999, 1, 0, 30), LineWith(999, 2, 12.5, 0)});
  auto& l = doc.L();
  EXPECT_EQ(Text(l.OrdinaryMD), "        100,00");
  EXPECT_EQ(Text(l.OrdinaryDiff), "        100,00");
  EXPECT_EQ(Text(l.OffDAL), "         30,00");
  EXPECT_EQ(Text(l.OffLabel), "[ CZK ] ");

  // Without a foreign currency in the header, the mode still moves to 1, but the off-balance
  // totals stay in CZK.
  l.ToggleTotalsMode();  // the currency box on its first item
  EXPECT_EQ(l.Totals.Mode, 1);
  EXPECT_EQ(Text(l.OffDAL), "         30,00");

  // Once the header carries EUR, the toggle reaches mode 2, where only the EUR line counts: debit
  // 12,50 and credit 0, because the 30 is a CZK line.
  doc.H().CurrencyIndex = 1;
  doc.H().Rec.MENA = "EUR";
  l.ToggleTotalsMode();
  EXPECT_EQ(l.Totals.Mode, 2);
  EXPECT_EQ(Text(l.OffMD), "         12,50");
  EXPECT_EQ(Text(l.OffDAL), "          0,00");
  EXPECT_EQ(Text(l.OffLabel), "[ EUR ]");
  // The next toggle brings the totals back to CZK, and the label again has its trailing space.
  l.ToggleTotalsMode();
  EXPECT_EQ(Text(l.OffLabel), "[ CZK ] ");
}

// A stored document of the bank: an ordinary line, a payment of an issued
// invoice in EUR with its rate difference, a payment of an invoice that is
// gone, and a line on an account missing from the chart.
class StoredDocument : public AcctLines {
 protected:
  // Account 311 is made with the extra flag set, so its lines report a saldo account. The
  // issued-invoice file is pointed at the opened payments file, and any failed ASSERT stops the
  // fixture here.
  void SetUp() override {
    AcctLines::SetUp();
    AddAccountOf(221, 0, "Banka"_w);
    AddAccountOf(311, 0, "Odběratelé"_w, "", true);
    AddAccountOf(663, 0, "Kurzové zisky"_w);
    ASSERT_TRUE(OpenIssuedInvoicePaymentsFile(payments));
    issued = std::make_unique<tZahlFakt>();
    ASSERT_TRUE(issued->Init(2, 0));
    issued->FileUF = payments.get();
  }
  void TearDown() override {
    // The invoice file is released first because it holds a pointer into the payments file.
    issued.reset();
    payments.reset();
    AcctLines::TearDown();
  }
  // Each invoice uses a rate of 25 per 1 unit of its currency and keeps the given payment form.
  void AddInvoice(std::string_view ident, std::string_view mena, std::uint8_t form) {
    TIssuedInvoiceHeaderRec h{};
    h.Identifikace = ident;
    h.NazevMeny = mena;
    h.FORM_UHR = form;
    h.Kurz = 25;
    h.MnozstviKurzu = 1;
    ASSERT_TRUE(issued->AddRecord(&h));
  }
  // Records a payment of 100 of the invoice, made by the given line of the given document, with
  // the given payment kind.
  void AddPayment(std::string_view invoice, std::string_view doc, std::int32_t line, std::uint8_t kind) {
    TIssuedInvoicePaymentRec p{};
    p.IdentifikaceFa = invoice;
    p.IdentifikaceUD = doc;
    p.RadekUD = line;
    p.DRUH_UHRADY = kind;
    p.Uhrada = 100;
    std::int32_t recNo = 0;
    ASSERT_TRUE(payments->AddRec(recNo, &p));
  }
  // Stores an accounting line directly in the lines file, with its input kind and an optional
  // input key.
  void Store(TAcctDocLineRec l, std::uint8_t kind, std::string_view key = {}) {
    l.DRUH_VSTUPU = kind;
    l.KLICVSTUPU = key;
    std::int32_t recNo = 0;
    ASSERT_TRUE(lines->AddRec(recNo, &l));
  }
  // Loads the stored document into a new test document.
  tAcctHostDocument& Load() {
    // LineCount is set to 0 first so that LoadDocument builds the lines from nothing. The document
    // is asked for by its identification with "1" in front, and EndLoad finishes the load.
    auto& doc = NewDoc();
    doc.SetIdentification(ParseDocIdent(doc_.view()));
    doc.L().LineCount = 0;
    EXPECT_TRUE(doc.L().LoadDocument("1" + std::string(doc_.view())));
    doc.L().EndLoad();
    return doc;
  }

  // The gone identification is never added as an invoice; it is used only as a line's input key.
  str15 doc_ = test::DocIdentOf(7);
  str15 invoice_ = test::DocIdentOf(41, 2, "0301");
  str15 gone_ = test::DocIdentOf(42, 2, "0301");
  std::unique_ptr<tFileFaUF> payments;
  std::unique_ptr<tZahlFakt> issued;
};

TEST_F(StoredDocument, LoadsEveryLineWithItsInvoiceData) {
  AddInvoice(invoice_.view(), "EUR", 3);
  AddPayment(invoice_.view(), doc_.view(), 2, 6);
  AddPayment(invoice_.view(), doc_.view(), 3, 1);
  Store(test::LineOf(1, doc_.view(), 1, 221, 0, 2600, 0), 0);
  Store(test::LineOf(1, doc_.view(), 2, 311, 0, 0, 2500), 1, invoice_.view());
  Store(test::LineOf(1, doc_.view(), 3, 663, 0, 0, 100), 2, invoice_.view());
  Store(test::LineOf(1, doc_.view(), 4, 311, 0, 0, 10), 1, gone_.view());
  Store(test::LineOf(1, doc_.view(), 5, 548, 7, 10, 0), 0);
  ui.log.clear();
  auto& doc = Load();
  auto& l = doc.L();

  // All five lines load, including the one whose invoice is missing and the one whose account is
  // not in the chart.
  ASSERT_EQ(l.LineCount, 5);
  // The missing invoice and its payment are told once each; the line stays.
  ASSERT_EQ(ui.log.size(), 2u);
  EXPECT_EQ(ui.log[0],
            "INFORMACE: Faktura vydaná\r02/2024 0301/00042\rhrazená tímto dokladem na řádku 4 neexistuje.\r\r"
            "Opusťte doklad následným stiskem klávesy <F3> !");
  EXPECT_EQ(ui.log[1].substr(0, 50), "INFORMACE: Platba faktury vydané \r02/2024 0301/00");

  l.LoadLine(2);
  EXPECT_EQ(l.Line.FormaUhradyFa, 3);
  EXPECT_EQ(l.Line.DruhUhrady, 6);
  EXPECT_EQ(l.Line.JeFak, 1);
  EXPECT_EQ(l.Line.TypRadku, 0);
  l.CurrentLine = 2;
  auto status = StatusLines(l);
  EXPECT_TRUE(Has(status, "Úhrada faktury vydané 02/2024 0301/00041")) << status.size();
  EXPECT_TRUE(Has(status, "skonto"));
  EXPECT_TRUE(Has(status, "SALDOKONTNÍ ÚČET."));

  l.LoadLine(3);
  EXPECT_EQ(l.Line.TypRadku, 11);
  EXPECT_EQ(ToUtf8(l.Line.MenaFa), "EUR");
  l.CurrentLine = 3;
  EXPECT_TRUE(Has(StatusLines(l), "Kurzový rozdíl faktury vydané 02/2024 0301/00041"));

  l.LoadLine(4);
  EXPECT_EQ(l.Line.UR_.DAL, 10);
  l.LoadLine(5);
  l.CurrentLine = 5;
  status = StatusLines(l);
  ASSERT_GE(status.size(), 3u);
  EXPECT_EQ(status[0], "řádek číslo 5");
  EXPECT_EQ(status[1], "ÚČET NENÍ V ÚČ.ROZVRHU.");
  EXPECT_EQ(status[2], "záznamy vedeny v CZK");
  // Input kinds 0 to 2 leave the document unlocked.
  EXPECT_FALSE(l.Locked);
  // Totals of the loaded lines.
  EXPECT_EQ(l.Totals.MD[0], 2610);
  EXPECT_EQ(l.Totals.DAL[0], 2610);
}

TEST_F(StoredDocument, KindsNineToElevenLockEveryLine) {
  AddAccountOf(548, 0, "Ostatní"_w);
  Store(test::LineOf(1, doc_.view(), 1, 221, 0, 50, 0), 0);
  Store(test::LineOf(1, doc_.view(), 2, 548, 0, 0, 50), 11);
  auto& doc = Load();
  EXPECT_TRUE(doc.L().Locked);
  // Even the ordinary first line shows its account and amounts as labels.
  doc.L().LoadLine(1);
  // ZakazEditaciPolozek(true) hides the row's edit fields and shows view labels in their place.
  doc.Row(1).ZakazEditaciPolozek(true);
  EXPECT_TRUE(doc.Row(1).Su->isHidden());
  EXPECT_FALSE(doc.Row(1).SuView->isHidden());
  EXPECT_EQ(doc.Row(1).MdView->text().trimmed(), QStringLiteral("50,00"));
}

TEST_F(StoredDocument, CounterpartsFillThePaymentCurrencyTable) {
  AddInvoice(invoice_.view(), "USD", 1);
  AddPayment(invoice_.view(), doc_.view(), 1, 1);
  const str15 other = test::DocIdentOf(3, 3, "0099");
  auto pay = test::LineOf(1, doc_.view(), 1, 311, 0, 0, 2000);
  pay.KomplUhr_UD = other;
  pay.KomplUhr_MFa = "USD";
  pay.KomplUhr_Rad = 4;
  pay.KomplUhr_Uhr = 80;
  Store(pay, 1, invoice_.view());
  auto pair = test::LineOf(1, doc_.view(), 2, 221, 0, 2000, 0);
  pair.KomplUhr_UD = other;
  pair.KomplUhr_MFa = "USD";
  Store(pair, 0, "XY 00000000123");
  auto& doc = Load();
  auto& l = doc.L();
  // Both lines share one counterpart and currency, so only the first entry of the table is filled.
  EXPECT_EQ(ToUtf8(l.PaymentCurrencies.Entries[0].Mena), "USD");
  EXPECT_EQ(l.PaymentCurrencies.Entries[0].DruhDokladu, 99);
  EXPECT_TRUE(l.PaymentCurrencies.Entries[1].Mena.empty());
  EXPECT_EQ(l.HighestKeyNumber, 123);
  l.LoadLine(1);
  EXPECT_EQ(l.Line.JeUhradou, 1);
  EXPECT_EQ(l.Line.UhradaFa, 80);
  l.CurrentLine = 1;
  EXPECT_TRUE(Has(StatusLines(l), "Podrozvahová evidence úhrady [USD]: " + ToUtf8(other) + " ř. 4"));
  // The equivalent pair can't take the focus.
  EXPECT_FALSE(l.IsLineEnterable(2));
  EXPECT_TRUE(l.IsLineEnterable(1));
}

TEST_F(StoredDocument, PrepaymentLinesTakeTheirTaxDocumentOrAreReported) {
  TPrepaymentFile prepayments;
  ASSERT_TRUE(prepayments.Init(2, 0));
  tEditUR paid{};
  paid.UR_ = test::LineOf(1, doc_.view(), 1, 324, 0, 0, 500);
  paid.SUBJEKT_DD_NAZ_FIRM[0] = "Odběratel a.s."_w;
  paid.SUBJEKT_DD_DIC = "CZ12345678";
  paid.DATUM_VYSTAVENI_DD = "12.03.2024";
  // The prepayment file is closed with Done before the load reads it.
  ASSERT_TRUE(StorePrepaymentOfLine(prepayments, "10.03.2024", paid));
  prepayments.Done();
  Store(paid.UR_, 0);
  auto missing = test::LineOf(1, doc_.view(), 2, 324, 0, 0, 20);
  // No prepayment is stored under this reference, so the load reports it once and keeps the line
  // as it is.
  missing.PLATBA_PREDEM = "12024000000077";
  Store(missing, 0);
  ui.log.clear();
  auto& doc = Load();
  auto& l = doc.L();
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_EQ(ui.log[0],
            "INFORMACE: Platba předem 2024/   77\rhrazené tímto dokladem na řádku 2 neexistuje.\r\r"
            "Opusťte doklad následným stiskem klávesy <F3> !");
  EXPECT_TRUE(l.HasPrepayments);
  l.LoadLine(1);
  EXPECT_TRUE(l.Line.BEZ_ZALOHY);
  EXPECT_EQ(ToUtf8(l.Line.SUBJEKT_DD_NAZ_FIRM[0]), "Odběratel a.s.");
  EXPECT_EQ(ToUtf8(l.Line.DATUM_VYSTAVENI_DD), "12.03.2024");
  l.CurrentLine = 1;
  EXPECT_TRUE(Has(StatusLines(l), "Platba předem (bez existence zálohové faktury)"));
  l.LoadLine(2);
  EXPECT_FALSE(l.Line.BEZ_ZALOHY);
  EXPECT_EQ(l.Line.UR_.DAL, 20);
}

TEST_F(AcctLines, StatusTextParts) {
  AddAccountOf(343, 0, "DPH"_w);
  AddAccountOf(311, 0, "Odběratelé"_w, "", true);
  TVatKindRecord k{};
  k.DRUH_ZDPL = 101;
  k.NAZEV_ZDPL = "Tuzemsko základní"_w;
  k.PASMO_DPH = 1;
  k.REZERVA[0].Word = 1;
  AddVatKind(k);
  // Turns on PAP and gives operation code P02 the name that the PAP case expects.
  DataInstallRecord.PAP = true;
  DataRuntimeRecord.OperationCodes[0][1] = "P02";
  auto& doc = NewDoc({false, false, true, true});
  struct tCase {
    const char* name;
    std::function<void(tEditUR&)> set;
    std::vector<std::string> expected;
  } cases[] = {
      {"foreign currency",
       [](tEditUR& l) {
         l.UR_.MENA = "EUR";
         l.UR_.KURZ = 25.125;
         l.UR_.MNOZSTVI = 1;
       },
       {"záznamy vedeny v EUR", "kurz 25.125000 CZK za 1 EUR"}},
      {"paired saldo", [](tEditUR& l) { l.UR_.SALDO_PAR.Year = 2024; }, {"VYPÁROVANÝ SALDOKONTNÍ ZÁZNAM."}},
      {"VAT line",
       [](tEditUR& l) {
         l.UR_.SU = 343;
         l.UR_.TYP_DPH = 101;
         l.UR_.MESIC_DPH = 3;
         l.UR_.ROK_DPH = 2024;
       },
       {"Účtováno o DPH.", "Období vykazovací povinnosti: 03/2024", "Tuzemsko základní",
        "\"Mini One Stop Shop\" MOSS (Zvláštní režim jednoho správního místa)"}},
      {"coefficient",
       [](tEditUR& l) { l.UR_.Rozpocet_343_koef = 3; },
       {"Krácení nároku na odpočet DPH (daňově), poměrným koeficientem, zadaným."}},
      {"PAP code and partner",
       [](tEditUR& l) {
         l.UR_.KOD = "P02";
         l.UR_.PARTNER = "12345678";
       },
       {"PAP: úhrada / vypořádání pohledávky", "PAP: partner 1, transakce=12345678"}},
      {"compensation", [](tEditUR& l) { l.DruhUhrady = 5; }, {"kompenzace"}},
      {"advance without tax document",
       [](tEditUR& l) { l.DD_ZFa_.Pasmo[0].Identifikace = "nevystaven"; },
       {"Nedaňová platba zálohové faktury již dílem nebo zcela započtená"}},
  };
  // Each case starts from a fresh 311 debit line of 10 and applies its change. LoadLineAccount
  // then refreshes the account data before the status is built. Expected lines are checked by
  // presence, not by order.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tEditUR line = test::tAcctHostWorld::LineWith(311, 0, 10, 0);
    c.set(line);
    doc.L().Line = line;
    doc.L().LoadLineAccount();
    doc.L().CurrentLine = 1;
    const auto status = StatusLines(doc.L());
    for (const auto& e : c.expected) EXPECT_TRUE(Has(status, e)) << e;
  }
  // Clears the runtime record so later tests no longer see code P02.
  DataRuntimeRecord = tDataRuntimeRecord{};
}

// The debit/credit dialog's bank line: the current line takes the account,
// its currency at the header's rate and the turnover; totals follow.
TEST_F(AcctLines, BankLineOfTheDebitCreditDialogFillsTheCurrentLine) {
  AddAccountOf(221, 1, "Běžný účet"_w);
  AddAccountOf(221, 2, "Devizový účet"_w, "EUR");
  auto& doc = NewDoc();
  doc.Fill({LineWith(0, 0, 0, 0), LineWith(311, 0, 7, 0)});
  auto& l = doc.L();
  l.LoadLine(1);
  l.SetCurrent(1, 1);
  tBankLinePrefill credit;
  credit.Su = 221;
  credit.Ae = 1;
  credit.MaDati = 500;
  // A domestic account gets rate 1 and its chart name, and the credit given as MaDati lands in
  // MA_DATI.
  l.FillBankLine(credit);
  l.LoadLine(1);
  EXPECT_EQ(l.Line.UR_.SU, 221);
  EXPECT_EQ(l.Line.UR_.AE, 1);
  EXPECT_EQ(l.Line.UR_.MA_DATI, 500);
  EXPECT_EQ(l.Line.UR_.DAL, 0);
  EXPECT_EQ(l.Line.UR_.KURZ, 1);
  EXPECT_EQ(l.Line.ROZ_.NAZ_UCT.view(), "Běžný účet"_w);
  EXPECT_EQ(Text(l.OrdinaryMD), "        507,00");
  // A foreign account takes the rate the header hands over.
  tBankLinePrefill foreign;
  foreign.Su = 221;
  foreign.Ae = 2;
  foreign.Currency = "EUR";
  foreign.Kurz = 25;
  foreign.Mnozstvi = 1;
  foreign.Dal = 40;
  // Filling the same line again replaces its account, currency, rate and side; the line becomes
  // currency kind 2.
  l.FillBankLine(foreign);
  l.LoadLine(1);
  EXPECT_EQ(l.Line.UR_.MENA.view(), "EUR");
  EXPECT_EQ(l.Line.UR_.KURZ, 25);
  EXPECT_EQ(l.Line.DruhMeny, 2);
  EXPECT_EQ(l.Line.UR_.DAL, 40);
  EXPECT_EQ(l.LineCount, 2) << "the next line keeps its data";
}

// Under PAP the bank line on an account with PAP data takes the configured
// code of a bank credit or of a bank debit; other accounts keep theirs empty.
TEST_F(AcctLines, BankLineTakesThePapCodeOfItsSide) {
  {
    // The chart record is written directly so that its PAP flag (KOD) can be set.
    auto chart = OpenCodeListFile(kChartList, 2, 0);
    ASSERT_TRUE(chart);
    tVetaRozvrh r{};
    r.SE = 221;
    r.AE = 5;
    r.NAZ_UCT = "Banka PAP";
    r.AKT_PAS = 'A';
    r.KOD = true;
    ASSERT_TRUE(chart->AddRecord(&r));
    chart->Done();
  }
  AddAccountOf(221, 6, "Banka bez PAP"_w);
  // Keeps a copy of the codes, which is restored at the end of the test.
  const auto codes = DataRuntimeRecord.OperationCodes;
  // Code 613 goes to a bank debit and code 614 to a bank credit; account 221/6 has no PAP data and
  // stays without a code.
  DataRuntimeRecord.OperationCodes[2][0] = "613";
  DataRuntimeRecord.OperationCodes[2][1] = "614";
  tAcctLineSettings s;
  s.Pap = true;
  auto& doc = NewDoc(s);
  doc.Fill({LineWith(0, 0, 0, 0)});
  auto& l = doc.L();
  struct tCase {
    std::uint16_t ae;
    double md, dal;
    const char* kod;
  } cases[] = {{5, 100, 0, "613"}, {5, 0, 50, "614"}, {6, 100, 0, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kod);
    l.LoadLine(1);
    // Each case first clears the code so a code from the previous case cannot carry over.
    l.Line.UR_.KOD = "";
    l.StoreLine(1);
    l.SetCurrent(1, 1);
    tBankLinePrefill p;
    p.Su = 221;
    p.Ae = c.ae;
    p.MaDati = c.md;
    p.Dal = c.dal;
    l.FillBankLine(p);
    l.LoadLine(1);
    EXPECT_EQ(TrimStr(l.Line.UR_.KOD).view(), c.kod);
  }
  DataRuntimeRecord.OperationCodes = codes;
}

TEST_F(AcctLines, PairedLineIsNotDeleted) {
  AddAccountOf(311, 0, "Odběratelé"_w, "", true);
  AddAccountOf(999, 1, "Podrozvaha"_w, "", false, 'X');
  auto& doc = NewDoc();
  auto paired = LineWith(311, 0, 0, 100);
  // A year in SALDO_PAR marks the line as paired. The saldo account and the off-balance account
  // each give their own refusal.
  paired.UR_.SALDO_PAR.Year = 2024;
  auto offPaired = LineWith(999, 1, 100, 0);
  offPaired.UR_.SALDO_PAR.Year = 2024;
  doc.Fill({paired, offPaired, LineWith(311, 0, 5, 0)});
  auto& l = doc.L();
  struct tCase {
    int line;
    const char* message;
  } cases[] = {{1, "CHYBA: Řádek nelze zrušit !\r | Saldokontní záznam byl vypárován."},
               {2, "CHYBA: Řádek nelze zrušit !\r | Podrozvahový účet byl vypárován."}};
  for (const auto& c : cases) {
    ui.log.clear();
    l.LoadLine(c.line);
    l.SetCurrent(c.line, c.line);
    std::int32_t row = c.line;
    // DeleteLine takes the row by reference.
    l.DeleteLine(row);
    ASSERT_EQ(ui.log.size(), 1u);
    EXPECT_EQ(ui.log[0], c.message);
    EXPECT_EQ(l.LineCount, 3);
  }
  ui.log.clear();
  l.LoadLine(3);
  l.SetCurrent(3, 3);
  std::int32_t row = 3;
  l.DeleteLine(row);
  EXPECT_TRUE(ui.log.empty());
  EXPECT_EQ(l.LineCount, 2);
}

TEST_F(AcctLines, F5TakesTheAccountOrCostCentreFromTheLineAbove) {
  AddAccountOf(311, 0, "Odběratelé"_w, "", true);
  auto& doc = NewDoc({true, false, false, true});
  auto above = LineWith(311, 0, 10, 0);
  above.UR_.STREDISKO = 120;
  doc.Fill({above, LineWith(0, 0, 0, 10)});
  auto& l = doc.L();
  tRadekUD& row = doc.Row(2);
  l.SetCurrent(2, 2);
  l.LoadLine(2);
  EXPECT_TRUE(l.TakeOverFromRow(2, row.TabOrderOf(row.Ae)));
  l.LoadLine(2);
  EXPECT_EQ(l.Line.UR_.SU, 311);
  EXPECT_EQ(l.Line.JeSaldokontni, 2);
  EXPECT_EQ(l.Line.UR_.STREDISKO, 0);
  // Taking over from the cost-centre field copies cost centre 120. The variable-symbol field has
  // no take-over and returns false.
  EXPECT_TRUE(l.TakeOverFromRow(2, row.TabOrderOf(row.Stredisko)));
  l.LoadLine(2);
  EXPECT_EQ(l.Line.UR_.STREDISKO, 120);
  EXPECT_FALSE(l.TakeOverFromRow(2, row.TabOrderOf(row.Vs)));
}

TEST_F(AcctLines, NotesTravelWithTheirLinesAndMarkTheRow) {
  auto& doc = NewDoc();
  doc.Fill({LineWith(0, 0, 1, 0), LineWith(0, 0, 2, 0)});
  auto& l = doc.L();
  l.SetCurrent(1, 1);
  // Setting a note puts the "!" mark on the row.
  l.SetLineNoteText(1, std::string("poznámka"_w));
  EXPECT_EQ(doc.Row(1).NotesMark->text(), QStringLiteral("!"));
  l.InsertLine(1);  // an empty line before the first
  std::string text;
  l.GetLineNoteText(2, text);
  EXPECT_EQ(ToUtf8(text), "poznámka");
  l.GetLineNoteText(1, text);
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(ToUtf8(l.NotesKey()).substr(0, 2), "D0");
  EXPECT_EQ(l.NotesKind(), 5);
}

// A save reads each line once and keeps it packed: what the later reads of
// the save give must be the line as the work file gives it, whatever it
// holds, and a line stored meanwhile must be read anew.
TEST_F(AcctLines, LinesReadDuringASaveAreTheLinesOfTheWorkFile) {
  auto& doc = NewDoc();
  tEditUR full = LineWith(311, 1, 1234.56, 0);
  full.UR_.POZNAMKA = std::string(30, '\xE8');  // "č" in every place
  full.UR_.VS1 = "123456789012345";
  full.UR_.KLICVSTUPU = "202402 030100001";
  full.MenaFa = "EUR";
  tEditUR sparse{};
  sparse.DD_ZFa_.Pasmo[4].Uhrada_EUR = -7.25;  // one value far in the record
  doc.Fill({full, sparse, tEditUR{}});
  auto& l = doc.L();
  constexpr std::int32_t kLines = 4;  // line 4 is none
  std::vector<tEditUR> fromFile;
  // The record leaves the bytes of its text handles alone: every read below
  // starts from the same bytes.
  const auto scribble = [&l] { std::memset(static_cast<void*>(&l.Line), 0x5A, sizeof l.Line); };
  for (std::int32_t n = 1; n <= kLines; ++n) {
    scribble();
    l.LoadLine(n);
    fromFile.push_back(l.Line);
  }
  // From here on, reads of the save must give back exactly the bytes recorded before, on both
  // passes.
  l.BeginSaveReads();
  for (int pass = 1; pass <= 2; ++pass)
    for (std::int32_t n = 1; n <= kLines; ++n) {
      SCOPED_TRACE("pass " + std::to_string(pass) + ", line " + std::to_string(n));
      scribble();
      EXPECT_EQ(l.LoadLine(n), n < kLines);
      EXPECT_EQ(std::memcmp(&l.Line, &fromFile[static_cast<std::size_t>(n - 1)], sizeof l.Line), 0);
    }
  l.LoadLine(2);
  l.Line.UR_.MA_DATI = 99;
  l.StoreLine(2);
  l.LoadLine(1);
  l.LoadLine(2);
  EXPECT_EQ(l.Line.UR_.MA_DATI, 99);
  // The value far in the record survives the store and the new read.
  EXPECT_EQ(l.Line.DD_ZFa_.Pasmo[4].Uhrada_EUR, -7.25);
  l.EndSaveReads();
  l.LoadLine(2);
  EXPECT_EQ(l.Line.UR_.MA_DATI, 99);
}

TEST_F(AcctLines, ClearedLineTakesTheHeadersOrderWhenOrdersAreKept) {
  // With orders kept in accounting documents, a cleared line takes the header's order and rate 1.
  ModuleDataRecord.Zakazky_v_UcDok = true;
  auto& doc = NewDoc({false, true, false, true});
  doc.H().Rec.ZAKAZKA = "Z-17";
  doc.L().ClearLine(1);
  EXPECT_EQ(ToUtf8(doc.L().Line.UR_.ZAKAZKA), "Z-17");
  EXPECT_EQ(doc.L().Line.UR_.KURZ, 1.0);
  // Reading a line that does not exist fails and leaves a cleared line of row type 1 that still
  // carries the header's order.
  EXPECT_FALSE(doc.L().LoadLine(5));
  EXPECT_EQ(doc.L().Line.TypRadku, 1);
  EXPECT_EQ(ToUtf8(doc.L().Line.UR_.ZAKAZKA), "Z-17");
  // A line holding only the header's order and rate does not count as a line to save.
  EXPECT_FALSE(doc.L().IsLineToSave(1));
  // Resets the module settings so later tests start with orders off.
  ModuleDataRecord = TDataInstallRecord{};
}

}  // namespace
}  // namespace qir
