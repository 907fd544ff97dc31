/*
 * Fills printf-style arguments through kel_common's TAnsiString and returns the result decoded as
 * UTF-8.
 */
#include "text_format.h"

#include <kel_common/strings_ansi.h>

#include <cstdarg>

namespace desk {

QString formatText(const char *format, ...) {
  TAnsiString text;
  va_list args;
  va_start(args, format);
  text.VSprintf(format, args);
  va_end(args);
  return QString::fromUtf8(text.GetBuffer());
}

} // namespace desk
