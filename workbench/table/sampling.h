#pragma once
// Sampling: the table's "X" and "Y" columns from a function text or from a data file. Each
// fill first puts the table back to its title row and one empty data row.
#include <string>

#include "text/message.h"

#include "workbench/table/data_table.h"

// The most samples a fill takes, from a function or from a data file.
constexpr int MaxSamples = 1000000;
// The function box's prefix that names a data file instead of a function ("file=data.txt").
constexpr const char* DataFilePrefix = "file=";

// What a fill did.
struct SamplingResult {
    // False when the function text failed: the rows sampled before stay, and are not to be
    // normalised.
    bool complete = true;
    // For the user when the fill stopped early or failed; none otherwise.
    Message message;
};

// The empty table: the seven column titles, one empty data row.
void ResetTable(DataTable& table);

// The range of x: from `from` while x <= `to`, by repeated addition of `step`.
struct SampleRange {
    double from, to, step;
};

// Resets the table, then one row per x of the range with y as the function text leaves it in
// its variable "y" (x given in "x"). One evaluator serves every sample. Stops with a message
// at MaxSamples, at the first evaluator error (complete false) and before sampling when the
// step would never reach `to`.
SamplingResult SampleFunction(DataTable& table, const std::string& function,
                              const SampleRange& range);

// Resets the table, then one row per non-empty line of the data file at `path` (a file-system
// path): X and Y are its first two TAB-separated fields, decimal commas allowed. Only a regular
// file is read, and opening never waits. `shownPath` (Windows-1250) names the file in the
// messages: it cannot be opened, it was cut at MaxSamples, or reading failed part-way.
SamplingResult SampleDataFile(DataTable& table, const std::string& path,
                              const std::string& shownPath);
