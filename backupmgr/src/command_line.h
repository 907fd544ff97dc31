// The command line of the backup manager. Keywords compare exactly; each
// takes the next parameter as its value, and every parameter is examined,
// values included:
//   "import" <package path>   import mode with that package
//   "winid" <number>          the desk to tell after a successful import
//   "msgid" <number>, "exc" <number>   the number to tell it
// Without "import" the program exports. A value that is no number reads as 0.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace savrix {

struct CommandLine {
  bool importMode = false;
  QString packagePath;
  std::int64_t windowId = 0;
  std::uint32_t messageId = 0;
};

// arguments without the program name.
CommandLine parseCommandLine(const QStringList &arguments);

} // namespace savrix
