#include "codelists/a_FiRozv.h"

#include <QFont>
#include <QTabWidget>
#include <algorithm>
#include <cstring>
#include <iterator>

#include "base/Cp1250.h"
#include "base/Numbers.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "codelists/CodeListPrint.h"
#include "codelists/a_FiMena.h"
#include "codelists/a_FiPAP.h"
#include "ui/DialogControls.h"
#include "ui/Keys.h"
#include "ui/ModalRun.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {
namespace {

constexpr std::string_view kNatureTexts[] = {
    "Aktivní"_w,          "Pasivní"_w,         "Rozvahový"_w, "Nákladový-daňový"_w,
    "Nákladový-nedaňový"_w, "Výnosový-daňový"_w, "Výnosový-nedaňový"_w,
    "Závěrkový"_w,        "Ostatní tj.podrozvahový,vnitrop. atd."_w};
constexpr std::string_view kNatureItems[] = {"Aktivní"_w,
                                             "Pasivní"_w,
                                             "Rozvahový"_w,
                                             "Nákladový - daňový"_w,
                                             "Nákladový - nedaňový"_w,
                                             "Výnosový - daňový"_w,
                                             "Výnosový - nedaňový"_w,
                                             "Závěrkový"_w,
                                             "Ostatní tj. podrozvahový, vnitropodnikový atd."_w};
constexpr std::string_view kActivities[] = {"", "Hlavní činnost"_w, "Hospodářská činnost"_w};
constexpr std::string_view kStatements[] = {
    "   I. aktiva/pasiva"_w, "  II. náklady"_w, " III. výnosy"_w, "  IV. ", "   V. ", "   VI. ", "  VII. ",
    " VIII. ",  "   IX. ", "    X. ",  "   XI. ", "  XII. ", " XIII. ", "  XIV. ", "   XV. ", "  XVI. ",
    " XVII. ",  "XVIII. ", "  XIX. ",  "   XX. "};

constexpr std::string_view kPickerCaption = " Vyberte si z číselníku účtů "_w;

// The note block: Page Down and Page Up turn the dialog's pages here too.
class tNotesMemo : public TMemoQIR {
 public:
  tNotesMemo(QWidget* owner, tDialogRozv& dialog) : TMemoQIR(owner), dialog_(dialog) {}
  void KeyDownHook(QObject* sender, int& key, Qt::KeyboardModifiers shift) override {
    dialog_.KeyDownHook(sender, key, shift);
  }

 private:
  tDialogRozv& dialog_;
};

std::unique_ptr<tCodeListFile> MakeChartFile(const tCodeListDef& def) {
  return std::make_unique<TChartOfAccountsFile>(def);
}

tSharedCodeListFile& Shared() {
  static tSharedCodeListFile shared(kChartList);
  return shared;
}

bool ActivityShown() { return DataInstallRecord.CharakterFirmy == 3 || DataInstallRecord.CharakterFirmy == 4; }

std::uint16_t ProcessedYear() {
  return FiscalYearBounds.FirstYear != 0 ? FiscalYearBounds.FirstYear : ProcessedPeriod.Year;
}

Str AccountKey(std::uint16_t su, std::uint16_t ae) { return WordToStrZ(su, 3) + WordToStrZ(ae, 3); }

// A stored boolean may hold any byte; the check boxes bind it as a bool.
void NormalizeFlags(tVetaRozvrh& r) {
  r.SALDO = static_cast<bool>(r.SALDO);
  r.PARTNER = static_cast<bool>(r.PARTNER);
  r.PARTNER2 = static_cast<bool>(r.PARTNER2);
  r.KOD = static_cast<bool>(r.KOD);
  for (auto& v : r.VYKAZY) v = static_cast<bool>(v);
}

bool* AsBool(tBoolean& b) { return reinterpret_cast<bool*>(&b); }

void ClearPapFlags(tVetaRozvrh& r) {
  r.PARTNER = false;
  r.CojePartner = 0;
  r.PARTNER2 = false;
  r.KOD = false;
  for (auto& v : r.VYKAZY) v = false;
}

// The numbers of the ticked statements, each followed by a blank.
Str TickedStatements(const tBoolean (&flags)[20]) {
  Str text;
  for (int i = 0; i < 20; ++i)
    if (flags[i]) text += WordToStr(static_cast<std::uint16_t>(i + 1), 0) + " ";
  return text;
}

}  // namespace

