#include "invoices/AdvancePaymentVat.h"

#include <QEvent>
#include <QFont>
#include <QIcon>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "base/AcctValues.h"
#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "codelists/a_FiDrDo.h"
#include "codelists/a_FiMena.h"
#include "codelists/a_Fi_DPH.h"
#include "invoices/InvoiceFiles_internal.h"
#include "invoices/InvoiceViews.h"
#include "invoices/IssuedInvoiceBooks.h"
#include "invoices/IssuedInvoices.h"
#include "invoices/VatBandRow.h"
#include "records/CodeListRecords.h"
#include "shell/a_QirCfg.h"
#include "ui/Bmp.h"
#include "ui/Dialog.h"
#include "ui/DialogControls.h"
#include "ui/Keys.h"
#include "ui/ModalRun.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"

namespace qir {

namespace {

constexpr int kSecondReducedBand = 3;
constexpr int kReverseChargeBand = 5;

std::string KindText(std::uint16_t kind) { return std::to_string(kind); }

std::string Fix() { return std::string("\x0e\x0e") + std::string("Opravte, prosím."_w); }

std::string KindHead(std::uint16_t kind, const TVatKindRecord& r) {
  return std::string("Druh zdanitelného plnění "_w) + "\r" + KindText(kind) + " " +
         std::string(r.NAZEV_ZDPL.view()) + "\r";
}

}  // namespace

std::uint16_t ToggleVatKind(std::uint16_t kind, const std::array<std::int16_t, 6>& pairs) {
  for (int p = 0; p < 3; ++p) {
    const std::int16_t first = pairs[2 * p];
    const std::int16_t second = pairs[2 * p + 1];
    if (first == 0 || second == 0) continue;
    if (kind == static_cast<std::uint16_t>(second))
      kind = static_cast<std::uint16_t>(first);
    else if (kind == static_cast<std::uint16_t>(first))
      kind = static_cast<std::uint16_t>(second);
  }
  return kind;
}

std::uint8_t VatBandOfIndex(int itemIndex) {
  return itemIndex >= 0 && itemIndex < kVatBandCount ? static_cast<std::uint8_t>(itemIndex) : 0;
}

std::uint16_t KindForBandChange(int itemIndex, const std::array<std::uint16_t, 6>& defaults,
                                bool band3Unused) {
  const std::uint8_t band = VatBandOfIndex(itemIndex);
  if (band3Unused && band == kSecondReducedBand) return 0;
  return defaults[band];
}

Str KindBoxText(int itemIndex, std::uint16_t kind, bool band3Unused) {
  if (band3Unused && VatBandOfIndex(itemIndex) == kSecondReducedBand) return Str("---");
  return Str(std::to_string(kind));
}

bool IsEmptyAdvanceBand(const tPaymentVatBand& band) {
  return band.PasmoDPH == 0 && band.DruhDPH == 0 && SameReal(2, 0, band.Uhrada_EUR);
}

void PrefillAdvanceBands(std::span<const TIssuedInvoiceLineRec> lines, double payment,
                         tPaymentVatGroup& bands) {
  bands = tPaymentVatGroup{};
  double total = 0;
  for (const auto& line : lines) {
    if (line.UR.TypRadku != 1) break;
    tPaymentVatBand* slot = nullptr;
    for (auto& band : bands.Pasmo) {
      if ((band.PasmoDPH == line.PasmoDPH && band.DruhDPH == line.TypDPH) || IsEmptyAdvanceBand(band)) {
        slot = &band;
        break;
      }
    }
    if (slot == nullptr) continue;
    slot->PasmoDPH = line.PasmoDPH;
    slot->DruhDPH = line.TypDPH;
    slot->SazbaDPH = line.Sazba;
    if (total + Rounded(2, line.CenaSDani) > payment) {
      slot->Uhrada_EUR = Rounded(2, slot->Uhrada_EUR + (payment - total));
      break;
    }
    slot->Uhrada_EUR += line.CenaSDani;
    total = Rounded(2, total + line.CenaSDani);
  }
}

double AdvanceVatFromGross(const tAdvanceVatSetup& setup, double gross, double rate) {
  return setup.RateMethod ? VatFromGross(setup.Rounding, gross, rate)
                          : VatFromGrossValue(setup.Rounding, gross, rate);
}

double RecalculateAdvanceBands(const tAdvanceVatSetup& setup, tAdvanceSender sender,
                               const tPaymentVatGroup& kept,
                               const std::array<double, kAdvanceBandCount>& rowRates,
                               const std::array<std::uint16_t, kAdvanceBandCount>& rowKinds,
                               tPaymentVatGroup& bands) {
  double sum = 0;
  for (int i = 0; i < kAdvanceBandCount; ++i) {
    auto& b = bands.Pasmo[i];
    const auto& k = kept.Pasmo[i];
    b.SazbaDPH = rowRates[i];
    if (setup.Foreign)
      b.Uhrada_VcDPH_Kc = b.Uhrada_EUR;
    else
      b.Uhrada_EUR = b.Uhrada_VcDPH_Kc;
    bool unchanged = false;
    if (sender == tAdvanceSender::Amount) {
      const double national = setup.Foreign ? ConvertByRate(b.Uhrada_EUR, 1, setup.Rate) : b.Uhrada_VcDPH_Kc;
      unchanged = SameReal(2, national, k.Uhrada_VcDPH_Kc);
    } else if (sender == tAdvanceSender::Band) {
      unchanged = b.PasmoDPH == k.PasmoDPH;
    }
    if (!unchanged) {
      b.Uhrada_DPH_Kc = AdvanceVatFromGross(setup, b.Uhrada_VcDPH_Kc, b.SazbaDPH);
      if (setup.Foreign) b.Uhrada_DPH_Kc = ConvertByRate(b.Uhrada_DPH_Kc, 1, setup.Rate);
    }
    if (setup.Foreign) b.Uhrada_VcDPH_Kc = ConvertByRate(b.Uhrada_EUR, 1, setup.Rate);
    sum = Rounded(2, sum + b.Uhrada_EUR);
    b.DruhDPH = rowKinds[i];
  }
  return sum;
}

double AdvanceDifference(double sum, double payment) { return Rounded(2, sum - payment); }

Str AdvanceDifferenceText(double sum, double payment) {
  Str text = PadLeft(TrimStr(FormatAmount(30, 2, sum)), 46);
  text += PadLeft("Rozdíl: "_w, 16);
  text += FormatAmount(15, 2, AdvanceDifference(sum, payment));
  return text;
}

void FillRestOfPayment(bool foreign, double payment, int band, tPaymentVatGroup& bands) {
  double others = 0;
  for (int i = 0; i < kAdvanceBandCount; ++i) {
    if (i == band) continue;
    others = Rounded(2, others + (foreign ? bands.Pasmo[i].Uhrada_EUR : bands.Pasmo[i].Uhrada_VcDPH_Kc));
  }
  const double rest = Rounded(2, payment - others);
  if (foreign)
    bands.Pasmo[band].Uhrada_EUR = rest;
  else
    bands.Pasmo[band].Uhrada_VcDPH_Kc = rest;
}

std::string MissingIssuedBookMessage(std::uint16_t book) {
  return std::string("KFV číslo "_w) + KindText(book) + " neexistuje !" + Fix();
}

int CheckOutputBandKind(const tPaymentVatBand& b, std::uint16_t month, std::uint16_t year,
                        std::string& message) {
  std::uint16_t kind = b.DruhDPH;
  TVatKindRecord kr{};
  if (!GetVatKind(kind, kr)) {
    message = std::string("Druh zdanitelného plnění "_w) + KindText(b.DruhDPH) + " neexistuje !";
    return 2;
  }
  const std::uint8_t band = b.PasmoDPH < kVatBandCount ? b.PasmoDPH : 0;
  if (kr.PASMO_DPH != b.PasmoDPH) {
    message =
        KindHead(b.DruhDPH, kr) + std::string("nemá pásmo DPH "_w) + std::string(VatBandNames[band]) + ".";
    return 3;
  }
  if (!IsOutputVatRowAllowed(kr.RADEK_FORM, month, year)) {
    message = KindHead(b.DruhDPH, kr) + std::string(" není uskutečněným zd.plněním !"_w);
    return 4;
  }
  if (kr.SE_DPH == 0) {
    message = KindHead(b.DruhDPH, kr) + std::string(" nemá definován účet DPH !"_w);
    return 5;
  }
  if (kr.UCET_ZALOH_SU == 0) {
    message = KindHead(b.DruhDPH, kr) + std::string(" nemá definován účet evidované zálohové DPH !"_w);
    return 6;
  }
  return 0;
}

tAdvanceCheckResult CheckAdvanceConfirmation(const tAdvanceCheckInput& in, const tPaymentVatGroup& bands) {
  tAdvanceCheckResult r;
  const double payment = in.Foreign ? in.PaymentForeign : in.PaymentNational;
  if (!SameReal(2, in.SumOfBands, payment)) {
    r.Verdict = tAdvanceCheck::SumDiffers;
    r.Message = in.Foreign ? std::string("Součet dílčích úhrad "_w) + "\x0e" +
                                 std::string("není úhradou celkovou !"_w)
                           : std::string("Součet dílčích úhrad není úhradou celkovou !"_w);
    r.Message += Fix();
    return r;
  }
  if (SameReal(2, 0, payment)) {
    r.Verdict = tAdvanceCheck::ZeroPayment;
    return r;
  }
  for (int i = 0; i < kAdvanceBandCount; ++i) {
    const auto& b = bands.Pasmo[i];
    if (SameReal(2, 0, b.Uhrada_EUR) || (b.PasmoDPH == 0 && b.DruhDPH == 0)) continue;
    r.Band = i;
    r.Kind = b.DruhDPH;
    auto refuse = [&](int rule, std::string message) {
      r.Verdict = tAdvanceCheck::BandRefused;
      r.Rule = rule;
      r.Message = std::move(message) + Fix();
      return r;
    };
    if (b.PasmoDPH == kReverseChargeBand)
      return refuse(1, std::string("Záloha na přenesenou daňovou povinnost má být NEDAŇOVÁ !"_w));
    std::string message;
    if (const int rule = CheckOutputBandKind(b, in.Month, in.Year, message)) return refuse(rule, message);
  }
  r.Band = -1;
  r.Kind = 0;
  if (in.NewPayment && in.Book != nullptr && in.Book->DD_UhradZaloh == 0) {
    r.Verdict = tAdvanceCheck::BookKind;
    r.Message = std::string("Kniha faktur vydaných "_w) + KindText(in.Book->Cislo) + "\r" +
                std::string(in.Book->Nazev.view()) + "\x0e" +
                std::string("nemá definován druh dokladu pro "_w) +
                std::string("daňové doklady úhrad zálohových faktur !"_w) + Fix();
  }
  return r;
}

str20 WriteBackAdvanceBands(const tAdvanceWriteBack& w, const tPaymentVatGroup& bands,
                            tPaymentVatGroup& out) {
  tDocIdentParts doc = w.TaxDocument;
  doc.Series = str4(WordToStrZ(w.DocumentKind, 4).view());
  const str20 ident = FormatDocIdent(doc);
  const str15 bookKind = str15(WordToStrZ(w.DocKindOfBook, 4).view());
  tPaymentVatGroup result = bands;
  for (int i = 0; i < kAdvanceBandCount; ++i) {
    auto& b = result.Pasmo[i];
    if (SameReal(2, 0, b.Uhrada_EUR)) {
      b = tPaymentVatBand{};
      if (w.NewPayment && i == 0) b.Identifikace = bookKind;
    } else if (w.NewPayment) {
      if (i == 0 || b.DruhDPH != 0) b.Identifikace = bookKind;
    } else {
      b.Identifikace = str15(ident.view());
      b.DatumDPH = w.DateOfSupply;
    }
  }
  if (!w.NewPayment) {
    result.Pasmo[0].Identifikace = str15(ident.view());
    result.Pasmo[0].DatumDPH = w.DateOfSupply;
  }
  for (auto& b : result.Pasmo) {
    if (SameReal(2, 0, b.Uhrada_EUR)) continue;
    double base = Rounded(2, b.Uhrada_VcDPH_Kc - b.Uhrada_DPH_Kc);
    if (w.Foreign) {
      const double ownRate = b.Uhrada_VcDPH_Kc / b.Uhrada_EUR;
      double divided = 0;
      SafeDivide(2, divided, base, ownRate);
      base = divided;
    }
    b.Uhrada_BezDPH_EUR = base;
  }
  out = result;
  return ident;
}

bool TaxDocumentFromBand(const tPaymentVatBand& band0, tDocIdentParts& parts, std::uint16_t& kind,
                         std::int32_t& number) {
  if (band0.Identifikace.size() == 15) {
    parts = ParseDocIdent(band0.Identifikace.view());
    kind = static_cast<std::uint16_t>(StrToLongSp(parts.Series.view()));
    number = parts.Number;
    return true;
  }
  number = band0.Identifikace.empty() ? 0 : StrToLongSp(band0.Identifikace.view());
  return false;
}

// ---------------------------------------------------------------------------
// The dialog

namespace {

std::string Home() { return NormalizeCurrencyCode("").str(); }
std::string Amount(double x) { return FormatAmount(14, 2, x).str(); }

template <class... Parts>
std::string Join(const Parts&... parts) {
  std::string out;
  (out.append(std::string_view(parts)), ...);
  return out;
}

// Runs an action when a label is clicked.
class tClickAction : public QObject {
 public:
  tClickAction(QWidget* target, std::function<void()> action) : QObject(target), action_(std::move(action)) {
    target->setCursor(Qt::PointingHandCursor);
    target->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonRelease) return false;
    action_();
    return true;
  }

