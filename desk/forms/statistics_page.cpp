/*
 * Builds the statistics page: a tool row for period, dates, category, "统计" and "导出Excel", a
 * failure label, and tabs holding one view per StatSection. Each view has an optional chart, a
 * list over its own table model, and a CSV button. m_sections keys all of these by section.
 * buildSectionView fills each entry, and showStatistics later replaces the tables and refreshes
 * the models and charts. Exports write the tables as last shown and do not query again.
 */
#include "statistics_page.h"

#include "desk_context.h"
#include "desk_list_view.h"
#include "file_dialogs.h"
#include "library_access.h"
#include "message_boxes.h"
#include "statistics_chart.h"
#include "statistics_export.h"
#include "statistics_rows.h"

#include <kel_common/log.h>
#include <kel_datetime/datetime.h>

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace desk {
namespace {

using orlix_stats::PeriodKind;

// The period receives dates as packed TDateTime values at midnight, and dateOf reads one back
// keeping only the date.
std::uint64_t packedDate(const QDate &date) {
  return TDateTime(date.year(), date.month(), date.day(), 0, 0, 0).asUInt64();
}

QDate dateOf(std::uint64_t packed) {
  const TDateTime value(packed);
  return QDate(int(value.year()), int(value.month()), int(value.day()));
}

} // namespace

StatisticsPage::StatisticsPage(DeskContext &context, QWidget *parent)
    : QWidget(parent), m_context(context) {
  setObjectName(QStringLiteral("statisticsPage"));
  m_failure = new QLabel(this);
  m_failure->setObjectName(QStringLiteral("statisticsFailure"));
  m_failure->setStyleSheet(QStringLiteral("color: #C00000;"));
  m_failure->setWordWrap(true);
  m_failure->hide();
  m_tabs = new QTabWidget(this);
  // Each tab lays its listed sections side by side; the "借阅" and "会员" tabs carry two sections
  // each.
  m_tabs->addTab(buildTab({StatSection::lendingsPerMonth, StatSection::lendingsPerWeekday}),
                 QStringLiteral("借阅"));
  m_tabs->addTab(buildTab({StatSection::mostLentBooks}), QStringLiteral("借阅排行"));
  m_tabs->addTab(buildTab({StatSection::neverLentBooks}), QStringLiteral("从未借出"));
  m_tabs->addTab(buildTab({StatSection::mostActiveMembers, StatSection::activeMembersPerMonth}),
                 QStringLiteral("会员"));
  m_tabs->addTab(buildTab({StatSection::money}), QStringLiteral("收支"));
  m_tabs->addTab(buildTab({StatSection::stock}), QStringLiteral("馆藏"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(buildToolRow());
  layout->addWidget(m_failure);
  layout->addWidget(m_tabs, 1);
}

StatisticsPage::~StatisticsPage() = default;

QWidget *StatisticsPage::buildToolRow() {
  auto *row = new QWidget(this);
  m_periodBox = new QComboBox(row);
  m_periodBox->setObjectName(QStringLiteral("statisticsPeriod"));
  m_periodBox->addItems({QStringLiteral("本月"), QStringLiteral("近12个月"), QStringLiteral("今年"),
                         QStringLiteral("自定义")});
  // The combo's item order must match PeriodKind's values, because indexes are cast to and from it
  // here, in the index handler, and in period().
  m_periodBox->setCurrentIndex(int(PeriodKind::last12Months));
  // The custom dates start at the first of the current month and end today, and stay disabled
  // until "自定义" is chosen.
  const QDate today = dateOf(m_context.now());
  m_fromDate = new QDateEdit(QDate(today.year(), today.month(), 1), row);
  m_fromDate->setObjectName(QStringLiteral("statisticsFrom"));
  m_toDate = new QDateEdit(today, row);
  m_toDate->setObjectName(QStringLiteral("statisticsTo"));
  for (QDateEdit *date : {m_fromDate, m_toDate}) {
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    date->setCalendarPopup(true);
    date->setEnabled(false);
  }
  m_categoryBox = new QComboBox(row);
  m_categoryBox->setObjectName(QStringLiteral("statisticsCategory"));
  m_categoryBox->setMinimumWidth(180);
  auto *run = new QPushButton(QStringLiteral("统计"), row);
  run->setObjectName(QStringLiteral("runStatisticsButton"));
  auto *workbook = new QPushButton(QStringLiteral("导出Excel"), row);
  workbook->setObjectName(QStringLiteral("exportXlsxButton"));

  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel(QStringLiteral("统计期间"), row));
  layout->addWidget(m_periodBox);
  layout->addWidget(m_fromDate);
  layout->addWidget(new QLabel(QStringLiteral("至"), row));
  layout->addWidget(m_toDate);
  layout->addSpacing(12);
  layout->addWidget(new QLabel(QStringLiteral("分类"), row));
  layout->addWidget(m_categoryBox);
  layout->addWidget(run);
  layout->addStretch(1);
  layout->addWidget(workbook);

  // This handler is connected after the initial index is set, so building the row does not start a
  // reading.
  connect(m_periodBox, &QComboBox::currentIndexChanged, this, [this](int index) {
    const bool custom = index == int(PeriodKind::custom);
    m_fromDate->setEnabled(custom);
    m_toDate->setEnabled(custom);
    // Typed dates are read when "统计" is pressed, not at every key.
    if (!custom) showStatistics();
  });
  // activated fires only on the librarian's choice, not on setCurrentIndex, so refilling the box
  // in reloadCategories does not start a reading by itself.
  connect(m_categoryBox, &QComboBox::activated, this, [this] { showStatistics(); });
  connect(run, &QPushButton::clicked, this, &StatisticsPage::showStatistics);
  connect(workbook, &QPushButton::clicked, this, &StatisticsPage::chooseAndExportWorkbook);
  return row;
}

QWidget *StatisticsPage::buildSectionView(StatSection section) {
  // operator[] creates the section's entry. The unique_ptr in the entry owns the model, and the
  // list view only points at it.
  Section &entry = m_sections[section];
  entry.table = statTableLayout(section);
  entry.model = makeStatisticsModel(entry.table);
  auto *view = new QWidget(this);
  auto *layout = new QVBoxLayout(view);
  layout->setContentsMargins(0, 0, 0, 0);
  // Sections without a chart keep a null chart pointer, which showStatistics skips. Where a chart
  // exists it takes 3 parts of the height to the table's 2.
  if (statSectionHasChart(section)) {
    entry.chart = new StatChartBlock(view);
    layout->addWidget(entry.chart, 3);
  }
  auto *box = new QGroupBox(entry.table.title, view);
  entry.list = new DeskListView(box);
  entry.list->setListModel(entry.model.get());
  entry.list->stretchLastColumn(true);
  auto *csv = new QPushButton(QStringLiteral("导出CSV"), box);
  csv->setObjectName(QStringLiteral("exportCsvButton"));
  connect(csv, &QPushButton::clicked, this, [this, section] { chooseAndExportCsv(section); });
  auto *boxLayout = new QVBoxLayout(box);
  boxLayout->addWidget(entry.list, 1);
  boxLayout->addWidget(csv, 0, Qt::AlignRight);
  layout->addWidget(box, 2);
  return view;
}

QWidget *StatisticsPage::buildTab(std::initializer_list<StatSection> sections) {
  auto *tab = new QWidget(this);
  auto *layout = new QHBoxLayout(tab);
  for (StatSection section : sections)
    layout->addWidget(buildSectionView(section), 1);
  return tab;
}

void StatisticsPage::setPeriodKind(PeriodKind kind) {
  m_periodBox->setCurrentIndex(int(kind));
}

void StatisticsPage::setCustomDates(const QDate &from, const QDate &to) {
  m_fromDate->setDate(from);
  m_toDate->setDate(to);
}

bool StatisticsPage::setCategory(std::int64_t folderIID) {
  // findData returns -1 when no item carries that IID, and the box is then left unchanged. Passing
  // 0 selects "全部分类" once the box is filled.
  const int index = m_categoryBox->findData(QVariant::fromValue<qint64>(folderIID));
  if (index < 0) return false;
  m_categoryBox->setCurrentIndex(index);
  return true;
}

orlix_stats::Period StatisticsPage::period() const {
  // Both dates are packed for every kind; the current index decides which kind periodOf receives.
  return orlix_stats::periodOf(PeriodKind(m_periodBox->currentIndex()), m_context.now(),
                               packedDate(m_fromDate->date()), packedDate(m_toDate->date()));
}

std::int64_t StatisticsPage::category() const {
  // An empty box gives invalid current data, and toLongLong turns that into 0, the same as every
  // category.
  return m_categoryBox->currentData().toLongLong();
}

const StatTable &StatisticsPage::table(StatSection section) const {
  // These accessors use at, which throws for a section that was never built instead of creating an
  // entry.
  return m_sections.at(section).table;
}

DeskListView *StatisticsPage::listView(StatSection section) const {
  return m_sections.at(section).list;
}

StatChartBlock *StatisticsPage::chartBlock(StatSection section) const {
  return m_sections.at(section).chart;
}

QString StatisticsPage::failureText() const {
  // isHidden reflects the explicit hide in showStatistics, so the text is reported correctly even
  // while the page itself is off screen.
  return m_failure->isHidden() ? QString() : m_failure->text();
}

void StatisticsPage::updatedb() {
  reloadCategories();
  showStatistics();
}

void StatisticsPage::reloadCategories() {
  // The chosen IID is read before clear, because clearing the box empties its current data.
  const qint64 chosen = category();
  m_categoryBox->clear();
  m_categoryBox->addItem(QStringLiteral("全部分类"), QVariant::fromValue<qint64>(0));
  std::vector<orlix_stats::Category> categories;
  // On a closed database or a failed load, only "全部分类" remains; it is current because it was the
  // first item added.
  if (!library::databaseOpen() || !loadStatCategories(categories)) return;
  for (const auto &category : categories)
    m_categoryBox->addItem(QString(std::max(0, category.depth - 1) * 2, QChar(0x3000)) +
                               QString::fromStdString(category.name),
                           QVariant::fromValue<qint64>(category.folderIID));
  // A category removed meanwhile falls back to every category.
  if (!setCategory(chosen)) m_categoryBox->setCurrentIndex(0);
}

void StatisticsPage::showStatistics() {
  KEL_Log_FormatPush(1);
  KEL_Log_BeginTickCount();
  QString failure;
  // The failure is decided before any section loads. A closed database or a start date after the
  // end leaves every table at its empty layout.
  const bool open = library::databaseOpen();
  if (!open) failure = library::unavailableText();
  const orlix_stats::Period chosen = period();
  if (open && chosen.to < chosen.from)
    failure = QStringLiteral("开始日期晚于结束日期，请改正统计期间后再按“统计”。");
  for (StatSection section : kAllStatSections) {
    Section &entry = m_sections[section];
    StatSectionResult result;
    result.table = statTableLayout(section);
    if (failure.isEmpty()) {
      result = loadStatSection(section, chosen, category());
      // The first failing section sets the failure, so sections after it in kAllStatSections are
      // not loaded and show empty layouts. Earlier sections keep their rows, and only that first
      // reason is shown.
      if (!result.ok) failure = result.failure;
    }
    entry.table = std::move(result.table);
    showStatisticsRows(*entry.model, entry.table);
    if (entry.chart) {
      // A section with no chart data gets an empty chart titled after its table, so an old chart
      // never stays beside new rows.
      if (!result.chart) result.chart.emplace().title = entry.table.title;
      entry.chart->showChart(*result.chart);
    }
  }
  m_failure->setText(failure);
  m_failure->setVisible(!failure.isEmpty());
  KEL_Log_EndTickCount("StatisticsPage::showStatistics", true);
  KEL_Log_FormatPop(1);
  // The signal comes after every table, chart and the failure label have been updated, on failure
  // as well.
  Q_EMIT statisticsShown();
}

bool StatisticsPage::exportWorkbook(const QString &fileName) const {
  std::vector<const StatTable *> tables;
  for (StatSection section : kAllStatSections)
    tables.push_back(&m_sections.at(section).table);
  return writeStatisticsXlsx(tables, fileName);
}

bool StatisticsPage::exportCsv(StatSection section, const QString &fileName) const {
  return writeStatisticsCsv(m_sections.at(section).table, fileName);
}

void StatisticsPage::chooseAndExportWorkbook() {
  const QString fileName =
      chooseSaveFile(this, QStringLiteral("导出Excel"), QStringLiteral("Excel工作簿 (*.xlsx)"),
                     QStringLiteral("统计.xlsx"), QStringLiteral("xlsx"));
  if (fileName.isEmpty()) return;
  if (!exportWorkbook(fileName))
    showMessage(
        this,
        QStringLiteral("统计表没有导出：无法写入“%1”。请换一个文件夹或文件名再试。").arg(fileName));
}

void StatisticsPage::chooseAndExportCsv(StatSection section) {
  // The title serves as both the default file name and the name in the error message.
  const QString title = m_sections.at(section).table.title;
  const QString fileName =
      chooseSaveFile(this, QStringLiteral("导出CSV"), QStringLiteral("excel逗号分隔符文件 (*.csv)"),
                     title + QStringLiteral(".csv"), QStringLiteral("csv"));
  if (fileName.isEmpty()) return;
  if (!exportCsv(section, fileName))
    showMessage(this, QStringLiteral("“%1”没有导出：无法写入“%2”。请换一个文件夹或文件名再试。")
                          .arg(title, fileName));
}

} // namespace desk
