// The slow path of the engine's exponential: the ends of the double range.
#include "engine/exponential.h"

namespace zarn_engine::exponential {

double ExpOutside(double x) {
    if (x != x) return x + 1.0; // NaN, quiet
    // Beyond these every result overflows to infinity or rounds to 0; nearer in, the scale
    // below stays inside the exponent range.
    if (x > 710.0) return std::numeric_limits<double>::infinity();
    if (x < -746.0) return 0.0;
    const Reduced<double> reduced = Reduce(x);
    if (x > 0.0) {
        // The scale would overflow by itself: work 2^1009 lower, then multiply exactly,
        // overflowing to infinity only if the result does.
        const double scale = As<double>(reduced.scaleBits - (uint64_t(1009) << 52));
        return (scale + scale * reduced.tmp) * 0x1p1009;
    }
    // The result may be below the smallest normal double: work 2^1022 higher.
    const double scale = As<double>(reduced.scaleBits + (uint64_t(1022) << 52));
    const double product = scale * reduced.tmp;
    double y = scale + product;
    if (y < 1.0) {
        // A subnormal result. Scaling y down would round it a second time, to the coarser
        // spacing there; instead 1 + y, whose spacing 2^-52 becomes 2^-1074 after scaling, is
        // rounded once from y and the error of y's own rounding.
        double low = (scale - y) + product;
        const double high = 1.0 + y;
        low = ((1.0 - high) + y) + low;
        y = (high + low) - 1.0;
    }
    return y * 0x1p-1022;
}

void ExpOutsideLanes(const double* x, double* y, int lanes) {
    for (int c = 0; c < lanes; ++c)
        if (!(x[c] < FastLimit && x[c] > -FastLimit)) y[c] = ExpOutside(x[c]);
}

} // namespace zarn_engine::exponential
