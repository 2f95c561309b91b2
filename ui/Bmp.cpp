/*
 * Builds the program's hidden picture store, rows of square tool buttons, the large
 * system-information button of the main window and the system-information dialog that the button
 * opens. The store is a parentless widget that BmpStore creates on first use; each of its buttons
 * carries its pixmap and role as dynamic properties, which Glyph and RoleOf read back. AddButton
 * and AddButtonShifted lay buttons out from left to right by a counter that the caller keeps.
 * CreateAboutButton has to run before PlaceAboutButton, which moves the button and the contact
 * line when the client area changes. The dialog takes its values from the source set by
 * SetSystemInfoSource and from run-time globals.
 */
#include "ui/Bmp.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/DocIdent.h"
#include "base/Numbers.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "records/Paths.h"
#include "ui/Dialog.h"
#include "ui/DialogControls.h"
#include "ui/Fonts.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {
namespace {

// Stays empty until SetSystemInfoSource is called; AboutQIR_OnClick then falls back to a default
// tSystemInfo.
tSystemInfoSource gInfoSource;

constexpr int kGlyphSize = 24;
constexpr char kGlyphProperty[] = "qirGlyph";
constexpr char kRoleProperty[] = "qirPicture";

// The glyph and the role are kept as widget properties so that Glyph and RoleOf can recover them
// later. The icon comes from the role when there is one, and from the glyph pixmap otherwise.
QPushButton* StoreButton(TBmp_QIR* store, const std::string& name, const QPixmap& glyph, tPicture role) {
  auto* b = new QPushButton(store);
  b->setObjectName(QString::fromStdString(name));
  b->setProperty(kGlyphProperty, glyph);
  b->setProperty(kRoleProperty, static_cast<int>(role));
  if (role != tPicture::None)
    b->setIcon(Picture(role));
  else
    b->setIcon(QIcon(glyph));
  b->setIconSize(glyph.size());
  return b;
}

// A value cell shown in "Courier New" 10 bold with a space before the text.
enum class tCell { Plain, Caption, Value, Courier };

// Adds a panel at dialog grid coordinates and then shifts it 4 pixels down, which the back button
// matches later. Value and Courier cells are also made 2 pixels wider.
QLabel* AddInfoPanel(TDialogQIR& d, int col, int row, int cols, int rows, std::string_view text, tCell kind,
                     std::string_view hint) {
  d.InsertPanel(static_cast<std::uint16_t>(col), static_cast<std::uint16_t>(row), static_cast<std::uint16_t>(cols),
                static_cast<std::uint16_t>(rows), "");
  TPanelQIR* panel = d.LastPanel;
  panel->setGeometry(panel->x(), panel->y() + 4, panel->width() + (kind == tCell::Plain ? 0 : 0), panel->height());
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  QFont f = d.font();
  Str shown(text);
  switch (kind) {
    case tCell::Plain: panel->setAlignment(Qt::AlignCenter); break;
    case tCell::Caption: panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter); break;
    case tCell::Value:
      panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      f.setBold(true);
      panel->resize(panel->width() + 2, panel->height());
      break;
    case tCell::Courier:
      panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      f = SystemFont("Courier New", PointsToPixels(10), true);
      panel->resize(panel->width() + 2, panel->height());
      shown = " " + TrimStr(text);
      break;
  }
  panel->setFont(f);
  // A '\r' in the text becomes a line break, so "Cesta k datům\rmodulu" shows on two lines.
  panel->setText(QStr(shown).replace(QLatin1Char('\r'), QLatin1Char('\n')));
  panel->setToolTip(hint.empty() ? QString() : QStr(hint));
  return panel;
}

Str Cut(std::string_view text, std::size_t n) { return Str(text.substr(0, std::min(n, text.size()))); }

// A configured path as the window shows it, and its full form for the hint.
Str PathCell(std::string_view path) { return Cut("  " + std::string(path), 81); }
// An empty code gives just the expanded trimmed path. Otherwise the code is appended after the
// trimmed path has been passed through AddOrRemoveBackslash with true.
Str FullPath(std::string_view path, std::string_view code) {
  const Str trimmed = TrimStr(path);
  if (code.empty()) return ExpandOrProgramPath(trimmed);
  return ExpandOrProgramPath(AddOrRemoveBackslash(trimmed, true) + std::string(code));
}

