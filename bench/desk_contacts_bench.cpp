// What the contacts component adds to the desk's everyday work, on a large
// library with a contact (telephone, birthday, 96 x 96 picture) for every
// member:
//
//   desk_contacts_bench <file made by "desk_views_bench --make"> <liborlix_contacts.so>
//
// The file is copied twice into a private folder; one copy gets a contact for
// every member. Then, alternately and each in a process of its own (the
// component is loaded once per process), the copy without contacts is run
// with no component registered (the desk as it is without one) and the copy
// with contacts with the component registered:
//   - the member list's open: the members page's frame made and filled, and
//     the first row focused (summary, the member's loans with borrower names);
//   - a lending: the main window's "借书" chain, every window answered at once,
//     from the Enter of the scanned book number to the desk ready.
// Medians of each case, and the ratio with / without.
#include "app_settings.h"
#include "borrow_confirm_form.h"
#include "database_move.h"
#include "desk_context.h"
#include "desk_list_view.h"
#include "dialog_runner.h"
#include "lending_desk.h"
#include "library_access.h"
#include "mainorx_form.h"
#include "member_list_frame.h"
#include "message_boxes.h"
#include "scan_input_form.h"

#include <kel_common/log.h>
#include <kel_common/platform/settings_store.h>
#include <kel_datetime/datetime.h>
#include <kel_db/connection.h>
#include <kel_db/transaction.h>
#include <orlix_db/contacts.h>
#include <orlix_db/shared_connection.h>
#include <sqlcipher/sqlite3.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

double fastest(const std::vector<double> &values) {
  return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

class OpenDatabase : public desk::DatabaseSwitch {
public:
  void closeDatabase() override {}
  bool openDatabase(const QString &, const QString &, QString *) override { return true; }
  void reopenConfiguredDatabase() override {}
  QString storedPassPhrase() override { return {}; }
};

std::vector<std::string> column(CppSQLite3DB *db, const char *sql) {
  std::vector<std::string> values;
  sqlite3_stmt *statement = nullptr;
  sqlite3_prepare_v2(db->handle(), sql, -1, &statement, nullptr);
  while (statement && sqlite3_step(statement) == SQLITE_ROW)
    values.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)),
                        std::size_t(sqlite3_column_bytes(statement, 0)));
  sqlite3_finalize(statement);
  return values;
}

void registerContacts(const char *library) {
  const auto key =
      kel::platform::SettingsKey::create("SOFTWARE\\talvane\\componets\\appobjects\\contacts");
  if (!key || !key->writeDword("appid", 4) || !key->writeString("appname", "联系人") ||
      !key->writeString("version", "0.2.0") || !key->writeString("dllpath", library)) {
    std::fprintf(stderr, "cannot register the contacts component\n");
    std::exit(1);
  }
}

bool openLibrary(const char *file) {
  desk::library::orlix_open_db();
  return desk::library::bookDB_check_and_create_db(QString::fromLocal8Bit(file), QString(), 0) >=
             1 &&
         desk::library::init_db();
}

// A contact for every member: telephone, a birthday (every third one kept
// as a lunar date) and a member photo's worth of JPEG bytes.
int fillContacts() {
  tcontacts_interface *contacts = getContactsObject();
  CppSQLite3DB *db = orlix_current_db();
  if (contacts == nullptr) return 1;
  QImage picture(96, 96, QImage::Format_RGB32);
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 96; ++x)
      picture.setPixel(x, y, qRgb(x * 2, y * 2, (x * y) % 256));
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "JPEG", 85);
  const std::vector<std::string> people = column(db, "SELECT personid FROM members");
  const std::vector<std::string> names = column(db, "SELECT membername FROM members");
  ttransactionScope scope(db);
  for (std::size_t index = 0; index < people.size(); ++index) {
    tcontacts_record contact;
    std::memcpy(contact.contactorGUID, people[index].data(), 16);
    contact.name = tcontacts_record::duplicateText(names[index].c_str());
    contact.telnumbers =
        tcontacts_record::duplicateText(("139" + std::to_string(10000000 + index)).c_str());
    contact.birthday =
        TDateTime(2018 + int(index % 5), 1 + int(index % 12), 1 + int(index % 28), 0, 0, 0)
            .asUInt64();
    contact.lunarBirthdayShowFirst = index % 3 == 0 ? 1 : 0;
    contact.needNotifySolarBirthday = 1;
    contact.needNotifyLunarBirthday = contact.lunarBirthdayShowFirst;
    contact.needNotifySolarEndTime = 1;
    contact.iconSize = std::int32_t(jpeg.size());
    contact.pIcon = new unsigned char[jpeg.size()];
    std::memcpy(contact.pIcon, jpeg.constData(), jpeg.size());
    // A library's members get a contact on the component's first use: it
    // is completed here, or added when there is none.
    if (contacts->updateContact(contact.contactorGUID, &contact, 0, 0, 0) <= 0 &&
        contacts->addContact(0, &contact, 1, 0, 0) <= 0) {
      scope.setFailed();
      std::fprintf(stderr, "adding a contact failed\n");
      return 1;
    }
  }
  std::printf("contacts added: %zu (picture %lld bytes)\n", people.size(),
              static_cast<long long>(jpeg.size()));
  return 0;
}

