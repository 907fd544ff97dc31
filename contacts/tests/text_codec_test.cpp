// The data file's encodings: base64 pictures and GUID texts.
#include "text_codec.h"

#include <gtest/gtest.h>

#include <string>

using namespace orlix_contacts;

namespace {

// Checks the text encodings: toBase64 and fromBase64 round-trip every prefix, 0 to 10 bytes, of a
// string holding zero and 0xFF bytes, always as a multiple of four characters. fromBase64 rejects
// foreign characters, spaces, a lone character, padding inside the text, and output longer than
// its limit. guidText writes 16 bytes as 32 uppercase hex digits, and readGuidText accepts either
// case but only exactly 32 hex digits.
TEST(TextCodec, Base64RoundTripsEveryTailLength) {
  const std::string bytes = std::string("\x00\xFF\x10picture", 10);
  for (std::size_t size = 0; size <= bytes.size(); ++size) {
    const std::string part = bytes.substr(0, size);
    const std::string text =
        toBase64(reinterpret_cast<const unsigned char *>(part.data()), part.size());
    EXPECT_EQ(text.size() % 4, 0u);
    EXPECT_EQ(fromBase64(text, 100), part) << text;
  }
  EXPECT_EQ(toBase64(reinterpret_cast<const unsigned char *>("Man"), 3), "TWFu");
  // A limit equal to the decoded size (3) is accepted.
  EXPECT_EQ(fromBase64("AQID", 3), std::string("\x01\x02\x03"));
}

TEST(TextCodec, Base64RefusesOtherCharactersAndTooManyBytes) {
  for (const char *text : {"AQ!D", "A", "AQID AQID", "AQ=D"})
    EXPECT_FALSE(fromBase64(text, 100)) << text;
  // "AQIDBA==" decodes to 4 bytes: over a limit of 3, within a limit of 4.
  EXPECT_FALSE(fromBase64("AQIDBA==", 3));
  EXPECT_TRUE(fromBase64("AQIDBA==", 4));
}

TEST(TextCodec, GuidTextIsThirtyTwoHexDigitsEitherWay) {
  unsigned char guid[16];
  for (int i = 0; i < 16; ++i)
    guid[i] = static_cast<unsigned char>(i * 17);
  const std::string text = guidText(guid);
  EXPECT_EQ(text, "00112233445566778899AABBCCDDEEFF");
  unsigned char read[16] = {};
  ASSERT_TRUE(readGuidText("00112233445566778899aabbccddeeff", read));
  EXPECT_EQ(std::string(reinterpret_cast<char *>(read), 16),
            std::string(reinterpret_cast<char *>(guid), 16));
  for (const char *bad : {"", "0011", "00112233445566778899AABBCCDDEEF",
                          "G0112233445566778899AABBCCDDEEFF", "00112233445566778899AABBCCDDEEFF00"})
    EXPECT_FALSE(readGuidText(bad, read)) << bad;
}

} // namespace
