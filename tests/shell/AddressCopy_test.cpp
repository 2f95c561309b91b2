/*
 * Tests the copying of address blocks into accounting headers and prepayments, and the conversion
 * of bank connections to and from their stored fixed-column text. A header copy reads a raw byte
 * source in the way a numeric kind says: from an external address, from an issued invoice (its
 * customer) or from a received invoice (its supplier). It succeeds only when the kind and the
 * source's size fit together, and otherwise it leaves the header untouched. ConvertAddressBlocks
 * writes five connections into five pairs of fixed-width texts when its flag is true and reads
 * them back when it is false. The read side has to cope with texts it did not write itself.
 */
#include "shell/AddressCopy.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "base/Cp1250.h"

namespace qir {
namespace {

// Views one record as its raw bytes, so the span's length is sizeof(Record); the copy tells a
// matching source from a wrong one by that size.
template <class Record>
std::span<const std::byte> BytesOf(const Record& r) {
  return std::as_bytes(std::span(&r, 1));
}

// An accounting-document header whose own fields and subject group are set,
// to show what a copy changes and what it keeps.
TAcctDocHeaderRec FilledHeader() {
  // Value-initialised first, so every field not set below is empty or zero; the failure test
  // compares against exactly these values.
  TAcctDocHeaderRec h{};
  h.PRIZNAK = 2;
  h.IDENTIFIKACE = "BV2024000017";
  h.POPIS = "Výpis 17"_w;
  h.OBDOBI_DPH_RRRR = 2024;
  h.SUBJEKT_DD_MATCH_CODE = "STARY";
  h.SUBJEKT_DD_NAZ_FIRM[2] = "zbytek";
  h.CISLO_DD = "DD-17";
  return h;
}

// The eight subject texts a copy fills, written as UTF-8 so that test cases can be read at a
// glance.
struct tSubjectTexts {
  const char* matchCode;
  const char* dic;
  const char* name1;
  const char* name2;
  const char* name3;
  const char* street;
  const char* town;
  const char* postcode;
};

template <class Record>
void ExpectSubject(const Record& r, const tSubjectTexts& s) {
  // ToUtf8 turns the stored single-byte texts back into UTF-8 before they are compared with the
  // literals.
  EXPECT_EQ(ToUtf8(r.SUBJEKT_DD_MATCH_CODE), s.matchCode);
  EXPECT_EQ(ToUtf8(r.SUBJEKT_DD_DIC), s.dic);
  EXPECT_EQ(ToUtf8(r.SUBJEKT_DD_NAZ_FIRM[0]), s.name1);
  EXPECT_EQ(ToUtf8(r.SUBJEKT_DD_NAZ_FIRM[1]), s.name2);
  EXPECT_EQ(ToUtf8(r.SUBJEKT_DD_NAZ_FIRM[2]), s.name3);
  EXPECT_EQ(ToUtf8(r.SUBJEKT_DD_ADR_FIRM), s.street);
  EXPECT_EQ(ToUtf8(r.SUBJEKT_DD_MESTO_FIRM), s.town);
  EXPECT_EQ(ToUtf8(r.SUBJEKT_DD_PSC_FIRM), s.postcode);
}

void ExpectHeaderOwnFieldsKept(const TAcctDocHeaderRec& h) {
  // Builds a fresh FilledHeader to compare with, so that nothing the copy did can leak into the
  // expected values.
  const TAcctDocHeaderRec before = FilledHeader();
  EXPECT_EQ(h.PRIZNAK, before.PRIZNAK);
  EXPECT_EQ(h.IDENTIFIKACE.view(), before.IDENTIFIKACE.view());
  EXPECT_EQ(h.POPIS.view(), before.POPIS.view());
  EXPECT_EQ(h.OBDOBI_DPH_RRRR, before.OBDOBI_DPH_RRRR);
  EXPECT_EQ(h.CISLO_DD.view(), before.CISLO_DD.view());
}

// Only the first three name lines have a subject slot; ICO, NAZ_FIRM4 and Stat are set here but
// ExpectSubject does not check them.
tVetaExtAdresa Partner() {
  tVetaExtAdresa a{};
  a.MATCH_CODE = "ALFA";
  a.ICO = "12345678";
  a.DIC_FIRM = "CZ12345678";
  a.NAZ_FIRM[0] = "Alfa Žatec s.r.o."_w;
  a.NAZ_FIRM[1] = "divize Sever";
  a.NAZ_FIRM[2] = "";
  a.NAZ_FIRM4 = "čtvrtý řádek"_w;
  a.ADR_FIRM = "Náměstí 5"_w;
  a.MESTO_FIRM = "Žatec"_w;
  a.PSC_FIRM = "438 01";
  a.Stat = "Česko"_w;
  return a;
}

TEST(AddressCopy, HeaderSubjectFromEachKindOfSource) {
  const tVetaExtAdresa partner = Partner();

  // The customer block has a fourth name line, ODB1d, but the header's subject has room for only
  // three name lines, so the expected values stop at the third.
  TIssuedInvoiceHeaderRec issued{};
  issued.Partner = "ODB7";
  issued.DIC_ODB = "CZ7001011234";
  issued.ODB1a = "Odběratel a.s."_w;
  issued.ODB1b = "druhý řádek"_w;
  issued.ODB1c = "třetí řádek"_w;
  issued.ODB1d = "čtvrtý"_w;
  issued.ODB2 = "Dlouhá 12"_w;
  issued.ODB_MESTO = "Brno";
  issued.ODB_PSC = "602 00";
  issued.MATCH_CODE_DOD = "MYFIRMA";  // the firm itself, not the subject
  issued.DOD1a = "Naše firma"_w;

  // FINURAD1a lies outside the supplier block; it is filled so that the source is not made up of
  // subject fields alone.
  TReceivedInvoiceHeaderRec received{};
  received.MATCH_DODAV = "DOD3";
  received.DIC = "SK2020123456";
  received.NAZ_FIRM_DOD[0] = "Dodávky s.r.o."_w;
  received.NAZ_FIRM_DOD[1] = "pobočka"_w;
  received.NAZ_FIRM_DOD[2] = "sklad";
  received.ADR_FIRM_DOD = "Hlavná 1"_w;
  received.MESTO_FIRM_DOD = "Bratislava";
  received.PSC_FIRM_DOD = "811 01";
  received.FINURAD1a = "Finanční úřad"_w;

  struct tCase {
    const char* name;
    std::uint8_t kind;
    std::span<const std::byte> source;
    tSubjectTexts expected;
  };
  const tCase cases[] = {
      {"external address",
       kAddressFromExternal,
       BytesOf(partner),
       {"ALFA", "CZ12345678", "Alfa Žatec s.r.o.", "divize Sever", "", "Náměstí 5", "Žatec", "438 01"}},
      {"issued invoice gives its customer",
       kAddressFromIssuedInvoice,
       BytesOf(issued),
       {"ODB7", "CZ7001011234", "Odběratel a.s.", "druhý řádek", "třetí řádek", "Dlouhá 12", "Brno",
        "602 00"}},
      {"received invoice gives its supplier",
       kAddressFromReceivedInvoice,
       BytesOf(received),
       {"DOD3", "SK2020123456", "Dodávky s.r.o.", "pobočka", "sklad", "Hlavná 1", "Bratislava", "811 01"}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from a filled header, so the copy must overwrite the old match code
    // "STARY" and the third name "zbytek".
    TAcctDocHeaderRec header = FilledHeader();
    // ASSERT rather than EXPECT: if the copy fails, the subject checks that follow would only
    // repeat that failure.
    ASSERT_TRUE(CopyAddressToHeader(c.kind, c.source, header));
    ExpectSubject(header, c.expected);
    ExpectHeaderOwnFieldsKept(header);
  }
}

// The kind says how to read the source; a source of another size, or a kind
// that names no source, must not be read at all.
TEST(AddressCopy, HeaderUnchangedWhenKindAndSourceDisagree) {
  const tVetaExtAdresa partner = Partner();
  TIssuedInvoiceHeaderRec issued{};
  issued.Partner = "ODB7";
  struct tCase {
    const char* name;
    std::uint8_t kind;
    std::span<const std::byte> source;
  };
  // Each case pairs a kind with a source whose size belongs to another kind, uses a kind that the
  // case name says names no source, or gives an empty span.
  const tCase cases[] = {
      {"external address read as an issued invoice", kAddressFromIssuedInvoice, BytesOf(partner)},
      {"issued invoice read as an external address", kAddressFromExternal, BytesOf(issued)},
      {"issued invoice read as a received invoice", kAddressFromReceivedInvoice, BytesOf(issued)},
      {"kind 1 names no source", 1, BytesOf(partner)},
      {"kind 5 names no source", 5, BytesOf(issued)},
      {"no source", kAddressFromExternal, {}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    TAcctDocHeaderRec header = FilledHeader();
    EXPECT_FALSE(CopyAddressToHeader(c.kind, c.source, header));
    // A refused copy leaves the subject exactly as FilledHeader set it: match code "STARY", third
    // name "zbytek", every other text empty.
    ExpectSubject(header, {"STARY", "", "", "", "zbytek", "", "", ""});
    ExpectHeaderOwnFieldsKept(header);
  }
}

TEST(AddressCopy, PrepaymentSubjectFromExternalAddress) {
  TPrepaymentRec prepayment{};
  // Fields outside the subject are set so that the checks below can show the copy left them alone.
  prepayment.PrijataPlatba = true;
  prepayment.VS = "2024017";
  prepayment.Platba = 1500.0;
  prepayment.SUBJEKT_DD_NAZ_FIRM[2] = "zbytek";
  // The partner's third name line is empty, so the old "zbytek" must be overwritten with an empty
  // text and not kept.
  CopyAddressBlock(Partner(), prepayment);
  ExpectSubject(prepayment, {"ALFA", "CZ12345678", "Alfa Žatec s.r.o.", "divize Sever", "", "Náměstí 5",
                             "Žatec", "438 01"});
  EXPECT_TRUE(prepayment.PrijataPlatba);
  EXPECT_EQ(prepayment.VS.view(), "2024017");
  EXPECT_EQ(prepayment.Platba, 1500.0);
}

// Builds a connection from UTF-8 texts; Iban and Swift are assigned without conversion because the
// test gives them only ASCII.
BankConnection Connection(const char* account, std::uint16_t code, const char* name, const char* iban,
                          const char* swift, std::array<const char*, 4> address) {
  BankConnection c;
  c.Account = FromUtf8(account);
  c.BankCode = code;
  c.BankName = FromUtf8(name);
  c.Iban = iban;
  c.Swift = swift;
  for (std::size_t j = 0; j < 4; ++j) c.BankAddress[j] = FromUtf8(address[j]);
  return c;
}

tBankConnections FiveConnections() {
  return {
      Connection("19-2000145399", 800, "Česká spořitelna, a.s.", "CZ6508000000192000145399", "GIBACZPX",
                 {"Olbrachtova 1929/62", "140 00 Praha 4", "", "CZ"}),
      Connection("123456-1234567890", 100, "Komerční banka", "", "KOMBCZPP", {"Na Příkopě 33", "", "", ""}),
      // The longest account and every text at its full width.
      Connection("000000-12345678901", 65535, std::string(50, 'N').c_str(), std::string(42, 'I').c_str(),
                 std::string(30, 'S').c_str(),
                 {std::string(35, 'A').c_str(), std::string(35, 'B').c_str(), std::string(35, 'C').c_str(),
                  std::string(35, 'D').c_str()}),
      Connection("", 0, "", "", "", {"", "", "", ""}),
      Connection("2400123456", 2010, "Fio banka", "CZ2820100000002400123456", "FIOBCZPP",
                 {"V Celnici 1028/10", "117 21 Praha 1", "Česká republika", "EU"}),
  };
}

TEST(AddressCopy, FiveConnectionsSurviveTheStoredForm) {
  tBankConnections connections = FiveConnections();
  tBankConnectionGroup stored{};
  // The flag true writes the connections into the stored group; false (below) reads the group back
  // into connections.
  ConvertAddressBlocks(true, stored, connections);
  tBankConnections back{};
  ConvertAddressBlocks(false, stored, back);
  for (std::size_t k = 0; k < back.size(); ++k) {
    SCOPED_TRACE("connection " + std::to_string(k + 1));
    EXPECT_EQ(ToUtf8(back[k].Account), ToUtf8(connections[k].Account));
    EXPECT_EQ(back[k].BankCode, connections[k].BankCode);
    EXPECT_EQ(ToUtf8(back[k].BankName), ToUtf8(connections[k].BankName));
    EXPECT_EQ(back[k].Iban.view(), connections[k].Iban.view());
    EXPECT_EQ(back[k].Swift.view(), connections[k].Swift.view());
    for (std::size_t j = 0; j < 4; ++j)
      EXPECT_EQ(ToUtf8(back[k].BankAddress[j]), ToUtf8(connections[k].BankAddress[j]));
    // The field checks above pinpoint which field differs, and the operator== check then catches
    // any field they missed.
    EXPECT_TRUE(back[k] == connections[k]);
  }
}

TEST(AddressCopy, StoredFormHasFixedColumns) {
  tBankConnections connections = FiveConnections();
  tBankConnectionGroup stored{};
  ConvertAddressBlocks(true, stored, connections);

  const std::string first(stored.Spojeni[0].BANK_SPOJENI.view());
  // 152 columns: account 20, bank code 10, name 50, IBAN 42, SWIFT 30.
  ASSERT_EQ(first.size(), 152u);
  EXPECT_EQ(first.substr(0, 20), "19-2000145399       ");
  // The bank code is right-aligned in its 10 columns: 800 becomes seven spaces and then "800".
  EXPECT_EQ(first.substr(20, 10), "       800");
  // The 22-character name fills 22 of its 50 columns, 28 spaces are added, and the substr slices
  // by byte because the stored text holds one byte for each character.
  EXPECT_EQ(ToUtf8(first.substr(30, 50)), "Česká spořitelna, a.s." + std::string(28, ' '));
  EXPECT_EQ(first.substr(80, 42), "CZ6508000000192000145399" + std::string(18, ' '));
  EXPECT_EQ(first.substr(122, 30), "GIBACZPX" + std::string(22, ' '));

  const std::string address(stored.Spojeni[0].ADRESA_BANKY.view());
  // Four address lines of 35 columns each give 140.
  ASSERT_EQ(address.size(), 140u);
  EXPECT_EQ(address.substr(0, 35), "Olbrachtova 1929/62" + std::string(16, ' '));
  // The fourth address line begins at column 105, that is 3 × 35.
  EXPECT_EQ(address.substr(105, 35), "CZ" + std::string(33, ' '));

  // An 18-character account still takes 20 places.
  const std::string longest(stored.Spojeni[2].BANK_SPOJENI.view());
  EXPECT_EQ(longest.substr(0, 20), "000000-12345678901  ");
  EXPECT_EQ(longest.substr(20, 10), "     65535");
  // Every pair, the empty connection included, is written at the full 152 columns.
  for (const auto& s : stored.Spojeni) EXPECT_EQ(s.BANK_SPOJENI.size(), 152u);
}

// Stored texts come from the other modules of the suite and need not be in
// the form this module writes.
TEST(AddressCopy, ReadingStoredTexts) {
  // Each case fills only pair 1 of the stored group, so the other four connections must come back
  // empty.
  struct tCase {
    const char* name;
    std::string bank;
    std::string address;
    BankConnection expected;
  };
  const std::string pad20 = std::string(20, ' ');
  // For "spaces around the parts": the account field is "  77-123  " plus 10 spaces (20 columns),
  // the code field is "      2010", and the name field is "   Fio  " plus 42 spaces (50 columns).
  // Then comes an IBAN that stops after 6 characters. The address has a first line padded to 35
  // and a short second line.
  const tCase cases[] = {
      {"bank code followed by other characters", pad20 + "  0800x   ", "",
       Connection("", 800, "", "", "", {"", "", "", ""})},
      {"no digits in the bank code", "123/456" + std::string(13, ' ') + "   abc    ", "",
       Connection("123/456", 0, "", "", "", {"", "", "", ""})},
      {"bank code beyond 16 bits is unreadable", pad20 + "    123456", "",
       Connection("", 0, "", "", "", {"", "", "", ""})},
      {"bank code of 65535", pad20 + "     65535", "", Connection("", 65535, "", "", "", {"", "", "", ""})},
      {"spaces around the parts are dropped",
       "  77-123  " + std::string(10, ' ') + "      2010" + "   Fio  " + std::string(42, ' ') + " CZ12 ",
       std::string(5, ' ') + "Line one" + std::string(22, ' ') + "  Line two",
       Connection("77-123", 2010, "Fio", "CZ12", "", {"Line one", "Line two", "", ""})},
      {"a short text gives what it has", "acct", "Praha",
       Connection("acct", 0, "", "", "", {"Praha", "", "", ""})},
      {"an account wider than 18 is cut", "12345678901234567890" + std::string(10, ' '), "",
       Connection("123456789012345678", 0, "", "", "", {"", "", "", ""})},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    tBankConnectionGroup stored{};
    stored.Spojeni[1].BANK_SPOJENI = c.bank;
    stored.Spojeni[1].ADRESA_BANKY = c.address;
    // Filled beforehand so that a read which merely skipped a field would keep an old value and
    // fail.
    tBankConnections read = FiveConnections();  // cleared before reading
    ConvertAddressBlocks(false, stored, read);
    EXPECT_TRUE(read[1] == c.expected)
        << "account '" << read[1].Account.str() << "' code " << read[1].BankCode << " name '"
        << read[1].BankName.str() << "' iban '" << read[1].Iban.str() << "' address '"
        << read[1].BankAddress[0].str() << "'";
    // Pairs 0, 2, 3 and 4 are all empty texts in the stored group and must read back as default
    // connections.
    for (std::size_t k : {0u, 2u, 3u, 4u}) EXPECT_TRUE(read[k] == BankConnection{}) << k;
  }
}

TEST(AddressCopy, StoringOverwritesEveryPair) {
  tBankConnectionGroup stored{};
  for (auto& s : stored.Spojeni) {
    // Junk at the full widths, so that a write leaving any column unwritten would show up as an
    // 'x' or a 'y'.
    s.BANK_SPOJENI = std::string(152, 'x');
    s.ADRESA_BANKY = std::string(140, 'y');
  }
  tBankConnections empty{};
  ConvertAddressBlocks(true, stored, empty);
  for (const auto& s : stored.Spojeni) {
    // An empty connection is written as a 20-space account, then the code 0 right-aligned (nine
    // spaces and "0", so 29 spaces before it), and then 122 spaces for the name, the IBAN and the
    // SWIFT code (50 + 42 + 30).
    EXPECT_EQ(std::string(s.BANK_SPOJENI.view()), std::string(29, ' ') + "0" + std::string(122, ' '));
    EXPECT_EQ(std::string(s.ADRESA_BANKY.view()), std::string(140, ' '));
  }
}

}  // namespace
}  // namespace qir
