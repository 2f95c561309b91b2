// The fonts of the windows, by role, through one table.
//
// Windows are laid out on a pixel grid, so sizes are fixed in pixels: a point
// size of the system becomes pixels at 96 dots per inch, as the system's
// screens had them, whatever the screen's own resolution.
#pragma once

#include <QFont>
#include <QString>
#include <string_view>

namespace qir {

enum class tFontRole {
  Message,       // message and decision windows: "MS Sans Serif" 8 bold
  Form,          // plain forms: "MS Sans Serif" 8
  DialogData,    // typed fields, lists, values: "Courier New" 10 bold
  WaitWindow,    // the file-busy wait window: "MS Sans Serif" 11 px
  WaitText,      // its main text: "MS Sans Serif" 13 px bold
  ProgressText,  // the title of a progress panel: "MS Sans Serif" 10 bold
};

// The family installed for a family the system names ("Courier New" ->
// "Liberation Mono", "MS Sans Serif" -> "Liberation Sans"); other names stay.
QString ScreenFamily(std::string_view systemFamily);

// Pixels of a point size at 96 dpi, rounded.
int PointsToPixels(int points);

// A font of the system's description.
QFont SystemFont(std::string_view systemFamily, int pixelSize, bool bold);

QFont RoleFont(tFontRole role);

}  // namespace qir
