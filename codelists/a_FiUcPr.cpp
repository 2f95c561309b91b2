/*
 * Accounting cases: a header file (UPRH) and a line file (UPRR) whose lines belong to a case by
 * its number. The list shows headers and edits a case through EditAccountingCase. It opens the
 * chart of accounts and runs TDialogUcPripady. On confirmation it locks both files, checks the
 * number against duplicates, and within one change writes the header and replaces all its lines.
 * The case dialog keeps its lines in the vector Lines, mirrored into a work safe by SyncSafe, and
 * the save reads them back from that safe. Each line is edited in tCaseLineDialog over a copy of
 * all lines, so F10 can balance the sides and the DPH button can append a VAT line. Lines on
 * accounts of nature X are left out of totals and balancing.
 */
#include "codelists/a_FiUcPr.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>
#include <cstring>

#include "base/Dates.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "base/Vat.h"
#include "codelists/PartnerPort.h"
#include "codelists/a_FiDrDo.h"
#include "codelists/a_FiMena.h"
#include "codelists/a_FiRozv.h"
#include "codelists/a_FiStre.h"
#include "codelists/a_Fi_DPH.h"
#include "records/Engine.h"
#include "records/WorkSafe.h"
#include "ui/DataDialogs.h"
#include "ui/DialogControls.h"
#include "ui/Keys.h"
#include "ui/ModalRun.h"
#include "ui/PairFields.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {
namespace {

constexpr std::int32_t kLineSize = sizeof(TAccountingCaseLineRecord);

const TAccountingCaseRecord& CaseOf(const void* record) {
  return *static_cast<const TAccountingCaseRecord*>(record);
}

// A line with both SU and AE zero is on balance without a lookup. Otherwise the line is off
// balance only when the chart has the account (found, or found with analytics) and its nature is
// 'X'. An account missing from the chart counts as on balance.
bool OffBalance(const TAccountingCaseLineRecord& line) {
  if (line.SU == 0 && line.AE == 0) return false;
  tVetaRozvrh account{};
  const int found = GetAccount(line.SU, line.AE, account);
  return (found == kAccountFound || found == kAccountHasAnalytics) && account.AKT_PAS == 'X';
}

// An amount that equals zero at two decimals counts as empty, both in the grid and in the checks.
bool Filled(double amount) { return !SameReal(2, 0.0, amount); }

// The widths match CaseHeaderLine: the number in 5 places, the description in 50 and the note in
// 30, each set off by a blank.
Str CaseRowText(const TAccountingCaseRecord& r) {
  return " " + LongToStrZ(r.Cislo, 5) + " " + PadRight(r.Popis, 50) + " " + PadRight(r.Poznamka, 30) + " ";
}

Str CaseHeaderLine() {
  return " " + PadRight("Číslo"_w, 5) + " " + PadRight("Popis", 50) + " " + PadRight("Poznámka"_w, 30) + " ";
}

// The grid's columns; the cost centre only where documents carry one.
enum tGridColumn { gcLine, gcAccount, gcCentre, gcMd, gcDal, gcVs, gcNote, gcCurrency };

}  // namespace

// The list formats its own rows and edits through its own dialog, so this definition has no
// columns or dialog fields.
const tCodeListDef kAccountingCaseList{
    .FileCode = "UPRH",
    .Fields = FieldsOf<TAccountingCaseRecord>(),
    .RecordSize = sizeof(TAccountingCaseRecord),
    .RightsName = "UPRH",
    .SortTitles = {"tříděno dle čísla účetního případu"_w, "tříděno dle popisu a čísla účetního případu"_w},
    .DialogCaption = "Účetní případ"_w,
    .DuplicateInDialog = "Pokoušíte se zadat již existující číslo úč.případu."_w,
    .DuplicateOnEdit = "Pokoušíte se zadat již existující číslo úč.případu."_w,
};

// The line file uses the header's rights name, so rights to cases also govern their lines.
const tCodeListDef kAccountingCaseLineList{
    .FileCode = "UPRR",
    .Fields = FieldsOf<TAccountingCaseLineRecord>(),
    .RecordSize = sizeof(TAccountingCaseLineRecord),
    .RightsName = "UPRH",
};

// Both files or neither: when either open fails, whatever did open is closed and both pointers end
// up empty.
bool OpenAccountingCaseFiles(std::unique_ptr<tCodeListFile>& header, std::unique_ptr<tCodeListFile>& lines) {
  header = OpenCodeListFile(kAccountingCaseList, 2, 0);
  lines = OpenCodeListFile(kAccountingCaseLineList, 2, 0);
  if (header && lines) return true;
  CloseAccountingCaseFiles(header, lines);
  return false;
}

void CloseAccountingCaseFiles(std::unique_ptr<tCodeListFile>& header, std::unique_ptr<tCodeListFile>& lines) {
  if (header) header->Done();
  if (lines) lines->Done();
  header.reset();
  lines.reset();
}

// Each pass searches key 1 again from the case's five-place prefix and deletes the first match. It
// stops when the search fails, lands on another case's line, or a delete fails. Searching anew
// after each delete means no step ever starts from a deleted record.
void DeleteCaseLines(tSoubor& lines, std::int32_t number) {
  const Str prefix = LongToStrZ(number, 5);
  for (;;) {
    std::int32_t recNo = 0;
    Str key = prefix;
    if (!lines.SearchKey(1, recNo, key) || !key.view().starts_with(prefix.view())) return;
    if (!lines.DeleteRec(recNo)) return;
  }
}

