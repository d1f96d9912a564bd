#pragma once
// The word list's rules live in the rules library, which hoteldb shares.
#include "rules/filterwords.h"
