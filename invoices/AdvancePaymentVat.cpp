#include "invoices/AdvancePaymentVat.h"

#include <cmath>

#include "base/AcctValues.h"
#include "base/Cp1250.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/Text.h"
#include "codelists/a_Fi_DPH.h"
#include "records/CodeListRecords.h"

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
    std::uint16_t kind = b.DruhDPH;
    TVatKindRecord kr{};
    if (!GetVatKind(kind, kr))
      return refuse(2, std::string("Druh zdanitelného plnění "_w) + KindText(b.DruhDPH) + " neexistuje !");
    const std::uint8_t band = b.PasmoDPH < kVatBandCount ? b.PasmoDPH : 0;
    if (kr.PASMO_DPH != b.PasmoDPH)
      return refuse(3, KindHead(b.DruhDPH, kr) + std::string("nemá pásmo DPH "_w) +
                           std::string(VatBandNames[band]) + ".");
    if (!IsOutputVatRowAllowed(kr.RADEK_FORM, in.Month, in.Year))
      return refuse(4, KindHead(b.DruhDPH, kr) + std::string(" není uskutečněným zd.plněním !"_w));
    if (kr.SE_DPH == 0)
      return refuse(5, KindHead(b.DruhDPH, kr) + std::string(" nemá definován účet DPH !"_w));
    if (kr.UCET_ZALOH_SU == 0)
      return refuse(6,
                    KindHead(b.DruhDPH, kr) + std::string(" nemá definován účet evidované zálohové DPH !"_w));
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

}  // namespace qir
