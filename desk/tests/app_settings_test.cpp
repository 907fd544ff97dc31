// TAppSettings on the settings store: defaults of a first run, what is written
// at exit, and values read back.
#include "desk_test_main.h"

#include "app_settings.h"

#include <kel_common/platform/settings_store.h>
#include <kel_common/platform/special_folders.h>

#include <QObject>

using desk::TAppSettings;
using kel::platform::SettingsKey;

// Each test starts from an empty orlix key, so ReadFromRegistry sees a first run unless the test
// itself writes values before reading.
class AppSettingsTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  // Deleting the whole key before every test keeps values written by one test from turning the
  // next test into a later run.
  void init() { kel::platform::SettingsStore().deleteKey("Software\\talvane\\orlix"); }

  void firstRunGivesEveryDefault() {
    TAppSettings settings;
    settings.ReadFromRegistry();
    // runonce is true here only because nothing is stored yet;
    // firstExitWritesEveryValueAndRunonceFalse shows it turning false once WriteToRegistry has
    // run.
    QVERIFY(settings.runonce);
    QCOMPARE(settings.m_scan_isbn, false);
    QCOMPARE(settings.m_viewmode, desk::mvmGrid);
    QCOMPARE(settings.m_interc1, 12910532u);
    QCOMPARE(settings.m_interc2, 14680040u);
    QCOMPARE(settings.m_focusedFolderColor, 11783167u);
    QCOMPARE(settings.m_NoInLibBookBackColor, 8454143u);
    QCOMPARE(settings.m_NoInLibBookForeColor, 8421504u);
    QCOMPARE(settings.m_memberexpiredBackColor, 8454143u);
    QCOMPARE(settings.m_memberexpiredForeColor, 8421504u);
    QCOMPARE(settings.m_firstrun, true);
    QCOMPARE(settings.AutoStartup, true);
    QCOMPARE(settings.auto_check_update, true);
    QCOMPARE(settings.lastsaverecordcount, 0);
    QCOMPARE(settings.returnbookdays, 30);
    QCOMPARE(settings.m_member_statics_panel_width, 300);
    QCOMPARE(settings.m_restorePanelW, 200);
    QCOMPARE(settings.m_memberlist_filter_cardendtime_Index, 0);
    // The default database file lies under the platform data folder, so this expectation depends
    // on the machine the test runs on.
    QCOMPARE(settings.DBFileName, QString::fromStdString(kel::platform::dataFolder()) +
                                      QStringLiteral("/talvane/orlix/orlix.dat"));
  }

  void firstExitWritesEveryValueAndRunonceFalse() {
    TAppSettings settings;
    settings.ReadFromRegistry();
    // Writing straight after a first read stores the defaults, with runonce and m_firstrun written
    // as 0 so that the next start is no longer a first run.
    settings.WriteToRegistry();

    const auto key = SettingsKey::open("SOFTWARE\\talvane\\orlix");
    QVERIFY(key.has_value());
    QCOMPARE(key->readDword("runonce"), std::optional<std::uint32_t>(0));
    QCOMPARE(key->readDword("m_firstrun"), std::optional<std::uint32_t>(0));
    QCOMPARE(key->readDword("returnbookdays"), std::optional<std::uint32_t>(30));
    // 0xC4FFC4 is 12910532, the same m_interc1 default that firstRunGivesEveryDefault reads back.
    QCOMPARE(key->readDword("m_interc1"), std::optional<std::uint32_t>(0xC4FFC4));
    QCOMPARE(key->readStringUtf8("DBFileName"),
             std::optional<std::string>(TAppSettings::defaultDatabaseFile().toStdString()));
    QCOMPARE(key->readStringUtf8("apppath"),
             std::optional<std::string>(kel::platform::programFolder() + "/"));
    // Only the presence of these values is checked; their contents are the defaults already
    // compared in firstRunGivesEveryDefault.
    for (const char *name :
         {"m_viewmode", "m_interc2", "m_focusedFolderColor", "m_NoInLibBookBackColor",
          "m_NoInLibBookForeColor", "m_memberexpiredBackColor", "m_memberexpiredForeColor",
          "AutoStartup", "auto_check_update", "lastsaverecordcount", "m_restorePanelW",
          "m_memberlist_filter_cardendtime_Index", "m_member_statics_panel_width", "m_scan_isbn"})
      QVERIFY2(key->hasValue(name), name);

    TAppSettings secondRun;
    secondRun.ReadFromRegistry();
    QVERIFY(!secondRun.runonce);
    QCOMPARE(secondRun.m_firstrun, false);
  }

  void laterRunDoesNotWriteRunonceAgain() {
    TAppSettings first;
    first.ReadFromRegistry();
    first.WriteToRegistry();
    const auto key = SettingsKey::open("Software\\talvane\\orlix");
    // Replacing runonce with 7 makes it differ from the 0 that WriteToRegistry stores, so the
    // final comparison shows whether the later write touched it.
    QVERIFY(key->deleteValue("runonce") && key->writeDword("runonce", 7));
    TAppSettings later;
    later.ReadFromRegistry();
    // A stored 0 in the previous test and a stored 7 here both read back as runonce false.
    QVERIFY(!later.runonce);
    later.WriteToRegistry();
    QCOMPARE(key->readDword("runonce"), std::optional<std::uint32_t>(7));
  }

  void changedValuesAreReadBack() {
    TAppSettings settings;
    settings.ReadFromRegistry();
    settings.m_scan_isbn = true;
    settings.m_viewmode = desk::mvmIcon;
    settings.m_interc2 = 0x123456;
    settings.returnbookdays = 14;
    settings.m_restorePanelW = 321;
    // A path with CJK characters checks that text makes the round trip through the store without
    // losing characters.
    settings.DBFileName = QStringLiteral("/srv/书库/orlix.dat");
    settings.WriteToRegistry();

    TAppSettings again;
    again.ReadFromRegistry();
    QCOMPARE(again.m_scan_isbn, true);
    QCOMPARE(again.m_viewmode, desk::mvmIcon);
    QCOMPARE(again.m_interc2, 0x123456u);
    QCOMPARE(again.returnbookdays, 14);
    QCOMPARE(again.m_restorePanelW, 321);
    QCOMPARE(again.DBFileName, QStringLiteral("/srv/书库/orlix.dat"));
  }

  void valuesOfAnotherTypeOrEmptyTextGiveTheDefault() {
    // Values are planted before the first read: a string where a number belongs, an empty path,
    // and a view mode number that ReadFromRegistry does not keep.
    const auto key = SettingsKey::create("Software\\talvane\\orlix");
    QVERIFY(key->writeString("returnbookdays", "fourteen"));
    QVERIFY(key->writeString("DBFileName", ""));
    QVERIFY(key->writeDword("m_viewmode", 9));
    TAppSettings settings;
    settings.ReadFromRegistry();
    // Each planted value falls back to its first-run default rather than being taken as read or
    // turned into zero.
    QCOMPARE(settings.returnbookdays, 30);
    QCOMPARE(settings.DBFileName, TAppSettings::defaultDatabaseFile());
    QCOMPARE(settings.m_viewmode, desk::mvmGrid);
  }
};

DESK_TEST_MAIN(AppSettingsTest)
#include "app_settings_test.moc"
