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
#include "tests/ui/test_support.h"
#include "tests/ui/window_fixture.h"
#include "text/text.h"
#include "ui/network_view.h"

namespace {

class NetworkViewTest : public ShownWindowTest {
protected:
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
// while the run is on, and the network the worker owns is never read by the window.
TEST_F(NetworkViewTest, ARunIsFollowedLiveFromTheWorkersSnapshots) {
    NetworkView* view = ShowNetworkTab();
    const std::vector<NetworkPictureLine> before = view->Picture()->Picture().lines;
    Set("EditPocet", "10000000");
    Click("ButtonNaucit");
    ASSERT_TRUE(Probe().Running());
    auto changed = [&] {
        const auto& lines = view->Picture()->Picture().lines;
        if (lines.size() != before.size()) return false;
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].weight != before[i].weight) return true;
        return false;
    };
    EXPECT_TRUE(WaitUntil([&] { return changed() && Probe().Running(); }, 60000));
    EXPECT_TRUE(Probe().Running()) << "redrawn while the run is on, not only after it";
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
