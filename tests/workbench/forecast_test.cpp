// Forecasting: the table's learned / validation / test parts, the error kinds, the two
// baselines (persistence, linear autoregression), the per-row predictions, the forecast past the
// last row and their CSV.
#include <cmath>
#include <string>
#include <vector>

#include "workbench/evaluation/baselines.h"
#include "workbench/evaluation/evaluation_errors.h"
#include "workbench/evaluation/parts.h"
#include "workbench/evaluation/predictions.h"

#include "workbench_fixture.h"

namespace {

TEST(TableParts, CutAtTheEdges) {
    struct Case {
        int rows, learned, validation;
        int64_t lastLearned, lastValidation, validationRows, testRows;
    };
    // rows counts the title row; U = (100 - P) * rows / 100 unseen, L = rows - 1 - U.
    const Case cases[] = {
        {101, 50, 0, 50, 50, 0, 50},      // no validation: every unseen row is a test row
        {101, 50, 50, 50, 75, 25, 25},    // half of the 50 unseen rows
        {101, 50, 33, 50, 66, 16, 34},    // 16.5 rows rounded down
        {101, 50, 100, 50, 100, 50, 0},   // every unseen row validates: no test part
        {101, 0, 50, 0, 50, 50, 50},      // nothing learned: L = -1 is cut to 0
        {101, 100, 50, 100, 100, 0, 0},   // everything learned: nothing unseen
        {2, 50, 50, 0, 0, 0, 1},          // one data row, unseen; half of 1 row is 0 rows
        {2, 100, 100, 1, 1, 0, 0},        // one data row, learned
        {2, 0, 100, 0, 1, 1, 0},          // one data row, validating
        {1, 50, 50, 0, 0, 0, 0},          // no data row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rows << " rows, " << c.learned << " %, "
                                          << c.validation << " %");
        const TableParts parts = CutParts(c.rows, c.learned, c.validation);
        EXPECT_EQ(parts.lastLearned, c.lastLearned);
        EXPECT_EQ(parts.lastValidation, c.lastValidation);
        EXPECT_EQ(parts.ValidationRows(), c.validationRows);
        EXPECT_EQ(parts.TestRows(), c.testRows);
        EXPECT_EQ(parts.ValidationRows() + parts.TestRows(), parts.UnseenRows());
        // Every data row is in exactly one part, in the order learned, validation, test.
        int64_t counts[3] = {0, 0, 0};
        TablePart previous = TablePart::Learned;
        for (int64_t row = 1; row < c.rows; ++row) {
            const TablePart part = parts.Of(row);
            EXPECT_GE(static_cast<int>(part), static_cast<int>(previous)) << row;
            previous = part;
            ++counts[static_cast<int>(part)];
        }
        EXPECT_EQ(counts[0], std::max<int64_t>(c.lastLearned, 0));
        EXPECT_EQ(counts[1], c.validationRows);
        EXPECT_EQ(counts[2], c.testRows);
    }
    // The learned part is the training's: the slider cuts it as the patterns do.
    EXPECT_EQ(CutParts(128, 50, 30).lastLearned, LastLearnedRow(128, 50));
}

TEST(ErrorSums, PopulationVarianceDividesByTheCount) {
    const std::vector<double> values = {1, 2, 3, 4};
    EXPECT_EQ(PopulationVariance(values), 1.25); // not 5/3, the sample variance
    EXPECT_EQ(PopulationVariance(std::vector<double>{7, 7, 7}), 0);
    EXPECT_EQ(PopulationVariance(std::vector<double>{}), 0);
}

