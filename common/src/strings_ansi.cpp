// TAnsiString: construction, buffer handling, editing, searching, comparison.
#include "strings_core.h"

namespace {
using Core = kel_strings::Core<TAnsiString>;
}

const char TAnsiString::FBufferTemp[1] = {0};

// Built on the first call and shared by every caller from then on.
const TAnsiString &TAnsiString::NullStr() {
  static const TAnsiString empty;
  return empty;
}

// Core::setText is not called for a null or empty text, so the string stays as
// default-constructed.
TAnsiString::TAnsiString(const char *text) {
  if (text && *text) Core::setText(*this, text, 0);
}

TAnsiString::TAnsiString(const char *text, int n) {
  if (text && *text) Core::setText(*this, text, n);
}

TAnsiString::TAnsiString(const TAnsiString &other) {
  Core::copyFrom(*this, other);
}

TAnsiString::TAnsiString(TAnsiString &&other) noexcept {
  Core::moveFrom(*this, other);
}

TAnsiString::TAnsiString(int n, capacitytag) {
  Core::reSetCapacity(*this, n);
}

// The string owns buffer and frees it here.
TAnsiString::~TAnsiString() {
  delete[] buffer;
}

// Assigning a string to itself does nothing.
TAnsiString &TAnsiString::operator=(const TAnsiString &other) {
  if (this != &other) Core::copyFrom(*this, other);
  return *this;
}

TAnsiString &TAnsiString::operator=(TAnsiString &&other) noexcept {
  Core::moveFrom(*this, other);
  return *this;
}

TAnsiString &TAnsiString::operator=(const char *text) {
  return SetText(text, 0);
}
TAnsiString &TAnsiString::Assign(const char *text) {
  return SetText(text, 0);
}
TAnsiString &TAnsiString::Assign(const TAnsiString &other) {
  return *this = other;
}
TAnsiString &TAnsiString::Copy(const char *text, int n) {
  return SetText(text, n);
}
TAnsiString &TAnsiString::NCopy(const char *text, int n) {
  return SetText(text, n);
}

// The assignment forms that take text all pass through here: operator= and Assign pass 0 as n,
// while Copy and NCopy pass their own n.
TAnsiString &TAnsiString::SetText(const char *text, int n) {
  Core::setText(*this, text, n);
  return *this;
}

int TAnsiString::length() const {
  return Core::length(*this);
}
int TAnsiString::Length(const char *text) {
  return kel_strings::textLength(text);
}
int TAnsiString::GetSize() const {
  // Counts the terminating zero.
  return length() + 1;
}
// A null buffer and a zero first character both count as empty.
bool TAnsiString::IsEmpty() const {
  return !buffer || !*buffer;
}

// Keeps the buffer and its capacity and only zeroes the first character; does nothing when there
// is no buffer.
void TAnsiString::Clear() {
  if (buffer) buffer[0] = 0;
}

void TAnsiString::ZeroString() {
  // Zeroes all capacity bytes, not just those up to the terminator, so no earlier text is left in
  // the buffer.
  if (buffer) std::memset(buffer, 0, capacity);
}

void TAnsiString::DeleteBuffer() {
  Core::free(*this);
}
char *TAnsiString::releasePtr() {
  return Core::release(*this);
}
char *TAnsiString::TruncStr(int n) {
  return Core::truncate(*this, n);
}
char TAnsiString::operator[](int i) const {
  return Core::at(*this, i);
}
// The copy is made on the heap, and the caller must delete it.
TAnsiString *TAnsiString::Dup() const {
  return new TAnsiString(*this);
}
char *TAnsiString::Dup(const char *text) {
  return Core::dupText(text);
}

bool TAnsiString::ReSetCapacity(int n) {
  return Core::reSetCapacity(*this, n);
}

bool TAnsiString::SetCapacity(int n, bool keep, bool onlyGrow) {
  return Core::setCapacity(*this, n, keep, onlyGrow);
}

// Every Append form calls Core::insert with -1 as the position, where Insert passes its pos. The
// count is 0 except in Append(text, n).
TAnsiString &TAnsiString::Append(const TAnsiString &other) {
  Core::insert(*this, other.buffer, 0, -1);
  return *this;
}

TAnsiString &TAnsiString::Append(const char *text) {
  Core::insert(*this, text, 0, -1);
  return *this;
}

TAnsiString &TAnsiString::Append(const char *text, int n) {
  Core::insert(*this, text, n, -1);
  return *this;
}

