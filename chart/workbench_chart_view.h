#pragma once
// The view that shows the workbench's chart in the window and answers the mouse: over the plot
// a tooltip gives the nearest row's values, the wheel zooms the x axis around the pointer,
// dragging pans it and a double click shows everything again. Clicks outside the plot (the
// legend's entries) reach the chart as before.
#include <QString>
#include <QtCharts/QChartView>

class WorkbenchChart;

class WorkbenchChartView : public QChartView {
public:
    WorkbenchChartView(WorkbenchChart& chart, QWidget* parent = nullptr);

    // The chart shown.
    WorkbenchChart& Builder() const { return chart; }

    // The text of the tooltip shown last (empty when none is up).
    QString LastTooltip() const { return lastTooltip; }
    // The x value under a point of the view, and whether that point lies on the plot.
    double ValueXAt(QPointF viewPoint) const;
    bool OnPlot(QPointF viewPoint) const;

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void ShowTooltip(QPointF viewPoint, QPoint globalPoint);

    WorkbenchChart& chart;
    bool panning = false;
    double panFromX = 0;
    QString lastTooltip;
};
