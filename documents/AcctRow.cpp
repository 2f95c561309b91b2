/*
 * Implements the editable row of an accounting document's line grid, along with the dialog that
 * enters a line's VAT details. Each tRadekUD row binds its edit fields by address to the shared
 * current-line record in TAcctDocLines. Edits follow a fixed cycle: LoadLine(LineNumber) loads the
 * line, StoreRecord copies the typed text into the record, the values are changed, then StoreLine
 * and ShowRecord save and redisplay it. Running debit and credit totals are kept in step per
 * totals group, through sum links on the amount fields and by removing and re-adding the whole
 * line around an account change. VAT entry opens tDialogZD, which derives base and VAT from the
 * chosen taxable-supply kind and the VAT rates. The row then writes the result back, and may fill
 * a second line with a linked deduction entry.
 */
#include "documents/AcctRow.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <algorithm>
#include <memory>

#include "base/AcctValues.h"
#include "base/Cp1250.h"
#include "base/DocIdent.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "codelists/a_FiMena.h"
#include "codelists/a_FiPrDP.h"
#include "codelists/a_FiRozv.h"
#include "codelists/a_Fi_DPH.h"
#include "documents/A_DokOkn.h"
#include "documents/DocWindow.h"
#include "documents/U_Radky.h"
#include "documents/U_Zahlav.h"
#include "shell/InstallFiles.h"
#include "ui/DialogControls.h"
#include "ui/Keys.h"
#include "ui/ModalRun.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"
#include "ui/Screen.h"
#include "ui/Validators.h"
#include "ui/a_Anc_EA.h"

