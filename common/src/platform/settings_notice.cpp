/*
 * Records store repairs as tab-separated lines in an append-only notice file and reads them back.
 * appendSettingsNotice writes one line per repair; takeSettingsNotices parses every line it can,
 * drops the rest and deletes the file.
 */
#include "platform/settings_notice.h"

#include "platform/file_descriptor.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace kel::platform::detail {
namespace {

std::string flattened(std::string text) {
  for (char &c : text)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return text;
}

bool toNumber(std::string_view text, std::uint32_t &number) {
  const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // Rejects empty text, trailing characters and values beyond 32 bits, e.g. "12x" or "4294967296".
  return !text.empty() && error == std::errc() && stop == text.data() + text.size();
}

std::vector<std::string> splitTabs(const std::string &line) {
  std::vector<std::string> fields;
  std::stringstream stream(line);
  for (std::string field; std::getline(stream, field, '\t');)
    fields.push_back(field);
  // getline yields no field after a final tab, so one is added: "a\t" gives "a" and an empty
  // field.
  if (!line.empty() && line.back() == '\t') fields.emplace_back();
  return fields;
}

} // namespace

bool appendSettingsNotice(const std::string &noticePath, const SettingsRepair &repair) {
  const std::string line = std::to_string(static_cast<std::uint32_t>(repair.kind)) + '\t' +
                           std::to_string(repair.line) + '\t' +
                           std::to_string(repair.skippedRecords) + '\t' +
                           flattened(repair.keptCopy) + '\t' + flattened(repair.reason) + '\n';
  FileDescriptor file(
      ::open(noticePath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!file.valid()) return false;
  // One write on an O_APPEND descriptor; a short write counts as failure.
  return ::write(file.get(), line.data(), line.size()) == static_cast<ssize_t>(line.size());
}

std::vector<SettingsRepair> takeSettingsNotices(const std::string &noticePath) {
  std::vector<SettingsRepair> repairs;
  std::ifstream file(noticePath);
  for (std::string line; std::getline(file, line);) {
    const std::vector<std::string> fields = splitTabs(line);
    std::uint32_t kind = 0, where = 0, skipped = 0;
    // Only lines of five fields, with numbers in the first three and a kind from 1 to 3, are
    // taken.
    if (fields.size() != 5 || !toNumber(fields[0], kind) || kind < 1 || kind > 3 ||
        !toNumber(fields[1], where) || !toNumber(fields[2], skipped))
      continue;
    repairs.push_back({static_cast<SettingsRepair::Kind>(kind), fields[3], static_cast<int>(where),
                       fields[4], static_cast<int>(skipped)});
  }
  ::unlink(noticePath.c_str());
  return repairs;
}

} // namespace kel::platform::detail
