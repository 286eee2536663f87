#pragma once
// Filling the table's "X" and "Y" columns from a data file: a text of X TAB Y lines, or a CSV
// file (a name ending in ".csv").
//
// A text of lines: X and Y are the first two TAB-separated fields of every line that is not
// empty, a decimal comma read as a point; a field without a number reads as 0, and the fill
// then says which line was the first (and how many there were); a value that is not finite
// ends the fill at its line. A first line of which no field holds a number is the header: it
// is no sample, and its two fields are the titles of X and Y.
//
// A CSV file (RFC 4180): the separator is ';' when the first line has one outside quotes, with
// decimal commas, ',' otherwise; the header is recognised as in a text of lines; X and Y are
// the first two columns, or those named after the name ("data.csv:year,value", by the
// header's names or by numbers from 1). Every cell read must be a finite number: an empty
// cell, a word, a missing column or broken quotes refuse the whole file with a message that
// names the line and the column, and nothing is filled.
//
// Both: a UTF-8 byte-order mark is skipped (and the header's texts are then UTF-8); a UTF-16
// file is refused. The fill stops at MaxSamples samples.
#include <string>
#include <string_view>

#include "workbench/table/sampling.h"

// The text after "file=", split into the file's name and the columns named after its last
// ':' (only for a CSV name: "data.csv:year,value" is "data.csv" and "year,value").
struct DataFileName {
    std::string name;    // as written (Windows-1250)
    std::string columns; // "" when none are named
};
DataFileName SplitDataFileName(const std::string& text);

// A name read as CSV: it ends in ".csv", any letter case.
bool IsCsvName(std::string_view name);

// Resets the table, then fills it from the data file at `path` (a file-system path; a CSV file
// with the columns `columns` as SplitDataFileName gives them). Only a regular file is read, and
// opening never waits. `shownPath` (Windows-1250) names the file in the messages: it cannot be
// opened, it was cut at MaxSamples, reading failed part-way, lines were read as 0, or a CSV
// file was refused. The result's source names the file (absolute), the digest of the bytes read
// and the header's titles.
SamplingResult SampleDataFile(DataTable& table, const std::string& path,
                              const std::string& shownPath, const std::string& columns = "");
