// The outer step of the data file's exported export and import: nothing is
// thrown across the library's boundary.
#pragma once

#include "kel_common/log.h"

#include <new>

// Clears the error state and runs the operation; an exception that reaches
// here gives -1 with the error state set to failure (or "out of memory")
// and the log line "<name>():<error text>".
template <class Operation>
int runDataFileOperation(const char *name, const char *failure, Operation &&operation) {
  clearLastError();
  try {
    return operation();
  } catch (const std::bad_alloc &) {
    setLastError(KEL_ERROR_DB_OPERATION, "out of memory");
  } catch (...) {
    setLastError(KEL_ERROR_DB_OPERATION, failure);
  }
  KEL_Log_Error("%s():%s", name, getLastErrorText());
  return -1;
}
