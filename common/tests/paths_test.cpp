/*
 * Checks the path-splitting helpers by table: each case feeds one path to a helper and compares
 * what it writes into caller buffers sized by the KEL_*_BUFFER constants. The rows pin the rules
 * the helpers share: only the last dot starts an extension, parts too long for a buffer are cut
 * instead of overrunning it, null or empty input has a fixed result per helper, and the narrow and
 * char16_t forms agree on ASCII input.
 */
#include "kel_common/files_paths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(PathsTest, FileNamesSplitIntoDriveFolderNameAndExtension) {
  struct Case {
    const char *path;
    const char *drive, *folder, *name, *ext;
  };
  // A dot inside the folder ("a.b") gives no extension, only the last dot counts ("f.tar" plus
  // ".gz"), and a drive with a colon is split off even with no separator after it ("C:f.txt").
  const Case cases[] = {
      {"C:\\a\\b\\f.txt", "C:", "\\a\\b\\", "f", ".txt"},
      {"C:\\a.b\\f", "C:", "\\a.b\\", "f", ""},
      {"C:\\a\\f.tar.gz", "C:", "\\a\\", "f.tar", ".gz"},
      {"/home/u/report.xml", "", "/home/u/", "report", ".xml"},
      {"mixed\\sep/name.ext", "", "mixed\\sep/", "name", ".ext"},
      {"f.txt", "", "", "f", ".txt"},
      {"C:f.txt", "C:", "", "f", ".txt"},
      {"C:\\a\\", "C:", "\\a\\", "", ""},
      {"noext", "", "", "noext", ""},
      {"", "", "", "", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    char drive[KEL_DRIVE_BUFFER], folder[KEL_FOLDER_BUFFER], name[KEL_NAME_BUFFER],
        ext[KEL_EXT_BUFFER];
    ExtractFileNames(c.path, drive, folder, name, ext);
    EXPECT_STREQ(drive, c.drive);
    EXPECT_STREQ(folder, c.folder);
    EXPECT_STREQ(name, c.name);
    EXPECT_STREQ(ext, c.ext);
    // ExtractFileFirstName must give exactly the name field of the same split, extension excluded.
    char firstName[KEL_NAME_BUFFER];
    ExtractFileFirstName(c.path, firstName);
    EXPECT_STREQ(firstName, c.name);
  }
}

TEST(PathsTest, FileNamesSkipNullOutputsAndCutLongParts) {
  char name[KEL_NAME_BUFFER];
  ExtractFileNames("C:\\x\\y.z", nullptr, nullptr, name, nullptr);
  EXPECT_STREQ(name, "y");
  ExtractFileNames(nullptr, nullptr, nullptr, name, nullptr);
  EXPECT_STREQ(name, "");

  // Each part is 400 characters, more than its buffer holds, so the expectations show the cuts:
  // the folder keeps the first 255 characters of the path, the name 259 'n's, the extension its
  // dot plus 254 'e's.
  const std::string longPath =
      "/" + std::string(400, 'd') + "/" + std::string(400, 'n') + "." + std::string(400, 'e');
  char drive[KEL_DRIVE_BUFFER], folder[KEL_FOLDER_BUFFER], ext[KEL_EXT_BUFFER];
  ExtractFileNames(longPath.c_str(), drive, folder, name, ext);
  EXPECT_EQ(std::string(folder), longPath.substr(0, 255));
  EXPECT_EQ(std::string(name), std::string(259, 'n'));
  EXPECT_EQ(std::string(ext), "." + std::string(254, 'e'));
  char dir[KEL_PATH_BUFFER];
  ExtractFileDir(longPath.c_str(), dir);
  EXPECT_EQ(std::string(dir), longPath.substr(0, 255));
}

