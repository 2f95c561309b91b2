/*
 * Keeps the PAP transaction-code list on the generic code-list frame: kPapCodeList describes the
 * file, its columns and its dialog, and one function-static shared instance serves both the
 * lookups and the maintenance window. The maintenance class overrides the row commands so that
 * edits and deletions run under a record lock, and its edit dialog adds the partner check boxes.
 * The generation asks for a file, locks the whole list, then ReplacePapCodes deletes every record
 * and adds the parsed lines in one change while a progress bar steps. InstallPapCodes hands the
 * editor and the start-up flag loading to the main window's commands.
 */
#include "documents/PapCodes.h"

#include <QListWidget>
#include <QPushButton>
#include <cerrno>
#include <string>

#include "base/Numbers.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "codelists/ImportLines.h"
#include "records/Engine.h"
#include "records/Files.h"
#include "records/Paths.h"
#include "shell/BANKA.h"
#include "shell/InstallFiles.h"
#include "ui/Bmp.h"
#include "ui/DialogControls.h"
#include "ui/Keys.h"
#include "ui/Progress.h"
#include "ui/Prvek.h"
#include "ui/Screen.h"

namespace qir {
namespace {

constexpr std::string_view kRightsName = "UKod";
constexpr std::string_view kPickerCaption =
    " Vyberte z číselníku kódů transakce pro PAP (pomocný analytický přehled)"_w;

constexpr tDialogField kFields[] = {
    {.Row = 2, .Label = "Kód transakce"_w, .Field = "Kod", .Max = 3, .Picture = "/C"},
    {.Row = 4, .Label = "Název "_w, .Field = "Nazev", .Max = 100, .Width = 69},
};

// A function-local static, so the shared file is built on first use rather than in
// static-initialization order.
tSharedCodeListFile& Shared() {
  static tSharedCodeListFile shared(kPapCodeList);
  return shared;
}

const Str& Header() {
  // Also a function-local static, because kPapCodeList's initializer calls Header() during static
  // initialization of this file.
  static const Str header = PadRight(" Kód a název transakce "_w, 105);
  return header;
}

bool* AsBool(tBoolean& b) { return reinterpret_cast<bool*>(&b); }

// Field n (1-based) of a TAB-separated line, trimmed; empty when missing.
std::string_view TabField(std::string_view line, int n) {
  // Skips n-1 TAB-separated fields. For example, "A\tB\tC" with n=2 drops "A\t" and returns "B". A
  // line with fewer fields returns empty.
  for (int i = 1; i < n; ++i) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return {};
    line.remove_prefix(tab + 1);
  }
  return TrimView(line.substr(0, line.find('\t')));
}

// Deletes every record, the first in key 1 again and again. False when one
// cannot be deleted (another user holds it).
bool DeleteAllRecords(tSoubor& file) {
  // Clearing key 1 each round restarts the walk, so NextKey always yields the first record still
  // stored. The loop ends only when UsedRecs reaches zero or a step fails.
  while (file.UsedRecs() > 0) {
    file.ClearKey(1);
    std::int32_t recNo = 0;
    Str key;
    if (!file.NextKey(1, recNo, key) || !file.DeleteRec(recNo)) return false;
  }
  return true;
}

}  // namespace

// The record layout and size both come from TPapCodeRecord, so the frame reads and writes whole
// records of that type.
const tCodeListDef kPapCodeList{
    .FileCode = "UKod",
    .Fields = FieldsOf<TPapCodeRecord>(),
    .RecordSize = sizeof(TPapCodeRecord),
    .RightsName = kRightsName,
    .SortTitles = {"tříděno dle kódu transakce"_w, "tříděno dle názvu kódu transakce"_w},
    .Header = Header(),
    .DialogCaption = "PAP (pomocný analytický přehled) - KÓDY TRANSAKCE"_w,
    .DialogCols = 82,
    .DialogRows = 7,
    .DialogFields = kFields,
    .ButtonRow = 6,
    .ConfirmHint = "Uložení změn do souboru."_w,
    .BackHint = "Odchod bez uložení změn."_w,
    .DuplicateInDialog = "Pokoušíte se zadat již existující číslo kód transakce."_w,
    .DuplicateOnEdit = "Nelze zadat již existující kód transakce."_w,
    .StatusText = "ČÍSELNÍKY - Číselník kódů transakce pro PAP (pomocný analytický přehled)"_w,
    .EditorCaption = " Aktualizace číselníku kódů transakce pro PAP (pomocný analytický přehled)"_w,
    .EditorWidth = 0,
};

// ---------------------------------------------------------------------------
// The file and the lookups

void OpenPapCodes() { Shared().Open(2); }
void ClosePapCodes() { Shared().Close(); }
TPapCodeFile* PapCodesFile() { return Shared().File(); }

