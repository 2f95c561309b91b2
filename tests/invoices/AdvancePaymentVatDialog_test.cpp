// The dialog of an issued advance payment's tax data, driven as a user would.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/DocIdent.h"
#include "base/RunState.h"
#include "base/Vat.h"
#include "codelists/a_Fi_DPH.h"
#include "invoices/AdvancePaymentVat.h"
#include "invoices/InvoiceFiles.h"
#include "shell/a_QirCfg.h"
#include "tests/codelists/CodeListWorld.h"
#include "tests/invoices/InvoiceWorld.h"
#include "tests/support/TestProgram.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/DialogControls.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"

namespace qir {
namespace {

using test::tGuiScript;

// All tests of the file share this environment, built from the given temporary directory pattern.
QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-advance-vat-XXXXXX"));

// The dialog's window titles, leading space included. script.Expect waits for a window with
// exactly one of them: the first for a new payment, the second for editing an existing tax
// document.
constexpr const char* kNewTitle = " Doplnění daňových údajů při úhradě zálohové faktury vydané";
constexpr const char* kEditTitle = " Doplnění daňových údajů k úhradě zálohové faktury vydané";

// Every kind built here has nonzero SE_DPH and UCET_ZALOH_SU, so only the band and RADEK_FORM
// decide a check. RADEK_FORM 0, as SetUp gives to kind 110, is what makes that kind refused as not
// a supply made.
TVatKindRecord Kind(std::uint16_t number, std::uint8_t band, std::uint16_t row) {
  TVatKindRecord r{};
  r.DRUH_ZDPL = number;
  r.NAZEV_ZDPL = "Tuzemsko"_w;
  r.PASMO_DPH = band;
  r.RADEK_FORM = row;
  r.SE_DPH = 343;
  r.UCET_ZALOH_SU = 324;
  return r;
}

// Book 7, with default kinds 0, 101, 201, 301, 401 and 501 for bands 0 to 5, and the given
// DD_UhradZaloh. 0 there makes confirmation refuse the book; 12 gives band 0 the identification
// 0012.
TIssuedInvoiceBookRecord Book(std::uint16_t docKind) {
  TIssuedInvoiceBookRecord b{};
  b.Cislo = 7;
  b.Nazev = "Zálohy"_w;
  b.TYP = 2;
  b.JakZaoDPH = 2;
  const std::uint16_t kinds[6] = {0, 101, 201, 301, 401, 501};
  for (int i = 0; i < 6; ++i) b.DPH.DPH[i] = kinds[i];
  b.DD_UhradZaloh = docKind;
  return b;
}

// The arguments as a caller passes them; the outputs start as a pattern
// that a write would change.
struct tArgs {
  // The first argument 1 matches the first argument Lines passes to test::IssuedLine, so the lines
  // written there belong to this invoice.
  TIssuedInvoiceHeaderRec invoice = test::IssuedHeader(1, 1800);
  // Book(12) lets the book check pass.
  TIssuedInvoiceBookRecord book = Book(12);
  bool editable = false;
  double foreign = 1200;
  std::string dateOfSupply = "15.03.2024";
  std::uint16_t month = 3, year = 2024;
  // date, dateOut, monthOut and yearOut start as values the dialog never writes, so any write
  // changes a byte in Outputs.
  str10 date = "01.01.2000";
  str10 dateOut = "xx";
  std::uint16_t monthOut = 99, yearOut = 99;
  // For a national invoice the national amount equals the foreign one; the foreign test sets 25000
  // against 1000.
  double national = 1200;
  tPaymentVatGroup bands{};
  // A successful confirmation keeps this control ID unless F7 replaces it.
  ShortStr<60> controlId = "KH-1";
  bool confirm = false;

