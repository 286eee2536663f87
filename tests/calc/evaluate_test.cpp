// Evaluate: functions, operators with their priorities, the unary minus, brackets, literals,
// every error code with the position at which it is reported, and the fixed stacks.
#include "calc/calc.h"
#include "calc/builtin_functions.h"
#include "calc/scanner.h"
#include "text/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

struct ValueCase {
    const char* expression;
    const char* value;
};

struct ErrorCase {
    std::string expression;
    int code;
    int position;
};

class Evaluate : public ::testing::Test {
protected:
    std::unique_ptr<CALC> calc = std::make_unique<CALC>();

    void ExpectValues(const ValueCase* begin, const ValueCase* end) {
        for (auto c = begin; c != end; ++c) {
            calc->error = 0;
            EXPECT_EQ(calc->Evaluate(c->expression), c->value) << c->expression;
            EXPECT_EQ(calc->error, 0) << c->expression;
        }
    }
    template <size_t N>
    void ExpectValues(const ValueCase (&cases)[N]) { ExpectValues(cases, cases + N); }

    template <size_t N>
    void ExpectErrors(const ErrorCase (&cases)[N]) {
        for (const auto& c : cases) {
            EXPECT_EQ(calc->Evaluate(c.expression), "") << c.expression;
            EXPECT_EQ(calc->error, c.code) << c.expression;
            EXPECT_EQ(calc->errorPosition, c.position) << c.expression;
        }
    }
};

TEST_F(Evaluate, EveryBuiltInFunction) {
    const ValueCase cases[] = {
        {"sin(0.5)", "0.479425538604203"},
        {"cos(1)", "0.54030230586814"},
        {"tan(1)", "1.5574077246549"},
        {"tan(0)", "0"},
        {"cotg(1)", "0.642092615934331"},
        {"exp(1)", "2.71828182845905"},
        {"ln(10)", "2.30258509299405"},
        {"asin(0.5)", "0.523598775598299"},
        {"acos(0.5)", "1.0471975511966"},
        {"atan(1)", "0.785398163397448"},
        {"acotg(1)", "1.27323954473516"},
        {"log(100)", "2"},
        {"log(2)", "0.301029995663981"},
        {"sqr(16)", "4"},
        {"sqr(2)", "1.4142135623731"},
        {"sqrt(16)", "4"},
        {"sqrt(2)", "1.4142135623731"},
        {"sqrt.25+1", "1.5"},
        {"abs(-2.5)", "2.5"},
        {"int(-2.5)", "-3"},
        {"int(2.5)", "2"},
        {"sinh(1)", "1.1752011936438"},
        {"cosh(1)", "1.54308063481524"},
        {"tanh(1)", "0.761594155955765"},
        {"cotgh(1)", "1.31303528549933"},
        {"rnd(1)", "0"},
        {"rnd(0.5)", "0"},
        {"pi(1)", "3.14159265358979"},
        {"pi(2)", "6.28318530717959"},
        // A function takes the operand that follows it, bracketed or not.
        {"sin.5", "0.479425538604203"},
        {"sqr.25+1", "1.5"},
    };
    ExpectValues(cases);
}

