// Sample for the door check: the door itself may run statements.
std::int64_t bookCount() {
  std::int64_t count = 0;
  orlix_current_db()->execScalar64("SELECT count(*) FROM books", &count);
  return count;
}
