// The payments in advance (UPLP): the record of every accounting line that
// receives or makes a payment before an advance invoice exists, numbered per
// direction and fiscal-year code. The line refers to its record through
// PLATBA_PREDEM, the record's key 1: the direction digit, the year code and
// the number in 10 digits.
#pragma once

#include <string_view>

#include "base/Str.h"
#include "records/AcctDocRecs.h"
#include "records/FileKeys.h"

namespace qir {

class TPrepaymentFile : public tKeyedFile {
 public:
  TPrepaymentFile();
  explicit TPrepaymentFile(std::string_view directory) : tKeyedFile("UPLP", directory) {}
};

// The highest number of a series; the next one tells that it is exhausted.
inline constexpr std::int32_t kLastPrepaymentNumber = 2147483646;

// Stores the record of a prepayment line dated `docDate`: a line with its
// PLATBA_PREDEM keeps its number (the record is rewritten), another gets the
// next number of its series and PLATBA_PREDEM = the record's key 1. False,
// after the message, when the series is exhausted: nothing is stored and the
// save must stop.
bool StorePrepaymentOfLine(tSoubor& file, std::string_view docDate, tEditUR& line);
// Deletes the records of every line of the document (key 3 begins with the
// identification).
void DeletePrepaymentsOfDocument(tSoubor& file, std::string_view ident);
// "2024/    1": the year code, "/" and the number right-aligned in 5.
Str PrepaymentNumberText(std::string_view key);

}  // namespace qir
