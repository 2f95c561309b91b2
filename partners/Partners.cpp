/*
 * Runs at program start: the curl library is made ready once, and the ports of the lower layers
 * are filled with the partner functions so those layers can call them. curl_global_init runs only
 * on the first call, while the port assignments are repeated on every call.
 */
#include "partners/Partners.h"

#include <curl/curl.h>

#include <cstdlib>

#include "codelists/PartnerPort.h"
#include "partners/CnbRates.h"
#include "partners/a_FiExAd.h"
#include "partners/a_FiMaAd.h"
#include "shell/BANKA.h"

namespace qir {

void InstallPartners() {
  // Once, before any request and while no other thread uses the library.
  static const bool ready = [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return false;
    // Cleanup is registered only after a successful init, so a failed init is never cleaned up at
    // exit.
    std::atexit(curl_global_cleanup);
    return true;
  }();
  (void)ready;
  PartnerPort.DownloadCnbRates = DownloadCnbRates;
  PartnerPort.ChooseOwnAddress = ChooseOwnAddress;
  PartnerPort.GetOwnAddress = GetOwnAddress;
  PartnerPort.SelectOwnAddressByCode = [](str10& code, TOwnAddressRecord* address) {
    return SelectOwnAddressByCode(code, address);
  };
  MainCommands.EditOwnAddresses = EditOwnAddresses;
  InstallExternalAddressBook();
}

}  // namespace qir