TAnsiString &TAnsiString::AppendChar(char c) {
  Core::insertChar(*this, c, -1);
  return *this;
}

// FromWideStringQuick turns the UTF-16 text into a temporary TAnsiString, and that copy is
// appended.
TAnsiString &TAnsiString::operator+=(const char16_t *text) {
  TAnsiString ascii;
  ascii.FromWideStringQuick(text);
  return Append(ascii);
}

TAnsiString &TAnsiString::Insert(char c, int pos) {
  Core::insertChar(*this, c, pos);
  return *this;
}

TAnsiString &TAnsiString::Insert(const char *text, int pos, int n) {
  Core::insert(*this, text, n, pos);
  return *this;
}

TAnsiString &TAnsiString::Insert(const TAnsiString &other, int pos) {
  Core::insert(*this, other.buffer, 0, pos);
  return *this;
}

TAnsiString TAnsiString::operator+(const TAnsiString &other) const {
  TAnsiString result(*this);
  // Append returns an lvalue reference, so std::move lets the result be moved out rather than
  // copied.
  return std::move(result.Append(other));
}

TAnsiString TAnsiString::operator+(const char *text) const {
  TAnsiString result(*this);
  return std::move(result.Append(text));
}

TAnsiString &TAnsiString::remove(int pos, int n) {
  Core::remove(*this, pos, n);
  return *this;
}

TAnsiString &TAnsiString::Replace(char from, char to) {
  Core::replaceChar(*this, from, to);
  return *this;
}

TAnsiString &TAnsiString::ReplaceStr(const char *pattern, const char *replacement) {
  Core::replaceStr(*this, pattern, replacement);
  return *this;
}

TAnsiString &TAnsiString::removeChr(char from, char to) {
  Core::removeChr<signed char>(*this, from, to);
  return *this;
}

TAnsiString &TAnsiString::RepeatContent(int n) {
  Core::repeat(*this, n);
  return *this;
}

TAnsiString &TAnsiString::Trim(bool all) {
  Core::trim(*this, all);
  return *this;
}

TAnsiString &TAnsiString::toLower() {
  Core::changeCase(*this, false);
  return *this;
}

TAnsiString &TAnsiString::toUpper() {
  Core::changeCase(*this, true);
  return *this;
}

int TAnsiString::find(char c, int) const {
  return Core::find(*this, c);
}
int TAnsiString::reverseFind(char c) const {
  return Core::reverseFind(*this, c);
}
int TAnsiString::PosSubStr(const char *pattern) const {
  return Core::posSubStr(*this, pattern);
}
TAnsiString TAnsiString::substring(int pos, int n) const {
  return Core::substring(*this, pos, n);
}
TAnsiString TAnsiString::right(int n) const {
  return Core::right(*this, n);
}
TAnsiString TAnsiString::GetNSubStr(int n) const {
  return Core::truncatedCopy(*this, n);
}

// The static form works on any text; the member form below does the same on this string's own
// buffer.
TAnsiString TAnsiString::GetCharRSubStr(const char *text, int skip, char c, int *outLength) {
  return Core::charRSubStr(text, skip, c, outLength);
}

TAnsiString TAnsiString::GetCharRSubStr(int skip, char c, int *outLength) const {
  return Core::charRSubStr(buffer, skip, c, outLength);
}

bool TAnsiString::fromBetweenTag(const char *text, const char *startTag, const char *endTag) {
  return Core::betweenTag(*this, text, startTag, endTag);
}

const char *TAnsiString::fromFirstLine(const char *text) {
  return Core::firstLine(*this, text);
}
TAnsiString TAnsiString::ExtractFileNameFromURL() const {
  return Core::fileNameFromURL(*this);
}

// Passes the other string's raw buffer, so comparing with a TAnsiString takes the same path as
// comparing with plain text.
bool TAnsiString::operator==(const TAnsiString &other) const {
  return Core::equal(*this, other.buffer);
}
bool TAnsiString::operator==(const char *text) const {
  return Core::equal(*this, text);
}

// cs chooses whether letter case counts in the comparison.
int TAnsiString::Compare(const TAnsiString &other, TCaseSensitivity cs) const {
  return Core::compare(*this, other.buffer, cs);
}

int TAnsiString::Compare(const char *text, TCaseSensitivity cs) const {
  return Core::compare(*this, text, cs);
}

bool TAnsiString::operator<(const TAnsiString &other) const {
  return Core::less(*this, other);
}
bool TAnsiString::operator<=(const TAnsiString &other) const {
  return Core::lessEqual(*this, other);
}
