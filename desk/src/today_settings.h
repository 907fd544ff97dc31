// The settings of the librarian's day and of renewals, kept with the desk's
// other settings under "Software\talvane\orlix".
#pragma once

#include <QString>

#include <cstdint>

namespace desk {

class TRegistryEx;

// The place holders a reminder template may use; each is replaced by the
// row's value (an unknown one stays as written).
inline constexpr const char *kReminderPlaceholders =
    "{姓名} {卡号} {电话} {书名} {天数} {应还日期} {到期日期} {年龄} {生日}";

struct TodaySettings {
  std::int32_t dueSoonDays = 3;       // 即将到期: loans due within today and these days
  std::int32_t cardEndAheadDays = 14; // 会员卡即将到期: cards ending within these days
  std::int32_t maxRenewals = 2;       // renewals allowed per lending
  std::int32_t renewOverdueDays = 7;  // a lending overdue longer is not renewed
  QString overdueTemplate =
      QStringLiteral("{姓名}小朋友，你借的《{书名}》已超期{天数}天，请尽快来图书馆归还哦！");
  QString dueSoonTemplate =
      QStringLiteral("{姓名}小朋友，你借的《{书名}》将于{应还日期}到期，记得按时归还或来续借哦！");
  QString cardTemplate =
      QStringLiteral("{姓名}家长您好，会员卡{卡号}的有效期到{到期日期}，欢迎来馆续卡！");
  QString birthdayTemplate =
      QStringLiteral("{姓名}小朋友，{生日}是你的{年龄}岁生日，祝你生日快乐！");

  // Reads the values of the open key (defaults for missing ones).
  void read(TRegistryEx &registry);
  // Writes them into the open key; false when one was not stored.
  bool write(TRegistryEx &registry) const;
};

} // namespace desk
