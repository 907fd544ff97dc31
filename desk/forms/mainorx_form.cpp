/*
 * Builds and runs the library desk's main window: actions, menus, tool bar, stacked pages and a
 * three-panel status bar, all wired in the constructor in a fixed order. Actions are created with
 * object names and looked up later through action(), so every name must be created in
 * createActions before menus, tool bar or chains ask for it. showPage switches the visible page,
 * sets the delete action's caption and availability, and reloads pages marked stale in
 * m_stalePages. Status reports blink in the third panel by timer. Outside database changes are
 * held back while a lending chain is busy and replayed when it ends.
 */
#include "mainorx_form.h"

#include "about_form.h"
#include "app_icon.h"
#include "app_settings.h"
#include "backup_folder.h"
#include "card_type_windows.h"
#include "change_listener.h"
#include "color_value.h"
#include "data_changes.h"
#include "desk_icons.h"
#include "desk_list_view.h"
#include "dialog_runner.h"
#include "exe_application.h"
#include "file_dialogs.h"
#include "file_version.h"
#include "frame_books.h"
#include "lending_desk.h"
#include "library_access.h"
#include "library_write.h"
#include "logo_form.h"
#include "member_editor.h"
#include "member_list_frame.h"
#include "options_form.h"
#include "process_watch.h"
#include "product_setting_windows.h"
#include "product_type_windows.h"
#include "record_views.h"
#include "search_frame.h"
#include "statistics_page.h"
#include "status_report_label.h"
#include "text_format.h"
#include "text_helpers.h"
#include "today_page.h"
#include "users_form.h"
#include "window_placement.h"

#include <kel_common/log.h>
#include <kel_datetime/datetime.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace desk {
namespace {

// Colours in the stored form that colorFromStored reads; the status report alternates between
// these two while blinking.
constexpr std::uint32_t kStatusRed = 0x0000FF;
constexpr std::uint32_t kStatusYellow = 0x00FFFF;
// Number of timer ticks in one blink run; on the eleventh tick the timer stops and the colour is
// forced back to red.
constexpr int kBlinkTicks = 11;

// The card type, product type and product setting windows, modal.
template <typename Window> void showConfigWindow(DeskContext &context, QWidget *parent) {
  Window window(context, parent);
  runDialog(window);
}

} // namespace

Tfrmmainorx::Tfrmmainorx(TAppSettings &settings, DatabaseSwitch &database, TLogoF *splash,
                         QWidget *parent)
    : QMainWindow(parent), m_settings(settings), m_database(database), m_context(settings) {
  // The context points at this window's progress display before any page that takes the context is
  // created.
  m_context.progress = &m_progress;
  // The log format pushed here is popped at the end of the constructor, and the tick count
  // measures the whole construction.
  KEL_Log_FormatPush(1);
  KEL_Log_BeginTickCount();
  KEL_Log_Info("formcreate");
  m_closing = false;
  m_showed = false;
  m_statusbar_color = kStatusRed;
  m_statusbar_count = 0;

  // Menus and the tool bar look actions up by name, so createActions must run first; the pages
  // must exist before the today page and before the chains below connect to their widgets.
  createActions();
  createMenus();
  createToolBar();
  createPages();
  createStatusBar();
  createTodayPage();
  // The update action has no handler and stays disabled.
  action("actUpdate")->setEnabled(false);

  showPage(viewpage_today);
  setWindowTitle(productName() + QStringLiteral("-(") + fileVersionText() + QStringLiteral(")"));
  setWindowIcon(appIcon());
  resize(960, 640);
  restoreWindowPlacement(this);

  // When listen() fails, the listener is dropped and the window gets no outside change
  // notifications.
  m_listener = std::make_unique<ChangeListener>();
  connect(m_listener.get(), &ChangeListener::databaseChanged, this,
          &Tfrmmainorx::onDatabaseChanged);
  if (!m_listener->listen()) m_listener.reset();

  // connectLending must run before connectAccountChains, which builds AccountDesk from *m_lending;
  // both find operation-page buttons that createPages made.
  initViews();
  listenToDataChanges();
  connectLending();
  connectBookChains();
  connectAccountChains();
  connectPrintChains();
  update_statics();
  // The status context is set only after construction is complete, and the destructor clears it
  // first.
  m_context.statusWindow = this;
  setStatusContext(&m_context);
  // The splash is deleted only now, so it stays visible for the whole construction.
  delete splash;
  m_creating = false;
  KEL_Log_Info("formcreate exit.");
  KEL_Log_EndTickCount("Tfrmmainorx.FormCreate", true);
  KEL_Log_FormatPop(1);
}

