// Filling the desk's message texts. Every text with printf conversions goes
// through kel_common's formatter, so that a value containing "%1" or "%s" (a
// book or member name) is copied as it is and never read as a placeholder.
// The format and the text arguments are UTF-8; pass a QString as
// DESK_UTF8(text).
#pragma once

#include <QString>

namespace desk {

// The format filled with the arguments by the printf rules.
QString formatText(const char *format, ...) __attribute__((format(printf, 1, 2)));

} // namespace desk

// A QString as a UTF-8 argument, valid until the end of the full expression.
#define DESK_UTF8(qstring) (QString(qstring).toUtf8().constData())
