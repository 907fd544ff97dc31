// The library's component objects, driven as the backup engine drives them:
// the library is found through its settings-store entry, loaded by path, and
// asked for its objects through the exported factory.
#include "data_file_fixture.h"
#include "library_test_support.h"

#include "kel_common/platform/settings_store.h"
#include "kel_common/platform/shared_library.h"
#include "kel_db/ref.h"
#include "orlix_db/app_objects.h"
#include "orlix_db/contacts.h"
#include "orlix_db/settings.h"

#include <optional>

using namespace data_file_test;

namespace {

// Settings-store paths. Under the first, each backup component's entry names its library through
// "dllpath". The second is where runApp looks for installed applications.
constexpr const char *kBackupComponents = "SOFTWARE\\talvane\\componets\\quorbel_br\\";
constexpr const char *kApplications = "SOFTWARE\\talvane\\componets\\appobjects\\";

template <class T> using Held = kel::db::Ref<T>;

// Holds a reference to a factory-fresh object as the type asked for.
template <class T> Held<T> take(interface_classbase *object) {
  // dynamic_cast yields null when the object is null or not a T, so a wrong type shows up as an
  // empty Held.
  return Held<T>(dynamic_cast<T *>(object));
}

// Only the exact identifiers "brcomponet" and "app.interface.obj" give an object. Other case,
// another spelling, empty and null give none.
TEST(AppObjectsFactoryTest, AnswersOnlyItsTwoIdentifiersExactly) {
  const struct {
    const char16_t *identifier;
    bool answered;
  } cases[] = {{u"brcomponet", true},  {u"app.interface.obj", true},
               {u"BRCOMPONET", false}, {u"brcomponent", false},
               {u"", false},           {nullptr, false}};
  orlix_open_db();
  for (const auto &c : cases) {
    Held<interface_classbase> object =
        take<interface_classbase>(createInterfaceObject(c.identifier, 0));
    EXPECT_EQ(object != nullptr, c.answered)
        << (c.identifier != nullptr ? utf8(c.identifier) : std::string("null"));
  }
}

TEST(AppObjectsFactoryTest, ApplicationObjectNamesTheLibrary) {
  Held<TIOrlixObject> app = take<TIOrlixObject>(createInterfaceObject(u"app.interface.obj", 0));
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(std::u16string(app->getAppID()), u"orlix");
  EXPECT_EQ(std::u16string(app->getAppName()), u"Orlix图书管理");
  EXPECT_EQ(std::u16string(app->getDescription()), u"图书管理,支持会员借阅,沙龙,消费等功能");
}

TEST(AppObjectsFactoryTest, RunAppNeedsTheInstalledApplication) {
  Held<TIOrlixObject> app = take<TIOrlixObject>(createInterfaceObject(u"app.interface.obj", 0));
  ASSERT_NE(app, nullptr);
  // "orlix" not registered yet in this process's store.
  EXPECT_EQ(app->runApp(0), 0);
}

// SetUp registers the library under the backup-components path and points the library's settings
// at this test's source.dat with a password, so the component loaded later opens that file.
class BackupComponentTest : public DataFileFixture {
protected:
  // The component as the engine finds it: the entry the desk registers names
  // the library file, which is loaded by that path.
  Held<TIBackUpRestoreComponet> loadComponent() {
    // Each step returns null if the entry, its "dllpath" value, the load or the exported factory
    // is missing.
    const auto key = kel::platform::SettingsKey::open(std::string(kBackupComponents) + "orlix");
    if (!key) return nullptr;
    const std::optional<std::string> path = key->readStringUtf8("dllpath");
    if (!path) return nullptr;
    // Kept in library_ so the loaded library outlives this call and the component made from it.
    library_ = kel::platform::SharedLibrary(*path);
    if (!library_.loaded()) return nullptr;
    const auto create = library_.function<tcreateInterfaceObject_fun>("createInterfaceObject");
    if (create == nullptr) return nullptr;
    return take<TIBackUpRestoreComponet>(create(u"brcomponet", 0));
  }

  void SetUp() override {
    DataFileFixture::SetUp();
    orlix_test::registerApplication(kBackupComponents, "orlix", ORLIX_DB_LIBRARY, 5);
    // The component opens the library the settings name.
    torlix_settings *settings = create_com_orlix_settings_obj();
    TWideString file;
    file.FromUTF8(this->file("source.dat").c_str());
    ASSERT_EQ(settings->setDBFileName(file.GetBuffer()), 1);
    ASSERT_EQ(settings->setDBPassword(u"secret"), 1);
    // The settings object is released once the file name and password are written.
    destroy_orlix_settings_obj(settings);
  }

  kel::platform::SharedLibrary library_;
};

// Fills the data file with every kind of record, exports it to an XML file through the loaded
// component, then imports the same file back. The import must raise no conflicts, and the dump
// must match the one taken before.
TEST_F(BackupComponentTest, ExportsAndImportsThroughTheDataFile) {
  fillEveryKind();
  const auto before = dump();
  Held<TIBackUpRestoreComponet> component = loadComponent();
  ASSERT_NE(component, nullptr);
  EXPECT_EQ(std::u16string(component->getAppID()), u"orlix");
  EXPECT_EQ(std::u16string(component->getAppName()), u"Orlix");
  EXPECT_EQ(std::u16string(component->getDescription()), u"绘本馆图书管理系统");
  EXPECT_EQ(component->getImportSummary(), nullptr);

  const std::string target = file("数据.xml");
  TWideString widePath;
  widePath.FromUTF8(target.c_str());
  auto summary = std::make_unique<tdatasummary>();
  // Zeroed so count and items start empty before exportData fills them.
  std::memset(summary.get(), 0, sizeof(tdatasummary));
  ASSERT_EQ(component->exportData(widePath.GetBuffer(), nullptr, summary.get()), 1)
      << getLastErrorText();
  EXPECT_GT(summary->count, 0);
  std::vector<std::string> kinds;
  for (int i = 0; i < summary->count; ++i)
    kinds.emplace_back(summary->items[i].dataname);
  // The summary must list the book and member kinds by their names.
  EXPECT_NE(std::find(kinds.begin(), kinds.end(), "书本"), kinds.end());
  EXPECT_NE(std::find(kinds.begin(), kinds.end(), "会员"), kinds.end());

  tasked asked;
  const KEL_ImportCallbacks callbacks = callbacksOf(asked);
  EXPECT_EQ(component->importData(widePath.GetBuffer(), &callbacks), 1) << getLastErrorText();
  EXPECT_TRUE(asked.conflicts.empty());
  EXPECT_EQ(dump(), before);

  // A file that is not there fails with -1.
  EXPECT_EQ(component->importData(u"/nonexistent/数据.xml", &callbacks), -1);
}

TEST_F(BackupComponentTest, RunAppRefusesALibraryFileThatIsGone) {
  // Registers a library path that does not exist under the applications path, so the component's
  // runApp returns 0.
  orlix_test::registerApplication(kApplications, "orlix", file("gone/liborlix_db.so"), 5);
  Held<TIBackUpRestoreComponet> component = loadComponent();
  ASSERT_NE(component, nullptr);
  EXPECT_EQ(component->runApp(0), 0);
}

} // namespace
