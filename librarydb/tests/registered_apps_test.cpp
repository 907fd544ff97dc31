/*
 * Tests tregisteredApps, which reads application entries from the settings store below a key root
 * and keeps each entry it has read as a cached tappitem. Each test writes entries with
 * orlix_test::registerApplication, or writes raw values through SettingsKey, and then calls find
 * or findInstalled. The checks cover the returned item, whether a second lookup returns the same
 * pointer, and the log lines that LogTail holds. find returns an item for any entry in the store.
 * findInstalled also requires that the dllpath value names an existing regular file. Each test
 * makes its LogTail after its setup writes, so the log checks concern the lookups.
 */
#include "registered_apps.h"

#include "kel_common/platform/settings_store.h"
#include "kel_test/temp_dir.h"
#include "library_test_support.h"

#include <gtest/gtest.h>

namespace {

using kel::platform::SettingsKey;

// Each test reads entries below a key root of its own, through a fresh cache.
class RegisteredAppsTest : public testing::Test {
protected:
  // The root takes the test's name, so entries written by one test never show up in another. The
  // trailing backslash lets an identifier be appended directly, as in keyRoot_ + "savrix".
  RegisteredAppsTest()
      : keyRoot_(std::string("SOFTWARE\\orlixtest\\") +
                 testing::UnitTest::GetInstance()->current_test_info()->name() + "\\"),
        apps_(keyRoot_) {}

  std::string keyRoot_;
  // keyRoot_ is declared before apps_, so it is initialised first and the cache gets a finished
  // root.
  tregisteredApps apps_;
  // file() only builds a path inside the folder: in the installed-library test, absent.so is named
  // but never written.
  kel_test::TempDir folder_{"apps"};
};

TEST_F(RegisteredAppsTest, ReadsTheEntryOfARegisteredApplication) {
  // Registers with appid 3. The expected appname "orlix app" and version "1.0" are the values the
  // helper writes besides the given ones.
  orlix_test::registerApplication(keyRoot_, "orlix", folder_.file("liborlix_db.so"), 3);
  orlix_test::LogTail log;

  const tappitem *item = apps_.find("orlix");

  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->identifier, "orlix");
  EXPECT_EQ(item->appid, 3u);
  EXPECT_EQ(item->appname, "orlix app");
  EXPECT_EQ(item->version, "1.0");
  EXPECT_EQ(item->dllpath, folder_.file("liborlix_db.so"));
  EXPECT_TRUE(log.contains("orlix dllpath is:" + folder_.file("liborlix_db.so")));
}

TEST_F(RegisteredAppsTest, AnswersASecondLookupFromTheCache) {
  orlix_test::registerApplication(keyRoot_, "savrix", "/nowhere/savrix.so");
  const tappitem *first = apps_.find("savrix");
  ASSERT_NE(first, nullptr);
  // With the key deleted, only the cache can still answer. The next lookup must return the same
  // pointer and log no read.
  ASSERT_TRUE(kel::platform::SettingsStore().deleteKey(keyRoot_ + "savrix"));
  orlix_test::LogTail log;

  EXPECT_EQ(apps_.find("savrix"), first);
  EXPECT_FALSE(log.contains("checkAndReadAppItem"));
}

TEST_F(RegisteredAppsTest, AnUnregisteredApplicationIsNoItem) {
  orlix_test::LogTail log;

  EXPECT_EQ(apps_.find("contacts"), nullptr);
  // An empty identifier yields no item as well; only the miss for "contacts" is checked in the
  // log.
  EXPECT_EQ(apps_.find(""), nullptr);
  EXPECT_TRUE(log.contains("unfind reg key:" + keyRoot_ + "contacts"));
}

TEST_F(RegisteredAppsTest, ValuesOfTheWrongTypeReadAsEmptyWithAnErrorLine) {
  // appid is written as text and dllpath as a number, both the wrong type; appname has the right
  // type and reads back as written.
  const auto key = SettingsKey::create(keyRoot_ + "odd");
  ASSERT_TRUE(key.has_value());
  ASSERT_TRUE(key->writeString("appid", "7"));
  ASSERT_TRUE(key->writeDword("dllpath", 42));
  ASSERT_TRUE(key->writeString("appname", "Odd"));
  orlix_test::LogTail log;

  const tappitem *item = apps_.find("odd");

  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->appid, 0u);
  EXPECT_EQ(item->appname, "Odd");
  EXPECT_EQ(item->dllpath, "");
  EXPECT_TRUE(log.contains("Fatal Error:FileName:registered_apps.cpp"));
  EXPECT_TRUE(log.contains("odd\\dllpath is not a text value"));
  // The empty dllpath names no file, so the item that find returns is not installed.
  EXPECT_EQ(apps_.findInstalled("odd"), nullptr);
}

TEST_F(RegisteredAppsTest, AnInstalledApplicationNeedsAnExistingLibraryFile) {
  ASSERT_TRUE(kel_test::writeFile(folder_.file("present.so"), "x"));
  orlix_test::registerApplication(keyRoot_, "present", folder_.file("present.so"));
  orlix_test::registerApplication(keyRoot_, "absent", folder_.file("absent.so"));
  // A folder exists on disk but is no library file: it is refused, and the same "file is not
  // exists" line is logged.
  orlix_test::registerApplication(keyRoot_, "folder", folder_.path());
  orlix_test::LogTail log;

  EXPECT_NE(apps_.findInstalled("present"), nullptr);
  EXPECT_EQ(apps_.findInstalled("absent"), nullptr);
  EXPECT_EQ(apps_.findInstalled("folder"), nullptr);
  EXPECT_TRUE(log.contains("file is not exists:" + folder_.file("absent.so")));
  EXPECT_TRUE(log.contains("file is not exists:" + folder_.path()));
  // Missing as a library, the entry is still an application item.
  EXPECT_NE(apps_.find("absent"), nullptr);
}

TEST_F(RegisteredAppsTest, IdentifiersAreMatchedExactlyInTheCache) {
  orlix_test::registerApplication(keyRoot_, "Orlix", "/a.so");
  const tappitem *upper = apps_.find("Orlix");
  // The store compares key names without regard to case, the cache exactly:
  // the other spelling is read once more, as an item of its own.
  const tappitem *lower = apps_.find("orlix");
  ASSERT_NE(upper, nullptr);
  ASSERT_NE(lower, nullptr);
  EXPECT_NE(upper, lower);
  // The item carries the spelling that was asked for, not the spelling stored in the key.
  EXPECT_EQ(lower->identifier, "orlix");
}

} // namespace