namespace qir {

namespace {

// A string holding only whitespace counts as not filled.
bool Filled(std::string_view s) { return !TrimView(s).empty(); }

// Lines with PRIJEM_ADR from 2 to 6 inclusive are locked in ZakazEditaciPolozek and opened
// view-only in EditLineVat.
bool FromOtherModule(const TAcctDocLineRec& r) { return r.PRIJEM_ADR >= 2 && r.PRIJEM_ADR <= 6; }

// Both lookup results count as a usable account; every other result is treated as not found.
bool AccountFound(int result) { return result == kAccountFound || result == kAccountHasAnalytics; }

// Amount text for the read-only labels: 14 characters wide with 2 decimals.
Str Amount(double x) { return FormatAmount(14, 2, x); }

// The sum links of the amount fields: the totals follow the change of the
// amount between entering and leaving the field.
struct tAmountLinks {
  // The links are owned here because the amount fields' handlers receive only raw pointers. The
  // struct is kept as a widget property and deleted in the destructor.
  std::unique_ptr<tSumLink> Md, Dal;
};

// EU member states other than the Czech Republic, by the DIČ prefix.
bool IsOtherEuDic(std::string_view dic) {
  // Compared against the first two characters of the trimmed, upper-cased DIČ. "CZ" is absent, so
  // a Czech DIČ returns false.
  static constexpr std::string_view kStates[] = {"AT", "BE", "BG", "CY", "DE", "DK", "EE", "EL", "ES",
                                                 "FI", "FR", "HR", "HU", "IE", "IT", "LT", "LU", "LV",
                                                 "MT", "NL", "PL", "PT", "RO", "SE", "SI", "SK"};
  const Str t = UpperStr(TrimView(dic));
  // An empty or one-character DIČ, such as "D", cannot carry a state prefix.
  if (t.size() < 2) return false;
  // Example: " de123 " becomes "DE123", whose prefix "DE" is in the list, so the result is true.
  const std::string_view prefix = t.view().substr(0, 2);
  return std::find(std::begin(kStates), std::end(kStates), prefix) != std::end(kStates);
}

// The number of decimals for computed VAT comes from the installation record.
std::uint8_t VatDecimals() { return DataInstallRecord.VatDecimals; }

}  // namespace

// With fromGross, the amount includes VAT: the VAT is extracted from it, using the coef4 method
// when requested, and the base is what remains. Otherwise the amount is the base and VAT is added
// on top of it. Example: if 21.00 of VAT is extracted from 121.00, Base becomes 100.00.
tVatSplit VatOfAmount(double amount, double rate, bool fromGross, bool coef4, std::uint8_t decimals) {
  tVatSplit s;
  if (fromGross) {
    s.Vat = coef4 ? VatFromGrossValue(decimals, amount, rate) : VatFromGross(decimals, amount, rate);
    // Rounding keeps the base at two decimals even when VAT uses a different number of decimals.
    s.Base = Rounded(2, amount - s.Vat);
  } else {
    s.Base = amount;
    s.Vat = VatFromNet(decimals, amount, rate);
  }
  return s;
}

// ---------------------------------------------------------------------------
// tRadekUD

tRadekUD::tRadekUD(QWidget* parent) : TRadek(parent) {}
// If Init never ran, the property is empty, so the pointer is null and the delete does nothing.
tRadekUD::~tRadekUD() { delete static_cast<tAmountLinks*>(property("qirAmountLinks").value<void*>()); }

// The cast assumes the row always belongs to an accounting-document line set.
TAcctDocLines& tRadekUD::AL() const { return *static_cast<TAcctDocLines*>(Lines); }

// Builds the row's fields left to right, hidden labels over them, and the sum links. Each field
// writes straight into AL().Line.UR_, so the fields always show whichever line is currently loaded
// there.
void tRadekUD::Init(std::int32_t row, TDocLines& lines, TOknoDokladu& form) {
  TRadek::Init(row, lines, form);
  ActiveColor = ColorTable.ActiveLineColor;
  ActiveTextColor = ColorTable.ActiveLineTextColor;
  LineColor = ColorTable.LineColor;
  LineTextColor = ColorTable.LineTextColor;
  auto& L = static_cast<TAcctDocLines&>(lines);
  // The current line is cleared before the fields are bound to its members.
  L.Line = {};
  auto& r = L.Line.UR_;

  // Only columns 1 to 12 map to heading panels; any other column gets an empty rectangle. The x
  // offset of -2 lines the field up with its panel.
  const auto columnRect = [&](int column) {
    TPanelQIR* h =
        column >= 1 && column <= 12 ? lines.HeadingPanels[static_cast<std::size_t>(column)].data() : nullptr;
    return h ? QRect(h->x() - 2, 1, h->width(), 20) : QRect();
  };
  const auto field = [&](int column, const char* name, std::uint16_t length, std::uint16_t decimals,
                         std::uint8_t type, std::string_view picture, void* data, std::int32_t size,
                         std::string_view hint) -> TPrvek* {
    // InsertField exposes the new field as form.LastField. The row number is appended to the name,
    // so row 3's debit field becomes "MD3".
    form.InsertField(nullptr, this, 1, 1, length, decimals, type, picture, data, size, hint);
    TPrvek* f = form.LastField;
    f->setObjectName(QString::fromLatin1(name) + QString::number(row));
    f->setGeometry(columnRect(column));
    return f;
  };
  const auto label = [&](TPrvek* over) {
    auto* l = new TLabelQIR(this);
    l->setGeometry(over->geometry());
    l->setAlignment(over->DataType == dtReal ? (Qt::AlignRight | Qt::AlignVCenter)
                                             : (Qt::AlignLeft | Qt::AlignVCenter));
    l->UseDialogFont();
    // The text keeps the edit field's inner margin, so neighbouring columns
    // don't run together.
    l->setIndent(4);
    l->hide();
    return l;
  };

  const auto& s = L.Settings;
  // Optional columns take a column number only when their setting is on. With cost centres, orders
  // and partners all off, Md lands in column 4 and Dal in column 5.
  int column = 2;
  Su = field(column++, "SU", 3, 0, dtWord, "", &r.SU, sizeof r.SU, "syntetický účet"_w);
  Ae = field(column++, "AE", 3, 0, dtWord, "", &r.AE, sizeof r.AE, "analytická evidence"_w);
  // Shared by SU and AE. It writes both numbers of the chosen account into the line. Cancelling
  // the selection leaves the line untouched.
  const tHelpRoutine accountHelp = [this](void*, void*) {
    auto& line = AL().Line.UR_;
    std::uint16_t su = line.SU, ae = line.AE;
    if (!SelectAccount(su, ae)) return false;
    line.SU = su;
    line.AE = ae;
    ShowRecord(false);
    return true;
  };
  Su->SetHandler(hkHelp, accountHelp);
  Ae->SetHandler(hkHelp, accountHelp);
  if (s.CostCentres)
    Stredisko =
        field(column++, "STREDISKO", 5, 0, dtLongint, "", &r.STREDISKO, sizeof r.STREDISKO, "středisko"_w);
  if (s.Orders)
    Zakazka = field(column++, "ZAKAZKA", 10, 0, dtString, "/C", &r.ZAKAZKA, sizeof r.ZAKAZKA, "zakázka"_w);
  if (s.Pap) {
    // Partner and transaction code always appear together, only when Pap is set.
    Partner = field(column++, "PARTNER", 10, 0, dtString, "/C", &r.PARTNER, sizeof r.PARTNER, "partner");
    Partner->SetHandler(hkHelp, tHelpRoutine([this](void*, void*) { return PartnerHelp(); }));
    Kod = field(column++, "KOD", 3, 0, dtString, "/C", &r.KOD, sizeof r.KOD, "kód transakce"_w);
  }
  Md = field(column++, "MD", 14, 2, dtReal, "", &r.MA_DATI, sizeof r.MA_DATI, "Má dáti"_w);
  Dal = field(column++, "DAL", 14, 2, dtReal, "", &r.DAL, sizeof r.DAL, "DAL");
  Vs = field(column++, "VS", 15, 0, dtString, "/C", &r.VS1, sizeof r.VS1, "variabilní symbol 1");
  // The note field fills the rest of the row, keeping 14 pixels free for the notes mark at width()
  // - 12. Its width is never below 10.
  Poznamka = field(column, "VS2_POZNAMKA", 30, 0, dtString, "", &r.POZNAMKA, sizeof r.POZNAMKA,
                   "poznámka/variabilní symbol 2"_w);
  Poznamka->setGeometry(Poznamka->x(), Poznamka->y(), std::max(10, width() - Poznamka->x() - 14),
                        Poznamka->height());
  // DefaultControl is set to the note field.
  DefaultControl = Poznamka;

  // Each label copies its field's geometry and starts hidden. Zakazka, Partner and Kod get no
  // label, so ZakazEditaciPolozek can only enable or disable them.
  SuView = label(Su);
  AeView = label(Ae);
  if (Stredisko) StrediskoView = label(Stredisko);
  MdView = label(Md);
  DalView = label(Dal);
  VsView = label(Vs);
  PoznamkaView = label(Poznamka);
  // Shows "!" when the line has note text; the text is set in ZakazEditaciPolozek.
  NotesMark = new TLabelQIR(this);
  NotesMark->setGeometry(width() - 12, 3, 10, 16);
  NotesMark->setToolTip(QStr("příznak vyplnění poznámkového bloku"_w));
  NotesMark->UseDialogFont();

  // The totals follow every change of an amount.
  auto* links = new tAmountLinks;
  setProperty("qirAmountLinks", QVariant::fromValue(static_cast<void*>(links)));
  // On entering a field (leaving false), the callback records its amount in CountedMd or
  // CountedDal. On leaving, it adds the rounded difference to the line's totals group. Example:
  // entering MD at 100.00 and leaving at 150.00 adds 50.00 to MD and 0 to DAL. An unchanged amount
  // adds nothing and does not redraw the totals.
  const auto link = [this](bool debit) {
    return SumLink::Init(
        [this, debit](TPrvek&, bool leaving, double value) {
          double& counted = debit ? CountedMd : CountedDal;
          if (!leaving) {
            counted = value;
            return;
          }
          const double delta = Rounded(2, value - counted);
          counted = value;
          if (delta == 0) return;
          const tTotalsGroup g = TotalsGroupOf(AL().Line);
          AL().Totals.Add(g, debit ? delta : 0, debit ? 0 : delta);
          TotalsChanged();
        },
        {}, this);
  };
  // The links stay in the property struct so they live as long as the row.
  links->Md = link(true);
  links->Dal = link(false);
  Md->SetHandler(hkSumLink, links->Md.get());
  Dal->SetHandler(hkSumLink, links->Dal.get());
  // The filter sees amount keys on MD/DAL and focus loss on the account fields.
  for (TPrvek* f : {Su, Ae, Md, Dal}) f->installEventFilter(this);
}

// A key press on an amount field is swallowed only when AmountKeyDown handles it. Every other
// event goes on to TRadek's filter.
bool tRadekUD::eventFilter(QObject* watched, QEvent* event) {
  auto* f = qobject_cast<TPrvek*>(watched);
  if (!f) return TRadek::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress && (f == Md || f == Dal)) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (AmountKeyDown(f, VirtualKeyOf(*key), key->modifiers())) return true;
  }
  if (event->type() == QEvent::FocusOut && (f == Su || f == Ae)) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    QWidget* next = QApplication::focusWidget();
    // Only a move to another control of the window leaves the field.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && next && next != f &&
        next->window() == window())
      AccountExit(f);
  }
  return TRadek::eventFilter(watched, event);
}

