// Helpers for tests that read the real log file back.
#pragma once

#include "kel_common/log.h"
#include "kel_test/temp_dir.h"

#include <regex>
#include <string>
#include <vector>

namespace kel_test {

// One line of a log file, split into its header fields and its message.
struct LogLine {
  bool hasHeader = false;
  char level = 0;
  std::string tag;
  long processId = 0;
  long threadId = 0;
  std::string message; // after the header, indentation included, line end excluded
  bool endsWithCrLf = false;
  std::string raw;
};

inline std::vector<LogLine> readLogLines(const std::string &path) {
  static const std::regex header(
      R"(^\[([IWE])-(.*)\((\d+)-(\d+)\) \d{4}-\d{1,2}-\d{1,2} \d{2}:\d{2}:\d{2}\]:)");
  std::vector<LogLine> lines;
  const std::string content = readFile(path);
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    LogLine line;
    line.raw = content.substr(start, end - start);
    std::string text = line.raw;
    if (!text.empty() && text.back() == '\r') {
      line.endsWithCrLf = true;
      text.pop_back();
    }
    std::smatch match;
    if (std::regex_search(text, match, header)) {
      line.hasHeader = true;
      line.level = match[1].str()[0];
      line.tag = match[2];
      line.processId = std::stol(match[3]);
      line.threadId = std::stol(match[4]);
      line.message = match.suffix();
    } else {
      line.message = text;
    }
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// Messages of the lines (header removed).
inline std::vector<std::string> logMessages(const std::string &path) {
  std::vector<std::string> messages;
  for (const LogLine &line : readLogLines(path))
    messages.push_back(line.message);
  return messages;
}

// Opens the log on a file and ends that use of it again on destruction.
class ScopedLog {
public:
  explicit ScopedLog(const std::string &path, int threshold = 0, const char *tag = "tst")
      : path_(path) {
    KEL_Log_QuickInit(tag, path.c_str(), threshold, 1, 0);
  }
  ~ScopedLog() {
    KEL_Log_SetEnable(1);
    KEL_Log_Close_all();
  }
  ScopedLog(const ScopedLog &) = delete;
  ScopedLog &operator=(const ScopedLog &) = delete;

  const std::string &path() const { return path_; }
  std::vector<std::string> messages() const { return logMessages(path_); }

private:
  std::string path_;
};

} // namespace kel_test
