// The normalisation rule: maps fitted on the learned rows only, onto another interval than
// 0..1, turned back by the evaluation with the same map; the default is the old rule to the bit.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/workbench/workbench_fixture.h"
#include "workbench/evaluation/evaluation.h"
#include "workbench/table/normalization.h"
#include "workbench/table/sampling.h"

namespace {

std::string CellOf(const DataTable& t, const char* title, int row) {
    return std::string(t.Cell(t.ColumnIndex(title), row));
}

TEST(NormalisationRule, TheDefaultIsTheTableRangeOntoZeroToOneBitForBit) {
    DataTable t;
    SampleFunction(t, "y=sin(x)*3+x", {0, 12.6, 0.1});
    NumberColumns scratch;
    NormalizeTable(t, scratch, 37);
    const DataTable::Ranges r = t.DataRanges();
    for (int row = 1; row < t.RowCount(); ++row) {
        const double y = ParseNumber(CellOf(t, "Y", row));
        ASSERT_EQ(CellOf(t, "Y norm", row), FormatNumber(DataTable::Normalize(y, r.ymin, r.ymax)));
        const LinearMap map = FitMap(scratch.ys, t.RowCount(), {}, 37);
        ASSERT_EQ(map.FromNorm(0.25), DataTable::Denormalize(0.25, r.ymin, r.ymax));
    }
}

TEST(NormalisationRule, LearnedRowsAreSentOntoTheRangeAndAnUnseenPeakStaysReachable) {
    // 10 data rows, 50 % learned: rows 1..5 are learned (5 unlearned of 11 rows). The unseen
    // rows reach above the learned maximum.
    DataTable t;
    SampleFunction(t, "y=x", {1, 10, 1});
    const double ys[] = {0, 0, 1, 0, -1, 0, 1.1, 0, -1, 0, 1};
    for (int row = 1; row <= 10; ++row) t.SetCell(t.ColumnIndex("Y"), row, FormatNumber(ys[row]));
    NumberColumns scratch;
    struct Case {
        NormalisationRule rule;
        double learnedMin, learnedMax, peak;
    };
    const Case cases[] = {
        {{false, 0, 1}, -1, 1.1, 1},           // the whole table: the peak is its top
        {{true, 0, 1}, -1, 1, 1.05},           // beyond what a logistic output reaches
        {{true, 0.1, 0.9}, -1, 1, 0.94},       // within it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(NormaliseOnText(c.rule) + (" " + NormaliseRangeText(c.rule)));
        t.SetNormalisation(c.rule);
        const DataTable::Ranges r = NormalizeTable(t, scratch, 50);
        EXPECT_EQ(r.ymin, -1);
        EXPECT_EQ(r.ymax, c.learnedMax);
        EXPECT_EQ(ParseNumber(CellOf(t, "Y norm", 4)), c.rule.low) << "the learned minimum";
        EXPECT_NEAR(ParseNumber(CellOf(t, "Y norm", 6)), c.peak, 1e-12);
        const LinearMap y = FitMap(scratch.ys, t.RowCount(), c.rule, 50);
        for (double v : {-1.0, 0.0, 0.5, 1.1}) EXPECT_NEAR(y.FromNorm(y.ToNorm(v)), v, 1e-12);
    }
    // No learned row: the whole table.
    NormalizeTable(t, scratch, 0);
    EXPECT_EQ(ParseNumber(CellOf(t, "Y norm", 6)), 0.9);
}

TEST(NormalisationRule, RangeTexts) {
    struct Case {
        const char* text;
        bool ok;
        double low, high;
    };
    const Case cases[] = {
        {"0..1", true, 0, 1},       {"0.1..0.9", true, 0.1, 0.9}, {"0,1..0,9", true, 0.1, 0.9},
        {"-1..1", true, -1, 1},     {"1..0", false, 0, 0},        {"0.5..0.5", false, 0, 0},
        {"0-1", false, 0, 0},       {"..1", false, 0, 0},         {"0..", false, 0, 0},
        {"nan..1", false, 0, 0},    {"0..inf", false, 0, 0},      {"a..b", false, 0, 0},
        {"0..1e400", false, 0, 0},  {"0.1...0.9", false, 0, 0},
    };
    for (const Case& c : cases) {
        NormalisationRule rule;
        rule.low = -7;
        EXPECT_EQ(ParseNormaliseRange(c.text, rule), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(rule.low, c.low) << c.text;
            EXPECT_EQ(rule.high, c.high) << c.text;
        } else {
            EXPECT_EQ(rule.low, -7) << c.text << ": left as it was";
        }
    }
    EXPECT_EQ(NormaliseRangeText({false, 0.1, 0.9}), "0.1..0.9");
    EXPECT_STREQ(NormaliseOnText({true, 0, 1}), "learned");
}

class NormalisationWorkbenchTest : public WorkbenchTest {};

TEST_F(NormalisationWorkbenchTest, TheEvaluationTurnsOutputsBackWithTheSameMapAndTheSliderRefits) {
    Start();
    const NormalisationRule rule{true, 0.1, 0.9};
    ASSERT_TRUE(RunCommand(form, [&] { wb.NormalisationChange(&form, rule); }));
    const int rows = Table().RowCount();
    std::vector<double> ys(rows);
    for (int row = 1; row < rows; ++row) ys[row] = Number("Y", row);
    const LinearMap y = FitMap(ys, rows, rule, form.trackBarProc.position);
    for (int row = 6; row < rows; row += 7) {
        EXPECT_EQ(Number("Y norm", row), ParseNumber(FormatNumber(y.ToNorm(ys[row])))) << row;
        // "Y out" is turned from the output itself, "Y norm out" its text: equal to its digits.
        EXPECT_NEAR(Number("Y out", row), y.FromNorm(Number("Y norm out", row)), 1e-9) << row;
    }
    // The learned rows' range moves with the slider, and so do the normalised cells.
    const std::string before = Cell("Y norm", rows - 1);
    form.trackBarProc.SetPosition(20);
    EXPECT_NE(Cell("Y norm", rows - 1), before);
    const LinearMap fewer = FitMap(ys, rows, rule, 20);
    EXPECT_EQ(Number("Y norm", rows - 1), ParseNumber(FormatNumber(fewer.ToNorm(ys[rows - 1]))));
    // Back to the whole table onto 0..1: the cells the old rule gave.
    ASSERT_TRUE(RunCommand(form, [&] { wb.NormalisationChange(&form, {}); }));
    const DataTable::Ranges r = Table().DataRanges();
    EXPECT_EQ(Cell("Y norm", rows - 1), FormatNumber(DataTable::Normalize(ys[rows - 1], r.ymin, r.ymax)));
}

} // namespace
