/*
 * Confirms the payment of an invoice from an accounting or cash document, and shows two related
 * dialogs: an overpayment notice and a prompt for a hand-typed exchange-rate difference.
 * ConfirmInvoicePayment loads the caller's values into the tPaymentConfirmation held by the
 * private dialog tDialogUhrada. It lays out rows according to which of the document and invoice
 * carry a foreign currency, and writes the confirmed values back through its reference parameters.
 * Leaving an amount or the rate field, the recalculation button, the rate dialog and F2 all go
 * through Recalc. Recalc moves the controls into the data, runs Recalculate in the direction of
 * the field left and refreshes what is shown. ReadRateDifferenceRule decides from the
 * configuration whether a rate difference is shown and kept.
 */
#include "invoices/A_UhrFak.h"

#include <cmath>
#include <functional>
#include <string>

#include "base/AcctValues.h"
#include "base/Cp1250.h"
#include "base/DocIdent.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "codelists/a_FiDrDo.h"
#include "codelists/a_FiKurz.h"
#include "codelists/a_FiMena.h"
#include "codelists/a_FiRozv.h"
#include "shell/a_QirCfg.h"
#include "ui/Dialog.h"
#include "ui/DialogControls.h"
#include "ui/ModalRun.h"
#include "ui/PairFields.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"

#include <QEvent>
#include <QFont>

namespace qir {
namespace {

// Home() is what NormalizeCurrencyCode gives for an empty code, and CodeOf normalises the same
// way, so CodeOf("") equals Home() and an empty code shows as the home currency.
std::string Home() { return NormalizeCurrencyCode("").str(); }
std::string CodeOf(std::string_view currency) { return NormalizeCurrencyCode(currency).str(); }
std::string Amount(double x) { return FormatAmount(14, 2, x).str(); }

// "25,000000 CZK za 1 EUR".
std::string RateText(double rate, double units, std::string_view currency) {
  // The rate is written with a decimal comma at 6 decimals and the units with none, each trimmed
  // before joining.
  return JoinText(TrimStr(RealToStrComma(0, 6, rate)), " ", Home(), " za ", TrimStr(RealToStr(0, 0, units)),
                  " ", CodeOf(currency));
}

// Conversions at 2 decimals; a rate or units of 0 count as 1 (a home
// currency passed without a rate).
double ToHome(double amount, double units, double rate) {
  // A zero rate or zero units skip ConvertByRate entirely, so ToHome(123.456, 1, 0) returns just
  // the rounded 123.46.
  if (SameReal(6, rate, 0) || SameReal(0, units, 0)) return Rounded(2, amount);
  return Rounded(2, ConvertByRate(amount, units, rate));
}
double FromHome(double amount, double units, double rate) {
  if (SameReal(6, rate, 0) || SameReal(0, units, 0)) return Rounded(2, amount);
  return Rounded(2, ConvertByRateInv(amount, units, rate));
}

// A panel of the dialog showing `text` (its hint `hint`).
// Line breaks (#13) and tabs of the text are laid out here.
TPanelQIR* Panel(TDialogQIR& d, int col, int row, int cols, std::string_view text, std::string_view hint = {},
                 bool right = false, int rows = 1) {
  d.InsertPanel(col, row, cols, rows, hint);
  std::string shown;
  // Each '\r' becomes '\n' and each tab four spaces; every other character is copied unchanged.
  for (char c : text) {
    if (c == '\r')
      shown += '\n';
    else if (c == '\t')
      shown += "    ";
    else
      shown += c;
  }
  d.LastPanel->setText(QStr(shown));
  // right=true right-aligns (the amount panels use it); the text is vertically centred either way
  // with an indent of 4.
  d.LastPanel->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
  d.LastPanel->setIndent(4);
  return d.LastPanel;
}

// Runs an action when a panel is clicked.
class tClickFilter : public QObject {
 public:
  tClickFilter(QObject* parent, std::function<void()> action) : QObject(parent), action_(std::move(action)) {}
  // Only a mouse-button release runs the action, and that event is swallowed by returning true;
  // every other event goes on to the panel.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonRelease) return false;
    action_();
    return true;
  }

 private:
  std::function<void()> action_;
};

// A derived payment keeps what the user saw when it moves by at most 0,05.
void TakeUnlessClose(double& shown, double derived) {
  // The rounded gap must exceed 0,05 (plus a small tolerance). Shown 100,00 stays for derived
  // 100,04 or 100,05, but becomes 100,06 for derived 100,06, so conversion rounding does not
  // overwrite a typed amount.
  if (std::fabs(Rounded(2, derived - shown)) > 0.05 + 1e-9) shown = derived;
}

}  // namespace

