// Bulk payment of invoices: the amount of the current off-balance line in a
// currency split among the marked invoices of one currency; each share
// becomes an ordinary payment line with its off-balance evidence.
#include "documents/BulkInvoicePayment.h"

#include <memory>
#include <string>
#include <vector>

#include "base/AcctValues.h"
#include "base/DocIdent.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "codelists/a_FiMena.h"
#include "documents/AcctRow.h"
#include "documents/InvoicePaymentLines.h"
#include "documents/U_Radky.h"
#include "documents/U_Zahlav.h"
#include "invoices/BulkPaymentSplit.h"
#include "invoices/InvoiceFiles.h"
#include "invoices/IssuedInvoices.h"
#include "invoices/IssuedInvoicesToPay.h"
#include "invoices/ReceivedInvoices.h"
#include "invoices/ReceivedInvoicesToPay.h"
#include "records/InvoiceBookRecords.h"
#include "records/InvoiceRecords.h"
#include "shell/InstallFiles.h"
#include "ui/SelectionFile.h"

namespace qir {

namespace {

// The marks of the chooser (multiple choice, unpaid invoices by variable
// symbol, any currency, no partner and no document left out); the chooser
// and its selection are released whatever happens.
bool ChooseInvoices(TAcctDocLines& l, bool issued, std::vector<str15>& chosen) {
  // The chooser hands back `selection`. Its marks are read only when it reports a pick and
  // actually left a selection. The chooser's own selection is released whether or not anything was
  // picked.
  TSelectionFile* selection = nullptr;
  std::uint8_t sortOrder = 0;
  if (issued) {
    std::unique_ptr<tSelekceFV_Uhrada> selector;
    const bool picked =
        SelectIssuedInvoicesToPay("", l.IssuedHeaders.get(), l.IssuedPayments.get(), sortOrder, 0, selector,
                                  selection, true, false, 0, "***", "");
    if (picked && selection) ReadMarkedIssuedInvoices(*selection, l.IssuedHeaders.get(), chosen);
    if (selector) selector->ReleaseSelection();
    return picked;
  }
  // The received side's chooser also returns a single choice in `single`. Only the marked invoices
  // in `selection` are used here.
  std::unique_ptr<TSelector> selector;
  str15 single;
  const bool picked =
      SelectReceivedInvoicesToPay("", false, l.ReceivedHeaders.get(), l.ReceivedPayments.get(), "", "***", 0,
                                  3, false, true, single, selection, selector, 0, sortOrder);
  if (picked && selection) ReadMarkedReceivedInvoices(*selection, l.ReceivedHeaders.get(), chosen);
  if (selector) selector->ReleaseSelection();
  return picked;
}

// Describes the issued side for the templates below. kMark goes into JeUhradou, kKind into
// DRUH_VSTUPU, and kEvidenceKind and kBankKind into the equivalent lines. The accessors hide the
// different field names of the two header records.
struct tIssued {
  using Header = TIssuedInvoiceHeaderRec;
  using Book = TIssuedInvoiceBookRecord;
  static constexpr bool kIssued = true;
  static constexpr std::uint8_t kMark = 1, kKind = 1, kEvidenceKind = 12, kBankKind = 14;
  static bool Read(TAcctDocLines& l, std::string_view ident, Header& h) {
    return ReadIssuedInvoiceHeader(ident, l.IssuedHeaders.get(), h);
  }
  static bool ReadBook(const Header& h, Book& b) { return ReadIssuedInvoiceBook(h.KnihaVF, b); }
  static std::string_view Currency(const Header& h) { return h.NazevMeny.view(); }
  static double Units(const Header& h) { return h.MnozstviKurzu; }
  static double Total(const Header& h) { return h.CastkaCelkem; }
  static std::string_view Partner(const Header& h) { return h.ODB1a.view(); }
};

struct tReceived {
  using Header = TReceivedInvoiceHeaderRec;
  using Book = TReceivedInvoiceBookRecord;
  static constexpr bool kIssued = false;
  static constexpr std::uint8_t kMark = 4, kKind = 3, kEvidenceKind = 13, kBankKind = 15;
  static bool Read(TAcctDocLines& l, std::string_view ident, Header& h) {
    return ReadReceivedInvoiceHeader(ident, l.ReceivedHeaders.get(), h);
  }
  // The received book is looked up by the header's KFD, with no file passed in.
  static bool ReadBook(const Header& h, Book& b) { return ReadReceivedInvoiceBook(nullptr, h.KFD, b); }
  static std::string_view Currency(const Header& h) { return h.NAZEV_MENY.view(); }
  static double Units(const Header& h) { return h.MNOZSTVI_KURZU; }
  static double Total(const Header& h) { return h.CASTKA_CELKEM; }
  static std::string_view Partner(const Header& h) { return h.NAZ_FIRM_DOD[0].view(); }
};

// The chosen invoices into the split: all in one foreign currency, each
// proposed with what it owes in it. False (the error shown) otherwise.
template <class Side>
bool LoadInvoices(TAcctDocLines& l, const std::vector<str15>& chosen, tBulkPaymentSplit& s) {
  // Invoices whose headers can't be read are skipped without a message. The first readable invoice
  // sets the currency for all the others. Shares and Rows grow together, so one index serves both.
  for (const str15& ident : chosen) {
    typename Side::Header h{};
    if (!Side::Read(l, ident.view(), h)) continue;
    const std::string_view currency = TrimView(Side::Currency(h));
    if (!IsForeignCurrency(currency)) {
      ShowErrorMessage(
          "Funkce hromadné úhrady vyžaduje výběr faktur vystavených v jedné cizí měně. Úhrada faktur "
          "vystavených v národní měně je v tomto režimu nepřípustná."_w);
      return false;
    }
    // Units of 0 are read as 1, so a rate per unit is never divided by zero. For example,
    // MnozstviKurzu 0 gives 1, and 100 stays 100.
    if (s.Count() == 0) {
      s.InvoiceCurrency = currency;
      s.InvoiceUnits = SameReal(0, Side::Units(h), 0) ? 1 : Side::Units(h);
    } else if (!SameCurrencyCode(currency, s.InvoiceCurrency.view())) {
      ShowErrorMessage("Funkce hromadné úhrady vyžaduje výběr faktur vystavených v jedné cizí měně."_w);
      return false;
    }
    // Each share carries the off-balance account its evidence is posted to. The share starts with
    // the whole unpaid foreign amount, and the user edits it later.
    const tEvidenceAccount account = PaymentEvidenceAccount(l, h, currency);
    s.Shares.push_back({ident, h.NEZAPLACENO_CIZI_MENA, account.Su, account.Ae, account.CostCentre});
    s.Rows.push_back({h.VAR_SYM, Str(Side::Partner(h)), h.NEZAPLACENO_CIZI_MENA, Side::Total(h)});
  }
  // The result is also false, with no message, when none of the chosen headers could be read.
  return s.Count() > 0;
}

// The entry of the document's currency table the invoice currency goes to:
// the one holding it, else the first free one; null when all hold others.
tPaymentCurrency* CurrencyEntry(TAcctDocLines& l, std::string_view currency) {
  // An entry with an empty code is never taken as the holder, only as a free slot. The holder wins
  // even when a free slot comes before it. For example, with [empty, EUR] and EUR asked for, the
  // second entry is returned.
  tPaymentCurrency* free = nullptr;
  for (auto& e : l.PaymentCurrencies.Entries) {
    if (SameCurrencyCode(e.Mena.view(), currency) && !TrimView(e.Mena.view()).empty()) return &e;
    if (!free && TrimView(e.Mena.view()).empty()) free = &e;
  }
  return free;
}

// An invoice whose header is gone since it was marked: its share is not
// written, and the user is told which one.
std::string VanishedInvoiceMessage(const tUhrady& e, const tBulkInvoiceRow& row, std::string_view currency) {
  // The amount is shown with 2 decimals next to the normalised currency code.
  return JoinText("Faktura "_w, FormatDocIdentByMask(e.Identifikace.view(), "*").view(), " (VS ",
                  TrimStr(row.VarSym).view(), ") již není v evidenci faktur."_w, "\r\rJejí dílčí úhrada "_w,
                  TrimStr(FormatAmount(14, 2, e.Castka)).view(), " ", NormalizeCurrencyCode(currency).view(),
                  " nebude zapsána, ostatní úhrady budou zapsány."_w);
}

// Writes one payment line per share and returns true when at least one line was written. A failed
// store of the current line stops all the remaining shares. A missing header or a failed advance
// VAT edit skips only that share.
template <class Side>
bool WritePayments(TAcctDocLines& l, TAcctDocHeader& header, const tBulkPaymentSplit& s, std::uint16_t month,
                   std::uint16_t year) {
  bool written = false;
  const bool same = s.SameCurrency();
  for (std::size_t i = 1; i <= s.Count(); ++i) {
    const tUhrady& e = s.Shares[i];
    // Shares that are zero at 2 decimals are skipped. For example, 0.004 writes nothing.
    if (SameReal(2, e.Castka, 0)) continue;
    typename Side::Header h{};
    if (!Side::Read(l, e.Identifikace.view(), h)) {
      ShowInfoMessage(VanishedInvoiceMessage(e, s.Rows[i], s.InvoiceCurrency.view()));
      continue;
    }
    typename Side::Book book{};
    const bool bookFound = Side::ReadBook(h, book);

    if (!StoreAndClearCurrentLine(l)) break;
    auto& r = l.Line.UR_;
    r.KLICVSTUPU = e.Identifikace.view();
    l.Line.UhradaFa = e.Castka;
    l.Line.MenaFa = s.InvoiceCurrency;
    r.RADEK = l.CurrentLine;
    if constexpr (Side::kIssued) l.Line.FormaUhradyFa = h.FORM_UHR;
    l.Line.JeUhradou = Side::kMark;
    r.DRUH_VSTUPU = Side::kKind;
    // Converts the share into the home amount for the debit or credit side. For an issued advance
    // invoice of a VAT payer, this amount goes to EditPaymentAdvanceVat, so it can differ by the
    // time it is written.
    double home = s.ShareHome(e.Castka);
    if constexpr (Side::kIssued) {
      if (h.TYP == 2 && DataInstallRecord.PlatceDPH && !SameReal(2, home, 0) &&
          !EditPaymentAdvanceVat(l, h, book, false, e.Castka, header.Rec.DATUM.view(), month, year, home)) {
        ShowInfoMessage(JoinText("K úhradě zálohové faktury "_w, TrimStr(h.VAR_SYM).view(),
                                 " nebyly korektně definovány daňové údaje. \r\rÚhrada nebude zapsána !"_w));
        // The line was already stored and cleared, so clearing it drops this share and leaves the
        // other lines in place.
        l.ClearLine(l.CurrentLine);
        continue;
      }
    }
    (Side::kIssued ? r.DAL : r.MA_DATI) = home;
    SetPaymentLineAccount(l, h, bookFound ? &book : nullptr);
    WriteLineAtCursor(l);
    written = true;
    // Kept before any equivalent line moves the cursor, so the bank line can be generated from the
    // payment line.
    const std::int32_t paymentLine = l.CurrentLine;

    // With a single currency, the evidence line is generated right away. Otherwise it is deferred
    // with the split's implied rate, the foreign share and its home amount.
    if (same)
      l.GenerateEquivalentLine(e.SU, e.AE, true, e.Identifikace.view(), Side::kEvidenceKind);
    else
      KeepDeferredPaymentEvidence(h, {e.SU, e.AE, e.Stredisko}, s.ImpliedRate(), e.Castka, home);
    // The bank pair is generated from the payment line. If that fails, the cursor goes back to the
    // last line written, so the next share follows it.
    if (s.BankSu != 0) {
      const std::int32_t last = l.CurrentLine;
      ReturnToPaymentLine(l, paymentLine);
      if (!l.GenerateEquivalentLine(s.BankSu, s.BankAe, false, e.Identifikace.view(), Side::kBankKind))
        ReturnToPaymentLine(l, last);
    }
  }
  return written;
}

// The steps run in this order: load and check the invoices, propose the bank pair and document
// kind, let the user edit the split, then write. The currency table and the source line are
// changed only after the edit has been confirmed.
template <class Side>
bool Run(TAcctDocLines& l, TAcctDocHeader& header, tBulkPaymentSplit& s, const std::vector<str15>& chosen,
         std::uint16_t month, std::uint16_t year, bool variant) {
  if (!LoadInvoices<Side>(l, chosen, s)) return false;

  // The bank's off-balance pair and the document kind of the evidence.
  const TOwnAddressRecord& own = header.OwnAddress;
  // The bank pair is offered whenever the own address has a foreign currency and a bank account.
  // Its account is filled in only when the own address asks for the 221 off-balance line.
  if (!header.NoOwnAddress() && IsForeignCurrency(TrimView(own.MENA.view())) && own.SE_UCTU_BANKA != 0) {
    s.BankPairOffered = true;
    if (own.GENERUJ_PODROZVAHU_221) {
      s.BankSu = own.SE_UCTU_BANKA;
      s.BankAe = own.AE_UCTU_BANKA;
    }
  }
  // The own address gives the default kind. An entry that already holds this currency overrides
  // it.
  s.DocumentKind = header.NoOwnAddress() ? 0 : own.DRUH_DOK_PODROZVAHY_UHRAD;
  if (const tPaymentCurrency* e = CurrencyEntry(l, s.InvoiceCurrency.view());
      e && !TrimView(e->Mena.view()).empty())
    s.DocumentKind = e->DruhDokladu;

  if (!EditBulkPaymentSplit(s)) return false;

  // The evidence in another currency needs its rate in the document's table:
  // with all 16 entries taken by others nothing is written.
  tPaymentCurrency* entry = nullptr;
  if (!s.SameCurrency()) {
    entry = CurrencyEntry(l, s.InvoiceCurrency.view());
    if (!entry) {
      ShowErrorMessage(CurrencyLimitMessage(NormalizeCurrencyCode(s.InvoiceCurrency.view()).view()));
      return false;
    }
  }
  // For Ctrl F the source off-balance line is cleared, and its row is redrawn, before the payments
  // are written.
  if (variant) {
    l.ClearLine(l.CurrentLine);
    if (tRadekUD* row = l.AcctRow(l.CurrentRow)) row->ShowRecord(false);
    l.RecalcTotals();
  }
  // The rate, units and kind go into the table entry before any payment line is written.
  if (entry) {
    entry->Mena = s.InvoiceCurrency;
    entry->Kurz = s.ImpliedRate();
    entry->Mnozstvi = s.InvoiceUnits;
    entry->DruhDokladu = s.DocumentKind;
  }
  return WritePayments<Side>(l, header, s, month, year);
}

}  // namespace

// Loads the current line and checks it. The checked line's currency, rate, units and amount become
// the split's totals. The invoices are chosen, and the side is run. The rows, totals and current
// line are refreshed whatever the outcome.
bool BulkInvoicePayment(TAcctDocLines& l, TAcctDocHeader& header, std::uint16_t month, std::uint16_t year,
                        bool variant) {
  l.LoadLine(l.CurrentLine);
  l.LoadLineAccount();
  const tEditUR source = l.Line;
  const std::string_view lineCurrency = TrimView(source.ROZ_.MENA.view());
  if (TotalsGroupOf(source) != tTotalsGroup::OffBalanceForeign || !IsForeignCurrency(lineCurrency)) {
    ShowInfoMessage(
        "Hromadná platba faktur je přípustná pouze na řádku - podrozvahové evidenci cizí měny."_w);
    return false;
  }
  tBulkPaymentSplit s;
  s.LineCurrency = lineCurrency;
  s.LineRate = source.UR_.KURZ;
  s.LineUnits = source.UR_.MNOZSTVI;
  // The debit is used unless it is zero. For example, MD 0 and DAL 500 give a total of 500.
  s.Total = SameReal(2, source.UR_.MA_DATI, 0) ? source.UR_.DAL : source.UR_.MA_DATI;
  // For Ctrl F a credit means issued invoices. For Ctrl R a debit does.
  s.Issued = variant ? !SameReal(2, source.UR_.DAL, 0) : !SameReal(2, source.UR_.MA_DATI, 0);
  if (SameReal(2, s.Total, 0)) {
    ShowInfoMessage(
        "Pro hromadnou platbu faktur musíte definovat výši celkové úhrady \x0e(zápisem MD nebo DAL)."_w);
    return false;
  }

  std::vector<str15> chosen;
  // A chooser set in PaymentWindows replaces the built-in one.
  const bool picked = l.PaymentWindows.Choose ? l.PaymentWindows.Choose(s.Issued, chosen)
                                              : ChooseInvoices(l, s.Issued, chosen);
  bool written = false;
  if (picked && !chosen.empty()) {
    if (chosen.size() >= kMaxBulkInvoices) {
      ShowInfoMessage("Hromadná úhrada je omezena maximálním počtem 255 dílčích faktur."_w);
      chosen.resize(kMaxBulkInvoices);
    }
    written = s.Issued ? Run<tIssued>(l, header, s, chosen, month, year, variant)
                       : Run<tReceived>(l, header, s, chosen, month, year, variant);
  }
  l.ShowAllRows();
  l.RecalcTotals();
  l.LoadLine(l.CurrentLine);
  return written;
}

}  // namespace qir
