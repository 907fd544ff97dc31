// Small types shared by the string classes and the text functions of kel_common.
#pragma once

#include <cstdint>

// Tag of the constructors that make an empty string with a preset buffer size.
struct capacitytag {};

// Second argument of Compare: 0 compares exactly, any other value ignores the
// case of the letters.
typedef int TCaseSensitivity;
enum : int { CaseSensitive = 0, CaseInsensitive = 1 };

#ifndef KEL_GUID_DEFINED
#define KEL_GUID_DEFINED
// A 16-byte globally unique identifier in its storage layout: the first three
// groups little-endian, as stored in the databases' 16-byte blobs.
struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
#endif

namespace kel {
// A character set named by its IANA MIB enum number. Other numbers than these
// three may be passed; conversions then fall back to UTF-8.
enum TMIBCharSet : int32_t {
  mibSystemCodePage = 1, // the process's code page ("ANSI")
  mibUTF8 = 106,
  mibGB2312 = 2025,
};
} // namespace kel
