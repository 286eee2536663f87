/*
 * Takes a save from the dialog to the written file: the dialog settles the path, SaveWidgetImage
 * writes the view there, and the reason it fills in on failure goes into a warning. Both dialogs
 * run modally over the view's window, and cancelling the first one writes nothing.
 */
#include "ui/chart_export.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "chart/workbench_chart.h"

namespace {

// The texts keep the window's context, which they had before the learning curve shared them.
QString Text(const char* czech) {
    return QCoreApplication::translate("BaseWindow", czech);
}

} // namespace

void SaveChartImageAs(QWidget* view) {
    const QString png = Text(QT_TRANSLATE_NOOP("BaseWindow", "Obrázek PNG (*.png)"));
    const QString svg = Text(QT_TRANSLATE_NOOP("BaseWindow", "Obrázek SVG (*.svg)"));
    QFileDialog dialog(view->window(), Text(QT_TRANSLATE_NOOP("BaseWindow", "Uložit graf")));
    dialog.setObjectName(QStringLiteral("ChartSaveDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({png, svg});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    QString path = dialog.selectedFiles().front();
    // Only a name without a suffix gets one from the chosen filter: "graf" under the SVG filter
    // becomes "graf.svg", while "graf.png" stays as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += dialog.selectedNameFilter() == svg ? QLatin1String(".svg") : QLatin1String(".png");
    QString reason;
    if (!SaveWidgetImage(view, path, reason)) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("ZarnLab"), QString(),
                        QMessageBox::Ok, view->window());
        // A path may hold characters such as "<", which automatic format detection could take for
        // markup.
        box.setTextFormat(Qt::PlainText);
        box.setText(Text(QT_TRANSLATE_NOOP("BaseWindow", "Graf nelze uložit do souboru '%1': %2"))
                        .arg(path, reason));
        box.exec();
    }
}
