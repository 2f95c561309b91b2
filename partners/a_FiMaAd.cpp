/*
 * Maintains one file holding two kinds of record, own addresses and tax offices (records with
 * FIN_URAD set), and offers pickers for the own addresses. tVyberVlAdresu lists one kind at a
 * time: Setup fixes the kind, AcceptRecord drops records of the other kind, and rows come from
 * OwnAddressRow. Inserting or editing goes through EditOwnAddressRecord. It proposes the next
 * classification, runs TDialogVA through RunOwnAddressDialog until the record is stored or the
 * dialog is left, and then prints through PrintOwnAddress if asked. TDialogVA edits Work over
 * three tab pages, checks it in ExecuteDone and only then puts it into file.Buffer. The
 * maintenance entry reopens the own-address list while OwnAddressAccountConflicts finds bank
 * accounts with conflicting ledger accounts and the user chooses to correct them.
 */
#include "partners/a_FiMaAd.h"

#include <QTabWidget>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/AcctValues.h"
#include "base/Cp1250.h"
#include "base/Numbers.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "codelists/CodeListPrint.h"
#include "codelists/a_FiBank.h"
#include "codelists/a_FiDrDo.h"
#include "codelists/a_FiMena.h"
#include "codelists/a_FiRozv.h"
#include "codelists/a_FiStat.h"
#include "partners/a_ARES.h"
#include "partners/a_ARES_Payer.h"
#include "records/Paths.h"
#include "records/WorkFiles.h"
#include "shell/a_QirCfg.h"
#include "ui/Bmp.h"
#include "ui/DialogControls.h"
#include "ui/Keys.h"
#include "ui/ModalRun.h"
#include "ui/PairFields.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {

namespace {

// The factory of kOwnAddressList, so every file the code-list layer opens for this definition is a
// TOwnAddressFile; the static_cast in OpenOwnAddressFile depends on it.
std::unique_ptr<tCodeListFile> MakeOwnAddressFile(const tCodeListDef& def) {
  return std::make_unique<TOwnAddressFile>(def);
}

// Shown both by ExecuteDone, before the dialog closes, and by the store loop of
// EditOwnAddressRecord, when the key check under the file lock fails.
constexpr std::string_view kDuplicate = "Pokoušíte se zadat již existující zatřídění vlastní adresy."_w;

std::string DuplicateMessage() { return MessageLines({kDuplicate, "", "Opravte prosím."_w}); }

// The currency as a list shows it: the code, or the domestic one for none.
Str CurrencyText(const TOwnAddressRecord& r) {
  // An empty MENA means the account is kept in the national currency, so the trimmed national code
  // is shown instead. Either value is padded to three characters so the following columns stay in
  // place.
  const Str code = TrimStr(r.MENA);
  return PadRight(code.empty() ? TrimStr(NationalCurrencyCode) : code, 3);
}

// One formatting of the bank code shared by list rows, listing lines and the conflict check, so
// one code gives the same text in each of them.
Str BankCode(std::uint16_t code) { return WordToStrZ(code, 4); }

}  // namespace

// Sort order 1 is the classification (MATCH_CODE) and order 2 the company name, in the order of
// SortTitles; the pickers pass these numbers as CurrentIndex. Tax offices share the file but get
// their access rights under a name of their own, FiUr.
const tCodeListDef kOwnAddressList{
    .FileCode = "VLAD",
    .Fields = FieldsOf<TOwnAddressRecord>(),
    .RecordSize = sizeof(TOwnAddressRecord),
    .MakeFile = MakeOwnAddressFile,
    .RightsName = "VLAD",
    .SortTitles = {"tříděno dle zatřídění firmy"_w, "tříděno dle názvu firmy"_w},
};

// Null when the file does not open, and every caller checks for that. Callers here pass open mode
// 1 or 2 unchanged.
std::unique_ptr<TOwnAddressFile> OpenOwnAddressFile(std::uint8_t openMode) {
  auto file = OpenCodeListFile(kOwnAddressList, openMode, 0);
  return std::unique_ptr<TOwnAddressFile>(static_cast<TOwnAddressFile*>(file.release()));
}

// ---------------------------------------------------------------------------
// Rows and lines

Str OwnAddressHeader(bool taxOffices) {
  // The bank, currency and kind columns are left out for tax offices. "Adresa" is padded to 57
  // characters because in the row it spans the 31-character street and the 26-character town, and
  // "Zatřídění" then sits over the 10-character classification.
  Str header = taxOffices ? Str(" Název finančního úřadu         "_w)
                          : Str(" Bankovní spojení         Měna Druh Název firmy                    "_w);
  return header + PadRight("Adresa", 57) + "Zatřídění"_w;
}

// The bank part of the row is 36 characters wide: a space, BS in 18, "/", the 4-character bank
// code, two spaces, the 3-character currency, two spaces, the document kind right-aligned in 4 and
// a space.
Str OwnAddressRow(const TOwnAddressRecord& r, bool taxOffices) {
  Str line(" ");
  if (!taxOffices) {
    line += PadRight(r.BS, 18) + "/" + BankCode(r.ZVL_DISP) + "  " + CurrencyText(r) + "  " +
            PadLeft(LongToStr(r.DRUH_DOK_UCTU_BANKA, 4), 4) + " ";
  }
  return line + PadRight(r.NAZ_FIRM[0], 31) + PadRight(r.ADR_FIRM, 31) + PadRight(r.MESTO_FIRM, 26) +
         PadRight(r.MATCH_CODE, 10);
}

// Gives an empty line for a record of the other kind, so a printed listing of one kind skips the
// other. The bank code follows BS without a slash, and the currency is put in brackets.
Str OwnAddressListingLine(const TOwnAddressRecord& r, bool taxOffices) {
  if (static_cast<bool>(r.FIN_URAD) != taxOffices) return {};
  Str line;
  if (!taxOffices) line = PadRight(r.BS, 19) + BankCode(r.ZVL_DISP) + " [" + CurrencyText(r) + "] ";
  return line + PadRight(r.NAZ_FIRM[0], 31) + PadRight(r.ADR_FIRM, 31) + PadRight(r.MESTO_FIRM, 31) +
         PadRight(r.PSC_FIRM, 6);
}

// ---------------------------------------------------------------------------
// The list

bool tVyberVlAdresu::Setup(bool taxOffices, std::string_view modeLetters, std::uint16_t placement) {
  TaxOffices = taxOffices;
  // Mode letters starting with 'A' mean maintenance (EditOwnAddresses passes "ATISK"); any other
  // start, such as the pickers' "I", makes a picker.
  const bool maintenance = modeLetters.starts_with('A');
  if (!Init(0, maintenance ? 0 : 10, " Vyberte vlastní adresu "_w, OwnAddressHeader(taxOffices), modeLetters,
            placement))
    return false;
  // Only the maintenance list and the tax-office picker replace the caption given to Init. The
  // own-address picker keeps " Vyberte vlastní adresu ".
  if (maintenance)
    setWindowTitle(QStr(taxOffices ? " Aktualizace číselníku finančních úřadů"_w
                                   : std::string_view(" Aktualizace číselníku vlastních adres"_w)));
  else if (taxOffices)
    setWindowTitle(QStr(" Vyberte finanční úřad "_w));
  return true;
}

void tVyberVlAdresu::ApplyAccessRights() {
  // The rights state is held by CodeListRightsState per name and updated in place by
  // CheckCodeListRights. It is then handed to AccessMode before the base class applies it.
  const std::string_view name = TaxOffices ? "FiUr" : "VLAD";
  std::uint8_t& state = CodeListRightsState(name);
  CheckCodeListRights(name, state);
  AccessMode = state;
  TBrowser::ApplyAccessRights();
}

bool tVyberVlAdresu::AcceptRecord() {
  TOwnAddressRecord r{};
  // A record that cannot be read is left out, just like a record of the other kind.
  if (!File || !File->GetRec(CurrentRecNo, &r)) return false;
  return static_cast<bool>(r.FIN_URAD) == TaxOffices;
}

void tVyberVlAdresu::FormatRecord(const void* record, Str& line) {
  line = OwnAddressRow(*static_cast<const TOwnAddressRecord*>(record), TaxOffices);
}

