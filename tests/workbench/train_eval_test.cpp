// Training runs, the timer, the closed-loop evaluation, its chart feed and the automatic save.
#include "workbench_fixture.h"

namespace {

void Train(HeadlessForm& form, TFormBase& wb, const std::string& cycles) {
    form.editPocet.text = cycles;
    ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonNaucitClick(&form); }));
}

std::vector<std::string> Column(DataTable& t, const char* title) {
    std::vector<std::string> texts;
    for (int r = 0; r < t.RowCount(); ++r)
        texts.emplace_back(t.Cell(t.ColumnIndex(title), r));
    return texts;
}

bool SamePoints(const std::vector<ChartPoint>& a, const std::vector<ChartPoint>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
    return true;
}

TEST_F(WorkbenchTest, TrainingCountsFollowTheShare) {
    struct Case {
        int share;
        double steps; // 1000 cycles over R = 128 rows with an input width of 4
    };
    // U = (100 - P) * 128 / 100; patterns i = 1 .. while i < 128 - 4 - U.
    const Case cases[] = {{50, 59000}, {100, 123000}, {1, 0}, {0, 0}, {10, 8000}};
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.share);
        ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonBuildClick(&form); }));
        form.trackBarProc.SetPosition(c.share);
        state.BestError = 5;
        Train(form, wb, "1000");
        EXPECT_EQ(state.network.trainingSteps, c.steps);
        EXPECT_EQ(form.labelCelkem.caption, FormatNumber(c.steps));
        EXPECT_EQ(form.progressBar.maximum, 1000);
        EXPECT_EQ(form.progressBar.position, 1000);
        // A run without a pattern makes no fresh start.
        EXPECT_EQ(form.checkBoxStart.checked, c.steps == 0);
        EXPECT_EQ(state.BestError, c.steps == 0 ? 5 : 1e8);
    }
}

TEST_F(WorkbenchTest, CycleCountIsTheLeadingInteger) {
    struct Case {
        const char* text;
        int cycles;
    };
    const Case cases[] = {{"250 cycles", 250}, {"1,5", 1}, {"abc", 0}, {"", 0}, {" +3", 3}};
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonBuildClick(&form); }));
        const int grid = form.gridChanges;
        form.labelCelkem.caption = "old";
        Train(form, wb, c.text);
        EXPECT_EQ(form.progressBar.maximum, c.cycles);
        EXPECT_EQ(state.network.trainingSteps, 59.0 * c.cycles);
        // Refreshed even when nothing was trained.
        EXPECT_EQ(form.labelCelkem.caption, FormatNumber(59.0 * c.cycles));
        EXPECT_EQ(form.gridChanges, grid + 1);
    }
}

TEST_F(WorkbenchTest, ANegativeCycleCountEndsTheRunBeforeTraining) {
    Start();
    form.progressBar.position = 7;
    form.labelCelkem.caption = "old";
    form.labelChyba.caption = "old error";
    const int grid = form.gridChanges;
    form.editPocet.text = "-5";
    EXPECT_FALSE(RunCommand(form, [&] { wb.ButtonNaucitClick(&form); }));
    ASSERT_EQ(form.exceptions.size(), 1u);
    EXPECT_EQ(form.exceptions[0], "TProgressBar property out of range");
    EXPECT_EQ(form.progressBar.position, 0);
    EXPECT_EQ(form.progressBar.maximum, 100);
    EXPECT_EQ(form.labelCelkem.caption, "old");
    EXPECT_EQ(form.labelChyba.caption, "old error");
    EXPECT_EQ(form.gridChanges, grid);
    EXPECT_TRUE(form.checkBoxStart.checked);
    EXPECT_EQ(state.network.trainingSteps, 0);
}

TEST_F(WorkbenchTest, TwoRunsContinueLikeOneLongRun) {
    Start();
    Train(form, wb, "300");
    Train(form, wb, "300");
    const auto twoRuns = Column(Table(), "Y norm out");
    const double steps = state.network.trainingSteps;

    // The same seed again: the same weights at the build and at the fresh start.
    SetRandomSeed(20240611);
    Start();
    Train(form, wb, "600");
    EXPECT_EQ(state.network.trainingSteps, steps);
    EXPECT_EQ(steps, 59 * 600);
    EXPECT_EQ(Column(Table(), "Y norm out"), twoRuns);
}

TEST_F(WorkbenchTest, AutomaticTrainingStopsAtItsFirstError) {
    Start();
    form.editPocet.text = "-1";
    form.checkBoxAuto.checked = true;
    EXPECT_FALSE(RunCommand(form, [&] { wb.TimerTimer(&form); }));
    EXPECT_TRUE(RunCommand(form, [&] { wb.TimerTimer(&form); }));
    EXPECT_FALSE(form.checkBoxAuto.checked);
    ASSERT_EQ(form.exceptions.size(), 1u); // the second tick found the box clear
    EXPECT_EQ(form.exceptions[0], "TProgressBar property out of range");
}

