#include "change_listener.h"

#include <kel_common/log.h>
#include <kel_common/platform/process_info.h>
#include <kel_common/platform/special_folders.h>

#include <QLocalServer>
#include <QLocalSocket>

namespace desk {

std::uint32_t changeNotificationMessage() {
  // A stable hash of the name, so that every start of the desk registers the
  // same number, as a registered window message would within a session.
  static const std::uint32_t number = [] {
    std::uint32_t hash = 2166136261u;
    for (const char *c = "orlix_dotify_db_changed_Message"; *c; ++c)
      hash = (hash ^ std::uint8_t(*c)) * 16777619u;
    return 0xC000u + hash % 0x4000u;
  }();
  return number;
}

std::int64_t deskWindowId() {
  return kel::platform::processId();
}

ChangeListener::ChangeListener(QObject *parent) : QObject(parent) {}

ChangeListener::~ChangeListener() {
  if (m_server) m_server->close();
}

bool ChangeListener::listen() {
  m_socketPath = changeNotificationSocketPath(deskWindowId());
  const std::string folder = deskSocketFolder().toStdString();
  if (!kel::platform::makePrivateFolders(folder)) {
    KEL_Log_Error("ChangeListener::listen(),can not make folder %s", folder.c_str());
    return false;
  }
  m_server = new QLocalServer(this);
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  // A socket left by an earlier desk of the same process id is stale.
  QLocalServer::removeServer(m_socketPath);
  if (!m_server->listen(m_socketPath)) {
    KEL_Log_Error("ChangeListener::listen(),%s:%s", m_socketPath.toUtf8().constData(),
                  m_server->errorString().toUtf8().constData());
    return false;
  }
  connect(m_server, &QLocalServer::newConnection, this, &ChangeListener::acceptConnections);
  return true;
}

void ChangeListener::acceptConnections() {
  while (QLocalSocket *socket = m_server->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      while (socket->canReadLine()) {
        bool isNumber = false;
        const qulonglong number = socket->readLine(32).trimmed().toULongLong(&isNumber);
        if (isNumber && number == changeNotificationMessage()) Q_EMIT databaseChanged();
      }
      // Nothing but short number lines is expected; drop anything longer.
      if (socket->bytesAvailable() > 64) socket->abort();
    });
  }
}

} // namespace desk
