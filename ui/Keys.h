// Keys as the system knows them: Qt keys become the virtual-key numbers of the
// system, and keys with a modifier become the command codes of the list
// windows, through one table each.
#pragma once

#include <Qt>
#include <cstdint>

class QKeyEvent;

namespace qir {

// Virtual-key numbers used by name in the code.
inline constexpr int vkBack = 8;
inline constexpr int vkTab = 9;
inline constexpr int vkReturn = 13;
inline constexpr int vkEscape = 27;
inline constexpr int vkSpace = 32;
inline constexpr int vkPrior = 33;  // Page Up
inline constexpr int vkNext = 34;   // Page Down
inline constexpr int vkEnd = 35;
inline constexpr int vkHome = 36;
inline constexpr int vkLeft = 37;
inline constexpr int vkUp = 38;
inline constexpr int vkRight = 39;
inline constexpr int vkDown = 40;
inline constexpr int vkInsert = 45;
inline constexpr int vkDelete = 46;
inline constexpr int vkF1 = 112;  // F1..F24 follow one by one
inline constexpr int vkF2 = 113;
inline constexpr int vkF4 = 115;
inline constexpr int vkF7 = 118;
inline constexpr int vkF10 = 121;

// Command codes of keys with Ctrl or Alt. Ctrl+F and Ctrl+L keep their own
// codes here; the list windows turn them into F7 (118) and Ctrl+F7 (9928).
inline constexpr std::uint16_t cmCtrlEnter = 9924;
inline constexpr std::uint16_t cmCtrlF1 = 9904;  // .. Ctrl+F6 9909
inline constexpr std::uint16_t cmCtrlF7 = 9928;
inline constexpr std::uint16_t cmCtrlEnd = 9902;
inline constexpr std::uint16_t cmCtrlHome = 9918;
inline constexpr std::uint16_t cmCtrlPageUp = 9916;
inline constexpr std::uint16_t cmCtrlPageDown = 9917;
inline constexpr std::uint16_t cmCtrlLeft = 9915;
inline constexpr std::uint16_t cmCtrlRight = 9914;
inline constexpr std::uint16_t cmCtrlF = 8454;
inline constexpr std::uint16_t cmCtrlL = 9484;
inline constexpr std::uint16_t cmAltF7 = 28160;

// The virtual-key number of a Qt key; keypad digits and operators need the
// keypad modifier. 0 for a key the system does not know.
int VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
int VirtualKeyOf(const QKeyEvent& event);
// The Qt key of a virtual-key number (the main-keyboard key); 0 when none.
int QtKeyOf(int virtualKey);

// Which modifiers are held, compared exactly: Ctrl+Shift is neither Ctrl nor Shift.
enum class tShiftState { None, Shift, Ctrl, Alt, Other };
tShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers);

// The command code of a key: a key without modifier gives its virtual-key
// number, Ctrl and Alt keys their codes from the table; 0 for any other key
// (Shift keys, unknown combinations).
std::uint16_t CommandCode(int virtualKey, tShiftState shift);
std::uint16_t CommandCode(const QKeyEvent& event);

}  // namespace qir
