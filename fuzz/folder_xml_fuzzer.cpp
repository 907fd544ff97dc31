// Folder elements of the XML data file: every element reads into a folder
// record, and that record writes out and reads back unchanged.
#include "fuzz_check.h"

#include <iterator>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>
#include <rapidxml/rapidxml_print.hpp>

#include "kel_common/xml_depth.h"
#include "kel_db/folder_table.h"

namespace {

using Document = rapidxml::xml_document<char>;
using Element = rapidxml::xml_node<char>;

// Inputs nesting deeper than this are skipped before parsing, because visit recurses once per
// level of nesting.
constexpr int kMaxNesting = 64;

// Only name, caption, appid, data and guid are compared, so any other field of the record may
// differ after the round trip.
bool sameFolder(const tfoldertable_record &a, const tfoldertable_record &b) {
  return a.fname == b.fname && a.fcaption == b.fcaption && a.appid == b.appid && a.data == b.data &&
         folder_guid_equal(a.guid, b.guid);
}

// Writes the folder as the data file does and reads the printed text back.
void checkRoundTrip(const tfoldertable_record &folder) {
  std::string printed;
  {
    // The scope ends the document's life before the reparse; only the printed text is kept.
    Document document;
    Element *element = document.allocate_node(rapidxml::node_element, "folder");
    document.append_node(element);
    FUZZ_CHECK(tfoldertable::export_xml_node(&folder, &document, element) == 1);
    rapidxml::print(std::back_inserter(printed), document, rapidxml::print_no_indenting);
  }
  // The printed text must be a single element with nothing nested inside it.
  FUZZ_CHECK(kel::xmlDepthWithin(printed.data(), printed.size(), 1));
  Document reread;
  try {
    // rapidxml parses in place, writing into the string's own buffer, which std::string keeps
    // NUL-terminated.
    reread.parse<0>(printed.data());
  } catch (const rapidxml::parse_error &) {
    // The negated literal is false, so reaching here always fails the check.
    FUZZ_CHECK(!"the printed folder element does not parse");
  }
  Element *element = reread.first_node();
  FUZZ_CHECK(element != nullptr);
  tfoldertable_record back;
  FUZZ_CHECK(tfoldertable::import_xml_node(&back, element));
  FUZZ_CHECK(sameFolder(back, folder));
}

void visit(Element *element) {
  for (; element; element = element->next_sibling()) {
    // Text and other non-element nodes are skipped.
    if (element->type() != rapidxml::node_element) continue;
    tfoldertable_record folder;
    FUZZ_CHECK(tfoldertable::import_xml_node(&folder, element));
    checkRoundTrip(folder);
    visit(element->first_node());
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const char *text = reinterpret_cast<const char *>(data);
  if (!kel::xmlDepthWithin(text, size, kMaxNesting)) return 0;
  // The copy gives rapidxml a writable buffer, and the pushed byte gives it the NUL terminator it
  // needs.
  std::vector<char> buffer(text, text + size);
  buffer.push_back('\0');
  Document document;
  try {
    document.parse<0>(buffer.data());
  } catch (const rapidxml::parse_error &) {
    // Malformed XML is not a finding; only elements that parse are checked.
    return 0;
  }
  visit(document.first_node());
  return 0;
}
