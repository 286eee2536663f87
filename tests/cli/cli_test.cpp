// zarnlab-cli as a user runs it: the real binary in a process of its own, its standard output,
// standard error and exit status.
#include <gtest/gtest.h>

#include "tests/support/process.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using zarn_test::Cli;
using zarn_test::ReadAll;

struct Result {
    int status = -1;
    std::string out, err;
};

class CliTest : public ::testing::Test {
protected:
    // Runs the program with the arguments in the folder `cwd` (the test's folder by default).
    Result Run(const std::vector<std::string>& args, const fs::path& cwd = {},
               const std::string& program = Cli) const {
        const zarn_test::Outcome o = zarn_test::RunCli(args, cwd.empty() ? dir : cwd, dir,
                                                       std::chrono::seconds(120), program);
        EXPECT_TRUE(o.exited) << o.Describe();
        return {o.status, o.out, o.err};
    }

    static std::string Line(const std::string& text, const std::string& key) {
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
        return "<missing>";
    }

    zarn_test::TempDir temp{"zarn_cli"};
    fs::path dir = temp.Path();
};

// The four summary lines, then the learned and the unseen part's four, close standard
// output, in this order.
void ExpectSummaryAtEnd(const std::string& out) {
    static const std::regex summary(
        "(^|\n)synapses=[^\n]*\ntrained=[^\n]*\nerror=[^\n]*\nerror_norm=[^\n]*\n"
        "error_learned=[^\n]*\nerror_unseen=[^\n]*\nerror_learned_norm=[^\n]*\n"
        "error_unseen_norm=[^\n]*\n$");
    EXPECT_TRUE(std::regex_search(out, summary)) << out;
}

struct SummaryCase {
    std::vector<std::string> args;
    const char* synapses;
    const char* trained;
    bool errorShown;     // error= and error_norm= hold numbers, else they are empty
    int status;
    const char* stderrHas;  // a text of the message, "" for an empty standard error
};