bool ReadPapCode(std::string_view code, TPapCodeRecord& record) {
  // Cleared first, so every false return leaves an empty record.
  record = TPapCodeRecord{};
  // Uses the shared instance when it is open; otherwise the file is opened for this call alone.
  tSharedFileUse use(Shared(), 2);
  tCodeListFile* file = use.File();
  if (!file) return false;
  TPapCodeRecord r{};
  r.Kod = code;
  if (!ReadByKey(*file, 1, &r)) return false;
  record = r;
  return true;
}

bool PapCodeNeedsTwoPartners(const TPapCodeRecord& record) {
  // An empty FILLER_STR counts as '0'. "1" to "9" give true, while "0", a letter or a blank give
  // false.
  const char c = record.FILLER_STR.empty() ? '0' : record.FILLER_STR[0];
  return c >= '1' && c <= '9';
}

Str PapCodeText(const TPapCodeRecord& r) {
  // For code "A1", PARTNER2 set and FILLER_STR "1", the line is " A1 " + name padded to 100 + "
  // Partner 2PT".
  return " " + PadRight(r.Kod, 3) + " " + PadRight(r.Nazev, 100) + " " +
         (r.PARTNER2 ? "Partner " : "        ") + (PapCodeNeedsTwoPartners(r) ? "2PT" : "   ");
}

// ---------------------------------------------------------------------------
// The maintenance list

tAktualizaceFilePAP_Kody::tAktualizaceFilePAP_Kody(QWidget* parent) : tCodeListOf(kPapCodeList, parent) {
  SharedFile = &Shared();
}

bool tAktualizaceFilePAP_Kody::OpenFile() {
  if (!tCodeListOf::OpenFile()) return false;
  // The generating button appears only for users above level 1 and never in the picker.
  if (UserAccessLevel > 1 && !Picking) {
    if (QPushButton* b = AddRightToolButton("", "vygenerování číselníku z textového souboru"_w,
                                            [this] { ImportPapCodes(*this); }))
      SetPicture(*b, tPicture::Generate);
  }
  return true;
}

void tAktualizaceFilePAP_Kody::FormatRecord(const void* record, Str& line) {
  line = PapCodeText(*static_cast<const TPapCodeRecord*>(record));
}

bool tAktualizaceFilePAP_Kody::ViewOnly() const { return AccessMode != kAccessFull; }

bool tAktualizaceFilePAP_Kody::EditDialog(bool insert) { return EditPapCodeDialog(*this, insert); }

// A row number of 0 or less marks an empty row, and then nothing happens.
void tAktualizaceFilePAP_Kody::ZpracujRadek(int row, Str& key, std::int32_t& recNo) {
  key.clear();
  recNo = 0;
  if (RowNumber(row) <= 0) {
    NothingDone = true;
    return;
  }
  // In the picker, only Enter chooses (returning the record number without locking). Ctrl+Enter
  // falls through to editing, and any other command does nothing.
  if (Picking && Command != cmCtrlEnter) {
    if (Command == vkReturn) {
      Current() = Row(row);
      recNo = RowNumber(row);
      return;  // chosen
    }
    NothingDone = true;
    return;
  }
  // The rights hold whatever started the edit.
  if (ViewOnly()) {
    NothingDone = true;
    return;
  }
  Current() = Row(row);
  recNo = RowNumber(row);
  key = KeyOf(CurrentRecord());
  std::int32_t locked = recNo;
  // The lock may reload the record and return another record number, so both the number and the
  // key are taken again from what was locked.
  if (!File->LockRecForEdit(locked, CurrentRecord())) return;
  recNo = locked;
  key = KeyOf(CurrentRecord());
  const TPapCodeRecord old = Current();
  bool retry = true;
  // Each time the store sets retry, the dialog reopens with the typed values. A failure without
  // retry restores the record as it was before editing.
  while (retry && EditDialog(false)) {
    if (StoreCurrentUnderLock(false, &old, Def.DuplicateOnEdit, Def.DuplicateOnEdit, retry)) {
      recNo = File->RecNo;
      key = KeyOf(CurrentRecord());
    } else if (!retry) {
      Current() = old;
    }
  }
  // Runs on every path after a successful lock, so the record lock never outlives the edit.
  File->UnLockAllRecs();
}

void tAktualizaceFilePAP_Kody::PridejVetu(Str& key, std::int32_t& recNo) {
  if (ViewOnly()) {
    NothingDone = true;
    return;
  }
  Current() = Row(CurrentRow);
  recNo = RowNumber(CurrentRow);
  key = KeyOf(CurrentRecord());
  // Alt+F7 on an existing row copies that row as a template. Any other command, or an empty row,
  // starts from a blank record.
  if (Command != cmAltF7 || recNo <= 0) Current() = TPapCodeRecord{};
  bool retry = true;
  while (retry && EditDialog(true)) {
    if (StoreCurrentUnderLock(true, &Current(), Def.DuplicateOnEdit, Def.DuplicateOnEdit, retry)) {
      recNo = File->RecNo;
      key = KeyOf(CurrentRecord());
      return;
    }
    if (!retry) Current() = Row(CurrentRow);
  }
  // When the list is empty and nothing was stored, the command counts as not done.
  if (RecordCount <= 0) NothingDone = true;
}

