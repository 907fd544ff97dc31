/*
 * Presents member records for the member list. A presenter copies and formats each tmember_record
 * and colours rows whose card has expired with the settings' expired colours; other rows get
 * alternating colours. Expiry is measured against the minute of the context's current time, which
 * is read anew on every colour request, so a row's colour can change while its record stays the
 * same. Dates that are not valid calendar dates are shown as a fixed marker text instead of their
 * raw fields.
 */
#include "member_rows.h"

#include "app_settings.h"
#include "desk_context.h"
#include "text_helpers.h"

#include <kel_datetime/datetime.h>
#include <orlix_db/members.h>

#include <QDate>
#include <QTime>

namespace desk {
namespace {

// Holds a reference to the DeskContext, which must outlive the presenter. Each cast assumes that
// the record handed in is a tmember_record.
class MemberPresenter : public RowPresenter {
public:
  explicit MemberPresenter(const DeskContext &context) : m_context(context) {}
  std::unique_ptr<trecordobject> copy(const trecordobject &record) const override {
    return std::make_unique<tmember_record>(static_cast<const tmember_record &>(record));
  }
  QString text(const trecordobject &record, int column) const override {
    return memberCellText(static_cast<const tmember_record &>(record), column);
  }
  QString hint(const trecordobject &record) const override {
    return QString::fromStdString(static_cast<const tmember_record &>(record).membername);
  }
  RowColors colors(const trecordobject &record, int row) const override {
    const auto &member = static_cast<const tmember_record &>(record);
    const TAppSettings &settings = m_context.settings;
    if (cardExpired(member.cardendtime, m_context.now()))
      return {settings.m_memberexpiredBackColor, settings.m_memberexpiredForeColor};
    return {row % 2 == 0 ? settings.m_interc1 : settings.m_interc2, 0};
  }

private:
  const DeskContext &m_context;
};

// The packed value is unpacked and each field is checked by QDate and QTime, so a stored 31
// February or a minute of 60 fails.
bool calendarDate(std::uint64_t packed) {
  const TDateTime value(packed);
  return QDate(int(value.year()), int(value.month()), int(value.day())).isValid() &&
         QTime(int(value.hour()), int(value.minute()), int(value.second())).isValid();
}

} // namespace

// The entry order must follow memberCellText's column numbers 0 to 8, because the model passes
// column indices straight through.
std::vector<ListColumn> memberColumns() {
  return {{QStringLiteral("序号"), 60, 1},     {QStringLiteral("姓名"), 100, 2},
          {QStringLiteral("等级"), 40, 5},     {QStringLiteral("卡编号"), 80, 7},
          {QStringLiteral("卡类型"), 60, 8},   {QStringLiteral("注册时间"), 80, 3},
          {QStringLiteral("到期时间"), 80, 4}, {QStringLiteral("电话"), 150, 1},
          {QStringLiteral("备注"), 200, 1}};
}

std::unique_ptr<RowPresenter> makeMemberPresenter(const DeskContext &context) {
  return std::make_unique<MemberPresenter>(context);
}

std::uint64_t nowToMinute(std::uint64_t now) {
  TDateTime value(now);
  value.setsecond(0);
  return value.asUInt64();
}

// Example: a card ending at 10:15:30, checked at 10:15:50, is compared with 10:15:00 and is not
// yet expired; it counts as expired once the clock reaches 10:16.
bool cardExpired(std::uint64_t cardendtime, std::uint64_t now) {
  return TDateTime(cardendtime) < TDateTime(nowToMinute(now));
}

QString memberDateText(std::uint64_t packed) {
  if (packed == 0) return {};
  if (!calendarDate(packed)) return QStringLiteral("时间无效");
  const TDateTime value(packed);
  return QStringLiteral("%1/%2/%3")
      .arg(value.year(), 4, 10, QLatin1Char('0'))
      .arg(value.month(), 2, 10, QLatin1Char('0'))
      .arg(value.day(), 2, 10, QLatin1Char('0'));
}

QString memberCellText(const tmember_record &member, int column) {
  switch (column) {
  case 0:
    return QString::number(member.IID);
  case 1:
    return QString::fromStdString(member.membername);
  case 2:
    return member.membertype != 0 ? QStringLiteral("高级") : QStringLiteral("普通");
  case 3:
    return QString::fromStdString(member.cardid);
  case 4:
    return cardTypeNameText(member.cardtype);
  case 5:
    return memberDateText(member.regdatetime);
  case 6:
    return memberDateText(member.cardendtime);
  case 7:
    return QString::fromStdString(member.telnumber);
  case 8:
    return QString::fromStdString(member.description);
  default:
    return {};
  }
}

} // namespace desk
