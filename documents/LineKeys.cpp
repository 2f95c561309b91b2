// The keys of the accounting-document lines: the key filter and the key
// dispatcher of TAcctDocLines over one table of (key, shift, condition,
// command, refusal), in the order the keys are tried.
#include "documents/LineKeys.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <string_view>

#include "base/Rounding.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "codelists/a_FiUcPr.h"
#include "documents/A_DokOkn.h"
#include "documents/AcctDocument.h"
#include "documents/AcctHelpers.h"
#include "documents/AcctRow.h"
#include "documents/BankAccountState.h"
#include "documents/BulkInvoicePayment.h"
#include "documents/DocWindow.h"
#include "documents/Prepayments.h"
#include "documents/U_Radky.h"
#include "documents/U_Zahlav.h"
#include "invoices/PrepaymentVat.h"
#include "shell/a_QirCfg.h"
#include "ui/Bmp.h"
#include "ui/Dialog.h"
#include "ui/Keys.h"
#include "ui/Prvek.h"

namespace qir {

// ---------------------------------------------------------------------------
// Command codes

namespace {

// Decides whether a Ctrl key keeps its command code. With None the code is always kept. With
// VatPayer it is kept only for a VAT payer. With FreeLine it is kept only while the current line
// is free, which KeyDispatcher tests as JeUhradou 0 and an empty KLICVSTUPU.
enum class tCodeGate : std::uint8_t { None, VatPayer, FreeLine };

// One mapping from a Ctrl key to the command code that kLineKeys names it by, together with the
// gate that can turn the mapping off.
struct tCodeRow {
  int Key;  // virtual-key number
  int Code;
  tCodeGate Gate;
};

// Searched front to back by LineCommandCode, so the first row with a matching Key decides. Letters
// are given as characters, and function keys as offsets from vkF1 or as vkF7.
constexpr std::array kCommandCodes = {
    tCodeRow{'B', kLineCtrlB, tCodeGate::None},       tCodeRow{'E', kLineCtrlE, tCodeGate::None},
    tCodeRow{'I', kLineCtrlI, tCodeGate::None},       tCodeRow{'U', kLineCtrlU, tCodeGate::None},
    tCodeRow{'D', kLineCtrlD, tCodeGate::VatPayer},   tCodeRow{'G', kLineCtrlG, tCodeGate::VatPayer},
    tCodeRow{'Z', kLineCtrlZ, tCodeGate::VatPayer},   tCodeRow{'P', kLineCtrlP, tCodeGate::None},
    tCodeRow{'S', kLineCtrlS, tCodeGate::None},       tCodeRow{'K', kLineCtrlK, tCodeGate::None},
    tCodeRow{'F', kLineCtrlF, tCodeGate::FreeLine},   tCodeRow{'R', kLineCtrlR, tCodeGate::FreeLine},
    tCodeRow{'L', kLineCtrlL, tCodeGate::None},       tCodeRow{vkF1 + 4, kLineCtrlF5, tCodeGate::None},
    tCodeRow{vkF1 + 5, kLineCtrlF6, tCodeGate::None}, tCodeRow{vkF7, kLineCtrlF7, tCodeGate::None},
    tCodeRow{vkF1 + 7, kLineCtrlF8, tCodeGate::None},
};

}  // namespace

// Example: Ctrl 'D' gives kLineCtrlD for a VAT payer and 0 otherwise; KeyDispatcher then stops and
// reports the key as not handled. Example: 'R' on a line with JeUhradou 1 gives 0 as well. A key
// with no row, such as 'A', 'C', 'J', 'T' or F10, is returned unchanged.
int LineCommandCode(int key, bool vatPayer, bool freeLine) {
  for (const tCodeRow& c : kCommandCodes) {
    if (c.Key != key) continue;
    switch (c.Gate) {
      case tCodeGate::VatPayer:
        return vatPayer ? c.Code : 0;
      case tCodeGate::FreeLine:
        return freeLine ? c.Code : 0;
      case tCodeGate::None:
        return c.Code;
    }
  }
  // Returning the key itself rather than 0 lets Ctrl keys that the key table names by their own
  // number, such as 'A', still reach their entries.
  return key;
}

namespace {

// ---------------------------------------------------------------------------
// The operations of other units

bool RunOperation(TAcctDocLines& l, tLineOperation op) {
  // When the LineOperations callback is set, it takes every operation and its result is passed on;
  // the switch below is not reached.
  if (l.LineOperations) return l.LineOperations(op);
  // Either pointer may be null. The cases that need one test it and report false, so a missing row
  // panel or header never gets dereferenced.
  tRadekUD* row = l.AcctRow(l.CurrentRow);
  TAcctDocHeader* h = l.AcctHeader();
  using enum tLineOperation;
  switch (op) {
    // Both prefill cases call the same member; only the flag differs, true when payments are
    // included.
    case PrefillFromOpenItemsWithPayments:
      return l.PrefillFromOpenItems(true);
    case PrefillFromOpenItems:
      return l.PrefillFromOpenItems(false);
    case PayIssuedInvoices:
      return l.PayIssuedInvoices();
    case PayReceivedInvoices:
      return l.PayReceivedInvoices();
    case PrefillFromPaymentOrder:
      return l.PrefillFromPaymentOrder();
    // A cancelled selection reports false, and nothing is prefilled.
    case PrefillFromAccountingCase: {
      std::int32_t number = 0;
      TAccountingCaseRecord chosen{};
      if (!SelectAccountingCase(number, &chosen)) return false;
      l.PrefillFromAccountingCase(chosen);
      return true;
    }
    case PrefillFromCompensation:
      return l.PrefillFromCompensation();
    case TransferToOffBalance:
      return l.TransferToOffBalance();
    // Members returning void are reported as true, so the caller treats them as done.
    case BalanceOffBalanceAccounts:
      l.BalanceOffBalanceAccounts(false);
      return true;
    case GenerateEquivalentLine:
      return l.GenerateEquivalentLine(0, 0, true, {}, 0);
    case CopyDocumentFromYear:
      l.CopyDocumentFromYear();
      return true;
    // With no header there is nothing to call DetermineBank on, so the case reports false.
    case DetermineBank:
      if (!h) return false;
      h->DetermineBank(nullptr);
      return true;
    case EditPapPartner:
      l.EditPapPartner();
      return true;
    // The three reductions differ only in the mode passed to ReduceVatDeduction: 0, 1 or 2.
    case ReduceVatBySettlement:
      l.ReduceVatDeduction(0);
      return true;
    case ReduceVatByEntered:
      l.ReduceVatDeduction(1);
      return true;
    case ReduceVatByProportional:
      l.ReduceVatDeduction(2);
      return true;
    case ShowBankAccountTurnover:
      l.ShowBankAccountTurnover();
      return true;
    case EditSubsidyTitle:
      l.EditSubsidyTitle();
      return true;
    case ShowBankAccountState:
      qir::ShowBankAccountState(l, l.BankStateCache);
      return true;
    // Both bulk variants share one call. The month and year come from the header's key, and the
    // last argument is true only for BulkPaymentSplit.
    case BulkPaymentSplit:
    case BulkPayment:
      return h && BulkInvoicePayment(l, *h, h->Key.Month, h->Key.Year, op == BulkPaymentSplit);
    case ReceivedPrepaymentVat:
      // Works on the line buffer, not on the row panel, so it needs no null check.
      return EditReceivedPrepaymentVat(l.Line);
    case EditLineVat:
      return row && row->EditLineVat();
    case CorrectLineVat:
      return row && row->CorrectLineVat();
    case CancelLineVat:
      if (!row) return false;
      row->CancelLineVat();
      return true;
    case PartnerHelp:
      return row && row->PartnerHelp();
    case ConfirmDeleteInvoiceLines:
      return l.ConfirmDeleteInvoiceLines();
  }
  // Reached only for a value outside the listed cases, since each listed case returns on its own.
  return false;
}

// ---------------------------------------------------------------------------
// The key table

// What became of a key: passed on unchanged (the window's own handling
// follows), consumed, or turned into Down (the window moves to the next
// line).
enum class tKeyOutcome : std::uint8_t { Pass, Done, Down };

// What a key handler sees: the lines and the row the key arrived on. ValidRow tests that row,
// while Panel takes the panel of CurrentRow.
struct tKeyContext {
  TAcctDocLines& L;
  std::int32_t Row;

