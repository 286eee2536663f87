// The normalisation's choice beside the slider: a choice normalises the table anew and
// evaluates it, through the gate; it is greyed while a run owns the table.
#include <QComboBox>
#include <QLabel>
#include <gtest/gtest.h>

#include "tests/ui/paced_run.h"
#include "tests/ui/test_support.h"
#include "tests/ui/window_fixture.h"
#include "text/text.h"
#include "ui/window_layout.h"
#include "workbench/table/normalization.h"

namespace {

class NormalisationChoiceTest : public ShownWindowTest {
protected:
    TrainingPace Pace() override { return pacer.Pace(); }
    double YNorm(int row) {
        const DataTable& t = Probe().Workbench().StringGridData();
        return ParseNumber(t.Cell(t.ColumnIndex(DataTable::TitleYNorm), row));
    }
    PacedRun pacer;
};

TEST_F(NormalisationChoiceTest, AChoiceNormalisesTheTableAnewAndIsGreyedDuringARun) {
    auto* box = Find<QComboBox>("ComboNormalise");
    ASSERT_EQ(box->count(), static_cast<int>(NormalisationChoices().size()));
    EXPECT_EQ(box->currentIndex(), 0) << "the whole table onto 0..1 at start-up";
    const DataTable& table = Probe().Workbench().StringGridData();
    const int rows = table.RowCount();
    const double lastBefore = YNorm(rows - 1);
    const QString errorBefore = Label("LabelChybaNW");

    box->setCurrentIndex(2); // the learned rows onto 0.1..0.9
    EXPECT_EQ(Probe().Workbench().Normalisation(), (NormalisationRule{true, 0.1, 0.9}));
    std::vector<double> ys(rows);
    for (int row = 1; row < rows; ++row) ys[row] = ParseNumber(table.Cell(table.ColumnIndex("Y"), row));
    const LinearMap map = FitMap(ys, rows, {true, 0.1, 0.9}, 50);
    EXPECT_EQ(YNorm(rows - 1), ParseNumber(FormatNumber(map.ToNorm(ys[rows - 1]))));
    EXPECT_NE(YNorm(rows - 1), lastBefore);
    EXPECT_NE(Label("LabelChybaNW"), errorBefore) << "evaluated anew";

    // A run owns the table: the choice is greyed with the other controls until it ends.
    pacer.Hold();
    Set("EditPocet", "50");
    Click("ButtonNaucit");
    ASSERT_TRUE(pacer.WaitForHandOver());
    EXPECT_FALSE(box->isEnabled());
    pacer.Free();
    ASSERT_TRUE(Probe().WaitForRunEnd(60000));
    EXPECT_TRUE(box->isEnabled());

    box->setCurrentIndex(0);
    EXPECT_EQ(Probe().Workbench().Normalisation(), NormalisationRule{});
    EXPECT_EQ(YNorm(rows - 1), lastBefore) << "the whole table's cells again";
}

} // namespace
