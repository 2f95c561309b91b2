// The partner services that code lists call. They belong to the partner
// subsystem (partners/), which lies above the code lists and fills this port
// at start-up; while an entry is empty it answers as for nothing found.
#pragma once

#include <functional>
#include <string_view>

#include "base/Str.h"
#include "records/AddressRecs.h"

namespace qir {

class tExtAdresy;

struct tPartnerPort {
  // The address of a classification in an open address file (the record
  // cleared first); false for an empty code, no file or no such address.
  std::function<bool(std::string_view code, tExtAdresy* file, tVetaExtAdresa& address)> FindExternalAddressIn;
  // The address picker in the order of classifications, opened at the code;
  // on a choice the code (and the record, when asked for) is handed back.
  std::function<bool(str10& code, tVetaExtAdresa* address)> ChooseExternalAddressByCode;
  // The central bank's daily list (dateTo and currency empty) or the rates
  // of one currency over a range, fetched into a new file of the work
  // directory whose name comes back; false with the reason for the user.
  std::function<bool(std::string_view dateFrom, std::string_view dateTo, std::string_view currency, bool showWait,
                     Str& fileName, Str& reason)>
      DownloadCnbRates;
};
inline tPartnerPort PartnerPort;

// The entries through the port.
bool FindPartnerAddressIn(std::string_view code, tExtAdresy* file, tVetaExtAdresa& address);
bool ChoosePartnerByCode(str10& code, tVetaExtAdresa* address);

}  // namespace qir