// Once a row is entered, the header's currency box is disabled whenever the header carries a
// foreign currency.
void tRadekUD::AkcePredVstupemDoRadku() {
  TAcctDocHeader* h = AL().AcctHeader();
  if (h && h->CurrencyBox && h->HasForeignCurrency()) h->CurrencyBox->setEnabled(false);
}

// Adds the whole line to its totals group, or subtracts it when add is false. The sign goes to
// Totals.Add as 1 or -1.
void tRadekUD::CountInTotals(bool add) {
  const auto& r = AL().Line.UR_;
  AL().Totals.Add(TotalsGroupOf(AL().Line), r.MA_DATI, r.DAL, add ? 1 : -1);
}

// Redraws the totals of the line set.
void tRadekUD::TotalsChanged() { AL().ShowTotals(); }

// A missing field is ignored and a missing label is optional. Showing the label hides and disables
// the field; otherwise the label is hidden and the field is shown and enabled.
void tRadekUD::ShowAsLabel(TPrvek* field, TLabelQIR* label, bool asLabel, const Str& text, const Str& hint) {
  if (!field) return;
  if (label) {
    label->setText(QStr(text));
    label->setToolTip(QStr(hint));
    label->setVisible(asLabel);
  }
  field->setVisible(!asLabel);
  field->setEnabled(!asLabel);
}

void tRadekUD::ZakazEditaciPolozek(bool flag) {
  auto& L = AL();
  const tEditUR& l = L.Line;
  const auto& r = l.UR_;
  const bool readOnly = L.IsReadOnly();
  // Any one of these conditions locks the line's amounts: a paired line, a line from another
  // module, a locked line set, input kind 12 or 13, any nonzero JeUhradou, a filled first band
  // identification, or BEZ_ZALOHY.
  const bool locked = IsPaired(r) || FromOtherModule(r) || L.Locked || r.DRUH_VSTUPU == 12 ||
                      r.DRUH_VSTUPU == 13 || l.JeUhradou != 0 || Filled(l.DD_ZFa_.Pasmo[0].Identifikace) ||
                      l.BEZ_ZALOHY;
  // JeUhradou 7 or 8 locks the line yet keeps the account editable. The amounts become labels,
  // while VS and note stay editable, because they turn into labels only when both the account and
  // the amounts do.
  const bool paymentPair = l.JeUhradou == 7 || l.JeUhradou == 8;
  const bool accountLabel = readOnly || (locked && !paymentPair);
  const bool amountLabel = readOnly || locked;
  const bool vsLabel = readOnly || (accountLabel && amountLabel);
  // The tooltip shows the account name followed by the normalised currency code.
  const Str accountHint =
      TrimRightStr(l.ROZ_.NAZ_UCT) + " " + NormalizeCurrencyCode(l.ROZ_.MENA.view()).view();
  ShowAsLabel(Su, SuView, accountLabel, WordToStrZ(r.SU, 3), accountHint);
  ShowAsLabel(Ae, AeView, accountLabel, WordToStrZ(r.AE, 3), accountHint);
  ShowAsLabel(Md, MdView, amountLabel, Amount(r.MA_DATI), "");
  ShowAsLabel(Dal, DalView, amountLabel, Amount(r.DAL), "");
  ShowAsLabel(Vs, VsView, vsLabel, r.VS1.view(), r.VS1.view());
  ShowAsLabel(Poznamka, PoznamkaView, vsLabel, r.POZNAMKA.view(), r.POZNAMKA.view());
  ShowAsLabel(Stredisko, StrediskoView, readOnly, LongToStr(r.STREDISKO, 5), "");
  // On a read-only document these fields are only disabled, and their visibility is left as it
  // was. Otherwise they are shown, and enabled when flag is set or the line is unlocked.
  for (TPrvek* f : {Stredisko, Zakazka, Partner, Kod}) {
    if (!f) continue;
    if (readOnly) {
      f->setEnabled(false);
      continue;
    }
    f->setVisible(true);
    f->setEnabled(flag || !locked);
  }
  if (NotesMark) NotesMark->setText(L.NoteText.empty() ? QString() : QStringLiteral("!"));
  TRadek::ZakazEditaciPolozek(flag);
}

