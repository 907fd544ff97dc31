// Nesting check for XML texts: counts what the parser counts, whatever hides a
// '<' or '>'.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "kel_common/xml_depth.h"

namespace {

// The smallest limit the text passes, or -1 when none up to 1000 does.
int scannedDepth(const std::string &text) {
  // Tries limits from 0 upward, so the first limit that passes is the counted depth.
  for (int limit = 0; limit <= 1000; ++limit)
    if (kel::xmlDepthWithin(text.data(), text.size(), limit)) return limit;
  return -1;
}

// Only element children count, and the document node adds no level of its own, so "<a/>" gives 1.
int treeDepth(const rapidxml::xml_node<char> &node) {
  int deepest = 0;
  for (const auto *child = node.first_node(); child; child = child->next_sibling())
    if (child->type() == rapidxml::node_element) deepest = std::max(deepest, treeDepth(*child) + 1);
  return deepest;
}

// Element depth of the tree the parser builds from the text.
int parsedDepth(std::string text) {
  rapidxml::xml_document<char> document;
  // rapidxml parses in place and writes into the buffer, which is why the text is taken by value.
  document.parse<0>(text.data());
  return treeDepth(document);
}

std::string nested(const std::string &open, const std::string &close, int levels) {
  std::string text;
  for (int i = 0; i < levels; ++i)
    text += open;
  for (int i = 0; i < levels; ++i)
    text += close;
  return text;
}

struct Case {
  const char *what;
  std::string text;
  int depth;
};

TEST(XmlDepthTest, ConstructsThatHideMarkupAreCountedAsTheParserReadsThem) {
  const std::vector<Case> cases = {
      {"plain", "<a><b/><b><c/></b></a>", 3},
      {"self-closing tag counts its own level", "<a/>", 1},
      {"\"/>\" in a double-quoted value", R"(<a b="/>"><c/></a>)", 2},
      {"'>' in a single-quoted value", "<a b='>'><c/></a>", 2},
      {"tags in a value", R"(<a b="<c><d>"></a>)", 1},
      {"closing tag in a comment", "<a><!--</a>--><b/></a>", 2},
      {"start tags in a comment", "<a><!--<b><c>--></a>", 1},
      {"comment that looks closed at once", "<a><!-->\n<b><c>--></a>", 1},
      {"closing tag in CDATA", "<a><![CDATA[</a>]]><b/></a>", 2},
      {"start tags in CDATA", "<a><![CDATA[<b><c>]]></a>", 1},
      {"closing tag in a processing instruction", "<a><?pi </a>?><b/></a>", 2},
      {"start tags in a processing instruction", "<a><?pi <b> ?></a>", 1},
      {"declaration", "<?xml version=\"1.0\" encoding='utf-8'?><a><b/></a>", 2},
      {"document type with internal subset",
       "<!DOCTYPE a [<!ELEMENT a ANY><!-- > --><!ATTLIST a b CDATA \"x>\">]><a><b/></a>", 2},
      {"document type inside an element", "<a><!DOCTYPE x [<b><c>]></a>", 1},
      {"other <! markup", "<a><!ELEMENT <b> ><c/></a>", 2},
      {"'>' in character data", "<a>1 > 0<b/></a>", 2},
      {"quote in an element name is part of the name", "<a\"><a\"><a\"/></a\"></a\">", 3},
      {"closing tag with spaces", "<a><b></b   ><c/></a>", 2},
      {"byte order mark", "\xEF\xBB\xBF<a><b/></a>", 2},
  };
  // Each text is checked against both the scanner and the rapidxml tree, so the scanner must count
  // exactly the levels the parser builds.
  for (const Case &c : cases) {
    EXPECT_EQ(scannedDepth(c.text), c.depth) << c.what;
    EXPECT_EQ(parsedDepth(c.text), c.depth) << c.what;
  }
}

TEST(XmlDepthTest, AcceptsTheLimitAndRefusesOneLevelMore) {
  // Each level hides "/>" in a quoted value and "</x>" in a comment. The length of 1<<20 is larger
  // than the text, so the scan ends at the terminator.
  const std::string open = "<a version=\"1\" b=\"/>\"><!--</x>-->", close = "</a>";
  EXPECT_TRUE(kel::xmlDepthWithin(nested(open, close, 256).c_str(), 1 << 20, 256));
  EXPECT_FALSE(kel::xmlDepthWithin(nested(open, close, 257).c_str(), 1 << 20, 256));
  std::string innermostSelfClosing = nested("<a>", "</a>", 255);
  // 255*3 is the position just after the 255 opening "<a>" tags, so "<b/>" becomes the innermost
  // element at level 256. The text then passes a limit of 256 and fails 255, which shows that a
  // self-closing tag counts as a level.
  innermostSelfClosing.insert(255 * 3, "<b/>");
  EXPECT_TRUE(kel::xmlDepthWithin(innermostSelfClosing.data(), innermostSelfClosing.size(), 256));
  EXPECT_FALSE(kel::xmlDepthWithin(innermostSelfClosing.data(), innermostSelfClosing.size(), 255));
}

TEST(XmlDepthTest, ReadsNoFurtherThanLengthOrTheFirstNul) {
  const std::string text = "<a><b><c/></b></a>";
  // A length of 3 covers only "<a>", which is depth 1, while the whole text is depth 3.
  EXPECT_TRUE(kel::xmlDepthWithin(text.data(), 3, 1));
  EXPECT_FALSE(kel::xmlDepthWithin(text.data(), text.size(), 1));
  // The NUL after "<a>" ends the scan even though the length goes on to 19.
  const std::string withNul("<a>\0<b><c/></b></a>", 19);
  EXPECT_TRUE(kel::xmlDepthWithin(withNul.data(), withNul.size(), 1));
  // A null text passes even a limit of 0.
  EXPECT_TRUE(kel::xmlDepthWithin(nullptr, 10, 0));
}

TEST(XmlDepthTest, StopsWhereTheParserStopsWithAnError) {
  // After the error nothing more is parsed, so what follows does not count.
  for (const char *text :
       {"<a><b =\"x\"><c><d>", "</a><b><c><d>", "x<b><c><d>", "<a><!-- <b><c><d>"})
    EXPECT_TRUE(kel::xmlDepthWithin(text, std::strlen(text), 2)) << text;
}

TEST(XmlDepthTest, DeclarationThatParsersEndInDifferentPlacesIsRefused) {
  // Skipped to the first "?>", the elements below are inside the document;
  // read attribute by attribute, they are part of a quoted value.
  const std::string text = "<r><?xml v=\"?><b><c>\"?></r>";
  // The text is refused even at a limit of 1000, far above its depth under either reading.
  EXPECT_FALSE(kel::xmlDepthWithin(text.data(), text.size(), 1000));
  const std::string plain = "<r><?xml v=\"1\"?><b/></r>";
  // The same shape with a plain value in the declaration passes at its depth of 2.
  EXPECT_TRUE(kel::xmlDepthWithin(plain.data(), plain.size(), 2));
}

} // namespace
