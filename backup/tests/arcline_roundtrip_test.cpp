// Packages made by the engine over the real library database component:
// their layout, their summary, a restore into a second, empty library, and
// backups that fail without touching the package that was there before.
#include "arcline_fixture.h"

#include <fcntl.h>
#include <unistd.h>

using namespace arcline_test;

namespace {

// Tests packages that the engine makes over the real library component registered by the fixture.
// Each test fills the source library and backs it up. It then reads the package bytes directly,
// restores them into a second library opened with openLibrary, or checks that a failed or
// interrupted backup leaves the earlier package and no leftover files. The layout is read by hand:
// a six-byte tag, a version, a manifest size and the manifest, a content size, and the content
// XOR-scrambled by the fixture's scrambled, which also undoes it.
class ArclineRoundTrip : public ArclineFixture {};

// Reads four bytes at offset as a little-endian int32, the inverse of the fixture's int32Bytes.
// The loop starts at the highest byte and shifts each lower one in, so bytes 01 00 00 00 give 1.
// bytes.at throws past the end, so a short package fails the test instead of reading beyond it.
int32_t int32At(const std::string &bytes, std::size_t offset) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i)
    value = value << 8 | static_cast<unsigned char>(bytes.at(offset + i));
  return static_cast<int32_t>(value);
}

