// The tax data of a payment of a received advance invoice: the whole-line
// prefill, the recalculation rules and the dialog driven as a user would.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/RunState.h"
#include "base/Vat.h"
#include "codelists/a_Fi_DPH.h"
#include "invoices/AdvancePaymentVat.h"
#include "invoices/InvoiceFiles.h"
#include "shell/InstallFiles.h"
#include "tests/codelists/CodeListWorld.h"
#include "tests/invoices/InvoiceWorld.h"
#include "tests/support/TestProgram.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"

namespace qir {
namespace {

using test::tGuiScript;

// Sets the file environment for this test program to a tTempWorld made from this template path.
QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-received-advance-XXXXXX"));

// The leading space is part of the title, which tests compare exactly.
constexpr const char* kTitle = " Doplnění daňových údajů k úhradě zálohové faktury došlé";

// Builds a line of invoice 1 whose base is gross minus tax, for example 1000 - 173.55 = 826.45.
// The line kind goes into VETA_UR.TypRadku and defaults to 1.
TReceivedInvoiceLineRec Line(int row, std::uint8_t band, std::uint16_t kind, double gross, double tax,
                             int lineKind = 1) {
  TReceivedInvoiceLineRec l{};
  l.IDENTIFIKACE = test::Ident(1);
  l.RADEK = row;
  l.VETA_UR.TypRadku = static_cast<std::uint16_t>(lineKind);
  l.PASMO_DPH = band;
  l.TYP_DPH = kind;
  l.CENA_S_DPH = gross;
  l.DPH = tax;
  l.CENA_BEZ_DPH = gross - tax;
  return l;
}

// ---------------------------------------------------------------------------
// Window-free rules

TEST(ReceivedAdvanceBands, PrefillAddsWholeLinesConvertedAtTheLinesRate) {
  // The table is indexed by band, so band 1 reads 21 %.
  const tDPH_Sazba rates = {0, 21, 12, 0, 0, 0};
  struct tCase {
    const char* what;
    double rate, units, national, tax;
  };
  const tCase cases[] = {
      {"rate 25 per unit", 25, 1, 30250, 5250},
      {"rate and units 1", 1, 1, 1210, 210},
      {"rate and units 0", 0, 0, 1210, 210},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    // 1000 + 210 = 1210 gross and 173.55 + 36.45 = 210 tax, both in band 1 with kind 101.
    auto l1 = Line(1, 1, 101, 1000, 173.55);
    auto l2 = Line(2, 1, 101, 210, 36.45);
    for (auto* l : {&l1, &l2}) {
      l->KURZ = c.rate;
      l->MNOZSTVI_KURZU = c.units;
    }
    // The third line has line kind 4 and is never added, which leaves bands 1 to 4 empty.
    const TReceivedInvoiceLineRec lines[] = {l1, l2, Line(3, 2, 201, 999, 0, 4)};
    tPaymentVatGroup bands{};
    bands.Pasmo[3].Uhrada_EUR = 5;  // cleared first
    PrefillReceivedAdvanceBands(lines, rates, bands);
    EXPECT_EQ(bands.Pasmo[0].PasmoDPH, 1);
    EXPECT_EQ(bands.Pasmo[0].DruhDPH, 101);
    EXPECT_DOUBLE_EQ(bands.Pasmo[0].SazbaDPH, 21);
    EXPECT_NEAR(bands.Pasmo[0].Uhrada_EUR, 1210, 1e-9);
    // National amount is foreign amount times rate over units: 1210 × 25 / 1 = 30250 and 210 × 25
    // = 5250. With a rate and units of 0, both equal the foreign amounts.
    EXPECT_NEAR(bands.Pasmo[0].Uhrada_VcDPH_Kc, c.national, 1e-6);
    EXPECT_NEAR(bands.Pasmo[0].Uhrada_DPH_Kc, c.tax, 1e-6);
    EXPECT_NEAR(bands.Pasmo[0].Uhrada_BezDPH_EUR, 1000, 1e-9);
    for (int i = 1; i < 5; ++i) EXPECT_TRUE(IsEmptyAdvanceBand(bands.Pasmo[i])) << i;
  }
}

TEST(ReceivedAdvanceBands, RecalculationRules) {
  // Band 0 at 21 % in both invoices; the sender is row 0.
  struct tCase {
    const char* what;
    bool foreign;
    tReceivedSender sender;
    double rowRate;
    double eur, national, tax;  // typed (after the controls were stored)
    double keptEur, keptTax;    // before the edit
    double wantEur, wantNational, wantTax;
  };
  // Traces: 21 × 121 / 21 = 121; 800 × 21 / 121 = 138.84; 100 × 25 = 2500 and 2500 × 21 / 121 =
  // 433.88; 42 × 121 / 21 = 242 and 242 / 25 = 9.68. A changed domestic amount also sets the
  // foreign one, and a non-zero tax is kept unless the tax itself was sent or a foreign amount
  // changed.
  const tCase cases[] = {
      {"typed tax gives the payment", false, tReceivedSender::Tax, 21, 500, 500, 21, 500, 0, 121, 121, 21},
      {"typed tax at rate 0 stays, payment untouched", false, tReceivedSender::Tax, 0, 500, 500, 21, 500, 0,
       500, 500, 21},
      {"tax passed unchanged keeps the payment", true, tReceivedSender::Tax, 21, 100, 2550, 442.56, 100,
       442.56, 100, 2550, 442.56},
      {"changed national payment keeps its non-zero tax", false, tReceivedSender::Amount, 21, 0, 800, 50, 500,
       50, 800, 800, 50},
      {"a tax of 0 is computed again", false, tReceivedSender::Amount, 21, 0, 800, 0, 500, 50, 800, 800,
       138.84},
      {"foreign: changed amount converts and recomputes", true, tReceivedSender::Amount, 21, 100, 2000, 300,
       80, 300, 100, 2500, 433.88},
      {"foreign: unchanged amount keeps a typed national amount", true, tReceivedSender::Amount, 21, 100,
       2000, 300, 100, 300, 100, 2000, 300},
      {"foreign: typed tax converts the payment back", true, tReceivedSender::Tax, 21, 100, 2000, 42, 100,
       300, 9.68, 242, 42},
      {"no sender: a non-zero tax stays", false, tReceivedSender::None, 21, 0, 1210, 100, 0, 100, 1210, 1210,
       100},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    tReceivedVatSetup s;
    s.Foreign = c.foreign;
    // 25 is the invoice's rate, which the foreign cases use to convert.
    s.Rate = 25;
    tPaymentVatGroup kept{}, bands{};
    kept.Pasmo[0].Uhrada_EUR = c.keptEur;
    kept.Pasmo[0].Uhrada_DPH_Kc = c.keptTax;
    bands.Pasmo[0].Uhrada_EUR = c.eur;
    bands.Pasmo[0].Uhrada_VcDPH_Kc = c.national;
    bands.Pasmo[0].Uhrada_DPH_Kc = c.tax;
    const std::array<double, 5> rates = {c.rowRate, 21, 12, 0, 0};
    const std::array<std::uint16_t, 5> kinds = {101, 0, 0, 0, 0};
    const double sum = RecalculateReceivedAdvanceBands(s, c.sender, 0, kept, rates, kinds, bands);
    EXPECT_NEAR(bands.Pasmo[0].Uhrada_EUR, c.wantEur, 1e-9);
    EXPECT_NEAR(bands.Pasmo[0].Uhrada_VcDPH_Kc, c.wantNational, 1e-9);
    EXPECT_NEAR(bands.Pasmo[0].Uhrada_DPH_Kc, c.wantTax, 1e-9);
    // The returned sum is the total of the foreign payments, here band 0 alone.
    EXPECT_NEAR(sum, c.wantEur, 1e-9);
    // The kind comes from kinds[0] even though the band started without one.
    EXPECT_EQ(bands.Pasmo[0].DruhDPH, 101);
  }
}

TEST(ReceivedAdvanceBands, NationalAmountExitAndItsHint) {
  NationalCurrencyCode = "CZK";
  tPaymentVatBand b{};
  b.Uhrada_EUR = 100;
  b.Uhrada_VcDPH_Kc = 0;  // emptied: the foreign amount at the dialog's rate
  // The third argument is the amount the field held before; 2400 differs from the emptied field,
  // so 100 × 25 = 2500 and 2500 × 21 / 121 = 433.88.
  ReceivedNationalAmountExit(25, 21, 2400, b);
  EXPECT_DOUBLE_EQ(b.Uhrada_VcDPH_Kc, 2500);
  EXPECT_DOUBLE_EQ(b.Uhrada_DPH_Kc, 433.88);
  EXPECT_DOUBLE_EQ(b.SazbaDPH, 21);
  b.Uhrada_DPH_Kc = 400;  // unchanged amount: the tax stays
  // Passing the current amount as the previous one means nothing changed, so the typed tax stays.
  ReceivedNationalAmountExit(25, 21, 2500, b);
  EXPECT_DOUBLE_EQ(b.Uhrada_DPH_Kc, 400);
  b.Uhrada_VcDPH_Kc = 2550;
  // The rate the payment implies: 2550 / 100 = 25.5.
  EXPECT_DOUBLE_EQ(ReceivedOwnRate(b), 25.5);
  EXPECT_EQ(std::string(ReceivedNationalHint(25.5, "EUR").view()), "platba v CZK v kurzu 25.5 CZK za 1 EUR");
  b.Uhrada_EUR = 0;
  // With no foreign amount the rate is 0, with no division.
  EXPECT_DOUBLE_EQ(ReceivedOwnRate(b), 0);
  // The currency code is global and must be cleared for the tests that follow.
  NationalCurrencyCode.clear();
}

TEST(ReceivedAdvanceBands, WriteBackPutsTheBooksKindIntoBandsWithAnAmount) {
  tPaymentVatGroup bands{}, out{};
  // A pattern in the output, which write-back must overwrite or clear.
  for (auto& b : out.Pasmo) b.Identifikace = "STARE";
  bands.Pasmo[0].Uhrada_EUR = bands.Pasmo[0].Uhrada_VcDPH_Kc = 500;
  bands.Pasmo[1].PasmoDPH = 1;
  bands.Pasmo[1].DruhDPH = 101;
  bands.Pasmo[1].Uhrada_EUR = bands.Pasmo[1].Uhrada_VcDPH_Kc = 1210;
  bands.Pasmo[1].Uhrada_DPH_Kc = 210;
  bands.Pasmo[2].PasmoDPH = 2;  // a rate and kind, no amount
  bands.Pasmo[2].DruhDPH = 201;
  bands.Pasmo[2].Identifikace = "X";
  // Only bands with an amount receive "0012". Band 1's base is 1210 - 210 = 1000.
  WriteBackReceivedAdvanceBands(false, 12, bands, out);
  EXPECT_EQ(std::string(out.Pasmo[0].Identifikace.view()), "0012");
  EXPECT_EQ(std::string(out.Pasmo[1].Identifikace.view()), "0012");
  EXPECT_DOUBLE_EQ(out.Pasmo[1].Uhrada_BezDPH_EUR, 1000);
  const tPaymentVatBand empty{};
  // Band 2 is cleared completely, identification and kind included, because it has no amount.
  for (int i = 2; i < 5; ++i) EXPECT_EQ(std::memcmp(&out.Pasmo[i], &empty, sizeof(empty)), 0) << i;
}

// ---------------------------------------------------------------------------
// The dialog

TVatKindRecord Kind(std::uint16_t number, std::uint8_t band, std::uint16_t row) {
  TVatKindRecord r{};
  r.DRUH_ZDPL = number;
  r.NAZEV_ZDPL = "Tuzemsko"_w;
  r.PASMO_DPH = band;
  r.RADEK_FORM = row;
  r.SE_DPH = 343;
  r.UCET_ZALOH_SU = 314;
  return r;
}

// Book 4 matches the invoice's KFD set in tArgs, and its document kind 12 is what the bands
// receive as "0012".
TReceivedInvoiceBookRecord Book(std::uint16_t docKind) {
  TReceivedInvoiceBookRecord b{};
  b.CISLO = 4;
  b.NAZEV = "Zálohy došlé"_w;
  b.TYP = 2;
  const std::uint16_t kinds[6] = {0, 101, 201, 301, 401, 501};
  for (int i = 0; i < 6; ++i) b.DPH.DPH[i] = kinds[i];
  b.DD_UhradZaloh = docKind;
  return b;
}

// The arguments as the payment list passes them; the outputs start as a
// pattern that a write would change.
struct tArgs {
  TReceivedInvoiceHeaderRec invoice = test::ReceivedHeader(1, 2000);
  TReceivedInvoiceBookRecord book{};  // number 0: read by KFD
  str10 dateOfSupply = "01.01.2000";
  double foreign = 1000;
  std::uint16_t month = 7, year = 2019;
  tKindDocIdentParts taxDocument{};
  double national = 1000;
  tPaymentVatGroup bands{};
  ShortStr<60> controlId = "KH-1";