// Both files end up locked, or neither. After a refusal both are unlocked and AskLockAllFiles
// decides whether to try again; a refusal there returns false with nothing locked.
bool LockCaseFiles(tSoubor& header, tSoubor& lines) {
  for (;;) {
    tSoubor* refused = nullptr;
    if (!header.Lock(1))
      refused = &header;
    else if (!lines.Lock(1))
      refused = &lines;
    if (!refused) return true;
    header.UnLock();
    lines.UnLock();
    if (!AskLockAllFiles("Před uložením účetního případu"_w, "", QPixmap(), refused)) return false;
  }
}

// The safe holds records of one line's size and gets the line fields described when it is created.
std::unique_ptr<TWorkSafe> CreateCaseLineSafe() {
  return TWorkSafe::Create(kLineSize, [](tSoubor& safe) { DescribeAccountingCaseLineFields("", safe); });
}

// Sums each side, rounding to two decimals after every addition. skip names one index to leave
// out, and -1 leaves none out. Off-balance lines never count. Example: lines with MD 100, DAL 60
// and DAL 40 give md 100 and dal 100.
void CaseTotals(const std::vector<TAccountingCaseLineRecord>& lines, int skip, double& md, double& dal) {
  md = dal = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (static_cast<int>(i) == skip || OffBalance(lines[i])) continue;
    md += lines[i].MD;
    RoundReal(md, 2);
    dal += lines[i].DAL;
    RoundReal(dal, 2);
  }
}

// The chosen line's amounts are cleared, so only the other on-balance lines decide. A debit puts
// dal minus md into MD; otherwise md minus dal goes into DAL. Example: others MD 100 and DAL 60;
// balancing the debit gives MD -40, balancing the credit gives DAL 40. On an off-balance account a
// message is shown and nothing changes.
bool BalanceCaseAmount(std::vector<TAccountingCaseLineRecord>& lines, int index, bool debit) {
  TAccountingCaseLineRecord& line = lines[static_cast<std::size_t>(index)];
  if (OffBalance(line)) {
    ShowInfoMessage(Str("Účet je definován jako podrozvahový."_w) + kMessageLineBreak +
                    "Vyrovnání stran nebude provedeno."_w);
    return false;
  }
  line.MD = line.DAL = 0;
  double md = 0, dal = 0;
  CaseTotals(lines, index, md, dal);
  double difference = debit ? dal - md : md - dal;
  RoundReal(difference, 2);
  (debit ? line.MD : line.DAL) = difference;
  return true;
}

// Clears the line's VAT kind and both bases, then builds a VAT line on the kind's account with the
// line's VS and note. When only DAL is filled, the VAT and its base go to DAL. When MD is filled,
// they go to MD, and the original line's DAL is zeroed. When neither side is filled, the VAT line
// carries no amounts.
TAccountingCaseLineRecord PrepareVatLine(TAccountingCaseLineRecord& line, const TVatKindRecord& kind,
                                         double rate, std::uint8_t decimals) {
  line.DPH = 0;
  line.ZakladMD = line.ZakladDAL = 0;
  TAccountingCaseLineRecord vat{};
  vat.DPH = kind.DRUH_ZDPL;
  vat.SU = kind.SE_DPH;
  vat.AE = kind.AE_DPH;
  vat.VS = line.VS;
  vat.Poznamka = line.Poznamka;
  if (!Filled(line.MD) && Filled(line.DAL)) {
    vat.DAL = VatFromNet(decimals, line.DAL, rate);
    vat.ZakladDAL = line.DAL;
  } else if (Filled(line.MD)) {
    vat.MD = VatFromNet(decimals, line.MD, rate);
    vat.ZakladMD = line.MD;
    line.DAL = 0;
  }
  return vat;
}

// ---------------------------------------------------------------------------
// The list

tAktualizaceCisUcPripadu::tAktualizaceCisUcPripadu(QWidget* parent)
    : tCodeListOf(kAccountingCaseList, parent) {}

// Closing here releases both files, the header file and the line file.
tAktualizaceCisUcPripadu::~tAktualizaceCisUcPripadu() { CloseFile(); }

// Any files still open are closed first. The header file becomes File, and DataFile points at it
// for the base list, while the lines stay in LineFile.
bool tAktualizaceCisUcPripadu::OpenFile() {
  CloseFile();
  std::unique_ptr<tCodeListFile> header;
  if (!OpenAccountingCaseFiles(header, LineFile)) return false;
  File = std::move(header);
  DataFile = File.get();
  BufferOfHash.clear();
  return true;
}

void tAktualizaceCisUcPripadu::CloseFile() {
  if (File) File->Done();
  File.reset();
  if (LineFile) LineFile->Done();
  LineFile.reset();
  DataFile = nullptr;
}

void tAktualizaceCisUcPripadu::FormatRecord(const void* record, Str& line) {
  line = CaseRowText(CaseOf(record));
}

