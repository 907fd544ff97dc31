// The archive reader's name check and its caps on entries and bytes.
#include "arcline_fixture.h"
#include "zip_archive.h"

using namespace arcline_test;

namespace {

// The cases set the rule: both '/' and '\\' split, empty and '.' parts are dropped, and '..'
// inside a part is kept. A name is refused when it starts at a root, has a drive letter, has a
// '..' part or leaves no part.
TEST(SafeNameTest, SplitsOnBothSeparatorsAndRefusesEscapes) {
  const struct {
    const char *name;
    std::vector<std::string> parts; // empty: refused
  } cases[] = {
      {"orlix.xml", {"orlix.xml"}},
      {"orlix.xml.datas/attachs/a.png", {"orlix.xml.datas", "attachs", "a.png"}},
      {"orlix.xml.datas\\bookicons\\b.jpg", {"orlix.xml.datas", "bookicons", "b.jpg"}},
      {"./a//b/", {"a", "b"}},
      {"a..b/c..", {"a..b", "c.."}},
      {"", {}},
      {"/", {}},
      {"./", {}},
      {"/etc/passwd", {}},
      {"\\etc\\passwd", {}},
      {"C:\\x", {}},
      {"c:x", {}},
      {"..", {}},
      {"a/..", {}},
      {"a\\..\\b", {}},
  };
  for (const auto &c : cases) {
    std::vector<std::string> parts;
    // parts is compared only when the name is accepted; what it holds after a refusal is not
    // checked.
    const bool safe = arcline::splitSafeName(c.name, parts);
    EXPECT_EQ(safe, !c.parts.empty()) << c.name;
    if (safe) {
      EXPECT_EQ(parts, c.parts) << c.name;
    }
  }
}

TEST(ExtractLimitsTest, EntryCountAndInflatedBytesAreCapped) {
  kel_test::TempDir dir("zip-limits");
  // Compressible content: a few bytes in the archive, many once inflated.
  const std::string zip = zipOf(
      dir.path(),
      {{"a.txt", std::string(4000, 'a')}, {"b/b.txt", std::string(4000, 'b')}, {"c.txt", "c"}});
  ASSERT_TRUE(kel_test::writeFile(dir.file("in.zip"), zip));
  // Keeping the archive far below the caps shows that the byte cap counts inflated bytes, not
  // archive bytes.
  ASSERT_LT(zip.size(), 1000u);
  // The three entries inflate to 4000 + 4000 + 1 = 8001 bytes. So a byte cap of 8001 passes and
  // 8000 fails by one byte, and an entry cap of 2 fails by one entry.
  const struct {
    const char *name;
    std::uint64_t maxEntries;
    std::uint64_t maxTotalBytes;
    bool extracted;
  } cases[] = {
      {"within both caps", 3, 8001, true},
      {"one entry too many", 2, 1 << 20, false},
      {"one byte too many", 3, 8000, false},
  };
  for (const auto &c : cases) {
    arcline::ExtractLimits limits;
    limits.maxEntries = c.maxEntries;
    limits.maxTotalBytes = c.maxTotalBytes;
    const std::string out = dir.file(std::string("out-") + c.name);
    // Each case extracts into its own folder, so a refused case's partial output cannot mix with
    // another case's.
    std::filesystem::create_directory(out);
    std::string why;
    EXPECT_EQ(arcline::extractArchive(dir.file("in.zip"), out, limits, why), c.extracted)
        << c.name << ": " << why;
    if (c.extracted) {
      EXPECT_EQ(kel_test::readFile(out + "/b/b.txt"), std::string(4000, 'b'));
      struct stat info {};
      ASSERT_EQ(::stat((out + "/a.txt").c_str(), &info), 0);
      // Extracted files must be readable and writable by the owner only.
      EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
  }
}

} // namespace