const tCodeListDef kChartList{
    .FileCode = "Roz",
    .Fields = FieldsOf<tVetaRozvrh>(),
    .RecordSize = sizeof(tVetaRozvrh),
    .MakeFile = MakeChartFile,
    .RightsName = "Roz",
    .SortTitles = {"tříděno dle čísla účtu"_w, "tříděno dle názvu a čísla účtu"_w,
                   "tříděno dle statistiky, názvu a čísla účtu"_w},
    .DialogCaption = "ÚČTOVÝ ROZVRH"_w,
    .DuplicateInDialog = "Pokoušíte se zadat již existující číslo účtu."_w,
    .DuplicateOnEdit = "Nelze zadat již existující číslo účtu."_w,
    .StatusText = "ČÍSELNÍKY - Účtový rozvrh"_w,
    .EditorCaption = "Účtový rozvrh - aktualizace"_w,
    .EditorWidth = 0,
    .EditorPlacement = 28,
};

// ---------------------------------------------------------------------------
// The file

TChartOfAccountsFile::TChartOfAccountsFile(const tCodeListDef& def) : tCodeListFile(def, ChartOfAccountsCode) {}

bool TChartOfAccountsFile::GetRec(std::int32_t recNo, void* buffer) {
  std::memset(buffer, 0, sizeof(tVetaRozvrh));
  Notes.clear();
  if (!tCodeListFile::GetRec(recNo, buffer)) return false;
  for (std::size_t i = 0; i < Fields.size(); ++i) {
    if (Fields[i].Name != "NOTES") continue;
    std::string utf8;
    if (ReadMemo(recNo, static_cast<int>(i), utf8)) Notes = FromUtf8(utf8);
    break;
  }
  return true;
}

bool TChartOfAccountsFile::MemoText(int field, const void*, std::string& utf8Text) {
  if (!NotesToWrite || field < 0 || static_cast<std::size_t>(field) >= Fields.size() ||
      Fields[static_cast<std::size_t>(field)].Name != "NOTES")
    return false;
  utf8Text = ToUtf8(*NotesToWrite);
  return true;
}

// ---------------------------------------------------------------------------
// Natures

std::uint8_t NatureIndex(std::uint8_t letter) {
  if (letter == ' ' || letter == 0) return 0;
  const std::size_t at = kNatureLetters.find(static_cast<char>(letter));
  return at == std::string_view::npos ? 8 : static_cast<std::uint8_t>(at);
}

std::string_view GetAccountNatureText(std::uint8_t letter) {
  const std::size_t at = kNatureLetters.find(static_cast<char>(letter));
  return at == std::string_view::npos || letter == 0 ? std::string_view{} : kNatureTexts[at];
}

bool CheckAccountNature(std::uint16_t su, std::uint8_t& nature, std::uint8_t& activity, std::uint16_t kind,
                        std::uint16_t year) {
  if (su > 999) return false;
  if (su >= 500 && su <= 699 && (kind == 3 || kind == 4) && activity == 0) activity = 1;
  // The class of the account: its admissible letters and its default.
  std::string_view admissible;
  char fallback = 'X';
  const bool old3 = kind == 3 && year <= 2009;
  if (su <= 99) {
    admissible = kind == 5 ? "ARP" : "AR";
    fallback = 'A';
  } else if (su <= 199) {
    admissible = kind == 5 ? "AP" : "AR";
    fallback = 'A';
  } else if (su <= 399) {
    admissible = "APR";
    fallback = 'R';
  } else if (su <= 499) {
    if (kind == 0 || kind == 1) {
      admissible = "PR";
      fallback = 'P';
    } else if (old3) {
      admissible = "A";
      fallback = 'A';
    } else if (kind == 3) {
      if (su >= 490) {
        admissible = "Z";
        fallback = 'Z';
      } else if ((su >= 460 && su <= 469) || su == 471) {
        admissible = "A";
        fallback = 'A';
      } else if (su == 472) {
        admissible = "P";
        fallback = 'P';
      } else {
        admissible = "PR";
        fallback = 'P';
      }
    } else if (kind == 5) {
      admissible = "A";
      fallback = 'A';
    } else {
      admissible = "NM";
      fallback = 'M';
    }
  } else if (su <= 599) {
    if (kind == 5) {
      admissible = su >= 580 && su <= 589 ? "PZ" : "P";
      fallback = 'P';
    } else {
      admissible = "NM";
      fallback = 'N';
    }
  } else if (su <= 699) {
    admissible = kind == 5 ? "NM" : "VW";
    fallback = kind == 5 ? 'N' : 'V';
  } else if (su <= 899) {
    if (kind == 5) {
      admissible = su <= 799 ? "VW" : "NMVW";
      fallback = su <= 799 ? 'V' : 'N';
    } else if (kind == 3) {
      admissible = "X";
    } else if (su <= 719) {
      admissible = "Z";
      fallback = 'Z';
    } else {
      admissible = "X";
    }
  } else if (kind == 2 || kind == 4 || old3) {
    if (su <= 959) {
      admissible = "ARP";
      fallback = 'R';
    } else if (su <= 969) {
      admissible = "Z";
      fallback = 'Z';
    } else {
      admissible = "X";
    }
  } else {
    admissible = "X";
  }
  const char letter = nature < kNatureLetters.size() ? kNatureLetters[nature] : '?';
  if (admissible.find(letter) != std::string_view::npos) return true;
  nature = static_cast<std::uint8_t>(kNatureLetters.find(fallback));
  return false;
}