TEST_F(WorkbenchTest, TheTimerTrainsOnlyWhileAutoIsTicked) {
    Start();
    form.editPocet.text = "10";
    ASSERT_TRUE(RunCommand(form, [&] { wb.TimerTimer(&form); }));
    EXPECT_EQ(form.progressBar.repaints, 0);
    EXPECT_EQ(state.network.trainingSteps, 0);

    form.checkBoxAuto.checked = true;
    ASSERT_TRUE(RunCommand(form, [&] { wb.TimerTimer(&form); }));
    ASSERT_TRUE(RunCommand(form, [&] { wb.TimerTimer(&form); }));
    // Only the first run starts afresh; the second continues it.
    EXPECT_EQ(state.network.trainingSteps, 2 * 590);
    EXPECT_EQ(form.progressBar.repaints, 20);
    EXPECT_EQ(form.labelCelkem.caption, "1180");
}

// The evaluation recomputed from the table's texts, row by row, as the rule states it: the
// first window from the true "Y norm" values, after it the network's own "Y norm out" texts.
TEST_F(WorkbenchTest, EvaluationFeedsOnItsOwnOutputTexts) {
    Start();
    Train(form, wb, "200");
    DataTable& t = Table();
    const int w = state.network.layers[0].neuronCount;
    ASSERT_EQ(w, 4);
    const int rows = t.RowCount();
    const auto ranges = t.DataRanges();
    ZARN_DATA inputs(w), outputs(1);
    double ySum = 0, normSum = 0;
    int differs = 0;
    for (int i = 1; i < rows - w; ++i) {
        const int target = i + w;
        for (int j = 0; j < w; ++j) {
            const int r = i + j;
            inputs.Set(j, Number(r > w ? "Y norm out" : "Y norm", r));
            if (r > w && Cell("Y norm out", r) != Cell("Y norm", r)) ++differs;
        }
        state.network.Forward(inputs, outputs);
        const double out = outputs.Get(0);
        ASSERT_EQ(Cell("Y norm out", target), FormatNumber(out)) << target;
        const double yOut = DataTable::Denormalize(out, ranges.ymin, ranges.ymax);
        ASSERT_EQ(Cell("Y out", target), FormatNumber(yOut)) << target;
        ASSERT_EQ(Cell("Chyba", target), FormatNumber(yOut - Number("Y", target))) << target;
        ySum += std::fabs(yOut - Number("Y", target));
        normSum += std::fabs(Number("Y norm", target) - out);
    }
    EXPECT_GT(differs, 100); // the fed-back texts are not the true values
    for (int r = 1; r <= w; ++r) {
        EXPECT_EQ(Cell("Y norm out", r), "");
        EXPECT_EQ(Cell("Y out", r), "");
        EXPECT_EQ(Cell("Chyba", r), "");
    }
    // 123 rows contribute; both sums are divided by N = R - 4 = 124.
    EXPECT_EQ(form.labelChyba.caption, "Chyba Y out " + FormatNumber(ySum / 124));
    EXPECT_EQ(form.labelChybaNW.caption, "Chyba Y norm out " + FormatNumber(normSum / 124));
}

TEST_F(WorkbenchTest, MeansAreDividedByRowsMinusInputWidth) {
    Start();
    // No layers: input width 1, every output 0, so "Y out" is the smallest Y throughout.
    form.editNet.text = "";
    ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonBuildClick(&form); }));
    Fill("file=" + WriteFile("y.txt", "1\t2\n2\t2\n3\t2\n4\t3\n"));
    for (int r = 2; r <= 4; ++r) {
        EXPECT_EQ(Cell("Y norm out", r), "0");
        EXPECT_EQ(Cell("Y out", r), "2");
    }
    EXPECT_EQ(Cell("Chyba", 4), "-1");
    EXPECT_EQ(Cell("Chyba", 1), "");
    // One error of 1 over rows 2..4, divided by N = 5 - 1 = 4.
    EXPECT_EQ(form.labelChyba.caption, "Chyba Y out 0.25");
    EXPECT_EQ(form.labelChybaNW.caption, "Chyba Y norm out 0.25");
}

