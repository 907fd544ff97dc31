// The card type, product type and product setting sections of the data
// file. Card and product types keep the file's IID when the table has no row
// of it; whatever IID finally stands for a file's record is kept in the
// import's identifier map, so that members, allowances, settings and
// consumptions point at the right one.
#include "card_caches_store.h"
#include "data_file_texts.h"
#include "data_import_record.h"
#include "data_import_values.h"
#include "kel_common/log.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool rowExists(CppSQLite3DB *db, const char *table, int64_t iid) {
  const std::string sql =
      std::string("SELECT count(*) FROM ") + table + " WHERE IID=" + std::to_string(iid);
  int64_t count = 0;
  KEL_Log_Info("iid=%lld", static_cast<long long>(iid));
  return db->execScalar64(sql.c_str(), &count) == 1 && count > 0;
}

// Appends the record under its file IID, or under a new one when another row
// of the table holds that IID already.
template <class Table, class Record>
int64_t appendUnderFreeIID(CppSQLite3DB *db, Table &table, const char *tableName,
                           const Record &record) {
  Record stored = record;
  if (stored.IID > 0 && rowExists(db, tableName, stored.IID)) stored.IID = -1;
  return table.append(&stored, 1);
}

// The table must see the records of this transaction before the checks that follow.
void markChanged(tcachedtable table, const char *log) {
  setCachedTableChanged(table, true);
  KEL_Log_Info(log, 1);
}

struct tcardtypekind {
  using Record = tcardtype_record;
  static constexpr tkindrules rules{
      .lenientCheck = true, .askOnAppendFailure = true, .answerMask = kConflictMask};
  const tkindtexts texts = kindTexts("cardtype");
  timport_context &context;

  std::string text(const Record &r) {
    return formatOrlixText(ORLIX_STR_CARDTYPE_RECORD, r.typeName.c_str(),
                           static_cast<long long>(r.IID), r.consumeType, r.cycleUnitType,
                           r.defaultNumber, r.defaultDuration, r.account / 10,
                           std::abs(r.account % 10), r.maxbookskeep, r.description.c_str());
  }
  bool check(const Record &r) { return checkCardTypeRecordValid(&r) == 1; }
  int64_t append(const Record &r) {
    return appendUnderFreeIID(context.db, context.cardtypes, "cardtypes", r);
  }
  void logIgnore(const Record &r) {
    KEL_Log_Info("import ignore:cardtype is already exists:%s", r.typeName.c_str());
  }
  auto &table() { return context.cardtypes; }
};

struct tproducttypekind {
  using Record = tproducttype_record;
  static constexpr tkindrules rules{
      .lenientCheck = true, .askOnAppendFailure = true, .answerMask = kConflictMask};
  const tkindtexts texts = kindTexts("producttype");
  timport_context &context;

  std::string text(const Record &r) {
    return formatOrlixText(ORLIX_STR_PRODUCTTYPE_RECORD, static_cast<long long>(r.IID),
                           r.typeName.c_str(), r.price / 10, std::abs(r.price % 10),
                           r.description.c_str());
  }
  bool check(const Record &r) { return checkProductTypeRecordValid(&r) == 1; }
  int exists(Record &r, int64_t *iid, Record *existing) {
    int found = context.producttypes.recordExists(&r, iid, existing);
    // The file does not carry the status: the stored one is kept.
    if (found == erPartialSame && existing->status != r.status) {
      r.status = existing->status;
      found = context.producttypes.recordExists(&r, iid, existing);
    }
    return found;
  }
  int64_t append(const Record &r) {
    return appendUnderFreeIID(context.db, context.producttypes, "producttypes", r);
  }
  void logIgnore(const Record &r) {
    KEL_Log_Info("import ignore:producttype is already exists:%s", r.typeName.c_str());
  }
  auto &table() { return context.producttypes; }
};

struct tproductsettingkind {
  using Record = tproductsetting_record;
  static constexpr tkindrules rules{
      .lenientCheck = true, .askOnAppendFailure = false, .answerMask = kSettingConflictMask};
  const tkindtexts texts{"loadproductsetting(),record check failed:%s",
                         "append productsetting record", "update cardtype record",
                         "append productsetting record", "update productsetting record"};
  timport_context &context;

  std::string text(const Record &r) {
    return formatOrlixText(ORLIX_STR_PRODUCTSETTING_RECORD, static_cast<long long>(r.cardtype),
                           static_cast<long long>(r.producttypeid), r.quantity, r.duration);
  }
  bool check(const Record &r) { return checkProductSettingsRecordValid(&r) == 1; }
  void logIgnore(const Record &r) {
    KEL_Log_Info("import ignore:productsettings is already exists:cardtype:%lld - productid:%lld",
                 static_cast<long long>(r.cardtype), static_cast<long long>(r.producttypeid));
  }
  auto &table() { return context.settings; }
};

// A file IID within [1, highest], or -1 (the table chooses one).
int64_t wantedIID(int64_t fileIID, int64_t highest) {
  return fileIID >= 1 && fileIID <= highest ? fileIID : -1;
}