void tVyberVlAdresu::ZpracujRadek(int row, Str& key, std::int32_t& recNo) {
  key.clear();
  recNo = 0;
  // A row number of zero or less means the row holds no record, so the command is marked as having
  // done nothing.
  if (RowNumber(row) <= 0) {
    NothingDone = true;
    return;
  }
  // Ctrl+Enter opens the edit dialog even in a picker, while a plain command in a picker only
  // chooses.
  const bool edits = ModeLetters.view().starts_with('A') || Command == cmCtrlEnter;
  if (!edits) {
    // In a picker only Enter chooses; any other key reaching here does nothing.
    if (Command != vkReturn) {
      NothingDone = true;
      return;
    }
    Current() = Row(row);
    recNo = RowNumber(row);
    return;  // the empty key closes the picker: chosen
  }
  Current() = Row(row);
  recNo = RowNumber(row);
  // The key is taken before the edit so the list keeps its place if the dialog is left. It is
  // taken again after a stored edit, because the classification or name may have changed and the
  // list must move to the new key.
  key = KeyOf(&Current());
  // Sets the kind on the file before the dialog opens; EditOwnAddressRecord reads it to set
  // FIN_URAD on a blank record, and TDialogVA reads it for its layout.
  OwnFile()->TaxOffices = TaxOffices;
  TOwnAddressRecord record = Current();
  // Action 2 edits the existing record under a record lock. Current() takes the stored values only
  // when the dialog stored them.
  if (EditOwnAddressRecord(*OwnFile(), 2, recNo, record)) Current() = record;
  key = KeyOf(&Current());
}

void tVyberVlAdresu::PridejVetu(Str& key, std::int32_t& recNo) {
  // An abandoned insertion leaves the list on the row it was on.
  Current() = Row(CurrentRow);
  recNo = RowNumber(CurrentRow);
  key = KeyOf(&Current());
  // Alt+F7 on a real row starts the new record as a copy of that row (action 1). Any other
  // insertion starts from a blank record (action 0). The copy still gets a newly proposed
  // classification.
  const bool copy = Command == cmAltF7 && recNo > 0;
  OwnFile()->TaxOffices = TaxOffices;
  TOwnAddressRecord record = Current();
  std::int32_t stored = recNo;
  if (EditOwnAddressRecord(*OwnFile(), copy ? 1 : 0, stored, record)) {
    Current() = record;
    recNo = stored;
    key = KeyOf(&Current());
    return;
  }
  // When an abandoned insertion leaves the list still empty, there is no row to return to.
  if (RecordCount <= 0) NothingDone = true;
}

void tVyberVlAdresu::ZrusVetu(int row) {
  // Empty rows and refused confirmations leave the file unchanged.
  if (RowNumber(row) <= 0 || !ConfirmDeleteRecord()) {
    NothingDone = true;
    return;
  }
  Current() = Row(row);
  std::int32_t recNo = RowNumber(row);
  File->RecNo = recNo;
  // The record lock has to succeed before the file lock is taken, and the delete runs only under
  // both locks.
  if (!File->LockRecForEdit(recNo, &Current())) return;
  if (File->Lock(2)) {
    File->DeleteRec(recNo);
    File->UnLock();
  }
  // Releases the record lock taken by LockRecForEdit, whether or not the file lock and the delete
  // happened.
  File->UnLockAllRecs();
}

void tVyberVlAdresu::PrintList() {
  Current() = Row(CurrentRow);
  const tFormRequest request{
      .Title = TaxOffices ? " Formulář pro opis číselníku finančních úřadů "_w
                          : std::string_view(" Formulář pro opis číselníku vlastních adres "_w),
      .FormType = 37,
      .Kind = static_cast<std::uint8_t>(TaxOffices ? 4 : 2),
      .File = File.get(),
      .SortOrder = CurrentIndex,
      .Record = &Current()};
  // When ChooseCodeListForm returns 1, the chosen form has handled the printout. For any other
  // result the browser's own listing is printed, built from GetTitle, GetHeaderLine and
  // LineOfRecord.
  if (ChooseCodeListForm(request) == 1) return;
  TBrowser::PrintList();
}

void tVyberVlAdresu::GetTitle(Str& title) {
  title =
      TaxOffices ? "Opis číselníku finančních úřadů"_w : std::string_view("Opis číselníku vlastních adres"_w);
}

void tVyberVlAdresu::GetHeaderLine(Str& header) {
  header = TaxOffices
               ? "Název                          Adresa"_w
               : std::string_view("Bankovní spojení        Měna  Název                          Adresa"_w);
}

void tVyberVlAdresu::LineOfRecord(std::int32_t recNo, Str& line) {
  line.clear();
  TOwnAddressRecord r{};
  // A record that cannot be read gives the empty line that was set first.
  if (File && File->GetRec(recNo, &r)) line = OwnAddressListingLine(r, TaxOffices);
}

// ---------------------------------------------------------------------------
// The operations of the list

bool NextOwnAddressCode(tSoubor& file, str10& code) {
  // Clearing key 1 and stepping back once gives the highest classification in the file. An empty
  // file gets the first code, "0000000001".
  code.clear();
  file.ClearKey(1);
  std::int32_t recNo = 0;
  Str key;
  if (!file.PrevKey(1, recNo, key)) {
    code = "0000000001";
    return true;
  }
  // Underscores are dropped from the key, and the rest is trimmed and cut to 10 characters. The
  // length of that text is the width the new code is zero-padded to.
  std::string text;
  for (char c : key.view())
    if (c != '_') text += c;
  text = std::string(TrimStr(text).view().substr(0, 10));
  const std::size_t length = text.size();
  // The value of the leading digits after an optional sign.
  std::size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  std::int64_t value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) value = value * 10 + (text[at] - '0');
  if (negative) value = -value;
  // A key with no leading digits, or one that reads as zero, gives no proposal: the function
  // returns false with the code left empty. The dialog then starts without a classification.
  if (value == 0) return false;
  // Example: the last key "0000000041" reads as 41, so the text "42" is padded back to 10
  // characters as "0000000042". A last key of "12AB" reads as 12 and becomes "0013", keeping the
  // original width of four.
  std::string next = std::to_string(value + 1);
  if (next.size() < length) next.insert(0, length - next.size(), '0');
  code = std::string_view(next).substr(0, 10);
  TOwnAddressRecord probe{};
  probe.MATCH_CODE = code;
  std::int32_t found = 0;
  // True only when no record already has the proposed code. EditOwnAddressRecord does not check
  // the result, because the duplicate checks at storing still stop a repeated code.
  return !file.FindKey(1, found, file.BuildKey(1, &probe));
}

bool EditOwnAddressRecord(TOwnAddressFile& file, int action, std::int32_t& recNo, TOwnAddressRecord& record) {
  // Action 0 starts from a blank record of the file's current kind, and actions 1 and 2 start from
  // the record given.
  if (action == 0) {
    file.Buffer = TOwnAddressRecord{};
    file.Buffer.FIN_URAD = file.TaxOffices;
  } else {
    file.Buffer = record;
  }
  // Only an edit locks the existing record. If that lock fails, nothing is shown and false is
  // returned.
  if (action == 2 && !file.LockRecForEdit(recNo, &file.Buffer)) return false;
  // From here `record` holds the record as it was before the dialog. The duplicate check compares
  // against it, and StoreByKey uses it to find the entry it replaces.
  record = file.Buffer;  // the old record from now on
  const bool isNew = action != 2;
  // New records and copies get a proposed classification; an edit keeps its own.
  if (isNew) NextOwnAddressCode(file, file.Buffer.MATCH_CODE);
  bool stored = false;
  bool print = false;
  // The loop ends when the dialog is left without OK or when the file lock fails, and in both
  // cases nothing is stored. A duplicate found under the lock releases the lock and shows the
  // dialog again with the values the user typed.
  while (RunOwnAddressDialog(file, isNew, print) && file.Lock(2)) {
    if (file.FindDuplicateKey(isNew, &record, &file.Buffer) != 0) {
      file.UnLock();
      ShowErrorMessage(DuplicateMessage());
      // The print request is cleared so that a retry leaves printing to the user's new choice of
      // button.
      print = false;
      continue;
    }
    if (isNew)
      file.AddRecord(&file.Buffer);
    else
      file.StoreByKey(&record, &file.Buffer);
    file.UnLock();
    // The file's RecNo after AddRecord or StoreByKey is the stored record's number, which the
    // caller uses to move the list.
    recNo = file.RecNo;
    record = file.Buffer;
    stored = true;
    break;
  }
  // Releases the edit lock of action 2; new records take no record lock.
  file.UnLockAllRecs();
  // A new record that was not stored has no number of its own to print.
  if (print && (stored || !isNew)) PrintOwnAddress(file, recNo);
  return stored;
}

