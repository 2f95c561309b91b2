// Texts at the window edge: windows-1250 bytes to QString and back, through
// the one converter of base/Cp1250.h.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "base/Str.h"

namespace qir {

QString QStr(std::string_view cp1250);
// The windows-1250 text of a QString; characters outside the code page become "?".
std::string TextOf(const QString& text);
// The same, cut to 255 bytes.
Str StrOf(const QString& text);

// Qt's own windows (the file dialog, standard buttons) speak Czech like the
// rest of the program; false when Qt's Czech translations are not installed.
bool InstallQtCzechTranslations();

}  // namespace qir