tRateDifferenceRule ReadRateDifferenceRule(bool cashDocument) {
  // The cash key is read for cash documents, the accounting key otherwise, and the value is
  // trimmed before comparison.
  const Str value = TrimStr(ReadConfigValue(cashDocument ? "POKLADNA_UHRADA_FA_GENEROVANI_KURZ_ROZDILU"
                                                         : "UCTO_UHRADA_FA_GENEROVANI_KURZ_ROZDILU"));
  // The comparison is exact and case-sensitive: only "VZDY" and "KONEC" select a rule, and any
  // other value, empty included, gives None.
  if (value.view() == "VZDY") return tRateDifferenceRule::Always;
  if (value.view() == "KONEC") return tRateDifferenceRule::Closing;
  return tRateDifferenceRule::None;
}

bool tPaymentConfirmation::DocHasCurrency() const { return IsForeignCurrency(DocCurrency.view()); }
bool tPaymentConfirmation::InvoiceHasCurrency() const { return IsForeignCurrency(InvoiceCurrency.view()); }
// Codes are compared after normalising, so an empty code and the home code count as the same
// currency.
bool tPaymentConfirmation::SameCurrencies() const {
  return NormalizeCurrencyCode(DocCurrency.view()) == NormalizeCurrencyCode(InvoiceCurrency.view()).view();
}

void tPaymentConfirmation::Recalculate(tLeft left) {
  // Leaving the invoice-currency amount derives the payment rate and no amount: Home ×
  // InvoiceUnits / InCurrency at 6 decimals, e.g. 2500 × 1 / 100 = 25,000000. When SafeDivide
  // reports failure the rate becomes 0.
  if (left == tLeft::CurrencyAmount) {
    double rate = 0;
    if (!SafeDivide(6, rate, Home * InvoiceUnits, InCurrency)) rate = 0;
    PaymentRate = Rounded(6, rate);
  } else {
    // Otherwise Home is the pivot. Leaving the home amount derives the document amount from it,
    // and leaving the rate keeps Home. Any other direction (document amount or None) derives Home
    // from the document amount at the document rate. The invoice-currency amount is then derived
    // from Home at the payment rate.
    if (left == tLeft::HomeAmount)
      TakeUnlessClose(InDocCurrency, FromHome(Home, DocUnits, DocRate));
    else if (left != tLeft::Rate)
      Home = ToHome(InDocCurrency, DocUnits, DocRate);
    TakeUnlessClose(InCurrency, FromHome(Home, InvoiceUnits, PaymentRate));
  }
  // Without a shown difference, Difference keeps whatever value it had.
  if (!DifferenceShown) return;
  const bool same = SameCurrencies();
  // Equal currencies value the document amount at the document rate; different ones value the
  // invoice-currency amount at the payment rate and invoice units.
  const double a = same ? InDocCurrency : InCurrency;
  const double ownRate = same ? DocRate : PaymentRate;
  const double ownUnits = same ? DocUnits : InvoiceUnits;
  // While the payment still equals the amount proposed at opening, its invoice-rate home value is
  // the whole unpaid home balance (total at the invoice rate less PaidHome). A changed amount is
  // converted at the invoice rate itself. Difference is that value less the payment at its own
  // rate, e.g. 2500,00 − 2450,00 = 50,00.
  const double t = SameReal(2, a, InitialInCurrency)
                       ? Rounded(2, ToHome(InvoiceTotal, InvoiceUnits, InvoiceRate) - PaidHome)
                       : ToHome(a, InvoiceUnits, InvoiceRate);
  Difference = Rounded(2, t - ToHome(a, ownUnits, ownRate));
}

// ---------------------------------------------------------------------------
// tDialogUhrada

namespace {

// The payment dialog. v holds the values its fields edit, and the pairs and kind are what the
// off-balance fields edit. The control pointers stay null for rows the currency case did not
// build, and the code tests them before use.
class tDialogUhrada : public TDialogQIR {
 public:
  tPaymentConfirmation v;
  tRateDifferenceRule rule = tRateDifferenceRule::None;
  bool cash = false;
  bool homeEntry = false;
  bool offBalance = false;
  bool ratePanelClickable = false;
  std::string bankAccount;
  tAccountPair docPair, invoicePair;
  std::uint16_t kind = 0;

  TPrvek* docField = nullptr;
  TPrvek* homeField = nullptr;
  TPrvek* currencyField = nullptr;
  TPrvek* rateField = nullptr;
  TPrvek* kindField = nullptr;
  TPrvek* docSu = nullptr;
  TPrvek* invoiceSu = nullptr;
  TPanelQIR* homePanel = nullptr;
  TPanelQIR* currencyPanel = nullptr;
  TPanelQIR* docRatePanel = nullptr;
  TPanelQIR* differencePanel = nullptr;
  bool docPairShown = false, invoicePairShown = false, kindShown = false;

