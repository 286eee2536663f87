#pragma once
// The learning curve's training errors in bounded memory, and the thinning of a curve to the
// points a chart can draw: however long a session, a curve keeps at most a fixed number of
// points, and every spike and dip stays visible. Owned by the learning history.
//
// Thinning: while the points fit, nothing is dropped. Otherwise the points are cut into
// stretches of equal length (buckets) and each bucket gives its lowest and its highest point,
// in their order. maxPoints 1 gives the last point; 0 gives none.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// One point of a curve.
struct CurvePoint {
    double x = 0, y = 0;
};

// The training errors of a sequence of cycles as far as a thinned curve needs them, in bounded
// memory: the cycles are cut into blocks of equal length (a power of two), and each block keeps
// its lowest and its highest error with their cycle numbers. A block holds one cycle until
// there are Capacity of them; then neighbouring blocks merge pairwise, and so on. While the
// blocks hold one cycle each, Thin gives exactly what ThinCurve gives for all the values.
class CurveSummary {
public:
    static constexpr size_t Capacity = size_t(1) << 17;

    void Clear();
    void Add(double error);
    int64_t Count() const { return count; }
    // As ThinCurve, x the cycle number (from 1); bucket borders fall on block borders once the
    // blocks hold more than one cycle.
    std::vector<CurvePoint> Thin(size_t maxPoints) const;
    // The bytes it holds.
    size_t MemoryBytes() const { return blocks.capacity() * sizeof(Block); }

private:
    struct Extreme {
        double y = 0;
        int64_t cycle = 0;
    };
    struct Block {
        Extreme low, high;
    };
    std::vector<Block> blocks;
    int64_t count = 0;
    int64_t blockSize = 1;
    double lastError = 0;
};

// The points x = first + i, y = values[i], thinned as described at the top.
std::vector<CurvePoint> ThinCurve(std::span<const double> values, double first, size_t maxPoints);
// The points thinned as described at the top.
std::vector<CurvePoint> ThinCurve(std::span<const CurvePoint> points, size_t maxPoints);
