// What the tests of orlix_db share: the log file of the test process, the
// test contacts component registered as the application "contacts", and
// small helpers for application entries in the private settings store.
#pragma once

#include <cstdint>
#include <string>

namespace orlix_test {

// Path of the log file every test of the process writes into.
const std::string &logFilePath();

// Everything the log file gained since the object was made.
class LogTail {
public:
  LogTail();
  std::string text() const;
  bool contains(const std::string &fragment) const;

private:
  std::size_t start_;
};

// Path of the in-memory contacts component module.
std::string testContactsModule();

// Writes an application entry: appid (REG_DWORD), appname, version, dllpath.
void registerApplication(const std::string &keyRoot, const std::string &identifier,
                         const std::string &dllpath, uint32_t appid = 9);

} // namespace orlix_test