// Records the pair when another IID than the file's stands for the record.
// A record left out maps to 0, so that what names it fails its check rather
// than point at another record of the same IID.
void remember(std::unordered_map<int64_t, int64_t> &map, bool hasFileIID, int64_t fileIID,
              const timported &result) {
  if (!hasFileIID) return;
  if (result.status != timportstatus::done)
    map[fileIID] = 0;
  else if (result.iid != fileIID)
    map[fileIID] = result.iid;
}

} // namespace

bool importCardTypes(timport_context &context, xml_node *section) {
  tcardtypekind kind{.context = context};
  bool changed = false;
  for (xml_node *node = section->first_node(); node != nullptr; node = node->next_sibling()) {
    if (!nameIs(node, "cardtype")) continue;
    tcardtype_record record;
    // Values the file leaves out are 0.
    record.defaultNumber = 0;
    record.defaultDuration = 0;
    tvaluereader read;
    int64_t fileIID = 0;
    bool hasFileIID = false;
    for (const xml_attribute *a = node->first_attribute(); a; a = a->next_attribute()) {
      if (nameIs(a, "cardtypetype")) {
        read.int64(a, fileIID);
        hasFileIID = true;
      } else if (nameIs(a, "consumeType"))
        read.int32(a, record.consumeType);
      else if (nameIs(a, "cycleUnitType"))
        read.int32(a, record.cycleUnitType);
      else if (nameIs(a, "defaultNumber"))
        read.int32(a, record.defaultNumber);
      else if (nameIs(a, "defaultDuration"))
        read.int32(a, record.defaultDuration);
      else if (nameIs(a, "account"))
        read.int32(a, record.account);
      else if (nameIs(a, "maxbookskeep"))
        read.int32(a, record.maxbookskeep);
      else if (nameIs(a, "status"))
        read.int32(a, record.status);
      else if (nameIs(a, "typename"))
        read.text(a, record.typeName);
      else if (nameIs(a, "description"))
        read.text(a, record.description);
      else
        KEL_Log_Warning("unknow attribute:%s", nameOf(a).c_str());
    }
    record.IID = wantedIID(fileIID, INT32_MAX);
    const timported result = importRecord(context, kind, record, read.problem);
    if (result.status == timportstatus::failed) return false;
    remember(context.cardTypeMap, hasFileIID, fileIID, result);
    changed = changed || result.status == timportstatus::done;
  }
  if (changed) markChanged(tcachedtable::cardtypes, "cardtypes_setchanged():%d");
  return true;
}

bool importProductTypes(timport_context &context, xml_node *section) {
  tproducttypekind kind{.context = context};
  bool changed = false;
  for (xml_node *node = section->first_node(); node != nullptr; node = node->next_sibling()) {
    if (!nameIs(node, "producttype")) continue;
    tproducttype_record record;
    tvaluereader read;
    int64_t fileIID = 0;
    bool hasFileIID = false;
    for (const xml_attribute *a = node->first_attribute(); a; a = a->next_attribute()) {
      if (nameIs(a, "productid")) {
        read.int64(a, fileIID);
        hasFileIID = true;
      } else if (nameIs(a, "price"))
        read.int32(a, record.price);
      else if (nameIs(a, "typename"))
        read.text(a, record.typeName);
      else if (nameIs(a, "description"))
        read.text(a, record.description);
      else
        KEL_Log_Warning("unknow attribute:%s", nameOf(a).c_str());
    }
    // A consumption carries its product type in 16 bits.
    record.IID = wantedIID(fileIID, 0xFFFF);
    const timported result = importRecord(context, kind, record, read.problem);
    if (result.status == timportstatus::failed) return false;
    remember(context.productTypeMap, hasFileIID, fileIID, result);
    changed = changed || result.status == timportstatus::done;
  }
  if (changed) markChanged(tcachedtable::producttypes, "producttypes_setchanged():%d");
  return true;
}

bool importProductSettings(timport_context &context, xml_node *section) {
  tproductsettingkind kind{.context = context};
  bool changed = false;
  for (xml_node *node = section->first_node(); node != nullptr; node = node->next_sibling()) {
    if (!nameIs(node, "productsetting")) continue;
    tproductsetting_record record;
    tvaluereader read;
    for (const xml_attribute *a = node->first_attribute(); a; a = a->next_attribute()) {
      if (nameIs(a, "cardtype"))
        read.int64(a, record.cardtype);
      else if (nameIs(a, "productid"))
        read.int64(a, record.producttypeid);
      else if (nameIs(a, "quantity"))
        read.int32(a, record.quantity);
      else if (nameIs(a, "duration"))
        read.int32(a, record.duration);
      else
        KEL_Log_Warning("unknow attribute:%s", nameOf(a).c_str());
    }
    record.cardtype = context.mapCardType(record.cardtype);
    record.producttypeid = context.mapProductType(record.producttypeid);
    const timported result = importRecord(context, kind, record, read.problem);
    if (result.status == timportstatus::failed) return false;
    changed = changed || result.status == timportstatus::done;
  }
  if (changed) markChanged(tcachedtable::productsettings, "productsettings_setchanged():%d");
  return true;
}
