/*
 * Keeps the code list of VAT supply kinds (file "DPH_") and the return-form row code each kind
 * points to. A row code is a 16-bit value: MaskVatKind strips bits 0x3000 to leave the row number,
 * FormatVatKindNumber and ParseVatRowText convert the code to and from text by the regime of the
 * current period, and RowAllowed checks it against the masks VatRowsForPeriod gives for a month.
 * tVyberDruhDPH is the picker and filters records by regime, side and band. tAktualizaceDPH is
 * built on the picker as the editor: the file-local tDialogDPH edits a copy of the current record,
 * and the copy is written back only on confirmation. VatKindPickerSwitch is a one-shot flag:
 * SelectVatKindForPeriod sets it and the next SelectVatKind reads and clears it.
 */
#include "codelists/a_Fi_DPH.h"

#include <QPushButton>
#include <algorithm>
#include <cstring>
#include <utility>

#include "base/Dates.h"
#include "base/Numbers.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "base/Vat.h"
#include "codelists/CodeListPrint.h"
#include "codelists/a_FiRozv.h"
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

constexpr char kBreak = kMessageLineBreak;

// Indexed by POVAHA (0 to 2). The dialog resets larger values to 0, and VatKindRowText shows them
// blank.
constexpr std::string_view kPovahaTexts[] = {"ano", "ne, pouze evidenční povinnost"_w,
                                             "fiktivní UZP v režimu odvod odpočet"_w};
// Indexed by POVAHA_ZDPLNENI (0 to 2), the value the combo box in the dialog writes.
constexpr std::string_view kNatureOfSupplyTexts[] = {
    "ostatní zdanitelná plnění"_w, "přijatá zdanitelná plnění s plným nárokem na odpočet daně"_w,
    "přijatá zdanitelná plnění s kráceným nárokem na odpočet daně"_w};

tSharedCodeListFile& Shared() {
  static tSharedCodeListFile shared(kVatKindList);
  return shared;
}

// Set by SelectVatKindForPeriod: the next picker shows every band.
bool VatKindPickerSwitch = false;

// Regime 0 and regimes 8 and up use two-digit rows; regimes 1 to 7 use three digits. Formatting
// and parsing both use this test, so they agree on the width.
bool TwoDigitRegime(std::uint8_t regime) { return regime == 0 || regime >= 8; }

template <std::size_t N>
tComboItems ComboOf(const std::string_view (&texts)[N]) {
  tComboItems items;
  // Items are added from the last text to the first. The base combo in the dialog is built the
  // same way, and there index 0 is the item added last, so index i of these combos matches
  // texts[i].
  for (std::size_t i = N; i-- > 0;) items = AddComboItem(texts[i], std::move(items));
  return items;
}

// The row masks of a side admit the row: each mask against the row number as
// 3 digits. A blank in a mask's leading places stands for a zero, as the
// installation's lists keep them.
bool RowInList(std::uint16_t code, const std::array<str5, kVatRowCodeCount>& masks) {
  // The row number becomes three zero-padded digits. For example, code 5 gives "005", and a stored
  // mask "  5" turns into "005" before MatchMask. Only leading blanks become zeros, and the first
  // blank mask ends the list.
  const Str row = LongToStrZ(MaskVatKind(code), 3);
  for (const str5& stored : masks) {
    if (TrimStr(stored).empty()) break;
    std::string mask(stored.view());
    for (char& c : mask) {
      if (c != ' ') break;
      c = '0';
    }
    if (MatchMask(mask, row)) return true;
  }
  return false;
}

bool RowAllowed(std::uint16_t code, std::uint16_t month, std::uint16_t year, bool output) {
  VatRowTableEntry rows;
  // A period with no row table admits no row at all.
  if (!VatRowsForPeriod(month, year, false, rows)) return false;
  return RowInList(code, output ? rows.UZP : rows.PZP);
}

std::uint16_t WorkingMonth() { return ProcessedPeriod.Month; }
std::uint16_t WorkingYear() { return ProcessedPeriod.Year; }

}  // namespace

// ---------------------------------------------------------------------------
// Row codes

std::uint16_t MaskVatKind(std::uint16_t code) {
  // Every code except kVatRowRecordOnly loses bits 12 and 13. For example, 0x3005 gives 5.
  return code == kVatRowRecordOnly ? code : static_cast<std::uint16_t>(code & 0xCFFF);
}

Str FormatVatKindNumber(std::uint16_t code) {
  // Four blanks, the width of every other result: a sign and three digits, or a sign, two digits
  // and a suffix place.
  if (code == kVatRowRecordOnly) return Str("    ");
  const std::uint8_t regime = VatRegimeOfCurrentPeriod();
  Str text = (code & kVatRowMinus) != 0 ? "-" : " ";
  std::uint16_t row = MaskVatKind(code);
  if (!TwoDigitRegime(regime)) {
    // A row too large for the width is shown as 0.
    if (row > 999) row = 0;
    return text + WordToStr(row, 3);
  }
  if (row > 99) row = 0;
  // The "a" suffix is shown only in regime 0. For example, row 12 with the minus and suffix bits
  // gives "-12a".
  return text + WordToStr(row, 2) + (regime == 0 && (code & kVatRowSuffixA) != 0 ? "a" : " ");
}

