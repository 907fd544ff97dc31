// StatisticsPage: the main window's "统计" page. The librarian chooses a
// period ("本月", "近12个月", "今年", or "自定义" with two dates) and a category
// folder (or "全部分类"); the page shows every statistic of the library
// database for them (statistics_report.h): charts with "保存图片" and "打印",
// tables in the desk's list view with "导出CSV" each, and "导出Excel" for
// one workbook with every table. A statistic that cannot be read says why in
// Chinese above the tabs and leaves its table empty; the others still show.
#pragma once

#include "statistics_report.h"

#include <QWidget>

#include <cstdint>
#include <map>
#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QTabWidget;

namespace desk {

struct DeskContext;
class DeskListView;
class StatChartBlock;
class TableListModel;

class StatisticsPage : public QWidget {
  Q_OBJECT
public:
  explicit StatisticsPage(DeskContext &context, QWidget *parent = nullptr);
  ~StatisticsPage() override;

  // Reads the category folders and every statistic again.
  void updatedb();

  // The period chooser (a custom period uses the two date boxes).
  void setPeriodKind(orlix_stats::PeriodKind kind);
  void setCustomDates(const QDate &from, const QDate &to);
  // The category chooser: a folder of the list, or 0 for every category.
  bool setCategory(std::int64_t folderIID);
  orlix_stats::Period period() const;
  std::int64_t category() const;

  const StatTable &table(StatSection section) const;
  DeskListView *listView(StatSection section) const;
  StatChartBlock *chartBlock(StatSection section) const;
  // Why the last reading failed, empty when every statistic was read.
  QString failureText() const;

  // Every table into one workbook / one table into a CSV file; false (and
  // the reason in the log) when the file was not written.
  bool exportWorkbook(const QString &fileName) const;
  bool exportCsv(StatSection section, const QString &fileName) const;

Q_SIGNALS:
  void statisticsShown();

private:
  struct Section {
    StatTable table;
    std::unique_ptr<TableListModel> model;
    DeskListView *list = nullptr;
    StatChartBlock *chart = nullptr;
  };
  QWidget *buildToolRow();
  QWidget *buildSectionView(StatSection section);
  QWidget *buildTab(std::initializer_list<StatSection> sections);
  void reloadCategories();
  void showStatistics();
  void chooseAndExportWorkbook();
  void chooseAndExportCsv(StatSection section);

  DeskContext &m_context;
  std::map<StatSection, Section> m_sections;
  QComboBox *m_periodBox = nullptr;
  QDateEdit *m_fromDate = nullptr;
  QDateEdit *m_toDate = nullptr;
  QComboBox *m_categoryBox = nullptr;
  QLabel *m_failure = nullptr;
  QTabWidget *m_tabs = nullptr;
};

} // namespace desk
