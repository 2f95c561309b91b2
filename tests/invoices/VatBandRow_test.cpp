/*
 * Checks tVatBandRow, which pairs a list of VAT bands with a box showing the VAT kind of the
 * chosen band, on a dialog of five rows. SetUp loads two rate regimes and the working-date rates.
 * The tests pick bands and call BandChanged to refresh the kind, call SetRates to move to another
 * period, and send F7 and F8 through KeyDown. Each row writes its band and kind through the
 * pointers given at creation.
 */
#include "invoices/VatBandRow.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/RunState.h"
#include "base/Vat.h"
#include "codelists/a_Fi_DPH.h"
#include "shell/a_QirCfg.h"
#include "tests/codelists/CodeListWorld.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Dialog.h"
#include "ui/DialogControls.h"
#include "ui/QtText.h"

namespace qir {
namespace {

using test::tGuiScript;

// A test dialog with the five rows of a band grid.
struct tFiveRows {
  TDialogQIR Dialog;
  // Per-row band and kind, written by each row through the pointers passed to CreateVatBandRow.
  std::array<std::uint8_t, 5> Bands{};
  std::array<std::uint16_t, 5> Kinds{};
  // Filled by CreateVatBandRow through its reference parameters; a row that could not be made
  // stays null in Rows.
  std::array<TComboBoxQIR*, 5> Lists{};
  std::array<TPanelQIR*, 5> Boxes{};
  std::array<tVatBandRow*, 5> Rows{};

  tFiveRows() {
    Dialog.Setup(0, 0, 60, 8, "", "");
    for (int i = 0; i < 5; ++i) {
      // Column 2 and row 2 + i on the dialog; the index i ends the object names, as the first test
      // checks.
      Rows[i] = CreateVatBandRow(2, static_cast<std::uint16_t>(2 + i), i, &Dialog, nullptr, Lists[i],
                                 &Bands[i], Boxes[i], &Kinds[i]);
      // One default kind for each of the six list items, bands 0 to 5: band 0 shows 7, band 1
      // shows 101, and so on.
      if (Rows[i] != nullptr) Rows[i]->SetDefaults({7, 101, 201, 301, 401, 501}, 0);
    }
  }
  std::string Item(int row, int index) const { return TextOf(Lists[row]->itemText(index)); }
  std::string Box(int row) const { return TextOf(Boxes[row]->text()); }
};

class VatBandRowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VatRateTable = {};
    // Rates up to 2023 are 21, 15 and 10; from 2024 they are 21, 12 and 0, the regime that covers
    // the program date.
    VatRateTable[0] = {20130101, 20231231, {21, 15, 10}};
    VatRateTable[1] = {20240101, 20991231, {21, 12, 0}};
    ProgramDate = "15.03.2026";
    ProcessedPeriod = {3, 2026};
    Sazby_DPH_OK("15.03.2026", false, WorkingDateVatRates);
  }
  // Clears the global table so no rates leak into other tests.
  void TearDown() override { VatRateTable = {}; }
};

TEST_F(VatBandRowTest, RowsAreBuiltAndNamed) {
  tFiveRows g;
  // Creation fails without a list, a box or a dialog.
  EXPECT_EQ(tVatBandRow::Init(nullptr, g.Boxes[0]), nullptr);
  EXPECT_EQ(tVatBandRow::Init(g.Lists[0], nullptr), nullptr);
  TComboBoxQIR* list = nullptr;
  TPanelQIR* box = nullptr;
  std::uint8_t band = 0;
  EXPECT_EQ(CreateVatBandRow(2, 2, 0, nullptr, nullptr, list, &band, box, nullptr), nullptr);
  for (int i = 0; i < 5; ++i) {
    ASSERT_NE(g.Rows[i], nullptr);
    EXPECT_EQ(g.Lists[i]->objectName().toStdString(), "PASMODPH" + std::to_string(i));
    EXPECT_EQ(g.Boxes[i]->objectName().toStdString(), "TYPDPH" + std::to_string(i));
    EXPECT_EQ(g.Lists[i]->count(), 6);
  }
  // No decimals in the rates: the kind box at column + 5.
  EXPECT_EQ(g.Boxes[0]->geometry().x(), (2 + 5) * kGridColumn - 2);
  // Rates below 10 get one leading space.
  EXPECT_EQ(g.Item(0, 4).substr(0, 4), "  0%");
  EXPECT_EQ(g.Item(0, 1).substr(0, 4), " 21%");
  EXPECT_EQ(g.Item(0, 2).substr(0, 4), " 12%");
}

