// The menu bar: its entries run what the window's controls run, through the same gate, grey
// out with them during a run, switch the chart's tabs, export the table, and tell what program
// this is.
#include <QAction>
#include <QFile>
#include <QMenuBar>
#include <QTabBar>
#include <QtGlobal>

#include "engine/network_storage.h"
#include "tests/ui/paced_run.h"
#include "tests/ui/test_support.h"
#include "tests/ui/window_fixture.h"
#include "ui/about_box.h"

namespace {

class MainMenuTest : public ShownWindowTest {
protected:
    TrainingPace Pace() override { return pacer.Pace(); }
    QAction* Entry(const char* name) const { return Find<QAction>(name); }
    PacedRun pacer; // free unless a test holds it
};

TEST_F(MainMenuTest, TheMenusAreThereWithTheirKeys) {
    QMenuBar* bar = Find<QMenuBar>("MainMenu");
    EXPECT_EQ(bar->y(), 0);
    EXPECT_EQ(bar->width(), window->width());
    // Below the menu bar the form keeps its layout.
    EXPECT_EQ(Find<QWidget>("FormClient")->y(), bar->height());
    const struct {
        const char* entry;
        QKeySequence key;
    } keys[] = {
        {"ActionLoadNetwork", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"ActionSaveNetwork", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"ActionQuit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"ActionTab1", QKeySequence(Qt::CTRL | Qt::Key_1)},
        {"ActionTab4", QKeySequence(Qt::CTRL | Qt::Key_4)},
        {"ActionHelp", QKeySequence(Qt::Key_F1)},
    };
    for (const auto& k : keys) EXPECT_EQ(Entry(k.entry)->shortcut(), k.key) << k.entry;
    for (const char* menu : {"MenuFile", "MenuRecent", "MenuExport", "MenuView", "MenuHelp"})
        EXPECT_NE(window->findChild<QMenu*>(QLatin1String(menu)), nullptr) << menu;
}

// Saving and loading from the menu is the buttons' road: the same dialogs, the same file, the
// same title.
TEST_F(MainMenuTest, SaveAndLoadGoTheButtonsRoad) {
    const QString path = dir.filePath(QStringLiteral("menu.ini"));
    OnNextModal([path](QWidget* modal) { ChooseInDialog(modal, path); });
    Entry("ActionSaveNetwork")->trigger();
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("menu.ini"));
    Set("EditNet", "3-3-1");
    OnNextModal([path](QWidget* modal) { ChooseInDialog(modal, path); });
    Entry("ActionLoadNetwork")->trigger();
    EXPECT_EQ(Find<QLineEdit>("EditNet")->text(), QStringLiteral("4-7-1"));
}

// During a run the entries that touch the network or the table are greyed out with their
// buttons, and one that is triggered anyway (a key pressed at the wrong moment) does nothing.
TEST_F(MainMenuTest, ARunGreysOutWhatTouchesTheNetwork) {
    pacer.Hold();
    Set("EditPocet", "1000");
    Click("ButtonNaucit");
    ASSERT_TRUE(Probe().Running());
    ASSERT_TRUE(pacer.WaitForHandOver());
    for (const char* name : {"ActionLoadNetwork", "ActionSaveNetwork", "ActionOpenData",
                             "ActionExportTable", "ActionOneStep"})
        EXPECT_FALSE(Entry(name)->isEnabled()) << name;
    for (const char* name : {"ActionExportChart", "ActionTab2", "ActionAbout", "ActionHelp"})
        EXPECT_TRUE(Entry(name)->isEnabled()) << name;
    Entry("ActionLoadNetwork")->trigger(); // no dialog opens: the button refuses
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    pacer.Free();
    Stop();
    ASSERT_TRUE(Probe().WaitForRunEnd(60000));
    EXPECT_TRUE(Entry("ActionLoadNetwork")->isEnabled());
}

// The View menu and the tabs show the same view, each following the other.
TEST_F(MainMenuTest, TheViewMenuAndTheTabsAgree) {
    auto* tabs = Find<QTabBar>("ChartTabs");
    Entry("ActionTab3")->trigger();
    EXPECT_EQ(tabs->currentIndex(), 2);
    EXPECT_TRUE(Find<QWidget>("HorizonChart")->isVisible());
    EXPECT_FALSE(Find<QWidget>("Chart")->isVisible());
    tabs->setCurrentIndex(1);
    EXPECT_TRUE(Entry("ActionTab2")->isChecked());
    EXPECT_FALSE(Entry("ActionTab3")->isChecked());
}

// The table as text: its title row and every row, TAB between cells, in UTF-8.
TEST_F(MainMenuTest, TheTableIsExportedAsTabSeparatedText) {
    const QString path = dir.filePath(QStringLiteral("table"));
    OnNextModal([path](QWidget* modal) { ChooseInDialog(modal, path); });
    Entry("ActionExportTable")->trigger();
    QFile file(path + QStringLiteral(".tsv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    const DataTable& table = Probe().Workbench().StringGridData();
    ASSERT_EQ(lines.size(), table.RowCount() + 1); // the last line ends with "\n"
    EXPECT_EQ(lines[0], QByteArray("X\tY\tX norm\tY norm\tY norm out\tY out\tChyba"));
    EXPECT_EQ(lines[1].split('\t').size(), 7);
    EXPECT_EQ(lines[1].split('\t')[0], QByteArray("0"));
    EXPECT_EQ(lines[5].split('\t')[6].toStdString(), std::string(table.Cell(6, 5)));
}

TEST(AboutBox, TellsVersionInstructionSetLicenceAndQt) {
    const QString text = AboutText();
    EXPECT_TRUE(text.contains(QStringLiteral(ZARN_VERSION))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromLatin1(
        zarn_engine::KernelSetName(zarn_engine::CurrentKernelSet()))));
    EXPECT_TRUE(text.contains(QStringLiteral("GPL-3.0-or-later")));
    EXPECT_TRUE(text.contains(QString::fromLatin1(qVersion())));
}

} // namespace
