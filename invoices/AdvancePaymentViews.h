// Two views of the advance payment under a payment list's cursor: its tax
// representation (the five VAT bands of DD_ZFa_, one column per band, with
// the change of a band's VAT kind), and the listing of its settlements into
// ordinary invoices ("Seznam zápočtů platby zálohy").
//
// Settlement listing, 9 columns (10 for a foreign-currency advance: the
// home-currency amount of the band after column 7):
//   # width  heading                 content
//   1  10    Var.symbol              number of the ordinary invoice
//   2  18    Běžná fa                the ordinary invoice, mask "RRRR"
//   3  14    Zápočet                 settled into that invoice
//   4   3    M                       its currency
//   5  10    Pásmo DPH               band name
//   6  14    Zápočet                 amount of the band in the currency
//   7   3    M                       currency
//  (8  17    Zápočet + home code     home-currency amount of the band)
//   .  17    z toho DPH (+ code)     VAT of the band in the home currency
//   .   3    %                       the band's rate, blank for bands 0, 5
// The first row of an ordinary invoice fills columns 1 to 4; its further
// bands or lines leave them blank.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/Str.h"
#include "records/Groups.h"

namespace qir {

class tInvoicePaymentList;
class TTextListing;

// The bands the view shows, in column order: a band whose Uhrada_EUR or
// Uhrada_VcDPH_Kc is not zero, and a band 0 to 3 followed by such a band.
std::vector<int> ShownAdvanceBands(const tPaymentVatGroup& bands);
// The row captions and the texts of one band's column (12 or 14 rows).
std::vector<Str> AdvanceVatCaptions(bool foreign);
std::vector<Str> AdvanceVatColumn(const tPaymentVatBand& band, std::string_view currency);

// The window "Daňová reprezentace platby zálohy na dokladu ...". `changeAllowed`
// in: the kinds may be changed; out: changed kinds were accepted and written
// into `bands`.
void ShowAdvancePaymentVat(tPaymentVatGroup& bands, std::string_view currency, std::string_view paymentDate,
                           bool& changeAllowed);

// The settlement listings of the payment under the list's cursor; nothing
// but the focus back to the list when it has no rows.
void ListIssuedAdvanceSettlements(tInvoicePaymentList& list);
void ListReceivedAdvanceSettlements(tInvoicePaymentList& list);

}  // namespace qir
