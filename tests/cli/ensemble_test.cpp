// zarnlab-cli --ensemble: each member is the single run with its seed, bit for bit, whatever the
// threads; the summary and the table are the members' mean prediction's; --save writes each
// member and an index that --load reads back as the ensemble.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/cli_output.h"

namespace {

using nlohmann::json;
using zarn_test::Outcome;
using zarn_test::Record;
using zarn_test::RunIn;
using zarn_test::SummaryValue;

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

const std::vector<std::string> Base = {"--net", "2-4-1", "--function", "y=sin(x)*cos(x/3)",
                                       "--cycles", "15", "--seed", "11"};

TEST(CliEnsemble, EachMemberIsTheSingleRunWithItsSeedWhateverTheThreads) {
    zarn_test::TempDir dir("zarn_ensemble");
    const Outcome one = RunIn(With(Base, {"--save", "e1.ini", "--table", "e1.tsv", "--json",
                                          "--ensemble", "3", "--jobs", "1"}),
                              dir);
    ASSERT_EQ(one.status, 0) << one.err;
    const Outcome three = RunIn(With(Base, {"--save", "e3.ini", "--table", "e3.tsv", "--json",
                                            "--ensemble", "3", "--jobs", "3"}),
                                dir);
    ASSERT_EQ(three.status, 0) << three.err;
    const json record = Record(one.out);
    ASSERT_EQ(record["config"]["member_seeds"].size(), 3u);
    EXPECT_EQ(record["config"]["ensemble"], 3);
    for (int m = 1; m <= 3; ++m) {
        SCOPED_TRACE(m);
        const uint64_t seed = record["config"]["member_seeds"][m - 1].get<uint64_t>();
        EXPECT_EQ(seed, 11 + uint64_t(m - 1) * (uint64_t(1) << 32));
        const std::string member = "e1-" + std::to_string(m) + ".ini";
        const std::string single = "s" + std::to_string(m) + ".ini";
        std::vector<std::string> args = Base;
        args[args.size() - 1] = std::to_string(seed);
        ASSERT_EQ(RunIn(With(args, {"--save", single}), dir).status, 0);
        EXPECT_EQ(zarn_test::ReadAll(dir.Path() / member), zarn_test::ReadAll(dir.Path() / single));
        EXPECT_EQ(zarn_test::ReadAll(dir.Path() / member),
                  zarn_test::ReadAll(dir.Path() / ("e3-" + std::to_string(m) + ".ini")));
    }
    // The mean prediction and everything but the clocks are the same on one thread and three.
    EXPECT_EQ(zarn_test::ReadAll(dir.Path() / "e1.tsv"), zarn_test::ReadAll(dir.Path() / "e3.tsv"));
    json a = Record(one.out), b = Record(three.out);
    for (json* r : {&a, &b}) r->erase("wall_seconds"), r->erase("cpu_seconds");
    EXPECT_EQ(a["results"], b["results"]);
    EXPECT_EQ(one.out.substr(0, one.out.find("{")), three.out.substr(0, three.out.find("{")));
    // The spread stands beside each mean: the members' own errors lie around it.
    const json& r = record["results"];
    EXPECT_GT(r["error_unseen_sd"].get<double>(), 0);
    EXPECT_LE(r["error_unseen_min"].get<double>(), r["error_unseen_max"].get<double>());
    EXPECT_EQ(zarn_test::ReadAll(dir.Path() / "e1.ini"),
              "[ENSEMBLE]\nMembers=3\nMember1=e1-1.ini\nMember2=e1-2.ini\nMember3=e1-3.ini\n");
}

TEST(CliEnsemble, OneMemberIsTodaysRunByteForByte) {
    zarn_test::TempDir dir("zarn_ensemble");
    const Outcome plain = RunIn(With(Base, {"--save", "a.ini", "--table", "-"}), dir);
    const Outcome one = RunIn(With(Base, {"--save", "b.ini", "--table", "-", "--ensemble", "1"}), dir);
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(one.out, plain.out);
    EXPECT_EQ(one.err, plain.err);
    EXPECT_EQ(zarn_test::ReadAll(dir.Path() / "a.ini"), zarn_test::ReadAll(dir.Path() / "b.ini"));
}

TEST(CliEnsemble, TheMeanPredictionIsTheMembersMean) {
    zarn_test::TempDir dir("zarn_ensemble");
    const std::vector<std::string> args = {"--net", "2-4-1", "--cycles", "15", "--seed", "3"};
    const Outcome ensemble = RunIn(With(args, {"--ensemble", "2", "--save", "e.ini", "--json"}), dir);
    ASSERT_EQ(ensemble.status, 0) << ensemble.err;
    // The index loads the ensemble back; each member loaded alone gives its own errors, whose
    // least and largest the spread states.
    const Outcome loaded = RunIn({"--load", "e.ini", "--runs", "0", "--json"}, dir);
    ASSERT_EQ(loaded.status, 0) << loaded.err;
    const json back = Record(loaded.out);
    EXPECT_EQ(back["config"]["ensemble"], 2);
    std::vector<double> own;
    for (const char* member : {"e-1.ini", "e-2.ini"}) {
        const Outcome alone = RunIn({"--load", member, "--runs", "0", "--json"}, dir);
        ASSERT_EQ(alone.status, 0) << alone.err;
        own.push_back(Record(alone.out)["results"]["error_unseen"].get<double>());
    }
    const json& r = back["results"];
    EXPECT_EQ(r["error_unseen_min"].get<double>(), std::min(own[0], own[1]));
    EXPECT_EQ(r["error_unseen_max"].get<double>(), std::max(own[0], own[1]));
    // The mean of two predictions errs by no more than the worse of them.
    EXPECT_LE(r["error_unseen"].get<double>(), std::max(own[0], own[1]));
    // The files keep the weights to ten digits: the loaded ensemble predicts as the trained one
    // did, up to that rounding.
    const json trained = Record(ensemble.out)["results"];
    for (const char* key : {"error", "error_norm", "error_unseen", "error_learned_max"})
        EXPECT_NEAR(r[key].get<double>(), trained[key].get<double>(), 1e-8) << key;
}

// Field `column` of line `line` (0: the header) of a CSV text.
std::string CsvField(const std::string& csv, int line, int column) {
    size_t at = 0;
    for (int l = 0; l < line; ++l) at = csv.find('\n', at) + 1;
    std::string text = csv.substr(at, csv.find('\n', at) - at);
    for (int c = 0; c < column; ++c) text = text.substr(text.find(',') + 1);
    return text.substr(0, text.find(','));
}

TEST(CliEnsemble, PredictionsAreTheMembersMeanWithTheirSpread) {
    zarn_test::TempDir dir("zarn_ensemble");
    const std::vector<std::string> args = {"--net", "2-4-1", "--cycles", "15", "--forecast", "2"};
    const Outcome ensemble =
        RunIn(With(args, {"--seed", "3", "--ensemble", "2", "--predictions", "e.csv"}), dir);
    ASSERT_EQ(ensemble.status, 0) << ensemble.err;
    std::vector<std::string> singles;
    for (uint64_t seed : {uint64_t(3), 3 + (uint64_t(1) << 32)}) {
        const std::string name = "s" + std::to_string(singles.size()) + ".csv";
        ASSERT_EQ(RunIn(With(args, {"--seed", std::to_string(seed), "--predictions", name}), dir).status, 0);
        singles.push_back(zarn_test::ReadAll(dir.Path() / name));
    }
    const std::string e = zarn_test::ReadAll(dir.Path() / "e.csv");
    // A single network's columns stay as they are.
    EXPECT_EQ(singles[0].substr(0, singles[0].find('\n')),
              "row,x,y,part,one_step,closed_loop,persistence,ar");
    EXPECT_EQ(CsvField(e, 0, 8), "one_step_sd");
    EXPECT_EQ(CsvField(e, 0, 13), "closed_loop_max");
    // A row's one-step prediction (column 4) and a forecast step's (column 5, the last lines).
    const int rows = 127;
    for (const auto& [line, column] : {std::pair{60, 4}, std::pair{rows + 1, 5}}) {
        SCOPED_TRACE(line);
        const double a = std::stod(CsvField(singles[0], line, column));
        const double b = std::stod(CsvField(singles[1], line, column));
        EXPECT_EQ(std::stod(CsvField(e, line, column)), (a + b) / 2);
        const int spreadColumn = column == 4 ? 8 : 11;
        EXPECT_EQ(std::stod(CsvField(e, line, spreadColumn + 1)), std::min(a, b));
        EXPECT_EQ(std::stod(CsvField(e, line, spreadColumn + 2)), std::max(a, b));
    }
}

TEST(CliEnsemble, RefusesWhatItCannotRun) {
    zarn_test::TempDir dir("zarn_ensemble");
    ASSERT_EQ(RunIn({"--cycles", "2", "--ensemble", "2", "--save", "e.ini"}, dir).status, 0);
    const Outcome mismatch = RunIn({"--load", "e.ini", "--ensemble", "3"}, dir);
    EXPECT_EQ(mismatch.status, 1);
    EXPECT_NE(mismatch.err.find("--ensemble 3 does not match --load"), std::string::npos)
        << mismatch.err;
    for (const char* bad : {"0", "1001", "x"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(RunIn({"--ensemble", bad}, dir).status, 2);
    }
}

} // namespace
