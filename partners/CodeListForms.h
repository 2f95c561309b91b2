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

// Every member above.
std::span<const tCodeListPrintDef* const> CodeListPrintMembers();

// The one-record work files of the single-address print begin with these.
inline constexpr std::string_view kExtAddressWorkPrefix = "!EA";
inline constexpr std::string_view kOwnAddressWorkPrefix = "!VA";
// True when the name part of the file's name begins with prefix.
bool IsAddressWorkFile(tSoubor* file, std::string_view prefix);

// F4 of a code-list window: 1 when a form was printed, else 0 (the window
// prints its plain list). A type without a member here gives 0.
int PrintCodeListForm(const tFormRequest& request);

void InstallCodeListForms();

}  // namespace qir
