// The state of one import of the data file: callbacks, companion folder,
// identifier maps (empty at the start of every import), progress counters,
// pending tag assignments and the table objects the import writes through,
// all on the shared connection inside the import's one transaction.
#pragma once

#include "kel_common/files_confirm.h"
#include "kel_db/connection.h"
#include "kel_db/folder_table.h"
#include "orlix_db/attachs_table.h"
#include "orlix_db/books_table.h"
#include "orlix_db/cardtypes.h"
#include "orlix_db/consumes.h"
#include "orlix_db/deposit.h"
#include "orlix_db/history.h"
#include "orlix_db/members.h"
#include "orlix_db/oplog.h"
#include "orlix_db/productsettings.h"
#include "orlix_db/producttypes.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

using xml_node = rapidxml::xml_node<char>;
using xml_attribute = rapidxml::xml_attribute<char>;

class timport_context {
public:
  timport_context(CppSQLite3DB *database, const KEL_ImportCallbacks *importCallbacks,
                  std::string companionFolder);

  // A progress call (title, item: UTF-8, null for none); false with error 46
  // when the callback asks to cancel.
  bool progress(const char *title, const char *item);
  // The database IID standing for a file's card type / product type IID.
  int64_t mapCardType(int64_t fileIID) const;
  int64_t mapProductType(int64_t fileIID) const;
  void notice(int level, const char16_t *text) const;

  CppSQLite3DB *db;
  const KEL_ImportCallbacks *callbacks;
  std::string companion;

  std::unordered_map<int64_t, int64_t> cardTypeMap;
  std::unordered_map<int64_t, int64_t> productTypeMap;
  bool cardTypesSeen = false;
  int progressTotal = 0;
  int progressIndex = 0;
  std::vector<std::pair<GUID, int64_t>> pendingTags; // (book GUID, tag folder IID)

  tcardtypesTable cardtypes;
  tproducttypesTable producttypes;
  tproductsettingsTable settings;
  tmembersTable members;
  tconsumesTable consumes;
  tdepositTable deposits;
  tattachs_table attachs;
  tbooksTable books;
  thisTable history;
  tlogTable logs;
  tfoldertable memberFolders;
  tfoldertable bookFolders;
};

// Names of elements and attributes compare without regard to case.
bool nameIs(const xml_node *node, const char *name);
bool nameIs(const xml_attribute *attribute, const char *name);
std::string_view valueOf(const xml_attribute *attribute);
std::string nameOf(const xml_node *node);
std::string nameOf(const xml_attribute *attribute);

// The sections; each false when the import must end.
bool importCardTypes(timport_context &context, xml_node *section);
bool importProductTypes(timport_context &context, xml_node *section);
bool importProductSettings(timport_context &context, xml_node *section);
bool importMemberSection(timport_context &context, xml_node *section);
bool importBookSection(timport_context &context, xml_node *section);
bool importLogs(timport_context &context, xml_node *section);

// A packed time as date-time text, for the questions and log lines.
std::string timeOf(uint64_t packed);
