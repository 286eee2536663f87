// zarnlab-cli --json: the output without it, byte for byte, then the run's record as one line
// of JSON whose values are the summary's, the controls' and the data file's.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <regex>

#include "tests/support/cli_output.h"
#include "text/sha256.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using zarn_test::LastLine;
using zarn_test::Outcome;
using zarn_test::RunIn;
using zarn_test::SummaryValue;

TEST(CliJson, AddsOneLineAndChangesNothingElse) {
    zarn_test::TempDir dir("zarn_json");
    zarn_test::WriteAll(dir.Path() / "data.txt", "0\t1\n1\t2\n2\t3\n3\t2\n4\t1\n5\t2\n6\t3\n7\t2\n");
    const std::vector<std::vector<std::string>> cases = {
        {"--cycles", "20", "--runs", "2"},
        {"--net", "2-3-1", "--function", "file=data.txt", "--cycles", "5", "--table", "-"},
        {"--function", "y=y+x", "--runs", "0"},
        {"--net", "", "--cycles", "3"},
    };
    for (const auto& c : cases) {
        // Both runs of a case need the same seed, since different starting weights would change
        // the output being compared.
        std::vector<std::string> args = {"--seed", "9"};
        args.insert(args.end(), c.begin(), c.end());
        SCOPED_TRACE(args.back());
        const Outcome plain = RunIn(args, dir);
        args.push_back("--json");
        const Outcome withJson = RunIn(args, dir);
        std::string before;
        const std::string line = LastLine(withJson.out, &before);
        EXPECT_EQ(before, plain.out);
        EXPECT_EQ(withJson.err, plain.err);
        EXPECT_EQ(withJson.status, plain.status);
        // With exceptions off, bad JSON gives a discarded value, which is no object, so the
        // assertion can print the offending line.
        const json record = json::parse(line, nullptr, false);
        ASSERT_TRUE(record.is_object()) << line;
        EXPECT_EQ(record["exit"]["status"], plain.status);
        // The y=y+x case takes the "failed" branch, so the record is also checked for a run that
        // exits with 1.
        EXPECT_EQ(record["exit"]["reason"], plain.status == 0 ? "finished" : "failed");
        EXPECT_EQ(std::to_string(record["results"]["synapses"].get<int>()),
                  SummaryValue(plain.out, "synapses"));
    }
}

TEST(CliJson, RecordsTheConfigurationResultsAndDataFileDigest) {
    zarn_test::TempDir dir("zarn_json");
    const std::string data = "0\t1\n1\t2\n2\t3\n3\t2\n4\t1\n5\t2\n6\t3\n7\t2\n8\t1\n";
    zarn_test::WriteAll(dir.Path() / "data.txt", data);
    const Outcome o = RunIn({"--json", "--run-id", "r1", "--seed", "4", "--net", "2-3-1",
                           "--function", "file=data.txt", "--percent", "60", "--cycles", "7",
                           "--runs", "2"},
                          dir);
    ASSERT_EQ(o.status, 0) << o.err;
    const json r = json::parse(LastLine(o.out));
    EXPECT_EQ(r["id"], "r1");
    EXPECT_EQ(r["version"], "0.1");
    EXPECT_FALSE(r["instruction_set"].get<std::string>().empty());
    const json& c = r["config"];
    EXPECT_EQ(c["net"], "2-3-1");
    EXPECT_EQ(c["function"], "file=data.txt");
    // As the workbench found it, from the folder the run started in, named absolutely.
    EXPECT_EQ(c["data_file"], fs::weakly_canonical(dir.Path() / "data.txt").string());
    EXPECT_EQ(c["data_sha256"], Sha256Hex(data));
    EXPECT_EQ(c["percent"], 60);
    EXPECT_EQ(c["cycles"], 7);
    EXPECT_EQ(c["runs"], 2);
    EXPECT_EQ(c["seed"], 4);
    EXPECT_EQ(c["continue"], false);
    EXPECT_EQ(c["from"], "0");
    EXPECT_EQ(c["to"], "12.6");
    EXPECT_EQ(c["step"], "0.1");
    // The summary's numbers are the record's, printed to 10 significant digits.
    char text[64];
    std::snprintf(text, sizeof text, "%.10g", r["results"]["error"].get<double>());
    EXPECT_EQ(text, SummaryValue(o.out, "error"));
    std::snprintf(text, sizeof text, "%.10g", r["results"]["error_norm"].get<double>());
    EXPECT_EQ(text, SummaryValue(o.out, "error_norm"));
    // The learned and the unseen rows' means too.
    for (const char* key :
         {"error_learned", "error_unseen", "error_learned_norm", "error_unseen_norm"}) {
        std::snprintf(text, sizeof text, "%.10g", r["results"][key].get<double>());
        EXPECT_EQ(text, SummaryValue(o.out, key)) << key;
    }
    std::snprintf(text, sizeof text, "%.10g", r["results"]["trained"].get<double>());
    EXPECT_EQ(text, SummaryValue(o.out, "trained"));
    EXPECT_GE(r["wall_seconds"].get<double>(), 0);
    EXPECT_GE(r["cpu_seconds"].get<double>(), 0);
}