TEST_F(ArclineRoundTrip, PackageHoldsTheManifestTwiceAndAScrambledZip) {
  fillEveryKind();
  ASSERT_EQ(engine_->getComponetCount(), 1);
  const std::string package = file("备份.mdt");
  ASSERT_EQ(backupTo(package), 1) << getLastErrorText();

  // Only the permission bits are compared, with the file type bits masked off: the package must be
  // readable and writable by its owner alone.
  struct stat info {};
  ASSERT_EQ(::stat(package.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  const std::string bytes = kel_test::readFile(package);
  // 18 is the fixed header: 6 tag bytes plus three four-byte fields (version, manifest size,
  // content size).
  ASSERT_GT(bytes.size(), 18u);
  EXPECT_EQ(bytes.substr(0, 6), "kelzip");
  EXPECT_EQ(int32At(bytes, 6), 0);
  const int32_t manifestSize = int32At(bytes, 10);
  const std::string manifest = bytes.substr(14, static_cast<std::size_t>(manifestSize));
  const int32_t contentSize = int32At(bytes, 14 + manifestSize);
  // Header plus both declared sizes must cover the file exactly, so no bytes lie before, between
  // or after the parts.
  EXPECT_EQ(18u + manifestSize + contentSize, bytes.size());
  // rfind with position 0 can only match at the start, so this checks that the manifest begins
  // with the expected text.
  EXPECT_EQ(manifest.rfind("<?xml version='1.0' encoding='utf-8' ?>\n<files>\n\t<file "
                           "filename=\"orlix.xml\" componetname=\"orlix\" "
                           "showname=\"绘本馆图书管理系统\">\n\t\t<datainfo dataname=",
                           0),
            0u)
      << manifest;

  // Unscrambled, the content is a zip archive with the same manifest bytes.
  const std::string zipPath = file("content.zip");
  // XOR with the same constant twice gives the original bytes back, so scrambled also unscrambles
  // the content that starts at 18 + manifestSize.
  ASSERT_TRUE(kel_test::writeFile(zipPath, scrambled(bytes.substr(18 + manifestSize))));
  int error = 0;
  // ZIP_CHECKCONS makes libzip check the archive's consistency on open, so damaged content fails
  // here.
  zip_t *archive = zip_open(zipPath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  ASSERT_NE(archive, nullptr);
  EXPECT_GE(zip_name_locate(archive, "orlix.xml", 0), 0);
  zip_stat_t entry;
  // zip_stat gives the uncompressed size, which sizes the buffer that the whole entry is read
  // into.
  ASSERT_EQ(zip_stat(archive, "manifest.xml", 0, &entry), 0);
  std::string inner(entry.size, '\0');
  zip_file_t *manifestFile = zip_fopen(archive, "manifest.xml", 0);
  ASSERT_NE(manifestFile, nullptr);
  EXPECT_EQ(zip_fread(manifestFile, inner.data(), inner.size()),
            static_cast<zip_int64_t>(inner.size()));
  zip_fclose(manifestFile);
  zip_discard(archive);
  // The manifest inside the archive must equal the header's copy byte for byte.
  EXPECT_EQ(inner, manifest);

  // The summary lists what the header says, without unpacking.
  TIPackageSummary *summary = engine_->extractSummary(wide(package).c_str());
  ASSERT_NE(summary, nullptr);
  ASSERT_EQ(summary->getGroupCount(), 1);
  EXPECT_STREQ(summary->getGroupName(0), "绘本馆图书管理系统");
  std::map<std::string, int> counts;
  for (int i = 0; i < summary->getItemCount(0); ++i)
    counts[summary->getItem(0, i)->dataname] = summary->getItem(0, i)->recordcount;
  EXPECT_EQ(counts["书本"], 4);
  EXPECT_EQ(counts["会员"], 4);
  // One past the last item, and a second group in a package that has one, give null.
  EXPECT_EQ(summary->getItem(0, summary->getItemCount(0)), nullptr);
  EXPECT_EQ(summary->getGroupName(1), nullptr);
}

TEST_F(ArclineRoundTrip, RestoreIntoAnEmptyLibraryBringsBackEveryTable) {
  fillEveryKind();
  // The expected dump is taken from the source library before the target library is opened.
  auto expected = dump();
  const std::string package = file("library.mdt");
  ASSERT_EQ(backupTo(package), 1) << getLastErrorText();

  openLibrary("target.dat");
  tasked asked;
  ASSERT_EQ(restoreFrom(package, asked), 1) << getLastErrorText();
  EXPECT_TRUE(asked.conflicts.empty());
  EXPECT_TRUE(asked.errors.empty());
  // The logtb table is left out of what the restored library must match.
  expected.erase("logtb");
  EXPECT_EQ(dump(false), expected);
  ASSERT_NE(engine_->getLastSummary(), nullptr);
  EXPECT_STREQ(engine_->getLastSummary()->getGroupName(0), "Orlix(绘本馆图书管理系统)");
  // A successful restore also removes its folder below the restore root.
  EXPECT_TRUE(restoreRootEmpty());

  // The same package again asks nothing for identical records.
  ASSERT_EQ(restoreFrom(package, asked), 1) << getLastErrorText();
  // Restoring the same package again finds identical records, raises no conflicts and leaves the
  // library as it was.
  EXPECT_TRUE(asked.conflicts.empty());
  EXPECT_EQ(dump(false), expected);
}

TEST_F(ArclineRoundTrip, UnselectedFilesAreNotRestored) {
  fillEveryKind();
  const std::string package = file("library.mdt");
  ASSERT_EQ(backupTo(package), 1) << getLastErrorText();
  openLibrary("target.dat");
  const auto empty = dump(false);
  tasked asked;
  const int64_t positions[] = {1}; // the package has only position 0
  // Restoring only a position that names no file still succeeds and writes nothing.
  ASSERT_EQ(restoreFrom(package, asked, positions, 1), 1) << getLastErrorText();
  EXPECT_EQ(dump(false), empty);
}

TEST_F(ArclineRoundTrip, MissingComponentMakesTheRestoreIncompleteOrStopsIt) {
  fillEveryKind();
  const std::string package = file("library.mdt");
  ASSERT_EQ(backupTo(package), 1) << getLastErrorText();
  // Deleting the registration after the backup leaves the package naming a component that no new
  // engine can load.
  kel::platform::SettingsStore().deleteKey(kComponentsKey);

  // errorAnswer is what the error callback returns. With 0 the restore goes on past the missing
  // component and ends with 0; with 1 it ends with -5.
  for (const int answer : {0, 1}) {
    // A new engine is made so that its component list is read after the key is gone.
    Held<TIArcline> engine = newEngine();
    tasked asked;
    asked.errorAnswer = answer;
    const KEL_ImportCallbacks callbacks = callbacksOf(asked);
    const int result = engine->restore(nullptr, 0, wide(package).c_str(), &callbacks);
    ASSERT_EQ(asked.errors.size(), 1u);
    EXPECT_EQ(asked.errors[0], u"加载绘本馆图书管理系统组件失败");
    EXPECT_STREQ(engine->getLastSummary()->getGroupName(0), "orlix(Miss App)");
    if (answer == 0) {
      // Going on is never reported as success: the user learns what is missing.
      EXPECT_EQ(result, 0);
      EXPECT_NE(std::string(getLastErrorText()).find("绘本馆图书管理系统"), std::string::npos);
    } else {
      EXPECT_EQ(result, -5);
    }
  }
}

// The package that was there stays byte for byte whenever a backup fails.
TEST_F(ArclineRoundTrip, FailedBackupLeavesTheOldPackageIntact) {
  fillEveryKind();
  const std::string package = file("library.mdt");
  ASSERT_EQ(backupTo(package), 1) << getLastErrorText();
  const std::string before = kel_test::readFile(package);
  exec("DELETE FROM books");

  // calls counts the progress calls. When it reaches at, the callback asks to stop.
  struct Cancel {
    int at; // 1-based progress call that cancels
    int calls = 0;
  };
  // The Cancel arrives through the context integer. When at is -1 the count never matches, so the
  // callback only counts.
  const auto cancelAt = [](intptr_t context, const char16_t *, const char16_t *, int, int,
                           int) -> int {
    auto *cancel = reinterpret_cast<Cancel *>(context);
    return ++cancel->calls == cancel->at ? 1 : 0;
  };
  // Every case backs up over the existing package. Index 7 names no component, which gives -3
  // after component 0 was exported. The cancelling cases stop at the first call, the third call or
  // the last call of a full run, and each gives -2.
  const struct {
    const char *name;
    std::vector<int64_t> indexes;
    int cancelAtCall; // 0: never
    int result;
    int errorCode;
  } cases[] = {
      {"component missing after one exported", {0, 7}, 0, -3, 44},
      {"cancelled before the export", {0}, 1, -2, 46},
      {"cancelled inside the export", {0}, 3, -2, 46},
      {"cancelled while compressing", {0}, 1000000, -2, 46},
  };
  for (const auto &c : cases) {
    Cancel cancel{c.cancelAtCall};
    // Counting the calls of a full run finds the last one, which lies in the
    // compression that follows the exports.
    if (c.cancelAtCall == 1000000) {
      // A counter whose at is -1 never cancels, so after a full run its calls equals the number of
      // progress calls.
      Cancel counter{-1};
      const KEL_ExportCallbacks counting{reinterpret_cast<intptr_t>(&counter), cancelAt, nullptr};
      ASSERT_EQ(backupTo(file("probe.mdt"), &counting), 1);
      cancel.at = counter.calls;
    }
    // The unary plus turns the captureless lambda into a function pointer, so both branches of the
    // conditional have one type. A case whose cancelAtCall is 0 passes no callback.
    const KEL_ExportCallbacks callbacks{reinterpret_cast<intptr_t>(&cancel),
                                        c.cancelAtCall != 0 ? +cancelAt : nullptr, nullptr};
    EXPECT_EQ(engine_->backup(c.indexes.data(), static_cast<int>(c.indexes.size()),
                              wide(package).c_str(), &callbacks),
              c.result)
        << c.name;
    EXPECT_EQ(getLastErrorCode(), c.errorCode) << c.name;
    // Comparing the whole file with before shows that the old package was neither truncated nor
    // replaced.
    EXPECT_TRUE(kel_test::readFile(package) == before) << c.name;
  }
  // No temporary package is left beside it.
  std::vector<std::string> names;
  // A hidden name holding ".library.mdt." is what the next test treats as a temporary package;
  // none may remain here.
  for (const auto &entry : std::filesystem::directory_iterator(dir_.path()))
    names.push_back(entry.path().filename().string());
  for (const std::string &name : names)
    EXPECT_EQ(name.find(".library.mdt."), std::string::npos) << name;
}

// What a backup killed midway leaves: the archive's temporary copy in the
// private temporary folder and a hidden package beside the real one.
TEST_F(ArclineRoundTrip, TheNextBackupClearsWhatAKilledOneLeft) {
  fillEveryKind();
  const std::string package = file("library.mdt");
  // This is the engine's working folder, where a killed backup leaves the archive's temporary
  // copy.
  const std::string work = kel::platform::privateTempFolder() + "/tvane";
  ASSERT_TRUE(kel::platform::makePrivateFolders(work));
  // Only the package's name with an exact six-character suffix counts as a leftover. A
  // four-character suffix, another package's name, an unhidden name and a seven-character suffix
  // must all survive the backup.
  const struct {
    std::string path;
    bool stale;
  } files[] = {
      {work + "/library.mdt.zip.a1B2c3", true}, {file(".library.mdt.Xy34Zw"), true},
      {work + "/library.mdt.zip.keep", false}, // not a temporary name
      {work + "/other.mdt.zip.a1B2c3", false}, // another package's
      {file("library.mdt.Xy34Zw"), false},     // not hidden: the user's
      {file(".library.mdt.Xy34Zw7"), false},
  };
  for (const auto &f : files)
    ASSERT_TRUE(kel_test::writeFile(f.path, "left over"));
  ASSERT_EQ(backupTo(package), 1) << getLastErrorText();
  for (const auto &f : files)
    EXPECT_EQ(std::filesystem::exists(f.path), !f.stale) << f.path;
}

TEST_F(ArclineRoundTrip, PackageThatCannotBeCreatedFailsCleanly) {
  fillEveryKind();
  // A package in a folder that does not exist fails with -7, and the backup does not create that
  // folder.
  EXPECT_EQ(backupTo(file("no such folder/library.mdt")), -7);
  EXPECT_EQ(getLastErrorCode(), KEL_ERROR_OTHER);
  EXPECT_FALSE(std::filesystem::exists(file("no such folder")));
}

TEST_F(ArclineRoundTrip, BackupByNameFindsTheComponentIgnoringCase) {
  fillEveryKind();
  // Names are matched without regard to case. An unknown name gives -1 and creates no file.
  EXPECT_EQ(engine_->backupByName(u"ORLIX", wide(file("a.mdt")).c_str(), nullptr), 1)
      << getLastErrorText();
  EXPECT_EQ(engine_->backupByName(u"other", wide(file("b.mdt")).c_str(), nullptr), -1);
  EXPECT_FALSE(std::filesystem::exists(file("b.mdt")));
}

} // namespace