// ---------------------------------------------------------------------------
// The shared chart and the lookups

bool OpenChartOfAccounts() { return Shared().Open(2); }
void CloseChartOfAccounts() { Shared().Close(); }
TChartOfAccountsFile* ChartOfAccountsFile() { return static_cast<TChartOfAccountsFile*>(Shared().File()); }

int GetAccount(std::uint16_t su, std::uint16_t ae, tVetaRozvrh& record) {
  record = tVetaRozvrh{};
  tSharedFileUse use(Shared(), 2);
  tCodeListFile* file = use.File();
  if (!file) return kChartMissing;
  tVetaRozvrh r{};
  r.SE = su;
  r.AE = ae;
  const Str key = file->BuildKey(1, &r);
  std::int32_t recNo = 0;
  if (!file->FindKey(1, recNo, key) || !file->GetRec(recNo, &r)) return kAccountMissing;
  record = r;
  if (ae != 0) return kAccountFound;
  Str next;
  if (file->NextKey(1, recNo, next) && next.view().substr(0, 3) == key.view().substr(0, 3))
    return kAccountHasAnalytics;
  return kAccountFound;
}

Str GetAccountName(std::uint16_t su, std::uint16_t ae) {
  tVetaRozvrh r{};
  const int found = GetAccount(su, ae, r);
  return PadRight(found == kAccountFound || found == kAccountHasAnalytics ? r.NAZ_UCT.view() : "", 30);
}

std::uint8_t GetAccountNature(std::uint16_t su, std::uint16_t ae) {
  tVetaRozvrh r{};
  const int found = GetAccount(su, ae, r);
  return found == kAccountFound || found == kAccountHasAnalytics ? r.AKT_PAS : static_cast<std::uint8_t>('_');
}

bool GetAccountSaldoFlag(std::uint16_t su, std::uint16_t ae) {
  tVetaRozvrh r{};
  const int found = GetAccount(su, ae, r);
  return (found == kAccountFound || found == kAccountHasAnalytics) && r.SALDO;
}

bool IsSaldoAccount(const tVetaRozvrh& record) { return record.SALDO; }

// ---------------------------------------------------------------------------
// List line and header

