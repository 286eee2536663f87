#include "ui/horizon_view.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QSpinBox>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include "chart/workbench_chart.h"
#include "text/file_write.h"
#include "ui/chart_export.h"

namespace {

void FitAxis(QValueAxis* axis, const QLineSeries* series) {
    double hi = 0;
    for (const QPointF& p : series->points())
        if (std::isfinite(p.y())) hi = std::max(hi, p.y());
    SetRoundAxisRange(axis, 0, hi > 0 ? hi : 1, 5);
}

} // namespace

HorizonView::HorizonView(TFormBase& workbench, QWidget* parent)
    : QChartView(parent), workbench(workbench), chart(new QChart) {
    StyleChart(chart);
    setChart(chart);
    setObjectName(QStringLiteral("HorizonChart"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &HorizonView::ShowMenu);

    axisH = new QValueAxis;
    StyleChartAxis(axisH, tr("Kroků dopředu (h)"));
    axisH->setLabelFormat(QStringLiteral("%.0f"));
    axisError = new QValueAxis;
    StyleChartAxis(axisError, tr("Chyba Y out"));
    axisError->setLabelFormat(QStringLiteral("%g"));
    axisErrorNorm = new QValueAxis;
    StyleChartAxis(axisErrorNorm, tr("Chyba Y norm out"));
    axisErrorNorm->setLabelFormat(QStringLiteral("%g"));
    chart->addAxis(axisH, Qt::AlignBottom);
    chart->addAxis(axisError, Qt::AlignLeft);
    chart->addAxis(axisErrorNorm, Qt::AlignRight);

    errors = new QLineSeries;
    errors->setName(tr("Průměrná |Y out - Y| h kroků dopředu"));
    errors->setPen(QPen(QBrush(QColor(255, 0, 0)), 1.5));
    errorsNorm = new QLineSeries;
    errorsNorm->setName(tr("Průměrná |Y norm out - Y norm|"));
    errorsNorm->setPen(QPen(QBrush(QColor(255, 140, 0)), 1, Qt::DashLine));
    chart->addSeries(errors);
    chart->addSeries(errorsNorm);
    errors->attachAxis(axisH);
    errors->attachAxis(axisError);
    errorsNorm->attachAxis(axisH);
    errorsNorm->attachAxis(axisErrorNorm);

    steps = new QSpinBox(this);
    steps->setObjectName(QStringLiteral("SpinHorizon"));
    steps->setRange(0, 100000);
    steps->setPrefix(QStringLiteral("H = "));
    steps->setSpecialValueText(tr("H = auto"));
    steps->setToolTip(tr("Kolik kroků dopředu: auto = délka neučené části, nejvýše 100. Síť "
                         "se z každého řádku neučené části rozběhne na vlastních výstupech, "
                         "začne ze skutečných hodnot před ním; h = 1 je chyba o krok dopředu"));
    steps->setKeyboardTracking(false);
    connect(steps, &QSpinBox::valueChanged, this, [this] { Refresh(); });
}

void HorizonView::Refresh() {
    if (isVisible()) Compute();
}

void HorizonView::showEvent(QShowEvent* event) {
    Compute();
    QChartView::showEvent(event);
}

void HorizonView::resizeEvent(QResizeEvent* event) {
    QChartView::resizeEvent(event);
    const QSize size = steps->sizeHint();
    steps->setGeometry(width() - size.width() - 60, 4, size.width() + 20, size.height());
}

void HorizonView::Compute() {
    if (workbench.TrainingOn()) return; // the run owns the network; drawn after it
    QApplication::setOverrideCursor(Qt::WaitCursor);
    last = workbench.HorizonErrors(steps->value());
    QApplication::restoreOverrideCursor();
    QList<QPointF> y, norm;
    for (size_t h = 0; h < last.counts.size(); ++h) {
        if (last.counts[h] == 0) continue;
        y.append(QPointF(double(h + 1), last.meanError[h]));
        norm.append(QPointF(double(h + 1), last.meanErrorNorm[h]));
    }
    errors->replace(y);
    errorsNorm->replace(norm);
    SetRoundAxisRange(axisH, 0, std::max<double>(double(last.counts.size()), 1), 5);
    FitAxis(axisError, errors);
    FitAxis(axisErrorNorm, errorsNorm);
}

void HorizonView::ShowMenu(const QPoint& at) {
    QMenu menu(this);
    const QAction* image = menu.addAction(tr("Uložit graf..."));
    const QAction* csv = menu.addAction(tr("Uložit jako CSV..."));
    const QAction* chosen = menu.exec(mapToGlobal(at));
    if (chosen == image) SaveChartImageAs(this);
    if (chosen != csv) return;
    const QString path = QFileDialog::getSaveFileName(window(), tr("Uložit chybu podle horizontu"),
                                                      QString(), tr("Soubory CSV (*.csv)"), nullptr,
                                                      QFileDialog::DontUseNativeDialog);
    if (path.isEmpty()) return;
    const int failure =
        ReplaceFileContent(QFile::encodeName(path).toStdString(), HorizonCsv(last));
    if (failure != 0)
        QMessageBox::warning(window(), QStringLiteral("ZarnLab"),
                             tr("Soubor '%1' nelze zapsat: %2")
                                 .arg(path, QString::fromLocal8Bit(std::strerror(failure))));
}
