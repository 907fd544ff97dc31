/*
 * Exercises the on-disk settings store: string and DWORD values, how key paths and value names are
 * matched, listing order, deletion, file permissions, the default location, and what happens when
 * the data file is damaged. Each fixture test gets a fresh temporary folder. Reads through a
 * second SettingsStore on the same folder show what was really written to disk. Damage is either
 * restored from the backup file or salvaged record by record. Each repair is logged, keeps a copy
 * of the damaged bytes, and is handed out exactly once by takeRepairs.
 */
#include "kel_common/log.h"
#include "kel_common/platform/settings_store.h"
#include "kel_common/platform/special_folders.h"
#include "kel_test/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace kel::platform {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// dir_ is declared before store_, and members are built in declaration order, so the temporary
// folder's path exists when store_ is constructed from it.
class SettingsStoreTest : public ::testing::Test {
protected:
  kel_test::TempDir dir_{"settings"};
  SettingsStore store_{dir_.path() + "/registry"};

  SettingsKey createKey(std::string_view path) {
    std::optional<SettingsKey> key = store_.createKey(path);
    EXPECT_TRUE(key) << path;
    // When creation fails, the test falls back to the root key, which an empty store can open with
    // "". The test then carries on after the failed EXPECT instead of dereferencing an empty
    // optional, and the EXPECT has already marked it failed.
    return key ? *key : *store_.openKey("");
  }
};

TEST_F(SettingsStoreTest, StringAndDwordValuesRoundTrip) {
  const SettingsKey key = createKey("Software\\talvane\\orlix");
  // The text mixes CJK, a character outside the BMP (a surrogate pair in UTF-16), a tab, a newline
  // and a backslash. These are the characters a line-based data file must carry without breaking a
  // record.
  const std::u16string chinese = u"图书管理 \U0001F4DA\ttab\nline\\slash";
  ASSERT_TRUE(key.writeString("DBFileName", chinese));
  ASSERT_TRUE(key.writeString("dbpsw", "pass phrase"));
  ASSERT_TRUE(key.writeString("empty", u""));
  ASSERT_TRUE(key.writeDword("returnbookdays", 30));
  // All 32 bits set, so the top of the unsigned DWORD range must survive the write and read.
  ASSERT_TRUE(key.writeDword("m_interc1", 0xFFFFFFFFu));

  // A new SettingsStore on the same folder has to load from the file, so these checks cover what
  // was persisted rather than what one object holds in memory.
  const SettingsKey reopened = *SettingsStore(store_.folder()).openKey("Software\\talvane\\orlix");
  EXPECT_EQ(reopened.readString("DBFileName"), chinese);
  EXPECT_EQ(reopened.readStringUtf8("dbpsw"), "pass phrase");
  // readString and readStringUtf8 return the same stored string, as UTF-16 and as UTF-8.
  EXPECT_EQ(reopened.readString("dbpsw"), u"pass phrase");
  EXPECT_EQ(reopened.readString("empty"), u"");
  EXPECT_EQ(reopened.readDword("returnbookdays"), 30u);
  EXPECT_EQ(reopened.readDword("m_interc1"), 0xFFFFFFFFu);
  EXPECT_EQ(reopened.valueType("dbpsw"), SettingsValueType::String);
  EXPECT_EQ(reopened.valueType("returnbookdays"), SettingsValueType::Dword);
  EXPECT_EQ(reopened.valueType("missing"), std::nullopt);
}

TEST_F(SettingsStoreTest, NamesWithSeparatorsAndControlCharactersRoundTrip) {
  const SettingsKey key = createKey("Software\\talvane\\orlix");
  // Value names are not paths: backslash and slash, the key separators, stay part of the name, as
  // do tab, newline and carriage return.
  const std::string oddName = "dir\\name\twith/parts\nand\rends";
  ASSERT_TRUE(key.writeDword(oddName, 1));
  // An empty value name is accepted and listed like any other name.
  ASSERT_TRUE(key.writeString("", "default value"));
  ASSERT_TRUE(key.writeString("图书", "书"));
  // The key is reopened in lower case with forward slashes, which names the same key it was
  // created under.
  const SettingsKey reopened = *SettingsStore(store_.folder()).openKey("software/talvane/orlix");
  EXPECT_EQ(reopened.readDword(oddName), 1u);
  EXPECT_EQ(reopened.readStringUtf8(""), "default value");
  EXPECT_EQ(reopened.readStringUtf8("图书"), "书");
  EXPECT_THAT(reopened.valueNames(), ElementsAre(oddName, "", "图书"));
}

