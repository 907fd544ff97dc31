// TWideString: construction, buffer handling, editing, searching, comparison.
#include "strings_core.h"

namespace {
using Core = kel_strings::Core<TWideString>;
}

// One zero unit: a static text that is empty.
const char16_t TWideString::FBufferTemp[1] = {0};

// A function-local static, built on the first call and shared by every caller after that.
const TWideString &TWideString::NullStr() {
  static const TWideString empty;
  return empty;
}

TWideString::TWideString(const char16_t *text) {
  // Null or empty text leaves the string without setting any text.
  if (text && *text) Core::setText(*this, text, 0);
}

// n is passed to Core::setText unchanged; the assignments below pass 0 for the whole text.
TWideString::TWideString(const char16_t *text, int n) {
  if (text && *text) Core::setText(*this, text, n);
}

TWideString::TWideString(const char *text) {
  // As the tests show, conversion stops at the first non-ASCII byte: "ab\xE4z" gives "ab".
  FromASCIIQuick(text);
}

TWideString::TWideString(const TWideString &other) {
  Core::copyFrom(*this, other);
}

TWideString::TWideString(TWideString &&other) noexcept {
  Core::moveFrom(*this, other);
}

TWideString::TWideString(int n, capacitytag) {
  Core::reSetCapacity(*this, n);
}

TWideString::~TWideString() {
  delete[] buffer;
}

TWideString &TWideString::operator=(const TWideString &other) {
  // The self check keeps copyFrom from being given its own object as the source.
  if (this != &other) Core::copyFrom(*this, other);
  return *this;
}

TWideString &TWideString::operator=(TWideString &&other) noexcept {
  Core::moveFrom(*this, other);
  return *this;
}

TWideString &TWideString::operator=(const char16_t *text) {
  return SetText(text, 0);
}
TWideString &TWideString::Assign(const char16_t *text) {
  return SetText(text, 0);
}
TWideString &TWideString::Assign(const TWideString &other) {
  return *this = other;
}
// Copy and NCopy take the same path.
TWideString &TWideString::Copy(const char16_t *text, int n) {
  return SetText(text, n);
}
TWideString &TWideString::NCopy(const char16_t *text, int n) {
  return SetText(text, n);
}

TWideString &TWideString::SetText(const char16_t *text, int n) {
  Core::setText(*this, text, n);
  return *this;
}

int TWideString::length() const {
  return Core::length(*this);
}
int TWideString::Length(const char16_t *text) {
  return kel_strings::textLength(text);
}
int TWideString::GetSize() const {
  // The size is in bytes and counts the terminator: "ab" gives (2 + 1) * 2 = 6.
  return (length() + 1) * 2;
}
bool TWideString::IsEmpty() const {
  return !buffer || !*buffer;
}

void TWideString::Clear() {
  // Clear keeps the buffer and its capacity. ZeroString below clears every unit of the capacity,
  // not only the text.
  if (buffer) buffer[0] = 0;
}

void TWideString::ZeroString() {
  if (buffer) std::memset(buffer, 0, sizeof(char16_t) * capacity);
}

void TWideString::DeleteBuffer() {
  Core::free(*this);
}
char16_t *TWideString::releasePtr() {
  return Core::release(*this);
}
char16_t *TWideString::TruncStr(int n) {
  return Core::truncate(*this, n);
}
char16_t TWideString::operator[](int i) const {
  return Core::at(*this, i);
}
TWideString *TWideString::Dup() const {
  return new TWideString(*this);
}
char16_t *TWideString::Dup(const char16_t *text) {
  return Core::dupText(text);
}

bool TWideString::ReSetCapacity(int n) {
  return Core::reSetCapacity(*this, n);
}

bool TWideString::SetCapacity(int n, bool keep, bool onlyGrow) {
  return Core::setCapacity(*this, n, keep, onlyGrow);
}

TWideString &TWideString::Append(const TWideString &other) {
  // A count of 0 with position -1 appends all of other at the end.
  Core::insert(*this, other.buffer, 0, -1);
  return *this;
}

TWideString &TWideString::Append(const char16_t *text) {
  Core::insert(*this, text, 0, -1);
  return *this;
}

TWideString &TWideString::Append(const char16_t *text, int n) {
  Core::insert(*this, text, n, -1);
  return *this;
}

TWideString &TWideString::AppendChar(char16_t c) {
  Core::insertChar(*this, c, -1);
  return *this;
}

TWideString &TWideString::operator+=(const char *text) {
  // The narrow text is widened into a temporary first, then appended.
  TWideString wide;
  wide.FromASCIIQuick(text);
  return Append(wide);
}

