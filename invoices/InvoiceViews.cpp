/*
 * Builds the row texts and headings for two read-only list windows and the entries that run them.
 * One is a browser over payment-order records that works in two modes. In view mode it shows the
 * order lines of one invoice identification. In pick mode (empty identification) it shows the
 * first lines of orders in one currency and hands back the chosen one. The other lists the lines
 * of an issued invoice. The order browser holds two handles on the same order file: the list reads
 * through one, and FormatLine looks up cumulating orders through the other. Each entry sets the
 * browser's index, key prefix and empty-list text after Init succeeds and before Execute, then
 * calls Done.
 */
#include "invoices/InvoiceViews.h"

#include <QTimer>

#include "base/Cp1250.h"
#include "base/DocIdent.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "base/Vat.h"
#include "invoices/ListBuffers.h"
#include "ui/ModalRun.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {
namespace {

// Three trailing blanks pad this to 18 characters, the width SentText gives a send date, so the
// columns after the send column line up either way.
constexpr std::string_view kNotSent = "DOSUD NEODESLÁN   "_w;
constexpr std::string_view kOrdersCaption = "tříděno dle čísla příkazu a řádku"_w;

// The order number of an order identification: its characters 11 to 15.
Str OrderNumber(std::string_view orderIdent) {
  // Identifications of 10 characters or fewer give five blanks; a tail shorter than 5 is padded,
  // e.g. a 13-character identification ending "123" gives "123  ".
  return PadRight(orderIdent.size() > 10 ? orderIdent.substr(10, 5) : std::string_view(), 5);
}

// A line counts as cumulated as soon as CISLO_BPU_KUMULACE holds anything but blanks.
bool Cumulated(const TPaymentOrderRec& line) { return !TrimStr(line.CISLO_BPU_KUMULACE).empty(); }

// The currency code as shown: trimmed and padded to 3, the domestic code for
// an empty one.
Str ShownCurrency(std::string_view code) {
  const Str trimmed = TrimStr(code);
  // For example, "EUR " gives "EUR", and an all-blank code gives the national code padded to 3.
  return PadRight(trimmed.empty() ? NationalCurrencyCode.view() : trimmed.view(), 3);
}

bool ForeignCurrency(std::string_view code) {
  const Str trimmed = TrimStr(code);
  // An empty code counts as domestic, matching ShownCurrency. The national code is trimmed too, so
  // padding on either side never makes an order foreign.
  return !trimmed.empty() && trimmed != TrimStr(NationalCurrencyCode).view();
}

// Where an order stands with the bank: the send date, or not yet sent.
Str SentText(const TPaymentOrderRec& first) {
  // A non-zero IMPORT_BANKA means the order went to the bank; its date is padded to the same 18
  // characters as kNotSent.
  return first.IMPORT_BANKA != 0 ? PadRight(first.DATUM_BANKA, 18) : Str(kNotSent);
}

// A cumulated line shows the send state of the order it went into, or "NEEXISTUJE" (20 wide) when
// that order's first line could not be read. The paid marker "<" follows for PLATBA_PROVEDENA 1.
// In pick mode it takes one character; in view mode it takes two.
Str SendColumn(const TPaymentOrderRec& line, const TPaymentOrderRec* cumulatingFirst, bool pickMode) {
  Str column;
  if (Cumulated(line))
    column = cumulatingFirst ? SentText(*cumulatingFirst) : PadRight("NEEXISTUJE", 20);
  else
    column = SentText(line);
  if (pickMode)
    column += line.PLATBA_PROVEDENA == 1 ? "<" : " ";
  else
    column += line.PLATBA_PROVEDENA == 1 ? "< " : "  ";
  return column;
}

Str AmountText(double amount) { return FormatAmount(14, 2, amount); }

// The bank code is written as a 4-character field after the slash (WordToStrZ).
Str AccountText(const TPaymentOrderRec& line) { return line.BS_ODB + "/" + WordToStrZ(line.KOD_BANKY_ODB, 4); }

// The first line of the order that a cumulated line went into, read by key 1.
bool FindCumulatingOrder(tSoubor& orders, const TPaymentOrderRec& line, TPaymentOrderRec& first) {
  const Str key = OrderNumber(line.CISLO_BPU_KUMULACE) + "00001";
  std::int32_t recNo = 0;
  return orders.FindKey(1, recNo, key) && orders.GetRec(recNo, &first);
}

Str DisplayIdent(std::string_view ident) { return FormatDocIdentByMask(ident, "*"); }

}  // namespace

