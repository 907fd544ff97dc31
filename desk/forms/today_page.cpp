/*
 * Builds the 今日 page's four lists and fills them from one librarian_day_read call. The constructor
 * lays out a header row and calls buildList once per list, which stores each list's title label,
 * model and view in arrays indexed by slot(which). Every later method reads those arrays, so all
 * four buildList calls in the constructor must have run before reload or any list action is used.
 * reload fills the models and keeps a failure text that countsText shows in place of the counts.
 * The per-list buttons go through reminderTexts and report, with the settings' templates, to the
 * clipboard, a CSV file or a print preview.
 */
#include "today_page.h"

#include "app_settings.h"
#include "bold_label.h"
#include "desk_context.h"
#include "desk_list_view.h"
#include "dialog_runner.h"
#include "file_dialogs.h"
#include "library_access.h"
#include "list_report.h"
#include "message_boxes.h"
#include "record_texts.h"
#include "status_log.h"

#include <kel_common/log.h>
#include <orlix_db/librarian_day.h>

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace desk {
namespace {

// Turns the list enum into an index of m_titles, m_models and m_lists; each array holds four
// entries, so a TodayList passed here has to fall in 0 to 3.
std::size_t slot(TodayList which) {
  return std::size_t(which);
}

// Moves each row into its own heap record, leaving the rows in the vector moved-from; the model
// takes the result. reload calls it on a local tlibrarian_day, so nothing reads the moved-from
// rows afterwards.
template <typename Row>
std::vector<std::unique_ptr<trecordobject>> records(std::vector<Row> &rows) {
  std::vector<std::unique_ptr<trecordobject>> result;
  result.reserve(rows.size());
  for (Row &row : rows)
    result.push_back(std::make_unique<Row>(std::move(row)));
  return result;
}

} // namespace

TtodayPage::TtodayPage(DeskContext &context, QWidget *parent)
    : QWidget(parent), m_context(context), m_counts(new QLabel(this)) {
  setObjectName(QStringLiteral("todayPage"));
  m_counts->setObjectName(QStringLiteral("todayCounts"));
  auto *refresh = new QPushButton(QStringLiteral("刷新"), this);
  refresh->setObjectName(QStringLiteral("todayRefresh"));
  // The refresh button calls reload directly and drops its bool result; a failure shows instead in
  // the counts line.
  connect(refresh, &QPushButton::clicked, this, &TtodayPage::reload);
  auto *top = new QHBoxLayout;
  top->addWidget(boldLabel(QStringLiteral("今日"), 21, this));
  top->addSpacing(16);
  top->addWidget(m_counts, 1);
  top->addWidget(refresh);
  // The lending lists are wide: each takes a whole row; cards and birthdays
  // share the last one.
  auto *grid = new QGridLayout;
  // Each buildList call also records the list's title, model and view, so these four calls are
  // what fill the arrays that reload and the actions use.
  grid->addWidget(buildList(TodayList::overdue), 0, 0, 1, 2);
  grid->addWidget(buildList(TodayList::dueSoon), 1, 0, 1, 2);
  grid->addWidget(buildList(TodayList::cardsEnding), 2, 0);
  grid->addWidget(buildList(TodayList::birthdays), 2, 1);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(grid, 1);
}

// Makes one list's box: a bold title, three action buttons and a view over a TableListModel drawn
// by the list's presenter. The box is the parent of title, model and view, and the page is the
// parent of the box.
QWidget *TtodayPage::buildList(TodayList which) {
  auto *box = new QWidget(this);
  auto *title = boldLabel(todayListTitle(which), 15, box);
  auto *model = new TableListModel(todayColumns(which), makeTodayPresenter(which, m_context), box);
  auto *list = new DeskListView(box);
  list->setListModel(model);
  list->stretchLastColumn(true);
  list->setObjectName(QStringLiteral("todayList%1").arg(int(which)));
  // The double click passes both row and column, because openRow lets the column choose between
  // the book and the member.
  connect(list, &QAbstractItemView::doubleClicked, this,
          [this, which](const QModelIndex &index) { openRow(which, index.row(), index.column()); });
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(title);
  buttons->addStretch(1);
  // Each lambda captures which, so the same three captions serve whichever list the box is built
  // for.
  const std::pair<const char *, std::function<void()>> actions[] = {
      {"复制提醒", [this, which] { copyReminders(which); }},
      {"导出CSV", [this, which] { exportCsv(which); }},
      {"打印", [this, which] { print(which); }}};
  for (const auto &[caption, action] : actions) {
    auto *button = new QPushButton(QString::fromUtf8(caption), box);
    connect(button, &QPushButton::clicked, this, action);
    buttons->addWidget(button);
  }
  auto *layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 4, 0, 4);
  layout->addLayout(buttons);
  layout->addWidget(list, 1);
  m_titles[slot(which)] = title;
  m_models[slot(which)] = model;
  m_lists[slot(which)] = list;
  return box;
}

