// B__GEMF: foreign payment orders as fixed records of 681 characters, one
// per order line, for the identifiers 2700/7, 5500/6, 6200/4, 6800/6 and
// 8040/3. No header or trailer; CR LF after each record (1-based):
//     1-3   "INT"                        314-316 MENA
//     4-9   record number from 000001    317-326 own account, digits 7-16 of
//    10-17  creation date yyyymmdd               its 16-digit form
//    18-157 ADRESA_BANKY1-4, 35 each     327-360 IBAN without blanks, or the
//   158-227 NAZ_FIRM1_DOD, NAZ_FIRM2_DOD         payee's 16-digit account
//   228-262 ADR_FIRM_DOD                 361-363 STD, OUR, BEN or blanks
//   263-272 PSC_FIRM_DOD                 364-366 STATISTICKY_KOD
//   273-297 MESTO_FIRM_DOD               367-368 ISO_KOD_DOD
//   298-313 amount of Hodnota, "0"-      369-378 variable symbol, "0"-filled
//           filled (0000000001500.00)    379-508 blanks
//   509-528 own address NAZ_FIRM1        529-670 blanks
//   671-681 SWIFT
// Texts are padded or cut to their widths, names and addresses without
// accents, control characters as blanks. None of the parameters is required;
// their names are written with accents.
#pragma once

#include "bank/formats/UnitEntries.h"

namespace qir {

bool WritePaymentOrdersFixedGemf(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                 TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                 str10& created);

}  // namespace qir