TEST_F(VatBandRowTest, KindBoxFollowsTheBand) {
  tFiveRows g;
  tVatBandRow& row = *g.Rows[1];
  // A new row counts band 3 as in use until it gets the date's regime.
  g.Lists[1]->setCurrentIndex(3);
  row.BandChanged();
  EXPECT_EQ(g.Box(1), "301");
  // The same regime returns false, since the list keeps its labels, and marks band 3 unused.
  EXPECT_FALSE(row.SetRates(3, 2026, WorkingDateVatRates, "15.03.2026"));
  EXPECT_TRUE(row.Band3Unused);
  struct Case {
    int index;
    std::string box;
    std::uint16_t kind;
  };
  // After that, band 3 shows "---" and clears the kind, while bands 1, 2 and 0 show their
  // defaults.
  const Case cases[] = {{1, "101", 101}, {3, "---", 0}, {2, "201", 201}, {0, "7", 7}};
  for (const auto& c : cases) {
    g.Lists[1]->setCurrentIndex(c.index);
    row.BandChanged();
    EXPECT_EQ(g.Box(1), c.box) << c.index;
    EXPECT_EQ(g.Kinds[1], c.kind) << c.index;
    EXPECT_EQ(row.ShownKind(), c.kind == 0 ? 0 : c.kind);
  }
  g.Lists[1]->setCurrentIndex(1);
  EXPECT_DOUBLE_EQ(row.Rate(), 21);
  g.Lists[1]->setCurrentIndex(-1);  // no item: band 0
  EXPECT_EQ(row.BandIndex(), 0);
  EXPECT_DOUBLE_EQ(row.Rate(), 0);
}

TEST_F(VatBandRowTest, NewRatesRelabelTheListSameRatesOnlyTakeThePeriod) {
  tFiveRows g;
  tVatBandRow& row = *g.Rows[0];
  g.Lists[0]->setCurrentIndex(2);
  const std::string before = g.Item(0, 2);
  // Same rates in April only take the month and date; the label of item 2 stays.
  EXPECT_FALSE(row.SetRates(4, 2026, WorkingDateVatRates, "10.04.2026"));
  EXPECT_EQ(row.Month, 4);
  EXPECT_EQ(std::string(row.Date.view()), "10.04.2026");
  EXPECT_EQ(g.Item(0, 2), before);

  tDPH_Sazba old{};
  ASSERT_TRUE(Sazby_DPH_OK("10.06.2020", false, old));
  // The 2020 regime differs, so the list is relabelled with 15 and 10. The chosen index stays at
  // 2, and band 3 is in use again.
  EXPECT_TRUE(row.SetRates(6, 2020, old, "10.06.2020"));
  EXPECT_FALSE(row.Band3Unused);
  EXPECT_EQ(g.Item(0, 2).substr(0, 4), " 15%");
  EXPECT_EQ(g.Item(0, 3).substr(0, 4), " 10%");
  EXPECT_EQ(g.Lists[0]->currentIndex(), 2);
  EXPECT_DOUBLE_EQ(row.Rate(), 15);
  g.Lists[0]->setCurrentIndex(3);
  row.BandChanged();
  EXPECT_EQ(g.Box(0), "301");
}

