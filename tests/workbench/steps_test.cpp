// The domain steps under the commands, called without a form: sampling, normalisation,
// patterns, the closed-loop evaluation, the automatic-save rule and the network file.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <filesystem>
#include <fstream>
#include <string>

#include "calc/calc.h"
#include "tests/support/process.h"
#include "text/random.h"
#include "text/text.h"
#include "workbench/evaluation/auto_save.h"
#include "workbench/evaluation/evaluation.h"
#include "workbench/files/autosave_folder.h"
#include "workbench/files/network_io.h"
#include "workbench/messages.h"
#include "workbench/table/normalization.h"
#include "workbench/table/data_file.h"
#include "workbench/table/patterns.h"
#include "workbench/table/sampling.h"

namespace fs = std::filesystem;

namespace {

// Row 0 holds the column titles, so the data starts at row 1. The result is a string of its own,
// ready to compare with a literal.
std::string Cell(const DataTable& t, const char* title, int row) {
    return std::string(t.Cell(t.ColumnIndex(title), row));
}

TEST(Sampling, FunctionRangesAndTheirStops) {
    struct Case {
        const char* function;
        SampleRange range;
        int rows;       // data rows afterwards (an empty table has its one empty row)
        // False only where the formula fails part of the way. A step that never ends gives a
        // message too, yet counts as complete.
        bool complete;
        std::string message;
    };
    const Case cases[] = {
        {"y=2*x", {0, 1, 0.25}, 5, true, ""},
        {"y=x", {1, 0, 0.1}, 1, true, ""},                  // from beyond to: nothing
        {"y=x", {0, 1, 0}, 1, true, messages::StepNeverEnds(0, 1, 0)},
        {"y=x", {0, 1, -1}, 1, true, messages::StepNeverEnds(0, 1, -1)},
        {"y=1/(x-0.5)", {0, 1, 0.25}, 2, false, messages::CalcFailed(8, "y=1/(x-0.5)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        DataTable t;
        // In the last case x = 0 and 0.25 give rows, then 0.5 divides by zero: sampling stops
        // there, and the two finished rows stay in the table.
        const SamplingResult r = SampleFunction(t, c.function, c.range);
        EXPECT_EQ(r.complete, c.complete);
        EXPECT_EQ(r.message, c.message);
        // RowCount includes the title row, hence the one taken off. From 0 to 1 by 0.25 gives 5
        // rows, as the end value itself is sampled.
        EXPECT_EQ(t.RowCount() - 1, c.rows);
        EXPECT_EQ(Cell(t, "Chyba", 0), "Chyba"); // the title row is always there
    }
    DataTable t;
    SampleFunction(t, "y=2*x", {0, 1, 0.25});
    // Row n holds x = (n - 1) * 0.25, so row 5 is x = 1, and row 4 is x = 0.75 with y = 1.5.
    EXPECT_EQ(Cell(t, "X", 5), "1");
    EXPECT_EQ(Cell(t, "Y", 4), "1.5");
    EXPECT_EQ(messages::CalcFailed(8, "f"), "ERROR MAKRO 8 - 'f' - " + calcErrorTexts[8]);
}

TEST(Sampling, DataFilesAndTheirFailures) {
    zarn_test::TempDir temp{"zarn_steps"};
    const fs::path dir = temp.Path();
    // Binary mode keeps the mixed line ends as written. The blank line must give no row, the
    // decimal comma must read as a point, and the carriage return must not reach the last cell.
    std::ofstream(dir / "d.txt", std::ios::binary) << "1\t2\n\n3,5\t-4\r\n";
    fs::create_directory(dir / "folder");
    struct Case {
        std::string path;
        int rows;
        std::string message;
    };
    const Case cases[] = {
        {(dir / "d.txt").string(), 2, ""},
        {(dir / "missing.txt").string(), 1, messages::CannotOpenFile("shown")},
        {(dir / "folder").string(), 1, messages::CannotOpenFile("shown")},
        {"/dev/zero", 1, messages::CannotOpenFile("shown")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        DataTable t;
        // The path is what gets opened; the third argument is only the name that the message
        // shows.
        const SamplingResult r = SampleDataFile(t, c.path, "shown");
        // Unlike a formula that fails midway, a file that cannot be opened still counts as
        // complete; only the message tells of it.
        EXPECT_TRUE(r.complete);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(t.RowCount() - 1, c.rows);
    }
    DataTable t;
    SampleDataFile(t, (dir / "d.txt").string(), "");
    EXPECT_EQ(Cell(t, "X", 2), "3.5");
    EXPECT_EQ(Cell(t, "Y", 2), "-4");
}

TEST(Normalization, MapsEachColumnOntoItsRange) {
    DataTable t;
    // The Y values are 4, 1, 0, 1, 4. With the range 0 to 4 they become 1, 0.25, 0, 0.25, 1, while
    // X rises evenly from 0 to 1.
    SampleFunction(t, "y=x*x", {-2, 2, 1});
    NumberColumns scratch;
    const DataTable::Ranges r = NormalizeTable(t, scratch);
    const DataTable::Ranges expected = t.DataRanges();
    EXPECT_EQ(r.xmin, expected.xmin);
    EXPECT_EQ(r.xmax, expected.xmax);
    EXPECT_EQ(r.ymin, 0);
    EXPECT_EQ(r.ymax, 4);
    const char* xNorm[] = {"0", "0.25", "0.5", "0.75", "1"};
    const char* yNorm[] = {"1", "0.25", "0", "0.25", "1"};
    for (int row = 1; row <= 5; ++row) {
        EXPECT_EQ(Cell(t, "X norm", row), xNorm[row - 1]) << row;
        EXPECT_EQ(Cell(t, "Y norm", row), yNorm[row - 1]) << row;
    }
}

TEST(Patterns, TheLearnedRowsCutIntoWindows) {
    struct Case {
        int dataRows, width, percent;
        // For 127 rows, width 4 and 50 %: R = 128, U = 64, so 128 - 4 - 64 - 1 = 59. At 1 % U is
        // 126 and the formula gives -3, which must come out as 0, not as a negative count.
        int64_t count;
    };
    // R = dataRows + 1 rows; U = (100 - P) * R / 100; patterns 1 .. R - W - U - 1.
    const Case cases[] = {{127, 4, 50, 59}, {127, 4, 100, 123}, {127, 4, 1, 0},
                          {127, 4, 0, 0},   {9, 1, 100, 8},     {3, 4, 100, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dataRows) + " " + std::to_string(c.percent));
        DataTable t;
        SampleFunction(t, "y=x", {1, double(c.dataRows), 1});
        NumberColumns scratch;
        // Must come before the cut: the patterns are compared with the "Y norm" cells, which this
        // step fills.
        NormalizeTable(t, scratch);
        const TrainingPatterns p = CutPatterns(t, c.width, c.percent);
        EXPECT_EQ(p.Count(), c.count);
        // Pattern i starts at table row i and its target lies one window width further down. The
        // end is exclusive, and only the first input of each window is compared.
        for (int64_t i = 1; i < p.end; ++i) {
            EXPECT_EQ(p.Inputs(i)[0], ParseNumber(Cell(t, "Y norm", int(i))));
            EXPECT_EQ(p.Target(i), ParseNumber(Cell(t, "Y norm", int(i + c.width))));
        }
    }
}

TEST(Evaluation, WritesTheOutputsAndGivesTheMeansAndSortedSeries) {
    // Seeded before the build, so that each run of the test gets the same starting weights.
    SetRandomSeed(5);
    ZARN_NETWORK network;
    network.Build("2-3-1");
    DataTable t;
    // X descending: the series come out in ascending order of x all the same.
    SampleFunction(t, "y=sin(-x)", {-3, 0, 0.5});
    NumberColumns scratch;
    NormalizeTable(t, scratch);
    const int rows = t.RowCount(); // 8
    // The 2 is the input width and has to match the first layer of the shape; 50 is the learned
    // share in percent.
    const EvaluationResult r = EvaluateTable(network, 2, t, 50, scratch);
    ASSERT_TRUE(r.errors.whole.has);
    double ySum = 0;
    // The first window covers rows 1 and 2, so row 3 is the first with an output. The errors in
    // the cells carry a sign, so their absolute values are summed.
    for (int row = 3; row < rows; ++row) {
        EXPECT_NE(Cell(t, "Y out", row), "") << row;
        ySum += std::fabs(ParseNumber(Cell(t, "Chyba", row)));
    }
    EXPECT_EQ(Cell(t, "Y out", 2), ""); // the first window's rows are no outputs
    // The sum over the rows evaluated, divided by the rows less the inputs.
    EXPECT_NEAR(r.errors.whole.error, ySum / (rows - 2), 1e-9);
    // U = 50 * 8 / 100 = 4; the last learned row (3) is in both of the first two series.
    EXPECT_EQ(r.series[SeriesLearned].size(), 3u);
    // Learned rows are 1 to 3 and unlearned ones 3 to 7, hence 3 and 5 points. Sharing row 3 lets
    // the two lines meet.
    EXPECT_EQ(r.series[SeriesUnlearned].size(), 5u);
    EXPECT_EQ(r.series[SeriesOut].size(), size_t(rows - 3));
    EXPECT_EQ(r.series[SeriesError].size(), size_t(rows - 3));
    for (const auto& series : r.series)
        for (size_t k = 1; k < series.size(); ++k) EXPECT_LE(series[k - 1].x, series[k].x);

    DataTable small; // no row beyond the inputs: no means
    // One data row makes two table rows; less the two inputs, the divisor would be 0, so no mean
    // may be reported.
    SampleFunction(small, "y=x", {0, 0, 1});
    EXPECT_FALSE(EvaluateTable(network, 2, small, 50, scratch).errors.whole.has);
}

TEST(AutoSave, SavesWhenOnFiniteAndBetter) {
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        bool on;
        double mean, best;
        bool save;
    };
    // An equal mean does not save. Minus infinity is below any best yet is refused, since only a
    // finite mean counts. A best of NaN must not block saving, although a plain "less than"
    // against NaN is false.
    const Case cases[] = {{true, 0.5, FreshBestError, true}, {true, 0.9, 1, true},
                          {true, 1, 1, false},               {true, 1.1, 1, false},
                          {false, 0.1, 1, false},            {true, nan, 1, false},
                          {true, -nan, FreshBestError, false}, {true, -inf, 1, false},
                          {true, inf, FreshBestError, false}, {true, 1, nan, true}};
    for (const auto& c : cases)
        EXPECT_EQ(ShouldAutoSave(c.on, c.mean, c.best), c.save) << c.mean << " " << c.best;
    // The root folder already ends in a slash, so no second one may be added.
    EXPECT_EQ(AutosavePath("/a/b"), "/a/b/Autosave.ini");
    EXPECT_EQ(AutosavePath("/"), "/Autosave.ini");
}

TEST(NetworkFile, ParametersRoundTripThroughTheFile) {
    struct Case {
        NetworkParameters p;
        std::string text;
    };
    // Empty fields at the end are dropped, but those before a filled one keep their semicolons. A
    // field containing a semicolon or a quote is put in quotes, with its inner quotes doubled.
    const Case cases[] = {
        {{"y=sin(x)", "0", "12.6", "0.1", "50"},
         "ZarnKit - test environment;y=sin(x);0;12.6;0.1;50"},
        {{"a=1;y=a", "", "", "", ""}, "ZarnKit - test environment;\"a=1;y=a\""},
        {{"y=\"x\"", "1", "", "", "7"}, "ZarnKit - test environment;\"y=\"\"x\"\"\";1;;;7"},
    };
    zarn_test::TempDir temp{"zarn_steps"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParameterText(c.p), c.text);
        SetRandomSeed(3);
        ZARN_NETWORK saved, loaded;
        saved.Build("3-2-1");
        const std::string path = (temp.Path() / "n.ini").string();
        SaveNetwork(saved, path, c.p);
        // The target network was never built: its shape has to come from the file alone.
        const LoadedNetwork back = LoadNetwork(loaded, path);
        EXPECT_EQ(back.shape, "3-2-1");
        EXPECT_EQ(back.parameters.function, c.p.function);
        EXPECT_EQ(back.parameters.from, c.p.from);
        EXPECT_EQ(back.parameters.percent, c.p.percent);
        EXPECT_EQ(loaded.synapseCount, saved.synapseCount);
    }
    // Position and validity are separate answers: "150" gives its position but is invalid, while
    // "0" and "0.5" both give 0 and only the second is valid.
    struct Share {
        const char* text;
        int position;
        bool valid;
    };
    const Share shares[] = {{"50", 50, true}, {"100", 100, true}, {"0", 0, false},
                            {"150", 150, false}, {"", 0, false},  {"0.5", 0, true},
                            {"x", 0, false}};
    for (const auto& s : shares) {
        EXPECT_EQ(SharePosition(s.text), s.position) << s.text;
        EXPECT_EQ(ShareIsValid(s.text), s.valid) << s.text;
    }
}

} // namespace