std::uint16_t ParseVatRowText(std::string_view text) {
  // Only the first 4 characters count, and blank text gives 0.
  text = text.substr(0, std::min<std::size_t>(text.size(), 4));
  if (TrimStr(text).empty()) return 0;
  std::uint32_t number = 0;
  bool minus = false, suffix = false;
  for (const char c : text) {
    if (c >= '0' && c <= '9')
      number = std::min<std::uint32_t>(number * 10 + static_cast<std::uint32_t>(c - '0'), 9999);
    if (c == '-') minus = true;
    if (c == 'a' || c == 'A') suffix = true;
  }
  const std::uint8_t regime = VatRegimeOfCurrentPeriod();
  if (!TwoDigitRegime(regime)) {
    // Three-digit regimes cap the row at 999, keep the minus and ignore the suffix.
    std::uint16_t code = static_cast<std::uint16_t>(std::min<std::uint32_t>(number, 999));
    if (minus) code |= kVatRowMinus;
    return code;
  }
  std::uint16_t code = static_cast<std::uint16_t>(std::min<std::uint32_t>(number, 99));
  // In two-digit regimes the row is capped at 99. The suffix and minus bits are set only in regime
  // 0 and only when an "a" was typed, so in regime 8 "-12" gives plain 12.
  if (regime == 0 && suffix) {
    code |= kVatRowSuffixA;
    if (minus) code |= kVatRowMinus;
  }
  return code;
}

bool IsOutputVatRowAllowed(std::uint16_t code, std::uint16_t month, std::uint16_t year) {
  if (code == 0) return false;
  // A record-only code is always admitted on the output side and never on the input side (below);
  // code 0 is never admitted.
  if (code == kVatRowRecordOnly) return true;
  return RowAllowed(code, month, year, true);
}

bool IsInputVatRowAllowed(std::uint16_t code, std::uint16_t month, std::uint16_t year) {
  if (code == 0 || code == kVatRowRecordOnly) return false;
  return RowAllowed(code, month, year, false);
}

void VatRowListWindow() {
  // Lists, for each validity period of VatRowTable, its dates and the output and input masks. The
  // list stops at the first entry whose OdObdobi is 0.
  TDialogQIR window(nullptr);
  window.Setup(0, 0, 0, 0, "Seznam přípustných řádků ve formuláři přiznání k DPH"_w, "");
  int row = 1;
  // Each mask set takes two grid rows: a caption panel 12 columns wide, then the masks as labels
  // from column 16 in steps of 5, up to the first blank mask.
  auto masks = [&](std::string_view caption, const std::array<str5, kVatRowCodeCount>& list) {
    window.InsertPanel(1, static_cast<std::uint16_t>(row), 12, 2, "");
    window.LastPanel->setText(QStr(caption));
    window.LastPanel->setAlignment(Qt::AlignCenter);
    window.LastPanel->setWordWrap(true);
    int col = 16;
    for (const str5& mask : list) {
      if (TrimStr(mask).empty()) break;
      window.InsertLabel(static_cast<std::uint16_t>(col), static_cast<std::uint16_t>(row + 1), TrimStr(mask),
                         "");
      col += 5;
    }
    row += 2;
  };
  for (int i = 0; i < kVatRowEntryCount; ++i) {
    const VatRowTableEntry& entry = VatRowTable[static_cast<std::size_t>(i)];
    if (entry.OdObdobi == 0) break;
    const Str from = LongToStrZ(entry.OdObdobi, 6), to = LongToStrZ(entry.DoObdobi, 6);
    window.InsertPanel(1, static_cast<std::uint16_t>(row), 70, 1, "");
    // Periods are read as six digits, year first. For example, 202401 shows as "01/2024".
    window.LastPanel->setText(QStr(Str("Platnost od "_w) + from.view().substr(4, 2) + "/" +
                                   from.view().substr(0, 4) + " do " + to.view().substr(4, 2) + "/" +
                                   to.view().substr(0, 4)));
    ++row;
    masks("Uskutečněná zdanitelná plnění"_w, entry.UZP);
    masks("Přijatá zdanitelná plnění"_w, entry.PZP);
  }
  // The buttons go at least to row 14, so short tables keep a minimum height.
  window.InsertButtons(0, std::max(row, 14), "", "", 0, std::max(row, 14), "", "");
  MakeFormResizable(window);
  if (window.ConfirmButton) window.SetAnchors(window.ConfirmButton, akRight | akBottom);
  if (window.BackButton) window.SetAnchors(window.BackButton, akRight | akBottom);
  if (row > 15) window.SetPlacement(true, kKeepPlacement, kKeepPlacement, kKeepPlacement, kKeepPlacement);
  window.Execute();
}

// ---------------------------------------------------------------------------
// The file and the lookups

