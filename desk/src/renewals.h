// Renewing lendings from the desk: the rules come from the settings, the
// library's book_renew does the work, and each outcome is reported in words
// the librarian can act on.
#pragma once

#include <kel_common/strings_types.h>

#include <QString>

#include <cstdint>
#include <vector>

namespace desk {

struct DeskContext;

// One open lending to renew, with the texts its report names.
struct LendingToRenew {
  std::int64_t bookIID = 0;
  GUID member = {};
  QString cardid;
  QString memberName;
  QString bookName;
};

// Why a renewal was refused (a RenewResult below 1), and what to do.
QString renewalRefusalText(int result, const DeskContext &context);

// Renews each lending in turn and reports each outcome through the status
// routine (a refusal in a box). The number renewed.
int renewLendings(const DeskContext &context, const std::vector<LendingToRenew> &lendings);

} // namespace desk
