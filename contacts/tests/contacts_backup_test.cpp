// The contacts component as a backup component: listed by the backup engine
// beside the library's own component, carried in the same package and
// restored into another library; a package made without it still restores;
// and its data file read with its limits.
#include "contacts_fixture.h"

#include "arcline/arcline.h"
#include "data_file_fixture.h"
#include "kel_common/platform/shared_library.h"
#include "kel_common/strings_wide.h"
#include "kel_test/temp_dir.h"
#include "orlix_db/app_objects.h"
#include "orlix_db/settings.h"

#include <sqlcipher/sqlite3.h>

#include <string>
#include <vector>

using namespace contacts_test;

namespace {

// The returned pointer is kept only so that the call runs during static initialisation. This
// registers the component before orlix_db is first used in the test program.
const auto *registered = testing::AddGlobalTestEnvironment(new RegisterContactsComponent);

// This is the key under which the backup engine finds its components. TearDown deletes it, so each
// test registers only the components it needs.
constexpr const char *kComponentsKey = "SOFTWARE\\talvane\\componets\\quorbel_br\\";

std::u16string wide(const std::string &text) {
  TWideString converted;
  converted.FromUTF8(text.c_str());
  return converted.GetBuffer();
}

std::string utf8(const char16_t *text) {
  TWideString converted(text);
  return converted.utf8().p();
}

class ContactsBackup : public ContactsFixture {
protected:
  void SetUp() override {
    ContactsFixture::SetUp();
    // Every test starts with the settings naming library.dat, which is the file the backup
    // components open.
    useStoredLibrary("library.dat");
  }
  void TearDown() override {
    kel::platform::SettingsStore().deleteKey(kComponentsKey);
    ContactsFixture::TearDown();
  }

  // The file the backup components work on, as the desk's settings name it.
  void useStoredLibrary(const std::string &name) {
    torlix_settings *settings = create_com_orlix_settings_obj();
    ASSERT_EQ(settings->setDBFileName(wide(file(name)).c_str()), 1);
    ASSERT_EQ(settings->setDBPassword(wide(passPhrase()).c_str()), 1);
    destroy_orlix_settings_obj(settings);
  }

  static void registerBackupComponent(const char *name, const char *dllpath) {
    const auto key = kel::platform::SettingsKey::create(std::string(kComponentsKey) + name);
    ASSERT_TRUE(key);
    ASSERT_TRUE(key->writeString("dllpath", dllpath));
    // Both components are registered with the same appid, 4, as the one used for the contacts
    // application key.
    ASSERT_TRUE(key->writeDword("appid", 4));
  }

  static kel::db::Ref<TIArcline> newEngine() {
    return kel::db::Ref<TIArcline>(create_com_arcline_object());
  }

  // Switches to a new, empty library file, as the stored one.
  void emptyLibrary(const std::string &name) {
    useStoredLibrary(name);
    openLibrary(name);
  }

  static int64_t count(const char *sql) {
    int64_t rows = -1;
    // The result stays -1 when the query cannot run, which tells it apart from an empty table.
    db()->execScalar64(sql, &rows);
    return rows;
  }