 private:
  std::function<void()> action_;
};

// A value shown in a panel in the dialog font, right-aligned unless asked.
TPanelQIR* ValuePanel(TDialogQIR& d, QWidget* parent, int col, int row, int cols, std::string_view text,
                      std::string_view hint, bool right = true) {
  d.InsertPanel(static_cast<std::uint16_t>(col), static_cast<std::uint16_t>(row),
                static_cast<std::uint16_t>(cols), 1, hint);
  TPanelQIR* p = d.LastPanel;
  if (parent != nullptr) {
    const QRect g = p->geometry();
    p->setParent(parent);
    p->setGeometry(g);
    p->show();
  }
  QFont font = p->font();
  p->setFont(SetDialogFont(font));
  p->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
  p->setText(QStr(std::string(text)));
  return p;
}

}  // namespace

// The dialog of an issued advance payment's tax data. Its data are copies of
// the caller's arguments; the handlers are named as the events they serve.
class TUhradaZalohoveFV : public TDialogQIR {
 public:
  TIssuedInvoiceHeaderRec Invoice{};
  TIssuedInvoiceBookRecord Book{};
  bool NewPayment = true;
  bool PaymentEditable = false;
  bool ConfirmationRequired = false;
  bool Foreign = false;
  bool RateMethod = true;
  str10 PaymentDate;
  str10 DateOfSupply;
  str10 DocumentDate;  // edit mode: the issue date of the tax document
  std::uint16_t DocumentKind = 0;
  std::uint16_t Month = 0, Year = 0;
  std::uint16_t DocMonth = 0, DocYear = 0;
  std::int32_t DocNumber = 0;
  double Rate = 0;
  double PaymentForeign = 0;
  double PaymentNational = 0;
  double SumOfBands = 0;
  tPaymentVatGroup Bands{};
  ShortStr<60> ControlId;
  bool Zero = false;  // confirmed a zero payment: nothing is written

