/*
 * Checks how fonts are chosen: system family names map to installed Liberation families, unknown
 * names pass through, each role gets a fixed family, pixel size and weight, and point sizes
 * convert to pixels at 96 dpi.
 */
#include "ui/Fonts.h"

#include <gtest/gtest.h>

#include <QFontInfo>

namespace qir {
namespace {

TEST(FontsTest, SystemFamiliesMapToInstalledOnes) {
  EXPECT_EQ(ScreenFamily("Courier New"), "Liberation Mono");
  EXPECT_EQ(ScreenFamily("MS Sans Serif"), "Liberation Sans");
  // A family with no mapping comes back unchanged.
  EXPECT_EQ(ScreenFamily("Symbol"), "Symbol");
}

TEST(FontsTest, RolesInPixels) {
  const struct {
    const char* name;
    tFontRole role;
    const char* family;
    int pixels;
    bool bold;
  } cases[] = {
      {"message", tFontRole::Message, "Liberation Sans", 11, true},
      {"form", tFontRole::Form, "Liberation Sans", 11, false},
      {"dialog data", tFontRole::DialogData, "Liberation Mono", 13, true},
      {"wait window", tFontRole::WaitWindow, "Liberation Sans", 11, false},
      {"wait text", tFontRole::WaitText, "Liberation Sans", 13, true},
      {"progress title", tFontRole::ProgressText, "Liberation Sans", 13, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Sizes are compared in pixels, so the result does not depend on the screen's real dpi.
    const QFont font = RoleFont(c.role);
    EXPECT_EQ(font.family(), c.family);
    EXPECT_EQ(font.pixelSize(), c.pixels);
    EXPECT_EQ(font.bold(), c.bold);
    // The font is installed (fonts-liberation2), not a fallback.
    EXPECT_EQ(QFontInfo(font).family(), c.family);
  }
}

TEST(FontsTest, PointsAtNinetySixDpi) {
  // At 96 dpi a point is 4/3 pixel: 8 pt is 10.67, 10 pt is 13.33 and 12 pt is 16, so the expected
  // 11, 13 and 16 fit rounding to the nearest pixel.
  EXPECT_EQ(PointsToPixels(8), 11);
  EXPECT_EQ(PointsToPixels(10), 13);
  EXPECT_EQ(PointsToPixels(12), 16);
}

}  // namespace
}  // namespace qir
