/*
 * Tests the logging library end to end by opening log files through ScopedLog and reading them
 * back as parsed lines. Adding a sink writes an open line, so most tests drop everything up to
 * that line before comparing. The tests cover file and folder modes, level thresholds, limits on
 * message formatting, the enable switch, shared sinks that need matching closes, per-thread
 * indentation and brace blocks, nested tick timing, scope timers, assertion lines, limits on sink
 * count and path length, and writes from several threads and processes.
 */
#include "log_test_support.h"

#include "kel_common/log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using kel_test::LogLine;
using kel_test::readLogLines;
using kel_test::ScopedLog;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// The message written first each time a sink is added.
const std::string kOpenLine =
    "KELLog Open All:<-----------------------------------------------------";
// The message written when a sink is closed.
const std::string kCloseLine =
    "KELLog Close All:----------------------------------------------------->";

class LogTest : public testing::Test {
protected:
  // Logs go into a "logs" subfolder that does not exist yet, so opening must create it.
  std::string logPath(const std::string &name = "app.log") const {
    return dir_.path() + "/logs/" + name;
  }
  kel_test::TempDir dir_{"log-test"};
};

// Messages written after the open line, so that tests see only their own.
std::vector<std::string> messagesAfterOpen(const std::string &path) {
  std::vector<std::string> messages = kel_test::logMessages(path);
  auto open = std::find(messages.begin(), messages.end(), kOpenLine);
  // Drops everything up to and including the first open line; if none is found, all messages stay.
  if (open != messages.end()) messages.erase(messages.begin(), open + 1);
  return messages;
}

TEST_F(LogTest, OpeningCreatesPrivateFolderAndFileWithOpenLine) {
  ScopedLog log(logPath());
  KEL_Log_Info("hello %s", "desk");

  struct stat fileInfo {};
  struct stat folderInfo {};
  ASSERT_EQ(::stat(log.path().c_str(), &fileInfo), 0);
  ASSERT_EQ(::stat((dir_.path() + "/logs").c_str(), &folderInfo), 0);
  // The file is 0600 and the folder 0700: both owner-only.
  EXPECT_EQ(fileInfo.st_mode & 0777, 0600u);
  EXPECT_EQ(folderInfo.st_mode & 0777, 0700u);

  const std::vector<LogLine> lines = readLogLines(log.path());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].message, kOpenLine);
  const LogLine &hello = lines[1];
  EXPECT_TRUE(hello.hasHeader);
  EXPECT_EQ(hello.level, 'I');
  EXPECT_EQ(hello.tag, "tst");
  EXPECT_EQ(hello.processId, static_cast<long>(::getpid()));
  EXPECT_EQ(hello.threadId, static_cast<long>(::gettid()));
  EXPECT_EQ(hello.message, "hello desk");
  EXPECT_TRUE(hello.endsWithCrLf);
}

TEST_F(LogTest, SinkTakesLevelsAtOrAboveItsThreshold) {
  struct Case {
    int threshold;
    std::vector<std::string> expected;
  };
  // Thresholds 0 and 1 both pass info, 2 drops it, 3 keeps only errors and 4 passes nothing.
  const Case cases[] = {
      {0, {"info line", "warning line", "error line"}},
      {1, {"info line", "warning line", "error line"}},
      {2, {"warning line", "error line"}},
      {3, {"error line"}},
      {4, {}},
  };
  std::vector<std::unique_ptr<ScopedLog>> logs;
  // All five sinks are open at once, so each message goes to every sink whose threshold accepts
  // it.
  for (const Case &c : cases)
    logs.push_back(std::make_unique<ScopedLog>(
        logPath(std::string("t").append(std::to_string(c.threshold))), c.threshold));
  KEL_Log_Info("info line");
  KEL_Log_Warning("warning line");
  KEL_Log_Error("error line");

  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].threshold);
    std::vector<std::string> messages = messagesAfterOpen(logs[i]->path());
    // Sinks opened later write their open lines into the earlier ones.
    std::erase(messages, kOpenLine);
    EXPECT_EQ(messages, cases[i].expected);
  }
  std::vector<LogLine> lines = readLogLines(logs[0]->path());
  std::string letters;
  for (const LogLine &line : lines)
    if (line.message.find(" line") != std::string::npos) letters += line.level;
  // The level letters follow the order of the calls: I, W, E.
  EXPECT_EQ(letters, "IWE");
}

