// Confirming an invoice payment: the dialog that asks how much of an issued
// or received invoice a document line pays (tDialogUhrada), with the
// conversions between the document currency, the home currency and the
// invoice currency and the exchange-rate difference; the information window
// of an overpaid invoice; and the window in which an exchange-rate
// difference is entered by hand.
//
// The dialogs work on copies of their in/out arguments and write them back
// only after a confirmation whose checks passed; Esc leaves every argument
// as it was passed.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/Str.h"
#include "records/AcctDocRecs.h"
#include "records/CodeListRecords.h"
#include "records/InvoiceRecords.h"

namespace qir {

// The rule of the exchange-rate difference, read from
// UCTO_UHRADA_FA_GENEROVANI_KURZ_ROZDILU (POKLADNA_... for a cash document):
// "VZDY" with every payment, "KONEC" only with the payment that completes
// the invoice in its currency, anything else never.
enum class tRateDifferenceRule { None, Always, Closing };
tRateDifferenceRule ReadRateDifferenceRule(bool cashDocument);

// The working values of a payment confirmation.
struct tPaymentConfirmation {
  double DocRate = 1, DocUnits = 1;          // the paying document's currency
  double InvoiceRate = 1, InvoiceUnits = 1;  // as the invoice was issued
  double PaymentRate = 1;                    // of this payment, per InvoiceUnits
  double InvoiceTotal = 0;                   // in the invoice currency
  double PaidHome = 0;                       // the other payments in home currency
  double InitialInCurrency = 0;              // the payment in currency as proposed
  double InDocCurrency = 0, Home = 0, InCurrency = 0;
  double Difference = 0;
  str3 DocCurrency, InvoiceCurrency;  // empty: the home currency
  bool DifferenceShown = false;       // a rule is set and the invoice has a currency

  // The field the user left before a recalculation.
  enum class tLeft { None, DocAmount, HomeAmount, CurrencyAmount, Rate };
  // Converts the payments from the one the user typed and computes the
  // difference.
  void Recalculate(tLeft left);
  bool SameCurrencies() const;
  bool DocHasCurrency() const;
  bool InvoiceHasCurrency() const;
};

// The dialog " Potvrďte výši úhrady faktury "; true when confirmed with F2
// and every check passed. Arguments in the order of the line editor; see the
// header comment for the in/out rule.
bool ConfirmInvoicePayment(std::string_view variableSymbol, std::string_view partner, bool advanceInvoice,
                           bool nothingPaidInCurrency, bool cashDocument, bool issued, double& docRate,
                           double& docUnits, double invoiceRate, double invoiceUnits,
                           std::string_view docCurrency, std::string_view invoiceCurrency,
                           double invoiceTotal, double otherPaidInCurrency, double otherPaidHome,
                           bool homeEntry, std::string_view bankAccount, double& paymentInDocCurrency,
                           double& paymentHome, double& rateDifference, tVetaRozvrh& docAccount,
                           bool& foreignDocCurrency, double& paymentRate, double& paymentInCurrency,
                           tVetaRozvrh& invoiceAccount, std::uint16_t& documentKind, bool offBalanceEvidence,
                           std::uint8_t instalments);

// The information window of a payment above what the invoice still owes.
// Exactly one header is filled; a received one with an identification wins.
void ShowInvoiceOverpayment(const TIssuedInvoiceHeaderRec& issued, const TReceivedInvoiceHeaderRec& received,
                            double paymentInCurrency, double paymentHome, double unpaidInCurrency,
                            double unpaidHome);

// " Potvrzení výše kurzového rozdílu": `line` holds the invoice key in its
// identification, the variable symbol in VS1 and the partner in POZNAMKA.
// True with a difference other than 0.
bool ConfirmExchangeRateDifference(const TAcctDocLineRec& line, bool issued, std::string_view currency,
                                   double& difference, double unpaidInCurrency, double unpaidHome);

}  // namespace qir
