// Shared by the foreign-payment writers (B__MCCFA, B__GEMF, B__ERB); no
// other unit includes it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "bank/formats/Writer_internal.h"
#include "base/Str.h"
#include "records/AddressRecs.h"

namespace qir::orders {

// windows-1250 without accents (code-page mode 4).
std::string NoAccents(std::string_view text);

// The own addresses of one run by code, each read once: the file does not
// change while a bank file is written. A code without address gives a
// cleared record.
class tOwnAddresses {
 public:
  const TOwnAddressRecord& Of(std::string_view code);

 private:
  std::map<std::string, TOwnAddressRecord, std::less<>> known_;
};

// The number of records a file of the chosen orders needs (one per order
// line), walked over the keys only; orders that are missing or have no line
// count 0 here and are reported when they are written.
std::int64_t CountOrderLines(tOrderFrame& frame, TPaymentOrderLinesFile& lines);

// The most records a field of `digits` digits can number; tests lower it
// through SetForeignRecordCap to reach the refusal with small files.
std::int64_t MostRecords(int digits);
void SetForeignRecordCap(std::int64_t cap);  // 0: the fields' own

// A count that does not fit its field ("položek", "příkazů"): the message,
// the file dropped, false.
bool TooManyRecords(tOrderFrame& frame, std::int64_t count, std::int64_t most, std::string_view what);

}  // namespace qir::orders
