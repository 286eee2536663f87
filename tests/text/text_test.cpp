/*
 * Runs the text helpers over tables of inputs and compares the results with exact expected values,
 * so the tables also serve as a record of how edge cases read. Where one helper writes what
 * another reads, the two are chained: a quoted field is split out again, a formatted number is
 * parsed again. Comparisons of doubles that must keep the sign of zero or the last bit go through
 * memcmp or signbit instead of ==. Pseudo-random inputs start from fixed seeds, so a failure
 * repeats on the next run.
 */
#include "text/text.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

const char Q = '"';

struct FieldCase {
    std::string text;
    char separator;
    int index;
    std::string expected;
};

// A separator inside a closed pair of quotes does not split: "a-b"-c has the fields a-b and c. A
// quote that is never closed is plain text that runs to the end, so field 0 of "a-b keeps its
// quote and field 1 is empty. An index out of range also gives an empty string, which a caller
// cannot tell from an empty field.
TEST(GetField, SplitsQuotesAndUnquotes) {
    const std::vector<FieldCase> cases = {
        {"4-7-1", '-', 0, "4"},
        {"4-7-1", '-', 1, "7"},
        {"4-7-1", '-', 2, "1"},
        {"4-7-1", '-', 3, ""},
        {"4-7-1", '-', -1, ""},
        {"a-", '-', 1, ""},
        {"-a", '-', 0, ""},
        {"-a", '-', 1, "a"},
        {"\"1,5\"\t2", '\t', 0, "1,5"},
        {"\"1,5\"\t2", '\t', 1, "2"},
        {"\"a-b\"-c", '-', 0, "a-b"},
        {"\"a-b\"-c", '-', 1, "c"},
        {"\"a\"\"b\"", '-', 0, "a\"b"},
        {"a\"\"b", '-', 0, "a\"b"},
        {"\"", '-', 0, "\""},
        {"\"\"", '-', 0, ""},
        {"\"a-b", '-', 0, "\"a-b"},
        {"\"a-b", '-', 1, ""},
        {" 4 - 7 ", '-', 1, " 7 "}, // blanks are the caller's business
        {"", '-', 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetField(c.text, c.separator, c.index, Q), c.expected)
            << "text [" << c.text << "] index " << c.index;
}

TEST(GetField, LongFieldIsNeverCut) {
    // Far longer than a typical fixed buffer, so a length limit in the splitting would show.
    std::string value(100000, 'x');
    EXPECT_EQ(GetField("a;" + value + ";b", ';', 1, Q), value);
}

// The separator or a quote in the value calls for quoting; a blank does not. Quotes inside are
// doubled, so a"b becomes "a""b".
TEST(QuoteField, QuotesOnlyWhatNeedsIt) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a-b", "\"a-b\""},
        {"a\"b", "\"a\"\"b\""},
        {"a b", "a b"},
        {"", ""},
        {"y=sin(x)", "y=sin(x)"},
    };
    for (const auto& [value, quoted] : cases) EXPECT_EQ(QuoteField(value, '-', Q), quoted);
}

TEST(QuoteField, RoundTripsThroughGetField) {
    const std::vector<std::string> values = {"a;b", "\"", "\"\"", "x\";\"y", ";", "a b", "",
                                             "\"start", "end\"", "a=1;y=a*x"};
    for (const auto& v : values) {
        std::string joined = "first;" + QuoteField(v, ';', Q) + ";last";
        EXPECT_EQ(GetField(joined, ';', 1, Q), v) << joined;
        // The field after the value shows that its quoting ended in the right place. For x";"y the
        // joined text is first;"x"";""y";last, and a miscounted quote would shift this field.
        EXPECT_EQ(GetField(joined, ';', 2, Q), "last") << joined;
    }
}

