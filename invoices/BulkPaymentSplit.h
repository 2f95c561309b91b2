// The split of one bulk invoice payment among the chosen invoices: the
// split table, its sums and rate, and the dialog THromadnaUhradaFaktur.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/Str.h"

namespace qir {

// At most this many invoices take part in one bulk payment.
inline constexpr std::size_t kMaxBulkInvoices = 255;

// One entry of the split; entry 0 holds the sum of the shares.
struct tUhrady {
  str15 Identifikace;
  double Castka = 0;  // the share in the invoice currency
  std::uint16_t SU = 0, AE = 0;
  std::int32_t Stredisko = 0;
};

// What the dialog shows of an invoice beside its share.
struct tBulkInvoiceRow {
  str10 VarSym;
  Str Partner;
  double Unpaid = 0, Total = 0;
};

struct tBulkPaymentSplit {
  bool Issued = true;
  // The amount being split: the line's currency, rate, units and total.
  str3 LineCurrency;
  double LineRate = 1, LineUnits = 1;
  double Total = 0;
  // The currency of the chosen invoices and its units.
  str3 InvoiceCurrency;
  double InvoiceUnits = 1;
  // Entries 1..n are the invoices in marking order; Rows runs beside them
  // (Rows[0] unused).
  std::vector<tUhrady> Shares = std::vector<tUhrady>(1);
  std::vector<tBulkInvoiceRow> Rows = std::vector<tBulkInvoiceRow>(1);
  // The bank's off-balance pair (offered for a bank account in a currency
  // with an off-balance account).
  bool BankPairOffered = false;
  std::uint16_t BankSu = 0, BankAe = 0;
  // The document kind of the evidence in the invoice currency.
  std::uint16_t DocumentKind = 0;

  std::size_t Count() const { return Shares.size() - 1; }
  bool SameCurrency() const;
  // The total in the home currency at the line's rate.
  double TotalHome() const;
  // Entry 0 = the shares summed, rounded after each addition.
  void Recalculate();
  double Difference() const;
  // The home value of the total per invoice units of the shares' sum (0
  // while the sum is 0), 6 decimals.
  double ImpliedRate() const;
  // A share in the home currency: at the line's rate in its own currency,
  // else at the implied rate.
  double ShareHome(double share) const;
  // The rate and units of the payment in the invoice currency.
  double ShareRate() const;
  double ShareUnits() const;
};

// The caption and the texts below the grid.
std::string BulkSplitCaption(bool issued);
std::string BulkSplitSumText(const tBulkPaymentSplit& s);
// "Rozdíl ..." in the line's own currency, else the implied rate.
std::string BulkSplitBalanceText(const tBulkPaymentSplit& s);

// THromadnaUhradaFaktur: the shares, their accounts, the bank's pair and the
// document kind edited; true when confirmed with every check passed.
bool EditBulkPaymentSplit(tBulkPaymentSplit& split);

}  // namespace qir
