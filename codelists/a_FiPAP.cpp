/*
 * Maintains the PAP row list "UAPV" through one shared file instance and a dialog built by hand.
 * The list window sends editing, insertion and deletion through ZpracujRadek, PridejVetu and
 * ZrusVetu. Each stores inside a retry loop with StoreCurrentUnderLock and holds record locks
 * while the dialog runs. The dialog edits a working copy and writes it back to the list's Current
 * only after its checks pass. The lookups and the window's SharedFile both use the instance that
 * Shared() returns.
 */
#include "codelists/a_FiPAP.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cstring>

#include "base/Numbers.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "ui/DialogControls.h"
#include "ui/Keys.h"
#include "ui/ModalRun.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {
namespace {

constexpr std::string_view kDialogCaption = "Číselník pro výkazy PAP (pomocný analytický přehled)"_w;
constexpr std::string_view kDuplicateCode = "Nelze zadat již existující statistickou analytiku."_w;
constexpr std::string_view kDuplicateRowUnderLock =
    "Nelze zadat již existující kombinaci výkaz plus řádek."_w;
constexpr std::string_view kDuplicateRowInDialog =
    "Nelze zadat již existující kombinaci výkaz (I, II, III nebo XV) plus řádek."_w;

constexpr std::string_view kStatements[] = {"   I. aktiva/pasiva"_w,
                                            "  II. náklady"_w,
                                            " III. výnosy"_w,
                                            "  IV. ",
                                            "   V. ",
                                            "   VI. ",
                                            "  VII. ",
                                            " VIII. ",
                                            "   IX. ",
                                            "    X. ",
                                            "   XI. ",
                                            "  XII. ",
                                            " XIII. ",
                                            "  XIV. ",
                                            "   XV. ",
                                            "  XVI. ",
                                            " XVII. ",
                                            "XVIII. ",
                                            "  XIX. ",
                                            "   XX. "};

// Built once, on the first call. The width of 163 matches PapRowText: one blank, 10 for the code,
// one blank, 150 for the description and one blank, so the statement column lines up.
const Str& Header() {
  static const Str header = PadRight(" Statistická analytika, popis"_w, 163) + "  V řádek "_w +
                            "P1   P2 K  Kód  "_w + PadRight("Výkazy"_w, 60);
  return header;
}

tSharedCodeListFile& Shared() {
  // A function-local static: one instance for the whole program, built on first use and shared by
  // the window and all lookups.
  static tSharedCodeListFile shared(kPapRowList);
  return shared;
}

// This lets check boxes write straight into record fields of type tBoolean. The dialog constructor
// first turns those fields into plain false or true.
bool* AsBool(tBoolean& b) { return reinterpret_cast<bool*>(&b); }

// The edit dialog of a row, on a working copy of the list's current record.
class tPapRowDialog : public TDialogQIR {
 public:
  tPapRowDialog(tAktualizaceFilePAPproVykazy& list, bool insert)
      : TDialogQIR(nullptr), list_(list), insert_(insert), work_(list.Current()) {
    for (auto& v : work_.VYKAZY) v = static_cast<bool>(v);
    for (auto& v : work_.MD01) v = static_cast<bool>(v);
    for (auto& v : work_.DAL51) v = static_cast<bool>(v);
    work_.KOD = static_cast<bool>(work_.KOD);
    work_.PARTNER = static_cast<bool>(work_.PARTNER);
    work_.PARTNER2 = static_cast<bool>(work_.PARTNER2);
    for (int i = 0; i < 20; ++i) {
      // In the file only the value 1 counts as ticked. The boxes edit these local arrays, and
      // ExecuteDone writes them back only when the installation has PAP.
      debitExempt_[i] = work_.MD_NETESTP01[i] == 1;
      creditExempt_[i] = work_.DAL_NETESTP51[i] == 1;
    }
    consolidation_ = work_.Konsolidace != 0;

    // The 76 by 20 grid is only a starting size; the final size is set later from the controls'
    // geometry.
    Setup(0, 0, 76, 20, kDialogCaption, "");
    setWindowTitle(
        QStr(" " + UpperStrCz(kDialogCaption) + (insert ? " - pořízení"_w : std::string_view(" - oprava"))));
    InsertPrvek(4, 2, 10, 0, dtString, "/C", &work_.STAT_ANAL, sizeof(work_.STAT_ANAL),
                "Statistická analytika"_w, "");
    // Kept so that focus can be set on the first field once all controls exist.
    TPrvek* first = LastField;
    InsertPrvek(4, 4, 150, 64, dtString, "", &work_.POPIS, sizeof(work_.POPIS), "Popis ", "");
    InsertCheckBox(nullptr, nullptr, 4, 5, 30, AsBool(work_.KOD), "Povinné uvedení kódu transakce"_w, "");
    InsertCheckBox(nullptr, nullptr, 4, 6, 30, AsBool(work_.PARTNER),
                   "Povinné uvedení partnera 1, a to partnera "_w, "");
    tComboItems partners = AddComboItem("aktiv/pasiv", {});
    partners = AddComboItem("transakce", std::move(partners));
    // PapRowText shows CojePartner 0 as "T" and 1 as "AP".
    InsertComboBox(nullptr, nullptr, 38, 6, 10, std::move(partners), &work_.CojePartner, 1, "");
    InsertCheckBox(nullptr, nullptr, 4, 7, 30, AsBool(work_.PARTNER2), "Povinné uvedení partnera 2"_w, "");
    InsertCheckBox(nullptr, nullptr, 38, 7, 30, &consolidation_, "Konsolidační celek Česke republiky"_w, "");
    InsertLabel(4, 9, "VÝKAZY PAP"_w, "");
    QFont caption = LastLabel->font();
    caption.setBold(true);
    caption.setUnderline(true);
    LastLabel->setFont(caption);
    constexpr std::uint16_t kColumns[] = {4, 29, 46, 63};
    for (int i = 0; i < 20; ++i) {
      // Five boxes to a column: i/5 picks the column and i%5 the row. For example XV (i=14) sits
      // at column 46, row 14.
      InsertCheckBox(nullptr, nullptr, kColumns[i / 5], static_cast<std::uint16_t>(10 + i % 5), 20,
                     AsBool(work_.VYKAZY[i]), kStatements[i], "");
      statements_[i] = LastCheckBox;
      if (i >= 10) LastCheckBox->setFixedWidth(80);
      // XVIII to XX (i 17 to 19) exist but are hidden, and the size calculation below skips them.
      if (i >= 17) LastCheckBox->hide();
    }
    InsertPrvek(4, 15, 4, 0, dtWord, "", &work_.RADEK, sizeof(work_.RADEK),
                "Řádek pro výkaz I, II, III nebo XV"_w, "");
    InsertCheckBox(nullptr, nullptr, 46, 15, 40, AsBool(work_.X_BezObratu), "pro výkazy X a XI"_w, "");
    InsertLabel(48, 16, "X: nezobrazovat obraty (rozvahové účty)"_w, "");
    InsertLabel(48, 17, "XI: zobrazovat marži (nákladové a výnosové účty)"_w, "");

    // The prefix of the codes: the digit of the last of IV. to IX. ticked.
    std::string prefix = "n";
    // For each ticked statement among IV to IX the prefix becomes its number, and the last one
    // wins. With IV and VI ticked the prefix is "6", so the debit codes read "601" to "620" and
    // the credit codes "651" to "670"; with none ticked they read "n01" and so on.
    for (int i = 3; i <= 8; ++i)
      if (list.Current().VYKAZY[i]) prefix = std::to_string(i + 1);
    // Lays out 20 boxes in two rows of ten, eight columns apart. Box i binds data[i], so `data`
    // must point to 20 bools in a row.
    const auto codes = [&](std::uint16_t row, std::string_view title, int firstCode, bool* data) {
      InsertLabel(4, row, title, "");
      for (int i = 0; i < 20; ++i)
        InsertCheckBox(nullptr, nullptr, static_cast<std::uint16_t>(4 + 8 * (i % 10)),
                       static_cast<std::uint16_t>(row + 1 + i / 10), 4, data + i,
                       prefix + WordToStrZ(static_cast<std::uint16_t>(firstCode + i), 2).str(), "");
    };
    codes(17, "Kódy transakcí vykazovaných na straně MÁ DÁTI"_w, 1, AsBool(work_.MD01[0]));
    codes(20, "Kódy transakcí vykazovaných na straně DAL"_w, 51, AsBool(work_.DAL51[0]));
    codes(24, "Kódy transakcí s výjimkou pro kontrolu partnera na straně MÁ DÁTI"_w, 1, debitExempt_);
    codes(27, "Kódy transakcí s výjimkou pro kontrolu partnera na straně DAL"_w, 51, creditExempt_);

    // The width follows the controls; the buttons stand below them.
    int right = 0, bottom = 0;
    // Only visible controls count, so the hidden statements do not widen the dialog.
    for (const auto& c : Components())
      if (c && !c->isHidden()) {
        right = std::max(right, c->geometry().right());
        bottom = std::max(bottom, c->geometry().bottom());
      }
    // The old limits are cleared first, so they cannot clamp the fixed size set next.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setFixedSize(right + 10, bottom + 60);
    // The button row is worked out in grid rows from the pixel bottom. The height is then fitted
    // again to the Back button once it exists.
    InsertButtons(0, (bottom + 10) / kGridRow + 1, "", "Uložení změn do souboru."_w, 0,
                  (bottom + 10) / kGridRow + 1, "", "Odchod bez uložení změn."_w);
    if (BackButton) setFixedSize(right + 10, BackButton->geometry().bottom() + 10);
    // With no primary screen the dialog is centred on a 1024 by 768 area.
    const QRect screen = QGuiApplication::primaryScreen()
                             ? QGuiApplication::primaryScreen()->availableGeometry()
                             : QRect(0, 0, 1024, 768);
    move(screen.center() - rect().center());
    SetFocusControl(first);
  }

