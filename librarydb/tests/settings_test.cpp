/*
 * Tests the settings object made by create_com_orlix_settings_obj. The object reads DBFileName and
 * dbpsw from kKey once, when it is made, and creates the key if it is missing. A missing or
 * non-text value falls back to a file in the data folder or to an empty pass phrase. The setters
 * store only text that differs from what the object holds. The stored pass phrase is a string
 * value, is never logged, and sits in a store file with no group or other permission bits. SetUp
 * and TearDown delete the key, so each test starts with no stored values.
 */
#include "orlix_db/settings.h"

#include "kel_common/platform/settings_store.h"
#include "kel_common/platform/special_folders.h"
#include "kel_common/strings.h"
#include "library_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/stat.h>

namespace {

using kel::platform::SettingsKey;
using kel::platform::SettingsStore;

constexpr char kKey[] = "Software\\talvane\\orlix";

// Lets unique_ptr release the object through its destroy function instead of delete.
struct SettingsDeleter {
  void operator()(torlix_settings *settings) const { destroy_orlix_settings_obj(settings); }
};
using SettingsPtr = std::unique_ptr<torlix_settings, SettingsDeleter>;

// Getters return UTF-16 text; comparing as UTF-8 lets expected values be plain string literals.
std::string utf8(const char16_t *text) {
  return TWideString(text).utf8().GetBuffer();
}

class OrlixSettingsTest : public testing::Test {
protected:
  void SetUp() override { SettingsStore().deleteKey(kKey); }
  void TearDown() override { SettingsStore().deleteKey(kKey); }

  static SettingsPtr makeSettings() { return SettingsPtr(create_com_orlix_settings_obj()); }
};

TEST_F(OrlixSettingsTest, WithoutValuesTheFileIsInTheDataFolderAndThePassPhraseEmpty) {
  const SettingsPtr settings = makeSettings();

  // The default path is the data folder, then "talvane/orlix", then "orlix.dat".
  EXPECT_EQ(utf8(settings->getDBFileName()),
            kel::platform::dataFolder() + "/talvane/orlix/orlix.dat");
  EXPECT_EQ(utf8(settings->getDBPassword()), "");
  // The key is made so that later writes find it.
  EXPECT_TRUE(SettingsStore().keyExists(kKey));
}

TEST_F(OrlixSettingsTest, StoredValuesAreReadWhenTheObjectIsMade) {
  const auto key = SettingsKey::create(kKey);
  ASSERT_TRUE(key.has_value());
  // Non-ASCII texts check the round trip through UTF-16 in both values.
  ASSERT_TRUE(key->writeString("DBFileName", "/srv/书库/library.dat"));
  ASSERT_TRUE(key->writeString("dbpsw", "门-key"));

  const SettingsPtr settings = makeSettings();
  // A write after the object was made does not change it: its values were read at creation.
  ASSERT_TRUE(key->writeString("DBFileName", "/elsewhere.dat"));

  EXPECT_EQ(utf8(settings->getDBFileName()), "/srv/书库/library.dat");
  EXPECT_EQ(utf8(settings->getDBPassword()), "门-key");
}

TEST_F(OrlixSettingsTest, SettingTheHeldTextWritesNothing) {
  const SettingsPtr settings = makeSettings();
  const TWideString held(settings->getDBFileName());

  // Both calls report success, yet the key is left with neither value, as the hasValue checks
  // show.
  EXPECT_EQ(settings->setDBFileName(held.GetBuffer()), 1);
  // An empty pass phrase equals the default held when no value is stored, so nothing is written.
  EXPECT_EQ(settings->setDBPassword(u""), 1);

  const auto key = SettingsKey::open(kKey);
  ASSERT_TRUE(key.has_value());
  EXPECT_FALSE(key->hasValue("DBFileName"));
  EXPECT_FALSE(key->hasValue("dbpsw"));
}

TEST_F(OrlixSettingsTest, NewTextsAreStoredForTheNextObject) {
  {
    const SettingsPtr settings = makeSettings();
    EXPECT_EQ(settings->setDBFileName(u"/data/moved.dat"), 1);
    EXPECT_EQ(settings->setDBPassword(u"s3cret"), 1);
    EXPECT_EQ(utf8(settings->getDBFileName()), "/data/moved.dat");
  }
  const SettingsPtr again = makeSettings();
  EXPECT_EQ(utf8(again->getDBFileName()), "/data/moved.dat");
  EXPECT_EQ(utf8(again->getDBPassword()), "s3cret");
  const auto key = SettingsKey::open(kKey);
  ASSERT_TRUE(key.has_value());
  // The pass phrase is stored as a string value.
  EXPECT_EQ(key->valueType("dbpsw"), kel::platform::SettingsValueType::String);
}

TEST_F(OrlixSettingsTest, ValuesOfTheWrongTypeCountAsMissing) {
  const auto key = SettingsKey::create(kKey);
  ASSERT_TRUE(key.has_value());
  // Numbers stand where text is expected; both count as missing and give the defaults.
  ASSERT_TRUE(key->writeDword("DBFileName", 17));
  ASSERT_TRUE(key->writeDword("dbpsw", 4242));
  orlix_test::LogTail log;

  const SettingsPtr settings = makeSettings();

  EXPECT_EQ(utf8(settings->getDBFileName()),
            kel::platform::dataFolder() + "/talvane/orlix/orlix.dat");
  EXPECT_EQ(utf8(settings->getDBPassword()), "");
  EXPECT_TRUE(log.contains("DBFileName is not a text value"));
  EXPECT_TRUE(log.contains("dbpsw is not a text value"));
  // The error line names the value but not its content.
  EXPECT_FALSE(log.contains("4242"));
}

TEST_F(OrlixSettingsTest, ThePassPhraseIsKeptFromOtherUsersAndOutOfTheLog) {
  orlix_test::LogTail log;
  {
    const SettingsPtr settings = makeSettings();
    ASSERT_EQ(settings->setDBPassword(u"never-in-the-log"), 1);
  }
  const SettingsPtr again = makeSettings();
  EXPECT_EQ(utf8(again->getDBPassword()), "never-in-the-log");

  // The create and destroy lines show that logging went on while the pass phrase never appeared in
  // it.
  EXPECT_TRUE(log.contains("create_com_orlix_settings_obj() result = 0x"));
  EXPECT_TRUE(log.contains("destroy_orlix_settings_obj() result = 0x"));
  EXPECT_FALSE(log.contains("never-in-the-log"));
  // The mask 077 covers the group and other permission bits, which must all be clear on the
  // store's data file.
  struct stat info {};
  ASSERT_EQ(::stat(SettingsStore().dataFile().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 077, 0u);
}

} // namespace
