// Parser of update descriptions: compares the component versions an XML text
// announces with the installed ones and returns the tree of what needs an
// update.
#include "kel_common/updateinfo.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "kel_common/log.h"
#include "kel_common/platform/special_folders.h"
#include "kel_common/strings.h"
#include "kel_common/xml_depth.h"

namespace {

// Deeper documents are refused before parsing: the parser and the evaluation
// both recurse once per level.
constexpr int kMaxNesting = 256;

// These values are stored in int32_t fields and copied unchanged into tnoticeItem.upmethod.
enum UpMethod : int32_t { upNone = 0, upSilentDown = 1, upSilentExe = 2 };

// One element's data, filled during evaluation and later copied into heap tnoticeItem records by
// fill.
struct Component {
  TWideString name, version, installedVersion, filename, rlpath, link, caption, installedNote;
  int32_t upmethod = upNone;
  int32_t compareAsText = 0;
  std::vector<Component> children;
};

using Node = rapidxml::xml_node<char>;

bool sameIgnoringCase(const char *a, const char *b) {
  return KEL_stricmp(a, b) == 0;
}

// The attribute name is matched ignoring case. A missing attribute gives a string that holds no
// text.
TWideString attributeText(const Node &node, const char *name) {
  TWideString text;
  if (const auto *attribute = node.first_attribute(name, 0, false))
    text.FromUTF8(attribute->value());
  return text;
}

// A version as a number: the first four "."-separated parts weigh 10000, 1000,
// 100 and 1; each part is read leniently from at most its first 64 units.
int64_t versionNumber(const TWideString &version) {
  // Example: "2.3.1" gives 2*10000 + 3*1000 + 1*100 = 23100. Note that "1.10" gives 20000, the
  // same as "2.0".
  static const int64_t weights[4] = {10000, 1000, 100, 1};
  // Capacity 0 means the string holds no buffer at all.
  if (version.GetCapacity() == 0) return 0;
  const char16_t *text = version.GetBuffer();
  int64_t number = 0;
  for (int part = 0; part < 4 && text; ++part) {
    const char16_t *dot = text;
    while (*dot && *dot != u'.')
      ++dot;
    std::u16string piece(text, std::min<ptrdiff_t>(dot - text, 64));
    number += weights[part] * TWideString::StrToInt(piece.c_str(), 0, 0);
    // When no dot is left, text becomes null and the loop ends, so "3" counts only in the first
    // weight.
    text = *dot ? dot + 1 : nullptr;
  }
  return number;
}

const tinstalledItem *findInstalled(const tinstalledList *installed, const TWideString &name) {
  if (!installed || !installed->entries) return nullptr;
  for (int32_t i = 0; i < installed->count; ++i) {
    const tinstalledItem &entry = installed->entries[i];
    // Names are compared case-sensitively, and the first matching entry wins over any later
    // duplicates.
    if (entry.name && name == entry.name) return &entry;
  }
  return nullptr;
}

int32_t upMethodOf(const Node &node) {
  const auto *attribute = node.first_attribute("upmethod", 0, false);
  if (!attribute) return upNone;
  // Names are matched ignoring case; an unknown value gives upNone.
  if (sameIgnoringCase(attribute->value(), "silentdown")) return upSilentDown;
  if (sameIgnoringCase(attribute->value(), "silentexe")) return upSilentExe;
  return upNone;
}

// The user's temporary folder followed by "tvane/", or empty when the
// temporary folder cannot be had.
TWideString updateFolder() {
  std::string folder = kel::platform::privateTempFolder();
  TWideString path;
  if (!folder.empty()) path.FromUTF8((folder + "/tvane/").c_str());
  return path;
}

// Evaluates one element; true when it qualifies (needs an update itself or
// keeps a child that does), with its item in out.
bool evaluate(const Node &node, bool inheritedNeed, const tinstalledList *installed,
              Component &out) {
  Component item;
  // node.name() is read with its size rather than up to a terminator.
  item.name.FromUTF8(std::string(node.name(), node.name_size()).c_str());
  item.version = attributeText(node, "version");
  item.caption = attributeText(node, "caption");
  item.filename = attributeText(node, "filename");
  item.link = attributeText(node, "link");
  item.rlpath = attributeText(node, "rlpath");
  item.upmethod = upMethodOf(node);

  // A parent that needs an update passes that need to children that have no installed entry.
  bool needs = inheritedNeed;
  if (const tinstalledItem *entry = findInstalled(installed, item.name)) {
    item.installedVersion.SetText(entry->version);
    item.installedNote.SetText(entry->note);
    item.compareAsText = entry->compareAsText;
    // An installed entry clears the inherited need. An entry without a version can then qualify
    // only through its children.
    needs = false;
    if (entry->version) {
      bool current;
      if (entry->compareAsText)
        current = item.version.IsEmpty() || item.version == entry->version;
      else
        current = versionNumber(item.installedVersion) >= versionNumber(item.version);
      // A current component is dropped together with its whole subtree; its children are not
      // looked at.
      if (current) return false;
      needs = true;
    }
  }

  for (const Node *child = node.first_node(); child; child = child->next_sibling()) {
    if (child->type() != rapidxml::node_element) continue;
    Component kept;
    // The recursion depth is bounded by the kMaxNesting check that runs before parsing.
    if (evaluate(*child, needs, installed, kept)) item.children.push_back(std::move(kept));
  }
  if (!needs && item.children.empty()) return false;
  // The marker "SYSTEMP" becomes the update folder, and stays as is when no temporary folder is
  // available.
  if (item.rlpath == u"SYSTEMP") {
    TWideString folder = updateFolder();
    if (folder.IsNotEmpty()) item.rlpath = folder;
  }
  out = std::move(item);
  return true;
}

// A heap copy (delete[]) of a text, null when the text is absent.
char16_t *ownedText(const TWideString &text) {
  return text.GetCapacity() > 0 ? TWideString::Dup(text.GetBuffer()) : nullptr;
}

void fill(tnoticeItem &out, Component &in);

tnoticeItem *itemArray(std::vector<Component> &components) {
  if (components.empty()) return nullptr;
  // The trailing () value-initializes the records, so their pointers start out null.
  tnoticeItem *items = new tnoticeItem[components.size()]();
  for (size_t i = 0; i < components.size(); ++i)
    fill(items[i], components[i]);
  return items;
}

void fill(tnoticeItem &out, Component &in) {
  out.name = ownedText(in.name);
  out.version = ownedText(in.version);
  out.installedVersion = ownedText(in.installedVersion);
  out.filename = ownedText(in.filename);
  out.rlpath = ownedText(in.rlpath);
  out.link = ownedText(in.link);
  out.upmethod = in.upmethod;
  out.caption = ownedText(in.caption);
  out.installedNote = ownedText(in.installedNote);
  out.compareAsText = in.compareAsText;
  out.childCount = static_cast<int32_t>(in.children.size());
  // Children are converted recursively, mirroring the Component tree.
  out.children = itemArray(in.children);
}

void release(tnoticeItem &item) {
  for (char16_t *text : {item.name, item.version, item.installedVersion, item.filename, item.rlpath,
                         item.link, item.caption, item.installedNote})
    delete[] text;
  for (int32_t i = 0; item.children && i < item.childCount; ++i)
    release(item.children[i]);
  delete[] item.children;
}

void logParseError(const char *where, const char *message) {
  KEL_Log_Error("ParseXML Error :%s,%s", where ? where : "", message ? message : "");
}

} // namespace

