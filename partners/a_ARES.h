// A partner's name, address and DIČ from the public company register by its
// IČO. The register answers a REST request with a JSON document, fetched
// through the network layer into the request file "ICO-<IČO>.json" of the
// work directory and read by plain substring search:
//
//   key                      kind     into
//   obchodniJmeno            text     Nazev, wrapped by words into 4 x 30
//   kodStatu, nazevStatu     text     StatKod, StatNazev
//   nazevObce                text     Mesto
//   nazevUlice               text     Ulice (missing: the town)
//   cisloDomovni             number   Ulice + " " + value
//   cisloOrientacni          number   Ulice + "/" + value
//   cisloOrientacniPismeno   text     Ulice + value
//   psc                      number   PSC ("11000" -> "110 00")
//   dic                      text     DIC, taken byte for byte
//
// The first occurrence of "key":" (text) or "key": (number) anywhere in the
// answer counts. A text value ends before the next quotation mark (none: it
// is empty) and goes through DecodeUtf8Html; a number ends at its first
// non-digit. JSON escapes are not interpreted.
#pragma once

#include <QPixmap>
#include <string>
#include <string_view>

#include "base/Str.h"

namespace qir {

#pragma pack(push, 1)
struct TAresCompanyRecord {
  str10 ICO;  // as the caller passed it, set even when nothing is found
  str15 DIC;
  str30 Nazev[4];
  str30 Ulice;  // street, or the town, with the house numbers
  ShortStr<25> Mesto;
  str10 PSC;
  str30 StatNazev;
  str2 StatKod;
};
#pragma pack(pop)
static_assert(sizeof(TAresCompanyRecord) == 253);

// The path of a subject under the register's base URL, followed by the IČO.
inline constexpr std::string_view kAresSubjectPath = "/ekonomicke-subjekty-v-be/rest/ekonomicke-subjekty/";

// The check digit of an IČO. "111", "222", "333", "444" and the same with
// five leading zeros pass as they are; any other text must be exactly 8
// digits (outer blanks do not count) whose eighth is the check digit of the
// first seven (weights 8..2, modulo 11).
bool CheckIcoModulo11(std::string_view ico);

// The register's data of the company with the IČO (at most 10 characters),
// for the partner dialogs. True when the register was asked: rec then holds
// what it gave, or only the IČO when it knows no such company (the user has
// been told). False, after a message, when the look-up is switched off, the
// IČO is empty or fails the check, or the register could not be reached.
bool LookUpAresByIco(std::string_view ico, TAresCompanyRecord& rec);
// The same without any window or message, for the unreliable-payer list:
// false only for an empty IČO or one that fails the check.
bool LookUpAresForUnreliablePayer(std::string_view ico, TAresCompanyRecord& rec);

// Reads an answer into rec (all but the IČO); false when the answer is no
// company document (no opening brace directly followed by "ico":").
bool ReadAresAnswer(std::string_view answer, TAresCompanyRecord& rec);
// The name poured word by word into the four lines of 30 characters.
void WrapCompanyName(std::string_view name, str30 (&lines)[4]);

// The picture of the buttons that start the look-up.
QPixmap GetAresGlyph();

}  // namespace qir
