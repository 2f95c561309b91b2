// The offscreen application of a benchmark that makes windows: made on the
// first call, kept for the whole run.
#pragma once

#include <QApplication>
#include <string>

namespace qir::bench {

inline QApplication& OffscreenApp(const char* programName) {
  static std::string name = programName;
  static int argc = 1;
  static char* argv[] = {name.data(), nullptr};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *app;
}

}  // namespace qir::bench
