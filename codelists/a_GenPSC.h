// Rebuilding the postal-code list from a text file (level 3 only).
//
// The file is windows-1250 text; its first line is a header. Every other line
// holds a postal code, a TAB, a town and a second TAB; the rest of the line
// is ignored. A line without both TABs, or with an empty code or town, is
// skipped. Codes are cut to 10 and towns to 25 characters; a pair already in
// the list is neither added again nor changed.
#pragma once

#include <cstdio>
#include <functional>

#include "base/Str.h"
#include "records/CodeListRecords.h"

namespace qir {

class tAktualizaceCisPSC;
class tSoubor;

// The tool button "vygenerování číselníku PSČ" at the right end of the
// list's tool panel; its click runs ImportPostalCodes.
void AddPostalCodeImportButton(tAktualizaceCisPSC& list);

// The dialog " Zadejte soubor se vstupními daty": the name starts as the
// program directory; true when confirmed.
bool AskPostalCodeImportFile(ShortStr<70>& name);

// The rebuild from the list's window: the file, the list's table lock (Esc
// breaks the wait), the question whether to delete the list first, then the
// lines behind a progress bar, all written as one change.
void ImportPostalCodes(tAktualizaceCisPSC& list);

// The writing part, inside one change saved whole or not at all: with
// `wipe` every record is deleted first, then the lines of `in` are added.
// `step` runs once per line after the header. False (and nothing changed)
// when a record to delete is locked by another user.
bool RebuildPostalCodes(std::FILE* in, tSoubor& file, bool wipe, TPostalCodeRecord& work,
                        const std::function<void()>& step);

}  // namespace qir
