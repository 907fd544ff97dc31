/*
 * Adapts the backup engine's C callbacks to the program's windows. Progress goes to the current
 * ProgressSink. Notices go to the log and, at levels 1 and 2, to the screen. Confirmations become
 * question dialogs whose buttons map back to engine answer codes. Two pieces of state are shared
 * across calls: the sink set for each run and the text of the last error question.
 */
#include "engine_callbacks.h"

#include "savrix_dialogs.h"

#include "kel_common/log.h"

namespace savrix {
namespace {

constexpr intptr_t kImportContext = 1;
constexpr intptr_t kExportContext = 2;
// The remember flag's bit that kel_common's confirmation calls read.
constexpr uint32_t kRememberBit = 1;

ProgressSink *g_sink = nullptr;
QString g_lastErrorQuestion;

QString textOf(const char16_t *text) {
  return text != nullptr ? QString::fromUtf16(text) : QString();
}

// The text is stored before asking, so it survives even if the user cancels. Mask bit 8 offers
// Cancel, 1 offers Ignore and 128 offers No; any other result, such as closing the box, answers
// cancel.
int askErrorQuestion(const QString &text, int mask) {
  g_lastErrorQuestion = text;
  QMessageBox::StandardButtons buttons;
  if (mask & 8) buttons |= QMessageBox::Cancel;
  if (mask & 1) buttons |= QMessageBox::Ignore;
  if (mask & 128) buttons |= QMessageBox::No;
  switch (askQuestion(text, buttons)) {
  case QMessageBox::Ignore:
    return KEL_ANSWER_IGNORE;
  case QMessageBox::No:
    return KEL_ANSWER_NO;
  default:
    return KEL_ANSWER_CANCEL;
  }
}

int askYesNo(const QString &text) {
  // Anything but Yes or No, closing included, answers cancel.
  switch (askQuestion(text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
  case QMessageBox::Yes:
    return KEL_ANSWER_YES;
  case QMessageBox::No:
    return KEL_ANSWER_NO;
  default:
    return KEL_ANSWER_CANCEL;
  }
}

} // namespace

QString lastErrorQuestion() {
  return g_lastErrorQuestion;
}

void clearLastErrorQuestion() {
  g_lastErrorQuestion.clear();
}

void setProgressSink(ProgressSink *sink) {
  g_sink = sink;
}

KEL_ExportCallbacks exportCallbacks() {
  return {kExportContext, progressCallback, noticeCallback};
}

KEL_ImportCallbacks importCallbacks() {
  return {kImportContext, confirmCallback, progressCallback, noticeCallback};
}

void statusMessage(const QString &text, bool show) {
  KEL_Log_Info("APP Status Log:%s", text.toUtf8().constData());
  if (show) showMessage(text);
}

int progressCallback(intptr_t context, const char16_t *title, const char16_t *item, int,
                     int position, int maximum) {
  // With no sink, 0 lets the engine go on unseen.
  if (g_sink == nullptr) return 0;
  QString shownTitle = textOf(title);
  // An empty title falls back by context: 1 shows the import title, any other value the export
  // title.
  if (shownTitle.isEmpty())
    shownTitle = context == kImportContext ? QStringLiteral("导入中") : QStringLiteral("导出中");
  return g_sink->reportProgress(shownTitle, textOf(item), position, maximum);
}

int noticeCallback(intptr_t, int level, const char16_t *text) {
  statusMessage(textOf(text), level == 1 || level == 2);
  return 0;
}

int confirmCallback(intptr_t, int kind, const char16_t *text, uint32_t *rememberFlag,
                    int answerMask, intptr_t, intptr_t) {
  // The flag is cleared first, so only a conflict answer with the remember box checked sets it.
  if (rememberFlag != nullptr) *rememberFlag = 0;
  switch (kind) {
  case KEL_CONFIRM_KIND_ERROR:
    return askErrorQuestion(textOf(text), answerMask);
  case KEL_CONFIRM_KIND_OVERRIDE: {
    const ConflictAnswer answer = askConflict(textOf(text), answerMask);
    if (answer.remember && rememberFlag != nullptr) *rememberFlag |= kRememberBit;
    return answer.value;
  }
  case KEL_CONFIRM_KIND_DIALOG:
    return askYesNo(textOf(text));
  // Unknown kinds cancel rather than guess an answer.
  default:
    return KEL_ANSWER_CANCEL;
  }
}

} // namespace savrix
