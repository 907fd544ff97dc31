// The lending chain on a large library, against the bare engine in the same
// run:
//
//   desk_lending_bench <file made by "desk_views_bench --make">
//
// The desk's main window is opened on the file (logging off); then, five
// times, "借书" runs with every window answered at once by the dialog runner:
// the member's card is scanned, a book's number is scanned, the confirmation
// is accepted. Measured: from the Enter of the scanned book number to the
// desk ready for the next scan (the lending stored, reported and the changed
// views reloaded), split into the confirmation window's filling, the lending
// with its reports and the views' reloads. The bare twin runs the chain's
// queries (member by card, book by number, the member's joined history) and
// book_borrow of the same kind of row directly.
#include "app_settings.h"
#include "borrow_confirm_form.h"
#include "database_move.h"
#include "desk_context.h"
#include "dialog_runner.h"
#include "lending_desk.h"
#include "library_access.h"
#include "mainorx_form.h"
#include "message_boxes.h"
#include "scan_input_form.h"

#include <kel_common/log.h>
#include <kel_datetime/datetime.h>
#include <kel_db/connection.h>
#include <orlix_db/books_exports.h>
#include <orlix_db/books_table.h>
#include <orlix_db/circulation.h>
#include <orlix_db/history.h>
#include <orlix_db/members.h>
#include <orlix_db/shared_connection.h>
#include <sqlcipher/sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

class OpenDatabase : public desk::DatabaseSwitch {
public:
  void closeDatabase() override {}
  bool openDatabase(const QString &, const QString &, QString *) override { return true; }
  void reopenConfiguredDatabase() override {}
  QString storedPassPhrase() override { return {}; }
};

// Library numbers of books on the shelf, and card numbers of valid members.
std::vector<std::string> column(CppSQLite3DB *db, const char *sql) {
  std::vector<std::string> values;
  sqlite3_stmt *statement = nullptr;
  sqlite3_prepare_v2(db->handle(), sql, -1, &statement, nullptr);
  while (statement && sqlite3_step(statement) == SQLITE_ROW)
    values.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
  sqlite3_finalize(statement);
  return values;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: desk_lending_bench <database file>\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir sandbox;
  for (const char *name : {"config", "data", "runtime"})
    QDir(sandbox.path()).mkpath(QString::fromLatin1(name));
  qputenv("XDG_CONFIG_HOME", sandbox.filePath(QStringLiteral("config")).toLocal8Bit());
  qputenv("XDG_DATA_HOME", sandbox.filePath(QStringLiteral("data")).toLocal8Bit());
  qputenv("XDG_RUNTIME_DIR", sandbox.filePath(QStringLiteral("runtime")).toLocal8Bit());
  QApplication application(argc, argv);
  KEL_Log_SetEnable(0);

  desk::library::orlix_open_db();
  if (desk::library::bookDB_check_and_create_db(QString::fromLocal8Bit(argv[1]), QString(), 0) <
          1 ||
      !desk::library::init_db()) {
    std::fprintf(stderr, "cannot open %s\n", argv[1]);
    return 1;
  }
  CppSQLite3DB *db = orlix_current_db();
  const std::vector<std::string> numbers =
      column(db, "SELECT libiid FROM books WHERE (bookstatus & 1) = 1 AND libiid <> '' "
                 "GROUP BY libiid HAVING COUNT(*) = 1 LIMIT 12");
  const std::vector<std::string> cards =
      column(db, "SELECT cardid FROM members WHERE borrowbooks = 0 LIMIT 12");
  if (numbers.size() < 12 || cards.size() < 12) {
    std::fprintf(stderr, "the file needs books on the shelf and members without loans\n");
    return 1;
  }

  desk::TAppSettings settings;
  OpenDatabase database;
  auto opened = Clock::now();
  desk::Tfrmmainorx window(settings, database);
  window.context().scannerEnterGuardMs = 0;
  std::printf("main window opened in %.0f ms\n", msBetween(opened, Clock::now()));

  desk::setMessageBoxResponder([](const desk::MessageBoxRequest &request) {
    std::fprintf(stderr, "message: %s\n", qPrintable(request.text));
    return QMessageBox::Ok;
  });
  int run = 0;
  int scans = 0;
  Clock::time_point bookEnter, confirmShown, confirmed, ready;
  desk::setDialogResponder([&](QDialog &dialog) {
    if (auto *input = qobject_cast<desk::TfrmScanInput *>(&dialog)) {
      const bool member = scans++ % 2 == 0;
      input->edit()->setText(QString::fromStdString(member ? cards[run] : numbers[run]));
      if (!member) bookEnter = Clock::now();
      input->accept();
    } else if (auto *confirm = qobject_cast<desk::TfrmBookBorrowConfrimEdit *>(&dialog)) {
      confirmShown = Clock::now();
      confirm->okButton()->click();
      confirmed = Clock::now();
    } else {
      std::fprintf(stderr, "unexpected window %s\n", qPrintable(dialog.objectName()));
      return int(QDialog::Rejected);
    }
    return dialog.result();
  });

  std::vector<double> total, filling, lending;
  for (run = 0; run < 5; ++run) {
    window.lending()->borrowBooks();
    ready = Clock::now();
    total.push_back(msBetween(bookEnter, ready));
    filling.push_back(msBetween(bookEnter, confirmShown));
    lending.push_back(msBetween(confirmed, ready));
  }
  desk::setDialogResponder({});
  for (std::size_t index = 0; index < total.size(); ++index)
    std::printf("  run %zu: book Enter -> ready %.1f ms (confirmation filled %.1f, lending + "
                "reports + reloads %.1f)\n",
                index, total[index], filling[index], lending[index]);

  // The bare twin: the chain's queries and the lending itself.
  std::vector<double> bare;
  for (int index = 5; index < 10; ++index) {
    const auto began = Clock::now();
    tmembersTable members(db);
    members.setCardID(cards[std::size_t(index)].c_str());
    members.open();
    const tmember_record member = *static_cast<const tmember_record *>(members.getRecordByIndex(0));
    tbooksTable books(db);
    books.setlibiid(numbers[std::size_t(index)].c_str());
    books.open();
    const std::int64_t bookIID = books.getIIDsPtr()[0];
    thisTable history(db);
    history.setJoinMode(1);
    history.setSortType(1);
    history.setborrower(&member.personid);
    history.open();
    TDateTime due;
    due.loadcurrentlocal();
    due.incDay(30);
    if (book_borrow(&bookIID, 1, due.asUInt64(), &member.personid, member.cardid.c_str(), "", 0) <
        1)
      std::fprintf(stderr, "bare lending failed\n");
    bare.push_back(msBetween(began, Clock::now()));
  }
  std::printf("lending chain, book Enter -> desk ready: median %.1f ms (confirmation filled %.1f, "
              "lending + reports + reloads %.1f); bare queries + book_borrow median %.1f ms "
              "(%.1fx)\n",
              median(total), median(filling), median(lending), median(bare),
              median(total) / median(bare));
  desk::library::deinit_db();
  desk::library::orlix_close_db();
  return 0;
}
