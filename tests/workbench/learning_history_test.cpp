// The learning history: runs and cycles, the CSV export, and the thinned curves.
#include "workbench/history/learning_history.h"
#include "workbench/history/history_spool.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <span>
#include <vector>

#include "tests/support/process.h"

namespace {

using zarn_test::ReadAll;
using zarn_test::TempDir;
using zarn_test::WriteAll;

// An outcome whose evaluation gave the whole table's two means (no parts).
RunOutcome Evaluated(double errorNorm, double error, bool saved = false) {
    RunOutcome outcome;
    outcome.errors.closedLoop.whole = {.has = true, .rows = 1, .error = error, .errorNorm = errorNorm};
    outcome.saved = saved;
    return outcome;
}

// Run 1: three cycles handed over in two parts, evaluated and saved. Run 2: no cycles,
// evaluated. Run 3: two cycles, stopped, no means (a table too short to evaluate). Then a run
// still on with one cycle.
LearningHistory FourRuns() {
    LearningHistory h;
    const std::vector<double> first{0.5, 0.25}, second{0.125};
    h.AddCycleErrors(first);
    h.AddCycleErrors(second);
    h.EndRun(Evaluated(0.0625, 1.5, true));
    h.EndRun(Evaluated(1.0 / 3.0, 1.5e-7));
    const std::vector<double> third{0.1, 0.2};
    h.AddCycleErrors(third);
    RunOutcome stopped = Evaluated(99, 99);
    stopped.errors.closedLoop.whole.has = false;
    stopped.stopped = true;
    h.EndRun(stopped);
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
        EXPECT_EQ(r.outcome.errors.Has(), expected[i].evaluated);
        EXPECT_EQ(r.outcome.saved, expected[i].saved);
        EXPECT_EQ(r.outcome.stopped, expected[i].stopped);
    }
    EXPECT_EQ(h.Runs()[0].outcome.errors.closedLoop.whole.errorNorm, 0.0625);
    EXPECT_EQ(h.Runs()[0].outcome.errors.closedLoop.whole.error, 1.5);
    EXPECT_EQ(h.Runs()[2].outcome.errors.closedLoop.whole.error, 0); // no means without an evaluation
    EXPECT_EQ(h.CycleCount(), 6);
    const std::vector<CurvePoint> cycles = h.TrainingErrorCurve(100);
    ASSERT_EQ(cycles.size(), 6u);
    EXPECT_EQ(cycles[0].y, 0.5);
    EXPECT_EQ(cycles[2].y, 0.125);
    EXPECT_EQ(cycles[5].y, 0.05);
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
    EXPECT_EQ(h.EndRun(Evaluated(0.5, 2, true)), 1);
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
    h.EndRun(Evaluated(0.5, 1));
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
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::nan(""), "nan"},
        {-std::nan(""), "nan"},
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

// The spool files of the cache folder `cache` (XDG_CACHE_HOME), with their sizes.
std::vector<uintmax_t> SpoolSizes(const std::filesystem::path& cache) {
    std::vector<uintmax_t> sizes;
    const auto folder = cache / "zarnlab";
    if (!std::filesystem::exists(folder)) return sizes;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().starts_with(".history."))
            sizes.push_back(entry.file_size());
    return sizes;
}