  using tLeft = tPaymentConfirmation::tLeft;
  // The direction of the last amount or rate left; the recalculation button, the rate dialog and
  // F2 outside those fields repeat it.
  tLeft lastLeft = tLeft::None;

  // Maps a control to the direction Recalculate needs; null or any control other than the four
  // editable values gives None.
  tLeft LeftOf(const QWidget* field) const {
    if (!field) return tLeft::None;
    if (field == docField) return tLeft::DocAmount;
    if (field == homeField) return tLeft::HomeAmount;
    if (field == currencyField) return tLeft::CurrencyAmount;
    if (field == rateField) return tLeft::Rate;
    return tLeft::None;
  }

  // Leaving an amount or the rate recalculates the payments.
  void FocusPassing(QWidget* from, QWidget* to) override {
    const tLeft left = LeftOf(from);
    // Leaving pairs, the kind field or buttons recalculates nothing and leaves lastLeft as it was.
    if (left == tLeft::None) return;
    lastLeft = left;
    Recalc(left);
  }

  void Recalc(tPaymentConfirmation::tLeft left) {
    // ControlsToData must come first so that Recalculate sees the typed values; Show then pushes
    // the derived values back into the fields and read-only panels.
    ControlsToData();
    v.Recalculate(left);
    Show();
  }

  void Show() {
    for (TPrvek* f : {docField, homeField, currencyField, rateField})
      if (f) f->Refresh();
    if (homePanel) homePanel->setText(QStr(Amount(v.Home)));
    if (currencyPanel) currencyPanel->setText(QStr(Amount(v.InCurrency)));
    if (differencePanel) differencePanel->setText(QStr(Amount(v.Difference)));
  }

  // The account of a pair must be kept in the pair's currency; otherwise the
  // message, and the picker limited to that currency.
  bool CheckAccount(tAccountPair& pair, std::string_view currency, tVetaRozvrh& record, TPrvek* field) {
    // The chart record of the pair is read into record, and its MENA must match the currency. On a
    // mismatch the picker limited to that currency may change the pair, which DataToControls shows
    // again. False is returned either way, so the user has to confirm again.
    GetAccount(pair.Su, pair.Ae, record);
    if (SameCurrencyCode(record.MENA.view(), currency)) return true;
    ShowInfoMessage(JoinText("Účet "_w, WordToStrZ(pair.Su, 3), " ", WordToStrZ(pair.Ae, 3),
                             " není v účetním rozvrhu nebo není určen k evidenci záznamů v "_w, currency,
                             " !\r\rDoplňte účetní rozvrh nebo změňte kontaci."_w));
    if (SelectAccountForCurrency(pair.Su, pair.Ae, currency, &record)) DataToControls();
    if (field) SetFocusControl(field);
    return false;
  }

  // The chart records of the two accounts start as the caller's and are re-read by ExecuteDone and
  // CheckAccount; ConfirmInvoicePayment returns one only when its pair was shown.
  tVetaRozvrh docAccount{}, invoiceAccount{};

  // Runs only from a click on the document rate panel, so that panel exists here. A cancelled rate
  // dialog changes nothing; an accepted one updates the document rate and units, the panel text
  // and the amounts derived in the last direction.
  void AskDocRate() {
    TExchangeRateRecord rate{};
    rate.DEVIZY = v.DocRate;
    rate.Mnozstvi = v.DocUnits;
    if (!AskExchangeRate(v.DocCurrency.view(), rate)) return;
    v.DocRate = rate.DEVIZY;
    v.DocUnits = rate.Mnozstvi;
    docRatePanel->setText(QStr(RateText(v.DocRate, v.DocUnits, v.DocCurrency.view())));
    Recalc(lastLeft);
  }

  bool ExecuteDone() override {
    // A cancel closes the dialog with no recalculation and no checks.
    if (LastModalResult != mrOk) return true;
    // F2 in a field takes its value as leaving it would.
    const tLeft left = LeftOf(EnteredControl());
    // The recalculation runs before the checks, so the values returned are those derived from the
    // last typed field.
    Recalc(left != tLeft::None ? left : lastLeft);
    if (docPairShown) {
      // The document pair is re-read every time but checked only when its account is not in the
      // document currency, a bank account was passed, the invoice has a currency and off-balance
      // evidence is on.
      GetAccount(docPair.Su, docPair.Ae, docAccount);
      const bool wrong = !SameCurrencyCode(docAccount.MENA.view(), v.DocCurrency.view()) &&
                         !bankAccount.empty() && v.InvoiceHasCurrency() && offBalance;
      if (wrong && !CheckAccount(docPair, v.DocCurrency.view(), docAccount, docSu)) return false;
    }
    // The invoice pair is checked whenever shown; each false return keeps the dialog open with the
    // focus on the faulty field.
    if (invoicePairShown && !CheckAccount(invoicePair, v.InvoiceCurrency.view(), invoiceAccount, invoiceSu))
      return false;
    if (kindShown) {
      TDocumentKindRecord record{};
      // A kind of 0 is refused without a lookup; any other kind must be found in the code list
      // under its signed value.
      if (kind == 0 || !GetDocumentKind(static_cast<std::int16_t>(kind), record)) {
        ShowInfoMessage(JoinText(
            "Druh dokladu "_w, WordToStrZ(kind, 4),
            " není v příslušném číselníku nebo je nulový !\r\rDoplňte číselník nebo volte jinak."_w));
        SetFocusControl(kindField);
        return false;
      }
    }
    return true;
  }
};

}  // namespace

