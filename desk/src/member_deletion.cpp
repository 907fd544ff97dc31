/*
 * Deletes members by IID through the library. It first reads each member's name and card number,
 * so the caller can report who was deleted and who was refused for still holding books. The table
 * is opened on just the given IIDs to build those lines, and it is closed before
 * library::members_delete_records runs.
 */
#include "member_deletion.h"

#include "library_access.h"
#include <kel_db/ref.h>

#include <orlix_db/members.h>

#include <unordered_map>

namespace desk {

MemberDeletion deleteMembers(const std::vector<std::int64_t> &iids) {
  MemberDeletion deletion;
  kel::db::Ref<tmemberstable_interface> members(create_com_memberstable_obj());
  // With no table object or no IIDs, the library is never asked. The result is -1, with whatever
  // failure the error state holds.
  if (!members || iids.empty()) {
    deletion.result = -1;
    deletion.failure = lastLibraryFailure(deletion.result);
    return deletion;
  }
  members->close();
  members->reset();
  members->setIIDs(iids.data(), std::int64_t(iids.size()));
  const int count = members->open();
  // IID to line, so that holders, which the library returns only as IIDs, can be named.
  std::unordered_map<std::int64_t, QString> lines;
  for (int index = 0; index < count; ++index) {
    const auto *member = static_cast<const tmember_record *>(members->getRecordByIndex(index));
    if (!member) continue;
    const QString line = QString::fromStdString(member->membername) + QStringLiteral(" - ") +
                         QString::fromStdString(member->cardid);
    deletion.lines << line;
    lines[member->IID] = line;
  }
  members->close();
  std::vector<std::int64_t> holders;
  deletion.result = library::members_delete_records(iids, holders);
  for (std::int64_t holder : holders)
    deletion.holders << lines[holder];
  if (deletion.result < 0) deletion.failure = lastLibraryFailure(deletion.result);
  return deletion;
}

} // namespace desk
