// The learning history: runs and cycles, the CSV export, and the thinned curves.
#include "workbench/learning_history.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <limits>
#include <vector>

#include "tests/support/process.h"

namespace {

using zarn_test::ReadAll;
using zarn_test::TempDir;
using zarn_test::WriteAll;

// Run 1: three cycles handed over in two parts, evaluated and saved. Run 2: no cycles,
// evaluated. Run 3: two cycles, stopped, no means (a table too short to evaluate). Then a run
// still on with one cycle.
LearningHistory FourRuns() {
    LearningHistory h;
    const std::vector<double> first{0.5, 0.25}, second{0.125};
    h.AddCycleErrors(first);
    h.AddCycleErrors(second);
    h.EndRun({.evaluated = true, .errorNorm = 0.0625, .error = 1.5, .saved = true});
    h.EndRun({.evaluated = true, .errorNorm = 1.0 / 3.0, .error = 1.5e-7});
    const std::vector<double> third{0.1, 0.2};
    h.AddCycleErrors(third);
    h.EndRun({.evaluated = false, .errorNorm = 99, .error = 99, .stopped = true});
    const std::vector<double> fourth{0.05};
    h.AddCycleErrors(fourth);
    return h;
}

TEST(LearningHistory, RunsCountTheirCyclesAcrossHandOversAndNumberCyclesAcrossRuns) {
    const LearningHistory h = FourRuns();
    struct Expected {
        int64_t index, firstCycle, cycleCount;
        bool evaluated, saved, stopped;
    };
    const Expected expected[] = {
        {1, 1, 3, true, true, false},
        {2, 4, 0, true, false, false},
        {3, 4, 2, false, false, true},
    };
    ASSERT_EQ(h.Runs().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const LearningRun& r = h.Runs()[i];
        EXPECT_EQ(r.index, expected[i].index);
        EXPECT_EQ(r.firstCycle, expected[i].firstCycle);
        EXPECT_EQ(r.cycleCount, expected[i].cycleCount);
        EXPECT_EQ(r.outcome.evaluated, expected[i].evaluated);
        EXPECT_EQ(r.outcome.saved, expected[i].saved);
        EXPECT_EQ(r.outcome.stopped, expected[i].stopped);
    }
    EXPECT_EQ(h.Runs()[0].outcome.errorNorm, 0.0625);
    EXPECT_EQ(h.Runs()[0].outcome.error, 1.5);
    EXPECT_EQ(h.Runs()[2].outcome.error, 0); // no means without an evaluation
    EXPECT_EQ(h.CycleCount(), 6);
    EXPECT_EQ(h.CycleError(1), 0.5);
    EXPECT_EQ(h.CycleError(3), 0.125);
    EXPECT_EQ(h.CycleError(6), 0.05);
    EXPECT_EQ(h.LastSavedRun(), 1);
}

TEST(LearningHistory, ClearStartsOverFromRunOneAndCycleOne) {
    LearningHistory h = FourRuns();
    h.Clear();
    EXPECT_EQ(h.CycleCount(), 0);
    EXPECT_TRUE(h.Runs().empty());
    EXPECT_EQ(h.LastSavedRun(), 0);
    EXPECT_EQ(h.Csv(), std::string(LearningHistory::CsvHeader) + "\n");
    const std::vector<double> errors{0.75};
    h.AddCycleErrors(errors);
    EXPECT_EQ(h.EndRun({.evaluated = true, .errorNorm = 0.5, .error = 2, .saved = true}), 1);
    EXPECT_EQ(h.Runs()[0].firstCycle, 1);
    EXPECT_EQ(h.LastSavedRun(), 1);
}

// A view redraws only when the revision moved: every change moves it, a clear of an empty
// history included (a view may have drawn it before), an empty hand-over does not.
TEST(LearningHistory, EveryChangeMovesTheRevision) {
    LearningHistory h;
    uint64_t seen = h.Revision();
    auto moved = [&] {
        const bool changed = h.Revision() != seen;
        seen = h.Revision();
        return changed;
    };
    const std::vector<double> errors{0.5, 0.25};
    h.AddCycleErrors(errors);
    EXPECT_TRUE(moved());
    h.AddCycleErrors(std::span<const double>());
    EXPECT_FALSE(moved());
    h.EndRun({.evaluated = true, .errorNorm = 0.5, .error = 1});
    EXPECT_TRUE(moved());
    h.EndRun({}); // a run without cycles
    EXPECT_TRUE(moved());
    h.Clear();
    EXPECT_TRUE(moved());
    h.Clear();
    EXPECT_TRUE(moved());
    EXPECT_EQ(h.Revision(), seen);
}

TEST(LearningHistory, CsvHasOneLinePerCycleAndEachRunsMeansOnItsLastLine) {
    EXPECT_EQ(FourRuns().Csv(),
              "run,cycle,training_error,error_norm,error,error_learned_norm,error_learned,"
              "error_unseen_norm,error_unseen\n"
              "1,1,0.5,,,,,,\n"
              "1,2,0.25,,,,,,\n"
              "1,3,0.125,0.0625,1.5,,,,\n"
              "2,,,0.333333333333333,1.5E-7,,,,\n"
              "3,4,0.1,,,,,,\n"
              "3,5,0.2,,,,,,\n"
              "4,6,0.05,,,,,,\n");
}

TEST(LearningHistory, CsvNumbersHaveFifteenSignificantDigits) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {2.0 / 3.0, "0.666666666666667"},
        {0.00012345, "0.00012345"},
        {1.25e-9, "1.25E-9"},
        {3.0, "3"},
        {std::numeric_limits<double>::infinity(), "+INF"},
        {std::nan(""), "+NAN"},
    };
    for (const Case& c : cases) {
        LearningHistory h;
        const double error[] = {c.value};
        h.AddCycleErrors(error);
        EXPECT_EQ(h.Csv(), std::string(LearningHistory::CsvHeader) + "\n1,1," + c.text + ",,,,,,\n")
            << c.value;
    }
}