TEST_F(LogTest, MessagesAreFormedAsTheFormatSays) {
  ScopedLog log(logPath());
  const std::string longArgument(5000, 'x');
  // A 974-byte format is the longest accepted and 975 is refused, but only when it is the format
  // itself; as a %s argument it is written whole.
  const std::string formatAtLimit(974, 'a');
  const std::string formatOverLimit(975, 'b');
  const char *nullFormat = nullptr;

  KEL_Log_Info("count %d of %s", 5, "books");
  KEL_Log_Info("own line feed\n");
  // A null format is logged as a fixed note.
  KEL_Log_Info(nullFormat);
  KEL_Log_Info("%s", longArgument.c_str());
  KEL_Log_Info("%s", formatAtLimit.c_str());
  KEL_Log_Info("%s", formatOverLimit.c_str()); // the argument is not the format
  KEL_Log_Info(formatAtLimit.c_str());
  KEL_Log_Info(formatOverLimit.c_str());
  KEL_Log_Info("%s", "");

  std::vector<LogLine> lines = readLogLines(log.path());
  // One open line plus nine messages.
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[1].message, "count 5 of books");
  EXPECT_TRUE(lines[1].endsWithCrLf);
  EXPECT_EQ(lines[2].message, "own line feed");
  // A message that ends with its own line feed gets no CRLF.
  EXPECT_FALSE(lines[2].endsWithCrLf);
  EXPECT_EQ(lines[3].message, " (logerror:null string)");
  EXPECT_EQ(lines[4].message, longArgument);
  EXPECT_EQ(lines[5].message, formatAtLimit);
  EXPECT_EQ(lines[6].message, formatOverLimit);
  EXPECT_EQ(lines[7].message, formatAtLimit);
  EXPECT_FALSE(lines[8].hasHeader);
  // The over-long format writes a notice line without the usual header.
  EXPECT_EQ(lines[8].raw, " <OUTPUT message too long>");
  EXPECT_EQ(lines[9].message, "");
  EXPECT_TRUE(lines[9].endsWithCrLf);
}

TEST_F(LogTest, OnlyEnableValueOneKeepsLogging) {
  struct Case {
    int value;
    int enabled;
  };
  // Only 1 turns logging on; 0, 2 and -1 all read back as 0 and silence every level.
  const Case cases[] = {{0, 0}, {2, 0}, {-1, 0}, {1, 1}};
  ScopedLog log(logPath());
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    KEL_Log_SetEnable(c.value);
    EXPECT_EQ(KEL_Log_GetEnable(), c.enabled);
    const std::string tag = "value " + std::to_string(c.value);
    KEL_Log_Info("%s info", tag.c_str());
    KEL_Log_Warning("%s warning", tag.c_str());
    KEL_Log_Error("%s error", tag.c_str());
    const std::vector<std::string> messages = log.messages();
    const auto written = std::count_if(messages.begin(), messages.end(),
                                       [&](const auto &m) { return m.rfind(tag + " ", 0) == 0; });
    EXPECT_EQ(written, c.enabled ? 3 : 0);
  }
}

