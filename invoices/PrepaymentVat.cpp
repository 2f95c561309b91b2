/*
 * Collects the tax data of a received prepayment: how the payment splits over VAT bands, the tax
 * point date, the reporting period, the tax document kind and the subject. The window-free
 * functions do the arithmetic, the checks and the write-back, so they work without the dialog.
 * tDialog_PPP binds its fields directly to its own copy of the line, recalculates the bands
 * whenever focus leaves a payment field or band list, and checks everything again on confirmation.
 * EditReceivedPrepaymentVat copies the edited line back to the caller only after a confirmed run,
 * once WriteBackPrepayment has completed it.
 */
#include "invoices/PrepaymentVat.h"

#include <QEvent>
#include <QFont>
#include <functional>

#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "base/Vat.h"
#include "codelists/a_FiDrDo.h"
#include "codelists/a_FiMena.h"
#include "codelists/a_FiRozv.h"
#include "codelists/a_Fi_DPH.h"
#include "invoices/AdvancePaymentVat.h"
#include "invoices/VatBandRow.h"
#include "partners/a_FiExAd.h"
#include "shell/AddressCopy.h"
#include "shell/InstallFiles.h"
#include "shell/a_QirCfg.h"
#include "ui/DialogControls.h"
#include "ui/Keys.h"
#include "ui/ModalRun.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"

namespace qir {

namespace {

// The PAP code of a prepayment: the fifth code of the first group.
constexpr int kPapGroup = 0;
constexpr int kPapCode = 4;

// Added at the end of each refusal message from CheckPrepaymentConfirmation.
std::string Fix() { return std::string("\x0e\x0e") + std::string("Opravte, prosím."_w); }

// A band past the table falls back to the name at index 0 instead of reading outside VatBandNames.
std::string_view LongBandName(std::uint8_t band) { return VatBandNames[band < kVatBandCount ? band : 0]; }

// Every amount in the dialog is 14 wide with 2 decimals, so the columns line up.
Str Amount(double x) { return FormatAmount(14, 2, x); }

// Runs an action when a panel is clicked.
class tClickFilter : public QObject {
 public:
  tClickFilter(QObject* parent, std::function<void()> action) : QObject(parent), action_(std::move(action)) {}
  // Only a mouse release runs the action, and that event is consumed. Every other event, including
  // the press, goes on to the default handling.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonRelease) return QObject::eventFilter(watched, event);
    action_();
    return true;
  }

 private:
  std::function<void()> action_;
};

}  // namespace

// ---------------------------------------------------------------------------
// Window-free part

tPrepaymentSetup PrepaymentSetupFromInstall() {
  tPrepaymentSetup s;
  s.Rounding = DataRuntimeRecord.Record.ZaokrouhleniDPH;
  // The rate method is used unless the configuration switch is on.
  s.RateMethod = !ConfigSwitchOn("QIR_PLATBA_ZALOH_DPH_KOEFICIENTEM");
  return s;
}

double RecalculatePrepaymentBands(const tPrepaymentSetup& setup, tAdvanceSender sender,
                                  const tPaymentVatGroup& kept,
                                  const std::array<double, kAdvanceBandCount>& rowRates,
                                  const std::array<std::uint16_t, kAdvanceBandCount>& rowKinds,
                                  tPaymentVatGroup& bands) {
  tAdvanceVatSetup national;
  national.Foreign = false;
  national.Rounding = setup.Rounding;
  national.RateMethod = setup.RateMethod;
  // The shared advance routine does the split with a national (non-foreign) setup built from this
  // one.
  const double sum = RecalculateAdvanceBands(national, sender, kept, rowRates, rowKinds, bands);
  // The base field is overwritten for every band as payment minus tax. For example, 121.00 with
  // 21.00 tax gives 100.00.
  for (auto& b : bands.Pasmo) b.Uhrada_BezDPH_EUR = b.Uhrada_VcDPH_Kc - b.Uhrada_DPH_Kc;
  return sum;
}

Str PrepaymentDifferenceText(double sum, double payment) {
  // The band sum is followed by the right-aligned label in 16 columns and the difference in 15.
  return Amount(sum) + PadLeft("Rozdíl: "_w, 16) + FormatAmount(15, 2, AdvanceDifference(sum, payment));
}

