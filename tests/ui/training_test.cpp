// Training on the worker thread, driven as a user drives it: the window stays responsive,
// "Zastavit" and Esc stop a run, the controls that would touch the network are greyed out,
// clicks during a run are not replayed, closing stops the run, and the results are the bits
// of a run on the core.
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/ui/paced_run.h"
#include "tests/ui/test_support.h"
#include "tests/ui/window_fixture.h"
#include "ui/base_window.h"
#include "workbench/form/headless_form.h"
#include "workbench/workbench.h"
#include "tests/support/connect_headless.h"

namespace {

class TrainingTest : public ShownWindowTest {
protected:
    TrainingPace Pace() override { return pacer.Pace(); }
    void TearDown() override {
        pacer.Free();
        ShownWindowTest::TearDown();
    }
    bool Auto() const { return Find<QCheckBox>("CheckBoxAuto")->isChecked(); }

    // A network whose cycles take a while: 32-128-128-1 over 2000 rows, trained long.
    void LongRun(const char* cycles = "100000") {
        Set("EditNet", "32-128-128-1");
        Click("ButtonBuild");
        Set("EditDo", "200");
        Click("ButtonData");
        Set("EditPocet", cycles);
    }
    // Starts the run and waits until the worker has handed over some progress (the first
    // hand-over, whenever it comes), then lets it go on freely.
    void StartAndWaitForProgress() {
        pacer.Hold();
        Click("ButtonNaucit");
        ASSERT_TRUE(Probe().Running());
        ASSERT_TRUE(pacer.WaitForHandOver());
        pacer.Free();
    }

