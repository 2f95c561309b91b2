/*
 * Decides which menu items, buttons and code lists the logged-in user may use by looking dotted
 * codes up in the forbidden lines of a log-in entry. Menus get their codes from item positions as
 * ApplyRightsToMenu walks them, and only an item's own code is tested. Buttons and code lists are
 * refused when the code or any parent code is listed, through CodeOrParentListed. Code-list checks
 * read a private context, a module index plus a copy of the log-in table, that SetRightsContext
 * must set first. DecideCodeListRights maps a code list's name to that module's menu code through
 * kCodeListRights.
 */
#include "shell/AccessRights.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QString>
#include <QVariant>
#include <QWidget>

#include "base/Cp1250.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "shell/SuiteModules.h"
#include "ui/a_Browse.h"

namespace qir {

namespace {

using tCode = ShortStr<50>;

// The module index picks both the column of kCodeListRights and the entry of the copied table.
// Both are read by the code-list checks and keep their defaults until SetRightsContext.
std::uint8_t gRightsModule = 0;
tPathLoginTable gRightsTable{};

// The menu code of a code list in the bank module is the code of its command
// in the main menu (B.5 "Číselníky"): forbidding the command forbids the list
// wherever it is opened.
constexpr tCodeListRightsRow kCodeListRights[] = {
    // code, then the menu code in the modules U, B, M, F, L, P, I and Z
    {kChartOfAccountsRow, {"U.5.1.1", "B.5.1.1", "M.6.2.1", "F.4.2.1", "L.4.2.1", "P.4.2.1", "I.4.3.1", ""}},
    {"Stre", {"U.5.1.2", "B.5.1.2", "M.6.2.2", "F.4.2.2", "L.4.2.2", "P.4.2.2", "I.4.3.2", ""}},
    {"DrDo", {"U.5.1.3", "B.5.1.3", "M.6.2.3", "F.4.2.3", "L.4.2.3", "P.4.2.3", "I.4.3.3", ""}},
    // The document-kind list passes its own name.
    {"DRDOKLADU", {"U.5.1.3", "B.5.1.3", "M.6.2.3", "F.4.2.3", "L.4.2.3", "P.4.2.3", "I.4.3.3", ""}},
    {"DPH_", {"U.5.1.4", "B.5.1.4", "M.6.2.4", "F.4.2.4", "L.4.2.4", "P.4.2.4", "I.4.3.4", ""}},
    {"Zaka", {"U.5.1.5", "B.5.1.5", "M.6.2.5", "F.4.2.5", "L.4.2.5", "P.4.2.5", "I.4.3.5", ""}},
    {"MENY", {"U.5.2.1", "B.5.2.1", "M.6.3.1", "F.4.3.1", "L.4.3.1", "P.4.3.1", "", ""}},
    {"KURZ", {"U.5.2.2", "B.5.2.2", "M.6.3.2", "F.4.3.2", "L.4.3.2", "P.4.3.2", "", ""}},
    {"EXAD", {"U.5.3.1", "B.5.3.1", "M.6.4.1", "F.4.4.1", "L.4.4.1", "P.4.4.1", "I.4.2.1", ""}},
    {"VLAD", {"U.5.3.2", "B.5.3.2", "M.6.4.2", "F.4.4.2", "L.4.4.2", "P.4.4.2", "I.4.2.2", ""}},
    // Tax offices are a mode of the own-address list and share its command.
    {"FiUr", {"U.5.3.3", "B.5.3.2", "M.6.4.3", "F.4.4.3", "L.4.4.3", "P.4.4.3", "I.4.2.3", ""}},
    {"UVKV", {"U.3.4.2.1", "", "", "", "", "", "", ""}},
    {"UPKP", {"U.3.5.2", "", "", "", "", "", "", ""}},
    {"LKFD", {"", "", "", "", "L.4.1.1", "", "", ""}},
    {"LCFP", {"", "", "", "", "L.4.1.2", "", "", ""}},
    {"POKL", {"", "", "P.4.1.1", "P.4.1.1", "P.4.1.1", "P.4.1.1", "", ""}},
    {"POPr", {"", "", "", "", "", "P.4.1.2", "", ""}},
    {"PCUP", {"", "", "", "", "", "P.4.1.5", "", ""}},
    {"FKFV", {"", "", "", "F.4.1.1", "", "", "", ""}},
    {"FCFP", {"", "", "", "F.4.1.2", "", "", "", ""}},
    {"SKMJ", {"", "", "M.6.1.4", "F.4.1.3", "", "P.4.1.3", "", ""}},
    {"SCOM", {"", "", "M.6.1.8", "F.4.1.5", "", "M.6.1.8", "", ""}},
    {"SKLA", {"", "", "M.6.1.1", "M.6.1.1", "", "M.6.1.1", "", ""}},
    {"STPO", {"", "", "M.6.1.2", "M.6.1.2", "", "M.6.1.2", "", ""}},
    {"STPS", {"", "", "M.6.1.3", "M.6.1.3", "", "M.6.1.3", "", ""}},
    {"SCKL", {"", "", "M.6.1.5", "M.6.1.5", "", "M.6.1.5", "", ""}},
    {"SCKK", {"", "", "M.6.1.12", "M.6.1.12", "", "M.6.1.12", "", ""}},
    {"SVMJ", {"", "", "M.6.1.6", "M.6.1.6", "", "M.6.1.6", "", ""}},
    {"SKTG", {"", "", "M.6.1.7", "M.6.1.7", "", "M.6.1.7", "", ""}},
    {"SPTR", {"", "", "M.6.1.9", "M.6.1.9", "", "M.6.1.9", "", ""}},
    {"SDEA", {"", "", "M.6.1.10", "M.6.1.10", "", "M.6.1.10", "", ""}},
    {"SUMI", {"", "", "M.6.1.11", "M.6.1.11", "", "M.6.1.11", "", ""}},
    {"SKSK", {"", "", "M.2.1", "M.2.1", "", "M.2.1", "", ""}},
    {"MTPO", {"", "", "", "", "", "", "I.4.1.1", ""}},
    {"MTYM", {"", "", "", "", "", "", "I.4.1.2", ""}},
    {"MODS", {"", "", "", "", "", "", "I.4.1.3", ""}},
    {"MUMI", {"", "", "", "", "", "", "I.4.1.4", ""}},
    {"PSC_", {"U.5.3.4", "B.5.3.3", "M.6.4.4", "", "L.4.4.4", "P.4.4.4", "I.4.2.4", "Z.4.6.4"}},
    {"Reg_", {"U.5.3.5", "B.5.3.4", "M.6.4.5", "", "L.4.4.5", "P.4.4.5", "I.4.2.5", "Z.4.6.5"}},
    {"Stat", {"U.5.3.6", "B.5.3.5", "M.6.4.7", "", "L.4.4.6", "P.4.4.7", "I.4.2.6", "Z.4.6.7"}},
    {"BANK", {"U.5.3.7", "B.5.3.6", "M.6.4.8", "", "L.4.4.7", "P.4.4.8", "I.4.2.7", "Z.4.6.8"}},
    {"UKod", {"U.5.1.7", "B.5.1.6", "M.6.2.6", "F.4.2.6", "L.4.2.6", "P.4.2.6", "I.4.3.6", ""}},
    {"UPAP", {"U.5.1.8", "", "", "", "", "", "", ""}},
    // The bank cases of the bank module's own code lists.
    {"BaPr", {"", "B.5.4.1", "", "", "", "", "", ""}},
    // The changes in the user SQL query list, under its menu command B.4.2:
    // forbidding them leaves the command open and the list view-only.
    {"DotazySQL", {"", "B.4.2.1", "", "", "", "", "", ""}},
    {"QIR_TASK", {"", "", "", "", "", "", "", ""}},
    {"S_PRODEJ", {"", "", "M.1.1", "M.1.1", "", "M.1.1", "", ""}},
    {"S_VSD_RE", {"", "", "M.1.6.1", "M.1.6.1", "", "", "", ""}},
    {"S_VSD_CN", {"", "", "M.1.5", "M.1.5", "", "", "", ""}},
};

// The code as it is compared: trimmed, upper-cased, its first 50 characters.
tCode NormalCode(std::string_view code) { return UpperStr(TrimStr(code)); }

// Each stored line is tokenized on a copy, because NextRightsToken consumes the line it is given.
// The code must already be normalized, since tokens come out trimmed, upper-cased and without a
// trailing full stop.
bool Listed(const tPathLoginEntry& entry, const tCode& code) {
  for (const ShortStr<76>& stored : entry.ForbiddenLines) {
    ShortStr<76> line = stored;
    tCode token;
    while (NextRightsToken(line, token))
      if (token == code.view()) return true;
  }
  return false;
}

// One listed code with its trailing full stop dropped; empty is never listed.
bool CodeListed(const tPathLoginEntry& entry, std::string_view code) {
  tCode c = NormalCode(code);
  if (c.empty()) return false;
  // Tokens lose one trailing full stop, so "B.2." has to become "B.2" to match. Only one stop is
  // dropped on either side.
  if (c.back() == '.') c.pop_back();
  return Listed(entry, c);
}

// The code or a parent is listed by `listed`.
template <class Listed>
bool CodeOrParentListed(std::string_view code, Listed listed) {
  // The code is only trimmed here; case and the 50-character cut are left to the callback, which
  // normalizes through CodeListed. Example: "B.4.2.1" tests "B.4.2.1", then "B.4.2", "B.4" and
  // "B", stopping at the first listed one.
  Str c = TrimStr(code);
  for (;;) {
    while (!c.empty() && c.back() == '.') c.pop_back();
    if (c.empty()) return false;
    if (listed(c)) return true;
    const std::size_t dot = c.view().rfind('.');
    // A code without a dot has no parent left to try.
    if (dot == std::string_view::npos) return false;
    c.resize(dot);
  }
}

void ApplyToItems(const QString& code, const QList<QAction*>& items, std::uint8_t pathIndex) {
  // Positions count every action, separators and hidden items included, so inserting an action
  // shifts the codes of all later siblings.
  int position = 0;
  for (QAction* item : items) {
    const QString child = code + "." + QString::number(++position);
    // Every item gets its code, whether or not it is then disabled.
    item->setProperty(kRightsCodeProperty, child);
    // A disabled item shows its glyph greyed.
    if (!IsMenuCodeAllowed(FromUtf8(child.toStdString()), pathIndex)) item->setEnabled(false);
    // Recursion happens for every item, even a disabled one; an item without a submenu returns at
    // once in the QAction overload. Nothing here re-enables an item.
    ApplyRightsToMenu(FromUtf8(child.toStdString()), item, pathIndex);
  }
}

}  // namespace

bool NextRightsToken(ShortStr<76>& line, ShortStr<50>& token) {
  // The line is trimmed and upper-cased again on every call, so the remainder left behind may
  // start with the separating space. Example: " b.2. B.3" gives the token "B.2" and leaves " B.3".
  const Str rest = UpperStr(TrimStr(line));
  token.clear();
  if (rest.empty()) {
    // Clearing the line means no later call can return anything more from it.
    line.clear();
    return false;
  }
  const std::size_t space = rest.view().find(' ');
  const std::string_view word = rest.view().substr(0, space);
  line = space == std::string_view::npos ? std::string_view() : rest.view().substr(space);
  token = word;  // its first 50 characters
  // The full stop is tested after the assignment has cut the word to 50 characters.
  if (!token.empty() && token.back() == '.') token.pop_back();
  return true;
}

// Code-list lines use the same tokens as menu codes, so the same tokenizer serves both.
bool NextCodeListRightsToken(ShortStr<76>& line, ShortStr<50>& token) { return NextRightsToken(line, token); }

bool IsMenuCodeAllowed(std::string_view code, std::uint8_t pathIndex) {
  // A path index with no entry in the table refuses nothing.
  if (pathIndex >= PathLoginTable.size()) return true;
  return !CodeListed(PathLoginTable[pathIndex], code);
}

void ApplyRightsToMenu(std::string_view code, QWidget* menu, std::uint8_t pathIndex) {
  if (menu == nullptr) return;
  ApplyToItems(QString::fromStdString(ToUtf8(code)), menu->actions(), pathIndex);
}

void ApplyRightsToMenu(std::string_view code, QAction* item, std::uint8_t pathIndex) {
  if (item == nullptr || item->menu() == nullptr) return;
  ApplyToItems(QString::fromStdString(ToUtf8(code)), item->menu()->actions(), pathIndex);
}

void ApplyRightsToButton(std::string_view code, QAbstractButton* button, std::uint8_t pathIndex) {
  // The button is only ever disabled: one already disabled is skipped, and an allowed one is never
  // re-enabled.
  if (button == nullptr || !button->isEnabled()) return;
  if (CodeOrParentListed(code, [&](std::string_view c) { return !IsMenuCodeAllowed(c, pathIndex); }))
    button->setEnabled(false);
}

void ApplyRightsToButton(QAbstractButton* button, std::uint8_t pathIndex) {
  if (button == nullptr) return;
  // A button without the property yields an empty code, which CodeOrParentListed treats as not
  // listed.
  const Str code = FromUtf8(button->property(kRightsCodeProperty).toString().toStdString());
  ApplyRightsToButton(code, button, pathIndex);
}

std::string_view ToolButtonRightsCode(std::string_view buttonName) {
  // Object names are compared exactly, case included.
  for (const tToolButtonRights& row : kToolButtonRights)
    if (row.Button == buttonName) return row.Code;
  return {};
}

void SetRightsContext(std::uint8_t moduleIndex, const tPathLoginTable& table) {
  gRightsModule = moduleIndex;
  // This stores a copy, so changes made to PathLoginTable after this call do not reach the
  // code-list checks.
  gRightsTable = table;
}

bool IsCodeListCodeForbidden(std::string_view code) {
  // A module index with no entry in the copied table forbids nothing.
  if (gRightsModule >= gRightsTable.size()) return false;
  return CodeListed(gRightsTable[gRightsModule], code);
}

bool IsRightsCodeForbidden(std::string_view code) {
  return CodeOrParentListed(code, [](std::string_view c) { return IsCodeListCodeForbidden(c); });
}

std::span<const tCodeListRightsRow> CodeListRightsTable() { return kCodeListRights; }

void InstallCodeListRights() { SetCodeListRightsCheck(&DecideCodeListRights); }

void DecideCodeListRights(std::string_view name, std::uint8_t& state) {
  // Only an undecided state is looked up. A state of 1 or 2 is left unchanged, so each state
  // variable is decided once.
  if (state != kCodeListNotLookedUp) return;
  state = kCodeListFullAccess;
  // Both sides go through UpperStrCz, with the name cut to 20 characters. The first matching row
  // decides, and no match leaves full access. Example: in module 1, "DRDOKLADU" maps to "B.5.1.3";
  // if "B.5" is listed, the parent check makes the state view-only.
  const ShortStr<20> wanted = UpperStrCz(name.substr(0, 20));
  for (const tCodeListRightsRow& row : kCodeListRights) {
    // The chart-of-accounts row compares against the run's ChartFileCode in place of its marker.
    const std::string_view code = row.Code == kChartOfAccountsRow ? ChartFileCode.view() : row.Code;
    if (UpperStrCz(code) != wanted.view()) continue;
    // A module index outside the table's eight columns leaves full access.
    if (gRightsModule >= kRightsModuleCount) return;
    const std::string_view menuCode = row.MenuCodes[gRightsModule];
    // An empty menu code, meaning the code list has no command in this module (QIR_TASK in every
    // module), leaves full access.
    if (!menuCode.empty() && IsRightsCodeForbidden(menuCode)) state = kCodeListViewOnly;
    return;
  }
}

}  // namespace qir