TEST_F(Evaluate, OperatorsAndPriorities) {
    const ValueCase cases[] = {
        // Each operator on its own.
        {"2^10", "1024"},
        {"6*7", "42"},
        {"7/2", "3.5"},
        {"200%5", "10"},
        {"7\\3", "1"},
        {"-7\\3", "2"},
        {"7\\(-3)", "-2"},
        {"7@5", "5"},
        {"7.5@5", "10"},
        {"2+3", "5"},
        {"2-3", "-1"},
        {"3{5", "3"},
        {"3}5", "5"},
        {"1<2", "1"},
        {"2>1", "1"},
        {"2=2", "1"},
        {"2<=2", "1"},
        {"2>=3", "0"},
        {"2<>2", "0"},
        {"1<>2", "1"},
        {"1&0", "0"},
        {"2&3", "1"},
        {"1|0", "1"},
        {"0|0", "0"},
        {"3.14159\xA4" "2", "3.14"},
        // One step per pair of neighbouring priorities, strongest first; each row would
        // give another value if the two priorities were swapped or equal.
        {"pi.5^2", "2.46740110027235"},  // function before "^"; pi(0.25) would be 0.785...
        {"-2^2", "4"},                   // unary minus before "^"
        {"2*3^2", "18"},                 // "^" before "*"
        {"2+3*4", "14"},                 // "*" before "+"
        {"10-4/2", "8"},
        {"100+50%10", "105"},
        {"10+7\\3", "11"},
        {"1+7@5", "6"},
        {"1+2{0", "0"},                  // "+" before minimum
        {"3{5+1", "3"},
        {"1{2<2", "1"},                  // minimum before comparison
        {"2}1=2", "1"},
        {"1|0<0", "1"},                  // comparison before logical
        {"0&1=1", "0"},
        {"1|0\xA4" "2", "1.00"},         // logical before rounding
        {"1+2\xA4" "1", "3.0"},
        {"1+1=2", "1"},
        // Left associativity, "^" included.
        {"2^3^2", "64"},
        {"8/4/2", "1"},
        {"8-3-2", "3"},
        {"7\\4\\2", "1"},
        // Brackets.
        {"(2+3)*4", "20"},
        {"2*(3+(4-1)*2)", "18"},
        {"((((7))))", "7"},
        {"(1)2", "2"}, // an operand after ")" replaces the bracket's value
    };
    ExpectValues(cases);
}

TEST_F(Evaluate, UnaryMinus) {
    const ValueCase cases[] = {
        {"-3", "-3"},
        {"-3*2", "-6"},
        {"-2+3", "1"},
        {"-(2+3)", "-5"},
        {"(-2)^2", "4"},
        {"2*(-3)", "-6"},
        // After a function name at the start the minus belongs to the function's operand.
        {"sin-1", "-0.841470984807897"},
        {"(sin-1)", "-0.841470984807897"},
        {"abs-2", "2"},
        {"pi-1", "-3.14159265358979"},
        {"sin-1+1", "0.158529015192103"},
        {"2+(abs-2)", "4"},
    };
    ExpectValues(cases);
    const ErrorCase errors[] = {
        {"2*-3", 14, 2},
        {"--2", 14, 1},
        {"7\\-3", 14, 2},
        {"0^-1", 14, 2},
        {"2+sin-1", 14, 5}, // a function name in between does not end the double operator
    };
    ExpectErrors(errors);
}

TEST_F(Evaluate, MissingOperandsReadAsZero) {
    const ValueCase cases[] = {
        {"2+", "2"}, {"2*", "0"}, {"*2", "0"}, {"+2", "2"}, {"()", "0"},
        {"pi", "0"}, {"2*pi", "0"}, {"sin", "0"}, {"cos", "1"}, {"-", "0"},
    };
    ExpectValues(cases);
}

TEST_F(Evaluate, PowerFollowsTheWorkedExamples) {
    const ValueCase cases[] = {
        {"0^0", "1"},
        {"0^2", "0"},
        {"(-2)^3", "-8"},
        {"(-2)^2", "4"},
        {"(-2)^(-1)", "-0.5"},
        {"2^0.5", "1.4142135623731"},
        {"10^15", "1E15"},
        {"10^(-5)", "1E-5"},
        {"9^0.5", "3"},
    };
    ExpectValues(cases);
}

TEST_F(Evaluate, FifteenDigitsPerStep) {
    const ValueCase cases[] = {
        {"1/3*3", "0.999999999999999"},
        {"0.1+0.2", "0.3"},
        {"2/3", "0.666666666666667"},
        {"2/3*3", "2"},  // 0.666666666666667 * 3 = 2.000000000000001, 15 digits: 2
        {"1e15-1", "999999999999999"},
        {"1e14*10", "1E15"},
    };
    ExpectValues(cases);
}

