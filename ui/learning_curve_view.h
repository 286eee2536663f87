#pragma once
// The view of the learning curve beside the workbench's chart: it draws the learning history
// when it has changed and is on screen (a hidden view catches up when it is shown), and its
// menu saves the picture (PNG, SVG), the history as CSV, and switches the error axis between
// logarithmic and linear, each through the window's gate.
#include <QtCharts/QChartView>

#include "chart/learning_chart.h"
#include "ui/view_gate.h"
#include "workbench/history/learning_history.h"

class LearningCurveView : public QChartView {
    Q_OBJECT
public:
    LearningCurveView(const LearningHistory& history, ViewGate gate, QWidget* parent);

    LearningChart& Builder() { return chart; }
    // Draws the history when it changed since it was last drawn and the view is visible.
    // Cheap otherwise: called after every command and with every hand-over of a run.
    void Refresh();
    // The menu's commands.
    void SaveImageAs();
    void SaveCsvAs();
    void SetLogarithmic(bool on);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowMenu(const QPoint& at);

    const LearningHistory& history;
    const ViewGate gate;
    LearningChart chart;
};