// ---------------------------------------------------------------------------
// Row texts

Str PaymentOrderListLine(const TPaymentOrderRec& line, const TPaymentOrderRec* cumulatingFirst, bool pickMode) {
  // A cumulated line is laid out differently in both modes, so this is worked out once.
  const bool cumulated = Cumulated(line);
  Str text = " ";
  if (pickMode) {
    // The heading puts the bank one column after the date.
    text += OrderNumber(line.CISLO_BPU) + " " + PadRight(line.DATUM_VYSTAVENI, 10) + " " +
            PadRight(line.NAZ_BANKY_ODB, 18) + " " + PadRight(AccountText(line), 23) + " ";
    // A cumulated line shows a pointer to the cumulating order instead of the send column plus its
    // 25 trailing blanks.
    if (cumulated)
      text += "detail kumulované platby příkazem: "_w + OrderNumber(line.CISLO_BPU_KUMULACE);
    else
      text += SendColumn(line, cumulatingFirst, true) + Spaces(25);
    return text;
  }
  if (cumulated)
    text += OrderNumber(line.CISLO_BPU_KUMULACE) + "* " + LongToStr(1, 5);
  else
    text += OrderNumber(line.CISLO_BPU) + "  " + LongToStr(line.RADEK_BPU, 5);
  // The domestic amount always carries the national code. The account here is BS_ODB padded to 18,
  // then "/" and the 4-character bank code, i.e. the 23 characters that pick mode takes from
  // AccountText.
  text += " " + PadRight(line.DATUM_VYSTAVENI, 10) + " " + AmountText(line.UHRADA) + " " + NationalCurrencyCode + " " +
          PadRight(line.NAZ_BANKY_ODB, 18) + " " + PadRight(line.BS_ODB, 18) + "/" + WordToStrZ(line.KOD_BANKY_ODB, 4) +
          " " + SendColumn(line, cumulatingFirst, false);
  // Only a foreign MENA fills the currency column; otherwise 19 blanks keep the detail column in
  // place.
  if (ForeignCurrency(line.MENA))
    text += AmountText(line.UHRADA_CIZI_MENA) + " " + line.MENA + " ";
  else
    text += Spaces(19);
  // When not cumulated, 24 blanks hold the width of the detail column so every row ends at the
  // same place.
  if (cumulated)
    text += "detail: " + OrderNumber(line.CISLO_BPU) + " ř."_w + LongToStr(line.RADEK_BPU, 0) + " ";
  else
    text += Spaces(24);
  return text;
}

Str PaymentOrderListHeading(bool pickMode) {
  if (pickMode) return Str(" Příkaz ze dne    do banky           na vrub účtu            Odeslán do banky  P"_w);
  // Each label is padded to the width of the field it stands over. The three blanks mark the
  // currency-code column after the amount.
  return " " + PadRight("Příkaz"_w, 6) + " " + PadRight("řádek"_w, 5) + " " + PadLeft("ze dne", 10) + " " +
         PadLeft("Úhrada"_w, 14) + " " + "   " + " " + PadRight("Bankovní ústav"_w, 18) + " " + PadRight("Účet"_w, 23) +
         " " + PadRight("Odesláno"_w, 18) + " " + PadLeft("Úhrada cizí měnou"_w, 18) + " ";
}

Str IssuedInvoiceLineListLine(const TIssuedInvoiceLineRec& line) {
  Str rate;
  // Band 0 shows "NED" and band 5 shows "PDP" instead of a rate; every other band shows its rate
  // with "%".
  switch (line.PasmoDPH) {
    case 0: rate = "NED "; break;
    case 5: rate = "PDP "; break;
    default:
      rate = RealToStrShort(line.Sazba) + "% ";
      // A short rate is padded on the left to 4 characters, e.g. "5% " becomes " 5% "; longer
      // texts are left as they are.
      if (rate.size() < 4) rate = Spaces(4 - static_cast<int>(rate.size())) + rate;
      break;
  }
  // A band beyond the short-name table gets 9 blanks, the width the heading gives "Pásmo".
  const std::string_view band =
      line.PasmoDPH < VatBandShortNames.size() ? VatBandShortNames[line.PasmoDPH] : std::string_view("         ");
  return LongToStr(line.Radek, 5) + "." + " " + PadRight(line.TextRadku, 50) + " " + AmountText(line.CenaSDani) + " " +
         ShownCurrency(line.NazevMeny) + " " + AmountText(line.CenaBezDane) + " " + AmountText(line.Dan) + " " + band +
         " " + rate + " " + WordToStrZ(line.TypDPH, 3) + " " + Spaces(20);
}

