// Copies of a partner's identification, address and further bank connections
// between the record layouts that other parts of the suite keep. The routines
// hold no state and open no file: the caller supplies both records.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/Str.h"
#include "records/AcctDocRecs.h"
#include "records/AddressRecs.h"
#include "records/InvoiceRecords.h"

namespace qir {

// Source kinds of CopyAddressToHeader.
inline constexpr std::uint8_t kAddressFromExternal = 0;         // tVetaExtAdresa
inline constexpr std::uint8_t kAddressFromIssuedInvoice = 3;    // TIssuedInvoiceHeaderRec, its customer
inline constexpr std::uint8_t kAddressFromReceivedInvoice = 4;  // TReceivedInvoiceHeaderRec, its supplier

// Fills the subject group (`SUBJEKT_DD_MATCH_CODE` .. `SUBJEKT_DD_PSC_FIRM`)
// of an accounting-document header from the record that `kind` names; the
// other fields of the header stay as they are. A kind other than 0, 3 or 4,
// or a source whose size is not that of the kind's record, changes nothing
// and gives false.
bool CopyAddressToHeader(std::uint8_t kind, std::span<const std::byte> source, TAcctDocHeaderRec& header);
void CopyAddressToHeader(const tVetaExtAdresa& source, TAcctDocHeaderRec& header);
void CopyAddressToHeader(const TIssuedInvoiceHeaderRec& source, TAcctDocHeaderRec& header);
void CopyAddressToHeader(const TReceivedInvoiceHeaderRec& source, TAcctDocHeaderRec& header);

// Fills the subject group of a payment in advance from an external address.
void CopyAddressBlock(const tVetaExtAdresa& source, TPrepaymentRec& prepayment);
// The same into the subject fields of an accounting line under edit.
void CopyAddressBlock(const tVetaExtAdresa& source, tEditUR& line);

// One further bank connection of a partner as the address dialog edits it.
struct BankConnection {
  ShortStr<18> Account;
  std::uint16_t BankCode = 0;
  ShortStr<50> BankName;
  ShortStr<42> Iban;
  ShortStr<30> Swift;
  std::array<ShortStr<35>, 4> BankAddress;

  bool operator==(const BankConnection&) const = default;
};
using tBankConnections = std::array<BankConnection, 5>;

// Converts the five further bank connections between the two texts per
// connection that an external address stores (`BANK_SPOJENI_n`: account in
// 20, bank code right-aligned in 10, bank name in 50, IBAN in 42, SWIFT in 30;
// `ADRESA_BANKY_n`: four address lines of 35) and the structured form.
// toStored true writes the stored texts, false the structured connections;
// the target side is cleared first.
void ConvertAddressBlocks(bool toStored, tBankConnectionGroup& stored, tBankConnections& connections);

}  // namespace qir