tnoticeResult *ParseAppUpdateInfo(const char *text, int length, const tinstalledList *installed) {
  if (!text || !*text) return nullptr;
  // The parser works in place, on a terminated copy of its own.
  std::vector<char> buffer(text, text + (length > 0 ? strnlen(text, length) : std::strlen(text)));
  buffer.push_back('\0');
  // The count excludes the terminator that was just appended.
  if (!kel::xmlDepthWithin(buffer.data(), buffer.size() - 1, kMaxNesting)) {
    logParseError(buffer.data(), "elements nested too deeply");
    return nullptr;
  }
  rapidxml::xml_document<char> document;
  try {
    // rapidxml reports errors by throwing parse_error; the catch below logs where and why.
    document.parse<0>(buffer.data());
  } catch (const rapidxml::parse_error &error) {
    logParseError(error.where<char>(), error.what());
    return nullptr;
  }
  std::vector<Component> components;
  for (const Node *node = document.first_node(); node; node = node->next_sibling()) {
    if (node->type() != rapidxml::node_element) continue;
    Component component;
    if (evaluate(*node, false, installed, component)) components.push_back(std::move(component));
  }
  // A document where nothing needs an update gives nullptr, not an empty result.
  if (components.empty()) return nullptr;
  auto *result = new tnoticeResult;
  result->count = static_cast<int32_t>(components.size());
  result->items = itemArray(components);
  return result;
}

// This releases the whole tree built by ParseAppUpdateInfo; null is accepted.
void ParseAppUpdateInfo_free(tnoticeResult *result) {
  if (!result) return;
  for (int32_t i = 0; result->items && i < result->count; ++i)
    release(result->items[i]);
  delete[] result->items;
  delete result;
}