void CorrectPrepaymentTax(tPaymentVatBand& band, double tax) {
  band.Uhrada_DPH_Kc = tax;
  // The payment stays as it is and the correction moves into the base. For example, 121.00 with
  // the tax corrected to 20.00 gives a base of 101.00.
  band.Uhrada_BezDPH_EUR = band.Uhrada_VcDPH_Kc - tax;
}

tPrepaymentCheckResult CheckPrepaymentConfirmation(double sumOfBands, double payment,
                                                   std::uint16_t documentKind, std::uint16_t month,
                                                   std::uint16_t year, tPaymentVatGroup& bands) {
  tPrepaymentCheckResult r;
  // The sum is checked first, to 2 decimals; while it differs, no band is checked.
  if (!SameReal(2, sumOfBands, payment)) {
    r.Verdict = tPrepaymentCheck::SumDiffers;
    r.Message = std::string("Součet dílčích plateb není platbou celkovou !"_w) + Fix();
    return r;
  }
  const str15 ident(WordToStrZ(documentKind, 4).view());
  bool taxBandSeen = false;
  for (int i = 0; i < kAdvanceBandCount; ++i) {
    auto& b = bands.Pasmo[i];
    // The identification is stamped on each band the loop reaches, skipped ones included; bands
    // after a refusal keep their old value.
    b.Identifikace = ident;
    // A band with a zero payment, or with neither band nor kind, is not checked.
    if (SameReal(2, 0, b.Uhrada_EUR) || (b.PasmoDPH == 0 && b.DruhDPH == 0)) continue;
    // taxBandSeen only grows, so once a band with a tax band is met, the document-kind rule
    // applies to it and to every later checked band.
    taxBandSeen = taxBandSeen || b.PasmoDPH != 0;
    // Rule 7 gives the document-kind verdict and any other rule refuses the band. The band, rule
    // and kind are kept so ExecuteDone can open the kind list and move the focus.
    auto refuse = [&](int rule, std::string message) {
      r.Verdict = rule == 7 ? tPrepaymentCheck::DocumentKind : tPrepaymentCheck::BandRefused;
      r.Band = i;
      r.Rule = rule;
      r.Kind = b.DruhDPH;
      r.Message = std::move(message) + Fix();
      return r;
    };
    if (b.DruhDPH == 0)
      return refuse(1, std::string("Nezadán druh zd.plnění pro "_w) + "\r" +
                           std::string(LongBandName(b.PasmoDPH)) + ".");
    std::string message;
    // CheckOutputBandKind returns 0 when the band passes and otherwise the number of the rule it
    // broke, with its message.
    if (const int rule = CheckOutputBandKind(b, month, year, message)) return refuse(rule, message);
    if (taxBandSeen && documentKind == 0)
      return refuse(7, std::string("Není zadán druh dokladu pro daňové doklady úhrad plateb předem !"_w));
  }
  // When nothing is refused, r is returned as constructed.
  return r;
}

void WriteBackPrepayment(std::uint16_t documentKind, tEditUR& line) {
  const str15 ident(WordToStrZ(documentKind, 4).view());
  for (auto& b : line.DD_ZFa_.Pasmo) b.Identifikace = ident;
  // The first name line goes back into POZNAMKA, the reverse of what Build does.
  line.UR_.POZNAMKA = line.SUBJEKT_DD_NAZ_FIRM[0];
  line.BEZ_ZALOHY = true;
  // The operation code and partner are set only with PAP on.
  if (!DataRuntimeRecord.Record.PAP) return;
  tVetaRozvrh account{};
  const int found = GetAccount(line.UR_.SU, line.UR_.AE, account);
  // Any other lookup result clears the account, so the KOD test below ends the function.
  if (found != kAccountFound && found != kAccountHasAnalytics) account = tVetaRozvrh{};
  if (!account.KOD) return;
  line.UR_.KOD = DataRuntimeRecord.OperationCodes[kPapGroup][kPapCode];
  if (account.PARTNER && DataRuntimeRecord.PapPartnerFlags[kPapGroup][kPapCode] != 0) {
    const std::string_view dic = line.SUBJEKT_DD_DIC.view();
    // The partner is the DIČ without its first two characters, up to 10 of them. For example,
    // "XY1234567890" gives "1234567890". A DIČ of 2 characters or fewer gives an empty partner.
    line.UR_.PARTNER = dic.size() > 2 ? dic.substr(2, 10) : std::string_view();
  }
}

