#include "member_deletion.h"

#include "library_access.h"
#include <kel_db/ref.h>

#include <orlix_db/members.h>

namespace desk {

MemberDeletion deleteMembers(const std::vector<std::int64_t> &iids) {
  MemberDeletion deletion;
  kel::db::Ref<tmemberstable_interface> members(create_com_memberstable_obj());
  if (!members || iids.empty()) {
    deletion.result = -1;
    deletion.errorText = library::lastErrorText();
    return deletion;
  }
  members->close();
  members->reset();
  members->setIIDs(iids.data(), std::int64_t(iids.size()));
  const int count = members->open();
  for (int index = 0; index < count; ++index) {
    const auto *member = static_cast<const tmember_record *>(members->getRecordByIndex(index));
    if (!member) continue;
    const QString line = QString::fromStdString(member->membername) + QStringLiteral(" - ") +
                         QString::fromStdString(member->cardid);
    deletion.lines << line;
    if (member->borrowbooks > 0) deletion.holders << line;
  }
  members->close();
  if (!deletion.holders.isEmpty()) return deletion;
  deletion.result = members->deleteByIIDs(iids.data(), int(iids.size()));
  if (deletion.result < 1) deletion.errorText = library::lastErrorText();
  return deletion;
}

} // namespace desk
