/*
 * Edits how an advance invoice payment splits into VAT bands, for issued and received advance
 * invoices. The free functions do the arithmetic: they prefill the bands from the invoice lines,
 * recompute tax and national amounts after an edit, fill one band with the rest of the payment,
 * run the confirmation checks and build the records that are written back. tAdvanceVatDialog holds
 * the shared frame and routes each focus change to DateExit, PeriodExit or Recalculate.
 * TUhradaZalohoveFV and TUhradaZalohoveFD add the issued and received rules. The Edit functions
 * copy their arguments into a dialog, build it in a fixed order (Setup, ShowInvoice, corner,
 * control id, then the grid) and write results back only after a confirmation that passes the
 * checks with a non-zero payment.
 */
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
#include "invoices/ReceivedInvoiceBooks.h"
#include "invoices/ReceivedInvoiceLines.h"
#include "invoices/ReceivedInvoices.h"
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

// Band index for which KindForBandChange and KindBoxText show no kind when the caller says band 3
// is unused.
constexpr int kSecondReducedBand = 3;
// Band index that CheckAdvanceConfirmation refuses for an advance with rule 1, whatever the kind.
constexpr int kReverseChargeBand = 5;

// Plain decimal text of a kind or book number, used inside the messages.
std::string KindText(std::uint16_t kind) { return std::to_string(kind); }

// Suffix appended to every refusal message built here, after the characters shown.
std::string Fix() { return std::string("\x0e\x0e") + std::string("Opravte, prosím."_w); }

// Common start of the kind messages: the caption, then the kind number and the kind's name, each
// line ended by \r.
std::string KindHead(std::uint16_t kind, const TVatKindRecord& r) {
  return std::string("Druh zdanitelného plnění "_w) + "\r" + KindText(kind) + " " +
         std::string(r.NAZEV_ZDPL.view()) + "\r";
}

}  // namespace

// Up to three kind pairs are read as (pairs[0], pairs[1]), (pairs[2], pairs[3]), (pairs[4],
// pairs[5]). A pair with a zero member is skipped. A kind equal to one member of a pair becomes
// the other member. The pairs apply one after another to the running value, so a later pair can
// move the result again. Example: pairs {10,20, 20,30, 0,0} and kind 10: the first pair gives 20,
// the second turns 20 into 30, and the result is 30.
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
  // A kind that matches no pair comes back unchanged.
  return kind;
}

// Out-of-range indexes map to band 0. Example: -1 and kVatBandCount both give 0, so callers can
// index band tables with the result.
std::uint8_t VatBandOfIndex(int itemIndex) {
  return itemIndex >= 0 && itemIndex < kVatBandCount ? static_cast<std::uint8_t>(itemIndex) : 0;
}

// The default kind of the band chosen in a row's list. It is 0 for the second reduced band when
// that band is unused, so no kind is proposed for it.
std::uint16_t KindForBandChange(int itemIndex, const std::array<std::uint16_t, 6>& defaults,
                                bool band3Unused) {
  const std::uint8_t band = VatBandOfIndex(itemIndex);
  if (band3Unused && band == kSecondReducedBand) return 0;
  return defaults[band];
}

// Text of the kind box; "---" stands in the unused second reduced band in place of a number.
Str KindBoxText(int itemIndex, std::uint16_t kind, bool band3Unused) {
  if (band3Unused && VatBandOfIndex(itemIndex) == kSecondReducedBand) return Str("---");
  return Str(std::to_string(kind));
}

// A slot counts as empty only when band, kind and foreign payment are all zero, the amount
// compared to 2 decimals.
bool IsEmptyAdvanceBand(const tPaymentVatBand& band) {
  return band.PasmoDPH == 0 && band.DruhDPH == 0 && SameReal(2, 0, band.Uhrada_EUR);
}

namespace {

// The band of a line's VAT band and kind, or else the first empty one; null
// when all five are taken.
tPaymentVatBand* AdvanceBandSlot(tPaymentVatGroup& bands, std::uint8_t band, std::uint16_t kind) {
  // The first slot that either matches or is empty is returned. Lines with the same band and kind
  // therefore add into one slot while that slot lies before every empty one.
  for (auto& b : bands.Pasmo)
    if ((b.PasmoDPH == band && b.DruhDPH == kind) || IsEmptyAdvanceBand(b)) return &b;
  return nullptr;
}

}  // namespace

// Rebuilds the bands from the invoice lines, capped at `payment`. Lines are read in order until
// the first whose TypRadku is not 1. A line with a sixth distinct band/kind finds no slot and is
// skipped. The line whose gross would push the running total above the payment adds only the
// remainder, and the loop stops there. Example: payment 1000.00 with lines of 600.00 in band 1 and
// 600.00 in band 2: slot 0 gets 600.00; then 600 + 600 > 1000, so slot 1 gets 400.00.
void PrefillAdvanceBands(std::span<const TIssuedInvoiceLineRec> lines, double payment,
                         tPaymentVatGroup& bands) {
  bands = tPaymentVatGroup{};
  double total = 0;
  for (const auto& line : lines) {
    if (line.UR.TypRadku != 1) break;
    tPaymentVatBand* slot = AdvanceBandSlot(bands, line.PasmoDPH, line.TypDPH);
    if (slot == nullptr) continue;
    // Band, kind and rate are set before the cap test, so a slot filled only by the remainder
    // still carries its line's band data.
    slot->PasmoDPH = line.PasmoDPH;
    slot->DruhDPH = line.TypDPH;
    slot->SazbaDPH = line.Sazba;
    // The test uses the line's gross rounded to 2 decimals, while the running total is kept
    // rounded after each full line.
    if (total + Rounded(2, line.CenaSDani) > payment) {
      slot->Uhrada_EUR = Rounded(2, slot->Uhrada_EUR + (payment - total));
      break;
    }
    slot->Uhrada_EUR += line.CenaSDani;
    total = Rounded(2, total + line.CenaSDani);
  }
}

// RateMethod selects VatFromGross, otherwise VatFromGrossValue; both take the book's rounding. The
// issued dialog clears RateMethod when the switch QIR_PLATBA_ZALOH_DPH_KOEFICIENTEM is on.
double AdvanceVatFromGross(const tAdvanceVatSetup& setup, double gross, double rate) {
  return setup.RateMethod ? VatFromGross(setup.Rounding, gross, rate)
                          : VatFromGrossValue(setup.Rounding, gross, rate);
}

// Recomputes every band after an edit and returns the sum of the Uhrada_EUR fields. In a foreign
// invoice the tax is computed from the invoice-currency gross and then converted at setup.Rate. A
// band keeps its tax when the sender says its value did not change against `kept`. This is how a
// tax corrected by hand survives recalculations caused by other rows. With sender None every tax
// is recomputed.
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
      // The national value of the band as it stands now is compared with the one kept before the
      // edit, both to 2 decimals. A band whose amount was not retyped keeps its tax.
      const double national = setup.Foreign ? ConvertByRate(b.Uhrada_EUR, 1, setup.Rate) : b.Uhrada_VcDPH_Kc;
      unchanged = SameReal(2, national, k.Uhrada_VcDPH_Kc);
    } else if (sender == tAdvanceSender::Band) {
      // After a band-list change, only bands whose band differs from before get a new tax.
      unchanged = b.PasmoDPH == k.PasmoDPH;
    }
    if (!unchanged) {
      b.Uhrada_DPH_Kc = AdvanceVatFromGross(setup, b.Uhrada_VcDPH_Kc, b.SazbaDPH);
      if (setup.Foreign) b.Uhrada_DPH_Kc = ConvertByRate(b.Uhrada_DPH_Kc, 1, setup.Rate);
    }
    if (setup.Foreign) b.Uhrada_VcDPH_Kc = ConvertByRate(b.Uhrada_EUR, 1, setup.Rate);
    // The sum is rounded to 2 decimals after each band, the same way SumOfBands is built in
    // BuildGrid.
    sum = Rounded(2, sum + b.Uhrada_EUR);
    // The kind is taken from the row's list even when the tax was kept.
    b.DruhDPH = rowKinds[i];
  }
  return sum;
}

// Positive when the bands exceed the payment. Example: sum 1000.00 against payment 1200.00 gives
// -200.00.
double AdvanceDifference(double sum, double payment) { return Rounded(2, sum - payment); }

// The sum is padded to 46 characters, so it ends under the amount column, which BuildGrid aligns
// to heading character 46. The difference follows after the caption.
Str AdvanceDifferenceText(double sum, double payment) {
  Str text = PadLeft(TrimStr(FormatAmount(30, 2, sum)), 46);
  text += PadLeft("Rozdíl: "_w, 16);
  text += FormatAmount(15, 2, AdvanceDifference(sum, payment));
  return text;
}

// The chosen band gets the payment less the other bands, in the field the invoice currency uses.
// Example: payment 1000.00 with other bands at 300.00 and 250.00 gives 450.00. When the others
// exceed the payment, the rest is negative.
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

// Message used when the issued book was read with TYP 0.
std::string MissingIssuedBookMessage(std::uint16_t book) {
  return std::string("KFV číslo "_w) + KindText(book) + " neexistuje !" + Fix();
}

