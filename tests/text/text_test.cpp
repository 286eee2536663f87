#include "text/text.h"

#include <gtest/gtest.h>

TEST(Smoke, Builds) { EXPECT_EQ(FormatNumber(0.1 + 0.2), "0.3"); }
