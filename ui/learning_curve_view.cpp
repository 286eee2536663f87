#include "ui/learning_curve_view.h"

#include <cstring>

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QtCharts/QChart>

#include "ui/chart_export.h"

LearningCurveView::LearningCurveView(const LearningHistory& history, QWidget* parent)
    : QChartView(parent), history(history) {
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
    chart.Show(history);
    QChartView::showEvent(event);
}

void LearningCurveView::SetLogarithmic(bool on) {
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
    if (chosen == image) SaveImageAs();
    if (chosen == csv) SaveCsvAs();
    if (chosen == logarithmic) SetLogarithmic(logarithmic->isChecked());
}

void LearningCurveView::SaveImageAs() {
    SaveChartImageAs(this);
}

void LearningCurveView::SaveCsvAs() {
    const QString filter = tr("Soubory CSV (*.csv)");
    QFileDialog dialog(window(), tr("Uložit průběh učení"));
    dialog.setObjectName(QStringLiteral("LearningCsvDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({filter, tr("Všechny soubory (*)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    QString path = dialog.selectedFiles().front();
    if (QFileInfo(path).suffix().isEmpty() && dialog.selectedNameFilter() == filter)
        path += QLatin1String(".csv");
    const int failure = history.WriteCsv(QFile::encodeName(path).toStdString());
    if (failure != 0) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("ZarnLab"), QString(),
                        QMessageBox::Ok, window());
        box.setTextFormat(Qt::PlainText);
        box.setText(tr("Průběh učení nelze uložit do souboru '%1': %2")
                        .arg(path, QString::fromLocal8Bit(std::strerror(failure))));
        box.exec();
    }
}
