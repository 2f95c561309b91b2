/*
 * Translates between Qt key codes and the system's virtual-key numbers, and turns a virtual key
 * with its held modifiers into a command code. VirtualKeyOf first tests the contiguous Qt ranges
 * (keypad digits, letters, digits, F1..F24) and only then scans kKeyTable. QtKeyOf runs the same
 * ranges backwards and then both tables. CommandCode takes a virtual key and the exact
 * ShiftStateOf result. It passes an unmodified key through as its own code and looks every other
 * combination up in kCommandTable. The QKeyEvent overloads chain these steps: event, then virtual
 * key and shift state, then code.
 */
#include "ui/Keys.h"

#include <QKeyEvent>
#include <array>

namespace qir {
namespace {

// One Qt key and its virtual-key number. Several Qt keys may share a number (Tab and Backtab give
// 9, Return and Enter 13), so a lookup by number finds the first such row.
struct tKeyRow {
  int qtKey;
  int vk;
};

// Keys whose number is not their character code. Letters and digits of the
// main keyboard map to their upper-case character (65..90, 48..57).
constexpr std::array kKeyTable = {
    tKeyRow{Qt::Key_Backspace, 8},     tKeyRow{Qt::Key_Tab, 9},          tKeyRow{Qt::Key_Backtab, 9},
    tKeyRow{Qt::Key_Clear, 12},        tKeyRow{Qt::Key_Return, 13},      tKeyRow{Qt::Key_Enter, 13},
    tKeyRow{Qt::Key_Shift, 16},        tKeyRow{Qt::Key_Control, 17},     tKeyRow{Qt::Key_Alt, 18},
    tKeyRow{Qt::Key_Pause, 19},        tKeyRow{Qt::Key_CapsLock, 20},    tKeyRow{Qt::Key_Escape, 27},
    tKeyRow{Qt::Key_Space, 32},        tKeyRow{Qt::Key_PageUp, 33},      tKeyRow{Qt::Key_PageDown, 34},
    tKeyRow{Qt::Key_End, 35},          tKeyRow{Qt::Key_Home, 36},        tKeyRow{Qt::Key_Left, 37},
    tKeyRow{Qt::Key_Up, 38},           tKeyRow{Qt::Key_Right, 39},       tKeyRow{Qt::Key_Down, 40},
    tKeyRow{Qt::Key_Print, 44},        tKeyRow{Qt::Key_Insert, 45},      tKeyRow{Qt::Key_Delete, 46},
    tKeyRow{Qt::Key_Help, 47},         tKeyRow{Qt::Key_Meta, 91},        tKeyRow{Qt::Key_Menu, 93},
    tKeyRow{Qt::Key_NumLock, 144},     tKeyRow{Qt::Key_ScrollLock, 145}, tKeyRow{Qt::Key_Semicolon, 186},
    tKeyRow{Qt::Key_Equal, 187},       tKeyRow{Qt::Key_Comma, 188},      tKeyRow{Qt::Key_Minus, 189},
    tKeyRow{Qt::Key_Period, 190},      tKeyRow{Qt::Key_Slash, 191},      tKeyRow{Qt::Key_QuoteLeft, 192},
    tKeyRow{Qt::Key_BracketLeft, 219}, tKeyRow{Qt::Key_Backslash, 220},  tKeyRow{Qt::Key_BracketRight, 221},
    tKeyRow{Qt::Key_Apostrophe, 222},
};

// Keypad keys (with the keypad modifier).
constexpr std::array kKeypadTable = {
    tKeyRow{Qt::Key_Asterisk, 106}, tKeyRow{Qt::Key_Plus, 107},  tKeyRow{Qt::Key_Minus, 109},
    tKeyRow{Qt::Key_Period, 110},   tKeyRow{Qt::Key_Comma, 110}, tKeyRow{Qt::Key_Slash, 111},
};

// A virtual key, the exact modifier state it needs and the command code it then gives.
struct tCommandRow {
  int vk;
  tShiftState shift;
  std::uint16_t code;
};

// 'F' = 70, 'L' = 76.
constexpr std::array kCommandTable = {
    tCommandRow{13, tShiftState::Ctrl, cmCtrlEnter},  tCommandRow{112, tShiftState::Ctrl, 9904},
    tCommandRow{113, tShiftState::Ctrl, 9905},        tCommandRow{114, tShiftState::Ctrl, 9906},
    tCommandRow{115, tShiftState::Ctrl, 9907},        tCommandRow{116, tShiftState::Ctrl, 9908},
    tCommandRow{117, tShiftState::Ctrl, 9909},        tCommandRow{118, tShiftState::Ctrl, cmCtrlF7},
    tCommandRow{35, tShiftState::Ctrl, cmCtrlEnd},    tCommandRow{36, tShiftState::Ctrl, cmCtrlHome},
    tCommandRow{33, tShiftState::Ctrl, cmCtrlPageUp}, tCommandRow{34, tShiftState::Ctrl, cmCtrlPageDown},
    tCommandRow{37, tShiftState::Ctrl, cmCtrlLeft},   tCommandRow{39, tShiftState::Ctrl, cmCtrlRight},
    tCommandRow{70, tShiftState::Ctrl, cmCtrlF},      tCommandRow{76, tShiftState::Ctrl, cmCtrlL},
    tCommandRow{118, tShiftState::Alt, cmAltF7},
};

}  // namespace

// The keypad is checked first so that keypad 5 gives 96 + 5 = 101 rather than the main-keyboard
// 53. A keypad key missing from kKeypadTable, such as Enter, falls through to the main-keyboard
// rules and gives 13.
int VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers) {
  if (modifiers & Qt::KeypadModifier) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 96 + (qtKey - Qt::Key_0);
    for (const auto& row : kKeypadTable)
      if (row.qtKey == qtKey) return row.vk;
  }
  // Qt's letter keys are contiguous and upper case, so Key_C gives 'A' + 2 = 67.
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return '0' + (qtKey - Qt::Key_0);
  // Key_F3 gives 112 + 2 = 114.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
  for (const auto& row : kKeyTable)
    if (row.qtKey == qtKey) return row.vk;
  // Unknown keys give 0, which CommandCode turns into code 0.
  return 0;
}

