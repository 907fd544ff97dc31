// Export marker of orlix_contacts. The library is built with hidden
// visibility; only what carries ORLIX_CONTACTS_API is part of its surface.
#pragma once

#define ORLIX_CONTACTS_API __attribute__((visibility("default")))
