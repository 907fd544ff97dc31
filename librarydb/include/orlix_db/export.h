// Export marker of orlix_db. The library is built with hidden visibility; only
// what carries ORLIX_DB_API is part of its surface.
#pragma once

#define ORLIX_DB_API __attribute__((visibility("default")))