bool ConfirmInvoicePayment(std::string_view variableSymbol, std::string_view partner, bool advanceInvoice,
                           bool nothingPaidInCurrency, bool cashDocument, bool issued, double& docRate,
                           double& docUnits, double invoiceRate, double invoiceUnits,
                           std::string_view docCurrency, std::string_view invoiceCurrency,
                           double invoiceTotal, double otherPaidInCurrency, double otherPaidHome,
                           bool homeEntry, std::string_view bankAccount, double& paymentInDocCurrency,
                           double& paymentHome, double& rateDifference, tVetaRozvrh& docAccount,
                           bool& foreignDocCurrency, double& paymentRate, double& paymentInCurrency,
                           tVetaRozvrh& invoiceAccount, std::uint16_t& documentKind, bool offBalanceEvidence,
                           std::uint8_t instalments) {
  // The dialog holds every value, and the reference parameters are written only after a confirmed
  // Execute, so a cancel leaves them all untouched.
  tDialogUhrada d;
  tPaymentConfirmation& v = d.v;
  v.DocRate = docRate;
  v.DocUnits = docUnits;
  v.InvoiceRate = invoiceRate;
  v.InvoiceUnits = invoiceUnits;
  // A payment rate of 0 at 6 decimals falls back to the invoice rate.
  v.PaymentRate = SameReal(6, paymentRate, 0) ? invoiceRate : paymentRate;
  v.InvoiceTotal = invoiceTotal;
  v.PaidHome = otherPaidHome;
  // Codes are cut to 3 characters and trimmed, so padded and unpadded codes compare equal.
  v.DocCurrency = TrimStr(docCurrency.substr(0, 3));
  v.InvoiceCurrency = TrimStr(invoiceCurrency.substr(0, 3));
  // With nothing paid in currency yet and no instalments, the whole invoice total is proposed;
  // otherwise the caller's payment is used. InitialInCurrency records this proposal for
  // Recalculate's difference.
  v.InCurrency = nothingPaidInCurrency && instalments == 0 ? invoiceTotal : paymentInCurrency;
  v.InitialInCurrency = v.InCurrency;
  v.Home = paymentHome;
  // With equal currencies the document amount is the invoice-currency amount itself; otherwise it
  // is derived from the caller's home amount at the document rate.
  v.InDocCurrency = v.SameCurrencies() ? v.InCurrency : FromHome(v.Home, v.DocUnits, v.DocRate);
  d.cash = cashDocument;
  d.homeEntry = homeEntry;
  d.offBalance = offBalanceEvidence;
  d.bankAccount = std::string(bankAccount);
  d.docPair = {docAccount.AE, docAccount.SE};
  d.invoicePair = {invoiceAccount.AE, invoiceAccount.SE};
  d.docAccount = docAccount;
  d.invoiceAccount = invoiceAccount;
  d.kind = documentKind;

  // Rates count as equal at 6 decimals with equal whole units; equal rates leave out the
  // invoice-currency payment row and the rate panels that follow.
  const bool ratesEqual = SameReal(6, v.DocRate, v.InvoiceRate) && SameReal(0, v.DocUnits, v.InvoiceUnits);
  const bool docHas = v.DocHasCurrency();
  const bool invHas = v.InvoiceHasCurrency();
  const bool same = v.SameCurrencies();

  std::string caption = JoinText(" Potvrďte výši úhrady faktury "_w, issued ? " vydané"_w : " došlé"_w);
  if (!bankAccount.empty()) caption += JoinText(" [ ", bankAccount, " ]");
  d.Setup(0, 0, 70, 15, caption, "");

  // Unpaid in invoice currency is the total less other payments; unpaid in home currency is the
  // total at the invoice rate less the other home payments.
  const double unpaidInCurrency = Rounded(2, invoiceTotal - otherPaidInCurrency);
  const double unpaidHome = Rounded(2, ToHome(invoiceTotal, invoiceUnits, invoiceRate) - otherPaidHome);
  // Value panels are right-aligned and text panels left. Labels and fields are given row + 1 where
  // the panels of the same line are given row, as with the variable symbol: label row 1, panel row
  // 0.
  auto value = [&d](int col, int row, int cols, const std::string& text) {
    Panel(d, col, row, cols, text, {}, true);
  };
  auto text = [&d](int col, int row, int cols, const std::string& s) { Panel(d, col, row, cols, s); };

  d.InsertLabel(2, 1, "Variabilní symbol "_w, "");
  text(20, 0, 16, std::string(variableSymbol));
  d.InsertLabel(2, 2, issued ? "Odběratel"_w : "Dodavatel"_w, "");
  text(20, 1, 32, std::string(partner));
  d.InsertLabel(2, 3, "Faktura celkem"_w, "");
  value(20, 2, 16, Amount(invoiceTotal));
  text(37, 2, 4, CodeOf(v.InvoiceCurrency.view()));
  d.InsertLabel(2, 4, "Neuhrazeno"_w, "");
  value(20, 3, 16, Amount(unpaidInCurrency));
  text(37, 3, 4, CodeOf(v.InvoiceCurrency.view()));
  Panel(d, 42, 3, 27, RateText(invoiceRate, invoiceUnits, v.InvoiceCurrency.view()),
        "kurz v němž byla vystavena faktura"_w);
  value(20, 4, 16, Amount(unpaidHome));
  text(37, 4, 4, Home());
  int row = 5;
  // When document amounts are typed and the currencies differ, the unpaid home amount is also
  // shown converted into the document currency.
  if (!homeEntry && !same) {
    value(20, row, 16, Amount(FromHome(unpaidHome, v.DocUnits, v.DocRate)));
    text(37, row, 4, CodeOf(v.DocCurrency.view()));
    ++row;
  }
  // The document rate panel sits on the last unpaid line, row − 1.
  if (docHas) {
    d.docRatePanel = Panel(d, 42, row - 1, 27, RateText(v.DocRate, v.DocUnits, v.DocCurrency.view()),
                           cashDocument ? "kurz v němž je vystavován pokladní doklad"_w
                                        : "kurz v němž je vystavován účetní doklad"_w);
    if (!cashDocument) {
      // The rate of an accounting document may be corrected here; the
      // caller gets the new one back.
      d.ratePanelClickable = true;
      d.docRatePanel->setCursor(Qt::PointingHandCursor);
      // The filter is parented to the panel, so it is deleted with it; the lambda captures the
      // dialog by reference, and the dialog lives until ConfirmInvoicePayment returns.
      d.docRatePanel->installEventFilter(new tClickFilter(d.docRatePanel, [&d] { d.AskDocRate(); }));
    }
  }

  // The payment rows.
  row = 6;
  d.InsertLabel(2, row + 1, cashDocument ? "Úhrada v hotovosti"_w : "Úhrada"_w, "");
  // The document amount is editable except when home entry is chosen and the currencies differ.
  if (!homeEntry || same) {
    d.InsertField(nullptr, nullptr, 20, row + 1, 14, 2, dtReal, "", &v.InDocCurrency, sizeof(double), "");
    d.docField = d.LastField;
    d.InsertLabel(36, row + 1, CodeOf(v.DocCurrency.view()), "");
  }
  ++row;
  // Home entry makes the home amount the editable value; otherwise a foreign document shows it
  // read-only, and Show refreshes it.
  if (homeEntry) {
    d.InsertField(nullptr, nullptr, 20, row + 1, 14, 2, dtReal, "", &v.Home, sizeof(double), "");
    d.homeField = d.LastField;
    d.InsertLabel(36, row + 1, Home(), "");
  } else if (docHas) {
    value(19, row, 16, Amount(v.Home));
    d.homePanel = d.LastPanel;
    text(37, row, 4, Home());
  }
  // The invoice-currency amount appears only for a foreign invoice whose rate differs from the
  // document's. It is read-only with equal currencies and editable otherwise, where leaving it
  // derives the payment rate.
  if (invHas && !ratesEqual) {
    ++row;
    const std::string hint(std::string("hodnota úhrady v měně a kurzu faktury"_w));
    if (same) {
      d.currencyPanel = Panel(d, 19, row, 16, Amount(v.InCurrency),
                              hint + std::string("\r-> pouze informativní údaj !"_w), true);
    } else {
      d.InsertField(nullptr, nullptr, 20, row + 1, 14, 2, dtReal, "", &v.InCurrency, sizeof(double), hint);
      d.currencyField = d.LastField;
    }
    text(37, row, 4, CodeOf(v.InvoiceCurrency.view()));
  }
  if (invHas && !same) {
    ++row;
    d.InsertField(nullptr, nullptr, 20, row + 1, 10, 6, dtReal, "", &v.PaymentRate, sizeof(double), "");
    d.rateField = d.LastField;
    const std::string invoiceCode = CodeOf(v.InvoiceCurrency.view());
    // The field's help picks a rate from the list and rescales it to the invoice units: 250,000000
    // for 100 units with invoice units 1 gives 2,500000. Listed units of 0 take the rate as it is.
    d.rateField->HelpRoutine = [invoiceCode, &v](void*, void*) {
      double rate = 0, units = 0;
      if (!PickExchangeRate("V" + invoiceCode, rate, units)) return false;
      v.PaymentRate = SameReal(0, units, 0) ? rate : Rounded(6, rate * v.InvoiceUnits / units);
      return true;
    };
    d.InsertLabel(32, row + 1,
                  JoinText(Home(), " za ", TrimStr(RealToStr(0, 0, invoiceUnits)), " ", invoiceCode), "");
  } else if (!ratesEqual && invHas) {
    Panel(d, 42, row, 27, RateText(invoiceRate, invoiceUnits, v.InvoiceCurrency.view()),
          "kurz v němž byla vystavena faktura"_w);
  }

  // The off-balance evidence.
  ++row;
  // The document pair needs a foreign document in a currency other than the invoice's, document
  // amounts typed and off-balance evidence. The invoice pair needs only a foreign invoice. The
  // kind field needs a foreign invoice in another currency and a kind other than 65535.
  d.docPairShown = docHas && !same && !homeEntry && offBalanceEvidence;
  d.invoicePairShown = invHas;
  d.kindShown = documentKind != 65535 && invHas && !same;
  if (d.docPairShown || d.invoicePairShown || d.kindShown) {
    d.InsertLabel(2, row + 1, "Podrozvahová evidence"_w, "");
    d.InsertLabel(2, row + 2, "SÚ / AE"_w, "");
  }
  // Builds an SÚ/AE pair whose help offers only accounts kept in the given currency; the returned
  // SU field is where CheckAccount puts the focus.
  auto pair = [&d](int col, int r, tAccountPair& p, std::string_view currency, const std::string& hint) {
    const std::string code(currency);
    InsertSUAE(d, nullptr, dtWord, col, r, "", &p.Su, "", hint, col + 4, r, "", &p.Ae, "", hint,
               [code](void* data, void*) {
                 auto& ap = *static_cast<tAccountPair*>(data);
                 return SelectAccountForCurrency(ap.Su, ap.Ae, code);
               });
    return d.SuField;
  };
  if (d.docPairShown)
    d.docSu =
        pair(24, row + 2, d.docPair, v.DocCurrency.view(),
             JoinText("účet pro podrozvahovou evidenci úhrady v měně dokladu [ "_w, v.DocCurrency, " ]"));
  if (d.invoicePairShown)
    d.invoiceSu =
        pair(36, row + 2, d.invoicePair, v.InvoiceCurrency.view(),
             JoinText("účet pro podrozvahovou evidenci úhrady v měně faktury [ "_w, v.InvoiceCurrency, " ]"));
  if (d.kindShown) {
    const std::string hint = JoinText(
        "druh dokladu v jehož číselné řadě bude vystaven účetní doklad \rnesoucí podrozvahu úhrady v "
        "měně fa tj. "_w,
        v.InvoiceCurrency);
    d.InsertLabel(46, row + 2, "-> Druh dokladu"_w, hint);
    d.InsertField(nullptr, nullptr, 63, row + 2, 4, 0, dtWord, "", &d.kind, sizeof(d.kind), hint);
    d.kindField = d.LastField;
    // The code-list help works on a signed kind, so the word is converted both ways and changed
    // only when a kind is picked.
    d.kindField->HelpRoutine = [](void* data, void*) {
      auto& k = *static_cast<std::uint16_t*>(data);
      std::int16_t kind = static_cast<std::int16_t>(k);
      if (!DocumentKindFieldHelp(kind)) return false;
      k = static_cast<std::uint16_t>(kind);
      return true;
    };
  }
  row += 2;

  // The rule of the exchange-rate difference.
  if (!advanceInvoice) d.rule = ReadRateDifferenceRule(cashDocument);
  // The difference row needs a rule and a foreign invoice, and Recalculate computes Difference
  // only then.
  v.DifferenceShown = d.rule != tRateDifferenceRule::None && invHas;
  if (v.DifferenceShown) {
    d.InsertLabel(2, row + 1, "Kurzový rozdíl"_w, "");
    value(19, row, 16, Amount(0));
    d.differencePanel = d.LastPanel;
    text(37, row, 4, Home());
  }

  d.InsertButtons(0, 13, "", "", 0, 13, "", "");
  d.InsertButton(54, 13, 0, 1, "přepočet údajů"_w, "");
  // The recalculation button repeats the last direction, as if that field were left again.
  d.LastButton->OnClick = [&d](TButtonQIR&) { d.Recalc(d.lastLeft); };
  // The opening pass with None derives Home from the document amount at the document rate, then
  // the invoice-currency amount, before the controls are filled.
  v.Recalculate(tPaymentConfirmation::tLeft::None);
  d.DataToControls();
  d.Show();
  // The focus goes to the first editable amount that was built.
  if (d.docField)
    d.SetFocusControl(d.docField);
  else if (d.homeField)
    d.SetFocusControl(d.homeField);

  if (!d.Execute()) return false;

  foreignDocCurrency = docHas && !same;
  paymentHome = v.Home;
  paymentInDocCurrency = v.InDocCurrency;
  rateDifference = v.Difference;
  if (invHas) {
    // With equal currencies the document amount is the invoice-currency payment. Under the Closing
    // rule the difference is kept only when this payment completes the invoice: a total of 1000,00
    // with 600,00 paid before keeps it for 400,00 and zeroes it for 300,00.
    paymentInCurrency = same ? v.InDocCurrency : v.InCurrency;
    if (d.rule == tRateDifferenceRule::Closing &&
        !SameReal(2, Rounded(2, otherPaidInCurrency + paymentInCurrency), invoiceTotal))
      rateDifference = 0;
  } else {
    // A home-currency invoice reports the home amount as its payment in currency.
    paymentInCurrency = v.Home;
  }
  paymentRate = v.PaymentRate;
  // A pair's chart record is returned only when its field was shown and checked, but SE and AE are
  // always taken from the pair.
  if (d.docPairShown) docAccount = d.docAccount;
  docAccount.SE = d.docPair.Su;
  docAccount.AE = d.docPair.Ae;
  if (d.invoicePairShown) invoiceAccount = d.invoiceAccount;
  invoiceAccount.SE = d.invoicePair.Su;
  invoiceAccount.AE = d.invoicePair.Ae;
  documentKind = d.kind;
  // The document rate and units go back only when they could be changed, that is for a foreign
  // non-cash document.
  if (d.ratePanelClickable) {
    docRate = v.DocRate;
    docUnits = v.DocUnits;
  }
  return true;
}

