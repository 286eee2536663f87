// The learning curve beside the chart, driven as a user drives it: the tab that shows it
// instead of the chart, its points after runs (every cycle's training error, the runs' means
// as the labels show them), the mark of the run that the automatic save kept, the error axis's
// switch, its exports, a build that starts it afresh, and a live curve on the screen drawn whole.
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QLogValueAxis>
#include <QtCharts/QValueAxis>
#include <gtest/gtest.h>

#include "chart/learning_chart.h"
#include "tests/ui/paced_run.h"
#include "tests/ui/test_support.h"
#include "tests/ui/window_fixture.h"
#include "ui/base_window.h"
#include "ui/learning_curve_view.h"
#include "workbench/workbench.h"

namespace {

// The number at the end of an error label ("Chyba Y out 0.01234").
double LabelValue(const QString& caption) {
    return caption.section(QLatin1Char(' '), -1).toDouble();
}

class LearningCurveTest : public ShownWindowTest {
protected:
    TrainingPace Pace() override { return pacer.Pace(); }
    void TearDown() override {
        pacer.Free();
        ShownWindowTest::TearDown();
    }
    LearningCurveView* CurveView() const { return Find<LearningCurveView>("LearningChart"); }
    LearningChart& Curve() const { return CurveView()->Builder(); }

    // One press of "Naučit" with `cycles` cycles, waited for to its end.
    void Train(const char* cycles) {
        Set("EditPocet", cycles);
        Click("ButtonNaucit");
        ASSERT_TRUE(Probe().WaitForRunEnd(60000));
    }
    void ShowLearningTab() {
        auto* tabs = Find<QTabBar>("ChartTabs");
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        ASSERT_TRUE(Find<QWidget>("LearningChart")->isVisible());
    }
    // Picks the action captioned `caption` from the learning curve's menu.
    void ChooseFromMenu(const char* caption) {
        EXPECT_TRUE(ChooseFromContextMenu(Find<QChartView>("LearningChart"), U(caption))) << caption;
    }

    PacedRun pacer; // free unless a test holds it
};

// Before any training the plot says why it is empty and counts whole cycles; after runs the
// last run's markers stand inside the plot, not on its right edge.
TEST_F(LearningCurveTest, BeforeTrainingItSaysSoAndAfterItTheLastMarkersStandInside) {
    ShowLearningTab();
    EXPECT_EQ(Curve().Chart()->title(), U("Zatím žádné učení"));
    const QValueAxis* cycles = Curve().AxisCycle();
    EXPECT_EQ(cycles->min(), 0);
    // Labels of whole cycles: every step between two labels is at least one cycle.
    EXPECT_GE((cycles->max() - cycles->min()) / (cycles->tickCount() - 1), 1.0);
    Train("20");
    Train("20");
    EXPECT_EQ(Curve().Chart()->title(), QString());
    const QLineSeries* runs = Curve().RunErrors();
    ASSERT_EQ(runs->count(), 2);
    EXPECT_GT(cycles->max(), runs->at(1).x() * 1.02);
}

TEST_F(LearningCurveTest, TheTabShowsTheCurveInTheChartsPlace) {
    auto* tabs = Find<QTabBar>("ChartTabs");
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->tabText(0), U("Graf"));
    EXPECT_EQ(tabs->tabText(1), U("Průběh učení"));
    EXPECT_EQ(tabs->tabText(2), U("Chyba podle horizontu"));
    EXPECT_EQ(tabs->tabText(3), U("Síť"));
    QWidget* chart = Find<QWidget>("Chart");
    QWidget* curve = Find<QWidget>("LearningChart");
    EXPECT_TRUE(chart->isVisible());
    EXPECT_FALSE(curve->isVisible());
    // Just above the chart, between the two error labels, covering neither.
    EXPECT_EQ(tabs->geometry().bottom() + 1, chart->y());
    EXPECT_FALSE(tabs->geometry().intersects(Find<QLabel>("LabelChybaNW")->geometry()));
    EXPECT_FALSE(tabs->geometry().intersects(Find<QLabel>("LabelChyba")->geometry()));

