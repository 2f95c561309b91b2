// The picture store of the program and what is built from it: the glyphs of
// tool buttons (numbered 1 to 108) and the named glyphs other windows copy,
// the rows of square tool buttons, the large system-information button in
// the middle of the main window, and the system-information window.
//
// The glyphs are drawn here in code.
#pragma once

#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "base/Str.h"

class QLabel;
class QLineEdit;

namespace qir {

class TLabelQIR;

inline constexpr int kGlyphCount = 108;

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

  // The picture of a button of the store.
  static QPixmap Glyph(const QPushButton* button);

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
// caption; kind 0 takes glyph 1..108 (cut to the strip's height - 4).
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
