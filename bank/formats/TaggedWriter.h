// Tagged-line payment orders: text lines ended by CR LF, each beginning with
// a two-letter tag and a colon. Every line (item) of the chosen orders
// becomes one block; two summary lines close the file. Nine bank units share
// one body and differ only in their row of the member table.
//
//   HD:kk YYMMDD own-bank seq counter-bank    kk 11 payment, 32 collection;
//                                             seq counts the items of the file
//   KC:amount(15) 000000 currency             amount in hellers
//   UD:own-prefix own-number[ own-bank(20)]   prefix empty when all zeros
//   AD:specific symbol(10)                    not in every member
//   DI:firm name(35)
//   UK:counter-prefix counter-number[ counter-bank(20)]
//   AK:specific symbol(10)                    its digits only
//   KI:payee name(35)                         "UCET " + number when empty
//   EC:constant symbol(4)
//   ZD:variable symbol(10)                    not in every member
//   ZK:variable symbol(10)
//   AV:35 blanks
//   ...
//   S1:payments(9) their total(15)            counts of items, hellers
//   S3:collections(9) their total(15)
//
// Symbols, counts and totals are filled with "0" on the left; bank labels
// and names are cut or padded with blanks to their width, their control
// characters blanked.
#pragma once

#include "bank/formats/UnitEntries.h"

namespace qir {

enum tTaggedMemberIndex {
  kTaggedIng,
  kTaggedCsas3,
  kTaggedRaiff,
  kTaggedCob2,
  kTaggedHvb2,
  kTaggedKb5,
  kTaggedComm2,
  kTaggedVolk4,
  kTaggedOberMc,
};

// The body of the nine writers. bankCode: the first four characters of the
// format identifier (the members whose currency follows the bank read it).
// True only when the whole file was written; created holds the confirmed
// creation date.
bool WriteTaggedPaymentOrders(tTaggedMemberIndex member, const tCollection& selected,
                              TPaymentOrderHeadersFile& headers, TPaymentOrderLinesFile& lines,
                              const TBankParamBlock& params, str10& created, std::string_view bankCode);

}  // namespace qir
