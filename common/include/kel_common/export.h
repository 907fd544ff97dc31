// Export marker of kel_common. The library is built with hidden visibility;
// only what carries KEL_COMMON_API is part of its surface.
#pragma once

#define KEL_COMMON_API __attribute__((visibility("default")))

#ifdef __cplusplus
#define KEL_EXTERN_C extern "C"
#define KEL_EXTERN_C_BEGIN extern "C" {
#define KEL_EXTERN_C_END }
#else
#define KEL_EXTERN_C
#define KEL_EXTERN_C_BEGIN
#define KEL_EXTERN_C_END
#endif
