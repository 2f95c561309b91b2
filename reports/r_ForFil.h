// The print-forms file and the choice of a form.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/Str.h"

namespace qir {

// An entry of a form list (stored in the documents vault, 453 bytes) and the
// form reference that a print-form reader gets.
#pragma pack(push, 1)
struct tFormListEntry {
  std::uint16_t Typ = 0;   // form type; 255 a report-library template
  std::uint16_t Druh = 0;  // kind mask
  str30 Nazev;
  str80 Popis1;
  str80 Popis2;
  Str WinName;  // the template's file (report-library templates only)
};
#pragma pack(pop)
static_assert(sizeof(tFormListEntry) == 453);
static_assert(offsetof(tFormListEntry, Nazev) == 4 && offsetof(tFormListEntry, Popis1) == 35 &&
              offsetof(tFormListEntry, Popis2) == 116 && offsetof(tFormListEntry, WinName) == 197);

}  // namespace qir
