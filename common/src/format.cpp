// The printf-style formatter of TAnsiString and TWideString. It follows the
// rules of SQLite's printf so that SQL built with it quotes exactly as SQLite
// would: %q doubles single quotes, %Q also wraps the text in them (NULL for a
// null text), %w doubles double quotes, %z frees its text after printing.
#include <cmath>
#include <cstdio>

#include "strings_core.h"

namespace {

// Caps that bound a single directive's output. Width is capped at 340, and any non-text precision
// at 310. The precision handed to the floating-point formatter is capped at 165.
constexpr int kMaxWidth = 340;
constexpr int kMaxPrecision = 310;
constexpr int kMaxFloatPrecision = 165;

// Filled fresh for each directive. alternateForm2 is the "!" flag, which only changes how text
// precision is counted.
struct Directive {
  bool leftJustify = false, plusSign = false, blankSign = false;
  bool alternateForm = false, alternateForm2 = false, zeroPad = false;
  int width = 0;
  int precision = -1; // -1: none given
  int longness = 0;   // 1: "l", 2: "ll"
};

template <class C> using Text = std::basic_string<C>;

// Each byte is widened through unsigned char, so bytes of 0x80 and above become units 0x80 to 0xFF
// rather than negative values.
template <class C> void appendAscii(Text<C> &out, const char *ascii, size_t n) {
  for (size_t i = 0; i < n; ++i)
    out += static_cast<C>(static_cast<unsigned char>(ascii[i]));
}

// Appends body (length units) padded with blanks to the width.
template <class C>
void appendPadded(Text<C> &out, const Directive &directive, const C *body, int length) {
  // When the body is longer than the width, pad is negative and nothing is added. Padding never
  // truncates.
  int pad = directive.width - length;
  if (pad > 0 && !directive.leftJustify) out.append(pad, C(' '));
  out.append(body, length);
  if (pad > 0 && directive.leftJustify) out.append(pad, C(' '));
}

template <class C>
void appendPadded(Text<C> &out, const Directive &directive, const std::string &body) {
  Text<C> wide;
  appendAscii(wide, body.data(), body.size());
  appendPadded(out, directive, wide.data(), static_cast<int>(wide.size()));
}

// Integer conversions, SQLite's way: zero padding fills the width through the
// precision, "#" prefixes "0" (octal) or "0x"/"0X" (hex) to non-zero values.
std::string formatInteger(Directive directive, uint64_t magnitude, char sign, int base, bool upper,
                          const char *prefix) {
  // A zero value drops the "#" prefix. With zero padding, the width minus the sign becomes the
  // digit count. Example: "%08d" of -42 gives precision 7, digits "0000042" and body "-0000042".
  // The prefix is not counted, so "%#08x" of 255 gives "0x000000ff", ten characters.
  if (magnitude == 0) directive.alternateForm = false;
  int signWidth = sign ? 1 : 0;
  if (directive.zeroPad && directive.precision < directive.width - signWidth)
    directive.precision = directive.width - signWidth;
  const char *digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string reversed;
  do {
    reversed += digits[magnitude % base];
    magnitude /= base;
  } while (magnitude);
  while (static_cast<int>(reversed.size()) < directive.precision)
    reversed += '0';
  std::string body;
  if (directive.alternateForm && prefix) body = prefix;
  if (sign) body.insert(body.begin(), sign);
  body.append(reversed.rbegin(), reversed.rend());
  return body;
}

// NaN and infinities are spelled out here and padded by the caller. The rest is delegated to
// snprintf with width and precision passed through "*.*". The "-" flag is not passed on: width 0
// is used instead, and appendPadded adds the right-hand blanks. The first snprintf only measures
// the output.
std::string formatFloat(const Directive &directive, double value, char conversion) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value))
    return value < 0 ? "-Inf"
                     : (directive.plusSign ? "+Inf" : (directive.blankSign ? " Inf" : "Inf"));
  std::string format = "%";
  if (directive.plusSign) format += '+';
  if (directive.blankSign) format += ' ';
  if (directive.alternateForm) format += '#';
  if (directive.zeroPad && !directive.leftJustify) format += '0';
  format += "*.*";
  format += conversion;
  int precision = directive.precision < 0 ? 6 : std::min(directive.precision, kMaxFloatPrecision);
  int width = directive.leftJustify ? 0 : directive.width;
  int needed = std::snprintf(nullptr, 0, format.c_str(), width, precision, value);
  if (needed < 0) return std::string();
  std::string body(static_cast<size_t>(needed) + 1, '\0');
  std::snprintf(body.data(), body.size(), format.c_str(), width, precision, value);
  body.resize(static_cast<size_t>(needed));
  return body;
}

