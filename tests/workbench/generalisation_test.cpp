// The learned and the unseen part's errors, automatic training's patience with its restored
// best network, and the automatic save that follows the unseen error.
#include "calc/calc.h"
#include "workbench/files/network_snapshot.h"
#include "workbench/evaluation/one_step.h"
#include "workbench/evaluation/patience.h"
#include "workbench/evaluation/evaluation_errors.h"

#include <cstring>
#include <map>

#include "workbench_fixture.h"

namespace {

class GeneralisationTest : public WorkbenchTest {
protected:
    // The table's "Y" range, as the evaluation denormalises with it.
    void YRange(double& lo, double& hi) {
        lo = DataTable::RangeStart;
        hi = -DataTable::RangeStart;
        for (int r = 1; r < Table().RowCount(); ++r) {
            lo = std::min(lo, Number("Y", r));
            hi = std::max(hi, Number("Y", r));
        }
    }
    // The last learned row as its own formula: the rows less the unlearned share, rounded down.
    int64_t LastLearned(int percent) {
        const int64_t rows = Table().RowCount();
        return rows - 1 - (100 - percent) * rows / 100;
    }
};

struct PlainSums {
    double norm[2] = {0, 0}, y[2] = {0, 0};
    int64_t rows[2] = {0, 0};
    void Add(bool unseen, double normError, double yError) {
        norm[unseen] += normError;
        y[unseen] += yError;
        ++rows[unseen];
    }
    void Expect(const PredictionErrors& split) const {
        const MeanErrors* parts[2] = {&split.learned, &split.unseen};
        for (int p = 0; p < 2; ++p) {
            SCOPED_TRACE(p == 0 ? "learned" : "unseen");
            EXPECT_EQ(parts[p]->has, rows[p] > 0);
            EXPECT_EQ(parts[p]->rows, rows[p]);
            if (rows[p] == 0) continue;
            EXPECT_EQ(parts[p]->errorNorm, norm[p] / double(rows[p])); // bit for bit
            EXPECT_EQ(parts[p]->error, y[p] / double(rows[p]));
        }
    }
};

struct SplitCase {
    const char* shape;
    const char* function;
    const char* to;
    int percent;
};
const SplitCase splitCases[] = {
    {"4-7-1", "y=sin(x)", "12.6", 50},
    {"3-5-1", "y=sin(x)+x/4", "12.6", 30},
    {"2-4-1", "y=x*x", "3", 100}, // nothing unseen
    {"4-7-1", "y=sin(x)", "12.6", 0}, // nothing learned
    {"5-3-1", "y=x", "0.6", 50}, // 7 rows: width + 2 rows evaluated
};

TEST_F(GeneralisationTest, ClosedLoopSplitMeansMatchAPlainLoop) {
    Start();
    for (const SplitCase& c : splitCases) {
        SCOPED_TRACE(std::string(c.shape) + " " + c.function + " P=" + std::to_string(c.percent));
        form.editNet.text = c.shape;
        ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonBuildClick(&form); }));
        form.trackBarProc.position = c.percent;
        Fill(c.function, "0", c.to, "0.1");
        form.editPocet.text = "30";
        ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonNaucitClick(&form); }));

        const int width = state.network.layers[0].neuronCount;
        const int rows = Table().RowCount();
        double lo, hi;
        YRange(lo, hi);
        const int64_t lastLearned = LastLearned(c.percent);
        // The closed loop written plainly: the true window first, then each output as its
        // cell text reads back.
        std::vector<double> window;
        for (int j = 1; j <= width; ++j) window.push_back(Number("Y norm", j));
        ZARN_DATA in(width), out(1);
        PlainSums sums;
        double wholeNorm = 0;
        for (int t = width + 1; t < rows; ++t) {
            for (int j = 0; j < width; ++j) in.values[j] = window[j];
            state.network.Forward(in, out);
            const double o = out.Get(0);
            wholeNorm += std::fabs(Number("Y norm", t) - o);
            sums.Add(t > lastLearned, std::fabs(Number("Y norm", t) - o),
                     std::fabs(DataTable::Denormalize(o, lo, hi) - Number("Y", t)));
            window.erase(window.begin());
            window.push_back(ParseNumber(FormatNumber(o)));
        }
        const WorkbenchResults& r = state.results;
        ASSERT_TRUE(r.errors.Has());
        sums.Expect(r.errors.closedLoop);
        // The labels' whole-table means are untouched: their sums over one more row.
        EXPECT_EQ(r.errors.closedLoop.whole.errorNorm, wholeNorm / double(rows - width));
    }
}

