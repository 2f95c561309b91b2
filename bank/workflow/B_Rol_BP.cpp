/*
 * Keeps the bank-case code list and matches statement items against it. tBankCaseMatcher::Load
 * reads every case through key 1 and hands them to Assign. Assign indexes each filled symbol, and
 * each counter-account with its bank code, to the position of the first case that carries it.
 * Match looks up each filled field of an item and takes the lowest position found. MatchBankCase
 * does a fresh Load for every call. The list part supplies the row text, extra dialog controls,
 * the acceptance check (a nonzero number and at most one of the four symbols) and the duplicate
 * lookup by key 1, and EditBankCase edits a copy of the current record.
 */
#include "bank/workflow/B_Rol_BP.h"

#include <QCheckBox>
#include <algorithm>
#include <cstring>

#include "base/Numbers.h"
#include "base/Text.h"
#include "codelists/a_FiRozv.h"
#include "records/DataHelpers.h"
#include "ui/DialogControls.h"
#include "ui/PairFields.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {
namespace {

// Labels are padded to 19 characters.
constexpr tDialogField kFields[] = {
    {.Row = 2, .Label = "Číslo              "_w, .Field = "Cislo", .Max = 3},
    {.Row = 3, .Label = "Název              "_w, .Field = "Nazev", .Max = 30},
    {.Row = 6, .Label = "Var. symbol        ", .Field = "VAR_SYM", .Max = 10},
    {.Row = 7, .Label = "Spec. symbol       ", .Field = "SPEC_SYM", .Max = 10},
    {.Row = 8, .Label = "Protiúčet (banky)  "_w, .Field = "PROTIUCET", .Max = 18},
    {.Row = 9, .Label = "Konst. symbol      ", .Field = "KONST_S", .Max = 4},
};

// Serves both as the list definition's DialogCaption and, upper-cased, as the start of tDialogBP's
// window title.
constexpr std::string_view kDialogCaption = " Banovní případ "_w;
// One text for all four symbol refusals in AcceptDialog; only the focused field differs.
constexpr std::string_view kOneSymbolOnly = "U jednoho případu lze vyplnit jen VS, SS, protiúčet nebo KS."_w;

// Any nonzero Value becomes 1 before the check box gets the pointer, so the box only ever sees 0
// or 1.
bool* AsBool(tBoolean& b) {
  b.Value = b.Value != 0 ? 1 : 0;
  return reinterpret_cast<bool*>(&b);
}

// A field of blanks only counts as empty, so the blank-padded fixed fields of an unused symbol
// never become keys.
bool Filled(std::string_view text) { return !TrimView(text).empty(); }

// The dialog of a bank case: the frame's dialog under the list's own title.
class tDialogBP : public tCodeListDialog {
 public:
  tDialogBP(tEditCisBP& list, bool insert, void* work) : tCodeListDialog(list, insert, work) {
    setWindowTitle(
        QStr(UpperStrCz(kDialogCaption) + (insert ? " - pořízení"_w : std::string_view(" - oprava"))));
  }
};

// Keys are trimmed, so a symbol padded with blanks in a case equals the same digits in a statement
// item.
std::string Key(std::string_view text) { return std::string(TrimView(text)); }

// Example: account " 123456 " with bank 800 gives "123456/800". Case and item build the key the
// same way, so the bank code's digits match without any padding.
std::string AccountKey(std::string_view account, std::uint16_t bank) {
  std::string key(TrimView(account));
  key += '/';
  key += std::to_string(bank);
  return key;
}

}  // namespace

// The frame's definition, also used by TBankCaseFile. kFields leaves row 4 for the name check box
// and row 11 for the SÚ/AE pair, which AddDialogControls adds. The bank code goes on row 8 beside
// the counter-account.
const tCodeListDef kBankCaseList{
    .FileCode = "BaPr",
    .Area = tDataArea::Bank,
    .Fields = FieldsOf<TBankCaseRecord>(),
    .RecordSize = sizeof(TBankCaseRecord),
    .RightsName = "BaPr",
    .SortTitles = {"tříděno dle čísla bankovího případu"_w, "tříděno dle názvu bankovního případu"_w},
    .Header =
        " Číslo a název bakovního případu    Var. sym. Spec. sym. Protiúčet                 KS  SÚ  AE"_w,
    .DialogCaption = kDialogCaption,
    .DialogCols = 56,
    .DialogRows = 13,
    .DialogFields = kFields,
    .ButtonRow = 12,
    .DuplicateInDialog = "Pokoušíte se zadat již existující banovní případ."_w,
    .DuplicateOnEdit = "Nelze zadat již existující bankovní případ."_w,
    .StatusText = "Aktualizace číselníku bankovních případů"_w,
    .EditorCaption = " Aktualizace číselníku bankovních případů"_w,
    .EditorWidth = 68,
};

