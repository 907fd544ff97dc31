#include "deposit_editor.h"

#include "editor_checks.h"
#include "input_errors.h"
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

enum : int { errorExpired, errorTotal, errorInstorage };

} // namespace

tfrmEditDeposit::tfrmEditDeposit(DeskContext &context, QWidget *parent)
    : ChainDialog(context, false, parent), m_product(new QLabel(this)), m_member(new QLabel(this)),
      m_card(new QLabel(this)), m_expired(new QLineEdit(this)), m_total(new QLineEdit(this)),
      m_instorage(new QLineEdit(this)), m_error(new QLabel(this)),
      m_ok(chainButton(QStringLiteral("OK"), "ok")),
      m_cancel(chainButton(QStringLiteral("Cancel"), "cancel")) {
  setWindowTitle(QStringLiteral("编辑会员活动记录"));
  setObjectName(QStringLiteral("frmEditDeposit"));
  m_error->setStyleSheet(QStringLiteral("color: red"));
  m_error->hide();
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
    setError(errorExpired, dayEndFromDigits8(text) ? QString() : QStringLiteral("无效日期"));
  });
  const std::pair<QLineEdit *, std::pair<int, const char *>> counts[] = {
      {m_total, {errorTotal, "总数"}}, {m_instorage, {errorInstorage, "剩余"}}};
  for (const auto &[edit, error] : counts)
    connect(edit, &QLineEdit::textChanged, this, [this, error](const QString &text) {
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
  m_errorstrings.clear();
  setError(errorExpired, {});
}

void tfrmEditDeposit::setError(int id, const QString &text) {
  setInputError(m_errorstrings, m_error, id, text);
}

void tfrmEditDeposit::confirm() {
  if (!m_errorstrings.isEmpty()) {
    showMessage(this, QStringLiteral("请根据提示修改后再重试!"));
    return;
  }
  tdeposit_record edited = frecord;
  // An emptied date leaves the record's expiry as it was.
  if (!m_expired->text().trimmed().isEmpty())
    edited.expiredtime = dayEndFromDigits8(m_expired->text()).value_or(0);
  edited.totalquantity = wholeNumberFromText(m_total->text()).value_or(0);
  edited.instorage = wholeNumberFromText(m_instorage->text()).value_or(0);
  if (checkdepositRecordValid(&edited) <= 0) {
    showMessage(this, QStringLiteral("数据输入错误 : ") + library::lastErrorText());
    return;
  }
  if (m_autosave) {
    kel::db::Ref<tdepositTable_interface> deposits(create_com_deposittable_obj());
    const int saved = deposits ? deposits->updateRecord(edited.IID, &edited) : -1;
    if (saved < 0) {
      app_status_log(formatText("修改会员活动产品记录(%s(%s) - %s)失败", edited.membername.c_str(),
                                edited.cardid.c_str(), edited.producttypeName.c_str()) +
                         QStringLiteral(" : ") + library::lastErrorText(),
                     true, 1);
      return;
    }
    app_status_log(formatText("修改会员活动产品记录(%s - %s)成功,总数:%d,剩余:%d,过期时间:%s",
                              edited.membername.c_str(), edited.producttypeName.c_str(),
                              edited.totalquantity, edited.instorage,
                              DESK_UTF8(digits8(edited.expiredtime))),
                   false, 0);
  }
  frecord = edited;
  accept();
}

} // namespace desk
