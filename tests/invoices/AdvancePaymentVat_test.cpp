/*
 * Tests the logic behind an advance payment's tax data that runs without the dialog: choosing and
 * toggling VAT kinds, spreading a payment over invoice lines, recomputing each band's amounts and
 * tax, checking a confirmation, and writing the bands back. Each function is called directly on a
 * tPaymentVatGroup of five bands. RecalculateAdvanceBands gets a setup, a sender saying which edit
 * triggered it, and a kept copy of the bands, so a tax corrected by hand survives while its amount
 * is unchanged. WriteBackAdvanceBands builds the caller's output, in new-payment or edit mode. The
 * AdvanceKindChecks fixture adds kind records through tCodeListWorld so that the per-band checks
 * can look them up.
 */
#include "invoices/AdvancePaymentVat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "base/Rounding.h"
#include "codelists/a_Fi_DPH.h"
#include "records/CodeListRecords.h"
#include "tests/codelists/CodeListWorld.h"

namespace qir {
namespace {

// ToggleVatKind walks the three pairs in order, and each pair swaps its two kinds, so a later pair
// sees what an earlier pair produced.
TEST(AdvancePaymentVat, KindToggleWorksPairByPair) {
  struct Case {
    std::array<std::int16_t, 6> pairs;
    std::uint16_t kind, expected;
  };
  const Case cases[] = {
      {{101, 102, 102, 103, 0, 0}, 102, 101},  // the second pair then sees 101 and leaves it
      {{101, 102, 102, 103, 0, 0}, 101, 103},  // 101 -> 102 by the first, 102 -> 103 by the second
      {{0, 0, 0, 0, 0, 0}, 205, 205},          // no key set: the same kind
      {{101, 0, 0, 0, 301, 302}, 302, 301},    // a pair with a zero is skipped
      {{101, 0, 0, 0, 301, 302}, 101, 101},   {{101, 102, 0, 0, 0, 0}, 999, 999},  // a kind in no pair stays
  };
  for (const auto& c : cases) EXPECT_EQ(ToggleVatKind(c.kind, c.pairs), c.expected) << c.kind;
}

TEST(AdvancePaymentVat, BandChangeAndIndexOutsideTheList) {
  const std::array<std::uint16_t, 6> defaults{7, 101, 201, 301, 401, 501};
  // With the flag set, a band change gives kind 0 and the box shows ---. Without it, the kind is
  // the band's default from the array, 301 for band 3.
  EXPECT_EQ(KindForBandChange(3, defaults, true), 0);
  EXPECT_EQ(std::string(KindBoxText(3, 0, true).view()), "---");
  EXPECT_EQ(KindForBandChange(3, defaults, false), 301);
  EXPECT_EQ(std::string(KindBoxText(3, 301, false).view()), "301");
  EXPECT_EQ(KindForBandChange(7, defaults, false), 7);  // item 7 counts as band 0
  // -1 also falls back to band 0's default of 7.
  EXPECT_EQ(KindForBandChange(-1, defaults, false), 7);
  EXPECT_EQ(VatBandOfIndex(7), 0);
  EXPECT_EQ(VatBandOfIndex(5), 5);
}

// The line kind is 1 unless given. In the test below, the 999 line of kind 2 stops the walk.
TIssuedInvoiceLineRec Line(std::uint8_t band, std::uint16_t kind, double rate, double price,
                           std::uint16_t lineKind = 1) {
  TIssuedInvoiceLineRec l{};
  l.PasmoDPH = band;
  l.TypDPH = kind;
  l.Sazba = rate;
  l.CenaSDani = price;
  l.UR.TypRadku = lineKind;
  return l;
}

TEST(AdvancePaymentVat, PrefillSpreadsThePaymentOverTheLines) {
  const std::vector<TIssuedInvoiceLineRec> lines = {
      Line(1, 101, 21, 1000.00), Line(2, 201, 12, 500.00), Line(1, 101, 21, 300.00),
      Line(2, 201, 12, 999.00, 2)};  // not a goods line: the walk stops
  struct Case {
    double payment, band1, band2;
  };
  // 1200 takes 1000 from the first line and 200 from the second. 1800 takes 1000, 500 and 300,
  // summed per band into 1300 and 500. 2000 ends the same way, because the fourth line stops the
  // walk.
  const Case cases[] = {{1200.00, 1000.00, 200.00}, {1800.00, 1300.00, 500.00}, {2000.00, 1300.00, 500.00}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.payment);
    tPaymentVatGroup bands{};
    bands.Pasmo[4].Uhrada_EUR = 77;  // cleared first
    PrefillAdvanceBands(lines, c.payment, bands);
    EXPECT_EQ(bands.Pasmo[0].PasmoDPH, 1);
    EXPECT_EQ(bands.Pasmo[0].DruhDPH, 101);
    EXPECT_DOUBLE_EQ(bands.Pasmo[0].SazbaDPH, 21);
    EXPECT_DOUBLE_EQ(bands.Pasmo[0].Uhrada_EUR, c.band1);
    EXPECT_EQ(bands.Pasmo[1].PasmoDPH, 2);
    EXPECT_EQ(bands.Pasmo[1].DruhDPH, 201);
    EXPECT_DOUBLE_EQ(bands.Pasmo[1].Uhrada_EUR, c.band2);
    EXPECT_TRUE(IsEmptyAdvanceBand(bands.Pasmo[2]));
    EXPECT_DOUBLE_EQ(bands.Pasmo[4].Uhrada_EUR, 0);
  }
  // 2 000,00 takes all: the difference line shows the shortfall.
  EXPECT_DOUBLE_EQ(AdvanceDifference(1800.00, 2000.00), -200.00);
  // The expected text is 38 spaces and the payment, then 8 spaces, the label, 8 spaces and the
  // difference.
  EXPECT_EQ(std::string(AdvanceDifferenceText(1800.00, 2000.00).view()),
            std::string(46 - 8, ' ') + "1.800,00" + std::string(8, ' ') + std::string("Rozdíl: "_w) +
                std::string(8, ' ') + "-200,00");
}

TEST(AdvancePaymentVat, PrefillSkipsASixthPairAndStopsAtTheEndOfAnItem) {
  std::vector<TIssuedInvoiceLineRec> lines;
  // Six lines of 10, with kinds 101 to 106, all in band 1. Each kind takes a slot of its own and
  // there are five slots, so the sixth line's 10 is dropped and the sum is 50.
  for (int i = 0; i < 6; ++i) lines.push_back(Line(1, static_cast<std::uint16_t>(101 + i), 21, 10.00));
  tPaymentVatGroup bands{};
  PrefillAdvanceBands(lines, 1000.00, bands);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(bands.Pasmo[i].DruhDPH, 101 + i);
  double sum = 0;
  for (const auto& b : bands.Pasmo) sum += b.Uhrada_EUR;
  EXPECT_DOUBLE_EQ(sum, 50.00);

  // A payment ending exactly at an item: the next item adds 0 to its slot.
  const std::vector<TIssuedInvoiceLineRec> two = {Line(1, 101, 21, 100.00), Line(2, 201, 12, 50.00)};
  // The same group is reused; the call clears it first, as the 77 in the test above shows.
  PrefillAdvanceBands(two, 100.00, bands);
  EXPECT_DOUBLE_EQ(bands.Pasmo[0].Uhrada_EUR, 100.00);
  EXPECT_EQ(bands.Pasmo[1].DruhDPH, 201);
  EXPECT_DOUBLE_EQ(bands.Pasmo[1].Uhrada_EUR, 0);
}

TEST(AdvancePaymentVat, TaxFromGrossByRateAndCoefficientMethod) {
  struct Case {
    double gross, tax;
  };
  // At rate 21, 121 gives 21, -1210 gives -210 and 0 gives 0. Both methods must give these values,
  // and the gross is copied into Uhrada_EUR.
  const Case cases[] = {{121.00, 21.00}, {-1210.00, -210.00}, {0, 0}};
  for (bool rateMethod : {true, false}) {
    for (const auto& c : cases) {
      tAdvanceVatSetup s;
      s.RateMethod = rateMethod;
      tPaymentVatGroup bands{}, kept{};
      bands.Pasmo[0].PasmoDPH = 1;
      bands.Pasmo[0].Uhrada_VcDPH_Kc = c.gross;
      const double sum =
          RecalculateAdvanceBands(s, tAdvanceSender::None, kept, {21, 0, 0, 0, 0}, {101, 0, 0, 0, 0}, bands);
      EXPECT_DOUBLE_EQ(bands.Pasmo[0].Uhrada_DPH_Kc, c.tax) << c.gross;
      EXPECT_DOUBLE_EQ(bands.Pasmo[0].Uhrada_EUR, c.gross);
      EXPECT_DOUBLE_EQ(sum, c.gross);
      EXPECT_EQ(bands.Pasmo[0].DruhDPH, 101);
    }
  }
}

TEST(AdvancePaymentVat, ForeignInvoiceConvertsAndWritesTheBaseInItsCurrency) {
  tAdvanceVatSetup s;
  s.Foreign = true;
  // The rate is 25000 national per 1000 foreign. The tax is 1000 × 21 / 121 = 173.55 in EUR, times
  // 25 = 4338.75, and the gross is 1000 × 25 = 25000.
  s.Rate = 25000.00 / 1000.00;
  s.Rounding = 2;
  tPaymentVatGroup bands{}, kept{};
  bands.Pasmo[0].PasmoDPH = 1;
  bands.Pasmo[0].Uhrada_EUR = 1000.00;
  const double sum =
      RecalculateAdvanceBands(s, tAdvanceSender::None, kept, {21, 0, 0, 0, 0}, {101, 0, 0, 0, 0}, bands);
  EXPECT_DOUBLE_EQ(sum, 1000.00);
  EXPECT_DOUBLE_EQ(bands.Pasmo[0].Uhrada_DPH_Kc, 4338.75);
  EXPECT_DOUBLE_EQ(bands.Pasmo[0].Uhrada_VcDPH_Kc, 25000.00);
  tAdvanceWriteBack w;
  w.Foreign = true;
  w.DocKindOfBook = 12;
  tPaymentVatGroup out{};
  WriteBackAdvanceBands(w, bands, out);
  // The base in EUR, 1000 − 173.55 = 826.45, is written only by the write-back.
  EXPECT_DOUBLE_EQ(out.Pasmo[0].Uhrada_BezDPH_EUR, 826.45);

  // A payment of 0 in the invoice currency: rate 0, every national amount 0.
  s.Rate = 0;
  tPaymentVatGroup zero{};
  zero.Pasmo[0].PasmoDPH = 1;
  zero.Pasmo[0].Uhrada_EUR = 500.00;
  RecalculateAdvanceBands(s, tAdvanceSender::None, kept, {21, 0, 0, 0, 0}, {101, 0, 0, 0, 0}, zero);
  EXPECT_DOUBLE_EQ(zero.Pasmo[0].Uhrada_VcDPH_Kc, 0);
  EXPECT_DOUBLE_EQ(zero.Pasmo[0].Uhrada_DPH_Kc, 0);
}

TEST(AdvancePaymentVat, UnchangedAmountKeepsACorrectedTaxAndF10RecomputesIt) {
  tAdvanceVatSetup s;
  tPaymentVatGroup bands{};
  bands.Pasmo[0].PasmoDPH = 1;
  bands.Pasmo[0].Uhrada_VcDPH_Kc = 121.00;
  bands.Pasmo[0].Uhrada_DPH_Kc = 20.00;  // corrected by hand
  const std::array<double, 5> rates{21, 0, 0, 0, 0};
  const std::array<std::uint16_t, 5> kinds{101, 0, 0, 0, 0};
  // kept holds the bands before the edit. Band 0's gross still equals kept's 121, so an Amount or
  // a Band sender leaves the corrected 20 in place.
  const tPaymentVatGroup kept = bands;
  RecalculateAdvanceBands(s, tAdvanceSender::Amount, kept, rates, kinds, bands);
  EXPECT_DOUBLE_EQ(bands.Pasmo[0].Uhrada_DPH_Kc, 20.00);
  RecalculateAdvanceBands(s, tAdvanceSender::Band, kept, rates, kinds, bands);
  EXPECT_DOUBLE_EQ(bands.Pasmo[0].Uhrada_DPH_Kc, 20.00);

  // F10 in band 1: the rest of the payment, then the recalculation without a sender.
  FillRestOfPayment(false, 200.00, 1, bands);
  // The 200 paid, minus the 121 already in band 0, leaves 79 for band 1.
  EXPECT_DOUBLE_EQ(bands.Pasmo[1].Uhrada_VcDPH_Kc, 79.00);
  // Without a sender nothing is kept, so band 0's tax goes back to 121 × 21 / 121 = 21, and the
  // sum is 121 + 79 = 200.
  const double sum = RecalculateAdvanceBands(s, tAdvanceSender::None, kept, rates, kinds, bands);
  EXPECT_DOUBLE_EQ(bands.Pasmo[0].Uhrada_DPH_Kc, 21.00);
  EXPECT_DOUBLE_EQ(sum, 200.00);
}

TEST(AdvancePaymentVat, ConfirmationChecksBeforeTheCodeList) {
  TIssuedInvoiceBookRecord book{};
  book.Cislo = 7;
  book.Nazev = "Zálohy"_w;
  book.DD_UhradZaloh = 12;
  tAdvanceCheckInput in;
  in.PaymentNational = 100.00;
  in.SumOfBands = 90.00;
  in.Book = &book;
  tPaymentVatGroup bands{};
  bands.Pasmo[0].Uhrada_EUR = 90.00;

  // 90 in the bands against a payment of 100 is refused as SumDiffers.
  auto r = CheckAdvanceConfirmation(in, bands);
  EXPECT_EQ(r.Verdict, tAdvanceCheck::SumDiffers);
  EXPECT_EQ(r.Message, std::string("Součet dílčích úhrad není úhradou celkovou !\x0e\x0e"
                                   "Opravte, prosím."_w));
  in.Foreign = true;
  in.PaymentForeign = 80.00;
  // A foreign invoice gives the same refusal, with one more \x0e breaking the message.
  r = CheckAdvanceConfirmation(in, bands);
  EXPECT_EQ(r.Message, std::string("Součet dílčích úhrad \x0e"
                                   "není úhradou celkovou !\x0e\x0e"
                                   "Opravte, prosím."_w));
  in.Foreign = false;

  // Zero payment with bands adding up to zero.
  in.PaymentNational = 0;
  in.SumOfBands = 0;
  // 0 paid with 0 in the bands gives ZeroPayment, the verdict the dialog test sees as writing
  // nothing.
  EXPECT_EQ(CheckAdvanceConfirmation(in, tPaymentVatGroup{}).Verdict, tAdvanceCheck::ZeroPayment);

  // Everything in band 0 with kind 0 passes.
  in.PaymentNational = 90.00;
  in.SumOfBands = 90.00;
  EXPECT_EQ(CheckAdvanceConfirmation(in, bands).Verdict, tAdvanceCheck::Passed);

  // Band 5 with an amount is refused whatever its kind.
  bands.Pasmo[1].PasmoDPH = 5;
  bands.Pasmo[1].Uhrada_EUR = 10.00;
  r = CheckAdvanceConfirmation(in, bands);
  EXPECT_EQ(r.Verdict, tAdvanceCheck::BandRefused);
  EXPECT_EQ(r.Band, 1);
  EXPECT_EQ(r.Rule, 1);
  EXPECT_EQ(r.Message, std::string("Záloha na přenesenou daňovou povinnost má být NEDAŇOVÁ !\x0e\x0e"
                                   "Opravte, prosím."_w));
  bands.Pasmo[1] = tPaymentVatBand{};

  // A book without the document kind, new-payment mode only.
  book.DD_UhradZaloh = 0;
  r = CheckAdvanceConfirmation(in, bands);
  EXPECT_EQ(r.Verdict, tAdvanceCheck::BookKind);
  EXPECT_EQ(r.Message.rfind(std::string("Kniha faktur vydaných 7\rZálohy\x0e"_w), 0), 0u);
  // In edit mode the book's document kind is not checked, so the same data passes.
  in.NewPayment = false;
  EXPECT_EQ(CheckAdvanceConfirmation(in, bands).Verdict, tAdvanceCheck::Passed);
  // This message is for a book number that is absent from the books file.
  EXPECT_EQ(MissingIssuedBookMessage(7), std::string("KFV číslo 7 neexistuje !\x0e\x0e"
                                                     "Opravte, prosím."_w));
}

TEST(AdvancePaymentVat, WriteBackByMode) {
  tPaymentVatGroup bands{};
  // Band 0 holds 121 with a tax of 21 in kind 101. Band 1 holds 50 with kind 0 and an
  // identification. Band 2 has a kind and a row but no amount.
  bands.Pasmo[0].Uhrada_EUR = bands.Pasmo[0].Uhrada_VcDPH_Kc = 121.00;
  bands.Pasmo[0].Uhrada_DPH_Kc = 21.00;
  bands.Pasmo[0].PasmoDPH = 1;
  bands.Pasmo[0].DruhDPH = 101;
  bands.Pasmo[1].Uhrada_EUR = bands.Pasmo[1].Uhrada_VcDPH_Kc = 50.00;
  bands.Pasmo[1].Identifikace = "KEEP"_w;
  bands.Pasmo[2].PasmoDPH = 2;  // a rate and kind but no amount: cleared
  bands.Pasmo[2].DruhDPH = 201;
  bands.Pasmo[2].Radek = 9;

  tAdvanceWriteBack w;
  w.DocKindOfBook = 12;
  tPaymentVatGroup out{};
  // New-payment mode: band 0, which has an amount and a kind, gets 0012 from DocKindOfBook 12 and
  // a base of 121 − 21 = 100.
  WriteBackAdvanceBands(w, bands, out);
  EXPECT_EQ(std::string(out.Pasmo[0].Identifikace.view()), "0012");
  EXPECT_EQ(std::string(out.Pasmo[1].Identifikace.view()), "KEEP");  // kind 0 keeps it
  EXPECT_DOUBLE_EQ(out.Pasmo[0].Uhrada_BezDPH_EUR, 100.00);
  EXPECT_EQ(out.Pasmo[2].DruhDPH, 0);
  EXPECT_EQ(out.Pasmo[2].Radek, 0);
  EXPECT_TRUE(out.Pasmo[2].Identifikace.empty());

  // All in band 0 with kind 0, nothing paid: band 0 still gets the book's kind.
  WriteBackAdvanceBands(w, tPaymentVatGroup{}, out);
  EXPECT_EQ(std::string(out.Pasmo[0].Identifikace.view()), "0012");

  // Edit mode: the tax document's identification and date on every band with
  // an amount and on band 0 always.
  w.NewPayment = false;
  w.TaxDocument.Year = 2026;
  w.TaxDocument.Month = 3;
  w.TaxDocument.Number = 45;
  w.DocumentKind = 12;
  w.DateOfSupply = "15.03.2026";
  tPaymentVatGroup edit{};
  edit.Pasmo[1] = bands.Pasmo[1];
  // The returned identification is the 15-character one built from year 2026, month 3, kind 12 and
  // number 45.
  const str20 ident = WriteBackAdvanceBands(w, edit, out);
  EXPECT_EQ(ident.size(), 15u);
  for (int i : {0, 1}) {
    EXPECT_EQ(std::string(out.Pasmo[i].Identifikace.view()), std::string(ident.view())) << i;
    EXPECT_EQ(std::string(out.Pasmo[i].DatumDPH.view()), "15.03.2026") << i;
  }
  // Band 3 has no amount, so it stays without an identification.
  EXPECT_TRUE(out.Pasmo[3].Identifikace.empty());

  // Band 0's identification of 15 characters fills the tax-document fields.
  tDocIdentParts parts;
  std::uint16_t kind = 0;
  std::int32_t number = 0;
  ASSERT_TRUE(TaxDocumentFromBand(out.Pasmo[0], parts, kind, number));
  EXPECT_EQ(parts.Year, 2026);
  EXPECT_EQ(parts.Month, 3);
  EXPECT_EQ(kind, 12);
  EXPECT_EQ(number, 45);
  // An identification of another length is refused, yet its number is still read.
  tPaymentVatBand shortId{};
  shortId.Identifikace = " 123"_w;
  EXPECT_FALSE(TaxDocumentFromBand(shortId, parts, kind, number));
  EXPECT_EQ(number, 123);
}

// Fixture for the checks that look kinds up in the list tCodeListWorld fills. The kind file is
// closed as many times as it was left open.
class AdvanceKindChecks : public test::tCodeListWorld {
 protected:
  void TearDown() override {
    while (VatKindFile()) CloseVatKindFile();
    tCodeListWorld::TearDown();
  }
  // Both accounts are parameters here, so a kind can lack either of them.
  static TVatKindRecord Kind(std::uint16_t number, std::uint8_t band, std::uint16_t row,
                             std::uint16_t vatAccount, std::uint16_t advanceAccount) {
    TVatKindRecord r{};
    r.DRUH_ZDPL = number;
    r.NAZEV_ZDPL = "Tuzemsko"_w;
    r.PASMO_DPH = band;
    r.RADEK_FORM = row;
    r.SE_DPH = vatAccount;
    r.UCET_ZALOH_SU = advanceAccount;
    return r;
  }
};

TEST_F(AdvanceKindChecks, EachBandIsCheckedAgainstItsKind) {
  // One kind per rule: 101 passes, 110 has RADEK_FORM 0, 111 has no SE_DPH and 112 has no
  // UCET_ZALOH_SU. 201 belongs to band 2, and 999 is never added.
  Add(kVatKindList, Kind(101, 1, 65535, 343, 324));
  Add(kVatKindList, Kind(201, 2, 65535, 343, 324));
  Add(kVatKindList, Kind(110, 1, 0, 343, 324));
  Add(kVatKindList, Kind(111, 1, 65535, 0, 324));
  Add(kVatKindList, Kind(112, 1, 65535, 343, 0));
  const std::string head = std::string("Druh zdanitelného plnění "_w) + "\r";
  const std::string fix = std::string("\x0e\x0e") + std::string("Opravte, prosím."_w);
  struct Case {
    std::uint16_t kind;
    int rule;
    std::string message;
  };
  const Case cases[] = {
      {101, 0, ""},
      {999, 2, std::string("Druh zdanitelného plnění 999 neexistuje !"_w) + fix},
      {201, 3, head + "201 Tuzemsko\r" + std::string("nemá pásmo DPH ZÁKLADNÍ SAZBA DPH ."_w) + fix},
      {110, 4, head + "110 Tuzemsko\r" + std::string(" není uskutečněným zd.plněním !"_w) + fix},
      {111, 5, head + "111 Tuzemsko\r" + std::string(" nemá definován účet DPH !"_w) + fix},
      {112, 6,
       head + "112 Tuzemsko\r" + std::string(" nemá definován účet evidované zálohové DPH !"_w) + fix},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    tPaymentVatGroup bands{};
    bands.Pasmo[0].Uhrada_EUR = 100.00;  // band 0 kind 0 is never checked
    bands.Pasmo[2].PasmoDPH = 1;
    bands.Pasmo[2].DruhDPH = c.kind;
    bands.Pasmo[2].Uhrada_EUR = 21.00;
    tAdvanceCheckInput in;
    // 100 in band 0 plus 21 in band 2 make 121, so the sum check passes and only band 2's kind
    // decides the verdict.
    in.PaymentNational = in.SumOfBands = 121.00;
    in.Month = 3;
    in.Year = 2026;
    const auto r = CheckAdvanceConfirmation(in, bands);
    EXPECT_EQ(r.Rule, c.rule);
    EXPECT_EQ(r.Message, c.message);
    // Rules 4 to 6 ask for the kind list, as the 110 case of the dialog test shows.
    EXPECT_EQ(r.OpenKindList(), c.rule >= 4);
    if (c.rule != 0) {
      EXPECT_EQ(r.Verdict, tAdvanceCheck::BandRefused);
      EXPECT_EQ(r.Band, 2);
      EXPECT_EQ(r.Kind, c.kind);
    } else {
      EXPECT_EQ(r.Verdict, tAdvanceCheck::Passed);
    }
  }
}

}  // namespace
}  // namespace qir
