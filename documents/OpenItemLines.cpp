// Lines from the open items of saldo accounts (F8, Ctrl F8) and their
// transfer to an off-balance account (Alt F8). The items are chosen in the
// open-item chooser; each becomes a line at the cursor, as the invoice
// payments write theirs.
#include "documents/OpenItemLines.h"

#include <memory>
#include <string>
#include <vector>

#include "base/DocIdent.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "codelists/a_FiMena.h"
#include "codelists/a_FiRozv.h"
#include "documents/DocWindow.h"
#include "documents/InvoicePaymentLines.h"
#include "documents/OpenItemChoice.h"
#include "documents/U_Radky.h"
#include "documents/U_Zahlav.h"
#include "invoices/A_UhrFak.h"
#include "invoices/InvoiceFiles.h"
#include "invoices/InvoicePaymentList.h"
#include "invoices/IssuedInvoices.h"
#include "invoices/ReceivedInvoices.h"
#include "invoices/ReceivedInvoicesToPay.h"
#include "records/InvoiceRecords.h"
#include "ui/Dialog.h"
#include "ui/ModalRun.h"
#include "ui/PairFields.h"
#include "ui/Prvek.h"
#include "ui/Screen.h"
#include "ui/SelectionFile.h"

namespace qir {

// ---- texts -------------------------------------------------------------------------

std::string OpenItemSymbolQuestion(const TAcctDocLineRec& item, bool issued, std::string_view invoiceSymbol) {
  // Lines are separated by "\r". The item's identification, line number, account and note come
  // first, then the two variable symbols in brackets so the user can compare them before deciding
  // to search.
  std::string text(FormatDocIdentByMask(item.IDENTIFIKACE.view(), "*").view());
  text += " ř."_w;
  text += LongToStr(item.RADEK, 1).view();
  text += "\r";
  text += WordToStrZ(item.SU, 3).view();
  text += " ";
  text += WordToStrZ(item.AE, 3).view();
  text += " ";
  text += item.POZNAMKA.view();
  text += "\r\rNesoulad variabilního symbolu na saldokontním záznamu ["_w;
  text += item.VS1.view();
  text += issued ? "]\r a na nalezené faktuře vydané ["_w : "]\r a na nalezené faktuře došlé ["_w;
  text += invoiceSymbol;
  text += "].\r\rHledat fakturu dle variabilního symbolu ?"_w;
  return text;
}

std::string OpenItemPaidMessage(std::string_view invoiceSymbol, std::string_view note,
                                std::string_view currency) {
  // The currency is normalized before it is shown; the note is shown as given.
  std::string text("Vámi vybraná faktura \r"_w);
  text += invoiceSymbol;
  text += "\r";
  text += note;
  text += "\rvystavená v "_w;
  text += NormalizeCurrencyCode(currency).view();
  text += " již byla zcela uhrazena."_w;
  return text;
}

// ---- the off-balance account ---------------------------------------------------------

bool CheckOffBalanceAccount(std::uint16_t su, std::uint16_t ae, std::string_view currency) {
  // The account text is built once and begins the first two messages; the currency message does
  // not name the account.
  const Str account = Str("Účet "_w) + WordToStrZ(su, 3).view() + "/" + WordToStrZ(ae, 3).view() + " ";
  tVetaRozvrh record{};
  // An account that has analytics is accepted as well as a plain one.
  const int found = GetAccount(su, ae, record);
  if (found != kAccountFound && found != kAccountHasAnalytics) {
    ShowErrorMessage(account + "neexistuje v účtovém rozvrhu."_w);
    return false;
  }
  // Only nature 'X' counts as off-balance.
  if (GetAccountNature(su, ae) != 'X') {
    ShowErrorMessage(account + "není podrozvahový."_w);
    return false;
  }
  // The account's own currency must match the currency passed in, which is the document's
  // currency.
  if (!SameCurrencyCode(record.MENA.view(), currency)) {
    ShowErrorMessage("Lze vybrat pouze účet v národní měně."_w);
    return false;
  }
  return true;
}

namespace {

// The SU and AE fields edit su_ and ae_ as text; ExecuteDone converts them and checks the account
// on confirmation.
class tOffBalanceAccountDialog : public TDialogQIR {
 public:
  explicit tOffBalanceAccountDialog(std::string_view currency) : currency_(currency) {
    Setup(0, 0, 43, 3, " Zadejte podrozvahový účet "_w, "");
    InsertLabel(3, 2, "na který se provede převod : "_w, "");
    InsertSUAE(*this, nullptr, dtString, 32, 2, "/Z", &su_, "", "", 36, 2, "/Z", &ae_, "", "",
               AccountPairHelpRoutine());
    InsertButtons(0, 3, "  &O.K.  ", "", -1, 0, "", "");
    SetFocusControl(SuField);
  }
  bool ExecuteDone() override {
    // Any result other than O.K. closes the dialog without a check, and Su and Ae stay 0.
    if (LastModalResult != mrOk) return true;
    // The trimmed text is converted and cast to 16 bits, so an empty field gives whatever
    // StrToLongSp returns for it.
    Su = static_cast<std::uint16_t>(StrToLongSp(TrimView(su_.view())));
    Ae = static_cast<std::uint16_t>(StrToLongSp(TrimView(ae_.view())));
    // Returning false keeps the dialog open, and focus goes back to SU for another try.
    if (CheckOffBalanceAccount(Su, Ae, currency_)) return true;
    if (SuField) {
      SetFocusControl(SuField);
      SuField->setFocus(Qt::OtherFocusReason);
    }
    return false;
  }
  // Valid only after a confirmation that passed CheckOffBalanceAccount.
  std::uint16_t Su = 0, Ae = 0;

