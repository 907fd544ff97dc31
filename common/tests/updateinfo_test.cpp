// Parser of update descriptions: which components need an update.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "kel_common/log.h"
#include "kel_common/platform/special_folders.h"
#include "kel_common/strings.h"
#include "kel_common/updateinfo.h"
#include "kel_test/temp_dir.h"

namespace {

// Routes every Result through ParseAppUpdateInfo_free, so the parse result is also released when
// an ASSERT leaves the test early.
struct ResultDeleter {
  void operator()(tnoticeResult *result) const { ParseAppUpdateInfo_free(result); }
};
using Result = std::unique_ptr<tnoticeResult, ResultDeleter>;

// Maps null to "<null>", so a failed comparison prints something readable instead of dereferencing
// null.
std::u16string textOf(const char16_t *text) {
  return text ? text : u"<null>";
}

const char *kDescription = R"(<?xml version='1.0' encoding='utf-8' ?>
<main version="1.1" caption="mainapp-caption" filename="mainapp.exe" link="mainapp.link"/>
<componet2 version="34576ead" caption="c2" filename="c2.zip" link="c2.link">
  <componet2_1 version="1.2.3.4"/>
  <componet2_2/>
  <componet2_3 version="3.2.4.5"/>
</componet2>
<componet3 caption="c3" filename="c3.zip" link="c3.link">
  <componet3_1 version="1.3.3.4"/>
</componet3>
<componet4 caption="c4">
  <file version="3645ea3d" rlpath="dlls" upmethod="silentdown"/>
  <file2 VERSION="9725ea3d" RlPath="SYSTEMP" upmethod="SilentExe"/>
</componet4>
<componet5 caption="c5" filename="c5.zip" link="c5.link">
  <componet5_1 version=""/>
</componet5>
)";

class UpdateInfoTest : public ::testing::Test {
protected:
  // Each entry holds a name, a note, an installed version and a flag. The flag comes back as
  // compareAsText: componet2's 1 shows up on items[1], and uninstalled componet3 gets 0.
  const tinstalledItem entries[5] = {
      {u"main", u"main-note", u"1.0", 0},       {u"componet2", nullptr, u"4576edac", 1},
      {u"componet2_3", nullptr, u"3.2.4.5", 0}, {u"componet3_1", nullptr, u"1.2.4.5", 0},
      {u"file2", u"f2-note", u"23aed3", 1},
  };
  const tinstalledList installed{5, entries};
};

// Four top-level items come back, and componet5 is left out: neither it nor its child is in the
// installed list. componet2_3 is dropped from componet2's children because its installed version
// equals the offered one. Of componet4, only file2 comes back.
TEST_F(UpdateInfoTest, ReturnsTheTreeOfComponentsThatNeedAnUpdate) {
  Result result(ParseAppUpdateInfo(kDescription, 0, &installed));
  ASSERT_NE(result, nullptr);
  ASSERT_EQ(result->count, 4);
  const tnoticeItem *items = result->items;

  EXPECT_EQ(textOf(items[0].name), u"main");
  EXPECT_EQ(textOf(items[0].version), u"1.1");
  EXPECT_EQ(textOf(items[0].installedVersion), u"1.0");
  EXPECT_EQ(textOf(items[0].installedNote), u"main-note");
  EXPECT_EQ(textOf(items[0].caption), u"mainapp-caption");
  EXPECT_EQ(textOf(items[0].filename), u"mainapp.exe");
  EXPECT_EQ(textOf(items[0].link), u"mainapp.link");
  // An item with no children has a child count of 0 and a null children pointer.
  EXPECT_EQ(items[0].childCount, 0);
  EXPECT_EQ(items[0].children, nullptr);

  EXPECT_EQ(textOf(items[1].name), u"componet2");
  EXPECT_EQ(items[1].compareAsText, 1);
  ASSERT_EQ(items[1].childCount, 2);
  EXPECT_EQ(textOf(items[1].children[0].name), u"componet2_1");
  EXPECT_EQ(textOf(items[1].children[1].name), u"componet2_2");
  // componet2_2 has no version attribute and no installed entry, so both versions are null.
  EXPECT_EQ(items[1].children[1].version, nullptr);
  EXPECT_EQ(items[1].children[1].installedVersion, nullptr);

  EXPECT_EQ(textOf(items[2].name), u"componet3");
  EXPECT_EQ(items[2].version, nullptr);
  EXPECT_EQ(items[2].compareAsText, 0);
  ASSERT_EQ(items[2].childCount, 1);
  EXPECT_EQ(textOf(items[2].children[0].name), u"componet3_1");
  EXPECT_EQ(textOf(items[2].children[0].installedVersion), u"1.2.4.5");

  EXPECT_EQ(textOf(items[3].name), u"componet4");
  // componet4 has no filename or link attribute, so both come back null.
  EXPECT_EQ(items[3].filename, nullptr);
  EXPECT_EQ(items[3].link, nullptr);
  ASSERT_EQ(items[3].childCount, 1);
  const tnoticeItem &file2 = items[3].children[0];
  EXPECT_EQ(textOf(file2.name), u"file2");
  // upmethod "SilentExe" maps to 2.
  EXPECT_EQ(file2.upmethod, 2);
  EXPECT_EQ(textOf(file2.installedNote), u"f2-note");
  TWideString expectedFolder;
  expectedFolder.FromUTF8((kel::platform::privateTempFolder() + "/tvane/").c_str());
  // rlpath "SYSTEMP" is read under the attribute name "RlPath" and resolves to the private temp
  // folder followed by "/tvane/".
  EXPECT_EQ(textOf(file2.rlpath), std::u16string(expectedFolder.GetBuffer()));
}

