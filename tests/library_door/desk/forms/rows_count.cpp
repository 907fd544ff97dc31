// Sample for the door check: a window that runs its own statement.
std::int64_t rowsCount(CppSQLite3DB *db) {
  std::int64_t count = 0;
  db->execScalar64("SELECT count(*) FROM members", &count);
  return count;
}
