/*
 * Checks SharedLibrary on real files: a missing path, a file that is no library, and
 * libkel_common.so beside the test executable, from which known exported functions are looked up.
 * errorText is expected to be empty after each success and to name the library or symbol after a
 * failure.
 */
#include "kel_common/platform/shared_library.h"
#include "kel_common/platform/special_folders.h"
#include "kel_test/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kel::platform {
namespace {

using ::testing::HasSubstr;

TEST(SharedLibrary, AMissingLibraryReportsTheLoadersText) {
  const kel_test::TempDir dir("library");
  const SharedLibrary library(dir.file("liborlix_db.so"));
  EXPECT_FALSE(library.loaded());
  // The text is the loader's own message, so it carries both the file name and the system's
  // reason.
  EXPECT_THAT(library.errorText(), HasSubstr("liborlix_db.so"));
  EXPECT_THAT(library.errorText(), HasSubstr("No such file"));
}

TEST(SharedLibrary, AFileThatIsNoLibraryIsRefused) {
  const kel_test::TempDir dir("library");
  ASSERT_TRUE(kel_test::writeFile(dir.file("libfake.so"), "not an ELF file"));
  const SharedLibrary library(dir.file("libfake.so"));
  EXPECT_FALSE(library.loaded());
  EXPECT_FALSE(library.errorText().empty());
  EXPECT_FALSE(SharedLibrary("").loaded());
}

TEST(SharedLibrary, FindsExportedFunctionsAndReportsMissingOnes) {
  SharedLibrary library(programFolder() + "/libkel_common.so");
  ASSERT_TRUE(library.loaded()) << library.errorText();
  EXPECT_TRUE(library.errorText().empty());
  using ProcessIdFunction = void (*)();
  EXPECT_NE(library.function<ProcessIdFunction>("KEL_Log_Close_all"), nullptr);
  EXPECT_TRUE(library.errorText().empty());
  EXPECT_EQ(library.symbol("createInterfaceObject"), nullptr);
  EXPECT_THAT(library.errorText(), HasSubstr("createInterfaceObject"));
}

TEST(SharedLibrary, MovingHandsTheLibraryOver) {
  SharedLibrary first(programFolder() + "/libkel_common.so");
  ASSERT_TRUE(first.loaded());
  // second now owns the handle until unload, after which lookups give null.
  SharedLibrary second = std::move(first);
  EXPECT_TRUE(second.loaded());
  EXPECT_NE(second.symbol("KEL_Log_Error"), nullptr);
  second.unload();
  EXPECT_FALSE(second.loaded());
  EXPECT_EQ(second.symbol("KEL_Log_Error"), nullptr);
}

} // namespace
} // namespace kel::platform