// Number of units of text to print under the precision; with "!" the
// precision counts UTF-8 characters rather than bytes.
template <class C> int textExtent(const C *text, const Directive &directive) {
  // Without a precision the whole text is used. With "!" on narrow text, the precision counts
  // UTF-8 characters, skipping continuation bytes. Example: "é" (two bytes) with precision 1 gives
  // an extent of 2.
  if (directive.precision < 0) return kel_strings::textLength(text);
  if (!directive.alternateForm2 || sizeof(C) != 1)
    return kel_strings::boundedLength(text, directive.precision);
  int i = 0;
  for (int characters = 0; text[i] && characters < directive.precision; ++characters) {
    ++i;
    while ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
      ++i;
  }
  return i;
}

template <class C>
void appendEscaped(Text<C> &out, const Directive &directive, const C *text, C conversion) {
  // A null with %Q prints the bare word NULL, while a null with %q or %w prints "(NULL)". Quotes
  // are doubled only within the extent, so the precision limits the source, not the output.
  // Example: %Q of "it's" gives 'it''s'.
  bool isNull = text == nullptr;
  static const C nullWord[] = {'N', 'U', 'L', 'L', 0};
  static const C nullParenthesised[] = {'(', 'N', 'U', 'L', 'L', ')', 0};
  if (isNull) text = conversion == 'Q' ? nullWord : nullParenthesised;
  C quote = conversion == 'w' ? C('"') : C('\'');
  bool wrap = conversion == 'Q' && !isNull;
  int length = textExtent(text, directive);
  Text<C> body;
  body.reserve(static_cast<size_t>(length) + 2);
  if (wrap) body += quote;
  for (int i = 0; i < length; ++i) {
    body += text[i];
    if (text[i] == quote) body += quote;
  }
  if (wrap) body += quote;
  appendPadded(out, directive, body.data(), static_cast<int>(body.size()));
}

// longness picks how wide an argument is read. The template parameter does not affect the type
// read.
template <class C> int64_t signedArgument(const Directive &directive, va_list &args) {
  if (directive.longness == 2) return va_arg(args, long long);
  if (directive.longness == 1) return va_arg(args, long);
  return va_arg(args, int);
}

template <class C> uint64_t unsignedArgument(const Directive &directive, va_list &args) {
  if (directive.longness == 2) return va_arg(args, unsigned long long);
  if (directive.longness == 1) return va_arg(args, unsigned long);
  return va_arg(args, unsigned int);
}

// Digits past the point where the value reaches 100000 are still consumed but no longer added. The
// result therefore never exceeds 999999 and cannot overflow.
template <class C> int readNumber(const C *&format) {
  int value = 0;
  while (*format >= '0' && *format <= '9') {
    if (value < 100000) value = value * 10 + (*format - '0');
    ++format;
  }
  return value;
}

