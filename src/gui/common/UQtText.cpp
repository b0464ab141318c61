/*
 * Converts between Windows-1252 byte strings and QString, going through UTF-8 both ways.
 */
#include "gui/common/UQtText.h"

#include "text/UCodePage.h"

namespace zr {

QString ToQString(std::string_view cp1252) { return QString::fromStdString(Cp1252ToUtf8(cp1252)); }

std::string FromQString(const QString& text) { return Utf8ToCp1252(text.toStdString()); }

}  // namespace zr
