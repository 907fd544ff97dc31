// The card type, product type and product setting sections of the data
// file. Card and product types keep the file's IID when the table has no row
// of it; whatever IID finally stands for a file's record is kept in the
// import's identifier map, so that members, allowances, settings and
// consumptions point at the right one.
#include "card_caches_store.h"
#include "data_file_elements.h"
#include "data_file_texts.h"
#include "data_import_kinds.h"
#include "kel_common/log.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <variant>

namespace {

// The table must see the records of this transaction before the checks that follow.
void markChanged(tcachedtable table, const char *log) {
  setCachedTableChanged(table, true);
  KEL_Log_Info(log, 1);
}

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

// The bit of the attributes found that stands for the record's IID (0 when
// the element carries none). Found at run time: clang 14 finds a member
// pointer to a base class's field unequal to itself in a constant expression.
template <class Record> uint64_t bitOfIID(const data_file::telement<Record> &element) {
  for (std::size_t i = 0; i < element.attributes.size(); ++i) {
    const auto *field = std::get_if<int64_t Record::*>(&element.attributes[i].field);
    if (field != nullptr && *field == &Record::IID) return uint64_t{1} << i;
  }
  return 0;
}

// Card types and product types: a record keeps the file's IID when it lies
// in [1, highest]; the IID that finally stands for it goes to the map.
template <class K, const auto &Element>
bool importTypes(timport_context &context, xml_node *section, int64_t highest,
                 std::unordered_map<int64_t, int64_t> &map, tcachedtable cached,
                 const char *changedLog) {
  using Record = typename K::Record;
  const uint64_t iidFound = bitOfIID(Element);
  K kind{.context = context};
  int64_t fileIID = 0;
  bool hasFileIID = false;
  return importSection(
      context, section, kind, Element, cached, changedLog,
      [&](Record &record, tvaluereader &, uint64_t found) {
        fileIID = record.IID;
        hasFileIID = (found & iidFound) != 0;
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
