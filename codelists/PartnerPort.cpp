/*
 * Forwards the partner lookups and pickers to the port's entries; each one answers false while its
 * entry is empty, so the code lists work before the partner subsystem fills the port.
 */
#include "codelists/PartnerPort.h"

namespace qir {

bool FindPartnerAddressIn(std::string_view code, tExtAdresy* file, tVetaExtAdresa& address) {
  // The lookups that fill a record clear it first, so a caller sees an empty record whenever the
  // answer is false.
  address = tVetaExtAdresa{};
  return PartnerPort.FindExternalAddressIn && PartnerPort.FindExternalAddressIn(code, file, address);
}

// The pickers hand the code and the optional record to the port as they are; with an empty entry
// the code stays as typed.
bool ChoosePartnerByCode(str10& code, tVetaExtAdresa* address) {
  return PartnerPort.ChooseExternalAddressByCode && PartnerPort.ChooseExternalAddressByCode(code, address);
}

bool FindPartnerAddress(std::string_view code, tVetaExtAdresa& address) {
  address = tVetaExtAdresa{};
  return PartnerPort.FindExternalAddress && PartnerPort.FindExternalAddress(code, address);
}

bool SelectPartnerByName(str30& name, tVetaExtAdresa* address) {
  return PartnerPort.SelectExternalAddress && PartnerPort.SelectExternalAddress(name, address);
}

bool ChooseOwnPartnerAddress(std::string_view code, bool takeFirst, TOwnAddressRecord& address) {
  address = TOwnAddressRecord{};
  return PartnerPort.ChooseOwnAddress && PartnerPort.ChooseOwnAddress(code, takeFirst, address);
}

bool GetOwnPartnerAddress(std::string_view code, TOwnAddressRecord& address) {
  address = TOwnAddressRecord{};
  return PartnerPort.GetOwnAddress && PartnerPort.GetOwnAddress(code, address);
}

bool SelectOwnPartnerByCode(str10& code, TOwnAddressRecord* address) {
  return PartnerPort.SelectOwnAddressByCode && PartnerPort.SelectOwnAddressByCode(code, address);
}

}  // namespace qir