    PacedRun pacer;
};

TEST_F(TrainingTest, ARunGreysOutWhatWouldTouchTheNetworkAndStopRestoresIt) {
    LongRun();
    StartAndWaitForProgress();
    const char* const greyed[] = {"ButtonBuild", "ButtonData",  "ButtonSoubor", "ButtonVypocet",
                                  "BitBtnLoad",  "BitBtnSave",  "TrackBarProc", "EditNet",
                                  "EditFce",     "EditOd",      "EditDo",       "EditPo",
                                  "EditPocet",   "CheckBoxStart"};
    for (const char* name : greyed) EXPECT_FALSE(Find<QWidget>(name)->isEnabled()) << name;
    auto* naucit = Find<QPushButton>("ButtonNaucit");
    EXPECT_TRUE(naucit->isEnabled());
    EXPECT_EQ(naucit->text(), U("Zastavit"));
    EXPECT_TRUE(Find<QWidget>("CheckBoxAuto")->isEnabled());
    EXPECT_TRUE(Find<QWidget>("StringGridData")->isEnabled());

    // The window goes on handling events meanwhile: a timer of its thread fires.
    bool fired = false;
    QTimer::singleShot(0, window.get(), [&] { fired = true; });
    EXPECT_TRUE(WaitUntil([&] { return fired; }, 5000));
    EXPECT_TRUE(Probe().Running());

    Click("ButtonNaucit"); // "Zastavit"
    ASSERT_TRUE(Probe().WaitForRunEnd(20000));
    for (const char* name : greyed) EXPECT_TRUE(Find<QWidget>(name)->isEnabled()) << name;
    EXPECT_EQ(naucit->text(), U("Naučit"));
}

TEST_F(TrainingTest, AStoppedRunKeepsItsStepsAndEndsAsARunDoes) {
    LongRun();
    Find<QCheckBox>("CheckBoxAuto")->setChecked(true);
    Click("CheckBoxSaveErr");
    pacer.Hold();
    Tick(); // automatic training's first run
    ASSERT_TRUE(Probe().Running());
    ASSERT_TRUE(pacer.WaitForHandOver());
    pacer.Free();
    QTest::keyClick(window.get(), Qt::Key_Escape);
    ASSERT_TRUE(Probe().WaitForRunEnd(20000));

    // The steps made, exactly: the count shows the network's own, fewer than the run asked.
    const int64_t steps = state.network.trainingSteps;
    EXPECT_GT(steps, 0);
    EXPECT_EQ(Label("LabelCelkem").toLongLong(), steps);
    EXPECT_LT(steps, int64_t(100000) * 1000);
    EXPECT_FALSE(Auto()); // stopping ends automatic training
    EXPECT_FALSE(Find<QCheckBox>("CheckBoxStart")->isChecked());
    // The evaluation and the automatic save followed.
    EXPECT_TRUE(state.results.errors.Has());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Autosave.ini"))));
    ASSERT_FALSE(state.history.Runs().empty());
    EXPECT_TRUE(state.history.Runs().back().outcome.stopped);
    // No run follows: the timer finds the box unticked.
    Tick();
    Tick();
    EXPECT_FALSE(Probe().Running());
    EXPECT_EQ(state.network.trainingSteps, steps);
}

TEST_F(TrainingTest, ClicksDuringARunAreNotReplayedAfterIt) {
    LongRun();
    StartAndWaitForProgress();
    // A rebuild and new data would reset the count and the table if they ran afterwards.
    Click("ButtonBuild");
    Click("ButtonData");
    Click("ButtonVypocet");
    QTest::keyClick(Find<QLineEdit>("EditFce"), Qt::Key_Return);
    Stop();
    ASSERT_TRUE(Probe().WaitForRunEnd(20000));
    const QString count = Label("LabelCelkem");
    // Whatever the clicks might have left waiting has its turn now: the events and calls
    // queued meanwhile, and the timer's next tick.
    HandlePendingEvents();
    Tick();
    HandlePendingEvents();
    EXPECT_FALSE(Probe().Running());
    EXPECT_NE(count, QLatin1String("0"));
    EXPECT_EQ(Label("LabelCelkem"), count);
    EXPECT_EQ(state.network.trainingSteps, count.toLongLong());
}

TEST_F(TrainingTest, UntickingAutoTrainingLetsTheRunFinishAndStartsNoOther) {
    Set("EditNet", "32-128-128-1");
    Click("ButtonBuild");
    Set("EditDo", "10");
    Click("ButtonData");
    Set("EditPocet", "300");
    // The run is held at its first hand-over while the box is unticked: it is surely the
    // first and the only one, however fast the machine trains.
    pacer.Hold();
    Click("CheckBoxAuto");
    Tick();
    ASSERT_TRUE(pacer.WaitForHandOver());
    ASSERT_TRUE(Probe().Running());
    Click("CheckBoxAuto");
    pacer.Free();
    ASSERT_TRUE(Probe().WaitForRunEnd(60000));
    const int64_t steps = state.network.trainingSteps;
    // The whole run: 300 cycles of its patterns.
    EXPECT_GT(steps, 0);
    EXPECT_EQ(steps % 300, 0);
    ASSERT_EQ(state.history.Runs().size(), 1u);
    EXPECT_FALSE(state.history.Runs().back().outcome.stopped);
    EXPECT_EQ(state.history.CycleCount(), 300);
    Tick();
    EXPECT_FALSE(Probe().Running());
    EXPECT_EQ(state.network.trainingSteps, steps);
}

TEST_F(TrainingTest, TheProgressBarMovesInsideALongCycle) {
    // One cycle of 32-128-128-1 over 20000 rows: the run reports many times inside it. The
    // worker waits after each hand-over until the window has shown it.
    Set("EditNet", "32-128-128-1");
    Click("ButtonBuild");
    Set("EditDo", "2000");
    Click("ButtonData");
    Set("EditPocet", "1");
    auto* bar = Find<QProgressBar>("ProgressBar");
    pacer.Hold();
    Click("ButtonNaucit");
    int moves = 0, last = bar->value();
    while (moves < 3) {
        ASSERT_TRUE(pacer.WaitForHandOver());
        ASSERT_TRUE(Probe().Running());
        if (bar->value() != last) {
            EXPECT_GT(bar->value(), last);
            EXPECT_LT(bar->value(), bar->maximum()); // inside the one cycle
            last = bar->value();
            ++moves;
        }
        pacer.Release();
    }
    Stop();
    pacer.Free();
    ASSERT_TRUE(Probe().WaitForRunEnd(20000));
    // At the end the bar shows whole cycles again.
    EXPECT_EQ(bar->maximum(), 1);
}

// The bar shows a run's end the same way whether it ran all its cycles or was stopped: full.
TEST_F(TrainingTest, ARunEndsWithAFullBarWhetherItFinishedOrWasStopped) {
    const struct {
        const char* cycles;
        bool stop;
    } cases[] = {{"30", false}, {"100000", true}};
    auto* bar = Find<QProgressBar>("ProgressBar");
    auto* button = Find<QPushButton>("ButtonNaucit");
    // The start-up's small network: the worker waits at its first hand-over, and the stop is
    // asked for before it goes on, so neither case depends on how fast it trains.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cycles);
        Set("EditPocet", c.cycles);
        pacer.Hold();
        Click("ButtonNaucit");
        ASSERT_TRUE(pacer.WaitForHandOver());
        EXPECT_LT(bar->value(), bar->maximum());
        if (c.stop) QTest::keyClick(window.get(), Qt::Key_Escape);
        pacer.Free();
        // The end is shown when the button offers training again.
        ASSERT_TRUE(WaitUntil([&] { return button->text() == U("Naučit"); }, 60000));
        EXPECT_EQ(state.history.Runs().back().outcome.stopped, c.stop);
        EXPECT_EQ(bar->maximum(), QString::fromUtf8(c.cycles).toInt());
        EXPECT_EQ(bar->value(), bar->maximum());
    }
}

