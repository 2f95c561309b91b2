/*
 * The external-address edit dialog and the record cycle around it. EditExternalAddressRecord fills
 * File.EditBuffer (a proposed classification code plus a preset or a copied template on insert,
 * the locked and reread record on edit), runs TOknoEA and writes the result, retrying with a new
 * proposal when its own proposed code collides. TOknoEA binds most fields straight into
 * File.EditBuffer.Veta. Discount signs, currency indexes, due-date flags, the debt limit and
 * further bank connections live in working copies that SaveDialogData folds back only when the
 * window ends with OK. The tool buttons fill fields from code lists, ARES and the VAT payer
 * register, and load, save or print the notes block; PrintExternalAddress prints the saved record
 * through a one-record work file.
 */
#include "partners/a_ExAdDlg.h"

#include <unistd.h>

#include <QAction>
#include <QFont>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "base/AcctValues.h"
#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "codelists/CodeListFrame.h"
#include "codelists/CodeListPrint.h"
#include "codelists/a_FiBank.h"
#include "codelists/a_FiDeal.h"
#include "codelists/a_FiKtg.h"
#include "codelists/a_FiMena.h"
#include "codelists/a_FiPSC.h"
#include "codelists/a_FiRegi.h"
#include "codelists/a_FiSPZ.h"
#include "codelists/a_FiStat.h"
#include "codelists/a_FiStre.h"
#include "partners/CodeListForms.h"
#include "partners/a_ARES.h"
#include "partners/a_ARES_Payer.h"
#include "partners/a_ExAdOpis.h"
#include "partners/a_FiExAd.h"
#include "records/Files.h"
#include "records/Paths.h"
#include "records/WorkFiles.h"
#include "reports/a_ExAAkr.h"
#include "shell/InstallFiles.h"
#include "shell/a_QirCfg.h"
#include "ui/Bmp.h"
#include "ui/DialogControls.h"
#include "ui/Keys.h"
#include "ui/ListingPort.h"
#include "ui/ModalRun.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {
namespace {

// The index used for classification codes: NextClassificationCode reads the key at its end and
// probes it for a collision with CollationKey(code, 10).
constexpr std::uint16_t kCodeIndex = 3;
// Starting size of the tab widget in pixels; the constructor later widens it to fit the discount
// boxes.
constexpr int kPageWidth = 640;
constexpr int kPageHeight = 342;

// The file-name prompt shared by LoadNotesFromFile and SaveNotesToFile, kept in a function-local
// static. While it is empty, both tools return without doing anything.
tAskFileName& FileNameAsk() {
  static tAskFileName ask;
  return ask;
}

// One line each in the hint of the "Kraj ČR" field; the leading two digits are the code typed into
// that field.
constexpr std::array<std::string_view, 14> kRegions = {
    "11 Hlavní město Praha"_w, "21 Středočeský kraj"_w,     "31 Jihočeský kraj"_w,
    "32 Plzeňský kraj"_w,      "41 Karlovarský kraj"_w,     "42 Ústecký kraj"_w,
    "51 Liberecký kraj"_w,     "52 Kralovéhradecký kraj"_w, "53 Pardubický kraj"_w,
    "63 kraj Vysočina"_w,      "64 Jihomoravský kraj"_w,    "71 Olomoucký kraj"_w,
    "72 Zlinský kraj"_w,       "81 Moravskoslezský kraj"_w};

// Suffixes for the "Bankovní ústav" label of further connections, indexed by connection number
// minus one (connection 1 gets " I").
constexpr std::array<std::string_view, 5> kRomans = {" I", " II", " III", " IV", " V"};

// Combo items in display order.
tComboItems Items(std::initializer_list<std::string_view> texts) {
  // The texts are passed to AddComboItem from the last to the first, threading the list through
  // each call; this reverse walk is what puts them in display order.
  tComboItems items;
  std::vector<std::string_view> v(texts);
  for (auto it = v.rbegin(); it != v.rend(); ++it) items = AddComboItem(*it, std::move(items));
  return items;
}

// Index 0 is "-" and 1 to 10 are A to J; the constructor resets any stored price type above 10 to
// 0 so it stays within these 11 items.
tComboItems PriceTypeItems() { return Items({"-", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J"}); }

// Underline is always set, so calling this without the flag also clears any underline the widget
// had.
void Bold(QWidget* w, bool underline = false) {
  QFont f = w->font();
  f.setBold(true);
  f.setUnderline(underline);
  w->setFont(f);
}

// Writes a text file through a temporary file beside it.
bool WriteFileReplacing(const std::string& native, std::string_view text) {
  // The process id in the temporary name keeps two processes writing the same target from sharing
  // one temporary file, e.g. "notes.txt" becomes "notes.txt.tmp1234". The target is touched only
  // by the final rename, so a failed write leaves it as it was.
  const std::string temp = native + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Flushing before the state check catches a failed write here, before the rename can replace
    // the target with a partial file.
    out.flush();
    if (!out) {
      out.close();
      std::remove(temp.c_str());
      return false;
    }
  }
  std::error_code ec;
  // The error_code overload reports failure through ec instead of throwing; on failure the
  // temporary file is removed and the target is left in place.
  std::filesystem::rename(temp, native, ec);
  if (ec) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace

// Swaps in a new prompt and returns the previous one, so a caller can restore it afterwards.
tAskFileName SetNotesFileNameAsk(tAskFileName ask) {
  tAskFileName previous = std::move(FileNameAsk());
  FileNameAsk() = std::move(ask);
  return previous;
}

// The path is converted with NativePath before the write-and-rename.
bool SaveTextFileSafely(std::string_view path, std::string_view text) {
  return WriteFileReplacing(NativePath(path), text);
}

void PackFurtherConnections(tVetaExtAdresa& record, tBankConnections& connections) {
  // true packs the working connections into record.Spojeni. SaveDialogData calls this after
  // editing; the constructor calls the unpacking twin below to fill its working copy.
  ConvertAddressBlocks(true, record.Spojeni, connections);
}

void UnpackFurtherConnections(tVetaExtAdresa& record, tBankConnections& connections) {
  ConvertAddressBlocks(false, record.Spojeni, connections);
}

// ---------------------------------------------------------------------------
// Classification proposal and the add/edit cycle

bool NextClassificationCode(tSoubor& file, str10& code) {
  // code starts cleared, so every false return leaves either no proposal or a code that is already
  // taken.
  code.clear();
  file.ClearKey(kCodeIndex);
  std::int32_t recNo = 0;
  Str key;
  // The key PrevKey returns right after ClearKey is the base of the proposal; when there is none,
  // the first code from LongToStrZ(1, 10) is proposed.
  if (!file.PrevKey(kCodeIndex, recNo, key)) {
    code = LongToStrZ(1, 10);
    return true;
  }
  // Underscores and outer blanks are dropped and at most 10 characters are kept. A code that is
  // not a positive number gives false with no proposal.
  const Str old = Str(TrimStr(RemoveChar(key, '_')).view().substr(0, 10));
  const std::int32_t value = StrToLongInt(old);
  if (value <= 0) return false;
  std::string next = std::to_string(static_cast<long long>(value) + 1);
  // The new number is left-padded with zeros to the old code's length: last "0000000041" gives 41
  // + 1, padded to "0000000042". A code of "99" gives "100", which is longer and kept as it is.
  if (next.size() < old.size()) next.insert(0, old.size() - next.size(), '0');
  code = std::string_view(next).substr(0, 10);
  std::int32_t taken = 0;
  // True only when the candidate is not already in the index; on false, code still holds the
  // candidate.
  return !file.FindKey(kCodeIndex, taken, CollationKey(code, 10));
}

bool EditExternalAddressRecord(tExtAdresy& file, bool insert, std::int32_t& recNo, tExtAddress& record) {
  // recNo arrives as the record to edit and leaves as the number written, 0 when nothing was
  // written.
  const std::int32_t editedRecNo = recNo;
  recNo = 0;
  str10 proposed;
  if (insert) {
    // The result is not checked here: proposed may be empty or already taken, and the write loop
    // below replaces a colliding proposal.
    NextClassificationCode(file, proposed);
    file.EditBuffer = tExtAddress{};
    file.EditBuffer.Veta.MATCH_CODE = proposed;
    // A marked preset is used once: it takes the proposed code, loses its mark and is cleared, so
    // the next insert starts plain.
    if (file.Preset.Veta.RizeniEditace == kPresetMark) {
      file.Preset.Veta.MATCH_CODE = proposed;
      file.EditBuffer = file.Preset;
      file.EditBuffer.Veta.RizeniEditace = 0;
      file.Preset = tExtAddress{};
    } else {
      // Plain insert: payment form 9. A caller record with a code acts as a template whose code is
      // replaced by the proposal; that copy also replaces the default payment form.
      file.EditBuffer.Veta.FORMA_UHRADY = 9;
      if (!TrimStr(record.Veta.MATCH_CODE).empty()) {
        record.Veta.MATCH_CODE = proposed;
        file.EditBuffer = record;
      }
    }
  } else {
    file.EditBuffer = record;
    std::int32_t number = editedRecNo;
    // Edit starts only when the record can be locked; it is then reread, so the dialog shows the
    // stored state and not the caller's copy.
    if (!file.LockRecForEdit(number, &file.EditBuffer.Veta)) return false;
    file.ReadAddress(number, file.EditBuffer);
  }
  // The record as it was before the dialog; it serves as the key for StoreByKey and as the
  // reference for the duplicate check.
  const tVetaExtAdresa old = file.EditBuffer.Veta;

  bool print = false;
  bool written = false;
  // The dialog is shown again after a reported duplicate code, still holding the user's entries,
  // until a write succeeds or the user cancels.
  while (!written) {
    print = false;
    if (!RunExternalAddressDialog(file, insert, print)) {
      file.UnLockAllRecs();
      return false;
    }
    // The file lock spans the duplicate check and the write, so both see the same state.
    file.Lock(0);
    for (;;) {
      if (file.FindDuplicateKey(insert, &old, &file.EditBuffer.Veta) == 0) {
        // The notes are written only through this pointer during AddRec or StoreByKey, and it is
        // reset right after.
        file.NotesToWrite = &file.EditBuffer.Notes;
        std::int32_t number = 0;
        if (insert) {
          written = file.AddRec(number, &file.EditBuffer.Veta);
        } else {
          written = file.StoreByKey(&old, &file.EditBuffer.Veta);
          number = file.RecNo;
        }
        file.NotesToWrite = nullptr;
        file.UnLock();
        if (!written) {
          file.UnLockAllRecs();
          return false;
        }
        // On success the caller receives the written record number and the buffer as saved.
        recNo = number;
        record = file.EditBuffer;
        break;
      }
      // Only the code the system proposed is replaced silently; one the
      // user typed is reported.
      const bool ownProposal =
          insert && !proposed.empty() && TrimStr(file.EditBuffer.Veta.MATCH_CODE) == TrimStr(proposed);
      // e.g. if 0000000042 was proposed but is now taken, the loop retries silently with
      // 0000000043. A code the user typed, or running out of proposals, falls through to the
      // message.
      str10 next;
      if (ownProposal && NextClassificationCode(file, next)) {
        proposed = next;
        file.EditBuffer.Veta.MATCH_CODE = next;
        continue;
      }
      file.UnLock();
      ShowErrorMessage(MessageLines(
          {"Pokoušíte se zadat již existující zatřídění externí adresy."_w, "", "Opravte prosím."_w}));
      break;
    }
  }
  // Records are unlocked before printing, so the print reads the stored record without holding
  // locks.
  file.UnLockAllRecs();
  if (print) PrintExternalAddress(file, recNo);
  return true;
}

bool RunExternalAddressDialog(tExtAdresy& file, bool insert, bool& print) {
  // Print is taken from the dialog only when it was confirmed, so a cancelled window never prints.
  print = false;
  auto dialog = std::make_unique<TOknoEA>(file, insert);
  const bool confirmed = dialog->Execute();
  print = confirmed && dialog->Print;
  dialog.reset();
  return confirmed;
}

// ---------------------------------------------------------------------------
// The dialog

namespace {

// A published account whose prefix, "-" and number do not fit the account
// field of 18 characters.
bool AccountTooLong(const TUnreliablePayerRecord& account) {
  // Example: prefix "000019" and number "2000145399" make 6 + 1 + 10 = 17 characters, which is
  // accepted; prefix "123456" with a 12-digit number makes 19, which is too long. Without a prefix
  // or a number, there is nothing to check.
  const Str number = TrimStr(account.AccountNumber);
  const Str prefix = TrimStr(account.Prefix);
  return !prefix.empty() && !number.empty() && prefix.size() + 1 + number.size() > 18;
}

void ShowAccountTooLong() {
  // The prefix would be cut off the account; a prefix in the specific symbol
  // would end up as the payment's symbol.
  ShowErrorMessage(
      MessageLines({"Předčíslí, pomlčka a číslo zvoleného účtu mají dohromady více než 18 znaků."_w, "",
                    "Účet nebyl převzat."_w}));
}

// A label and a field after it; none for an empty label.
TPrvek* LabelledField(TDialogQIR& d, std::uint16_t col, std::uint16_t row, std::string_view label,
                      std::uint16_t length, std::uint16_t decimals, std::uint8_t type,
                      std::string_view picture, void* data, std::int32_t size, std::string_view hint = {}) {
  // The field starts right after the label, one grid column per unit of the label's size. The
  // buddy makes the label's underlined letter move focus to the field.
  std::uint16_t fieldCol = col;
  if (!label.empty()) {
    d.InsertLabel(col, row, label, hint);
    fieldCol = static_cast<std::uint16_t>(col + label.size());
  }
  d.InsertField(nullptr, nullptr, fieldCol, row, length, decimals, type, picture, data, size, hint);
  if (!label.empty()) d.LastLabel->setBuddy(d.LastField);
  return d.LastField;
}

TLabelQIR* PlainLabel(TDialogQIR& d, std::uint16_t col, std::uint16_t row, std::string_view text,
                      std::string_view hint = {}) {
  // InsertLabel's font is switched back to non-bold here; Bold() can make it bold again where a
  // heading is wanted.
  d.InsertLabel(col, row, text, hint);
  TLabelQIR* l = d.LastLabel;
  QFont f = l->font();
  f.setBold(false);
  l->setFont(f);
  return l;
}

// A label that runs an action when clicked.
class tActionLabel : public TLabelQIR {
 public:
  using TLabelQIR::TLabelQIR;
  // May be left empty; a click then does nothing.
  std::function<void()> Action;
  void Kliknuti() override {
    if (Action) Action();
  }
};

// The memo of the notes page: F4 prints the address like F4 of the dialog.
class tNotesMemo : public TMemoQIR {
 public:
  // Only plain F4 is taken; zeroing the key keeps the memo from handling it as well. Any other key
  // passes through unchanged.
  tNotesMemo(TOknoEA* owner) : TMemoQIR(owner), owner_(owner) {}
  void KeyDownHook(QObject*, int& key, Qt::KeyboardModifiers shift) override {
    if (key == vkF4 && shift == Qt::NoModifier) {
      key = 0;
      owner_->ConfirmWithPrint();
    }
  }

 private:
  TOknoEA* owner_;
};

}  // namespace

// Pages are built in a fixed tab order: address, primary bank, invoicing, LFD, warehouse, notes
// lines, e-mail, notes block, then the five further bank connections. The working copies are taken
// first, because the fields are bound to them as they are created.
TOknoEA::TOknoEA(tExtAdresy& file, bool insert) : TDialogQIR(nullptr), File(file), Insert(insert) {
  tVetaExtAdresa& r = File.EditBuffer.Veta;
  Setup(0, 0, 80, 19, "", "");
  setWindowTitle(QStr(insert ? "ČÍSELNÍK EXTERNÍCH ADRES - přidání nové adresy"_w
                             : "ČÍSELNÍK EXTERNÍCH ADRES - oprava adresy"_w));

  // The working copies.
  UnpackFurtherConnections(r, Further);
  // The sign of PROCENTO holds the discount flag: -5.0 becomes a surcharge (box off) with Percent
  // 5.0, and SaveDialogData turns it back into -5.0. A 0 is read as a discount.
  for (std::size_t i = 0; i < 21; ++i) {
    Discount[i] = r.SLEVY[i].PROCENTO >= 0;
    Percent[i] = std::fabs(r.SLEVY[i].PROCENTO);
  }
  // Stored price types above 10 are reset to 0 so they index into the 11 items of PriceTypeItems.
  if (r.TypPC > 10) r.TypPC = 0;
  for (auto& s : r.SLEVY)
    if (s.PC > 10) s.PC = 0;
  // The debt limit lives as text in the first 20 characters of FILLER; SaveDialogData writes it
  // back there only when the limit switch is on.
  File.MaxDebt = StrToRealCz(Str(r.FILLER.view().substr(0, 20)));
  // CurrencyCodes mirrors the list the currency combos show, so combo index i matches
  // CurrencyCodes[i].
  tComboItems currencies = BuildCurrencyList("");
  for (const Str& item : currencies) CurrencyCodes.push_back(TrimStr(item));
  // Index 0 means no currency: an empty code, or one not in the list, maps to 0, and the search
  // starts at 1.
  auto indexOf = [this](std::string_view code) -> std::uint8_t {
    if (TrimStr(code).empty()) return 0;
    for (std::size_t i = 1; i < CurrencyCodes.size(); ++i)
      if (SameCurrencyCode(CurrencyCodes[i], code)) return static_cast<std::uint8_t>(i);
    return 0;
  };
  CurrencyIndex = indexOf(r.MENA);
  Immediate = r.OKAMZITA_SPLATNOST;
  ImmediateLfd = r.OKAMZITA_SPLATNOST_LFD;
  SupplierCurrencyIndex = indexOf(r.MENA_DODAVATEL);

  // NoFocus keeps the tab bar from taking keyboard focus; pages are switched by hot key or from
  // code.
  Pages = new QTabWidget(this);
  Pages->setGeometry(0, 0, kPageWidth, kPageHeight);
  Pages->setFocusPolicy(Qt::NoFocus);
  auto newPage = [this](std::string_view caption) {
    auto* page = new QWidget;
    Pages->addTab(page, QStr(caption));
    return page;
  };
  // A right-aligned label on row 1 of each page showing the first name line; RefreshFirmName
  // updates all of them together.
  auto firmLabel = [this](std::uint16_t col) {
    TLabelQIR* l = PlainLabel(*this, col, 1, "");
    l->resize(30 * kGridColumn, l->height());
    l->setAlignment(Qt::AlignRight);
    FirmNameLabels.push_back(l);
  };

  // ---- page 1: address and telephone
  QWidget* page = newPage("      Adresa, telefon  "_w);
  // Everything inserted after this count is moved onto the page by MoveToPage; each page repeats
  // this mark-build-move pattern.
  std::size_t mark = Components().size();
  // A purely numeric code gets the "/C" picture. Any other code keeps an empty picture and a field
  // 24 px wider.
  const bool numericCode =
      !TrimStr(r.MATCH_CODE).empty() &&
      TrimStr(r.MATCH_CODE).view().find_first_not_of("0123456789") == std::string_view::npos;
  CodeField = LabelledField(*this, 2, 1, "Z&atřídění        "_w, 10, 0, dtString, numericCode ? "/C" : "",
                            &r.MATCH_CODE, sizeof r.MATCH_CODE,
                            "interní číslo adresy, její jednoznačná identifikace"_w);
  if (!numericCode) CodeField->resize(CodeField->width() + 24, CodeField->height());
  // The red warning label exists only while the automatic check is switched on. DicFieldExit sets
  // whether it is visible, and clicking it runs the full payer check.
  if (ConfigSwitches.AutoUnreliablePayerCheck) {
    auto* label = new tActionLabel(this);
    label->setText(QStr(" NESPOLEHLIVÝ PLÁTCE DPH "_w));
    label->setStyleSheet("QLabel { color: white; background: red; }");
    QFont f = label->font();
    f.setPointSize(14);
    f.setBold(true);
    label->setFont(f);
    label->adjustSize();
    label->move(34 * kGridColumn, 2);
    label->Action = [this] { CheckVatPayerFromDialog(); };
    AddComponent(label);
    UnreliableLabel = label;
  }
  // Shown only when a change date is stored, placed 10 px from the right edge of the page width.
  if (!TrimStr(r.POSL_ZMENA).empty()) {
    TLabelQIR* l = PlainLabel(*this, 50, 1, "Datum poslední změny: "_w + Str(r.POSL_ZMENA) + " ");
    l->adjustSize();
    l->move(kPageWidth - l->width() - 10, 2);
  }
  NameFields[0] = LabelledField(*this, 2, 2, "&Název firmy      "_w, 30, 0, dtString, "", &r.NAZ_FIRM[0],
                                sizeof r.NAZ_FIRM[0]);
  NameFields[1] = LabelledField(*this, 20, 3, "", 30, 0, dtString, "", &r.NAZ_FIRM[1], sizeof r.NAZ_FIRM[1]);
  NameFields[2] = LabelledField(*this, 20, 4, "", 30, 0, dtString, "", &r.NAZ_FIRM[2], sizeof r.NAZ_FIRM[2]);
  NameFields[3] = LabelledField(*this, 20, 5, "", 30, 0, dtString, "", &r.NAZ_FIRM4, sizeof r.NAZ_FIRM4);
  StreetField =
      LabelledField(*this, 2, 6, "Adresa &firmy     ", 30, 0, dtString, "", &r.ADR_FIRM, sizeof r.ADR_FIRM);
  PscField = LabelledField(*this, 2, 7, "PSČ, &město       "_w, 10, 0, dtString, "/C", &r.PSC_FIRM,
                           sizeof r.PSC_FIRM);
  PscField->setObjectName("PSC");
  TownField = LabelledField(*this, 32, 7, "", 25, 0, dtString, "", &r.MESTO_FIRM, sizeof r.MESTO_FIRM);
  TownField->setObjectName("MESTO");
  // The hint lists every EU state of EuStateTable, one "code name" per line.
  Str euHint = "zkratka státu v rámci EU:"_w;
  for (const tEuState& s : EuStateTable)
    euHint += Str(1, kMessageLineBreak) + Str(s.Code) + " " + Str(s.Name) + " ";
  StateCodeField = LabelledField(*this, 2, 8, "&Stát        "_w, 2, 0, dtString, "", &r.STAT_ZKRATKA,
                                 sizeof r.STAT_ZKRATKA, euHint);
  StateCodeField->setObjectName("STAT_ZKRATKA");
  StateNameField =
      LabelledField(*this, 20, 8, "", 30, 0, dtString, "", &r.Stat, sizeof r.Stat, "stát plným názvem"_w);
  StateNameField->setObjectName("STAT");
  // The code-list helps of postal codes and states fill both fields of a pair.
  PscField->SetHandler(hkHelp, tHelpRoutine([this](void*, void*) {
                         str10 psc = TrimRightStr(PscField->Text());
                         TPostalCodeRecord chosen{};
                         if (!SelectPostalCode(psc, &chosen)) return false;
                         PscField->ShowText(chosen.PSC);
                         TownField->ShowText(chosen.Mesto);
                         ControlsToData();
                         FocusNextControl(*this);
                         return true;
                       }));
  TownField->SetHandler(hkHelp, tHelpRoutine([this](void*, void*) {
                          ShortStr<25> town = TrimRightStr(TownField->Text());
                          TPostalCodeRecord chosen{};
                          if (!SelectPostalCodeByTown(town, &chosen)) return false;
                          PscField->ShowText(chosen.PSC);
                          TownField->ShowText(chosen.Mesto);
                          ControlsToData();
                          FocusNextControl(*this);
                          return true;
                        }));
  // One factory serves both state fields: byCode chooses which field's text seeds the search.
  // Either way both fields are filled, copied into the record and focus moves on.
  auto stateHelp = [this](bool byCode) {
    return tHelpRoutine([this, byCode](void*, void*) {
      TStateRecord chosen{};
      bool picked;
      if (byCode) {
        str2 code = TrimStr(StateCodeField->Text());
        picked = SelectStateByCode(code, &chosen);
      } else {
        str30 name = TrimStr(StateNameField->Text());
        picked = SelectStateByName(name, &chosen);
      }
      if (!picked) return false;
      StateCodeField->ShowText(chosen.ZkratkaDoDIC);
      StateNameField->ShowText(chosen.Nazev);
      ControlsToData();
      FocusNextControl(*this);
      return true;
    });
  };
  StateCodeField->SetHandler(hkHelp, stateHelp(true));
  StateNameField->SetHandler(hkHelp, stateHelp(false));
  LabelledField(*this, 2, 9, "&Region           ", 8, 0, dtString, "", &r.Region, sizeof r.Region)
      ->SetHandler(hkHelp,
                   tHelpRoutine([](void* data, void*) { return SelectRegion(*static_cast<str8*>(data)); }));
  Str regionHint = "kód kraje v rámci České republiky"_w;
  for (std::string_view line : kRegions) regionHint += Str(1, kMessageLineBreak) + Str(line);
  LabelledField(*this, 32, 9, "Kraj ČR "_w, 2, 0, dtString, "/C", &r.KRAJ, sizeof r.KRAJ, regionHint);
  IcoField = LabelledField(*this, 2, 10, "&IČO    "_w, 10, 0, dtString, "/C", &r.ICO, sizeof r.ICO);
  DicField = LabelledField(*this, 23, 10, "&DIČ  "_w, 15, 0, dtString, "/C", &r.DIC_FIRM, sizeof r.DIC_FIRM);
  // Two lines beside the field, above the row of boxes under it.
  PlainLabel(*this, 47, 10, "Skupinové"_w)->move(46 * kGridColumn, 9 * kGridRow - 9);
  PlainLabel(*this, 47, 10, "DIČ"_w)->move(46 * kGridColumn, 9 * kGridRow + 5);
  LabelledField(*this, 57, 10, "", 15, 0, dtString, "/C", &r.SKUP_DIC_FIRM, sizeof r.SKUP_DIC_FIRM);
  // Each combo stores its item index into a one-byte field, so the order of the texts is the
  // stored value (0 "neurčeno", 1 "odběratel", and so on).
  InsertComboBox(nullptr, nullptr, 2, 11, 15, Items({"neurčeno"_w, "odběratel"_w, "dodavatel", "ostatní"_w}),
                 &r.POVAHA, 1, "");
  InsertComboBox(nullptr, nullptr, 22, 11, 17, Items({" platná adresa "_w, " neplatná adresa  "_w}),
                 &r.PLATNOST, 1, "");
  InsertComboBox(nullptr, nullptr, 44, 11, 17, Items({" právnická osoba "_w, " fyzická osoba "_w}), &r.OSOBA,
                 1, "");
  InsertComboBox(nullptr, nullptr, 66, 11, 16, Items({"běžná adresa"_w, "kmenová adresa"_w}), &r.TYP, 1, "");
  LabelledField(*this, 2, 12, "&Telefon          ", 20, 0, dtString, "", &r.TELEF, sizeof r.TELEF);
  LabelledField(*this, 50, 12, "Dealer ", 4, 0, dtString, "/C", &r.DEALER, sizeof r.DEALER)
      ->SetHandler(hkHelp,
                   tHelpRoutine([](void* data, void*) { return SelectDealer(*static_cast<str4*>(data)); }));
  LabelledField(*this, 2, 13, "Fa&x              ", 20, 0, dtString, "", &r.FAX, sizeof r.FAX);
  LabelledField(*this, 50, 13, "Mobil ", 20, 0, dtString, "", &r.TELEX, sizeof r.TELEX);
  MoveToPage(page, mark);

  // ---- bank pages: the primary connection here, the further ones last
  auto buildBank = [this, &newPage, &firmLabel, &r](int n) {
    // n 0 is the primary connection, bound to record fields; n 1 to 5 are bound to Further[n - 1].
    // Tab captions run "Bankovní účet", "další bankovní spojení 1", then "b.s.2" to "b.s.5".
    QWidget* p = newPage(n == 0 ? std::string_view("  Bankovní účet  "_w)
                                : Str((n == 1 ? "  další bankovní spojení "_w : std::string_view("  b.s.")) +
                                      LongToStr(n, 0) + "  ")
                                      .view());
    const std::size_t m = Components().size();
    firmLabel(48);
    tBankFields& b = Banks[static_cast<std::size_t>(n)];
    b.Page = p;
    BankConnection* c = n == 0 ? nullptr : &Further[static_cast<std::size_t>(n - 1)];
    const std::string_view suffix = n == 0 ? std::string_view() : kRomans[static_cast<std::size_t>(n - 1)];
    b.Name = LabelledField(*this, 2, 3, PadRight("Banko&vní ústav"_w + Str(suffix), 23), 50, 40, dtString, "",
                           c ? static_cast<void*>(&c->BankName) : &r.NAZ_UST,
                           c ? sizeof c->BankName : sizeof r.NAZ_UST);
    b.Account =
        LabelledField(*this, 2, 4, "Číslo účtu/kód &banky  "_w, 18, 0, dtString, "/C",
                      c ? static_cast<void*>(&c->Account) : &r.BS, c ? sizeof c->Account : sizeof r.BS);
    PlainLabel(*this, 44, 4, "/");
    // The bank code is a 16-bit word: ZVL_DISP for the primary connection, BankCode for further
    // ones.
    b.Code = LabelledField(*this, 45, 4, "", 4, 0, dtWord, "/Z", c ? &c->BankCode : &r.ZVL_DISP,
                           sizeof(std::uint16_t), "kód banky"_w);
    b.Iban = LabelledField(*this, 2, 5, "IBAN                   ", 42, 0, dtString, "",
                           c ? static_cast<void*>(&c->Iban) : &r.IBAN, c ? sizeof c->Iban : sizeof r.IBAN,
                           "International Bank Account Number");
    b.Swift =
        LabelledField(*this, 2, 6, "SWIFT                  ", 30, 0, dtString, "",
                      c ? static_cast<void*>(&c->Swift) : &r.SWIFT, c ? sizeof c->Swift : sizeof r.SWIFT);
    static constexpr std::array<std::string_view, 4> kAddressLabels = {"Název banky"_w, "            ",
                                                                       "Adresa banky", "            "};
    for (std::size_t i = 0; i < 4; ++i)
      b.Address[i] =
          LabelledField(*this, 2, static_cast<std::uint16_t>(7 + i), PadRight(kAddressLabels[i], 23), 35, 0,
                        dtString, "", c ? static_cast<void*>(&c->BankAddress[i]) : &r.ADRESA_BANKY[i],
                        c ? sizeof c->BankAddress[i] : sizeof r.ADRESA_BANKY[i]);
    // Only the primary connection has a specific symbol.
    if (n == 0)
      b.SpecSym = LabelledField(*this, 2, 12, "Specifický s&ymbol     "_w, 10, 0, dtString, "", &r.SPEC_SYM,
                                sizeof r.SPEC_SYM);
    // Copies a bank connection from another address chosen in the code list into connection n; see
    // TransferBankAccount.
    InsertButton(65, 3, 0, 1, "",
                 MessageLines({"přepis bankovního účtu z vybrané adresy"_w,
                               n == 0 ? Str("do primárního bankovního spojení"_w)
                                      : "do dalšího bankovního spojení číslo "_w + LongToStr(n, 0)}));
    b.Transfer = LastButton;
    b.Transfer->setObjectName(QStr("BBS" + LongToStr(n, 0)));
    // Square, in the row of the account number above the IBAN field.
    b.Transfer->resize(18, 18);
    SetPicture(*b.Transfer, tPicture::Copy);
    b.Transfer->OnClick = [this, n](TButtonQIR&) { TransferBankAccount(n); };
    // The handlers capture n and look up Banks[n] when they run. Each fills the zero-padded
    // 4-digit code, the name and the SWIFT from the chosen bank, then copies the controls into the
    // data.
    b.Code->SetHandler(hkHelp, tHelpRoutine([this, n](void*, void*) {
                         ControlsToData();
                         std::uint16_t code = static_cast<std::uint16_t>(StrToLongInt(Banks[n].Code->Text()));
                         TBankRecord bank{};
                         if (!SelectBankByCode(code, &bank)) return false;
                         Banks[n].Code->ShowText(WordToStrZ(bank.KOD, 4));
                         Banks[n].Name->ShowText(bank.NAZEV);
                         Banks[n].Swift->ShowText(bank.SWIFT);
                         ControlsToData();
                         return true;
                       }));
    b.Name->SetHandler(hkHelp, tHelpRoutine([this, n](void*, void*) {
                         str50 name = Banks[n].Name->Text();
                         TBankRecord bank{};
                         if (!SelectBankByName(name, &bank)) return false;
                         Banks[n].Code->ShowText(WordToStrZ(bank.KOD, 4));
                         Banks[n].Name->ShowText(bank.NAZEV);
                         Banks[n].Swift->ShowText(bank.SWIFT);
                         ControlsToData();
                         return true;
                       }));
    b.Swift->SetHandler(hkHelp, tHelpRoutine([this, n](void*, void*) {
                          str30 swift = Banks[n].Swift->Text();
                          TBankRecord bank{};
                          if (!SelectBankBySwift(swift, &bank)) return false;
                          Banks[n].Code->ShowText(WordToStrZ(bank.KOD, 4));
                          Banks[n].Name->ShowText(bank.NAZEV);
                          Banks[n].Swift->ShowText(bank.SWIFT);
                          ControlsToData();
                          return true;
                        }));
    MoveToPage(p, m);
  };
  buildBank(0);

  // ---- invoicing
  page = newPage("  Fakturace   ");
  mark = Components().size();
  firmLabel(48);
  LabelledField(*this, 2, 2, "&Příjemce         "_w, 30, 0, dtString, "", &r.PRIJEM[0], sizeof r.PRIJEM[0]);
  LabelledField(*this, 20, 3, "", 30, 0, dtString, "", &r.PRIJEM[1], sizeof r.PRIJEM[1]);
  LabelledField(*this, 20, 4, "", 30, 0, dtString, "", &r.PRIJEM[2], sizeof r.PRIJEM[2]);
  LabelledField(*this, 20, 5, "", 30, 0, dtString, "", &r.PRIJEM4, sizeof r.PRIJEM4);
  LabelledField(*this, 2, 6, "K&onečný příjemce "_w, 20, 0, dtString, "", &r.KON_PRIJM1, sizeof r.KON_PRIJM1);
  LabelledField(*this, 20, 7, "", 20, 0, dtString, "", &r.KON_PRIJM2, sizeof r.KON_PRIJM2);
  LabelledField(*this, 20, 8, "", 20, 0, dtString, "", &r.KON_PRIJM3, sizeof r.KON_PRIJM3);
  LabelledField(*this, 2, 9, "&Splatnost faktury ", 3, 0, dtWord, "", &r.Splatnost, sizeof r.Splatnost,
                "údaj pro modul FAKTURACE"_w);
  PlainLabel(*this, 25, 9, "dní"_w);
  // Bound to the working flag Immediate; SaveDialogData copies it into OKAMZITA_SPLATNOST.
  InsertCheckBox(nullptr, nullptr, 30, 9, 12, &Immediate, "OKAMŽITĚ"_w,
                 "splatnost ve dni, kdy je faktura vystavena"_w);
  Bold(PlainLabel(*this, 54, 2, "Adresa kam zaslat fakturu"));
  PlainLabel(*this, 54, 3, "(vyplňujte pouze v případě, že se liší od adresy firmy)"_w);
  for (std::size_t i = 0; i < 4; ++i)
    LabelledField(*this, 54, static_cast<std::uint16_t>(4 + i), "", 30, 0, dtString, "",
                  &r.Obalka.OBALKA_Firma[i], sizeof r.Obalka.OBALKA_Firma[i],
                  "název firmy "_w + LongToStr(static_cast<std::int32_t>(i + 1), 0));
  LabelledField(*this, 54, 8, "", 30, 0, dtString, "", &r.Obalka.OBALKA_Ulice, sizeof r.Obalka.OBALKA_Ulice,
                "adresa/ulice");
  LabelledField(*this, 54, 9, "", 10, 0, dtString, "/C", &r.Obalka.OBALKA_PSC, sizeof r.Obalka.OBALKA_PSC,
                "adresa/PSČ"_w);
  LabelledField(*this, 54, 10, "", 30, 0, dtString, "", &r.Obalka.OBALKA_Mesto, sizeof r.Obalka.OBALKA_Mesto,
                "adresa/město"_w);
  LabelledField(*this, 54, 11, "", 30, 0, dtString, "", &r.Obalka.OBALKA_Stat, sizeof r.Obalka.OBALKA_Stat,
                "adresa/stát"_w);
  Bold(PlainLabel(*this, 2, 12, "Název dokumentu, kterým dal příjemce vystaviteli souhlas s e-fakturou"_w));
  LabelledField(*this, 2, 13, "", 70, 50, dtString, "", &r.EPAR, sizeof r.EPAR);
  TLabelQIR* currencyLabel = PlainLabel(*this, 2, 14, "Implicitní &měna "_w);
  InsertComboBox(nullptr, nullptr, 19, 14, 7, BuildCurrencyList(""), &CurrencyIndex, 1,
                 MessageLines({"platí pro fakturu vydanou"_w, "a prodej ze skladu"}));
  currencyLabel->setBuddy(LastComboBox);
  PlainLabel(*this, 30, 14, "Forma úhrady "_w);
  InsertComboBox(nullptr, nullptr, 43, 14, 22, PaymentFormItems({}), &r.FORMA_UHRADY, 1,
                 MessageLines({"předplní fakturu vydanou a prodejku"_w,
                               "a pouze v případě, že je adresa definována jako DODAVATEL,"_w,
                               "i fakturu došlou a příjemku"_w}));
  LabelledField(*this, 70, 12, "Hospodářská smlouva     "_w, 18, 0, dtString, "/C", &r.HOSP_SMLOUVA,
                sizeof r.HOSP_SMLOUVA, "údaj pro modul FAKTURACE"_w);
  // The cost-centre field appears only when cost centres are kept in accounting documents.
  if (ModuleDataRecord.Strediska_v_UcDok)
    LabelledField(*this, 70, 13, "Středisko               "_w, 5, 0, dtLongint, "", &r.STREDISKO_EA,
                  sizeof r.STREDISKO_EA,
                  MessageLines({"údaj pro modul FAKTURACE i LFD"_w,
                                "bude předplněn do předkontace faktur na výnosové/nákladové účty"_w}))
        ->SetHandler(hkHelp, tHelpRoutine([](void* data, void*) {
                       return SelectCostCentre(*static_cast<std::int32_t*>(data));
                     }));
  if (ConfigSwitches.SalesDebtLimit) {
    // Bound to File.MaxDebt rather than to a record field; see the FILLER handling in
    // SaveDialogData.
    LabelledField(*this, 70, 14, "Maximální povolený dluh "_w, 14, 2, dtReal, "", &File.MaxDebt,
                  sizeof File.MaxDebt,
                  "maximální povolený dluh limitující prodej na fakturu (i přímo ze skladu)"_w);
    PlainLabel(*this, 110, 14, NationalCurrencyCode);
  }
  MoveToPage(page, mark);

  // ---- received invoices
  page = newPage("  LFD  ");
  mark = Components().size();
  firmLabel(48);
  PlainLabel(*this, 2, 3, "Implicitní měna  "_w);
  InsertComboBox(nullptr, nullptr, 20, 3, 8, BuildCurrencyList(""), &SupplierCurrencyIndex, 1,
                 "platí pro fakturu došlou a příjemku"_w);
  LabelledField(*this, 2, 5, "&Splatnost faktury ", 3, 0, dtWord, "", &r.SPLATNOST_LFD,
                sizeof r.SPLATNOST_LFD, "údaj pro modul LIKVIDACE"_w);
  PlainLabel(*this, 25, 5, "dní"_w);
  InsertCheckBox(nullptr, nullptr, 30, 5, 12, &ImmediateLfd, "OKAMŽITĚ"_w,
                 "splatnost ve dni, kdy je faktura přijata"_w);
  MoveToPage(page, mark);

  // ---- warehouse with the discounts
  page = newPage("  Sklad   ");
  mark = Components().size();
  firmLabel(48);
  PlainLabel(*this, 2, 2, "Typ prodejní ceny"_w);
  InsertComboBox(nullptr, nullptr, 20, 2, 5, PriceTypeItems(), &r.TypPC, 1, "údaj pro modul SKLAD"_w);
  PlainLabel(*this, 2, 3, "Likvidaci odpadu (dle §19 zákona 125/97 Sb. o odpadech) "_w);
  LabelledField(*this, 2, 4, "provádí "_w, 30, 0, dtString, "", &r.LIKVIDACE_ODPADU,
                sizeof r.LIKVIDACE_ODPADU);
  LabelledField(*this, 42, 4, "Klientské číslo "_w, 20, 0, dtString, "", &r.LICENCE, sizeof r.LICENCE);
  LabelledField(*this, 2, 5, "Značka vozu     "_w, 10, 0, dtString, "", &r.SPZvozu, sizeof r.SPZvozu)
      ->SetHandler(hkHelp, tHelpRoutine([](void* data, void*) {
                     return SelectVehiclePlate(*static_cast<str10*>(data));
                   }));
  constexpr int kBoxCols = 38;
  for (int box = 0; box < 3; ++box) {
    // Boxes start at columns 1, 40 and 79.
    const auto left = static_cast<std::uint16_t>(1 + box * (kBoxCols + 1));
    InsertPanel(left, 6, kBoxCols, 8, "");
    Bold(PlainLabel(*this, static_cast<std::uint16_t>(left + 2), 7,
                    " Slevy/přirážky k prodejní ceně pro kategorii "_w));
    for (int line = 0; line < 7; ++line) {
      const int rowNo = box * 7 + line;
      const auto row = static_cast<std::uint16_t>(8 + line);
      const auto col = static_cast<std::uint16_t>(left + 1);
      auto& s = r.SLEVY[static_cast<std::size_t>(rowNo)];
      if (rowNo > 0) PlainLabel(*this, col, row, PadLeft(LongToStr(rowNo, 0), 2) + ".");
      InsertCheckBox(nullptr, nullptr, static_cast<std::uint16_t>(col + 4), row, 4,
                     &Discount[static_cast<std::size_t>(rowNo)], "sleva", "");
      LabelledField(*this, static_cast<std::uint16_t>(col + 12), row, "", 6, 2, dtReal, "/S",
                    &Percent[static_cast<std::size_t>(rowNo)], sizeof(double));
      if (rowNo == 0) {
        PlainLabel(*this, static_cast<std::uint16_t>(col + 19), row, "%  globální slevy/přirážky"_w,
                   "globální sleva vyřazuje slevy pro kategorie"_w);
        continue;
      }
      PlainLabel(*this, static_cast<std::uint16_t>(col + 19), row, "%");
      InsertComboBox(nullptr, nullptr, static_cast<std::uint16_t>(col + 21), row, 3, PriceTypeItems(), &s.PC,
                     1, "údaj pro modul SKLAD"_w);
      LabelledField(*this, static_cast<std::uint16_t>(col + 28), row, "", 3, 0, dtString, "/? /C", &s.KTG,
                    sizeof s.KTG)
          ->SetHandler(hkHelp, tHelpRoutine([](void* data, void*) {
                         return SelectGoodsCategory(*static_cast<str3*>(data));
                       }));
    }
  }
  MoveToPage(page, mark);

  // ---- notes lines
  page = newPage("  Poznámky  "_w);
  mark = Components().size();
  firmLabel(48);
  for (std::size_t i = 0; i < 14; ++i)
    LabelledField(*this, static_cast<std::uint16_t>(i < 7 ? 2 : 40), static_cast<std::uint16_t>(3 + i % 7),
                  "", 35, 0, dtString, "", &r.POZN[i], sizeof r.POZN[i]);
  MoveToPage(page, mark);

  // ---- e-mail
  page = newPage("  E-mail  ");
  mark = Components().size();
  firmLabel(48);
  Bold(PlainLabel(*this, 2, 2, "Adresát"_w), true);
  Bold(PlainLabel(*this, 34, 2, "E-mail"), true);
  for (std::size_t i = 0; i < 5; ++i) {
    LabelledField(*this, 2, static_cast<std::uint16_t>(3 + i), "", 30, 0, dtString, "", &r.EMail[i].KOMU,
                  sizeof r.EMail[i].KOMU);
    LabelledField(*this, 34, static_cast<std::uint16_t>(3 + i), "", 50, 0, dtString, "", &r.EMail[i].ADRESA,
                  sizeof r.EMail[i].ADRESA);
  }
  LabelledField(*this, 2, 9, "\"World Wide Web\" ", 50, 0, dtString, "", &r.WWW, sizeof r.WWW);
  LabelledField(*this, 2, 10, "Volitelný klíč  "_w, 20, 0, dtString, "", &r.SIPO, sizeof r.SIPO,
                "libovolný údaj, který je devátým klíčem"_w);
  MoveToPage(page, mark);

  // ---- notes block
  NotesPage = newPage("  Poznámkový blok  "_w);
  // The memo shows the notes without CR; MemoText and SetMemoText convert between LF in the
  // control and CR LF in the record.
  Memo = new tNotesMemo(this);
  // The memo fills the page and follows it.
  auto* notesLayout = new QVBoxLayout(NotesPage);
  notesLayout->setContentsMargins(2, 2, 2, 2);
  notesLayout->addWidget(Memo);
  QFont memoFont = Memo->font();
  Memo->setFont(SetDialogFont(memoFont));
  SetMemoText(File.EditBuffer.Notes);

  // Built after the notes block, so the further connections are the last tabs.
  for (int n = 1; n <= 5; ++n) buildBank(n);

  // ---- buttons
  const std::uint16_t buttonRow = 16;
  // This "O.K." button saves and then prints, the same as F4.
  InsertButton(2, buttonRow, 0, 1, "O.K.", "uložení adresy do souboru a následný tisk <F4>"_w);
  PrintButton = LastButton;
  SetPicture(*PrintButton, tPicture::Print);
  PrintButton->OnClick = [this](TButtonQIR&) { ConfirmWithPrint(); };
  InsertButtons(16, buttonRow, "", "uložení adresy do souboru"_w, 30, buttonRow, "",
                "odchod bez uložení změn"_w);
  // Small square-ish tools under the buttons, a picture each; anchored once
  // the window has its size, so that they keep their own.
  std::vector<TButtonQIR*> tools;
  // Each tool is a 36 by 24 px button with an 18 px picture, three rows under the main buttons;
  // they are collected for anchoring below.
  auto tool = [this, &tools](std::uint16_t col, tPicture picture, std::string_view hint,
                             std::function<void()> action) {
    InsertButton(col, buttonRow + 3, 0, 1, "", hint);
    TButtonQIR* b = LastButton;
    b->setText("");
    b->resize(36, 24);
    SetPicture(*b, picture, 18);
    b->OnClick = [action = std::move(action)](TButtonQIR&) { action(); };
    tools.push_back(b);
  };
  tool(2, tPicture::Import, "předplnění poznámkového bloku obsahem textového souboru na disku"_w,
       [this] { LoadNotesFromFile(); });
  tool(7, tPicture::Export, "uložení obsahu poznámkového bloku do textového souboru na disku"_w,
       [this] { SaveNotesToFile(); });
  tool(12, tPicture::Printer, "opis obsahu poznámkového bloku"_w, [this] { PrintNotes(); });
  // The ARES tool and the payer check tool each appear unless their switch turns them off.
  if (!ConfigSwitches.AresCompanyDataOff)
    tool(19, tPicture::CompanyRegister,
         MessageLines(
             {"předplnění evidenčních údajů organizace z Obchodního rejstříku ARES"_w, "podle IČO"_w}),
         [this] { FillFromCompanyRegister(); });
  if (!ConfigSwitches.UnreliablePayerCheckOff)
    tool(24, tPicture::StateEmblem,
         MessageLines({"ověření NESPOLEHLIVOSTI PLÁTCE DPH"_w,
                       "(viz. Novela zákona 235/2004 Sb. o DPH §106a)"_w,
                       "a informace o zveřejněných účtech v Registru plátců DPH"_w, "podle DIČ"_w}),
         [this] { CheckVatPayerFromDialog(); });

  // Wide enough for the three discount boxes side by side.
  const int clientWidth = (3 * (kBoxCols + 1) + 1) * kGridColumn + 20;
  // The width is 118 grid columns plus 20 px.
  Pages->resize(clientWidth, Pages->height());
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  // Twenty-one grid rows: the pages plus the button rows.
  resize(clientWidth, (buttonRow + 5) * kGridRow);
  // Placed at its first width: widened, it is kept on the screen.
  const QSize screen = ScreenSize();
  // When the window is wider or taller than the screen, the upper bound drops to 0 and the window
  // goes to that edge.
  move(std::clamp(x(), 0, std::max(0, screen.width() - width())),
       std::clamp(y(), 0, std::max(0, screen.height() - height())));
  MakeFormResizable(*this);
  // After the window becomes resizable, the print button moves 27 px lower and the tools and
  // button stay at the bottom-left, while the pages stretch in every direction.
  PrintButton->move(PrintButton->x(), PrintButton->y() + 27);
  SetAnchors(PrintButton, akLeft | akBottom);
  for (TButtonQIR* b : tools) SetAnchors(b, akLeft | akBottom);
  SetAnchors(Pages, akLeft | akTop | akRight | akBottom);

  // Controls are filled only after every field exists. DicFieldExit then sets the warning label
  // for the loaded DIČ.
  DataToControls();
  RefreshFirmName();
  DicFieldExit();
  SetFocusControl(CodeField);
}

TOknoEA::~TOknoEA() = default;

void TOknoEA::MoveToPage(QWidget* page, std::size_t mark) {
  const auto& all = Components();
  // Only widgets still parented directly to the dialog are moved, so pages built earlier are not
  // touched. Each keeps its position, 4 px lower.
  for (std::size_t i = mark; i < all.size(); ++i) {
    QWidget* w = all[i];
    if (!w || w->parentWidget() != this) continue;
    const QRect g = w->geometry();
    const bool hidden = w->isHidden();
    w->setParent(page);
    w->setGeometry(g.translated(0, 4));
    // setParent hides a widget, so only those that were visible before are shown again.
    if (!hidden) w->show();
  }
}

std::string TOknoEA::MemoText() const {
  // Converted from UTF-8 with each LF turned into CR LF: "a\nb" becomes "a\r\nb", the form stored
  // in the notes and written to files.
  std::string text = FromUtf8(Memo->toPlainText().toStdString());
  std::string out;
  out.reserve(text.size() + 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

void TOknoEA::SetMemoText(std::string_view text) {
  // Every CR is dropped before the text is converted to UTF-8, undoing MemoText.
  std::string plain;
  for (char c : text)
    if (c != '\r') plain += c;
  Memo->setPlainText(QString::fromStdString(ToUtf8(plain)));
}

void TOknoEA::ConfirmWithPrint() {
  // Print is set before the click; ExecuteDone clears it again when the window does not end with
  // OK.
  Print = true;
  if (ConfirmButton) ConfirmButton->click();
}

void TOknoEA::SaveDialogData() {
  tVetaExtAdresa& r = File.EditBuffer.Veta;
  // Index 0 or an index out of range gives an empty currency; any other index gives the first 3
  // characters of the trimmed code.
  auto code = [this](std::uint8_t index) {
    return index > 0 && index < CurrencyCodes.size() ? Str(TrimStr(CurrencyCodes[index]).view().substr(0, 3))
                                                     : Str();
  };
  r.MENA = code(CurrencyIndex);
  r.OKAMZITA_SPLATNOST = Immediate;
  r.OKAMZITA_SPLATNOST_LFD = ImmediateLfd;
  r.MENA_DODAVATEL = code(SupplierCurrencyIndex);
  if (ConfigSwitches.SalesDebtLimit) {
    // Only the first 20 characters of FILLER are replaced; anything after them is kept.
    Str filler = RealToStr(20, 2, File.MaxDebt);
    if (r.FILLER.size() > 20) filler += r.FILLER.view().substr(20);
    r.FILLER = filler;
  }
  // EX_LINE_SLEVA is set when any category row 1 to 20 has a non-zero percent (compared to 2
  // decimals) or a price type.
  bool categories = false;
  for (std::size_t i = 0; i < 21; ++i) {
    r.SLEVY[i].PROCENTO = Discount[i] ? Percent[i] : -Percent[i];
    if (i > 0 && (!SameReal(2, r.SLEVY[i].PROCENTO, 0) || r.SLEVY[i].PC != 0)) categories = true;
  }
  r.EX_LINE_SLEVA = categories;
  bool categoryPercent = false;
  for (std::size_t i = 1; i < 21; ++i)
    if (!SameReal(2, r.SLEVY[i].PROCENTO, 0)) categoryPercent = true;
  // A warning only: saving goes on with both the global and the category discounts stored.
  if (!SameReal(2, r.SLEVY[0].PROCENTO, 0) && categoryPercent)
    ShowInfoMessage(MessageLines(
        {"UPOZORNĚNÍ!"_w, "", "Zadání globální slevy/přirážky vyřazuje funkci slevy na kategorii zboží!"_w}));
  PackFurtherConnections(r, Further);
  File.EditBuffer.Notes = MemoText();
  // The last-change date is set on every save through the dialog, whether or not anything changed.
  r.POSL_ZMENA = WorkingDate();
}

bool TOknoEA::ExecuteDone() {
  // Always returns true, so the window closes either way; only OK folds the controls and the
  // working copies into the buffer.
  if (LastModalResult != mrOk) {
    Print = false;
    return true;
  }
  ControlsToData();
  SaveDialogData();
  return true;
}

void TOknoEA::KeyDownHook(QObject*, int& key, Qt::KeyboardModifiers shift) {
  // The tab hot keys are handled first, then plain F4 confirms with printing.
  PageControlHotKey(*Pages, key, shift);
  if (key == vkF4 && shift == Qt::NoModifier) {
    key = 0;
    ConfirmWithPrint();
  }
}

void TOknoEA::FocusPassing(QWidget* from, QWidget* to) {
  // Runs the leave logic of the field losing focus; a bank code field of any of the six
  // connections fills that connection's name and SWIFT.
  if (!from) return;
  if (from == PscField || from == TownField) {
    PostalCodeFieldExit(static_cast<TPrvek*>(from));
  } else if (from == StateCodeField || from == StateNameField) {
    StateFieldExit(static_cast<TPrvek*>(from));
  } else if (from == DicField) {
    DicFieldExit();
  } else if (from == NameFields[0]) {
    RefreshFirmName();
  } else {
    for (int n = 0; n < 6; ++n)
      if (from == Banks[static_cast<std::size_t>(n)].Code) BankCodeFieldExit(n);
  }
}

Str TOknoEA::FirmName() const {
  // The non-empty name lines joined by single spaces: "ABC s.r.o.", "" and "Praha" give "ABC
  // s.r.o. Praha". This is the title of the notes print and the name shown in the payer result.
  Str name;
  for (TPrvek* f : NameFields) {
    const Str part = TrimStr(f->Text());
    if (part.empty()) continue;
    if (!name.empty()) name += " ";
    name += part;
  }
  return name;
}

void TOknoEA::RefreshFirmName() {
  // Only the first name line is shown on the page labels.
  const QString name = QStr(TrimStr(NameFields[0]->Text()));
  for (TLabelQIR* l : FirmNameLabels) l->setText(name);
}

// ---------------------------------------------------------------------------
// Tools: postal codes and states

void TOknoEA::PostalCodeFieldExit(TPrvek* field) {
  // Leaving the town fills the postal code only when the code is empty and the town is not.
  // Leaving the code works only the other way round, so neither exit overwrites a filled field.
  if (field == TownField) {
    if (!TrimStr(PscField->Text()).empty() || TrimStr(TownField->Text()).empty()) return;
    TPostalCodeRecord found{};
    if (GetPostalCodeByTown(TrimRightStr(TownField->Text()), found)) PscField->ShowText(found.PSC);
    return;
  }
  const Str psc = TrimRightStr(PscField->Text());
  if (psc.empty() || !TrimStr(TownField->Text()).empty()) return;
  auto file = OpenPostalCodeFile();
  if (!file) return;
  TPostalCodeRecord probe{};
  probe.PSC = psc;
  // The key is built from the typed code and cut to its length, so typing "110" matches every
  // postal code whose key starts with the key form of "110".
  const Str prefix = Str(file->BuildKey(1, &probe).view().substr(0, psc.size()));
  std::vector<TPostalCodeRecord> matches;
  Str key = prefix;
  std::int32_t recNo = 0;
  if (file->SearchKey(1, recNo, key)) {
    do {
      // Keys come in index order, so the first key outside the prefix ends the search.
      if (key.view().substr(0, prefix.size()) != prefix.view()) break;
      TPostalCodeRecord rec{};
      if (file->GetRec(recNo, &rec)) matches.push_back(rec);
    } while (file->NextKey(1, recNo, key));
  }
  // The file is closed before any menu or field change.
  file->Done();
  if (matches.empty()) return;
  // One match fills the town at once; several open a popup menu under the town field, and a new
  // menu replaces any earlier one.
  if (matches.size() == 1) {
    TownField->ShowText(matches[0].Mesto);
    return;
  }
  delete PostalCodeMenu;
  PostalCodeMenu = new QMenu(this);
  for (const TPostalCodeRecord& m : matches) {
    // The code padded to 10 characters and then the town; PostalCodeMenuClick splits the caption
    // at that tenth character.
    const Str caption = PadRight(m.PSC, 10) + Str(m.Mesto);
    QAction* a = PostalCodeMenu->addAction(QStr(caption));
    connect(a, &QAction::triggered, this, [this, caption] { PostalCodeMenuClick(caption); });
  }
  PostalCodeMenu->popup(TownField->mapToGlobal(QPoint(0, TownField->height())));
}

void TOknoEA::PostalCodeMenuClick(std::string_view caption) {
  // Any '&' is removed before splitting. The town is read from the 25 characters after column 10.
  const Str text = RemoveChar(caption, '&');
  PscField->ShowText(TrimRightStr(text.view().substr(0, 10)));
  TownField->ShowText(TrimStr(text.size() > 10 ? text.view().substr(10, 25) : std::string_view()));
  TownField->setFocus(Qt::OtherFocusReason);
  TownField->selectAll();
  // deleteLater, because this runs from a signal of the menu itself.
  if (PostalCodeMenu) PostalCodeMenu->deleteLater();
  PostalCodeMenu = nullptr;
}

void TOknoEA::StateFieldExit(TPrvek* field) {
  // Unlike the postal code pair, a found code always overwrites the state name, and a found name
  // always overwrites the code.
  TStateRecord state{};
  if (field == StateCodeField) {
    const Str code = TrimStr(StateCodeField->Text());
    if (!code.empty() && GetStateByCode(code, state)) StateNameField->ShowText(state.Nazev);
  } else {
    const Str name = TrimStr(StateNameField->Text());
    if (!name.empty() && GetStateByName(name, state)) StateCodeField->ShowText(state.ZkratkaDoDIC);
  }
}

// ---------------------------------------------------------------------------
// Tools: banks and account transfer

void TOknoEA::BankCodeFieldExit(int n) {
  tBankFields& b = Banks[static_cast<std::size_t>(n)];
  // Only empty fields are filled from the bank code list. When both are filled, or no bank is
  // found for the code, nothing changes.
  const bool nameFilled = !TrimStr(b.Name->Text()).empty();
  const bool swiftFilled = !TrimStr(b.Swift->Text()).empty();
  if (nameFilled && swiftFilled) return;
  TBankRecord bank{};
  if (!GetBank(static_cast<std::uint16_t>(StrToLongInt(TrimStr(b.Code->Text()))), bank)) return;
  if (!nameFilled) b.Name->ShowText(bank.NAZEV);
  if (!swiftFilled) b.Swift->ShowText(bank.SWIFT);
}

void TOknoEA::TransferBankAccount(int page) {
  // The address search starts from the first name line. ControlsToData runs before the copy, so
  // edits in other fields survive the DataToControls that follows.
  if (page < 0 || page > 5) return;
  str30 name = NameFields[0]->Text();
  tVetaExtAdresa chosen{};
  if (!SelectExternalAddress(name, &chosen)) return;
  ControlsToData();
  tVetaExtAdresa& r = File.EditBuffer.Veta;
  // The primary connection also takes the specific symbol; further connections have none.
  if (page == 0) {
    r.BS = chosen.BS;
    r.ZVL_DISP = chosen.ZVL_DISP;
    r.NAZ_UST = chosen.NAZ_UST;
    r.IBAN = chosen.IBAN;
    r.SWIFT = chosen.SWIFT;
    for (std::size_t i = 0; i < 4; ++i) r.ADRESA_BANKY[i] = chosen.ADRESA_BANKY[i];
    r.SPEC_SYM = chosen.SPEC_SYM;
  } else {
    BankConnection& c = Further[static_cast<std::size_t>(page - 1)];
    c.Account = chosen.BS;
    c.BankCode = chosen.ZVL_DISP;
    c.BankName = chosen.NAZ_UST;
    c.Iban = chosen.IBAN;
    c.Swift = chosen.SWIFT;
    for (std::size_t i = 0; i < 4; ++i) c.BankAddress[i] = chosen.ADRESA_BANKY[i];
  }
  DataToControls();
}

bool TOknoEA::ConnectionFilled(int n) const {
  const tVetaExtAdresa& r = File.EditBuffer.Veta;
  // For the primary connection, every field except the bank code counts.
  if (n == 0) {
    bool any = !TrimStr(r.NAZ_UST).empty() || !TrimStr(r.BS).empty() || !TrimStr(r.SPEC_SYM).empty() ||
               !TrimStr(r.IBAN).empty() || !TrimStr(r.SWIFT).empty();
    for (const auto& line : r.ADRESA_BANKY) any = any || !TrimStr(line).empty();
    return any;
  }
  const BankConnection& c = Further[static_cast<std::size_t>(n - 1)];
  // A further connection counts as filled only by account, IBAN or SWIFT, so one that holds only a
  // bank name or address is treated as free and may be chosen and cleared.
  return !TrimStr(c.Account).empty() || !TrimStr(c.Iban).empty() || !TrimStr(c.Swift).empty();
}

void TOknoEA::ClearConnection(int n) {
  tVetaExtAdresa& r = File.EditBuffer.Veta;
  if (n == 0) {
    r.BS.clear();
    r.ZVL_DISP = 0;
    r.NAZ_UST.clear();
    r.SPEC_SYM.clear();
    r.IBAN.clear();
    r.SWIFT.clear();
    for (auto& line : r.ADRESA_BANKY) line.clear();
  } else {
    Further[static_cast<std::size_t>(n - 1)] = BankConnection{};
  }
}

void TOknoEA::WritePublishedAccount(int target, const TUnreliablePayerRecord& account) {
  // On a too-long account nothing is written, so the connection stays as ClearConnection left it.
  if (AccountTooLong(account)) {
    ShowAccountTooLong();
    return;
  }
  tBankFields& b = Banks[static_cast<std::size_t>(target)];
  const Str number = TrimStr(account.AccountNumber);
  const Str prefix = TrimStr(account.Prefix);
  // The number is written first and overwritten by "prefix-number" when both exist: prefix "19",
  // number "123457" and code "0100" give "19-123457" / 0100. A non-standard account goes into the
  // IBAN field.
  if (!number.empty()) b.Account->ShowText(number);
  if (!TrimStr(account.NonStandardAccount).empty()) b.Iban->ShowText(TrimStr(account.NonStandardAccount));
  b.Code->ShowText(TrimStr(account.BankCode));
  if (!prefix.empty() && !number.empty()) b.Account->ShowText(prefix + "-" + number);
  const std::int32_t code = StrToLongInt(TrimStr(account.BankCode));
  TBankRecord bank{};
  // Name and SWIFT come from the bank code list only for a code above 0 that is found there.
  if (code > 0 && GetBank(static_cast<std::uint16_t>(code), bank)) {
    b.Name->ShowText(bank.NAZEV);
    b.Swift->ShowText(bank.SWIFT);
  }
  // The shown texts are copied into the record, so ConnectionFilled and saving see the new
  // account.
  ControlsToData();
}

int TOknoEA::AccountTarget() {
  // An empty primary connection is used without asking.
  if (!ConnectionFilled(0)) return 0;
  const int answer =
      AskDecision(MessageLines({"Při zápisu zvoleného účtu budou smazány všechny údaje "_w,
                                "původního bankovního spojení"_w, "(název banky, IBAN, SWIFT atd.)!"_w}),
                  {"ANO, pokračovat"_w, "<Esc>zapsat jako DALŠÍ B.S."_w}, 1);
  // Answer 1 overwrites the primary connection. Otherwise the first free further connection is
  // used, and when all five are filled the primary one is used after all.
  if (answer == 1) return 0;
  for (int n = 1; n <= 5; ++n)
    if (!ConnectionFilled(n)) return n;
  return 0;
}

// ---------------------------------------------------------------------------
// Tools: registers

void TOknoEA::FillFromCompanyRegister() {
  const Str dic = TrimStr(DicField->Text());
  // With no IČO and a DIČ such as "CZ12345678", up to 10 characters after "CZ" ("12345678") are
  // offered as the IČO.
  if (TrimStr(IcoField->Text()).empty() && dic.size() > 2 && dic.view().substr(0, 2) == "CZ") {
    const Str ico = Str(dic.view().substr(2, 10));
    if (AskYesNo(MessageLines({"Dohledat partnera s IČO"_w, ico}), "ANO", "<Esc>zpět"_w, 1))
      IcoField->ShowText(ico);
  }
  TAresCompanyRecord found{};
  // Nothing changes when the lookup fails. On success, DIČ, names, address and state are all
  // overwritten, even fields that were already filled.
  if (!LookUpAresByIco(TrimStr(IcoField->Text()), found)) return;
  DicField->ShowText(found.DIC);
  for (std::size_t i = 0; i < 4; ++i) NameFields[i]->ShowText(found.Nazev[i]);
  StreetField->ShowText(found.Ulice);
  TownField->ShowText(found.Mesto);
  PscField->ShowText(found.PSC);
  StateNameField->ShowText(found.StatNazev);
  StateCodeField->ShowText(found.StatKod);
  RefreshFirmName();
  DicFieldExit();
}

void TOknoEA::DicFieldExit() {
  if (!UnreliableLabel) return;
  str10 date;
  // Nothing happens when the warning label was not created; otherwise it follows
  // FindUnreliableVatPayer for the DIČ cut to 15 characters.
  UnreliableLabel->setVisible(
      FindUnreliableVatPayer(Str(TrimStr(DicField->Text()).view().substr(0, 15)), date));
}

void TOknoEA::CheckVatPayerFromDialog() {
  const Str ico = TrimStr(IcoField->Text());
  // With an empty DIČ and a filled IČO, "CZ" plus the IČO is offered as the DIČ to check.
  if (TrimStr(DicField->Text()).empty() && !ico.empty()) {
    if (AskYesNo(MessageLines({"Ověřit plátce s DIČ"_w, "CZ" + ico}), "ANO", "<Esc>zpět"_w, 1))
      DicField->ShowText("CZ" + ico);
  }
  const Str dic = TrimStr(DicField->Text());
  // CheckUnreliablePayer stores the answer that ShowUnreliablePayerResult and
  // WriteUnreliablePayerText read later, so the order of these calls matters.
  if (!CheckUnreliablePayer(dic, true)) return;
  TUnreliablePayerRecord account{};
  bool chosen = false;
  bool toNotes = false;
  // The notes request counts only when the window was confirmed or an account was chosen.
  if (!ShowUnreliablePayerResult(dic, FirmName(), true, true, account, chosen, toNotes) && !chosen) return;
  if (chosen) {
    if (TrimStr(DicField->Text()).empty()) DicField->ShowText("CZ" + TrimStr(account.Dic));
    if (!TrimStr(account.AccountNumber).empty() || !TrimStr(account.Prefix).empty() ||
        !TrimStr(account.NonStandardAccount).empty()) {
      // Copies the user's unsaved edits into the record before ConnectionFilled inspects it.
      ControlsToData();
      Pages->setCurrentWidget(Banks[0].Page);
      if (AccountTooLong(account)) {
        ShowAccountTooLong();
        return;
      }
      const int target = AccountTarget();
      // Clearing first keeps the old IBAN and address lines from mixing with the published
      // account. DataToControls must follow, or the ControlsToData at the end of
      // WritePublishedAccount would copy the old values back.
      ClearConnection(target);
      DataToControls();
      WritePublishedAccount(target, account);
      if (!toNotes) {
        Pages->setCurrentWidget(Banks[static_cast<std::size_t>(target)].Page);
        Banks[static_cast<std::size_t>(target)].Iban->setFocus(Qt::OtherFocusReason);
      }
    }
  }
  if (toNotes) {
    std::string text;
    if (WriteUnreliablePayerText(text)) {
      const std::string current = MemoText();
      // The text is appended after a blank line, or stands alone when the notes are empty.
      SetMemoText(current.empty() ? text : current + "\r\n\r\n" + text);
    }
    Pages->setCurrentWidget(NotesPage);
  }
  DicFieldExit();
}

// ---------------------------------------------------------------------------
// Tools: the notes block

void TOknoEA::LoadNotesFromFile() {
  Pages->setCurrentWidget(NotesPage);
  str79 name;
  if (!FileNameAsk() || !FileNameAsk()("Vstup obsahu vybraného souboru do poznámkového bloku"_w, true, name))
    return;
  // Only content of more than one line asks before being replaced; a single line is replaced
  // silently.
  if (Memo->document()->blockCount() > 1 &&
      !AskYesNo("Stávající obsah poznámkového bloku bude přepsán."_w, "&Ano, pokračovat"_w, "&Zpět"_w, 1))
    return;
  std::ifstream in(NativePath(name), std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Reaching the end of the file alone is no error; a file that cannot be opened fails here and
  // gets the message.
  const bool bad = !in.good() && !in.eof();
  // Text with a NUL byte or over 1 MiB (1048576 bytes) is refused. The bytes otherwise go through
  // SetMemoText like stored notes, losing every CR.
  if (bad || text.find('\0') != std::string::npos || text.size() > 1024 * 1024) {
    ShowErrorMessage(
        MessageLines({"Obsah souboru "_w + Str(name) + " není možné vložit do poznámkového bloku."_w, "",
                      "Soubor je příliš rozsáhlý, popř. nejde o korektní textový soubor."_w}));
    return;
  }
  SetMemoText(text);
}

void TOknoEA::SaveNotesToFile() {
  Pages->setCurrentWidget(NotesPage);
  const std::string text = MemoText();
  // Taken together, these conditions treat the notes as empty only when they are blank and shorter
  // than 255 characters.
  if (TrimStr(Str(std::string_view(text).substr(0, 255))).empty() && TrimStr(Str(text)).empty() &&
      text.size() < 255) {
    ShowErrorMessage(MessageLines({"Poznámkový blok je prázdný."_w, "", "Jeho uložení by nemělo smysl."_w}));
    return;
  }
  str79 name;
  if (!FileNameAsk() ||
      !FileNameAsk()("Uložení obsahu poznámkového bloku do souboru zadaného názvu (vč. adresáře)"_w, false,
                     name))
    return;
  std::error_code ec;
  if (std::filesystem::exists(NativePath(name), ec) &&
      !AskYesNo(MessageLines({"Stávající obsah souboru"_w, name, "bude přepsán."_w}), "&Ano, pokračovat"_w,
                "&Zpět"_w, 1))
    return;
  // Written through a temporary file and a rename, so a failed save leaves an existing file
  // unchanged.
  if (!SaveTextFileSafely(name, text)) {
    ShowErrorMessage(MessageLines({"Při ukládání obsahu poznámkového bloku došlo k chybě."_w, "",
                                   "Prověřte korektnost názvu cílového souboru."_w, "", name}));
    return;
  }
  ShowInfoMessage(MessageLines({"Obsah poznámkového bloku byl uložen do souboru"_w, name}));
}

void TOknoEA::PrintNotes() {
  const std::string text = MemoText();
  // Notes made only of spaces, CR and LF count as empty.
  if (text.find_first_not_of(" \r\n") == std::string::npos) {
    ShowErrorMessage(MessageLines({"Poznámkový blok je prázdný."_w, "", "Jeho opis by neměl smysl."_w}));
    return;
  }
  std::vector<Str> lines;
  std::size_t start = 0;
  // Splits on CR LF with each line cut to 255 characters: "ab\r\ncdef" gives "ab" and "cdef", with
  // a width of 4. A trailing CR LF adds one last empty line.
  while (start <= text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.emplace_back(std::string_view(text).substr(start, std::min<std::size_t>(end - start, 255)));
    start = end + 2;
  }
  std::unique_ptr<TTextListing> listing = NewTextListing();
  if (!listing) return;
  listing->InitFields();
  listing->Title1 = FirmName();
  listing->Title2 = "poznámkový blok externí adresy"_w;
  std::size_t width = 1;
  for (const Str& l : lines) width = std::max(width, l.size());
  // The listing width is the longest line, at least 1 and at most 255.
  listing->Width = static_cast<std::uint16_t>(std::min<std::size_t>(width, 255));
  listing->PageHeader(true);
  for (const Str& l : lines) {
    // When a line does not fit, a new page is started with its header.
    if (!listing->LineFits(1)) {
      listing->NewPage();
      listing->PageHeader(true);
    }
    listing->WriteLine(l);
  }
  listing->CloseFile();
  listing->Print();
}

// ---------------------------------------------------------------------------
// Print after saving

namespace {
// The file MakeTempFileName reserved the name with.
void RemoveReservedName(const Str& name) {
  std::error_code ec;
  // The error_code form ignores a name whose file is already gone.
  if (!name.empty()) std::filesystem::remove(NativePath(name), ec);
}
}  // namespace

void PrintExternalAddress(tExtAdresy& file, std::int32_t recNo) {
  // Nothing is printed for record number 0 or an empty file.
  if (recNo == 0 || file.UsedRecs() == 0) return;
  tExtAddress address;
  if (!file.ReadAddress(recNo, address)) {
    ShowErrorMessage(MessageLines({"Problém při opisu adresy."_w, "", "Opis nebude proveden."}));
    return;
  }
  // The one-record work file the print forms read.
  const Str name = MakeTempFileName(WorkDir, "EA");
  // Stays empty when no name could be reserved; that case takes the error path below.
  std::unique_ptr<tWorkFile> one;
  if (!name.empty())
    one = OpenWorkFile(name, static_cast<std::int32_t>(sizeof(tVetaExtAdresa)), 10, 0, ExtAddressWorkKey,
                       DescribeExternalAddressFields);
  if (!one || !one->AddRecord(&address.Veta)) {
    ShowErrorMessage(MessageLines({"Problém při opisu adresy."_w, "", "Opis nebude proveden."}));
    if (one) one->DeleteFile();
    RemoveReservedName(name);
    return;
  }
  // Every address passes; the work file is walked along its one index.
  Str templateName;
  const bool printed = PrintExtAddressesWithForm(one.get(), 1, tCodeListFilters{}, nullptr, templateName);
  // A template name returned by the form print takes precedence and prints the report by the
  // address's classification code. Only when there is no template and nothing was printed does the
  // plain listing run.
  if (!templateName.empty()) {
    PrintExternalAddressReport(address.Veta.MATCH_CODE, templateName, &file);
  } else if (!printed) {
    // No form: the plain listing of the address.
    if (std::unique_ptr<TTextListing> listing = NewTextListing()) {
      listing->InitFields();
      listing->Title1 = "Opis externí adresy"_w;
      listing->PageHeader(true);
      const tVetaExtAdresa& r = address.Veta;
      // Columns in this order. Each non-empty column gets a line with its table title padded to 22
      // characters, and empty columns are skipped.
      for (char letter : std::string_view("ABCDaEGFHJKMNTU"))
        if (const Str t = TrimStr(ExtAddressColumnText(letter, r)); !t.empty()) {
          for (const tExtAddressColumnDef& d : ExtAddressColumnTable)
            if (d.Letter == letter) listing->WriteLine(PadRight(d.Title, 22) + t);
        }
      listing->CloseFile();
      listing->Print();
    }
  }
  // The work file and the reserved name are removed on every path that created them.
  one->DeleteFile();
  RemoveReservedName(name);
}

}  // namespace qir
