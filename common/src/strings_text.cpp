// Text tests of TAnsiString: numbers, e-mail and telephone forms, years, hash.
#include "strings_core.h"

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Finds the first run of exactly four digits whose value lies in min..max;
// returns its position or -1.
int findYear(const char *text, int min, int max, int *year) {
  if (!text) return -1;
  // Each run of digits is taken whole, so a longer number never yields a year from its middle. For
  // "v12345 in 2019" with 1900..2100, the five-digit run is passed over and position 10 is
  // returned.
  for (int i = 0; text[i];) {
    if (!isDigit(text[i])) {
      ++i;
      continue;
    }
    int start = i;
    while (isDigit(text[i]))
      ++i;
    // A run that is not exactly four digits is skipped; i already points past it.
    if (i - start != 4) continue;
    int value = TAnsiString::StrToInt(text, start, 4);
    if (value >= min && value <= max) {
      *year = value;
      return start;
    }
  }
  return -1;
}

uint32_t signedByte(const char *p) {
  // The byte is sign-extended, so 0xFF becomes 0xFFFFFFFF rather than 0x000000FF.
  return static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
}

// Two bytes, low first, each read as a signed value.
uint32_t get16bits(const char *p) {
  // Because both bytes are sign-extended, a byte of 0x80 or above in the low position sets bits
  // above 16.
  return (signedByte(p + 1) << 8) + signedByte(p);
}

} // namespace

bool TAnsiString::IsNumeric() const {
  return IsNumeric(buffer);
}

bool TAnsiString::IsNumeric(const char *text) {
  // Null and empty text are not numeric, and any sign, space or dot makes the result false: "-1"
  // gives false.
  if (!text || !*text) return false;
  for (; *text; ++text)
    if (!isDigit(*text)) return false;
  return true;
}

bool TAnsiString::IsEmailStr() const {
  const char *at = buffer ? std::strchr(buffer, '@') : nullptr;
  // When the first "@" ends the text no other "@" can follow it.
  return at && at[1];
}

bool TAnsiString::IsTelStr() const {
  return IsTelStrS(buffer);
}

bool TAnsiString::IsTelStrS(const char *text) {
  if (!text || !*text) return false;
  // A leading '+' is accepted only when a digit follows it.
  if (*text == '+') {
    if (!isDigit(text[1])) return false;
    ++text;
  }
  int counted = 0;
  bool openSeen = false;
  for (const char *c = text; *c; ++c) {
    if (isDigit(*c) || *c == '*' || *c == '#')
      ++counted;
    else if (*c == '-') {
      // Two hyphens in a row and an empty "()" are both refused.
      if (c[1] == '-') return false;
    } else if (*c == '(') {
      if (c[1] == ')') return false;
      openSeen = true;
    } else if (*c == ')') {
      if (!openSeen) return false;
    } else
      return false;
  }
  // At least two digits, '*' or '#' are needed, so "+1" fails and "12" passes.
  return counted >= 2;
}

int TAnsiString::extractYear(const char *text, int min, int max) {
  int year = 0;
  // The position is not used; when no year is in range the result stays 0.
  findYear(text, min, max, &year);
  return year;
}

int TAnsiString::extractYearEX(char *text, bool remove, int min, int max) {
  int year = 0;
  int position = findYear(text, min, max, &year);
  // The four digits are cut out and the rest, with its terminator, moves left. The surrounding
  // text stays, so "in 2019 x" becomes "in  x".
  if (position >= 0 && remove)
    std::memmove(text + position, text + position + 4, std::strlen(text + position + 4) + 1);
  return year;
}

// Paul Hsieh's SuperFastHash, seeded with the length.
uint32_t TAnsiString::hashValue() const {
  int len = length();
  // Empty text gives 0 directly, with no mixing applied.
  if (len == 0) return 0;
  const char *data = buffer;
  uint32_t hash = static_cast<uint32_t>(len), tmp;
  // rem bytes are left after the 4-byte blocks: a length of 7 gives one block and rem 3.
  int rem = len & 3;
  for (len >>= 2; len > 0; --len) {
    hash += get16bits(data);
    tmp = (get16bits(data + 2) << 11) ^ hash;
    hash = (hash << 16) ^ tmp;
    data += 4;
    hash += hash >> 11;
  }
  switch (rem) {
  case 3:
    hash += get16bits(data);
    hash ^= hash << 16;
    hash ^= signedByte(data + 2) << 18;
    hash += hash >> 11;
    break;
  case 2:
    hash += get16bits(data);
    hash ^= hash << 11;
    hash += hash >> 17;
    break;
  case 1:
    hash += signedByte(data);
    hash ^= hash << 10;
    hash += hash >> 1;
    break;
  }
  // The final steps spread every input bit over the whole 32-bit value.
  hash ^= hash << 3;
  hash += hash >> 5;
  hash ^= hash << 4;
  hash += hash >> 17;
  hash ^= hash << 25;
  hash += hash >> 6;
  return hash;
}
