// The tab "Síť" as a user sees it: the network that the workbench holds, one line per weight,
// the neurons shaded by the learned pattern that the slider picks, redrawn after a run, and its
// picture saved from its menu.
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QTabBar>
#include <gtest/gtest.h>

#include "chart/network_picture_view.h"
#include "tests/ui/paced_run.h"
#include "tests/ui/test_support.h"
#include "tests/ui/window_fixture.h"
#include "text/text.h"
#include "ui/network_view.h"

namespace {

class NetworkViewTest : public ShownWindowTest {
protected:
    TrainingPace Pace() override { return pacer.Pace(); }
    PacedRun pacer; // free unless a test holds it
    NetworkView* ShowNetworkTab() {
        auto* tabs = Find<QTabBar>("ChartTabs");
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(3).center());
        auto* view = Find<NetworkView>("NetworkView");
        EXPECT_TRUE(view->isVisible());
        return view;
    }
};

TEST_F(NetworkViewTest, TheTabDrawsTheWorkbenchsNetworkShadedByTheChosenPattern) {
    NetworkView* view = ShowNetworkTab();
    const NetworkPicture& picture = view->Picture()->Picture();
    const ZARN_NETWORK& network = state.network;
    ASSERT_EQ(picture.sizes, (std::vector<int32_t>{4, 7, 1}));
    EXPECT_EQ(static_cast<int64_t>(picture.lines.size()), network.synapseCount);
    // The last learned pattern at first; the slider moves to the first.
    QSlider* slider = view->PatternSlider();
    const int patterns = slider->maximum();
    ASSERT_GT(patterns, 1);
    EXPECT_EQ(slider->value(), patterns);
    EXPECT_EQ(Find<QLabel>("NetworkPatternLabel")->text(),
              QStringLiteral("Vzor %1 z %1").arg(patterns));
    slider->setValue(1);
    // Pattern 1's inputs are "Y norm" of rows 1 to 4, the input layer's shading.
    const NetworkPicture& first = view->Picture()->Picture();
    const DataTable& table = Probe().Workbench().StringGridData();
    const int yNormColumn = table.ColumnIndex(DataTable::TitleYNorm);
    for (int i = 0; i < 4; ++i) {
        const double yNorm = ParseNumber(table.Cell(yNormColumn, 1 + i));
        EXPECT_EQ(first.neurons[i].output, yNorm) << i;
    }
    // After a run the lines are the trained weights.
    Set("EditPocet", "20");
    Click("ButtonNaucit");
    ASSERT_TRUE(Probe().WaitForRunEnd(60000));
    const NetworkPicture& trained = view->Picture()->Picture();
    for (const NetworkPictureLine& line : trained.lines)
        ASSERT_EQ(line.weight, network.layers[line.layer].neurons[line.to].weights[line.from]);
    EXPECT_EQ(view->PatternSlider()->value(), 1) << "the chosen pattern stays chosen";
}

// During a run the picture follows the snapshots the worker hands over: the weights change
// while the run is on, held at a hand-over so that it cannot end first, and the network the
// worker owns is never read by the window (ThreadSanitizer runs this test).
TEST_F(NetworkViewTest, ARunIsFollowedLiveFromTheWorkersSnapshots) {
    NetworkView* view = ShowNetworkTab();
    const std::vector<NetworkPictureLine> before = view->Picture()->Picture().lines;
    pacer.Hold();
    Set("EditPocet", "1000");
    Click("ButtonNaucit");
    ASSERT_TRUE(Probe().Running());
    // The first report: the worker copies the network after it, then waits at the second,
    // whose hand-over brings the copy to the window.
    ASSERT_TRUE(pacer.WaitForHandOver());
    pacer.Release();
    ASSERT_TRUE(pacer.WaitForHandOver());
    const auto& lines = view->Picture()->Picture().lines;
    ASSERT_EQ(lines.size(), before.size());
    bool changed = false;
    for (size_t i = 0; i < lines.size(); ++i) changed = changed || lines[i].weight != before[i].weight;
    EXPECT_TRUE(changed) << "redrawn from the run's snapshot while the run is held on";
    EXPECT_TRUE(Probe().Running());
    pacer.Free();
    Stop();
    ASSERT_TRUE(Probe().WaitForRunEnd(60000));
}

TEST_F(NetworkViewTest, ThePicturesMenuSavesItThroughTheGate) {
    NetworkView* view = ShowNetworkTab();
    const QString path = dir.filePath(QStringLiteral("network.svg"));
    OnNextModal([path](QWidget* modal) { ChooseInDialog(modal, path); });
    ASSERT_TRUE(ChooseFromContextMenu(view->Picture(), U("Uložit obrázek sítě...")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray svg = file.readAll();
    EXPECT_TRUE(svg.contains("<svg"));
    EXPECT_TRUE(svg.contains(U("Kladná váha").toUtf8()));
}

} // namespace
