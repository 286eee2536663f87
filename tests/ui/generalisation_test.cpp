// The window's generalisation controls, driven as a user drives them: the split line after a
// run, the unseen curve with its best-run mark on the learning tab, patience ending automatic
// training at its best run, and the horizon tab.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTimer>
#include <QtCharts/QChartView>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QFontMetrics>
#include <QtCharts/QValueAxis>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QtCharts/QLineSeries>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QScatterSeries>
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "chart/learning_chart.h"
#include "chart/workbench_chart.h"
#include "chart/workbench_chart_view.h"
#include "tests/ui/test_support.h"
#include "tests/ui/window_fixture.h"
#include "ui/generalisation_controls.h"
#include "ui/evaluation_error_table.h"
#include "ui/horizon_view.h"
#include "text/text.h"
#include "workbench/files/network_snapshot.h"
#include "ui/learning_curve_view.h"

namespace {

class GeneralisationWindowTest : public ShownWindowTest {
protected:
    void Train(const char* cycles) {
        Set("EditPocet", cycles);
        Click("ButtonNaucit");
        ASSERT_TRUE(Probe().WaitForRunEnd(60000));
    }
    // Waits for the horizon's result (computed on its own thread) to be drawn.
    static bool WaitForHorizon(const HorizonView& view) {
        return QTest::qWaitFor([&] { return !view.Computing(); }, 120000);
    }
    void ShowTab(int index) {
        auto* tabs = Find<QTabBar>("ChartTabs");
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }
};

TEST_F(GeneralisationWindowTest, SplitLineAndUnseenCurveFollowEveryRun) {
    for (int run = 0; run < 3; ++run) Train("30");
    const WorkbenchResults& r = state.results;
    const PredictionErrors& e = r.errors.closedLoop;
    ASSERT_TRUE(e.learned.has && e.unseen.has);
    EXPECT_EQ(Label("LabelSplit"), GeneralisationControls::SplitText(r));
    EXPECT_TRUE(Label("LabelSplit").contains(QString::number(e.unseen.errorNorm, 'g', 4)));
    EXPECT_TRUE(Find<QLabel>("LabelSplit")->toolTip().contains(
        QString::fromStdString(FormatNumber(e.unseen.error))));

    ShowTab(1);
    LearningChart& chart = Find<LearningCurveView>("LearningChart")->Builder();
    ASSERT_EQ(chart.RunUnseenErrorsNorm()->count(), 3);
    EXPECT_EQ(chart.RunUnseenErrorsNorm()->at(2).y(), e.unseen.errorNorm);
    const int64_t best = state.history.BestUnseenRun();
    ASSERT_GT(best, 0);
    EXPECT_EQ(chart.BestUnseenRun(), best);
    ASSERT_EQ(chart.BestUnseenMark()->count(), 1);
    EXPECT_EQ(chart.BestUnseenMark()->at(0).y(),
              state.history.Runs()[best - 1].outcome.errors.closedLoop.unseen.errorNorm);

    // All learned: nothing unseen, the line says so.
    Find<QSlider>("TrackBarProc")->setValue(100);
    EXPECT_TRUE(Label("LabelSplit").endsWith(QStringLiteral("–"))) << Label("LabelSplit").toStdString();
}

TEST_F(GeneralisationWindowTest, PatienceEndsAutomaticTrainingAtItsBestRun) {
    Set("EditPocet", "20");
    Find<QSpinBox>("SpinPatience")->setValue(2);
    EXPECT_EQ(Probe().Workbench().Patience(), 2);
    const NetworkSnapshot start = TakeSnapshot(state.network);
    Find<QCheckBox>("CheckBoxAuto")->setChecked(true);
    // Waits for the event itself: the box unticks when patience ends the training.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Find<QCheckBox>("CheckBoxAuto")->isChecked(); },
                                300000));
    ASSERT_TRUE(Probe().WaitForRunEnd(60000));
    ASSERT_TRUE(state.results.hasBestRun);
    const int64_t best = state.results.bestRun;
    EXPECT_EQ(int64_t(state.history.Runs().size()), best + 2);
    EXPECT_TRUE(Find<QLabel>("LabelSplit")->toolTip().contains(QString::number(best)));
    if (best > 0) {
        EXPECT_EQ(best, state.history.BestUnseenRun());
        EXPECT_EQ(state.results.errors.closedLoop.unseen.error,
                  state.history.Runs()[best - 1].outcome.errors.closedLoop.unseen.error);
    } else {
        // No run beat the start-up network, which the first run's fresh start had replaced:
        // it comes back as it was.
        EXPECT_EQ(TakeSnapshot(state.network).values, start.values);
    }
}

