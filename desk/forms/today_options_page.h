// The options window's page "今日与续借": how far ahead the 今日 lists look,
// the renewal limits, and the four reminder templates. It edits a copy of
// the settings; apply() takes the values into the settings given.
#pragma once

#include "today_settings.h"

#include <QWidget>

#include <array>

class QPlainTextEdit;
class QSpinBox;

namespace desk {

class TtodayOptionsPage : public QWidget {
  Q_OBJECT
public:
  explicit TtodayOptionsPage(const TodaySettings &settings, QWidget *parent = nullptr);
  void apply(TodaySettings &settings) const;

  QSpinBox *dueSoonDaysEdit() const { return m_dueSoonDays; }
  QSpinBox *cardEndDaysEdit() const { return m_cardEndDays; }
  QSpinBox *maxRenewalsEdit() const { return m_maxRenewals; }
  QSpinBox *renewOverdueDaysEdit() const { return m_renewOverdueDays; }
  // The templates of 超期未还, 即将到期, 会员卡即将到期, 本周生日.
  QPlainTextEdit *templateEdit(int index) const { return m_templates[std::size_t(index)]; }

private:
  QSpinBox *m_dueSoonDays;
  QSpinBox *m_cardEndDays;
  QSpinBox *m_maxRenewals;
  QSpinBox *m_renewOverdueDays;
  std::array<QPlainTextEdit *, 4> m_templates{};
};

} // namespace desk
