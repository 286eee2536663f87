/*
 * Cuts a table into learned, validation and test rows by computing the last row of the first two
 * parts.
 */
#include "workbench/evaluation/parts.h"

#include <algorithm>

#include "workbench/evaluation/evaluation_errors.h"

std::string_view TablePartName(TablePart part) {
    switch (part) {
    case TablePart::Learned: return "learned";
    case TablePart::Validation: return "validation";
    case TablePart::Test: break;
    }
    return "test";
}

TableParts CutParts(int rows, int learnedPercent, int validationPercent) {
    TableParts parts;
    // At least one row keeps the clamp's upper bound below from falling under its lower bound of
    // 0.
    parts.rows = std::max(rows, 1);
    // At 0 % LastLearnedRow is below 0: no row is learned, and every data row is unseen.
    parts.lastLearned = std::clamp<int64_t>(LastLearnedRow(rows, learnedPercent), 0, parts.rows - 1);
    const int64_t unseen = parts.rows - 1 - parts.lastLearned;
    // Integer division rounds down: 25 unseen rows at 30 % give 7 validation rows and leave 18 for
    // the test.
    const int64_t validation = unseen * std::clamp(validationPercent, 0, 100) / 100;
    parts.lastValidation = parts.lastLearned + validation;
    parts.learnedPercent = learnedPercent;
    return parts;
}
