/*
 * Reads the arguments as keyword and value pairs, moving one place at a time, so every argument,
 * values included, is also tried as a keyword. A later keyword overrides an earlier one.
 */
#include "command_line.h"

#include "kel_common/log.h"

namespace savrix {

CommandLine parseCommandLine(const QStringList &arguments) {
  CommandLine line;
  // A keyword in last place has no value and is ignored.
  for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
    const QString &keyword = arguments[i];
    const QString &value = arguments[i + 1];
    if (keyword == QLatin1String("import")) {
      line.importMode = true;
      line.packagePath = value;
    } else if (keyword == QLatin1String("winid")) {
      line.windowId = value.toLongLong();
      KEL_Log_Info("winid=%lld", static_cast<long long>(line.windowId));
    } else if (keyword == QLatin1String("msgid") || keyword == QLatin1String("exc")) {
      line.messageId = value.toUInt();
      KEL_Log_Info("msgid=%u", line.messageId);
    }
  }
  return line;
}

} // namespace savrix