Str ChartRowText(const tVetaRozvrh& r, std::string_view notes) {
  const bool pap = DataInstallRecord.PAP;
  Str line = " " + WordToStrZ(r.SE, 3) + " " + WordToStrZ(r.AE, 3) + " ";
  line += PadRight(r.NAZ_UCT, 30);
  line += r.SALDO ? "  ano   " : "  ne    ";
  line += NormalizeCurrencyCode(r.MENA);
  line += "    ";
  line += PadRight(GetAccountNatureText(r.AKT_PAS), 23) + " ";
  if (ActivityShown()) line += Str(kActivities[r.PO_CINNOST < 3 ? r.PO_CINNOST : 0].substr(0, 4)) + " ";
  line += "  ";
  if (pap) line += PadRight(r.STAT_ANAL, 10) + " ";
  line += PadRight(r.CIZI_NAZEV_UCTU, 30) + " ";
  if (pap) {
    Str flags = r.KOD ? "X  " : "   ";
    if (!r.PARTNER)
      flags += "     ";
    else
      flags += r.CojePartner == 0 ? "P-T  " : r.CojePartner == 1 ? "P-AP " : "P    ";
    flags += r.PARTNER2 ? "X  " : "   ";
    const Str statements = TickedStatements(r.VYKAZY);
    flags += statements.size() < 11 ? PadRight(statements, 11) : statements;
    line += flags;
  }
  if (!notes.empty()) {
    std::string note;
    for (const char c : notes)
      if (c != '\r' && c != '\n') note.push_back(c);
    line += "[" + Str(std::string_view(note).substr(0, 250)) + "]";
  }
  return PadRight(line, 255);
}

Str ChartHeaderLine() {
  const bool pap = DataInstallRecord.PAP;
  Str header = " SÚ  AE  "_w;
  header += PadRight("Název účtu"_w, 30);
  header += "  Saldo ";
  header += "Měna   "_w;
  header += PadRight("Povaha účtu"_w, 23) + " ";
  if (ActivityShown()) header += "     ";
  header += "  ";
  if (pap) header += PadRight("Stat.anal.", 10) + " ";
  Str foreign = "Cizí název účtu "_w;
  if (DataInstallRecord.UCTO_CiziRec_UcRozvrhu == 1) foreign += "(angličtina)"_w;
  if (DataInstallRecord.UCTO_CiziRec_UcRozvrhu == 2) foreign += "(němčina)"_w;
  header += PadRight(foreign, 30) + " ";
  if (pap) header += "KT P1   P2 Výkazy PAP "_w;
  header += "[Poznámkový blok]"_w;
  return header;
}

// ---------------------------------------------------------------------------
// The list

tAktualizaceUcRozvrhu::tAktualizaceUcRozvrhu(QWidget* parent) : tCodeListOf(kChartList, parent) {
  SharedFile = &Shared();
}

tAktualizaceUcRozvrhu::~tAktualizaceUcRozvrhu() { CloseFile(); }

TChartOfAccountsFile* tAktualizaceUcRozvrhu::Chart() const { return static_cast<TChartOfAccountsFile*>(File.get()); }

const std::string& tAktualizaceUcRozvrhu::RowNotes(int row) const {
  static const std::string none;
  return row >= 0 && static_cast<std::size_t>(row) < notes_.size() ? notes_[static_cast<std::size_t>(row)] : none;
}

void tAktualizaceUcRozvrhu::ApplyAccessRights() {
  std::uint8_t& state = CodeListRightsState(ChartOfAccountsCode.view());
  CheckCodeListRights(ChartOfAccountsCode.view(), state);
  AccessMode = state;
  TBrowser::ApplyAccessRights();
}

void tAktualizaceUcRozvrhu::LoadRow(int n) {
  if (CurrentRecNo <= 0 || !File) return;
  tCodeListOf::LoadRow(n);
  if (notes_.size() <= static_cast<std::size_t>(n)) notes_.resize(static_cast<std::size_t>(n) + 1);
  notes_[static_cast<std::size_t>(n)] = Chart()->Notes;
}

void tAktualizaceUcRozvrhu::CopyRow(int from, int to) {
  tCodeListOf::CopyRow(from, to);
  const std::size_t need = static_cast<std::size_t>(std::max(from, to)) + 1;
  if (notes_.size() < need) notes_.resize(need);
  notes_[static_cast<std::size_t>(to)] = notes_[static_cast<std::size_t>(from)];
}

void tAktualizaceUcRozvrhu::FormatLine(int row, Str& line) { line = ChartRowText(Row(row), RowNotes(row)); }

void tAktualizaceUcRozvrhu::ZpracujRadek(int row, Str& key, std::int32_t& recNo) {
  if (Chart()) Chart()->NotesToWrite.reset();
  tCodeListOf::ZpracujRadek(row, key, recNo);
  if (Chart()) Chart()->NotesToWrite.reset();
}