  tArgs() {
    invoice.KnihaVF = 7;
    invoice.DatumOdeslani = "01.03.2024";
    invoice.NEZAPLACENO_CIZI_MENA = 1800;
    invoice.NezaplacenaCastka = 1800;
    // Every band starts with stale data, so a band found cleared after a write shows that the
    // dialog reset it.
    for (auto& b : bands.Pasmo) {
      b.Identifikace = "STARE";
      b.Radek = 3;
      b.Uhrada_EUR = 9;
    }
  }
  // true when the dialog ends confirmed; Esc and a zero payment give false.
  bool Run() {
    return EditIssuedAdvancePaymentVat(invoice, book, editable, foreign, dateOfSupply, month, year, date,
                                       dateOut, monthOut, yearOut, national, bands, controlId, confirm);
  }
  // The in/out and out arguments, byte for byte.
  std::vector<unsigned char> Outputs() const {
    // The raw bytes of every argument the dialog may write, in a fixed order, so two snapshots
    // compare equal only if none was touched.
    std::vector<unsigned char> bytes;
    auto add = [&](const void* p, std::size_t n) {
      const auto* b = static_cast<const unsigned char*>(p);
      bytes.insert(bytes.end(), b, b + n);
    };
    add(&date, sizeof(date));
    add(&dateOut, sizeof(dateOut));
    add(&monthOut, sizeof(monthOut));
    add(&yearOut, sizeof(yearOut));
    add(&national, sizeof(national));
    add(&bands, sizeof(bands));
    add(&controlId, sizeof(controlId));
    return bytes;
  }
};

TPrvek* Field(QDialog& d, const char* name) { return d.findChild<TPrvek*>(name); }
std::string TextOf(QDialog& d, const char* name) {
  // Input fields are searched first and labels second. The text is trimmed, so values such as
  // 1.000,00 compare without padding.
  if (auto* f = Field(d, name)) return TrimStr(StrOf(f->text())).str();
  if (auto* l = d.findChild<QLabel*>(name)) return TrimStr(StrOf(l->text())).str();
  ADD_FAILURE() << "no control " << name;
  return {};
}

// Focuses the named field and types a value into it (the next key leaves it).
std::function<void(QDialog&)> Put(const char* name, std::string text) {
  // name is captured as a pointer, so it must outlive the script; the tests pass literals.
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
std::function<void(QDialog&)> ClickOn(const char* name) {
  return [name](QDialog& d) {
    QWidget* w = d.findChild<QWidget*>(name);
    ASSERT_NE(w, nullptr) << name;
    // Only a left-button release is sent, at (2, 2) inside the widget and with no press before it.
    // The tests rely on the dialog acting on that release alone.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
  };
}
std::function<void(QDialog&)> Shot(const char* name) {
  return [name](QDialog& d) {
    // The dialog's current look is saved into the test output directory, then copied to /tmp under
    // a fixed prefix, replacing an earlier copy.
    const std::string path = test::TestOutputDir() + "/" + name;
    EXPECT_TRUE(d.grab().save(QString::fromStdString(path)));
    std::filesystem::copy_file(path, std::string("/tmp/v02d-") + name,
                               std::filesystem::copy_options::overwrite_existing);
  };
}

// Fixture on tCodeListWorld that sets the program's globals to March 2024 in CZK. It fills the VAT
// rate and row tables, writes an empty config and adds three kinds. Each test then writes lines
// and books into the invoicing folder before driving the dialog.
class AdvanceDialog : public test::tCodeListWorld {
 protected:
  void SetUp() override {
    tCodeListWorld::SetUp();
    // The invoicing root F, with the fiscal year folder 2024 that CurrentFiscalYear.Dir names.
    std::filesystem::create_directories(root + "/F/2024");
    ProgramInstallRecord = TProgramInstallRecord{};
    ProgramInstallRecord.CA_F_Cesta = FromUtf8(root + "/F");
    CurrentFiscalYear.Dir = "2024";
    NationalCurrencyCode = "CZK";
    // The config name is a global, so it is saved here and restored in TearDown.
    savedConfig = ConfigFileName;
    ConfigFileName = "QIR.CFG";
    Config("");
    VatRateTable = {};
    // Two rate periods: dates in 2013–2023 give 21, 15 and 10, dates from 2024 give 21, 12 and 0.
    // A date of supply in December 2023 therefore moves band 2 from 12 to 15.
    VatRateTable[0] = {20130101, 20231231, {21, 15, 10}};
    VatRateTable[1] = {20240101, 20991231, {21, 12, 0}};
    VatRowTable = {};
    // VAT rows exist only for periods 01/2023 to 12/2099, so a period such as 03/2020 has none and
    // is refused.
    VatRowTable[0].OdObdobi = 202301;
    VatRowTable[0].DoObdobi = 209912;
    VatRowTable[0].UZP[0] = "  1";
    // The working date and processed period are 03/2024, matching the defaults in tArgs.
    // Sazby_DPH_OK then loads the rates valid on that date.
    ProgramDate = "15.03.2024";
    ProcessedPeriod = {3, 2024};
    Sazby_DPH_OK("15.03.2024", false, WorkingDateVatRates);
    // Kinds 101 and 201 serve bands 1 and 2 and match Book's defaults. Kind 110 sits in band 1
    // with RADEK_FORM 0 for the refused case.
    Add(kVatKindList, Kind(101, 1, 65535));
    Add(kVatKindList, Kind(201, 2, 65535));
    Add(kVatKindList, Kind(110, 1, 0));
  }
  void TearDown() override {
    while (VatKindFile()) CloseVatKindFile();
    ConfigFileName = savedConfig;
    VatRateTable = {};
    VatRowTable = {};
    ProgramInstallRecord = TProgramInstallRecord{};
    CurrentFiscalYear = tCurrentFiscalYear{};
    NationalCurrencyCode.clear();
    tCodeListWorld::TearDown();
  }
  // Binary mode writes a line ending such as \r\n byte for byte. An empty text gives a config with
  // no switches.
  void Config(const std::string& text) { std::ofstream("QIR.CFG", std::ios::binary) << text; }
  // Lines of invoice 1: (band, kind, rate, price incl. VAT, line kind).
  struct tLine {
    std::uint8_t band;
    std::uint16_t kind;
    double rate, price;
    int lineKind = 1;
  };
  // A fresh invoicing folder (files of the engine stay open elsewhere).
  void UseInvoiceFolder(int n) {
    // Each number gets its own folder, so a case never sees the lines or books of an earlier one.
    const std::string folder = root + "/F" + std::to_string(n);
    std::filesystem::create_directories(folder + "/2024");
    ProgramInstallRecord.CA_F_Cesta = FromUtf8(folder);
  }
  // Writes the lines as rows 1, 2 and so on of invoice 1, each with its own band, kind, rate and
  // price including VAT.
  static void Lines(const std::vector<tLine>& lines) {
    tFileFAPO file;
    ASSERT_TRUE(file.Init(2, 0));
    int row = 0;
    for (const tLine& l : lines) {
      TIssuedInvoiceLineRec r = test::IssuedLine(1, ++row, l.lineKind, "Položka");
      r.PasmoDPH = l.band;
      r.TypDPH = l.kind;
      r.Sazba = l.rate;
      r.CenaSDani = l.price;
      std::int32_t recNo = 0;
      ASSERT_TRUE(file.AddRec(recNo, &r));
    }
    file.Done();
  }
  static void Books(const std::vector<TIssuedInvoiceBookRecord>& books) {
    tFileFKFV file;
    ASSERT_TRUE(file.Init(2, 0));
    for (const auto& b : books) {
      std::int32_t recNo = 0;
      ASSERT_TRUE(file.AddRec(recNo, &b));
    }
    file.Done();
  }
  str20 savedConfig;
};

// ---------------------------------------------------------------------------

TEST_F(AdvanceDialog, PrefillSpreadsThePaymentOverTheItemsAndEscLeavesTheCallersData) {
  // Rows of 1000 and 300 in band 1 and 500 in band 2. The fourth row, of line kind 4, never
  // counts, as its 999 shows in no sum.
  Lines({{1, 101, 21, 1000}, {2, 201, 12, 500}, {1, 101, 21, 300}, {2, 201, 12, 999, 4}});
  struct tCase {
    double payment;
    const char *band1, *band2, *tax1, *difference;
  };
  // 1200 fills the first row with 1000 and leaves 200 for the second. 1800 covers 1000, 500 and
  // 300, giving 1300 and 500. 2000 gives the same bands with 200 left over, so the difference is
  // 1800 − 2000 = −200. Band 1's tax is 1000 × 21 / 121 = 173.55, or 1300 × 21 / 121 = 225.62.
  const tCase cases[] = {{1200, "1.000,00", "200,00", "173,55", "0,00"},
                         {1800, "1.300,00", "500,00", "225,62", "0,00"},
                         {2000, "1.300,00", "500,00", "225,62", "-200,00"}};
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.payment);
    tArgs a;
    a.foreign = a.national = c.payment;
    const auto before = a.Outputs();
    std::string band1, band2, tax1, kind1, kind2, difference, title;
    tGuiScript script(std::chrono::seconds(5));
    script.Expect(kNewTitle).Inspect([&](QDialog& d) {
      title = d.windowTitle().toStdString();
      band1 = TextOf(d, "UHRADA0");
      band2 = TextOf(d, "UHRADA1");
      tax1 = TextOf(d, "DPH_0");
      kind1 = TextOf(d, "TYPDPH0");
      kind2 = TextOf(d, "TYPDPH1");
      difference = TextOf(d, "ROZDIL");
    });
    // Only the first case takes a screenshot, so the file name is written once.
    if (c.payment == 1200) script.Inspect(Shot("advance_new_national.png"));
    script.Key(Qt::Key_Escape);
    EXPECT_FALSE(a.Run());
    EXPECT_EQ(script.Pending(), 0u);
    EXPECT_EQ(band1, c.band1);
    EXPECT_EQ(band2, c.band2);
    EXPECT_EQ(tax1, c.tax1);
    EXPECT_EQ(kind1, "101");
    EXPECT_EQ(kind2, "201");
    // The difference control holds more than the number, so only the text after its last space is
    // compared.
    EXPECT_EQ(difference.substr(difference.rfind(' ') + 1), c.difference) << difference;
    EXPECT_TRUE(a.Outputs() == before) << "Esc writes nothing";
  }
}

TEST_F(AdvanceDialog, WithoutLinesEverythingInBandZeroPassesAndGetsTheBooksKind) {
  tArgs a;
  tGuiScript script(std::chrono::seconds(5));
  // The fresh folder holds no lines, so the dialog informs the user and the payment is typed into
  // band 0. Return commits the 1200 before F2 confirms.
  script.Expect(kNewTitle).Inspect(Put("UHRADA0", "1200")).Key(Qt::Key_Return).Key(Qt::Key_F2);
  ASSERT_TRUE(a.Run());
  EXPECT_EQ(script.Pending(), 0u);
  ASSERT_FALSE(Messages().empty());
  EXPECT_EQ(Messages()[0],
            "INFORMACE: Soubor řádků faktur vydaných není k dispozici.\rDefinujte daňové údaje sami.");
  // Band 0 has kind 0 yet still gets 0012 from Book(12). It gets no tax, so the whole amount is
  // its base.
  EXPECT_EQ(std::string(a.bands.Pasmo[0].Identifikace.view()), "0012");
  EXPECT_DOUBLE_EQ(a.bands.Pasmo[0].Uhrada_EUR, 1200);
  EXPECT_DOUBLE_EQ(a.bands.Pasmo[0].Uhrada_DPH_Kc, 0);
  EXPECT_DOUBLE_EQ(a.bands.Pasmo[0].Uhrada_BezDPH_EUR, 1200);
  const tPaymentVatBand empty{};
  for (int i = 1; i < 5; ++i) EXPECT_EQ(std::memcmp(&a.bands.Pasmo[i], &empty, sizeof(empty)), 0) << i;
  EXPECT_EQ(std::string(a.dateOut.view()), "15. 3.2024");  // dates as the date fields store them
  EXPECT_EQ(a.monthOut, 3);
  EXPECT_EQ(a.yearOut, 2024);
  EXPECT_TRUE(a.date.empty()) << "no payment date was entered";
  // F7 was not pressed, so the caller's control ID survives.
  EXPECT_EQ(std::string(a.controlId.view()), "KH-1");
}

TEST_F(AdvanceDialog, AZeroPaymentWhoseBandsAddUpToZeroWritesNothing) {
  tArgs a;
  a.foreign = a.national = 0;
  const auto before = a.Outputs();
  tGuiScript script(std::chrono::seconds(5));
  // With a zero payment and no bands, F2 ends the dialog unconfirmed.
  script.Expect(kNewTitle).Key(Qt::Key_F2);
  EXPECT_FALSE(a.Run());
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_TRUE(a.Outputs() == before);
}

TEST_F(AdvanceDialog, RefusedChecksKeepTheDialogInTheirOrder) {
  // Every refusal message ends with this tail.
  const std::string fix = "\x0e\x0eOpravte, prosím.";
  struct tCase {
    const char* name;
    std::vector<tLine> lines;
    std::string message;
    bool kindList;
  };
  // Refusals in turn: 1000 + 200 ≠ 1500, band 5 with an amount, kind 999 missing from the list,
  // kind 201 in band 1, and kind 110 with RADEK_FORM 0. Only the last opens the kind list.
  const tCase cases[] = {
      {"sum",
       {{1, 101, 21, 1000}, {2, 201, 12, 200}},
       "CHYBA: Součet dílčích úhrad není úhradou celkovou !" + fix,
       false},
      {"reverse charge",
       {{1, 101, 21, 1000}, {5, 501, 0, 500}},
       "CHYBA: Záloha na přenesenou daňovou povinnost má být NEDAŇOVÁ !" + fix,
       false},
      {"unknown kind", {{1, 999, 21, 1500}}, "CHYBA: Druh zdanitelného plnění 999 neexistuje !" + fix, false},
      {"kind of another band",
       {{1, 201, 21, 1500}},
       "CHYBA: Druh zdanitelného plnění \r201 Tuzemsko\rnemá pásmo DPH ZÁKLADNÍ SAZBA DPH ." + fix,
       false},
      {"not a supply made",
       {{1, 110, 21, 1500}},
       "CHYBA: Druh zdanitelného plnění \r110 Tuzemsko\r není uskutečněným zd.plněním !" + fix,
       true},
  };
  int n = 0;
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The log and the folder are fresh for each case, so Messages().back() is this case's refusal
    // and no lines carry over.
    ui.log.clear();
    UseInvoiceFolder(++n);
    Lines(c.lines);
    tArgs a;
    a.foreign = a.national = 1500;
    const auto before = a.Outputs();
    tGuiScript script(std::chrono::seconds(5));
    script.Expect(kNewTitle).Key(Qt::Key_F2);
    // A refusal by the kind itself first opens another window, which Esc closes before the dialog
    // shows again.
    if (c.kindList)
      script.Inspect([](QDialog& d) { EXPECT_NE(d.windowTitle().toStdString(), kNewTitle); })
          .Key(Qt::Key_Escape);
    // After each refusal the dialog comes back, and Esc leaves it without a write.
    script.Expect(kNewTitle).Key(Qt::Key_Escape);
    EXPECT_FALSE(a.Run());
    EXPECT_EQ(script.Pending(), 0u);
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back(), c.message);
    EXPECT_TRUE(a.Outputs() == before);
  }
}

