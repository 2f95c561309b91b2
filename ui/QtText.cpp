#include "ui/QtText.h"

#include "base/Cp1250.h"

namespace qir {

QString QStr(std::string_view cp1250) { return QString::fromStdString(ToUtf8(cp1250)); }

std::string TextOf(const QString& text) { return FromUtf8(text.toStdString()); }

Str StrOf(const QString& text) { return Str(TextOf(text)); }

}  // namespace qir