void tAktualizaceUcRozvrhu::PridejVetu(Str& key, std::int32_t& recNo) {
  if (Chart()) Chart()->NotesToWrite.reset();
  // A copy (Alt+F7) carries the current row's note.
  copiedNotes_ = Command == cmAltF7 && RowNumber(CurrentRow) > 0 ? RowNotes(CurrentRow) : std::string();
  tCodeListOf::PridejVetu(key, recNo);
  if (Chart()) Chart()->NotesToWrite.reset();
}

void tAktualizaceUcRozvrhu::PrintList() {
  std::memcpy(CurrentRecord(), RowRecord(CurrentRow), sizeof(tVetaRozvrh));
  const tFormRequest request{.Title = " Formulář pro opis účetního rozvrhu "_w,
                             .FormType = 31,
                             .File = File.get(),
                             .SortOrder = CurrentIndex,
                             .Record = CurrentRecord()};
  if (ChooseCodeListForm(request) == 1) return;
  tCodeListOf::PrintList();
}

bool tAktualizaceUcRozvrhu::EditDialog(bool insert) {
  TChartOfAccountsFile* chart = Chart();
  if (!chart) return false;
  // After a refusal under the lock the dialog comes back with what was typed.
  std::string notes = chart->NotesToWrite ? *chart->NotesToWrite : insert ? copiedNotes_ : chart->Notes;
  tVetaRozvrh work = Current();
  tDialogRozv dialog(this, insert, work, notes);
  if (!dialog.Execute()) return false;
  Current() = work;
  chart->NotesToWrite = notes;
  return true;
}

bool tVyberOpenRozvrh::AcceptRecord() {
  RecordRead = false;
  if (TrimStr(Currency).empty()) return true;
  tVetaRozvrh r{};
  if (!File || !File->GetRec(CurrentRecNo, &r)) return false;
  return SameCurrencyCode(r.MENA, Currency);
}

// ---------------------------------------------------------------------------
// Pickers

namespace {

template <class Picker>
bool RunAccountPicker(Picker& picker, const tPickRequest& request, std::uint16_t& su, std::uint16_t& ae,
                      tVetaRozvrh* chosen, std::string_view emptyText = {}, std::string_view waitText = {}) {
  bool picked = false;
  if (picker.Init(request.Width, 0, request.Caption, ChartHeaderLine(), request.Mode, request.Placement)) {
    picker.CurrentIndex = 1;
    picker.StartKey = request.StartText;
    picker.EmptyListText = emptyText;
    picker.WaitText = waitText;
    picked = picker.Execute() == mrOk;
  }
  picker.Done();
  if (!picked) return false;
  su = picker.Current().SE;
  ae = picker.Current().AE;
  if (chosen) *chosen = picker.Current();
  return true;
}

}  // namespace

bool SelectAccount(std::uint16_t& su, std::uint16_t& ae, tVetaRozvrh* chosen) {
  return SelectAccountForCurrency(su, ae, {}, chosen);
}

bool SelectAccountForCurrency(std::uint16_t& su, std::uint16_t& ae, std::string_view currency,
                              tVetaRozvrh* chosen) {
  tVyberOpenRozvrh picker;
  const Str code = TrimStr(currency.substr(0, 3));
  picker.Currency = code;
  Str caption = kPickerCaption;
  Str emptyText, waitText;
  if (!code.empty()) {
    caption += ("(pro měnu "_w + code + ") ").view().substr(0, 30);
    emptyText = "Účetní rozvrh neobsahuje žádný účet definovaný pro měnu "_w + code + ".";
    waitText = "Vyhledávám účty definované pro měnu "_w + code + ".";
  }
  return RunAccountPicker(picker,
                          {.Caption = caption, .Placement = static_cast<std::uint16_t>(code.empty() ? 25 : 26),
                           .StartText = AccountKey(su, ae)},
                          su, ae, chosen, emptyText, waitText);
}

bool SelectAccountFromChart(std::uint16_t& su, std::uint16_t& ae, tVetaRozvrh* chosen) {
  tVyberRozvrh picker;
  return RunAccountPicker(picker, {.Caption = kPickerCaption, .Placement = 24, .StartText = AccountKey(su, ae)}, su,
                          ae, chosen);
}

bool PickAccountPair(tAccountPair& account, tVetaRozvrh* chosen) {
  return SelectAccountFromChart(account.Su, account.Ae, chosen);
}

