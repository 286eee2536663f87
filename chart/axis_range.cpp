/*
 * Picks round ends and label counts for linear and logarithmic axes and applies the linear ones to
 * a chart axis. The setters for counts and errors only prepare the upper end and the label count,
 * then go through SetRoundAxisRange.
 */
#include "chart/axis_range.h"

#include <algorithm>
#include <cmath>

#include <QtCharts/QValueAxis>

namespace {

// A round number near x (> 0): 1, 2 or 5 times a power of ten.
double RoundStep(double x) {
    const double power = std::pow(10.0, std::floor(std::log10(x)));
    const double q = x / power;
    return (q < 1.5 ? 1 : q < 3 ? 2 : q < 7 ? 5 : 10) * power;
}

} // namespace

AxisRange RoundAxisRange(double lo, double hi, int ticks) {
    // The negated comparison also catches NaN, for which lo <= hi is false.
    if (!(lo <= hi) || !std::isfinite(lo) || !std::isfinite(hi)) {
        lo = 0;
        hi = 1;
    } else if (lo == hi) {
        lo -= 1;
        hi += 1;
    }
    if (ticks < 2) ticks = 2;
    // For 3..97 and 5 ticks the raw step 23.5 becomes 20, giving 0..100 with 6 labels.
    const double step = RoundStep((hi - lo) / (ticks - 1));
    if (std::isfinite(step) && step > 0) {
        const double first = std::floor(lo / step), last = std::ceil(hi / step);
        if (last - first < 1000)
            return {first * step, last * step, step, static_cast<int>(last - first) + 1};
    }
    return {lo, hi, (hi - lo) / (ticks - 1), ticks};
}

AxisRange RoundLogAxisRange(double lo, double hi) {
    if (!(lo > 0 && lo <= hi) || !std::isfinite(hi)) {
        lo = 0.001;
        hi = 1;
    }
    lo = std::pow(10.0, std::floor(std::log10(lo)));
    hi = std::pow(10.0, std::ceil(std::log10(hi)));
    // A single power of ten, such as 10..10, would leave no decade; it becomes 10..100.
    if (!(hi > lo)) hi = lo * 10;
    const int decades = static_cast<int>(std::lround(std::log10(hi / lo)));
    return {lo * (1 - 1e-9), hi * (1 + 1e-9), 10, decades + 1};
}

void SetRoundAxisRange(QValueAxis* axis, double lo, double hi, int ticks) {
    const AxisRange range = RoundAxisRange(lo, hi, ticks);
    if (axis->min() != range.lo || axis->max() != range.hi) axis->setRange(range.lo, range.hi);
    if (axis->tickCount() != range.ticks) axis->setTickCount(range.ticks);
}

void SetCountAxisRange(QValueAxis* axis, double hi, int ticks) {
    hi = std::isfinite(hi) ? std::max(hi, 1.0) : 1.0;
    // Asking for floor(hi) + 1 labels keeps the raw step at 1 or more: hi = 2 asks for 3 and gets
    // step 1.
    SetRoundAxisRange(axis, 0, hi, static_cast<int>(std::clamp(std::floor(hi) + 1, 2.0, double(ticks))));
}

void SetErrorAxisRange(QValueAxis* axis, double hi, int ticks) {
    SetRoundAxisRange(axis, 0, hi > 0 ? hi : 1, ticks);
}
