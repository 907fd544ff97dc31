// Settings file reader: any text either is refused or reads into a tree that
// writes back into a text which reads into the same tree.
#include "fuzz_check.h"

#include <string>
#include <string_view>
#include <vector>

#include "platform/settings_tree.h"

using kel::platform::SettingsValueType;
using kel::platform::detail::parseSettings;
using kel::platform::detail::serializeSettings;
using kel::platform::detail::SettingsNode;

namespace {

// Texts kept in the tree are UTF-8 throughout, as the store hands them out as UTF-16.
// Walked without recursion: key paths may nest as deep as the text is long.
void checkValues(const SettingsNode &root) {
  std::vector<const SettingsNode *> pending{&root};
  while (!pending.empty()) {
    const SettingsNode *node = pending.back();
    pending.pop_back();
    for (const auto &value : node->values())
      FUZZ_CHECK(value.type != SettingsValueType::String || kel_fuzz::isWellFormedUtf8(value.text));
    for (const SettingsNode *child : node->children())
      pending.push_back(child);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  SettingsNode root;
  if (!parseSettings(text, root).ok) return 0;
  checkValues(root);

  const std::string written = serializeSettings(root);
  SettingsNode reread;
  FUZZ_CHECK(parseSettings(written, reread).ok);
  FUZZ_CHECK(serializeSettings(reread) == written);
  return 0;
}
