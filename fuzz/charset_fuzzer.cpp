// Character-set conversions: whatever the bytes, results stay inside the
// caller's buffer, are terminated and well-formed, a result that does not fit
// leaves an empty output, and valid texts come back unchanged from a round trip.
#include "fuzz_check.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kel_common/charset.h"
#include "kel_common/strings.h"

namespace {

const char *const kCharsets[] = {"UTF8", "gb2312", "gb18030", "Latin-9", "BIG5", "us-ascii"};

// Output buffers of exact size, so that the sanitizer sees any write past them.
template <class C> struct Buffer {
  explicit Buffer(int size) : size(size), data(new C[size]) { std::fill_n(data.get(), size, C(1)); }
  int size;
  std::unique_ptr<C[]> data;
};

// The delivery contract shared by every conversion; returns the text delivered.
template <class C> std::basic_string<C> delivered(int result, const Buffer<C> &out) {
  FUZZ_CHECK(result >= 0); // every converter used here exists
  FUZZ_CHECK(result < out.size);
  FUZZ_CHECK(out.data[result] == 0);
  return std::basic_string<C>(out.data.get(), result);
}

std::u16string toUnicode(const char *charset, const std::string &text, int outSize) {
  Buffer<char16_t> out(outSize);
  const int result =
      AnyToUnicode(charset, out.data.get(), out.size, text.data(), static_cast<int>(text.size()));
  return delivered(result, out);
}

std::string fromUnicode(const char *charset, const std::u16string &text, int outSize) {
  Buffer<char> out(outSize);
  return delivered(StrUnicodeToAny(charset, out.data.get(), out.size, text.c_str()), out);
}

// A result delivered in full into a buffer of its exact size, and not at all
// into one unit smaller.
template <class Convert> void checkExactFit(const Convert &convert, size_t length) {
  if (length == 0 || length > 1 << 16) return;
  const int exact = static_cast<int>(length) + 1;
  FUZZ_CHECK(convert(exact).size() == length);
  FUZZ_CHECK(convert(exact - 1).empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2 || size > 1 << 16) return 0;
  const char *source = kCharsets[data[0] % std::size(kCharsets)];
  const char *target = kCharsets[data[1] % std::size(kCharsets)];
  const std::string text(reinterpret_cast<const char *>(data) + 2, size - 2);
  const int roomy = static_cast<int>(text.size()) * 4 + 8;

  // Any bytes read in any character set give well-formed UTF-16.
  const std::u16string unicode = toUnicode(source, text, roomy);
  FUZZ_CHECK(kel_fuzz::isWellFormedUtf16(unicode));
  checkExactFit([&](int outSize) { return toUnicode(source, text, outSize); }, unicode.size());

  // Written out up to its first NUL in any character set, and as UTF-8 well-formed.
  const std::u16string terminated(unicode.c_str());
  const std::string written = fromUnicode(target, terminated, roomy);
  checkExactFit([&](int outSize) { return fromUnicode(target, terminated, outSize); },
                written.size());
  const std::string asUtf8 = fromUnicode("UTF8", terminated, roomy);
  FUZZ_CHECK(kel_fuzz::isWellFormedUtf8(asUtf8));
  // Straight from one set into another, as through UTF-16.
  Buffer<char> direct(roomy);
  const std::string converted = delivered(AnyToAny(target, source, direct.data.get(), direct.size,
                                                   text.data(), static_cast<int>(text.size())),
                                          direct);
  if (unicode.size() == terminated.size()) FUZZ_CHECK(converted == written);

  // Valid UTF-8 without NUL survives the trips through UTF-16 and GB18030.
  if (!kel_fuzz::isWellFormedUtf8(text) || text.find('\0') != std::string::npos) return 0;
  Buffer<char16_t> wide(roomy);
  const std::u16string fromUtf8 = delivered(
      StrUtf8ToUnicode(wide.data.get(), wide.size, text.c_str(), static_cast<int>(text.size())),
      wide);
  FUZZ_CHECK(fromUnicode("UTF8", fromUtf8, roomy) == text);
  Buffer<char> gb(roomy);
  const std::string asGb18030 = delivered(
      StrUTF8ToAny("gb18030", gb.data.get(), gb.size, text.c_str(), static_cast<int>(text.size())),
      gb);
  Buffer<char> back(roomy);
  FUZZ_CHECK(delivered(StrGB18030ToUTF8(back.data.get(), back.size, asGb18030.c_str()), back) ==
             text);

  // The string class reads and writes UTF-8 the same way.
  TWideString string;
  FUZZ_CHECK(string.FromUTF8(text.c_str()));
  FUZZ_CHECK(std::u16string(string.GetBuffer() ? string.GetBuffer() : u"") == fromUtf8);
  const TAnsiString again = string.utf8();
  FUZZ_CHECK(std::string(again.GetBuffer() ? again.GetBuffer() : "") == text);
  return 0;
}