// The line is removed from the totals before it is validated and re-added afterwards, because a
// new account can move it to another totals group. A refused account is reset to 0/0 and looked up
// again, so ROZ_ matches the cleared account. The call then returns false.
bool tRadekUD::AccountExit(TPrvek* field) {
  auto& L = AL();
  L.LoadLine(LineNumber);
  StoreRecord(false);
  CountInTotals(false);
  tEditUR& l = L.Line;
  auto& r = l.UR_;
  bool usable = AccountFound(GetAccount(r.SU, r.AE, l.ROZ_));
  bool refused = false;
  const auto refuse = [&](std::string_view text) {
    Ui().ShowMessage(MessageKind::Info, text, {});
    r.SU = 0;
    r.AE = 0;
    usable = AccountFound(GetAccount(r.SU, r.AE, l.ROZ_));
    refused = true;
  };
  const std::string_view accountCurrency = TrimView(l.ROZ_.MENA.view());
  // For an ordinary line, a foreign-currency account must match the header's foreign currency, and
  // the line takes the header's currency code, rate and units. A home-currency account resets the
  // line to no currency, rate 1 and units 1, unless the document is view-only.
  if (l.JeUhradou != 7 && l.JeUhradou != 8) {
    TAcctDocHeader* h = L.AcctHeader();
    if (usable && IsForeignCurrency(accountCurrency)) {
      if (h && h->HasForeignCurrency() && SameCurrencyCode(accountCurrency, h->CurrencyCode())) {
        r.MENA = h->CurrencyCode();
        r.KURZ = h->Rate();
        r.MNOZSTVI = h->Units();
      } else {
        refuse(
            "Nesoulad mezi cizí měnou určenou v záhlaví účetního dokladu a údajem ve Vámi vybraném účtu.\r\r"
            "Nutno opravit !"_w);
      }
    } else if (!(L.Flags & dfViewOnly)) {
      r.MENA.clear();
      r.KURZ = 1;
      r.MNOZSTVI = 1;
    }
  } else if (!usable || !SameCurrencyCode(NormalizeCurrencyCode(accountCurrency).view(),
                                          NormalizeCurrencyCode(r.MENA.view()).view())) {
    Str text = "Nesoulad mezi cizí měnou určenou v řádku účetního dokladu ["_w;
    text += r.MENA.view();
    text += "]\ra údajem ve Vámi vybraném účtu ["_w;
    text += accountCurrency;
    text += "].\r\rNutno opravit !";
    refuse(text);
  }
  // After a refusal the account is not usable, so DruhMeny falls back to 1 and JeSaldokontni to 0.
  l.DruhMeny = usable && IsForeignCurrency(TrimView(l.ROZ_.MENA.view())) ? 2 : 1;
  l.JeSaldokontni = !usable ? 0 : IsSaldoAccount(l.ROZ_) ? 2 : 1;
  L.StoreLine(LineNumber);
  ShowRecord(false);
  NumberLabel->setToolTip(QStr(L.LineStatusText()));
  CountInTotals(true);
  L.ShowTotals();
  if (refused) {
    // Focus returns to the field that was left, so the account can be corrected.
    if (auto* dialog = qobject_cast<TDialogQIR*>(Form); dialog && field) dialog->RefocusQuietly(field);
    return false;
  }
  return true;
}

// F10 with no modifiers fills the field with the balance of the line's totals group. Example: with
// MD 500.00 and DAL 320.00, F10 in DAL gives 180.00, and in MD gives -180.00. Ctrl+M without Alt
// opens the currency calculator, but only when the header has a foreign currency. A return of true
// makes eventFilter swallow the key.
bool tRadekUD::AmountKeyDown(TPrvek* field, int key, Qt::KeyboardModifiers shift) {
  if (field != Md && field != Dal) return false;
  auto& L = AL();
  auto& r = L.Line.UR_;
  const bool plain = (shift & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) == 0;
  if (key == vkF10 && plain) {
    const auto g = static_cast<std::size_t>(TotalsGroupOf(L.Line));
    if (field == Md)
      r.MA_DATI = Rounded(2, L.Totals.DAL[g] - L.Totals.MD[g]);
    else
      r.DAL = Rounded(2, L.Totals.MD[g] - L.Totals.DAL[g]);
  } else if (key == 'M' && (shift & Qt::ControlModifier) && !(shift & Qt::AltModifier)) {
    TAcctDocHeader* h = L.AcctHeader();
    if (!h || !h->HasForeignCurrency()) return false;
    // The typed text is stored first, so the calculator starts from what is on screen.
    field->TextToData(field->Text());
    double amount = field == Md ? r.MA_DATI : r.DAL;
    // A cancelled calculator still consumes the key, but the amount, the display and the focus
    // stay as they were.
    if (!CurrencyCalculator(amount)) return true;
    (field == Md ? r.MA_DATI : r.DAL) = amount;
  } else {
    return false;
  }
  // After a new amount the field and row are redisplayed and focus moves on.
  field->Refresh();
  ShowRecord(false);
  if (Form) FocusNextControl(*Form);
  return true;
}

// Builds a small modal dialog in which the result label is recomputed on every keystroke. Rounded
// to two decimals, the result replaces amount only on OK. Both directions use the header's rate
// and units, with the inverse conversion when filling a foreign-currency account. The call returns
// false, leaving amount unchanged, when there is no header or the dialog is cancelled.
bool tRadekUD::CurrencyCalculator(double& amount) {
  auto& L = AL();
  TAcctDocHeader* h = L.AcctHeader();
  if (!h) return false;
  // An account kept in a foreign currency takes its amount from the home
  // currency; a home-currency account from the header's currency.
  const bool toForeign = L.Line.DruhMeny == 2;
  const Str home = NationalCurrencyCode.view();
  const Str foreign = toForeign ? Str(TrimView(L.Line.ROZ_.MENA.view())) : Str(TrimView(h->CurrencyCode()));
  const double rate = h->Rate(), units = h->Units();
  double value = amount;
  TDialogQIR d;
  d.Setup(0, 0, 46, 6, "Výpočet ekvivalentu"_w, "");
  d.InsertBevel(0, 0, 46, 5, "");
  d.InsertPrvek(3, 1, 14, 2, dtReal, "", &value, sizeof value, "Částka    "_w, "");
  TPrvek* input = d.LastField;
  input->setObjectName(QStringLiteral("CASTKA"));
  // The right-hand labels name the currency of the typed amount on the top row and the currency of
  // the result on the bottom row.
  d.InsertLabel(34, 1, toForeign ? home : foreign, "");
  d.InsertLabel(3, 3, "výsledek"_w, "");
  d.InsertLabel(14, 3, "", "");
  TLabelQIR* result = d.LastLabel;
  result->setObjectName(QStringLiteral("VYSLEDEK"));
  result->setGeometry(input->x(), result->y(), input->width(), input->height());
  result->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  d.InsertLabel(34, 3, toForeign ? foreign : home, "");
  double converted = 0;
  const auto recompute = [&] {
    const double x = StrToRealCz(input->Text());
    converted = Rounded(2, toForeign ? ConvertByRateInv(x, units, rate) : ConvertByRate(x, units, rate));
    result->setText(QStr(FormatAmount(14, 2, converted)));
  };
  QObject::connect(input, &QLineEdit::textChanged, input, [&] { recompute(); });
  d.InsertButtons(0, 4, "", "", 0, 4, "", "");
  // The first call fills the result label for display. The second reads the final text after OK.
  recompute();
  if (!d.Execute()) return false;
  recompute();
  amount = converted;
  return true;
}

