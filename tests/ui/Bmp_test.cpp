#include "ui/Bmp.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <set>

#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/RunState.h"
#include "records/Paths.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Dialog.h"
#include "ui/DialogControls.h"
#include "ui/Fonts.h"
#include "ui/Screen.h"

namespace qir {
namespace {

using test::tGuiScript;

TEST(AddButton, SquareButtonsSideBySide) {
  QWidget strip;
  strip.resize(400, 24);
  std::uint8_t counter = 0;
  QPushButton* first = AddButton(&strip, counter, 0, 1);
  QPushButton* second = AddButton(&strip, counter, 0, 108);
  EXPECT_EQ(counter, 2);
  EXPECT_EQ(first->geometry(), QRect(0, 0, 24, 24));
  EXPECT_EQ(second->geometry(), QRect(24, 0, 24, 24));
  // The 24-pixel glyphs are cut to the strip's height less 4.
  EXPECT_EQ(first->iconSize(), QSize(24, 20));
  EXPECT_FALSE(first->icon().isNull());
}

TEST(AddButton, GlyphNumbersAndKinds) {
  const struct {
    const char* name;
    std::uint8_t kind, glyph;
    bool icon;
  } cases[] = {
      {"glyph 0", 0, 0, false},
      {"glyph 109", 0, 109, false},
      {"glyph 54", 0, 54, true},
      {"standard kind", 1, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget strip;
    strip.resize(200, 40);
    std::uint8_t counter = 0;
    QPushButton* b = AddButton(&strip, counter, c.kind, c.glyph);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(!b->icon().isNull(), c.icon);
    EXPECT_TRUE(b->text().isEmpty());
    if (c.kind == 0 && c.icon) { EXPECT_EQ(b->iconSize(), QSize(24, 24)); }  // lower than 36: kept
  }
  std::uint8_t counter = 0;
  EXPECT_EQ(AddButton(nullptr, counter, 0, 1), nullptr);
  EXPECT_EQ(counter, 0);
}

TEST(AddButton, ShiftedButtonsStaySideBySide) {
  QWidget strip;
  strip.resize(400, 30);
  std::uint8_t counter = 0, shift = 1;
  QRect previous;
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    QPushButton* b = AddButtonShifted(&strip, counter, shift, 0, static_cast<std::uint8_t>(i + 1));
    EXPECT_EQ(b->width(), 31);
    if (i > 0) { EXPECT_EQ(b->x(), previous.right() + 1); }
    previous = b->geometry();
  }
  EXPECT_EQ(shift, 5);
  std::uint8_t none = 0;
  counter = 0;
  EXPECT_EQ(AddButtonShifted(&strip, counter, none, 0, 1)->width(), 30);
  EXPECT_EQ(none, 0);
}

class AboutButtonTest : public ::testing::Test {
 protected:
  void TearDown() override {
    delete AboutButton.data();
    delete AboutContactLabel.data();
    SetProgramFileName("QIR_BANK");
    SupplierContactText.clear();
  }
};

TEST_F(AboutButtonTest, PlacedInTheMiddleWhileThereIsRoom) {
  SetProgramFileName("SETUP.EXE");  // no contact line
  QWidget client;
  client.resize(640, 400);
  CreateAboutButton(client);
  ASSERT_NE(AboutButton, nullptr);
  EXPECT_EQ(AboutContactLabel, nullptr);
  EXPECT_EQ(AboutButton->geometry(), QRect(170, 106, 300, 150));
  EXPECT_EQ(AboutButton->toolTip().toStdString(), "Informace o systému QIR");
  const struct {
    int height;
    bool visible;
  } cases[] = {{220, false}, {221, true}, {100, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    client.resize(640, c.height);
    PlaceAboutButton(client);
    EXPECT_EQ(AboutButton->isVisibleTo(&client), c.visible);
  }
}

TEST_F(AboutButtonTest, ContactLineAtTheBottom) {
  SupplierContactText = "Dodavatel: Účetní služby, tel. 123 456 789"_w;
  QWidget client;
  client.resize(640, 400);
  client.setFont(SystemFont("MS Sans Serif", 11, false));
  CreateAboutButton(client);
  ASSERT_NE(AboutContactLabel, nullptr);
  const int h = AboutContactLabel->height();
  EXPECT_EQ(AboutContactLabel->geometry(), QRect(0, 400 - h - 20, 640, h));
  EXPECT_EQ(AboutContactLabel->text().toStdString(), "Dodavatel: Účetní služby, tel. 123 456 789");
  client.resize(640, h + 150 + 80);
  PlaceAboutButton(client);
  EXPECT_FALSE(AboutButton->isVisibleTo(&client));
  client.resize(640, h + 150 + 81);
  PlaceAboutButton(client);
  EXPECT_TRUE(AboutButton->isVisibleTo(&client));
  client.resize(640, 400);
  PlaceAboutButton(client);
  client.show();
  EXPECT_TRUE(client.grab().save(QString::fromStdString(test::TestOutputDir() + "/about_button.png")));
}

// The texts of the cells of the system-information window, by their top.
std::map<int, std::string> Rows(QDialog& w) {
  std::map<int, std::string> rows;
  for (TPanelQIR* p : w.findChildren<TPanelQIR*>()) {
    std::string& row = rows[(p->y() - 4) / 21];
    if (!row.empty()) row += "|";
    row += p->text().toStdString();
  }
  return rows;
}

class SystemInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetClock([] { return tLocalDateTime{2024, 3, 5, 10, 0, 0, 0}; });
    saved_ = ProgramDate;
  }
  void TearDown() override {
    SetClock({});
    ProgramDate = saved_;
    SetSystemInfoSource({});
  }
  str10 saved_;
};

TEST_F(SystemInfoTest, WithoutFiscalYear) {
  ProgramDate = " 1. 3.2024";
  SetSystemInfoSource([] {
    tSystemInfo info;
    info.ModulePaths[1] = "/data/banka/";
    info.StationNumber = 7;
    info.FirmDescription = "Firma s.r.o.";
    info.NationalCurrency = "CZK";
    info.ConfigFileName = "QIR.CFG";
    return info;
  });
  tGuiScript script;
  script.Expect("Informace o systému QIR")
      .Inspect([](QDialog& w) {
        EXPECT_EQ(w.height(), 20 * 21);
        const auto rows = Rows(w);
        std::set<std::string> numbers;
        for (TPanelQIR* p : w.findChildren<TPanelQIR*>())
          if (p->x() == 8) numbers.insert(p->text().toStdString());
        EXPECT_EQ(numbers, (std::set<std::string>{"1.", "2.", "3.", "5.", "6.", "9.", "10."}));
        EXPECT_EQ(rows.count(3), 0u);
        EXPECT_NE(rows.at(0).find(" 1. 3.2024                     [ systémové datum počítače  5. 3.2024 ]"),
                  std::string::npos);
        EXPECT_NE(rows.at(5).find("  Banka|  /data/banka/"), std::string::npos);
        EXPECT_NE(rows.at(15).find("  ZÁKLADNÍ"), std::string::npos);
        EXPECT_EQ(rows.at(15).find("("), std::string::npos);
        EXPECT_NE(rows.at(16).find("  007, Firma s.r.o."), std::string::npos);
        EXPECT_NE(rows.at(17).find("  CZK"), std::string::npos);
        auto& d = dynamic_cast<TDialogQIR&>(w);
        EXPECT_EQ(d.ConfirmButton, nullptr);
        ASSERT_NE(d.BackButton, nullptr);
        EXPECT_EQ(d.BackButton->height(), 29);
        EXPECT_GE(d.BackButton->y(), 17 * 21 + 4 + 21);
        EXPECT_LE(d.BackButton->geometry().bottom(), d.height());
        EXPECT_TRUE(w.grab().save(QString::fromStdString(test::TestOutputDir() + "/system_info.png")));
      })
      .Key(Qt::Key_Escape);
  BmpStore().AboutQIR_OnClick();
}

TEST_F(SystemInfoTest, WithFiscalYear) {
  ProgramDate = " 5. 3.2024";
  const auto savedBounds = FiscalYearBounds;
  const auto savedPeriod = ProcessedPeriod;
  FiscalYearBounds.FirstMonth = 1;
  FiscalYearBounds.LastMonth = 12;
  ProcessedPeriod = {3, 2024};
  DataInstallRecord.PlatceDPH = true;
  UserAccessLevel = 2;
  SetSystemInfoSource([] {
    tSystemInfo info;
    info.FiscalYearCode = "2024";
    info.UserName = "NOVAK";
    info.UserDescription = "účetní"_w;
    info.ChartName = "Rozp";
    return info;
  });
  tGuiScript script;
  script
      .Inspect([](QDialog& w) {
        EXPECT_EQ(w.height(), 22 * 21);
        const auto rows = Rows(w);
        EXPECT_EQ(rows.at(0), "1.|  Datum pro program| 5. 3.2024");
        EXPECT_EQ(rows.at(3), "4.|  Rok účetního období| 2024" + std::string(37, ' ') + " 3/2024");
        EXPECT_NE(rows.at(15).find("  SPRÁVCE, NOVAK (účetní)"), std::string::npos);
        EXPECT_NE(rows.at(16).find("  Uživatel je plátcem DPH."), std::string::npos);
        EXPECT_NE(rows.at(17).find("  Rozp2024"), std::string::npos);
        EXPECT_EQ(rows.at(18).substr(0, 3), "9.|");
        EXPECT_EQ(rows.at(19).substr(0, 4), "10.|");
        EXPECT_TRUE(w.grab().save(QString::fromStdString(test::TestOutputDir() + "/system_info_year.png")));
      })
      .Key(Qt::Key_Escape);
  BmpStore().AboutQIR_OnClick();
  FiscalYearBounds = savedBounds;
  ProcessedPeriod = savedPeriod;
  DataInstallRecord.PlatceDPH = false;
  UserAccessLevel = 1;
}


// Centred on a main window at the top of the screen, the window stood above
// the screen's edge, its caption and first row out of reach.
TEST_F(SystemInfoTest, StaysOnTheScreen) {
  SetScreenSize(QSize(1024, 768));
  SetSystemInfoSource([] {
    tSystemInfo info;
    info.FiscalYearCode = "2024";
    return info;
  });
  const struct {
    const char* name;
    QRect main;
    QPoint expected;
  } cases[] = {
      // Centred, the window of 640 x 462 would stand at (191, -20).
      {"main window at the top", QRect(192, 0, 640, 424), QPoint(191, 0)},
      {"main window low on the screen", QRect(192, 500, 640, 424), QPoint(191, 768 - 462)},
      {"main window off to the left", QRect(-300, 200, 640, 424), QPoint(0, 180)},
      {"room around the main window", QRect(100, 100, 640, 600), QPoint(99, 168)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget main;
    main.setGeometry(c.main);
    SetMainForm(&main);
    tGuiScript script;
    script.Inspect([&](QDialog& w) { EXPECT_EQ(w.pos(), c.expected); }).Key(Qt::Key_Escape);
    BmpStore().AboutQIR_OnClick();
    SetMainForm(nullptr);
  }
  SetScreenSize({});
}

}  // namespace
}  // namespace qir
