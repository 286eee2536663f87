// The chart drawn into image files without a window, as the command line uses it.
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include "chart/chart_render.h"
#include "chart/workbench_chart.h"

namespace {

// The bytes of a file the chart wrote.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// sin(x) over 0..12.6 split at the middle, outputs and errors from the fifth point on.
ChartSeriesSet SineSeries() {
    ChartSeriesSet series;
    const int n = 127;
    for (int i = 0; i < n; ++i) {
        const double x = i * 0.1, y = std::sin(x);
        if (i <= n / 2) series[0].push_back({x, y});
        if (i >= n / 2) series[1].push_back({x, y});
        if (i >= 4) {
            series[2].push_back({x, 0.8 * y});
            series[3].push_back({x, 0.2 * y});
        }
    }
    return series;
}

int PixelsOf(const QImage& image, QColor colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).rgb() == colour.rgb()) ++count;
    return count;
}

TEST(RenderChart, DrawsEverySeriesInItsColourIntoAPng) {
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("chart.png")).toStdString();
    std::string error;
    ASSERT_TRUE(RenderChart(SineSeries(), path, error)) << error;
    EXPECT_TRUE(error.empty());
    const QImage image(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(ChartImageWidth, ChartImageHeight));
    const struct {
        QColor colour;
        int atLeast;
    } lines[] = {{QColor(255, 255, 0), 500}, {QColor(6, 255, 6), 500},
                 {QColor(0, 128, 255), 100}, {QColor(255, 0, 0), 50}};
    for (const auto& line : lines)
        EXPECT_GE(PixelsOf(image, line.colour), line.atLeast) << line.colour.name().toStdString();
}

TEST(RenderChart, WritesSvgForASvgNameAndTakesTheGivenSize) {
    QTemporaryDir dir;
    std::string error;
    const std::string svg = dir.filePath(QStringLiteral("chart.SVG")).toStdString();
    ASSERT_TRUE(RenderChart(SineSeries(), svg, error, 400, 300)) << error;
    const std::string text = FileText(svg);
    EXPECT_NE(text.find("<svg"), std::string::npos);
    EXPECT_NE(text.find("viewBox=\"0 0 400 300\""), std::string::npos);
    EXPECT_NE(text.find("Y učená"), std::string::npos);

    const std::string png = dir.filePath(QStringLiteral("small.png")).toStdString();
    ASSERT_TRUE(RenderChart(SineSeries(), png, error, 300, 200)) << error;
    EXPECT_EQ(QImage(QString::fromStdString(png)).size(), QSize(300, 200));
}

TEST(RenderChart, DrawsEmptyAndNonFiniteSeriesWithoutFailing) {
    QTemporaryDir dir;
    ChartSeriesSet series;
    const double inf = std::numeric_limits<double>::infinity();
    series[2] = {{0, 1}, {1, inf}, {2, std::nan("")}, {3, 2}};
    std::string error;
    const std::string path = dir.filePath(QStringLiteral("odd.png")).toStdString();
    ASSERT_TRUE(RenderChart(series, path, error)) << error;
    EXPECT_GE(PixelsOf(QImage(QString::fromStdString(path)), QColor(0, 128, 255)), 10);
}

TEST(RenderChart, AFileThatCannotBeWrittenIsReportedAndLeavesNothing) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/chart.png"));
    std::string error;
    EXPECT_FALSE(RenderChart(SineSeries(), missing.toStdString(), error));
    EXPECT_EQ(error.rfind("Graf nelze ulo", 0), 0u) << error;
    EXPECT_NE(error.find("chart.png"), std::string::npos);
    EXPECT_FALSE(QFile::exists(missing));
}

// The picture is written as every save of ours is: through a temporary file of ours, which a
// signal removes (whatever the file system), and the save cleans the folder of ones that no
// save holds any more, as a chart interrupted on a file system without unnamed files left.
TEST(RenderChart, WritesThroughATemporaryFileOfOursAndLeavesNoneBehind) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string stale = folder + "/.chart.png.4242-1-2.tmp";
    std::ofstream(stale) << "half";
    std::string error;
    ASSERT_TRUE(RenderChart(SineSeries(), folder + "/chart.png", error)) << error;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(stale)));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(','),
              QStringLiteral("chart.png"));
}

} // namespace