// A manual run first, then automatic training with a patience: the network that automatic
// training started from competes, so that it ends on the run that the learning curve marks
// best, and never on a network worse than the one it started from (which comes back bit for
// bit when no automatic run beat it).
TEST_F(GeneralisationWindowTest, PatienceEndsOnTheRunTheCurveMarksBestAndNeverWorseThanItsStart) {
    // The closed loop's unseen error, which on this table turns within a few runs (the
    // one-step error, the default, goes on improving for hundreds).
    Probe().Workbench().SetSelectBy(SelectBy::ClosedLoop);
    Set("EditNet", "8-16-16-1");
    Click("ButtonBuild");
    Set("EditDo", "200");
    Click("ButtonData");
    Train("5");
    const NetworkSnapshot start = TakeSnapshot(state.network);
    const double startError = state.results.errors.selection;
    ASSERT_TRUE(state.results.errors.closedLoop.unseen.has);
    ASSERT_EQ(startError, state.results.errors.closedLoop.unseen.error);
    Set("EditPocet", "2");
    Find<QSpinBox>("SpinPatience")->setValue(2);
    Find<QCheckBox>("CheckBoxAuto")->setChecked(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Find<QCheckBox>("CheckBoxAuto")->isChecked(); },
                                300000));
    ASSERT_TRUE(Probe().WaitForRunEnd(60000));
    ASSERT_TRUE(state.results.hasBestRun);
    const int64_t best = state.results.bestRun;
    EXPECT_EQ(best, state.history.BestUnseenRun());
    ShowTab(1);
    EXPECT_EQ(Find<LearningCurveView>("LearningChart")->Builder().BestUnseenRun(), best);
    EXPECT_LE(state.results.errors.selection, startError);
    EXPECT_EQ(state.results.errors.selection,
              state.history.Runs()[best - 1].outcome.errors.selection);
    if (best == 1) {
        const NetworkSnapshot now = TakeSnapshot(state.network);
        EXPECT_EQ(now.values, start.values);
        EXPECT_EQ(now.trainingSteps, start.trainingSteps);
    }
}

TEST_F(GeneralisationWindowTest, AutoSaveChoiceReachesTheWorkbench) {
    auto* by = Find<QComboBox>("ComboAutoSaveBy");
    EXPECT_EQ(Probe().Workbench().AutoSaveFollows(), AutoSaveBy::Whole);
    by->setCurrentIndex(1);
    EXPECT_EQ(Probe().Workbench().AutoSaveFollows(), AutoSaveBy::Unseen);
}

