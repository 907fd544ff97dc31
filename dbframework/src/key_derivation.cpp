/*
 * Turns a pass phrase into a database codec key: the phrase, a fixed suffix and '0' padding are
 * packed into little-endian 32-bit words, enciphered in place with XXTEA, and unpacked back into
 * bytes. readCodecSettings supplies the default phrase and the four key words, each from the
 * settings store when present and otherwise from the built-in constants.
 */
#include "key_derivation.h"

#include <vector>

#include "kel_common/log.h"
#include "kel_common/platform/settings_store.h"

namespace kel_db {
namespace {

// Defaults of the codec settings. Files created without settings are keyed
// with these, so they must never change.
constexpr const char *kBuiltInPassPhrase = "qorvinshep";
constexpr std::array<uint32_t, 4> kBuiltInKeyWords = {0x6B3F1D27u, 0x51C8A94Eu, 0x2E7D60B3u,
                                                      0x9A04F5C1u};

// Corrected Block TEA (XXTEA), enciphering n >= 2 words in place.
void xxteaEncipher(std::vector<uint32_t> &v, const std::array<uint32_t, 4> &key) {
  const size_t n = v.size();
  constexpr uint32_t delta = 0x9E3779B9u;
  // Fewer words get more rounds: 2 words take 6 + 26 = 32 rounds, 3 words take 6 + 17 = 23.
  unsigned rounds = 6 + 52 / static_cast<unsigned>(n);
  uint32_t sum = 0;
  // Each word is mixed with its predecessor and the chain is circular, so the first word's
  // predecessor is the last word.
  uint32_t z = v[n - 1];
  uint32_t y = 0;
  do {
    sum += delta;
    const uint32_t e = (sum >> 2) & 3;
    size_t p = 0;
    for (; p < n - 1; ++p) {
      y = v[p + 1];
      z = v[p] +=
          (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
    }
    // Here p equals n - 1, so the last word takes the first word as its successor, closing the
    // circle.
    y = v[0];
    z = v[n - 1] +=
        (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
  } while (--rounds != 0);
}

} // namespace

CodecSettings readCodecSettings() {
  CodecSettings settings{kBuiltInPassPhrase, kBuiltInKeyWords};
  const auto key = kel::platform::SettingsKey::open(kCodecSettingsKey);
  // Without a settings key, the built-in values are used as they stand.
  if (!key) return settings;
  // An empty stored phrase counts as missing and keeps the default.
  if (auto phrase = key->readStringUtf8(kDefaultPassPhraseValue); phrase && !phrase->empty())
    settings.defaultPassPhrase = *phrase;
  for (size_t i = 0; i < settings.keyWords.size(); ++i) {
    // Each key word is read on its own; a missing one keeps its default.
    if (auto word = key->readDword(kKeyWordValues[i])) settings.keyWords[i] = *word;
  }
  return settings;
}

std::string deriveCodecKey(const std::string &passPhrase, const std::array<uint32_t, 4> &keyWords) {
  std::string text = passPhrase + "~qzu";
  // Pads with the character '0', not NUL: a 6-byte phrase plus the 4-byte suffix gives 10 bytes,
  // padded to 12, so 3 words.
  while (text.size() % 4 != 0)
    text += '0';
  std::vector<uint32_t> words(text.size() / 4);
  for (size_t i = 0; i < words.size(); ++i) {
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data() + 4 * i);
    words[i] = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
               uint32_t(bytes[3]) << 24;
  }
  xxteaEncipher(words, keyWords);
  // The key is exactly as long as the padded text, written back byte by byte in the same
  // little-endian order.
  std::string key(text.size(), '\0');
  for (size_t i = 0; i < words.size(); ++i) {
    for (int b = 0; b < 4; ++b)
      key[4 * i + b] = static_cast<char>((words[i] >> (8 * b)) & 0xFF);
  }
  return key;
}

} // namespace kel_db
