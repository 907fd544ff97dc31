/*
 * Logs and emits the one process-wide change signal; the shorthand always adds the log bit to the
 * kinds it announces.
 */
#include "data_changes.h"

#include <kel_common/log.h>

namespace desk {

void DataChanges::announce(unsigned kinds, const QObject *source) {
  KEL_Log_Info("data changed:0x%x", kinds);
  Q_EMIT changed(kinds, source);
}

DataChanges &dataChanges() {
  static DataChanges notice;
  return notice;
}

void announceDataChange(unsigned kinds, const QObject *source) {
  dataChanges().announce(kinds | dataLog, source);
}

} // namespace desk
