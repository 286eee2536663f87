// The window's boxes of the training rule ("Rychlost učení", "Moment", "Útlum vah") as a user
// meets them: what is typed reaches the run (the same network as zarnlab-cli's with the same
// options), a text that is no number of its range refuses the run with a message, the boxes
// are greyed while a run is on, and a load shows the file's values.
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <gtest/gtest.h>

#include "tests/ui/paced_run.h"
#include "tests/ui/test_support.h"
#include "tests/ui/window_fixture.h"
#include "text/random.h"

namespace {

constexpr uint64_t Seed = 777;

class TrainingSettingsWindowTest : public ShownWindowTest {
protected:
    TrainingPace Pace() override { return pacer.Pace(); }
    PacedRun pacer; // free unless a test holds it

    QLineEdit* Box(const char* name) { return Find<QLineEdit>(name); }
    // The network's own section of a saved file (the weights), without the record.
    static std::string Weights(const std::string& file) {
        return file.substr(0, file.find("[TRAINING RECORD]"));
    }
    // zarnlab-cli's network file for the window's start-up settings and `arguments`.
    std::string Cli(QStringList arguments, const char* name) {
        const QString file = dir.filePath(QLatin1String(name));
        arguments << QStringLiteral("--save") << file;
        QProcess cli;
        cli.start(QStringLiteral(ZARN_BIN_DIR "/zarnlab-cli"), arguments);
        EXPECT_TRUE(cli.waitForFinished(120000));
        EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
        return ReadAll(file);
    }
};

// Typed values, a decimal comma among them, train the network zarnlab-cli trains with the same
// options, and the saved file keeps them.
TEST_F(TrainingSettingsWindowTest, TypedValuesReachTheRun) {
    EXPECT_EQ(Box("EditLearningRate")->text(), QStringLiteral("0.1"));
    EXPECT_EQ(Box("EditMomentum")->text(), QStringLiteral("0.5"));
    EXPECT_EQ(Box("EditWeightDecay")->text(), QStringLiteral("0"));
    // The network zarnlab-cli --seed builds at start-up, trained on from there (a fresh start
    // would draw on the worker's own generator).
    SetRandomSeed(Seed);
    state.seed = Seed;
    Click("ButtonBuild");
    Find<QCheckBox>("CheckBoxStart")->setChecked(false);
    Set("EditLearningRate", "0,3");
    Set("EditMomentum", "0.8");
    Set("EditWeightDecay", "1e-3");
    Set("EditPocet", "40");
    Click("ButtonNaucit");
    ASSERT_TRUE(Probe().WaitForRunEnd(120000));
    const TrainingSettings& used = Probe().Workbench().Training();
    EXPECT_EQ(used.learningRate, 0.3);
    EXPECT_EQ(used.momentum, 0.8);
    EXPECT_EQ(used.weightDecay, 0.001);
    const QString saved = dir.filePath(QStringLiteral("window.ini"));
    SaveNetworkAs(saved);
    ASSERT_TRUE(WaitUntil([&] { return !ReadAll(saved).empty(); }));
    const std::string window = ReadAll(saved);
    EXPECT_NE(window.find("LearningRate=0.3\r\nMomentum=0.8\r\nWeightDecay=0.001\r\n"),
              std::string::npos);
    const std::string cli = Cli({QStringLiteral("--seed"), QString::number(Seed),
                                 QStringLiteral("--continue"),
                                 QStringLiteral("--cycles"), QStringLiteral("40"),
                                 QStringLiteral("--learning-rate"), QStringLiteral("0.3"),
                                 QStringLiteral("--momentum"), QStringLiteral("0.8"),
                                 QStringLiteral("--weight-decay"), QStringLiteral("0.001")},
                                "cli.ini");
    ASSERT_FALSE(cli.empty());
    EXPECT_EQ(Weights(window), Weights(cli));
}

// A box that holds no number of its range refuses the run: a message names the box, no step
// is made, the workbench keeps its settings; "Auto učení" is unticked after one message.
TEST_F(TrainingSettingsWindowTest, ABadValueRefusesTheRunWithAMessage) {
    const struct {
        const char* box;
        const char* text;
        const char* caption;
    } cases[] = {{"EditLearningRate", "0", "Rychlost učení"},
                 {"EditMomentum", "1", "Moment"},
                 {"EditWeightDecay", "-0.1", "Útlum vah"},
                 {"EditLearningRate", "abc", "Rychlost učení"}};
    Set("EditPocet", "5");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Set("EditLearningRate", "0.2");
        Set("EditMomentum", "0.5");
        Set("EditWeightDecay", "0");
        Set(c.box, c.text);
        const double steps = state.network.trainingSteps;
        QString said;
        OnNextModal([&](QWidget* modal) {
            EXPECT_EQ(modal->objectName(), QStringLiteral("TrainingSettingRefused"));
            if (auto* box = qobject_cast<QMessageBox*>(modal)) said = box->text();
            modal->close();
        });
        Click("ButtonNaucit");
        ASSERT_TRUE(WaitUntil([&] { return !said.isEmpty(); }));
        EXPECT_TRUE(said.contains(U(c.caption))) << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.text))) << said.toStdString();
        EXPECT_FALSE(Probe().Running());
        EXPECT_EQ(state.network.trainingSteps, steps);
        EXPECT_EQ(Probe().Workbench().Training(), TrainingSettings{});
        EXPECT_TRUE(Probe().GateOpen());
    }
    // Automatic training: the first tick says it once and unticks the box.
    int shown = 0;
    OnNextModal([&](QWidget* modal) {
        ++shown;
        modal->close();
    });
    Find<QCheckBox>("CheckBoxAuto")->setChecked(true);
    Tick();
    ASSERT_TRUE(WaitUntil([&] { return shown == 1; }));
    EXPECT_FALSE(Find<QCheckBox>("CheckBoxAuto")->isChecked());
    Tick();
    HandlePendingEvents();
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(Probe().Running());
    EXPECT_EQ(Find<QPushButton>("ButtonNaucit")->text(), U("Naučit"));
}

