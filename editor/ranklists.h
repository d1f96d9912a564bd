#pragma once
// The rank rules live in the rules library, which hoteldb shares.
#include "rules/ranklists.h"