// The book list of check 7 ends with Esc and the dialog comes back with its
// data; the check stays refused while the book has no document kind.
TEST_F(AdvanceDialog, BookWithoutDocumentKindOpensTheBookListOnceAndReturns) {
  // One run has book 7 in the books file; the other has an empty folder where the book is missing.
  for (bool bookExists : {true, false}) {
    SCOPED_TRACE(bookExists);
    UseInvoiceFolder(bookExists ? 1 : 2);
    Lines({{1, 101, 21, 1200}});
    // Either way the caller's book lacks the document kind, so F2 is refused and a book list
    // opens.
    if (bookExists) Books({Book(0)});
    ui.log.clear();
    tArgs a;
    a.book = Book(0);
    const auto before = a.Outputs();
    std::string band;
    tGuiScript script(std::chrono::seconds(5));
    script.Expect(kNewTitle).Key(Qt::Key_F2);
    script.Inspect([](QDialog& d) { EXPECT_NE(d.windowTitle().toStdString(), kNewTitle); })
        .Key(Qt::Key_Escape);
    // The dialog returns with the prefilled 1.200,00 kept, and a second F2 is refused the same
    // way.
    script.Expect(kNewTitle).Inspect([&](QDialog& d) { band = TextOf(d, "UHRADA0"); }).Key(Qt::Key_F2);
    script.Inspect([](QDialog& d) { EXPECT_NE(d.windowTitle().toStdString(), kNewTitle); })
        .Key(Qt::Key_Escape);
    script.Expect(kNewTitle).Key(Qt::Key_Escape);
    EXPECT_FALSE(a.Run());
    EXPECT_EQ(script.Pending(), 0u);
    EXPECT_EQ(band, "1.200,00");
    // A book that is gone comes back without its name, and is named missing before the list.
    const std::string tail =
        "\x0enemá definován druh dokladu pro daňové doklady úhrad zálohových faktur !\x0e\x0eOpravte, "
        "prosím.";
    // Two refusals are expected. While the book exists, the first message is simply repeated.
    std::vector<std::string> expected = {"CHYBA: Kniha faktur vydaných 7\rZálohy" + tail};
    if (bookExists) {
      expected.push_back(expected[0]);
    } else {
      expected.push_back("CHYBA: Kniha faktur vydaných 7\r" + tail);
      expected.push_back("CHYBA: KFV číslo 7 neexistuje !\x0e\x0eOpravte, prosím.");
    }
    std::vector<std::string> errors;
    // Only messages starting with CHYBA are compared, so notices of other kinds don't matter.
    for (const auto& m : Messages())
      if (m.rfind("CHYBA", 0) == 0) errors.push_back(m);
    EXPECT_EQ(errors, expected);
    EXPECT_TRUE(a.Outputs() == before);
  }
}

