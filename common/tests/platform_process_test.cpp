/*
 * Tests the platform process helpers: clock and ids, the named instance lock kept under
 * runtimeFolder(), and startProgram with its wait and reap helpers. A lock holds its name for its
 * lifetime, and started children are either waited for with waitForExit or handed to reapWhenDone.
 */
#include "kel_common/platform/instance_lock.h"
#include "kel_common/platform/process_info.h"
#include "kel_common/platform/process_start.h"
#include "kel_common/platform/special_folders.h"
#include "kel_test/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kel::platform {
namespace {

TEST(ProcessInfo, TickCountNeverGoesBack) {
  const std::uint64_t first = tickCountMs();
  ::usleep(20 * 1000);
  EXPECT_GE(tickCountMs(), first + 20);
}

TEST(ProcessInfo, IdsAreThoseOfTheKernel) {
  EXPECT_EQ(processId(), static_cast<std::uint32_t>(::getpid()));
  EXPECT_EQ(threadId(), processId()) << "the main thread's id is the process id";
  std::uint32_t otherThread = 0;
  // The id is written inside the thread and read only after join, so the write is complete before
  // the checks.
  std::thread([&] { otherThread = threadId(); }).join();
  EXPECT_NE(otherThread, 0u);
  EXPECT_NE(otherThread, threadId());
}

TEST(InstanceLock, OnlyOneHolderAtATime) {
  InstanceLock first("orlix_mutex");
  ASSERT_EQ(first.state(), InstanceLock::State::Acquired);
  EXPECT_EQ(first.path(), runtimeFolder() + "/orlix_mutex");
  // A second lock of the same name is refused even in the same process, so holding is per object,
  // not per process.
  InstanceLock second("orlix_mutex");
  EXPECT_EQ(second.state(), InstanceLock::State::HeldByOther);
  InstanceLock other("savrix_mutex");
  EXPECT_TRUE(other.acquired()) << "locks of other names are independent";
}

TEST(InstanceLock, IsFreeAgainWhenTheHolderGoes) {
  { const InstanceLock held("orlix_mutex"); }
  // held was released at its closing brace, and this temporary lets go again at the end of the
  // statement.
  EXPECT_TRUE(InstanceLock("orlix_mutex").acquired());
  InstanceLock moved = InstanceLock("orlix_mutex");
  EXPECT_TRUE(moved.acquired());
  // moved still holds the name, so this attempt fails.
  EXPECT_FALSE(InstanceLock("orlix_mutex").acquired());
}

TEST(InstanceLock, AnotherProcessCannotTakeIt) {
  const InstanceLock held("orlix_mutex");
  ASSERT_TRUE(held.acquired());
  // The child answers through its exit code, 0 meaning it saw the lock as held; _exit skips the
  // atexit handlers and stream flushing inherited from the test process.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0)
    ::_exit(InstanceLock("orlix_mutex").state() == InstanceLock::State::HeldByOther ? 0 : 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(InstanceLock, RefusesNamesThatAreNotPlainFileNames) {
  for (const char *name : {"", ".", "..", "../orlix_mutex", "sub/orlix_mutex"})
    EXPECT_EQ(InstanceLock(name).state(), InstanceLock::State::Failed) << name;
}

TEST(StartProgram, PassesArgumentsWithoutAShell) {
  // The shell started here only compares its arguments; a shell reading the
  // command line would have run the "; exit 9" part.
  const StartOutcome outcome =
      startProgram("/bin/sh", {"-c", "test \"$1\" = 'a; exit 9' && exit 7", "sh", "a; exit 9"});
  ASSERT_TRUE(outcome.started()) << systemErrorText(outcome.error);
  // "sh" fills $0 and the text fills $1, so exit code 7 means the text arrived as one unsplit
  // argument.
  EXPECT_EQ(waitForExit(outcome.pid), 7);
}

TEST(StartProgram, ReportsAMissingFileApartFromOtherFailures) {
  const kel_test::TempDir dir("start");
  const StartOutcome missing = startProgram(dir.file("savrix"), {"export"});
  EXPECT_EQ(missing.result, StartResult::FileMissing);
  EXPECT_EQ(missing.pid, -1);
  EXPECT_EQ(startProgram(dir.file("no/such/savrix"), {}).result, StartResult::FileMissing);
  EXPECT_EQ(startProgram("", {}).result, StartResult::FileMissing);

  ASSERT_TRUE(kel_test::writeFile(dir.file("plain.txt"), "not a program"));
  EXPECT_EQ(startProgram(dir.file("plain.txt"), {}).result, StartResult::NotAProgram);
  ASSERT_EQ(::chmod(dir.file("plain.txt").c_str(), 0700), 0);
  // Even with the execute bit set, a text file with no interpreter line must give NotAProgram, not
  // FileMissing.
  EXPECT_EQ(startProgram(dir.file("plain.txt"), {}).result, StartResult::NotAProgram);
}

TEST(StartProgram, BesideTheProgramLooksInTheProgramFolder) {
  const StartOutcome missing = startProgramBeside("no_such_program_here", {"import"});
  EXPECT_EQ(missing.result, StartResult::FileMissing);
  EXPECT_EQ(startProgramBeside("", {}).result, StartResult::FileMissing);
}

TEST(StartProgram, ALetGoProcessIsCollected) {
  const StartOutcome outcome = startProgram("/bin/sh", {"-c", "exit 0"});
  ASSERT_TRUE(outcome.started());
  reapWhenDone(outcome.pid);
  // Once collected the pid is no child of ours any more.
  for (int i = 0; i < 3000 && ::kill(outcome.pid, 0) == 0; ++i)
    ::usleep(10 * 1000);
  // The loop above polls every 10 ms for up to 30 s until the pid is gone; waitForExit then has
  // nothing left to wait for and gives nullopt.
  EXPECT_NE(::kill(outcome.pid, 0), 0);
  EXPECT_EQ(waitForExit(outcome.pid), std::nullopt);
}

TEST(StartProgram, ExitBySignalIsReportedAbove128) {
  const StartOutcome outcome = startProgram("/bin/sh", {"-c", "kill -TERM $$"});
  ASSERT_TRUE(outcome.started());
  // A death by signal maps to 128 plus the signal number, as shells report it, so SIGTERM gives
  // 143.
  EXPECT_EQ(waitForExit(outcome.pid), 128 + SIGTERM);
}

} // namespace
} // namespace kel::platform
