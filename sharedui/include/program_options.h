// "--help" and "--version" as a program's first argument: the answer goes to
// standard output and the program ends before it opens its log, takes its
// instance lock or needs a display.
#pragma once

#include <cstdio>
#include <cstring>
#include <optional>

namespace desk {

// Prints the help text or "<program> <version>" when the first argument asks
// for one and gives the exit code; nothing when it asks for neither.
inline std::optional<int> answerInformationOption(int argc, char **argv, const char *help,
                                                  const char *program, const char *version) {
  if (argc < 2) return std::nullopt;
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    std::fputs(help, stdout);
    return 0;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s %s\n", program, version);
    return 0;
  }
  return std::nullopt;
}

} // namespace desk
