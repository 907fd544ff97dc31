// Tfrmmainorx: the desk's main window. Six pages (operation, books, members,
// borrow history, consumption, operation log) switched by the tool bar and
// the menu, the status bar with the statistics line and the blinking report
// panel, the progress window, and the listener for the backup manager's
// change notification.
//
// Each page's list is its own frame (frame_books.h, record_views.h); the
// window only switches between them and routes the tool bar's "删除",
// "刷新" and the menus to the current page. Operation chains that are not
// part of this version keep their buttons and menu items disabled.
#pragma once

#include "desk_context.h"
#include "progress_form.h"
#include "status_log.h"

#include <QMainWindow>
#include <QPointer>

#include <sys/types.h>
#include <vector>

#include <array>
#include <cstdint>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace desk {

class AccountDesk;
class ChangeListener;
class LendingDesk;
class PrintDesk;
class ProcessWatch;
class DatabaseSwitch;
class TAppSettings;
class TLogoF;
class TborrowHisFrame;
class TconsumeViewFrame;
class TFrameMemberList;
class TframeBooks;
class Tfrmusers;
class StatisticsPage;
class TlogViewFrame;
class TsearchFrame;
class TtodayPage;

enum tviewpagetype : int {
  viewpage_operation = 0,
  viewpage_books = 1,
  viewpage_members = 2,
  viewpage_borrowhis = 3,
  viewpage_consume = 4,
  viewpage_log = 5,
  viewpage_today = 6, // 今日: first in the tool bar, shown at start
  viewpage_statistics = 7,
};

class Tfrmmainorx : public QMainWindow, public StatusWindow {
  Q_OBJECT
public:
  // The splash window, when given, is freed at the end of the creation.
  Tfrmmainorx(TAppSettings &settings, DatabaseSwitch &database, TLogoF *splash = nullptr,
              QWidget *parent = nullptr);
  ~Tfrmmainorx() override;

  // Refreshes every view: catalogue with folder tree, member list, log view,
  // consumption view, borrow history.
  void updatedb();
  bool closing() const override { return m_closing; }
  void showPage(tviewpagetype page);
  tviewpagetype currentPage() const { return m_page; }
  // Recomputes the statistics line in status panel 0.
  void update_statics();
  // The statistics line for the current row counts.
  static QString staticsText(std::int64_t books, std::int64_t members, std::int64_t consumes,
                             std::int64_t borrows);

  // StatusWindow: the report in panel 2, then the blink.
  void showStatusReport(const QString &text) override;

  // The three progress routines (a null text leaves its label unchanged).
  void showProgress(const QString *caption, const QString *title, const QString *progress,
                    int position, int maximum, const QString *third);
  void updateProgress(const QString *title, const QString *progress, const QString *third,
                      int position, int maximum);
  void closeProgress();
  ProgressWindow &progress() { return m_progress; }

  // The listener of the change notification (null when it could not listen).
  ChangeListener *changeListener() const { return m_listener.get(); }

  QAction *action(const char *objectName) const;
  QLabel *statusPanel(int index) const { return m_statusPanels[std::size_t(index)]; }
  std::uint32_t statusbarColor() const { return m_statusbar_color; }
  bool blinking() const;

  DeskContext &context() { return m_context; }
  TframeBooks *booksFrame() const { return m_books; }
  TFrameMemberList *memberList() const { return m_members; }
  LendingDesk *lending() const { return m_lending; }
  AccountDesk *accounts() const { return m_accounts; }
  PrintDesk *printing() const { return m_print; }
  TborrowHisFrame *borrowHisFrame() const { return m_borrowHis; }
  TconsumeViewFrame *consumeFrame() const { return m_consume; }
  TlogViewFrame *logFrame() const { return m_log; }
  TtodayPage *todayPage() const { return m_today; }
  Tfrmusers *operatorsWindow() const { return m_users; }
  StatisticsPage *statisticsPage() const { return m_statistics; }
  // The CSV export of the catalogue view to fileName (".CSV" appended when
  // missing); false when nothing was written.
  bool exportBooksCsv(const QString &fileName);

