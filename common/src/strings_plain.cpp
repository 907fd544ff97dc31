// Zero-terminated text helpers exported under plain names.
#include "strings_core.h"

namespace {

using kel_strings::asciiLower;
using kel_strings::compareExact;

// Null and "" count as equal only when both sides are empty; otherwise a null side sorts first.
// For example, (nullptr, "") gives 0, (nullptr, "x") gives -1, and ("", "x") goes to compareExact.
template <class C> int compareNil(const C *a, const C *b) {
  bool aEmpty = !a || !*a, bEmpty = !b || !*b;
  if (aEmpty && bEmpty) return 0;
  if (!a) return -1;
  if (!b) return 1;
  return compareExact(a, b);
}

// Compares at most n bytes; the difference of the first differing bytes taken
// as signed values.
int compareBytes(const char *a, const char *b, int n, bool foldCase) {
  // A null argument reads as "", so ("a", nullptr) compares 'a' against the terminator and returns
  // 97.
  if (!a) a = "";
  if (!b) b = "";
  for (int i = 0; i < n; ++i) {
    // Reading the bytes as signed makes bytes of 0x80 and above negative, so "\xE9" sorts before
    // "a": -23 - 97 = -120.
    signed char x = static_cast<signed char>(foldCase ? asciiLower(a[i]) : a[i]);
    signed char y = static_cast<signed char>(foldCase ? asciiLower(b[i]) : b[i]);
    if (x != y) return x - y;
    // Equal zeros mean both texts ended together, so an n larger than either length never reads
    // past a terminator.
    if (!x) return 0;
  }
  return 0;
}

// The length is reported even when text is null. Single-byte units are copied through
// TAnsiString's core and wider units through TWideString's core.
template <class C> C *duplicate(const C *text, int *outLength) {
  int n = kel_strings::textLength(text);
  if (outLength) *outLength = n;
  // A null text returns nullptr rather than an empty copy.
  return text ? kel_strings::Core<
                    std::conditional_t<sizeof(C) == 1, TAnsiString, TWideString>>::dupText(text)
              : nullptr;
}

} // namespace

int kel_strcmpnil(const char *a, const char *b) {
  return compareNil(a, b);
}
int kel_strcmpnilw(const char16_t *a, const char16_t *b) {
  return compareNil(a, b);
}
int KEL_strncmp(const char *a, const char *b, int n) {
  return compareBytes(a, b, n, false);
}
int KEL_stricmp(const char *a, const char *b) {
  // With INT32_MAX as the limit, only the terminator ends the comparison.
  return compareBytes(a, b, INT32_MAX, true);
}
int KEL_strnicmp(const char *a, const char *b, int n) {
  return compareBytes(a, b, n, true);
}

char *kel_strdupa(const char *text) {
  return duplicate(text, nullptr);
}
char *kel_ansistrduplen_impl(const char *text, int *outLength) {
  return duplicate(text, outLength);
}
char16_t *kel_strdup_impl(const char16_t *text) {
  return duplicate(text, nullptr);
}
char16_t *kel_strduplen_impl(const char16_t *text, int *outLength) {
  return duplicate(text, outLength);
}

// A null destination only measures the text. Otherwise n bytes and then a terminator are written,
// so the destination needs n + 1 bytes.
int GetLenANSICopy(char *destination, const char *text) {
  int n = kel_strings::textLength(text);
  if (destination) {
    if (n) std::memcpy(destination, text, n);
    destination[n] = 0;
  }
  return n;
}

int DumpANSIStr(const char *text, char *destination) {
  // The returned size includes the terminator: "abc" gives 4.
  return GetLenANSICopy(destination, text) + 1;
}

int GetANSIStrDumpSize(const char *text) {
  return kel_strings::textLength(text) + 1;
}