TEST_F(GeneralisationTest, OneStepSplitMeansMatchAPlainLoop) {
    Start();
    for (const SplitCase& c : splitCases) {
        SCOPED_TRACE(std::string(c.shape) + " P=" + std::to_string(c.percent));
        form.editNet.text = c.shape;
        ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonBuildClick(&form); }));
        Fill(c.function, "0", c.to, "0.1");
        const int width = state.network.layers[0].neuronCount;
        double lo, hi;
        YRange(lo, hi);
        const int64_t lastLearned = LastLearned(c.percent);
        ZARN_DATA in(width), out(1);
        PlainSums sums;
        for (int t = width + 1; t < Table().RowCount(); ++t) {
            for (int j = 0; j < width; ++j) in.values[j] = Number("Y norm", t - width + j);
            state.network.Forward(in, out);
            const double o = out.Get(0);
            sums.Add(t > lastLearned, std::fabs(Number("Y norm", t) - o),
                     std::fabs(DataTable::Denormalize(o, lo, hi) - Number("Y", t)));
        }
        sums.Expect(OneStepPrediction(state.network, width, Table(), c.percent).errors);
    }
}

TEST_F(GeneralisationTest, NoMeansNoSplit) {
    Start();
    Fill("y=x", "0", "0.3", "0.1"); // fewer rows than inputs
    EXPECT_FALSE(state.results.errors.Has());
    EXPECT_FALSE(state.results.errors.closedLoop.learned.has);
    EXPECT_FALSE(state.results.errors.closedLoop.unseen.has);
}

TEST(SelectionError, FollowsTheUnseenPartElseTheWholeTable) {
    EvaluationErrors errors;
    errors.closedLoop.whole = {.has = true, .rows = 9, .error = 0.5, .errorNorm = 0.25};
    errors.closedLoop.learned = {.has = true, .rows = 4, .error = 0.125, .errorNorm = 0.0625};
    EXPECT_EQ(SelectionError(errors), 0.5); // everything learned
    errors.closedLoop.unseen = {.has = true, .rows = 5, .error = 0.75, .errorNorm = 0.375};
    EXPECT_EQ(SelectionError(errors), 0.75);
    // The one-step errors do not take part in it.
    errors.oneStep.unseen = {.has = true, .rows = 5, .error = 0.01, .errorNorm = 0.01};
    EXPECT_EQ(SelectionError(errors), 0.75);
}

TEST(PatienceRule, StopsAfterPatienceRunsWithoutABetterError) {
    struct Case {
        int patience;
        std::vector<double> errors;
        int stopsAfter; // runs handed in when ShouldStop first holds; 0: never
        int best;
    };
    const double nan = std::nan("");
    const Case cases[] = {
        {2, {5, 4, 3, 3.5, 3.2}, 5, 3},
        {2, {5, 4, 3, 3, 3, 2}, 5, 3},   // an equal error is no improvement
        {1, {5, 6}, 2, 1},
        {3, {5, 4, 4.5, 3, 3.1, 3.2, 2}, 0, 7},
        {2, {nan, 4, nan, nan}, 4, 2},   // NaN never improves
        {0, {1, 2, 3, 4, 5}, 0, 1},      // off: tracks, never stops
    };
    for (const Case& c : cases) {
        PatienceRule rule(c.patience);
        int stopped = 0;
        for (size_t i = 0; i < c.errors.size() && stopped == 0; ++i) {
            rule.Add(int64_t(i) + 1, c.errors[i]);
            if (rule.ShouldStop()) stopped = int(i) + 1;
        }
        EXPECT_EQ(stopped, c.stopsAfter) << c.patience;
        EXPECT_EQ(rule.BestRun(), c.best) << c.patience;
    }
}

