// Sample for the door check: table objects are fine.
std::int64_t booksCount(tbookstable_interface *books) {
  // Not a statement: db->execUpdate is only named in this comment line.
  return books->totalRecordsCount();
}