TEST_F(TrainingTest, ClosingTheWindowStopsTheRun) {
    LongRun();
    Click("CheckBoxSaveErr");
    StartAndWaitForProgress();
    window->close();
    EXPECT_FALSE(Probe().Running());
    window.reset();
    // Nothing half-written is left: no temporary file beside the program.
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : left) EXPECT_EQ(name, QLatin1String("Autosave.ini"));
}

TEST_F(TrainingTest, TheWindowsRunGivesTheBitsOfTheCoresRun) {
    // A network saved once, then trained 30 cycles on from the same file by the window and by
    // the core.
    const QString start = dir.filePath(QStringLiteral("start.ini"));
    const QString byWindow = dir.filePath(QStringLiteral("window.ini"));
    const QString byCore = dir.filePath(QStringLiteral("core.ini"));
    Set("EditPocet", "5");
    Click("ButtonNaucit");
    ASSERT_TRUE(Probe().WaitForRunEnd(20000));
    SaveNetworkAs(start);
    ASSERT_TRUE(QFile::exists(start));

    LoadNetwork(start);
    Set("EditPocet", "30");
    Click("ButtonNaucit");
    ASSERT_TRUE(Probe().WaitForRunEnd(20000));
    SaveNetworkAs(byWindow);

    ProgramState coreState;
    HeadlessForm form;
    TFormBase core(form, coreState);
    ConnectHeadless(form, core);
    form.exeName = (dir.path() + "/core/zarnlab").toStdString();
    ASSERT_TRUE(RunCommand(form, [&] { core.FormCreate(&form); }));
    form.openDialog.answers.push_back(start.toStdString());
    ASSERT_TRUE(RunCommand(form, [&] { core.BitBtnLoadClick(&form); }));
    form.editPocet.text = "30";
    ASSERT_TRUE(RunCommand(form, [&] { core.ButtonNaucitClick(&form); }));
    form.saveDialog.answers.push_back(byCore.toStdString());
    ASSERT_TRUE(RunCommand(form, [&] { core.BitBtnSaveClick(&form); }));

    const std::string windowFile = ReadAll(byWindow), coreFile = ReadAll(byCore);
    ASSERT_FALSE(windowFile.empty());
    EXPECT_EQ(windowFile, coreFile);
    EXPECT_EQ(state.network.trainingSteps, coreState.network.trainingSteps);
}

} // namespace
