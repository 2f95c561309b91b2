/*
 * Runs a report table inside the program. The preview engine reads the shared output settings,
 * builds a print request from the run and shows the table's rows in a modal print preview. A test
 * can install its own engine through SetReportEngine, and ReportEngine falls back to the built-in
 * one when none is set. RunReportInProcess fills the run with the stored heading values, previews
 * it, lets pending messages be processed and then erases the table's files, so the table cannot be
 * used after the call.
 */
#include "reports/g_Editor.h"

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <utility>

#include "base/Cp1250.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "records/Paths.h"
#include "reports/OutputSettings.h"
#include "reports/PrintHandOver.h"
#include "reports/PrintProgram.h"
#include "ui/ModalRun.h"
#include "ui/QtText.h"

namespace qir {
namespace {

class tPreviewEngine final : public tReportEngine {
 public:
  void Preview(const tReportRun& run) override {
    CommonOutputSettings settings = DefaultReportDataSettings();
    LoadCommonOutputSettings(settings);
    tPrintRequest request;
    request.Kind = tPrintRequest::tKind::ReportRows;
    request.File = NativePath(run.Table);
    request.Caption = QStr(run.Caption);
    request.Template = QStr(run.Template);
    request.Index = QStr(run.Index);
    // A zoom outside 10 to 1000, for example 5 or 0, falls back to 100.
    request.Zoom = settings.Zoom >= 10 && settings.Zoom <= 1000 ? settings.Zoom : 100;
    request.Maximized = settings.AddMaximize != 0;
    // Only as many parameters as the request has heading slots are copied, and any extra values
    // are dropped.
    for (std::size_t i = 0; i < run.Parameters.size() && i < request.Headings.size(); ++i)
      request.Headings[i] = QStr(run.Parameters[i]);
    for (const Str& line : run.HeadingLines) request.HeadingLines << QStr(line);
    tPrintDocument document;
    QString reason;
    // When the rows cannot be loaded, the reason is shown and no preview opens.
    if (!LoadReportRows(request, document, reason)) {
      ShowErrorMessage(StrOf(reason));
      return;
    }
    QPrinter printer(QPrinter::HighResolution);
    const auto dialog = MakePrintPreview(request, document, printer);
    RunModal(*dialog);
  }

  void Design(const tReportRun&) override { ShowInfoMessage(FromUtf8(kDesignerMissingText)); }
};

tReportEngine* gEngine = nullptr;

}  // namespace

tReportEngine& ReportEngine() {
  static tPreviewEngine real;
  // Returns the installed engine when one is set; otherwise it returns the function-local preview
  // engine, which is created on first use.
  return gEngine ? *gEngine : real;
}

tReportEngine* SetReportEngine(tReportEngine* engine) { return std::exchange(gEngine, engine); }

void EraseReportTable(std::string_view table) {
  // An empty table name erases nothing.
  if (table.empty()) return;
  const Str base(table);
  DeleteParadoxTableFiles(base);
  EraseFile(base + ".DB-journal");
}

void RunReportInProcess(std::string_view templateName, std::string_view caption, std::string_view table,
                        std::string_view index) {
  tReportRun run;
  run.Template = templateName;
  run.Caption = caption;
  run.Table = table;
  run.Index = index;
  // The company's name and address trimmed, the other values as stored.
  for (const Str& value : ReportHeadingValues())
    run.Parameters.push_back(run.Parameters.size() < 2 ? TrimStr(value) : value);
  ReportEngine().Preview(run);
  ProcessMessages();
  EraseReportTable(table);
}

}  // namespace qir
