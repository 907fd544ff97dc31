/*
 * Converts between UTF-8 and UTF-16. One strict UTF-8 decoder serves both the validity check and
 * the UTF-8 to UTF-16 direction. Each function gives up at the first malformed sequence.
 */
#include "platform/unicode_text.h"

namespace kel::platform::detail {
namespace {

// Decodes the code point starting at text[pos] and advances pos; nothing for
// a malformed sequence.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t &pos) {
  // pos must be below text.size(), and it moves only when decoding succeeds.
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  int length = 0;
  char32_t point = 0;
  char32_t smallest = 0;
  // The lead byte's high bits give the sequence length and its low bits give the first payload
  // bits. Continuation bytes (10xxxxxx) and bytes F8 to FF fall through to the refusal.
  if ((lead & 0xE0) == 0xC0) {
    length = 2, point = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, point = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, point = lead & 0x07, smallest = 0x10000;
  } else {
    return std::nullopt;
  }
  // A sequence cut off by the end of the text is refused without reading past it.
  if (pos + length > text.size()) return std::nullopt;
  for (int i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    point = (point << 6) | (next & 0x3F);
  }
  // smallest refuses overlong forms: C0 80 would decode to 0, which is below 0x80. Surrogate code
  // points are refused too, as is anything above 0x10FFFF, such as F4 90 80 80, which decodes to
  // 0x110000.
  if (point < smallest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
    return std::nullopt;
  pos += length;
  return point;
}

} // namespace

bool isValidUtf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();)
    if (!decodeUtf8(text, pos)) return false;
  return true;
}

std::optional<std::u16string> utf8ToUtf16(std::string_view text) {
  std::u16string result;
  result.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const std::optional<char32_t> point = decodeUtf8(text, pos);
    if (!point) return std::nullopt;
    if (*point < 0x10000) {
      result.push_back(static_cast<char16_t>(*point));
    } else {
      // U+1F600 gives an offset of 0xF600 and is written as 0xD83D and then 0xDE00.
      const char32_t offset = *point - 0x10000;
      result.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
      result.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
    }
  }
  return result;
}

std::optional<std::string> utf16ToUtf8(std::u16string_view text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    char32_t point = text[pos];
    if (point >= 0xD800 && point <= 0xDBFF) {
      // A high surrogate must be followed by a low one; a lone low surrogate is refused just
      // below.
      if (pos + 1 >= text.size() || text[pos + 1] < 0xDC00 || text[pos + 1] > 0xDFFF)
        return std::nullopt;
      point = 0x10000 + ((point - 0xD800) << 10) + (text[++pos] - 0xDC00);
    } else if (point >= 0xDC00 && point <= 0xDFFF) {
      return std::nullopt;
    }
    if (point < 0x80) {
      result.push_back(static_cast<char>(point));
    } else if (point < 0x800) {
      result.push_back(static_cast<char>(0xC0 | (point >> 6)));
      result.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else if (point < 0x10000) {
      result.push_back(static_cast<char>(0xE0 | (point >> 12)));
      result.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
      result.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else {
      result.push_back(static_cast<char>(0xF0 | (point >> 18)));
      result.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
      result.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
      result.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    }
  }
  return result;
}

} // namespace kel::platform::detail