void PrintOwnAddress(TOwnAddressFile& file, std::int32_t recNo) {
  // A record number of zero or an empty file prints nothing.
  if (recNo == 0 || file.UsedRecs() == 0) return;
  // The single record is copied into a temporary work file in WorkDir, keyed by its classification
  // padded to 10, so the chosen form sees that record alone.
  const Str name = MakeTempFileName(WorkDir, "VA");
  auto work = OpenWorkFile(
      name, sizeof(TOwnAddressRecord), 10, 0,
      [](const void* record, Str& key) {
        key = PadRight(static_cast<const TOwnAddressRecord*>(record)->MATCH_CODE, 10);
      },
      DescribeOwnAddressFields);
  // The record is read into file.Buffer, which holds this record after the call. Failing to create
  // the work file, read the record or add it shows the error message instead of the form dialog.
  bool ok = work != nullptr && file.GetRec(recNo, &file.Buffer) && work->AddRecord(&file.Buffer);
  if (ok) {
    const tFormRequest request{
        .Title = file.TaxOffices ? " Vyberte formulář pro opis údajů finančního úřadu "_w
                                 : std::string_view(" Vyberte formulář pro opis vlastní adresy "_w),
        .FormType = 37,
        .Kind = static_cast<std::uint8_t>(file.TaxOffices ? 4 : 2),
        .File = work.get(),
        .Record = &file.Buffer};
    ChooseCodeListForm(request);
  }
  if (!ok) ShowErrorMessage(MessageLines({"Problém při opisu adresy."_w, "", "Opis nebude proveden."}));
  // The work file is deleted through its own call. The reserved name is then removed from disk as
  // well, and the error code keeps a failed removal silent.
  if (work) work->DeleteFile();
  std::error_code ec;
  if (!name.empty()) std::filesystem::remove(NativePath(name), ec);  // the reserved name
}

Str OwnAddressAccountConflicts(tSoubor& file) {
  struct tEntry {
    Str Account;
    std::uint16_t Kind, Su, Ae;
  };
  // Every own address with a ledger account takes part, however many.
  std::vector<tEntry> entries;
  file.ClearKey(1);
  std::int32_t recNo = 0;
  Str key;
  while (file.NextKey(1, recNo, key)) {
    TOwnAddressRecord r{};
    if (!file.GetRec(recNo, &r) || r.FIN_URAD) continue;
    if (r.SE_UCTU_BANKA == 0 && r.AE_UCTU_BANKA == 0) continue;
    entries.push_back({PadRight(Str(r.BS) + "/" + BankCode(r.ZVL_DISP), 23), r.DRUH_DOK_UCTU_BANKA,
                       r.SE_UCTU_BANKA, r.AE_UCTU_BANKA});
  }
  const char br = kMessageLineBreak;
  std::string text;
  const auto account = [](std::uint16_t su, std::uint16_t ae) {
    return std::string(WordToStrZ(su, 3).view()) + "/" + std::string(WordToStrZ(ae, 3).view());
  };
  // Every ordered pair is compared, so a conflicting pair is visited once from each side. There
  // are four tests: one bank account with two ledger accounts, one ledger account on two bank
  // accounts, one document kind with two ledger accounts, and one ledger account for two document
  // kinds.
  for (std::size_t i = 0; i < entries.size(); ++i)
    for (std::size_t j = 0; j < entries.size(); ++j) {
      if (i == j) continue;
      const tEntry& a = entries[i];
      const tEntry& b = entries[j];
      const bool sameLedger = a.Su == b.Su && a.Ae == b.Ae;
      const bool sameAccount = a.Account == b.Account;
      // Example: two addresses with bank account 123/0800 and ledger accounts 221/1 and 221/2 fail
      // the first test. Because both sides are visited, they produce two messages.
      if (sameAccount && !sameLedger)
        text += std::string("U čísla účtu "_w) + std::string(a.Account.view()) + br +
                std::string("jsou použity různé SE/AE "_w) + account(a.Su, a.Ae) + " a " +
                account(b.Su, b.Ae) + "." + br;
      if (sameLedger && !sameAccount)
        text += std::string("Účet SE/AE "_w) + account(a.Su, a.Ae) + std::string(" je použit u více "_w) +
                std::string("čísel bankovních účtů."_w) + br;
      if (a.Kind == b.Kind && !sameLedger)
        text += std::string("U druhu dokladu "_w) + std::string(WordToStrZ(a.Kind, 4).view()) + br +
                std::string(" jsou použity různé SE/AE "_w) + account(a.Su, a.Ae) + " a " +
                account(b.Su, b.Ae) + "." + br;
      if (sameLedger && a.Kind != b.Kind)
        text += std::string("Účet SE/AE "_w) + account(a.Su, a.Ae) + std::string(" je použit pro více "_w) +
                std::string("druhů dokladů."_w) + br;
    }
  // An empty text means that no conflict was found.
  return Str(text);
}

bool CheckOwnAddressAccounts(tSoubor& file) {
  const Str text = OwnAddressAccountConflicts(file);
  if (text.empty()) return true;
  // True when there is no conflict or the user declines correcting (Esc or the second button,
  // which is the default). False only for ANO, which makes EditOwnAddresses show the list again.
  return AskDecision(
             std::string(text.view()) + kMessageLineBreak + std::string("Budete provádět nyní opravu ?"_w),
             {" ANO ", "<Esc>ne, zpět"_w}, 2) != 1;
}

// ---------------------------------------------------------------------------
// The entries

void EditOwnAddresses(int mode) {
  // Mode 1 opens the tax-office book; any other value opens the own-address book.
  const bool taxOffices = mode == 1;
  SetStatusBarText(taxOffices ? "ČÍSELNÍKY - Číselník finančních úřadů"_w
                              : std::string_view("ČÍSELNÍKY - Číselník vlastních adres"_w));
  tVyberVlAdresu list;
  // Init failing still needs Done to release what Setup created.
  if (!list.Setup(taxOffices, "ATISK", 4)) {
    list.Done();
    return;
  }
  do {
    list.Execute();
  } while (!taxOffices && UserAccessLevel != 3 && list.File && !CheckOwnAddressAccounts(*list.File));
  list.Done();
}

namespace {

bool RunOwnAddressPicker(std::uint16_t sortOrder, std::uint16_t placement, Str startKey,
                         TOwnAddressRecord& chosen) {
  tVyberVlAdresu picker;
  // Picking and the mode letter "I" make a picker: Enter chooses, and the empty key ends the list
  // with result 1.
  picker.Picking = true;
  bool picked = false;
  if (picker.Setup(false, "I", placement)) {
    picker.CurrentIndex = sortOrder;
    // The list opens at the first entry whose key in the given order follows the start key.
    picker.StartKey = startKey;
    picked = picker.Execute() == 1;
    if (picked) chosen = picker.Current();
  }
  picker.Done();
  return picked;
}

}  // namespace

bool SelectOwnAddressByName(str30& name, TOwnAddressRecord* chosen) {
  TOwnAddressRecord r{};
  // Sort order 2 is the name order. Placement 5 is the window number passed to Init by the two
  // pickers; the collation key of the current name sets the starting position.
  if (!RunOwnAddressPicker(2, 5, CollationKey(name, 30), r)) return false;
  name = r.NAZ_FIRM[0];
  if (chosen) *chosen = r;
  return true;
}

bool SelectOwnAddressByCode(str10& code, TOwnAddressRecord* chosen) {
  TOwnAddressRecord r{};
  // Sort order 1 is the classification order; on a choice the code field receives the chosen
  // MATCH_CODE.
  if (!RunOwnAddressPicker(1, 5, CollationKey(code, 10), r)) return false;
  code = r.MATCH_CODE;
  if (chosen) *chosen = r;
  return true;
}

