#pragma once
// The workbench's chart, built with Qt Charts: the four line series that the evaluation feeds
// ("Y učená", "Y neučená", "Y out" on the left axis, "Chyba" on the right one), their axes and
// legend. The window shows it; the command line renders the same chart into an image file.
#include <array>
#include <vector>

#include <QObject>
#include <QString>

#include "workbench/chart_series.h"

class QChart;
class QLineSeries;
class QValueAxis;
class QWidget;

class WorkbenchChart {
public:
    static constexpr int SeriesCount = ChartSeriesCount;

    // A new chart with its series and axes, all empty. The chart is handed to a QChartView,
    // which owns it from then on; this object only keeps pointers into it.
    WorkbenchChart();
    WorkbenchChart(const WorkbenchChart&) = delete;
    WorkbenchChart& operator=(const WorkbenchChart&) = delete;

    QChart* Chart() const { return chart_; }
    QLineSeries* Series(int index) const { return series_.at(index); }
    QValueAxis* AxisX() const { return axisX_; }
    QValueAxis* AxisLeft() const { return axisLeft_; }
    QValueAxis* AxisRight() const { return axisRight_; }

    // Replaces every point of series `index` (0..3) in one call. Points with a non-finite
    // coordinate cannot be drawn and are left out of the line. The axes are fitted to the data
    // once the event loop next runs (or at FitAxes), so that the four series of one evaluation
    // lay the chart out once rather than four times.
    void SetPoints(int index, const std::vector<ChartPoint>& points);
    // Fits the axes to the data now, when a SetPoints has not yet been followed by it.
    void FitAxes();

private:
    struct Extent {
        double minX, maxX, minY, maxY;
        bool empty = true;
    };

    void Rescale();

    QChart* chart_;
    std::array<QLineSeries*, SeriesCount> series_{};
    std::array<Extent, SeriesCount> extents_{};
    bool fitPending_ = false;
    QObject fitContext_; // the queued fit's context: dropped with this object
    QValueAxis* axisX_;
    QValueAxis* axisLeft_;
    QValueAxis* axisRight_;
};

// Writes what `view` shows into `path`: SVG when the name ends in ".svg" (any letter case),
// PNG otherwise. The file is written through a temporary file, so a failed save leaves no half
// file behind. Returns false with Qt's reason in `error` when the file cannot be written.
bool SaveWidgetImage(QWidget* view, const QString& path, QString& error);

class QFont;
// The charts' font (Arial 8 points in pixels, or the closest sans serif installed), bold for
// axis titles: the learning curve looks like the workbench's chart.
QFont ChartTextFont(bool bold);
