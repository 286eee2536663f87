// zarnlab-cli's training settings: --learning-rate, --momentum and --weight-decay as a script
// gives them, what the defaults leave byte for byte, the network file's record of them (and of
// --validation and --select-by), and an ensemble's members training with them.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/cli_output.h"

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using nlohmann::json;
using zarn_test::Outcome;
using zarn_test::ReadAll;
using zarn_test::Record;

class TrainingSettingsCli : public ::testing::Test {
protected:
    Outcome Run(const std::vector<std::string>& args) const {
        Outcome o = zarn_test::RunCli(args, dir, dir, std::chrono::seconds(120));
        EXPECT_TRUE(o.exited) << o.Describe();
        return o;
    }
    // A seeded run that saves `file` and prints its record.
    Outcome Saved(const std::string& file, std::vector<std::string> more = {}) const {
        std::vector<std::string> args = {"--seed", "5", "--cycles", "30", "--save", file, "--json"};
        args.insert(args.end(), more.begin(), more.end());
        Outcome o = Run(args);
        EXPECT_EQ(o.status, 0) << o.err;
        return o;
    }
    std::string File(const std::string& name) const { return ReadAll(dir / name); }
    // The network's own section: the weights and their changes, the outputs, no record.
    std::string Network(const std::string& name) const {
        const std::string content = File(name);
        return content.substr(0, content.find("[TRAINING RECORD]"));
    }

    zarn_test::TempDir temp{"zarn_training_settings"};
    fs::path dir = temp.Path();
};

TEST_F(TrainingSettingsCli, UsageErrorsNameTheRange) {
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--learning-rate", "0"}, "--learning-rate needs a finite decimal number above 0"},
        {{"--learning-rate", "-0.1"}, "--learning-rate needs a finite decimal number above 0"},
        {{"--learning-rate", "abc"}, "--learning-rate needs a finite decimal number above 0, not 'abc'"},
        {{"--learning-rate", "inf"}, "--learning-rate needs a finite decimal number"},
        {{"--learning-rate", "1e400"}, "--learning-rate needs a finite decimal number"},
        {{"--learning-rate", ""}, "--learning-rate needs a finite decimal number"},
        {{"--learning-rate"}, "--learning-rate needs a value"},
        {{"--momentum", "1"}, "--momentum needs a finite decimal number from 0 to below 1"},
        {{"--momentum", "-0.5"}, "--momentum needs a finite decimal number from 0 to below 1"},
        {{"--momentum", "nan"}, "--momentum needs a finite decimal number from 0 to below 1"},
        {{"--weight-decay", "-1e-3"}, "--weight-decay needs a finite decimal number 0 or above"},
        {{"--weight-decay", "0.1x"}, "--weight-decay needs a finite decimal number 0 or above"},
        {{"--weight-decay", " 1"}, "--weight-decay needs a finite decimal number 0 or above"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        const Outcome r = Run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // The forms a range box takes: a comma, an exponent, the edges of the ranges.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--learning-rate", "0,05"}, {"--learning-rate", "1e-3"},
          {"--momentum", "0"}, {"--momentum", "0.999"}, {"--weight-decay", "0"},
          {"--weight-decay", "-0"}, {"--weight-decay", "2E-4"}}) {
        std::vector<std::string> run = args;
        run.insert(run.end(), {"--runs", "0"});
        EXPECT_EQ(Run(run).status, 0) << args[0] << " " << args[1];
    }
}

// The defaults given explicitly are the run without them, byte for byte: the output with its
// record, the network file (no key of the settings) and the learning history.
TEST_F(TrainingSettingsCli, TheDefaultsGivenChangeNoByte) {
    const std::vector<std::string> common = {"--seed", "9", "--cycles", "40", "--runs", "2",
                                             "--history", "h.csv", "--json", "--run-id", "x"};
    std::vector<std::string> plain = common, given = common;
    plain.insert(plain.end(), {"--save", "plain.ini"});
    given.insert(given.end(), {"--save", "given.ini", "--learning-rate", "0.1", "--momentum",
                               "0,5", "--weight-decay", "0"});
    const Outcome a = Run(plain);
    const std::string history = File("h.csv");
    const Outcome b = Run(given);
    ASSERT_EQ(a.status, 0) << a.err;
    auto withoutTimes = [](json record) {
        record.erase("wall_seconds");
        record.erase("cpu_seconds");
        return record;
    };
    EXPECT_EQ(withoutTimes(Record(a.out)), withoutTimes(Record(b.out)));
    EXPECT_EQ(a.out.substr(0, a.out.find("{")), b.out.substr(0, b.out.find("{")));
    EXPECT_EQ(File("plain.ini"), File("given.ini"));
    EXPECT_EQ(File("h.csv"), history);
    for (const char* key : {"LearningRate", "Momentum", "WeightDecay", "Validation", "SelectBy"})
        EXPECT_EQ(File("plain.ini").find(key), std::string::npos) << key;
    for (const char* key : {"learning_rate", "momentum", "weight_decay"})
        EXPECT_FALSE(Record(a.out)["config"].contains(key)) << key;
}