const tCodeListDef kVatKindList{
    .FileCode = "DPH_",
    .Fields = FieldsOf<TVatKindRecord>(),
    .RecordSize = sizeof(TVatKindRecord),
    .RightsName = "DPH_",
    .SortTitles = {"tříděno dle čísla zdanitelného plnění"_w,
                   "tříděno dle názvu a čísla zdanitelného plnění"_w},
    .DialogCaption = "Druh zdanitelného plnění "_w,
    .DuplicateInDialog = "Pokoušíte se zadat již existující druh zdanitelného plnění."_w,
    .DuplicateOnEdit = "Nelze zadat již existující druh zdanitelného plnění."_w,
    .StatusText = "ČÍSELNÍKY - Číselník druhů zdanitelného plnění"_w,
    .EditorCaption = "Aktualizace číselníku druhů zdanitelného plnění"_w,
    .EditorWidth = 0,
    .EditorPlacement = 13,
};

bool VatKindFitsRegime(std::uint16_t kind, std::uint8_t regime) {
  // Each regime admits a range of kind numbers. In regime 5, for example, 150 and 950 fit but 250
  // does not; an unknown regime admits nothing.
  switch (regime) {
    case 0:
    case 1:
      return kind < 100;
    case 2:
      return kind >= 100;
    case 3:
    case 4:
      return kind < 100 || kind >= 900;
    case 5:
      return (kind >= 100 && kind <= 199) || kind >= 900;
    case 6:
    case 7:
      return (kind >= 100 && kind <= 299) || kind >= 800;
    default:
      return false;
  }
}

bool OpenVatKindFile() { return Shared().Open(2); }
void CloseVatKindFile() { Shared().Close(); }
tCodeListFile* VatKindFile() { return Shared().File(); }

bool GetVatKind(std::uint16_t& kind, TVatKindRecord& record) {
  // A kind above 999 is reset to 0 in the caller's variable too.
  if (kind > 999) kind = 0;
  record = TVatKindRecord{};
  // Kind 0 succeeds with an empty record without opening the file.
  if (kind == 0) return true;
  tSharedFileUse use(Shared(), 1);
  if (!use.File()) return false;
  TVatKindRecord r{};
  r.DRUH_ZDPL = kind;
  // The read goes into a temporary, so a failed read leaves the caller's record cleared.
  if (!ReadByKey(*use.File(), 1, &r)) return false;
  record = r;
  return true;
}

bool IsVatKindRowAllowed(std::uint8_t side, const TVatKindRecord& record, std::uint16_t month,
                         std::uint16_t year) {
  // A record of kind 0 is admitted on any side; an unknown side admits nothing.
  if (record.DRUH_ZDPL == 0) return true;
  if (side == kVatSideOutput) return IsOutputVatRowAllowed(record.RADEK_FORM, month, year);
  if (side == kVatSideInput) return IsInputVatRowAllowed(record.RADEK_FORM, month, year);
  return false;
}

// ---------------------------------------------------------------------------
// The list

Str VatKindRowText(const TVatKindRecord& r) {
  const std::uint8_t regime = VatRegimeOfCurrentPeriod();
  // The columns follow VatKindHeaderLine. The POVAHA column appears only in regimes 1 to 3, as in
  // the wider header text.
  Str line = " " + WordToStr(r.DRUH_ZDPL, 3) + " " + PadRight(r.NAZEV_ZDPL, 71);
  line += PadRight(r.KON_VYKAZ, 2) + " ";
  // A band index outside VatBandNames shows as blank.
  const std::string_view band = r.PASMO_DPH < kVatBandCount ? VatBandNames[r.PASMO_DPH] : std::string_view{};
  line += PadRight(band, 19) + " " + WordToStrZ(r.SE_DPH, 3) + " " + WordToStrZ(r.AE_DPH, 3) + "  " +
          FormatVatKindNumber(r.RADEK_FORM) + " ";
  line += r.ZAKLAD_DPH ? "= účetnictví "_w : "<>účetnictví "_w;
  if (regime >= 1 && regime <= 3)
    line += PadRight(r.POVAHA < 3 ? kPovahaTexts[r.POVAHA] : std::string_view{}, 20);
  line += r.DRUH_ZDPL_ODPOCET != 0 ? WordToStr(r.DRUH_ZDPL_ODPOCET, 3) + " " : Str("    ");
  line += r.POVAHA_ZDPLNENI == 1   ? "plný odpočet    "_w
          : r.POVAHA_ZDPLNENI == 2 ? "krácený odpočet "_w
                                   : "                ";
  line += PadRight(r.KOD_PLNENI, 3);
  // The OSS mark is REZERVA[0].Word equal to 1, which the dialog writes from its checkbox.
  line += r.REZERVA[0].Word == 1 ? "OSS " : "    ";
  return line;
}

