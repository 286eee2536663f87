#include "workbench/history/curve_summary.h"

#include <algorithm>
#include <cmath>

namespace {

// Whether `y` replaces `kept` as the lowest (or highest) of a stretch scanned in order: the
// first lowest stays; a NaN stays only while nothing but NaNs came.
bool Lower(double y, double kept) { return y < kept || std::isnan(kept); }
bool Higher(double y, double kept) { return y > kept || std::isnan(kept); }

// The thinning for any sequence of `count` points given by `at(i)`.
template <class PointAt>
std::vector<CurvePoint> Thin(size_t count, size_t maxPoints, PointAt at) {
    std::vector<CurvePoint> out;
    if (maxPoints == 0 || count == 0) return out;
    if (count <= maxPoints) {
        out.reserve(count);
        for (size_t i = 0; i < count; ++i) out.push_back(at(i));
        return out;
    }
    if (maxPoints == 1) {
        out.push_back(at(count - 1));
        return out;
    }
    // count > maxPoints >= 2 * buckets: every bucket holds at least two points.
    const size_t buckets = maxPoints / 2;
    out.reserve(2 * buckets);
    for (size_t b = 0; b < buckets; ++b) {
        const size_t begin = b * count / buckets, end = (b + 1) * count / buckets;
        size_t low = begin, high = begin;
        double lowY = at(begin).y, highY = lowY;
        for (size_t i = begin + 1; i < end; ++i) {
            const double y = at(i).y;
            if (Lower(y, lowY)) low = i, lowY = y;
            if (Higher(y, highY)) high = i, highY = y;
        }
        out.push_back(at(std::min(low, high)));
        if (low != high) out.push_back(at(std::max(low, high)));
    }
    return out;
}

} // namespace

std::vector<CurvePoint> ThinCurve(std::span<const double> values, double first, size_t maxPoints) {
    return Thin(values.size(), maxPoints, [&](size_t i) {
        return CurvePoint{first + static_cast<double>(i), values[i]};
    });
}

std::vector<CurvePoint> ThinCurve(std::span<const CurvePoint> points, size_t maxPoints) {
    return Thin(points.size(), maxPoints, [&](size_t i) { return points[i]; });
}

void CurveSummary::Clear() {
    blocks.clear();
    blocks.shrink_to_fit();
    count = 0;
    blockSize = 1;
}

void CurveSummary::Add(double error) {
    ++count;
    lastError = error;
    if ((count - 1) % blockSize != 0) {
        Block& b = blocks.back();
        if (Lower(error, b.low.y)) b.low = {error, count};
        if (Higher(error, b.high.y)) b.high = {error, count};
        return;
    }
    if (blocks.size() == Capacity) {
        // Full: every two neighbours become one block of twice the length.
        for (size_t i = 0; i < Capacity / 2; ++i) {
            Block merged = blocks[2 * i];
            const Block& next = blocks[2 * i + 1];
            if (Lower(next.low.y, merged.low.y)) merged.low = next.low;
            if (Higher(next.high.y, merged.high.y)) merged.high = next.high;
            blocks[i] = merged;
        }
        blocks.resize(Capacity / 2);
        blockSize *= 2; // the new cycle, number Capacity * blockSize + 1, starts a block
    }
    blocks.push_back({{error, count}, {error, count}});
}

std::vector<CurvePoint> CurveSummary::Thin(size_t maxPoints) const {
    std::vector<CurvePoint> out;
    if (maxPoints == 0 || count == 0) return out;
    auto point = [](const Extreme& e) { return CurvePoint{static_cast<double>(e.cycle), e.y}; };
    if (blockSize == 1 && size_t(count) <= maxPoints) {
        out.reserve(blocks.size());
        for (const Block& b : blocks) out.push_back(point(b.low));
        return out;
    }
    if (maxPoints == 1) {
        out.push_back({static_cast<double>(count), lastError});
        return out;
    }
    // Buckets of cycles as ThinCurve cuts them; a block belongs to the bucket of its first cycle.
    const uint64_t buckets = maxPoints / 2, cycles = uint64_t(count), size = uint64_t(blockSize);
    out.reserve(2 * buckets);
    for (uint64_t b = 0; b < buckets; ++b) {
        const uint64_t begin = (b * cycles / buckets + size - 1) / size;
        const uint64_t end = std::min<uint64_t>(((b + 1) * cycles / buckets + size - 1) / size,
                                                blocks.size());
        if (begin >= end) continue;
        Extreme low = blocks[begin].low, high = blocks[begin].high;
        for (uint64_t i = begin + 1; i < end; ++i) {
            if (Lower(blocks[i].low.y, low.y)) low = blocks[i].low;
            if (Higher(blocks[i].high.y, high.y)) high = blocks[i].high;
        }
        const Extreme& first = low.cycle <= high.cycle ? low : high;
        const Extreme& second = low.cycle <= high.cycle ? high : low;
        out.push_back(point(first));
        if (first.cycle != second.cycle) out.push_back(point(second));
    }
    return out;
}
