#include "library_access.h"

#include <kel_common/log.h>


#ifdef DESK_HAVE_ORLIX_DB

#include <kel_db/db_exports.h>
#include <orlix_db/contacts.h>
#include <orlix_db/database_setup.h>
#include <orlix_db/settings.h>
#include <orlix_db/shared_connection.h>

#include <dlfcn.h>

namespace desk::library {
namespace {

CppSQLite3DB *openConnection() {
  CppSQLite3DB *connection = ::orlix_current_db();
  return connection && connection->isOpen() ? connection : nullptr;
}

} // namespace

QString unavailableText() { return QStringLiteral("数据库未打开"); }

QString libraryFilePath() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void *>(&::bookDB_check_and_create_db), &info) == 0 ||
      !info.dli_fname)
    return {};
  return QString::fromLocal8Bit(info.dli_fname);
}

int bookDB_check_and_create_db(const QString &path, const QString &passPhrase, int notify) {
  return ::bookDB_check_and_create_db(path.toUtf8().constData(), passPhrase.toUtf8().constData(),
                                      notify);
}

void orlix_open_db() { ::orlix_open_db(); }
void orlix_close_db() { ::orlix_close_db(); }
bool databaseOpen() { return openConnection() != nullptr; }

QString storedPassPhrase() {
  torlix_settings *settings = ::create_com_orlix_settings_obj();
  if (!settings)
    return {};
  const char16_t *stored = settings->getDBPassword();
  QString passPhrase = stored ? QString::fromUtf16(stored) : QString();
  ::destroy_orlix_settings_obj(settings);
  return passPhrase;
}

bool orlix_log(int logType, const QString &userName, const QString &description) {
  if (!openConnection())
    return false;
  return ::orlix_log(logType, userName.toUtf8().constData(), description.toUtf8().constData()) ==
         1;
}

int check_integrity_db() {
  CppSQLite3DB *connection = openConnection();
  return connection ? ::check_integrity_db(connection) : -1;
}

int compact_db() {
  CppSQLite3DB *connection = openConnection();
  return connection ? ::compact_db(connection) : -1;
}

bool getContactsObject() { return ::getContactsObject() != nullptr; }

bool init_db() {
  KEL_Log_FormatPush(1);
  KEL_Log_BeginTickCount();
  const bool open = databaseOpen();
  if (!open)
    KEL_Log_Error("init_db:database is not open.");
  KEL_Log_EndTickCount("init_db", true);
  KEL_Log_FormatPop(1);
  return open;
}

void deinit_db() {
  KEL_Log_FormatPush(1);
  KEL_Log_BeginTickCount();
  KEL_Log_EndTickCount("deinit_db", true);
  KEL_Log_FormatPop(1);
}

void releaseProgramObjects() {}

std::optional<std::array<std::int64_t, 4>> tableRowCounts() {
  CppSQLite3DB *connection = openConnection();
  if (!connection)
    return std::nullopt;
  std::array<std::int64_t, 4> counts{};
  const char *queries[] = {"SELECT count(*) FROM books", "SELECT count(*) FROM members",
                           "SELECT count(*) FROM consumes", "SELECT count(*) FROM his"};
  for (std::size_t index = 0; index < counts.size(); ++index) {
    int64_t count = 0;
    if (connection->execScalar64(queries[index], &count) != 1)
      return std::nullopt;
    counts[index] = count;
  }
  return counts;
}

QString lastErrorText() {
  const char *text = getLastErrorText();
  return text ? QString::fromUtf8(text) : QString();
}

} // namespace desk::library

#else

// Built without the library database: every call fails and says so.
namespace desk::library {

QString unavailableText() { return QStringLiteral("图书数据库组件(orlix_db)不可用"); }

QString libraryFilePath() { return {}; }

int bookDB_check_and_create_db(const QString &path, const QString &, int) {
  KEL_Log_Error("bookDB_check_and_create_db(%s):orlix_db is not available.",
                path.toUtf8().constData());
  setLastError(44, unavailableText().toUtf8().constData());
  return -1;
}

void orlix_open_db() {}
void orlix_close_db() {}
bool databaseOpen() { return false; }
QString storedPassPhrase() { return {}; }

bool orlix_log(int, const QString &, const QString &) { return false; }

int check_integrity_db() { return -1; }
int compact_db() { return -1; }

bool getContactsObject() { return false; }

bool init_db() {
  KEL_Log_Error("init_db:orlix_db is not available.");
  return false;
}
void deinit_db() {}
void releaseProgramObjects() {}

std::optional<std::array<std::int64_t, 4>> tableRowCounts() { return std::nullopt; }

QString lastErrorText() {
  const char *text = getLastErrorText();
  return text ? QString::fromUtf8(text) : QString();
}

} // namespace desk::library

#endif
