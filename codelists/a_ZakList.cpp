/*
 * Keeps the job sheet: per order and item type, numbered items in a code-list file with two keys,
 * and notes read from a memo field. Every operation starts from a 12-character prefix, the
 * collated order code plus the two-digit type. It then either finds the last sequence number by
 * stepping back from the highest one or walks the items under the prefix in key order. Adding an
 * item takes the next number after the last; replacing marks the old items and appends a new one.
 * Accounting document headers and lines provide the contents of items of types 3 and 4.
 */
#include "codelists/a_ZakList.h"

#include <cstring>

#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "records/DataHelpers.h"

namespace qir {
namespace {

constexpr tKeyTable kKeys = [] {
  tKeyTable keys{};
  // Key 1 is 17 characters: a 10-character order, a 2-digit type and a 5-digit sequence. Key 2
  // adds a 10-character date number between type and sequence, making 27.
  keys[1].Length = 17;
  keys[2].Length = 27;
  return keys;
}();

constexpr std::size_t kOrderKeyLength = 10;
constexpr std::size_t kPrefixLength = 12;

Str OrderCode(std::string_view order) { return Str(order.substr(0, kOrderKeyLength)); }

Str Prefix(std::string_view order, std::uint8_t type) {
  // The leading 12 characters shared by keys 1 and 2 of one order and type.
  return CollationKey(OrderCode(order), kOrderKeyLength) + LongToStrZ(type, 2);
}

// The sequence number in characters 13 to 17 of a key 1 (blanks read as zeros).
std::int32_t SequenceOfKey(std::string_view key) {
  std::int32_t n = 0;
  // " 0042" reads as 42; any non-digit counts as 0.
  for (char c : key.substr(kPrefixLength, 5)) n = n * 10 + (c >= '0' && c <= '9' ? c - '0' : 0);
  return n;
}

// The last sequence number of an order and type, 0 when it has no item. The
// walk over the prefix stops at its last key: the file is positioned past
// the highest possible number and steps back once.
std::int32_t LastSequence(tSoubor& file, const Str& prefix) {
  const Str highest = prefix + LongToStrZ(kMaxJobSheetSequence, 5);
  Str key = highest;
  std::int32_t recNo = 0;
  // An item at the highest number itself is found directly, and its number is the maximum.
  if (file.SearchKey(1, recNo, key) && key.view().substr(0, highest.size()) == highest.view())
    return kMaxJobSheetSequence;
  // When the step back leaves the prefix, the order and type have no items, so the result is 0.
  if (!file.PrevKey(1, recNo, key) || !key.view().starts_with(prefix.view())) return 0;
  return SequenceOfKey(key.view());
}

// Calls `item` with the record number of each item under the prefix, in
// key order, until it returns false.
template <class Each>
void WalkPrefix(tSoubor& file, const Str& prefix, Each&& item) {
  Str key = prefix;
  std::int32_t recNo = 0;
  if (!file.SearchKey(1, recNo, key)) return;
  while (key.view().starts_with(prefix.view())) {
    // The callback gets the record number and the current key; returning false stops the walk.
    if (!item(recNo, key.view())) return;
    if (!file.NextKey(1, recNo, key)) return;
  }
}

}  // namespace

Str JobSheetKey(std::int16_t index, const void* record) {
  const auto& r = *static_cast<const tVetaZakazkaPolozky*>(record);
  switch (index) {
    case -1:
      // Index -1 hands the key to KeyOfTypedText; the unknown indexes give an empty key.
      return KeyOfTypedText(record);
    case 1:
      return CollationKey(r.ZAKAZKA, kOrderKeyLength) + LongToStrZ(r.TYP, 2) + LongToStrZ(r.PORADI, 5);
    case 2:
      // Types 0 and 1 carry blanks in place of the date, so they sort by sequence alone.
      return CollationKey(r.ZAKAZKA, kOrderKeyLength) + LongToStrZ(r.TYP, 2) +
             (r.TYP < 2 ? Str("          ") : LongToStrZ(DateToLong(r.DATUM), 10)) + LongToStrZ(r.PORADI, 5);
    default:
      return {};
  }
}

const tCodeListDef kJobSheetDef{
    .FileCode = "ZaPo",
    .Fields = FieldsOf<tVetaZakazkaPolozky>(),
    .RecordSize = sizeof(tVetaZakazkaPolozky),
    .OwnKey = JobSheetKey,
    .OwnKeyCount = 2,
    .OwnKeys = kKeys,
};

bool TJobSheetFile::GetRec(std::int32_t recNo, void* buffer) {
  // Notes are cleared first, so a failed read or a record without a NOTES field leaves them empty.
  Notes.clear();
  if (!tCodeListFile::GetRec(recNo, buffer)) return false;
  for (std::size_t i = 0; i < Fields.size(); ++i) {
    if (Fields[i].Name != "NOTES") continue;
    std::string utf8;
    // The memo is read from the field named NOTES as UTF-8 and converted by FromUtf8.
    if (ReadMemo(recNo, static_cast<int>(i), utf8)) Notes = FromUtf8(utf8);
    break;
  }
  return true;
}

std::unique_ptr<TJobSheetFile> OpenJobSheetFile(std::uint8_t openMode, std::uint8_t waitMode) {
  auto file = std::make_unique<TJobSheetFile>();
  // A refused path gives null without opening the file; after Init, FreeFailedFile decides what is
  // returned.
  if (file->PathRefused) return nullptr;
  file->Init(openMode, waitMode);
  FreeFailedFile(file);
  return file;
}

void FillJobSheetItem(std::uint8_t type, tVetaZakazkaPolozky& item, const TAcctDocHeaderRec& header,
                      const TAcctDocLineRec& line) {
  // Only types 3 and 4 take data from the accounting document; other types stay as the caller left
  // them.
  if (type != 3 && type != 4) return;
  item.POPIS = header.POPIS;
  item.IDENTIFIKACE = line.IDENTIFIKACE;
  item.DATUM = header.DATUM;
  item.VS1 = line.VS1;
  item.VS2 = line.POZNAMKA;
  // The cost is the debit less the credit, rounded to two places: 100.00 debit and 30.00 credit
  // give 70.00.
  item.NAKLAD = Rounded(2, line.MA_DATI - line.DAL);
  item.ODKUD = header.PRIJEM_ADR;
  item.RADEK = line.RADEK;
  item.SU = line.SU;
  item.AE = line.AE;
  item.STREDISKO = line.STREDISKO;
}

namespace {

// Appends the item with the sequence number after `last`; false, after the
// message, when the key has no room for it.
bool AppendItem(TJobSheetFile& file, std::string_view order, std::uint8_t type, std::int32_t last,
                std::uint8_t mark, const TAcctDocHeaderRec& header, const TAcctDocLineRec& line,
                Str* key) {
  // The next number would not fit the 5-digit sequence, so the add stops with a message.
  if (last >= kMaxJobSheetSequence) {
    ShowErrorMessage(MessageLines({"Zakázka "_w + OrderCode(order) + " má již "_w +
                                       LongToStr(kMaxJobSheetSequence, 1) + " položek typu "_w +
                                       LongToStr(type, 1) + " v zakázkovém listě."_w,
                                   "Další položku nelze zapsat."_w}));
    return false;
  }
  tVetaZakazkaPolozky item{};
  item.ZAKAZKA = OrderCode(order);
  item.TYP = type;
  item.PORADI = last + 1;
  FillJobSheetItem(type, item, header, line);
  item.KCEMU = mark;
  if (!file.AddRecord(&item)) return false;
  // The key returned to the caller is built from the stored item, so it matches key 1 exactly.
  if (key) *key = JobSheetKey(1, &item);
  return true;
}

}  // namespace

bool AddJobSheetItem(TJobSheetFile& file, std::string_view order, std::uint8_t type, Str& key,
                     const TAcctDocHeaderRec& header, const TAcctDocLineRec& line) {
  key.clear();
  const std::int32_t last = LastSequence(file, Prefix(order, type));
  // New items of types 3 and 4 are marked 2 and other types 0.
  return AppendItem(file, order, type, last, type == 3 || type == 4 ? 2 : 0, header, line, &key);
}

bool ReplaceJobSheetItems(TJobSheetFile& file, std::string_view order, std::uint8_t type,
                          const TAcctDocHeaderRec& header, const TAcctDocLineRec& line) {
  std::int32_t last = 0;
  // Every existing item of the order and type is re-marked 1, and the new item is appended after
  // the last number seen with mark 1 too.
  WalkPrefix(file, Prefix(order, type), [&](std::int32_t recNo, std::string_view key) {
    last = SequenceOfKey(key);
    tVetaZakazkaPolozky item{};
    if (file.GetRec(recNo, &item)) {
      item.KCEMU = 1;
      file.PutRec(recNo, &item);
    }
    return true;
  });
  return AppendItem(file, order, type, last, 1, header, line, nullptr);
}

bool DeleteJobSheetItemOfSource(TJobSheetFile& file, std::string_view order, std::uint8_t type,
                                const TAcctDocLineRec& line) {
  bool deleted = false;
  WalkPrefix(file, Prefix(order, type), [&](std::int32_t recNo, std::string_view) {
    tVetaZakazkaPolozky item{};
    if (!file.GetRec(recNo, &item)) return true;
    // Only the first item from the same document and line is deleted; the walk stops there.
    if (item.IDENTIFIKACE != line.IDENTIFIKACE || item.RADEK != line.RADEK) return true;
    deleted = file.DeleteRec(recNo);
    return false;
  });
  return deleted;
}

std::int32_t CountJobSheetItems(std::string_view order, std::uint8_t type, bool skipType1, tSoubor* file) {
  std::unique_ptr<TJobSheetFile> own;
  if (!file) {
    own = OpenJobSheetFile(1, 1);
    if (!own) return 0;
    file = own.get();
  }
  // With the any-type value, the prefix is the order code alone, so items of every type are
  // counted.
  const Str prefix = type == kAnyJobSheetType ? CollationKey(OrderCode(order), kOrderKeyLength)
                                              : Prefix(order, type);
  std::int32_t count = 0;
  WalkPrefix(*file, prefix, [&](std::int32_t, std::string_view key) {
    // Characters 11 and 12 of the key hold the type, so "01" skips type 1 items.
    if (!(skipType1 && key.substr(kOrderKeyLength, 2) == "01")) ++count;
    return true;
  });
  // A file opened here is closed here; a file passed in stays open.
  if (own) own->Done();
  return count;
}

bool ClassifyJobCostAccount(std::uint16_t su, std::uint16_t ae, std::uint8_t& type) {
  type = 0;
  // Accounts 500 to 599 are job costs of type 3, whatever the analytic number.
  if (su >= 500 && su <= 599) {
    type = 3;
    return true;
  }
  // Six digits, the account padded to three and the analytic number to three: 518 and 12 give
  // "518012".
  const Str account = Str((LongToStrZ(su, 3) + LongToStrZ(ae, 3)).view().substr(0, 6));
  for (const str6& mask : DataInstallRecord.ZL_Ucet_DalsiUcEvidence) {
    // A mask of only "?" (and an empty one, never set) would take every account.
    if (mask.empty() || mask == "??????") continue;
    if (MatchMask(mask, account)) {
      // The first matching mask makes the account type 4; when no mask matches, type stays 0 and
      // the result is false.
      type = 4;
      break;
    }
  }
  return type != 0;
}

}  // namespace qir
