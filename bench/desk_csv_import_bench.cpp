// The desk's CSV book import ("从CSV导入书本") against the bare library call:
// the desk chain shows the progress window per line and lets it repaint;
// the bare run imports the same file with no callbacks. Each run imports
// into a fresh database file. Usage: desk_csv_import_bench [books]
#include "app_settings.h"
#include "book_entry_chains.h"
#include "desk_context.h"
#include "frame_books.h"
#include "library_access.h"
#include "message_boxes.h"
#include "progress_form.h"

#include <kel_common/log.h>
#include <orlix_db/csv_import.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>

using Clock = std::chrono::steady_clock;

namespace {

// Closes any open database, opens the library layer and sets up the file at path. It returns true
// only when bookDB_check_and_create_db gives 1 or more and init_db succeeds, so each run starts on
// its own file.
bool openFresh(const QString &path) {
  desk::library::orlix_close_db();
  desk::library::orlix_open_db();
  return desk::library::bookDB_check_and_create_db(path, QString(), 0) >= 1 &&
         desk::library::init_db();
}

// Gives fractional milliseconds, so a fast run does not round down to zero.
double ms(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char **argv) {
  // Keeps a platform the caller set and otherwise uses offscreen, so no display is needed.
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QTemporaryDir sandbox;
  // Qt expects the runtime folder to be readable and writable only by its owner, hence the
  // owner-only permissions.
  for (const char *name : {"config", "data", "runtime"}) {
    QDir(sandbox.path()).mkpath(QString::fromLatin1(name));
    QFile::setPermissions(sandbox.filePath(QString::fromLatin1(name)),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  // These are set before QApplication exists, so the desk's settings and data land in the sandbox.
  qputenv("XDG_CONFIG_HOME", sandbox.filePath(QStringLiteral("config")).toLocal8Bit());
  qputenv("XDG_DATA_HOME", sandbox.filePath(QStringLiteral("data")).toLocal8Bit());
  qputenv("XDG_RUNTIME_DIR", sandbox.filePath(QStringLiteral("runtime")).toLocal8Bit());
  QApplication application(argc, argv);
  KEL_Log_SetEnable(0);
  // Every message box is answered with Ok at once, so no window blocks the timed import.
  desk::setMessageBoxResponder([](const desk::MessageBoxRequest &) { return QMessageBox::Ok; });

  // A non-numeric argument gives 0, which writes a file with only the header row.
  const int books = argc >= 2 ? std::atoi(argv[1]) : 1000;
  const QString csv = sandbox.filePath(QStringLiteral("books.csv"));
  QFile file(csv);
  if (!file.open(QIODevice::WriteOnly)) return 1;
  file.write("书架,号,编号,ISBN,书名,x,作者,译者,出版社,价格\n");
  for (int line = 0; line < books; ++line)
    file.write(QStringLiteral("1,%1,L%1,978750000%1,图画书第%1本,,作者%1,,少儿出版社,25.80\n")
                   .arg(line)
                   .toUtf8());
  file.close();

  if (!openFresh(sandbox.filePath(QStringLiteral("bare.dat")))) return 1;
  auto start = Clock::now();
  const int bare = orlix_import_books_from_csv(csv.toUtf8().constData(), 0, nullptr);
  const double bareMs = ms(start);

  // The desk run uses a second fresh file, so the rows from the bare run cannot clash with it.
  if (!openFresh(sandbox.filePath(QStringLiteral("desk.dat")))) return 1;
  desk::TAppSettings settings;
  desk::DeskContext context(settings);
  desk::ProgressWindow progress;
  context.progress = &progress;
  desk::TframeBooks frame(context);
  // The frame is set up before timing starts, so the reload done after the import falls inside the
  // measured span.
  frame.doinit(true);
  start = Clock::now();
  const desk::CsvImportReport report = desk::importBooksCsv(context, frame, csv);
  const double deskMs = ms(start);
  desk::library::deinit_db();
  desk::library::orlix_close_db();

  std::printf("%d books: bare %d in %.0f ms, desk %d (report and reload included) in %.0f ms, "
              "%.2fx\n",
              books, bare, bareMs, report.result, deskMs, deskMs / bareMs);
  // Exits with 0 only when both runs imported exactly the requested number of books.
  return bare == books && report.result == books ? 0 : 1;
}