  // True only for rows 1 to RowsInUse, so it is false on row 0, the header, and past the rows in
  // use.
  bool ValidRow() const { return Row > 0 && Row <= L.RowsInUse; }
  // The record of the line buffer, not the screen. Handlers that need the typed values call
  // TakeOverRow or ActivateAndStore first.
  TAcctDocLineRec& Rec() const { return L.Line.UR_; }
  tRadekUD* Panel() const { return L.AcctRow(L.CurrentRow); }
  TAcctDocHeader* Header() const { return L.AcctHeader(); }
  // Null when the lines have no window.
  QWidget* Focused() const { return L.Window ? L.Window->focusWidget() : nullptr; }
  bool Run(tLineOperation op) const { return RunOperation(L, op); }
};

// Text made only of whitespace counts as not filled.
bool Filled(std::string_view s) { return !TrimView(s).empty(); }

// A one-character string used to break messages into lines.
Str Br() { return Str(1, kMessageLineBreak); }

// Shows the text and consumes the key, so a refused key never reaches the window's own handling.
tKeyOutcome Refuse(std::string_view text) {
  ShowInfoMessage(text);
  return tKeyOutcome::Done;
}

// Activates the current row's default control, takes its fields into the
// current line and stores the line.
void ActivateAndStore(TAcctDocLines& l) {
  // Without a panel for the current row, only the line buffer is stored.
  if (tRadekUD* row = l.AcctRow(l.CurrentRow)) {
    row->ActivateDefaultControl();
    row->StoreRecord(true);
  }
  l.StoreLine(l.CurrentLine);
}

// The row's fields into the current line, stored.
void TakeOverRow(TAcctDocLines& l) {
  // Does the same as ActivateAndStore, except that the default control is not activated.
  if (tRadekUD* row = l.AcctRow(l.CurrentRow)) row->StoreRecord(true);
  l.StoreLine(l.CurrentLine);
}

// ---- conditions -------------------------------------------------------------

bool ValidRow(const tKeyContext& c) { return c.ValidRow(); }

// Lines received from another address: Ctrl B, I, U, K and Z leave them alone.
bool ReceivedLine(const tKeyContext& c) { return c.Rec().PRIJEM_ADR >= 2 && c.Rec().PRIJEM_ADR <= 6; }

// F3 asks before leaving only when the UD_F3_DOTAZ switch is on and the owner is not a
// TAcctDocument with PrepostMark set. An owner of another type is decided by the switch alone.
bool LeaveQuestion(const tKeyContext& c) {
  const auto* doc = dynamic_cast<const TAcctDocument*>(c.L.Owner);
  return !(doc && doc->PrepostMark) && ConfigSwitchOn("UD_F3_DOTAZ");
}

// True only with Settings.Pap on, a valid row, a panel that has a Partner control, and focus on
// that control.
bool InPartnerField(const tKeyContext& c) {
  const tRadekUD* row = c.L.AcctRow(c.Row);
  return c.L.Settings.Pap && c.ValidRow() && row && row->Partner && c.Focused() == row->Partner;
}

// When PartnerByIcoOnF7 is on, this fails. The F7 entry has no refusal and no later plain-F7 entry
// exists, so F7 then passes to the window.
bool PartnerOnF7(const tKeyContext& c) { return !ConfigSwitches.PartnerByIcoOnF7 && InPartnerField(c); }

// Shift F9 is handled only when a tool button of the header has a hint whose key text is "Shift
// F9". With no header, the answer is false.
bool CompensationButton(const tKeyContext& c) {
  const TAcctDocHeader* h = c.Header();
  if (!h) return false;
  for (const auto& b : h->ToolButtons)
    if (b && KeyOfHint(b->toolTip().toStdString()) == "Shift F9") return true;
  return false;
}

// The header holds the own address of a bank of the document's kind.
bool BankStatement(const tKeyContext& c) {
  const TAcctDocHeader* h = c.Header();
  return h && !h->NoOwnAddress() && h->OwnAddress.SE_UCTU_BANKA != 65535 &&
         h->OwnAddress.DRUH_DOK_UCTU_BANKA == h->Kind;
}

bool SubsidyTitleRow(const tKeyContext& c) { return DataInstallRecord.CharakterFirmy == 3 && c.ValidRow(); }

bool VatPayer(const tKeyContext&) { return DataInstallRecord.PlatceDPH; }

// ---- commands -----------------------------------------------------------------

tKeyOutcome AskLeave(tKeyContext&) {
  // Both parts are padded with spaces and joined by the message line break.
  const Str text = "   OPRAVDU CHCETE OPUSTIT   "_w + Br() + "   DOKLAD BEZ ULOŽENÍ?   "_w;
  // Only the first button, answer 1, lets F3 pass so the window goes on leaving. Any other answer
  // consumes F3, and the document stays open.
  const int answer = Ui().AskDecision(text, {"ANO", std::string("<Esc>zpět"_w)}, 1);
  return answer == 1 ? tKeyOutcome::Pass : tKeyOutcome::Done;
}

// F6 only switches the totals mode; KeyFilter and the key table both route F6 here.
tKeyOutcome ToggleTotals(tKeyContext& c) {
  c.L.ToggleTotalsMode();
  return tKeyOutcome::Done;
}

tKeyOutcome PartnerHelp(tKeyContext& c) {
  c.Run(tLineOperation::PartnerHelp);
  return tKeyOutcome::Done;
}

// F8, Ctrl F8, F9, Alt F9, Shift F5, Shift F9: the current row stored, then
// the operation on a line of this document.
template <tLineOperation op>
tKeyOutcome OnOwnLine(tKeyContext& c) {
  // The row is stored first, so the operation sees the values on the screen. The operation runs
  // only when PRIJEM_ADR is 0, and its result is ignored. In every case the key is consumed.
  ActivateAndStore(c.L);
  if (c.Rec().PRIJEM_ADR == 0) c.Run(op);
  return tKeyOutcome::Done;
}

tKeyOutcome AccountingCase(tKeyContext& c) {
  if (c.L.SubsidyTitles)
    return Refuse("Kopie účetního případu je nepřípustná v režimu zadávání dotačních titulů (PO)."_w);
  // Only a valid row has screen fields to take over.
  if (c.ValidRow()) TakeOverRow(c.L);
  const bool empty = c.L.LineCount <= 1 && !c.L.IsLineToSave(1);
  // Reloads the stored line into the buffer before either refusing or prefilling.
  c.L.LoadLine(c.L.CurrentLine);
  if (!empty)
    return Refuse("Kopie účetního případu je přípustná pouze na záhlaví prázdného účetního dokladu."_w);
  c.Run(tLineOperation::PrefillFromAccountingCase);
  return tKeyOutcome::Done;
}

// Alt F8 returns Down on success, so the window moves to the next line. A line with a nonzero
// PRIJEM_ADR is consumed silently.
tKeyOutcome TransferToOffBalance(tKeyContext& c) {
  ActivateAndStore(c.L);
  if (c.Rec().PRIJEM_ADR != 0) return tKeyOutcome::Done;
  return c.Run(tLineOperation::TransferToOffBalance) ? tKeyOutcome::Down : tKeyOutcome::Done;
}

// Runs the operation without storing the row first; its result is ignored.
template <tLineOperation op>
tKeyOutcome Operation(tKeyContext& c) {
  c.Run(op);
  return tKeyOutcome::Done;
}

// For operations that read the stored line: the screen is stored before the operation runs.
template <tLineOperation op>
tKeyOutcome StoredThenOperation(tKeyContext& c) {
  ActivateAndStore(c.L);
  c.Run(op);
  return tKeyOutcome::Done;
}

tKeyOutcome CopyLineAbove(tKeyContext& c) {
  // Ctrl F5 passes to the window only on a line with JeUhradou 0 and an empty KLICVSTUPU.
  // Otherwise the refusal keeps the line's data from being overwritten.
  if (c.L.Line.JeUhradou == 0 && !Filled(c.Rec().KLICVSTUPU)) return tKeyOutcome::Pass;
  return Refuse("Přepsání údajů na aktuálním řádku není přípustné."_w);
}

// Swallows the key without a message. The key table uses it for ReceivedLine lines, ahead of the
// normal entry.
tKeyOutcome Silent(tKeyContext&) { return tKeyOutcome::Done; }

// After the bank is determined, totals mode 1 becomes 2 and the totals are recalculated when the
// header has a foreign currency. Other modes are kept.
tKeyOutcome DetermineBank(tKeyContext& c) {
  c.Run(tLineOperation::DetermineBank);
  const TAcctDocHeader* h = c.Header();
  if (h && h->HasForeignCurrency() && c.L.Totals.Mode == 1) {
    c.L.Totals.Mode = 2;
    c.L.RecalcTotals();
  }
  return tKeyOutcome::Done;
}

tKeyOutcome Unpair(tKeyContext& c) {
  TakeOverRow(c.L);
  auto& r = c.Rec();
  // Allowed only for DRUH_VSTUPU 1 to 4, on a line that is not paired and has JeUhradou 0.
  // Example: DRUH_VSTUPU 3, unpaired, goes on; DRUH_VSTUPU 5 is refused.
  if (r.DRUH_VSTUPU < 1 || r.DRUH_VSTUPU > 4 || IsPaired(r) || c.L.Line.JeUhradou != 0)
    return Refuse("Zrušení spojení tohoto řádku s úhradou faktury je nepřípustné."_w);
  // Clearing DRUH_VSTUPU and JeFak together, then storing and redrawing the row, leaves screen and
  // stored line in agreement. Down moves the cursor on.
  r.DRUH_VSTUPU = 0;
  c.L.Line.JeFak = 0;
  c.L.StoreLine(c.L.CurrentLine);
  if (tRadekUD* row = c.Panel()) row->ShowRecord(false);
  return tKeyOutcome::Down;
}

tKeyOutcome BankState(tKeyContext& c) {
  tRadekUD* row = c.Panel();
  QWidget* focused = c.Focused();
  // When focus sits on a button whose object name starts with KLEP and the row's Su control is
  // visible, focus is moved on before the line is reloaded.
  if (focused && qobject_cast<QAbstractButton*>(focused) &&
      focused->objectName().startsWith(QStringLiteral("KLEP")) && row && row->Su && row->Su->isVisible() &&
      c.L.Window)
    FocusNextControl(*c.L.Window);
  // The buffer is reloaded from the stored line. The screen's fields are then laid over it and
  // stored, before the bank account state is shown.
  c.L.LoadLine(c.L.CurrentLine);
  TakeOverRow(c.L);
  c.Run(tLineOperation::ShowBankAccountState);
  return tKeyOutcome::Done;
}

template <tLineOperation op>
tKeyOutcome BulkPayment(tKeyContext& c) {
  // Moves the window's controls into the data, so the bulk payment reads the current values.
  if (c.L.Window) c.L.Window->ControlsToData();
  c.Run(op);
  return tKeyOutcome::Done;
}

tKeyOutcome Prepayment(tKeyContext& c) {
  auto& l = c.L;
  auto& r = c.Rec();
  // Refused on lines with PRIJEM_ADR above 1, on payment lines (JeUhradou not 0), and on lines
  // with a KLICVSTUPU or a currency in either MENA.
  if (r.PRIJEM_ADR > 1 || l.Line.JeUhradou != 0 || Filled(r.KLICVSTUPU) || Filled(r.MENA) ||
      Filled(l.Line.ROZ_.MENA))
    return Refuse(
        "Platby předem jsou bez existence zálohových faktur jsou možné pouze na běžném účetním záznamu (druh "
        "vstupu účetnictví nebo banka), který není úhradou faktury, nevznikl přepočtem z cizí měny ani není "
        "podrozvahovou evidencí."_w);
  // Also needs a valid row and a nonzero SU; the values come from the buffer, before the screen is
  // stored below.
  if (!c.ValidRow() || r.SU == 0)
    return Refuse(
        "Platba předem s vystavením daňového dokladu je možná pouze na okontovaném řádku dokladu s vyplněnou "
        "hodnotou platby."_w);
  // A filled PLATBA_PREDEM means the line already has a prepayment. The message depends on whether
  // the account is found in the PAP list.
  if (Filled(r.PLATBA_PREDEM)) {
    if (FindAccountInPapList(r, false))
      return Refuse("PAP, státní zakázka: "_w + Str(r.PLATBA_PREDEM.view()));
    return Refuse("Platba předem již byla evidována."_w + Br() +
                  PrepaymentNumberText(r.PLATBA_PREDEM.view()));
  }
  // The controls and the row are stored first, so MA_DATI and DAL below are the values on the
  // screen.
  if (l.Window) l.Window->ControlsToData();
  ActivateAndStore(l);
  tRadekUD* row = c.Panel();
  // A side counts as filled when SameReal, with precision 2, finds it different from 0.
  const bool md = !SameReal(2, r.MA_DATI, 0.0), dal = !SameReal(2, r.DAL, 0.0);
  // Only a DAL value without MA_DATI runs the operation. A filled MA_DATI wins even when DAL is
  // filled too, and gets only a message.
  if (!md && !dal) {
    ShowInfoMessage(
        "Platba předem s vystavením daňového dokladu je možná pouze na řádku dokladu s vyplněnou hodnotou "
        "platby."_w);
  } else if (md) {
    ShowInfoMessage(
        "Poskytnutá platba předem s vystavením daňového dokladu bude možná až v následující verzi."_w + Br() +
        Br() + "Pro přijatou platbu předem vyplňte hodnotu na straně DAL."_w);
  } else {
    // When the operation reports false, the key is consumed without redrawing and without moving
    // focus.
    if (!c.Run(tLineOperation::ReceivedPrepaymentVat)) return tKeyOutcome::Done;
    if (row) row->ShowRecord(false);
    l.StoreLine(l.CurrentLine);
    // LeaveLine may change the current row, so the panel is fetched again before focusing.
    l.LeaveLine();
    row = c.Panel();
  }
  // Both message paths also end here, with focus on the first field of the row.
  if (row) row->FocusFirstField();
  return tKeyOutcome::Done;
}

tKeyOutcome InsertLine(tKeyContext& c) {
  // JeUhradou 2, 3, 5, 6, 7 and 8 refuse the insertion, as does any document with prepayments.
  // Other marks let the window insert the line.
  const std::uint8_t mark = c.L.Line.JeUhradou;
  if (c.L.HasPrepayments) return Refuse("Vložení řádku na dokladu s platbou předem je nepřípustné."_w);
  if (mark == 2 || mark == 3 || mark == 5 || mark == 6)
    return Refuse(
        "Vložení řádku na pozici podrozvahové evidence úhrady faktury vystavené v cizí měně, která je měnou "
        "účetního dokladu, je nepřípustné."_w);
  if (mark == 7 || mark == 8)
    return Refuse("Vložení řádku na pozici řádku k němuž existuje jeho ekvivalent je nepřípustné."_w);
  return tKeyOutcome::Pass;
}

tKeyOutcome DeleteLine(tKeyContext& c) {
  // On a document with prepayments, only lines whose PLATBA_PREDEM is filled get past this check.
  if (c.L.HasPrepayments && !Filled(c.Rec().PLATBA_PREDEM))
    return Refuse(
        "Zrušení řádku na dokladu s platbou předem je nepřípustné. Nejdříve zrušte platby předem."_w);
  // When the operation reports true, the key is consumed. When it reports false, Ctrl U passes to
  // the window.
  return c.Run(tLineOperation::ConfirmDeleteInvoiceLines) ? tKeyOutcome::Done : tKeyOutcome::Pass;
}

tKeyOutcome PaymentOrderMark(tKeyContext& c) {
  TakeOverRow(c.L);
  auto& r = c.Rec();
  // DRUH_VSTUPU 3 or 4 uses flag value 1, and 1 or 2 uses value 2. Any other kind is refused.
  const bool received = r.DRUH_VSTUPU == 3 || r.DRUH_VSTUPU == 4;
  const bool issued = r.DRUH_VSTUPU == 1 || r.DRUH_VSTUPU == 2;
  if (!received && !issued)
    return Refuse("Příznak fiktivního vystavení příznaku k úhradě má smysl pouze na řádcích"_w + Br() +
                  "a) úhradách faktur došlých"_w + Br() + "b) úhradách vydaných dobropisů."_w);
  const std::uint8_t set = received ? 1 : 2;
  // Toggles the flag. Example: DRUH_VSTUPU 4 with PRIZNAK_FDsPU 1 asks to cancel and writes 0;
  // with 0 or 2, it asks to set and writes 1.
  const bool isSet = r.PRIZNAK_FDsPU == set;
  const Str text = Str(isSet ? "Zrušit"_w : "Nastavit"_w) + " příznak vystaveného příkazu k úhradě "_w +
                   Br() + (received ? "faktury došlé ?"_w : "vydaného dobropisu ?"_w);
  // Any answer other than the first button leaves the record untouched.
  if (Ui().AskDecision(text, {" ~A~NO ", std::string(" <~Esc~>zpět "_w)}, 2) != 1) return tKeyOutcome::Done;
  r.PRIZNAK_FDsPU = isSet ? 0 : set;
  c.L.StoreLine(c.L.CurrentLine);
  if (tRadekUD* row = c.Panel()) row->ShowRecord(false);
  return tKeyOutcome::Done;
}

tKeyOutcome EditVat(tKeyContext& c) {
  ActivateAndStore(c.L);
  // Reloads the stored line after storing the row, so EditLineVat starts from it. Success returns
  // Down.
  c.L.LoadLine(c.L.CurrentLine);
  return c.Run(tLineOperation::EditLineVat) ? tKeyOutcome::Down : tKeyOutcome::Done;
}

tKeyOutcome CorrectVat(tKeyContext& c) {
  // Unlike EditVat, the line is not reloaded before the operation.
  ActivateAndStore(c.L);
  return c.Run(tLineOperation::CorrectLineVat) ? tKeyOutcome::Down : tKeyOutcome::Done;
}

// ---- the table ------------------------------------------------------------------

using tShift = tShiftState;

// One entry of the key table. Entries are tried in array order, matched on Key and on the exact
// Shift state.
struct tLineKey {
  int Key;  // virtual-key number; a Ctrl key with a command code: the code
  tShift Shift;
  bool (*When)(const tKeyContext&);  // null: always
  tKeyOutcome (*Run)(tKeyContext&);
  // Shown when the condition fails; empty: the next entry is tried.
  std::string_view Refusal;
};

using Op = tLineOperation;

// The keys in the order they are tried; a key not named here passes.
constexpr tLineKey kLineKeys[] = {
    {vkF1 + 2, tShift::None, LeaveQuestion, AskLeave, {}},
    {vkF1 + 5, tShift::None, nullptr, ToggleTotals, {}},
    {vkF7, tShift::None, PartnerOnF7, PartnerHelp, {}},
    {vkF1 + 7, tShift::None, ValidRow, OnOwnLine<Op::PrefillFromOpenItemsWithPayments>, {}},
    {vkF1 + 8, tShift::None, ValidRow, OnOwnLine<Op::PayIssuedInvoices>, {}},
    {vkF1 + 4, tShift::Shift, ValidRow, OnOwnLine<Op::PrefillFromPaymentOrder>, {}},
    {vkF7, tShift::Shift, nullptr, AccountingCase, {}},
    {vkF1 + 8, tShift::Shift, CompensationButton, OnOwnLine<Op::PrefillFromCompensation>, {}},
    {vkF1 + 7, tShift::Alt, ValidRow, TransferToOffBalance, {}},
    {vkF1 + 8, tShift::Alt, ValidRow, OnOwnLine<Op::PayReceivedInvoices>, {}},
    {vkF10, tShift::Alt, nullptr, Operation<Op::BalanceOffBalanceAccounts>, {}},
    {kLineCtrlF5, tShift::Ctrl, nullptr, CopyLineAbove, {}},
    {kLineCtrlF6, tShift::Ctrl, ValidRow, StoredThenOperation<Op::GenerateEquivalentLine>, {}},
    {kLineCtrlF7, tShift::Ctrl, ValidRow, StoredThenOperation<Op::CopyDocumentFromYear>,
     "Kopie dokladu je možná pouze v položkové části."_w},
    {kLineCtrlF8, tShift::Ctrl, ValidRow, OnOwnLine<Op::PrefillFromOpenItems>, {}},
    {kLineCtrlB, tShift::Ctrl, ReceivedLine, Silent, {}},
    {kLineCtrlB, tShift::Ctrl, nullptr, DetermineBank, {}},
    {'A', tShift::Ctrl, InPartnerField, Operation<Op::EditPapPartner>, {}},
    {'A', tShift::Ctrl, nullptr, Operation<Op::ReduceVatBySettlement>, {}},
    {'C', tShift::Ctrl, nullptr, Operation<Op::ReduceVatByEntered>, {}},
    {'J', tShift::Ctrl, nullptr, Operation<Op::ReduceVatByProportional>, {}},
    {kLineCtrlE, tShift::Ctrl, BankStatement, Operation<Op::ShowBankAccountTurnover>,
     "Výpočet ZAÚČTOVANÉHO KREDITU / DEBETU má smysl pouze pokud jde o výpis z banky\x0e"
     "a není o něm účtováno manuálně."_w},
    {'T', tShift::Ctrl, SubsidyTitleRow, Operation<Op::EditSubsidyTitle>,
     "Zadání dotačního titulu má smysl pouze u příspěvkových organizací."_w},
    {kLineCtrlS, tShift::Ctrl, ValidRow, Unpair, {}},
    {kLineCtrlP, tShift::Ctrl, nullptr, BankState, {}},
    {kLineCtrlF, tShift::Ctrl, ValidRow, BulkPayment<Op::BulkPaymentSplit>,
     "Hromadná platba faktur je přípustná pouze na řádku - podrozvahové evidenci cizí měny."_w},
    {kLineCtrlR, tShift::Ctrl, ValidRow, BulkPayment<Op::BulkPayment>,
     "Hromadná platba faktur je přípustná pouze na řádku - podrozvahové evidenci cizí měny."_w},
    {kLineCtrlL, tShift::Ctrl, VatPayer, Prepayment,
     "Platby předem jsou bez existence zálohových faktur v režimu neplátců DPH nepřípustné."_w},
    {kLineCtrlI, tShift::Ctrl, ReceivedLine, Silent, {}},
    {kLineCtrlI, tShift::Ctrl, nullptr, InsertLine, {}},
    {kLineCtrlU, tShift::Ctrl, ReceivedLine, Silent, {}},
    {kLineCtrlU, tShift::Ctrl, nullptr, DeleteLine, {}},
    {kLineCtrlK, tShift::Ctrl, ReceivedLine, Silent, {}},
    {kLineCtrlK, tShift::Ctrl, ValidRow, PaymentOrderMark, {}},
    {kLineCtrlD, tShift::Ctrl, ValidRow, EditVat, {}},
    {kLineCtrlG, tShift::Ctrl, ValidRow, CorrectVat, {}},
    {kLineCtrlZ, tShift::Ctrl, ReceivedLine, Silent, {}},
    {kLineCtrlZ, tShift::Ctrl, ValidRow, StoredThenOperation<Op::CancelLineVat>, {}},
};

// The outcome into (row, key, shift); true when the key is consumed.
bool Finish(TAcctDocLines& l, tKeyOutcome outcome, std::int32_t& row, int& key,
            Qt::KeyboardModifiers& shift) {
  // Pass leaves row, key and shift as they were, and the window handles the key.
  if (outcome == tKeyOutcome::Pass) return false;
  // Down rewrites the key to vkDown with no modifiers and returns false, so the window performs
  // the move. Done zeroes the key and returns true.
  key = outcome == tKeyOutcome::Down ? vkDown : 0;
  shift = Qt::NoModifier;
  // The handler may have moved the cursor, so the caller gets CurrentRow back.
  row = l.CurrentRow;
  return key == 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// The filter and the dispatcher

bool TAcctDocLines::KeyFilter(std::int32_t& row, int& key, Qt::KeyboardModifiers& shift) {
  // Intercepts only F6 without modifiers, and Ctrl D for a VAT payer on a valid row. Ctrl D is
  // matched here by its raw letter, before LineCommandCode. Every other key is left to
  // KeyDispatcher.
  tKeyContext c{*this, row};
  const tShiftState s = ShiftStateOf(shift);
  if (key == vkF1 + 5 && s == tShiftState::None) return Finish(*this, ToggleTotals(c), row, key, shift);
  if (key == 'D' && s == tShiftState::Ctrl && DataInstallRecord.PlatceDPH && c.ValidRow())
    return Finish(*this, EditVat(c), row, key, shift);
  return false;
}

bool TAcctDocLines::KeyDispatcher(std::int32_t& row, int& key, Qt::KeyboardModifiers& shift) {
  // Page Down from the header into the lines, Shift Page Up from line 1
  // back; Page Down in the lines scrolls them (the window).
  if (Window && (row == 0 || key != vkNext) && Window->LinesPageKeys(shift, key)) {
    // Once the window has handled a page key, it is consumed.
    key = 0;
    return true;
  }
  const tShiftState s = ShiftStateOf(shift);
  int k = key;
  // Only Ctrl keys are translated. The FreeLine gate uses the same free-line test as
  // CopyLineAbove. A gated key yields 0 and ends the dispatch unhandled.
  if (s == tShiftState::Ctrl)
    k = LineCommandCode(key, DataInstallRecord.PlatceDPH,
                        Line.JeUhradou == 0 && !Filled(Line.UR_.KLICVSTUPU));
  if (k == 0) return false;
  tKeyContext c{*this, row};
  // Example: Ctrl B on a line with PRIJEM_ADR 3 matches the ReceivedLine entry, and Silent
  // consumes it. With PRIJEM_ADR 0 that entry fails without a refusal, so the next Ctrl B entry
  // runs DetermineBank.
  for (const tLineKey& entry : kLineKeys) {
    if (entry.Key != k || entry.Shift != s) continue;
    if (entry.When && !entry.When(c)) {
      if (entry.Refusal.empty()) continue;
      // A failed condition that has a refusal ends the search, even if later entries share the
      // key.
      return Finish(*this, Refuse(entry.Refusal), row, key, shift);
    }
    return Finish(*this, entry.Run(c), row, key, shift);
  }
  // No entry matched, so the key passes to the window unchanged.
  return false;
}

}  // namespace qir
