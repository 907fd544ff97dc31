/*
 * Builds the backup manager's window: an export page and an import page stacked over a red message
 * label, with the command line choosing the page and the starting file names. Export turns the
 * checked component rows into indexes and calls the engine's backup. Import reads a package
 * summary whenever its file name changes, lists the groups and items, and passes the checked group
 * positions to restore. Both runs sit inside a RunScope, and the engine's progress reports come to
 * reportProgress, which shows a progress window and pumps events so a cancel can be seen. The
 * outcome then goes to statusMessage, and the file name is stored.
 */
#include "savrix_main_form.h"

#include "change_notifier.h"
#include "file_dialogs.h"
#include "package_problems.h"
#include "progress_window.h"
#include "savrix_dialogs.h"
#include "savrix_settings.h"

#include "kel_common/log.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace savrix {
namespace {

const QString kPackageFilter = QStringLiteral("KEL 备份文件 (*.mdt);;All files (*.*)");

// Uses the engine's last error text as UTF-8 when there is one, otherwise its numeric code, so a
// null or empty text still gives a reason such as "7".
QString errorText() {
  const char *text = getLastErrorText();
  if (text != nullptr && *text != '\0') return QString::fromUtf8(text);
  return QString::number(getLastErrorCode());
}

// Two columns, the first sized to its contents, with no expand arrows; the import page turns the
// arrows back on because its group rows have children.
QTreeWidget *newList() {
  auto *list = new QTreeWidget;
  list->setColumnCount(2);
  list->setHeaderLabels({QStringLiteral("程序名称"), QStringLiteral("说明")});
  list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  list->setRootIsDecorated(false);
  return list;
}

// A file-name edit with its caption and a "..." button that opens the file
// dialog (to save for an export, to open for an import).
QWidget *fileRow(QLineEdit *edit, bool forSaving, QWidget *owner) {
  auto *row = new QWidget;
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel(QStringLiteral("导出文件名：")));
  layout->addWidget(edit, 1);
  auto *browse = new QToolButton;
  browse->setText(QStringLiteral("..."));
  QObject::connect(browse, &QToolButton::clicked, owner, [edit, forSaving, owner] {
    const QString chosen =
        forSaving ? desk::chooseSaveFile(owner, QString(), kPackageFilter, edit->text())
                  : desk::chooseOpenFile(owner, QString(), kPackageFilter, edit->text());
    // An empty choice leaves the typed name alone. On the import page this setText fires
    // textChanged and reloads the package list; the export page listens only to textEdited, so
    // picking a file there does not reset the page.
    if (!chosen.isEmpty()) edit->setText(chosen);
  });
  layout->addWidget(browse);
  return row;
}

// A label that comes and goes keeps its place, so that the lists and buttons
// do not move under the user's pointer.
void keepPlaceWhenHidden(QWidget *widget) {
  QSizePolicy policy = widget->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  widget->setSizePolicy(policy);
}

// Trims, then strips one pair of double quotes only when the text both starts and ends with one: a
// quoted /a b.mdt gives /a b.mdt, while a lone or unmatched quote stays.
QString withoutQuotes(QString text) {
  text = text.trimmed();
  if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
    text = text.mid(1, text.size() - 2);
  return text;
}

// The folder of the last package, or the documents folder, with today's
// date: "<folder>/2015-05-27-all.mdt".
QString defaultExportName(const QString &lastFileName) {
  // QFileInfo::path keeps only the directory, so a stored /d/old.mdt gives /d/<today>-all.mdt; an
  // empty stored name falls back to the documents folder.
  QString folder = withoutQuotes(lastFileName);
  folder = folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                            : QFileInfo(folder).path();
  return QDir(folder).filePath(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
                               QStringLiteral("-all.mdt"));
}

} // namespace

// The constructor clears the cancel flag before the sink is installed, so the first report of a
// run starts uncancelled. The destructor reverses the steps: the sink goes first so no report
// arrives during teardown, then the progress window closes, the form is enabled again, and
// m_running clears last, so closeEvent refuses until all of it is done. Copying is deleted because
// each copy would run the teardown again.
class TfrmSavrixMain::RunScope {
public:
  explicit RunScope(TfrmSavrixMain &form) : form_(form) {
    form_.m_running = true;
    form_.m_stopRequested = false;
    // While reportProgress pumps events the disabled form ignores clicks; the progress window is
    // created without the form as parent, so its cancel button stays usable.
    form_.setEnabled(false);
    setProgressSink(&form_);
  }
  ~RunScope() {
    setProgressSink(nullptr);
    form_.closeProgress();
    form_.setEnabled(true);
    form_.m_running = false;
  }
  RunScope(const RunScope &) = delete;
  RunScope &operator=(const RunScope &) = delete;

private:
  TfrmSavrixMain &form_;
};

