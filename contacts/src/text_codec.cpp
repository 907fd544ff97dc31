/*
 * Converts the data file's binary fields to and from text: pictures as padded base64 and 16-byte
 * person GUIDs as 32 upper-case hex digits. Each decoder is the inverse of the encoder beside it.
 * The decoders refuse malformed text instead of guessing: fromBase64 also stops at a byte limit,
 * and readGuidText needs the exact length.
 */
#include "text_codec.h"

namespace orlix_contacts {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

} // namespace

std::string toBase64(const unsigned char *bytes, std::size_t size) {
  std::string text;
  // Each started group of 3 bytes gives 4 characters, so 4 bytes reserve (4 + 2) / 3 * 4 = 8.
  text.reserve((size + 2) / 3 * 4);
  for (std::size_t i = 0; i < size; i += 3) {
    const unsigned chunk = (unsigned(bytes[i]) << 16) |
                           (i + 1 < size ? unsigned(bytes[i + 1]) << 8 : 0u) |
                           (i + 2 < size ? unsigned(bytes[i + 2]) : 0u);
    text += kAlphabet[(chunk >> 18) & 63];
    text += kAlphabet[(chunk >> 12) & 63];
    // A last group of 1 byte ends in "==", and one of 2 bytes ends in "=".
    text += i + 1 < size ? kAlphabet[(chunk >> 6) & 63] : '=';
    text += i + 2 < size ? kAlphabet[chunk & 63] : '=';
  }
  return text;
}

std::optional<std::string> fromBase64(std::string_view text, std::size_t maxBytes) {
  while (!text.empty() && text.back() == '=')
    text.remove_suffix(1);
  // After padding is stripped, a remainder of 1 character carries only 6 bits, which is less than
  // a byte, so the text is refused. Whole groups are checked against maxBytes before any decoding,
  // so 8 characters (6 bytes) with maxBytes 5 fail at once.
  if (text.size() % 4 == 1 || text.size() / 4 * 3 > maxBytes) return std::nullopt;
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3 + 2);
  unsigned chunk = 0;
  int bits = 0;
  for (char c : text) {
    const int value = base64Value(c);
    if (value < 0) return std::nullopt;
    chunk = (chunk << 6) | unsigned(value);
    bits += 6;
    // A byte is emitted each time 8 bits have gathered, and leftover bits are dropped. For
    // example, "AQID" gives 1, 2, 3. Older bits shifted past the top of chunk wrap away
    // harmlessly, because only the low bits are read.
    if (bits >= 8) {
      bits -= 8;
      bytes += char((chunk >> bits) & 0xFF);
    }
  }
  // The early check counts only whole groups. A tail such as "AQ" still adds 1 byte, so the real
  // size is checked again here.
  if (bytes.size() > maxBytes) return std::nullopt;
  return bytes;
}

std::string guidText(const unsigned char *guid) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (int i = 0; i < 16; ++i) {
    // The high nibble is written first, in upper case, so the byte 0x3A becomes "3A".
    text += digits[guid[i] >> 4];
    text += digits[guid[i] & 15];
  }
  return text;
}

bool readGuidText(std::string_view text, unsigned char *guid) {
  if (text.size() != 32) return false;
  for (int i = 0; i < 16; ++i) {
    const int high = hexValue(text[2 * i]);
    const int low = hexValue(text[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    guid[i] = static_cast<unsigned char>(high * 16 + low);
  }
  return true;
}

} // namespace orlix_contacts
