// Private: the buffer logic shared by TAnsiString and TWideString, written once
// over the character type. Access structs reach the two fields of each class.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>

#include "kel_common/strings.h"

// Each accessor returns a reference to the private field, so Core can both read and reassign the
// buffer pointer and the capacity; the const overloads return plain values.
struct TAnsiStringAccess {
  using Char = char;
  static char *&buffer(TAnsiString &s) { return s.buffer; }
  static const char *buffer(const TAnsiString &s) { return s.buffer; }
  static int32_t &capacity(TAnsiString &s) { return s.capacity; }
  static int32_t capacity(const TAnsiString &s) { return s.capacity; }
};

struct TWideStringAccess {
  using Char = char16_t;
  static char16_t *&buffer(TWideString &s) { return s.buffer; }
  static const char16_t *buffer(const TWideString &s) { return s.buffer; }
  static int32_t &capacity(TWideString &s) { return s.capacity; }
  static int32_t capacity(const TWideString &s) { return s.capacity; }
};

namespace kel_strings {

// Only the two specialisations below exist, so Core<S> compiles only for TAnsiString and
// TWideString.
template <class S> struct AccessOf;
template <> struct AccessOf<TAnsiString> { using type = TAnsiStringAccess; };
template <> struct AccessOf<TWideString> { using type = TWideStringAccess; };

// Largest buffer a string may hold; keeps every size computation inside int32.
constexpr int64_t kMaxCapacity = INT32_MAX / 4;

template <class C> int textLength(const C *text) {
  // A null text has length 0, the same as an empty one.
  if (!text) return 0;
  const C *end = text;
  while (*end)
    ++end;
  return static_cast<int>(end - text);
}

// Length of text, but never more than limit units (and never reads past a
// terminator within them).
template <class C> int boundedLength(const C *text, int limit) {
  if (!text) return 0;
  int n = 0;
  while (n < limit && text[n])
    ++n;
  return n;
}

// Returns nullptr instead of throwing when n is not positive, when n exceeds kMaxCapacity or when
// memory runs out. Every unit is zeroed, so a fresh buffer already holds an empty, terminated
// text; for example, n = 1 gives one zero unit.
template <class C> C *allocateZeroed(int64_t n) {
  if (n <= 0 || n > kMaxCapacity) return nullptr;
  C *p = new (std::nothrow) C[static_cast<size_t>(n)];
  if (p) std::fill(p, p + n, C(0));
  return p;
}

template <class C> bool asciiIsUpper(C c) {
  return c >= 'A' && c <= 'Z';
}
template <class C> bool asciiIsLower(C c) {
  return c >= 'a' && c <= 'z';
}
template <class C> C asciiLower(C c) {
  // Adding 32 maps 'A'..'Z' onto 'a'..'z'; every other unit, non-ASCII ones included, is returned
  // unchanged.
  return asciiIsUpper(c) ? C(c + 32) : c;
}
template <class C> C asciiUpper(C c) {
  return asciiIsLower(c) ? C(c - 32) : c;
}

// Unsigned comparison of two texts (null counts as empty) to -1, 0 or 1.
template <class C> int compareExact(const C *a, const C *b) {
  using U = std::make_unsigned_t<C>;
  static const C empty[1] = {0};
  if (!a) a = empty;
  if (!b) b = empty;
  for (;; ++a, ++b) {
    // Comparing as unsigned makes char units above 0x7F sort after ASCII rather than before it as
    // negative values.
    U x = static_cast<U>(*a), y = static_cast<U>(*b);
    if (x != y) return x < y ? -1 : 1;
    if (!x) return 0;
  }
}

// _stricmp / _wcsicmp: ASCII letters folded to lower case, difference returned.
template <class C> int compareNoCase(const C *a, const C *b) {
  using U = std::make_unsigned_t<C>;
  for (;; ++a, ++b) {
    // Returns the difference of the folded values; for example, "a" against "C" gives 97 - 99 =
    // -2. Neither pointer is checked for null, and compare screens out null and empty texts before
    // calling this.
    int x = static_cast<U>(asciiLower(*a)), y = static_cast<U>(asciiLower(*b));
    if (x != y || !x) return x - y;
  }
}

// A null buffer with capacity 0 means no string at all; otherwise the buffer holds a
// zero-terminated text within capacity units. The length is never stored and is rescanned on each
// call.
template <class S> class Core {
public:
  using A = typename AccessOf<S>::type;
  using C = typename A::Char;
  using Text = std::basic_string<C>;

  static int length(const S &s) { return textLength(A::buffer(s)); }

  // delete[] matches the new[] in allocateZeroed. Both fields are reset, so later calls see no
  // string.
  static void free(S &s) {
    delete[] A::buffer(s);
    A::buffer(s) = nullptr;
    A::capacity(s) = 0;
  }

  static bool pointsInto(const S &s, const C *text) {
    const C *b = A::buffer(s);
    // The test covers the whole capacity, not just the text, so any pointer into the allocation
    // counts.
    return b && text >= b && text < b + A::capacity(s);
  }

  static void setText(S &s, const C *text, int n) {
    if (!text) {
      free(s);
      return;
    }
    // A positive n caps the count at the first terminator within n units, and n <= 0 takes the
    // whole text. For "abc", n = 2 gives 2 and n = 5 gives 3.
    n = n > 0 ? boundedLength(text, n) : textLength(text);
    // Never true, as lengths count from 0; said for the optimiser, which
    // otherwise lets n reach below 0 and warns about the copy's size.
    if (n < 0) n = 0;
    // The buffer is reused when n + 1 units fit. memmove is used because text may lie inside this
    // same buffer.
    if (n < A::capacity(s)) {
      std::memmove(A::buffer(s), text, sizeof(C) * n);
      A::buffer(s)[n] = 0;
      return;
    }
    // Otherwise exactly n + 1 units are allocated; the zeroed allocation supplies the terminator.
    // If allocation fails, s is left unchanged. The copy is made before the old buffer is deleted
    // because text may point into it.
    C *fresh = allocateZeroed<C>(int64_t(n) + 1);
    if (!fresh) return;
    std::memcpy(fresh, text, sizeof(C) * n);
    delete[] A::buffer(s);
    A::buffer(s) = fresh;
    A::capacity(s) = n + 1;
  }

  // Only grows: a request at or below the current capacity changes nothing, and n <= 0 frees. The
  // old units, terminator included, are copied, and the new tail stays zero. On failure it returns
  // false with s intact.
  static bool reSetCapacity(S &s, int64_t n) {
    if (n <= 0) {
      free(s);
      return true;
    }
    if (n <= A::capacity(s)) return true;
    C *fresh = allocateZeroed<C>(n);
    if (!fresh) return false;
    if (A::buffer(s)) std::memcpy(fresh, A::buffer(s), sizeof(C) * A::capacity(s));
    delete[] A::buffer(s);
    A::buffer(s) = fresh;
    // A successful allocateZeroed means n <= kMaxCapacity, so the cast fits.
    A::capacity(s) = static_cast<int32_t>(n);
    return true;
  }

  // Unlike reSetCapacity, this can shrink. With keep, min(n, capacity) units are copied and the
  // last unit is forced to zero; "hello" at capacity 6 resized to 3 becomes "he". Without keep the
  // result is an all-zero buffer, that is, an empty text. onlyGrow turns smaller requests into
  // no-ops.
  static bool setCapacity(S &s, int n, bool keep, bool onlyGrow) {
    if (n <= 0) {
      free(s);
      return true;
    }
    if (n == A::capacity(s) || (onlyGrow && n < A::capacity(s))) return true;
    C *fresh = allocateZeroed<C>(n);
    if (!fresh) return false;
    if (keep && A::buffer(s)) {
      std::memcpy(fresh, A::buffer(s), sizeof(C) * std::min(n, A::capacity(s)));
      fresh[n - 1] = 0;
    }
    delete[] A::buffer(s);
    A::buffer(s) = fresh;
    A::capacity(s) = n;
    return true;
  }

  // Room for k more units after the text, growing by half the capacity.
  static bool reserveMore(S &s, int length, int k) {
    int64_t cap = A::capacity(s);
    // The check needs length + k units plus one for the terminator, computed in int64 so the sum
    // cannot overflow.
    if (cap >= int64_t(length) + k + 1) return true;
    // For capacity 10, length 9 and k = 4, 14 units are needed and 10 + 5 + 4 + 1 = 20 are
    // allocated.
    return reSetCapacity(s, cap + cap / 2 + k + 1);
  }

  static void insert(S &s, const C *text, int n, int pos) {
    if (!text) return;
    n = n > 0 ? boundedLength(text, n) : textLength(text);
    if (n == 0) return;
    Text copy;
    // reSetCapacity deletes the old buffer, so a text inside it must be copied out before growing.
    if (pointsInto(s, text)) { // the buffer may move while growing
      copy.assign(text, n);
      text = copy.c_str();
    }
    int len = length(s);
    // A position out of range appends.
    if (pos < 0 || pos > len) pos = len;
    if (!reserveMore(s, len, n)) return;
    C *b = A::buffer(s);
    // Shifts the tail plus its terminator (len - pos + 1 units) right by n, then fills the gap.
    // Inserting "XY" into "abc" at 1 moves "bc\0" to index 3, giving "aXYbc".
    std::memmove(b + pos + n, b + pos, sizeof(C) * (len - pos + 1));
    std::memcpy(b + pos, text, sizeof(C) * n);
  }

  static void insertChar(S &s, C c, int pos) {
    // A zero unit would end the text, so it is ignored.
    if (!c) return;
    insert(s, &c, 1, pos);
  }

  static void remove(S &s, int pos, int n) {
    int len = length(s);
    // A range running past the end is rejected whole, not clipped. The memmove below shifts the
    // tail and its terminator left.
    if (n <= 0 || pos < 0 || int64_t(pos) + n > len) return;
    C *b = A::buffer(s);
    std::memmove(b + pos, b + pos + n, sizeof(C) * (len - pos - n + 1));
  }

  static void replaceChar(S &s, C from, C to) {
    C *b = A::buffer(s);
    if (!b || !from) return;
    for (; *b; ++b)
      if (*b == from) *b = to;
  }

  // Replaces non-overlapping matches from left to right, resuming after each hit; "aaa" with
  // pattern "aa" yields the replacement followed by "a". When nothing matches, s is not touched.
  static void replaceStr(S &s, const C *pattern, const C *replacement) {
    const C *b = A::buffer(s);
    int patternLength = textLength(pattern);
    if (!b || patternLength == 0 || !replacement) return;
    Text source(b), result;
    size_t from = 0, hit;
    bool changed = false;
    while ((hit = source.find(pattern, from, patternLength)) != Text::npos) {
      result.append(source, from, hit - from).append(replacement);
      from = hit + patternLength;
      changed = true;
    }
    if (!changed) return;
    result.append(source, from, Text::npos);
    setText(s, result.c_str(), static_cast<int>(result.size()));
    if (result.empty()) A::buffer(s)[0] = 0;
  }

  // Drops every unit whose value, cast to Signed, lies in [from, to]; to == 0 means just from. The
  // choice of Signed decides where units above 0x7F fall. The survivors are compacted in place
  // through out.
  template <class Signed> static void removeChr(S &s, C from, C to) {
    C *b = A::buffer(s);
    if (!b) return;
    Signed low = static_cast<Signed>(from), high = to ? static_cast<Signed>(to) : low;
    C *out = b;
    for (C *in = b; *in; ++in) {
      Signed v = static_cast<Signed>(*in);
      if (v < low || v > high) *out++ = *in;
    }
    *out = 0;
  }

  static void repeat(S &s, int n) {
    int len = length(s);
    if (n <= 0 || len == 0) return;
    // The result holds n + 1 copies, so "ab" with n = 2 becomes "ababab". The size is checked in
    // int64 before building.
    if (int64_t(len) * (int64_t(n) + 1) >= kMaxCapacity) return;
    Text piece(A::buffer(s), len), result;
    for (int i = 0; i <= n; ++i)
      result += piece;
    setText(s, result.c_str(), static_cast<int>(result.size()));
  }

  static bool isTrimmed(C c, bool all) {
    return c == ' ' || (all && (c == '\t' || c == '\n' || c == '\r'));
  }

  static void trim(S &s, bool all) {
    C *b = A::buffer(s);
    if (!b) return;
    // All-blank text drives start up to end, which leaves an empty text.
    int len = textLength(b), start = 0, end = len;
    while (start < end && isTrimmed(b[start], all))
      ++start;
    while (end > start && isTrimmed(b[end - 1], all))
      --end;
    // Moves the kept middle to the front; the ranges may overlap, hence memmove.
    std::memmove(b, b + start, sizeof(C) * (end - start));
    b[end - start] = 0;
  }

  static void changeCase(S &s, bool upper) {
    for (C *b = A::buffer(s); b && *b; ++b)
      *b = upper ? asciiUpper(*b) : asciiLower(*b);
  }

  static int find(const S &s, C c) {
    const C *b = A::buffer(s);
    if (!b || !c) return -1;
    for (int i = 0; b[i]; ++i)
      if (b[i] == c) return i;
    return -1;
  }

  static int reverseFind(const S &s, C c) {
    const C *b = A::buffer(s);
    if (!b || !c) return -1;
    for (int i = textLength(b) - 1; i >= 0; --i)
      if (b[i] == c) return i;
    return -1;
  }

  static int posSubStr(const S &s, const C *pattern) {
    const C *b = A::buffer(s);
    // An empty string gives -1 even for an empty pattern.
    if (!b || !*b || !pattern) return -1;
    size_t hit = Text(b).find(pattern);
    return hit == Text::npos ? -1 : static_cast<int>(hit);
  }

  static S substring(const S &s, int pos, int n) {
    S out;
    int len = length(s);
    // A position past the end returns a string with no buffer, not "". For "hello", pos 1 and n 3
    // give "ell"; an n <= 0 or too large takes the rest.
    if (pos < 0 || pos >= len) return out;
    int available = len - pos;
    setText(out, A::buffer(s) + pos, n > 0 && n < available ? n : available);
    return out;
  }

  static S right(const S &s, int n) {
    int len = length(s);
    // n equal to the length returns the whole string.
    if (n > len) return S();
    return substring(s, len - n, n);
  }

  static S truncatedCopy(const S &s, int n) {
    S out(s);
    truncate(out, n);
    return out;
  }

  static C *truncate(S &s, int n) {
    C *b = A::buffer(s);
    // Writes a terminator only if it shortens the text; capacity is unchanged.
    if (b && n >= 0 && n < length(s)) b[n] = 0;
    return b;
  }

  static S charRSubStr(const C *text, int skip, C c, int *outLength) {
    S out;
    if (outLength) *outLength = 0;
    // Requires at least skip + 1 units before the terminator, so start lands on a real unit; "ab"
    // with skip 2 gives 2 < 3 and returns empty.
    if (!text || skip < 0 || boundedLength(text, skip + 1) < skip + 1) return out;
    const C *start = text + skip, *end = start;
    while (*end && *end != c)
      ++end;
    int n = static_cast<int>(end - start);
    setText(out, start, n);
    // setText reads n == 0 as the whole text, so an empty piece first copies everything from
    // start; the terminator written at 0 then makes it empty.
    if (n == 0) A::buffer(out)[0] = 0;
    if (outLength) *outLength = n;
    return out;
  }

  // A null or empty startTag means from the beginning, and a null or empty endTag means to the
  // end; endTag is searched only after startTag. "<b>hi</b>" with "<b>" and "</b>" gives "hi".
  // Returns true only for a non-empty piece.
  static bool betweenTag(S &s, const C *text, const C *startTag, const C *endTag) {
    Text source = text ? Text(text) : Text();
    Text part;
    size_t start = 0;
    bool found = text != nullptr;
    if (found && textLength(startTag) > 0) {
      size_t hit = source.find(startTag);
      found = hit != Text::npos;
      start = found ? hit + textLength(startTag) : 0;
    }
    if (found) {
      size_t end = source.size();
      if (textLength(endTag) > 0) {
        size_t hit = source.find(endTag, start);
        found = hit != Text::npos;
        end = hit;
      }
      if (found) part = source.substr(start, end - start);
    }
    setEmptyOr(s, part);
    return !part.empty();
  }

  // Stores the first line and returns the start of the next one, or nullptr when nothing follows.
  // "\r\n" counts as one break: "a\r\nb" stores "a" and returns a pointer to "b".
  static const C *firstLine(S &s, const C *text) {
    if (!text) {
      setEmptyOr(s, Text());
      return nullptr;
    }
    const C *end = text;
    while (*end && *end != '\n' && *end != '\r')
      ++end;
    setEmptyOr(s, Text(text, end - text));
    if (!*end) return nullptr;
    const C *next = end + ((end[0] == '\r' && end[1] == '\n') ? 2 : 1);
    return *next ? next : nullptr;
  }

  // Keeps what follows the last '/', cut at the first '?' and capped at 96 units; "a/b/f.txt?x=1"
  // gives "f.txt".
  static S fileNameFromURL(const S &s) {
    const C *b = A::buffer(s);
    S out;
    if (!b) return out;
    Text url(b);
    size_t slash = url.rfind(C('/'));
    Text name = slash == Text::npos ? url : url.substr(slash + 1);
    size_t query = name.find(C('?'));
    if (query != Text::npos) name.resize(query);
    if (name.size() > 96) name.resize(96);
    setEmptyOr(out, name);
    return out;
  }

  // Sets the content to text; an empty text clears the content but keeps (or
  // makes) a buffer, so callers see "" rather than a missing string.
  static void setEmptyOr(S &s, const Text &text) {
    if (text.empty()) {
      if (A::buffer(s)) A::buffer(s)[0] = 0;
      return;
    }
    setText(s, text.c_str(), static_cast<int>(text.size()));
  }

  // A null buffer equals "" because compareExact treats null as empty.
  static bool equal(const S &s, const C *text) { return compareExact(A::buffer(s), text) == 0; }

  static int compare(const S &s, const C *text, TCaseSensitivity cs) {
    const C *b = A::buffer(s);
    bool selfEmpty = !b || !*b, otherEmpty = !text || !*text;
    // Null and "" both count as empty and tie; an empty text sorts before any non-empty one.
    if (selfEmpty || otherEmpty) return selfEmpty == otherEmpty ? 0 : (selfEmpty ? -1 : 1);
    return cs == CaseSensitive ? compareExact(b, text) : compareNoCase(b, text);
  }

  static bool less(const S &a, const S &b) {
    const C *x = A::buffer(a), *y = A::buffer(b);
    // Here a null string sorts before any buffer, even "", and two nulls are not less.
    if (!x || !y) return !x && y;
    return compareExact(x, y) < 0;
  }

  static bool lessEqual(const S &a, const S &b) { return !less(b, a); }

  // The bound is the capacity, not the length, so an index past the terminator reads a zero from
  // the tail.
  static C at(const S &s, int i) {
    const C *b = A::buffer(s);
    if (!b || i < 0 || i >= A::capacity(s)) return 0;
    return b[i];
  }

  // Only the text is copied, so the capacity may end up smaller than the source's. A null source
  // frees s.
  static void copyFrom(S &s, const S &other) {
    const C *b = A::buffer(other);
    if (b)
      setText(s, b, 0);
    else
      free(s);
  }

  static void moveFrom(S &s, S &other) {
    // Without this check, free would delete the very buffer about to be taken.
    if (&s == &other) return;
    free(s);
    A::buffer(s) = A::buffer(other);
    A::capacity(s) = A::capacity(other);
    A::buffer(other) = nullptr;
    A::capacity(other) = 0;
  }

  // The caller takes ownership and must release it with delete[], as it came from new[].
  static C *release(S &s) {
    C *b = A::buffer(s);
    A::buffer(s) = nullptr;
    A::capacity(s) = 0;
    return b;
  }

  // The copy is sized to the text plus a terminator and must also be released with delete[].
  static C *dupText(const C *text) {
    if (!text) return nullptr;
    int n = textLength(text);
    C *copy = allocateZeroed<C>(int64_t(n) + 1);
    if (copy) std::memcpy(copy, text, sizeof(C) * n);
    return copy;
  }
};

} // namespace kel_strings
