/*
 * Tests the file helpers: reading a whole file into a buffer, writing a buffer, checking rights
 * and size, and creating nested folders. Each test gets its own temporary folder from the fixture.
 * Results are checked through return codes, file contents, permission bits from stat and log
 * lines. The wide-path variants take UTF-16 paths and are expected to act on the same UTF-8 names
 * as the narrow ones.
 */
#include "log_test_support.h"

#include "kel_common/files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testing::Contains;

// Read buffers are released with std::free in these tests, so the unique_ptr uses this deleter.
struct FreeDeleter {
  void operator()(char *p) const { std::free(p); }
};
using FileBuffer = std::unique_ptr<char, FreeDeleter>;

// Returns only the permission bits, or 0 when stat fails, so a missing file reads as mode 0.
mode_t modeOf(const std::string &path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

bool isFolder(const std::string &path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

class FilesTest : public testing::Test {
protected:
  kel_test::TempDir dir_{"files-test"};
};

TEST_F(FilesTest, ReadFileReportsEachFailureWithItsCode) {
  ASSERT_TRUE(kel_test::writeFile(dir_.file("empty"), ""));
  ASSERT_EQ(::mkdir(dir_.file("folder").c_str(), 0700), 0);
  ASSERT_EQ(::mkfifo(dir_.file("fifo").c_str(), 0600), 0);
  struct Case {
    const char *name;
    std::string path;
    int expected;
  };
  // Expected codes: 0 for an empty path, -1 for a missing file, -2 for an empty file, and -4 for
  // anything that is not a regular file; the FIFO must be refused rather than blocking on open.
  const Case cases[] = {
      {"empty path", "", 0},
      {"missing file", dir_.file("missing"), -1},
      {"empty file", dir_.file("empty"), -2},
      {"folder", dir_.file("folder"), -4},
      {"FIFO, refused without waiting for a writer", dir_.file("fifo"), -4},
      {"device", "/dev/zero", -4},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Any non-null start value lets the check below see that the call resets it; the pointer is
    // never dereferenced.
    char *buffer = reinterpret_cast<char *>(this); // must be reset
    EXPECT_EQ(KEL_ReadFileA(c.path.c_str(), &buffer, true), c.expected);
    EXPECT_EQ(buffer, nullptr);
  }
  char *buffer = reinterpret_cast<char *>(this);
  EXPECT_EQ(KEL_ReadFileA(nullptr, &buffer, true), 0);
  EXPECT_EQ(buffer, nullptr);
  // With a null output pointer the result is 0, not the -2 this empty file gives otherwise.
  EXPECT_EQ(KEL_ReadFileA(dir_.file("empty").c_str(), nullptr, true), 0);
}

TEST_F(FilesTest, ReadFileGivesTheWholeFileAndTwoZeroBytesWhenAsked) {
  // Ten bytes with a zero at index 4, so a read that stopped at the first zero would fail the
  // comparison.
  const std::string content("0123\0"
                            "56789",
                            10);
  ASSERT_TRUE(kel_test::writeFile(dir_.file("ten"), content));
  char *raw = nullptr;
  ASSERT_EQ(KEL_ReadFileA(dir_.file("ten").c_str(), &raw, true), 10);
  FileBuffer buffer(raw);
  EXPECT_EQ(std::string(buffer.get(), 10), content);
  // With the flag true, two zero bytes follow the data at indexes 10 and 11.
  EXPECT_EQ(buffer.get()[10], '\0');
  EXPECT_EQ(buffer.get()[11], '\0');

  raw = nullptr;
  // With false only the ten data bytes are checked; no terminator is expected.
  ASSERT_EQ(KEL_ReadFileA(dir_.file("ten").c_str(), &raw, false), 10);
  FileBuffer unterminated(raw);
  EXPECT_EQ(std::string(unterminated.get(), 10), content);
}

TEST_F(FilesTest, ReadFileOfMissingFileWritesAnErrorLine) {
  kel_test::ScopedLog log(dir_.file("app.log"));
  const std::string missing = dir_.file("missing.xml");
  char *buffer = nullptr;
  EXPECT_EQ(KEL_ReadFileA(missing.c_str(), &buffer, true), -1);
  // The wide read fails as well, but the count below expects only one "failed:" line, the narrow
  // one.
  EXPECT_EQ(KEL_ReadFileW(u"/no/such/file", &buffer, true), -1);
  const std::vector<std::string> messages = log.messages();
  EXPECT_THAT(messages, Contains("KEL_ReadFileA(),failed:" + missing));
  EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                          [](const std::string &m) { return m.find("failed:") != m.npos; }),
            1);
}