  bool ExecuteDone() override {
    // Any result other than OK closes the dialog with no checks and nothing written back.
    if (LastModalResult != mrOk) return true;
    // Only the first ticked of I, II and III stays.
    work_.VYKAZ_I_II_III = 0;
    for (int s = 1; s <= 3; ++s) {
      if (work_.VYKAZ_I_II_III != 0)
        work_.VYKAZY[s - 1] = false;
      else if (work_.VYKAZY[s - 1])
        work_.VYKAZ_I_II_III = static_cast<std::uint8_t>(s);
    }
    // The reload shows the cleared ticks even when one of the checks below then refuses the
    // dialog.
    for (TCheckBoxQIR* box : statements_) box->Load();
    const bool xv = work_.VYKAZY[14];
    if (work_.VYKAZ_I_II_III != 0 && xv) {
      ShowErrorMessage(
          MessageLines({"Smí být zadána příslušnost pouze do jednoho z výkazů"_w, "I, II, III nebo XV!"}));
      return false;
    }
    if (work_.VYKAZ_I_II_III == 0 && !xv) {
      ShowErrorMessage(MessageLines({"Musí být zadána příslušnost do výkazu"_w, "I, II, III nebo XV!"}));
      return false;
    }
    const int duplicate = list_.File->FindDuplicateKey(insert_, list_.CurrentRecord(), &work_);
    if (duplicate != 0) {
      // A result of 2 means the pair of statement and row already exists; any other nonzero result
      // means the analytic code does.
      ShowErrorMessage(duplicate == 2 ? kDuplicateRowInDialog : kDuplicateCode);
      return false;
    }
    // Without PAP the exemption values copied from the record are kept as they were.
    if (DataInstallRecord.PAP)
      for (int i = 0; i < 20; ++i) {
        work_.MD_NETESTP01[i] = debitExempt_[i] ? 1 : 0;
        work_.DAL_NETESTP51[i] = creditExempt_[i] ? 1 : 0;
      }
    work_.Konsolidace = consolidation_ ? 1 : 0;
    // Current changes only here, after every check has passed.
    list_.Current() = work_;
    return true;
  }

