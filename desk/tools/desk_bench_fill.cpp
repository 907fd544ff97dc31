// Makes a library database file with many books and members for the desk's
// start-up benchmark and its screenshots:
//
//   desk_bench_fill <database file> <books> <members>
//
// Besides the default yearly card, a card counted by uses ("次卡", 10 uses
// of 30 yuan for three months, each use including a story hour) is held by
// every fifth member.
// The file is created with the default pass phrase (as a first start does);
// the rows go in through the library database's own table objects, in one
// transaction.
#include <kel_datetime/datetime.h>
#include <kel_db/connection.h>
#include <kel_db/db_exports.h>
#include <kel_db/ref.h>
#include <orlix_db/books_exports.h>
#include <orlix_db/cardtypes.h>
#include <orlix_db/database_setup.h>
#include <orlix_db/members.h>
#include <orlix_db/productsettings.h>
#include <orlix_db/shared_connection.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

GUID numberedGuid(std::uint32_t kind, std::uint32_t number) {
  GUID guid{};
  guid.Data1 = number + 1;
  guid.Data2 = std::uint16_t(kind);
  guid.Data4[0] = 0x80;
  return guid;
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <database file> <books> <members>\n", argv[0]);
    return 2;
  }
  const long books = std::strtol(argv[2], nullptr, 10);
  const long members = std::strtol(argv[3], nullptr, 10);
  CppSQLite3DB *db = orlix_open_db();
  if (bookDB_check_and_create_db(argv[1], "", 0) < 1) {
    std::fprintf(stderr, "cannot create %s\n", argv[1]);
    return 1;
  }
  kel::db::Ref<tbookstable_interface> bookTable(create_com_bookstable_obj());
  kel::db::Ref<tmemberstable_interface> memberTable(create_com_memberstable_obj());
  int failures = 0;
  beginTransaction_db(db);
  std::int64_t usesCard = 0;
  {
    const kel::db::Ref<tcardtypestable_interface> types(create_com_cardtypestable_obj());
    tcardtype_record uses;
    uses.typeName = "次卡";
    uses.consumeType = 1;
    uses.cycleUnitType = 1;
    uses.defaultNumber = 10;
    uses.defaultDuration = 3;
    uses.account = 300;
    uses.maxbookskeep = 3;
    usesCard = types->append(&uses, 1);
    const kel::db::Ref<tproductsettingstable_interface> settings(
        create_com_productsettingstable_obj());
    tproductsetting_record storyHour;
    storyHour.producttypeid = 1;
    storyHour.cardtype = usesCard;
    storyHour.quantity = 1;
    storyHour.duration = 3;
    failures += usesCard < 1 || settings->append(&storyHour, 0) < 1;
  }
  for (long index = 0; index < books; ++index) {
    tbook_record book;
    book.bookguid = numberedGuid(1, std::uint32_t(index));
    book.libiid = std::string("L").append(std::to_string(100000 + index));
    book.ISBN = "978" + std::to_string(7000000000L + index % 5000);
    book.bookname = "绘本 " + std::to_string(index);
    book.authors = "作者 " + std::to_string(index % 700);
    book.publisher = "少年儿童出版社";
    book.bookstatus = 1;
    book.booksize = 16;
    book.lang = 2052;
    book.price = 2500 + int(index % 3000);
    failures += bookTable->append(&book, 0) < 1;
  }
  for (long index = 0; index < members; ++index) {
    tmember_record member;
    member.personid = numberedGuid(2, std::uint32_t(index));
    member.membername = "会员 " + std::to_string(index);
    member.telnumber = "1380000" + std::to_string(1000 + index);
    member.cardid = std::to_string(20000 + index);
    member.cardtype = index % 5 == 1 ? usesCard : 1;
    member.cardRemainTimes = index % 5 == 1 ? int(index % 9) : 0;
    // Registered in 2025; every seventh card has run out, the others run to 2027.
    member.regdatetime =
        TDateTime(2025, 1 + int(index % 12), 1 + int(index % 28), 10, 0, 0).asUInt64();
    member.cardendtime =
        TDateTime(index % 7 == 3 ? 2025 : 2027, 1 + int(index % 12), 1, 0, 0, 0).asUInt64();
    failures += memberTable->append(&member, 0) < 1;
  }
  endTransaction_db(db);
  // The table objects go before the connection they were made on.
  bookTable.reset();
  memberTable.reset();
  orlix_close_db();
  if (failures) {
    std::fprintf(stderr, "%d rows could not be added\n", failures);
    return 1;
  }
  std::printf("%s: %ld books, %ld members\n", argv[1], books, members);
  return 0;
}
