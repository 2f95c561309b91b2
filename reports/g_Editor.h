// The report run inside this program: the rows of a report table shown in
// the print program's preview (the same code as Qir_Tisk.exe), from which
// the user prints or writes PDF, headed by the report's parameter values.
//
// The report engine is an interface so that tests record what a report
// would have shown; the real one is installed by default. The engine's
// designer is not part of this system: asking for it says so.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/Str.h"

namespace qir {

struct tReportRun {
  Str Template;  // the report-library template (.pts); not read
  Str Caption;   // the print job's caption
  Str Table;     // the table file, a full path without extension
  Str Index;     // an index name or empty
  // The report's parameter values in order. A print job passes the fifteen
  // values of /1 to /15 (company, address, currency, issuer, ...); the
  // result of a user query its own list.
  std::vector<Str> Parameters;
  // Lines heading the rows instead of the fifteen values read as /1 to /15
  // (the result of a user query names its parameters).
  std::vector<Str> HeadingLines;
};

class tReportEngine {
 public:
  virtual ~tReportEngine() = default;
  // The preview of the table's rows (modal); printing is the user's choice.
  virtual void Preview(const tReportRun& run) = 0;
  // The template designer.
  virtual void Design(const tReportRun& run) = 0;
};

// The installed engine; Set... returns the previous one (nullptr: the real one).
tReportEngine& ReportEngine();
tReportEngine* SetReportEngine(tReportEngine* engine);

// "Editor sestav není v této verzi programu k dispozici."
inline constexpr std::string_view kDesignerMissingText =
    "Editor sestav není v této verzi programu k dispozici.";  // UTF-8

// A report table (a full path without extension) shown in the preview under
// the fifteen heading values of the print hand-over; the table's files are
// erased afterwards.
void RunReportInProcess(std::string_view templateName, std::string_view caption, std::string_view table,
                        std::string_view index);

// Erases a report table: the table file and its journal, with the index and
// memo files of the older table format.
void EraseReportTable(std::string_view table);

}  // namespace qir