// With confirm set, Esc is refused until the config switch allows it.
TEST_F(AdvanceDialog, EscNeedsTheSwitchWhenConfirmationIsRequired) {
  Lines({{1, 101, 21, 1200}});
  {
    tArgs a;
    a.confirm = true;
    tGuiScript script(std::chrono::seconds(5));
    // Esc is refused with a message and the dialog shows again. F2 then confirms the prefilled
    // 1200 in band 1 with kind 101 and tax 1200 × 21 / 121 = 208.26.
    script.Expect(kNewTitle).Key(Qt::Key_Escape).Expect(kNewTitle).Key(Qt::Key_F2);
    EXPECT_TRUE(a.Run());
    EXPECT_EQ(script.Pending(), 0u);
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(
        Messages().back(),
        "CHYBA: V modulu BANKA lze odejít jen tlačítkem OK.\x0ePokud nechcete generovat DD tak ponechte "
        "daňové pásmo NED a stiskněte OK.");
    EXPECT_EQ(a.bands.Pasmo[0].DruhDPH, 101);
    EXPECT_DOUBLE_EQ(a.bands.Pasmo[0].Uhrada_DPH_Kc, 208.26);
  }
  // With POVOLEN_ZAPOCET_ZALOHY_VC_DPH=ANO in the config, Esc ends the dialog at once and writes
  // nothing.
  Config("POVOLEN_ZAPOCET_ZALOHY_VC_DPH=ANO\r\n");
  ui.log.clear();
  tArgs a;
  a.confirm = true;
  const auto before = a.Outputs();
  tGuiScript script(std::chrono::seconds(5));
  script.Expect(kNewTitle).Key(Qt::Key_Escape);
  EXPECT_FALSE(a.Run());
  EXPECT_TRUE(a.Outputs() == before);
}