Tfrmmainorx::~Tfrmmainorx() {
  setStatusContext(nullptr);
  m_context.statusWindow = nullptr;
  // An import still running when the window is destroyed resets the library holder to empty.
  if (importRunning()) setLibraryHolder(QString());
  m_progress.close();
}

// The action is owned by the window but added to no widget; action() finds it later by this object
// name.
QAction *Tfrmmainorx::addAction(const char *objectName, const QString &text, bool checkable) {
  auto *created = new QAction(text, this);
  created->setObjectName(QString::fromLatin1(objectName));
  created->setCheckable(checkable);
  return created;
}

// Returns null when no child has that name; the callers here use the result directly, so each name
// they pass must have been created.
QAction *Tfrmmainorx::action(const char *objectName) const {
  return findChild<QAction *>(QString::fromLatin1(objectName));
}

void Tfrmmainorx::createActions() {
  // Page actions are checkable so showPage can mark the shown page; actLog is created
  // non-checkable.
  connect(addAction("actToday", QStringLiteral("今日"), true), &QAction::triggered, this,
          [this] { showPage(viewpage_today); });
  connect(addAction("actOperation", QStringLiteral("操作"), true), &QAction::triggered, this,
          [this] { showPage(viewpage_operation); });
  connect(addAction("actBooks", QStringLiteral("书籍"), true), &QAction::triggered, this,
          [this] { showPage(viewpage_books); });
  connect(addAction("actMembers", QStringLiteral("会员"), true), &QAction::triggered, this,
          [this] { showPage(viewpage_members); });
  connect(addAction("actBorrowHis", QStringLiteral("借阅记录"), true), &QAction::triggered, this,
          [this] { showPage(viewpage_borrowhis); });
  connect(addAction("actConsume", QStringLiteral("消费记录"), true), &QAction::triggered, this,
          [this] { showPage(viewpage_consume); });
  connect(addAction("actLog", QStringLiteral("操作日志")), &QAction::triggered, this,
          [this] { showPage(viewpage_log); });
  connect(addAction("actStatistics", QStringLiteral("统计"), true), &QAction::triggered, this,
          [this] { showPage(viewpage_statistics); });
  QAction *remove = addAction("actDelete", QStringLiteral("删除"));
  remove->setShortcut(QKeySequence::Delete);
  // With window scope the Delete key triggers from anywhere in the window, and deleteOnPage checks
  // again whether the action is enabled.
  remove->setShortcutContext(Qt::WindowShortcut);
  connect(remove, &QAction::triggered, this, &Tfrmmainorx::deleteOnPage);
  QAction *refresh = addAction("actRefresh", QStringLiteral("刷新"));
  refresh->setShortcut(QKeySequence::Refresh);
  connect(refresh, &QAction::triggered, this, &Tfrmmainorx::reloadPage);
  // Created disabled; connectBookChains enables and connects it, as it does actCsvImport.
  addAction("actAddBook", QStringLiteral("添加书籍"))->setEnabled(false);
  connect(addAction("actExit", QStringLiteral("退出")), &QAction::triggered, this, &QWidget::close);

  connect(addAction("actImport", QStringLiteral("导入")), &QAction::triggered, this,
          &Tfrmmainorx::importData);
  connect(addAction("actExport", QStringLiteral("导出")), &QAction::triggered, this,
          &Tfrmmainorx::exportData);
  addAction("actCsvImport", QStringLiteral("从CSV导入书本"))->setEnabled(false);
  connect(addAction("actCsvExport", QStringLiteral("当前视图书籍导出为CSV文件[不支持导入]")),
          &QAction::triggered, this, &Tfrmmainorx::exportCsv);
  // Created disabled; connectAccountChains enables it only when the database is open.
  addAction("actDeposits", QStringLiteral("会员活动管理"))->setEnabled(false);
  connect(addAction("actCardTypes", QStringLiteral("会员卡类型管理")), &QAction::triggered, this,
          [this] { showConfigWindow<TfrmCardTypesF>(m_context, this); });
  connect(addAction("actProductTypes", QStringLiteral("活动产品管理")), &QAction::triggered, this,
          [this] { showConfigWindow<TfrmProductTypesF>(m_context, this); });
  connect(addAction("actProductSettings", QStringLiteral("会员卡关联活动配置管理")),
          &QAction::triggered, this,
          [this] { showConfigWindow<TfrmproductsettingsF>(m_context, this); });
  QAction *operators = addAction("actOperators", QStringLiteral("操作员管理"));
  // Hidden, so only other code can trigger it; its handler shows the users window created in
  // createPages.
  operators->setVisible(false);
  connect(operators, &QAction::triggered, this, [this] {
    m_users->show();
    m_users->raise();
  });
  connect(addAction("actOptions", QStringLiteral("选项...")), &QAction::triggered, this,
          &Tfrmmainorx::showOptions);
  addAction("actUpdate", QStringLiteral("软件更新"));
  connect(addAction("actAbout", QStringLiteral("关于")), &QAction::triggered, this,
          &Tfrmmainorx::showAbout);
}