TEST_F(SettingsStoreTest, RewritingAValueReplacesItAndMayChangeItsType) {
  const SettingsKey key = createKey("Software\\talvane\\savrix");
  ASSERT_TRUE(key.writeDword("lastpath", 1));
  // Value names match without regard to case, so this write replaces the DWORD stored under
  // "lastpath" with a string.
  ASSERT_TRUE(key.writeString("LASTPATH", "/home/desk/backup.mdt"));
  EXPECT_EQ(key.readStringUtf8("lastpath"), "/home/desk/backup.mdt");
  EXPECT_EQ(key.readDword("lastpath"), std::nullopt);
  // The first spelling of the name stays, as in the registry.
  EXPECT_THAT(key.valueNames(), ElementsAre("lastpath"));
}

TEST_F(SettingsStoreTest, ReadingAValueOfTheOtherTypeFails) {
  const SettingsKey key = createKey("SOFTWARE\\talvane\\componets\\appobjects\\contacts");
  ASSERT_TRUE(key.writeString("appid", "12"));
  ASSERT_TRUE(key.writeDword("version", 3));
  EXPECT_EQ(key.readDword("appid"), std::nullopt);
  EXPECT_EQ(key.readString("version"), std::nullopt);
  EXPECT_EQ(key.readStringUtf8("version"), std::nullopt);
  EXPECT_EQ(key.readDword("missing"), std::nullopt);
  EXPECT_EQ(key.readString("missing"), std::nullopt);
}

TEST_F(SettingsStoreTest, TextThatIsNotUnicodeIsRefused) {
  const SettingsKey key = createKey("Software\\talvane\\orlix");
  // 0xD800 is a high surrogate with no low surrogate after it, so this UTF-16 is not valid.
  const char16_t loneSurrogate[] = {u'a', 0xD800, u'b'};
  EXPECT_FALSE(key.writeString("bad", std::u16string_view(loneSurrogate, 3)));
  EXPECT_FALSE(key.writeString("bad", std::string_view("\xC3\x28", 2)));
  // A refused write leaves no value behind under the name.
  EXPECT_FALSE(key.hasValue("bad"));
}

// One key is created under the first spelling and opened under the second, and both must reach it.
struct EquivalentPaths {
  const char *created;
  const char *opened;
};

class KeyPathSpellingTest : public SettingsStoreTest,
                            public ::testing::WithParamInterface<EquivalentPaths> {};

TEST_P(KeyPathSpellingTest, NamesTheSameKey) {
  const SettingsKey created = createKey(GetParam().created);
  ASSERT_TRUE(created.writeDword("marker", 7));
  const std::optional<SettingsKey> opened = store_.openKey(GetParam().opened);
  ASSERT_TRUE(opened);
  // The value was written as "marker", so these reads show that value names also ignore case.
  EXPECT_EQ(opened->readDword("MARKER"), 7u);
  EXPECT_EQ(opened->readDword("Marker"), 7u);
}

// The cases cover changed case, forward slashes, mixed separators, a trailing separator, and
// leading or doubled separators, which are ignored.
INSTANTIATE_TEST_SUITE_P(
    CaseAndSeparators, KeyPathSpellingTest,
    ::testing::Values(EquivalentPaths{"Software\\talvane\\orlix", "SOFTWARE\\talvane\\orlix"},
                      EquivalentPaths{"Software\\talvane\\orlix", "software\\TALVANE\\Orlix"},
                      EquivalentPaths{"Software\\talvane\\orlix", "Software/talvane/orlix"},
                      EquivalentPaths{"Software\\talvane\\orlix", "Software/talvane\\orlix"},
                      EquivalentPaths{"SOFTWARE\\talvane\\componets\\quorbel_br\\",
                                      "SOFTWARE\\talvane\\componets\\quorbel_br"},
                      EquivalentPaths{"\\Software\\\\talvane\\", "Software\\talvane"}));

