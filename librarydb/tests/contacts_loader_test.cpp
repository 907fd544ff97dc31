/*
 * Exercises tcontactsLoader, which reads a component path from an application registry entry,
 * loads that module and keeps the object its createInterfaceObject factory returns. Each fixture
 * builds its registry entries under a key root named after the running test and hands them to the
 * loader through tregisteredApps, so no entry carries over from one test to the next. The tests
 * check the cached object, the log lines the loader writes and the last-error state after a failed
 * load. They also check that the component's own operations work through the loaded object. The
 * refusal cases register a missing file, a folder, plain text, a cut-short library and a module
 * without the factory.
 */
#include "contacts_loader.h"

#include "contacts_component/test_contacts_component.h"
#include "kel_common/log.h"
#include "kel_test/temp_dir.h"
#include "library_test_support.h"
#include "named_cases.h"
#include "registered_apps.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using orlix_test::PrintTo;

// Each test loads through a fresh cache and loader reading entries below a
// key root of its own.
class ContactsLoaderTest : public testing::Test {
protected:
  // Member order matters here: keyRoot_ must be built before apps_, and apps_ before loader_,
  // because each one is initialised from the one before it. The trailing backslash lets entry
  // names be appended to the root directly.
  ContactsLoaderTest()
      : keyRoot_(std::string("SOFTWARE\\orlixtest\\loader\\") +
                 testing::UnitTest::GetInstance()->current_test_info()->name() + "\\"),
        apps_(keyRoot_), loader_(apps_) {}

  void registerContacts(const std::string &dllpath) {
    orlix_test::registerApplication(keyRoot_, "contacts", dllpath);
  }

  std::string keyRoot_;
  tregisteredApps apps_;
  tcontactsLoader loader_;
  // Temporary folder that holds the bad files the refusal cases write.
  kel_test::TempDir folder_{"contacts"};
};

TEST_F(ContactsLoaderTest, LoadsTheRegisteredComponentOnce) {
  registerContacts(orlix_test::testContactsModule());
  orlix_test::LogTail log;

  // The first object() call performs the load, and every later call in this test must return the
  // same pointer.
  tcontacts_interface *contacts = loader_.object();

  ASSERT_NE(contacts, nullptr);
  EXPECT_TRUE(log.contains("loadCreateAppInterfaceObject(),load " +
                           orlix_test::testContactsModule() + " success!"));
  EXPECT_EQ(loader_.object(), contacts);
  // Loading again reports the object there is instead of making a second one.
  EXPECT_EQ(loader_.load(), 1);
  EXPECT_EQ(loader_.object(), contacts);
}

TEST_F(ContactsLoaderTest, AnUnregisteredComponentIsLookedUpOnlyOnce) {
  orlix_test::LogTail log;

  // With no registry entry, the first call fails and marks the load as tried, so the second call
  // does not query the registry again. The log search below checks that the "unfind reg key" line
  // appears exactly once.
  EXPECT_EQ(loader_.object(), nullptr);
  EXPECT_EQ(loader_.object(), nullptr);
  EXPECT_TRUE(loader_.loadTried());

  const std::string text = log.text();
  const std::string line = "unfind reg key:" + keyRoot_ + "contacts";
  const auto first = text.find(line);
  ASSERT_NE(first, std::string::npos);
  // The search restarts one character past the first hit, so it finds any second copy of the line.
  EXPECT_EQ(text.find(line, first + 1), std::string::npos);
}

struct BadComponentCase {
  const char *name;
  int expectedResult;
  const char *expectedLogLine; // "%s" stands for the library path
};

class ContactsLoaderRefusalTest : public ContactsLoaderTest,
                                  public testing::WithParamInterface<BadComponentCase> {
protected:
  // The library path each case registers.
  std::string libraryPathFor(const std::string &name) {
    if (name == "MissingFile") return folder_.file("gone.so");
    if (name == "Folder") return folder_.path();
    if (name == "NotASharedObject") {
      const std::string path = folder_.file("text.so");
      EXPECT_TRUE(kel_test::writeFile(path, "this is not a library\n"));
      return path;
    }
    if (name == "TruncatedSharedObject") {
      const std::string path = folder_.file("truncated.so");
      EXPECT_TRUE(kel_test::writeFile(
          path, kel_test::readFile(orlix_test::testContactsModule()).substr(0, 200)));
      return path;
    }
    // Any name not matched above gets the module that exports no factory.
    return ORLIX_TEST_NO_FACTORY_MODULE; // "NoFactory"
  }
};

