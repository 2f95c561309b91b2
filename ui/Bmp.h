// The picture store of the program and what is built from it: the glyphs of
// tool buttons (numbered 1 to 108) and the named glyphs other windows copy,
// the rows of square tool buttons, the large system-information button in
// the middle of the main window, and the system-information window.
//
// Every button picture of the program comes from one table of pictures by
// role (below): what a button does decides what it shows.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "base/Str.h"

class QAbstractButton;
class QLabel;
class QLineEdit;

namespace qir {

class TLabelQIR;

inline constexpr int kGlyphCount = 108;

// ---------------------------------------------------------------------------
// Pictures by role
//
// A role is what a button does; the table gives each role one picture: an
// icon of the Tango theme compiled into the program (ui/pictures, public
// domain), two of them put together, or a drawing where no icon fits. All are
// scalable and stay legible on light and on dark windows.
//
//   SetPicture(*button, tPicture::PageDown);     // a button of a window
//   QIcon icon = Picture(tPicture::Print);        // a menu item
//   QPixmap p = PicturePixmap(tPicture::Find, 20);
//
// The store's pictures resolve to roles too: numbered picture n (the glyph
// numbers of AddButton) through PictureOfNumber, the named ones ("PrintBmp",
// "ARESbmp" ...) through PictureOfName, the standard button kinds (1 O.K.,
// 9 ignore ...) through PictureOfKind. A number whose use no window gives
// stays a tile showing the number (NumberedPicture).
//
// A new button takes the role that its hint names (the hints stand beside
// the roles below); a button that no role fits gets a new role: a row in
// ui/BmpPictures.cpp, and its icon files in ui/pictures.
enum class tPicture : std::uint8_t {
  None,
  // Moving in a list.
  MoveLeft,     // "posun o jednu pozici vlevo"
  MoveUp,       // "posun o jednu pozici nahoru"
  MoveDown,     // "posun o jednu pozici dolů"
  MoveRight,    // "posun o jednu pozici vpravo"
  LeftEnd,      // "zobrazení levé strany údajů <Home>"
  RightEnd,     // "zobrazení pravé strany údajů <End>"
  PageUp,       // "posun o stranu nahoru <Page Up>"
  PageDown,     // "posun o stranu dolů <Page Down>"
  FirstRecord,  // "posun na první pozici <Ctrl Home>"
  LastRecord,   // "posun na poslední pozici <Ctrl End>"
  // Tools of a list.
  SortOrder,     // "změna třídění údajů <Ctrl Fn>"
  Find,          // "vyhledání zadaného údaje <F7>", "hledání zadaného řetězce"
  DirectSearch,  // "nastavení režimu přímého vyhledávání ... <Shift>"
  Print,         // "opis vybraného údaje ... <F4>", "opis obsahu <F4>", `PrintBmp`
  PrintScreen,   // "opis obrazovky"
  Refresh,       // "refresh - aktualizace zobrazených údajů"; retry
  WholeText,     // "zobrazení celého textu"
  ToggleMark,    // "označení / zrušení označení aktuální věty <Enter>"
  MarkAll,       // "označení všech vět <F3>"
  UnmarkAll,     // "zrušení označení všech vět <F4>"
  InvertMarks,   // "inverze označení vět <F5>"
  // Actions of lists and dialogs.
  Confirm,    // "O.K.", "potvrzení zadaných údajů <F2>", `OkBmp`
  Back,       // "Zpět", "odchod <Esc>", `ZpetBmp`
  Cancel,     // the standard cancel, no and abort buttons
  Add,        // "Přidání": "vložení další položky <Insert>"
  Edit,       // "Oprava", `Edit_Bmp`
  Delete,     // "Zrušení"
  Copy,       // "Kopie": "kopie vybrané položky <AltF7>"
  View,       // "Prohlížení", `Show_Bmp`
  Hide,       // `Hide_bmp`
  Storno,     // "STORNO vybraného dokladu <Enter>"
  Help,       // the standard help button, "Nápověda"
  Notes,      // "poznámkový blok <Ctrl Enter>", `PoznBmp`
  Lookup,     // "nápověda (číselník, kalendář) <F7>", `F7_Bmp`
  Calendar,   // `Date_Bmp`, "nastavení data jen pro daný modul QIR"
  Printer,    // `Print2Bmp`
  Leave,      // "konec práce v modulu BANKA", the standard close button
  AccountingEntries,  // "Předkontace": "zobrazení účetního dokladu ... <F6>", `F6_Bmp`
  // The main window's commands.
  DomesticOrders,  // "vytvoření komunikačního souboru tuzemských příkazů k úhradě"
  ForeignOrders,   // "vytvoření komunikačního souboru zahraničních příkazů k úhradě"
  PostStatement,   // "zaúčtování bankovního výpisu"
  About,           // "Informace o systému QIR", `GlyphAboutQIR` (280 x 130)
  // Registers and code lists.
  AccessRights,      // 23: "&Přístupová práva", "definice uživatelských hesel"
  UnreliablePayers,  // 102: "seznam nespolehlivých plátců"
  RegisterLookup,    // 103: "doplnění údajů z kurzovního lístku ČNB k datu", register searches
  RatesForPeriod,    // 106: "doplnění údajů z kurzovního lístku ČNB ... za období"
  CompanyRegister,   // `ARESbmp`: "předplnění ... z Obchodního rejstříku ARES"
  StateEmblem,       // `ZnakCRbmp`: the VAT payer register
  PartnerInfo,       // "podrobné informace o partnerovi viz. číselník externích adres"
  Import,            // "import adres ze zadaného adresáře"
  Export,            // "export adres do zadaného adresáře"
  Generate,          // "vygenerování číselníku z textového souboru", "vygenerování číselníku PSČ"
  Filter,            // "nastavení/zrušení filtru ..."
  Rename,            // "přejmenování dotazu SQL <Ctrl R>"
  RunQuery,          // "spuštění dotazu SQL (vygenerování dat do tabulky) <Enter>"
  // The document window and the accounting header.
  HotKeys,       // "informace o existujících "horkých klávesách" <F1>"
  AppendLine,    // "vložení nového řádku na konec dokladu <Ctrl N>"
  InsertLine,    // "vložení nového řádku na aktuální pozici <Ctrl I>"
  DeleteLine,    // "zrušení řádku na aktuální pozici <Ctrl U>"
  Bank,          // "určení banky (dle druhu dokladu) ... <Ctrl B>"
  AccountState,  // "zjištění aktuálního stavu bankovního účtu ... <Ctrl P>"
  Vat,           // "zadání / prohlížení DPH <Ctrl D>"
  VatEdit,       // "oprava DPH <Ctrl G>"
  VatDelete,     // "zrušení DPH <Ctrl Z>"
  Calculator,    // "kurzová počítačka <Ctrl M>"
  Attachments,   // "připojené dokumenty"
  StateOrders,   // "PAP, státní zakázka pro účty: ..."
  // A button that stands for a key alone: the key drawn as a key cap with
  // its name (KeyCapPicture); by itself a blank cap.
  KeyCap,
};
inline constexpr int kPictureCount = static_cast<int>(tPicture::KeyCap) + 1;

// The picture of a role, at any size; a null icon for None.
QIcon Picture(tPicture role);
// The picture drawn at side x side pixels (About keeps its 280 x 130 shape
// inside that width); transparent for None.
QPixmap PicturePixmap(tPicture role, int side);
// The role of numbered picture n (1..kGlyphCount); None when no window says
// what the number shows.
tPicture PictureOfNumber(int n);
// Numbered picture n at side x side: its role's picture, or the tile with the
// number; a null pixmap outside 1..kGlyphCount.
QPixmap NumberedPicture(int n, int side);
// The role of a named picture of the store ("PrintBmp", "OkBmp" ...); None
// for any other name.
tPicture PictureOfName(std::string_view name);
// The role of a standard button kind (1 O.K., 2 cancel, 3 help, 4 yes, 5 no,
// 6 close, 7 abort, 8 retry, 9 ignore: the back buttons, 10 all); None for 0
// and unknown kinds.
tPicture PictureOfKind(std::uint8_t kind);
// The name of a role for messages and lists ("PageDown").
std::string_view PictureName(tPicture role);
// Gives the button the picture of the role at side x side pixels; side 0
// takes it from the button, so call it once the button has its size: without
// a caption the picture fills the button less 4 pixels, at most 24 (a
// 24-pixel button shows 20); beside a caption it is 16 (FitPicture). None
// removes the picture.
void SetPicture(QAbstractButton& button, tPicture role, int side = 0);
// A button with a caption shows its picture, 16 pixels, only while caption
// and picture fit its width; call it again when the width changes.
void FitPicture(QAbstractButton& button);

// The key cap of a key, one style for every key: its name ("F8", "Ctrl F8",
// "Shift F7"; a modifier stands small above the key), at any size.
QIcon KeyCapPicture(std::string_view keyName);
QPixmap KeyCapPixmap(std::string_view keyName, int side);
// Gives the button the key cap of the key, as SetPicture gives a role.
void SetKeyCapPicture(QAbstractButton& button, std::string_view keyName, int side = 0);
// The key a hint names at its end ("... <Ctrl F8>" gives "Ctrl F8"); empty
// when the hint ends in no key.
std::string_view KeyOfHint(std::string_view hint);

// The text shown in row "3." of the system-information window.
inline constexpr std::string_view kProgramVersion = "1.0";

// The supplier's contact line under the system-information button; empty
// unless the installation sets it.
inline Str SupplierContactText;

// What the system-information window shows of the shell's state besides the
// run-time values of base/RunState.h.
struct tSystemInfo {
  Str FiscalYearCode;                // empty before a fiscal year is chosen
  std::array<Str, 7> ModulePaths;    // CA_U, CA_B, CA_M, CA_F, CA_L, CA_P, CA_I _Cesta
  Str CommonPath;                    // CA_C_Cesta
  Str ContinuousPath;                // CA_QIR_Cesta
  Str FormsPath;                     // CA_T_Cesta
  Str ConfigFileName;                // the configuration file in use
  Str UserName, UserDescription;
  Str ChartName;                     // the chart-of-accounts name
  std::uint16_t StationNumber = 0;   // CisloStanice
  Str FirmDescription;               // PopisFirmy
  str3 NationalCurrency;             // ZnakMeny
};
using tSystemInfoSource = std::function<tSystemInfo()>;
// The shell installs the source of the values; without one the window shows
// empty values.
void SetSystemInfoSource(tSystemInfoSource source);

class TBmp_QIR : public QWidget {
  Q_OBJECT
 public:
  explicit TBmp_QIR(QWidget* parent = nullptr);

