/*
 * Tests the button pictures: square buttons added to a strip, the drawn picture of each tPicture
 * role, key caps taken from hints, the numbered and named buttons of BmpStore, icon sizing by
 * SetPicture, and the About button with the system-information dialog it opens. Several tests
 * change shared state (program file name, contact text, clock, ProgramDate, system-info source,
 * main form, screen size), and their fixtures or the test itself put it back afterwards. Dialogs
 * are driven by a tGuiScript set up before AboutQIR_OnClick opens them: it inspects the window and
 * then presses Escape. Sheets of pictures are saved to TestOutputDir for people to look at.
 */
#include "ui/Bmp.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <cmath>
#include <map>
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
  // Each call advances counter, and the button's x follows from it: with a 24-pixel strip the
  // first button stands at 0 and the second at 24, each as wide as the strip is high.
  QPushButton* first = AddButton(&strip, counter, 0, 1);
  QPushButton* second = AddButton(&strip, counter, 0, 108);
  EXPECT_EQ(counter, 2);
  EXPECT_EQ(first->geometry(), QRect(0, 0, 24, 24));
  EXPECT_EQ(second->geometry(), QRect(24, 0, 24, 24));
  // The 24-pixel pictures are cut to the strip's height less 4.
  EXPECT_EQ(first->iconSize(), QSize(20, 20));
  EXPECT_FALSE(first->icon().isNull());
}

// For kind 0 the glyph is a picture number: 0 and 109 give no icon, 54 gives one. Kind 1 takes a
// standard picture, with no number needed.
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
  // Without a parent no button is made, and counter stays unchanged.
  std::uint8_t counter = 0;
  EXPECT_EQ(AddButton(nullptr, counter, 0, 1), nullptr);
  EXPECT_EQ(counter, 0);
}

// Each shifted button is one pixel wider than the strip is high (31 on a 30-pixel strip) and
// starts right after the previous one. Shift grows by one per button, from 1 to 5 after four
// buttons. With shift 0 the width stays 30 and shift is left alone.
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

// ---------------------------------------------------------------------------
// Pictures by role

// How much of a picture stands out against a background: the share of its
// area whose colour differs clearly from the background's.
double Contrast(const QPixmap& picture, const QColor& background) {
  // Drawing the picture over a filled background lets transparent pixels take the background
  // colour, so only drawn pixels can count.
  QImage on(picture.size(), QImage::Format_ARGB32);
  on.fill(background);
  {
    QPainter g(&on);
    g.drawPixmap(0, 0, picture);
  }
  const QRgb base = background.rgb();
  // Distance in RGB space: black on the button face (212, 208, 200) is about 358, well over the
  // limit of 100.
  const auto distance = [base](QRgb c) {
    return std::hypot(qRed(c) - qRed(base), qGreen(c) - qGreen(base), qBlue(c) - qBlue(base));
  };
  int standing = 0;
  for (int y = 0; y < on.height(); ++y)
    for (int x = 0; x < on.width(); ++x)
      if (distance(on.pixel(x, y)) > 100) ++standing;
  // The result is a share from 0 to 1. The tests ask for more than 0.04, which for a 20 × 20
  // picture means more than 16 pixels.
  return static_cast<double>(standing) / (on.width() * on.height());
}

// The loop starts at 1, so value 0 is left out; None is checked on its own at the end of the next
// test.
std::vector<tPicture> AllRoles() {
  std::vector<tPicture> roles;
  for (int r = 1; r < kPictureCount; ++r) roles.push_back(static_cast<tPicture>(r));
  return roles;
}

