/*
 * Lets the user pick open items, meaning lines of accounts with the saldo flag, from the
 * accounting-document line file. ChooseOpenItems prefills a tOpenItemFilter from the caller's
 * account and amount and lets AskOpenItemFilter edit it. It then builds a tVyberSaldoUD over the
 * line file and narrows the index-2 scan with a key prefix. For each key, AcceptRecord tests the
 * masks and the pairing mark, and checks the record's name and amounts only when needed. Accepted
 * rows are buffered with their record numbers, and the MD and DAL sums of the marked rows are kept
 * in a label above the buttons.
 */
#include "documents/OpenItemChoice.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QResizeEvent>
#include <cmath>
#include <memory>

#include "base/Cp1250.h"
#include "base/DocIdent.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "codelists/a_FiRozv.h"
#include "documents/AcctDocFiles.h"
#include "partners/a_FiExAd.h"
#include "records/DataHelpers.h"
#include "ui/Dialog.h"
#include "ui/DialogControls.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"
#include "ui/SelectionFile.h"

namespace qir {

namespace {

// These are the column headers for the two row layouts of FormatLine: layout 1 starts with the
// account, the other with the identification.
constexpr std::string_view kHeaderAccountFirst =
    "  SÚ  AE Variabil.symbol 1     Má dáti            Dal Identifikace       Odběratel/Dodavatel (VS2)"_w;
constexpr std::string_view kHeaderIdentFirst =
    " Identifikace        SÚ  AE        Má dáti            Dal Odběratel/Dodavatel (VS2)      Variab.symbol 1"_w;

// The part of a mask before its first "?".
std::string_view FixedPart(std::string_view mask) { return mask.substr(0, mask.find('?')); }

// Within the range, both ends included, compared at 2 decimals.
bool WithinRange(double x, double from, double to) {
  // A range from 100 to 100 admits exactly 100 at 2 decimals.
  return (x > from || SameReal(2, x, from)) && (x < to || SameReal(2, x, to));
}

// The identification as the rows show it: month/year, series/number, 18
// characters.
Str RowIdent(std::string_view ident) {
  const str20 full = FormatDocIdentByMask(ident, "*");
  std::string shown(full.view().substr(0, 18));
  // A space is inserted at position 7 only when the text is 7 to 17 characters long; the result is
  // padded to 18.
  if (shown.size() < 18 && shown.size() >= 7) shown.insert(7, 1, ' ');
  return PadRight(shown, 18);
}

// An empty mask counts as all question marks.
bool AllQuestionMarks(std::string_view mask) { return mask.find_first_not_of('?') == std::string_view::npos; }

// MatchMask of a mask against a part of a key, without copying the key in
// the plain case (no accent folding in filters).
bool KeyPartFits(std::string_view mask, bool anything, std::string_view part) {
  // anything is precomputed for an all-'?' mask, so the test is skipped entirely.
  if (anything) return true;
  if (IgnoreAccentsInFilters) return MatchMask(mask, part);
  if (part.empty()) return false;
  // In the plain case each mask character other than '?' must equal the key character at its
  // position. A key shorter than the mask reads as spaces, and key characters past the mask are
  // ignored. For example, mask 31? fits 311 and 315 but not 321.
  for (std::size_t i = 0; i < mask.size(); ++i) {
    const char t = i < part.size() ? part[i] : ' ';
    if (mask[i] != '?' && mask[i] != t) return false;
  }
  return true;
}

Str FillMask(std::string_view mask) {
  Str out = TrimView(mask);
  while (out.size() < 3) out.push_back('?');
  return out;
}

}  // namespace

// States 1 and 2 are padded to 12 characters; values other than 1 to 3 give an empty text.
Str PairingStateText(std::int16_t state) {
  switch (state) {
    case 1:
      return PadRight("nevypárované"_w, 12);
    case 2:
      return PadRight("vypárované"_w, 12);
    case 3:
      return PadRight("oboje", 12);
    default:
      return {};
  }
}

Str OpenItemKeyPrefix(const tOpenItemFilter& filter) {
  Str prefix = FixedPart(filter.SU.view());
  if (prefix.size() < 3) return prefix;
  const std::string_view ae = FixedPart(filter.AE.view());
  prefix += ae;
  if (ae.size() < 3) return prefix;
  const std::string_view vs = FixedPart(TrimView(filter.VS1.view()));
  prefix += vs.substr(0, 3);
  return prefix;
}

// ---------------------------------------------------------------------------
// The chooser

tVyberSaldoUD::tVyberSaldoUD(tSoubor& lines, const tOpenItemFilter& filter, std::uint8_t layout,
                             QWidget* parent)
    : TSelector(parent), lines_(lines), filter_(filter), layout_(layout) {
  // The name is upper-cased once for the substring tests in AcceptRecord.
  upperName_ = UpperStrCz(TrimView(filter_.Name.view()));
  const Str vs = TrimView(filter_.VS1.view());
  // VS1 is replaced by its collation key so that it compares against the key characters rather
  // than the typed text.
  filter_.VS1 = vs.empty() ? Str() : CollationKey(vs.view(), static_cast<int>(vs.size()));
  suAny_ = AllQuestionMarks(filter_.SU.view());
  aeAny_ = AllQuestionMarks(filter_.AE.view());
  vsAny_ = AllQuestionMarks(filter_.VS1.view());
  // When both amount ends are 0 the amount test is off, so the record need not be read for it.
  noAmounts_ = SameReal(2, filter_.AmountFrom, 0) && SameReal(2, filter_.AmountTo, 0);
}

tVyberSaldoUD::~tVyberSaldoUD() {
  if (chartOpened_) CloseChartOfAccounts();
}

bool tVyberSaldoUD::OpenSelectionFile() {
  if (!TSelector::OpenSelectionFile()) return false;
  DataFile = &lines_;
  BufferOfRecord.clear();
  BufferOfHash.clear();
  IndexOfOrder = {1, 2, 0, 0, 0, 0, 0, 0, 0, 0};
  CurrentIndex = 2;
  return true;
}

bool tVyberSaldoUD::SetLength_BufferOfRecord_BufferOfHash() {
  try {
    // The buffers have BufferRows + 1 entries so that row numbers index them directly. An
    // allocation failure is reported and stops the selection.
    BufferOfRecord.assign(static_cast<std::size_t>(BufferRows) + 1, TAcctDocLineRec{});
    BufferOfHash.assign(static_cast<std::size_t>(BufferRows) + 1, 0);
  } catch (const std::bad_alloc&) {
    ShowErrorMessage(Str("Problém při inicializaci bufferu údajů.\r\r"_w) + StrOf(windowTitle()));
    return false;
  }
  return true;
}

void tVyberSaldoUD::PrepareRun() {
  // The value "***" forces the first key to look up its account's saldo flag. The chart of
  // accounts is opened here only when it is not already open, and only in that case is it closed
  // in AfterShow or the destructor.
  cachedSU_ = "***";
  cachedAE_ = "***";
  cachedSaldo_ = false;
  SumMD = SumDAL = 0;
  if (!ChartOfAccountsFile()) chartOpened_ = OpenChartOfAccounts();
}

void tVyberSaldoUD::AfterShow() {
  if (chartOpened_) CloseChartOfAccounts();
  chartOpened_ = false;
}

bool tVyberSaldoUD::AcceptRecord() {
  RecordRead = false;
  const std::string_view key = CurrentKey.view();
  // A key is read as SU in 0..2, AE in 3..5, VS1 in 6..20 and the pairing mark at 21; shorter keys
  // are rejected.
  if (key.size() < 22) return false;
  const std::string_view su = key.substr(0, 3);
  const std::string_view ae = key.substr(3, 3);
  // The saldo flag is looked up again only when the account differs from the previous key's.
  if (su != cachedSU_.view() || ae != cachedAE_.view()) {
    cachedSU_ = su;
    cachedAE_ = ae;
    cachedSaldo_ = GetAccountSaldoFlag(static_cast<std::uint16_t>(StrToLongInt(su)),
                                       static_cast<std::uint16_t>(StrToLongInt(ae)));
  }
  if (!cachedSaldo_) return false;
  if (!KeyPartFits(filter_.SU.view(), suAny_, su) || !KeyPartFits(filter_.AE.view(), aeAny_, ae) ||
      !KeyPartFits(filter_.VS1.view(), vsAny_, key.substr(6, 15)))
    return false;
  const char mark = key[21];
  // Pairing state 1 admits only mark N, state 2 only S, and state 3 both.
  if ((filter_.PairingState == 1 && mark != 'N') || (filter_.PairingState == 2 && mark != 'S')) return false;

  // The record is read only when a name or amount test needs it; RecordRead is true only once
  // Current holds that record.
  if (upperName_.empty() && noAmounts_) return true;
  if (CurrentRecNo <= 0 || !DataFile->GetRec(CurrentRecNo, &Current)) return false;
  RecordRead = true;
  if (!upperName_.empty() &&
      UpperStrCz(Current.POZNAMKA.view()).view().find(upperName_.view()) == std::string_view::npos)
    return false;
  if (noAmounts_) return true;
  // Each non-zero side must lie in the range, and a line with both sides 0 fails. A range of
  // 100..100 admits MD 100 with DAL 0, but not MD 100 with DAL 50.
  const bool md = !SameReal(2, Current.MA_DATI, 0);
  const bool dal = !SameReal(2, Current.DAL, 0);
  if (md && !WithinRange(Current.MA_DATI, filter_.AmountFrom, filter_.AmountTo)) return false;
  if (dal && !WithinRange(Current.DAL, filter_.AmountFrom, filter_.AmountTo)) return false;
  return md || dal;
}

void tVyberSaldoUD::LoadRow(int n) {
  if (CurrentRecNo <= 0) return;
  const auto row = static_cast<std::size_t>(n);
  // The record number is kept beside the buffered record, and CopyRow moves the two together.
  DataFile->GetRec(CurrentRecNo, &BufferOfRecord[row]);
  BufferOfHash[row] = CurrentRecNo;
}

void tVyberSaldoUD::CopyRow(int from, int to) {
  BufferOfRecord[static_cast<std::size_t>(to)] = BufferOfRecord[static_cast<std::size_t>(from)];
  BufferOfHash[static_cast<std::size_t>(to)] = BufferOfHash[static_cast<std::size_t>(from)];
}

void tVyberSaldoUD::FormatLine(int row, Str& line) {
  TSelector::FormatLine(row, line);
  const TAcctDocLineRec& r = BufferOfRecord[static_cast<std::size_t>(row)];
  const Str su = LongToStrZ(r.SU, 3);
  const Str ae = LongToStrZ(r.AE, 3);
  const Str md = FormatAmount(14, 2, r.MA_DATI);
  const Str dal = FormatAmount(14, 2, r.DAL);
  const Str ident = RowIdent(r.IDENTIFIKACE.view());
  const Str note = PadRight(r.POZNAMKA.view(), 30);
  const Str vs = PadRight(r.VS1.view(), 15);
  // Both layouts give the same columns, in the order of their header constants.
  if (layout_ == 1)
    line += su + " " + ae.view() + " " + vs.view() + md.view() + " " + dal.view() + " " + ident.view() + " " +
            note.view() + " ";
  else
    line += ident + " " + su.view() + " " + ae.view() + " " + md.view() + " " + dal.view() + " " +
            note.view() + " " + vs.view() + " ";
}

void tVyberSaldoUD::KeyOfRow(int row, std::uint16_t index, Str& key) {
  key = DataFile->BuildKey(static_cast<std::int16_t>(index), &BufferOfRecord[static_cast<std::size_t>(row)]);
}

void tVyberSaldoUD::AfterMarkChanged(std::int32_t recNo) {
  TAcctDocLineRec rec{};
  // The sums are rebuilt through two callbacks: one zeroes them, and the other adds rec's MD and
  // DAL times the given sign, rounding each step to 2 decimals.
  RecountMarks(
      recNo, &rec, [&] { SumMD = SumDAL = 0; },
      [&](double sign) {
        SumMD = Rounded(2, SumMD + sign * rec.MA_DATI);
        SumDAL = Rounded(2, SumDAL + sign * rec.DAL);
      });
  ShowStatus();
}

void tVyberSaldoUD::ShowStatus() {
  if (!SumsLabel) return;
  // The label shows the MD and DAL sums and their difference, MD minus DAL.
  const Str text = FormatAmount(14, 2, SumMD) + " " + FormatAmount(14, 2, SumDAL).view() +
                   " MD-DAL: " + FormatAmount(14, 2, Rounded(2, SumMD - SumDAL)).view() + " ";
  SumsLabel->setText(QStr(text));
}

void tVyberSaldoUD::CreateSumsLabel() {
  // A second call keeps the existing label.
  if (SumsLabel) return;
  SumsLabel = new QLabel(this);
  SumsLabel->setAttribute(Qt::WA_TranslucentBackground);
  SumsLabel->setAutoFillBackground(false);
  if (ListBox) SumsLabel->setFont(ListBox->font());
  PlaceSumsLabel();
  SumsLabel->show();
  ShowStatus();
}

void tVyberSaldoUD::PlaceSumsLabel() {
  if (!SumsLabel) return;
  // The label sits 20 pixels above the button panel, or above the window's bottom when there is no
  // panel. Its left edge differs between the two layouts, and resizeEvent places it again.
  const int left = layout_ == 1 ? 197 : 229;
  const int bottom = PanelButtonu ? PanelButtonu->y() : height();
  SumsLabel->setGeometry(left, bottom - 20, 480, 18);
  SumsLabel->raise();
}

void tVyberSaldoUD::resizeEvent(QResizeEvent* event) {
  TSelector::resizeEvent(event);
  PlaceSumsLabel();
}

// ---------------------------------------------------------------------------
// The filter dialog

bool AskOpenItemFilter(str3& su, str3& ae, str15& vs1, str30& name, double& amountFrom, double& amountTo,
                       std::int16_t& pairingState) {
  // Returns false when the dialog cannot be created or is cancelled. The normalisation below runs
  // only after confirmation.
  TDialogQIR* d = NewDialog(0, 0, 72, 14, " Zadání parametrů pro vyhledání saldokont "_w, "");
  if (!d) return false;
  const Str filterHint = Str(std::size_t{60}, ' ') + "[ filtr \"?\" ]";
  const std::string_view digits = "/M0123456789?";

  d->InsertPrvek(4, 2, 3, 0, dtString, digits, &su, sizeof su, "S Ú"_w, Str("[1]") + filterHint.view());
  TPrvek* suField = d->LastField;
  d->InsertPrvek(12, 2, 3, 0, dtString, digits, &ae, sizeof ae, "A E", Str("[2]") + filterHint.view());
  TPrvek* aeField = d->LastField;
  // F7 in either account field picks from the chart of accounts and writes both SU and AE,
  // zero-padded to 3 digits, into their fields.
  auto accountHelp = [&su, &ae, suField, aeField](void*, void*) {
    std::uint16_t s = static_cast<std::uint16_t>(StrToLongInt(su.view()));
    std::uint16_t a = static_cast<std::uint16_t>(StrToLongInt(ae.view()));
    if (!SelectAccount(s, a)) return false;
    su = LongToStrZ(s, 3).view();
    ae = LongToStrZ(a, 3).view();
    if (suField) suField->SetText(&su);
    if (aeField) aeField->SetText(&ae);
    return true;
  };
  if (suField) suField->HelpRoutine = accountHelp;
  if (aeField) aeField->HelpRoutine = accountHelp;
  d->InsertLabel(20, 2, "< F7 > účetní rozvrh"_w, "");

  d->InsertPrvek(4, 4, 15, 0, dtString, digits, &vs1, sizeof vs1, "Variabilní symbol 1"_w,
                 Str("[3]") + filterHint.view());

  d->InsertPrvek(4, 6, 30, 0, dtString, "", &name, sizeof name, "Poznámka (variabilní symbol 2)"_w, "");
  if (TPrvek* nameField = d->LastField) {
    // F7 in the name field fills it from the external address list and leaves it unchanged on a
    // cancelled pick.
    nameField->HelpRoutine = [&name, nameField](void*, void*) {
      str30 chosen = name;
      if (!SelectExternalAddress(chosen, nullptr)) return false;
      name = chosen;
      nameField->SetText(&name);
      return true;
    };
  }
  d->InsertLabel(4, 7, "[ podřetězec ]      < F7 > číselník externích adres"_w, "");

  d->InsertPrvek(4, 9, 14, 2, dtReal, "", &amountFrom, sizeof amountFrom, "Částka                od"_w, "");
  d->InsertPrvek(44, 9, 14, 2, dtReal, "", &amountTo, sizeof amountTo, "do ", "");

  // States 1 to 3 map to combo items 0 to 2; any other value starts at the first item.
  std::int32_t item = pairingState >= 1 && pairingState <= 3 ? pairingState - 1 : 0;
  tComboItems items;
  // Pushing to the front from 3 down to 1 leaves the items in the order 1, 2, 3, which matches
  // item = state - 1.
  for (std::int16_t state = 3; state >= 1; --state) items.push_front(TrimStr(PairingStateText(state).view()));
  d->InsertComboBoxLabeled(4, 11, 16, items, &item, sizeof item, "Saldokonto", "");

  d->InsertButtons(0, 13, "", "", 0, 13, "", "");
  d->SetFocusControl(suField);
  const bool confirmed = d->Execute();
  FreeDialog(d);
  if (!confirmed) return false;
  // After confirmation the masks are padded to 3 with '?', the texts are trimmed and both amounts
  // are made non-negative.
  su = FillMask(su.view()).view();
  ae = FillMask(ae.view()).view();
  vs1 = TrimStr(vs1.view()).view();
  name = TrimStr(name.view()).view();
  amountFrom = std::fabs(amountFrom);
  amountTo = std::fabs(amountTo);
  pairingState = static_cast<std::int16_t>(item >= 0 && item <= 2 ? item + 1 : 1);
  return true;
}

// ---------------------------------------------------------------------------
// The choice

bool ChooseOpenItems(std::int16_t su, std::int16_t ae, std::string_view vs1, std::string_view name, double md,
                     double dal, std::uint8_t layout, std::unique_ptr<tVyberSaldoUD>& chooser, tSoubor* lines,
                     QWidget* window) {
  tOpenItemFilter filter;
  // Name and VS1 are cut to their field widths of 30 and 15.
  filter.Name = name.substr(0, 30);
  filter.VS1 = vs1.substr(0, 15);

  std::unique_ptr<TAcctDocLineFile> own;
  // Without a caller's file one is opened here and owned until the end of the call.
  if (!lines) {
    own = std::make_unique<TAcctDocLineFile>();
    own->Init(1, 1);
    FreeFailedFile(own);
    lines = own.get();
  }
  // A missing file, or one with no used records, ends the choice with a message.
  if (!lines || lines->UsedRecs() == 0) {
    ShowInfoMessage("Soubor účetních dokladů neexistuje na Vašem počítači nebo nelze otevřít."_w);
    return false;
  }

  // SU and AE 0 start with all-'?' masks; otherwise the account is shown zero-padded to 3 digits.
  if (su == 0 && ae == 0) {
    filter.SU = "???";
    filter.AE = "???";
  } else {
    filter.SU = LongToStrZ(su, 3).view();
    filter.AE = LongToStrZ(ae, 3).view();
  }
  filter.PairingState = 1;
  // A non-zero amount sets both range ends to its absolute value. When both amounts are non-zero,
  // DAL wins.
  if (!SameReal(2, md, 0)) filter.AmountFrom = filter.AmountTo = std::fabs(md);
  if (!SameReal(2, dal, 0)) filter.AmountFrom = filter.AmountTo = std::fabs(dal);

  if (!AskOpenItemFilter(filter.SU, filter.AE, filter.VS1, filter.Name, filter.AmountFrom, filter.AmountTo,
                         filter.PairingState))
    return false;

  if (window) window->repaint();
  chooser = std::make_unique<tVyberSaldoUD>(*lines, filter, layout, window);
  auto finish = [&](bool result) {
    // When the file was opened here, the chooser's DataFile is cleared before the file is
    // destroyed, since the chooser outlives this call through the caller's pointer.
    if (chooser) chooser->DataFile = own ? nullptr : chooser->DataFile;
    own.reset();
    return result;
  };
  if (!chooser->Setup(" Vyberte saldokontní údaje "_w, layout == 1 ? kHeaderAccountFirst : kHeaderIdentFirst,
                      1, 0))
    return finish(false);
  chooser->WaitText = MessageLines({"Čekejte, probíhá vyhledání "_w, "saldokontních údajů."_w});
  // The prefix limits the index-2 scan to keys that begin with the fixed parts of the masks.
  chooser->KeyPrefix = OpenItemKeyPrefix(filter);
  chooser->KeyPrefixIndex = 2;
  // PrepareRun resets the account cache and the sums and opens the chart of accounts before the
  // run.
  chooser->PrepareRun();
  chooser->CreateSumsLabel();
  const bool confirmed = chooser->Execute();
  if (confirmed) {
    if (window) window->repaint();
    return finish(true);
  }
  // A cancelled run over an empty list explains that nothing matched the criteria.
  if (chooser->ListWasEmpty)
    ShowInfoMessage(
        "Soubor účetních dokladů neobsahuje žádné saldokontní údaje pro selekci, které by odpovídaly Vámi "
        "zadaným kriteriím."_w);
  return finish(false);
}

}  // namespace qir
