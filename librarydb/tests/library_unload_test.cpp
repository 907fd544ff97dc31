// The library's unload steps run at process exit. A program that opened the
// database, filled a cache and simply returns from main must end cleanly.
#include "kel_test/temp_dir.h"
#include "orlix_db/card_caches.h"
#include "orlix_db/database_setup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(LibraryUnload, ExitWithOpenDatabaseAndFilledCacheEndsCleanly) {
  kel_test::TempDir folder("orlix-unload");
  const std::string path = folder.file("library.dat");

  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    const bool opened = bookDB_check_and_create_db(path.c_str(), "", 0) == 1;
    const bool cached = cardtypes_record(1) != nullptr;
    // exit() runs the static destructors, and with them the unload steps,
    // without the database having been closed first.
    std::exit(opened && cached ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "child ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
