// exeapplication: starts a program that lies beside the desk program. The
// arguments go to it as an argument vector, never through a shell, so a
// file name with blanks or quotes reaches the program unchanged. Failures are
// shown to the user in a message box; the result is true when it started.
#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace desk {

bool exeapplication(const QString &program, const QStringList &arguments);

// Starts the program as exeapplication does, but leaves the process to the
// caller (a ProcessWatch collects it): its id, or -1 when it did not start
// (the user was told why).
pid_t startapplication(const QString &program, const QStringList &arguments);

// The command as the user reads it in messages and the log: the program's
// full path followed by the arguments, each quoted when it holds a blank.
QString commandLineText(const QString &programPath, const QStringList &arguments);

} // namespace desk
