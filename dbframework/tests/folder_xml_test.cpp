// The folder element of the XML data file, written and read back through rapidxml.
#include "kel_db/folder_table.h"

#include <gtest/gtest.h>
#include <rapidxml/rapidxml.hpp>
#include <rapidxml/rapidxml_print.hpp>

#include <iterator>
#include <string>
#include <vector>

namespace {

using Document = rapidxml::xml_document<char>;

// Renders the whole document without indentation, so each expected text can be compared as a
// single line; the back inserter appends every printed character to the string.
std::string printed(const Document &document) {
  std::string text;
  rapidxml::print(std::back_inserter(text), document, rapidxml::print_no_indenting);
  return text;
}

// Collects attribute names in document order. Each name is built from its pointer and name_size,
// because rapidxml pairs every name with a length.
std::vector<std::string> attributeNames(rapidxml::xml_node<char> *element) {
  std::vector<std::string> names;
  for (auto *attribute = element->first_attribute(); attribute;
       attribute = attribute->next_attribute())
    names.emplace_back(attribute->name(), attribute->name_size());
  return names;
}

} // namespace

// Only the name and GUID are set, so the empty caption and the zero appid and data must not appear
// as attributes.
TEST(FolderXmlTest, ExportWritesOnlyTheFieldsThatAreSet) {
  tfoldertable_record folder;
  folder.fname = "picture books";
  folder.guid = tag_folderGUID;
  Document document;
  auto *element = document.allocate_node(rapidxml::node_element, "folder");
  document.append_node(element);
  EXPECT_EQ(1, tfoldertable::export_xml_node(&folder, &document, element));
  EXPECT_EQ((std::vector<std::string>{"name", "guid"}), attributeNames(element));
  EXPECT_EQ("<folder name=\"picture books\" guid=\"7F9EF90AB604804AB6FE18FC676A6D26\"/>",
            printed(document));
}

TEST(FolderXmlTest, RoundTripKeepsEveryField) {
  tfoldertable_record folder;
  // The name mixes non-ASCII text with every character XML must escape, so printing has to escape
  // them and parsing has to restore them.
  folder.fname = "童书 & \"quotes\" <'>";
  folder.fcaption = "caption with 'quote'";
  // This value is larger than a 32-bit integer can hold, so the round trip shows that all 64 bits
  // are kept.
  folder.appid = 9000000000LL;
  folder.data = -3;
  folder.guid = {0x01020304, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16}};

  std::string text;
  {
    Document document;
    auto *element = document.allocate_node(rapidxml::node_element, "folder");
    document.append_node(element);
    ASSERT_EQ(1, tfoldertable::export_xml_node(&folder, &document, element));
    EXPECT_EQ((std::vector<std::string>{"name", "appid", "data", "caption", "guid"}),
              attributeNames(element));
    text = printed(document);
  }
  // rapidxml parses in place and writes into its input, so it needs a mutable, NUL-terminated copy
  // of the text.
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  Document parsed;
  parsed.parse<0>(buffer.data());
  tfoldertable_record back;
  EXPECT_TRUE(tfoldertable::import_xml_node(&back, parsed.first_node("folder")));
  EXPECT_EQ(folder.fname, back.fname);
  EXPECT_EQ(folder.fcaption, back.fcaption);
  EXPECT_EQ(folder.appid, back.appid);
  EXPECT_EQ(folder.data, back.data);
  EXPECT_TRUE(folder_guid_equal(folder.guid, back.guid));
}

// Attribute names are matched without regard to case, and contactorGUID fills the GUID. The
// unknown colour attribute is skipped without failing the import.
TEST(FolderXmlTest, ImportMatchesNamesIgnoringCaseAndSkipsUnknownOnes) {
  char xml[] = "<folder NAME=\"members\" colour=\"red\" contactorGUID="
               "\"7F9EF90AB604804AB6FE18FC676A6D26\" Data=\"1\" appID=\"44\"/>";
  Document parsed;
  parsed.parse<0>(xml);
  tfoldertable_record folder;
  EXPECT_TRUE(tfoldertable::import_xml_node(&folder, parsed.first_node()));
  EXPECT_EQ("members", folder.fname);
  EXPECT_TRUE(folder_guid_equal(tag_folderGUID, folder.guid));
  EXPECT_EQ(1, folder.data);
  EXPECT_EQ(44, folder.appid);
}

// A GUID that is too short to read leaves the earlier GUID in place, yet the import still succeeds
// and the name is still read.
TEST(FolderXmlTest, ImportOfAMalformedGuidLeavesTheGuidAlone) {
  char xml[] = "<folder guid=\"ABC\" name=\"x\"/>";
  Document parsed;
  parsed.parse<0>(xml);
  tfoldertable_record folder;
  folder.guid = tag_folderGUID;
  EXPECT_TRUE(tfoldertable::import_xml_node(&folder, parsed.first_node()));
  EXPECT_TRUE(folder_guid_equal(tag_folderGUID, folder.guid));
  EXPECT_EQ("x", folder.fname);
}

TEST(FolderXmlTest, NulCharactersNeverReachTheRecordOrThePrintedText) {
  // The character reference &#0; expands to a NUL, and the import drops it. The name becomes
  // "picture books" and the caption becomes empty.
  char xml[] = "<folder name=\"picture&#0; books\" caption=\"&#0;\"/>";
  Document parsed;
  parsed.parse<0>(xml);
  tfoldertable_record imported;
  EXPECT_TRUE(tfoldertable::import_xml_node(&imported, parsed.first_node()));
  EXPECT_EQ("picture books", imported.fname);
  EXPECT_EQ("", imported.fcaption);

  tfoldertable_record folder;
  // The explicit length of 8 keeps the embedded NUL; without it the constructor would stop at
  // "shelf". The export then drops the NUL and prints "shelf A".
  folder.fname = std::string("shelf\0 A", 8);
  Document document;
  auto *element = document.allocate_node(rapidxml::node_element, "folder");
  document.append_node(element);
  ASSERT_EQ(1, tfoldertable::export_xml_node(&folder, &document, element));
  EXPECT_EQ("<folder name=\"shelf A\"/>", printed(document));
}
