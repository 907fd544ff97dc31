// Chief header of kel_db: the enciphered SQLite connection, the table framework,
// the folder tree table and the tag relation table.
#pragma once

#include "kel_db/connection.h"
#include "kel_db/db_exports.h"
#include "kel_db/export.h"
#include "kel_db/folder_exports.h"
#include "kel_db/interface_classbase.h"
#include "kel_db/param.h"
#include "kel_db/query.h"
#include "kel_db/record.h"
#include "kel_db/results.h"
#include "kel_db/table.h"
#include "kel_db/table_interface.h"
#include "kel_db/table_res.h"
#include "kel_db/tag_relation_exports.h"
#include "kel_db/transaction.h"
