// Save functions for the editors of stored charge, consumption and member
// product records: each changes the record in its table and reports the
// change, or answers why it was refused (record_editor.h).
#pragma once

#include "record_editor.h"

#include <orlix_db/consumes.h>
#include <orlix_db/deposit.h>

namespace desk {

SaveAnswer saveConsumeRecord(const tconsume_record &record);
SaveAnswer saveDepositRecord(const tdeposit_record &record);

} // namespace desk
