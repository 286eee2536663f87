// The window's gate, driven as a user drives it: while a command waits in a modal dialog or a
// message box, a tick of the timer starts no run ("Auto učení" ticked); a drop during a run
// does nothing; a click on "Zastavit" while a run's end is being shown starts nothing; with
// "Auto učení" ticked the button reads "Zastavit", and it and Esc end automatic training
// between two runs. These tests start runs on the worker and run under ThreadSanitizer too.
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include "tests/ui/paced_run.h"
#include "tests/ui/test_support.h"
#include "tests/ui/window_fixture.h"
#include "ui/window_settings.h"

namespace {

class CommandGateTest : public ShownWindowTest {
protected:
    void SetUp() override {
        ShownWindowTest::SetUp();
        // The timer ticks when the test says so (Tick), never in between.
        Find<QTimer>("Timer")->stop();
    }
    TrainingPace Pace() override {
        TrainingPace pace = pacer.Pace();
        pace.afterEnd = [this] {
            if (afterEnd) afterEnd();
        };
        return pace;
    }
    void TearDown() override {
        pacer.Free();
        ShownWindowTest::TearDown();
    }

    bool Auto() const { return Find<QCheckBox>("CheckBoxAuto")->isChecked(); }
    void TickAuto() {
        Find<QCheckBox>("CheckBoxAuto")->setChecked(true);
        Set("EditPocet", "3");
    }
    // Inside the next modal dialog or box: the timer ticks a few times, and no run starts.
    void TicksStartNoRunIn(std::function<void(QWidget*)> answer) {
        OnNextModal([this, answer](QWidget* modal) {
            for (int tick = 0; tick < 3; ++tick) Tick();
            ranInside = ranInside || Probe().Running();
            answer(modal);
        });
    }
    static void PressOk(QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        box->button(QMessageBox::Ok)->click();
    }

    PacedRun pacer;
    std::function<void()> afterEnd; // on the worker's thread, after a run's end is announced
    bool ranInside = false;
};

TEST_F(CommandGateTest, NoRunStartsWhileTheLoadDialogIsOpen) {
    const QString file = dir.filePath(QStringLiteral("net.ini"));
    SaveNetworkAs(file);
    ASSERT_TRUE(QFile::exists(file));
    TickAuto();
    TicksStartNoRunIn([&](QWidget* modal) { ChooseInDialog(modal, file); });
    Click("BitBtnLoad");
    EXPECT_FALSE(ranInside);
    // The network of the file, untrained behind the dialog; the load unticked "Auto učení".
    EXPECT_EQ(state.network.trainingSteps, 0);
    EXPECT_EQ(Label("LabelCelkem"), QLatin1String("?"));
    EXPECT_FALSE(Auto());
    EXPECT_FALSE(Probe().Running());
}

TEST_F(CommandGateTest, NoRunStartsWhileTheSaveDialogIsOpen) {
    const QString file = dir.filePath(QStringLiteral("saved.ini"));
    TickAuto();
    TicksStartNoRunIn([&](QWidget* modal) { ChooseInDialog(modal, file); });
    Click("BitBtnSave");
    EXPECT_FALSE(ranInside);
    ASSERT_TRUE(QFile::exists(file));
    // What was saved is the network as it was when the command began: never trained.
    EXPECT_EQ(state.network.trainingSteps, 0);
    Find<QCheckBox>("CheckBoxAuto")->setChecked(false);
}

// The menus of the views beside the chart begin their commands through the gate too: while
// the load dialog waits, none of their entries opens a dialog of its own.
TEST_F(CommandGateTest, TheViewsMenusBeginNothingWhileADialogIsOpen) {
    QStringList opened; // dialogs that a refused command should not have opened
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&opened] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(top);
                dialog != nullptr && dialog->isVisible() &&
                dialog->objectName() != QLatin1String("OpenDialog")) {
                opened << dialog->objectName();
                dialog->reject();
            }
    });
    closer.start();
    const struct {
        const char* view;
        const char* entry;
    } entries[] = {{"Chart", "Uložit graf..."},
                   {"LearningChart", "Uložit graf..."},
                   {"LearningChart", "Uložit jako CSV..."},
                   {"HorizonChart", "Uložit graf..."},
                   {"HorizonChart", "Uložit jako CSV..."}};
    bool offered = true;
    OnNextModal([&](QWidget* modal) {
        for (const auto& e : entries) offered = ChooseFromContextMenu(Find<QWidget>(e.view), U(e.entry)) && offered;
        static_cast<QDialog*>(modal)->reject();
    });
    Click("BitBtnLoad");
    EXPECT_TRUE(offered);
    EXPECT_TRUE(opened.isEmpty()) << opened.join(QLatin1Char(' ')).toStdString();
    // Once no command is in progress, the same entry opens its dialog.
    ChooseFromContextMenu(Find<QWidget>("LearningChart"), U("Uložit jako CSV..."));
    HandlePendingEvents();
    EXPECT_EQ(opened, QStringList{QStringLiteral("LearningCsvDialog")});
}

