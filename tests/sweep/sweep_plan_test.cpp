// A sweep's plan: lists and ranges expand in a fixed order to command lines with stable ids.
#include <gtest/gtest.h>

#include "sweep/sweep_plan.h"

namespace {

// Expands one option as a sweep would. The plan is fresh, so its only axis is the one just added.
// Each value is listed, which suits short ranges only.
std::vector<std::string> Values(const std::string& option, const std::string& value) {
    SweepPlan plan;
    plan.Add(option, value);
    const SweepAxis& axis = plan.Axes().at(0);
    std::vector<std::string> values;
    for (uint64_t i = 0; i < axis.Count(); ++i) values.push_back(axis.Value(i));
    return values;
}

TEST(SweepPlan, ListsAndRangesExpandInTheOrderGiven) {
    struct Case {
        const char* option;
        const char* value;
        std::vector<std::string> values;
    };
    // A range stops at the last value that does not pass LAST: 40..75:10 ends at 70. Whole numbers
    // lose leading zeros, so 007 becomes 7 and 01 repeats 1. The seeds that end at 2^64 - 1 show
    // that counting does not wrap past the top. Commas do not split --function, where they part
    // arguments, nor --from, where "0,5" is one value. A flag such as --continue has one empty
    // value, so it still counts as one choice and not as none.
    const Case cases[] = {
        {"--percent", "40..80:10", {"40", "50", "60", "70", "80"}},
        {"--percent", "40..75:10", {"40", "50", "60", "70"}},
        {"--seed", "1..3", {"1", "2", "3"}},
        {"--seed", "7", {"7"}},
        {"--seed", "9,1..2,007", {"9", "1", "2", "7"}},
        {"--seed", "18446744073709551614..18446744073709551615",
         {"18446744073709551614", "18446744073709551615"}},
        {"--cycles", "0..0", {"0"}},
        {"--net", "4-7-1,8-16-1", {"4-7-1", "8-16-1"}},
        {"--function", "y=max(x,1)", {"y=max(x,1)"}},
        {"--from", "0,5", {"0,5"}},
        {"--continue", "", {""}},
        // A value given again counts once, where it came first.
        {"--seed", "1,1", {"1"}},
        {"--seed", "3,1..4,2,01", {"3", "1", "2", "4"}},
        {"--seed", "1..6:2,2..4,6..7", {"1", "3", "5", "2", "4", "6", "7"}},
        {"--net", "4-7-1,2-3-1,4-7-1", {"4-7-1", "2-3-1"}},
        // Decimal settings: each value's shortest exact text; a range counted in whole units
        // of its finest decimal, so that no value drifts (0.15, not 0.15000000000000002).
        {"--learning-rate", "0.05..0.2:0.05", {"0.05", "0.1", "0.15", "0.2"}},
        {"--learning-rate", "0.1,0.10,.1,1e-1,0.3", {"0.1", "0.3"}},
        {"--learning-rate", "0.25..1:0.25,2", {"0.25", "0.5", "0.75", "1", "2"}},
        {"--momentum", "0..0.9:0.3", {"0", "0.3", "0.6", "0.9"}},
        {"--momentum", "0.5", {"0.5"}},
        {"--weight-decay", "0,1e-4,0.0001..0.0003:0.0001", {"0", "0.0001", "0.0002", "0.0003"}},
        {"--weight-decay", "0.001..0.0015:0.001", {"0.001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.value);
        EXPECT_EQ(Values(c.option, c.value), c.values);
    }
}

TEST(SweepPlan, BadValuesAndOptionsAreRefusedWithTheReason) {
    struct Case {
        const char* option;
        const char* value;
        const char* says;
    };
    // The bounds differ by option: a learning rate must be above 0, so a range from 0 is refused,
    // and a momentum must stay below 1, so 0.5..1:0.25 fails at its last value. "0,1" for a
    // learning rate is a list of 0 and 1, hence the hint about the comma. Decimal ranges take no
    // exponent, though single values do. The range by 0.000001 would have a million values, which
    // is too long for decimals.
    const Case cases[] = {
        {"--percent", "101", "from 0 to 100"},
        {"--percent", "40..80:0", "STEP above 0"},
        {"--percent", "80..40", "FIRST <= LAST"},
        {"--seed", "1..", "'1..'"},
        {"--seed", "-1", "'-1'"},
        {"--seed", "1,,2", "''"},
        {"--cycles", "1e3", "'1e3'"},
        {"--seed", "18446744073709551616", "'18446744073709551616'"},
        {"--net", "4-7-1,", "empty shape"},
        {"--save", "x.ini", "does not take '--save'"},
        {"--table", "-", "does not take"},
        {"--learning-rate", "0", "above 0"},
        {"--learning-rate", "0,1", "above 0 (a point, not a comma)"},
        {"--learning-rate", "abc", "not 'abc'"},
        {"--learning-rate", "0.1..0.5", "needs FIRST..LAST:STEP"},
        {"--learning-rate", "0.5..0.1:0.1", "FIRST <= LAST"},
        {"--learning-rate", "0.1..0.5:0", "STEP above 0"},
        {"--learning-rate", "0..0.5:0.1", "above 0"},
        {"--learning-rate", "1e-3..1:1e-3", "no exponent"},
        {"--learning-rate", "0.000001..1:0.000001", "too long"},
        {"--momentum", "0.5..1:0.25", "from 0 to below 1 (a point, not a comma) or ranges FIRST..LAST:STEP, not '0.5..1:0.25'"},
        {"--momentum", "-0.1..0.5:0.1", "no sign"},
        {"--weight-decay", "-1", "0 or above"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.value);
        SweepPlan plan;
        try {
            plan.Add(c.option, c.value);
            // Reached only when Add returned without throwing, which for these values is the
            // failure.
            ADD_FAILURE() << "accepted";
        } catch (const SweepPlanError& e) {
            // Only a telling part of the message is looked for, so the wording around it may
            // change.
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

TEST(SweepPlan, RunsAreEveryCombinationInTheCanonicalOrderWithSeedFastest) {
    SweepPlan plan;
    // Given in another order than the runs list them.
    plan.Add("--seed", "1..2");
    plan.Add("--percent", "40,60");
    plan.Add("--net", "4-7-1,2-3-1");
    plan.Add("--function", "y=x");
    plan.Add("--continue", "");
    // 2 nets x 2 percents x 2 seeds; the single function and the flag multiply by 1. In the order
    // below, net counts 4, percent 2 and seed 1, so run 4 is the first one with the second net.
    ASSERT_EQ(plan.RunCount(), 8u);
    const std::vector<std::vector<std::string>> expected = {
        {"--continue", "--net", "4-7-1", "--function", "y=x", "--percent", "40", "--seed", "1"},
        {"--continue", "--net", "4-7-1", "--function", "y=x", "--percent", "40", "--seed", "2"},
        {"--continue", "--net", "4-7-1", "--function", "y=x", "--percent", "60", "--seed", "1"},
        {"--continue", "--net", "4-7-1", "--function", "y=x", "--percent", "60", "--seed", "2"},
        {"--continue", "--net", "2-3-1", "--function", "y=x", "--percent", "40", "--seed", "1"},
    };
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(plan.Run(i).args, expected[i]) << i;
    // The last run, 4 + 2 + 1 = 7, takes the last value of each list, hence seed 2.
    EXPECT_EQ(plan.Run(7).args.back(), "2");
}

TEST(SweepPlan, IdsDependOnTheArgumentsOnlySoAGrownSweepKeepsThem) {
    SweepPlan small, grown;
    small.Add("--net", "4-7-1");
    small.Add("--seed", "1..3");
    grown.Add("--net", "4-7-1");
    grown.Add("--seed", "1..5");
    // With one net and the seed fastest, runs 0 to 2 have the same arguments in both plans, so
    // equal ids show that neither the size of the sweep nor its ranges enter them. A resumed sweep
    // relies on this to recognise its done runs.
    for (uint64_t i = 0; i < small.RunCount(); ++i) EXPECT_EQ(small.Run(i).id, grown.Run(i).id);
    EXPECT_NE(grown.Run(0).id, grown.Run(1).id);
    EXPECT_EQ(small.Run(0).id.size(), 16u);
    EXPECT_EQ(small.Run(0).id, RunId({"--net", "4-7-1", "--seed", "1"}));
    // No argument may run into the next.
    EXPECT_NE(RunId({"--function", "ab"}), RunId({"--function", "a", "b"}));
}

TEST(SweepPlan, TheCommandLineReplacesAFilesValuesOfTheSameOption) {
    SweepPlan file, line;
    file.Add("--net", "4-7-1,8-16-1");
    file.Add("--seed", "1..20");
    line.Add("--seed", "3");
    line.Add("--cycles", "10");
    file.Override(line);
    // The file's twenty seeds give way to the single 3 instead of joining it, its two nets stay,
    // and the new --cycles adds one value: 2 x 1 x 1 runs. The added option also takes its fixed
    // place before --seed.
    ASSERT_EQ(file.RunCount(), 2u);
    EXPECT_EQ(file.Run(1).args, (std::vector<std::string>{"--net", "8-16-1", "--cycles", "10",
                                                          "--seed", "3"}));
}

TEST(SweepPlan, RangesStayRangesHoweverLongAndRepeatsAmongThemAreFound) {
    struct Case {
        const char* seeds;
        uint64_t count;        // 0: refused as repeating
        std::string last;      // the last value
    };
    // The counts can be checked by hand: 50000000 odd and 49999999 even numbers make 99999999, and
    // two ranges by 6 with 16666667 values each make 33333334. A single value that lies inside a
    // long range is dropped as a repeat, but two long stepped ranges that share values are
    // refused, unlike the short ones that are merged value by value.
    const Case cases[] = {
        {"1..99999999", 99999999, "99999999"},
        // Odd and even numbers side by side: no value twice.
        {"1..99999999:2,2..99999998:2", 99999999, "99999998"},
        {"1..99999999:6,4..99999999:9", 0, ""},          // 13 is in both
        {"2..99999999:6,5..99999999:9", 0, ""},          // 14 is in both (2 + 6*2 = 5 + 9)
        {"1..99999999:6,3..99999999:6", 33333334, "99999999"}, // none in common
        {"1..99999999,99999999", 99999999, "99999999"},
        {"18446744073709551515..18446744073709551615,18446744073709551615", 101,
         "18446744073709551615"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seeds);
        SweepPlan plan;
        if (c.count == 0) {
            EXPECT_THROW(plan.Add("--seed", c.seeds), SweepPlanError);
            continue;
        }
        plan.Add("--seed", c.seeds);
        // Must hold before the next line, which uses the count to reach the last run.
        ASSERT_EQ(plan.RunCount(), c.count);
        EXPECT_EQ(plan.Run(c.count - 1).args.back(), c.last);
    }
}

TEST(SweepPlan, TooManyRunsAreRefused) {
    SweepPlan plan;
    plan.Add("--seed", "1..100000");
    plan.Add("--cycles", "1..100000");
    // Each Add is accepted by itself; the product, 10^10, is refused when the runs are counted. It
    // would fit in 64 bits, so this is a limit on size and not a check for overflow.
    EXPECT_THROW(plan.RunCount(), SweepPlanError);
}

TEST(SweepPlan, FileLinesAreOptionAndTheRestOfTheLine) {
    struct Case {
        const char* line;
        bool isOption;
        const char* option;
        const char* value;
    };
    // The option ends at the first space or tab. Blanks around the value and a carriage return
    // from a Windows line end go, while the spaces inside the formula stay.
    const Case cases[] = {
        {"--net 4-7-1,8-16-1", true, "--net", "4-7-1,8-16-1"},
        {"  --function   y = sin(x) + 1  \r", true, "--function", "y = sin(x) + 1"},
        {"--continue", true, "--continue", ""},
        {"\t--seed\t1..20", true, "--seed", "1..20"},
        {"", false, "", ""},
        {"   ", false, "", ""},
        {"# --net 1-1", false, "", ""},
    };
    for (const Case& c : cases) {
        std::string option, value;
        EXPECT_EQ(ParseSweepLine(c.line, option, value), c.isOption) << c.line;
        // Blank lines and comments promise nothing about the two texts, so these are not compared.
        if (!c.isOption) continue;
        EXPECT_EQ(option, c.option);
        EXPECT_EQ(value, c.value);
    }
}

TEST(SweepPlan, ShellQuotingLeavesPlainWordsAndQuotesTheRest) {
    struct Case {
        const char* word;
        const char* quoted;
    };
    // Inside single quotes the shell expands nothing, so $(...) stays text. A quote cannot stand
    // there itself: it's closes the quotes, adds an escaped quote and opens them again. The empty
    // word needs its '' or it would vanish from the command line. Letters outside ASCII are quoted
    // too.
    const Case cases[] = {
        {"4-7-1", "4-7-1"},
        {"file=data.txt", "file=data.txt"},
        {"y=sin(x)", "'y=sin(x)'"},
        {"it's", "'it'\\''s'"},
        {"", "''"},
        {"a b", "'a b'"},
        {"$(rm -rf ~)", "'$(rm -rf ~)'"},
        {"x;y", "'x;y'"},
        {"čas", "'čas'"},
    };
    for (const Case& c : cases) EXPECT_EQ(ShellQuote(c.word), c.quoted) << c.word;
}

} // namespace