// Every role has its own picture: drawn, not blank, told apart from every
// other role's, greyed when disabled, and standing out on the light button
// face and on the dark blue windows of the second scheme.
TEST(Pictures, EveryRoleHasAPictureOfItsOwn) {
  // Raw pixel bytes map to the first role that drew them. emplace fails on a repeat and hands back
  // the earlier role for the message.
  std::map<QByteArray, tPicture> seen;
  std::set<std::string_view> names;
  // A sheet of all pictures, on the button face and on the dark blue, for
  // people to look at.
  const std::vector<tPicture> roles = AllRoles();
  // Each role gets a column 26 pixels wide. The top half is on the button face and the bottom half
  // on the dark blue, each picture set 3 pixels in.
  QImage sheet(static_cast<int>(roles.size()) * 26, 52, QImage::Format_ARGB32);
  sheet.fill(QColor(212, 208, 200));
  QPainter sheetPainter(&sheet);
  sheetPainter.fillRect(0, 26, sheet.width(), 26, QColor(0, 0, 159));
  for (const tPicture role : roles) {
    SCOPED_TRACE(std::string(PictureName(role)));
    EXPECT_TRUE(names.insert(PictureName(role)).second) << "name given twice";
    EXPECT_NE(PictureName(role), "None");
    const QIcon icon = Picture(role);
    ASSERT_FALSE(icon.isNull());
    const QPixmap p = PicturePixmap(role, 20);
    ASSERT_EQ(p.width(), 20);
    const QImage image = p.toImage();
    QByteArray bytes(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    const auto [other, fresh] = seen.emplace(bytes, role);
    EXPECT_TRUE(fresh) << "looks like " << PictureName(other->second);
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) opaque += qAlpha(image.pixel(x, y)) > 128;
    EXPECT_GT(opaque, 40) << "next to nothing drawn: a missing icon file?";
    // The disabled rendering must differ from the normal one, so a greyed button shows its state.
    EXPECT_NE(icon.pixmap(20, QIcon::Disabled).toImage(), icon.pixmap(20, QIcon::Normal).toImage());
    EXPECT_GT(Contrast(p, QColor(212, 208, 200)), 0.04) << "lost on the button face";
    EXPECT_GT(Contrast(p, QColor(0, 0, 159)), 0.04) << "lost on the dark blue window";
    // For example, role 1 is drawn at x = 3 and role 2 at x = 29.
    const int x = (static_cast<int>(role) - 1) * 26 + 3;
    sheetPainter.drawPixmap(x, 3, p);
    sheetPainter.drawPixmap(x, 29, p);
  }
  // The painter is ended before the sheet is saved.
  sheetPainter.end();
  EXPECT_TRUE(sheet.save(QString::fromStdString(test::TestOutputDir() + "/pictures.png")));
  EXPECT_TRUE(Picture(tPicture::None).isNull());
  EXPECT_EQ(PictureName(tPicture::None), "None");
}