// The second call finds the existing keys instead of making new ones, so each level keeps the
// spelling it was first created with.
TEST_F(SettingsStoreTest, CreatingAnExistingKeyInAnotherSpellingKeepsTheFirst) {
  createKey("SOFTWARE\\talvane\\componets\\quorbel_br\\orlix");
  createKey("software\\talvane\\componets\\QUORBEL_BR\\ORLIX");
  const SettingsKey parent = *store_.openKey("Software\\talvane\\componets\\quorbel_br");
  EXPECT_THAT(parent.subKeyNames(), ElementsAre("orlix"));
  EXPECT_THAT(store_.openKey("software\\talvane")->subKeyNames(), ElementsAre("componets"));
}

// openKey never creates anything, and creating a parent does not create any of its children.
TEST_F(SettingsStoreTest, OpeningAMissingKeyFailsWithoutCreatingIt) {
  EXPECT_FALSE(store_.openKey("Software\\talvane\\orlix"));
  EXPECT_FALSE(store_.keyExists("Software"));
  createKey("Software\\talvane");
  EXPECT_FALSE(store_.openKey("Software\\talvane\\orlix"));
  EXPECT_TRUE(store_.keyExists("Software"));
}

// Subkeys sort without regard to case, so "Beta" falls between "alpha" and "contacts", and "Zeta"
// comes last.
TEST_F(SettingsStoreTest, SubKeysAreListedByNameWithoutRegardToCase) {
  const SettingsKey components = createKey("SOFTWARE\\talvane\\componets\\quorbel_br");
  for (const char *name : {"orlix", "Beta", "alpha", "Zeta", "contacts"})
    ASSERT_TRUE(components.createSubKey(name));
  // createSubKey takes a path relative to the key, and it reuses the existing "orlix" rather than
  // adding a second one.
  ASSERT_TRUE(components.createSubKey("orlix\\nested"));
  EXPECT_THAT(components.subKeyNames(), ElementsAre("alpha", "Beta", "contacts", "orlix", "Zeta"));
  EXPECT_THAT(components.openSubKey("ORLIX")->subKeyNames(), ElementsAre("nested"));
}

TEST_F(SettingsStoreTest, ValueNamesAreListedInTheOrderFirstWritten) {
  const SettingsKey key = createKey("Software\\talvane\\orlix");
  ASSERT_TRUE(key.writeDword("runonce", 0));
  ASSERT_TRUE(key.writeString("DBFileName", "/data/orlix.dat"));
  ASSERT_TRUE(key.writeDword("m_scan_isbn", 1));
  // "RUNONCE" rewrites "runonce" in its original place, so no fourth name appears and the order
  // stays as first written.
  ASSERT_TRUE(key.writeDword("RUNONCE", 1));
  EXPECT_THAT(key.valueNames(), ElementsAre("runonce", "DBFileName", "m_scan_isbn"));
}

TEST_F(SettingsStoreTest, DeletingAValueLeavesTheOthers) {
  const SettingsKey key = createKey("Software\\talvane\\orlix");
  ASSERT_TRUE(key.writeString("DBFileName", "/data/orlix.dat"));
  ASSERT_TRUE(key.writeString("dbpsw", "secret"));
  // Deletion matches case-insensitively. A second delete of the same name returns false because
  // the value is already gone.
  EXPECT_TRUE(key.deleteValue("DBPSW"));
  EXPECT_FALSE(key.deleteValue("dbpsw"));
  EXPECT_FALSE(key.hasValue("dbpsw"));
  EXPECT_EQ(key.readStringUtf8("DBFileName"), "/data/orlix.dat");
}