// Shows the reason and returns true when a VAT payer's header has no VAT date, or when the line
// carries a currency code.
bool tRadekUD::VatRefused(const tEditUR& line) {
  TAcctDocHeader* h = AL().AcctHeader();
  if (DataInstallRecord.PlatceDPH && h && !Filled(h->Rec.DATUM_DPH)) {
    Ui().ShowMessage(MessageKind::Info,
                     "Zaúčtování daňového případu je možné pouze na daňovém dokladu. \r\rPoužijte tlačítko "
                     "\"Daňový doklad\"."_w,
                     {});
    return true;
  }
  if (Filled(line.UR_.MENA)) {
    Ui().ShowMessage(
        MessageKind::Info,
        Str("Zaúčtování daňového případu je možné pouze na účetním záznamu \revidujícím hodnoty v "_w) +
            NormalizeCurrencyCode(NationalCurrencyCode.view()).view() + " !",
        {});
    return true;
  }
  return false;
}

// Refreshes the account data of the current line and stores it. It then recomputes the totals from
// scratch and re-evaluates which fields are editable.
void tRadekUD::AfterVat() {
  auto& L = AL();
  L.LoadLineAccount();
  L.StoreLine(L.CurrentLine);
  ShowRecord(false);
  L.RecalcTotals();
  NumberLabel->setToolTip(QStr(L.LineStatusText()));
  ZakazEditaciPolozek(true);
}

// Saves the row, then snapshots the line. The dialog is view-only in view mode, on a read-only
// document, for a line from another module, or when the line already has a VAT kind. The previous
// line is passed in so the dialog can take its amounts as the base.
bool tRadekUD::EditLineVat() {
  auto& L = AL();
  L.LoadLine(LineNumber);
  StoreRecord(false);
  L.StoreLine(LineNumber);
  const tEditUR line = L.Line;
  const bool viewMode = (L.Owner && L.Owner->IsViewMode()) || L.IsReadOnly();
  const bool viewOnly = viewMode || FromOtherModule(line.UR_) || line.UR_.TYP_DPH != 0;
  if (!viewMode && VatRefused(line)) return false;
  tEditUR previous{};
  bool hasPrevious = false;
  if (LineNumber > 1 && L.LineCount > 1) {
    L.LoadLine(LineNumber - 1);
    previous = L.Line;
    hasPrevious = true;
    L.LoadLine(LineNumber);
  }
  tDialogZD d(line, LineNumber, viewOnly, false, hasPrevious ? &previous : nullptr, L.AcctHeader());
  if (!d.Execute()) return false;
  if (viewOnly) return true;

  TAcctDocHeader* h = L.AcctHeader();
  std::uint16_t month = d.Month, year = d.Year;
  double vatMd = d.VatMd, vatDal = d.VatDal, baseMd = d.BaseMd, baseDal = d.BaseDal;
  // For a kind whose form row counts as output for the period, entries made only on the debit side
  // move to the credit side. Example: base MD 1000.00 and VAT MD 210.00 with DAL empty become base
  // DAL 1000.00 and VAT DAL 210.00.
  const bool output = IsOutputVatRowAllowed(d.Kind.RADEK_FORM, month, year);
  if (output && baseDal == 0) {
    vatDal = vatMd;
    baseDal = baseMd;
    vatMd = 0;
    baseMd = 0;
  }
  // Rebuilds the current line from scratch, keeping only its note text and, when the module
  // setting allows, its order. The line gets rate 1 and units 1. The account data is reloaded for
  // the new SU/AE.
  const auto write = [&](std::uint16_t su, std::uint16_t ae, std::uint16_t kind, double md, double dal,
                         double zmd, double zdal) {
    auto& l = L.Line;
    const str10 order = l.UR_.ZAKAZKA;
    const std::string note = L.NoteText;
    l = {};
    L.NoteText = note;
    l.UR_.RADEK = L.CurrentLine;
    l.UR_.KURZ = 1;
    l.UR_.MNOZSTVI = 1;
    l.UR_.SU = su;
    l.UR_.AE = ae;
    if (ModuleDataRecord.Zakazky_v_UcDok) l.UR_.ZAKAZKA = order;
    l.UR_.MA_DATI = md;
    l.UR_.DAL = dal;
    l.UR_.ZAKLAD_MD = zmd;
    l.UR_.ZAKLAD_DAL = zdal;
    l.UR_.TYP_DPH = kind;
    l.UR_.MESIC_DPH = month;
    l.UR_.ROK_DPH = year;
    l.UR_.PDP_VYK = d.PdpCode;
    l.UR_.VS1 = d.Vs;
    L.LoadLineAccount();
  };
  // The line is reloaded so the kept order and note come from this line.
  L.LoadLine(LineNumber);
  write(line.UR_.SU, line.UR_.AE, d.KindNo, vatMd, vatDal, baseMd, baseDal);
  L.StoreLine(L.CurrentLine);
  ShowRecord(false);

  // The linked deduction kind goes into the next line.
  if (d.Kind.DRUH_ZDPL_ODPOCET != 0) {
    std::uint16_t linkedNo = d.Kind.DRUH_ZDPL_ODPOCET;
    TVatKindRecord linked{};
    // The linked kind must exist, carry the same number in DRUH_ZDPL, and use the same VAT band.
    // Otherwise an error is shown, no second line is written, and only AfterVat runs.
    if (!GetVatKind(linkedNo, linked) || linked.DRUH_ZDPL != d.Kind.DRUH_ZDPL_ODPOCET) {
      Ui().ShowMessage(MessageKind::Error,
                       Str("Druh zdanitelného plnění "_w) + std::to_string(d.Kind.DRUH_ZDPL_ODPOCET) +
                           " neexistuje v číselníku zdanitelných plnění.\r\rOdpočet daňové povinnosti nebude "
                           "proveden !"_w,
                       {});
    } else if (linked.PASMO_DPH != d.Kind.PASMO_DPH) {
      Ui().ShowMessage(MessageKind::Error,
                       Str("Druh zdanitelného plnění \r"_w) + std::to_string(linkedNo) +
                           "\r definuje jiné pásmo DPH než " + TrimRightStr(d.Kind.NAZEV_ZDPL) +
                           ".\r\rOdpočet daňové povinnosti nebude proveden !",
                       {});
    } else {
      const bool linkedInput = IsInputVatRowAllowed(linked.RADEK_FORM, month, year);
      const bool linkedOutput = IsOutputVatRowAllowed(linked.RADEK_FORM, month, year);
      // Example: an output kind with VAT DAL 210.00 and a linked input-only kind give sign +1. The
      // linked line then gets MD 210.00 with the matching base. Both clauses fail here because
      // linkedInput is true.
      const bool sameDirection = (output && linkedOutput && !linkedInput) || (!output && linkedInput);
      const double sign = sameDirection ? -1 : 1;
      const double vat = sign * (vatMd + vatDal), base = sign * (baseMd + baseDal);
      // The deduction entry overwrites the line that CurrentLine names after LeaveLine; write
      // keeps only that line's order and note.
      L.LeaveLine();
      L.LoadLine(L.CurrentLine);
      if (linkedInput)
        write(linked.SE_DPH, linked.AE_DPH, linkedNo, vat, 0, base, 0);
      else
        write(linked.SE_DPH, linked.AE_DPH, linkedNo, 0, vat, 0, base);
      L.StoreLine(L.CurrentLine);
      // When a row widget shows that line, it redisplays and finishes the line itself and the
      // method returns at once. Otherwise this row's AfterVat runs.
      if (tRadekUD* next = L.AcctRow(L.CurrentRow)) {
        next->ShowRecord(false);
        next->AfterVat();
        L.RecalcTotals();
        return true;
      }
    }
  }
  AfterVat();
  (void)h;
  return true;
}