// A button that stands for a key shows the key's cap: one style, the key's
// name on it, each key its own picture; the key comes from the end of the
// hint.
TEST(Pictures, KeyCapsShowTheirKey) {
  // The key is the text in the last <...> of the hint, even with a trailing space after it. The
  // "<->" inside the parentheses is not taken, and a hint with no brackets gives an empty key.
  const struct {
    const char* hint;
    const char* key;
  } hints[] = {
      {"úhrada faktury vydané <F9>", "F9"},
      {"předplnění řádků ze saldokontních záznamů účetnictví, bez úhrad faktur <Ctrl F8>", "Ctrl F8"},
      {"přepočet částek MD a DAL (národní měna <-> cizí měna) <Ctrl F6>", "Ctrl F6"},
      {"kopie vybrané položky <AltF7> ", "AltF7"},
      {"předplnění SIPO", ""},
      {"", ""},
  };
  for (const auto& h : hints) {
    SCOPED_TRACE(h.hint);
    EXPECT_EQ(KeyOfHint(h.hint), h.key);
  }
  std::set<QByteArray> caps;
  // Each cap must differ from every other cap and from the blank KeyCap picture, which shows that
  // the name is drawn on it. It must also equal the pixmap of KeyCapPicture and stand out on both
  // backgrounds.
  for (const char* key : {"F6", "F8", "F10", "Ctrl F8", "Alt F8", "Ctrl F6", "Shift F7", "Ctrl K", "Ctrl L"}) {
    SCOPED_TRACE(key);
    const QImage cap = KeyCapPixmap(key, 20).toImage();
    ASSERT_EQ(cap.size(), QSize(20, 20));
    EXPECT_TRUE(caps.insert(QByteArray(reinterpret_cast<const char*>(cap.constBits()), cap.sizeInBytes())).second)
        << "looks like another key's cap";
    EXPECT_EQ(KeyCapPicture(key).pixmap(20).toImage(), cap);
    EXPECT_NE(cap, PicturePixmap(tPicture::KeyCap, 20).toImage()) << "the name is not drawn";
    EXPECT_GT(Contrast(KeyCapPixmap(key, 20), QColor(212, 208, 200)), 0.04);
    EXPECT_GT(Contrast(KeyCapPixmap(key, 20), QColor(0, 0, 159)), 0.04);
  }
  // An empty key draws the blank cap.
  EXPECT_EQ(KeyCapPixmap("", 20).toImage(), PicturePixmap(tPicture::KeyCap, 20).toImage());
  // On a tool button of a 24-pixel strip, as the document window's rows have it.
  QWidget strip;
  strip.resize(200, 24);
  std::uint8_t counter = 0;
  // Glyph 0 gives no icon, so the key cap set next is the button's only picture; the 24-pixel
  // strip gives it 20 pixels.
  QPushButton* b = AddButton(&strip, counter, 0, 0);
  SetKeyCapPicture(*b, "Shift F9");
  EXPECT_EQ(b->iconSize(), QSize(20, 20));
  EXPECT_EQ(b->icon().pixmap(20).toImage(), KeyCapPixmap("Shift F9", 20).toImage());
  // A sheet of the caps for people to look at, at the bar's size and larger.
  QImage sheet(9 * 26, 2 * 26 + 50, QImage::Format_ARGB32);
  sheet.fill(QColor(212, 208, 200));
  QPainter g(&sheet);
  int x = 3;
  for (const char* key : {"F6", "F8", "F10", "Ctrl F8", "Alt F8", "Ctrl F6", "Shift F7", "Ctrl K", "Ctrl L"}) {
    g.drawPixmap(x, 3, KeyCapPixmap(key, 20));
    g.drawPixmap(x, 29, KeyCapPixmap(key, 24));
    x += 26;
  }
  g.drawPixmap(3, 55, KeyCapPixmap("Ctrl F8", 48));
  g.drawPixmap(55, 55, PicturePixmap(tPicture::HotKeys, 48));
  g.end();
  EXPECT_TRUE(sheet.save(QString::fromStdString(test::TestOutputDir() + "/key_caps.png")));
}

// The icon scales: asked for any size it draws at that size, the About
// picture keeping its shape.
TEST(Pictures, DrawnAtTheSizeAsked) {
  for (const int side : {16, 20, 24, 48}) {
    SCOPED_TRACE(side);
    EXPECT_EQ(Picture(tPicture::PageDown).pixmap(side).size(), QSize(side, side));
    EXPECT_EQ(PicturePixmap(tPicture::Confirm, side).size(), QSize(side, side));
  }
  // The About picture is not square: asked for 280 it comes back 280 × 130.
  EXPECT_EQ(PicturePixmap(tPicture::About, 280).size(), QSize(280, 130));
  // None still gives a pixmap of the asked size, but a fully transparent one.
  EXPECT_EQ(PicturePixmap(tPicture::None, 20).toImage().pixel(10, 10), QColor(Qt::transparent).rgba());
}

