// GUID and binary texts.
#include <gtest/gtest.h>

#include <cstring>

#include "kel_common/strings.h"

namespace {

// {0AF99E7F-04B6-4A80-B6FE-18FC676A6D26}
const GUID kSample = {0x0AF99E7F, 0x04B6, 0x4A80, {0xB6, 0xFE, 0x18, 0xFC, 0x67, 0x6A, 0x6D, 0x26}};
// The sample's sixteen bytes as they sit in memory, two uppercase hex digits each, as the
// WrittenInStorageOrder test expects.
const char *kSampleText = "7F9EF90AB604804AB6FE18FC676A6D26";

// Byte-for-byte comparison of two GUIDs.
bool sameGUID(const GUID &a, const GUID &b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(GUIDText, WrittenInStorageOrder) {
  TAnsiString s;
  EXPECT_STREQ(s.FromGUID(kSample), kSampleText);
  // The second argument selects lowercase digits.
  EXPECT_STREQ(s.FromGUID(kSample, true), "7f9ef90ab604804ab6fe18fc676a6d26");
  TWideString w;
  EXPECT_EQ(std::u16string(w.FromGUID(kSample)), u"7F9EF90AB604804AB6FE18FC676A6D26");
  // GUIDToNewText returns a new[] array that the caller frees with delete[]; the overload taking a
  // TAnsiString returns text held by that string.
  char *owned = GUIDToNewText(kSample);
  EXPECT_STREQ(owned, kSampleText);
  delete[] owned;
  TAnsiString held;
  EXPECT_STREQ(GUIDToNewText(kSample, held), kSampleText);
}

TEST(GUIDText, ReadBackAndRefusals) {
  GUID out{};
  EXPECT_TRUE(TAnsiString(kSampleText).HexToGUID(out));
  EXPECT_TRUE(sameGUID(out, kSample));
  EXPECT_TRUE(TWideString(u"7f9ef90ab604804ab6fe18fc676a6d26").HexToGUID(out));
  EXPECT_TRUE(sameGUID(out, kSample));

  GUID untouched = kSample;
  // 31 digits, 33 digits and an empty string are all refused, and the output GUID is left
  // unchanged.
  EXPECT_FALSE(TAnsiString("7F9EF90AB604804AB6FE18FC676A6D2").HexToGUID(untouched));
  EXPECT_FALSE(TAnsiString("7F9EF90AB604804AB6FE18FC676A6D260").HexToGUID(untouched));
  EXPECT_FALSE(TAnsiString().HexToGUID(untouched));
  EXPECT_TRUE(sameGUID(untouched, kSample));

  GUID partly{};
  // Only the length is checked: pairs with non-hex digits are still accepted, and the bytes show
  // "ZZ" giving 0x00 and "Q6" giving 0x06.
  EXPECT_TRUE(TAnsiString("ZZ9EF90AB604804AB6FE18FC676A6DQ6").HexToGUID(partly));
  const unsigned char *bytes = reinterpret_cast<const unsigned char *>(&partly);
  EXPECT_EQ(bytes[0], 0x00);
  EXPECT_EQ(bytes[1], 0x9E);
  EXPECT_EQ(bytes[15], 0x06);
}

TEST(GUIDText, CheckLengthOnly) {
  EXPECT_EQ(checkGUIDText(kSampleText), 1);
  // Any 32-byte text passes, hex or not; anything else, including null, gives 0.
  EXPECT_EQ(checkGUIDText("not hex but thirty-two bytes...."), 1);
  EXPECT_EQ(checkGUIDText("short"), 0);
  EXPECT_EQ(checkGUIDText(""), 0);
  EXPECT_EQ(checkGUIDText(nullptr), 0);
}

TEST(BinaryText, HexForms) {
  const unsigned char data[] = {0x00, 0xAB, 0x7F};
  char buffer[16];
  // Writes six hex digits and a terminator, and returns a pointer to the terminator so that
  // further output can follow.
  char *end = BinaryToHexNoTagA(data, 3, buffer, 0);
  EXPECT_STREQ(buffer, "00AB7F");
  EXPECT_EQ(end, buffer + 6);
  EXPECT_EQ(*end, 0);
  TAnsiString s;
  EXPECT_STREQ(BinaryToHexNoTagA(data, 3, s, true), "00ab7f");
  // BinaryToHexA puts a 0x prefix on each byte and a comma between bytes; zero bytes give an empty
  // string.
  EXPECT_STREQ(BinaryToHexA(data, 3, s, false), "0x00,0xAB,0x7F");
  EXPECT_STREQ(BinaryToHexA(data, 0, s, false), "");
  // A null output buffer gives a null result.
  EXPECT_EQ(BinaryToHexNoTagA(data, 3, static_cast<char *>(nullptr), 0), nullptr);
}

} // namespace
