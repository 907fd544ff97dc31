#include "config_deletion.h"

#include "library_access.h"
#include "text_helpers.h"

#include <kel_db/connection.h>
#include <kel_db/table_interface.h>
#include <kel_db/transaction.h>
#include <orlix_db/shared_connection.h>

#include <QByteArray>

namespace desk {
namespace {

struct UsageQuery {
  const char *label; // "会员 %1 人"
  const char *sql;   // one count; %1 is the record's IID, %2 now
};

// Only integers are placed into these statements.
std::int64_t countOf(const char *sql, std::int64_t iid, std::uint64_t now) {
  CppSQLite3DB *db = orlix_current_db();
  if (db == nullptr) return 0;
  const QByteArray text = QString::fromLatin1(sql)
                              .replace(QLatin1String("%1"), QString::number(iid))
                              .replace(QLatin1String("%2"), QString::number(now))
                              .toLatin1();
  std::int64_t count = 0;
  return db->execScalar64(text.constData(), &count) == 1 ? count : 0;
}

std::vector<UsageQuery> usageQueries(ConfigKind kind) {
  switch (kind) {
  case ConfigKind::CardType:
    return {{"会员 %1 人", "SELECT count(*) FROM members WHERE cardtype=%1"},
            {"活动配置 %1 条", "SELECT count(*) FROM productsettings WHERE cardtype=%1"}};
  case ConfigKind::ProductType:
    // A consumption row of a product carries 0x20000 (131072) with its IID.
    return {{"活动配置 %1 条", "SELECT count(*) FROM productsettings WHERE producttypeid=%1"},
            {"会员活动余量 %1 条", "SELECT count(*) FROM deposit WHERE producttypeid=%1"},
            {"消费记录 %1 条", "SELECT count(*) FROM consumes WHERE consumetype=(131072|%1)"}};
  case ConfigKind::ProductSetting:
    // Open allowances of members who hold the setting's card type.
    return {{"会员活动余量 %1 条",
             "SELECT count(*) FROM deposit d JOIN members m ON m.IID=d.memberid "
             "JOIN productsettings s ON s.IID=%1 WHERE d.producttypeid=s.producttypeid "
             "AND m.cardtype=s.cardtype AND d.instorage>0 AND d.expiredtime>%2"}};
  }
  return {};
}

std::int64_t settingColumn(std::int64_t iid, const char *column) {
  const QString sql = QStringLiteral("SELECT %1 FROM productsettings WHERE IID=%2")
                          .arg(QLatin1String(column))
                          .arg(iid);
  return countOf(sql.toLatin1().constData(), 0, 0);
}

} // namespace

QString configRecordName(ConfigKind kind, std::int64_t iid) {
  switch (kind) {
  case ConfigKind::CardType:
    return cardTypeNameText(iid);
  case ConfigKind::ProductType:
    return library::product_getname(int(iid)).value_or(QString());
  case ConfigKind::ProductSetting:
    return cardTypeNameText(settingColumn(iid, "cardtype")) + QLatin1Char('-') +
           library::product_getname(int(settingColumn(iid, "producttypeid"))).value_or(QString());
  }
  return {};
}

QString configUsageText(ConfigKind kind, std::int64_t iid, std::uint64_t now) {
  QStringList uses;
  for (const UsageQuery &query : usageQueries(kind)) {
    const std::int64_t count = countOf(query.sql, iid, now);
    if (count > 0) uses << QString::fromUtf8(query.label).arg(count);
  }
  return uses.join(QStringLiteral("，"));
}

ConfigDeletion deleteConfigRecords(ConfigKind kind, ttable_interface *table,
                                   const std::vector<std::int64_t> &iids, std::uint64_t now) {
  ConfigDeletion deletion;
  if (table == nullptr || iids.empty()) return deletion;
  ttransactionScope scope(orlix_current_db());
  for (std::int64_t iid : iids) {
    const QString uses = configUsageText(kind, iid, now);
    if (!uses.isEmpty())
      deletion.inUse << configRecordName(kind, iid) + QStringLiteral("：") + uses;
  }
  if (!deletion.inUse.isEmpty()) return deletion;
  deletion.result = table->deleteByIIDs(iids.data(), int(iids.size()));
  if (deletion.result <= 0) {
    deletion.errorText = library::lastErrorText();
    scope.setFailed();
  } else if (!scope.commit()) {
    // The deletion counts only once it is stored.
    deletion.result = -1;
    deletion.errorText = library::lastErrorText();
  }
  return deletion;
}

} // namespace desk
