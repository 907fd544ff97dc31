// "导入" and "导出" hand the work to the backup manager: the desk starts it
// with an argument vector (a path with blanks arrives unchanged)
// and reloads its views once per change notification. A stand-in program
// named savrix lies beside this test and sends the notification.
#include "desk_test_main.h"

#include "app_settings.h"
#include "change_listener.h"
#include "database_switch.h"
#include "dialog_runner.h"
#include "mainorx_form.h"
#include "message_boxes.h"
#include "open_database.h"

#include <QAction>
#include <QFileDialog>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

using namespace desk;
using desk_test::NoDatabase;

namespace {

// Returns an empty list while the file does not exist or cannot be opened, so QTRY keeps polling
// until the child has written it. SkipEmptyParts drops the empty piece after the final newline.
QStringList readLines(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class ImportHandoffTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void init() {
    QVERIFY(m_folder.isValid());
    // Set before the window starts anything, so the child process inherits it and appends its
    // arguments to arguments.txt in the temporary folder.
    qputenv("ORLIX_STANDIN_LOG", m_folder.filePath(QStringLiteral("arguments.txt")).toLocal8Bit());
    // Each box is answered with Ok so nothing blocks, and its text is recorded. An empty list at
    // the end means no error was shown.
    setMessageBoxResponder([this](const MessageBoxRequest &request) {
      m_messages << request.text;
      return QMessageBox::Ok;
    });
    m_settings = std::make_unique<TAppSettings>();
    m_settings->ReadFromRegistry();
    // The window holds the settings and the database. Both are declared before m_window, so they
    // outlive it. cleanup also resets the window first.
    m_window = std::make_unique<Tfrmmainorx>(*m_settings, m_database);
    QVERIFY(m_window->changeListener());
  }
  void cleanup() {
    m_window.reset();
    setMessageBoxResponder({});
    setDialogResponder({});
    QFile::remove(m_folder.filePath(QStringLiteral("arguments.txt")));
  }

  void importStartsSavrixAndReloadsOnce() {
    // The blanks, parentheses and Chinese characters check that the path reaches the child as one
    // unchanged argument. The empty file lets the dialog select an existing file.
    const QString package = m_folder.filePath(QStringLiteral("备份 一月 (1).dat"));
    QFile file(package);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // Only the file dialog is accepted, with the package selected. Any other dialog is rejected.
    setDialogResponder([&](QDialog &dialog) {
      auto *files = qobject_cast<QFileDialog *>(&dialog);
      if (!files) return int(QDialog::Rejected);
      files->selectFile(package);
      return int(QDialog::Accepted);
    });
    QSignalSpy reloaded(m_window.get(), &Tfrmmainorx::viewsReloaded);
    m_window->action("actImport")->trigger();
    // "sent" is written only after the notification went out on the socket, so a matching list
    // also proves the notification was sent.
    const QStringList expected = {
        QStringLiteral("import"), package,
        QStringLiteral("winid"),  QString::number(deskWindowId()),
        QStringLiteral("msgid"),  QString::number(changeNotificationMessage()),
        QStringLiteral("sent")};
    QTRY_COMPARE_WITH_TIMEOUT(readLines(m_folder.filePath(QStringLiteral("arguments.txt"))),
                              expected, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(reloaded.count(), 1, 20000);
    // One notification, one reload, also after every pending event ran.
    for (int round = 0; round < 5; ++round)
      QCoreApplication::processEvents();
    QCOMPARE(reloaded.count(), 1);
    QCOMPARE(m_messages, QStringList());
  }

  // Export passes no winid or msgid, so savrix_standin returns before opening a socket, and no
  // reload can follow.
  void exportStartsSavrixWithoutReload() {
    QSignalSpy reloaded(m_window.get(), &Tfrmmainorx::viewsReloaded);
    m_window->action("actExport")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(readLines(m_folder.filePath(QStringLiteral("arguments.txt"))),
                              QStringList{QStringLiteral("export")}, 20000);
    QCOMPARE(reloaded.count(), 0);
    QCOMPARE(m_messages, QStringList());
  }

  void cancelledChoiceStartsNothing() {
    // Rejects every dialog, including the file chooser, so import starts no process.
    setDialogResponder([](QDialog &) { return int(QDialog::Rejected); });
    m_window->action("actImport")->trigger();
    // Only the export that follows reaches the stand-in.
    m_window->action("actExport")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(readLines(m_folder.filePath(QStringLiteral("arguments.txt"))),
                              QStringList{QStringLiteral("export")}, 20000);
  }

private:
  // Declared first, so it is destroyed last, after the window, taking the log with it.
  QTemporaryDir m_folder;
  NoDatabase m_database;
  std::unique_ptr<TAppSettings> m_settings;
  std::unique_ptr<Tfrmmainorx> m_window;
  QStringList m_messages;
};

DESK_TEST_MAIN(ImportHandoffTest)
#include "import_handoff_test.moc"
