/*
 * Draws the mean error against the number of steps ahead: the network's error and two baselines on
 * the left axis, the normalised error on a right axis of its own. The constructor builds the
 * chart, axes and four curves once; Draw then only swaps the points and refits the axes.
 * ShowComputing fades the curves and puts progress in the title, and it stays so until ShowDone or
 * ShowCancelled, since Draw touches neither title nor opacity.
 */
#include "chart/horizon_chart.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include <QCoreApplication>
#include <QPen>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include "chart/axis_range.h"
#include "chart/workbench_chart.h"

namespace {

// Fits one axis to the highest finite value among several curves. Non-finite points are skipped;
// with no value above 0, hi stays 0 and SetErrorAxisRange falls back to 0..1.
void FitAxis(QValueAxis* axis, std::initializer_list<const QLineSeries*> series) {
    double hi = 0;
    for (const QLineSeries* line : series)
        for (const QPointF& p : line->points())
            if (std::isfinite(p.y())) hi = std::max(hi, p.y());
    SetErrorAxisRange(axis, hi);
}

// The mean |Y out - Y| of the steps that some start reached.
QList<QPointF> ErrorPoints(const HorizonResult& result) {
    QList<QPointF> points;
    // Index h holds the error h + 1 steps ahead, so counts[0] is plotted at x = 1. Steps with
    // count 0 are left out, as their mean rests on nothing.
    for (size_t h = 0; h < result.counts.size(); ++h)
        if (result.counts[h] != 0) points.append(QPointF(double(h + 1), result.meanError[h]));
    return points;
}

QLineSeries* NewCurve(const char* title, const QPen& pen) {
    auto* series = new QLineSeries;
    series->setName(ChartTitle(title));
    series->setPen(pen);
    return series;
}

} // namespace

HorizonChart::HorizonChart() : chart_(new QChart) {
    StyleChart(chart_);
    axisH_ = new QValueAxis;
    StyleChartAxis(axisH_, ChartTitle(QT_TRANSLATE_NOOP("Chart", "Kroků dopředu (h)")));
    axisH_->setLabelFormat(QStringLiteral("%.0f"));
    axisError_ = new QValueAxis;
    StyleChartAxis(axisError_, ChartTitle(QT_TRANSLATE_NOOP("Chart", "Chyba Y out")));
    axisError_->setLabelFormat(QStringLiteral("%g"));
    axisErrorNorm_ = new QValueAxis;
    StyleChartAxis(axisErrorNorm_, ChartTitle(QT_TRANSLATE_NOOP("Chart", "Chyba Y norm out")));
    axisErrorNorm_->setLabelFormat(QStringLiteral("%g"));
    chart_->addAxis(axisH_, Qt::AlignBottom);
    chart_->addAxis(axisError_, Qt::AlignLeft);
    chart_->addAxis(axisErrorNorm_, Qt::AlignRight);

    errors_ = NewCurve(QT_TRANSLATE_NOOP("Chart", "Průměrná |Y out - Y| h kroků dopředu"),
                       QPen(QBrush(QColor(255, 0, 0)), 1.5));
    errorsNorm_ = NewCurve(QT_TRANSLATE_NOOP("Chart", "Průměrná |Y norm out - Y norm|"),
                           QPen(QBrush(QColor(255, 140, 0)), 1, Qt::DashLine));
    // The baselines in colours of their own, away from the network's red and orange: the
    // autoregression dash-dotted, persistence dotted.
    autoregression_ = NewCurve(QT_TRANSLATE_NOOP("Chart", "AR"),
                               QPen(QBrush(QColor(0, 128, 0)), 1.5, Qt::DashDotLine));
    persistence_ = NewCurve(QT_TRANSLATE_NOOP("Chart", "Persistence"),
                            QPen(QBrush(QColor(96, 96, 96)), 1.5, Qt::DotLine));
    for (QLineSeries* series : {errors_, errorsNorm_, autoregression_, persistence_}) {
        // attachAxis needs the series and the axis in the same chart already, hence addAxis above
        // and addSeries first. The chart then owns them.
        chart_->addSeries(series);
        series->attachAxis(axisH_);
        series->attachAxis(series == errorsNorm_ ? axisErrorNorm_ : axisError_);
    }
}

void HorizonChart::SpanSteps(int steps) {
    SetCountAxisRange(axisH_, steps);
}

void HorizonChart::Draw(const HorizonResult& result, const BaselineHorizons& baselines) {
    QList<QPointF> norm;
    for (size_t h = 0; h < result.counts.size(); ++h)
        if (result.counts[h] != 0)
            norm.append(QPointF(double(h + 1), result.meanErrorNorm[h]));
    errors_->replace(ErrorPoints(result));
    errorsNorm_->replace(norm);
    autoregression_->replace(ErrorPoints(baselines.autoregression));
    persistence_->replace(ErrorPoints(baselines.persistence));
    // The axis spans every step of the result, even trailing ones that no start reached and that
    // have no point.
    SetCountAxisRange(axisH_, double(result.counts.size()));
    // The baselines share the network's scale, so their heights compare directly.
    FitAxis(axisError_, {errors_, autoregression_, persistence_});
    FitAxis(axisErrorNorm_, {errorsNorm_});
}

void HorizonChart::ShowComputing(int64_t done, int64_t all) {
    const QString computing = ChartTitle(QT_TRANSLATE_NOOP("Chart", "Počítám chybu podle horizontu…"));
    // A total of 0 or less gives the plain title, without the counts of starts.
    chart_->setTitle(all <= 0 ? computing
                              : ChartTitle(QT_TRANSLATE_NOOP("Chart", "%1 (%2 z %3 startů)"))
                                    .arg(computing)
                                    .arg(done)
                                    .arg(all));
    for (QLineSeries* series : {errors_, errorsNorm_, autoregression_, persistence_})
        series->setOpacity(0.35);
}

void HorizonChart::ShowCancelled() {
    Draw(HorizonResult{});
    ShowDone();
    // Set last, because ShowDone empties the title.
    chart_->setTitle(ChartTitle(QT_TRANSLATE_NOOP("Chart", "Výpočet zrušen")));
}

void HorizonChart::ShowDone() {
    chart_->setTitle(QString());
    for (QLineSeries* series : {errors_, errorsNorm_, autoregression_, persistence_})
        series->setOpacity(1.0);
}
