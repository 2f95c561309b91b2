/*
 * Defines the order code list: the file definition with three sort keys, the key builder, the list
 * window that shows, inserts, deletes and prints orders, and free functions other code calls on
 * one shared file instance. The list window opens its own file and also holds the shared instance
 * while it is open, taking one Open count and returning it in CloseFile. GetOrder and
 * AddOrderBillingAmounts borrow the shared instance only for the length of a call through
 * tSharedFileUse. Inserting proposes a code through NextOrderCode. Deleting is refused for orders
 * carried into the next year or having job-sheet items.
 */
#include "codelists/a_FiZaka.h"

#include <charconv>
#include <cstring>
#include <string>

#include "base/Dates.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "codelists/CodeListPrint.h"
#include "codelists/a_DlgZaka.h"
#include "codelists/a_ZakList.h"
#include "records/Files.h"
#include "records/WorkFiles.h"
#include "ui/Keys.h"
#include "ui/Screen.h"

namespace qir {
namespace {

// Lengths of keys 1 to 3 are 10, 40 (30 of name plus 10 of code) and 50 (30 + 10 + 10), the sums
// of the CollationKey widths OrderKey joins; entry 0 stays default.
constexpr tKeyTable kKeys = [] {
  tKeyTable keys{};
  keys[1].Length = 10;
  keys[2].Length = 40;
  keys[3].Length = 50;
  return keys;
}();

// A function-local static is built on first call, so it does not depend on the order in which
// namespace-scope objects such as kOrderList are initialized.
tSharedCodeListFile& Shared() {
  static tSharedCodeListFile shared(kOrderList);
  return shared;
}

// An amount of a row: 14 wide with 2 decimals and the domestic currency,
// right-aligned in 18.
Str AmountColumn(double amount) {
  return PadLeft(FormatAmount(14, 2, amount) + " " + Str(NationalCurrencyCode), 18);
}

// Cuts the code to at most 10 characters, the width of key 1, so a longer code is looked up by its
// first 10 characters.
Str Code(std::string_view code) { return Str(code.substr(0, 10)); }

}  // namespace

// Keys 2 and 3 end with the order code, so orders with the same name or customer still get
// distinct keys and sort by code among themselves. Index -1 goes to KeyOfTypedText; any other
// index gives an empty key.
Str OrderKey(std::int16_t index, const void* record) {
  const auto& r = *static_cast<const TOrderRecord*>(record);
  switch (index) {
    case -1:
      return KeyOfTypedText(record);
    case 1:
      return CollationKey(r.ZAKAZKA, 10);
    case 2:
      return CollationKey(r.NAZEV_ZAKAZKY, 30) + CollationKey(r.ZAKAZKA, 10);
    case 3:
      return CollationKey(r.EA_FIRMA, 30) + CollationKey(r.EA_CODE, 10) + CollationKey(r.ZAKAZKA, 10);
    default:
      return {};
  }
}

// The columns follow FormatRecord: two leading characters over the carry-over mark and its space,
// then code, customer, three dates, name, description and four amount columns 18 wide.
Str OrderListHeader() {
  Str header = "  " + PadRight("Zakázka"_w, 10) + " " + PadRight("Odběratel"_w, 30) + " ";
  for (std::string_view title : {std::string_view("Zahájení"_w), std::string_view("Sk.termín"_w),
                                 std::string_view("Ukončeno"_w)}) header += PadLeft(title, 10) + " ";
  header += PadRight("Název"_w, 30) + " " + PadRight("Popis", 50) + " ";
  for (std::string_view title : {"Fakturováno"_w, std::string_view("z toho uhrazeno"), "Zálohové faktury"_w,
                                 std::string_view("z toho uhrazeno")})
    header += PadLeft(title, 18) + " ";
  return header;
}

namespace {
// Defined before kOrderList in this file, so it is initialized before kOrderList copies it into
// Header.
const Str kHeader = OrderListHeader();
}  // namespace

const tCodeListDef kOrderList{
    .FileCode = "Zaka",
    .Fields = FieldsOf<TOrderRecord>(),
    .RecordSize = sizeof(TOrderRecord),
    .OwnKey = OrderKey,
    .OwnKeyCount = 3,
    .OwnKeys = kKeys,
    .RightsName = "Zaka",
    .SortTitles = {"tříděno dle označení zakázky"_w, "tříděno dle názvu a označení zakázky"_w,
                   "tříděno dle názvu a zatřídění odběratele a označení zakázky"_w},
    .Header = kHeader,
    .DuplicateInDialog = "Pokoušíte se zadat již existující zakázku."_w,
    .DuplicateOnEdit = "Nelze zadat již existující zakázku."_w,
    .StatusText = "ČÍSELNÍKY - Číselník zakázek"_w,
    .EditorCaption = "Aktualizace číselníku zakázek"_w,
    .EditorWidth = 0,
    .EditorPlacement = 16,
};

// ---------------------------------------------------------------------------
// The list

tAktualizaceZakazek::~tAktualizaceZakazek() { tAktualizaceZakazek::CloseFile(); }

// Only the base open decides the result. holdsShared_ keeps a reopen from taking a second shared
// count, and a failed shared open does not fail the list.
bool tAktualizaceZakazek::OpenFile() {
  const bool ok = tCodeListOf::OpenFile();
  if (ok && !holdsShared_) holdsShared_ = OpenOrderFile();
  return ok;
}

// Returns the shared count only if OpenFile took one, so counts stay balanced even when the list
// is closed twice.
void tAktualizaceZakazek::CloseFile() {
  if (holdsShared_) CloseOrderFile();
  holdsShared_ = false;
  tCodeListOf::CloseFile();
}

// The first character is ">" for an order carried into the next year, otherwise a blank.
void tAktualizaceZakazek::FormatRecord(const void* record, Str& line) {
  const auto& r = *static_cast<const TOrderRecord*>(record);
  line = r.PREVEDENO_DO_NOVEHO_ROKU ? ">" : " ";
  line += " " + PadRight(r.ZAKAZKA, 10) + " " + PadRight(r.EA_FIRMA, 30) + " " + PadRight(r.PLATNOST_OD, 10) +
          " " + PadRight(r.SKTERMIN, 10) + " " + PadRight(r.PLATNOST_DO, 10) + " " +
          PadRight(r.NAZEV_ZAKAZKY, 30) + " " + PadRight(r.POPIS, 50) + " ";
  for (double amount : {r.FAKTUROVANO, r.Z_TOHO_UHRAZENO, r.ZALOHY, r.UHRADY_ZALOH})
    line += AmountColumn(amount) + " ";
}

bool tAktualizaceZakazek::EditDialog(bool insert) { return EditOrderDialog(*this, insert); }

void tAktualizaceZakazek::PridejVetu(Str& key, std::int32_t& recNo) {
  // An abandoned insertion leaves the list on the row it was on.
  std::memcpy(CurrentRecord(), RowRecord(CurrentRow), sizeof(TOrderRecord));
  // Key and record number of the current row are returned unchanged when the dialog is cancelled,
  // so the caller can go back to that row.
  recNo = RowNumber(CurrentRow);
  key = KeyOf(CurrentRecord());
  TOrderRecord& order = Current();
  // Only Alt+F7 on a real row keeps the copied record as a template; plain insertion, or Alt+F7 on
  // an empty list, starts from an empty record.
  if (Command != cmAltF7 || recNo <= 0) {
    order = TOrderRecord{};
  } else {
    // A copy starts without invoicing of its own: the template's totals,
    // their stamp and its carry-over would make the new order look invoiced
    // and undeletable.
    order.FAKTUROVANO = order.Z_TOHO_UHRAZENO = order.ZALOHY = order.UHRADY_ZALOH = 0;
    order.DATUM.clear();
    order.CAS.clear();
    order.PREVEDENO_DO_NOVEHO_ROKU = false;
  }
  str10 code;
  // The result is not checked: the code is empty when nothing could be proposed, and a proposal
  // that is already taken is still filled in and caught by the duplicate check below.
  NextOrderCode(*File, code);
  order.ZAKAZKA = code;
  while (EditDialog(true)) {
    // If the file lock fails, the dialog opens again with the entries kept.
    if (!File->Lock(2)) continue;
    // The duplicate check and the add happen under the same file lock, so no other user can add
    // the same key in between.
    if (File->FindDuplicateKey(true, CurrentRecord(), CurrentRecord()) == 0) {
      File->AddRecord(CurrentRecord());
      File->UnLock();
      recNo = File->RecNo;
      key = KeyOf(CurrentRecord());
      return;
    }
    File->UnLock();
    ShowErrorMessage(Def.DuplicateOnEdit);
  }
  if (RecordCount <= 0) NothingDone = true;  // nothing to find again in an empty list
}

void tAktualizaceZakazek::ZrusVetu(int row) {
  // A row number of 0 or less is not a real record, so there is nothing to delete.
  if (RowNumber(row) <= 0 || !ConfirmDeleteRecord()) {
    NothingDone = true;
    return;
  }
  // The row is copied into the current record first, so every following check and the delete by
  // key use that record.
  std::memcpy(CurrentRecord(), RowRecord(row), sizeof(TOrderRecord));
  const TOrderRecord& order = Current();
  if (order.PREVEDENO_DO_NOVEHO_ROKU) {
    ShowInfoMessage(MessageLines({"Zakázka již byla převedena do dalšího roku."_w, "", "Zrušení je nepřípustné."_w}));
    NothingDone = true;
    return;
  }
  std::int32_t recNo = RowNumber(row);
  File->RecNo = recNo;
  // When the record lock is refused, the function returns without setting NothingDone and without
  // calling UnLockAllRecs.
  if (!File->LockRecForEdit(recNo, CurrentRecord())) return;
  // A count of items with the flag true refuses deletion outright. Only when it is zero does the
  // count with the flag false decide, and then deletion is pointed to the job-sheet mode.
  if (CountJobSheetItems(order.ZAKAZKA, kAnyJobSheetType, true) > 0) {
    ShowInfoMessage(MessageLines({"Na zakázku již byly evidovány náklady, popř. byla dílem vyfakturována."_w,
                                  "Zrušení je nepřípustné."_w}));
    NothingDone = true;
  } else if (CountJobSheetItems(order.ZAKAZKA, kAnyJobSheetType, false) > 0) {
    ShowInfoMessage(MessageLines({"Na zakázku již byly evidovány dílčí položky zakázkového listu. "_w,
                                  "Zrušení je přípustné pouze v režimu \"Zakázkový list\"."_w}));
    NothingDone = true;
  } else if (File->Lock(2)) {
    File->DeleteByKey(CurrentRecord());
    File->UnLock();
  }
  // Runs on every path after the record lock was taken, including the refusals above.
  File->UnLockAllRecs();
}

void tAktualizaceZakazek::PrintList() {
  // The record under the cursor becomes the current record, so the form chooser gets it together
  // with the current sort order.
  std::memcpy(CurrentRecord(), RowRecord(CurrentRow), sizeof(TOrderRecord));
  const tFormRequest request{.Title = " Formulář pro opis číselníku zakázek "_w,
                             .FormType = 35,
                             .File = File.get(),
                             .SortOrder = CurrentIndex,
                             .Record = CurrentRecord()};
  // A result of 1 ends here. Any other result falls back to the base text listing.
  if (ChooseCodeListForm(request) == 1) return;
  tCodeListOf::PrintList();
}

// ---------------------------------------------------------------------------
// The entries

bool OpenOrderFile() { return Shared().Open(2); }
void CloseOrderFile() { Shared().Close(); }
tCodeListFile* OrderFile() { return Shared().File(); }

std::uint8_t GetOrder(std::string_view code, TOrderRecord& record) {
  // The record is cleared first, so a caller that ignores the result still sees an empty record on
  // any failure.
  record = TOrderRecord{};
  tSharedFileUse use(Shared(), 1);
  if (!use.File()) return kOrderFileMissing;
  record.ZAKAZKA = Code(code);
  if (ReadByKey(*use.File(), 1, &record)) return kOrderRead;
  // Cleared again, so after a miss the record does not keep the code that was searched for.
  record = TOrderRecord{};
  return kOrderMissing;
}

void AddOrderBillingAmounts(std::string_view code, bool noLock, double invoiced, double paid, double advances,
                            double advancesPaid) {
  // Opened for the call when closed: the update is not lost.
  tSharedFileUse use(Shared(), 1);
  tCodeListFile* file = use.File();
  if (!file) return;
  TOrderRecord order{};
  order.ZAKAZKA = Code(code);
  std::int32_t recNo = 0;
  // An unknown code returns silently, with no message and no change.
  if (!file->FindKey(1, recNo, OrderKey(1, &order))) return;
  // With noLock, the record is neither locked nor unlocked here.
  if (!noLock && !file->LockRec(1, recNo)) {
    ShowErrorBlocking(MessageLines({"Zakázku "_w + Str(code) + " nelze zamknout.",
                                    "Nebude provedena aktualizace stavu fakturace.",
                                    "Pro nápravu použijte dávkový chod v modulu FAKTURACE !"_w}));
    return;
  }
  // Each total is rounded after the sum. For example, 1200.50 plus an invoiced 99.999 gives
  // Rounded(2, 1300.499), which is 1300.50.
  if (file->GetRec(recNo, &order)) {
    order.FAKTUROVANO = Rounded(2, order.FAKTUROVANO + invoiced);
    order.Z_TOHO_UHRAZENO = Rounded(2, order.Z_TOHO_UHRAZENO + paid);
    order.ZALOHY = Rounded(2, order.ZALOHY + advances);
    order.UHRADY_ZALOH = Rounded(2, order.UHRADY_ZALOH + advancesPaid);
    order.DATUM = TodayStr();
    order.CAS = NowTimeStr(3);
    file->PutRec(recNo, &order);
  }
  if (!noLock) file->UnLockRec(recNo);
}

std::unique_ptr<tWorkFile> CreateOrderWorkFile() {
  return CreateWorkFile(
      sizeof(TOrderRecord), 10, 0,
      [](const void* record, Str& key) { key = CollationKey(static_cast<const TOrderRecord*>(record)->ZAKAZKA, 10); },
      DescribeOrderFields);
}

bool NextOrderCode(tSoubor& file, str10& code) {
  code.clear();
  // With the key cleared, PrevKey on key 1 steps back to the last entry, whose code is the one to
  // continue.
  file.ClearKey(1);
  std::int32_t recNo = 0;
  Str key;
  if (!file.PrevKey(1, recNo, key)) {
    // An empty file gives 1 as ten zero-padded digits.
    code = LongToStrZ(1, 10);
    return true;
  }
  TOrderRecord last{};
  if (!file.GetRec(recNo, &last)) return false;
  // Underscores are removed and the text is trimmed before the number is read. For example,
  // "00_123" becomes "00123".
  const Str old = Str(TrimStr(RemoveChar(last.ZAKAZKA, '_')).view().substr(0, 10));
  // Only a whole number is continued; "Z-12" gives no proposal.
  std::string_view digits = old.view();
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
  long long value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The sign is checked on old, because digits has already lost it.
  if (old.view().front() == '-') value = -value;
  std::string next = std::to_string(value + 1);
  // The proposal is padded with zeros to the old length. For example, "000123" gives 124, which is
  // padded to "000124", and "-5" gives "-4".
  if (next.size() < old.size()) next.insert(0, old.size() - next.size(), '0');
  // For example, "9999999999" would give 11 digits, so no code is proposed.
  if (next.size() > 10) return false;  // no room for the next number
  code = next;
  std::int32_t taken = 0;
  // The proposal is returned in code even when key 1 already holds it; only the result then turns
  // false.
  return !file.FindKey(1, taken, CollationKey(code, 10));
}

bool SelectOrderByCode(str10& code, TOrderRecord* chosen) {
  // The picker starts at the key of the given code.
  return PickInto<tVyberZakazku>({.Caption = " Vyberte si z číselníku zakázek "_w,
                                  .Width = 70,
                                  .Placement = 14,
                                  .StartText = CollationKey(code, 10)},
                                 code, &TOrderRecord::ZAKAZKA, chosen);
}

void EditOrders() {
  // The list lives only for the editor run. Its destructor closes both its own file and its hold
  // on the shared instance.
  tAktualizaceZakazek list;
  RunCodeListEditor(list);
}

}  // namespace qir
