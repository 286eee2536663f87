// The window's seed ensembles as a user meets them: the box "Ensemble", a run of all the
// members side by side whose mean and spread the table and the chart show (the same numbers
// as zarnlab-cli's ensemble of the same settings), one Stop for all of them, a gate closed for
// the whole run, the save and load of the members with their index, and a box left at 1 that
// changes nothing.
#include <QCheckBox>
#include <QFile>
#include <QProcess>
#include <QSpinBox>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <gtest/gtest.h>

#include "tests/ui/paced_run.h"
#include "tests/ui/test_support.h"
#include "tests/ui/window_fixture.h"
#include "workbench/evaluation/predictions.h"

namespace {

constexpr uint64_t Seed = 4242;

class EnsembleWindowTest : public ShownWindowTest {
protected:
    TrainingPace Pace() override { return pacer.Pace(); }
    PacedRun pacer; // free unless a test holds it

    void SetMembers(int members) { Find<QSpinBox>("SpinEnsemble")->setValue(members); }
    // One "Naučit" of `cycles` cycles, to its end.
    void Train(const char* cycles) {
        Set("EditPocet", cycles);
        Click("ButtonNaucit");
        ASSERT_TRUE(Probe().WaitForRunEnd(120000));
    }
    // zarnlab-cli's output file `name` for `arguments` (the window's start-up settings).
    std::string Cli(QStringList arguments, const char* name) {
        const QString file = dir.filePath(QLatin1String(name));
        arguments << QStringLiteral("--predictions") << file;
        QProcess cli;
        cli.start(QStringLiteral(ZARN_BIN_DIR "/zarnlab-cli"), arguments);
        EXPECT_TRUE(cli.waitForFinished(120000));
        EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
        return ReadAll(file);
    }
    std::string WindowPredictions() { return PredictionsCsv(state.predictions); }
};

// Three members trained side by side in the window are zarnlab-cli's ensemble of three for the
// same seed, bit for bit: the mean's predictions, their spread and the errors.
TEST_F(EnsembleWindowTest, ARunOfThreeShowsTheCommandLinesEnsembleMeanAndItsBand) {
    state.seed = Seed;
    SetMembers(3);
    Train("200");
    EXPECT_EQ(Probe().Workbench().EnsembleMembersNow(), 3);
    EXPECT_EQ(state.results.ensembleMembers, 3);
    const std::string cli = Cli({QStringLiteral("--ensemble"), QStringLiteral("3"),
                                 QStringLiteral("--seed"), QString::number(Seed),
                                 QStringLiteral("--cycles"), QStringLiteral("200")},
                                "cli.csv");
    ASSERT_FALSE(cli.empty());
    EXPECT_EQ(WindowPredictions(), cli);
    EXPECT_NE(cli.find("closed_loop_max"), std::string::npos);

    // The band: every predicted row's least to largest member prediction, around the mean's
    // "Y out", in the chart and its legend.
    WorkbenchChart& chart = Probe().Chart();
    const std::vector<ChartBandPoint>& band = chart.SpreadBand();
    const RowPredictions& p = state.predictions;
    ASSERT_EQ(int64_t(band.size()), int64_t(p.x.size()) - p.firstRow);
    bool wide = false;
    for (const ChartBandPoint& point : band) {
        ASSERT_LE(point.lower, point.upper);
        wide = wide || point.upper > point.lower;
    }
    EXPECT_TRUE(wide) << "three seeds disagree somewhere";
    for (size_t t = size_t(p.firstRow); t < p.x.size(); ++t) {
        EXPECT_LE(p.closedLoopSpread[t].min, p.closedLoop[t]);
        EXPECT_GE(p.closedLoopSpread[t].max, p.closedLoop[t]);
    }
    ASSERT_TRUE(chart.SpreadBandArea()->isVisible());
    const QList<QLegendMarker*> markers = chart.Chart()->legend()->markers(chart.SpreadBandArea());
    ASSERT_EQ(markers.size(), 1);
    EXPECT_EQ(markers[0]->label(), U("Rozptyl ensemblu (min až max)"));
    // The split line's tooltip gives the members' spread beside the mean's errors.
    EXPECT_TRUE(Find<QLabel>("LabelSplit")->toolTip().contains(U("3 sítí")));
}

// Stop ends every member's thread, held at a hand-over so that none can end first by itself;
// while the run is on, the gate lets no command in and the box is greyed.
TEST_F(EnsembleWindowTest, StopEndsEveryMemberAndTheGateStaysShutMeanwhile) {
    SetMembers(3);
    pacer.Hold();
    Set("EditPocet", "100000");
    Click("ButtonNaucit");
    ASSERT_TRUE(Probe().Running());
    ASSERT_TRUE(pacer.WaitForHandOver());
    EXPECT_FALSE(Probe().GateOpen());
    auto* box = Find<QSpinBox>("SpinEnsemble");
    EXPECT_FALSE(box->isEnabled());
    EXPECT_FALSE(Find<QWidget>("ButtonVypocet")->isEnabled());
    box->setValue(1); // as a command would: refused, the run keeps its members
    EXPECT_EQ(Probe().Workbench().EnsembleSize(), 3);
    EXPECT_EQ(box->value(), 3);
    Stop();
    pacer.Free();
    ASSERT_TRUE(Probe().WaitForRunEnd(60000));
    const TFormBase& workbench = Probe().Workbench();
    ASSERT_EQ(workbench.EnsembleMembersNow(), 3);
    const int64_t full = int64_t(100000) * 100; // far more steps than a stopped run makes
    for (int m = 0; m < 3; ++m) EXPECT_LT(workbench.EnsembleNetwork(m).trainingSteps, full) << m;
    EXPECT_TRUE(Probe().GateOpen());
    EXPECT_TRUE(box->isEnabled());
    EXPECT_EQ(Find<QPushButton>("ButtonNaucit")->text(), U("Naučit"));
}

// Save writes every member and the index as zarnlab-cli does; Load of the index brings the
// ensemble back, as zarnlab-cli --load of it evaluates it.
TEST_F(EnsembleWindowTest, SaveWritesTheMembersAndTheirIndexWhichLoadsTheEnsembleBack) {
    state.seed = Seed;
    SetMembers(3);
    Train("50");
    const QString index = dir.filePath(QStringLiteral("run.ini"));
    SaveNetworkAs(index);
    for (const char* member : {"run-1.ini", "run-2.ini", "run-3.ini"})
        EXPECT_TRUE(QFile::exists(dir.filePath(QLatin1String(member)))) << member;
    EXPECT_NE(ReadAll(index).find("Members=3"), std::string::npos);
    EXPECT_NE(ReadAll(dir.filePath(QStringLiteral("run-2.ini"))).find(std::to_string(Seed + (uint64_t(1) << 32))),
              std::string::npos)
        << "member 2's record keeps its own seed";
    SetMembers(1);
    EXPECT_EQ(Probe().Workbench().EnsembleMembersNow(), 1);
    LoadNetwork(index);
    ASSERT_TRUE(WaitUntil([&] { return Probe().Workbench().EnsembleMembersNow() == 3; }));
    EXPECT_EQ(Find<QSpinBox>("SpinEnsemble")->value(), 3);
    EXPECT_EQ(WindowPredictions(), Cli({QStringLiteral("--load"), index, QStringLiteral("--runs"), QStringLiteral("0")}, "loaded.csv"));
}

// Automatic training runs the whole ensemble at every run, and saves nothing by itself: "Auto
// save" rests, greyed, while the box is above 1, ticked or not.
TEST_F(EnsembleWindowTest, AutomaticTrainingRunsTheWholeEnsembleAndSavesNothing) {
    Find<QCheckBox>("CheckBoxSaveErr")->setChecked(true);
    SetMembers(2);
    EXPECT_FALSE(Find<QWidget>("CheckBoxSaveErr")->isEnabled());
    EXPECT_FALSE(Find<QWidget>("SpinPatience")->isEnabled());
    Set("EditPocet", "30");
    Find<QCheckBox>("CheckBoxAuto")->setChecked(true);
    pacer.Hold();
    Tick(); // automatic training's first run
    ASSERT_TRUE(Probe().Running());
    ASSERT_TRUE(pacer.WaitForHandOver());
    pacer.Free();
    // The window's timer goes on starting runs; two ended runs are enough.
    ASSERT_TRUE(WaitUntil([&] { return state.history.Runs().size() >= 2; }, 60000));
    // Unticked, the run on ends whole and none follows.
    Find<QCheckBox>("CheckBoxAuto")->setChecked(false);
    ASSERT_TRUE(Probe().WaitForRunEnd(60000));
    EXPECT_EQ(Probe().Workbench().EnsembleMembersNow(), 2);
    EXPECT_EQ(state.results.ensembleMembers, 2);
    EXPECT_EQ(Probe().Workbench().EnsembleNetwork(1).trainingSteps,
              state.network.trainingSteps) << "both members trained every run";
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Autosave.ini"))));
}

// An index whose member has another shape loads its first member alone, and says why.
TEST_F(EnsembleWindowTest, AnIndexOfMembersOfTwoShapesLoadsTheFirstAlone) {
    SetMembers(2);
    Train("5");
    SaveNetworkAs(dir.filePath(QStringLiteral("two.ini")));
    Set("EditNet", "4-3-1");
    Click("ButtonBuild");
    SaveNetworkAs(dir.filePath(QStringLiteral("other.ini")));
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("two-2.ini"))));
    ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("other.ini")), dir.filePath(QStringLiteral("two-2.ini"))));
    QString shown;
    const QString index = dir.filePath(QStringLiteral("two.ini"));
    OnNextModal([&](QWidget* dialog) {
        // After the file's choice, the message of the member that cannot join.
        TakeNextMessageBox(shown);
        ChooseInDialog(dialog, index);
    });
    Click("BitBtnLoad");
    ASSERT_TRUE(WaitUntil([&] { return !shown.isEmpty(); }));
    EXPECT_TRUE(shown.contains(QStringLiteral("4-3-1"))) << shown.toStdString();
    EXPECT_EQ(Probe().Workbench().EnsembleMembersNow(), 1);
    EXPECT_EQ(state.network.shape, "4-7-1");
    EXPECT_TRUE(Probe().Chart().SpreadBand().empty());
}