TEST_F(CliTest, OptionSetsGiveTheirSummariesAndStatuses) {
    const std::string number = "-?[0-9.]+(e[-+][0-9]+)?";
    const SummaryCase cases[] = {
        // 127 samples, input width 4, P = 50: 59 patterns a cycle.
        {{}, "35", "59000", true, 0, ""},
        {{"--runs", "0"}, "35", "0", true, 0, ""},
        {{"--cycles", "10", "--runs", "3"}, "35", "1770", true, 0, ""},
        {{"--cycles", "250"}, "35", "14750", true, 0, ""},
        // P = 100: 123 patterns; P = 0: none.
        {{"--percent", "100", "--cycles", "2"}, "35", "246", true, 0, ""},
        {{"--percent", "0"}, "35", "0", true, 0, ""},
        {{"--percent", "30", "--cycles", "1"}, "35", "34", true, 0, ""},
        // Input width 2: 61 patterns; the second run goes on from the first.
        {{"--net", "2-3-1", "--cycles", "5", "--runs", "2"}, "9", "610", true, 0, ""},
        // A shape read otherwise than written is built as read and said once; a network
        // without a weight between its layers trains nothing.
        {{"--net", "", "--cycles", "3"}, "0", "0", true, 1,
         "Tvar '' nedává žádnou vrstvu: síť nemá žádné neurony.\n"},
        {{"--net", "4-x-1"}, "0", "0", true, 1, "Tvar '4-x-1' se čte jako 4-0-1\n"},
        {{"--net", "4-0-1"}, "0", "0", true, 0, ""},
        // Three samples: fewer rows than the input width, no mean at all.
        {{"--from", "0", "--to", "0.3", "--step", "0.1"}, "35", "0", false, 0, ""},
        // Six samples from -3, input width 1: R = 7, L = 3, patterns 1 and 2.
        {{"--from", "-3", "--to", "-2.45", "--step", "0.1", "--net", "1-1"}, "1", "2000", true,
         0, ""},
        // Messages go on; an escaping error stops the rest.
        {{"--function", "sin(x)"}, "35", "0", false, 1,
         "ERROR MAKRO 12 - 'get y' - Proměnná nenalezena.\n"},
        {{"--function", "file=missing.txt"}, "35", "0", false, 1,
         "Nelze otevřít soubor 'missing.txt'.\n"},
    };
    for (const SummaryCase& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += "[" + a + "] ";
        SCOPED_TRACE(line);
        std::vector<std::string> args = {"--seed", "5"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Result r = Run(args);
        EXPECT_EQ(r.status, c.status);
        ExpectSummaryAtEnd(r.out);
        EXPECT_EQ(Line(r.out, "synapses"), c.synapses);
        EXPECT_EQ(Line(r.out, "trained"), c.trained);
        const std::regex pattern(c.errorShown ? number : "");
        EXPECT_TRUE(std::regex_match(Line(r.out, "error"), pattern)) << r.out;
        EXPECT_TRUE(std::regex_match(Line(r.out, "error_norm"), pattern)) << r.out;
        if (*c.stderrHas) EXPECT_NE(r.err.find(c.stderrHas), std::string::npos) << r.err;
        else EXPECT_EQ(r.err, "");
    }
}

TEST_F(CliTest, StartUpShowsEachMessageTheWindowWouldAndOneLineEach) {
    // The window fills the table twice at start-up, so a failing function shows its box twice.
    Result r = Run({"--function", "y=y+x", "--runs", "0"});
    EXPECT_EQ(r.status, 1);
    const std::string box = "ERROR MAKRO 11 - 'y=y+x' - Neznámý identifikátor.\n";
    EXPECT_EQ(r.err, box + box);
}

TEST_F(CliTest, TableGoesToStandardOutputBeforeTheSummaryAndRepeatsWithTheSeed) {
    const std::vector<std::string> args = {"--seed", "7",    "--net",  "2-2-1", "--from",  "0",
                                           "--to",   "1",    "--step", "0.1",   "--cycles", "20",
                                           "--table", "-"};
    Result r = Run(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, ReadAll(ZARN_TEST_DATA_DIR "/cli_table_seed7.txt"));
    EXPECT_EQ(Run(args).out, r.out);

    // Another seed gives other weights.
    std::vector<std::string> other = args;
    other[1] = "8";
    EXPECT_NE(Run(other).out, r.out);
}

TEST_F(CliTest, UsageErrorsExitWithTwoAndSayWhy) {
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--runs", "1", "extra"}, "unexpected argument 'extra'"},
        {{"--net"}, "--net needs a value"},
        {{"--runs", "-1"}, "--runs needs a whole number"},
        {{"--runs", "two"}, "--runs needs a whole number"},
        {{"--seed", "1x"}, "--seed needs a whole number"},
        {{"--save", ""}, "--save needs a file name"},
        {{"--patience", "-2"}, "--patience needs a whole number"},
        {{"--auto-save-by", "best"}, "--auto-save-by needs whole or unseen"},
        {{"--horizon-steps", "0"}, "--horizon-steps needs at least 1 step"},
        {{"--horizon", ""}, "--horizon needs a file name"},
        {{"--function", "y=x\xE2\x9C\x93"}, "Windows-1250 cannot hold"},  // a check mark
        {{"--save", "s\xE6\x97\xA5.ini"}, "Windows-1250 cannot hold"},
        {{"calc"}, "calc needs at least one PROGRAM"},
        {{"calc", "--set", "novalue", "1"}, "--set needs NAME=VALUE"},
        {{"calc", "-1+2"}, "unknown option '-1+2'"},
        {{"calc", "--set"}, "--set needs a value"},
        // The range is for scripts: a finite decimal number, whole, or nothing.
        {{"--from", "abc"}, "--from needs a finite decimal number"},
        {{"--from", ""}, "--from needs a finite decimal number"},
        {{"--to", "nan"}, "--to needs a finite decimal number"},
        {{"--to", "inf"}, "--to needs a finite decimal number"},
        {{"--to", "1e400"}, "--to needs a finite decimal number"},
        {{"--step", "0x10"}, "--step needs a finite decimal number"},
        {{"--step", "5abc"}, "--step needs a finite decimal number"},
        {{"--step", "3*2"}, "--step needs a finite decimal number"},
        {{"--step", " 1"}, "--step needs a finite decimal number"},
        {{"--step", "1e"}, "--step needs a finite decimal number"},
        {{"--from", "1,000.5"}, "--from needs a finite decimal number"},
        {{"--from", "."}, "--from needs a finite decimal number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        Result r = Run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

// Every form of a decimal number that the range takes, as the table's first and last X show.
TEST_F(CliTest, RangeOptionsTakeDecimalNumbersWithPointOrCommaAndExponent) {
    const struct {
        std::vector<std::string> args;
        const char* firstX;
        const char* lastX;
    } cases[] = {
        {{"--from", "2.5e-1", "--to", "0,75", "--step", ".25"}, "0.25", "0.75"},
        {{"--from", "-2,5", "--to", "-2E0", "--step", "+0.25"}, "-2.5", "-2"},
        {{"--from", "5.", "--to", "5,5", "--step", "5e-1"}, "5", "5.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstX);
        std::vector<std::string> args = c.args;
        for (const char* a : {"--runs", "0", "--table", "-"}) args.push_back(a);
        Result r = Run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(std::string("\n") + c.firstX + "\t"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(std::string("\n") + c.lastX + "\t"), std::string::npos) << r.out;
    }
}

TEST_F(CliTest, AnOptionsValueIsTheNextArgumentEvenWhenItBeginsWithADash) {
    // "--help" here is the shape text, not a request for help: a network without layers,
    // which is said.
    Result r = Run({"--net", "--help", "--from", "-3", "--to", "-2.05", "--runs", "0",
                    "--table", "-"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "Tvar '--help' nedává žádnou vrstvu: síť nemá žádné neurony.\n");
    EXPECT_EQ(Line(r.out, "synapses"), "0");
    EXPECT_NE(r.out.find("\n-3\t"), std::string::npos) << r.out;
}

TEST_F(CliTest, HelpPrintsTheUsageAndEachModeItsPart) {
    const std::string whole = Run({"--help"}).out;
    const struct {
        std::vector<std::string> args;
        std::vector<const char*> has, hasNot;
    } cases[] = {
        {{"--help"}, {"--net", "--table", "--chart", "--seed", "--set", "--jobs", "--error"}, {}},
        {{"-h"}, {"--net", "--set", "--jobs", "--error"}, {}},
        {{"--runs", "2", "--help"}, {"--net", "--set"}, {}},
        {{"--runs=2", "-h", "--bogus"}, {"--net", "--set"}, {}},
        {{"calc", "--help"}, {"zarnlab-cli calc", "--set"}, {"--net SHAPE", "--jobs", "--error"}},
        {{"calc", "--set", "x=1", "-h"}, {"--set"}, {"--net SHAPE"}},
        {{"sweep", "--help"}, {"zarnlab-cli sweep", "--jobs", "--out"}, {"--set", "--error"}},
        {{"sweep", "-h"}, {"--jobs"}, {"--set"}},
        {{"report", "--help"}, {"zarnlab-cli report", "--error KEY"}, {"--jobs", "--set"}},
        {{"report", "-h"}, {"--error KEY"}, {"--jobs"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        Result r = Run(c.args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out.rfind("Usage:\n", 0), 0u);
        for (const char* text : c.has) EXPECT_NE(r.out.find(text), std::string::npos) << text;
        for (const char* text : c.hasNot) EXPECT_EQ(r.out.find(text), std::string::npos) << text;
        // A mode's part is the whole text's own lines, not a second wording of them.
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);)
            EXPECT_NE(whole.find(line), std::string::npos) << line;
    }
}

TEST_F(CliTest, CalculatorPrintsResultsThenTheVariables) {
    Result r = Run({"calc", "--set", "x=2", "--set", "s=  7x", "y=x*x", "z=y+1;w=z*2", "--",
                    "-1+2", "3.14159¤2"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // "¤" arrives as the byte 164: the evaluator's rounding operator.
    EXPECT_EQ(r.out,
              "result=4\nresult=10\nresult=1\nresult=3.14\n"
              "var x=2\nvar s=  7x\nvar y=4\nvar z=5\nvar w=10\n");
}

TEST_F(CliTest, CalculatorStopsAtTheFirstFailingProgram) {
    Result r = Run({"calc", "a=1", "a=2;b=1+*2", "c=3"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "result=1\nerror=14 position=8 message=Dvojitý operátor.\nvar a=2\n");

    Result empty = Run({"calc", "--", ""});
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(Line(empty.out, "error"), "1 position=0 message=Syntax error.");
}

TEST_F(CliTest, SaveAndLoadThroughRelativePathsAfterTheLoadMovedTheFolder) {
    fs::create_directories(dir / "work");
    std::ofstream(dir / "work" / "data.txt") << "0\t1\n1\t0,5\n2\t0\n3\t0.25\n4\t1\n5\t0.75\n";

    // Saved from inside work/: the name gets .ini, the function names the data file relatively.
    Result first = Run({"--seed", "3", "--net", "2-2-1", "--function", "file=data.txt",
                        "--cycles", "40", "--save", "net.txt"},
                       dir / "work");
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_TRUE(fs::exists(dir / "work" / "net.ini"));
    EXPECT_FALSE(fs::exists(dir / "work" / "net.txt"));

    // Loaded from the parent folder: the load moves the current folder to work/, where
    // file=data.txt is found, while the later relative names still start from the parent.
    fs::create_directories(dir / "out");
    Result second = Run({"--load", "work/net.ini", "--runs", "0", "--save", "out/copy",
                         "--table", "out/table.txt"});
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.err, "");
    EXPECT_EQ(Line(second.out, "synapses"), "6");
    EXPECT_EQ(Line(second.out, "trained"), "?");
    EXPECT_TRUE(fs::exists(dir / "out" / "copy.ini"));
    EXPECT_FALSE(fs::exists(dir / "work" / "out"));
    // The table was filled from work/data.txt: its first data row is the file's first line.
    const std::string table = ReadAll((dir / "out" / "table.txt").string());
    EXPECT_EQ(table.substr(0, table.find('\n', table.find('\n') + 1) + 1),
              "X\tY\tX norm\tY norm\tY norm out\tY out\tChyba\n0\t1\t0\t1\t\t\t\n");

    // The copy holds the loaded network: the same parameters and weights, key for key.
    auto weights = [](const std::string& content) {
        std::string kept;
        std::istringstream in(content);
        for (std::string line; std::getline(in, line);)
            if (line.find("Weight=") != std::string::npos || line.rfind("Name=", 0) == 0 ||
                line.rfind("Network=", 0) == 0)
                kept += line + "\n";
        return kept;
    };
    const std::string saved = ReadAll((dir / "work" / "net.ini").string());
    EXPECT_NE(saved.find("Name=ZarnKit - test environment;file=data.txt;0;12.6;0.1;50\r\n"),
              std::string::npos);
    EXPECT_EQ(weights(ReadAll((dir / "out" / "copy.ini").string())), weights(saved));
}

TEST_F(CliTest, ControlsHoldTheOptionsTextsAsTheLayoutWould) {
    // The texts reach the controls unchanged.
    Result r = Run({"--function", "a=1;y=x+a", "--from", "1", "--to", "2", "--step", "0.5",
                    "--percent", "100", "--runs", "0", "--save", "p"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(ReadAll((dir / "p.ini").string())
                  .find("\r\nName=ZarnKit - test environment;\"a=1;y=x+a\";1;2;0.5;100\r\n"),
              std::string::npos);
}

TEST_F(CliTest, DataFileNamesAreWindows1250InTheFunctionAndUtf8OnDisk) {
    std::ofstream(dir / "čísla.txt") << "2\t4\n3\t9\n";
    Result r = Run({"--function", "file=čísla.txt", "--runs", "0", "--table", "-"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Chyba\n2\t4\t0\t0\t\t\t\n3\t9\t1\t1\t\t\t\n"), std::string::npos)
        << r.out;
}

TEST_F(CliTest, AnUnwritableNetworkFileIsAMessageAndStopsTheRest) {
    const fs::path target = dir / "locked.ini";
    std::ofstream(target) << "[NEURON NETWORK]\nName=old\n";
    fs::permissions(target, fs::perms::owner_read | fs::perms::group_read);
    Result r = Run({"--runs", "0", "--save", "locked.ini", "--table", "t.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("Nelze zapsat soubor '" + target.string() + "'.", 0), 0u) << r.err;
    EXPECT_EQ(ReadAll(target.string()), "[NEURON NETWORK]\nName=old\n");
    EXPECT_FALSE(fs::exists(dir / "t.txt"));  // the step after the failed save did not run
    ExpectSummaryAtEnd(r.out);
}

TEST_F(CliTest, AutoSaveWritesAutosaveIniBesideTheProgram) {
    // A copy of the program in the test's folder, so that its Autosave.ini lands there.
    const fs::path copy = dir / "bin" / "zarnlab-cli";
    fs::create_directories(copy.parent_path());
    fs::copy_file(Cli, copy);
    fs::permissions(copy, fs::perms::owner_all);
    Result r = Run({"--auto-save", "--cycles", "20"}, dir, copy.string());
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string autosave = ReadAll((dir / "bin" / "Autosave.ini").string());
    EXPECT_EQ(autosave.rfind("[NEURON NETWORK]\r\nName=ZarnKit - test environment;", 0), 0u);
    EXPECT_NE(autosave.find("\r\nNetwork=4-7-1\r\n"), std::string::npos);
}

TEST_F(CliTest, ProgressGoesToStandardErrorAsPlainLinesWhenItIsNoTerminal) {
    Result r = Run({"--progress", "--cycles", "50", "--runs", "2"});
    EXPECT_EQ(r.status, 0);
    // Which run of how many; each run ends with its 100 % on a line of its own, no carriage
    // returns in a file.
    EXPECT_NE(r.err.find("run 1/2, 100 %\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("run 2/2, 100 %\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\r'), std::string::npos) << r.err;
    EXPECT_LE(std::count(r.err.begin(), r.err.end(), '\n'), 4);
    EXPECT_EQ(Run({"--progress", "--runs", "0"}).err, "");
}

TEST_F(CliTest, HistoryWritesTheLearningCurveAsCsv) {
    Result r = Run({"--cycles", "3", "--runs", "2", "--history", "history.csv"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string csv = ReadAll((dir / "history.csv").string());
    ASSERT_EQ(csv.rfind("run,cycle,training_error,error_norm,error,error_learned_norm,"
                        "error_learned,error_unseen_norm,error_unseen\n", 0), 0u) << csv;
    // One line per cycle; each run's means on its last line.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 7);
    EXPECT_NE(csv.find("\n1,1,"), std::string::npos);
    EXPECT_NE(csv.find("\n2,6,"), std::string::npos);
    const std::string last = csv.substr(csv.rfind("\n2,6,"));
    EXPECT_EQ(std::count(last.begin(), last.end(), ','), 8);
    EXPECT_NE(last.back(), ',');
}

TEST_F(CliTest, ChartIsDrawnOrRefusedByTheBuild) {
    Result png = Run({"--runs", "0", "--chart", "chart.png"});
    Result svg = Run({"--runs", "0", "--chart", "chart.SVG"});
#ifdef ZARN_HAVE_CHART
    // Standard error carries the window's messages only: no diagnostics of the drawing.
    EXPECT_EQ(png.status, 0) << png.err;
    EXPECT_EQ(png.err, "");
    EXPECT_EQ(ReadAll((dir / "chart.png").string()).substr(0, 4), "\x89PNG");
    EXPECT_EQ(svg.status, 0) << svg.err;
    EXPECT_EQ(svg.err, "");
    EXPECT_NE(ReadAll((dir / "chart.SVG").string()).find("<svg"), std::string::npos);
#else
    for (const Result& r : {png, svg}) {
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("built without the chart"), std::string::npos) << r.err;
        ExpectSummaryAtEnd(r.out);
    }
#endif
}

#ifdef ZARN_HAVE_CHART
// A report's figure: the parts shaded, the one-step predictions and the forecast past the end,
// at the size asked for, in PNG and SVG; the options without --chart are a usage error.
TEST_F(CliTest, ChartDrawsAReportsFigureAtTheSizeAskedFor) {
    const std::vector<std::string> figure = {"--cycles", "20", "--seed", "1", "--validation",
                                             "40", "--forecast", "10", "--chart-parts",
                                             "--chart-one-step", "--chart-size", "1000x500",
                                             "--chart-text", "16"};
    auto with = [&](const char* file) {
        std::vector<std::string> args = figure;
        args.insert(args.end(), {"--chart", file});
        return args;
    };
    const Result png = Run(with("figure.png"));
    ASSERT_EQ(png.status, 0) << png.err;
    const std::string bytes = ReadAll((dir / "figure.png").string());
    ASSERT_GE(bytes.size(), 24u);
    auto big = [&](size_t at) {
        return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
               (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
    };
    EXPECT_EQ(big(16), 1000u); // the header's width and height
    EXPECT_EQ(big(20), 500u);
    const Result svg = Run(with("figure.svg"));
    ASSERT_EQ(svg.status, 0) << svg.err;
    const std::string text = ReadAll((dir / "figure.svg").string());
    EXPECT_NE(text.find("viewBox=\"0 0 1000 500\""), std::string::npos);
    for (const char* title : {"Y out (1 krok)", "Předpověď", "učená část", "validační část",
                              "testovací část"})
        EXPECT_NE(text.find(title), std::string::npos) << title;
    // Without a validation part there is no validation band.
    std::vector<std::string> args = with("two.svg");
    args.erase(args.begin() + 4, args.begin() + 6);
    ASSERT_EQ(Run(args).status, 0);
    const std::string two = ReadAll((dir / "two.svg").string());
    EXPECT_NE(two.find("testovací část"), std::string::npos);
    EXPECT_EQ(two.find("validační část"), std::string::npos);
    // Today's chart: none of it.
    ASSERT_EQ(Run({"--cycles", "20", "--validation", "40", "--chart", "plain.svg"}).status, 0);
    const std::string plain = ReadAll((dir / "plain.svg").string());
    EXPECT_EQ(plain.find("učená část"), std::string::npos);
    EXPECT_EQ(plain.find("Y out (1 krok)"), std::string::npos);

    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"--chart-parts"}, {"--chart", "a.png", "--chart-size", "50x50"},
          {"--chart", "a.png", "--chart-size", "800"}, {"--chart", "a.png", "--chart-text", "0"}}) {
        const Result r = Run(bad);
        EXPECT_EQ(r.status, 2) << bad.back() << r.err;
    }
}
#endif

// The network's picture goes through the same helper: the legend names the weights' colours,
// and a large network says how many of its weights it shows. A file that cannot be written is
// a message and status 1 after the summary.
TEST_F(CliTest, NetworkPictureIsDrawnThroughTheChartHelper) {
    const Result small = Run({"--runs", "0", "--network-picture", "net.svg"});
    const Result large = Run({"--net", "12-30-20-1", "--runs", "0", "--network-picture", "large.svg"});
    const Result refused = Run({"--runs", "0", "--network-picture", "missing/net.png"});
#ifdef ZARN_HAVE_CHART
    EXPECT_EQ(small.status, 0) << small.err;
    EXPECT_EQ(small.err, "");
    const std::string svg = ReadAll((dir / "net.svg").string());
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("Kladná váha"), std::string::npos);
    EXPECT_EQ(svg.find("Zobrazeno"), std::string::npos) << "35 weights are all drawn";
    EXPECT_EQ(large.status, 0) << large.err;
    EXPECT_NE(ReadAll((dir / "large.svg").string()).find("Zobrazeno 300 největších z 980 vah"),
              std::string::npos);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("missing/net.png"), std::string::npos) << refused.err;
    ExpectSummaryAtEnd(refused.out);
#else
    for (const Result& r : {small, large, refused}) {
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("built without the chart"), std::string::npos) << r.err;
    }
#endif
}

#ifdef ZARN_HAVE_CHART
// zarnlab-cli loads no Qt: its chart helper draws, found beside the program (the build's bin
// folder) or in the installation's libexec/zarnlab. Without it the run still ends with its
// summary, and the message says what is missing.
TEST_F(CliTest, TheChartHelperIsFoundBesideTheProgramOrWhereTheInstallationPutsIt) {
    const fs::path helper = fs::path(Cli).parent_path() / "zarnlab-chart";
    struct Layout {
        fs::path program;
        fs::path helper; // empty for none
        bool drawn;
    };
    const fs::path installed = fs::path("usr/bin") / ZARN_CHART_HELPER_FROM_BINDIR;
    const Layout layouts[] = {
        {"beside/zarnlab-cli", "beside/zarnlab-chart", true},
        {"usr/bin/zarnlab-cli", installed / "zarnlab-chart", true},
        {"alone/zarnlab-cli", "", false},
    };
    for (const Layout& layout : layouts) {
        const fs::path program = dir / layout.program;
        fs::create_directories(program.parent_path());
        fs::copy_file(Cli, program);
        if (!layout.helper.empty()) {
            fs::create_directories((dir / layout.helper).parent_path());
            fs::copy_file(helper, dir / layout.helper);
        }
        const fs::path picture = program.parent_path() / "chart.png";
        const Result r = Run({"--runs", "0", "--chart", picture.string()}, {}, program.string());
        ExpectSummaryAtEnd(r.out);
        if (layout.drawn) {
            EXPECT_EQ(r.status, 0) << layout.program << ": " << r.err;
            EXPECT_EQ(ReadAll(picture.string()).substr(0, 4), "\x89PNG") << layout.program;
        } else {
            EXPECT_EQ(r.status, 1);
            EXPECT_FALSE(fs::exists(picture));
            EXPECT_NE(r.err.find("chart helper zarnlab-chart is not installed"), std::string::npos)
                << r.err;
        }
    }
}
#endif

} // namespace

TEST_F(CliTest, PatienceStopsTheRunsAtTheBestUnseenErrorAndSaysWhichRunWasKept) {
    // Two runs in a row without a better unseen error end the training; the summary's errors
    // are those of the kept run, as the history's line of that run gives them. The start-up
    // network competes as run 0: where no run beats it (seed 3), it comes back untrained.
    for (const char* seed : {"1", "3"}) {
        SCOPED_TRACE(seed);
        // The closed loop's unseen error, the rule that the history's best run also follows
        // here; the one-step error of this table goes on improving for hundreds of runs.
        Result r = Run({"--seed", seed, "--cycles", "20", "--runs", "200", "--patience", "2",
                        "--select-by", "closed-loop", "--history", "history.csv"});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string best = Line(r.out, "best_run");
        ASSERT_TRUE(std::regex_match(best, std::regex("0|[1-9][0-9]*"))) << r.out;
        const std::string csv = ReadAll((dir / "history.csv").string());
        const long runs = std::count(csv.begin(), csv.end(), '\n') - 1; // 20 cycles a run
        EXPECT_EQ(runs % 20, 0);
        EXPECT_EQ(runs / 20, std::stol(best) + 2) << csv;
        EXPECT_EQ(Line(r.out, "trained"), std::to_string(std::stol(best) * 20 * 59));
        // The last line ends with the summary; best_run= follows the split lines.
        EXPECT_EQ(r.out.substr(r.out.rfind("error_unseen_norm=")).find("\nbest_run="),
                  r.out.substr(r.out.rfind("error_unseen_norm=")).find('\n'));
        if (best == "0") {
            // The start-up network bit for bit: its errors are those of no training at all.
            const Result untrained = Run({"--seed", seed, "--runs", "0"});
            for (const char* key : {"error", "error_norm", "error_unseen", "error_learned"})
                EXPECT_EQ(Line(r.out, key), Line(untrained.out, key)) << key;
        } else {
            EXPECT_EQ(seed, std::string("1"));
        }
    }
    // Without --patience there is no best_run= line.
    EXPECT_EQ(Run({"--runs", "0"}).out.find("best_run="), std::string::npos);
}

TEST_F(CliTest, SplitLinesAreEmptyForAPartWithoutRows) {
    Result all = Run({"--cycles", "5", "--percent", "100"});
    EXPECT_NE(Line(all.out, "error_learned"), "");
    EXPECT_EQ(Line(all.out, "error_unseen"), "");
    EXPECT_EQ(Line(all.out, "error_unseen_norm"), "");
    Result none = Run({"--cycles", "5", "--percent", "0"});
    EXPECT_EQ(Line(none.out, "error_learned"), "");
    EXPECT_NE(Line(none.out, "error_unseen"), "");
}

TEST_F(CliTest, HorizonWritesItsCsvAndChangesNothingElse) {
    const std::vector<std::string> args = {"--seed", "4", "--cycles", "30", "--table", "-"};
    Result plain = Run(args);
    std::vector<std::string> withHorizon = args;
    for (const char* a : {"--horizon", "horizon.csv", "--horizon-steps", "7"}) withHorizon.push_back(a);
    Result r = Run(withHorizon);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, plain.out); // table and summary byte for byte
    const std::string csv = ReadAll((dir / "horizon.csv").string());
    ASSERT_EQ(csv.rfind("h,starts,error,error_norm,rmse,nmse\n1,64,", 0), 0u) << csv;
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 8);
    EXPECT_NE(csv.find("\n7,58,"), std::string::npos) << csv;
}

namespace {

std::vector<std::vector<std::string>> CsvRows(const std::string& csv) {
    std::vector<std::vector<std::string>> rows;
    size_t start = 0;
    while (start < csv.size()) {
        const size_t end = csv.find('\n', start);
        const std::string line = csv.substr(start, end - start);
        std::vector<std::string> fields;
        size_t f = 0;
        for (;;) {
            const size_t comma = line.find(',', f);
            fields.push_back(line.substr(f, comma - f));
            if (comma == std::string::npos) break;
            f = comma + 1;
        }
        rows.push_back(fields);
        start = end + 1;
    }
    return rows;
}

} // namespace

TEST_F(CliTest, ForecastingOptionsAddTheirOutputsAndChangeNothingWithout) {
    const std::vector<std::string> args = {"--seed", "4", "--cycles", "30", "--table", "-"};
    const Result plain = Run(args);
    ASSERT_EQ(plain.status, 0) << plain.err;
    // A forecast and the predictions alone leave the summary and the table as they were.
    std::vector<std::string> quiet = args;
    for (const char* a : {"--predictions", "p.csv", "--forecast", "3"}) quiet.push_back(a);
    const Result r = Run(quiet);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, plain.out);
    // The table's 127 data rows with a 4-7-1 network, then three forecast steps.
    const auto rows = CsvRows(ReadAll((dir / "p.csv").string()));
    ASSERT_EQ(rows.size(), 1u + 127 + 3);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"row", "x", "y", "part", "one_step",
                                                 "closed_loop", "persistence", "ar"}));
    // 50 % learned: rows 1-63; no validation: the rest are test rows.
    EXPECT_EQ(rows[63][3], "learned");
    EXPECT_EQ(rows[64][3], "test");
    EXPECT_EQ(rows[4][4], "");  // rows 1-4 fill the first window: nothing predicts them
    ASSERT_NE(rows[5][4], "");
    // The closed loop's first row is still the one-step prediction (the cell keeps 10 digits).
    EXPECT_NEAR(std::stod(rows[5][5]), std::stod(rows[5][4]), 1e-9);
    EXPECT_EQ(rows[6][6], rows[5][2]); // persistence: the row before
    EXPECT_EQ(rows[128][3], "forecast");
    EXPECT_EQ(rows[128][0], "128");
    EXPECT_EQ(rows[128][2], "");
    EXPECT_NEAR(std::stod(rows[128][1]), 12.7, 1e-9); // the function's step on from 12.6
    EXPECT_EQ(rows[130][6], rows[127][2]);             // persistence holds the last value
    EXPECT_NE(rows[130][5], "");

    // --validation adds its four lines after the others, and splits the unseen rows.
    std::vector<std::string> validated = quiet;
    for (const char* a : {"--validation", "50"}) validated.push_back(a);
    const Result v = Run(validated);
    ASSERT_EQ(v.status, 0) << v.err;
    ASSERT_EQ(v.out.rfind(plain.out, 0), 0u);
    const std::string added = v.out.substr(plain.out.size());
    EXPECT_TRUE(std::regex_match(added, std::regex("error_validation=[0-9.]+\nerror_test=[0-9.]+\n"
                                                   "error_validation_norm=[0-9.]+\n"
                                                   "error_test_norm=[0-9.]+\n")))
        << added;
    const auto split = CsvRows(ReadAll((dir / "p.csv").string()));
    EXPECT_EQ(split[64][3], "validation");
    EXPECT_EQ(split[95][3], "validation"); // 64 unseen rows: 32 validate
    EXPECT_EQ(split[96][3], "test");

    // Values out of their range are usage errors.
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"--validation", "101"}, {"--select-by", "closed"},
          {"--horizon-part", "learned"}, {"--forecast", "-1"}}) {
        SCOPED_TRACE(bad[0]);
        EXPECT_EQ(Run(bad).status, 2);
    }
}

TEST_F(CliTest, JsonCarriesForecastingErrorsOnlyWhenAsked) {
    const Result plain = Run({"--seed", "4", "--cycles", "30", "--json"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out.find("one_step_validation_mae"), std::string::npos);
    EXPECT_EQ(plain.out.find("\"validation\""), std::string::npos);
    const Result r = Run({"--seed", "4", "--cycles", "30", "--json", "--validation", "40",
                          "--forecast", "2", "--select-by", "horizon"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* key : {"\"one_step_validation_mae\":", "\"ar_test_nmse\":",
                            "\"persistence_unseen_rmse\":", "\"closed_loop_learned_mae\":",
                            "\"select_by\":\"horizon\"", "\"validation\":40", "\"forecast\":[{"})
        EXPECT_NE(r.out.find(key), std::string::npos) << key << "\n" << r.out;
}