TEST_F(VatBandRowTest, F8TogglesTheKindByTheConfiguredPairs) {
  tFiveRows g;
  tVatBandRow& row = *g.Rows[1];
  const str20 savedName = ConfigFileName;
  ConfigFileName = "v02_band_row.cfg";
  struct Case {
    const char* config;
    const char* shown;
    std::uint16_t kind;
  };
  // Kind 102 appears in both pairs; the result 101 shows that the first key's pair decides.
  const Case cases[] = {
      {"QIR_TYP_DPH_BEZ_DAN_DOK_ZJED_DAN_DOK_ZS=101 102\nQIR_TYP_DPH_BEZ_DAN_DOK_ZJED_DAN_DOK_1S=102 103\n",
       "102", 101},
      {"", "205", 205},  // no key set: the same kind is written again
  };
  for (const auto& c : cases) {
    {
      // The stream closes at the end of this block, so the file is complete before F8 reads it.
      std::ofstream out("v02_band_row.cfg", std::ios::binary);
      out << c.config;
    }
    g.Boxes[1]->setText(c.shown);
    // Kinds is zeroed first, so the check proves F8 writes the kind rather than leaving it.
    g.Kinds[1] = 0;
    int key = Qt::Key_F8;
    EXPECT_TRUE(row.KeyDown(key, Qt::NoModifier));
    // A handled key is consumed by being set to 0.
    EXPECT_EQ(key, 0);
    EXPECT_EQ(g.Box(1), std::to_string(c.kind));
    EXPECT_EQ(g.Kinds[1], c.kind);
  }
  int key = Qt::Key_F8;
  EXPECT_FALSE(row.KeyDown(key, Qt::ShiftModifier));  // only without modifiers
  std::remove("v02_band_row.cfg");
  ConfigFileName = savedName;
}

// F7 opens the picker of kinds; leaving it in band 0 asks whether to clear
// the kind, in other bands nothing changes.
class VatBandRowPicker : public test::tCodeListWorld {
 protected:
  // Two kinds in the code list: 7 in band 0 and 101 in band 1.
  void SetUp() override {
    tCodeListWorld::SetUp();
    VatRateTable = {};
    VatRateTable[0] = {20240101, 20991231, {21, 12, 0}};
    ProgramDate = "15.03.2024";
    ProcessedPeriod = {3, 2024};
    Sazby_DPH_OK("15.03.2024", false, WorkingDateVatRates);
    for (auto [number, band] : {std::pair{7, 0}, std::pair{101, 1}}) {
      TVatKindRecord r{};
      r.DRUH_ZDPL = static_cast<std::uint16_t>(number);
      r.NAZEV_ZDPL = "Tuzemsko"_w;
      r.PASMO_DPH = static_cast<std::uint8_t>(band);
      r.RADEK_FORM = 65535;
      Add(kVatKindList, r);
    }
  }
  void TearDown() override {
    while (VatKindFile()) CloseVatKindFile();
    VatRateTable = {};
    tCodeListWorld::TearDown();
  }
};

TEST_F(VatBandRowPicker, F7LeftInBandZeroAsksToClearTheKind) {
  struct Case {
    int row;
    bool yes;
    std::uint16_t kind;
  };
  // Row 0 stays in band 0 and is asked: Return clears the kind, Escape keeps 101. Row 1 is set to
  // band 1 and is not asked.
  const Case cases[] = {{0, true, 0}, {0, false, 101}, {1, false, 101}};
  for (const Case& c : cases) {
    // The trace value is the row times ten plus the answer, e.g. 1 for row 0 answering yes.
    SCOPED_TRACE(c.row * 10 + c.yes);
    tFiveRows g;
    g.Lists[1]->setCurrentIndex(1);
    g.Boxes[c.row]->setText("101");
    g.Kinds[c.row] = 101;
    test::tRealWindows real;
    tGuiScript script;
    script.Expect(" Vyberte si z číselníku druhů zdanitelného plnění").Key(Qt::Key_Escape);
    if (c.row == 0)
      script.Expect("Chcete vynulovat druh zdanitelného plnění")
          .Expect("pro stávající nedaňové pásmo ?")
          .Key(c.yes ? Qt::Key_Return : Qt::Key_Escape);
    int key = Qt::Key_F7;
    EXPECT_TRUE(g.Rows[c.row]->KeyDown(key, Qt::NoModifier));
    EXPECT_EQ(key, 0);
    EXPECT_EQ(script.Pending(), 0u);
    EXPECT_EQ(g.Kinds[c.row], c.kind);
    EXPECT_EQ(g.Box(c.row), std::to_string(c.kind));
  }
}

}  // namespace
}  // namespace qir