TEST_F(FilesTest, WideReadAndWriteUseUtf8Paths) {
  const std::string folder = dir_.path();
  // Copies each byte of the folder path into a char16_t, then adds a non-ASCII name to check that
  // the wide call writes under the UTF-8 name.
  const std::u16string widePath = std::u16string(folder.begin(), folder.end()) + u"/图书.xml";
  EXPECT_EQ(KEL_WriteFileW(widePath.c_str(), "<a/>", 4), 4);
  EXPECT_EQ(kel_test::readFile(folder + "/图书.xml"), "<a/>");

  char *raw = nullptr;
  ASSERT_EQ(KEL_ReadFileW(widePath.c_str(), &raw, true), 4);
  FileBuffer buffer(raw);
  EXPECT_STREQ(buffer.get(), "<a/>");

  EXPECT_EQ(KEL_ReadFileW(nullptr, &raw, true), 0);
  EXPECT_EQ(KEL_ReadFileW(u"", &raw, true), 0);
  // raw stays null after both refused reads.
  EXPECT_EQ(raw, nullptr);
  // Wide writes with a null or empty path give -1, while wide reads of the same paths give 0.
  EXPECT_EQ(KEL_WriteFileW(nullptr, "x", 1), -1);
  EXPECT_EQ(KEL_WriteFileW(u"", "x", 1), -1);
}

TEST_F(FilesTest, WriteFileReportsEachOutcome) {
  ASSERT_TRUE(kel_test::writeFile(dir_.file("old"), "old content that is longer"));
  struct Case {
    const char *name;
    std::string path;
    const char *data;
    unsigned int size;
    int expected;
    std::string content; // afterwards, for a written file
  };
  // Success returns the size written; an empty path gives -1 and an unopenable target gives -2;
  // null data with size 5 still reports 5 and leaves the file empty.
  const Case cases[] = {
      {"new file", dir_.file("new"), "abc", 3, 3, "abc"},
      {"truncated", dir_.file("old"), "new", 3, 3, "new"},
      {"size zero", dir_.file("zero"), "abc", 0, 0, ""},
      {"null data", dir_.file("nulldata"), nullptr, 5, 5, ""},
      {"empty path", "", "abc", 3, -1, ""},
      {"missing folder", dir_.file("no/such/file"), "abc", 3, -2, ""},
      {"folder in the way", dir_.path(), "abc", 3, -2, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KEL_WriteFileA(c.path.c_str(), c.data, c.size), c.expected);
    // Only the successful writes are read back.
    if (c.expected >= 0) {
      EXPECT_EQ(kel_test::readFile(c.path), c.content);
    }
  }
  EXPECT_EQ(KEL_WriteFileA(nullptr, "abc", 3), -1);
  // New files get owner read and write only, 0600.
  EXPECT_EQ(modeOf(dir_.file("new")), 0600u);
}

TEST_F(FilesTest, WriteFileLogsItsWork) {
  kel_test::ScopedLog log(dir_.file("app.log"));
  const std::string narrow = dir_.file("a.bin");
  KEL_WriteFileA(narrow.c_str(), "abc", 3);
  const std::u16string wide = u"/no/such/folder/w.bin";
  EXPECT_EQ(KEL_WriteFileW(wide.c_str(), "abcd", 4), -2);
  const std::vector<std::string> messages = log.messages();
  EXPECT_THAT(messages, Contains("KEL_WriteFile(),size:3,name:" + narrow));
  // The wide write logs an indented "<-" entry line and a "->" timing line, a different form from
  // the narrow write's line.
  EXPECT_THAT(messages, Contains("  KEL_WriteFile <- size:4,name:/no/such/folder/w.bin"));
  EXPECT_THAT(messages, Contains(testing::StartsWith("  KEL_WriteFile -> ticks:")));
}

