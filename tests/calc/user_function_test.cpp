// User-function slots: host functions behind use1..use3, which may run the same CALC again
// one level higher, fail, or nest down to the last level.
#include "calc/calc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

class UserFunction : public ::testing::Test {
protected:
    std::unique_ptr<CALC> calc = std::make_unique<CALC>();
};

TEST_F(UserFunction, SlotsAreEmptyUntilTheHostFillsThem) {
    calc->userFunctions[1] = [](double a) { return a * 2; };
    EXPECT_EQ(calc->Run("y=use2(3)+1"), "7");
    EXPECT_EQ(calc->Run("use1(3)"), "");
    EXPECT_EQ(calc->error, 15);
    EXPECT_EQ(calc->Run("use3(3)"), "");
    EXPECT_EQ(calc->error, 15);
}

TEST_F(UserFunction, ResultIsRoundedToFifteenDigits) {
    calc->userFunctions[0] = [](double a) { return a / 3; };
    EXPECT_EQ(calc->Run("use1(1)"), "0.333333333333333");
    calc->userFunctions[0] = [](double) { return 1.0 / 0.0; };
    EXPECT_EQ(calc->Run("use1(1)"), "");
    EXPECT_EQ(calc->error, 9);
}

// The slot runs a program on the same CALC; the outer evaluation's half-reduced stacks
// (the open bracket, the pending 1+2*) must survive it.
TEST_F(UserFunction, NestedRunKeepsTheCallersStacks) {
    CALC& c = *calc;
    int levelSeen = -1;
    c.userFunctions[0] = [&c, &levelSeen](double a) {
        levelSeen = c.level;
        c.variables.SetValue("t", NumberToText(a));
        c.Run("u=(t*t+1)*(2-1)");
        return TextToNumber(c.variables.GetValue("u"));
    };
    EXPECT_EQ(c.Run("y=1+2*(3+use1(2)*(1+0))-1"), "16");
    EXPECT_EQ(c.error, 0);
    EXPECT_EQ(levelSeen, 1);
    EXPECT_EQ(c.level, 0);
    EXPECT_EQ(c.variables.GetValue("u"), "5"); // variables are shared with the nested run
    EXPECT_EQ(c.variables.GetValue("y"), "16");
}

TEST_F(UserFunction, NestedFailureFailsTheCaller) {
    CALC& c = *calc;
    c.userFunctions[0] = [&c](double) { return TextToNumber(c.Run("1/0")); };
    EXPECT_EQ(c.Run("a=1;y=use1(1)+1"), "");
    EXPECT_EQ(c.error, 8);
    EXPECT_EQ(c.errorPosition, 14); // the caller's position, not the nested one
    EXPECT_EQ(c.level, 0);
    EXPECT_FALSE(c.variables.Exists("y"));

    // A host function signals failure by leaving error set.
    c.userFunctions[1] = [&c](double a) {
        c.error = 9;
        return a;
    };
    EXPECT_EQ(c.Run("use2(1)"), "");
    EXPECT_EQ(c.error, 9);

    // A throwing host function leaves the evaluator at level 0 for the next run.
    c.userFunctions[2] = [](double) -> double { throw std::runtime_error("host"); };
    EXPECT_THROW(c.Run("use3(1)"), std::runtime_error);
    EXPECT_EQ(c.level, 0);
    EXPECT_EQ(c.Run("1+1"), "2");
}

// use1(n) = n + use1(n-1), each step a Run one level higher. use1(30) is called at levels
// 0..30 and its last step runs at level 31; use1(31) would need level 32.
TEST_F(UserFunction, NestingReachesLevel31AndNoFurther) {
    CALC& c = *calc;
    int deepest = 0;
    c.userFunctions[0] = [&c, &deepest](double a) {
        deepest = std::max(deepest, c.level);
        if (a <= 0) return 0.0;
        c.variables.SetValue("k", NumberToText(a - 1));
        return a + TextToNumber(c.Run("use1(k)"));
    };
    EXPECT_EQ(c.Run("use1(30)"), "465");
    EXPECT_EQ(c.error, 0);
    EXPECT_EQ(deepest, 31);
    EXPECT_EQ(c.level, 0);

    EXPECT_EQ(c.Run("y=use1(31)"), "");
    EXPECT_EQ(c.error, 16);
    EXPECT_EQ(c.level, 0);
    EXPECT_FALSE(c.variables.Exists("y"));

    // Unbounded recursion ends the same way.
    c.userFunctions[1] = [&c](double a) { return TextToNumber(c.Run("use2(1)")) + a; };
    EXPECT_EQ(c.Run("use2(1)"), "");
    EXPECT_EQ(c.error, 16);
    EXPECT_EQ(c.level, 0);
}

} // namespace
