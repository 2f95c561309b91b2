// The multi-column print-form reader: prints the records chosen in a
// selection work file several to a printed row (address labels in two or
// three columns). For each row it reads up to ColumnCount selected records,
// lets the descendant set each column's acronyms (NextRecord, with
// CurrentColumn and RecordNo; RecordNo -1 for a column past the selection)
// and prints the record lines once for the row.
//
// ".SPEC" switches besides those of tAkroOpis:
//   POCET_SLOUPCU=n   the columns: the single character at position 15
//   SOUVISLYRADEK     a row is never split across pages
#pragma once

#include <cstdint>

#include "reports/AkroOpis.h"

namespace qir {

class tMultiColumnAkroOpis : public tAkroOpis {
 public:
  void Init(tSoubor* selectionFile, tNotesFile* notesFile, std::uint8_t notesKind,
            const std::vector<Str>& formLines, TTextListing* listing, tAcronymCollection* acronyms,
            std::vector<Str>* scriptLines, const tFormListEntry& formEntry, std::uint16_t headerKeyIndex);
  void InitFromFile(tSoubor* selectionFile, tSoubor* headerFile, tSoubor* linesFile, tNotesFile* notesFile,
                    std::uint8_t notesKind, const std::vector<Str>& formLines, TTextListing* listing,
                    tAcronymCollection* acronyms, std::vector<Str>* scriptLines,
                    const tFormListEntry& formEntry, std::uint16_t headerKeyIndex);
  // Reads the two switches; ReadExtraSections calls it.
  void ReadColumnSpec();
  void ReadExtraSections() override { ReadColumnSpec(); }
  // Prints the report; takes the place of Execute.
  void Run();

  tSoubor* SelectionFile = nullptr;
  std::uint16_t ColumnCount = 1;
  std::uint16_t CurrentColumn = 1;
  std::uint16_t HeaderKeyIndex = 1;

 protected:
  // The selection's index walked, in the order the marks were set.
  static constexpr int kSelectionIndex = 1;

 private:
  // The header record of the next selection key into RecordNo; false past
  // the last. A key whose record is gone is skipped.
  bool NextSelected();
  void EndPage();
};

}  // namespace qir