// The numbered pictures that a window uses have their role; the rest stay
// tiles with their number, each its own.
TEST(Pictures, NumberedPictures) {
  // These numbers have roles, and three sources agree on each: PictureOfNumber, NumberedPicture,
  // and the store's BitBtn at that number.
  const struct {
    int number;
    tPicture role;
  } used[] = {
      {23, tPicture::AccessRights},
      {102, tPicture::UnreliablePayers},
      {103, tPicture::RegisterLookup},
      {106, tPicture::RatesForPeriod},
  };
  for (const auto& u : used) {
    SCOPED_TRACE(u.number);
    EXPECT_EQ(PictureOfNumber(u.number), u.role);
    EXPECT_EQ(NumberedPicture(u.number, 20).toImage(), PicturePixmap(u.role, 20).toImage());
    EXPECT_EQ(TBmp_QIR::RoleOf(BmpStore().BitBtn[u.number]), u.role);
  }
  std::set<QByteArray> tiles;
  // BitBtn is indexed from 1 to kGlyphCount inclusive. Every tile must differ from the others,
  // which the set's size checks.
  for (int n = 1; n <= kGlyphCount; ++n) {
    SCOPED_TRACE(n);
    const QPixmap p = NumberedPicture(n, 24);
    ASSERT_EQ(p.size(), QSize(24, 24));
    EXPECT_EQ(TBmp_QIR::Glyph(BmpStore().BitBtn[n]).toImage(), p.toImage());
    const QImage image = p.toImage();
    tiles.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
  }
  EXPECT_EQ(tiles.size(), static_cast<std::size_t>(kGlyphCount));
  // Zero, negative and one-past-the-end numbers give None and a null pixmap.
  for (const int n : {0, -1, kGlyphCount + 1}) {
    EXPECT_EQ(PictureOfNumber(n), tPicture::None);
    EXPECT_TRUE(NumberedPicture(n, 24).isNull());
  }
}

// Every named picture of the store has a role, and the store's button
// carries that role's picture.
TEST(Pictures, NamedPicturesOfTheStore) {
  TBmp_QIR& store = BmpStore();
  const struct {
    const char* name;
    QPushButton* button;
    tPicture role;
  } named[] = {
      {"PrintBmp", store.PrintBmp, tPicture::Print},         {"Print2Bmp", store.Print2Bmp, tPicture::Printer},
      {"OkBmp", store.OkBmp, tPicture::Confirm},             {"ZpetBmp", store.ZpetBmp, tPicture::Back},
      {"F6_Bmp", store.F6_Bmp, tPicture::AccountingEntries}, {"F7_Bmp", store.F7_Bmp, tPicture::Lookup},
      {"PoznBmp", store.PoznBmp, tPicture::Notes},           {"Show_Bmp", store.Show_Bmp, tPicture::View},
      {"Edit_Bmp", store.Edit_Bmp, tPicture::Edit},          {"Date_Bmp", store.Date_Bmp, tPicture::Calendar},
      {"Hide_bmp", store.Hide_bmp, tPicture::Hide},          {"ARESbmp", store.ARESbmp, tPicture::CompanyRegister},
      {"ZnakCRbmp", store.ZnakCRbmp, tPicture::StateEmblem}, {"GlyphAboutQIR", store.GlyphAboutQIR, tPicture::About},
  };
  // Each store button carries its name as objectName, and the role RoleOf reads from it is the one
  // PictureOfName gives for that name.
  for (const auto& n : named) {
    SCOPED_TRACE(n.name);
    EXPECT_EQ(PictureOfName(n.name), n.role);
    ASSERT_NE(n.button, nullptr);
    EXPECT_EQ(n.button->objectName().toStdString(), n.name);
    EXPECT_EQ(TBmp_QIR::RoleOf(n.button), n.role);
    // The store holds the About picture at 280 and every other picture at 24, so each is compared
    // at that size.
    const int side = n.role == tPicture::About ? 280 : 24;
    EXPECT_EQ(TBmp_QIR::Glyph(n.button).toImage(), PicturePixmap(n.role, side).toImage());
  }
  // Names are matched exactly: an unlisted name or a lower-case spelling gives None.
  EXPECT_EQ(PictureOfName("BitBtn1"), tPicture::None);
  EXPECT_EQ(PictureOfName("printbmp"), tPicture::None);
}