// ---------------------------------------------------------------------------
// The overpayment and the difference typed by hand

void ShowInvoiceOverpayment(const TIssuedInvoiceHeaderRec& issued, const TReceivedInvoiceHeaderRec& received,
                            double paymentInCurrency, double paymentHome, double unpaidInCurrency,
                            double unpaidHome) {
  // The received invoice is used when its identification is set; otherwise the issued one supplies
  // every value.
  const bool isReceived = !received.IDENTIFIKACE.empty();
  std::string ident, vs, partner, currency;
  double total = 0, rate = 1, units = 1;
  if (isReceived) {
    ident = received.IDENTIFIKACE.str();
    vs = received.VAR_SYM.str();
    partner = received.NAZ_FIRM_DOD[0].str();
    currency = TrimStr(received.NAZEV_MENY).str();
    total = received.CASTKA_CELKEM;
    rate = received.KURZ;
    units = received.MNOZSTVI_KURZU;
  } else {
    ident = issued.Identifikace.str();
    vs = issued.VAR_SYM.str();
    partner = issued.ODB1a.str();
    currency = TrimStr(issued.NazevMeny).str();
    total = issued.CastkaCelkem;
    rate = issued.Kurz;
    units = issued.MnozstviKurzu;
  }
  // A home currency shows one column; a foreign one adds the home amounts in a second column.
  const bool foreign = IsForeignCurrency(currency);
  TDialogQIR d;
  d.Setup(0, 0, 60, 11, "INFORMACE   [Blokujete ostatní uživatele !]"_w, "");
  Panel(d, 0, 0, 60, isReceived ? "Úhrada faktury došlé"_w : "Úhrada faktury vydané"_w);
  {
    QFont font = d.LastPanel->font();
    font.setBold(true);
    font.setUnderline(true);
    font.setPointSize(11);
    d.LastPanel->setFont(font);
    d.LastPanel->setAlignment(Qt::AlignCenter);
  }
  int row = 2;
  // Each call takes the next row; amounts are right-aligned, and the second column is left out
  // when its text is empty.
  auto line = [&](std::string_view label, const std::string& a, const std::string& b, bool amount = true) {
    d.InsertLabel(2, row + 1, label, "");
    Panel(d, 22, row, 20, a, {}, amount);
    if (!b.empty()) Panel(d, 43, row, 16, b, {}, true);
    ++row;
  };
  auto money = [&](double inCurrency, double home) {
    const std::string a = JoinText(Amount(inCurrency), " ", CodeOf(currency));
    return std::pair(a, foreign ? JoinText(Amount(home), " ", Home()) : std::string());
  };
  line("Identifikace faktury"_w, ident, "", false);
  line("Variabilní symbol"_w, vs, "", false);
  line(isReceived ? "Dodavatel"_w : "Odběratel"_w, partner, "", false);
  auto [t1, t2] = money(total, ToHome(total, units, rate));
  line("Faktura celkem"_w, t1, t2);
  auto [u1, u2] = money(unpaidInCurrency, unpaidHome);
  line("Nezaplaceno"_w, u1, u2);
  auto [p1, p2] = money(paymentInCurrency, paymentHome);
  line("Úhrada"_w, p1, p2);
  // The difference line appears only when payment and unpaid differ at 2 decimals, in currency or,
  // for a foreign invoice, in home amounts. Each column shows only the side that differs, e.g.
  // 1200,00 paid on 1000,00 unpaid shows 200,00.
  const bool diffCurrency = !SameReal(2, paymentInCurrency, unpaidInCurrency);
  const bool diffHome = foreign && !SameReal(2, paymentHome, unpaidHome);
  if (diffCurrency || diffHome) {
    auto [d1, d2] =
        money(Rounded(2, paymentInCurrency - unpaidInCurrency), Rounded(2, paymentHome - unpaidHome));
    line("Rozdíl"_w, diffCurrency ? d1 : std::string(), diffHome ? d2 : std::string());
  }
  Panel(d, 0, 9, 60, "Faktura je hrazena vyšší částkou, než je částka, která zbývá k úhradě."_w);
  d.InsertButton(26, 10, 0, 1, "O.K.", "");
  d.LastButton->ModalResult = mrOk;
  // The dialog only informs, and its result is not used.
  d.Execute();
}

