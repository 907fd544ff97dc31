// The process-wide error state: one code and one optional text.
#include "kel_common/charset.h"
#include "kel_common/log.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

constexpr std::size_t kMaxTextLength = 1023;

struct ErrorState {
  int code = 0;
  char text[kMaxTextLength + 1] = {};
  char16_t wideText[kMaxTextLength + 1] = {};
};

ErrorState &errorState() {
  static constinit ErrorState state;
  return state;
}

// Texts of the codes 1 to 20 when no text was stored with them.
constexpr const char *kBuiltInTexts[] = {
    "invalid params",
    "invalid record.timetype",
    "invalid record.relativeid & appID",
    "invalid record:cycledata must > 0",
    "invalid forcasttime must < precord.cycledata/2",
    "invalid record.notify_timemode in ctEveryDay",
    "invalid forcasttime must < half day.",
    "invalid forcasttime must < half month",
    "invalid forcasttime must < half year",
    "invalid record.cycledata,must < 0xff",
    "invalid forcasttime must < half day in week",
    "invalid record.cycletype",
    "invalid record.notifytype",
    "invalid record.notify_timemode",
    "invalid record.folderid",
    "invalid record.forcastime must > oneday in ignore time mode.",
    "标题为空",
    "db operation failed",
    "record.timetype SHOULD be GREGORIAN",
    "record.appid SHOULD not be 0",
};

// Length of the longest prefix of text, at most kMaxTextLength bytes, that
// does not end inside a UTF-8 sequence.
std::size_t storableLength(const char *text) {
  std::size_t length = ::strnlen(text, kMaxTextLength + 1);
  if (length <= kMaxTextLength) return length;
  length = kMaxTextLength;
  while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
    --length;
  return length;
}

void storeText(const char *text) {
  ErrorState &state = errorState();
  const std::size_t length = storableLength(text);
  // memmove: the caller may pass the text it got from getLastErrorText.
  std::memmove(state.text, text, length);
  state.text[length] = '\0';
}

} // namespace

void setLastError(int code, const char *text) {
  ErrorState &state = errorState();
  state.code = code;
  if (text) {
    storeText(text);
    KEL_Log_Error("setLastError:%d,text:%s", code, state.text);
  } else {
    state.text[0] = '\0';
    KEL_Log_Error("setLastError:%d", code);
  }
}

void clearLastError(void) {
  ErrorState &state = errorState();
  state.code = 0;
  state.text[0] = '\0';
}

int getLastErrorCode(void) {
  return errorState().code;
}

const char *getLastErrorText(void) {
  ErrorState &state = errorState();
  if (state.code == 0) return nullptr;
  if (state.text[0] != '\0') return state.text;
  if (state.code >= 1 && state.code <= static_cast<int>(std::size(kBuiltInTexts)))
    storeText(kBuiltInTexts[state.code - 1]);
  else
    std::snprintf(state.text, sizeof state.text, "errorCode:%d", state.code);
  return state.text;
}

const char16_t *getLastErrorTextW(void) {
  const char *text = getLastErrorText();
  if (!text || text[0] == '\0') return nullptr;
  ErrorState &state = errorState();
  // A text of at most 1023 bytes never needs more than 1023 UTF-16 units.
  if (StrANSIToUnicode(state.wideText, static_cast<int>(std::size(state.wideText)), text) <= 0)
    return nullptr;
  return state.wideText;
}
