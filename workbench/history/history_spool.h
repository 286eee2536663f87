#pragma once
// The training error of every cycle of the learning history, kept on disk until the CSV is
// written: a double a cycle (8 bytes in the machine's own layout), formatted only on export, so
// that a long session costs disk, never memory: 8 bytes a cycle trained since the last build,
// load or fresh start (bench_table's `history-spool-bytes-per-cycle`).
//
// The file is named and visible, `.history.PID-N-M.tmp` in the user's cache folder
// ($XDG_CACHE_HOME/zarnlab, or ~/.cache/zarnlab; the folder of temporary files when neither can
// be made). It is made at the first value, emptied by Clear, and removed when the spool ends
// (the window closing, zarnlab-cli's end) or by a signal's clean-up. It is locked as a save's
// temporary file is, so that one a crash left is told from a live one: RemoveStaleHistorySpools
// at start-up, and the opening of the next spool, remove it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "text/file_write.h"

class HistorySpool {
public:
    // Appends the values. Gives 0, or the errno value of the first failure to make or write the
    // file, which every later call gives too (the values after it are not kept).
    int Append(std::span<const double> values);
    // Forgets every value (the file stays, empty).
    void Clear();
    // The values appended since the last Clear.
    int64_t Count() const { return count; }
    // Reads the values first .. first + out.size() - 1 into `out`. Gives 0 or an errno value.
    int Read(int64_t first, std::span<double> out) const;
    // The first failure, or 0.
    int Error() const { return error; }
    // The bytes held in memory (the values waiting to be written).
    size_t MemoryBytes() const { return buffer.capacity() * sizeof(double); }

    // Values written in one go.
    static constexpr size_t BufferValues = size_t(1) << 13;

private:
    int Flush();

    FileReplacement file;
    bool opened = false;
    std::vector<double> buffer; // the values after the `written` ones
    int64_t written = 0, count = 0;
    int error = 0;
};

// Removes the spools of the cache folder that no process holds any more (a crash left them).
void RemoveStaleHistorySpools();
