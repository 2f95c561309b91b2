// The print providers of the code lists on the shared code-list print frame
// (reports/a_CisAkr.h): chart of accounts, cost centres, document kinds, VAT
// kinds, orders, the rate list and own addresses and tax offices. Each is a
// table row with the routine that sets its record's acronyms.
//
// InstallCodeListForms hooks them into F4 of the code-list windows
// (codelists/CodeListPrint.h): the forms of the window's type are offered,
// the chosen one is printed by the member of its type over the window's file
// in the window's sort order; Esc or a report-library template leaves the
// window's plain list print.
#pragma once

#include <cstdint>
#include <span>

#include "reports/a_CisAkr.h"

namespace qir {

struct tFormRequest;

extern const tCodeListPrintDef kChartPrint;         // tAkroOpisUcRozvrh
extern const tCodeListPrintDef kCostCentrePrint;    // tAkroOpisStrediska
extern const tCodeListPrintDef kDocumentKindPrint;  // tAkroOpisDruhyDokl
extern const tCodeListPrintDef kVatKindPrint;       // tAkroOpisDruhyDPH
extern const tCodeListPrintDef kOrderPrint;         // tAkroOpisZakazky
extern const tCodeListPrintDef kOwnAddressPrint;    // tAkroOpisVlAdresy
extern const tCodeListPrintDef kRatePrint;          // tAkroOpisKurzListek
// and kExtAddressPrint, kExtAddressColumnsPrint of reports/a_ExAAkr.h

// Every member above.
std::span<const tCodeListPrintDef* const> CodeListPrintMembers();

// F4 of a code-list window: 1 when a form was printed, else 0 (the window
// prints its plain list). A type without a member here gives 0.
int PrintCodeListForm(const tFormRequest& request);

// The print of external addresses through a form of type 36: the user
// chooses (choiceTitle); a print form is printed over the file in the sort
// order through the filters, the progress bar stepping over every address
// read. True when a print form was printed; otherwise templateName holds the
// chosen report-library template, or is empty after Esc or without the forms
// file.
bool PrintExtAddressesWithForm(tSoubor* file, std::uint16_t sortIndex, const tCodeListFilters& filters,
                               TProgressBarPanel* progressBar, Str& templateName);

void InstallCodeListForms();

}  // namespace qir
