/*
 * Maps the families and sizes the windows are designed around to installed families and pixel
 * sizes, through two constant tables searched in order. RoleFont looks up a role's family, size
 * and weight, and turns point sizes into pixels with PointsToPixels.
 */
#include "ui/Fonts.h"

#include <array>

namespace qir {
namespace {

struct tFamilyRow {
  std::string_view system;
  const char* installed;
};

// The metric-compatible Liberation fonts (Debian fonts-liberation2).
constexpr std::array kFamilies = {
    tFamilyRow{"Courier New", "Liberation Mono"},
    tFamilyRow{"MS Sans Serif", "Liberation Sans"},
};

struct tRoleRow {
  tFontRole role;
  std::string_view family;
  int size;
  bool pixels;  // size in pixels, else in points
  bool bold;
};

constexpr std::array kRoles = {
    tRoleRow{tFontRole::Message, "MS Sans Serif", 8, false, true},
    tRoleRow{tFontRole::Form, "MS Sans Serif", 8, false, false},
    tRoleRow{tFontRole::DialogData, "Courier New", 10, false, true},
    tRoleRow{tFontRole::WaitWindow, "MS Sans Serif", 11, true, false},
    tRoleRow{tFontRole::WaitText, "MS Sans Serif", 13, true, true},
    tRoleRow{tFontRole::ProgressText, "MS Sans Serif", 10, false, true},
};

}  // namespace

// A name missing from the table is passed through unchanged as UTF-8.
QString ScreenFamily(std::string_view systemFamily) {
  for (const auto& row : kFamilies)
    if (row.system == systemFamily) return QString::fromLatin1(row.installed);
  return QString::fromUtf8(systemFamily.data(), static_cast<qsizetype>(systemFamily.size()));
}

// Adding 36, half of 72, rounds to the nearest pixel: 8 points give 804 / 72 = 11, and 10 points
// give 996 / 72 = 13.
int PointsToPixels(int points) { return (points * 96 + 36) / 72; }

QFont SystemFont(std::string_view systemFamily, int pixelSize, bool bold) {
  QFont font(ScreenFamily(systemFamily));
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

// A role missing from the table falls back to the regular 8-point sans family.
QFont RoleFont(tFontRole role) {
  for (const auto& row : kRoles)
    if (row.role == role)
      return SystemFont(row.family, row.pixels ? row.size : PointsToPixels(row.size), row.bold);
  return SystemFont("MS Sans Serif", PointsToPixels(8), false);
}

}  // namespace qir
