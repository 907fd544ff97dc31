/*
 * Converts text between UTF-8 and UTF-16, replacing ill-formed input with U+FFFD, and turns the
 * library's numbered UTF-16 texts into UTF-8. orlixText looks a text up and converts it through
 * utf8Of; formatOrlixText uses that result as a printf format, measuring the output before writing
 * it.
 */
#include "data_file_texts.h"

#include "string_table.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

std::u16string utf16Of(std::string_view text) {
  // UTF-16 never needs more units than the UTF-8 text has bytes.
  std::u16string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // extra stays -1 for bytes that cannot start a sequence: continuation bytes, the overlong
    // leads C0 and C1, and F5 to FF.
    int extra = -1;
    char32_t code = 0;
    if (lead < 0x80) {
      extra = 0;
      code = lead;
    } else if (lead >= 0xC2 && lead < 0xE0) {
      extra = 1;
      code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead < 0xF0) {
      extra = 2;
      code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead < 0xF5) {
      extra = 3;
      code = lead & 0x07;
    }
    // The whole sequence must fit: its last continuation byte is at at + extra.
    bool good = extra >= 0 && at + static_cast<std::size_t>(extra) < text.size();
    for (int i = 1; good && i <= extra; ++i) {
      const auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
      if ((next & 0xC0) != 0x80) good = false;
      code = code << 6 | (next & 0x3F);
    }
    // Rejects overlong three- and four-byte forms, surrogates encoded in UTF-8 and values above
    // U+10FFFF; E0 80 80 decodes to 0, below 0x800, so it fails.
    if (good && ((extra == 2 && (code < 0x800 || (code >= 0xD800 && code < 0xE000))) ||
                 (extra == 3 && (code < 0x10000 || code > 0x10FFFF))))
      good = false;
    // Only the bad byte is consumed, so decoding resumes at the next byte and each bad byte yields
    // one U+FFFD.
    if (!good) {
      out.push_back(u'\uFFFD');
      ++at;
      continue;
    }
    at += static_cast<std::size_t>(extra) + 1;
    // U+1F600: 0x1F600 - 0x10000 = 0xF600, giving 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 =
    // 0xDE00.
    if (code >= 0x10000) {
      code -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(code));
    }
  }
  return out;
}

std::string utf8Of(std::u16string_view text) {
  std::string out;
  // Three bytes per unit covers the worst case: a BMP character needs 3, a surrogate pair needs 4
  // for 2 units.
  out.reserve(text.size() * 3);
  for (std::size_t at = 0; at < text.size(); ++at) {
    char32_t code = text[at];
    // A high surrogate directly followed by a low one is combined, and ++at consumes the low one.
    if (code >= 0xD800 && code < 0xDC00 && at + 1 < text.size() && text[at + 1] >= 0xDC00 &&
        text[at + 1] < 0xE000) {
      code = 0x10000 + ((code - 0xD800) << 10) + (text[++at] - 0xDC00);
    } else if (code >= 0xD800 && code < 0xE000) {
      code = 0xFFFD;
    }
    if (code < 0x80) {
      out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      out.push_back(static_cast<char>(0xC0 | code >> 6));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | code >> 12));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | code >> 18));
      out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
  return out;
}

std::string orlixText(int key) {
  const char16_t *text = orlixString(key);
  return text != nullptr ? utf8Of(text) : std::string();
}

std::string formatOrlixText(int key, ...) {
  const std::string format = orlixText(key);
  va_list args;
  va_start(args, key);
  va_list again;
  va_copy(again, args);
  // The first pass only measures; it consumes args, so the second pass formats with the copy.
  const int size = std::vsnprintf(nullptr, 0, format.c_str(), args);
  va_end(args);
  std::string out;
  // A missing text gives an empty format, and both an empty result and a formatting error return
  // "".
  if (size > 0) {
    std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format.c_str(), again);
    out.assign(buffer.data(), static_cast<std::size_t>(size));
  }
  va_end(again);
  return out;
}