namespace {

// A long line is drawn from fewer points, but never loses an extreme, an end or its order.
TEST(WorkbenchChart, DrawsALongLineFromFewerPointsKeepingItsShape) {
    WorkbenchChart chart;
    std::vector<ChartPoint> points;
    const int n = 300000;
    for (int i = 0; i < n; ++i) points.push_back({i * 0.001, std::sin(i * 0.0005)});
    points[123457].y = 5;    // one spike up, one down: each must stay visible
    points[222222].y = -7;
    points[1000].y = std::nan("");  // cannot be drawn: left out
    chart.SetPoints(0, points);
    chart.FitAxes();
    const QList<QPointF> drawn = chart.Series(0)->points();
    EXPECT_LT(drawn.size(), 10000);
    EXPECT_EQ(drawn.front(), QPointF(points.front().x, points.front().y));
    EXPECT_EQ(drawn.back(), QPointF(points.back().x, points.back().y));
    EXPECT_TRUE(drawn.contains(QPointF(points[123457].x, 5)));
    EXPECT_TRUE(drawn.contains(QPointF(points[222222].x, -7)));
    for (qsizetype i = 1; i < drawn.size(); ++i) ASSERT_LE(drawn[i - 1].x(), drawn[i].x()) << i;
    for (const QPointF& p : drawn) ASSERT_TRUE(std::isfinite(p.y()));
    EXPECT_LE(chart.AxisLeft()->min(), -7);
    EXPECT_GE(chart.AxisLeft()->max(), 5);
    EXPECT_GE(chart.AxisX()->max(), points.back().x);

    // A table of the usual size is drawn point for point.
    chart.SetPoints(0, std::vector<ChartPoint>(points.begin(), points.begin() + 127));
    EXPECT_EQ(chart.Series(0)->count(), 127);
}

} // namespace

namespace {

// A data file's header names the X axis and the left one (Windows-1250 in, shown as Unicode);
// an empty title gives the chart's own back. The picture carries them too.
TEST(RenderChart, TheAxesTakeTheTitlesOfADataFilesHeader) {
    WorkbenchChart chart;
    chart.SetAxisTitles({"m\xECs\xED" "c", "sr\xE1\x9E" "ky (mm)"}); // "měsíc", "srážky (mm)"
    EXPECT_EQ(chart.AxisX()->titleText(), QStringLiteral("měsíc"));
    EXPECT_EQ(chart.AxisLeft()->titleText(), QStringLiteral("srážky (mm)"));
    EXPECT_EQ(chart.AxisRight()->titleText(), QStringLiteral("Chyba"));
    chart.SetAxisTitles({});
    EXPECT_EQ(chart.AxisX()->titleText(), QStringLiteral("X"));
    EXPECT_EQ(chart.AxisLeft()->titleText(), QStringLiteral("Y a Y out"));

    QTemporaryDir dir;
    std::string error;
    const std::string svg = dir.filePath(QStringLiteral("titled.svg")).toStdString();
    ASSERT_TRUE(RenderChart(SineSeries(), ChartAxisTitles{"year", "value"}, svg, error)) << error;
    const std::string text = FileText(svg);
    EXPECT_NE(text.find(">year<"), std::string::npos);
    EXPECT_NE(text.find(">value<"), std::string::npos);
    EXPECT_EQ(text.find(">Y a Y out<"), std::string::npos);
}

} // namespace