TEST_F(AdvanceDialog, ForeignInvoiceConvertsAtThePaymentsRate) {
  Lines({{1, 101, 21, 1000}});
  tArgs a;
  // An invoice in EUR: the payment of 1000 in that currency is 25000 in national money, a rate of
  // 25.
  a.invoice = test::IssuedHeader(1, 1000, "EUR", 25, 1);
  a.invoice.KnihaVF = 7;
  a.foreign = 1000;
  a.national = 25000;
  std::string tax, national;
  tGuiScript script(std::chrono::seconds(5));
  script.Expect(kNewTitle).Inspect([&](QDialog& d) {
    // The national amount is read from the dialog's first label, so the test depends on the order
    // of the labels.
    national = TrimStr(StrOf(d.findChildren<QLabel*>()[0]->text())).str();
    tax = TextOf(d, "DPH_0");
  });
  script.Inspect(Shot("advance_new_foreign.png")).Key(Qt::Key_F2);
  ASSERT_TRUE(a.Run());
  // The tax is worked out in the invoice currency and then converted: 1000 × 21 / 121 = 173.55,
  // times 25 = 4338.75, not 25000 × 21 / 121 = 4338.84. The base stays in EUR as 1000 − 173.55 =
  // 826.45.
  EXPECT_EQ(tax, "4.338,75");
  EXPECT_DOUBLE_EQ(a.bands.Pasmo[0].Uhrada_EUR, 1000);
  EXPECT_DOUBLE_EQ(a.bands.Pasmo[0].Uhrada_VcDPH_Kc, 25000);
  EXPECT_DOUBLE_EQ(a.bands.Pasmo[0].Uhrada_DPH_Kc, 4338.75);
  EXPECT_DOUBLE_EQ(a.bands.Pasmo[0].Uhrada_BezDPH_EUR, 826.45);
  EXPECT_DOUBLE_EQ(a.national, 25000);
}