// Only lines that already carry a VAT kind can be corrected. A saldo line (JeSaldokontni 2) that
// has been paired is refused. The dialog's results overwrite only the VAT fields and VS of the
// loaded line.
bool tRadekUD::CorrectLineVat() {
  auto& L = AL();
  L.LoadLine(LineNumber);
  StoreRecord(false);
  L.StoreLine(LineNumber);
  const tEditUR line = L.Line;
  if (line.UR_.TYP_DPH == 0) {
    Ui().ShowMessage(
        MessageKind::Error,
        "Řádek nenese daňové údaje.\rPro zadání daňových údajů použijte režim zadání DPH viz. <Ctrl D>."_w,
        {});
    return false;
  }
  if (line.JeSaldokontni == 2 && IsPaired(line.UR_)) {
    Ui().ShowMessage(MessageKind::Error, "Řádek nelze opravit !\rSaldokontní záznam byl vypárován."_w, {});
    return false;
  }
  if (VatRefused(line)) return false;
  tDialogZD d(line, LineNumber, false, true, nullptr, L.AcctHeader());
  if (!d.Execute()) return false;
  auto& r = L.Line.UR_;
  r.MA_DATI = d.VatMd;
  r.DAL = d.VatDal;
  r.ZAKLAD_MD = d.BaseMd;
  r.ZAKLAD_DAL = d.BaseDal;
  r.TYP_DPH = d.KindNo;
  r.MESIC_DPH = d.Month;
  r.ROK_DPH = d.Year;
  r.PDP_VYK = d.PdpCode;
  r.VS1 = d.Vs;
  AfterVat();
  return true;
}

// Clears the VAT kind, bases, period and PDP code. The MD/DAL amounts and VS stay, so the totals
// need no recalculation.
void tRadekUD::CancelLineVat() {
  auto& L = AL();
  L.LoadLine(LineNumber);
  StoreRecord(false);
  auto& r = L.Line.UR_;
  r.TYP_DPH = 0;
  r.ZAKLAD_MD = 0;
  r.ZAKLAD_DAL = 0;
  r.MESIC_DPH = 0;
  r.ROK_DPH = 0;
  r.PDP_VYK.clear();
  L.LoadLineAccount();
  L.StoreLine(LineNumber);
  ShowRecord(false);
  NumberLabel->setToolTip(QStr(L.LineStatusText()));
}

// A typed code is first looked up as an IČO on key 3, and only an exact trimmed match is accepted.
// Otherwise the chooser opens, seeded with the typed code or, when none is typed, with the note.
// The partner becomes the IČO when it is filled, or else the match code.
bool tRadekUD::PartnerHelp() {
  auto& L = AL();
  auto& r = L.Line.UR_;
  if (Partner) Partner->TextToData(Partner->Text());
  const bool typed = Filled(r.PARTNER);
  tExtAddress chosen;
  bool found = false;
  if (typed) {
    // The partner code is the IČO: the address with that IČO (key 3).
    tExtAdresy file;
    if (file.Init(1, 2)) {
      tVetaExtAdresa probe{};
      probe.ICO = TrimView(r.PARTNER.view());
      std::int32_t recNo = 0;
      // The search key is built from a probe record that holds only the IČO.
      Str key = file.BuildKey(3, &probe);
      if (file.SearchKey(3, recNo, key) && file.GetRec(recNo, &chosen.Veta) &&
          TrimView(chosen.Veta.ICO.view()) == TrimView(r.PARTNER.view()))
        found = true;
    }
  }
  if (!found) found = ChooseExtAddress("Partner", typed ? r.PARTNER.view() : r.POZNAMKA.view(), chosen);
  if (!found) return false;
  r.PARTNER = Filled(chosen.Veta.ICO) ? chosen.Veta.ICO.view() : chosen.Veta.MATCH_CODE.view();
  L.StoreLine(LineNumber);
  ShowRecord(false);
  return true;
}

// ---------------------------------------------------------------------------
// tDialogZD

