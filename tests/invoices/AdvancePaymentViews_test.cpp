// The tax representation of an advance payment (which bands are shown, the
// column texts, the kind change and its question) and the settlement
// listings of a payment (golden listings, never settled, other lines of the
// paying document, the rest, the received side at level 3).
#include "invoices/AdvancePaymentViews.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QTableWidget>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/Numbers.h"
#include "codelists/a_Fi_DPH.h"
#include "invoices/InvoicePaymentList.h"
#include "invoices/IssuedInvoices.h"
#include "invoices/ReceivedInvoices.h"
#include "tests/codelists/CodeListWorld.h"
#include "tests/invoices/InvoiceWorld.h"
#include "tests/support/Station.h"
#include "tests/support/TestProgram.h"
#include "tests/support_gui/GuiScript.h"
#include "tests/ui/FakeListing.h"
#include "ui/Screen.h"

namespace qir {
namespace {

using test::Ident;
using test::tGuiScript;

// The tests in this file run inside a temporary world whose directory name is made from this
// template, so files they create do not touch another test file's world.
QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-v04views-XXXXXX"));

// tests/invoices/golden/<name>, found above the test program (build/tests/...).
std::vector<std::string> Golden(const std::string& name) {
  // The search starts in the directory holding the running executable, read through the Linux
  // /proc/self/exe link.
  std::filesystem::path dir = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  std::filesystem::path file;
  // File starts empty, so the first test fails and the loop always runs. It tries the executable's
  // directory and up to three parents, and stops at the first candidate that exists. If all four
  // miss, the stream below fails to open and an empty vector comes back, so the golden comparison
  // fails instead of crashing.
  for (int up = 0; up < 4 && !std::filesystem::exists(file); ++up, dir = dir.parent_path())
    file = dir / "tests/invoices/golden" / name;
  std::ifstream in(file);
  std::vector<std::string> lines;
  // getline drops the newline, so each entry is one listing line without its terminator.
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// ---------------------------------------------------------------------------
// The VAT view

tPaymentVatGroup Bands(std::initializer_list<std::pair<int, double>> amounts) {
  // The group is value-initialised, so every amount not listed stays zero. Each of the five bands
  // carries its own index as PasmoDPH.
  tPaymentVatGroup g{};
  for (int i = 0; i < 5; ++i) g.Pasmo[i].PasmoDPH = static_cast<std::uint8_t>(i);
  // Each pair sets the EUR payment of band `band`. Indices must lie in 0..4, since nothing checks
  // them.
  for (const auto& [band, amount] : amounts) g.Pasmo[band].Uhrada_EUR = amount;
  return g;
}

TEST(AdvanceVatView, ShownBandsAndColumnTexts) {
  struct tRow {
    const char* name;
    tPaymentVatGroup bands;
    std::vector<int> shown;
  };
  // homeOnly has no EUR payment anywhere, only a home-currency amount in band 3. It shows that
  // this amount alone is enough to make a band shown.
  tPaymentVatGroup homeOnly = Bands({});
  homeOnly.Pasmo[3].Uhrada_VcDPH_Kc = 5;
  // The expectations show that each band with an amount brings in the band just below it. Band 2
  // gives {1, 2}, and bands 0 and 4 give {0, 3, 4}. An amount counts only if it survives rounding
  // to cents: 0.01 is shown, 0.004 is not.
  const tRow rows[] = {
      {"all zero", Bands({}), {}},
      {"band 2 only", Bands({{2, 100}}), {1, 2}},
      {"bands 0 and 4", Bands({{0, 1}, {4, 2}}), {0, 3, 4}},
      {"home amount counts", homeOnly, {2, 3}},
      {"a cent is not zero", Bands({{1, 0.01}}), {0, 1}},
      {"half a cent is", Bands({{1, 0.004}}), {}},
  };
  for (const tRow& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(ShownAdvanceBands(r.bands), r.shown);
  }
  // A home column ends in the national currency code, so it is set here and cleared at the end so
  // later tests do not inherit it.
  NationalCurrencyCode = "CZK";
  tPaymentVatBand b{};
  b.PasmoDPH = 1;
  b.DruhDPH = 110;
  b.Radek = 3;
  b.Uhrada_EUR = 1000;
  b.Zapocet_EUR = 250;
  // Column 9 shows this settled base rounded to cents (206,61). Column 10 shows the settled share
  // of the payment: 250 / 1000 = 25,00 %.
  b.Zapocet_BezDphEUR = 206.6115;
  const std::vector<Str> home = AdvanceVatColumn(b, "");
  ASSERT_EQ(home.size(), AdvanceVatCaptions(false).size());
  // Every column text is right-aligned to 20 characters, with a dot between thousands and a comma
  // before decimals.
  EXPECT_EQ(ToUtf8(home[0]), "                   3");
  EXPECT_EQ(ToUtf8(home[1]), "  ZÁKLADNÍ SAZBA DPH");
  EXPECT_EQ(ToUtf8(home[2]), "                 110");
  EXPECT_EQ(ToUtf8(home[3]), "        1.000,00 CZK");
  EXPECT_EQ(ToUtf8(home[9]), "          206,61 CZK");
  EXPECT_EQ(ToUtf8(home[10]), "           25,00 %");
  // The foreign view has more caption rows, so its percentage sits at index 12 instead of 10.
  const std::vector<Str> euro = AdvanceVatColumn(b, "EUR");
  ASSERT_EQ(euro.size(), AdvanceVatCaptions(true).size());
  EXPECT_EQ(ToUtf8(euro[3]), "        1.000,00 EUR");
  EXPECT_EQ(ToUtf8(euro[12]), "           25,00 %");
  // With no payment, the share comes out as 0,00 % rather than dividing by zero.
  b.Uhrada_EUR = 0;
  EXPECT_EQ(ToUtf8(AdvanceVatColumn(b, "")[10]), "            0,00 %");
  NationalCurrencyCode.clear();
}

// Holds the global state the VAT dialog reads: national currency, processed period March 2024 and
// a fixed screen size for its layout. TearDown puts all of it back.
class AdvanceVatDialog : public test::tCodeListWorld {
 protected:
  void SetUp() override {
    tCodeListWorld::SetUp();
    NationalCurrencyCode = "CZK";
    ProcessedPeriod = {3, 2024};
    SetScreenSize({1280, 800});
  }
  void TearDown() override {
    while (VatKindFile()) CloseVatKindFile();
    NationalCurrencyCode.clear();
    SetScreenSize({});
    tCodeListWorld::TearDown();
  }
  // The double click is emitted on the grid named PASMA directly, not through the mouse. Row 2 is
  // the row holding the kind (the "110" text of column index 2 above).
  static void DoubleClick(QDialog& d, int column) {
    auto* grid = d.findChild<QTableWidget*>(QStringLiteral("PASMA"));
    ASSERT_NE(grid, nullptr);
    emit grid->cellDoubleClicked(2, column);
  }
  test::tFakeUi ui;
};

// No kinds are added to the code list here. With only band 2 carrying an amount, the shown bands
// are 1 and 2, under columns 1 and 2.
TEST_F(AdvanceVatDialog, UnknownKindsAndNoPermissionChangeNothing) {
  tPaymentVatGroup g = Bands({{2, 100}});
  g.Pasmo[2].DruhDPH = 999;
  g.Pasmo[1].DruhDPH = 0;
  // allowed is in-out. On entry it permits kind changes by double click; on return it tells
  // whether changes were accepted.
  bool allowed = true;
  {
    tGuiScript script;
    script.Expect("Daňová reprezentace platby zálohy na dokladu")
        .Inspect([](QDialog& d) {
          // The rendered dialog is saved as a picture next to the test output for inspection.
          const std::string path = test::TestOutputDir() + "/vat-view.png";
          EXPECT_TRUE(d.grab().save(QString::fromStdString(path)));
          std::filesystem::copy_file(path, "/tmp/v04-vat-view.png",
                                     std::filesystem::copy_options::overwrite_existing);
          DoubleClick(d, 1);  // kind 0: nothing
          DoubleClick(d, 2);
        })
        .Key(Qt::Key_Escape);
    ShowAdvancePaymentVat(g, "", "10.03.2024", allowed);
  }
  EXPECT_FALSE(allowed);
  ASSERT_FALSE(ui.log.empty());
  // The unknown kind 999 in column 2 is reported by this error, the last message logged.
  EXPECT_EQ(ui.log.back(), "CHYBA: Druh zd.plnění 999 neexistuje v příslušném číselníku.");
  // The message count is taken so the second run can prove it adds none.
  const std::size_t messages = ui.log.size();
  allowed = false;
  {
    tGuiScript script;
    script.Inspect([](QDialog& d) { DoubleClick(d, 2); }).Key(Qt::Key_Escape);
    ShowAdvancePaymentVat(g, "", "10.03.2024", allowed);
  }
  EXPECT_FALSE(allowed);
  // With allowed false, the double click does not even look up the kind, so the unknown 999 raises
  // no error.
  EXPECT_EQ(ui.log.size(), messages) << "no permission: the double click does nothing";
}

TEST_F(AdvanceVatDialog, AChangedKindGoesToTheBandOfItsColumnOnlyWhenAccepted) {
  // Kinds 110 and 120 both belong to band 2, so the picker offers 120 as the next kind for that
  // column.
  TVatKindRecord k{};
  k.DRUH_ZDPL = 110;
  k.NAZEV_ZDPL = "Tuzemsko"_w;
  k.PASMO_DPH = 2;
  Add(kVatKindList, k);
  k.DRUH_ZDPL = 120;
  Add(kVatKindList, k);
  for (const bool accept : {false, true}) {
    SCOPED_TRACE(accept ? "accepted" : "refused");
    tPaymentVatGroup g = Bands({{2, 100}});
    g.Pasmo[2].DruhDPH = 110;
    g.Pasmo[1].DruhDPH = 0;
    // before keeps band 1 as it was, to check that only the band of the clicked column changes.
    const tPaymentVatGroup before = g;
    bool allowed = true;
    tGuiScript script;
    script
        .Inspect([](QDialog& d) { DoubleClick(d, 2); })
        // The picker stands at kind 110; the next one is 120.
        .Key(Qt::Key_Down)
        .Key(Qt::Key_Return)
        .Inspect([](QDialog& d) {
          auto* grid = d.findChild<QTableWidget*>(QStringLiteral("PASMA"));
          ASSERT_NE(grid, nullptr);
          EXPECT_EQ(grid->item(2, 2)->text().trimmed().toStdString(), "120");
        })
        .Key(Qt::Key_Escape)
        .Expect("Byly provedy změny druhů zd.plnění.")
        .Key(accept ? Qt::Key_Return : Qt::Key_Escape);
    ShowAdvancePaymentVat(g, "", "10.03.2024", allowed);
    // Zero pending steps proves every scripted key was consumed, including the question.
    EXPECT_EQ(script.Pending(), 0u);
    EXPECT_EQ(allowed, accept);
    EXPECT_EQ(g.Pasmo[2].DruhDPH, accept ? 120 : 110);
    EXPECT_EQ(g.Pasmo[1].DruhDPH, before.Pasmo[1].DruhDPH);
  }
}

// ---------------------------------------------------------------------------
// Settlements

class Settlements : public test::tInvoiceWorld {
 protected:
  void SetUp() override {
    tInvoiceWorld::SetUp();
    // Init(2, 0) must succeed before any settlement is added.
    settled = std::make_unique<tFileFaZF>();  // made once this world's folders are set
    ASSERT_TRUE(settled->Init(2, 0));
  }
  void TearDown() override {
    settled.reset();
    tInvoiceWorld::TearDown();
  }
  // The list with one row: payment 2024/03 21/00001 line `line` of advance 1.
  std::unique_ptr<tEditujUhradyFa> List(const TIssuedInvoiceHeaderRec& h, int line, double paid,
                                        std::string_view currency) {
    // Rows gets a blank slot 0 and the payment in slot 1, matching RecordCount 1 and CurrentRow 1.
    // The listing therefore reads row 1.
    auto list = std::make_unique<tEditujUhradyFa>(h);
    list->Invoice = list->InvoiceView();
    list->Rows.assign(2, TIssuedInvoicePaymentRec{});
    TIssuedInvoicePaymentRec& p = list->Rows[1];
    p.IdentifikaceFa = Ident(1);
    // The settlements are found through this paying document and the line number, which Settle
    // writes into DokladUhrady and RadekUhrady.
    p.IdentifikaceUD = kDoc;
    p.RadekUD = line;
    p.Datum = "10.03.2024";
    p.UHRADA_MENA = paid;
    p.MENA = currency;
    list->RecordCount = 1;
    list->CurrentRow = 1;
    return list;
  }
  void Settle(int ordinary, int line, double amount, std::string_view currency,
              std::initializer_list<tAdvanceSettlementVatBand> bands) {
    TAdvanceSettlementRec r{};
    r.IdentifikaceFa = Ident(ordinary);
    // The invoice number is "24" followed by 100 + ordinary, so invoice 2 becomes "24102".
    r.CisloFa = str10("24" + std::to_string(100 + ordinary));
    r.IdentifikaceZFa = Ident(1);
    r.Zaloha = amount;
    r.Mena = currency;
    r.DokladUhrady = kDoc;
    r.RadekUhrady = line;
    int i = 0;
    // Bands fill Zapocet.Pasmo from index 0 in the order given. No bound is checked, so callers
    // pass at most as many as the array holds.
    for (const auto& b : bands) r.Zapocet.Pasmo[i++] = b;
    ASSERT_TRUE(settled->AddRecord(&r));
  }
  void ClearSettlements() {
    Str key;
    std::int32_t recNo = 0;
    std::vector<std::int32_t> all;
    // Record numbers are collected first and deleted afterwards, so deleting does not disturb the
    // walk along index 3.
    for (bool f = settled->SearchKey(3, recNo, key); f; f = settled->NextKey(3, recNo, key))
      all.push_back(recNo);
    for (std::int32_t n : all) ASSERT_TRUE(settled->DeleteRec(n));
  }
  static tAdvanceSettlementVatBand Band(int band, double rate, double eur, double home, double vat) {
    tAdvanceSettlementVatBand b{};
    b.PasmoDPH = static_cast<std::uint8_t>(band);
    b.SazbaDPH = rate;
    b.EUR = eur;
    b.VcDPH_Kc = home;
    b.DPH_Kc = vat;
    return b;
  }
  static constexpr const char* kDoc = "202403002100001";
  std::unique_ptr<tFileFaZF> settled;
};

TEST_F(Settlements, HomeAndForeignListingsMatchTheirGoldenFiles) {
  struct tRow {
    const char* name;
    const char* currency;
    const char* golden;
    std::uint16_t width;
  };
  const tRow rows[] = {{"home advance", "", "settlements_home.txt", 9},
                       {"foreign advance", "EUR", "settlements_foreign.txt", 10}};
  for (const tRow& r : rows) {
    SCOPED_TRACE(r.name);
    ClearSettlements();
    TIssuedInvoiceHeaderRec h = test::IssuedHeader(1, 2000, r.currency, 25, 1);
    h.TYP = 2;
    h.ODB1b = "Druhá řádka"_w;
    // k scales home amounts: 25 per unit for a foreign advance, 1 for a home one. The band amounts
    // add up to the settled sum, 500 + 100 = 600.
    const double k = *r.currency ? 25 : 1;
    // Line 1 of the paying document into invoice 2; line 2 of it into
    // invoice 3 (another line of the same document is listed too).
    Settle(2, 1, 600, r.currency, {Band(1, 21, 500, 500 * k, 86.78 * k), Band(0, 0, 100, 100 * k, 0)});
    Settle(3, 2, 300, r.currency, {Band(2, 12, 300, 300 * k, 32.14 * k)});
    test::tFakeListings listings;
    auto list = List(h, 1, 1000, r.currency);
    ListIssuedAdvanceSettlements(*list);
    ASSERT_TRUE(listings.log.printed);
    std::vector<std::string> lines = listings.log.lines;
    // Title and first heading are put in front of the lines, so the golden file checks them as
    // well.
    lines.insert(lines.begin(), {listings.log.title, listings.log.heading1});
    const std::vector<std::string> golden = Golden(r.golden);
    // On a mismatch the actual listing is written to a temporary file, so it can be compared with
    // the golden one or replace it.
    if (golden != lines) {
      std::ofstream out("/tmp/v04-" + std::string(r.golden));
      for (const auto& l : lines) out << l << "\n";
    }
    EXPECT_EQ(lines, golden) << "written to /tmp/v04-" << r.golden;
  }
}

TEST_F(Settlements, NeverSettledSaysSoAndOverSettledLeavesANegativeRest) {
  TIssuedInvoiceHeaderRec h = test::IssuedHeader(1, 2000);
  h.TYP = 2;
  {
    test::tFakeListings listings;
    Settle(2, 1, 100, "", {Band(1, 21, 100, 100, 17.36)});
    // Settled by another document only.
    TAdvanceSettlementRec r{};
    std::int32_t recNo = 0;
    Str key;
    ASSERT_TRUE(settled->SearchKey(3, recNo, key));
    ASSERT_TRUE(settled->GetRec(recNo, &r));
    // Pointing the only settlement at another paying document leaves none for kDoc. Nothing is
    // printed; an information message is logged instead.
    r.DokladUhrady = "202403002100009";
    ASSERT_TRUE(settled->PutRec(recNo, &r));
    auto list = List(h, 1, 1000, "");
    ListIssuedAdvanceSettlements(*list);
    EXPECT_FALSE(listings.log.printed);
    EXPECT_EQ(ui.log.back(), "INFORMACE: Platba nebyla dosud započtena v žádné běžné faktuře.");
  }
  ClearSettlements();
  Settle(2, 1, 800, "", {Band(1, 21, 800, 800, 138.84)});
  Settle(3, 1, 300, "", {Band(1, 21, 300, 300, 52.07)});
  test::tFakeListings listings;
  auto list = List(h, 1, 1000, "");
  ListIssuedAdvanceSettlements(*list);
  ASSERT_TRUE(listings.log.printed);
  EXPECT_NE(listings.log.lines.back().find("-100,00 CZK"), std::string::npos) << listings.log.lines.back();
  EXPECT_EQ(listings.log.lines.back().rfind(" K zápočtu zbývá ", 0), 0u);
}

TEST_F(Settlements, ReceivedLinesAreListedWithTheirDocumentAndLineAtLevel3) {
  tFileLFPO lines;
  ASSERT_TRUE(lines.Init(2, 0));
  tFileLH headers;
  ASSERT_TRUE(headers.Init(2, 0));
  TReceivedInvoiceHeaderRec ordinary = test::ReceivedHeader(2, 5000);
  ASSERT_TRUE(headers.AddRecord(&ordinary));
  // Each received line settles advance 1 from paying document kDoc. payingLine picks the line of
  // that document.
  auto line = [&](int row, int payingLine, double amount) {
    TReceivedInvoiceLineRec l{};
    l.IDENTIFIKACE = Ident(2);
    l.RADEK = row;
    l.ZALOHA_IDENTIFIKACE = Ident(1);
    l.ZALOHA_DOKLADUHRADY = kDoc;
    l.ZALOHA_RADEKUHRADY = payingLine;
    l.ZALOHA_ZAP.PasmoDPH = 1;
    l.ZALOHA_ZAP.SazbaDPH = 21;
    l.ZALOHA_ZAP.Zap_EUR = amount;
    l.ZALOHA_ZAP.Zap_VcDPH_Kc = amount;
    l.ZALOHA_ZAP.Zap_DPH_Kc = 1;
    ASSERT_TRUE(lines.AddRecord(&l));
  };
  line(1, 1, 200);
  line(2, 1, 100);
  line(3, 2, 50);  // another line of the paying document
  TIssuedInvoiceHeaderRec h = test::IssuedHeader(1, 2000);
  h.TYP = 2;
  struct tRow {
    int level;
    std::size_t rows;
    double total;
  };
  for (const tRow& r : {tRow{1, 3, 350}, tRow{3, 2, 300}}) {
    SCOPED_TRACE(r.level);
    UserAccessLevel = static_cast<std::uint8_t>(r.level);
    test::tFakeListings listings;
    auto list = List(h, 1, 1000, "");
    ListReceivedAdvanceSettlements(*list);
    ASSERT_TRUE(listings.log.printed);
    std::vector<std::string> body;
    // Body rows are picked out by the band-1 name each line carries, since every line is in band
    // 1.
    for (const auto& l : listings.log.lines)
      if (l.find("ZÁKLAD.S.") != std::string::npos) body.push_back(l);
    ASSERT_EQ(body.size(), r.rows);
    EXPECT_NE(body[0].find(ordinary.VAR_SYM.str()), std::string::npos) << body[0];
    if (r.level == 3)
      EXPECT_NE(body[0].find("00001 ÚD platby:03/2024 0021/0000100001"), std::string::npos) << body[0];
    // The first heading must not contain this VAT column text.
    EXPECT_EQ(listings.log.heading1.find("z toho DPH CZK"), std::string::npos);
    EXPECT_NE(listings.log.lines.back().find(FormatAmount(14, 2, 1000 - r.total).str()), std::string::npos);
    EXPECT_EQ(listings.log.title, "Seznam zápočtů platby zálohy 03/2024 12/00001 (VS 240001)");
  }
}

}  // namespace
}  // namespace qir
