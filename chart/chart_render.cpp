#include "chart/chart_render.h"

#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QString>
#include <QtCharts/QChartView>

#include "text/cp1250.h"
#include "text/message.h"
#include "chart/network_picture_view.h"
#include "chart/workbench_chart.h"

namespace {

// A front end without a window keeps its standard error for the texts it reports: Qt's own
// diagnostics while the offscreen application starts and draws (a missing XDG_RUNTIME_DIR, font
// notes) are not the user's business there.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) {
        std::fputs(message.toLocal8Bit().constData(), stderr);
        std::abort();
    }
}

} // namespace

// The chart is a graphics widget, so it needs a QApplication. A front end without one gets an
// offscreen application that lives until the process ends: Qt does not support creating a
// second one after the first is gone.
bool EnsureChartApplication(std::string& error) {
    if (QCoreApplication::instance() != nullptr) {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) return true;
        const char* pattern =
            QT_TRANSLATE_NOOP("Messages", "Graf nelze vykreslit: aplikace nemá grafické rozhraní.");
        error = Win1250(QCoreApplication::translate(MessageScope, pattern).toStdString());
        return false;
    }
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "zarnlab";
    static char* argv[] = {name, nullptr};
    qInstallMessageHandler(QuietMessages);
    static QApplication* application = new QApplication(argc, argv);
    (void)application;
    return true;
}

std::string PictureNotSaved(const char* pattern, const std::string& path,
                            const std::string& reason) {
    return Win1250(FillPlaces(QCoreApplication::translate(MessageScope, pattern).toStdString(),
                              {path, reason}));
}

namespace {

// Lays `view` out at its size offscreen (shown, never on screen) and saves what it shows into
// `path`; `notSaved` words the failure.
bool SaveOffscreen(QWidget& view, const std::string& path, const char* notSaved,
                   std::string& error) {
    view.show();
    QCoreApplication::sendPostedEvents();
    const QString file = QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
    QString reason;
    if (SaveWidgetImage(&view, file, reason)) return true;
    error = PictureNotSaved(notSaved, path, reason.toStdString());
    return false;
}

// A size below 1 in either direction is the window's.
void ImageSize(int& width, int& height) {
    if (width < 1 || height < 1) {
        width = ChartImageWidth;
        height = ChartImageHeight;
    }
}

} // namespace

bool RenderChart(const ChartSeriesSet& series, const std::string& path,
                 std::string& error, int width, int height) {
    return RenderChart(series, ChartAxisTitles{}, path, error, width, height);
}

bool RenderChart(const ChartSeriesSet& series, const ChartAxisTitles& titles,
                 const std::string& path, std::string& error, int width, int height) {
    return RenderChart(series, titles, ChartFigure{}, path, error, width, height);
}

bool RenderChart(const ChartSeriesSet& series, const ChartAxisTitles& titles,
                 const ChartFigure& figure, const std::string& path, std::string& error,
                 int width, int height) {
    if (!EnsureChartApplication(error)) return false;
    ImageSize(width, height);
    WorkbenchChart chart;
    chart.SetAxisTitles(titles);
    if (figure.textPixels > 0) chart.SetTextPixels(figure.textPixels);
    chart.SetOneStepShown(!series[SeriesOneStep].empty());
    if (figure.shadeParts) {
        chart.SetLearnMark(figure.learnedEndX);
        chart.SetValidationMark(figure.validationEndX);
        chart.SetPartsShaded(true);
    }
    QChartView view;
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.setChart(chart.Chart());
    view.resize(width, height);
    for (int i = 0; i < ChartSeriesCount; ++i) chart.SetPoints(i, series[i]);
    chart.FitAxes();
    return SaveOffscreen(view, path,
                         QT_TRANSLATE_NOOP("Messages", "Graf nelze uložit do souboru '%1': %2"), error);
}

bool RenderNetworkPicture(const NetworkPicture& picture, const std::string& path,
                          std::string& error, int width, int height) {
    if (!EnsureChartApplication(error)) return false;
    ImageSize(width, height);
    NetworkPictureView view;
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(width, height);
    view.SetPicture(picture);
    return SaveOffscreen(
        view, path, QT_TRANSLATE_NOOP("Messages", "Obrázek sítě nelze uložit do souboru '%1': %2"),
        error);
}