  // The bands are prefilled with "STARE" and 9, so any write shows up in Outputs().
  tArgs() {
    invoice.KFD = 4;
    invoice.DATUM_PRIJETI = "02.03.2024";
    invoice.NEZAPLACENO_CIZI_MENA = 2000;
    invoice.CASTKA_NEZAPL = 2000;
    taxDocument.Month = 65535;
    for (auto& b : bands.Pasmo) {
      b.Identifikace = "STARE";
      b.Uhrada_EUR = 9;
    }
  }
  bool Run() {
    return EditReceivedAdvancePaymentVat(invoice, book, dateOfSupply, foreign, month, year, taxDocument,
                                         national, bands, controlId);
  }
  // Concatenates the bytes of the output arguments, so a test can prove that a refused or
  // cancelled run wrote nothing.
  std::vector<unsigned char> Outputs() const {
    std::vector<unsigned char> bytes;
    auto add = [&](const void* p, std::size_t n) {
      const auto* b = static_cast<const unsigned char*>(p);
      bytes.insert(bytes.end(), b, b + n);
    };
    add(&dateOfSupply, sizeof(dateOfSupply));
    add(&month, sizeof(month));
    add(&year, sizeof(year));
    add(&national, sizeof(national));
    add(&bands, sizeof(bands));
    add(&controlId, sizeof(controlId));
    return bytes;
  }
};

TPrvek* Field(QDialog& d, const char* name) { return d.findChild<TPrvek*>(name); }
// Tries an edit field first and then a label; the text is trimmed, so padded panels compare
// plainly.
std::string TextOf(QDialog& d, const char* name) {
  if (auto* f = Field(d, name)) return TrimStr(StrOf(f->text())).str();
  if (auto* l = d.findChild<QLabel*>(name)) return TrimStr(StrOf(l->text())).str();
  ADD_FAILURE() << "no control " << name;
  return {};
}
// The value of a real field whatever form it shows (focused: "210.00").
double ValueOf(QDialog& d, const char* name) {
  double x = 0;
  if (auto* f = Field(d, name)) f->GetData(&x);
  return x;
}
std::string Difference(QDialog& d) {
  const std::string text = TextOf(d, "ROZDIL");
  // Keeps the text after the last space, for example "710,00" from the difference line.
  return text.substr(text.rfind(' ') + 1);
}
// Sets the text with the focus inside the field, so the field's exit runs only when a later step
// moves the focus, as Tab does.
std::function<void(QDialog&)> Put(const char* name, std::string text) {
  return [name, text](QDialog& d) {
    TPrvek* f = Field(d, name);
    ASSERT_NE(f, nullptr) << name;
    f->setFocus(Qt::OtherFocusReason);
    f->setText(QString::fromStdString(text));
  };
}
std::function<void(QDialog&)> Focus(const char* name) {
  return [name](QDialog& d) {
    QWidget* w = d.findChild<QWidget*>(name);
    ASSERT_NE(w, nullptr) << name;
    w->setFocus(Qt::OtherFocusReason);
  };
}
std::function<void(QDialog&)> Shot(const char* name) {
  return [name](QDialog& d) {
    const std::string path = test::TestOutputDir() + "/" + name;
    EXPECT_TRUE(d.grab().save(QString::fromStdString(path)));
    // Also copies the screenshot under /tmp, overwriting any earlier copy.
    std::filesystem::copy_file(path, std::string("/tmp/v03v05-") + name,
                               std::filesystem::copy_options::overwrite_existing);
  };
}

class ReceivedAdvanceDialog : public test::tCodeListWorld {
 protected:
  void SetUp() override {
    tCodeListWorld::SetUp();
    ProgramInstallRecord = TProgramInstallRecord{};
    CurrentFiscalYear.Dir = "2024";
    // Runs after ProgramInstallRecord is reset, because it writes CA_L_Cesta into it.
    UseFolder(0);
    NationalCurrencyCode = "CZK";
    VatRateTable = {};
    VatRateTable[0] = {20130101, 20231231, {21, 15, 10}};
    VatRateTable[1] = {20240101, 20991231, {21, 12, 0}};
    VatRowTable = {};
    VatRowTable[0].OdObdobi = 202301;
    VatRowTable[0].DoObdobi = 209912;
    VatRowTable[0].PZP[0] = " 40";
    ProgramDate = "15.03.2024";
    UseProgramDate = true;
    ProcessedPeriod = {3, 2024};
    DataInstallRecord.VatDecimals = 2;
    // Runs after the tables and the date are set, so the working rates come from them.
    Sazby_DPH_OK("15.03.2024", false, WorkingDateVatRates);
    Add(kVatKindList, Kind(101, 1, 40));
    Add(kVatKindList, Kind(201, 2, 40));
    Add(kVatKindList, Kind(110, 1, 65535));  // record only: no supply received
  }
  void TearDown() override {
    while (VatKindFile()) CloseVatKindFile();
    VatRateTable = {};
    VatRowTable = {};
    UseProgramDate = false;
    ProgramInstallRecord = TProgramInstallRecord{};
    CurrentFiscalYear = tCurrentFiscalYear{};
    NationalCurrencyCode.clear();
    tCodeListWorld::TearDown();
  }
  // A fresh liquidation folder with the book (files of the engine stay open elsewhere).
  void UseFolder(int n) {
    const std::string folder = root + "/L" + std::to_string(n);
    // The year subfolder matches CurrentFiscalYear.Dir.
    std::filesystem::create_directories(folder + "/2024");
    ProgramInstallRecord.CA_L_Cesta = FromUtf8(folder);
    tFileLKFD books;
    ASSERT_TRUE(books.Init(2, 0));
    const auto book = Book(12);
    std::int32_t recNo = 0;
    ASSERT_TRUE(books.AddRec(recNo, &book));
    books.Done();
  }
  // Writes the invoice lines into the current folder; a test that needs other lines first switches
  // folder with UseFolder, as the foreign case does.
  static void Lines(const std::vector<TReceivedInvoiceLineRec>& lines) {
    tFileLFPO file;
    ASSERT_TRUE(file.Init(2, 0));
    for (const auto& l : lines) {
      std::int32_t recNo = 0;
      ASSERT_TRUE(file.AddRec(recNo, &l));
    }
    file.Done();
  }
};

// Whole lines on a smaller payment: the surplus shows and the confirmation
// is refused until corrected; the date and period are the working ones.
TEST_F(ReceivedAdvanceDialog, WholeLinesShowTheSurplusUntilCorrected) {
  // 1210 + 500 = 1710 of whole lines against a payment of 1000 gives a surplus of 710. The band 1
  // line fills the first row.
  Lines({Line(1, 1, 101, 1210, 210), Line(2, 0, 0, 500, 0)});
  tArgs a;
  const auto before = a.Outputs();
  std::string title, band1, band0, tax1, difference, date, month, year;
  double corrected = 0;
  tGuiScript script(std::chrono::seconds(5));
  script.Expect(kTitle).Inspect([&](QDialog& d) {
    title = d.windowTitle().toStdString();
    band1 = TextOf(d, "UHRADA0");
    band0 = TextOf(d, "UHRADA1");
    tax1 = TextOf(d, "DPH_0");
    difference = Difference(d);
    date = TextOf(d, "DATUM_ZDP");
    month = TextOf(d, "OBDOBI_M");
    year = TextOf(d, "OBDOBI_R");
  });
  // F2 is refused because of the surplus, and the script then expects the main dialog again and
  // leaves it with Esc.
  script.Inspect(Shot("received_advance_national.png")).Key(Qt::Key_F2);
  script.Expect(kTitle).Key(Qt::Key_Escape);
  EXPECT_FALSE(a.Run());
  // Every queued step ran.
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_EQ(title, kTitle);
  EXPECT_EQ(band1, "1.210,00");
  EXPECT_EQ(band0, "500,00");
  EXPECT_EQ(tax1, "210,00");
  EXPECT_EQ(difference, "710,00");
  EXPECT_EQ(date, "15.03.2024");
  EXPECT_EQ(month, "3");
  EXPECT_EQ(year, "2024");
  ASSERT_FALSE(Messages().empty());
  EXPECT_EQ(Messages().back(), "CHYBA: Součet dílčích úhrad není úhradou celkovou !\x0e\x0eOpravte, prosím.");
  EXPECT_TRUE(a.Outputs() == before) << "Esc writes nothing";

  // Corrected: band 1 takes 500,00, its tax stays until emptied.
  ui.log.clear();
  // New arguments with a fresh pattern; the invoice lines in the folder stay the same.
  tArgs b;
  tGuiScript fix(std::chrono::seconds(5));
  fix.Expect(kTitle).Inspect(Put("UHRADA0", "500")).Key(Qt::Key_Tab).Inspect([&](QDialog& d) {
    // After the amount is changed to 500, the non-zero tax of 210 is kept.
    corrected = ValueOf(d, "DPH_0");
  });
  // Emptying the tax makes it computed again: 500 × 21 / 121 = 86.78, which leaves a base of
  // 413.22.
  fix.Inspect(Put("DPH_0", "0")).Key(Qt::Key_Tab).Key(Qt::Key_F2);
  ASSERT_TRUE(b.Run());
  EXPECT_EQ(fix.Pending(), 0u);
  EXPECT_DOUBLE_EQ(corrected, 210);
  EXPECT_DOUBLE_EQ(b.bands.Pasmo[0].Uhrada_EUR, 500);
  EXPECT_DOUBLE_EQ(b.bands.Pasmo[0].Uhrada_DPH_Kc, 86.78);
  EXPECT_DOUBLE_EQ(b.bands.Pasmo[0].Uhrada_BezDPH_EUR, 413.22);
  EXPECT_EQ(std::string(b.bands.Pasmo[0].Identifikace.view()), "0012");
  // The 500 of band 0 also receives "0012", and 500 + 500 matches the payment of 1000.
  EXPECT_EQ(std::string(b.bands.Pasmo[1].Identifikace.view()), "0012");
  EXPECT_EQ(b.bands.Pasmo[1].PasmoDPH, 0);
  const tPaymentVatBand empty{};
  for (int i = 2; i < 5; ++i) EXPECT_EQ(std::memcmp(&b.bands.Pasmo[i], &empty, sizeof(empty)), 0) << i;
  // The working date is stored in the padded form "15. 3.2024".
  EXPECT_EQ(std::string(b.dateOfSupply.view()), "15. 3.2024");
  EXPECT_EQ(b.month, 3);
  EXPECT_EQ(b.year, 2024);
  EXPECT_DOUBLE_EQ(b.national, 1000);
}

TEST_F(ReceivedAdvanceDialog, WithoutLinesTheUserDefinesTheBands) {
  tArgs a;
  tGuiScript script(std::chrono::seconds(5));
  // With no invoice lines, the user types the whole 1000 into the first row; F7 on the KH field is
  // what the test expects to turn controlId into "250001".
  script.Expect(kTitle).Inspect(Focus("KH")).Key(Qt::Key_F7).Inspect(Put("UHRADA0", "1000")).Key(Qt::Key_F2);
  ASSERT_TRUE(a.Run());
  EXPECT_EQ(script.Pending(), 0u);
  ASSERT_FALSE(Messages().empty());
  EXPECT_EQ(Messages()[0],
            "INFORMACE: Soubor řádků faktur došlých není k dispozici.\rDefinujte daňové údaje sami.");
  EXPECT_EQ(std::string(a.bands.Pasmo[0].Identifikace.view()), "0012");
  EXPECT_EQ(std::string(a.controlId.view()), "250001");
}

TEST_F(ReceivedAdvanceDialog, AZeroPaymentWritesNothing) {
  tArgs a;
  // A payment of zero is refused on F2 and leaves every output as it was.
  a.foreign = a.national = 0;
  const auto before = a.Outputs();
  tGuiScript script(std::chrono::seconds(5));
  script.Expect(kTitle).Key(Qt::Key_F2);
  EXPECT_FALSE(a.Run());
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_TRUE(a.Outputs() == before);
}

// Check 4 asks for a supply received and opens the VAT-kind list at the kind.
TEST_F(ReceivedAdvanceDialog, AKindThatIsNoSupplyReceivedIsRefused) {
  // Kind 110 was added with row 65535, so it trips the check against a kind that is no supply
  // received.
  Lines({Line(1, 1, 110, 1000, 173.55)});
  tArgs a;
  const auto before = a.Outputs();
  std::string list;
  tGuiScript script(std::chrono::seconds(5));
  script.Expect(kTitle).Key(Qt::Key_F2);
  // The window after the message is the VAT-kind list, whose title differs from the dialog's.
  script.Inspect([&](QDialog& d) { list = d.windowTitle().toStdString(); }).Key(Qt::Key_Escape);
  script.Expect(kTitle).Inspect([](QDialog& d) {
    ASSERT_NE(d.focusWidget(), nullptr);
    // Closing the list returns the focus to the first row's band list.
    EXPECT_EQ(d.focusWidget()->objectName().toStdString(), "PASMODPH0");
  });
  script.Key(Qt::Key_Escape);
  EXPECT_FALSE(a.Run());
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_NE(list, kTitle);
  ASSERT_FALSE(Messages().empty());
  EXPECT_EQ(
      Messages().back(),
      "CHYBA: Druh zdanitelného plnění \r110 Tuzemsko\r není přijatým zd.plněním !\x0e\x0eOpravte, prosím.");
  EXPECT_TRUE(a.Outputs() == before);
}

// F10 fills the rest and leaves the band's tax until the field is left.
TEST_F(ReceivedAdvanceDialog, FillRestLeavesTheTaxUntilTheFieldIsLeft) {
  // 600 + 300 = 900 of lines against a payment of 1000.
  Lines({Line(1, 1, 101, 600, 104.13), Line(2, 2, 201, 300, 32.14)});
  tArgs a;
  std::string rest, taxAfterF10, difference;
  tGuiScript script(std::chrono::seconds(5));
  // F10 in the second row fills the rest: 1000 - 600 = 400.
  script.Expect(kTitle).Inspect(Focus("UHRADA1")).Key(Qt::Key_F10).Inspect([&](QDialog& d) {
    rest = TextOf(d, "UHRADA1");
    taxAfterF10 = TextOf(d, "DPH_1");
    difference = Difference(d);
  });
  script.Key(Qt::Key_F2);
  ASSERT_TRUE(a.Run());
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_EQ(rest, "400,00");
  // The field is not left, so the tax keeps the line's 32.14.
  EXPECT_EQ(taxAfterF10, "32,14");
  EXPECT_EQ(difference, "0,00");
  EXPECT_DOUBLE_EQ(a.bands.Pasmo[1].Uhrada_EUR, 400);
  EXPECT_DOUBLE_EQ(a.bands.Pasmo[1].Uhrada_DPH_Kc, 32.14) << "a non-zero tax stays";
}

// A typed tax gives the payment; a foreign invoice has national fields.
TEST_F(ReceivedAdvanceDialog, TypedTaxAndForeignNationalAmount) {
  Lines({Line(1, 1, 101, 1210, 210)});
  {
    tArgs a;
    a.foreign = a.national = 1210;
    double payment = 0;
    tGuiScript script(std::chrono::seconds(5));
    // A typed tax of 21 at 21 % gives the payment 21 × 121 / 21 = 121.
    script.Expect(kTitle).Inspect(Put("DPH_0", "21")).Key(Qt::Key_Tab).Inspect([&](QDialog& d) {
      payment = ValueOf(d, "UHRADA0");
    });
    script.Key(Qt::Key_Escape);
    EXPECT_FALSE(a.Run());
    EXPECT_DOUBLE_EQ(payment, 121);
  }
  // A fresh folder, so the foreign line is the only one present.
  UseFolder(1);
  auto euro = Line(1, 1, 101, 100, 17.36);
  euro.NAZEV_MENY = "EUR";
  euro.KURZ = 25;
  euro.MNOZSTVI_KURZU = 1;
  Lines({euro});
  tArgs a;
  a.invoice = test::ReceivedHeader(1, 100, "EUR", 25, 1);
  // KFD is set again because a new header replaced the one tArgs set up.
  a.invoice.KFD = 4;
  a.foreign = 100;
  a.national = 2500;
  std::string national, hint;
  double tax = 0;
  tGuiScript script(std::chrono::seconds(5));
  script.Expect(kTitle).Inspect([&](QDialog& d) {
    national = TextOf(d, "UHRADA_KC0");
    tax = ValueOf(d, "DPH_0");
  });
  script.Inspect(Shot("received_advance_foreign.png"));
  // The national amount 2550 gives a tax of 2550 × 21 / 121 = 442.56 and an implied rate of 2550 /
  // 100 = 25.5.
  script.Inspect(Put("UHRADA_KC0", "2550")).Key(Qt::Key_Tab).Inspect([&](QDialog& d) {
    tax = ValueOf(d, "DPH_0");
    hint = ToUtf8(StrOf(Field(d, "UHRADA_KC0")->toolTip()).view());
  });
  script.Key(Qt::Key_F2);
  ASSERT_TRUE(a.Run());
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_EQ(national, "2.500,00");
  EXPECT_DOUBLE_EQ(tax, 442.56);
  EXPECT_EQ(hint, "platba v CZK v kurzu 25.5 CZK za 1 EUR");
  EXPECT_DOUBLE_EQ(a.bands.Pasmo[0].Uhrada_VcDPH_Kc, 2550);
  EXPECT_DOUBLE_EQ(a.bands.Pasmo[0].Uhrada_DPH_Kc, 442.56);
  // 82.64 is both 100 / 1.21 and (2550 - 442.56) / 25.5 after rounding.
  EXPECT_DOUBLE_EQ(a.bands.Pasmo[0].Uhrada_BezDPH_EUR, 82.64);
}

// "KFD" opens the book list once: Esc there returns to the dialog with its data.
TEST_F(ReceivedAdvanceDialog, ToolButtonsOpenTheirListsAndComeBack) {
  Lines({Line(1, 1, 101, 1000, 173.55)});
  tArgs a;
  std::vector<std::string> opened;
  std::string band;
  const auto note = [&](QDialog& d) { opened.push_back(d.windowTitle().toStdString()); };
  tGuiScript script(std::chrono::seconds(5));
  // Each button opens another window; Esc closes it and the next round expects the main dialog
  // again.
  for (const char* button : {"DPH", "KFD", "Řádky FD"})
    script.Expect(kTitle).Click(button).Inspect(note).Key(Qt::Key_Escape);
  script.Expect(kTitle).Inspect([&](QDialog& d) { band = TextOf(d, "UHRADA0"); }).Key(Qt::Key_F2);
  ASSERT_TRUE(a.Run());
  EXPECT_EQ(script.Pending(), 0u);
  ASSERT_EQ(opened.size(), 3u);
  for (const std::string& t : opened) EXPECT_NE(t, kTitle);
  EXPECT_NE(opened[2].find("řádků faktury"), std::string::npos) << opened[2];
  EXPECT_EQ(band, "1.000,00");
  EXPECT_EQ(std::string(a.bands.Pasmo[0].Identifikace.view()), "0012") << "the book read again";
}

}  // namespace
}  // namespace qir
