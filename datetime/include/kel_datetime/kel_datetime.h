// Chief header of kel_datetime: the packed date-time value and its classes,
// the plain date functions and the lunar calendar.
#pragma once

#include "kel_datetime/date_functions.h"
#include "kel_datetime/datetime.h"
#include "kel_datetime/export.h"
#include "kel_datetime/lunar.h"
