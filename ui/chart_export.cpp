/*
 * Joins the file dialog to the picture writer: an empty path ends it without a message, and a
 * failed write is reported with the reason text that was handed to SaveWidgetImage.
 */
#include "ui/chart_export.h"

#include <QCoreApplication>
#include <QWidget>

#include "chart/workbench_chart.h"
#include "ui/file_to_save.h"

void SaveChartImageAs(QWidget* view) {
    const QString path = AskFileToSave(
        view, "ChartSaveDialog", QCoreApplication::translate("BaseWindow", "Uložit graf"),
        {{QCoreApplication::translate("BaseWindow", "Obrázek PNG (*.png)"), QStringLiteral("png")},
         {QCoreApplication::translate("BaseWindow", "Obrázek SVG (*.svg)"), QStringLiteral("svg")}});
    if (path.isEmpty()) return;
    QString reason;
    if (!SaveWidgetImage(view, path, reason)) ShowSaveFailure(view, path, reason);
}