void Tfrmmainorx::createMenus() {
  QMenu *database = menuBar()->addMenu(QStringLiteral("数据库"));
  database->addAction(action("actImport"));
  database->addAction(action("actExport"));
  QMenu *books = menuBar()->addMenu(QStringLiteral("书籍"));
  books->addAction(action("actAddBook"));
  books->addAction(action("actCsvImport"));
  books->addAction(action("actCsvExport"));
  QMenu *view = menuBar()->addMenu(QStringLiteral("查看"));
  view->addAction(action("actDeposits"));
  view->addAction(action("actCardTypes"));
  view->addAction(action("actProductTypes"));
  view->addAction(action("actProductSettings"));
  view->addAction(action("actOperators"));
  view->addSeparator();
  view->addAction(action("actOptions"));
  QMenu *help = menuBar()->addMenu(QStringLiteral("帮助"));
  help->addAction(action("actUpdate"));
  help->addAction(action("actAbout"));
}

void Tfrmmainorx::createToolBar() {
  QToolBar *tools = addToolBar(QStringLiteral("tools"));
  tools->setObjectName(QStringLiteral("toolBar"));
  tools->setMovable(false);
  tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  tools->setIconSize(QSize(24, 24));
  const std::pair<const char *, const char *> icons[] = {{"actOperation", "go-home"},
                                                         {"actBooks", "accessories-dictionary"},
                                                         {"actMembers", "system-users"},
                                                         {"actBorrowHis", "document-open-recent"},
                                                         {"actConsume", "wallet-open"},
                                                         {"actLog", "text-x-generic"},
                                                         {"actDelete", "edit-delete"},
                                                         {"actRefresh", "view-refresh"},
                                                         {"actAddBook", "list-add"},
                                                         {"actExit", "application-exit"},
                                                         {"actStatistics", "x-office-spreadsheet"}};
  // Icons are set here, on the shared actions, so menus and tool bar show the same ones.
  for (const auto &[actionName, iconName] : icons)
    action(actionName)->setIcon(deskIcon(iconName));
  for (const char *name : {"actToday", "actOperation", "actBooks", "actMembers", "actBorrowHis",
                           "actConsume", "actLog", "actStatistics"})
    tools->addAction(action(name));
  tools->addSeparator();
  for (const char *name : {"actDelete", "actRefresh", "actAddBook", "actExit"})
    tools->addAction(action(name));
}