// Settings of their own: the record and the file state them; a load trains on with the file's
// (as the same options would), options given win over the file's, and a save with the
// defaults over the file removes the keys.
TEST_F(TrainingSettingsCli, TheFileKeepsTheSettingsAndALoadTrainsOnWithThem) {
    const Outcome first = Saved("a.ini", {"--learning-rate", "0.3", "--momentum", "0.75",
                                          "--weight-decay", "1e-3"});
    const json config = Record(first.out)["config"];
    EXPECT_EQ(config["learning_rate"], 0.3);
    EXPECT_EQ(config["momentum"], 0.75);
    EXPECT_EQ(config["weight_decay"], 0.001);
    const std::string a = File("a.ini");
    EXPECT_NE(a.find("[TRAINING RECORD]"), std::string::npos);
    EXPECT_NE(a.find("\r\nLearningRate=0.3\r\nMomentum=0.75\r\nWeightDecay=0.001\r\n"),
              std::string::npos)
        << a;

    const std::vector<std::string> onward = {"--load", "a.ini", "--continue", "--cycles", "20",
                                             "--json"};
    auto trainOn = [&](const std::string& save, std::vector<std::string> more) {
        std::vector<std::string> args = onward;
        args.insert(args.end(), {"--save", save});
        args.insert(args.end(), more.begin(), more.end());
        const Outcome o = Run(args);
        EXPECT_EQ(o.status, 0) << o.err;
        return Record(o.out);
    };
    const json fromFile = trainOn("b.ini", {});
    trainOn("c.ini", {"--learning-rate", "0.3", "--momentum", "0.75", "--weight-decay", "0.001"});
    const json overridden = trainOn("d.ini", {"--learning-rate", "0.1", "--weight-decay", "0"});
    EXPECT_EQ(fromFile["config"]["learning_rate"], 0.3);
    EXPECT_EQ(Network("b.ini"), Network("c.ini"));
    EXPECT_EQ(File("b.ini"), File("c.ini"));
    EXPECT_NE(Network("d.ini"), Network("b.ini"));
    EXPECT_FALSE(overridden["config"].contains("learning_rate"));
    EXPECT_EQ(overridden["config"]["momentum"], 0.75); // not given: the file's
    const std::string d = File("d.ini");
    EXPECT_EQ(d.find("LearningRate"), std::string::npos);
    EXPECT_EQ(d.find("WeightDecay"), std::string::npos);
    EXPECT_NE(d.find("Momentum=0.75"), std::string::npos);

    // Saved over with the defaults: the file's keys of the settings go, as in a new file.
    ASSERT_EQ(Run({"--load", "a.ini", "--runs", "0", "--learning-rate", "0.1", "--momentum",
                   "0.5", "--weight-decay", "0", "--save", "a.ini"})
                  .status,
              0);
    const std::string over = File("a.ini");
    for (const char* key : {"LearningRate", "Momentum", "WeightDecay"})
        EXPECT_EQ(over.find(key), std::string::npos) << key;
    EXPECT_EQ(over.find("\r\n\r\n\r\n"), std::string::npos);
}

// A file saved before the settings existed (one without their keys) trains on with the
// defaults, whatever settings the file before it had.
TEST_F(TrainingSettingsCli, AFileWithoutTheKeysLoadsTheDefaults) {
    Saved("old.ini");
    ASSERT_EQ(File("old.ini").find("LearningRate"), std::string::npos);
    const std::vector<std::string> onward = {"--load", "old.ini", "--continue", "--cycles", "15"};
    std::vector<std::string> plain = onward, given = onward;
    plain.insert(plain.end(), {"--save", "p.ini"});
    given.insert(given.end(), {"--save", "g.ini", "--learning-rate", "0.1", "--momentum", "0.5",
                               "--weight-decay", "0"});
    ASSERT_EQ(Run(plain).status, 0);
    ASSERT_EQ(Run(given).status, 0);
    EXPECT_EQ(File("p.ini"), File("g.ini"));
}

// The validation share and the selection error go into the record when not the defaults and
// come back with the file: the loaded run validates as the saved one did.
TEST_F(TrainingSettingsCli, TheFileKeepsTheValidationShareAndTheSelection) {
    const Outcome first = Saved("v.ini", {"--validation", "40", "--select-by", "horizon"});
    const std::string v = File("v.ini");
    EXPECT_NE(v.find("\r\nValidation=40\r\nSelectBy=horizon\r\n"), std::string::npos) << v;
    const Outcome loaded = Run({"--load", "v.ini", "--runs", "0", "--json"});
    ASSERT_EQ(loaded.status, 0) << loaded.err;
    const json record = Record(loaded.out);
    EXPECT_EQ(record["config"]["validation"], 40);
    EXPECT_EQ(record["config"]["select_by"], "horizon");
    EXPECT_NE(loaded.out.find("\nerror_validation="), std::string::npos);
    // Given options win over the file's.
    const json given = Record(Run({"--load", "v.ini", "--runs", "0", "--json", "--validation",
                                   "10", "--select-by", "closed-loop"})
                                  .out);
    EXPECT_EQ(given["config"]["validation"], 10);
    EXPECT_EQ(given["config"]["select_by"], "closed-loop");
}

// Every member of an ensemble trains with the settings: each member's file keeps them, and the
// ensemble trains as its members would alone.
TEST_F(TrainingSettingsCli, AnEnsemblesMembersTrainWithTheSettings) {
    const Outcome e = Run({"--seed", "5", "--cycles", "20", "--ensemble", "2", "--jobs", "2",
                           "--learning-rate", "0.4", "--weight-decay", "0.01", "--save", "e.ini",
                           "--json"});
    ASSERT_EQ(e.status, 0) << e.err;
    EXPECT_EQ(Record(e.out)["config"]["learning_rate"], 0.4);
    for (const char* member : {"e-1.ini", "e-2.ini"})
        EXPECT_NE(File(member).find("LearningRate=0.4\r\nWeightDecay=0.01\r\n"), std::string::npos)
            << member;
    ASSERT_EQ(Run({"--seed", "5", "--cycles", "20", "--learning-rate", "0.4", "--weight-decay",
                   "0.01", "--save", "alone.ini"})
                  .status,
              0);
    EXPECT_EQ(Network("e-1.ini"), Network("alone.ini"));
}

} // namespace
