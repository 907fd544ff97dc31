// Files, paths, string resources and confirmations of kel_common: the small
// services the other libraries use at their edges. Everything here is an
// extern "C" export; see the sub-headers for the contracts.
#pragma once

#include "kel_common/export.h"
#include "kel_common/files_confirm.h"
#include "kel_common/files_io.h"
#include "kel_common/files_paths.h"
#include "kel_common/files_resources.h"
