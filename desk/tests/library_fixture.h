// A small real library for the desk's window tests: a fresh enciphered
// database file in a temporary folder with categories, tags, books (one with
// a cover picture), a member, card types, activity products and their
// settings, and helpers to lend books, to count rows and to read the
// operation log.
#pragma once

#include "app_settings.h"
#include "desk_context.h"
#include "library_access.h"

#include <kel_common/platform/settings_store.h>
#include <kel_datetime/datetime.h>
#include <kel_db/connection.h>
#include <kel_db/folder_table.h>
#include <kel_db/ref.h>
#include <orlix_db/books_exports.h>
#include <orlix_db/cardtypes.h>
#include <orlix_db/circulation.h>
#include <orlix_db/members.h>
#include <orlix_db/oplog.h>
#include <orlix_db/productsettings.h>
#include <orlix_db/producttypes.h>
#include <orlix_db/shared_connection.h>

#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <memory>
#include <string>

namespace desk_test {

constexpr std::uint64_t at(int year, int month, int day, int hour = 0, int minute = 0,
                           int second = 0) {
  return TDateTime(year, month, day, hour, minute, second).asUInt64();
}

// "Now" of the window tests: 2026-03-10 10:00:00.
constexpr std::uint64_t kNow = at(2026, 3, 10, 10, 0, 0);

inline GUID guidOf(unsigned char seed) {
  GUID guid{};
  std::memset(&guid, seed, sizeof guid);
  return guid;
}

// Registers the contacts component at modulePath in the settings store, as
// its installer would, so that the library loads it when it opens.
inline bool registerContactsModule(const char *modulePath) {
  const auto key =
      kel::platform::SettingsKey::create("SOFTWARE\\talvane\\componets\\appobjects\\contacts");
  return key && key->writeDword("appid", 12) && key->writeString("appname", "contacts app") &&
         key->writeString("version", "1.0") && key->writeString("dllpath", modulePath);
}

class LibraryFixture {
public:
  LibraryFixture() {
    desk::library::orlix_close_db();
    desk::library::orlix_open_db();
    const QString path = m_folder.filePath(QStringLiteral("library.dat"));
    m_ready = desk::library::bookDB_check_and_create_db(path, QStringLiteral("fixture"), 0) >= 1 &&
              desk::library::init_db();
    m_settings.ReadFromRegistry();
    m_context.now = [] { return kNow; };
    m_context.searchIntervalMs = 800;
    m_context.showInFileManager = [this](const QString &path) { m_shownFiles << path; };
  }
  ~LibraryFixture() {
    desk::library::deinit_db();
    desk::library::releaseProgramObjects();
    desk::library::orlix_close_db();
  }
  LibraryFixture(const LibraryFixture &) = delete;
  LibraryFixture &operator=(const LibraryFixture &) = delete;

  bool ready() const { return m_ready; }
  desk::DeskContext &context() { return m_context; }
  QString filePath(const QString &name) const { return m_folder.filePath(name); }
  const QStringList &shownFiles() const { return m_shownFiles; }

  static std::int64_t scalar(const char *sql) {
    std::int64_t value = -1;
    orlix_current_db()->execScalar64(sql, &value);
    return value;
  }

  // A folder under parentIID (1: the root) of the book-folder table.
  static std::int64_t addFolder(const char *name, std::int64_t parentIID, std::int64_t data = 0) {
    const kel::db::Ref<tfoldertable_interface> folders(create_com_bookfolder_table_obj());
    tfoldertable_record record;
    record.fname = name;
    record.data = data;
    static unsigned char seed = 1;
    record.guid = guidOf(seed++);
    std::int64_t iid = -1;
    folders->appendByIID(&record, parentIID, &iid);
    desk::library::refreshBookFolders();
    return iid;
  }
  // The top folder holding the tags.
  static std::int64_t tagRoot() {
    const kel::db::Ref<tfoldertable_interface> folders(create_com_bookfolder_table_obj());
    const tfoldertable_record *root = folders->readRecordByGUID(&tag_folderGUID);
    return root ? root->IID : -1;
  }

  // A book on the shelf in the folder, with a cover picture when asked.
  static std::int64_t addBook(const std::string &title, std::int64_t folderIID,
                              bool withCover = false, const std::string &description = {}) {
    tbook_record book;
    book.bookname = title;
    book.ISBN = "978-7-" + std::to_string(title.size());
    book.libiid = "L-" + title;
    book.bookstatus = BOOK_STATUS_IN_LIBRARY;
    book.booksize = 16;
    book.description = description;
    // Every copy has a GUID of its own (the column is unique).
    static std::uint64_t counter = 0;
    book.bookguid = guidOf(0xB0);
    ++counter;
    std::memcpy(&book.bookguid, &counter, sizeof counter);
    tattachs_record cover;
    cover.fdatatype = ATTACH_OWNER_BOOK;
    cover.attachname = "cover.png";
    cover.data = {1, 2, 3, 4};
    return books_add_record(folderIID, &book, 1, withCover ? &cover : nullptr, withCover ? 1 : 0);
  }