QWidget *Tfrmmainorx::buildOperationPage() {
  auto *page = new QWidget(this);
  auto *grid = new QGridLayout(page);
  struct GridButton {
    const char *objectName;
    const char *caption;
    int row, column;
    const char *icon;
  };
  // Chains look these buttons up by object name and set their enabled state, so the names must
  // match those in connectLending and connectAccountChains.
  const GridButton buttons[] = {
      {"btnBorrow", "借书", 0, 0, "go-next"},
      {"btnReturn", "还书", 0, 1, "go-previous"},
      {"btnAddBook", "添加书籍", 0, 2, "list-add"},
      {"btnNewMember", "新会员", 1, 0, "contact-new"},
      {"btnCharge", "会员充值", 1, 1, "emblem-money"},
      {"btnExpiredMembers", "到期会员", 1, 2, "appointment-soon"},
      {"btnConsume", "消费登记", 2, 0, "wallet-open"},
  };
  QFont big = font();
  big.setPixelSize(22);
  for (const GridButton &entry : buttons) {
    auto *button = new QPushButton(QString::fromUtf8(entry.caption), page);
    button->setObjectName(QString::fromLatin1(entry.objectName));
    button->setFont(big);
    button->setMinimumSize(180, 110);
    button->setIcon(deskIcon(entry.icon));
    button->setIconSize(QSize(48, 48));
    // The dialogue chains behind these buttons are not part of this version.
    button->setEnabled(false);
    grid->addWidget(button, entry.row, entry.column);
  }
  // Says why the buttons are unavailable while the backup manager imports.
  m_importBanner = new QLabel(page);
  m_importBanner->setObjectName(QStringLiteral("lblImportRunning"));
  m_importBanner->setWordWrap(true);
  m_importBanner->setStyleSheet(QStringLiteral("color: #c00000; font-size: 16px;"));
  m_importBanner->hide();
  // The banner spans row 3 across all three button columns; the stretch on row 4 and column 3
  // keeps the grid packed at the top left.
  grid->addWidget(m_importBanner, 3, 0, 1, 3);
  grid->setRowStretch(4, 1);
  grid->setColumnStretch(3, 1);
  return page;
}

// Places the search field, stretched, beside the state combo box above the record frame, which
// takes the remaining height.
QWidget *Tfrmmainorx::buildSearchPage(TsearchFrame *search, QComboBox *state, QWidget *frame) {
  auto *page = new QWidget(this);
  auto *top = new QHBoxLayout;
  top->addWidget(search, 1);
  top->addWidget(state);
  auto *layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(top);
  layout->addWidget(frame, 1);
  return page;
}