// The labels stand over their columns: amounts right-aligned over the 14
// characters of an amount, the currency code's column left free.
Str IssuedInvoiceLineListHeading() {
  return Str("Řádek "_w) + " " + PadRight("Text", 50) + " " + PadLeft("Částka s DPH"_w, 14) + " " + "   " + " " +
         PadLeft("Částka bez DPH"_w, 14) + " " + PadLeft("Částka DPH"_w, 14) + " " + PadRight("Pásmo"_w, 9) + " " +
         "DPH% ";
}

// ---------------------------------------------------------------------------
// The payment-order list

tRolovaniBPUjedneFD::tRolovaniBPUjedneFD(std::string_view ident, std::string_view currency, QWidget* parent)
    : TBrowser(parent), InvoiceIdent(ident), CurrencyFilter(currency) {}

tRolovaniBPUjedneFD::~tRolovaniBPUjedneFD() = default;

bool tRolovaniBPUjedneFD::OpenInvoiceFiles() {
  // Both handles are opened on the same order file. If either fails, both are released, so the
  // browser never runs half open and DataFile stays unset.
  orders_ = std::make_unique<tFileLBPU>();
  lookup_ = std::make_unique<tFileLBPU>();
  if (!orders_->Init(2, 2) || !lookup_->Init(2, 2)) {
    orders_.reset();
    lookup_.reset();
    ShowErrorMessage("Soubor příkazů k úhradě faktur nelze otevřít, práce končí."_w);
    return false;
  }
  // The list reads through orders_. lookup_ is not exposed, so reading cumulating orders never
  // moves the list's position.
  DataFile = orders_.get();
  return true;
}

bool tRolovaniBPUjedneFD::SetLength_BufferOfRecord_BufferOfHash() { return SizeListBuffers(*this, BufferOfRecord); }

void tRolovaniBPUjedneFD::CloseFile() {
  // DataFile is cleared before the handles it points into are destroyed.
  DataFile = nullptr;
  orders_.reset();
  lookup_.reset();
}

bool tRolovaniBPUjedneFD::AcceptRecord() {
  // The record is read into CurrentRecord on every call; a failed read rejects the record.
  RecordRead = DataFile->GetRec(CurrentRecNo, &CurrentRecord);
  if (!RecordRead) return false;
  if (PickMode())
    return CurrentRecord.RADEK_BPU == 1 &&
           (CurrencyFilter == "???" || TrimStr(CurrentRecord.MENA) == TrimStr(CurrencyFilter).view());
  const Str ident = PadRight(InvoiceIdent, 15);
  // On index 2 the key starts with the 15-character invoice identification, so the key alone
  // decides. Other indexes compare the record's IDENTIFIKACE_FA padded to 15.
  if (CurrentIndex == 2) return CurrentKey.view().substr(0, 15) == ident.view();
  return PadRight(CurrentRecord.IDENTIFIKACE_FA.view().substr(0, 15), 15) == ident.view();
}

void tRolovaniBPUjedneFD::IndexCaption(Str& caption) { caption = kOrdersCaption; }

void tRolovaniBPUjedneFD::LoadRow(int n) { LoadListRecord(*this, BufferOfRecord, n); }

void tRolovaniBPUjedneFD::CopyRow(int from, int to) { CopyListRow(*this, BufferOfRecord, from, to); }

void tRolovaniBPUjedneFD::FormatLine(int row, Str& line) {
  // `row` indexes BufferOfRecord directly; the buffer is sized by SizeListBuffers.
  const TPaymentOrderRec& rec = BufferOfRecord[static_cast<std::size_t>(row)];
  TPaymentOrderRec first{};
  // The lookup runs only for cumulated lines and only while lookup_ is open; otherwise `found`
  // stays false and the row shows "NEEXISTUJE".
  const bool found = Cumulated(rec) && lookup_ && FindCumulatingOrder(*lookup_, rec, first);
  line = PaymentOrderListLine(rec, found ? &first : nullptr, PickMode());
  // A line cumulated into an order that is gone ends the list once it shows.
  if (Cumulated(rec) && !found && !PickMode() && !closeQueued_) {
    closeQueued_ = true;
    CloseOnceShown();
  }
}

void tRolovaniBPUjedneFD::CloseOnceShown() {
  // The zero-delay timer keeps re-posting itself until the window is visible, then ends the dialog
  // with mrBack. This means a close requested while rows are formatted before the window shows is
  // not lost.
  QTimer::singleShot(0, this, [this] {
    if (isVisible())
      done(mrBack);
    else
      CloseOnceShown();
  });
}