// ---------------------------------------------------------------------------
// The file and the matching

bool OpenBankCaseFile(std::unique_ptr<TBankCaseFile>& file) {
  // A refused path frees the object before Init is tried. After Init, success is read from whether
  // FreeFailedFile left the pointer set.
  file = std::make_unique<TBankCaseFile>();
  if (file->PathRefused) {
    file.reset();
    return false;
  }
  file->Init(2, 0);
  FreeFailedFile(file);
  return file != nullptr;
}

bool tBankCaseMatcher::Load() {
  std::vector<TBankCaseRecord> cases;
  std::unique_ptr<TBankCaseFile> file;
  if (!OpenBankCaseFile(file)) {
    // Clears the cases and maps, so a later Match finds nothing.
    Assign({});
    return false;
  }
  // Starts the key-1 walk from its beginning. A record that GetRec cannot read is skipped, not
  // fatal.
  file->ClearKey(1);
  std::int32_t recNo = 0;
  Str key;
  while (file->NextKey(1, recNo, key)) {
    TBankCaseRecord r{};
    if (file->GetRec(recNo, &r)) cases.push_back(r);
  }
  file->Done();
  Assign(std::move(cases));
  return true;
}

void tBankCaseMatcher::Assign(std::vector<TBankCaseRecord> cases) {
  // All four maps are rebuilt, so no position from an earlier set can point into the new vector.
  cases_ = std::move(cases);
  byVarSym_.clear();
  bySpecSym_.clear();
  byAccount_.clear();
  byConstSym_.clear();
  // The first case of a value is kept: the lowest number wins.
  for (std::size_t i = 0; i < cases_.size(); ++i) {
    const TBankCaseRecord& c = cases_[i];
    if (Filled(c.VAR_SYM)) byVarSym_.emplace(Key(c.VAR_SYM), i);
    if (Filled(c.SPEC_SYM)) bySpecSym_.emplace(Key(c.SPEC_SYM), i);
    // The bank code is part of the key only when a counter-account is filled. A case with bank
    // code alone is not indexed.
    if (Filled(c.PROTIUCET)) byAccount_.emplace(AccountKey(c.PROTIUCET, c.KOD_BANKY), i);
    if (Filled(c.KONST_S)) byConstSym_.emplace(Key(c.KONST_S), i);
  }
}

bool tBankCaseMatcher::Match(const TStatementLineRec& item, TBankCaseRecord& found) const {
  // Cleared first, so a false answer always leaves an empty record.
  found = TBankCaseRecord{};
  // The walk in number order returns the first case for which any test
  // holds: the lowest position any of the four tests finds.
  std::size_t best = cases_.size();
  const auto probe = [&best](const tFirstOf& map, const std::string& key) {
    if (const auto it = map.find(key); it != map.end()) best = std::min(best, it->second);
  };
  // An item's symbol of blanks only is empty: it would otherwise equal the
  // empty symbol of every case.
  if (Filled(item.VAR_SYM)) probe(byVarSym_, Key(item.VAR_SYM));
  if (Filled(item.SPECIF_SYM)) probe(bySpecSym_, Key(item.SPECIF_SYM));
  // The item's counter-account and direction bank code form the same key as AccountKey builds for
  // the cases.
  if (Filled(item.CISLO_UCTU_2)) probe(byAccount_, AccountKey(item.CISLO_UCTU_2, item.SMER_KOD_UCTU));
  if (Filled(item.KONST_SYM)) probe(byConstSym_, Key(item.KONST_SYM));
  if (best == cases_.size()) return false;
  found = cases_[best];
  return true;
}

// Reads the whole file on every call. A run over many items keeps one loaded tBankCaseMatcher
// instead.
bool MatchBankCase(const TStatementLineRec& item, TBankCaseRecord& found) {
  found = TBankCaseRecord{};
  tBankCaseMatcher matcher;
  if (!matcher.Load()) return false;
  return matcher.Match(item, found);
}

// ---------------------------------------------------------------------------
// The list

Str BankCaseRowText(const TBankCaseRecord& r) {
  // Fixed columns. The counter-account is followed either by "/", four bank-code digits and a
  // blank, or by six blanks, so the KS column stays aligned either way.
  Str line = WordToStrZ(r.Cislo, 3);
  line += " ";
  line += PadRight(r.Nazev, 30);
  line += " ";
  line += PadLeft(TrimRightStr(r.VAR_SYM), 10);
  line += " ";
  line += PadLeft(TrimRightStr(r.SPEC_SYM), 10);
  line += " ";
  line += PadLeft(TrimRightStr(r.PROTIUCET), 18);
  if (Filled(r.PROTIUCET)) {
    line += "/";
    line += WordToStrZ(r.KOD_BANKY, 4);
    line += " ";
  } else {
    line += "      ";
  }
  line += PadLeft(TrimRightStr(r.KONST_S), 4);
  line += " ";
  line += WordToStrZ(r.SE_PRIPADU, 3);
  line += " ";
  line += WordToStrZ(r.AE_PRIPADU, 3);
  return line;
}

