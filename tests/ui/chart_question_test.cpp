// The chart a user can question: the nearest row's values under the pointer, the x axis zoomed
// by the wheel, panned by dragging and restored by a double click or the menu, series hidden
// from the legend, the mark where learning ends and the one-step-ahead series.
#include <cmath>
#include <memory>
#include <vector>

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <QGraphicsRectItem>
#include <gtest/gtest.h>

#include "chart/workbench_chart_view.h"
#include "tests/ui/test_support.h"
#include "tests/ui/window_fixture.h"
#include "text/text.h"
#include "ui/base_window.h"
#include "ui/data_grid.h"
#include "ui/language.h"
#include "workbench/evaluation/one_step.h"
#include "workbench/workbench.h"

namespace {

class ChartQuestionTest : public ShownWindowTest {
protected:
    void SetUp() override {
        ShownWindowTest::SetUp();
        if (HasFatalFailure()) return;
        view = window->findChild<WorkbenchChartView*>(QStringLiteral("Chart"));
        ASSERT_NE(view, nullptr);
        Chart().FitAxes();
        QCoreApplication::processEvents();
    }
    WorkbenchChart& Chart() { return view->Builder(); }
    QAbstractItemModel* Grid() const { return Find<DataGridView>("StringGridData")->model(); }
    // A cell as the grid shows it, by its column title and table row (row 1 the first data row).
    std::string Cell(const char* title, int row) const {
        return GridCell(Grid(), title, row).toStdString();
    }
    // The point of the view over (x, y) of the left axis.
    QPoint At(double x, double y = 0) {
        QChart* c = Chart().Chart();
        const QPointF scene = c->mapToScene(c->mapToPosition(QPointF(x, y), Chart().Series(0)));
        return view->mapFromScene(scene);
    }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, view->viewport()->mapToGlobal(at), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &event);
    }
    void Wheel(QPoint at, int notches) {
        QWheelEvent event(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &event);
    }
    // Chooses the chart menu's entry `downs` places down from the top.
    void ChooseFromMenu(int downs) {
        QTimer::singleShot(50, [downs] {
            QWidget* menu = QApplication::activePopupWidget();
            ASSERT_NE(menu, nullptr);
            for (int i = 0; i < downs; ++i) QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        emit view->customContextMenuRequested(QPoint(100, 100));
    }
    void Evaluate() {
        QTest::mouseClick(window->findChild<QWidget*>(QStringLiteral("ButtonVypocet")), Qt::LeftButton);
        Chart().FitAxes();
        QCoreApplication::processEvents();
    }

    WorkbenchChartView* view = nullptr;
};

TEST_F(ChartQuestionTest, TheTooltipGivesTheNearestRowsCells) {
    // Rows 1 .. 127 hold x = 0 .. 12.6; the closed loop starts after the network's inputs.
    for (int row : {3, 40, 64, 127}) {
        SCOPED_TRACE(row);
        const double x = ParseNumber(Cell("X", row));
        // A little off the row's x, nearer to it than to its neighbours.
        Mouse(QEvent::MouseMove, At(x + 0.02), Qt::NoButton, Qt::NoButton);
        const QStringList lines = view->LastTooltip().split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 4) << view->LastTooltip().toStdString();
        EXPECT_EQ(lines[0].toStdString(), "X: " + Cell("X", row));
        EXPECT_EQ(lines[1].toStdString(), "Y: " + Cell("Y", row));
        const std::string out = Cell("Y out", row), error = Cell("Chyba", row);
        EXPECT_EQ(lines[2].toStdString(), "Y out: " + (out.empty() ? "-" : out));
        EXPECT_EQ(lines[3].toStdString(), "Chyba: " + (error.empty() ? "-" : error));
    }
    EXPECT_TRUE(Cell("Y out", 3).empty()); // a row before the first output says so
    // Off the plot there is nothing to tell.
    Mouse(QEvent::MouseMove, QPoint(2, 2), Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(view->LastTooltip().isEmpty());
}

TEST_F(ChartQuestionTest, WheelZoomsAroundThePointerDragPansAndBothWaysBack) {
    QValueAxis* axis = Chart().AxisX();
    const double fullMin = axis->min(), fullMax = axis->max();
    const QPoint pointer = At(4.0);
    const double under = view->ValueXAt(pointer);
    Wheel(pointer, 2);
    EXPECT_TRUE(Chart().Zoomed());
    EXPECT_NEAR(axis->max() - axis->min(), (fullMax - fullMin) * 0.64, 1e-9);
    EXPECT_NEAR(view->ValueXAt(pointer), under, (fullMax - fullMin) / 500); // stays put

    // Dragging 60 pixels right brings what was left of the pointer under it.
    const double before = axis->min(), grabbed = view->ValueXAt(pointer);
    Mouse(QEvent::MouseButtonPress, pointer, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, pointer + QPoint(60, 0), Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, pointer + QPoint(60, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_LT(axis->min(), before);
    EXPECT_NEAR(view->ValueXAt(pointer + QPoint(60, 0)), grabbed, (fullMax - fullMin) / 500);
    // Never past the data's end.
    for (int i = 0; i < 20; ++i) {
        Mouse(QEvent::MouseButtonPress, pointer, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseMove, pointer + QPoint(200, 0), Qt::NoButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, pointer + QPoint(200, 0), Qt::LeftButton, Qt::NoButton);
    }
    EXPECT_GE(axis->min(), 0.0);
    EXPECT_TRUE(Chart().Zoomed());

    Mouse(QEvent::MouseButtonDblClick, pointer, Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(Chart().Zoomed());
    EXPECT_EQ(axis->min(), fullMin);
    EXPECT_EQ(axis->max(), fullMax);

    // The menu's "Celý rozsah X" does the same; zooming out past everything is the full view.
    Wheel(pointer, 3);
    ASSERT_TRUE(Chart().Zoomed());
    ChooseFromMenu(2);
    EXPECT_FALSE(Chart().Zoomed());
    EXPECT_EQ(axis->min(), fullMin);
    EXPECT_EQ(axis->max(), fullMax);
    Wheel(pointer, 1);
    Wheel(pointer, -5);
    EXPECT_FALSE(Chart().Zoomed());
    EXPECT_EQ(axis->max(), fullMax);
}

TEST_F(ChartQuestionTest, ALegendEntryHidesAndShowsItsSeries) {
    for (int index : {SeriesOut, SeriesError, SeriesLearned}) {
        SCOPED_TRACE(index);
        QLegendMarker* marker = Chart().Chart()->legend()->markers(Chart().Series(index)).value(0);
        ASSERT_NE(marker, nullptr);
        emit marker->clicked();
        EXPECT_FALSE(Chart().Series(index)->isVisible());
        EXPECT_TRUE(marker->isVisible()); // still there to be clicked again
        EXPECT_TRUE(Chart().Series(SeriesUnlearned)->isVisible());
        emit marker->clicked();
        EXPECT_TRUE(Chart().Series(index)->isVisible());
    }
    // The learn mark and the switched-off fifth series have no entry.
    EXPECT_EQ(Chart().Chart()->legend()->markers(Chart().LearnMarkLine()).value(0)->isVisible(), false);
    EXPECT_FALSE(Chart().Chart()->legend()->markers(Chart().Series(SeriesOneStep)).value(0)->isVisible());
}

TEST_F(ChartQuestionTest, TheLearnMarkStandsAtTheLastLearnedRow) {
    struct Case {
        int percent;
        int row; // 127 less (100 - P) * 128 / 100
    };
    const Case cases[] = {{50, 63}, {80, 102}, {100, 127}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        window->findChild<QSlider*>(QStringLiteral("TrackBarProc"))->setValue(c.percent);
        Chart().FitAxes();
        QCoreApplication::processEvents();
        const double x = ParseNumber(Cell("X", c.row));
        EXPECT_EQ(Chart().LearnMark(), x);
        const QList<QPointF> line = Chart().LearnMarkLine()->points();
        ASSERT_EQ(line.size(), 2);
        EXPECT_EQ(line[0].x(), x);
        EXPECT_EQ(line[1].x(), x);
        EXPECT_EQ(line[0].y(), Chart().AxisLeft()->min()); // across the whole plot
        EXPECT_EQ(line[1].y(), Chart().AxisLeft()->max());
        EXPECT_EQ(Chart().Series(SeriesLearned)->points().back().x(), x);
    }
}

TEST_F(ChartQuestionTest, TheOneStepSeriesIsTheNetworkOnTheTrueRowsBefore) {
    EXPECT_FALSE(Chart().OneStepShown());
    EXPECT_TRUE(Chart().Points(SeriesOneStep).empty()); // not computed while off
    const std::string outBefore = Cell("Y out", 80), errorsBefore = Cell("Chyba", 90);
    const qsizetype outPoints = Chart().Series(SeriesOut)->count();

    ChooseFromMenu(3);
    ASSERT_TRUE(Chart().OneStepShown());
    EXPECT_TRUE(Chart().Series(SeriesOneStep)->isVisible());
    const std::vector<ChartPoint>& shown = Chart().Points(SeriesOneStep);
    const int width = state.network.layers[0].neuronCount;
    const int rows = Grid()->rowCount() + 1; // with the title row
    double yMin = DataTable::RangeStart, yMax = -DataTable::RangeStart;
    for (int r = 1; r < rows; ++r) {
        yMin = std::min(yMin, ParseNumber(Cell("Y", r)));
        yMax = std::max(yMax, ParseNumber(Cell("Y", r)));
    }
    ASSERT_EQ(shown.size(), static_cast<size_t>(rows - width - 1));
    ZARN_DATA in(width), out(1);
    for (int t = width + 1; t < rows; ++t) {
        for (int j = 0; j < width; ++j) in.values[j] = ParseNumber(Cell("Y norm", t - width + j));
        state.network.Forward(in, out);
        const ChartPoint& p = shown[t - width - 1];
        ASSERT_EQ(p.x, ParseNumber(Cell("X", t))) << t;
        ASSERT_EQ(p.y, DataTable::Denormalize(out.Get(0), yMin, yMax)) << t;
    }
    // Nothing else moved; the tooltip tells the new value too.
    EXPECT_EQ(Cell("Y out", 80), outBefore);
    EXPECT_EQ(Cell("Chyba", 90), errorsBefore);
    EXPECT_EQ(Chart().Series(SeriesOut)->count(), outPoints);
    Mouse(QEvent::MouseMove, At(ParseNumber(Cell("X", 60))), Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(view->LastTooltip().endsWith(
        QStringLiteral("Y out (1 krok): ") + QString::fromStdString(FormatNumber(shown[60 - width - 1].y))))
        << view->LastTooltip().toStdString();

    // Every evaluation brings it up to date while it is on.
    Evaluate();
    EXPECT_EQ(Chart().Points(SeriesOneStep).size(), static_cast<size_t>(rows - width - 1));

    ChooseFromMenu(3);
    EXPECT_FALSE(Chart().OneStepShown());
    EXPECT_FALSE(Chart().Series(SeriesOneStep)->isVisible());
    EXPECT_TRUE(Chart().Points(SeriesOneStep).empty());
}

// The chart's menu shades the parts and takes the shading away again.
TEST_F(ChartQuestionTest, TheMenuShadesTheParts) {
    EXPECT_FALSE(Chart().PartsShaded());
    ChooseFromMenu(4);
    ASSERT_TRUE(Chart().PartsShaded());
    QCoreApplication::processEvents();
    EXPECT_TRUE(Chart().PartBand(WorkbenchChart::BandLearned)->isVisible());
    EXPECT_TRUE(Chart().PartBand(WorkbenchChart::BandTest)->isVisible());
    EXPECT_FALSE(Chart().PartBand(WorkbenchChart::BandValidation)->isVisible()); // none
    ChooseFromMenu(4);
    EXPECT_FALSE(Chart().PartsShaded());
    EXPECT_FALSE(Chart().PartBand(WorkbenchChart::BandLearned)->isVisible());
}

// Zoomed in, a long line is drawn point for point where it is shown.
TEST(WorkbenchChartZoom, AZoomedLongLineKeepsEveryPointShown) {
    WorkbenchChart chart;
    std::vector<ChartPoint> points;
    const int n = 1000000;
    for (int i = 0; i < n; ++i) points.push_back({i * 0.001, std::sin(i * 0.01)});
    chart.SetPoints(SeriesOut, points);
    chart.FitAxes();
    EXPECT_LT(chart.Series(SeriesOut)->count(), 5000);
    chart.ZoomX(0.002, 500.0); // about 2000 rows across the plot
    ASSERT_TRUE(chart.Zoomed());
    const QList<QPointF> drawn = chart.Series(SeriesOut)->points();
    const double lo = chart.AxisX()->min(), hi = chart.AxisX()->max();
    qsizetype inside = 0;
    for (const QPointF& p : drawn) inside += p.x() >= lo && p.x() <= hi;
    EXPECT_EQ(inside, static_cast<qsizetype>(std::floor(hi / 0.001 + 1e-9) - std::ceil(lo / 0.001 - 1e-9)) + 1);
    // The line runs on past both edges of the plot.
    EXPECT_LT(drawn.front().x(), lo);
    EXPECT_GT(drawn.back().x(), hi);
    chart.ResetView();
    EXPECT_LT(chart.Series(SeriesOut)->count(), 5000);
    EXPECT_EQ(chart.AxisX()->max(), 1000.0);
}

} // namespace
