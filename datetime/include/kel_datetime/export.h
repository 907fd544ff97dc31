// Export marker of kel_datetime. The library is built with hidden visibility;
// only what carries KEL_DATETIME_API is part of its surface.
#pragma once

#define KEL_DATETIME_API __attribute__((visibility("default")))