  struct tRow {
    tVatBandRow* Band = nullptr;
    TComboBoxQIR* List = nullptr;
    TPanelQIR* Kind = nullptr;
    TPrvek* Amount = nullptr;
    TPanelQIR* National = nullptr;  // foreign-currency invoice
    TPanelQIR* Tax = nullptr;
    TPanelQIR* Base = nullptr;  // national-currency invoice
  };
  std::array<tRow, kAdvanceBandCount> Rows{};
  TPrvek* DateField = nullptr;
  TPrvek* MonthField = nullptr;
  TPrvek* YearField = nullptr;
  TPrvek* PaymentField = nullptr;
  TPrvek* ControlIdField = nullptr;
  TLabelQIR* DateLabel = nullptr;
  TPanelQIR* DifferenceLine = nullptr;

  double Payment() const { return Foreign ? PaymentForeign : PaymentNational; }

  tAdvanceVatSetup VatSetup() const {
    tAdvanceVatSetup s;
    s.Foreign = Foreign;
    s.Rate = Rate;
    s.Rounding = Book.JakZaoDPH;
    s.RateMethod = RateMethod;
    return s;
  }

  int RowOf(const QWidget* control) const {
    for (int i = 0; i < kAdvanceBandCount; ++i)
      if (control != nullptr && (control == Rows[i].Amount || control == Rows[i].List)) return i;
    return -1;
  }