    ShowLearningTab();
    EXPECT_FALSE(chart->isVisible());
    EXPECT_EQ(curve->geometry(), QRect(0, 416, window->width(), 380));
    // Both follow the window's size, whichever is shown.
    const int menu = window->DesignSize().height() - BaseWindow::ClientHeight;
    const int wide = window->DesignSize().width() + 100;
    window->resize(wide, 1000 + menu);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->size() == QSize(wide, 1000 + menu); }, 20000));
    EXPECT_EQ(curve->geometry(), QRect(0, 416, wide, 584));
    EXPECT_EQ(chart->geometry(), QRect(0, 416, wide, 584));
    EXPECT_EQ(tabs->geometry().bottom() + 1, 416);

    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    EXPECT_TRUE(chart->isVisible());
    EXPECT_FALSE(curve->isVisible());

    // The keyboard switches them too, from whatever control has the focus, both ways round.
    window->activateWindow();
    Find<QWidget>("EditPocet")->setFocus();
    QWidget* horizon = Find<QWidget>("HorizonChart");
    QWidget* network = Find<QWidget>("NetworkView");
    QTest::keyClick(window.get(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_TRUE(curve->isVisible());
    QTest::keyClick(window.get(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_TRUE(horizon->isVisible());
    QTest::keyClick(window.get(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_TRUE(network->isVisible());
    QTest::keyClick(window.get(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_TRUE(chart->isVisible());
    QTest::keyClick(window.get(), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_TRUE(network->isVisible());
    QTest::keyClick(window.get(), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_TRUE(horizon->isVisible());
    QTest::keyClick(window.get(), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_TRUE(curve->isVisible());
}

TEST_F(LearningCurveTest, AfterTwoRunsTheCurveHasEveryCycleAndTheRunsMeans) {
    ShowLearningTab();
    Train("40");
    // Read before the next run, which overwrites both labels with its own means.
    const double norm1 = LabelValue(Label("LabelChybaNW")), error1 = LabelValue(Label("LabelChyba"));
    // Trained while the curve is hidden: it catches up when shown again.
    QTest::mouseClick(Find<QTabBar>("ChartTabs"), Qt::LeftButton, {},
                      Find<QTabBar>("ChartTabs")->tabRect(0).center());
    Train("60");
    const double norm2 = LabelValue(Label("LabelChybaNW")), error2 = LabelValue(Label("LabelChyba"));
    ShowLearningTab();

    ASSERT_EQ(state.history.CycleCount(), 100);
    QLineSeries* cycles = Curve().TrainingErrors();
    ASSERT_EQ(cycles->count(), 100);
    // The history is asked for up to Capacity points. Getting 100 back for 100 cycles shows that
    // nothing was condensed at this length, so index i can be compared directly with cycle i + 1.
    const std::vector<CurvePoint> all = state.history.TrainingErrorCurve(CurveSummary::Capacity);
    ASSERT_EQ(all.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(cycles->at(i).x(), i + 1);
        EXPECT_EQ(cycles->at(i).y(), all[size_t(i)].y);
    }
    // Each series of run means is paired with the values read from its own label after the first
    // and the second run.
    const struct {
        QLineSeries* series;
        double first, second;
    } means[] = {{Curve().RunErrorsNorm(), norm1, norm2}, {Curve().RunErrors(), error1, error2}};
    // The tolerance is relative: rounding to ten significant digits moves a value by at most 5e-10
    // of itself, which 1e-9 covers.
    for (const auto& mean : means) {
        SCOPED_TRACE(mean.series->name().toStdString());
        ASSERT_EQ(mean.series->count(), 2);
        // A run's mean stands at the run's last cycle: 40 for the first run, 40 + 60 = 100 for the
        // second.
        EXPECT_EQ(mean.series->at(0).x(), 40);
        EXPECT_EQ(mean.series->at(1).x(), 100);
        // The labels show ten significant digits.
        EXPECT_NEAR(mean.series->at(0).y(), mean.first, 1e-9 * mean.first);
        EXPECT_NEAR(mean.series->at(1).y(), mean.second, 1e-9 * mean.second);
    }
    EXPECT_EQ(Curve().AxisCycle()->min(), 0);
    EXPECT_GE(Curve().AxisCycle()->max(), 100);
}

TEST_F(LearningCurveTest, TheCurveGrowsDuringARun) {
    Set("EditNet", "32-128-128-1");
    Click("ButtonBuild");
    Set("EditDo", "200");
    Click("ButtonData");
    ShowLearningTab();
    Set("EditPocet", "100000");
    // The worker waits at every hand-over until the window has shown it: the curve grows
    // while the run is surely on, however fast the machine trains.
    pacer.Hold();
    Click("ButtonNaucit");
    ASSERT_TRUE(Probe().Running());
    while (Curve().TrainingErrors()->count() == 0) {
        ASSERT_TRUE(pacer.WaitForHandOver());
        ASSERT_TRUE(Probe().Running());
        pacer.Release();
    }
    Stop();
    pacer.Free();
    ASSERT_TRUE(Probe().WaitForRunEnd(20000));
    EXPECT_EQ(Curve().TrainingErrors()->count(), state.history.CycleCount());
    EXPECT_EQ(Curve().RunErrors()->count(), 1);
}

TEST_F(LearningCurveTest, TheSavedRunsMarkFollowsTheAutomaticSave) {
    ShowLearningTab();
    Train("30");
    // Not kept: no mark.
    EXPECT_EQ(state.history.LastSavedRun(), 0);
    EXPECT_EQ(Curve().SavedRunMark()->count(), 0);

    // Ticked only after run 1, so the first run that can be marked is run 2; that is where the
    // lower bound below comes from.
    Find<QCheckBox>("CheckBoxSaveErr")->setChecked(true);
    for (int run = 2; run <= 4; ++run) {
        SCOPED_TRACE(run);
        Train("30");
        // The history is asked which run was kept, since a later run need not replace an earlier
        // one.
        const int64_t saved = state.history.LastSavedRun();
        ASSERT_GE(saved, 2);
        EXPECT_EQ(Curve().SavedRun(), saved);
        // Runs are numbered from 1 but stored from index 0.
        const LearningRun& kept = state.history.Runs().at(saved - 1);
        QLineSeries* mark = Curve().SavedRunMark();
        ASSERT_EQ(mark->count(), 2);
        // The run's last cycle: run 2 starts at cycle 31 and has 30 cycles, so it ends at 31 + 30
        // - 1 = 60. Two points with the same x make the mark a vertical line.
        EXPECT_EQ(mark->at(0).x(), kept.firstCycle + kept.cycleCount - 1);
        EXPECT_EQ(mark->at(1).x(), mark->at(0).x());
        EXPECT_TRUE(mark->name().contains(QString::number(saved))) << mark->name().toStdString();
    }
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Autosave.ini"))));
}

TEST_F(LearningCurveTest, TheMenuSwitchesTheErrorAxisBetweenLogarithmicAndLinear) {
    ShowLearningTab();
    // A zero cannot stand on a logarithmic axis: it is left out there, drawn on a linear one.
    const double errors[] = {0.5, 0.0, 0.25};
    state.history.AddCycleErrors(errors);
    CurveView()->Refresh();
    ASSERT_NE(qobject_cast<QLogValueAxis*>(Curve().AxisError()), nullptr);
    EXPECT_TRUE(Curve().Logarithmic());
    EXPECT_EQ(Curve().TrainingErrors()->count(), 2);
    EXPECT_LE(qobject_cast<QLogValueAxis*>(Curve().AxisError())->min(), 0.25);
    EXPECT_GE(qobject_cast<QLogValueAxis*>(Curve().AxisError())->max(), 0.5);

    ChooseFromMenu("Logaritmická osa chyby");
    EXPECT_FALSE(Curve().Logarithmic());
    auto* linear = qobject_cast<QValueAxis*>(Curve().AxisError());
    ASSERT_NE(linear, nullptr);
    EXPECT_EQ(Curve().TrainingErrors()->count(), 3);
    EXPECT_TRUE(Curve().TrainingErrors()->attachedAxes().contains(linear));
    EXPECT_EQ(Curve().Chart()->axes(Qt::Vertical).size(), 1);
    EXPECT_LE(linear->min(), 0.0);
    EXPECT_GE(linear->max(), 0.5);

    ChooseFromMenu("Logaritmická osa chyby");
    EXPECT_TRUE(Curve().Logarithmic());
    EXPECT_EQ(Curve().TrainingErrors()->count(), 2);
    EXPECT_TRUE(Curve().TrainingErrors()->attachedAxes().contains(Curve().AxisError()));
    EXPECT_EQ(Curve().Chart()->axes(Qt::Vertical).size(), 1);
}

TEST_F(LearningCurveTest, TheMenuSavesTheHistoryAsCsvAndThePictureAsSvg) {
    ShowLearningTab();
    Train("20");
    Train("10");
    const QString csv = dir.filePath(QStringLiteral("history"));
    // Set up before the menu entry is chosen, because the dialog holds up that call until it is
    // answered.
    OnNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), QLatin1String("LearningCsvDialog"));
        dialog->selectFile(csv);
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(csv);
        // QFileDialog declares accept() protected, while QDialog's is public. The call is virtual,
        // so the file dialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept();
    });
    ChooseFromMenu("Uložit jako CSV...");
    // The name was given without an extension, so the file is expected under the name with ".csv"
    // added.
    const std::string written = ReadAll(csv + ".csv");
    EXPECT_EQ(written, state.history.Csv());
    // rfind with position 0 can match only at the very start, so this checks that the text begins
    // with the header.
    EXPECT_EQ(written.rfind(LearningHistory::CsvHeader, 0), 0u);

    const QString svg = dir.filePath(QStringLiteral("curve.svg"));
    OnNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(svg);
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(svg);
        static_cast<QDialog*>(dialog)->accept();
    });
    ChooseFromMenu("Uložit graf...");
    const std::string picture = ReadAll(svg);
    EXPECT_NE(picture.find("<svg"), std::string::npos);
    EXPECT_NE(picture.find("Chyba učení v cyklu"), std::string::npos);
}

TEST_F(LearningCurveTest, ABuildStartsTheCurveAfresh) {
    ShowLearningTab();
    Find<QCheckBox>("CheckBoxSaveErr")->setChecked(true);
    Train("25");
    // These two checks make sure there is something to clear; otherwise the zeros after the build
    // would prove nothing.
    ASSERT_EQ(Curve().TrainingErrors()->count(), 25);
    ASSERT_EQ(Curve().SavedRunMark()->count(), 2);
    Click("ButtonBuild");
    EXPECT_EQ(Curve().TrainingErrors()->count(), 0);
    EXPECT_EQ(Curve().RunErrorsNorm()->count(), 0);
    EXPECT_EQ(Curve().RunErrors()->count(), 0);
    EXPECT_EQ(Curve().SavedRunMark()->count(), 0);
    Train("5");
    EXPECT_EQ(Curve().TrainingErrors()->count(), 5);
    // Cycle numbering restarts too: the first new point stands at 1, not at 26.
    EXPECT_EQ(Curve().TrainingErrors()->at(0).x(), 1);
}

// The pixels of a shown view on the screen that differ from the view drawn anew: what a
// repaint of only part of the view left behind.
int StalePixels(QWidget* view) {
    // The chart lays itself out in a posted event, then paints what that changed.
    for (int pass = 0; pass < 3; ++pass) QCoreApplication::processEvents();
    QWidget* top = view->window();
    const QPoint at = view->mapTo(top, QPoint(0, 0));
    const QImage shown = top->screen()
                             ->grabWindow(top->winId(), at.x(), at.y(), view->width(), view->height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    const QImage fresh = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (shown.size() != fresh.size()) return -1;
    int stale = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != fresh.pixel(x, y)) ++stale;
    return stale;
}

// Runs that end one after another while the axes stay as they are: each adds a point with its
// marker to the runs' curves, and the screen shows every marker whole, as the curve drawn anew.
TEST(LearningCurveOnScreen, ARunsNewMarkerIsDrawnWhole) {
    LearningHistory history;
    history.KeepCsv(false);
    LearningCurveView view(history, [](const std::function<void()>& command) { command(); }, nullptr);
    view.resize(719, 380);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    RunOutcome outcome;
    outcome.errors.closedLoop.whole = {.has = true, .rows = 1, .error = 0.6, .errorNorm = 0.3};
    // A first long run sets the cycle axis (0..1200) that the short runs after it stay within.
    const std::vector<double> errors(1001, 0.02);
    history.AddCycleErrors(errors);
    history.EndRun(outcome);
    view.Refresh();
    ASSERT_EQ(StalePixels(&view), 0);
    const double axisEnd = view.Builder().AxisCycle()->max();
    for (int run = 0; run < 8; ++run) {
        SCOPED_TRACE(run);
        history.AddCycleErrors(std::span(errors).first(20));
        history.EndRun(outcome);
        view.Refresh();
        ASSERT_EQ(view.Builder().AxisCycle()->max(), axisEnd);
        EXPECT_EQ(StalePixels(&view), 0);
    }
}

} // namespace
