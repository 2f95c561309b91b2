// The print providers of the invoice-book and cash-desk code lists and their
// three dispatchers, members of the code-list print frame (reports/a_CisAkr).
//
//   type  provider                    file  list
//   41    tAkroOpisPokladny           POKL  cash desks
//   42    tAkroOpisPokladniPripady    POPr  cash cases
//   59    tAkroOpisUcelyPlateb        PCUP  payment purposes
//   43    tAkroOpisKnihyFV            FKFV  books of issued invoices
//   44    tAkroOpisPolozkyFa          FCFP  invoicing items
//   45    tAkroOpisKnihyFD            LKFD  books of received invoices
//   46    tAkroOpisPolozkyLFD         LCFP  liquidation items
//
// Acronyms beyond those every form names (per band and per currency):
//   cash desk  PD0..PD5, VD0..VD5, ZND0..ZND5, ZVD0..ZVD5 the VAT kinds of
//              receipts, expenses and rounding costs and revenues; PASMO0..
//              PASMO5 the band names; PP, VP the reverse-charge bands; PS the
//              sale from the warehouse ("položkový" / "kumulovaný")
//   books      DPH0..5, DPHN0..5, DPHV0..5 the VAT kinds (received: DPH0..5);
//              POD0M..POD9M the currency of off-balance entry n with its
//              account POD<n>S, POD<n>A, POD<n>STR
// No provider sets an acronym from a password.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "reports/a_CisAkr.h"

namespace qir {

extern const tCodeListPrintDef kCashDeskPrint;         // tAkroOpisPokladny
extern const tCodeListPrintDef kCashCasePrint;         // tAkroOpisPokladniPripady
extern const tCodeListPrintDef kPaymentPurposePrint;   // tAkroOpisUcelyPlateb
extern const tCodeListPrintDef kIssuedBookPrint;       // tAkroOpisKnihyFV
extern const tCodeListPrintDef kInvoiceItemPrint;      // tAkroOpisPolozkyFa
extern const tCodeListPrintDef kReceivedBookPrint;     // tAkroOpisKnihyFD
extern const tCodeListPrintDef kLiquidationItemPrint;  // tAkroOpisPolozkyLFD

// The members of each dispatcher.
std::span<const tCodeListPrintDef* const> CashDeskPrintMembers();
std::span<const tCodeListPrintDef* const> IssuedInvoicePrintMembers();
std::span<const tCodeListPrintDef* const> ReceivedInvoicePrintMembers();

// The dispatchers: the provider by the form's type (entry.Typ).
void PrintCashDeskCodeList(const tCodeListPrintContext& context, std::string_view caption,
                           const std::vector<Str>& formLines, tAcronymCollection* acronyms,
                           std::vector<Str>* scriptLines, const tFormListEntry& entry);
void PrintIssuedInvoiceCodeList(const tCodeListPrintContext& context, std::string_view caption,
                                const std::vector<Str>& formLines, tAcronymCollection* acronyms,
                                std::vector<Str>* scriptLines, const tFormListEntry& entry);
void PrintReceivedInvoiceCodeList(const tCodeListPrintContext& context, std::string_view caption,
                                  const std::vector<Str>& formLines, tAcronymCollection* acronyms,
                                  std::vector<Str>* scriptLines, const tFormListEntry& entry);

// F4 of the three lists: the forms offered (types 41, 43 and 45) and printed
// through their dispatcher; false when none was printed.
bool PrintCashDeskListWithForm(tSoubor* file, std::uint16_t sortIndex);
bool PrintIssuedBookListWithForm(tSoubor* file, std::uint16_t sortIndex);
bool PrintReceivedBookListWithForm(tSoubor* file, std::uint16_t sortIndex);

// Texts of the providers.
Str BookTotalRoundingText(std::int32_t code);                        // ZAO of a book
Str BookDirectionText(std::uint8_t direction);                       // JAKZAO: 2 "dolu"
Str BookVatRoundingText(std::uint8_t code);                          // ZAODPH of a book
Str DeskVatRoundingText(std::uint16_t code);                         // ZAODPH of a desk
Str DeskDocRoundingText(std::uint8_t code, std::uint8_t direction);  // ZAOPD: direction 2 "dolů"
Str DeskBandText(std::uint8_t band);                                 // PID / VID

}  // namespace qir
