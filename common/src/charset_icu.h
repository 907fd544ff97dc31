// Private: ICU conversions into growable standard strings. Each call opens its
// own converters and closes them before returning, so threads share nothing.
// Invalid input bytes become the target's substitution character.
#pragma once

#include <string>

namespace kel_charset {

enum class Outcome { converted, failed, cannotOpen };

// The converter of the process's code page ("ANSI").
const char *systemCodePage();

Outcome toUnicode(const char *sourceName, const char *in, int inLength, std::u16string &out);
Outcome fromUnicode(const char *targetName, const char16_t *in, int inLength, std::string &out);
Outcome anyToAny(const char *targetName, const char *sourceName, const char *in, int inLength,
                 std::string &out);

} // namespace kel_charset
