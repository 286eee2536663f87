#include "chart/sweep_chart.h"

#include <algorithm>
#include <cmath>

#include <QCoreApplication>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

#include "chart/axis_range.h"
#include "chart/chart_render.h"
#include "chart/workbench_chart.h"
#include "text/cp1250.h"

namespace {

// The runs in the chart's blue of "Y out", the means in the red of "Chyba".
const QColor RunColour(0, 128, 255);
const QColor MeanColour(255, 0, 0);

QString Utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

bool RenderSweepChart(const std::vector<SweepChartColumn>& columns, const std::string& errorTitle,
                      const std::string& path, std::string& error) {
    if (!EnsureChartApplication(error)) return false;
    auto* chart = new QChart;
    StyleChart(chart);
    auto* runs = new QScatterSeries;
    runs->setName(ChartTitle(QT_TRANSLATE_NOOP("Chart", "Běh")));
    runs->setColor(RunColour);
    runs->setBorderColor(RunColour);
    runs->setMarkerSize(6);
    auto* means = new QScatterSeries;
    means->setName(ChartTitle(QT_TRANSLATE_NOOP("Chart", "Průměr")));
    means->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    means->setColor(MeanColour);
    means->setBorderColor(MeanColour);
    means->setMarkerSize(9);
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    QList<QPointF> runPoints, meanPoints;
    for (size_t i = 0; i < columns.size(); ++i) {
        const double x = double(i + 1);
        for (double e : columns[i].errors) {
            if (!std::isfinite(e)) continue;
            runPoints.append(QPointF(x, e));
            lo = std::min(lo, e), hi = std::max(hi, e);
        }
        meanPoints.append(QPointF(x, columns[i].mean));
    }
    runs->replace(runPoints);
    means->replace(meanPoints);
    chart->addSeries(runs);
    chart->addSeries(means);

    auto* axisX = new QCategoryAxis;
    StyleChartAxis(axisX, ChartTitle(QT_TRANSLATE_NOOP("Chart", "Konfigurace")));
    axisX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Each column by its configuration's options (the report's table gives the ranks). Labels
    // must differ for the axis to keep them all: equal ones (none, in a report's groups) get
    // their place after them.
    QStringList labels;
    for (size_t i = 0; i < columns.size(); ++i) {
        QString label = Utf8(columns[i].label);
        if (label.isEmpty() || labels.contains(label))
            label += QStringLiteral(" (%1)").arg(i + 1);
        labels.append(label);
        axisX->append(label, double(i + 1));
    }
    axisX->setRange(0.5, double(columns.size()) + 0.5);
    axisX->setLabelsAngle(columns.size() > 4 ? -60 : 0);
    auto* axisY = new QValueAxis;
    StyleChartAxis(axisY, Utf8(errorTitle));
    // A margin of 5 % keeps the points off the plot's edges.
    SetRoundAxisRange(axisY, lo - (hi - lo) * 0.05, hi + (hi - lo) * 0.05, 6);
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    for (QScatterSeries* s : {runs, means}) {
        s->attachAxis(axisX);
        s->attachAxis(axisY);
    }

    QChartView view;
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.setChart(chart);
    // Wide enough that every column's label stands clear of its neighbours'.
    view.resize(std::clamp(60 * int(columns.size()) + 120, 640, 12000), 480);
    view.show();
    QCoreApplication::sendPostedEvents();
    QString reason;
    if (!SaveWidgetImage(&view, Utf8(path), reason)) {
        error = PictureNotSaved(QT_TRANSLATE_NOOP("Messages", "Graf nelze uložit do souboru '%1': %2"),
                                path, reason.toStdString());
        return false;
    }
    return true;
}