Str VatKindHeaderLine() {
  const std::uint8_t regime = VatRegimeOfCurrentPeriod();
  Str header = PadRight("Číslo a název druhu zdanitelného plnění"_w, 76) + "KV " +
               PadRight("Pásmo DPH"_w, 19) + " Daň.účet"_w;
  // Regimes 1 to 3 get the header with the extra column for POVAHA, matching VatKindRowText.
  header += regime >= 1 && regime <= 3
                ? "   Řád.  Základ DPH  Účtovat o dani     O d p o č e t daně  Kód plnění do EU"_w
                : "  Řád.  Základ DPH O d p o č e t daně  Kód plnění do EU"_w;
  return header;
}

tVyberDruhDPH::tVyberDruhDPH(QWidget* parent) : tCodeListOf(kVatKindList, parent) {
  // The picker uses the shared instance, so its Open and Close counts add to those of other users
  // of the file.
  SharedFile = &Shared();
  Picking = true;
}

tVyberDruhDPH::~tVyberDruhDPH() { CloseFile(); }

bool tVyberDruhDPH::InitForPeriod(std::string_view caption, std::string_view mode, std::uint16_t year,
                                  std::uint16_t month, std::uint16_t placement) {
  const bool ok = Init(0, 0, caption, VatKindHeaderLine(), mode, placement);
  Month = month;
  Year = year;
  // Month 99 means the processed period, for the year as well.
  if (Month == 99) {
    Month = WorkingMonth();
    Year = WorkingYear();
  }
  // The regime is taken once here, and AcceptRecord filters by it.
  Regime = VatRegimeOfCurrentPeriod();
  return ok;
}

bool tVyberDruhDPH::OpenFile() {
  // Every open clears the band filter.
  BandFilter = false;
  Band = 0;
  return tCodeListOf::OpenFile();
}

bool tVyberDruhDPH::AcceptRecord() {
  RecordRead = false;
  // The editor mode "A" showing both sides with no band filter takes every record without reading
  // it.
  if (ModeLetters.view().starts_with('A') && Side == kVatSideBoth && !BandFilter) return true;
  TVatKindRecord r{};
  if (!File || !File->GetRec(CurrentRecNo, &r)) return false;
  // The regime range is skipped when the national currency is SK or EUR.
  if (!NationalCurrencyIsSKorEUR() && !VatKindFitsRegime(r.DRUH_ZDPL, Regime)) return false;
  // Kind 0 and the both-sides setting skip the row check; otherwise the row must be admitted for
  // the picker's month and year on its side.
  if (!(r.DRUH_ZDPL == 0 || Side == kVatSideBoth)) {
    const bool admitted = Side == kVatSideOutput ? IsOutputVatRowAllowed(r.RADEK_FORM, Month, Year)
                                                 : IsInputVatRowAllowed(r.RADEK_FORM, Month, Year);
    if (!admitted) return false;
  }
  return !BandFilter || r.PASMO_DPH == Band;
}

void tVyberDruhDPH::FormatRecord(const void* record, Str& line) {
  line = VatKindRowText(*static_cast<const TVatKindRecord*>(record));
}

void tVyberDruhDPH::ZpracujRadek(int row, Str& key, std::int32_t& recNo) {
  key.clear();
  recNo = 0;
  // Only Enter on a real row picks a record; the key is returned empty either way.
  if (RowNumber(row) <= 0 || Command != vkReturn) {
    NothingDone = true;
    return;
  }
  std::memcpy(CurrentRecord(), RowRecord(row), sizeof(TVatKindRecord));
  recNo = RowNumber(row);
}

void tVyberDruhDPH::PrintList() {
  // An empty list prints nothing.
  if (RecordCount <= 0) return;
  PrintWithFormChoice(" Formulář pro opis číselníku druhů zdanitelných plnění "_w, 34);
}

void tVyberDruhDPH::GetTitle(Str& title) { title = "Opis číselníku druhů zdanitelných plnění"_w; }

void tVyberDruhDPH::GetHeaderLine(Str& header) {
  Str row;
  if (RowNumber(CurrentRow) > 0) FormatLine(CurrentRow, row);
  // The header is padded to the width of the formatted current row, so it spans the printed lines.
  // The max with 1 keeps the width above zero, and with no current row the plain header is used.
  header = PadRight(VatKindHeaderLine(), static_cast<int>(std::max<std::size_t>(row.size(), 1)));
  if (row.empty()) header = VatKindHeaderLine();
}

// ---------------------------------------------------------------------------
// Pickers and the menu command

bool SelectVatKind(std::uint16_t& kind, std::uint8_t side, std::uint8_t band, TVatKindRecord* chosen,
                   std::uint16_t year, std::uint16_t month) {
  // The flag is read and cleared in one step, so it affects only this call. When it was set, all
  // bands are shown.
  const bool allBands = std::exchange(VatKindPickerSwitch, false);
  tVyberDruhDPH picker;
  bool picked = false;
  if (picker.InitForPeriod(" Vyberte si z číselníku druhů zdanitelného plnění "_w, "V", year, month, 12)) {
    picker.Side = side;
    picker.BandFilter = !allBands;
    picker.Band = band;
    picker.CurrentIndex = 1;
    // The start key is the kind as three zero-padded digits on index 1.
    picker.StartKey = WordToStrZ(kind, 3);
    picked = picker.Execute() == mrOk;
  }
  // Done runs even when InitForPeriod fails.
  picker.Done();
  if (!picked) return false;
  // Current() holds the record that ZpracujRadek copied from the chosen row.
  kind = picker.Current().DRUH_ZDPL;
  if (chosen) *chosen = picker.Current();
  return true;
}

