// Compensation proposals: the header file UKoH and the lines file UKoP (the
// layouts of the accounting-document header and line), the check of an
// invoice being paid against the proposals, the deletion of a proposal that
// a saved document settles, and the proposal list.
#pragma once

#include <memory>
#include <string_view>

#include "base/Str.h"
#include "documents/AcctDocFiles.h"

namespace qir {

class TCompensationHeaderFile : public tKeyedFile {
 public:
  TCompensationHeaderFile() : TCompensationHeaderFile(AcctDocDirectory().view()) {}
  explicit TCompensationHeaderFile(std::string_view directory) : tKeyedFile("UKoH", directory) {}
};

class TCompensationLineFile : public tKeyedFile {
 public:
  TCompensationLineFile() : TCompensationLineFile(AcctDocDirectory().view()) {}
  explicit TCompensationLineFile(std::string_view directory) : tKeyedFile("UKoP", directory) {}
};

using tCompensationHeaders = std::unique_ptr<TCompensationHeaderFile>;
using tCompensationLines = std::unique_ptr<TCompensationLineFile>;

// Both files open (true) or both empty. Shared: created when missing, no
// waiting; exclusive: waiting.
bool OpenCompensationFiles(tCompensationHeaders& headers, tCompensationLines& lines, bool exclusive);

// True when the user decided to leave the invoice (first 15 characters of
// the key) out of the payment because a proposal offsets it.
bool CheckInvoiceInCompensations(TCompensationLineFile& lines, std::string_view invoiceKey,
                                 std::string_view currency, std::string_view name, std::string_view varSymbol,
                                 bool informOnly);

// Deletes the proposal with all its lines.
void DeleteCompensationProposal(std::string_view identification, bool lockFiles,
                                tCompensationHeaders& headers, tCompensationLines& lines);

// The proposal list over the caller's files (or its own when null); true with
// the identification of the chosen row.
bool ChooseCompensationProposal(TCompensationHeaderFile* headers, TCompensationLineFile* lines,
                                str15& identification);

}  // namespace qir
