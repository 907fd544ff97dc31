/*
 * Makes uniquely named temporary folders and removes them with their contents on destruction, and
 * reads or writes whole files.
 */
#include "kel_test/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace kel_test {

TempDir::TempDir(const std::string &prefix) : owner_(getpid()) {
  const char *base = std::getenv("TMPDIR");
  // Falls back to /tmp when TMPDIR is unset or empty; mkdtemp fills in the six X characters.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // Throws rather than leaving an object with no folder.
  if (!mkdtemp(buffer.data()))
    throw std::runtime_error("mkdtemp failed for " + pattern);
  path_ = buffer.data();
}

TempDir::~TempDir() {
  // Only the creating process removes the folder, so a forked child leaves it alone.
  if (getpid() != owner_) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::file(const std::string &name) const { return path_ + "/" + name; }

std::string readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool writeFile(const std::string &path, const std::string &content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  return static_cast<bool>(out);
}

} // namespace kel_test
