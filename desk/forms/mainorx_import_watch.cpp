// The main window while the backup manager imports data: the import holds the
// library file from its first question to its end, so the desk does not offer
// writes that would only wait and fail.
#include "mainorx_form.h"

#include "exe_application.h"
#include "library_write.h"
#include "process_watch.h"
#include "status_log.h"

#include <kel_common/log.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace desk {
namespace {

const QString kBackupManagerName = QStringLiteral("备份恢复程序（正在导入数据）");

// The operation page's buttons and the menu items whose chains write.
constexpr const char *kWritingButtons[] = {"btnBorrow",    "btnReturn", "btnAddBook",
                                           "btnNewMember", "btnCharge", "btnConsume"};
constexpr const char *kWritingActions[] = {
    "actDelete",    "actImport",       "actAddBook",         "actCsvImport", "actDeposits",
    "actCardTypes", "actProductTypes", "actProductSettings", "actOptions",   "actChangeOwner"};

} // namespace

void Tfrmmainorx::watchImport(pid_t pid) {
  m_import = std::make_unique<ProcessWatch>(pid);
  connect(m_import.get(), &ProcessWatch::ended, this, &Tfrmmainorx::importEnded);
  setLibraryHolder(kBackupManagerName);
  setWritesAvailable(false);
  KEL_Log_Info("watchImport(),savrix %d holds the library until it ends", static_cast<int>(pid));
}

bool Tfrmmainorx::importRunning() const {
  return m_import && m_import->running();
}

void Tfrmmainorx::importEnded() {
  // The views were reloaded when the backup manager reported its import.
  setLibraryHolder(QString());
  setWritesAvailable(true);
  app_status_show(
      QStringLiteral("备份恢复程序已经结束，可以继续借书、还书和修改数据。"), false);
  m_import.release()->deleteLater(); // this slot runs inside its signal
}

void Tfrmmainorx::setWritesAvailable(bool available) {
  const QString reason = QStringLiteral(
      "正在导入数据：备份恢复程序结束之前，借书、还书、充值等修改数据的操作暂不可用；"
      "查看数据不受影响。请在备份恢复程序中完成导入后点“结束”。");
  if (available) {
    for (const QPointer<QObject> &control : m_disabledForImport) {
      if (auto *button = qobject_cast<QPushButton *>(control.data())) {
        button->setEnabled(true);
        button->setToolTip(QString());
      } else if (auto *item = qobject_cast<QAction *>(control.data())) {
        item->setEnabled(true);
        item->setToolTip(QString());
      }
    }
    m_disabledForImport.clear();
    m_importBanner->hide();
    // The delete button follows the page shown.
    showPage(m_page);
    return;
  }
  for (const char *name : kWritingButtons) {
    auto *button = findChild<QPushButton *>(QString::fromLatin1(name));
    if (!button || !button->isEnabled()) continue;
    button->setEnabled(false);
    button->setToolTip(reason);
    m_disabledForImport.emplace_back(button);
  }
  for (const char *name : kWritingActions) {
    QAction *item = findChild<QAction *>(QString::fromLatin1(name));
    if (!item || !item->isEnabled()) continue;
    item->setEnabled(false);
    item->setToolTip(reason);
    m_disabledForImport.emplace_back(item);
  }
  m_importBanner->setText(reason);
  m_importBanner->show();
  app_status_show(reason, false);
}

} // namespace desk
