// A stand-in for the backup manager in the hand-off test: it appends its
// arguments, one a line, to the file named by ORLIX_STANDIN_LOG and, for
// "import ... winid <id> msgid <number>", sends the change notification the
// way savrix does after it changed the data.
#include "change_listener.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocalSocket>

int main(int argc, char **argv) {
  QCoreApplication application(argc, argv);
  const QStringList arguments = application.arguments().mid(1);
  QFile log(qEnvironmentVariable("ORLIX_STANDIN_LOG"));
  if (!log.open(QIODevice::Append)) return 1;
  for (const QString &argument : arguments)
    log.write(argument.toUtf8() + "\n");
  log.flush();
  const qsizetype winid = arguments.indexOf(QStringLiteral("winid"));
  const qsizetype msgid = arguments.indexOf(QStringLiteral("msgid"));
  if (winid < 0 || msgid < 0 || msgid + 1 >= arguments.size()) return 0;
  QLocalSocket socket;
  socket.connectToServer(
      desk::changeNotificationSocketPath(arguments.value(winid + 1).toLongLong()));
  if (!socket.waitForConnected(5000)) return 2;
  socket.write(arguments.value(msgid + 1).toLatin1() + "\n");
  socket.waitForBytesWritten(5000);
  socket.disconnectFromServer();
  // Tells the test that the one notification has gone out.
  log.write("sent\n");
  return 0;
}
