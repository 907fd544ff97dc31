/*
 * Fills the side panel's member summary. It shows a default picture, the name, the level and card
 * type with the deposit, the registration and card end dates with an expiry mark, the books the
 * member may still borrow, and a line of consumption counts. setmemberrecord sets the member and
 * updatectrls reads it, so callers set the record first and then call updatectrls. Without a
 * record, updatectrls leaves the labels unchanged. The counts come from member_account_statics,
 * and only when the database is open.
 */
#include "member_statics_frame.h"

#include "desk_context.h"
#include "library_access.h"
#include "member_rows.h"
#include "text_format.h"
#include "text_helpers.h"

#include <kel_datetime/datetime.h>
#include <orlix_db/account.h>
#include <orlix_db/deposit.h>
#include <orlix_db/members.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include <vector>

namespace desk {
namespace {

QString dashedDate(std::uint64_t packed) {
  // Only the date part is shown, padded with zeros: year 987, month 3, day 5 gives "0987-03-05".
  const TDateTime value(packed);
  return QStringLiteral("%1-%2-%3")
      .arg(value.year(), 4, 10, QLatin1Char('0'))
      .arg(value.month(), 2, 10, QLatin1Char('0'))
      .arg(value.day(), 2, 10, QLatin1Char('0'));
}

// Only types 0 and 1 have a name. Any other type gives an empty text, so the level line then
// starts with " - ".
QString levelText(int membertype) {
  if (membertype == 0) return QStringLiteral("普通会员");
  if (membertype == 1) return QStringLiteral("高级会员");
  return {};
}

} // namespace

TframeMemberStatics::TframeMemberStatics(DeskContext &context, QWidget *parent)
    : QWidget(parent), m_context(context), m_picture(new QLabel(this)), m_name(new QLabel(this)),
      m_level(new QLabel(this)), m_expired(new QLabel(QStringLiteral("已经过期!"), this)),
      m_dates(new QLabel(this)), m_booksRemain(new QLabel(this)), m_summary(new QLabel(this)) {
  setObjectName(QStringLiteral("frameMemberStatics"));
  m_picture->setFixedSize(96, 96);
  m_picture->setScaledContents(true);
  // The desk's default member picture; members' own pictures are not shown here.
  const QPixmap avatar(QStringLiteral(":/default_avatar"));
  // The picture stays empty when the resource does not load.
  if (!avatar.isNull()) m_picture->setPixmap(avatar);
  QFont bold = m_name->font();
  bold.setBold(true);
  bold.setPixelSize(18);
  m_name->setFont(bold);
  m_expired->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
  // The mark stays hidden until updatectrls finds the card expired.
  m_expired->hide();
  m_summary->setWordWrap(true);
  auto *dateRow = new QHBoxLayout;
  dateRow->addWidget(m_expired);
  dateRow->addWidget(m_dates, 1);
  auto *lines = new QVBoxLayout;
  lines->addWidget(m_name);
  lines->addWidget(m_level);
  lines->addLayout(dateRow);
  lines->addWidget(m_booksRemain);
  lines->addWidget(m_summary);
  lines->addStretch(1);
  auto *layout = new QHBoxLayout(this);
  layout->addWidget(m_picture, 0, Qt::AlignTop);
  layout->addLayout(lines, 1);
}

void TframeMemberStatics::updateBooksRemain(int count) {
  m_booksRemain->setText(formatText("还可借阅书籍：%d 本 ", count));
}

void TframeMemberStatics::updatectrls() {
  if (!m_memberrecord) return;
  const tmember_record &member = *m_memberrecord;
  m_name->setText(QString::fromStdString(member.membername));
  m_level->setText(QStringLiteral("%1 - %2").arg(levelText(member.membertype),
                                                 cardTypeNameText(member.cardtype)) +
                   QStringLiteral(" 押金:%1元").arg(moneyText(member.deposit)));
  m_dates->setText(QStringLiteral("注册日期：%1 - 卡到期：%2")
                       .arg(dashedDate(member.regdatetime), dashedDate(member.cardendtime)));
  m_expired->setVisible(cardExpired(member.cardendtime, m_context.now()));

  const int capacity = member_account_statics_consumelistsize();
  // A negative list size gives an empty buffer.
  std::vector<tproduct_consumeitem> items(std::size_t(capacity > 0 ? capacity : 0));
  int booksLeft = 0;
  // With the database closed nothing is queried and filled is 0, so the books left show as 0 and
  // no items are listed.
  const int filled = library::databaseOpen()
                         ? member_account_statics(&member, member.cardtype, member.cardid.c_str(),
                                                  &booksLeft, items.data(), capacity, 0)
                         : 0;
  // A negative result also shows 0 books left, and because the loop only runs up to filled, no
  // items are listed either.
  m_bookborrowremain = filled >= 0 ? booksLeft : 0;
  updateBooksRemain(m_bookborrowremain);

  QString summary;
  // Cards counted by uses list their remaining uses first, and the items follow directly. '|' only
  // separates items from each other, so two items give "A:3次|B:1次".
  if (library::cardCountedByUses(member.cardtype))
    summary = formatText("次卡剩余次数：%d ", member.cardRemainTimes);
  for (int index = 0; index < filled; ++index) {
    if (index > 0) summary += QLatin1Char('|');
    const tproduct_consumeitem &item = items[std::size_t(index)];
    summary += QStringLiteral("%1:%2次")
                   .arg(library::product_getname(int(item.producttypeid)).value_or(QString()))
                   .arg(item.instorage);
  }
  m_summary->setText(summary);
}

} // namespace desk
