// The whole list of unreliable VAT payers from the VAT register, printed as
// a text listing and compared with the external-address book: an address
// whose DIČ is on the list is counted and shown beside the payer. Nothing is
// written into the book.
//
// The answer file "!NP....XML" is created in the work directory; its line 1
// holds the answer, one self-closing element per payer:
//
//   <statusPlatceDPH dic="12345679" nespolehlivyPlatce="ANO"
//                    datumZverejneniNespolehlivosti="2023-11-02" cisloFu="451"/>
//
// Each attribute is read inside its own element, the DIČ whole.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/Str.h"
#include "records/AddressRecs.h"

namespace qir {

class tExtAdresy;
class TTextListing;
class tSearchWait;

// "yyyy-mm-dd" as "dd.mm.yyyy".
str10 IsoDateToDate(std::string_view iso);

// onlyListed: only the payers found among the addresses (and nothing
// without an address file); otherwise the user chooses the full list with
// the register's data of every payer, or the DIČs only.
void ListUnreliablePayers(bool onlyListed, tExtAdresy* addressFile);

// One run of the listing over a list answer.
class tUnreliablePayerList {
 public:
  // dicOnly: the DIČ-only mode (else the full one).
  tUnreliablePayerList(bool onlyListed, bool dicOnly, tExtAdresy* addressFile, TTextListing& listing);

  // The columns and titles of the mode.
  void SetUp();
  // Titles for the answer's date, the page heading and a line per payer
  // (steps of one pass over the answer, which is never copied). xmlLog: the
  // file that collects "CZ" + DIČ per payer, or empty.
  void PrintPayers(std::string_view answer, std::string_view xmlLog = {}, tSearchWait* wait = nullptr);
  // The closing lines with the count.
  void PrintSummary();

  // Clears Address; with an address file finds the one whose key 6 is
  // "CZ" + the number, reads it into Address and counts it.
  bool FindListedAddress(std::string_view dicNumber);

  std::int32_t Counter = 0;
  tVetaExtAdresa Address{};

 private:
  void WritePayer(std::string_view dic, std::string_view taxOffice, std::string_view since,
                  std::string_view xmlLog, tSearchWait* wait);

  bool onlyListed_;
  bool dicOnly_;
  tExtAdresy* addresses_;
  TTextListing& listing_;
  int lastWidth_ = 0;
};

}  // namespace qir