// The record names the file the table was read from, with the digest of what was read, even
// after --load and --save moved the workbench's folder elsewhere (where a file of that name
// may lie too, or none).
TEST(CliJson, TheDataFileIsTheOneReadAfterALoadOrASaveElsewhere) {
    zarn_test::TempDir dir("zarn_json");
    const std::string here = "0\t1\n1\t2\n2\t3\n3\t2\n4\t1\n5\t2\n6\t3\n";
    const std::string there = "0\t5\n1\t6\n2\t7\n3\t6\n4\t5\n5\t6\n";
    zarn_test::WriteAll(dir.Path() / "data.txt", here);
    fs::create_directories(dir.Path() / "nets");
    fs::create_directories(dir.Path() / "saved");
    zarn_test::WriteAll(dir.Path() / "nets" / "data.txt", there);
    const std::string hereFile = fs::weakly_canonical(dir.Path() / "data.txt").string();
    const std::string thereFile = fs::weakly_canonical(dir.Path() / "nets" / "data.txt").string();
    struct Case {
        std::vector<std::string> args;
        std::string file, digest;
    };
    const Case cases[] = {
        // The save moves the folder to saved/, which has no data.txt.
        {{"--function", "file=data.txt", "--save", "saved/a.ini"}, hereFile, Sha256Hex(here)},
        // Saved into nets/, beside another data.txt.
        {{"--function", "file=data.txt", "--save", "nets/b.ini"}, hereFile, Sha256Hex(here)},
        // The load reads its own "file=data.txt" from its folder; the save moves on.
        {{"--load", "nets/b.ini", "--save", "saved/c.ini"}, thereFile, Sha256Hex(there)},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--json", "--seed", "3", "--net", "2-2-1", "--cycles", "2"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args.back());
        const Outcome o = RunIn(args, dir);
        ASSERT_EQ(o.status, 0) << o.err;
        const json r = json::parse(LastLine(o.out));
        EXPECT_EQ(r["config"]["data_file"], c.file);
        EXPECT_EQ(r["config"]["data_sha256"], c.digest);
    }
    // A file that cannot be read is still named, without a digest.
    const Outcome o = RunIn({"--json", "--function", "file=missing.txt", "--runs", "0"}, dir);
    const json r = json::parse(LastLine(o.out));
    EXPECT_EQ(r["config"]["data_file"], fs::weakly_canonical(dir.Path() / "missing.txt").string());
    EXPECT_TRUE(r["config"]["data_sha256"].is_null());
}

// What --help names as the defaults is what a run without those options uses: the values the
// form starts with.
TEST(CliJson, ARunWithoutOptionsUsesTheDefaultsThatHelpNames) {
    zarn_test::TempDir dir("zarn_json");
    const std::string help = RunIn({"--help"}, dir).out;
    auto named = [&](const std::string& pattern) {
        std::smatch m;
        EXPECT_TRUE(std::regex_search(help, m, std::regex(pattern))) << pattern;
        return m.size() > 1 ? m[1].str() : "<missing>";
    };
    const Outcome o = RunIn({"--runs", "0", "--json"}, dir);
    ASSERT_EQ(o.status, 0) << o.err;
    const json c = json::parse(LastLine(o.out))["config"];
    const std::regex range(R"(\(defaults ([^,]+), ([^,]+), ([^)]+)\))");
    std::smatch x;
    ASSERT_TRUE(std::regex_search(help, x, range));
    const struct {
        const char* key;
        std::string named;
    } defaults[] = {
        {"net", named(R"(--net SHAPE +network shape built at start-up \(default ([^)]+)\))")},
        {"function", named(R"(axes\n +\(default (\S+)\)\n +--from)")},
        {"from", x[1]},
        {"to", x[2]},
        {"step", x[3]},
        {"percent", named(R"(--percent P[^(]*\(default ([0-9]+)\))")},
        {"cycles", named(R"(--cycles N[^(]*\(default ([0-9]+)\))")},
    };
    for (const auto& d : defaults) {
        const json& used = c[d.key];
        EXPECT_EQ(used.is_string() ? used.get<std::string>() : used.dump(), d.named) << d.key;
    }
}

TEST(CliJson, AFailedRunCarriesItsMessagesInUtf8) {
    zarn_test::TempDir dir("zarn_json");
    const Outcome o = RunIn({"--json", "--function", "file=missing.txt"}, dir);
    EXPECT_EQ(o.status, 1);
    const json r = json::parse(LastLine(o.out));
    EXPECT_EQ(r["exit"]["reason"], "failed");
    // Stops here when the list is empty, because element 0 is read next.
    ASSERT_FALSE(r["exit"]["messages"].empty());
    EXPECT_EQ(r["exit"]["messages"][0], "Nelze otevřít soubor 'missing.txt'.");
    EXPECT_TRUE(r["config"]["data_sha256"].is_null());
    // The failure shows in exit, while has_errors is false alongside the null error value.
    EXPECT_TRUE(r["results"]["error"].is_null());
    EXPECT_EQ(r["results"]["has_errors"], false);
}

} // namespace