bool AccountPairHelp(tAccountPair& account, tVetaRozvrh* chosen) {
  if (ChartOfAccountsFile()) return SelectAccount(account.Su, account.Ae, chosen);
  return PickAccountPair(account, chosen);
}

tHelpRoutine AccountPairHelpRoutine() {
  return [](void* data, void*) { return data && AccountPairHelp(*static_cast<tAccountPair*>(data)); };
}

void EditChartOfAccounts() {
  if (ChartOfAccountsFile()) {
    ShowInfoMessage("Soubor účetní rozvrh je otevřen."_w);
    return;
  }
  SetStatusBarText(kChartList.StatusText);
  tAktualizaceUcRozvrhu list;
  if (list.Init(kChartList.EditorWidth, 0, kChartList.EditorCaption, ChartHeaderLine(), "A",
                kChartList.EditorPlacement)) {
    list.WaitText = "Čekejte, připravuji soubor."_w;
    list.Execute();
  }
  list.Done();
}

// ---------------------------------------------------------------------------
// The edit dialog

tDialogRozv::tDialogRozv(tAktualizaceUcRozvrhu* list, bool insert, tVetaRozvrh& record, std::string& notes)
    : TDialogQIR(nullptr), Work(record), list_(list), insert_(insert), record_(record), notes_(notes) {
  const bool pap = DataInstallRecord.PAP;
  const int cols = pap ? 75 : 60;
  Setup(0, 0, cols, 14,
        insert ? "ÚČTOVÝ ROZVRH - přidání nového účtu"_w : std::string_view("ÚČTOVÝ ROZVRH - oprava účtu"_w), "");
  NormalizeFlags(Work);
  nature_ = NatureIndex(Work.AKT_PAS);
  currency_ = CheckForeignCurrency(Work.MENA);
  if (Work.PO_CINNOST > 2) Work.PO_CINNOST = 0;
  CheckNature();

  Pages = new QTabWidget(this);
  Pages->setGeometry(8, 8, cols * kGridColumn - 16, 12 * kGridRow);
  Pages->setFocusPolicy(Qt::NoFocus);
  auto page = [this](std::string_view title) {
    auto* w = new QWidget;
    Pages->addTab(w, QStr(title));
    return w;
  };
  QWidget* main = page(" Evidenční údaje "_w);
  QWidget* notesPage = page(" Poznámkový blok "_w);
  QWidget* papPage = pap ? page(" Pomocný analytický přehled (PAP) "_w) : nullptr;

  constexpr std::uint16_t kLabelCol = 2;
  constexpr std::uint16_t kFieldCol = 18;
  auto field = [&](QWidget* on, std::uint16_t row, std::string_view label, std::uint16_t length,
                   std::uint8_t type, std::string_view picture, void* data, std::int32_t size) {
    InsertLabelIn(on, kLabelCol, row, label, "");
    InsertField(nullptr, on, kFieldCol, row, length, 0, type, picture, data, size, "");
    AddComponent(LastField);
    return LastField;
  };
  auto combo = [&](QWidget* on, std::uint16_t row, std::string_view label, std::uint16_t width, tComboItems items,
                   void* data, std::int32_t size) {
    InsertLabelIn(on, kLabelCol, row, label, "");
    InsertComboBox(nullptr, on, kFieldCol, row, width, std::move(items), data, size, "");
    AddComponent(LastComboBox);
    return LastComboBox;
  };
  auto check = [&](QWidget* on, std::uint16_t col, std::uint16_t row, std::uint16_t width, tBoolean& data,
                   std::string_view caption) {
    InsertCheckBox(nullptr, on, col, row, width, AsBool(data), caption, "");
    AddComponent(LastCheckBox);
    return LastCheckBox;
  };

  su_ = field(main, 1, "Syntetický účet"_w, 3, dtWord, "/Z", &Work.SE, 2);
  ae_ = field(main, 2, "Analytický účet"_w, 3, dtWord, "/Z", &Work.AE, 2);
  field(main, 3, "Název          "_w, 30, dtString, "", &Work.NAZ_UCT, sizeof(Work.NAZ_UCT));
  const std::uint8_t language = DataInstallRecord.UCTO_CiziRec_UcRozvrhu;
  field(main, 4,
        language == 1   ? "Anglický název "_w
        : language == 2 ? "Německý název  "_w
                        : "Cizí název     "_w,
        30, dtString, "", &Work.CIZI_NAZEV_UCTU, sizeof(Work.CIZI_NAZEV_UCTU));
  saldo_ = check(main, kLabelCol, 5, 20, Work.SALDO, "Saldokontní účet"_w);
  tComboItems natures;
  for (auto it = std::rbegin(kNatureItems); it != std::rend(kNatureItems); ++it)
    natures = AddComboItem(*it, std::move(natures));
  natureCombo_ = combo(main, 6, "Povaha účtu    "_w, 44, std::move(natures), &nature_, 1);
  // The box ends inside the page (its longest item still fits).
  natureCombo_->resize(std::min(natureCombo_->width(), Pages->width() - 12 - natureCombo_->x()),
                       natureCombo_->height());
  std::uint16_t row = 7;
  if (ActivityShown()) {
    tComboItems activities;
    for (auto it = std::rbegin(kActivities); it != std::rend(kActivities); ++it)
      activities = AddComboItem(*it, std::move(activities));
    activityCombo_ = combo(main, row++, "Druh činnosti  "_w, 20, std::move(activities), &Work.PO_CINNOST, 1);
  }
  currencyCombo_ = combo(main, row, "Měna           "_w, 4, BuildCurrencyList(TrimStr(NationalCurrencyCode)),
                         &currency_, 4);

  memo_ = new tNotesMemo(notesPage, *this);
  memo_->AttachToDialog(this);
  memo_->setGeometry(4, 4, Pages->width() - 16, Pages->height() - 40);
  QFont bold = memo_->font();
  bold.setBold(true);
  memo_->setFont(bold);
  memo_->setPlainText(QStr(notes));

  if (papPage) {
    InsertLabelIn(papPage, 1, 1, "", "");
    accountLabel_ = LastLabel;
    accountLabel_->setGeometry(Pages->width() - 16 - 12 * kGridColumn, 2, 12 * kGridColumn, kGridRow);
    accountLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont big = accountLabel_->font();
    big.setPointSize(12);
    accountLabel_->setFont(big);
    InsertLabelIn(papPage, kLabelCol, 1, "Statistický analytický účet"_w, "");
    InsertField(nullptr, papPage, 31, 1, 10, 0, dtString, "/C", &Work.STAT_ANAL, sizeof(Work.STAT_ANAL), "");
    AddComponent(LastField);
    statAnal_ = LastField;
    check(papPage, kLabelCol, 2, 30, Work.KOD, "povinné uvedení kódu transakce"_w);
    check(papPage, kLabelCol, 3, 40, Work.PARTNER, "povinné uvedení partnera 1, a to partnera "_w);
    tComboItems partners = AddComboItem("aktiv/pasiv", {});
    partners = AddComboItem("transakce", std::move(partners));
    InsertComboBox(nullptr, papPage, 48, 3, 10, std::move(partners), &Work.CojePartner, 1, "");
    AddComponent(LastComboBox);
    check(papPage, kLabelCol, 4, 30, Work.PARTNER2, "povinné uvedení partnera 2"_w);
    InsertLabelIn(papPage, kLabelCol, 5, "VÝKAZY PAP"_w, "");
    QFont caption = LastLabel->font();
    caption.setBold(true);
    caption.setUnderline(true);
    LastLabel->setFont(caption);
    for (int i = 0; i < 20; ++i) {
      TCheckBoxQIR* box = check(papPage, static_cast<std::uint16_t>(kLabelCol + (i / 5) * 18),
                                static_cast<std::uint16_t>(6 + i % 5), 12, Work.VYKAZY[i], kStatements[i]);
      if (i >= 17) box->hide();
    }
    RefreshAccountLabel();
  }

  InsertButtons(0, 13, "", "Uložení změn do souboru."_w, 0, 13, "", "Odchod bez uložení změn."_w);
  FitClientHeight(*this);
  Pages->setCurrentIndex(0);
  SetFocusControl(su_);
}

