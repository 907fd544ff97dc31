// Set-up shared by every fuzz target: each run of a target gets private
// settings, data, runtime and temporary folders, as the test runs do, so that
// no input ever reaches the user's own files.
#include "fuzz_check.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace kel_fuzz {
namespace {

// Empty until enterSandbox succeeds; removeSandbox removes nothing while it is empty.
std::string &sandboxRoot() {
  static std::string root;
  return root;
}

// Empty until enterSandbox runs, so scratchFolder gives an empty text before LLVMFuzzerInitialize.
std::string &scratch() {
  static std::string folder;
  return folder;
}

void removeSandbox() {
  std::error_code ignored;
  if (!sandboxRoot().empty()) std::filesystem::remove_all(sandboxRoot(), ignored);
}

void enterSandbox() {
  const char *base = std::getenv("TMPDIR");
  // TMPDIR is used only when it is an absolute path; otherwise the sandbox goes under /tmp.
  std::string pattern = std::string(base && *base == '/' ? base : "/tmp") + "/kel-fuzz-XXXXXX";
  // mkdtemp replaces the XXXXXX in place, so pattern then names the created folder; without a
  // sandbox no input may run, hence the abort.
  if (!::mkdtemp(pattern.data())) {
    std::perror("kel-fuzz: no sandbox folder");
    std::abort();
  }
  sandboxRoot() = pattern;
  for (const char *name : {"config", "data", "tmp", "runtime", "scratch"})
    std::filesystem::create_directories(pattern + "/" + name);
  ::setenv("XDG_CONFIG_HOME", (pattern + "/config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (pattern + "/data").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", (pattern + "/runtime").c_str(), 1);
  ::setenv("HOME", pattern.c_str(), 1);
  ::setenv("TMPDIR", (pattern + "/tmp").c_str(), 1);
  scratch() = pattern + "/scratch";
  // Removes the whole tree at normal exit only; an abort from contractBroken leaves it behind.
  std::atexit(removeSandbox);
}

// Length of the UTF-8 sequence that lead starts and the smallest value it may
// encode; 0 for a byte that cannot start one.
int sequenceLength(unsigned char lead, char32_t &smallest) {
  // The comma expression sets smallest, then returns the length.
  if (lead < 0x80) return smallest = 0, 1;
  // 0xC0 and 0xC1 are left out because they could only encode values below 0x80.
  if (lead >= 0xC2 && lead <= 0xDF) return smallest = 0x80, 2;
  if (lead >= 0xE0 && lead <= 0xEF) return smallest = 0x800, 3;
  if (lead >= 0xF0 && lead <= 0xF4) return smallest = 0x10000, 4;
  return 0;
}

} // namespace

void contractBroken(const char *condition, const char *file, int line) {
  std::fprintf(stderr, "contract broken: %s (%s:%d)\n", condition, file, line);
  std::fflush(stderr);
  std::abort();
}

const char *scratchFolder() {
  return scratch().c_str();
}

bool isWellFormedUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    char32_t smallest = 0;
    const int length = sequenceLength(static_cast<unsigned char>(text[i]), smallest);
    if (length == 0 || i + length > text.size()) return false;
    // The mask keeps the lead byte's payload bits: length 2 gives 0x1F, 3 gives 0x0F, 4 gives
    // 0x07.
    char32_t value = length == 1 ? static_cast<unsigned char>(text[i])
                                 : static_cast<unsigned char>(text[i]) & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      value = value << 6 | (next & 0x3F);
    }
    // Example: E0 80 80 decodes to 0, below the smallest 0x800, so this overlong form is rejected.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

bool isWellFormedUtf16(std::u16string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      // A high surrogate needs a low one next; ++i then steps over that low unit.
      if (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
      ++i;
    }
  }
  return true;
}

} // namespace kel_fuzz

// Runs once before any input, both under the fuzzer and from the seed runner's main.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  kel_fuzz::enterSandbox();
  return 0;
}