TEST(LearningHistory, WriteCsvReplacesTheWholeFileOrLeavesItAsItWas) {
    TempDir dir;
    const LearningHistory h = FourRuns();
    const auto file = dir.Path() / "history.csv";
    WriteAll(file, std::string(100000, 'x')); // longer than the history: nothing may remain
    EXPECT_EQ(h.WriteCsv(file.string()), 0);
    EXPECT_EQ(ReadAll(file), h.Csv());

    EXPECT_EQ(h.WriteCsv((dir.Path() / "missing" / "history.csv").string()), ENOENT);
    EXPECT_NE(h.WriteCsv(dir.Path().string()), 0); // a folder is not replaced
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path()));
    EXPECT_EQ(ReadAll(file), h.Csv());
}

// Every point of a thinned curve is one of the original points, in ascending x.
void ExpectPointsOf(const std::vector<CurvePoint>& thinned, const std::vector<double>& values,
                    double first) {
    for (size_t i = 0; i < thinned.size(); ++i) {
        const double index = thinned[i].x - first;
        ASSERT_GE(index, 0);
        ASSERT_LT(index, values.size());
        ASSERT_EQ(thinned[i].y, values[static_cast<size_t>(index)]) << thinned[i].x;
        if (i > 0) {
            ASSERT_LT(thinned[i - 1].x, thinned[i].x);
        }
    }
}