  // TUhradaZalohoveFV.ShowInvoice
  void ShowInvoice() {
    const std::string code = NormalizeCurrencyCode(Invoice.NazevMeny.view()).str();
    auto line = [&](int row, std::string_view caption, std::string_view value, bool defaultFont = false) {
      InsertLabel(4, static_cast<std::uint16_t>(row), caption, "");
      TPanelQIR* p = ValuePanel(*this, nullptr, 22, row - 1, 37, TrimStr(value).view(), "");
      if (defaultFont) p->setFont(font());
    };
    line(1, "Identifikace zálohové faktury"_w, FormatDocIdentByMask(Invoice.Identifikace.view(), "*").view());
    line(2, "Variabilní symbol"_w, Invoice.VAR_SYM.view());
    line(3, "Odběratel"_w, Invoice.ODB1a.view(), true);
    line(4, "Datum vystavení faktury"_w, Invoice.DatumOdeslani.view());
    std::string total = Join(Amount(Invoice.CastkaCelkem), " ", code);
    std::string unpaid = Join(Amount(Invoice.NEZAPLACENO_CIZI_MENA), " ", code);
    if (Foreign) {
      total += Join(" ", Amount(ConvertByRate(Invoice.CastkaCelkem, Invoice.MnozstviKurzu, Invoice.Kurz)),
                    " ", Home());
      unpaid += Join(" ", Amount(Invoice.NezaplacenaCastka), " ", Home());
    }
    line(5, "Fakturováno celkem"_w, total);
    line(6, "Nezaplacená částka"_w, unpaid);
    if (PaymentEditable && !Foreign) {
      InsertPrvek(4, 7, 14, 2, dtReal, "", &PaymentNational, sizeof(double),
                  PadRight("Platba zálohové faktury"_w, 38).view(), "");
      PaymentField = LastField;
      InsertLabel(static_cast<std::uint16_t>(4 + 38 + 1 + 15), 7, Home(), "");
    } else {
      InsertLabel(4, 7, "Platba zálohové faktury"_w, "");
      std::string paid = Join(Amount(PaymentNational), " ", Home());
      if (Foreign) paid = Join(Amount(PaymentForeign), " ", code, " ", paid);
      TPanelQIR* p = ValuePanel(*this, nullptr, 22, 6, 37, TrimStr(paid).view(), "");
      QFont f = p->font();
      f.setUnderline(true);
      p->setFont(f);
    }
    Rate = SameReal(2, PaymentForeign, 0) ? 0 : PaymentNational / PaymentForeign;
    RateMethod = !ConfigSwitchOn("QIR_PLATBA_ZALOH_DPH_KOEFICIENTEM");
  }

  // The fields of the top right corner.
  void InsertCornerFields() {
    const int top = NewPayment ? 1 : 0;
    InsertPanel(59, static_cast<std::uint16_t>(top), 20, NewPayment ? 5 : 8, "");
    LastPanel->SetBevelOuter(1);
    // The fields lie on the dialog over the panel, so that the dialog moves their data.
    auto caption = [&](int col, int row, std::string_view text, std::string_view hint) {
      InsertLabel(static_cast<std::uint16_t>(59 + col), static_cast<std::uint16_t>(top + row), text, hint);
      if (const auto br = text.find('\r'); br != std::string_view::npos) {
        // Two lines in a small font, over the row of the field.
        LastLabel->setText(QStr(Join(text.substr(0, br), "\n", text.substr(br + 1))));
        QFont small = LastLabel->font();
        small.setPointSize(7);
        LastLabel->setFont(small);
        LastLabel->setGeometry(LastLabel->x(), LastLabel->y() - 3, 19 * kGridColumn, kGridRow + 4);
      }
      return LastLabel;
    };
    auto field = [&](int col, int row, int length, std::uint8_t type, std::string_view picture, void* data,
                     std::int32_t size, std::string_view hint, const char* name) {
      InsertField(nullptr, nullptr, static_cast<std::uint16_t>(59 + col),
                  static_cast<std::uint16_t>(top + row), static_cast<std::uint16_t>(length), 0, type, picture,
                  data, size, hint);
      LastField->setObjectName(QLatin1String(name));
      return LastField;
    };
    const int periodRow = 3;
    DateLabel = caption(1, 1, Join("Datum"_w, "\r", "zdanitelného plnění"_w), "");
    DateLabel->setObjectName(QStringLiteral("DATUM_ZDP_POPIS"));
    DateField = field(11, 2, 10, dtDate, "", &DateOfSupply, sizeof(DateOfSupply),
                      "datum rozhodující o výši sazeb dph"_w, "DATUM_ZDP");
    new tClickAction(DateLabel, [this] { AskPaymentDate(); });
    const std::string periodHint =
        Join("období rozhodující o zařazení "_w, "\r", "záznamů o DPH do přiznání k DPH"_w);
    caption(1, periodRow, Join("Období "_w, "\r", "vykazovací povinnosti"_w), periodHint);
    MonthField = field(11, periodRow + 1, 2, dtWord, "/0", &Month, sizeof(Month), periodHint, "OBDOBI_M");
    caption(14, periodRow + 1, "/", "");
    YearField = field(15, periodRow + 1, 4, dtWord, "/R", &Year, sizeof(Year), "", "OBDOBI_R");
    if (NewPayment) return;
    caption(1, 5, "Doklad   "_w, "");
    field(11, 5, 2, dtWord, "/0", &DocMonth, sizeof(DocMonth), "identifikace daňového dokladu - měsíc"_w,
          "DOKLAD_M");
    caption(14, 5, "/", "");
    field(15, 5, 4, dtWord, "/R", &DocYear, sizeof(DocYear), "identifikace daňového dokladu - rok"_w,
          "DOKLAD_R");
    caption(1, 6, "      ", "");
    TPrvek* kind = field(8, 6, 4, dtWord, "/0", &DocumentKind, sizeof(DocumentKind),
                         "identifikace daňového dokladu - druh dokladu"_w, "DOKLAD_DRUH");
    kind->SetHandler(hkHelp, tHelpRoutine([](void* data, void*) {
                       auto& k = *static_cast<std::uint16_t*>(data);
                       std::int16_t chosen = static_cast<std::int16_t>(k);
                       if (!DocumentKindFieldHelp(chosen)) return false;
                       k = static_cast<std::uint16_t>(chosen);
                       return true;
                     }));
    caption(13, 6, "/", "");
    field(14, 6, 5, dtLongint, "", &DocNumber, sizeof(DocNumber),
          "identifikace daňového dokladu - číslo dokladu"_w, "DOKLAD_CISLO");
    caption(1, 7, "Datum  "_w, "");
    field(8, 7, 10, dtDate, "", &DocumentDate, sizeof(DocumentDate), "datum vystavení daňového dokladu"_w,
          "DOKLAD_DATUM");
  }