// A long session: every cycle's error waits in a named file of the user's cache folder, eight
// bytes a cycle, the target untouched until the end, which formats the same bytes as Csv();
// the file goes with the history.
TEST(LearningHistory, TheCyclesWaitInANamedSpoolOfTheCacheFolderAtEightBytesACycle) {
    TempDir dir;
    ASSERT_EQ(setenv("XDG_CACHE_HOME", (dir.Path() / "cache").c_str(), 1), 0);
    const auto file = dir.Path() / "history.csv";
    WriteAll(file, "old");
    {
        LearningHistory h;
        EXPECT_TRUE(SpoolSizes(dir.Path() / "cache").empty()); // nothing trained, no file
        std::vector<double> errors(300000);
        for (size_t i = 0; i < errors.size(); ++i) errors[i] = 1.0 / double(i + 1);
        h.AddCycleErrors(errors);
        h.EndRun(Evaluated(0.5, 0.25));
        h.AddCycleErrors(errors);
        const std::vector<uintmax_t> sizes = SpoolSizes(dir.Path() / "cache");
        ASSERT_EQ(sizes.size(), 1u);
        EXPECT_LE(sizes[0], 600000u * 8); // written during the run, not held in memory
        EXPECT_GE(sizes[0], (600000u - HistorySpool::BufferValues) * 8);
        EXPECT_LT(h.MemoryBytes(), size_t(8) << 20);
        EXPECT_EQ(ReadAll(file), "old");
        const std::string expected = h.Csv();
        // The run still on: its means and its parts' means are empty.
        EXPECT_TRUE(expected.ends_with("\n2,600000,3.33333333333333E-6,,,,,,\n"));
        EXPECT_TRUE(expected.find("\n1,300000,3.33333333333333E-6,0.5,0.25,,,,\n2,300001,1,,") !=
                    std::string::npos);
        EXPECT_EQ(h.WriteCsv(file.string()), 0);
        EXPECT_EQ(ReadAll(file), expected);
        // A clear empties the file and starts over.
        h.Clear();
        h.AddCycleErrors(std::span<const double>(errors).first(3));
        EXPECT_EQ(h.Csv(), std::string(LearningHistory::CsvHeader) +
                               "\n1,1,1,,,,,,\n1,2,0.5,,,,,,\n1,3,0.333333333333333,,,,,,\n");
    }
    EXPECT_TRUE(SpoolSizes(dir.Path() / "cache").empty()); // gone with the history
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              2); // the CSV and the cache folder: no temporary file left
    unsetenv("XDG_CACHE_HOME");
}

// A spool that a crash left (no process holds its lock) goes at the next start; a live one stays.
TEST(LearningHistory, AStaleSpoolGoesAtTheNextStartALiveOneStays) {
    TempDir dir;
    ASSERT_EQ(setenv("XDG_CACHE_HOME", (dir.Path() / "cache").c_str(), 1), 0);
    LearningHistory live;
    const double error = 0.5;
    live.AddCycleErrors({&error, 1});
    std::filesystem::create_directories(dir.Path() / "cache" / "zarnlab");
    WriteAll(dir.Path() / "cache" / "zarnlab" / ".history.99999-1-2.tmp", std::string(64, 'x'));
    WriteAll(dir.Path() / "cache" / "zarnlab" / "notes.txt", "mine");
    ASSERT_EQ(SpoolSizes(dir.Path() / "cache").size(), 2u);
    RemoveStaleHistorySpools();
    EXPECT_EQ(SpoolSizes(dir.Path() / "cache").size(), 1u); // the live one
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "cache" / "zarnlab" / "notes.txt"));
    EXPECT_EQ(live.Csv(), std::string(LearningHistory::CsvHeader) + "\n1,1,0.5,,,,,,\n");
    unsetenv("XDG_CACHE_HOME");
}

// What the learning curve needs of the cycles stays the same size however long the session:
// the memory of 4 million cycles is that of half a million.
TEST(LearningHistory, MemoryDoesNotGrowWithTheCycles) {
    LearningHistory h;
    h.KeepCsv(false);
    std::vector<double> errors(500000, 0.5);
    h.AddCycleErrors(errors);
    const size_t early = h.MemoryBytes();
    for (int i = 0; i < 7; ++i) h.AddCycleErrors(errors);
    EXPECT_EQ(h.CycleCount(), 4000000);
    EXPECT_EQ(h.MemoryBytes(), early);
    EXPECT_LT(early, size_t(8) << 20);
    EXPECT_EQ(h.WriteCsv("unused.csv"), ENODATA);
}

