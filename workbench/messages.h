#pragma once
// Every text that the workbench shows the user, one function each, in Windows-1250. Kept in
// one place so that the window can route them through its translations.
#include <cstdint>
#include <string>

namespace messages {

// The fill stopped at the table's limit of `limit` samples.
std::string TooManySamples(int limit);
// A step that does not move x from `from` towards `to`.
std::string StepNeverEnds(double from, double to, double step);
// The evaluator failed with `code` on `source` (the function text, or "get y").
std::string CalcFailed(int code, const std::string& source);
// A data file that cannot be opened, or is not a regular file; `path` as the user wrote it.
std::string CannotOpenFile(const std::string& path);
// A data file whose reading failed part-way.
std::string ReadFailed(const std::string& path);
// The function gave a value that is not finite in data row `row` (x and y as texts).
std::string FunctionNotFinite(const std::string& function, int row, const std::string& x,
                              const std::string& y);
// Line `line` of a data file holds a value that is not finite (X and Y as texts).
std::string DataRowNotFinite(int64_t line, const std::string& path, const std::string& x,
                             const std::string& y);
// A chosen file name (UTF-8) that Windows-1250 cannot hold.
std::string NameNotWindows1250(const std::string& utf8Name);
// A command ran out of memory.
std::string OutOfMemory();

// The captions of the labels.
std::string SynapseCaption(int32_t synapses);
// "Chyba <column title> <mean>".
std::string ErrorCaption(const char* columnTitle, double mean);

} // namespace messages
