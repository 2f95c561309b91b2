#include "codelists/PartnerPort.h"

namespace qir {

bool FindPartnerAddressIn(std::string_view code, tExtAdresy* file, tVetaExtAdresa& address) {
  address = tVetaExtAdresa{};
  return PartnerPort.FindExternalAddressIn && PartnerPort.FindExternalAddressIn(code, file, address);
}

bool ChoosePartnerByCode(str10& code, tVetaExtAdresa* address) {
  return PartnerPort.ChooseExternalAddressByCode && PartnerPort.ChooseExternalAddressByCode(code, address);
}

}  // namespace qir
