// Character-set conversions into caller buffers, exported under plain names.
#include "kel_common/charset.h"

#include <cstring>
#include <string>

#include "charset_icu.h"
#include "platform/unicode_text.h"

namespace {

using kel_charset::Outcome;

// Copies a converted text into the caller's buffer when it fits with its
// terminator; a text that does not fit leaves the output empty.
template <class C, class String>
int deliver(Outcome outcome, const String &converted, C *out, int outSize) {
  // Returns -1 only when the converter cannot be opened. It returns 0 for a failed conversion or a
  // text that does not fit, and otherwise the number of units without the terminator. Example:
  // with outSize 5, "abcd" (size 4) is copied with its terminator at index 4 and 4 is returned.
  // "abcde" (size 5) gives 0. An empty conversion also gives 0, so 0 alone does not tell failure
  // from an empty result.
  if (outcome == Outcome::cannotOpen) return -1;
  if (outcome != Outcome::converted || converted.size() >= static_cast<size_t>(outSize)) return 0;
  std::memcpy(out, converted.data(), sizeof(C) * converted.size());
  out[converted.size()] = 0;
  return static_cast<int>(converted.size());
}

// Writing the terminator first means every later return of 0 leaves the caller an empty terminated
// string. This covers a null name or text, a failed conversion and a text too long for the buffer.
template <class C> bool usable(C *out, int outSize) {
  if (!out || outSize <= 0) return false;
  out[0] = 0;
  return true;
}

// The text is read up to its terminator, because -1 is passed as its length.
int unicodeToNamed(const char *name, char *out, int outSize, const char16_t *text) {
  if (!usable(out, outSize) || !name || !text) return 0;
  std::string converted;
  return deliver(kel_charset::fromUnicode(name, text, -1, converted), converted, out, outSize);
}

// inLength goes straight to ICU, where -1 means the input is NUL-terminated.
int namedToUnicode(const char *name, char16_t *out, int outSize, const char *in, int inLength) {
  if (!usable(out, outSize) || !name || !in) return 0;
  std::u16string converted;
  return deliver(kel_charset::toUnicode(name, in, inLength, converted), converted, out, outSize);
}

// The conversion pivots through UTF-16 (anyToAny), so both the target and the source converter
// must open.
int namedToNamed(const char *target, const char *source, char *out, int outSize, const char *in,
                 int inLength) {
  if (!usable(out, outSize) || !target || !source || !in) return 0;
  std::string converted;
  return deliver(kel_charset::anyToAny(target, source, in, inLength, converted), converted, out,
                 outSize);
}

} // namespace

int StrUnicodeToAny(const char *converterName, char *out, int outSize, const char16_t *text) {
  return unicodeToNamed(converterName, out, outSize, text);
}

int AnyToUnicode(const char *converterName, char16_t *out, int outSize, const char *in,
                 int inLength) {
  return namedToUnicode(converterName, out, outSize, in, inLength);
}

int AnyToAny(const char *targetName, const char *sourceName, char *out, int outSize, const char *in,
             int inLength) {
  return namedToNamed(targetName, sourceName, out, outSize, in, inLength);
}

// Only the target is chosen by the caller; the source is always the "UTF8" converter.
int StrUTF8ToAny(const char *targetName, char *out, int outSize, const char *in, int inLength) {
  return namedToNamed(targetName, "UTF8", out, outSize, in, inLength);
}

int StrUTF8ToASCII(char *out, int outSize, const char *in, int inLength) {
  return namedToNamed("us-ascii", "UTF8", out, outSize, in, inLength);
}

int StrUTF8ToGB2312(char *out, int outSize, const char *in, int inLength) {
  return namedToNamed("gb2312", "UTF8", out, outSize, in, inLength);
}

int StrUTF8ToLatin9(char *out, int outSize, const char *in, int inLength) {
  return namedToNamed("Latin-9", "UTF8", out, outSize, in, inLength);
}

// These GB2312, GB18030 and Latin-9 readers take no length and pass -1, so the input must be
// NUL-terminated.
int StrGB2312ToUTF8(char *out, int outSize, const char *in) {
  return namedToNamed("UTF8", "gb2312", out, outSize, in, -1);
}

int StrGB18030ToUTF8(char *out, int outSize, const char *in) {
  return namedToNamed("UTF8", "gb18030", out, outSize, in, -1);
}

int StrLatin9ToUTF8(char *out, int outSize, const char *in) {
  return namedToNamed("UTF8", "Latin-9", out, outSize, in, -1);
}

int StrUnicodeToASCII(char *out, int outSize, const char16_t *text) {
  return unicodeToNamed("us-ascii", out, outSize, text);
}

int StrUnicodeToGB2312(char *out, int outSize, const char16_t *text) {
  return unicodeToNamed("gb2312", out, outSize, text);
}

int StrUnicodeToUtf8(char *out, int outSize, const char16_t *text) {
  return unicodeToNamed("UTF8", out, outSize, text);
}

int StrUnicodeToLatin9(char *out, int outSize, const char16_t *text) {
  return unicodeToNamed("Latin-9", out, outSize, text);
}

// The ANSI variants use ICU's default converter name, so the bytes produced depend on the
// process's default code page.
int StrUnicodeToANSI(char *out, int outSize, const char16_t *text) {
  return unicodeToNamed(kel_charset::systemCodePage(), out, outSize, text);
}

int StrGB2312ToUnicode(char16_t *out, int outSize, const char *in, int inLength) {
  return namedToUnicode("gb2312", out, outSize, in, inLength);
}

int StrLatin9ToUnicode(char16_t *out, int outSize, const char *in, int inLength) {
  return namedToUnicode("Latin-9", out, outSize, in, inLength);
}

int Big5CodeToUnicode(char16_t *out, int outSize, const char *in, int inLength) {
  return namedToUnicode("BIG5", out, outSize, in, inLength);
}

int StrUtf8ToUnicode(char16_t *out, int outSize, const char *in, int inLength) {
  return namedToUnicode("UTF8", out, outSize, in, inLength);
}

int StrASCIIToUnicode(char16_t *out, int outSize, const char *in) {
  return namedToUnicode("us-ascii", out, outSize, in, -1);
}

int StrANSIToUnicode(char16_t *out, int outSize, const char *in) {
  return namedToUnicode(kel_charset::systemCodePage(), out, outSize, in, -1);
}

// A null text or a negative length gives 0 at once. Otherwise exactly length bytes are checked, so
// bytes after an embedded NUL are still inspected.
int IsValidUTF8(const char *text, int length) {
  if (text == nullptr || length < 0) return 0;
  return kel::platform::detail::isValidUtf8(std::string_view(text, static_cast<size_t>(length))) ? 1
                                                                                                  : 0;
}
