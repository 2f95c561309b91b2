// The print program of the suite ("Qir_Tisk.exe", also installed as the
// print manager "Qir_PrMa.exe"): it shows what it was handed in a print
// preview, prints it on a printer of the system or writes it as PDF, and
// erases the handed file when it ends.
//
// It takes three shapes of arguments:
//   listing        /T /D<width> /P<portrait> /L<landscape> /N<file> /C"<caption>"
//                  /K"<report directory>" /Z<zoom> [/M]
//   print manager  <file> <code-page letter> <width> /WIN
//   report data    /N<table> /C"<caption>" /K"<template>" /Z<zoom> [/M]
//                  /1".." .. /15".." [/I"<index>"]
// A listing is windows-1250 text with a page per form feed, printed on
// landscape sheets when wider than 80 characters. Report data are the rows
// of the table in the SQLite file "<table>.DB" (or "<table>"), its data
// columns only, under the heading values /1 to /15; the report template is
// the report library's and is not read.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <string>
#include <vector>

class QPainter;
class QPagedPaintDevice;
class QPrinter;
class QPrintPreviewDialog;
class QRectF;

namespace qir {

struct tPrintRequest {
  enum class tKind { Listing, ReportRows };
  tKind Kind = tKind::Listing;
  bool FromManager = false;
  std::string File;  // native path (UTF-8)
  int Width = 78;
  int PortraitLines = 0;
  int LandscapeLines = 0;
  QString Caption;
  QString Template;  // /K
  int Zoom = 100;    // percent
  bool Maximized = false;
  std::array<QString, 15> Headings;
  // Lines heading report rows in place of the values /1 to /15 (a report
  // run inside the program that names its own parameters).
  QStringList HeadingLines;
  QString Index;  // "INDEX_PRIM", "INDEX_01" .. : the rows in that order
};

// The arguments as the program got them (UTF-8, without the program name);
// false with the reason when they are neither shape.
bool ParsePrintArguments(const std::vector<std::string>& args, tPrintRequest& request, QString& reason);

// What goes on paper: sheets of lines of fixed-pitch text.
struct tPrintDocument {
  QString Title;
  bool Landscape = false;
  int Columns = 80;        // characters a line must have room for
  int LinesPerSheet = 66;  // lines a sheet must have room for
  std::vector<QStringList> Sheets;
};

// Lines per sheet when the listing gives none.
inline constexpr int kDefaultPortraitLines = 66;
inline constexpr int kDefaultLandscapeLines = 46;

// The listing's pages on sheets: a page longer than a sheet goes on over
// the next ones. False with the reason when the file cannot be read.
bool LoadListing(const tPrintRequest& request, tPrintDocument& document, QString& reason);
// The same from listing bytes (windows-1250).
tPrintDocument LayoutListing(const tPrintRequest& request, const std::string& bytes);
// The rows of the report table under their heading.
bool LoadReportRows(const tPrintRequest& request, tPrintDocument& document, QString& reason);

// One sheet into the rectangle (device units) of a painter.
void PaintSheet(QPainter& painter, const QRectF& area, const tPrintDocument& document, int sheet);
// Every sheet on a paged device (a printer, a PDF writer).
bool PrintSheets(QPagedPaintDevice& device, const tPrintDocument& document);
bool WritePdf(const tPrintDocument& document, const QString& file);

// The preview window of the document on the printer (both must outlive
// it), with a button that writes PDF, at the request's zoom, maximised
// with /M.
std::unique_ptr<QPrintPreviewDialog> MakePrintPreview(const tPrintRequest& request, const tPrintDocument& document,
                                                      QPrinter& printer);

// Erases what the program was handed: the listing file, or the table's file
// with its journal and its index and memo files.
void EraseHandedFiles(const tPrintRequest& request);

// The whole program: the preview (maximised with /M, at the zoom of /Z),
// then the handed files erased. Returns the exit code.
int RunPrintProgram(const std::vector<std::string>& args);

}  // namespace qir