TEST_F(AdvanceDialog, FillRestTaxCorrectionPaymentDateAndControlId) {
  // One row of 1210 in band 1 and a payment of 1500 leave 290, which F10 with the focus in UHRADA1
  // puts into band 2.
  Lines({{1, 101, 21, 1210}});
  tArgs a;
  a.foreign = a.national = 1500;
  std::string rest, difference;
  tGuiScript script(std::chrono::seconds(5));
  script.Expect(kNewTitle).Inspect(Focus("UHRADA1")).Key(Qt::Key_F10).Inspect([&](QDialog& d) {
    rest = TextOf(d, "UHRADA1");
    difference = TextOf(d, "ROZDIL");
  });
  // Clicking band 1's tax opens the tax correction dialog, whose single field takes 200. F2
  // returns, so band 1's base becomes 1210 − 200 = 1010.
  script.Inspect(ClickOn("DPH_0")).Expect("Korekce DPH").Inspect([](QDialog& d) {
    auto* f = d.findChild<TPrvek*>();
    f->setFocus();
    f->setText("200");
  });
  script.Key(Qt::Key_F2);
  // Clicking the label beside the date opens the payment date dialog. The date entered comes back
  // in stored form as 20. 3.2024.
  script.Expect(kNewTitle)
      .Inspect(ClickOn("DATUM_ZDP_POPIS"))
      .Expect("Zadání data platby")
      .Inspect([](QDialog& d) {
        auto* f = d.findChild<TPrvek*>();
        f->setFocus();
        f->setText("20.03.2024");
      });
  script.Key(Qt::Key_F2);
  // F7 with the focus in KH replaces KH-1 by the value asserted at the end.
  script.Expect(kNewTitle).Inspect(Focus("KH")).Key(Qt::Key_F7).Key(Qt::Key_F2);
  ASSERT_TRUE(a.Run());
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_EQ(rest, "290,00");
  EXPECT_EQ(difference.substr(difference.rfind(' ') + 1), "0,00");
  EXPECT_DOUBLE_EQ(a.bands.Pasmo[0].Uhrada_DPH_Kc, 200);
  EXPECT_DOUBLE_EQ(a.bands.Pasmo[0].Uhrada_BezDPH_EUR, 1010);
  EXPECT_DOUBLE_EQ(a.bands.Pasmo[1].Uhrada_EUR, 290);
  EXPECT_TRUE(a.bands.Pasmo[1].Identifikace.empty()) << "a new payment starts from cleared bands";
  EXPECT_EQ(std::string(a.date.view()), "20. 3.2024");
  EXPECT_EQ(std::string(a.controlId.view()), "240001");
}