TEST_F(SettingsStoreTest, DeletingAKeyRemovesItsSubKeysAndValues) {
  const SettingsKey app = createKey("SOFTWARE\\talvane\\componets\\appobjects\\orlix");
  ASSERT_TRUE(app.writeDword("appid", 3));
  ASSERT_TRUE(app.createSubKey("deeper\\still"));
  const SettingsKey sibling = createKey("SOFTWARE\\talvane\\componets\\appobjects\\contacts");
  ASSERT_TRUE(sibling.writeDword("appid", 4));

  // The path is given with slashes and different case. Deleting a key removes its whole subtree.
  EXPECT_TRUE(store_.deleteKey("software/talvane/componets/appobjects/ORLIX"));
  EXPECT_FALSE(store_.keyExists("SOFTWARE\\talvane\\componets\\appobjects\\orlix\\deeper"));
  // The app handle outlives its key. After the delete, exists() is false, reads give nullopt and
  // writes fail.
  EXPECT_FALSE(app.exists());
  EXPECT_EQ(app.readDword("appid"), std::nullopt);
  EXPECT_FALSE(app.writeDword("appid", 5)) << "a deleted key takes no values";
  EXPECT_THAT(store_.openKey("SOFTWARE\\talvane\\componets\\appobjects")->subKeyNames(),
              ElementsAre("contacts"));
  EXPECT_EQ(sibling.readDword("appid"), 4u);

  // Deleting a key that no longer exists returns false.
  EXPECT_FALSE(store_.deleteKey("SOFTWARE\\talvane\\componets\\appobjects\\orlix"));
  EXPECT_FALSE(store_.deleteKey("")) << "the root is not a key to delete";
  const SettingsKey parent = *store_.openKey("SOFTWARE\\talvane\\componets");
  // deleteSubKey takes a name relative to the parent and removes everything below it, including
  // the remaining "contacts" key.
  EXPECT_TRUE(parent.deleteSubKey("appobjects"));
  EXPECT_TRUE(parent.subKeyNames().empty());
}

