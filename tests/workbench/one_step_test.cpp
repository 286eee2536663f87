// The one-step-ahead series: the network on the true previous "Y norm" of every row, and a
// switch that changes nothing else.
#include "workbench/evaluation/one_step.h"

#include "workbench_fixture.h"
#include "tests/support/connect_headless.h"

namespace {

// A headless form whose chart shows the one-step-ahead series while `oneStep` is set.
class OneStepForm : public HeadlessForm {
public:
    bool OneStepShown() const override { return oneStep; }
    void SetLearnMark(double x) override { learnMark = x; }
    bool oneStep = false;
    // Starts below the smallest x in the table (0), so a mark that was not set by an evaluation
    // cannot pass for a real one.
    double learnMark = -1;
    // An alias into the base class's series array, so points written through Series() show up here
    // as well.
    HeadlessSeries& oneStepSeries = series[SeriesOneStep];
};

// Two forms work on one `state`: the fixture's own form and wb, and stepForm with stepWb. Both
// therefore see the same network.
class OneStepTest : public WorkbenchTest {
protected:
    void SetUp() override {
        WorkbenchTest::SetUp();
        ConnectHeadless(stepForm, stepWb);
    }
    // Must stay declared before stepWb, which is constructed from it and destroyed first.
    OneStepForm stepForm;
    TFormBase stepWb{stepForm, state};
};

// Rebuilds the series by hand from the table's cells and compares it with OneStepSeries, for
// several window widths and down to a table too short for any prediction.
TEST_F(OneStepTest, EveryRowIsForwardOnTheTrueWindowBefore) {
    struct Case {
        const char* shape;
        const char* function;
        const char* from;
        const char* to;
        const char* step;
    };
    const Case cases[] = {
        {"4-5-1", "y=sin(x)", "0", "12.6", "0.1"},
        {"1-3-1", "y=x*x", "-2", "2", "0.25"},
        {"6-4-3-1", "y=cos(x)+x/5", "0", "20", "0.5"},
        {"2-1", "y=x", "0", "0.4", "0.1"}, // 5 rows: 2 predicted
        {"5-3-1", "y=x", "0", "0.4", "0.1"}, // as many inputs as rows: nothing to predict
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        form.editNet.text = c.shape;
        ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonBuildClick(&form); }));
        Fill(c.function, c.from, c.to, c.step);
        const int width = state.network.layers[0].neuronCount;
        const int rows = Table().RowCount();
        // The range starts inside out, so the first row sets both ends. This holds as long as
        // RangeStart is above every Y and its negative below.
        double yMin = DataTable::RangeStart, yMax = -DataTable::RangeStart;
        for (int r = 1; r < rows; ++r) {
            yMin = std::min(yMin, Number("Y", r));
            yMax = std::max(yMax, Number("Y", r));
        }
        std::vector<ChartPoint> expected;
        ZARN_DATA in(width), out(1);
        // Row 0 holds the titles, so the first full window is rows 1..width and the first
        // predicted row is width + 1. With 4 inputs, row 5 is predicted from rows 1, 2, 3 and 4;
        // the row's own value is never an input. When the inputs are as many as the data rows, the
        // loop does not run and the expected series is empty.
        for (int t = width + 1; t < rows; ++t) {
            for (int j = 0; j < width; ++j) in.values[j] = Number("Y norm", t - width + j);
            state.network.Forward(in, out);
            expected.push_back({Number("X", t), DataTable::Denormalize(out.Get(0), yMin, yMax)});
        }
        const std::vector<ChartPoint> got = OneStepSeries(state.network, width, Table());
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].x, expected[i].x) << i;
            EXPECT_EQ(got[i].y, expected[i].y) << i; // bit for bit
        }
        // The first predicted row is the closed loop's first, whose window is still all true.
        if (!got.empty()) {
            // Compared as text, because the cell holds the formatted number and not the full
            // double.
            EXPECT_EQ(FormatNumber(got[0].y), Cell("Y out", width + 1));
        }
    }
}

