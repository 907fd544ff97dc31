// Packages that lie: damaged headers, sizes that disagree with the file,
// truncation at every field, archives whose entries try to leave the restore
// folder or are links, two manifests that differ, data file names that
// escape. Each is refused with its result, writes nothing outside the
// restore folder, leaves the library unchanged and the restore folder gone.
#include "arcline_fixture.h"
#include "zip_archive.h"

#include <sys/stat.h>

using namespace arcline_test;

namespace {

// Each test builds a package with the fixture's byte helpers and restores it over the library
// filled in SetUp. expectRefused then checks that the library dump, the restore folder and the
// file system outside it stay as they were. kManifest names orlix.xml as the one data file, and
// zipWith puts a matching manifest entry first, so only the case under test differs from a valid
// package. Header and manifest mismatches give -2, archive contents give -5, data file names give
// -6, a manifest nested too deeply gives -4, and a package that cannot be opened gives -1.
const std::string kManifest =
    "<?xml version='1.0' encoding='utf-8' ?>\n<files>\n\t<file filename=\"orlix.xml\" "
    "componetname=\"orlix\" showname=\"绘本馆图书管理系统\"/>\n</files>\n\n";

class HostilePackage : public ArclineFixture {
protected:
  void SetUp() override {
    ArclineFixture::SetUp();
    fillEveryKind();
    // before_ is taken after filling, so each refusal is compared against a library that holds
    // every kind of record.
    before_ = dump();
  }

  // Restores the package bytes and checks what every refusal must keep.
  void expectRefused(const std::string &name, const std::string &bytes, int result) {
    const std::string path = file("hostile.mdt");
    ASSERT_TRUE(kel_test::writeFile(path, bytes));
    tasked asked;
    EXPECT_EQ(restoreFrom(path, asked), result) << name;
    EXPECT_NE(getLastErrorCode(), 0) << name;
    EXPECT_EQ(dump(), before_) << name;
    EXPECT_TRUE(restoreRootEmpty()) << name;
    // The whole sandbox is searched, because an escaping entry would write evil.txt wherever its
    // name led.
    for (const auto &entry : std::filesystem::recursive_directory_iterator(kel_test::sandboxRoot()))
      EXPECT_NE(entry.path().filename(), "evil.txt") << name << ": " << entry.path();
    // The absolute-name cases aim at this path outside the sandbox.
    EXPECT_FALSE(std::filesystem::exists("/tmp/arcline-evil.txt")) << name;
  }

  std::string zipWith(std::vector<ZipEntry> entries, const std::string &manifest = kManifest) {
    // The manifest entry goes first so that the archive's manifest matches the header's unless a
    // test passes another one.
    entries.insert(entries.begin(), ZipEntry{"manifest.xml", manifest});
    return zipOf(dir_.path(), entries);
  }