TEST_F(GeneralisationWindowTest, HorizonTabDrawsTheMeanErrorPerStep) {
    Train("50");
    ShowTab(2);
    HorizonView& view = *Find<HorizonView>("HorizonChart");
    ASSERT_TRUE(view.isVisible());
    ASSERT_TRUE(WaitForHorizon(view));
    const HorizonResult& last = view.Last();
    ASSERT_EQ(last.counts.size(), 64u); // 64 unseen rows at 50 %
    ASSERT_EQ(view.Errors()->count(), 64);
    EXPECT_EQ(view.Errors()->at(0).y(), last.meanError[0]);
    // Computed on the runner's thread, from a copy: the same bits as on the window's.
    const HorizonResult direct = Probe().Workbench().HorizonErrors(0);
    EXPECT_EQ(last.meanError, direct.meanError);
    EXPECT_EQ(last.meanErrorNorm, direct.meanErrorNorm);
    // The box sets H; nothing else changes.
    QAbstractItemModel* grid = Find<QAbstractItemView>("StringGridData")->model();
    const QString before = GridCell(grid, "Y out", 100);
    view.StepsBox()->setValue(10);
    EXPECT_TRUE(view.Computing());
    ASSERT_TRUE(WaitForHorizon(view));
    EXPECT_EQ(view.Errors()->count(), 10);
    EXPECT_EQ(GridCell(grid, "Y out", 100), before);
}

// A long computation can be cancelled: the curves go, the chart says so, and the same
// inputs do not start it again; a new H does. The box "H = auto" sits above the plot, clear of
// the right axis's top label.
TEST_F(GeneralisationWindowTest, TheHorizonsComputationCanBeCancelledAndItsBoxCoversNoAxis) {
    // 100,000 unseen start rows of 100 steps: long enough to be cancelled before it ends.
    Set("EditDo", "20000");
    Click("ButtonData");
    ShowTab(2);
    HorizonView& view = *Find<HorizonView>("HorizonChart");
    ASSERT_TRUE(view.Computing());
    auto* cancel = Find<QPushButton>("ButtonCancelHorizon");
    ASSERT_TRUE(cancel->isVisible());
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_FALSE(view.Computing());
    EXPECT_FALSE(cancel->isVisible());
    EXPECT_EQ(view.Errors()->count(), 0);
    EXPECT_EQ(view.Builder().Chart()->title(), U("Výpočet zrušen"));
    HandlePendingEvents();
    EXPECT_EQ(view.Errors()->count(), 0); // nothing of the cancelled job arrives
    view.Refresh();
    EXPECT_FALSE(view.Computing());
    view.StepsBox()->setValue(3);
    EXPECT_TRUE(view.Computing());
    ASSERT_TRUE(WaitForHorizon(view));
    EXPECT_EQ(view.Errors()->count(), 3);

    const QRectF plot = view.Builder().Chart()->plotArea();
    const int labelHalf = QFontMetrics(view.Builder().AxisSteps()->labelsFont()).height() / 2 + 1;
    EXPECT_LT(view.StepsBox()->geometry().bottom(), plot.top() - labelHalf);
    EXPECT_LE(view.StepsBox()->geometry().right(), view.width());
}

// The chart marks where the validation part ends as it marks the learned part's end, only
// while there is a validation part.
TEST_F(GeneralisationWindowTest, TheChartMarksTheValidationPartsEnd) {
    Train("20");
    WorkbenchChart& chart = Find<WorkbenchChartView>("Chart")->Builder();
    EXPECT_TRUE(std::isnan(chart.ValidationMark()));
    EXPECT_EQ(chart.ValidationMarkLine()->count(), 0);
    const double learnedEnd = chart.LearnMark();
    ASSERT_TRUE(std::isfinite(learnedEnd));
    Probe().Workbench().SetValidationPercent(50);
    Click("ButtonVypocet");
    const TableParts& parts = state.predictions.parts;
    ASSERT_EQ(parts.ValidationRows(), 32); // half of 64 unseen rows
    EXPECT_EQ(chart.ValidationMark(), state.predictions.x[size_t(parts.lastValidation)]);
    EXPECT_EQ(chart.ValidationMarkLine()->count(), 2);
    EXPECT_EQ(chart.LearnMark(), learnedEnd);
    EXPECT_GT(chart.ValidationMark(), learnedEnd);
    Probe().Workbench().SetValidationPercent(0);
    Click("ButtonVypocet");
    EXPECT_TRUE(std::isnan(chart.ValidationMark()));
    EXPECT_EQ(chart.ValidationMarkLine()->count(), 0);
}