tDialogRozv::~tDialogRozv() = default;

void tDialogRozv::Refresh() {
  for (TPrvek* f : findChildren<TPrvek*>()) f->Refresh();
  for (TComboBoxQIR* c : findChildren<TComboBoxQIR*>()) c->SetDataDoItemIndex();
  for (TCheckBoxQIR* c : findChildren<TCheckBoxQIR*>()) c->Load();
}

void tDialogRozv::RefreshAccountLabel() {
  if (accountLabel_) accountLabel_->setText(QStr(WordToStrZ(Work.SE, 3) + " " + WordToStrZ(Work.AE, 3) + " "));
}

void tDialogRozv::CheckNature() {
  std::uint8_t activity = Work.PO_CINNOST;
  CheckAccountNature(Work.SE, nature_, activity, DataInstallRecord.CharakterFirmy, ProcessedYear());
  if (activity != Work.PO_CINNOST && ActivityShown()) {
    Work.PO_CINNOST = activity;
    if (activityCombo_) activityCombo_->SetDataDoItemIndex();
  }
  if (natureCombo_) natureCombo_->SetDataDoItemIndex();
  // An off-balance account keeps no open items.
  if (kNatureLetters[nature_] == 'X') {
    Work.SALDO = false;
    if (saldo_) saldo_->Load();
  }
}

