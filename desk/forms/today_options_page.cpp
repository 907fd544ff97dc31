/*
 * Builds the "今日" settings page from a TodaySettings: four spin boxes for day counts and renewal
 * limits, and four text boxes for reminder templates. The constructor fills the widgets from the
 * settings it is given, and apply writes the widget values back into a TodaySettings. The widgets
 * alone change no settings until apply is called.
 */
#include "today_options_page.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace desk {
namespace {

// The range is set before the value, so a stored value outside it is clamped. Example: a
// dueSoonDays of 90 shows as 60.
QSpinBox *daysBox(int value, int minimum, int maximum, QWidget *parent) {
  auto *box = new QSpinBox(parent);
  box->setRange(minimum, maximum);
  box->setValue(value);
  return box;
}

} // namespace

TtodayOptionsPage::TtodayOptionsPage(const TodaySettings &settings, QWidget *parent)
    : QWidget(parent), m_dueSoonDays(daysBox(settings.dueSoonDays, 0, 60, this)),
      m_cardEndDays(daysBox(settings.cardEndAheadDays, 0, 365, this)),
      m_maxRenewals(daysBox(settings.maxRenewals, 0, 99, this)),
      m_renewOverdueDays(daysBox(settings.renewOverdueDays, 0, 365, this)) {
  auto *lists = new QGroupBox(QStringLiteral("今日"), this);
  auto *listsForm = new QFormLayout(lists);
  listsForm->addRow(QStringLiteral("“即将到期”提前天数"), m_dueSoonDays);
  listsForm->addRow(QStringLiteral("“会员卡即将到期”提前天数"), m_cardEndDays);

  auto *renewals = new QGroupBox(QStringLiteral("续借"), this);
  auto *renewalsForm = new QFormLayout(renewals);
  renewalsForm->addRow(QStringLiteral("每次借阅最多续借次数"), m_maxRenewals);
  renewalsForm->addRow(QStringLiteral("超期多少天以内仍可续借"), m_renewOverdueDays);
  renewalsForm->addRow(new QLabel(
      QStringLiteral(
          "续借时归还日期顺延一个默认借书周期（常规页），从原归还日期和续借当天中较晚的一天算起。"),
      renewals));

  auto *templates = new QGroupBox(QStringLiteral("提醒模板"), this);
  auto *templatesForm = new QFormLayout(templates);
  // texts and captions must follow m_templates' order and the pointer order in apply, because the
  // index ties each box to its setting and caption. The loop runs over m_templates' size, so both
  // arrays need at least that many entries.
  const QString *texts[] = {&settings.overdueTemplate, &settings.dueSoonTemplate,
                            &settings.cardTemplate, &settings.birthdayTemplate};
  const char *captions[] = {"超期未还", "即将到期", "会员卡即将到期", "本周生日"};
  for (std::size_t index = 0; index < m_templates.size(); ++index) {
    m_templates[index] = new QPlainTextEdit(*texts[index], templates);
    m_templates[index]->setFixedHeight(48);
    templatesForm->addRow(QString::fromUtf8(captions[index]), m_templates[index]);
  }
  templatesForm->addRow(
      new QLabel(QStringLiteral("可用：") + QString::fromUtf8(kReminderPlaceholders), templates));

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(lists);
  layout->addWidget(renewals);
  layout->addWidget(templates, 1);
}

void TtodayOptionsPage::apply(TodaySettings &settings) const {
  settings.dueSoonDays = m_dueSoonDays->value();
  settings.cardEndAheadDays = m_cardEndDays->value();
  settings.maxRenewals = m_maxRenewals->value();
  settings.renewOverdueDays = m_renewOverdueDays->value();
  QString *texts[] = {&settings.overdueTemplate, &settings.dueSoonTemplate, &settings.cardTemplate,
                      &settings.birthdayTemplate};
  for (std::size_t index = 0; index < m_templates.size(); ++index)
    *texts[index] = m_templates[index]->toPlainText();
}

} // namespace desk
