/*
 * Gives the real programs, dialogs and writers behind the interfaces of the header, each reached
 * through an accessor that returns an installed replacement when one is set and otherwise a
 * function-local static real one. The file opener runs the desktop opener program, waits for it up
 * to five seconds while pumping messages, and treats a zero exit as a file that some program took.
 * When no program takes a file, the file is dropped from the set of run files, so it outlives the
 * run, and the user is told where it stays. The run-file set holds native paths under one mutex
 * and erases them when its static instance is destroyed at exit or when asked.
 */
#include "reports/OutsidePrograms.h"

#include <xlsxwriter.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <mutex>
#include <cstdio>
#include <set>
#include <utility>

#include "base/Cp1250.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "records/Paths.h"
#include "shell/SuiteModules.h"
#include "ui/ModalRun.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {
namespace {

class tRealProgramStarter final : public tProgramStarter {
 public:
  bool RunModule(std::string_view program, const std::vector<std::string>& arguments) override {
    // Delegates to the suite's free RunModule, which shows its own failure.
    return ::qir::RunModule(program, arguments);
  }
  bool OpenWith(std::string_view program, std::string_view file) override {
    // A bare name is looked up on the search path, as the desktop would.
    if (QProcess::startDetached(QString::fromStdString(NativePath(TrimView(program))),
                                {QString::fromStdString(NativePath(file))}))
      return true;
    // The failure is shown here before false is returned, as the interface requires.
    ShowErrorMessage("Program ["_w + Str(TrimView(program)) + "] nelze spustit."_w);
    return false;
  }
};

// The desktop opens a file through its opener program (xdg-open on Linux,
// which QDesktopServices would start and forget). Run here, its exit status
// tells whether some program took the file; a file that none took stays
// where it was written and the user is told where that is.
std::string gDesktopOpener = "xdg-open";
// Longest wait for the opener in milliseconds; after it, OpenFile returns true and a later failing
// exit is still reported from the finished signal.
constexpr int kOpenerWaitMs = 5000;

void RunFileStays(std::string_view file);

// The file is dropped from the run files first, so the file the message points to is not erased at
// the end of the run.
void ReportNotOpened(std::string_view file, bool openerMissing) {
  RunFileStays(file);
  ShowErrorWithCaption(
      openerMissing
          ? "Soubor byl zapsán, ale nelze jej otevřít: chybí program "_w + Str(gDesktopOpener) +
                ", kterým systém otevírá soubory. Soubor zůstává uložen zde:"_w
          : Str("Soubor byl zapsán, ale nelze jej otevřít: pro tento druh souboru není nastaven program, "
                "který jej zobrazí. Soubor zůstává uložen zde:"_w),
      file);
}

class tRealFileOpener final : public tFileOpener {
 public:
  bool OpenFile(std::string_view file) override {
    // A bare name is resolved on the search path; an empty result means the opener itself is
    // missing.
    const QString opener = QStandardPaths::findExecutable(QString::fromStdString(gDesktopOpener));
    if (opener.isEmpty()) {
      ReportNotOpened(file, true);
      return false;
    }
    // Lives until the opener ends, which may be after this returns.
    auto* run = new QProcess(QCoreApplication::instance());
    run->setProgram(opener);
    run->setArguments({QString::fromStdString(NativePath(file))});
    // The opener's output is discarded so it does not mix into this program's streams.
    run->setStandardOutputFile(QProcess::nullDevice());
    run->setStandardErrorFile(QProcess::nullDevice());
    // Frees the process object whenever it finishes, in either branch below; the application
    // parent frees it at shutdown otherwise.
    QObject::connect(run, &QProcess::finished, run, &QObject::deleteLater);
    run->start();
    // A process that never started emits no finished signal, so it is deleted here directly.
    if (!run->waitForStarted()) {
      delete run;
      ReportNotOpened(file, true);
      return false;
    }
    QElapsedTimer waited;
    waited.start();
    // Waits in 50 ms slices and processes messages between them, so the interface stays live; 5000
    // ms allows about 100 slices.
    while (run->state() != QProcess::NotRunning && waited.elapsed() < kOpenerWaitMs) {
      run->waitForFinished(50);
      ProcessMessages();
    }
    if (run->state() == QProcess::NotRunning) {
      // A normal exit with code 0 means some program took the file.
      if (run->exitStatus() == QProcess::NormalExit && run->exitCode() == 0) return true;
      ReportNotOpened(file, false);
      return false;
    }
    // Still running: the opener runs the file's program in its own place,
    // or reports later that it found none.
    const Str name(file);
    QObject::connect(run, &QProcess::finished, run, [name](int code, QProcess::ExitStatus status) {
      if (status != QProcess::NormalExit || code != 0) ReportNotOpened(name.view(), false);
    });
    return true;
  }
};

// "Soubory HTML|*.htm" in Qt's form "Soubory HTML (*.htm)".
QString QtFilter(std::string_view filter) {
  // "Soubory HTML|*.htm" has the bar at 12, giving "Soubory HTML" and "*.htm"; without a bar the
  // text is returned as it stands.
  const std::size_t bar = filter.find('|');
  if (bar == std::string_view::npos) return QStr(filter);
  return QStr(filter.substr(0, bar)) + " (" + QStr(filter.substr(bar + 1)) + ")";
}

class tRealSaveDialog final : public tSaveDialog {
 public:
  bool Ask(const tSaveRequest& request, Str& chosen) override {
    // The dialog is shown again after a refused choice; only a cancel or an accepted, convertible
    // name leaves the loop.
    for (;;) {
      QFileDialog dialog(nullptr, QStr(request.Title));
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setFileMode(QFileDialog::AnyFile);
      // Overwriting is asked by the export itself, with its own answers.
      dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
      dialog.setOption(QFileDialog::DontUseNativeDialog, true);
      dialog.setSizeGripEnabled(true);
      if (!request.Directory.empty()) dialog.setDirectory(QString::fromStdString(NativePath(request.Directory)));
      if (!request.Filter.empty()) dialog.setNameFilter(QtFilter(request.Filter));
      if (!request.DefaultExt.empty()) dialog.setDefaultSuffix(QStr(request.DefaultExt));
      if (!request.FileName.empty()) dialog.selectFile(QStr(TrimView(request.FileName)));
      if (RunModal(dialog) != mrOk) return false;
      const QStringList files = dialog.selectedFiles();
      if (files.isEmpty()) return false;
      const QFileInfo info(files.front());
      // Only an existing read-only file is refused here; a new name passes without checking its
      // directory.
      if (info.exists() && !info.isWritable()) {
        ShowErrorMessage("Soubor ["_w + Str(TextOf(files.front())) + "] je jen pro čtení."_w);
        continue;
      }
      if (!PathText(files.front().toStdString(), chosen)) continue;  // it has shown why
      return true;
    }
  }
};

class tRealSheetWriter final : public tSheetWriter {
 public:
  bool WriteSheet(std::string_view file, const std::vector<std::string>& rows) override {
    const std::string native = NativePath(file);
    // The library returns null when the workbook cannot be created, and nothing is written then.
    lxw_workbook* book = workbook_new(native.c_str());
    if (!book) return Fail(file, native);
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    // A fixed-pitch font keeps the columns of the listing under each other.
    lxw_format* fixed = workbook_add_format(book);
    format_set_font_name(fixed, "Courier New");
    format_set_font_size(fixed, 10);
    std::size_t widest = 0;
    // Without a sheet the loop is skipped, but the book is still closed below to free it.
    bool ok = sheet != nullptr;
    for (std::size_t r = 0; ok && r < rows.size(); ++r) {
      // Empty rows leave blank cells, so list index r stays sheet row r.
      if (rows[r].empty()) continue;
      // The width counts UTF-8 bytes, so accented letters widen the column somewhat.
      widest = std::max(widest, rows[r].size());
      ok = worksheet_write_string(sheet, static_cast<lxw_row_t>(r), 0, rows[r].c_str(), fixed) == LXW_NO_ERROR;
    }
    // Column A gets the widest row as its width, capped at 255, and the fixed font for the whole
    // column; a widest row of 300 gives 255.
    if (ok) worksheet_set_column(sheet, 0, 0, static_cast<double>(std::min<std::size_t>(widest, 255)), fixed);
    // Closing writes the file and frees the book; it runs even after a failed write so the memory
    // is freed.
    const bool closed = workbook_close(book) == LXW_NO_ERROR;
    if (ok && closed) return true;
    return Fail(file, native);
  }