void tDialogRozv::FocusPassing(QWidget* from, QWidget* to) {
  if (!from) return;
  if (from == su_ || from == ae_) {
    static_cast<TPrvek*>(from)->TextToData(static_cast<TPrvek*>(from)->Text());
    if (from == su_) CheckNature();
    RefreshAccountLabel();
  } else if (from == natureCombo_ || from == saldo_) {
    natureCombo_->SetItemIndexDoData();
    if (from == saldo_) saldo_->Store();
    CheckNature();
  } else if (from == statAnal_) {
    statAnal_->TextToData(statAnal_->Text());
    TakeOverPapRow();
  }
}

void tDialogRozv::TakeOverPapRow() {
  str10 code = TrimStr(Work.STAT_ANAL).empty() ? str10(WordToStrZ(Work.SE, 3)) : Work.STAT_ANAL;
  TPapRowRecord row{};
  if (!SelectPapRow(code, &row)) return;
  Work.STAT_ANAL = row.STAT_ANAL;
  Work.PARTNER = static_cast<bool>(row.PARTNER);
  Work.CojePartner = row.CojePartner;
  Work.PARTNER2 = static_cast<bool>(row.PARTNER2);
  Work.KOD = static_cast<bool>(row.KOD);
  for (int i = 0; i < 20; ++i) Work.VYKAZY[i] = static_cast<bool>(row.VYKAZY[i]);
  Refresh();
}

void tDialogRozv::KeyDownHook(QObject*, int& key, Qt::KeyboardModifiers shift) {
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

bool tDialogRozv::ExecuteDone() {
  if (LastModalResult != mrOk) return true;
  if (list_ && list_->File && list_->File->FindDuplicateKey(insert_, list_->CurrentRecord(), &Work) != 0) {
    ShowErrorMessage(kChartList.DuplicateInDialog);
    return false;
  }
  if (TrimStr(Work.STAT_ANAL).empty()) {
    ClearPapFlags(Work);
    Refresh();
  }
  if (DataInstallRecord.PAP) {
    const auto count = [this](std::initializer_list<int> numbers) {
      int n = 0;
      for (int i : numbers) n += Work.VYKAZY[i - 1] ? 1 : 0;
      return n;
    };
    if (count({1, 2, 3, 15}) > 1) {
      ShowErrorMessage(MessageLines({"Výkazy PAP"_w, "Smí být vybrán pouze jeden z výkazů"_w, "I., II., III. nebo XV."}));
      return false;
    }
    if (count({4, 5, 6, 7, 8, 9}) > 1) {
      ShowErrorMessage(MessageLines({"Výkazy PAP"_w, "Smí být vybrán pouze jeden z výkazů"_w, "IV. až IX."_w}));
      return false;
    }
  }
  Work.AKT_PAS = static_cast<std::uint8_t>(kNatureLetters[nature_ < 9 ? nature_ : 8]);
  Work.MENA = currency_ <= 0 || !currencyCombo_ || currency_ >= currencyCombo_->count()
                  ? str3()
                  : str3(TrimStr(StrOf(currencyCombo_->itemText(currency_))));
  notes_ = TextOf(memo_->toPlainText());
  record_ = Work;
  return true;
}

}  // namespace qir
