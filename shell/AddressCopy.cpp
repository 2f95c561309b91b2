/*
 * Copies a partner's eight subject fields from an external address or an issued or received
 * invoice header into the subject fields of accounting headers, prepayments and edit lines. It
 * also converts bank connections between their fixed-width stored texts and structured values.
 * FillSubject does the writing, and each overload only lines up its source's fields in subject
 * order. The byte-span overload first checks the span's size against the record type chosen by
 * kind.
 */
#include "shell/AddressCopy.h"

#include <cstring>
#include <string>
#include <string_view>

#include "base/Text.h"

namespace qir {

namespace {

// Widths of the parts of a stored bank-connection text.
constexpr std::size_t kAccountWidth = 20;
// In the stored bank text the account starts at 0, the right-aligned bank code at 20, the name at
// 30, the IBAN at 80 and the SWIFT at 122, 152 characters in all.
constexpr std::size_t kBankCodeWidth = 10;
constexpr std::size_t kBankNameWidth = 50;
constexpr std::size_t kIbanWidth = 42;
constexpr std::size_t kSwiftWidth = 30;
constexpr std::size_t kAddressLineWidth = 35;

// The eight values of the subject group, in its order.
struct tSubject {
  std::string_view MatchCode, Dic, Name1, Name2, Name3, Street, Town, Postcode;
};

template <class Record>
void FillSubject(const tSubject& s, Record& r) {
  // Record can be any type with the SUBJEKT_DD_ fields; the three name lines go into separate
  // elements.
  r.SUBJEKT_DD_MATCH_CODE = s.MatchCode;
  r.SUBJEKT_DD_DIC = s.Dic;
  r.SUBJEKT_DD_NAZ_FIRM[0] = s.Name1;
  r.SUBJEKT_DD_NAZ_FIRM[1] = s.Name2;
  r.SUBJEKT_DD_NAZ_FIRM[2] = s.Name3;
  r.SUBJEKT_DD_ADR_FIRM = s.Street;
  r.SUBJEKT_DD_MESTO_FIRM = s.Town;
  r.SUBJEKT_DD_PSC_FIRM = s.Postcode;
}

tSubject SubjectOf(const tVetaExtAdresa& a) {
  return {a.MATCH_CODE,  a.DIC_FIRM, a.NAZ_FIRM[0], a.NAZ_FIRM[1],
          a.NAZ_FIRM[2], a.ADR_FIRM, a.MESTO_FIRM,  a.PSC_FIRM};
}

// `from` and `count` are 0-based; a text shorter than the range gives what it has.
std::string_view Part(std::string_view text, std::size_t from, std::size_t count) {
  // A start at or past the end gives an empty part, and substr shortens a count that runs past the
  // end, so short or empty stored texts read as blank parts.
  return from < text.size() ? text.substr(from, count) : std::string_view{};
}

// Leading spaces skipped, digits up to the first other character; no digits,
// or a number beyond a bank code's 16 bits, give 0.
std::uint16_t ReadBankCode(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::uint32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + static_cast<std::uint32_t>(text[i] - '0');
    // Example: "       800" gives 800 and "12a" gives 12, while "70000" passes 0xFFFF here and
    // returns 0 before the value can grow further.
    if (value > 0xFFFF) return 0;
  }
  return static_cast<std::uint16_t>(value);
}

template <class Record>
bool CopyFrom(std::span<const std::byte> source, TAcctDocHeaderRec& header) {
  // A span of any other size is refused, so bytes are never read as a record of the wrong size.
  if (source.size() != sizeof(Record)) return false;
  // The bytes may be unaligned and belong to the caller: work on a copy.
  Record record;
  std::memcpy(&record, source.data(), sizeof record);
  CopyAddressToHeader(record, header);
  return true;
}

}  // namespace

void CopyAddressToHeader(const tVetaExtAdresa& source, TAcctDocHeaderRec& header) {
  FillSubject(SubjectOf(source), header);
}