bool ConfirmExchangeRateDifference(const TAcctDocLineRec& line, bool issued, std::string_view currency,
                                   double& difference, double unpaidInCurrency, double unpaidHome) {
  // typed starts at 0, and difference is written only when a nonzero value is confirmed.
  double typed = 0;
  const std::string code = CodeOf(currency);
  TDialogQIR d;
  d.Setup(0, 0, 70, 12, " Potvrzení výše kurzového rozdílu"_w, "");
  d.InsertLabel(2, 1, issued ? "Faktura vydaná"_w : "Faktura došlá"_w, "");
  // The identification is formatted with the mask "*", and the partner shown is the line's
  // POZNAMKA.
  Panel(d, 20, 0, 20, FormatDocIdentByMask(line.IDENTIFIKACE.view(), "*"));
  d.InsertLabel(2, 2, "Variabilní symbol"_w, "");
  Panel(d, 20, 1, 20, line.VS1);
  d.InsertLabel(2, 3, issued ? "Odběratel"_w : "Dodavatel"_w, "");
  Panel(d, 20, 2, 32, line.POZNAMKA);
  d.InsertLabel(2, 4, "Nezaplaceno"_w, "");
  Panel(d, 20, 3, 20, JoinText(Amount(unpaidInCurrency), " ", code), {}, true);
  Panel(d, 42, 3, 20, JoinText(Amount(unpaidHome), " ", Home()), {}, true);
  Panel(d, 1, 5, 68,
        JoinText("\tFaktura vystavená v "_w, code, " nebyla dosud zcela uhrazena v měně faktury.\r"_w,
                 issued ? "\tPro zaúčtování úhrady využijte režim přímé úhrady viz. klávesa <F9>."_w
                        : "\tPro zaúčtování úhrady využijte režim přímé úhrady viz. klávesa <Alt F9>."_w,
                 "\r\tPokud chcete zaúčtovat kurzový rozdíl, pokračujte v této funkci jeho zadáním."_w),
        {}, false, 3);
  d.LastPanel->setWordWrap(true);
  d.InsertPrvek(2, 9, 14, 2, dtReal, "", &typed, sizeof(typed), "Kurzový rozdíl      "_w, "");
  TPrvek* field = d.LastField;
  d.InsertLabel(39, 9, Home(), "");
  d.InsertButtons(0, 11, "", "zaúčtovat kurzový rozdíl"_w, 0, 11, "", "");
  d.SetFocusControl(field);
  if (!d.Execute()) return false;
  // A value of 0 at 2 decimals ends with a message and returns false, as a cancel does.
  if (SameReal(2, typed, 0)) {
    ShowInfoMessage("Kurzový rozdíl nebyl zadán.\r\rAkce končí."_w);
    return false;
  }
  difference = typed;
  return true;
}

}  // namespace qir
