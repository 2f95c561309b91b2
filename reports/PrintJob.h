// Print jobs for the report library: a report that is not a text listing but
// a template filled from a table. A job collects its records into work
// tables and then hands the table to the print program (HandOverReportData)
// or, with the switch QIR_MODALNI_TISK on, shows it in this program
// (RunReportInProcess).
//
// Order of use by a descendant: Init; CreateTables (LinesFile through
// CreateJobWorkFile, optionally a HeaderFile of its own); WriteRecord once
// per record; Run; Done.
//
// While the records are collected, LinesFile is a keyed work file of the run.
// Run copies the table that is printed (the header table when both exist)
// into a table file of its own in the work directory, "!TJnnnnnn.DB" with one
// table of the same name, so that the print program can read it after this
// program has gone on; the table's path without extension is what the print
// program gets. The work tables are then erased. Without Run, Done erases
// them.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "base/Str.h"
#include "records/WorkFiles.h"

namespace qir {

class TPrintJob {
 public:
  TPrintJob();
  virtual ~TPrintJob();
  TPrintJob(const TPrintJob&) = delete;
  TPrintJob& operator=(const TPrintJob&) = delete;

  // Both slots empty.
  void Init();

  // The overridable operations, in this order. Done calls CloseSources,
  // erases the tables still held with all their files and frees them.
  virtual void Done();
  virtual bool CreateTables() { return false; }
  virtual bool WriteRecord(const void* record) { return false; }
  virtual void CloseSources() {}

  // Prints the collected table with the template under the caption; index
  // is an index name ("INDEX_01") or empty. False when no table was held or
  // its table file could not be written (shown).
  bool Run(std::string_view templateName, std::string_view caption, std::string_view index);

  // The job's keyed work table of report records, or none.
  std::unique_ptr<tWorkFile> LinesFile;
  // A second table that a descendant may create, or none.
  std::unique_ptr<tSoubor> HeaderFile;

  // The table file the last Run printed (a full path without extension);
  // empty before.
  Str PrintedTable;
};

// LinesFile := a new work file of the job: `name` a full file name (empty: a
// generated temporary name in the work directory), the record size, the key
// of index 1 (its length and builder; length 0: no key) and the routine that
// lists the record's fields (none: one byte field per record byte). False
// when it cannot be created.
bool CreateJobWorkFile(TPrintJob& job, std::string_view name, std::int32_t recordSize,
                       WorkFileStructureRoutine structure, tWorkFileKeyRoutine keyRoutine, std::uint8_t keyLength);

// Copies every record of an open record file, in record-number order, into a
// new table file "<base>.DB" of the work directory (one table named like the
// file: the key columns, W_LOCKREC and the data fields) and gives its base
// (a full path without extension). False after a message when it cannot.
bool WriteTableFile(tSoubor& file, Str& base);

}  // namespace qir
