#pragma once
// The table's three parts for judging a forecaster: the learned rows (the training's targets),
// then, among the unseen rows after them, the validation part (the first `validationPercent` %
// of the unseen rows), which every rule that chooses a network may read, and the test part (the
// rest), which no rule ever reads, so that its errors stay an honest estimate. Without a
// validation part every unseen row is a test row.
#include <cstdint>
#include <string_view>

enum class TablePart { Learned, Validation, Test };

// "learned", "validation", "test": the names in the predictions CSV and the records.
std::string_view TablePartName(TablePart part);

struct TableParts {
    // Data rows are 1 .. rows - 1 (rows counts the title row). Rows 1 .. lastLearned are
    // learned (none when lastLearned is 0), lastLearned + 1 .. lastValidation are validation
    // rows, the rest test rows.
    int64_t rows = 0;
    int64_t lastLearned = 0;
    int64_t lastValidation = 0;
    int learnedPercent = 100; // the slider it was cut by (the normalisation map may follow it)

    TablePart Of(int64_t row) const {
        return row <= lastLearned ? TablePart::Learned
             : row <= lastValidation ? TablePart::Validation
                                     : TablePart::Test;
    }
    // The first unseen row and the rows of each part.
    int64_t FirstUnseen() const { return lastLearned + 1; }
    int64_t ValidationRows() const { return lastValidation - lastLearned; }
    int64_t TestRows() const { return rows - 1 - lastValidation; }
    int64_t UnseenRows() const { return rows - FirstUnseen(); }
};

// The parts of a table of `rows` rows (title row included) when `learnedPercent` % are
// learned (the slider, as LastLearnedRow cuts it) and the first `validationPercent` % (0-100)
// of the unseen data rows, rounded down, are validation rows.
TableParts CutParts(int rows, int learnedPercent, int validationPercent);
