#include "member_editor.h"

#include "message_boxes.h"
#include "text_helpers.h"
#include <kel_db/ref.h>

#include <kel_datetime/datetime.h>
#include <orlix_db/cardtypes.h>

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTime>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace desk {
namespace {

const QString kTimeError =
    QStringLiteral("无效时间! 格式参考：2013年4月5日6点7分8秒为:20130405060708");

bool validDateTime(int year, int month, int day, int hour, int minute, int second) {
  return QDate(year, month, day).isValid() && QTime(hour, minute, second).isValid();
}

} // namespace

QString memberTimeDigits(std::uint64_t packed) {
  const TDateTime value(packed);
  if (packed == 0 || !validDateTime(int(value.year()), int(value.month()), int(value.day()),
                                    int(value.hour()), int(value.minute()), int(value.second())))
    return {};
  return QString::asprintf("%04u%02u%02u%02u%02u%02u", value.year(), value.month(), value.day(),
                           value.hour(), value.minute(), value.second());
}

std::optional<std::uint64_t> readMemberTime(const QString &digits) {
  if (digits.size() != 14) return std::nullopt;
  const int parts[6] = {digits.mid(0, 4).toInt(),  digits.mid(4, 2).toInt(),
                        digits.mid(6, 2).toInt(),  digits.mid(8, 2).toInt(),
                        digits.mid(10, 2).toInt(), digits.mid(12, 2).toInt()};
  if (!validDateTime(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]))
    return std::nullopt;
  return TDateTime(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]).asUInt64();
}

int depositTenths(const QString &text) {
  bool ok = false;
  const double yuan = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(yuan) || std::fabs(yuan) > 1e8) return 0;
  // 20.5 is 204.99999... in binary: round the tenths, never truncate them away.
  return int(std::trunc(yuan * 10.0 + (yuan >= 0 ? 1e-6 : -1e-6)));
}

Tfrmeditmember::Tfrmeditmember(DeskContext &context, QWidget *parent)
    : ChainDialog(context, false, parent), m_name(new QLineEdit(this)), m_tel(new QLineEdit(this)),
      m_card(new QLineEdit(this)), m_deposit(new QLineEdit(this)), m_cardType(new QComboBox(this)),
      m_regdate(new QLineEdit(this)), m_enddate(new QLineEdit(this)),
      m_memo(new QPlainTextEdit(this)), m_error(new QLabel(this)),
      m_ok(chainButton(QStringLiteral("确定"), "ok")),
      m_cancel(chainButton(QStringLiteral("取消"), "cancel")) {
  setWindowTitle(QStringLiteral("会员编辑"));
  setObjectName(QStringLiteral("frmeditmember"));
  m_name->setObjectName(QStringLiteral("nameEdit"));
  m_card->setObjectName(QStringLiteral("idedit"));
  m_card->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_card));
  m_card->setAttribute(Qt::WA_InputMethodEnabled, false);
  m_error->setStyleSheet(QStringLiteral("color: red"));
  m_error->hide();
  auto *depositRow = new QHBoxLayout;
  depositRow->addWidget(m_deposit);
  depositRow->addWidget(new QLabel(QStringLiteral("(例：20.5)"), this));
  auto *form = new QFormLayout;
  form->addRow(QStringLiteral("姓名"), m_name);
  form->addRow(QStringLiteral("电话"), m_tel);
  form->addRow(QStringLiteral("会员卡号"), m_card);
  form->addRow(QStringLiteral("押金(元)"), depositRow);
  form->addRow(QStringLiteral("卡类型"), m_cardType);
  form->addRow(QStringLiteral("注册时间"), m_regdate);
  form->addRow(QStringLiteral("到期时间"), m_enddate);
  form->addRow(QStringLiteral("备注"), m_memo);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(m_error, 1);
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);

  const auto changed = [this] {
    if (!m_updatectrl_tag) m_ok->setEnabled(true);
  };
  for (QLineEdit *edit : {m_name, m_tel, m_card, m_deposit, m_regdate, m_enddate})
    connect(edit, &QLineEdit::textChanged, this, changed);
  connect(m_memo, &QPlainTextEdit::textChanged, this, changed);
  connect(m_cardType, &QComboBox::currentIndexChanged, this, changed);
  for (QLineEdit *edit : {m_regdate, m_enddate})
    connect(edit, &QLineEdit::textChanged, this, [this] {
      checkDate(m_regdate->text());
      if (!m_errorstrings.contains(0)) checkDate(m_enddate->text());
    });
  connect(m_ok, &QPushButton::clicked, this, &Tfrmeditmember::confirm);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrmeditmember::fillCardTypes() {
  m_cardType->clear();
  kel::db::Ref<tcardtypestable_interface> types(create_com_cardtypestable_obj());
  if (!types) return;
  types->close();
  types->reset();
  types->setOrderBy(1);
  const int count = types->open();
  for (int index = 0; index < count; ++index)
    if (const auto *type = static_cast<const tcardtype_record *>(types->getRecordByIndex(index)))
      m_cardType->addItem(QString::fromStdString(type->typeName), QVariant::fromValue(type->IID));
  types->close();
}