void tAktualizaceFilePAP_Kody::ZrusVetu(int row) {
  if (ViewOnly() || RowNumber(row) <= 0 || !ConfirmDeleteRecord()) {
    NothingDone = true;
    return;
  }
  Current() = Row(row);
  std::int32_t recNo = RowNumber(row);
  File->RecNo = recNo;
  // Takes the record lock first, then the file lock at level 2 for the deletion. When the file
  // lock fails, only the record lock is released.
  if (!File->LockRecForEdit(recNo, CurrentRecord())) return;
  if (File->Lock(2)) {
    File->DeleteByKey(CurrentRecord());
    File->UnLockAllRecs();
    File->UnLock();
  } else {
    File->UnLockAllRecs();
  }
}

bool ChoosePapCode(str3& code, TPapCodeRecord* record) {
  // The picker starts at the collation key of the code already in the field.
  return PickInto<tVyberPAP_Kod>({.Caption = kPickerCaption, .Width = 70, .StartText = CollationKey(code, 3)},
                                 code, &TPapCodeRecord::Kod, record);
}

void EditPapCodes() {
  tAktualizaceFilePAP_Kody list;
  RunCodeListEditor(list);
}

// ---------------------------------------------------------------------------
// The edit dialog

void tAktualizaceFilePAP_Kody::AddDialogControls(tCodeListDialog& dialog) {
  auto& work = *static_cast<TPapCodeRecord*>(dialog.Work);
  // The partner box writes straight into the work record. The two-partner box writes into a member
  // flag, which EditPapCodeDialog copies into FILLER_STR after confirmation.
  dialog.InsertCheckBox(nullptr, nullptr, 4, 5, 30, AsBool(work.PARTNER2), "Povinné uvedení partnera "_w, "");
  if (dialogShowsTwo_)
    dialog.InsertCheckBox(nullptr, nullptr, 36, 5, 44, &dialogTwoPartners_,
                          "Povinné uvedení dvou partnerů transakce "_w, "");
}

bool EditPapCodeDialog(tAktualizaceFilePAP_Kody& list, bool insert) {
  TPapCodeRecord work = list.Current();
  // A check box reads only 0 or 1, so any other stored non-zero value is reduced to 1 before
  // editing.
  work.PARTNER2 = static_cast<bool>(work.PARTNER2);  // a check box reads 0 or 1
  // Below level 3 the two-partner flag is neither shown nor written.
  list.dialogShowsTwo_ = UserAccessLevel >= 3 && DataInstallRecord.PAP;
  list.dialogTwoPartners_ = PapCodeNeedsTwoPartners(work);
  tCodeListDialog dialog(list, insert, &work);
  if (!dialog.Execute()) return false;
  // Written only when the box was shown, so a save below level 3 keeps the stored two-partner flag
  // unchanged.
  if (list.dialogShowsTwo_) work.FILLER_STR = list.dialogTwoPartners_ ? "1" : "0";
  list.Current() = work;
  return true;
}

// ---------------------------------------------------------------------------
// The generation from a text file

bool ParsePapCodeLine(std::string_view line, TPapCodeRecord& record) {
  record = TPapCodeRecord{};
  // TABs count as blanks here: a line of separators alone is empty too.
  if (line.find_first_not_of(" \t") == std::string_view::npos) return false;
  std::string code;
  // Brackets are removed anywhere in the first field before it is cut to 3 characters. For
  // example, "[A1]\tName\tx" gives Kod "A1", Nazev "Name" and PARTNER2 true; an empty third field
  // gives false.
  for (const char c : TabField(line, 1))
    if (c != '[' && c != ']') code.push_back(c);
  record.Kod = std::string_view(code).substr(0, 3);
  record.Nazev = TabField(line, 2).substr(0, 100);
  record.PARTNER2 = !TabField(line, 3).empty();
  return true;
}

bool ReplacePapCodes(std::FILE* in, tSoubor& file, const std::function<void()>& step) {
  // Opened before the deletion, so the deletions and additions belong to one change. Every early
  // return leaves without Commit.
  tChange change;
  if (!DeleteAllRecords(file)) return false;
  Str line;
  TPapCodeRecord record{};
  while (ReadImportLine(in, line)) {
    if (step) step();
    if (!ParsePapCodeLine(line, record)) continue;
    // The first line of a code wins.
    if (file.FindDuplicateKey(true, &record, &record) == 0 && !file.AddRecord(&record)) return false;
  }
  return change.Commit();
}

