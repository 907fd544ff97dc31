// TAnsiString: the narrow string of every library. It holds bytes; texts bound
// for SQL, XML and the log are UTF-8, texts for the file system are in the
// process's code page.
//
// Layout and ownership are part of the contract between the libraries: one
// buffer allocated with array new (null when the string has no buffer) and its
// capacity in bytes, terminator included. A string without buffer and a string
// holding "" are the same value for ==, Compare, IsEmpty and the conversions;
// only the ordering operators put the one without buffer first. All libraries
// share one allocator, so a string made in one library may be changed or
// destroyed in another. Not thread-safe; the shared empty values must not be
// written.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "kel_common/export.h"
#include "kel_common/strings_types.h"

class KEL_COMMON_API TAnsiString {
public:
  // The shared empty text GetBuffer hands out for a string without buffer.
  static const char FBufferTemp[1];
  // One shared empty string, made on first use.
  static const TAnsiString &NullStr();

  TAnsiString() = default;
  TAnsiString(const char *text);
  // The first n bytes of text; n 0 means all of it.
  TAnsiString(const char *text, int n);
  TAnsiString(const TAnsiString &other);
  TAnsiString(TAnsiString &&other) noexcept;
  // An empty text in a buffer of n bytes; n 0 or less gives no buffer.
  TAnsiString(int n, capacitytag);
  virtual ~TAnsiString();

  TAnsiString &operator=(const TAnsiString &other);
  TAnsiString &operator=(TAnsiString &&other) noexcept;
  TAnsiString &operator=(const char *text);
  TAnsiString &Assign(const char *text);
  TAnsiString &Assign(const TAnsiString &other);
  TAnsiString &Copy(const char *text, int n);
  TAnsiString &NCopy(const char *text, int n);
  // Null text frees the buffer; n 0 copies the whole text. The buffer is reused
  // when it is large enough, else replaced by one of exactly n + 1 bytes.
  TAnsiString &SetText(const char *text, int n = 0);

  // ---- buffer ----
  int length() const;
  int Length() const { return length(); }
  static int Length(const char *text);
  int GetSize() const; // length + 1
  int GetCapacity() const { return capacity; }
  bool IsEmpty() const;
  bool IsNotEmpty() const { return !IsEmpty(); }
  void Clear();
  void ZeroString();
  void DeleteBuffer();
  // Hands the buffer to the caller, who frees it with delete[].
  char *releasePtr();
  char *TruncStr(int n);
  // Never null: the shared empty text when there is no buffer.
  const char *GetBuffer() const { return buffer ? buffer : FBufferTemp; }
  const char *p() const { return GetBuffer(); }
  // The raw buffer, null when there is none.
  char *GetBufferVar() { return buffer; }
  // The byte at i, or a zero byte when i lies outside the buffer.
  char operator[](int i) const;
  // A new heap copy (delete it) of this string or of a zero-terminated text
  // (delete[] it).
  TAnsiString *Dup() const;
  static char *Dup(const char *text);

  // ---- capacity ----
  bool ReSetCapacity(int n);
  bool SetCapacity(int n, bool keep, bool onlyGrow);

  // ---- appending and inserting ----
  TAnsiString &Append(const TAnsiString &other);
  TAnsiString &Append(const char *text);
  TAnsiString &Append(const char *text, int n);
  TAnsiString &AppendChar(char c);
  TAnsiString &Cat(const TAnsiString &other) { return Append(other); }
  TAnsiString &Cat(const char *text) { return Append(text); }
  TAnsiString &Cat(char c) { return AppendChar(c); }
  TAnsiString &NCat(const char *text, int n) { return Append(text, n); }
  TAnsiString &operator+=(const TAnsiString &other) { return Append(other); }
  TAnsiString &operator+=(const char *text) { return Append(text); }
  TAnsiString &operator+=(char c) { return AppendChar(c); }
  // Appends the ASCII prefix of a UTF-16 text (as FromWideStringQuick).
  TAnsiString &operator+=(const char16_t *text);
  // pos below 0 or beyond the length means the end.
  TAnsiString &Insert(char c, int pos);
  TAnsiString &Insert(const char *text, int pos, int n = 0);
  TAnsiString &Insert(const TAnsiString &other, int pos);
  TAnsiString operator+(const TAnsiString &other) const;
  TAnsiString operator+(const char *text) const;

  // ---- removing and replacing ----
  TAnsiString &remove(int pos, int n);
  TAnsiString &deleteSubStr(int pos, int n) { return remove(pos, n); }
  TAnsiString &Replace(char from, char to);
  TAnsiString &ReplaceStr(const char *pattern, const char *replacement);
  TAnsiString &Replace(const char *pattern, const char *replacement) {
    return ReplaceStr(pattern, replacement);
  }
  // Deletes every byte within from..to compared as signed bytes (to 0: from alone).
  TAnsiString &removeChr(char from, char to = 0);
  TAnsiString &RepeatContent(int n);
  TAnsiString &Reduplicate(int n) { return RepeatContent(n); }
  // Blanks off both ends; with all also tab, line feed and carriage return.
  TAnsiString &Trim(bool all = false);
  TAnsiString &toLower();
  TAnsiString &toUpper();

