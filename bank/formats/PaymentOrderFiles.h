// The payment-order work files: the unsent orders of one bank, copied from
// LBPU for one export run. All three hold TPaymentOrderValueRec:
//
//   lines file    every order: its order record (line 0), then its lines
//   headers file  one order record per order, ordered by Hodnota for display
//   accounts file one order record per own account and bank code
//
// Hodnota of an order line (65 characters, 1-based positions):
//    1-2  blanks             27-38  amount, 12 wide, "." and 2 decimals
//    3-20 counter-account    40-49  variable symbol, left-aligned
//   21    "/"                51-54  constant symbol, "0"-filled to 4
//   22-25 its bank code      56-65  specific symbol, left-aligned
// Hodnota of an order record (65 characters):
//    1-2  blanks             30-39  due date yyyy/mm/dd
//    3-20 own account        40-42  " J " one line, " H " more lines
//   21    "/"                43-54  total of the lines, 12 wide
//   22-25 own bank code      56-65  issue date yyyy/mm/dd
//   27-28 kind "01"/"02"
// Accounts are written "pppppp-nnnnnnnnnn" (prefix and number zero-filled)
// and padded to 18; single blanks separate the other fields.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "base/Str.h"
#include "records/Files.h"
#include "records/PaymentOrderRecords.h"

namespace qir {

// Key 1 of the lines file: kind, order number (5 digits), line number (5
// digits, "00000" for the order record).
Str PaymentOrderLineKey(std::string_view kind, std::int32_t order, std::int32_t line);
Str PaymentOrderLineKey(const TPaymentOrderValueRec& rec);

// The kind of an order from the form name of its first line: "02"
// (collection) when it holds "INKAS" in any case, else "01".
str2 PaymentOrderKind(const TPaymentOrderRec& firstLine);
// The amount of a line: in the order's currency when MENA is set.
double PaymentOrderLineAmount(const TPaymentOrderRec& line);

// Amounts written into Hodnota must fit 12 characters.
bool PaymentOrderAmountFits(double amount);
// Hodnota of an order line, and of the order record built from the order's
// last line, its kind, line count and total (in hellers, the sum of the
// amounts its lines show).
Str OrderLineHodnota(const TPaymentOrderRec& line, double amount);
Str OrderHeaderHodnota(const TPaymentOrderRec& lastLine, std::string_view kind, int lineCount,
                       std::int64_t total);

// The three file types. Each takes a new unique name in the work directory
// ("!BH...") when it is first defined; DeleteFile erases the table.
class TPaymentOrderLinesFile : public tSoubor {
 public:
  void DefineFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                  tKeyTable& keys) override;
  Str BuildKey(std::int16_t index, const void* source) override;

 private:
  Str reserved_;
};

class TPaymentOrderHeadersFile : public tSoubor {
 public:
  void DefineFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                  tKeyTable& keys) override;
  Str BuildKey(std::int16_t index, const void* source) override;

 private:
  Str reserved_;
};

class TPaymentOrderAccountsFile : public tSoubor {
 public:
  void DefineFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                  tKeyTable& keys) override;
  Str BuildKey(std::int16_t index, const void* source) override;

 private:
  Str reserved_;
};

// Fills the three open, empty work files from the payment-order file walked
// in its key-1 order: every line not yet sent whose own bank code is the
// first four characters of formatId. Lines whose keys share their first five
// characters (the order number) form one order. accountCount gets the number
// of own accounts; step, when given, is called for every record walked.
// False after the message when an order's number or a line's number, the
// payee's bank code or an amount cannot go into the work files or a bank
// file; the caller then erases them.
bool FillPaymentOrderWorkFiles(tSoubor& orders, std::string_view formatId, TPaymentOrderLinesFile& lines,
                               TPaymentOrderHeadersFile& headers, TPaymentOrderAccountsFile& accounts,
                               std::uint16_t& accountCount, const std::function<void()>& step = {});

}  // namespace qir