TEST(PathsTest, FileDirIsDriveAndFolder) {
  struct Case {
    const char *path;
    const char *expected;
  };
  const Case cases[] = {
      {"C:\\a\\b\\f.txt", "C:\\a\\b\\"},
      {"f.txt", ""},
      {"C:f.txt", "C:"},
      {"C:\\a.b\\f", "C:\\a.b\\"},
      {"/var/log/x", "/var/log/"},
      {"", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    char out[KEL_PATH_BUFFER];
    ExtractFileDir(c.path, out);
    EXPECT_STREQ(out, c.expected);
    const std::string narrow(c.path);
    // Each ASCII byte widens to one char16_t, so the wide result is checked by widening the narrow
    // expectation the same way.
    const std::u16string wide(narrow.begin(), narrow.end());
    char16_t wideOut[KEL_PATH_BUFFER];
    ExtractFileDirW(wide.c_str(), wideOut);
    const std::string expected(c.expected);
    EXPECT_EQ(std::u16string(wideOut), std::u16string(expected.begin(), expected.end()));
  }
  // Seeded with text so the null case proves the output is cleared, not left alone.
  char out[KEL_PATH_BUFFER] = "stale";
  ExtractFileDir(nullptr, out);
  EXPECT_STREQ(out, "");
}

TEST(PathsTest, FileNamePointerFollowsTheLastSeparatorOrColon) {
  struct Case {
    const char *path;
    std::size_t offset;
  };
  // Offsets mark where the name starts: 5 is just past the backslash at index 4, "dir/" points at
  // its terminating null, and a separator at index 0 does not count, so "/root" gives the whole
  // string.
  const Case cases[] = {{"C:\\a\\f.txt", 5}, {"C:f.txt", 2}, {"a/b/c", 4}, {"/root", 0},
                        {"plain", 0},        {"", 0},        {"dir/", 4}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ExtractFileNamePtr(c.path), c.path + c.offset);
    EXPECT_EQ(ExtractFileNamePtrA(c.path), c.path + c.offset);
    const std::string narrow(c.path);
    const std::u16string wide(narrow.begin(), narrow.end());
    EXPECT_EQ(ExtractFileNamePtrW(wide.c_str()), wide.c_str() + c.offset);
  }
  EXPECT_EQ(ExtractFileNamePtr(nullptr), nullptr);
  EXPECT_EQ(ExtractFileNamePtrW(nullptr), nullptr);
}

