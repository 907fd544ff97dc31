/*
 * Implements the consume record editor. setrecord copies the record into frecord and fills the
 * boxes. Each box's textChanged handler parses its text and sets or clears only its own error id,
 * so the error label reflects all boxes at once. confirm refuses while any error is set, builds an
 * edited copy from the boxes and runs the library's validity check. It then hands the copy to the
 * save function; frecord takes the edited values only when that save succeeded.
 */
#include "consume_editor.h"

#include "editor_checks.h"
#include "library_access.h"
#include "message_boxes.h"
#include "money_input.h"
#include "status_log.h"
#include "text_format.h"
#include "text_helpers.h"

#include <kel_db/ref.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace desk {
namespace {

// Error ids: one per box.
enum : int {
  errorConsumeTime,
  errorPayment,
  errorDiscount,
  errorStartTime,
  errorEndTime,
  errorQuantity,
  errorRemain
};

std::optional<int> moneyOf(const QString &text) {
  // A correction may also record a refund: the consumes table takes any sign.
  return moneyTenthsFromText(text, MoneyRounding::HalfToEven, MoneySign::AnySign);
}

} // namespace

Tfrmeditconsume::Tfrmeditconsume(DeskContext &context, QWidget *parent)
    : RecordEditor(context, parent), m_payment(new QLineEdit(this)),
      m_discount(new QLineEdit(this)), m_quantity(new QLineEdit(this)),
      m_remain(new QLineEdit(this)), m_consumeTime(new QLineEdit(this)),
      m_startTime(new QLineEdit(this)), m_endTime(new QLineEdit(this)), m_member(new QLabel(this)),
      m_card(new QLabel(this)), m_memo(new QPlainTextEdit(this)), m_error(new QLabel(this)),
      m_ok(chainButton(QStringLiteral("OK"), "ok")),
      m_cancel(chainButton(QStringLiteral("Cancel"), "cancel")) {
  setWindowTitle(QStringLiteral("编辑消费记录"));
  setObjectName(QStringLiteral("frmeditconsume"));
  setErrorLabel(m_error, false);
  m_error->setWordWrap(true);
  m_memo->setMaximumHeight(80);
  auto *who = new QHBoxLayout;
  who->addWidget(new QLabel(QStringLiteral("会员:"), this));
  who->addWidget(m_member);
  who->addSpacing(20);
  who->addWidget(new QLabel(QStringLiteral("会员卡号:"), this));
  who->addWidget(m_card, 1);
  auto *consumeRow = new QHBoxLayout;
  consumeRow->addWidget(m_consumeTime);
  consumeRow->addWidget(new QLabel(QStringLiteral("(例子：201403120803)"), this));
  auto *form = new QFormLayout;
  form->addRow(QStringLiteral("实付"), m_payment);
  form->addRow(QStringLiteral("折扣"), m_discount);
  form->addRow(QStringLiteral("产品数量"), m_quantity);
  form->addRow(QStringLiteral("当时卡剩余次数"), m_remain);
  form->addRow(QStringLiteral("消费时间"), consumeRow);
  form->addRow(QStringLiteral("产品开始时间"), m_startTime);
  form->addRow(QStringLiteral("产品结束时间"), m_endTime);
  form->addRow(QStringLiteral("备注"), m_memo);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(m_error, 1);
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(who);
  layout->addLayout(form);
  layout->addLayout(buttons);

  // Each entry pairs a box with its error id and its label. The label is UTF-8 source text, turned
  // into a QString with fromUtf8 when the message is built.
  const std::pair<QLineEdit *, std::pair<int, const char *>> times[] = {
      {m_consumeTime, {errorConsumeTime, "消费时间"}},
      {m_startTime, {errorStartTime, "产品开始时间"}},
      {m_endTime, {errorEndTime, "产品结束时间"}}};
  for (const auto &[edit, error] : times)
    connect(edit, &QLineEdit::textChanged, this, [this, error](const QString &text) {
      // The message joins the box's label with "：无效日期". A good value clears only this box's error
      // and leaves the others' errors as they are.
      setError(error.first, timeFromDigits14(text)
                                ? QString()
                                : QString::fromUtf8(error.second) + QStringLiteral("：无效日期"));
    });
  const std::pair<QLineEdit *, std::pair<int, const char *>> amounts[] = {
      {m_payment, {errorPayment, "实付"}}, {m_discount, {errorDiscount, "折扣"}}};
  for (const auto &[edit, error] : amounts)
    connect(edit, &QLineEdit::textChanged, this, [this, error](const QString &text) {
      setError(error.first, moneyOf(text) ? QString()
                                          : QString::fromUtf8(error.second) +
                                                QStringLiteral("：无效价格(参考:23.2)"));
    });
  const std::pair<QLineEdit *, std::pair<int, const char *>> counts[] = {
      {m_quantity, {errorQuantity, "产品数量"}}, {m_remain, {errorRemain, "当时卡剩余次数"}}};
  for (const auto &[edit, error] : counts)
    connect(edit, &QLineEdit::textChanged, this, [this, error](const QString &text) {
      // Both counts go through wholeNumberFromText. A text it cannot read sets "：无效数字" for that
      // box alone.
      setError(error.first, wholeNumberFromText(text)
                                ? QString()
                                : QString::fromUtf8(error.second) + QStringLiteral("：无效数字"));
    });
  connect(m_ok, &QPushButton::clicked, this, &Tfrmeditconsume::confirm);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrmeditconsume::setrecord(const tconsume_record &record) {
  frecord = record;
  m_consumeTime->setText(digits14(record.consumetime));
  m_startTime->setText(digits14(record.producstarttime));
  m_endTime->setText(digits14(record.productendtime));
  m_quantity->setText(QString::number(record.productquantity));
  m_remain->setText(QString::number(record.cardRemainTimes));
  m_payment->setText(moneyText(record.account));
  m_discount->setText(moneyText(record.discount));
  m_member->setText(QString::fromStdString(record.membername));
  m_card->setText(QString::fromStdString(record.cardid));
  m_memo->setPlainText(QString::fromStdString(record.description));
  // Setting the texts above runs the box checks through textChanged. clearErrors then removes
  // whatever they set, so the loaded record opens with no error shown.
  clearErrors();
  setError(errorConsumeTime, {});
}

void Tfrmeditconsume::confirm() {
  // OK stops here while any box's error is set, before anything is copied or saved.
  if (!checkNoErrors()) return;
  // Working on a copy keeps frecord, which resultrecord returns, unchanged when the validity check
  // or the save fails.
  tconsume_record edited = frecord;
  // Every box passed its check while typing: each reads. An emptied time box
  // leaves the record's time as it was.
  for (auto [edit, field] : {std::pair{m_consumeTime, &tconsume_record::consumetime},
                             std::pair{m_startTime, &tconsume_record::producstarttime},
                             std::pair{m_endTime, &tconsume_record::productendtime}})
    if (!edit->text().trimmed().isEmpty())
      edited.*field = timeFromDigits14(edit->text()).value_or(0);
  edited.productquantity = wholeNumberFromText(m_quantity->text()).value_or(0);
  edited.cardRemainTimes = wholeNumberFromText(m_remain->text()).value_or(0);
  edited.account = moneyOf(m_payment->text()).value_or(0);
  edited.discount = moneyOf(m_discount->text()).value_or(0);
  // The memo has no check. toStdString stores its text as UTF-8 bytes.
  edited.description = m_memo->toPlainText().toStdString();
  // The library check gives a positive value for a valid record. A value of 0 or less refuses the
  // record and returns before any save is attempted.
  if (checkconsumeRecordValid(&edited) <= 0) {
    refuseInvalidRecord();
    return;
  }
  // saveAndClose reports whether m_save stored the record. Only then does frecord take the edited
  // values, so resultrecord never shows an edit that was not stored.
  if (saveAndClose(m_save, edited)) frecord = edited;
}

} // namespace desk