 private:
  // The currency is kept as its own string, so the caller's view need not outlive the dialog.
  std::string currency_;
  str3 su_, ae_;
};

}  // namespace

// su and ae are written only on success, so a cancel leaves the caller's values as they were.
bool SelectOffBalanceAccount(std::uint16_t& su, std::uint16_t& ae, std::string_view currency) {
  tOffBalanceAccountDialog dialog(currency);
  if (!dialog.Execute()) return false;
  su = dialog.Su;
  ae = dialog.Ae;
  return true;
}

// ---- the open items ------------------------------------------------------------------

namespace {

// The open items marked in the chooser, in the order of marking, as UDPO
// holds them (key 1); the chooser is freed. False when the user cancelled
// or marked nothing.
bool ChosenOpenItems(TAcctDocLines& l, std::vector<TAcctDocLineRec>& items) {
  // The chooser is pre-filled from the current line: account, variable symbol, note and both
  // amounts, with layout 1.
  const TAcctDocLineRec& r = l.Line.UR_;
  tSoubor* lines = l.LinesFile();
  std::unique_ptr<tVyberSaldoUD> chooser;
  const bool confirmed =
      ChooseOpenItems(static_cast<std::int16_t>(r.SU), static_cast<std::int16_t>(r.AE), r.VS1.view(),
                      r.POZNAMKA.view(), r.MA_DATI, r.DAL, 1, chooser, lines, l.Window);
  bool marked = false;
  // Without a lines file of the caller's own, nothing is read back and the result is false, even
  // though the chooser opened UDPO for itself.
  if (confirmed && chooser && chooser->SelectionFile && lines) {
    TSelectionFile& selection = *chooser->SelectionFile;
    // Key 1 of the selection file is walked from its start.
    selection.ClearKey(1);
    std::int32_t markNo = 0;
    Str key;
    while (selection.NextKey(1, markNo, key)) {
      TSelectionRec mark;
      // A mark whose record cannot be read is skipped and does not count as marked.
      if (!selection.GetRec(markNo, &mark)) continue;
      // Any readable mark makes the result true, even when its line is no longer found. So the
      // caller can get true with an empty item list.
      marked = true;
      std::int32_t recNo = 0;
      TAcctDocLineRec item{};
      // KlicSel holds the line's key 1 in UDPO.
      if (lines->FindKey(1, recNo, mark.KlicSel.view()) && lines->GetRec(recNo, &item)) items.push_back(item);
    }
  }
  // The selection is released and the chooser freed on every path, including a cancel.
  if (chooser) chooser->ReleaseSelection();
  chooser.reset();
  return marked;
}

// What F8 found of the invoice of an item.
enum class tPairing : std::uint8_t { NoInvoice, NoLine, Paired };
// The invoice found for an item: kind, identification, amount to put on the line, currency and
// payment form.
struct tItemInvoice {
  bool Issued = true;
  str15 Ident;
  double Amount = 0;
  str3 Currency;  // MenaFa
  std::uint8_t PaymentForm = 0;
};

// Symbols that differ only in outer spaces count as the same.
bool SameSymbol(std::string_view a, std::string_view b) { return TrimView(a) == TrimView(b); }

// The issued invoice of the variable symbol (FAHL key 4).
bool FindIssuedInvoiceBySymbol(TAcctDocLines& l, std::string_view symbol, str15& ident) {
  // Without issued headers the search fails. The probe holds at most 10 characters of the symbol,
  // and the first header found under key 4 is taken.
  tSoubor* headers = l.IssuedHeaders.get();
  if (!headers) return false;
  TIssuedInvoiceHeaderRec probe{};
  probe.VAR_SYM = symbol.substr(0, std::min<std::size_t>(symbol.size(), 10));
  std::int32_t recNo = 0;
  TIssuedInvoiceHeaderRec h{};
  if (!headers->FindKey(4, recNo, headers->BuildKey(4, &probe).view()) || !headers->GetRec(recNo, &h))
    return false;
  ident = h.Identifikace;
  return true;
}

// The invoice of an item with its unpaid amounts; the variable-symbol
// question, the fully-paid information, the compensation check and the
// rate difference as the item needs them.
tPairing PairWithInvoice(TAcctDocLines& l, const TAcctDocLineRec& item, tItemInvoice& invoice) {
  // The result starts from the item's own identification. The issued invoices are tried first; the
  // received invoices only when no issued one is found.
  invoice = {};
  invoice.Ident = item.IDENTIFIKACE;
  double unpaid = 0, unpaidCurrency = 0;
  str10 symbol;
  str3 currency;
  invoice.Issued = ReadIssuedInvoiceUnpaid(invoice.Ident.view(), l.IssuedHeaders.get(), unpaid, symbol,
                                           currency, unpaidCurrency);
  if (invoice.Issued) {
    // While the symbols differ, the user is asked each round. "No" keeps the invoice found so far.
    // "Yes" looks up the issued invoice by VS1 and tests it again, or reports that there is none
    // and asks once more.
    while (!SameSymbol(item.VS1.view(), symbol.view())) {
      if (!AskYesNo(OpenItemSymbolQuestion(item, true, symbol.view()), "ANO", "<Esc>ne, pokračovat"_w, 1))
        break;
      str15 found;
      if (FindIssuedInvoiceBySymbol(l, item.VS1.view(), found)) {
        invoice.Ident = found;
        ReadIssuedInvoiceUnpaid(invoice.Ident.view(), l.IssuedHeaders.get(), unpaid, symbol, currency,
                                unpaidCurrency);
        continue;
      }
      ShowInfoMessage("Faktura vydaná s variabilním symbolem "_w + Str(item.VS1.view()) +
                      " neexistuje v datech fakturace."_w);
    }
  } else if (ReadReceivedInvoiceUnpaid(invoice.Ident.view(), l.ReceivedHeaders.get(), unpaid, symbol,
                                       currency, unpaidCurrency)) {
    while (!SameSymbol(item.VS1.view(), symbol.view())) {
      if (!AskYesNo(OpenItemSymbolQuestion(item, false, symbol.view()), "ANO", "<Esc>ne, pokračovat"_w, 1))
        break;
      TReceivedInvoiceHeaderRec chosen{};
      // Choosing no received invoice for the symbol drops the item.
      if (!SelectReceivedInvoiceByVs(l.ReceivedHeaders.get(), l.ReceivedPayments.get(), item.VS1.view(),
                                     chosen))
        return tPairing::NoLine;
      invoice.Ident = chosen.IDENTIFIKACE;
      ReadReceivedInvoiceUnpaid(invoice.Ident.view(), l.ReceivedHeaders.get(), unpaid, symbol, currency,
                                unpaidCurrency);
    }
  } else {
    // An item without any invoice is taken over as settled by its other side.
    return tPairing::NoInvoice;
  }

  // An invoice with nothing unpaid, to 2 decimals, is reported and the item is dropped.
  if (SameReal(2, unpaid, 0)) {
    ShowInfoMessage(OpenItemPaidMessage(symbol.view(), item.POZNAMKA.view(), currency.view()));
    return tPairing::NoLine;
  }
  TIssuedInvoiceHeaderRec issued{};
  TReceivedInvoiceHeaderRec received{};
  // When the header cannot be read, the compensation check is skipped and the payment form stays
  // 0.
  const bool header =
      invoice.Issued ? ReadIssuedInvoiceHeader(invoice.Ident.view(), l.IssuedHeaders.get(), issued)
                     : ReadReceivedInvoiceHeader(invoice.Ident.view(), l.ReceivedHeaders.get(), received);
  invoice.Currency = currency;
  // In home currency, or when nothing is left in the foreign currency, the line takes the unpaid
  // home amount. An invoice that is part of a compensation drops the item.
  if (!IsForeignCurrency(currency.view()) || SameReal(2, unpaidCurrency, 0)) {
    invoice.Amount = unpaid;
    if (header && !(invoice.Issued ? l.IssuedInvoiceNotInCompensation(issued)
                                   : l.ReceivedInvoiceNotInCompensation(received)))
      return tPairing::NoLine;
  } else {
    // What the invoice still owes in its currency is paid elsewhere: here
    // only the rate difference of the home amount.
    TAcctDocLineRec shown = item;
    // The rate dialog shows the invoice actually chosen, which the symbol question may have
    // changed.
    shown.IDENTIFIKACE = invoice.Ident;
    double difference = 0;
    // Declining the rate difference drops the item.
    if (!ConfirmExchangeRateDifference(shown, invoice.Issued, currency.view(), difference, unpaidCurrency,
                                       unpaid))
      return tPairing::NoLine;
    invoice.Amount = difference;
  }
  // Only issued invoices pass on a payment form.
  if (invoice.Issued && header) invoice.PaymentForm = issued.FORM_UHR;
  return tPairing::Paired;
}

// The record of an item as F8 and Ctrl F8 take it over.
TAcctDocLineRec PreparedItem(const TAcctDocLineRec& item) {
  // Account, symbol, note and amounts are kept. The VAT data, the pairing, the payment link and
  // the entry key are cleared, so the new line links to nothing of the original.
  TAcctDocLineRec r = item;
  r.ZAKLAD_MD = r.ZAKLAD_DAL = 0;
  r.TYP_DPH = 0;
  r.MESIC_DPH = 0;
  r.SALDO_PAR = {};
  r.KomplUhr_UD.clear();
  r.KomplUhr_Rad = 0;
  r.KomplUhr_Uhr = 0;
  r.KomplUhr_MFa.clear();
  r.KLICVSTUPU.clear();
  r.DRUH_VSTUPU = 0;
  r.DAN_DOK_PL_ZAL.clear();
  return r;
}

}  // namespace

// The current line is loaded first so the chooser can be pre-filled from it, and loaded again when
// the choice is cancelled.
bool TAcctDocLines::PrefillFromOpenItems(bool withPayments) {
  LoadLine(CurrentLine);
  std::vector<TAcctDocLineRec> items;
  if (!ChosenOpenItems(*this, items)) {
    LoadLine(CurrentLine);
    return false;
  }
  for (const TAcctDocLineRec& item : items) {
    const TAcctDocLineRec prepared = PreparedItem(item);
    tItemInvoice invoice;
    // F8 (withPayments false) never looks for invoices; every item becomes NoInvoice.
    const tPairing pairing = withPayments ? PairWithInvoice(*this, prepared, invoice) : tPairing::NoInvoice;
    if (pairing == tPairing::NoLine) continue;
    // When the current line cannot be stored, the loop stops; the lines already written stay.
    if (!StoreAndClearCurrentLine(*this)) break;
    Line.UR_ = prepared;
    auto& r = Line.UR_;
    r.PRIJEM_ADR = 0;
    // The sides are swapped: an item with MA_DATI 1000 and DAL 0 becomes a line with MA_DATI 0 and
    // DAL 1000.
    if (pairing == tPairing::NoInvoice) {
      // The item settled by its other side.
      r.MA_DATI = prepared.DAL;
      r.DAL = prepared.MA_DATI;
    } else {
      // Kind 2 marks an issued invoice and 4 a received one.
      r.KLICVSTUPU = invoice.Ident.view();
      r.DRUH_VSTUPU = invoice.Issued ? 2 : 4;
      (invoice.Issued ? r.DAL : r.MA_DATI) = invoice.Amount;
      (invoice.Issued ? r.MA_DATI : r.DAL) = 0;
      // The invoice currency and payment form go on the line buffer, not on its record.
      Line.MenaFa = invoice.Currency;
      Line.FormaUhradyFa = invoice.PaymentForm;
    }
    WriteLineAtCursor(*this);
  }
  // The result is true even when every item was dropped.
  ShowAllRows();
  RecalcTotals();
  if (TRadek* row = Row(CurrentRow)) row->FocusFirstField();
  return true;
}

// A document in foreign currency is refused before the chooser opens. After the choice, the
// account is asked; a cancel of either one reloads the current line.
bool TAcctDocLines::TransferToOffBalance() {
  TAcctDocHeader* header = AcctHeader();
  if (!header) return false;
  if (header->HasForeignCurrency()) {
    ShowErrorMessage(MessageLines({"Doklad je vystaven v cizí měně,"_w, "funkci nelze provést."_w}));
    return false;
  }
  LoadLine(CurrentLine);
  std::vector<TAcctDocLineRec> items;
  if (!ChosenOpenItems(*this, items)) {
    LoadLine(CurrentLine);
    return false;
  }
  std::uint16_t su = 0, ae = 0;
  // The target account must be kept in the document's currency.
  if (!SelectOffBalanceAccount(su, ae, header->CurrencyCode())) {
    LoadLine(CurrentLine);
    return false;
  }
  bool first = true;
  for (const TAcctDocLineRec& item : items) {
    if (!StoreAndClearCurrentLine(*this)) break;
    auto& r = Line.UR_;
    // Amounts and sides are copied unchanged, unlike F8, which swaps them.
    r = item;
    r.SALDO_PAR = {};
    // The copy is no payment: a link of the item to its counterpart line
    // stays with the item.
    r.KomplUhr_UD.clear();
    r.KomplUhr_Rad = 0;
    r.KomplUhr_Uhr = 0;
    r.KomplUhr_MFa.clear();
    r.SU = su;
    r.AE = ae;
    r.DRUH_VSTUPU = 0;
    r.PRIJEM_ADR = 0;
    WriteLineAtCursor(*this);
    // The header note names the account of the first item only, even when later items come from
    // other accounts.
    if (first) {
      first = false;
      header->Rec.POZNAMKA =
          (Str("Převod z účtu "_w) + WordToStrZ(item.SU, 3).view() + "/" + WordToStrZ(item.AE, 3).view())
              .view();
      // The note field is found by its object name and redrawn so the new note shows.
      if (Window)
        if (auto* field = Window->findChild<TPrvek*>(QStringLiteral("POZNAMKA"))) field->Refresh();
    }
  }
  ShowAllRows();
  RecalcTotals();
  return true;
}

}  // namespace qir