  // ---- searching and taking parts ----
  int find(char c, int start = 0) const;
  int PosSubChar(char c, int start = 0) const { return find(c, start); }
  int reverseFind(char c) const;
  int PosSubStr(const char *pattern) const;
  TAnsiString substring(int pos, int n = 0) const;
  TAnsiString left(int n) const { return substring(0, n); }
  TAnsiString right(int n) const;
  TAnsiString Right(int n) const { return right(n); }
  TAnsiString GetNSubStr(int n) const;
  static TAnsiString GetCharRSubStr(const char *text, int skip, char c, int *outLength);
  TAnsiString GetCharRSubStr(int skip, char c, int *outLength) const;
  // Sets the content to the part of text between startTag and endTag; returns
  // whether that part is non-empty.
  bool fromBetweenTag(const char *text, const char *startTag, const char *endTag);
  // Sets the content to the first line of text; returns where the next line
  // begins, or null when nothing follows.
  const char *fromFirstLine(const char *text);
  TAnsiString ExtractFileNameFromURL() const;

  // ---- tests ----
  bool IsNumeric() const;
  static bool IsNumeric(const char *text);
  bool IsEmailStr() const;
  bool IsTelStr() const;
  static bool IsTelStrS(const char *text);
  static int extractYear(const char *text, int min, int max);
  // As extractYear; with remove the four digits are also taken out of text.
  static int extractYearEX(char *text, bool remove, int min, int max);
  uint32_t hashValue() const;

  // ---- comparison ----
  bool operator==(const TAnsiString &other) const;
  bool operator==(const char *text) const;
  bool operator!=(const TAnsiString &other) const { return !(*this == other); }
  bool operator!=(const char *text) const { return !(*this == text); }
  int Compare(const TAnsiString &other, TCaseSensitivity cs = CaseSensitive) const;
  int Compare(const char *text, TCaseSensitivity cs = CaseSensitive) const;
  bool operator<(const TAnsiString &other) const;
  bool operator<=(const TAnsiString &other) const;
  bool operator>(const TAnsiString &other) const { return other < *this; }
  bool operator>=(const TAnsiString &other) const { return other <= *this; }

  // ---- numbers ----
  // Decimal forms, zero-padded after the sign to width characters in all.
  const char *IntToStr(int64_t value, int width = 0);
  const char *UIntToStr(uint64_t value, int width = 0);
  // Write into a caller's buffer (at least 24 bytes or width + 1); return the length.
  static int IntToStrS(char *out, int64_t value, int width, bool isUnsigned);
  static int UIntToStrS(char *out, uint64_t value, int width);
  const char *FromInt32(int32_t value);
  const char *FromInt64(int64_t value);
  const char *FromUInt64(uint64_t value);
  // Lenient decimal readers: blanks, one sign, digits up to the first other
  // character; wrap around without overflow check. With maxDigits 0 the whole
  // text is read from its start and offset is not applied.
  static int32_t StrToInt(const char *text, int offset = 0, int maxDigits = 0);
  static int64_t StrToInt64(const char *text, int offset = 0, int maxDigits = 0);
  int32_t ToInt32(int offset = 0, int maxDigits = 0) const;
  int64_t ToInt64(int offset = 0, int maxDigits = 0) const;
  double toFloat() const;
  // The value with that many significant digits, as _gcvt_s writes it.
  const char *fromFloat(double value, int digits);

  // ---- GUID text: 32 hexadecimal digits of the bytes in storage order ----
  const char *FromGUID(const GUID &guid, bool lower = false);
  // True when the text is 32 characters long; non-hexadecimal characters count 0.
  bool HexToGUID(GUID &out) const;

  // ---- formatting (SQLite printf rules, with %q %Q %w %z) ----
  // An argument must not point into this string's own buffer.
  const char *Sprintf(const char *format, ...);
  const char *VSprintf(const char *format, va_list args);

  // ---- character sets (every one replaces the content; true on success) ----
  bool convertANSIToUTF8();
  bool fromANSIToUTF8(const char *text);
  bool convertUTF8ToANSI();
  bool fromUTF8ToANSI(const char *text);
  bool convertGB18030ToUTF8();
  bool fromGB18030ToUTF8(const char *text);
  bool convertLatin9ToUTF8();
  bool fromLatin9ToUTF8(const char *text);
  // From the named ICU converter to UTF-8; "utf-8" (any case) leaves it as is.
  bool convertAnyToUtf8(const char *converterName);
  // UTF-16 to the system code page (1), GB2312 (2025) or UTF-8 (any other).
  bool FromWideString(const char16_t *text, kel::TMIBCharSet charset);
  // The ASCII prefix of a UTF-16 text.
  bool FromWideStringQuick(const char16_t *text);

private:
  char *buffer = nullptr;
  int32_t capacity = 0;

  friend struct TAnsiStringAccess;
};