bool ChooseOwnAddress(std::string_view code, bool takeFirst, TOwnAddressRecord& record) {
  record = TOwnAddressRecord{};
  int count = 0;
  if (auto file = OpenOwnAddressFile(1)) {
    file->ClearKey(1);
    std::int32_t recNo = 0;
    Str key;
    // Counting stops as soon as a second own address is found, since only "none", "one" or "more"
    // matters. A file that fails to open counts as none.
    while (count <= 1 && file->NextKey(1, recNo, key)) {
      TOwnAddressRecord r{};
      if (!file->GetRec(recNo, &r) || r.FIN_URAD) continue;
      if (++count == 1) {
        record = r;
        // With takeFirst the first own address in classification order is taken even when others
        // exist.
        if (takeFirst) break;
      }
    }
    file->Done();
  }
  if (count == 1) return true;
  // With more than one address the user picks, starting at the given code (cut to 30 characters).
  // Cancelling the picker returns false.
  if (count > 1) {
    const std::string_view start = code.substr(0, 30);
    TOwnAddressRecord chosen{};
    if (!RunOwnAddressPicker(1, 6, CollationKey(start, static_cast<int>(start.size())), chosen)) return false;
    record = chosen;
    return true;
  }
  // Reached only when no own address exists or the file did not open.
  ShowInfoMessage(MessageLines({"Pro práci s dokladem potřebujete aspoň jednu vlastní adresu."_w, "",
                                "Doplňte do číselníku vlastních adres !"_w}));
  return false;
}

bool GetOwnAddress(std::string_view code, TOwnAddressRecord& record) {
  record = TOwnAddressRecord{};
  auto file = OpenOwnAddressFile(2);
  if (!file) return false;
  // The classification is cut to the 10 characters of MATCH_CODE and read through key 1. Any
  // record with that code is returned, whichever kind it is.
  record.MATCH_CODE = code.substr(0, 10);
  const bool found = ReadByKey(*file, 1, &record);
  // Returns a blank record when the code is not found.
  if (!found) record = TOwnAddressRecord{};
  file->Done();
  return found;
}

bool FindOwnAddressOfKind(bool taxOffice, TOwnAddressRecord& record) {
  record = TOwnAddressRecord{};
  auto file = OpenOwnAddressFile(2);
  if (!file) return false;
  bool found = false;
  file->ClearKey(1);
  std::int32_t recNo = 0;
  Str key;
  // Records are scanned in classification order and the first one of the requested kind wins.
  // Without a match `record` holds whatever was read last, so only the return value tells the
  // outcome.
  while (file->NextKey(1, recNo, key)) {
    if (!file->GetRec(recNo, &record)) continue;
    if (static_cast<bool>(record.FIN_URAD) == taxOffice) {
      found = true;
      break;
    }
  }
  file->Done();
  return found;
}

// ---------------------------------------------------------------------------
// The dialog

namespace {

// The region codes and names shown in the hint of the Kraj ČR field.
constexpr std::string_view kRegions[][2] = {
    {"11", "Hlavní město Praha"_w}, {"21", "Středočeský kraj"_w},     {"31", "Jihočeský kraj"_w},
    {"32", "Plzeňský kraj"_w},      {"41", "Karlovarský kraj"_w},     {"42", "Ústecký kraj"_w},
    {"51", "Liberecký kraj"_w},     {"52", "Kralovéhradecký kraj"_w}, {"53", "Pardubický kraj"_w},
    {"63", "kraj Vysočina"_w},      {"64", "Jihomoravský kraj"_w},    {"71", "Olomoucký kraj"_w},
    {"72", "Zlinský kraj"_w},       {"81", "Moravskoslezský kraj"_w}};

// Lines of a hint.
std::string HintLines(std::initializer_list<std::string_view> lines) { return MessageLines(lines, '\n'); }

// One line per entry of EuStateTable, under a heading line; the text is used as the hint of the EU
// state-code field.
std::string EuStateHint() {
  std::string hint(std::string_view("zkratka státu v rámci EU:"_w));
  for (const tEuState& s : EuStateTable) hint += "\n" + std::string(s.Code) + " " + std::string(s.Name) + " ";
  return hint;
}

std::string RegionHint() {
  std::string hint(std::string_view("kód kraje v rámci České republiky"_w));
  for (const auto& r : kRegions) hint += "\n" + std::string(r[0]) + " " + std::string(r[1]);
  return hint;
}

// A plain label of a width in characters.
TLabelQIR* PlainLabel(TDialogQIR& d, std::uint16_t col, std::uint16_t row, int chars,
                      std::string_view text = {}) {
  // The width is set from a count of grid columns, so labels without text, filled later, still
  // take their room.
  d.InsertLabel(col, row, text, "");
  TLabelQIR* label = d.LastLabel;
  label->resize(chars * kGridColumn, label->height());
  label->setTextFormat(Qt::PlainText);
  return label;
}

// A field at a column of its own with its label in front (none when empty).
TPrvek* FieldAt(TDialogQIR& d, std::uint16_t labelCol, std::uint16_t fieldCol, std::uint16_t row,
                std::string_view label, std::uint16_t length, std::uint16_t shown, std::uint8_t type,
                std::string_view picture, void* data, std::int32_t size, std::string_view hint = {}) {
  // An empty label inserts only the field. Otherwise the label becomes the field's buddy, so its
  // accelerator moves focus to the field.
  if (!label.empty()) d.InsertLabel(labelCol, row, label, hint);
  d.InsertField(nullptr, nullptr, fieldCol, row, length, shown, type, picture, data, size, hint);
  if (!label.empty()) d.LastLabel->setBuddy(d.LastField);
  return d.LastField;
}

// A field right behind its label.
TPrvek* Labelled(TDialogQIR& d, std::uint16_t col, std::uint16_t row, std::string_view label,
                 std::uint16_t length, std::uint16_t shown, std::uint8_t type, std::string_view picture,
                 void* data, std::int32_t size, std::string_view hint = {}) {
  // The field starts one column after the label's last character. For example, "Adresa    " at
  // column 4 is ten characters long, so the field starts at column 14.
  return FieldAt(d, col, static_cast<std::uint16_t>(col + label.size()), row, label, length, shown, type,
                 picture, data, size, hint);
}

// The field length is the string type's capacity N; a `shown` of 0 is passed on unchanged as the
// visible width.
template <std::size_t N>
TPrvek* Text(TDialogQIR& d, std::uint16_t col, std::uint16_t row, std::string_view label, ShortStr<N>& field,
             std::uint16_t shown = 0, std::string_view picture = {}, std::string_view hint = {}) {
  return Labelled(d, col, row, label, N, shown, dtString, picture, &field, sizeof field, hint);
}

// Moves the controls inserted since `mark` onto a page.
void MoveToPage(TDialogQIR& d, QWidget* page, std::size_t mark) {
  // Every control is built on the dialog itself and moved onto a tab page afterwards. Only the
  // dialog's direct children inserted after `mark` are moved, so controls of earlier sections and
  // child widgets stay where they are.
  const auto& all = d.Components();
  for (std::size_t i = mark; i < all.size(); ++i) {
    QWidget* w = all[i];
    if (!w || w->parentWidget() != &d) continue;
    const QRect g = w->geometry();
    const bool hidden = w->isHidden();
    // Reparenting hides a widget in Qt, so the geometry is restored and the widget shown again,
    // unless it was hidden before.
    w->setParent(page);
    w->setGeometry(g);
    if (!hidden) w->show();
  }
}

// A label of two lines in the room of one row and a half, from its row's top.
void TwoLines(TLabelQIR* label, std::string_view second) {
  label->setText(label->text() + "\n" + QStr(second));
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The label is raised by 2 pixels and given one and a half rows of height, so both lines fit
  // without taking a full second row.
  label->setGeometry(label->x(), label->y() - 2, label->width(), kGridRow * 3 / 2);
}

void SetVisibleEnabled(QWidget* w, bool on) {
  if (!w) return;
  w->setVisible(on);
  w->setEnabled(on);
}

// Help routines get the field's data as void*; document-kind fields hold 16-bit words.
std::uint16_t& WordOf(void* data) { return *static_cast<std::uint16_t*>(data); }

}  // namespace

