// The report-library templates: the files "*.pts" of the templates directory
// (CA_T_Cesta), whose names carry their meaning. Words are separated by a
// space or a period, so the extension is a word too: word 1 names a form
// type and a template kind, word 2 a kind of that type, and the rest up to
// the next period is free text. Names containing " SQL.PTS" belong to the
// user SQL outputs and are not listed.
//
// The list is built once per run into a work file, keyed by the type number
// (5 digits) and the collation key of the upper-case name up to ".PTS".
#pragma once

#include <cstdint>
#include <string_view>

#include "base/Str.h"

namespace qir {

class tWorkFile;

#pragma pack(push, 1)
struct tTemplateRecord {
  std::int32_t Typ = -1;    // type of word 1; -1 none
  std::uint8_t TypPts = 0;  // template kind of word 1; 0 none
  Str Radek;                // the file name, without directory
};
#pragma pack(pop)
static_assert(sizeof(tTemplateRecord) == 261);

// Builds the list when it does not exist yet; false when its work file
// cannot be created.
bool BuildTemplateList();
// The list, or none before it was built.
tWorkFile* TemplateList();
// Erases the list's work file (end of the run).
void CloseTemplateList();

// The template kind of word 1 (PORTRAIT 1 ... ZAVAZKY 30); 0 for none.
std::uint8_t TemplateKindCode(std::string_view fileName);
void SplitTemplateName(std::string_view fileName, std::uint8_t& kindCode, Str& word1, Str& word2, Str& rest);
Str TemplateListKey(const tTemplateRecord& record);

}  // namespace qir