// Formats into out; an unknown conversion ends the formatting.
template <class C> void formatText(Text<C> &out, const C *format, va_list &args) {
  // A null format leaves out empty.
  if (!format) return;
  while (*format) {
    if (*format != '%') {
      // Literal runs are copied unchanged; "%%" is handled by the '%' conversion below.
      const C *run = format;
      while (*format && *format != '%')
        ++format;
      out.append(run, format - run);
      continue;
    }
    if (!*++format) { // a lone "%" ends the format
      out += C('%');
      return;
    }
    Directive directive;
    for (bool flags = true; flags;) {
      switch (*format) {
      case '-':
        directive.leftJustify = true;
        break;
      case '+':
        directive.plusSign = true;
        break;
      case ' ':
        directive.blankSign = true;
        break;
      case '#':
        directive.alternateForm = true;
        break;
      case '!':
        directive.alternateForm2 = true;
        break;
      case '0':
        directive.zeroPad = true;
        break;
      // Leaving the switch by continue skips ++format, so the first non-flag character stays in
      // place for the width to read.
      default:
        flags = false;
        continue;
      }
      ++format;
    }
    if (*format == '*') {
      // A negative '*' width means left-justify with its magnitude. INT32_MIN becomes 0, because
      // negating it would overflow.
      int width = va_arg(args, int);
      if (width < 0) {
        directive.leftJustify = true;
        width = width == INT32_MIN ? 0 : -width;
      }
      directive.width = width;
      ++format;
    } else {
      directive.width = readNumber(format);
    }
    directive.width = std::min(directive.width, kMaxWidth);
    if (*format == '.') {
      ++format;
      if (*format == '*') {
        int precision = va_arg(args, int);
        // A negative '*' precision means no precision was given.
        directive.precision = precision < 0 ? -1 : precision;
        ++format;
      } else {
        directive.precision = readNumber(format);
      }
    }
    // Only "l" and "ll" are recognised. Any other length letter is read as the conversion and ends
    // formatting.
    if (*format == 'l') {
      directive.longness = 1;
      if (*++format == 'l') {
        directive.longness = 2;
        ++format;
      }
    }
    // When the format ends after flags or width, the terminator is read as the conversion. The
    // default case then returns before anything further is read.
    C conversion = *format++;
    bool isText = conversion == 's' || conversion == 'S' || conversion == 'z' ||
                  conversion == 'q' || conversion == 'Q' || conversion == 'w';
    // Text precisions are not capped, since they bound how much of the source is read rather than
    // how much is written.
    if (!isText && directive.precision > kMaxPrecision) directive.precision = kMaxPrecision;
    switch (conversion) {
    case 'd':
    case 'i': {
      int64_t value = signedArgument<C>(directive, args);
      char sign = value < 0 ? '-' : (directive.plusSign ? '+' : (directive.blankSign ? ' ' : 0));
      // Subtracting in unsigned arithmetic gives the right magnitude even for INT64_MIN (2^63).
      uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : value;
      appendPadded<C>(out, directive,
                      formatInteger(directive, magnitude, sign, 10, false, nullptr));
      break;
    }
    case 'u':
      appendPadded<C>(
          out, directive,
          formatInteger(directive, unsignedArgument<C>(directive, args), 0, 10, false, nullptr));
      break;
    case 'o':
      appendPadded<C>(
          out, directive,
          formatInteger(directive, unsignedArgument<C>(directive, args), 0, 8, false, "0"));
      break;
    case 'x':
    case 'X': {
      bool upper = conversion == 'X';
      uint64_t value = unsignedArgument<C>(directive, args);
      appendPadded<C>(out, directive,
                      formatInteger(directive, value, 0, 16, upper, upper ? "0X" : "0x"));
      break;
    }
    case 'p': {
      // The address is printed in hex; "0x" appears only with "#", because formatInteger adds the
      // prefix only for the alternate form.
      uint64_t value = reinterpret_cast<uintptr_t>(va_arg(args, void *));
      appendPadded<C>(out, directive, formatInteger(directive, value, 0, 16, false, "0x"));
      break;
    }
    case 'f':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
      appendPadded<C>(out, directive,
                      formatFloat(directive, va_arg(args, double), static_cast<char>(conversion)));
      break;
    case 'c': {
      // The character is repeated precision times. Example: "%.3c" of 'a' gives "aaa".
      C c = static_cast<C>(va_arg(args, int));
      Text<C> body(static_cast<size_t>(directive.precision > 1 ? directive.precision : 1), c);
      appendPadded(out, directive, body.data(), static_cast<int>(body.size()));
      break;
    }
    case 's':
    case 'S':
    case 'z': {
      // A null text prints nothing but is still padded. %z releases its argument with delete[], so
      // it must come from new[].
      const C *text = va_arg(args, const C *);
      static const C nothing[1] = {0};
      appendPadded(out, directive, text ? text : nothing, text ? textExtent(text, directive) : 0);
      if (conversion == 'z') delete[] text;
      break;
    }
    case 'q':
    case 'Q':
    case 'w':
      appendEscaped(out, directive, va_arg(args, const C *), conversion);
      break;
    case 'n':
      *va_arg(args, int *) = static_cast<int>(out.size());
      break;
    case '%': {
      const C percent = '%';
      appendPadded(out, directive, &percent, 1);
      break;
    }
    default:
      // An unknown conversion stops formatting; the rest of the format and its arguments are
      // ignored.
      return;
    }
  }
}

template <class S, class C> const C *formatIntoString(S &s, const C *format, va_list args) {
  // Formatting works on a va_copy, so the caller's va_list is not consumed. Empty output clears
  // the string.
  Text<C> out;
  va_list copy;
  va_copy(copy, args);
  formatText(out, format, copy);
  va_end(copy);
  s.SetText(out.c_str(), static_cast<int>(out.size()));
  if (out.empty()) s.Clear();
  return s.GetBuffer();
}

} // namespace

const char *TAnsiString::VSprintf(const char *format, va_list args) {
  return formatIntoString(*this, format, args);
}

const char *TAnsiString::Sprintf(const char *format, ...) {
  va_list args;
  va_start(args, format);
  // The return value is read again after va_end, so the buffer returned is the one the string now
  // holds.
  formatIntoString(*this, format, args);
  va_end(args);
  return GetBuffer();
}

const char16_t *TWideString::VSprintf(const char16_t *format, va_list args) {
  return formatIntoString(*this, format, args);
}

const char16_t *TWideString::Sprintf(const char16_t *format, ...) {
  va_list args;
  va_start(args, format);
  formatIntoString(*this, format, args);
  va_end(args);
  return GetBuffer();
}