void FillPrepaymentSubject(const tVetaExtAdresa& address, tEditUR& line) {
  CopyAddressBlock(address, line);
  // With PAP on, the partner is the address's IČO here, unlike the DIČ-based partner in
  // WriteBackPrepayment.
  if (DataRuntimeRecord.Record.PAP) line.UR_.PARTNER = address.ICO;
}

tSubjectSearch SubjectSearchOf(std::string_view controlName, const tEditUR& line) {
  if (controlName == "MATCH_CODE") return {3, Str(line.SUBJEKT_DD_MATCH_CODE)};
  if (controlName == "DIC") return {6, Str(line.SUBJEKT_DD_DIC)};
  if (controlName == "PSC_FIRM") return {4, Str(line.SUBJEKT_DD_PSC_FIRM)};
  if (controlName == "MESTO_FIRM") return {1, Str(line.SUBJEKT_DD_MESTO_FIRM)};
  // Any field name not listed, including the name lines, searches by order 2 with the first name
  // line.
  return {2, Str(line.SUBJEKT_DD_NAZ_FIRM[0])};
}

// ---------------------------------------------------------------------------
// The dialog

tDialog_PPP::tDialog_PPP(const tEditUR& line) : Line(line) {}

void tDialog_PPP::Build() {
  VatSetup = PrepaymentSetupFromInstall();
  TDialogQIR::Setup(0, 0, 80, 17, "Daňové údaje k přijaté platbě předem"_w, "");
  // The date and period are set to the working date and processed period on every build, whatever
  // the line held before.
  Line.DatumDPH = WorkingDate();
  Line.ObdobiDPH_Mesic = ProcessedPeriod.Month;
  Line.ObdobiDPH_Rok = ProcessedPeriod.Year;
  DocumentKind = DataRuntimeRecord.Record.UCTO_DDD;
  // The name field starts from POZNAMKA, which WriteBackPrepayment fills again from it.
  Line.SUBJEKT_DD_NAZ_FIRM[0] = Line.UR_.POZNAMKA;
  BuildFields();
  BuildSubject();
  BuildGrid();
  // The difference line and the buttons below the grid.
  InsertPanel(33, 15, 46, 1, "");
  DifferenceLine = LastPanel;
  UseDialogFont(*DifferenceLine);
  DifferenceLine->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  InsertButtons(1, 15, "", "", 17, 15, "", "");
  // Both buttons are moved 6 pixels down so they sit level with the difference panel.
  ShiftBounds(ConfirmButton, 0, 6, 0, 0);
  ShiftBounds(BackButton, 0, 6, 0, 0);
  FitClientHeight(*this);
  // With no sender the recalculation runs as a plain one; DataToControls afterwards shows its
  // results.
  Recalculate(nullptr);
  DataToControls();
  SetFocusControl(VsField);
}

