// Codec key of a database file, derived from its pass phrase, and the
// settings the derivation reads.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kel_db {

struct CodecSettings {
  // Used when a caller gives no pass phrase.
  std::string defaultPassPhrase;
  // The 128-bit XXTEA key under which the key text is enciphered.
  std::array<uint32_t, 4> keyWords;
};

// The settings key and value names; missing values take the built-in
// defaults, so files made with the defaults always open.
inline constexpr const char *kCodecSettingsKey = "Software\\talvane\\kel_db";
inline constexpr const char *kDefaultPassPhraseValue = "DefaultPassPhrase";
inline constexpr const char *kKeyWordValues[4] = {"CodecKeyWord0", "CodecKeyWord1", "CodecKeyWord2",
                                                  "CodecKeyWord3"};

CodecSettings readCodecSettings();

// The pass phrase followed by "~qzu", padded with "0" to a multiple of 4
// bytes, read as little-endian 32-bit words and enciphered with XXTEA.
std::string deriveCodecKey(const std::string &passPhrase, const std::array<uint32_t, 4> &keyWords);

} // namespace kel_db
