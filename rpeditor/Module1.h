#pragma once
// The shared routines of Lorimen.
#include <QString>
