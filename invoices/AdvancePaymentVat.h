// The tax data of a payment of an issued advance invoice: the split of the
// payment over five VAT bands (DD_ZFa_), their prefill from the invoice
// lines, the recalculation of tax and national amounts, the checks made on
// confirmation and the write-back into the payment's bands.
//
// The routines below the dialog hold no window; the dialog calls them with
// its data.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "base/DocIdent.h"
#include "base/Str.h"
#include "base/Vat.h"
#include "records/Groups.h"
#include "records/InvoiceBookRecords.h"
#include "records/InvoiceRecords.h"

namespace qir {

inline constexpr int kAdvanceBandCount = 5;

// The kind pairs of QIR_TYP_DPH_BEZ_DAN_DOK_ZJED_DAN_DOK_ZS, _1S and _2S in
// this order: a kind equal to the second of a pair becomes the first, one
// equal to the first becomes the second; each pair works on the result of the
// one before; pairs with a zero are skipped.
std::uint16_t ToggleVatKind(std::uint16_t kind, const std::array<std::int16_t, 6>& pairs);

// An item index outside 0..5 counts as band 0.
std::uint8_t VatBandOfIndex(int itemIndex);

// The kind a change to the band puts into a row: the band's default, or 0
// for band 3 when that band is out of use.
std::uint16_t KindForBandChange(int itemIndex, const std::array<std::uint16_t, 6>& defaults,
                                bool band3Unused);

// The text of the kind box: "---" for band 3 out of use, else the kind
// without leading spaces.
Str KindBoxText(int itemIndex, std::uint16_t kind, bool band3Unused);

// Empty band slot: band 0, kind 0, no amount.
bool IsEmptyAdvanceBand(const tPaymentVatBand& band);

// Spreads the payment in the invoice currency over the invoice's lines in
// their order (the lines of one invoice, from its first): stops at the first
// line whose TypRadku is not 1; each line goes to the band slot of its band
// and kind or the first empty one (a sixth pair is skipped); the last line
// reached gets only the rest of the payment. The bands are cleared first.
void PrefillAdvanceBands(std::span<const TIssuedInvoiceLineRec> lines, double payment,
                         tPaymentVatGroup& bands);

// What the dialog knows for the recalculation.
struct tAdvanceVatSetup {
  bool Foreign = false;       // NazevMeny of the invoice not empty
  double Rate = 0;            // national amount per unit of the invoice currency
  std::uint8_t Rounding = 2;  // JakZaoDPH of the book
  bool RateMethod = true;     // VatFromGross; else VatFromGrossValue
};

enum class tAdvanceSender { None, Amount, Band };

// One pass over the five bands: rates and kinds from the rows, national
// amounts, the tax of every band the sender changed (all without a sender),
// kept is the copy of the bands before the controls were stored. Returns the
// sum of the bands' Uhrada_EUR rounded to 2 decimals.
double RecalculateAdvanceBands(const tAdvanceVatSetup& setup, tAdvanceSender sender,
                               const tPaymentVatGroup& kept,
                               const std::array<double, kAdvanceBandCount>& rowRates,
                               const std::array<std::uint16_t, kAdvanceBandCount>& rowKinds,
                               tPaymentVatGroup& bands);

// The tax contained in a gross amount by the rounding code.
double AdvanceVatFromGross(const tAdvanceVatSetup& setup, double gross, double rate);

// (sum - payment) rounded to 2 decimals, and the difference line.
double AdvanceDifference(double sum, double payment);
Str AdvanceDifferenceText(double sum, double payment);

// F10: the band gets the payment less the other four bands (Uhrada_EUR in a
// foreign-currency invoice, Uhrada_VcDPH_Kc otherwise).
void FillRestOfPayment(bool foreign, double payment, int band, tPaymentVatGroup& bands);

// The confirmation's verdict.
enum class tAdvanceCheck {
  Passed,
  SumDiffers,   // message, dialog again
  ZeroPayment,  // returns false, writes nothing
  BandRefused,  // message, focus to the band's list, dialog again
  BookKind,     // new-payment mode, the book has no DD_UhradZaloh
};

struct tAdvanceCheckResult {
  tAdvanceCheck Verdict = tAdvanceCheck::Passed;
  int Band = -1;           // the band that failed
  int Rule = 0;            // 1..6 of the band checks
  std::uint16_t Kind = 0;  // its kind; rules 4..6 open the VAT-kind list at it
  std::string Message;     // windows-1250
  bool OpenKindList() const { return Rule >= 4 && Rule <= 6; }
};

struct tAdvanceCheckInput {
  bool Foreign = false;
  double PaymentNational = 0;
  double PaymentForeign = 0;
  double SumOfBands = 0;
  bool NewPayment = true;
  std::uint16_t Month = 0, Year = 0;               // the VAT period
  const TIssuedInvoiceBookRecord* Book = nullptr;  // none: no book check
  bool Received = false;                           // input-VAT kinds (rule 4)
};

// The kind rules of one band of an output-VAT payment, in their order: the
// kind exists (2), belongs to the band (3), is a taxable supply made in the
// period (4), has its VAT account (5) and its advance-VAT account (6). The
// rule that failed with its message (without the closing line), 0 when the
// kind passes.
// With `received` rule 4 asks for a taxable supply received in the period
// (the input-VAT side of a received advance payment).
int CheckOutputBandKind(const tPaymentVatBand& band, std::uint16_t month, std::uint16_t year,
                        std::string& message, bool received = false);

// Confirmation checks in their order, the first failure decides.
tAdvanceCheckResult CheckAdvanceConfirmation(const tAdvanceCheckInput& in, const tPaymentVatGroup& bands);

// The message of a book that no longer exists in the book list loop.
std::string MissingIssuedBookMessage(std::uint16_t book);

// The write-back on a passed confirmation.
struct tAdvanceWriteBack {
  bool Foreign = false;
  bool NewPayment = true;
  std::uint16_t DocKindOfBook = 0;  // DD_UhradZaloh
  tDocIdentParts TaxDocument;       // edit mode
  std::uint16_t DocumentKind = 0;   // edit mode: series of the tax document
  str10 DateOfSupply;
};

// Writes the bands into out (the caller's DD_ZFa_) as the dialog confirms
// them; returns the 15-character identification of the tax document.
str20 WriteBackAdvanceBands(const tAdvanceWriteBack& w, const tPaymentVatGroup& bands, tPaymentVatGroup& out);

// Uhrada_BezDPH_EUR of every band with an amount: the national base, in a
// foreign-currency invoice divided by the band's own rate.
void SetAdvanceBases(bool foreign, tPaymentVatGroup& bands);

// Edit mode: the tax-document fields from band 0's Identifikace when it is
// 15 characters long (true), else false and the caller takes the defaults;
// number is then band 0's Identifikace read with spaces as zeros.
bool TaxDocumentFromBand(const tPaymentVatBand& band0, tDocIdentParts& parts, std::uint16_t& kind,
                         std::int32_t& number);

// The dialog " Doplnění daňových údajů při úhradě zálohové faktury vydané".
// A book with number 0 selects the edit mode of an existing payment (the
// book is read by the invoice's KnihaVF, the bands come from `bands`, the
// tax document is edited and `date` is its issue date); otherwise the mode of
// a new payment (`dateOfSupply`, `month`, `year` start the fields and `date`
// receives the payment date). The dialog works on copies: every output and
// in/out argument is written only after a confirmation whose checks passed;
// Esc and a zero payment leave them as they were and return false. True when
// written and the national payment is not zero.
bool EditIssuedAdvancePaymentVat(const TIssuedInvoiceHeaderRec& invoice, const TIssuedInvoiceBookRecord& book,
                                 bool paymentEditable, double paymentForeign, std::string_view dateOfSupply,
                                 std::uint16_t month, std::uint16_t year, str10& date, str10& dateOfSupplyOut,
                                 std::uint16_t& monthOut, std::uint16_t& yearOut, double& paymentNational,
                                 tPaymentVatGroup& bands, ShortStr<60>& controlId, bool confirmationRequired);

// ---------------------------------------------------------------------------
// The received twin: a payment of a received advance invoice.

// Adds the invoice's lines whole (the lines of one invoice, from its first;
// stop at the first line whose TypRadku is not 1), each to the band slot of
// its band and kind or the first empty one (a sixth pair is skipped): rate of
// the band from `rates`, the amount, its national amount and tax at the
// line's rate, and its base. The bands are cleared first.
void PrefillReceivedAdvanceBands(std::span<const TReceivedInvoiceLineRec> lines, const tDPH_Sazba& rates,
                                 tPaymentVatGroup& bands);

// The control the received recalculation was started from.
enum class tReceivedSender { None, Amount, Band, Tax };

struct tReceivedVatSetup {
  bool Foreign = false;
  double Rate = 0;            // national amount per unit of the invoice currency
  std::uint8_t Rounding = 2;  // ZaokrouhleniDPH of the installation
};

// One pass over the five bands: the sender's row (senderRow) with the
// sender's kind; kept is the copy of the bands before the controls were
// stored. A changed foreign amount (or one without its national amount)
// gives the national amount at the dialog's rate and a new tax; a changed tax
// at a non-zero rate and payment gives the payment; a zero tax is computed
// from the payment, any other tax stays. Returns the sum of Uhrada_EUR.
double RecalculateReceivedAdvanceBands(const tReceivedVatSetup& setup, tReceivedSender sender, int senderRow,
                                       const tPaymentVatGroup& kept,
                                       const std::array<double, kAdvanceBandCount>& rowRates,
                                       const std::array<std::uint16_t, kAdvanceBandCount>& rowKinds,
                                       tPaymentVatGroup& bands);

// A national amount typed in a foreign-currency invoice (`before` the value
// when the field was entered): 0 becomes the foreign amount at the dialog's
// rate; a changed one takes the row's rate and its tax anew.
void ReceivedNationalAmountExit(double rate, double rowRate, double before, tPaymentVatBand& band);

// The band's own rate (national ÷ foreign at 2 decimals, 0 without a foreign
// amount) and the hint of its national field.
double ReceivedOwnRate(const tPaymentVatBand& band);
Str ReceivedNationalHint(double ownRate, std::string_view currency);

// Write-back: bands without an amount cleared, the others get the book's
// document kind in 4 digits, then the bases.
void WriteBackReceivedAdvanceBands(bool foreign, std::uint16_t docKindOfBook, const tPaymentVatGroup& bands,
                                   tPaymentVatGroup& out);

// The dialog " Doplnění daňových údajů k úhradě zálohové faktury došlé" of an
// existing payment: the date of taxable supply and the VAT period start at
// the working date and period, the bands are prefilled from the invoice's
// lines whole. A book with number 0 is read by the invoice's KFD. The tax
// document (its month 65535: not shown) is taken as the caller passes it and
// not shown. Works on copies: Esc and a zero payment write nothing and
// return false; true when written and the national payment is not zero.
bool EditReceivedAdvancePaymentVat(const TReceivedInvoiceHeaderRec& invoice,
                                   const TReceivedInvoiceBookRecord& book, str10& dateOfSupply,
                                   double paymentForeign, std::uint16_t& month, std::uint16_t& year,
                                   const tKindDocIdentParts& taxDocument, double& paymentNational,
                                   tPaymentVatGroup& bands, ShortStr<60>& controlId);

}  // namespace qir
