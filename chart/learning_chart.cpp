/*
 * Copies a learning history into members and draws them as Qt Charts curves. Show skips a history
 * whose revision it has already drawn, Redraw takes the thinned curves and the two marked runs,
 * and Draw turns these copies into points. Because Draw reads only the members, SetLogarithmic can
 * swap the error axis and redraw without the history. Within Draw the curves come first, since
 * they yield the error range, then the axes, then the saved run's line, which needs the fitted
 * ends.
 */
#include "chart/learning_chart.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include <QBrush>
#include <QFont>
#include <QGraphicsLayout>
#include <QList>
#include <QPen>
#include <QPointF>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QLogValueAxis>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

#include "chart/axis_range.h"
#include "chart/workbench_chart.h"

namespace {

// A `marker` of 0 leaves a plain line without points. The chart owns the series once it is added;
// the axes are attached by the caller, as they must be in the chart first.
QLineSeries* NewSeries(QChart* chart, const QString& name, const QPen& pen, qreal marker) {
    auto* series = new QLineSeries;
    series->setName(name);
    series->setPen(pen);
    if (marker > 0) {
        series->setPointsVisible(true);
        series->setMarkerSize(marker);
    }
    chart->addSeries(series);
    return series;
}

// An error of exactly 0 is dropped on the logarithmic axis, where it has no place, but drawn on
// the linear one.
bool Drawable(const CurvePoint& p, bool logarithmic) {
    return std::isfinite(p.x) && std::isfinite(p.y) && (!logarithmic || p.y > 0);
}

} // namespace

LearningChart::LearningChart() : chart_(new QChart) {
    StyleChart(chart_);

    axisCycle_ = new QValueAxis;
    StyleChartAxis(axisCycle_, ChartTitle(QT_TRANSLATE_NOOP("Chart", "Cyklus")));
    axisCycle_->setLabelFormat(QStringLiteral("%.0f"));
    axisCycle_->setRange(0, 1);
    axisLog_ = new QLogValueAxis;
    StyleChartAxis(axisLog_, ChartTitle(QT_TRANSLATE_NOOP("Chart", "Chyba")));
    axisLog_->setBase(10);
    axisLog_->setLabelFormat(QStringLiteral("%g"));
    // A negative count lets Qt work out the minor grid lines from the base.
    axisLog_->setMinorTickCount(-1);
    axisLog_->setMinorGridLinePen(QPen(QColor(225, 225, 225), 1, Qt::DotLine));
    axisLog_->setRange(0.001, 1);
    axisLinear_ = new QValueAxis;
    StyleChartAxis(axisLinear_, ChartTitle(QT_TRANSLATE_NOOP("Chart", "Chyba")));
    axisLinear_->setLabelFormat(QStringLiteral("%g"));
    axisLinear_->setRange(0, 1);
    axisLinear_->setParent(chart_); // kept aside for the switch, gone with the chart
    chart_->addAxis(axisCycle_, Qt::AlignBottom);
    chart_->addAxis(axisLog_, Qt::AlignLeft);

    trainingErrors_ = NewSeries(
        chart_, ChartTitle(QT_TRANSLATE_NOOP("Chart", "Chyba učení v cyklu")),
        QPen(QBrush(QColor(0, 128, 255)), 1, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin), 0);
    runErrorsNorm_ = NewSeries(chart_, ChartTitle(QT_TRANSLATE_NOOP("Chart", "Chyba Y norm out (běh)")),
                               QPen(QBrush(QColor(255, 140, 0)), 1), 5);
    runErrors_ = NewSeries(chart_, ChartTitle(QT_TRANSLATE_NOOP("Chart", "Chyba Y out (běh)")),
                           QPen(QBrush(QColor(255, 0, 0)), 1), 5);
    savedRunMark_ = NewSeries(chart_, QString(), QPen(QBrush(QColor(0, 150, 0)), 1, Qt::DashLine), 0);
    runUnseenNorm_ = NewSeries(
        chart_, ChartTitle(QT_TRANSLATE_NOOP("Chart", "Neučená část (běh)")),
        QPen(QBrush(QColor(128, 0, 160)), 1.5), 5);
    bestUnseenMark_ = new QScatterSeries;
    bestUnseenMark_->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    bestUnseenMark_->setMarkerSize(11);
    // The transparent fill makes the mark a hollow square of 11 pixels, so the run's own 5 pixel
    // marker stays visible inside it.
    bestUnseenMark_->setColor(QColor(0, 0, 0, 0));
    bestUnseenMark_->setBorderColor(QColor(128, 0, 160));
    bestUnseenMark_->setPen(QPen(QBrush(QColor(128, 0, 160)), 2));
    chart_->addSeries(bestUnseenMark_);
    // attachAxis works only between a series and an axis that are both in the chart already, so
    // this comes after all the addSeries and addAxis calls.
    for (QXYSeries* series : std::initializer_list<QXYSeries*>{
             trainingErrors_, runErrorsNorm_, runErrors_, savedRunMark_, runUnseenNorm_,
             bestUnseenMark_}) {
        series->attachAxis(axisCycle_);
        series->attachAxis(axisLog_);
    }
    Draw();
}

