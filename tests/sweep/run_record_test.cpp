// A run's record as one JSON line: UTF-8 texts, numbers that read back to the same bits, null
// with a flag where a number is not finite, and the exit reason from status and signal.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "sweep/run_record.h"

namespace {

// A finished run whose values are hard to carry: Windows-1250 bytes in the texts, fractions such
// as 0.1 + 0.2 that need some seventeen digits to read back exactly, and a seed that a double
// would round. The tests that need a variant change a fresh copy of it.
RunRecord Sample() {
    RunRecord r;
    r.id = "0123456789abcdef";
    r.version = "0.1";
    r.instructionSet = "x86-64";
    r.config.net = "4-7-1";
    r.config.function = "y=sin(x)*\x9A\xE8"; // "šč" in Windows-1250
    r.config.from = "0", r.config.to = "12.6", r.config.step = "0.1", r.config.cycles = "1000";
    r.config.percent = 50;
    r.config.runs = 2;
    r.config.seed = UINT64_MAX;
    r.results.synapses = 35;
    r.results.trainingCount = 59000;
    r.results.errors.closedLoop.whole = {.has = true, .rows = 1, .error = 0.1 + 0.2,
                                         .errorNorm = 1.0 / 3.0};
    r.messages = {"Chyba \xE8\xED\x73la"};
    return r;
}

TEST(RunRecord, IsOneLineOfJsonThatReadsBackToTheSameValues) {
    const std::string line = RecordLine(Sample());
    ASSERT_EQ(line.back(), '\n');
    // The first line end is also the last character, so no text inside the record can break the
    // line in two.
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    const auto j = ParseRecordLine(line.substr(0, line.size() - 1));
    ASSERT_TRUE(j);
    EXPECT_EQ((*j)["id"], "0123456789abcdef");
    EXPECT_EQ((*j)["config"]["function"], "y=sin(x)*šč");
    // The configuration holds the cycles as the text "1000"; the record holds a number.
    EXPECT_EQ((*j)["config"]["cycles"], 1000);
    // Read as an integer, since a double would turn 2^64 - 1 into 2^64.
    EXPECT_EQ((*j)["config"]["seed"].get<uint64_t>(), UINT64_MAX);
    EXPECT_EQ((*j)["results"]["error"].get<double>(), 0.1 + 0.2);
    EXPECT_EQ((*j)["results"]["error_norm"].get<double>(), 1.0 / 3.0);
    EXPECT_EQ((*j)["results"]["trained"].get<double>(), 59000);
    EXPECT_EQ((*j)["exit"]["reason"], "finished");
    EXPECT_EQ((*j)["exit"]["messages"][0], "Chyba čísla");
    // A key left out altogether, unlike the values that are written as null when missing.
    EXPECT_FALSE(j->contains("data_file"));
}

TEST(RunRecord, NumbersThatAreNotFiniteAreNullWithAFlag) {
    struct Case {
        double value;
        const char* flag;
    };
    const Case cases[] = {{std::numeric_limits<double>::quiet_NaN(), "nan"},
                          {HUGE_VAL, "inf"},
                          {-HUGE_VAL, "-inf"}};
    for (const Case& c : cases) {
        RunRecord r = Sample();
        r.results.errors.closedLoop.whole.error = c.value;
        const auto j = ParseRecordLine(RecordLine(r));
        ASSERT_TRUE(j);
        EXPECT_TRUE((*j)["results"]["error"].is_null());
        EXPECT_EQ((*j)["results"]["error_nonfinite"], c.flag);
        // The flag belongs to one value: error_norm is still 1/3 here, so it gets none.
        EXPECT_FALSE((*j)["results"].contains("error_norm_nonfinite"));
    }
}

TEST(RunRecord, MissingValuesAreNull) {
    RunRecord r = Sample();
    r.id.clear();
    r.config.seed.reset();
    // The numbers themselves stay in the sample (0.1 + 0.2 and 59000); clearing the flags has to
    // be enough to make error, error_norm and trained null.
    r.results.errors.closedLoop.whole.has = false;
    r.results.trainingCountKnown = false;
    const auto j = ParseRecordLine(RecordLine(r));
    ASSERT_TRUE(j);
    for (const char* key : {"error", "error_norm", "trained"})
        EXPECT_TRUE((*j)["results"][key].is_null()) << key;
    EXPECT_TRUE((*j)["id"].is_null());
    EXPECT_TRUE((*j)["config"]["seed"].is_null());
}

TEST(RunRecord, TheLearnedAndUnseenMeansStandBesideTheWholeTables) {
    RunRecord r = Sample();
    r.results.errors.closedLoop.learned = {.has = true, .rows = 3, .error = 0.25,
                                           .errorNorm = 0.125};
    // No row left unseen: that part's means are null.
    r.results.errors.closedLoop.unseen.has = false;
    r.results.hasBestRun = true;
    r.results.bestRun = 3;
    const auto j = ParseRecordLine(RecordLine(r));
    ASSERT_TRUE(j);
    const auto& results = (*j)["results"];
    EXPECT_EQ(results["error_learned"].get<double>(), 0.25);
    EXPECT_EQ(results["error_learned_norm"].get<double>(), 0.125);
    EXPECT_TRUE(results["error_unseen"].is_null());
    EXPECT_TRUE(results["error_unseen_norm"].is_null());
    EXPECT_EQ(results["best_run"], 3);
    // An evaluation that gave no means has no part either: every part is null.
    r.results.errors = {};
    const auto k = ParseRecordLine(RecordLine(r));
    ASSERT_TRUE(k);
    EXPECT_TRUE((*k)["results"]["error_learned"].is_null());
}

TEST(RunRecord, ExitReasonFollowsStatusAndSignal) {
    struct Case {
        int status, signal;
        RunExit exit;
        const char* name;
    };
    // The stopped cases use the shell's convention of 128 plus the signal: 128 + 2 = 130 for
    // SIGINT, 128 + 15 = 143 for SIGTERM. Without a signal, status 0 means finished and 1 failed.
    const Case cases[] = {{0, 0, RunExit::Finished, "finished"},
                          {1, 0, RunExit::Failed, "failed"},
                          {130, 2, RunExit::Stopped, "stopped"},
                          {143, 15, RunExit::Stopped, "stopped"}};
    for (const Case& c : cases) {
        EXPECT_EQ(ExitOf(c.status, c.signal), c.exit);
        EXPECT_STREQ(ExitName(c.exit), c.name);
    }
}

TEST(RunRecord, LinesThatAreNotObjectsAreNotRecords) {
    // The array and the quoted text are valid JSON but not objects, and "{} x" is an object with
    // something after it; all are refused like broken JSON.
    for (const char* line : {"", "synapses=35", "{\"id\":\"a\"", "[1,2]", "\"text\"", "{} x"})
        EXPECT_FALSE(ParseRecordLine(line)) << line;
    // An object is enough, even without an exit. Callers have to check for the members they need,
    // as the result is not a complete record by itself.
    EXPECT_TRUE(ParseRecordLine("{\"id\":\"a\"}"));
}

} // namespace