TEST_F(LogTest, SecondStartWithSamePathSharesTheSinkUntilLastClose) {
  const std::string path = logPath();
  KEL_Log_QuickInit("tst", path.c_str(), 0, 1, 0);
  // A second start with the same path shares the sink instead of opening another, so "once" is
  // written once and two closes are needed.
  KEL_Log_QuickInit("tst", path.c_str(), 0, 1, 0);
  KEL_Log_Info("once");
  KEL_Log_Close_all();
  KEL_Log_Info("still open");
  KEL_Log_Close_all();
  KEL_Log_Info("after close");
  // An unmatched close leaves the log closed and a later start works again.
  KEL_Log_Close_all();
  {
    ScopedLog again(path);
    KEL_Log_Info("reopened");
  }

  const std::vector<std::string> messages = kel_test::logMessages(path);
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "once"), 1);
  // Two open lines, from the first start and from ScopedLog again; the shared second start writes
  // none.
  EXPECT_EQ(std::count(messages.begin(), messages.end(), kOpenLine), 2);
  EXPECT_THAT(messages, Contains("still open"));
  EXPECT_THAT(messages, Not(Contains("after close")));
  EXPECT_EQ(messages.back(), kCloseLine);
  EXPECT_EQ(messages[messages.size() - 2], "reopened");
  // Each of the two closes of the shared sink and the close of the reopened one writes a close
  // line; the unmatched close has no sink to write to.
  EXPECT_EQ(std::count(messages.begin(), messages.end(), kCloseLine), 3);
}

TEST_F(LogTest, StartWithoutOpeningAFileAddsNoSink) {
  const std::string path = logPath();
  // With these arguments no file is made, so a message has nowhere to go.
  KEL_Log_QuickInit("tst", path.c_str(), 0, 0, 1);
  KEL_Log_Info("nowhere");
  KEL_Log_Close_all();
  EXPECT_EQ(::access(path.c_str(), F_OK), -1);
}

TEST_F(LogTest, LinesOfConcurrentThreadsStayWhole) {
  ScopedLog log(logPath());
  constexpr int kThreads = 4;
  constexpr int kLinesPerThread = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      // Each thread indents only its own lines by two spaces, which the regex below expects.
      KEL_Log_FormatPush(0);
      for (int i = 0; i < kLinesPerThread; ++i)
        KEL_Log_Info("thread %d line %d", t, i);
      KEL_Log_FormatPop(0);
    });
  for (std::thread &thread : threads)
    thread.join();
  const std::vector<LogLine> lines = readLogLines(log.path());
  // One open line plus 4 × 200 messages; a torn or merged line would change the count or fail the
  // header check.
  ASSERT_EQ(lines.size(), 1u + kThreads * kLinesPerThread);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_TRUE(lines[i].hasHeader) << lines[i].raw;
    EXPECT_THAT(lines[i].message, testing::MatchesRegex("  thread [0-3] line [0-9]+"));
    EXPECT_TRUE(lines[i].endsWithCrLf);
  }
}

TEST_F(LogTest, ReopeningAppendsToTheExistingFile) {
  // The existing content must survive, with the open line and the new message appended after it.
  ASSERT_TRUE(kel_test::writeFile(dir_.file("old.log"), "earlier line\r\n"));
  {
    ScopedLog log(dir_.file("old.log"));
    KEL_Log_Info("later line");
  }
  const std::vector<std::string> messages = kel_test::logMessages(dir_.file("old.log"));
  ASSERT_GE(messages.size(), 3u);
  EXPECT_EQ(messages[0], "earlier line");
  EXPECT_EQ(messages[1], kOpenLine);
  EXPECT_EQ(messages[2], "later line");
}

