// The error by horizon: from every unseen row a closed loop of its own, against a plain loop.
#include "workbench/horizon/horizon.h"
#include "workbench/evaluation/one_step.h"

#include "workbench_fixture.h"

namespace {

class HorizonTest : public WorkbenchTest {};

// Both sides run the same trained network: the loop here recomputes every closed loop from the
// table's cells one pass at a time, and its sums and counts per step are then compared with what
// HorizonErrors returns.
TEST_F(HorizonTest, EveryStepsMeanMatchesAPlainClosedLoopFromEachUnseenRow) {
    struct Case {
        const char* shape;
        const char* to;
        int percent, steps;
    };
    const Case cases[] = {
        {"4-7-1", "12.6", 50, 10},
        {"3-5-1", "6", 70, 40},  // more steps than most starts can reach
        {"2-3-1", "3", 100, 5},  // nothing unseen: no starts
        {"4-7-1", "3", 0, 3},    // all unseen: starts after the first window
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shape) + " P=" + std::to_string(c.percent));
        form.editNet.text = c.shape;
        ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonBuildClick(&form); }));
        form.trackBarProc.position = c.percent;
        Fill("y=sin(x)+x/3", "0", c.to, "0.1");
        form.editPocet.text = "20";
        ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonNaucitClick(&form); }));

        // Read again for each case, since the build above gives the input layer the first number
        // of the shape.
        const int width = state.network.layers[0].neuronCount;
        const int rows = Table().RowCount();
        // The range runs over all data rows, learned and unseen alike; row 0 is the title row.
        double lo = DataTable::RangeStart, hi = -DataTable::RangeStart;
        for (int r = 1; r < rows; ++r) lo = std::min(lo, Number("Y", r)), hi = std::max(hi, Number("Y", r));
        // The unseen share is rounded down: 128 rows at 50 % give 128 - 1 - 64 = 63, so rows 64 to
        // 127 are unseen. At 100 % this is the last row and no start remains; at 0 % it is -1.
        const int64_t lastLearned = rows - 1 - int64_t(100 - c.percent) * rows / 100;
        std::vector<double> sum(c.steps, 0), normSum(c.steps, 0);
        std::vector<int64_t> count(c.steps, 0);
        int64_t starts = 0;
        ZARN_DATA in(width), out(1);
        for (int s = 1; s < rows; ++s) {
            // A start needs a full window of data rows before it: with width 4 the first possible
            // start is row 5, fed by rows 1 to 4.
            if (s <= lastLearned || s <= width) continue;
            ++starts;
            std::vector<double> window;
            for (int j = s - width; j < s; ++j) window.push_back(Number("Y norm", j));
            // Step h predicts row s + h - 1, so a start near the end of the table contributes to
            // the early steps only, and the counts fall as h grows.
            for (int h = 1; h <= c.steps && s + h - 1 < rows; ++h) {
                for (int j = 0; j < width; ++j) in.values[j] = window[j];
                state.network.Forward(in, out);
                const double o = out.Get(0);
                sum[h - 1] += std::fabs(DataTable::Denormalize(o, lo, hi) - Number("Y", s + h - 1));
                normSum[h - 1] += std::fabs(o - Number("Y norm", s + h - 1));
                ++count[h - 1];
                window.erase(window.begin());
                // The output returns as an input through its text form, rounded as FormatNumber
                // rounds it; feeding back the raw double could change the last bits and break the
                // exact comparison below.
                window.push_back(ParseNumber(FormatNumber(o)));
            }
        }
        const std::vector<std::string> before = [&] {
            std::vector<std::string> cells;
            for (int col = 0; col < Table().ColCount(); ++col)
                for (int r = 0; r < rows; ++r) cells.emplace_back(Table().Cell(col, r));
            return cells;
        }();
        const HorizonResult got = wb.HorizonErrors(c.steps);
        EXPECT_EQ(got.starts, starts);
        ASSERT_EQ(got.counts.size(), size_t(c.steps));
        for (int h = 0; h < c.steps; ++h) {
            EXPECT_EQ(got.counts[h], count[h]) << h;
            // Without this, 0 / 0 would give NaN, which equals nothing, itself included.
            if (count[h] == 0) continue;
            EXPECT_EQ(got.meanError[h], sum[h] / double(count[h])) << h; // bit for bit
            EXPECT_EQ(got.meanErrorNorm[h], normSum[h] / double(count[h])) << h;
        }
        // Nothing in the table moved.
        std::vector<std::string> after;
        for (int col = 0; col < Table().ColCount(); ++col)
            for (int r = 0; r < rows; ++r) after.emplace_back(Table().Cell(col, r));
        EXPECT_EQ(after, before);
    }
}

TEST_F(HorizonTest, StepOneIsTheOneStepErrorAndTheDefaultIsTheUnseenLengthUpToAHundred) {
    Start();
    // 127 data rows (128 with the title row) at 50 %: 64 unseen; at 10 %: 115, so 100.
    EXPECT_EQ(DefaultHorizonSteps(Table(), 50), 64);
    EXPECT_EQ(DefaultHorizonSteps(Table(), 10), 100);
    EXPECT_EQ(DefaultHorizonSteps(Table(), 100), 1);
    form.editPocet.text = "30";
    ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonNaucitClick(&form); }));
    const HorizonResult r = wb.HorizonErrors(0);
    EXPECT_EQ(r.counts.size(), 64u);
    EXPECT_EQ(r.counts[0], 64);
    // Only the start at row 64 reaches step 64, at row 64 + 64 - 1 = 127, the last one.
    EXPECT_EQ(r.counts[63], 1);
    const PredictionErrors oneStep =
        OneStepPrediction(state.network, state.network.layers[0].neuronCount, Table(), 50).errors;
    // The first step sees table values only, no output fed back yet, so it must equal the one-step
    // error over the unseen rows.
    EXPECT_EQ(r.meanError[0], oneStep.unseen.error);
    EXPECT_EQ(r.meanErrorNorm[0], oneStep.unseen.errorNorm);
}

TEST(HorizonCsv, OneLinePerStepWithEmptyMeansWhereNoStartReached) {
    HorizonResult r;
    r.starts = 2;
    r.counts = {2, 1, 0};
    r.meanError = {0.5, 0.25, 0};
    r.meanErrorNorm = {2.0 / 3.0, 1.25e-9, 0};
    r.rmse = {0.75, 0.25, 0};
    r.nmse = {0.125, 2, 0};
    r.hasNmse = true;
    EXPECT_EQ(HorizonCsv(r), "h,starts,error,error_norm,rmse,nmse\n"
                             "1,2,0.5,0.666666666666667,0.75,0.125\n"
                             "2,1,0.25,1.25E-9,0.25,2\n"
                             "3,0,,,,\n");
    r.hasNmse = false; // Y does not vary: no NMSE
    const std::string flat = HorizonCsv(r);
    // The 32 characters after the title line are the first data line with its line end, which
    // shows that nothing follows the last comma although nmse still holds 0.125.
    EXPECT_EQ(flat.substr(flat.find('\n') + 1, 32), "1,2,0.5,0.666666666666667,0.75,\n");
}

} // namespace