bool SelectVatKindForPeriod(std::uint16_t& kind, std::uint8_t side, std::uint16_t month,
                            TVatKindRecord* chosen, std::uint16_t year) {
  // The band passed below is 0, but the flag turns the band filter off, so the band plays no part.
  VatKindPickerSwitch = true;
  return SelectVatKind(kind, side, 0, chosen, year, month);
}

bool PickVatKindHelp(std::uint16_t& kind, TVatKindRecord* chosen) {
  return SelectVatKindForPeriod(kind, kVatSideBoth, WorkingMonth(), chosen, WorkingYear());
}

Str VatSourceHint(std::uint8_t regime) {
  static constexpr std::string_view kFiles[] = {"DRPLNDPH.TXT", "DPH2001.TXT", "DPH2005.TXT", "DPH2009.TXT",
                                                "DPH2010.TXT",  "DPH2012.TXT", "DPH2022.TXT", "DPH2024.TXT"};
  // Regimes past the end of the list get no hint.
  if (regime >= std::size(kFiles)) return {};
  return Str("vygenerování číselníku z textového souboru "_w) + kFiles[regime];
}

void EditVatKinds(int kind) {
  SetStatusBarText(kVatKindList.StatusText);
  tAktualizaceDPH list;
  if (list.InitForPeriod(kVatKindList.EditorCaption, "A", WorkingYear(), WorkingMonth(),
                         kVatKindList.EditorPlacement)) {
    list.Side = kVatSideBoth;
    list.CurrentIndex = 1;
    // The kind is clamped before formatting. For example, 1500 starts at "999" and -3 at "000".
    list.StartKey = WordToStrZ(static_cast<std::uint16_t>(std::clamp(kind, 0, 999)), 3);
    list.AddGenerationButtons();
    list.Execute();
  }
  list.Done();
}

// ---------------------------------------------------------------------------
// The maintenance list and its dialog

namespace {

constexpr std::string_view kBandMustBeNonTax = "Vámi zadané pásmo DPH není \"NEDAŇ\". "_w;

// Edits the caller's copy of a record. Most controls write straight into its fields; the base
// combo, the OSS and non-tax boxes and the row text use members that ExecuteDone converts back.
class tDialogDPH : public TDialogQIR {
 public:
  tDialogDPH(tAktualizaceDPH& list, bool insert, TVatKindRecord& work);
  bool ExecuteDone() override;
  void FocusPassing(QWidget* from, QWidget* to) override;

 private:
  // Leaving the deduction kind: its name, or "NEEXISTUJE !" and the message.
  bool CheckDeductionKind(bool tellBand);
  void ShowDeductionName();

