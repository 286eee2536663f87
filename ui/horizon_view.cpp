#include "ui/horizon_view.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QSpinBox>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include "chart/axis_range.h"
#include "chart/workbench_chart.h"
#include "text/file_write.h"
#include "ui/chart_export.h"

namespace {

void FitAxis(QValueAxis* axis, const QLineSeries* series) {
    double hi = 0;
    for (const QPointF& p : series->points())
        if (std::isfinite(p.y())) hi = std::max(hi, p.y());
    SetErrorAxisRange(axis, hi);
}

} // namespace

HorizonView::HorizonView(TFormBase& workbench, QWidget* parent)
    : QChartView(parent), workbench(workbench), chart(new QChart),
      // Called on the runner's thread: the result crosses to the window's by a queued call.
      runner([this](uint64_t done, HorizonResult result) {
          QMetaObject::invokeMethod(
              this, [this, done, result = std::move(result)]() mutable {
                  Draw(done, std::move(result));
              },
              Qt::QueuedConnection);
      }) {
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
    if (!isVisible()) return;
    std::optional<HorizonInput> input = workbench.HorizonInputNow(steps->value());
    if (!input) return; // the run owns the network; asked again after it
    if (requested && SameHorizonInput(*requested, *input)) return;
    HorizonJob job;
    job.revision = ++revision;
    job.network = workbench.HorizonNetworkCopy();
    job.input = *input;
    // Before the first result the axis already spans the steps asked for.
    if (errors->count() == 0) SetRoundAxisRange(axisH, 0, std::max(input->steps, 1));
    requested = std::move(input);
    runner.Start(std::move(job));
    ShowComputing(true);
}

void HorizonView::showEvent(QShowEvent* event) {
    QChartView::showEvent(event);
    Refresh();
}

void HorizonView::hideEvent(QHideEvent* event) {
    // Nobody looks: the computation stops, and the next showing asks again.
    if (computing) {
        runner.Cancel();
        requested.reset();
        ShowComputing(false);
    }
    QChartView::hideEvent(event);
}

void HorizonView::resizeEvent(QResizeEvent* event) {
    QChartView::resizeEvent(event);
    const QSize size = steps->sizeHint();
    steps->setGeometry(width() - size.width() - 60, 4, size.width() + 20, size.height());
}

void HorizonView::ShowComputing(bool on) {
    computing = on;
    chart->setTitle(on ? tr("Počítám chybu podle horizontu…") : QString());
    // The curves of the previous result stay, faded, until the new one comes.
    for (QLineSeries* series : {errors, errorsNorm}) series->setOpacity(on ? 0.35 : 1.0);
}

void HorizonView::Draw(uint64_t done, HorizonResult result) {
    if (done != revision || !computing) return; // a newer request is on its way
    last = std::move(result);
    ShowComputing(false);
    QList<QPointF> y, norm;
    for (size_t h = 0; h < last.counts.size(); ++h) {
        if (last.counts[h] == 0) continue;
        y.append(QPointF(double(h + 1), last.meanError[h]));
        norm.append(QPointF(double(h + 1), last.meanErrorNorm[h]));
    }
    errors->replace(y);
    errorsNorm->replace(norm);
    SetRoundAxisRange(axisH, 0, std::max<double>(double(last.counts.size()), 1));
    FitAxis(axisError, errors);
    FitAxis(axisErrorNorm, errorsNorm);
    emit Computed();
}

void HorizonView::ShowMenu(const QPoint& at) {
    QMenu menu(this);
    const QAction* image = menu.addAction(tr("Uložit graf..."));
    QAction* csv = menu.addAction(tr("Uložit jako CSV..."));
    csv->setEnabled(!computing); // the table of the result on show, not of an older one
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