// While every cycle fits, the curve is exactly the thinning of all the values; beyond, each
// point is still a real cycle's error, in order, at most the limit, every spike and dip kept.
TEST(LearningHistory, TrainingCurveIsExactWhileTheCyclesFitAndKeepsEverySpikeBeyond) {
    for (size_t count : {size_t(1), size_t(7), size_t(2000), size_t(2001), size_t(99991),
                         CurveSummary::Capacity, CurveSummary::Capacity * 5 + 3}) {
        SCOPED_TRACE(count);
        std::vector<double> values(count);
        for (size_t i = 0; i < count; ++i)
            values[i] = i % 97 == 13 ? std::nan("") : 1.0 / (1.0 + double(i % 1009) * 1e-3);
        values[count / 3] = 50;     // a spike
        values[count / 2] = 1e-12;  // a dip
        values[count - 1] = 1e-13;  // the last cycle
        LearningHistory h;
        h.KeepCsv(false);
        // Handed over in uneven parts, as the worker does.
        for (size_t at = 0; at < count; at += 777)
            h.AddCycleErrors(std::span<const double>(values).subspan(at, std::min<size_t>(777, count - at)));
        for (size_t limit : {1u, 2u, 3u, 2000u, 4096u}) {
            SCOPED_TRACE(limit);
            const std::vector<CurvePoint> curve = h.TrainingErrorCurve(limit);
            if (count <= CurveSummary::Capacity) {
                const std::vector<CurvePoint> all = ThinCurve(values, 1, limit);
                ASSERT_EQ(curve.size(), all.size());
                for (size_t i = 0; i < all.size(); ++i) {
                    ASSERT_EQ(curve[i].x, all[i].x);
                    ASSERT_EQ(std::isnan(curve[i].y), std::isnan(all[i].y));
                    if (!std::isnan(all[i].y)) {
                        ASSERT_EQ(curve[i].y, all[i].y);
                    }
                }
                continue;
            }
            EXPECT_LE(curve.size(), limit);
            EXPECT_GE(curve.size(), limit / 2);
            for (size_t i = 0; i < curve.size(); ++i) {
                const size_t index = size_t(curve[i].x) - 1;
                ASSERT_LT(index, count);
                if (!std::isnan(values[index])) {
                    ASSERT_EQ(curve[i].y, values[index]);
                }
                if (i > 0) {
                    ASSERT_LT(curve[i - 1].x, curve[i].x);
                }
            }
            auto has = [&](size_t cycle) {
                for (const CurvePoint& p : curve)
                    if (p.x == double(cycle)) return true;
                return false;
            };
            EXPECT_TRUE(has(count));
            if (limit >= 2) {
                EXPECT_TRUE(has(count / 3 + 1));
            }
            if (limit >= 4) {
                EXPECT_TRUE(has(count / 2 + 1));
            }
        }
    }
}

// The CSV is for data tools: pandas reads every column of numbers as numbers, the values that
// are not finite included.
TEST(LearningHistory, PandasReadsTheCsvAsNumbers) {
    // Debian's python3, whose pandas is the package python3-pandas (a python3 earlier on PATH,
    // such as a pyenv one, would not see it).
    const std::string python = "/usr/bin/python3";
    if (access(python.c_str(), X_OK) != 0)
        GTEST_SKIP() << python << " is not installed: the CSV cannot be read with pandas";
    TempDir dir;
    LearningHistory h;
    const double errors[] = {0.5, std::numeric_limits<double>::infinity(), std::nan(""),
                             -std::numeric_limits<double>::infinity(), 1.5e-7};
    h.AddCycleErrors(errors);
    h.EndRun(Evaluated(std::nan(""), 0.25));
    const auto file = dir.Path() / "history.csv";
    ASSERT_EQ(h.WriteCsv(file.string()), 0);
    const std::string script =
        "import math, pandas\n"
        "d = pandas.read_csv('" + file.string() + "')\n"
        "assert all(d[c].dtype.kind == 'f' for c in ['training_error', 'error_norm', 'error']), d.dtypes\n"
        "e = list(d['training_error'])\n"
        "assert e[0] == 0.5 and e[1] == math.inf and math.isnan(e[2]) and e[3] == -math.inf, e\n"
        "assert math.isnan(d['error_norm'][4]) and d['error'][4] == 0.25, d\n";
    zarn_test::WriteAll(dir.Path() / "check.py", script);
    EXPECT_EQ(std::system((python + " '" + (dir.Path() / "check.py").string() + "'").c_str()), 0)
        << ReadAll(file);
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