TEST_F(SettingsStoreTest, FilesAndFoldersAreForTheUserOnly) {
  const SettingsKey key = createKey("Software\\talvane\\orlix");
  ASSERT_TRUE(key.writeString("dbpsw", "secret"));
  // Masking with 07777 keeps the permission bits plus the setuid, setgid and sticky bits, so 0700
  // also means none of those extra bits is set.
  struct stat info {};
  ASSERT_EQ(::stat(store_.folder().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  ASSERT_EQ(::stat(store_.dataFile().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  // After a write, the store folder also holds current_user.lock, and it is private to the user
  // like the data file.
  ASSERT_EQ(::stat((store_.folder() + "/current_user.lock").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST(SettingsStoreLocation, DefaultStoreLivesInTheConfigFolder) {
  // This test uses the real per-user config folder rather than a temporary one, which is why it
  // deletes its key at the end.
  EXPECT_EQ(SettingsStore().folder(), configFolder() + "/talvane/registry");
  EXPECT_EQ(SettingsStore().dataFile(), configFolder() + "/talvane/registry/current_user.reg");
  // SettingsKey::create and SettingsKey::open act on the default store, as the later check of
  // SettingsStore().dataFile() shows.
  const std::optional<SettingsKey> key = SettingsKey::create("Software\\talvane\\locationtest");
  ASSERT_TRUE(key);
  ASSERT_TRUE(key->writeDword("here", 1));
  EXPECT_THAT(kel_test::readFile(SettingsStore().dataFile()), HasSubstr("locationtest"));
  EXPECT_EQ(SettingsKey::open("SOFTWARE/TALVANE/LOCATIONTEST")->readDword("HERE"), 1u);
  EXPECT_TRUE(SettingsStore().deleteKey("Software\\talvane\\locationtest"));
}

// Opens the process log on a file for one scope.
class ScopedLogFile {
public:
  explicit ScopedLogFile(const std::string &path) {
    // Each test reads the log file only after this object's scope has ended and KEL_Log_Close_all
    // has run.
    KEL_Log_QuickInit("settings", path.c_str(), 0, 1, 0);
  }
  ~ScopedLogFile() { KEL_Log_Close_all(); }
  ScopedLogFile(const ScopedLogFile &) = delete;
  ScopedLogFile &operator=(const ScopedLogFile &) = delete;
};

// The settings a damage must not lose: where the library's database is,
// its pass phrase and a colour.
void writeLibrarySettings(const SettingsKey &key) {
  ASSERT_TRUE(key.writeString("DBFileName", "/srv/library/orlix.dat"));
  ASSERT_TRUE(key.writeString("dbpsw", "secret"));
  ASSERT_TRUE(key.writeDword("m_interc1", 0x123456));
}

void expectLibrarySettings(const SettingsStore &store) {
  const std::optional<SettingsKey> key = store.openKey("Software\\talvane\\orlix");
  ASSERT_TRUE(key);
  EXPECT_EQ(key->readStringUtf8("DBFileName"), "/srv/library/orlix.dat");
  EXPECT_EQ(key->readStringUtf8("dbpsw"), "secret");
  EXPECT_EQ(key->readDword("m_interc1"), 0x123456u);
}

// Files of the store folder whose names start with current_user.reg.damaged.
std::vector<std::string> damagedCopies(const SettingsStore &store) {
  std::vector<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(store.folder())) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("current_user.reg.damaged")) names.push_back(entry.path().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

struct DamagedContent {
  const char *label;
  const char *content;
  bool salvagesKey; // without a backup, the key before the damage is still read
};

class DamagedStoreTest : public SettingsStoreTest,
                         public ::testing::WithParamInterface<DamagedContent> {};

// Writing good settings also writes the backup. The data file is then overwritten with damage, and
// the next read detects it, restores from the backup and keeps a copy of the damaged bytes.
TEST_P(DamagedStoreTest, IsRestoredFromTheLastGoodGenerationAndToldOnce) {
  writeLibrarySettings(createKey("Software\\talvane\\orlix"));
  ASSERT_TRUE(kel_test::writeFile(store_.dataFile(), GetParam().content));
  const std::string logPath = dir_.file("damaged.log");
  {
    const ScopedLogFile log(logPath);
    expectLibrarySettings(store_);
  }
  EXPECT_THAT(kel_test::readFile(logPath), HasSubstr("restored from " + store_.backupFile()));

  const std::vector<std::string> kept = damagedCopies(store_);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kel_test::readFile(kept[0]), GetParam().content);
  // takeRepairs drains the pending list, which the empty second call confirms.
  const std::vector<SettingsRepair> repairs = store_.takeRepairs();
  ASSERT_EQ(repairs.size(), 1u);
  EXPECT_EQ(repairs[0].kind, SettingsRepair::Kind::RestoredFromBackup);
  EXPECT_EQ(repairs[0].keptCopy, kept[0]);
  EXPECT_FALSE(repairs[0].reason.empty());
  EXPECT_TRUE(store_.takeRepairs().empty()) << "a repair is told once";
  expectLibrarySettings(store_);
  // The restored data file is whole, so reading it again makes no new damaged copy.
  EXPECT_EQ(damagedCopies(store_).size(), 1u) << "the mended file is not damaged again";
}

TEST_P(DamagedStoreTest, WithoutABackupIsLoggedAndKeepsWhatCanBeRead) {
  writeLibrarySettings(createKey("Software\\talvane\\orlix"));
  ASSERT_TRUE(kel_test::writeFile(store_.dataFile(), GetParam().content));
  // Without a backup, the only way left is to salvage what the damaged file itself still holds.
  ASSERT_EQ(std::remove(store_.backupFile().c_str()), 0);
  const std::string logPath = dir_.file("damaged.log");
  {
    const ScopedLogFile log(logPath);
    // Only the cases with a version 1 header and a readable key record leave the "Software" key
    // behind.
    EXPECT_EQ(store_.keyExists("Software"), GetParam().salvagesKey);
  }
  const std::string logged = kel_test::readFile(logPath);
  EXPECT_THAT(logged, HasSubstr("[E-settings("));
  EXPECT_THAT(logged, HasSubstr("is damaged"));
  // The error line must name the damaged data file's path.
  EXPECT_THAT(logged, HasSubstr(store_.dataFile()));
  const std::vector<SettingsRepair> repairs = store_.takeRepairs();
  ASSERT_EQ(repairs.size(), 1u);
  EXPECT_EQ(repairs[0].kind, SettingsRepair::Kind::Salvaged);
  EXPECT_EQ(kel_test::readFile(repairs[0].keptCopy), GetParam().content);
  // The store works again: a write goes into a whole file.
  ASSERT_TRUE(createKey("Software\\talvane\\orlix").writeDword("runonce", 0));
  // Reading back through the same store shows the new write went into a file that loads without
  // another repair.
  EXPECT_EQ(store_.openKey("Software\\talvane\\orlix")->readDword("runonce"), 0u);
}

// The first three contents cannot be read at all: junk, an empty file, and a header with an
// unknown number. The last three break off mid-record, lack the end line, or carry text after it,
// yet still yield the key.
INSTANTIATE_TEST_SUITE_P(
    Contents, DamagedStoreTest,
    ::testing::Values(
        DamagedContent{"Junk", "\x01\x02 not a settings file at all", false},
        DamagedContent{"Empty", "", false},
        DamagedContent{"UnknownFormat", "kel-settings 9\nkey\tSoftware\nend\n", false},
        DamagedContent{"CutShort", "kel-settings 1\nkey\tSoftware\nsz\tdbpsw\tsec", true},
        DamagedContent{"EndMissing", "kel-settings 1\nkey\tSoftware\nsz\tdbpsw\tsecret\n", true},
        DamagedContent{"TextAfterEnd", "kel-settings 1\nkey\tSoftware\nend\nkey\tx\n", true}),
    [](const ::testing::TestParamInfo<DamagedContent> &info) { return info.param.label; });

struct DamagedRecord {
  const char *label;
  const char *record; // one line, placed between good records
};

class DamagedRecordTest : public SettingsStoreTest,
                          public ::testing::WithParamInterface<DamagedRecord> {};

TEST_P(DamagedRecordTest, IsLeftOutAndEveryOtherValueStillReads) {
  const std::string content = std::string("kel-settings 1\n") +
                              "key\tSoftware/talvane/orlix\n"
                              "sz\tDBFileName\t/srv/library/orlix.dat\n" +
                              GetParam().record +
                              "\n"
                              "sz\tdbpsw\tsecret\n"
                              "dword\tm_interc1\t1193046\n"
                              "end\n";
  // The test writes the data file itself, so it first creates the private store folder that a
  // store write would otherwise make.
  ASSERT_TRUE(makePrivateFolders(store_.folder()));
  ASSERT_TRUE(kel_test::writeFile(store_.dataFile(), content));
  const std::string logPath = dir_.file("record.log");
  {
    const ScopedLogFile log(logPath);
    expectLibrarySettings(store_);
  }
  EXPECT_THAT(kel_test::readFile(logPath), HasSubstr("line 4 left out"));
  const std::vector<SettingsRepair> repairs = store_.takeRepairs();
  ASSERT_EQ(repairs.size(), 1u);
  EXPECT_EQ(repairs[0].kind, SettingsRepair::Kind::RecordsSkipped);
  EXPECT_EQ(repairs[0].line, 4);
  EXPECT_EQ(repairs[0].skippedRecords, 1);
  // Even when only one record is left out, the kept copy holds the whole original file.
  EXPECT_EQ(kel_test::readFile(repairs[0].keptCopy), content);
}

// "ValueWrittenTwice" repeats DBFileName in lower case. Names match without case, so the second
// record is dropped and the first value stays, as expectLibrarySettings checks.
INSTANTIATE_TEST_SUITE_P(
    Records, DamagedRecordTest,
    ::testing::Values(DamagedRecord{"UnknownRecord", "binary\tx\t00"},
                      DamagedRecord{"Garbled", "\x01\x7f#@!garbled"},
                      DamagedRecord{"MissingField", "sz\tlonely"},
                      DamagedRecord{"BadNumber", "dword\tx\t12a"},
                      DamagedRecord{"NumberTooLarge", "dword\tx\t4294967296"},
                      DamagedRecord{"BadEscape", "sz\tx\ta\\qb"},
                      DamagedRecord{"NotUtf8", "sz\tx\t\xC3\x28"},
                      DamagedRecord{"ValueWrittenTwice", "sz\tdbfilename\t/elsewhere.dat"}),
    [](const ::testing::TestParamInfo<DamagedRecord> &info) { return info.param.label; });

// A key path of n names; each name is "k".
std::string nestedPath(std::size_t depth, char separator) {
  // nestedPath(3, '/') gives "k/k/k". Depth 0 and depth 1 both give "k", since the loop does not
  // run.
  std::string path = "k";
  for (std::size_t i = 1; i < depth; ++i)
    path += std::string(1, separator) + "k";
  return path;
}

TEST_F(SettingsStoreTest, AnUnreadableKeyRecordTakesOnlyItsOwnValuesAlong) {
  // An empty name, and a key 300,000 levels deep (which would overflow the
  // stack when the tree is written or freed).
  const struct {
    std::string path;
    std::string missingKey;
  } cases[] = {{"Software//broken", "Software\\broken"}, {nestedPath(300000, '/'), "k"}};
  ASSERT_TRUE(makePrivateFolders(store_.folder()));
  for (const auto &c : cases) {
    ASSERT_TRUE(
        kel_test::writeFile(store_.dataFile(), "kel-settings 1\nkey\t" + c.path +
                                                   "\n"
                                                   "dword\tlost\t1\n"
                                                   "key\tSoftware/talvane/orlix\n"
                                                   "sz\tDBFileName\t/srv/library/orlix.dat\n"
                                                   "sz\tdbpsw\tsecret\n"
                                                   "dword\tm_interc1\t1193046\n"
                                                   "end\n"));
    expectLibrarySettings(store_);
    // The values after the bad key record must not be attached to any other key.
    EXPECT_FALSE(store_.keyExists(c.missingKey)) << c.missingKey;
    const std::vector<SettingsRepair> repairs = store_.takeRepairs();
    ASSERT_EQ(repairs.size(), 1u) << c.missingKey;
    // Two records are skipped: the unreadable key line and the "lost" value that belonged to it.
    // The next key line starts fresh.
    EXPECT_EQ(repairs[0].skippedRecords, 2);
  }
}

TEST_F(SettingsStoreTest, KeysNestAtMost512Deep) {
  // 512 levels are accepted and 513 refused, and the same limit applies when growing a key from
  // its deepest level with createSubKey.
  EXPECT_TRUE(store_.createKey(nestedPath(512, '\\')).has_value());
  EXPECT_FALSE(store_.createKey(nestedPath(513, '\\')).has_value());
  const std::optional<SettingsKey> deepest = store_.openKey(nestedPath(512, '\\'));
  ASSERT_TRUE(deepest.has_value());
  EXPECT_FALSE(deepest->createSubKey("one-more").has_value());
}

// Each damage keeps its own copy, so the second copy must not overwrite the first.
TEST_F(SettingsStoreTest, TwoDamagesInARowKeepBothCopies) {
  writeLibrarySettings(createKey("Software\\talvane\\orlix"));
  ASSERT_TRUE(kel_test::writeFile(store_.dataFile(), "first junk"));
  expectLibrarySettings(store_);
  ASSERT_TRUE(kel_test::writeFile(store_.dataFile(), "second junk"));
  expectLibrarySettings(store_);

  const std::vector<std::string> kept = damagedCopies(store_);
  ASSERT_EQ(kept.size(), 2u);
  std::vector<std::string> contents{kel_test::readFile(kept[0]), kel_test::readFile(kept[1])};
  // Contents are sorted because the sorted copy names need not follow the order the damages
  // happened in.
  std::sort(contents.begin(), contents.end());
  EXPECT_THAT(contents, ElementsAre("first junk", "second junk"));
  EXPECT_EQ(store_.takeRepairs().size(), 2u);
}

TEST_F(SettingsStoreTest, TheBackupFollowsEveryWrite) {
  const SettingsKey key = createKey("Software\\talvane\\orlix");
  writeLibrarySettings(key);
  ASSERT_TRUE(key.writeString("DBFileName", "/srv/moved/orlix.dat"));
  // After every write the backup matches the data file byte for byte, and it is private like the
  // data file.
  EXPECT_EQ(kel_test::readFile(store_.backupFile()), kel_test::readFile(store_.dataFile()));
  struct stat info {};
  ASSERT_EQ(::stat(store_.backupFile().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  ASSERT_TRUE(kel_test::writeFile(store_.dataFile(), "junk"));
  // The data file is now junk, so this read only returns the latest value if it comes from the
  // backup.
  EXPECT_EQ(key.readStringUtf8("DBFileName"), "/srv/moved/orlix.dat");
}

TEST_F(SettingsStoreTest, AStoreThatCannotBeReadRefusesWritesAndSaysWhy) {
  // A folder where the data file should be cannot be read, even by root.
  ASSERT_EQ(::mkdir(store_.folder().c_str(), 0700), 0);
  ASSERT_EQ(::mkdir(store_.dataFile().c_str(), 0700), 0);
  // readProblem is nonzero while the data file cannot be read.
  EXPECT_NE(store_.readProblem(), 0);
  EXPECT_FALSE(store_.openKey("Software"));
  EXPECT_FALSE(store_.createKey("Software"));
  // Nothing was repaired, so no repair is reported and the unreadable data is left in place.
  EXPECT_TRUE(store_.takeRepairs().empty());
}

TEST_F(SettingsStoreTest, AnEmptyStoreFolderIsAnEmptyStore) {
  // With no files yet, the root key still opens and has no subkeys.
  EXPECT_TRUE(store_.openKey(""));
  EXPECT_TRUE(store_.openKey("")->subKeyNames().empty());
  EXPECT_FALSE(store_.keyExists("Software"));
}

} // namespace
} // namespace kel::platform