  // Control-statement identification, F7 or a double click: the invoice's VAR_SYM.
  void InsertControlId() {
    InsertField(nullptr, nullptr, 33, 2, 60, 0, dtString, "/L18\\", &ControlId, sizeof(ControlId),
                "identifikační číslo daňového dokladu pro KH"_w);
    ControlIdField = LastField;
    ControlIdField->setObjectName(QStringLiteral("KH"));
    ControlIdField->DoubleClickAction = [this] { FillControlId(); };
  }

  // TUhradaZalohoveFV.FillControlId
  void FillControlId() {
    ControlId = ShortStr<60>(TrimStr(Invoice.VAR_SYM.view()).view());
    ControlIdField->Refresh();
  }

  // TUhradaZalohoveFV.BuildBands
  void BuildBands(int firstRow) {
    std::unique_ptr<tFileFAPO> lines;
    const bool opened = OpenInto(lines, 1, 0);
    SumOfBands = 0;
    if (NewPayment) {
      Bands = tPaymentVatGroup{};
      std::vector<TIssuedInvoiceLineRec> invoiceLines;
      if (opened) {
        TIssuedInvoiceLineRec line{};
        FirstLineOf(*lines, Invoice.Identifikace.view(), line, [&](const TIssuedInvoiceLineRec& l) {
          invoiceLines.push_back(l);
          return false;
        });
      }
      if (invoiceLines.empty())
        ShowInfoMessage(
            Join("Soubor řádků faktur vydaných není k dispozici."_w, "\r", "Definujte daňové údaje sami."_w));
      else
        PrefillAdvanceBands(invoiceLines, PaymentForeign, Bands);
    }
    lines.reset();

    const std::string home = Home();
    std::string heading = Join(PadRight(" DPH% Pásmo DPH"_w, 27).view(), PadRight("Druh", 4).view());
    if (Foreign) {
      const std::string code = NormalizeCurrencyCode(Invoice.NazevMeny.view()).str();
      heading += Join(PadLeft(Join("Platba ", code), 15).view(), PadLeft(Join("Platba ", home), 16).view(),
                      PadLeft(Join("z toho daň "_w, home), 15).view());
    } else {
      heading += Join(PadLeft(Join("Platba ", home), 15).view(), PadLeft("Daň   "_w, 16).view(),
                      PadLeft(Join("Základ daně "_w, home), 15).view());
    }
    TPanelQIR* head = ValuePanel(*this, nullptr, 0, firstRow, 80, heading, "", false);
    // The columns of the rows stand under the heading's characters.
    const int cw = head->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    const int x0 = head->x() + head->indent() + 1;
    const auto rightEdge = [&](int chars) { return x0 + chars * cw; };

    tDPH_Sazba rates{};
    const bool haveRates = Sazby_DPH_OK(DateOfSupply.view(), false, rates);
    for (int i = 0; i < kAdvanceBandCount; ++i) {
      tRow& r = Rows[i];
      auto& b = Bands.Pasmo[i];
      const auto row = static_cast<std::uint16_t>(firstRow + 2 + i);
      r.Band = CreateVatBandRow(1, row, i, this, nullptr, r.List, &b.PasmoDPH, r.Kind, &b.DruhDPH);
      if (r.Band == nullptr) continue;
      std::array<std::uint16_t, 6> defaults{};
      for (int k = 0; k < 6; ++k) defaults[k] = Book.DPH.DPH[k];
      r.Band->SetDefaults(defaults, 0);
      if (haveRates) r.Band->SetRates(Month, Year, rates, DateOfSupply.view());
      ShortenBandItems(*r.List);
      r.List->setFixedWidth(std::min(232, rightEdge(27) - r.List->x() - 2));
      r.Kind->setGeometry(rightEdge(27), r.Kind->y(), 4 * cw + 4, r.Kind->height());
      if (Foreign) {
        InsertField(nullptr, nullptr, 32, row, 14, 2, dtReal, "", &b.Uhrada_EUR, sizeof(double),
                    "hodnota úhrady v měně faktury"_w);
        r.Amount = LastField;
        r.Amount->setObjectName(QStringLiteral("UHRADA%1").arg(i));
        r.National = ValuePanel(*this, nullptr, 47, row - 1, 15, "", Join("hodnota úhrady v "_w, home));
      } else {
        b.Uhrada_VcDPH_Kc = b.Uhrada_EUR;
        InsertField(nullptr, nullptr, 32, row, 14, 2, dtReal, "", &b.Uhrada_VcDPH_Kc, sizeof(double),
                    Join("hodnota úhrady (včetně DPH) v "_w, home));
        r.Amount = LastField;
        r.Amount->setObjectName(QStringLiteral("UHRADA%1").arg(i));
      }
      // Amounts end under the ends of their headings.
      const auto align = [&](QWidget* w, int chars) {
        w->setGeometry(rightEdge(chars) - 14 * cw - 8, w->y(), 14 * cw + 8, w->height());
      };
      align(r.Amount, 46);
      if (r.National != nullptr) align(r.National, 62);
      r.Tax = ValuePanel(*this, nullptr, 0, row - 1, 15, "", "hodnota daňové povinnosti"_w);
      align(r.Tax, Foreign ? 77 : 62);
      r.Tax->setObjectName(QStringLiteral("DPH_%1").arg(i));
      new tClickAction(r.Tax, [this, i] { CorrectTax(i); });
      if (!Foreign) {
        r.Base = ValuePanel(*this, nullptr, 0, row - 1, 15, "", "základ daňové povinnosti"_w);
        align(r.Base, 77);
      }
      SumOfBands = Rounded(2, SumOfBands + (Foreign ? b.Uhrada_EUR : b.Uhrada_VcDPH_Kc));
    }
    DifferenceLine = ValuePanel(*this, nullptr, 0, firstRow + 8, 80, "", "", false);
    DifferenceLine->setObjectName(QStringLiteral("ROZDIL"));
    DataToControls();
    Recalculate(nullptr);
  }

