// The key catalogue: for every 4-character file code of the suite, the index
// key lengths and which indexes take duplicate keys, with the title and
// record length that this module's definition routine of the file states.
//
// The catalogue covers the files of every module of the suite: a table that
// one module creates must match what all the others read.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "records/Files.h"

namespace qir {

struct tCatalogIndex {
  std::uint8_t Length = 0;  // 0: no such index
  bool Duplicates = false;
};

struct tFileCatalogEntry {
  std::string_view Code;      // "Roz" stands for every chart code "Roz" + letter
  std::string_view Title;     // windows-1250; empty for a file of another module
  std::int32_t RecordLength;  // 0 for a file of another module
  std::array<tCatalogIndex, 9> Index;
};

// The key table of a file code (only its first 4 characters count, in any
// letter case). Entry 0 is (255, 0, 0) for a code the catalogue does not
// hold, and then no index is defined.
void GetFileKeyDefs(std::string_view code, tKeyTable& keys);

// The catalogue entry of a code, or nullptr. With ownKeyTables the files
// that set their key tables in their own definition routines (UDHH, UDPH,
// ZaPo, Zaka, SKTG, SDEA, FORM) are found too; GetFileKeyDefs never returns those.
const tFileCatalogEntry* FindFileCatalogEntry(std::string_view code, bool ownKeyTables = false);

// The key table and the key count of an entry.
tKeyTable KeyTableOf(const tFileCatalogEntry& entry);
std::uint8_t KeyCountOf(const tFileCatalogEntry& entry);

// Every entry, in lookup order; then the files outside the catalogue.
std::span<const tFileCatalogEntry> FileCatalogue();
std::span<const tFileCatalogEntry> FilesWithOwnKeyTables();

}  // namespace qir
