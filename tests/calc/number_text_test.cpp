// Number texts: the 15-digit form every operand and result of the evaluator passes through.
#include "calc/calc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct NumberCase {
    double value;
    const char* text;
};

TEST(NumberToText, WritesFifteenSignificantDigitsInTheEvaluatorsForm) {
    const NumberCase cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {0.1 + 0.2, "0.3"},
        {-2.0, "-2"},
        {100.0, "100"},
        {1234567.5, "1234567.5"},
        {12.599999999999971, "12.6"},
        {-0.00012345, "-0.00012345"},
        // Fixed notation from 1E-4 up to below 1E15, decided on the rounded value.
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {9.9999999999999996e-05, "0.0001"},
        {999999999999999.0, "999999999999999"},
        {1e15, "1E15"},
        {999999999999999.6, "1E15"},
        {-1e15, "-1E15"},
        {1e20, "1E20"},
        {1.5e-7, "1.5E-7"},
        {123456789012345678.0, "1.23456789012346E17"},
        {std::numeric_limits<double>::max(), "1.79769313486232E308"},
        {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
        {-1.5e-300, "-1.5E-300"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberToText(c.value), c.text) << c.value;
}

TEST(NumberToText, NonFiniteValuesHaveTextsThatReadBackAsZero) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(NumberToText(inf), "+INF");
    EXPECT_EQ(NumberToText(-inf), "-INF");
    EXPECT_EQ(NumberToText(std::nan("")), "+NAN");
    // "+INF" does not begin with a decimal number, so an infinite result silently becomes 0 once
    // it has passed through text.
    EXPECT_EQ(TextToNumber(NumberToText(inf)), 0.0);
}

TEST(NumberToText, RoundTripKeepsFifteenDigits) {
    // Through text and back a value loses everything beyond the 15th digit, once.
    double v = 2.0 / 3.0;
    // v is about 0.66666666666666663; its text ends in 667 at the 15th digit, so once is a
    // slightly larger double than v.
    double once = TextToNumber(NumberToText(v));
    EXPECT_EQ(once, 0.666666666666667);
    // A second pass changes nothing: the shortened value already has a text of 15 digits.
    EXPECT_EQ(NumberToText(once), NumberToText(v));
}

// Reading stops at the first character that cannot continue the number, and gives 0 if none was
// read. In "1e" the exponent has no digits, so only the 1 counts; in "1,5" the comma ends the
// number.
TEST(TextToNumber, ReadsTheLongestLeadingDecimalNumber) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"", 0.0},        {"1,5", 1.0},       {"2.5E3", 2500.0}, {"-2.5e1", -25.0},
        {"12.6abc", 12.6}, {"abc", 0.0},      {".5", 0.5},       {"5.", 5.0},
        {"1e", 1.0},      {"0.50", 0.5},      {"inf", 0.0},      {"+INF", 0.0},
    };
    // The comparison is exact, without tolerance: each text must give the same double as the
    // literal beside it.
    for (const auto& c : cases) EXPECT_EQ(TextToNumber(c.text), c.value) << c.text;
}

} // namespace