  // BitBtn[n] carries tool-button picture n (1..108); BitBtn[0] is unused.
  std::array<QPushButton*, kGlyphCount + 1> BitBtn{};
  QPushButton *PrintBmp = nullptr, *Print2Bmp = nullptr, *OkBmp = nullptr, *ZpetBmp = nullptr;
  QPushButton *F6_Bmp = nullptr, *F7_Bmp = nullptr, *PoznBmp = nullptr, *Show_Bmp = nullptr;
  QPushButton *Edit_Bmp = nullptr, *Date_Bmp = nullptr, *Hide_bmp = nullptr, *ARESbmp = nullptr;
  QPushButton *ZnakCRbmp = nullptr, *GlyphAboutQIR = nullptr;
  // Font samples.
  QLabel* Label_Znaky = nullptr;
  QPushButton* Cisla_Font = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLineEdit* Edit_Cisla = nullptr;

  // The picture of a button of the store (24 x 24; the About picture 280 x
  // 130), and its role (None for a numbered tile).
  static QPixmap Glyph(const QPushButton* button);
  static tPicture RoleOf(const QPushButton* button);

  // Shows the system-information window.
  void AboutQIR_OnClick();
};

// The one picture store, created at program start (or on first use); never shown.
inline TBmp_QIR* Bmp_QIR = nullptr;
TBmp_QIR& BmpStore();

// The system-information button and the contact line under it, owned by the
// main window.
inline QPointer<QPushButton> AboutButton;
inline QPointer<TLabelQIR> AboutContactLabel;

// A square tool button filling the height of the parent strip, placed after
// `counter` others; kind other than 0 gives it a standard picture and no
// caption; kind 0 takes numbered picture 1..108, 24 pixels high or the
// strip's height - 4 when that is lower.
// Nothing without a parent.
QPushButton* AddButton(QWidget* parent, std::uint8_t& counter, std::uint8_t kind, std::uint8_t glyph);
// The same, made 1 pixel wider and moved right by shift - 1 (shift counts up)
// so that the wider buttons of a row stay side by side.
QPushButton* AddButtonShifted(QWidget* parent, std::uint8_t& counter, std::uint8_t& shift, std::uint8_t kind,
                              std::uint8_t glyph);

// `client` is the main window's client area.
void CreateAboutButton(QWidget& client);
void PlaceAboutButton(QWidget& client);

}  // namespace qir
