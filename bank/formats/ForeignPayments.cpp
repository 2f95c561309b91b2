/*
 * Helpers shared by the foreign-payment writers: record limits for counter fields, accentless
 * text, a per-run cache of own addresses, a count of order lines taken from keys alone, and the
 * refusal when that count is too high.
 */
#include "bank/formats/ForeignPayments_internal.h"

#include "base/CodePage.h"
#include "base/Numbers.h"
#include "partners/a_FiMaAd.h"

namespace qir::orders {

namespace {
std::int64_t gCap = 0;
}  // namespace

// Gives 10^digits - 1, so 5 digits allow 99999; a positive test cap lower than that wins, e.g. a
// cap of 500 gives 500.
std::int64_t MostRecords(int digits) {
  std::int64_t most = 1;
  for (int i = 0; i < digits; ++i) most *= 10;
  --most;
  return gCap > 0 && gCap < most ? gCap : most;
}

void SetForeignRecordCap(std::int64_t cap) { gCap = cap; }

std::string NoAccents(std::string_view text) { return std::string(ConvertCodePageStr(text, 4).view()); }

const TOwnAddressRecord& tOwnAddresses::Of(std::string_view code) {
  auto it = known_.find(code);
  if (it == known_.end()) {
    TOwnAddressRecord record{};
    // A code without address is stored as a cleared record, so it is looked up only once.
    if (!GetOwnAddress(code, record)) record = TOwnAddressRecord{};
    it = known_.emplace(std::string(code), record).first;
  }
  return it->second;
}

std::int64_t CountOrderLines(tOrderFrame& frame, TPaymentOrderLinesFile& lines) {
  std::int64_t count = 0;
  for (int i = 0; i < frame.OrderCount(); ++i) {
    const std::string_view key = frame.OrderKey(i);
    std::int32_t recNo = 0;
    if (!lines.FindKey(1, recNo, key)) continue;
    // Keys that share the order key's first seven characters belong to its order; the walk stops
    // at the first key that does not.
    const std::string_view same = key.substr(0, 7);
    Str next;
    while (lines.NextKey(1, recNo, next) && next.view().substr(0, 7) == same) ++count;
  }
  return count;
}

bool TooManyRecords(tOrderFrame& frame, std::int64_t count, std::int64_t most, std::string_view what) {
  const std::string counted = std::to_string(count);
  const std::string limit = std::to_string(most);
  return frame.Fail(Cat({"Soubor pro banku by měl "_w, counted, " ", what,
                         ", formát jich připouští nejvýše "_w, limit, "."}),
                    "Rozdělte příkazy do více souborů. Funkce končí."_w);
}

}  // namespace qir::orders