TfrmSavrixMain::TfrmSavrixMain(const CommandLine &commandLine, QWidget *parent)
    : QWidget(parent), m_commandLine(commandLine), m_pages(new QStackedWidget(this)),
      m_message(new QLabel(this)) {
  KEL_Log_Info("TfrmSavrixMain.FormCreate...");
  // m_engine takes the new engine; later code checks it before each use, so a failed creation
  // leaves the component list empty and both runs returning early.
  m_engine.take(create_com_arcline_object());

  setWindowTitle(QStringLiteral("KEL备份恢复程序-(%1)").arg(QStringLiteral(SAVRIX_VERSION)));
  m_message->setStyleSheet(QStringLiteral("color: red"));
  m_message->setWordWrap(true);
  // Room for two lines whatever it says, so the page above never moves.
  m_message->setFixedHeight(2 * m_message->fontMetrics().lineSpacing() + 6);
  m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  keepPlaceWhenHidden(m_message);
  m_message->hide();

  m_exportPage = buildExportPage();
  m_importPage = buildImportPage();
  m_pages->addWidget(m_exportPage);
  m_pages->addWidget(m_importPage);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(m_pages, 1);
  layout->addWidget(m_message);

  // Order matters: the export page, added first, is still current, so setting the import name here
  // fires textChanged into importFileEdited, which returns at once. The summary is loaded by the
  // explicit call below, after the import page is chosen.
  const QString lastFileName = readLastFileName();
  m_exportFile->setText(defaultExportName(lastFileName));
  // A path from the command line wins over the stored, unquoted name.
  m_importFile->setText(commandLine.packagePath.isEmpty() ? withoutQuotes(lastFileName)
                                                          : commandLine.packagePath);
  m_pages->setCurrentWidget(commandLine.importMode ? m_importPage : m_exportPage);
  fillComponentList();
  if (commandLine.importMode) importFileEdited();
  resize(640, 480);
  KEL_Log_Info("TfrmSavrixMain.FormCreate,finished.");
}

TfrmSavrixMain::~TfrmSavrixMain() = default;

QWidget *TfrmSavrixMain::buildExportPage() {
  auto *page = new QWidget;
  auto *layout = new QVBoxLayout(page);
  layout->addWidget(new QLabel(QStringLiteral("请选择要备份的数据项目(提勾表示选定):")));
  m_components = newList();
  layout->addWidget(m_components, 1);
  m_componentsEmpty = new QLabel(QStringLiteral("无数据可供导出！"));
  keepPlaceWhenHidden(m_componentsEmpty);
  layout->addWidget(m_componentsEmpty);
  layout->addWidget(new QLabel(QStringLiteral("设定好导出文件名后点击“开始导出”按钮。")));
  m_exportFile = new QLineEdit;
  layout->addWidget(fileRow(m_exportFile, true, this));

  auto *buttons = new QHBoxLayout;
  auto *checkAll = new QPushButton(QStringLiteral("全选"));
  auto *clearAll = new QPushButton(QStringLiteral("全清"));
  auto *back = new QPushButton(QStringLiteral("< 上一步"));
  // Back is never enabled; Finish stays hidden until an export succeeds and takes the start
  // button's place.
  back->setEnabled(false);
  m_exportFinish = new QPushButton(QStringLiteral("结束"));
  m_exportFinish->hide();
  m_startExport = new QPushButton(QStringLiteral("开始导出"));
  for (QPushButton *button : {checkAll, clearAll})
    buttons->addWidget(button);
  buttons->addStretch();
  for (QPushButton *button : {back, m_exportFinish, m_startExport})
    buttons->addWidget(button);
  layout->addLayout(buttons);

  // Each setCheckState emits itemChanged, which already updates the start button; the explicit
  // call also covers an empty list, where no signal fires.
  const auto checkEvery = [this](Qt::CheckState state) {
    for (int i = 0; i < m_components->topLevelItemCount(); ++i)
      m_components->topLevelItem(i)->setCheckState(0, state);
    updateStartExport();
  };
  connect(checkAll, &QPushButton::clicked, this, [checkEvery] { checkEvery(Qt::Checked); });
  connect(clearAll, &QPushButton::clicked, this, [checkEvery] { checkEvery(Qt::Unchecked); });
  connect(m_components, &QTreeWidget::itemChanged, this, [this] { updateStartExport(); });
  // textEdited fires only for typing, not for setText, so only typing hides the message and brings
  // the start button back.
  connect(m_exportFile, &QLineEdit::textEdited, this, [this] { exportFileEdited(); });
  connect(m_startExport, &QPushButton::clicked, this, [this] { startExport(); });
  connect(m_exportFinish, &QPushButton::clicked, this, &QWidget::close);
  return page;
}

