// The package writer holds to the reader's limits: a manifest the reader
// would refuse is never written, and one at the reader's maximum is read
// back.
#include "arcline/package_check.h"
#include "package_format.h"

#include "arcline_fixture.h"

using namespace arcline_test;

namespace {

// A well-formed manifest of exactly size bytes (padded with blanks).
std::string manifestOfSize(std::size_t size) {
  const std::string head = "<?xml version='1.0' encoding='utf-8' ?>\n<files>\n";
  const std::string tail = "</files>\n";
  return head + std::string(size - head.size() - tail.size(), ' ') + tail;
}

class PackageWriter : public ArclineFixture {
protected:
  int write(const std::string &manifest) {
    const std::string zip = file("content.zip");
    EXPECT_TRUE(kel_test::writeFile(zip, zipOf(dir_.path(), {{"manifest.xml", manifest}})));
    return arcline::writePackage(package(), manifest, zip);
  }
  std::string package() { return file("limits.mdt"); }
};

TEST_F(PackageWriter, ManifestAboveTheReadersMaximumIsRefused) {
  ASSERT_TRUE(kel_test::writeFile(package(), "the earlier package"));
  EXPECT_EQ(write(manifestOfSize(arcline::kMaxManifestSize + 1)), -8);
  EXPECT_EQ(getLastErrorCode(), KEL_ERROR_OTHER);
  EXPECT_EQ(kel_test::readFile(package()), "the earlier package");
}

TEST_F(PackageWriter, ManifestAtTheReadersMaximumIsReadBack) {
  EXPECT_EQ(write(manifestOfSize(arcline::kMaxManifestSize)), 1);
  EXPECT_EQ(arcline_check_package(wide(package()).c_str()), ARCLINE_PACKAGE_SOUND);
}

TEST_F(PackageWriter, EmptyManifestIsRefused) {
  EXPECT_EQ(write(""), -8);
  EXPECT_FALSE(std::filesystem::exists(package()));
}

} // namespace
