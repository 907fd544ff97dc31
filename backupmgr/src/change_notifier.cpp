/*
 * Connects to the change notification socket of the desk named by windowId, writes the message
 * number as decimal text and a newline, then disconnects. Each wait is capped at three seconds, so
 * a missing or stuck desk delays the caller by at most a few seconds.
 */
#include "change_notifier.h"

#include "desk_sockets.h"

#include "kel_common/log.h"

#include <QLocalSocket>

namespace savrix {

namespace {
constexpr int kSocketWaitMs = 3000;
}

bool notifyDesk(std::int64_t windowId, std::uint32_t messageId) {
  QLocalSocket socket;
  socket.connectToServer(desk::changeNotificationSocketPath(windowId));
  if (!socket.waitForConnected(kSocketWaitMs)) {
    KEL_Log_Warning("notify desk %lld failed:%s", static_cast<long long>(windowId),
                    socket.errorString().toUtf8().constData());
    return false;
  }
  socket.write(QByteArray::number(messageId) + '\n');
  const bool written = socket.waitForBytesWritten(kSocketWaitMs);
  socket.disconnectFromServer();
  // Waits only if the socket has not already dropped to the unconnected state.
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kSocketWaitMs);
  KEL_Log_Info("notify desk %lld with %u:%d", static_cast<long long>(windowId), messageId,
               written ? 1 : 0);
  // The result says only that the bytes were written, not that the desk acted on them.
  return written;
}

} // namespace savrix