// A row without a record does nothing. While picking, Enter with the visible choose button only
// takes the row as the choice. Any command other than Enter, Ctrl+Enter or none does nothing.
// Otherwise the row's record is locked and edited; when the lock is refused, key and recNo still
// name the row's record.
void tAktualizaceCisUcPripadu::ZpracujRadek(int row, Str& key, std::int32_t& recNo) {
  key.clear();
  recNo = 0;
  if (RowNumber(row) <= 0) {
    NothingDone = true;
    return;
  }
  std::memcpy(CurrentRecord(), RowRecord(row), sizeof(TAccountingCaseRecord));
  recNo = RowNumber(row);
  if (Picking && Command == vkReturn && ButtonVyber && ButtonVyber->isVisible()) return;  // chosen
  if (Command != vkReturn && Command != cmCtrlEnter && Command != 0) {
    NothingDone = true;
    return;
  }
  key = KeyOf(CurrentRecord());
  std::int32_t locked = recNo;
  if (!File->LockRecForEdit(locked, CurrentRecord())) return;
  recNo = locked;
  // After a save, File->RecNo is the header's record, which EditAccountingCase restored after
  // writing the lines.
  if (EditAccountingCase(*this, false, nullptr)) recNo = File->RecNo;
  key = KeyOf(CurrentRecord());
  File->UnLockAllRecs();
}

// Alt+F7 on a row with a record copies that case, lines included, into the new one; any other
// insertion starts from an empty header. A refused dialog over an empty list marks that nothing
// was done.
void tAktualizaceCisUcPripadu::PridejVetu(Str& key, std::int32_t& recNo) {
  std::memcpy(CurrentRecord(), RowRecord(CurrentRow), sizeof(TAccountingCaseRecord));
  recNo = RowNumber(CurrentRow);
  key = KeyOf(CurrentRecord());
  const bool copy = Command == cmAltF7 && recNo > 0;
  const TAccountingCaseRecord source = Current();
  if (!copy) Current() = TAccountingCaseRecord{};
  if (EditAccountingCase(*this, true, copy ? &source : nullptr)) {
    recNo = File->RecNo;
    key = KeyOf(CurrentRecord());
  } else if (RecordCount <= 0) {
    NothingDone = true;
  }
}

// Deleting needs the row lock and then both file locks. The header and all its lines go within one
// change; when a lock is refused, nothing is deleted.
void tAktualizaceCisUcPripadu::ZrusVetu(int row) {
  if (RowNumber(row) <= 0 || !ConfirmDeleteRecord()) {
    NothingDone = true;
    return;
  }
  std::memcpy(CurrentRecord(), RowRecord(row), sizeof(TAccountingCaseRecord));
  std::int32_t recNo = RowNumber(row);
  if (!File->LockRecForEdit(recNo, CurrentRecord())) return;
  if (LockCaseFiles(*File, *LineFile)) {
    {
      tChange change;
      File->DeleteByKey(CurrentRecord());
      DeleteCaseLines(*LineFile, Current().Cislo);
      change.Commit();
    }
    File->UnLock();
    LineFile->UnLock();
  }
  File->UnLockAllRecs();
}

// Works only when the list has both files open. OpenChartOfAccounts is counted, so the matching
// Close at the end runs only when this open succeeded; the dialog's account checks run against
// that chart.
bool EditAccountingCase(tAktualizaceCisUcPripadu& list, bool isNew, const TAccountingCaseRecord* source) {
  if (!list.File || !list.LineFile) return false;
  const TAccountingCaseRecord old = list.Current();
  const bool chartOpen = OpenChartOfAccounts();
  bool saved = false;
  {
    // The case whose lines the dialog loads: the source's number for a copy, -1 (none) for a blank
    // insertion, and the old number for an edit.
    const std::int32_t from = isNew ? (source ? source->Cislo : -1) : old.Cislo;
    TAccountingCaseRecord start = isNew && source ? *source : old;
    // A new case starts without a currency, even when it copies one that had a currency.
    if (isNew) start.Mena.clear();
    TDialogUcPripady dialog(*list.LineFile, start, isNew, from);
    if (dialog.Valid) {
      // Each confirmation tries to save. A lock refused by the user, or a clashing number, returns
      // to the dialog with its input kept. Leaving the dialog ends the loop without a save.
      while (!saved && dialog.Execute()) {
        if (!LockCaseFiles(*list.File, *list.LineFile)) continue;
        const TAccountingCaseRecord& header = dialog.Header;
        // An insertion checks the new header's key; an edit checks the move from the old key to
        // the new one, so keeping its own number is no clash.
        const int clash = isNew ? list.File->FindDuplicateKey(true, &header, &header)
                                : list.File->FindDuplicateKey(false, &old, &header);
        if (clash != 0) {
          list.File->UnLock();
          list.LineFile->UnLock();
          ShowErrorMessage(kAccountingCaseList.DuplicateInDialog);
          continue;
        }
        {
          tChange change;
          bool ok = true;
          if (isNew) {
            ok = list.File->AddRecord(&header);
          } else {
            // The header is replaced by key and the old number's lines are deleted. The lines are
            // then written under the header's possibly new number, so renumbering a case moves its
            // lines.
            ok = list.File->StoreByKey(&old, &header);
            DeleteCaseLines(*list.LineFile, old.Cislo);
          }
          // Kept and restored so that File->RecNo names the header's record after the lines are
          // written.
          const std::int32_t headerRecNo = list.File->RecNo;
          for (std::size_t i = 0; ok && i < dialog.Lines.size(); ++i) {
            TAccountingCaseLineRecord line{};
            // The lines are read back from the work safe, in order, starting at entry 1.
            if (!dialog.Safe->GetByKey(static_cast<std::int32_t>(i) + 1, &line)) break;
            // Each stored line takes the header's number and its position, so the line keys follow
            // the order of the grid.
            line.Cislo = header.Cislo;
            line.Radek = static_cast<std::int32_t>(i) + 1;
            ok = list.LineFile->AddRecord(&line);
          }
          list.File->RecNo = headerRecNo;
          // Counts as saved only when every write and the commit succeeded.
          saved = ok && change.Commit();
        }
        list.File->UnLock();
        list.LineFile->UnLock();
        // After a save, the list's current record becomes the saved header.
        if (saved) list.Current() = header;
      }
    }
  }
  if (chartOpen) CloseChartOfAccounts();
  return saved;
}

