#pragma once
// The error by horizon, built with Qt Charts (the window's tab "Chyba podle horizontu"): the
// mean |Y out - Y| h steps ahead on the left axis and the mean |Y norm out - Y norm| on the
// right one, h = 1 .. H along the bottom, in the looks of the workbench's chart; beside the
// network's, the baselines' mean |Y out - Y| over the same starts ("AR", the autoregression on
// its own outputs, and "Persistence", the last true value held), on the left axis too.
#include "workbench/horizon/horizon.h"

class QChart;
class QLineSeries;
class QValueAxis;

class HorizonChart {
public:
    // A new chart with its series and axes, all empty. The chart is handed to a QChartView,
    // which owns it from then on.
    HorizonChart();
    HorizonChart(const HorizonChart&) = delete;
    HorizonChart& operator=(const HorizonChart&) = delete;

    QChart* Chart() const { return chart_; }
    QLineSeries* Errors() const { return errors_; }
    QLineSeries* AutoregressionErrors() const { return autoregression_; }
    QLineSeries* PersistenceErrors() const { return persistence_; }
    QValueAxis* AxisSteps() const { return axisH_; }

    // Before the first result the steps axis already spans the steps asked for.
    void SpanSteps(int steps);
    // The curves of `result` and of the baselines' (the steps that some start reached; a
    // baseline that predicts nothing has no curve), the axes fitted to them.
    void Draw(const HorizonResult& result, const BaselineHorizons& baselines = {});
    // While a result is being computed: the previous curves stay, faded, and the title says
    // how far the computation is (`done` of `all` start rows; `all` 0: not yet known).
    void ShowComputing(int64_t done, int64_t all);
    void ShowDone();
    // The computation was cancelled: no curves, and the title says so.
    void ShowCancelled();

private:
    QChart* chart_;
    QLineSeries* errors_;
    QLineSeries* errorsNorm_;
    QLineSeries* autoregression_;
    QLineSeries* persistence_;
    QValueAxis* axisH_;
    QValueAxis* axisError_;
    QValueAxis* axisErrorNorm_;
};
