/*
 * Gathers the settings store's start-up findings and turns them into one message for the user. A
 * read failure comes first, then one paragraph per repair note, with paragraphs separated by two
 * \r.
 */
#include "settings_report.h"

#include "failure_reasons.h"
#include "text_format.h"

#include <QStringList>

namespace desk {

using kel::platform::SettingsRepair;
using kel::platform::SettingsStore;

SettingsHealth takeSettingsHealth() {
  const SettingsStore store;
  SettingsHealth health;
  health.dataFile = QString::fromStdString(store.dataFile());
  health.readProblem = store.readProblem();
  health.repairs = store.takeRepairs();
  return health;
}

namespace {

QString keptCopyLine(const SettingsRepair &repair) {
  // With no kept copy nothing is added; otherwise the copy's path follows on its own line.
  if (repair.keptCopy.empty()) return {};
  return formatText("\r损坏的文件已保存为“%s”。", repair.keptCopy.c_str());
}

QString repairLine(const SettingsRepair &repair, const QString &dataFile) {
  switch (repair.kind) {
  case SettingsRepair::Kind::RestoredFromBackup:
    return formatText("设置文件“%s”已损坏，设置已从备份中恢复。", DESK_UTF8(dataFile)) +
           keptCopyLine(repair);
  case SettingsRepair::Kind::RecordsSkipped:
    return formatText("设置文件“%s”中有 %d 条记录无法读取，已跳过；其余的设置照常读取。",
                      DESK_UTF8(dataFile), repair.skippedRecords) +
           keptCopyLine(repair);
  case SettingsRepair::Kind::Salvaged:
    // Salvaged, and any kind not listed above, gets the message that settings were reset to their
    // defaults.
    break;
  }
  return formatText("设置文件“%s”已损坏，而且没有可用的备份，无法读取的设置已恢复为默认值。",
                    DESK_UTF8(dataFile)) +
         keptCopyLine(repair);
}

} // namespace

QString settingsHealthMessage(const SettingsHealth &health) {
  QStringList lines;
  if (health.readProblem != 0)
    lines << formatText("无法读取设置文件“%s”\r原因：%s\r本次使用默认设置，修改的设置无法保存。",
                        DESK_UTF8(health.dataFile),
                        DESK_UTF8(systemFailureReason(health.readProblem)));
  for (const SettingsRepair &repair : health.repairs)
    lines << repairLine(repair, health.dataFile);
  // With no read problem and no repairs the join is empty, which callers read as nothing to tell.
  return lines.join(QStringLiteral("\r\r"));
}

} // namespace desk