TEST(ErrorSums, MeansOfEachPartAndOfTheUnseenRows) {
    // Rows 1-2 learned, 3 validation, 4-5 test.
    const TableParts parts{6, 2, 3};
    ErrorSums sums(parts);
    sums.Add(1, 0.1, 1);
    sums.Add(2, 0.3, 3);
    sums.Add(3, 0.2, 2);
    sums.Add(4, 0.1, 1);
    sums.Add(5, 0.4, 4);
    const PredictionErrors e = sums.Means(4);
    EXPECT_TRUE(e.learned.has);
    EXPECT_EQ(e.learned.rows, 2);
    EXPECT_EQ(e.learned.error, 2);
    EXPECT_EQ(e.learned.rmse, std::sqrt(5.0));
    EXPECT_EQ(e.learned.nmse, 5.0 / 4);
    EXPECT_DOUBLE_EQ(e.learned.errorNorm, 0.2);
    EXPECT_DOUBLE_EQ(e.learned.rmseNorm, std::sqrt(0.05));
    EXPECT_EQ(e.validation.rows, 1);
    EXPECT_EQ(e.validation.rmse, 2);
    EXPECT_EQ(e.validation.nmse, 1);
    EXPECT_EQ(e.test.rows, 2);
    EXPECT_EQ(e.test.nmse, 17.0 / 2 / 4);
    EXPECT_EQ(e.unseen.rows, 3);
    EXPECT_EQ(e.unseen.error, 7.0 / 3);
    EXPECT_EQ(e.unseen.nmse, 21.0 / 3 / 4);
    EXPECT_EQ(e.whole.rows, 5);
    // The closed loop's whole table keeps the labels' divisor.
    EXPECT_EQ(sums.Means(6, 4).whole.error, 11.0 / 6);
    // A series that does not vary has no NMSE; a part without rows has nothing.
    const PredictionErrors flat = sums.Means(0.0);
    EXPECT_TRUE(flat.test.has);
    EXPECT_FALSE(flat.test.hasNmse);
    ErrorSums none(parts);
    none.Add(1, 0, 0);
    const PredictionErrors learnedOnly = none.Means(1.0);
    EXPECT_FALSE(learnedOnly.validation.has);
    EXPECT_FALSE(learnedOnly.unseen.has);
    EXPECT_EQ(learnedOnly.unseen.error, 0);
}

// Patterns over a column (by row, row 0 unused) whose targets are rows width + 1 .. rows - 1.
TrainingPatterns PatternsOf(const std::vector<double>& column, int width) {
    TrainingPatterns patterns;
    patterns.width = width;
    patterns.column = column;
    patterns.end = static_cast<int64_t>(column.size()) - width;
    return patterns;
}

TEST(Autoregression, RecoversAnExactLinearRecurrence) {
    // y_t = 0.25 - 0.25 y_{t-2} + 0.5 y_{t-1}, without noise: the fit is the recurrence.
    std::vector<double> column = {0, 0.1, 0.9};
    for (int t = 3; t < 30; ++t) column.push_back(0.25 - 0.25 * column[t - 2] + 0.5 * column[t - 1]);
    const AutoregressionModel ar = FitAutoregression(PatternsOf(column, 2));
    ASSERT_TRUE(ar.fitted);
    EXPECT_EQ(ar.rank, 3);
    EXPECT_TRUE(ar.message.Empty());
    EXPECT_NEAR(ar.intercept, 0.25, 1e-12);
    EXPECT_NEAR(ar.weights[0], -0.25, 1e-12);
    EXPECT_NEAR(ar.weights[1], 0.5, 1e-12);
    const double window[2] = {0.2, 0.6};
    EXPECT_EQ(ar.Predict(window), ar.intercept + ar.weights[0] * 0.2 + ar.weights[1] * 0.6);
}