// The picker lists by index 1, starting at the number in five places; Done runs even when Init
// fails.
bool SelectAccountingCase(std::int32_t& number, TAccountingCaseRecord* chosen) {
  tAktualizaceCisUcPripadu picker;
  picker.Picking = true;
  bool picked = false;
  if (picker.Init(0, 0, " Vyberte si z číselníku účetních případů"_w, CaseHeaderLine(), "I", 226)) {
    picker.CurrentIndex = 1;
    picker.StartKey = LongToStrZ(number, 5);
    picked = picker.Execute() == mrOk;
  }
  picker.Done();
  if (!picked) return false;
  number = picker.Current().Cislo;
  if (chosen) *chosen = picker.Current();
  return true;
}

// ---------------------------------------------------------------------------
// The line dialog

namespace {

// Edits one line of a case, holding a copy of every line of the case so balancing and the VAT
// button see the whole case.
class tCaseLineDialog : public TDialogQIR {
 public:
  tCaseLineDialog(TDialogUcPripady& owner, TAccountingCaseLineRecord& line, bool insert, int column,
                  std::vector<TAccountingCaseLineRecord> others, int index);
  bool ExecuteDone() override;
  void KeyDownHook(QObject* sender, int& key, Qt::KeyboardModifiers shift) override;
  void FocusPassing(QWidget* from, QWidget* to) override;

  // The line prepared by the VAT button, when there is one.
  bool VatPrepared = false;
  TAccountingCaseLineRecord VatLine{};

 private:
  void Balance(QWidget* field);
  void GenerateVatLine();
  void ShowKindName();

