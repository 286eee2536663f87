#pragma once
// Normalisation: "X norm" and "Y norm" from "X" and "Y", each mapped linearly from the range
// of its column onto 0..1 (DataTable::Normalize) by default. The table's NormalisationRule can
// fit the maps on the learned rows only, so that nothing of the unseen rows leaks into
// training, and send the fitted range onto another interval (0.1..0.9 leaves a logistic
// output room for values beyond those it learned); the evaluation turns the network's outputs
// back with the same map.
#include <string>
#include <vector>

#include "workbench/table/data_table.h"

// Room for the "X" and "Y" columns as numbers. A workbench keeps one between commands, so that
// the memory of a large table is not claimed anew for every normalisation and evaluation.
struct NumberColumns {
    std::vector<double> xs, ys;
};

// One column's linear map onto its normalised scale: the fitted rows' smallest value `min`
// goes to `low`, the largest `max` to `high`. With low 0 and high 1 it is exactly
// DataTable::Normalize and Denormalize; otherwise low + (high - low) * Normalize(v) and
// Denormalize((v - low) / (high - low)), in that order.
struct LinearMap {
    double min = DataTable::RangeStart, max = -DataTable::RangeStart;
    double low = 0, high = 1;
    double ToNorm(double v) const;
    double FromNorm(double v) const;
};

// The map of a column (`values` by row, row 0 the title's and unused) of a table of `rows` rows
// under `rule` when `learnedPercent` % are learned: fitted on rows 1 to the last learned one
// (the last target of a pattern, patterns.h), or on every data row for the whole-table rule
// and when no row is learned. Every step that reads "Y norm" or writes "Y out" takes its map
// from here, so that they all turn values the same way.
LinearMap FitMap(const std::vector<double>& values, int rows, const NormalisationRule& rule,
                 int learnedPercent);

// The rule's texts as the command line and the network file's record write them: "table" or
// "learned", and the range "A..B" in the number texts of FormatNumber. ParseNormaliseRange
// reads "A..B" (finite numbers, A below B; a decimal comma reads as a point); false, leaving
// `rule` as it was, for anything else.
const char* NormaliseOnText(const NormalisationRule& rule);
std::string NormaliseRangeText(const NormalisationRule& rule);
bool ParseNormaliseRange(const std::string& text, NormalisationRule& rule);

// Writes "X norm" and "Y norm" for every data row under the table's rule with `learnedPercent`
// % of the rows learned, each cell of "X" and "Y" parsed once (into `scratch`); gives the
// ranges the maps were fitted on.
DataTable::Ranges NormalizeTable(DataTable& table, NumberColumns& scratch, int learnedPercent = 100);
