// Chief header of kel_common: everything the other libraries and programs use.
#pragma once

#include "kel_common/export.h"
#include "kel_common/log.h"
#include "kel_common/strings.h"
#include "kel_common/files.h"
#include "kel_common/updateinfo.h"
#include "kel_common/platform.h"
