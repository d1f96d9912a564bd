#pragma once
// The shared routines of Lorimen (the job lookup and the two number
// conversions of the job counter) live in the rules library, which hoteldb
// shares.
#include "rules/jobs.h"
#include "rules/numbers.h"
