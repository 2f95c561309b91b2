// Own addresses and tax offices (VLAD, "Číselník vlastních adres a
// finančních úřadů"): the look-ups the rest of the system reads them by.
#pragma once

#include <string_view>

#include "records/AddressRecs.h"

namespace qir {

struct tCodeListDef;

// The file of own addresses and tax offices.
extern const tCodeListDef kOwnAddressList;

// The record whose classification code (MATCH_CODE, at most 10
// characters) is code, an own address or a tax office, read through a file
// object of its own. False, with a cleared record, when the file is not
// available or no record has that code.
bool GetOwnAddress(std::string_view code, TOwnAddressRecord& record);

}  // namespace qir