// Greyed while a run is on, held at a hand-over so that it cannot end first; usable again at
// its end.
TEST_F(TrainingSettingsWindowTest, TheBoxesAreGreyedDuringARun) {
    pacer.Hold();
    Set("EditPocet", "100000");
    Click("ButtonNaucit");
    ASSERT_TRUE(Probe().Running());
    ASSERT_TRUE(pacer.WaitForHandOver());
    for (const char* name : {"EditLearningRate", "EditMomentum", "EditWeightDecay"})
        EXPECT_FALSE(Box(name)->isEnabled()) << name;
    Stop();
    pacer.Free();
    ASSERT_TRUE(Probe().WaitForRunEnd(60000));
    for (const char* name : {"EditLearningRate", "EditMomentum", "EditWeightDecay"})
        EXPECT_TRUE(Box(name)->isEnabled()) << name;
}

// A load shows the file's values (a file without them: the defaults), and the next run trains
// with them; a text typed and not yet used stays through other commands.
TEST_F(TrainingSettingsWindowTest, ALoadShowsTheFilesValues) {
    // Two files saved by the window: one trained with settings of its own, one with the
    // defaults.
    auto trainAndSave = [&](const char* rate, const char* decay, const char* name) {
        Set("EditLearningRate", rate);
        Set("EditWeightDecay", decay);
        Set("EditPocet", "5");
        Click("ButtonNaucit");
        ASSERT_TRUE(Probe().WaitForRunEnd(60000));
        const QString path = dir.filePath(QLatin1String(name));
        SaveNetworkAs(path);
        ASSERT_TRUE(WaitUntil([&] { return !ReadAll(path).empty(); }));
    };
    trainAndSave("0.25", "0.0001", "with.ini");
    trainAndSave("0.1", "0", "without.ini");
    EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("without.ini"))).find("LearningRate"),
              std::string::npos);
    Set("EditMomentum", "0.9"); // typed, never used
    Click("ButtonVypocet");
    HandlePendingEvents();
    EXPECT_EQ(Box("EditMomentum")->text(), QStringLiteral("0.9"));
    LoadNetwork(dir.filePath(QStringLiteral("with.ini")));
    ASSERT_TRUE(WaitUntil([&] { return Box("EditLearningRate")->text() == QStringLiteral("0.25"); }));
    EXPECT_EQ(Box("EditMomentum")->text(), QStringLiteral("0.5"));
    EXPECT_EQ(Box("EditWeightDecay")->text(), QStringLiteral("0.0001"));
    LoadNetwork(dir.filePath(QStringLiteral("without.ini")));
    ASSERT_TRUE(WaitUntil([&] { return Box("EditLearningRate")->text() == QStringLiteral("0.1"); }));
    EXPECT_EQ(Box("EditWeightDecay")->text(), QStringLiteral("0"));
}

} // namespace
