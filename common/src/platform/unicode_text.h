// UTF-8 <-> UTF-16 for the settings store, which keeps texts as UTF-8 and
// hands them out as UTF-16. Both directions refuse malformed input (a lone
// surrogate, an overlong or truncated sequence) rather than guess.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kel::platform::detail {

bool isValidUtf8(std::string_view text);
std::optional<std::u16string> utf8ToUtf16(std::string_view text);
std::optional<std::string> utf16ToUtf8(std::u16string_view text);

} // namespace kel::platform::detail