  TDialogUcPripady& owner_;
  TAccountingCaseLineRecord& line_;
  std::vector<TAccountingCaseLineRecord> lines_;  // all lines, this one at index_
  int index_;
  TPrvek* md_ = nullptr;
  TPrvek* dal_ = nullptr;
  TPrvek* kind_ = nullptr;
  TLabelQIR* kindName_ = nullptr;
  // The MD or DAL field that last had focus, which the F10 button balances; it stays null until
  // one of them gets focus, and Balance ignores anything else.
  QWidget* lastAmount_ = nullptr;
};

// With the header's DD set, the VAT kind and the two bases add three rows (9 instead of 6). column
// picks the field that gets focus first, and the cost-centre field appears only when the
// installation uses cost centres.
tCaseLineDialog::tCaseLineDialog(TDialogUcPripady& owner, TAccountingCaseLineRecord& line, bool insert,
                                 int column, std::vector<TAccountingCaseLineRecord> others, int index)
    : TDialogQIR(nullptr), owner_(owner), line_(line), lines_(std::move(others)), index_(index) {
  const bool tax = owner.Header.DD;
  Setup(0, 0, 70, tax ? 9 : 6,
        insert ? "Přidání účetního záznamu"_w : std::string_view("Oprava účetního záznamu"_w), "");
  std::uint16_t r = 1;
  InsertSUAE(*this, nullptr, 2, 12, r, "/Z", &line_.SU, "SÚ  "_w, "", 25, r, "/Z", &line_.AE, "AE  ", "",
             AccountPairHelpRoutine());
  TPrvek* first = SuField;
  QWidget* focus = first;
  ++r;
  if (DataInstallRecord.CostCentresUsed) {
    InsertPrvek(2, r++, 5, 0, dtLongint, "/Z", &line_.Stredisko, 4, "Středisko"_w, "");
    LastField->HelpRoutine = [](void* data, void*) {
      return data && SelectCostCentre(*static_cast<std::int32_t*>(data));
    };
    if (column == gcCentre) focus = LastField;
  }
  InsertPrvek(2, r, 14, 2, dtReal, "", &line_.MD, 8, "Má dáti  "_w, "");
  md_ = LastField;
  InsertPrvek(36, r++, 14, 2, dtReal, "", &line_.DAL, 8, "Dal      ", "");
  dal_ = LastField;
  if (column == gcMd) focus = md_;
  if (column == gcDal) focus = dal_;
  InsertPrvek(2, r, 15, 0, dtString, "", &line_.VS, sizeof(line_.VS), "Variabilní\rsymbol"_w, "");
  if (column == gcVs) focus = LastField;
  InsertPrvek(36, r++, 30, 20, dtString, "", &line_.Poznamka, sizeof(line_.Poznamka), "Poznámka "_w, "");
  LastField->HelpRoutine = [](void* data, void*) {
    return data && SelectPartnerByName(*static_cast<str30*>(data), nullptr);
  };
  if (column == gcNote) focus = LastField;
  if (tax) {
    InsertPrvek(2, r, 3, 0, dtWord, "/Z", &line_.DPH, 2, "Druh zdanitelného plnění"_w, "");
    kind_ = LastField;
    kind_->HelpRoutine = [](void* data, void*) {
      return data && PickVatKindHelp(*static_cast<std::uint16_t*>(data));
    };
    InsertLabel(34, r++, "", "");
    kindName_ = LastLabel;
    InsertPrvek(2, r, 14, 2, dtReal, "", &line_.ZakladMD, 8, "Základ MD"_w, "");
    InsertPrvek(36, r++, 14, 2, dtReal, "", &line_.ZakladDAL, 8, "Základ Dal"_w, "");
    ShowKindName();
  }
  // The button row follows the dialog's height: 8 with the VAT fields, 5 without them.
  const int buttonRow = tax ? 8 : 5;
  InsertButtons(0, buttonRow, "", "", 0, buttonRow, "", "");
  if (tax) {
    InsertButton(2, static_cast<std::uint16_t>(buttonRow), 0, 0, "DPH", "pořízení záznamu o DPH"_w);
    LastButton->setObjectName("DPH");
    LastButton->setFocusPolicy(Qt::NoFocus);
    connect(LastButton, &QPushButton::clicked, this, [this] { GenerateVatLine(); });
  }
  // The F10 button takes no focus, so clicking it leaves lastAmount_ on the amount field the user
  // was in.
  InsertButton(static_cast<std::uint16_t>(70 - kButtonColumns - 1), 0, 0, 0, "F10",
               "výpočet rozdílu stran MD a DAL <F10>\rfunkční jen na MD a DAL"_w);
  LastButton->setFocusPolicy(Qt::NoFocus);
  connect(LastButton, &QPushButton::clicked, this, [this] { Balance(lastAmount_); });
  SetFocusControl(focus);
}

// The kind number is copied first, since GetVatKind takes it by reference.
void tCaseLineDialog::ShowKindName() {
  if (!kindName_) return;
  TVatKindRecord kind{};
  std::uint16_t number = line_.DPH;
  GetVatKind(number, kind);
  kindName_->setText(QStr(kind.NAZEV_ZDPL));
}

// Leaving the kind field parses its text into line_.DPH first, so the label names the kind just
// typed, not the one stored before.
void tCaseLineDialog::FocusPassing(QWidget* from, QWidget* to) {
  if (to == md_ || to == dal_) lastAmount_ = to;
  if (from == kind_ && kind_) {
    kind_->TextToData(kind_->Text());
    ShowKindName();
  }
}

// ControlsToData makes the typed amounts count. The line goes into lines_ at index_, because
// BalanceCaseAmount works on the whole vector; the balanced line is then copied back and both
// amount fields are redrawn.
void tCaseLineDialog::Balance(QWidget* field) {
  if (field != md_ && field != dal_) return;
  ControlsToData();
  lines_[static_cast<std::size_t>(index_)] = line_;
  if (!BalanceCaseAmount(lines_, index_, field == md_)) return;
  line_ = lines_[static_cast<std::size_t>(index_)];
  md_->Refresh();
  dal_->Refresh();
}

// F10 is consumed in every field but balances only from MD or DAL.
void tCaseLineDialog::KeyDownHook(QObject* sender, int& key, Qt::KeyboardModifiers) {
  if (key != vkF10) return;
  if (sender == md_ || sender == dal_) Balance(static_cast<QWidget*>(sender));
  key = 0;
}

// The kind is picked first, and a cancelled pick changes nothing. The rates are those of the
// working date; a band index of kVatBandCount or more gives a rate of 0. Clicking confirm then
// runs ExecuteDone, which can keep the dialog open.
void tCaseLineDialog::GenerateVatLine() {
  ControlsToData();
  std::uint16_t number = line_.DPH;
  TVatKindRecord kind{};
  if (!PickVatKindHelp(number, &kind)) return;
  tDPH_Sazba rates{};
  Sazby_DPH_OK(WorkingDate(), false, rates);
  const double rate = kind.PASMO_DPH < kVatBandCount ? rates[kind.PASMO_DPH] : 0.0;
  VatLine = PrepareVatLine(line_, kind, rate, DataInstallRecord.VatDecimals);
  VatPrepared = true;
  DataToControls();
  if (ConfirmButton) ConfirmButton->click();
  // Refused: the line stays as it was typed, without the VAT line.
  if (isVisible()) VatPrepared = false;
}

// Only a confirmation is checked. A non-zero account must be in the chart. An account with its own
// currency must match the case's currency, and the line takes that currency; otherwise the line's
// currency is cleared. Amounts on both sides are refused.
bool tCaseLineDialog::ExecuteDone() {
  if (LastModalResult != mrOk) return true;
  if (line_.SU != 0 || line_.AE != 0) {
    tVetaRozvrh account{};
    const int found = GetAccount(line_.SU, line_.AE, account);
    if (found != kAccountFound && found != kAccountHasAnalytics) {
      ShowErrorMessage("Účet není v účetním rozvrhu."_w);
      return false;
    }
    if (!TrimStr(account.MENA).empty()) {
      if (!SameCurrencyCode(owner_.CaseCurrency(), account.MENA)) {
        ShowErrorMessage("Účet je definován pro jinou cizí měnu, než je pro účetní případ určena."_w);
        return false;
      }
      line_.Mena = account.MENA;
    } else {
      line_.Mena.clear();
    }
  } else {
    line_.Mena.clear();
  }
  if (Filled(line_.MD) && Filled(line_.DAL)) {
    ShowErrorMessage("Účtovat současně na stranu MÁ DÁTI i DAL je nepřípustné."_w);
    return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// The case dialog

TDialogUcPripady::TDialogUcPripady(tCodeListFile& lineFile, const TAccountingCaseRecord& header, bool isNew,
                                   std::int32_t source)
    : TDialogQIR(nullptr), Header(header) {
  // Without a safe, Valid stays false and EditAccountingCase never runs the dialog.
  Safe = CreateCaseLineSafe();
  if (!Safe) {
    Valid = false;
    return;
  }
  Setup(0, 0, 80, 20, "", "");
  setWindowTitle(
      QStr(" " + UpperStrCz("Účetní případ"_w) + (isNew ? " - pořízení"_w : std::string_view(" - oprava"))));
  dd_ = static_cast<bool>(Header.DD);
  // A new case starts at combo entry 0; an edit starts at the entry CheckForeignCurrency gives for
  // the header's currency.
  currency_ = isNew ? 0 : CheckForeignCurrency(Header.Mena);
  InsertPrvek(2, 1, 5, 0, dtLongint, "/Z", &Header.Cislo, 4, "Číslo       "_w, "");
  TPrvek* first = LastField;
  InsertPrvek(2, 2, 50, 0, dtString, "", &Header.Popis, sizeof(Header.Popis), "Popis       ", "");
  InsertPrvek(2, 3, 30, 0, dtString, "", &Header.Poznamka, sizeof(Header.Poznamka), "Poznámka    "_w, "");
  InsertPrvek(2, 4, 4, 0, dtWord, "/Z", &Header.DrDokladu, 2, "Druh dokladu", "");
  LastField->HelpRoutine = [](void* data, void*) {
    return data && DocumentKindFieldHelp(*static_cast<std::int16_t*>(data));
  };
  InsertCheckBox(nullptr, nullptr, 2, 5, 20, &dd_, "Daňový doklad"_w, "");
  InsertComboBoxLabeled(50, 4, 6, BuildCurrencyList(""), &currency_, 4, "Měna   "_w, "");
  CurrencyCombo = LastComboBox;

  // The grid shows the lines plus a totals row. Cells are read-only; lines are changed through
  // keys, tool buttons and double-clicks.
  Grid = new QTableWidget(this);
  AddComponent(Grid);
  const bool centres = DataInstallRecord.CostCentresUsed;
  const std::vector<std::pair<Str, int>> columns = {{"Řád."_w, 40},
                                                    {" SÚ  AE"_w, 64},
                                                    {"Střed."_w, centres ? 48 : 0},
                                                    {PadLeft("Má dáti"_w, 14), 120},
                                                    {PadLeft("Dal", 14), 120},
                                                    {" Var.symbol", 128},
                                                    {" Poznámka"_w, 248},
                                                    {" M", 32}};
  Grid->setColumnCount(static_cast<int>(columns.size()));
  QStringList titles;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    titles << QStr(columns[i].first);
    Grid->setColumnWidth(static_cast<int>(i), columns[i].second);
  }
  Grid->setHorizontalHeaderLabels(titles);
  // Without cost centres, the centre column is hidden as well as given width 0.
  Grid->setColumnHidden(gcCentre, !centres);
  Grid->verticalHeader()->hide();
  Grid->verticalHeader()->setDefaultSectionSize(19);
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid->setGeometry(kGridColumn, 7 * kGridRow, width() - 2 * kGridColumn, 11 * kGridRow);
  // The event filter sends Enter, Insert, Delete, Esc and F2 pressed in the grid to the dialog's
  // own handling.
  Grid->installEventFilter(this);
  SetAnchors(Grid, akLeft | akTop | akRight | akBottom);
  // A double-click edits the clicked line with focus on the clicked column. On the totals row,
  // whose index equals the line count, it adds a line at the end.
  connect(Grid, &QTableWidget::cellDoubleClicked, this,
          [this](int row, int column) { EditCaseLine(row, false, column); });

  // Reads the source case's lines by key 1 from its five-place prefix, stopping at the first key
  // of another case. Records that fail to read are skipped, and the lines read are renumbered 1..n
  // in the order read.
  if (source >= 0) {
    const Str prefix = LongToStrZ(source, 5);
    std::int32_t recNo = 0;
    Str key = prefix;
    if (lineFile.SearchKey(1, recNo, key)) {
      do {
        if (!key.view().starts_with(prefix.view())) break;
        TAccountingCaseLineRecord line{};
        if (lineFile.GetRec(recNo, &line)) Lines.push_back(line);
      } while (lineFile.NextKey(1, recNo, key));
    }
    for (std::size_t i = 0; i < Lines.size(); ++i) Lines[i].Radek = static_cast<std::int32_t>(i) + 1;
  }
  // The safe receives the loaded lines before the grid shows them, so a save without edits writes
  // them back.
  SyncSafe(0);
  ShowGrid();

  InsertButtons(0, 19, "", "Uložení změn do souboru."_w, 0, 19, "", "Odchod bez uložení změn."_w);
  if (ConfirmButton) SetAnchors(ConfirmButton, akRight | akBottom);
  if (BackButton) SetAnchors(BackButton, akRight | akBottom);
  struct tTool {
    const char* name;
    const char* caption;
    std::string_view hint;
    std::function<void()> act;
  };
  const tTool tools[] = {
      {"DELETE", "Del", "zrušení záznamu <Delete>"_w, [this] { GridKey(vkDelete, Qt::NoModifier); }},
      {"ENTER", "Ent", "oprava záznamu <Enter>"_w, [this] { GridKey(vkReturn, Qt::NoModifier); }},
      {"CTRLINSERT", "^Ins", "přidání záznamu na aktuální pozici <Ctrl Insert>"_w,
       [this] { GridKey(vkInsert, Qt::ControlModifier); }},
      {"INSERT", "Ins", "přidání záznamu na konec <Insert>"_w, [this] { GridKey(vkInsert, Qt::NoModifier); }},
  };
  // Four 34-pixel buttons at 36-pixel steps end 8 pixels from the right edge: the first starts at
  // width minus 152.
  int left = width() - 8 - 4 * 36;
  for (const tTool& t : tools) {
    auto* button = new QPushButton(this);
    button->setObjectName(t.name);
    button->setText(t.caption);
    button->setToolTip(QStr(t.hint));
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(left, 4, 34, 26);
    left += 36;
    SetAnchors(button, akRight | akTop);
    // Focus moves to the grid before the action, so GridKey works on the grid's current row.
    connect(button, &QPushButton::clicked, this, [this, act = t.act] {
      Grid->setFocus();
      act();
    });
  }
  MakeFormResizable(*this);
  SetPlacement(true, kKeepPlacement, kKeepPlacement, kKeepPlacement, kKeepPlacement);
  SetFocusControl(first);
}

// The safe is freed and erased together with the dialog.
TDialogUcPripady::~TDialogUcPripady() { TWorkSafe::FreeAndErase(Safe); }

// The combo's current text, trimmed; empty when there is no combo.
Str TDialogUcPripady::CaseCurrency() const {
  return CurrencyCombo ? TrimStr(StrOf(CurrencyCombo->currentText())) : Str();
}

void TDialogUcPripady::SyncSafe(int removed) {
  if (!Safe) return;
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    Lines[i].Radek = static_cast<std::int32_t>(i) + 1;
    Safe->Put(static_cast<std::int32_t>(i) + 1, &Lines[i]);
  }
  for (int n = 1; n <= removed; ++n) TWorkSafe::Reset(Safe, static_cast<std::int32_t>(Lines.size()) + n);
}

// An account of SU and AE both zero, a cost centre of zero and empty amounts show as blank cells.
void TDialogUcPripady::ShowCaseLine(int index) {
  const TAccountingCaseLineRecord& line = Lines[static_cast<std::size_t>(index)];
  auto set = [&](int column, const Str& text, bool right = false) {
    auto* item = new QTableWidgetItem(QStr(text));
    if (right) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Grid->setItem(index, column, item);
  };
  set(gcLine, LongToStr(line.Radek, 3) + ".");
  set(gcAccount,
      line.SU == 0 && line.AE == 0 ? Str() : WordToStrZ(line.SU, 3) + "/" + WordToStrZ(line.AE, 3));
  set(gcCentre, line.Stredisko == 0 ? Str() : LongToStr(line.Stredisko, 5));
  set(gcMd, Filled(line.MD) ? FormatAmount(14, 2, line.MD) : Str(), true);
  set(gcDal, Filled(line.DAL) ? FormatAmount(14, 2, line.DAL) : Str(), true);
  set(gcVs, line.VS);
  set(gcNote, line.Poznamka);
  set(gcCurrency, NormalizeCurrencyCode(line.Mena));
}

// The totals row sits just after the last line and adds every on-balance line (skip -1). Each of
// its cells gets a fresh item first, so item() never returns null below.
void TDialogUcPripady::ShowCaseTotals() {
  const int row = static_cast<int>(Lines.size());
  double md = 0, dal = 0;
  CaseTotals(Lines, -1, md, dal);
  for (int c = 0; c < Grid->columnCount(); ++c) Grid->setItem(row, c, new QTableWidgetItem());
  Grid->item(row, gcAccount)->setText(QStr(Str("Celkem")));
  Grid->item(row, gcMd)->setText(QStr(FormatAmount(14, 2, md)));
  Grid->item(row, gcMd)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Grid->item(row, gcDal)->setText(QStr(FormatAmount(14, 2, dal)));
  Grid->item(row, gcDal)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Grid->item(row, gcCurrency)->setText(QStr(NormalizeCurrencyCode("")));
}

// The current row is kept but clamped into the new row count, which is the lines plus the totals
// row.
void TDialogUcPripady::ShowGrid() {
  const int current = std::max(0, Grid->currentRow());
  Grid->setRowCount(static_cast<int>(Lines.size()) + 1);
  for (int i = 0; i < static_cast<int>(Lines.size()); ++i) ShowCaseLine(i);
  ShowCaseTotals();
  Grid->setCurrentCell(std::min(current, Grid->rowCount() - 1), gcAccount);
}

// An index at or past the count, or an insertion before, adds a line, and an index past the count
// is clamped to it. The line dialog gets every line, with the new one already at its position, so
// balancing counts the others. A VAT line the dialog prepared goes at the very end, not after the
// edited line.
bool TDialogUcPripady::EditCaseLine(int index, bool insertBefore, int column) {
  const int count = static_cast<int>(Lines.size());
  const bool adding = index >= count || insertBefore;
  if (index > count) index = count;
  ControlsToData();
  TAccountingCaseLineRecord line{};
  if (!adding) line = Lines[static_cast<std::size_t>(index)];
  std::vector<TAccountingCaseLineRecord> all = Lines;
  const int at = adding ? (insertBefore ? index : count) : index;
  if (adding) all.insert(all.begin() + at, line);
  dd_ = static_cast<bool>(dd_);
  // The header's DD follows the checkbox as it stands, so the line dialog shows its VAT fields for
  // the current state.
  Header.DD = dd_;
  tCaseLineDialog dialog(*this, line, adding, column == gcCurrency ? 0 : column, all, at);
  if (!dialog.Execute()) return false;
  if (adding)
    Lines.insert(Lines.begin() + at, line);
  else
    Lines[static_cast<std::size_t>(index)] = line;
  if (dialog.VatPrepared) Lines.push_back(dialog.VatLine);
  SyncSafe(0);
  ShowGrid();
  Grid->setCurrentCell(at, gcAccount);
  return true;
}

// An index outside the lines, such as the totals row, is ignored. SyncSafe(1) clears the safe's
// last entry, which no line occupies any more.
void TDialogUcPripady::DeleteCaseLine(int index) {
  if (index < 0 || index >= static_cast<int>(Lines.size())) return;
  Lines.erase(Lines.begin() + index);
  SyncSafe(1);
  ShowGrid();
}

// Enter edits the current line, or adds at the end on the totals row. Ctrl+Insert inserts before
// the current line, or appends on the totals row. A plain Insert always appends, and Delete
// removes the current line.
void TDialogUcPripady::GridKey(int key, Qt::KeyboardModifiers shift) {
  const int row = std::max(0, Grid->currentRow());
  const int count = static_cast<int>(Lines.size());
  if (key == vkReturn) {
    EditCaseLine(row, false, Grid->currentColumn());
  } else if (key == vkInsert && (shift & Qt::ControlModifier)) {
    EditCaseLine(row, row < count, 0);
  } else if (key == vkInsert) {
    EditCaseLine(count, false, 0);
  } else if (key == vkDelete) {
    DeleteCaseLine(row);
  }
}

// In the grid, Esc and F2 act as the Back and Confirm buttons, and the keys handled here never
// reach the base filter.
bool TDialogUcPripady::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Grid && event->type() == QEvent::KeyPress) {
    auto* e = static_cast<QKeyEvent*>(event);
    const int key = VirtualKeyOf(*e);
    if (key == vkReturn || key == vkInsert || key == vkDelete) {
      GridKey(key, e->modifiers());
      return true;
    }
    if (key == vkEscape && BackButton) {
      BackButton->click();
      return true;
    }
    if (key == vkF2 && ConfirmButton) {
      ConfirmButton->click();
      return true;
    }
  }
  return TDialogQIR::eventFilter(watched, event);
}

// On confirmation the header takes the combo's currency, cleared when combo entry 0 is chosen, and
// the DD checkbox. Every line with an account is checked against the chart and the case's
// currency; the first failure names the line and keeps the dialog open.
bool TDialogUcPripady::ExecuteDone() {
  if (LastModalResult != mrOk) return true;
  Header.Mena = CaseCurrency();
  if (currency_ <= 0) Header.Mena.clear();
  Header.DD = dd_;
  for (const TAccountingCaseLineRecord& line : Lines) {
    if (line.SU == 0 && line.AE == 0) continue;
    tVetaRozvrh account{};
    const int found = GetAccount(line.SU, line.AE, account);
    if (found != kAccountFound && found != kAccountHasAnalytics) {
      ShowErrorMessage("Účet není v účetním rozvrhu."_w);
      return false;
    }
    if (!TrimStr(account.MENA).empty() && !SameCurrencyCode(CaseCurrency(), account.MENA)) {
      ShowErrorMessage("Účet na řádku "_w + LongToStr(line.Radek, 1) +
                       " je definován pro jinou cizí měnu, než je pro účetní případ určena."_w);
      return false;
    }
  }
  return true;
}

}  // namespace qir