// One process's measurements: "open <ms>" lines and "lend <ms>" lines.
int measure() {
  desk::TAppSettings settings;
  desk::DeskContext context(settings);
  context.showInFileManager = [](const QString &) {};
  for (int run = 0; run < 30; ++run) {
    const auto began = Clock::now();
    desk::TFrameMemberList frame(context);
    frame.doinit();
    frame.list()->focusRow(0);
    QApplication::processEvents();
    std::printf("open %.2f\n", msBetween(began, Clock::now()));
  }

  CppSQLite3DB *db = orlix_current_db();
  const std::vector<std::string> numbers =
      column(db, "SELECT libiid FROM books WHERE (bookstatus & 1) = 1 AND libiid <> '' "
                 "GROUP BY libiid HAVING COUNT(*) = 1 LIMIT 22");
  const std::vector<std::string> cards =
      column(db, "SELECT cardid FROM members WHERE borrowbooks = 0 LIMIT 22");
  if (numbers.size() < 22 || cards.size() < 22) return 1;
  OpenDatabase database;
  desk::Tfrmmainorx window(settings, database);
  window.context().scannerEnterGuardMs = 0;
  desk::setMessageBoxResponder([](const desk::MessageBoxRequest &request) {
    std::fprintf(stderr, "message: %s\n", qPrintable(request.text));
    return QMessageBox::Ok;
  });
  int run = 0;
  int scans = 0;
  Clock::time_point bookEnter;
  desk::setDialogResponder([&](QDialog &dialog) {
    if (auto *input = qobject_cast<desk::TfrmScanInput *>(&dialog)) {
      const bool member = scans++ % 2 == 0;
      input->edit()->setText(QString::fromStdString(member ? cards[run] : numbers[run]));
      if (!member) bookEnter = Clock::now();
      input->accept();
    } else if (auto *confirm = qobject_cast<desk::TfrmBookBorrowConfrimEdit *>(&dialog)) {
      confirm->okButton()->click();
    } else {
      return int(QDialog::Rejected);
    }
    return dialog.result();
  });
  for (run = 0; run < 22; ++run) {
    window.lending()->borrowBooks();
    // The first two warm the window's caches.
    if (run >= 2) std::printf("lend %.2f\n", msBetween(bookEnter, Clock::now()));
  }
  desk::setDialogResponder({});
  return 0;
}

struct Figures {
  std::vector<double> open, lend;
};

bool runChild(const QString &mode, const QString &file, const QString &library, const QString &home,
              Figures *figures) {
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char *name : {"config", "data", "runtime"}) {
    QDir(home).mkpath(QString::fromLatin1(name));
  }
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
  environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationFilePath(), {mode, file, library});
  if (!child.waitForFinished(-1) || child.exitCode() != 0) {
    std::fprintf(stderr, "%s run failed\n", qPrintable(mode));
    return false;
  }
  for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() != 2 || figures == nullptr) {
      if (!line.isEmpty()) std::printf("  %s\n", line.constData());
      continue;
    }
    (parts[0] == "open" ? figures->open : figures->lend).push_back(parts[1].toDouble());
  }
  return true;
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: desk_contacts_bench <database file> <liborlix_contacts.so>\n");
    return 2;
  }
  const std::string mode = argc >= 4 ? argv[1] : "";
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  if (!mode.empty()) {
    // A child: --fill, --with or --without on argv[2] with argv[3].
    KEL_Log_SetEnable(0);
    if (mode != "--without") registerContacts(argv[3]);
    if (!openLibrary(argv[2])) {
      std::fprintf(stderr, "cannot open %s\n", argv[2]);
      return 1;
    }
    const int result = mode == "--fill" ? fillContacts() : measure();
    desk::library::deinit_db();
    desk::library::orlix_close_db();
    return result;
  }

  QTemporaryDir sandbox;
  const QString without = sandbox.filePath(QStringLiteral("without.dat"));
  const QString with = sandbox.filePath(QStringLiteral("with.dat"));
  if (!QFile::copy(QString::fromLocal8Bit(argv[1]), without) ||
      !QFile::copy(QString::fromLocal8Bit(argv[1]), with)) {
    std::fprintf(stderr, "cannot copy %s\n", argv[1]);
    return 1;
  }
  const QString library = QString::fromLocal8Bit(argv[2]);
  if (!runChild(QStringLiteral("--fill"), with, library, sandbox.filePath("fill"), nullptr))
    return 1;
  Figures plain, contacts;
  for (int round = 0; round < 4; ++round) {
    if (!runChild(QStringLiteral("--without"), without, library,
                  sandbox.filePath(QStringLiteral("without-%1").arg(round)), &plain) ||
        !runChild(QStringLiteral("--with"), with, library,
                  sandbox.filePath(QStringLiteral("with-%1").arg(round)), &contacts))
      return 1;
  }
  const double openRatio = median(contacts.open) / median(plain.open);
  const double lendRatio = median(contacts.lend) / median(plain.lend);
  std::printf("member list open (%zu runs each): median without %.1f ms, with contacts %.1f ms "
              "(%+.1f%%); fastest %.1f / %.1f ms\n",
              plain.open.size(), median(plain.open), median(contacts.open), (openRatio - 1) * 100,
              fastest(plain.open), fastest(contacts.open));
  std::printf("lending, book Enter -> desk ready (%zu runs each): median without %.1f ms, with "
              "contacts %.1f ms (%+.1f%%); fastest %.1f / %.1f ms\n",
              plain.lend.size(), median(plain.lend), median(contacts.lend), (lendRatio - 1) * 100,
              fastest(plain.lend), fastest(contacts.lend));
  return 0;
}
