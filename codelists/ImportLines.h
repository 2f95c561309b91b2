// Reading the text files that code lists are filled from (postal codes,
// banks): lines of at most 255 characters, as the list's record texts take
// them.
#pragma once

#include <cstdio>

#include "base/Str.h"

namespace qir {

// The next line without its end (LF or CR LF), cut to 255 characters (the
// rest of a longer line is skipped); false at the end of the file.
bool ReadImportLine(std::FILE* in, Str& line);

// Closes the file when it goes out of scope.
struct tImportFile {
  std::FILE* File = nullptr;
  explicit tImportFile(std::FILE* file) : File(file) {}
  ~tImportFile() {
    if (File) std::fclose(File);
  }
  tImportFile(const tImportFile&) = delete;
  tImportFile& operator=(const tImportFile&) = delete;
};

}  // namespace qir