TEST_F(Evaluate, RoundingOperatorWritesFixedPlaces) {
    const ValueCase cases[] = {
        {"2\xA4" "3", "2.000"},
        {"0\xA4" "2", "0.00"},
        {"2.5\xA4" "0", "2"}, // the standard conversion rounds half to even
        {"3.5\xA4" "0", "4"},
        {"1.005\xA4" "2", "1.00"},
        {"-1.25\xA4" "1", "-1.2"},
        {"1\xA4" "15", "1.000000000000000"},
        {"1\xA4" "15.9", "1.000000000000000"},
        {"123456789012345\xA4" "1", "123456789012345.0"},
        // Outside the fixed range the number text, unrounded.
        {"1e16\xA4" "2", "1E16"},
        {"1e-16\xA4" "2", "1E-16"},
        // The fixed text is read again like any operand.
        {"(1\xA4" "2)+1", "2"},
    };
    ExpectValues(cases);
    const ErrorCase errors[] = {
        {"5\xA4" "16", 9, 4},
        {"5\xA4(-1)", 9, 6},
    };
    ExpectErrors(errors);
}

TEST_F(Evaluate, NumberLiterals) {
    const ValueCase cases[] = {
        {"007", "7"},
        {".5", "0.5"},
        {"5.", "5"},
        {".", "0"},
        {"1e307", "1E307"},
        {"1e-307", "1E-307"},
        {"1E+2", "100"},
        {"2.5e3", "2500"},
        {"0.00001", "1E-5"},
        {"123456789012345678", "1.23456789012346E17"},
        {"179.7693134862315e306", "1.79769313486231E308"}, // the largest that reads back
        {"1 2", "12"},      // spaces are removed before reading
        {"s in(0)", "0"},
    };
    ExpectValues(cases);
}

TEST_F(Evaluate, EveryErrorCodeWithItsPosition) {
    const ErrorCase cases[] = {
        // 1: syntax.
        {"", 1, 0},
        {"2x", 1, 1},
        {"2(3)", 1, 1},
        {"(1)(2)", 1, 3},
        {"1.2.3", 1, 3},
        {"1,5", 1, 1},
        {"1\t+2", 1, 1},
        {"\t", 1, 0},
        {"2+sin\xF8", 1, 5}, // a letter with a diacritic ends a name ...
        {"\xF8", 1, 0},      // ... and cannot start a token
        {"1?", 1, 1},
        {"x", 11, 1},
        // 3: number literals.
        {"1e308", 3, 5},
        {"1e-308", 3, 6},
        {"1e", 3, 2},
        {"1e+", 3, 3},
        {"1e1000", 3, 6},
        {"1e0307", 3, 6},
        {"99e307", 3, 6}, // exponent passes, value beyond the double range
        {"2+1" + std::string(400, '0'), 3, 403},
        // Finite, but its 15-digit text 1.79769313486232E308 would read back as infinite.
        {"179.76931348623157e306", 3, 22},
        // 8: division by zero, found when the operation is reduced.
        {"1/0", 8, 3},
        {"1/0+1", 8, 4},
        {"1\\0", 8, 3},
        {"1@0", 8, 3},
        {"1/(1-1)", 8, 7},
        // 9: domains.
        {"sqr(-1)", 9, 7},
        {"sqrt(-1)", 9, 8},
        {"ln(0)", 9, 5},
        {"ln(-1)", 9, 6},
        {"log(0)", 9, 6},
        {"asin(2)", 9, 7},
        {"acos(-2)", 9, 8},
        {"cotg(0)", 9, 7},
        {"0^(-1)", 9, 6},
        {"(-8)^(1/3)", 9, 10},
        // 9: results beyond the double range or undefined.
        {"acotg(0)", 9, 8},
        {"cotgh(0)", 9, 8},
        {"exp(1000)", 9, 9},
        {"sinh(1000)", 9, 10},
        {"cosh(-1000)", 9, 11},
        {"1e300*1e300", 9, 11},
        {"1e307/1e-307", 9, 12},
        {"1e307%1e307", 9, 11},
        {"10^400", 9, 6},
        {"179769313486231e294+55e292", 9, 26}, // as above, as a result
        {"-179769313486231e294-55e292", 9, 27},
        {"(-10)^401", 9, 9},
        {"-1e307-1e307*100", 9, 16},
        // 10, 13: brackets.
        {"2)", 10, 2},
        {"(1))", 10, 4},
        {"(2", 13, 2},
        {"((1)", 13, 4},
        // 11: names.
        {"sqrtt(4)", 11, 5},
        {"Sqrt(4)", 11, 4},
        {"Sin(1)", 11, 3},
        {"sinx", 11, 4},
        {"sqr16", 11, 5},
        // 14: double operators.
        {"2+*3", 14, 2},
        {"2*)", 14, 2},
        {"1<=>2", 14, 3},
        // 15: empty user-function slot.
        {"use1(2)", 15, 7},
        {"1+use3(2)*2", 15, 10},
    };
    ExpectErrors(cases);
}