// Left at 1 the box changes nothing: no band, one network; back at 1 after an ensemble, the
// members go and the evaluation is the network's own again.
TEST_F(EnsembleWindowTest, OneMemberIsTheSingleNetworkAndBackAtOneTheBandGoes) {
    auto* box = Find<QSpinBox>("SpinEnsemble");
    EXPECT_EQ(box->value(), 1);
    EXPECT_FALSE(box->toolTip().isEmpty());
    EXPECT_FALSE(box->accessibleName().isEmpty());
    Train("20");
    EXPECT_EQ(Probe().Workbench().EnsembleMembersNow(), 1);
    EXPECT_TRUE(Probe().Chart().SpreadBand().empty());
    EXPECT_FALSE(Probe().Chart().SpreadBandArea()->isVisible());
    EXPECT_TRUE(state.predictions.closedLoopSpread.empty());
    EXPECT_TRUE(Find<QWidget>("CheckBoxSaveErr")->isEnabled());

    SetMembers(2);
    EXPECT_FALSE(Find<QWidget>("CheckBoxSaveErr")->isEnabled()) << "Auto save rests";
    Train("20");
    EXPECT_FALSE(Probe().Chart().SpreadBand().empty());
    SetMembers(1);
    EXPECT_EQ(Probe().Workbench().EnsembleMembersNow(), 1);
    EXPECT_TRUE(Probe().Chart().SpreadBand().empty());
    EXPECT_FALSE(Probe().Chart().SpreadBandArea()->isVisible());
    EXPECT_EQ(state.results.ensembleMembers, 0);
    EXPECT_TRUE(state.predictions.closedLoopSpread.empty());
    EXPECT_TRUE(Find<QWidget>("CheckBoxSaveErr")->isEnabled());
}

} // namespace
