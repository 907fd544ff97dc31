// ICU conversions into standard strings, sized by ICU's own preflighting.
#include "charset_icu.h"

#include <memory>

#include <unicode/ucnv.h>

namespace kel_charset {
namespace {

// The unique_ptr deleter closes the converter on every return path, including the early returns in
// the conversions.
struct ConverterCloser {
  void operator()(UConverter *converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// A null name, or any status that U_FAILURE counts as an error, gives an empty pointer. Callers
// report that as Outcome::cannotOpen; warnings still count as a successful open.
Converter open(const char *name) {
  if (!name) return nullptr;
  UErrorCode status = U_ZERO_ERROR;
  Converter converter(ucnv_open(name, &status));
  if (U_FAILURE(status)) return nullptr;
  return converter;
}

// Runs a preflighting ICU call: first into out as it is sized, then, when that
// was too small, again into a buffer of the size ICU asked for.
template <class String, class Call> Outcome preflight(String &out, Call call) {
  // The first attempt gets at least 64 units, so a terminated input whose guessed size is 4 still
  // starts with a usable buffer.
  out.resize(out.size() < 64 ? 64 : out.size());
  UErrorCode status = U_ZERO_ERROR;
  int32_t needed = call(out.data(), static_cast<int32_t>(out.size()), &status);
  // ICU reports how many units it needs. U_STRING_NOT_TERMINATED_WARNING means the text filled the
  // buffer exactly with no room for a terminator, so the retry also gets needed + 1. Example: 10
  // units into a buffer of 10 raises the warning, and the retry uses 11.
  if (status == U_BUFFER_OVERFLOW_ERROR || status == U_STRING_NOT_TERMINATED_WARNING) {
    out.resize(static_cast<size_t>(needed) + 1);
    status = U_ZERO_ERROR;
    needed = call(out.data(), static_cast<int32_t>(out.size()), &status);
  }
  // If the text still fills the whole buffer after the retry, there is no room for a terminator.
  // That counts as failed, and out is left empty.
  if (U_FAILURE(status) || needed < 0 || static_cast<size_t>(needed) >= out.size()) {
    out.clear();
    return Outcome::failed;
  }
  out.resize(static_cast<size_t>(needed));
  return Outcome::converted;
}

} // namespace

const char *systemCodePage() {
  return ucnv_getDefaultName();
}

Outcome toUnicode(const char *sourceName, const char *in, int inLength, std::u16string &out) {
  out.clear();
  Converter converter = open(sourceName);
  if (!converter) return Outcome::cannotOpen;
  if (!in) return Outcome::failed;
  // The first guess is 2 UTF-16 units per input byte plus 4. For inLength -1 the guess is 4, which
  // preflight raises to 64.
  out.resize(static_cast<size_t>(inLength > 0 ? inLength : 0) * 2 + 4);
  return preflight(out, [&](char16_t *buffer, int32_t size, UErrorCode *status) {
    return ucnv_toUChars(converter.get(), buffer, size, in, inLength, status);
  });
}

Outcome fromUnicode(const char *targetName, const char16_t *in, int inLength, std::string &out) {
  out.clear();
  Converter converter = open(targetName);
  if (!converter) return Outcome::cannotOpen;
  if (!in) return Outcome::failed;
  // The first guess is 3 output bytes per UTF-16 unit plus 4. Anything larger is handled by
  // preflight's retry.
  out.resize(static_cast<size_t>(inLength > 0 ? inLength : 0) * 3 + 4);
  return preflight(out, [&](char *buffer, int32_t size, UErrorCode *status) {
    return ucnv_fromUChars(converter.get(), buffer, size, in, inLength, status);
  });
}

Outcome anyToAny(const char *targetName, const char *sourceName, const char *in, int inLength,
                 std::string &out) {
  out.clear();
  // The target is opened first, so an unknown target gives cannotOpen before any work is done.
  // This converter is a temporary that is closed at once; fromUnicode opens its own.
  if (!open(targetName)) return Outcome::cannotOpen;
  std::u16string pivot;
  Outcome outcome = toUnicode(sourceName, in, inLength, pivot);
  if (outcome != Outcome::converted) return outcome;
  // The pivot is passed with its explicit length rather than -1, so a U+0000 inside it does not
  // cut the conversion short.
  return fromUnicode(targetName, pivot.c_str(), static_cast<int>(pivot.size()), out);
}

} // namespace kel_charset