TEST_F(FilesTest, RightsCheckNeedsReadWriteAccessAndAFirstByte) {
  ASSERT_TRUE(kel_test::writeFile(dir_.file("data"), "x"));
  ASSERT_TRUE(kel_test::writeFile(dir_.file("empty"), ""));
  struct Case {
    const char *name;
    const char *path;
    bool rights;
    int64_t size;
  };
  const std::string data = dir_.file("data"), empty = dir_.file("empty"),
                    missing = dir_.file("missing");
  // A true rights check needs a readable, writable file of at least one byte; the size is 0 for
  // every failing case and for the empty file.
  const Case cases[] = {
      {"readable file", data.c_str(), true, 1},
      {"empty file", empty.c_str(), false, 0},
      {"missing file", missing.c_str(), false, 0},
      {"folder", dir_.path().c_str(), false, 0},
      {"empty path", "", false, 0},
      {"null path", nullptr, false, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(check_file_rights(c.path), c.rights);
    EXPECT_EQ(KEL_GetFileSize(c.path), c.size);
  }
  // 70000 needs more than 16 bits, so a narrowed size would not match.
  ASSERT_TRUE(kel_test::writeFile(dir_.file("big"), std::string(70000, 'z')));
  EXPECT_EQ(KEL_GetFileSize(dir_.file("big").c_str()), 70000);
}

TEST_F(FilesTest, ForceCreateDirMakesEveryMissingFolder) {
  kel_test::ScopedLog log(dir_.file("app.log"));
  // The trailing slash ends the last part, so "a" and then "b\c" are made under the temporary
  // folder.
  const std::string target = dir_.path() + "/a/b\\c/";
  EXPECT_TRUE(KEL_ForceCreateDir(target.c_str()));
  EXPECT_TRUE(isFolder(dir_.path() + "/a"));
  EXPECT_TRUE(isFolder(dir_.path() + "/a/b\\c")); // "\" is a separator only by name here
  // Created folders get owner-only 0700.
  EXPECT_EQ(modeOf(dir_.path() + "/a"), 0700u);
  // Each folder made is logged as "force create:" followed by its path.
  EXPECT_THAT(log.messages(), Contains("force create:" + dir_.path() + "/a"));
  // Everything exists now: found, nothing made, still true.
  EXPECT_TRUE(KEL_ForceCreateDir((dir_.path() + "/a").c_str()));
}

TEST_F(FilesTest, ForceCreateDirStopsAtAFileInTheWay) {
  kel_test::ScopedLog log(dir_.file("app.log"));
  ASSERT_TRUE(kel_test::writeFile(dir_.file("a"), "file"));
  const std::string blocked = dir_.file("a") + "/b";
  // The file "a" blocks making a/b, so the call fails and logs that path as an error.
  EXPECT_FALSE(KEL_ForceCreateDir((blocked + "/").c_str()));
  const std::vector<kel_test::LogLine> lines = kel_test::readLogLines(log.path());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().level, 'E');
  EXPECT_EQ(lines.back().message, "force create:" + blocked);
}

TEST_F(FilesTest, ForceCreateDirRefusesPathsWithoutAFolder) {
  // Refused: null, empty, the root alone and paths that are not absolute, including a
  // drive-relative form.
  const char *cases[] = {nullptr, "", "/", "relative/folder", "C:relative"};
  for (const char *path : cases) {
    SCOPED_TRACE(path ? path : "null");
    EXPECT_FALSE(KEL_ForceCreateDir(path));
  }
  // The relative case must not create anything in the working folder.
  EXPECT_FALSE(isFolder("relative"));
}

} // namespace
