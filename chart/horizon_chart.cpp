#include "chart/horizon_chart.h"

#include <algorithm>
#include <cmath>

#include <QCoreApplication>
#include <QPen>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include "chart/axis_range.h"
#include "chart/workbench_chart.h"

namespace {

void FitAxis(QValueAxis* axis, const QLineSeries* series) {
    double hi = 0;
    for (const QPointF& p : series->points())
        if (std::isfinite(p.y())) hi = std::max(hi, p.y());
    SetErrorAxisRange(axis, hi);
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

    errors_ = new QLineSeries;
    errors_->setName(ChartTitle(QT_TRANSLATE_NOOP("Chart", "Průměrná |Y out - Y| h kroků dopředu")));
    errors_->setPen(QPen(QBrush(QColor(255, 0, 0)), 1.5));
    errorsNorm_ = new QLineSeries;
    errorsNorm_->setName(ChartTitle(QT_TRANSLATE_NOOP("Chart", "Průměrná |Y norm out - Y norm|")));
    errorsNorm_->setPen(QPen(QBrush(QColor(255, 140, 0)), 1, Qt::DashLine));
    chart_->addSeries(errors_);
    chart_->addSeries(errorsNorm_);
    errors_->attachAxis(axisH_);
    errors_->attachAxis(axisError_);
    errorsNorm_->attachAxis(axisH_);
    errorsNorm_->attachAxis(axisErrorNorm_);
}

void HorizonChart::SpanSteps(int steps) {
    SetCountAxisRange(axisH_, steps);
}

void HorizonChart::Draw(const HorizonResult& result) {
    QList<QPointF> y, norm;
    for (size_t h = 0; h < result.counts.size(); ++h) {
        if (result.counts[h] == 0) continue;
        y.append(QPointF(double(h + 1), result.meanError[h]));
        norm.append(QPointF(double(h + 1), result.meanErrorNorm[h]));
    }
    errors_->replace(y);
    errorsNorm_->replace(norm);
    SetCountAxisRange(axisH_, double(result.counts.size()));
    FitAxis(axisError_, errors_);
    FitAxis(axisErrorNorm_, errorsNorm_);
}

void HorizonChart::ShowComputing(int64_t done, int64_t all) {
    const QString computing = ChartTitle(QT_TRANSLATE_NOOP("Chart", "Počítám chybu podle horizontu…"));
    chart_->setTitle(all <= 0 ? computing
                              : ChartTitle(QT_TRANSLATE_NOOP("Chart", "%1 (%2 z %3 startů)"))
                                    .arg(computing)
                                    .arg(done)
                                    .arg(all));
    for (QLineSeries* series : {errors_, errorsNorm_}) series->setOpacity(0.35);
}

void HorizonChart::ShowCancelled() {
    Draw(HorizonResult{});
    ShowDone();
    chart_->setTitle(ChartTitle(QT_TRANSLATE_NOOP("Chart", "Výpočet zrušen")));
}

void HorizonChart::ShowDone() {
    chart_->setTitle(QString());
    for (QLineSeries* series : {errors_, errorsNorm_}) series->setOpacity(1.0);
}
