// Deleting members (the data side of "删除" on the members page). The library
// never deletes members who still hold books: returning starts from a member,
// so their books would stay "借出" for good. Then nothing at all is deleted.
#pragma once

#include "library_reasons.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace desk {

struct MemberDeletion {
  int result = 0;         // the members deleted; 0 when refused, negative on failure
  QStringList lines;      // "name - card" of each member, for the reports
  QStringList holders;    // "name - card" of members who hold books (refused)
  LibraryFailure failure; // the library's answer and error state when the deletion failed
};

MemberDeletion deleteMembers(const std::vector<std::int64_t> &iids);

} // namespace desk
