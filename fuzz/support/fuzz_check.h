// Contract checks of the fuzz targets: a broken contract aborts, which the
// fuzzer reports as a finding with the input that caused it, and which fails
// the seed test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kel_fuzz {

[[noreturn]] void contractBroken(const char *condition, const char *file, int line);

// The folder below the sandbox that a target may fill and empty at will.
const char *scratchFolder();

// Well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isWellFormedUtf8(std::string_view text);
// Well-formed UTF-16: every surrogate in a pair.
bool isWellFormedUtf16(std::u16string_view text);

} // namespace kel_fuzz

#define FUZZ_CHECK(condition)                                                                      \
  ((condition) ? (void)0 : kel_fuzz::contractBroken(#condition, __FILE__, __LINE__))

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
