#pragma once

#include "kel_common/export.h"
