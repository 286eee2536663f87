// The one rounding of the charts' axes: a range of data widened to round labels, the
// logarithmic axis's powers of ten, and an axis set only when its range changes.
#include <cmath>
#include <limits>

#include <QSignalSpy>
#include <QtCharts/QValueAxis>
#include <gtest/gtest.h>

#include "chart/axis_range.h"

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

TEST(RoundAxisRange, WidensToMultiplesOfARoundStep) {
    const struct {
        double lo, hi;
        int ticks;
        double roundLo, roundHi, step;
        int roundTicks;
    } cases[] = {
        {0, 12.6, 5, 0, 15, 5, 4},       // the default table's x: steps of 5
        {-0.99, 0.99, 5, -1, 1, 0.5, 5}, // sin(x)
        {2.3, 7.9, 5, 2, 8, 1, 7},       // a zoomed view
        {0, 100, 5, 0, 100, 20, 6},      {0, 1, 2, 0, 1, 1, 2},
        {0.3, 0.3, 5, -1, 1.5, 0.5, 6}, // a single value: one each side of it
        {2, 1, 5, 0, 1, 0.2, 6},        // no range
        {NaN, 1, 5, 0, 1, 0.2, 6},       {0, Inf, 5, 0, 1, 0.2, 6},
        {-Inf, Inf, 6, 0, 1, 0.2, 6}, // a sweep's errors when none is finite
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi << " " << c.ticks);
        const AxisRange r = RoundAxisRange(c.lo, c.hi, c.ticks);
        EXPECT_DOUBLE_EQ(r.lo, c.roundLo);
        EXPECT_DOUBLE_EQ(r.hi, c.roundHi);
        EXPECT_DOUBLE_EQ(r.step, c.step);
        EXPECT_EQ(r.ticks, c.roundTicks);
    }
    // More labels than a round step can give keep the ends as they are.
    const AxisRange many = RoundAxisRange(0, 1, 5000);
    EXPECT_EQ(many.lo, 0);
    EXPECT_EQ(many.hi, 1);
    EXPECT_EQ(many.ticks, 5000);
}

TEST(RoundLogAxisRange, WidensToPowersOfTenAndAHairBeyond) {
    const struct {
        double lo, hi;
        double decadeLo, decadeHi;
        int ticks;
    } cases[] = {
        {0.0123, 0.5, 0.01, 1, 3}, {2e-5, 3e-2, 1e-5, 0.1, 5},
        {1, 1000, 1, 1000, 4},     {0.1, 0.1, 0.1, 1, 2}, // one decade at least
        {0, 0, 0.001, 1, 4},                              // nothing to show
        {-1, 5, 0.001, 1, 4},      {0.5, Inf, 0.001, 1, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi);
        const AxisRange r = RoundLogAxisRange(c.lo, c.hi);
        EXPECT_DOUBLE_EQ(r.lo, c.decadeLo * (1 - 1e-9));
        EXPECT_DOUBLE_EQ(r.hi, c.decadeHi * (1 + 1e-9));
        EXPECT_LT(r.lo, c.decadeLo);
        EXPECT_GT(r.hi, c.decadeHi);
        EXPECT_EQ(r.ticks, c.ticks);
    }
}

// Every change of an axis lays the whole chart out again: the same range twice changes it once.
TEST(SetRoundAxisRange, SetsTheRoundedRangeAndLeavesAnEqualOneAlone) {
    QValueAxis axis;
    QSignalSpy changes(&axis, &QValueAxis::rangeChanged);
    SetRoundAxisRange(&axis, 0, 12.6);
    EXPECT_EQ(axis.min(), 0);
    EXPECT_EQ(axis.max(), 15);
    EXPECT_EQ(axis.tickCount(), 4);
    const auto once = changes.count();
    EXPECT_GE(once, 1);
    SetRoundAxisRange(&axis, 0.1, 12.4);
    EXPECT_EQ(changes.count(), once);

    SetErrorAxisRange(&axis, 0); // errors all 0: from 0 up to 1
    EXPECT_EQ(axis.min(), 0);
    EXPECT_EQ(axis.max(), 1);
    SetErrorAxisRange(&axis, 0.37);
    EXPECT_EQ(axis.min(), 0);
    EXPECT_DOUBLE_EQ(axis.max(), 0.4);
}

// An axis of counts labels whole numbers only: a short range gets fewer labels.
TEST(SetCountAxisRange, LabelsWholeNumbersOnly) {
    const struct {
        double hi;
        double max;
    } cases[] = {{0, 1}, {1, 1}, {1.03, 2}, {3, 3}, {7, 8}, {1030, 1200}, {NAN, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hi);
        QValueAxis axis;
        SetCountAxisRange(&axis, c.hi);
        EXPECT_EQ(axis.min(), 0);
        EXPECT_EQ(axis.max(), c.max);
        ASSERT_GE(axis.tickCount(), 2);
        const double step = (axis.max() - axis.min()) / (axis.tickCount() - 1);
        EXPECT_GE(step, 1.0);
        EXPECT_EQ(step, std::floor(step));
    }
}

} // namespace