// Beside the network's curve, the baselines' over the same starts, and under the chart the
// last evaluation's errors by part, in the window's numbers: nothing covers the plot.
TEST_F(GeneralisationWindowTest, HorizonTabShowsTheBaselinesCurvesAndTheErrorsByPart) {
    Train("50");
    Probe().Workbench().SetValidationPercent(50);
    Click("ButtonVypocet");
    ShowTab(2);
    HorizonView& view = *Find<HorizonView>("HorizonChart");
    ASSERT_TRUE(WaitForHorizon(view));
    const int steps = int(view.Last().counts.size());
    ASSERT_EQ(steps, 64);
    const BaselineHorizons direct = Probe().Workbench().BaselineHorizonErrors(steps);
    HorizonChart& chart = view.Builder();
    for (const auto& [series, expected, name] :
         {std::tuple{chart.AutoregressionErrors(), &direct.autoregression, "AR"},
          std::tuple{chart.PersistenceErrors(), &direct.persistence, "Persistence"}}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(series->count(), steps);
        EXPECT_EQ(series->at(0).y(), expected->meanError[0]);
        EXPECT_EQ(series->at(steps - 1).y(), expected->meanError[size_t(steps - 1)]);
        EXPECT_EQ(series->name(), U(name));
        const QList<QLegendMarker*> markers = chart.Chart()->legend()->markers(series);
        ASSERT_EQ(markers.size(), 1);
        EXPECT_TRUE(markers[0]->isVisible());
    }
    // Persistence h steps ahead is the last true value held: its first step is its one-step
    // error of the unseen rows.
    const EvaluationErrors& e = state.results.errors;
    EXPECT_DOUBLE_EQ(chart.PersistenceErrors()->at(0).y(), e.persistence.unseen.error);

    auto* table = Find<EvaluationErrorTable>("HorizonErrorTable");
    ASSERT_TRUE(table->isVisible());
    using T = EvaluationErrorTable;
    auto number = [](double v) { return QString::number(v, 'g', 3); };
    EXPECT_EQ(table->Cell(T::NetworkOneStep, T::Validation, T::Mae), number(e.oneStep.validation.error));
    EXPECT_EQ(table->Cell(T::NetworkClosedLoop, T::Test, T::Rmse), number(e.closedLoop.test.rmse));
    EXPECT_EQ(table->Cell(T::NetworkOneStep, T::Unseen, T::Nmse), number(e.oneStep.unseen.nmse));
    EXPECT_EQ(table->Cell(T::Autoregression, T::Learned, T::Nmse), number(e.autoregression.learned.nmse));
    EXPECT_EQ(table->Cell(T::Persistence, T::Test, T::Mae), number(e.persistence.test.error));
    ASSERT_TRUE(e.oneStep.validation.has && e.closedLoop.test.has && e.autoregression.learned.hasNmse);
    // Without a validation part its row has no numbers.
    Probe().Workbench().SetValidationPercent(0);
    Click("ButtonVypocet");
    EXPECT_EQ(table->Cell(T::NetworkOneStep, T::Validation, T::Mae), U("–"));
    EXPECT_EQ(table->Cell(T::NetworkOneStep, T::Test, T::Mae), number(state.results.errors.oneStep.test.error));

    // The table lies whole within the tab, below the plot and the legend.
    const QRect inView = table->geometry();
    EXPECT_TRUE(view.rect().contains(inView)) << inView.width() << " in " << view.width();
    EXPECT_GT(double(inView.top()), chart.Chart()->plotArea().bottom());
    const QRectF legend = chart.Chart()->legend()->geometry();
    EXPECT_LE(legend.bottom(), double(inView.top()) + 1);
    EXPECT_FALSE(inView.intersects(view.StepsBox()->geometry()));
}