QWidget *TfrmSavrixMain::buildImportPage() {
  auto *page = new QWidget;
  auto *layout = new QVBoxLayout(page);
  auto *caption = new QLabel(QStringLiteral("选定文件"));
  QFont bold = caption->font();
  bold.setBold(true);
  caption->setFont(bold);
  layout->addWidget(caption);
  layout->addWidget(new QLabel(QStringLiteral("设定好导出文件名后点击“下一步”按钮。")));
  m_importFile = new QLineEdit;
  layout->addWidget(fileRow(m_importFile, false, this));
  layout->addWidget(new QLabel(QStringLiteral("将要导入以下项目:")));
  m_package = newList();
  m_package->setRootIsDecorated(true);
  layout->addWidget(m_package, 1);
  m_packageEmpty = new QLabel(QStringLiteral("无数据可供导入！"));
  keepPlaceWhenHidden(m_packageEmpty);
  layout->addWidget(m_packageEmpty);

  auto *buttons = new QHBoxLayout;
  m_back = new QPushButton(QStringLiteral("< 上一步"));
  m_back->setEnabled(false); // the wizard has one page
  m_importFinish = new QPushButton(QStringLiteral("结束"));
  m_importFinish->hide();
  m_next = new QPushButton(QStringLiteral("下一步 >"));
  buttons->addStretch();
  for (QPushButton *button : {m_back, m_importFinish, m_next})
    buttons->addWidget(button);
  layout->addLayout(buttons);

  // textChanged also fires for setText, so a name set by the constructor or the file dialog
  // reloads the list just as typing does, with one summary read per change.
  connect(m_importFile, &QLineEdit::textChanged, this, [this] { importFileEdited(); });
  connect(m_package, &QTreeWidget::itemChanged, this, [this] { updateNext(); });
  connect(m_next, &QPushButton::clicked, this, [this] { startImport(); });
  connect(m_importFinish, &QPushButton::clicked, this, &QWidget::close);
  return page;
}

void TfrmSavrixMain::fillComponentList() {
  m_components->clear();
  const int count = m_engine ? m_engine->getComponetCount() : 0;
  for (int i = 0; i < count; ++i) {
    TIBackUpRestoreComponet *component = m_engine->getComponet(i);
    auto *row = new QTreeWidgetItem(m_components);
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    // Rows are added in engine order and start checked, so a row's index is the component index
    // that startExport passes to backup.
    row->setCheckState(0, Qt::Checked);
    if (component != nullptr) {
      row->setText(0, QString::fromUtf16(component->getAppName()));
      row->setText(1, QString::fromUtf16(component->getDescription()));
    } else {
      // A component that failed to load keeps a checked row showing its path, so its index still
      // goes to backup unless the user unticks it.
      row->setText(0, QStringLiteral("程序加载失败"));
      row->setText(1, QString::fromUtf16(m_engine->getComponetPath(i)));
    }
    QFont bold = row->font(0);
    bold.setBold(true);
    row->setFont(0, bold);
  }
  m_componentsEmpty->setVisible(count == 0);
  updateStartExport();
}

void TfrmSavrixMain::updateStartExport() {
  bool anyChecked = false;
  for (int i = 0; i < m_components->topLevelItemCount(); ++i)
    anyChecked = anyChecked || m_components->topLevelItem(i)->checkState(0) == Qt::Checked;
  m_startExport->setEnabled(anyChecked);
}

void TfrmSavrixMain::updateNext() {
  // Nothing checked would read as "every file" to the engine.
  bool anyChecked = false;
  // Only group rows count; the item rows below them are never made checkable.
  for (int i = 0; i < m_package->topLevelItemCount(); ++i)
    anyChecked = anyChecked || m_package->topLevelItem(i)->checkState(0) == Qt::Checked;
  m_next->setEnabled(anyChecked);
}

