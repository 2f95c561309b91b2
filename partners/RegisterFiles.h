// What the register look-ups share: the request and answer files and the
// question before one is erased.
#pragma once

#include <string>
#include <string_view>

namespace qir::registers {

// The first line of a file, without CR and LF; empty when it cannot be read.
std::string ReadFirstLine(std::string_view fileName);

// Below user level 3 the file is erased; at level 3 the user is asked first
// ("Zrušit soubor ?") and it is erased only on "ANO".
void EraseAnswerFile(std::string_view fileName);

// A decision of two answers through the window port; true for the first.
bool AskYes(std::string_view text, std::string_view answer1, std::string_view answer2, int defaultAnswer);

}  // namespace qir::registers
