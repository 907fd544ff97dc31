// The schema descriptors of the library's own tables, one function per table.
// Each descriptor lives with its table's source and is filled on first use;
// the file set-up (schema.cpp) gathers them into the library's table list.
// The folder and tag relation tables' descriptors come from kel_db.
#pragma once

#include <span>

struct TTableRes;
namespace orlix_columns {
template <class Record> struct Column;
}
class tcardtype_record;
class tproducttype_record;
class tproductsetting_record;
class tuser_record;
class tlog_record;
class tattachs_record;
class tdeposit_record;
class tconsume_record;
class t_his_record;
class tmember_record;
class tbook_record;

TTableRes *members_table_res();         // "members"
TTableRes *books_table_res();           // "books"
TTableRes *his_table_res();             // "his", the borrow history
TTableRes *consumes_table_res();        // "consumes"
TTableRes *cardtypes_table_res();       // "cardtypes"
TTableRes *attachs_table_res();         // "attachs"
TTableRes *deposit_table_res();         // "deposit"
TTableRes *logtb_table_res();           // "logtb", the operation log
TTableRes *uesrstb_table_res();         // "uesrstb", the operators
TTableRes *producttypes_table_res();    // "producttypes"
TTableRes *productsettings_table_res(); // "productsettings"

// The column descriptions the descriptors above are made from; the tables'
// row readers, order texts and searched columns use the same.
std::span<const orlix_columns::Column<tcardtype_record>> cardtypes_columns();
std::span<const orlix_columns::Column<tproducttype_record>> producttypes_columns();
std::span<const orlix_columns::Column<tproductsetting_record>> productsettings_columns();
std::span<const orlix_columns::Column<tuser_record>> uesrstb_columns();
std::span<const orlix_columns::Column<tlog_record>> logtb_columns();
std::span<const orlix_columns::Column<tattachs_record>> attachs_columns();
std::span<const orlix_columns::Column<tdeposit_record>> deposit_columns();
std::span<const orlix_columns::Column<tconsume_record>> consumes_columns();
std::span<const orlix_columns::Column<t_his_record>> his_columns();
std::span<const orlix_columns::Column<tmember_record>> members_columns();
std::span<const orlix_columns::Column<tbook_record>> books_columns();