TWideString &TWideString::operator+=(char c) {
  // Bytes of 0x80 and above are dropped without notice: += '\xE9' appends nothing.
  if (static_cast<unsigned char>(c) < 0x80) AppendChar(static_cast<char16_t>(c));
  return *this;
}

TWideString &TWideString::Insert(char16_t c, int pos) {
  Core::insertChar(*this, c, pos);
  return *this;
}

TWideString &TWideString::Insert(const char16_t *text, int pos, int n) {
  Core::insert(*this, text, n, pos);
  return *this;
}

TWideString &TWideString::Insert(const TWideString &other, int pos) {
  Core::insert(*this, other.buffer, 0, pos);
  return *this;
}

TWideString TWideString::operator+(const TWideString &other) const {
  TWideString result(*this);
  // Append returns a reference, so the move keeps the result from being copied on return.
  return std::move(result.Append(other));
}

TWideString TWideString::operator+(const char16_t *text) const {
  TWideString result(*this);
  return std::move(result.Append(text));
}

TWideString &TWideString::remove(int pos, int n) {
  Core::remove(*this, pos, n);
  return *this;
}

TWideString &TWideString::Replace(char16_t from, char16_t to) {
  Core::replaceChar(*this, from, to);
  return *this;
}

TWideString &TWideString::ReplaceStr(const char16_t *pattern, const char16_t *replacement) {
  Core::replaceStr(*this, pattern, replacement);
  return *this;
}

TWideString &TWideString::removeChr(char16_t from, char16_t to) {
  Core::removeChr<int16_t>(*this, from, to);
  return *this;
}

TWideString &TWideString::RepeatContent(int n) {
  Core::repeat(*this, n);
  return *this;
}

TWideString &TWideString::Trim(bool all) {
  Core::trim(*this, all);
  return *this;
}

TWideString &TWideString::toLower() {
  Core::changeCase(*this, false);
  return *this;
}

TWideString &TWideString::toUpper() {
  Core::changeCase(*this, true);
  return *this;
}

// The second argument is ignored; every search starts at the beginning.
int TWideString::find(char16_t c, int) const {
  return Core::find(*this, c);
}
int TWideString::reverseFind(char16_t c) const {
  return Core::reverseFind(*this, c);
}
int TWideString::PosSubStr(const char16_t *pattern) const {
  return Core::posSubStr(*this, pattern);
}
TWideString TWideString::substring(int pos, int n) const {
  return Core::substring(*this, pos, n);
}
TWideString TWideString::right(int n) const {
  return Core::right(*this, n);
}
TWideString TWideString::GetNSubStr(int n) const {
  return Core::truncatedCopy(*this, n);
}

TWideString TWideString::GetCharRSubStr(const char16_t *text, int skip, char16_t c,
                                        int *outLength) {
  return Core::charRSubStr(text, skip, c, outLength);
}

TWideString TWideString::GetCharRSubStr(int skip, char16_t c, int *outLength) const {
  return Core::charRSubStr(buffer, skip, c, outLength);
}

bool TWideString::fromBetweenTag(const char16_t *text, const char16_t *startTag,
                                 const char16_t *endTag) {
  return Core::betweenTag(*this, text, startTag, endTag);
}

const char16_t *TWideString::fromFirstLine(const char16_t *text) {
  return Core::firstLine(*this, text);
}
TWideString TWideString::ExtractFileNameFromURL() const {
  return Core::fileNameFromURL(*this);
}

bool TWideString::operator==(const TWideString &other) const {
  return Core::equal(*this, other.buffer);
}
bool TWideString::operator==(const char16_t *text) const {
  return Core::equal(*this, text);
}

bool TWideString::operator==(char16_t c) const {
  // Comparing against a one-unit text means the string equals c only when it is exactly that one
  // unit.
  const char16_t single[2] = {c, 0};
  return Core::equal(*this, single);
}

bool TWideString::operator==(char c) const {
  // Going through unsigned char makes byte 0xE9 U+00E9 rather than the sign-extended 0xFFE9.
  return *this == static_cast<char16_t>(static_cast<unsigned char>(c));
}

int TWideString::Compare(const TWideString &other, TCaseSensitivity cs) const {
  return Core::compare(*this, other.buffer, cs);
}

int TWideString::Compare(const char16_t *text, TCaseSensitivity cs) const {
  return Core::compare(*this, text, cs);
}

bool TWideString::operator<(const TWideString &other) const {
  return Core::less(*this, other);
}
bool TWideString::operator<=(const TWideString &other) const {
  return Core::lessEqual(*this, other);
}
