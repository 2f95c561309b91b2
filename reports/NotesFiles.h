// The notes files of the modules by kind, for the document windows and the
// print forms that print notes.
//
//   kind  file      directory
//     0   POZN      fiscal-year directory under CA_C_Cesta
//     1   POZN-zal  the program directory, no fiscal-year suffix
//     2   PPOZ      ... under CA_P_Cesta (cash desk)
//     3   SPOZ      ... under CA_M_Cesta (stock)
//     4   FPOZ      ... under CA_F_Cesta (issued invoices)
//     5   UPOZ      ... under CA_U_Cesta (accounting)
//     6   LPOZ      ... under CA_L_Cesta (received invoices)
//     7   MPOZ      ... under CA_I_Cesta (fixed assets)
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "records/NoteRecords.h"

namespace qir {

// The notes file of a kind (its low 7 bits), opened for shared use and
// created when missing, without waiting; none for another kind or when it
// does not open.
std::unique_ptr<tNotesFile> OpenNotesFile(std::uint8_t kind);

// True when a note line of the identification (up to 20 characters) and line
// exists.
bool FindNoteByIdent(tSoubor& notes, std::string_view identification, std::int32_t line);

}  // namespace qir
