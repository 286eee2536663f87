#pragma once
// Every text that the workbench shows the user, one function each: a Message (text/message.h),
// Czech in Windows-1250 as FormatMessage gives it, which a window shows translated.
#include <cstdint>
#include <string>

#include "text/message.h"

namespace messages {

// The fill stopped at the table's limit of `limit` samples.
Message TooManySamples(int limit);
// A step that does not move x from `from` towards `to`.
Message StepNeverEnds(double from, double to, double step);
// The evaluator failed with `code` on `source` (the function text, or "get y").
Message CalcFailed(int code, const std::string& source);
// A data file that cannot be opened, or is not a regular file; `path` as the user wrote it.
Message CannotOpenFile(const std::string& path);
// A data file whose reading failed part-way.
Message ReadFailed(const std::string& path);
// The function gave a value that is not finite in data row `row` (x and y as texts).
Message FunctionNotFinite(const std::string& function, int row, const std::string& x,
                              const std::string& y);
// Line `line` of a data file holds a value that is not finite (X and Y as texts).
Message DataRowNotFinite(int64_t line, const std::string& path, const std::string& x,
                             const std::string& y);
// How many lines, in the plural the number takes ("1 řádek", "3 řádky", "5 řádků").
Message LineCount(int64_t lines);
// A data file's line whose X or Y field ("X" or "Y") holds no number: read as 0, as every one
// of the `lines` such lines; the first is named.
Message ValueReadAsZero(int64_t line, const std::string& path, const char* field,
                        const std::string& text, int64_t lines);
// The same for a first such line without a Y field.
Message MissingYReadAsZero(int64_t line, const std::string& path, int64_t lines);
// A data file in UTF-16, which the reader does not take.
Message DataFileUtf16(const std::string& path);
// A CSV file's cell that is empty, or that is not a finite number; `column` names it.
Message CsvCellEmpty(int64_t line, const std::string& path, const std::string& column);
Message CsvCellNotNumber(int64_t line, const std::string& path, const std::string& column,
                         const std::string& text);
// A CSV record without the column that X or Y is taken from.
Message CsvColumnMissing(int64_t line, const std::string& path, const std::string& column);
// A CSV file whose quotes break the rules (`fault` says how) at `line`, cell `column`.
Message CsvQuoteFault(int64_t line, const std::string& path, int column, const char* fault);
// The columns named after the file's name ("data.csv:year,value") are not two names or numbers.
Message CsvColumnsMalformed(const std::string& path, const std::string& columns);
// A named column that the CSV file's header does not have, or a name without a header.
Message CsvNoSuchColumn(const std::string& path, const std::string& column);
Message CsvNoHeader(const std::string& path, const std::string& column);
// A shape text read otherwise than it is written: as `reading` (the neuron counts joined by
// "-"), or as no layer at all.
Message ShapeReadAs(const std::string& shape, const std::string& reading);
Message ShapeWithoutLayers(const std::string& shape);
// A chosen file name (UTF-8) that Windows-1250 cannot hold.
Message NameNotWindows1250(const std::string& utf8Name);
// A command ran out of memory.
Message OutOfMemory();

// The captions of the labels.
std::string SynapseCaption(int32_t synapses);
// "Chyba <column title> <mean>".
Message ErrorCaption(const char* columnTitle, double mean);

} // namespace messages