// An independent least-squares reference: the normal equations solved by Gauss-Jordan
// elimination with partial pivoting in long double.
std::vector<long double> NormalEquations(const TrainingPatterns& p) {
    const int n = p.width + 1;
    std::vector<std::vector<long double>> m(n, std::vector<long double>(n + 1, 0));
    for (int64_t i = 1; i < p.end; ++i) {
        std::vector<long double> row = {1};
        for (int j = 0; j < p.width; ++j) row.push_back(p.Inputs(i)[j]);
        for (int a = 0; a < n; ++a) {
            for (int b = 0; b < n; ++b) m[a][b] += row[a] * row[b];
            m[a][n] += row[a] * p.Target(i);
        }
    }
    for (int c = 0; c < n; ++c) {
        int pivot = c;
        for (int r = c + 1; r < n; ++r)
            if (std::fabs(m[r][c]) > std::fabs(m[pivot][c])) pivot = r;
        std::swap(m[c], m[pivot]);
        for (int r = 0; r < n; ++r) {
            if (r == c) continue;
            const long double f = m[r][c] / m[c][c];
            for (int k = c; k <= n; ++k) m[r][k] -= f * m[c][k];
        }
    }
    std::vector<long double> x(n);
    for (int c = 0; c < n; ++c) x[c] = m[c][n] / m[c][c];
    return x;
}

TEST(Autoregression, MatchesAnIndependentLeastSquaresReference) {
    for (int width : {1, 3, 6}) {
        SCOPED_TRACE(width);
        std::vector<double> column = {0};
        uint64_t state = 12345 + uint64_t(width);
        for (int t = 1; t < 200; ++t) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            const double noise = double(state >> 11) / double(1ULL << 53);
            column.push_back(0.5 + 0.4 * std::sin(t * 0.3) + 0.1 * noise);
        }
        const TrainingPatterns patterns = PatternsOf(column, width);
        const AutoregressionModel ar = FitAutoregression(patterns);
        const std::vector<long double> reference = NormalEquations(patterns);
        ASSERT_TRUE(ar.fitted);
        EXPECT_NEAR(ar.intercept, double(reference[0]), 1e-9);
        for (int j = 0; j < width; ++j) EXPECT_NEAR(ar.weights[j], double(reference[j + 1]), 1e-9) << j;
    }
}

TEST(Autoregression, RankDeficientWindowGivesADefinedFitAndSaysSo) {
    struct Case {
        const char* name;
        std::vector<double> column;
        int width;
    };
    const Case cases[] = {
        {"constant series", std::vector<double>(40, 0.5), 3},
        {"fewer patterns than coefficients", {0, 0.1, 0.7, 0.3, 0.9}, 3},
        {"a column of zeros", std::vector<double>(20, 0), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> column = c.column;
        column[0] = 0;
        const AutoregressionModel ar = FitAutoregression(PatternsOf(column, c.width));
        ASSERT_TRUE(ar.fitted);
        EXPECT_LT(ar.rank, c.width + 1);
        EXPECT_FALSE(ar.message.Empty());
        EXPECT_TRUE(std::isfinite(ar.intercept));
        for (double w : ar.weights) EXPECT_TRUE(std::isfinite(w));
        // The basic solution still fits what can be fitted: each pattern's target.
        const TrainingPatterns p = PatternsOf(column, c.width);
        for (int64_t i = 1; i < p.end; ++i) EXPECT_NEAR(ar.Predict(p.Inputs(i)), p.Target(i), 1e-12);
    }
    // Without a learned pattern there is nothing to fit: no predictions, and a message.
    const AutoregressionModel none = FitAutoregression(PatternsOf({0, 0.5, 0.5}, 2));
    EXPECT_FALSE(none.fitted);
    EXPECT_FALSE(none.message.Empty());
}

class PredictionsTest : public WorkbenchTest {
protected:
    // A trained 3-4-1 network on a wavy function: rows 1 .. 127.
    void SetUp() override {
        WorkbenchTest::SetUp();
        Start();
        form.editNet.text = "3-4-1";
        ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonBuildClick(&form); }));
        Fill("y=sin(x)+x/10", "0", "12.6", "0.1");
        form.editPocet.text = "30";
        ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonNaucitClick(&form); }));
    }
    std::vector<double> Column(const char* title) {
        std::vector<double> values;
        Table().ParseColumn(Table().ColumnIndex(title), 1, values);
        return values;
    }
};