TEST_F(Evaluate, OperatorStackHoldsEightyEntries) {
    const std::string open79(79, '('), close79(79, ')');
    EXPECT_EQ(calc->Evaluate(open79 + "1" + close79), "1");
    EXPECT_EQ(calc->error, 0);

    const ErrorCase cases[] = {
        {std::string(80, '(') + "1", 6, 81},
        {std::string(81, '('), 7, 81},
        {"1+" + std::string(79, '(') + "2", 6, 82},
    };
    ExpectErrors(cases);
}

TEST_F(Evaluate, ExpressionEndsAtTheFirstSemicolon) {
    const ValueCase cases[] = {
        {";", ""},
        {"2+3;garbage(", "5"},
    };
    ExpectValues(cases);
    const ErrorCase errors[] = {
        {"(1;2)", 13, 2},
        {"1/0;", 8, 3},
    };
    ExpectErrors(errors);
}

TEST_F(Evaluate, VariablesArePushedAsTheirText) {
    calc->variables.SetValue("x", "0.50");
    calc->variables.SetValue("sin", "7");
    calc->variables.SetValue("Sin", "2");
    const ValueCase cases[] = {
        {"x", "0.50"},   // unchanged when nothing is computed
        {"x+0", "0.5"},
        {"sin", "0"},    // function names win over variables
        {"Sin*3", "6"},
    };
    ExpectValues(cases);
    calc->variables.error = 12;
    calc->Evaluate("x");
    EXPECT_EQ(calc->variables.error, 0);
}

TEST_F(Evaluate, StaleOperandsOfAFailedEvaluationDoNotLeak) {
    EXPECT_EQ(calc->Evaluate("1+(2"), "");
    EXPECT_EQ(calc->error, 13);
    // sin reads its (never supplied) operand from a row the failed run had filled with 2.
    EXPECT_EQ(calc->Evaluate("sin"), "0");
    EXPECT_EQ(calc->error, 0);
}

TEST_F(Evaluate, RndDrawsBelowItsArgumentFromTheProgramsGenerator) {
    bool seen[6] = {};
    for (int k = 0; k < 200; ++k) {
        double v = TextToNumber(calc->Evaluate("rnd(6)"));
        ASSERT_EQ(calc->error, 0);
        ASSERT_TRUE(v >= 0 && v <= 5 && v == static_cast<int>(v)) << v;
        seen[static_cast<int>(v)] = true;
    }
    for (bool s : seen) EXPECT_TRUE(s);
    double negative = TextToNumber(calc->Evaluate("rnd(-2.9)"));
    EXPECT_TRUE(negative == 0 || negative == 1);
    double huge = TextToNumber(calc->Evaluate("rnd(1e300)"));
    EXPECT_EQ(calc->error, 0);
    EXPECT_TRUE(huge >= 0 && huge < 2147483648.0);

    SetRandomSeed(1234);
    std::string first = calc->Evaluate("rnd(1000000)") + calc->Evaluate("rnd(1000000)");
    SetRandomSeed(1234);
    std::string second = calc->Evaluate("rnd(1000000)") + calc->Evaluate("rnd(1000000)");
    EXPECT_EQ(first, second);
}