TEST(Pictures, StandardButtonKinds) {
  // PictureOfKind maps kinds 0 to 11 by position in this table, and 255, far outside it, gives
  // None.
  const tPicture kinds[] = {tPicture::None,   tPicture::Confirm, tPicture::Cancel, tPicture::Help,
                            tPicture::Confirm, tPicture::Cancel, tPicture::Leave,  tPicture::Cancel,
                            tPicture::Refresh, tPicture::Back,   tPicture::MarkAll, tPicture::None};
  for (std::uint8_t k = 0; k < std::size(kinds); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(PictureOfKind(k), kinds[k]);
  }
  EXPECT_EQ(PictureOfKind(255), tPicture::None);
}

// A button takes its picture at the size of the button it is on.
TEST(Pictures, SetPictureSizesByTheButton) {
  // With no caption, the side is the button's height less 4, at most 24: 24 gives 20, 28 gives 24,
  // and 60 is capped at 24. A given side wins. A caption that fits leaves 16, and one too wide
  // leaves size 0, though the icon is still set.
  const struct {
    const char* name;
    QSize button;
    const char* caption;
    int side;
    QSize expected;
  } cases[] = {
      {"tool button of a list", {26, 24}, "", 0, {20, 20}},
      {"square 24", {24, 24}, "", 0, {20, 20}},
      {"hot-key print button", {28, 28}, "", 0, {24, 24}},
      {"large button: at most 24", {60, 60}, "", 0, {24, 24}},
      {"given size", {28, 28}, "", 16, {16, 16}},
      {"caption that fits", {90, 24}, "Zpět", 0, {16, 16}},
      {"caption too wide for a picture", {40, 24}, "Prohlížení", 0, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QToolButton b;
    b.setText(QString::fromUtf8(c.caption));
    b.resize(c.button);
    SetPicture(b, tPicture::Find, c.side);
    EXPECT_FALSE(b.icon().isNull());
    EXPECT_EQ(b.iconSize(), c.expected);
  }
  QToolButton b;
  SetPicture(b, tPicture::Find);
  // Setting None clears an icon set before.
  SetPicture(b, tPicture::None);
  EXPECT_TRUE(b.icon().isNull());
}

class AboutButtonTest : public ::testing::Test {
 protected:
  // Deleting the shared About button and contact label makes the next test create its own. The
  // program file name and contact text go back to what the other tests expect.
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
  // 300 × 150, centred across: (640 − 300) / 2 = 170.
  EXPECT_EQ(AboutButton->geometry(), QRect(170, 106, 300, 150));
  EXPECT_EQ(AboutButton->toolTip().toStdString(), "Informace o systému QIR");
  // Without a contact line the button hides at a height of 220 and below, and shows from 221.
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
  // The label spans the full width and sits 20 pixels above the bottom: y = 400 − h − 20.
  EXPECT_EQ(AboutContactLabel->geometry(), QRect(0, 400 - h - 20, 640, h));
  EXPECT_EQ(AboutContactLabel->text().toStdString(), "Dodavatel: Účetní služby, tel. 123 456 789");
  // With the label, the button needs the label's height plus 150 plus more than 80: it is hidden
  // at h + 230 and shown at h + 231.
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
  // Cells are grouped into rows by their top, (y − 4) / 21, so tops from 4 to 24 make row 0. Cells
  // of one row are joined by "|" in the order findChildren returns them.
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
    // A fixed clock makes the system-date cell read 5. 3.2024 on every run. ProgramDate is saved
    // here because the tests overwrite it.
    SetClock([] { return tLocalDateTime{2024, 3, 5, 10, 0, 0, 0}; });
    saved_ = ProgramDate;
  }
  void TearDown() override {
    SetClock({});
    ProgramDate = saved_;
    // Empty callables reset the clock and the system-info source.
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
        // Twenty rows of 21 pixels without a fiscal year, and twenty-two with one.
        EXPECT_EQ(w.height(), 20 * 21);
        const auto rows = Rows(w);
        std::set<std::string> numbers;
        for (TPanelQIR* p : w.findChildren<TPanelQIR*>())
          if (p->x() == 8) numbers.insert(p->text().toStdString());
        // Cells at x = 8 hold the row numbers, and without a fiscal year 4, 7 and 8 are absent.
        EXPECT_EQ(numbers, (std::set<std::string>{"1.", "2.", "3.", "5.", "6.", "9.", "10."}));
        // Row 3, the fiscal-year row, is left out entirely.
        EXPECT_EQ(rows.count(3), 0u);
        EXPECT_NE(rows.at(0).find(" 1. 3.2024                     [ systémové datum počítače  5. 3.2024 ]"),
                  std::string::npos);
        EXPECT_NE(rows.at(5).find("  Banka|  /data/banka/"), std::string::npos);
        EXPECT_NE(rows.at(15).find("  ZÁKLADNÍ"), std::string::npos);
        EXPECT_EQ(rows.at(15).find("("), std::string::npos);
        // Station 7 is shown as 007 before the firm's description.
        EXPECT_NE(rows.at(16).find("  007, Firma s.r.o."), std::string::npos);
        EXPECT_NE(rows.at(17).find("  CZK"), std::string::npos);
        auto& d = dynamic_cast<TDialogQIR&>(w);
        // The dialog has only a Back button, 29 pixels high. Its top is at least 382 (17 × 21 + 4
        // + 21), and its bottom is inside the window.
        EXPECT_EQ(d.ConfirmButton, nullptr);
        ASSERT_NE(d.BackButton, nullptr);
        EXPECT_EQ(d.BackButton->height(), 29);
        EXPECT_GE(d.BackButton->y(), 17 * 21 + 4 + 21);
        EXPECT_LE(d.BackButton->geometry().bottom(), d.height());
        EXPECT_TRUE(w.grab().save(QString::fromStdString(test::TestOutputDir() + "/system_info.png")));
      })
      .Key(Qt::Key_Escape);
  // The dialog is modal, so the script set up above does the checking and closes it with Escape
  // before this call returns.
  BmpStore().AboutQIR_OnClick();
}