TEST_F(LogTest, TwoProcessesWritingOneLogLoseNoLine) {
  constexpr int kLinesEach = 50;
  ScopedLog log(logPath());
  // A second program with the same log: a child process that opens it, waits
  // while this one writes, then writes its own lines.
  int opened[2], written[2];
  // Two pipes order the processes: the child signals once its sink is open, then waits until the
  // parent has written its lines.
  ASSERT_EQ(::pipe(opened), 0);
  ASSERT_EQ(::pipe(written), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  char token = 'x';
  if (child == 0) {
    // The child drops the sink it inherited through fork and opens its own on the same path.
    KEL_Log_Close_all();
    KEL_Log_QuickInit("child", logPath().c_str(), KEL_LOG_LEVEL_INFO, 1, 0);
    // Any pipe failure exits with status 1, which the parent's status check catches.
    if (::write(opened[1], &token, 1) != 1 || ::read(written[0], &token, 1) != 1) ::_exit(1);
    for (int i = 0; i < kLinesEach; ++i)
      KEL_Log_Info("child line %d", i);
    ::_exit(0);
  }
  ASSERT_EQ(::read(opened[0], &token, 1), 1);
  for (int i = 0; i < kLinesEach; ++i)
    KEL_Log_Info("parent line %d", i);
  ASSERT_EQ(::write(written[1], &token, 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(status, 0);
  // The parent closes all four pipe ends once the child has finished.
  for (int descriptor : {opened[0], opened[1], written[0], written[1]})
    ::close(descriptor);
  const std::vector<std::string> messages = kel_test::logMessages(log.path());
  // All 50 lines from each writer must be present, with none lost to the other process's writes.
  for (const char *writer : {"parent", "child"})
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                            [writer](const std::string &m) {
                              return m.find(std::string(writer) + " line ") != std::string::npos;
                            }),
              kLinesEach)
        << writer;
}

TEST_F(LogTest, TagIsCutTo259Characters) {
  const std::string tag(300, 't');
  ScopedLog log(logPath(), 0, tag.c_str());
  KEL_Log_Info("tagged");
  // A 300-character tag keeps its first 259.
  EXPECT_EQ(readLogLines(log.path()).back().tag, tag.substr(0, 259));
}

TEST_F(LogTest, BracesStandInTheColumnOfTheEnclosingBlock) {
  ScopedLog log(logPath());
  // Push(1) writes an opening brace at the current column and indents what follows by two spaces;
  // Pop(1) writes the closing brace back at that column, and Push(0) and Pop(0) indent without
  // braces.
  KEL_Log_FormatPush(1);
  KEL_Log_Info("outer");
  KEL_Log_FormatPush(1);
  KEL_Log_Info("inner");
  KEL_Log_FormatPop(1);
  KEL_Log_FormatPush(0);
  KEL_Log_Info("no brace");
  KEL_Log_FormatPop(0);
  KEL_Log_FormatPop(1);
  KEL_Log_FormatPop(0); // already at 0: stays there
  KEL_Log_Info("top");
  EXPECT_THAT(messagesAfterOpen(log.path()),
              ElementsAre("{", "  outer", "  {", "    inner", "  }", "    no brace", "}", "top"));
}

TEST_F(LogTest, IndentationIsBoundedButNestingStaysBalanced) {
  ScopedLog log(logPath());
  // 1000 levels would be 2000 spaces, but the indent is capped at 256 characters; all 1000 pops
  // are still needed to get back to column 0.
  for (int i = 0; i < 1000; ++i)
    KEL_Log_FormatPush(0);
  KEL_Log_Info("deep");
  for (int i = 0; i < 1000; ++i)
    KEL_Log_FormatPop(0);
  KEL_Log_Info("shallow");
  const std::vector<std::string> messages = messagesAfterOpen(log.path());
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], std::string(256, ' ') + "deep");
  EXPECT_EQ(messages[1], "shallow");
}

TEST_F(LogTest, IndentationBelongsToTheThread) {
  ScopedLog log(logPath());
  KEL_Log_FormatPush(0);
  // The other thread starts at depth 0, because indentation belongs to each thread.
  std::thread other([] { KEL_Log_Info("other thread"); });
  other.join();
  KEL_Log_Info("main thread");
  KEL_Log_FormatPop(0);
  EXPECT_THAT(messagesAfterOpen(log.path()), ElementsAre("other thread", "  main thread"));
}

TEST_F(LogTest, FiftiethNestedTimingPushesNothingAndWritesAssertion) {
  ScopedLog log(logPath());
  // 49 open timings are accepted without writing anything.
  for (int i = 0; i < 49; ++i)
    KEL_Log_BeginTickCount();
  EXPECT_THAT(messagesAfterOpen(log.path()), testing::IsEmpty());
  // The fiftieth is refused and writes an assertion line naming KEL_Log.
  KEL_Log_BeginTickCount();
  const std::vector<std::string> messages = messagesAfterOpen(log.path());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_THAT(messages[0], testing::StartsWith("Fatal Error:FileName:KEL_Log Line:"));
  // Only 49 ends are needed because the fiftieth was never pushed; an end with no label and false
  // writes nothing.
  for (int i = 0; i < 49; ++i)
    EXPECT_GE(KEL_Log_EndTickCount(nullptr, false), 0);
  // All 49 were closed: the next begin is accepted again.
  KEL_Log_BeginTickCount();
  EXPECT_EQ(messagesAfterOpen(log.path()).size(), 1u);
  KEL_Log_EndTickCount(nullptr, false);
}

