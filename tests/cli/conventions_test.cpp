// The command line's conventions, through the real binary: --version, --option=value, the
// messages' language by the locale, and files that are devices or standard output.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <regex>

#include "tests/support/process.h"

namespace fs = std::filesystem;

namespace {

using zarn_test::Environment;
using zarn_test::ReadAll;

// Fixture for tests that start the real program and judge it by exit status, standard output and
// standard error. GoogleTest builds a new fixture for each test, so tests do not share a
// directory, but runs within one test do: a file written by an earlier run is still there for the
// next.
class CliConventions : public ::testing::Test {
protected:
    // Passing env replaces the Czech default as a whole, so a test that sets only ZARN_KERNELS
    // must not rely on the messages' language.
    zarn_test::Outcome Run(const std::vector<std::string>& args,
                           const Environment& env = zarn_test::CzechMessages) const {
        zarn_test::Outcome o = zarn_test::RunCli(args, dir, dir, std::chrono::seconds(120),
                                                 zarn_test::Cli, env);
        // An EXPECT, because GoogleTest's ASSERT macros return without a value and cannot be used
        // in a function that returns one. After a failure here the caller still gets the outcome
        // and goes on checking it.
        EXPECT_TRUE(o.exited) << o.Describe();
        return o;
    }

    zarn_test::TempDir temp{"zarn_conventions"};
    // Must stay declared after temp: members are initialised in the order of declaration, and this
    // one is taken from temp.
    fs::path dir = temp.Path();
};

// What ends standard output after the table or a file written to it.
const std::regex SummaryStart("synapses=[0-9]+\ntrained=");

TEST_F(CliConventions, VersionNamesTheProgramTheInstructionSetChosenAndTheCompiler) {
    // Used with regex_match, which must cover the whole output, so an extra line before, between
    // or after these three fails the test.
    const std::regex version("zarnlab-cli \\(ZarnLab\\) [0-9]+\\.[0-9]+[^\n]*\n"
                             "instruction set: (default|x86-64-v3|x86-64-v4)\n"
                             "compiler: (g\\+\\+|clang) [^\n]+\n");
    // The second list shows that --version wins wherever it stands: the options before it start no
    // run, and the unknown --bogus after it is not reported as an error.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--version"}, {"--runs", "1", "--version", "--bogus"}}) {
        const auto r = Run(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(std::regex_match(r.out, version)) << r.out;
    }
    // The set is the one chosen when the program runs, not when it was built.
    const auto chosen = Run({"--version"}, {{"ZARN_KERNELS", "default"}});
    // The newline in front ties the match to the start of a line.
    EXPECT_NE(chosen.out.find("\ninstruction set: default\n"), std::string::npos) << chosen.out;
}

// Each case runs twice, joined and apart, and both must behave alike. The split is at the first
// "=" only: "--function=y=x*2" is the option --function with the value "y=x*2".
TEST_F(CliConventions, AnOptionsValueMayFollowAnEqualsSignInTheSameArgument) {
    const struct {
        std::vector<std::string> joined, apart;
        // Cases that leave the status out expect success.
        int status = 0;
    } cases[] = {
        {{"--net=2-3-1", "--cycles=5", "--seed=3", "--table=-"},
         {"--net", "2-3-1", "--cycles", "5", "--seed", "3", "--table", "-"}},
        // A value that begins with "-", or holds "=" itself.
        {{"--from=-3", "--to=-2,5", "--runs=0", "--seed=1", "--table=-"},
         {"--from", "-3", "--to", "-2,5", "--runs", "0", "--seed", "1", "--table", "-"}},
        {{"--function=y=x*2", "--runs=0", "--seed=1", "--table=-"},
         {"--function", "y=x*2", "--runs", "0", "--seed", "1", "--table", "-"}},
        // An empty value, and one that reads like an option (shapes without a layer, which
        // are said: status 1 both ways).
        {{"--net=", "--runs=0"}, {"--net", "", "--runs", "0"}, 1},
        {{"--net=--help", "--runs=0"}, {"--net", "--help", "--runs", "0"}, 1},
        {{"calc", "--set=x=2", "x*3"}, {"calc", "--set", "x=2", "x*3"}},
        {{"sweep", "--seed=1..3", "--net=2-2-1,3-3-1", "--list"},
         {"sweep", "--seed", "1..3", "--net", "2-2-1,3-3-1", "--list"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.joined.front());
        const auto joined = Run(c.joined), apart = Run(c.apart);
        EXPECT_EQ(joined.status, c.status) << joined.err;
        EXPECT_EQ(apart.status, c.status) << apart.err;
        // Compared for failing cases too, so the message may not depend on the form used.
        EXPECT_EQ(joined.err, apart.err);
        EXPECT_EQ(joined.out, apart.out);
        // Keeps two empty outputs from passing as equal; the cases with status 1 must also print
        // something here.
        EXPECT_FALSE(joined.out.empty());
    }
}

// Usage errors end with status 2 and leave standard output empty, unlike failures while working,
// which end with 1. "--cycles=" counts as an empty value given, not as an option without "=".
TEST_F(CliConventions, UsageErrorsOfTheOptionsForms) {
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--continue=yes"}, "--continue takes no value"},
        {{"--help=all"}, "--help takes no value"},
        {{"--bogus=1"}, "unknown option '--bogus'"},
        {{"--cycles="}, "--cycles needs a whole number"},
        {{"--save="}, "--save needs a file name"},
        {{"--save", "-"}, "--save needs a file name"},
        {{"sweep", "--jobs=0"}, "--jobs needs at least 1"},
        {{"sweep", "--table=t.txt"}, "--table: the sweep's runs would all write the same file"},
        {{"report", "--chart="}, "--chart needs a file name"},
        // Steps of a horizon that nothing writes.
        {{"--horizon-steps", "5"}, "--horizon-steps needs --horizon"},
        {{"--horizon-steps=5", "--table", "-"}, "--horizon-steps needs --horizon"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        const auto r = Run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        // Searched for, not compared whole, so each entry needs only the start of its message and
        // other text may surround it.
        EXPECT_NE(r.err.find(std::string("zarnlab-cli: ") + c.says), std::string::npos) << r.err;
    }
}

// The cases fix the precedence LC_ALL, then LC_MESSAGES, then LANG, where an empty variable counts
// as unset. English is chosen for en_US and en_GB alike; other locales tried here, C and de_DE,
// give Czech. With LC_ALL=C and LANG=en_US.UTF-8, for example, LC_ALL decides and the message is
// Czech.
TEST_F(CliConventions, MessagesFollowTheLocaleAsTheWindowsDo) {
    const std::string czech = "Nelze otevřít soubor 'missing.txt'.\n";
    const std::string english = "Cannot open the file 'missing.txt'.\n";
    const struct {
        Environment env;
        // A reference to one of the two strings above, which must outlive the table.
        const std::string& message;
    } cases[] = {
        {{{"LC_ALL", "C"}}, czech},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANGUAGE", ""}, {"LANG", "en_US.UTF-8"}}, english},
        {{{"LC_ALL", ""}, {"LANGUAGE", ""}, {"LC_MESSAGES", "en_GB.UTF-8"}, {"LANG", "cs_CZ.UTF-8"}},
         english},
        {{{"LC_ALL", "cs_CZ.UTF-8"}, {"LANGUAGE", ""}, {"LANG", "en_US.UTF-8"}}, czech},
        {{{"LC_ALL", "C"}, {"LANG", "en_US.UTF-8"}}, czech},
        {{{"LC_ALL", "de_DE.UTF-8"}, {"LANGUAGE", ""}}, czech},
    };
    for (const auto& c : cases) {
        // Takes the last variable as the label, so a case's environment must not be empty.
        SCOPED_TRACE(c.env.back().first + "=" + c.env.back().second);
        const auto r = Run({"--function", "file=missing.txt", "--runs", "0", "--json"}, c.env);
        EXPECT_EQ(r.status, 1);
        // Shown twice as the window shows it (the start-up fills the table twice); recorded once.
        EXPECT_EQ(r.err, c.message + c.message);
        // The record is the last line. Starting at size - 2 skips the newline that ends the
        // output: in "ab\n{}\n", of 6 characters, the search from 4 finds the newline at 2, and
        // the record starts at 3. With a single line rfind gives npos, and npos + 1 wraps to 0,
        // which takes the whole output.
        const size_t lastLine = r.out.rfind('\n', r.out.size() - 2);
        const auto record = nlohmann::json::parse(r.out.substr(lastLine + 1));
        const auto& messages = record["exit"]["messages"];
        // Stops the test here, since the next line reads element 0.
        ASSERT_EQ(messages.size(), 1u) << r.out;
        EXPECT_EQ(messages[0].get<std::string>() + "\n", c.message);
    }
}

// The English texts come from the window's catalogue built in as text: zarnlab-cli itself
// still needs no Qt library (only its chart helper does).
TEST_F(CliConventions, TheProgramNeedsNoQtLibrary) {
    // Here ldd is the program started and the command line tool is its argument.
    const auto r = zarn_test::RunCli({zarn_test::Cli}, dir, dir, std::chrono::seconds(60),
                                     "/usr/bin/ldd");
    ASSERT_EQ(r.status, 0) << r.err;
    // Proves that ldd really listed libraries; without it, an empty list would pass the check for
    // Qt.
    EXPECT_NE(r.out.find("libc.so"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("libQt"), std::string::npos) << r.out;
}

#ifdef ZARN_HAVE_CHART
// Each locale is checked on the drawn chart and on the message of a failed save. SVG is used
// because its titles can be searched as text.
TEST_F(CliConventions, TheChartsTextsFollowTheLocale) {
    const struct {
        Environment env;
        const char* title;
        const char* notTitle;
        const char* notSaved;
    } cases[] = {
        {{{"LC_ALL", "C"}}, "Y učená", "Y trained",
         "Graf nelze uložit do souboru '"},
        {{{"LC_ALL", "en_US.UTF-8"}}, "Y trained", "Y učená",
         "The chart cannot be saved to the file '"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const auto r = Run({"--runs", "0", "--chart", "chart.svg"}, c.env);
        EXPECT_EQ(r.status, 0) << r.err;
        // Both cases write the same file, so a chart left from the first would fail the second by
        // its title.
        const std::string svg = ReadAll(dir / "chart.svg");
        EXPECT_NE(svg.find(c.title), std::string::npos);
        EXPECT_EQ(svg.find(c.notTitle), std::string::npos);
        // The directory "none" does not exist, so the save must fail.
        const auto failed = Run({"--runs", "0", "--chart", "none/chart.svg"}, c.env);
        EXPECT_EQ(failed.status, 1);
        // Position 0 means that the message opens standard error, with nothing before it.
        EXPECT_EQ(failed.err.find(c.notSaved), 0u) << failed.err;
        EXPECT_NE(failed.err.find("none/chart.svg': "), std::string::npos) << failed.err;
    }
}
#endif

// Standard output and devices are written directly: "-" and /dev/stdout put the file before
// the summary on the same output, /dev/null takes it, a full device is a message.
TEST_F(CliConventions, FilesWrittenToStandardOutputOrADevice) {
    const std::vector<std::string> table = {"--seed", "7",    "--net",  "2-2-1", "--from",  "0",
                                            "--to",   "1",    "--step", "0.1",   "--cycles", "20"};
    // The expected output for seed 7 holds the table and the summary together, as it is compared
    // with all of standard output.
    const std::string golden = ReadAll(ZARN_TEST_DATA_DIR "/cli_table_seed7.txt");
    // In "\x89PNG" the hex escape ends before P, which is no hex digit, so the string is the byte
    // 0x89 followed by "PNG".
    const struct {
        const char* option;
        const char* begins; // the file's first bytes
    } files[] = {
        {"--table", "X\tY\t"},
        {"--history", "run,cycle,training_error,"},
        {"--horizon", "h,starts,error,error_norm,rmse,nmse\n"},
#ifdef ZARN_HAVE_CHART
        {"--chart", "\x89PNG"},
#endif
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.option);
        // Copies the common arguments for each run, so options do not pile up from one run to the
        // next.
        auto args = [&](const char* file) {
            std::vector<std::string> a = table;
            a.insert(a.end(), {f.option, file});
            return a;
        };
        // The baseline for this option: the same seed and settings with no file asked for. It has
        // to succeed, as the comparisons below rest on it.
        const auto alone = Run(table);
        ASSERT_EQ(alone.status, 0) << alone.err;
        for (const char* file : {"-", "/dev/stdout", "/dev/fd/1"}) {
            SCOPED_TRACE(file);
            const auto r = Run(args(file));
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err, "");
            // Searching backwards from position 0 can match only there, so this tests how the
            // output begins.
            EXPECT_EQ(r.out.rfind(f.begins, 0), 0u);
            // The file whole, then the summary that a run without it prints.
            ASSERT_GE(r.out.size(), alone.out.size());
            // The size check before this keeps the unsigned subtraction from wrapping.
            EXPECT_EQ(r.out.substr(r.out.size() - alone.out.size()), alone.out);
            if (std::string(f.option) == "--table") {
                EXPECT_EQ(r.out, golden);
            }
        }
        const auto null = Run(args("/dev/null"));
        EXPECT_EQ(null.status, 0) << null.err;
        EXPECT_EQ(null.err, "");
        EXPECT_EQ(null.out, alone.out);
        // On Linux /dev/full opens normally but fails writes for lack of space, so this reaches
        // the write error and not the open error. The summary must still be printed, though the
        // status is 1.
        const auto full = Run(args("/dev/full"));
        EXPECT_EQ(full.status, 1);
        EXPECT_NE(full.err.find("'/dev/full'"), std::string::npos) << full.err;
        EXPECT_NE(full.err.find("No space left on device"), std::string::npos) << full.err;
        EXPECT_TRUE(std::regex_search(full.out, SummaryStart)) << full.out;
    }
    // A sweep's results on "-" go to standard output, as without --out; the report reads "-"
    // as standard input.
    const std::vector<std::string> sweep = {"sweep", "--net", "2-2-1", "--cycles", "1", "--seed", "1"};
    std::vector<std::string> toDash = sweep;
    toDash.insert(toDash.end(), {"--out", "-"});
    const auto dash = Run(toDash), plain = Run(sweep);
    EXPECT_EQ(dash.status, 0) << dash.err;
    EXPECT_EQ(dash.out.rfind("{", 0), 0u) << dash.out;
    // Only the number of lines is compared with the plain sweep, not their text.
    EXPECT_EQ(std::count(dash.out.begin(), dash.out.end(), '\n'),
              std::count(plain.out.begin(), plain.out.end(), '\n'));
    // "-" must not be taken as the name of a file in the working directory.
    EXPECT_FALSE(fs::exists(dir / "-"));
    const auto none = Run({"report", "-"});
    // Input without a finished run is a failure of the work, status 1, not a usage error, so "-"
    // itself was accepted as an argument.
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("no finished run"), std::string::npos) << none.err;
}

} // namespace
