#pragma once
// The learning curve, built with Qt Charts: the training error of every cycle since the last
// build, load or fresh start, the two mean errors of every run's evaluation at the run's last
// cycle, the unseen part's mean error of every run (the rows it never learned: where it rises
// while the training error falls, the network over-fits) with a mark at its best run, and a
// dashed line at the run whose network the automatic save last kept. The error
// axis is logarithmic or linear. The window shows it beside the workbench's chart.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "workbench/history/learning_history.h"

class QAbstractAxis;
class QChart;
class QLineSeries;
class QScatterSeries;
class QLogValueAxis;
class QValueAxis;

class LearningChart {
public:
    // Each curve is drawn from at most this many points (LearningHistory thins them, keeping
    // the lowest and highest of each stretch), so a long history redraws as fast as a short one.
    static constexpr size_t MaxPoints = 2000;

    // A new chart with its series and axes, all empty, the error axis logarithmic. The chart
    // is handed to a QChartView, which owns it from then on.
    LearningChart();
    LearningChart(const LearningChart&) = delete;
    LearningChart& operator=(const LearningChart&) = delete;

    QChart* Chart() const { return chart_; }
    // The training error per cycle (x the cycle, counted across runs).
    QLineSeries* TrainingErrors() const { return trainingErrors_; }
    // The runs' mean errors of "Y norm out" and "Y out", each at its run's last cycle.
    QLineSeries* RunErrorsNorm() const { return runErrorsNorm_; }
    QLineSeries* RunErrors() const { return runErrors_; }
    // The dashed vertical line at the last cycle of the run that the automatic save last
    // kept; empty while none was kept. Its name says which run it is.
    QLineSeries* SavedRunMark() const { return savedRunMark_; }
    // The unseen part's mean error of "Y norm out" per run ("Neučená část"), and the point of
    // the run where it is smallest (named after that run; empty while no run has unseen rows).
    QLineSeries* RunUnseenErrorsNorm() const { return runUnseenNorm_; }
    QScatterSeries* BestUnseenMark() const { return bestUnseenMark_; }
    int64_t BestUnseenRun() const { return bestUnseenRun_; }
    QValueAxis* AxisCycle() const { return axisCycle_; }
    // The error axis now attached: the logarithmic or the linear one.
    QAbstractAxis* AxisError() const;
    // The index of the run marked as saved (0: none).
    int64_t SavedRun() const { return savedRun_; }

    // Draws `history` when it changed since the last call (LearningHistory::Revision).
    void Show(const LearningHistory& history);
    // Draws it whatever its revision.
    void Redraw(const LearningHistory& history);

    // The error axis: logarithmic (points at or below zero cannot stand on it and are left
    // out) or linear.
    bool Logarithmic() const { return logarithmic_; }
    void SetLogarithmic(bool on);

private:
    void Draw();

    QChart* chart_;
    QLineSeries* trainingErrors_;
    QLineSeries* runErrorsNorm_;
    QLineSeries* runErrors_;
    QLineSeries* savedRunMark_;
    QLineSeries* runUnseenNorm_;
    QScatterSeries* bestUnseenMark_;
    QValueAxis* axisCycle_;
    QLogValueAxis* axisLog_;
    QValueAxis* axisLinear_;
    bool logarithmic_ = true;
    bool shown_ = false;
    uint64_t revision_ = 0;
    // The curves last taken from the history, kept so that a switch of the axis redraws them.
    std::vector<CurvePoint> cycles_, runsNorm_, runs_, runsUnseenNorm_;
    int64_t bestUnseenRun_ = 0;
    CurvePoint bestUnseen_;
    int64_t savedRun_ = 0;
    double savedX_ = 0;
    int64_t lastCycle_ = 0;
};