TEST(ThinCurve, KeepsTheLowestAndHighestPointOfEachBucketInOrder) {
    struct Case {
        std::vector<double> values;
        size_t maxPoints;
        std::vector<double> xs; // of the points kept; first x is 1
    };
    const Case cases[] = {
        {{5, 1, 9, 3}, 4, {1, 2, 3, 4}},               // fits: all
        {{5, 1, 9, 3}, 100, {1, 2, 3, 4}},
        {{5, 1, 9, 3, 2, 8, 4, 6}, 4, {2, 3, 5, 6}},   // two buckets of four
        {{5, 1, 9, 3, 2, 8, 4, 6}, 5, {2, 3, 5, 6}},   // an odd limit: still two buckets
        {{9, 3, 1, 5, 8, 2}, 2, {1, 3}},               // one bucket, max before min
        {{4, 4, 4, 7, 7, 7}, 4, {1, 4}},               // flat buckets give one point each
        {{5, 1, 9, 3}, 1, {4}},                        // one point: the last
        {{5, 1, 9, 3}, 0, {}},
        {{}, 10, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.values) + " max " + std::to_string(c.maxPoints));
        const std::vector<CurvePoint> thinned = ThinCurve(c.values, 1, c.maxPoints);
        std::vector<double> xs;
        for (const CurvePoint& p : thinned) xs.push_back(p.x);
        EXPECT_EQ(xs, c.xs);
        ExpectPointsOf(thinned, c.values, 1);
    }
}

TEST(ThinCurve, AMillionCyclesGiveAtMostTheLimitWithEverySpikeAndDipKept) {
    std::vector<double> values(1000000);
    for (size_t i = 0; i < values.size(); ++i) values[i] = 1.0 / (1.0 + i * 1e-3);
    values[123456] = 50;    // a spike
    values[765432] = 1e-12; // a dip
    values[999999] = 0;     // the last cycle
    for (size_t limit : {2u, 3u, 999u, 1000u, 4096u}) {
        SCOPED_TRACE(limit);
        const std::vector<CurvePoint> thinned = ThinCurve(values, 1, limit);
        EXPECT_LE(thinned.size(), limit);
        EXPECT_GE(thinned.size(), limit / 2);
        ExpectPointsOf(thinned, values, 1);
        auto has = [&](double x) {
            for (const CurvePoint& p : thinned)
                if (p.x == x) return true;
            return false;
        };
        EXPECT_TRUE(has(123457));
        EXPECT_TRUE(has(1000000));
        if (limit >= 4) { // one bucket keeps only its lowest point, the last cycle's 0
            EXPECT_TRUE(has(765433));
        }
    }
}

TEST(ThinCurve, ANanIsKeptOnlyWhenItsWholeBucketIsNan) {
    const double nan = std::nan("");
    const std::vector<double> values{nan, 2, 1, 3, nan, nan, nan, nan};
    const std::vector<CurvePoint> thinned = ThinCurve(values, 1, 4);
    ASSERT_EQ(thinned.size(), 3u);
    EXPECT_EQ(thinned[0].x, 3);
    EXPECT_EQ(thinned[1].x, 4);
    EXPECT_TRUE(std::isnan(thinned[2].y));
}

TEST(LearningHistory, CurvesPutEachRunsMeansAtItsLastCycleAndSkipRunsWithoutMeans) {
    const LearningHistory h = FourRuns();
    const std::vector<CurvePoint> norm = h.RunErrorNormCurve(100);
    const std::vector<CurvePoint> error = h.RunErrorCurve(100);
    ASSERT_EQ(norm.size(), 2u);
    ASSERT_EQ(error.size(), 2u);
    EXPECT_EQ(norm[0].x, 3);
    EXPECT_EQ(norm[0].y, 0.0625);
    EXPECT_EQ(norm[1].x, 3); // run 2 trained no cycle: it stands where run 1 ended
    EXPECT_EQ(error[1].y, 1.5e-7);
    const std::vector<CurvePoint> training = h.TrainingErrorCurve(100);
    ASSERT_EQ(training.size(), 6u);
    EXPECT_EQ(training[5].x, 6);
    EXPECT_EQ(training[5].y, 0.05);
    EXPECT_EQ(h.TrainingErrorCurve(2).size(), 2u);
}

} // namespace
