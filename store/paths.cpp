#include "store/paths.h"