TEST_F(WorkbenchTest, ATableOfOneWindowAveragesNothingButStillSaves) {
    Start();
    form.checkBoxSaveErr.checked = true;
    // R = 5 with an input width of 4: N = 1, no row is evaluated.
    Fill("file=" + WriteFile("four.txt", "1\t1\n2\t2\n3\t3\n4\t4\n"));
    EXPECT_EQ(form.labelChyba.caption, "Chyba Y out 0");
    EXPECT_EQ(form.labelChybaNW.caption, "Chyba Y norm out 0");
    EXPECT_EQ(state.BestError, 0);
    EXPECT_TRUE(fs::exists(dir / "Autosave.ini"));
}

TEST_F(WorkbenchTest, EvaluatingTwiceGivesTheSameResults) {
    Start();
    Train(form, wb, "100");
    const auto out = Column(Table(), "Y norm out");
    const auto chyba = Column(Table(), "Chyba");
    const auto label = form.labelChyba.caption;
    const auto points = form.series[2].points;
    ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonVypocetClick(&form); }));
    EXPECT_EQ(Column(Table(), "Y norm out"), out);
    EXPECT_EQ(Column(Table(), "Chyba"), chyba);
    EXPECT_EQ(form.labelChyba.caption, label);
    EXPECT_TRUE(SamePoints(form.series[2].points, points));
}

TEST_F(WorkbenchTest, ChartSeriesSplitAtTheLastLearnedRow) {
    struct Case {
        int share;
        size_t learned, unlearned;
        int firstUnlearnedRow;
    };
    // R = 128: L = 127 - (100 - P) * 128 / 100.
    const Case cases[] = {{50, 63, 65, 63}, {100, 127, 1, 127}, {0, 0, 127, 1}};
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.share);
        form.trackBarProc.SetPosition(c.share);
        ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonVypocetClick(&form); }));
        const auto& learned = form.series[0].points;
        const auto& unlearned = form.series[1].points;
        ASSERT_EQ(learned.size(), c.learned);
        ASSERT_EQ(unlearned.size(), c.unlearned);
        EXPECT_EQ(unlearned.front().x, Number("X", c.firstUnlearnedRow));
        EXPECT_EQ(unlearned.front().y, Number("Y", c.firstUnlearnedRow));
        if (!learned.empty()) {
            EXPECT_EQ(learned.back().x, unlearned.front().x); // the two lines meet
        }
        // "Y out" and "Chyba" from row 5 on, read back from their cells.
        ASSERT_EQ(form.series[2].points.size(), 123u);
        ASSERT_EQ(form.series[3].points.size(), 123u);
        for (size_t k = 0; k < 123; ++k) {
            const int row = static_cast<int>(k) + 5;
            EXPECT_EQ(form.series[2].points[k].x, Number("X", row));
            EXPECT_EQ(form.series[2].points[k].y, Number("Y out", row));
            EXPECT_EQ(form.series[3].points[k].y, Number("Chyba", row));
        }
    }
}

TEST_F(WorkbenchTest, ChartPointsGoInOrderOfXKeepingTheOrderOfEqualX) {
    Start();
    form.editNet.text = "1-1";
    ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonBuildClick(&form); }));
    form.trackBarProc.SetPosition(100);
    const int updates = form.series[0].updates;
    Fill("file=" + WriteFile("xs.txt", "3\t10\n1\t20\n2\t30\n1\t40\n"));
    const std::vector<ChartPoint> expected = {{1, 20}, {1, 40}, {2, 30}, {3, 10}};
    EXPECT_TRUE(SamePoints(form.series[0].points, expected));
    EXPECT_EQ(form.series[0].updates, updates + 1); // one hand-over per evaluation
    // Rows 2..4 (x 1, 2, 1) in order of x: rows 2 and 4, then row 3.
    const auto& out = form.series[2].points;
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].x, 1);
    EXPECT_EQ(out[0].y, Number("Y out", 2));
    EXPECT_EQ(out[1].x, 1);
    EXPECT_EQ(out[1].y, Number("Y out", 4));
    EXPECT_EQ(out[2].x, 2);
    EXPECT_EQ(out[2].y, Number("Y out", 3));
    EXPECT_NE(out[0].y, out[1].y);
}

TEST_F(WorkbenchTest, MovingTheSliderRedrawsOnlyTheSplit) {
    Start();
    Train(form, wb, "50");
    const int grid = form.gridChanges;
    form.trackBarProc.SetPosition(50); // the position it has: nothing runs
    EXPECT_EQ(form.gridChanges, grid);

    const auto out = Column(Table(), "Y norm out");
    const auto label = form.labelChyba.caption;
    form.trackBarProc.SetPosition(30);
    EXPECT_EQ(form.editProcent.text, "30");
    EXPECT_EQ(form.gridChanges, grid + 1);
    EXPECT_EQ(Column(Table(), "Y norm out"), out);
    EXPECT_EQ(form.labelChyba.caption, label);
    EXPECT_EQ(form.series[0].points.size(), 38u); // L = 127 - 89

    form.trackBarProc.SetPosition(250); // clamped
    EXPECT_EQ(form.editProcent.text, "100");
}