// Follows the flag and not the chart's own list of axes: SetLogarithmic relies on this to get the
// old axis before the flip and the new one after it.
QAbstractAxis* LearningChart::AxisError() const {
    return logarithmic_ ? static_cast<QAbstractAxis*>(axisLog_) : axisLinear_;
}

// `shown_` lets the first call through even when the history's revision equals the initial 0 of
// `revision_`.
void LearningChart::Show(const LearningHistory& history) {
    if (shown_ && history.Revision() == revision_) return;
    Redraw(history);
}

void LearningChart::Redraw(const LearningHistory& history) {
    shown_ = true;
    revision_ = history.Revision();
    cycles_ = history.TrainingErrorCurve(MaxPoints);
    runsNorm_ = history.RunErrorNormCurve(MaxPoints);
    runs_ = history.RunErrorCurve(MaxPoints);
    runsUnseenNorm_ = history.RunUnseenErrorNormCurve(MaxPoints);
    bestUnseenRun_ = history.BestUnseenRun();
    // A run is placed at its last cycle: one that starts at cycle 11 and has 10 cycles stands at
    // 11 + 10 - 1 = 20. Draw reads the point only while `bestUnseenRun_` is above 0.
    for (const LearningRun& run : history.Runs())
        if (run.index == bestUnseenRun_)
            bestUnseen_ = {static_cast<double>(run.firstCycle + run.cycleCount - 1),
                           run.outcome.errors.closedLoop.unseen.errorNorm};
    lastCycle_ = history.CycleCount();
    savedRun_ = history.LastSavedRun();
    savedX_ = 0;
    for (const LearningRun& run : history.Runs())
        if (run.index == savedRun_) savedX_ = static_cast<double>(run.firstCycle + run.cycleCount - 1);
    Draw();
}

void LearningChart::SetLogarithmic(bool on) {
    if (on == logarithmic_) return;
    QAbstractAxis* const from = AxisError();
    logarithmic_ = on;
    QAbstractAxis* const to = AxisError();
    chart_->removeAxis(from); // detaches it from every series
    from->setParent(chart_);  // and goes with the chart all the same
    chart_->addAxis(to, Qt::AlignLeft);
    // Emptied first: the linear axis's zeros must not meet the logarithmic one.
    for (QXYSeries* series : std::initializer_list<QXYSeries*>{
             trainingErrors_, runErrorsNorm_, runErrors_, savedRunMark_, runUnseenNorm_,
             bestUnseenMark_}) {
        series->clear();
        series->attachAxis(to);
    }
    Draw();
}