  bool WriteCells(std::string_view file, const std::vector<std::vector<tSheetCell>>& rows) override {
    const std::string native = NativePath(file);
    lxw_workbook* book = workbook_new(native.c_str());
    if (!book) return Fail(file, native);
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    bool ok = sheet != nullptr;
    for (std::size_t r = 0; ok && r < rows.size(); ++r) {
      for (std::size_t c = 0; ok && c < rows[r].size(); ++c) {
        const tSheetCell& cell = rows[r][c];
        const auto row = static_cast<lxw_row_t>(r);
        const auto col = static_cast<lxw_col_t>(c);
        // Only the first row is bold, as a heading.
        lxw_format* format = r == 0 ? bold : nullptr;
        // Numbers are written as numbers; an empty text leaves the cell blank.
        if (cell.IsNumber)
          ok = worksheet_write_number(sheet, row, col, cell.Number, format) == LXW_NO_ERROR;
        else if (!cell.Text.empty())
          ok = worksheet_write_string(sheet, row, col, cell.Text.c_str(), format) == LXW_NO_ERROR;
      }
    }
    const bool closed = workbook_close(book) == LXW_NO_ERROR;
    if (ok && closed) return true;
    return Fail(file, native);
  }

 private:
  // Removes whatever was written at the native path so no file stays behind, then shows the
  // message.
  static bool Fail(std::string_view file, const std::string& native) {
    std::remove(native.c_str());
    ShowErrorMessage("Chyba při zápisu souboru tabulkového procesoru ["_w + Str(file) + "]. Funkci nelze provést."_w);
    return false;
  }
};

// Holds an installed replacement it does not own; Get falls back to the real one and Set returns
// the previous pointer, nullptr meaning the real one.
template <class T>
struct tSlot {
  T* installed = nullptr;
  T& Get(T& real) { return installed ? *installed : real; }
  T* Set(T* next) { return std::exchange(installed, next); }
};

tSlot<tProgramStarter> gStarter;
tSlot<tFileOpener> gOpener;
tSlot<tSaveDialog> gSaveDialog;
tSlot<tSheetWriter> gSheetWriter;

// The files opened in other programs; erased when the program ends.
class tRunFiles {
 public:
  // Runs at static destruction, which erases the kept files when the program ends.
  ~tRunFiles() { EraseAll(); }
  // Native names, so that erasing at the very end needs nothing else.
  void Add(std::string_view file) {
    std::lock_guard lock(mutex_);
    // A set, so a file kept twice is erased once.
    files_.insert(NativePath(file));
  }
  void Remove(std::string_view file) {
    std::lock_guard lock(mutex_);
    files_.erase(NativePath(file));
  }
  void EraseAll() {
    std::lock_guard lock(mutex_);
    // Failures to remove are ignored; the set is emptied in every case.
    for (const std::string& f : files_) std::remove(f.c_str());
    files_.clear();
  }