TEST_F(LogTest, TimingLinesNameTheirLabel) {
  ScopedLog log(logPath());
  KEL_Log_BeginTickCount();
  // A snap returns the ticks since the open begin and logs "label ticks:N".
  const int64_t snapped = KEL_Log_SnapTickCount("load");
  EXPECT_GE(snapped, 0);
  // A null label still returns ticks, but the line has no label.
  EXPECT_GE(KEL_Log_SnapTickCount(nullptr), snapped);
  KEL_Log_BeginTickCount();
  // An end with false writes no line, even with a label.
  EXPECT_GE(KEL_Log_EndTickCount("quiet", false), 0);
  // Ending with true writes "label -> ticks:N"; the outer timing runs from the first begin, so it
  // is at least the snapped value.
  EXPECT_GE(KEL_Log_EndTickCount("load", true), snapped);
  KEL_Log_BeginTickCount();
  KEL_Log_EndTickCount(nullptr, true);

  const std::vector<std::string> messages = messagesAfterOpen(log.path());
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_THAT(messages[0], testing::MatchesRegex("load ticks:[0-9]+"));
  EXPECT_THAT(messages[1], testing::MatchesRegex("ticks:[0-9]+"));
  EXPECT_THAT(messages[2], testing::MatchesRegex("load -> ticks:[0-9]+"));
  EXPECT_THAT(messages[3], testing::MatchesRegex("-> ticks:[0-9]+"));
}

TEST_F(LogTest, TimingWithoutOpenTimingStaysAtDepthZero) {
  ScopedLog log(logPath());
  // With no timing open, a snap returns 0 and writes nothing, and an end leaves the depth at 0, so
  // the single begin and end below balance.
  EXPECT_EQ(KEL_Log_SnapTickCount("none"), 0);
  KEL_Log_EndTickCount(nullptr, false);
  KEL_Log_BeginTickCount();
  EXPECT_GE(KEL_Log_SnapTickCount("one"), 0);
  KEL_Log_EndTickCount(nullptr, false);
  EXPECT_THAT(messagesAfterOpen(log.path()), ElementsAre(testing::StartsWith("one ticks:")));
}

TEST_F(LogTest, DisabledLogDoesNotTimeOrIndent) {
  ScopedLog log(logPath());
  KEL_Log_SetEnable(0);
  KEL_Log_BeginTickCount();
  // While logging is disabled, timing calls return 2147483647 and push nothing, and Push(1) adds
  // no indent, so after enabling no timing is open and "flat" has no indent.
  EXPECT_EQ(KEL_Log_SnapTickCount("x"), 2147483647);
  EXPECT_EQ(KEL_Log_EndTickCount("x", true), 2147483647);
  KEL_Log_FormatPush(1);
  KEL_Log_SetEnable(1);
  KEL_Log_Info("flat");
  EXPECT_EQ(KEL_Log_SnapTickCount("nothing open"), 0);
  EXPECT_THAT(messagesAfterOpen(log.path()), ElementsAre("flat"));
}

