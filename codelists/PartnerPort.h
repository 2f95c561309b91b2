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
  // The address of a classification, the address file opened for the call.
  std::function<bool(std::string_view code, tVetaExtAdresa& address)> FindExternalAddress;
  // The address picker in the order of names, opened at the name.
  std::function<bool(str30& name, tVetaExtAdresa* address)> SelectExternalAddress;
  // The own address of a new document: the only one without a window, else
  // the picker (takeFirst: the first one); with none the information window.
  std::function<bool(std::string_view code, bool takeFirst, TOwnAddressRecord& address)> ChooseOwnAddress;
  // The own address (or tax office) of a code.
  std::function<bool(std::string_view code, TOwnAddressRecord& address)> GetOwnAddress;
  // The own-address picker opened at the code.
  std::function<bool(str10& code, TOwnAddressRecord* address)> SelectOwnAddressByCode;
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
bool FindPartnerAddress(std::string_view code, tVetaExtAdresa& address);
bool SelectPartnerByName(str30& name, tVetaExtAdresa* address);
bool ChooseOwnPartnerAddress(std::string_view code, bool takeFirst, TOwnAddressRecord& address);
bool GetOwnPartnerAddress(std::string_view code, TOwnAddressRecord& address);
bool SelectOwnPartnerByCode(str10& code, TOwnAddressRecord* address);

}  // namespace qir
