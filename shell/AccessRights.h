// Access rights: a user's forbidden activities are dotted menu codes ("B",
// "B.2", "B.2.1"), separated by spaces in the ten lines of the user record
// that the log-in copies into PathLoginTable. A code is compared trimmed and
// with its ASCII letters upper-cased; a trailing full stop does not count, and
// of a longer token only the first 50 characters do.
//
// A menu item is refused only when its own code is listed (a listed parent
// item is disabled and hides it); a button and a code list are refused when
// their code or one of its parents is listed. Nothing here shows a message.
// Levels 2 and 3 have empty lines, so they are refused nothing.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/Str.h"
#include "shell/UserLogin.h"

class QAbstractButton;
class QAction;
class QWidget;

namespace qir {

// The Qt property under which a menu item or a button carries its rights code.
inline constexpr char kRightsCodeProperty[] = "rightsCode";

// Takes the next token off line (trimmed, upper-cased); false when none is
// left.
bool NextRightsToken(ShortStr<76>& line, ShortStr<50>& token);
bool NextCodeListRightsToken(ShortStr<76>& line, ShortStr<50>& token);

// The code is not listed in entry pathIndex of PathLoginTable.
bool IsMenuCodeAllowed(std::string_view code, std::uint8_t pathIndex);

// Gives every sub-item of the menu (a menu bar or a menu; every item counts,
// separators and hidden items too) its code, code + "." + position from 1,
// disables the sub-items whose code is listed, and goes on into their menus.
// The item passed in is not tested itself.
void ApplyRightsToMenu(std::string_view code, QWidget* menu, std::uint8_t pathIndex);
void ApplyRightsToMenu(std::string_view code, QAction* item, std::uint8_t pathIndex);

// Disables the button when its code or a parent code is listed; a button
// already disabled, or none, is left alone.
void ApplyRightsToButton(std::string_view code, QAbstractButton* button, std::uint8_t pathIndex);
// The same with the code the button carries (kRightsCodeProperty).
void ApplyRightsToButton(QAbstractButton* button, std::uint8_t pathIndex);

// The tool buttons of the main window are checked with the codes of the menu
// commands they run, so that forbidding a command forbids its button too.
struct tToolButtonRights {
  std::string_view Button;
  std::string_view Code;
};
inline constexpr tToolButtonRights kToolButtonRights[] = {
    {"Button_PrikUhrad", "B.1"},      // domestic payment orders
    {"Button_PrikUhradZahr", "B.2"},  // foreign payment orders
    {"Button_ZauctBankVyp", "B.3"},   // statement import and posting
    {"Button_OpisBankVyp", "B.4.1"},  // statement printout
};
// The code of a tool button by its object name; empty for a button that is
// not tested (the date and exit buttons).
std::string_view ToolButtonRightsCode(std::string_view buttonName);

// Code-list rights. The context is a private copy: later changes of
// PathLoginTable do not reach it. Until it is set nothing is forbidden.
// Module index: 0 U, 1 B, 2 M, 3 F, 4 L, 5 P, 6 I, 7 Z.
void SetRightsContext(std::uint8_t moduleIndex, const tPathLoginTable& table);
// The code itself is listed in the context.
bool IsCodeListCodeForbidden(std::string_view code);
// The code or one of its parents is listed in the context.
bool IsRightsCodeForbidden(std::string_view code);

// A code list's state: 0 not looked up yet, 1 full access, 2 view only.
inline constexpr std::uint8_t kCodeListNotLookedUp = 0;
inline constexpr std::uint8_t kCodeListFullAccess = 1;
inline constexpr std::uint8_t kCodeListViewOnly = 2;

// Looks the code list up once: state 0 becomes 1, or 2 when the menu code of
// the code list (by the table below, in the context's module column) or one
// of its parents is listed. A set state stays for the run. The list windows
// reach it through CheckCodeListRights of ui/a_Browse.h, which
// InstallCodeListRights points here (ResetLoginState does it at start-up).
void DecideCodeListRights(std::string_view name, std::uint8_t& state);
void InstallCodeListRights();

// One row of the code-list table: the code list's code and its menu code in
// each module (empty: none). The first row's code is the chart of accounts'
// file code of the run (ChartFileCode).
inline constexpr std::size_t kRightsModuleCount = 8;
struct tCodeListRightsRow {
  std::string_view Code;
  std::array<std::string_view, kRightsModuleCount> MenuCodes;
};
std::span<const tCodeListRightsRow> CodeListRightsTable();
// The marker of the chart-of-accounts row.
inline constexpr std::string_view kChartOfAccountsRow = "<Roz>";

}  // namespace qir