void tEditCisBP::FormatRecord(const void* record, Str& line) {
  // The frame passes the record untyped; it is always a TBankCaseRecord of this list.
  line = BankCaseRowText(*static_cast<const TBankCaseRecord*>(record));
}

void tEditCisBP::GetTitle(Str& title) { title = "Opis číselníku bankovních případ;"_w; }

void tEditCisBP::GetHeaderLine(Str& header) {
  header = "Číslo a název bakovního případu    Var. sym.  Spec. sym. Protiúčet                 KS  SÚ  AE"_w;
}

// The check box sits at column 14 of row 4, as wide as its caption plus 4. Right-to-left puts the
// caption first, and the extra 30 keeps it from being clipped. The bank-code field follows the
// counter-account on row 8, and its "/" label is nudged 6 left to sit against it.
void tEditCisBP::AddDialogControls(tCodeListDialog& dialog) {
  auto& work = *static_cast<TBankCaseRecord*>(dialog.Work);
  constexpr std::string_view caption = "Název do Poznámky (VS2)"_w;
  dialog.InsertCheckBox(nullptr, nullptr, 14, 4, static_cast<std::uint16_t>(caption.size() + 4),
                        AsBool(work.NAZEV_DO_POZN), caption, "");
  if (QCheckBox* box = dialog.LastCheckBox) {
    box->setLayoutDirection(Qt::RightToLeft);  // the caption left of the box
    box->resize(box->width() + 30, box->height());
  }
  dialog.InsertPrvek(42, 8, 4, 0, dtWord, "/Z", &work.KOD_BANKY, sizeof work.KOD_BANKY, "/", "kód banky");
  if (TLabelQIR* slash = dialog.LastLabel) slash->move(slash->x() - 6, slash->y());
  InsertSUAE(dialog, nullptr, dtWord, 4, 11, "/Z", &work.SE_PRIPADU, "SÚ, AE             "_w, "", 27, 11,
             "/Z", &work.AE_PRIPADU, "", "", AccountPairHelpRoutine());
}

// Checks run in order: the number, then the symbols. With two symbols filled, the test of the
// earlier one (VS, SS, account, KS) fires first. Example: VS and KS filled gives the message with
// focus on VAR_SYM.
bool tEditCisBP::AcceptDialog(tCodeListDialog& dialog) {
  const auto& typed = *static_cast<const TBankCaseRecord*>(dialog.Work);
  const auto refuse = [&dialog](std::string_view text, std::string_view field) {
    ShowErrorMessage(text);
    // Both the dialog's focus control and Qt focus are set, so the user returns to the offending
    // field.
    if (TPrvek* f = dialog.Field(field)) {
      dialog.SetFocusControl(f);
      f->setFocus(Qt::OtherFocusReason);  // the field the window returns to
    }
    return false;
  };
  if (typed.Cislo == 0) return refuse("Zadejte číslo bankovního případu (1 až 999)."_w, "Cislo");
  const bool vs = Filled(typed.VAR_SYM), ss = Filled(typed.SPEC_SYM), account = Filled(typed.PROTIUCET),
             ks = Filled(typed.KONST_S);
  if (vs && (ss || account || ks)) return refuse(kOneSymbolOnly, "VAR_SYM");
  if (ss && (vs || account || ks)) return refuse(kOneSymbolOnly, "SPEC_SYM");
  if (account && (vs || ss || ks)) return refuse(kOneSymbolOnly, "PROTIUCET");
  if (ks && (vs || ss || account)) return refuse(kOneSymbolOnly, "KONST_S");
  return true;
}

// Returns 1 when key 1 built from the typed record already exists. An edit that changes the number
// is looked up like an insert.
int tEditCisBP::DialogDuplicate(bool insert, const void* work) {
  const auto& typed = *static_cast<const TBankCaseRecord*>(work);
  // An edit that keeps the number looks nothing up.
  if (!insert && typed.Cislo == Current().Cislo) return 0;
  std::int32_t recNo = 0;
  return File->FindKey(1, recNo, File->BuildKey(1, work).view()) ? 1 : 0;
}

bool EditBankCase(tEditCisBP& list, bool insert) {
  // A copy, so cancelling leaves the current record untouched.
  TBankCaseRecord work = list.Current();
  tDialogBP dialog(list, insert, &work);
  if (!dialog.Execute()) return false;
  list.Current() = work;
  return true;
}

void RunBankCaseEditor() {
  tEditCisBP list;
  RunCodeListEditor(list);
}

}  // namespace qir
