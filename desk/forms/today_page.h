// TtodayPage (今日): what needs the librarian's attention today, in four
// lists: loans overdue, loans due soon, cards ending, birthdays this week.
// The lists come from orlix_db's librarian_day_read at the desk's "now";
// each sorts by a header click, opens the member (or, from the title or
// number column, the book) on a double click, copies a reminder text for
// the selected rows from the list's template in the options, and exports
// or prints itself. The counts show at the top.
#pragma once

#include "today_rows.h"

#include <QWidget>

#include <array>
#include <cstdint>

class QLabel;

namespace desk {

class DeskListView;
struct DeskContext;
struct ListReport;

class TtodayPage : public QWidget {
  Q_OBJECT
public:
  explicit TtodayPage(DeskContext &context, QWidget *parent = nullptr);

  // Reads the four lists again; false (the lists emptied, the reason in the
  // counts line) when they could not be read.
  bool reload();

  DeskListView *list(TodayList which) const;
  TableListModel *model(TodayList which) const;
  int count(TodayList which) const;
  // "超期未还 3 · 即将到期 1 · 会员卡即将到期 2 · 本周生日 0".
  QString countsText() const;
  QLabel *countsLabel() const { return m_counts; }

  // The reminder texts of the list's selected rows, one per line, as "复制提醒"
  // puts them on the clipboard.
  QString reminderTexts(TodayList which) const;
  void copyReminders(TodayList which);
  // The list with a reminder column, as exported and printed.
  ListReport report(TodayList which) const;
  // "导出CSV": asks for a file name; false when cancelled or not written.
  bool exportCsv(TodayList which);
  // "打印": the print preview of the list (through the dialog runner).
  void print(TodayList which);

Q_SIGNALS:
  void memberRequested(std::int64_t memberIID);
  // The book of a lending, by its library number (or title when it has none).
  void bookRequested(const QString &bookNumber);
  // The counts changed (after every reload).
  void countsChanged(const QString &text);

private:
  QWidget *buildList(TodayList which);
  void openRow(TodayList which, int row, int column);
  const QString &reminderTemplate(TodayList which) const;

  DeskContext &m_context;
  QLabel *m_counts;
  std::array<QLabel *, 4> m_titles{};
  std::array<TableListModel *, 4> m_models{};
  std::array<DeskListView *, 4> m_lists{};
  QString m_failure;
};

} // namespace desk
