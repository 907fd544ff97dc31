// Update descriptions: the nesting check counts exactly the levels that the
// XML parser builds, and the parser returns a well-formed tree or nothing.
#include "fuzz_check.h"

#include <algorithm>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "kel_common/updateinfo.h"
#include "kel_common/xml_depth.h"

namespace {

constexpr int kMaxNesting = 256; // what the update-description parser allows

int elementDepth(const rapidxml::xml_node<char> &node) {
  int deepest = 0;
  for (const auto *child = node.first_node(); child; child = child->next_sibling())
    if (child->type() == rapidxml::node_element)
      deepest = std::max(deepest, elementDepth(*child) + 1);
  return deepest;
}

// Texts handed out are either absent or terminated UTF-16 without broken pairs.
void checkText(const char16_t *text) {
  if (text) FUZZ_CHECK(kel_fuzz::isWellFormedUtf16(std::u16string_view(text)));
}

int checkItems(const tnoticeItem *items, int32_t count) {
  FUZZ_CHECK(count > 0 && items != nullptr);
  int deepest = 0;
  for (int32_t i = 0; i < count; ++i) {
    const tnoticeItem &item = items[i];
    FUZZ_CHECK(item.name != nullptr);
    for (const char16_t *text : {item.name, item.version, item.installedVersion, item.filename,
                                 item.rlpath, item.link, item.caption, item.installedNote})
      checkText(text);
    FUZZ_CHECK(item.upmethod >= 0 && item.upmethod <= 2);
    FUZZ_CHECK((item.childCount == 0) == (item.children == nullptr));
    if (item.childCount > 0)
      deepest = std::max(deepest, checkItems(item.children, item.childCount));
  }
  return deepest + 1;
}

// The exact depth of every text the parser reads in full.
void checkDepthAgainstParser(const std::string &text) {
  const bool within = kel::xmlDepthWithin(text.data(), text.size(), kMaxNesting);
  if (!within) return; // the parser must not see it
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  rapidxml::xml_document<char> document;
  try {
    document.parse<0>(buffer.data());
  } catch (const rapidxml::parse_error &) {
    return;
  }
  const int depth = elementDepth(document);
  FUZZ_CHECK(depth <= kMaxNesting);
  FUZZ_CHECK(kel::xmlDepthWithin(text.data(), text.size(), depth));
  FUZZ_CHECK(depth == 0 || !kel::xmlDepthWithin(text.data(), text.size(), depth - 1));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks how the installed components compare their versions.
  const bool asText = data[0] & 1;
  const std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
  checkDepthAgainstParser(text);

  const tinstalledItem entries[] = {
      {u"main", u"note", u"1.0", asText},    {u"a", nullptr, u"0", asText},
      {u"file", nullptr, nullptr, asText},   {u"componet2", nullptr, u"3.2.4.5", !asText},
      {u"c\u4e2d", u"\u4e2d", u"9", asText},
  };
  const tinstalledList installed{static_cast<int32_t>(std::size(entries)), entries};
  tnoticeResult *result =
      ParseAppUpdateInfo(text.c_str(), static_cast<int>(text.size()), &installed);
  if (result) {
    FUZZ_CHECK(checkItems(result->items, result->count) <= kMaxNesting);
    ParseAppUpdateInfo_free(result);
  }
  return 0;
}
