// The callback blocks that the hosting program (the backup manager) hands to
// library code that exports or imports data, and the confirmation questions
// through which an import asks the user what to do with a faulty or
// conflicting record. The answers the user chose to keep are remembered
// process-wide until globalConfirmSettingReset (called at the start of every
// import). Not locked: imports run on one thread at a time.
#pragma once

#include "kel_common/export.h"

#include <stdint.h>

// Asks the user; kind 0 error question, 1 conflict, 2 yes/no. The function
// clears *rememberFlag and sets its bit 0 when the user chose to keep the
// answer. reserved1 / reserved2 are passed through from the caller.
typedef int (*KEL_ConfirmFunction)(intptr_t context, int kind, const char16_t *text,
                                   uint32_t *rememberFlag, int answerMask, intptr_t reserved1,
                                   intptr_t reserved2);
// Progress report (title and item may be null, reserved is 0); returning 1
// asks to cancel, 0 goes on.
typedef int (*KEL_ProgressFunction)(intptr_t context, const char16_t *title, const char16_t *item,
                                    int reserved, int position, int maximum);
// A notice to the user; levels 1 and 2 are shown. Returns 0.
typedef int (*KEL_NoticeFunction)(intptr_t context, int level, const char16_t *text);

// Export callback block; either function may be null.
struct KEL_ExportCallbacks {
  intptr_t context;
  KEL_ProgressFunction progress;
  KEL_NoticeFunction notice;
};

// Import callback block; any function may be null.
struct KEL_ImportCallbacks {
  intptr_t context;
  KEL_ConfirmFunction confirm;
  KEL_ProgressFunction progress;
  KEL_NoticeFunction notice;
};

// Answers of the questions.
enum {
  KEL_CONFIRM_KIND_ERROR = 0,
  KEL_CONFIRM_KIND_OVERRIDE = 1,
  KEL_CONFIRM_KIND_DIALOG = 2,

  KEL_CONFIRM_ERROR_MASK = 41,
  KEL_CONFIRM_DIALOG_MASK = 200,

  KEL_ANSWER_IGNORE = 0,  // error question: go on; conflict: keep the stored record
  KEL_ANSWER_REPLACE = 1, // conflict: replace the stored record
  KEL_ANSWER_INSERT = 2,  // conflict: insert the new record
  KEL_ANSWER_CANCEL = 3,
  KEL_ANSWER_APPEND_REMARK = 4,
  KEL_ANSWER_YES = 5,
  KEL_ANSWER_NO = 6,
};

KEL_EXTERN_C_BEGIN

// Error question (kind 0, mask 41). 0 without a block or a confirmation
// function, and 0 without asking once the user kept an answer (the
// error-questions switch); else the user's answer (0 go on, other: refuse).
KEL_COMMON_API int confirm_error(const char16_t *text, const KEL_ImportCallbacks *block,
                                 intptr_t reserved1, intptr_t reserved2);
// Conflict question (kind 1, the caller's mask). 0 without a block or a
// confirmation function; the kept answer, without asking, when there is one;
// else the user's answer. Kept answers (0, 1, 2, 4) last until the reset.
KEL_COMMON_API int confirm_override(const char16_t *text, const KEL_ImportCallbacks *block,
                                    int answerMask, intptr_t reserved1, intptr_t reserved2);
// Yes/no question (kind 2, mask 200): 5 without a block or a confirmation
// function, else the answer (5 yes, 6 no, 3 cancel). Nothing is kept.
KEL_COMMON_API int confirm_dlg(const char16_t *text, const KEL_ImportCallbacks *block,
                               intptr_t reserved1, intptr_t reserved2);
// The error-questions switch (one byte): true once the user kept an answer to
// an error question; importers then skip their record checks.
KEL_COMMON_API bool *globalConfirmSetting(void);
// Clears the switch and the kept conflict answer.
KEL_COMMON_API void globalConfirmSettingReset(void);

KEL_EXTERN_C_END
