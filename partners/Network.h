// The network operations of the public registers and the central bank's
// rates, on libcurl.
//
// Each operation works on one text file that the caller has written, closed
// and names by its full path:
//
//   FetchUrlIntoFile          line 1: a URL. The answer to a GET of it
//                             replaces the file: the body byte for byte, a
//                             JSON answer (by its content type) on one line.
//   QueryPayerStatusIntoFile  one DIČ per line ("CZ" + 8 to 10 digits). The
//                             answer of the unreliable-payer status request
//                             for them replaces the file, on its line 1.
//   FetchPayerListIntoFile    nothing (the file need not exist). The answer
//                             listing every unreliable payer becomes the
//                             file, on its line 1.
//
// The file is replaced only by a complete answer with a 2xx status: the
// answer is written beside it under a temporary name and renamed over it. On
// any other outcome the file stays as the caller wrote it, the result is
// false and LastNetResult() tells why. What goes out is checked first (the
// DIČ lines, the scheme of the URL); a refused request sends nothing.
//
// Base URLs, the time-out and a proxy are settings of QIR.CFG. TLS
// certificates and host names are always verified; plain http is used only
// for a URL under a base URL that a setting gives as http. A GET follows a
// redirect only to the scheme, host and port of the configured base its URL
// lies under (the rate service moves its pages within its site); a SOAP
// request follows none. A call blocks until the answer or the time-out,
// which bounds the whole request with its redirects; it cannot be broken
// off.
#pragma once

#include <string>
#include <string_view>

#include "base/Str.h"

namespace qir {

// The settings and their defaults.
inline constexpr std::string_view kRatesUrlKey = "QIR_URL_KURZY_CNB";
inline constexpr std::string_view kCompanyRegisterUrlKey = "QIR_URL_ARES";
inline constexpr std::string_view kVatRegisterUrlKey = "QIR_URL_REGISTR_DPH";
inline constexpr std::string_view kVatRegisterPageUrlKey = "QIR_URL_REGISTR_DPH_STRANKA";
inline constexpr std::string_view kNetTimeoutKey = "QIR_SIT_TIMEOUT";  // seconds
inline constexpr std::string_view kNetProxyKey = "QIR_SIT_PROXY";      // empty: none

inline constexpr std::string_view kDefaultRatesUrl = "https://www.cnb.cz";
inline constexpr std::string_view kDefaultCompanyRegisterUrl = "https://ares.gov.cz";
inline constexpr std::string_view kDefaultVatRegisterUrl =
    "https://adisrws.mfcr.cz/dpr/axis2/services/rozhraniCRPDPH.rozhraniCRPDPHSOAP";
inline constexpr std::string_view kDefaultVatRegisterPageUrl = "https://adisspr.mfcr.cz";
inline constexpr int kDefaultNetTimeout = 30;
inline constexpr int kMaxNetTimeout = 600;

struct tNetSettings {
  Str RatesUrl;            // the central bank's rate service, without a final "/"
  Str CompanyRegisterUrl;  // the company register's REST service
  Str VatRegisterUrl;      // the VAT register's SOAP end point
  Str VatRegisterPageUrl;  // the VAT register's web pages
  int TimeoutSeconds = kDefaultNetTimeout;
  Str Proxy;
};
// The settings of QIR.CFG in the current directory; a missing or empty value
// takes its default, a time-out outside 1..600 the default too.
tNetSettings ReadNetSettings();

// The outcome of the last operation.
struct tNetResult {
  bool Ok = false;
  long HttpStatus = 0;    // 0: no answer came
  Str Reason;             // why it failed, for the user; empty when Ok
  std::string ErrorBody;  // the first 4 KB of the body of a refused answer
};
const tNetResult& LastNetResult();

// Tests: the certificates (a PEM file) trusted instead of the system's, so
// that a loopback server of their own can speak https. Empty: the system's.
void SetTrustedCertificates(std::string pemFile);

bool FetchUrlIntoFile(std::string_view fileName);
bool QueryPayerStatusIntoFile(std::string_view fileName);
bool FetchPayerListIntoFile(std::string_view fileName);

// A new request file: the work directory, stem and ext (".txt"), created
// exclusively and holding `line` and CR LF. When the name is taken (another
// station's file, one kept from an earlier answer), "-2", "-3" ... go before
// ext. Empty when no file can be created there.
Str CreateRequestFile(std::string_view stem, std::string_view ext, std::string_view line);

// The namespace of the VAT register's requests and answers.
inline constexpr std::string_view kVatRegisterNamespace = "http://adis.mfcr.cz/rozhraniCRPDPH/";

// A Czech VAT number as the register takes it: "CZ" and 8 to 10 digits.
bool IsCzVatNumber(std::string_view dic);
// Every byte but the unreserved ones (letters, digits, "-", ".", "_", "~")
// as "%XX".
std::string PercentEncode(std::string_view value);
// The base URL without a final "/" followed by the path.
std::string JoinUrl(std::string_view base, std::string_view path);

}  // namespace qir