  // Shows the amounts of every band.
  void ShowBands() {
    for (int i = 0; i < kAdvanceBandCount; ++i) {
      const tRow& r = Rows[i];
      const auto& b = Bands.Pasmo[i];
      if (r.Amount != nullptr) r.Amount->Refresh();
      if (r.National != nullptr) r.National->setText(QStr(Amount(b.Uhrada_VcDPH_Kc)));
      if (r.Tax != nullptr) r.Tax->setText(QStr(Amount(b.Uhrada_DPH_Kc)));
      if (r.Base != nullptr) r.Base->setText(QStr(Amount(Rounded(2, b.Uhrada_VcDPH_Kc - b.Uhrada_DPH_Kc))));
    }
  }

  // TUhradaZalohoveFV.Recalculate; the sender is the control left (none: every band).
  void Recalculate(QWidget* sender) {
    tAdvanceSender kind = tAdvanceSender::None;
    if (sender != nullptr)
      kind = qobject_cast<TComboBoxQIR*>(sender) ? tAdvanceSender::Band : tAdvanceSender::Amount;
    const tPaymentVatGroup kept = Bands;
    ControlsToData();
    std::array<double, kAdvanceBandCount> rates{};
    std::array<std::uint16_t, kAdvanceBandCount> kinds{};
    for (int i = 0; i < kAdvanceBandCount; ++i) {
      if (Rows[i].Band == nullptr) continue;
      rates[i] = Rows[i].Band->Rate();
      kinds[i] = Rows[i].Band->ShownKind();
    }
    SumOfBands = RecalculateAdvanceBands(VatSetup(), kind, kept, rates, kinds, Bands);
    ShowBands();
    ShowDifference();
  }

  // TUhradaZalohoveFV.ShowDifference
  void ShowDifference() {
    if (DifferenceLine != nullptr)
      DifferenceLine->setText(QStr(AdvanceDifferenceText(SumOfBands, Payment())));
  }

  // TUhradaZalohoveFV.FillRest (F10 in an amount field)
  void FillRest(int band) {
    ControlsToData();
    FillRestOfPayment(Foreign, Payment(), band, Bands);
    DataToControls();
    Recalculate(nullptr);
    SumOfBands = Payment();
    ShowDifference();
    Rows[band].Amount->selectAll();
  }

  // TUhradaZalohoveFV.CorrectTax (a click on a tax label)
  void CorrectTax(int band) {
    double tax = Bands.Pasmo[band].Uhrada_DPH_Kc;
    TDialogQIR d;
    d.Setup(0, 0, 30, 4, "Korekce DPH"_w, "");
    d.InsertPrvek(4, 2, 14, 2, dtReal, "", &tax, sizeof(tax), "DPH   "_w, "");
    d.SetFocusControl(d.LastField);
    d.InsertButtons(0, 3, "", "", 0, 3, "", "");
    FitClientHeight(d);
    if (d.Execute()) {
      Bands.Pasmo[band].Uhrada_DPH_Kc = tax;
      ShowBands();
    }
    ForceActivate();
  }