  std::map<std::string, std::vector<std::string>> before_;
};

TEST_F(HostilePackage, HeadersAndSizesThatLieAreRefused) {
  const std::string zip = zipWith({{"orlix.xml", "<x/>"}});
  const std::string good = packageOf(kManifest, zip);
  // This is the header up to the end of the manifest, so the content-size cases change only the
  // last size field.
  const std::string afterManifest =
      "kelzip" + int32Bytes(0) + int32Bytes(kManifest.size()) + kManifest;
  const struct {
    const char *name;
    std::string bytes;
  } cases[] = {
      {"other tag", "kelzap" + good.substr(6)},
      {"version 1", packageOf(kManifest, zip, 1)},
      {"manifest size 0",
       "kelzip" + int32Bytes(0) + int32Bytes(0) + int32Bytes(zip.size()) + scrambled(zip)},
      {"manifest size negative", "kelzip" + int32Bytes(0) + int32Bytes(-16) + good.substr(14)},
      {"manifest size over 1 MiB",
       "kelzip" + int32Bytes(0) + int32Bytes((1 << 20) + 1) + good.substr(14)},
      {"manifest size beyond the file",
       "kelzip" + int32Bytes(0) + int32Bytes(0x7FFFFFF0) + good.substr(14)},
      {"content size one more", afterManifest + int32Bytes(zip.size() + 1) + scrambled(zip)},
      {"content size one less", afterManifest + int32Bytes(zip.size() - 1) + scrambled(zip)},
      {"content size negative", afterManifest + int32Bytes(-1) + scrambled(zip)},
      {"content size 0", afterManifest + int32Bytes(0)},
      {"bytes after the content", good + "x"},
      {"nine bytes", good.substr(0, 9)},
  };
  for (const auto &c : cases)
    expectRefused(c.name, c.bytes, -2);
}

TEST_F(HostilePackage, TruncationAtEveryFieldIsRefused) {
  const std::string good = packageOf(kManifest, zipWith({{"orlix.xml", "<x/>"}}));
  // Content starts after the 18 header bytes and the manifest. The cuts fall inside and at the end
  // of each field.
  const std::size_t contentStart = 18 + kManifest.size();
  // Inside and at the end of each field: tag, version, manifest size,
  // manifest, content size, content.
  for (const std::size_t cut :
       {std::size_t{0}, std::size_t{3}, std::size_t{6}, std::size_t{8}, std::size_t{10},
        std::size_t{12}, std::size_t{14}, std::size_t{14} + kManifest.size() / 2, contentStart - 4,
        contentStart - 2, contentStart, contentStart + 1, good.size() / 2 + contentStart / 2,
        good.size() - 1})
    expectRefused("cut at " + std::to_string(cut), good.substr(0, cut), -2);
}

TEST_F(HostilePackage, EntriesThatLeaveTheFolderOrAreLinksAreRefused) {
  const struct {
    const char *name;
    std::vector<ZipEntry> entries;
  } cases[] = {
      {"parent folder", {{"../evil.txt", "x"}}},
      {"parent after a folder", {{"a/../../evil.txt", "x"}}},
      {"backslash parent", {{"..\\evil.txt", "x"}}},
      {"backslash parent after a folder", {{"a\\..\\..\\evil.txt", "x"}}},
      {"absolute name", {{"/tmp/arcline-evil.txt", "x"}}},
      {"backslash absolute name", {{"\\tmp\\arcline-evil.txt", "x"}}},
      {"drive letter", {{"C:evil.txt", "x"}}},
      {"symbolic link", {{"orlix.xml.datas", "/", 0120777}, {"orlix.xml.datas/evil.txt", "x"}}},
      {"link to a file", {{"orlix.xml", "/etc/passwd", 0120777}}},
      {"named pipe", {{"orlix.xml", "", 0010644}}},
      {"same file twice", {{"orlix.xml", "a"}, {"./orlix.xml", "b"}}},
  };
  // The symbolic-link case marks its entry with the link type bits 0120000 and then puts a file
  // beneath it. The named pipe uses the fifo bits 0010000. "./orlix.xml" loses its "." component
  // and names orlix.xml again, which may not be written over.
  for (const auto &c : cases)
    expectRefused(c.name, packageOf(kManifest, zipWith(c.entries)), -5);
  // Content that is not a zip archive is refused with the same -5 as bad entries.
  expectRefused("content no zip archive", packageOf(kManifest, std::string(200, 'z')), -5);
}

TEST_F(HostilePackage, ManifestsThatDifferOrNamesThatEscapeAreRefused) {
  const std::string otherManifest =
      "<?xml version='1.0' encoding='utf-8' ?>\n<files>\n\t<file filename=\"other.xml\" "
      "componetname=\"orlix\" showname=\"绘本馆图书管理系统\"/>\n</files>\n\n";
  // The header's manifest names orlix.xml while the archive's names other.xml, so the two copies
  // disagree.
  expectRefused(
      "two manifests differ",
      packageOf(kManifest, zipWith({{"orlix.xml", "<x/>"}, {"other.xml", "<y/>"}}, otherManifest)),
      -2);
  // zipOf is called directly, so the archive holds no manifest entry at all.
  expectRefused("no manifest in the archive",
                packageOf(kManifest, zipOf(dir_.path(), {{"orlix.xml", "<x/>"}})), -2);
  // Data file names that leave the folder, are absolute or are empty are refused with -6.
  for (const char *name : {"../evil.txt", "/etc/passwd", "a/../../evil.txt", ""}) {
    const std::string manifest =
        "<?xml version='1.0' encoding='utf-8' ?>\n<files>\n\t<file filename=\"" +
        std::string(name) + "\" componetname=\"orlix\" showname=\"x\"/>\n</files>\n\n";
    expectRefused(std::string("data file ") + name,
                  packageOf(manifest, zipWith({{"orlix.xml", "<x/>"}}, manifest)), -6);
  }
  // 5000 unclosed nested elements, refused with -4.
  std::string deep = "<files>";
  for (int i = 0; i < 5000; ++i)
    deep += "<a>";
  expectRefused("manifest nested too deeply", packageOf(deep, zipWith({}, deep)), -4);
}

TEST_F(HostilePackage, PackagesThatInflateBeyondALibraryAreRefusedBeforeUnpacking) {
  // 10.4 MB of packed zeros inflating 1000 times, as an honest entry.
  const std::string zeros(std::size_t{24} << 20, '\0');
  expectRefused("entry inflating 1000 times",
                packageOf(kManifest, zipWith({{"orlix.xml", "<x/>"}, {"pad.bin", zeros}})), -5);
  std::string why;
  ASSERT_TRUE(kel_test::writeFile(file("bomb.zip"), zipWith({{"pad.bin", zeros}})));
  const std::string out = file("bomb-out");
  std::filesystem::create_directory(out);
  // With the default limits, extractArchive must refuse, give a reason that contains "inflates",
  // and leave out empty.
  EXPECT_FALSE(arcline::extractArchive(file("bomb.zip"), out, arcline::ExtractLimits{}, why));
  EXPECT_NE(why.find("inflates"), std::string::npos) << why;
  EXPECT_TRUE(std::filesystem::is_empty(out)) << "refused before anything was written";
}

TEST_F(HostilePackage, PackagesLargerThanTheFreeSpaceAreRefusedBeforeUnpacking) {
  // The entry inflates to 5000 bytes. A free space of 6000 covers it but not the 64 MiB
  // spareBytes, while 1 GiB covers both.
  ASSERT_TRUE(
      kel_test::writeFile(file("big.zip"), zipWith({{"orlix.xml", std::string(5000, 'x')}})));
  const struct {
    const char *name;
    std::uint64_t free;
    bool extracted;
  } cases[] = {
      {"room to spare", std::uint64_t{1} << 30, true},
      {"room for the files but not the spare", 6000, false},
      {"no room", 0, false},
  };
  for (const auto &c : cases) {
    arcline::ExtractLimits limits;
    std::string asked;
    // The stub records which folder it was asked about and reports the case's free bytes.
    limits.freeSpace = [&](const std::string &folder) {
      asked = folder;
      return c.free;
    };
    const std::string out = file(std::string("free-") + c.name);
    std::filesystem::create_directory(out);
    std::string why;
    EXPECT_EQ(arcline::extractArchive(file("big.zip"), out, limits, why), c.extracted)
        << c.name << ": " << why;
    EXPECT_EQ(asked, out) << "the destination's disk is asked";
    EXPECT_EQ(std::filesystem::is_empty(out), !c.extracted) << c.name;
  }
}

TEST_F(HostilePackage, AFifoNamedAsThePackageIsRefusedWithoutWaiting) {
  const std::string path = file("fifo.mdt");
  // No writer ever opens the fifo, so opening it for reading would block. The restore can only
  // return if the package is refused before it is read.
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  tasked asked;
  EXPECT_EQ(restoreFrom(path, asked), -1);
  EXPECT_EQ(getLastErrorCode(), KEL_ERROR_OPEN_PACKAGE);
  EXPECT_EQ(engine_->extractSummary(wide(path).c_str()), nullptr);
  EXPECT_EQ(dump(), before_);
  EXPECT_TRUE(restoreRootEmpty());
}

TEST_F(HostilePackage, AManifestNamingItselfAsTheDataFileIsRefused) {
  // "./manifest.xml" loses its "." component and so names the manifest entry too. Both are refused
  // with -6.
  for (const char *name : {"manifest.xml", "./manifest.xml"}) {
    const std::string manifest =
        "<?xml version='1.0' encoding='utf-8' ?>\n<files>\n\t<file filename=\"" +
        std::string(name) + "\" componetname=\"orlix\" showname=\"x\"/>\n</files>\n\n";
    expectRefused(std::string("data file ") + name,
                  packageOf(manifest, zipWith({{"orlix.xml", "<x/>"}}, manifest)), -6);
  }
}

TEST_F(HostilePackage, SummaryOfADamagedPackageIsNull) {
  const std::string path = file("hostile.mdt");
  const std::string good = packageOf(kManifest, zipWith({{"orlix.xml", "<x/>"}}));
  // The cases are a package cut to 9 bytes, one missing its last byte, and one whose manifest size
  // reaches far beyond the file.
  for (const std::string &bytes : {good.substr(0, 9), good.substr(0, good.size() - 1),
                                   "kelzip" + good.substr(6, 4) + int32Bytes(0x7FFFFFF0)}) {
    ASSERT_TRUE(kel_test::writeFile(path, bytes));
    EXPECT_EQ(engine_->extractSummary(wide(path).c_str()), nullptr);
  }
  // A missing file also gives null and sets the open-package error code.
  EXPECT_EQ(engine_->extractSummary(wide(file("none.mdt")).c_str()), nullptr);
  EXPECT_EQ(getLastErrorCode(), KEL_ERROR_OPEN_PACKAGE);
}

} // namespace
