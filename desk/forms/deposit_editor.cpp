/*
 * Implements the deposit record editor along the same path as the consume editor. setrecord copies
 * the record and fills the boxes, and textChanged handlers keep one error id per box. confirm
 * builds an edited copy, checks it with checkdepositRecordValid and passes it to the save
 * function. The product, member and card are shown as labels and are never edited here.
 */
#include "deposit_editor.h"

#include "editor_checks.h"
#include "library_access.h"
#include "message_boxes.h"
#include "status_log.h"
#include "text_format.h"

#include <kel_db/ref.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace desk {
namespace {

// One error id for each checked box: the expiry date and the two counts.
enum : int { errorExpired, errorTotal, errorInstorage };

} // namespace

tfrmEditDeposit::tfrmEditDeposit(DeskContext &context, QWidget *parent)
    : RecordEditor(context, parent), m_product(new QLabel(this)), m_member(new QLabel(this)),
      m_card(new QLabel(this)), m_expired(new QLineEdit(this)), m_total(new QLineEdit(this)),
      m_instorage(new QLineEdit(this)), m_error(new QLabel(this)),
      m_ok(chainButton(QStringLiteral("OK"), "ok")),
      m_cancel(chainButton(QStringLiteral("Cancel"), "cancel")) {
  setWindowTitle(QStringLiteral("编辑会员活动记录"));
  setObjectName(QStringLiteral("frmEditDeposit"));
  setErrorLabel(m_error, false);
  auto *expiredRow = new QHBoxLayout;
  expiredRow->addWidget(m_expired);
  expiredRow->addWidget(new QLabel(QStringLiteral("(例子：20140312表示2014年3月12日过期)"), this));
  auto *form = new QFormLayout;
  form->addRow(QStringLiteral("产品类型:"), m_product);
  form->addRow(QStringLiteral("会员:"), m_member);
  form->addRow(QStringLiteral("会员卡号:"), m_card);
  form->addRow(QStringLiteral("过期时间"), expiredRow);
  form->addRow(QStringLiteral("总数"), m_total);
  form->addRow(QStringLiteral("剩余"), m_instorage);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(m_error, 1);
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);

  connect(m_expired, &QLineEdit::textChanged, this, [this](const QString &text) {
    // Text that does not read as a day sets "无效日期"; a good value clears only the date error.
    setError(errorExpired, dayEndFromDigits8(text) ? QString() : QStringLiteral("无效日期"));
  });
  const std::pair<QLineEdit *, std::pair<int, const char *>> counts[] = {
      {m_total, {errorTotal, "总数"}}, {m_instorage, {errorInstorage, "剩余"}}};
  for (const auto &[edit, error] : counts)
    connect(edit, &QLineEdit::textChanged, this, [this, error](const QString &text) {
      // Each count box shows its own label with "：无效数字" while its text does not read as a whole
      // number.
      setError(error.first, wholeNumberFromText(text)
                                ? QString()
                                : QString::fromUtf8(error.second) + QStringLiteral("：无效数字"));
    });
  connect(m_ok, &QPushButton::clicked, this, &tfrmEditDeposit::confirm);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void tfrmEditDeposit::setrecord(const tdeposit_record &record) {
  frecord = record;
  m_product->setText(QString::fromStdString(record.producttypeName));
  m_member->setText(QString::fromStdString(record.membername));
  m_card->setText(QString::fromStdString(record.cardid));
  m_expired->setText(digits8(record.expiredtime));
  m_total->setText(QString::number(record.totalquantity));
  m_instorage->setText(QString::number(record.instorage));
  // Filling the boxes runs their checks through textChanged. clearErrors then removes what they
  // set, so the record opens with no error shown.
  clearErrors();
  setError(errorExpired, {});
}

void tfrmEditDeposit::confirm() {
  if (!checkNoErrors()) return;
  tdeposit_record edited = frecord;
  // An emptied date leaves the record's expiry as it was.
  if (!m_expired->text().trimmed().isEmpty())
    edited.expiredtime = dayEndFromDigits8(m_expired->text()).value_or(0);
  // Each count takes whatever wholeNumberFromText reads. A text it cannot read becomes 0, and the
  // validity check below then judges that value.
  edited.totalquantity = wholeNumberFromText(m_total->text()).value_or(0);
  edited.instorage = wholeNumberFromText(m_instorage->text()).value_or(0);
  // A result of 0 or less from the library check refuses the record and returns before any save.
  if (checkdepositRecordValid(&edited) <= 0) {
    refuseInvalidRecord();
    return;
  }
  // frecord changes only after the save function stored the edited copy, so resultrecord never
  // returns values that were not saved.
  if (saveAndClose(m_save, edited)) frecord = edited;
}

} // namespace desk
