// Bringing the running desk to the front when the user starts it again.
//
// The desk that holds the instance lock listens on the local socket
// "<runtime folder>/talvane/orlix-activate" (the folder has mode 0700 and the
// socket is for the user only). A second start, which finds the lock held,
// connects, writes "show\n" and waits a moment for "shown\n"; the running
// desk then brings its main window (and any dialog open over it) to the
// front. Nothing else is read from the socket.
#pragma once

#include "desk_sockets.h"

#include <QObject>
#include <QString>

class QLocalServer;
class QWidget;

namespace desk {

class InstanceActivation : public QObject {
  Q_OBJECT
public:
  explicit InstanceActivation(QObject *parent = nullptr);
  ~InstanceActivation() override;

  // Starts listening; false (and logged) when the socket cannot be made.
  // Only the holder of the instance lock calls this, so a socket left
  // behind by an earlier desk is stale and is replaced.
  bool listen();

Q_SIGNALS:
  void showRequested();

private:
  void acceptConnections();

  QLocalServer *m_server = nullptr;
};

// Brings window, and a modal dialog open over it, to the front.
void bringToFront(QWidget *window);

// The second start's side: asks the running desk to show itself and waits up
// to timeoutMs for its answer. False (errorText tells why) when no desk
// answered. Needs no Qt application object.
bool askRunningDeskToShow(int timeoutMs, QString *errorText);

} // namespace desk