TEST_F(LogTest, ScopeTimerWritesAnIndentedTimedBlock) {
  ScopedLog log(logPath());
  {
    // A scope timer writes an opening brace and a "name <-" line on entry, then a "name ->
    // ticks:N" line and a closing brace on exit, indenting everything inside by one step.
    TKELLogAutoTicks plain("tbooksTable::load");
    KEL_Log_Info("inside");
    { TKELLogAutoTicks detailed("tconsumesTable::append", " %llu", 1234ULL); }
    { TKELLogAutoTicks detailOnly(nullptr, "only %s", "detail"); }
    { TKELLogAutoTicks percent("100%s%n done", nullptr); }
    { TKELLogAutoTicks percentWithDetail("50%d", "%d", 7); }
  }
  const std::vector<std::string> m = messagesAfterOpen(log.path());
  ASSERT_EQ(m.size(), 21u);
  EXPECT_EQ(m[0], "{");
  EXPECT_EQ(m[1], "  tbooksTable::load <-");
  EXPECT_EQ(m[2], "  inside");
  EXPECT_EQ(m[3], "  {");
  // The detail is formatted from the extra arguments and placed after "<- "; here " %llu" gives "
  // 1234", hence the two spaces.
  EXPECT_EQ(m[4], "    tconsumesTable::append <-  1234");
  EXPECT_THAT(m[5], testing::MatchesRegex("    tconsumesTable::append -> ticks:[0-9]+"));
  EXPECT_EQ(m[6], "  }");
  // With no name, the entry line is the detail alone and the end line starts at "->".
  EXPECT_EQ(m[8], "    only detail");
  EXPECT_THAT(m[9], testing::MatchesRegex("    -> ticks:[0-9]+"));
  // The name is written literally and never used as a format, so 100%s%n stays as it is.
  EXPECT_EQ(m[12], "    100%s%n done <-");
  // Only the detail is formatted: 50%d stays, and %d with 7 gives 7.
  EXPECT_EQ(m[16], "    50%d <- 7");
  EXPECT_THAT(m[19], testing::MatchesRegex("  tbooksTable::load -> ticks:[0-9]+"));
  EXPECT_EQ(m[20], "}");
}

TEST_F(LogTest, ScopeTimerMadeWhileDisabledWritesNothingLater) {
  ScopedLog log(logPath());
  KEL_Log_SetEnable(0);
  {
    // A timer made while logging is disabled stays silent, even if logging is enabled before it
    // ends.
    TKELLogAutoTicks quiet("bulk");
    KEL_Log_SetEnable(1);
  }
  KEL_Log_Info("after");
  EXPECT_THAT(messagesAfterOpen(log.path()), ElementsAre("after"));
}

TEST_F(LogTest, ScopeTimerAssignmentCopiesTheName) {
  ScopedLog log(logPath());
  {
    TKELLogAutoTicks target(nullptr);
    {
      TKELLogAutoTicks source("copied");
      // Assignment copies the name, so both timers write a "copied" end line when they leave
      // scope.
      target = source;
    }
  }
  const std::vector<std::string> messages = messagesAfterOpen(log.path());
  const auto endLines = std::count_if(messages.begin(), messages.end(), [](const auto &m) {
    return m.find("copied -> ticks:") != std::string::npos;
  });
  EXPECT_EQ(endLines, 2);
}

TEST_F(LogTest, AssertionLinesNameTheSource) {
  struct Case {
    const char *fileName;
    const char *assertShows;
  };
  // The assertion line keeps only the part after the last slash, backslash or drive colon, while
  // the error line keeps the name as given; a null name prints as empty.
  const Case cases[] = {{"C:\\src\\table.cpp", "table.cpp"},
                        {"src/dir/list.cpp", "list.cpp"},
                        {"d:drive.cpp", "drive.cpp"},
                        {"plain.cpp", "plain.cpp"},
                        {nullptr, ""}};
  ScopedLog log(logPath());
  for (const Case &c : cases) {
    // A true condition and an error call with 1 write nothing, so only the false and 0 calls add
    // lines, two per case.
    KEL_Log_AssertA(true, c.fileName, 1);
    KEL_Log_AssertA(false, c.fileName, 12);
    KEL_Error(1, c.fileName, 2);
    KEL_Error(0, c.fileName, 34);
  }
  const std::vector<LogLine> lines = readLogLines(log.path());
  ASSERT_EQ(lines.size(), 1 + 2 * std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const LogLine &assertion = lines[1 + 2 * i];
    const LogLine &error = lines[2 + 2 * i];
    EXPECT_EQ(assertion.level, 'E');
    EXPECT_EQ(assertion.message,
              std::string("Fatal Error:FileName:") + cases[i].assertShows + " Line:12");
    EXPECT_EQ(error.level, 'E');
    EXPECT_EQ(error.message, std::string("Error:FileName:") +
                                 (cases[i].fileName ? cases[i].fileName : "") + " Line:34");
  }
}