 private:
  tAktualizaceFilePAPproVykazy& list_;
  const bool insert_;
  TPapRowRecord work_;
  bool debitExempt_[20]{};
  bool creditExempt_[20]{};
  bool consolidation_ = false;
  TCheckBoxQIR* statements_[20]{};
};

}  // namespace

const tCodeListDef kPapRowList{
    .FileCode = "UAPV",
    .Fields = FieldsOf<TPapRowRecord>(),
    .RecordSize = sizeof(TPapRowRecord),
    .RightsName = "UAPV",
    .SortTitles = {"tříděno dle statistické analytiky"_w, "tříděno dle výkazu a řádku (V1Ř5)"_w,
                   "tříděno dle popisu"_w},
    .Header = Header(),
    .DialogCaption = kDialogCaption,
    .DuplicateInDialog = kDuplicateCode,
    .DuplicateOnEdit = kDuplicateCode,
};

Str PapRowText(const TPapRowRecord& r) {
  // For example code "A1" and statement II give " A1", eight blanks, a blank, the description
  // padded to 150, a blank and then " II". Any VYKAZ_I_II_III outside 1 to 3 is shown as XV.
  Str line = " " + PadRight(r.STAT_ANAL, 10) + " " + PadRight(r.POPIS, 150) + " ";
  switch (r.VYKAZ_I_II_III) {
    case 1:
      line += "  I";
      break;
    case 2:
      line += " II";
      break;
    case 3:
      line += "III";
      break;
    default:
      line += " XV";
      break;
  }
  line += " " + PadLeft(WordToStr(r.RADEK, 0), 5) + " ";
  if (!r.PARTNER)
    line += "     ";
  else
    line += r.CojePartner == 0 ? "x T  " : r.CojePartner == 1 ? "x AP " : "x    ";
  line += r.PARTNER2 ? "x  " : "   ";
  line += r.Konsolidace == 1 ? "x  " : "   ";
  line += r.KOD ? "x   " : "    ";
  for (int i = 0; i < 20; ++i)
    if (r.VYKAZY[i]) line += PadLeft(WordToStr(static_cast<std::uint16_t>(i + 1), 0), 2) + " ";
  return line;
}

