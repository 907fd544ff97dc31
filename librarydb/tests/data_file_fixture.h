// Fixture of the data file tests: the library database (a second file can be
// opened in its place), a library
// with every kind of record, a text dump of every table that names members,
// books and folders by GUID and name rather than by IID (so that two files
// filled in different orders compare equal), and callback blocks that record
// what the import asked.
#pragma once

#include "kel_common/files_confirm.h"
#include "kel_common/log.h"
#include "kel_db/folder_table.h"
#include "library_database_fixture.h"
#include "orlix_db/attachs_table.h"
#include "orlix_db/books_table.h"
#include "orlix_db/cardtypes.h"
#include "orlix_db/consumes.h"
#include "orlix_db/data_file.h"
#include "orlix_db/deposit.h"
#include "orlix_db/history.h"
#include "orlix_db/members.h"
#include "orlix_db/oplog.h"
#include "orlix_db/productsettings.h"
#include "orlix_db/producttypes.h"
#include "orlix_db/shared_connection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace data_file_test {

// Fills every byte with rest and then overwrites the first byte with first, so guidOf(0x41) prints
// in hex as 41 followed by thirty 1 digits, and guidOf(0x31, 0xF0) gives the folder GUID
// 31F0F0…F0.
inline GUID guidOf(unsigned char first, unsigned char rest = 0x11) {
  GUID guid;
  std::memset(&guid, rest, sizeof guid);
  std::memcpy(&guid, &first, 1);
  return guid;
}

// What an import asked through its callback block.
struct tasked {
  // Text of each confirmation that is not an override question, in call order; a null text is kept
  // as an empty string.
  std::vector<std::u16string> errors;
  // Text of each override question; its mask sits at the same index in conflictMasks.
  std::vector<std::u16string> conflicts;
  std::vector<int> conflictMasks;
  std::vector<std::u16string> notices;
  // Counts every progress call; cancelAtProgress is compared with it after the increment.
  int progressCalls = 0;
  int errorAnswer = 1;      // refuse a faulty record
  int conflictAnswer = 0;   // keep the stored record
  int cancelAtProgress = 0; // 1-based progress call that cancels; 0 never
};

// Sorts each confirmation by kind: KEL_CONFIRM_KIND_OVERRIDE is recorded as a conflict and
// answered with conflictAnswer, and every other kind is recorded as an error and answered with
// errorAnswer.
inline int askedConfirm(intptr_t context, int kind, const char16_t *text, uint32_t *remember,
                        int mask, intptr_t, intptr_t) {
  auto *asked = reinterpret_cast<tasked *>(context);
  // When a remember pointer is given, it is set to 0, so no answer is marked to be remembered.
  if (remember != nullptr) *remember = 0;
  if (kind == KEL_CONFIRM_KIND_OVERRIDE) {
    asked->conflicts.emplace_back(text != nullptr ? text : u"");
    asked->conflictMasks.push_back(mask);
    return asked->conflictAnswer;
  }
  asked->errors.emplace_back(text != nullptr ? text : u"");
  return asked->errorAnswer;
}

// Returns 1, which cancels, from the call whose count reaches cancelAtProgress and from every
// later call. With cancelAtProgress 3, the first two calls return 0 and the third returns 1.
inline int askedProgress(intptr_t context, const char16_t *, const char16_t *, int, int, int) {
  auto *asked = reinterpret_cast<tasked *>(context);
  ++asked->progressCalls;
  return asked->cancelAtProgress != 0 && asked->progressCalls >= asked->cancelAtProgress ? 1 : 0;
}

// Keeps each notice's text, ignores its kind and always returns 0.
inline int askedNotice(intptr_t context, int, const char16_t *text) {
  reinterpret_cast<tasked *>(context)->notices.emplace_back(text != nullptr ? text : u"");
  return 0;
}

// The block carries the address of asked as its context, so asked must outlive every import that
// is given this block.
inline KEL_ImportCallbacks callbacksOf(tasked &asked) {
  return {reinterpret_cast<intptr_t>(&asked), askedConfirm, askedProgress, askedNotice};
}