  tAktualizaceDPH& list_;
  const bool insert_;
  TVatKindRecord& work_;
  // 0 stands for a base equal to the accounting base, 1 for a different one.
  std::uint8_t baseIndex_ = 0;
  bool nonTax_ = false;
  bool oss_ = false;
  // The row code as text, in the form FormatVatKindNumber gives it.
  str4 rowText_;
  TPrvek* number_ = nullptr;
  TPrvek* row_ = nullptr;
  TPrvek* deduction_ = nullptr;
  TLabelQIR* deductionName_ = nullptr;
  TCheckBoxQIR* nonTaxBox_ = nullptr;
  TCheckBoxQIR* ossBox_ = nullptr;
};

tDialogDPH::tDialogDPH(tAktualizaceDPH& list, bool insert, TVatKindRecord& work)
    : TDialogQIR(nullptr), list_(list), insert_(insert), work_(work) {
  const std::uint8_t regime = VatRegimeOfCurrentPeriod();
  const bool czech = regime >= 1 && regime <= 7;
  // Regimes 0 and 8 have no POVAHA row, so their dialog is two rows shorter.
  const int rows = regime == 0 || regime == 8 ? 13 : 15;
  Setup(0, 0, 75, rows, "", "");
  setWindowTitle(QStr(" " + UpperStrCz(TrimStr(kVatKindList.DialogCaption)) +
                      (insert ? " - pořízení"_w : std::string_view(" - oprava"))));
  // Turns any nonzero value into true, so the base index below is exactly 0 or 1.
  work_.ZAKLAD_DPH = static_cast<bool>(work_.ZAKLAD_DPH);
  baseIndex_ = work_.ZAKLAD_DPH ? 0 : 1;
  nonTax_ = work_.RADEK_FORM == kVatRowRecordOnly;
  oss_ = work_.REZERVA[0].Word == 1;
  rowText_ = FormatVatKindNumber(work_.RADEK_FORM);
  // Values out of range are reset to 0 before the combos bind to them, so each combo shows an
  // existing item.
  if (work_.POVAHA > 2) work_.POVAHA = 0;
  if (work_.POVAHA_ZDPLNENI > 2) work_.POVAHA_ZDPLNENI = 0;
  if (work_.PASMO_DPH >= kVatBandCount) work_.PASMO_DPH = 0;

  constexpr std::uint16_t kCol = 2;
  std::uint16_t r = 1;
  InsertPrvek(kCol, r++, 3, 0, dtWord, "/Z", &work_.DRUH_ZDPL, 2, "Číslo &druhu zdan.plnění"_w, "");
  number_ = LastField;
  InsertPrvek(kCol, r++, 70, 50, dtString, "", &work_.NAZEV_ZDPL, sizeof(work_.NAZEV_ZDPL),
              "&Název             "_w, "");
  InsertPrvek(kCol, r++, 30, 0, dtString, "", &work_.POZNAMKA, sizeof(work_.POZNAMKA),
              "&Popis             "_w, "");
  // Its longest item fits, and the box ends inside the dialog.
  InsertComboBoxLabeled(kCol, r++, 51, ComboOf(kNatureOfSupplyTexts), &work_.POVAHA_ZDPLNENI, 1,
                        "Povaha plnění     "_w, "");
  // Each pair under its caption: "SÚ AE" and what the account is for.
  InsertLabel(kCol, r, "SÚ AE vykazované povinnosti"_w, "");
  InsertSUAE(*this, nullptr, 2, kCol + 29, r, "/Z", &work_.SE_DPH, "", "", kCol + 33, r, "/Z", &work_.AE_DPH,
             "", "", AccountPairHelpRoutine());
  InsertLabel(kCol, r + 1, "SÚ AE evidované zálohové DPH"_w,
              "protistrana zaúčtování dph \rna daňovém dokladu \rgenerovaném při platbě zálohy"_w);
  InsertSUAE(*this, nullptr, 2, kCol + 29, r + 1, "/Z", &work_.UCET_ZALOH_SU, "",
             "protistrana zaúčtování dph \rna daňovém dokladu \rgenerovaném při platbě zálohy"_w, kCol + 33,
             r + 1, "/Z", &work_.UCET_ZALOH_AE, "", "", AccountPairHelpRoutine());
  r += 2;
  tComboItems bands = VatBandItems(WorkingDate(), true);
  // With no bands for the working date, the items for "---" are used instead.
  if (bands.empty()) bands = VatBandItems("---", true);
  InsertComboBoxLabeled(kCol, r++, 30, std::move(bands), &work_.PASMO_DPH, 1, "Pásmo DPH         "_w, "");
  tComboItems base = AddComboItem(" <> účetnictví"_w, {});
  // " =   účetnictví" is added last and so has index 0, matching baseIndex_ 0 for a true
  // ZAKLAD_DPH.
  base = AddComboItem(" =   účetnictví"_w, std::move(base));
  InsertComboBoxLabeled(kCol, r++, 16, std::move(base), &baseIndex_, 1, "Zá&klad daně je    "_w, "");
  if (czech) {
    InsertComboBoxLabeled(kCol, r++, 40, ComboOf(kPovahaTexts), &work_.POVAHA, 1, "Účtovat &o dani    "_w,
                          "");
    // Regimes 1 to 7 accept only digits, minus and blank, because their rows have no "a" suffix;
    // the other branch also admits "a" and "A".
    InsertPrvek(kCol, r, 4, 0, dtString, "/M0123456789- ", &rowText_, 5, "Řádek &přiznání k DPH"_w,
                "číslo políčka zdanitelného plnění \rve formuláři přiznání k DPH\rvčetně znaku minus"_w);
    row_ = LastField;
    InsertLabel(kCol + 30, r++, "včetně znaku \"-\""_w, "");
  } else {
    InsertPrvek(
        kCol, r, 4, 0, dtString, "/M0123456789-aA ", &rowText_, 5, "Přiznání k DPH    "_w,
        "číslo políčka zdanitelného plnění \rve formuláři přiznání k DPH\rvčetně znaků \"a\" a \"-\""_w);
    row_ = LastField;
    InsertLabel(kCol + 30, r++, "včetně znaků \"a\" \"-\""_w, "");
  }
  InsertPrvek(kCol, r, 3, 0, dtWord, "/Z", &work_.DRUH_ZDPL_ODPOCET, 2, "Druh zdanitel.plnění pro odpočet"_w,
              "druh zdanitelného plnění, \rkteré je generováno při \rlikvidaci dodávek do EU nebo PDP"_w);
  deduction_ = LastField;
  // The help picks among all kinds of the processed period on both sides and writes the number
  // into the field.
  deduction_->HelpRoutine = [](void* data, void*) {
    return data && PickVatKindHelp(*static_cast<std::uint16_t*>(data));
  };
  InsertLabel(kCol + 38, r, "", "");
  deductionName_ = LastLabel;
  // The name keeps to the room left of the EU supply code.
  deductionName_->setFixedWidth((52 - kCol - 38) * kGridColumn - 4);
  InsertPrvek(52, r, 1, 0, dtString, "", &work_.KOD_PLNENI, sizeof(work_.KOD_PLNENI), "Kód plnění do EU"_w,
              "0 -> Dodávka zboží do EU plátci DPH\r1 -> Přemístění obchodního majetku plátcem DPH do EU\r"
              "2 -> Třístranný obchod v rámci EU\r3 -> Vybrané služby pro plátce DPH v EÚ"_w);
  ++r;
  // Without the checkbox, oss_ keeps the loaded value, and ExecuteDone writes it back unchanged.
  if (PeriodFrom2015(WorkingMonth(), WorkingYear())) {
    InsertCheckBox(nullptr, nullptr, kCol, r, 20, &oss_, "One Stop Shop",
                   "One Stop Shop – OSS\r(Zvláštní režim jednoho správního místa)\r\r"
                   "Do přiznání k DPH ČR vstupuje pouze hodnota základu DPH!"_w);
    ossBox_ = LastCheckBox;
  }
  if (NationalCurrencyIsSKorEUR())
    InsertPrvek(
        kCol + 30, r++, 10, 0, dtString, "", &work_.KON_VYKAZ, sizeof(work_.KON_VYKAZ),
        "Kontrolní &výkaz   "_w,
        "kapitola kontrolního výkazu\rpovinného na Slovensku od roku 2014\rA1\rA2\rB1\rB2\rB3\rC1\rC2\rD1\rD2"_w);
  else
    InsertPrvek(kCol + 30, r++, 10, 0, dtString, "", &work_.KON_VYKAZ, sizeof(work_.KON_VYKAZ),
                "Kontrolní &hlášení "_w, "kapitola kontrolního hlášení\rA1\rA2\rA3\rA4\rA5\rB1\rB2\rB3"_w);
  // Regime 0 has no non-tax box. nonTaxBox_ stays null, so ExecuteDone always parses the row text.
  if (regime != 0) {
    InsertCheckBox(nullptr, nullptr, kCol, r++, 45, &nonTax_, " Uskutečněné zdanitelné plnění NEDAŇOVÉ "_w,
                   "pouze evidence, \rúdaje vstupují do přehledů o DPH\rNEVSTUPUJÍ do přiznání k DPH"_w);
    nonTaxBox_ = LastCheckBox;
  }
  // The buttons below the last control; the dialog grows when the regime's
  // controls need more rows than it has.
  const int buttonRow = std::max(rows - 1, static_cast<int>(r));
  // For example, with 13 rows and r at 15, the buttons go to row 15 and the height becomes 18 grid
  // rows.
  if (buttonRow > rows - 1) setFixedHeight((buttonRow + 1) * kGridRow + 2 * kGridRow);
  InsertButtons(0, buttonRow, "", "uložení změn do souboru."_w, 0, buttonRow, "",
                "odchod bez uložení změn."_w);
  InsertButton(2, static_cast<std::uint16_t>(buttonRow), 0, 0, "",
               "seznam přípustných řádků ve formulářích přiznání k DPH"_w);
  // An icon-only square button that opens the table of admitted rows. With no focus policy,
  // tabbing skips it.
  LastButton->setObjectName("Nápověda");
  LastButton->setText("");
  LastButton->resize(LastButton->height(), LastButton->height());
  SetPicture(*LastButton, tPicture::Help);
  QObject::connect(LastButton, &QPushButton::clicked, this, [] { VatRowListWindow(); });
  LastButton->setFocusPolicy(Qt::NoFocus);
  // Shows the name for the deduction kind loaded with the record.
  ShowDeductionName();
  SetFocusControl(number_);
}

void tDialogDPH::ShowDeductionName() {
  if (!deductionName_) return;
  TVatKindRecord kind{};
  std::uint16_t number = work_.DRUH_ZDPL_ODPOCET;
  // Kind 0 counts as found and shows the empty name of the cleared record.
  const bool found = number == 0 || GetVatKind(number, kind);
  deductionName_->setText(QStr(found ? Str(kind.NAZEV_ZDPL) : Str("NEEXISTUJE !")));
}

// The band is checked only on confirmation (tellBand). Leaving the field checks only that the kind
// exists, against the band the combo has already written into work_.
bool tDialogDPH::CheckDeductionKind(bool tellBand) {
  TVatKindRecord kind{};
  std::uint16_t number = work_.DRUH_ZDPL_ODPOCET;
  if (number == 0) {
    ShowDeductionName();
    return true;
  }
  if (!GetVatKind(number, kind)) {
    deductionName_->setText(QStr(Str("NEEXISTUJE !")));
    ShowInfoMessage(Str("Vámi zadaný druh zdanitelného plnění pro odpočet daňové povinnosti neexistuje. "_w) +
                    kBreak + kBreak + "Zadejte znovu a lépe."_w);
    return false;
  }
  deductionName_->setText(QStr(kind.NAZEV_ZDPL));
  if (tellBand && kind.PASMO_DPH != work_.PASMO_DPH) {
    ShowInfoMessage(
        Str("Vámi zadaný druh zdanitelného plnění pro odpočet daňové povinnosti je v jiném pásmu DPH než daňová povinnost. "_w) +
        kBreak + kBreak + "Zadejte znovu a lépe."_w);
    return false;
  }
  return true;
}

void tDialogDPH::FocusPassing(QWidget* from, QWidget*) {
  if (!from) return;
  if (from == row_) {
    row_->TextToData(row_->Text());
    // Turns the typed text into its standard form. In regime 0, for example, "12a-" parses to row
    // 12 with suffix and minus and shows as "-12a".
    rowText_ = FormatVatKindNumber(ParseVatRowText(rowText_));
    row_->Refresh();
  } else if (from == deduction_) {
    deduction_->TextToData(deduction_->Text());
    // A missing kind brings the focus back to the deduction field.
    if (!CheckDeductionKind(false)) RefocusQuietly(deduction_);
  }
}

bool tDialogDPH::ExecuteDone() {
  // Cancelling always closes the dialog without checks.
  if (LastModalResult != mrOk) return true;
  if (work_.DRUH_ZDPL == 0) {
    ShowInfoMessage("Doplňte prosím číslo druhu zdanitelného plnění."_w);
    SetFocusControl(number_);
    return false;
  }
  if (!CheckDeductionKind(true)) {
    SetFocusControl(deduction_);
    return false;
  }
  // The duplicate lookup on key 1 runs only when inserting or when the number has changed, so
  // saving an unchanged record does not find itself.
  if (list_.File && (insert_ || work_.DRUH_ZDPL != list_.Current().DRUH_ZDPL)) {
    std::int32_t recNo = 0;
    if (list_.File->FindKey(1, recNo, list_.KeyOf(&work_, 1))) {
      ShowErrorMessage(kVatKindList.DuplicateInDialog);
      SetFocusControl(number_);
      return false;
    }
  }
  work_.ZAKLAD_DPH = baseIndex_ == 0;
  work_.REZERVA[0].Word = oss_ ? 1 : 0;
  // A non-tax kind gets the record-only row and is moved to band 0, with a message when the band
  // was different.
  if (nonTaxBox_ && nonTax_) {
    work_.RADEK_FORM = kVatRowRecordOnly;
    if (work_.PASMO_DPH != 0) {
      ShowInfoMessage(Str(kBandMustBeNonTax) + kBreak + "Pásmo bude opraveno."_w);
      work_.PASMO_DPH = 0;
    }
  } else {
    work_.RADEK_FORM = ParseVatRowText(rowText_);
  }
  // When the row is admitted on the output side, a POVAHA of 1 is reset to 0; a value of 2 is
  // kept.
  if (IsOutputVatRowAllowed(work_.RADEK_FORM, WorkingMonth(), WorkingYear()) && work_.POVAHA != 2)
    work_.POVAHA = 0;
  return true;
}

}  // namespace

