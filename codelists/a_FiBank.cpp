/*
 * Defines the bank code list (columns, dialog fields, sort titles, messages) and its editor, which
 * can reload the banks from a CSV file. On a reload, ReloadBanksFromCsv asks first, locks the
 * table and opens the file, then hands it to LoadBanksFromCsv. LoadBanksFromCsv parses each line
 * with ParseBankListLine and adds or rewrites each bank inside one tChange, which is committed
 * only at the end. The three pickers open the bank chooser in one of the three sort orders and
 * copy back one field. GetBank reads a single bank by code through its own file object.
 */
#include "codelists/a_FiBank.h"

#include <cerrno>

#include "base/CodePage.h"
#include "base/Numbers.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "codelists/ImportLines.h"
#include "records/Engine.h"
#include "records/Files.h"
#include "records/Paths.h"
#include "ui/Screen.h"

namespace qir {
namespace {

constexpr tCodeListColumn kColumns[] = {
    {"Kód"_w, "KOD", 4, tColumnForm::Digits},
    {"Název"_w, "NAZEV", 50},
    {"SWIFT", "SWIFT", 30},
    {"Popis", "POPIS", 100},
};

constexpr tDialogField kFields[] = {
    {.Row = 2, .Label = "Kód    "_w, .Field = "KOD", .Max = 4},
    // The record keeps 50 characters of the name, so the field takes no more.
    {.Row = 3, .Label = "Název  "_w, .Field = "NAZEV", .Max = 50, .Width = 65},
    {.Row = 4,
     .Label = "SWIFT  ",
     .Field = "SWIFT",
     .Max = 30,
     .Hint = "Jedinečný identifikační kód - BIC, v rámci\n"
             "Society for Worldwide Interbank Financial Telecommunication\n"
             "Společnost pro celosvětovou mezibankovní finanční telekomunikaci"_w},
    {.Row = 5, .Label = "Popis  ", .Field = "POPIS", .Max = 100, .Width = 65},
};

// The upper bound ParseBankListLine checks before the code is narrowed into the 16-bit KOD; it is
// the largest 4-digit code.
constexpr std::int32_t kHighestBankCode = 9999;

Str BankListPath() { return GetProgramDir() + kBankListFileName; }

}  // namespace

const tCodeListDef kBankList{
    .FileCode = "BANK",
    .Fields = FieldsOf<TBankRecord>(),
    .RecordSize = sizeof(TBankRecord),
    .RightsName = "BANK",
    .SortTitles = {"tříděno dle kódu banky"_w, "tříděno dle názvu a kódu banky"_w,
                   "tříděno dle SWIFT a kódu banky"_w},
    .Columns = kColumns,
    .DialogCaption = "BANKA",
    .DialogCols = 78,
    .DialogRows = 7,
    .DialogFields = kFields,
    .ButtonRow = 6,
    .DuplicateInDialog = "Pokoušíte se zadat již existující banku."_w,
    .DuplicateOnEdit = "Pokoušíte se zadat již existující banku."_w,
    .StatusText = "ČÍSELNÍKY - Číselník bankovních ústavů"_w,
    .EditorCaption = "Aktualizace číselníku bankovních ústavů"_w,
    .EditorWidth = 70,
    .EditorPlacement = 257,
};

// If the base OpenFile fails, nothing more happens and no button is added. The reload button is
// added only for access level 2 and above, and its click calls ReloadBanksFromCsv.
bool tAktualizaceCisBanky::OpenFile() {
  if (!tCodeListOf::OpenFile()) return false;
  if (UserAccessLevel >= 2)
    ReloadButton = AddRightToolButton("CSV", "obnovení číselníku z textového souboru"_w, [this] { ReloadBanksFromCsv(); });
  return true;
}

// The record is reset first, so a line that is skipped leaves no data from an earlier line. The
// line must yield three ';'-terminated parts, and any text after the third ';' is ignored. For
// example, "0300;Bank X;ABCDCZPP;" gives the parts "0300", "Bank X" and "ABCDCZPP", so KOD is 300.
bool ParseBankListLine(std::string_view line, TBankRecord& bank) {
  bank = TBankRecord{};
  const Str text = DecodeUtf8Html(line);
  std::string_view rest = text.view();
  std::string_view parts[3];
  for (std::string_view& part : parts) {
    const std::size_t end = rest.find(';');
    if (end == std::string_view::npos) return false;
    part = rest.substr(0, end);
    rest.remove_prefix(end + 1);
  }
  // A larger code would wrap in the 16-bit field and rewrite another bank.
  const std::int32_t code = StrToLongInt(parts[0]);
  if (code < 0 || code > kHighestBankCode) return false;
  bank.KOD = static_cast<std::uint16_t>(code);
  bank.NAZEV = parts[1];
  // When the name exceeds NAZEV's capacity, the whole name is also put into POPIS. Otherwise POPIS
  // stays empty from the reset.
  if (parts[1].size() > bank.NAZEV.capacity()) bank.POPIS = parts[1];
  bank.SWIFT = parts[2];
  return true;
}

// The tChange spans the whole loop. An early return after a failed write skips Commit.
bool LoadBanksFromCsv(std::FILE* in, tSoubor& file) {
  tChange change;
  Str line;
  ReadImportLine(in, line);  // the header
  while (ReadImportLine(in, line)) {
    TBankRecord bank;
    if (!ParseBankListLine(line, bank)) continue;
    // A nonzero FindDuplicateKey means a bank with this code already exists, so it is rewritten by
    // key; otherwise the bank is added. Lines that fail to parse were skipped above without
    // stopping the load.
    const bool written = file.FindDuplicateKey(true, &bank, &bank) != 0 ? file.StoreByKey(&bank, &bank)
                                                                        : file.AddRecord(&bank);
    if (!written) return false;
  }
  return change.Commit();
}

// The steps run in the order question, existence check, lock, open. Each failure after the lock
// releases it before returning.
void tAktualizaceCisBanky::ReloadBanksFromCsv() {
  const Str path = BankListPath();
  if (!AskYesNo("Obnovit číselník ze souboru\r"_w + path, "ANO", "<Esc>zpět"_w, 1)) return;
  if (!FileExists(path)) {
    ShowInfoMessage("Vstupní soubor neexistuje!\r"_w + path);
    return;
  }
  if (!File->Lock(2)) {
    ShowInfoMessage("Číselník bank nelze zamčít, jeho naplnění nebude provedeno."_w);
    return;
  }
  tImportFile in(std::fopen(NativePath(path).c_str(), "rb"));
  if (!in.File) {
    // errno is saved at once, before building the message runs calls that could change it.
    const int error = errno;
    ShowInfoMessage(Str("Soubor ") + kBankListFileName + " nelze otevřít. Chyba číslo "_w + LongToStr(error, 1) +
                    ".");
    File->UnLock();
    return;
  }
  LoadBanksFromCsv(in.File, *File);
  File->UnLock();
  // Refreshes the list so it shows the reloaded banks.
  ButtonRefreshClick();
}

// SortOrder 1 to 3 follow the order of kBankList's SortTitles: code, name, SWIFT.
bool SelectBankByCode(std::uint16_t& code, TBankRecord* chosen) {
  return PickInto<tVyberBanku>({.Caption = " Vyberte z číselníku bankovních ústavů"_w,
                                .Placement = 254,
                                .SortOrder = 1,
                                .StartText = LongToStrZ(code, 4)},
                               code, &TBankRecord::KOD, chosen);
}

// The name and SWIFT pickers start from the collation key of the current value, the form in which
// those sort orders compare.
bool SelectBankByName(str50& name, TBankRecord* chosen) {
  return PickInto<tVyberBanku>({.Caption = " Vyberte z číselníku bankovních ústavů"_w,
                                .Placement = 254,
                                .SortOrder = 2,
                                .StartText = CollationKey(name, 50)},
                               name, &TBankRecord::NAZEV, chosen);
}

bool SelectBankBySwift(str30& swift, TBankRecord* chosen) {
  return PickInto<tVyberBanku>({.Caption = " Vyberte z číselníku bankovních ústavů"_w,
                                .Placement = 254,
                                .SortOrder = 3,
                                .StartText = CollationKey(swift, 30)},
                               swift, &TBankRecord::SWIFT, chosen);
}

// KOD is set before ReadByKey so that key 1 finds the bank by code. The file is closed with Done
// whether or not the bank was found. On a miss, the record is reset again so no partly read data
// remains.
bool GetBank(std::uint16_t code, TBankRecord& bank) {
  bank = TBankRecord{};
  bank.KOD = code;
  auto file = OpenCodeListFile(kBankList, 2, 0);
  if (!file) return false;
  const bool found = ReadByKey(*file, 1, &bank);
  file->Done();
  if (!found) {
    bank = TBankRecord{};
    bank.KOD = code;
  }
  return found;
}

// The editor runs on a local list object, which ends when RunCodeListEditor returns.
void EditBanks() {
  tAktualizaceCisBanky list;
  RunCodeListEditor(list);
}

}  // namespace qir