TEST_F(AdvanceDialog, EditModeEditsTheTaxDocumentAndEscKeepsItsDate) {
  Books({Book(12)});
  // A 15-character identification for document 45 of series 0012 in 02/2024, which the edit fields
  // read back.
  tDocIdentParts parts;
  parts.Year = 2024;
  parts.Month = 2;
  parts.Series = "0012";
  parts.Number = 45;
  const str20 ident = FormatDocIdent(parts);
  ASSERT_EQ(ident.size(), 15u);
  // Each run needs the same fresh arguments: an empty book, band 0 holding the tax document and
  // 1200 in kind 101, and the date 11.02.2024.
  auto make = [&] {
    tArgs a;
    a.book = TIssuedInvoiceBookRecord{};
    a.bands = tPaymentVatGroup{};
    auto& b0 = a.bands.Pasmo[0];
    b0.Identifikace = str15(ident.view());
    b0.DatumDPH = "10.02.2024";
    b0.PasmoDPH = 1;
    b0.DruhDPH = 101;
    b0.Uhrada_EUR = b0.Uhrada_VcDPH_Kc = 1200;
    a.bands.Pasmo[3].Radek = 5;  // no amount: zero bytes afterwards
    a.date = "11.02.2024";
    return a;
  };
  {
    tArgs a = make();
    const auto before = a.Outputs();
    std::vector<std::string> shown;
    tGuiScript script(std::chrono::seconds(5));
    // Edit mode shows the tax document split into month, year, kind and number. The date of supply
    // comes from DatumDPH and the document date from date.
    script.Expect(kEditTitle).Inspect([&](QDialog& d) {
      for (const char* n :
           {"DATUM_ZDP", "DOKLAD_M", "DOKLAD_R", "DOKLAD_DRUH", "DOKLAD_CISLO", "DOKLAD_DATUM"})
        shown.push_back(TextOf(d, n));
    });
    // The document date is changed and committed with Return; Esc then discards the change.
    script.Inspect(Shot("advance_edit.png")).Inspect(Put("DOKLAD_DATUM", "12.02.2024")).Key(Qt::Key_Return);
    script.Key(Qt::Key_Escape);
    EXPECT_FALSE(a.Run());
    EXPECT_EQ(script.Pending(), 0u);
    EXPECT_EQ(shown, (std::vector<std::string>{"10.02.2024", "2", "2024", "12", "45", "11.02.2024"}));
    EXPECT_TRUE(a.Outputs() == before) << "Esc leaves the tax document's date too";
  }
  tArgs a = make();
  tGuiScript script(std::chrono::seconds(5));
  // Number 46 and a new document date are committed and F2 writes them; the identification is
  // rebuilt from the parts with number 46.
  script.Expect(kEditTitle).Inspect(Put("DOKLAD_CISLO", "46")).Key(Qt::Key_Return);
  script.Inspect(Put("DOKLAD_DATUM", "12.02.2024")).Key(Qt::Key_Return).Key(Qt::Key_F2);
  ASSERT_TRUE(a.Run());
  EXPECT_EQ(script.Pending(), 0u);
  parts.Number = 46;
  const std::string edited(FormatDocIdent(parts).view());
  EXPECT_EQ(std::string(a.bands.Pasmo[0].Identifikace.view()), edited);
  // DatumDPH comes back in stored form and the tax 1200 × 21 / 121 = 208.26 is computed. Bands 1
  // to 4 end up zero, band 3's Radek included.
  EXPECT_EQ(std::string(a.bands.Pasmo[0].DatumDPH.view()), "10. 2.2024");
  EXPECT_DOUBLE_EQ(a.bands.Pasmo[0].Uhrada_DPH_Kc, 208.26);
  const tPaymentVatBand empty{};
  for (int i = 1; i < 5; ++i) EXPECT_EQ(std::memcmp(&a.bands.Pasmo[i], &empty, sizeof(empty)), 0) << i;
  EXPECT_EQ(std::string(a.date.view()), "12. 2.2024");
  // monthOut stays 3, taken from the month argument, although the document is dated in February.
  EXPECT_EQ(std::string(a.dateOut.view()), "10. 2.2024");
  EXPECT_EQ(a.monthOut, 3);
}