void TfrmSavrixMain::showRedMessage(const QString &text) {
  m_message->setText(text);
  m_message->show();
}

void TfrmSavrixMain::exportFileEdited() {
  m_message->hide();
  m_exportFinish->hide();
  m_startExport->show();
}

void TfrmSavrixMain::importFileEdited() {
  // The import name is set on the export page too (the last file name), where
  // its state is none of the user's concern.
  if (m_pages->currentWidget() != m_importPage) return;
  m_message->hide();
  m_importFinish->hide();
  m_next->show();
  // The list is emptied first, so every failure below leaves it empty and updateNext disables
  // Next.
  m_package->clear();
  const QString path = m_importFile->text().trimmed();
  TIPackageSummary *summary = nullptr;
  if (!path.isEmpty() && QFileInfo(path).isFile() && m_engine)
    summary = m_engine->extractSummary(reinterpret_cast<const char16_t *>(path.utf16()));
  // Without a summary there are three cases: an empty name shows nothing, a name that is not a
  // file shows the invalid-name message, and an existing file the engine could not list shows
  // unreadablePackageReason.
  if (summary == nullptr) {
    if (!path.isEmpty() && !QFileInfo(path).isFile())
      showRedMessage(QStringLiteral("导出文件名无效，请输入！"));
    else if (!path.isEmpty())
      showRedMessage(unreadablePackageReason(path));
  } else {
    // Silences itemChanged while rows are built, so updateNext does not run once per row; the
    // blocker ends with this block, before the single call below.
    const QSignalBlocker quiet(m_package);
    for (int group = 0; group < summary->getGroupCount(); ++group) {
      auto *row = new QTreeWidgetItem(m_package);
      row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
      row->setCheckState(0, Qt::Checked);
      row->setText(0, QString::fromUtf8(summary->getGroupName(group)));
      QFont bold = row->font(0);
      bold.setBold(true);
      row->setFont(0, bold);
      for (int i = 0; i < summary->getItemCount(group); ++i) {
        const tdatainfo *entry = summary->getItem(group, i);
        auto *child = new QTreeWidgetItem(row);
        // Item rows get no check box and are indented with six spaces, e.g. "      书本" beside "2
        // 条记录".
        child->setText(0, QStringLiteral("      ") + QString::fromUtf8(entry->dataname));
        child->setText(1, QStringLiteral("%1 条记录").arg(entry->recordcount));
      }
      row->setExpanded(true);
    }
  }
  m_packageEmpty->setVisible(m_package->topLevelItemCount() == 0);
  updateNext();
}

int TfrmSavrixMain::reportProgress(const QString &title, const QString &item, int position,
                                   int maximum) {
  // After a cancel, every report returns 1 at once, so the closed progress window is neither
  // updated nor brought back for the rest of the run.
  if (m_stopRequested) return 1;
  if (!m_progress) {
    m_progress = std::make_unique<TProgressWindow>();
    connect(m_progress.get(), &TProgressWindow::cancelRequested, this,
            [this] { m_stopRequested = true; });
    m_progress->showProgress(title, item, position, maximum);
    m_progress->show();
  } else if (m_progress->isVisible()) {
    m_progress->showProgress(title, item, position, maximum);
  }
  // The engine runs on this thread, so pumping events here is what repaints the progress window
  // and delivers its cancel click; a cancel handled during this call already makes this report
  // return 1.
  QCoreApplication::processEvents();
  return m_stopRequested ? 1 : 0;
}

void TfrmSavrixMain::closeProgress() {
  if (m_progress) m_progress->close();
  // reset destroys the window, so progressWindow() is null between runs.
  m_progress.reset();
}

