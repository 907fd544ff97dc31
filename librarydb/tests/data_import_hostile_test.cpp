// Hostile and broken data files: each gives a clear result, never reads
// outside the companion folder, never hangs or crashes, and leaves the
// database exactly as it was when the import fails.
#include "data_file_fixture.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace data_file_test;

namespace {

// GUID texts used to find the member's photo attribute and the book's icon attribute in the
// exported text.
const std::string kMember = "41111111111111111111111111111111";
const std::string kBook = "61222222222222222222222222222222";

// One bad-file case: a replacement in the exported text, an optional prepare step, the expected
// result and, if it is not 0, the expected error code.
struct thostilecase {
  const char *name;
  std::string from; // text of the exported file replaced (empty: see prepare)
  std::string to;
  void (*prepare)(const std::string &path, std::string &xml); // may be null
  int result;
  int errorCode; // expected when not 0
};

// Builds 100000 nested folder openings followed by as many closings.
void nestFolders(const std::string &, std::string &xml) {
  std::string deep;
  for (int i = 0; i < 100000; ++i)
    deep += "<folder name=\"n\">";
  for (int i = 0; i < 100000; ++i)
    deep += "</folder>";
  // The +9 skips the nine characters of "<members>", so the nesting starts inside the members
  // block.
  xml.insert(xml.find("<members>") + 9, deep);
}

void nulAtEnd(const std::string &, std::string &xml) {
  xml += std::string("\0", 1);
}
void nulInside(const std::string &, std::string &xml) {
  // Offset 3 of "<books>" is its second 'o', so the NUL byte lands inside a tag name.
  xml[xml.find("<books>") + 3] = '\0';
}
void truncate(const std::string &, std::string &xml) {
  // Keeps the first half of the text, cutting it in the middle of open elements.
  xml.resize(xml.size() / 2);
}
void emptyFile(const std::string &, std::string &xml) {
  xml.clear();
}

// Places a named pipe among the attachments. Opening a pipe for reading blocks until a writer
// appears, so reading it as a file would hang.
void fifoInAttachs(const std::string &path, std::string &) {
  ASSERT_EQ(0, ::mkfifo((path + ".datas/attachs/fifo").c_str(), 0600));
}
void linkInAttachs(const std::string &path, std::string &) {
  // The secret file lies outside the companion folder and is reached only through the link inside
  // attachs.
  ASSERT_TRUE(kel_test::writeFile(path + ".secret", "outside"));
  ASSERT_EQ(0, ::symlink((path + ".secret").c_str(), (path + ".datas/attachs/link").c_str()));
}
void linkedSubFolder(const std::string &path, std::string &) {
  // Moves the whole attachs folder out and links it back, so every attachment path passes through
  // a symbolic link.
  ASSERT_EQ(0, ::rename((path + ".datas/attachs").c_str(), (path + ".elsewhere").c_str()));
  ASSERT_EQ(0, ::symlink((path + ".elsewhere").c_str(), (path + ".datas/attachs").c_str()));
}
void noCompanion(const std::string &path, std::string &) {
  // Renames the companion folder away, so the import finds no attachments at all.
  ASSERT_EQ(0, ::rename((path + ".datas").c_str(), (path + ".gone").c_str()));
}

class DataImportHostile : public DataFileFixture {};

TEST_F(DataImportHostile, EveryBadFileFailsCleanlyOrIsReadSafely) {
  fillEveryKind();
  const std::string source = file("source.xml");
  ASSERT_EQ(1, orlix_export_db_to_file(source.c_str(), nullptr, nullptr));
  const std::string exported = kel_test::readFile(source);
  const std::string photo = "dataFileName=\"" + kMember + "-photo.png\"";
  const std::string icon = "iconFileName=\"" + kBook + ".jpg\"";
  // A case with errorCode 0 only checks that the import fails. "unknown elements and attributes"
  // is the one case expected to succeed.
  const thostilecase cases[] = {
      {"traversal name", photo, "dataFileName=\"../../source.dat\"", nullptr, -1, 28},
      {"absolute name", photo, "dataFileName=\"/etc/passwd\"", nullptr, -1, 28},
      {"backslash name", photo, "dataFileName=\"..\\x\"", nullptr, -1, 28},
      {"dot name", photo, "dataFileName=\".\"", nullptr, -1, 28},
      {"empty name", photo, "dataFileName=\"\"", nullptr, -1, 28},
      {"device name", icon, "iconFileName=\"/dev/zero\"", nullptr, -1, 28},
      {"icon traversal", icon, "iconFileName=\"../attachs/" + kMember + "-photo.png\"", nullptr, -1,
       28},
      {"fifo", photo, "dataFileName=\"fifo\"", fifoInAttachs, -1, 28},
      {"link to outside", photo, "dataFileName=\"link\"", linkInAttachs, -1, 28},
      {"linked sub-folder", "", "", linkedSubFolder, -1, 28},
      {"missing companion folder", "", "", noCompanion, -1, 28},
      {"nested folders", "", "", nestFolders, -1, 0},
      {"NUL after the last element", "", "", nulAtEnd, -1, 0},
      {"NUL inside", "", "", nulInside, -1, 0},
      {"truncated", "", "", truncate, -1, 0},
      {"empty", "", "", emptyFile, -1, 0},
      {"overflowing integer", "cardRemainTimes=\"8\"", "cardRemainTimes=\"99999999999\"", nullptr,
       -1, 28},
      {"overflowing 64-bit", "positionid=\"1099511627873\"", "positionid=\"99999999999999999999\"",
       nullptr, -1, 28},
      {"overflowing time", "regdatetime=\"0x7e0a5c000041\"",
       "regdatetime=\"0x1000000000000000000\"", nullptr, -1, 28},
      {"short GUID", "guid=\"" + kMember + "\"", "guid=\"4111\"", nullptr, -1, 28},
      {"repeated attribute", "bookname=\"根上的书\"", "bookname=\"根上的书\" BOOKNAME=\"别的\"",
       nullptr, -1, KEL_ERROR_CREATE_TABLE},
      {"repeated attribute of a lending", "due=\"14\"", "due=\"14\" status=\"1\"", nullptr, -1,
       KEL_ERROR_CREATE_TABLE},
      {"unknown elements and attributes", "<books>",
       "<gadget a=\"1\"><b/></gadget><books zz=\"1\"><widget/>", nullptr, 1, 0},
  };
  // Each case gets a companion folder of its own.
  const auto pathOf = [&](int serial) { return file("hostile" + std::to_string(serial) + ".xml"); };
  // All exports run before any openLibrary, so each comes from the filled library. Each case thus
  // gets a companion folder its prepare step can alter without touching another case's.
  for (int serial = 1; serial <= static_cast<int>(std::size(cases)); ++serial)
    ASSERT_EQ(1, orlix_export_db_to_file(pathOf(serial).c_str(), nullptr, nullptr));
  int serial = 0;
  for (const thostilecase &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = pathOf(++serial);
    // Every case edits the same exported text and replaces only the first match of from. Only the
    // file name and companion folder differ between cases.
    std::string xml = exported;
    if (!c.from.empty()) {
      const auto at = xml.find(c.from);
      ASSERT_NE(std::string::npos, at);
      xml.replace(at, c.from.size(), c.to);
    }
    // prepare runs after the replacement and may rewrite the text, the companion folder, or both.
    if (c.prepare != nullptr) c.prepare(path, xml);
    ASSERT_TRUE(kel_test::writeFile(path, xml));
    // A library of its own per case, so a partial import in one case cannot show in the next.
    openLibrary("hostile" + std::to_string(serial) + ".dat");
    const auto before = dump();
    EXPECT_EQ(c.result, orlix_import_data_from_file(path.c_str(), nullptr));
    if (c.result < 0) {
      EXPECT_EQ(before, dump()) << "the database is exactly as it was";
      // Every failure must leave an error text, even when no particular code is checked.
      EXPECT_NE(nullptr, getLastErrorText());
      if (c.errorCode != 0) {
        EXPECT_EQ(c.errorCode, getLastErrorCode());
      }
    } else {
      // Only the unknown-elements case reaches this branch. The unknown parts are passed over and
      // the file's four books arrive.
      EXPECT_EQ(4, scalar("SELECT count(*) FROM books"));
    }
  }
}

TEST_F(DataImportHostile, CancelledProgressRollsBackEverything) {
  fillEveryKind();
  const std::string path = file("cancel.xml");
  ASSERT_EQ(1, orlix_export_db_to_file(path.c_str(), nullptr, nullptr));
  // Cancellation is requested at three different progress counts, so it lands at different stages
  // of the import.
  for (int stopAt : {1, 5, 12}) {
    SCOPED_TRACE(stopAt);
    openLibrary("cancel" + std::to_string(stopAt) + ".dat");
    const auto before = dump();
    tasked asked;
    asked.cancelAtProgress = stopAt;
    const KEL_ImportCallbacks callbacks = callbacksOf(asked);
    EXPECT_EQ(-1, orlix_import_data_from_file(path.c_str(), &callbacks));
    // Cancelling is reported with its own code, and the dump shows that nothing from before the
    // cancellation stays.
    EXPECT_EQ(KEL_ERROR_CANCELLED, getLastErrorCode());
    EXPECT_EQ(before, dump());
  }
}

// Returns the process's peak resident size; on Linux ru_maxrss is in kilobytes. Being a peak it
// never falls, so a later difference counts only new growth.
long peakMemoryKiB() {
  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// 48 MB of empty elements would take about 1.2 GB once parsed.
TEST_F(DataImportHostile, AFileTooLargeToParseIsRefusedBeforeParsing) {
  const std::string path = file("elements.xml");
  {
    // The text lives only inside this block, so its memory is freed before the import. The peak
    // read before the import already includes it.
    std::string xml = "<?xml version='1.0' encoding='utf-8' ?>\n<logs>";
    for (int i = 0; i < 12 * 1000 * 1000; ++i)
      xml += "<x/>";
    xml += "</logs>\n";
    ASSERT_TRUE(kel_test::writeFile(path, xml));
  }
  fillEveryKind();
  const auto before = dump();
  const long peakBefore = peakMemoryKiB();
  EXPECT_EQ(-1, orlix_import_data_from_file(path.c_str(), nullptr));
  // 300 × 1024 KiB allows 300 MiB of growth. Reading the raw text fits well within that, while
  // parsing it would not.
  EXPECT_LT(peakMemoryKiB() - peakBefore, 300L * 1024) << "the text was read, never parsed";
  EXPECT_EQ(KEL_ERROR_CREATE_PATH, getLastErrorCode());
  // rfind with position 0 returns 0 only when the error text begins with the phrase.
  EXPECT_EQ(0, std::string(getLastErrorText()).rfind("数据文件太大", 0)) << getLastErrorText();
  EXPECT_EQ(before, dump());
}

TEST_F(DataImportHostile, MissingFileFails) {
  EXPECT_EQ(-1, orlix_import_data_from_file(file("nothing.xml").c_str(), nullptr));
  EXPECT_EQ(KEL_ERROR_CREATE_PATH, getLastErrorCode());
  // A folder in place of the file must fail as well; no error code is checked for this call.
  EXPECT_EQ(-1, orlix_import_data_from_file(dir_.path().c_str(), nullptr)); // a folder
}

} // namespace
