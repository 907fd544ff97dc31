// The shared texts that look their record up in a real library database:
// member names, card type names and units, folder names.
#include "desk_test_main.h"

#include "library_access.h"
#include "text_helpers.h"

#include <kel_common/platform/settings_store.h>
#include <kel_db/ref.h>
#include <orlix_db/members.h>

#include <QObject>

using namespace desk;

class TextLookupsTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  // Points the library at a database file in the temporary folder, creates the file, adds one
  // member, then builds the desk-wide tables, so every case below reads this one database.
  void initTestCase() {
    const auto key = kel::platform::SettingsKey::create("Software\\talvane\\orlix");
    QVERIFY(key->writeString("DBFileName",
                             std::string_view(m_folder.filePath("orlix.dat").toStdString())));
    library::orlix_open_db();
    QVERIFY(library::bookDB_check_and_create_db(QString(), QString(), 1) >= 1);

    // Only Data1 and the last Data4 byte are set; this GUID becomes the stored member's person id,
    // which memberNameText looks up below.
    m_member.Data1 = 0x12345678;
    m_member.Data4[7] = 0x9A;
    const kel::db::Ref<tmemberstable_interface> members(create_com_memberstable_obj());
    tmember_record record;
    record.personid = m_member;
    record.membername = "小明%1";
    record.cardid = "0001";
    record.cardtype = 1;
    QVERIFY(members->append(&record, 0) >= 1);
    // The desk-wide tables are made after the rows, as at start-up.
    QVERIFY(library::init_db());
  }
  // Undoes initTestCase in reverse order: the desk-wide tables first, then the program objects,
  // and the connection last.
  void cleanupTestCase() {
    library::deinit_db();
    library::releaseProgramObjects();
    library::orlix_close_db();
  }

  // A stored member's name comes back as written, its %1 untouched; a GUID with no member row
  // comes back as its fields in braced upper-case hex.
  void memberNameText() {
    QCOMPARE(desk::memberNameText(GUID{}), QString());
    QCOMPARE(desk::memberNameText(m_member), QStringLiteral("小明%1"));
    GUID stranger{};
    stranger.Data1 = 0x0AF99E7F;
    stranger.Data2 = 0x04B6;
    stranger.Data3 = 0x4A80;
    const unsigned char tail[8] = {0xB6, 0xFE, 0x18, 0xFC, 0x67, 0x6A, 0x6D, 0x26};
    std::copy(std::begin(tail), std::end(tail), stranger.Data4);
    QCOMPARE(desk::memberNameText(stranger),
             QStringLiteral("{0AF99E7F-04B6-4A80-B6FE-18FC676A6D26}"));
  }

  // Card type 1 is the type given to the member in initTestCase; 999 names no type, and both its
  // name and its unit text come back empty.
  void cardTypeTexts() {
    QVERIFY(!desk::cardTypeNameText(1).isEmpty());
    QVERIFY(!desk::cardTypeUnitText(std::int64_t(1)).isEmpty());
    QCOMPARE(desk::cardTypeNameText(999), QString());
    QCOMPARE(desk::cardTypeUnitText(std::int64_t(999)), QString());
  }

  // Folder 1 yields "Root"; ids 5 and 0 yield texts that carry the id, and 0 gets its own wording.
  void folderNameText() {
    QCOMPARE(desk::folderNameText(std::int64_t(1)), QStringLiteral("Root"));
    QCOMPARE(desk::folderNameText(std::int64_t(5)), QStringLiteral("未分类(ID:5)"));
    QCOMPARE(desk::folderNameText(std::int64_t(0)), QStringLiteral("根分类(ID:0)"));
  }

private:
  QTemporaryDir m_folder;
  GUID m_member{};
};

DESK_TEST_MAIN(TextLookupsTest)
#include "text_lookups_test.moc"
