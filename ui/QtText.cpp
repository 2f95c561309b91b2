/*
 * Converts between windows-1250 byte texts and QString by way of UTF-8, and loads Qt's Czech
 * qtbase translation into a translator that lives in a static for the whole program.
 */
#include "ui/QtText.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "base/Cp1250.h"

namespace qir {

QString QStr(std::string_view cp1250) { return QString::fromStdString(ToUtf8(cp1250)); }

std::string TextOf(const QString& text) { return FromUtf8(text.toStdString()); }

Str StrOf(const QString& text) { return Str(TextOf(text)); }

bool InstallQtCzechTranslations() {
  static QTranslator translator;
  // Initialised only on the first call, so later calls return the first result without loading
  // again.
  static const bool loaded =
      translator.load(QLocale(QLocale::Czech, QLocale::CzechRepublic), QStringLiteral("qtbase"),
                      QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
      QCoreApplication::installTranslator(&translator);
  return loaded;
}

}  // namespace qir
