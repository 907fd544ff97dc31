// The platform layer of kel_common: what the system needs of its operating
// system, in one place. The settings store stands in for the registry, the
// special folders for the shell's folders, the instance lock for a named
// mutex, and the process, library and clock helpers for their Windows
// counterparts. Character sets are in strings.h.
#pragma once

#include "kel_common/export.h"
#include "kel_common/platform/instance_lock.h"
#include "kel_common/platform/process_info.h"
#include "kel_common/platform/process_start.h"
#include "kel_common/platform/settings_store.h"
#include "kel_common/platform/shared_library.h"
#include "kel_common/platform/special_folders.h"
