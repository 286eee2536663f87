#include "ui/learning_curve_view.h"

#include <QFile>
#include <QMenu>
#include <QtCharts/QChart>

#include "ui/chart_export.h"
#include "ui/file_to_save.h"

LearningCurveView::LearningCurveView(const LearningHistory& history, ViewGate gate,
                                     QWidget* parent)
    : QChartView(parent), history(history), gate(std::move(gate)) {
    setChart(chart.Chart());
    setObjectName(QStringLiteral("LearningChart"));
    setFrameShape(QFrame::NoFrame);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // Shows values only, like the workbench's chart.
    setFocusPolicy(Qt::NoFocus);
    // Redrawn whole at every change. For a line series Qt Charts reports as changed only the
    // band around its line, not the markers drawn around its points (5 pixels round): a view
    // that repaints just the changed regions, as it does by default, draws a run's new marker
    // cut and leaves pieces of a moved one behind, for as long as the curve is drawn live.
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    connect(this, &QWidget::customContextMenuRequested, this, &LearningCurveView::ShowMenu);
}

void LearningCurveView::Refresh() {
    if (isVisible()) chart.Show(history);
}

void LearningCurveView::showEvent(QShowEvent* event) {
    // Drawn before the base class handles the event, because Refresh did nothing while the view
    // was hidden.
    chart.Show(history);
    QChartView::showEvent(event);
}

void LearningCurveView::SetLogarithmic(bool on) {
    // The chart is brought up to date first, even when hidden, so the axis is switched over the
    // current history.
    chart.Show(history);
    chart.SetLogarithmic(on);
}

void LearningCurveView::ShowMenu(const QPoint& at) {
    QMenu menu(this);
    const QAction* image = menu.addAction(tr("Uložit graf..."));
    const QAction* csv = menu.addAction(tr("Uložit jako CSV..."));
    menu.addSeparator();
    QAction* logarithmic = menu.addAction(tr("Logaritmická osa chyby"));
    logarithmic->setCheckable(true);
    logarithmic->setChecked(chart.Logarithmic());
    const QAction* chosen = menu.exec(mapToGlobal(at));
    if (chosen == image) gate([this] { SaveImageAs(); });
    if (chosen == csv) gate([this] { SaveCsvAs(); });
    if (chosen == logarithmic) {
        const bool on = logarithmic->isChecked();
        gate([this, on] { SetLogarithmic(on); });
    }
}

void LearningCurveView::SaveImageAs() {
    SaveChartImageAs(this);
}

void LearningCurveView::SaveCsvAs() {
    const QString path = AskFileToSave(this, "LearningCsvDialog", tr("Uložit průběh učení"),
                                       {{tr("Soubory CSV (*.csv)"), QStringLiteral("csv")},
                                        {tr("Všechny soubory (*)"), QString()}});
    if (path.isEmpty()) return;
    const int failure = history.WriteCsv(QFile::encodeName(path).toStdString());
    if (failure != 0) ShowSaveFailure(this, path, failure);
}
