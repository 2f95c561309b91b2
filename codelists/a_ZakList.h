// Job sheets (file "ZaPo"): the items booked against an order, each naming the
// document that caused it. This system appends, marks and deletes the items
// of accounting-document lines (types 3 and 4) and counts the items of an
// order for the orders list.
//
// Key 1 (17): CollationKey(ZAKAZKA, 10), TYP in 2 digits, PORADI in 5 digits;
// its first 12 characters are the prefix under which the items of one order
// and type follow each other in sequence order.
// Key 2 (27): CollationKey(ZAKAZKA, 10), TYP in 2 digits, ten blanks for types
// below 2 or else DateToLong(DATUM) in 10 digits, PORADI in 5 digits.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/Str.h"
#include "codelists/CodeListFrame.h"
#include "records/AcctDocRecs.h"
#include "records/CodeListRecords.h"

namespace qir {

extern const tCodeListDef kJobSheetDef;

// The key of index n of a job-sheet item (index -1: the typed text's key).
Str JobSheetKey(std::int16_t index, const void* record);

// The job-sheet file; GetRec also reads the memo column "NOTES" into Notes.
class TJobSheetFile : public tCodeListFile {
 public:
  TJobSheetFile() : tCodeListFile(kJobSheetDef) {}
  bool GetRec(std::int32_t recNo, void* buffer) override;
  std::string Notes;  // of the record read last (windows-1250)
};

// tSoubor.Init with the modes, then FreeFailedFile: the open file, or none.
std::unique_ptr<TJobSheetFile> OpenJobSheetFile(std::uint8_t openMode, std::uint8_t waitMode);

// The highest sequence number of one order and type allowed by the key.
inline constexpr std::int32_t kMaxJobSheetSequence = 99999;
// The type that CountJobSheetItems reads as any type.
inline constexpr std::uint8_t kAnyJobSheetType = 255;

// Appends an item of an accounting-document line with the next sequence
// number of the order and type; `key` gets its key 1. False when nothing was
// written (the order and type are full: a message says so).
bool AddJobSheetItem(TJobSheetFile& file, std::string_view order, std::uint8_t type, Str& key,
                     const TAcctDocHeaderRec& header, const TAcctDocLineRec& line);
// Marks the items of the order and type with KCEMU 1 and appends a new one
// (KCEMU 1).
bool ReplaceJobSheetItems(TJobSheetFile& file, std::string_view order, std::uint8_t type,
                          const TAcctDocHeaderRec& header, const TAcctDocLineRec& line);
// Deletes the first item of the order and type whose IDENTIFIKACE and RADEK
// are the line's; true when one was deleted.
bool DeleteJobSheetItemOfSource(TJobSheetFile& file, std::string_view order, std::uint8_t type,
                                const TAcctDocLineRec& line);
// The items of an order of one type (kAnyJobSheetType: of any type), with
// skipType1 those of type 1 left out. Without a file one is opened for the
// call (the file must exist, no wait); 0 when it cannot be.
std::int32_t CountJobSheetItems(std::string_view order, std::uint8_t type, bool skipType1,
                                tSoubor* file = nullptr);
// The item type of an account: 3 for synthetic accounts 500 to 599, 4 when a
// job-cost mask of the data installation accepts SSSAAA; false for none.
bool ClassifyJobCostAccount(std::uint16_t su, std::uint16_t ae, std::uint8_t& type);
// The fields of an item of type 3 or 4 from the document header and line;
// ZAKAZKA, TYP and PORADI are the caller's.
void FillJobSheetItem(std::uint8_t type, tVetaZakazkaPolozky& item, const TAcctDocHeaderRec& header,
                      const TAcctDocLineRec& line);

}  // namespace qir
