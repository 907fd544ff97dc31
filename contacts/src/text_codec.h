// The data file's encodings of binary fields: pictures as base64, person
// GUIDs as 32 upper-case hexadecimal digits.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orlix_contacts {

std::string toBase64(const unsigned char *bytes, std::size_t size);
// The bytes of a base64 text (padding optional, no other characters); nothing
// when the text is not base64 or would decode to more than maxBytes.
std::optional<std::string> fromBase64(std::string_view text, std::size_t maxBytes);

std::string guidText(const unsigned char *guid);
// 16 bytes from exactly 32 hexadecimal digits (either case); false otherwise.
bool readGuidText(std::string_view text, unsigned char *guid);

} // namespace orlix_contacts