void Tfrmmainorx::createPages() {
  // A stacked widget: the pages have no tabs and change only through actions.
  m_pages = new QStackedWidget(this);
  m_books = new TframeBooks(m_context, this);
  m_members = new TFrameMemberList(m_context, this);
  m_borrowHis = new TborrowHisFrame(m_context, this);
  m_consume = new TconsumeViewFrame(m_context, this);
  m_log = new TlogViewFrame(m_context, this);
  m_users = new Tfrmusers(m_context, this);
  auto *hisSearch = new TsearchFrame(m_context.searchIntervalMs, this);
  auto *hisState = new QComboBox(this);
  hisState->setObjectName(QStringLiteral("borrowHisState"));
  hisState->addItems(
      {QStringLiteral("不关心"), QStringLiteral("未归还"), QStringLiteral("已归还")});
  auto *consumeSearch = new TsearchFrame(m_context.searchIntervalMs, this);
  auto *consumeState = new QComboBox(this);
  consumeState->setObjectName(QStringLiteral("consumeState"));
  consumeState->addItems(
      {QStringLiteral("不关心"), QStringLiteral("未过期"), QStringLiteral("过期")});
  // Each page is inserted at its viewpage index so showPage can select it with setCurrentIndex;
  // the today page is added by createTodayPage.
  m_pages->insertWidget(viewpage_operation, buildOperationPage());
  m_pages->insertWidget(viewpage_books, m_books);
  m_pages->insertWidget(viewpage_members, m_members);
  m_pages->insertWidget(viewpage_borrowhis, buildSearchPage(hisSearch, hisState, m_borrowHis));
  m_pages->insertWidget(viewpage_consume, buildSearchPage(consumeSearch, consumeState, m_consume));
  m_pages->insertWidget(viewpage_log, m_log);
  m_statistics = new StatisticsPage(m_context, this);
  m_pages->insertWidget(viewpage_statistics, m_statistics);
  setCentralWidget(m_pages);

  connect(hisSearch, &TsearchFrame::OnSearchTextChanged, m_borrowHis,
          &TborrowHisFrame::setfiltertext);
  // Combo index 0 "不关心" becomes -1, "未归还" 0 and "已归还" 1. The borrow history then reloads itself,
  // while the consumption filter below gets only the value.
  connect(hisState, &QComboBox::currentIndexChanged, this, [this](int index) {
    m_borrowHis->setfilterInstorage(index - 1);
    m_borrowHis->updatedb();
  });
  connect(consumeSearch, &TsearchFrame::OnSearchTextChanged, m_consume,
          &TconsumeViewFrame::setfiltertext);
  connect(consumeState, &QComboBox::currentIndexChanged, this,
          [this](int index) { m_consume->setfilterexpired(index - 1); });
  // Book updates and focus changes refresh the statistics line; a folder focus change only
  // recaptions the delete action.
  connect(m_books, &TframeBooks::OnDBUpdateed, this, &Tfrmmainorx::update_statics);
  connect(m_books, &TframeBooks::bookFocusChanged, this, &Tfrmmainorx::update_statics);
  connect(m_books, &TframeBooks::folderFocusChanged, this, &Tfrmmainorx::updateDeleteCaption);
  connect(m_consume->list(), &DeskListView::focusedRowChanged, this, &Tfrmmainorx::update_statics);
  connect(m_members->list(), &DeskListView::focusedRowChanged, this, &Tfrmmainorx::update_statics);
  // Deleting members deletes their lendings and charges too.
  connect(m_members, &TFrameMemberList::membersDeleted, this,
          [this] { announceDataChange(dataMembers | dataLoans | dataMoney, m_members); });
}

void Tfrmmainorx::initViews() {
  // With the database closed, no view is filled and no page is marked stale.
  if (!library::databaseOpen()) return;
  // The log, the borrow history and the consumptions are read when their
  // page is first shown: they are the library's longest lists, and the
  // statistics line needs only their lengths.
  m_log->doinitDeferred();
  m_members->doinit();
  m_books->doinit(true);
  m_borrowHis->doinitDeferred();
  m_consume->doinitDeferred();
  // These bits make reloadStalePage load each deferred page the first time showPage shows it.
  m_stalePages |= 1u << viewpage_log | 1u << viewpage_borrowhis | 1u << viewpage_consume;
  m_today->reload();
}