tDialogZD::tDialogZD(const tEditUR& line, std::int32_t lineNo, bool viewOnly, bool correction,
                     const tEditUR* previous, const TAcctDocHeader* header, QWidget* parent)
    : TDialogQIR(parent), Line(line), ViewOnly(viewOnly), Correction(correction) {
  // Without a header, the rates for the working date are used.
  Rates = header ? header->VatRates : WorkingDateVatRates;
  const auto& r = line.UR_;
  KindNo = r.TYP_DPH;
  OldKind = r.TYP_DPH;
  Month = r.MESIC_DPH;
  Year = r.ROK_DPH;
  if (header) {
    Coef4 = header->VatFromAboveCoef4;
    Dic = header->Rec.SUBJEKT_DD_DIC.view();
    // The header's VAT period is used only when the line has neither a month nor a year.
    if (Month == 0 && Year == 0) {
      Month = header->Rec.OBDOBI_DPH_MM;
      Year = header->Rec.OBDOBI_DPH_RRRR;
    }
  }
  PdpCode = r.PDP_VYK;
  Vs = r.VS1;
  // View and correction modes take VAT and base from the line as they are. New entry starts from
  // the line's bases and computes VAT below.
  if (viewOnly || correction) {
    VatMd = r.MA_DATI;
    VatDal = r.DAL;
    BaseMd = r.ZAKLAD_MD;
    BaseDal = r.ZAKLAD_DAL;
  } else {
    BaseMd = r.ZAKLAD_MD;
    BaseDal = r.ZAKLAD_DAL;
  }
  // With no kind number, Kind keeps its default band, which Recompute does not treat as taxable.
  if (KindNo != 0) GetVatKind(KindNo, Kind);
  if (!viewOnly && !correction) {
    Recompute();
    // If nothing taxable came out and there is a previous line, its amounts become the bases.
    // Example: a previous line with MD 1000.00 gives base MD 1000.00, and VAT is recomputed from
    // it.
    if (VatMd == 0 && VatDal == 0 && previous) {
      BaseMd = previous->UR_.MA_DATI;
      BaseDal = previous->UR_.DAL;
      Recompute();
    }
  }
  KindName = Kind.NAZEV_ZDPL;
  Str caption = Str(" Daňové údaje pro "_w) + std::to_string(lineNo) + ". řádek "_w;
  Setup(0, 0, 66, 14, caption, "");
  InsertBevel(0, 0, 66, 13, "");
  InsertLabel(3, 1, "Z d a n i t e l n é   p l n ě n í"_w, "");
  InsertPrvek(3, 2, 3, 0, dtWord, "", &KindNo, sizeof KindNo, "Druh   "_w, "druh zdanitelného plnění"_w);
  KindField = LastField;
  KindField->setObjectName(QStringLiteral("DRUH"));
  KindField->SetHandler(hkHelp, tHelpRoutine([this](void*, void*) { return KindHelp(); }));
  InsertLabel(20, 2, "Název"_w, "název druhu zdanitelného plnění"_w);
  InsertLabel(27, 2, TrimRightStr(KindName), "název druhu zdanitelného plnění"_w);
  LastLabel->setObjectName(QStringLiteral("NAZEV"));
  LastLabel->setMinimumWidth(36 * kGridColumn);
  InsertLabel(3, 3, "Období   "_w + LongToStrZ(Month, 2) + "/" + LongToStrZ(Year, 4),
              "období vykazovací povinnosti"_w);
  LastLabel->setObjectName(QStringLiteral("OBDOBI"));
  InsertLabel(3, 5, "Základ daně z přidané hodnoty"_w, "");
  InsertPrvek(3, 6, 14, 2, dtReal, "", &BaseMd, sizeof BaseMd, "MÁ DÁTI "_w, "");
  BaseMdField = LastField;
  BaseMdField->setObjectName(QStringLiteral("ZAKLAD_MD"));
  InsertPrvek(35, 6, 14, 2, dtReal, "", &BaseDal, sizeof BaseDal, "DAL ", "");
  BaseDalField = LastField;
  BaseDalField->setObjectName(QStringLiteral("ZAKLAD_DAL"));
  InsertLabel(3, 7, "Daň z přidané hodnoty"_w, "");
  InsertPrvek(3, 8, 14, 2, dtReal, "", &VatMd, sizeof VatMd, "MÁ DÁTI "_w, "");
  LastField->setObjectName(QStringLiteral("DPH_MD"));
  InsertPrvek(35, 8, 14, 2, dtReal, "", &VatDal, sizeof VatDal, "DAL ", "");
  LastField->setObjectName(QStringLiteral("DPH_DAL"));
  InsertLabel(3, 9, "K o n t r o l n í  h l á š e n í"_w, "");
  InsertPrvek(3, 10, 20, 0, dtString, "", &PdpCode, sizeof PdpCode, "Kód PDP "_w,
              "kód PDP pro výkaz kontrolního hlášení"_w);
  LastField->SetHandler(hkHelp, tHelpRoutine([this](void*, void*) {
                          str20 goods = PdpCode;
                          if (!SelectReverseChargeGoods(goods)) return false;
                          PdpCode = goods;
                          DataToControls();
                          return true;
                        }));
  InsertPrvek(3, 11, 15, 0, dtString, "", &Vs, sizeof Vs, "VS (číslo daňového dokladu) "_w, "");
  InsertButtons(0, 13, "", "", 0, 13, "", "");
  // View-only disables every input field. Correction disables only the bases, which Ctrl+Z can
  // re-enable.
  if (viewOnly)
    for (QPointer<QWidget> c : Components())
      if (auto* f = qobject_cast<TPrvek*>(c.data())) f->setEnabled(false);
  if (correction) {
    BaseMdField->setEnabled(false);
    BaseDalField->setEnabled(false);
  }
}

// Updates the name label after the kind changes.
void tDialogZD::ShowKind() {
  KindName = Kind.NAZEV_ZDPL;
  if (auto* l = findChild<TLabelQIR*>(QStringLiteral("NAZEV"))) {
    l->setText(QStr(TrimRightStr(KindName)));
    l->adjustSize();
  }
}

