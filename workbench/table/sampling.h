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

// What the table was filled from, kept beside it (ProgramState::tableSource): the run's
// record names the file and its digest, the chart's axes and the predictions' columns take
// the titles of its header.
struct TableSource {
    std::string dataFile;       // the data file read, an absolute file-system path; "" for none
    std::string dataSha256;     // SHA-256 of the bytes read from it; "" when none could be read
    std::string titleX, titleY; // its header's texts for X and Y (Windows-1250); "" without one
};

// What a fill did.
struct SamplingResult {
    // False when the function text failed: the rows sampled before stay, and are not to be
    // normalised.
    bool complete = true;
    // For the user when the fill stopped early or failed; none otherwise.
    Message message;
    // For the user when lines of a data file were read as 0 where they hold no number; shown
    // before `message`.
    Message readAsZero;
    TableSource source;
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

// Reading a data file: workbench/table/data_file.h.