// Any level other than 1, 2 or 3, including 0, shows the unknown text.
Str AccessLevelText() {
  switch (UserAccessLevel) {
    case 1: return "ZÁKLADNÍ"_w;
    case 2: return "SPRÁVCE"_w;
    case 3: return "AUTORSKÉ"_w;
    default: return "NEZNÁMÉ"_w;
  }
}

}  // namespace

void SetSystemInfoSource(tSystemInfoSource source) { gInfoSource = std::move(source); }

// ---------------------------------------------------------------------------
// Store

TBmp_QIR::TBmp_QIR(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Bmp_QIR"));
  // Buttons 1 to 108 are named "BitBtn1" to "BitBtn108" and get 24-pixel numbered pictures;
  // BitBtn[0] stays null.
  for (int n = 1; n <= kGlyphCount; ++n)
    BitBtn[n] = StoreButton(this, "BitBtn" + std::to_string(n), NumberedPicture(n, kGlyphSize), PictureOfNumber(n));
  const auto named = [this](const char* name) {
    const tPicture role = PictureOfName(name);
    // The About picture is drawn at 280 pixels while every other named picture is 24.
    return StoreButton(this, name, PicturePixmap(role, role == tPicture::About ? 280 : kGlyphSize), role);
  };
  PrintBmp = named("PrintBmp");
  Print2Bmp = named("Print2Bmp");
  OkBmp = named("OkBmp");
  ZpetBmp = named("ZpetBmp");
  F6_Bmp = named("F6_Bmp");
  F7_Bmp = named("F7_Bmp");
  PoznBmp = named("PoznBmp");
  Show_Bmp = named("Show_Bmp");
  Edit_Bmp = named("Edit_Bmp");
  Date_Bmp = named("Date_Bmp");
  Hide_bmp = named("Hide_bmp");
  ARESbmp = named("ARESbmp");
  ZnakCRbmp = named("ZnakCRbmp");
  GlyphAboutQIR = named("GlyphAboutQIR");
  // The store is the owner of the single click handler for the About glyph.
  connect(GlyphAboutQIR, &QPushButton::clicked, this, [this] { AboutQIR_OnClick(); });

  Label_Znaky = new QLabel(this);
  Label_Znaky->setFont(SystemFont("Symbol", 13, true));
  Cisla_Font = new QPushButton(this);
  QFont numbers = SystemFont("Lucida Sans", 17, true);
  numbers.setItalic(true);
  Cisla_Font->setFont(numbers);
  QPalette pal = Cisla_Font->palette();
  pal.setColor(QPalette::ButtonText, Qt::blue);
  Cisla_Font->setPalette(pal);
  Edit1 = new QLineEdit(this);
  Edit1->setFont(SystemFont("Fixedsys", 13, false));
  Edit_Cisla = new QLineEdit(this);
  Edit_Cisla->setFont(SystemFont("Courier New", 13, true));
}

// A null button gives a null pixmap, and a button without the property gives an empty one.
QPixmap TBmp_QIR::Glyph(const QPushButton* button) {
  return button ? button->property(kGlyphProperty).value<QPixmap>() : QPixmap();
}

// The role is stored as an int property; a null button gives None.
tPicture TBmp_QIR::RoleOf(const QPushButton* button) {
  return button ? static_cast<tPicture>(button->property(kRoleProperty).toInt()) : tPicture::None;
}

TBmp_QIR& BmpStore() {
  // Created without a parent and never deleted here, so the store lives until the program ends.
  if (!Bmp_QIR) Bmp_QIR = new TBmp_QIR(nullptr);
  return *Bmp_QIR;
}

// ---------------------------------------------------------------------------
// Tool buttons