TEST_F(AdvanceDialog, ANewDateOfSupplyRelabelsTheBandsAndRecomputesTheirTax) {
  Lines({{1, 101, 21, 1000}, {2, 201, 12, 200}});
  tArgs a;
  std::string item, tax;
  tGuiScript script;
  // Moving the date of supply into 2023 switches the rates, so band 2's item becomes 15 % and its
  // tax 200 × 15 / 115 = 26.09.
  script.Expect(kNewTitle)
      .Inspect(Put("DATUM_ZDP", "15.12.2023"))
      .Key(Qt::Key_Return)
      .Inspect([&](QDialog& d) {
        item = StrOf(d.findChild<QComboBox*>("PASMODPH1")->currentText()).str();
        tax = TextOf(d, "DPH_1");
      });
  script.Key(Qt::Key_F2);
  ASSERT_TRUE(a.Run());
  // The new date is accepted without any message.
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(item.substr(0, 4), " 15%");
  EXPECT_EQ(tax, "26,09");
  EXPECT_DOUBLE_EQ(a.bands.Pasmo[1].SazbaDPH, 15);
  EXPECT_DOUBLE_EQ(a.bands.Pasmo[1].Uhrada_DPH_Kc, 26.09);
  EXPECT_EQ(std::string(a.dateOut.view()), "15.12.2023");
}

TEST_F(AdvanceDialog, ToolButtonsOpenTheirListsAndComeBack) {
  Books({Book(12)});
  Lines({{1, 101, 21, 1200}});
  tArgs a;
  std::vector<std::string> opened;
  const auto note = [&](QDialog& d) { opened.push_back(d.windowTitle().toStdString()); };
  tGuiScript script;
  // Each tool button opens a window with a title of its own; Esc closes it, and the dialog must
  // then show again.
  for (const char* button : {"DPH", "KFV", "Řádky FV"})
    script.Expect(kNewTitle).Click(button).Inspect(note).Key(Qt::Key_Escape);
  script.Expect(kNewTitle).Key(Qt::Key_Escape);
  EXPECT_FALSE(a.Run());
  EXPECT_EQ(script.Pending(), 0u);
  ASSERT_EQ(opened.size(), 3u);
  for (const std::string& t : opened) EXPECT_NE(t, kNewTitle);
  // The third window is the list of the invoice's rows.
  EXPECT_NE(opened[2].find("řádků faktury"), std::string::npos) << opened[2];
}

TEST_F(AdvanceDialog, APeriodWithoutVatRowsKeepsTheFocusAndRefusesTheConfirmation) {
  Lines({{1, 101, 21, 1200}});
  tArgs a;
  std::string focused;
  tGuiScript script;
  // 2020 lies outside the VAT row table, so after Return the dialog refuses the period and keeps
  // the focus in the year field.
  script.Expect(kNewTitle).Inspect(Put("OBDOBI_R", "2020")).Key(Qt::Key_Return).Inspect([&](QDialog& d) {
    focused = d.focusWidget() ? d.focusWidget()->objectName().toStdString() : "";
  });
  // F2 with the same period gives the same message again; 2024 is then typed and F2 confirms.
  script.Key(Qt::Key_F2).Expect(kNewTitle).Inspect(Put("OBDOBI_R", "2024")).Key(Qt::Key_F2);
  ASSERT_TRUE(a.Run());
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_EQ(focused, "OBDOBI_R");
  // Exactly two messages: one from leaving the field and one from the refused F2.
  ASSERT_EQ(Messages().size(), 2u);
  EXPECT_EQ(Messages()[0].rfind("CHYBA: Pro období 03/2020", 0), 0u) << Messages()[0];
  EXPECT_EQ(Messages()[1], Messages()[0]);
  EXPECT_EQ(a.yearOut, 2024);
}

}  // namespace
}  // namespace qir
