// Shows the main window and lets its first paint run to its end: ready, or
// closed. It waits however long the start-up takes on a loaded machine.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "shell/BANKA.h"

namespace qir::test {

inline void OpenMainWindow(TBanka_Form& form) {
  form.show();
  const bool ended = QTest::qWaitFor(
      [&] {
        return FirstPaintDone && (form.StartupDone || !form.isVisible()) &&
               (!form.StartupDone || form.ParameterVaultOpen || !form.isVisible());
      },
      60'000);
  EXPECT_TRUE(ended) << "the first paint never ended";
  QApplication::processEvents();
}

}  // namespace qir::test