TEST_F(UpdateInfoTest, VersionNumbersWeighTheirParts) {
  struct Case {
    const char *installed, *offered;
    bool needsUpdate;
  };
  // Parts are weighted 10000, 1000, 100 and 1, and a fifth part is ignored. For example, "1.10"
  // gives 10000+10*1000 = 20000, the same as "2.0". "1.1.11" gives 10000+1000+11*100 = 12100. An
  // update is due only when the offered weight is larger. An empty installed version weighs 0, and
  // spaces around the parts are tolerated.
  const Case cases[] = {
      {"1.10", "2.0", false},                                   // both 20000
      {"1.2.3.4", "1.2.3.5", true},                             // 12304 against 12305
      {"1.2.3.4.9", "1.2.3.4", false}, {"2", "1.9.9.9", false}, // 20000 against 19909
      {"1.2", "1.1.11", true},                                  // 12000 against 12100
      {"", "0.0.0.1", true},           {" 1 . 2", "1.2", false},
  };
  for (const Case &c : cases) {
    TWideString installedVersion;
    installedVersion.FromUTF8(c.installed);
    const tinstalledItem entry{u"app", nullptr, installedVersion.GetBuffer(), 0};
    const tinstalledList list{1, &entry};
    // Each case offers one top-level element, so the result is non-null exactly when that one
    // entry is due.
    std::string xml = std::string("<app version=\"") + c.offered + "\"/>";
    Result result(ParseAppUpdateInfo(xml.c_str(), 0, &list));
    EXPECT_EQ(result != nullptr, c.needsUpdate) << c.installed << " vs " << c.offered;
  }
}

TEST_F(UpdateInfoTest, MalformedAndEmptyInputGiveNull) {
  const char *inputs[] = {
      "",
      "<main>",
      "<main version=\"9\"",
      "<<<>>>",
      "<main version=\"9\" &bogus;/>",
      "\xFF\xFE<\x00",
      "<!-- only a comment -->",
      "plain text",
  };
  for (const char *input : inputs)
    EXPECT_EQ(Result(ParseAppUpdateInfo(input, 0, &installed)), nullptr) << input;
  EXPECT_EQ(Result(ParseAppUpdateInfo(nullptr, 0, &installed)), nullptr);
  // 100000 unclosed "<a>" levels, far past the 256-level limit tested below, must also give null.
  std::string deep;
  for (int i = 0; i < 100000; ++i)
    deep += "<a>";
  EXPECT_EQ(Result(ParseAppUpdateInfo(deep.c_str(), 0, &installed)), nullptr);
}

std::string repeated(const std::string &part, int times) {
  std::string text;
  // The full size is reserved up front, because texts of hundreds of kilobytes are built below.
  text.reserve(part.size() * times);
  for (int i = 0; i < times; ++i)
    text += part;
  return text;
}

// Levels of <a version="1"> whose markup hides a '<' or '>' from a naive count.
std::string nestedLevels(const std::string &open, int levels) {
  return repeated(open, levels) + repeated("</a>", levels);
}

TEST_F(UpdateInfoTest, NestingDeeperThan256IsRefusedWhateverHidesTheTags) {
  const tinstalledItem old{u"a", nullptr, u"0", 0};
  const tinstalledList list{1, &old};
  // Each opening level hides a '<' or '>' in a different place: a quoted value, a comment, CDATA
  // and a processing instruction.
  const std::string opens[] = {
      R"(<a version="1" b="/>">)",
      R"(<a version="1"><!--</x>-->)",
      R"(<a version="1"><![CDATA[</x>]]>)",
      R"(<a version="1"><?pi </x>?>)",
  };
  for (const std::string &open : opens) {
    Result atLimit(ParseAppUpdateInfo(nestedLevels(open, 256).c_str(), 0, &list));
    ASSERT_NE(atLimit, nullptr) << open;
    int depth = 1;
    // Each level has exactly one child, so following the first child down counts the levels. The
    // innermost item has no children and ends the walk.
    for (const tnoticeItem *item = atLimit->items; item->childCount == 1; item = item->children)
      ++depth;
    EXPECT_EQ(depth, 256) << open;
    // One level past 256 is refused, as are much deeper texts.
    for (int levels : {257, 300, 20000})
      EXPECT_EQ(Result(ParseAppUpdateInfo(nestedLevels(open, levels).c_str(), 0, &list)), nullptr)
          << open << " x" << levels;
  }
  // The reported texts of about 520 KB.
  const std::string quoted = nestedLevels(R"(<a version="1" b="/>">)", 20000);
  const std::string commented = repeated(R"(<a version="1"><!--</x>-->)", 100000);
  // These texts are passed with their explicit byte length instead of 0.
  for (const std::string *text : {&quoted, &commented})
    EXPECT_EQ(Result(ParseAppUpdateInfo(text->c_str(), static_cast<int>(text->size()), &list)),
              nullptr);
}

