// The steps every record of the data file goes through: its check (asking
// the user through the error question when it fails), the look-up of an
// existing record, and for a record that exists in another form the
// conflict question with its answers.
//
// A kind K supplies:
//   using Record;
//   static constexpr bool lenientCheck;      refused check: skip instead of fail
//   static constexpr bool askOnAppendFailure; failed append: ask instead of fail
//   static constexpr int answerMask;
//   const char *checkFailedLog, *appendLog, *updateLog, *appendErrorText, *updateErrorText;
//   std::string text(const Record &);        the record for the questions
//   bool check(const Record &);              false with the reason in the error state
//   int exists(Record &, int64_t *iid, Record *existing);
//   int64_t append(const Record &);          the new IID, or -1
//   bool update(int64_t iid, const Record &, const Record &existing);
//   void logIgnore(const Record &);
#pragma once

#include "data_file_texts.h"
#include "data_import_context.h"
#include "kel_common/files_confirm.h"
#include "kel_common/log.h"

#include <string>

enum class timportstatus { done, skipped, failed };

struct timported {
  timportstatus status;
  int64_t iid; // the record that now stands for the file's record (done only)
};

inline constexpr int kConflictMask = 47;        // ignore, replace, insert, cancel
inline constexpr int kSettingConflictMask = 43; // ignore, replace, cancel

// Asks the error question of that text number; a missing callback block
// counts as refusal (non-zero).
inline int askError(timport_context &context, int textKey, const std::string &reason,
                    const std::string &recordText) {
  if (context.callbacks == nullptr) return 1;
  const std::string question = formatOrlixText(textKey, reason.c_str(), recordText.c_str());
  return confirm_error(utf16Of(question).c_str(), context.callbacks, 0, 0);
}

inline std::string errorText() {
  const char *text = getLastErrorText();
  return text != nullptr ? text : "";
}

template <class K>
timported appendRecord(timport_context &context, K &kind, const typename K::Record &record,
                       bool ask) {
  KEL_Log_Info("%s", kind.appendLog);
  const int64_t iid = kind.append(record);
  if (iid > 0) return {timportstatus::done, iid};
  setLastError(KEL_ERROR_APPEND_FAILED, kind.appendErrorText);
  if (ask && askError(context, ORLIX_STR_APPEND_ERROR, errorText(), kind.text(record)) == 0)
    return {timportstatus::skipped, -1};
  setLastError(KEL_ERROR_APPEND_FAILED, kind.appendErrorText);
  return {timportstatus::failed, -1};
}

template <class K>
timported importRecord(timport_context &context, K &kind, typename K::Record &record,
                       const std::string &problem) {
  const bool valid = problem.empty() ? kind.check(record) : false;
  if (!valid) {
    const std::string reason = problem.empty() ? errorText() : problem;
    setLastError(KEL_ERROR_INVALID_RECORD, reason.c_str());
    if (askError(context, ORLIX_STR_CHECK_ERROR, reason, kind.text(record)) != 0) {
      setLastError(KEL_ERROR_INVALID_RECORD, reason.c_str());
      if (K::lenientCheck && context.callbacks != nullptr) return {timportstatus::skipped, -1};
      KEL_Log_Error(kind.checkFailedLog, reason.c_str());
      return {timportstatus::failed, -1};
    }
  }
  typename K::Record existing;
  int64_t existingIID = -1;
  const int found = kind.exists(record, &existingIID, &existing);
  if (found == erNotExist)
    return appendRecord(context, kind, record, K::askOnAppendFailure && context.callbacks);
  if (found == erSame) {
    kind.logIgnore(record);
    return {timportstatus::done, existingIID};
  }

  int answer = KEL_ANSWER_IGNORE;
  if (context.callbacks != nullptr) {
    const std::string question =
        formatOrlixText(ORLIX_STR_CONFLICT, kind.text(record).c_str(), kind.text(existing).c_str());
    answer = confirm_override(utf16Of(question).c_str(), context.callbacks, K::answerMask, 0, 0);
  }
  // An answer the question did not offer is taken as cancel.
  const bool offered = answer >= KEL_ANSWER_IGNORE && answer <= KEL_ANSWER_CANCEL &&
                       (K::answerMask >> answer & 1) != 0;
  if (!offered) answer = KEL_ANSWER_CANCEL;
  switch (answer) {
  case KEL_ANSWER_IGNORE:
    KEL_Log_Info("partial same record,ignore!");
    return {timportstatus::done, existingIID};
  case KEL_ANSWER_REPLACE:
    KEL_Log_Info("%s", kind.updateLog);
    if (kind.update(existingIID, record, existing)) return {timportstatus::done, existingIID};
    setLastError(KEL_ERROR_UPDATE_FAILED, kind.updateErrorText);
    if (askError(context, ORLIX_STR_UPDATE_ERROR, errorText(), kind.text(record)) == 0)
      return {timportstatus::done, existingIID};
    setLastError(KEL_ERROR_UPDATE_FAILED, kind.updateErrorText);
    return {timportstatus::failed, -1};
  case KEL_ANSWER_INSERT:
    return appendRecord(context, kind, record, true);
  default:
    KEL_Log_Info("user cancel loading.");
    setLastError(KEL_ERROR_CANCELLED, "user cancel loading.");
    return {timportstatus::failed, -1};
  }
}