void Tfrmmainorx::createStatusBar() {
  for (std::size_t index = 0; index < m_statusPanels.size(); ++index) {
    // Panel 2 is the blinking status report; panels 0 and 1 have fixed widths, and panel 2 takes
    // the remaining width.
    m_statusPanels[index] = index == 2 ? new StatusReportLabel(this) : new QLabel(this);
    m_statusPanels[index]->setObjectName(QStringLiteral("statusPanel") + QString::number(index));
  }
  m_statusPanels[0]->setFixedWidth(400);
  m_statusPanels[1]->setFixedWidth(100);
  statusBar()->addWidget(m_statusPanels[0]);
  statusBar()->addWidget(m_statusPanels[1]);
  statusBar()->addWidget(m_statusPanels[2], 1);
  m_statusPanels[2]->setStyleSheet(QStringLiteral("color: ") +
                                   colorFromStored(m_statusbar_color).name());

  m_blinkTimer = new QTimer(this);
  connect(m_blinkTimer, &QTimer::timeout, this, &Tfrmmainorx::blinkTick);
}

void Tfrmmainorx::showPage(tviewpagetype page) {
  // m_page is stored first because updateDeleteCaption checks it.
  m_page = page;
  QAction *remove = action("actDelete");
  remove->setEnabled(false);
  // A page without deleting shows the plain caption, not the last page's.
  remove->setText(QStringLiteral("删除"));
  m_pages->setCurrentIndex(page);
  // Deleting is offered on these three pages.
  if (page == viewpage_books) {
    remove->setText(QStringLiteral("删除书本"));
    remove->setEnabled(true);
    updateDeleteCaption();
  } else if (page == viewpage_members) {
    remove->setText(QStringLiteral("删除会员"));
    remove->setEnabled(true);
  } else if (page == viewpage_consume) {
    remove->setText(QStringLiteral("删除记录"));
    remove->setEnabled(true);
  }
  // While an import runs, deleting is disabled on every page.
  if (importRunning()) remove->setEnabled(false);

  action("actMembers")->setChecked(page == viewpage_members);
  action("actBooks")->setChecked(false);
  action("actOperation")->setChecked(page == viewpage_operation);
  action("actBorrowHis")->setChecked(page == viewpage_borrowhis);
  action("actConsume")->setChecked(page == viewpage_consume);
  action("actToday")->setChecked(page == viewpage_today);
  action("actStatistics")->setChecked(page == viewpage_statistics);
  // The statistics are read when they are looked at, never in the background.
  if (page == viewpage_statistics) m_statistics->updatedb();
  // The statistics are never left stale; reloadStalePage then loads the newly shown page if its
  // bit is set.
  m_stalePages &= ~(1u << viewpage_statistics);
  reloadStalePage();
  update_statics();
}

QString Tfrmmainorx::staticsText(std::int64_t books, std::int64_t members, std::int64_t consumes,
                                 std::int64_t borrows) {
  // formatText takes printf-style %lld arguments, hence the casts to long long.
  return formatText("视图范围：书籍%lld本 会员：%lld名 消费记录%lld条 借还记录:%lld条",
                    static_cast<long long>(books), static_cast<long long>(members),
                    static_cast<long long>(consumes), static_cast<long long>(borrows));
}

void Tfrmmainorx::update_statics() {
  // After closeEvent has set m_closing, late signals from the views no longer touch the status
  // bar.
  if (m_closing) {
    KEL_Log_Info("update_statics,m_closing,ignore.");
    return;
  }
  // The rows the views show.
  m_statusPanels[0]->setText(library::databaseOpen()
                                 ? staticsText(m_books->rowCount(), m_members->rowCount(),
                                               m_consume->rowCount(), m_borrowHis->rowCount())
                                 : library::unavailableText());
}

void Tfrmmainorx::updatedb() {
  // Every stale bit is cleared because the views are reloaded here; viewsReloaded is emitted even
  // when the database is closed.
  m_stalePages = 0;
  KEL_Log_FormatPush(1);
  KEL_Log_BeginTickCount();
  if (library::databaseOpen()) {
    m_books->updatedb(true);
    m_members->updatedb();
    m_log->updatedb();
    m_consume->updatedb();
    m_borrowHis->updatedb();
    m_today->reload();
  }
  Q_EMIT viewsReloaded();
  KEL_Log_EndTickCount("updatedb", true);
  KEL_Log_FormatPop(1);
}

