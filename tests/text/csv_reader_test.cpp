// The CSV reader's records, line numbers and faults, whole or fed in pieces; the line splitter
// against ReadLine; SplitFields against GetField; the leading number's length.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "text/csv_reader.h"
#include "text/line_splitter.h"
#include "text/text.h"

namespace {

// What one run of the reader leaves behind, copied out so that a test can look at it after the
// reader is gone.
struct Read {
    char separator = 0;
    std::vector<CsvRecord> records;
    CsvReader::Failure failure;
};

// Fed whole (step 0) or in pieces of `step` bytes.
Read ReadCsv(const std::string& text, size_t step = 0, char separator = 0) {
    Read read;
    CsvReader reader([&](const CsvRecord& r) {
        read.records.push_back(r);
        return true;
    }, separator);
    if (step == 0) {
        reader.Feed(text);
    } else {
        for (size_t at = 0; at < text.size(); at += step) reader.Feed(std::string_view(text).substr(at, step));
    }
    // Finish has to come before the results are read: a last record without a line end, such as
    // "1,2" in "a,b\n1,2", is known to be complete only here, and so is a quote that was not
    // closed.
    reader.Finish();
    read.separator = reader.Separator();
    read.failure = reader.Failed();
    return read;
}

using Cells = std::vector<std::string>;
using Fault = CsvReader::Fault;

TEST(CsvReader, RecordsSeparatorsAndFaults) {
    struct Case {
        std::string text;
        char separator;
        std::vector<std::pair<int64_t, Cells>> records; // each with the line it begins on
        Fault fault = Fault::None;
        int64_t line = 0;
        // The column is the cell's number from 1, not a byte position: in 3,"4"5 the fault is in
        // column 2. Without a fault, line and column stay 0.
        int column = 0;
    };
    // A quoted empty cell alone on its line is a record with one empty cell, unlike a blank line.
    // The text with a NUL passes its length, 5, as it would otherwise end at the NUL; the reader
    // drops that byte from the cell.
    const Case cases[] = {
        {"a,b\r\n1,2\r\n", ',', {{1, {"a", "b"}}, {2, {"1", "2"}}}},
        {"a,b\n1,2", ',', {{1, {"a", "b"}}, {2, {"1", "2"}}}},
        {"a,b\r1,2\r", ',', {{1, {"a", "b"}}, {2, {"1", "2"}}}},
        {"a;b\n1,5;2\n", ';', {{1, {"a", "b"}}, {2, {"1,5", "2"}}}},
        {"\"a;b\",c\n", ',', {{1, {"a;b", "c"}}}}, // a ';' in quotes decides nothing
        {"\n\r\n1,2\n\n\n3,4\n", ',', {{3, {"1", "2"}}, {6, {"3", "4"}}}},
        {"\"x\"\"y\",\"\"\n", ',', {{1, {"x\"y", ""}}}},
        {"\"a\nb\",c\nd,e\n", ',', {{1, {"a\nb", "c"}}, {3, {"d", "e"}}}},
        {"\"a\r\nb\"\r\nc\r\n", ',', {{1, {"a\r\nb"}}, {3, {"c"}}}},
        {",\n", ',', {{1, {"", ""}}}},
        {"1,2,\n", ',', {{1, {"1", "2", ""}}}},
        {"\"\"\n", ',', {{1, {""}}}},
        {std::string("1\0,2\n", 5), ',', {{1, {"1", "2"}}}},
        {"a\"b\n", ',', {}, Fault::QuoteInCell, 1, 1},
        {"1,2\n3,\"4\"5\n", ',', {{1, {"1", "2"}}}, Fault::TextAfterQuote, 2, 2},
        {"1,2\n\"3\n4\n", ',', {{1, {"1", "2"}}}, Fault::QuoteNotClosed, 2, 1},
        {"", 0, {}},
    };
    for (const Case& c : cases) {
        // Pieces of one byte part every "\r\n" and every doubled quote between two calls of Feed,
        // so the reader must carry its state across calls and still give the same records and
        // faults.
        for (size_t step : {size_t(0), size_t(1), size_t(2), size_t(5)}) {
            SCOPED_TRACE(testing::PrintToString(c.text) + " in pieces of " + std::to_string(step));
            const Read r = ReadCsv(c.text, step);
            if (!c.text.empty()) {
                EXPECT_EQ(r.separator, c.separator);
            }
            ASSERT_EQ(r.records.size(), c.records.size());
            for (size_t i = 0; i < c.records.size(); ++i) {
                EXPECT_EQ(r.records[i].line, c.records[i].first) << i;
                EXPECT_EQ(r.records[i].cells, c.records[i].second) << i;
            }
            // Records completed before the fault have still been delivered, as the check of their
            // count above shows.
            EXPECT_EQ(r.failure.fault, c.fault);
            EXPECT_EQ(r.failure.line, c.line);
            EXPECT_EQ(r.failure.column, c.column);
        }
    }
}

TEST(CsvReader, AGivenSeparatorIsKeptAndARecordCanStopTheReading) {
    const Read semicolon = ReadCsv("a;b,c\n", 0, ',');
    ASSERT_EQ(semicolon.records.size(), 1u);
    EXPECT_EQ(semicolon.records[0].cells, (Cells{"a;b", "c"}));

    int seen = 0;
    // The callback returns true for the first record and false for the second, which ends the
    // reading. Feed and Finish then both return false, and the records 3 and 4 are not delivered.
    CsvReader reader([&](const CsvRecord&) { return ++seen < 2; }, ',');
    EXPECT_FALSE(reader.Feed("1\n2\n3\n4\n"));
    EXPECT_FALSE(reader.Finish());
    EXPECT_EQ(seen, 2);
}

// The splitter gives ReadLine's lines for any bytes, in any pieces.
TEST(LineSplitter, GivesTheLinesReadLineReads) {
    std::mt19937 random(11);
    // A list of characters, not a string literal, so sizeof is exactly 7 and the NUL in it is one
    // of the bytes drawn on purpose.
    const char alphabet[] = {'a', '1', '\t', '\r', '\n', '\0', '"'};
    for (int round = 0; round < 300; ++round) {
        std::string bytes(random() % 40, ' ');
        for (char& c : bytes) c = alphabet[random() % sizeof alphabet];
        std::vector<std::string> expected;
        std::FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::rewind(f);
        // The end is told by -1, not by an empty line, so blank lines are kept in the expected
        // list.
        for (std::string line; ReadLine(f, line) != -1;) expected.push_back(line);
        std::fclose(f);
        // From 1 to 7 bytes; a step of 0 would keep the feeding loop from ending.
        const size_t step = 1 + random() % 7;
        std::vector<std::string> lines;
        LineSplitter splitter;
        auto take = [&](const std::string& line) { lines.push_back(line); };
        for (size_t at = 0; at < bytes.size(); at += step)
            splitter.Feed(std::string_view(bytes).substr(at, step), take);
        // Hands over a last line that has no line end.
        splitter.Finish(take);
        EXPECT_EQ(lines, expected) << testing::PrintToString(bytes);
    }
}

TEST(SplitFields, GivesEveryFieldAsGetFieldDoes) {
    std::mt19937 random(5);
    const char alphabet[] = {'a', '-', '"', '\t', ' '};
    for (int round = 0; round < 2000; ++round) {
        std::string text(random() % 12, ' ');
        for (char& c : text) c = alphabet[random() % sizeof alphabet];
        const std::vector<std::string> fields = SplitFields(text, '-', '"');
        ASSERT_FALSE(fields.empty());
        // The index goes one past the last field, where GetField must give an empty text; this
        // catches a SplitFields that returns too few fields.
        for (int i = 0; i <= int(fields.size()); ++i)
            EXPECT_EQ(i < int(fields.size()) ? fields[i] : std::string(), GetField(text, '-', i, '"'))
                << testing::PrintToString(text) << " field " << i;
    }
}

// Leading blanks and a sign count towards the length, but only if digits follow: " +5" gives 3,
// "-" gives 0. An exponent without digits is left out, so "1e+" gives 1, and a decimal comma ends
// the number, so "\t-0,5" gives 3. A value beyond the range of double, 1e99999, still counts
// whole.
TEST(LeadingNumberLength, IsThePartThatParseNumberReads) {
    const struct {
        const char* text;
        size_t length;
    } cases[] = {
        {"", 0},      {"abc", 0},     {"-", 0},          {".", 0},       {"-.e5", 0},
        {"5", 1},     {" +5", 3},     {"5.", 2},         {".5", 2},      {"1e5", 3},
        {"1e", 1},    {"1e+", 1},     {"1.5E-3x", 6},    {"12abc", 2},   {"\t-0,5", 3},
        {"inf", 0},   {"1e99999", 7},
    };
    for (const auto& c : cases) EXPECT_EQ(LeadingNumberLength(c.text), c.length) << c.text;
}

} // namespace
