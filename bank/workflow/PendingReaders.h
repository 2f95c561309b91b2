// Statement readers whose formats are not read by this version yet. Each has
// the signature of the reader that will replace it, so the dispatch table
// stays as it is: when a reader arrives in bank/formats, its stub here goes
// and its header is included instead. A stub says that the format cannot be
// read and answers false, before any file is asked for.
#pragma once

#include <string_view>

namespace qir {

struct TBankParamBlock;
class TStatementHeaderFile;
class TStatementLineFile;

#define QIR_PENDING_READER(name) \
  bool name(TStatementHeaderFile& headers, TStatementLineFile& lines, const TBankParamBlock& block);
#define QIR_PENDING_READER_CODE(name)                                                               \
  bool name(TStatementHeaderFile& headers, TStatementLineFile& lines, const TBankParamBlock& block, \
            std::string_view bankCode);
#define QIR_PENDING_READER_PRINT(name)                                                              \
  bool name(TStatementHeaderFile& headers, TStatementLineFile& lines, const TBankParamBlock& block, \
            bool printOnly);

// Text, comma-separated, fixed-position and record formats of single banks.
QIR_PENDING_READER(ReadStatementRecordsSg)
QIR_PENDING_READER(ReadStatementKvCob)
// The central bank's FV5 statement file.
QIR_PENDING_READER_PRINT(ReadStatementFv5Cnb)

#undef QIR_PENDING_READER
#undef QIR_PENDING_READER_CODE
#undef QIR_PENDING_READER_PRINT

}  // namespace qir