void CopyAddressToHeader(const TIssuedInvoiceHeaderRec& source, TAcctDocHeaderRec& header) {
  FillSubject({source.Partner, source.DIC_ODB, source.ODB1a, source.ODB1b, source.ODB1c, source.ODB2,
               source.ODB_MESTO, source.ODB_PSC},
              header);
}

void CopyAddressToHeader(const TReceivedInvoiceHeaderRec& source, TAcctDocHeaderRec& header) {
  FillSubject({source.MATCH_DODAV, source.DIC, source.NAZ_FIRM_DOD[0], source.NAZ_FIRM_DOD[1],
               source.NAZ_FIRM_DOD[2], source.ADR_FIRM_DOD, source.MESTO_FIRM_DOD, source.PSC_FIRM_DOD},
              header);
}

// kind selects the record type the bytes are read as; an unknown kind copies nothing and returns
// false.
bool CopyAddressToHeader(std::uint8_t kind, std::span<const std::byte> source, TAcctDocHeaderRec& header) {
  switch (kind) {
    case kAddressFromExternal:
      return CopyFrom<tVetaExtAdresa>(source, header);
    case kAddressFromIssuedInvoice:
      return CopyFrom<TIssuedInvoiceHeaderRec>(source, header);
    case kAddressFromReceivedInvoice:
      return CopyFrom<TReceivedInvoiceHeaderRec>(source, header);
    default:
      return false;
  }
}

void CopyAddressBlock(const tVetaExtAdresa& source, TPrepaymentRec& prepayment) {
  FillSubject(SubjectOf(source), prepayment);
}

void CopyAddressBlock(const tVetaExtAdresa& source, tEditUR& line) { FillSubject(SubjectOf(source), line); }

void ConvertAddressBlocks(bool toStored, tBankConnectionGroup& stored, tBankConnections& connections) {
  if (toStored) {
    // The whole group is reset first, so no earlier text survives outside the slots written below.
    stored = tBankConnectionGroup{};
    for (std::size_t k = 0; k < connections.size(); ++k) {
      const BankConnection& c = connections[k];
      Str bank = PadRight(c.Account, kAccountWidth);
      // The bank code is written as decimal digits right-aligned in 10 characters; ReadBankCode
      // later skips the leading spaces.
      bank += PadLeft(std::to_string(c.BankCode), kBankCodeWidth);
      bank += PadRight(c.BankName, kBankNameWidth);
      bank += PadRight(c.Iban, kIbanWidth);
      bank += PadRight(c.Swift, kSwiftWidth);
      stored.Spojeni[k].BANK_SPOJENI = bank;
      Str address;
      // The address lines are concatenated, each padded to 35 characters, so line j starts at j *
      // 35 when read back.
      for (const ShortStr<35>& line : c.BankAddress) address += PadRight(line, kAddressLineWidth);
      stored.Spojeni[k].ADRESA_BANKY = address;
    }
    return;
  }
  // Reading back resets the connections and parses every slot, trimming the padding off each text
  // part.
  connections = tBankConnections{};
  for (std::size_t k = 0; k < connections.size(); ++k) {
    const std::string_view bank = stored.Spojeni[k].BANK_SPOJENI;
    const std::string_view address = stored.Spojeni[k].ADRESA_BANKY;
    BankConnection& c = connections[k];
    std::size_t at = 0;
    c.Account = TrimStr(Part(bank, at, kAccountWidth));
    at += kAccountWidth;
    // The bank code goes through ReadBankCode rather than a trim, so a non-numeric or too large
    // value becomes 0.
    c.BankCode = ReadBankCode(Part(bank, at, kBankCodeWidth));
    at += kBankCodeWidth;
    c.BankName = TrimStr(Part(bank, at, kBankNameWidth));
    at += kBankNameWidth;
    c.Iban = TrimStr(Part(bank, at, kIbanWidth));
    at += kIbanWidth;
    c.Swift = TrimStr(Part(bank, at, kSwiftWidth));
    for (std::size_t j = 0; j < c.BankAddress.size(); ++j)
      c.BankAddress[j] = TrimStr(Part(address, j * kAddressLineWidth, kAddressLineWidth));
  }
}

}  // namespace qir