  // TUhradaZalohoveFV.AskPaymentDate (a click on the caption of the date)
  void AskPaymentDate() {
    ControlsToData();
    str10 date = DateOfSupply;
    TDialogQIR d;
    d.Setup(0, 0, 30, 4, "Zadání data platby"_w, "");
    d.InsertPrvek(
        4, 2, 10, 0, dtDate, "", &date, sizeof(date), "Datum platby "_w,
        "smysluplné pouze u plateb se sazbou daně neodpovídající sazbě pro datum platby např. leasing"_w);
    d.SetFocusControl(d.LastField);
    d.InsertButtons(0, 3, "", "", 0, 3, "", "");
    FitClientHeight(d);
    if (d.Execute()) PaymentDate = date;
    ForceActivate();
  }

  // TUhradaZalohoveFV.DateExit
  void DateExit() {
    ControlsToData();
    tDPH_Sazba rates{};
    if (!Sazby_DPH_OK(DateOfSupply.view(), true, rates)) {
      Valid = false;
      RefocusQuietly(DateField);
      return;
    }
    Valid = true;
    if (Rows[0].Band == nullptr || !Rows[0].Band->SetRates(Month, Year, rates, DateOfSupply.view())) return;
    ShortenBandItems(*Rows[0].List);
    for (int i = 1; i < kAdvanceBandCount; ++i) {
      if (Rows[i].Band == nullptr) continue;
      if (Rows[i].Band->SetRates(Month, Year, rates, DateOfSupply.view())) ShortenBandItems(*Rows[i].List);
    }
    Recalculate(nullptr);
  }

  // TUhradaZalohoveFV.PeriodExit
  void PeriodExit(QWidget* field) {
    ControlsToData();
    VatRowTableEntry rows{};
    if (!VatRowsForPeriod(Month, Year, true, rows)) {
      Valid = false;
      RefocusQuietly(field);
      return;
    }
    Valid = true;
    for (tRow& r : Rows)
      if (r.Band != nullptr) r.Band->SetRates(Month, Year, r.Band->Rates, DateOfSupply.view());
  }

  // The book list of issued invoices at `start`, then the book read again.
  // The list is left with Esc only, so one pass ends the loop: a book that is
  // still missing sends the user back to the dialog (the check stays refused).
  void BookListLoop(std::uint16_t start) {
    const std::uint16_t number = Book.Cislo;
    if (Book.TYP == 0) ShowErrorMessage(MissingIssuedBookMessage(number));
    EditIssuedInvoiceBooks(start);
    TIssuedInvoiceBookRecord read{};
    ReadIssuedInvoiceBook(number, read);
    read.Cislo = number;
    Book = read;
  }

  // TUhradaZalohoveFV.VatKindsClick, BooksClick, LinesClick
  void VatKindsClick() {
    EditVatKinds(0);
    ForceActivate();
  }
  void BooksClick() {
    BookListLoop(0);
    ForceActivate();
  }
  void LinesClick() {
    ShowIssuedInvoiceLines(Invoice.Identifikace.view());
    ForceActivate();
  }

  void InsertToolButtons(int row) {
    struct tTool {
      int col;
      std::string_view caption, hint;
      QPushButton* TBmp_QIR::*glyph;
      void (TUhradaZalohoveFV::*action)();
    };
    const tTool tools[] = {
        {1, "DPH", "aktualizace číselníku DPH"_w, &TBmp_QIR::F7_Bmp, &TUhradaZalohoveFV::VatKindsClick},
        {15, "KFV", "aktualizace číselníku KFV"_w, &TBmp_QIR::F7_Bmp, &TUhradaZalohoveFV::BooksClick},
        {29, "Řádky FV"_w, "prohlížení řádků faktury"_w, &TBmp_QIR::Show_Bmp, &TUhradaZalohoveFV::LinesClick},
    };
    for (const tTool& t : tools) {
      InsertButton(static_cast<std::uint16_t>(t.col), static_cast<std::uint16_t>(row), 0, 1, t.caption,
                   t.hint);
      TButtonQIR* b = LastButton;
      const QPixmap glyph = TBmp_QIR::Glyph(BmpStore().*t.glyph);
      b->setIcon(QIcon(glyph));
      b->setFocusPolicy(Qt::NoFocus);
      const auto action = t.action;
      b->OnClick = [this, action](TButtonQIR&) { (this->*action)(); };
    }
  }

  void FocusPassing(QWidget* from, QWidget* to) override {
    if (from == nullptr) return;
    if (from == DateField) {
      DateExit();
    } else if (from == MonthField || from == YearField) {
      PeriodExit(from);
    } else if (from == PaymentField) {
      ControlsToData();
      ShowDifference();
    } else if (RowOf(from) >= 0) {
      Recalculate(from);
    }
  }