TEST_F(SystemInfoTest, WithFiscalYear) {
  ProgramDate = " 5. 3.2024";
  // These globals are not restored by the fixture, so they are saved here and put back after the
  // dialog closes.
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
        // The year code, then 37 spaces, then the processed period 3/2024.
        EXPECT_EQ(rows.at(3), "4.|  Rok účetního období| 2024" + std::string(37, ' ') + " 3/2024");
        // Access level 2 shows as SPRÁVCE, followed by the user's name and description.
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
  // A 1024 × 768 screen. The fiscal year gives the window 22 rows, 640 × 462.
  SetScreenSize(QSize(1024, 768));
  SetSystemInfoSource([] {
    tSystemInfo info;
    info.FiscalYearCode = "2024";
    return info;
  });
  // The window is centred on the main window, then kept inside the screen. Its top goes no higher
  // than 0 and no lower than 768 − 462 = 306, and its left edge no further left than 0. Where
  // there is room it stays centred.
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
    // The main form is reset to nullptr before the widget is destroyed at the end of each pass.
    SetMainForm(&main);
    tGuiScript script;
    script.Inspect([&](QDialog& w) { EXPECT_EQ(w.pos(), c.expected); }).Key(Qt::Key_Escape);
    BmpStore().AboutQIR_OnClick();
    SetMainForm(nullptr);
  }
  // The default screen size comes back for the tests that follow.
  SetScreenSize({});
}

}  // namespace
}  // namespace qir
