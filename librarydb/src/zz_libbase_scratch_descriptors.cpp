// LOCAL SCRATCH (libbase) - removed after the local run.
#include "kel_db/table_res.h"
#include "table_descriptors.h"
namespace {
// Every descriptor made here shares these two columns: the integer primary key IID and one text
// column.
constexpr TTableColumnRes kCols[] = {{{}, 0, "IID", "INTEGER PRIMARY KEY"}, {{}, 1, "typename", "TEXT"}};
TTableRes make(const char *name) { return TTableRes{name, 2, kCols, nullptr, nullptr, nullptr}; }
}
// Each function builds its descriptor on its first call into a function-local static and returns
// that same address on every later call.
#define SCRATCH(fn, name) TTableRes *fn() { static TTableRes r = make(name); return &r; }
SCRATCH(members_table_res, "members")
SCRATCH(books_table_res, "books")
SCRATCH(consumes_table_res, "consumes")
SCRATCH(cardtypes_table_res, "cardtypes")
SCRATCH(attachs_table_res, "attachs")
SCRATCH(deposit_table_res, "deposit")
SCRATCH(producttypes_table_res, "producttypes")
SCRATCH(productsettings_table_res, "productsettings")
