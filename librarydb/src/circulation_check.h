// Whether a member's card allows a lending or a consumption on a day.
#pragma once

#include <cstdint>

#include "orlix_db/lending_checks.h"