TEST(CalcErrorTexts, TheCzechMessagesInWindows1250) {
    const char* expected[17] = {
        "",
        "Syntax error.",
        "",
        "Chyba v z\xE1pisu \xE8\xEDsla.",
        "Slovo neza\xE8\xEDn\xE1 p\xEDsmenem.",
        "\xC8\xEDslo neza\xE8\xEDn\xE1 \xE8\xEDslic\xED nebo '.'.",
        "P\xF8" "ete\xE8" "en\xED numerick\xE9ho z\xE1sobn\xEDku.",
        "P\xF8" "ete\xE8" "en\xED oper\xE1torov\xE9ho z\xE1sobn\xEDku.",
        "D\xEClen\xED nulou.",
        "Numerick\xE1 chyba.",
        "M\xE1lo otev\xEDrac\xED" "ch z\xE1vorek.",
        "Nezn\xE1m\xFD identifik\xE1tor.",
        "Prom\xECnn\xE1 nenalezena.",
        "Chyb\xED uzav\xEDrac\xED z\xE1vorky.",
        "Dvojit\xFD oper\xE1tor.",
        "Funkce use# nen\xED definovan\xE1.",
        "P\xF8\xEDli\x9A mnoho vno\xF8" "en\xED.",
    };
    for (int code = 0; code < 17; ++code) EXPECT_EQ(calcErrorTexts[code], expected[code]) << code;
}

} // namespace

namespace {

// The readers on their own, where Evaluate never calls them: code 5 and code 4.
TEST(EvaluatePieces, ReadersReportWhereNothingStarts) {
    char number[NumberTextCapacity];
    ScanFailure failure;
    size_t p = 2;
    EXPECT_EQ(ScanNumber("1+x", p, number, failure), -1);
    EXPECT_EQ(failure.code, 5);
    EXPECT_EQ(failure.position, 2);
    p = 2;
    const int length = ScanNumber("1+2.50e1*", p, number, failure);
    EXPECT_EQ(std::string(number, std::max(length, 0)), "25");
    EXPECT_EQ(p, 8u);
    EXPECT_EQ(failure.code, 0);

    p = 1;
    EXPECT_EQ(ScanIdentifier("=9a", p, failure), "");
    EXPECT_EQ(failure.code, 4);
    EXPECT_EQ(failure.position, 1);
    p = 1;
    EXPECT_EQ(ScanIdentifier("=_a9b+1", p, failure), "_a9b");
    EXPECT_EQ(p, 5u);
    EXPECT_EQ(failure.code, 0);

    EXPECT_EQ(FindFunction("sin"), 1);
    EXPECT_EQ(FindFunction("use1"), 20);
    EXPECT_EQ(FindFunction("pi"), 23);
    EXPECT_EQ(FindFunction("Sin"), 0);
    EXPECT_EQ(FindFunction("sqrt"), FindFunction("sqr"));
}

// Every row of the function table is found by its name under its own number.
TEST(EvaluatePieces, EveryFunctionIsFoundByItsName) {
    int expected = 1;
    for (const BuiltinFunction& function : BuiltinFunctions()) {
        EXPECT_EQ(function.code, expected++);
        EXPECT_EQ(FindFunction(function.name), function.code) << function.name;
        EXPECT_EQ(BuiltinFunctionOf(function.code), &function);
    }
    EXPECT_EQ(expected, 24);
    EXPECT_EQ(BuiltinFunctionOf(0), nullptr);
    EXPECT_EQ(BuiltinFunctionOf(24), nullptr);
}

} // namespace
