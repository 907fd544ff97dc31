// Writes of the library from the desk.
//
// The desk's main thread waits only briefly for the library file
// (library::setLockWait): when another program holds it, a write is refused
// after that wait and nothing of it is saved. runLibraryWrite tells the
// librarian so in Chinese, names the program when the desk knows it (the
// backup manager it started for an import), and offers 重试 / 取消 through the
// dialog runner, so that the chain keeps what was scanned and typed and tries
// again when the file is free. A chain reports a write that did not happen
// with nothingSavedText and never shows or logs its success line.
#pragma once

#include "library_reasons.h"

#include <QString>

#include <functional>

class QWidget;

namespace desk {

// The program the desk knows to be holding the library file for a while (the
// backup manager importing data); empty when none is known. While one is
// known the desk's writes are not tried at all: it holds the file until it
// ends.
void setLibraryHolder(const QString &programName);
QString libraryHolder();

struct WriteOutcome {
  // The operation's result after the last try (1 or a count: success).
  int result = -1;
  // The last try was refused because another program held the library file.
  bool heldElsewhere = false;
  // The error state the last try left (library texts stay in the log).
  int errorCode = 0;
  QString errorText;
};

// Runs write (an operation of orlix_db giving its result, >= 1 on success).
// While another program holds the file, asks 重试 / 取消 and tries again on
// 重试. action names what the librarian was doing ("借书", "还书", ...).
WriteOutcome runLibraryWrite(QWidget *parent, const QString &action,
                             const std::function<int()> &write);

// Why the library holds the file: "图书馆的数据库文件正被…使用".
QString libraryInUseReason();

// The report of a write that did not happen: "<action>未完成，没有保存任何
// 记录：<reason>。", the reason from the desk's reasons table for the
// operation (with what to do next), or the program holding the file.
QString nothingSavedText(const QString &action, const WriteOutcome &outcome,
                         LibraryOperation operation = LibraryOperation::SaveRecord,
                         const FailureSubject &subject = {});

// Reports a write that did not happen: the report with the library's own
// text to the log, the report alone to the status bar and a box. The
// operation log table is left alone when the file was held elsewhere: it
// would refuse that row after the same wait.
void reportNothingSaved(const QString &action, const WriteOutcome &outcome,
                        LibraryOperation operation = LibraryOperation::SaveRecord,
                        const FailureSubject &subject = {});

} // namespace desk