namespace {

// The figure of a forecasting report: the parts as bands side by side behind the lines, from
// the first row to the last (the forecast past it unshaded), the marks where the learned and
// the validation part end; without a validation part neither its band nor its mark.
TEST(WorkbenchChart, ShadesThePartsAndMarksWhereTheyEnd) {
    WorkbenchChart chart;
    QChartView view;
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.setChart(chart.Chart());
    view.resize(800, 400);
    ChartSeriesSet series = SineSeries();
    for (int i = 0; i < 4; ++i) chart.SetPoints(i, series[i]);
    chart.SetPoints(SeriesForecast, {{12.7, 0.1}, {12.8, 0.2}, {15, 0.3}});
    chart.SetLearnMark(6.3);
    chart.SetValidationMark(9.0);
    chart.SetPartsShaded(true);
    view.show();
    QCoreApplication::sendPostedEvents();
    chart.FitAxes();
    QCoreApplication::processEvents();
    ASSERT_EQ(chart.ValidationMarkLine()->count(), 2);
    for (QLineSeries* mark : {chart.LearnMarkLine(), chart.ValidationMarkLine()})
        for (QLegendMarker* marker : chart.Chart()->legend()->markers(mark))
            EXPECT_FALSE(marker->isVisible()); // a mark has no legend entry
    EXPECT_EQ(chart.ValidationMarkLine()->at(0).x(), 9.0);
    EXPECT_EQ(chart.ValidationMarkLine()->pen(), chart.LearnMarkLine()->pen());
    auto at = [&](double x) {
        return chart.Chart()->mapToPosition(QPointF(x, 0), chart.LearnMarkLine()).x();
    };
    const QRectF plot = chart.Chart()->plotArea();
    const double edges[] = {at(0), at(6.3), at(9.0), at(12.6)};
    for (int b = 0; b < WorkbenchChart::BandCount; ++b) {
        SCOPED_TRACE(b);
        const QGraphicsRectItem* band = chart.PartBand(b);
        ASSERT_TRUE(band->isVisible());
        EXPECT_NEAR(band->rect().left(), edges[b], 0.01);
        EXPECT_NEAR(band->rect().right(), edges[b + 1], 0.01);
        EXPECT_EQ(band->rect().top(), plot.top());
        EXPECT_EQ(band->rect().bottom(), plot.bottom());
        EXPECT_TRUE(chart.PartBandTitle(b)->isVisible());
    }
    EXPECT_LT(edges[3] + 10, at(15)); // the forecast reaches past the last band

    chart.SetValidationMark(std::nan(""));
    EXPECT_EQ(chart.ValidationMarkLine()->count(), 0);
    EXPECT_FALSE(chart.PartBand(WorkbenchChart::BandValidation)->isVisible());
    EXPECT_NEAR(chart.PartBand(WorkbenchChart::BandTest)->rect().left(), edges[1], 0.01);
    chart.SetPartsShaded(false);
    for (int b = 0; b < WorkbenchChart::BandCount; ++b) {
        EXPECT_FALSE(chart.PartBand(b)->isVisible());
        EXPECT_FALSE(chart.PartBandTitle(b)->isVisible());
    }
}

// Rendered: the bands' colours and the one-step line only where the figure asks for them; the
// texts at the height asked for.
TEST(RenderChart, DrawsTheFiguresBandsAndOneStepSeriesOnlyWhenAsked) {
    QTemporaryDir dir;
    ChartSeriesSet series = SineSeries();
    std::string error;
    const std::string plain = dir.filePath(QStringLiteral("plain.png")).toStdString();
    ASSERT_TRUE(RenderChart(series, ChartAxisTitles{}, plain, error)) << error;
    for (int i = 0; i < 127; ++i) series[SeriesOneStep].push_back({i * 0.1, 0.5 * std::sin(i * 0.1)});
    ChartFigure figure;
    figure.shadeParts = true;
    figure.learnedEndX = 6.3;
    figure.validationEndX = 9.0;
    figure.textPixels = 18;
    const std::string shaded = dir.filePath(QStringLiteral("shaded.png")).toStdString();
    ASSERT_TRUE(RenderChart(series, ChartAxisTitles{}, figure, shaded, error, 900, 450)) << error;
    const QImage before(QString::fromStdString(plain)), after(QString::fromStdString(shaded));
    EXPECT_EQ(after.size(), QSize(900, 450));
    const QColor learned(238, 238, 238), validation(255, 240, 214), test(226, 238, 255),
        oneStep(160, 0, 200);
    for (const QColor& colour : {learned, validation, test, oneStep}) {
        SCOPED_TRACE(colour.name().toStdString());
        // A few pixels of a pale colour may come from the lines' anti-aliasing.
        EXPECT_LT(PixelsOf(before, colour), 100);
        EXPECT_GE(PixelsOf(after, colour), 1000);
    }
}

} // namespace