 private:
  std::mutex mutex_;
  std::set<std::string> files_;
};

// Built on first use and destroyed at exit, which erases the files still held.
tRunFiles& RunFiles() {
  static tRunFiles files;
  return files;
}

// Taking the file out of the set is what lets it survive the end of the run.
void RunFileStays(std::string_view file) { RunFiles().Remove(file); }

}  // namespace

// The real starter is used until SetProgramStarter installs another; the same pattern holds for
// the other three accessors.
tProgramStarter& ProgramStarter() {
  static tRealProgramStarter real;
  return gStarter.Get(real);
}
tProgramStarter* SetProgramStarter(tProgramStarter* starter) { return gStarter.Set(starter); }

tFileOpener& FileOpener() {
  static tRealFileOpener real;
  return gOpener.Get(real);
}
tFileOpener* SetFileOpener(tFileOpener* opener) { return gOpener.Set(opener); }

tSaveDialog& SaveDialog() {
  static tRealSaveDialog real;
  return gSaveDialog.Get(real);
}
tSaveDialog* SetSaveDialog(tSaveDialog* dialog) { return gSaveDialog.Set(dialog); }

tSheetWriter& SheetWriter() {
  static tRealSheetWriter real;
  return gSheetWriter.Get(real);
}
tSheetWriter* SetSheetWriter(tSheetWriter* writer) { return gSheetWriter.Set(writer); }

void KeepUntilRunEnd(std::string_view file) { RunFiles().Add(file); }

// Takes effect on the next OpenFile, which looks the name up again on each call.
std::string SetDesktopOpener(std::string program) { return std::exchange(gDesktopOpener, std::move(program)); }
void EraseFilesKeptForRun() { RunFiles().EraseAll(); }

}  // namespace qir