TEST_P(ContactsLoaderRefusalTest, RefusesWithoutCrashing) {
  const BadComponentCase &badCase = GetParam();
  const std::string path = libraryPathFor(badCase.name);
  registerContacts(path);
  // Clears the error state first, so the checks below see only what this load sets.
  clearLastError();
  orlix_test::LogTail log;

  EXPECT_EQ(loader_.load(), badCase.expectedResult);
  // For every refusal, heldObject stays null: nothing is kept from a failed load.
  EXPECT_EQ(loader_.heldObject(), nullptr);

  std::string line = badCase.expectedLogLine;
  // Only the first "%s" is replaced. The NoFactory line has none and is compared as written.
  if (const auto at = line.find("%s"); at != std::string::npos) line.replace(at, 2, path);
  EXPECT_TRUE(log.contains(line)) << log.text();
  // Only the cases where the library itself failed to load are also expected to set the last error
  // code and text.
  if (badCase.expectedResult == -1 && std::strstr(badCase.expectedLogLine, "load %s failed")) {
    EXPECT_EQ(getLastErrorCode(), KEL_ERROR_OTHER);
    EXPECT_STREQ(getLastErrorText(), ("load dll failed:" + path).c_str());
  }
}

// A missing file or a folder yields 0, while a file that exists but cannot serve as a component
// yields -1.
INSTANTIATE_TEST_SUITE_P(
    BadEntries, ContactsLoaderRefusalTest,
    testing::Values(
        BadComponentCase{"MissingFile", 0, "file is not exists:%s"},
        BadComponentCase{"Folder", 0, "file is not exists:%s"},
        BadComponentCase{"NotASharedObject", -1, "loadCreateAppInterfaceObject(),load %s failed!"},
        BadComponentCase{"TruncatedSharedObject", -1,
                         "loadCreateAppInterfaceObject(),load %s failed!"},
        BadComponentCase{"NoFactory", -1,
                         "loadCreateAppInterfaceObject(),get createInterfaceObject fun in "
                         "contacts failed!"}),
    orlix_test::CaseName());

TEST_F(ContactsLoaderTest, TheComponentKeepsContactsForTheSystem) {
  registerContacts(orlix_test::testContactsModule());
  tcontacts_interface *contacts = loader_.object();
  ASSERT_NE(contacts, nullptr);

  tcontacts_record record;
  // All 16 GUID bytes set to 0xA5 form the contact's key, and the update, lookup and delete below
  // reuse the same array.
  std::memset(record.contactorGUID, 0xA5, sizeof(record.contactorGUID));
  record.name = tcontacts_record::duplicateText("王小明");
  record.telnumbers = tcontacts_record::duplicateText("13800000000");
  EXPECT_GT(contacts->addContact(1, &record, 0, 0, 0), 0);

  tcontacts_record *found = contacts->getContact(record.contactorGUID, 0);
  ASSERT_NE(found, nullptr);
  EXPECT_STREQ(found->name, "王小明");
  EXPECT_STREQ(found->telnumbers, "13800000000");
  contacts->releaseContact(found);

  // The record owns its texts, so the old number is freed before a new one is duplicated into it.
  delete[] record.telnumbers;
  record.telnumbers = tcontacts_record::duplicateText("010-1234567");
  EXPECT_GT(contacts->updateContact(record.contactorGUID, &record, 0, 0, 0), 0);
  found = contacts->getContact(record.contactorGUID, 0);
  ASSERT_NE(found, nullptr);
  EXPECT_STREQ(found->telnumbers, "010-1234567");
  contacts->releaseContact(found);

  contacts->deleteContact(record.contactorGUID, 0, 0);
  // After the delete, getContact finds nothing and returns null, so there is no record to release.
  EXPECT_EQ(contacts->getContact(record.contactorGUID, 0), nullptr);
}

TEST(ContactsRecordTest, CopiesOwnTheirTextsAndPicture) {
  tcontacts_record original;
  original.iid = 5;
  original.name = tcontacts_record::duplicateText("李四");
  original.pIcon = new unsigned char[3]{1, 2, 3};
  original.iconSize = 3;
  original.birthday = 123456;

  tcontacts_record copy(original);
  // Clearing the original must leave the copy intact, which shows the copy holds its own name and
  // icon buffers. clear() also resets iid to -1.
  original.clear();

  EXPECT_EQ(original.iid, -1);
  EXPECT_EQ(original.name, nullptr);
  EXPECT_EQ(original.pIcon, nullptr);
  EXPECT_EQ(copy.iid, 5);
  EXPECT_STREQ(copy.name, "李四");
  ASSERT_EQ(copy.iconSize, 3);
  EXPECT_EQ(copy.pIcon[2], 3);
  EXPECT_EQ(copy.birthday, 123456u);
}

} // namespace
