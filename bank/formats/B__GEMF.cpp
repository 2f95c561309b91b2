/*
 * Writes foreign payment orders as fixed-width records, one record per order line.
 * WritePaymentOrdersFixedGemf opens the output through tOrderFrame with the kUnitGemf settings. It
 * counts the lines first, so a run with too many lines stops before any record is written. It then
 * reads each order and passes every line to Record, together with a running number, the creation
 * date and one shared tOwnAddresses. Record appends the fields at their fixed widths through Put
 * and checks the total width in debug builds.
 */
#include "bank/formats/B__GEMF.h"

#include <cassert>
#include <string>

#include "bank/formats/BankParams.h"
#include "bank/formats/ForeignPayments_internal.h"
#include "base/Text.h"

namespace qir {
namespace {

using namespace orders;

constexpr tOrderUnit kUnitGemf{tOrderNameOrder::PrefixMonthDay,
                               kParamOutputPrefixCz,
                               kParamOutputExtCz,
                               false,
                               &kOrderDialogVolks,
                               1,
                               4};

// The sum of all field widths. Record asserts it, so changing a width or adding a field means
// changing this value too.
constexpr std::size_t kRecordLength = 681;

// yyyymmdd of a date text, its blanks as "0".
std::string Yyyymmdd(std::string_view date) {
  // Padding to 10 first keeps every substr offset inside the text, so a short or empty date gives
  // zeros instead of throwing; dd.mm.yyyy comes out as yyyymmdd.
  const Str d = ReplaceChar(PadRight(date, 10), ' ', '0');
  return Cat({d.view().substr(6, 4), d.view().substr(3, 2), d.view().substr(0, 2)});
}

std::string Record(std::string_view date, const TPaymentOrderValueRec& head, const TPaymentOrderValueRec& rec,
                   std::int64_t number, tOwnAddresses& owns) {
  const TPaymentOrderRec& b = rec.B;
  std::string r;
  r.reserve(kRecordLength);
  r += "INT";
  // Six digits, zero-filled; the caller checks the line count against MostRecords(6) before
  // numbering starts.
  r += ZeroFill(std::to_string(number), 6);
  Put(r, date, 8);
  // Every element of ADRESA_BANKY goes in at 35 characters; the 681 width check assumes four of
  // them.
  for (const auto& line : b.ADRESA_BANKY) Put(r, NoAccents(line), 35);
  Put(r, NoAccents(b.NAZ_FIRM1_DOD), 35);
  Put(r, NoAccents(b.NAZ_FIRM2_DOD), 35);
  Put(r, NoAccents(b.ADR_FIRM_DOD), 35);
  Put(r, NoAccents(b.PSC_FIRM_DOD), 10);
  Put(r, NoAccents(b.MESTO_FIRM_DOD), 25);
  // Trimmed and zero-filled to 16, e.g. "1500.00" becomes "0000000001500.00".
  Put(r, ZeroFill(TrimStr(Part(rec, kAmount)), 16), 16);
  Put(r, b.MENA, 3);
  // The 16-digit form of the own account with its 6-digit prefix dropped, leaving the 10-digit
  // number.
  Put(r, std::string_view(Account16(Part(head, kAccount))).substr(6), 10);
  const Str iban = RemoveSpaces(b.IBAN);
  // The IBAN if there is one; otherwise the payee's 16-digit account goes in the same 34-wide
  // field.
  Put(r, iban.empty() ? Account16(Part(rec, kAccount)) : std::string(iban.view()), 34);
  // Appended without Put, so the charge code text itself must be 3 characters wide.
  r += ChargeCodeStdOurBen(b.UHRADA_VYLOH).view();
  Put(r, b.STATISTICKY_KOD, 3);
  Put(r, NoAccents(b.ISO_KOD_DOD), 2);
  Put(r, ZeroFill(TrimStr(Part(rec, kVarSym)), 10), 10);
  // Positions 379-508 are blank.
  r.append(130, ' ');
  Put(r, NoAccents(owns.Of(b.MATCH_CODE_ODB).NAZ_FIRM[0]), 20);
  // Positions 529-670 are blank.
  r.append(142, ' ');
  Put(r, b.SWIFT, 11);
  assert(r.size() == kRecordLength);
  return r;
}

}  // namespace

bool WritePaymentOrdersFixedGemf(const tCollection& selected, TPaymentOrderHeadersFile&,
                                 TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                 str10& created) {
  tOrderFrame frame(selected, lines, created);
  if (!frame.ReadLocation(params, kUnitGemf) || !frame.Open(kUnitGemf)) return false;
  // CountOrderLines reads through the orders before any writing starts.
  const std::int64_t records = CountOrderLines(frame, lines);
  // Numbered in 6 digits.
  if (records > MostRecords(6)) return TooManyRecords(frame, records, MostRecords(6), "záznamů"_w);
  // Converted once and shared by every record.
  const std::string date = Yyyymmdd(frame.Values().Created);
  tOwnAddresses owns;
  // Numbering runs across orders: the first line of an order continues after the last line of the
  // previous order.
  std::int64_t number = 0;
  tOrder order;
  for (int i = 0; i < frame.OrderCount(); ++i) {
    if (!frame.ReadOrder(i, order)) return false;
    for (const TPaymentOrderValueRec& line : order.Lines)
      if (!frame.WriteLine(Record(date, order.Header, line, ++number, owns))) return false;
  }
  return frame.Finish();
}

}  // namespace qir
