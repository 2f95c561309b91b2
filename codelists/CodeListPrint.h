// The choice of a print form when a list prints (F4): TFormFile.ChooseForm of
// the reports subsystem, reached through this hook, which the reports
// subsystem fills at start-up. Until it does, no form is chosen and the list
// prints its default text listing.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace qir {

class tSoubor;

struct tFormRequest {
  std::string_view Title{};    // the title of the form choice
  std::uint16_t FormType = 0;  // 32 cost centres, 35 orders, 37 own addresses ...
  std::string_view Suffix{};
  std::uint8_t Kind = 0;         // the print provider
  tSoubor* File = nullptr;       // the list's file object
  std::uint16_t SortOrder = 1;   // the list's current sort order
  const void* Record = nullptr;  // the current record
};

// 1 when a text form was chosen and printed; 0 when the user cancelled, chose
// a form of the report library or no choice is installed: the caller then
// prints its default listing.
using tFormChoice = std::function<int(const tFormRequest& request)>;
int ChooseCodeListForm(const tFormRequest& request);
// Installs the choice; returns the one installed before.
tFormChoice SetCodeListFormChoice(tFormChoice choice);

}  // namespace qir
