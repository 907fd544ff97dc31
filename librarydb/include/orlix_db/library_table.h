// What every table class of the library has alike: it is made on a
// connection with a window of records (10 unless told), and newInstance
// makes another object of its own class on the same connection.
#pragma once

#include "kel_db/table.h"
#include "orlix_db/export.h"

template <class Interface, class Table> class ORLIX_DB_API tlibrary_table : public Interface {
public:
  explicit tlibrary_table(CppSQLite3DB *db, int windowSize = 10) : Interface(db, windowSize) {}

  ttable_interface *newInstance() override { return new Table(this->db()); }
};