  // A member with a yearly card valid until 2027.
  static tmember_record addMember(unsigned char seed, const char *name) {
    tmember_record member;
    member.personid = guidOf(seed);
    member.membername = name;
    member.cardid = std::string("C").append(std::to_string(seed));
    member.cardtype = 1;
    member.cardendtime = at(2027, 1, 1);
    member.regdatetime = at(2025, 1, 1);
    const kel::db::Ref<tmemberstable_interface> members(create_com_memberstable_obj());
    member.IID = members->append(&member, 1);
    return member;
  }

  // A card type: counted by uses (consumeType 1) or running for periods of
  // cycleUnitType (0 years, 1 months, 2 days); price per unit in tenths.
  static std::int64_t addCardType(const char *name, int consumeType, int cycleUnitType,
                                  int defaultNumber, int defaultDuration, int account,
                                  int maxbookskeep = 5) {
    tcardtype_record type;
    type.typeName = name;
    type.consumeType = consumeType;
    type.cycleUnitType = cycleUnitType;
    type.defaultNumber = defaultNumber;
    type.defaultDuration = defaultDuration;
    type.account = account;
    type.maxbookskeep = maxbookskeep;
    const kel::db::Ref<tcardtypestable_interface> types(create_com_cardtypestable_obj());
    return types->append(&type, 1);
  }
  // An activity product with its price in tenths.
  static std::int64_t addProduct(const char *name, int price) {
    tproducttype_record product;
    product.typeName = name;
    product.price = price;
    const kel::db::Ref<tproducttypestable_interface> products(create_com_producttypestable_obj());
    return products->append(&product, 1);
  }
  // Uses of the product that one unit of the card type includes.
  static std::int64_t addSetting(std::int64_t product, std::int64_t cardtype, int quantity) {
    tproductsetting_record setting;
    setting.producttypeid = product;
    setting.cardtype = cardtype;
    setting.quantity = quantity;
    setting.duration = 1;
    const kel::db::Ref<tproductsettingstable_interface> settings(
        create_com_productsettingstable_obj());
    return settings->append(&setting, 1);
  }
  // The card types and activities of the account tests: a card counted by
  // uses (10 uses make a 3-month period, 30 yuan a use) and one running by
  // months (100 yuan a month); story hours for both, craft hours for the
  // month card. IIDs of 0 when a row could not be added.
  struct CardShop {
    std::int64_t usesCard = 0, monthCard = 0, story = 0, craft = 0;
  };
  static CardShop addCardShop() {
    CardShop shop;
    shop.usesCard = addCardType("次卡", 1, 1, 10, 3, 300);
    shop.monthCard = addCardType("月卡", 0, 1, 1, 1, 1000);
    shop.story = addProduct("故事会", 300);
    shop.craft = addProduct("手工课", 500);
    const bool settings = addSetting(shop.story, shop.usesCard, 1) > 0 &&
                          addSetting(shop.story, shop.monthCard, 8) > 0 &&
                          addSetting(shop.craft, shop.monthCard, 2) > 0;
    return settings ? shop : CardShop{};
  }
  // The member's card: type, end time and uses left (stored).
  static bool setCard(tmember_record &member, std::int64_t cardtype, std::uint64_t cardendtime,
                      int remainTimes = 0) {
    member.cardtype = cardtype;
    member.cardendtime = cardendtime;
    member.cardRemainTimes = remainTimes;
    const kel::db::Ref<tmemberstable_interface> members(create_com_memberstable_obj());
    return members->updateRecord(member.IID, &member, member.cardid.c_str()) == 1;
  }
  // The operation log's descriptions, oldest first.
  static QStringList logLines() {
    QStringList lines;
    const kel::db::Ref<tlogtable_interface> log(create_com_logtable_obj());
    log->close();
    log->reset();
    log->setOrderBy(1);
    const int count = log->open();
    for (int index = 0; index < count; ++index)
      if (const auto *entry = static_cast<const tlog_record *>(log->getRecordByIndex(index)))
        lines << QString::fromStdString(entry->description);
    log->close();
    return lines;
  }

  static int lend(std::int64_t bookIID, const tmember_record &member, std::uint64_t due) {
    return book_borrow(&bookIID, 1, due, &member.personid, member.cardid.c_str(), "fixture",
                       at(2026, 3, 1, 9, 0, 0));
  }

private:
  QTemporaryDir m_folder;
  desk::TAppSettings m_settings;
  desk::DeskContext m_context{m_settings};
  QStringList m_shownFiles;
  bool m_ready = false;
};

} // namespace desk_test