TEST(ReplaceAll, ScansLeftToRightWithoutRescanning) {
    EXPECT_EQ(ReplaceAll("1,5,0", ",", "."), "1.5.0");
    // The matches at 0 and 2 each become one a, giving aa; scanning the result again would shrink
    // it to a.
    EXPECT_EQ(ReplaceAll("aaaa", "aa", "a"), "aa");
    // The replacement contains the pattern, so a scan that went back over its own output would
    // never finish.
    EXPECT_EQ(ReplaceAll("abc", "b", "bb"), "abbc");
    // An empty pattern matches nothing and leaves the text as it is.
    EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(ReplaceAll("", ",", "."), "");
    EXPECT_EQ(ReplaceAll("Abc", "a", "x"), "Abc");
}

// Writes the bytes to a temporary file and reads it back line by line.
std::vector<std::pair<std::string, int>> ReadAllLines(const std::string& bytes) {
    // tmpfile opens in binary update mode, so CR, LF and NUL bytes come back exactly as written.
    std::FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    // A stream must be repositioned between writing and reading; this also returns to the first
    // byte.
    std::rewind(f);
    std::vector<std::pair<std::string, int>> lines;
    std::string line;
    // An empty line returns 0, so the loop has to test for -1 and not for zero.
    for (int n; (n = ReadLine(f, line)) != -1;) lines.emplace_back(line, n);
    EXPECT_EQ(ReadLine(f, line), -1); // stays at the end
    std::fclose(f);
    return lines;
}

// The number beside each text is the line's length without its line end and without dropped NULs:
// x, NUL, y counts 2. CR LF is one line end, but CR CR is two. A line end at the very end of the
// bytes starts no further line.
TEST(ReadLine, EveryLineEnd) {
    using Lines = std::vector<std::pair<std::string, int>>;
    const std::vector<std::pair<std::string, Lines>> cases = {
        {"a\r\n\r\rb", {{"a", 1}, {"", 0}, {"", 0}, {"b", 1}}},
        {std::string("x\0y\n", 4), {{"xy", 2}}},
        {"a\nb\n", {{"a", 1}, {"b", 1}}},
        {"a\n\rb", {{"a", 1}, {"b", 1}}},   // LF CR is one line end
        {"a\n\nb", {{"a", 1}, {"", 0}, {"b", 1}}},
        {"a\rb", {{"a", 1}, {"b", 1}}},
        {"last", {{"last", 4}}},
        {"", {}},
        {std::string("\0\0\n", 3), {{"", 0}}}, // only NULs: an empty line
        {"\r", {{"", 0}}},
    };
    for (const auto& [bytes, expected] : cases) EXPECT_EQ(ReadAllLines(bytes), expected);
}