// Checks a band's kind in order and returns the first failing rule: 2 for an unknown kind, 3 for a
// kind of another band, 4 for a kind whose form row is not allowed in the period (input rows when
// `received`, output rows otherwise), 5 for no VAT account, 6 for no advance VAT account. It
// returns 0 when every check passes. `message` is written only on a refusal. The numbers follow
// rule 1, which CheckAdvanceConfirmation uses for band 5.
int CheckOutputBandKind(const tPaymentVatBand& b, std::uint16_t month, std::uint16_t year,
                        std::string& message, bool received) {
  std::uint16_t kind = b.DruhDPH;
  TVatKindRecord kr{};
  if (!GetVatKind(kind, kr)) {
    message = std::string("Druh zdanitelného plnění "_w) + KindText(b.DruhDPH) + " neexistuje !";
    return 2;
  }
  // The clamped index serves only to look up the band name for the message; the comparison uses
  // the raw band.
  const std::uint8_t band = b.PasmoDPH < kVatBandCount ? b.PasmoDPH : 0;
  if (kr.PASMO_DPH != b.PasmoDPH) {
    message =
        KindHead(b.DruhDPH, kr) + std::string("nemá pásmo DPH "_w) + std::string(VatBandNames[band]) + ".";
    return 3;
  }
  if (received ? !IsInputVatRowAllowed(kr.RADEK_FORM, month, year)
               : !IsOutputVatRowAllowed(kr.RADEK_FORM, month, year)) {
    message = KindHead(b.DruhDPH, kr) +
              std::string(received ? " není přijatým zd.plněním !"_w : " není uskutečněným zd.plněním !"_w);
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

// Order of the checks: first the bands must sum to the payment (foreign or national), then a zero
// payment ends the checks with ZeroPayment and no band checks. Next, each band with an amount and
// a band or kind is checked, and the first refusal returns with Band and Kind set for the dialog's
// focus and kind list. Last comes the book's document kind, checked only for a new payment with a
// book. When nothing is refused, the verdict stays as the result was initialized.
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
    // Zero-amount bands and bands with neither band nor kind are not checked.
    if (SameReal(2, 0, b.Uhrada_EUR) || (b.PasmoDPH == 0 && b.DruhDPH == 0)) continue;
    r.Band = i;
    r.Kind = b.DruhDPH;
    // Returns a copy of the result with the verdict, rule and message filled in.
    auto refuse = [&](int rule, std::string message) {
      r.Verdict = tAdvanceCheck::BandRefused;
      r.Rule = rule;
      r.Message = std::move(message) + Fix();
      return r;
    };
    if (b.PasmoDPH == kReverseChargeBand)
      return refuse(1, std::string("Záloha na přenesenou daňovou povinnost má být NEDAŇOVÁ !"_w));
    std::string message;
    if (const int rule = CheckOutputBandKind(b, in.Month, in.Year, message, in.Received))
      return refuse(rule, message);
  }
  // Band -1 and kind 0 tell the dialog that no band is to get the focus.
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

// Builds the bands to store and returns the tax document identification. The document kind is
// written into the identification's series. A new payment stores the book's document kind as
// Identifikace. An edited payment stores the full identification and the date of supply.
// TaxDocumentFromBand later tells the two apart by the length of band 0's Identifikace.
str20 WriteBackAdvanceBands(const tAdvanceWriteBack& w, const tPaymentVatGroup& bands,
                            tPaymentVatGroup& out) {
  tDocIdentParts doc = w.TaxDocument;
  doc.Series = str4(WordToStrZ(w.DocumentKind, 4).view());
  const str20 ident = FormatDocIdent(doc);
  const str15 bookKind = str15(WordToStrZ(w.DocKindOfBook, 4).view());
  tPaymentVatGroup result = bands;
  for (int i = 0; i < kAdvanceBandCount; ++i) {
    auto& b = result.Pasmo[i];
    // Bands without an amount are cleared; for a new payment band 0 still gets the book's document
    // kind.
    if (SameReal(2, 0, b.Uhrada_EUR)) {
      b = tPaymentVatBand{};
      if (w.NewPayment && i == 0) b.Identifikace = bookKind;
    } else if (w.NewPayment) {
      // For a new payment, band 0 and bands with a kind carry the book's document kind.
      if (i == 0 || b.DruhDPH != 0) b.Identifikace = bookKind;
    } else {
      b.Identifikace = str15(ident.view());
      b.DatumDPH = w.DateOfSupply;
    }
  }
  // Band 0 carries the identification and date even when its amount is zero, because an edit reads
  // the tax document back from band 0.
  if (!w.NewPayment) {
    result.Pasmo[0].Identifikace = str15(ident.view());
    result.Pasmo[0].DatumDPH = w.DateOfSupply;
  }
  SetAdvanceBases(w.Foreign, result);
  out = result;
  return ident;
}

// Base = national gross - national tax. A foreign band divides it by the band's own rate (national
// per foreign) to get the base in the invoice currency. Example: foreign 100.00, national 2500.00,
// tax 434.00: base 2066.00, own rate 25, so 82.64. Zero-amount bands are skipped, which also keeps
// Uhrada_EUR out of the divisor when it is zero.
void SetAdvanceBases(bool foreign, tPaymentVatGroup& bands) {
  for (auto& b : bands.Pasmo) {
    if (SameReal(2, 0, b.Uhrada_EUR)) continue;
    double base = Rounded(2, b.Uhrada_VcDPH_Kc - b.Uhrada_DPH_Kc);
    if (foreign) {
      const double ownRate = b.Uhrada_VcDPH_Kc / b.Uhrada_EUR;
      double divided = 0;
      SafeDivide(2, divided, base, ownRate);
      base = divided;
    }
    b.Uhrada_BezDPH_EUR = base;
  }
}

// A 15-character Identifikace is a full tax document identification: it fills the parts, the kind
// from the series and the number, and returns true. Any other text is read as a number (0 when
// empty), leaves `parts` and `kind` untouched and returns false; the caller then fills the
// defaults.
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
// The received twin

void PrefillReceivedAdvanceBands(std::span<const TReceivedInvoiceLineRec> lines, const tDPH_Sazba& rates,
                                 tPaymentVatGroup& bands) {
  // Unlike the issued prefill, each line adds in full, with no cap at the payment. National gross
  // and tax are converted at each line's own rate and quantity. The band rate comes from `rates`
  // for the line's band. Reading stops at the first line whose TypRadku is not 1, and a line with
  // a sixth distinct band/kind is skipped.
  bands = tPaymentVatGroup{};
  for (const auto& line : lines) {
    if (line.VETA_UR.TypRadku != 1) break;
    tPaymentVatBand* slot = AdvanceBandSlot(bands, line.PASMO_DPH, line.TYP_DPH);
    if (slot == nullptr) continue;
    slot->PasmoDPH = line.PASMO_DPH;
    slot->DruhDPH = line.TYP_DPH;
    slot->SazbaDPH = rates[VatBandOfIndex(line.PASMO_DPH)];
    slot->Uhrada_EUR += line.CENA_S_DPH;
    slot->Uhrada_VcDPH_Kc += ConvertByRate(line.CENA_S_DPH, line.MNOZSTVI_KURZU, line.KURZ);
    slot->Uhrada_DPH_Kc += ConvertByRate(line.DPH, line.MNOZSTVI_KURZU, line.KURZ);
    slot->Uhrada_BezDPH_EUR += line.CENA_BEZ_DPH;
  }
}

// Recomputes the received bands and returns the sum of Uhrada_EUR. Only the row left (senderRow)
// can take values from a typed amount or tax. The other rows keep their amounts and get a tax only
// when theirs is zero. In a national invoice Uhrada_EUR mirrors the national amount.
double RecalculateReceivedAdvanceBands(const tReceivedVatSetup& setup, tReceivedSender sender, int senderRow,
                                       const tPaymentVatGroup& kept,
                                       const std::array<double, kAdvanceBandCount>& rowRates,
                                       const std::array<std::uint16_t, kAdvanceBandCount>& rowKinds,
                                       tPaymentVatGroup& bands) {
  double sum = 0;
  for (int i = 0; i < kAdvanceBandCount; ++i) {
    auto& b = bands.Pasmo[i];
    const bool fromRow = i == senderRow;
    b.SazbaDPH = rowRates[i];
    if (!setup.Foreign) {
      b.Uhrada_EUR = b.Uhrada_VcDPH_Kc;
    } else if (fromRow && sender == tReceivedSender::Amount &&
               (!SameReal(2, b.Uhrada_EUR, kept.Pasmo[i].Uhrada_EUR) || SameReal(2, 0, b.Uhrada_VcDPH_Kc))) {
      b.Uhrada_VcDPH_Kc = ConvertByRate(b.Uhrada_EUR, 1, setup.Rate);
      b.Uhrada_DPH_Kc = 0;
    }
    // The payment follows a typed tax; passing the field without a change
    // keeps the payment (its rounding would move the payment off by cents).
    if (fromRow && sender == tReceivedSender::Tax &&
        !SameReal(2, b.Uhrada_DPH_Kc, kept.Pasmo[i].Uhrada_DPH_Kc) && !SameReal(2, 0, b.Uhrada_VcDPH_Kc) &&
        !SameReal(2, 0, b.Uhrada_DPH_Kc) && b.SazbaDPH != 0) {
      // Gross = (100 + rate) × tax / rate. Example: rate 21 and tax 210.00 give 121 × 10 =
      // 1210.00. A foreign band then gets its foreign amount by the inverse of the payment rate.
      b.Uhrada_VcDPH_Kc = Rounded(2, (100 + b.SazbaDPH) * (b.Uhrada_DPH_Kc / b.SazbaDPH));
      b.Uhrada_EUR = setup.Foreign ? ConvertByRateInv(b.Uhrada_VcDPH_Kc, 1, setup.Rate) : b.Uhrada_VcDPH_Kc;
    } else if (SameReal(2, 0, b.Uhrada_DPH_Kc)) {
      b.Uhrada_DPH_Kc = VatFromGross(setup.Rounding, b.Uhrada_VcDPH_Kc, b.SazbaDPH);
    }
    sum = Rounded(2, sum + b.Uhrada_EUR);
    b.DruhDPH = rowKinds[i];
  }
  return sum;
}

// Runs when a national amount field is left. An empty national amount is first converted from the
// foreign one. A value equal to `before`, the amount held when the field was entered, changes
// nothing. Otherwise the row's rate is stored and the tax recomputed, always with 2 decimals
// rather than the setup's rounding.
void ReceivedNationalAmountExit(double rate, double rowRate, double before, tPaymentVatBand& band) {
  if (SameReal(2, 0, band.Uhrada_VcDPH_Kc)) band.Uhrada_VcDPH_Kc = ConvertByRate(band.Uhrada_EUR, 1, rate);
  if (SameReal(2, band.Uhrada_VcDPH_Kc, before)) return;
  band.SazbaDPH = rowRate;
  band.Uhrada_DPH_Kc = VatFromGross(2, band.Uhrada_VcDPH_Kc, rowRate);
}

// National per one foreign unit, to 2 decimals. Example: 2500.00 / 100.00 = 25.00. It is 0 when
// there is no foreign amount, which keeps the division away from zero.
double ReceivedOwnRate(const tPaymentVatBand& band) {
  if (SameReal(2, 0, band.Uhrada_EUR)) return 0;
  return Rounded(2, band.Uhrada_VcDPH_Kc / band.Uhrada_EUR);
}

// Tooltip text of a national field: the home code, the own rate, then the home code again and the
// invoice currency after "za 1".
Str ReceivedNationalHint(double ownRate, std::string_view currency) {
  const std::string home = NormalizeCurrencyCode("").str();
  Str hint("platba v ");
  hint += std::string_view(home);
  hint += " v kurzu ";
  hint += RealToStrShort(ownRate).view();
  hint += " ";
  hint += std::string_view(home);
  hint += " za 1 ";
  hint += NormalizeCurrencyCode(currency).view();
  return hint;
}

// Non-zero bands carry the book's document kind as Identifikace; zero bands are cleared. Unlike
// the issued write-back there is no date and no tax document identification. The bases are then
// set as for issued payments.
void WriteBackReceivedAdvanceBands(bool foreign, std::uint16_t docKindOfBook, const tPaymentVatGroup& bands,
                                   tPaymentVatGroup& out) {
  tPaymentVatGroup result = bands;
  for (auto& b : result.Pasmo) {
    if (SameReal(2, 0, b.Uhrada_EUR))
      b = tPaymentVatBand{};
    else
      b.Identifikace = str15(WordToStrZ(docKindOfBook, 4).view());
  }
  SetAdvanceBases(foreign, result);
  out = result;
}

// ---------------------------------------------------------------------------
// The dialog

namespace {

// The home currency code, as the headings and labels show it.
std::string Home() { return NormalizeCurrencyCode("").str(); }
// An amount in 14 characters with 2 decimals, padded for the right-aligned panels.
std::string Amount(double x) { return FormatAmount(14, 2, x).str(); }

// Runs an action when a label is clicked.
class tClickAction : public QObject {
 public:
  // The target widget is the QObject parent, so the filter is deleted with the label and needs no
  // owner.
  tClickAction(QWidget* target, std::function<void()> action) : QObject(target), action_(std::move(action)) {
    target->setCursor(Qt::PointingHandCursor);
    target->installEventFilter(this);
  }
  // Only a mouse release runs the action, and that event is consumed; every other event passes on
  // to the label.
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
  // The panel is inserted at grid position (col, row) and, when a parent is given, moved into it
  // with the same geometry. Callers pass `row - 1` when the panel must sit beside a field or label
  // of `row`.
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

// What the dialogs of an advance payment's tax data share, issued and
// received: the header lines, the date and period in the top right corner,
// the control-statement field, the band grid with its difference line, F10,
// the date and period exits, the tool buttons and the confirmation's frame.
// Each dialog adds what differs as its own handlers.
class tAdvanceVatDialog : public TDialogQIR {
 public:
  bool Foreign = false;
  str10 VariableSymbol;
  str10 DateOfSupply;
  std::uint16_t Month = 0, Year = 0;
  tDPH_Sazba Rates{};  // of the date of taxable supply
  // Home units per invoice unit of this payment, PaymentNational / PaymentForeign; 0 when there is
  // no foreign payment.
  double Rate = 0;
  double PaymentForeign = 0;
  double PaymentNational = 0;
  // The sum of the foreign amounts in a foreign invoice, of the national ones otherwise; the
  // checks compare it with Payment().
  double SumOfBands = 0;
  // The grid fields point into these bands, so ControlsToData and DataToControls move values
  // between bands and controls.
  tPaymentVatGroup Bands{};
  ShortStr<60> ControlId;
  // Set by ExecuteDone for a confirmed zero payment; RunAdvanceDialog then reports no
  // confirmation.
  bool Zero = false;  // confirmed a zero payment: nothing is written

  // The controls of one band row. A control a dialog does not create stays null, and ShowBands and
  // RowOf skip it.
  struct tRow {
    tVatBandRow* Band = nullptr;
    TComboBoxQIR* List = nullptr;
    TPanelQIR* Kind = nullptr;
    TPrvek* Amount = nullptr;         // invoice currency, or national in a national invoice
    TPanelQIR* National = nullptr;    // label of the national amount
    TPrvek* NationalField = nullptr;  // field of the national amount
    TPanelQIR* Tax = nullptr;         // label of the tax
    TPrvek* TaxField = nullptr;       // field of the tax
    TPanelQIR* Base = nullptr;        // national-currency invoice
  };
  std::array<tRow, kAdvanceBandCount> Rows{};
  TPrvek* DateField = nullptr;
  TPrvek* MonthField = nullptr;
  TPrvek* YearField = nullptr;
  TPrvek* ControlIdField = nullptr;
  TLabelQIR* DateLabel = nullptr;
  TPanelQIR* DifferenceLine = nullptr;
  // Grid row of the corner panel's top; CornerCaption and CornerField count their rows from it.
  int CornerTop = 0;
  // After F10 the bands are recalculated at once (else when the field is left).
  bool RecalculateOnFill = true;

  double Payment() const { return Foreign ? PaymentForeign : PaymentNational; }

  // The row of a band's control, -1 for any other.
  int RowOf(const QWidget* control) const {
    // Only the amount, list, national and tax fields count as row controls; labels and panels give
    // -1.
    for (int i = 0; i < kAdvanceBandCount; ++i) {
      const tRow& r = Rows[i];
      if (control != nullptr &&
          (control == r.Amount || control == r.List || control == r.NationalField || control == r.TaxField))
        return i;
    }
    return -1;
  }

  // One header line: caption at column 4, the value right-aligned in 37 at column 22.
  void HeaderLine(int row, std::string_view caption, std::string_view value, bool defaultFont = false) {
    InsertLabel(4, static_cast<std::uint16_t>(row), caption, "");
    // The value is trimmed before it is right-aligned, so padding from FormatAmount does not shift
    // it.
    TPanelQIR* p = ValuePanel(*this, nullptr, 22, row - 1, 37, TrimStr(value).view(), "");
    if (defaultFont) p->setFont(font());
  }

  // Row 7 as a label: the payment (foreign: in the invoice currency first).
  void PaymentLabel(std::string_view code) {
    InsertLabel(4, 7, "Platba zálohové faktury"_w, "");
    // In a foreign invoice the invoice-currency amount comes first, then the home amount.
    std::string paid = JoinText(Amount(PaymentNational), " ", Home());
    if (Foreign) paid = JoinText(Amount(PaymentForeign), " ", code, " ", paid);
    TPanelQIR* p = ValuePanel(*this, nullptr, 22, 6, 37, TrimStr(paid).view(), "");
    QFont f = p->font();
    f.setUnderline(true);
    p->setFont(f);
  }

  // The panel of the top right corner and its captions and fields, which lie
  // on the dialog over the panel, so that the dialog moves their data.
  void InsertCornerPanel(int top, int rows) {
    // Rows of the corner captions and fields are counted from `top`.
    CornerTop = top;
    InsertPanel(59, static_cast<std::uint16_t>(top), 20, static_cast<std::uint16_t>(rows), "");
    LastPanel->SetBevelOuter(1);
  }
  TLabelQIR* CornerCaption(int col, int row, std::string_view text, std::string_view hint) {
    // Columns are counted from column 59, the left edge of the corner panel.
    InsertLabel(static_cast<std::uint16_t>(59 + col), static_cast<std::uint16_t>(CornerTop + row), text,
                hint);
    if (const auto br = text.find('\r'); br != std::string_view::npos) {
      // Two lines in a small font, over the row of the field.
      LastLabel->setText(QStr(JoinText(text.substr(0, br), "\n", text.substr(br + 1))));
      QFont small = LastLabel->font();
      small.setPointSize(7);
      LastLabel->setFont(small);
      LastLabel->setGeometry(LastLabel->x(), LastLabel->y() - 3, 19 * kGridColumn, kGridRow + 4);
    }
    return LastLabel;
  }
  TPrvek* CornerField(int col, int row, int length, std::uint8_t type, std::string_view picture, void* data,
                      std::int32_t size, std::string_view hint, const char* name) {
    // The field lies on the dialog, not on the panel, so ControlsToData reaches its data.
    InsertField(nullptr, nullptr, static_cast<std::uint16_t>(59 + col),
                static_cast<std::uint16_t>(CornerTop + row), static_cast<std::uint16_t>(length), 0, type,
                picture, data, size, hint);
    LastField->setObjectName(QLatin1String(name));
    return LastField;
  }
  // The date of taxable supply (rows 1-2) and the VAT period (rows 3-4).
  void InsertDateAndPeriod(std::string_view dateHint) {
    // The date takes rows 1-2 and the period rows 3-4 of the corner. The fields are bound to
    // DateOfSupply, Month and Year, which FocusPassing checks on exit.
    const int periodRow = 3;
    DateLabel = CornerCaption(1, 1, JoinText("Datum"_w, "\r", "zdanitelného plnění"_w), "");
    DateLabel->setObjectName(QStringLiteral("DATUM_ZDP_POPIS"));
    DateField =
        CornerField(11, 2, 10, dtDate, "", &DateOfSupply, sizeof(DateOfSupply), dateHint, "DATUM_ZDP");
    const std::string periodHint =
        JoinText("období rozhodující o zařazení "_w, "\r", "záznamů o DPH do přiznání k DPH"_w);
    CornerCaption(1, periodRow, JoinText("Období "_w, "\r", "vykazovací povinnosti"_w), periodHint);
    MonthField =
        CornerField(11, periodRow + 1, 2, dtWord, "/0", &Month, sizeof(Month), periodHint, "OBDOBI_M");
    CornerCaption(14, periodRow + 1, "/", "");
    YearField = CornerField(15, periodRow + 1, 4, dtWord, "/R", &Year, sizeof(Year), "", "OBDOBI_R");
  }

  // Control-statement identification, F7 or a double click: the invoice's VAR_SYM.
  void InsertControlId() {
    // 60 characters bound to ControlId; a double click fills it from the invoice's variable
    // symbol.
    InsertField(nullptr, nullptr, 33, 2, 60, 0, dtString, "/L18\\", &ControlId, sizeof(ControlId),
                "identifikační číslo daňového dokladu pro KH"_w);
    ControlIdField = LastField;
    ControlIdField->setObjectName(QStringLiteral("KH"));
    ControlIdField->DoubleClickAction = [this] { FillControlId(); };
  }
  void FillControlId() {
    // The trimmed variable symbol replaces whatever was typed; Refresh shows it in the field.
    ControlId = ShortStr<60>(TrimStr(VariableSymbol.view()).view());
    ControlIdField->Refresh();
  }

  // What the grid of one dialog is built with.
  struct tGrid {
    std::string_view PaymentWord;  // of the national heading: "Platba " or "Úhrada "
    std::string_view TaxHeading;   // of the national heading
    int ListWidth = 232;
    // Passed to each row's SetDefaults: 0 for the issued dialog, 1 for the received.
    std::uint8_t Side = 0;
    // Default kind per band index; BuildBookGrid fills it from the book's DPH table.
    std::array<std::uint16_t, 6> Defaults{};
  };
  // A column that ends under the end of `chars` characters of the heading.
  std::function<void(QWidget*, int)> AlignAt;

  // The grid of `g` with the VAT kinds of the book's bands as the rows'
  // defaults.
  template <class Book>
  void BuildBookGrid(int firstRow, tGrid g, const Book& book) {
    // The six default kinds are copied from the book's DPH table into this dialog's copy of the
    // grid settings.
    for (int k = 0; k < 6; ++k) g.Defaults[k] = book.DPH.DPH[k];
    BuildGrid(firstRow, g);
  }

  // The heading, the five band rows (their amounts by InsertRowAmounts) and
  // the difference line, then the bands recalculated.
  void BuildGrid(int firstRow, const tGrid& g) {
    // Builds the heading, the five band rows and the difference line, then recalculates every
    // band. Every column ends at a character count of the heading: band list 27, kind 27-31, then
    // amounts of 15, 16 and 15 characters ending at 46, 62 and 77. Those counts are what AlignAt
    // receives.
    SumOfBands = 0;
    const std::string home = Home();
    std::string heading = JoinText(PadRight(" DPH% Pásmo DPH"_w, 27).view(), PadRight("Druh", 4).view());
    if (Foreign) {
      heading += JoinText(PadLeft(JoinText("Platba ", CurrencyCode()), 15).view(),
                          PadLeft(JoinText("Platba ", home), 16).view(),
                          PadLeft(JoinText("z toho daň "_w, home), 15).view());
    } else {
      heading += JoinText(PadLeft(JoinText(g.PaymentWord, home), 15).view(), PadLeft(g.TaxHeading, 16).view(),
                          PadLeft(JoinText("Základ daně "_w, home), 15).view());
    }
    TPanelQIR* head = ValuePanel(*this, nullptr, 0, firstRow, 80, heading, "", false);
    // The columns of the rows stand under the heading's characters.
    const int cw = head->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    const int x0 = head->x() + head->indent() + 1;
    const auto rightEdge = [x0, cw](int chars) { return x0 + chars * cw; };
    AlignAt = [rightEdge, cw](QWidget* w, int chars) {
      // A field is 14 digit widths plus 8 px wide, placed so that its right edge meets the heading
      // character's end.
      w->setGeometry(rightEdge(chars) - 14 * cw - 8, w->y(), 14 * cw + 8, w->height());
    };
    // Rates for the date of supply are passed to the rows only when they are found; otherwise each
    // row keeps its own.
    const bool haveRates = Sazby_DPH_OK(DateOfSupply.view(), false, Rates);
    for (int i = 0; i < kAdvanceBandCount; ++i) {
      tRow& r = Rows[i];
      auto& b = Bands.Pasmo[i];
      const auto row = static_cast<std::uint16_t>(firstRow + 2 + i);
      // The row's list and kind box are bound to the band's PasmoDPH and DruhDPH. A null row is
      // skipped, and its amount controls are not created.
      r.Band = CreateVatBandRow(1, row, i, this, nullptr, r.List, &b.PasmoDPH, r.Kind, &b.DruhDPH);
      if (r.Band == nullptr) continue;
      r.Band->SetDefaults(g.Defaults, g.Side);
      if (haveRates) r.Band->SetRates(Month, Year, Rates, DateOfSupply.view());
      ShortenBandItems(*r.List);
      // The list is narrowed so that it ends 2 px before the kind column.
      r.List->setFixedWidth(std::min(g.ListWidth, rightEdge(27) - r.List->x() - 2));
      r.Kind->setGeometry(rightEdge(27), r.Kind->y(), 4 * cw + 4, r.Kind->height());
      InsertRowAmounts(i, row);
      // The sum of the prefilled amounts; the Recalculate call below computes it again.
      SumOfBands = Rounded(2, SumOfBands + (Foreign ? b.Uhrada_EUR : b.Uhrada_VcDPH_Kc));
    }
    DifferenceLine = ValuePanel(*this, nullptr, 0, firstRow + 8, 80, "", "", false);
    DifferenceLine->setObjectName(QStringLiteral("ROZDIL"));
    // The controls are shown first, because Recalculate reads them back through ControlsToData.
    DataToControls();
    Recalculate(nullptr);
  }

  // The amount field of a row at column 32 (foreign: the invoice currency),
  // named UHRADA + index; the national amount is first the foreign one in a
  // national-currency invoice.
  TPrvek* InsertAmountField(int i, std::uint16_t row) {
    // In a national invoice the foreign amount is copied into the national field first, so a
    // prefill that filled only Uhrada_EUR still shows its amount.
    auto& b = Bands.Pasmo[i];
    if (Foreign) {
      InsertField(nullptr, nullptr, 32, row, 14, 2, dtReal, "", &b.Uhrada_EUR, sizeof(double),
                  "hodnota úhrady v měně faktury"_w);
    } else {
      b.Uhrada_VcDPH_Kc = b.Uhrada_EUR;
      InsertField(nullptr, nullptr, 32, row, 14, 2, dtReal, "", &b.Uhrada_VcDPH_Kc, sizeof(double),
                  JoinText("hodnota úhrady (včetně DPH) v "_w, Home()));
    }
    Rows[i].Amount = LastField;
    Rows[i].Amount->setObjectName(QStringLiteral("UHRADA%1").arg(i));
    // The amount column ends at heading character 46.
    AlignAt(Rows[i].Amount, 46);
    return Rows[i].Amount;
  }
  // The base label of a national-currency invoice.
  void InsertBaseLabel(int i, std::uint16_t row) {
    Rows[i].Base = ValuePanel(*this, nullptr, 0, row - 1, 15, "", "základ daňové povinnosti"_w);
    // The base column ends at character 77, the last column of the national heading.
    AlignAt(Rows[i].Base, 77);
  }

  virtual void InsertRowAmounts(int i, std::uint16_t row) = 0;
  virtual void Recalculate(QWidget* sender) = 0;
  virtual std::string CurrencyCode() const = 0;

  // Shows the amounts of every band.
  void ShowBands() {
    // Labels show amounts computed from the band; fields are only refreshed from their bound data.
    for (int i = 0; i < kAdvanceBandCount; ++i) {
      const tRow& r = Rows[i];
      const auto& b = Bands.Pasmo[i];
      if (r.Amount != nullptr) r.Amount->Refresh();
      if (r.National != nullptr) r.National->setText(QStr(Amount(b.Uhrada_VcDPH_Kc)));
      if (r.NationalField != nullptr) ShowNational(i);
      if (r.Tax != nullptr) r.Tax->setText(QStr(Amount(b.Uhrada_DPH_Kc)));
      if (r.TaxField != nullptr) r.TaxField->Refresh();
      // The base label shows national gross less tax, the same difference SetAdvanceBases stores.
      if (r.Base != nullptr) r.Base->setText(QStr(Amount(Rounded(2, b.Uhrada_VcDPH_Kc - b.Uhrada_DPH_Kc))));
    }
  }
  // The national field of a foreign-currency row with the band's own rate in its hint.
  void ShowNational(int i) {
    // The tooltip shows the band's own rate, which can differ from the payment rate once the
    // national amount is typed.
    Rows[i].NationalField->Refresh();
    const double own = ReceivedOwnRate(Bands.Pasmo[i]);
    Rows[i].NationalField->setToolTip(QStr(ReceivedNationalHint(own, CurrencyCode()).view()));
  }

  void ShowDifference() {
    if (DifferenceLine != nullptr)
      DifferenceLine->setText(QStr(AdvanceDifferenceText(SumOfBands, Payment())));
  }

  // F10 in an amount field: the band gets the payment less the other bands.
  void FillRest(int band) {
    // Reads every control first so that typed amounts of the other bands count in the rest.
    // SumOfBands is then set straight to the payment, because others + rest equals it by
    // construction. In the received dialog the recalculation waits for the field exit.
    ControlsToData();
    FillRestOfPayment(Foreign, Payment(), band, Bands);
    DataToControls();
    if (RecalculateOnFill) Recalculate(nullptr);
    SumOfBands = Payment();
    ShowDifference();
    // The filled amount is left selected.
    Rows[band].Amount->selectAll();
  }

  // Leaving the date: the rates of the date pass to the rows.
  void DateExit() {
    // The new date must have VAT rates. Without them, Valid is cleared and the focus returns to
    // the date, and ExecuteDone refuses F2 while Valid is false. When row 0's SetRates returns
    // false, the other rows are not updated and nothing is recalculated.
    ControlsToData();
    tDPH_Sazba rates{};
    if (!Sazby_DPH_OK(DateOfSupply.view(), true, rates)) {
      Valid = false;
      RefocusQuietly(DateField);
      return;
    }
    Valid = true;
    Rates = rates;
    if (Rows[0].Band == nullptr || !Rows[0].Band->SetRates(Month, Year, rates, DateOfSupply.view())) return;
    ShortenBandItems(*Rows[0].List);
    for (int i = 1; i < kAdvanceBandCount; ++i) {
      if (Rows[i].Band == nullptr) continue;
      if (Rows[i].Band->SetRates(Month, Year, rates, DateOfSupply.view())) ShortenBandItems(*Rows[i].List);
    }
    // Sender None recomputes every band's tax, so taxes corrected by hand are lost after a date
    // change.
    Recalculate(nullptr);
  }

  // Leaving the period: it must have its VAT rows; every row gets it.
  void PeriodExit(QWidget* field) {
    // The period must have its VAT form rows, otherwise Valid is cleared as in DateExit. Each row
    // keeps its own rates and gets the new period.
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

  // The tool buttons of the last row; after each the dialog is activated again.
  struct tTool {
    int Col;
    std::string_view Caption, Hint;
    // Pointer to the TBmp_QIR member that holds the button's glyph in BmpStore().
    QPushButton* TBmp_QIR::*Glyph;
    std::function<void()> Action;
  };
  void InsertToolButtons(int row, std::initializer_list<tTool> tools) {
    for (const tTool& t : tools) {
      InsertButton(static_cast<std::uint16_t>(t.Col), static_cast<std::uint16_t>(row), 0, 1, t.Caption,
                   t.Hint);
      TButtonQIR* b = LastButton;
      const QPixmap glyph = TBmp_QIR::Glyph(BmpStore().*t.Glyph);
      b->setIcon(QIcon(glyph));
      // NoFocus keeps the focus in the field being edited, so a tool click causes no field exit.
      b->setFocusPolicy(Qt::NoFocus);
      b->OnClick = [this, action = t.Action](TButtonQIR&) {
        action();
        ForceActivate();
      };
    }
  }

  // A band control, the payment field or another field was left.
  virtual void FieldLeft(QWidget* from) {
    // Only row controls recalculate; any other field is left without a recalculation here.
    if (RowOf(from) >= 0) Recalculate(from);
  }

  // The field left decides the handler: the date, the period or FieldLeft. Entry into the next
  // control is not handled here.
  void FocusPassing(QWidget* from, QWidget*) override {
    if (from == nullptr) return;
    if (from == DateField)
      DateExit();
    else if (from == MonthField || from == YearField)
      PeriodExit(from);
    else
      FieldLeft(from);
  }

  void KeyDownHook(QObject*, int& key, Qt::KeyboardModifiers shift) override {
    // Only plain F10 counts; with Shift, Ctrl or Alt the key passes on.
    if (key != vkF10 || (shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != 0) return;
    QWidget* focus = focusWidget();
    for (int i = 0; i < kAdvanceBandCount; ++i) {
      if (focus != nullptr && focus == Rows[i].Amount) {
        // An invalid value in the amount field stops the fill; setting key to 0 consumes F10 only
        // after the fill.
        if (!Rows[i].Amount->ExitCheck()) return;
        FillRest(i);
        key = 0;
        return;
      }
    }
  }

  // Esc: true when the dialog may end.
  virtual bool MayLeave() { return true; }
  // The checks' data; the book check when a book is given.
  virtual tAdvanceCheckInput CheckInput() const = 0;
  // The payment and the period as the checks see them.
  tAdvanceCheckInput PaymentCheckInput() const {
    // NewPayment, Book and Received stay as the input is initialized; each dialog's CheckInput
    // adds its own.
    tAdvanceCheckInput in;
    in.Foreign = Foreign;
    in.PaymentNational = PaymentNational;
    in.PaymentForeign = PaymentForeign;
    in.SumOfBands = SumOfBands;
    in.Month = Month;
    in.Year = Year;
    return in;
  }
  // The rate and the kind each row's band list shows.
  void RowRatesAndKinds(std::array<double, kAdvanceBandCount>& rates,
                        std::array<std::uint16_t, kAdvanceBandCount>& kinds) const {
    // Rows without a band keep the arrays' initial values; both callers zero-initialize them.
    for (int i = 0; i < kAdvanceBandCount; ++i) {
      if (Rows[i].Band == nullptr) continue;
      rates[i] = Rows[i].Band->Rate();
      kinds[i] = Rows[i].Band->ShownKind();
    }
  }
  virtual void BookCheckRefused() {}

  // Esc asks MayLeave. F2 first takes the entered field's value as a field exit would, then runs
  // the confirmation checks. A confirmed zero payment ends the dialog with Zero set. Any refusal
  // shows its message and keeps the dialog open.
  bool ExecuteDone() override {
    if (LastModalResult != mrOk) return MayLeave();
    // F2 in a field takes its value as leaving it would.
    QWidget* entered = EnteredControl();
    // The entered field's value must pass its own check before the data are read.
    if (auto* field = qobject_cast<TPrvek*>(entered); field != nullptr && !field->ExitCheck()) return false;
    if (entered == DateField) DateExit();
    if (entered == MonthField || entered == YearField) PeriodExit(entered);
    if (!Valid) return false;
    // A row control recalculates the bands; any other control only moves the data and updates the
    // difference line.
    if (RowOf(entered) >= 0) {
      FieldLeft(entered);
    } else {
      ControlsToData();
      ShowDifference();
    }
    const tAdvanceCheckResult r = CheckAdvanceConfirmation(CheckInput(), Bands);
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
        // For the refusals that ask for it, the kind list is opened at the refused kind.
        if (r.OpenKindList()) EditVatKinds(r.Kind);
        if (r.Band >= 0 && Rows[r.Band].List != nullptr) {
          // The dialog runs again from the control that has the focus.
          SetFocusControl(Rows[r.Band].List);
          Rows[r.Band].List->setFocus(Qt::OtherFocusReason);
        }
        return false;
      case tAdvanceCheck::BookKind:
        ShowErrorMessage(r.Message);
        BookCheckRefused();
        return false;
    }
    return false;
  }
};

// The dialog of an issued advance payment's tax data. Its data are copies of
// the caller's arguments; the handlers are named as the events they serve.
class TUhradaZalohoveFV : public tAdvanceVatDialog {
 public:
  TIssuedInvoiceHeaderRec Invoice{};
  TIssuedInvoiceBookRecord Book{};
  // Set by the caller from the book's number: 0 means the stored tax data of an existing payment
  // are edited.
  bool NewPayment = true;
  // The payment gets an input field only in a national invoice; otherwise it is a label.
  bool PaymentEditable = false;
  // With this set, Esc is refused unless POVOLEN_ZAPOCET_ZALOHY_VC_DPH is "ANO".
  bool ConfirmationRequired = false;
  bool RateMethod = true;
  // Set only by AskPaymentDate; returned as `date` for a new payment.
  str10 PaymentDate;
  str10 DocumentDate;  // edit mode: the issue date of the tax document
  // Edit mode: the kind, period and number of the tax document, written into the identification on
  // return.
  std::uint16_t DocumentKind = 0;
  std::uint16_t DocMonth = 0, DocYear = 0;
  std::int32_t DocNumber = 0;
  TPrvek* PaymentField = nullptr;

  std::string CurrencyCode() const override { return NormalizeCurrencyCode(Invoice.NazevMeny.view()).str(); }

  // The book's JakZaoDPH gives the rounding of the tax.
  tAdvanceVatSetup VatSetup() const {
    tAdvanceVatSetup s;
    s.Foreign = Foreign;
    s.Rate = Rate;
    s.Rounding = Book.JakZaoDPH;
    s.RateMethod = RateMethod;
    return s;
  }

  // TUhradaZalohoveFV.ShowInvoice
  void ShowInvoice() {
    // The header shows the totals in the invoice currency and, for a foreign invoice, also in home
    // currency: the total is converted at the invoice's own rate, while the unpaid home amount is
    // taken as stored.
    const std::string code = CurrencyCode();
    HeaderLine(1, "Identifikace zálohové faktury"_w,
               FormatDocIdentByMask(Invoice.Identifikace.view(), "*").view());
    HeaderLine(2, "Variabilní symbol"_w, Invoice.VAR_SYM.view());
    HeaderLine(3, "Odběratel"_w, Invoice.ODB1a.view(), true);
    HeaderLine(4, "Datum vystavení faktury"_w, Invoice.DatumOdeslani.view());
    std::string total = JoinText(Amount(Invoice.CastkaCelkem), " ", code);
    std::string unpaid = JoinText(Amount(Invoice.NEZAPLACENO_CIZI_MENA), " ", code);
    if (Foreign) {
      total += JoinText(" ", Amount(ConvertByRate(Invoice.CastkaCelkem, Invoice.MnozstviKurzu, Invoice.Kurz)),
                        " ", Home());
      unpaid += JoinText(" ", Amount(Invoice.NezaplacenaCastka), " ", Home());
    }
    HeaderLine(5, "Fakturováno celkem"_w, total);
    HeaderLine(6, "Nezaplacená částka"_w, unpaid);
    // The editable payment field ends 15 characters after its 38-character caption, followed by
    // the home code.
    if (PaymentEditable && !Foreign) {
      InsertPrvek(4, 7, 14, 2, dtReal, "", &PaymentNational, sizeof(double),
                  PadRight("Platba zálohové faktury"_w, 38).view(), "");
      PaymentField = LastField;
      InsertLabel(static_cast<std::uint16_t>(4 + 38 + 1 + 15), 7, Home(), "");
    } else {
      PaymentLabel(code);
    }
    // Example: PaymentNational 2500.00 and PaymentForeign 100.00 give a rate of 25.
    Rate = SameReal(2, PaymentForeign, 0) ? 0 : PaymentNational / PaymentForeign;
    RateMethod = !ConfigSwitchOn("QIR_PLATBA_ZALOH_DPH_KOEFICIENTEM");
  }

  // The fields of the top right corner.
  void InsertCornerFields() {
    // A new payment uses rows 1-5 of the corner. An edit uses rows 0-7 and adds the tax document's
    // period, kind, number and date.
    InsertCornerPanel(NewPayment ? 1 : 0, NewPayment ? 5 : 8);
    InsertDateAndPeriod("datum rozhodující o výši sazeb dph"_w);
    // A click on the date's caption asks for the payment date.
    new tClickAction(DateLabel, [this] { AskPaymentDate(); });
    if (NewPayment) return;
    CornerCaption(1, 5, "Doklad   "_w, "");
    CornerField(11, 5, 2, dtWord, "/0", &DocMonth, sizeof(DocMonth),
                "identifikace daňového dokladu - měsíc"_w, "DOKLAD_M");
    CornerCaption(14, 5, "/", "");
    CornerField(15, 5, 4, dtWord, "/R", &DocYear, sizeof(DocYear), "identifikace daňového dokladu - rok"_w,
                "DOKLAD_R");
    CornerCaption(1, 6, "      ", "");
    TPrvek* kind = CornerField(8, 6, 4, dtWord, "/0", &DocumentKind, sizeof(DocumentKind),
                               "identifikace daňového dokladu - druh dokladu"_w, "DOKLAD_DRUH");
    // The help of the kind field works on a 16-bit signed copy and writes it back only when a kind
    // was chosen.
    kind->SetHandler(hkHelp, tHelpRoutine([](void* data, void*) {
                       auto& k = *static_cast<std::uint16_t*>(data);
                       std::int16_t chosen = static_cast<std::int16_t>(k);
                       if (!DocumentKindFieldHelp(chosen)) return false;
                       k = static_cast<std::uint16_t>(chosen);
                       return true;
                     }));
    CornerCaption(13, 6, "/", "");
    CornerField(14, 6, 5, dtLongint, "", &DocNumber, sizeof(DocNumber),
                "identifikace daňového dokladu - číslo dokladu"_w, "DOKLAD_CISLO");
    CornerCaption(1, 7, "Datum  "_w, "");
    CornerField(8, 7, 10, dtDate, "", &DocumentDate, sizeof(DocumentDate),
                "datum vystavení daňového dokladu"_w, "DOKLAD_DATUM");
  }

  // TUhradaZalohoveFV.BuildBands
  void BuildBands(int firstRow) {
    // The line file is opened in each mode and released before the grid is built. Only a new
    // payment is prefilled; an edit keeps the bands passed in.
    std::unique_ptr<tFileFAPO> lines;
    const bool opened = OpenInto(lines, 1, 0);
    if (NewPayment) {
      Bands = tPaymentVatGroup{};
      std::vector<TIssuedInvoiceLineRec> invoiceLines;
      if (opened) {
        TIssuedInvoiceLineRec line{};
        // Each line FirstLineOf passes to the callback is collected.
        FirstLineOf(*lines, Invoice.Identifikace.view(), line, [&](const TIssuedInvoiceLineRec& l) {
          invoiceLines.push_back(l);
          return false;
        });
      }
      if (invoiceLines.empty())
        ShowInfoMessage(JoinText("Soubor řádků faktur vydaných není k dispozici."_w, "\r",
                                 "Definujte daňové údaje sami."_w));
      else
        PrefillAdvanceBands(invoiceLines, PaymentForeign, Bands);
    }
    lines.reset();
    // The grid uses the issued headings and the book's default kinds.
    BuildBookGrid(firstRow, {.PaymentWord = "Platba ", .TaxHeading = "Daň   "_w, .ListWidth = 232, .Side = 0},
                  Book);
  }

  // A foreign row shows its national amount; the tax and base are labels,
  // a click on the tax corrects it.
  void InsertRowAmounts(int i, std::uint16_t row) override {
    // In a foreign invoice the national amount is a label ending at character 62 and the tax ends
    // at 77; in a national invoice the tax ends at 62 and the base label follows.
    tRow& r = Rows[i];
    InsertAmountField(i, row);
    if (Foreign) {
      r.National = ValuePanel(*this, nullptr, 47, row - 1, 15, "", JoinText("hodnota úhrady v "_w, Home()));
      AlignAt(r.National, 62);
    }
    r.Tax = ValuePanel(*this, nullptr, 0, row - 1, 15, "", "hodnota daňové povinnosti"_w);
    AlignAt(r.Tax, Foreign ? 77 : 62);
    r.Tax->setObjectName(QStringLiteral("DPH_%1").arg(i));
    // A click on the tax label opens the tax correction for that band.
    new tClickAction(r.Tax, [this, i] { CorrectTax(i); });
    if (!Foreign) InsertBaseLabel(i, row);
  }

  // TUhradaZalohoveFV.Recalculate; the sender is the control left (none: every band).
  void Recalculate(QWidget* sender) override {
    // A list left counts as a band change; any other row control counts as an amount change.
    tAdvanceSender kind = tAdvanceSender::None;
    if (sender != nullptr)
      kind = qobject_cast<TComboBoxQIR*>(sender) ? tAdvanceSender::Band : tAdvanceSender::Amount;
    // The bands before ControlsToData let RecalculateAdvanceBands find which values the user
    // changed.
    const tPaymentVatGroup kept = Bands;
    ControlsToData();
    std::array<double, kAdvanceBandCount> rates{};
    std::array<std::uint16_t, kAdvanceBandCount> kinds{};
    RowRatesAndKinds(rates, kinds);
    SumOfBands = RecalculateAdvanceBands(VatSetup(), kind, kept, rates, kinds, Bands);
    ShowBands();
    ShowDifference();
  }

  // TUhradaZalohoveFV.CorrectTax (a click on a tax label)
  void CorrectTax(int band) {
    // A confirmed tax replaces the band's tax without recalculating. Later recalculations keep it
    // until that band's amount or band changes, or the date is left.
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
    // The payment date starts from the date of supply and is stored only when the small dialog is
    // confirmed.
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

  // The book list of issued invoices at `start`, then the book read again.
  // The list is left with Esc only, so one pass ends the loop: a book that is
  // still missing sends the user back to the dialog (the check stays refused).
  void BookListLoop(std::uint16_t start) {
    const std::uint16_t number = Book.Cislo;
    // The message is shown only when the book was read with TYP 0.
    if (Book.TYP == 0) ShowErrorMessage(MissingIssuedBookMessage(number));
    EditIssuedInvoiceBooks(start);
    TIssuedInvoiceBookRecord read{};
    ReadIssuedInvoiceBook(number, read);
    // The number is restored whatever the read left in the record, so a later pass asks for the
    // same book.
    read.Cislo = number;
    Book = read;
  }

  // TUhradaZalohoveFV.VatKindsClick, BooksClick, LinesClick
  void InsertTools(int row) {
    // Tool buttons at columns 1, 15 and 29: the DPH kinds, the issued books and the invoice's
    // lines.
    InsertToolButtons(
        row, {
                 {1, "DPH", "aktualizace číselníku DPH"_w, &TBmp_QIR::F7_Bmp, [] { EditVatKinds(0); }},
                 {15, "KFV", "aktualizace číselníku KFV"_w, &TBmp_QIR::F7_Bmp, [this] { BookListLoop(0); }},
                 {29, "Řádky FV"_w, "prohlížení řádků faktury"_w, &TBmp_QIR::Show_Bmp,
                  [this] { ShowIssuedInvoiceLines(Invoice.Identifikace.view()); }},
             });
  }

  // Leaving the payment field changes only Payment(), so the difference line is updated and the
  // bands are not recalculated.
  void FieldLeft(QWidget* from) override {
    if (from == PaymentField) {
      ControlsToData();
      ShowDifference();
    } else {
      tAdvanceVatDialog::FieldLeft(from);
    }
  }

  bool MayLeave() override {
    // Esc is refused only when confirmation is required and the setting is not "ANO".
    if (ConfirmationRequired && TrimStr(ReadConfigValue("POVOLEN_ZAPOCET_ZALOHY_VC_DPH")).view() != "ANO") {
      ShowErrorMessage(
          JoinText("V modulu BANKA lze odejít jen tlačítkem OK."_w, "\x0e",
                   "Pokud nechcete generovat DD tak ponechte daňové pásmo NED a stiskněte OK."_w));
      return false;
    }
    return true;
  }

  // Only the issued dialog passes a book, so only it gets the book check.
  tAdvanceCheckInput CheckInput() const override {
    tAdvanceCheckInput in = PaymentCheckInput();
    in.NewPayment = NewPayment;
    in.Book = &Book;
    return in;
  }

  // After a book refusal the book list opens at the book's own number.
  void BookCheckRefused() override { BookListLoop(Book.Cislo); }
};

namespace {

// The bands from row 8, the tools and the buttons in row 18; false when the
// dialog is left or confirmed with a zero payment.
template <class Dialog>
bool RunAdvanceDialog(Dialog& d) {
  // The dialog's invoice data, date and period must be set before BuildBands, which prefills and
  // reads the rates. The focus starts on the date of supply.
  d.BuildBands(8);
  d.InsertTools(18);
  d.InsertButtons(53, 18, "", "", 66, 18, "", "");
  ShiftLastButtons(d, 0, 4, 0, 0);
  FitClientHeight(d);
  d.SetFocusControl(d.DateField);
  // A confirmed zero payment counts as not confirmed, so the caller writes nothing.
  return d.Execute() && !d.Zero;
}

}  // namespace

// A book number of 0 means an existing payment is edited. Its book is then reread by the invoice's
// KnihaVF, its bands come from `bands`, and its tax document comes from band 0 or else from the
// defaults. A new payment takes the date and period from the arguments. Out arguments change only
// when the dialog is confirmed with a non-zero payment; the result is whether the national payment
// is non-zero.
bool EditIssuedAdvancePaymentVat(const TIssuedInvoiceHeaderRec& invoice, const TIssuedInvoiceBookRecord& book,
                                 bool paymentEditable, double paymentForeign, std::string_view dateOfSupply,
                                 std::uint16_t month, std::uint16_t year, str10& date, str10& dateOfSupplyOut,
                                 std::uint16_t& monthOut, std::uint16_t& yearOut, double& paymentNational,
                                 tPaymentVatGroup& bands, ShortStr<60>& controlId,
                                 bool confirmationRequired) {
  TUhradaZalohoveFV d;
  d.Invoice = invoice;
  d.Book = book;
  d.VariableSymbol = invoice.VAR_SYM;
  d.NewPayment = book.Cislo != 0;
  d.PaymentEditable = paymentEditable;
  d.ConfirmationRequired = confirmationRequired;
  // A foreign invoice is one with a non-blank currency name.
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
    // A band 0 without a date falls back to the working date.
    d.DateOfSupply = TrimStr(band0.DatumDPH.view()).empty() ? WorkingDate() : band0.DatumDPH;
    d.Month = ProcessedPeriod.Month;
    d.Year = ProcessedPeriod.Year;
    tDocIdentParts parts;
    // When band 0 holds no full identification, the tax document defaults to the processed period,
    // the book's document kind for advance payments and the working date.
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
  if (!RunAdvanceDialog(d)) return false;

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
  // A new payment returns the date asked for by the caption click; an edit returns the tax
  // document's date.
  date = d.NewPayment ? d.PaymentDate : d.DocumentDate;
  dateOfSupplyOut = d.DateOfSupply;
  monthOut = d.Month;
  yearOut = d.Year;
  return !SameReal(2, d.PaymentNational, 0);
}

// The dialog of a received advance payment's tax data: the issued dialog's
// frame with its own header, corner, whole-line prefill, recalculation rules
// (typed national amounts and taxes), checks on received supplies and no
// book check.
class TUhradaZalohoveFD : public tAdvanceVatDialog {
 public:
  TReceivedInvoiceHeaderRec Invoice{};
  TReceivedInvoiceBookRecord Book{};
  // Captured when a national field is entered and compared on its exit, so an unchanged value
  // keeps the tax.
  double NationalBefore = 0;  // the national amount of the field entered

  std::string CurrencyCode() const override { return NormalizeCurrencyCode(Invoice.NAZEV_MENY.view()).str(); }

  // TUhradaZalohoveFD.ShowInvoice
  void ShowInvoice() {
    const std::string code = CurrencyCode();
    HeaderLine(1, "Identifikace zálohové faktury"_w,
               FormatDocIdentByMask(Invoice.IDENTIFIKACE.view(), "*").view());
    HeaderLine(2, "Číslo DD / Variabilní symbol"_w, Invoice.VAR_SYM.view());
    HeaderLine(3, "Dodavatel", Invoice.NAZ_FIRM_DOD[0].view(), true);
    HeaderLine(4, "Datum přijetí faktury"_w, Invoice.DATUM_PRIJETI.view());
    std::string total = JoinText(Amount(Invoice.CASTKA_CELKEM), " ", code);
    std::string unpaid = JoinText(Amount(Invoice.NEZAPLACENO_CIZI_MENA), " ", code);
    if (Foreign) {
      total +=
          JoinText(" ", Amount(ConvertByRate(Invoice.CASTKA_CELKEM, Invoice.MNOZSTVI_KURZU, Invoice.KURZ)),
                   " ", Home());
      unpaid += JoinText(" ", Amount(Invoice.CASTKA_NEZAPL), " ", Home());
    }
    HeaderLine(5, "Fakturováno celkem"_w, total);
    HeaderLine(6, "Nezaplacená částka"_w, unpaid);
    PaymentLabel(code);
    // Same payment rate as in the issued dialog, used to convert typed foreign amounts.
    Rate = SameReal(2, PaymentForeign, 0) ? 0 : PaymentNational / PaymentForeign;
  }

  // TUhradaZalohoveFD.BuildBands: the lines are added whole.
  void BuildBands(int firstRow) {
    // The bands are prefilled from every line of each call. The rates of the date of supply are
    // read first, because the prefill takes each band's rate from them.
    Bands = tPaymentVatGroup{};
    std::unique_ptr<tFileLFPO> file;
    const bool opened = OpenInto(file, 1, 0);
    Sazby_DPH_OK(DateOfSupply.view(), true, Rates);
    std::vector<TReceivedInvoiceLineRec> lines;
    if (opened) {
      TReceivedInvoiceLineRec line{};
      FirstLineOf(*file, Invoice.IDENTIFIKACE.view(), line, [&](const TReceivedInvoiceLineRec& l) {
        lines.push_back(l);
        return false;
      });
    }
    file.reset();
    if (lines.empty())
      ShowInfoMessage(JoinText("Soubor řádků faktur došlých není k dispozici."_w, "\r",
                               "Definujte daňové údaje sami."_w));
    else
      PrefillReceivedAdvanceBands(lines, Rates, Bands);
    BuildBookGrid(firstRow,
                  {.PaymentWord = "Úhrada "_w, .TaxHeading = "Daň    "_w, .ListWidth = 216, .Side = 1}, Book);
  }

  // A foreign row has a field of its national amount; the tax is a field.
  void InsertRowAmounts(int i, std::uint16_t row) override {
    // Foreign rows get an editable national field ending at 62; the tax is a field ending at 77 in
    // a foreign invoice and at 62 in a national one.
    tRow& r = Rows[i];
    auto& b = Bands.Pasmo[i];
    InsertAmountField(i, row);
    if (Foreign) {
      InsertField(nullptr, nullptr, 47, row, 14, 2, dtReal, "", &b.Uhrada_VcDPH_Kc, sizeof(double),
                  JoinText("hodnota úhrady v "_w, Home()));
      r.NationalField = LastField;
      r.NationalField->setObjectName(QStringLiteral("UHRADA_KC%1").arg(i));
      AlignAt(r.NationalField, 62);
    }
    InsertField(nullptr, nullptr, 62, row, Foreign ? 13 : 14, 2, dtReal, "", &b.Uhrada_DPH_Kc, sizeof(double),
                "hodnota daňové povinnosti"_w);
    r.TaxField = LastField;
    r.TaxField->setObjectName(QStringLiteral("DPH_%1").arg(i));
    AlignAt(r.TaxField, Foreign ? 77 : 62);
    if (!Foreign) InsertBaseLabel(i, row);
  }

  // Maps the control left to its row and kind of change: a list is a band change, the tax field a
  // tax change, anything else in the row an amount change.
  tReceivedSender SenderOf(QWidget* sender, int& row) const {
    row = RowOf(sender);
    if (row < 0) return tReceivedSender::None;
    if (sender == Rows[row].List) return tReceivedSender::Band;
    if (sender == Rows[row].TaxField) return tReceivedSender::Tax;
    return tReceivedSender::Amount;
  }

  // TUhradaZalohoveFD.Recalculate; the sender is the control left (none: every band).
  void Recalculate(QWidget* sender) override {
    // An invalid value in the field left stops the recalculation, and the bands stay as they were.
    if (auto* field = qobject_cast<TPrvek*>(sender); field != nullptr && !field->ExitCheck()) return;
    int row = -1;
    const tReceivedSender kind = SenderOf(sender, row);
    const tPaymentVatGroup kept = Bands;
    ControlsToData();
    std::array<double, kAdvanceBandCount> rates{};
    std::array<std::uint16_t, kAdvanceBandCount> kinds{};
    RowRatesAndKinds(rates, kinds);
    tReceivedVatSetup s;
    s.Foreign = Foreign;
    s.Rate = Rate;
    // The tax rounding comes from the install record, not from the book.
    s.Rounding = DataInstallRecord.VatDecimals;
    SumOfBands = RecalculateReceivedAdvanceBands(s, kind, row, kept, rates, kinds, Bands);
    ShowBands();
    ShowDifference();
  }

  // TUhradaZalohoveFD.NationalAmountExit; the sum is not updated here.
  void NationalAmountExit(int i) {
    // Only this field is read, and the foreign amount and the sum stay as they are. NationalBefore
    // takes the new value, so leaving the field again without a change does nothing.
    TPrvek* field = Rows[i].NationalField;
    if (!field->ExitCheck()) return;
    auto& b = Bands.Pasmo[i];
    field->GetData(&b.Uhrada_VcDPH_Kc);
    ReceivedNationalAmountExit(Rate, Rows[i].Band != nullptr ? Rows[i].Band->Rate() : 0, NationalBefore, b);
    NationalBefore = b.Uhrada_VcDPH_Kc;
    ShowNational(i);
    Rows[i].TaxField->Refresh();
  }

  // Remembers the national amount of the field being entered.
  void FieldEntered(QWidget* to) {
    for (int i = 0; i < kAdvanceBandCount; ++i)
      if (to != nullptr && to == Rows[i].NationalField) NationalBefore = Bands.Pasmo[i].Uhrada_VcDPH_Kc;
  }

  // The field left is handled before the entered one is recorded, so a value stored on exit is
  // seen on entry.
  void FocusPassing(QWidget* from, QWidget* to) override {
    tAdvanceVatDialog::FocusPassing(from, to);
    FieldEntered(to);
  }

  // A national field has its own exit; every other control takes the shared route.
  void FieldLeft(QWidget* from) override {
    const int i = RowOf(from);
    if (i >= 0 && from == Rows[i].NationalField)
      NationalAmountExit(i);
    else
      tAdvanceVatDialog::FieldLeft(from);
  }

  // TUhradaZalohoveFD.VatKindsClick, BooksClick, LinesClick
  void InsertTools(int row) {
    InsertToolButtons(
        row, {
                 {1, "DPH", "aktualizace číselníku DPH"_w, &TBmp_QIR::F7_Bmp, [] { EditVatKinds(0); }},
                 {15, "KFD", "aktualizace číselníku KFD"_w, &TBmp_QIR::F7_Bmp, [this] { BooksClick(); }},
                 {29, "Řádky FD"_w, "prohlížení řádků faktury"_w, &TBmp_QIR::Show_Bmp,
                  [this] { ShowReceivedInvoiceLines(Invoice.IDENTIFIKACE.view()); }},
             });
  }

  // The book list of received invoices, then the book read again. The list
  // is left with Esc only, so one pass ends the loop: the dialog comes back
  // with its data and the book it could read.
  void BooksClick() {
    // After the book list the book is read again by its number, which is kept even when the read
    // fails.
    const std::uint16_t number = Book.CISLO;
    EditReceivedInvoiceBooks();
    TReceivedInvoiceBookRecord read{};
    ReadReceivedInvoiceBook(nullptr, number, read);
    read.CISLO = number;
    Book = read;
  }

  // No book is passed, so the received dialog gets no book check; Received selects the
  // input-supply rows.
  tAdvanceCheckInput CheckInput() const override {
    tAdvanceCheckInput in = PaymentCheckInput();
    in.Received = true;
    return in;
  }
};

// The tax document argument is not used. A book number of 0 is replaced by the invoice's KFD book.
// The date of supply is the working date and the period the processed one. F10 fills the rest
// without recalculating. Out arguments change only after a confirmation with a non-zero payment.
bool EditReceivedAdvancePaymentVat(const TReceivedInvoiceHeaderRec& invoice,
                                   const TReceivedInvoiceBookRecord& book, str10& dateOfSupply,
                                   double paymentForeign, std::uint16_t& month, std::uint16_t& year,
                                   const tKindDocIdentParts& /*taxDocument*/, double& paymentNational,
                                   tPaymentVatGroup& bands, ShortStr<60>& controlId) {
  TUhradaZalohoveFD d;
  d.Invoice = invoice;
  d.Book = book;
  if (book.CISLO == 0) ReadReceivedInvoiceBook(nullptr, invoice.KFD, d.Book);
  d.VariableSymbol = invoice.VAR_SYM;
  d.Foreign = !TrimStr(invoice.NAZEV_MENY.view()).empty();
  d.PaymentForeign = paymentForeign;
  d.PaymentNational = paymentNational;
  d.ControlId = controlId;
  d.DateOfSupply = WorkingDate();
  d.Month = ProcessedPeriod.Month;
  d.Year = ProcessedPeriod.Year;
  d.RecalculateOnFill = false;
  d.Setup(0, 0, 80, 20, " Doplnění daňových údajů k úhradě zálohové faktury došlé"_w, "");
  d.ShowInvoice();
  // The received corner has only the date and period fields.
  d.InsertCornerPanel(0, 7);
  d.InsertDateAndPeriod("");
  d.InsertControlId();
  if (!RunAdvanceDialog(d)) return false;

  controlId = d.ControlId;
  paymentNational = d.PaymentNational;
  WriteBackReceivedAdvanceBands(d.Foreign, d.Book.DD_UhradZaloh, d.Bands, bands);
  dateOfSupply = d.DateOfSupply;
  month = d.Month;
  year = d.Year;
  return !SameReal(2, d.PaymentNational, 0);
}

}  // namespace qir
