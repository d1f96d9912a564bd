#include "rpeditor/Module1.h"