  void KeyDownHook(QObject* sender, int& key, Qt::KeyboardModifiers shift) override {
    if (key != vkF10 || (shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != 0) return;
    QWidget* focus = focusWidget();
    for (int i = 0; i < kAdvanceBandCount; ++i) {
      if (focus != nullptr && focus == Rows[i].Amount) {
        if (!Rows[i].Amount->ExitCheck()) return;
        FillRest(i);
        key = 0;
        return;
      }
    }
  }

  bool ExecuteDone() override {
    if (LastModalResult != mrOk) {
      if (ConfirmationRequired && TrimStr(ReadConfigValue("POVOLEN_ZAPOCET_ZALOHY_VC_DPH")).view() != "ANO") {
        ShowErrorMessage(Join("V modulu BANKA lze odejít jen tlačítkem OK."_w, "\x0e",
                              "Pokud nechcete generovat DD tak ponechte daňové pásmo NED a stiskněte OK."_w));
        return false;
      }
      return true;
    }
    // F2 in a field takes its value as leaving it would.
    QWidget* entered = EnteredControl();
    if (auto* field = qobject_cast<TPrvek*>(entered); field != nullptr && !field->ExitCheck()) return false;
    if (entered == DateField) DateExit();
    if (entered == MonthField || entered == YearField) PeriodExit(entered);
    if (!Valid) return false;
    if (RowOf(entered) >= 0) {
      Recalculate(entered);
    } else {
      ControlsToData();
      ShowDifference();
    }
    tAdvanceCheckInput in;
    in.Foreign = Foreign;
    in.PaymentNational = PaymentNational;
    in.PaymentForeign = PaymentForeign;
    in.SumOfBands = SumOfBands;
    in.NewPayment = NewPayment;
    in.Month = Month;
    in.Year = Year;
    in.Book = &Book;
    const tAdvanceCheckResult r = CheckAdvanceConfirmation(in, Bands);
    switch (r.Verdict) {
      case tAdvanceCheck::Passed:
        return true;
      case tAdvanceCheck::ZeroPayment:
        Zero = true;
        return true;
      case tAdvanceCheck::SumDiffers:
        ShowErrorMessage(r.Message);
        return false;
      case tAdvanceCheck::BandRefused:
        ShowErrorMessage(r.Message);
        if (r.OpenKindList()) EditVatKinds(r.Kind);
        if (r.Band >= 0 && Rows[r.Band].List != nullptr) SetFocusControl(Rows[r.Band].List);
        return false;
      case tAdvanceCheck::BookKind:
        ShowErrorMessage(r.Message);
        BookListLoop(Book.Cislo);
        return false;
    }
    return false;
  }
};

bool EditIssuedAdvancePaymentVat(const TIssuedInvoiceHeaderRec& invoice, const TIssuedInvoiceBookRecord& book,
                                 bool paymentEditable, double paymentForeign, std::string_view dateOfSupply,
                                 std::uint16_t month, std::uint16_t year, str10& date, str10& dateOfSupplyOut,
                                 std::uint16_t& monthOut, std::uint16_t& yearOut, double& paymentNational,
                                 tPaymentVatGroup& bands, ShortStr<60>& controlId,
                                 bool confirmationRequired) {
  TUhradaZalohoveFV d;
  d.Invoice = invoice;
  d.Book = book;
  d.NewPayment = book.Cislo != 0;
  d.PaymentEditable = paymentEditable;
  d.ConfirmationRequired = confirmationRequired;
  d.Foreign = !TrimStr(invoice.NazevMeny.view()).empty();
  d.PaymentForeign = paymentForeign;
  d.PaymentNational = paymentNational;
  d.ControlId = controlId;
  d.DocumentDate = date;
  std::string_view title = " Doplnění daňových údajů při úhradě zálohové faktury vydané"_w;
  if (d.NewPayment) {
    d.DateOfSupply = str10(dateOfSupply);
    d.Month = month;
    d.Year = year;
  } else {
    title = " Doplnění daňových údajů k úhradě zálohové faktury vydané"_w;
    ReadIssuedInvoiceBook(invoice.KnihaVF, d.Book);
    d.Bands = bands;
    const auto& band0 = d.Bands.Pasmo[0];
    d.DateOfSupply = TrimStr(band0.DatumDPH.view()).empty() ? WorkingDate() : band0.DatumDPH;
    d.Month = ProcessedPeriod.Month;
    d.Year = ProcessedPeriod.Year;
    tDocIdentParts parts;
    if (TaxDocumentFromBand(band0, parts, d.DocumentKind, d.DocNumber)) {
      d.DocMonth = parts.Month;
      d.DocYear = parts.Year;
    } else {
      d.DocMonth = ProcessedPeriod.Month;
      d.DocYear = ProcessedPeriod.Year;
      d.DocumentKind = d.Book.DD_UhradZaloh;
      d.DocumentDate = WorkingDate();
    }
  }
  d.Setup(0, 0, 80, 20, title, "");
  d.ShowInvoice();
  d.InsertCornerFields();
  d.InsertControlId();
  d.BuildBands(8);
  d.InsertToolButtons(18);
  d.InsertButtons(53, 18, "", "", 66, 18, "", "");
  ShiftLastButtons(d, 0, 4, 0, 0);
  FitClientHeight(d);
  d.SetFocusControl(d.DateField);

  if (!d.Execute() || d.Zero) return false;

  tAdvanceWriteBack w;
  w.Foreign = d.Foreign;
  w.NewPayment = d.NewPayment;
  w.DocKindOfBook = d.Book.DD_UhradZaloh;
  w.TaxDocument.Year = d.DocYear;
  w.TaxDocument.Month = d.DocMonth;
  w.TaxDocument.Number = d.DocNumber;
  w.DocumentKind = d.DocumentKind;
  w.DateOfSupply = d.DateOfSupply;
  controlId = d.ControlId;
  paymentNational = d.PaymentNational;
  WriteBackAdvanceBands(w, d.Bands, bands);
  date = d.NewPayment ? d.PaymentDate : d.DocumentDate;
  dateOfSupplyOut = d.DateOfSupply;
  monthOut = d.Month;
  yearOut = d.Year;
  return !SameReal(2, d.PaymentNational, 0);
}

}  // namespace qir