std::vector<double> Values(const ZARN_NETWORK& network) { return TakeSnapshot(network).values; }

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

TEST_F(GeneralisationTest, RestoredSnapshotTrainsOnExactlyAsTheOriginal) {
    Start();
    form.editPocet.text = "20";
    ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonNaucitClick(&form); }));
    const NetworkSnapshot kept = TakeSnapshot(state.network);
    // Trained on from the kept state once ...
    ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonNaucitClick(&form); }));
    const std::vector<double> first = Values(state.network);
    const double firstSteps = state.network.trainingSteps;
    ASSERT_FALSE(SameBits(first, kept.values));
    // ... and again after going back to it: the same doubles, momentum and all.
    ASSERT_TRUE(RestoreSnapshot(state.network, kept));
    EXPECT_TRUE(SameBits(Values(state.network), kept.values));
    EXPECT_EQ(state.network.trainingSteps, kept.trainingSteps);
    ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonNaucitClick(&form); }));
    EXPECT_TRUE(SameBits(Values(state.network), first));
    EXPECT_EQ(state.network.trainingSteps, firstSteps);
    // Another shape is not overwritten.
    form.editNet.text = "3-4-1";
    ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonBuildClick(&form); }));
    const std::vector<double> other = Values(state.network);
    EXPECT_FALSE(RestoreSnapshot(state.network, kept));
    EXPECT_TRUE(SameBits(Values(state.network), other));
}

TEST_F(GeneralisationTest, PatienceEndsAutomaticTrainingAndRestoresTheBestRunBitForBit) {
    Start();
    form.editPocet.text = "25";
    wb.SetPatience(2);
    // The closed loop's unseen error, which the history's best run follows too; on this table
    // the one-step error goes on improving for hundreds of runs.
    wb.SetSelectBy(SelectBy::ClosedLoop);
    form.checkBoxAuto.checked = true;
    std::map<int64_t, NetworkSnapshot> afterRun;
    int ticks = 0;
    while (form.checkBoxAuto.checked && ticks++ < 400) {
        ASSERT_TRUE(RunCommand(form, [&] { wb.TimerTimer(&form); }));
        if (form.checkBoxAuto.checked)
            afterRun[int64_t(state.history.Runs().size())] = TakeSnapshot(state.network);
    }
    ASSERT_FALSE(form.checkBoxAuto.checked) << "patience never ended the training";
    const int64_t runs = int64_t(state.history.Runs().size());
    const int64_t best = state.results.bestRun;
    ASSERT_GT(best, 0);
    EXPECT_EQ(best, runs - 2); // two runs without a better unseen error
    EXPECT_EQ(best, state.history.BestUnseenRun());
    ASSERT_TRUE(afterRun.count(best));
    EXPECT_TRUE(SameBits(Values(state.network), afterRun[best].values));
    EXPECT_EQ(state.network.trainingSteps, afterRun[best].trainingSteps);
    // The labels and results show the restored network's evaluation.
    EXPECT_EQ(state.results.errors.closedLoop.unseen.error,
              state.history.Runs()[best - 1].outcome.errors.closedLoop.unseen.error);
    EXPECT_EQ(form.labelCelkem.caption, NumberToText(afterRun[best].trainingSteps));

    // Off: automatic training goes on and keeps no best run.
    wb.SetPatience(0);
    form.checkBoxAuto.checked = true;
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(RunCommand(form, [&] { wb.TimerTimer(&form); }));
    EXPECT_TRUE(form.checkBoxAuto.checked);
}

