// Confirmation questions of an import and the answers the user chose to keep.
#include "kel_common/files_confirm.h"
#include "kel_common/log.h"

#include <iterator>

namespace {

// Kept conflict answers, stored as 1 + their index in this table (0: none).
constexpr int kKeepableConflictAnswers[] = {KEL_ANSWER_IGNORE, KEL_ANSWER_REPLACE,
                                            KEL_ANSWER_APPEND_REMARK, KEL_ANSWER_INSERT};

// The process-wide answers shared by every import. errorQuestionsSilenced stops all later error
// questions. keptConflictAnswer replays a kept conflict answer.
struct ConfirmState {
  bool errorQuestionsSilenced = false;
  int keptConflictAnswer = 0;
};

ConfirmState &confirmState() {
  // constinit makes the state zero-filled before any code runs, so it is ready even during static
  // initialisation.
  static constinit ConfirmState state;
  return state;
}

// Only bit 0 of the flag the callback writes means "remember this answer".
constexpr uint32_t kRememberBit = 1;

// Calls the hosting program's confirmation function; remembered receives
// whether the user chose to keep the answer.
int ask(const KEL_ImportCallbacks &block, int kind, const char16_t *text, int mask,
        intptr_t reserved1, intptr_t reserved2, bool &remembered) {
  // Starting at 0 means a callback that never writes the flag leaves the answer not remembered.
  uint32_t rememberFlag = 0;
  const int answer =
      block.confirm(block.context, kind, text, &rememberFlag, mask, reserved1, reserved2);
  remembered = (rememberFlag & kRememberBit) != 0;
  return answer;
}

bool canAsk(const KEL_ImportCallbacks *block) {
  return block && block->confirm;
}

} // namespace

int confirm_error(const char16_t *text, const KEL_ImportCallbacks *block, intptr_t reserved1,
                  intptr_t reserved2) {
  ConfirmState &state = confirmState();
  // With no callback, or once the user has chosen to keep an error answer, every error question is
  // answered with ignore without asking.
  if (!canAsk(block) || state.errorQuestionsSilenced) return KEL_ANSWER_IGNORE;
  bool remembered = false;
  const int answer = ask(*block, KEL_CONFIRM_KIND_ERROR, text, KEL_CONFIRM_ERROR_MASK, reserved1,
                         reserved2, remembered);
  if (remembered) state.errorQuestionsSilenced = true;
  return answer;
}

int confirm_override(const char16_t *text, const KEL_ImportCallbacks *block, int answerMask,
                     intptr_t reserved1, intptr_t reserved2) {
  if (!canAsk(block)) return KEL_ANSWER_IGNORE;
  ConfirmState &state = confirmState();
  // A kept conflict answer is replayed without asking. Example: keptConflictAnswer 2 returns
  // KEL_ANSWER_REPLACE.
  if (state.keptConflictAnswer != 0) return kKeepableConflictAnswers[state.keptConflictAnswer - 1];
  bool remembered = false;
  const int answer =
      ask(*block, KEL_CONFIRM_KIND_OVERRIDE, text, answerMask, reserved1, reserved2, remembered);
  if (!remembered) return answer;
  // A remembered answer is kept only when it appears in the table, stored as its index plus 1.
  for (int i = 0; i < static_cast<int>(std::size(kKeepableConflictAnswers)); ++i)
    if (kKeepableConflictAnswers[i] == answer) {
      state.keptConflictAnswer = i + 1;
      return answer;
    }
  // Cancel (or an unknown answer) is never kept for later questions.
  KEL_Error(0, "confirm_callback", 101);
  return answer;
}

int confirm_dlg(const char16_t *text, const KEL_ImportCallbacks *block, intptr_t reserved1,
                intptr_t reserved2) {
  // With no callback, dialogs default to yes. The remembered flag is discarded here, so a dialog
  // answer is never kept.
  if (!canAsk(block)) return KEL_ANSWER_YES;
  bool remembered = false;
  return ask(*block, KEL_CONFIRM_KIND_DIALOG, text, KEL_CONFIRM_DIALOG_MASK, reserved1, reserved2,
             remembered);
}

// Returns a pointer into the shared state, so callers can read or set the silencing flag directly.
bool *globalConfirmSetting(void) {
  return &confirmState().errorQuestionsSilenced;
}

void globalConfirmSettingReset(void) {
  // Resets both the error silencing and any kept conflict answer.
  confirmState() = ConfirmState{};
}