TEST_F(GeneralisationWindowTest, HorizonAsksAgainOnlyWhenWhatItReadsChanged) {
    Train("20");
    ShowTab(2);
    HorizonView& view = *Find<HorizonView>("HorizonChart");
    ASSERT_TRUE(WaitForHorizon(view));
    // A command that changes nothing it reads, and a plain refresh: no new computation.
    Click("ButtonVypocet");
    EXPECT_FALSE(view.Computing());
    view.Refresh();
    EXPECT_FALSE(view.Computing());
    // Two requests in a row: the first is cancelled, only the second's result is drawn.
    view.StepsBox()->setValue(30);
    view.StepsBox()->setValue(7);
    ASSERT_TRUE(WaitForHorizon(view));
    EXPECT_EQ(view.Last().counts.size(), 7u);
    EXPECT_EQ(view.Errors()->count(), 7);
    // Training changes the network: asked again after the run.
    Train("20");
    ASSERT_TRUE(WaitForHorizon(view));
    EXPECT_EQ(view.Last().meanError, Probe().Workbench().HorizonErrors(7).meanError);
    // Hidden, it asks nothing; shown again with the same inputs, nothing either.
    ShowTab(0);
    Click("ButtonVypocet");
    EXPECT_FALSE(view.Computing());
    ShowTab(2);
    EXPECT_FALSE(view.Computing());
}

} // namespace

namespace {

TEST_F(GeneralisationWindowTest, ALoadedFilesRecordExplainsTheUnknownTrainingCount) {
    Set("EditPocet", "20");
    Click("ButtonNaucit");
    ASSERT_TRUE(Probe().WaitForRunEnd(60000));
    const QString path = dir.filePath(QStringLiteral("net.ini"));
    // Saved by the save button, then dropped onto the window, which loads it as the load
    // button does.
    const TrainingRecord record = Probe().Workbench().Record(state.results.errors);
    SaveNetworkAs(path);
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_TRUE(DropOnto(window.get(), path));
    EXPECT_EQ(Label("LabelCelkem"), QStringLiteral("?"));
    const QString hint = Find<QLabel>("LabelCelkem")->toolTip();
    EXPECT_EQ(hint, GeneralisationControls::RecordText(state.loadedRecord));
    EXPECT_TRUE(hint.contains(QStringLiteral("20"))) << hint.toStdString();
    EXPECT_TRUE(hint.contains(QString::fromStdString(record.errorUnseen))) << hint.toStdString();
    // Once trained again the count is known and the hint goes.
    Click("ButtonNaucit");
    ASSERT_TRUE(Probe().WaitForRunEnd(60000));
    EXPECT_TRUE(Find<QLabel>("LabelCelkem")->toolTip().isEmpty());
}

} // namespace

namespace {

// With a validation part and a forecast asked for, the next evaluation draws the forecast past
// the table's end as its own series and keeps its predictions, which the chart's menu saves
// through the gate.
TEST_F(GeneralisationWindowTest, TheForecastIsItsOwnSeriesAndThePredictionsSaveFromTheMenu) {
    Probe().Workbench().SetValidationPercent(50);
    Probe().Workbench().SetForecastSteps(20);
    Train("30");
    const PredictionErrors& e = state.results.errors.closedLoop;
    ASSERT_TRUE(e.validation.has && e.test.has);

    // The forecast as its own series, the X axis widened to hold it: 12.6 + 20 * 0.1.
    WorkbenchChart& chart = Find<WorkbenchChartView>("Chart")->Builder();
    ASSERT_EQ(state.predictions.forecast.x.size(), 20u);
    EXPECT_TRUE(chart.Series(SeriesForecast)->isVisible());
    EXPECT_EQ(chart.Series(SeriesForecast)->count(), 20);
    EXPECT_GE(chart.AxisX()->max(), 14.6 - 1e-9);
    // Off again: the series leaves the chart at the next evaluation.
    Probe().Workbench().SetForecastSteps(0);
    Click("ButtonVypocet");
    EXPECT_FALSE(chart.Series(SeriesForecast)->isVisible());

    // "Uložit předpovědi (CSV)..." writes the evaluation's predictions.
    const QString target = dir.filePath(QStringLiteral("predictions"));
    OnNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        ChooseInDialog(dialog, target);
    });
    QTimer::singleShot(50, [] {
        QWidget* menu = QApplication::activePopupWidget();
        ASSERT_NE(menu, nullptr);
        for (int i = 0; i < 5; ++i) QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    emit Find<QChartView>("Chart")->customContextMenuRequested(QPoint(100, 100));
    QFile csv(target + ".csv");
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray content = csv.readAll();
    EXPECT_TRUE(content.startsWith(PredictionsCsvHeader));
    EXPECT_EQ(content.count('\n'), 1 + 127);
    EXPECT_TRUE(content.contains(",validation,"));
    EXPECT_TRUE(content.contains(",test,"));
}

} // namespace

