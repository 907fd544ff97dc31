/*
 * Starts programs that lie in the desk's program folder. The arguments are passed as a vector, and
 * commandLineText builds a readable version of the command only for messages and the log. A failed
 * start is logged and shown in a box, and every attempt is timed in the log. exeapplication hands
 * the new process to reapWhenDone, while startapplication returns its id to the caller.
 */
#include "exe_application.h"

#include "message_boxes.h"
#include "text_format.h"

#include <kel_common/log.h>
#include <kel_common/platform/process_start.h>
#include <kel_common/platform/special_folders.h>

#include <string>
#include <vector>

namespace desk {

QString commandLineText(const QString &programPath, const QStringList &arguments) {
  QString text = programPath;
  for (const QString &argument : arguments) {
    text += QLatin1Char(' ');
    // Only empty arguments and arguments holding a blank are quoted. For example, {"a b", "", "x"}
    // gives `path "a b" "" x`.
    if (argument.isEmpty() || argument.contains(QLatin1Char(' ')))
      text += QLatin1Char('"') + argument + QLatin1Char('"');
    else
      text += argument;
  }
  return text;
}

bool exeapplication(const QString &program, const QStringList &arguments) {
  const pid_t pid = startapplication(program, arguments);
  if (pid < 0) return false;
  // The process is handed to reapWhenDone, so exeapplication keeps no id.
  kel::platform::reapWhenDone(pid);
  return true;
}

pid_t startapplication(const QString &program, const QStringList &arguments) {
  // The push here and the pop before the single return are a pair, so failures still restore the
  // log format.
  KEL_Log_FormatPush(1);
  KEL_Log_BeginTickCount();
  // This full path is used only for the text. The start itself passes the bare program name to
  // startProgramBeside.
  const QString programPath =
      QString::fromStdString(kel::platform::programFolder()) + QLatin1Char('/') + program;
  const QString commandLine = commandLineText(programPath, arguments);

  std::vector<std::string> argumentVector;
  for (const QString &argument : arguments)
    argumentVector.push_back(argument.toStdString());
  const kel::platform::StartOutcome outcome =
      kel::platform::startProgramBeside(program.toStdString(), argumentVector);

  if (!outcome.started()) {
    QString message;
    switch (outcome.result) {
    case kel::platform::StartResult::OutOfMemory:
      message = QStringLiteral("内存不足");
      break;
    case kel::platform::StartResult::FileMissing:
      message = QStringLiteral("文件不存在：") + commandLine;
      break;
    case kel::platform::StartResult::NotAProgram:
      message = QStringLiteral("程序错误：The .exe file is invalid.");
      break;
    default:
      // Any other failure shows the system error number.
      message = formatText("程序错误，错误码:%d", outcome.error);
      break;
    }
    KEL_Log_Error("exeapplication() failed:%s", message.toUtf8().constData());
    showMessage(nullptr, message);
  }
  KEL_Log_EndTickCount(
      formatText("exeapplication():%s", DESK_UTF8(commandLine)).toUtf8().constData(), true);
  KEL_Log_FormatPop(1);
  return outcome.started() ? outcome.pid : -1;
}

} // namespace desk
