// Depth scan that follows the parser's own reading of markup, so that no
// construct can hide an element from the count or show one the parser skips.
#include "kel_common/xml_depth.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

bool isWhitespace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Element and closing-tag names: anything but whitespace, '/', '>', '?' and NUL.
bool isNameChar(char c) {
  return c != '\0' && !isWhitespace(c) && c != '/' && c != '>' && c != '?';
}

// Attribute names exclude '<', '=' and '!' as well.
bool isAttributeNameChar(char c) {
  return isNameChar(c) && c != '<' && c != '=' && c != '!';
}

// The unread rest of the text; reading past its end gives NUL, as it does
// for the parser at the terminator.
class Cursor {
public:
  explicit Cursor(std::string_view text) : rest_(text) {}

  bool atEnd() const { return rest_.empty(); }
  char peek(size_t ahead = 0) const { return ahead < rest_.size() ? rest_[ahead] : '\0'; }
  bool startsWith(std::string_view prefix) const { return rest_.starts_with(prefix); }
  void advance(size_t count) { rest_.remove_prefix(std::min(count, rest_.size())); }

  template <typename Pred> void skipWhile(Pred pred) {
    while (!rest_.empty() && pred(rest_.front()))
      rest_.remove_prefix(1);
  }
  void skipWhitespace() { skipWhile(isWhitespace); }

  // Moves past the next occurrence of terminator; false (and at the end) when
  // there is none.
  bool skipPast(std::string_view terminator) {
    size_t found = rest_.find(terminator);
    if (found == std::string_view::npos) {
      rest_ = {};
      return false;
    }
    advance(found + terminator.size());
    return true;
  }

  const char *position() const { return rest_.data(); }

private:
  std::string_view rest_;
};

// name = 'value' pairs up to whatever follows them; false where the parser
// reports an error.
bool skipAttributes(Cursor &cursor) {
  while (isAttributeNameChar(cursor.peek())) {
    cursor.skipWhile(isAttributeNameChar);
    cursor.skipWhitespace();
    if (cursor.peek() != '=') return false;
    cursor.advance(1);
    cursor.skipWhitespace();
    const char quote = cursor.peek();
    if (quote != '"' && quote != '\'') return false;
    cursor.advance(1);
    if (!cursor.skipPast(std::string_view(&quote, 1))) return false;
    cursor.skipWhitespace();
  }
  return true;
}

// The document type declaration after "<!DOCTYPE ": up to the first '>' outside
// square brackets, counted without regard to quotes, as the parser counts them.
bool skipDoctype(Cursor &cursor) {
  while (cursor.peek() != '>') {
    if (cursor.atEnd()) return false;
    if (cursor.peek() == '[') {
      cursor.advance(1);
      for (int brackets = 1; brackets > 0; cursor.advance(1)) {
        if (cursor.atEnd()) return false;
        if (cursor.peek() == '[') ++brackets;
        if (cursor.peek() == ']') --brackets;
      }
    } else {
      cursor.advance(1);
    }
  }
  cursor.advance(1);
  return true;
}

bool isXmlDeclaration(const Cursor &cursor) {
  return (cursor.peek(0) | 0x20) == 'x' && (cursor.peek(1) | 0x20) == 'm' &&
         (cursor.peek(2) | 0x20) == 'l' && isWhitespace(cursor.peek(3));
}

enum class Markup { Skipped, Malformed, Ambiguous };

// "<?xml ...?>" after the "<?": skipped up to the first "?>". A parser that
// reads the declaration's attributes ends it at the "?>" after them instead;
// where the two differ, the text is ambiguous.
Markup skipDeclaration(Cursor &cursor) {
  cursor.advance(4);
  Cursor attributes = cursor;
  if (!cursor.skipPast("?>")) return Markup::Malformed;
  attributes.skipWhitespace();
  if (skipAttributes(attributes) && attributes.startsWith("?>") &&
      attributes.position() + 2 != cursor.position())
    return Markup::Ambiguous;
  return Markup::Skipped;
}

// Everything that begins "<!" or "<?", after the '<'.
Markup skipNonElement(Cursor &cursor) {
  if (cursor.peek() == '?') {
    cursor.advance(1);
    if (isXmlDeclaration(cursor)) return skipDeclaration(cursor);
    return cursor.skipPast("?>") ? Markup::Skipped : Markup::Malformed;
  }
  bool closed;
  if (cursor.startsWith("!--")) {
    cursor.advance(3);
    closed = cursor.skipPast("-->");
  } else if (cursor.startsWith("![CDATA[")) {
    cursor.advance(8);
    closed = cursor.skipPast("]]>");
  } else if (cursor.startsWith("!DOCTYPE") && isWhitespace(cursor.peek(8))) {
    cursor.advance(9);
    closed = skipDoctype(cursor);
  } else {
    cursor.advance(1);
    closed = cursor.skipPast(">");
  }
  return closed ? Markup::Skipped : Markup::Malformed;
}

// A start tag after its '<'. Returns false where the parser reports an error;
// selfClosing tells "/>" from ">".
bool skipStartTag(Cursor &cursor, bool &selfClosing) {
  if (!isNameChar(cursor.peek())) return false;
  cursor.skipWhile(isNameChar);
  cursor.skipWhitespace();
  if (!skipAttributes(cursor)) return false;
  selfClosing = cursor.peek() == '/';
  if (selfClosing) cursor.advance(1);
  if (cursor.peek() != '>') return false;
  cursor.advance(1);
  return true;
}

// A closing tag after its "</".
bool skipEndTag(Cursor &cursor) {
  cursor.skipWhile(isNameChar);
  cursor.skipWhitespace();
  if (cursor.peek() != '>') return false;
  cursor.advance(1);
  return true;
}

} // namespace

namespace kel {

bool xmlDepthWithin(const char *text, size_t length, int maxDepth) {
  if (!text) return true;
  Cursor cursor(std::string_view(text, strnlen(text, length)));
  if (cursor.startsWith("\xEF\xBB\xBF")) cursor.advance(3);
  int depth = 0;
  // Reading stops with "within" wherever the parser stops with an error.
  for (;;) {
    // Between top-level nodes only whitespace may stand; inside an element,
    // character data runs up to the next '<'.
    if (depth == 0) {
      cursor.skipWhitespace();
      if (cursor.peek() != '<') return true;
      cursor.advance(1);
    } else if (!cursor.skipPast("<")) {
      return true;
    }

    if (cursor.peek() == '/') {
      // The parser takes a closing tag outside every element for a nameless
      // start tag.
      if (depth == 0) return true;
      cursor.advance(1);
      if (!skipEndTag(cursor)) return true;
      --depth;
    } else if (cursor.peek() == '?' || cursor.peek() == '!') {
      Markup markup = skipNonElement(cursor);
      if (markup == Markup::Malformed) return true;
      if (markup == Markup::Ambiguous) return false;
    } else {
      if (++depth > maxDepth) return false;
      bool selfClosing = false;
      if (!skipStartTag(cursor, selfClosing)) return true;
      if (selfClosing) --depth;
    }
  }
}

} // namespace kel
