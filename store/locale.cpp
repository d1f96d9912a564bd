#include "store/locale.h"
