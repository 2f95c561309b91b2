// The filter of the external addresses offered for further processing (the
// selection of partners/a_ExAdSel, the printouts of the code list): which
// addresses pass and in which key order they come.
#pragma once

#include <array>
#include <cstdint>

#include "base/Str.h"

namespace qir {

struct tExtAddress;

// Masks are texts of "?" (any character) and the characters to match; a
// mask of "?" only, or an empty one, passes everything.
struct TExtAddressFilter {
  str10 Classification;                                 // MATCH_CODE
  str30 Name;                                           // NAZ_FIRM1
  str10 Ico;                                            // ICO
  str15 Dic;                                            // DIC_FIRM
  str8 Region;                                          // Region
  std::uint8_t Validity = 0;                            // 0 all, 1 valid only, 2 invalid only
  std::uint8_t Notes = 0;                               // 0 all, 1 with notes, 2 without notes
  std::array<bool, 4> Natures{true, true, true, true};  // by POVAHA 0..3
  std::uint8_t Kind = 2;                                // TYP: 2 all, otherwise equal to TYP
  str4 Dealer;                                          // DEALER
};

// The dialog "ČÍSELNÍK EXTERNÍCH ADRES: nastavení filtrů pro následné
// zpracování". The filter starts cleared and the sort item at 2; on
// confirmation both hold the choices (the sort item is the EXAD key 1..7)
// and the result is true.
bool AskExternalAddressFilter(TExtAddressFilter& filter, std::uint8_t& sortItem);

// True when the mask passes every text.
bool ExtAddressMaskInactive(std::string_view mask);
// True when the address passes every active test of the filter: the masks
// (classification, name, IČO, DIČ, region, dealer by MatchMask), then
// validity, notes, nature and kind.
bool ExtAddressPassesFilter(const TExtAddressFilter& filter, const tExtAddress& address);

}  // namespace qir
