#include "ui/QtText.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace qir {
namespace {

// The file dialog in which a statement file is chosen uses Qt's own texts.
TEST(QtCzechTranslations, QtsOwnWindowsSpeakCzech) {
  ASSERT_TRUE(InstallQtCzechTranslations());
  EXPECT_TRUE(InstallQtCzechTranslations()) << "a second call keeps the one translator";
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:").toStdString(), "Název &souboru:");
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), "Zrušit");
}

}  // namespace
}  // namespace qir