TEST_F(LogTest, ThirtyThirdSinkIsRefusedWithAnErrorLine) {
  std::vector<std::unique_ptr<ScopedLog>> logs;
  // 32 sinks is the most that can be open at once.
  for (int i = 0; i < 32; ++i)
    logs.push_back(std::make_unique<ScopedLog>(logPath("sink" + std::to_string(i))));
  const std::string refused = logPath("refused");
  ScopedLog extra(refused);
  // The refusal is logged to the open sinks, and the 33rd file is never created.
  EXPECT_THAT(kel_test::logMessages(logs[0]->path()),
              Contains("Too many log files already open, not adding `" + refused + "'"));
  EXPECT_EQ(::access(refused.c_str(), F_OK), -1);
}

TEST_F(LogTest, OverLongLogPathIsRefusedWithAnErrorLine) {
  ScopedLog log(logPath());
  // The padding brings the path to 262 characters, which the log refuses.
  const std::string longPath = dir_.path() + "/" + std::string(261 - dir_.path().size(), 'n');
  ASSERT_EQ(longPath.size(), 262u);
  { ScopedLog refused(longPath); }
  EXPECT_THAT(log.messages(), Contains("Log filename too long: `" + longPath + "'."));
  EXPECT_EQ(::access(longPath.c_str(), F_OK), -1);
}

TEST_F(LogTest, UnusableLogPathIsReportedAndLeftAlone) {
  ScopedLog log(logPath());
  const std::string blocked = dir_.file("blocked.log");
  // A folder sits where the file should be, so opening is refused and the check below confirms its
  // 0750 mode is unchanged.
  ASSERT_EQ(::mkdir(blocked.c_str(), 0750), 0);
  { ScopedLog refused(blocked); }
  EXPECT_THAT(log.messages(), Contains("Log file `" + blocked +
                                       "' cannot be read and written; rights left unchanged."));
  struct stat info {};
  ASSERT_EQ(::stat(blocked.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0750u);
}

TEST_F(LogTest, UncreatableLogFileLeavesLoggingWorking) {
  ASSERT_TRUE(kel_test::writeFile(dir_.file("plainfile"), "x"));
  // The path runs through a plain file, so no log can be created; the calls must still return, and
  // the file must keep its content.
  ScopedLog log(dir_.file("plainfile") + "/sub/app.log");
  KEL_Log_Info("goes nowhere");
  KEL_Log_Error("goes nowhere either");
  EXPECT_EQ(kel_test::readFile(dir_.file("plainfile")), "x");
}

TEST_F(LogTest, DebugDumpWritesOnlyWhileEnabled) {
  ScopedLog log(logPath());
  const std::string dump = dir_.file("dump.bin");
  const char bytes[] = {'a', '\0', 'b'};
  // The dump writes the raw bytes, zero included, and returns the count; a size of -1 gives 0 and
  // a null path gives -1.
  EXPECT_EQ(KEL_Log_DebugDump(dump.c_str(), bytes, 3), 3);
  EXPECT_EQ(kel_test::readFile(dump), std::string(bytes, 3));
  EXPECT_EQ(KEL_Log_DebugDump(dump.c_str(), bytes, -1), 0);
  EXPECT_EQ(KEL_Log_DebugDump(nullptr, bytes, 3), -1);

  KEL_Log_SetEnable(0);
  const std::string quiet = dir_.file("quiet.bin");
  // While logging is disabled, the dump returns 0 and creates no file.
  EXPECT_EQ(KEL_Log_DebugDump(quiet.c_str(), bytes, 3), 0);
  EXPECT_EQ(::access(quiet.c_str(), F_OK), -1);
}

} // namespace
