// Fills a library file for the walk and the README's screenshot of the 今日
// page: a few members, books and lendings around today (the machine's date),
// some overdue, some due within days, some cards ending or just ended.
//   today_shot_fill <file>     (default pass phrase; the file is replaced)
// Lendings are written through book_borrow with their lending time in the past.
#include <kel_datetime/datetime.h>
#include <orlix_db/books_exports.h>
#include <orlix_db/circulation.h>
#include <orlix_db/database_setup.h>
#include <orlix_db/members.h>
#include <orlix_db/shared_connection.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::uint64_t daysFromToday(int days, int hour, int minute, int second) {
  TDateTime value;
  value.loadcurrentlocal();
  value.incDay(days);
  value.setTime(hour, minute, second);
  return value.asUInt64();
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: today_shot_fill <file>\n");
    return 2;
  }
  std::remove(argv[1]);
  orlix_open_db();
  if (bookDB_check_and_create_db(argv[1], "", 0) < 1) {
    std::fprintf(stderr, "cannot create %s\n", argv[1]);
    return 1;
  }
  const char *names[] = {"王小明", "李朵朵", "张乐乐", "陈果果",
                         "刘星星", "赵安安", "孙豆豆", "周甜甜"};
  const char *titles[] = {"好饿的毛毛虫", "猜猜我有多爱你", "大卫，不可以",   "小熊和最好的爸爸",
                          "我爸爸",       "逃家小兔",       "月亮，生日快乐", "母鸡萝丝去散步"};
  // Card end (days from today), and the lending's due (days from today; 99: none).
  const int cardEnds[] = {300, 200, 9, 0, -3, 400, 150, 12};
  const int dues[] = {-12, -3, -1, 0, 2, 3, 99, 99};
  int failures = 0;
  tmemberstable_interface *members = create_com_memberstable_obj();
  tbookstable_interface *books = create_com_bookstable_obj();
  for (int index = 0; index < 8; ++index) {
    tmember_record member;
    std::memset(&member.personid, 0x30 + index, sizeof member.personid);
    member.membername = names[index];
    member.telnumber = "1390000" + std::to_string(1200 + index);
    member.cardid = std::to_string(30001 + index);
    member.cardtype = 1;
    member.regdatetime = daysFromToday(-300, 10, 0, 0);
    member.cardendtime = daysFromToday(cardEnds[index], 23, 59, 59);
    failures += members->append(&member, 0) < 1;
    tbook_record book;
    book.bookname = titles[index];
    book.libiid = std::string("A").append(std::to_string(1001 + index));
    book.ISBN = "97875448" + std::to_string(10000 + index);
    std::memset(&book.bookguid, 0x60 + index, sizeof book.bookguid);
    book.bookstatus = BOOK_STATUS_IN_LIBRARY;
    book.booksize = 16;
    const std::int64_t bookIID = books->append(&book, 1);
    failures += bookIID < 1;
    if (dues[index] == 99) continue;
    failures +=
        book_borrow(&bookIID, 1, daysFromToday(dues[index], 23, 59, 59), &member.personid,
                    member.cardid.c_str(), "", daysFromToday(dues[index] - 30, 10, 0, 0)) != 1;
  }
  destroy_com_bookstable_obj(books);
  destroy_com_memberstable_obj(members);
  orlix_close_db();
  if (failures) std::fprintf(stderr, "%d rows could not be added\n", failures);
  std::printf("%s filled\n", argv[1]);
  return failures ? 1 : 0;
}