bool TtodayPage::reload() {
  // The log format push here is paired with the pop before the return; no early return sits
  // between them.
  KEL_Log_FormatPush(1);
  KEL_Log_Info("TtodayPage.reload");
  const TodaySettings &settings = m_context.settings.today;
  tlibrarian_day day;
  tlibrarian_day_query query;
  query.now = m_context.now();
  query.dueSoonDays = settings.dueSoonDays;
  query.cardEndAheadDays = settings.cardEndAheadDays;
  // The read is tried only while the database is open; a negative result from librarian_day_read
  // counts as failure.
  const bool read = library::databaseOpen() && librarian_day_read(&query, &day) >= 0;
  // Empty on success; otherwise the retry hint when the database is open but the read failed, or
  // the library's unavailable text when it is closed.
  m_failure = read ? QString()
              : library::databaseOpen()
                  ? QStringLiteral("今日提醒没有读出来，请点“刷新”重试；仍不行请检查数据库（选项-"
                                   "数据库-检查数据库）。")
                  : library::unavailableText();
  // The models are set from day even after a failed read, so the page never keeps the previous
  // lists next to a failure message.
  m_models[slot(TodayList::overdue)]->setRecords(records(day.overdue));
  m_models[slot(TodayList::dueSoon)]->setRecords(records(day.dueSoon));
  m_models[slot(TodayList::cardsEnding)]->setRecords(records(day.cardsEnding));
  m_models[slot(TodayList::birthdays)]->setRecords(records(day.birthdays));
  // Each title carries its list's row count, e.g. 超期未还 (3).
  for (TodayList which : kTodayLists)
    m_titles[slot(which)]->setText(todayListTitle(which) + QStringLiteral(" (") +
                                   QString::number(count(which)) + QLatin1Char(')'));
  m_counts->setText(countsText());
  // countsChanged fires on every reload, whether or not the text differs from before.
  Q_EMIT countsChanged(countsText());
  KEL_Log_FormatPop(1);
  return read;
}

DeskListView *TtodayPage::list(TodayList which) const {
  return m_lists[slot(which)];
}

TableListModel *TtodayPage::model(TodayList which) const {
  return m_models[slot(which)];
}

int TtodayPage::count(TodayList which) const {
  return m_models[slot(which)]->rowCount();
}

QString TtodayPage::countsText() const {
  // A failure text wins over the counts, so a failed reload shows its reason in the counts line.
  if (!m_failure.isEmpty()) return m_failure;
  QStringList parts;
  for (TodayList which : kTodayLists)
    parts << todayListTitle(which) + QLatin1Char(' ') + QString::number(count(which));
  return parts.join(QStringLiteral(" · "));
}

// Rows without a record are ignored. In the overdue and due-soon lists, columns 3 and 4 ask for
// the book and every other column for the member; the other two lists always ask for the member,
// taking the record's IID as the member IID.
void TtodayPage::openRow(TodayList which, int row, int column) {
  const trecordobject *record = model(which)->recordAt(row);
  if (record == nullptr) return;
  const bool loan = which == TodayList::overdue || which == TodayList::dueSoon;
  if (loan && (column == 3 || column == 4)) {
    const auto &lending = static_cast<const tday_loan_row &>(*record);
    Q_EMIT bookRequested(
        QString::fromStdString(lending.libiid.empty() ? lending.bookname : lending.libiid));
    return;
  }
  const std::int64_t memberIID =
      loan ? static_cast<const tday_loan_row &>(*record).memberIID : record->IID;
  // A zero or negative member IID emits nothing.
  if (memberIID > 0) Q_EMIT memberRequested(memberIID);
}

