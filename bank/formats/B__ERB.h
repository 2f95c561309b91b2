// B__ERB: the ";"-separated payment-order files of bank 2210, domestic
// (2210/0, WritePaymentOrdersCsvErb1) and foreign (2210/1,
// WritePaymentOrdersCsvErb2). Before the lines of every order comes the
// line of the English column names; values are separated by ";", the last
// one without it; lines end with CR LF.
//
// Domestic: DueDate (dd.mm.yyyy); PaymentAmount (13 wide, leading zeros
// removed: 1500.00, .50); PaymentPriority "0"; ClientPaymentDescription (the
// organisation); the payee's account prefix (6 digits), number (10 digits)
// and bank code; RecipientAccountName; ConstantSymbol and SpecificSymbol
// ("0" when empty) around VariableSymbol; MessageForRecipient (the
// organisation).
// Foreign: Description (the organisation); DebitAccountNumber (own account,
// 16 digits without leading zeros); CreditAccountNumber (IBAN without
// blanks, or the 16-digit account); CreditCountry; RecipientSWIFTCode;
// RecipientAccountName (empty); RecipientNameAndAddress and
// RecipientBankNameAndAddress (140 each, without accents); PaymentAmount (19
// wide); PaymentCurrency; PaymentDueDate; MessageForRecipient ("INVOICE
// NUMBER " + variable symbol, 140); MessageForPayerBank (140 blanks); Fees
// (SHA, OUR, BEN or blanks).
//
// A ";" inside a value becomes "_" and a control character a blank, so
// every line keeps its columns.
#pragma once

#include "bank/formats/UnitEntries.h"

namespace qir {

bool WritePaymentOrdersCsvErb1(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                               TPaymentOrderLinesFile& lines, const TBankParamBlock& params, str10& created);
bool WritePaymentOrdersCsvErb2(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                               TPaymentOrderLinesFile& lines, const TBankParamBlock& params, str10& created);

}  // namespace qir
