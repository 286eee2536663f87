#pragma once
// The four series that an evaluation gives the chart, as plain points: what they are, in which
// order they are addressed, and the order of their points. The chart layer (chart/) draws them.
#include <algorithm>
#include <array>
#include <vector>

struct ChartPoint {
    double x;
    double y;
};

// The series by index: 0 "Y učená", 1 "Y neučená", 2 "Y out", 3 "Chyba"; the evaluation gives
// these four. 4 "Y out (1 krok)", the one-step-ahead prediction (workbench/one_step.h), is
// drawn only on a chart that asks for it.
enum ChartSeriesIndex { SeriesLearned, SeriesUnlearned, SeriesOut, SeriesError, SeriesOneStep };
constexpr int ChartSeriesCount = 4;
constexpr int ChartSeriesTotal = 5; // with the one-step-ahead series

using ChartSeriesSet = std::array<std::vector<ChartPoint>, ChartSeriesCount>;

// Puts the points in ascending order of x; points with equal x keep the order in which they
// came. Every series reaches the chart in this order.
inline void SortByX(std::vector<ChartPoint>& points) {
    auto byX = [](const ChartPoint& a, const ChartPoint& b) { return a.x < b.x; };
    if (!std::is_sorted(points.begin(), points.end(), byX))
        std::stable_sort(points.begin(), points.end(), byX);
}