void Tfrmmainorx::showStatusReport(const QString &text) {
  m_statusPanels[2]->setText(text);
  m_statusPanels[2]->setToolTip(text);
  // A new report restarts the blink run from zero, even in the middle of a run.
  m_statusbar_count = 0;
  m_blinkTimer->start(m_context.statusBlinkIntervalMs);
}

bool Tfrmmainorx::blinking() const {
  return m_blinkTimer->isActive();
}

void Tfrmmainorx::blinkTick() {
  ++m_statusbar_count;
  // Example: ticks 1 to 10 alternate between yellow and red, and tick 11 stops the timer with red
  // forced.
  m_statusbar_color = m_statusbar_color == kStatusRed ? kStatusYellow : kStatusRed;
  if (m_statusbar_count >= kBlinkTicks) {
    m_blinkTimer->stop();
    m_statusbar_color = kStatusRed;
    // Setting the text again repaints the panel.
    m_statusPanels[0]->setText(m_statusPanels[0]->text());
  }
  m_statusPanels[2]->setStyleSheet(QStringLiteral("color: ") +
                                   colorFromStored(m_statusbar_color).name());
}

void Tfrmmainorx::onDatabaseChanged() {
  // A chain window is open: the chain ends first, on its own copies.
  if (m_lending && m_lending->busy()) {
    m_changePending = true;
    return;
  }
  m_changePending = false;
  // Card types and products may have changed too; this connection never saw it.
  library::cardcaches_dropall();
  // Announcing everything makes each listening view reload its data.
  dataChanges().announce(dataEverything);
  KEL_Log_Info("Tfrmmainmv,got notify_db_changed_Message.");
}

void Tfrmmainorx::connectLending() {
  m_lending = new LendingDesk(m_context, this);
  connect(m_lending, &LendingDesk::chainEnded, this, [this] {
    // Replays a change notification that came in while the chain was busy.
    if (m_changePending) onDatabaseChanged();
  });
  connect(m_members, &TFrameMemberList::editRequested, this, &Tfrmmainorx::editMember);
  // The book editor's owner is a member chosen in the member selection window.
  m_books->setOwnerChooser([this]() -> std::optional<GUID> {
    const kel::db::Ref<tmemberstable_interface> members =
        m_lending->select_member_by_card(-2, false);
    // A null member table or a missing current record means no owner was chosen, and the editor
    // gets nullopt.
    if (!members) return std::nullopt;
    const auto *member = static_cast<const tmember_record *>(members->getCurrentRecord());
    if (!member) return std::nullopt;
    return member->personid;
  });
  const bool open = library::databaseOpen();
  const std::pair<const char *, void (LendingDesk::*)()> chains[] = {
      {"btnBorrow", &LendingDesk::borrowBooks},
      {"btnReturn", &LendingDesk::returnBooks},
      {"btnNewMember", &LendingDesk::newMember}};
  for (const auto &[name, chain] : chains) {
    auto *button = findChild<QPushButton *>(QString::fromLatin1(name));
    button->setEnabled(open);
    connect(button, &QPushButton::clicked, m_lending, chain);
  }
  // The change-owner entry in the books popup is optional and is wired only if present.
  if (auto *owner = m_books->popupMenu()->findChild<QAction *>(QStringLiteral("actChangeOwner"))) {
    owner->setEnabled(open);
    connect(owner, &QAction::triggered, this,
            [this] { m_lending->changeOwner(m_books->getselectedIIDs()); });
  }
}

void Tfrmmainorx::editMember(std::int64_t memberIID) {
  m_lending->showeditrecord(memberIID);
}

void Tfrmmainorx::showProgress(const QString *caption, const QString *title,
                               const QString *progressText, int position, int maximum,
                               const QString *third) {
  m_progress.show(caption, title, progressText, position, maximum, third);
}

