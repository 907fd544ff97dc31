/*
 * Turns the list of per-component data files into the manifest XML text and back, using rapidxml.
 * printManifest builds a document with a declaration, a "files" root and one "file" element per
 * entry, each holding "datainfo" children. parseManifest first bounds the nesting depth, then
 * parses a NUL-terminated copy and walks the same shape, matching names without regard to case and
 * skipping elements it does not know.
 */
#include "manifest.h"

#include "kel_common/log.h"
#include "kel_common/xml_depth.h"

#include <rapidxml/rapidxml.hpp>
#include <rapidxml/rapidxml_print.hpp>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <strings.h>

namespace arcline {
namespace {

using xml_document = rapidxml::xml_document<char>;
using xml_node = rapidxml::xml_node<char>;

// A manifest nests three levels; anything far deeper is hostile.
constexpr int kMaxManifestDepth = 16;

// The length check comes first, so "file" does not match "filename" even though strncasecmp alone
// would accept the shared prefix.
bool nameIs(const xml_node *node, const char *name) {
  return node->name_size() == std::strlen(name) &&
         strncasecmp(node->name(), name, node->name_size()) == 0;
}

// Returns the value of the first attribute with that name, ignoring case, or an empty string when
// there is none.
std::string attribute(const xml_node *node, const char *name) {
  for (auto *item = node->first_attribute(); item != nullptr; item = item->next_attribute()) {
    if (item->name_size() == std::strlen(name) &&
        strncasecmp(item->name(), name, item->name_size()) == 0)
      return std::string(item->value(), item->value_size());
  }
  return {};
}

// rapidxml keeps only pointers, so the value is copied with its terminator into the document's
// pool; temporaries such as a to_string result would otherwise dangle. Names are string literals
// and need no copy.
void addAttribute(xml_document &document, xml_node *node, const char *name,
                  const std::string &value) {
  node->append_attribute(
      document.allocate_attribute(name, document.allocate_string(value.c_str(), value.size() + 1)));
}

} // namespace

// Attributes are written in a fixed order, and print flags 0 produce indented output; stored
// packages depend on these bytes.
std::string printManifest(const std::vector<ManifestFile> &files) {
  xml_document document;
  xml_node *declaration =
      document.allocate_node(rapidxml::node_pi, "xml", "version='1.0' encoding='utf-8' ");
  document.append_node(declaration);
  xml_node *root = document.allocate_node(rapidxml::node_element, "files");
  document.append_node(root);
  for (const ManifestFile &file : files) {
    xml_node *node = document.allocate_node(rapidxml::node_element, "file");
    addAttribute(document, node, "filename", file.filename);
    addAttribute(document, node, "componetname", file.componetname);
    addAttribute(document, node, "showname", file.showname);
    for (const tdatainfo &entry : file.entries) {
      xml_node *info = document.allocate_node(rapidxml::node_element, "datainfo");
      addAttribute(document, info, "dataname", entry.dataname);
      addAttribute(document, info, "recordcount", std::to_string(entry.recordcount));
      node->append_node(info);
    }
    root->append_node(node);
  }
  std::string bytes;
  rapidxml::print(std::back_inserter(bytes), document, 0);
  return bytes;
}

// Depth is checked before parsing because rapidxml descends recursively. The copy gets a
// terminator because rapidxml parses in place and writes into the buffer. files is cleared first,
// so after a failure it is empty.
bool parseManifest(const std::string &text, std::vector<ManifestFile> &files, std::string &why) {
  files.clear();
  if (!kel::xmlDepthWithin(text.data(), text.size(), kMaxManifestDepth)) {
    why = "nested too deeply";
    return false;
  }
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  xml_document document;
  try {
    document.parse<0>(buffer.data());
  } catch (const rapidxml::parse_error &error) {
    why = error.what();
    return false;
  }
  for (xml_node *top = document.first_node(); top != nullptr; top = top->next_sibling()) {
    if (!nameIs(top, "files")) {
      KEL_Log_Warning("unknow node tag:%.*s", static_cast<int>(top->name_size()), top->name());
      continue;
    }
    for (xml_node *node = top->first_node(); node != nullptr; node = node->next_sibling()) {
      if (!nameIs(node, "file")) continue; // only file elements name data
      ManifestFile file;
      file.filename = attribute(node, "filename");
      file.componetname = attribute(node, "componetname");
      file.showname = attribute(node, "showname");
      for (xml_node *info = node->first_node(); info != nullptr; info = info->next_sibling()) {
        if (!nameIs(info, "datainfo")) continue;
        tdatainfo entry{};
        // dataname is a fixed-size array: longer names are cut to fit and stay terminated.
        std::snprintf(entry.dataname, sizeof entry.dataname, "%s",
                      attribute(info, "dataname").c_str());
        // A missing or non-numeric count reads as 0.
        entry.recordcount =
            static_cast<int32_t>(std::strtol(attribute(info, "recordcount").c_str(), nullptr, 10));
        file.entries.push_back(entry);
      }
      files.push_back(std::move(file));
    }
  }
  return true;
}

} // namespace arcline