TEST_F(PredictionsTest, PersistenceAndNetworkOneStepMatchPlainLoops) {
    const TableParts parts = CutParts(Table().RowCount(), form.trackBarProc.position, 50);
    const RowPredictions p = PredictRows(state.network, 3, Table(), parts, 0, 0.1);
    const std::vector<double> ys = Column("Y"), yNorm = Column("Y norm");
    const int rows = Table().RowCount();
    ASSERT_EQ(p.firstRow, 4);
    double yMin = 1e308, yMax = -1e308;
    for (int r = 1; r < rows; ++r) yMin = std::min(yMin, ys[r]), yMax = std::max(yMax, ys[r]);
    double learnedSquares = 0, testAbs = 0;
    int64_t learnedRows = 0, testRows = 0;
    ZARN_DATA in(3), out(1);
    for (int t = 1; t < rows; ++t) {
        if (t < 4) {
            EXPECT_TRUE(std::isnan(p.persistence[t]) && std::isnan(p.oneStep[t])) << t;
            continue;
        }
        EXPECT_EQ(p.persistence[t], ys[t - 1]) << t;
        for (int j = 0; j < 3; ++j) in.values[j] = yNorm[t - 3 + j];
        state.network.Forward(in, out);
        EXPECT_EQ(p.oneStep[t], DataTable::Denormalize(out.Get(0), yMin, yMax)) << t;
        EXPECT_EQ(p.closedLoop[t], Number("Y out", t)) << t;
        if (t <= parts.lastLearned) learnedSquares += (ys[t - 1] - ys[t]) * (ys[t - 1] - ys[t]), ++learnedRows;
        if (t > parts.lastValidation) testAbs += std::fabs(ys[t - 1] - ys[t]), ++testRows;
    }
    EXPECT_EQ(p.persistenceErrors.learned.rows, learnedRows);
    EXPECT_EQ(p.persistenceErrors.learned.rmse, std::sqrt(learnedSquares / double(learnedRows)));
    EXPECT_EQ(p.persistenceErrors.test.error, testAbs / double(testRows));
    EXPECT_EQ(p.varianceY, PopulationVariance(std::span(ys).subspan(1)));
    // The autoregression learned only the learned rows, as the network did.
    const AutoregressionModel learnedOnly =
        FitAutoregression(CutPatterns(Table(), 3, form.trackBarProc.position));
    ASSERT_TRUE(p.autoregressionModel.fitted);
    EXPECT_EQ(p.autoregressionModel.weights, learnedOnly.weights);
    EXPECT_EQ(p.autoregression[50], DataTable::Denormalize(learnedOnly.Predict(&yNorm[47]), yMin, yMax));
}

TEST_F(PredictionsTest, ForecastStartsFromTheLastTrueValues) {
    const int rows = Table().RowCount();
    const std::vector<double> xs = Column("X"), ys = Column("Y");
    std::vector<double> yNorm = Column("Y norm");
    LinearMap y; // the default normalisation: the whole table's range onto 0..1
    for (int r = 1; r < rows; ++r) y.min = std::min(y.min, ys[r]), y.max = std::max(y.max, ys[r]);
    const AutoregressionModel ar = FitAutoregression(PatternsOf(yNorm, 3));
    const ForecastSteps f = ForecastPastEnd(state.network, 3, xs, ys, yNorm, y, ar, 4, 0.1);
    ASSERT_EQ(f.x.size(), 4u);
    // Step 1 from the last three true values; step 2 feeds step 1 back as its cell would read.
    ZARN_DATA in(3), out(1);
    for (int j = 0; j < 3; ++j) in.values[j] = yNorm[rows - 3 + j];
    state.network.Forward(in, out);
    const double first = out.Get(0);
    EXPECT_EQ(f.network[0], DataTable::Denormalize(first, y.min, y.max));
    in.values[0] = yNorm[rows - 2];
    in.values[1] = yNorm[rows - 1];
    in.values[2] = ReadBackNumber(first);
    state.network.Forward(in, out);
    EXPECT_EQ(f.network[1], DataTable::Denormalize(out.Get(0), y.min, y.max));
    EXPECT_EQ(f.x[0], xs[rows - 1] + 0.1);
    EXPECT_EQ(f.x[3], xs[rows - 1] + 4 * 0.1);
    EXPECT_EQ(f.persistence[2], ys[rows - 1]);
    const double arFirst = ar.Predict(&yNorm[rows - 3]);
    EXPECT_EQ(f.autoregression[0], DataTable::Denormalize(arFirst, y.min, y.max));
    const double arWindow[3] = {yNorm[rows - 2], yNorm[rows - 1], arFirst};
    EXPECT_EQ(f.autoregression[1], DataTable::Denormalize(ar.Predict(arWindow), y.min, y.max));
    // Rows before the last window take no part.
    for (int r = 1; r < rows - 3; ++r) yNorm[r] = 0.5;
    const ForecastSteps again = ForecastPastEnd(state.network, 3, xs, ys, yNorm, y, ar, 4, 0.1);
    EXPECT_EQ(again.network, f.network);
    // Fewer data rows than inputs: no forecast.
    const std::vector<double> two = {0, 0.5, 0.6};
    EXPECT_TRUE(ForecastPastEnd(state.network, 3, two, two, two, y, ar, 4, 0.1).x.empty());
}

