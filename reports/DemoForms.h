// The print forms of the demo installation: a form of type OSTATNI (printed
// without data), one for each code-list type, the bank statement form (type
// BANKA, every acronym of a statement) and an accounting-document form (type
// UCTO), written into the forms file of the demo's fiscal year.
#pragma once

#include <string_view>

namespace qir {

struct tDemoInstallation;

// False when the forms file cannot be written.
bool WriteDemoForms(const tDemoInstallation& made);

}  // namespace qir
