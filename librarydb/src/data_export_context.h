// The state of one export of the data file: the document being built, the
// callbacks, the companion folder, the progress counters, and the child rows
// of members and books gathered once per table (rather than one query per
// member or book), in each table's own order.
#pragma once

#include "data_file_attributes.h"
#include "data_file_values.h"
#include "data_table_rows.h"
#include "kel_common/files_confirm.h"
#include "kel_common/log.h"
#include "kel_db/connection.h"
#include "orlix_db/consumes.h"
#include "orlix_db/data_file.h"
#include "orlix_db/deposit.h"
#include "orlix_db/history.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <set>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

using xml_node = rapidxml::xml_node<char>;

class texport_context {
public:
  texport_context(CppSQLite3DB *database, const KEL_ExportCallbacks *exportCallbacks,
                  tdatasummary *dataSummary, std::string companionFolder)
      : db(database), callbacks(exportCallbacks), summary(dataSummary),
        companion(std::move(companionFolder)) {}

  // A new element appended to parent.
  xml_node *element(xml_node *parent, const char *name);
  // The element of a record under parent, its attributes by the element's
  // description; fileName: the value of a companion file attribute ("" when
  // no file was written).
  template <class Record>
  xml_node *record(xml_node *parent, const data_file::telement<Record> &element, const Record &row,
                   const std::string &fileName = std::string());

  // The progress call before a member or a book; false (error 46 set) when
  // the callback asks to cancel.
  bool progress(int titleKey, const std::string &item);
  // Adds a summary entry (when a block was given and it has room).
  void addSummary(int nameKey, int count);
  // Creates the companion sub-folder once per export; false (error 21 set)
  // when it cannot be created.
  bool ensureSubFolder(const char *name, bool &ready, std::string &folder);

  CppSQLite3DB *db;
  const KEL_ExportCallbacks *callbacks;
  tdatasummary *summary;
  std::string companion;
  rapidxml::xml_document<char> document;

  bool attachsReady = false;
  bool iconsReady = false;
  std::string attachsFolder;
  std::string iconsFolder;
  std::unordered_set<std::string> attachNames; // written into "attachs" so far
  int progressTotal = 0;
  int progressIndex = 0;

  std::unordered_map<int64_t, std::vector<tconsume_record>> consumes; // by member IID
  std::unordered_map<int64_t, std::vector<tdeposit_record>> deposits; // by member IID
  std::unordered_map<int64_t, std::vector<t_his_record>> history;     // by book IID
  std::set<std::pair<int64_t, int>> attachOwners;                     // (owner IID, kind)

private:
  // Attributes: name is a literal; the value is copied into the document.
  void text(xml_node *node, const char *name, const std::string &value); // not empty
  void integer(xml_node *node, const char *name, int64_t value);
};

template <class Record>
xml_node *texport_context::record(xml_node *parent, const data_file::telement<Record> &element,
                                  const Record &row, const std::string &fileName) {
  xml_node *node = this->element(parent, element.name);
  for (const data_file::tattribute<Record> &attribute : element.attributes) {
    std::visit(
        [&](auto field) {
          const auto &value = row.*field;
          using Value = std::remove_cvref_t<decltype(value)>;
          const bool always = attribute.written == data_file::twritten::always;
          if constexpr (std::is_same_v<Value, int> || std::is_same_v<Value, int64_t>) {
            if (always || value != attribute.omitted) integer(node, attribute.name, value);
          } else if constexpr (std::is_same_v<Value, uint64_t>) {
            if (value != 0) text(node, attribute.name, timeText(value));
          } else if constexpr (std::is_same_v<Value, GUID>) {
            if (always || !guidIsNull(value)) text(node, attribute.name, guidText(value));
          } else if constexpr (std::is_same_v<Value, std::string>) {
            text(node, attribute.name, value);
          } else {
            text(node, attribute.name, fileName);
          }
        },
        attribute.field);
  }
  return node;
}

// Walks the rows an open of the table selects with visit(row), which returns
// false (with the error state set) to end the export. False then, or with
// the error state set to unreadable when the table cannot be read.
template <class Record, class Table, class Visit>
bool walkRows(Table &table, const char *unreadable, Visit &&visit) {
  bool visited = true;
  const bool read =
      forEachRow<Record>(table, [&](const Record &row) { return visited = visit(row); });
  if (!read && visited) setLastError(KEL_ERROR_DB_OPERATION, unreadable);
  return read;
}

// The sections of members and books; false when the export must end.
bool exportMembers(texport_context &context, xml_node *section);
bool exportBooks(texport_context &context, xml_node *section);
// The attachments of one owner under parent, written into "attachs";
// false when one cannot be written.
bool exportAttachments(texport_context &context, xml_node *parent, int64_t ownerIID, int kind,
                       const std::string &ownerGUIDText);