  // The backup manager started for an import (process pid) holds the library
  // file until it ends: until then every chain that writes is unavailable,
  // with the reason on the operation page and in the status bar; the views
  // stay readable (mainorx_import_watch.cpp).
  void watchImport(pid_t pid);
  bool importRunning() const;

Q_SIGNALS:
  // Emitted by updatedb after every view was asked to reload.
  void viewsReloaded();

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  void createActions();
  void createMenus();
  void createToolBar();
  void createPages();
  void createStatusBar();
  QWidget *buildOperationPage();
  QWidget *buildSearchPage(TsearchFrame *search, QComboBox *state, QWidget *frame);
  void initViews();
  void deleteOnPage();
  void reloadPage();
  void exportCsv();
  void updateDeleteCaption();
  void blinkTick();
  void onDatabaseChanged();
  void connectLending();
  // Every view follows the desk's change notice (mainorx_view_changes.cpp):
  // the catalogue and the member list reload at once, the other pages when
  // they are shown.
  void listenToDataChanges();
  void dataChanged(unsigned kinds, const QObject *source);
  void reloadStalePage();
  void reloadRecordPage(tviewpagetype page);
  void editMember(std::int64_t memberIID);
  void importData();
  void exportData();
  void importEnded();
  void setWritesAvailable(bool available);
  // "添加书籍" and "从CSV导入书本" (mainorx_book_chains.cpp).
  void connectBookChains();
  void addBook();
  void importBooksCsvFile();
  // "会员充值", "消费登记", the consumption editor and "会员活动管理"
  // (mainorx_account_chains.cpp).
  void connectAccountChains();
  // The 今日 page: its action, page, status panel and requests (mainorx_today.cpp).
  void createTodayPage();
  // The "打印" menu: labels, receipts, printing settings (mainorx_print_chains.cpp).
  void connectPrintChains();
  void showOptions();
  void showAbout();
  QAction *addAction(const char *objectName, const QString &text, bool checkable = false);

  TAppSettings &m_settings;
  DatabaseSwitch &m_database;
  DeskContext m_context;
  tviewpagetype m_page = viewpage_operation;
  bool m_creating = true;
  bool m_closing = false;
  bool m_showed = false;
  std::uint32_t m_statusbar_color = 0x0000FF;
  int m_statusbar_count = 0;

  QStackedWidget *m_pages = nullptr;
  std::array<QLabel *, 3> m_statusPanels{};
  QTimer *m_blinkTimer = nullptr;
  ProgressWindow m_progress;
  std::unique_ptr<ChangeListener> m_listener;
  TframeBooks *m_books = nullptr;
  TFrameMemberList *m_members = nullptr;
  LendingDesk *m_lending = nullptr;
  AccountDesk *m_accounts = nullptr;
  PrintDesk *m_print = nullptr;
  // A change notification that came while a lending chain ran.
  bool m_changePending = false;
  // Pages (bit 1 << page) whose data changed while they were hidden:
  // reloaded when shown.
  unsigned m_stalePages = 0;
  TborrowHisFrame *m_borrowHis = nullptr;
  TconsumeViewFrame *m_consume = nullptr;
  TlogViewFrame *m_log = nullptr;
  TtodayPage *m_today = nullptr;
  QLabel *m_todayStatus = nullptr;
  Tfrmusers *m_users = nullptr;
  StatisticsPage *m_statistics = nullptr;
  class TfrmScanInput *m_isbnInput = nullptr;
  // The backup manager's import while it runs, the controls it disabled and
  // the operation page's line that says why.
  std::unique_ptr<ProcessWatch> m_import;
  std::vector<QPointer<QObject>> m_disabledForImport;
  QLabel *m_importBanner = nullptr;
};

} // namespace desk