// The rate is indexed by the kind's VAT band, and a band beyond the rate table gives rate 0. VAT
// is extracted from the amount only for bands 1 to 3 and only when FromGross is set. Each side is
// computed independently from its own base.
void tDialogZD::Recompute() {
  const double rate = Kind.PASMO_DPH < Rates.size() ? Rates[Kind.PASMO_DPH] : 0;
  const bool taxable = Kind.PASMO_DPH >= 1 && Kind.PASMO_DPH <= 3;
  const auto side = [&](double& base, double& vat) {
    const tVatSplit s = VatOfAmount(base, rate, FromGross && taxable, Coef4, VatDecimals());
    base = s.Base;
    vat = s.Vat;
  };
  side(BaseMd, VatMd);
  side(BaseDal, VatDal);
}

// Reads the typed kind and checks it against the period. The period checks and everything after
// them are skipped entirely for SK or EUR national currency. Example: a period of 03/2004 refuses
// kind 105, and 06/2010 refuses kind 21. Kind 0 or an unknown kind passes here and is caught in
// ExecuteDone.
bool tDialogZD::VatKindExit() {
  if (KindField) KindField->TextToData(KindField->Text());
  if (NationalCurrencyIsSKorEUR()) return true;
  const bool early = Year < 2004 || (Year == 2004 && Month <= 4);
  if (KindNo > 99 && early) {
    Ui().ShowMessage(
        MessageKind::Info,
        "Pro období vykazovací povinnosti do 04/2004 je přípustný pouze druh zdanitelného plnění menší "
        "nebo rovno 99."_w,
        {});
    if (KindField) RefocusQuietly(KindField);
    return false;
  }
  if (KindNo != 0 && KindNo < 100 && !early) {
    Ui().ShowMessage(
        MessageKind::Info,
        "Pro období vykazovací povinnosti od 05/2004 je přípustný pouze druh zdanitelného plnění vyšší "
        "nebo rovno 100."_w,
        {});
    if (KindField) RefocusQuietly(KindField);
    return false;
  }
  std::uint16_t k = KindNo;
  TVatKindRecord found{};
  if (k == 0 || !GetVatKind(k, found)) return true;
  // This is only a warning; the kind is still accepted.
  if (found.PASMO_DPH == 3 && VatRegimeOfPeriod(Month, Year) == 6)
    Ui().ShowMessage(MessageKind::Info, "Upozornění. Zadáváte druh DPH pro 2. sníženou sazbu!"_w, {});
  // Correction does not recompute the amounts, so a kind in a different VAT band is refused and
  // the old kind is restored.
  if (Correction && OldKind != 0 && found.PASMO_DPH != Kind.PASMO_DPH) {
    Ui().ShowMessage(MessageKind::Info, "Nelze zadat druh zdanitelného plnění s jinou sazbou DPH!"_w, {});
    ControlsToData();
    KindNo = OldKind;
    DataToControls();
    return false;
  }
  Kind = found;
  ShowKind();
  // The typed bases are read before recomputing, so the new rate applies to the amounts on screen.
  ControlsToData();
  if (!Correction) Recompute();
  DataToControls();
  // This is a warning only: the kind stays chosen even when the document's DIČ lacks another EU
  // state's prefix.
  if (Kind.REZERVA[0].Word == 1 && !IsOtherEuDic(Dic.view()))
    Ui().ShowMessage(
        MessageKind::Error,
        "V údajích daňového dokladu není v \"DIČ\" zadán kód jiného členského státu EU.\rVámi vybraný "
        "druh zd.plnění je určen pro režim \r\"Mini One Stop Shop – MOSS\r(Zvláštní režim jednoho "
        "správního místa)\", který to vyžaduje.\r\rDOPLŇTE PROSÍM!"_w,
        {});
  return true;
}

// The same band rule as in correction is applied before the chosen kind replaces the current one.
// VatKindExit then runs the period checks and recalculation.
bool tDialogZD::KindHelp() {
  std::uint16_t k = KindNo;
  TVatKindRecord chosen{};
  if (!SelectVatKindForPeriod(k, kVatSideBoth, Month, &chosen, Year)) return false;
  if (Correction && OldKind != 0 && chosen.PASMO_DPH != Kind.PASMO_DPH) {
    Ui().ShowMessage(MessageKind::Info, "Nelze zadat druh zdanitelného plnění s jinou sazbou DPH!"_w, {});
    ControlsToData();
    KindNo = OldKind;
    DataToControls();
    return false;
  }
  KindNo = k;
  DataToControls();
  return VatKindExit();
}

void tDialogZD::FocusPassing(QWidget* from, QWidget*) {
  // Leaving the kind field validates it, except in view-only mode.
  if (from && from == KindField && !ViewOnly) VatKindExit();
}

// Ctrl+Z in correction mode clears the key so it goes no further. It re-enables each base field
// whose VAT is zero and returns focus to the kind field.
void tDialogZD::KeyDownHook(QObject*, int& key, Qt::KeyboardModifiers shift) {
  if (!Correction || key != 'Z' || !(shift & Qt::ControlModifier)) return;
  key = 0;
  ControlsToData();
  if (VatMd == 0) BaseMdField->setEnabled(true);
  if (VatDal == 0) BaseDalField->setEnabled(true);
  if (KindField) KindField->setFocus();
  SyncFocus();
}

// Checks run only on OK in an editable dialog. The kind must be nonzero and must exist. For any
// month other than 99, the period must also pass the fiscal-year check. Each failure returns
// false.
bool tDialogZD::ExecuteDone() {
  if (LastModalResult != mrOk || ViewOnly) return true;
  ControlsToData();
  std::uint16_t k = KindNo;
  TVatKindRecord found{};
  if (k == 0 || !GetVatKind(k, found)) {
    Ui().ShowMessage(MessageKind::Info,
                     "Byl zadán neexistující druh zdanitelného plnění.\r\rO p r a v t e !"_w, {});
    if (KindField) KindField->setFocus();
    return false;
  }
  Kind = found;
  if (Month != 99 && PeriodOutsideFiscalYear(Month, Year, true)) return false;
  return true;
}

}  // namespace qir