TDialogVA::TDialogVA(TOwnAddressFile& file, bool isNew)
    : TDialogQIR(nullptr), File(file), IsNew(isNew), TaxOffices(file.TaxOffices), Work(file.Buffer) {
  const std::string_view title =
      TaxOffices ? " Číselník finančních úřadů"_w : std::string_view(" Číselník vlastních adres"_w);
  Setup(0, 0, 0, 0, title, "");
  setWindowTitle(QStr(UpperStrCz(title) + (isNew ? " - pořízení"_w : std::string_view(" - oprava"))));
  const bool own = !TaxOffices;

  Pages = new QTabWidget(this);
  Pages->setObjectName(QStringLiteral("PageControl"));
  Pages->setGeometry(5, 5, width() - 10, height() - 60);
  Pages->setFocusPolicy(Qt::NoFocus);
  auto page = [this](const char* name, std::string_view caption) {
    auto* w = new QWidget;
    w->setObjectName(QString::fromLatin1(name));
    Pages->addTab(w, QStr(caption));
    return w;
  };
  QWidget* addressPage = page("PageAdresa", TaxOffices ? "      Název a adresa finančního úřadu  "_w
                                                       : std::string_view("      Název firmy, adresa  "_w));
  QWidget* bankPage = page("PageBanka", "  Bankovní spojení  "_w);
  QWidget* mailPage = page("PageEMail", "  Poznámky, E-mail  "_w);

  // ---- name and address
  std::size_t mark = Components().size();
  NameField = Text(*this, 4, 2, "Název     "_w, Work.NAZ_FIRM[0], 30);
  Text(*this, 4, 3, "          ", Work.NAZ_FIRM[1], 30);
  Text(*this, 4, 4, "          ", Work.NAZ_FIRM[2], 30);
  Text(*this, 4, 5, "Adresa    ", Work.ADR_FIRM, 30);
  Text(*this, 4, 6, "PSČ, město"_w, Work.PSC_FIRM, 6);
  Text(*this, 21, 6, "", Work.MESTO_FIRM, 23);
  StateField = Text(*this, 4, 7, "Stát      "_w, Work.STAT_FIRM, 30);
  StateField->setObjectName(QStringLiteral("STAT"));
  // The state picker starts from what was typed, so ControlsToData runs first. A choice also sets
  // the EU code when that field exists, and fills an empty DIČ with that code.
  StateField->SetHandler(hkHelp, tHelpRoutine([this](void*, void*) {
                           ControlsToData();
                           TStateRecord state{};
                           if (!SelectStateByName(Work.STAT_FIRM, &state)) return false;
                           Work.STAT_FIRM = state.Nazev;
                           if (EuCodeField) Work.STAT_ZKRATKA = state.ZkratkaDoDIC;
                           if (DicField && TrimStr(Work.DIC_FIRM).empty()) Work.DIC_FIRM = Work.STAT_ZKRATKA;
                           DataToControls();
                           return true;
                         }));
  // Own addresses have the region row at 8, so the classification and tax-number rows start one
  // row lower than they do for tax offices.
  const std::uint16_t n = own ? 8 : 7;
  if (own) {
    const std::string euHint = EuStateHint();
    // The EU-code picker sets both the state name and the code from the chosen state, and fills an
    // empty DIČ with the code, as the state picker does.
    EuCodeField = Text(*this, 47, 7, "Kód státu v rámci EU"_w, Work.STAT_ZKRATKA, 0, "/C", euHint);
    EuCodeField->setObjectName(QStringLiteral("STAT_ZKRATKA"));
    EuCodeField->SetHandler(hkHelp, tHelpRoutine([this](void*, void*) {
                              ControlsToData();
                              TStateRecord state{};
                              if (!SelectStateByCode(Work.STAT_ZKRATKA, &state)) return false;
                              Work.STAT_FIRM = state.Nazev;
                              Work.STAT_ZKRATKA = state.ZkratkaDoDIC;
                              if (TrimStr(Work.DIC_FIRM).empty()) Work.DIC_FIRM = Work.STAT_ZKRATKA;
                              DataToControls();
                              return true;
                            }));
    const std::string regionHint = RegionHint();
    Text(*this, 4, 8, "Kraj ČR   "_w, Work.KRAJ, 0, "/C", regionHint);
  }
  // The classification is the field the duplicate check in ExecuteDone focuses.
  CodeField = Text(*this, 4, static_cast<std::uint16_t>(n + 2), "Zatřídění "_w, Work.MATCH_CODE, 0, "/C");
  if (own) {
    IcoField =
        FieldAt(*this, 4, 14, n + 3, "IČO         "_w, 10, 0, dtString, "/C", &Work.ICO, sizeof Work.ICO);
    DicField = Text(*this, 4, n + 4, "DIČ       "_w, Work.DIC_FIRM, 0, "/C");
    FieldAt(*this, 4, 14, n + 5, "Skupinové"_w, 15, 0, dtString, "/C", &Work.SKUP_DIC_FIRM,
            sizeof Work.SKUP_DIC_FIRM);
    // The "Skupinové" label just inserted becomes two lines, "Skupinové" over "DIČ", beside the
    // group tax-number field.
    TwoLines(LastLabel, "DIČ"_w);
    InsertLabel(44, n + 2, "Zápis v obchodním rejstříku"_w, "");
    InsertLabel(65, n + 2, "nebo jiné evidenci"_w, "");
    Text(*this, 44, n + 3, "", Work.OBCH_REJ1, 30, {}, "zápis do obchodního rejstříku"_w);
    Text(*this, 44, n + 4, "", Work.OBCH_REJ2, 30, {}, "zápis do obchodního rejstříku"_w);
    Labelled(*this, 44, n + 5, "Datum zápisu do OR   "_w, 10, 0, dtDate, "", &Work.OBCH_REJ_DATUM,
             sizeof Work.OBCH_REJ_DATUM);
  }
  MoveToPage(*this, addressPage, mark);

  // ---- bank connection
  mark = Components().size();
  // Each bank-page field starts at column 26, whatever the length of its label.
  constexpr std::uint16_t kField = 26;
  BankNameField = FieldAt(*this, 4, kField, 2, "Bankovní ústav  "_w, 50, 50, dtString, "", &Work.NAZ_UST,
                          sizeof Work.NAZ_UST);
  // The pickers by bank name, bank code and SWIFT all end in TakeBank, which sets the code, the
  // name and the SWIFT together.
  BankNameField->SetHandler(hkHelp, tHelpRoutine([this](void*, void*) {
                              ControlsToData();
                              TBankRecord bank{};
                              if (!SelectBankByName(Work.NAZ_UST, &bank)) return false;
                              TakeBank(bank);
                              return true;
                            }));
  FieldAt(*this, 4, kField, 3, "Pobočka  "_w, 50, 50, dtString, "", &Work.NAZ_POBOC, sizeof Work.NAZ_POBOC);
  FieldAt(*this, 4, kField, 4, "Bankovní spojení  "_w, 18, 18, dtString, "/C", &Work.BS, sizeof Work.BS);
  const std::string codes = BankCodeListText();
  // The bank code field sits at column 46, directly behind the "/" at 45, next to the 18-character
  // account number, in the same order as the rows show them.
  BankCodeField =
      FieldAt(*this, 45, 46, 4, "/", 4, 0, dtWord, "/Z", &Work.ZVL_DISP, sizeof Work.ZVL_DISP, codes);
  BankCodeField->SetHandler(hkHelp, tHelpRoutine([this](void*, void*) {
                              ControlsToData();
                              TBankRecord bank{};
                              if (!SelectBankByCode(Work.ZVL_DISP, &bank)) return false;
                              TakeBank(bank);
                              return true;
                            }));
  FieldAt(*this, 4, kField, 5, "IBAN", 42, 42, dtString, "/C", &Work.IBAN, sizeof Work.IBAN,
          "International Bank Account Number");
  SwiftField = FieldAt(*this, 4, kField, 6, "SWIFT", 30, 30, dtString, "/C", &Work.SWIFT, sizeof Work.SWIFT);
  SwiftField->SetHandler(hkHelp, tHelpRoutine([this](void*, void*) {
                           ControlsToData();
                           TBankRecord bank{};
                           if (!SelectBankBySwift(Work.SWIFT, &bank)) return false;
                           TakeBank(bank);
                           return true;
                         }));
  FieldAt(*this, 4, kField, 7, "Specifický symbol   "_w, 10, 10, dtString, "/C", &Work.SPEC_SYM,
          sizeof Work.SPEC_SYM);
  Text(*this, 45, 7, "IČO banky    "_w, Work.ICO_BANKA, 0, "/C");
  if (own) {
    FieldAt(*this, 4, kField, 9, "Počáteční zůstatek na účtu  "_w, 14, 2, dtReal, "",
            &Work.POCATECNI_STAV_UCTU, sizeof Work.POCATECNI_STAV_UCTU);
    InsertLabel(45, 9, "Účet veden v "_w, "");
    // Combo index 0 stands for the national currency, and any index above 0 is a foreign currency.
    // An index past the list's end falls back to 0.
    CurrencyIndex = CheckForeignCurrency(Work.MENA);
    InsertComboBox(nullptr, nullptr, 58, 9, 6, BuildCurrencyList(TrimStr(NationalCurrencyCode)),
                   &CurrencyIndex, sizeof CurrencyIndex, "");
    CurrencyCombo = LastComboBox;
    if (CurrencyIndex >= CurrencyCombo->count()) CurrencyIndex = 0;
    CurrencyCombo->setCurrentIndex(CurrencyIndex);

    constexpr std::uint16_t r = 10;
    // The bank-account pair (`first`) restricts the chart-of-accounts picker to the foreign
    // currency chosen in the combo. The national-equivalent pair passes no currency. The chart is
    // closed afterwards only when this call opened it.
    const auto accountHelp = [this](bool first) {
      return tHelpRoutine([this, first](void* data, void*) {
        auto& pair = *static_cast<tAccountPair*>(data);
        Str currency;
        if (first && CurrencyCombo && CurrencyCombo->currentIndex() > 0)
          currency = TrimStr(TextOf(CurrencyCombo->currentText()));
        const bool opened = OpenChartOfAccounts();
        const bool chosen = SelectAccountForCurrency(pair.Su, pair.Ae, currency);
        if (opened) CloseChartOfAccounts();
        return chosen;
      });
    };
    InsertLabel(4, r + 1, "SÚ / AE"_w, "");
    CurrencyLabel = PlainLabel(*this, 21, r + 1, 8);
    InsertSUAE(*this, nullptr, dtWord, 30, r + 1, "/Z", &Work.SE_UCTU_BANKA, "", "", 34, r + 1, "/Z",
               &Work.AE_UCTU_BANKA, "", "", accountHelp(true));
    // InsertSUAE leaves its two new fields in TDialogQIR::SuField and AeField. They are read right
    // after each call because the next call replaces them.
    AccountSu = TDialogQIR::SuField;
    AccountAe = TDialogQIR::AeField;
    NationalLabel =
        PlainLabel(*this, 21, r + 2, 8, "[ " + std::string(TrimStr(NationalCurrencyCode).view()) + " ]");
    InsertSUAE(*this, nullptr, dtWord, 30, r + 2, "/Z", &Work.SE_UCTU_BANKA_KC, "", "", 34, r + 2, "/Z",
               &Work.AE_UCTU_BANKA_KC, "", "", accountHelp(false));
    NationalSu = TDialogQIR::SuField;
    NationalAe = TDialogQIR::AeField;
    InsertCheckBox(nullptr, nullptr, 4, r + 3, 43, reinterpret_cast<bool*>(&Work.GENERUJ_PODROZVAHU_221),
                   "Generovat podrozvahovou evidenci účtu banky po detailech"_w,
                   HintLines({"Pokud je hrazena faktura vystavená v cizí měně, "_w,
                              "bude ke každé úhradě automaticky generována "_w,
                              "podrozvahová evidence banky na protistraně úhrady"_w}));
    OffBalance = LastCheckBox;
    // Document kinds are edited as signed numbers by DocumentKindFieldHelp, and the chosen value
    // is stored back as the field's word only when a choice was made.
    const auto kindHelp = tHelpRoutine([](void* data, void*) {
      auto kind = static_cast<std::int16_t>(WordOf(data));
      if (!DocumentKindFieldHelp(kind)) return false;
      WordOf(data) = static_cast<std::uint16_t>(kind);
      return true;
    });
    Labelled(*this, 45, r + 1, "Druh dokladu "_w, 4, 0, dtWord, "", &Work.DRUH_DOK_UCTU_BANKA,
             sizeof Work.DRUH_DOK_UCTU_BANKA)
        ->SetHandler(hkHelp, kindHelp);
    InsertLabel(65, r + 1, "pro banku", "");
    const std::string kindHint = HintLines({"Pokud je hrazena faktura vystavená v jiné cizí měně, "_w,
                                            "než je měna na účetním dokladu, který nese úhradu, "_w,
                                            "program automaticky generuje podrozvahovou evidenci "_w,
                                            "úhrady v měně faktury na jiný účetní doklad. "_w,
                                            "Zde definujete jeho číselnou řadu !"_w});
    // The same help serves the second document kind, used for the off-balance entries of payments
    // in a foreign currency.
    Labelled(*this, 45, r + 2, "Druh dokladu "_w, 4, 0, dtWord, "", &Work.DRUH_DOK_PODROZVAHY_UHRAD,
             sizeof Work.DRUH_DOK_PODROZVAHY_UHRAD, kindHint)
        ->SetHandler(hkHelp, kindHelp);
    // Two columns further right than the fields above: the check box caption ends there.
    TwoLines(PlainLabel(*this, 47, r + 3, 32, "pro doklady s podrozvahovou evidencí "_w),
             "úhrad v jiné cizí měně"_w);
    // CurrencyChanged is attached both to the combo's own change hook and to Qt's index signal. It
    // only derives visibility and the label text from the combo's current index, so running it
    // from both hooks gives the same result.
    CurrencyCombo->OnChange = [this](TComboBoxQIR&) { CurrencyChanged(); };
    connect(CurrencyCombo, &QComboBox::currentIndexChanged, this, [this] { CurrencyChanged(); });
  }
  MoveToPage(*this, bankPage, mark);

  // ---- notes and e-mail
  mark = Components().size();
  InsertLabel(4, 2, "Poznámky"_w, "");
  // Notes 0 to 2 go in the left column and notes 3 to 5 in the right, on rows 3 to 5.
  for (int i = 0; i < 6; ++i)
    Text(*this, static_cast<std::uint16_t>(i < 3 ? 4 : 41), static_cast<std::uint16_t>(3 + i % 3), "",
         Work.POZN[i]);
  InsertLabel(4, 7, "Adresát"_w, "");
  InsertLabel(36, 7, "E-mail", "");
  for (int i = 0; i < 5; ++i) {
    const auto row = static_cast<std::uint16_t>(8 + i);
    Text(*this, 4, row, "", Work.E_MAIL[i].KOMU);
    Text(*this, 36, row, "", Work.E_MAIL[i].ADRESA, 40);
  }
  InsertLabel(4, 13, "\"World Wide Web\"", "");
  Text(*this, 20, 13, "", Work.WWW, 40);
  MoveToPage(*this, mailPage, mark);

  // ---- buttons
  InsertButtons(0, 15, "", "uložení adresy do souboru"_w, 0, 15, "", "odchod bez uložení změn"_w);
  if (ConfirmButton && BackButton) {
    // The print button is placed midway between the OK and back buttons, with OK's size.
    const int middle = (ConfirmButton->geometry().right() + BackButton->x()) / 2;
    InsertButton(1, 15, 0, 0, "O.K.", "uložení adresy do souboru a následný tisk <F4>"_w);
    PrintButton = LastButton;
    PrintButton->setObjectName(QStringLiteral("PrintButton"));
    PrintButton->setGeometry(middle - ConfirmButton->width() / 2, ConfirmButton->y(), ConfirmButton->width(),
                             ConfirmButton->height());
    SetPicture(*PrintButton, tPicture::Print);
    // Printing starts from OK, so ExecuteDone validates the data as for a plain OK. A refusal
    // there clears PrintRequested again.
    PrintButton->OnClick = [this](TButtonQIR&) {
      PrintRequested = true;
      if (ConfirmButton) ConfirmButton->click();
    };
  }
  const auto squareButton = [this](const char* name, const QPixmap& glyph, std::string_view hint, int left,
                                   std::function<void()> action) {
    InsertButton(1, 15, 0, 0, "", hint);
    TButtonQIR* b = LastButton;
    b->setObjectName(QString::fromLatin1(name));
    // The buttons are square, with the side taken from the OK button's height or 25 pixels when
    // there is no OK button. They are anchored to the bottom-left so that resizing keeps them in
    // place.
    const int side = ConfirmButton ? ConfirmButton->height() : 25;
    b->setGeometry(left, ConfirmButton ? ConfirmButton->y() : 15 * kGridRow, side, side);
    b->setIcon(QIcon(glyph));
    b->OnClick = [action](TButtonQIR&) { action(); };
    SetAnchors(b, akLeft | akBottom);
    return b;
  };
  int left = 8;
  // The ARES and VAT-register buttons exist only for own addresses, each unless its configuration
  // switch turns it off. The VAT button moves right when the ARES button is present.
  if (own && !ConfigSwitches.AresCompanyDataOff) {
    AresButton = squareButton(
        "AresButton", GetAresGlyph(),
        HintLines({"předplnění evidenčních údajů organizace z Obchodního rejstříku ARES"_w, "podle IČO"_w}),
        left, [this] { FillFromAres(); });
    left += AresButton->width() + 4;
  }
  if (own && !ConfigSwitches.UnreliablePayerCheckOff)
    VatButton = squareButton(
        "VatButton", GetCzFlagGlyph(),
        HintLines({"ověření NESPOLEHLIVOSTI PLÁTCE DPH"_w, "(viz. Novela zákona 235/2004 Sb. o DPH §106a)"_w,
                   "a informace o zveřejněných účtech v Registru plátců DPH"_w, "podle DIČ"_w}),
        left, [this] { CheckVatRegister(); });

  // Sets the visibility of the national-equivalent fields for the loaded currency before the data
  // is shown. For tax offices there is no combo and this does nothing.
  CurrencyChanged();
  DataToControls();
  Pages->setCurrentIndex(0);
  SetFocusControl(NameField);
}