namespace {

// The settings panel's selection boxes as a user sets them: each reaches the workbench, the
// next evaluation follows them (three parts on the split line, the forecast drawn, the
// selection error the chosen prediction's), and a run greys them out until it ends.
TEST_F(GeneralisationWindowTest, TheSelectionBoxesSteerTheNextEvaluationAndWaitOutARun) {
    auto* validation = Find<QSpinBox>("SpinValidation");
    auto* forecast = Find<QSpinBox>("SpinForecast");
    auto* selectBy = Find<QComboBox>("ComboSelectBy");
    EXPECT_EQ(validation->specialValueText(), U("vyp."));
    validation->setValue(50);
    forecast->setValue(20);
    EXPECT_EQ(Probe().Workbench().ValidationPercent(), 50);
    EXPECT_EQ(Probe().Workbench().ForecastSteps(), 20);
    const struct {
        int index;
        SelectBy by;
    } choices[] = {{2, SelectBy::ClosedLoop}, {1, SelectBy::Horizon}, {0, SelectBy::OneStep}};
    for (const auto& c : choices) {
        selectBy->setCurrentIndex(c.index);
        EXPECT_EQ(Probe().Workbench().SelectsBy(), c.by) << c.index;
    }

    Train("30");
    const EvaluationErrors& errors = state.results.errors;
    ASSERT_TRUE(errors.closedLoop.validation.has && errors.closedLoop.test.has);
    EXPECT_TRUE(Label("LabelSplit").contains(U("validační"))) << Label("LabelSplit").toStdString();
    EXPECT_TRUE(Label("LabelSplit").contains(U("testovací")));
    EXPECT_EQ(errors.selection, errors.oneStep.validation.error);
    WorkbenchChart& chart = Find<WorkbenchChartView>("Chart")->Builder();
    EXPECT_EQ(chart.Series(SeriesForecast)->count(), 20);
    selectBy->setCurrentIndex(2);
    Click("ButtonVypocet");
    EXPECT_EQ(state.results.errors.selection, state.results.errors.closedLoop.validation.error);

    // A long run: until its end reaches the window (which this test's thread lets happen only
    // when it waits below) the boxes are greyed; patience stays, to end automatic training.
    Set("EditPocet", "100000000");
    Click("ButtonNaucit");
    ASSERT_TRUE(Probe().Running());
    for (QWidget* box : {static_cast<QWidget*>(validation), static_cast<QWidget*>(forecast),
                         static_cast<QWidget*>(selectBy)})
        EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
    EXPECT_TRUE(Find<QSpinBox>("SpinPatience")->isEnabled());
    Stop();
    ASSERT_TRUE(Probe().WaitForRunEnd(60000));
    EXPECT_TRUE(validation->isEnabled() && forecast->isEnabled() && selectBy->isEnabled());
    EXPECT_EQ(Probe().Workbench().ValidationPercent(), 50);
}

} // namespace