TEST_F(WorkbenchTest, AutomaticSaveOnlyWhenTheMeanImproves) {
    Start();
    form.checkBoxSaveErr.checked = true;
    Train(form, wb, "100");
    const fs::path autosave = dir / "Autosave.ini";
    ASSERT_TRUE(fs::exists(autosave));
    EXPECT_LT(state.BestError, 1e8);
    EXPECT_EQ(form.labelChyba.caption, "Chyba Y out " + FormatNumber(state.BestError));
    const std::string saved = ReadFile(autosave);
    EXPECT_EQ(saved.rfind("[NEURON NETWORK]", 0), 0u);
    EXPECT_NE(saved.find("Name=ZarnKit - test environment;y=sin(x);0;12.6;0.1;50"),
              std::string::npos);

    // The same mean again is no improvement.
    fs::remove(autosave);
    ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonVypocetClick(&form); }));
    EXPECT_FALSE(fs::exists(autosave));

    // A fresh start forgets the best mean.
    form.checkBoxStart.checked = true;
    Train(form, wb, "1");
    EXPECT_TRUE(fs::exists(autosave));
}

TEST_F(WorkbenchTest, AFailedAutomaticSaveKeepsTheOldResultsButTheNewTable) {
    Start();
    Train(form, wb, "20");
    const auto oldOut = Column(Table(), "Y norm out");
    const std::string oldLabel = form.labelChyba.caption, oldLabelNW = form.labelChybaNW.caption;
    const auto oldPoints = form.series[2].points;

    state.ProgramDir = (dir / "missing" / "folder").string();
    form.checkBoxSaveErr.checked = true;
    state.network.layers[2].neurons[0].bias += 0.5; // the next evaluation gives new outputs
    EXPECT_FALSE(RunCommand(form, [&] { wb.ButtonVypocetClick(&form); }));
    ASSERT_EQ(form.exceptions.size(), 1u);
    EXPECT_NE(form.exceptions[0].find("Autosave.ini"), std::string::npos);
    EXPECT_NE(Column(Table(), "Y norm out"), oldOut);
    EXPECT_EQ(state.BestError, 1e8);
    EXPECT_EQ(form.labelChyba.caption, oldLabel);
    EXPECT_EQ(form.labelChybaNW.caption, oldLabelNW);
    EXPECT_TRUE(SamePoints(form.series[2].points, oldPoints));

    // The same failure inside a training run ends the run after the table was written.
    form.labelCelkem.caption = "old";
    form.editPocet.text = "5";
    EXPECT_FALSE(RunCommand(form, [&] { wb.ButtonNaucitClick(&form); }));
    EXPECT_EQ(form.exceptions.size(), 2u);
    EXPECT_EQ(form.labelCelkem.caption, FormatNumber(state.network.trainingSteps));
    EXPECT_EQ(form.labelChyba.caption, oldLabel);
}

// A network broken by overflow gives a mean error of NaN: it is never an improvement, never
// replaces the saved network and never stands as the error to beat; the chart leaves its
// outputs out instead of drawing them at 0.
TEST_F(WorkbenchTest, ANetworkWhoseErrorIsNotFiniteIsNeverAutoSavedNorCharted) {
    Start();
    form.checkBoxSaveErr.checked = true;
    state.BestError = 0.5;
    const double kept = state.network.layers[2].neurons[0].bias;
    state.network.layers[2].neurons[0].bias = NAN;
    ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonVypocetClick(&form); }));
    EXPECT_EQ(form.labelChyba.caption.substr(form.labelChyba.caption.size() - 3), "NAN");
    EXPECT_FALSE(fs::exists(dir / "Autosave.ini"));
    EXPECT_EQ(state.BestError, 0.5);
    EXPECT_EQ(Cell("Y out", 10).substr(1), "NAN");
    EXPECT_TRUE(form.series[2].points.empty());
    EXPECT_TRUE(form.series[3].points.empty());
    EXPECT_FALSE(form.series[0].points.empty());

    // Once the network is sound again, a smaller error saves as before.
    state.network.layers[2].neurons[0].bias = kept;
    state.BestError = 1e8;
    ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonVypocetClick(&form); }));
    EXPECT_TRUE(fs::exists(dir / "Autosave.ini"));
    EXPECT_LT(state.BestError, 1e8);
    EXPECT_EQ(form.series[2].points.size(), 123u);
}

} // namespace
