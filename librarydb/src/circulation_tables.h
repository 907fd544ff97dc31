// Owning holders of the table objects the lending and account operations make
// for the length of one call, each released through its library's destroy
// function (which writes its log line).
#pragma once

#include <memory>

#include "kel_db/folder_table.h"
#include "orlix_db/books_exports.h"
#include "orlix_db/consumes.h"
#include "orlix_db/deposit.h"
#include "orlix_db/history.h"
#include "orlix_db/members.h"
#include "orlix_db/oplog.h"

namespace orlix_internal {

template <class Table, void (*Destroy)(Table *)> struct TableDestroyer {
  void operator()(Table *table) const { Destroy(table); }
};

template <class Table, void (*Destroy)(Table *)>
using OwnedTable = std::unique_ptr<Table, TableDestroyer<Table, Destroy>>;

using BooksTable = OwnedTable<tbookstable_interface, destroy_com_bookstable_obj>;
using AttachsTable = OwnedTable<tattachs_table_interface, destroy_com_attachs_table_obj>;
using MembersTable = OwnedTable<tmemberstable_interface, destroy_com_memberstable_obj>;
using HistoryTable = OwnedTable<thistable_interface, destroy_com_histable_obj>;
using DepositTable = OwnedTable<tdepositTable_interface, destroy_com_deposittable_obj>;
using ConsumesTable = OwnedTable<tconsumestable_interface, destroy_com_consumestable_obj>;
using LogTable = OwnedTable<tlogtable_interface, destroy_com_logtable_obj>;
using FolderTable = OwnedTable<tfoldertable_interface, destroy_com_bookfolder_table_obj>;

} // namespace orlix_internal
