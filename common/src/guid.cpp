// GUID and binary texts: two hexadecimal digits per byte, in storage order.
#include "strings_core.h"

namespace {

// Two hexadecimal digits for each of the 16 bytes of a GUID. The terminating zero is not counted,
// so buffers take kGUIDTextLength + 1.
constexpr int kGUIDTextLength = 32;

// Writes 2 * n digits, the high nibble of each byte first, and then a zero, so out must hold 2 * n
// + 1 characters. For example, byte 0x3A gives "3a", or "3A" when lower is false.
template <class C> void writeHex(const void *data, int n, C *out, bool lower) {
  const char *digits = lower ? "0123456789abcdef" : "0123456789ABCDEF";
  const unsigned char *bytes = static_cast<const unsigned char *>(data);
  for (int i = 0; i < n; ++i) {
    *out++ = digits[bytes[i] >> 4];
    *out++ = digits[bytes[i] & 0xF];
  }
  *out = 0;
}

// A character that is not a hexadecimal digit reads as 0, so "zz" becomes byte 0x00 rather than an
// error.
template <class C> int nibble(C c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

template <class C> bool readGUID(const C *text, GUID &out) {
  // Counting stops at 33, so a long text is not scanned to its end. Any length other than exactly
  // 32 returns false and leaves out untouched.
  if (kel_strings::boundedLength(text, kGUIDTextLength + 1) != kGUIDTextLength) return false;
  unsigned char bytes[sizeof(GUID)];
  // Byte i comes from characters 2i and 2i+1, in the order writeHex uses, so a text made by
  // FromGUID reads back to the same GUID.
  for (size_t i = 0; i < sizeof bytes; ++i)
    bytes[i] = static_cast<unsigned char>(nibble(text[2 * i]) << 4 | nibble(text[2 * i + 1]));
  std::memcpy(&out, bytes, sizeof bytes);
  return true;
}

template <class S> const auto *guidText(S &s, const GUID &guid, bool lower) {
  using A = typename kel_strings::AccessOf<S>::type;
  // The digits are written only when the capacity is granted. The buffer is returned either way.
  if (kel_strings::Core<S>::reSetCapacity(s, kGUIDTextLength + 1))
    writeHex(&guid, sizeof guid, A::buffer(s), lower);
  return s.GetBuffer();
}

} // namespace

// The text length of 32 rests on this size.
static_assert(sizeof(GUID) == 16, "a GUID is stored as 16 bytes");

const char *TAnsiString::FromGUID(const GUID &guid, bool lower) {
  return guidText(*this, guid, lower);
}

bool TAnsiString::HexToGUID(GUID &out) const {
  return readGUID(buffer, out);
}

const char16_t *TWideString::FromGUID(const GUID &guid, bool lower) {
  return guidText(*this, guid, lower);
}

bool TWideString::HexToGUID(GUID &out) const {
  return readGUID(buffer, out);
}

// The caller owns the array made by new[] and frees it with delete[]. The digits are upper case.
char *GUIDToNewText(const GUID &guid) {
  char *text = new char[kGUIDTextLength + 1];
  writeHex(&guid, sizeof guid, text, false);
  return text;
}

const char *GUIDToNewText(const GUID &guid, TAnsiString &text) {
  return text.FromGUID(guid, false);
}

// Checks only that there are exactly 32 characters before the zero, not that they are digits.
int checkGUIDText(const char *text) {
  return kel_strings::boundedLength(text, kGUIDTextLength + 1) == kGUIDTextLength ? 1 : 0;
}

char *BinaryToHexNoTagA(const void *data, int n, char *out, int lower) {
  if (!out) return nullptr;
  if (!data || n <= 0) {
    *out = 0;
    return out;
  }
  writeHex(data, n, out, lower != 0);
  // Points at the terminating zero after the digits, so that a further text can be written on from
  // there.
  return out + 2 * static_cast<size_t>(n);
}

const char *BinaryToHexNoTagA(const void *data, int n, TAnsiString &text, bool lower) {
  // The limit keeps 2 * n + 1 within the capacity that the string allows.
  if (!data || n <= 0 || n > kel_strings::kMaxCapacity / 2) {
    text.SetText("");
    return text.GetBuffer();
  }
  if (text.SetCapacity(2 * n + 1, false, false)) writeHex(data, n, text.GetBufferVar(), lower);
  return text.GetBuffer();
}

const char *BinaryToHexA(const void *data, int n, TAnsiString &text, bool lower) {
  text.SetText("");
  // Each byte takes up to five characters, as in "0x3a,", hence the division by 5.
  if (!data || n <= 0 || n > kel_strings::kMaxCapacity / 5) return text.GetBuffer();
  const unsigned char *bytes = static_cast<const unsigned char *>(data);
  std::string joined;
  char pair[3];
  // Commas go between items, with none at the end. For bytes {0x01, 0xFF} with lower set, the text
  // is "0x01,0xff".
  for (int i = 0; i < n; ++i) {
    if (i) joined += ',';
    writeHex(bytes + i, 1, pair, lower);
    joined.append("0x").append(pair);
  }
  text.SetText(joined.c_str());
  return text.GetBuffer();
}