TDialogVA::~TDialogVA() = default;

void TDialogVA::CurrencyChanged() {
  if (!CurrencyCombo) return;
  // currentIndex is -1 for an empty combo, so the index is clamped to 0 (national currency).
  CurrencyIndex = std::max(0, CurrencyCombo->currentIndex());
  const bool foreign = CurrencyIndex > 0;
  // The national-equivalent account, its label and the off-balance check box are shown and enabled
  // only for a foreign-currency account.
  for (TPrvek* f : {NationalSu, NationalAe})
    if (f) {
      f->SetOption(foEnabled, foreign);
      f->SetOption(foVisible, foreign);
    }
  SetVisibleEnabled(NationalLabel, foreign);
  SetVisibleEnabled(OffBalance, foreign);
  if (CurrencyLabel)
    CurrencyLabel->setText(
        QStr("[ " + std::string(TrimStr(TextOf(CurrencyCombo->currentText())).view()) + " ]"));
}

void TDialogVA::TakeBank(const TBankRecord& bank) {
  // Overwrites the code, name and SWIFT even when they were filled. This differs from
  // BankCodeLeft, which only fills empty fields.
  Work.ZVL_DISP = bank.KOD;
  Work.NAZ_UST = bank.NAZEV;
  Work.SWIFT = bank.SWIFT;
  DataToControls();
}

