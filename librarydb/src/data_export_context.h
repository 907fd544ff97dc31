// The state of one export of the data file: the document being built, the
// callbacks, the companion folder, the progress counters, and the child rows
// of members and books gathered once per table (rather than one query per
// member or book), in each table's own order.
#pragma once

#include "kel_common/files_confirm.h"
#include "kel_db/connection.h"
#include "orlix_db/consumes.h"
#include "orlix_db/data_file.h"
#include "orlix_db/deposit.h"
#include "orlix_db/history.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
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
  // Attributes: name is a literal; the value is copied into the document.
  void text(xml_node *node, const char *name, const std::string &value); // not empty
  void integer(xml_node *node, const char *name, int64_t value);          // always
  void nonZero(xml_node *node, const char *name, int64_t value);
  void time(xml_node *node, const char *name, uint64_t value); // not 0
  void guid(xml_node *node, const char *name, const GUID &value);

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
  std::set<std::pair<int64_t, int>> attachOwners;                      // (owner IID, kind)
};

// The sections of members and books; false when the export must end.
bool exportMembers(texport_context &context, xml_node *section);
bool exportBooks(texport_context &context, xml_node *section);
// The attachments of one owner under parent, written into "attachs";
// false when one cannot be written.
bool exportAttachments(texport_context &context, xml_node *parent, int64_t ownerIID, int kind,
                       const std::string &ownerGUIDText);