void tDialog_PPP::BuildFields() {
  auto twoLines = [this](int row, std::string_view first, std::string_view second, std::string_view hint) {
    InsertLabel(4, static_cast<std::uint16_t>(row), std::string(first) + "\n" + std::string(second), hint);
    // Each label becomes a two-line label at the first grid column, raised 9 pixels and 6 pixels
    // taller than a row.
    LastLabel->setGeometry(kGridColumn, LastLabel->y() - 9, 13 * kGridColumn, kGridRow + 6);
    LastLabel->setWordWrap(false);
    QFont f = LastLabel->font();
    // The font shrinks to 85% (17/20) whether it is sized in pixels or points.
    if (f.pixelSize() > 0)
      f.setPixelSize(f.pixelSize() * 17 / 20);
    else
      f.setPointSizeF(f.pointSizeF() * 0.85);
    LastLabel->setFont(f);
  };
  constexpr std::uint16_t fieldCol = 15;
  twoLines(2, "Variabilní"_w, "symbol", "");
  InsertField(nullptr, nullptr, fieldCol, 2, 15, 0, dtString, "/C", &Line.UR_.VS1, sizeof(Line.UR_.VS1), "");
  VsField = LastField;
  LastLabel->setBuddy(LastField);
  const std::string_view dateHint = "datum rozhodující o výši sazeb DPH"_w;
  twoLines(3, "Datum zdanitelného"_w, "plnění"_w, dateHint);
  InsertField(nullptr, nullptr, fieldCol, 3, 10, 0, dtDate, "", &Line.DatumDPH, sizeof(Line.DatumDPH),
              dateHint);
  DateField = LastField;
  const std::string periodHint = std::string("období rozhodující o zařazení "_w) + "\r" +
                                 std::string("záznamů o DPH do přiznání k DPH"_w);
  twoLines(4, "Období vykazovací"_w, "povinnosti", periodHint);
  InsertField(nullptr, nullptr, fieldCol, 4, 2, 0, dtWord, "/0", &Line.ObdobiDPH_Mesic,
              sizeof(Line.ObdobiDPH_Mesic), periodHint);
  MonthField = LastField;
  InsertLabel(fieldCol + 4, 4, "/", "");
  InsertField(nullptr, nullptr, fieldCol + 5, 4, 4, 0, dtWord, "/R", &Line.ObdobiDPH_Rok,
              sizeof(Line.ObdobiDPH_Rok), "");
  YearField = LastField;

  const std::string_view kindHint = "předplněno z datového instalačního souboru"_w;
  InsertLabel(1, 6, "Druh daňového dokladu"_w, kindHint);
  InsertField(nullptr, nullptr, fieldCol + 6, 6, 4, 0, dtWord, "", &DocumentKind, sizeof(DocumentKind),
              kindHint);
  // The help works on a signed copy of the 16-bit field and writes it back only when the help
  // succeeds.
  LastField->HelpRoutine = [](void* data, void*) {
    auto& k = *static_cast<std::uint16_t*>(data);
    std::int16_t kind = static_cast<std::int16_t>(k);
    if (!DocumentKindFieldHelp(kind)) return false;
    k = static_cast<std::uint16_t>(kind);
    return true;
  };

  InsertLabel(1, 7, "Celkem", "");
  // The total shows the payment DAL with the national currency code.
  InsertLabel(10, 7,
              std::string(Amount(Line.UR_.DAL).view()) + " " + std::string(NormalizeCurrencyCode("").view()),
              "");
  UseDialogFont(*LastLabel);
  QFont f = LastLabel->font();
  f.setUnderline(true);
  LastLabel->setFont(f);
  LastLabel->adjustSize();
}

