// The report: runs grouped by everything but the seed, each group's mean, spread and best, and
// the groups ranked by their mean.
#include <gtest/gtest.h>

#include <cmath>

#include "sweep/sweep_report.h"

namespace {

using nlohmann::json;

// Builds one record in the form that Add takes. The percent stays at 50, so records differ in
// configuration only by net and seed unless a test edits them. error_norm is half of error, so a
// report that ranks by the wrong one of the two gives a different mean.
json Record(const std::string& id, const std::string& net, int seed, double error,
            const std::string& reason = "finished") {
    return {{"id", id},
            {"config", {{"net", net}, {"percent", 50}, {"seed", seed}}},
            {"results", {{"error", error}, {"error_norm", error / 2}}},
            {"exit", {{"reason", reason}}}};
}

// The group of 4-7-1 holds the single best run, 0.10, yet comes second: its mean is (0.30 + 0.10 +
// 0.20) / 3 = 0.2 against 0.15. The lower mean goes first, whatever the order of adding.
TEST(SweepReport, GroupsBySeedlessConfigurationAndRanksByMean) {
    SweepReport report("error");
    report.Add(Record("a1", "4-7-1", 1, 0.30));
    report.Add(Record("a2", "4-7-1", 2, 0.10));
    report.Add(Record("a3", "4-7-1", 3, 0.20));
    report.Add(Record("b1", "2-3-1", 1, 0.15));
    report.Add(Record("b2", "2-3-1", 2, 0.15));
    const auto groups = report.Groups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].config["net"], "2-3-1");
    EXPECT_DOUBLE_EQ(groups[0].mean, 0.15);
    EXPECT_DOUBLE_EQ(groups[0].spread, 0);
    EXPECT_EQ(groups[1].config["net"], "4-7-1");
    EXPECT_FALSE(groups[1].config.contains("seed"));
    EXPECT_DOUBLE_EQ(groups[1].mean, 0.2);
    // The spread divides by one less than the number of runs: the deviations 0.1, -0.1 and 0 give
    // sqrt(0.02 / 2) = 0.1. Dividing by 3 would give about 0.082.
    EXPECT_NEAR(groups[1].spread, 0.1, 1e-15);
    EXPECT_DOUBLE_EQ(groups[1].best.error, 0.10);
    EXPECT_EQ(groups[1].best.seed, 2u);
    EXPECT_EQ(groups[1].points.size(), 3u);
}

TEST(SweepReport, TheChosenErrorRanks) {
    SweepReport report("error_norm");
    report.Add(Record("a", "4-7-1", 1, 0.4));
    const auto groups = report.Groups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_DOUBLE_EQ(groups[0].mean, 0.2);
}

TEST(SweepReport, LastRecordOfAnIdCountsStoppedAreLeftOutFailedCountedApart) {
    SweepReport report("error");
    report.Add(Record("a", "4-7-1", 1, 0.9, "stopped"));
    report.Add(Record("b", "4-7-1", 2, 0.5, "stopped"));
    report.Add(Record("a", "4-7-1", 1, 0.3));   // the same run, resumed
    // A stopped record does not displace a finished one of the same id, although it comes later:
    // the mean below stays 0.3, and "a" is not among the stopped runs.
    report.Add(Record("a", "4-7-1", 1, 0.8, "stopped")); // and stopped in a second sweep
    report.Add(Record("c", "4-7-1", 3, 0.1, "failed"));
    json noError = Record("d", "4-7-1", 4, 0);
    // A run that finished but has a null error counts as failed, so "c" and "d" together make the
    // 2 expected below. Neither enters the mean.
    noError["results"]["error"] = nullptr;
    report.Add(noError);
    report.Add(Record("e", "8-16-1", 1, 0.1, "failed"));
    const auto groups = report.Groups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].points.size(), 1u);
    EXPECT_DOUBLE_EQ(groups[0].mean, 0.3);
    EXPECT_EQ(groups[0].failed, 2);
    // A configuration with failures only comes last.
    EXPECT_EQ(groups[1].config["net"], "8-16-1");
    EXPECT_TRUE(groups[1].points.empty());
    EXPECT_EQ(groups[1].failed, 1);
    EXPECT_EQ(report.StoppedRuns(), 1u); // b
}

// Near the top of the double range the plain formulas overflow: 1e308 + 1e308 is already infinite,
// and squares overflow far sooner. The first case has two runs, so its spread is their difference
// over the root of two, 9e307 / 1.41421 = 6.364e307.
TEST(SweepReport, TheSpreadOfHugeFiniteErrorsIsFinite) {
    struct Case {
        std::vector<double> errors;
        double mean, spread;
    };
    const Case cases[] = {
        {{1e308, 1e307}, 5.5e307, 6.363961030678928e307},
        {{1e308, 1e308, 1e308}, 1e308, 0},
        {{1.7e308, 1.7e308}, 1.7e308, 0},
        // The plain sums where they do not overflow, to the bit.
        {{0.1, 0.2, 0.4}, (0.1 + 0.2 + 0.4) / 3, 0},
    };
    for (const Case& c : cases) {
        SweepReport report("error");
        for (size_t i = 0; i < c.errors.size(); ++i)
            report.Add(Record(std::to_string(i), "4-7-1", int(i), c.errors[i]));
        const SweepGroup group = report.Groups().at(0);
        EXPECT_TRUE(std::isfinite(group.mean) && std::isfinite(group.spread));
        EXPECT_DOUBLE_EQ(group.mean, c.mean);
        // The spread is compared as a ratio, since an absolute tolerance means nothing at 1e307. A
        // 0 in the table skips the check, as it cannot be a divisor; the last row's spread is
        // compared exactly further down.
        if (c.spread != 0) {
            EXPECT_NEAR(group.spread / c.spread, 1, 1e-12);
        }
    }
    // Bit for bit the plain figures.
    SweepReport plain("error");
    // These additions run in the order in which the records are added, because another order may
    // round differently and the comparisons below are exact. Whatever keeps huge values finite
    // must leave the last bit of ordinary results unchanged.
    const double e[] = {0.1, 0.2, 0.4};
    double sum = 0, squares = 0;
    for (int i = 0; i < 3; ++i) {
        plain.Add(Record(std::to_string(i), "4-7-1", i, e[i]));
        sum += e[i];
    }
    const double mean = sum / 3;
    for (double x : e) squares += (x - mean) * (x - mean);
    EXPECT_EQ(plain.Groups()[0].mean, mean);
    EXPECT_EQ(plain.Groups()[0].spread, std::sqrt(squares / 2));
}