QPushButton* AddButton(QWidget* parent, std::uint8_t& counter, std::uint8_t kind, std::uint8_t glyph) {
  // The counter is raised before the button is placed, so for a 28-pixel strip, with the counter
  // starting at 0, the first button stands at x 0 and the third at x 56, each 28 by 28.
  if (!parent) return nullptr;
  ++counter;
  auto* button = new QPushButton(parent);
  // For a standard kind the caption is cleared and the glyph argument is ignored.
  if (kind != 0) {
    SetButtonKind(button, kind);
    button->setText(QString());
  }
  const int side = parent->height();
  button->setGeometry((counter - 1) * side, 0, side, side);
  if (kind == 0 && glyph >= 1 && glyph <= kGlyphCount) {
    // The 24-pixel picture, cut to the strip's height - 4 when it is that high.
    const int size = std::max(0, kGlyphSize >= side - 4 ? side - 4 : kGlyphSize);
    if (const tPicture role = PictureOfNumber(glyph); role != tPicture::None)
      button->setIcon(Picture(role));
    else
      button->setIcon(QIcon(NumberedPicture(glyph, kGlyphSize)));
    button->setIconSize(QSize(size, size));
  }
  button->setAttribute(Qt::WA_AlwaysShowToolTips);
  button->show();
  return button;
}

QPushButton* AddButtonShifted(QWidget* parent, std::uint8_t& counter, std::uint8_t& shift, std::uint8_t kind,
                              std::uint8_t glyph) {
  QPushButton* button = AddButton(parent, counter, kind, glyph);
  // Starting with shift 1, the k-th button moves right by k - 1 and grows to side + 1, so with
  // side 28 the buttons start at 0, 29 and 58 and touch without overlapping. A shift of 0 leaves
  // the button and the shift unchanged.
  if (button && shift != 0) {
    button->setGeometry(button->x() + shift - 1, button->y(), button->width() + 1, button->height());
    ++shift;
  }
  return button;
}

// ---------------------------------------------------------------------------
// The system-information button

void CreateAboutButton(QWidget& client) {
  TBmp_QIR& store = BmpStore();
  auto* button = new QPushButton(&client);
  button->setObjectName(QStringLiteral("AboutButton"));
  button->resize(300, 150);
  button->setIcon(Picture(tPicture::About));
  button->setIconSize(TBmp_QIR::Glyph(store.GlyphAboutQIR).size());
  button->setToolTip(QStr("Informace o systému QIR"_w));
  // The store is the context object, so the connection ends with the store; the handler calls
  // BmpStore again rather than capturing the reference.
  QObject::connect(button, &QPushButton::clicked, &store, [] { BmpStore().AboutQIR_OnClick(); });
  AboutButton = button;

  // The contact line is left out when the upper-cased program file name contains "SETUP.EXE".
  if (std::string_view(UpperStrCz(GetProgramFileName())).find("SETUP.EXE") == std::string_view::npos) {
    auto* label = new TLabelQIR(&client);
    label->setObjectName(QStringLiteral("AboutContactLabel"));
    label->setText(QStr(SupplierContactText));
    label->setAlignment(Qt::AlignCenter);
    QFont f = client.font();
    f.setPixelSize(PointsToPixels(9));
    f.setBold(true);
    label->setFont(f);
    label->adjustSize();
    label->resize(client.width(), label->height());
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, client.palette().color(QPalette::WindowText));
    pal.setColor(QPalette::Window, client.palette().color(QPalette::Window));
    label->setPalette(pal);
    AboutContactLabel = label;
  }
  PlaceAboutButton(client);
  if (AboutContactLabel) AboutContactLabel->show();
  // The number edit of the store takes the input text colour of the colour table.
  QPalette editPal = store.Edit_Cisla->palette();
  editPal.setColor(QPalette::Text, ColorTable.InputTextColor);
  store.Edit_Cisla->setPalette(editPal);
}