void TfrmSavrixMain::startExport() {
  if (m_running) return;
  const QString fileName = m_exportFile->text().trimmed();
  if (fileName.isEmpty()) {
    showRedMessage(QStringLiteral("导出文件名无效，请输入！"));
    return;
  }
  // The default package lies in the documents folder, which a new user may
  // not have yet.
  const QString folder = QFileInfo(fileName).absolutePath();
  if (!QDir().mkpath(folder)) {
    showRedMessage(QStringLiteral("无法建立文件夹：") + folder);
    return;
  }
  // Any answer but Ok abandons the export without a message.
  if (QFileInfo::exists(fileName) &&
      askQuestion(QStringLiteral("文件已经存在，是否覆盖?"),
                  QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
    return;

  std::vector<int64_t> indexes;
  for (int i = 0; i < m_components->topLevelItemCount(); ++i)
    if (m_components->topLevelItem(i)->checkState(0) == Qt::Checked) indexes.push_back(i);
  if (indexes.empty() || !m_engine) return;

  int result = 0;
  {
    // This block ends the RunScope before any message, so the progress window is gone and the form
    // is enabled when the result box appears.
    RunScope run(*this);
    const KEL_ExportCallbacks callbacks = exportCallbacks();
    result = m_engine->backup(indexes.data(), static_cast<int>(indexes.size()),
                              reinterpret_cast<const char16_t *>(fileName.utf16()), &callbacks);
  }
  // Result 1 is success. The statistics hold one line per group and one indented "name:count" line
  // per item, e.g. "  书本:2", and stay empty when there is no summary.
  if (result == 1) {
    m_startExport->hide();
    m_exportFinish->show();
    QString statistics;
    if (TIPackageSummary *summary = m_engine->getLastSummary()) {
      for (int group = 0; group < summary->getGroupCount(); ++group) {
        statistics += QString::fromUtf8(summary->getGroupName(group)) + QLatin1Char('\r');
        for (int i = 0; i < summary->getItemCount(group); ++i) {
          const tdatainfo *entry = summary->getItem(group, i);
          statistics += QStringLiteral("  %1:%2\r")
                            .arg(QString::fromUtf8(entry->dataname))
                            .arg(entry->recordcount);
        }
      }
    }
    // The flag is true for success and failure and false for a cancel, for which the cancel test
    // sees no box.
    statusMessage(
        QStringLiteral("导出文件成功！\r文件名:%1\r\r结果统计：\r%2").arg(fileName, statistics),
        true);
  } else if (getLastErrorCode() == KEL_ERROR_CANCELLED) {
    statusMessage(QStringLiteral("用户取消导出过程\r文件名:%1").arg(fileName), false);
  } else {
    statusMessage(QStringLiteral("导出数据失败：%1\r文件名:%2").arg(errorText(), fileName), true);
  }
  // Stored untrimmed whatever the outcome, as the basis of the next default name.
  writeLastFileName(m_exportFile->text());
  KEL_Log_Info("export finished.");
}

void TfrmSavrixMain::startImport() {
  if (m_running || !m_engine) return;
  const QString fileName = m_importFile->text().trimmed();
  std::vector<int64_t> positions;
  for (int i = 0; i < m_package->topLevelItemCount(); ++i)
    if (m_package->topLevelItem(i)->checkState(0) == Qt::Checked) positions.push_back(i);
  if (positions.empty()) return;

  int result = 0;
  // Cleared so that lastErrorQuestion reports only a question asked during this restore.
  clearLastErrorQuestion();
  {
    RunScope run(*this);
    const KEL_ImportCallbacks callbacks = importCallbacks();
    result = m_engine->restore(positions.data(), static_cast<int>(positions.size()),
                               reinterpret_cast<const char16_t *>(fileName.utf16()), &callbacks);
  }
  const QString error = errorText();
  // A restore that went on past a missing component (0) changed data too:
  // the desk reloads in both cases.
  if ((result == 1 || result == 0) && m_commandLine.windowId != 0)
    notifyDesk(m_commandLine.windowId, m_commandLine.messageId);
  if (result == 1) {
    m_next->hide();
    m_importFinish->show();
    statusMessage(QStringLiteral("导入文件成功！\r文件名:%1").arg(fileName), true);
  } else if (getLastErrorCode() == KEL_ERROR_CANCELLED) {
    statusMessage(QStringLiteral("用户取消导入数据：%1\r文件名:%2").arg(error, fileName), false);
  } else {
    statusMessage(QStringLiteral("导入数据失败：%1\r文件名:%2")
                      .arg(failedImportReason(result, fileName, lastErrorQuestion()), fileName),
                  true);
  }
  writeLastFileName(m_exportFile->text());
}

void TfrmSavrixMain::closeEvent(QCloseEvent *event) {
  // The engine is on the call stack while a run is under way.
  if (m_running) {
    event->ignore();
    return;
  }
  KEL_Log_Info("TfrmSavrixMain.FormClose...");
  // The engine is released on close, while the form still exists.
  m_engine.reset();
  KEL_Log_Info("TfrmSavrixMain.FormClose finished.");
  event->accept();
}

} // namespace savrix