TEST_F(OneStepTest, SwitchChangesNeitherTableNorSeriesNorMeans) {
    ASSERT_TRUE(RunCommand(stepForm, [&] { stepWb.FormCreate(&stepForm); }));
    stepForm.editPocet.text = "200";
    ASSERT_TRUE(RunCommand(stepForm, [&] { stepWb.ButtonNaucitClick(&stepForm); }));
    // Flattens the table's cells, the chart points and both captions into one list of texts, so
    // that a single comparison covers them all.
    auto snapshot = [&] {
        std::vector<std::string> cells;
        DataTable& t = stepWb.StringGridData();
        for (int c = 0; c < t.ColCount(); ++c)
            for (int r = 0; r < t.RowCount(); ++r) cells.emplace_back(t.Cell(c, r));
        // Series marked onDemand are left out: the one-step series is meant to fill and empty
        // between snapshots and would make them differ.
        for (const ChartSeriesInfo& series : ChartSeriesList)
            if (!series.onDemand)
                for (const ChartPoint& p : stepForm.Series(series.index).Points()) {
                    cells.push_back(FormatNumber(p.x));
                    cells.push_back(FormatNumber(p.y));
                }
        cells.push_back(stepForm.labelChyba.caption);
        cells.push_back(stepForm.labelChybaNW.caption);
        return cells;
    };
    // The baseline comes after the last command that may change the network. From here on only
    // this click and the menu click run, so a difference must come from one of them.
    ASSERT_TRUE(RunCommand(stepForm, [&] { stepWb.ButtonVypocetClick(&stepForm); }));
    const auto off = snapshot();
    EXPECT_TRUE(stepForm.oneStepSeries.points.empty());

    // Set before the click, since the form answers OneStepShown() from this flag.
    stepForm.oneStep = true;
    ASSERT_TRUE(RunCommand(stepForm, [&] { stepWb.MenuOneStepClick(&stepForm); }));
    const int width = state.network.layers[0].neuronCount;
    const auto onePoints = OneStepSeries(state.network, width, stepWb.StringGridData());
    // Without this, two empty series would satisfy the size checks below.
    ASSERT_FALSE(onePoints.empty());
    EXPECT_EQ(stepForm.oneStepSeries.points.size(), onePoints.size());
    EXPECT_EQ(snapshot(), off);

    // Evaluating again with the switch on must refill the series and still reproduce the baseline.
    ASSERT_TRUE(RunCommand(stepForm, [&] { stepWb.ButtonVypocetClick(&stepForm); }));
    EXPECT_EQ(stepForm.oneStepSeries.points.size(), onePoints.size());
    EXPECT_EQ(snapshot(), off);

    stepForm.oneStep = false;
    ASSERT_TRUE(RunCommand(stepForm, [&] { stepWb.MenuOneStepClick(&stepForm); }));
    EXPECT_TRUE(stepForm.oneStepSeries.points.empty());
    EXPECT_EQ(snapshot(), off);
}

// The division drops the fraction. At 90 %, 10 * 128 / 100 gives 12 unlearned rows, so row 115 is
// the last learned one and its x is 11.4. At 50 % it is 127 - 64 = row 63, x 6.2.
TEST_F(OneStepTest, LearnMarkIsTheLastLearnedRowsX) {
    struct Case {
        int percent;
        double x; // rows x = 0, 0.1, .. 12.6 (127 rows)
    };
    // The last learned row is 127 less the unlearned rows ((100 - P) * 128 / 100).
    const Case cases[] = {{50, 6.2}, {100, 12.6}, {90, 11.4}};
    ASSERT_TRUE(RunCommand(stepForm, [&] { stepWb.FormCreate(&stepForm); }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        stepForm.trackBarProc.SetPosition(c.percent);
        ASSERT_TRUE(RunCommand(stepForm, [&] { stepWb.ButtonVypocetClick(&stepForm); }));
        EXPECT_NEAR(stepForm.learnMark, c.x, 1e-9);
        // Exact, unlike the check above: the mark must be the very x of the last learned point,
        // not a recomputed one.
        EXPECT_EQ(stepForm.learnMark, stepForm.Series(SeriesLearned).Points().back().x);
    }
    // At 0 % the formula gives 128 unlearned rows out of 127, so no learned row is left to mark.
    // The mark is then NaN, which equals nothing and needs isnan.
    stepForm.trackBarProc.SetPosition(0);
    ASSERT_TRUE(RunCommand(stepForm, [&] { stepWb.ButtonVypocetClick(&stepForm); }));
    EXPECT_TRUE(std::isnan(stepForm.learnMark));
}

} // namespace
