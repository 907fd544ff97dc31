// The change notification of the backup manager.
//
// After it changed the data, savrix tells the desk through a local socket:
// the desk listens on "<runtime folder>/talvane/orlix-<pid>" (the folder is
// made with mode 0700, so only the user can connect), where <pid> is the
// "winid" the desk passes on savrix's command line. savrix connects and writes
// the "msgid" number it was given as decimal text followed by "\n". The desk
// reloads its views when the number is the one it registered.
#pragma once

#include "desk_sockets.h"

#include <QObject>
#include <QString>

#include <cstdint>

class QLocalServer;

namespace desk {

// The number registered once per process under
// "orlix_dotify_db_changed_Message", in the range of registered window
// messages (0xC000-0xFFFF).
std::uint32_t changeNotificationMessage();

// The desk's "window handle": its process id.
std::int64_t deskWindowId();

class ChangeListener : public QObject {
  Q_OBJECT
public:
  explicit ChangeListener(QObject *parent = nullptr);
  ~ChangeListener() override;

  // Starts listening; false (and logged) when the socket cannot be made.
  bool listen();
  QString socketPath() const { return m_socketPath; }

Q_SIGNALS:
  void databaseChanged();

private:
  void acceptConnections();

  QLocalServer *m_server = nullptr;
  QString m_socketPath;
};

} // namespace desk
