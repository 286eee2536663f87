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
// A chosen file name (UTF-8) that Windows-1250 cannot hold.
Message NameNotWindows1250(const std::string& utf8Name);
// A command ran out of memory.
Message OutOfMemory();

// The captions of the labels.
std::string SynapseCaption(int32_t synapses);
// "Chyba <column title> <mean>".
Message ErrorCaption(const char* columnTitle, double mean);

} // namespace messages