// Without an id there is nothing to match records by, so the same record added twice makes two
// points. An array, or an object with nothing but an id, makes Add return false and leaves the
// groups as they were.
TEST(SweepReport, RecordsWithoutIdsAllCountAndNonRecordsAreRefused) {
    SweepReport report("error");
    json r = Record("", "4-7-1", 1, 0.2);
    r["id"] = nullptr;
    EXPECT_TRUE(report.Add(r));
    EXPECT_TRUE(report.Add(r));
    EXPECT_FALSE(report.Add(json::array()));
    EXPECT_FALSE(report.Add(json{{"id", "x"}}));
    ASSERT_EQ(report.Groups().size(), 1u);
    EXPECT_EQ(report.Groups()[0].points.size(), 2u);
}

// Lines that other tools made: an exit reason that is no text is no reason, a seed of any
// 64-bit value is a seed.
TEST(SweepReport, OddValuesNeitherThrowNorLoseTheSeed) {
    SweepReport report("error");
    // All four records share the id "a", so they end as one point, not four.
    for (const json& reason : {json(5), json(nullptr), json::array(), json("finished")}) {
        json r = Record("a", "4-7-1", 1, 0.5);
        r["exit"]["reason"] = reason;
        EXPECT_TRUE(report.Add(r));
    }
    json big = Record("b", "8-16-1", 1, 0.25);
    // This is 2^64 - 1, which fits neither a signed 64-bit integer nor, exactly, a double; the
    // seed has to be read as unsigned. With 0.25 against 0.5 this run is its group's best, so its
    // seed is the one seen below.
    big["config"]["seed"] = json::parse("18446744073709551615");
    report.Add(big);
    json negative = Record("c", "8-16-1", 1, 0.5);
    negative["config"]["seed"] = -3;
    report.Add(negative);
    const auto groups = report.Groups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].best.seed, UINT64_MAX);
    EXPECT_EQ(groups[0].points.size(), 2u);
    EXPECT_EQ(groups[1].points.size(), 1u); // the finished record of "a", the last
}

// With one group nothing varies, and the answer falls back to "net", so a label is not left empty.
// Once a second group differs in percent alone, "net" is no longer listed.
TEST(SweepReport, VaryingKeysTellTheGroupsApart) {
    SweepReport report("error");
    report.Add(Record("a", "4-7-1", 1, 0.2));
    EXPECT_EQ(SweepReport::VaryingKeys(report.Groups()), std::vector<std::string>{"net"});
    json other = Record("b", "4-7-1", 1, 0.1);
    other["config"]["percent"] = 60;
    report.Add(other);
    EXPECT_EQ(SweepReport::VaryingKeys(report.Groups()), std::vector<std::string>{"percent"});
}

// A chart's label: the shape and the function as they are, every other option after its key.
TEST(SweepReport, ConfigLabelsNameTheOptionsThatVary) {
    // The keys' order sets the order of the label's parts. A null value and a missing key both
    // show as a dash.
    const json config = {{"net", "4-7-1"}, {"function", "y=sin(x)"}, {"percent", 60},
                         {"cycles", "300"}, {"learning_rate", 0.25}, {"load", nullptr}};
    const struct {
        std::vector<std::string> keys;
        const char* label;
    } cases[] = {
        {{"net"}, "4-7-1"},
        {{"net", "cycles"}, "4-7-1 cycles 300"},
        {{"percent", "net"}, "percent 60 4-7-1"},
        {{"function", "learning_rate", "load"}, "y=sin(x) learning_rate 0.25 load -"},
        {{"ensemble"}, "ensemble -"}, // a key this configuration lacks
    };
    for (const auto& c : cases) EXPECT_EQ(ConfigLabel(config, c.keys), c.label);
}

// Texts lose their JSON quotes, except that an empty one shows as a pair of quotes, which keeps it
// apart from the dash of null.
TEST(SweepReport, ConfigTextsAreReadable) {
    EXPECT_EQ(ConfigText(json("4-7-1")), "4-7-1");
    EXPECT_EQ(ConfigText(json("")), "\"\"");
    EXPECT_EQ(ConfigText(json(nullptr)), "-");
    EXPECT_EQ(ConfigText(json(60)), "60");
    EXPECT_EQ(ConfigText(json(true)), "true");
}

} // namespace