void Tfrmeditmember::setrecord(const tmember_record &record) {
  frecord = record;
  m_photochanged = false;
  memodayschanged = false;
  m_contactssettings.clear();
  m_contactssettings.isMale = 1;
  fresult_folderguid = GUID{};
  m_errorstrings.clear();
  fillControls();
  m_ok->setEnabled(false);
}

void Tfrmeditmember::fillControls() {
  m_updatectrl_tag = true;
  fillCardTypes();
  m_name->setText(QString::fromStdString(frecord.membername));
  m_tel->setText(QString::fromStdString(frecord.telnumber));
  m_card->setText(QString::fromStdString(frecord.cardid));
  m_deposit->setText(frecord.deposit > 0 ? moneyText(frecord.deposit) : QString());
  m_cardType->setCurrentIndex(m_cardType->findData(QVariant::fromValue(frecord.cardtype)));
  m_regdate->setText(memberTimeDigits(frecord.regdatetime));
  m_enddate->setText(memberTimeDigits(frecord.cardendtime));
  m_memo->setPlainText(QString::fromStdString(frecord.description));
  m_error->hide();
  m_updatectrl_tag = false;
}

void Tfrmeditmember::checkDate(const QString &text) {
  const QString digits = text.trimmed();
  bool allDigits = true;
  for (QChar character : digits)
    allDigits = allDigits && character.isDigit() && character.unicode() < 128;
  // A 14-digit text must also be a calendar date ("20131340..." is not).
  const bool valid = digits.isEmpty() || (allDigits && readMemberTime(digits).has_value());
  setError(0, valid ? QString() : kTimeError);
}

void Tfrmeditmember::setError(int id, const QString &text) {
  if (text.isEmpty())
    m_errorstrings.remove(id);
  else
    m_errorstrings[id] = text;
  m_error->setText(m_errorstrings.isEmpty() ? QString() : m_errorstrings.last());
  m_error->setVisible(!m_errorstrings.isEmpty());
}

void Tfrmeditmember::confirm() {
  if (!m_errorstrings.isEmpty()) {
    showMessage(this, QStringLiteral("请根据提示修改后再重试!"));
    return;
  }
  tmember_record edited = frecord;
  edited.membername = m_name->text().toStdString();
  edited.cardid = m_card->text().trimmed().toStdString();
  edited.deposit = depositTenths(m_deposit->text());
  edited.telnumber = m_tel->text().toStdString();
  edited.description = m_memo->toPlainText().toStdString();
  for (auto [edit, field, message] :
       {std::tuple{m_regdate, &tmember_record::regdatetime, "注册日期无效!"},
        std::tuple{m_enddate, &tmember_record::cardendtime, "到期日期无效!"}}) {
    const QString digits = edit->text().trimmed();
    if (digits.isEmpty()) continue;
    const std::optional<std::uint64_t> time = readMemberTime(digits);
    if (!time) {
      showMessage(this, QString::fromUtf8(message));
      return;
    }
    edited.*field = *time;
  }
  if (m_cardType->currentIndex() < 0) {
    showMessage(this, QStringLiteral("数据输入错误 : 请选择卡类型"));
    return;
  }
  edited.cardtype = m_cardType->currentData().toLongLong();
  if (checkMemberRecordValid(&edited) <= 0) {
    showMessage(this, QStringLiteral("数据输入错误 : ") + QStringLiteral("请填写姓名"));
    return;
  }
  delete[] m_contactssettings.name;
  m_contactssettings.name = tcontacts_record::duplicateText(edited.membername.c_str());
  delete[] m_contactssettings.telnumbers;
  m_contactssettings.telnumbers = tcontacts_record::duplicateText(edited.telnumber.c_str());
  frecord = edited;
  accept();
}

} // namespace desk