  // This collects the notices and errors that the import callbacks report, and it holds the
  // progress step at which a cancel is answered.
  data_file_test::tasked asked_;
};

TEST_F(ContactsBackup, PackageCarriesBothComponentsAndRestoresTheContacts) {
  const tcontacts_record first = fullContact(personOf(0), "小明", "13800000001");
  // The second contact has no picture and has the lunar flag at 0. This way, both the empty and
  // the filled cases of these fields go through the package.
  tcontacts_record second = fullContact(personOf(0), "小红", "13800000002");
  second.lunarBirthdayShowFirst = 0;
  delete[] second.pIcon;
  second.pIcon = nullptr;
  second.iconSize = 0;
  const GUID firstPerson = memberAt(addMember("小明", "13800000001", "2001", &first)).personid;
  const GUID secondPerson = memberAt(addMember("小红", "13800000002", "2002", &second)).personid;

  registerBackupComponent("contacts", ORLIX_CONTACTS_LIBRARY);
  registerBackupComponent("orlix", ORLIX_DB_LIBRARY);
  auto engine = newEngine();
  // The engine lists the contacts component before orlix, and the test fixes that order.
  ASSERT_EQ(engine->getComponetCount(), 2);
  EXPECT_EQ(utf8(engine->getComponet(0)->getAppID()), "contacts");
  EXPECT_EQ(utf8(engine->getComponet(1)->getAppID()), "orlix");

  const std::string package = file("both.mdt");
  ASSERT_EQ(engine->backup(nullptr, 0, wide(package).c_str(), nullptr), 1) << getLastErrorText();
  kel::db::Ref<TIPackageSummary> summary(engine->extractSummary(wide(package).c_str()));
  ASSERT_TRUE(summary);
  ASSERT_EQ(summary->getGroupCount(), 2);
  // The contacts component supplies group 0, named after its description, with one item "联系人"
  // whose count is the 2 contacts written.
  EXPECT_STREQ(summary->getGroupName(0), "会员联系方式");
  ASSERT_EQ(summary->getItemCount(0), 1);
  EXPECT_STREQ(summary->getItem(0, 0)->dataname, "联系人");
  EXPECT_EQ(summary->getItem(0, 0)->recordcount, 2);

  emptyLibrary("restored.dat");
  // The new library file starts with no contact for the person, so whatever is found after the
  // restore came from the package.
  EXPECT_FALSE(contactOf(firstPerson));
  const KEL_ImportCallbacks callbacks = data_file_test::callbacksOf(asked_);
  ASSERT_EQ(engine->restore(nullptr, 0, wide(package).c_str(), &callbacks), 1)
      << getLastErrorText();
  EXPECT_EQ(count("SELECT COUNT(*) FROM members"), 2);
  for (const auto &[person, expected] :
       {std::pair{firstPerson, &first},
        std::pair{secondPerson, static_cast<const tcontacts_record *>(&second)}}) {
    const HeldContact restored = contactOf(person);
    ASSERT_TRUE(restored);
    tcontacts_record wanted = *expected;
    // addMember stores each contact under the person GUID that the member was given, not under
    // personOf(0). The expected record therefore takes that GUID before the fields are compared.
    std::memcpy(wanted.contactorGUID, &person, sizeof person);
    expectSameContact(wanted, *restored);
  }
}

TEST_F(ContactsBackup, PackageMadeWithoutTheContactsComponentStillRestores) {
  const tcontacts_record contact = fullContact(personOf(0), "小刚", "1");
  const GUID person = memberAt(addMember("小刚", "1", "2003", &contact)).personid;
  registerBackupComponent("orlix", ORLIX_DB_LIBRARY);
  const std::string package = file("library-only.mdt");
  {
    auto engine = newEngine();
    ASSERT_EQ(engine->getComponetCount(), 1);
    ASSERT_EQ(engine->backup(nullptr, 0, wide(package).c_str(), nullptr), 1);
  }

  registerBackupComponent("contacts", ORLIX_CONTACTS_LIBRARY);
  auto engine = newEngine();
  ASSERT_EQ(engine->getComponetCount(), 2);
  emptyLibrary("restored.dat");
  const KEL_ImportCallbacks callbacks = data_file_test::callbacksOf(asked_);
  ASSERT_EQ(engine->restore(nullptr, 0, wide(package).c_str(), &callbacks), 1)
      << getLastErrorText();
  // A package with no contacts data is not treated as an error: nothing is reported, and the
  // restore still returns 1.
  EXPECT_TRUE(asked_.errors.empty());
  EXPECT_EQ(count("SELECT COUNT(*) FROM members"), 1);
  // The member is back; the package held no contact, so the member has the
  // one every member gets: name and telephone, no picture, no birthday.
  const HeldContact contactNow = contactOf(person);
  ASSERT_TRUE(contactNow);
  EXPECT_STREQ(contactNow->name, "小刚");
  EXPECT_EQ(contactNow->iconSize, 0);
  EXPECT_EQ(contactNow->birthday, 0u);
}

// The component's backup object, made by its own factory as the engine does.
class ContactsDataFile : public ContactsFixture {
protected:
  void SetUp() override {
    ContactsFixture::SetUp();
    library_ = kel::platform::SharedLibrary(ORLIX_CONTACTS_LIBRARY);
    ASSERT_TRUE(library_.loaded()) << library_.errorText();
    create_ = library_.function<tcreateInterfaceObject_fun>("createInterfaceObject");
    ASSERT_NE(create_, nullptr);
    component_ = kel::db::Ref<TIBackUpRestoreComponet>(
        static_cast<TIBackUpRestoreComponet *>(create_(u"brcomponet", 0)));
    ASSERT_TRUE(component_);
  }
  void TearDown() override {
    component_.reset();
    ContactsFixture::TearDown();
  }

