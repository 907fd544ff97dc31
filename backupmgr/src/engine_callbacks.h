// The callback blocks handed to the backup engine, and the routine through
// which every message of the program is logged and, when asked, shown.
// Context word 1 marks an import, 2 an export.
#pragma once

#include "kel_common/files_confirm.h"

#include <QString>

namespace savrix {

// Where progress goes while a run is under way (the main window).
class ProgressSink {
public:
  virtual ~ProgressSink() = default;
  // Returns 1 to cancel, 0 to go on.
  virtual int reportProgress(const QString &title, const QString &item, int position,
                             int maximum) = 0;
};

// The sink of the current run; null between runs (progress is then ignored).
void setProgressSink(ProgressSink *sink);

KEL_ExportCallbacks exportCallbacks();
KEL_ImportCallbacks importCallbacks();

// Writes "APP Status Log:" + text to the log and shows it when show is true.
void statusMessage(const QString &text, bool show);

// The text of the last error question the engine asked (the user stopped
// there when the run failed after it); cleared at the start of each run.
QString lastErrorQuestion();
void clearLastErrorQuestion();

// The callback functions themselves.
int progressCallback(intptr_t context, const char16_t *title, const char16_t *item, int reserved,
                     int position, int maximum);
int noticeCallback(intptr_t context, int level, const char16_t *text);
int confirmCallback(intptr_t context, int kind, const char16_t *text, uint32_t *rememberFlag,
                    int answerMask, intptr_t reserved1, intptr_t reserved2);

} // namespace savrix