TEST(PathsTest, ExtensionFollowsTheLastDotFromPositionOne) {
  struct Case {
    const char *path;
    int found;
    const char *ext;
  };
  // found is ExtractFileExt's return: the dot must come after index 0, so ".hidden" has none,
  // "trailing." has one with empty text, and the dot in "a.b" is taken even though a separator
  // follows it, giving "b\f".
  const Case cases[] = {{"book.jpg", 1, "jpg"}, {"a.tar.gz", 1, "gz"}, {".hidden", 0, ""},
                        {"noext", 0, ""},       {"trailing.", 1, ""},  {"C:\\a.b\\f", 1, "b\\f"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    char out[KEL_EXT_BUFFER] = "untouched";
    EXPECT_EQ(ExtractFileExt(c.path, out), c.found);
    EXPECT_STREQ(out, c.found ? c.ext : "untouched");
    // The pointer is non-null for every row, pointing at an empty string when there is no
    // extension; only null or empty input gives null.
    const char *pointer = ExtractFileExtPtr(c.path);
    ASSERT_NE(pointer, nullptr);
    EXPECT_STREQ(pointer, c.ext);
    EXPECT_EQ(ExtractFileExtPtrA(c.path), pointer);
  }
  char out[KEL_EXT_BUFFER] = "untouched";
  EXPECT_EQ(ExtractFileExt(nullptr, out), 0);
  EXPECT_EQ(ExtractFileExt("", out), 0);
  EXPECT_STREQ(out, "untouched");
  EXPECT_EQ(ExtractFileExtPtr(nullptr), nullptr);
  EXPECT_EQ(ExtractFileExtPtr(""), nullptr);

  const std::string longExt = "f." + std::string(600, 'e');
  EXPECT_EQ(ExtractFileExt(longExt.c_str(), out), 1);
  EXPECT_EQ(std::string(out), std::string(255, 'e'));
}

TEST(PathsTest, PathPartsAreNumberedFromOne) {
  struct Case {
    const char *path;
    int n;
    const char *part;
  };
  // Part 1 is the text before the first separator and each later part starts at a separator, so in
  // "/x/yy/z" part 1 is empty and part 3 is "/yy"; doubled separators give an empty part, numbers
  // below 1 give empty output, and the return value is the part's length.
  const Case cases[] = {
      {"C:\\a\\b\\", 1, "C:"},
      {"C:\\a\\b\\", 2, "\\a"},
      {"C:\\a\\b\\", 3, "\\b"},
      {"C:\\a\\b\\", 4, ""},
      {"C:\\a\\b", 4, ""},
      {"/x/yy/z", 3, "/yy"},
      {"/x/yy/z", 1, ""},
      {"name", 1, "name"},
      {"name", 2, ""},
      {"/x//y", 3, ""},
      {"/x", 0, ""},
      {"/x", -1, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.path) + " #" + std::to_string(c.n));
    char out[KEL_PATH_BUFFER] = "stale";
    EXPECT_EQ(extractfiledirex(c.path, out, c.n), static_cast<int>(std::strlen(c.part)));
    EXPECT_STREQ(out, c.part);
  }
  char out[KEL_PATH_BUFFER] = "stale";
  EXPECT_EQ(extractfiledirex(nullptr, out, 1), 0);
  EXPECT_STREQ(out, "");
}

TEST(PathsTest, RelativePathFromTheFolderOfBase) {
  struct Case {
    const char *base, *destination, *expected;
  };
  // The base's own file name is dropped, each unshared base folder adds one "..\", drives compare
  // without case ("C:\A\" against "c:\a\f" gives "f"), another drive returns the destination as
  // is, and the rest keeps its own separators.
  const Case cases[] = {
      {"C:\\a\\b\\", "C:\\a\\c\\f.txt", "..\\c\\f.txt"},
      {"C:\\a\\b\\x.txt", "C:\\a\\b\\f.txt", "f.txt"},
      {"C:\\a\\b\\", "D:\\f.txt", "D:\\f.txt"},
      {"C:\\a\\b\\", "C:\\a", "..\\"},
      {"C:\\A\\", "c:\\a\\f", "f"},
      {"C:\\a\\b\\c\\", "C:\\x\\y/z.txt", "..\\..\\..\\x\\y/z.txt"},
      {"/pkg/data.xml", "/pkg/attachs/1.jpg", "attachs/1.jpg"},
      {"/pkg/", "/pkg/", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.base) + " -> " + c.destination);
    char out[KEL_PATH_BUFFER];
    EXPECT_EQ(ExtractRelativePath(c.base, c.destination, out), out);
    EXPECT_STREQ(out, c.expected);
  }
}

TEST(PathsTest, RelativePathRefusesNullArgumentsAndResultsThatDoNotFit) {
  char out[KEL_PATH_BUFFER];
  EXPECT_EQ(ExtractRelativePath(nullptr, "C:\\a", out), nullptr);
  EXPECT_EQ(ExtractRelativePath("C:\\a", nullptr, out), nullptr);
  EXPECT_EQ(ExtractRelativePath("C:\\a", "C:\\b", nullptr), nullptr);
  // Another drive makes the result the whole 303-character destination, which does not fit, so
  // null comes back and the buffer is emptied.
  const std::string longDestination = "D:\\" + std::string(300, 'q');
  EXPECT_EQ(ExtractRelativePath("C:\\a\\", longDestination.c_str(), out), nullptr);
  EXPECT_STREQ(out, "");
}

} // namespace
