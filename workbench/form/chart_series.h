#pragma once
// The chart's series, in one list: what each is, the index by which it is addressed, its
// title and look, and whether it is drawn only on demand; their points are plain values in
// ascending x. The chart layer (chart/) draws them; the series' count follows from the list.
#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "text/message.h"

struct ChartPoint {
    double x;
    double y;
};

// The series by index. The evaluation gives every series but those on demand: 0 "Y učená",
// 1 "Y neučená", 2 "Y out", 3 "Chyba". 4 "Y out (1 krok)", the one-step-ahead prediction
// (workbench/evaluation/one_step.h), is on demand: drawn only on a chart that asks for it.
// 5 "Předpověď", the forecast past the table's last row (workbench/evaluation/predictions.h),
// is on demand too: the evaluation gives it its points when a forecast is asked for, and the
// chart shows it (and widens its X axis) only while it has points.
enum ChartSeriesIndex {
    SeriesLearned, SeriesUnlearned, SeriesOut, SeriesError, SeriesOneStep, SeriesForecast
};

struct ChartSeriesInfo {
    ChartSeriesIndex index;
    // UTF-8 Czech, as files and zarnlab-cli's image keep it; the window shows its translation.
    const char* title;
    uint32_t colour; // 0xRRGGBB
    int width;       // of the line, in pixels
    bool rightAxis;  // drawn against the right axis ("Chyba"), the others against the left one
    bool onDemand;   // hidden, and computed by a command of its own, until the user asks for it
};

// Every series, in the order of their indices, which is also the legend's order.
inline constexpr ChartSeriesInfo ChartSeriesList[] = {
    {SeriesLearned, QT_TRANSLATE_NOOP("Chart", "Y učená"), 0xFFFF00, 6, false, false},
    {SeriesUnlearned, QT_TRANSLATE_NOOP("Chart", "Y neučená"), 0x06FF06, 6, false, false},
    {SeriesOut, QT_TRANSLATE_NOOP("Chart", "Y out"), 0x0080FF, 2, false, false},
    {SeriesError, QT_TRANSLATE_NOOP("Chart", "Chyba"), 0xFF0000, 1, true, false},
    {SeriesOneStep, QT_TRANSLATE_NOOP("Chart", "Y out (1 krok)"), 0xA000C8, 2, false, true},
    {SeriesForecast, QT_TRANSLATE_NOOP("Chart", "Předpověď"), 0xFF8C00, 3, false, true},
};
inline constexpr int ChartSeriesCount = static_cast<int>(std::size(ChartSeriesList));

static_assert([] {
    for (int i = 0; i < ChartSeriesCount; ++i)
        if (ChartSeriesList[i].index != i) return false;
    return true;
}(), "a series' index is its place in ChartSeriesList");

// The points of every series by index; a series on demand stays empty where nothing asked for it.
using ChartSeriesSet = std::array<std::vector<ChartPoint>, ChartSeriesCount>;

// The titles of the chart's X axis and of its left axis, which holds the Y values (Windows-1250):
// a data file's header names them. An empty title is the chart's own ("X", "Y a Y out").
struct ChartAxisTitles {
    std::string x, y;
};

// An ensemble's spread at one x: the least and the largest of its members' predictions there
// (Y units), drawn as a band around "Y out".
struct ChartBandPoint {
    double x;
    double lower;
    double upper;
};
// The band's legend entry (UTF-8 Czech; the window shows its translation).
inline constexpr const char* SpreadBandTitle = QT_TRANSLATE_NOOP("Chart", "Rozptyl ensemblu (min až max)");

// Puts the points in ascending order of x; points with equal x keep the order in which they
// came. Every series reaches the chart in this order.
inline void SortByX(std::vector<ChartPoint>& points) {
    auto byX = [](const ChartPoint& a, const ChartPoint& b) { return a.x < b.x; };
    if (!std::is_sorted(points.begin(), points.end(), byX))
        std::stable_sort(points.begin(), points.end(), byX);
}