TEST_F(GeneralisationTest, AutoSaveFollowsTheChosenError) {
    Start();
    form.checkBoxSaveErr.checked = true;
    form.editPocet.text = "10";
    ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonNaucitClick(&form); }));
    EXPECT_EQ(state.BestError, state.results.errors.closedLoop.whole.error);
    wb.SetAutoSaveBy(AutoSaveBy::Unseen);
    // By default the unseen part's one-step error; the closed loop's when chosen.
    struct Case {
        SelectBy by;
        int percent;
        const MeanErrors& (*expected)(const EvaluationErrors&);
    };
    const Case cases[] = {
        {SelectBy::OneStep, 50, [](const EvaluationErrors& e) -> const MeanErrors& { return e.oneStep.unseen; }},
        {SelectBy::ClosedLoop, 50, [](const EvaluationErrors& e) -> const MeanErrors& { return e.closedLoop.unseen; }},
        // With nothing unseen the whole table's error is all there is.
        {SelectBy::OneStep, 100, [](const EvaluationErrors& e) -> const MeanErrors& { return e.oneStep.whole; }},
        {SelectBy::ClosedLoop, 100, [](const EvaluationErrors& e) -> const MeanErrors& { return e.closedLoop.whole; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.by) << ", " << c.percent << " %");
        wb.SetSelectBy(c.by);
        form.trackBarProc.position = c.percent;
        form.checkBoxStart.checked = true; // a fresh start: any error is an improvement
        ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonNaucitClick(&form); }));
        ASSERT_TRUE(c.expected(state.results.errors).has);
        EXPECT_EQ(c.percent < 100, state.results.errors.closedLoop.unseen.has);
        EXPECT_EQ(state.BestError, c.expected(state.results.errors).error);
    }
}

// The rules choose by the validation part and never read the test part: test rows changed
// (inside the table's range, so that the normalisation stays) change no rule's error, while
// validation rows changed do.
TEST_F(GeneralisationTest, SelectionNeverReadsTheTestPart) {
    Start();
    form.editPocet.text = "40";
    ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonNaucitClick(&form); }));
    wb.SetValidationPercent(50);
    wb.SetAutoSaveBy(AutoSaveBy::Unseen);
    form.checkBoxSaveErr.checked = true;
    const auto ruleError = [&] {
        state.BestError = FreshBestError;
        EXPECT_TRUE(RunCommand(form, [&] { wb.ButtonVypocetClick(&form); }));
        return state.BestError;
    };
    const TableParts parts = CutParts(Table().RowCount(), form.trackBarProc.position, 50);
    ASSERT_GT(parts.ValidationRows(), 5);
    ASSERT_GT(parts.TestRows(), 5);
    const int colY = Table().ColumnIndex("Y"), colYNorm = Table().ColumnIndex("Y norm");
    // Rows of a part set to the middle of the range, except the rows holding its ends.
    const auto flatten = [&](int64_t first, int64_t last) {
        for (int64_t row = first; row <= last; ++row) {
            const double norm = Number("Y norm", int(row));
            if (norm <= 0 || norm >= 1) continue;
            Table().SetCell(colYNorm, int(row), FormatNumber(0.5));
            Table().SetCell(colY, int(row), FormatNumber(0.0));
        }
    };
    for (SelectBy by : {SelectBy::OneStep, SelectBy::Horizon, SelectBy::ClosedLoop}) {
        SCOPED_TRACE(int(by));
        wb.SetSelectBy(by);
        ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonDataClick(&form); }));
        const double before = ruleError();
        EXPECT_EQ(before, SelectionError(state.results.errors, by, before)); // the validation part's
        if (by != SelectBy::Horizon) {
            EXPECT_EQ(before, (by == SelectBy::OneStep ? state.results.errors.oneStep
                                                       : state.results.errors.closedLoop)
                                  .validation.error);
        }
        flatten(parts.lastValidation + 1, parts.rows - 1);
        EXPECT_EQ(ruleError(), before);
        flatten(parts.lastLearned + 1, parts.lastValidation);
        EXPECT_NE(ruleError(), before);
    }
}

} // namespace