tAktualizaceFilePAPproVykazy::tAktualizaceFilePAPproVykazy(QWidget* parent)
    : tCodeListOf(kPapRowList, parent) {
  // The window works on the same instance as the lookups, so an open shared file is used rather
  // than opened again.
  SharedFile = &Shared();
}

void tAktualizaceFilePAPproVykazy::FormatRecord(const void* record, Str& line) {
  line = PapRowText(*static_cast<const TPapRowRecord*>(record));
}

bool tAktualizaceFilePAPproVykazy::EditDialog(bool insert) {
  tPapRowDialog dialog(*this, insert);
  return dialog.Execute();
}

void tAktualizaceFilePAPproVykazy::ZpracujRadek(int row, Str& key, std::int32_t& recNo) {
  key.clear();
  recNo = 0;
  // A row with no record behind it does nothing.
  if (RowNumber(row) <= 0) {
    NothingDone = true;
    return;
  }
  // In the picker only Enter chooses a row; Ctrl+Enter still edits, because the list is maintained
  // from its picker.
  if (Picking && Command != cmCtrlEnter) {
    if (Command == vkReturn) {
      Current() = Row(row);
      recNo = RowNumber(row);
      return;  // chosen
    }
    NothingDone = true;
    return;
  }
  Current() = Row(row);
  recNo = RowNumber(row);
  key = KeyOf(CurrentRecord());
  std::int32_t locked = recNo;
  // If the lock fails, nothing is edited. After it, recNo and the key come again from what the
  // lock handed back.
  if (!File->LockRecForEdit(locked, CurrentRecord())) return;
  recNo = locked;
  key = KeyOf(CurrentRecord());
  // The record as it was locked: it goes to the store to compare against, and it is put back when
  // a store fails and no retry is asked for.
  const TPapRowRecord old = Current();
  bool retry = true;
  // The dialog opens again as long as the store asks for a retry.
  while (retry && EditDialog(false)) {
    if (StoreCurrentUnderLock(false, &old, kDuplicateCode, kDuplicateRowUnderLock, retry)) {
      recNo = File->RecNo;
      key = KeyOf(CurrentRecord());
    } else if (!retry) {
      Current() = old;
    }
  }
  // Record locks are released whatever the dialog or the store did.
  File->UnLockAllRecs();
}

