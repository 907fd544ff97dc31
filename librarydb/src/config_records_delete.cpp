// Deleting card types, product types and product settings, refused while
// other rows still rely on one of them: a member's card type, the product of
// a setting, an allowance or a consumption row, a setting that open
// allowances were bought under. Deleting it would leave those rows pointing
// at nothing (a member whose card type reads as empty, a charge that can no
// longer find its allowances).
#include "kel_common/log.h"
#include "orlix_db/cardtypes.h"
#include "orlix_db/productsettings.h"
#include "orlix_db/producttypes.h"
#include "orlix_db/record_deletion.h"
#include "records_delete_support.h"

#include <memory>
#include <vector>

using namespace orlix_internal;

namespace {

// A consumption row of a product carries this flag with the product's IID.
constexpr int64_t kProductConsumeFlag = 131072;

// One count of a record's use: writes the statement for the record.
using UsageQuery = void (*)(kel_db::BoundSql &sql, int64_t iid, uint64_t now);

std::vector<UsageQuery> usageQueries(int kind) {
  switch (kind) {
  case CONFIG_CARDTYPE:
    return {[](kel_db::BoundSql &sql, int64_t iid, uint64_t) {
              sql.text("SELECT count(*) FROM members WHERE cardtype=").value(iid);
            },
            [](kel_db::BoundSql &sql, int64_t iid, uint64_t) {
              sql.text("SELECT count(*) FROM productsettings WHERE cardtype=").value(iid);
            }};
  case CONFIG_PRODUCTTYPE:
    return {[](kel_db::BoundSql &sql, int64_t iid, uint64_t) {
              sql.text("SELECT count(*) FROM productsettings WHERE producttypeid=").value(iid);
            },
            [](kel_db::BoundSql &sql, int64_t iid, uint64_t) {
              sql.text("SELECT count(*) FROM deposit WHERE producttypeid=").value(iid);
            },
            [](kel_db::BoundSql &sql, int64_t iid, uint64_t) {
              sql.text("SELECT count(*) FROM consumes WHERE consumetype=(")
                  .value(kProductConsumeFlag)
                  .text("|")
                  .value(iid)
                  .text(")");
            }};
  case CONFIG_PRODUCTSETTING:
    // Open allowances of members who hold the setting's card type.
    return {[](kel_db::BoundSql &sql, int64_t iid, uint64_t now) {
      sql.text("SELECT count(*) FROM deposit d JOIN members m ON m.IID=d.memberid "
               "JOIN productsettings s ON s.IID=")
          .value(iid)
          .text(" WHERE d.producttypeid=s.producttypeid AND m.cardtype=s.cardtype "
                "AND d.instorage>0 AND d.expiredtime>")
          .unsignedValue(now);
    }};
  default:
    return {};
  }
}

// Fills usage for the record: 1 when it is used, 0 when not, -1 when a
// statement failed.
int readUsage(CppSQLite3DB *db, int kind, int64_t iid, uint64_t now, tconfig_usage &usage) {
  usage = tconfig_usage{iid, {0, 0, 0}};
  int used = 0;
  int index = 0;
  for (UsageQuery query : usageQueries(kind)) {
    kel_db::BoundSql sql;
    query(sql, iid, now);
    const int64_t count = scalarOf(db, sql);
    if (count < 0) return -1;
    usage.counts[index++] = count;
    if (count > 0) used = 1;
  }
  return used;
}

// A table object of the kind, released when the holder goes.
using ConfigTable = std::unique_ptr<ttable_interface, void (*)(ttable_interface *)>;

ConfigTable configTable(int kind) {
  switch (kind) {
  case CONFIG_CARDTYPE:
    return {create_com_cardtypestable_obj(), [](ttable_interface *table) {
              destroy_com_cardtypestable_obj(static_cast<tcardtypestable_interface *>(table));
            }};
  case CONFIG_PRODUCTTYPE:
    return {create_com_producttypestable_obj(), [](ttable_interface *table) {
              destroy_com_producttypestable_obj(static_cast<tproducttypestable_interface *>(table));
            }};
  default:
    return {create_com_productsettingstable_obj(), [](ttable_interface *table) {
              destroy_com_productsettingstable_obj(
                  static_cast<tproductsettingstable_interface *>(table));
            }};
  }
}

int deleteUnused(CppSQLite3DB *db, int kind, const int64_t *iids, int count, uint64_t now,
                 tconfig_usage *inUse, int *inUseCount) {
  int used = 0;
  for (int i = 0; i < count; ++i) {
    tconfig_usage usage{};
    const int answer = readUsage(db, kind, iids[i], now, usage);
    if (answer < 0) return RECORDS_DELETE_FAILED;
    if (answer == 0) continue;
    if (inUse != nullptr) inUse[used] = usage;
    ++used;
  }
  if (used > 0) {
    if (inUseCount != nullptr) *inUseCount = used;
    KEL_Log_Error("%d records are in use, nothing deleted.", used);
    setLastError(KEL_ERROR_OTHER, "records are in use");
    return RECORDS_DELETE_IN_USE;
  }
  const ConfigTable table = configTable(kind);
  if (!table) {
    setLastError(KEL_ERROR_CREATE_TABLE, nullptr);
    return RECORDS_DELETE_NO_TABLE;
  }
  const int deleted = table->deleteByIIDs(iids, count);
  return deleted > 0 ? deleted : int{RECORDS_DELETE_FAILED};
}

int deleteConfigRecords(const char *name, int kind, const int64_t *iids, int count, uint64_t now,
                        tconfig_usage *inUse, int *inUseCount) {
  TKELLogAutoTicks ticks(name);
  clearLastError();
  clearFaultCount(inUseCount);
  if (iids == nullptr || count <= 0) return refuseArguments(RECORDS_DELETE_BAD_ARGUMENTS);
  return inDeletionTransaction([&](CppSQLite3DB *db) {
    return deleteUnused(db, kind, iids, count, now, inUse, inUseCount);
  });
}

} // namespace

extern "C" ORLIX_DB_API int configuration_usage(int kind, int64_t iid, uint64_t now,
                                                tconfig_usage *usage) {
  clearLastError();
  if (usage == nullptr || usageQueries(kind).empty())
    return refuseArguments(RECORDS_DELETE_BAD_ARGUMENTS);
  CppSQLite3DB *db = operationsConnection();
  if (db == nullptr || !db->isOpen()) return RECORDS_DELETE_NO_TABLE;
  const int used = readUsage(db, kind, iid, now, *usage);
  return used < 0 ? int{RECORDS_DELETE_FAILED} : used;
}

extern "C" ORLIX_DB_API int cardtypes_delete_records(const int64_t *iids, int count,
                                                     tconfig_usage *inUse, int *inUseCount) {
  return deleteConfigRecords("cardtypes_delete_records", CONFIG_CARDTYPE, iids, count, 0, inUse,
                             inUseCount);
}

extern "C" ORLIX_DB_API int producttypes_delete_records(const int64_t *iids, int count,
                                                        tconfig_usage *inUse, int *inUseCount) {
  return deleteConfigRecords("producttypes_delete_records", CONFIG_PRODUCTTYPE, iids, count, 0,
                             inUse, inUseCount);
}

extern "C" ORLIX_DB_API int productsettings_delete_records(const int64_t *iids, int count,
                                                           uint64_t now, tconfig_usage *inUse,
                                                           int *inUseCount) {
  return deleteConfigRecords("productsettings_delete_records", CONFIG_PRODUCTSETTING, iids, count,
                             now, inUse, inUseCount);
}