namespace {

class RecordTest : public WorkbenchTest {};

TEST_F(RecordTest, SaveAddsTheRecordAfterTheNetworksSectionAndLoadReadsItBack) {
    Start();
    state.seed = 42;
    form.editPocet.text = "15";
    ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonNaucitClick(&form); }));
    ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonNaucitClick(&form); }));
    const std::string path = (dir / "net.ini").string();
    form.saveDialog.answers.push_back(path);
    ASSERT_TRUE(RunCommand(form, [&] { wb.BitBtnSaveClick(&form); }));
    const std::string plain = (dir / "plain.ini").string();
    state.network.SaveToFile(plain, wb.ParameterText(), "");

    // The network's section is what a save without the record writes, byte for byte; the
    // record follows it.
    const std::string withRecord = ReadFile(path), without = ReadFile(plain);
    ASSERT_EQ(withRecord.compare(0, without.size(), without), 0);
    const std::string record = withRecord.substr(without.size());
    const PredictionErrors& r = state.results.errors.closedLoop;
    EXPECT_NE(record.find("[TRAINING RECORD]"), std::string::npos) << record;
    for (const std::string& line : std::vector<std::string>{
             "Seed=42", "Cycles=30", "Runs=2", "Error=" + FormatNumber(r.whole.error),
          "ErrorLearned=" + FormatNumber(r.learned.error),
          "ErrorUnseen=" + FormatNumber(r.unseen.error),
          "ErrorUnseenNorm=" + FormatNumber(r.unseen.errorNorm)})
        EXPECT_NE(record.find(line + "\r\n"), std::string::npos) << line << "\n" << record;

    // Both files load the same network; the record comes with the first only.
    ZARN_NETWORK a, b;
    const LoadedNetwork la = LoadNetwork(a, path), lb = LoadNetwork(b, plain);
    ZARN_DATA in(4), outA(1), outB(1);
    for (int j = 0; j < 4; ++j) in.values[j] = 0.2 * j;
    a.Forward(in, outA);
    b.Forward(in, outB);
    EXPECT_EQ(outA.Get(0), outB.Get(0));
    EXPECT_EQ(a.synapseCount, b.synapseCount);
    EXPECT_EQ(la.parameters.function, lb.parameters.function);
    EXPECT_EQ(la.record.seed, "42");
    EXPECT_EQ(la.record.runs, "2");
    EXPECT_EQ(la.record.errorUnseen, FormatNumber(r.unseen.error));
    EXPECT_TRUE(lb.record.Empty());

    // Loaded through the button, the record is kept for the window; a save without a seed
    // over the file empties the seed rather than keeping the old one.
    form.openDialog.answers.push_back(path);
    ASSERT_TRUE(RunCommand(form, [&] { wb.BitBtnLoadClick(&form); }));
    EXPECT_EQ(state.loadedRecord.seed, "42");
    state.seed.reset();
    form.saveDialog.answers.push_back(path);
    ASSERT_TRUE(RunCommand(form, [&] { wb.BitBtnSaveClick(&form); }));
    EXPECT_TRUE(LoadNetwork(a, path).record.seed.empty());
}

TEST_F(RecordTest, AFileWithoutTheRecordLoadsAsBefore) {
    Start();
    form.openDialog.answers.push_back(ZARN_TEST_DATA_DIR "/ini_example_2_1.ini");
    ASSERT_TRUE(RunCommand(form, [&] { wb.BitBtnLoadClick(&form); }));
    EXPECT_TRUE(state.loadedRecord.Empty());
    EXPECT_EQ(state.results.synapses, state.network.synapseCount);
    EXPECT_FALSE(state.results.trainingCountKnown);
}

} // namespace