// Encodes each UTF-16 unit on its own as one to three UTF-8 bytes. For example, u'A' gives 41,
// U+00E9 gives C3 A9, and U+4E2D gives E4 B8 AD.
inline std::string utf8(const std::u16string &text) {
  std::string out;
  for (char16_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

class DataFileFixture : public orlix_test::LibraryDatabaseFixture {
protected:
  // Every test begins on source.dat; a test that imports opens its second file afterwards with
  // openLibrary.
  void SetUp() override { openLibrary("source.dat"); }

  // The tables as text, without IIDs that depend on the order of filling.
  std::map<std::string, std::vector<std::string>> dump(bool withLogs = true) {
    // Each table name maps to its rows in a fixed order. Passing false for withLogs drops logtb,
    // for comparisons after an import that adds log entries of its own.
    std::map<std::string, std::vector<std::string>> tables;
    tables["cardtypes"] = rows("SELECT * FROM cardtypes ORDER BY IID");
    tables["producttypes"] = rows("SELECT * FROM producttypes ORDER BY IID");
    tables["productsettings"] = rows("SELECT producttypeid,cardtype,quantity,duration FROM "
                                     "productsettings ORDER BY 1,2");
    // Finds each folder's direct parent in the nested-set tree: p encloses f (smaller leftv,
    // larger rightv), and NOT EXISTS rules out any q that also encloses f with a larger leftv than
    // p, that is, one nearer to f. For 一班-甲, both the outermost folder and 一班 enclose it, but 一班
    // has the larger leftv, so the row names 一班.
    tables["memberfolders"] = rows(
        "SELECT f.fname,ifnull(p.fname,''),f.data,f.appid,hex(f.GUID),ifnull(f.fcaption,'') FROM "
        "memberfoldertable f LEFT JOIN memberfoldertable p ON p.leftv<f.leftv AND "
        "p.rightv>f.rightv AND NOT EXISTS(SELECT 1 FROM memberfoldertable q WHERE "
        "q.leftv<f.leftv AND q.rightv>f.rightv AND q.leftv>p.leftv) ORDER BY 1,2");
    // Applies the same direct-parent rule to book folders, so a tag such as 获奖 shows with its
    // enclosing folder's name.
    tables["bookfolders"] = rows(
        "SELECT f.fname,ifnull(p.fname,''),f.data,f.appid,hex(f.GUID),ifnull(f.fcaption,'') FROM "
        "ffolder f LEFT JOIN ffolder p ON p.leftv<f.leftv AND p.rightv>f.rightv AND NOT "
        "EXISTS(SELECT 1 FROM ffolder q WHERE q.leftv<f.leftv AND q.rightv>f.rightv AND "
        "q.leftv>p.leftv) ORDER BY 1,2");
    // The folder is joined only when its leftv is above 1, so a member with folderid 0 and one in
    // folder 1 both show an empty folder name, and 王小明 and 李雨桐 dump alike.
    tables["members"] =
        rows("SELECT hex(m.personid),m.membername,m.telnumber,m.membertype,m.cardid,m.cardtype,"
             "m.memberstatus,m.borrowbooks,m.regdatetime,m.cardendtime,m.cardRemainTimes,m.deposit,"
             "m.description,ifnull(f.fname,'') FROM members m LEFT JOIN memberfoldertable f ON "
             "f.IID=m.folderid AND f.leftv>1 ORDER BY 1");
    // Consumptions name their member by personid hex rather than memberid, so rows from files with
    // different IIDs compare equal. Ordering by time and then type keeps the order independent of
    // insertion.
    tables["consumes"] =
        rows("SELECT hex(m.personid),c.cardid,c.consumetype,c.account,c.discount,c.consumetime,"
             "c.productquantity,c.producstarttime,c.productendtime,c.cardRemainTimes,c.description "
             "FROM consumes c JOIN members m ON m.IID=c.memberid ORDER BY 1,6,3");
    tables["deposit"] = rows("SELECT hex(m.personid),d.cardid,d.producttypeid,d.totalquantity,"
                             "d.instorage,d.expiredtime FROM deposit d JOIN members m ON "
                             "m.IID=d.memberid ORDER BY 1,6,3");
    tables["books"] = rows(
        "SELECT hex(b.bookguid),b.ISBN,b.libiid,b.shelfno,b.positionid,b.bookstatus,"
        "b.brrowedtimes,b.bookname,b.authors,b.translators,b.publisher,b.edition,"
        "b.publisheddate,b.printdate,b.booksize,b.lang,b.paper,b.pack,b.impression,b.pages,"
        "b.wordnumber,b.price,hex(b.borrower),hex(b.owner),hex(b.icon),b.description,"
        "ifnull(f.fname,'') FROM books b LEFT JOIN ffolder f ON f.IID=b.folderid AND f.leftv>1 "
        "ORDER BY 1");
    tables["his"] = rows("SELECT hex(b.bookguid),h.cardid,hex(h.borrower),h.action,h.status,"
                         "h.eventtime,h.rtime,h.due,h.payment,h.description FROM his h JOIN books "
                         "b ON b.IID=h.bookid ORDER BY 1,6");
    // Members are joined only when fdatatype is 2 and books only when it is 1, so ifnull yields
    // the personid or the book GUID of whichever owner kind matched.
    tables["attachs"] =
        rows("SELECT ifnull(hex(m.personid),hex(b.bookguid)),a.fdatatype,a.attachname,hex(a.data) "
             "FROM attachs a LEFT JOIN members m ON a.fdatatype=2 AND m.IID=a.assigniid LEFT JOIN "
             "books b ON a.fdatatype=1 AND b.IID=a.assigniid ORDER BY 1,3");
    // Each tag relation is shown as the tag name and the book GUID, with no IIDs.
    tables["tags"] = rows("SELECT f.fname,hex(b.bookguid) FROM ftagRelation r JOIN ffolder f ON "
                          "f.IID=r.tagid JOIN books b ON b.IID=r.objectid ORDER BY 1,2");
    if (withLogs)
      tables["logtb"] =
          rows("SELECT logtype,ifnull(username,''),logtime,description FROM logtb ORDER BY IID");
    return tables;
  }

  // Appends a folder under parent (0 for the top level, as the callers use it) with GUID
  // guidOf(guidByte, 0xF0). A failed append fails the test but still returns iid, which stays -1
  // unless appendByIID sets it.
  int64_t addFolder(const char *table, const std::string &name, int64_t parent, int64_t data,
                    unsigned char guidByte) {
    tfoldertable folders(db(), table);
    tfoldertable_record record;
    record.fname = name;
    record.data = data;
    record.guid = guidOf(guidByte, 0xF0);
    int64_t iid = -1;
    EXPECT_GT(folders.appendByIID(&record, parent, &iid), 0) << name;
    return iid;
  }

  // A library with every kind of record: card and product types (one of
  // each under an IID of its own), settings, member folders with members
  // outside and inside them, consumptions of every kind, allowances,
  // attachments (one with a name that is no plain file name), book folders
  // with a tag, books with pictures, attachments, lendings and tags, and
  // log entries. Its lending state is whole: one book is lent, with its open
  // lending, to the member who counts it.
  void fillEveryKind() {
    // The assertion requires append to keep the given IID 7, which the product setting and every
    // member below refer to.
    tcardtypesTable cardtypes(db());
    tcardtype_record cardtype;
    cardtype.IID = 7;
    cardtype.consumeType = 1;
    cardtype.cycleUnitType = 2;
    cardtype.defaultNumber = 10;
    cardtype.defaultDuration = 3;
    cardtype.account = 305;
    cardtype.maxbookskeep = 4;
    cardtype.status = 2;
    // A double quote, an ampersand and angle brackets in the name, and a newline in the
    // description, exercise the export's escaping.
    cardtype.typeName = "次卡 \"十次\" & <更多>";
    cardtype.description = "按次数\n第二行";
    ASSERT_EQ(7, cardtypes.append(&cardtype, 1));

    tproducttypesTable producttypes(db());
    tproducttype_record product;
    // The IID 3 is referred to by the setting, the allowance and the consumption type
    // CONSUME_TYPE_PRODUCT | 3.
    product.IID = 3;
    product.price = 205;
    product.typeName = "绘本剧场";
    product.description = "周末";
    ASSERT_EQ(3, producttypes.append(&product, 1));

    tproductsettingsTable settings(db());
    tproductsetting_record setting;
    setting.cardtype = 7;
    setting.producttypeid = 3;
    setting.quantity = 10;
    setting.duration = 2;
    ASSERT_GT(settings.append(&setting, 1), 0);

    // 一班-甲 is nested in 一班, and 空班 stays empty, so the dump covers nesting as well as an empty
    // folder.
    const int64_t classOne = addFolder("memberfoldertable", "一班", 0, 0, 0x31);
    const int64_t classOneA = addFolder("memberfoldertable", "一班-甲", classOne, 0, 0x32);
    addFolder("memberfoldertable", "空班", 0, 0, 0x33);

    tmembersTable members(db());
    const auto member = [&](const char *name, const char *card, unsigned char guid,
                            int64_t folder) {
      tmember_record record;
      record.membername = name;
      record.cardid = card;
      record.personid = guidOf(guid);
      record.folderid = folder;
      record.cardtype = 7;
      record.telnumber = "138 0000 0000";
      record.membertype = 2;
      record.memberstatus = 1;
      record.borrowbooks = guid == 0x41 ? 1 : 0; // holds the lent book below
      // Each member's regdatetime differs by its GUID byte; for 0x42 it is 0x7E0A5C000042.
      record.regdatetime = 0x7E0A5C000000ull + guid;
      record.cardendtime = 0x7E1A5C000000ull;
      record.cardRemainTimes = 8;
      record.deposit = -105;
      record.description = "会员 ' 备注";
      const int64_t iid = members.append(&record, 1);
      EXPECT_GT(iid, 0) << name;
      return iid;
    };
    const int64_t outside = member("王小明", "C001", 0x41, 0);
    member("李雨桐", "C002", 0x42, 1); // the root folder: outside every folder too
    const int64_t inFolder = member("张子涵", "C003", 0x43, classOne);
    member("刘思远", "C004", 0x44, classOneA);

    tconsumesTable consumes(db());
    const auto consume = [&](int64_t memberIID, const char *card, int type, uint64_t time) {
      tconsume_record record;
      record.memberid = memberIID;
      record.cardid = card;
      record.consumetype = type;
      record.account = 300;
      record.discount = 5;
      record.productquantity = 1;
      record.consumetime = time;
      record.producstarttime = time + 1;
      record.productendtime = time + 2;
      record.cardRemainTimes = 7;
      record.description = "消费";
      ASSERT_GT(consumes.append(&record, 1), 0);
    };
    // Three consumptions for the outside member with distinct types and times, and one for the
    // member in 一班, so dump's order by time is fixed.
    consume(outside, "C001", CONSUME_TYPE_PRODUCT, 0x7E0B00000001ull); // product type 0
    consume(outside, "C001", CONSUME_TYPE_PRODUCT | 3, 0x7E0B00000002ull);
    consume(outside, "C001", CONSUME_TYPE_CHARGE, 0x7E0B00000003ull);
    consume(inFolder, "C003", 0, 0x7E0B00000004ull);

    tdepositTable deposits(db());
    tdeposit_record deposit;
    deposit.memberid = outside;
    deposit.cardid = "C001";
    deposit.producttypeid = 3;
    deposit.totalquantity = 10;
    deposit.instorage = 6;
    deposit.expiredtime = 0x7E1B00000000ull;
    ASSERT_GT(deposits.append(&deposit, 1), 0);

    tattachs_table attachs(db());
    const auto attach = [&](int64_t owner, int kind, const char *name, const std::string &bytes) {
      tattachs_record record;
      record.assigniid = owner;
      record.fdatatype = kind;
      record.attachname = name;
      record.data.assign(bytes.begin(), bytes.end());
      ASSERT_GT(attachs.append(&record, 1), 0);
    };
    attach(outside, ATTACH_OWNER_MEMBER, "photo.png", std::string("\x89PNG\0\1", 6));
    // A name with .. and slashes. The round-trip test checks that it lands under a flattened name
    // and that no 证件 folder appears beside the export.
    attach(outside, ATTACH_OWNER_MEMBER, "../证件/照片.jpg", "id card");

    const int64_t category = addFolder("ffolder", "科普", 0, 0, 0x51);
    const int64_t subCategory = addFolder("ffolder", "科普-动物", category, 0, 0x52);
    // Tag folders go under the tag root looked up by tag_folderGUID and carry data 1, while the
    // category folders carry data 0.
    const int64_t tagRoot = tfoldertable::getFolderID(db(), &tag_folderGUID);
    const int64_t tag = addFolder("ffolder", "获奖", tagRoot, 1, 0x53);

    tbooksTable books(db());
    const auto book = [&](const char *name, unsigned char guid, int64_t folder,
                          const std::string &icon) {
      tbook_record record;
      record.bookname = name;
      record.bookguid = guidOf(guid, 0x22);
      record.folderid = folder;
      // ISBN and libiid use the GUID byte in decimal: 0x61 gives 978750000097 and L97, and 0x64
      // gives 9787500000100.
      record.ISBN = "9787500000" + std::to_string(guid);
      record.libiid = "L" + std::to_string(guid);
      record.positionid = (int64_t{1} << 40) + guid; // needs 64 bits
      record.shelfno = 3;
      record.bookstatus = guid == 0x61 ? 0 : 1; // lent, with its open lending below
      record.brrowedtimes = 2;
      record.authors = "作者";
      record.translators = "译者";
      record.publisher = "出版社 & Co";
      record.edition = 1;
      record.publisheddate = 0x7E0000000000ull;
      record.printdate = 0x7E0100000000ull;
      record.booksize = 16;
      record.lang = 1;
      record.paper = 2;
      record.pack = 3;
      record.impression = 4;
      record.pages = 32;
      record.wordnumber = 5000;
      record.price = 1205;
      // Only the lent book gets a borrower, the member with GUID byte 0x41 who has borrowbooks 1.
      if (record.bookstatus == 0) record.borrower = guidOf(0x41);
      record.owner = guidOf(0x99, 0x33);
      record.icon.assign(icon.begin(), icon.end());
      record.description = "简介";
      const int64_t iid = books.append(&record, 1);
      EXPECT_GT(iid, 0) << name;
      return iid;
    };
    // Only the first and third books get a picture. The fourth is filed in folder 1, like 李雨桐
    // among the members.
    const int64_t first = book("好饿的毛毛虫", 0x61, 0, std::string("\xFF\xD8jpeg", 6));
    const int64_t second = book("猜猜我有多爱你", 0x62, subCategory, "");
    book("大卫不可以", 0x63, tag, std::string("\xFF\xD8", 2)); // filed in the tag itself
    book("根上的书", 0x64, 1, "");
    int64_t tagged[] = {first, second};
    // assignToTag must report both books as tagged; the third book is only filed in the tag
    // folder, not tagged.
    ASSERT_EQ(2, books.assignToTag(tagged, 2, tag));
    attach(first, ATTACH_OWNER_BOOK, "导读.pdf", "%PDF");

    thisTable history(db());
    const auto lending = [&](int64_t bookIID, int action, int status, int due, uint64_t time) {
      t_his_record record;
      record.bookid = bookIID;
      record.cardid = "C001";
      record.borrower = guidOf(0x41);
      record.action = action;
      record.status = status;
      record.eventtime = time;
      record.rtime = time + 0x100;
      record.due = due;
      record.payment = 15;
      record.description = "借阅";
      ASSERT_GT(history.append(&record, 1), 0);
    };
    // The first book's two lendings, on card C001 by member 0x41, have distinct eventtime values,
    // so dump's order by time is fixed.
    lending(first, 1, 1, 0, 0x7E0C00000001ull);
    lending(first, 0, 0, 14, 0x7E0C00000002ull);

    // logtb is emptied first, so the dump holds exactly these three entries.
    exec("DELETE FROM logtb");
    tlogTable logs(db());
    for (int i = 0; i < 3; ++i) {
      tlog_record record;
      record.logtype = i;
      // Only entry 1 gets a user name; the other two get an empty string.
      record.username = i == 1 ? "管理员" : "";
      record.logtime = 0x7E0D00000000ull + static_cast<uint64_t>(i);
      record.description = "日志 " + std::to_string(i);
      ASSERT_GT(logs.append(&record, 0), 0);
    }
  }
};

} // namespace data_file_test