// The menu bar's entries, by their keys or however triggered, begin their commands through
// the gate too: while the load dialog waits, no entry opens a dialog or box of its own,
// switches the tab, forgets the recent files or starts a run.
TEST_F(CommandGateTest, TheMenuBarBeginsNothingWhileADialogIsOpen) {
    const QString file = dir.filePath(QStringLiteral("net.ini"));
    SaveNetworkAs(file); // a recent file, which the forgetting entries would drop
    ASSERT_FALSE(WindowSettings::Shared().RecentFiles().isEmpty());
    QStringList opened; // dialogs and boxes that a refused command should not have opened
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&opened] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(top);
                dialog != nullptr && dialog->isVisible() &&
                dialog->objectName() != QLatin1String("OpenDialog")) {
                opened << dialog->objectName();
                dialog->reject();
            }
    });
    closer.start();
    auto* tabs = Find<QTabBar>("ChartTabs");
    QStringList triggered;
    OnNextModal([&](QWidget* modal) {
        // The keys as a user presses them at the window behind the dialog, then every entry
        // as its key would trigger it (quitting and the help, which begins no command, aside).
        for (const QKeySequence& key : {QKeySequence(Qt::CTRL | Qt::Key_S),
                                       QKeySequence(Qt::CTRL | Qt::Key_O),
                                       QKeySequence(Qt::CTRL | Qt::Key_3)})
            QTest::keySequence(window.get(), key);
        for (QAction* entry : Find<QMenuBar>("MainMenu")->findChildren<QAction*>()) {
            const QString name = entry->objectName();
            if (!name.startsWith(QLatin1String("Action")) || name == QLatin1String("ActionQuit") ||
                name == QLatin1String("ActionHelp"))
                continue;
            triggered << name;
            entry->trigger();
        }
        ranInside = Probe().Running();
        static_cast<QDialog*>(modal)->reject();
    });
    Click("BitBtnLoad");
    EXPECT_TRUE(triggered.contains(QStringLiteral("ActionExportTable"))) << triggered.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(triggered.contains(QStringLiteral("ActionClearRecent")));
    EXPECT_TRUE(opened.isEmpty()) << opened.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(ranInside);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_FALSE(WindowSettings::Shared().RecentFiles().isEmpty());
    EXPECT_TRUE(Find<QWidget>("Chart")->isVisible());
    // Once no command is in progress, the same entry opens its dialog.
    Find<QAction>("ActionExportTable")->trigger();
    HandlePendingEvents();
    EXPECT_EQ(opened, QStringList{QStringLiteral("TableSaveDialog")});
}

TEST_F(CommandGateTest, NoRunStartsWhileTheDataFileDialogIsOpen) {
    {
        std::ofstream data(dir.filePath(QStringLiteral("small.txt")).toStdString());
        data << "1\t2\n2\t3\n3\t5\n4\t4\n5\t6\n6\t7\n7\t9\n8\t8\n";
    }
    TickAuto();
    TicksStartNoRunIn([&](QWidget* modal) { ChooseInDialog(modal, dir.filePath(QStringLiteral("small.txt"))); });
    Click("ButtonSoubor");
    EXPECT_FALSE(ranInside);
    EXPECT_EQ(Find<QLineEdit>("EditFce")->text(), QLatin1String("file=small.txt"));
    EXPECT_EQ(Find<QAbstractItemView>("StringGridData")->model()->rowCount(), 8);
    EXPECT_EQ(state.network.trainingSteps, 0);
    Find<QCheckBox>("CheckBoxAuto")->setChecked(false);
}