// Safe to call with no data: the constructor does so to set the title and to take the two marks
// out of the legend.
void LearningChart::Draw() {
    double lo = 0, hi = 0;
    bool any = false;
    // Besides filtering a curve, each call widens the shared `lo` and `hi`, so after the four
    // calls below they span every drawn curve point. `any` marks the first point: errors of 0.02
    // and 0.5 give 0.02..0.5, whereas starting from the initial zeros would pull `lo` down to 0.
    auto line = [&](const std::vector<CurvePoint>& points) {
        QList<QPointF> drawn;
        drawn.reserve(static_cast<qsizetype>(points.size()));
        for (const CurvePoint& p : points) {
            if (!Drawable(p, logarithmic_)) continue;
            drawn.append(QPointF(p.x, p.y));
            lo = any ? std::min(lo, p.y) : p.y;
            hi = any ? std::max(hi, p.y) : p.y;
            any = true;
        }
        return drawn;
    };
    trainingErrors_->replace(line(cycles_));
    runErrorsNorm_->replace(line(runsNorm_));
    runErrors_->replace(line(runs_));
    runUnseenNorm_->replace(line(runsUnseenNorm_));
    if (bestUnseenRun_ > 0 && Drawable(bestUnseen_, logarithmic_)) {
        bestUnseenMark_->replace(QList<QPointF>{{bestUnseen_.x, bestUnseen_.y}});
        bestUnseenMark_->setName(
            ChartTitle(QT_TRANSLATE_NOOP("Chart", "Nejlepší neučená: běh %1"))
                .arg(bestUnseenRun_));
    } else {
        bestUnseenMark_->clear();
    }
    // An empty series keeps its legend entry in Qt Charts, so the entry has to be hidden
    // separately while there is no best run.
    for (QLegendMarker* marker : chart_->legend()->markers(bestUnseenMark_))
        marker->setVisible(bestUnseenRun_ > 0);

    // At least 1, so that the axis has a width before the first cycle. With 200 cycles and no run
    // beyond them, the axis is asked to reach 200 * 1.03 = 206.
    double xHi = static_cast<double>(std::max<int64_t>(lastCycle_, 1));
    for (const auto* points : {&runsNorm_, &runs_, &runsUnseenNorm_})
        for (const CurvePoint& p : *points)
            if (std::isfinite(p.x)) xHi = std::max(xHi, p.x);
    // The runs' markers sit at their last cycles, the last one at the data's end: a margin
    // of 3 % keeps it whole inside the plot.
    SetCountAxisRange(axisCycle_, xHi * 1.03);
    // Before the first cycle the plot says why it is empty.
    chart_->setTitle(lastCycle_ == 0 && runs_.empty()
                         ? ChartTitle(QT_TRANSLATE_NOOP("Chart", "Zatím žádné učení"))
                         : QString());

    // Either branch leaves in `lo` and `hi` the ends of the axis in use, no longer those of the
    // data; the saved run's line below is drawn between them.
    if (logarithmic_) {
        const AxisRange range = RoundLogAxisRange(lo, hi); // 0..0 without points
        lo = range.lo;
        hi = range.hi;
        if (axisLog_->min() != lo || axisLog_->max() != hi) axisLog_->setRange(lo, hi);
    } else {
        SetErrorAxisRange(axisLinear_, hi);
        // Read back from the axis, because SetErrorAxisRange is given only the largest error and
        // settles the ends itself.
        lo = axisLinear_->min();
        hi = axisLinear_->max();
    }

    // The saved run's mark spans the error axis at its run's last cycle.
    if (savedRun_ > 0) {
        // The name carries the run's number, so it is set again at each draw.
        savedRunMark_->setName(ChartTitle(QT_TRANSLATE_NOOP("Chart", "Uloženo: běh %1")).arg(savedRun_));
        savedRunMark_->replace(QList<QPointF>{{savedX_, lo}, {savedX_, hi}});
    } else {
        savedRunMark_->clear();
    }
    for (QLegendMarker* marker : chart_->legend()->markers(savedRunMark_)) marker->setVisible(savedRun_ > 0);
}