void TDialogVA::StateLeft(bool byCode) {
  ControlsToData();
  TStateRecord state{};
  // By code, the state name is looked up from the EU code. By name, the EU code is taken when the
  // state has one and the field exists. Either way an empty DIČ then takes the EU code, so a state
  // coded SK leaves DIČ "SK" to be completed.
  if (byCode) {
    if (!TrimStr(Work.STAT_ZKRATKA).empty() && GetStateByCode(Work.STAT_ZKRATKA, state))
      Work.STAT_FIRM = state.Nazev;
  } else if (!TrimStr(Work.STAT_FIRM).empty() && GetStateByName(TrimStr(Work.STAT_FIRM), state) &&
             !TrimStr(state.ZkratkaDoDIC).empty() && EuCodeField) {
    Work.STAT_ZKRATKA = state.ZkratkaDoDIC;
  }
  if (DicField && TrimStr(Work.DIC_FIRM).empty()) Work.DIC_FIRM = Work.STAT_ZKRATKA;
  DataToControls();
}

void TDialogVA::BankCodeLeft() {
  ControlsToData();
  // A bank code leaves nothing to fill when both the bank name and the SWIFT are present, so no
  // lookup is made.
  if (!TrimStr(Work.NAZ_UST).empty() && !TrimStr(Work.SWIFT).empty()) return;
  TBankRecord bank{};
  if (!GetBank(Work.ZVL_DISP, bank)) return;
  // Filled fields are never overwritten.
  if (TrimStr(Work.NAZ_UST).empty()) Work.NAZ_UST = bank.NAZEV;
  if (TrimStr(Work.SWIFT).empty()) Work.SWIFT = bank.SWIFT;
  DataToControls();
}

void TDialogVA::FocusPassing(QWidget* from, QWidget* to) {
  // These lookups run when focus leaves the state, EU-code and bank-code fields, whichever control
  // takes it.
  if (!from) return;
  if (from == EuCodeField)
    StateLeft(true);
  else if (from == StateField)
    StateLeft(false);
  else if (from == BankCodeField)
    BankCodeLeft();
}

void TDialogVA::KeyDownHook(QObject*, int& key, Qt::KeyboardModifiers shift) {
  // A plain F4 works like the print button. The key is zeroed so that no other handler sees it.
  if (key == vkF4 && shift == Qt::NoModifier) {
    key = 0;
    PrintRequested = true;
    if (ConfirmButton) ConfirmButton->click();
    return;
  }
  // PgUp and PgDn switch pages. When the switch changes nothing, the key is left for other
  // handlers.
  if (!Pages || (key != vkNext && key != vkPrior)) return;
  const int before = Pages->currentIndex();
  PageControlHotKey(*Pages, key, shift);
  if (Pages->currentIndex() == before) return;
  key = 0;
  // The focus goes to the first control of the page shown.
  for (QWidget* w : Pages->currentWidget()->findChildren<QWidget*>())
    if (IsUsableControl(w)) {
      w->setFocus(Qt::OtherFocusReason);
      SyncFocus();
      break;
    }
}

// Page 1 is the bank page; the focus moves to the given field without firing its focus-leave
// lookups.
void TDialogVA::ShowBankPage(TPrvek* focus) {
  Pages->setCurrentIndex(1);
  if (focus) RefocusQuietly(focus);
}