// Ten digits hide rounding noise, and trailing zeros go: 123456789012 rounds to 1.234567890e+11
// and is written 1.23456789e+11. The exponent form begins below 1e-4, so 1e-4 stays 0.0001 while
// 1e-5 becomes 1e-05.
TEST(FormatNumber, TenSignificantDigitsWithAFullStop) {
    const std::vector<std::pair<double, std::string>> cases = {
        {0.0, "0"},
        {0.1, "0.1"},
        {12.6, "12.6"},
        {0.1 + 0.2, "0.3"},
        {2.0 / 3.0, "0.6666666667"},
        {-25.0, "-25"},
        {1e-5, "1e-05"},
        {1.5e12, "1.5e+12"},
        {12.599999999999971, "12.6"},
        {123456789012.0, "1.23456789e+11"},
        {1e-4, "0.0001"},
        {-0.0, "-0"},
        {std::numeric_limits<double>::infinity(), "+INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
        {std::numeric_limits<double>::quiet_NaN(), "+NAN"},
        {-std::numeric_limits<double>::quiet_NaN(), "-NAN"},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(FormatNumber(v), text) << v;
}

TEST(FormatNumber, MatchesPrintfG10) {
    char buf[64];
    // 9999999999.5 rounds up to an eleventh digit and so changes to the exponent form, 1e+10.
    for (double v : {3.14159265358979, 1e100, 1e-300, 0.000123456789012, 9999999999.5,
                     4.94e-324, 1.7976931348623157e308}) {
        std::snprintf(buf, sizeof buf, "%.10g", v);
        EXPECT_EQ(FormatNumber(v), buf);
    }
}

// Reading stops at the first character that cannot continue the number, so 1,5 gives 1, and an
// exponent without digits is left out: 1e+ gives 1. Text without a leading number gives 0, the
// same as a real zero.
TEST(ParseNumber, LongestLeadingDecimalNumber) {
    const std::vector<std::pair<std::string, double>> cases = {
        {"12.6abc", 12.6},
        {"1,5", 1.0},
        {"", 0.0},
        {"-2.5e1", -25.0},
        {"   7", 7.0},
        {"\t\n 3", 3.0},
        {"+4", 4.0},
        {".5", 0.5},
        {"5.", 5.0},
        {".", 0.0},
        {"-", 0.0},
        {"1e", 1.0},
        {"1e+", 1.0},
        {"2.5E3", 2500.0},
        {"1e-05", 1e-5},
        {"0x10", 0.0},
        {"inf", 0.0},
        {"+INF", 0.0},
        {"nan", 0.0},
        {"-NAN", 0.0},
        {"abc", 0.0},
        {"0.6666666667", 0.6666666667},
    };
    for (const auto& [text, v] : cases) EXPECT_EQ(ParseNumber(text), v) << "[" << text << "]";
}

TEST(ParseNumber, BeyondTheDoubleRange) {
    EXPECT_EQ(ParseNumber("1e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(ParseNumber("-1e400"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(ParseNumber("1e-400"), 0.0);
    EXPECT_EQ(ParseNumber("4.9e-324"), 4.9e-324);
}

// The texts are compared, not the doubles, because formatting drops digits: 2.0 / 3.0 comes back
// as 0.6666666667, a different double with the same text.
TEST(ParseNumber, ReadsBackWhatFormatNumberWrites) {
    for (double v : {0.1, -3.25, 1e-300, 6.02214076e23, 2.0 / 3.0, 12.599999999999971})
        EXPECT_EQ(FormatNumber(ParseNumber(FormatNumber(v))), FormatNumber(v));
}

// ReadBackNumber must equal a trip through the text, including its losses: infinities and NaN come
// back as 0, and the largest double rounds up at ten digits to a number beyond the range, read as
// infinity.
TEST(ReadBackNumber, SameBitsAsParsingTheFormattedText) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> values = {0.0, -0.0, 0.1, -3.25, 2.0 / 3.0, 12.599999999999971,
                                  1e-300, 4.9e-324, 2.2250738585072014e-308,
                                  1.7976931348623157e308, -1.7976931348623157e308, // round up
                                  9999999999.5, 0.99999999995, inf, -inf, nan, -nan};
    // Outputs of a logistic unit look like these: many digits between 0 and 1.
    uint64_t x = 12345;
    for (int i = 0; i < 2000; ++i) {
        // Unsigned overflow wraps modulo 2^64, which this generator relies on.
        x = x * 6364136223846793005ull + 1442695040888963407ull;
        // The top 53 bits divided by 2^53 give an exact double in [0, 1). Even rounds are scaled
        // down to cover the exponent form as well.
        values.push_back(double(x >> 11) / double(1ull << 53) * (i % 2 ? 1 : 1e-5));
    }
    for (double v : values) {
        const double expected = ParseNumber(FormatNumber(v)), got = ReadBackNumber(v);
        // Comparing bytes tells -0.0 from 0.0, which == would not.
        EXPECT_EQ(std::memcmp(&expected, &got, sizeof got), 0) << FormatNumber(v);
    }
}

// Values outside the 32-bit range stop at its nearest limit instead of wrapping.
TEST(LeadingInt, StandardLeadingIntegerReading) {
    const std::vector<std::pair<std::string, int32_t>> cases = {
        {"7x", 7},
        {"x", 0},
        {"1,5", 1},
        {"1000", 1000},
        {"250 cycles", 250},
        {"  -5", -5},
        {"+30", 30},
        {"", 0},
        {"- 5", 0},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
        {"2147483647", 2147483647},
        {"12.9", 12},
    };
    for (const auto& [text, v] : cases) EXPECT_EQ(LeadingInt(text), v) << "[" << text << "]";
}

// ParseNumber reads the words that FormatNumber writes for values that are not finite as 0;
// readers that must not make up a value ask this first.
TEST(IsNonFiniteNumber, TheWordsOfFormatNumberAndNumbersBeyondTheRange) {
    const std::pair<const char*, bool> cases[] = {
        {"+INF", true},   {"-INF", true},  {"+NAN", true},   {"-NAN", true},
        {"inf", true},    {" nan", true},  {"Infinity", true}, {"1e309", true},
        {"-1e400", true}, {"1e308", false}, {"0", false},     {"", false},
        {"abc", false},   {"in", false},   {"1.5,INF", false}, {"-0.25", false},
        // Only the whole word, blanks around allowed; other words read as 0 like any word.
        {" -Infinity\r", true}, {"\tNaN ", true}, {"info", false}, {"nano", false},
        {"Nancy", false}, {"INFX", false}, {"infinityy", false}, {"nan nan", false},
    };
    for (const auto& [text, nonFinite] : cases)
        EXPECT_EQ(IsNonFiniteNumber(text), nonFinite) << "[" << text << "]";
    for (double v : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()})
        EXPECT_TRUE(IsNonFiniteNumber(FormatNumber(v)));
}

// Unlike ParseNumber, this accepts a decimal comma and refuses blanks, leftovers and overflow, so
// 1e400 is a failure and not infinity.
TEST(ReadWholeDecimal, TheWholeTextOneFiniteNumberOrNothing) {
    const struct {
        const char* text;
        bool read;
        double value;
    } cases[] = {
        {"0.1", true, 0.1},     {"0,5", true, 0.5},    {"-2", true, -2},     {"+3.", true, 3},
        {".25", true, 0.25},    {"1e-3", true, 1e-3},  {"2E+2", true, 200},  {"-0", true, -0.0},
        {"", false, 0},         {"+", false, 0},       {".", false, 0},      {"-.e5", false, 0},
        {" 1", false, 0},       {"1 ", false, 0},      {"1e", false, 0},     {"1e+", false, 0},
        {"1e5x", false, 0},     {"1.2.3", false, 0},   {"0x10", false, 0},   {"inf", false, 0},
        {"nan", false, 0},      {"1e400", false, 0},   {"1,5,0", false, 0},  {"	2", false, 0},
    };
    for (const auto& c : cases) {
        // 42 is no case's expected value, so a success that leaves the output unwritten is caught.
        double value = 42;
        EXPECT_EQ(ReadWholeDecimal(c.text, value), c.read) << c.text;
        if (c.read) {
            EXPECT_EQ(value, c.value) << c.text;
            EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << c.text;
        }
    }
}

// A setting's text reads back as the very double, every double: random bit patterns (all
// magnitudes, subnormals, both signs) and values of the size settings have; plain digits while
// they take at most 20 characters.
TEST(ShortestNumber, ReadsBackAsTheSameBits) {
    // 0.1 + 0.2 needs 17 significant digits to be told from 0.3. Written plainly, 1e25 would take
    // 26 characters, so it gets an exponent.
    const struct {
        double v;
        const char* text;
    } cases[] = {{0.1, "0.1"}, {0.0001, "0.0001"}, {1e-30, "1e-30"}, {0.1 + 0.2, "0.30000000000000004"},
                 {0, "0"},     {-2.5, "-2.5"},     {1e25, "1e+25"}};
    for (const auto& c : cases) EXPECT_EQ(ShortestNumber(c.v), c.text);
    std::mt19937_64 random(20270101);
    for (int i = 0; i < 200000; ++i) {
        const uint64_t bits = random();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        // Odd rounds scale a fraction in [0, 1) by a power of two from -60 to 19, which keeps them
        // below 524288.
        if (i % 2 == 1) v = std::ldexp(double(bits >> 11) * 0x1p-53, int(random() % 80) - 60);
        // Raw bit patterns can also be infinities or NaN, which ParseNumber would not read back.
        if (!std::isfinite(v)) continue;
        const std::string text = ShortestNumber(v);
        const double back = ParseNumber(text);
        ASSERT_EQ(std::memcmp(&back, &v, sizeof v), 0) << text;
    }
}

} // namespace
