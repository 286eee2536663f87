#pragma once
// The tab "Chyba podle horizontu": the mean error h steps ahead when the network runs on its
// own outputs from every unseen row (TFormBase::HorizonErrors), h = 1 .. H, in the units of
// "Y out" and of "Y norm out". H is the box's value, or the default (the unseen part's
// length, at most 100) while the box says so. Computed when the tab is shown and after every
// command while it is shown, on the window's thread.
#include <QtCharts/QChartView>

#include "workbench/workbench.h"

class QChart;
class QLineSeries;
class QSpinBox;
class QValueAxis;

class HorizonView : public QChartView {
    Q_OBJECT
public:
    HorizonView(TFormBase& workbench, QWidget* parent);

    // Computes and draws anew when shown (cheap while hidden).
    void Refresh();
    QLineSeries* Errors() const { return errors; }
    QLineSeries* ErrorsNorm() const { return errorsNorm; }
    QSpinBox* StepsBox() const { return steps; }
    const HorizonResult& Last() const { return last; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Compute();
    void ShowMenu(const QPoint& at);

    TFormBase& workbench;
    QChart* chart;
    QLineSeries* errors;
    QLineSeries* errorsNorm;
    QValueAxis *axisH, *axisError, *axisErrorNorm;
    QSpinBox* steps;
    HorizonResult last;
};
