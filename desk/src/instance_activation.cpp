/*
 * Lets a second start bring the running desk to the front. The running desk calls listen, which
 * opens a local server at activationSocketPath. Each client line "show\n" makes it emit
 * showRequested and answer "shown\n". The second start calls askRunningDeskToShow, which uses
 * plain POSIX sockets to send the request and waits up to the timeout for the answer.
 */
#include "instance_activation.h"

#include <kel_common/log.h>
#include <kel_common/platform/process_start.h>
#include <kel_common/platform/special_folders.h>

#include <QApplication>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace desk {
namespace {

// This is the whole exchange: one request line and one answer line, both ending in a newline.
constexpr char kShowRequest[] = "show\n";
constexpr char kShownAnswer[] = "shown\n";

QString systemText(int error) {
  return QString::fromStdString(kel::platform::systemErrorText(error));
}

} // namespace

InstanceActivation::InstanceActivation(QObject *parent) : QObject(parent) {}

InstanceActivation::~InstanceActivation() {
  if (m_server) m_server->close();
}

bool InstanceActivation::listen() {
  const std::string folder = deskSocketFolder().toStdString();
  if (!kel::platform::makePrivateFolders(folder)) {
    KEL_Log_Error("InstanceActivation::listen(),can not make folder %s", folder.c_str());
    return false;
  }
  m_server = new QLocalServer(this);
  // The socket is limited to the same user, so other accounts cannot raise this desk.
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  const QString path = activationSocketPath();
  // Any socket file left at the path is removed first, because listen fails when one exists.
  QLocalServer::removeServer(path);
  if (!m_server->listen(path)) {
    KEL_Log_Error("InstanceActivation::listen(),%s:%s", path.toUtf8().constData(),
                  m_server->errorString().toUtf8().constData());
    return false;
  }
  connect(m_server, &QLocalServer::newConnection, this, &InstanceActivation::acceptConnections);
  return true;
}

void InstanceActivation::acceptConnections() {
  // Every pending connection is taken, since one newConnection signal may stand for several
  // clients.
  while (QLocalSocket *socket = m_server->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      // The handler waits for a full line. readLine(16) reads at most 15 bytes, which is enough
      // for "show\n".
      if (socket->canReadLine()) {
        if (socket->readLine(16) == kShowRequest) {
          KEL_Log_Info("another start of orlix asked to show the main window.");
          Q_EMIT showRequested();
          socket->write(kShownAnswer);
          socket->flush();
        }
        // After any complete line the client is dropped, whether or not it was a request.
        socket->disconnectFromServer();
      } else if (socket->bytesAvailable() > 16) {
        socket->abort(); // not a request of ours
      }
    });
  }
}

void bringToFront(QWidget *window) {
  if (window->isMinimized()) window->showNormal();
  window->show();
  window->raise();
  window->activateWindow();
  // An open modal dialog is raised over the main window, so the window the user sees is the one
  // that takes input.
  if (QWidget *dialog = QApplication::activeModalWidget(); dialog && dialog != window) {
    dialog->raise();
    dialog->activateWindow();
  }
}

bool askRunningDeskToShow(int timeoutMs, QString *errorText) {
  const QByteArray path = QFile::encodeName(activationSocketPath());
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path needs room for the terminating zero. The zeroed address supplies it after the copy.
  if (path.size() >= static_cast<qsizetype>(sizeof address.sun_path)) {
    *errorText = QStringLiteral("socket path too long");
    return false;
  }
  std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *errorText = systemText(errno);
    return false;
  }
  bool answered = false;
  if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
    *errorText = systemText(errno);
  } else if (::send(fd, kShowRequest, sizeof kShowRequest - 1, MSG_NOSIGNAL) !=
             ssize_t(sizeof kShowRequest - 1)) {
    *errorText = systemText(errno);
  } else {
    pollfd waiting{fd, POLLIN, 0};
    // The buffer starts zeroed and recv reads at most 15 bytes, so strcmp always finds a
    // terminator. The answer must arrive in a single recv.
    char answer[16] = {};
    if (::poll(&waiting, 1, timeoutMs) == 1 && ::recv(fd, answer, sizeof answer - 1, 0) > 0 &&
        std::strcmp(answer, kShownAnswer) == 0)
      answered = true;
    else
      *errorText = QStringLiteral("no answer");
  }
  ::close(fd);
  // The descriptor is closed on every path past its creation, and errorText is set whenever false
  // is returned.
  return answered;
}

} // namespace desk
