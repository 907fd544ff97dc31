// Fixture of the engine tests: a library database with every kind of record
// (the data file fixture), the real library database component registered
// in the private settings store as the desk registers it, an engine, and
// helpers that build packages byte by byte and zip archives entry by entry,
// so that tests can hand the engine whatever a hostile file could hold.
#pragma once

#include "data_file_fixture.h"

#include "arcline/arcline.h"
#include "kel_common/platform/settings_store.h"
#include "kel_common/platform/special_folders.h"
#include "kel_common/strings_wide.h"
#include "kel_db/ref.h"
#include "orlix_db/settings.h"

#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace arcline_test {

using namespace data_file_test;

constexpr const char *kComponentsKey = "SOFTWARE\\talvane\\componets\\quorbel_br\\";

template <class T> using Held = kel::db::Ref<T>;

inline std::u16string wide(const std::string &text) {
  TWideString converted;
  converted.FromUTF8(text.c_str());
  return converted.GetBuffer();
}

inline std::string int32Bytes(int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  return {static_cast<char>(bits & 0xFF), static_cast<char>(bits >> 8 & 0xFF),
          static_cast<char>(bits >> 16 & 0xFF), static_cast<char>(bits >> 24 & 0xFF)};
}

inline std::string scrambled(std::string bytes) {
  for (char &c : bytes)
    c = static_cast<char>(static_cast<unsigned char>(c) ^ 0xC3);
  return bytes;
}

// A package of the given parts, each size field as given.
inline std::string packageOf(const std::string &manifest, const std::string &zip,
                             int32_t version = 0) {
  return "kelzip" + int32Bytes(version) + int32Bytes(static_cast<int32_t>(manifest.size())) +
         manifest + int32Bytes(static_cast<int32_t>(zip.size())) + scrambled(zip);
}

struct ZipEntry {
  std::string name;
  std::string content;
  uint32_t unixMode = 0100644; // a regular file
};

// A zip archive of the entries, made with libzip in folder.
inline std::string zipOf(const std::string &folder, const std::vector<ZipEntry> &entries) {
  const std::string path = folder + "/made.zip";
  std::filesystem::remove(path);
  int error = 0;
  zip_t *archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  EXPECT_NE(archive, nullptr);
  if (archive == nullptr) return {};
  for (const ZipEntry &entry : entries) {
    zip_source_t *source =
        zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
    const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
    EXPECT_GE(index, 0) << entry.name;
    if (index < 0) continue;
    zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                     entry.unixMode << 16);
  }
  EXPECT_EQ(zip_close(archive), 0);
  return kel_test::readFile(path);
}

class ArclineFixture : public DataFileFixture {
protected:
  void SetUp() override {
    DataFileFixture::SetUp();
    registerComponent(ORLIX_DB_LIBRARY);
    torlix_settings *settings = create_com_orlix_settings_obj();
    ASSERT_EQ(settings->setDBFileName(wide(file("source.dat")).c_str()), 1);
    ASSERT_EQ(settings->setDBPassword(u"secret"), 1);
    destroy_orlix_settings_obj(settings);
    engine_ = newEngine();
    ASSERT_NE(engine_, nullptr);
  }

  void TearDown() override {
    engine_.reset();
    kel::platform::SettingsStore().deleteKey(kComponentsKey);
    DataFileFixture::TearDown();
  }

  static void registerComponent(const std::string &dllpath) {
    const auto key = kel::platform::SettingsKey::create(std::string(kComponentsKey) + "orlix");
    ASSERT_TRUE(key);
    ASSERT_TRUE(key->writeString("dllpath", dllpath));
    ASSERT_TRUE(key->writeDword("appid", 5));
  }

  static Held<TIArcline> newEngine() { return Held<TIArcline>(create_com_arcline_object()); }

  // Backs up every component into the package at path.
  int backupTo(const std::string &path, const KEL_ExportCallbacks *callbacks = nullptr) {
    return engine_->backup(nullptr, 0, wide(path).c_str(), callbacks);
  }

  int restoreFrom(const std::string &path, tasked &asked, const int64_t *positions = nullptr,
                  int count = 0) {
    const KEL_ImportCallbacks callbacks = callbacksOf(asked);
    return engine_->restore(positions, count, wide(path).c_str(), &callbacks);
  }

  // The restore folders of the engine live here; every restore leaves it empty.
  static std::string restoreRoot() { return kel::platform::privateTempFolder() + "/tvane/restore"; }
  static bool restoreRootEmpty() {
    std::error_code error;
    return !std::filesystem::exists(restoreRoot()) ||
           std::filesystem::is_empty(restoreRoot(), error);
  }

  Held<TIArcline> engine_;
};

} // namespace arcline_test