TEST_F(UpdateInfoTest, LengthLimitsTheText) {
  std::string xml = "<tool version=\"2\"/><other version=\"1\"/>";
  // Without an installed list, nothing is due, so even offered versions give null.
  Result whole(ParseAppUpdateInfo(xml.c_str(), 0, nullptr));
  EXPECT_EQ(whole, nullptr); // nothing installed, nothing inherited
  const tinstalledItem entry{u"tool", nullptr, u"1", 0};
  const tinstalledList list{1, &entry};
  // 19 is the length of "<tool version=\"2\"/>", so only the first element is parsed and count is
  // 1. A length of 0 reads to the terminator.
  Result cut(ParseAppUpdateInfo(xml.c_str(), 19, &list));
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->count, 1);
  // A cut inside an element is a parse error, not a read past the cut.
  std::unique_ptr<char[]> exact(new char[10]);
  std::memcpy(exact.get(), "<tool ver=", 10);
  EXPECT_EQ(Result(ParseAppUpdateInfo(exact.get(), 10, &list)), nullptr);
}

TEST_F(UpdateInfoTest, InstalledEntryWithoutVersionIsNeitherCurrentNorDue) {
  const tinstalledItem entry{u"suite", u"n", nullptr, 0};
  const tinstalledList list{1, &entry};
  // An installed entry with a null version does not make its element due on its own, and part is
  // not installed, so nothing is returned.
  Result none(ParseAppUpdateInfo("<suite version=\"9\"><part version=\"1\"/></suite>", 0, &list));
  EXPECT_EQ(none, nullptr);
  const tinstalledItem entries2[2] = {{u"suite", u"n", nullptr, 0}, {u"part", nullptr, u"0.5", 0}};
  const tinstalledList list2{2, entries2};
  // Once part is installed at 0.5 below the offered 1, suite is returned with its note and still
  // no installed version.
  Result kept(ParseAppUpdateInfo("<suite version=\"9\"><part version=\"1\"/></suite>", 0, &list2));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(textOf(kept->items[0].installedNote), u"n");
  EXPECT_EQ(kept->items[0].installedVersion, nullptr);
  ASSERT_EQ(kept->items[0].childCount, 1);
  EXPECT_EQ(textOf(kept->items[0].children[0].name), u"part");
}

TEST_F(UpdateInfoTest, ParseErrorIsLoggedWithPositionAndMessage) {
  kel_test::TempDir dir;
  const std::string path = dir.file("update.log");
  KEL_Log_QuickInit("upd", path.c_str(), 0, 1, 0);
  // A stray '<' inside the start tag makes the parse fail at "<broken>".
  EXPECT_EQ(Result(ParseAppUpdateInfo("<main version=\"1\" <broken>", 0, &installed)), nullptr);
  EXPECT_EQ(Result(ParseAppUpdateInfo("<a version=\"&#xFFFFFFFF;\"/>", 0, &installed)), nullptr);
  KEL_Log_Close_all();
  const std::string log = kel_test::readFile(path);
  // Each logged error shows the text from the error position onward, a comma and then the parser's
  // message.
  EXPECT_NE(log.find("ParseXML Error :<broken>,"), std::string::npos) << log;
  EXPECT_NE(log.find("ParseXML Error :&#xFFFFFFFF;\"/>,invalid numeric character entity"),
            std::string::npos)
      << log;
}

TEST(UpdateInfoFree, NullResultIsIgnoredWithoutTrace) {
  kel_test::TempDir dir;
  const std::string path = dir.file("free.log");
  KEL_Log_QuickInit("upd", path.c_str(), 0, 1, 0);
  // A last error set beforehand must survive the free call unchanged.
  setLastError(7, "kept");
  KEL_Log_Info("before free");
  ParseAppUpdateInfo_free(nullptr);
  KEL_Log_Info("after free");
  KEL_Log_Close_all();
  EXPECT_EQ(getLastErrorCode(), 7);
  EXPECT_STREQ(getLastErrorText(), "kept");
  clearLastError();
  // Nothing was logged between the two marks.
  const std::string log = kel_test::readFile(path);
  const std::size_t before = log.find("before free");
  ASSERT_NE(before, std::string::npos) << log;
  const std::size_t nextLine = log.find('\n', before);
  ASSERT_NE(nextLine, std::string::npos) << log;
  const std::size_t after = log.find("after free", nextLine);
  ASSERT_NE(after, std::string::npos) << log;
  // The first line end after the "before free" line is the one ending the "after free" line, so
  // exactly one line, the second mark, lies between them.
  EXPECT_EQ(log.find('\n', nextLine + 1), log.find('\n', after)) << log;
}

} // namespace
