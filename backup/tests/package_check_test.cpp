// What the package check says of files a user may pick as a package: a good
// package, an empty file, other kinds of files, packages cut short at any
// point, packages whose header or manifest is damaged, and files that cannot
// be opened.
#include "arcline/package_check.h"

#include "arcline_fixture.h"

#include <random>

using namespace arcline_test;

namespace {

// A well-formed manifest naming one component; every package built below uses it, so its fixed
// length decides where the cut offsets fall.
const std::string kManifest =
    "<?xml version='1.0' encoding='utf-8' ?>\n<files>\n\t<file filename=\"orlix.xml\" "
    "componetname=\"orlix\" showname=\"绘本馆图书管理系统\"/>\n</files>\n\n";

class PackageCheck : public ArclineFixture {
protected:
  // Paths go through wide() because arcline_check_package takes a UTF-16 path.
  int check(const std::string &path) { return arcline_check_package(wide(path).c_str()); }
};

std::string randomBytes(std::size_t count) {
  // The fixed seed gives the "random bytes" case the same 4096 bytes on every run.
  std::mt19937 generator(7);
  std::string bytes(count, '\0');
  for (char &c : bytes)
    c = static_cast<char>(generator() & 0xFF);
  return bytes;
}

TEST_F(PackageCheck, SaysWhatIsWrongWithTheFile) {
  const std::string zip = zipOf(dir_.path(), {{"manifest.xml", kManifest}, {"orlix.xml", "<x/>"}});
  const std::string good = packageOf(kManifest, zip);
  // The header is the six-byte tag "kelzip" and two four-byte fields, 14 bytes in all, so offset 3
  // falls in the tag and 12 in the fields. Offset 40 falls in the manifest text. For the content
  // cut, with manifest size M and zip size Z, the file is 14+M+Z long and the cut is at 7+M+Z/2,
  // past the manifest's end at 14+M whenever Z exceeds 14.
  const struct {
    const char *name;
    std::string bytes;
    int expected;
  } cases[] = {
      {"a good package", good, ARCLINE_PACKAGE_SOUND},
      {"an empty file", "", ARCLINE_PACKAGE_EMPTY},
      {"random bytes", randomBytes(4096), ARCLINE_PACKAGE_FOREIGN},
      {"a plain zip archive", zip, ARCLINE_PACKAGE_FOREIGN},
      {"a text file", "备份", ARCLINE_PACKAGE_FOREIGN},
      {"another version", packageOf(kManifest, zip, 1), ARCLINE_PACKAGE_FOREIGN},
      {"cut inside the tag", good.substr(0, 3), ARCLINE_PACKAGE_CUT_SHORT},
      {"cut inside the sizes", good.substr(0, 12), ARCLINE_PACKAGE_CUT_SHORT},
      {"cut inside the manifest", good.substr(0, 40), ARCLINE_PACKAGE_CUT_SHORT},
      {"cut inside the content", good.substr(0, good.size() / 2 + kManifest.size() / 2),
       ARCLINE_PACKAGE_CUT_SHORT},
      {"one byte short", good.substr(0, good.size() - 1), ARCLINE_PACKAGE_CUT_SHORT},
      {"bytes after the content", good + "xx", ARCLINE_PACKAGE_DAMAGED},
      {"manifest size negative", "kelzip" + int32Bytes(0) + int32Bytes(-16) + good.substr(14),
       ARCLINE_PACKAGE_DAMAGED},
      {"manifest not XML", packageOf("<files><file", zip), ARCLINE_PACKAGE_DAMAGED},
  };
  // Each assertion carries the case name, so a failure says which kind of file was misjudged.
  for (const auto &c : cases) {
    const std::string path = file("picked.mdt");
    ASSERT_TRUE(kel_test::writeFile(path, c.bytes)) << c.name;
    EXPECT_EQ(check(path), c.expected) << c.name;
  }
}

// Four ways to fail the open: a missing file, a directory, a null pointer and an empty path.
TEST_F(PackageCheck, FilesThatCannotBeOpenedAreSaidSo) {
  EXPECT_EQ(check(file("missing.mdt")), ARCLINE_PACKAGE_UNOPENED);
  EXPECT_EQ(check(dir_.path()), ARCLINE_PACKAGE_UNOPENED);
  EXPECT_EQ(arcline_check_package(nullptr), ARCLINE_PACKAGE_UNOPENED);
  EXPECT_EQ(check(""), ARCLINE_PACKAGE_UNOPENED);
}

} // namespace