bool AskPapImportFile(ShortStr<79>& name) {
  // The default name is the program directory plus "UKod.txt"; the field that edits it holds 70
  // characters.
  name = AddOrRemoveBackslash(ExpandOrProgramPath(GetProgramDir()), true) + "UKod.txt";
  ShortStr<70> typed = name;
  TDialogQIR dialog;
  dialog.Setup(0, 0, 76, 4, "Zadejte soubor se vstupními daty [PAP.txt]"_w, "");
  dialog.InsertField(nullptr, nullptr, 4, 2, 70, 68, dtString, "", &typed, sizeof typed, "");
  TPrvek* field = dialog.LastField;
  dialog.InsertButtons(0, 3, "", "potvrzení zadaných údajů."_w, 0, 3, "", "");
  dialog.InsertButton(72, 1, 0, 0, "...", "nápověda, předplnění dle vybraného adresáře"_w);
  TButtonQIR* help = dialog.LastButton;
  ShiftBounds(help, 0, -4, -70, -4);
  // The "..." button browses into the file-name field and leaves the dialog open.
  help->OnClick = [field](TButtonQIR&) { field->BrowseFile(); };
  dialog.SetFocusControl(field);
  if (!dialog.Execute()) return false;
  name = typed;
  return true;
}

// The order matters: rights, file name, existence, confirmation, opening, the whole-file lock, and
// only then the replacement. Refusing the confirmation returns without a message.
void ImportPapCodes(tAktualizaceFilePAP_Kody& list) {
  if (UserAccessLevel <= 1 || !list.File) return;
  ShortStr<79> name;
  if (!AskPapImportFile(name)) return;
  const auto backToList = [&list] {
    if (list.ListBox) list.ListBox->setFocus();
  };
  if (!FileExists(name)) {
    ShowInfoMessage(MessageLines({"Soubor "_w + name + " neexistuje.", "", "Číselník nelze založit."_w}));
    backToList();
    return;
  }
  if (AskDecision(Str("Číselník bude smazán a předplněn obsahem souboru "_w) + "\r" + name + " !",
                  {"Pokračovat"_w, "<Esc>zpět"_w}, 1) != 1)
    return;
  tImportFile in(std::fopen(NativePath(name).c_str(), "rb"));
  if (!in.File) {
    // Saved at once, before any later call can overwrite errno.
    const int error = errno;
    ShowInfoMessage(
        MessageLines({"Soubor "_w + name + " nelze otevřít. Chyba číslo "_w + LongToStr(error, 1) + ".", "",
                      "Číselník nelze založit."_w}));
    return;
  }
  if (!list.File->Lock(2)) {
    ShowInfoMessage("Číselník nelze zamčít, jeho naplnění nebude provedeno."_w);
    backToList();
    return;
  }
  std::unique_ptr<TProgressBarPanel> bar = list.CreateProgressBarAbove(100, "");
  // The bar lets window events run while the change is open: the list takes
  // no keys or clicks meanwhile, so no dialog opens behind the write locks.
  list.setEnabled(false);
  const bool done = ReplacePapCodes(in.File, *list.File, [&bar] {
    if (bar) bar->StepWrap();
  });
  list.setEnabled(true);
  if (bar) bar->Done();
  // The file lock is released whatever the result, and the list is refreshed so it shows the file
  // as it now stands.
  list.File->UnLock();
  if (done) ShowInfoMessage("HOTOVO!");
  list.ButtonRefreshClick();
}

// ---------------------------------------------------------------------------
// Start-up and the main window

void LoadPapCodeKinds(tDataRuntimeRecord& runtime) {
  // All flags are cleared first, so without PAP, without the file, for blank codes or for codes
  // not in the list, the flag stays 0.
  for (auto& group : runtime.PapPartnerFlags) group.fill(0);
  if (!runtime.Record.PAP) return;
  tSharedFileUse use(Shared(), 2);
  if (!use.File()) return;
  for (std::size_t g = 0; g < runtime.OperationCodes.size(); ++g)
    for (std::size_t i = 0; i < runtime.OperationCodes[g].size(); ++i) {
      const std::string_view code = TrimView(runtime.OperationCodes[g][i]);
      if (code.empty()) continue;
      TPapCodeRecord record{};
      // Each configured code is trimmed and cut to 3 characters before the exact lookup; the flag
      // is 1 only when PARTNER2 is set.
      if (ReadPapCode(code.substr(0, 3), record)) runtime.PapPartnerFlags[g][i] = record.PARTNER2 ? 1 : 0;
    }
}

void InstallPapCodes() {
  MainCommands.EditPapCodes = EditPapCodes;
  MainCommands.LoadPapCodeKinds = [] { LoadPapCodeKinds(DataRuntimeRecord); };
}

}  // namespace qir