bool TDialogVA::ExecuteDone() {
  // Leaving without OK skips every check and drops a pending print request.
  if (LastModalResult != mrOk) {
    PrintRequested = false;
    return true;
  }
  ControlsToData();
  // A refusal keeps the dialog open, shows the page of the failing field and focuses that field.
  const auto refuse = [this](std::string_view text, TPrvek* focus, int page) {
    ShowErrorMessage(text);
    PrintRequested = false;
    Pages->setCurrentIndex(page);
    if (focus) RefocusQuietly(focus);
    return false;
  };
  // Work is compared against File.Buffer, the record as it was loaded, so an edit keeping its own
  // classification is not treated as a duplicate.
  if (File.FindDuplicateKey(IsNew, &File.Buffer, &Work) != 0) return refuse(DuplicateMessage(), CodeField, 0);
  // The currency is written into Work before the account checks, so they compare against the newly
  // chosen currency. The national currency clears both MENA and the off-balance flag.
  if (CurrencyCombo && CurrencyCombo->currentIndex() > 0) {
    Work.MENA = TrimStr(TextOf(CurrencyCombo->currentText())).view().substr(0, 3);
  } else {
    Work.MENA.clear();
    Work.GENERUJ_PODROZVAHU_221 = false;
  }
  if (!TaxOffices) {
    const auto missing = [](std::uint16_t su, std::uint16_t ae) {
      return MessageLines(
          {std::string("Účet "_w) + std::string(WordToStrZ(su, 3).view()) + " " +
               std::string(WordToStrZ(ae, 3).view()) + std::string(" není v účetním rozvrhu. "_w),
           "", "Prosím doplňte účetní rozvrh."_w, "<F7>účetní rozvrh"_w, "<Ins>přidání věty"_w});
    };
    tVetaRozvrh account{};
    // A bank ledger account is optional. When one is set it must exist in the chart, or have
    // analytics there, and carry the same currency as the bank account.
    if (Work.SE_UCTU_BANKA != 0 || Work.AE_UCTU_BANKA != 0) {
      const int found = GetAccount(Work.SE_UCTU_BANKA, Work.AE_UCTU_BANKA, account);
      if (found != kAccountFound && found != kAccountHasAnalytics)
        return refuse(missing(Work.SE_UCTU_BANKA, Work.AE_UCTU_BANKA), AccountSu, 1);
      if (!SameCurrencyCode(account.MENA, Work.MENA))
        return refuse(
            MessageLines({"Nesoulad mezi měnou definovanou účtem u bankovního ústavu a měnou vybraného "
                          "účtu (SÚ, AE) dle účetního rozvrhu."_w,
                          "", "Prosím opravte."_w}),
            AccountSu, 1);
    }
    // A national-currency account has no national equivalent, so that pair is cleared. For a
    // foreign account the pair is optional, but when set it must exist and must not be kept in a
    // foreign currency.
    if (Work.MENA.empty()) {
      Work.SE_UCTU_BANKA_KC = 0;
      Work.AE_UCTU_BANKA_KC = 0;
    } else if (Work.SE_UCTU_BANKA_KC != 0 || Work.AE_UCTU_BANKA_KC != 0) {
      const int found = GetAccount(Work.SE_UCTU_BANKA_KC, Work.AE_UCTU_BANKA_KC, account);
      if (found != kAccountFound && found != kAccountHasAnalytics)
        return refuse(missing(Work.SE_UCTU_BANKA_KC, Work.AE_UCTU_BANKA_KC), NationalSu, 1);
      if (IsForeignCurrency(account.MENA))
        return refuse(
            MessageLines({"Účet (SÚ, AE) pro zaúčtování korunového ekvivalentu je dle účetního rozvrhu "
                          "evidován v jiné než národní měně."_w,
                          "", "Prosím opravte."_w}),
            NationalSu, 1);
    }
  }
  // Reached only when every check passed; the caller stores File.Buffer.
  File.Buffer = Work;
  return true;
}

void TDialogVA::FillFromAres() {
  ControlsToData();
  const Str dic = TrimStr(Work.DIC_FIRM);
  // With no IČO but a Czech DIČ, the user is offered the digits after "CZ" as IČO; DIČ
  // "CZ12345678" offers 12345678.
  if (TrimStr(Work.ICO).empty() && dic.view().starts_with("CZ") && dic.size() > 2) {
    const Str ico = dic.view().substr(2, 10);
    if (AskDecision(MessageLines({"Dohledat partnera s IČO"_w, ico}), {"ANO", "<Esc>zpět"_w}, 1) == 1) {
      Work.ICO = ico;
      DataToControls();
    }
  }
  TAresCompanyRecord company{};
  if (!LookUpAresByIco(TrimStr(Work.ICO), company)) return;
  // A company the register does not know (the user was told) changes nothing.
  if (TrimStr(company.Nazev[0]).empty() && TrimStr(company.DIC).empty()) return;
  // A company found in the register replaces the DIČ, the three name lines, the address, town,
  // postcode, state and state code, whatever they held.
  Work.DIC_FIRM = company.DIC;
  for (int i = 0; i < 3; ++i) Work.NAZ_FIRM[i] = company.Nazev[i];
  Work.ADR_FIRM = company.Ulice;
  Work.MESTO_FIRM = company.Mesto;
  Work.PSC_FIRM = company.PSC;
  Work.STAT_FIRM = company.StatNazev;
  Work.STAT_ZKRATKA = company.StatKod;
  DataToControls();
}

void TDialogVA::CheckVatRegister() {
  ControlsToData();
  const Str ico = TrimStr(Work.ICO);
  // With no DIČ but an IČO, the user is offered "CZ" followed by the IČO as the DIČ to check.
  if (TrimStr(Work.DIC_FIRM).empty() && !ico.empty()) {
    if (AskDecision(MessageLines({"Ověřit plátce s DIČ"_w, "CZ" + std::string(ico.view())}),
                    {"ANO", "<Esc>zpět"_w}, 1) == 1) {
      Work.DIC_FIRM = "CZ" + std::string(ico.view());
      DataToControls();
    }
  }
  if (!CheckUnreliablePayer(TrimStr(Work.DIC_FIRM), true)) return;
  const Str name = TrimStr(Str(Work.NAZ_FIRM[0]) + " " + Str(Work.NAZ_FIRM[1]) + " " + Str(Work.NAZ_FIRM[2]));
  TUnreliablePayerRecord payer{};
  bool chosen = false, notes = false;
  // Continues only when the result window reports an account chosen by the user.
  if (!ShowUnreliablePayerResult(TrimStr(Work.DIC_FIRM), name, true, false, payer, chosen, notes) || !chosen)
    return;
  const Str number = TrimStr(payer.AccountNumber);
  const Str prefix = TrimStr(payer.Prefix);
  const Str iban = TrimStr(payer.NonStandardAccount);
  if (number.empty() && iban.empty() && prefix.empty()) return;
  ControlsToData();
  Pages->setCurrentIndex(1);
  // The account must fit the 18 characters of the bank connection whole: a
  // prefix moved elsewhere would end in the specific symbol of payments.
  const Str account = prefix.empty() ? number : prefix + "-" + number;
  if (account.size() > 18) {
    ShowErrorMessage(MessageLines({std::string("Zveřejněný účet "_w) + std::string(account.view()),
                                   "se nevejde do 18 znaků bankovního spojení."_w, "",
                                   "Účet nebude zapsán, bankovní spojení zůstává beze změny."_w}));
    return;
  }
  const bool filled = !TrimStr(Work.NAZ_UST).empty() || !TrimStr(Work.BS).empty() ||
                      !TrimStr(Work.SPEC_SYM).empty() || !TrimStr(Work.IBAN).empty() ||
                      !TrimStr(Work.SWIFT).empty();
  // Replacing an account the user already filled needs consent, because every bank field is
  // cleared before the new one is written.
  if (filled &&
      AskDecision(MessageLines({"Při zápisu zvoleného účtu budou smazány všechny údaje "_w,
                                "původního bankovního spojení"_w, "(název banky, IBAN, SWIFT atd.)!"_w}),
                  {"ANO, pokračovat"_w, "<Esc>účet nezapisovat"_w}, 1) != 1)
    return;
  Work.ZVL_DISP = 0;
  Work.BS.clear();
  Work.SPEC_SYM.clear();
  Work.IBAN.clear();
  Work.SWIFT.clear();
  Work.NAZ_UST.clear();
  Work.NAZ_POBOC.clear();
  // The bank code comes from the register's text; the bank name and SWIFT are filled from the bank
  // list only when that code is found there.
  Work.ZVL_DISP = static_cast<std::uint16_t>(StrToLongInt(TrimStr(payer.BankCode)));
  Work.BS = account;
  Work.IBAN = iban;
  TBankRecord bank{};
  if (GetBank(Work.ZVL_DISP, bank)) {
    Work.NAZ_UST = bank.NAZEV;
    Work.SWIFT = bank.SWIFT;
  }
  DataToControls();
}

bool RunOwnAddressDialog(TOwnAddressFile& file, bool isNew, bool& print) {
  // The print request is reported only for a dialog closed with OK; Execute returning false means
  // it was left.
  print = false;
  TDialogVA dialog(file, isNew);
  if (!dialog.Execute()) return false;
  print = dialog.PrintRequested;
  return true;
}

}  // namespace qir