int VirtualKeyOf(const QKeyEvent& event) { return VirtualKeyOf(event.key(), event.modifiers()); }

// Keypad digits 96..105 come back as main-keyboard digit keys, and no modifier is returned with
// them. The range 112..135 covers the 24 function keys.
int QtKeyOf(int virtualKey) {
  if (virtualKey >= 'A' && virtualKey <= 'Z') return Qt::Key_A + (virtualKey - 'A');
  if (virtualKey >= '0' && virtualKey <= '9') return Qt::Key_0 + (virtualKey - '0');
  if (virtualKey >= 96 && virtualKey <= 105) return Qt::Key_0 + (virtualKey - 96);
  if (virtualKey >= 112 && virtualKey <= 135) return Qt::Key_F1 + (virtualKey - 112);
  // The main table is searched before the keypad table. The first match wins, so 9 gives Key_Tab,
  // 13 gives Key_Return and 110 gives Key_Period.
  for (const auto& row : kKeyTable)
    if (row.vk == virtualKey) return row.qtKey;
  for (const auto& row : kKeypadTable)
    if (row.vk == virtualKey) return row.qtKey;
  return 0;
}

// The keypad modifier is masked off, so a keypad key with nothing else held counts as None.
tShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers) {
  const auto held =
      modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (held == Qt::NoModifier) return tShiftState::None;
  if (held == Qt::ShiftModifier) return tShiftState::Shift;
  if (held == Qt::ControlModifier) return tShiftState::Ctrl;
  if (held == Qt::AltModifier) return tShiftState::Alt;
  // Ctrl+Shift, Meta, or any other mix of modifiers ends here.
  return tShiftState::Other;
}

// Esc with no modifier gives 27. Ctrl+F7 (118) gives cmCtrlF7 and Alt+F7 gives cmAltF7. Any Shift
// combination, or Ctrl+A, finds no row and gives 0.
std::uint16_t CommandCode(int virtualKey, tShiftState shift) {
  if (virtualKey <= 0) return 0;
  if (shift == tShiftState::None) return static_cast<std::uint16_t>(virtualKey);
  for (const auto& row : kCommandTable)
    if (row.vk == virtualKey && row.shift == shift) return row.code;
  return 0;
}

std::uint16_t CommandCode(const QKeyEvent& event) {
  // The modifiers are read once for the virtual key (for the keypad test) and once for the shift
  // state.
  return CommandCode(VirtualKeyOf(event), ShiftStateOf(event.modifiers()));
}

}  // namespace qir