void PlaceAboutButton(QWidget& client) {
  if (!AboutButton) return;
  const int w = client.width(), h = client.height();
  // Centred horizontally and 19 pixels above the vertical centre, using the fixed 300 by 150 size
  // set in CreateAboutButton.
  AboutButton->move((w - 300) / 2, (h - 150) / 2 - 19);
  // With a 15-pixel contact line the button shows only when the client area is taller than 245
  // pixels; without the line it needs more than 220.
  const int needed = AboutContactLabel ? AboutContactLabel->height() + AboutButton->height() + 80 : 220;
  AboutButton->setVisible(needed < h);
  if (AboutContactLabel)
    AboutContactLabel->setGeometry(0, h - AboutContactLabel->height() - 20, w, AboutContactLabel->height());
}

// ---------------------------------------------------------------------------
// The system-information window

void TBmp_QIR::AboutQIR_OnClick() {
  // With no source, FiscalYearCode is empty, so the dialog has 18 rows and omits the rows for the
  // year, VAT and chart of accounts.
  const tSystemInfo info = gInfoSource ? gInfoSource() : tSystemInfo{};
  const bool withYear = !info.FiscalYearCode.empty();
  const int rows = withYear ? 20 : 18;
  TDialogQIR* d = NewDialog(0, 0, 0, rows, "Informace o systému QIR"_w, "");
  // When NewDialog fails, nothing is shown.
  if (!d) return;
  QFont plain = d->font();
  plain.setBold(false);
  d->setFont(plain);

  // Each row has a 5-column number cell at column 1, which is skipped when number is empty, a
  // 22-column caption at column 6 and a 50-column value at column 28.
  const auto line = [d](int row, std::string_view number, std::string_view caption, std::string_view captionHint,
                        std::string_view value, tCell valueKind, std::string_view valueHint) {
    if (!number.empty()) AddInfoPanel(*d, 1, row, 5, 1, number, tCell::Plain, "");
    AddInfoPanel(*d, 6, row, 22, 1, caption, tCell::Caption, captionHint);
    AddInfoPanel(*d, 28, row, 50, 1, value, valueKind, valueHint);
  };

  const str10 working = ProgramDate;
  const str10 today = TodayStr();
  // When the program date differs from the computer date, both are shown in bold with 21 spaces
  // between them and the date hint; otherwise only the program date is shown in Courier.
  if (working == today)
    line(0, "1.", "  Datum pro program", "aktuální datum pro program QIR"_w, working, tCell::Courier, "");
  else
    line(0, "1.", "  Datum pro program", "aktuální datum pro program QIR"_w,
         working + std::string(21, ' ') + "[ systémové datum počítače "_w + today + " ]", tCell::Value,
         "aktuální datum pro program QIR"_w);
  line(1, "2.", "  Aktuální adresář (disk)"_w, "", "  " + TextOf(QDir::currentPath()), tCell::Value, "");
  line(2, "3.", "  Verze programu", "", "  " + std::string(kProgramVersion), tCell::Value, "");

  if (withYear) {
    const std::string period = std::string(WordToStr(ProcessedPeriod.Month, 2)) + "/" +
                               std::string(WordToStrZ(ProcessedPeriod.Year, 4));
    // This counts as a calendar year only when the fiscal year runs from month 1 to month 12 and
    // its code equals the processed year in four digits; any other case shows the fiscal year text
    // looked up by its code.
    const bool calendarYear = FiscalYearBounds.FirstMonth == 1 && FiscalYearBounds.LastMonth == 12 &&
                              TrimStr(info.FiscalYearCode) == WordToStrZ(ProcessedPeriod.Year, 4);
    if (calendarYear)
      line(3, "4.", "  Rok účetního období"_w, "", "  " + info.FiscalYearCode + std::string(37, ' ') + period,
           tCell::Courier, "");
    else
      line(3, "4.", "  Hospodářský rok, účetní období"_w, "",
           "  " + FiscalYearText(FiscalYearIndexByCode(info.FiscalYearCode)) + std::string(12, ' ') + period,
           tCell::Courier, "");
  }

  // Item "5." spans 11 rows, from row 4 to row 14, which covers the seven module rows and the next
  // four path rows.
  AddInfoPanel(*d, 1, 4, 5, 11, "5.", tCell::Plain, "");
  AddInfoPanel(*d, 6, 4, 11, 7, "Cesta k datům\rmodulu"_w, tCell::Plain, "");
  static constexpr std::string_view kModules[7] = {"  Účetnictví", "  Banka",   "  Sklad",  "  Fakturace",
                                                   "  LFD",          "  Pokladna", "  Majetek"};
  for (int i = 0; i < 7; ++i) {
    const Str caption = FromUtf8(kModules[i]);
    AddInfoPanel(*d, 17, 4 + i, 11, 1, caption, tCell::Caption, i == 6 ? "majetek" : "");
    // Module data paths and the common path get the fiscal year code in their tooltips; the
    // continuous and form paths do not.
    AddInfoPanel(*d, 28, 4 + i, 50, 1, PathCell(info.ModulePaths[i]), tCell::Value,
                 FullPath(info.ModulePaths[i], info.FiscalYearCode));
  }
  line(11, "", "  Cesta ke společným číselníkům"_w, "číselníky společné všem modulům"_w, PathCell(info.CommonPath),
       tCell::Value, FullPath(info.CommonPath, info.FiscalYearCode));
  line(12, "", "  k časově průběžným souborům"_w, "časově průběžné soubory"_w, PathCell(info.ContinuousPath),
       tCell::Value, FullPath(info.ContinuousPath, ""));
  line(13, "", "  k tiskovým formulářům"_w, "tiskové formuláře společné všem modulům"_w, PathCell(info.FormsPath),
       tCell::Value, FullPath(info.FormsPath, ""));
  // The cut leaves at most 20 characters of the configuration file name after the two-space
  // indent.
  line(14, "", "  Konfigurační soubor"_w, "konfigurační soubor"_w, Cut("  " + std::string(info.ConfigFileName), 22),
       tCell::Value, ExpandOrProgramPath(info.ConfigFileName));

  Str user = "  " + AccessLevelText();
  if (withYear) user += ", " + info.UserName + " (" + info.UserDescription + ")";
  line(15, "6.", "  Heslo, jméno uživatele"_w, "", user, tCell::Value, "");
  // Rows 16 and 17 hold "9." and "10." when there is no year, leaving row at 18; with a year, rows
  // 16 to 19 leave it at 20, which matches the row count chosen at the start.
  int row = 16;
  if (withYear) {
    line(row++, "7.", "  Daň z přidané hodnoty"_w, "",
         DataInstallRecord.PlatceDPH ? "  Uživatel je plátcem DPH."_w : "  Uživatel není plátcem DPH."_w,
         tCell::Value, "");
    line(row++, "8.", "  Jméno účtové osnovy"_w, "", "  " + info.ChartName + info.FiscalYearCode, tCell::Value, "");
  }
  line(row++, "9.", "  Číslo stanice, popis"_w, "",
       "  " + WordToStrZ(info.StationNumber, 3) + ", " + info.FirmDescription, tCell::Value, "");
  line(row++, "10.", "  Národní měna"_w, "", "  " + info.NationalCurrency, tCell::Value, "");

  // Below the last row: at the usual row 16 the button would cover rows
  // "7." to "10.".
  d->InsertButtons(-1, 0, "", "", 0, static_cast<std::uint16_t>(row), "", "návrat do modulu"_w);
  // The cells stand 4 pixels low; so does the button, made 4 pixels higher.
  if (d->BackButton)
    d->BackButton->setGeometry(d->BackButton->x(), d->BackButton->y() + 4, d->BackButton->width(),
                               d->BackButton->height() + 4);
  // Centred on a main window at the top of the screen, the taller window
  // would stand above the screen with its caption and first rows out of
  // reach: it is kept on the screen.
  const QSize screen = ScreenSize();
  // For a 1080-pixel screen and a 1200-pixel dialog, min(y, -120) is raised to 0 so the caption
  // stays visible; x is clamped the same way.
  d->move(std::max(0, std::min(d->x(), screen.width() - d->width())),
          std::max(0, std::min(d->y(), screen.height() - d->height())));
  d->Execute();
  // The dialog runs modally and is freed only after Execute returns.
  FreeDialog(d);
}

}  // namespace qir
