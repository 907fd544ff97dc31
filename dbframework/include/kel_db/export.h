// Export marker of kel_db. The library is built with hidden visibility; only
// what carries KEL_DB_API is part of its surface.
#pragma once

#define KEL_DB_API __attribute__((visibility("default")))
