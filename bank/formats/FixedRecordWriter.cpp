/*
 * Turns the chosen payment orders into fixed-width records, one per order line, for the unit the
 * index picks. WriteFixedPaymentOrders lets a tOrderFrame locate and open the output, reads each
 * order with its lines into one reused tOrder and passes every header-and-line pair to Record,
 * which appends the fields with Put at set widths. Any failed step returns false before Finish is
 * reached.
 */
#include "bank/formats/FixedRecordWriter.h"

#include <string>

#include "bank/formats/BankParams.h"
#include "bank/formats/Writer_internal.h"
#include "base/Text.h"

namespace qir {

namespace {

using namespace orders;

// What sets one fixed-record writer apart from the others.
struct tFixedMember {
  std::string_view Writer;
  tOrderUnit Unit;
  bool PartnerName;  // positions 272-291 carry the partner's name
};

// Rows stand in the order of tFixedMemberIndex, since WriteFixedPaymentOrders indexes this table
// with it directly.
constexpr tFixedMember kFixedMembers[] = {
    {"WritePaymentOrdersFixedRaif2",
     {tOrderNameOrder::PrefixMonthDay, kParamOutputPrefixCz, kParamOutputExtCz, false, &kOrderDialogRaif2},
     false},
    {"WritePaymentOrdersFixedCred",
     {tOrderNameOrder::PrefixMonthDay, kParamOutputPrefixCz, kParamOutputExtCz, false, &kOrderDialogVolks},
     false},
    {"WritePaymentOrdersFixedComm",
     {tOrderNameOrder::PrefixMonthDay, kParamOutputPrefix, kParamOutputExt, true, &kOrderDialogComm},
     false},
    {"WritePaymentOrdersFixedVolks",
     {tOrderNameOrder::PrefixMonthDay, kParamOutputPrefixCz, kParamOutputExtCz, false, &kOrderDialogVolks},
     true},
    {"WritePaymentOrdersFixedRaif3",
     {tOrderNameOrder::PrefixMonthDay, kParamOutputPrefixCz, kParamOutputExtCz, false, &kOrderDialogRaif2},
     true},
};

// The widths add up to 591, kFixedRecordLength, so the reserve covers the whole record:
// 6+2+6+4+3+4+3+15+6 brings the due date to position 49, and the two 16-wide accounts end at 111.
std::string Record(const tFixedMember& member, long itemNumber, std::string_view created,
                   const TPaymentOrderValueRec& head, const TPaymentOrderValueRec& line) {
  std::string r;
  r.reserve(kFixedRecordLength);
  Put(r, ZeroFill(std::to_string(itemNumber), 6), 6);
  // Kind "02" in the header gives "32"; any other kind, empty included, gives "11".
  Put(r, Part(head, kKind) == "02" ? "32" : "11", 2);
  Put(r, Yymmdd(created), 6);
  Put(r, ZeroFill(TrimStr(Part(head, kBankCode)), 4), 4);
  Put(r, "", 3);
  Put(r, ZeroFill(TrimStr(Part(line, kBankCode)), 4), 4);
  Put(r, "", 3);
  Put(r, ZeroFill(Hellers(Part(line, kAmount)), 15), 15);
  Put(r, Cat({Part(head, kDueYear2), Part(head, kDueMonth), Part(head, kDueDay)}), 6);
  Put(r, ZeroFill(TrimStr(Part(line, kConstSym)), 10), 10);
  Put(r, ZeroFill(TrimStr(Part(line, kVarSym)), 10), 10);
  Put(r, ZeroFill(DigitsOf(Part(line, kSpecSym)), 10), 10);
  Put(r, Account16(Part(head, kAccount)), 16);
  Put(r, Account16(Part(line, kAccount)), 16);
  Put(r, "", 140 + 20);
  // Only the last two rows set PartnerName; the others leave these 20 positions blank.
  Put(r, member.PartnerName ? std::string_view(line.B.NAZ_FIRM1_DOD) : std::string_view(), 20);
  Put(r, "", 10 + 10 + 140 + 140);
  return r;
}

}  // namespace

bool WriteFixedPaymentOrders(tFixedMemberIndex index, const tCollection& selected,
                             TPaymentOrderHeadersFile& headers, TPaymentOrderLinesFile& lines,
                             const TBankParamBlock& params, str10& created) {
  const tFixedMember& member = kFixedMembers[index];
  tOrderFrame frame(selected, lines, created);
  if (!frame.ReadLocation(params, member.Unit) || !frame.Open(member.Unit)) return false;
  // Numbered across the whole file, not per order: three lines in the first order make the next
  // order's first line number 4.
  long itemNumber = 0;
  tOrder order;  // its lines' room kept from order to order
  for (int i = 0; i < frame.OrderCount(); ++i) {
    if (!frame.ReadOrder(i, order)) return false;
    for (const TPaymentOrderValueRec& line : order.Lines)
      if (!frame.WriteLine(Record(member, ++itemNumber, created, order.Header, line))) return false;
  }
  return frame.Finish();
}

}  // namespace qir