TEST(PredictionsCsv, ShortestTextsEmptyWhereNoneAndForecastRows) {
    RowPredictions p;
    p.parts = TableParts{5, 2, 3};
    p.firstRow = 2;
    constexpr double None = std::numeric_limits<double>::quiet_NaN();
    p.x = {0, 0.1, 0.2, 0.30000000000000004, 0.4};
    p.y = {0, 1, 2.5, -3, 1e-300};
    p.oneStep = {None, None, 2.25, -2, 0};
    p.closedLoop = {None, None, 2.25, std::numeric_limits<double>::infinity(), 0.125};
    p.persistence = {None, None, 1, 2.5, -3};
    p.autoregression = {None, None, 2, None, 1.0 / 3};
    p.forecast.x = {0.5};
    p.forecast.network = {0.75};
    p.forecast.persistence = {1e-300};
    p.forecast.autoregression = {None};
    EXPECT_EQ(PredictionsCsv(p),
              "row,x,y,part,one_step,closed_loop,persistence,ar\n"
              "1,0.1,1,learned,,,,\n"
              "2,0.2,2.5,learned,2.25,2.25,1,2\n"
              "3,0.30000000000000004,-3,validation,-2,inf,2.5,\n"
              "4,0.4,1e-300,test,0,0.125,-3,0.3333333333333333\n"
              "5,0.5,,forecast,,0.75,1e-300,\n");
    // Persistence is the row before's Y; a value that is not that row's Y bit for bit gets its
    // own text (here -0 after a Y of +0).
    RowPredictions signedZero = p;
    signedZero.y[1] = 0.0;
    signedZero.persistence[2] = -0.0;
    EXPECT_NE(PredictionsCsv(signedZero).find("\n1,0.1,0,learned,,,,\n2,0.2,2.5,learned,2.25,2.25,-0,2\n"),
              std::string::npos)
        << PredictionsCsv(signedZero);
    // A data file's header names the X and Y columns, in UTF-8, quoted where CSV needs it.
    const struct {
        const char* titleX;
        const char* titleY;
        const char* header;
    } named[] = {
        {"year", "flow", "row,year,flow,part"},
        {"rok", "pr\xF9tok", "row,rok,průtok,part"},  // Windows-1250 inside, UTF-8 out
        {"year, AD", "say \"hi\"", "row,\"year, AD\",\"say \"\"hi\"\"\",part"},
        {"", "flow", "row,x,flow,part"},
    };
    const std::string plain = PredictionsCsv(p);
    for (const auto& c : named) {
        p.titleX = c.titleX;
        p.titleY = c.titleY;
        const std::string csv = PredictionsCsv(p);
        EXPECT_EQ(csv.substr(0, csv.find(",one_step")), c.header);
        EXPECT_EQ(csv.substr(csv.find('\n')), plain.substr(plain.find('\n'))) << "the rows alike";
    }
}

} // namespace
