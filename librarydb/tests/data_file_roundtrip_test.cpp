// Round trips of the data file: a library with every kind of record is
// exported and imported into an empty library (every table equal) and into
// a library that already holds it (nothing asked, nothing changed).
#include "data_file_fixture.h"

#include <sys/stat.h>

#include <sstream>
#include <utility>

using namespace data_file_test;

namespace {

class DataFileRoundTrip : public DataFileFixture {};

TEST_F(DataFileRoundTrip, EmptyLibraryReceivesEveryTableAndAgainChangesNothing) {
  fillEveryKind();
  const auto source = dump();
  const std::string path = file("library.xml");
  ASSERT_EQ(1, orlix_export_db_to_file(path.c_str(), nullptr, nullptr)) << getLastErrorText();

  openLibrary("target.dat");
  tasked asked;
  const KEL_ImportCallbacks callbacks = callbacksOf(asked);
  ASSERT_EQ(1, orlix_import_data_from_file(path.c_str(), &callbacks)) << getLastErrorText();
  EXPECT_TRUE(asked.conflicts.empty());
  EXPECT_TRUE(asked.errors.empty());
  auto target = dump(false);
  auto expected = source;
  expected.erase("logtb");
  EXPECT_EQ(expected, target);
  // The file's log entries are all there, after the entries of the new
  // books that the import noted.
  const auto logs = rows("SELECT logtype,ifnull(username,''),logtime,description FROM logtb");
  for (const std::string &entry : source.at("logtb"))
    EXPECT_NE(std::find(logs.begin(), logs.end(), entry), logs.end()) << entry;
  EXPECT_EQ(4,
            scalar("SELECT count(*) FROM logtb WHERE description LIKE '导入数据时候增添书籍：%'"));

  const auto afterFirst = dump();
  ASSERT_EQ(1, orlix_import_data_from_file(path.c_str(), &callbacks)) << getLastErrorText();
  EXPECT_TRUE(asked.conflicts.empty());
  EXPECT_EQ(afterFirst, dump());
}

// The lines of the data file's logs section, and the text before it.
std::pair<std::string, std::vector<std::string>> splitAtLogs(const std::string &xml) {
  const auto logs = xml.find("<logs>");
  std::pair<std::string, std::vector<std::string>> parts{xml.substr(0, logs), {}};
  std::istringstream lines(logs == std::string::npos ? "" : xml.substr(logs));
  for (std::string line; std::getline(lines, line);)
    parts.second.push_back(line);
  return parts;
}

TEST_F(DataFileRoundTrip, ExportOfTheImportedLibraryIsTheSameFile) {
  fillEveryKind();
  const std::string first = file("first.xml");
  ASSERT_EQ(1, orlix_export_db_to_file(first.c_str(), nullptr, nullptr)) << getLastErrorText();
  openLibrary("copy.dat");
  ASSERT_EQ(1, orlix_import_data_from_file(first.c_str(), nullptr)) << getLastErrorText();
  const std::string second = file("second.xml");
  ASSERT_EQ(1, orlix_export_db_to_file(second.c_str(), nullptr, nullptr)) << getLastErrorText();

  const auto [before, beforeLogs] = splitAtLogs(kel_test::readFile(first));
  const auto [after, afterLogs] = splitAtLogs(kel_test::readFile(second));
  EXPECT_EQ(before, after);
  // The copy's log holds the file's entries besides its own notes of the import.
  ASSERT_FALSE(beforeLogs.empty());
  for (const std::string &line : beforeLogs)
    EXPECT_NE(std::find(afterLogs.begin(), afterLogs.end(), line), afterLogs.end()) << line;
}

TEST_F(DataFileRoundTrip, ImportIntoTheExportedLibraryAsksNothingAndChangesNothing) {
  fillEveryKind();
  const auto before = dump();
  const std::string path = file("same.xml");
  ASSERT_EQ(1, orlix_export_db_to_file(path.c_str(), nullptr, nullptr)) << getLastErrorText();
  tasked asked;
  const KEL_ImportCallbacks callbacks = callbacksOf(asked);
  ASSERT_EQ(1, orlix_import_data_from_file(path.c_str(), &callbacks)) << getLastErrorText();
  EXPECT_TRUE(asked.conflicts.empty());
  EXPECT_TRUE(asked.errors.empty());
  EXPECT_EQ(before, dump());
  // Without a callback block as well.
  ASSERT_EQ(1, orlix_import_data_from_file(path.c_str(), nullptr)) << getLastErrorText();
  EXPECT_EQ(before, dump());
}

TEST_F(DataFileRoundTrip, CompanionFolderHoldsPicturesAndAttachmentsUnderSafeNames) {
  fillEveryKind();
  const std::string path = file("pictures.xml");
  ASSERT_EQ(1, orlix_export_db_to_file(path.c_str(), nullptr, nullptr)) << getLastErrorText();
  const std::string companion = path + ".datas";
  const std::string member = "41111111111111111111111111111111";
  const std::string book = "61222222222222222222222222222222";
  EXPECT_EQ(std::string("\x89PNG\0\1", 6),
            kel_test::readFile(companion + "/attachs/" + member + "-photo.png"));
  EXPECT_EQ("%PDF", kel_test::readFile(companion + "/attachs/" + book + "-导读.pdf"));
  EXPECT_EQ(std::string("\xFF\xD8jpeg", 6),
            kel_test::readFile(companion + "/bookicons/" + book + ".jpg"));
  // The name that is no plain file name is made one; the original stays in attachName.
  const std::string xml = kel_test::readFile(path);
  EXPECT_NE(
      xml.find("attachName=\"../证件/照片.jpg\" dataFileName=\"" + member + "-.._证件_照片.jpg\""),
      std::string::npos);
  struct stat info {};
  EXPECT_NE(0, ::stat((file("证件")).c_str(), &info));
}

TEST_F(DataFileRoundTrip, SummaryCountsEveryKindAndStopsAt1023Entries) {
  fillEveryKind();
  auto summary = std::make_unique<tdatasummary>();
  std::memset(summary.get(), 0, sizeof *summary);
  ASSERT_EQ(1, orlix_export_db_to_file(file("s.xml").c_str(), nullptr, summary.get()));
  std::map<std::string, int> counts;
  for (int i = 0; i < summary->count; ++i)
    counts[summary->items[i].dataname] = summary->items[i].recordcount;
  const std::map<std::string, int> expected = {{"卡类型", 2}, {"产品类型", 2}, {"产品配置", 2},
                                               {"会员", 4},   {"书本", 4},     {"日志", 3}};
  EXPECT_EQ(expected, counts);

  std::memset(summary.get(), 0, sizeof *summary);
  summary->count = 1023;
  ASSERT_EQ(1, orlix_export_db_to_file(file("s2.xml").c_str(), nullptr, summary.get()));
  EXPECT_EQ(1023, summary->count);
  EXPECT_EQ(0, summary->items[1023].dataname[0]);
}

} // namespace
