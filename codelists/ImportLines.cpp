/*
 * Reads import lines character by character, dropping the line end and anything past 255
 * characters.
 */
#include "codelists/ImportLines.h"

#include <string>

namespace qir {

bool ReadImportLine(std::FILE* in, Str& line) {
  constexpr std::size_t kLineLength = 255;
  line.clear();
  int c = std::getc(in);
  if (c == EOF) return false;
  std::string text;
  for (; c != EOF && c != '\n'; c = std::getc(in))
    if (text.size() <= kLineLength) text.push_back(static_cast<char>(c));
  if (!text.empty() && text.back() == '\r') text.pop_back();
  line = std::string_view(text).substr(0, kLineLength);
  return true;
}

}  // namespace qir