void tDialog_PPP::BuildSubject() {
  constexpr int left = 250, top = 10;
  InsertBevel(0, 0, 1, 1, "");
  LastBevel->setGeometry(left, top, 370, 152);
  InsertLabel(0, 0, "  Subjekt daňového dokladu  "_w, "");
  LastLabel->setGeometry(left + 10, top - 8, 0, 0);
  LastLabel->adjustSize();
  LastLabel->setAutoFillBackground(true);
  // Box rows and columns to dialog pixels.
  const int x0 = left - kGridColumn, y0 = top - kGridRow + 6;
  // Every control gets the same offset; col and row are unused here, and only extraWidth differs.
  auto place = [&](QWidget* w, int col, int row, int extraWidth) {
    ShiftBounds(w, x0, y0, extraWidth, 0);
    (void)col;
    (void)row;
  };
  struct tSubjectField {
    int row, col;
    std::string_view caption;
    void* data;
    int size, length;
    std::string_view picture, name, hint;
  };
  const std::string spaces11(11, ' ');
  const tSubjectField fields[] = {
      {2, 3, "Zatřídění  "_w, &Line.SUBJEKT_DD_MATCH_CODE, sizeof(Line.SUBJEKT_DD_MATCH_CODE), 10, "/C",
       "MATCH_CODE", ""},
      {2, 26, "DIČ "_w, &Line.SUBJEKT_DD_DIC, sizeof(Line.SUBJEKT_DD_DIC), 15, "/C", "DIC", ""},
      {3, 3, "Název firmy"_w, &Line.SUBJEKT_DD_NAZ_FIRM[0], sizeof(Line.SUBJEKT_DD_NAZ_FIRM[0]), 30, "",
       "NAZ_FIRM1", ""},
      {4, 3, spaces11, &Line.SUBJEKT_DD_NAZ_FIRM[1], sizeof(Line.SUBJEKT_DD_NAZ_FIRM[1]), 30, "", "NAZ_FIRM2",
       ""},
      {5, 3, spaces11, &Line.SUBJEKT_DD_NAZ_FIRM[2], sizeof(Line.SUBJEKT_DD_NAZ_FIRM[2]), 30, "", "NAZ_FIRM3",
       ""},
      {6, 3, "Adresa     ", &Line.SUBJEKT_DD_ADR_FIRM, sizeof(Line.SUBJEKT_DD_ADR_FIRM), 30, "", "ADR_FIRM",
       ""},
      {7, 3, "", &Line.SUBJEKT_DD_PSC_FIRM, sizeof(Line.SUBJEKT_DD_PSC_FIRM), 10, "/C", "PSC_FIRM", "PSČ"_w},
      {7, 14, "", &Line.SUBJEKT_DD_MESTO_FIRM, sizeof(Line.SUBJEKT_DD_MESTO_FIRM), 25, "", "MESTO_FIRM",
       "město"_w},
  };
  for (const auto& s : fields) {
    int col = s.col;
    if (!s.caption.empty()) {
      InsertLabel(static_cast<std::uint16_t>(col), static_cast<std::uint16_t>(s.row), s.caption, "");
      place(LastLabel, col, s.row, 0);
      // The field starts after its caption, moved on by the caption's length.
      col += static_cast<int>(s.caption.size());
    }
    InsertField(nullptr, nullptr, static_cast<std::uint16_t>(col), static_cast<std::uint16_t>(s.row),
                static_cast<std::uint16_t>(s.length), 0, dtString, s.picture, s.data, s.size, s.hint);
    TPrvek* field = LastField;
    // SubjectSearchOf reads this object name to choose the search order when a field is
    // double-clicked.
    field->setObjectName(QString::fromLatin1(s.name.data(), static_cast<int>(s.name.size())));
    place(field, col, s.row, s.length == 30 ? 6 : 0);
    field->DoubleClickAction = [this, field] { PickSubject(field); };
    // Only the code field is remembered, so FocusPassing can run SubjectCodeExit when focus leaves
    // it.
    if (s.name == "MATCH_CODE") CodeField = field;
  }
}