void Tfrmmainorx::updateProgress(const QString *title, const QString *progressText,
                                 const QString *third, int position, int maximum) {
  m_progress.update(title, progressText, third, position, maximum);
}

void Tfrmmainorx::closeProgress() {
  m_progress.close();
}

void Tfrmmainorx::importData() {
  // The backup manager saves its packages as ".mdt": offer them beside
  // ".dat", in the folder where it saves them.
  const QString path =
      chooseOpenFile(this, QStringLiteral("导入"), QStringLiteral("数据备份文件 (*.dat *.mdt)"),
                     backupPackagesFolder());
  if (path.isEmpty()) return;
  // The backup manager gets the file, this window's id and the change notification message id; the
  // import is watched only when a process id above zero is returned.
  const pid_t pid = startapplication(QStringLiteral("savrix"),
                                     {QStringLiteral("import"), path, QStringLiteral("winid"),
                                      QString::number(deskWindowId()), QStringLiteral("msgid"),
                                      QString::number(changeNotificationMessage())});
  if (pid > 0) watchImport(pid);
}

void Tfrmmainorx::exportData() {
  // Export starts the backup manager without watching it.
  exeapplication(QStringLiteral("savrix"), {QStringLiteral("export")});
}

void Tfrmmainorx::updateDeleteCaption() {
  // The caption changes only on the books page: "移除标签" when a tag folder has focus, "删除书本"
  // otherwise.
  if (m_page != viewpage_books) return;
  action("actDelete")
      ->setText(m_books->tagFolderFocused() ? QStringLiteral("移除标签")
                                            : QStringLiteral("删除书本"));
}

void Tfrmmainorx::deleteOnPage() {
  // Refuses direct calls while the action is disabled, as during an import, or while the database
  // is closed.
  if (!action("actDelete")->isEnabled() || !library::databaseOpen()) return;
  if (m_page == viewpage_books)
    m_books->deleteSelected();
  else if (m_page == viewpage_members)
    m_members->deleteSelected();
  else if (m_page == viewpage_consume)
    m_consume->deleteSelected();
  update_statics();
}

void Tfrmmainorx::reloadPage() {
  if (library::databaseOpen()) {
    if (m_page == viewpage_books)
      m_books->updatedb(true);
    else if (m_page == viewpage_members)
      m_members->updatedb();
    else
      reloadRecordPage(m_page);
  }
  update_statics();
}

void Tfrmmainorx::exportCsv() {
  const TDateTime today = TDateTime().loadcurrentlocal();
  // The proposed file name is built from today's local date.
  const QString proposed =
      csvExportFileName(int(today.year()), int(today.month()), int(today.day()));
  const QString chosen = chooseSaveFile(this, QStringLiteral("导出为CSV文件"),
                                        QStringLiteral("excel逗号分隔符文件 (*.csv)"), proposed);
  if (!chosen.isEmpty()) exportBooksCsv(chosen);
}

bool Tfrmmainorx::exportBooksCsv(const QString &fileName) {
  // withCsvExtension prepares the chosen name, and the books frame's export result is returned.
  return m_books->exportCSV(withCsvExtension(fileName));
}

void Tfrmmainorx::showOptions() {
  TOptionsForm options(m_settings, m_database, this);
  // The statistics line is refreshed only when the options dialog is accepted.
  if (runDialog(options) == QDialog::Accepted) update_statics();
}

void Tfrmmainorx::showAbout() {
  TAboutBox about(this);
  runDialog(about);
}

void Tfrmmainorx::closeEvent(QCloseEvent *event) {
  // m_closing is set before the base class handles the close, so later update_statics calls return
  // early; the window placement is saved on each close event.
  m_closing = true;
  saveWindowPlacement(this);
  QMainWindow::closeEvent(event);
}

} // namespace desk