// Maps each list to its template in the settings; the birthday case breaks out of the switch, so
// anything not matched above also gets the birthday template.
const QString &TtodayPage::reminderTemplate(TodayList which) const {
  const TodaySettings &settings = m_context.settings.today;
  switch (which) {
  case TodayList::overdue:
    return settings.overdueTemplate;
  case TodayList::dueSoon:
    return settings.dueSoonTemplate;
  case TodayList::cardsEnding:
    return settings.cardTemplate;
  case TodayList::birthdays:
    break;
  }
  return settings.birthdayTemplate;
}

// Walks the view's selected IIDs, finds each one's row in the model and fills the list's template
// from that record; an IID with no record adds no line. Lines keep the order selectedIIDs gives.
QString TtodayPage::reminderTexts(TodayList which) const {
  QStringList lines;
  const TableListModel *listModel = model(which);
  for (std::int64_t iid : list(which)->selectedIIDs()) {
    if (const trecordobject *record = listModel->recordAt(listModel->rowOfIID(iid)))
      lines << fillReminder(reminderTemplate(which), reminderValues(which, *record));
  }
  return lines.join(QLatin1Char('\n'));
}

void TtodayPage::copyReminders(TodayList which) {
  const QString text = reminderTexts(which);
  // An empty result means nothing usable was selected: a prompt shows and the clipboard is left
  // alone.
  if (text.isEmpty()) {
    showMessage(this, QStringLiteral("请先在列表中选定要提醒的行（可按住Ctrl多选）。"));
    return;
  }
  QApplication::clipboard()->setText(text);
  // The shown count is the newlines plus one: three reminders joined give two newlines and show 3.
  app_status_show(QStringLiteral("已复制%1条提醒到剪贴板。").arg(text.count(QLatin1Char('\n')) + 1),
                  false);
}

// Builds the report from the model's display texts, one row per model row, plus a 提醒 column with
// each record's filled template; the summary carries the desk's date and the row count. exportCsv
// and print both use it.
ListReport TtodayPage::report(TodayList which) const {
  ListReport result;
  result.title = todayListTitle(which);
  result.summary = dateText(m_context.now()) + QStringLiteral("  共") +
                   QString::number(count(which)) + QStringLiteral("条");
  for (const ListColumn &column : model(which)->columns())
    result.headers << column.header;
  result.headers << QStringLiteral("提醒");
  const TableListModel *listModel = model(which);
  for (int row = 0; row < listModel->rowCount(); ++row) {
    QStringList cells;
    for (int column = 0; column < listModel->columnCount(); ++column)
      cells << listModel->data(listModel->index(row, column), Qt::DisplayRole).toString();
    if (const trecordobject *record = listModel->recordAt(row))
      cells << fillReminder(reminderTemplate(which), reminderValues(which, *record));
    result.rows << cells;
  }
  return result;
}

bool TtodayPage::exportCsv(TodayList which) {
  // The suggested name is the list title, a dash and the desk's date with slashes turned into
  // dashes, so the date can stand in a file name.
  const QString proposed = todayListTitle(which) + QLatin1Char('-') +
                           dateText(m_context.now()).replace(QLatin1Char('/'), QLatin1Char('-')) +
                           QStringLiteral(".csv");
  const QString fileName = chooseSaveFile(this, QStringLiteral("导出为CSV文件"),
                                          QStringLiteral("excel逗号分隔符文件 (*.csv)"), proposed,
                                          QStringLiteral("csv"));
  // An empty name means the save dialog was cancelled; nothing is written.
  if (fileName.isEmpty()) return false;
  if (!writeReportCsv(report(which), fileName)) {
    showMessage(
        this, QStringLiteral("CSV文件没有写成，请检查所选文件夹是否可以写入、磁盘空间是否足够。"));
    return false;
  }
  app_status_show(
      QStringLiteral("已导出") + todayListTitle(which) + QStringLiteral("到 ") + fileName, false);
  return true;
}

void TtodayPage::print(TodayList which) {
  // The preview gets the report built at the moment of the click, so it shows the list as it
  // stands now.
  TreportPreview preview(report(which), this);
  runDialog(preview);
}

} // namespace desk
