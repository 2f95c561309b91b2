// ABO payment orders: the domestic payment and collection orders of seven
// bank units as text lines ended by CR LF, fields parted by single blanks.
// The seven writers share one body and differ only in their row of
// kAboMembers.
//
//   file header        label(4) DDMMYY short-name(20) client(10)
//                      first(3) last(3) [fixed-key(6) security-code(6)]
//                      (client-only units: label DDMMYY name(20) and zeros)
//   accounting file    "1 15" kind " " number(3) branch(3) " " bank-id(4)
//                      (one per run of chosen orders of one kind; numbered
//                      from the first number of the bank's interval)
//   group, "H" order   "2 " own-account " " total " " due-DDMMYY
//   group, "J" order   "2  " total " " due-DDMMYY
//   line, "H" order    counter " " amount " " VS " " bank KS [" " SS]
//   line, "J" payment  own " " counter " " amount " " VS " " bank KS [" " SS]
//   line, "J" collect. counter " " own " " amount " " VS " " bank KS [" " SS]
//   group end          "3 +"
//   accounting end     "5 +"
//
// Accounts are "prefix-number" without leading zeros (the number alone
// without a prefix); amounts are whole hellers.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/Str.h"

namespace qir {

class tCollection;
struct TBankParamBlock;
struct tOrderDialogLayout;
class TPaymentOrderHeadersFile;
class TPaymentOrderLinesFile;
enum class tOrderNameOrder : std::uint8_t;

// What the file header holds after the interval.
enum class tAboHeader : std::uint8_t {
  KeyAndCode,  // the fixed key part and the security code of the day
  Interval,    // nothing more
  ClientOnly,  // the client's name and zeros; no interval, no numbering
};

// What sets one ABO writer apart from the others.
struct tAboMember {
  std::string_view Writer;
  tOrderNameOrder NameOrder;
  const tOrderDialogLayout* Dialog;
  tAboHeader Header;
  // The preset of the code field; empty: chosen by the bank's
  // identification code, read before the dialog.
  std::string_view CodePreset;
  // The accounting-file header carries "111" for the file number.
  bool FixedFileNumber = false;
  // A line of a partner with a name carries it as " AV:" + name.
  bool PartnerNameInLines = false;
};

enum tAboMemberIndex { kAboKb, kAboIpb, kAboEbank, kAboFio, kAboWspk, kAboCsas, kAboUnion };
extern const tAboMember kAboMembers[7];

// The presets of the code field: fixed six-digit placeholders.
inline constexpr std::string_view kAboCodePresetKb = "000000";
inline constexpr std::string_view kAboCodePresetEbank = "111111";

// The body of the seven writers. True only when the whole file was written
// and stands under its name; created holds the confirmed creation date.
bool WriteAboPaymentOrders(const tAboMember& member, const tCollection& selected,
                           TPaymentOrderHeadersFile& headers, TPaymentOrderLinesFile& lines,
                           const TBankParamBlock& params, str10& created);

}  // namespace qir
