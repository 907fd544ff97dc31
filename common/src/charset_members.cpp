// Character-set conversion members of TAnsiString and TWideString.
#include <cctype>

#include "charset_icu.h"
#include "strings_core.h"

namespace {

using kel_charset::Outcome;

// What a member does with its content when a conversion fails.
enum class OnFailure { keep, clear, dropBuffer };

// Outcomes by case. A non-empty conversion replaces the text. An empty conversion clears the
// string under keep or clear, but falls through to DeleteBuffer under dropBuffer and returns
// false. A failed conversion clears under clear, drops the buffer under dropBuffer and leaves the
// text untouched under keep. cannotOpen never changes the string and returns false.
bool convertContent(TAnsiString &s, const char *target, const char *source, OnFailure onFailure) {
  if (s.IsEmpty()) return true; // an empty source leaves the string as it is
  std::string converted;
  Outcome outcome = kel_charset::anyToAny(target, source, s.GetBuffer(), s.length(), converted);
  if (outcome == Outcome::converted && !converted.empty()) {
    s.SetText(converted.c_str(), static_cast<int>(converted.size()));
    return true;
  }
  if (outcome == Outcome::converted && onFailure != OnFailure::dropBuffer) {
    s.Clear();
    return true;
  }
  if (onFailure == OnFailure::clear && outcome != Outcome::cannotOpen)
    s.Clear();
  else if (onFailure == OnFailure::dropBuffer && outcome != Outcome::cannotOpen)
    s.DeleteBuffer();
  return false;
}

// Sets a converted text; an empty one leaves an empty buffer.
template <class S, class String> void setConverted(S &s, const String &converted) {
  s.SetText(converted.c_str(), static_cast<int>(converted.size()));
  if (converted.empty()) s.Clear();
}

// Only the system code page and GB2312 are mapped; any other charset value converts to UTF-8.
const char *wideTarget(kel::TMIBCharSet charset) {
  switch (charset) {
  case kel::mibSystemCodePage:
    return kel_charset::systemCodePage();
  case kel::mibGB2312:
    return "gb2312";
  default:
    return "UTF8";
  }
}

// A null text drops the buffer and counts as success. A failed conversion leaves converted empty,
// because toUnicode clears it, so the string ends up empty and false is returned.
bool wideFromNamed(TWideString &s, const char *source, const char *text) {
  if (!text) {
    s.DeleteBuffer();
    return true;
  }
  std::u16string converted;
  bool ok = kel_charset::toUnicode(source, text, -1, converted) == Outcome::converted;
  setConverted(s, converted);
  return ok;
}

// Compares ASCII letters without case and is true only when both texts end together. For example,
// "UTF-8" matches "utf-8", but "utf-8x" does not.
bool equalsIgnoringCase(const char *a, const char *b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) !=
        std::tolower(static_cast<unsigned char>(*b)))
      return false;
  return *a == *b;
}

} // namespace

// A failed conversion clears the string. An unknown system converter leaves the text as it was and
// returns false.
bool TAnsiString::convertANSIToUTF8() {
  return convertContent(*this, "utf8", kel_charset::systemCodePage(), OnFailure::clear);
}

// The from* members store the raw text first and then convert it in place, so on failure the
// string follows the in-place member's failure rule.
bool TAnsiString::fromANSIToUTF8(const char *text) {
  SetText(text);
  return convertANSIToUTF8();
}

// Under dropBuffer the buffer is deleted both when the conversion fails and when it yields
// nothing.
bool TAnsiString::convertUTF8ToANSI() {
  return convertContent(*this, kel_charset::systemCodePage(), "utf8", OnFailure::dropBuffer);
}

bool TAnsiString::fromUTF8ToANSI(const char *text) {
  SetText(text);
  return convertUTF8ToANSI();
}

bool TAnsiString::convertGB18030ToUTF8() {
  return convertContent(*this, "UTF8", "gb18030", OnFailure::keep);
}

bool TAnsiString::fromGB18030ToUTF8(const char *text) {
  SetText(text);
  return convertGB18030ToUTF8();
}

bool TAnsiString::convertLatin9ToUTF8() {
  return convertContent(*this, "UTF8", "Latin-9", OnFailure::keep);
}

bool TAnsiString::fromLatin9ToUTF8(const char *text) {
  SetText(text);
  return convertLatin9ToUTF8();
}

bool TAnsiString::convertAnyToUtf8(const char *converterName) {
  if (!converterName) return false;
  // Only the spelling "utf-8" (any case) skips conversion and returns true. Other names such as
  // "UTF8" still go through an ICU round trip.
  if (equalsIgnoringCase(converterName, "utf-8")) return true;
  return convertContent(*this, "UTF8", converterName, OnFailure::keep);
}

// The converted text is stored even when the conversion failed. In that case it is empty, so the
// string is cleared and false is returned.
bool TAnsiString::FromWideString(const char16_t *text, kel::TMIBCharSet charset) {
  if (!text) {
    DeleteBuffer();
    return true;
  }
  std::string converted;
  bool ok =
      kel_charset::fromUnicode(wideTarget(charset), text, -1, converted) == Outcome::converted;
  setConverted(*this, converted);
  return ok;
}

bool TAnsiString::FromWideStringQuick(const char16_t *text) {
  if (!text) {
    DeleteBuffer();
    return true;
  }
  std::string ascii;
  for (; *text && *text < 0x80; ++text)
    ascii += static_cast<char>(*text);
  setConverted(*this, ascii);
  return true;
}

bool TWideString::FromUTF8(const char *text) {
  return wideFromNamed(*this, "UTF8", text);
}

bool TWideString::FromANSI(const char *text) {
  return wideFromNamed(*this, kel_charset::systemCodePage(), text);
}

bool TWideString::FromGB3212(const char *text) {
  return wideFromNamed(*this, "gb2312", text);
}

// An n of 0 or less reads to the terminator; a positive n caps the count. Copying also stops at
// the first byte of 0x80 or more.
bool TWideString::FromASCIIQuick(const char *text, int n) {
  if (!text) {
    DeleteBuffer();
    return true;
  }
  std::u16string wide;
  int limit = n > 0 ? n : INT32_MAX;
  for (int i = 0; i < limit && text[i] && static_cast<unsigned char>(text[i]) < 0x80; ++i)
    wide += static_cast<char16_t>(text[i]);
  setConverted(*this, wide);
  return true;
}

// A string with no buffer yields an empty TAnsiString rather than a failed conversion.
TAnsiString TWideString::utf8() const {
  TAnsiString result;
  if (buffer) result.FromWideString(buffer, kel::mibUTF8);
  return result;
}

TAnsiString TWideString::ansi() const {
  TAnsiString result;
  if (buffer) result.FromWideString(buffer, kel::mibSystemCodePage);
  return result;
}
