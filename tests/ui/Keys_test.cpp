/*
 * Checks how Qt key presses map to the virtual key numbers and command codes of ui/Keys.h. One
 * table, kKeys, drives both directions: VirtualKeyOf takes a key with modifiers or a QKeyEvent,
 * CommandCode takes the event, and QtKeyOf goes back from a number. ShiftStateOf is checked on its
 * own, for exact modifier sets.
 */
#include "ui/Keys.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

namespace qir {
namespace {

// One row per key press: a name for the trace, the Qt key and modifiers, then the expected virtual
// key and command code.
struct tKeyCase {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  int virtualKey;
  std::uint16_t command;
};

// For keys without Ctrl or Alt the command equals the virtual key. The listed Ctrl and Alt
// combinations get their own codes, other Ctrl or Alt keys give 0, and adding Shift to Ctrl+F1
// gives 0. The keypad modifier changes the number of a digit (5 gives 53, keypad 5 gives 101) but
// not of Enter, which stays 13.
const tKeyCase kKeys[] = {
    {"Enter", Qt::Key_Return, Qt::NoModifier, 13, 13},
    {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, 13, 13},
    {"Esc", Qt::Key_Escape, Qt::NoModifier, 27, 27},
    {"F2", Qt::Key_F2, Qt::NoModifier, 113, 113},
    {"F4", Qt::Key_F4, Qt::NoModifier, 115, 115},
    {"F7", Qt::Key_F7, Qt::NoModifier, 118, 118},
    {"F10", Qt::Key_F10, Qt::NoModifier, 121, 121},
    {"Insert", Qt::Key_Insert, Qt::NoModifier, 45, 45},
    {"Delete", Qt::Key_Delete, Qt::NoModifier, 46, 46},
    {"Page Up", Qt::Key_PageUp, Qt::NoModifier, 33, 33},
    {"Page Down", Qt::Key_PageDown, Qt::NoModifier, 34, 34},
    {"End", Qt::Key_End, Qt::NoModifier, 35, 35},
    {"Home", Qt::Key_Home, Qt::NoModifier, 36, 36},
    {"Left", Qt::Key_Left, Qt::NoModifier, 37, 37},
    {"Up", Qt::Key_Up, Qt::NoModifier, 38, 38},
    {"Right", Qt::Key_Right, Qt::NoModifier, 39, 39},
    {"Down", Qt::Key_Down, Qt::NoModifier, 40, 40},
    {"letter", Qt::Key_A, Qt::NoModifier, 65, 65},
    {"digit", Qt::Key_5, Qt::NoModifier, 53, 53},
    {"keypad digit", Qt::Key_5, Qt::KeypadModifier, 101, 101},
    {"keypad star", Qt::Key_Asterisk, Qt::KeypadModifier, 106, 106},
    {"comma", Qt::Key_Comma, Qt::NoModifier, 188, 188},
    {"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier, 13, 9924},
    {"Ctrl+F1", Qt::Key_F1, Qt::ControlModifier, 112, 9904},
    {"Ctrl+F6", Qt::Key_F6, Qt::ControlModifier, 117, 9909},
    {"Ctrl+F7", Qt::Key_F7, Qt::ControlModifier, 118, 9928},
    {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, 35, 9902},
    {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, 36, 9918},
    {"Ctrl+Page Up", Qt::Key_PageUp, Qt::ControlModifier, 33, 9916},
    {"Ctrl+Page Down", Qt::Key_PageDown, Qt::ControlModifier, 34, 9917},
    {"Ctrl+Left", Qt::Key_Left, Qt::ControlModifier, 37, 9915},
    {"Ctrl+Right", Qt::Key_Right, Qt::ControlModifier, 39, 9914},
    {"Ctrl+F", Qt::Key_F, Qt::ControlModifier, 70, 8454},
    {"Ctrl+L", Qt::Key_L, Qt::ControlModifier, 76, 9484},
    {"Alt+F7", Qt::Key_F7, Qt::AltModifier, 118, 28160},
    {"other Alt key", Qt::Key_X, Qt::AltModifier, 88, 0},
    {"other Ctrl key", Qt::Key_Q, Qt::ControlModifier, 81, 0},
    {"Ctrl+Shift+F1 is no Ctrl key", Qt::Key_F1, Qt::ControlModifier | Qt::ShiftModifier, 112, 0},
    {"Shift alone", Qt::Key_Tab, Qt::ShiftModifier, 9, 0},
    {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, 9, 0},
    {"unknown key", Qt::Key_VolumeUp, Qt::NoModifier, 0, 0},
};

TEST(KeysTest, QtKeysBecomeVirtualKeysAndCommands) {
  for (const auto& c : kKeys) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VirtualKeyOf(c.key, c.modifiers), c.virtualKey);
    // The event overload must agree with the key-and-modifiers overload on every row.
    const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
    EXPECT_EQ(VirtualKeyOf(event), c.virtualKey);
    // CommandCode is checked only on the event form.
    EXPECT_EQ(CommandCode(event), c.command);
  }
}

TEST(KeysTest, VirtualKeysGoBackToQtKeys) {
  for (const auto& c : kKeys) {
    // Rows with no virtual key, and keypad rows, are left out. The round trip is checked only for
    // numbers reached without the keypad modifier.
    if (c.virtualKey == 0 || (c.modifiers & Qt::KeypadModifier)) continue;
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VirtualKeyOf(QtKeyOf(c.virtualKey)), c.virtualKey);
  }
  // Both Return and keypad Enter map to 13, but 13 comes back as Key_Return. The number 0 comes
  // back as 0.
  EXPECT_EQ(QtKeyOf(13), Qt::Key_Return);
  EXPECT_EQ(QtKeyOf(0), 0);
}

TEST(KeysTest, ShiftStatesCompareExactly) {
  // The keypad modifier alone counts as no shift. Alt together with Ctrl gives Other, so a state
  // equal to Ctrl means Ctrl was the only modifier.
  EXPECT_EQ(ShiftStateOf(Qt::NoModifier), tShiftState::None);
  EXPECT_EQ(ShiftStateOf(Qt::KeypadModifier), tShiftState::None);
  EXPECT_EQ(ShiftStateOf(Qt::ShiftModifier), tShiftState::Shift);
  EXPECT_EQ(ShiftStateOf(Qt::ControlModifier), tShiftState::Ctrl);
  EXPECT_EQ(ShiftStateOf(Qt::AltModifier), tShiftState::Alt);
  EXPECT_EQ(ShiftStateOf(Qt::AltModifier | Qt::ControlModifier), tShiftState::Other);
}

}  // namespace
}  // namespace qir