void tDialog_PPP::BuildGrid() {
  auto& bands = Line.DD_ZFa_.Pasmo;
  // Band 0 starts with the whole payment DAL as its amount; the other bands start as the line
  // holds them.
  bands[0].Uhrada_EUR = bands[0].Uhrada_VcDPH_Kc = Line.UR_.DAL;
  const std::string code(NormalizeCurrencyCode("").view());
  InsertPanel(0, 8, 78, 1, "");
  TPanelQIR* heading = LastPanel;
  UseDialogFont(*heading);
  heading->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  heading->setText(QStr(PadRight(" DPH% Pásmo DPH"_w, 27) + PadRight("Druh", 4) +
                        PadLeft("Platba " + code, 15) + PadLeft("Daň   "_w, 16) +
                        PadLeft(std::string("Základ daně "_w) + code, 15)));
  const std::string paymentHint = std::string("hodnota úhrady (včetně DPH) v "_w) + code;
  for (int i = 0; i < kAdvanceBandCount; ++i) {
    const int row = 9 + i;
    // Each row sits 5 pixels lower than the one before it, on top of its grid position.
    const int shift = 5 * i;
    tRow& r = Rows[static_cast<std::size_t>(i)];
    InsertPanel(0, static_cast<std::uint16_t>(row), 78, 1, "");
    ShiftBounds(LastPanel, 0, shift, 0, 5);
    LastPanel->SetBevelOuter(1);
    LastPanel->lower();
    r.Row = CreateVatBandRow(1, static_cast<std::uint16_t>(row + 1), i, this, nullptr, r.BandList,
                             &bands[i].PasmoDPH, r.KindBox, &bands[i].DruhDPH);
    // A row whose band control could not be created gets no payment, tax or base control. Later
    // code checks these for null.
    if (r.Row == nullptr) continue;
    r.Row->SetDefaults({}, 0);
    ShortenBandItems(*r.BandList);
    const QRect list = r.BandList->geometry();
    r.BandList->setGeometry(list.x(), list.y() + shift, 232, list.height());
    r.KindBox->setGeometry(list.x() + 232 + 4, list.y() + shift, 4 * kGridColumn, list.height());
    r.KindBox->setText(QStr(std::to_string(bands[i].DruhDPH)));

    InsertField(nullptr, nullptr, 36, static_cast<std::uint16_t>(row + 1), 14, 2, dtReal, "",
                &bands[i].Uhrada_VcDPH_Kc, sizeof(double), paymentHint);
    r.Payment = LastField;
    r.Payment->setObjectName(QStringLiteral("UHRADA_%1").arg(i));
    ShiftBounds(r.Payment, -8, shift + 1, 0, 0);

    InsertPanel(51, static_cast<std::uint16_t>(row), 14, 1, "hodnota daňové povinnosti"_w);
    r.Tax = LastPanel;
    // CorrectTax finds the band from the digit at index 4 of this name.
    r.Tax->setObjectName(QStringLiteral("DPH_%1").arg(i));
    ShiftBounds(r.Tax, 0, shift + 2, 0, 0);
    UseDialogFont(*r.Tax);
    r.Tax->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    r.Tax->setCursor(Qt::PointingHandCursor);
    TPanelQIR* tax = r.Tax;
    // The click filter is parented to its panel and goes away with it.
    r.Tax->installEventFilter(new tClickFilter(r.Tax, [this, tax] { CorrectTax(tax); }));

    InsertPanel(65, static_cast<std::uint16_t>(row), 14, 1, "základ daňové povinnosti"_w);
    r.Base = LastPanel;
    ShiftBounds(r.Base, 0, shift + 2, 0, 0);
    UseDialogFont(*r.Base);
    r.Base->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
}

int tDialog_PPP::PaymentRowOf(const QObject* control) const {
  // A null control never matches, even where a row's control is null.
  for (int i = 0; i < kAdvanceBandCount; ++i)
    if (control != nullptr && Rows[static_cast<std::size_t>(i)].Payment == control) return i;
  return -1;
}

int tDialog_PPP::BandRowOf(const QObject* control) const {
  for (int i = 0; i < kAdvanceBandCount; ++i)
    if (control != nullptr && Rows[static_cast<std::size_t>(i)].BandList == control) return i;
  return -1;
}

void tDialog_PPP::ShowBand(int band) {
  const tRow& r = Rows[static_cast<std::size_t>(band)];
  const auto& b = Line.DD_ZFa_.Pasmo[band];
  if (r.Tax) r.Tax->setText(QStr(Amount(b.Uhrada_DPH_Kc)));
  // The base is shown as payment minus tax rounded to 2 decimals, the value the recalculation
  // stores in the base field.
  if (r.Base) r.Base->setText(QStr(Amount(Rounded(2, b.Uhrada_VcDPH_Kc - b.Uhrada_DPH_Kc))));
}

void tDialog_PPP::Recalculate(QWidget* sender) {
  tAdvanceSender kind = tAdvanceSender::None;
  if (PaymentRowOf(sender) >= 0)
    kind = tAdvanceSender::Amount;
  else if (BandRowOf(sender) >= 0)
    kind = tAdvanceSender::Band;
  // The band values from before the controls are read are passed on as kept.
  const tPaymentVatGroup kept = Line.DD_ZFa_;
  ControlsToData();
  std::array<double, kAdvanceBandCount> rates{};
  std::array<std::uint16_t, kAdvanceBandCount> kinds{};
  for (int i = 0; i < kAdvanceBandCount; ++i) {
    const tRow& r = Rows[static_cast<std::size_t>(i)];
    rates[static_cast<std::size_t>(i)] = r.Row ? r.Row->Rate() : 0;
    // A row without a band control gives rate 0 and keeps its stored kind.
    kinds[static_cast<std::size_t>(i)] = r.Row ? r.Row->ShownKind() : Line.DD_ZFa_.Pasmo[i].DruhDPH;
  }
  SumOfBands = RecalculatePrepaymentBands(VatSetup, kind, kept, rates, kinds, Line.DD_ZFa_);
  for (int i = 0; i < kAdvanceBandCount; ++i) ShowBand(i);
  ShowDifference();
}

void tDialog_PPP::ShowDifference() {
  if (DifferenceLine) DifferenceLine->setText(QStr(PrepaymentDifferenceText(SumOfBands, Line.UR_.DAL)));
}

void tDialog_PPP::FillRest(int band) {
  ControlsToData();
  // FillRestOfPayment works on the bands read from the controls, and the result is shown before
  // the recalculation.
  FillRestOfPayment(false, Line.UR_.DAL, band, Line.DD_ZFa_);
  DataToControls();
  Recalculate(nullptr);
  // After the fill the sum is set to the whole payment, so the difference line shows no difference
  // whatever the recalculation summed.
  SumOfBands = Line.UR_.DAL;
  ShowDifference();
  TPrvek* field = Rows[static_cast<std::size_t>(band)].Payment;
  if (field == nullptr) return;
  SetFocusControl(field);
  // Refocuses quietly when SetFocusControl did not move the focus, so the field is entered with
  // its text selected.
  if (focusWidget() != field) RefocusQuietly(field);
  field->EnterField();
  field->selectAll();
}

void tDialog_PPP::CorrectTax(TPanelQIR* label) {
  if (label == nullptr) return;
  const std::string name = label->objectName().toStdString();
  if (name.size() < 5) return;
  // The band comes from the name "DPH_n"; for example, "DPH_2" gives band 2. Names with anything
  // else at index 4 are ignored by the range check.
  const int band = name[4] - '0';
  if (band < 0 || band >= kAdvanceBandCount) return;
  auto& b = Line.DD_ZFa_.Pasmo[band];
  double tax = b.Uhrada_DPH_Kc;
  TDialogQIR d;
  d.Setup(0, 0, 30, 4, "Korekce DPH", "");
  // The small dialog edits a local copy; the band changes only when it is confirmed.
  d.InsertPrvek(4, 2, 14, 2, dtReal, "", &tax, sizeof(tax), "DPH   ", "");
  TPrvek* field = d.LastField;
  d.InsertButtons(0, 3, "", "", 0, 3, "", "");
  FitClientHeight(d);
  d.SetFocusControl(field);
  if (!d.Execute()) return;
  CorrectPrepaymentTax(b, tax);
  ShowBand(band);
}

void tDialog_PPP::PassRates(int row, const tDPH_Sazba& rates) {
  tRow& r = Rows[static_cast<std::size_t>(row)];
  if (!r.Row) return;
  r.Row->SetRates(Line.ObdobiDPH_Mesic, Line.ObdobiDPH_Rok, rates, Line.DatumDPH.view());
  ShortenBandItems(*r.BandList);
}

void tDialog_PPP::DateExit(TPrvek* field) {
  ControlsToData();
  tDPH_Sazba rates{};
  // A date without valid rates marks the dialog invalid and puts focus back on the date field.
  if (!Sazby_DPH_OK(Line.DatumDPH.view(), true, rates)) {
    Valid = false;
    RefocusQuietly(field);
    return;
  }
  if (!Rows[0].Row) return;
  const bool changed =
      Rows[0].Row->SetRates(Line.ObdobiDPH_Mesic, Line.ObdobiDPH_Rok, rates, Line.DatumDPH.view());
  ShortenBandItems(*Rows[0].BandList);
  // The other rows get the new rates and the bands are recalculated only when row 0's rates
  // changed.
  if (!changed) return;
  for (int i = 1; i < kAdvanceBandCount; ++i) PassRates(i, rates);
  Recalculate(nullptr);
}

void tDialog_PPP::PeriodExit(TPrvek* field) {
  ControlsToData();
  VatRowTableEntry rows{};
  // The period is only validated here. Then every row receives its own current rates again with
  // the new month and year.
  if (!VatRowsForPeriod(Line.ObdobiDPH_Mesic, Line.ObdobiDPH_Rok, true, rows)) {
    Valid = false;
    RefocusQuietly(field);
    return;
  }
  for (int i = 0; i < kAdvanceBandCount; ++i)
    if (Rows[static_cast<std::size_t>(i)].Row) PassRates(i, Rows[static_cast<std::size_t>(i)].Row->Rates);
}

void tDialog_PPP::PickSubject(TPrvek* field) {
  ControlsToData();
  const tSubjectSearch search =
      SubjectSearchOf(field ? field->objectName().toStdString() : std::string(), Line);
  tVetaExtAdresa address{};
  // A cancelled search leaves the line as ControlsToData read it.
  if (!SelectExternalAddressBySortKey(search.Order, search.Text.view(), address)) return;
  FillPrepaymentSubject(address, Line);
  DataToControls();
  // After a pick the focus moves on from the field, but only while the dialog is visible.
  if (field && isVisible()) {
    field->setFocus(Qt::OtherFocusReason);
    SyncFocus();
    FocusNextControl(*this);
  }
}

void tDialog_PPP::SubjectCodeExit(TPrvek* field) {
  (void)field;
  ControlsToData();
  // An empty code triggers no lookup, and an unknown code leaves the fields as typed.
  if (TrimStr(Line.SUBJEKT_DD_MATCH_CODE).empty()) return;
  tVetaExtAdresa address{};
  if (!FindExternalAddress(Line.SUBJEKT_DD_MATCH_CODE.view(), address)) return;
  FillPrepaymentSubject(address, Line);
  DataToControls();
  // Called while the focus passes on: it goes to the band list instead.
  if (Rows[0].BandList) {
    SetFocusControl(Rows[0].BandList);
    RefocusQuietly(Rows[0].BandList);
  }
}

void tDialog_PPP::FocusPassing(QWidget* from, QWidget* to) {
  (void)to;
  if (from == nullptr) return;
  // The work is chosen by the control the focus leaves; the target is not used.
  if (from == DateField)
    DateExit(DateField);
  else if (from == MonthField || from == YearField)
    PeriodExit(static_cast<TPrvek*>(from));
  else if (from == CodeField)
    SubjectCodeExit(CodeField);
  else if (PaymentRowOf(from) >= 0 || BandRowOf(from) >= 0)
    Recalculate(from);
}

void tDialog_PPP::KeyDownHook(QObject* sender, int& key, Qt::KeyboardModifiers shift) {
  // Only F10 with no Shift, Ctrl or Alt is handled.
  if (key != vkF10 || (shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != 0) return;
  int band = PaymentRowOf(sender);
  // When the key did not come from a payment field, the control being edited is tried instead.
  if (band < 0) band = PaymentRowOf(EnteredControl());
  if (band < 0) return;
  FillRest(band);
  // The key is cleared so F10 is not handled again after the fill.
  key = 0;
}

bool tDialog_PPP::ExecuteDone() {
  // Any result other than OK closes the dialog without checks.
  if (LastModalResult != mrOk) return true;
  // F2 in a payment field or band list takes its value as leaving it would.
  QWidget* entered = EnteredControl();
  if (PaymentRowOf(entered) >= 0) {
    // A payment field that fails its own exit check keeps the dialog open.
    if (auto* f = qobject_cast<TPrvek*>(entered); f && !f->ExitCheck()) return false;
    Recalculate(entered);
  } else if (BandRowOf(entered) >= 0) {
    Recalculate(entered);
  } else {
    ControlsToData();
  }
  const tPrepaymentCheckResult r = CheckPrepaymentConfirmation(
      SumOfBands, Line.UR_.DAL, DocumentKind, Line.ObdobiDPH_Mesic, Line.ObdobiDPH_Rok, Line.DD_ZFa_);
  if (r.Verdict == tPrepaymentCheck::Passed) return true;
  ShowErrorMessage(r.Message);
  // When the result asks for it, the VAT kind list opens on the refused kind.
  if (r.OpenKindList()) EditVatKinds(r.Kind);
  // The next run starts in the refused band's list.
  if (r.FocusBand() && Rows[static_cast<std::size_t>(r.Band)].BandList) {
    TComboBoxQIR* list = Rows[static_cast<std::size_t>(r.Band)].BandList;
    SetFocusControl(list);
    list->setFocus(Qt::OtherFocusReason);
  }
  return false;
}

bool EditReceivedPrepaymentVat(tEditUR& line) {
  tDialog_PPP d(line);
  d.Build();
  if (!d.Execute()) return false;
  // The identification, note and PAP fields are completed in the dialog's line before it replaces
  // the caller's line.
  WriteBackPrepayment(d.DocumentKind, d.Line);
  line = d.Line;
  return true;
}

}  // namespace qir
