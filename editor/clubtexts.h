#pragma once
// The club texts' rules live in the rules library, which hoteldb shares.
#include "rules/clubtexts.h"
