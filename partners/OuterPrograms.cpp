/*
 * Starts other programs through one replaceable starter function. OpenInBrowser and
 * OpenWithDesktop turn their windows-1250 texts into UTF-8 and call that function. By default it
 * either hands a single target to the desktop's opener or starts a named program detached with an
 * argument list. SetOuterProgramStarter swaps the function kept in Starter(), so every later call
 * goes through the replacement.
 */
#include "partners/OuterPrograms.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

#include "base/Cp1250.h"
#include "base/Text.h"

namespace qir {
namespace {

// An empty program uses only the first argument: text containing "://" is opened as a URL and
// anything else as a local file path, so "C:/x.pdf" becomes a file URL. An empty program with no
// arguments gives false.
bool StartForReal(const std::string& program, const std::vector<std::string>& arguments) {
  if (program.empty()) {
    if (arguments.empty()) return false;
    const QString target = QString::fromStdString(arguments.front());
    const QUrl url = target.contains(QStringLiteral("://")) ? QUrl(target) : QUrl::fromLocalFile(target);
    return QDesktopServices::openUrl(url);
  }
  QStringList args;
  for (const std::string& a : arguments) args << QString::fromStdString(a);
  return QProcess::startDetached(QString::fromStdString(program), args);
}

// A function-local static, so the starter exists on first use and an assignment through the
// returned reference replaces it for every caller.
tOuterProgramStarter& Starter() {
  static tOuterProgramStarter starter = StartForReal;
  return starter;
}

}  // namespace

void SetOuterProgramStarter(tOuterProgramStarter starter) {
  Starter() = starter ? std::move(starter) : tOuterProgramStarter(StartForReal);
}

bool OpenInBrowser(std::string_view browser, std::string_view address) {
  const Str name = TrimStr(browser);
  const Str upper = UpperStr(name);
  // The name is compared trimmed and upper-cased, so " iexplore.exe " also goes to the desktop's
  // opener.
  if (name.empty() || upper == "IEXPLORE" || upper == "IEXPLORE.EXE") return OpenWithDesktop(address);
  return Starter()(ToUtf8(name), {ToUtf8(address)});
}

bool OpenWithDesktop(std::string_view target) { return Starter()(std::string(), {ToUtf8(target)}); }

}  // namespace qir