void tAktualizaceFilePAPproVykazy::PridejVetu(Str& key, std::int32_t& recNo) {
  Current() = Row(CurrentRow);
  recNo = RowNumber(CurrentRow);
  key = KeyOf(CurrentRecord());
  // Insert starts from an empty record. Alt+F7 on a real row starts from a copy of that row.
  if (Command != cmAltF7 || recNo <= 0) Current() = TPapRowRecord{};
  bool retry = true;
  while (retry && EditDialog(true)) {
    if (StoreCurrentUnderLock(true, &Current(), kDuplicateCode, kDuplicateRowUnderLock, retry)) {
      recNo = File->RecNo;
      key = KeyOf(CurrentRecord());
      return;
    }
    // After a failed store without a retry, Current goes back to the row under the cursor.
    if (!retry) Current() = Row(CurrentRow);
  }
  // An empty list that gets nothing stored reports that nothing was done.
  if (RecordCount <= 0) NothingDone = true;
}

void tAktualizaceFilePAPproVykazy::ZrusVetu(int row) {
  if (Picking || RowNumber(row) <= 0 || !ConfirmDeleteRecord()) {
    NothingDone = true;
    return;
  }
  Current() = Row(row);
  std::int32_t recNo = RowNumber(row);
  File->RecNo = recNo;
  // The record lock comes first and then file lock 2. Record locks are released in both branches,
  // but the file is unlocked only when it was locked.
  if (!File->LockRecForEdit(recNo, CurrentRecord())) return;
  if (File->Lock(2)) {
    File->DeleteByKey(CurrentRecord());
    File->UnLockAllRecs();
    File->UnLock();
  } else {
    File->UnLockAllRecs();
  }
}

bool SelectPapRow(str10& code, TPapRowRecord* chosen) {
  // The picker opens at the 10-wide collation key of the code, and the chosen STAT_ANAL is written
  // back into `code`.
  return PickInto<tVyberPAPproVykazy>(
      {.Caption = " Vyberte z číselníku pro výkazy PAP (pomocný analytický přehled)"_w,
       .Width = 0,
       .Placement = 1,
       .StartText = CollationKey(code, 10)},
      code, &TPapRowRecord::STAT_ANAL, chosen);
}

bool FindPapRow(std::string_view code, TPapRowRecord& record) {
  bool hasSubRows = false;
  // Only the first 10 characters are looked up, and the sub-row flag is thrown away.
  return GetPapRowWithSubRows(code.substr(0, std::min<std::size_t>(code.size(), 10)), hasSubRows, record);
}

bool GetPapRow(std::string_view code, TPapRowRecord& record) { return FindPapRow(code, record); }

bool GetPapRowWithSubRows(std::string_view code, bool& hasSubRows, TPapRowRecord& record) {
  // Only a code of exactly 3 characters can have sub-rows; the record is cleared so that any
  // failure returns an empty one.
  hasSubRows = code.size() == 3;
  record = TPapRowRecord{};
  // Mode 2 use of the shared instance; the file object comes back null when it cannot be had, and
  // the result is false.
  tSharedFileUse use(Shared(), 2);
  tCodeListFile* file = use.File();
  if (!file) return false;
  TPapRowRecord r{};
  r.STAT_ANAL = code.substr(0, std::min<std::size_t>(code.size(), 10));
  std::int32_t recNo = 0;
  if (!file->FindKey(1, recNo, file->BuildKey(1, &r)) || !file->GetRec(recNo, &r)) return false;
  record = r;
  if (hasSubRows) {
    Str next;
    // Compares the first three characters of the next key on key 1 with the code as passed; when
    // there is no next key the flag is false.
    hasSubRows = file->NextKey(1, recNo, next) && next.view().substr(0, 3) == code;
  }
  return true;
}

bool OpenPapRowFile() { return Shared().Open(2); }
void ClosePapRowFile() { Shared().Close(); }
TPapRowFile* PapRowFile() { return Shared().File(); }

}  // namespace qir
