// The card type, product type and product setting sections of the data
// file. Card and product types keep the file's IID when the table has no row
// of it; whatever IID finally stands for a file's record is kept in the
// import's identifier map, so that members, allowances, settings and
// consumptions point at the right one.
#include "card_caches_store.h"
#include "data_file_elements.h"
#include "data_file_texts.h"
#include "data_import_record.h"
#include "kel_common/log.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <variant>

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

// The elements of one of these sections, each read, readied by
// ready(record, read, found) and imported; then(result) follows each. The
// table is marked changed once the section is through when a record was
// done.
template <class K, class Ready, class Then>
bool importSection(timport_context &context, xml_node *section, K &kind,
                   const data_file::telement<typename K::Record> &element, tcachedtable cached,
                   const char *changedLog, Ready &&ready, Then &&then) {
  bool changed = false;
  const bool imported = eachElement(section, element.name, false, [&](xml_node *node) {
    typename K::Record record;
    const timported result = importElement(context, kind, element, node, record, ready);
    if (result.status == timportstatus::failed) return false;
    then(result);
    changed = changed || result.status == timportstatus::done;
    return true;
  });
  if (imported && changed) markChanged(cached, changedLog);
  return imported;
}

// Card types and product types: a record keeps the file's IID when it lies
// in [1, highest]; the IID that finally stands for it goes to the map.
template <class K, const auto &Element>
bool importTypes(timport_context &context, xml_node *section, int64_t highest,
                 std::unordered_map<int64_t, int64_t> &map, tcachedtable cached,
                 const char *changedLog) {
  using Record = typename K::Record;
  static_assert(std::get<int64_t Record::*>(Element.attributes.front().field) == &Record::IID,
                "the IID is the first attribute (bit 0 of the attributes found)");
  K kind{.context = context};
  int64_t fileIID = 0;
  bool hasFileIID = false;
  return importSection(
      context, section, kind, Element, cached, changedLog,
      [&](Record &record, tvaluereader &, uint64_t found) {
        fileIID = record.IID;
        hasFileIID = (found & 1) != 0;
        record.IID = wantedIID(fileIID, highest);
        return true;
      },
      [&](const timported &result) { remember(map, hasFileIID, fileIID, result); });
}

} // namespace

bool importCardTypes(timport_context &context, xml_node *section) {
  return importTypes<tcardtypekind, data_file::kCardTypeElement>(
      context, section, INT32_MAX, context.cardTypeMap, tcachedtable::cardtypes,
      "cardtypes_setchanged():%d");
}

// A consumption carries its product type in 16 bits.
bool importProductTypes(timport_context &context, xml_node *section) {
  return importTypes<tproducttypekind, data_file::kProductTypeElement>(
      context, section, 0xFFFF, context.productTypeMap, tcachedtable::producttypes,
      "producttypes_setchanged():%d");
}

bool importProductSettings(timport_context &context, xml_node *section) {
  tproductsettingkind kind{.context = context};
  return importSection(
      context, section, kind, data_file::kProductSettingElement, tcachedtable::productsettings,
      "productsettings_setchanged():%d",
      [&](tproductsetting_record &record, tvaluereader &, uint64_t) {
        record.cardtype = context.mapCardType(record.cardtype);
        record.producttypeid = context.mapProductType(record.producttypeid);
        return true;
      },
      [](const timported &) {});
}
