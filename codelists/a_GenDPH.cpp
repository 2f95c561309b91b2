/*
 * Turns the lines of a regime's source text into VAT-kind records, adds 343 accounts to the chart
 * of accounts, and runs the two tool buttons of the maintenance list. GenerujDph picks the source
 * file from the regime and the user level, reads the whole file into memory, locks the kind file
 * and, when asked, the chart, then hands the lines to LoadVatKinds. GenerujRozvrh343 locks the
 * chart and has FillVatAccounts walk the kinds. Both writers run inside one tChange and return its
 * Commit; their callers release the locks only after the progress bar's block has ended.
 */
#include "codelists/a_GenDPH.h"

#include <QListWidget>
#include <QPushButton>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "base/Numbers.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "base/Vat.h"
#include "codelists/ImportLines.h"
#include "codelists/a_FiRozv.h"
#include "codelists/a_Fi_DPH.h"
#include "records/Engine.h"
#include "records/Paths.h"
#include "ui/DialogControls.h"
#include "ui/Progress.h"
#include "ui/Prvek.h"
#include "ui/Screen.h"

namespace qir {
namespace {

constexpr char kBreak = kMessageLineBreak;

// Field n (from 1) of a ";"-separated line, trimmed; empty when missing.
Str FieldOf(std::string_view line, int n) {
  // Skips n-1 separators: FieldOf("12; Daň ;3", 2) drops "12;" and trims " Daň " to "Daň", while
  // field 5 of that line runs out of ";" and gives empty.
  for (int i = 1; i < n; ++i) {
    const std::size_t at = line.find(';');
    if (at == std::string_view::npos) return {};
    line.remove_prefix(at + 1);
  }
  return TrimStr(line.substr(0, line.find(';')));
}

// A whole number up to the first character that is not part of one.
std::int32_t NumberOf(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::int64_t value = 0;
  // Parsing stops at the first non-digit, so "12a" gives 12 and "" gives 0; capping at 2147483647
  // on every digit keeps long digit runs from overflowing.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = std::min<std::int64_t>(value * 10 + (text[i] - '0'), 2147483647);
  return static_cast<std::int32_t>(negative ? -value : value);
}

// The conversion to 16 bits wraps: "-1" becomes 65535 and "70000" becomes 4464.
std::uint16_t WordOf(std::string_view text) { return static_cast<std::uint16_t>(NumberOf(text)); }

// Deletes the records of key 1 from `from` while their key passes `keep`.
void DeleteFrom(tSoubor& file, std::string_view from, const std::function<bool(std::string_view)>& inRange) {
  for (;;) {
    std::int32_t recNo = 0;
    // Every round searches again from `from` instead of stepping on, so it takes the first record
    // left after the last delete; a failed search, a key out of range or a failed delete ends it.
    Str key(from);
    if (!file.SearchKey(1, recNo, key) || !inRange(key.view())) return;
    if (!file.DeleteRec(recNo)) return;
  }
}

}  // namespace

Str VatSourceFileName(std::uint8_t regime, std::uint8_t level) {
  // Regime 130 looks up as 2.
  regime %= 128;
  static constexpr std::string_view kLevel3[] = {"DRPLNDPH.TXT", "DPH2001.TXT", "DPH2005.TXT",
                                                 "DPH2009.TXT",  "DPH2010.TXT", "DPH2012.TXT",
                                                 "DPH2022.TXT",  "DPH2024.TXT", ""};
  // Regime 9 is tested before the table, whose nine entries end at index 8 (empty), so any other
  // regime from 8 up gives an empty name.
  if (regime == 9) return level == 3 ? Str("DPH2005_SLOVENSKO.TXT") : Str();
  if (regime >= std::size(kLevel3)) return {};
  // Regime 5 gives "DPH2012.TXT" at either level, but regime 2 gives a name only at level 3.
  if (level != 3 && regime < 3) return {};
  return Str(kLevel3[regime]);
}

bool VatKindFromLine(std::string_view line, std::uint8_t regime, TVatKindRecord& r) {
  const Str text = TrimStr(line.substr(0, std::min<std::size_t>(line.size(), 255)));
  if (text.empty()) return false;
  // The record is reset so no field of an earlier line survives; a missing field reads as empty, 0
  // or false.
  r = TVatKindRecord{};
  r.DRUH_ZDPL = WordOf(FieldOf(text, 1));
  r.NAZEV_ZDPL = FieldOf(text, 2).view().substr(0, 70);
  r.PASMO_DPH = VatBandFromOrder(static_cast<std::uint8_t>(NumberOf(FieldOf(text, 3))));
  r.SE_DPH = WordOf(FieldOf(text, 4));
  r.AE_DPH = WordOf(FieldOf(text, 5));
  // Only the exact text of the regime's era counts: ".T." is false in regime 2 and "ano" is false
  // in regimes 0 and 1.
  r.ZAKLAD_DPH = FieldOf(text, 6).view() == (regime % 128 <= 1 ? ".T." : "ano");
  r.RADEK_FORM = ParseVatRowText(FieldOf(text, 7));
  const Str povaha = FieldOf(text, 8);
  // Any other text, including empty, gives 0.
  r.POVAHA = povaha.view() == "E" ? 1 : povaha.view() == "OO" ? 2 : 0;
  r.DRUH_ZDPL_ODPOCET = WordOf(FieldOf(text, 9));
  r.UCET_ZALOH_SU = WordOf(FieldOf(text, 10));
  r.UCET_ZALOH_AE = WordOf(FieldOf(text, 11));
  r.POVAHA_ZDPLNENI = static_cast<std::uint8_t>(NumberOf(FieldOf(text, 12)));
  r.POZNAMKA = FieldOf(text, 13).view().substr(0, 30);
  r.KOD_PLNENI = FieldOf(text, 14).view().substr(0, 1);
  r.KON_VYKAZ = FieldOf(text, 15).view().substr(0, 10);
  r.REZERVA[0].Word = WordOf(FieldOf(text, 16));
  return true;
}

bool VatKindLoadedAtLevel2(std::uint16_t kind, std::uint8_t regime) {
  // In regime 5, kinds 150 and 905 pass but 50 and 250 do not; regimes 0 to 2 and 8 up take every
  // kind.
  switch (regime % 128) {
    case 3:
    case 4:
      return kind <= 99;
    case 5:
      return (kind >= 100 && kind <= 199) || kind >= 900;
    case 6:
    case 7:
      return (kind >= 100 && kind <= 299) || kind >= 800;
    default:
      return true;
  }
}

void AddVatAccount(TChartOfAccountsFile& chart, std::uint16_t su, std::uint16_t ae, std::string_view name) {
  tVetaRozvrh account{};
  account.SE = su;
  account.AE = ae;
  account.NAZ_UCT = name.substr(0, std::min<std::size_t>(name.size(), 30));
  account.AKT_PAS = 'R';
  // An account whose keys exist is left unchanged, name and note included.
  if (chart.FindDuplicateKey(true, &account, &account) != 0) return;
  // The note is set only around this AddRecord, so it does not carry over to a later record.
  chart.NotesToWrite = std::string(name);
  chart.AddRecord(&account);
  chart.NotesToWrite.reset();
}

bool LoadVatKinds(const std::vector<Str>& lines, tCodeListFile& kinds, const tVatKindLoad& load) {
  const std::uint8_t regime = load.Regime % 128;
  tChange change;
  if (load.Level == 3) {
    if (load.DeleteAll) DeleteFrom(kinds, "", [](std::string_view) { return true; });
  } else if (regime == 3 || regime == 4) {
    DeleteFrom(kinds, "", [](std::string_view key) { return NumberOf(key) <= 99; });
  } else if (regime == 5) {
    DeleteFrom(kinds, "100", [](std::string_view key) { return NumberOf(key) <= 199; });
  } else if (regime == 6 || regime == 7) {
    DeleteFrom(kinds, "100", [](std::string_view key) { return NumberOf(key) <= 299; });
  }
  for (const Str& line : lines) {
    // Steps on every line, empty ones included.
    if (load.Step) load.Step();
    TVatKindRecord kind{};
    if (!VatKindFromLine(line, regime, kind)) continue;
    if (load.Level != 3 && !VatKindLoadedAtLevel2(kind.DRUH_ZDPL, regime)) continue;
    // An existing kind stays unchanged; only a failed AddRecord ends the load, returning false
    // without Commit.
    if (kinds.FindDuplicateKey(true, &kind, &kind) == 0 && !kinds.AddRecord(&kind)) return false;
    // 343/kind number is added for every line taken, even when the kind already existed.
    if (load.Chart) AddVatAccount(*load.Chart, 343, kind.DRUH_ZDPL, kind.NAZEV_ZDPL);
  }
  return change.Commit();
}

bool FillVatAccounts(tCodeListFile& kinds, TChartOfAccountsFile& chart, bool deleteFirst,
                     const std::function<void()>& step) {
  tChange change;
  // Deletion starts at key "343001" and stops at the first key not beginning with "343".
  if (deleteFirst) DeleteFrom(chart, "343001", [](std::string_view key) { return key.starts_with("343"); });
  kinds.ClearKey(1);
  std::int32_t recNo = 0;
  Str key;
  while (kinds.NextKey(1, recNo, key)) {
    if (step) step();
    TVatKindRecord kind{};
    if (!kinds.GetRec(recNo, &kind)) continue;
    // Unlike LoadVatKinds, which uses 343 and the kind number, this uses each kind's own SU/AE of
    // the tax; a kind with SU 0 gets no account.
    if (kind.SE_DPH != 0) AddVatAccount(chart, kind.SE_DPH, kind.AE_DPH, kind.NAZEV_ZDPL);
  }
  return change.Commit();
}

// ---------------------------------------------------------------------------
// The tool buttons of the maintenance list

namespace {

// The dialog that names the source file; false on Esc.
bool AskVatSourceFile(std::string_view fileName, ShortStr<80>& path) {
  TDialogQIR dialog(nullptr);
  dialog.Setup(0, 0, 76, 4, Str("Zadejte soubor se vstupními daty ["_w) + fileName + "]", "");
  // The path starts as the source name under the directory from ExpandOrProgramPath; "..." lets
  // the field browse.
  path = AddOrRemoveBackslash(ExpandOrProgramPath(""), true) + fileName;
  dialog.InsertField(nullptr, nullptr, 2, 1, 80, 72, dtString, "", &path, sizeof(path), "");
  dialog.AddComponent(dialog.LastField);
  TPrvek* field = dialog.LastField;
  dialog.InsertButtons(0, 3, "", "potvrzení zadaných údajů."_w, 0, 3, "", "");
  dialog.InsertButton(2, 3, 0, 0, "...", "nápověda, předplnění dle vybraného adresáře"_w);
  QObject::connect(dialog.LastButton, &QPushButton::clicked, &dialog, [field] {
    if (field) field->BrowseFile();
  });
  dialog.SetFocusControl(field);
  if (!dialog.Execute()) return false;
  path = TrimStr(path);
  return true;
}

}  // namespace

void tAktualizaceDPH::GenerujDph() {
  if (!File) return;
  const std::uint8_t regime = static_cast<std::uint8_t>(VatRegimeOfCurrentPeriod() % 128);
  // Any level other than 3 counts as 2: no questions, no full delete, and the chart is always
  // filled.
  const std::uint8_t level = UserAccessLevel == 3 ? 3 : 2;
  const Str fileName = VatSourceFileName(regime, level);
  if (fileName.empty() && level == 3) {
    ShowInfoMessage("Pro režim přiznání "_w + WordToStr(regime, 1) + " není definován vstup z textu."_w);
    return;
  }
  ShortStr<80> path;
  if (!AskVatSourceFile(fileName, path)) return;
  if (!FileExists(path)) {
    ShowInfoMessage("Soubor " + path + " neexistuje."_w + kBreak + kBreak +
                    "Číselník druhů zdanitelných plnění nelze založit."_w);
    return;
  }
  // The file is read whole before any lock, so a read error leaves both files untouched.
  std::vector<Str> lines;
  {
    tImportFile in(std::fopen(NativePath(path).c_str(), "rb"));
    if (!in.File) {
      const int error = errno;
      ShowInfoMessage("Soubor " + path + " nelze otevřít. "_w + "Chyba číslo "_w + LongToStr(error, 1) + "." +
                      kBreak + kBreak + "Číselník nelze založit."_w);
      return;
    }
    Str line;
    while (ReadImportLine(in.File, line)) lines.push_back(line);
    // A read that ended on an error is reported with the number EIO.
    if (std::ferror(in.File)) {
      ShowInfoMessage("Soubor " + path + " nelze otevřít. "_w + "Chyba číslo "_w + LongToStr(EIO, 1) + "." +
                      kBreak + kBreak + "Číselník nelze založit."_w);
      return;
    }
  }
  if (!File->Lock(2)) {
    ShowInfoMessage("Číselník druhů zdanitelných plnění nelze zamčít, jeho naplnění nebude provedeno."_w);
    return;
  }
  bool deleteAll = false, fillChart = true;
  if (level == 3) {
    deleteAll = AskDecision("Smazat stávající soubor ?"_w, {"ANO", "NE"}, 1) == 1;
    fillChart = AskDecision("Doplnit rozvrh ?"_w, {"ANO", "NE"}, 1) == 1;
  }
  bool chartOpen = false;
  TChartOfAccountsFile* chart = nullptr;
  // When the chart cannot be opened, the load still runs with Chart null, so no accounts are
  // added.
  if (fillChart && OpenChartOfAccounts()) {
    chartOpen = true;
    chart = ChartOfAccountsFile();
    // The kind file's lock taken above is released as well.
    if (!chart->Lock(2)) {
      ShowInfoMessage("Účetní rozvrh nelze zamčít, generování nebude provedeno."_w);
      CloseChartOfAccounts();
      File->UnLock();
      return;
    }
  }
  {
    auto bar = CreateProgressBarAbove(100, "");
    TProgressBarPanel* progress = bar.get();
    LoadVatKinds(
        lines, *File,
        {.Regime = regime, .Level = level, .DeleteAll = deleteAll, .Chart = chart, .Step = [progress] {
           if (progress) progress->StepWrap();
         }});
  }
  File->UnLock();
  if (chartOpen) {
    chart->UnLock();
    CloseChartOfAccounts();
  }
  ButtonRefreshClick();
}

void tAktualizaceDPH::GenerujRozvrh343() {
  if (!File) return;
  // Asked before the chart opens; only an answer of 1 deletes the 343 accounts first.
  const int answer = AskDecision(Str("Doplnění účetního rozvrhu o účty evidující DPH."_w) + kBreak + kBreak +
                                     "Smazat věty 343 ze souboru?"_w,
                                 {"ANO", "NE, jen doplnit"}, 1);
  if (!OpenChartOfAccounts()) return;
  TChartOfAccountsFile* chart = ChartOfAccountsFile();
  if (!chart->Lock(2)) {
    ShowInfoMessage("Účetní rozvrh nelze zamčít, generování nebude provedeno."_w);
    CloseChartOfAccounts();
    if (ListBox) ListBox->setFocus();
    return;
  }
  {
    // Sized to the number of kinds: one Step per kind walked.
    auto bar = CreateProgressBarAbove(File->UsedRecs(), "");
    TProgressBarPanel* progress = bar.get();
    FillVatAccounts(*File, *chart, answer == 1, [progress] {
      if (progress) progress->Step();
    });
  }
  chart->UnLock();
  CloseChartOfAccounts();
  ShowInfoMessage("HOTOVO!");
}

}  // namespace qir
