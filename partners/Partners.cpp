#include "partners/Partners.h"

#include <curl/curl.h>

#include <cstdlib>

#include "codelists/PartnerPort.h"
#include "partners/CnbRates.h"
#include "partners/a_FiExAd.h"

namespace qir {

void InstallPartners() {
  // Once, before any request and while no other thread uses the library.
  static const bool ready = [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return false;
    std::atexit(curl_global_cleanup);
    return true;
  }();
  (void)ready;
  PartnerPort.DownloadCnbRates = DownloadCnbRates;
  InstallExternalAddressBook();
}

}  // namespace qir
