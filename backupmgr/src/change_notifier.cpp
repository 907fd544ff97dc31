#include "change_notifier.h"

#include "kel_common/log.h"
#include "kel_common/platform/special_folders.h"

#include <QLocalSocket>

namespace savrix {

namespace {
constexpr int kSocketWaitMs = 3000;
}

QString deskSocketPath(std::int64_t windowId) {
  return QString::fromStdString(kel::platform::runtimeFolder()) +
         QStringLiteral("/talvane/orlix-%1").arg(windowId);
}

bool notifyDesk(std::int64_t windowId, std::uint32_t messageId) {
  QLocalSocket socket;
  socket.connectToServer(deskSocketPath(windowId));
  if (!socket.waitForConnected(kSocketWaitMs)) {
    KEL_Log_Warning("notify desk %lld failed:%s", static_cast<long long>(windowId),
                    socket.errorString().toUtf8().constData());
    return false;
  }
  socket.write(QByteArray::number(messageId) + '\n');
  const bool written = socket.waitForBytesWritten(kSocketWaitMs);
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kSocketWaitMs);
  KEL_Log_Info("notify desk %lld with %u:%d", static_cast<long long>(windowId), messageId,
               written ? 1 : 0);
  return written;
}

} // namespace savrix
