// The process-wide log and error state of kel_common.
//
// Every library of a process writes through this one log: a program opens it
// once with KEL_Log_QuickInit (tag and log file) and closes it with
// KEL_Log_Close_all as the last thing before it ends. Lines carry the header
// "[L-tag(pid-tid) Y-M-D hh:mm:ss]:" followed by the message, indented by the
// calling thread's nesting depth. Messages use plain printf formats.
//
// The error state is one code and one optional text for the whole process.
// Operations clear it on entry, set it where they fail, and the caller reads
// it with getLastErrorCode / getLastErrorText.
//
// Threads: any thread may log; indentation and timings are per thread. The
// sink table, the enabled switch and the error state are not locked; opening
// and closing the log happen on the main thread at start and end.
#pragma once

#include "kel_common/export.h"

#include <stdint.h>

#ifdef __cplusplus
#include <memory>

#include "kel_common/error_codes.h"
#endif

KEL_EXTERN_C_BEGIN

// Message levels; a sink takes the levels at or above its threshold.
enum {
  KEL_LOG_LEVEL_INFO = 1,
  KEL_LOG_LEVEL_WARNING = 2,
  KEL_LOG_LEVEL_ERROR = 3,
};

// Starts (one more use of) the log. tag names the program in every line (at
// most 259 characters kept; may be null). When openFile is non-zero, path is
// opened as a sink taking the levels >= threshold and the assertion switch is
// set from assertSwitch. Always returns 1.
KEL_COMMON_API int KEL_Log_QuickInit(const char *tag, const char *path, int threshold, int openFile,
                                     int assertSwitch);
// Ends one use of the log; the last use closes every sink.
KEL_COMMON_API void KEL_Log_Close_all(void);

// Level 1, 2 and 3 lines. A null format writes a "(logerror:null string)" line.
KEL_COMMON_API void KEL_Log_Info(const char *format, ...) __attribute__((format(printf, 1, 2)));
KEL_COMMON_API void KEL_Log_Warning(const char *format, ...) __attribute__((format(printf, 1, 2)));
KEL_COMMON_API void KEL_Log_Error(const char *format, ...) __attribute__((format(printf, 1, 2)));

// When condition is false: the Error line "Fatal Error:FileName:<base name> Line:<line>".
KEL_COMMON_API void KEL_Log_AssertA(bool condition, const char *fileName, int line);
// When condition is 0: the Error line "Error:FileName:<fileName> Line:<line>".
KEL_COMMON_API void KEL_Error(int condition, const char *fileName, int line);

// While logging is enabled, writes size bytes of data to fileName with
// KEL_WriteFileA and returns its result; otherwise (or for a negative size)
// writes nothing and returns 0.
KEL_COMMON_API int KEL_Log_DebugDump(const char *fileName, const void *data, int size);

// Nesting of the calling thread's lines: a push indents by 2 more blanks, a
// pop by 2 less (never below 0). With a brace, "{" / "}" lines frame the
// block in the column of the enclosing block.
KEL_COMMON_API void KEL_Log_FormatPush(int withBrace);
KEL_COMMON_API void KEL_Log_FormatPop(int withBrace);

// Per-thread stack of start ticks (milliseconds, at most 49 open). While
// logging is disabled they do nothing, and Snap/End return 2147483647.
KEL_COMMON_API void KEL_Log_BeginTickCount(void);
// Elapsed time of the innermost open timing (0 when none is open); writes
// "<label> ticks:<ms>".
KEL_COMMON_API int64_t KEL_Log_SnapTickCount(const char *label);
// Closes the innermost timing and returns its elapsed time; when print is
// true writes "<label> -> ticks:<ms>".
KEL_COMMON_API int64_t KEL_Log_EndTickCount(const char *label, bool print);

// Logging is enabled exactly when value is 1. Bulk work reads the switch,
// disables it and restores the value read afterwards.
KEL_COMMON_API void KEL_Log_SetEnable(int value);
KEL_COMMON_API int KEL_Log_GetEnable(void);
KEL_COMMON_API void KEL_Log_EnabledAssert(void);
KEL_COMMON_API void KEL_Log_DisableAssert(void);

// Error state (codes: KELErrorCode in error_codes.h). setLastError stores the
// code and the first 1023 bytes of text (null text: none) and writes an Error
// line. clearLastError sets code 0 and empties the text without logging.
KEL_COMMON_API void setLastError(int code, const char *text);
KEL_COMMON_API void clearLastError(void);
KEL_COMMON_API int getLastErrorCode(void);
// Null when the code is 0; else the stored text, the built-in text of the
// code, or "errorCode:<code>". Points into the error state and stays valid
// until the next call that changes it.
KEL_COMMON_API const char *getLastErrorText(void);
// getLastErrorText in UTF-16 (at most 1023 units); null when that is null or
// empty or cannot be converted. Valid until the next call.
KEL_COMMON_API const char16_t *getLastErrorTextW(void);

KEL_EXTERN_C_END

#ifdef __cplusplus
// Times a scope as a block of the log: on construction (while logging is
// enabled) writes "{", indents, writes "<name> <-" (or the name joined with a
// formatted detail) and begins a timing; on destruction writes
// "<name> -> ticks:<ms>", unindents and writes "}".
class KEL_COMMON_API TKELLogAutoTicks {
public:
  explicit TKELLogAutoTicks(const char *name);
  // The opening line is "<name> <- <detail>" with detail = format expanded
  // with the arguments; without a name it is the detail alone.
  TKELLogAutoTicks(const char *name, const char *format, ...) __attribute__((format(printf, 3, 4)));
  ~TKELLogAutoTicks();

  TKELLogAutoTicks(const TKELLogAutoTicks &) = delete;
  // Copies the name (as a new copy) and the armed flag.
  TKELLogAutoTicks &operator=(const TKELLogAutoTicks &other);

private:
  void open(const char *name);

  std::unique_ptr<char[]> name_; // may be null
  bool armed_ = false;
};
#endif
