#include "ui/horizon_view.h"

#include <algorithm>
#include <utility>

#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>

#include "text/file_write.h"
#include "ui/chart_export.h"
#include "ui/evaluation_error_table.h"
#include "ui/file_to_save.h"

HorizonView::HorizonView(TFormBase& workbench, ViewGate gate, QWidget* parent)
    : QChartView(parent), workbench(workbench), gate(std::move(gate)),
      // Called on the runner's thread: the result waits in the guarded hand-over, and a queued
      // call of a slot by name (nothing made on the runner's thread crosses over but Qt's own
      // event) takes it on the window's.
      runner([this](uint64_t done, HorizonResult result, BaselineHorizons baselines) {
          {
              std::lock_guard lock(deliveredMutex);
              delivered = Delivered{done, std::move(result), std::move(baselines)};
          }
          QMetaObject::invokeMethod(this, "TakeDelivered", Qt::QueuedConnection);
      }) {
    setChart(chart.Chart());
    setObjectName(QStringLiteral("HorizonChart"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &HorizonView::ShowMenu);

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
    cancel = new QPushButton(tr("Zrušit"), this);
    cancel->setObjectName(QStringLiteral("ButtonCancelHorizon"));
    cancel->setToolTip(tr("Ukončí výpočet chyby podle horizontu; znovu se spustí, až se změní "
                          "síť, data, posuvník nebo H"));
    cancel->hide();
    // Like the chart's views, it takes no focus: hidden after the click, it would hand the
    // focus on to a box the user did not choose.
    cancel->setFocusPolicy(Qt::NoFocus);
    connect(cancel, &QPushButton::clicked, this, [this] { this->gate([this] { CancelComputing(); }); });
    // How far the computation is, a few times a second while it runs.
    progressTimer = new QTimer(this);
    progressTimer->setInterval(250);
    connect(progressTimer, &QTimer::timeout, this, &HorizonView::ShowProgress);
    errorTable = new EvaluationErrorTable(this);
    // The box sits in a top margin of its own, above the plot and the right axis's top label;
    // the table in a bottom margin of its own, below the legend.
    QMargins margins = chart.Chart()->margins();
    margins.setTop(steps->sizeHint().height() + 6);
    margins.setBottom(errorTable->sizeHint().height() + 2);
    chart.Chart()->setMargins(margins);
}

void HorizonView::Refresh() {
    if (!isVisible()) return;
    errorTable->Show(workbench.State().results.errors);
    PlaceErrorTable();
    std::optional<HorizonInput> input = workbench.HorizonInputNow(steps->value());
    if (!input) return; // the run owns the network; asked again after it
    if (requested && SameHorizonInput(*requested, *input)) return;
    HorizonJob job;
    job.revision = ++revision;
    job.network = workbench.HorizonNetworkCopy();
    job.input = *input;
    // Before the first result the axis already spans the steps asked for.
    if (chart.Errors()->count() == 0) chart.SpanSteps(input->steps);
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
        // Forgotten so that the next showing does not take the cancelled request for a finished
        // one. A finished request is kept, and its curves are reused.
        requested.reset();
        ShowComputing(false);
    }
    QChartView::hideEvent(event);
}

void HorizonView::resizeEvent(QResizeEvent* event) {
    QChartView::resizeEvent(event);
    const QSize size = steps->sizeHint();
    steps->setGeometry(width() - size.width() - 28, 2, size.width() + 20, size.height());
    const QSize button = cancel->sizeHint();
    cancel->setGeometry(steps->x() - button.width() - 6, 2, button.width(), size.height());
    PlaceErrorTable();
}

void HorizonView::PlaceErrorTable() {
    const QSize table = errorTable->sizeHint();
    const int tableWidth = std::min(table.width(), width());
    errorTable->setGeometry((width() - tableWidth) / 2, height() - table.height(), tableWidth,
                            table.height());
}

void HorizonView::ShowComputing(bool on) {
    computing = on;
    cancel->setVisible(on);
    if (on) {
        chart.ShowComputing(0, 0);
        progressTimer->start();
    } else {
        progressTimer->stop();
        chart.ShowDone();
    }
}

void HorizonView::ShowProgress() {
    if (computing) chart.ShowComputing(runner.StartsDone(), runner.StartsAll());
}

void HorizonView::CancelComputing() {
    if (!computing) return;
    runner.Cancel();
    ShowComputing(false);
    // What is left on show would be an older network's or table's: nothing is, until the
    // inputs change (the request stays, so the same inputs do not start it again).
    last = {};
    lastBaselines = {};
    chart.ShowCancelled();
}

void HorizonView::TakeDelivered() {
    std::optional<Delivered> taken;
    {
        std::lock_guard lock(deliveredMutex);
        taken.swap(delivered);
    }
    if (taken) Draw(taken->revision, std::move(taken->result), std::move(taken->baselines));
}

void HorizonView::Draw(uint64_t done, HorizonResult result, BaselineHorizons baselines) {
    if (done != revision || !computing) return; // a newer request is on its way
    last = std::move(result);
    lastBaselines = std::move(baselines);
    ShowComputing(false);
    chart.Draw(last, lastBaselines);
    emit Computed();
}

void HorizonView::ShowMenu(const QPoint& at) {
    QMenu menu(this);
    const QAction* image = menu.addAction(tr("Uložit graf..."));
    QAction* csv = menu.addAction(tr("Uložit jako CSV..."));
    csv->setEnabled(!computing); // the table of the result on show, not of an older one
    const QAction* chosen = menu.exec(mapToGlobal(at));
    if (chosen == image) gate([this] { SaveChartImageAs(this); });
    if (chosen == csv) gate([this] { SaveCsvAs(); });
}

void HorizonView::SaveCsvAs() {
    const QString path = AskFileToSave(this, "HorizonCsvDialog", tr("Uložit chybu podle horizontu"),
                                       {{tr("Soubory CSV (*.csv)"), QStringLiteral("csv")}});
    if (path.isEmpty()) return;
    const int failure = ReplaceFileContent(QFile::encodeName(path).toStdString(), HorizonCsv(last));
    if (failure != 0) ShowSaveFailure(this, path, failure);
}