  int importText(const std::string &xml) {
    const std::string path = file("contacts.xml");
    EXPECT_TRUE(kel_test::writeFile(path, xml));
    const KEL_ImportCallbacks callbacks = data_file_test::callbacksOf(asked_);
    // The XML goes through a real file, with callbacks that record notices and cancel on request.
    return component_->importData(wide(path).c_str(), &callbacks);
  }

  kel::platform::SharedLibrary library_;
  tcreateInterfaceObject_fun create_ = nullptr;
  kel::db::Ref<TIBackUpRestoreComponet> component_;
  data_file_test::tasked asked_;
};

TEST_F(ContactsDataFile, FactoryAnswersOnlyItsTwoIdentifiers) {
  // Identifiers are matched exactly: an upper-case spelling, the app ID, an empty text and null
  // each get no object.
  for (const char16_t *identifier : {u"BRCOMPONET", u"contacts", u"", u"app.interface"})
    EXPECT_EQ(create_(identifier, 0), nullptr);
  EXPECT_EQ(create_(nullptr, 0), nullptr);
  EXPECT_EQ(utf8(component_->getAppID()), "contacts");
  EXPECT_EQ(utf8(component_->getAppName()), "联系人");
  EXPECT_EQ(utf8(component_->getDescription()), "会员联系方式");
  EXPECT_EQ(component_->getImportSummary(), nullptr);
  EXPECT_EQ(component_->runApp(0), 0);
}

TEST_F(ContactsDataFile, ExportOfALibraryWithoutContactsWritesAnEmptyList) {
  const std::string path = file("empty.xml");
  tdatasummary summary{};
  ASSERT_EQ(component_->exportData(wide(path).c_str(), nullptr, &summary), 1);
  ASSERT_EQ(summary.count, 1);
  EXPECT_EQ(summary.items[0].recordcount, 0);
  // With no contacts at all, the root element is written self-closed, and the single summary item
  // still counts 0 records.
  EXPECT_NE(kel_test::readFile(path).find("<contacts version=\"1\"/>"), std::string::npos);
}

TEST_F(ContactsDataFile, ImportReplacesTheContactOfTheSamePersonAndAddsNewOnes) {
  const tcontacts_record old = fullContact(personOf(0x31), "旧", "1");
  ASSERT_GT(getContactsObject()->addContact(0, &old, 0, 0, 0), 0);
  const std::string xml =
      "<contacts version=\"1\">"
      "<contact guid=\"31313131313131313131313131313131\" name=\"新\" telnumbers=\"9\" "
      "lunarbirthdayshowfirst=\"1\" picture=\"AQID\"/>"
      "<contact guid=\"32323232323232323232323232323232\" name=\"另一个\"/>"
      "</contacts>";
  ASSERT_EQ(importText(xml), 1) << getLastErrorText();
  const HeldContact replaced = contactOf(personOf(0x31));
  ASSERT_TRUE(replaced);
  EXPECT_STREQ(replaced->name, "新");
  // A replaced contact takes only the file's fields. The address of the old contact is not kept
  // and comes back null.
  EXPECT_EQ(replaced->address, nullptr);
  EXPECT_EQ(replaced->lunarBirthdayShowFirst, 1);
  // "AQID" decodes to the bytes 1, 2, 3.
  ASSERT_EQ(replaced->iconSize, 3);
  EXPECT_EQ(replaced->pIcon[2], 3);
  EXPECT_TRUE(contactOf(personOf(0x32)));
}

struct FaultyElement {
  const char *name;
  const char *attributes;
};

class ContactsDataFileFaults : public ContactsDataFile,
                               public testing::WithParamInterface<FaultyElement> {};

TEST_P(ContactsDataFileFaults, FaultyElementIsSkippedWithANoticeAndTheRestStored) {
  // A root without a version attribute is accepted. Each faulty element is followed by a good one,
  // to show that reading goes on after a skip.
  const std::string xml = std::string("<contacts><contact ") + GetParam().attributes +
                          "/><contact guid=\"33333333333333333333333333333333\" name=\"好\"/>"
                          "</contacts>";
  ASSERT_EQ(importText(xml), 1) << getLastErrorText();
  // Exactly one notice is given for the faulty element, and the row count of 1 shows that it
  // stored nothing.
  EXPECT_EQ(asked_.notices.size(), 1u);
  EXPECT_TRUE(contactOf(personOf(0x33)));
  int64_t rows = 0;
  db()->execScalar64("SELECT COUNT(*) FROM contacts", &rows);
  EXPECT_EQ(rows, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Elements, ContactsDataFileFaults,
    testing::Values(FaultyElement{"NoGuid", "name=\"x\""},
                    FaultyElement{"ShortGuid", "guid=\"3131\""},
                    FaultyElement{"NullGuid", "guid=\"00000000000000000000000000000000\""},
                    FaultyElement{"NotHex", "guid=\"ZZ313131313131313131313131313131\""},
                    FaultyElement{"NumberNotNumber",
                                  "guid=\"34343434343434343434343434343434\" birthday=\"abc\""},
                    FaultyElement{"PictureNotBase64",
                                  "guid=\"35353535353535353535353535353535\" picture=\"!!\""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ContactsDataFile, UnreadableFilesStoreNothing) {
  for (const std::string &xml :
       {std::string("not xml <"), std::string("<other/>"),
        "<contacts>" + std::string(50, ' ') + "<contact><a><b><c/></b></a></contact></contacts>"}) {
    EXPECT_EQ(importText(xml), -1) << xml;
    EXPECT_FALSE(contactOf(personOf(0x31)));
  }
  const std::string missing = file("missing.xml");
  // A missing file fails even when no callbacks are given.
  EXPECT_EQ(component_->importData(wide(missing).c_str(), nullptr), -1);
}

TEST_F(ContactsDataFile, CancelDuringImportKeepsNothing) {
  std::string xml = "<contacts>";
  for (int i = 0; i < 450; ++i) {
    char guid[33];
    // The GUIDs are i + 1 in 32 hex digits, so i = 0 gives 31 zeros followed by "1". None is the
    // all-zero GUID, so every element is valid.
    std::snprintf(guid, sizeof guid, "%032X", i + 1);
    xml += std::string("<contact guid=\"") + guid + "\" name=\"c\"/>";
  }
  xml += "</contacts>";
  // The cancel is answered on the second progress report, which comes before all 450 contacts are
  // stored.
  asked_.cancelAtProgress = 2;
  EXPECT_EQ(importText(xml), -1);
  EXPECT_EQ(getLastErrorCode(), KEL_ERROR_CANCELLED);
  int64_t rows = -1;
  // The table may be gone after the rollback, so rows can stay at -1. Either -1 or 0 shows that
  // nothing was kept.
  if (db()->hasTable("contacts")) db()->execScalar64("SELECT COUNT(*) FROM contacts", &rows);
  EXPECT_LE(rows, 0);
}

} // namespace
