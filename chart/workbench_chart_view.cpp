/*
 * Turns mouse events into calls on the chart: the handlers convert the pointer's position to an x
 * value, test it against the plot area, and then zoom, pan, reset or describe the nearest row.
 * Press, move and release form one drag and share panning and panFromX. The text shown last is
 * kept in lastTooltip, so a move off the plot knows whether there is a tooltip to hide. Events
 * that a handler does not use go on to QChartView.
 */
#include "chart/workbench_chart_view.h"

#include <cmath>

#include <QMouseEvent>
#include <QToolTip>
#include <QWheelEvent>
#include <QtCharts/QChart>
#include <QtCharts/QValueAxis>

#include "chart/workbench_chart.h"

namespace {

// One notch of the wheel (120 eighths of a degree) shows this share of the range.
constexpr double ZoomPerNotch = 0.8;

} // namespace

WorkbenchChartView::WorkbenchChartView(WorkbenchChart& chart, QWidget* parent)
    : QChartView(chart.Chart(), parent), chart(chart) {
    // Without tracking, Qt sends move events only while a button is held, and no tooltip would
    // follow the bare pointer.
    setMouseTracking(true);
    setRubberBand(QChartView::NoRubberBand);
}

double WorkbenchChartView::ValueXAt(QPointF viewPoint) const {
    QChart* c = chart.Chart();
    // The first series selects the axes to measure on; value(0) gives a null pointer, not an
    // out-of-range access, when the chart has no series.
    return c->mapToValue(c->mapFromScene(mapToScene(viewPoint.toPoint())), c->series().value(0)).x();
}

bool WorkbenchChartView::OnPlot(QPointF viewPoint) const {
    QChart* c = chart.Chart();
    return c->plotArea().contains(c->mapFromScene(mapToScene(viewPoint.toPoint())));
}

void WorkbenchChartView::wheelEvent(QWheelEvent* event) {
    if (!OnPlot(event->position()) || event->angleDelta().y() == 0) {
        QChartView::wheelEvent(event);
        return;
    }
    // One notch up gives 0.8, two give 0.64 and one down gives 1.25, so equal turns up and down
    // cancel out. High-resolution wheels send fractions of 120 and get a proportionally smaller
    // step.
    chart.ZoomX(std::pow(ZoomPerNotch, event->angleDelta().y() / 120.0), ValueXAt(event->position()));
    // The zoom changes what lies under a pointer that has not moved, so no move event would
    // refresh the text.
    ShowTooltip(event->position(), event->globalPosition().toPoint());
    event->accept();
}

void WorkbenchChartView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && OnPlot(event->position())) {
        panning = true;
        // Stays fixed for the whole drag. If 3 was grabbed and 2.5 is now under the pointer, the
        // move handler pans by 0.5.
        panFromX = ValueXAt(event->position());
        setCursor(Qt::ClosedHandCursor);
        event->accept();
        return;
    }
    QChartView::mousePressEvent(event);
}

void WorkbenchChartView::mouseMoveEvent(QMouseEvent* event) {
    if (panning) {
        // The value grabbed stays under the pointer.
        chart.PanX(panFromX - ValueXAt(event->position()));
        event->accept();
        return;
    }
    if (OnPlot(event->position()))
        ShowTooltip(event->position(), event->globalPosition().toPoint());
    else if (!lastTooltip.isEmpty()) {
        QToolTip::hideText();
        lastTooltip.clear();
    }
    QChartView::mouseMoveEvent(event);
}

void WorkbenchChartView::mouseReleaseEvent(QMouseEvent* event) {
    // The position is not tested here, so a drag that ends outside the plot still ends.
    if (panning && event->button() == Qt::LeftButton) {
        panning = false;
        unsetCursor();
        event->accept();
        return;
    }
    QChartView::mouseReleaseEvent(event);
}

void WorkbenchChartView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && OnPlot(event->position())) {
        chart.ResetView();
        event->accept();
        return;
    }
    QChartView::mouseDoubleClickEvent(event);
}

void WorkbenchChartView::leaveEvent(QEvent* event) {
    QToolTip::hideText();
    lastTooltip.clear();
    QChartView::leaveEvent(event);
}

void WorkbenchChartView::ShowTooltip(QPointF viewPoint, QPoint globalPoint) {
    lastTooltip = chart.DescribeNearest(ValueXAt(viewPoint));
    if (lastTooltip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(globalPoint, lastTooltip, this);
}
