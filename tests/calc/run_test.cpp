// Run: statements, assignments and their quirks, positions counted in the whole program,
// variables that persist from one run to the next, and the host's per-sample sequence.
#include "calc/calc.h"
#include "text/text.h"

#include <gtest/gtest.h>

#include <cmath>

#include <memory>
#include <string>

namespace {

class Run : public ::testing::Test {
protected:
    std::unique_ptr<CALC> calc = std::make_unique<CALC>();
    CALC_VAR& vars() { return calc->variables; }
    std::string Get(const std::string& name) {
        EXPECT_TRUE(vars().Exists(name)) << name;
        return vars().GetValue(name);
    }
};

TEST_F(Run, ResultIsTheValueOfTheLastStatement) {
    vars().SetValue("x", "0.5");
    const struct {
        const char* program;
        const char* result;
    } cases[] = {
        {"y=sin(x)", "0.479425538604203"},
        {"y = sin ( x )", "0.479425538604203"},
        {"a=2;y=a*x^2", "0.5"},
        {"sin(x)", "0.479425538604203"},
        {"a=1;;b=2", "2"},
        {"a=1;", "1"},
        {"a=1;;", ""},
        {";", ""},
        {"y=;", ""},
        {"2", "2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(calc->Run(c.program), c.result) << c.program;
        EXPECT_EQ(calc->error, 0) << c.program;
    }
}

TEST_F(Run, AssignmentsStoreTheValueText) {
    vars().SetValue("x", "0.50");
    calc->Run("a=1;;b=2;c=007;d=x;e=x*1;_t=3;y1=4;Y=5");
    EXPECT_EQ(calc->error, 0);
    EXPECT_EQ(Get("a"), "1");
    EXPECT_EQ(Get("b"), "2");
    EXPECT_EQ(Get("c"), "7");      // a literal is normalised
    EXPECT_EQ(Get("d"), "0.50");   // a copied variable keeps its text
    EXPECT_EQ(Get("e"), "0.5");
    EXPECT_EQ(Get("_t"), "3");
    EXPECT_EQ(Get("y1"), "4");
    EXPECT_EQ(Get("Y"), "5");
    EXPECT_FALSE(vars().Exists("y"));
}

TEST_F(Run, TheFirstEqualsSignOfAStatementDecides) {
    vars().SetValue("x", "2");
    calc->Run("y=x>=1");
    EXPECT_EQ(Get("y"), "1");
    calc->Run("z=x=2");
    EXPECT_EQ(Get("z"), "1");
    // What stands between the name and the first "=" is not looked at.
    calc->Run("x<=1");
    EXPECT_EQ(Get("x"), "1");
    calc->Run("a+b=3");
    EXPECT_EQ(Get("a"), "3");
    EXPECT_FALSE(vars().Exists("b"));
    EXPECT_EQ(calc->error, 0);
}

TEST_F(Run, EmptyAssignmentBeforeASemicolonStoresTheEmptyText) {
    calc->Run("y=;z=2");
    EXPECT_EQ(calc->error, 0);
    EXPECT_EQ(Get("y"), "");
    EXPECT_EQ(Get("z"), "2");
    EXPECT_EQ(calc->Run("w=y+1"), "1"); // the empty text reads as 0
}

TEST_F(Run, NameEqualToAFunctionIsStoredButNeverRead) {
    EXPECT_EQ(calc->Run("sin=1;sin"), "0");
    EXPECT_EQ(Get("sin"), "1");
}

TEST_F(Run, FailuresWithPositionsInTheWholeProgram) {
    const struct {
        const char* program;
        int code;
        int position;
    } cases[] = {
        {"", 1, 0},
        {"   ", 1, 0},
        {"=5", 1, 0},
        {"a=1;=5", 1, 0}, // a statement that begins with "=" reports position 0
        {"y=", 1, 2},
        {"2=3", 4, 0},
        {"a=1;2=3", 4, 4},
        {"2=1/0", 8, 5},   // the value is computed before the name is read
        {"y=1/0", 8, 5},
        {"a=1;b=1+*2", 14, 8},
        {"a = 1 ; b = 1 + * 2", 14, 8}, // positions count without the spaces
        {"a=1;c", 11, 5},
        {"a=1;y=(2", 13, 8},
        {"y=1;2x", 1, 5},
        {"y=use1(1)", 15, 9},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(calc->Run(c.program), "") << c.program;
        EXPECT_EQ(calc->error, c.code) << c.program;
        EXPECT_EQ(calc->errorPosition, c.position) << c.program;
    }
}

TEST_F(Run, StatementsBeforeAFailureKeepTheirEffect) {
    EXPECT_EQ(calc->Run("a=1;b=a+1;c=1/0;d=4"), "");
    EXPECT_EQ(calc->error, 8);
    EXPECT_EQ(Get("a"), "1");
    EXPECT_EQ(Get("b"), "2");
    EXPECT_FALSE(vars().Exists("c"));
    EXPECT_FALSE(vars().Exists("d"));
    // The next run starts clean.
    EXPECT_EQ(calc->Run("d=4"), "4");
    EXPECT_EQ(calc->error, 0);
    EXPECT_EQ(calc->errorPosition, 0);
}

TEST_F(Run, VariablesPersistBetweenRuns) {
    calc->Run("y=1");
    EXPECT_EQ(calc->Run("2"), "2");
    EXPECT_EQ(Get("y"), "1");
    vars().SetValue("n", "0");
    for (int k = 0; k < 3; ++k) calc->Run("n=n+1");
    EXPECT_EQ(Get("n"), "3");
    calc->Run("x=2;y=x*x");
    EXPECT_EQ(Get("x"), "2");
    EXPECT_EQ(Get("y"), "4");
}

// The data table's sequence per sample: set x, run the function text, read y.
TEST_F(Run, HostSequencePerSample) {
    const std::string program = "y=sin(x)";
    double x = 0.0;
    for (int sample = 0; sample < 127; ++sample, x += 0.1) {
        vars().error = 0;
        vars().SetValue("x", FormatNumber(x));
        calc->error = 0;
        calc->Run(program);
        ASSERT_EQ(calc->error, 0);
        vars().error = 0;
        std::string y = vars().GetValue("y");
        ASSERT_EQ(vars().error, 0);
        EXPECT_EQ(y, NumberToText(std::sin(ParseNumber(FormatNumber(x))))) << x;
    }
    // A program that does not assign y leaves the host's read failing with code 12.
    auto fresh = std::make_unique<CALC>();
    fresh->variables.SetValue("x", "0");
    fresh->Run("sin(x)");
    EXPECT_EQ(fresh->error, 0);
    EXPECT_EQ(fresh->variables.GetValue("y"), "");
    EXPECT_EQ(fresh->variables.error, 12);
    // y=y+x fails at the first sample: y has no value yet.
    fresh->Run("y=y+x");
    EXPECT_EQ(fresh->error, 11);
}

} // namespace