TEST_F(CommandGateTest, NoRunStartsBehindTheMessageBoxOfAFailedFill) {
    TickAuto();
    Set("EditFce", "y=sin(");
    TicksStartNoRunIn(PressOk);
    Click("ButtonData");
    EXPECT_FALSE(ranInside);
    EXPECT_EQ(state.network.trainingSteps, 0);
    Find<QCheckBox>("CheckBoxAuto")->setChecked(false);
}

TEST_F(CommandGateTest, ADropWhileAnotherCommandsDialogIsOpenDoesNothing) {
    const QString saved = dir.filePath(QStringLiteral("net.ini"));
    SaveNetworkAs(saved);
    const QString other = dir.filePath(QStringLiteral("other.ini"));
    ASSERT_TRUE(QFile::copy(saved, other));
    Set("EditNet", "3-3-1");
    bool accepted = true;
    OnNextModal([&](QWidget* modal) {
        accepted = DropOnto(window.get(), other);
        static_cast<QDialog*>(modal)->reject();
    });
    Click("ButtonSoubor");
    EXPECT_FALSE(accepted);
    // Not loaded behind the dialog, nor after it.
    HandlePendingEvents();
    EXPECT_EQ(window->windowTitle(), QLatin1String("net.ini"));
    EXPECT_EQ(Find<QLineEdit>("EditNet")->text(), QLatin1String("3-3-1"));
}

TEST_F(CommandGateTest, ADropDuringARunDoesNothing) {
    const QString file = dir.filePath(QStringLiteral("net.ini"));
    SaveNetworkAs(file);
    ASSERT_TRUE(QFile::exists(file));
    Set("EditPocet", "100000");
    pacer.Hold();
    Click("ButtonNaucit");
    ASSERT_TRUE(pacer.WaitForHandOver());

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    const QPoint at = window->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &drop);
    HandlePendingEvents();
    EXPECT_TRUE(Probe().Running());
    EXPECT_EQ(window->windowTitle(), QLatin1String("net.ini")); // from the save

    Stop();
    pacer.Free();
    ASSERT_TRUE(Probe().WaitForRunEnd(20000));
    HandlePendingEvents();
    // Not loaded after the run either: the count is the run's, not the file's "?".
    EXPECT_NE(Label("LabelCelkem"), QLatin1String("?"));
}

TEST_F(CommandGateTest, ASecondClickWhileTheRunsEndIsShownStartsNothing) {
    auto* button = Find<QPushButton>("ButtonNaucit");
    // The click arrives while the end of the run is being shown (the evaluation of a large
    // table keeps the window busy for a moment): posted right after the end's notice.
    const QPointF at(button->width() / 2.0, button->height() / 2.0);
    const QPointF global = button->mapToGlobal(at);
    afterEnd = [button, at, global] {
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(
                button, new QMouseEvent(type, at, global, Qt::LeftButton,
                                        type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                         : Qt::NoButton,
                                        Qt::NoModifier));
    };
    Set("EditPocet", "5");
    Click("ButtonNaucit");
    ASSERT_TRUE(Probe().WaitForRunEnd(20000));
    afterEnd = nullptr;
    HandlePendingEvents();
    EXPECT_FALSE(Probe().Running());
    EXPECT_EQ(state.history.Runs().size(), 1u);
    EXPECT_EQ(button->text(), U("Naučit"));
}

TEST_F(CommandGateTest, WithAutoTrainingTheButtonAndEscStopItBetweenRuns) {
    auto* button = Find<QPushButton>("ButtonNaucit");
    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape ? "Esc" : "click");
        Set("EditPocet", "2");
        Click("CheckBoxAuto");
        EXPECT_EQ(button->text(), U("Zastavit"));
        Tick();
        ASSERT_TRUE(Probe().WaitForRunEnd(20000)); // a run, and its end: between two runs
        ASSERT_TRUE(Auto());
        EXPECT_EQ(button->text(), U("Zastavit"));
        const size_t runs = state.history.Runs().size();
        if (byEscape)
            QTest::keyClick(window.get(), Qt::Key_Escape);
        else
            Click("ButtonNaucit");
        EXPECT_FALSE(Auto());
        EXPECT_FALSE(Probe().Running()); // the click started no manual run
        EXPECT_EQ(button->text(), U("Naučit"));
        Tick();
        EXPECT_FALSE(Probe().Running());
        EXPECT_EQ(state.history.Runs().size(), runs);
    }
}

} // namespace
