// TWideString: the UTF-16 string (char16_t units) in which texts cross to and
// from the windowed programs and in which string tables are held. Same layout,
// ownership and value rules as TAnsiString, with the capacity counted in units.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "kel_common/export.h"
#include "kel_common/strings_ansi.h"
#include "kel_common/strings_types.h"

class KEL_COMMON_API TWideString {
public:
  static const char16_t FBufferTemp[1];
  static const TWideString &NullStr();

  TWideString() = default;
  TWideString(const char16_t *text);
  TWideString(const char16_t *text, int n);
  // A narrow text widened as FromASCIIQuick (its ASCII prefix).
  explicit TWideString(const char *text);
  TWideString(const TWideString &other);
  TWideString(TWideString &&other) noexcept;
  TWideString(int n, capacitytag);
  virtual ~TWideString();

  TWideString &operator=(const TWideString &other);
  TWideString &operator=(TWideString &&other) noexcept;
  TWideString &operator=(const char16_t *text);
  TWideString &Assign(const char16_t *text);
  TWideString &Assign(const TWideString &other);
  TWideString &Copy(const char16_t *text, int n);
  TWideString &NCopy(const char16_t *text, int n);
  TWideString &SetText(const char16_t *text, int n = 0);

  // ---- buffer ----
  int length() const;
  int Length() const { return length(); }
  static int Length(const char16_t *text);
  int GetSize() const; // bytes: (length + 1) * 2
  int GetCapacity() const { return capacity; }
  bool IsEmpty() const;
  bool IsNotEmpty() const { return !IsEmpty(); }
  void Clear();
  void ZeroString();
  void DeleteBuffer();
  char16_t *releasePtr();
  char16_t *TruncStr(int n);
  const char16_t *GetBuffer() const { return buffer ? buffer : FBufferTemp; }
  const char16_t *p() const { return GetBuffer(); }
  char16_t *GetBufferVar() { return buffer; }
  char16_t operator[](int i) const;
  TWideString *Dup() const;
  static char16_t *Dup(const char16_t *text);

  // ---- capacity ----
  bool ReSetCapacity(int n);
  bool SetCapacity(int n, bool keep, bool onlyGrow);

  // ---- appending and inserting ----
  TWideString &Append(const TWideString &other);
  TWideString &Append(const char16_t *text);
  TWideString &Append(const char16_t *text, int n);
  TWideString &AppendChar(char16_t c);
  TWideString &Cat(const TWideString &other) { return Append(other); }
  TWideString &Cat(const char16_t *text) { return Append(text); }
  TWideString &Cat(char16_t c) { return AppendChar(c); }
  TWideString &NCat(const char16_t *text, int n) { return Append(text, n); }
  TWideString &operator+=(const TWideString &other) { return Append(other); }
  TWideString &operator+=(const char16_t *text) { return Append(text); }
  TWideString &operator+=(char16_t c) { return AppendChar(c); }
  // Narrow texts and characters are widened as FromASCIIQuick.
  TWideString &operator+=(const char *text);
  TWideString &operator+=(char c);
  TWideString &Insert(char16_t c, int pos);
  TWideString &Insert(const char16_t *text, int pos, int n = 0);
  TWideString &Insert(const TWideString &other, int pos);
  TWideString operator+(const TWideString &other) const;
  TWideString operator+(const char16_t *text) const;

  // ---- removing and replacing ----
  TWideString &remove(int pos, int n);
  TWideString &deleteSubStr(int pos, int n) { return remove(pos, n); }
  TWideString &Replace(char16_t from, char16_t to);
  TWideString &ReplaceStr(const char16_t *pattern, const char16_t *replacement);
  TWideString &Replace(const char16_t *pattern, const char16_t *replacement) {
    return ReplaceStr(pattern, replacement);
  }
  TWideString &removeChr(char16_t from, char16_t to = 0);
  TWideString &RepeatContent(int n);
  TWideString &Reduplicate(int n) { return RepeatContent(n); }
  TWideString &Trim(bool all = false);
  TWideString &toLower();
  TWideString &toUpper();

  // ---- searching and taking parts ----
  int find(char16_t c, int start = 0) const;
  int PosSubChar(char16_t c, int start = 0) const { return find(c, start); }
  int reverseFind(char16_t c) const;
  int PosSubStr(const char16_t *pattern) const;
  TWideString substring(int pos, int n = 0) const;
  TWideString left(int n) const { return substring(0, n); }
  TWideString right(int n) const;
  TWideString Right(int n) const { return right(n); }
  TWideString GetNSubStr(int n) const;
  static TWideString GetCharRSubStr(const char16_t *text, int skip, char16_t c, int *outLength);
  TWideString GetCharRSubStr(int skip, char16_t c, int *outLength) const;
  bool fromBetweenTag(const char16_t *text, const char16_t *startTag, const char16_t *endTag);
  const char16_t *fromFirstLine(const char16_t *text);
  TWideString ExtractFileNameFromURL() const;

  // ---- comparison ----
  bool operator==(const TWideString &other) const;
  bool operator==(const char16_t *text) const;
  // True when the text is exactly that one character (or empty, for 0).
  bool operator==(char c) const;
  bool operator==(char16_t c) const;
  bool operator!=(const TWideString &other) const { return !(*this == other); }
  bool operator!=(const char16_t *text) const { return !(*this == text); }
  int Compare(const TWideString &other, TCaseSensitivity cs = CaseSensitive) const;
  int Compare(const char16_t *text, TCaseSensitivity cs = CaseSensitive) const;
  bool operator<(const TWideString &other) const;
  bool operator<=(const TWideString &other) const;
  bool operator>(const TWideString &other) const { return other < *this; }
  bool operator>=(const TWideString &other) const { return other <= *this; }

  // ---- numbers ----
  const char16_t *IntToStr(int64_t value, int width = 0);
  const char16_t *FromInt32(int32_t value);
  const char16_t *FromInt64(int64_t value);
  static int32_t StrToInt(const char16_t *text, int offset = 0, int maxDigits = 0);
  static int64_t StrToInt64(const char16_t *text, int offset = 0, int maxDigits = 0);
  int32_t ToInt32(int offset = 0, int maxDigits = 0) const;
  int64_t ToInt64(int offset = 0, int maxDigits = 0) const;
  // Reads from offset with _wtof rules; n 0 to the end, otherwise n units only.
  double ToDouble(int offset = 0, int n = 0) const;
  float ToFloat(int offset = 0, int n = 0) const;

  // ---- GUID text ----
  const char16_t *FromGUID(const GUID &guid, bool lower = false);
  bool HexToGUID(GUID &out) const;

  // ---- formatting: a UTF-16 format with UTF-16 text arguments ----
  const char16_t *Sprintf(const char16_t *format, ...);
  const char16_t *VSprintf(const char16_t *format, va_list args);

  // ---- character sets (every one replaces the content; true on success) ----
  bool FromUTF8(const char *text);
  bool FromANSI(const char *text);
  bool FromGB3212(const char *text); // GB2312; the name is spelled so
  // Bytes to units, the first n (0: all), stopping before the first byte >= 0x80.
  bool FromASCIIQuick(const char *text, int n = 0);
  TAnsiString utf8() const;
  TAnsiString ansi() const;

private:
  char16_t *buffer = nullptr;
  int32_t capacity = 0;

  friend struct TWideStringAccess;
};