void tRolovaniBPUjedneFD::KeyOfRow(int row, Str& key) {
  // The key is built for the current index from the buffered record of the row. Without an open
  // file the key is empty.
  key = DataFile ? DataFile->BuildKey(static_cast<std::int16_t>(CurrentIndex),
                                      &BufferOfRecord[static_cast<std::size_t>(row)])
                 : Str();
}

void tRolovaniBPUjedneFD::ZpracujRadek(int row, Str& key, std::int32_t& recNo) {
  // View mode keeps the browser's own handling of a chosen row.
  if (!PickMode()) {
    TBrowser::ZpracujRadek(row, key, recNo);
    return;
  }
  key.clear();  // the row is chosen
  // BufferOfHash holds the record number of the same row. The copied record and Chosen are what
  // PickPaymentOrder reads after Execute.
  recNo = BufferOfHash[static_cast<std::size_t>(row)];
  ChosenRecord = BufferOfRecord[static_cast<std::size_t>(row)];
  Chosen = true;
}

// ---------------------------------------------------------------------------
// The invoice-line list

tRolovaniFR::tRolovaniFR(std::string_view ident, QWidget* parent)
    : tInvoiceLinesOf(ident, "Soubor řádky faktur vydaných nelze otevřít, práce končí. ^C"_w,
                      IssuedInvoiceLineListLine, parent) {}

tRolovaniFR::~tRolovaniFR() = default;

// ---------------------------------------------------------------------------
// Entries

void ShowInvoicePaymentOrders(std::string_view ident, double amount) {
  const Str shown = DisplayIdent(ident);
  // An amount that is zero to 2 decimals is left out of both the caption and the empty-list text.
  const bool withAmount = !SameReal(2, amount, 0);
  const Str amountText = TrimLeftStr(FormatAmount(14, 2, amount)) + " " + NationalCurrencyCode;
  Str caption = "Prohlížení vystavených příkazů k úhradě faktury "_w + shown;
  if (withAmount) caption += " (" + amountText + ")";
  // The identification is padded to 15 characters, the width AcceptRecord and the key prefix
  // compare against.
  tRolovaniBPUjedneFD list(PadRight(ident, 15), "???", MainForm());
  if (!list.Init(80, 0, caption, PaymentOrderListHeading(false), "", 0)) return;
  // Index 2 with this key prefix limits the walk to the orders of this invoice; it must be set
  // after Init and before Execute.
  list.CurrentIndex = 2;
  list.KeyPrefixIndex = 2;
  list.KeyPrefix = PadRight(ident, 15);
  // The "\r\r" in the amount note below starts it two lines lower in the message.
  Str empty = "Na fakturu "_w + shown + " nebyl v roce " + FiscalYearDirName + " vystaven žádný příkaz k úhradě."_w;
  if (withAmount) empty += "\r\rNa faktuře jsou evidovány příkazy k úhradě na "_w + amountText + ".";
  list.EmptyListText = empty;
  list.Execute();
  // Done runs whether Execute ended by choice, Esc or the queued close.
  list.Done();
}

bool PickPaymentOrder(std::string_view currency, TPaymentOrderRec& order) {
  // An empty identification puts the browser into pick mode; `currency` becomes its filter.
  tRolovaniBPUjedneFD list("", currency, MainForm());
  if (!list.Init(80, 0, "Vyberte PŘÍKAZ K ÚHRADĚ k dalšímu zpracování"_w, PaymentOrderListHeading(true), "B", 0))
    return false;
  list.CurrentIndex = 1;
  list.EmptyListText = "Dosud nebyl vystaven žádný příkaz k úhradě."_w;
  // Execute must end with mrOk and a row must actually have been chosen. Otherwise `order` is left
  // untouched.
  const bool chosen = list.Execute() == mrOk && list.Chosen;
  list.Done();
  if (chosen) order = list.ChosenRecord;
  return chosen;
}

void ShowIssuedInvoiceLines(std::string_view ident) {
  tRolovaniFR list(PadRight(ident, 15), MainForm());
  // The caption shows the identification formatted by DisplayIdent, the same form
  // ShowInvoicePaymentOrders uses.
  if (!list.Init(80, 0, "Prohlížení obsahu řádků faktury "_w + DisplayIdent(ident), IssuedInvoiceLineListHeading(), "",
                 0))
    return;
  list.RunFrom(ident);
}

}  // namespace qir
