#include "library_test_support.h"

#include "kel_common/log.h"
#include "kel_common/platform/settings_store.h"
#include "kel_test/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace orlix_test {

namespace {

// Opens the log of the process before the first test and registers the test
// contacts component, as the desk's installation registers the real one, so
// that the library finds it on its first use whatever test comes first.
class LibraryTestEnvironment : public testing::Environment {
public:
  void SetUp() override {
    KEL_Log_QuickInit("orlixdbtest", logFilePath().c_str(), 0, 1, 0);
    registerApplication("SOFTWARE\\talvane\\componets\\appobjects\\", "contacts",
                        testContactsModule(), 12);
  }
  void TearDown() override { KEL_Log_Close_all(); }
};

[[maybe_unused]] testing::Environment *const g_environment =
    testing::AddGlobalTestEnvironment(new LibraryTestEnvironment);

} // namespace

const std::string &logFilePath() {
  static const std::string path = kel_test::sandboxRoot() + "/data/orlix_db_tests.log";
  return path;
}

LogTail::LogTail() : start_(kel_test::readFile(logFilePath()).size()) {}

std::string LogTail::text() const {
  const std::string all = kel_test::readFile(logFilePath());
  return all.size() > start_ ? all.substr(start_) : std::string();
}

bool LogTail::contains(const std::string &fragment) const {
  return text().find(fragment) != std::string::npos;
}

std::string testContactsModule() {
  return ORLIX_TEST_CONTACTS_MODULE;
}

void registerApplication(const std::string &keyRoot, const std::string &identifier,
                         const std::string &dllpath, uint32_t appid) {
  const auto key = kel::platform::SettingsKey::create(keyRoot + identifier);
  ASSERT_TRUE(key.has_value());
  ASSERT_TRUE(key->writeDword("appid", appid));
  ASSERT_TRUE(key->writeString("appname", identifier + " app"));
  ASSERT_TRUE(key->writeString("version", "1.0"));
  ASSERT_TRUE(key->writeString("dllpath", dllpath));
}

} // namespace orlix_test
