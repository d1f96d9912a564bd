/*
 * Passes whenever the test program compiles, links and starts.
 */
#include "store/paths.h"
#include <gtest/gtest.h>
TEST(Smoke, Builds) { SUCCEED(); }