// The same list as the picker, with Picking off so it works as an editor.
tAktualizaceDPH::tAktualizaceDPH(QWidget* parent) : tVyberDruhDPH(parent) { Picking = false; }

void tAktualizaceDPH::ZpracujRadek(int row, Str& key, std::int32_t& recNo) {
  // Goes straight to the base browser, bypassing the picker's Enter-only choice.
  tCodeListBrowser::ZpracujRadek(row, key, recNo);
}

void tAktualizaceDPH::StartNewRecord(void* record) {
  // A new kind starts with its base equal to the accounting base.
  static_cast<TVatKindRecord*>(record)->ZAKLAD_DPH = true;
}

bool tAktualizaceDPH::EditDialog(bool insert) { return EditujVetu(insert); }

bool tAktualizaceDPH::EditujVetu(bool insert) {
  // The dialog edits a copy, so a cancelled dialog leaves the current record untouched.
  TVatKindRecord work = Current();
  tDialogDPH dialog(*this, insert, work);
  if (!dialog.Execute()) return false;
  Current() = work;
  return true;
}

void tAktualizaceDPH::AddGenerationButtons() {
  const std::uint8_t regime = static_cast<std::uint8_t>(VatRegimeOfCurrentPeriod() % 128);
  // Access level 3 gets both generation buttons. Level 2 gets only the DPH button, and only when
  // the first fiscal year, or the working year when that is 0, is after 2008.
  if (UserAccessLevel == 3) {
    Generate343Button = AddRightToolButton(
        "343", "vygenerování vět 343 do účtového rozvrhu podle číselníku druhů zd.plnění"_w,
        [this] { GenerujRozvrh343(); });
    GenerateButton = AddRightToolButton("DPH", VatSourceHint(regime), [this] { GenerujDph(); });
  } else if (UserAccessLevel == 2 &&
             (FiscalYearBounds.FirstYear != 0 ? FiscalYearBounds.FirstYear : WorkingYear()) > 2008) {
    GenerateButton = AddRightToolButton(
        "DPH", "generování číselníku dph a účetního rozvrhu\rz textového souboru DPH20xx.TXT"_w,
        [this] { GenerujDph(); });
  }
}

}  // namespace qir
