// An export over an earlier one: the old data file and its pictures stay as
// they were until the new export is complete, and then both are replaced.
#include "data_file_fixture.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>

using namespace data_file_test;

namespace {

const std::string kIcon = "bookicons/61222222222222222222222222222222.jpg";

// Every file below folder by its relative name, with its bytes.
std::map<std::string, std::string> filesBelow(const std::string &folder) {
  std::map<std::string, std::string> files;
  std::error_code error;
  for (const auto &entry : std::filesystem::recursive_directory_iterator(folder, error))
    if (entry.is_regular_file())
      files[std::filesystem::relative(entry.path(), folder).string()] =
          kel_test::readFile(entry.path().string());
  return files;
}

// The names in the folder of the data file.
std::vector<std::string> namesIn(const std::string &folder) {
  std::vector<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

int cancelAt(intptr_t context, const char16_t *, const char16_t *, int, int, int) {
  int &calls = *reinterpret_cast<int *>(context);
  return --calls == 0 ? 1 : 0;
}

class DataExportReplace : public DataFileFixture {
protected:
  void SetUp() override {
    DataFileFixture::SetUp();
    fillEveryKind();
    std::filesystem::create_directory(folder_);
    ASSERT_EQ(1, orlix_export_db_to_file(path_.c_str(), nullptr, nullptr)) << getLastErrorText();
    oldFile_ = kel_test::readFile(path_);
    oldPictures_ = filesBelow(path_ + ".datas");
    ASSERT_EQ(1u, oldPictures_.count(kIcon));
    // New pictures and a new name, so that a new export differs everywhere.
    exec("UPDATE books SET icon=X'FFD8FFFF', bookname='新名字' WHERE icon IS NOT NULL AND "
         "length(icon)>0");
    exec("UPDATE attachs SET data=X'00112233'");
  }

  std::string folder_ = file("exports");
  std::string path_ = folder_ + "/library.xml";
  std::string oldFile_;
  std::map<std::string, std::string> oldPictures_;
};

TEST_F(DataExportReplace, AFailedExportLeavesTheOldFileAndPicturesAsTheyWere) {
  // Stopped at every member and book in turn: pictures were written by then.
  for (int stopAt = 1; stopAt <= 8; ++stopAt) {
    SCOPED_TRACE(stopAt);
    int calls = stopAt;
    const KEL_ExportCallbacks callbacks{reinterpret_cast<intptr_t>(&calls), cancelAt, nullptr};
    EXPECT_EQ(-1, orlix_export_db_to_file(path_.c_str(), &callbacks, nullptr));
    EXPECT_EQ(oldFile_, kel_test::readFile(path_));
    EXPECT_EQ(oldPictures_, filesBelow(path_ + ".datas"));
    EXPECT_EQ((std::vector<std::string>{"library.xml", "library.xml.datas"}), namesIn(folder_))
        << "nothing is left beside them";
  }
}

TEST_F(DataExportReplace, ACompleteExportReplacesTheFileAndThePictures) {
  ASSERT_EQ(1, orlix_export_db_to_file(path_.c_str(), nullptr, nullptr)) << getLastErrorText();
  const std::string written = kel_test::readFile(path_);
  EXPECT_NE(std::string::npos, written.find("新名字"));
  const auto pictures = filesBelow(path_ + ".datas");
  EXPECT_EQ(std::string("\xFF\xD8\xFF\xFF", 4), pictures.at(kIcon));
  for (const auto &[name, bytes] : pictures)
    if (name.rfind("attachs/", 0) == 0) {
      EXPECT_EQ(std::string("\x00\x11\x22\x33", 4), bytes) << name;
    }
  EXPECT_EQ((std::vector<std::string>{"library.xml", "library.xml.datas"}), namesIn(folder_));
  struct stat info {};
  ASSERT_EQ(0, ::stat(path_.c_str(), &info));
  EXPECT_EQ(0600u, info.st_mode & 0777) << "members' data is readable by the user only";
}

} // namespace
