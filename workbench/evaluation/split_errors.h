#pragma once
// The mean errors of the two parts of the table apart: the learned rows, whose values the
// training saw as targets, and the unseen rows after them, which it never saw. Set side by
// side they say whether the network generalises or only remembers. A row's errors are the ones
// the labels sum (|Y out - Y| and |Y norm out - Y norm|); a part's mean is its sum divided by
// its own number of rows, the plain mean.
#include <cstdint>

// The means of one part; `has` is false when the part holds no evaluated row (no learned rows
// at 0 %, no unseen rows at 100 %), and the means are 0 then.
struct PartErrors {
    bool has = false;
    int64_t rows = 0;
    double error = 0;     // mean |Y out - Y| over the part
    double errorNorm = 0; // mean |Y norm out - Y norm| over the part
};

struct SplitErrors {
    PartErrors learned, unseen;
};

// The last row (1-based, as in the table) whose value a training pattern has as its target
// when `learnedPercent` % of a table of `rows` rows (title row included) are learned; rows
// after it are unseen. 0 or less when no row is learned.
int64_t LastLearnedRow(int rows, int learnedPercent);

// Sums the errors of each evaluated row into its part, in row order (each part's sum is the
// plain sum of its rows), and gives the means.
class SplitErrorSums {
public:
    explicit SplitErrorSums(int64_t lastLearnedRow) : lastLearned(lastLearnedRow) {}
    // The absolute errors of row `row`.
    void Add(int64_t row, double errorNorm, double error) {
        Sums& part = row <= lastLearned ? learned : unseen;
        part.norm += errorNorm;
        part.y += error;
        ++part.rows;
    }
    SplitErrors Means() const;

private:
    struct Sums {
        double norm = 0, y = 0;
        int64_t rows = 0;
    };
    int64_t lastLearned;
    Sums learned, unseen;
};
